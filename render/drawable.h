#pragma once
// The base of everything placed and drawn.
#include <cstdint>

#include "render/vector3.h"

class Drawable {
public:
    Drawable() = default;
    virtual ~Drawable() = default;

    // Once per tick.
    virtual void update() {}
    // Once per frame.
    virtual void draw() {}
    virtual void setPosition(const Vector3& p) { position_ = p; }
    virtual void notify(int, int) {}
    virtual void setOffset(const Vector3& o) { offset_ = o; }
    virtual bool isReady() { return true; }
    virtual void setColor(int, int, int, int) {}

    Vector3 position_;
    Vector3 offset_;               // drawing offset applied by animations to all layers
    std::uint32_t renderFlags_ = 0;  // a render-flag word of the sprite batch
    std::uint8_t visible_ = 1;
};
