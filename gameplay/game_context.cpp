/*
 * Runs a play screen as a state machine driven by update(). Loading and unloading go in paced
 * steps, the running state ticks the level, and the loaded state doubles as the pause, in which
 * only the in-game menu is updated. A tick moves the displayed score towards the current part's
 * total; the next render() sees the change and lays out the meter, the highlight colour and the
 * cheering volume from it. The level director may be null after a failed load, and the screen then
 * leaves for the menus on its first tick.
 */
#include "gameplay/game_context.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "data/clock_and_input.h"
#include "engine/context_manager.h"
#include "engine/game.h"
#include "gameplay/ball_director.h"
#include "gameplay/butterfly_entity.h"
#include "gameplay/hud_intermission.h"
#include "gameplay/hud_pause.h"
#include "gameplay/hud_score.h"
#include "gameplay/level_director.h"
#include "gameplay/sound_button.h"
#include "menu/entity_menu.h"
#include "menu/menu_context.h"
#include "menu/menu_element.h"
#include "render/gl_state_cache.h"
#include "render/raster_font.h"
#include "render/sound_manager.h"
#include "render/sprite.h"
#include "render/utf8.h"

namespace qiv {

namespace {

const char kHudAtlas[] = "game/data/images/hud/hud_elements";
const char kBackPlaceholder[] = "game/data/images/backgrounds/forest01";
const char kHighlightPlaceholder[] = "game/data/images/backgrounds/bark_highlights01";
const char kPickupSound[] = "game/data/audio/sounds/get_butterfly.ogg";
const char kIconModel[] = "game/data/compress/xml_bin/butterfly01.bin";
const char kEmptyMenu[] = "empty_menu";
constexpr std::uint32_t kPickupRunMs = 2000;
constexpr float kMeterSpan = 94.0f;

struct HudRect {
    int left, right, top, bottom;
    float x, y;  // y before the two-player offset (applied to all but the split band)
};
// One row per HudPiece, in enum order, since the enum values index the sprites built from it. The
// three fills are one pixel wide, so a horizontal scale is also their width in pixels. Rows at 0,
// 0 get their place from layoutMeter().
const HudRect kHudRects[GameContext::kHudSpriteCount] = {
    {0, 1536, 1054, 1118, 512, 384},  {12, 640, 418, 496, 512, 45},   {14, 86, 610, 684, 720, 45},
    {14, 86, 532, 604, 720, 45},     {92, 164, 532, 604, 720, 45},   {92, 164, 610, 684, 720, 45},
    {66, 67, 500, 526, 0, 0},        {102, 103, 500, 526, 0, 0},     {138, 139, 500, 526, 0, 0},
    {72, 84, 500, 526, 0, 0},        {50, 62, 500, 526, 0, 0},       {86, 94, 500, 526, 0, 0},
    {108, 120, 500, 526, 0, 0},      {122, 130, 500, 526, 0, 0},     {146, 156, 500, 526, 0, 0},
};

void stopManagerMusic() {
    if (g_contextManager && g_contextManager->music_) g_contextManager->music_->stop();
}

float soundVolume() { return g_soundManager ? g_soundManager->soundVolume_ : 0.0f; }

std::unique_ptr<Sprite> atlasSprite(const TextureHandle& atlas, int l, int r, int t, int b) {
    auto s = std::make_unique<Sprite>(atlas);
    s->srcLeft_ = static_cast<float>(l);
    s->srcRight_ = static_cast<float>(r);
    s->srcTop_ = static_cast<float>(t);
    s->srcBottom_ = static_cast<float>(b);
    return s;
}

// Sets the transform and position_ together; layoutMeter() reads the frame's position_ to place
// the other pieces, so the two must agree.
void placeAt(Sprite& s, float x, float y) {
    s.resetTransform();
    s.translate(x, y, 0.0f);
    s.position_ = Vector3(x, y, 0.0f);
    s.dirty_ = 1;
}

// A stage colour channel: A at t 0 to B at t 1, truncated.
int blend(int a, int b, float t) { return static_cast<int>(static_cast<float>(a) + static_cast<float>(b - a) * t); }

}  // namespace

GameContext::GameContext(int levelId, int mode) : Context(levelId), playMode_(mode == 1 ? 1 : 0), levelId_(levelId) {
    drawKind_ = kDrawPlayScreen;
    enterState(kContextCreated);
    updateCounter_ = 0;
    cheering_.load("game/data/audio/sounds/song1/cheering.ogg");
    // Loops silently from the start; layoutMeter() only changes its volume.
    cheeringVoice_ = cheering_.play(true, 0.0f).voice();
    ambiance_.load("game/data/audio/sounds/ambiance.ogg");
    // At the sound volume, as every ordinary effect.
    ambianceVoice_ = ambiance_.play(true, 1.0f).voice();
    stopManagerMusic();  // the menu music ends with the menus
    countFont_ = std::make_unique<RasterFont>("font_main_wobbloms");
    countFont_->setAlignment(kAlignCenter);
    for (Sound& s : pickupSounds_) s.load(kPickupSound);
}

GameContext::~GameContext() {
    // The voice pointers are borrowed from the Sound objects, so each is used only while its Sound
    // still reports a voice.
    if (cheeringVoice_ && cheering_.voice()) cheeringVoice_->stop();
    if (ambianceVoice_ && ambiance_.voice()) ambianceVoice_->stop();
    cheeringVoice_ = ambianceVoice_ = nullptr;
    releaseScene();
    levelDirector_.reset();
    if (g_soundManager) g_soundManager->releaseUnusedBuffers();
    resetScreenShake();
}

// The file name is copied out first because it comes from the director that is dropped at the end.
// The null director left behind is what makes tick() return to the menus.
void GameContext::abandonLevel(const char* reason) {
    const std::string file = levelDirector_ ? levelDirector_->fileInUse() : std::string();
    std::printf("Level %d can't be played: '%s': %s\n", levelId_, file.c_str(), reason ? reason : "");
    std::fflush(stdout);
    levelDirector_.reset();
}

std::int32_t GameContext::caughtCount() const { return levelDirector_ ? levelDirector_->caughtCount_ : looseCount_; }

void GameContext::setPendingMenu(const char* menuName, bool requireArming) {
    pendingMenu_ = menuName ? menuName : "";
    if (inGameMenu_) inGameMenu_->requireArming_ = requireArming;
}

// First load step. Positions are assigned first and prepare() then turns them into transforms, so
// a piece moved after that call needs placeAt() again. In two-player play the meter frame goes
// from y 45 to 404.
void GameContext::buildScene() {
    const TextureHandle atlas = loadTexture(kHudAtlas);
    const float yoff = hudOffset();
    for (int i = 0; i < kHudSpriteCount; ++i) {
        const HudRect& r = kHudRects[i];
        hudSprites_[static_cast<std::size_t>(i)] = atlasSprite(atlas, r.left, r.right, r.top, r.bottom);
        hudSprites_[static_cast<std::size_t>(i)]->position_ = Vector3(r.x, i == kSplitBand ? r.y : r.y + yoff, 0.0f);
    }
    backLayer_ = std::make_unique<Sprite>(loadTexture(kBackPlaceholder));
    highlightLayer_ = std::make_unique<Sprite>(loadTexture(kHighlightPlaceholder));
    const float h = backLayer_->srcBottom_ - backLayer_->srcTop_;
    backLayer_->position_ = highlightLayer_->position_ = Vector3(512.0f, 384.0f + h / 8.0f, 0.0f);
    if (playMode_ == 0) hudSprites_[kSplitBand]->visible_ = 0;

    // The in-game menu screen starts on an empty menu and loads through its own update() calls,
    // which this screen makes once it is loaded itself; pause() later gives it the real menu.
    inGameMenu_ = std::make_unique<MenuContext>(kEmptyMenu);
    inGameMenu_->pendingMenuName_ = kEmptyMenu;
    inGameMenu_->pending_ = true;
    stopManagerMusic();  // the menu screen started it again
    inGameMenu_->loadStep_ = 0;
    inGameMenu_->enterState(kContextLoading);

    Sprite* button = atlasSprite(atlas, 10, 74, 696, 746).release();
    button->batched_ = 1;
    button->batchFlags_ |= 6;
    pauseButton_ = std::make_unique<hudPause>(button);
    const int off = playMode_ == 1 ? 360 : 0;
    pauseButton_->place(11, 10 + off, 52, 52, 26, 26 + off);
    // The button shows and takes touches while its touch is on: on from the start, or it
    // could never be pressed.
    pauseButton_->setTouchEnabled(1);

    auto prepare = [](Sprite& s, std::uint32_t extra) {
        placeAt(s, s.position_.x, s.position_.y);
        s.batched_ = 1;
        s.batchFlags_ |= 6 | extra;
    };
    for (auto& s : hudSprites_) prepare(*s, 0);
    prepare(*backLayer_, kRenderNoBlend);
    prepare(*highlightLayer_, kRenderAdditive);

    try {
        butterflyIcon_ = std::make_unique<StaticButterflyEntity>(kIconModel);
        butterflyIcon_->setPosition(Vector3(313.0f, 50.0f + yoff, 0.0f));
    } catch (const char* reason) {
        // The level runs on without its icon.
        std::printf("Can't build the butterfly icon from '%s': %s\n", kIconModel, reason);
        std::fflush(stdout);
    }
}

// Runs all load phases within one update. A failure in any of them drops the whole level and
// returns before the textures are replaced, so the placeholder backgrounds stay.
void GameContext::loadLevel() {
    try {
        // Built here, not with the screen: on a restart the old level has let go of its
        // touch records by now, and both levels' butterflies and pads would not fit.
        levelDirector_ = std::make_unique<LevelDirector>(playMode_);
        for (int phase = 0; phase <= LevelDirector::kLastLoadPhase; ++phase) levelDirector_->loadStage(levelId_, phase);
    } catch (const char* reason) {
        abandonLevel(reason);
        return;
    } catch (const std::exception& e) {
        abandonLevel(e.what());
        return;
    }
    backLayer_->setTexture(levelDirector_->partBackground1());
    highlightLayer_->setTexture(levelDirector_->partBackground2());
}

void GameContext::releaseScene() {
    pauseButton_.reset();
    butterflyIcon_.reset();
    inGameMenu_.reset();
}

// Each step first lets 30 updates pass and acts on the next one; the last waits only 3. From step
// 0 that makes 3 * 31 + 4 = 97 updates. Step 1 does no work, which puts a gap between building the
// scene and reading the level.
void GameContext::stepLoad() {
    if (updateCounter_ < (loadStep_ == 3 ? kLastStepWait : kStepWait)) {
        ++updateCounter_;
        return;
    }
    updateCounter_ = 0;
    switch (loadStep_) {
    case 0: buildScene(); break;
    case 2: loadLevel(); break;
    case 3:
        loadStep_ = kLoadSteps;
        enterState(kContextLoaded);
        return;
    default: break;
    }
    ++loadStep_;
}

// Paced like stepLoad(), but everything is released in step 0 and the remaining steps only let
// time pass.
void GameContext::stepUnload() {
    if (updateCounter_ < (loadStep_ == 3 ? kLastStepWait : kStepWait)) {
        ++updateCounter_;
        return;
    }
    updateCounter_ = 0;
    if (loadStep_ == 0) {
        releaseScene();
        levelDirector_.reset();  // its butterflies and pads free their touch records for the next screen
    }
    if (loadStep_ == 3) {
        loadStep_ = kLoadSteps;
        enterState(kContextUnloaded);
        return;
    }
    ++loadStep_;
}

void GameContext::update() {
    switch (state_) {
    case kContextLoading: stepLoad(); break;
    case kContextUnloading: stepUnload(); break;
    // Also the paused state: without a call to tick() the level, the particles and the score stand
    // still while the menu goes on.
    case kContextLoaded:
        if (!inGameMenu_) break;
        inGameMenu_->update();
        if (inGameMenu_->state_ == kContextLoaded) inGameMenu_->enterState(kContextRunning);
        break;
    case kContextRunning:
        tick();
        // The tick may just have asked to leave; the menu is then not updated any more.
        if (inGameMenu_ && state_ != kContextWantsToLeave) inGameMenu_->update();
        break;
    default: break;
    }
}

void GameContext::leaveForMenus() {
    enterState(kContextWantsToLeave);
    setNextContext(1);
    if (g_contextManager) {
        g_contextManager->nextMode_ = kNextMenu;
        g_contextManager->menuName_ = "menu_tree_wrapper";
    }
}

void GameContext::tick() {
    if (!levelDirector_) {
        // Nothing to play: back to the menus, nothing saved.
        leaveForMenus();
        return;
    }
    levelDirector_->update();
    particlePool_.update(0.008f);

    BallDirector* part = levelDirector_->currentDirector();
    const float total = part ? static_cast<float>(part->total_) : 0.0f;
    const float d = static_cast<float>(g_tickLength);
    // The shown score climbs by a tenth of the tick length but falls by the whole of it, and snaps
    // to the total once within a step. With a tick of 10, going from 50 to 52 shows 51, then 52.
    if (displayedScore_ + 0.1f * d < total)
        displayedScore_ += 0.1f * d;
    else if (displayedScore_ - d > total)
        displayedScore_ -= d;
    else
        displayedScore_ = total;
    if (displayedScore_ < 0.0f) displayedScore_ = 0.0f;

    // A won part is left only after the displayed score has run down to 1 or less, so the meter is
    // seen emptying first.
    if (part && part->finished_ && levelDirector_->partWon_ && displayedScore_ <= 1.0f)
        levelDirector_->advanceRequested_ = true;
    if (butterflyIcon_) butterflyIcon_->update();
    // The text is rebuilt only when the number changes; shownCount_ starts at -1 so that a count
    // of 0 is written too.
    if (levelDirector_->caughtCount_ != shownCount_) showCount(levelDirector_->caughtCount_);
}

void GameContext::showCount(std::int32_t count) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    utf8ToWideInto(text, countText_);
    shownCount_ = count;
}

