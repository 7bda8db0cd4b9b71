// The level director: staged loading of a level, and the flow from part to part to the
// results, the savegame and the way back to the menus.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/archive.h"
#include "data/clock_and_input.h"
#include "data/save_game.h"
#include "engine/context_manager.h"
#include "engine/game.h"
#include "gameplay/ball.h"
#include "gameplay/ball_director.h"
#include "gameplay/butterfly_entity.h"
#include "gameplay/game_context.h"
#include "gameplay/hud_intermission.h"
#include "gameplay/hud_pause.h"
#include "gameplay/hud_score.h"
#include "gameplay/hud_unlocked.h"
#include "gameplay/level_director.h"
#include "gameplay/sound_button.h"
#include "gameplay/tutorial_overlay.h"
#include "support/play_fixture.h"
#include "support/screen_services.h"
#include "support/temp_dir.h"
#include "menu/menu_bf_hud.h"
#include "menu/menu_bf_text_element.h"
#include "menu/menu_wobblom_button_element.h"
#include "tools/datakit/menu_writer.h"

namespace {

using testsupport::PlayFixture;

// Drives a LevelDirector through the loading and play of small levels made by PlayFixture,
// checking its fields after chosen ticks. Most tests load a director with loaded(), call update()
// once so that the first part starts, then set the current BallDirector's score fields by hand
// instead of playing. winPart() carries a part through its win and on to the next; the part after
// the play parts shows the results. One update() is 4 ms of play, which is how tick counts turn
// into times here. The savegame, the pressed keys and the archive are globals shared with the code
// under test.
class LevelFlow : public gameplaytest::ScreenServices {
protected:
    // These globals outlive a test, so each test starts again from the same clock, a reset
    // savegame and the same random sequence. A test that needs other savegame contents must set
    // them after this and before the director reads them.
    void SetUp() override {
        ScreenServices::SetUp();
        g_gameTime = 50000;
        g_saveGame = SaveGame();
        resetSaveGame();
        seedRandomFloat(11);
    }
    // Runs each load phase in order, as the later phases build on what the earlier ones read. Mode
    // 0 is one player and 1 is two players. The fixture is installed on each call, so changes made
    // to it between two calls reach the second director.
    std::unique_ptr<LevelDirector> loaded(const PlayFixture& f, int mode = 0) {
        f.install();
        auto d = std::make_unique<LevelDirector>(mode);
        for (int phase = 0; phase <= LevelDirector::kLastLoadPhase; ++phase) d->loadStage(f.levelId, phase);
        return d;
    }
    // Part `part` won: finished with a score, drained, the advance asked for.
    static void winPart(LevelDirector& d, int hits, int misses) {
        // The two sets of numbers feed different results: hits and misses give the one-player
        // percentage, while playerScores_ gives the two-player shares, here 30 of 40 and 10 of 40,
        // so 75 and 25.
        BallDirector& b = *d.currentDirector();
        b.finished_ = 1;
        b.total_ = 50;
        b.hits_ = hits;
        b.misses_ = misses;
        b.playerScores_[0] = 30;
        b.playerScores_[1] = 10;
        // This tick notices the win and takes total_ to 0. The request to advance is set only
        // afterwards, and the second tick acts on it, so on return currentDirector() is already
        // the next part and b is the part left behind.
        d.update();
        d.advanceRequested_ = true;
        d.update();
    }
    // Butterflies lie in one array, in blocks of kButterfliesPerKind for each kind. With 50 to a
    // kind, kind 1 takes indexes 50 to 99.
    static int flying(const LevelDirector& d, int kind) {
        int n = 0;
        for (int i = 0; i < LevelDirector::kButterfliesPerKind; ++i)
            n += d.butterflies_[static_cast<std::size_t>(kind * LevelDirector::kButterfliesPerKind + i)]->flying_;
        return n;
    }
};

// Parts are spread over eight phases so that the work is even. The table agrees with parts *
// (phase - 1) / 8, rounded down, as the number loaded after a phase: with 5 parts, phase 5 gives
// 20 / 8 = 2, so part 1 arrives there, and phase 9 gives all 5.
TEST_F(LevelFlow, EachPhaseLoadsItsShareOfTheParts) {
    struct Case {
        int parts;
        std::vector<std::vector<int>> byPhase;  // phases 2 to 9
    };
    const Case cases[] = {
        {2, {{}, {}, {}, {0}, {}, {}, {}, {1}}},
        {5, {{}, {0}, {}, {1}, {2}, {}, {3}, {4}}},
        {8, {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}}},
        {9, {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parts);
        // simpleLevel() takes the number of play parts; the results part adds one, hence the
        // subtraction.
        PlayFixture f = testsupport::simpleLevel(c.parts - 1);
        f.install();
        LevelDirector d(0);
        d.loadStage(0, 0);
        d.loadStage(0, 1);
        // The number of parts must be known after phase 1, since the phases that follow divide the
        // parts among themselves by it.
        EXPECT_EQ(d.partCount_, c.parts);
        std::vector<bool> done(static_cast<std::size_t>(c.parts), false);
        for (int phase = 2; phase <= 9; ++phase) {
            d.loadStage(0, phase);
            // Flags stay set from phase to phase, so the check below also catches a part that is
            // loaded too early or lost again later.
            for (int i : c.byPhase[static_cast<std::size_t>(phase - 2)]) done[static_cast<std::size_t>(i)] = true;
            for (int i = 0; i < c.parts; ++i)
                EXPECT_EQ(d.partDirectors_[static_cast<std::size_t>(i)] != nullptr, done[static_cast<std::size_t>(i)])
                    << "phase " << phase << " part " << i;
        }
        closeArchive();
    }
}

// Only part 1 gets a two-player ball file, with a target of 77 to tell it from the ordinary 20.
// Part 0 then shows the fallback in the same load.
TEST_F(LevelFlow, TwoPlayersReadTheirSceneAndTheirBallFileWhenThereIsOne) {
    PlayFixture f = testsupport::simpleLevel(2);
    f.parts[1].twoPlayerBalls = f.parts[1].balls;
    f.parts[1].twoPlayerBalls.target = 77;
    auto one = loaded(f, 0);
    EXPECT_EQ(one->partScenes_[0].placements.size(), 2u);
    EXPECT_EQ(one->ballFiles_[1].target, 20);
    auto two = loaded(f, 1);
    EXPECT_EQ(two->partScenes_[0].placements.size(), 4u);  // "multiplayer_" scene
    EXPECT_EQ(two->ballFiles_[0].target, 20);               // no two-player file: the ordinary one
    EXPECT_EQ(two->ballFiles_[1].target, 77);
    EXPECT_EQ(two->butterflies_[0]->target_.y, 384.0f);
    EXPECT_EQ(one->butterflies_[0]->target_.y, 25.0f);
}

// The panel is filled during loading, so the savegame has to be changed before loaded() is called.
// The last check uses the same savegame as the one before it, and only the mode differs.
TEST_F(LevelFlow, TheBestPanelStartsWithTheSavedValuesOfAnUnlockedLevelInOnePlayerMode) {
    PlayFixture f = testsupport::simpleLevel(2);
    EXPECT_TRUE(loaded(f, 0)->scorePanel2_->values_.empty());
    g_saveGame.unlockedLevels_.push_back({0, 1});
    g_saveGame.setLevelScores(0, {55.5f, 66.0f});
    EXPECT_EQ(loaded(f, 0)->scorePanel2_->values_, (std::vector<float>{55.5f, 66.0f}));
    EXPECT_TRUE(loaded(f, 1)->scorePanel2_->values_.empty());
}

// Kind 0 is named twice, with 700 and then 300, and the later entry wins. Kind 2 has no group, and
// its timer of -1 means off, not due.
TEST_F(LevelFlow, TheLaterGroupOfAKindSetsItsTimerAndUnnamedKindsStayOff) {
    PlayFixture f = testsupport::simpleLevel(1);
    f.groups = {{0, 0, 700, 0}, {1, 0, 900, 0}, {0, 0, 300, 0}};
    auto d = loaded(f);
    EXPECT_EQ(d->spawnTimers_, (std::vector<std::int32_t>{300, 900, -1}));
    // 75 updates of 4 ms use up exactly the 300 ms of kind 0, while kind 1 still has 600 of its
    // 900 ms to go.
    for (int i = 0; i < 75; ++i) d->update();  // 300 ms: kind 0 sends its first
    EXPECT_EQ(flying(*d, 0), 1);
    EXPECT_EQ(flying(*d, 1), 0);
    EXPECT_EQ(flying(*d, 2), 0);
    EXPECT_EQ(d->spawnTimers_[0], 300);  // re-armed from the later group
}

// With all 50 butterflies of kind 0 in the air there is none left to send. The timer must still be
// set again, to 400, or it would stay expired.
TEST_F(LevelFlow, ABusyKindReArmsWithoutLaunching) {
    PlayFixture f = testsupport::simpleLevel(1);
    f.groups = {{0, 0, 400, 0}};
    auto d = loaded(f);
    for (int i = 0; i < LevelDirector::kButterfliesPerKind; ++i) d->butterflies_[static_cast<std::size_t>(i)]->flying_ = 1;
    // An expired timer and a direct call to the spawn step test that step alone, without the rest
    // of a tick.
    d->spawnTimers_[0] = 0;
    d->updateButterflySpawns();
    EXPECT_EQ(flying(*d, 0), 50);
    EXPECT_EQ(d->spawnTimers_[0], 400);
    EXPECT_EQ(d->tutorialTimers_[5], -1);  // nothing launched
}

// A win takes the score to zero in the same tick, and a score of zero otherwise releases the
// catches. Banking therefore has to come first: a butterfly that was released would have flying_
// at 1 and would be missing from banked_.
TEST_F(LevelFlow, TheWinTickBanksTheCatchesAndPlaysTheWinThenTheLoseSound) {
    PlayFixture f = testsupport::simpleLevel(2);
    auto d = loaded(f);
    d->update();
    // Index 60 is 50 + 10, so the catch must be counted in banked_[1].
    ButterflyEntity& caught = *d->butterflies_[60];  // kind 1
    caught.caught_ = 1;
    // The catch is recorded twice, as a flag on the butterfly and as a count in the director, so
    // both are set by hand to keep them in step.
    d->caughtCount_ = 1;
    BallDirector& part = *d->currentDirector();
    part.finished_ = 1;
    part.total_ = 40;
    d->update();
    EXPECT_EQ(part.total_, 0);
    EXPECT_TRUE(d->partWon_);
    EXPECT_NE(d->winSound_.voice(), nullptr);
    EXPECT_NE(d->loseSound_.voice(), nullptr);
    EXPECT_EQ(caught.caught_, 0);
    EXPECT_EQ(caught.flying_, 0);  // banked, not released
    EXPECT_EQ(d->banked_[1], 1);
    EXPECT_EQ(d->caughtCount_, 0);
}

// The counterpart of the win: the part is not finished, so the catch goes back into the air and
// nothing is banked.
TEST_F(LevelFlow, AScoreThatDropsToZeroReleasesTheCatches) {
    PlayFixture f = testsupport::simpleLevel(2);
    auto d = loaded(f);
    d->update();
    ButterflyEntity& caught = *d->butterflies_[3];
    caught.caught_ = 1;
    d->caughtCount_ = 1;
    BallDirector& part = *d->currentDirector();
    part.total_ = 5;
    // 5 - 10 would be -5, but the total stops at 0, and reaching 0 is what sets the butterflies
    // free.
    part.pads_[0]->scoreDelta_ = -10;  // a miss this tick
    d->update();
    EXPECT_EQ(part.total_, 0);
    EXPECT_EQ(caught.caught_, 0);
    EXPECT_EQ(caught.flying_, 1);
    EXPECT_EQ(d->caughtCount_, 0);
    EXPECT_EQ(d->banked_[0], 0);
    EXPECT_NE(d->loseSound_.voice(), nullptr);
}

TEST_F(LevelFlow, AButterflyWithinReachOfACreatureIsEaten) {
    PlayFixture f = testsupport::simpleLevel(1);
    auto d = loaded(f);
    Ball& ball = *d->currentDirector()->balls_[0];
    // On the field (butterflies wrap at its edges): the creature's first pad is at (300, 500).
    for (int i = 0; i < 300; ++i) d->update();
    ASSERT_GT(ball.position_.x, 100.0f);
    // One butterfly serves both distances. The far one comes first because being eaten ends its
    // flight, and the checks after the loop rely on the near one being last.
    ButterflyEntity& b = *d->butterflies_[0];
    // Gaps well clear of the 25-unit reach either way: the creature moves a little a tick.
    for (float gap : {60.0f, 3.0f}) {
        // launch() puts it in flight again, and clearing the velocity keeps it from drifting, so
        // that the gap at the check is close to the one set.
        b.launch();
        b.velocity_ = Vector3();
        b.setPosition(Vector3(ball.position_.x + gap, ball.position_.y, 0));
        d->update();
        EXPECT_EQ(b.flying_, gap < 25.0f ? 0 : 1) << gap;
    }
    EXPECT_EQ(b.touchRecord()->enabled, 0);
    EXPECT_NE(d->eatSound_.voice(), nullptr);
}

// Three conditions decide: the part is won, another play part follows it, and the level has at
// least three groups. The second and third cases each break one of the last two.
TEST_F(LevelFlow, AnExtraSpawnFollowsAWonPartButNotTheLastPlayPart) {
    struct Case {
        int playParts;
        int wonPart;
        bool groups;
        bool spawns;
    };
    const Case cases[] = {{2, 0, true, true}, {2, 1, true, false}, {2, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wonPart);
        PlayFixture f = testsupport::simpleLevel(c.playParts);
        // Spreads far above the delays' reach: only the extra spawn can send one now.
        f.groups = {{0, 100000, 100000, 0}, {1, 100000, 100000, 0}, {2, 100000, 100000, 0}};
        if (!c.groups) f.groups.resize(2);  // fewer than three groups: none
        auto d = loaded(f);
        // Jumps straight to the part to be won instead of playing through the ones before it.
        d->currentPart_ = c.wonPart;
        d->update();
        const int before = flying(*d, 0) + flying(*d, 1) + flying(*d, 2);
        EXPECT_EQ(before, 0);
        int sent = 0;
        // Whether a win sends an extra butterfly depends on chance, so up to 20 seeds are tried.
        // The 21 updates at most come to 84 ms, far from the 100000 of the group timers.
        for (int seed = 1; seed <= 20; ++seed) {
            seedRandomFloat(static_cast<std::uint32_t>(seed));
            BallDirector& part = *d->currentDirector();
            // The win tick empties total_, so the finished state and a score are put back before
            // each try.
            part.finished_ = 1;
            part.total_ = 10;
            d->update();
            sent = flying(*d, 0) + flying(*d, 1) + flying(*d, 2);
            if (sent) break;
        }
        EXPECT_EQ(sent > 0, c.spawns);
        closeArchive();
    }
}

// The level may name more kinds than there are butterflies for: three kinds of 50 make 150. Kind 3
// would start at index 150, so its expired timer must be left alone, neither launching nor being
// set again.
TEST_F(LevelFlow, OnlyKindsZeroToTwoSpawnWhateverTheKindCount) {
    PlayFixture f = testsupport::simpleLevel(1);
    f.butterflyKinds = 5;
    auto d = loaded(f);
    ASSERT_EQ(d->spawnTimers_.size(), 5u);
    d->spawnTimers_[3] = 0;
    d->spawnTimers_[4] = 0;
    for (int i = 0; i < 10; ++i) d->updateButterflySpawns();  // no butterflies beyond 150 are touched
    EXPECT_EQ(d->spawnTimers_[3], 0);
    EXPECT_EQ(d->spawnTimers_[4], 0);
}

// Arriving at a part and starting it are separate steps: currentPart_ changes at once, but go_
// stays 0 until the player has answered the intermission.
TEST_F(LevelFlow, AdvancingShowsTheIntermissionWithThePartsPercentagesAndStartsTheNextPartOnTheClick) {
    PlayFixture f = testsupport::simpleLevel(2);
    auto d = loaded(f);
    d->update();
    EXPECT_EQ(d->intermission_->armed_, 0);  // the first part starts at once
    EXPECT_EQ(d->currentDirector()->go_, 1);
    winPart(*d, 3, 1);
    EXPECT_EQ(d->currentPart_, 1);
    EXPECT_EQ(d->intermission_->dismissed_, 0);
    EXPECT_EQ(d->intermission_->armed_, 1);
    EXPECT_TRUE(d->intermission_->touchEnabled());
    // 3 hits and 1 miss make 3 / 4, or 75 %. With no saved best to show, panel 2 takes the value
    // of this run as well.
    EXPECT_EQ(d->scorePanel1_->values_, (std::vector<float>{75.0f}));
    EXPECT_EQ(d->scorePanel2_->values_, (std::vector<float>{75.0f}));  // a first completion
    EXPECT_FALSE(d->advanceRequested_);
    EXPECT_FALSE(d->partWon_);
    EXPECT_EQ(d->currentDirector()->go_, 0);
    d->update();
    EXPECT_EQ(d->currentDirector()->go_, 0);  // waits for the answer
    // The space key stands in for the click. It is a global flag that the test has to clear
    // itself, so it is held for one update and released before the next.
    g_keyPressed[kKeySpace] = 1;
    d->update();
    g_keyPressed[kKeySpace] = 0;
    d->update();
    EXPECT_EQ(d->intermission_->armed_, 0);
    EXPECT_EQ(d->currentDirector()->go_, 1);
}

// The results part is a BallDirector like the others, so it can look finished and be asked to
// advance. Both must be ignored there, or the flow would run past the last part.
TEST_F(LevelFlow, TheResultsPartIsNeverWonAndTheLevelNeverStartsAgain) {
    PlayFixture f = testsupport::simpleLevel(1);
    auto d = loaded(f);
    d->update();
    winPart(*d, 4, 0);
    ASSERT_TRUE(d->onLastPart());
    BallDirector& results = *d->currentDirector();
    // The score starts level with the target instead of at zero.
    EXPECT_EQ(results.total_, results.target_);
    // Three rounds show that repeating the request changes nothing either; a further completion
    // would add a second value to panel 1.
    for (int i = 0; i < 3; ++i) {
        results.finished_ = 1;  // presses passed its target
        results.total_ = 150;
        d->advanceRequested_ = true;
        d->update();
    }
    EXPECT_TRUE(d->onLastPart());
    EXPECT_FALSE(d->partWon_);
    EXPECT_EQ(d->scorePanel1_->values_.size(), 1u);
}

TEST_F(LevelFlow, AFirstOnePlayerCompletionSavesItsValuesAndLaterRunsKeepTheBetterOnes) {
    // Gives the test a documents folder of its own, since reaching the results writes a real
    // savegame file that is read back below.
    testsupport::TempDocuments docs;
    PlayFixture f = testsupport::simpleLevel(1);
    {
        auto d = loaded(f);
        d->update();
        winPart(*d, 3, 1);
        ASSERT_TRUE(d->onLastPart());
        EXPECT_TRUE(d->scorePanel1_->revealing_);
        EXPECT_TRUE(d->scorePanel2_->revealing_);
    }
    // Fresh profile, one play part: 16 header bytes, three counts, one unlocked level, the
    // three creatures of the team, one level's list of one value, eleven tutorial flags, the CRC.
    std::ifstream in(saveGameFilePath(), std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The sizes add up as 16 + 4 + 3 * 8 for the counts, 4 + 8 for the unlocked level, 4 + 3 * 8
    // for the team, 16 for the score list, 11 * 4 for the flags and 4 for the CRC: 148. A change
    // to the format moves the offsets below.
    ASSERT_EQ(file.size(), 148u);
    // Copying the bytes avoids reading the buffer through a pointer of another type. The value
    // comes out in the byte order of the machine running the test.
    auto u32 = [&](std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, &file[at], 4);
        return v;
    };
    auto f32 = [&](std::size_t at) {
        float v;
        std::memcpy(&v, &file[at], 4);
        return v;
    };
    EXPECT_EQ(u32(0), 2u);    // version
    EXPECT_EQ(u32(16), 3u);   // counts
    EXPECT_EQ(u32(44), 1u);   // unlocked levels
    EXPECT_EQ(u32(48), 0u);   // level 0
    EXPECT_EQ(u32(52), 1u);
    EXPECT_EQ(u32(56), 3u);   // team
    EXPECT_EQ(u32(84), 1u);   // level score lists
    EXPECT_EQ(u32(88), 0u);   // of level 0
    EXPECT_EQ(u32(92), 1u);   // one value
    EXPECT_EQ(f32(96), 75.0f);
    // The first completion also leaves one unlock waiting in memory.
    EXPECT_EQ(g_saveGame.pendingUnlocks_.size(), 1u);

    // A later run: the saved best shows in panel 2 and per part the greater value is kept.
    f.parts.insert(f.parts.begin(), testsupport::simplePart(20));
    // One value for each of the two play parts. The first is better than this run will reach and
    // the second is worse, so both outcomes of the comparison are covered.
    g_saveGame.setLevelScores(0, {75.0f, 40.0f});
    auto d = loaded(f);
    EXPECT_EQ(d->scorePanel2_->values_, (std::vector<float>{75.0f, 40.0f}));
    d->update();
    winPart(*d, 1, 1);  // 50 %
    d->update();
    // The intermission has to be answered before part 1 can start. No extra update is needed after
    // the release, as winPart() begins with one.
    g_keyPressed[kKeySpace] = 1;
    d->update();
    g_keyPressed[kKeySpace] = 0;
    winPart(*d, 9, 1);  // 90 %
    ASSERT_TRUE(d->onLastPart());
    // Panel 1 shows this run as it was, while the savegame takes the greater of each pair: 75
    // against 50 stays, 40 against 90 becomes 90.
    EXPECT_EQ(d->scorePanel1_->values_, (std::vector<float>{50.0f, 90.0f}));
    EXPECT_EQ(g_saveGame.getLevelScores(0), (std::vector<float>{75.0f, 90.0f}));
    // Completing the level again must not list it as unlocked a second time.
    EXPECT_EQ(g_saveGame.unlockedLevels_.size(), 1u);
}

// All 4 hits would be 100 % for one player, but here the panels show each player's share of the
// points. The level still counts as unlocked, with no score list stored for it.
TEST_F(LevelFlow, TwoPlayersShareEachPartUnlockTheLevelAndSaveNoPercentage) {
    PlayFixture f = testsupport::simpleLevel(1);
    auto d = loaded(f, 1);
    d->update();
    winPart(*d, 4, 0);
    ASSERT_TRUE(d->onLastPart());
    EXPECT_EQ(d->scorePanel1_->values_, (std::vector<float>{75.0f}));
    EXPECT_EQ(d->scorePanel2_->values_, (std::vector<float>{25.0f}));
    EXPECT_TRUE(g_saveGame.isLevelUnlocked(0));
    EXPECT_TRUE(g_saveGame.getLevelScores(0).empty());
}

// A creature joins only if its price was out of reach before the level and is met after it. Each
// price is a list of counter and amount, and all the known counters in it must be covered.
TEST_F(LevelFlow, ACreatureJoinsWhenThisLevelsButterfliesMeetItsPrice) {
    PlayFixture f = testsupport::simpleLevel(1);
    f.creatures = {
        {6, "wob6.bin", 0xFF30C050, {}},                      // no costs: never here
        {10, "wob10.bin", 0xFF30C050, {{0, 2}}},              // met now
        {11, "wob11.bin", 0xFF30C050, {{0, 1}}},              // met before
        {12, "wob12.bin", 0xFF30C050, {{0, 2}, {1, 5}}},      // still not met
        {13, "wob13.bin", 0xFF30C050, {{1, 1}, {7, 99}}},     // an unknown counter is ignored
        {14, "wob14.bin", 0xFF30C050, {{-1, 1}}},             // only unknown counters: no price
    };
    // Counter 0 starts at 1 and the level adds 1. The price of 2 is therefore met only now, while
    // the price of 1 was met already and brings nobody in.
    g_saveGame.addCount(0, 1);
    auto d = loaded(f);
    d->update();
    // Stands in for catches banked during play. They reach the savegame's counters when the
    // results part is entered, which is why the counts are read after winPart().
    d->banked_[0] = 1;
    d->banked_[1] = 1;
    winPart(*d, 4, 0);
    ASSERT_TRUE(d->onLastPart());
    EXPECT_EQ(g_saveGame.getCount(0), 2);
    EXPECT_EQ(g_saveGame.getCount(1), 1);
    EXPECT_TRUE(g_saveGame.isInTeam(10));
    EXPECT_FALSE(g_saveGame.isInTeam(11));
    EXPECT_FALSE(g_saveGame.isInTeam(12));
    EXPECT_TRUE(g_saveGame.isInTeam(13));
    EXPECT_FALSE(g_saveGame.isInTeam(14));
}

// Leaving goes through the running context, so this test lets a GameContext load its own director
// instead of using loaded().
TEST_F(LevelFlow, TheResultsLeaveForTheTreeOnceAnsweredAndRevealed) {
    PlayFixture f = testsupport::simpleLevel(1);
    f.install();
    auto* play = new qiv::GameContext(0, 0);
    g_contextManager->current_ = play;
    play->enterState(qiv::kContextLoading);
    // Loading is spread over many updates. The limit turns a load that never ends into a failure
    // instead of a hang.
    for (int i = 0; i < 200 && play->state_ == qiv::kContextLoading; ++i) play->update();
    play->enterState(qiv::kContextRunning);
    LevelDirector& d = *play->levelDirector_;
    d.update();
    winPart(d, 4, 0);
    ASSERT_TRUE(d.onLastPart());
    EXPECT_FALSE(play->pauseButton_->touchEnabled());
    EXPECT_EQ(play->pauseButton_->sprite_->visible_, 0);
    // 2000 updates are 8 seconds, so time alone does not end the results; the click does.
    for (int i = 0; i < 2000; ++i) d.update();
    EXPECT_EQ(play->state_, qiv::kContextRunning);  // the prompt is still up
    d.intermission_->touchBegan(0, 0);
    int ticks = 0;
    // The length of the reveal is left open, and only an upper limit is set.
    while (play->state_ != qiv::kContextWantsToLeave && ticks < 2000) {
        d.update();
        ++ticks;
    }
    EXPECT_EQ(play->state_, qiv::kContextWantsToLeave);
    EXPECT_EQ(play->getNextContext(), 1);
    EXPECT_EQ(g_contextManager->nextMode_, kNextMenu);
    EXPECT_EQ(g_contextManager->menuName_, "menu_tree_wrapper");
}

// The smallest picture that serves both the creature cards and the counter panel.
datakit::MenuClippedSprite cardPicture() {
    datakit::MenuClippedSprite c;
    c.clipRight = c.clipBottom = 64;
    c.sprite.image = "card";
    c.sprite.width = 64;
    return c;
}

// Cards are made at load time, before it is known what the level will bring in. Creatures already
// affordable get none; the others do, and the reveal later passes over those still out of reach.
TEST_F(LevelFlow, TheResultsRevealTheCreaturesThatJoinedAndCountTheCountersUp) {
    PlayFixture f = testsupport::simpleLevel(1);
    f.creatures = {{10, "wob10.bin", 0xFF30C050, {{0, 2}}},   // affordable after this level
                   {11, "wob11.bin", 0xFF30C050, {{0, 1}}},   // affordable before: no card
                   {12, "wob12.bin", 0xFF30C050, {{0, 50}}},  // not yet
                   {13, "wob13.bin", 0xFF30C050, {{1, 1}}}};  // affordable after this level
    datakit::MenuFile tree, wrapper;
    for (int id : {10, 11, 12, 13}) {
        datakit::MenuWobblomButton card;
        // The id ties a card to its creature; resultCards_ follows the order of the creatures,
        // with null where there is no card.
        card.creatureId = id;
        card.button.touchX = 100;
        card.button.touchY = 100;
        card.button.touchWidth = card.button.touchHeight = 200;
        for (auto& p : card.pictures) p = cardPicture();
        tree.creatureCards.push_back(card);
    }
    datakit::MenuBFHUD panel;
    panel.pictures = {cardPicture()};
    // The last value is the counter that the text shows, so texts 0 to 2 stand for counters 0 to
    // 2.
    for (int i = 0; i < 3; ++i) panel.texts.push_back({"font_main_wobbloms", 40 + 60 * i, 40, 100, 1.0f, i});
    wrapper.counterPanels = {panel};
    f.extra["game/data/compress/xml_bin/menu_indoor_tree.bin"] = datakit::writeMenu(tree);
    f.extra["game/data/compress/xml_bin/menu_indoor_tree_wrapper.bin"] = datakit::writeMenu(wrapper);
    // With one catch of kind 0 and one of kind 1 the counts become 2, 1 and 0. That meets the
    // prices of creatures 10 and 13, but not the 50 of creature 12.
    g_saveGame.counts_ = {{0, 1}, {1, 0}, {2, 0}};

    auto d = loaded(f);
    ASSERT_EQ(d->resultCards_.size(), 4u);
    EXPECT_NE(d->resultCards_[0], nullptr);
    EXPECT_EQ(d->resultCards_[1], nullptr);
    ASSERT_NE(d->resultCards_[2], nullptr);
    EXPECT_NE(d->resultCards_[3], nullptr);
    EXPECT_EQ(d->resultCards_[0]->centerX_, 562);
    EXPECT_EQ(d->resultCards_[0]->centerY_, 434);
    EXPECT_TRUE(d->resultCards_[0]->hideCosts_);
    ASSERT_NE(d->counterPanel_, nullptr);

    d->update();
    d->banked_[0] = 1;
    d->banked_[1] = 1;
    winPart(*d, 4, 0);
    ASSERT_TRUE(d->onLastPart());
    EXPECT_EQ(d->counterPanel_->slideRemaining_, 496);  // started, then one tick of its slide
    // An index equal to the number of cards, 4, means that no card is being shown, both before the
    // reveal and after it.
    EXPECT_EQ(d->revealIndex_, 4u) << "nothing revealed before the click";
    d->intermission_->touchBegan(0, 0);
    d->update();
    EXPECT_EQ(d->revealIndex_, 0u);
    EXPECT_EQ(d->revealTimer_, 4000u);
    EXPECT_NE(d->unlockSound_.voice(), nullptr);
    EXPECT_EQ(d->unlockCaption_->phase_, hudUnlocked::kZooming);
    EXPECT_TRUE(d->resultCards_[0]->fadingIn_);
    EXPECT_EQ(d->dimmingBox_->visible_, 1);
    d->unlockSound_.voice()->stop();
    d->unlockSound_.voice_ = nullptr;  // so that a second play would show
    // 1000 updates of 4 ms use up the 4000 of the timer. The index goes from 0 to 3 in one step,
    // because card 1 is null and creature 12 did not join.
    for (int i = 0; i < 1000; ++i) d->update();  // 4000 ms: the next creature that joined
    EXPECT_EQ(d->revealIndex_, 3u);
    EXPECT_TRUE(d->resultCards_[0]->fadingOut_);
    EXPECT_TRUE(d->resultCards_[3]->fadingIn_);
    EXPECT_EQ(d->unlockSound_.voice(), nullptr) << "one unlock sound a level";
    EXPECT_EQ(d->dimmingBox_->color_[3], 192);
    for (int i = 0; i < 1000; ++i) d->update();
    EXPECT_EQ(d->revealIndex_, 4u);
    // The counters went up to the savegame's counts.
    EXPECT_EQ(d->counterPanel_->texts_[0]->target_, 2);
    EXPECT_EQ(d->counterPanel_->texts_[1]->target_, 1);
}

// Hints share one overlay, so only one can be open at a time and one that falls due meanwhile has
// to wait.
TEST_F(LevelFlow, OnAFreshProfileTheFirstHintsOpenOneAfterAnother) {
    PlayFixture f = testsupport::simpleLevel(1);
    f.groups.clear();  // no butterflies, so no butterfly hint
    auto d = loaded(f);
    createTutorialOverlay();
    std::vector<std::pair<int, int>> opened;  // (hint, update)
    bool was = false;
    for (int n = 1; n <= 7600; ++n) {
        d->update();
        updateTutorialOverlay();
        // Only the change from hidden to showing is recorded, so a hint that stays open for many
        // updates counts once.
        if (g_tutorialShowing && !was) opened.push_back({g_tutorialIndex, n});
        was = g_tutorialShowing != 0;
    }
    // Hint 1 is due at 1600 but waits, 100 ms at a time, until hint 0 has gone.
    EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{0, 1375}, {1, 3025}, {2, 7500}}));
    for (int i = 0; i < 3; ++i) EXPECT_NE(g_saveGame.tutorialSeen_[i], 0) << i;
    // The overlay is global, so a hint still open at the end would carry over into the next test.
    if (isTutorialShowing()) hideTutorial();
}

}  // namespace
