/*
 * Checks how a butterfly flies, wraps, is caught and is counted, using a small archive built in
 * memory. Whether a running play screen is current decides the outcome of a catch: with one,
 * particles fly to the counter and the count goes up; without one, the butterfly just disappears.
 * Tests usually launch with flying(), run an update so the touch area follows, catch with
 * touchPress() and then advance the butterfly and the particle pool in step. The clock, random
 * seed, archive and context manager are global, so set-up gives them known values before each
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/archive.h"
#include "data/clock_and_input.h"
#include "engine/context_manager.h"
#include "engine/game.h"
#include "engine/touch_registry.h"
#include "gameplay/butterfly_entity.h"
#include "gameplay/game_context.h"
#include "render/model.h"
#include "render/particle_system.h"
#include "render/particle_system_info.h"
#include "render/sound_manager.h"
#include "support/screen_services.h"
#include "tools/datakit/model_writer.h"
#include "tools/datakit/psi_writer.h"
#include "tools/datakit/vorbis_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {

const char kModel[] = "game/data/compress/xml_bin/bfly.bin";
const Vector3 kTarget(313.0f, 50.0f, 0.0f);

std::vector<std::uint8_t> psi(float lifetime) {
    datakit::PsiFile f;
    f.settings.emission = 20;
    f.settings.lifetime = lifetime;
    // Equal minimum and maximum give every particle the same life, which leaves the system's own
    // lifetime as the only thing that varies between callers.
    f.settings.lifeMin = 0.05f;
    f.settings.lifeMax = 0.05f;
    return datakit::encodePsi(f);
}

// A square whose left half is group 0 and right half group 1; the trail lives `lifetime` s.
void installButterflyArchive(float trailLifetime) {
    datakit::ModelSpec m = datakit::squareModel("game/data/images/bfly.png", 0.2f);
    m.groups = {{0, 0, {0, 3}}, {0, 0, {1, 2}}};
    // Encoded once and kept, since the archive is rebuilt for every test and again for each case
    // of the counting test.
    static const std::vector<std::uint8_t> pickup = datakit::encodeOggVorbis(datakit::sineTone(880, 0.05f));
    datakit::ZipWriter zip;
    zip.add(kModel, datakit::encodeModel(m));
    zip.add("game/data/particles/butterfly_explode.psi", psi(0.02f));
    zip.add("game/data/particles/butterfly_trail.psi", psi(trailLifetime));
    zip.add("game/data/audio/sounds/get_butterfly.ogg", pickup);
    useArchiveImage(zip.bytes());
}

// A first random draw above 0.9, so that a rate of 1.9 leaves [-2, 2].
std::uint32_t seedForHighDraw() {
    // Testing a seed uses up its first draw, so the caller must seed again with the returned value
    // to get that high draw.
    for (std::uint32_t s = 1;; ++s) {
        seedRandomFloat(s);
        if (randomFloat() > 0.9f) return s;
    }
}

class Butterflies : public gameplaytest::ScreenServices {
protected:
    void SetUp() override {
        installButterflyArchive(0.1f);
        ScreenServices::SetUp();
        g_gameTime = 10000;
        // A fixed seed makes the launch headings and the jitter repeat from run to run.
        seedRandomFloat(7);
    }
    // A running stand-in play screen as the current screen.
    qiv::GameContext* playScreen() {
        auto* play = new qiv::GameContext(1, false);
        play->enterState(qiv::kContextRunning);
        // Sets the current screen directly, so no context switch has to run before the butterfly
        // can find it.
        g_contextManager->current_ = play;
        return play;
    }
    std::unique_ptr<ButterflyEntity> flying(float x, float y) {
        // Each colour byte is different, so a test can tell which channel ended up where.
        auto b = std::make_unique<ButterflyEntity>(kModel, 0xFF102030u, 0xFF405060u, kTarget);
        b->setPosition(Vector3(x, y, 0.0f));
        b->launch();
        return b;
    }
    // One tick of a level: the butterfly, then the screen's particles.
    static void tick(ButterflyEntity& b, qiv::GameContext* play) {
        // The butterfly goes first and so sees the trail as the previous tick left it; this is why
        // a catch is counted one tick after the trail ends.
        b.update();
        if (play) play->particlePool_.update(0.008f);
    }
};

TEST_F(Butterflies, StartHiddenAndLaunchAtFiftyUnitsASecond) {
    auto b = std::make_unique<ButterflyEntity>(kModel, 0xFFFFFFFFu, 0xFFFFFFFFu, Vector3());
    EXPECT_EQ(b->drawable()->visible_, 0);
    EXPECT_EQ(b->flying_, 0);
    EXPECT_EQ(b->touchRecord()->priority, 99);
    for (int i = 0; i < 5; ++i) {
        b->launch();
        // The heading is random, so the length of the velocity is checked instead of its parts,
        // over several launches in a row.
        EXPECT_NEAR(std::hypot(b->velocity_.x, b->velocity_.y), 50.0f, 1e-3f);
        EXPECT_EQ(b->velocity_.z, 0.0f);
        EXPECT_EQ(b->flying_, 1);
        EXPECT_EQ(b->caught_, 0);
        EXPECT_EQ(b->drawable()->visible_, 1);
        EXPECT_EQ(b->touchRecord()->enabled, 1);
    }
    b->velocity_ = Vector3(50.0f, 0.0f, 0.0f);
    b->setPosition(Vector3(100.0f, 100.0f, 0.0f));
    for (int i = 0; i < 250; ++i) {
        // Each update may turn the butterfly, so the velocity is set again every time to keep the
        // path straight. 250 updates cover 50 units, which makes one update 4 ms.
        b->velocity_ = Vector3(50.0f, 0.0f, 0.0f);
        b->update();
    }
    EXPECT_NEAR(b->position_.x, 150.0f, 1e-2f);  // one second
}

TEST_F(Butterflies, AnIdleOneCannotBeCaught) {
    qiv::GameContext* play = playScreen();
    auto b = std::make_unique<ButterflyEntity>(kModel, 0xFFFFFFFFu, 0xFFFFFFFFu, kTarget);
    touchPress(2, 2);  // inside the area every new touch record starts with
    touchRelease(2, 2);
    EXPECT_EQ(b->caught_, 0);
    EXPECT_EQ(b->trail_, nullptr);
    EXPECT_EQ(play->particlePool_.count_, 0);
    // Fifty ticks of 0.008 s are 0.4 s, long enough for a 0.1 s trail to end and be counted if the
    // press had started one.
    for (int i = 0; i < 50; ++i) tick(*b, play);
    EXPECT_EQ(play->caughtCount(), 0);
}

TEST_F(Butterflies, WrapOnlyPastTheEdges) {
    struct Case {
        float x, y, wantX, wantY;
    };
    // Past an edge the butterfly lands exactly on the opposite one and the overshoot is dropped:
    // 1024.5 becomes 0, not 0.5. Positions exactly on an edge stay where they are.
    const Case cases[] = {{1024.5f, 300, 0, 300}, {500, -0.1f, 500, 768}, {-0.5f, 300, 1024, 300},
                          {500, 768.5f, 500, 0},  {0, 300, 0, 300},       {1024, 300, 1024, 300},
                          {500, 0, 500, 0},       {500, 768, 500, 768}};
    for (const Case& c : cases) {
        auto b = flying(c.x, c.y);
        // With no velocity and no turn rate, only the wrap can move it, so exact comparison works.
        b->velocity_ = Vector3();
        b->turnRate_[0] = b->turnRate_[1] = b->turnRate_[2] = 0.0f;
        b->update();
        EXPECT_EQ(b->position_.x, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(b->position_.y, c.wantY) << c.x << "," << c.y;
        const TouchRecord* r = b->touchRecord();
        // The touch area is a 90 unit square centred on the wrapped position, so at x 0 it starts
        // at -45.
        EXPECT_EQ(r->x, static_cast<int>(c.wantX) - 45);
        EXPECT_EQ(r->y, static_cast<int>(c.wantY) - 45);
        EXPECT_EQ(r->width, 90);
        EXPECT_EQ(r->height, 90);
    }
}

TEST_F(Butterflies, ATurnRateLeavingItsRangeStillTurnsThenResets) {
    auto b = flying(500, 300);
    b->velocity_ = Vector3();
    b->turnRate_[0] = 1.9f;
    seedRandomFloat(seedForHighDraw());
    b->jitterFlight();
    // The velocity changes by exactly 1 in the same call that puts the rate back to 0, so the step
    // that leaves the range is not lost.
    EXPECT_EQ(b->velocity_.x, 1.0f);
    EXPECT_EQ(b->turnRate_[0], 0.0f);
}

TEST_F(Butterflies, AClickDuringASwitchLeavesItFlying) {
    auto b = flying(500, 300);
    // The touch area follows the butterfly in update(), so one is run before pressing at its
    // position.
    b->update();
    g_contextManager->paused_ = 1;
    touchPress(500, 300);
    EXPECT_EQ(b->flying_, 1);
    EXPECT_EQ(b->caught_, 0);
    g_contextManager->paused_ = 0;
    // The same press now succeeds, which proves that the first one failed because of the pause and
    // not because it missed.
    touchPress(500, 300);
    EXPECT_EQ(b->caught_, 1);
}

TEST_F(Butterflies, CaughtOutsideAPlayScreenItOnlyDisappears) {
    auto b = flying(500, 300);
    b->update();
    touchPress(500, 300);
    EXPECT_EQ(b->flying_, 0);
    EXPECT_EQ(b->caught_, 1);
    EXPECT_EQ(b->drawable()->visible_, 0);
    EXPECT_EQ(b->touchRecord()->enabled, 0);
    EXPECT_EQ(b->trail_, nullptr);
    // Once caught it is parked at this fixed point, not at the target it was given, and later
    // updates no longer move it.
    EXPECT_EQ(b->position_.x, 135.0f);
    EXPECT_EQ(b->position_.y, 25.0f);
    for (int i = 0; i < 100; ++i) b->update();
    EXPECT_EQ(b->position_.x, 135.0f);
}

TEST_F(Butterflies, InAPlayScreenTheTrailFliesToTheCounterAndCountsTheTickAfter) {
    qiv::GameContext* play = playScreen();
    auto b = flying(500, 300);
    b->update();
    // The update has already moved it a little from its start, so the press and the later checks
    // use its real position.
    const Vector3 caughtAt = b->position_;
    touchPress(caughtAt.x, caughtAt.y);
    ASSERT_NE(b->trail_, nullptr);
    EXPECT_EQ(play->particlePool_.count_, 2);  // the burst and the trail
    EXPECT_EQ(play->pickupIndex_, 1);
    EXPECT_FLOAT_EQ(b->trailLifetime_, 0.1f);
    EXPECT_FLOAT_EQ(b->trail_->settings_.colorStart[0], 0x10 / 255.0f);
    EXPECT_FLOAT_EQ(b->trail_->settings_.colorEnd[2], 0x60 / 255.0f);
    // The trail sets its own opacity; the 0xFF in the top byte of the start colour would have
    // given 1.
    EXPECT_FLOAT_EQ(b->trail_->settings_.colorStart[3], 0.35f);
    Fx::ParticleSystem* trail = b->trail_;
    tick(*b, play);
    EXPECT_FLOAT_EQ(trail->x_, caughtAt.x);  // mu 0: still at the catch point
    // With the tick above this makes 13 ticks, or 0.104 s: after 12 the trail is at 0.096 s and
    // alive, and the thirteenth takes it past its 0.1 s.
    for (int i = 0; i < 12; ++i) {
        tick(*b, play);
        EXPECT_EQ(play->caughtCount(), 0) << i;
    }
    EXPECT_LT(trail->age_, 0.0f);  // it ended in the last tick
    // Last moved at the age of the last whole particle step (5/60 s of 0.1 s).
    EXPECT_NEAR(trail->x_, kTarget.x, 0.2f * std::abs(caughtAt.x - kTarget.x));
    // The butterfly updated before the pool in that tick, so it still holds the ended trail; the
    // next tick lets go of it and counts.
    EXPECT_EQ(b->trail_, trail);
    tick(*b, play);
    EXPECT_EQ(b->trail_, nullptr);
    EXPECT_EQ(play->caughtCount(), 1);
    EXPECT_EQ(play->countText_, u"1");
}

TEST_F(Butterflies, WithoutATrailThatEndsItIsCountedAtOnce) {
    struct Case {
        const char* what;
        float lifetime;
        bool fillPool;
    };
    // Each case rules out waiting for a trail to end: no slot is left for one, it has no length,
    // or it never finishes. Waiting in the endless case would mean the catch is never counted.
    const Case cases[] = {{"full pool", 0.1f, true}, {"lifetime 0", 0.0f, false}, {"endless", -1.0f, false}};
    for (const Case& c : cases) {
        // A new manager and archive for each case keep counts and particles of the previous case
        // out of this one.
        delete g_contextManager;
        g_contextManager = new ContextManager;
        closeArchive();
        installButterflyArchive(c.lifetime);
        qiv::GameContext* play = playScreen();
        if (c.fillPool)
            while (play->particlePool_.count_ < ParticleSystemPool::kMaxSystems)
                play->particlePool_.spawn("game/data/particles/butterfly_trail.psi", "", 0, 0, 0);
        auto b = flying(500, 300);
        b->update();
        touchPress(500, 300);
        EXPECT_EQ(b->caught_, 1) << c.what;
        EXPECT_EQ(b->trail_, nullptr) << c.what;
        EXPECT_EQ(play->caughtCount(), 1) << c.what;
        // No trail is left emitting at the catch point.
        for (int i = 0; i < 50; ++i) tick(*b, play);
        // The filled pool is left out because the test put its own systems there.
        if (!c.fillPool) {
            EXPECT_EQ(play->particlePool_.count_, 0) << c.what;
        }
        // The later ticks must not count the same catch a second time.
        EXPECT_EQ(play->caughtCount(), 1) << c.what;
    }
}

TEST_F(Butterflies, IconFlashDecaysPerTick) {
    StaticButterflyEntity icon(kModel);
    // One update multiplies the flash by 0.9999 to the fourth power, about 0.9996, so a flash of 1
    // fades slowly over many ticks.
    EXPECT_FLOAT_EQ(icon.decay_, std::pow(0.9999f, 4.0f));
    EXPECT_EQ(icon.model()->renderFlags_, 0x46u);
    icon.flash_ = 1.0f;
    icon.update();
    EXPECT_FLOAT_EQ(icon.flash_, icon.decay_);
}

}  // namespace
