// The frame loop's drawing in a real window.
#include <GL/gl.h>
#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "data/archive.h"
#include "engine/context.h"
#include "engine/context_manager.h"
#include "engine/game.h"
#include "engine/program.h"
#include "render/sprite_batch.h"
#include "render/texture.h"
#include "support/game_harness.h"
#include "tools/datakit/png_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {

// A menu screen that notes whether a GL context was current when it was drawn.
struct ProbeContext : qiv::Context {
    ProbeContext() : Context(0) { drawKind_ = qiv::kDrawMenu; }
    void render() override {
        ++renders;
        hadContext = sf::Context::getActiveContextId() != 0;
    }
    int renders = 0;
    bool hadContext = false;
};

}  // namespace

TEST(FrameDrawing, FramesAfterWindowEventsDrawIntoTheWindow) {
    testsupport::GameHarness h({true, true, true});
    auto* probe = new ProbeContext;
    h.runScreen(probe);
    struct Step {
        GameEvent::Kind event;
        std::uint32_t msBefore;
    } steps[] = {
        {GameEvent::MouseMoved, 0},
        {GameEvent::LostFocus, 200},  // the loss deactivates the window's context
        {GameEvent::GainedFocus, 0},
    };
    for (const Step& s : steps) {
        const int before = probe->renders;
        h.advance(s.msBefore);
        h.push({s.event});
        h.frame(0);
        ASSERT_EQ(probe->renders, before + 1) << s.event;
        EXPECT_TRUE(probe->hadContext) << "after event " << s.event;
    }
}

namespace {

// A menu screen that queues a white square and notes what the frame loop said of the frame.
struct SquareScreen : qiv::Context {
    SquareScreen() : Context(0) { drawKind_ = qiv::kDrawMenu; }
    void render() override {
        sawCleared = g_frameCleared;
        Matrix4 m = translation(Vector3(512, 384, 0));
        scaleMatrix(m, Vector3(100 / 8.0f, 100 / 8.0f, 1.0f));
        drawTexturedRect(m, 0, 0, 8, 8, white);
    }
    TextureHandle white = loadTexture("white");
    bool sawCleared = false;
};

// The whole 1024 x 768 back buffer.
std::vector<unsigned char> backBuffer() {
    std::vector<unsigned char> px(1024 * 768 * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

long countRed(const std::vector<unsigned char>& px) {
    long n = 0;
    for (std::size_t i = 0; i < px.size(); i += 4) n += px[i] > 200 && px[i + 1] < 50;
    return n;
}

}  // namespace

TEST(FrameDrawing, GameSkipsItsClearRightAfterTheLoopsFullClear) {
    datakit::ZipWriter zip;
    zip.add("white.png", datakit::encodePng(datakit::solidRgba(8, 8, 255, 255, 255, 255)));
    useArchiveImage(zip.bytes());
    releaseAllTextures();
    {
        testsupport::GameHarness h({true, true, true});
        auto* screen = new SquareScreen;
        h.runScreen(screen);
        h.frame(0);
        EXPECT_TRUE(screen->sawCleared) << "the loop's frame is marked as freshly cleared";
        EXPECT_FALSE(g_frameCleared) << "and only while the game draws it";

        static const float kLogical[4] = {0.0f, 0.0f, 1024.0f, 768.0f};
        // The game's frame drawn as the loop draws it, once with its own clear
        // skipped and once with it, after a red square drawn since the full clear
        // or not: the skip leaves the same pixels, and is only right when nothing
        // was drawn in between.
        auto draw = [&](bool redBetween, bool markCleared) {
            h.window()->setActive(true);
            glDisable(GL_SCISSOR_TEST);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_SCISSOR_TEST);
            glScissor(g_display.scissor[0], g_display.scissor[1], g_display.scissor[2], g_display.scissor[3]);
            if (redBetween) {
                setBatchColor(1, 0, 0, 1);  // outside the game's draw texturing is off: the colour shows
                drawTexturedRect(translation(Vector3(200, 200, 0)), 0, 0, 8, 8, loadTexture("white"));
                g_spriteBatch->flush();
                setBatchColor(1, 1, 1, 1);
            }
            g_frameCleared = markCleared;
            g_game->draw(kLogical, kLogical);
            g_frameCleared = false;
            glDisable(GL_SCISSOR_TEST);
            return backBuffer();
        };
        const std::vector<unsigned char> skipped = draw(false, true);
        const std::vector<unsigned char> both = draw(false, false);
        EXPECT_TRUE(skipped == both) << "the second clear changes no pixel of a fresh frame";
        long white = 0;
        for (std::size_t i = 0; i < both.size(); i += 4) white += both[i] > 200 && both[i + 1] > 200;
        EXPECT_NEAR(white, 100 * 100, 400);

        EXPECT_EQ(countRed(draw(true, false)), 0) << "drawn since the full clear: the game clears again";
        EXPECT_GT(countRed(draw(true, true)), 0) << "marked fresh: the game's clear is skipped";
        screen->white.reset();
    }
    releaseAllTextures();
    closeArchive();
}

TEST(FrameDrawing, PacedFramesWithoutVerticalSyncKeepSixtyHertz) {
    testsupport::GameHarness h({true, true, true});
    g_display.verticalSync = false;
    h.loop().setFramePacing(true);
    h.frame(0);  // the schedule starts here
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 6; ++i) h.frame(0);
    // A lower bound only: six frame times at least, however fast the frames draw.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(6 * 16666 - 1000));
}

TEST(FrameDrawing, VirtualDisplayWithoutSwapControlLeavesTheWindowUnsynced) {
    // Xvfb's GLX has no swap control: the window library says so while it
    // creates the window, before vertical sync is even asked for.
    testsupport::GameHarness h({false, true, false});
    for (int i = 0; i < 2; ++i) {
        sf::RenderWindow w;
        createGameWindow(w, false, true);
        EXPECT_FALSE(g_display.verticalSync) << "window " << i;
        w.close();
    }
}
