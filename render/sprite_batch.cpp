/*
 * Collects textured triangles in memory and hands them to OpenGL on flush. Quads and meshes first
 * pass through reserve, which finds or claims the slot for their texture and flags, and flushes
 * early when something would overflow. Vertices go into one store shared by the slots, while each
 * slot keeps its own list of indices into that store. Flushing empties both, so a slot number or
 * vertex position obtained earlier is stale afterwards. The free functions build a quad from the
 * current global colour, flag word and alpha reference.
 */
#include "render/sprite_batch.h"

#include <cmath>
#include <cstring>

#include "render/gl_state_cache.h"

// While this is null, drawTexturedRect queues nothing.
SpriteBatch* g_spriteBatch = nullptr;
PackedColor g_batchColor;
std::uint32_t g_batchKey = 0;
float g_batchAlphaRef = 0.0f;

// Converts by truncation: texel 32 of 64 gives 8191.5, stored as 8191. Positions outside the
// texture keep their sign and size until they saturate at the 16-bit limits, because casting an
// out-of-range float to an integer is undefined.
std::int16_t packTexCoord(float p, int size) {
    if (size <= 0) return 0;
    float v = p / static_cast<float>(size) * kTexCoordScale;
    if (!(v > -32768.0f)) return v != v ? 0 : -32768;  // NaN gives 0
    if (v > 32767.0f) return 32767;
    return static_cast<std::int16_t>(v);
}

SpriteBatch::SpriteBatch() {
    // The loop in flush stops at the first -1, so the unused entries must hold it from the start.
    for (int& d : drawOrder_) d = -1;
}

// Expects a slot that is not in the draw order. That keeps slotCount_ within the array, as a slot
// can enter only once between flushes.
int SpriteBatch::claim(int s, GLuint texture, std::uint32_t flags) {
    Slot& slot = slots_[s];
    slot.texture = texture;
    slot.flags = flags;
    slot.count = 0;
    slot.inDrawOrder = true;
    drawOrder_[slotCount_++] = s;
    return s;
}

int SpriteBatch::findSlot(GLuint texture, std::uint32_t flags) {
    // Unsigned, so that a large flag word or texture name cannot go negative.
    int h = static_cast<int>(((flags + 1u) * texture) & (kSlotCount - 1));
    // With flags 0, textures 5 and 69 both hash to slot 5, so the second one probes on to slot 6.
    // Slots are released only all together by flush, so a free slot proves the pair is not stored
    // further along.
    if (!slots_[h].inDrawOrder) return claim(h, texture, flags);
    for (int i = 0; i < kSlotCount; ++i) {
        int s = (h + i) & (kSlotCount - 1);
        const Slot& slot = slots_[s];
        if (!slot.inDrawOrder) return claim(s, texture, flags);
        if (slot.texture == texture && slot.flags == flags) return s;
    }
    return -1;
}

// Callers must read vertexCount_ after this returns, since any of the three flushes resets it to
// 0.
int SpriteBatch::reserve(GLuint texture, std::uint32_t flags, int nv, int ni) {
    if (nv > kMaxVertices || ni > kMaxIndicesPerSlot) return -1;
    if (vertexCount_ + nv > static_cast<std::uint32_t>(kMaxVertices)) flush();
    int s = findSlot(texture, flags);
    if (s < 0) {
        flush();
        s = findSlot(texture, flags);
    }
    if (slots_[s].count + ni > kMaxIndicesPerSlot) {
        // The flush also released the slot just found, so the pair has to be claimed again. Its
        // new list is empty, and the first check ensures that ni fits.
        flush();
        s = findSlot(texture, flags);
    }
    return s;
}

void SpriteBatch::addQuad(const BatchVertex quad[4], std::uint32_t flags, GLuint texture) {
    if (BatchVertex* v = appendQuads(texture, flags, 1)) std::memcpy(v, quad, 4 * sizeof(BatchVertex));
}

