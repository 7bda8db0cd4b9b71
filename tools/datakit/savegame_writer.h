#pragma once
// The savegame file "savegame_0.bin": little-endian fields ending in a CRC-32 of all before it.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace datakit {

struct SaveGameData {
    std::uint32_t version = 2;
    std::int32_t doorOpened = 0;
    std::int32_t scrollX = 698;
    std::int32_t scrollY = -256;
    std::vector<std::pair<std::int32_t, std::int32_t>> counts{{0, 0}, {1, 0}, {2, 0}};
    std::vector<std::pair<std::int32_t, std::int32_t>> unlocked;
    std::vector<std::pair<std::int32_t, std::int32_t>> team{{6, 1}, {4, 1}, {2, 1}};
    std::vector<std::pair<std::int32_t, std::vector<float>>> scores;
    std::array<std::int32_t, 11> tutorialSeen{};
};

// The fields before the CRC: a version other than 2 leaves out the lists.
std::vector<std::uint8_t> saveGameBody(const SaveGameData& d);
// Body and CRC; the defaults above are a fresh profile's file.
std::vector<std::uint8_t> saveGameFile(const SaveGameData& d);
// Appends the CRC-32 of the bytes to them.
std::vector<std::uint8_t> withCrc(std::vector<std::uint8_t> body);

}  // namespace datakit