// Splits the score into three equal sections of the target and derives widths, caps, stage icon,
// colour and cheering from the section reached. All optional pieces are hidden and the cheering
// muted first, so each branch only switches on what it needs.
void GameContext::layoutMeter() {
    BallDirector* part = levelDirector_ ? levelDirector_->currentDirector() : nullptr;
    const float target = part ? static_cast<float>(part->target_) : 0.0f;
    const float f = displayedScore_ / target;
    for (int i = kStageIcon1; i < kHudSpriteCount; ++i) hudSprites_[static_cast<std::size_t>(i)]->visible_ = 0;
    if (cheeringVoice_ && cheering_.voice()) cheeringVoice_->setVolume(0.0f);

    int stage;  // 1 to 3, 4 full
    float t = 1.0f;
    if (f >= 0.0f && f < 1.0f / 3.0f) {
        stage = 1;
        t = 3.0f * f;
    } else if (f >= 1.0f / 3.0f && f < 2.0f / 3.0f) {
        stage = 2;
        t = 3.0f * f - 1.0f;
    } else if (f >= 2.0f / 3.0f && f <= 1.0f) {
        stage = 3;
        t = 3.0f * f - 2.0f;
    } else {
        stage = 4;
    }
    // Sections before the current one are full, later ones empty. At half the target, stage is 2
    // and t is 0.5, which gives widths 94, 47 and 0.
    float w[3] = {kMeterSpan, kMeterSpan, kMeterSpan};
    if (stage <= 3) {
        w[stage - 1] = kMeterSpan * t;
        for (int i = stage; i < 3; ++i) w[i] = 0.0f;
    }
    const Vector3 frame = hudSprites_[kMeterFrame]->position_;
    const float x = frame.x, y = frame.y;
    const float fillStart[3] = {x - 156.0f, x - 46.0f, x + 66.0f};
    const int fills[3] = {kFill1, kFill2, kFill3};
    const int startCaps[3] = {kStartCap1, kStartCap2, kStartCap3};
    const int endCaps[3] = {kEndCap1, kEndCap2, kEndCap3};
    const float startCapX[3] = {x - 158.0f, x - 48.0f, x + 65.0f};
    // Each end cap moves with the right edge of its fill, so the widths must be final by here.
    const float endCapX[3] = {x - 156.0f + w[0], x - 44.0f + w[1], x + 69.0f + w[2]};
    const int sections = stage == 4 ? 3 : stage;
    for (int i = 0; i < 3; ++i) {
        Sprite& fill = *hudSprites_[static_cast<std::size_t>(fills[i])];
        fill.resetTransform();
        fill.scale(w[i], 1.0f, 1.0f);
        // Scaling works about the centre, so the centre moves by half the width to hold the left
        // edge still: a width of 47 in section 2 is centred on x - 22.5 and still starts at x -
        // 46.
        fill.translate(fillStart[i] + w[i] / 2.0f, y, 0.0f);
        fill.position_ = Vector3(fillStart[i] + w[i] / 2.0f, y, 0.0f);
        fill.dirty_ = 1;
        placeAt(*hudSprites_[static_cast<std::size_t>(startCaps[i])], startCapX[i], y);
        placeAt(*hudSprites_[static_cast<std::size_t>(endCaps[i])], endCapX[i], y);
        const std::uint8_t on = i < sections ? 1 : 0;
        fill.visible_ = on;
        hudSprites_[static_cast<std::size_t>(startCaps[i])]->visible_ = on;
        hudSprites_[static_cast<std::size_t>(endCaps[i])]->visible_ = on;
    }
    hudSprites_[static_cast<std::size_t>(kStageIcon1 + stage - 1)]->visible_ = 1;

    // A stage blends from its own row to the next. Half the target is halfway between rows 2 and
    // 3, giving 246, 179, 22. The last row repeats the fourth so that the full stage has a valid
    // second colour.
    static const int colours[5][3] = {{229, 48, 29}, {245, 125, 37}, {248, 234, 7}, {127, 249, 7}, {127, 249, 7}};
    const int* a = colours[stage - 1];
    const int* b = colours[stage];
    const float k = stage == 4 ? 0.0f : t;
    const int r = blend(a[0], b[0], k), g = blend(a[1], b[1], k), bl = blend(a[2], b[2], k);

    // The crowd swells from silence at two thirds of the target to the full sound volume at the
    // target, and stays muted once the part is finished.
    if (stage == 3) {
        const float volume = part && part->finished_ ? 0.0f : t * soundVolume() * 100.0f;
        if (cheeringVoice_ && cheering_.voice()) cheeringVoice_->setVolume(volume);
    }
    // Remembers the score this layout belongs to. It starts at -1, which no displayed score
    // equals, so the first render() does a layout.
    meterValue_ = displayedScore_;
    highlightLayer_->setColor(r, g, bl, 255);
}

