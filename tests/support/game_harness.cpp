/*
 * Sets up the game's globals for a test, drives the frame loop from a settable clock and an event
 * queue, and tears it all down again. Input helpers queue an event that a frame then delivers;
 * frames move the clock first, while ticks leave it alone. The harness owns the window, the loop
 * and the global game object. As the state is global, two live harnesses would overwrite each
 * other's.
 */
#include "support/game_harness.h"

#include <cstring>

#include <gtest/gtest.h>

#include "engine/context.h"
#include "engine/context_manager.h"
#include "engine/game.h"
#include "engine/program.h"
#include "data/archive.h"
#include "engine/touch_registry.h"
#include "gameplay/game_context.h"
#include "gameplay/game_screens.h"
#include "menu/menu_context.h"
#include "support/archive_overlay.h"
#include "tools/datakit/zip_writer.h"

namespace testsupport {

// Runs at both ends of a harness's life, so held keys, game time or a quit request do not leak
// into the next test.
void resetLoopGlobals() {
    g_windowed = 1;
    g_active = 1;
    g_gameTime = 0;
    g_tickLength = 4;
    g_nowMs = 0;
    g_prevMs = 0;
    std::memset(g_keyDown, 0, sizeof g_keyDown);
    std::memset(g_keyPressed, 0, sizeof g_keyPressed);
    g_quitRequested = 0;
    g_display = DisplayState{};
}

GameHarness::GameHarness(HarnessOptions options) {
    installGameScreens();
    previous_ = platform::install(&platform_);
    resetLoopGlobals();
    measureDesktop();
    // Has to follow resetLoopGlobals, which sets g_windowed to 1.
    g_windowed = options.windowed ? 1 : 0;
    if (options.window) {
        window_ = std::make_unique<sf::RenderWindow>();
        createGameWindow(*window_, !options.windowed, false);
        g_window = window_.get();
        initGLState();
    }
    if (options.createGame) {
        g_game = new qiv::Game;
        g_game->init();
    }
    if (options.window) {
        initGLState();
        updateProjection();
    }
    loop_ = std::make_unique<FrameLoop>(window_.get(), &events_);
    loop_->prepare();
}

GameHarness::~GameHarness() {
    // The game goes while the window and its GL context still exist, and the loop before the
    // window it points to. The previous platform returns last.
    delete g_game;
    g_game = nullptr;
    loop_.reset();
    if (window_) window_->close();
    window_.reset();
    g_window = nullptr;
    resetLoopGlobals();
    platform::install(previous_);
}

void GameHarness::frame(std::uint32_t ms) {
    advance(ms);
    loop_->frame();
}

void GameHarness::tick(int n) { loop_->tick(n); }

GameEvent GameHarness::mouse(GameEvent::Kind kind, float x, float y) const {
    // Windowed: window pixels are logical pixels (less the desktop correction).
    const int corr = g_display.desktopHeight == 768 ? 31 : 0;
    // On a desktop 768 high, logical y 100 becomes window y 69. Fractions are cut off.
    return GameEvent{kind, -1, static_cast<int>(x), static_cast<int>(y) - corr};
}

void GameHarness::click(float x, float y) {
    press(x, y);
    release(x, y);
}

void GameHarness::press(float x, float y) {
    push(mouse(GameEvent::MousePressed, x, y));
    // Zero ms delivers the event without moving the clock.
    frame(0);
}

void GameHarness::release(float x, float y) {
    push(mouse(GameEvent::MouseReleased, x, y));
    frame(0);
}

void GameHarness::drag(float x0, float y0, float x1, float y1, int steps) {
    press(x0, y0);
    for (int i = 1; i <= steps; ++i) {
        // From x 0 to 100 in 4 steps the moves land on 25, 50, 75 and 100, one 16 ms frame each.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        push(mouse(GameEvent::MouseMoved, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t));
        frame(16);
    }
    release(x1, y1);
}

void GameHarness::runFor(std::uint32_t ms) {
    // Rounds up to whole frames: 20 ms runs two of them, 32 ms in all.
    for (std::uint32_t done = 0; done < ms; done += 16) frame(16);
}

qiv::MenuContext* GameHarness::runningMenu() const {
    return g_contextManager ? dynamic_cast<qiv::MenuContext*>(g_contextManager->current_) : nullptr;
}

std::string GameHarness::runningMenuName() const {
    qiv::MenuContext* m = runningMenu();
    return m ? m->currentMenuName_ : std::string();
}

int GameHarness::liveTouchRecords() {
    int n = 0;
    for (TouchRecord* r : g_touchRegistry) n += r != nullptr;
    return n;
}

void GameHarness::installSampleArchive() {
    std::vector<std::uint8_t> image;
    // A failed read fails the test and returns here, leaving the current archive in place.
    ASSERT_TRUE(datakit::readWholeFile(WOB_SAMPLE_ARCHIVE, image)) << WOB_SAMPLE_ARCHIVE;
    useArchiveImage(std::move(image));
}

void GameHarness::installSampleArchive(const std::map<std::string, std::vector<std::uint8_t>>& changes) {
    installSampleArchive();
    overlayArchive(changes);
}

void GameHarness::runScreen(qiv::Context* screen) {
    tick(4);
    ASSERT_NE(g_contextManager, nullptr);
    ASSERT_EQ(g_contextManager->inTransition_, 0);
    replaceScreen(screen);
}

void GameHarness::replaceScreen(qiv::Context* screen) {
    // No transition takes place: the old screen is deleted, the new one put straight into its
    // running state, and the manager's pointer swapped.
    delete g_contextManager->current_;
    screen->enterState(qiv::kContextRunning);
    g_contextManager->current_ = screen;
}

void GameHarness::key(int code, bool down) {
    push({down ? GameEvent::KeyPressed : GameEvent::KeyReleased, code});
}

qiv::GameContext* GameHarness::startLevel(int levelId, int mode, int limit) {
    if (!g_contextManager) tick(4);
    ContextManager* cm = g_contextManager;
    // Frames of one tick each: the loading screen's animation follows the wall clock.
    for (int n = 0; cm && cm->inTransition_ && n < limit; ++n) frame(4);
    if (!cm || !cm->current_ || cm->inTransition_) return nullptr;
    // Mode and level are set before the screen is told to leave, so both are in place when the
    // switch begins.
    cm->nextMode_ = mode == 1 ? kNextTwoPlayerLevel : kNextOnePlayerLevel;
    cm->current_->setNextContext(levelId);
    cm->current_->enterState(qiv::kContextWantsToLeave);
    for (int n = 0; n < limit; ++n) {
        frame(4);
        // current_ is read afresh after each frame because the switch replaces it; the cast
        // rejects screens that are not levels. This wait has its own count, so with the one above
        // up to twice `limit` frames can run.
        auto* level = dynamic_cast<qiv::GameContext*>(cm->current_);
        if (level && !cm->inTransition_ && level->state_ == qiv::kContextRunning) return level;
    }
    return nullptr;
}

}  // namespace testsupport
