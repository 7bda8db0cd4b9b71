/*
 * Shows a loading model with an optional pulsing line of text until the switch is ready. The
 * constructor sets the running state, update() steps the model and moves to done once the finish
 * request equals the target, and draw() shows something only while running.
 */
#include "engine/transition_screen.h"

#include "data/localization_manager.h"
#include "render/ae_sprite.h"
#include "render/raster_font.h"
#include "render/sprite_batch.h"
#include "render/utf8.h"

namespace {
constexpr std::uint32_t kTextFlags = 7;  // screen space, no depth test, no alpha test
}  // namespace

TransitionScreen::TransitionScreen(AESprite* model, int target, int textIndex) : model_(model), target_(target) {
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
    // Targets start at 1 because finishRequest_ starts at 0: a target of 0 would look finished
    // before anyone asked.
    if (target < 1) {
        state_ = kTransitionDone;
        return;
    }
    if (model_) {
        model_->setOffset(Vector3(512.0f, 384.0f, 0.0f));
        model_->setClip(0);
        model_->forceLoop_ = 0;
        model_->update();
        model_->playing_ = 1;
        model_->paused_ = 0;
    }
    state_ = kTransitionRunning;
}

TransitionScreen::~TransitionScreen() {
    delete font_;
    // The model passed to the constructor is owned here, even when the screen was done at once.
    delete model_;
}

void TransitionScreen::update() {
    if (state_ != kTransitionRunning) return;
    const bool finishing = finishRequest_ == target_;
    // Without a model there is nothing to play through: the screen closes when asked.
    if (model_ ? stepLoadingModel(*model_, finishing) : finishing) state_ = kTransitionDone;
}

void TransitionScreen::pulse() {
    // Called once per draw with text: alpha_ climbs from 0.5 by 0.025, so it takes about twenty
    // draws to reach 1 before step_ turns round.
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
    if (model_) model_->draw();
    if (text_.empty()) return;
    pulse();
    setBatchColor(0.0f, 0.0f, 0.0f, 1.0f);
    // The black copy goes first, slightly larger (scale 1.55 to 1.6), so the white text lies over
    // it.
    font_->draw(512, 683, 500, wideText_, 0, nullptr, 0, kTextFlags, 1.5f + alpha_ / 10.0f);
    setBatchColor(1.0f, 1.0f, 1.0f, alpha_);
    font_->draw(512, 684, 500, wideText_, 0, nullptr, 0, kTextFlags, 1.5f);
}
