// The game's frame on a 1920 x 1080 full-screen desktop: the letterboxed
// logical screen drawn through the batch flush of the game's draw, then the
// side bars and the cursor of the frame loop.
#include <gtest/gtest.h>

#include "engine/context_manager.h"
#include "engine/frame_loop.h"
#include "render/gl_state_cache.h"
#include "render/sprite_batch.h"
#include "render/support/gl_harness.h"
#include "render/support/test_archive.h"
#include "render/texture.h"
#include "support/game_harness.h"
#include "tools/datakit/png_writer.h"

namespace {

using rendertest::Rgba;

const Rgba kWhite{255, 255, 255, 255};
const Rgba kBlack{0, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kYellow{255, 255, 0, 255};

std::vector<std::uint8_t> solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return datakit::encodePng(datakit::solidRgba(w, h, r, g, b, 255));
}

struct FullscreenFrame : ::testing::Test {
    std::unique_ptr<testsupport::GameHarness> harness;

    void start(const std::map<std::string, std::vector<std::uint8_t>>& files) {
        rendertest::installArchive(files);
        releaseAllTextures();
        testsupport::HarnessOptions o;
        o.window = true;
        o.windowed = false;
        harness = std::make_unique<testsupport::GameHarness>(o);
        ASSERT_EQ(g_display.fullscreenWidth, 1920);
        ASSERT_EQ(g_display.fullscreenHeight, 1080);
        // The game draws once a context manager exists; it owns the batch.
        g_contextManager = new ContextManager;
        ASSERT_NE(g_spriteBatch, nullptr);
    }
    void TearDown() override {
        harness.reset();
        releaseAllTextures();
    }

    // Queues a white quad of w x h logical units centred on the logical screen.
    void queueWhite(int w, int h) {
        TextureHandle white = loadTexture("white");
        Matrix4 m = translation(Vector3(512, 384, 0));
        scaleMatrix(m, Vector3(w / 8.0f, h / 8.0f, 1.0f));
        drawTexturedRect(m, 0, 0, 8, 8, white);
    }

    // One frame of the loop, read from the window once displayed.
    rendertest::PixelFrame frame() {
        harness->loop().draw();
        rendertest::PixelFrame f;
        EXPECT_TRUE(f.readWindow(harness->window()->getSystemHandle(), 1920, 1080));
        return f;
    }
};

TEST_F(FullscreenFrame, LogicalScreenIsLetterboxedWithBlackBands) {
    start({{"white.png", solid(8, 8, 255, 255, 255)}});
    queueWhite(1400, 900);  // wider and taller than the logical screen: the scissor cuts it
    rendertest::PixelFrame f = frame();
    int x0, y0, x1, y1;
    ASSERT_TRUE(f.boundsOf(kWhite, x0, y0, x1, y1));
    EXPECT_EQ(x0, 240);
    EXPECT_EQ(x1, 1680);
    EXPECT_EQ(y0, 0);
    EXPECT_EQ(y1, 1080);
    EXPECT_EQ(f.countNear(240, 0, 1680, 1080, kWhite), 1440 * 1080);
    EXPECT_EQ(f.countNear(0, 0, 240, 1080, kBlack), 240 * 1080);
    EXPECT_EQ(f.countNear(1680, 0, 1920, 1080, kBlack), 240 * 1080);

    // Logical (100, 100)-(200, 150) lands scaled by 1.40625 after the 240 margin.
    TextureHandle white = loadTexture("white");
    Matrix4 m = translation(Vector3(150, 125, 0));
    scaleMatrix(m, Vector3(100 / 8.0f, 50 / 8.0f, 1.0f));
    drawTexturedRect(m, 0, 0, 8, 8, white);
    f = frame();
    ASSERT_TRUE(f.boundsOf(kWhite, x0, y0, x1, y1));
    EXPECT_NEAR(x0, 240 + 140.625, 1);
    EXPECT_NEAR(x1, 240 + 281.25, 1);
    EXPECT_NEAR(y0, 140.625, 1);
    EXPECT_NEAR(y1, 210.9375, 1);
}

TEST_F(FullscreenFrame, SideBarsAndCursorsAreDrawnOverTheGame) {
    start({{"white.png", solid(8, 8, 255, 255, 255)},
           {"game/data/images/backgrounds/side_bar.png", solid(64, 768, 0, 0, 255)},
           {"game/data/images/cursor/cursor.png", solid(16, 16, 0, 255, 0)},
           {"game/data/images/cursor/cursor2.png", solid(16, 16, 255, 255, 0)}});
    harness->push({GameEvent::MouseMoved, -1, 960, 540});
    harness->frame(0);
    queueWhite(1024, 768);
    rendertest::PixelFrame f = frame();
    // Scale 1.40625: bars 90 x 1080, the left one ending 32 s inside the
    // logical screen, the right one mirrored from 1920 - 240 - 45 - 1.
    int x0, y0, x1, y1;
    ASSERT_TRUE(f.boundsOf(kBlue, x0, y0, x1, y1));
    EXPECT_NEAR(x0, 195, 1);
    EXPECT_NEAR(x1, 1724, 1);
    EXPECT_EQ(f.countNear(196, 0, 284, 1080, kBlue), 88 * 1080);
    EXPECT_EQ(f.countNear(1635, 0, 1723, 1080, kBlue), 88 * 1080);
    EXPECT_TRUE(rendertest::near(f.at(300, 500), kWhite));
    EXPECT_TRUE(rendertest::near(f.at(100, 500), kBlack));
    EXPECT_TRUE(rendertest::near(f.at(1800, 500), kBlack));
    // The cursor is centred on the pointer, in window pixels.
    ASSERT_TRUE(f.boundsOf(kGreen, x0, y0, x1, y1));
    EXPECT_EQ(x0, 952);
    EXPECT_EQ(y0, 532);
    EXPECT_EQ(x1, 968);
    EXPECT_EQ(y1, 548);

    // While a button is held the held cursor replaces it.
    harness->push({GameEvent::MousePressed, -1, 960, 540});
    harness->frame(0);
    f = frame();
    EXPECT_TRUE(rendertest::near(f.at(960, 540), kYellow));
    EXPECT_EQ(f.countNear(0, 0, 1920, 1080, kGreen), 0);
}

}  // namespace

namespace {

// The toggle opens a new window with a fresh context: what the cache knew of
// the old one must not keep the game's start-up state from reaching the new one.
TEST(FullscreenToggleGl, CachedStateIsRelearnedInTheNewContext) {
    rendertest::installArchive({});
    testsupport::HarnessOptions o;
    o.window = true;
    o.windowed = true;
    testsupport::GameHarness h(o);
    EXPECT_EQ(GLStateCache::cached(GL_BLEND), 1);  // from the game's start-up
    ASSERT_TRUE(glIsEnabled(GL_BLEND));
    ASSERT_TRUE(toggleFullscreen());
    ASSERT_EQ(h.window()->getSize().x, 1920u);
    h.window()->setActive(true);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(GLStateCache::cached(GL_BLEND), 1);
}

}  // namespace
