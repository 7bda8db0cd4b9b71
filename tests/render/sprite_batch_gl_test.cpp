// What the batch puts on screen: rendered on a real context and read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/sprite.h"
#include "render/sprite_batch.h"
#include "render/support/gl_harness.h"
#include "render/support/test_archive.h"
#include "render/texture.h"
#include "tools/datakit/png_writer.h"

namespace {

using rendertest::Rgba;

const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kBlack{0, 0, 0, 255};
const Rgba kGrey{128, 128, 128, 255};

// The window and its context are shared between tests, while the batch is made anew for each one,
// so its flush and slot counts start from zero.
struct BatchGl : ::testing::Test {
    rendertest::GlWindow& win = rendertest::GlWindow::shared();
    std::unique_ptr<SpriteBatch> batch = std::make_unique<SpriteBatch>();

    void SetUp() override {
        // Drops textures loaded by earlier tests, so that names are looked up in the archive
        // installed below.
        releaseAllTextures();
        datakit::PngImage bands = datakit::rgbaFrom(48, 16, [](int x, int) -> std::uint32_t {
            if (x < 16) return 0xFF0000FFu;  // opaque red
            if (x < 32) return 0xFF000080u;  // half-transparent red
            return 0x00000000u;              // transparent
        });
        rendertest::installArchive({
            {"red.png", datakit::encodePng(datakit::solidRgba(100, 50, 255, 0, 0, 255))},
            {"green.png", datakit::encodePng(datakit::solidRgba(16, 16, 0, 255, 0, 255))},
            {"blue.png", datakit::encodePng(datakit::solidRgba(16, 16, 0, 0, 255, 255))},
            {"white.png", datakit::encodePng(datakit::solidRgba(8, 8, 255, 255, 255, 255))},
            {"bands.png", datakit::encodePng(bands)},
        });
        // The drawing helpers take their batch, key, alpha reference and view from globals.
        // Setting them here keeps one test's state out of the next.
        g_spriteBatch = batch.get();
        g_batchKey = 0;
        g_batchAlphaRef = 0.0f;
        setBatchColor(1, 1, 1, 1);
        g_viewMatrix.setIdentity();
    }
    void TearDown() override {
        // The batch is a member and is destroyed after TearDown, so the global is cleared while
        // its target still exists.
        g_spriteBatch = nullptr;
        g_batchKey = 0;
        g_batchAlphaRef = 0.0f;
    }

