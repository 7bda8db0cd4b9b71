#pragma once
// The frame schedule kept when the display does not wait for vertical sync:
// one frame every interval on the wall clock, without bursts to catch up.
#include <chrono>

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr Clock::duration kSixtyHertz = std::chrono::nanoseconds(16666667);

    explicit FramePacer(Clock::duration interval = kSixtyHertz) : interval_(interval) {}

    // How long to wait at `now`, the end of a frame, for that frame's time. A
    // frame late by less than an interval waits for nothing and keeps the
    // rhythm; one late by more, or the first, starts the schedule afresh at now.
    Clock::duration delayAt(Clock::time_point now);
    // Waits for the next frame time.
    void wait();
    void restart() { started_ = false; }

private:
    Clock::duration interval_;
    Clock::time_point next_{};
    bool started_ = false;
};
