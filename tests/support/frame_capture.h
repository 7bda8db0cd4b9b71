#pragma once
// The game's frame drawn into the back buffer of the current GL context and read back.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

using Rgb = std::array<int, 3>;

struct Frame {
    std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(1024 * 768 * 4);
    // (0, 0) at the top left.
    Rgb at(int x, int y) const;
    void save(const std::string& file) const;
};

// qiv::Game::draw of the logical screen, then the read-back.
Frame drawnFrame();

}  // namespace testsupport