    // A texture-sized quad of the whole image centred at (x, y, z).
    void rect(const TextureHandle& t, float x, float y, float z = 0.0f) {
        drawTexturedRect(translation(Vector3(x, y, z)), 0, 0, t.imageWidth(), t.imageHeight(), t);
    }
    void square(const TextureHandle& t, float x, float y, int size, float z = 0.0f) {
        Matrix4 m = translation(Vector3(x, y, z));
        // Scales the image to size x size pixels whatever its shape: the 100 x 50 red image at
        // size 40 gets factors 0.4 and 0.8.
        scaleMatrix(m, Vector3(static_cast<float>(size) / t.imageWidth(),
                               static_cast<float>(size) / t.imageHeight(), 1.0f));
        drawTexturedRect(m, 0, 0, t.imageWidth(), t.imageHeight(), t);
    }
};

// Edges may differ by one pixel through the coordinate quantisation.
void expectBox(const rendertest::PixelFrame& f, const Rgba& c, int x0, int y0, int x1, int y1) {
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    // Finds the box around the pixels within 8 of the colour. A failed assertion here leaves this
    // helper, not the calling test.
    ASSERT_TRUE(f.boundsOf(c, bx0, by0, bx1, by1, 8));
    EXPECT_NEAR(bx0, x0, 1);
    EXPECT_NEAR(by0, y0, 1);
    EXPECT_NEAR(bx1, x1, 1);
    EXPECT_NEAR(by1, y1, 1);
    // Solid inside, one pixel in from each edge.
    int inside = (x1 - x0 - 2) * (y1 - y0 - 2);
    EXPECT_EQ(f.countNear(x0 + 1, y0 + 1, x1 - 1, y1 - 1, c, 8), inside);
}

TEST_F(BatchGl, DefaultSpriteOfA100x50ImageShowsItAtTheTopLeftOfItsTexture) {
    win.beginFrame();
    Sprite s(loadTexture("red"), false, translation(Vector3(512, 384, 0)));
    s.batched_ = 1;
    s.draw();
    batch->flush();
    const rendertest::PixelFrame& f = win.readBack();
    // The quad is 128 x 64 around the centre; the image fills its top-left
    // 100 x 50, the padding is transparent.
    expectBox(f, kRed, 448, 352, 548, 402);
    // Both points lie inside the quad, which reaches to x = 576 and y = 416, but beyond the image.
    // They show the background through the padding.
    EXPECT_TRUE(rendertest::near(f.at(560, 360), kBlack));
    EXPECT_TRUE(rendertest::near(f.at(460, 410), kBlack));
}

TEST_F(BatchGl, SourceRectangleOfTheImageAloneAndUnbatchedDrawing) {
    win.beginFrame();
    Sprite s(loadTexture("red"), false, translation(Vector3(200, 100, 0)));
    // With a source of 100 x 50 the quad is centred on the image itself: 200 +- 50 across and 100
    // +- 25 down. The fields are written directly, so dirty_ is set by hand as well.
    s.srcRight_ = 100;
    s.srcBottom_ = 50;
    s.dirty_ = 1;
    s.draw();  // not batched: drawn now
    // Nothing was queued, and the pixels below appear without a flush.
    EXPECT_EQ(batch->vertexCount(), 0);
    const rendertest::PixelFrame& f = win.readBack();
    expectBox(f, kRed, 150, 75, 250, 125);
}

TEST_F(BatchGl, MissingTextureShowsThePlaceholderPattern) {
    win.beginFrame();
    // Keeps whatever loading prints about the missing image out of the test output.
    testing::internal::CaptureStdout();
    TextureHandle t = loadTexture("no/such/image");
    testing::internal::GetCapturedStdout();
    // With blending and the alpha test off, the texel colours reach the screen unchanged.
    g_batchKey = kRenderNoBlend | kRenderNoAlphaTest;
    rect(t, 132, 132);  // texels map one to one onto pixels 100..163
    batch->flush();
    const rendertest::PixelFrame& f = win.readBack();
    // Texel column x has the bytes 12x, 12x + 4, 12x + 8 (mod 256) in every row.
    for (int x : {0, 1, 5, 20, 21, 40, 63})
        for (int y : {0, 17, 63}) {
            // At x = 21, for example, the bytes are 252, 256 and 260, which wrap to 252, 0 and 4.
            Rgba expected{(12 * x) % 256, (12 * x + 4) % 256, (12 * x + 8) % 256, 255};
            EXPECT_TRUE(rendertest::near(f.at(100 + x, 100 + y), expected, 2))
                << x << "," << y << ": " << f.at(100 + x, 100 + y).r;
        }
}

TEST_F(BatchGl, FlagWordSelectsBlendingAndAlphaTest) {
    // The columns are the colours expected over the opaque, half-transparent and clear bands on
    // grey 128. Blending half red gives about (255 + 128) / 2 = 192 for red and 64 for the others.
    // Without blending, the clear band still shows grey because the alpha test drops it; with that
    // test off too, its black is written. At a reference of 0.75, the half band with alpha 0.5
    // passes the "less" test and fails the default one, and the opaque band does the opposite.
    struct Case {
        const char* name;
        std::uint32_t flags;
        float alphaRef;
        Rgba opaque, half, clear;
    } cases[] = {
        {"default", 0, 0.0f, kRed, {192, 64, 64}, kGrey},
        {"no_alpha_test", kRenderNoAlphaTest, 0.0f, kRed, {192, 64, 64}, kGrey},
        {"no_blend", kRenderNoBlend, 0.0f, kRed, kRed, kGrey},
        {"no_blend_no_alpha_test", kRenderNoBlend | kRenderNoAlphaTest, 0.0f, kRed, kRed, kBlack},
        {"additive", kRenderAdditive, 0.0f, {255, 128, 128}, {255, 128, 128}, kGrey},
        {"alpha_less", kRenderAlphaLess, 0.75f, kGrey, {192, 64, 64}, kGrey},
        {"alpha_greater_ref", 0, 0.75f, kRed, kGrey, kGrey},
    };
    TextureHandle bands = loadTexture("bands");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A grey background separates a pixel that was left alone from one overwritten with the
        // clear band's black.
        win.beginFrame(128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f);
        g_batchKey = c.flags;
        g_batchAlphaRef = c.alphaRef;
        rect(bands, 124, 108);  // image at 100..148 x 100..116
        // Reset before the flush on purpose: the reference has to be recorded when the quad is
        // queued, not read when it is drawn.
        g_batchAlphaRef = 0.0f;
        batch->flush();
        const rendertest::PixelFrame& f = win.readBack();
        // The sampled columns 108, 124 and 140 are the middles of the three 16-pixel bands.
        EXPECT_TRUE(rendertest::near(f.at(108, 108), c.opaque, 3));
        EXPECT_TRUE(rendertest::near(f.at(124, 108), c.half, 3))
            << f.at(124, 108).r << " " << f.at(124, 108).g << " " << f.at(124, 108).b;
        EXPECT_TRUE(rendertest::near(f.at(140, 108), c.clear, 3));
    }
}

