#pragma once
// The frame loop: window events, the wall clock, fixed 4 ms ticks and one draw per frame.
#include <cstdint>
#include <deque>

#include "data/clock_and_input.h"
#include "engine/frame_pacer.h"

namespace sf {
class RenderWindow;
class Sprite;
class Texture;
}  // namespace sf

extern std::uint8_t g_windowed;
extern std::uint8_t g_active;
extern std::uint8_t g_quitRequested;
extern sf::RenderWindow* g_window;

// What start-up measured of the desktop and chose for full-screen.
struct DisplayState {
    float desktopAspect = 1.6f;
    bool narrowDesktop = false;
    int fullscreenWidth = 1024;
    int fullscreenHeight = 768;
    int desktopWidth = 0;
    int desktopHeight = 0;
    int scissor[4] = {0, 0, 0, 0};
    // The window waits for vertical sync: asked for, and not refused by the driver.
    bool verticalSync = false;
};
extern DisplayState g_display;

// True while the game draws a frame that the frame loop has just cleared in
// full, nothing drawn since: a clear at the start of the game's draw would
// change no pixel.
extern bool g_frameCleared;

// An event as the game sees it, with the game's own key codes.
struct GameEvent {
    enum Kind { Closed, LostFocus, GainedFocus, KeyPressed, KeyReleased, MousePressed, MouseReleased, MouseMoved };
    Kind kind = Closed;
    int key = -1;  // KeyPressed / KeyReleased
    int x = 0;     // mouse events, window pixels
    int y = 0;
};

// Where events come from: the window, or a test's queue.
class EventSource {
public:
    virtual ~EventSource() = default;
    virtual bool poll(GameEvent& out) = 0;
};

// The window's events, translated; keys without a game code are dropped.
class WindowEventSource final : public EventSource {
public:
    explicit WindowEventSource(sf::RenderWindow& window) : window_(window) {}
    bool poll(GameEvent& out) override;

private:
    sf::RenderWindow& window_;
};

// The window library's key code for an SFML 2 key, or -1.
int translateSfmlKey(int sfmlKey);

// Milliseconds from prev to now; a backwards step counts 0, a jump is capped, a wrap is exact.
constexpr std::uint32_t kMaxCatchUpMs = 250;
std::uint32_t elapsedMs(std::uint32_t prev, std::uint32_t now);

// Maps a window point into the 1024 x 768 logical space.
void mapWindowPoint(int x, int y, float& outX, float& outY);

void initGLState();
void updateProjection();
void pumpMessages();
bool toggleFullscreen();

// State of the loop that lives in main in a single-file program.
class FrameLoop {
public:
    FrameLoop(sf::RenderWindow* window, EventSource* events);
    // The focus and toggle clocks run from `clocksStartMs`, the program's start.
    FrameLoop(sf::RenderWindow* window, EventSource* events, std::uint32_t clocksStartMs);
    ~FrameLoop();

    // Start-up steps 11 to 13: letterbox values, cursor and side-bar sprites.
    void prepare();
    // One frame: events, clock, ticks, draw. Returns false once the window is closed.
    bool frame();
    void handleEvent(const GameEvent& e);
    // Runs `n` fixed ticks directly (tests).
    void tick(int n);
    void draw();
    // Off by default (tests step frames as fast as they like): when on and the
    // window has no vertical sync, each frame ends at the next 60 Hz frame time.
    void setFramePacing(bool on) { pacing_ = on; }

    bool open() const { return open_; }
    void close();
    std::uint32_t accumulator() const { return accumulator_; }
    bool mouseHeld() const { return mouseHeld_; }
    bool settling() const { return settling_; }
    float cursorX() const { return cursorX_; }
    float cursorY() const { return cursorY_; }

    // The loop that toggleFullscreen talks to.
    static FrameLoop* current();
    void onWindowRecreated(sf::RenderWindow* window);
    void startSettling();

private:
    void runTick();
    void loadSprites();

    sf::RenderWindow* window_;
    EventSource* events_;
    bool open_ = true;
    bool mouseHeld_ = false;
    std::uint32_t accumulator_ = 0;
    float scale_ = 1.0f;
    int halfMargin_ = 0;
    int yCorrection_ = 0;
    float cursorX_ = 0.0f;
    float cursorY_ = 0.0f;
    bool settling_ = false;
    std::uint32_t focusGainMs_ = 0;
    std::uint32_t toggleMs_ = 0;
    sf::Texture* textures_[3] = {nullptr, nullptr, nullptr};
    sf::Sprite* sprites_[4] = {nullptr, nullptr, nullptr, nullptr};
    bool pacing_ = false;
    FramePacer pacer_;
};
