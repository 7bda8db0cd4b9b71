// Creatures: jump gravity and timing, the enter sound, hints, glow, draw order and their arrows.
#include "gameplay/ball.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "data/clock_and_input.h"
#include "gameplay/ball_director.h"
#include "gameplay/hud_arrow.h"
#include "support/game_harness.h"
#include "support/level_fixture.h"
#include "support/part_screen.h"
#include "support/temp_dir.h"

namespace {

struct BallTest : ::testing::Test {
    void SetUp() override {
        testsupport::LevelFixture f = testsupport::timingFixture();
        f.meshes = true;
        f.install();
        g_tickLength = 4;
    }
};

// The expected values follow 2700000 / ms cut to a whole number, with jumps under 1000 ms treated
// as 1000: 1001 ms gives 2697, 2000 ms gives 1350, and 400 ms still gives 2700. Orientations 0 and
// 1 then take three quarters of that, 2025 at 1000 ms, and 1 turns the sign over. The 1001 ms rows
// pin the order: the cut comes before the scaling.
TEST_F(BallTest, GravityFollowsTheJumpLengthAndTheOrientation) {
    Ball b;
    struct Case {
        int orientation;
        int ms;
        float g;
    } cases[] = {{3, 1000, 2700}, {3, 1001, 2697}, {3, 400, 2700}, {3, 2000, 1350},
                 {0, 1000, 2025}, {0, 1001, 2697 * 0.75f}, {1, 1000, -2025}, {1, 1001, -2697 * 0.75f}};
    for (const Case& c : cases) {
        b.orientation_ = c.orientation;
        EXPECT_FLOAT_EQ(b.jumpGravity(c.ms).y, c.g) << c.orientation << " " << c.ms;
        EXPECT_EQ(b.jumpGravity(c.ms).x, 0.0f);
    }
}

TEST_F(BallTest, ALandingBeforeTheAgeStartsAtZeroAndEveryJumpLastsAMillisecond) {
    Ball b;
    // An age of 700 is already past the landing at 500, so scheduling has to restart the ball's
    // clock instead of computing a jump of negative length.
    b.age_ = 700;
    b.scheduleLanding(Vector3(100, 200, 0), 500);
    EXPECT_EQ(b.age_, 0);
    EXPECT_EQ(b.jumpStart_, 0);
    EXPECT_EQ(b.landingTime_, 500);
    // equal beats after snapping: a jump of no length
    b.age_ = 500;
    // Start and landing now share time 500 while x still has 200 units to cover, so dividing by
    // the plain difference would give an infinite velocity.
    b.scheduleLanding(Vector3(300, 200, 0), 500);
    EXPECT_TRUE(std::isfinite(b.jumpVelocity_.x));
    EXPECT_TRUE(std::isfinite(b.jumpVelocity_.y));
    // a following landing at or before the current one
    b.startJump(Vector3(500, 100, 0), 400);
    EXPECT_TRUE(std::isfinite(b.followingVelocity_.x));
    // From x 300 to 500 in the one millisecond a jump lasts at least is 200000 units a second,
    // well inside this bound.
    EXPECT_LT(std::fabs(b.followingVelocity_.x), 1e6f);
    // The velocities feed the position and the hint point, so an infinity or NaN that slipped
    // through scheduling would show up in these two.
    b.update();
    EXPECT_TRUE(std::isfinite(b.position_.x));
    EXPECT_TRUE(std::isfinite(b.hintPoint_.x));
}

TEST_F(BallTest, TheArcReachesItsLandingOnTime) {
    Ball b;
    b.orientation_ = 3;
    // The landing at time 1 only puts the ball at its starting point; the jump under test is the
    // next one, from x 100 to 600 at equal height, where the upward speed must exactly cancel
    // gravity by the landing.
    b.scheduleLanding(Vector3(100, 500, 0), 1);
    b.scheduleLanding(Vector3(600, 500, 0), 800);
    for (b.age_ = 1; b.age_ < 800; b.age_ += 4) b.update();
    // Odd ages in steps of 4 never hit 800, so the landing moment is set by hand and sampled once.
    b.age_ = 800;
    b.update();
    EXPECT_NEAR(b.position_.x, 600.0f, 0.5f);
    EXPECT_NEAR(b.position_.y, 500.0f, 0.5f);
}

// Drives a ball from a point to another over 400 ms and reports whether it entered.
bool entersOn(float fromY, float toY, float x = 500) {
    Ball b;
    b.scheduleLanding(Vector3(x, fromY, 0), 1);
    // Scheduling computes its own gravity and velocity, so both are replaced afterwards to get a
    // straight vertical path. From -100 to 300 the speed is 400 / 0.4 = 1000 units a second, which
    // puts the ball near 100 at half time.
    b.jumpGravity_ = Vector3();
    b.scheduleLanding(Vector3(x, toY, 0), 400);
    b.jumpGravity_ = Vector3();
    b.jumpVelocity_ = Vector3(0, (toY - fromY) / 0.4f, 0);
    // Starts the previous position at the launch point, so the first update does not see a jump
    // from somewhere else.
    b.lastPosition_ = Vector3(x, fromY, 0);
    for (b.age_ = 0; b.age_ <= 400; b.age_ += 200) b.update();
    return b.entered_ == 1;
}

TEST_F(BallTest, TheEnterSoundPlaysOnceWhenAnArcComesDownThroughTheTop) {
    // Both ends are strict: the ball must start at a negative y and get past 0, with x strictly
    // between 0 and 1024. The cases below each break one of these conditions.
    EXPECT_TRUE(entersOn(-100, 300));
    EXPECT_FALSE(entersOn(0, 100));      // from exactly 0
    EXPECT_FALSE(entersOn(-100, 0));     // to exactly 0
    EXPECT_FALSE(entersOn(50, 200));     // below the edge
    EXPECT_FALSE(entersOn(-100, 300, 0));
    EXPECT_FALSE(entersOn(-100, 300, 1024));
    Ball b;
    b.lastPosition_ = Vector3(500, -10, 0);
    b.entered_ = 1;
    b.update();
    EXPECT_EQ(b.entered_, 1);
}

TEST_F(BallTest, TheGlowHoldsAtFullWhereTheSineReachesOne) {
    Ball b;
    b.scoring_ = 1;
    // Stops the test here if the overlay is empty, because vertex 0 is read without a further
    // check.
    ASSERT_GT(b.overlay()->vertexCount(), 0);
    // 3927 / 500 is about 5π/2 and 10210 / 500 about 13π/2, so the sine is 1 and the sum reaches
    // 256, one more than a byte holds; it must stay at 255 and not wrap to 0. The lowest possible
    // value is 192 - 64 = 128.
    for (std::uint32_t t : {3927u, 10210u, 0u, 785u}) {
        g_gameTime = t;
        b.drawGlow();
        const int expected = std::min(255, static_cast<int>(192.0f + 64.0f * std::sin(static_cast<float>(t) / 500.0f)));
        EXPECT_EQ(b.overlay()->vertices()[0].color.a, expected) << t;
        EXPECT_GE(b.overlay()->vertices()[0].color.a, 128) << t;
    }
    g_gameTime = 3927;
    b.drawGlow();
    EXPECT_EQ(b.overlay()->vertices()[0].color.a, 255);
    // The clock is global, so it is put back for the tests that follow.
    g_gameTime = 0;
}

TEST_F(BallTest, ArrowsStandAtTheBandEdgeTurnedOverForPlayerTwo) {
    Ball b;
    b.scoring_ = 1;
    b.colour_ = 0x40112233;
    hudArrow arrow(&b, new Sprite);
    b.position_ = Vector3(200, 300, 0);
    b.orientation_ = 0;
    arrow.drawOverlay();
    EXPECT_EQ(arrow.sprite()->visible_, 1);
    EXPECT_EQ(arrow.position_.x, 200.0f);
    EXPECT_EQ(arrow.position_.y, 414.0f);
    EXPECT_FLOAT_EQ(arrow.sprite()->transform_.m[0], 1.0f);
    EXPECT_EQ(arrow.sprite()->color_[0], 0x11);
    EXPECT_EQ(arrow.sprite()->color_[2], 0x33);
    // Opacity grows with the square of the distance between ball and arrow: 414 - 300 = 114, and
    // 114 * 114 / 50000 * 255 is cut to 66. The 0x40 in the top byte of the colour plays no part.
    EXPECT_EQ(arrow.sprite()->color_[3], static_cast<int>(114.0f * 114.0f / 50000.0f * 255.0f));

    b.position_ = Vector3(200, 500, 0);
    b.orientation_ = 1;
    arrow.drawOverlay();
    EXPECT_EQ(arrow.sprite()->visible_, 1);
    EXPECT_EQ(arrow.position_.y, 364.0f);
    // The first matrix entry is the cosine of the turn, so -1 means half a turn; the tolerance
    // allows for rounding.
    EXPECT_NEAR(arrow.sprite()->transform_.m[0], -1.0f, 1e-6);

    for (int o : {0, 1}) {
        b.orientation_ = o;
        // At y 384 the ball is on the middle line, where neither orientation shows an arrow.
        b.position_ = Vector3(200, 384, 0);
        arrow.drawOverlay();
        EXPECT_EQ(arrow.sprite()->visible_, 0) << o;
    }
    b.orientation_ = 3;
    b.position_ = Vector3(200, -50, 0);
    arrow.drawOverlay();
    EXPECT_EQ(arrow.position_.y, 5.0f);
    EXPECT_EQ(arrow.sprite()->visible_, 1);
    // The position still calls for an arrow, so only the lost scoring can hide it.
    b.scoring_ = 0;
    arrow.drawOverlay();
    EXPECT_EQ(arrow.sprite()->visible_, 0);
}

// Balls in a running part: hints and draw order.
struct RunningBallTest : ::testing::Test {
    // Members are destroyed in reverse order, so the harness goes before the temporary documents
    // do.
    testsupport::TempDocuments docs;
    std::unique_ptr<testsupport::GameHarness> harness;
    testsupport::PartScreen* screen = nullptr;

