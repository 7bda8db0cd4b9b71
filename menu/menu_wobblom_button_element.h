#pragma once
// A creature card: what the creature costs in each butterfly counter, whether the player can
// afford it and whether it is in the team; a touch on an affordable card adds it to the team
// or takes it out, and every touch plays the creature's next voice. The results screen also
// builds cards without a menu and fades them in and out.
#include <cstdint>
#include <string>
#include <vector>

#include "data/t_array.h"
#include "gameplay/level_data.h"
#include "menu/menu_button_element.h"

class RasterFont;
class Sound;

namespace qiv {

class MenuClippedSprite;

class MenuWobblomButtonElement : public MenuButtonElement {
public:
    static constexpr int kPictureCount = 7;
    // Record indices of the pictures.
    static constexpr int kAffordablePicture = 1;
    static constexpr int kSelectedPicture = 2;
    static constexpr int kLockPicture = 3;
    static constexpr int kRevealPicture = 4;  // hidden when built
    static constexpr int kCoverPicture = 6;   // shown when built
    static constexpr std::int32_t kFadeMs = 2000;

    // owner may be null (the results screen).
    MenuWobblomButtonElement(EntityMenu* owner, const MenuWobblomButtonRecord& record, bool requireArming);
    ~MenuWobblomButtonElement() override;

    void onTouchDown(float x, float y) override;
    void update() override;
    void draw() override;
    void translate(float dx, float dy) override;

    void touchBegan(float x, float y) override { onTouchDown(x, y); }

    // Follows the savegame's counters; only ever hides pictures.
    void refreshCost();
    void toggleTeam();
    // A fade started while another runs keeps its remaining time.
    void fadeIn();
    void fadeOut();

    // By record index.
    MenuClippedSprite* picture(int index) const { return pictures_[index]; }

    MenuClippedSprite* pictures_[kPictureCount] = {};
    TArray<WobblomRecord> creatures_;
    std::int32_t costs_[3] = {0, 0, 0};
    std::u16string costTexts_[3];
    RasterFont* font_ = nullptr;
    bool selected_ = false;
    bool cantAfford_ = false;
    std::int32_t creatureId_ = 0;
    bool hideCosts_ = false;
    bool fadingIn_ = false;
    bool fadingOut_ = false;
    std::int32_t fadeRemaining_ = 0;
    std::vector<Sound*> voices_;
    std::size_t voiceCursor_ = 0;

private:
    void setPictureVisible(int index, bool visible);
};

}  // namespace qiv
