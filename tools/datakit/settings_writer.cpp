/*
 * Writes the settings maps as one binary archive: the header, then integers, integer vectors,
 * strings and string vectors, each map with its count and its entries. Names are stored only as
 * hashes, and entries go out in ascending hash order because std::map iterates that way. Two zero
 * bytes of class information precede each map and, if it has entries, its first entry.
 */
#include "tools/datakit/settings_writer.h"

#include <zlib.h>

#include "tools/datakit/bin_writer.h"

namespace datakit {

std::uint32_t settingsKeyHash(const std::string& name) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size())));
}

SettingsMaps defaultSettings() {
    SettingsMaps m;
    m.setInt("music", 100).setInt("sound", 100).setInt("profile", 1).setInt("language", 0);
    m.setInt("version", 2).setInt("windowed", 0);
    return m;
}

std::vector<std::uint8_t> settingsFile(const SettingsMaps& maps, const SettingsHeader& h) {
    BinWriter w;
    auto classInfo = [&] { w.u8(0).u8(0); };
    // The length counts the bytes alone, with no terminator: "ab" is written as 2 and two bytes.
    auto str = [&](const std::string& s) { w.u32le(static_cast<std::uint32_t>(s.size())).raw(s.data(), s.size()); };
    w.u32le(static_cast<std::uint32_t>(h.signature.size())).raw(h.signature.data(), h.signature.size());
    // The size fields are only stored; changing them does not alter the width of the values
    // written below.
    w.u8(h.libraryVersion).u8(h.intSize).u8(h.longSize).u8(h.floatSize).u8(h.doubleSize).i32(h.byteOrder);

    classInfo();
    w.count(maps.ints.size()).u32le(0);
    if (!maps.ints.empty()) classInfo();
    for (const auto& [k, v] : maps.ints) w.u32le(k).i32(v);

    classInfo();
    w.count(maps.intVectors.size()).u32le(0);
    if (!maps.intVectors.empty()) classInfo();
    for (const auto& [k, v] : maps.intVectors) {
        w.u32le(k).count(v.size());
        for (std::int32_t x : v) w.i32(x);
    }

    classInfo();
    w.count(maps.strings.size()).u32le(0);
    if (!maps.strings.empty()) classInfo();
    for (const auto& [k, v] : maps.strings) {
        w.u32le(k);
        str(v);
    }

    classInfo();
    w.count(maps.stringVectors.size()).u32le(0);
    if (!maps.stringVectors.empty()) classInfo();
    // Spans the whole map, so the later lists start directly with their count.
    bool firstList = true;
    for (const auto& [k, v] : maps.stringVectors) {
        w.u32le(k);
        if (firstList) classInfo();  // the list type, before the first list only
        firstList = false;
        w.count(v.size()).u32le(0);
        for (const std::string& s : v) str(s);
    }
    return w.take();
}

}  // namespace datakit
