// The play screen: its timed load and unload, the HUD it lays out, the displayed score,
// pause and resume, the pickups, and a level that cannot be read.
#include <gtest/gtest.h>

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "data/archive.h"
#include "data/clock_and_input.h"
#include "data/save_game.h"
#include "engine/context_manager.h"
#include "engine/touch_registry.h"
#include "gameplay/ball_director.h"
#include "gameplay/butterfly_entity.h"
#include "gameplay/game_context.h"
#include "gameplay/hud_intermission.h"
#include "gameplay/hud_pause.h"
#include "gameplay/hud_score.h"
#include "gameplay/level_director.h"
#include "gameplay/sound_button.h"
#include "menu/entity_menu.h"
#include "menu/menu_context.h"
#include "menu/menu_element.h"
#include "render/sound_manager.h"
#include "render/sprite.h"
#include "support/play_fixture.h"
#include "support/screen_services.h"
#include "support/temp_dir.h"
#include "render/sprite_batch.h"
#include "tools/datakit/font_writer.h"
#include "tools/datakit/menu_writer.h"

namespace {

using qiv::GameContext;

// The fixture steps a play screen by hand, without the context manager's own loop. A test adjusts
// `level`, installs it as the archive and only then calls running(), because the screen reads its
// data while it loads. In these tests the clock moves only when a test writes g_gameTime.
class PlayScreen : public gameplaytest::ScreenServices {
protected:
    void SetUp() override {
        ScreenServices::SetUp();
        g_gameTime = 100000;
        resetSaveGame();
    }
    // A play screen through its whole load, swapped in and running; `loadTicks` gets the
    // number of updates the load took.
    GameContext* running(int mode = 0, int* loadTicks = nullptr, int levelId = 0) {
        // The caller gets the raw pointer, so a test that builds a second screen has to clear
        // current_ and delete the first. The load loop ends after 1000 updates, so a load that
        // never finishes shows up as a failed check and not as a hang.
        auto* play = new GameContext(levelId, mode);
        g_contextManager->current_ = play;
        play->enterState(qiv::kContextLoading);
        int n = 0;
        while (play->state_ == qiv::kContextLoading && n < 1000) {
            play->update();
            ++n;
        }
        if (loadTicks) *loadTicks = n;
        // Loaded, it waits for the swap and meanwhile sets its in-game menu screen running.
        for (int i = 0; i < 50 && play->inGameMenu_ && play->inGameMenu_->state_ != qiv::kContextRunning; ++i)
            play->update();
        // The screen is put into the running state directly, whether or not its load produced a
        // level. The test of unreadable levels relies on this.
        play->enterState(qiv::kContextRunning);
        return play;
    }
    // One playable part gives a partCount_ of 2, since the results screen counts as a part of its
    // own: index 0 is played and index 1 shows the results.
    testsupport::PlayFixture level = testsupport::simpleLevel(1);
};

TEST_F(PlayScreen, LoadAndUnloadTake97TicksEach) {
    level.install();
    int ticks = 0;
    GameContext* play = running(0, &ticks);
    EXPECT_EQ(ticks, 97);
    ASSERT_NE(play->levelDirector_, nullptr);
    EXPECT_EQ(play->levelDirector_->partCount_, 2);
    ASSERT_NE(play->pauseButton_, nullptr);
    ASSERT_NE(play->inGameMenu_, nullptr);
    EXPECT_EQ(play->inGameMenu_->currentMenuName_, "empty_menu");
    // The nested menu screen starts on an empty menu while the play screen keeps the name of the
    // real one. pause() is what hands that name over.
    EXPECT_EQ(play->pendingMenu_, "in_game_menu");
    // The level's second and third background layers; the first is never used.
    EXPECT_EQ(play->backLayer_->texture_, play->levelDirector_->partBackground1());
    EXPECT_EQ(play->highlightLayer_->texture_, play->levelDirector_->partBackground2());

    play->enterState(qiv::kContextUnloading);
    // The unload is counted from its first step, so the step and tick counters that the load moved
    // on go back to 0.
    play->loadStep_ = 0;
    play->updateCounter_ = 0;
    int unload = 0;
    while (play->state_ == qiv::kContextUnloading && unload < 1000) {
        play->update();
        ++unload;
        // The HUD objects are gone by the 31st update, although the screen goes on unloading until
        // the 97th. Code that runs during an unload has to expect null here.
        if (unload == 31) {
            EXPECT_EQ(play->pauseButton_, nullptr);
            EXPECT_EQ(play->butterflyIcon_, nullptr);
            EXPECT_EQ(play->inGameMenu_, nullptr);
        }
    }
    EXPECT_EQ(unload, 97);
    EXPECT_EQ(play->state_, qiv::kContextUnloaded);
}

TEST_F(PlayScreen, TwoPlayersHaveTheHudRowInTheMiddleAndTheSplitBand) {
    level.install();
    for (int mode : {0, 1}) {
        GameContext* play = running(mode);
        // With two players the row sits 359 lower: the meter frame goes from 45 to 404 and the
        // butterfly icon from 50 to 409. The split band keeps its place at 384 in both modes and
        // only its visibility changes.
        const float yoff = mode == 1 ? 359.0f : 0.0f;
        EXPECT_EQ(play->hudSprites_[GameContext::kMeterFrame]->position_.y, 45.0f + yoff);
        EXPECT_EQ(play->hudSprites_[GameContext::kStageIcon3]->position_.y, 45.0f + yoff);
        EXPECT_EQ(play->hudSprites_[GameContext::kStageIcon3]->position_.x, 720.0f);
        EXPECT_EQ(play->hudSprites_[GameContext::kSplitBand]->position_.y, 384.0f);
        EXPECT_EQ(play->hudSprites_[GameContext::kSplitBand]->visible_, mode == 1 ? 1 : 0);
        ASSERT_NE(play->butterflyIcon_, nullptr);
        EXPECT_EQ(play->butterflyIcon_->position_.y, 50.0f + yoff);
        const TouchRecord* r = play->pauseButton_->touchRecord();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->x, 11);
        // The pause button moves by 360, not by the 359 of the row, so its positions are written
        // out and not computed from yoff.
        EXPECT_EQ(r->y, mode == 1 ? 370 : 10);
        EXPECT_EQ(r->width, 52);
        EXPECT_EQ(r->height, 52);
        // Elements 3 and 7 of the transform are the x and y translation.
        EXPECT_FLOAT_EQ(play->pauseButton_->sprite_->transform_.m[3], 26.0f);
        EXPECT_FLOAT_EQ(play->pauseButton_->sprite_->transform_.m[7], mode == 1 ? 386.0f : 26.0f);
        // Every HUD piece is batched without depth and alpha tests.
        for (auto& s : play->hudSprites_) EXPECT_EQ(s->batchFlags_ & 6u, 6u);
        EXPECT_NE(play->backLayer_->batchFlags_ & kRenderNoBlend, 0u);
        EXPECT_NE(play->highlightLayer_->batchFlags_ & kRenderAdditive, 0u);
        // The manager must not keep a pointer to the screen that is deleted next.
        g_contextManager->current_ = nullptr;
        delete play;
    }
}

