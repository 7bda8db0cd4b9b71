#pragma once
// Makes the given files the game's archive for the rest of the test.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rendertest {
void installArchive(const std::map<std::string, std::vector<std::uint8_t>>& files);
}  // namespace rendertest
