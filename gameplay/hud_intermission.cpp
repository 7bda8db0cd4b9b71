/*
 * Shows a pulsing line of text that starts out dismissed and stays hidden until dismissed_ is
 * cleared from outside; a touch or the space key then dismisses it again through touchBegan.
 */
#include "gameplay/hud_intermission.h"

#include <cmath>

#include "data/clock_and_input.h"
#include "render/sprite_batch.h"

namespace qiv {

hudIntermission::hudIntermission() : font_(std::make_unique<RasterFont>("font_main_wobbloms")) {
    font_->setAlignment(kAlignCenter);
    setTouchArea(0, 0, 1024, 768);
    setTouchEnabled(0);
}

void hudIntermission::update() {
    if (g_keyPressed[kKeySpace]) touchBegan(0.0f, 0.0f);
}

void hudIntermission::touchBegan(float, float) {
    dismissed_ = 1;
    setTouchEnabled(0);
}

void hudIntermission::draw() {
    if (dismissed_ || !armed_) return;
    // The sine over 3 swings the alpha between about 0.37 and 1.03, one cycle for every 628 units
    // of g_gameTime.
    const float pulse = static_cast<float>(std::sin(static_cast<double>(g_gameTime) / 100.0) / 3.0);
    setBatchColor(1.0f, 1.0f, 1.0f, 0.7f + pulse);
    font_->draw(512, 384, 1024, text_, 0, nullptr, 0, 3, 1.0f);
    setBatchColor(1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace qiv
