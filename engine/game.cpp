/*
 * Holds the game's start-up, per-tick update, drawing and shut-down, along with screen shake and
 * random numbers. initGame sets GL state and loads the data once; updateGame then creates the
 * screen manager on its first active tick and advances it afterwards. Game::draw picks the
 * transition or the current screen, flushes the sprite batch and ages the shake. These steps share
 * global objects, and drawing does nothing until both the data and the manager exist.
 */
#include "engine/game.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "data/archive.h"
#include "data/localization_manager.h"
#include "data/save_game.h"
#include "data/user_data.h"
#include "engine/context.h"
#include "engine/context_manager.h"
#include "engine/frame_loop.h"
#include "engine/screen_hooks.h"
#include "engine/touch_registry.h"
#include "engine/transition_screen.h"
#include "render/entity.h"
#include "render/gl_state_cache.h"
#include "render/matrix4.h"
#include "render/sound_manager.h"
#include "render/sprite_batch.h"

qiv::Game* g_game = nullptr;
std::uint8_t g_initialized = 0;

// A magnitude of 0 marks a free slot.
float g_shakeMagnitude[kShakeSlots] = {};
std::int32_t g_shakeDuration[kShakeSlots] = {};
std::int32_t g_shakeFrame = 0;

namespace {
std::uint32_t g_randomState = 42;
bool g_randomSeeded = false;

void say(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}
}  // namespace

// Also runs after a switch of window mode, since the new context has lost this state. Running
// shakes are dropped as well.
void initGame() {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    GLStateCache::enable(GL_TEXTURE_2D);
    GLStateCache::enable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    initGameData();
    g_viewMatrix.setIdentity();
    for (int i = 0; i < kShakeSlots; ++i) {
        g_shakeMagnitude[i] = 0.0f;
        g_shakeDuration[i] = 0;
    }
}

void initGameData() {
    if (g_initialized) return;
    say("Setting default user data\n");
    loadSettings();
    say("Initializing Sound\n");
    if (g_soundManager && g_userData) {
        // Settings are stored as percentages: 50 becomes 0.5, and 150 is clamped to 1.
        const float v = static_cast<float>(g_userData->getInt("sound")) / 100.0f;
        g_soundManager->soundVolume_ = std::clamp(v, 0.0f, 1.0f);
        // The music command reports the stored setting, which the music stream also plays at.
        const float m = static_cast<float>(g_userData->getInt("music")) / 100.0f;
        g_soundManager->musicVolume_ = std::clamp(m, 0.0f, 1.0f);
    }
    LocalizationManager* loc = LocalizationManager::getInstance();
    say("MenuContext::MenuContext: language is INVALID\n");
    say("LocalizationManager->loadLanguage(EN)\n");
    loc->loadLanguage(0);
    g_initialized = 1;
    resetTouchRegistry();
    say("Setting up FBO\n");
    resetSaveGame();
    loadSaveGame();
    if (screenHooks().createOverlay) screenHooks().createOverlay();
    std::memset(g_keyDown, 0, sizeof g_keyDown);
    std::memset(g_keyPressed, 0, sizeof g_keyPressed);
    say("Finished init\n");
    if (!g_loadedFile) g_loadedFile = new LoadedFile;
}

// The manager, and the screens it owns, go before the user data and the sound manager. Pointers
// are nulled and g_initialized is cleared, so later update and draw calls return early.
void shutdownGame() {
    delete g_localizationManager;
    g_localizationManager = nullptr;
    deleteRecycledObjects();
    clearTouchRegistry();
    delete g_contextManager;
    g_contextManager = nullptr;
    g_initialized = 0;
    delete g_userData;
    g_userData = nullptr;
    delete g_soundManager;
    g_soundManager = nullptr;
    freeLoadedFile();
}

void updateGame() {
    if (!g_active || !g_initialized) return;
    if (!g_contextManager) {
        g_contextManager = new ContextManager;
        g_contextManager->startSplash();
    } else {
        g_contextManager->update();
    }
    if (screenHooks().updateOverlay) screenHooks().updateOverlay();
    // A key press is visible for one tick, even when a frame runs several. While the game is
    // inactive the early return above leaves presses in place.
    std::memset(g_keyPressed, 0, sizeof g_keyPressed);
}

void requestPause() {
    ContextManager* cm = g_contextManager;
    if (!cm || cm->paused_ || !cm->current_) return;
    qiv::Context* ctx = cm->current_;
    // Menu screens report type 2 and are not paused.
    if (ctx->getType() == 2) return;
    if (ctx->drawKind_ == qiv::kDrawPlayScreen) {
        if (ctx->state_ == 4) return;
        // The menu is named before the pause below changes the screen's state.
        ctx->setPendingMenu("in_game_menu", false);
    }
    cm->pauseCurrent();
}

void addScreenShake(float magnitude) {
    // Restarting the frame count also restarts the swing of shakes already running. With all slots
    // taken the new shake is dropped, but the restart still happens.
    g_shakeFrame = 0;
    for (int i = 0; i < kShakeSlots; ++i) {
        if (g_shakeMagnitude[i] == 0.0f) {
            g_shakeDuration[i] = 250;
            g_shakeMagnitude[i] = magnitude;
            return;
        }
    }
}

