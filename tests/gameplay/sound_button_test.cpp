// Timing judgement of one drum pad: hit windows and points, misses, expiry, presses, slots and charge.
#include "gameplay/sound_button.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "data/clock_and_input.h"
#include "gameplay/ball.h"
#include "gameplay/judgement_log.h"
#include "render/sound_manager.h"
#include "support/level_fixture.h"
#include "tools/datakit/vorbis_writer.h"

namespace {

// Each test gets one pad and one scoring creature, with the game clock and the difficulty set
// through globals. Several tests call SetUp() again inside a loop to start a case with a fresh
// pad, clock and log.
struct PadTest : ::testing::Test {
    std::unique_ptr<Ball> ball;
    std::unique_ptr<SoundButton> pad;
    std::vector<Judgement> log;

    void SetUp() override {
        testsupport::timingFixture().install();
        ball = std::make_unique<Ball>();
        ball->scoring_ = 1;
        pad = std::make_unique<SoundButton>();
        g_gameTime = 10000;
        g_difficulty = 0;
        log.clear();
        // The sink holds a pointer to this fixture, so TearDown() must remove it before the
        // fixture is destroyed.
        setJudgementSink([this](const Judgement& j) { log.push_back(j); });
    }
    void TearDown() override {
        setJudgementSink(nullptr);
        g_gameTime = 0;
        g_difficulty = 0;
    }
    // On a fresh pad the first note lands in slot 1, not slot 0, which is why the tests look at
    // slots_[1].
    void note(std::uint32_t t) { SoundButton::addNote("v.wav", pad.get(), t, 0, ball.get()); }
    // A press at `at`, judged at once.
    std::int32_t pressAt(std::uint32_t at) {
        // Returns only what this press earned, because the pad's running delta is cleared
        // afterwards. The pad's last press time is kept, so a second call less than 50 ms later
        // would not count as a new press.
        g_gameTime = at;
        pad->touchBegan(0, 0);
        pad->judgeNotes();
        const std::int32_t d = pad->scoreDelta_;
        pad->scoreDelta_ = 0;
        return d;
    }
};

// Up to 29 ms off pays the full 20 points. Beyond that the expected values fit (150 - distance) *
// 20 / 150 with the fraction dropped: 31 ms gives 119 * 20 / 150 = 15.87, so 15. An electric pad
// doubles the finished number, 30 and not 31. From 143 to 149 ms the press is still a hit that
// consumes the note, though it pays nothing.
TEST_F(PadTest, PointsFallWithTheDistanceFromTheNote) {
    struct Case {
        int offset;
        std::int32_t points;
        std::int32_t electric;
    } cases[] = {{0, 20, 40}, {29, 20, 40},  {-29, 20, 40}, {30, 16, 32}, {31, 15, 30},
                 {105, 6, 12}, {141, 1, 2},  {142, 1, 2},   {143, 0, 0},  {-149, 0, 0}, {149, 0, 0}};
    for (const Case& c : cases) {
        for (int electric = 0; electric <= 1; ++electric) {
            SetUp();
            pad->electric_ = electric;
            note(20000);
            EXPECT_EQ(pressAt(static_cast<std::uint32_t>(20000 + c.offset)), electric ? c.electric : c.points)
                << c.offset << (electric ? " electric" : "");
            EXPECT_EQ(pad->slots_[1].sound, nullptr) << c.offset;  // consumed
            EXPECT_EQ(pad->charge_, 1);
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].kind, JudgementKind::kHit);
            EXPECT_EQ(log[0].distance, std::abs(c.offset));
            log.clear();
        }
    }
}

