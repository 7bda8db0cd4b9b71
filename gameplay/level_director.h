#pragma once
// Runs one level on the play screen: one ball director a part, the 150 butterflies, the
// intermission and score panels, the results screen and the level's sounds. Loaded in
// phases from the level data files; moved from part to part by its per-tick update.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/reader.h"
#include "data/t_array.h"
#include "gameplay/level_data.h"
#include "render/sound.h"
#include "render/texture.h"

class BallDirector;
class ButterflyEntity;
class Sprite;
class hudScore;
class hudUnlocked;
namespace qiv {
class MenuBFHUD;
class MenuWobblomButtonElement;
class hudIntermission;
}

class LevelDirector {
public:
    static constexpr int kButterfliesPerKind = 50;
    static constexpr int kSpawnedKinds = 3;
    static constexpr int kButterflyCount = kButterfliesPerKind * kSpawnedKinds;
    static constexpr int kTutorialTimerCount = 11;
    static constexpr int kLastLoadPhase = 10;
    static constexpr float kEatDistance = 25.0f;

    // Reads the level list and the butterfly kinds and builds everything that does not
    // depend on the level; a reader's exception or a failed check leaves nothing behind.
    explicit LevelDirector(std::int32_t mode);
    virtual ~LevelDirector();
    LevelDirector(const LevelDirector&) = delete;
    LevelDirector& operator=(const LevelDirector&) = delete;

    // One tick of the level.
    virtual void update();
    virtual void draw();

    // Phases 0 to 10 in order, each once; any other phase runs phase 10.
    void loadStage(std::int32_t levelId, std::int32_t phase);
    // Layer 0, 1 or 2 of the current part's background.
    TextureHandle partBackground0() const { return partBackground(0); }
    TextureHandle partBackground1() const { return partBackground(1); }
    TextureHandle partBackground2() const { return partBackground(2); }

    void bankCaughtButterflies();
    void updateButterflySpawns();
    void commitResults();

    // The director of the current part, or null before the parts are loaded.
    BallDirector* currentDirector() const;
    bool onLastPart() const { return currentPart_ == partCount_ - 1; }
    // Pulse period of the current part's ball file, 0 before loading.
    std::int32_t pulsePeriod() const;
    // The file being read when a load step failed.
    const std::string& fileInUse() const { return fileInUse_; }

    std::vector<std::unique_ptr<BallDirector>> partDirectors_;
    TArray<LevelRecord> levels_;
    TArray<ButterflyKindRecord> butterflyKinds_;
    std::vector<PartSceneRecord> partScenes_;
    std::vector<BallFileRecord> ballFiles_;
    std::int32_t levelId_ = 0;
    std::int32_t currentPart_ = 0;
    std::int32_t partCount_ = 0;
    Sound winSound_;
    std::unique_ptr<qiv::hudIntermission> intermission_;
    std::unique_ptr<hudScore> scorePanel1_;
    std::unique_ptr<hudScore> scorePanel2_;
    bool advanceRequested_ = false;
    bool partWon_ = false;
    std::vector<TextureHandle> backgrounds_[3];
    std::vector<std::int32_t> spawnTimers_;
    std::array<std::unique_ptr<ButterflyEntity>, kButterflyCount> butterflies_;
    std::int32_t caughtCount_ = 0;
    std::int32_t banked_[kSpawnedKinds] = {0, 0, 0};
    bool scorePanelTouchState_ = false;
    Sound loseSound_;
    Sound eatSound_;
    // One per creature card of the results screen; null for a card that is not shown.
    std::vector<std::unique_ptr<qiv::MenuWobblomButtonElement>> resultCards_;
    std::uint32_t revealIndex_ = 0;
    std::uint32_t revealTimer_ = 0;
    std::unique_ptr<Sprite> percentSprite_;
    std::unique_ptr<Sprite> dimmingBox_;
    std::unique_ptr<qiv::MenuBFHUD> counterPanel_;
    std::unique_ptr<hudUnlocked> unlockCaption_;
    std::int32_t dimmingTime_ = -1;
    std::int32_t tutorialTimers_[kTutorialTimerCount];
    std::unique_ptr<Sprite> titleSprite_;
    Sound unlockSound_;
    Sound finishSound_;
    std::int32_t mode_ = 0;

private:
    TextureHandle partBackground(int layer) const;
    void loadPart(std::int32_t part);
    void loadResultsScreen();
    void updateTutorialTimers();
    void spawnExtraButterflies();
    void advancePart();
    void enterResults();
    void continueAfterIntermission();
    void buildResultCards();
    // From `from` on, the first card shown that the player can now afford, or the card count.
    std::uint32_t nextRevealable(std::uint32_t from) const;
    void revealCard(std::uint32_t index);
    bool countersDone() const;
    void updateResults();
    bool resultsDone() const;
    // Reads a whole data file through its reader into `out`, noting the file for reports.
    template <class Record, class Read>
    void readDataFile(const std::string& path, Record& out, Read read) {
        fileInUse_ = path;
        FS::ReaderFile r(path.c_str());
        read(out, r);
    }

    std::string fileInUse_;
};

// Plays a sound at the ordinary effect level, when it holds a buffer.
void playEffect(Sound& sound);