TEST_F(BatchGl, SlotsDrawInFirstUseOrderWithTheirWholeSlot) {
    win.beginFrame();
    TextureHandle red = loadTexture("red");
    TextureHandle green = loadTexture("green");
    // The squares cover x 280..320, 300..340 and 320..360. The points checked below fall on the
    // first red, on both overlaps with green and on the second red. Depths are equal, so the slot
    // drawn later shows on top.
    square(red, 300, 300, 40);
    square(green, 320, 300, 40);  // overlaps both reds
    square(red, 340, 300, 40);    // queued last, yet drawn with the first red
    batch->flush();
    const rendertest::PixelFrame& f = win.readBack();
    EXPECT_TRUE(rendertest::near(f.at(290, 300), kRed));
    EXPECT_TRUE(rendertest::near(f.at(310, 300), kGreen));
    EXPECT_TRUE(rendertest::near(f.at(335, 300), kGreen));  // green over the later red
    EXPECT_TRUE(rendertest::near(f.at(350, 300), kRed));
    // The next frame starts empty.
    EXPECT_EQ(batch->slotsInUse(), 0);
    EXPECT_EQ(batch->vertexCount(), 0);
    // After a flush the draw order is cleared as well; -1 marks an unused position.
    EXPECT_EQ(batch->drawOrderAt(0), -1);
}