TEST_F(PlayScreen, TheMeterShowsTheStageOfTheDisplayedScoreAgainstTheTarget) {
    level.install();
    GameContext* play = running();
    BallDirector* part = play->levelDirector_->currentDirector();
    ASSERT_NE(part, nullptr);
    // Half volume makes the scaling visible: the cheering reaches 50 at the target, not 100.
    g_soundManager->soundVolume_ = 0.5f;
    struct Case {
        float score;
        int target;
        int icon;               // stage icon shown
        float widths[3];        // fill widths, -1 hidden
        int colour[3];
        float cheering;         // volume
    };
    // Each third of the target fills one bar of 94. With target 90 a third is 30, so 75 leaves two
    // full bars and (75 - 60) / 30 * 94 = 47 in the last. The colour blends between the values at
    // the thirds and drops the fraction: red at 15 lies halfway between 229 and 245, so 237.
    // Cheering grows over the last third, 0.5 * 0.5 * 100 = 25 at 75, and stops above the target.
    // The fourth icon needs a score above the target, so exactly 90 still shows the third.
    const Case cases[] = {
        {0, 90, 1, {0, -1, -1}, {229, 48, 29}, 0},
        {15, 90, 1, {47, -1, -1}, {237, 86, 33}, 0},
        {30, 90, 2, {94, 0, -1}, {245, 125, 37}, 0},
        {60, 90, 3, {94, 94, 0}, {248, 234, 7}, 0},
        {75, 90, 3, {94, 94, 47}, {187, 241, 7}, 25},
        {90, 90, 3, {94, 94, 94}, {127, 249, 7}, 50},
        {91, 90, 4, {94, 94, 94}, {127, 249, 7}, 0},
        {5, 0, 4, {94, 94, 94}, {127, 249, 7}, 0},  // no target: full, silent
    };
    const int icons[] = {GameContext::kStageIcon1, GameContext::kStageIcon2, GameContext::kStageIcon3,
                         GameContext::kStageIcon4};
    const int fills[] = {GameContext::kFill1, GameContext::kFill2, GameContext::kFill3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        part->target_ = c.target;
        // The score is set directly and only render() is called, so the easing in update() cannot
        // move it before the checks.
        play->displayedScore_ = c.score;
        play->render();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(play->hudSprites_[static_cast<std::size_t>(icons[i])]->visible_, i + 1 == c.icon);
        for (int i = 0; i < 3; ++i) {
            const Sprite& f = *play->hudSprites_[static_cast<std::size_t>(fills[i])];
            EXPECT_EQ(f.visible_, c.widths[i] >= 0 ? 1 : 0) << i;
            // A width of 0 is still a visible bar, as for the second one at 30 points; only -1
            // means hidden. The bar's width is the x scale in the transform.
            if (c.widths[i] >= 0) {
                EXPECT_NEAR(f.transform_.m[0], c.widths[i], 0.01f) << i;
            }
        }
        EXPECT_EQ(play->highlightLayer_->color_[0], c.colour[0]);
        EXPECT_EQ(play->highlightLayer_->color_[1], c.colour[1]);
        EXPECT_EQ(play->highlightLayer_->color_[2], c.colour[2]);
        ASSERT_NE(play->cheeringVoice_, nullptr);
        EXPECT_NEAR(play->cheeringVoice_->getVolume(), c.cheering, 0.01f);
        EXPECT_EQ(play->meterValue_, c.score);
    }
    // The end cap follows its fill; a finished part keeps the crowd quiet.
    part->target_ = 90;
    play->displayedScore_ = 75;
    play->render();
    const float x = play->hudSprites_[GameContext::kMeterFrame]->position_.x;
    // At 75 the last bar is 47 wide. Sprites are placed by their centre, so the bar starting at x
    // + 66 has its middle at x + 66 + 23.5, and the cap's centre lies 3 beyond the bar's right end
    // at x + 113.
    EXPECT_NEAR(play->hudSprites_[GameContext::kEndCap3]->transform_.m[3], x + 69 + 47, 0.01f);
    EXPECT_NEAR(play->hudSprites_[GameContext::kFill3]->transform_.m[3], x + 66 + 23.5f, 0.01f);
    // At 76 of 90 the cheering would otherwise be audible, at about 27, so the silence comes from
    // the finished flag and not from the score.
    part->finished_ = 1;
    play->displayedScore_ = 76;
    play->render();
    EXPECT_EQ(play->cheeringVoice_->getVolume(), 0.0f);
}