BatchVertex* SpriteBatch::appendQuads(GLuint texture, std::uint32_t flags, int n) {
    // Comparing n with the quotients comes before 4 * n and 6 * n are computed, so a huge n cannot
    // overflow them. The vertex store is the tighter limit, at 4096 quads.
    if (n <= 0 || n > kMaxVertices / 4 || n > kMaxIndicesPerSlot / 6) return nullptr;
    int s = reserve(texture, flags, 4 * n, 6 * n);
    if (s < 0) return nullptr;
    const std::uint32_t first = vertexCount_;
    Slot& slot = slots_[s];
    std::uint16_t* idx = &indices_[s][slot.count];
    for (int q = 0; q < n; ++q, idx += 6) {
        // The store holds 16384 vertices, so each index fits in 16 bits. A quad starting at vertex
        // 8 gets the indices 11, 8, 9, 11, 9, 10.
        const std::uint16_t b = static_cast<std::uint16_t>(first + 4u * static_cast<std::uint32_t>(q));
        idx[0] = static_cast<std::uint16_t>(b + 3);
        idx[1] = b;
        idx[2] = static_cast<std::uint16_t>(b + 1);
        idx[3] = static_cast<std::uint16_t>(b + 3);
        idx[4] = static_cast<std::uint16_t>(b + 1);
        idx[5] = static_cast<std::uint16_t>(b + 2);
    }
    vertexCount_ = first + 4u * static_cast<std::uint32_t>(n);
    slot.count += 6 * n;
    // A slot has a single reference: each append overwrites it, and flush applies the latest value
    // to the slot's whole draw call.
    slot.alphaRef = g_batchAlphaRef;
    return &vertices_[first];
}

void SpriteBatch::addMesh(const Matrix4& m, std::uint32_t flags, GLuint texture,
                          const BatchVertex* vertices, const std::uint16_t* indices, int nv,
                          int ni) {
    if (nv <= 0 || ni <= 0 || !vertices || !indices) return;
    // An index outside the mesh would draw other geometry or read past the store.
    for (int i = 0; i < ni; ++i)
        if (indices[i] >= nv) return;
    // Reached only after the indices have passed, so a rejected mesh neither flushes nor claims a
    // slot.
    int s = reserve(texture, flags, nv, ni);
    if (s < 0) return;
    std::uint32_t n = vertexCount_;
    for (int i = 0; i < nv; ++i) {
        BatchVertex v = vertices[i];
        Vector3 p = m.transformPoint(Vector3(v.x, v.y, v.z));
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
        vertices_[n + i] = v;
    }
    Slot& slot = slots_[s];
    std::uint16_t* idx = &indices_[s][slot.count];
    // Mesh indices count from 0, so they are shifted by the position of the mesh's first vertex in
    // the shared store.
    for (int i = 0; i < ni; ++i) idx[i] = static_cast<std::uint16_t>(indices[i] + n);
    vertexCount_ = n + static_cast<std::uint32_t>(nv);
    slot.count += ni;
    slot.alphaRef = g_batchAlphaRef;
}

