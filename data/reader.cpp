/*
 * Reads binary data in either byte order from a block of memory. The Reader helpers for
 * little-endian values, alignment and counts are built on read, seek, tell and size, which
 * ReaderBuffer supplies with bounds checks. ReaderFile fills such a buffer with its own copy of an
 * archive file. Bad data is reported by throwing one of the two message pointers.
 */
#include "data/reader.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "data/archive.h"

namespace FS {

const char* const kDataDoesNotExist = "Data does not exist";
const char* const kInvalidData = "Invalid Data";

Reader::~Reader() = default;
void Reader::reserved() {}

// Gives 0 when the position is past the end, where a plain subtraction would wrap.
std::uint32_t Reader::remaining() {
    const std::uint32_t s = size(), p = tell();
    return p < s ? s - p : 0;
}

std::uint32_t Reader::readU32LE() {
    unsigned char b[4];
    read(b, 4);
    // Built by shifts, so the host's byte order does not matter: bytes 01 02 00 00 give 513.
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
}

std::int32_t Reader::readS32LE() { return static_cast<std::int32_t>(readU32LE()); }

float Reader::readFloatLE() {
    const std::uint32_t bits = readU32LE();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void Reader::align4() {
    const std::uint64_t p = tell();
    // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8. The sum is done in 64 bits so
    // that it cannot wrap near the top.
    seek(static_cast<std::uint32_t>(((p + 3) / 4 * 4) & 0xffffffffu));
}

std::uint32_t Reader::readCount(std::uint32_t minBytesPerRecord) {
    const std::uint32_t n = readU32LE();
    if (minBytesPerRecord == 0) minBytesPerRecord = 1;
    // Refuses a count the remaining bytes cannot hold before a caller allocates for it: 1000
    // records of 6 bytes need 6000 bytes left.
    if (std::uint64_t(n) * minBytesPerRecord > remaining()) throw kInvalidData;
    return n;
}

ReaderBuffer::ReaderBuffer(const unsigned char* data, std::uint32_t size, bool owns)
    : owns_(owns), data_(data), size_(data ? size : 0) {}

ReaderBuffer::~ReaderBuffer() {
    if (owns_) delete[] data_;
}

// Takes ownership, so data must come from new[] and must not be the buffer already owned.
void ReaderBuffer::adopt(unsigned char* data, std::uint32_t size) {
    if (owns_) delete[] data_;
    owns_ = true;
    data_ = data;
    size_ = data ? size : 0;
    position_ = 0;
}

void ReaderBuffer::read(void* destination, std::uint32_t n) {
    // seek may leave the position past the end, so that is tested before the subtraction. A failed
    // read copies nothing and does not move.
    if (position_ > size_ || n > size_ - position_) throw kDataDoesNotExist;
    if (n) std::memcpy(destination, data_ + position_, n);
    position_ += n;
}

std::uint8_t ReaderBuffer::readU8() {
    unsigned char b;
    read(&b, 1);
    return b;
}

std::uint16_t ReaderBuffer::readU16() {
    unsigned char b[2];
    read(b, 2);
    // High byte first: bytes 01 02 give 258.
    return static_cast<std::uint16_t>(b[0] << 8 | b[1]);
}

std::uint32_t ReaderBuffer::readU32() {
    unsigned char b[4];
    read(b, 4);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

std::int8_t ReaderBuffer::readS8() { return static_cast<std::int8_t>(readU8()); }
std::int16_t ReaderBuffer::readS16() { return static_cast<std::int16_t>(readU16()); }
std::int32_t ReaderBuffer::readS32() { return static_cast<std::int32_t>(readU32()); }

float ReaderBuffer::readFloat() {
    const std::uint32_t bits = readU32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// A position past the end is allowed (padding may be cut off at the end of a file);
// the next read there throws.
void ReaderBuffer::seek(std::uint32_t position) { position_ = position; }
std::uint32_t ReaderBuffer::tell() { return position_; }
std::uint32_t ReaderBuffer::size() { return size_; }

ReaderFile::ReaderFile(const char* name) {
    if (name && std::strncmp(name, "./", 2) == 0) name += 2;
    const unsigned char* bytes = loadFile(name);
    if (!bytes) {
        std::printf("file doesn't exist: '%s'\n", name ? name : "");
        return;
    }
    const std::uint32_t n = g_loadedFile->size;
    // A private copy, because the next loadFile frees the shared buffer.
    auto* copy = new unsigned char[std::size_t(n) + 1];
    std::memcpy(copy, bytes, n);
    copy[n] = 0;
    adopt(copy, n);
}

// The stored length includes the NUL, so 0 is invalid. A length of 6 gives 5 characters and 2
// bytes of padding, and returns 4 + 6 + 2 = 12, the bytes taken up in all.
std::uint32_t readPaddedString(Reader& reader, std::string& out) {
    const std::uint32_t length = reader.readU32LE();
    if (length == 0) throw kInvalidData;
    // The characters and their NUL must be there before anything is allocated. An empty
    // string only seeks past its NUL, so at the end of a file that NUL may be cut off too.
    if (length >= 2 && length > reader.remaining()) throw kDataDoesNotExist;
    const std::uint32_t padding = static_cast<std::uint32_t>((std::uint64_t(length) + 3) / 4 * 4 - length);
    out.resize(length - 1);
    if (length >= 2) reader.read(&out[0], length - 1);
    // The position is at the NUL here; the 1 steps over it.
    reader.seek(static_cast<std::uint32_t>((std::uint64_t(reader.tell()) + 1 + padding) & 0xffffffffu));
    return 4 + length + padding;
}

}  // namespace FS
