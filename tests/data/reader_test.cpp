/*
 * Checks the binary readers: typed reads, padded strings, counts, TArray storage and the two file
 * readers. BinWriter produces the bytes and the readers must take back the same values and stop at
 * the same positions. Bad data is reported by throwing a character string, which thrown() turns
 * into text for comparison. The same record layout is written by recordFile and read by
 * parseRecords, so a change to one needs the same change in the other. The file readers get their
 * bytes through the archive and must hold their own copy, because the shared load buffer is
 * reused.
 */
#include "data/reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/archive.h"
#include "data/reader_facade.h"
#include "data/t_array.h"
#include "tools/datakit/bin_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {

// The text of the character-string exception that fn throws, "<none>" when it returns.
template <class Fn>
std::string thrown(Fn fn) {
    // Only character strings are caught. Another exception, such as std::bad_alloc from an
    // oversized resize, leaves this function and fails the test, which is what the truncation
    // tests rely on.
    try {
        fn();
    } catch (const char* s) {
        return s;
    }
    return "<none>";
}

FS::ReaderBuffer over(const std::vector<std::uint8_t>& b) {
    // The reader gets just an address and a size, so each caller keeps the vector alive as long as
    // the reader.
    return FS::ReaderBuffer(b.data(), static_cast<std::uint32_t>(b.size()), false);
}

TEST(PaddedString, SizesAndPositions) {
    struct Case {
        std::string text;
        std::uint32_t size;
    } cases[] = {{"", 8}, {"a", 8}, {"ab", 8}, {"abc", 8}, {"abcd", 12}, {"abcdefg", 12}, {"abcdefgh", 16}};
    // A field is a 4-byte length that counts the NUL, then the characters, the NUL and padding to
    // a multiple of four. "abc" takes 4 + 4 = 8 bytes; "abcd" takes 4 + 5 = 9, padded to 12. The
    // marker written after the field shows that the reader stops exactly behind the padding.
    for (const Case& c : cases) {
        datakit::BinWriter w;
        w.paddedString(c.text).u32le(0xdeadbeef);
        ASSERT_EQ(w.size(), c.size + 4) << c.text;
        EXPECT_EQ(datakit::paddedStringSize(c.text), c.size);
        FS::ReaderBuffer r(w.bytes().data(), static_cast<std::uint32_t>(w.size()), false);
        std::string out = "junk";
        EXPECT_EQ(FS::readPaddedString(r, out), c.size) << c.text;
        EXPECT_EQ(out, c.text);
        EXPECT_EQ(r.tell(), c.size);
        EXPECT_EQ(r.readU32LE(), 0xdeadbeefu);
    }
}

TEST(PaddedString, BadLengths) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* error;
    } cases[] = {
        {{0, 0, 0, 0, 'x', 0, 0, 0}, "Invalid Data"},
        {{0xff, 0xff, 0xff, 0xff}, "Data does not exist"},  // never allocated
        {{0xf0, 0xff, 0xff, 0x7f, 'a'}, "Data does not exist"},
        {{5, 0, 0, 0, 'a', 'b'}, "Data does not exist"},
        {{1, 0}, "Data does not exist"},
        {{}, "Data does not exist"},
    };
    // A length of 0 is invalid because even the empty string counts its NUL. The huge lengths must
    // be refused before memory is reserved: 0xffffffff rounded up to a multiple of four would wrap
    // to 0 in 32 bits.
    for (const Case& c : cases) {
        FS::ReaderBuffer r = over(c.bytes);
        std::string out;
        EXPECT_EQ(thrown([&] { FS::readPaddedString(r, out); }), c.error);
    }
    // The padding of the last field may be missing; the next read fails instead.
    const std::vector<std::uint8_t> cut = {2, 0, 0, 0, 'z', 0};
    FS::ReaderBuffer r = over(cut);
    std::string out;
    // Six bytes are there, yet the field counts as 8 and the position moves past the end.
    EXPECT_EQ(FS::readPaddedString(r, out), 8u);
    EXPECT_EQ(out, "z");
    // The position is now 8 in a buffer of 6. An unsigned 6 - 8 would be a huge number, so
    // remaining() has to give 0 here.
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(thrown([&] { r.readU8(); }), "Data does not exist");
}

