// The whole game on the sample archive through the options, the level tree, its selection box,
// the door to the creature tree and back.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>

#include "data/archive.h"
#include "data/save_game.h"
#include "data/user_data.h"
#include "engine/context_manager.h"
#include "engine/frame_loop.h"
#include "engine/program.h"
#include "engine/touch_registry.h"
#include "gameplay/game_context.h"
#include "gameplay/tutorial_overlay.h"
#include "menu/entity_menu.h"
#include "menu/menu_bf_hud.h"
#include "menu/menu_bf_text_element.h"
#include "menu/menu_check_box.h"
#include "menu/menu_context.h"
#include "menu/menu_scrollable_element.h"
#include "menu/menu_selection_box_element.h"
#include "menu/menu_slider_element.h"
#include "menu/menu_tree_button_element.h"
#include "menu/menu_wobblom_button_element.h"
#include "render/sound_manager.h"
#include "render/texture.h"
#include "support/game_harness.h"
#include "support/program_fixture.h"
#include "support/temp_dir.h"
#include "tools/datakit/png_writer.h"

namespace {

using testsupport::GameHarness;

// Screen positions of the sample tree on its first visit.
constexpr float kNode0X = 360, kNode0Y = 470, kNode1X = 660, kNode1Y = 330, kDoorX = 835, kDoorY = 330;

struct TreeProgramTest : testsupport::ProgramFixture {
    void SetUp() override {
        GameHarness::installSampleArchive();
        g_saveGame = SaveGame{};
        resetSaveGame();
    }
    void start() {
        startHarness();
        harness->tick(4);
        ASSERT_TRUE(reachMenu("main_menu"));
        harness->runFor(200);
        for (std::int32_t& seen : g_saveGame.tutorialSeen_) seen = 1;  // no hint in the way
    }
    bool reachMenu(const std::string& name, std::uint32_t ms = 10000) { return ProgramFixture::reachMenu(name, ms); }
    // A click that leads to another menu. The main menu's title butterflies fly through the
    // buttons and take a click that meets one, so a click that led nowhere is made again.
    void go(float x, float y, const char* menu) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            harness->click(x, y);
            if (reachMenu(menu, 3000)) break;
        }
        ASSERT_TRUE(reachMenu(menu, 0)) << menu << " not reached from " << harness->runningMenuName();
        harness->runFor(300);
    }
    qiv::EntityMenu* menu() { return harness->runningMenu()->xmlMenu_; }
    template <class T>
    T* find(qiv::EntityMenu* m) {
        for (qiv::MenuElement* e : m->elements_)
            if (T* t = dynamic_cast<T*>(e)) return t;
        return nullptr;
    }
    qiv::MenuScrollableElement* area() { return find<qiv::MenuScrollableElement>(menu()); }
    qiv::MenuSelectionBoxElement* box() { return find<qiv::MenuSelectionBoxElement>(menu()); }
    // With WOB_SCREENSHOTS set, the frame as drawn goes to that folder.
    void screenshot(const std::string& name) {
        const char* dir = std::getenv("WOB_SCREENSHOTS");
        if (!dir) return;
        harness->frame(16);
        std::vector<std::uint8_t> px(1024 * 768 * 4);
        glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        datakit::PngImage img;
        img.width = 1024;
        img.height = 768;
        for (int y = 767; y >= 0; --y)
            img.pixels.insert(img.pixels.end(), px.begin() + y * 4096, px.begin() + (y + 1) * 4096);
        const std::vector<std::uint8_t> png = datakit::encodePng(img);
        std::ofstream(std::string(dir) + "/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
};

TEST_F(TreeProgramTest, OptionsKeepTheVolumesAndTheCheckBoxToTheNextStart) {
    start();
    go(512, 340, "options_menu");
    screenshot("options");
    // Later presses on a slider arrive as drags; each one waits for the menu's next action.
    for (const auto& [x, y] : {std::pair<float, float>{461, 280}, {487, 400}}) {
        harness->drag(x + 40, y, x, y);
        harness->runFor(200);
        harness->click(x, y);
        harness->runFor(200);
    }
    EXPECT_FLOAT_EQ(g_soundManager->musicVolume_, 0.3f);
    EXPECT_FLOAT_EQ(g_soundManager->soundVolume_, 0.4f);
    auto* check = find<qiv::MenuCheckBox>(menu());
    ASSERT_NE(check, nullptr);
    // A click would switch the test's window to full screen; the value it keeps is what must last.
    g_userData->setInt("windowed", 0);
    check->value_ = 1;
    go(512, 620, "main_menu");
    EXPECT_EQ(g_userData->getInt("windowed"), 1);
    harness.reset();
    start();
    go(512, 340, "options_menu");
    std::vector<qiv::MenuSliderElement*> sliders;
    for (qiv::MenuElement* e : menu()->elements_)
        if (auto* s = dynamic_cast<qiv::MenuSliderElement*>(e)) sliders.push_back(s);
    ASSERT_EQ(sliders.size(), 2u);
    EXPECT_EQ(sliders[0]->value_, 30);
    EXPECT_EQ(sliders[1]->value_, 40);
    EXPECT_EQ(find<qiv::MenuCheckBox>(menu())->value_, g_userData->getInt("windowed"));
}

TEST_F(TreeProgramTest, ARefusedWindowModeChangeRestoresTheCheckBox) {
    start();
    go(512, 340, "options_menu");
    auto* check = find<qiv::MenuCheckBox>(menu());
    ASSERT_NE(check, nullptr);
    // Full screen on a 1024 x 768 desktop: the window layer refuses to leave it.
    g_display.desktopWidth = 1024;
    g_display.desktopHeight = 768;
    g_windowed = 0;
    check->value_ = 0;
    // Straight to the touch registry: the window's mouse mapping is that of the real window mode.
    touchPress(512, 512);
    touchRelease(512, 512);
    harness->runFor(200);
    ASSERT_FALSE(harness->platform().messages.empty()) << "the command ran";
    EXPECT_EQ(harness->platform().messages.back(), "Error: Feature Not Supported At Current Desktop Resolution");
    EXPECT_EQ(check->lastResult_, 0);
    EXPECT_EQ(check->value_, 0);
    EXPECT_EQ(g_windowed, 0);
}

TEST_F(TreeProgramTest, TheTreeOpensWhereItWasLeft) {
    start();
    go(512, 260, "menu_tree_wrapper");
    ASSERT_NE(area(), nullptr);
    EXPECT_FLOAT_EQ(area()->scrollX_, -698.0f);
    EXPECT_FLOAT_EQ(area()->scrollY_, 256.0f);
    screenshot("tree");
    harness->drag(200, 150, 100, 180);
    harness->runFor(100);
    EXPECT_FLOAT_EQ(area()->scrollX_, -598.0f);
    EXPECT_FLOAT_EQ(area()->scrollY_, 226.0f);
    g_saveGame.newPlayer_ = 0;  // as after the first save
    go(512, 620, "main_menu");
    go(512, 260, "menu_tree_wrapper");
    EXPECT_FLOAT_EQ(area()->scrollX_, -598.0f);
    EXPECT_FLOAT_EQ(area()->scrollY_, 226.0f);
}

TEST_F(TreeProgramTest, BoxBackClosesAndAPendingUnlockPlays) {
    start();
    // Level 0 just done: level 1's node opens.
    g_saveGame.unlockedLevels_ = {{0, 0}};
    g_saveGame.pendingUnlocks_ = {{0, 0}};
    go(512, 260, "menu_tree_wrapper");
    qiv::EntityMenu* tree = area()->nested_;
    qiv::MenuTreeButtonElement* node1 = nullptr;
    for (qiv::MenuElement* e : tree->elements_)
        if (auto* t = dynamic_cast<qiv::MenuTreeButtonElement*>(e))
            if (t->nodeLevel_ == 0) node1 = t;
    ASSERT_NE(node1, nullptr);
    EXPECT_TRUE(node1->unlockPending_);
    harness->runFor(2200);
    EXPECT_FALSE(node1->unlockPending_);
    EXPECT_FALSE(g_saveGame.isUnlockPending(0));
    harness->runFor(3000);
    EXPECT_EQ(node1->leaves_, nullptr);
    harness->click(kNode1X, kNode1Y);
    harness->runFor(700);
    ASSERT_TRUE(box()->shown_);
    EXPECT_EQ(menu()->nextContext, 1);
    harness->click(512, 560);  // the box's Back
    harness->runFor(100);
    EXPECT_FALSE(box()->shown_);
    EXPECT_EQ(harness->runningMenuName(), "menu_tree_wrapper");
}

TEST_F(TreeProgramTest, TheDoorLeadsToTheCreatureTreeAndBack) {
    start();
    g_saveGame.counts_ = {{0, 12}, {1, 3}, {2, 7}};
    go(512, 260, "menu_tree_wrapper");
    harness->click(kDoorX, kDoorY);
    EXPECT_EQ(g_saveGame.doorOpened_, 1);
    ASSERT_TRUE(reachMenu("menu_indoor_tree_wrapper"));
    harness->runFor(300);
    screenshot("indoor");
    auto* indoor = area();
    ASSERT_NE(indoor, nullptr);
    int cards = 0, affordable = 0;
    for (qiv::MenuElement* e : indoor->nested_->elements_)
        if (auto* c = dynamic_cast<qiv::MenuWobblomButtonElement*>(e)) {
            ++cards;
            affordable += c->cantAfford_ ? 0 : 1;
        }
    EXPECT_EQ(cards, 4);
    EXPECT_EQ(affordable, 4);
    auto* panel = find<qiv::MenuBFHUD>(menu());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->texts_[0]->shownValue_, 12);
    EXPECT_EQ(panel->texts_[2]->text_, u"7");
    go(512, 620, "menu_tree_wrapper");
    go(512, 620, "main_menu");
}

