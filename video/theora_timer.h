#pragma once
// A clip's clock in seconds, advanced by the time steps it is given.
class TheoraTimer {
public:
    TheoraTimer() = default;
    virtual ~TheoraTimer() = default;

    virtual float getTime() const { return time_; }
    // Advances the clock unless it is paused.
    virtual void update(float timeDelta);
    virtual void pause() { paused_ = true; }
    virtual void play() { paused_ = false; }
    virtual bool isPaused() const { return paused_; }
    virtual void seek(float time) { time_ = time; }

private:
    float time_ = 0.0f;
    bool paused_ = false;
};
