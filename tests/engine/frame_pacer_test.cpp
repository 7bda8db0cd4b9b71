#include "engine/frame_pacer.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using Clock = FramePacer::Clock;

TEST(FramePacer, WaitsForTheNextFrameTimeAndKeepsTheRhythm) {
    FramePacer p(milliseconds(16));
    const Clock::time_point t0{milliseconds(1000)};
    EXPECT_EQ(p.delayAt(t0), milliseconds(0));  // the first frame starts the schedule
    // Frames that take 3 ms after each wake-up end on the 16 ms grid.
    Clock::time_point now = t0;
    for (int i = 0; i < 10; ++i) {
        now += milliseconds(3);
        const Clock::duration d = p.delayAt(now);
        EXPECT_EQ(d, milliseconds(13)) << i;
        now += d;
    }
    EXPECT_EQ(now, t0 + milliseconds(160));

    // Late by less than a frame: no wait, and the next frame keeps the grid.
    now += milliseconds(16 + 5);
    EXPECT_EQ(p.delayAt(now), milliseconds(0));
    now += milliseconds(3);
    EXPECT_EQ(p.delayAt(now), milliseconds(8));
    now += milliseconds(8);
    // Late by more than a frame: no burst of frames to catch up, a new grid from now.
    now += milliseconds(40);
    EXPECT_EQ(p.delayAt(now), milliseconds(0));
    now += milliseconds(3);
    EXPECT_EQ(p.delayAt(now), milliseconds(13));
    // A restart starts afresh too.
    p.restart();
    EXPECT_EQ(p.delayAt(now + milliseconds(2)), milliseconds(0));
}

TEST(FramePacer, SixtyHertzGivesSixtyFramesASecond) {
    FramePacer p;
    Clock::time_point now{};
    p.delayAt(now);
    for (int i = 0; i < 60; ++i) {
        now += milliseconds(1);  // the frame's own work
        now += p.delayAt(now);
    }
    EXPECT_LT(std::chrono::abs(now.time_since_epoch() - std::chrono::seconds(1)), std::chrono::microseconds(1));
}

}  // namespace
