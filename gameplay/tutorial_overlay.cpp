/*
 * Shows one hint pop-up at a time, with its whole state in globals. selectTutorial() picks the
 * text, showTutorial() starts the timers, and updateTutorialOverlay() takes the pop-up through
 * fade-in, hold and fade-out while drawTutorialOverlay() turns the fade into transparency.
 * createTutorialOverlay() has to run first to make the font, balloon and touch area. A touch or
 * the end of the hold leads to hideTutorial(), which also resumes a paused game.
 */
#include "gameplay/tutorial_overlay.h"

#include <SFML/Audio/Music.hpp>

#include "data/clock_and_input.h"
#include "data/localization_manager.h"
#include "data/save_game.h"
#include "engine/context.h"
#include "engine/context_manager.h"
#include "render/raster_font.h"
#include "render/sprite.h"
#include "render/sprite_batch.h"
#include "render/texture.h"
#include "render/utf8.h"

RasterFont* g_tutorialFont = nullptr;
Sprite* g_tutorialBalloon = nullptr;
TutorialTouch* g_tutorialTouch = nullptr;
Sound g_tutorialPopSound;
std::u16string g_tutorialText;
std::int32_t g_tutorialIndex = 0;
std::uint8_t g_tutorialShowing = 0;
std::int32_t g_tutorialShowTimer = 0;
std::int32_t g_tutorialHideTimer = 0;
// Counts down only after the fade-in has ended; hideTutorial() sets it to -1 to switch it off.
std::int32_t g_tutorialAutoHide = 0;
// Runs against the opacity: 0 is fully shown and 1 is invisible.
float g_tutorialFade = 0.0f;
// Nonzero for hints within a level, which are drawn as text without the balloon.
std::int32_t g_tutorialCompact = 0;

namespace {
const char kBalloonTexture[] = "game/data/images/menus/menu_toot.png";
const char kPopSound[] = "game/data/audio/sounds/tutorial_pop.ogg";
constexpr std::int32_t kTouchPriority = 1000;

// Switches and paused levels freeze and hide the pop-up.
bool managerPaused() { return g_contextManager && g_contextManager->paused_; }

// Resets the values only; the font, balloon and touch objects are replaced by
// createTutorialOverlay().
void resetState() {
    g_tutorialText.clear();
    g_tutorialIndex = 0;
    g_tutorialShowing = 0;
    g_tutorialShowTimer = 0;
    g_tutorialHideTimer = 0;
    g_tutorialAutoHide = 0;
    g_tutorialFade = 0.0f;
    g_tutorialCompact = 0;
}
}  // namespace

void TutorialTouch::touchBegan(float, float) {
    if (hideTutorial()) setTouchEnabled(0);
}

void createTutorialOverlay() {
    // A new game in the same process (tests) makes the overlay again; the old touch record
    // went with the registry of the old game.
    delete g_tutorialFont;
    delete g_tutorialBalloon;
    delete g_tutorialTouch;
    resetState();

    g_tutorialFont = new RasterFont("font_main_wobbloms");
    g_tutorialFont->setAlignment(kAlignCenter);

    g_tutorialBalloon = new Sprite(loadTexture(kBalloonTexture), false, Matrix4());
    g_tutorialBalloon->batchFlags_ |= 7;
    g_tutorialBalloon->batched_ = 1;
    const float w = g_tutorialBalloon->srcRight_ - g_tutorialBalloon->srcLeft_;
    const float h = g_tutorialBalloon->srcBottom_ - g_tutorialBalloon->srcTop_;
    g_tutorialBalloon->setPosition(Vector3(512.0f + w / 5.0f, 314.0f + h / 5.0f, 0.0f));

    g_tutorialTouch = new TutorialTouch;
    if (TouchRecord* r = g_tutorialTouch->touchRecord()) r->priority = kTouchPriority;
    g_tutorialTouch->setTouchArea(90, 110, 300, 100);
    // Stays off until showTutorial(), so that a hidden pop-up takes no touches.
    g_tutorialTouch->setTouchEnabled(0);

    g_tutorialPopSound = Sound(kPopSound);
}

// Hints 1 to 5 map to texts 110 to 114 and hints 6 to 10 to 117 to 121, skipping 115 and 116. Hint
// 0 and numbers out of range fall back to 109.
int tutorialTextId(int hint) {
    if (hint >= 1 && hint <= 5) return 109 + hint;
    if (hint >= 6 && hint <= 10) return 111 + hint;
    return 109;
}

