/*
 * Checks how clock readings and window events become game ticks, key tables, touches and the
 * active flag, and how the desktop size decides window mode, scissor and mouse mapping. Most tests
 * queue events and move a fake clock, run a frame, then read the globals it left behind. Those
 * globals are shared by all the tests, so the desktop tests install a fake platform, reset the
 * globals, measure, and put both back at the end.
 */
#include <SFML/Window/Keyboard.hpp>
#include <gtest/gtest.h>

#include "data/user_data.h"
#include "engine/frame_loop.h"
#include "engine/game.h"
#include "engine/program.h"
#include "engine/touch_registry.h"
#include "support/game_harness.h"
#include "support/touch_probe.h"

using testsupport::GameHarness;
using testsupport::HarnessOptions;
using testsupport::TouchProbe;

namespace {

// For tests that need only the loop and its globals, so no game object takes part in the frame.
HarnessOptions noGame() {
    HarnessOptions o;
    o.createGame = false;
    return o;
}


}  // namespace

// Unsigned subtraction alone cannot pass this table. From 0xFFFFFFF0 to 0x10 it gives the right
// 0x20, but from 5000 to 4990 it would give nearly 2^32, which has to come out as 0. An hour's
// jump is cut to kMaxCatchUpMs.
TEST(ElapsedMs, WrapBackwardsAndJumps) {
    struct Case {
        std::uint32_t prev, now, expected;
    } cases[] = {
        {1000, 1010, 10},
        {1000, 1000, 0},
        {0xFFFFFFF0u, 0x00000010u, 0x20},  // the counter wraps: exact
        {5000, 4990, 0},                   // stepped backwards
        {1000, 1000 + 3600000, kMaxCatchUpMs},
    };
    for (const Case& c : cases) EXPECT_EQ(elapsedMs(c.prev, c.now), c.expected) << c.prev << " -> " << c.now;
}

TEST(FrameLoop, TicksAreWholeFourMillisecondSteps) {
    GameHarness h(noGame());
    h.frame(0);  // first frame: prev = now
    // The remainder carries into the next step: 10 ms is two ticks with 2 kept, 2 + 3 = 5 is one
    // tick with 1 kept, 1 + 3 = 4 is one tick with none. The 1000 ms frame adds only 250 to the 3
    // kept, and 253 = 63 * 4 + 1.
    struct Step {
        std::uint32_t ms;
        std::uint32_t ticks;
        std::uint32_t kept;
    } steps[] = {{10, 2, 2}, {3, 1, 1}, {3, 1, 0}, {3, 0, 3}, {1000, 63, 1}};  // a long frame is capped
    for (const Step& s : steps) {
        const std::uint32_t before = g_gameTime;
        h.frame(s.ms);
        EXPECT_EQ((g_gameTime - before) / 4, s.ticks) << "after " << s.ms << " ms";
        EXPECT_EQ(h.loop().accumulator(), s.kept) << "after " << s.ms << " ms";
    }
}

TEST(FrameLoop, ClockStepsBackwardsRunNoTicks) {
    GameHarness h(noGame());
    h.frame(0);
    // The frame before this has stored the clock as the previous time, so the next one sees a step
    // back of 100 seconds.
    h.platform().nowMs -= 100000;
    const std::uint32_t before = g_gameTime;
    h.frame(0);
    EXPECT_EQ(g_gameTime, before);
}

TEST(FrameLoop, KeyIsPressedForOneTickOnly) {
    GameHarness h;
    h.frame(0);
    h.key('a', true);
    // A frame of 0 ms handles the queued key but runs no tick, so the pressed entry is still there
    // to be read.
    h.frame(0);
    EXPECT_EQ(g_keyDown['a'], 1);
    EXPECT_EQ(g_keyPressed['a'], 1);
    h.frame(4);  // one tick clears the pressed table
    EXPECT_EQ(g_keyPressed['a'], 0);
    h.key('a', true);  // key repeat while held
    h.frame(0);
    EXPECT_EQ(g_keyPressed['a'], 0);
    EXPECT_EQ(g_keyDown['a'], 1);
    h.key('a', false);
    h.frame(0);
    EXPECT_EQ(g_keyDown['a'], 0);
}

TEST(FrameLoop, KeyCodesOutsideTheTableAreIgnored) {
    GameHarness h(noGame());
    // The values sit on both sides of the valid range 0 to kKeyCount - 1, near and far. Used as an
    // index, any of them would reach outside g_keyDown.
    for (int code : {-1, -1000, kKeyCount, 100000}) {
        h.key(code, true);
        h.key(code, false);
    }
    h.frame(0);
    for (int i = 0; i < kKeyCount; ++i) EXPECT_EQ(g_keyDown[i], 0);
}

