/*
 * Covers the settings store from key hashing and byte layout up to loading and saving files.
 * loadSettings fills the global g_userData from the save file, or with defaults when the file is
 * absent or refused, and deleting that store writes it back. Many tests therefore load, change,
 * delete and then compare the file on disk. The expected bytes come from the separate writer in
 * datakit, so encoder and decoder are not checked merely against each other.
 */
#include "engine/user_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/settings_codec.h"
#include "support/temp_dir.h"
#include "tools/datakit/settings_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills all four maps, with a negative number, an empty list, an empty string and an empty word
// inside a list. It starts from the defaults, so the version entry stays one that loading accepts.
datakit::SettingsMaps richMaps() {
    datakit::SettingsMaps m = datakit::defaultSettings();
    m.setInt("music", 55).setInt("player_one_pad_1_3", 97).setInt("checkbox_hints", 1).setInt("negative", -7);
    m.intVectors[datakit::settingsKeyHash("list")] = {1, -2, 3};
    m.intVectors[datakit::settingsKeyHash("empty list")] = {};
    m.strings[datakit::settingsKeyHash("name")] = "Wobb";
    m.strings[datakit::settingsKeyHash("blank")] = "";
    m.stringVectors[datakit::settingsKeyHash("words")] = {"a", "", "ccc"};
    m.stringVectors[datakit::settingsKeyHash("more")] = {"x"};
    m.stringVectors[datakit::settingsKeyHash("none")] = {};
    return m;
}

// Compares the maps by hashed key. The path of the store is not part of the comparison.
bool sameMaps(const UserData& u, const datakit::SettingsMaps& m) {
    return u.intMap == m.ints && u.intVectorMap == m.intVectors && u.stringMap == m.strings &&
           u.stringVectorMap == m.stringVectors;
}

class SettingsTest : public ::testing::Test {
protected:
    // A store left by an earlier test would be written out by the first loadSettings here, so it
    // has to go before the test starts.
    void SetUp() override {
        delete g_userData;
        g_userData = nullptr;
    }
    void TearDown() override {
        delete g_userData;
        g_userData = nullptr;
    }
    std::string file() const { return docs_.saveFile("settings.bin"); }
    void writeSettings(const Bytes& b) {
        ASSERT_TRUE(docs_.putSaveFile("settings.bin", b));
    }
    Bytes readSettings() const {
        Bytes b;
        EXPECT_TRUE(datakit::readWholeFile(file(), b));
        return b;
    }
    // Loads, then deletes the store so that it is written back.
    void loadAndClose() {
        loadSettings();
        delete g_userData;
        g_userData = nullptr;
    }

    // A member, so it is destroyed after TearDown: the write caused by deleting the store there
    // still finds its folder.
    testsupport::TempDocuments docs_;
};

TEST(SettingsKeyHash, IsTheStandardCrc32) {
    // The usual check value of CRC-32 for these nine digits.
    EXPECT_EQ(UserData::hashKey("123456789"), 0xCBF43926u);
    EXPECT_EQ(UserData::hashKey(""), 0u);
    for (const char* k : {"version", "music", "player_one_pad_7_12"})
        EXPECT_EQ(UserData::hashKey(k), datakit::settingsKeyHash(k)) << k;
}

TEST(SettingsCodec, LayoutSizesAndRoundTrip) {
    UserData versionOnly;
    versionOnly.setInt("version", 2);
    const Bytes v = encodeSettings(versionOnly);
    // 35 bytes of header, then 10 for each of the four maps, 2 more for a map that has entries and
    // 8 for the one int entry: 35 + 40 + 2 + 8 = 85.
    EXPECT_EQ(v.size(), 85u);
    datakit::SettingsMaps m;
    m.setInt("version", 2);
    EXPECT_EQ(v, datakit::settingsFile(m));
    EXPECT_EQ(encodeSettings(UserData{}).size(), 35u + 4 * 10);

    const Bytes rich = datakit::settingsFile(richMaps());
    UserData u;
    ASSERT_TRUE(decodeSettings(rich.data(), rich.size(), u));
    EXPECT_TRUE(sameMaps(u, richMaps()));
    // Decoding and encoding again must give the same bytes, not just equal maps, since the file is
    // compared byte for byte further down.
    EXPECT_EQ(encodeSettings(u), rich);
}

