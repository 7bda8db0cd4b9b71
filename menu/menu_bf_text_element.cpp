/*
 * Shows a saved count and steps it up to a target, with the added amount beside it. setTarget
 * starts the delay by pushing countTimer_ below zero, update advances the count and the fades, and
 * draw turns the fade values into opacity and size.
 */
#include "menu/menu_bf_text_element.h"

#include <cmath>
#include <cstdio>

#include "data/clock_and_input.h"
#include "data/save_game.h"
#include "render/raster_font.h"
#include "render/sprite_batch.h"
#include "render/utf8.h"

namespace qiv {

namespace {

std::u16string formatted(const char* format, std::int32_t v) {
    // A 32-bit number takes at most 11 characters, so the buffer also has room for a plus sign and
    // the closing zero.
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, format, v);
    return utf8ToWide(buffer);
}

int whole(float v) { return static_cast<int>(std::trunc(v)); }

}  // namespace

MenuBFTextElement::MenuBFTextElement(EntityMenu* owner, const MenuBFTextRecord& record)
    : MenuElement(owner, 0),
      x_(static_cast<float>(record.x)),
      y_(static_cast<float>(record.y)),
      scale_(record.scale),
      width_(static_cast<float>(record.wrapWidth)) {
    id_ = record.counterId;
    font_ = new RasterFont(record.font.c_str());
    font_->setAlignment(kAlignCenter);
    // Starting with both values equal means nothing counts until setTarget is called.
    shownValue_ = target_ = g_saveGame.getCount(id_);
    text_ = formatted("%d", shownValue_);
}

MenuBFTextElement::~MenuBFTextElement() { delete font_; }

void MenuBFTextElement::setTarget(std::int32_t value, std::int32_t delayMs) {
    if (value == target_) return;
    countTimer_ -= delayMs;
    target_ = value;
    delta_ = value - shownValue_;
    deltaText_ = formatted("+%d", delta_);
}

void MenuBFTextElement::update() {
    if (shownValue_ < target_) {
        // With a delay of 100 and ticks of 20 ms, the fifth tick brings the timer to 0 and the
        // sixth makes the first step.
        countTimer_ += g_tickLength;
        // Counts once the delay has passed, whatever its parity.
        if (countTimer_ > 0) {
            ++shownValue_;
            text_ = formatted("%d", shownValue_);
        }
    }
    // The added amount starts to appear in the last 100 ms of the delay.
    if (enabled_ && delta_ != 0 && countTimer_ > -100) {
        deltaFadeIn_ += g_tickLength;
        if (deltaFadeIn_ > 255) {
            // Held at 255, the value passes the limit again on the next tick, so the hold time
            // keeps growing. After the hold the fade-out rises by 1 a tick, whatever the tick
            // length.
            deltaFadeIn_ = 255;
            deltaHold_ += g_tickLength;
            if (deltaHold_ > kDeltaHoldMs && deltaFadeOut_ < 255) ++deltaFadeOut_;
        }
    }
}

void MenuBFTextElement::draw() {
    if (!enabled_) return;
    setBatchColor(1.0f, 1.0f, 1.0f, 1.0f);
    font_->draw(whole(x_), whole(y_), whole(width_), text_, 0, nullptr, 0, 7, scale_);
    if (delta_ == 0) return;
    const int dx = whole(x_ + 45.0f);
    const int dy = whole(y_);
    if (deltaFadeOut_ > 0) {
        setBatchColor(1.0f, 1.0f, 1.0f, static_cast<float>(255 - deltaFadeOut_) / 255.0f);
        font_->draw(dx, dy, 480, deltaText_, 0, nullptr, 0, 7, scale_);
    } else if (countTimer_ > -1000) {
        const float a = static_cast<float>(deltaFadeIn_) / 255.0f;
        // Returning here also keeps the scale below from being divided by zero.
        if (a <= 0.0f) return;
        setBatchColor(1.0f, 1.0f, 1.0f, a);
        // The text shrinks as it appears: at half opacity it is drawn at twice its scale, and at
        // full opacity at its own scale.
        font_->draw(dx, dy, 480, deltaText_, 0, nullptr, 0, 7, scale_ / a);
    }
}

void MenuBFTextElement::translate(float dx, float dy) {
    x_ += dx;
    y_ += dy;
}

}  // namespace qiv
