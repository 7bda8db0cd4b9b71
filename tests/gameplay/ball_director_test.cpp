// The ball director over fixture parts in the harness: landing and note times, steps, automatic
// pads, parking, two players and key numbering.
#include "gameplay/ball_director.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "data/clock_and_input.h"
#include "data/save_game.h"
#include "data/user_data.h"
#include "engine/context_manager.h"
#include "gameplay/ball.h"
#include "gameplay/judgement_log.h"
#include "gameplay/sound_button.h"
#include "support/game_harness.h"
#include "support/level_fixture.h"
#include "support/part_screen.h"
#include "support/temp_dir.h"
#include "tools/datakit/vorbis_writer.h"

#include <SFML/Audio/Music.hpp>

namespace {

using testsupport::LevelFixture;
using testsupport::PartOptions;
using testsupport::PartScreen;

// Holds one part running in a harness. Times in the tests are counted from G(), the game time of
// the part's first update, because the beats are scheduled from there and not from zero.
struct DirectorTest : ::testing::Test {
    testsupport::TempDocuments docs;
    std::unique_ptr<testsupport::GameHarness> harness;
    PartScreen* screen = nullptr;

    void run(const LevelFixture& f, PartOptions o = {}) {
        f.install();
        // make_unique builds the new harness before the assignment destroys the old one. A test
        // that starts a second part therefore resets harness first, so that two do not exist at
        // once.
        harness = std::make_unique<testsupport::GameHarness>();
        screen = new PartScreen(f, o);
        harness->runScreen(screen);
        harness->tick(1);  // the first update: G
    }
    BallDirector& director() { return screen->director_; }
    // Ticks until the game time reaches t.
    void runTo(std::uint32_t t) {
        while (g_gameTime < t) harness->tick(1);
    }
    std::uint32_t G() const { return screen->firstUpdate_; }
};

TEST_F(DirectorTest, LandingsAndNotesFollowTheBeats) {
    run(testsupport::timingFixture());
    Ball* ball = director().balls_[0];
    SoundButton* pad0 = director().pads_[0];
    SoundButton* pad1 = director().pads_[1];
    EXPECT_EQ(ball->landingTime_, 1000);
    // A tick lasts 4 ms, so this stops one tick before the landing and the single tick below
    // crosses it.
    runTo(G() + 996);
    EXPECT_EQ(ball->beat_, 0);
    harness->tick(1);  // G + 1000: the first landing, never judged
    EXPECT_EQ(ball->beat_, 1);
    EXPECT_EQ(ball->age_, 1 + 4);
    ASSERT_NE(pad1->slots_[1].sound, nullptr);
    // Each landing queues the note for the next one, on the pad the creature is now heading for.
    // The note lies 1 ms before the landing: the landing at G + 1500 has its note at G + 1499.
    EXPECT_EQ(pad1->slots_[1].time, G() + 1499);
    EXPECT_EQ(pad0->slots_[1].sound, nullptr);
    runTo(G() + 1496);
    EXPECT_EQ(ball->beat_, 1);
    harness->tick(1);  // G + 1500
    EXPECT_EQ(ball->beat_, 0);
    EXPECT_EQ(pad0->slots_[1].time, G() + 1999);
    runTo(G() + 1996);
    EXPECT_EQ(ball->beat_, 0);
    harness->tick(1);  // G + 2000
    EXPECT_EQ(ball->beat_, 1);
    // The second note for pad 1 goes into its next slot, so it does not overwrite the one in slot
    // 1.
    EXPECT_EQ(pad1->slots_[2].time, G() + 2499);
    EXPECT_EQ(ball->nextLandingPoint_.x, 700.0f);
}

TEST_F(DirectorTest, StepsRepeatBeforeGoAndTheLastRepeatsAfter) {
    LevelFixture f = testsupport::timingFixture();
    f.balls.tracks[0].steps = {testsupport::stepOn(0, 2), testsupport::stepOn(1, 2)};
    // The second step's list is 800 ms long, with beats at 100 and 300. The numbers beside them
    // are the button indexes, so its first beat is on button 1.
    f.balls.beatLists.push_back({0, 800, {{100, 1}, {300, 0}}});
    run(f);
    const BallDirector::NextBeat inside = director().nextBeat(0, 0, 0);
    EXPECT_EQ(inside.step, 0);
    EXPECT_EQ(inside.time, 500);
    EXPECT_EQ(inside.previous, 1);
    EXPECT_EQ(director().nextBeat(0, 1, 0).step, 0);
    // After the last beat the same step starts over: its first beat at 0 plus the list's length of
    // 1000.
    EXPECT_EQ(director().nextBeat(0, 1, 0).time, 1000);
    director().go_ = 1;
    const BallDirector::NextBeat next = director().nextBeat(0, 1, 0);
    EXPECT_EQ(next.step, 1);
    EXPECT_EQ(next.beat, 0);
    // Once go_ is set the following step comes next. Its first beat lies 100 into its own list,
    // but the length added is that of the list being left, 1000.
    EXPECT_EQ(next.time, 100 + 1000);
    EXPECT_EQ(next.index, 1);
    EXPECT_FALSE(next.hasPrevious);
    const BallDirector::NextBeat last = director().nextBeat(0, 1, 1);
    EXPECT_EQ(last.step, 1);
    // There is no step after the last, so it repeats, now with its own length of 800.
    EXPECT_EQ(last.time, 100 + 800);
}

TEST(BeatSnapping, LowersToTheTickAndLiftsZeroToOne) {
    // This test runs without a harness, so it sets the tick length that snapToTick reads.
    g_tickLength = 4;
    // 5 and 7 go down to 4 and 8 stays, but 0, 1 and 4 all become 1. Negative times go down as
    // well: -1 gives -4, where a division that truncates toward zero would give 0.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {4, 1}, {5, 4}, {7, 4}, {8, 8}, {1003, 1000}, {-1, -4}, {-100, -100}};
    for (auto [in, out] : cases) EXPECT_EQ(BallDirector::snapToTick(in), out) << in;
}

TEST_F(DirectorTest, AutomaticPadsHideTheirCreatureSoundAtTakeOffAndNeverScore) {
    LevelFixture f = testsupport::timingFixture();
    f.scene.placements[1].automatic = 1;
    run(f);
    Ball* ball = director().balls_[0];
    SoundButton* automatic = director().pads_[1];
    runTo(G() + 1000);
    // The creature has just left for the automatic pad and stays hidden during this flight. At G +
    // 1500 it leaves for pad 0 and shows again.
    EXPECT_EQ(ball->hidden_, 1);
    // No note is queued on an automatic pad, so there is nothing to judge or to let expire.
    for (const SoundButton::NoteSlot& s : automatic->slots_) EXPECT_EQ(s.sound, nullptr);
    // The sound is kept as a pointer into the pad's own cache instead.
    EXPECT_EQ(automatic->noteSound_, &automatic->soundCache_["v1.wav"]);
    // Automatic pads take no number, so the numbering of the other pads has no gap and pad 0 is
    // number 1.
    EXPECT_EQ(automatic->padNumber_, -1);
    EXPECT_EQ(director().pads_[0]->padNumber_, 1);
    runTo(G() + 1500);
    EXPECT_EQ(ball->hidden_, 0);
    runTo(G() + 4000);
    // Pad 0's expired notes cost points, but the total does not go below zero.
    EXPECT_EQ(director().total_, 0);
    EXPECT_EQ(director().hits_ + director().misses_ > 0, true);  // pad 0's notes went unplayed
}

TEST_F(DirectorTest, AnMp3VoiceStartsTheMusic) {
    LevelFixture f = testsupport::timingFixture();
    f.scene.placements[1].automatic = 1;
    // The voice names an .mp3 while the archive holds the .ogg of the same base name, so the name
    // has to be mapped before the music can open.
    f.balls.tracks[0].steps[0].voices[1] = "song.mp3";
    f.extra["game/data/audio/song.ogg"] = datakit::encodeOggVorbis(datakit::sineTone(440, 0.5f));
    run(f);
    runTo(G() + 1000);
    ASSERT_NE(g_contextManager->music_, nullptr);
    EXPECT_EQ(g_contextManager->music_->getStatus(), sf::Music::Playing);
    // The voice went to the music player, so the pad keeps no sound of its own to play.
    EXPECT_EQ(director().pads_[1]->noteSound_, nullptr);
}

TEST_F(DirectorTest, AFirstAutomaticPadLandsAStartDelayLater) {
    LevelFixture f = testsupport::timingFixture();
    f.scene.placements[0].automatic = 1;
    run(f);
    // A first pad that is played has its landing at 1000 in the same fixture.
    EXPECT_EQ(director().balls_[0]->landingTime_, 1999);
    EXPECT_EQ(director().balls_[0]->hidden_, 1);
}

TEST_F(DirectorTest, AfterTheFinishCreaturesParkAtTheSecondStartOfTheirLastStep) {
    LevelFixture f = testsupport::timingFixture();
    // A target of -1 counts as reached at once, so the finish is already set after the first tick.
    f.balls.target = -1;
    run(f);
    Ball* ball = director().balls_[0];
    EXPECT_EQ(director().finished_, 1);
    runTo(G() + 1500);
    // The step starts again at G + 1500 and at G + 2500. The first start is only counted; the
    // second parks the creature.
    EXPECT_EQ(ball->passCounter_, 1);
    EXPECT_EQ(ball->parked_, 0);
    runTo(G() + 2500);
    EXPECT_EQ(ball->parked_, 1);
    EXPECT_EQ(ball->beat_, 0);
    // From here on neither beat nor landing point may change, though 2.5 seconds would hold
    // several more landings.
    const Vector3 at = ball->nextLandingPoint_;
    runTo(G() + 5000);
    EXPECT_EQ(ball->beat_, 0);
    EXPECT_EQ(ball->nextLandingPoint_.x, at.x);
}

// Eight pads stand at x 100 to 800, four for each player, and all tracks share one list of four
// beats 250 ms apart. Each creature therefore visits its half of the pads once a second.
LevelFixture twoPlayerFixture(int tracks) {
    LevelFixture f = testsupport::timingFixture();
    f.scene.placements.clear();
    for (int i = 0; i < 8; ++i) f.scene.placements.push_back(testsupport::placementAt(100 + 100 * i, 300 + 10 * i));
    f.balls.tracks.clear();
    for (int t = 0; t < tracks; ++t) f.balls.tracks.push_back({0, "t", {testsupport::stepOn(0, 4)}});
    f.balls.beatLists = {{0, 1000, {{0, 0}, {250, 1}, {500, 2}, {750, 3}}}};
    return f;
}

TEST_F(DirectorTest, TwoPlayersScoreOneCreatureATrackAlternatingByTrackAndPart) {
    for (int tracks = 1; tracks <= 3; ++tracks) {
        // Remembers which creatures scored in part 0, to compare them with part 1.
        std::vector<bool> partZero;
        for (int part = 0; part <= 1; ++part) {
            run(twoPlayerFixture(tracks), PartOptions{1, part, 0, 1000});
            ASSERT_EQ(director().balls_.size(), 2u * tracks);
            // The first player's creatures come first and the second player's follow in the same
            // track order. With 3 tracks, track 1 is the pair of balls 1 and 4.
            for (int t = 0; t < tracks; ++t) {
                const bool one = director().balls_[t]->scoring_ == 1;
                const bool two = director().balls_[t + tracks]->scoring_ == 1;
                // Exactly one creature of the pair scores, so the two players do not both earn
                // from one track.
                EXPECT_NE(one, two) << tracks << " tracks, part " << part << ", track " << t;
                if (t > 0) {
                    EXPECT_NE(one, director().balls_[t - 1]->scoring_ == 1) << tracks << " tracks, track " << t;
                }
                if (part == 0) {
                    partZero.push_back(one);
                } else {
                    EXPECT_NE(one, partZero[t]) << tracks << " tracks, track " << t;
                }
                EXPECT_EQ(director().balls_[t]->orientation_, 0);
                EXPECT_EQ(director().balls_[t + tracks]->orientation_, 1);
            }
            // Ends this part before the next call of run builds another harness.
            harness.reset();
        }
    }
}

TEST_F(DirectorTest, PlayerTwoLandsOnTheSecondHalfAndScoresThere) {
    run(twoPlayerFixture(2), PartOptions{1, 0, 0, 1000});
    std::set<float> firstHalf, secondHalf;
    // 1200 ticks are 4.8 seconds, more than four rounds of the one-second list, so each creature
    // comes past all its pads.
    for (int tick = 0; tick < 1200; ++tick) {
        harness->tick(1);
        for (std::size_t i = 0; i < 4; ++i) (i < 2 ? firstHalf : secondHalf).insert(director().balls_[i]->nextLandingPoint_.x);
    }
    // No pad stands at x -40, so this landing point is dropped before comparing.
    firstHalf.erase(-40.0f);
    secondHalf.erase(-40.0f);
    EXPECT_EQ(firstHalf, (std::set<float>{100, 200, 300, 400}));
    EXPECT_EQ(secondHalf, (std::set<float>{500, 600, 700, 800}));
    // numbered together, left to right
    for (int i = 0; i < 8; ++i) EXPECT_EQ(director().pads_[i]->padNumber_, i + 1);
    // unplayed notes would cost points on the way
    for (SoundButton* pad : director().pads_)
        for (SoundButton::NoteSlot& slot : pad->slots_) slot = SoundButton::NoteSlot{};
    director().playerScores_[0] = director().playerScores_[1] = 0;
    // Pads 3 and 4 stand on either side of the border between the halves. A score must go to the
    // player who owns the pad: 7 to the second and 2 to the first.
    director().pads_[4]->scoreDelta_ = 7;
    director().pads_[3]->scoreDelta_ = 2;
    harness->tick(1);
    EXPECT_EQ(director().playerScores_[1], 7);
    EXPECT_EQ(director().playerScores_[0], 2);
}

}  // namespace

