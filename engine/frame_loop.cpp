/*
 * Drives the program frame by frame: it translates window events, measures elapsed time, runs
 * fixed game ticks and draws the result. handleEvent turns input into key tables and logical touch
 * points, while frame() turns clock time into ticks through an accumulator. Full-screen display
 * scales the 1024 x 768 picture by height and centres it, so projection, scissor box, mouse
 * mapping and side bars all derive from the same scale and margin. Switching modes recreates the
 * window and its GL state, then lets focus settle before the game becomes active again.
 */
#include "engine/frame_loop.h"

#include <GL/gl.h>

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Event.hpp>

#include <cstring>

#include "data/archive.h"
#include "data/manager_ring.h"
#include "data/user_data.h"
#include "engine/context_manager.h"
#include "engine/game.h"
#include "engine/program.h"
#include "engine/touch_registry.h"
#include "platform/platform.h"

std::uint8_t g_windowed = 1;
std::uint8_t g_active = 1;
std::uint8_t g_quitRequested = 0;
sf::RenderWindow* g_window = nullptr;
DisplayState g_display;
bool g_frameCleared = false;

namespace {
FrameLoop* g_loop = nullptr;

sf::Music* contextMusic() { return g_contextManager ? g_contextManager->music_ : nullptr; }

void pauseMusic() {
    if (sf::Music* m = contextMusic()) m->pause();
}

void playMusic() {
    if (sf::Music* m = contextMusic()) m->play();
}

// Guards the key tables, which are indexed by code; -1, the default of an event without a key, is
// rejected.
bool validKey(int code) { return code >= 0 && code < kKeyCount; }
}  // namespace

int translateSfmlKey(int k) {
    using K = sf::Keyboard;
    // Letters come out as lower-case characters, so K::C gives 'c', and the digit row gives '0' to
    // '9'.
    if (k >= K::A && k <= K::Z) return 'a' + (k - K::A);
    if (k >= K::Num0 && k <= K::Num9) return '0' + (k - K::Num0);
    // From Escape to Pause both libraries keep the same order; the old one starts at 256.
    static_assert(K::Pause - K::Escape == 320 - 256, "key ranges differ");
    static_assert(K::Space - K::Escape == kKeySpace - kKeyEscape, "key ranges differ");
    static_assert(K::Enter - K::Escape == kKeyReturn - kKeyEscape, "key ranges differ");
    static_assert(K::LAlt - K::Escape == kKeyLAlt - kKeyEscape, "key ranges differ");
    if (k >= K::Escape && k <= K::Pause) return kKeyEscape + (k - K::Escape);
    // Keys outside the three ranges, the library's unknown key among them, have no game code.
    return -1;
}

bool WindowEventSource::poll(GameEvent& out) {
    sf::Event e;
    // A continue inside the switch fetches the next event, so dropped events don't end the polling
    // early. False means the queue is empty.
    while (window_.pollEvent(e)) {
        switch (e.type) {
        case sf::Event::Closed: out = {GameEvent::Closed}; return true;
        case sf::Event::LostFocus: out = {GameEvent::LostFocus}; return true;
        case sf::Event::GainedFocus: out = {GameEvent::GainedFocus}; return true;
        case sf::Event::KeyPressed:
        case sf::Event::KeyReleased: {
            const int code = translateSfmlKey(e.key.code);
            if (code < 0) continue;
            out = {e.type == sf::Event::KeyPressed ? GameEvent::KeyPressed : GameEvent::KeyReleased, code};
            return true;
        }
        case sf::Event::MouseButtonPressed:
        case sf::Event::MouseButtonReleased:
            // The button itself is not passed on, so all mouse buttons act alike.
            out = {e.type == sf::Event::MouseButtonPressed ? GameEvent::MousePressed : GameEvent::MouseReleased, -1,
                   e.mouseButton.x, e.mouseButton.y};
            return true;
        case sf::Event::MouseMoved:
            out = {GameEvent::MouseMoved, -1, e.mouseMove.x, e.mouseMove.y};
            return true;
        default: continue;
        }
    }
    return false;
}

// From 0xFFFFFFF0 to 0x10 the difference is 32 ms despite the wrap. From 100 back to 90 it is
// 0xFFFFFFF6, which falls in the upper half and counts as 0.
std::uint32_t elapsedMs(std::uint32_t prev, std::uint32_t now) {
    const std::uint32_t d = now - prev;  // unsigned: a wrap of the counter is exact
    if (d >= 0x80000000u) return 0;      // the clock stepped backwards
    return d > kMaxCatchUpMs ? kMaxCatchUpMs : d;
}

