/*
 * Drives ContextManager through screen switches, pausing and music, largely with scripted screens
 * that log what happens to them. A switch starts when the current screen wants to leave: the
 * factory makes the next one, and both are updated while the old unloads and the new loads. The
 * loading screen is then asked to finish, and the swap deletes the old screen and sets the new one
 * running. Tests either step a local manager by hand or run the global one through GameHarness. In
 * the expected logs, state 2 is loading, 3 is unloading and 5 is running.
 */
#include "engine/context_manager.h"

#include <gtest/gtest.h>

#include <SFML/Audio/Music.hpp>

#include <string>
#include <vector>

#include "data/archive.h"
#include "data/user_data.h"
#include "engine/context.h"
#include "engine/frame_loop.h"
#include "engine/game.h"
#include "engine/transition_screen.h"
#include "gameplay/game_context.h"
#include "gameplay/game_screens.h"
#include "menu/menu_context.h"
#include "render/ae_sprite.h"
#include "support/game_harness.h"
#include "tools/datakit/animation_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {

using Log = std::vector<std::string>;

// A screen that needs a given number of updates to load and to unload, and logs what happens to it.
struct ScriptedContext : qiv::Context {
    // The counts include the finishing update: with loadTicks at 3, the third update reports
    // loaded. The log must outlive the screen, because the destructor writes to it.
    ScriptedContext(Log* log, std::string name, int loadTicks, int unloadTicks, int type = 0)
        : Context(0), log_(log), name_(std::move(name)), loadTicks_(loadTicks), unloadTicks_(unloadTicks),
          type_(type) {}
    ~ScriptedContext() override { log_->push_back(name_ + " deleted"); }

    int getType() override { return type_; }
    void setPendingMenu(const char* menu, bool) override { log_->push_back(name_ + " pending " + menu); }
    void update() override {
        // The state is logged before the step, so the update that finishes loading still appears
        // with the loading state.
        log_->push_back(name_ + " update " + std::to_string(state_));
        if (state_ == qiv::kContextLoading && ++loadStep_ >= loadTicks_) enterState(qiv::kContextLoaded);
        if (state_ == qiv::kContextUnloading && ++loadStep_ >= unloadTicks_) enterState(qiv::kContextUnloaded);
    }

    Log* log_;
    std::string name_;
    int loadTicks_;
    int unloadTicks_;
    int type_;
};

// The play-screen side of a scripted screen: requestPause treats it as a level. It loads and
// unloads in one update each and plays nothing.
struct ScriptedPlay : qiv::GameContext {
    ScriptedPlay(Log* log, int id) : GameContext(id, 0), log_(log) {}
    void update() override {
        if (state_ == qiv::kContextLoading) enterState(qiv::kContextLoaded);
        else if (state_ == qiv::kContextUnloading) enterState(qiv::kContextUnloaded);
    }
    void setPendingMenu(const char* menu, bool flag) override {
        log_->push_back(std::string("play pending ") + menu);
        GameContext::setPendingMenu(menu, flag);
    }
    Log* log_;
};

// Runs the manager until it is idle; returns the ticks it took.
int ticksUntilIdle(ContextManager& cm, int limit = 100) {
    int n = 0;
    while (cm.inTransition_ && n < limit) {
        cm.update();
        ++n;
    }
    return n;
}

class ManagerTest : public ::testing::Test {
protected:
    // The archive and the loaded file are global. If they stayed, a test that counts on a missing
    // loading animation could find the one installed before it.
    void TearDown() override {
        closeArchive();
        freeLoadedFile();
    }
    // A manager whose current screen is a running scripted one.
    void startWith(ContextManager& cm, ScriptedContext* first) {
        // Puts the screen in place without the factory or a loading phase. The manager deletes it
        // at the swap, so it has to be made with new.
        cm.current_ = first;
        first->enterState(qiv::kContextRunning);
    }
    Log log;
};

}  // namespace