namespace {

struct KeyedDirectorTest : DirectorTest {
    // A key press that the game takes on the tick at game time t; the pad judges it on the next.
    void pressAt(int key, std::uint32_t t) {
        // Stops one tick early. The frame of 0 ms hands over the key without running a tick, so
        // the next tick, at t, takes it. The release is handed over before the second tick so that
        // a later press of the same key counts as a new one.
        runTo(t - 4);
        harness->key(key, true);
        harness->frame(0);
        harness->tick(1);
        harness->key(key, false);
        harness->frame(0);
        harness->tick(1);
    }
};

TEST_F(KeyedDirectorTest, KeyPressesAreJudgedAgainstTheNotes) {
    std::vector<Judgement> log;
    // The sink captures the local log by reference, so it is removed below before the log goes out
    // of scope.
    setJudgementSink([&](const Judgement& j) { log.push_back(j); });
    run(testsupport::timingFixture());
    // notes at G + 1499 + 500 m, alternating pads 1 and 0 (keys '2' and '1')
    const int offsets[] = {+1, +29, -31, +33, +141, -143, +149, -151};
    // The offsets make each press fall on a 4 ms tick: 1499 + 29 is 1528 and 1499 - 31 is 1468.
    // Otherwise the press would be taken later than asked and the distance would differ.
    for (int m = 0; m < 8; ++m) pressAt(m % 2 == 0 ? '2' : '1', G() + 1499 + 500 * m + offsets[m]);
    // Runs on far enough for the last note, missed by the press 151 ms early, to expire as well.
    // It costs 5 points a second time.
    runTo(G() + 1499 + 500 * 7 + 304);
    setJudgementSink(nullptr);
    std::vector<std::pair<JudgementKind, int>> seen;
    for (const Judgement& j : log) seen.push_back({j.kind, j.delta});
    const std::vector<std::pair<JudgementKind, int>> expected = {
        {JudgementKind::kHit, 20}, {JudgementKind::kHit, 20}, {JudgementKind::kHit, 15},    {JudgementKind::kHit, 15},
        {JudgementKind::kHit, 1},  {JudgementKind::kHit, 0},  {JudgementKind::kHit, 0},     {JudgementKind::kMiss, -5},
        {JudgementKind::kExpired, -5}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(log[0].distance, 1);
    // The distance carries no sign: this press came 31 ms early.
    EXPECT_EQ(log[2].distance, 31);
    EXPECT_EQ(log[2].pad, 1);
    EXPECT_EQ(director().hits_, 5);  // hits worth 0 count neither way
    EXPECT_EQ(director().misses_, 2);
    EXPECT_EQ(director().total_, 20 + 20 + 15 + 15 + 1 - 10);
}

TEST_F(KeyedDirectorTest, NineHitsInARowStartElectricAndAMissEndsIt) {
    LevelFixture f = testsupport::timingFixture();
    run(f);
    for (int m = 0; m < 9; ++m) {
        EXPECT_EQ(director().electricActive_, 0) << m;
        // Each press is 1 ms after its note, well within the best score. The flag is tested before
        // each press, so it may not come on before the ninth hit.
        pressAt(m % 2 == 0 ? '2' : '1', G() + 1500 + 500 * m);
    }
    EXPECT_EQ(director().electricActive_, 1);
    EXPECT_EQ(director().balls_[0]->electric_, 1);
    EXPECT_EQ(director().pads_[0]->electric_, 1);
    const std::int32_t before = director().total_;
    pressAt('1', G() + 1500 + 500 * 9 - 4);  // electric: twice the points
    EXPECT_EQ(director().total_ - before, 40);
    // Note 10 belongs to pad 1, but this presses pad 0, whose nearest open note is at G + 6999,
    // 299 ms away. Nothing is in reach, so it is a miss.
    pressAt('1', G() + 1500 + 500 * 10 + 200);  // a miss
    EXPECT_EQ(director().electricActive_, 0);
    EXPECT_EQ(director().pads_[1]->charge_, 0);
    EXPECT_EQ(director().balls_[0]->electric_, 0);
}

TEST_F(KeyedDirectorTest, ATargetOf100FallsToTheSixthPerfectHitAndTotalsStayAtZeroOrAbove) {
    LevelFixture f = testsupport::timingFixture();
    f.balls.target = 100;
    run(f);
    runTo(G() + 3000);  // two unplayed notes: the score holds at 0
    EXPECT_EQ(director().total_, 0);
    EXPECT_EQ(director().playerScores_[0], 0);
    // Starts at note 3 because the earlier ones have gone by unplayed.
    for (int m = 3; m < 8; ++m) {
        pressAt(m % 2 == 0 ? '2' : '1', G() + 1500 + 500 * m);
        EXPECT_EQ(director().finished_, 0) << m;
    }
    // Five hits of 20 make exactly 100, and the finish is still not set. The sixth brings 120 and
    // sets it.
    EXPECT_EQ(director().total_, 100);
    pressAt('2', G() + 1500 + 500 * 8);
    EXPECT_EQ(director().finished_, 1);
    EXPECT_EQ(director().total_, 120);
    // Unplayed notes keep expiring here and would lower the total if it still counted.
    runTo(G() + 8000);
    EXPECT_EQ(director().total_, 120);  // scores stop with the finish
}

TEST_F(DirectorTest, SaturatedMissesOfSeveralPadsInOneTickHoldTheTotalAtZero) {
    run(testsupport::timingFixture());
    director().total_ = 9000;
    director().playerScores_[0] = 9000;
    // Two such values added in 32 bits would wrap round to 0 and leave the 9000 untouched. The
    // director has to add them without wrapping and stop at zero.
    for (SoundButton* pad : director().pads_) pad->scoreDelta_ = std::numeric_limits<std::int32_t>::min();
    harness->tick(1);
    EXPECT_EQ(director().total_, 0);
    EXPECT_EQ(director().playerScores_[0], 0);
    EXPECT_EQ(director().finished_, 0);
    // One for each pad, however large the loss was.
    EXPECT_EQ(director().misses_, 2);
}

TEST_F(KeyedDirectorTest, BothPlayersPressesInOneTickCount) {
    run(twoPlayerFixture(1), PartOptions{1, 0, 0, 1000});
    const std::uint32_t t = g_gameTime + 40;
    // Clears what the part has queued by itself, so that the two notes added below are the only
    // ones to judge.
    for (SoundButton* pad : director().pads_)
        for (SoundButton::NoteSlot& slot : pad->slots_) slot = SoundButton::NoteSlot{};
    SoundButton::addNote("v.wav", director().pads_[0], t, 0, director().balls_[0]);
    SoundButton::addNote("v.wav", director().pads_[4], t, 0, director().balls_[1]);
    // Of a track's two creatures only one scores by default, so both are switched on to let each
    // player earn from the same tick.
    director().balls_[0]->scoring_ = director().balls_[1]->scoring_ = 1;
    director().playerScores_[0] = director().playerScores_[1] = 0;
    const std::int32_t hits = director().hits_;
    runTo(t - 4);
    harness->key('1', true);
    harness->key('5', true);
    harness->frame(0);
    // One tick takes both keys and the next one judges them.
    harness->tick(2);
    EXPECT_EQ(director().hits_ - hits, 2);
    EXPECT_EQ(director().playerScores_[0], 20);
    EXPECT_EQ(director().playerScores_[1], 20);
}

}  // namespace

namespace {

TEST_F(DirectorTest, AnEmptyTeamDrawsFromTheCreatureListAndAMissingIdTakesTheFirstCreature) {
    LevelFixture f = testsupport::timingFixture();
    f.creatures = {{4, "wob4.bin", 0xFF000004, {}}, {5, "wob5.bin", 0xFF000005, {}}};
    // Four creatures from the same track give the drawing several chances to go wrong.
    f.balls.tracks = {f.balls.tracks[0], f.balls.tracks[0], f.balls.tracks[0], f.balls.tracks[0]};
    f.install();
    harness = std::make_unique<testsupport::GameHarness>();
    // The team is read while the part screen is built, so it is changed after the harness exists
    // and before the screen. That is why this test does not use run.
    g_saveGame.team_.clear();
    screen = new PartScreen(f);
    harness->runScreen(screen);
    // The draw may give either creature, so both colours are accepted.
    for (Ball* b : director().balls_) EXPECT_TRUE(b->colour_ == 0xFF000004u || b->colour_ == 0xFF000005u);
    harness.reset();

    harness = std::make_unique<testsupport::GameHarness>();
    // No creature has the id 99. The first in the list stands in for it, and must come with its
    // model.
    g_saveGame.team_ = {{99, 1}};
    screen = new PartScreen(f);
    harness->runScreen(screen);
    for (Ball* b : director().balls_) {
        EXPECT_EQ(b->colour_, 0xFF000004u);
        EXPECT_NE(b->model(), nullptr);
    }
    g_saveGame.team_ = {{5, 1}};
    // Building the screen is enough to choose the creatures; this one is not run.
    PartScreen other(f);
    for (Ball* b : other.director_.balls_) EXPECT_EQ(b->colour_, 0xFF000005u);
}

TEST_F(DirectorTest, UnplayableFilesAreRefusedBeforeAnythingIsBuilt) {
    LevelFixture f = testsupport::timingFixture();
    f.install();
    harness = std::make_unique<testsupport::GameHarness>();
    PartSceneRecord scene = f.sceneRecord();
    BallFileRecord balls = f.ballRecord();
    balls.tracks[0].steps[0].buttons[1] = 2;  // past the two placements
    BallDirector d(0);
    // The error is thrown as a plain string, so a handler for std::exception would not catch it.
    try {
        d.setupPart(scene, balls, 1000, 0, 0);
        ADD_FAILURE() << "accepted";
    } catch (const char* e) {
        EXPECT_STREQ(e, "Invalid Data");
    }
    // The indexes are checked before any pad or creature is made, so a refused part leaves the
    // director empty.
    EXPECT_TRUE(d.pads_.empty());
    EXPECT_TRUE(d.balls_.empty());
}

}  // namespace