TEST(PaddedString, EmptyLastFieldMayLoseItsNulButCutCharactersFail) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* error;  // nullptr: reads as the empty string
    } cases[] = {
        {{1, 0, 0, 0}, nullptr},        // NUL and padding cut
        {{1, 0, 0, 0, 0}, nullptr},     // padding cut
        {{1, 0, 0, 0, 0, 0, 0, 0}, nullptr},
        {{3, 0, 0, 0, 'a', 'b'}, "Data does not exist"},  // the NUL of characters is read
        {{3, 0, 0, 0, 'a'}, "Data does not exist"},
        {{2, 0, 0, 0}, "Data does not exist"},
    };
    // A length of 1 means no characters, so nothing needs to be read and even the NUL may be
    // missing. With a length of 2 or more, the characters and their NUL must be there.
    for (const Case& c : cases) {
        FS::ReaderBuffer r = over(c.bytes);
        std::string out = "junk";
        if (!c.error) {
            EXPECT_EQ(FS::readPaddedString(r, out), 8u) << c.bytes.size();
            EXPECT_EQ(out, "");
            EXPECT_EQ(r.tell(), 8u);
            EXPECT_EQ(thrown([&] { r.readU8(); }), "Data does not exist");
        } else {
            EXPECT_EQ(thrown([&] { FS::readPaddedString(r, out); }), c.error) << c.bytes.size();
        }
    }
}

TEST(ReaderBuffer, TypedReadsAreBigEndianAndChecked) {
    // Laid out for overlapping reads: 0x80 at 0, 0x1234 at 1, 0xfffefdfc at 3, and at 7 the bytes
    // 3f 80 00 00, which are 1.0 as a float.
    const std::vector<std::uint8_t> b = {0x80, 0x12, 0x34, 0xff, 0xfe, 0xfd, 0xfc, 0x3f, 0x80, 0x00, 0x00};
    FS::ReaderBuffer r = over(b);
    EXPECT_EQ(r.readU8(), 0x80);
    EXPECT_EQ(r.readU16(), 0x1234);
    EXPECT_EQ(r.readU32(), 0xfffefdfcu);
    EXPECT_EQ(r.readFloat(), 1.0f);
    r.seek(0);
    EXPECT_EQ(r.readS8(), -128);
    r.seek(3);
    // The bytes ff fe are 0xfffe, which is -2 once the sign is kept.
    EXPECT_EQ(r.readS16(), -2);
    r.seek(3);
    EXPECT_EQ(r.readS32(), static_cast<std::int32_t>(0xfffefdfc));
    r.seek(1);
    // The little-endian read takes the bytes 12 34 ff fe from position 1 in reverse order. Without
    // the LE suffix the same bytes would give 0x1234fffe.
    EXPECT_EQ(r.readU32LE(), 0xfeff3412u);
    // Each typed read near the end throws rather than reading past it.
    for (std::uint32_t left = 0; left < 4; ++left) {
        r.seek(static_cast<std::uint32_t>(b.size()) - left);
        if (left < 1) {
            EXPECT_EQ(thrown([&] { r.readU8(); }), "Data does not exist");
        }
        if (left < 2) {
            EXPECT_EQ(thrown([&] { r.readU16(); }), "Data does not exist");
        }
        // At most 3 bytes are left in this loop, so the four-byte reads must fail each time and
        // need no condition.
        EXPECT_EQ(thrown([&] { r.readU32(); }), "Data does not exist");
        EXPECT_EQ(thrown([&] { r.readFloat(); }), "Data does not exist");
        EXPECT_EQ(r.tell(), b.size() - left);  // a failed read does not move
    }
}

