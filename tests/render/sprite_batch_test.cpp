// The batch's bookkeeping, without drawing (nothing here reaches a flush).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "render/sprite_batch.h"
#include "render/texture.h"

namespace {

// Value-initialises the vertex first, so the fields the tests leave alone hold no stack garbage;
// only x and y are chosen.
BatchVertex vertexAt(float x, float y) {
    BatchVertex v{};
    v.x = x;
    v.y = y;
    return v;
}

// Queues a unit quad with its corners in ring order. The helper takes the texture before the
// flags, while addQuad takes the flags before the texture, so keep the swap when editing either
// call.
void quad(SpriteBatch& b, GLuint tex, std::uint32_t flags) {
    BatchVertex q[4] = {vertexAt(0, 0), vertexAt(1, 0), vertexAt(1, 1), vertexAt(0, 1)};
    b.addQuad(q, flags, tex);
}

// Each test gets a new batch on the heap. The batch pointer, colour, key and alpha reference are
// globals that outlive a test, so SetUp resets them all; drawTexturedRect finds its batch through
// g_spriteBatch rather than an argument.
struct BatchFixture : ::testing::Test {
    std::unique_ptr<SpriteBatch> batch = std::make_unique<SpriteBatch>();
    void SetUp() override {
        g_spriteBatch = batch.get();
        g_batchColor = PackedColor();
        g_batchKey = 0;
        g_batchAlphaRef = 0.0f;
    }
    // Members are destroyed after TearDown, so the global is cleared before the batch it points to
    // goes away.
    void TearDown() override { g_spriteBatch = nullptr; }
};

TEST_F(BatchFixture, SlotsFollowTheHashAndFirstUseOrder) {
    // h = ((f + 1) x t) mod 64.
    EXPECT_EQ(batch->findSlot(5, 0), 5);
    // (1 + 1) x 5 = 10: the same texture under other flags gets a slot of its own.
    EXPECT_EQ(batch->findSlot(5, 1), 10);
    EXPECT_EQ(batch->findSlot(5, 0), 5);  // same pair, same slot
    EXPECT_EQ(batch->findSlot(69, 0), 6);  // 69 mod 64 = 5 is taken: probe on
    // (6 + 1) x 3 = 21, a free slot, so no probing.
    EXPECT_EQ(batch->findSlot(3, 6), 21);
    EXPECT_EQ(batch->slotsInUse(), 4);
    // The order lists slots by first use, not by number: 6 comes after 10, and the repeated lookup
    // of (5, 0) added no entry. A position past the end gives -1.
    EXPECT_EQ(batch->drawOrderAt(0), 5);
    EXPECT_EQ(batch->drawOrderAt(1), 10);
    EXPECT_EQ(batch->drawOrderAt(2), 6);
    EXPECT_EQ(batch->drawOrderAt(3), 21);
    EXPECT_EQ(batch->drawOrderAt(4), -1);
    // A huge flag word cannot make a negative slot.
    int s = batch->findSlot(7, 0x7FFFFFFFu);
    // Here f + 1 is 0x80000000, which is negative as a signed 32-bit int. Only the range is
    // checked, not a particular slot.
    EXPECT_GE(s, 0);
    EXPECT_LT(s, 64);
}

TEST_F(BatchFixture, QuadsOfOnePairShareASlotWithTheSixIndexPattern) {
    quad(*batch, 5, 0);
    quad(*batch, 9, 0);
    quad(*batch, 5, 0);
    // Three quads of 4 vertices share one vertex array, while indices are kept per slot: two quads
    // of texture 5 make 2 x 6 = 12 although texture 9 came between them.
    EXPECT_EQ(batch->vertexCount(), 12);
    EXPECT_EQ(batch->slotIndexCount(5), 12);
    EXPECT_EQ(batch->slotIndexCount(9), 6);
    EXPECT_EQ(batch->slotsInUse(), 2);
}

TEST_F(BatchFixture, BulkQuadsAreIndexedAsSingleOnes) {
    // The reference batch receives four single quads; the fixture's batch receives one single quad
    // and three in bulk, and both must end with the same 24 indices.
    auto one = std::make_unique<SpriteBatch>();
    SpriteBatch& single = *one;
    for (int i = 0; i < 4; ++i) quad(single, 5, 0);
    quad(*batch, 5, 0);
    BatchVertex* v = batch->appendQuads(5, 0, 3);
    ASSERT_NE(v, nullptr);
    // The returned pointer is where the caller writes its 3 x 4 = 12 vertices. They start right
    // after the first quad's four and are already counted.
    EXPECT_EQ(v, &batch->vertex(4));
    EXPECT_EQ(batch->vertexCount(), 16);
    ASSERT_EQ(batch->slotIndexCount(5), single.slotIndexCount(5));
    for (int i = 0; i < 24; ++i) EXPECT_EQ(batch->slotIndices(5)[i], single.slotIndices(5)[i]) << i;
    EXPECT_EQ(batch->slotsInUse(), 1);

    // Counts that can never fit claim no slot.
    for (int n : {0, -1, SpriteBatch::kMaxVertices / 4 + 1}) EXPECT_EQ(batch->appendQuads(9, 0, n), nullptr) << n;
    // Texture 9 would have needed a second slot, so an unchanged count shows the request was
    // refused before the slot lookup took effect.
    EXPECT_EQ(batch->slotsInUse(), 1);
    EXPECT_EQ(batch->vertexCount(), 16);
}

TEST_F(BatchFixture, EmptyOrInvalidMeshesQueueNothing) {
    BatchVertex v[3] = {vertexAt(0, 0), vertexAt(1, 0), vertexAt(0, 1)};
    std::uint16_t good[3] = {0, 1, 2};
    std::uint16_t bad[3] = {0, 1, 3};
    Matrix4 m;
    // Four refusals: both counts zero, one count zero, no vertex array, and an index of 3 where
    // only vertices 0 to 2 exist. A bad index rejects the whole mesh, not just its triangle.
    batch->addMesh(m, 2, 4, v, good, 0, 0);
    batch->addMesh(m, 2, 4, v, good, 3, 0);
    batch->addMesh(m, 2, 4, nullptr, good, 3, 3);
    batch->addMesh(m, 2, 4, v, bad, 3, 3);
    EXPECT_EQ(batch->vertexCount(), 0);
    EXPECT_EQ(batch->slotsInUse(), 0);
    m = translation(Vector3(10, 20, 30));
    batch->addMesh(m, 2, 4, v, good, 3, 3);
    EXPECT_EQ(batch->vertexCount(), 3);
    // Flags 2 and texture 4 land in slot (2 + 1) x 4 = 12.
    EXPECT_EQ(batch->slotIndexCount(12), 3);
    // Vertices are stored already transformed: x = 1 + 10 = 11.
    EXPECT_EQ(batch->vertex(1).x, 11.0f);
    EXPECT_EQ(batch->vertex(2).y, 21.0f);
    EXPECT_EQ(batch->vertex(0).z, 30.0f);
    // Indices of a second mesh are offset by the vertices already stored.
    batch->addMesh(m, 2, 4, v, good, 3, 3);
    EXPECT_EQ(batch->slotIndices(12)[3], 3);
    EXPECT_EQ(batch->slotIndices(12)[5], 5);
}

TEST(BatchColorTest, ClampsTruncatesAndZeroesNaN) {
    // Channels are clamped to 0..1, scaled by 255 and truncated: 0.5 gives 127.5 and so 127, and
    // 0.25 further down gives 63.75 and so 63.
    setBatchColor(1.5f, -0.2f, 0.5f, 1.0f);
    EXPECT_EQ(g_batchColor.r, 255);
    EXPECT_EQ(g_batchColor.g, 0);
    EXPECT_EQ(g_batchColor.b, 127);
    EXPECT_EQ(g_batchColor.a, 255);
    float nan = std::numeric_limits<float>::quiet_NaN();
    setBatchColor(nan, 1.0f, nan, 0.25f);
    EXPECT_EQ(g_batchColor.r, 0);
    EXPECT_EQ(g_batchColor.g, 255);
    EXPECT_EQ(g_batchColor.b, 0);
    EXPECT_EQ(g_batchColor.a, 63);
    float r = nan, g = -1, b = 2, a = 0.5f;
    clampColor(r, g, b, a);
    EXPECT_EQ(r, 0.0f);
    EXPECT_EQ(g, 0.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(a, 0.5f);
    // The colour is a global, so opaque white is left behind for whatever test runs next.
    setBatchColor(1, 1, 1, 1);
}

TEST(TexCoordTest, PackingScalesToTheQuantisedRange) {
    EXPECT_EQ(packTexCoord(0, 128), 0);
    // The full texture size maps to 16383, half the positive 16-bit range, so coordinates up to
    // about twice the size still fit before saturating.
    EXPECT_EQ(packTexCoord(128, 128), 16383);
    EXPECT_EQ(packTexCoord(100, 128), 12799);  // trunc(12799.2)
    EXPECT_EQ(packTexCoord(64, 64), 16383);
    EXPECT_EQ(packTexCoord(1e9f, 64), 32767);
    EXPECT_EQ(packTexCoord(-1e9f, 64), -32768);
    EXPECT_EQ(packTexCoord(std::numeric_limits<float>::quiet_NaN(), 64), 0);
    // A zero texture size gives 0 instead of a division by zero.
    EXPECT_EQ(packTexCoord(10, 0), 0);
}

struct RectFixture : BatchFixture {
    TextureEntry entry;
    void SetUp() override {
        // The base SetUp installs the batch and resets the globals; without it the draw calls
        // would have no batch to fill.
        BatchFixture::SetUp();
        entry.textureWidth_ = 8;
        entry.textureHeight_ = 16;
        entry.glTexture_ = 3;
        entry.state_ = 0;
    }
};

TEST_F(RectFixture, OddWidthSpansTruncatedHalvesAndTheFullSource) {
    TextureHandle h(&entry);
    // The key takes the place of the flags in the slot hash, hence (7 + 1) x 3 = 24 below.
    g_batchKey = 7;
    Matrix4 m = translation(Vector3(100, 50, 0));
    // Source x runs from 1 to 6 and y from 2 to 6. Half of 5 truncates to 2, so the quad covers x
    // 98 to 102, only 4 wide, while u still spans all 5 texels: 1/8 x 16383 gives 2047 and 6/8 x
    // 16383 gives 12287.
    drawTexturedRect(m, 1, 2, 5, 4, h);
    EXPECT_EQ(entry.refCount_, 1);  // the copy was released
    int slot = (8 * 3) % 64;
    ASSERT_EQ(batch->slotIndexCount(slot), 6);
    ASSERT_EQ(batch->vertexCount(), 4);
    struct Expect {
        float x, y;
        int u, v;
    } corners[4] = {{98, 52, 2047, 6143}, {102, 52, 12287, 6143}, {102, 48, 12287, 2047},
                    {98, 48, 2047, 2047}};
    for (int i = 0; i < 4; ++i) {
        const BatchVertex& v = batch->vertex(i);
        EXPECT_EQ(v.x, corners[i].x) << i;
        EXPECT_EQ(v.y, corners[i].y) << i;
        EXPECT_EQ(v.u, corners[i].u) << i;
        EXPECT_EQ(v.v, corners[i].v) << i;
        EXPECT_EQ(v.color.a, 255);
    }
    const std::uint16_t* idx = batch->slotIndices(slot);
    // Two triangles that share the diagonal from corner 3 to corner 1.
    const std::uint16_t pattern[6] = {3, 0, 1, 3, 1, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(idx[i], pattern[i]);
}

TEST_F(RectFixture, NullTextureDrawsNothing) {
    drawTexturedRect(Matrix4(), 0, 0, 4, 4, TextureHandle());
    EXPECT_EQ(batch->vertexCount(), 0);
    EXPECT_EQ(batch->slotsInUse(), 0);
}

TEST_F(RectFixture, AtKeepsTheTranslationOnTheCallersMatrix) {
    TextureHandle h(&entry);
    Matrix4 m = translation(Vector3(1, 2, 3));
    drawTexturedRectAt(m, 0, 0, 2, 2, h, Vector3(10, 20, 30));
    // The offset is added to the matrix passed in and stays there: 1 + 10 = 11. A caller that
    // reuses the matrix starts its next draw from the moved place.
    EXPECT_EQ(m.m[3], 11.0f);
    EXPECT_EQ(m.m[7], 22.0f);
    EXPECT_EQ(m.m[11], 33.0f);
}

}  // namespace
