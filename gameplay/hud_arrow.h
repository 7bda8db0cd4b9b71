#pragma once
// The arrow at the edge of a creature's band of the screen that shows where the creature is
// while it is outside the band.
#include "render/entity.h"
#include "render/sprite.h"

class Ball;

class hudArrow : public Entity {
public:
    // Takes ownership of the arrow sprite.
    hudArrow(const Ball* ball, Sprite* sprite);

    // Once per tick: placement, visibility and alpha.
    void drawOverlay() override;

    Sprite* sprite() const { return static_cast<Sprite*>(drawable_); }
    const Ball* ball_;
};