TEST(ContextState, PauseResumeAndTheQueries) {
    qiv::Context c(17);
    EXPECT_EQ(c.getSeed(), 17);
    EXPECT_EQ(c.state_, qiv::kContextCreated);
    EXPECT_EQ(c.getType(), 0);
    c.setNextContext(9);
    EXPECT_EQ(c.getNextContext(), 9);
    c.enterState(qiv::kContextLoading);
    EXPECT_TRUE(c.isLoading());
    c.enterState(qiv::kContextUnloading);
    EXPECT_TRUE(c.isUnloading());
    EXPECT_FALSE(c.isLoading());
    c.enterState(qiv::kContextWantsToLeave);
    EXPECT_TRUE(c.wantsToLeave());
    c.enterState(qiv::kContextRunning);
    // Pausing parks the screen in the loaded state and keeps the running one in previousState_.
    // Resuming goes back to the kept state, which leaves the two values exchanged.
    c.pause();
    EXPECT_EQ(c.state_, qiv::kContextLoaded);
    EXPECT_EQ(c.previousState_, qiv::kContextRunning);
    c.resume();
    EXPECT_EQ(c.state_, qiv::kContextRunning);
    EXPECT_EQ(c.previousState_, qiv::kContextLoaded);
}

TEST(ContextState, TheSeedSeedsTheCGenerator) {
    qiv::Context a(1234);
    const int first = std::rand();
    // Building this context must restart the generator; otherwise the next draw would be the
    // second number of the sequence, not the first again.
    qiv::Context b(1234);
    EXPECT_EQ(std::rand(), first);
}

TEST(Splash, TheFirstScreenIsTheSplashMenuWhichLoadsAndRuns) {
    testsupport::GameHarness h;
    // The first tick only creates the splash screen and begins the switch, with no old screen to
    // unload. Building, reporting loaded and the swap then take one tick each, so the splash is
    // running after the fourth.
    h.tick(1);
    ContextManager* cm = g_contextManager;
    ASSERT_NE(cm, nullptr);
    auto* splash = dynamic_cast<qiv::MenuContext*>(cm->next_);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(cm->current_, nullptr);
    EXPECT_EQ(splash->getType(), 2);
    EXPECT_EQ(splash->drawKind_, qiv::kDrawMenu);
    EXPECT_EQ(splash->currentMenuName_, "splash_screen");
    EXPECT_EQ(splash->menuPath_, "game/data/compress/xml_bin/splash_screen.bin");
    EXPECT_EQ(splash->state_, qiv::kContextLoading);
    EXPECT_EQ(cm->paused_, 1);
    EXPECT_EQ(cm->inTransition_, 1);
    ASSERT_NE(cm->transitionScreen_, nullptr);
    EXPECT_TRUE(cm->transitionScreen_->done());  // the first switch shows no loading screen

    h.tick(1);  // builds
    EXPECT_EQ(splash->state_, qiv::kContextLoading);
    h.tick(1);  // reports loaded
    EXPECT_EQ(splash->state_, qiv::kContextLoaded);
    EXPECT_EQ(cm->inTransition_, 1);
    h.tick(1);  // the swap
    EXPECT_EQ(cm->current_, splash);
    EXPECT_EQ(cm->next_, nullptr);
    EXPECT_EQ(cm->transitionScreen_, nullptr);
    EXPECT_EQ(splash->state_, qiv::kContextRunning);
    EXPECT_EQ(cm->paused_, 0);
    EXPECT_EQ(cm->inTransition_, 0);
    h.tick(50);
    EXPECT_EQ(cm->current_, splash);
    EXPECT_EQ(splash->state_, qiv::kContextRunning);
}

