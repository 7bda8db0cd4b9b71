// What the game draws of its screens, in a real window.
#include <gtest/gtest.h>

#include "engine/context.h"
#include "engine/context_manager.h"
#include "engine/game.h"
#include "support/game_harness.h"

namespace {

// Loads and unloads in one update each, and counts how it is drawn.
struct CountingContext : qiv::Context {
    explicit CountingContext(int drawKind) : Context(0) { drawKind_ = drawKind; }
    void update() override {
        if (state_ == qiv::kContextLoading) enterState(qiv::kContextLoaded);
        if (state_ == qiv::kContextUnloading) enterState(qiv::kContextUnloaded);
    }
    void draw() override { ++draws; }
    void render() override { ++renders; }
    int draws = 0;
    int renders = 0;
};

}  // namespace

TEST(ScreenDrawing, OnlyTheLoadingScreenIsDrawnDuringASwitch) {
    testsupport::GameHarness h({true, true, true});
    auto* menu = new CountingContext(qiv::kDrawMenu);
    h.runScreen(menu);
    ContextManager* cm = g_contextManager;
    h.frame(0);
    EXPECT_EQ(menu->renders, 1);  // menus are drawn through render
    EXPECT_EQ(menu->draws, 0);

    CountingContext* play = nullptr;
    cm->factory_ = [&](int, int, const std::string&) -> qiv::Context* {
        return play = new CountingContext(qiv::kDrawPlayScreen);
    };
    menu->enterState(qiv::kContextWantsToLeave);
    int frames = 0;
    h.tick(1);
    ASSERT_NE(play, nullptr);
    while (cm->inTransition_ && frames < 100) {
        h.frame(0);
        EXPECT_EQ(menu->renders, 1);
        EXPECT_EQ(play->draws + play->renders, 0);
        h.tick(1);
        ++frames;
    }
    ASSERT_EQ(cm->current_, play);
    EXPECT_GT(frames, 0);
    h.frame(0);
    EXPECT_EQ(play->draws, 1);  // a play screen is drawn as a drawable
    EXPECT_EQ(play->renders, 0);
}
