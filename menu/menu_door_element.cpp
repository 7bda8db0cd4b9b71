/*
 * Adds a swinging 3D model to a menu button. A touch starts openTimer_, update() advances it by
 * the tick length, draw() derives the angle from it, and isIdle() reports busy for its first 1200
 * ms. The transform is rebuilt from position_ on every draw, so translate() only has to move that
 * position and the button.
 */
#include "menu/menu_door_element.h"

#include <cmath>
#include <limits>

#include "data/clock_and_input.h"
#include "data/save_game.h"
#include "menu/menu_model_file.h"
#include "render/model.h"

namespace qiv {

namespace {
constexpr float kHingeX = 25.0f;
}

MenuDoorElement::MenuDoorElement(EntityMenu* owner, const MenuDoorRecord& record)
    : MenuButtonElement(owner, record.button, true),
      position_(static_cast<float>(record.modelX), static_cast<float>(record.modelY), 0.0f) {
    model_ = loadMenuModel(record.modelFile, position_);
}

MenuDoorElement::~MenuDoorElement() { delete model_; }

void MenuDoorElement::onTouchDown(float x, float y) {
    // Nothing here sets the timer back to -1, so the first touch opens the door and later ones are
    // ignored.
    if (openTimer_ >= 0) return;
    downTime_ = g_gameTime;
    lastX_ = x;
    lastY_ = y;
    if (pressOnDown_) press();
    openTimer_ = 0;
    g_saveGame.doorOpened_ = 1;
}

void MenuDoorElement::update() {
    MenuButtonElement::update();
    // The timer keeps counting after the door is open; it stops at its largest value.
    if (openTimer_ >= 0) {
        const std::int32_t step = g_tickLength;
        // Compared with max - step because the sum itself could overflow, which is undefined for
        // signed integers.
        openTimer_ = openTimer_ > std::numeric_limits<std::int32_t>::max() - step
                         ? std::numeric_limits<std::int32_t>::max()
                         : openTimer_ + step;
    }
}

bool MenuDoorElement::isIdle() {
    if (!MenuButtonElement::isIdle()) return false;
    return !(openTimer_ >= 0 && openTimer_ <= kOpenMs);
}

void MenuDoorElement::draw() {
    const float t = static_cast<float>(openTimer_) / static_cast<float>(kOpenMs);
    // The square makes the swing speed up: 600 ms gives -22.5 degrees and 1200 ms gives -90. The
    // closed value -1 gives an angle too small to see.
    angle_ = -90.0f * t * t;
    model_->resetTransform();
    // Shifting before and after the rotation turns the door about x 25 of the model instead of its
    // origin.
    model_->translate(-kHingeX, 0.0f, 0.0f);
    model_->rotateY(angle_);
    model_->translate(kHingeX, 0.0f, 0.0f);
    model_->translate(position_.x, position_.y, position_.z);
    model_->renderFlags_ = 4;
    model_->setAlpha(255);
    model_->draw();
    if (g_saveGame.doorOpened_ != 0) return;
    // p swings between 0 and 1 about every 3.1 seconds. At 0 the glow is twice the door's size and
    // fully transparent, at 0.5 it is 1.5 times the size with alpha 48, and at 1 it has the door's
    // size with alpha 96.
    const float p = 0.5f + 0.5f * std::sin(static_cast<float>(static_cast<std::uint32_t>(g_gameTime)) / 500.0f);
    model_->resetTransform();
    model_->scale(2.0f - p, 2.0f - p, 2.0f - p);
    model_->translate(-kHingeX, 0.0f, 0.0f);
    model_->rotateY(angle_);
    model_->translate(kHingeX, 0.0f, 0.0f);
    model_->translate(position_.x, position_.y, position_.z + 100.0f);
    model_->renderFlags_ = 12;
    model_->setAlpha(static_cast<std::uint8_t>(std::trunc(p * 96.0f)));
    model_->draw();
}

void MenuDoorElement::translate(float dx, float dy) {
    MenuButtonElement::translate(dx, dy);
    position_.x += dx;
    position_.y += dy;
}

}  // namespace qiv
