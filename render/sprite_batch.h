#pragma once
// The batch renderer: geometry queued during a frame is sorted into slots, one
// per (OpenGL texture, render-flag word) pair, and drawn by one flush, one
// indexed draw call per slot, in the order the pairs were first used.
#include <GL/gl.h>

#include <cstdint>

#include "render/matrix4.h"
#include "render/texture.h"
#include "render/vector3.h"

// Render-flag word bits as the flush interprets them; other bits only keep
// draws in separate slots.
enum RenderFlag : std::uint32_t {
    kRenderScreenSpace = 0x1,     // model-view replaced by the identity
    kRenderNoDepthTest = 0x2,
    kRenderNoAlphaTest = 0x4,
    kRenderAdditive = 0x8,        // (SRC_ALPHA, ONE) instead of (SRC_ALPHA, ONE_MINUS_SRC_ALPHA)
    kRenderNoDepthWrite = 0x10,
    kRenderNoBlend = 0x20,
    kRenderAlphaLess = 0x800,     // alpha function LESS instead of GREATER
};

struct PackedColor {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
};

// The 20-byte vertex handed to OpenGL: texture coordinates scaled to 0..16383.
struct BatchVertex {
    std::int16_t u;
    std::int16_t v;
    PackedColor color;
    float x;
    float y;
    float z;
};
static_assert(sizeof(BatchVertex) == 20, "the vertex layout is shared with OpenGL");

// Texture-coordinate scale: 16383 units span a whole power-of-two texture.
constexpr float kTexCoordScale = 16383.0f;
// The texture matrix that turns the stored units back into 0..1.
constexpr float kTexCoordUnscale = 6.103888e-5f;

// A texel position p on an axis of a texture of power-of-two size s, as stored.
std::int16_t packTexCoord(float p, int size);

class SpriteBatch {
public:
    static constexpr int kMaxVertices = 16384;
    static constexpr int kSlotCount = 64;
    static constexpr int kMaxIndicesPerSlot = 98304;

    SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    // The slot of (texture, flags), claimed when this frame has none; -1 when
    // all slots hold other pairs.
    int findSlot(GLuint texture, std::uint32_t flags);
    // A quad as the triangles (q3, q0, q1) and (q3, q1, q2).
    void addQuad(const BatchVertex quad[4], std::uint32_t flags, GLuint texture);
    // Room for n quads of one pair, indexed as addQuad indexes its quad: the
    // caller writes their 4 n vertices in place. Null when n is not positive or
    // the quads cannot fit in one flush.
    BatchVertex* appendQuads(GLuint texture, std::uint32_t flags, int n);
    // nv vertices, positions mapped by m, and ni indices into them.
    void addMesh(const Matrix4& m, std::uint32_t flags, GLuint texture, const BatchVertex* vertices,
                 const std::uint16_t* indices, int nv, int ni);
    // Draws every slot in first-use order and empties the batch.
    void flush();

    int vertexCount() const { return static_cast<int>(vertexCount_); }
    int slotsInUse() const { return static_cast<int>(slotCount_); }
    // The draw order of this frame, -1 after the last used entry.
    int drawOrderAt(int i) const { return drawOrder_[i]; }
    int slotIndexCount(int s) const { return slots_[s].count; }
    const BatchVertex& vertex(int i) const { return vertices_[i]; }
    const std::uint16_t* slotIndices(int s) const { return indices_[s]; }
    // Flushes so far, early ones included.
    std::uint64_t flushCount() const { return flushCount_; }

private:
    struct Slot {
        int count = 0;
        GLuint texture = static_cast<GLuint>(-1);
        std::uint32_t flags = static_cast<std::uint32_t>(-1);
        float alphaRef = 0.0f;
        bool inDrawOrder = false;
    };

    // The slot for geometry of nv vertices and ni indices, flushing first when
    // the store, the slots or the slot's list would overflow; -1 when it can
    // never fit.
    int reserve(GLuint texture, std::uint32_t flags, int nv, int ni);
    int claim(int s, GLuint texture, std::uint32_t flags);

    BatchVertex vertices_[kMaxVertices];
    std::uint16_t indices_[kSlotCount][kMaxIndicesPerSlot];
    Slot slots_[kSlotCount];
    int drawOrder_[kSlotCount];
    std::uint32_t slotCount_ = 0;
    std::uint32_t vertexCount_ = 0;
    std::uint64_t flushCount_ = 0;
};

// The one batch, owned by the context manager.
extern SpriteBatch* g_spriteBatch;

// The current colour of drawTexturedRect, opaque white at start.
extern PackedColor g_batchColor;
// The flag word used by drawTexturedRect.
extern std::uint32_t g_batchKey;
// Alpha-test reference stored with geometry queued now.
extern float g_batchAlphaRef;

// Clamps each value to 0..1; NaN becomes 0.
void clampColor(float& r, float& g, float& b, float& a);
void setBatchColor(float r, float g, float b, float a);
// Queues the texel rectangle (x, y, w, h) of the texture as a quad of w x h
// units centred on m's translation; a null texture queues nothing.
void drawTexturedRect(const Matrix4& m, int x, int y, int w, int h, TextureHandle texture);
// Translates m by p (the caller keeps the translation), then drawTexturedRect.
void drawTexturedRectAt(Matrix4& m, int x, int y, int w, int h, TextureHandle texture,
                        const Vector3& p);