namespace {
// Height alone sets the scale: a 1080-pixel screen gives 1.40625.
float letterboxScale() { return static_cast<float>(g_display.fullscreenHeight) / 768.0f; }
// The width left over is split evenly: at 1920 x 1080 the picture is 1440 wide, which leaves 240
// pixels on each side.
int letterboxHalfMargin() {
    const float s = letterboxScale();
    return static_cast<int>(static_cast<float>(g_display.fullscreenWidth) - 1024.0f * s) / 2;
}
int windowedCorrection() { return g_display.desktopHeight == 768 ? 31 : 0; }
}  // namespace

// At 1920 x 1080 full-screen, the point (960, 540) becomes (720 / 1.40625, 540 / 1.40625), or
// (512, 384). Nothing is clamped, so a point over a side margin gives an x below 0 or above 1024.
void mapWindowPoint(int x, int y, float& outX, float& outY) {
    if (g_windowed) {
        outX = static_cast<float>(x);
        outY = static_cast<float>(y + windowedCorrection());
    } else {
        const float s = letterboxScale();
        outX = static_cast<float>(x - letterboxHalfMargin()) / s;
        outY = static_cast<float>(y) / s;
    }
}

// A new window brings a new GL context with default state, so this has to run again after the
// window is recreated.
void initGLState() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_INDEX_ARRAY);
    glEnable(GL_SCISSOR_TEST);
}

void updateProjection() {
    float s = letterboxScale();
    float margin = static_cast<float>(g_display.fullscreenWidth) - 1024.0f * s;
    int width = g_display.fullscreenWidth;
    int height = g_display.fullscreenHeight;
    if (g_windowed || g_display.narrowDesktop) {
        width = 1024;
        height = 768;
        s = 1.0f;
        margin = 0.0f;
    }
    // The box is in window pixels: at 1920 x 1080 full-screen it is x 240, y 0, width 1440, height
    // 1080. It is computed even when there is no window, while the GL calls below are skipped.
    g_display.scissor[0] = static_cast<int>(margin / 2.0f);
    g_display.scissor[1] = 0;
    g_display.scissor[2] = static_cast<int>(1024.0f * s);
    g_display.scissor[3] = g_windowed || g_display.narrowDesktop ? 768 : g_display.fullscreenHeight;
    if (!g_window) return;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Passing the height as bottom and 0 as top makes y grow downwards, matching mouse
    // coordinates.
    glOrtho(0.0, width, height, 0.0, -1000000.0, 1000000.0);
    // The shift comes before the scale so that it stays in window pixels; the other way round the
    // margin would be scaled as well.
    glTranslatef(margin / 2.0f, 0.0f, 0.0f);
    glScalef(s, s, 1.0f);
    // Later matrix calls expect the model-view stack, so it is left selected.
    glMatrixMode(GL_MODELVIEW);
}

void pumpMessages() {
    // The window library's event polling already drains the native queue.
}

// Returns false, with nothing changed, when the game is full-screen on a desktop no larger than
// 1024 x 768. Otherwise it rebuilds the window in the other mode and returns true.
bool toggleFullscreen() {
    if (g_display.desktopWidth <= 1024 && g_display.desktopHeight <= 768 && !g_windowed) {
        platform::current().messageBox("Feature Not Supported At Current Desktop Resolution", "Error");
        return false;
    }
    // updateGame does nothing while this is 0. A focus gain or the end of settling sets it back to
    // 1.
    g_active = 0;
    pauseMusic();
    if (g_window) {
        g_window->close();
        // g_windowed still holds the old mode here, so a windowed game passes true.
        createGameWindow(*g_window, g_windowed != 0, false);
        initGLState();
    }
    // The projection is for the mode just entered, so the flip comes first.
    g_windowed = g_windowed ? 0 : 1;
    updateProjection();
    // Sets the game's texture and blend state in the new context. Its data part returns at once
    // when already initialized, so settings and saves are not loaded again.
    initGame();
    if (g_loop) {
        g_loop->onWindowRecreated(g_window);
        // Recreating the window can produce a focus loss of its own. Settling keeps handleEvent
        // from minimizing the window because of it.
        g_loop->startSettling();
    }
    if (g_userData) g_userData->intMap[UserData::hashKey("windowed")] = g_windowed;
    if (g_window) g_window->setMouseCursorVisible(false);
    return true;
}

FrameLoop::FrameLoop(sf::RenderWindow* window, EventSource* events)
    : FrameLoop(window, events, platform::current().systemTimeMs()) {}

// The latest loop built becomes the one toggleFullscreen reaches. Because the focus clock starts
// here too, a focus loss in the first 100 ms is ignored.
FrameLoop::FrameLoop(sf::RenderWindow* window, EventSource* events, std::uint32_t clocksStartMs)
    : window_(window), events_(events), focusGainMs_(clocksStartMs), toggleMs_(clocksStartMs) {
    g_loop = this;
}

