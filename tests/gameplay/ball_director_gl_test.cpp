// A fixture part as the player sees it: pads, approach indicators, key labels and creatures.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <vector>

#include "data/archive.h"
#include "data/clock_and_input.h"
#include "engine/game.h"
#include "gameplay/ball.h"
#include "gameplay/sound_button.h"
#include "support/frame_capture.h"
#include "support/game_harness.h"
#include "support/level_fixture.h"
#include "support/part_screen.h"
#include "support/temp_dir.h"
#include "tools/datakit/png_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {

using testsupport::Frame;
using testsupport::Rgb;

Frame drawn() { return testsupport::drawnFrame(); }

// The hint trail lays a faint white over what it crosses.
bool reddish(const Rgb& c) { return c[0] > 120 && c[0] > c[1] + 60 && c[0] > c[2] + 60; }

bool near(const Rgb& a, const Rgb& b, int tol = 40) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tol) return false;
    return true;
}

TEST(PartOnScreen, PadsIndicatorsLabelsAndCreaturesWhereTheyBelong) {
    testsupport::LevelFixture f = testsupport::timingFixture();
    f.meshes = true;
    f.install();
    testsupport::TempDocuments docs;
    testsupport::HarnessOptions options;
    options.window = true;
    testsupport::GameHarness h(options);
    auto* screen = new testsupport::PartScreen(f);
    h.runScreen(screen);
    h.tick(1);
    const std::uint32_t g = screen->firstUpdate_;
    while (g_gameTime < g + 1400) h.tick(1);  // 99 ms before the note on pad 1
    Ball* ball = screen->director_.balls_[0];
    SoundButton* pad1 = screen->director_.pads_[1];
    const Frame frame = drawn();
    frame.save("part_on_screen.png");

    const Rgb green{0, 200, 0}, blue{0, 0, 255};
    // pad pictures: 375 x 261 around (x, y + 40)
    EXPECT_TRUE(near(frame.at(300 - 150, 540 + 80), green));
    EXPECT_TRUE(near(frame.at(700 + 150, 540 - 80), green));
    EXPECT_TRUE(near(frame.at(500, 540), Rgb{0, 0, 0}));
    // key labels: 32 x 32 at (pad centre x + 13, pad centre y)
    EXPECT_TRUE(near(frame.at(pad1->centerX_ + 13, pad1->centerY_ + 10), blue));
    EXPECT_TRUE(near(frame.at(pad1->centerX_ + 13 + 30, pad1->centerY_), green));
    // the creature: a red square on its arc
    const int bx = static_cast<int>(ball->position_.x), by = static_cast<int>(ball->position_.y);
    ASSERT_GT(bx, 300);
    ASSERT_LT(bx, 700);
    EXPECT_TRUE(reddish(frame.at(bx, by))) << bx << "," << by << ": " << frame.at(bx, by)[0] << " " << frame.at(bx, by)[1] << " " << frame.at(bx, by)[2];
    // the approach indicator brightens the pad above its base point
    const Rgb base = frame.at(static_cast<int>(pad1->indicator_.position_.x), static_cast<int>(pad1->indicator_.position_.y));
    EXPECT_TRUE(near(base, green, 80));
    EXPECT_GT(pad1->indicator_.color_[3], 0);
    // hidden: no creature
    ball->hidden_ = 1;
    const Frame without = drawn();
    EXPECT_FALSE(reddish(without.at(bx, by)));
    closeArchive();
}

}  // namespace
