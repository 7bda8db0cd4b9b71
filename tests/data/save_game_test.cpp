/*
 * Checks the save game from the record's accessors up to the file on disk. Files are built
 * independently by the datakit writer and put into a temporary documents folder. startUp() then
 * loads them into the global g_saveGame, and writeSaveGame() must give back the same bytes. A file
 * that fails its CRC or does not parse is deleted and the reset values take over. Since g_saveGame
 * is global, the fixture restores it around each test, and a test must put its file in place
 * before calling startUp().
 */
#include "data/save_game.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>

#include "support/temp_dir.h"
#include "tools/datakit/savegame_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
const char kCorrupt[] = "Dialog: Save file is corrupt; deleting\n";

// Chosen to be unlike the reset values in each list, with zero, negative and empty entries among
// them. The scores are fractions that a float holds exactly, so they can be compared with ==.
datakit::SaveGameData richSave() {
    datakit::SaveGameData d;
    d.doorOpened = 1;
    d.scrollX = -12;
    d.scrollY = 400;
    d.counts = {{0, 17}, {1, 3}, {2, 0}, {5, -1}};
    d.unlocked = {{1, 0}, {2, 7}};
    d.team = {{6, 1}, {4, 0}, {2, 1}, {9, 1}};
    d.scores = {{1, {0.5f, 0.75f, 1.0f}}, {2, {}}, {7, {0.25f}}};
    d.tutorialSeen = {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    return d;
}

class SaveGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new object comes first because resetSaveGame might leave some field as an earlier test
        // set it; the reset then fills in the starting values.
        g_saveGame = SaveGame();
        resetSaveGame();
    }
    void TearDown() override {
        g_saveGame = SaveGame();
    }
    std::string file() const { return docs_.saveFile("savegame_0.bin"); }
    void put(const Bytes& b) {
        // ASSERT_TRUE leaves just this function, so after a failed write the calling test still
        // goes on.
        ASSERT_TRUE(docs_.putSaveFile("savegame_0.bin", b));
    }
    Bytes get() const {
        Bytes b;
        EXPECT_TRUE(datakit::readWholeFile(file(), b));
        return b;
    }
    // Loads as the one-time initialisation does; returns what was printed.
    static std::string startUp() {
        // Starts from scratch so that values seen after loading can come only from the file or the
        // reset, not from an earlier load in the same test.
        g_saveGame = SaveGame();
        resetSaveGame();
        ::testing::internal::CaptureStdout();
        loadSaveGame();
        return ::testing::internal::GetCapturedStdout();
    }
    // The state of a new profile: three counters at zero and exactly the members 6, 4 and 2 in the
    // team. It looks at neither newPlayer_ nor pendingUnlocks_, so tests check those themselves.
    static bool hasResetValues() {
        const SaveGame& s = g_saveGame;
        return s.treeScrollX_ == 698 && s.treeScrollY_ == -256 &&
               s.counts_ == std::vector<SaveEntry>{{0, 0}, {1, 0}, {2, 0}} && s.team_.size() == 3 &&
               s.isInTeam(6) && s.isInTeam(4) && s.isInTeam(2) && s.unlockedLevels_.empty() &&
               s.levelScores_.empty() && s.doorOpened_ == 0 && s.tutorialSeen_[0] == 0 &&
               s.tutorialSeen_[10] == 0 && s.version_ == 2;
    }

    testsupport::TempDocuments docs_;
};

