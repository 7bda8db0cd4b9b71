/*
 * Draws one textured, tinted quad placed by a matrix, either queued in the shared sprite batch or
 * sent straight to OpenGL. Setters and transform calls change state and raise dirty_; the next
 * render turns that state into four vertices and clears the flag. drawAt is the entry to rendering
 * and may fold in the view matrix for the duration of the call. update moves a running glide
 * forward by one tick through setPosition.
 */
#include "render/sprite.h"

#include <GL/gl.h>

#include "data/clock_and_input.h"

namespace {
// The vertices run around the quad's edge, but a strip needs them in zigzag order: 0, 1, 3 and
// then 1, 3, 2 cover it.
constexpr std::uint16_t kStripIndices[4] = {0, 1, 3, 2};

int clampByte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
}  // namespace

Sprite::Sprite(TextureHandle texture, bool useViewMatrix, const Matrix4& transform)
    : texture_(std::move(texture)), transform_(transform),
      useViewMatrix_(useViewMatrix ? 1 : 0) {
    // Read from the member, because the parameter has already been moved from.
    srcRight_ = static_cast<float>(texture_.textureWidth());
    srcBottom_ = static_cast<float>(texture_.textureHeight());
}

void Sprite::update() {
    if (tweenDuration_ != 0) {
        // t is the share of time left, so it weights the origin: with 250 of 1000 ms remaining,
        // the sprite sits at 0.75 target + 0.25 origin. The duration test above prevents a
        // division by zero.
        float t = static_cast<float>(tweenRemaining_) / static_cast<float>(tweenDuration_);
        if (t > 0.0f && t < 1.0f) {
            dirty_ = 1;
            Vector3 p(tweenTarget_.x * (1.0f - t) + tweenOrigin_.x * t,
                      tweenTarget_.y * (1.0f - t) + tweenOrigin_.y * t,
                      tweenTarget_.z * (1.0f - t) + tweenOrigin_.z * t);
            setPosition(p);
        }
    }
    tweenRemaining_ -= static_cast<std::uint32_t>(g_tickLength);
}

void Sprite::glideTo(const Vector3& target, std::uint32_t ms) {
    tweenOrigin_ = position_;
    tweenTarget_ = target;
    tweenDuration_ = ms;
    tweenRemaining_ = ms;
}

void Sprite::draw() { drawAt(0.0f, 0.0f, 0.0f); }

void Sprite::setPosition(const Vector3& p) {
    dirty_ = 1;
    // Only the translation cells are written, so rotation and scale survive a move.
    transform_.m[3] = p.x;
    transform_.m[7] = p.y;
    transform_.m[11] = p.z;
    position_ = p;
}

void Sprite::setColor(int r, int g, int b, int a) {
    // Clamping here (300 becomes 255, -5 becomes 0) keeps the later narrowing to bytes from
    // wrapping.
    color_[0] = clampByte(r);
    color_[1] = clampByte(g);
    color_[2] = clampByte(b);
    color_[3] = clampByte(a);
    dirty_ = 1;
}

void Sprite::drawAt(float x, float y, float z) {
    if (!visible_) return;
    // The view product overwrites transform_, so the sprite's own matrix is put back afterwards;
    // otherwise the view would accumulate with each draw.
    Matrix4 saved = transform_;
    if (useViewMatrix_)
        renderWithViewMatrix(x, y, z);
    else
        render(x, y, z);
    transform_ = saved;
}

void Sprite::renderWithViewMatrix(float x, float y, float z) {
    Matrix4 t;
    matrixProduct(transform_, g_viewMatrix, t);
    transform_ = t;
    render(x, y, z);
}

void Sprite::resetTransform() {
    transform_.setIdentity();
    dirty_ = 1;
}

void Sprite::setTexture(TextureHandle texture) {
    texture_ = std::move(texture);
    srcRight_ = static_cast<float>(texture_.textureWidth());
    srcBottom_ = static_cast<float>(texture_.textureHeight());
    dirty_ = 1;
}

