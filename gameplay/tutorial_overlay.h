#pragma once
// The tutorial pop-up: one short localised hint at a time above whatever screen is current.
// It fades in with a pop sound, stays five seconds or until it is clicked, and fades out.
// Menus show it with a speech balloon in the middle of the screen, levels as a compact line
// near the top. One overlay per process, made at game start.
#include <cstdint>
#include <string>

#include "engine/touch_registry.h"
#include "render/sound.h"

class RasterFont;
class Sprite;

// The clickable area that dismisses the pop-up.
class TutorialTouch : public qiv::ITouchable {
public:
    void touchEnded(float, float) override {}
    void touchBegan(float x, float y) override;
};

constexpr int kTutorialHintCount = 11;
constexpr std::int32_t kTutorialFadeMs = 800;
constexpr std::int32_t kTutorialHoldMs = 5000;

extern RasterFont* g_tutorialFont;
extern Sprite* g_tutorialBalloon;
extern TutorialTouch* g_tutorialTouch;
extern Sound g_tutorialPopSound;
extern std::u16string g_tutorialText;
extern std::int32_t g_tutorialIndex;
extern std::uint8_t g_tutorialShowing;
// Time left of the fade-in; -1 after a hide.
extern std::int32_t g_tutorialShowTimer;
// Time left of the fade-out.
extern std::int32_t g_tutorialHideTimer;
// Time left until the open pop-up hides itself; -1 after a hide.
extern std::int32_t g_tutorialAutoHide;
// 1 = transparent, 0 = opaque.
extern float g_tutorialFade;
extern std::int32_t g_tutorialCompact;

void createTutorialOverlay();
void updateTutorialOverlay();
void drawTutorialOverlay();
// Chooses the hint and loads its text; callers call it right before showTutorial.
void selectTutorial(int hint);
// Opens the pop-up of the selected hint; callers check isTutorialShowing and the seen flag first.
void showTutorial(bool compact);
// Starts the fade-out; always true.
bool hideTutorial();
// Open, fading in or fading out.
bool isTutorialShowing();
// The position in the localised text table of a hint's text.
int tutorialTextId(int hint);
