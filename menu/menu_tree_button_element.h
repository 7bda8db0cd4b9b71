#pragma once
// A level node of the tree: hidden under a cover until its level is unlocked, a two-second
// unlock wobble and a burst of leaves the first visit after the unlock, and a pulsing
// highlight while a further level is still locked.
#include <cstdint>

#include "menu/menu_button_element.h"

class Sprite;
namespace Fx {
class ParticleSystem;
}

namespace qiv {

class MenuClippedSprite;

class MenuTreeButtonElement : public MenuButtonElement {
public:
    static constexpr std::int32_t kUnlockMs = 2000;

    MenuTreeButtonElement(EntityMenu* owner, const MenuTreeButtonRecord& record, bool requireArming);
    ~MenuTreeButtonElement() override;

    void onTouchDown(float x, float y) override;
    void update() override;
    void draw() override;
    void translate(float dx, float dy) override;

    void touchBegan(float x, float y) override { onTouchDown(x, y); }

    bool unlockPending_ = false;
    std::int32_t unlockTimer_ = 0;
    std::int32_t nodeLevel_ = -1;
    Fx::ParticleSystem* leaves_ = nullptr;  // belongs to the screen's particle pool
    Sprite* cover_ = nullptr;               // only for a node with a level
    MenuClippedSprite* frame_ = nullptr;    // not for a locked node
    MenuClippedSprite* highlight_ = nullptr;  // only while the pulse level is locked

private:
    void centreCover();
    void showNode();
};

}  // namespace qiv