void GameContext::render() {
    if (state_ != kContextLoaded && state_ != kContextRunning) return;
    if (!backLayer_ || !highlightLayer_) return;
    GLStateCache::disable(GL_DEPTH_TEST);
    if (displayedScore_ != meterValue_) layoutMeter();
    const std::int32_t period = levelDirector_ ? levelDirector_->pulsePeriod() : 0;
    // A part without a pulse period keeps the highlight at the middle of the pulse.
    const double phase = period != 0 ? std::sin(2.0 * M_PI * static_cast<double>(g_gameTime) / period) : 0.0;
    // Alpha swings between 0 and 127 and rests at 63 without a pulse. It has to be set after
    // layoutMeter(), whose setColor() puts it to 255.
    highlightLayer_->color_[3] = static_cast<int>((phase + 1.0) * 0.25 * 255.0);
    highlightLayer_->dirty_ = 1;
    backLayer_->draw();
    highlightLayer_->draw();
    GLStateCache::enable(GL_DEPTH_TEST);
}

// Painted back to front: backgrounds, level, particles, HUD, and the in-game menu on top of
// everything.
void GameContext::draw() {
    if (state_ != kContextLoaded && state_ != kContextRunning) return;
    render();
    if (levelDirector_) levelDirector_->draw();
    particlePool_.render();
    for (int i = 0; i < kHudSpriteCount; ++i) {
        // The fills and caps come last in the enum, so stopping here at score 0 leaves out just
        // those.
        if (i >= kFill1 && !(displayedScore_ > 0.0f)) break;
        if (hudSprites_[static_cast<std::size_t>(i)]) hudSprites_[static_cast<std::size_t>(i)]->draw();
    }
    setBatchColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (pauseButton_) pauseButton_->draw();
    const bool results = !levelDirector_ || levelDirector_->onLastPart();
    if (!results && butterflyIcon_) butterflyIcon_->draw();
    // The number is hidden while paused, though its icon stays.
    if (state_ != kContextLoaded && !results)
        countFont_->draw(312, static_cast<int>(45.0f + hudOffset()), 60, countText_, 0, nullptr, 0, 7, 0.8f);
    if (inGameMenu_) inGameMenu_->render();
}