TEST_F(ManagerTest, ALeavingScreenUnloadsWhileTheNextLoadsBehindTheLoadingScreen) {
    ContextManager cm;  // no archive: the loading animation is missing and the switch goes on without it
    std::vector<std::string> made;
    // Records what the manager passes on: in 1/7/main_menu the parts are kNextMenu, the id given
    // to setNextContext and the manager's menuName_.
    cm.factory_ = [&](int mode, int id, const std::string& menu) -> qiv::Context* {
        made.push_back(std::to_string(mode) + "/" + std::to_string(id) + "/" + menu);
        return new ScriptedContext(&log, "B", 3, 1);
    };
    // A needs two updates to unload and B three to load, so B decides the pace: it is loaded in
    // the third update of the switch, the finish request follows in the fourth and the swap in the
    // fifth.
    auto* a = new ScriptedContext(&log, "A", 1, 2);
    startWith(cm, a);
    cm.nextMode_ = kNextMenu;
    cm.menuName_ = "main_menu";

    cm.update();  // running
    EXPECT_EQ(log, (Log{"A update 5"}));
    log.clear();

    a->setNextContext(7);
    a->enterState(qiv::kContextWantsToLeave);
    cm.update();  // the switch starts, and both screens take their first step in the same tick
    ASSERT_EQ(made, (std::vector<std::string>{"1/7/main_menu"}));
    auto* b = static_cast<ScriptedContext*>(cm.next_);
    EXPECT_EQ(cm.inTransition_, 1);
    EXPECT_EQ(cm.paused_, 1);
    ASSERT_NE(cm.transitionScreen_, nullptr);
    EXPECT_EQ(cm.transitionScreen_->target_, 500);
    EXPECT_FALSE(cm.transitionScreen_->done());
    EXPECT_EQ(a->mode_, kNextMenu);
    EXPECT_EQ(b->mode_, kNextMenu);
    EXPECT_EQ(log, (Log{"A update 3", "B update 2"}));

    cm.update();
    EXPECT_EQ(a->state_, qiv::kContextUnloaded);
    cm.update();  // the old screen keeps updating until the new one is loaded
    EXPECT_EQ(b->state_, qiv::kContextLoaded);
    EXPECT_EQ(cm.transitionScreen_->finishRequest_, 0);
    log.clear();
    cm.update();  // both ready: the loading screen is asked to finish, nobody updates
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(cm.transitionScreen_->finishRequest_, cm.transitionScreen_->target_);
    EXPECT_EQ(cm.current_, a);

    cm.update();  // the loading screen ends and the next screen takes over
    // A's deletion is the only entry, so B is not updated during the swap itself. Its first
    // running update comes one tick later.
    EXPECT_EQ(log, (Log{"A deleted"}));
    EXPECT_EQ(cm.current_, b);
    EXPECT_EQ(cm.next_, nullptr);
    EXPECT_EQ(cm.transitionScreen_, nullptr);
    EXPECT_EQ(b->state_, qiv::kContextRunning);
    EXPECT_EQ(b->previousState_, qiv::kContextLoaded);
    EXPECT_EQ(cm.inTransition_, 0);
    EXPECT_EQ(cm.paused_, 0);
    log.clear();
    cm.update();
    EXPECT_EQ(log, (Log{"B update 5"}));
}

namespace {

// "loading.bin" with one looping clip of `frames` frames at 10 frames a second.
void installLoadingAnimation(int frames) {
    datakit::AnimFileSpec anim;
    anim.images.push_back({"game/data/images/loadscreen/loading", 0});
    datakit::AnimClipSpec clip;
    clip.fps = 10;
    clip.width = 64;
    clip.height = 64;
    // Frames count from 0, so five frames end at frame 4. With 0 frames the clip gets no layer,
    // which gives an animation with nothing to play.
    if (frames > 0) clip.layers.push_back(datakit::stillLayer(0, 64, 64, 0, 0, frames - 1));
    anim.clips.push_back(clip);
    datakit::ZipWriter zip;
    zip.add("game/data/compress/xml_bin/loading.bin", datakit::encodeAnimation(anim));
    useArchiveImage(zip.bytes());
}

// One manager update, 101 ms of wall clock after the last: one animation frame each.
void updateAfterAFrame(ContextManager& cm) {
    // At 10 frames a second a frame lasts 100 ms, so 101 ms goes just past one frame boundary.
    g_nowMs += 101;
    cm.update();
}

}  // namespace

