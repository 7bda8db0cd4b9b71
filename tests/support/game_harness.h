#pragma once
// Drives the game without main: an injected clock and event queue, with or without a window.
#include <SFML/Graphics/RenderWindow.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame_loop.h"
#include "platform/platform.h"

namespace qiv {
class Context;
class GameContext;
class MenuContext;
}

namespace testsupport {

// Platform services with a settable clock, desktop and display modes; message boxes are recorded.
class FakePlatform : public platform::Platform {
public:
    bool acquireInstanceLock(const std::string&) override { return !lockTaken; }
    void releaseInstanceLock() override {}
    void messageBox(const std::string& text, const std::string& caption) override {
        messages.push_back(caption + ": " + text);
    }
    std::string documentsFolder() override { return documents; }
    std::vector<platform::DisplayMode> enumerateDisplayModes() override { return modes; }
    std::vector<platform::DisplayMode> fullscreenModes() override { return listedModes.empty() ? modes : listedModes; }
    void desktopSize(int& w, int& h) override {
        w = desktopWidth;
        h = desktopHeight;
    }
    void minimizeWindow(unsigned long) override { ++minimized; }
    std::string programFolder() override { return "."; }
    std::uint32_t systemTimeMs() override { return nowMs; }

    std::uint32_t nowMs = 1000000;
    bool lockTaken = false;
    int desktopWidth = 1920;
    int desktopHeight = 1080;
    std::vector<platform::DisplayMode> modes{{1920, 1080, 32}};
    std::vector<platform::DisplayMode> listedModes;
    std::string documents = platform::posix().documentsFolder();
    std::vector<std::string> messages;
    int minimized = 0;
};

class QueueEvents : public EventSource {
public:
    bool poll(GameEvent& out) override {
        if (queue.empty()) return false;
        out = queue.front();
        queue.pop_front();
        if (onDeliver) onDeliver(out);
        return true;
    }
    std::deque<GameEvent> queue;
    // Sees every event as the frame loop takes it (input logs).
    std::function<void(const GameEvent&)> onDeliver;
};

struct HarnessOptions {
    bool window = false;    // open the real window (needs a display)
    bool windowed = true;   // window mode at start
    bool createGame = true; // create and initialise qiv::Game
};

class GameHarness {
public:
    explicit GameHarness(HarnessOptions options = {});
    ~GameHarness();

    FakePlatform& platform() { return platform_; }
    FrameLoop& loop() { return *loop_; }
    sf::RenderWindow* window() { return window_.get(); }
    QueueEvents& events() { return events_; }

    // Advances the injected wall clock.
    void advance(std::uint32_t ms) { platform_.nowMs += ms; }
    // One frame after `ms` of wall clock.
    void frame(std::uint32_t ms = 0);
    // `n` fixed ticks, bypassing the clock.
    void tick(int n);
    // Press and release at a logical point, each delivered by a frame.
    void click(float x, float y);
    // A press, a release, or a press moved in steps to another point and released there.
    void press(float x, float y);
    void release(float x, float y);
    void drag(float x0, float y0, float x1, float y1, int steps = 4);
    // Frames of 16 ms of wall clock until `ms` have passed.
    void runFor(std::uint32_t ms);
    // The name of the menu the current screen shows; empty when it is no menu screen.
    std::string runningMenuName() const;
    // The menu screen that is current, or null.
    qiv::MenuContext* runningMenu() const;
    // Records in the touch registry.
    static int liveTouchRecords();
    // Makes the sample archive built beside the tests the game's archive.
    static void installSampleArchive();
    // The same with entries replaced or added.
    static void installSampleArchive(const std::map<std::string, std::vector<std::uint8_t>>& changes);
    void push(const GameEvent& e) { events_.queue.push_back(e); }
    void key(int code, bool down);
    // Lets the first switch end, then runs `screen` (handed to the manager) in place of the splash.
    void runScreen(qiv::Context* screen);
    // Deletes the current screen and runs `screen` in its place.
    void replaceScreen(qiv::Context* screen);
    // Leaves the running screen for a level (mode 0 one player, 1 two players) and runs frames
    // of one tick until the level runs; null when it does not within `limit` of them.
    qiv::GameContext* startLevel(int levelId, int mode, int limit = 5000);

private:
    GameEvent mouse(GameEvent::Kind kind, float x, float y) const;

    FakePlatform platform_;
    platform::Platform* previous_ = nullptr;
    QueueEvents events_;
    std::unique_ptr<sf::RenderWindow> window_;
    std::unique_ptr<FrameLoop> loop_;
};

// Resets the frame loop's globals to their start values.
void resetLoopGlobals();

}  // namespace testsupport
