/*
 * Reads an IntListRecord from a Reader: two 16-bit header fields, a checked count, then the
 * values.
 */
#include "data/int_list_record.h"

#include <cstring>

void readIntList(IntListRecord& out, FS::Reader& reader) {
    std::uint8_t header[4];
    reader.read(header, 4);
    std::uint16_t first, wrap;
    std::memcpy(&first, header, 2);
    std::memcpy(&wrap, header + 2, 2);
    out.first = first;
    // The same 16 bits taken as signed: 0xFFFF becomes -1.
    out.wrapOffset = static_cast<std::int16_t>(wrap);
    const std::uint32_t n = reader.readCount(4);
    TArray<std::uint32_t> values;
    values.resize(n);
    for (std::uint32_t& v : values) v = reader.readU32LE();
    out.values = std::move(values);
    reader.align4();
}
