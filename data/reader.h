#pragma once
// Readers of the binary data files: a whole file in one block, read field by field.
// Failures throw the character strings "Data does not exist" (past the end) and
// "Invalid Data" (a bad length or count).
#include <cstdint>
#include <string>

namespace FS {

extern const char* const kDataDoesNotExist;  // "Data does not exist"
extern const char* const kInvalidData;       // "Invalid Data"

class Reader {
public:
    virtual ~Reader();
    virtual void reserved();
    // Typed reads are big-endian; the data files' little-endian fields go through read().
    virtual std::uint8_t readU8() = 0;
    virtual std::uint16_t readU16() = 0;
    virtual std::uint32_t readU32() = 0;
    virtual std::int8_t readS8() = 0;
    virtual std::int16_t readS16() = 0;
    virtual std::int32_t readS32() = 0;
    virtual float readFloat() = 0;
    // Copies n bytes as they stand in the file and advances.
    virtual void read(void* destination, std::uint32_t n) = 0;
    virtual void seek(std::uint32_t position) = 0;
    virtual std::uint32_t tell() = 0;
    virtual std::uint32_t size() = 0;

    // Bytes between the position and the end (0 when positioned past it).
    std::uint32_t remaining();
    // 32-bit little-endian fields of the data files.
    std::uint32_t readU32LE();
    std::int32_t readS32LE();
    float readFloatLE();
    // Seeks to the next multiple of 4 (after a variable-length part).
    void align4();
    // A 32-bit little-endian record count, checked against the bytes left: each record
    // takes at least minBytesPerRecord (>= 1) bytes; a count that cannot fit throws "Invalid Data".
    std::uint32_t readCount(std::uint32_t minBytesPerRecord);
};

// A reader over a memory block, owned or borrowed.
class ReaderBuffer : public Reader {
public:
    ReaderBuffer() = default;
    ReaderBuffer(const unsigned char* data, std::uint32_t size, bool owns);
    ~ReaderBuffer() override;
    ReaderBuffer(const ReaderBuffer&) = delete;
    ReaderBuffer& operator=(const ReaderBuffer&) = delete;

    std::uint8_t readU8() override;
    std::uint16_t readU16() override;
    std::uint32_t readU32() override;
    std::int8_t readS8() override;
    std::int16_t readS16() override;
    std::int32_t readS32() override;
    float readFloat() override;
    void read(void* destination, std::uint32_t n) override;
    void seek(std::uint32_t position) override;
    std::uint32_t tell() override;
    std::uint32_t size() override;

    const unsigned char* data() const { return data_; }

protected:
    // Takes ownership of a block allocated with new[].
    void adopt(unsigned char* data, std::uint32_t size);

    bool owns_ = false;
    const unsigned char* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t position_ = 0;
};

// A reader over a whole file of the data archive, copied out of the shared buffer.
class ReaderFile : public ReaderBuffer {
public:
    explicit ReaderFile(const char* name);
    bool exists() const { return data_ != nullptr; }
};

// Reads one string field (length counting the NUL, the bytes, padding to 4);
// returns the bytes consumed.
std::uint32_t readPaddedString(Reader& reader, std::string& out);

}  // namespace FS