TEST(ReaderBuffer, ReadAtTheEndAndPastIt) {
    const std::vector<std::uint8_t> b = {1, 2, 3};
    FS::ReaderBuffer r = over(b);
    unsigned char out[4];
    r.read(out, 3);
    // Reading zero bytes exactly at the end is allowed.
    r.read(out, 0);
    EXPECT_EQ(thrown([&] { r.read(out, 1); }), "Data does not exist");
    // Seeking past the end is not an error in itself; the next read that wants a byte is.
    r.seek(100);
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(thrown([&] { r.read(out, 1); }), "Data does not exist");
    r.seek(1);
    // Position 1 plus 0xffffffff wraps to 0 in 32 bits, so a check of position + length against
    // the size would let this through. The length has to be compared with the bytes left.
    EXPECT_EQ(thrown([&] { r.read(out, 0xffffffffu); }), "Data does not exist");
    r.align4();
    // Alignment goes from 1 to 4 although the buffer ends at 3: it moves the position without
    // checking it.
    EXPECT_EQ(r.tell(), 4u);
}

TEST(ReaderBuffer, CountsAreCheckedAgainstTheBytesLeft) {
    datakit::BinWriter w;
    w.count(3).i32(1).i32(2).i32(3);
    FS::ReaderBuffer r(w.bytes().data(), static_cast<std::uint32_t>(w.size()), false);
    // The argument is the least number of bytes an element takes. Twelve bytes follow the count,
    // so 3 * 4 fits, while 3 * 5 = 15 below does not.
    EXPECT_EQ(r.readCount(4), 3u);
    r.seek(0);
    EXPECT_EQ(thrown([&] { r.readCount(5); }), "Invalid Data");
    datakit::BinWriter huge;
    huge.u32le(0xffffffffu);
    FS::ReaderBuffer h(huge.bytes().data(), 4, false);
    EXPECT_EQ(thrown([&] { h.readCount(1); }), "Invalid Data");
}

// A small record-list file in the data files' conventions, and a reader of it.
struct Rec {
    std::string name;
    std::int32_t value = 0;
    TArray<std::int32_t> list;
};

// Record i holds i list values, so the file has an empty list and an empty name as well as filled
// ones. It takes 4 bytes for the count, 16 + 20 + 28 for the records, then one byte and its
// padding: 72 in all.
std::vector<std::uint8_t> recordFile() {
    datakit::BinWriter w;
    w.count(3);
    const char* names[] = {"", "pad", "wobblom"};
    for (int i = 0; i < 3; ++i) {
        w.paddedString(names[i]).i32(i * 10).count(static_cast<std::size_t>(i));
        for (int k = 0; k < i; ++k) w.i32(k);
    }
    w.u8(7).align4();
    return w.take();
}

TArray<Rec> parseRecords(FS::Reader& r) {
    TArray<Rec> out;
    // Checking the count first bounds the allocation by the size of the file. The 12 is a lower
    // bound, as the smallest record here takes 8 + 4 + 4 = 16 bytes, so a valid count is not
    // refused.
    out.resize(r.readCount(12));
    for (Rec& rec : out) {
        FS::readPaddedString(r, rec.name);
        rec.value = r.readS32LE();
        rec.list.resize(r.readCount(4));
        for (std::int32_t& v : rec.list) v = r.readS32LE();
    }
    r.readU8();
    r.align4();
    return out;
}

TEST(ReaderBuffer, TruncationAtEveryOffsetThrowsTheReadersOwnError) {
    const std::vector<std::uint8_t> full = recordFile();
    {
        FS::ReaderBuffer r = over(full);
        TArray<Rec> recs = parseRecords(r);
        ASSERT_EQ(recs.size(), 3u);
        EXPECT_EQ(recs[2].name, "wobblom");
        EXPECT_EQ(recs[2].list.size(), 2u);
        EXPECT_EQ(r.tell(), full.size());
    }
    // The final padding may be cut off; everything before it must be there.
    for (std::size_t cut = 0; cut + 3 < full.size(); ++cut) {
        // The last cut tried is 68, which just loses the single byte at offset 68. Cuts of 69 to
        // 71 would lose padding alone and still parse.
        std::vector<std::uint8_t> part(full.begin(), full.begin() + cut);
        FS::ReaderBuffer r = over(part);
        const std::string e = thrown([&] { parseRecords(r); });
        // Which error comes depends on the place: a cut at 39 leaves 35 bytes after the count,
        // fewer than 3 * 12, and gives "Invalid Data". A cut at 40 passes that check and fails in
        // a later read.
        EXPECT_TRUE(e == "Data does not exist" || e == "Invalid Data") << cut << ": " << e;
    }
}