TEST_F(PlayScreen, TheHighlightPulsesWithThePartsPeriodAndHoldsWithout) {
    for (int period : {500, 0}) {
        level.parts[0].balls.pulsePeriod = static_cast<std::int16_t>(period);
        level.install();
        GameContext* play = running();
        std::vector<int> alphas;
        for (std::uint32_t t : {0u, 125u, 250u, 375u}) {
            // The four samples are a quarter of the 500 ms period apart and 200000 is a whole
            // number of periods, so they meet the wave at its middle, peak, middle and bottom: 63,
            // 127, 63, 0. A period of 0 must hold the middle value and not divide by zero.
            g_gameTime = 200000 + t;
            play->render();
            alphas.push_back(play->highlightLayer_->color_[3]);
        }
        const std::vector<int> want = period == 500 ? std::vector<int>{63, 127, 63, 0} : std::vector<int>{63, 63, 63, 63};
        EXPECT_EQ(alphas, want) << period;
        g_contextManager->current_ = nullptr;
        delete play;
        // The next round installs the level again with the other period, so this archive is closed
        // first.
        closeArchive();
    }
}

TEST_F(PlayScreen, TheDisplayedScoreRisesSlowlyFallsFastAndStopsAtZero) {
    level.install();
    GameContext* play = running();
    BallDirector* part = play->levelDirector_->currentDirector();
    // Early in the part: nothing has landed yet, so only the test changes the total.
    part->target_ = 1000;
    part->total_ = 10;
    play->update();
    EXPECT_FLOAT_EQ(play->displayedScore_, 0.4f);
    // 9.8 is only 0.2 short of the total, less than the 0.4 of a rise, so the score lands on 10
    // and does not overshoot to 10.2.
    play->displayedScore_ = 9.8f;
    play->update();
    EXPECT_FLOAT_EQ(play->displayedScore_, 10.0f);  // within a step it jumps
    // A fall takes 4 per update: 10, 6, 2, and then 0 where a full step would give -2.
    part->total_ = 0;
    play->displayedScore_ = 10.0f;
    play->update();
    EXPECT_FLOAT_EQ(play->displayedScore_, 6.0f);
    play->update();
    EXPECT_FLOAT_EQ(play->displayedScore_, 2.0f);
    play->update();
    EXPECT_FLOAT_EQ(play->displayedScore_, 0.0f);
}