void Sprite::preMultiply(const Matrix4& op) {
    Matrix4 out;
    matrixProduct(transform_, op, out);
    transform_ = out;
    dirty_ = 1;
}

void Sprite::rotateX(float degrees) {
    if (degrees == 0.0f) return;
    preMultiply(rotationX(-degrees));
}

void Sprite::rotateY(float degrees) {
    if (degrees == 0.0f) return;
    preMultiply(rotationY(-degrees));
}

void Sprite::rotateZ(float degrees) {
    if (degrees == 0.0f) return;
    preMultiply(rotationZ(-degrees));
}

void Sprite::scale(float x, float y, float z) { preMultiply(scaling(Vector3(x, y, z))); }

void Sprite::translate(float x, float y, float z) {
    if (x * x + y * y + z * z == 0.0f) return;
    preMultiply(translation(Vector3(x, y, z)));
    // Keeps position_ in step with the matrix, since glideTo takes its starting point from it.
    position_ = transform_.translation();
}

void Sprite::rebuildVertices(float x, float y, float z) {
    const float* m = transform_.m;
    float cx = m[3] + x, cy = m[7] + y, cz = m[11] + z;
    // Corners are offsets from the centre: a source 64 wide gives hw = 32, so an unrotated,
    // unscaled sprite centred at x = 100 spans 68 to 132. Local z is 0, which is why the matrix's
    // third column is not used.
    float hw = (srcRight_ - srcLeft_) * 0.5f;
    float hh = (srcBottom_ - srcTop_) * 0.5f;
    const float sx[4] = {-hw, hw, hw, -hw};
    const float sy[4] = {hh, hh, -hh, -hh};
    int tw = texture_.textureWidth();
    int th = texture_.textureHeight();
    const float us[4] = {srcLeft_, srcRight_, srcRight_, srcLeft_};
    // The source bottom goes with the +hh corners, in the same corner order as sx and sy.
    const float vs[4] = {srcBottom_, srcBottom_, srcTop_, srcTop_};
    PackedColor c;
    c.r = static_cast<std::uint8_t>(color_[0]);
    c.g = static_cast<std::uint8_t>(color_[1]);
    c.b = static_cast<std::uint8_t>(color_[2]);
    c.a = static_cast<std::uint8_t>(color_[3]);
    for (int i = 0; i < 4; ++i) {
        BatchVertex& v = vertices_[i];
        v.x = cx + sx[i] * m[0] + sy[i] * m[1];
        v.y = cy + sx[i] * m[4] + sy[i] * m[5];
        v.z = cz + sx[i] * m[8] + sy[i] * m[9];
        v.u = packTexCoord(us[i], tw);
        v.v = packTexCoord(vs[i], th);
        v.color = c;
    }
    dirty_ = 0;
}

void Sprite::render(float x, float y, float z) {
    // Without a texture there is nothing to sample and no size to scale by.
    if (!texture_) return;
    if (!batched_) glBindTexture(GL_TEXTURE_2D, texture_.glName());
    if (dirty_) rebuildVertices(x, y, z);
    if (batched_)
        addToBatch();
    else
        drawNow();
}

void Sprite::addToBatch() {
    // The texture name travels with the quad, so render binds nothing for batched sprites. Without
    // a batch the quad is dropped.
    if (g_spriteBatch) g_spriteBatch->addQuad(vertices_, batchFlags_, texture_.glName());
}

void Sprite::drawNow() {
    const char* base = reinterpret_cast<const char*>(vertices_);
    // Offsets follow the BatchVertex layout: texture coordinates at 0, colour at 4, position at 8.
    glVertexPointer(3, GL_FLOAT, sizeof(BatchVertex), base + 8);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(BatchVertex), base + 4);
    glTexCoordPointer(2, GL_SHORT, sizeof(BatchVertex), base);
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    // GL does not normalise short texture coordinates, so the texture matrix undoes the packing
    // scale. The previous texture matrix and matrix mode are restored after the draw.
    glScalef(kTexCoordUnscale, kTexCoordUnscale, kTexCoordUnscale);
    glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_SHORT, kStripIndices);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(mode));
}