// Last: the play screen it opens leaves state behind that the other tests must not meet.
TEST_F(TreeProgramTest, TheFirstNodesBoxStartsTheLevelForOneOrTwoPlayers) {
    for (int players = 1; players <= 2; ++players) {
        start();
        go(512, 260, "menu_tree_wrapper");
        harness->click(kNode1X, kNode1Y);  // locked: nothing
        harness->runFor(300);
        EXPECT_FALSE(box()->shown_);
        harness->click(kNode0X, kNode0Y);
        harness->runFor(100);
        ASSERT_TRUE(box()->shown_);
        EXPECT_EQ(menu()->nextContext, 0);
        harness->runFor(600);
        screenshot("box");
        harness->click(512, players == 1 ? 400 : 480);
        // The play screen the switch makes, whether or not the sample level then loads.
        int seed = -1, mode = -1;
        ASSERT_TRUE(runUntil([&] {
            for (qiv::Context* c : {g_contextManager->current_, g_contextManager->next_})
                if (auto* level = dynamic_cast<qiv::GameContext*>(c)) {
                    seed = level->getSeed();
                    mode = level->playMode_;
                }
            return seed >= 0;
        }, 10000));
        EXPECT_EQ(seed, 0);
        EXPECT_EQ(mode, players - 1);
        harness.reset();
        delete g_soundManager;
        g_soundManager = nullptr;
    }
}

}  // namespace
