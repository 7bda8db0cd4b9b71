/*
 * Turns the time at a frame's end into the sleep that keeps frames evenly spaced.
 */
#include "engine/frame_pacer.h"

#include <thread>

constexpr FramePacer::Clock::duration FramePacer::kSixtyHertz;

FramePacer::Clock::duration FramePacer::delayAt(Clock::time_point now) {
    if (started_) next_ += interval_;
    // With a 16.7 ms interval, 5 ms late keeps the schedule, while 20 ms late restarts it.
    if (!started_ || now - next_ > interval_) {
        next_ = now;
        started_ = true;
    }
    return next_ > now ? next_ - now : Clock::duration::zero();
}

void FramePacer::wait() {
    const Clock::duration d = delayAt(Clock::now());
    if (d > Clock::duration::zero()) std::this_thread::sleep_for(d);
}
