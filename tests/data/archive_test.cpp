/*
 * Checks path normalisation and file loading against zip images that ZipWriter builds in memory,
 * so each expected byte is known. A fixture test adds entries, installs the image with use() and
 * reads through load(), which goes by way of loadFile and the one shared g_loadedFile. The open
 * archive and that buffer are global, so the fixture closes the archive before and after each
 * test. Failed loads print a line, which the tests capture either to compare it or to keep it out
 * of the output. One test installs no image and has the archive found on disk instead.
 */
#include "data/archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tools/datakit/zip_writer.h"

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { closeArchive(); }
    void TearDown() override {
        closeArchive();
        // Closing the archive does not cover the last loaded file, which has a global holder of
        // its own.
        freeLoadedFile();
    }
    void use(const datakit::ZipWriter& zip) { useArchiveImage(zip.bytes()); }
    // loadFile as a string; "<null>" when it fails.
    static std::string load(const char* name) {
        // The bytes belong to the shared holder and change with the next load, so they are copied
        // here. The copy takes the holder's size rather than stopping at a NUL, which keeps binary
        // content whole.
        const unsigned char* d = loadFile(name);
        if (!d) return "<null>";
        return std::string(reinterpret_cast<const char*>(d), g_loadedFile->size);
    }
};

// A ".." removes the segment before it, and at the root it is dropped. In "a//../b" the segment
// removed is the empty one between the slashes, which leaves "a/b". A trailing slash survives:
// "a/b/../" gives "a/" but "a/b/.." gives "a". Names that merely begin with dots, such as "..y" or
// "...", are ordinary segments.
TEST(NormalizePath, ResolvesWholeDotDotSegmentsOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"game/data/../images/a.png", "game/images/a.png"},
        {"game\\icon.png", "game/icon.png"},
        {"game\\data\\..\\icon.png", "game/icon.png"},
        {"a/b/..", "a"},
        {"a/b/../", "a/"},
        {"a/../b", "b"},
        {"/../x", "x"},
        {"../x", "x"},
        {"../../x/y", "x/y"},
        {"..", ""},
        {"x/..y", "x/..y"},
        {"a/b/..c", "a/b/..c"},
        {"a/...", "a/..."},
        {"a//../b", "a/b"},
        {"", ""},
        {"plain.png", "plain.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(normalizePath(c.in), c.out) << c.in;
}

