// The sample levels played through the whole game, as a player would, in both modes: from
// the menus into the level, every part to the results, and back to the menu tree.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "data/archive.h"
#include "data/clock_and_input.h"
#include "data/save_game.h"
#include "engine/context_manager.h"
#include "engine/game.h"
#include "gameplay/ball.h"
#include "gameplay/ball_director.h"
#include "gameplay/game_context.h"
#include "gameplay/hud_intermission.h"
#include "gameplay/hud_score.h"
#include "gameplay/level_director.h"
#include "gameplay/sound_button.h"
#include "menu/menu_context.h"
#include "support/autoplayer.h"
#include "support/frame_capture.h"
#include "support/game_harness.h"
#include "support/play_fixture.h"
#include "support/temp_dir.h"
#include "tools/datakit/png_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {

using testsupport::Autoplayer;
using testsupport::GameHarness;

using testsupport::Frame;
using testsupport::Rgb;

// The frame on a cleared buffer.
Frame drawn() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return testsupport::drawnFrame();
}

bool near(const Rgb& a, const Rgb& b, int tol) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tol) return false;
    return true;
}

// Backgrounds, meter, pads and creatures where the level puts them.
void checkFrame(const Frame& f, int mode, const qiv::GameContext& level) {
    const int meterY = mode == 1 ? 404 : 45;
    // The meter frame's light rim, the trough inside it, and the red first fill.
    EXPECT_TRUE(near(f.at(512, meterY - 36), Rgb{235, 215, 160}, 40)) << f.at(512, meterY - 36)[0];
    EXPECT_TRUE(near(f.at(512 - 150, meterY), Rgb{229, 48, 29}, 70));
    // The sky of the forest behind everything: a blue-grey, never the cleared black.
    const Rgb sky = f.at(300, mode == 1 ? 300 : 250);
    EXPECT_GT(sky[0] + sky[1] + sky[2], 150);
    // Every manual pad's drum: its skin is light just off its centre (player two's pads are
    // turned over, their pictures 100 units up).
    BallDirector& part = *level.levelDirector_->currentDirector();
    for (const SoundButton* pad : part.pads_) {
        if (pad->automatic_) continue;
        const bool over = pad->padRotation_ == 180.0f;
        const int y = static_cast<int>(pad->position_.y) - (over ? 100 : 0) - 15;
        const Rgb skin = f.at(static_cast<int>(pad->position_.x), y);
        EXPECT_GT(skin[0] + skin[1] + skin[2], 450) << pad->position_.x << "," << pad->position_.y;
    }
    // The scoring creatures are on the field.
    int onField = 0;
    for (const Ball* b : part.balls_)
        if (b->scoring_ && b->position_.x > 0 && b->position_.x < 1024) ++onField;
    EXPECT_GT(onField, 0);
}

class SampleLevelPlay : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(SampleLevelPlay, PlaysEveryPartToTheResultsAndBackToTheTree) {
    const int levelId = GetParam().first, mode = GetParam().second;
    testsupport::TempDocuments docs;
    g_saveGame = SaveGame();  // a fresh profile
    resetSaveGame();
    testsupport::installSampleLevels();
    testsupport::HarnessOptions options;
    options.window = true;
    GameHarness h(options);
    h.tick(4);
    qiv::GameContext* level = h.startLevel(levelId, mode);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->levelDirector_, nullptr);
    LevelDirector& ld = *level->levelDirector_;
    const int parts = ld.partCount_;
    EXPECT_EQ(parts, levelId == 0 ? 3 : 4);

    Autoplayer player(h, *level);
    bool shot = false;
    int intermissions = 0;
    // Every play part, each continued from its intermission with Space.
    const bool reachedResults = player.playUntil(
        [&] {
            if (!ld.intermission_->dismissed_ && ld.intermission_->armed_) {
                ++intermissions;
                h.key(kKeySpace, true);
                h.frame(4);
                h.key(kKeySpace, false);
            }
            if (!shot && levelId == 1 && ld.currentPart_ == 1 && level->displayedScore_ > 60) {
                shot = true;
                const Frame f = drawn();
                f.save("sample_level1_mode" + std::to_string(mode) + ".png");
                checkFrame(f, mode, *level);
            }
            return ld.onLastPart();
        },
        120000);
    ASSERT_TRUE(reachedResults) << "part " << ld.currentPart_;
    // One before every part after the first, the results included.
    EXPECT_EQ(intermissions, parts - 1);
    EXPECT_GT(player.presses(), 0);
    const std::vector<float>& mine = ld.scorePanel1_->values_;
    const std::vector<float>& other = ld.scorePanel2_->values_;
    ASSERT_EQ(mine.size(), static_cast<std::size_t>(parts - 1));
    ASSERT_EQ(other.size(), mine.size());
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (mode == 0) {
            EXPECT_FLOAT_EQ(mine[i], 100.0f) << i;  // every note hit
            EXPECT_EQ(other[i], mine[i]) << i;      // a first completion shows itself as the best
        } else {
            EXPECT_NEAR(mine[i] + other[i], 100.0f, 0.01f) << i;
        }
    }
    EXPECT_TRUE(g_saveGame.isLevelUnlocked(levelId));
    EXPECT_EQ(g_saveGame.getLevelScores(levelId).size(), mode == 0 ? mine.size() : 0u);

    // The results answered with Space above: they reveal and leave for the tree.
    bool back = false;
    for (int n = 0; n < 20000 && !back; ++n) {
        h.frame(4);
        back = h.runningMenuName() == "menu_tree_wrapper" && !g_contextManager->inTransition_;
    }
    EXPECT_TRUE(back);
    closeArchive();
}

INSTANTIATE_TEST_SUITE_P(BothLevelsBothModes, SampleLevelPlay,
                         ::testing::Values(std::make_pair(0, 0), std::make_pair(0, 1), std::make_pair(1, 0),
                                           std::make_pair(1, 1)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& i) {
                             return "level" + std::to_string(i.param.first) + (i.param.second ? "_two" : "_one");
                         });

}  // namespace
