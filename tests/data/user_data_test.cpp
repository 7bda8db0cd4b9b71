/*
 * Checks the settings store, its binary codec and the atomic file write, mostly by comparing bytes
 * with those that datakit builds from a SettingsMaps value. The codec tests encode or decode a
 * UserData directly. The SettingsTest cases put bytes on disk, call loadSettings and look at
 * g_userData. Deleting g_userData is what writes the file back, so they delete it and null the
 * pointer before reading the result.
 */
#include "data/user_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/settings_codec.h"
#include "support/temp_dir.h"
#include "tools/datakit/settings_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Starts from the default maps, so the version entry that a load insists on is present. Empty
// lists and strings sit beside filled ones so that zero lengths pass through the codec too.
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

bool sameMaps(const UserData& u, const datakit::SettingsMaps& m) {
    return u.intMap == m.ints && u.intVectorMap == m.intVectors && u.stringMap == m.strings &&
           u.stringVectorMap == m.stringVectors;
}

class SettingsTest : public ::testing::Test {
protected:
    // A store left by an earlier test would be written out by the next loadSettings, so it has to
    // go first. Deleting alone would leave the global dangling.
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

    testsupport::TempDocuments docs_;
};

TEST(SettingsKeyHash, IsTheStandardCrc32) {
    EXPECT_EQ(UserData::hashKey("123456789"), 0xCBF43926u);
    EXPECT_EQ(UserData::hashKey(""), 0u);
    for (const char* k : {"version", "music", "player_one_pad_7_12"})
        EXPECT_EQ(UserData::hashKey(k), datakit::settingsKeyHash(k)) << k;
}

TEST(SettingsCodec, LayoutSizesAndRoundTrip) {
    UserData versionOnly;
    versionOnly.setInt("version", 2);
    const Bytes v = encodeSettings(versionOnly);
    // 35 header bytes, 10 for each of the four maps, 2 for the pair's class information and 8 for
    // one key and value: 35 + 40 + 2 + 8 = 85.
    EXPECT_EQ(v.size(), 85u);
    datakit::SettingsMaps m;
    m.setInt("version", 2);
    EXPECT_EQ(v, datakit::settingsFile(m));
    // An empty map still takes 10 bytes: 2 of class information, 4 of count and 4 of item version.
    // The pair's class information is left out when there is no pair.
    EXPECT_EQ(encodeSettings(UserData{}).size(), 35u + 4 * 10);

    const Bytes rich = datakit::settingsFile(richMaps());
    UserData u;
    ASSERT_TRUE(decodeSettings(rich.data(), rich.size(), u));
    EXPECT_TRUE(sameMaps(u, richMaps()));
    EXPECT_EQ(encodeSettings(u), rich);
}

// Each field at its offset, one entry or more in every map, so that a misreading shared by the
// game and the data writer still shows.
TEST(SettingsCodec, FieldsSitAtTheirOffsets) {
    UserData d;
    d.intMap[7] = -3;
    d.intVectorMap[8] = {10, 11};
    d.stringMap[9] = "abc";
    // Two lists are the least that shows the list's class information being written once: key 2 at
    // offset 137 is followed directly by its count at 141.
    d.stringVectorMap[1] = {"x"};
    d.stringVectorMap[2] = {};
    const Bytes b = encodeSettings(d);
    ASSERT_EQ(b.size(), 149u);
    // Builds the value from single bytes, lowest first, so the check does not depend on the byte
    // order of the machine running it. Bytes 51 to 54 give 0xfffffffd, which is -3 in 32-bit two's
    // complement.
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
               std::uint32_t(b[at + 3]) << 24;
    };
    EXPECT_EQ(std::string(b.begin() + 4, b.begin() + 26), "serialization::archive");
    EXPECT_EQ(std::string(b.begin() + 103, b.begin() + 106), "abc");
    EXPECT_EQ(b[136], 'x');
    struct Field {
        std::size_t at;
        int width;  // 1 or 4 bytes
        std::uint32_t value;
    } fields[] = {
        {0, 4, 22},  {26, 1, 7},   {27, 1, 4},   {28, 1, 4},   {29, 1, 4},  {30, 1, 8},  {31, 4, 1},
        // intMap: class information, count, item version, pair class information, key, value
        {35, 1, 0},  {36, 1, 0},   {37, 4, 1},   {41, 4, 0},   {45, 1, 0},  {46, 1, 0},  {47, 4, 7},
        {51, 4, 0xfffffffdu},
        // intVectorMap: the list is a count and the integers only
        {55, 1, 0},  {56, 1, 0},   {57, 4, 1},   {61, 4, 0},   {65, 1, 0},  {66, 1, 0},  {67, 4, 8},
        {71, 4, 2},  {75, 4, 10},  {79, 4, 11},
        // stringMap: length and bytes, no terminator
        {83, 1, 0},  {84, 1, 0},   {85, 4, 1},   {89, 4, 0},   {93, 1, 0},  {94, 1, 0},  {95, 4, 9},
        {99, 4, 3},
        // stringVectorMap: the list's class information before the first list only
        {106, 1, 0}, {107, 1, 0},  {108, 4, 2},  {112, 4, 0},  {116, 1, 0}, {117, 1, 0}, {118, 4, 1},
        {122, 1, 0}, {123, 1, 0},  {124, 4, 1},  {128, 4, 0},  {132, 4, 1}, {137, 4, 2}, {141, 4, 0},
        {145, 4, 0},
    };
    for (const Field& f : fields)
        EXPECT_EQ(f.width == 1 ? b[f.at] : u32(f.at), f.value) << "offset " << f.at;
    UserData back;
    ASSERT_TRUE(decodeSettings(b.data(), b.size(), back));
    EXPECT_EQ(encodeSettings(back), b);
    datakit::SettingsMaps m;
    m.ints = d.intMap;
    m.intVectors = d.intVectorMap;
    m.strings = d.stringMap;
    m.stringVectors = d.stringVectorMap;
    EXPECT_EQ(datakit::settingsFile(m), b);
}

