#pragma once
// One textured quad with its own transform; queued into the sprite batch when
// batched, otherwise drawn at once. It can glide linearly to a target.
#include <cstdint>

#include "render/drawable.h"
#include "render/matrix4.h"
#include "render/sprite_batch.h"
#include "render/texture.h"

class Sprite : public Drawable {
public:
    explicit Sprite(TextureHandle texture = TextureHandle(), bool useViewMatrix = false,
                    const Matrix4& transform = Matrix4());
    ~Sprite() override = default;

    // The glide, once per tick.
    void update() override;
    void draw() override;
    void setPosition(const Vector3& p) override;
    // Each value clamped to 0..255.
    void setColor(int r, int g, int b, int a) override;
    virtual void drawAt(float x, float y, float z);

    void resetTransform();
    void setTexture(TextureHandle texture);
    // Degrees; nothing when exactly 0.
    void rotateX(float degrees);
    void rotateY(float degrees);
    void rotateZ(float degrees);
    void scale(float x, float y, float z);
    void translate(float x, float y, float z);
    // Starts a glide from the current position to target over ms milliseconds.
    void glideTo(const Vector3& target, std::uint32_t ms);

    void render(float x, float y, float z);
    void renderWithViewMatrix(float x, float y, float z);
    void addToBatch();

    TextureHandle texture_;
    Matrix4 transform_;            // its translation is the sprite's centre
    BatchVertex vertices_[4];      // rebuilt when dirty_ is set
    std::uint8_t useViewMatrix_ = 0;
    std::uint8_t dirty_ = 1;
    int color_[4] = {255, 255, 255, 255};
    // Source rectangle in texels.
    float srcTop_ = 0.0f;
    float srcBottom_ = 0.0f;
    float srcRight_ = 0.0f;
    float srcLeft_ = 0.0f;
    std::uint8_t batched_ = 0;
    std::uint32_t batchFlags_ = 0;
    std::uint32_t tweenDuration_ = 0;
    std::uint32_t tweenRemaining_ = 0;
    Vector3 tweenTarget_;
    Vector3 tweenOrigin_;

private:
    // transform := op x transform.
    void preMultiply(const Matrix4& op);
    void rebuildVertices(float x, float y, float z);
    void drawNow();
};
