#include "engine/transition_screen.h"

#include "engine/localization_manager.h"

TransitionScreen::TransitionScreen(int target, int textIndex) : target_(target) {
    if (textIndex >= 0) {
        hasText_ = 1;
        // A language file without that many strings leaves the line empty.
        if (g_localizationManager) {
            if (const char* t = g_localizationManager->textAt(textIndex)) text_ = t;
        }
    }
    state_ = target >= 1 ? kTransitionRunning : kTransitionDone;
}

TransitionScreen::~TransitionScreen() = default;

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
}
