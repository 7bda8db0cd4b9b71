/*
 * Turns the scrolling of the surrounding menu into rotation and clicks. translate() adds to
 * angle_, rebuilds the model's transform and may play the sound, update() runs the cooldown down,
 * and draw() only shows the result.
 */
#include "menu/menu_gear_element.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/clock_and_input.h"
#include "menu/menu_model_file.h"
#include "render/model.h"

namespace qiv {

MenuGearElement::MenuGearElement(EntityMenu* owner, const MenuGearRecord& record)
    : MenuElement(owner, 0),
      position_(static_cast<float>(record.modelX), static_cast<float>(record.modelY), 0.0f),
      turnSound_("game/data/audio/sounds/cog_turn.ogg") {
    model_ = loadMenuModel(record.modelFile, position_);
}

MenuGearElement::~MenuGearElement() { delete model_; }

void MenuGearElement::update() {
    // Left alone the cooldown runs far below 0; it stops at its smallest value.
    const std::int32_t step = g_tickLength;
    soundCooldown_ = soundCooldown_ < std::numeric_limits<std::int32_t>::min() + step
                         ? std::numeric_limits<std::int32_t>::min()
                         : soundCooldown_ - step;
}

void MenuGearElement::draw() { model_->draw(); }

void MenuGearElement::translate(float, float dy) {
    angle_ -= dy / 3.0f;
    model_->resetTransform();
    // Rotated before it is placed, so the gear turns about its own axis.
    model_->rotateX(-angle_);
    model_->translate(position_.x, position_.y, position_.z);
    const float speed = std::fabs(dy);
    if (soundCooldown_ < 0 && speed > 0.0f) {
        const float w = std::max(0.0f, 1.0f - speed / 10.0f);
        turnSound_.play(false, 100.0f);
        // A move of 10 or more waits 100 ms until the next click, a move of 5 waits 150 ms, and
        // the slowest approach 200 ms.
        soundCooldown_ = static_cast<std::int32_t>(std::trunc(100.0f + 100.0f * w));
    }
}

}  // namespace qiv