TEST(TArrayTest, ResizeClearAndDeepCopy) {
    TArray<std::string> a;
    a.resize(0);
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.size(), 0u);
    a.resize(3);
    a[0] = "x";
    a[2] = "z";
    TArray<std::string> b = a;
    b[0] = "changed";
    EXPECT_EQ(a[0], "x");
    EXPECT_NE(a.data(), b.data());
    // Self-assignment must not free the elements before copying them.
    a = a;
    EXPECT_EQ(a[2], "z");
    a.resize(2);  // resizing makes fresh default elements
    EXPECT_EQ(a[0], "");

    TArray<TArray<int>> nested;
    nested.resize(2);
    nested[1].resize(2);
    nested[1][1] = 5;
    TArray<TArray<int>> copy;
    copy = nested;
    copy[1][1] = 6;
    EXPECT_EQ(nested[1][1], 5);
    // The inner arrays must be copied too, not just the outer array's pointers to them.
    EXPECT_NE(copy[1].data(), nested[1].data());
    copy = TArray<TArray<int>>();
    EXPECT_TRUE(copy.empty());
    nested.clear();
    EXPECT_EQ(nested.data(), nullptr);

    struct Big {
        char bytes[1024];
    };
    TArray<Big> big;
    // 5,000,000 * 1024 is 5,120,000,000, more than 32 bits can hold. The resize must throw rather
    // than allocate the wrapped size, and must leave the array empty.
    EXPECT_THROW(big.resize(5000000), std::bad_alloc);  // 32-bit overflow of the byte size
    EXPECT_TRUE(big.empty());
}

class ReaderFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        datakit::ZipWriter zip;
        zip.add("game/data/compress/xml_bin/r.bin", recordFile());
        zip.add("other.bin", std::string("other"));
        useArchiveImage(zip.bytes());
    }
    void TearDown() override {
        closeArchive();
        freeLoadedFile();
    }
};

TEST_F(ReaderFileTest, ReadsAnArchiveFileIntoItsOwnCopy) {
    FS::ReaderFile r("./game/data/compress/xml_bin/r.bin");
    ASSERT_TRUE(r.exists());
    // Overwrites the shared buffer between opening and parsing; a reader that merely pointed into
    // it would now see "other".
    loadFile("other.bin");  // the shared buffer moves on; the reader keeps its copy
    EXPECT_EQ(parseRecords(r)[1].name, "pad");
}

TEST_F(ReaderFileTest, MissingFileIsReportedAndThrowsOnFirstRead) {
    ::testing::internal::CaptureStdout();
    FS::ReaderFile r("./game/none.bin");
    // Two lines are expected, one from the archive loader and one from the reader, both without
    // the leading "./". The constructor itself does not throw.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Can't open file: game/none.bin\nfile doesn't exist: 'game/none.bin'\n");
    EXPECT_EQ(r.size(), 0u);
    unsigned char b;
    EXPECT_EQ(thrown([&] { r.read(&b, 1); }), "Data does not exist");
}

TEST_F(ReaderFileTest, WindowFileReaderKeepsItsCopy) {
    WindowFileReader w;
    ::testing::internal::CaptureStdout();
    // open() returns true on failure and false on success, the reverse of what the name suggests.
    // The same object can be opened again after a failure.
    EXPECT_TRUE(w.open("missing"));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(w.getData(), nullptr);
    EXPECT_FALSE(w.open("other.bin"));
    loadFile("game/data/compress/xml_bin/r.bin");
    ASSERT_EQ(w.size(), 5u);
    // Compares six bytes for a size of five, so the copy has to carry the terminating NUL as well.
    EXPECT_EQ(std::memcmp(w.getData(), "other", 6), 0);
}

}  // namespace
