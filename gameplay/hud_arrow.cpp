/*
 * Points at a scoring ball that is outside its player's part of the screen, following its x along
 * the edge and fading in with distance.
 */
#include "gameplay/hud_arrow.h"

#include <algorithm>

#include "gameplay/ball.h"

hudArrow::hudArrow(const Ball* ball, Sprite* sprite) : ball_(ball) { setDrawable(sprite); }

void hudArrow::drawOverlay() {
    Sprite* arrow = sprite();
    if (!arrow || !ball_) return;
    const int orientation = ball_->orientation_;
    const float top = orientation == 0 ? 384.0f : 0.0f;
    const float bottom = orientation == 1 ? 384.0f : 768.0f;
    const Vector3& b = ball_->position_;
    if ((b.y >= top && b.y <= bottom) || !ball_->scoring_) {
        arrow->visible_ = 0;
        return;
    }
    arrow->visible_ = 1;
    arrow->resetTransform();
    // Orientation 0 puts the arrow at 414, just below the middle line at 384, and orientation 1 at
    // 364, just above it.
    const float y = (orientation == 0 || orientation == 1) ? 409.0f - 50.0f * static_cast<float>(orientation) : 0.0f;
    if (orientation == 1) arrow->rotateZ(180.0f);
    setPosition(Vector3(b.x, y + 5.0f, 0.0f));
    const float dy = arrow->position_.y - b.y;
    const float dx = arrow->position_.x - b.x;
    const float d = dx * dx + dy * dy;
    // d is a squared distance: 100 units away gives alpha 51, and about 224 or more is opaque.
    const int alpha = static_cast<int>(std::min(1.0f, std::max(0.0f, d / 50000.0f)) * 255.0f);
    const std::uint32_t c = ball_->colour_;
    arrow->setColor(static_cast<int>((c >> 16) & 255), static_cast<int>((c >> 8) & 255), static_cast<int>(c & 255), alpha);
}