// Call before showTutorial(), which uses the index for the seen flag. A missing text leaves the
// pop-up empty.
void selectTutorial(int hint) {
    g_tutorialIndex = hint;
    const char* text = LocalizationManager::getInstance()->textAt(tutorialTextId(hint));
    g_tutorialText = text ? utf8ToWide(text) : std::u16string();
}

void showTutorial(bool compact) {
    if (g_tutorialTouch) g_tutorialTouch->setTouchEnabled(1);
    g_tutorialShowing = 1;
    g_tutorialShowTimer = kTutorialFadeMs;
    // Only hints 0 to 10 have a seen flag.
    if (g_tutorialIndex >= 0 && g_tutorialIndex < SaveGame::kTutorialCount)
        g_saveGame.tutorialSeen_[g_tutorialIndex] = 1;
    // At the sound volume, as every ordinary effect.
    g_tutorialPopSound.play(false, 1.0f);
    g_tutorialCompact = compact ? 1 : 0;
    g_tutorialAutoHide = kTutorialHoldMs;
    // A level's hints reach the file with the savegame written at the level's end.
    if (!compact) writeSaveGame();
}

// Cancels fade-in and hold and starts the fade-out. The pop-up still counts as showing until
// g_tutorialHideTimer has run down, which keeps it drawn and holds back the next level hint.
bool hideTutorial() {
    g_tutorialAutoHide = -1;
    g_tutorialShowTimer = -1;
    if (g_tutorialTouch) g_tutorialTouch->setTouchEnabled(0);
    g_tutorialHideTimer = kTutorialFadeMs;
    g_tutorialShowing = 0;
    ContextManager* cm = g_contextManager;
    // Reached by a touch, not by the automatic hide, because updateTutorialOverlay() stops early
    // while the manager is paused. During a transition the pause is left in place, but the music
    // stops either way.
    if (cm && cm->paused_) {
        if (!cm->inTransition_) {
            cm->paused_ = 0;
            if (cm->current_) cm->current_->resume();
        }
        if (cm->music_) cm->music_->stop();
    }
    return true;
}

bool isTutorialShowing() { return g_tutorialHideTimer > 0 || g_tutorialShowTimer > 0 || g_tutorialShowing; }

void updateTutorialOverlay() {
    if (managerPaused()) return;
    const float fade = static_cast<float>(kTutorialFadeMs);
    // The chain runs one phase at a time, so the hold does not shorten while the fade-in is still
    // going.
    if (g_tutorialShowTimer > 0) {
        g_tutorialShowTimer -= g_tickLength;
        g_tutorialFade = static_cast<float>(g_tutorialShowTimer) / fade;
    } else if (g_tutorialHideTimer > 0) {
        g_tutorialHideTimer -= g_tickLength;
        g_tutorialFade = 1.0f - static_cast<float>(g_tutorialHideTimer) / fade;
    } else if (g_tutorialAutoHide > 0) {
        g_tutorialAutoHide -= g_tickLength;
        if (g_tutorialAutoHide <= 0) hideTutorial();
    }
}

void drawTutorialOverlay() {
    if (managerPaused() || !isTutorialShowing()) return;
    const bool compact = g_tutorialCompact != 0;
    if (!compact && g_tutorialBalloon) {
        // The balloon shrinks to its size while it fades in and fades out at its size.
        const float s = g_tutorialHideTimer > 0 ? 1.0f : 1.0f + g_tutorialFade / 30.0f;
        // Kept aside because the transform is rebuilt each frame; scaling comes before the move so
        // that the balloon's place is not scaled too.
        const Vector3 p = g_tutorialBalloon->position_;
        g_tutorialBalloon->resetTransform();
        g_tutorialBalloon->scale(s, s, s);
        g_tutorialBalloon->translate(p.x, p.y, p.z);
        g_tutorialBalloon->setColor(255, 255, 255, static_cast<int>((1.0f - g_tutorialFade) * 255.0f));
        g_tutorialBalloon->draw();
    }
    setBatchColor(1.0f, 1.0f, 1.0f, 1.0f - g_tutorialFade);
    if (g_tutorialFont)
        g_tutorialFont->draw(512, compact ? 96 : 248, compact ? 800 : 460, g_tutorialText, 0, nullptr, 0, 0x47,
                             0.75f);
    // Back to opaque white, or whatever is drawn next would inherit the hint's fade.
    setBatchColor(1.0f, 1.0f, 1.0f, 1.0f);
}
