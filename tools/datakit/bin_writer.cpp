/*
 * Appends numbers, strings and raw bytes to one growing buffer in a fixed byte order, whatever the
 * machine's own. The calls return the writer, so they can be chained.
 */
#include "tools/datakit/bin_writer.h"

#include <cstring>

namespace datakit {

BinWriter& BinWriter::u8(std::uint8_t v) {
    bytes_.push_back(v);
    return *this;
}

BinWriter& BinWriter::u16le(std::uint16_t v) {
    bytes_.push_back(v & 0xff);
    bytes_.push_back(v >> 8);
    return *this;
}

BinWriter& BinWriter::u16be(std::uint16_t v) {
    bytes_.push_back(v >> 8);
    bytes_.push_back(v & 0xff);
    return *this;
}

BinWriter& BinWriter::u32le(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back((v >> (8 * i)) & 0xff);
    return *this;
}

BinWriter& BinWriter::u32be(std::uint32_t v) {
    for (int i = 3; i >= 0; --i) bytes_.push_back((v >> (8 * i)) & 0xff);
    return *this;
}

// Copies the bit pattern without converting the value: 1.0f is written as 00 00 80 3f.
BinWriter& BinWriter::f32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return u32le(bits);
}

BinWriter& BinWriter::raw(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
    return *this;
}

// The stored length includes the closing zero but not the padding. "layer" gives length 6, then 6
// bytes and 2 zeros, 12 bytes in all.
BinWriter& BinWriter::paddedString(const std::string& s) {
    const std::size_t length = s.size() + 1;
    u32le(static_cast<std::uint32_t>(length));
    raw(s.data(), s.size());
    bytes_.push_back(0);
    for (std::size_t i = length; i % 4 != 0; ++i) bytes_.push_back(0);
    return *this;
}

BinWriter& BinWriter::align4() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    return *this;
}

// Must agree with what paddedString writes: for "layer", 4 + (6 + 3) / 4 * 4 = 12.
std::size_t paddedStringSize(const std::string& s) {
    const std::size_t length = s.size() + 1;
    return 4 + (length + 3) / 4 * 4;
}

}  // namespace datakit
