#pragma once
// The primitives of the binary data files: little-endian 32-bit fields, padded strings,
// record lists and realignment to 4.
#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

class BinWriter {
public:
    BinWriter& u8(std::uint8_t v);
    BinWriter& u16le(std::uint16_t v);
    BinWriter& u16be(std::uint16_t v);
    BinWriter& u32le(std::uint32_t v);
    BinWriter& u32be(std::uint32_t v);
    BinWriter& i32(std::int32_t v) { return u32le(static_cast<std::uint32_t>(v)); }
    BinWriter& f32(float v);
    BinWriter& raw(const void* data, std::size_t n);
    BinWriter& raw(const std::vector<std::uint8_t>& data) { return raw(data.data(), data.size()); }
    // Length counting the NUL, the characters and NUL, padding to a multiple of 4.
    BinWriter& paddedString(const std::string& s);
    // A record count (the records follow through the other calls).
    BinWriter& count(std::size_t n) { return u32le(static_cast<std::uint32_t>(n)); }
    // Zero bytes up to the next multiple of 4.
    BinWriter& align4();

    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

// The bytes a padded string field takes: 4 + L + padding.
std::size_t paddedStringSize(const std::string& s);

}  // namespace datakit
