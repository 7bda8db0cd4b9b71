/*
 * Covers the game's helpers and its reaction to input: screen shake, random fractions, the manager
 * ring, touch routing, and the first tick and pausing. The shake tests work on the global slots
 * directly, pairing each impulse with decay calls and reading the offset in between. The later
 * tests build a harness, whose ticks create the context manager that the pause test then relies on
 * to hold its screens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/manager_ring.h"
#include "engine/context.h"
#include "engine/context_manager.h"
#include "engine/game.h"
#include "engine/touch_registry.h"
#include "gameplay/game_context.h"
#include "support/game_harness.h"
#include "support/touch_probe.h"

namespace {

// The shake slots are globals, so each test starts by emptying them, durations included.
class Shake : public ::testing::Test {
protected:
    void SetUp() override {
        resetScreenShake();
        for (auto& d : g_shakeDuration) d = 0;
    }
};

// Writes its id to a shared log on each update, so the log shows both the order of the ring and
// who is still in it.
struct RecordingManager : qiv_Sing::ManagerBase {
    explicit RecordingManager(std::vector<int>* log, int id) : log_(log), id_(id) {}
    void update() override { log_->push_back(id_); }
    std::vector<int>* log_;
    int id_;
};

}  // namespace

TEST_F(Shake, OneImpulseOfOneLasts125Frames) {
    addScreenShake(1.0f);
    int frames = 0;
    // An impulse loses 1/125 per frame, so 1.0 is used up after about 125; rounding may shift that
    // by one. The limit of 1000 ends the loop if the magnitude never falls.
    while (g_shakeMagnitude[0] > 0.0f && frames < 1000) {
        decayScreenShake();
        ++frames;
    }
    EXPECT_NEAR(frames, 125, 1);
}

TEST_F(Shake, ImpulsesAddUpAndTheThirtyFirstIsDropped) {
    addScreenShake(1.0f);
    addScreenShake(1.0f);
    float sum = 0.0f;
    for (float m : g_shakeMagnitude) sum += m;
    EXPECT_FLOAT_EQ(sum, 2.0f);
    // Fills the remaining slots. Two decays take only 0.016 from each, so none is free again when
    // the extra impulse arrives.
    for (int i = 2; i < kShakeSlots; ++i) addScreenShake(0.5f);
    decayScreenShake();
    decayScreenShake();
    EXPECT_EQ(g_shakeFrame, 2);
    addScreenShake(7.0f);  // no free slot, but the phase restarts
    EXPECT_EQ(g_shakeFrame, 0);
    for (float m : g_shakeMagnitude) EXPECT_NE(m, 7.0f);
}

TEST_F(Shake, TranslationFollowsTheFramePhase) {
    float dx, dy;
    addScreenShake(2.0f);
    screenShakeOffset(dx, dy);  // n = 0: sin 0 = 0
    EXPECT_FLOAT_EQ(dx, 0.0f);
    EXPECT_FLOAT_EQ(dy, 0.0f);
    decayScreenShake();
    decayScreenShake();
    decayScreenShake();
    // Three decays make the phase 3 and take 3 * 0.008 from the impulse, leaving 1.976. The offset
    // is then about -0.013 across and 0.0019 down.
    const float n = 3.0f, s = 2.0f - 3 * (2.0f / 250.0f);
    const float k = std::sin(n) / n;
    screenShakeOffset(dx, dy);
    EXPECT_NEAR(dx, std::cos(n) * k * s * std::sin(n), 1e-5);
    EXPECT_NEAR(dy, k * s * std::sin(n) * std::sin(n), 1e-5);
    resetScreenShake();
    screenShakeOffset(dx, dy);
    EXPECT_FLOAT_EQ(dy, 0.0f);
}

TEST(RandomFloat, LinearCongruentialLowTwentyEightBits) {
    // The generator is seeded on first use; the next value follows from the last.
    randomFloat();
    for (int i = 0; i < 100; ++i) {
        const float r = randomFloat();
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 1.0f);
    }
}

TEST(RandomFloat, FractionOfTheLowTwentyEightBitsStaysBelowOne) {
    // The low 28 bits are divided by 2^28, so 0x08000000 gives 0.5. 0x0FFFFFF8 is 1 - 2^-25,
    // halfway between 1 and the float below it, and would round to 1; 0x0FFFFFE0 is 1 - 2^-23 and
    // is exact.
    struct Case {
        std::uint32_t state;
        float expected;
    } cases[] = {
        {0u, 0.0f},
        {0x08000000u, 0.5f},
        {0xF8000000u, 0.5f},  // the high bits do not count
        {0x00000010u, 16.0f / 268435456.0f},
        {0x0FFFFFFFu, std::nextafter(1.0f, 0.0f)},  // would round up to 1
        {0x0FFFFFF8u, std::nextafter(1.0f, 0.0f)},
        {0x0FFFFFE0u, 268435424.0f / 268435456.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(randomFraction(c.state), c.expected) << std::hex << c.state;
}

TEST(ManagerRing, LinksLastAndUnlinksCleanly) {
    ASSERT_EQ(g_managers, nullptr);
    std::vector<int> log;
    {
        RecordingManager a(&log, 1);
        EXPECT_EQ(g_managers, &a);
        EXPECT_EQ(a.next(), &a);
        // On the heap so that it can be removed from the middle while its neighbours live on.
        auto* b = new RecordingManager(&log, 2);
        RecordingManager c(&log, 3);
        updateManagers();
        EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
        delete b;
        log.clear();
        updateManagers();
        EXPECT_EQ(log, (std::vector<int>{1, 3}));
        // g_managers points at the last manager linked, and updates begin with the one after it,
        // so 1 runs first.
        EXPECT_EQ(g_managers, &c);
    }
    EXPECT_EQ(g_managers, nullptr);
}

TEST(GameInput, EventNamesRouteToTheRegistry) {
    testsupport::GameHarness h;
    testsupport::TouchProbe probe;
    probe.setTouchArea(0, 0, 10, 10);
    g_gameTime = 40;
    g_game->onInput("onMouseMove", nullptr, 5, 5);
    EXPECT_EQ(probe.began, 0);
    g_game->onInput("onMouseDragged", nullptr, 5, 5);
    EXPECT_EQ(probe.began, 1);
    g_game->onInput("onMouseWheel", nullptr, 5, 5);
    g_game->onInput("onMouseUp", nullptr, 5, 5);
    // One release counts twice, for the held owner and for the owner under the pointer, which here
    // are the same probe.
    EXPECT_EQ(probe.ended, 2);
}

TEST(GameUpdate, FirstTickCreatesTheContextManagerOnlyWhileActive) {
    testsupport::GameHarness h;
    EXPECT_EQ(g_contextManager, nullptr);
    g_active = 0;
    h.tick(1);
    EXPECT_EQ(g_contextManager, nullptr);
    g_active = 1;
    h.tick(1);
    EXPECT_NE(g_contextManager, nullptr);
}

TEST(RequestPause, MenusAreNotPausedPlayScreensPauseOnce) {
    testsupport::GameHarness h;
    struct Menu : qiv::Context {
        Menu() : Context(0) {}
        // The same type value that MenuContext returns, which makes this screen a menu to
        // requestPause.
        int getType() override { return 2; }
    };
    struct Play : qiv::GameContext {
        Play() : GameContext(1, false) {}
        int pending = 0;
        void setPendingMenu(const char* name, bool) override {
            if (std::string(name) == "in_game_menu") ++pending;
        }
    };
    auto* menu = new Menu;
    h.runScreen(menu);
    requestPause();
    EXPECT_EQ(menu->state_, 5);
    EXPECT_EQ(g_contextManager->paused_, 0);
    auto* play = new Play;
    h.replaceScreen(play);
    h.key(kKeyEscape, true);
    h.frame(0);
    EXPECT_EQ(play->state_, 4);
    EXPECT_EQ(play->pending, 1);
    g_contextManager->paused_ = 0;  // a paused play screen ignores a second request
    // With the manager's flag cleared, only the screen's own state is left to refuse the request.
    requestPause();
    EXPECT_EQ(play->pending, 1);
}
