// The savegame: what parses must serialise to a file that parses to the same record.
// The input is tried as it stands and, to get past the check, with its CRC-32 appended.
#include <boost/crc.hpp>
#include <cstdint>
#include <vector>

#include "data/save_game.h"

namespace {
void roundTrip(const std::uint8_t* data, std::size_t size) {
    SaveGame s;
    if (!SaveGame::parse(data, size, s)) return;
    const std::vector<std::uint8_t> again = s.serialize();
    SaveGame t;
    if (!SaveGame::parse(again.data(), again.size(), t)) __builtin_trap();
    if (t.serialize() != again) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    roundTrip(data, size);
    std::vector<std::uint8_t> withCrc(data, data + size);
    boost::crc_32_type crc;
    crc.process_bytes(data, size);
    const std::uint32_t c = crc.checksum();
    for (int i = 0; i < 4; ++i) withCrc.push_back(static_cast<std::uint8_t>(c >> (8 * i)));
    roundTrip(withCrc.data(), withCrc.size());
    return 0;
}
