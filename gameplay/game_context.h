#pragma once
// STAND-IN until the play screen lands: the real one replaces most of this file.
// It loads and unloads in one update each, so a switch to a level never hangs; it already
// owns its in-game menu screen and counts and sounds the caught butterflies.
#include <cstdint>
#include <string>

#include "engine/context.h"
#include "render/sound.h"

class StaticButterflyEntity;

namespace qiv {

class MenuContext;

class GameContext : public Context {
public:
    static constexpr int kPickupSoundCount = 12;

    GameContext(int levelId, bool twoPlayer);
    ~GameContext() override;

    // The menu the next pause opens in the in-game menu screen.
    void setPendingMenu(const char* menuName, bool requireArming) override;
    void pause() override;
    void resume() override;
    void update() override;
    void draw() override;

    // A caught butterfly's trail has reached the counter.
    void onButterflyCaught();
    // A butterfly was caught: pickups less than 2 s apart rise in pitch.
    void playPickupSound();

    bool twoPlayer_ = false;
    std::string pendingMenu_ = "in_game_menu";
    MenuContext* inGameMenu_ = nullptr;  // from the load to the unload
    StaticButterflyEntity* butterflyIcon_ = nullptr;
    Sound pickupSounds_[kPickupSoundCount];
    std::uint32_t lastPickupTime_ = 0;
    std::int32_t pickupIndex_ = 0;
    std::int32_t caughtCount_ = 0;  // stands for the level director's counter
    std::u16string countText_;
    std::int32_t shownCount_ = -1;

private:
    void buildScene();
    void releaseScene();
    void tick();
    void showCount();
};

}  // namespace qiv
