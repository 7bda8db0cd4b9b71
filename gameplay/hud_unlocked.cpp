/*
 * Takes one caption through a zoom, a hold and a fade of about 500 ms each, then goes idle. show
 * starts the sequence over from any phase, update moves the timer and the phase, and draw only
 * turns the two into a scale or an alpha.
 */
#include "gameplay/hud_unlocked.h"

#include "data/clock_and_input.h"
#include "data/localization_manager.h"
#include "render/sprite_batch.h"
#include "render/utf8.h"

namespace {
constexpr int kCaptionText = 122;
}

hudUnlocked::hudUnlocked(const Vector3& position)
    : font_(std::make_unique<RasterFont>("font_main_wobbloms")), position_(position) {
    font_->setAlignment(kAlignCenter);
    if (const char* t = LocalizationManager::getInstance()->textAt(kCaptionText)) text_ = utf8ToWide(t);
    setTouchArea(0, 0, 480, 320);
    setTouchEnabled(0);
}

void hudUnlocked::show() {
    phase_ = kZooming;
    phaseTimer_ = kPhaseMs;
}

void hudUnlocked::update() {
    switch (phase_) {
    case kZooming:
    case kHolding:
        // The timer is tested before the tick is taken off, so a phase ends one update after its
        // time ran out, and the overshoot is dropped.
        if (phaseTimer_ <= 0) {
            phaseTimer_ = kPhaseMs;
            phase_ = phase_ == kZooming ? kHolding : kFading;
        }
        phaseTimer_ -= g_tickLength;
        break;
    case kFading:
        if (phaseTimer_ <= 0) phase_ = kIdle;
        phaseTimer_ -= g_tickLength;
        break;
    default:
        break;
    }
}

void hudUnlocked::draw() {
    float scale = 1.0f;
    switch (phase_) {
    case kZooming: {
        const float rest = 1.0f - static_cast<float>(phaseTimer_) / static_cast<float>(kPhaseMs);
        // The frame the zoom starts has no finite scale: nothing then.
        if (!(rest > 0.0f)) return;
        setBatchColor(1.0f, 1.0f, 1.0f, 1.0f);
        // The caption shrinks towards its normal size: with 250 ms left the scale is 1 / 0.5 = 2,
        // with 100 ms left 1 / 0.8 = 1.25.
        scale = 1.0f / rest;
        break;
    }
    case kHolding:
        setBatchColor(1.0f, 1.0f, 1.0f, 1.0f);
        break;
    case kFading:
        setBatchColor(1.0f, 1.0f, 1.0f, static_cast<float>(phaseTimer_) / static_cast<float>(kPhaseMs));
        break;
    default:
        return;
    }
    font_->draw(static_cast<int>(position_.x), static_cast<int>(position_.y), 4800, text_, 0, nullptr, 0, 7, scale);
}
