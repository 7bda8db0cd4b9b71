#pragma once
// The player's progress record and its file "savegame_0.bin" beside the settings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SaveEntry {
    std::int32_t id = 0;
    std::int32_t value = 0;
    bool operator==(const SaveEntry& o) const { return id == o.id && value == o.value; }
};

struct LevelScoreEntry {
    std::int32_t levelId = 0;
    std::vector<float> scores;  // the best percentage of each level part
    bool operator==(const LevelScoreEntry& o) const { return levelId == o.levelId && scores == o.scores; }
};

class SaveGame {
public:
    static constexpr int kTutorialCount = 11;
    static constexpr std::uint32_t kVersion = 2;

    // Adds delta to the count of id; appends (id, delta) when absent.
    void addCount(std::int32_t id, std::int32_t delta);
    // The count of id, 0 when absent.
    std::int32_t getCount(std::int32_t id) const;
    bool isLevelUnlocked(std::int32_t id) const;
    bool isUnlockPending(std::int32_t id) const;
    void clearUnlockPending(std::int32_t id);
    bool isInTeam(std::int32_t id) const;
    // Appends (id, 1) unless the team holds id.
    void addToTeam(std::int32_t id);
    void removeFromTeam(std::int32_t id);
    // A copy of the level's list, empty when the level has none.
    std::vector<float> getLevelScores(std::int32_t levelId) const;
    // Replaces the level's list, or appends a new entry.
    void setLevelScores(std::int32_t levelId, const std::vector<float>& scores);
    // Sets element n of the level's list when the level has one and n is below its length.
    void setLevelScore(std::int32_t levelId, std::uint32_t n, float value);

    // The file's bytes: the saved fields and their CRC-32.
    std::vector<std::uint8_t> serialize() const;
    // Takes the saved fields from a file's bytes into `out`; false (and `out` untouched) when the
    // file fails its CRC or is malformed.
    static bool parse(const std::uint8_t* bytes, std::size_t size, SaveGame& out);

    std::int32_t treeScrollX_ = 0;
    std::int32_t treeScrollY_ = 0;
    std::vector<SaveEntry> counts_;          // butterflies banked, by kind
    std::vector<SaveEntry> unlockedLevels_;  // the value is not read
    std::vector<SaveEntry> team_;            // creature ids; the value is not read
    std::vector<SaveEntry> pendingUnlocks_;  // not saved
    std::uint32_t version_ = kVersion;
    std::vector<LevelScoreEntry> levelScores_;
    std::uint8_t newPlayer_ = 1;  // not saved
    std::int32_t tutorialSeen_[kTutorialCount] = {};
    std::int32_t doorOpened_ = 0;
};

extern SaveGame g_saveGame;

// The reset values: scroll (698, -256), counts of kinds 0 to 2 at 0, team 6, 4, 2,
// no tutorial seen, door closed, new player.
void resetSaveGame();
// Reads the savegame when it exists; a corrupt one is reported, deleted and leaves the reset values.
void loadSaveGame();
// Writes the savegame atomically; a failure prints a line and keeps the previous file.
void writeSaveGame();
// A new profile: a fresh record, then the reset values.
void clearSaveGame();
// "<documents>/My Games/QIV/Wobbloms/savegame_0.bin".
std::string saveGameFilePath();