TEST_F(BatchGl, DepthFlags) {
    TextureHandle red = loadTexture("red");
    TextureHandle green = loadTexture("green");
    // Different textures put the squares in separate slots, so green is drawn first in each case.
    // Red then shows if it ignores the depth test, or if green left no depth behind to fail
    // against.
    struct Case {
        const char* name;
        std::uint32_t firstFlags, secondFlags;
        Rgba expected;
    } cases[] = {
        // green in front (z = 100) drawn first hides the red behind it
        {"depth_test", 0, 0, kGreen},
        {"no_depth_test", 0, kRenderNoDepthTest, kRed},
        {"no_depth_write", kRenderNoDepthWrite, 0, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        win.beginFrame();
        g_batchKey = c.firstFlags;
        square(green, 500, 500, 40, 100.0f);
        g_batchKey = c.secondFlags;
        square(red, 500, 500, 40, 0.0f);
        batch->flush();
        EXPECT_TRUE(rendertest::near(win.readBack().at(500, 500), c.expected));
    }
}

TEST_F(BatchGl, ScreenSpaceFlagIgnoresTheModelView) {
    win.beginFrame();
    TextureHandle green = loadTexture("green");
    TextureHandle blue = loadTexture("blue");
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(100.0f, 50.0f, 0.0f);  // as the screen shake does
    g_batchKey = 0;
    square(green, 200, 200, 20);
    g_batchKey = kRenderScreenSpace;
    square(blue, 200, 300, 20);
    // The flush has to come before glPopMatrix, because the model-view matrix takes effect when
    // the batch is drawn. Green then moves from (200, 200) to (300, 250), while blue stays at
    // (200, 300).
    batch->flush();
    glPopMatrix();
    const rendertest::PixelFrame& f = win.readBack();
    expectBox(f, kGreen, 290, 240, 310, 260);
    expectBox(f, kBlue, 190, 290, 210, 310);
}

TEST_F(BatchGl, BatchColourTintsQuads) {
    win.beginFrame();
    TextureHandle white = loadTexture("white");
    setBatchColor(0.0f, 1.0f, 1.0f, 1.0f);
    square(white, 100, 100, 20);
    // Back to white before the flush, yet the first square has to stay cyan: the colour is stored
    // with the vertices when they are queued.
    setBatchColor(1, 1, 1, 1);
    Sprite s(white, false, translation(Vector3(200, 100, 0)));
    s.batched_ = 1;
    s.setColor(255, 0, 255, 255);
    s.draw();
    batch->flush();
    const rendertest::PixelFrame& f = win.readBack();
    EXPECT_TRUE(rendertest::near(f.at(100, 100), Rgba{0, 255, 255, 255}));
    EXPECT_TRUE(rendertest::near(f.at(200, 100), Rgba{255, 0, 255, 255}));
}

TEST_F(BatchGl, OverflowingTheStoreOrTheSlotsFlushesEarlyAndDrawsEverything) {
    win.beginFrame();
    TextureHandle white = loadTexture("white");
    // 4500 quads of 4 x 4 on a grid: more than the 16384-vertex store holds.
    const int quads = 4500;
    // 4500 quads need 18000 vertices and the store fills after 4096 quads, which forces one flush.
    // Rows of 200 at a spacing of 5 pixels leave a gap between neighbours and end well above y =
    // 200, where the next part draws.
    for (int i = 0; i < quads; ++i) square(white, 2.0f + (i % 200) * 5, 2.0f + (i / 200) * 5, 4);
    EXPECT_EQ(batch->flushCount(), 1u);
    // 70 pairs: more than the 64 slots.
    for (int k = 0; k < 70; ++k) {
        // Changing the key alone makes a new pair with the same texture. Key 0 joins the slot
        // still holding the remaining grid quads, keys 1 to 63 fill the other slots, and key 64
        // forces the second flush.
        g_batchKey = static_cast<std::uint32_t>(k) << 12;
        square(white, 2.0f + k * 10, 200.0f, 6);
    }
    EXPECT_EQ(batch->flushCount(), 2u);
    g_batchKey = 0;
    batch->flush();
    const rendertest::PixelFrame& f = win.readBack();
    const Rgba white4{255, 255, 255, 255};
    int cells = 0;
    for (int i = 0; i < quads; ++i)
        if (rendertest::near(f.at(2 + (i % 200) * 5, 2 + (i / 200) * 5), white4)) ++cells;
    // Counting the centres proves that the early flushes lost no quads.
    EXPECT_EQ(cells, quads);
    int pairs = 0;
    for (int k = 0; k < 70; ++k)
        if (rendertest::near(f.at(2 + k * 10, 200), white4)) ++pairs;
    EXPECT_EQ(pairs, 70);
}

TEST_F(BatchGl, OverflowingOneSlotsIndexListFlushesEarly) {
    win.beginFrame();
    TextureHandle white = loadTexture("white");
    std::vector<BatchVertex> v(4);
    const float xs[4] = {-10, 10, 10, -10}, ys[4] = {10, 10, -10, -10};
    const std::int16_t us[4] = {0, 16383, 16383, 0}, vs[4] = {16383, 16383, 0, 0};
    for (int i = 0; i < 4; ++i) v[i] = BatchVertex{us[i], vs[i], PackedColor(), xs[i], ys[i], 0.0f};
    // The same two triangles over and over: many indices on few vertices.
    std::vector<std::uint16_t> idx;
    for (int r = 0; r < 10000; ++r) idx.insert(idx.end(), {3, 0, 1, 3, 1, 2});
    // The first mesh fits. The second would bring the slot to 120000 indices and so flushes first,
    // and the third does the same, which makes two flushes.
    for (int m = 0; m < 3; ++m)
        batch->addMesh(translation(Vector3(100.0f + 30 * m, 600, 0)), 0, white.glName(), v.data(),
                       idx.data(), 4, static_cast<int>(idx.size()));
    EXPECT_EQ(batch->flushCount(), 2u);  // no two meshes of 60000 indices fit one slot of 98304
    // A mesh larger than the whole store is refused, not cut.
    std::vector<BatchVertex> big(SpriteBatch::kMaxVertices + 1, v[0]);
    std::uint16_t tri[3] = {0, 1, 2};
    batch->addMesh(Matrix4(), 0, white.glName(), big.data(), tri, static_cast<int>(big.size()), 3);
    batch->flush();
    const rendertest::PixelFrame& f = win.readBack();
    // The meshes are 20 pixels wide and 30 apart, so each centre shows its own mesh. The third was
    // still queued when the oversized one was refused, and has to survive that.
    for (int m = 0; m < 3; ++m) EXPECT_TRUE(rendertest::near(f.at(100 + 30 * m, 600), Rgba{255, 255, 255, 255}));
}

}  // namespace