FrameLoop::~FrameLoop() {
    // Sprites hold pointers to their textures, so they are deleted first.
    for (auto*& s : sprites_) {
        delete s;
        s = nullptr;
    }
    for (auto*& t : textures_) {
        delete t;
        t = nullptr;
    }
    if (g_loop == this) g_loop = nullptr;
}

FrameLoop* FrameLoop::current() { return g_loop; }

void FrameLoop::prepare() {
    scale_ = letterboxScale();
    halfMargin_ = letterboxHalfMargin();
    // Must agree with the 4 ms that frame() takes from the accumulator for each tick.
    g_tickLength = 4;
    if (window_) loadSprites();  // textures need the window's GL context
    yCorrection_ = windowedCorrection();
    if (window_) window_->setMouseCursorVisible(false);
}

void FrameLoop::loadSprites() {
    const char* files[3] = {"game\\data\\images\\cursor\\cursor.png", "game\\data\\images\\cursor\\cursor2.png",
                            "game\\data\\images\\backgrounds\\side_bar.png"};
    for (int i = 0; i < 3; ++i) {
        textures_[i] = new sf::Texture;
        // A file that can't be read leaves an empty texture, so the sprites below still have a
        // valid object to point to.
        if (unsigned char* data = loadFile(files[i])) textures_[i]->loadFromMemory(data, g_loadedFile->size);
    }
    for (int i = 0; i < 4; ++i) sprites_[i] = new sf::Sprite;
    sprites_[0]->setTexture(*textures_[0], true);
    sprites_[1]->setTexture(*textures_[1], true);
    for (int i = 0; i < 2; ++i) {
        const auto sz = textures_[i]->getSize();
        // With the origin at the image's centre, setting the position puts that centre on the
        // pointer.
        sprites_[i]->setOrigin(static_cast<float>(sz.x) / 2.0f, static_cast<float>(sz.y) / 2.0f);
    }
    const auto bar = textures_[2]->getSize();
    const int bw = static_cast<int>(bar.x), bh = static_cast<int>(bar.y);
    sprites_[2]->setTexture(*textures_[2], true);
    sprites_[3]->setTexture(*textures_[2]);
    // The rectangle starts at the right edge and has a negative width, which flips the bar.
    sprites_[3]->setTextureRect(sf::IntRect(bw, 0, -bw, bh));  // mirrored
    for (int i = 2; i < 4; ++i) sprites_[i]->setScale(scale_, scale_);
    // The bar's right edge lands 32 logical units inside the picture: at 1920 x 1080 that is 240 +
    // 45 = 285 pixels. The right bar mirrors this and starts at 1920 - 240 - 45 - 1 = 1634.
    sprites_[2]->setPosition(static_cast<float>(halfMargin_) + 32.0f * scale_ - static_cast<float>(bw) * scale_, 0.0f);
    sprites_[3]->setPosition(
        static_cast<float>(g_display.fullscreenWidth - halfMargin_) - 32.0f * scale_ - 1.0f, 0.0f);
}

void FrameLoop::close() {
    open_ = false;
    if (window_) {
        window_->setActive(false);
        window_->close();
    }
}

void FrameLoop::startSettling() {
    settling_ = true;
    toggleMs_ = platform::current().systemTimeMs();
}

void FrameLoop::onWindowRecreated(sf::RenderWindow* window) { window_ = window; }

