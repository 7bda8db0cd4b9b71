#include "support/game_harness.h"

#include <cstring>

#include <gtest/gtest.h>

#include "engine/context.h"
#include "engine/context_manager.h"
#include "engine/game.h"
#include "engine/program.h"
#include "gameplay/game_screens.h"

namespace testsupport {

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

void GameHarness::click(float x, float y) {
    // Windowed: window pixels are logical pixels (less the desktop correction).
    const int corr = g_display.desktopHeight == 768 ? 31 : 0;
    GameEvent down{GameEvent::MousePressed, -1, static_cast<int>(x), static_cast<int>(y) - corr};
    GameEvent up{GameEvent::MouseReleased, -1, static_cast<int>(x), static_cast<int>(y) - corr};
    push(down);
    frame(0);
    push(up);
    frame(0);
}

void GameHarness::runScreen(qiv::Context* screen) {
    tick(4);
    ASSERT_NE(g_contextManager, nullptr);
    ASSERT_EQ(g_contextManager->inTransition_, 0);
    replaceScreen(screen);
}

void GameHarness::replaceScreen(qiv::Context* screen) {
    delete g_contextManager->current_;
    screen->enterState(qiv::kContextRunning);
    g_contextManager->current_ = screen;
}

void GameHarness::key(int code, bool down) {
    push({down ? GameEvent::KeyPressed : GameEvent::KeyReleased, code});
}

}  // namespace testsupport
