#pragma once
// The loading screen shown while the context manager switches screens.
#include <cstdint>
#include <string>

class AESprite;
class RasterFont;

enum TransitionState : std::int32_t {
    kTransitionRunning = 2,
    kTransitionDone = 3,
};

// One tick of the loading animation: it plays through once, then rocks over its last frame step
// until the switch is ready. True when the screen may close now. A model with fewer than two
// frames has nothing to rock over and closes as soon as it is asked to.
template <class Model>
bool stepLoadingModel(Model& model, bool finishRequested) {
    model.update();
    const int last = model.frameCount_ - 1;
    if (last < 1) return finishRequested;
    if (static_cast<int>(model.frame_) != last) return false;
    if (finishRequested) return true;
    model.frame_ = static_cast<float>(model.frameCount_ - 2);
    model.playing_ = 1;
    model.paused_ = 0;
    return false;
}

class TransitionScreen {
public:
    // Takes the model (may be null). A negative text index shows no text; a target below 1 is done at once.
    TransitionScreen(AESprite* model, int target, int textIndex);
    ~TransitionScreen();
    TransitionScreen(const TransitionScreen&) = delete;
    TransitionScreen& operator=(const TransitionScreen&) = delete;

    void update();
    void draw();

    // The manager asks the screen to finish by making this equal to the target.
    void requestFinish() { finishRequest_ = target_; }
    bool done() const { return state_ == kTransitionDone; }

    AESprite* model_ = nullptr;
    std::int32_t state_ = kTransitionDone;
    std::int32_t finishRequest_ = 0;
    std::int32_t target_ = 0;
    std::string text_;  // UTF-8
    RasterFont* font_ = nullptr;
    std::uint8_t hasText_ = 0;
    float alpha_ = 0.5f;
    float step_ = 0.025f;

private:
    void pulse();

    std::u16string wideText_;
};
