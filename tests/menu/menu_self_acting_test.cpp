// Elements that act by themselves: the timer, the tutorial element; the loaded menu's
// counters that run for as long as a menu is up.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "data/clock_and_input.h"
#include "data/save_game.h"
#include "engine/touch_registry.h"
#include "gameplay/tutorial_overlay.h"
#include "menu/entity_menu.h"
#include "menu/menu_timer_element.h"
#include "menu/menu_tutorial_element.h"
#include "menu/support/menu_fixture.h"
#include "support/temp_dir.h"

namespace {

using menutest::menuPath;

// The tests work on global state, so SetUp puts in known values and TearDown clears what could
// disturb a later test. A g_tickLength of 4 makes one update count as 4 ms.
struct SelfActingTest : ::testing::Test {
    testsupport::TempDocuments documents;

    void SetUp() override {
        clearTouchRegistry();
        g_tickLength = 4;
        g_gameTime = 1000;
        clearSaveGame();
        g_tutorialShowing = 0;
        g_tutorialShowTimer = -1;
        g_tutorialHideTimer = 0;
    }
    void TearDown() override {
        clearTouchRegistry();
        g_tutorialShowing = 0;
        g_tutorialShowTimer = -1;
    }
    // Goes through a written file, so the records pass the menu reader as well.
    std::unique_ptr<qiv::EntityMenu> load(const datakit::MenuFile& m) {
        menutest::installFiles({{menuPath("t"), datakit::writeMenu(m)}});
        return std::make_unique<qiv::EntityMenu>(menuPath("t"), false, nullptr);
    }
};

TEST_F(SelfActingTest, TimerPressesOnceItsDelayHasPassed) {
    const struct {
        std::int32_t delay;
        int pressingUpdate;
    } cases[] = {{100, 27}, {0, 2}};
    for (const auto& c : cases) {
        datakit::MenuFile m;
        m.timers = {{menutest::plainButton(0, 0, 10, 10), c.delay}};
        auto menu = load(m);
        auto* timer = dynamic_cast<qiv::MenuTimerElement*>(menu->elements_.at(0));
        ASSERT_NE(timer, nullptr);
        EXPECT_FALSE(timer->armed_);  // built as an arming button
        // 100 ms take 100 / 4 = 25 updates and the press comes two later, at 27; a delay of 0
        // gives 0 + 2 = 2. Checking each update also catches an early press.
        for (int u = 1; u <= c.pressingUpdate; ++u) {
            timer->update();
            EXPECT_EQ(timer->pressed_, u == c.pressingUpdate) << "delay " << c.delay << " update " << u;
        }
    }
}

TEST_F(SelfActingTest, TimerElapsedStopsAtTheLargestValue) {
    datakit::MenuFile m;
    m.timers = {{menutest::plainButton(0, 0, 10, 10), 1000}};
    auto menu = load(m);
    auto* timer = dynamic_cast<qiv::MenuTimerElement*>(menu->elements_.at(0));
    // From here one step of 4 would overflow; the counter must clamp, and the clamped value still
    // counts as past the delay.
    timer->elapsed_ = std::numeric_limits<std::int32_t>::max() - 2;
    timer->update();
    timer->update();
    EXPECT_EQ(timer->elapsed_, std::numeric_limits<std::int32_t>::max());
    EXPECT_TRUE(timer->pressed_);
}

TEST_F(SelfActingTest, ActionCooldownStopsFallingAtTheBottom) {
    auto menu = load(datakit::MenuFile{});
    // Two further draws do not fit above the minimum. A value that wrapped round would be large
    // and positive, and beginAction() would then refuse.
    menu->actionCooldown_ = std::numeric_limits<std::int32_t>::min() + 1;
    menu->draw();
    menu->draw();
    EXPECT_EQ(menu->actionCooldown_, std::numeric_limits<std::int32_t>::min());
    EXPECT_TRUE(menu->beginAction());
}

TEST_F(SelfActingTest, TutorialIdsOutsideTheHintsBuildNothing) {
    datakit::MenuFile m;
    // Only 0 and 10 build an element, 11 being the first id past the hints; 0xffffffff would read
    // as -1 in a signed 32-bit integer.
    m.tutorialIds = {0, 10, 11, 0xffffffffu, 1000000};
    auto menu = load(m);
    ASSERT_EQ(menu->elements_.size(), 2u);
    EXPECT_EQ(dynamic_cast<qiv::MenuTutorialElement*>(menu->elements_[1])->tutorialId_, 10);
    EXPECT_EQ(menu->elements_[0]->id_, -1);
    EXPECT_EQ(menu->elements_[0]->layer_, 0);
}

TEST_F(SelfActingTest, TeamHintWaitsForAFourthMember) {
    datakit::MenuFile m;
    m.tutorialIds = {6};
    auto menu = load(m);
    g_saveGame.team_.resize(3);
    menu->update();
    EXPECT_FALSE(isTutorialShowing());
    // The fourth member lets the next update show the hint, which marks it as seen in the save at
    // the same time.
    g_saveGame.team_.resize(4);
    menu->update();
    EXPECT_TRUE(isTutorialShowing());
    EXPECT_EQ(g_tutorialIndex, 6);
    EXPECT_EQ(g_saveGame.tutorialSeen_[6], 1);
}

TEST_F(SelfActingTest, SeenOrBlockedHintIsNotShown) {
    datakit::MenuFile m;
    m.tutorialIds = {2};
    auto menu = load(m);
    // Each half leaves one obstacle: first a visible pop-up with hint 2 unseen, then no pop-up
    // with hint 2 seen.
    g_tutorialShowing = 1;  // another pop-up is up
    g_tutorialIndex = 9;
    menu->update();
    EXPECT_EQ(g_tutorialIndex, 9);
    g_tutorialShowing = 0;
    g_saveGame.tutorialSeen_[2] = 1;
    menu->update();
    EXPECT_FALSE(isTutorialShowing());
}

}  // namespace
