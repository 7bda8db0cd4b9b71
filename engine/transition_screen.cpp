#include "engine/transition_screen.h"

#include "engine/localization_manager.h"
#include "render/raster_font.h"
#include "render/sprite_batch.h"
#include "render/utf8.h"

namespace {
constexpr std::uint32_t kTextFlags = 7;  // screen space, no depth test, no alpha test
}  // namespace

TransitionScreen::TransitionScreen(int target, int textIndex) : target_(target) {
    font_ = new RasterFont("font_main_wobbloms");
    font_->setAlignment(kAlignCenter);
    if (textIndex >= 0) {
        hasText_ = 1;
        // A language file without that many strings leaves the line empty.
        if (g_localizationManager) {
            if (const char* t = g_localizationManager->textAt(textIndex)) text_ = t;
        }
    }
    wideText_ = utf8ToWide(text_.c_str());
    state_ = target >= 1 ? kTransitionRunning : kTransitionDone;
}

TransitionScreen::~TransitionScreen() { delete font_; }

void TransitionScreen::update() {
    if (state_ != kTransitionRunning) return;
    const bool finishing = finishRequest_ == target_;
    if (finishing) state_ = kTransitionDone;
}

void TransitionScreen::pulse() {
    alpha_ += step_;
    if (alpha_ > 1.0f) {
        alpha_ = 1.0f;
        step_ = -step_;
    } else if (alpha_ < 0.5f) {
        alpha_ = 0.5f;
        step_ = -step_;
    }
}

void TransitionScreen::draw() {
    if (state_ != kTransitionRunning) return;
    if (text_.empty()) return;
    pulse();
    setBatchColor(0.0f, 0.0f, 0.0f, 1.0f);
    font_->draw(512, 683, 500, wideText_, 0, nullptr, 0, kTextFlags, 1.5f + alpha_ / 10.0f);
    setBatchColor(1.0f, 1.0f, 1.0f, alpha_);
    font_->draw(512, 684, 500, wideText_, 0, nullptr, 0, kTextFlags, 1.5f);
}