void SpriteBatch::flush() {
    ++flushCount_;
    GLStateCache::enable(GL_DEPTH_TEST);
    const char* base = reinterpret_cast<const char*>(vertices_);
    // The offsets follow BatchVertex: u and v at byte 0, colour at 4, position at 8.
    glVertexPointer(3, GL_FLOAT, sizeof(BatchVertex), base + 8);
    glTexCoordPointer(2, GL_SHORT, sizeof(BatchVertex), base);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(BatchVertex), base + 4);

    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glScalef(kTexCoordUnscale, kTexCoordUnscale, kTexCoordUnscale);
    glMatrixMode(GL_MODELVIEW);

    // With all 64 slots used there is no -1 to stop at, hence the bound on i.
    for (int i = 0; i < kSlotCount && drawOrder_[i] != -1; ++i) {
        int s = drawOrder_[i];
        Slot& slot = slots_[s];
        std::uint32_t f = slot.flags;
        // Saves the model-view matrix, so that the identity loaded for a screen-space slot does
        // not carry over to the next one.
        glPushMatrix();
        if (f & kRenderScreenSpace) glLoadIdentity();
        if (f & kRenderNoDepthTest)
            GLStateCache::disable(GL_DEPTH_TEST);
        else
            GLStateCache::enable(GL_DEPTH_TEST);
        glDepthMask((f & kRenderNoDepthWrite) ? GL_FALSE : GL_TRUE);
        glAlphaFunc((f & kRenderAlphaLess) ? GL_LESS : GL_GREATER, slot.alphaRef);
        if (f & kRenderNoAlphaTest)
            GLStateCache::disable(GL_ALPHA_TEST);
        else
            GLStateCache::enable(GL_ALPHA_TEST);
        glBlendFunc(GL_SRC_ALPHA, (f & kRenderAdditive) ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        if (f & kRenderNoBlend)
            GLStateCache::disable(GL_BLEND);
        else
            GLStateCache::enable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, slot.texture);
        glDrawElements(GL_TRIANGLES, slot.count, GL_UNSIGNED_SHORT, indices_[s]);
        // Matters after the last slot, because glClear obeys the depth mask. The alpha function,
        // blend function and bound texture stay as that slot set them.
        glDepthMask(GL_TRUE);
        slot.count = 0;
        slot.flags = 0;
        slot.inDrawOrder = false;
        drawOrder_[i] = -1;
        glPopMatrix();
    }
    slotCount_ = 0;
    vertexCount_ = 0;
    GLStateCache::enable(GL_DEPTH_TEST);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void clampColor(float& r, float& g, float& b, float& a) {
    for (float* v : {&r, &g, &b, &a}) {
        if (!(*v >= 0.0f))
            *v = 0.0f;  // NaN too
        else if (*v > 1.0f)
            *v = 1.0f;
    }
}

void setBatchColor(float r, float g, float b, float a) {
    // Must come before the conversion: unclamped, 1.5 would become 382 and the mask would wrap it
    // to 126. Within range the result truncates, so 0.5 gives 127.
    clampColor(r, g, b, a);
    g_batchColor.r = static_cast<std::uint8_t>(static_cast<int>(r * 255.0f) & 0xFF);
    g_batchColor.g = static_cast<std::uint8_t>(static_cast<int>(g * 255.0f) & 0xFF);
    g_batchColor.b = static_cast<std::uint8_t>(static_cast<int>(b * 255.0f) & 0xFF);
    g_batchColor.a = static_cast<std::uint8_t>(static_cast<int>(a * 255.0f) & 0xFF);
}

void drawTexturedRect(const Matrix4& m, int x, int y, int w, int h, TextureHandle texture) {
    if (!texture || !g_spriteBatch) return;
    float hw = static_cast<float>(w / 2);
    float hh = static_cast<float>(h / 2);
    const float lx[4] = {-hw, hw, hw, -hw};
    const float ly[4] = {hh, hh, -hh, -hh};
    int tw = texture.textureWidth();
    int th = texture.textureHeight();
    // For x = 64 and w = 32 on a texture 256 texels wide, left is 4095 and right is 6143.
    std::int16_t left = packTexCoord(static_cast<float>(x), tw);
    std::int16_t right = packTexCoord(static_cast<float>(x) + static_cast<float>(w), tw);
    std::int16_t top = packTexCoord(static_cast<float>(y), th);
    std::int16_t bottom = packTexCoord(static_cast<float>(y) + static_cast<float>(h), th);
    const std::int16_t us[4] = {left, right, right, left};
    const std::int16_t vs[4] = {bottom, bottom, top, top};
    BatchVertex q[4];
    for (int i = 0; i < 4; ++i) {
        q[i].u = us[i];
        q[i].v = vs[i];
        q[i].color = g_batchColor;
        // The matrix is stored by rows, with its translation in elements 3, 7 and 11. The third
        // column is left out because the corners have a local z of 0.
        q[i].x = m.m[3] + lx[i] * m.m[0] + ly[i] * m.m[1];
        q[i].y = m.m[7] + lx[i] * m.m[4] + ly[i] * m.m[5];
        q[i].z = m.m[11] + lx[i] * m.m[8] + ly[i] * m.m[9];
    }
    g_spriteBatch->addQuad(q, g_batchKey, texture.glName());
}

void drawTexturedRectAt(Matrix4& m, int x, int y, int w, int h, TextureHandle texture,
                        const Vector3& p) {
    translateMatrix(m, p);
    drawTexturedRect(m, x, y, w, h, texture);
}
