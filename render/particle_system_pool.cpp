/*
 * Keeps the live particle systems packed in the first count_ slots of a fixed array. Spawning
 * appends a system, a tick recycles the finished ones before advancing the rest, and drawing walks
 * the same slots.
 */
#include "render/particle_system_pool.h"

#include "render/entity.h"

Fx::ParticleSystem* takeRecycledParticleSystem() { return takeRecycled<Fx::ParticleSystem>(); }

ParticleSystemPool::~ParticleSystemPool() {
    clearParticleInfoCache();
    for (int i = 0; i < count_; ++i) delete systems_[i];
    count_ = 0;
}

Fx::ParticleSystem* ParticleSystemPool::spawn(const char* path, const std::string& textureName, float x, float y,
                                              float z) {
    if (count_ >= kMaxSystems) return nullptr;
    Fx::ParticleSystem* s = takeRecycledParticleSystem();
    // A reused system gets its settings through load, which takes no frame rate.
    if (s)
        s->load(path, textureName);
    else
        s = new Fx::ParticleSystem(path, textureName, fps_);
    systems_[count_] = s;
    s->fireAt(x, y, z);
    s->offsetX_ = offsetX_;
    s->offsetY_ = offsetY_;
    ++count_;
    return s;
}

void ParticleSystemPool::update(float dt) {
    for (int i = 0; i < count_;) {
        if (systems_[i]->isFinished()) {
            recycleObject(systems_[i]);
            // The last system fills the gap, so i stays put to test it next.
            systems_[i] = systems_[count_ - 1];
            systems_[count_ - 1] = nullptr;
            --count_;
            continue;
        }
        ++i;
    }
    for (int i = 0; i < count_; ++i) systems_[i]->update(dt);
}

void ParticleSystemPool::render() {
    for (int i = 0; i < count_; ++i) systems_[i]->render();
}
