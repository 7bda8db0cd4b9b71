/*
 * Follows particle systems from an encoded settings file through emission, ageing and sorting to
 * the quads they queue, and then through the pool that spawns and recycles them. Files come from
 * an archive built in memory and the texture is a hand-filled entry, so the results can be read
 * from the system's fields and from the batch without opening a window. Much of the state is
 * global: the random seed, the settings cache, the recycled objects, the view matrix and the
 * current batch. The fixture resets what its tests depend on, except the seed, which the tests
 * that need a known sequence set themselves. The last particle run condenses many steps into a
 * digest to catch any change in the numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "data/archive.h"
#include "render/entity.h"
#include "render/particle_system.h"
#include "render/particle_system_pool.h"
#include "render/sprite_batch.h"
#include "render/support/test_archive.h"
#include "render/texture.h"
#include "tools/datakit/psi_writer.h"

namespace {

using datakit::PsiFile;

const char* const kBurst = "game/data/particles/burst.psi";
const char* const kClipped = "game/data/particles/clipped.psi";
const char* const kOther = "game/data/particles/other.psi";
const char* const kShort = "game/data/particles/short.psi";
const char* const kCut = "game/data/particles/cut.psi";

// The defaults describe a system that emits 100 particles a second without end. Each lives 50
// seconds, far longer than these tests run, so counts change through emission alone unless a test
// shortens the life.
PsiFile burst(int emission = 100, float lifetime = -1.0f) {
    PsiFile f;
    f.settings.emission = emission;
    f.settings.lifetime = lifetime;
    f.settings.lifeMin = 50.0f;
    f.settings.lifeMax = 50.0f;
    f.settings.sizeStart = f.settings.sizeEnd = 1.0f;
    return f;
}

struct ParticleFixture : ::testing::Test {
    std::unique_ptr<SpriteBatch> batch = std::make_unique<SpriteBatch>();
    // Handles given out by make() point at this member, so systems that hold one must not outlive
    // the fixture. At 16 x 16, an unscaled quad reaches 8 units from its centre.
    TextureEntry tex;
    void SetUp() override {
        tex.imageWidth_ = tex.textureWidth_ = 16;
        tex.imageHeight_ = tex.textureHeight_ = 16;
        tex.glTexture_ = 3;
        tex.state_ = 0;
        g_spriteBatch = batch.get();
        g_viewMatrix.setIdentity();
        // The cache is keyed by path, and tests install different contents under the same path. A
        // leftover entry would hide the new file.
        clearParticleInfoCache();
        deleteRecycledObjects();

        PsiFile clipped = burst();
        clipped.additive = 1;
        clipped.hasStart = true;
        clipped.startX = 7;
        clipped.startY = 9;
        clipped.clipPolygon = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
        clipped.path = {{1, 2, 3}};
        clipped.hasPathMode = true;
        clipped.pathValue = 11;
        clipped.pathMode = 2;
        PsiFile other = burst(10);
        other.clipPolygon = {{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}};
        std::vector<std::uint8_t> cut = datakit::encodePsi(clipped);
        cut.resize(cut.size() - 20);  // the path record runs past the end
        rendertest::installArchive({
            {kBurst, datakit::encodePsi(burst())},
            {kClipped, datakit::encodePsi(clipped)},
            {kOther, datakit::encodePsi(other)},
            {kShort, std::vector<std::uint8_t>(100, 1)},
            {kCut, cut},
        });
    }
    void TearDown() override {
        // Recycled systems sit in a global table. Left there, they would be handed to a later
        // test's pool and upset its count of the bin.
        deleteRecycledObjects();
        clearParticleInfoCache();
        g_spriteBatch = nullptr;
        closeArchive();
        releaseAllTextures();  // the table is shared with the other tests of the program
    }
    // The named texture is replaced at once by the fixture's own entry. An fps of 0 lets each
    // update advance by the time it is given, while a positive value selects fixed steps.
    std::unique_ptr<Fx::ParticleSystem> make(const char* path, float fps = 0.0f) {
        auto s = std::make_unique<Fx::ParticleSystem>(path, "particles/none.png", fps);
        s->texture_ = TextureHandle(&tex);
        return s;
    }
    int quads() const { return batch->vertexCount() / 4; }
};

TEST(ParticleRandom, FollowsTheLinearCongruentialFormula) {
    g_particleRandomSeed = kParticleSeed;
    std::uint32_t seed = 0xCA890E1Bu;
    for (int i = 0; i < 8; ++i) {
        seed = seed * 214013u + 2531011u;
        // Only the top 16 bits of the state are used. Divided by 65535 they give 0 to 1, which is
        // stretched over the 10 units from -3 to 7.
        const double want = -3.0 + (seed >> 16) * (1.0 / 65535.0) * 10.0;
        EXPECT_NEAR(particleRandom(-3.0f, 7.0f), want, 1e-5) << i;
        EXPECT_EQ(g_particleRandomSeed, seed);
    }
    // Both ends are reachable: the top 16 bits span 0..65535.
    std::uint32_t inverse = 214013u;  // of the multiplier, modulo 2^32
    // Newton's iteration for an inverse modulo a power of two. An odd number is its own inverse in
    // the lowest 3 bits, and each round doubles the correct bits: 6, 12, 24, 48. Four rounds would
    // already cover all 32.
    for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
    g_particleRandomSeed = (0xFFFF0000u - 2531011u) * inverse;  // the next state is 0xFFFF0000
    EXPECT_NEAR(particleRandom(2.0f, 5.0f), 5.0f, 1e-6);
    // Solves seed * 214013 + 2531011 = 0 for the seed, so the next state is 0 and the lower bound
    // must come out exactly.
    g_particleRandomSeed = (0u - 2531011u) * inverse;
    EXPECT_EQ(particleRandom(2.0f, 5.0f), 2.0f);
}

TEST_F(ParticleFixture, EmitsAtTheRateWithItsResidueAndStopsAtFiveHundred) {
    auto s = make(kBurst);
    s->fireAt(0, 0, 0);
    EXPECT_EQ(s->age_, Fx::ParticleSystem::kEndless);
    std::vector<int> counts;
    // At 100 a second, 0.0166 s is worth 1.66 particles. One is emitted and 0.66 carried over, so
    // the next step has 2.32 and emits two. Without the carry every step would emit one.
    for (int i = 0; i < 4; ++i) {
        s->update(0.0166f);
        counts.push_back(s->liveCount_);
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 3, 4, 6}));  // needs 1.66, 2.32, 1.98, 2.64

    PsiFile flood = burst(1000000);
    rendertest::installArchive({{"flood.psi", datakit::encodePsi(flood)}});
    auto f = make("flood.psi");
    f->fireAt(0, 0, 0);
    // A tenth of a second asks for 100000 particles, far beyond the array, so the cap is what
    // keeps the writes inside it.
    f->update(0.1f);
    EXPECT_EQ(f->liveCount_, Fx::ParticleSystem::kMaxParticles);
    f->update(0.1f);
    EXPECT_EQ(f->liveCount_, Fx::ParticleSystem::kMaxParticles);
}

TEST_F(ParticleFixture, RunsAtMostOneFixedStepPerUpdate) {
    auto s = make(kBurst, 60.0f);
    s->fireAt(0, 0, 0);
    // The file describes an endless system, whose age does not count. A finite lifetime and an age
    // of 0 turn the age into a counter of the steps that ran.
    s->settings_.lifetime = 100.0f;
    s->age_ = 0.0f;
    const float step = 1.0f / 60.0f;
    s->update(0.008f);
    EXPECT_EQ(s->age_, 0.0f);  // residue below one step: nothing
    s->update(0.008f);
    EXPECT_EQ(s->age_, 0.0f);
    // The residue is now 0.024, the first time it exceeds a step of about 0.0167.
    s->update(0.008f);
    EXPECT_FLOAT_EQ(s->age_, step);
    s->update(3 * step);  // three steps' time: still one step, the rest dropped
    EXPECT_FLOAT_EQ(s->age_, 2 * step);
    EXPECT_LT(s->updateResidue_, step);
}

TEST_F(ParticleFixture, TimedSystemsStopAndFinishWhenTheirParticlesDie) {
    PsiFile timed = burst(8, 0.5f);
    timed.settings.lifeMin = timed.settings.lifeMax = 0.3f;
    rendertest::installArchive({{"timed.psi", datakit::encodePsi(timed)}});
    auto s = make("timed.psi");
    s->fireAt(0, 0, 0);
    std::vector<float> ages;
    for (int i = 0; i < 4; ++i) {
        // Eight a second times 0.125 s is exactly one particle per step, and these ages are exact
        // in binary, so they can be compared with ==.
        s->update(0.125f);
        ages.push_back(s->age_);
    }
    EXPECT_EQ(ages, (std::vector<float>{0.125f, 0.25f, 0.375f, -2.0f}));  // stopped on reaching 0.5
    // The first particle, emitted at the end of step one, is 0.375 old after step four and past
    // its life of 0.3. The second is 0.25 and lives on.
    EXPECT_EQ(s->liveCount_, 2);  // the first has died; the fourth step emits nothing
    EXPECT_FALSE(s->isFinished());
    for (int i = 0; i < 3; ++i) s->update(0.125f);
    EXPECT_EQ(s->liveCount_, 0);
    // A system is finished only when it has stopped and its last particle has died; the check
    // above fails on the second condition.
    EXPECT_TRUE(s->isFinished());
}

TEST_F(ParticleFixture, DepthSortIsByExactDistance) {
    auto s = make(kBurst);
    s->fireAt(0, 0, 0);
    s->age_ = Fx::ParticleSystem::kStopped;  // sort what is there, emit nothing
    // Four distances share the whole part 10, so a sort that used only whole units could leave
    // them in the wrong order.
    const float r[] = {10.9f, 10.2f, 3.0f, 10.5f, 0.0f, 10.2f};
    for (float d : r) {
        Fx::Particle& p = s->particles_[s->liveCount_++];
        p = Fx::Particle{};
        // (0.6, 0.8) has length 1, so the particle lies at distance d from the origin.
        p.x = d * 0.6f;
        p.y = d * 0.8f;
        p.terminalAge = 100.0f;
    }
    // A step of zero time runs the sort without moving or ageing the particles.
    s->simulate(0.0f);
    std::vector<float> got;
    for (int i = 0; i < s->liveCount_; ++i)
        got.push_back(std::round(std::sqrt(s->particles_[i].x * s->particles_[i].x +
                                           s->particles_[i].y * s->particles_[i].y) * 10.0f) / 10.0f);
    EXPECT_EQ(got, (std::vector<float>{0.0f, 3.0f, 10.2f, 10.2f, 10.5f, 10.9f}));

    // A particle whose position is not a number goes last and leaves the order of the rest.
    s->particles_[1].x = std::nanf("");
    // Comparisons with a NaN are false, which breaks the ordering rules that a sort depends on, so
    // such a particle needs separate handling.
    s->simulate(0.0f);
    ASSERT_EQ(s->liveCount_, 6);
    EXPECT_TRUE(std::isnan(s->particles_[5].x));
    for (int i = 1; i < 5; ++i)
        EXPECT_LE(s->particles_[i - 1].x * s->particles_[i - 1].x + s->particles_[i - 1].y * s->particles_[i - 1].y,
                  s->particles_[i].x * s->particles_[i].x + s->particles_[i].y * s->particles_[i].y);

    // A full system of random particles stays sorted step after step.
    PsiFile spray = burst(20000);
    // With 200 particles due per step, the system is full in the third of the five steps. The
    // varied speeds and directions keep changing the order.
    spray.settings.speedMin = 0.1f;
    spray.settings.speedMax = 3.0f;
    spray.settings.spread = 6.28f;
    rendertest::installArchive({{"spray.psi", datakit::encodePsi(spray)}});
    auto t = make("spray.psi");
    t->fireAt(0, 0, 0);
    for (int i = 0; i < 5; ++i) {
        t->update(0.01f);
        ASSERT_TRUE(std::is_sorted(t->particles_, t->particles_ + t->liveCount_,
                                   [](const Fx::Particle& a, const Fx::Particle& b) {
                                       // Squared distances give the same order as distances and
                                       // need no root.
                                       return a.x * a.x + a.y * a.y < b.x * b.x + b.y * b.y;
                                   }));
    }
}

TEST_F(ParticleFixture, FileRecordsAreReadAndCacheHitsGetTheSameOnes) {
    auto a = make(kClipped);
    EXPECT_EQ(a->additive_, 1);
    ASSERT_EQ(a->clipPolygon_.size(), 3u);
    EXPECT_EQ(a->clipPolygon_[1].x, 100.0f);
    ASSERT_EQ(a->path_.size(), 1u);
    EXPECT_EQ(a->path_[0].z, 3.0f);
    EXPECT_EQ(a->pathMode_, 2u);
    EXPECT_EQ(a->pathValue_, 11u);
    EXPECT_EQ(a->x_, 7.0f);
    // The start point sets the previous position as well as the current one.
    EXPECT_EQ(a->prevY_, 9.0f);
    EXPECT_EQ(a->settings_.emission, 100);

    auto b = make(kClipped);  // from the cache
    // Both systems read the same path, so there is one entry. The checks below make sure the
    // polygon and path come with it, not just the settings.
    EXPECT_EQ(g_particleInfoCache.size(), 1u);
    EXPECT_EQ(b->additive_, 1);
    EXPECT_EQ(b->clipPolygon_.size(), 3u);
    EXPECT_EQ(b->path_.size(), 1u);
    EXPECT_EQ(b->settings_.lifeMax, 50.0f);

    // Loading another file replaces the polygon rather than adding to it.
    b->load(kOther, "x");
    // Appending to the old polygon would give 3 + 4 = 7 points.
    ASSERT_EQ(b->clipPolygon_.size(), 4u);
    EXPECT_EQ(b->clipPolygon_[0].x, -50.0f);
    EXPECT_EQ(b->additive_, 0);
    EXPECT_TRUE(b->path_.empty());
    b->load(kBurst, "x");
    EXPECT_TRUE(b->clipPolygon_.empty());
}

TEST_F(ParticleFixture, UnreadableFilesLeaveTheSystemAsItWas) {
    auto fresh = make(kShort);  // shorter than the settings block
    EXPECT_EQ(fresh->settings_.emission, 0);
    fresh->fireAt(0, 0, 0);
    fresh->update(0.1f);
    EXPECT_EQ(fresh->liveCount_, 0);
    // Even after being fired, a system without settings emits nothing and counts as finished, so a
    // pool can dispose of it.
    EXPECT_TRUE(fresh->isFinished());
    // A failed read must not be cached, or later loads of the path would find an entry without
    // valid settings.
    EXPECT_EQ(g_particleInfoCache.count(kShort), 0u);

    auto s = make(kClipped);
    s->load("game/data/particles/missing.psi", "y");
    s->load(kShort, "y");
    EXPECT_EQ(s->settings_.emission, 100);
    EXPECT_EQ(s->additive_, 1);
    // The failed loads asked for texture "y". The old name stays, so a load changes either
    // everything or nothing here.
    EXPECT_EQ(s->textureName_, "particles/none.png");

    // A record cut off by the end of the file is dropped, the rest kept.
    auto c = make(kCut);
    EXPECT_EQ(c->additive_, 1);
    EXPECT_EQ(c->clipPolygon_.size(), 3u);
    EXPECT_TRUE(c->path_.empty());

    // A point count far beyond the file.
    std::vector<std::uint8_t> huge = datakit::encodePsiSettings(burst().settings);
    // The count is 0x7FFFFFFF and only three bytes follow it. The record has to be refused before
    // memory for that many points is requested, while the settings read before it stay in use.
    for (std::uint8_t b : {3, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}) huge.push_back(b);
    rendertest::installArchive({{"huge.psi", huge}});
    auto h = make("huge.psi");
    EXPECT_TRUE(h->clipPolygon_.empty());
    EXPECT_EQ(h->settings_.emission, 100);
}

TEST_F(ParticleFixture, ClipPolygonHidesParticlesOutsideIt) {
    auto s = make(kClipped);
    // The offset is added before the polygon test. (80, 80) becomes (90, 80), beyond the slanted
    // edge where x + y = 100.
    s->offsetX_ = 10;
    const float points[][2] = {{10, 10}, {60, 20}, {80, 80}, {-20, 5}, {5, 200}, {45, 30}};
    s->liveCount_ = 0;
    for (auto& pt : points) {
        Fx::Particle& p = s->particles_[s->liveCount_++];
        p = Fx::Particle{};
        p.x = pt[0];
        p.y = pt[1];
        p.size = 1;
        p.color[3] = 1;
    }
    s->render();
    // Inside the triangle (0,0) (100,0) (0,100) after the offset of 10: (20,10), (70,20), (55,30).
    EXPECT_EQ(quads(), 3);
    EXPECT_EQ(batch->slotsInUse(), 1);
    // findSlot adds a slot for a pair it does not know. An unchanged count therefore shows that
    // render() used this texture with these flags.
    batch->findSlot(tex.glTexture_, Fx::kParticleAdditiveFlags);  // depth test without writes, additive
    EXPECT_EQ(batch->slotsInUse(), 1);  // the pair was there already

    // Two points clip nothing.
    batch = std::make_unique<SpriteBatch>();
    // The assignment above destroyed the old batch, so the global must be pointed at the new one
    // before anything is drawn.
    g_spriteBatch = batch.get();
    // Fewer than three points enclose no area. Clipping is then skipped and all six particles are
    // drawn.
    s->clipPolygon_.resize(2);
    s->additive_ = 0;
    s->render();
    EXPECT_EQ(quads(), 6);
    batch->findSlot(tex.glTexture_, Fx::kParticleFlags);
    EXPECT_EQ(batch->slotsInUse(), 1);
    EXPECT_EQ(s->clipPolygon_.size(), 2u);
}

TEST_F(ParticleFixture, QuadsAreScaledRotatedAndColoured) {
    auto s = make(kBurst);
    s->liveCount_ = 1;
    Fx::Particle& p = s->particles_[0];
    p = Fx::Particle{};
    p.x = 100;
    p.y = 50;
    p.z = 4;
    p.size = 0.5f;
    p.spin = 3.14159265f / 2;  // a quarter turn after one second
    p.age = 1.0f;
    p.color[0] = 1.0f;
    p.color[3] = 0.5f;
    s->render();
    ASSERT_EQ(quads(), 1);
    const BatchVertex& v = batch->vertex(0);
    // Corner (-8, 8) of the 16 x 16 texture, halved and turned a quarter.
    EXPECT_NEAR(v.x, 100 + 4, 1e-3);
    // Halving gives (-4, 4). The quarter turn takes (x, y) to (y, -x), which is (4, 4) from the
    // particle's centre.
    EXPECT_NEAR(v.y, 50 + 4, 1e-3);
    EXPECT_FLOAT_EQ(v.z, 4.0f);
    EXPECT_EQ(v.color.r, 255);
    EXPECT_EQ(v.color.g, 0);
    // 0.5 * 255 is 127.5, and the fraction is cut rather than rounded.
    EXPECT_EQ(v.color.a, 127);

    // An infinite view entry times the rotation's zero is not a number, as in the full product.
    batch->flush();
    // Element 2 multiplies z in the x row, so only x may turn into a NaN. A shortcut that leaves
    // out the zero terms would keep x finite and fail here.
    g_viewMatrix.m[2] = std::numeric_limits<float>::infinity();
    s->render();
    // Restored before the assertion below, which leaves the test at once when it fails.
    g_viewMatrix.setIdentity();
    ASSERT_EQ(quads(), 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::isnan(batch->vertex(i).x)) << i;
        EXPECT_TRUE(std::isfinite(batch->vertex(i).y)) << i;
    }
}

TEST_F(ParticleFixture, MoveToCarriesParticlesOrOnlyTheEmitter) {
    auto s = make(kBurst);
    s->fireAt(10, 10, 0);
    s->liveCount_ = 1;
    s->particles_[0] = Fx::Particle{};
    s->particles_[0].x = 12;
    s->moveTo(20, 30, 0, true);
    // The emitter moved by 10 in x, so the particle at 12 goes to 22, and the previous position
    // jumps along with it.
    EXPECT_EQ(s->particles_[0].x, 22.0f);
    EXPECT_EQ(s->prevX_, 20.0f);
    s->moveTo(25, 30, 0, false);
    // Without carrying, the previous position stays behind at 20 while the emitter goes to 25.
    EXPECT_EQ(s->prevX_, 20.0f);
    EXPECT_EQ(s->x_, 25.0f);
    s->age_ = Fx::ParticleSystem::kStopped;
    s->moveTo(40, 30, 0, false);
    // A stopped system keeps no such gap: its previous position follows even when the particles
    // are not carried.
    EXPECT_EQ(s->prevX_, 40.0f);
}

TEST_F(ParticleFixture, PoolCapsSpawnsAndRecyclesFinishedSystems) {
    {
        // The inner scope ends the pool's life here, so that the effect of its destructor can be
        // checked just after.
        ParticleSystemPool pool;
        for (int i = 0; i < ParticleSystemPool::kMaxSystems; ++i)
            ASSERT_NE(pool.spawn(kBurst, "t", 0, 0, 0), nullptr);
        EXPECT_EQ(pool.spawn(kBurst, "t", 0, 0, 0), nullptr);
        EXPECT_EQ(pool.count_, 100);
    }
    EXPECT_TRUE(g_particleInfoCache.empty());  // the pool's end frees the settings cache

    rendertest::installArchive({{kBurst, datakit::encodePsi(burst())}, {"done.psi", datakit::encodePsi(burst(0, 0.001f))},
                                {kOther, datakit::encodePsi(burst(10))}});
    ParticleSystemPool pool;
    pool.offsetX_ = 3;
    Fx::ParticleSystem* done0 = pool.spawn("done.psi", "t", 0, 0, 0);
    Fx::ParticleSystem* done1 = pool.spawn("done.psi", "t", 0, 0, 0);
    Fx::ParticleSystem* live[3];
    for (auto& l : live) l = pool.spawn(kBurst, "t", 0, 0, 0);
    EXPECT_EQ(done0->offsetX_, 3.0f);
    pool.update(0.1f);  // the short ones stop now and are recycled on the next update
    // An update looks for finished systems before it steps them, so the two that stop during this
    // call are still counted.
    EXPECT_EQ(pool.count_, 5);
    pool.update(0.1f);
    ASSERT_EQ(pool.count_, 3);
    // Removal may change the order of the remaining systems, so each is searched for instead of
    // being expected at a fixed place.
    for (Fx::ParticleSystem* l : live) EXPECT_NE(std::find(pool.systems_, pool.systems_ + 3, l), pool.systems_ + 3);
    auto& bin = g_recycledObjects[std::type_index(typeid(Fx::ParticleSystem))];
    // Two also means that the hundred systems of the first pool did not end up in this bin.
    EXPECT_EQ(bin.size(), 2u);

    // A new spawn takes a recycled object and fires it with the new file.
    Fx::ParticleSystem* again = pool.spawn(kOther, "t2", 50, 60, 0);
    // Either recycled object will do; the order in which the bin hands them out is not part of the
    // contract.
    EXPECT_TRUE(again == done0 || again == done1);
    EXPECT_EQ(again->settings_.emission, 10);
    EXPECT_EQ(again->x_, 50.0f);
    EXPECT_EQ(again->textureName_, "t2");
    // The object had stopped in its former life. Firing it again must replace that state, or it
    // would be recycled without emitting.
    EXPECT_EQ(again->age_, Fx::ParticleSystem::kEndless);
    EXPECT_EQ(bin.size(), 1u);
}

// What a fixed-seed run produces, blind to the order of equal distances: the
// particle records of each step and the quads queued for them, each sorted as
// bytes, folded into one FNV-1a digest.
struct RunDigest {
    std::uint64_t h = 1469598103934665603ull;
    // Hashes raw bytes, so a change in a record's layout alters the digest even when the values
    // stay the same.
    void add(const void* p, std::size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void addSorted(std::vector<T> items) {
        // Byte order has no numeric meaning for floats. It only has to give the same sequence for
        // the same set of items.
        std::sort(items.begin(), items.end(),
                  [](const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) < 0; });
        for (const T& t : items) add(&t, sizeof(T));
    }
};

// Keeps the four corners of a quad together, so sorting reorders whole quads and a change of
// corner order still shows.
struct Quad {
    BatchVertex v[4];
};

// Plays one second of a system in 60 steps and returns the digest of it all. It installs its own
// archive and resets the seed, so its result does not depend on which run came before, but it does
// depend on the view matrix and texture size set by the caller.
std::uint64_t fixedSeedRun(SpriteBatch& batch, TextureEntry& tex, bool clipped) {
    PsiFile f;
    // At 60 steps a second this makes 15 new particles per step.
    f.settings.emission = 900;
    f.settings.lifetime = -1.0f;
    f.settings.lifeMin = 0.2f;
    f.settings.lifeMax = 0.9f;
    f.settings.direction = 0.7f;
    f.settings.spread = 2.5f;
    f.settings.relative = true;
    f.settings.speedMin = 0.5f;
    f.settings.speedMax = 4.0f;
    f.settings.gravityMin = -1.0f;
    f.settings.gravityMax = 3.0f;
    f.settings.radialMin = -20.0f;
    f.settings.radialMax = 15.0f;
    f.settings.tangentialMin = -9.0f;
    f.settings.tangentialMax = 12.0f;
    f.settings.sizeStart = 1.5f;
    f.settings.sizeEnd = 0.25f;
    f.settings.sizeVariation = 0.5f;
    f.settings.spinStart = -3.0f;
    f.settings.spinEnd = 5.0f;
    f.settings.spinVariation = 0.3f;
    // The red of 1.2 here and the final alpha of -0.3 lie outside 0 to 1, so the conversion of
    // such values to bytes is part of the digest.
    f.settings.colorStart = {1.2f, 0.5f, 0.1f, 1.0f};
    f.settings.colorEnd = {0.0f, 0.2f, 0.9f, -0.3f};
    f.settings.colorVariation = 0.4f;
    f.settings.alphaVariation = 0.6f;
    if (clipped) f.clipPolygon = {{0, 0, 0}, {400, 20, 0}, {350, 380, 0}, {30, 300, 0}};
    rendertest::installArchive({{"run.psi", datakit::encodePsi(f)}});
    // Must come before the system draws its first random number, or the particles would differ
    // from run to run.
    g_particleRandomSeed = kParticleSeed;
    auto s = std::make_unique<Fx::ParticleSystem>("run.psi", "particles/none.png", 0.0f);
    s->texture_ = TextureHandle(&tex);
    s->offsetX_ = clipped ? 12.5f : 0.0f;
    s->offsetY_ = clipped ? -3.0f : 0.0f;
    s->fireAt(200, 180, 2);
    RunDigest d;
    for (int step = 0; step < 60; ++step) {
        // Steps 3, 10, 17 and so on carry the particles along; the others move only the emitter,
        // so both kinds of move enter the digest.
        s->moveTo(200 + 3.0f * step, 180 - 1.5f * step, 2, step % 7 == 3);
        s->update(1.0f / 60.0f);
        d.addSorted(std::vector<Fx::Particle>(s->particles_, s->particles_ + s->liveCount_));
        s->render();
        std::vector<Quad> quads(static_cast<std::size_t>(batch.vertexCount() / 4));
        for (std::size_t q = 0; q < quads.size(); ++q)
            for (int k = 0; k < 4; ++k) quads[q].v[k] = batch.vertex(static_cast<int>(q * 4 + k));
        d.addSorted(quads);
        d.add(&g_batchColor, sizeof g_batchColor);
        // Empties the batch so that the next step's vertex count covers only its own quads.
        batch.flush();
    }
    s->texture_.reset();
    return d.h;
}

TEST_F(ParticleFixture, FixedSeedRunKeepsItsParticlesAndVertices) {
    // A texture of 32 x 16 makes a swap of width and height visible.
    tex.imageWidth_ = tex.textureWidth_ = 32;
    g_viewMatrix = rotationZ(20.0f);
    // The unequal factors and the negative y make a wrong order of products or a lost sign change
    // the vertices.
    scaleMatrix(g_viewMatrix, Vector3(1.25f, -0.75f, 1.0f));
    translateMatrix(g_viewMatrix, Vector3(-40.0f, 25.5f, 3.0f));
    g_viewMatrix.m[12] = 0.001f;  // a projective last row takes the general path
    const std::uint64_t plain = fixedSeedRun(*batch, tex, false);
    const std::uint64_t clipped = fixedSeedRun(*batch, tex, true);
    g_viewMatrix.setIdentity();
    // Taken from the per-particle matrix products that the queueing replaced.
    EXPECT_EQ(plain, 0xcdbaae96d9b736eaull);
    // The digests cover the exact bits of floats. Even a reordered sum that changes a last digit
    // fails here, and the digest does not tell which step differed.
    EXPECT_EQ(clipped, 0x065ee71b43452551ull);
}

// A point is inside when the polygon winds around it in either direction, so the reversed square
// must give the same answer.
TEST(ClipPolygon, WindingNumber) {
    const Vector3 square[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    EXPECT_TRUE(pointInClipPolygon(5, 5, square, 4));
    EXPECT_FALSE(pointInClipPolygon(15, 5, square, 4));
    EXPECT_FALSE(pointInClipPolygon(5, -1, square, 4));
    // With fewer than three points nothing is inside. render() therefore has to skip this test for
    // such polygons, or it would hide every particle.
    EXPECT_FALSE(pointInClipPolygon(5, 5, square, 2));
    EXPECT_FALSE(pointInClipPolygon(5, 5, square, 1));
    const Vector3 reversed[] = {{0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}};
    EXPECT_TRUE(pointInClipPolygon(5, 5, reversed, 4));
}

}  // namespace
