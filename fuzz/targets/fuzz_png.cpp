// PNG decoding of the texture table. Every chunk's CRC is set right before a second decode,
// so that mutations reach the chunk contents instead of stopping at the checksum.
#include <cstdint>
#include <vector>

#include <zlib.h>

#include "render/texture.h"

namespace {

bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

void decode(const std::uint8_t* data, std::size_t size) {
    TextureEntry e;
    if (!e.decodePng(data, size)) {
        if (!e.pixels_.empty()) __builtin_trap();
        return;
    }
    if (e.bitsPerPixel_ != 8 && e.bitsPerPixel_ != 24 && e.bitsPerPixel_ != 32) __builtin_trap();
    if (e.imageWidth_ <= 0 || e.imageHeight_ <= 0 || e.imageWidth_ > e.textureWidth_ ||
        e.imageHeight_ > e.textureHeight_ || !isPowerOfTwo(e.textureWidth_) || !isPowerOfTwo(e.textureHeight_))
        __builtin_trap();
    const std::size_t expected =
        std::size_t(e.textureWidth_) * std::size_t(e.textureHeight_) * std::size_t(e.bitsPerPixel_ / 8);
    if (e.pixels_.size() != expected) __builtin_trap();
}

std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Rewrites the CRC of every whole chunk after the signature; false when nothing changed.
bool fixCrcs(std::vector<std::uint8_t>& b) {
    bool changed = false;
    std::size_t at = 8;
    while (at + 12 <= b.size()) {
        const std::uint32_t length = be32(&b[at]);
        if (length > b.size() - at - 12) break;
        const uLong crc = crc32(0L, &b[at + 4], static_cast<uInt>(length + 4));
        std::uint8_t* out = &b[at + 8 + length];
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
            if (out[i] != byte) changed = true;
            out[i] = byte;
        }
        at += 12 + length;
    }
    return changed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    decode(data, size);
    std::vector<std::uint8_t> fixed(data, data + size);
    if (fixCrcs(fixed)) decode(fixed.data(), fixed.size());
    return 0;
}