TEST_F(SaveGameTest, FreshProfileIs128Bytes) {
    // A missing file is the normal first start and prints nothing, unlike a corrupt one.
    EXPECT_EQ(startUp(), "");
    EXPECT_TRUE(hasResetValues());
    EXPECT_EQ(g_saveGame.newPlayer_, 1);
    writeSaveGame();
    // Writing ends the new-player state.
    EXPECT_EQ(g_saveGame.newPlayer_, 0);
    const Bytes b = get();
    // 16 bytes of version, door and scroll, 28 for three counts, 4 for no unlocked levels, 28 for
    // the team, 4 for no scores, 44 for eleven tutorial flags and 4 for the CRC make 128.
    EXPECT_EQ(b.size(), 128u);
    EXPECT_EQ(b, datakit::saveGameFile({}));
    // The temporary file beside the save must be gone after a successful write.
    EXPECT_FALSE(std::filesystem::exists(file() + ".tmp"));
}

TEST_F(SaveGameTest, RoundTripIsByteIdenticalWithTheWriter) {
    const Bytes original = datakit::saveGameFile(richSave());
    put(original);
    EXPECT_EQ(startUp(), "");
    const SaveGame& s = g_saveGame;
    EXPECT_EQ(s.newPlayer_, 0);
    EXPECT_EQ(s.doorOpened_, 1);
    EXPECT_EQ(s.treeScrollX_, -12);
    EXPECT_EQ(s.treeScrollY_, 400);
    EXPECT_EQ(s.getCount(0), 17);
    EXPECT_EQ(s.getCount(5), -1);
    EXPECT_TRUE(s.isLevelUnlocked(2));
    EXPECT_FALSE(s.isLevelUnlocked(3));
    EXPECT_TRUE(s.isInTeam(9));
    EXPECT_EQ(s.getLevelScores(1), (std::vector<float>{0.5f, 0.75f, 1.0f}));
    EXPECT_TRUE(s.getLevelScores(2).empty());
    EXPECT_EQ(s.tutorialSeen_[10], 1);
    writeSaveGame();
    // Equality with the writer's bytes also covers order: the lists must be saved as they were
    // loaded, not sorted.
    EXPECT_EQ(get(), original);
}

TEST_F(SaveGameTest, AnyDamagedByteShowsTheDialogAndStartsFresh) {
    const Bytes original = datakit::saveGameFile(richSave());
    for (std::size_t at = 0; at < original.size(); ++at) {
        Bytes damaged = original;
        // Flips one bit in each byte in turn, including the four of the CRC. CRC-32 detects each
        // single-bit error, so no position may slip through.
        damaged[at] ^= 0x01;
        put(damaged);
        EXPECT_EQ(startUp(), kCorrupt) << at;
        EXPECT_TRUE(hasResetValues()) << at;
        EXPECT_EQ(g_saveGame.newPlayer_, 1);
        // The damaged file is removed, so the next start finds none and does not show the dialog
        // again.
        EXPECT_FALSE(std::filesystem::exists(file())) << at;
    }
}

TEST_F(SaveGameTest, MalformedFilesThatPassTheirCrcAreCorrupt) {
    const Bytes body = datakit::saveGameBody(richSave());
    std::vector<Bytes> files;
    // These two are shorter than the four bytes of a CRC.
    files.push_back({});
    files.push_back({1, 2, 3});
    // Each cut body gets a correct CRC of its own, so the checksum passes and the parser has to
    // notice the missing end.
    for (std::size_t cut = 0; cut < body.size(); ++cut) files.push_back(datakit::withCrc(Bytes(body.begin(), body.begin() + cut)));
    Bytes lying = body;
    // The list starts at offset 16; setting its third byte turns the count 4 into 0xff0004, far
    // more entries than the file holds.
    lying[16 + 2] = 0xff;  // the count of the counts list
    files.push_back(datakit::withCrc(lying));
    datakit::SaveGameData hugeScores = richSave();
    // One level with one value makes the offset below easy to find: after the value count come 4
    // bytes of score and 44 of tutorial flags.
    hugeScores.scores = {{1, {1.0f}}};
    Bytes hs = datakit::saveGameBody(hugeScores);
    // The score list's value count sits 44 + 8 bytes before the end of the body.
    hs[hs.size() - 44 - 8 + 3] = 0x40;
    files.push_back(datakit::withCrc(hs));
    for (std::size_t i = 0; i < files.size(); ++i) {
        put(files[i]);
        EXPECT_EQ(startUp(), kCorrupt) << i;
        EXPECT_TRUE(hasResetValues()) << i;
        EXPECT_FALSE(std::filesystem::exists(file())) << i;
    }
}