TEST(KeyTranslation, OldCodesForNewKeys) {
    using K = sf::Keyboard;
    // Letters and digits keep their ASCII codes, with letters in lower case (A is 97), while the
    // other keys listed lie from 256 up. Unknown and the KeyCount end marker give -1, one of the
    // codes the loop ignores.
    struct Case {
        int sfml, game;
    } cases[] = {{K::A, 97},        {K::Z, 122},        {K::Num0, 48}, {K::Num9, 57},     {K::Escape, 256},
                 {K::LAlt, 259},    {K::Space, 277},    {K::Enter, 278}, {K::Pause, 320}, {K::F15, 319},
                 {K::Unknown, -1},  {K::KeyCount, -1}};
    for (const Case& c : cases) EXPECT_EQ(translateSfmlKey(c.sfml), c.game) << c.sfml;
}

TEST(InputMapping, LetterboxAndWindowedCorrection) {
    // Fullscreen on 1920 x 1080 scales the 1024 x 768 picture by 1080 / 768 = 1.40625 to 1440 x
    // 1080, leaving bars of (1920 - 1440) / 2 = 240. So x = 960 maps to (960 - 240) / 1.40625 =
    // 512. Windowed points are not scaled.
    struct Case {
        int desktopW, desktopH;
        bool windowed;
        int x, y;
        float lx, ly;
    } cases[] = {
        {1920, 1080, false, 240, 0, 0.0f, 0.0f},
        {1920, 1080, false, 1680, 1080, 1024.0f, 768.0f},
        {1920, 1080, false, 960, 540, 512.0f, 384.0f},
        {1920, 1080, true, 100, 200, 100.0f, 200.0f},
        {1366, 768, true, 100, 200, 100.0f, 231.0f},  // 768-high desktop: shifted by 31
    };
    for (const Case& c : cases) {
        testsupport::FakePlatform fake;
        fake.desktopWidth = c.desktopW;
        fake.desktopHeight = c.desktopH;
        fake.modes = {{c.desktopW, c.desktopH, 32}};
        platform::Platform* prev = platform::install(&fake);
        testsupport::resetLoopGlobals();
        measureDesktop();
        // Set after the reset and the measuring, so that neither can overwrite the case's choice.
        g_windowed = c.windowed;
        float x, y;
        mapWindowPoint(c.x, c.y, x, y);
        EXPECT_FLOAT_EQ(x, c.lx) << c.desktopW << "x" << c.desktopH << " at " << c.x;
        EXPECT_FLOAT_EQ(y, c.ly) << c.desktopW << "x" << c.desktopH << " at " << c.y;
        // The fake lives only for this pass of the loop, so the earlier platform must be back
        // before the pointer to it dangles.
        platform::install(prev);
    }
    testsupport::resetLoopGlobals();
}

TEST(Desktop, AspectNarrownessAndFullscreenMode) {
    // The first case offers only 5:4 and 4:3 modes and counts as narrow; its 1024 x 768 result
    // appears in listedModes, not in modes. In the second, 1920 x 1080 and 1280 x 720 are both
    // 16:9 and the one listed earlier wins.
    struct Case {
        std::vector<platform::DisplayMode> modes;
        bool narrow;
        int fsW, fsH;
    } cases[] = {
        {{{1280, 1024, 32}, {800, 600, 32}}, true, 1024, 768},
        {{{1024, 768, 32}, {1920, 1080, 32}, {1280, 720, 32}}, false, 1920, 1080},
        {{{1680, 1050, 32}}, false, 1680, 1050},
    };
    for (const Case& c : cases) {
        testsupport::FakePlatform fake;
        fake.modes = c.modes;
        // The listed order decides among equal aspects: best first.
        fake.listedModes = {{1920, 1080, 32}, {1680, 1050, 32}, {1280, 720, 32}, {1024, 768, 32}};
        platform::Platform* prev = platform::install(&fake);
        testsupport::resetLoopGlobals();
        measureDesktop();
        EXPECT_EQ(g_display.narrowDesktop, c.narrow);
        EXPECT_EQ(g_display.fullscreenWidth, c.fsW);
        EXPECT_EQ(g_display.fullscreenHeight, c.fsH);
        platform::install(prev);
    }
    testsupport::resetLoopGlobals();
}

TEST(Letterbox, ScissorOnWideFullscreenDesktop) {
    testsupport::FakePlatform fake;
    platform::Platform* prev = platform::install(&fake);
    testsupport::resetLoopGlobals();
    measureDesktop();
    g_windowed = 0;
    updateProjection();
    EXPECT_EQ(g_display.scissor[0], 240);
    EXPECT_EQ(g_display.scissor[2], 1440);
    EXPECT_EQ(g_display.scissor[3], 1080);
    g_windowed = 1;
    // The scissor follows g_windowed as it stands at this call: the bars go and the width drops
    // from 1440 to 1024.
    updateProjection();
    EXPECT_EQ(g_display.scissor[0], 0);
    EXPECT_EQ(g_display.scissor[2], 1024);
    platform::install(prev);
    testsupport::resetLoopGlobals();
}

