/*
 * Turns touches into commands in two stages. A touch leads to press, which starts the animation
 * and sound and sets pressed_; a later update sees that the animation is over and calls activate,
 * which runs the commands if the menu allows an action. The four command lists are parallel, so
 * one index names a command in all of them.
 */
#include "menu/menu_button_element.h"

#include <cmath>

#include "data/clock_and_input.h"
#include "menu/entity_menu.h"
#include "menu/menu_functor.h"
#include "menu/menu_sprite_element.h"
#include "menu/menu_text_element.h"
#include "render/ae_sprite.h"

namespace qiv {

namespace {
constexpr std::int32_t kArmingTicks = 25;

int truncated(float v) { return static_cast<int>(std::trunc(v)); }
}  // namespace

MenuButtonElement::MenuButtonElement(EntityMenu* owner, const MenuButtonRecord& record, bool requireArming)
    : MenuElement(owner, record.layer) {
    if (TouchRecord* r = touchRecord()) r->priority = layer_;
    armed_ = !requireArming;
    id_ = record.id;
    enabled_ = record.enabled != 0;
    visible_ = record.visible != 0;
    pressSoundName_ = record.sound;
    pressOnDown_ = record.pressOnDown != 0;
    // The label and picture are raw pointers and the destructor does not run if this constructor
    // throws, so a label already built is freed here.
    try {
        if (!record.label.textKey.empty()) text_ = new MenuTextElement(owner, record.label);
        if (!record.picture.image.empty()) sprite_ = new MenuSpriteElement(owner, record.picture);
    } catch (...) {
        delete text_;
        throw;
    }
    const MenuSpriteRecord& p = record.picture;
    // Only when all four values are negative is the rectangle taken from the picture, centred on
    // its position: x 100 and width 41 give a left edge of 80.
    if (record.touchX < 0 && record.touchY < 0 && record.touchWidth < 0 && record.touchHeight < 0) {
        touchLeft_ = p.x - (p.width >> 1);
        touchTop_ = p.y - (p.height >> 1);
        setTouchArea(touchLeft_, touchTop_, p.width, p.height);
    } else {
        touchLeft_ = record.touchX;
        touchTop_ = record.touchY;
        setTouchArea(record.touchX, record.touchY, record.touchWidth, record.touchHeight);
    }
    for (const MenuCommandRecord& c : record.commands) {
        commandNames_.push_back(c.name);
        commandArguments_.push_back(c.argument);
        commandValues_.push_back(c.value);
        commandConditionals_.push_back(c.conditional);
    }
}

MenuButtonElement::~MenuButtonElement() {
    delete sprite_;
    delete text_;
}

void MenuButtonElement::onTouchDown(float x, float y) {
    downTime_ = g_gameTime;
    lastX_ = x;
    lastY_ = y;
    if (pressOnDown_) press();
}

// With arming required, a release after more than kArmingTicks ticks only arms the button, and the
// next one presses it. Earlier releases do nothing. Buttons that press on touch-down skip this
// check.
void MenuButtonElement::onTouchUp(float, float) {
    if (!pressOnDown_ && downTime_ != 0) {
        if (armed_)
            press();
        else if (tickCounter_ > kArmingTicks)
            armed_ = true;
    }
    upTime_ = g_gameTime;
    lastX_ = -1.0f;
    lastY_ = -1.0f;
}

void MenuButtonElement::setEnabled(bool enabled) {
    enabled_ = enabled;
    // The touch record has its own flag, which must change together with enabled_.
    if (TouchRecord* r = touchRecord()) r->enabled = enabled ? 1 : 0;
}

void MenuButtonElement::press() {
    // A press still waiting for its activation blocks further ones.
    if (!enabled_ || pressed_) return;
    if (sprite_) {
        if (AESprite* a = dynamic_cast<AESprite*>(sprite_->drawable_)) {
            a->setClip(0);
            // isIdle reads this flag, so the commands wait until it is cleared.
            a->playing_ = 1;
            a->paused_ = 0;
        }
    }
    pressed_ = true;
    if (!pressSoundName_.empty()) pressSound_.load(pressSoundName_.c_str());
    pressSound_.play(false, 100.0f);
}

void MenuButtonElement::activateWhenIdle() {
    if (pressed_ && isIdle()) {
        // Cleared before activate, so a press that the menu refuses is dropped and not tried again
        // on the next update.
        pressed_ = false;
        activate();
    }
}

void MenuButtonElement::update() {
    advanceTickCounter();
    activateWhenIdle();
}

void MenuButtonElement::draw() {
    if (!visible_) return;
    if (sprite_) sprite_->draw();
    if (text_) text_->draw();
}

// A button without a picture, or whose picture is not an AESprite, is always idle and activates on
// the next update.
bool MenuButtonElement::isIdle() {
    if (!sprite_) return true;
    AESprite* a = dynamic_cast<AESprite*>(sprite_->drawable_);
    return !(a && a->playing_);
}

void MenuButtonElement::translate(float dx, float dy) {
    if (sprite_) sprite_->translate(dx, dy);
    if (text_) text_->translate(dx, dy);
    // The touch edges are whole pixels, so they move by the change in the truncated sum. Three
    // moves of 0.4 give sums of 0.4, 0.8 and 1.2, and the third moves the edge by 1.
    touchLeft_ += truncated(horizontalOffset_ + dx) - truncated(horizontalOffset_);
    touchTop_ += truncated(verticalOffset_ + dy) - truncated(verticalOffset_);
    horizontalOffset_ += dx;
    verticalOffset_ += dy;
    moveTouchArea(touchLeft_, touchTop_);
}

void MenuButtonElement::activate() {
    if (!owner_ || !owner_->beginAction()) return;
    // Starting at 1 lets a conditional command come first. If a command returns 0, the conditional
    // ones after it are skipped until an unconditional one runs and sets a new result. Unknown
    // names leave the result alone.
    std::int32_t result = 1;
    for (std::size_t i = 0; i < commandNames_.size(); ++i) {
        MenuFunctor* f = owner_->findCommand(commandNames_[i]);
        if (f && (result > 0 || commandConditionals_[i] == 0))
            result = (*f)(this, static_cast<std::int32_t>(i), 0);
    }
    lastResult_ = result;
}

}  // namespace qiv
