#pragma once
// Butterflies over the play field and the menus: a winged model that flaps, flies straight
// with a random wander and wraps at the screen edges; a click catches it, and in a level its
// glowing trail then flies to the HUD counter, where the play screen counts it. The HUD's
// own icon is a StaticButterflyEntity that flaps faster for a moment after each count.
#include <cstdint>

#include "engine/touch_registry.h"
#include "render/entity.h"
#include "render/vector3.h"

class Model;
namespace Fx {
class ParticleSystem;
}

class ButterflyEntity : public Entity, public qiv::ITouchable {
public:
    static constexpr float kSpeed = 50.0f;  // units per second
    static constexpr std::int32_t kTouchPriority = 99;

    // Reads the model file (a reader's exception leaves nothing behind). Colours are packed
    // 0xAARRGGBB; target is where the trail flies.
    ButterflyEntity(const char* modelFile, std::uint32_t trailStartColour, std::uint32_t trailEndColour,
                    const Vector3& target);
    ~ButterflyEntity() override;

    // Starts a flight from the position the caller has set.
    void launch();
    virtual void update();
    void draw() override;
    void touchBegan(float x, float y) override;
    void jitterFlight();

    Model* model() const;

    Model* restModel_ = nullptr;  // the wings' rest pose, never drawn
    Vector3 velocity_;
    float turnRate_[3] = {0.0f, 0.0f, 0.0f};
    std::uint8_t flying_ = 0;
    std::uint8_t caught_ = 0;
    Fx::ParticleSystem* trail_ = nullptr;  // owned by the play screen's pool
    float trailLifetime_ = 1.0f;
    Vector3 catchPoint_;
    std::int32_t phase_ = 0;  // ms
    std::uint32_t trailStartColour_ = 0;
    std::uint32_t trailEndColour_ = 0;
    Vector3 target_;

private:
    // The trail has arrived (or there is none to wait for).
    void count();
};

class StaticButterflyEntity : public Entity {
public:
    explicit StaticButterflyEntity(const char* modelFile);
    ~StaticButterflyEntity() override;

    virtual void update();
    void draw() override;

    Model* model() const;

    Model* restModel_ = nullptr;
    float flash_ = 0.0f;  // 1 right after a count, decaying
    float decay_ = 1.0f;  // per tick
};