TEST(SettingsCodec, EveryTruncationIsRejected) {
    const Bytes rich = datakit::settingsFile(richMaps());
    // Tries each length from 0 up to one byte short. No shorter prefix may pass for a complete
    // file, and a failed decode must not have changed the target, which the "kept" entry shows.
    for (std::size_t cut = 0; cut < rich.size(); ++cut) {
        UserData u;
        u.setInt("kept", 1);
        EXPECT_FALSE(decodeSettings(rich.data(), cut, u)) << cut;
        EXPECT_EQ(u.getInt("kept"), 1);  // left untouched
    }
}

TEST_F(SettingsTest, FreshProfileWritesTheDefaultFile) {
    EXPECT_FALSE(std::filesystem::exists(file()));
    loadSettings();
    EXPECT_EQ(g_userData->getInt("music"), 100);
    EXPECT_EQ(g_userData->getInt("sound"), 100);
    EXPECT_EQ(g_userData->getInt("version"), 2);
    EXPECT_EQ(g_userData->path(), file());
    // Deleting the store is what writes the file; until then the defaults exist in memory.
    delete g_userData;
    g_userData = nullptr;
    const Bytes b = readSettings();
    // The int map holds six entries and the other three maps are empty: 35 + 12 + 48 + 30 = 125
    // bytes.
    EXPECT_EQ(b.size(), 35u + 10 + 2 + 6 * 8 + 3 * 10);
    EXPECT_EQ(b, datakit::settingsFile(datakit::defaultSettings()));
    EXPECT_FALSE(std::filesystem::exists(file() + ".tmp"));
}

TEST_F(SettingsTest, RejectedFilesGiveTheDefaults) {
    const datakit::SettingsMaps rich = richMaps();
    // Builds a file with the rich maps and a single header field changed, so a refusal can only
    // come from that field.
    auto withHeader = [&](auto change) {
        datakit::SettingsHeader h;
        change(h);
        return datakit::settingsFile(rich, h);
    };
    Bytes cutInStrings = datakit::settingsFile(rich);
    {
        // Cut a few bytes into the string map: past the int and int-list maps.
        datakit::SettingsMaps upToStrings = rich;
        upToStrings.strings.clear();
        upToStrings.stringVectors.clear();
        // The two emptied maps take the last 20 bytes, so this is where the string map starts.
        // Keeping 16 bytes from there leaves both int maps whole and breaks off inside the
        // strings.
        const std::size_t stringsStart = datakit::settingsFile(upToStrings).size() - 20;
        cutInStrings.resize(stringsStart + 16);
    }
    Bytes classTracked = datakit::settingsFile(rich);
    // Offset 35 is the first byte after the header, inside the int map that follows it.
    classTracked[35] = 1;
    Bytes lyingCount = datakit::settingsFile(rich);
    // Changes the lowest and highest bytes of the entry count, which then claims about two
    // thousand million entries in a short file. The reader must find out that the data runs out.
    lyingCount[37] = 0xff;
    lyingCount[40] = 0x7f;
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"signature", withHeader([](auto& h) { h.signature = "serialization::archivf"; })},
        {"short signature", withHeader([](auto& h) { h.signature = "serialization::archiv"; })},
        {"newer library", withHeader([](auto& h) { h.libraryVersion = 8; })},
        {"older library", withHeader([](auto& h) { h.libraryVersion = 6; })},
        {"8-byte int", withHeader([](auto& h) { h.intSize = 8; })},
        {"8-byte long", withHeader([](auto& h) { h.longSize = 8; })},
        {"8-byte float", withHeader([](auto& h) { h.floatSize = 8; })},
        {"4-byte double", withHeader([](auto& h) { h.doubleSize = 4; })},
        {"byte order", withHeader([](auto& h) { h.byteOrder = 0x01000000; })},
        {"version 1", datakit::settingsFile(datakit::SettingsMaps(rich).setInt("version", 1))},
        {"version 3", datakit::settingsFile(datakit::SettingsMaps(rich).setInt("version", 3))},
        {"no version", [&] {
             datakit::SettingsMaps m = rich;
             m.ints.erase(datakit::settingsKeyHash("version"));
             return datakit::settingsFile(m);
         }()},
        {"cut in the string map", cutInStrings},
        {"tracked class", classTracked},
        {"lying count", lyingCount},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        writeSettings(c.bytes);
        loadSettings();
        // A refused file must leave nothing behind. In the cut file the ints were readable, yet
        // "music" has to be 100 again and not 55.
        EXPECT_TRUE(sameMaps(*g_userData, datakit::defaultSettings())) << c.what;
        // Writes the defaults to the file, which the next case then overwrites with its own bytes.
        delete g_userData;
        g_userData = nullptr;
    }
}