TEST(SettingsCodec, EveryTruncationIsRejected) {
    const Bytes rich = datakit::settingsFile(richMaps());
    // Tries each proper prefix, the zero-length one included. The entry set beforehand shows that
    // a failed decode must not hand over maps it has only partly read.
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
    delete g_userData;
    g_userData = nullptr;
    const Bytes b = readSettings();
    // Six integer entries share one 2-byte pair header and the other three maps are empty: 35 + 10
    // + 2 + 48 + 30 = 125 bytes.
    EXPECT_EQ(b.size(), 35u + 10 + 2 + 6 * 8 + 3 * 10);
    EXPECT_EQ(b, datakit::settingsFile(datakit::defaultSettings()));
    EXPECT_FALSE(std::filesystem::exists(file() + ".tmp"));
}

TEST_F(SettingsTest, RejectedFilesGiveTheDefaults) {
    const datakit::SettingsMaps rich = richMaps();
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
        // The two string maps end the file and take 10 bytes each when empty, so taking off 20
        // gives the first byte of the string map. The 16 bytes kept after it are the map's own 10,
        // the pair's 2 and the first key's 4, so the data stops just before the first string's
        // length.
        const std::size_t stringsStart = datakit::settingsFile(upToStrings).size() - 20;
        cutInStrings.resize(stringsStart + 16);
    }
    Bytes classTracked = datakit::settingsFile(rich);
    classTracked[35] = 1;
    Bytes lyingCount = datakit::settingsFile(rich);
    // Bytes 37 to 40 hold the integer map's count, lowest byte first. It becomes 0x7f0000ff, about
    // 2.1 billion entries, far more than the file holds.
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
    // Deleting the store at the end of a pass writes the defaults over the rejected file, so each
    // case has to put its own bytes in place first.
    for (const Case& c : cases) {
        writeSettings(c.bytes);
        loadSettings();
        EXPECT_TRUE(sameMaps(*g_userData, datakit::defaultSettings())) << c.what;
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
    // Nothing changed between load and delete, so extra keys, empty lists and the order of entries
    // must all survive for the bytes to match.
    EXPECT_EQ(readSettings(), original);
}

TEST_F(SettingsTest, OldVersionIsReplacedByDefaultsAndLaterChanges) {
    writeSettings(datakit::settingsFile(datakit::SettingsMaps(richMaps()).setInt("version", 1)));
    loadSettings();
    // The old file had music at 55 and many extra entries. None of them may leak through: the
    // expected file holds the defaults plus the two integers touched after loading.
    g_userData->intValue("music") = 30;
    EXPECT_EQ(g_userData->intValue("some_checkbox"), 0);  // read through the map: created with 0
    delete g_userData;
    g_userData = nullptr;
    datakit::SettingsMaps expect = datakit::defaultSettings();
    expect.setInt("music", 30).setInt("some_checkbox", 0);
    EXPECT_EQ(readSettings(), datakit::settingsFile(expect));
}

TEST_F(SettingsTest, SecondLoadWritesTheFirstStoreBeforeReadingIt) {
    loadSettings();
    // This value exists only in memory. It survives because the second load writes the first store
    // out before reading; reading first would lose it.
    g_userData->setInt("windowed", 1);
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
    std::filesystem::create_directories(file() + ".tmp/blocker");  // the temporary file cannot be made
    ::testing::internal::CaptureStdout();
    // The message is printed while the store is being destroyed, so the capture has to be running
    // before this line.
    delete g_userData;
    g_userData = nullptr;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Can't write settings file: " + file() + "\n");
    EXPECT_EQ(readSettings(), original);
}

TEST_F(SettingsTest, AtomicWriteReplacesWholeFiles) {
    const std::string path = docs_.file("f.bin");
    ASSERT_TRUE(writeFileAtomically(path, {1, 2, 3}));
    // The second content is shorter than the first, so writing over the old bytes in place would
    // leave 2 and 3 behind.
    ASSERT_TRUE(writeFileAtomically(path, {9}));
    Bytes b;
    ASSERT_TRUE(datakit::readWholeFile(path, b));
    EXPECT_EQ(b, Bytes{9});
    EXPECT_FALSE(writeFileAtomically(docs_.file("no/such/folder/f.bin"), {1}));
}

}  // namespace