TEST_F(PlayScreen, PauseStopsTheLevelAndItsTouchesAndResumeMovesThePendingNotesOn) {
    level.install();
    GameContext* play = running();
    LevelDirector& ld = *play->levelDirector_;
    for (int i = 0; i < 400; ++i) play->update();  // the first part's creatures are on their way
    BallDirector* part = ld.currentDirector();
    std::vector<std::uint32_t> before;
    // Only slots that hold a sound are pending notes. Empty ones are skipped, so the lists before
    // and after the pause can be compared entry by entry.
    for (SoundButton* pad : part->pads_)
        for (const SoundButton::NoteSlot& s : pad->slots_)
            if (s.sound) before.push_back(s.time);
    ASSERT_FALSE(before.empty());
    // The panel's touch is switched on by hand, so that the pause has something to turn off and
    // the resume something to restore.
    ld.scorePanel1_->setTouchEnabled(1);

    play->setPendingMenu("in_game_menu", false);
    play->pause();
    // A paused screen has no state of its own: it goes back to the loaded state, the one it has
    // before it first runs.
    EXPECT_EQ(play->state_, qiv::kContextLoaded);
    EXPECT_FALSE(play->pauseButton_->touchEnabled());
    EXPECT_FALSE(ld.intermission_->touchEnabled());
    EXPECT_FALSE(ld.scorePanel1_->touchEnabled());
    EXPECT_EQ(play->inGameMenu_->pendingMenuName_, "in_game_menu");
    const float shown = play->displayedScore_;
    for (int i = 0; i < 500; ++i) {  // two seconds paused: the game time runs on
        g_gameTime += 4;
        play->update();
    }
    EXPECT_EQ(play->displayedScore_, shown);
    play->resume();
    EXPECT_EQ(play->state_, qiv::kContextRunning);
    EXPECT_TRUE(play->pauseButton_->touchEnabled());
    EXPECT_TRUE(ld.intermission_->touchEnabled());
    EXPECT_TRUE(ld.scorePanel1_->touchEnabled());
    std::vector<std::uint32_t> after;
    for (SoundButton* pad : part->pads_)
        for (const SoundButton::NoteSlot& s : pad->slots_)
            if (s.sound) after.push_back(s.time);
    ASSERT_EQ(after.size(), before.size());
    // 500 updates of 4 ms make 2000 ms, and each pending note moves on by exactly that. Without
    // the shift the notes would be overdue on resuming and count as misses.
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i] + 2000) << i;
    // Nothing expired meanwhile: no miss was counted.
    play->update();
    EXPECT_EQ(part->misses_, 0);
    // A resume without a pause (an unpause command run twice) moves nothing.
    std::vector<std::uint32_t> again;
    // The screen is already running here, so neither call may add the pause length to the notes
    // again.
    play->resume();
    play->resume();
    for (SoundButton* pad : part->pads_)
        for (const SoundButton::NoteSlot& s : pad->slots_)
            if (s.sound) again.push_back(s.time);
    EXPECT_EQ(again, after);
}