// Does nothing on the last part, and resume() has the same test, so the two stay paired.
void GameContext::pause() {
    if (levelDirector_ && levelDirector_->onLastPart()) return;
    enterState(kContextLoaded);
    // A second pause() before a resume() keeps the first start time, so the whole standstill is
    // made up for.
    if (!pauseRunning_) pausedAt_ = g_gameTime;
    pauseRunning_ = true;
    if (levelDirector_) {
        levelDirector_->intermission_->setTouchEnabled(0);
        // The score panel may have touches off already; its state is kept so that resume() doesn't
        // switch them on by mistake.
        levelDirector_->scorePanelTouchState_ = levelDirector_->scorePanel1_->touchEnabled();
        levelDirector_->scorePanel1_->setTouchEnabled(0);
        if (BallDirector* part = levelDirector_->currentDirector()) part->pauseSounds();
    }
    if (pauseButton_) {
        pauseButton_->setTouchEnabled(0);
        pauseButton_->touchEnded(0.0f, 0.0f);
    }
    if (inGameMenu_) {
        inGameMenu_->pendingMenuName_ = pendingMenu_;
        inGameMenu_->pending_ = true;
        if (EntityMenu* menu = inGameMenu_->xmlMenu_) {
            for (MenuElement* e : menu->elements_) e->setEnabled(true);
            menu->runOpenCommands();
        }
    }
}