// The hit window ends at 149 ms on either side of the note. At 150 the press is used up and costs
// 5, 10 or 15 points for difficulty 0, 1 and 2, while the note stays in its slot and can still be
// hit or expire.
TEST_F(PadTest, APressAHundredAndFiftyOffIsAMissCostingMoreWithTheDifficulty) {
    for (int difficulty = 0; difficulty <= 2; ++difficulty) {
        for (int offset : {150, -150}) {
            SetUp();
            g_difficulty = difficulty;
            note(20000);
            EXPECT_EQ(pressAt(static_cast<std::uint32_t>(20000 + offset)), -5 - 5 * difficulty) << offset;
            EXPECT_EQ(pad->charge_, -1);
            EXPECT_EQ(pad->pendingPress_, 0u);
            EXPECT_NE(pad->slots_[1].sound, nullptr);
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].kind, JudgementKind::kMiss);
        }
    }
}

// The note lies at 100 ms, less than 150 from time 0, so a pad that took an idle press time of 0
// for a real press would score here.
TEST_F(PadTest, WithoutAPressNothingIsHit) {
    g_gameTime = 100;
    SoundButton::addNote("v.wav", pad.get(), 100, 0, ball.get());
    pad->judgeNotes();
    EXPECT_NE(pad->slots_[1].sound, nullptr);
    EXPECT_EQ(pad->scoreDelta_, 0);
    EXPECT_TRUE(log.empty());
}

// Expiry needs a distance of more than 300 ms: at 20300 the note survives, and at 20304, one 4 ms
// tick later, it is dropped with the penalty.
TEST_F(PadTest, AMissedNoteCostsOnTheFirstTickPast300AndSilentlyForANonScoringCreature) {
    note(20000);
    g_gameTime = 20300;
    pad->judgeNotes();
    EXPECT_EQ(pad->scoreDelta_, 0);
    g_gameTime = 20304;
    pad->judgeNotes();
    EXPECT_EQ(pad->scoreDelta_, -5);
    EXPECT_EQ(pad->charge_, -1);
    EXPECT_EQ(pad->slots_[1].sound, nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, JudgementKind::kExpired);

    // The second half uses a creature that doesn't score. Its note expires without a penalty or a
    // log entry, so the single -5 and the single kMiss both come from the press.
    SetUp();
    ball->scoring_ = 0;
    note(20000);
    g_gameTime = 20000;
    pad->touchBegan(0, 0);
    pad->judgeNotes();  // not hittable: the press waits, the note is recent
    EXPECT_EQ(pad->scoreDelta_, 0);
    g_gameTime = 20304;
    pad->judgeNotes();
    EXPECT_EQ(pad->slots_[1].sound, nullptr);
    EXPECT_EQ(pad->charge_, -1);  // the waiting press finally misses
    EXPECT_EQ(pad->scoreDelta_, -5);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, JudgementKind::kMiss);
}

// A press 48 ms after the last counted one changes neither time, and at 52 ms a new one is
// accepted. The ignored press doesn't restart the 50 ms.
TEST_F(PadTest, PressesWithin50MsCountOnce) {
    g_gameTime = 20000;
    pad->touchBegan(0, 0);
    g_gameTime = 20048;
    pad->touchBegan(0, 0);
    EXPECT_EQ(pad->pendingPress_, 20000u);
    EXPECT_EQ(pad->lastPress_, 20000u);
    g_gameTime = 20052;
    pad->touchBegan(0, 0);
    EXPECT_EQ(pad->pendingPress_, 20052u);
}

// The wobble changes scale and not position. With a resting scale of 1.5, the width at 100 ms is
// 1.5 * 1.25 = 1.875 and the depth is down to 0.25; at 400 ms both are back at rest. Elements 0, 5
// and 10 are the matrix diagonal, which holds the three scales.
TEST_F(PadTest, APressWobblesThePictureForFourHundredMs) {
    auto* picture = new Sprite;
    pad->setDrawable(picture);
    pad->setPosition(Vector3(300.0f, 340.0f, 100.0f));
    g_gameTime = 20000;
    pad->touchBegan(0, 0);
    struct Case {
        std::uint32_t after;
        float x, y, z;  // the picture's scale on each axis
    } cases[] = {{100, 1.5f * 1.25f, 1.5f, 0.25f}, {400, 1.5f, 1.5f, 1.0f}};
    for (const Case& c : cases) {
        g_gameTime = 20000 + c.after;
        pad->update();
        EXPECT_NEAR(picture->transform_.m[0], c.x, 1e-4f) << c.after;
        EXPECT_NEAR(picture->transform_.m[5], c.y, 1e-4f) << c.after;
        EXPECT_NEAR(picture->transform_.m[10], c.z, 1e-4f) << c.after;
        EXPECT_EQ(picture->position_.x, 300.0f);
    }
}