void FrameLoop::handleEvent(const GameEvent& e) {
    const std::uint32_t now = platform::current().systemTimeMs();
    switch (e.kind) {
    case GameEvent::Closed: close(); break;
    case GameEvent::LostFocus:
        // A loss within 100 ms of the last gain is taken as part of the same focus change and
        // dropped.
        if (now - focusGainMs_ <= 100) break;
        requestPause();
        // During settling the music and g_active were already stopped by the mode switch, so just
        // the flag is cleared and the next focus gain reactivates the game.
        if (!settling_) {
            g_active = 0;
            pauseMusic();
            if (!g_windowed && window_) platform::current().minimizeWindow(window_->getSystemHandle());
        }
        settling_ = false;
        if (window_) window_->setActive(false);
        break;
    case GameEvent::GainedFocus:
        g_active = 1;
        playMusic();
        settling_ = false;
        if (window_) window_->setActive(true);
        focusGainMs_ = now;
        break;
    case GameEvent::KeyPressed:
        if (!validKey(e.key)) break;
        // Repeated press events for a held key find g_keyDown already set, so g_keyPressed marks
        // the first press alone.
        if (!g_keyDown[e.key]) g_keyPressed[e.key] = 1;
        g_keyDown[e.key] = 1;
        if (e.key == kKeyEscape) requestPause();
        if (e.key == kKeyReturn && g_keyDown[kKeyLAlt]) toggleFullscreen();
        break;
    case GameEvent::KeyReleased:
        if (validKey(e.key)) g_keyDown[e.key] = 0;
        break;
    case GameEvent::MousePressed: {
        mouseHeld_ = true;
        float x, y;
        mapWindowPoint(e.x, e.y, x, y);
        if (g_game) g_game->onInput("onMouseDown", nullptr, x, y);
        break;
    }
    case GameEvent::MouseReleased: {
        float x, y;
        mapWindowPoint(e.x, e.y, x, y);
        if (g_game) g_game->onInput("onMouseUp", nullptr, x, y);
        mouseHeld_ = false;
        break;
    }
    case GameEvent::MouseMoved: {
        // The cursor sprite is placed in window pixels, while the game receives the mapped logical
        // point below.
        cursorX_ = static_cast<float>(e.x);
        cursorY_ = static_cast<float>(e.y + (g_windowed ? yCorrection_ : 0));
        for (int i = 0; i < 2; ++i)
            if (sprites_[i]) sprites_[i]->setPosition(cursorX_, cursorY_);
        float x, y;
        mapWindowPoint(e.x, e.y, x, y);
        touchHover(x, y);
        // Moving with a button held repeats the press event at the new position, which is how the
        // game sees a drag.
        if (mouseHeld_ && g_game) g_game->onInput("onMouseDown", nullptr, x, y);
        break;
    }
    }
}

void FrameLoop::runTick() {
    pumpMessages();
    updateManagers();
    // Game time advances even while g_active is 0, since that check sits inside updateGame.
    g_gameTime += static_cast<std::uint32_t>(g_tickLength);
    updateGame();
}

void FrameLoop::tick(int n) {
    for (int i = 0; i < n; ++i) runTick();
}

bool FrameLoop::frame() {
    const std::uint32_t now = platform::current().systemTimeMs();
    // If no focus event ends the settling within a second of the switch, the game is reactivated
    // here.
    if (settling_ && now - toggleMs_ > 1000) {
        g_active = 1;
        playMusic();
        settling_ = false;
    }
    if (g_quitRequested) close();
    GameEvent e;
    while (open_ && events_ && events_->poll(e)) handleEvent(e);
    if (!open_) return false;
    g_prevMs = g_nowMs;
    g_nowMs = platform::current().systemTimeMs();
    // A previous reading of 0 stands for no reading, so the first frame counts no elapsed time
    // instead of a capped jump.
    if (g_prevMs == 0) g_prevMs = g_nowMs;
    pumpMessages();
    accumulator_ += elapsedMs(g_prevMs, g_nowMs);
    updateManagers();
    // With 18 ms stored, four ticks run and 2 ms carry over. At most 3 ms carry over and 250 ms
    // are added, so a frame runs no more than 63 ticks.
    const std::uint32_t ticks = accumulator_ / 4;
    for (std::uint32_t i = 0; i < ticks; ++i) {
        runTick();
        accumulator_ -= 4;
    }
    draw();
    // Without vertical sync the loop would draw frame after frame as fast as it can.
    if (pacing_ && window_ && !g_display.verticalSync) pacer_.wait();
    return open_;
}

void FrameLoop::draw() {
    if (!window_ || !window_->isOpen()) return;
    // A focus loss deactivates the context; the frame's own GL calls need it back.
    window_->setActive(true);
    // Nothing uses the stencil, but clearing depth alone must keep its bits:
    // a software rasteriser then rewrites the packed buffer pixel by pixel.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    // The previous draw left the test off, so the clear above is not cut to the picture; from here
    // on drawing is.
    glEnable(GL_SCISSOR_TEST);
    // The game shifts the model-view matrix for screen shake, and the matching pop undoes that
    // before the next frame.
    glPushMatrix();
    glScissor(g_display.scissor[0], g_display.scissor[1], g_display.scissor[2], g_display.scissor[3]);
    static const float kLogical[4] = {0.0f, 0.0f, 1024.0f, 768.0f};
    g_frameCleared = true;
    if (g_game) g_game->draw(kLogical, kLogical);
    g_frameCleared = false;
    glPopMatrix();
    glDisable(GL_SCISSOR_TEST);
    // SFML changes GL state for its own drawing, so the game's state is saved around the sprites.
    // These sprites exist only after prepare() has run with a window.
    window_->pushGLStates();
    if (!g_windowed && !g_display.narrowDesktop) {
        window_->draw(*sprites_[2]);
        window_->draw(*sprites_[3]);
    }
    window_->draw(mouseHeld_ ? *sprites_[1] : *sprites_[0]);
    window_->popGLStates();
    window_->display();
    updateProjection();
}
