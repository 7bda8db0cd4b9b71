#pragma once
// The play screen: runs one level (its level director) and frames it with the backgrounds,
// the score meter, the pause button, the caught-butterfly count, the ambient sounds and the
// in-game menu screen shown while paused. Loads and unloads in timed steps.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/context.h"
#include "render/sound.h"

class LevelDirector;
class RasterFont;
class Sprite;
class StaticButterflyEntity;
namespace sf {
class Sound;
}

namespace qiv {

class MenuContext;
class hudPause;

class GameContext : public Context {
public:
    static constexpr int kPickupSoundCount = 12;
    static constexpr int kHudSpriteCount = 15;
    // The HUD pieces, in drawing order.
    enum HudPiece : int {
        kSplitBand, kMeterFrame, kStageIcon1, kStageIcon2, kStageIcon3, kStageIcon4,
        kFill1, kFill2, kFill3, kEndCap1, kStartCap1, kStartCap2, kEndCap2, kStartCap3, kEndCap3,
    };
    static constexpr int kLoadSteps = 4;
    static constexpr int kStepWait = 30;
    static constexpr int kLastStepWait = 3;

    // mode 0: one player, 1: two players.
    GameContext(int levelId, int mode);
    ~GameContext() override;

    // The menu the next pause opens in the in-game menu screen.
    void setPendingMenu(const char* menuName, bool requireArming) override;
    void pause() override;
    void resume() override;
    void render() override;
    void update() override;
    void draw() override;

    // A caught butterfly's trail has reached the counter.
    void onButterflyCaught();
    // A butterfly was caught: pickups less than 2 s apart rise in pitch.
    void playPickupSound();
    // The results screen takes the pause button away.
    void hidePauseButton();

    // The level's caught-butterfly counter.
    std::int32_t caughtCount() const;
    // HUD rows move to the middle of the screen in two-player play.
    float hudOffset() const { return playMode_ == 1 ? 359.0f : 0.0f; }
    bool isLoadFrame() const { return state_ == kContextLoading && updateCounter_ >= 30 && updateCounter_ <= 33; }
    bool isUnloadFrame() const { return state_ == kContextUnloading && updateCounter_ >= 30 && updateCounter_ <= 33; }

    std::unique_ptr<LevelDirector> levelDirector_;  // null when the level could not be read
    std::unique_ptr<Sprite> backLayer_;
    std::unique_ptr<Sprite> highlightLayer_;
    std::array<std::unique_ptr<Sprite>, kHudSpriteCount> hudSprites_;
    float displayedScore_ = 0.0f;
    Sound cheering_;
    sf::Sound* cheeringVoice_ = nullptr;
    Sound ambiance_;
    sf::Sound* ambianceVoice_ = nullptr;
    std::unique_ptr<hudPause> pauseButton_;
    std::unique_ptr<MenuContext> inGameMenu_;  // from the first load step to the first unload step
    std::string pendingMenu_ = "in_game_menu";
    std::unique_ptr<RasterFont> countFont_;
    std::unique_ptr<StaticButterflyEntity> butterflyIcon_;
    std::u16string countText_;
    Sound pickupSounds_[kPickupSoundCount];
    std::uint32_t lastPickupTime_ = 0;
    std::int32_t pickupIndex_ = 0;
    float meterValue_ = -1.0f;
    std::int32_t shownCount_ = -1;
    // 0 one player, 1 two players (the base's mode_ is the manager's next mode).
    std::int32_t playMode_ = 0;
    std::int32_t levelId_ = 0;
    // Catches counted while there is no level (a screen that is about to leave).
    std::int32_t looseCount_ = 0;
    // When the current pause began, to move the pending notes on by the time paused.
    std::uint32_t pausedAt_ = 0;
    bool pauseRunning_ = false;  // a resume without a pause moves nothing

private:
    void stepLoad();
    void stepUnload();
    void buildScene();
    void loadLevel();
    void releaseScene();
    void tick();
    void layoutMeter();
    void showCount(std::int32_t count);
    // Drops the level after a failed read or check: nothing of it stays registered or drawn.
    void abandonLevel(const char* reason);
    void leaveForMenus();
};

}  // namespace qiv