// The slots are a ring filled from slot 1. Notes 0 to 9 go round once, and note 10 returns to slot
// 1 and replaces note 0 without any judgement.
TEST_F(PadTest, TenLaterNotesOverwriteTheFirst) {
    for (std::uint32_t i = 0; i <= 10; ++i) note(30000 + i);
    for (const SoundButton::NoteSlot& s : pad->slots_) EXPECT_NE(s.time, 30000u);
    EXPECT_EQ(pad->slots_[1].time, 30010u);
    EXPECT_EQ(pad->slotCursor_, 1);
}

// The first press finds no note and counts as a miss. A later hit still pays its 20 points but
// doesn't lift the charge, whereas on a fresh pad it would become 1.
TEST_F(PadTest, AfterAMissTheChargeStaysNegative) {
    pressAt(20000);
    EXPECT_EQ(pad->charge_, -1);
    note(21000);
    pad->lastPress_ = 0;
    EXPECT_EQ(pressAt(21000), 20);
    EXPECT_EQ(pad->charge_, -1);
}

// The presses are 100 ms apart so that both count. The first miss takes the delta to -2147483647;
// the second would overflow, so the sum stops at the lowest 32-bit value.
TEST_F(PadTest, ThePenaltySaturatesAndANegativeDifficultyCountsAsZero) {
    g_difficulty = -3;
    EXPECT_EQ(SoundButton::missPenalty(), 5);
    g_difficulty = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(SoundButton::missPenalty(), std::numeric_limits<std::int32_t>::max());
    for (std::uint32_t t : {20000u, 20100u}) {
        g_gameTime = t;
        pad->touchBegan(0, 0);
        pad->judgeNotes();
    }
    EXPECT_EQ(pad->scoreDelta_, std::numeric_limits<std::int32_t>::min());
}

TEST(PadVolume, VoicesAndTheMissPlayAtTheSoundVolume) {
    testsupport::LevelFixture f = testsupport::timingFixture();
    const std::vector<std::uint8_t> tone = datakit::encodeOggVorbis(datakit::sineTone(440, 0.5f));
    f.extra["game/data/audio/sounds/button_miss.ogg"] = tone;
    f.extra["game/data/audio/v.wav"] = tone;
    f.install();
    g_soundManager = new SoundManager;
    // The game's volume runs from 0 to 1 and SFML's from 0 to 100, so 0.3 must arrive as 30.
    g_soundManager->soundVolume_ = 0.3f;
    {
        // This block ends the lives of the pad and its sounds before the sound manager is deleted.
        Ball ball;
        ball.scoring_ = 1;
        SoundButton pad;
        g_gameTime = 20000;
        pad.touchBegan(0, 0);
        pad.judgeNotes();
        ASSERT_NE(pad.missSound_.voice(), nullptr);
        EXPECT_FLOAT_EQ(pad.missSound_.voice()->getVolume(), 30.0f);
        // The second press comes 1000 ms after the first, clear of the 50 ms filter, and falls
        // exactly on this note, so the note's own sound plays instead of the miss.
        SoundButton::addNote("v.wav", &pad, 21000, 1, &ball);
        g_gameTime = 21000;
        pad.touchBegan(0, 0);
        pad.judgeNotes();
        ASSERT_NE(pad.noteSound_, nullptr);
        ASSERT_NE(pad.noteSound_->voice(), nullptr);
        EXPECT_FLOAT_EQ(pad.noteSound_->voice()->getVolume(), 30.0f);
    }
    delete g_soundManager;
    g_soundManager = nullptr;
    g_gameTime = 0;
}

}  // namespace
