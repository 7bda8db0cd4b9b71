/*
 * Draws a heading, a column of percentages that fade in one after another, a rule and the mean.
 * update advances revealTime_ only while revealing_ is set, and draw derives the alpha of each
 * percentage and of the mean from that one clock, so drawing never moves the reveal on. values_ is
 * filled from outside and may be empty.
 */
#include "gameplay/hud_score.h"

#include <cstdio>

#include "data/clock_and_input.h"
#include "render/sprite_batch.h"
#include "render/utf8.h"

hudScore::hudScore(const Vector3& position, const std::u16string& label)
    : font_(std::make_unique<RasterFont>("font_main_wobbloms")), position_(position), label_(label) {
    font_->setAlignment(kAlignCenter);
    setTouchArea(0, 0, 512, 384);
    setTouchEnabled(0);
}

void hudScore::update() {
    if (revealing_) revealTime_ += g_tickLength;
}

// Draws whatever formatBuffer_ holds, so the text has to be formatted right before each call.
void hudScore::drawLine(int y, float scale) {
    utf8ToWideInto(formatBuffer_, lineText_);
    font_->draw(static_cast<int>(position_.x), y, 480, lineText_, 0, nullptr, 0, 3, scale);
}

void hudScore::draw() {
    if (!revealing_) return;
    const int n = static_cast<int>(values_.size());
    const int x = static_cast<int>(position_.x);
    const int y = static_cast<int>(position_.y);

    setBatchColor(1.0f, 1.0f, 1.0f, 1.0f);
    font_->draw(x, y - 40 * (n + 2), 480, label_, 0, nullptr, 0, 3, 1.0f);

    for (int i = 0; i < n; ++i) {
        float alpha = 0.0f;
        if (revealTime_ > 500 * i + 500)
            alpha = 1.0f;
        else if (revealTime_ > 500 * i)
            alpha = static_cast<float>(revealTime_ - 500 * i) / 500.0f;
        float r = 1.0f, g = 1.0f, b = 1.0f;
        // The partner may hold fewer values (a level once finished by two, now played alone).
        if (comparePanel_ && i < static_cast<int>(comparePanel_->values_.size())) {
            const float other = comparePanel_->values_[static_cast<std::size_t>(i)];
            const float mine = values_[static_cast<std::size_t>(i)];
            // Green marks the higher value, red the lower; equal values stay white.
            if (mine > other) r = b = 0.0f;
            else if (mine < other) g = b = 0.0f;
        }
        setBatchColor(r, g, b, alpha);
        std::snprintf(formatBuffer_, sizeof formatBuffer_, "%.1f%%",
                      static_cast<double>(values_[static_cast<std::size_t>(i)]));
        // The column grows upwards from y: three values sit 120, 80 and 40 above it.
        drawLine(y + 40 * (i - n), 0.75f);
    }

    setBatchColor(1.0f, 1.0f, 1.0f, 1.0f);
    std::snprintf(formatBuffer_, sizeof formatBuffer_, "______");
    drawLine(y - 20, 1.0f);

    // No values, no mean: it would print "nan%".
    if (n > 0 && revealTime_ > 500 * n) {
        setBatchColor(1.0f, 1.0f, 1.0f, static_cast<float>(revealTime_ - 500 * n) / 500.0f);
        float sum = 0.0f;
        for (float v : values_) sum += v;
        std::snprintf(formatBuffer_, sizeof formatBuffer_, "%.1f%%", static_cast<double>(sum / static_cast<float>(n)));
        drawLine(y + 60, 1.0f);
    }
}
