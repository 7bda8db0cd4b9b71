/*
 * Builds a savegame in memory. saveGameBody writes the fields in file order, withCrc appends the
 * checksum, and saveGameFile chains the two.
 */
#include "tools/datakit/savegame_writer.h"

#include <zlib.h>

#include "tools/datakit/bin_writer.h"

namespace datakit {

std::vector<std::uint8_t> saveGameBody(const SaveGameData& d) {
    BinWriter w;
    w.u32le(d.version).i32(d.doorOpened).i32(d.scrollX).i32(d.scrollY);
    if (d.version == 2) {
        // The three lists have the same pair type, so one loop writes them, in this fixed order.
        for (const auto* list : {&d.counts, &d.unlocked, &d.team}) {
            w.count(list->size());
            for (const auto& [id, value] : *list) w.i32(id).i32(value);
        }
        w.count(d.scores.size());
        for (const auto& [level, values] : d.scores) {
            w.i32(level).count(values.size());
            for (float f : values) w.f32(f);
        }
    }
    for (std::int32_t t : d.tutorialSeen) w.i32(t);
    return w.take();
}

std::vector<std::uint8_t> withCrc(std::vector<std::uint8_t> body) {
    const auto crc = static_cast<std::uint32_t>(crc32(0L, body.data(), static_cast<uInt>(body.size())));
    // Low byte first, so a CRC of 0x11223344 is appended as 44 33 22 11.
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    return body;
}

std::vector<std::uint8_t> saveGameFile(const SaveGameData& d) { return withCrc(saveGameBody(d)); }

}  // namespace datakit