void resetScreenShake() {
    g_shakeFrame = 0;
    for (float& m : g_shakeMagnitude) m = 0.0f;
}

void screenShakeOffset(float& dx, float& dy) {
    float sum = 0.0f;
    for (float m : g_shakeMagnitude) sum += m;
    const float n = static_cast<float>(g_shakeFrame);
    // sin(n) / n tends to 1 at 0, so that value is set directly to avoid dividing zero by zero. At
    // frame 1 the offsets are about 0.38 and 0.60 times the summed magnitude; at frame 0 both are
    // 0.
    const float k = (n == 0.0f) ? 1.0f : std::sin(n) / n;
    const float s = std::sin(n);
    dx = std::cos(n) * k * sum * s;
    dy = k * sum * s * s;
}

void decayScreenShake() {
    for (int i = 0; i < kShakeSlots; ++i) {
        if (g_shakeDuration[i] == 0) continue;
        // With a duration of 250 the loss is 0.008 per drawn frame, so a magnitude of 2 fades in
        // about 250 frames and 1 in about 125. Slots with duration 0 are skipped above, which
        // avoids a division by zero.
        g_shakeMagnitude[i] -= 2.0f / static_cast<float>(g_shakeDuration[i]);
        if (g_shakeMagnitude[i] < 0.0f) g_shakeMagnitude[i] = 0.0f;
    }
    ++g_shakeFrame;
}

// Seeds itself from the processor clock on first use unless seedRandomFloat ran earlier. A fixed
// seed therefore gives a repeatable sequence.
float randomFloat() {
    if (!g_randomSeeded) {
        g_randomSeeded = true;
        g_randomState = static_cast<std::uint32_t>(std::clock());
    }
    g_randomState = g_randomState * 1103515245u + 12345u;
    return randomFraction(g_randomState);
}

void seedRandomFloat(std::uint32_t seed) {
    g_randomSeeded = true;
    g_randomState = seed;
}

// Divides the low 28 bits by 2 to the power 28: 0x08000000 gives 0.5, and the upper four bits have
// no effect.
float randomFraction(std::uint32_t state) {
    // A float holds 24 bits: the top few 28-bit values round up to 1, which callers use as an index.
    const float r = static_cast<float>(state & 0x0FFFFFFFu) * (1.0f / 268435456.0f);
    return std::min(r, std::nextafter(1.0f, 0.0f));
}

namespace qiv {

Game::~Game() { shutdownGame(); }

bool Game::init() {
    initGame();
    return true;
}

void Game::onInput(const char* eventName, void*, float x, float y) {
    if (!eventName) return;
    // A drag counts as a press at the new point. Names other than these three are ignored.
    if (std::strcmp(eventName, "onMouseDragged") == 0 || std::strcmp(eventName, "onMouseDown") == 0)
        touchPress(x, y);
    else if (std::strcmp(eventName, "onMouseUp") == 0)
        touchRelease(x, y);
}

void Game::draw(const float*, const float*) {
    if (!g_initialized || !g_contextManager) return;
    GLStateCache::enable(GL_TEXTURE_2D);
    GLStateCache::disable(GL_LIGHTING);
    GLStateCache::disable(GL_CULL_FACE);
    GLStateCache::enable(GL_BLEND);
    glColor4ub(255, 255, 255, 255);
    glAlphaFunc(GL_GREATER, 0.0f);
    glDepthFunc(GL_LEQUAL);
    ContextManager* cm = g_contextManager;
    // After the frame loop's full clear the clears below would only fill the
    // same pixels again: half of an idle screen's fill.
    const bool cleared = g_frameCleared;
    if (cm->inTransition_) {
        if (!cleared) glClear(GL_DEPTH_BUFFER_BIT);
        GLStateCache::disable(GL_DEPTH_TEST);
        if (cm->transitionScreen_) cm->transitionScreen_->draw();
    } else if (cm->current_) {
        qiv::Context* ctx = cm->current_;
        if (ctx->drawKind_ == 1) {
            glClearDepth(1.0);
            if (!cleared) glClear(GL_DEPTH_BUFFER_BIT);
            float dx = 0.0f, dy = 0.0f;
            screenShakeOffset(dx, dy);
            // The shift stays in the model-view matrix after this call; the frame loop's push and
            // pop around the draw remove it.
            glTranslatef(dx, dy, 0.0f);
            ctx->draw();
        } else {
            glClearDepth(1.0);
            if (!cleared) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            ctx->render();
        }
        if (screenHooks().drawOverlay) screenHooks().drawOverlay();
    }
    // Sprites still waiting in the batch must be drawn before disableAll changes the state they
    // rely on.
    if (g_spriteBatch) g_spriteBatch->flush();
    // Shake ages by drawn frame, not by tick, and does so during transitions too.
    decayScreenShake();
    GLStateCache::disableAll();
}

}  // namespace qiv