void GameContext::resume() {
    if (levelDirector_ && levelDirector_->onLastPart()) return;
    // Goes back to the state held in previousState_ instead of assuming the running state.
    std::swap(state_, previousState_);
    if (levelDirector_) {
        levelDirector_->intermission_->setTouchEnabled(1);
        levelDirector_->scorePanel1_->setTouchEnabled(levelDirector_->scorePanelTouchState_ ? 1 : 0);
    }
    if (BallDirector* part = levelDirector_ ? levelDirector_->currentDirector() : nullptr) {
        // The level stood still while the game time ran on: its pending notes move on with it,
        // so that nothing expires and the presses at the visible landings still hit.
        const std::uint32_t paused = pauseRunning_ ? g_gameTime - pausedAt_ : 0;
        // Paused at 10000 and resumed at 13000, a note due at 10400 becomes due at 13400. The
        // unsigned difference stays right even if the game time wraps. Empty slots, and an
        // indicator time of 0, which stands for none, must not be shifted.
        for (SoundButton* pad : part->pads_) {
            for (SoundButton::NoteSlot& slot : pad->slots_)
                if (slot.sound) slot.time += paused;
            if (pad->indicatorNoteTime_ != 0) pad->indicatorNoteTime_ += paused;
        }
        part->resumeSounds();
    }
    pauseRunning_ = false;
    if (pauseButton_) pauseButton_->setTouchEnabled(1);
    if (EntityMenu* menu = inGameMenu_ ? inGameMenu_->xmlMenu_ : nullptr) {
        for (MenuElement* e : menu->elements_) e->setEnabled(false);
        menu->runCloseCommands();
    }
    // Applies the sound volume again, as it may have been changed while the game was paused.
    if (ambianceVoice_ && ambiance_.voice()) ambianceVoice_->setVolume(soundVolume() * 100.0f);
}