TEST_F(SettingsTest, ExtraEntriesAreWrittenBackByteIdentical) {
    const Bytes original = datakit::settingsFile(richMaps());
    writeSettings(original);
    loadSettings();
    EXPECT_EQ(g_userData->getInt("music"), 55);
    EXPECT_EQ(g_userData->getInt("negative"), -7);
    delete g_userData;
    g_userData = nullptr;
    EXPECT_EQ(readSettings(), original);
}

TEST_F(SettingsTest, OldVersionIsReplacedByDefaultsAndLaterChanges) {
    writeSettings(datakit::settingsFile(datakit::SettingsMaps(richMaps()).setInt("version", 1)));
    loadSettings();
    // intValue returns a reference into the map, so the assignment changes the stored entry.
    g_userData->intValue("music") = 30;
    EXPECT_EQ(g_userData->intValue("some_checkbox"), 0);  // read through the map: created with 0
    delete g_userData;
    g_userData = nullptr;
    datakit::SettingsMaps expect = datakit::defaultSettings();
    // The untouched "some_checkbox" is expected too, because reading it through intValue created
    // it. None of the old file's extra entries survive.
    expect.setInt("music", 30).setInt("some_checkbox", 0);
    EXPECT_EQ(readSettings(), datakit::settingsFile(expect));
}

TEST_F(SettingsTest, SecondLoadWritesTheFirstStoreBeforeReadingIt) {
    loadSettings();
    g_userData->setInt("windowed", 1);
    // The first store must be destroyed, and so saved, before the file is read. In the other order
    // "windowed" would be lost, or overwritten later by the old store.
    loadSettings();
    EXPECT_EQ(g_userData->getInt("windowed"), 1);
    EXPECT_FALSE(g_userData->hasInt("absent"));
    EXPECT_EQ(g_userData->getInt("absent"), 0);
    EXPECT_FALSE(g_userData->hasInt("absent"));  // getInt does not create
}

TEST_F(SettingsTest, FailedWriteKeepsTheOldFileAndSaysSo) {
    const Bytes original = datakit::settingsFile(richMaps());
    writeSettings(original);
    loadSettings();
    g_userData->setInt("music", 1);
    // A folder that is not empty now stands where the temporary file would go, so opening it for
    // writing fails.
    std::filesystem::create_directories(file() + ".tmp/blocker");  // the temporary file cannot be made
    ::testing::internal::CaptureStdout();
    // The write happens in the destructor, so the failure shows as a printed line, and the
    // settings file itself has not been touched.
    delete g_userData;
    g_userData = nullptr;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Can't write settings file: " + file() + "\n");
    EXPECT_EQ(readSettings(), original);
}

TEST_F(SettingsTest, AtomicWriteReplacesWholeFiles) {
    const std::string path = docs_.file("f.bin");
    ASSERT_TRUE(writeFileAtomically(path, {1, 2, 3}));
    // Shorter than the first write: bytes 2 and 3 must not remain behind the new content.
    ASSERT_TRUE(writeFileAtomically(path, {9}));
    Bytes b;
    ASSERT_TRUE(datakit::readWholeFile(path, b));
    EXPECT_EQ(b, Bytes{9});
    // A missing parent folder is reported as failure and is not created.
    EXPECT_FALSE(writeFileAtomically(docs_.file("no/such/folder/f.bin"), {1}));
}

}  // namespace