TEST_F(ArchiveTest, PathLookup) {
    datakit::ZipWriter zip;
    zip.add("game/icon.png", std::string("ICON"));
    zip.add("game/data/text/en.utf8", std::string("EN"));
    zip.add("x/..y", std::string("ODD"));
    use(zip);
    struct Case {
        const char* name;
        const char* expect;
    } cases[] = {
        {"game/icon.png", "ICON"},
        {"./game/icon.png", "ICON"},
        {"game\\icon.png", "ICON"},
        {".\\game\\icon.png", "<null>"},  // only "./" is dropped
        {"Game/icon.png", "<null>"},
        {"game/ICON.png", "<null>"},
        {"game/data/../icon.png", "ICON"},
        {"game/data/text/../../icon.png", "ICON"},
        {"../game/icon.png", "ICON"},
        {"/../game/icon.png", "ICON"},
        {"../../../etc/passwd", "<null>"},
        {"x/..y", "ODD"},
        {"game/data/text/en.utf8", "EN"},
        {"game/data/text", "<null>"},
        {"", "<null>"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(load(c.name), c.expect) << c.name;
        const std::string printed = ::testing::internal::GetCapturedStdout();
        if (std::strcmp(c.expect, "<null>") == 0) {
            // The message shows the name as the caller gave it, less a leading "./". It is not the
            // normalised path: "../../../etc/passwd" is printed with its dots and
            // ".\game\icon.png" with its backslashes.
            const char* shown = std::strncmp(c.name, "./", 2) == 0 ? c.name + 2 : c.name;
            EXPECT_EQ(printed, std::string("Can't open file: ") + shown + "\n") << c.name;
            // After a failure the holder itself still exists, with null data and size 0, so
            // callers may look at it without a null check.
            EXPECT_EQ(g_loadedFile->data, nullptr);
            EXPECT_EQ(g_loadedFile->size, 0u);
        } else {
            EXPECT_EQ(printed, "") << c.name;
        }
    }
}

TEST_F(ArchiveTest, EntriesOfEverySizeEndInNul) {
    datakit::ZipWriter zip;
    // Covers an empty entry, lengths around a multiple of four, and both sides of the 16-bit limit
    // (65535 and 65536).
    const std::size_t sizes[] = {0, 1, 3, 4, 65535, 65536, 200000};
    for (std::size_t n : sizes) {
        std::vector<std::uint8_t> b(n);
        // The pattern has zero bytes inside the data: at i = 73 it gives 73 * 7 + 1 = 512, which
        // is 0 as a byte. A size found by searching for a NUL would therefore come out short.
        for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 1);
        zip.add("e" + std::to_string(n), b);
    }
    use(zip);
    for (std::size_t n : sizes) {
        const std::string name = "e" + std::to_string(n);
        const unsigned char* d = loadFile(name.c_str());
        ASSERT_NE(d, nullptr) << n;
        ASSERT_EQ(g_loadedFile->size, n);
        // Index n is one past the reported size, so the buffer has to hold n + 1 bytes. For the
        // empty entry this means a non-null pointer to a single NUL.
        EXPECT_EQ(d[n], 0) << n;
        for (std::size_t i = 0; i < n; ++i)
            if (d[i] != static_cast<std::uint8_t>(i * 7 + 1)) FAIL() << n << " at " << i;
    }
}

TEST_F(ArchiveTest, SecondLoadReplacesTheSharedBuffer) {
    datakit::ZipWriter zip;
    zip.add("a", std::string("first"));
    zip.add("b", std::string("second!"));
    use(zip);
    EXPECT_EQ(load("a"), "first");
    // The holder's address must stay the same while its contents change, also across the failed
    // load below, since other code may keep the pointer.
    LoadedFile* holder = g_loadedFile;
    EXPECT_EQ(load("b"), "second!");
    EXPECT_EQ(g_loadedFile, holder);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(load("missing"), "<null>");
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(load("a"), "first");
}

TEST_F(ArchiveTest, DeflatedEntryComesBackAsStoredEncryptedIsRefused) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "wobblom " + std::to_string(i % 13) + "\n";
    datakit::ZipWriter zip;
    // The first flag asks for deflate and the second for encryption. The repeated lines come to
    // about 51,000 bytes, and the inflated text must match in full.
    zip.add("deflated.txt", bytesOf(text), {true, false});
    zip.add("empty.deflated", std::vector<std::uint8_t>{}, {true, false});
    zip.add("secret.txt", bytesOf("hidden"), {false, true});
    use(zip);
    EXPECT_EQ(load("deflated.txt"), text);
    EXPECT_EQ(load("empty.deflated"), "");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(load("secret.txt"), "<null>");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Can't open file: secret.txt\n");
}

TEST_F(ArchiveTest, DamagedEntryBytesAreAFailure) {
    datakit::ZipWriter zip;
    zip.add("a.bin", bytesOf("0123456789"));
    std::vector<std::uint8_t> image = zip.bytes();
    const std::size_t at = 30 + 5 + 4;  // local header, name, into the data
    // Byte 39 is the '4' of the data. Name and lengths stay right, so the load has to fail on the
    // content itself.
    image[at] ^= 0xff;
    useArchiveImage(image);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(load("a.bin"), "<null>");
    ::testing::internal::GetCapturedStdout();
}