TEST_F(SaveGameTest, OtherVersionsGiveOnlyScrollDoorAndTutorials) {
    datakit::SaveGameData old = richSave();
    // Version 1 files have no lists between the scroll position and the tutorial flags, so counts,
    // team, unlocked levels and scores stay at their reset values.
    old.version = 1;
    put(datakit::saveGameFile(old));
    EXPECT_EQ(startUp(), "");
    const SaveGame& s = g_saveGame;
    EXPECT_EQ(s.treeScrollX_, -12);
    EXPECT_EQ(s.doorOpened_, 1);
    EXPECT_EQ(s.tutorialSeen_[2], 1);
    EXPECT_EQ(s.getCount(0), 0);
    EXPECT_FALSE(s.isInTeam(9));
    // The loaded record is version 2 at once, so the next save writes the full layout with the
    // default lists. newPlayer_ is 0 because a valid file was there.
    EXPECT_EQ(s.version_, 2u);
    EXPECT_EQ(s.newPlayer_, 0);
    writeSaveGame();
    datakit::SaveGameData expect;
    expect.doorOpened = 1;
    expect.scrollX = -12;
    expect.scrollY = 400;
    expect.tutorialSeen = old.tutorialSeen;
    EXPECT_EQ(get(), datakit::saveGameFile(expect));
}

TEST_F(SaveGameTest, FailedWriteKeepsThePreviousFile) {
    const Bytes original = datakit::saveGameFile(richSave());
    put(original);
    startUp();
    // Changes the state so that a write reaching the real file would show up as different bytes.
    g_saveGame.addCount(0, 100);
    // Puts a directory with something in it where the temporary file belongs. It cannot be opened
    // for writing, so the save must fail before it touches the existing file.
    std::filesystem::create_directories(file() + ".tmp/blocker");
    ::testing::internal::CaptureStdout();
    writeSaveGame();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Can't write savegame file: " + file() + "\n");
    EXPECT_EQ(get(), original);
}

// Each field at its offset, read back from the bytes the game writes.
TEST(SaveGameRecord, FieldsSitAtTheirOffsets) {
    SaveGame s;
    s.doorOpened_ = 1;
    s.treeScrollX_ = -12;
    s.treeScrollY_ = 400;
    s.counts_ = {{3, 17}};
    s.team_ = {{6, 1}};
    s.pendingUnlocks_ = {{4, 0}};  // not saved
    s.levelScores_ = {{5, {0.5f, 0.25f}}};
    s.tutorialSeen_[0] = 1;
    s.tutorialSeen_[10] = 1;
    const Bytes b = s.serialize();
    // 16 bytes of header, 12 for counts, 4 for unlocked, 12 for the team, 20 for scores, 44 for
    // flags and 4 for the CRC. The pending unlocks add nothing.
    ASSERT_EQ(b.size(), 112u);
    auto u32 = [&](std::size_t at) {
        // Puts the value together byte by byte, so the test does not depend on the host's byte
        // order. The casts come before the shifts because a byte of 0x80 or more shifted by 24
        // would overflow a signed int.
        return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
               std::uint32_t(b[at + 3]) << 24;
    };
    const struct {
        std::size_t at;
        std::uint32_t value;
    } fields[] = {
        {0, 2}, {4, 1}, {8, 0xfffffff4u}, {12, 400},              // version, door, scroll x, y
        {16, 1}, {20, 3}, {24, 17}, {28, 0}, {32, 1}, {36, 6}, {40, 1},  // counts, unlocked, team
        {44, 1}, {48, 5}, {52, 2}, {56, 0x3f000000u}, {60, 0x3e800000u},  // scores: 0.5, 0.25
        {64, 1}, {68, 0}, {104, 1},                                // tutorial flags 0, 1 and 10
    };
    for (const auto& f : fields) EXPECT_EQ(u32(f.at), f.value) << "offset " << f.at;
    // The CRC covers all bytes before it, the version included.
    EXPECT_EQ(u32(108), static_cast<std::uint32_t>(crc32(0L, b.data(), 108)));

    s.version_ = 1;  // another version: fields 1 to 4, the tutorial flags, the CRC
    const Bytes old = s.serialize();
    ASSERT_EQ(old.size(), 64u);
    EXPECT_EQ(Bytes(old.begin(), old.begin() + 4), (Bytes{1, 0, 0, 0}));
    // Without the lists the 44 bytes of flags move from offset 64 to 16, which makes 16 + 44 + 4 =
    // 64 bytes.
    EXPECT_EQ(Bytes(old.begin() + 16, old.begin() + 60), Bytes(b.begin() + 64, b.begin() + 108));
}

