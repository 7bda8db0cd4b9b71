// The overlay as the player sees it: over the current screen, gone during a switch and while
// the game is paused.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>

#include "data/archive.h"
#include "engine/context.h"
#include "engine/context_manager.h"
#include "engine/game.h"
#include "gameplay/tutorial_overlay.h"
#include "render/sprite_batch.h"
#include "render/texture.h"
#include "support/game_harness.h"
#include "support/temp_dir.h"
#include "tools/datakit/png_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {

// A screen that fills the frame with blue.
struct BlueScreen : qiv::Context {
    // The texture member loads from the archive during construction, so the archive and the
    // harness window must exist before a BlueScreen is made.
    BlueScreen() : Context(0) {}
    void render() override {
        Matrix4 m;
        drawTexturedRectAt(m, 0, 0, 1024, 768, texture, Vector3(512, 384, 0));
    }
    TextureHandle texture = loadTexture("game/data/images/blue.png");
};

std::array<int, 3> pixelAt(int x, int y) {
    unsigned char p[4] = {};
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL counts rows from the bottom, so y is flipped: 340 reads row 427. The back buffer is
    // read because the frame hasn't been swapped.
    glReadPixels(x, 767 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

std::array<int, 3> drawnAt(int x, int y) {
    // Clearing to black first gives a third colour: red is the balloon, blue the screen, and black
    // means that neither was drawn.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    static const float kLogical[4] = {0, 0, 1024, 768};
    g_game->draw(kLogical, kLogical);
    return pixelAt(x, y);
}

TEST(TutorialOverlayScreen, DrawnOverTheScreenButNotDuringASwitchOrAPause) {
    datakit::ZipWriter zip;
    // 256 x 128: the balloon is centred at (563.2, 339.6).
    zip.add("game/data/images/menus/menu_toot.png", datakit::encodePng(datakit::solidRgba(256, 128, 255, 0, 0, 255)));
    zip.add("game/data/images/blue.png", datakit::encodePng(datakit::solidRgba(1024, 1024, 0, 0, 255, 255)));
    useArchiveImage(zip.bytes());
    testsupport::TempDocuments docs;
    testsupport::HarnessOptions options;
    options.window = true;
    testsupport::GameHarness h(options);
    h.runScreen(new BlueScreen);
    selectTutorial(4);
    showTutorial(false);
    // 200 ticks of 4 ms complete the 800 ms fade, so the balloon is fully red and not a blend with
    // the blue.
    h.tick(200);
    using Rgb = std::array<int, 3>;
    EXPECT_EQ(drawnAt(563, 340), (Rgb{255, 0, 0}));
    EXPECT_EQ(drawnAt(563, 450), (Rgb{0, 0, 255}));  // below the balloon: the screen
    EXPECT_EQ(drawnAt(685, 340), (Rgb{255, 0, 0}));  // its right edge is at 691.2
    EXPECT_EQ(drawnAt(697, 340), (Rgb{0, 0, 255}));
    // A pause hides only the overlay, so the screen's blue shows. During a switch the screen isn't
    // drawn either, which leaves black.
    g_contextManager->paused_ = 1;
    EXPECT_EQ(drawnAt(563, 340), (Rgb{0, 0, 255}));
    g_contextManager->inTransition_ = 1;
    EXPECT_EQ(drawnAt(563, 340), (Rgb{0, 0, 0}));
    // Both flags are cleared before hiding, since a paused overlay is frozen and its fade-out
    // would never finish.
    g_contextManager->inTransition_ = 0;
    g_contextManager->paused_ = 0;
    hideTutorial();
    h.tick(200);
    EXPECT_EQ(drawnAt(563, 340), (Rgb{0, 0, 255}));  // faded out
    closeArchive();
}

}  // namespace
