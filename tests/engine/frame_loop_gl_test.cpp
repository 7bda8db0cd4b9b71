// The frame loop's drawing in a real window.
#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include "engine/context.h"
#include "engine/context_manager.h"
#include "engine/game.h"
#include "support/game_harness.h"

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