TEST_F(ManagerTest, TheLoadingAnimationPlaysToItsLastFrameBeforeTheSwap) {
    struct Case {
        int frames;
        int loadTicks;
        int swapTick;  // the update in which the next screen takes over
    };
    // 5 frames: the animation reaches frame 4 on the 4th update. With slow screens each
    // update steps it from 3 to 4 and back, until the first 4 after the finish request.
    // Models of one frame or none end on the update after the request.
    const Case cases[] = {{5, 1, 4}, {5, 8, 10}, {5, 9, 11}, {1, 1, 3}, {0, 1, 3}, {1, 6, 8}};
    // The swap falls on the later of two updates: the one that first reaches the last frame, and
    // the second one after loading ends. With 5 frames and 1 load tick the request comes in update
    // 2, but the animation holds the swap until 4. With 8 load ticks the request comes in 9 and
    // the swap in 10.
    for (const Case& c : cases) {
        installLoadingAnimation(c.frames);
        ContextManager cm;
        cm.factory_ = [&](int, int, const std::string&) -> qiv::Context* {
            return new ScriptedContext(&log, "B", c.loadTicks, 1);
        };
        auto* a = new ScriptedContext(&log, "A", 1, 1);
        startWith(cm, a);
        a->enterState(qiv::kContextWantsToLeave);
        g_nowMs = 100000;
        int tick = 0;
        std::vector<int> frames;
        do {
            updateAfterAFrame(cm);
            ++tick;
            // The swap clears transitionScreen_, so the last update records no frame. That is why
            // the case with 8 load ticks leaves nine entries for its ten updates.
            if (cm.transitionScreen_ && cm.transitionScreen_->model_)
                frames.push_back(static_cast<int>(cm.transitionScreen_->model_->frame_));
        } while (cm.inTransition_ && tick < 100);
        EXPECT_EQ(tick, c.swapTick) << c.frames << " frames, " << c.loadTicks << " load ticks";
        if (c.frames == 5 && c.loadTicks == 8) {
            EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 3, 3, 3, 3, 3, 3}));
        }
        ASSERT_NE(cm.current_, nullptr);
        EXPECT_EQ(cm.current_->state_, qiv::kContextRunning);
        log.clear();
    }
    // The clock is global, so later tests must not start from the time reached here.
    g_nowMs = 0;
}

TEST_F(ManagerTest, TheLoadingScreenShowsOneOfSevenBackgrounds) {
    installLoadingAnimation(5);
    // The loading screen is built 20 times because its background may differ each time. Only a
    // number from 1 to 7 is required, not that each one turns up.
    for (int i = 0; i < 20; ++i) {
        ContextManager cm;
        cm.factory_ = [&](int, int, const std::string&) -> qiv::Context* { return new ScriptedContext(&log, "B", 1, 1); };
        startWith(cm, new ScriptedContext(&log, "A", 1, 1));
        cm.current_->enterState(qiv::kContextWantsToLeave);
        cm.update();
        ASSERT_NE(cm.transitionScreen_, nullptr);
        AESprite* model = cm.transitionScreen_->model_;
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->offset_.x, 512.0f);
        EXPECT_EQ(model->offset_.y, 384.0f);
        ASSERT_FALSE(model->imageSprites_.empty());
        TextureEntry* e = model->imageSprites_[0]->texture_.entry();
        ASSERT_NE(e, nullptr);
        const std::string prefix = "game/data/images/loadscreen/loading_background_0";
        ASSERT_EQ(e->name_.substr(0, prefix.size()), prefix);
        // substr throws when its start lies past the end of the string, so the prefix is asserted
        // first. Exactly one character must remain, such as the 3 of loading_background_03.
        const std::string n = e->name_.substr(prefix.size());
        EXPECT_TRUE(n.size() == 1 && n[0] >= '1' && n[0] <= '7') << e->name_;
    }
}