TEST_F(PlayScreen, TheCountIsDrawnWhileRunningAndHiddenWhilePaused) {
    // The font has to be among the level's files before install(), or the count would have no
    // glyphs to draw.
    for (const auto& [path, bytes] : datakit::fontEntries("font_main_wobbloms", datakit::makeBoxFont(u"0123456789", 10, 20, 6, 8, 2)))
        level.extra[path] = bytes;
    level.install();
    GameContext* play = running();
    play->update();
    ASSERT_EQ(play->countText_, u"0");
    // Glyph quads of the count: the ones centred near (312, 45).
    auto countQuads = [&] {
        // The batch is emptied first, so the quads counted below come from this draw alone.
        g_spriteBatch->flush();
        play->draw();
        int n = 0;
        for (int q = 0; q < g_spriteBatch->vertexCount() / 4; ++q) {
            // A quad has four vertices, and the first and third are opposite corners, so their
            // mean is its centre. The width limit leaves out larger sprites that are centred at
            // the same spot.
            const BatchVertex& a = g_spriteBatch->vertex(4 * q);
            const BatchVertex& c = g_spriteBatch->vertex(4 * q + 2);
            const float x = (a.x + c.x) / 2, y = (a.y + c.y) / 2;
            if (std::fabs(x - 312) < 12 && std::fabs(y - 45) < 12 && std::fabs(a.x - c.x) < 12) ++n;
        }
        g_spriteBatch->flush();
        return n;
    };
    EXPECT_EQ(countQuads(), 1);
    play->pause();
    EXPECT_EQ(countQuads(), 0);
    play->resume();
    EXPECT_EQ(countQuads(), 1);
}

TEST_F(PlayScreen, PauseAndResumeDoNothingOnTheResultsPart) {
    level.install();
    GameContext* play = running();
    play->update();
    EXPECT_EQ(play->countText_, u"0");
    // The part is moved on by hand, without playing the level to its end. With no pause possible
    // there, the state stays at running through both calls.
    play->levelDirector_->currentPart_ = 1;  // the results part
    play->pause();
    EXPECT_EQ(play->state_, qiv::kContextRunning);
    play->resume();
    EXPECT_EQ(play->state_, qiv::kContextRunning);
}

TEST_F(PlayScreen, PauseOpensTheShownMenuAndResumeClosesIt) {
    // Open and close lists run with the value 0: opening the in-game menu silences the sounds,
    // closing it the music.
    datakit::MenuFile menu;
    menu.buttons.resize(1);
    menu.openCommands = {datakit::menuCommand("SoundVolume")};
    menu.closeCommands = {datakit::menuCommand("MusicVolume")};
    level.extra["game/data/compress/xml_bin/in_game_menu.bin"] = datakit::writeMenu(menu);
    // The nested screen opens with this menu, so it needs a file too. It has no commands and
    // leaves the volumes alone.
    level.extra["game/data/compress/xml_bin/empty_menu.bin"] = datakit::writeMenu(datakit::MenuFile());
    level.install();
    GameContext* play = running();
    play->update();
    ASSERT_NE(play->inGameMenu_->xmlMenu_, nullptr);  // "empty_menu"
    play->pause();
    // The menu screen is still updated while the level is paused; otherwise the pending menu would
    // never appear.
    play->update();  // the menu screen switches to the pending menu
    qiv::EntityMenu* shown = play->inGameMenu_->xmlMenu_;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(play->inGameMenu_->currentMenuName_, "in_game_menu");
    ASSERT_EQ(shown->elements_.size(), 1u);
    EXPECT_EQ(g_soundManager->soundVolume_, 0.0f);
    // The volume is raised again to tell the two lists apart: closing must leave it at 1, and the
    // second pause must bring it back to 0.
    g_soundManager->soundVolume_ = 1.0f;
    play->resume();
    EXPECT_FALSE(shown->elements_[0]->enabled_);
    EXPECT_EQ(g_soundManager->musicVolume_, 0.0f);
    EXPECT_EQ(g_soundManager->soundVolume_, 1.0f);
    // The in-game menu is already the shown one, so this pause opens it again at once, with no
    // update needed in between.
    play->pause();
    EXPECT_TRUE(shown->elements_[0]->enabled_);
    EXPECT_EQ(g_soundManager->soundVolume_, 0.0f);
}

TEST_F(PlayScreen, CaughtButterfliesCountAtOnceAndFlashTheIcon) {
    level.install();
    GameContext* play = running();
    play->update();
    play->onButterflyCaught();
    play->onButterflyCaught();
    EXPECT_EQ(play->levelDirector_->caughtCount_, 2);
    EXPECT_EQ(play->caughtCount(), 2);
    // The text changes within the call itself, as no update runs between the catches and this
    // check.
    EXPECT_EQ(play->countText_, u"2");
    ASSERT_NE(play->butterflyIcon_, nullptr);
    EXPECT_EQ(play->butterflyIcon_->flash_, 1.0f);
}

