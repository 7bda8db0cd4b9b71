// The first menu screen as the context manager drives it.
#include <gtest/gtest.h>

#include "engine/context.h"
#include "menu/menu_context.h"

TEST(MenuScreen, LoadsAndUnloadsInTwoUpdatesAndShortStepsFinishAtOnce) {
    struct Case {
        int fromState;
        int loadStep;
        int updates;  // until done
        int toState;
    };
    // Step 0 needs two updates: for {kContextLoading, 0, 2, kContextLoaded} the inner loop runs
    // once and must still see kContextLoading, and the update after it makes the switch. Steps 1
    // to 3 have updates = 1, so the inner loop is skipped and the first update must finish.
    const Case cases[] = {
        {qiv::kContextLoading, 0, 2, qiv::kContextLoaded},     {qiv::kContextUnloading, 0, 2, qiv::kContextUnloaded},
        {qiv::kContextLoading, 1, 1, qiv::kContextLoaded},     {qiv::kContextLoading, 3, 1, qiv::kContextLoaded},
        {qiv::kContextUnloading, 2, 1, qiv::kContextUnloaded},
    };
    for (const Case& c : cases) {
        qiv::MenuContext m("main_menu");
        m.loadStep_ = c.loadStep;
        m.enterState(c.fromState);
        for (int i = 0; i < c.updates - 1; ++i) {
            m.update();
            EXPECT_EQ(m.state_, c.fromState) << c.fromState << "/" << c.loadStep;
        }
        m.update();
        EXPECT_EQ(m.state_, c.toState) << c.fromState << "/" << c.loadStep;
        EXPECT_EQ(m.previousState_, c.fromState);
        EXPECT_EQ(m.updateCounter_, 0);
        // Each case ends on step 4 whatever step it began with, and the next test shows a loading
        // screen staying put on that step.
        EXPECT_EQ(m.loadStep_, 4);
        m.update();  // nothing more happens
        EXPECT_EQ(m.state_, c.toState);
    }
}

TEST(MenuScreen, AnyOtherLoadStepWaits) {
    qiv::MenuContext m("main_menu");
    m.loadStep_ = 4;
    m.enterState(qiv::kContextLoading);
    // Ten updates are well past the two that the slowest case above needs.
    for (int i = 0; i < 10; ++i) m.update();
    EXPECT_EQ(m.state_, qiv::kContextLoading);
}

TEST(MenuScreen, NamesAndPathFollowTheShownMenu) {
    qiv::MenuContext m("splash_screen");
    EXPECT_EQ(m.state_, qiv::kContextCreated);
    EXPECT_EQ(m.getType(), 2);
    EXPECT_EQ(m.getSeed(), 0);
    EXPECT_EQ(m.menuPath_, "game/data/compress/xml_bin/splash_screen.bin");
    m.loadMenu("options", false);
    // The constructor's name already counts as the current menu, so the first loadMenu moves it to
    // previousMenuName_.
    EXPECT_EQ(m.previousMenuName_, "splash_screen");
    EXPECT_EQ(m.currentMenuName_, "options");
    EXPECT_EQ(m.menuPath_, "game/data/compress/xml_bin/options.bin");
    m.loadMenu("", false);
    EXPECT_EQ(m.menuPath_, "");
}