TEST_F(ManagerTest, ASwitchThatNeverCompletesKeepsTheLoadingScreen) {
    ContextManager cm;
    cm.factory_ = [&](int, int, const std::string&) -> qiv::Context* {
        return new ScriptedContext(&log, "B", 1000000, 1);
    };
    auto* a = new ScriptedContext(&log, "A", 1, 1);
    startWith(cm, a);
    a->enterState(qiv::kContextWantsToLeave);
    // A finishes unloading in the first of these updates, while B is still 999,700 updates short
    // at the end. An unloaded screen therefore stays current until its successor is ready.
    for (int i = 0; i < 300; ++i) cm.update();
    EXPECT_EQ(cm.inTransition_, 1);
    EXPECT_EQ(cm.current_, a);
    ASSERT_NE(cm.transitionScreen_, nullptr);
    EXPECT_FALSE(cm.transitionScreen_->done());
}

TEST_F(ManagerTest, PauseIsIgnoredDuringASwitchAndWhilePaused) {
    ContextManager cm;
    cm.factory_ = [&](int, int, const std::string&) -> qiv::Context* { return new ScriptedContext(&log, "B", 2, 2); };
    auto* a = new ScriptedContext(&log, "A", 1, 2);
    startWith(cm, a);

    cm.pauseCurrent();
    EXPECT_EQ(cm.paused_, 1);
    EXPECT_EQ(a->state_, qiv::kContextLoaded);
    EXPECT_EQ(a->previousState_, qiv::kContextRunning);
    cm.pauseCurrent();  // already paused: the saved state must survive
    // Pausing twice would store the loaded state here, and resume would then return to loaded
    // instead of running.
    EXPECT_EQ(a->previousState_, qiv::kContextRunning);
    a->resume();
    cm.paused_ = 0;  // what the menu's unpause command does
    EXPECT_EQ(a->state_, qiv::kContextRunning);

    a->enterState(qiv::kContextWantsToLeave);
    cm.update();
    ASSERT_EQ(cm.inTransition_, 1);
    cm.paused_ = 0;  // even with the flag cleared, a switch is not paused
    cm.pauseCurrent();
    EXPECT_EQ(a->state_, qiv::kContextUnloading);
    EXPECT_EQ(cm.paused_, 0);
    // The flag must not matter the other way either: setting it does not hold up a switch that is
    // under way.
    cm.paused_ = 1;
    EXPECT_GT(ticksUntilIdle(cm), 0);
    EXPECT_EQ(cm.current_->state_, qiv::kContextRunning);
}

TEST_F(ManagerTest, NextModeChoosesTheScreen) {
    struct Case {
        int mode;
        bool level;
        bool twoPlayer;
    };
    const Case cases[] = {{0, true, false}, {1, false, false}, {2, true, true}, {7, false, false}, {-1, false, false}};
    installGameScreens();
    // Modes 0 and 2 give a level for one and for two players. Mode 1 gives a menu, and so do
    // numbers with no meaning of their own, here 7 and -1.
    for (const Case& c : cases) {
        qiv::Context* made = ContextManager::createContext(c.mode, 12, "options");
        auto* play = dynamic_cast<qiv::GameContext*>(made);
        auto* menu = dynamic_cast<qiv::MenuContext*>(made);
        EXPECT_EQ(play != nullptr, c.level) << c.mode;
        if (play) {
            EXPECT_EQ(play->playMode_ == 1, c.twoPlayer) << c.mode;
            EXPECT_EQ(play->getSeed(), 12);
            EXPECT_EQ(play->drawKind_, qiv::kDrawPlayScreen);
        } else {
            ASSERT_NE(menu, nullptr) << c.mode;
            EXPECT_EQ(menu->currentMenuName_, "options");
            EXPECT_EQ(menu->getSeed(), 0);
        }
        // No manager holds this screen, so the test has to delete it.
        delete made;
    }
}

