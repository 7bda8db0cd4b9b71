#pragma once
// The particle systems a screen has started: updated each tick, drawn each
// frame, and handed to the recycler once finished.
#include <string>

#include "render/particle_system.h"

// A finished system kept for reuse, or null.
Fx::ParticleSystem* takeRecycledParticleSystem();

class ParticleSystemPool {
public:
    static constexpr int kMaxSystems = 100;

    ParticleSystemPool() = default;
    // Frees the process-wide settings cache and the systems still live.
    ~ParticleSystemPool();
    ParticleSystemPool(const ParticleSystemPool&) = delete;
    ParticleSystemPool& operator=(const ParticleSystemPool&) = delete;

    // A system of the file fired at (x, y, z), recycled when one is free;
    // null when 100 are live.
    Fx::ParticleSystem* spawn(const char* path, const std::string& textureName, float x, float y, float z);
    void update(float dt);
    void render();

    float fps_ = 60.0f;
    int count_ = 0;
    float offsetX_ = 0.0f;
    float offsetY_ = 0.0f;
    Fx::ParticleSystem* systems_[kMaxSystems] = {};
};