// resume() would switch the touch on again, but it returns early on the last part.
void GameContext::hidePauseButton() {
    if (!pauseButton_) return;
    pauseButton_->setTouchEnabled(0);
    if (pauseButton_->sprite_) pauseButton_->sprite_->visible_ = 0;
}

// The text is updated here at once, and as shownCount_ then matches, the next tick() doesn't
// rebuild it.
void GameContext::onButterflyCaught() {
    std::int32_t& count = levelDirector_ ? levelDirector_->caughtCount_ : looseCount_;
    ++count;
    if (butterflyIcon_) butterflyIcon_->flash_ = 1.0f;
    showCount(count);
}

void GameContext::playPickupSound() {
    // The run is timed from the previous pickup, not from its first one, so a steady series can go
    // on rising.
    if (g_gameTime - lastPickupTime_ > kPickupRunMs) pickupIndex_ = 0;
    const int i = pickupIndex_;
    // At the sound volume, as every ordinary effect.
    Sound& s = pickupSounds_[i];
    s.play(false, 1.0f);
    if (sf::Sound* v = s.voice()) {
        // The first pickup plays at pitch 1, index 6 at about 1.58 and index 11 at about 3.07.
        const float pitch = 1.0f + std::log(1.0f - static_cast<float>(i) / 12.0f) / std::log(0.30102f);
        v->setPitch(pitch);
    }
    // Holds at the last sound: an index of 12 would run past the array and take the logarithm of
    // 0.
    if (++pickupIndex_ == kPickupSoundCount) pickupIndex_ = kPickupSoundCount - 1;
    lastPickupTime_ = g_gameTime;
}

}  // namespace qiv
