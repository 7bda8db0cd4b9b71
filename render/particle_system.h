#pragma once
// One particle emitter: up to 500 particles under gravity and radial and
// tangential acceleration, queued into the sprite batch as coloured,
// rotated quads of one texture.
#include <cstdint>
#include <string>
#include <vector>

#include "render/entity.h"
#include "render/particle_system_info.h"
#include "render/texture.h"
#include "render/vector3.h"

// The shared state of the particle random generator.
extern std::uint32_t g_particleRandomSeed;
constexpr std::uint32_t kParticleSeed = 0xCA890E1Bu;
// The next draw in [min, max] (both ends reachable).
float particleRandom(float min, float max);

// Winding-number test against the polygon v[0..n) closed back to v[0]; fewer
// than three points contain nothing.
bool pointInClipPolygon(int px, int py, const Vector3* v, std::size_t n);

namespace Fx {

struct Particle {
    float x, y;
    float velocityX, velocityY;
    float z;
    float gravity;
    float radial;
    float tangential;
    float spin, spinDelta;
    float size, sizeDelta;
    float color[4];
    float colorDelta[4];
    float age;
    float terminalAge;
};

// Render flags of the particles: depth test on, no depth writes, no alpha test,
// so that models in front hide them; additive on top.
constexpr std::uint32_t kParticleFlags = 0x14;
constexpr std::uint32_t kParticleAdditiveFlags = 0x1C;

class ParticleSystem : public Entity {
public:
    static constexpr int kMaxParticles = 500;
    static constexpr float kStopped = -2.0f;
    static constexpr float kEndless = -1.0f;

    ParticleSystem(const char* path, const std::string& textureName, float fps);
    ~ParticleSystem() override;

    // Settings, additive flag, clip polygon, path and texture of the file;
    // a file that cannot be read leaves everything as it was.
    void load(const char* path, const std::string& textureName);
    void fireAt(float x, float y, float z);
    void moveTo(float x, float y, float z, bool moveParticles);
    void update(float dt);
    void simulate(float dt);
    virtual void render();
    virtual bool isFinished();

    ParticleSystemInfo settings_;
    std::vector<Vector3> clipPolygon_;
    std::vector<Vector3> path_;
    std::uint32_t pathMode_ = 0;
    std::uint32_t pathValue_ = 0;
    std::uint8_t additive_ = 0;
    std::string textureName_;
    TextureHandle texture_;
    float x_ = 0, y_ = 0, z_ = 0;
    float prevX_ = 0, prevY_ = 0, prevZ_ = 0;
    float updateStep_ = 0.0f;
    float updateResidue_ = 0.0f;
    float age_ = kStopped;
    float emissionResidue_ = 0.0f;
    float offsetX_ = 0.0f;
    float offsetY_ = 0.0f;
    int liveCount_ = 0;
    Particle particles_[kMaxParticles];

private:
    void apply(const ParticleFileSettings& s);
    void emit(Particle& p);
    // Nearest to the origin first, from the records' keys (see simulate).
    void sortByDistance(std::uint64_t* keys);
};

}  // namespace Fx
