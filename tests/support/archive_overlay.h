#pragma once
// The game's current archive rewritten with entries replaced or added.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

void overlayArchive(const std::map<std::string, std::vector<std::uint8_t>>& changes);

}  // namespace testsupport