    void SetUp() override {
        testsupport::LevelFixture f = testsupport::timingFixture();
        f.balls.tracks.push_back(f.balls.tracks[0]);
        f.install();
        harness = std::make_unique<testsupport::GameHarness>();
        screen = new testsupport::PartScreen(f);
        harness->runScreen(screen);
    }
    BallDirector& director() { return screen->director_; }
};

TEST_F(RunningBallTest, ABallHoldsAHintOnlyWhileItRunsShownAndScoring) {
    // a part built but not running holds nothing from any pool
    testsupport::LevelFixture idle = testsupport::timingFixture();
    testsupport::PartScreen other(idle);
    for (Ball* b : other.director_.balls_) EXPECT_EQ(b->hint(), nullptr);

    Ball* ball = director().balls_[0];
    EXPECT_EQ(ball->hint(), nullptr);
    harness->tick(2);
    ASSERT_NE(ball->hint(), nullptr);
    Fx::ParticleSystem* first = ball->hint();
    // one that stops by itself is let go and never steered again
    first->age_ = Fx::ParticleSystem::kStopped;
    const float x = first->x_;
    harness->tick(50);
    EXPECT_NE(ball->hint(), first);
    // An unchanged x after 50 ticks shows that the ball steers only the system it currently holds.
    EXPECT_EQ(first->x_, x);
    ASSERT_NE(ball->hint(), nullptr);
    // losing the scoring drops it in the same update
    Fx::ParticleSystem* second = ball->hint();
    // The change is requested through pendingScoring_; the next update carries it into scoring_
    // and drops the hint.
    ball->pendingScoring_ = 0;
    harness->tick(1);
    EXPECT_EQ(ball->hint(), nullptr);
    EXPECT_EQ(ball->scoring_, 0);
    EXPECT_EQ(second->age_, Fx::ParticleSystem::kStopped);
    harness->tick(5);
    EXPECT_EQ(ball->hint(), nullptr);
    // leaving the part drops them all
    director().stopAll();
    for (Ball* b : director().balls_) {
        EXPECT_EQ(b->hint(), nullptr);
        EXPECT_EQ(b->hidden_, 1);
    }
}

struct RecordingBall : Ball {
    RecordingBall(int id, std::vector<int>* order) : id_(id), order_(order) {}
    void draw() override {
        // Records the id first and then runs the real draw, so the drawn_ marks behave as they do
        // for ordinary balls.
        order_->push_back(id_);
        Ball::draw();
    }
    int id_;
    std::vector<int>* order_;
};

TEST_F(RunningBallTest, BallsAreDrawnByDepthLaterFirstAtEqualDepth) {
    std::vector<int> order;
    for (Ball* b : director().balls_) delete b;
    // Arrows are built on a ball pointer, so they have to go together with the balls they point
    // to.
    for (hudArrow* a : director().arrows_) delete a;
    director().arrows_.clear();
    director().balls_.clear();
    const float depths[] = {30, 10, 20, 10};
    for (int i = 0; i < 4; ++i) {
        auto* b = new RecordingBall(i, &order);
        b->position_.z = depths[i];
        director().balls_.push_back(b);
    }
    director().draw();
    // Smaller depth comes first: balls 1 and 3 tie at 10 and the later one, 3, leads, followed by
    // 2 at 20 and 0 at 30.
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2, 0}));
    // The marks must be cleared again by the end of the pass, or the next draw would skip these
    // balls.
    for (Ball* b : director().balls_) EXPECT_EQ(b->drawn_, 0);
    director().finished_ = 1;
    order.clear();
    director().draw();
    EXPECT_TRUE(order.empty());
}

}  // namespace
