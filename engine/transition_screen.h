#pragma once
// The loading screen shown while the context manager switches screens.
#include <cstdint>
#include <string>

enum TransitionState : std::int32_t {
    kTransitionRunning = 2,
    kTransitionDone = 3,
};

class TransitionScreen {
public:
    // A negative text index shows no text; a target below 1 is done at once.
    TransitionScreen(int target, int textIndex);
    ~TransitionScreen();
    TransitionScreen(const TransitionScreen&) = delete;
    TransitionScreen& operator=(const TransitionScreen&) = delete;

    void update();
    void draw();

    // The manager asks the screen to finish by making this equal to the target.
    void requestFinish() { finishRequest_ = target_; }
    bool done() const { return state_ == kTransitionDone; }

    std::int32_t state_ = kTransitionDone;
    std::int32_t finishRequest_ = 0;
    std::int32_t target_ = 0;
    std::string text_;  // UTF-8
    std::uint8_t hasText_ = 0;
    float alpha_ = 0.5f;
    float step_ = 0.025f;

private:
    void pulse();
};