TEST(PauseRequest, EscapeDoesNothingOnAMenuAndPausesAPlayScreenOnce) {
    testsupport::GameHarness h;
    Log log;
    h.tick(4);
    ContextManager* cm = g_contextManager;
    ASSERT_NE(cm->current_, nullptr);
    ASSERT_EQ(cm->current_->getType(), 2);
    h.key(kKeyEscape, true);
    h.frame(0);
    h.key(kKeyEscape, false);
    h.frame(0);
    EXPECT_EQ(cm->current_->state_, qiv::kContextRunning);
    EXPECT_EQ(cm->paused_, 0);

    // The menu leaves for a level.
    ScriptedPlay* play = nullptr;
    cm->factory_ = [&](int mode, int id, const std::string&) -> qiv::Context* {
        EXPECT_EQ(mode, kNextOnePlayerLevel);
        return play = new ScriptedPlay(&log, id);
    };
    cm->nextMode_ = kNextOnePlayerLevel;
    // The 3 travels through the factory's id into the level's seed, where getSeed finds it once
    // the switch is over.
    cm->current_->setNextContext(3);
    cm->current_->enterState(qiv::kContextWantsToLeave);
    h.tick(1);
    ASSERT_NE(play, nullptr);
    h.key(kKeyEscape, true);  // during the switch: ignored
    h.frame(0);
    h.key(kKeyEscape, false);
    h.frame(0);
    EXPECT_TRUE(log.empty());
    int n = 0;
    while (cm->inTransition_ && n++ < 100) h.tick(1);
    ASSERT_EQ(cm->current_, play);
    ASSERT_EQ(play->state_, qiv::kContextRunning);
    EXPECT_EQ(play->getSeed(), 3);

    h.key(kKeyEscape, true);
    h.frame(0);
    EXPECT_EQ(play->state_, qiv::kContextLoaded);
    EXPECT_EQ(cm->paused_, 1);
    EXPECT_EQ(log, (Log{"play pending in_game_menu"}));
    h.key(kKeyEscape, false);
    h.frame(0);
    h.key(kKeyEscape, true);
    h.frame(0);
    cm->paused_ = 0;
    // The manager's flag no longer says paused, yet the request must still be refused. A second
    // pause would log the menu again and overwrite previousState_ with the loaded state.
    requestPause();  // a paused play screen is not paused again
    EXPECT_EQ(log, (Log{"play pending in_game_menu"}));
    EXPECT_EQ(play->previousState_, qiv::kContextRunning);
}

namespace {

// One second of a quiet 16-bit mono tone as a WAV file; the audio library tells formats by content.
std::vector<std::uint8_t> wavTone() {
    const std::uint32_t rate = 22050, samples = rate;
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF length leaves out its own 8-byte head: 4 for WAVE, 24 for the format chunk and 8
    // for the head of the data chunk make 36, and the samples add 44100.
    u32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(samples * 2);
    // The sign flips every 50 samples, so one wave takes 100 samples, or 220.5 Hz at this rate.
    // The cast turns -800 into its 16-bit two's complement form, 0xfce0.
    for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i / 50) % 2 ? 800 : -800));
    return out;
}