TEST_F(PlayScreen, PickupsInARunRiseInPitchAtTheSoundVolume) {
    level.install();
    g_soundManager->soundVolume_ = 0.4f;
    GameContext* play = running();
    // There are twelve steps and thirteen entries: the index stops at 11, so the thirteenth pickup
    // repeats the pitch of the twelfth.
    const float pitches[] = {1.0f,  1.072f, 1.152f, 1.240f, 1.338f, 1.449f, 1.577f,
                             1.729f, 1.915f, 2.155f, 2.492f, 3.070f, 3.070f};
    for (float want : pitches) {
        // The index is read first, because playing moves it on to the next slot.
        const int i = play->pickupIndex_;
        play->playPickupSound();
        sf::Sound* v = play->pickupSounds_[i].voice();
        ASSERT_NE(v, nullptr);
        EXPECT_NEAR(v->getPitch(), want, 2e-3f);
        EXPECT_FLOAT_EQ(v->getVolume(), 40.0f);  // the sound volume on the 0..100 scale
        v->stop();  // frees the voice for the next: the test runs faster than they sound
        g_gameTime += 100;
    }
    EXPECT_EQ(play->pickupIndex_, 11);
    g_gameTime = play->lastPickupTime_ + 2000;  // still the same run
    play->playPickupSound();
    EXPECT_EQ(play->pickupIndex_, 11);
    // A gap of 2000 ms still continues the run and 2001 ends it. The sound then plays from slot 0
    // at pitch 1, which leaves the index at 1.
    g_gameTime = play->lastPickupTime_ + 2001;
    play->playPickupSound();
    EXPECT_EQ(play->pickupIndex_, 1);
    ASSERT_NE(play->pickupSounds_[0].voice(), nullptr);
    EXPECT_FLOAT_EQ(play->pickupSounds_[0].voice()->getPitch(), 1.0f);
    // The ambiance loops at the sound volume too.
    ASSERT_NE(play->ambianceVoice_, nullptr);
    EXPECT_FLOAT_EQ(play->ambianceVoice_->getVolume(), 40.0f);
}

TEST_F(PlayScreen, ALevelThatCannotBeReadIsNotPlayedAndTheScreenLeavesUnsaved) {
    // The fresh documents folder holds no savegame, so a file found there at the end would have
    // been written by the screen.
    testsupport::TempDocuments docs;
    struct Case {
        const char* what;
        std::string omit;
        int levelId;
        bool badScene;
    };
    const Case cases[] = {
        {"missing level list", "game/data/compress/xml_bin/levels.bin", 0, false},
        {"missing ball file", "game/data/compress/xml_bin/" + testsupport::playBallName(0), 0, false},
        {"no such level", "", 5, false},
        {"bad pad picture", "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages its own copy, so one fault does not carry over into the next.
        testsupport::PlayFixture broken = level;
        if (!c.omit.empty()) broken.omit.push_back(c.omit);
        if (c.badScene) broken.parts[0].scene.placements[0].picture = 99;
        broken.install();
        const int registered = [] {
            int n = 0;
            for (TouchRecord* r : g_touchRegistry) n += r ? 1 : 0;
            return n;
        }();
        ::testing::internal::CaptureStdout();
        // The load has to come to its end even when the level is rejected; the screen then runs
        // without a level director.
        GameContext* play = running(0, nullptr, c.levelId);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(play->levelDirector_, nullptr);
        // One line naming the level, the file and the error.
        EXPECT_NE(out.find("Level " + std::to_string(c.levelId)), std::string::npos) << out;
        if (!c.omit.empty()) {
            EXPECT_NE(out.find(c.omit), std::string::npos) << out;
        }
        // Nothing of the level stays registered: only the screen's own pause button.
        int now = 0;
        for (TouchRecord* r : g_touchRegistry) now += r ? 1 : 0;
        EXPECT_EQ(now, registered + 1);
        // Drawing has to cope with the missing level director, since a frame can come before the
        // update that leaves.
        play->draw();
        // The mode starts out as a level, so finding the menu mode below proves that the update
        // changed it.
        g_contextManager->nextMode_ = kNextOnePlayerLevel;
        play->update();
        EXPECT_EQ(play->state_, qiv::kContextWantsToLeave);
        EXPECT_EQ(play->getNextContext(), 1);
        EXPECT_EQ(g_contextManager->nextMode_, kNextMenu);
        EXPECT_EQ(g_contextManager->menuName_, "menu_tree_wrapper");
        EXPECT_FALSE(std::ifstream(saveGameFilePath()).good());
        g_contextManager->current_ = nullptr;
        delete play;
        closeArchive();
    }
}

}  // namespace