TEST_F(ArchiveTest, TruncatedOrGarbageImagesNeverReadOutOfBounds) {
    datakit::ZipWriter zip;
    zip.add("game/a.txt", bytesOf("alpha"));
    zip.add("game/b.txt", bytesOf("bravo bravo"));
    const std::vector<std::uint8_t> full = zip.bytes();
    // Tries each proper prefix, from no bytes at all to one byte short. The vector is exactly as
    // long as the cut, so a memory checker can notice a read beyond it.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        useArchiveImage(std::vector<std::uint8_t>(full.begin(), full.begin() + cut));
        // Starts at a value no entry has, to prove that a failed read sets the size to 0 rather
        // than leaving it alone.
        std::uint32_t size = 1234;
        unsigned char* d = readArchiveEntry("game/b.txt", &size);
        // Only a cut inside the directory's trailing comment field could leave it readable.
        if (d) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(d), size), "bravo bravo") << cut;
        } else {
            EXPECT_EQ(size, 0u) << cut;
        }
        // Unlike loadFile, this call hands the buffer over to the caller. Deleting null after a
        // failure does nothing.
        delete[] d;
    }
    // The uncut image must still work after all the failures, which shows that no bad state is
    // left behind.
    useArchiveImage(full);
    std::uint32_t size = 0;
    unsigned char* d = readArchiveEntry("game/b.txt", &size);
    ASSERT_NE(d, nullptr);
    delete[] d;
}

TEST_F(ArchiveTest, NameLengthLimitAndFirstOfDuplicateNames) {
    const std::string n255(255, 'n');
    const std::string n256(256, 'n');
    datakit::ZipWriter zip;
    zip.add(n255, bytesOf("255"));
    zip.add(n256, bytesOf("256"));
    zip.add("dup", bytesOf("one"));
    zip.add("dup", bytesOf("two"));
    use(zip);
    void* h = openArchive();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(locateArchiveEntry(h, n255.c_str()), 0);
    // A name of 256 characters gets another code than an absent one, although the entry is in the
    // archive and archiveEntryNames lists it. 255 is the longest name that can be found.
    EXPECT_EQ(locateArchiveEntry(h, n256.c_str()), -102);
    EXPECT_EQ(locateArchiveEntry(h, "absent"), -100);
    EXPECT_EQ(load(n255.c_str()), "255");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(load(n256.c_str()), "<null>");
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(load("dup"), "one");
    EXPECT_EQ(archiveEntryNames(), (std::vector<std::string>{n255, n256, "dup", "dup"}));
}

TEST_F(ArchiveTest, OpensDataBinOfTheWorkingFolderAndRetriesWhenMissing) {
    testsupport::TempDir dir;
    // Locals are destroyed in reverse order, so cwd goes before dir: the folder is no longer in
    // use when dir ends. Keep this order.
    testsupport::ScopedCwd cwd(dir.path());
    ::testing::internal::CaptureStdout();
    // No image is installed here, so the archive is looked for on disk. This miss must not be
    // remembered, or the load after writeFile would fail too.
    EXPECT_EQ(load("game/icon.png"), "<null>");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Can't open file: game/icon.png\n");
    datakit::ZipWriter zip;
    zip.add("game/icon.png", bytesOf("PNG"));
    ASSERT_TRUE(zip.writeFile(dir.file("data.bin")));
    EXPECT_EQ(load("./game/icon.png"), "PNG");
    // Read once: the archive stays in memory.
    ASSERT_TRUE(datakit::writeWholeFile(dir.file("data.bin"), {}));
    EXPECT_EQ(load("game/icon.png"), "PNG");
}

TEST_F(ArchiveTest, EmptyOrBrokenArchiveGivesNoFiles) {
    use(datakit::ZipWriter{});
    EXPECT_TRUE(archiveEntryNames().empty());
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(load("a"), "<null>");
    ::testing::internal::GetCapturedStdout();
    // A hundred 'P' bytes repeat the first byte of a zip signature without ever completing one, so
    // opening gives null. The empty zip before it is well formed and just has no entries.
    useArchiveImage(std::vector<std::uint8_t>(100, 'P'));
    EXPECT_EQ(openArchive(), nullptr);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(load("a"), "<null>");
    ::testing::internal::GetCapturedStdout();
}

}  // namespace