class MusicTest : public ManagerTest {
protected:
    void SetUp() override {
        // The music volume comes from the settings, so a store must exist before anything plays.
        // The 40 differs from the default of 100, so a volume not taken from this store would
        // show.
        loadSettings();
        g_userData->setInt("music", 40);
        datakit::ZipWriter zip;
        zip.add("game/data/audio/music/menu_music.ogg", wavTone());
        zip.add("game/data/audio/music/broken.ogg", std::string("not a sound file at all"));
        zip.add("ogg", wavTone());
        useArchiveImage(zip.bytes());
    }
    void TearDown() override {
        delete g_userData;
        g_userData = nullptr;
        // The override replaces the base version, so without this call the archive would stay
        // installed for later tests.
        ManagerTest::TearDown();
    }
    // playMusic, returning what it printed.
    static std::string play(ContextManager& cm, const char* path) {
        testing::internal::CaptureStdout();
        cm.playMusic(path);
        return testing::internal::GetCapturedStdout();
    }
};

}  // namespace

TEST_F(MusicTest, TheMp3NameOpensTheOggFileAndLoopsAtTheMusicVolume) {
    ContextManager cm;
    EXPECT_EQ(play(cm, "game/data/audio/music/menu_music.mp3"), "");
    ASSERT_NE(cm.music_, nullptr);
    EXPECT_TRUE(cm.music_->getLoop());
    EXPECT_FLOAT_EQ(cm.music_->getVolume(), 40.0f);
    EXPECT_EQ(cm.music_->getStatus(), sf::SoundSource::Playing);
    EXPECT_EQ(cm.musicData_.size(), wavTone().size());
    // The stream reads from the manager's copy, not from the shared file buffer.
    loadFile("ogg");
    EXPECT_NE(cm.musicData_.data(), g_loadedFile->data);

    // The last three characters of the name are replaced by ogg, so a name of only three has
    // nothing left in front of them and must still work.
    EXPECT_EQ(play(cm, "ogg"), "");  // exactly the length of an extension
    ASSERT_NE(cm.music_, nullptr);
    EXPECT_EQ(cm.music_->getStatus(), sf::SoundSource::Playing);
}

TEST_F(MusicTest, MusicThatCannotBeOpenedIsReportedAndNothingPlays) {
    // One name has no entry, one has an entry that cannot be decoded, and names such as og are
    // shorter than the extension to be replaced. A null pointer must end the same way.
    const char* paths[] = {"game/data/audio/music/missing.mp3", "game/data/audio/music/broken.mp3", "", "a", "og", nullptr};
    for (const char* path : paths) {
        ContextManager cm;
        // Music is already playing before each failing call, so the checks below also show that a
        // failure drops the old music and its data.
        ASSERT_EQ(play(cm, "game/data/audio/music/menu_music.mp3"), "");
        const std::string out = play(cm, path);
        const std::string tail = "Failed to open music file.\n";
        // Sizes are unsigned, so with a shorter output the subtraction below would wrap round to a
        // huge start position. Only the end is compared, which allows other messages before it.
        ASSERT_GE(out.size(), tail.size()) << (path ? path : "(null)");
        EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << (path ? path : "(null)");
        EXPECT_EQ(cm.music_, nullptr);
        EXPECT_TRUE(cm.musicData_.empty());
    }
}

TEST_F(MusicTest, EveryNewMenuScreenRestartsTheMenuMusic) {
    ContextManager cm;
    // Constructing a MenuContext starts the music through this global, so it has to be set before
    // the first menu is made.
    g_contextManager = &cm;
    qiv::MenuContext first("main_menu");
    sf::Music* music = cm.music_;
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->getStatus(), sf::SoundSource::Playing);
    // Moves to the middle of the one-second tone, so that a restart shows as an offset below 500
    // ms.
    music->setPlayingOffset(sf::milliseconds(500));
    qiv::MenuContext second("options");
    // Reads the manager's pointer anew, because the restart may have replaced the object that the
    // local variable points to.
    ASSERT_NE(cm.music_, nullptr);
    EXPECT_LT(cm.music_->getPlayingOffset().asMilliseconds(), 500);
    // The manager is a local object, so the global has to be cleared before it is destroyed.
    g_contextManager = nullptr;
}
