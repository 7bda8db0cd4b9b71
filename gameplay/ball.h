#pragma once
// A creature of a level part: a model jumping on ballistic arcs from pad to pad, landing on
// the beats the ball director gives it, with its hint trail, electric shell and enter sound.
#include <cstdint>

#include "render/entity.h"
#include "render/model.h"
#include "render/particle_system.h"
#include "render/sound.h"
#include "render/vector3.h"

struct ArgbColour {
    float r, g, b, a;
};
ArgbColour unpackArgb(std::uint32_t c);

class Ball : public DirectedEntity {
public:
    Ball();
    ~Ball() override;

    void scheduleLanding(const Vector3& point, std::int32_t time);
    void startJump(const Vector3& point, std::int32_t time);
    void setHintHidden(bool hidden);
    void startHint();
    void applyColour();
    void playTeleportEffect();
    virtual void update();
    void draw() override;
    void drawGlow();

    // The gravity of a jump lasting d ms, for this ball's orientation.
    Vector3 jumpGravity(std::int32_t d) const;
    // The creature's model (the drawable), or null.
    Model* model() const { return static_cast<Model*>(drawable_); }
    Model* overlay() const { return overlay_; }
    Fx::ParticleSystem* hint() const { return hint_; }
    void dropHint();

    std::int32_t step_ = 0;
    std::int32_t beat_ = 0;
    std::int32_t age_ = 0;
    std::int32_t jumpStart_ = 0;
    std::int32_t landingTime_ = 0;
    std::int32_t followingLandingTime_ = 0;
    Vector3 previousLandingPoint_;
    Vector3 nextLandingPoint_;
    Vector3 followingPoint_;
    Vector3 jumpVelocity_;
    Vector3 jumpGravity_{0.0f, 2700.0f, 0.0f};
    Vector3 followingVelocity_;
    Vector3 followingGravity_{0.0f, 2700.0f, 0.0f};
    Vector3 hintPoint_;
    Vector3 lastPosition_;
    float previousPadDepth_ = 0.0f;
    float nextPadDepth_ = 0.0f;
    std::uint8_t parked_ = 0;
    std::int32_t passCounter_ = 0;
    std::uint8_t hidden_ = 0;
    std::uint8_t electric_ = 0;
    std::uint32_t colour_ = 0xFFFFFFFF;
    std::uint8_t entered_ = 0;
    std::int32_t orientation_ = 0;
    std::uint8_t scoring_ = 0;
    std::int32_t pendingScoring_ = -1;
    std::uint8_t drawn_ = 0;

private:
    // The current jump's length in ms: never below 1.
    std::int32_t jumpSpan() const;

    Fx::ParticleSystem* hint_ = nullptr;
    Model* overlay_ = nullptr;
};

// The enter sound all creatures share.
extern Sound g_ballEnterSound;