TEST(SaveGameRecord, Accessors) {
    SaveGame s;
    EXPECT_EQ(s.version_, 2u);
    EXPECT_EQ(s.getCount(4), 0);
    s.addCount(4, 5);
    // The first addCount creates the missing entry from 0, the second changes it: 0 + 5 - 2 = 3.
    s.addCount(4, -2);
    EXPECT_EQ(s.getCount(4), 3);
    s.addToTeam(3);
    // Adding a member twice keeps one entry, so a single removal is enough; the second removal
    // must do no harm.
    s.addToTeam(3);
    EXPECT_EQ(s.team_, (std::vector<SaveEntry>{{3, 1}}));
    s.removeFromTeam(3);
    s.removeFromTeam(3);
    EXPECT_FALSE(s.isInTeam(3));
    s.pendingUnlocks_ = {{2, 0}, {5, 0}};
    EXPECT_TRUE(s.isUnlockPending(5));
    s.clearUnlockPending(5);
    EXPECT_FALSE(s.isUnlockPending(5));
    EXPECT_TRUE(s.isUnlockPending(2));
    s.setLevelScores(1, {0.1f, 0.2f});
    // Replaces the list of level 1 rather than appending to it. setLevelScore then changes a value
    // that exists, but creates neither values nor lists.
    s.setLevelScores(1, {0.3f, 0.4f});
    s.setLevelScores(2, {0.9f});
    s.setLevelScore(1, 1, 0.8f);
    s.setLevelScore(1, 2, 0.5f);  // beyond the list: nothing
    s.setLevelScore(3, 0, 0.5f);  // no list: nothing
    EXPECT_EQ(s.getLevelScores(1), (std::vector<float>{0.3f, 0.8f}));
    EXPECT_EQ(s.levelScores_.size(), 2u);
    EXPECT_TRUE(s.getLevelScores(3).empty());
    SaveGame copy;
    copy = s;
    // Changing the copy must not reach the original, so the score lists have to be copied with the
    // record.
    copy.setLevelScore(1, 0, 0.0f);
    EXPECT_EQ(s.getLevelScores(1)[0], 0.3f);
}

TEST_F(SaveGameTest, ClearSaveGameStartsANewProfile) {
    put(datakit::saveGameFile(richSave()));
    startUp();
    g_saveGame.pendingUnlocks_ = {{3, 0}};
    clearSaveGame();
    EXPECT_TRUE(hasResetValues());
    // Checked on its own because pending unlocks are not part of the file: only clearing the
    // record in memory removes them.
    EXPECT_TRUE(g_saveGame.pendingUnlocks_.empty());
    EXPECT_EQ(g_saveGame.newPlayer_, 1);
    EXPECT_EQ(saveGameFilePath(), file());
}

}  // namespace