TEST(FrameLoop, FocusLossWithinATenthOfASecondIsIgnored) {
    GameHarness h(noGame());
    h.frame(0);
    h.push({GameEvent::GainedFocus});
    h.frame(0);
    h.advance(50);
    h.push({GameEvent::LostFocus});
    h.frame(0);
    EXPECT_EQ(g_active, 1);
    // This makes 150 ms since focus was gained, past the tenth of a second, so the second loss
    // counts.
    h.advance(100);
    h.push({GameEvent::LostFocus});
    h.frame(0);
    EXPECT_EQ(g_active, 0);
    h.push({GameEvent::GainedFocus});
    h.frame(0);
    EXPECT_EQ(g_active, 1);
}

TEST(FrameLoop, FocusClockRunsFromProgramStartNotFromTheLoop) {
    GameHarness h(noGame());
    struct Case {
        std::uint32_t startedBeforeLoop, lossAfterLoop;
        std::uint8_t activeAfter;
    } cases[] = {
        {5000, 0, 0},  // the intro ran long: a loss at once counts
        {0, 50, 1},
        {0, 150, 0},
    };
    for (const Case& c : cases) {
        // A loss that counted in the previous case leaves this at 0, which would hide the result
        // of the next one.
        g_active = 1;
        testsupport::QueueEvents events;
        FrameLoop loop(nullptr, &events, h.platform().nowMs - c.startedBeforeLoop);
        h.advance(c.lossAfterLoop);
        loop.handleEvent({GameEvent::LostFocus});
        EXPECT_EQ(g_active, c.activeAfter) << c.startedBeforeLoop << " / " << c.lossAfterLoop;
    }
}

TEST(FrameLoop, MouseReachesTheTouchRegistry) {
    GameHarness h;
    TouchProbe probe;
    probe.setTouchArea(100, 100, 50, 50);
    h.frame(0);
    h.frame(8);
    h.click(120, 120);
    EXPECT_EQ(probe.began, 1);
    EXPECT_EQ(probe.ended, 2);  // held owner, then the owner under the release
    // A drag repeats presses: the held owner gets a touch-moved, not a second touch-began.
    h.frame(4);
    h.push({GameEvent::MousePressed, -1, 110, 110});
    h.frame(4);
    h.push({GameEvent::MouseMoved, -1, 115, 115});
    h.frame(0);
    // One for the click and one for the new press; a move treated as a fresh touch would make it
    // three.
    EXPECT_EQ(probe.began, 2);
    EXPECT_FLOAT_EQ(probe.lastX_, 115.0f);
}

TEST(FrameLoop, QuitRequestClosesTheLoop) {
    GameHarness h(noGame());
    EXPECT_TRUE(h.loop().frame());
    g_quitRequested = 1;
    EXPECT_FALSE(h.loop().frame());
}

TEST(WindowMode, SmallDesktopStartsFullscreenAndRefusesToGoWindowed) {
    testsupport::HarnessOptions o;
    o.windowed = false;
    GameHarness h(o);
    h.platform().desktopWidth = 1024;
    h.platform().desktopHeight = 768;
    // The harness was built before the desktop shrank, so the size has to be measured again before
    // the mode is chosen.
    measureDesktop();
    g_userData->intMap[UserData::hashKey("windowed")] = 1;
    chooseWindowMode();
    EXPECT_EQ(g_windowed, 0);
    // The stored wish for a window is overwritten too, not just passed over for this run.
    EXPECT_EQ(g_userData->getInt("windowed"), 0);
    EXPECT_FALSE(toggleFullscreen());
    EXPECT_EQ(g_windowed, 0);
    ASSERT_EQ(h.platform().messages.size(), 1u);
    EXPECT_EQ(h.platform().messages[0], "Error: Feature Not Supported At Current Desktop Resolution");
}

TEST(WindowMode, ToggleSettlesForOneSecondBeforeTicksResume) {
    GameHarness h;
    h.frame(0);
    ASSERT_TRUE(toggleFullscreen());
    EXPECT_EQ(g_windowed, 0);
    EXPECT_EQ(g_userData->getInt("windowed"), 0);
    EXPECT_EQ(g_active, 0);
    h.frame(500);
    EXPECT_EQ(g_active, 0);
    // 500 + 600 = 1100 ms since the toggle, so the one-second wait is over.
    h.frame(600);
    EXPECT_EQ(g_active, 1);
    EXPECT_FALSE(h.loop().settling());
}
