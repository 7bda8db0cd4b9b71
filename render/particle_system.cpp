#include "render/particle_system.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/archive.h"
#include "render/gl_state_cache.h"
#include "render/matrix4.h"
#include "render/sprite_batch.h"

std::uint32_t g_particleRandomSeed = 0;

namespace {

bool g_particleSeeded = false;
constexpr float kHalfPi = 1.5707964f;

float inverseLength(float d2) {
    std::int32_t bits;
    std::memcpy(&bits, &d2, 4);
    bits = 0x5F3759DF - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, 4);
    return y * (1.5f - 0.4999f * d2 * y * y);
}

float squaredDistance(const Fx::Particle& p) { return p.x * p.x + p.y * p.y; }

}  // namespace

float particleRandom(float min, float max) {
    g_particleRandomSeed = g_particleRandomSeed * 214013u + 2531011u;
    return static_cast<float>(min + static_cast<double>(g_particleRandomSeed >> 16) * 1.5259021893143654e-05 *
                                        (static_cast<double>(max) - min));
}

bool pointInClipPolygon(int px, int py, const Vector3* v, std::size_t n) {
    if (n < 3) return false;
    int w = 0;
    const float fx = static_cast<float>(px), fy = static_cast<float>(py);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3& a = v[i];
        const Vector3& b = v[i + 1 < n ? i + 1 : 0];
        const float e = (b.x - a.x) * (fy - a.y) - (fx - a.x) * (b.y - a.y);
        const long long ei = std::isfinite(e) ? static_cast<long long>(std::clamp(e, -9e18f, 9e18f)) : 0;
        if (a.y <= fy && b.y > fy && ei > 0) ++w;
        if (a.y > fy && b.y <= fy && ei < 0) --w;
    }
    return w != 0;
}

namespace Fx {

ParticleSystem::ParticleSystem(const char* path, const std::string& textureName, float fps) {
    std::memset(particles_, 0, sizeof particles_);
    updateStep_ = fps != 0.0f ? 1.0f / fps : 0.0f;
    if (!g_particleSeeded) {
        g_particleRandomSeed = kParticleSeed;
        g_particleSeeded = true;
    }
    load(path, textureName);
}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::apply(const ParticleFileSettings& s) {
    settings_ = s.info;
    additive_ = s.additive;
    // The file's polygon and path replace the previous file's, so that
    // clipping never depends on what the system or the cache loaded before.
    clipPolygon_ = s.clipPolygon;
    path_ = s.path;
    pathMode_ = s.pathMode;
    pathValue_ = s.pathValue;
    if (s.hasStart) {
        prevX_ = x_ = s.startX;
        prevY_ = y_ = s.startY;
    }
}

void ParticleSystem::load(const char* path, const std::string& textureName) {
    const std::string key = path ? path : "";
    auto it = g_particleInfoCache.find(key);
    if (it == g_particleInfoCache.end()) {
        const unsigned char* data = loadFile(key.c_str());
        if (!data) return;
        auto* s = new ParticleFileSettings;
        // A file too short for its settings block is refused like a missing one.
        if (!parseParticleFile(data, g_loadedFile ? g_loadedFile->size : 0, *s)) {
            delete s;
            return;
        }
        it = g_particleInfoCache.emplace(key, s).first;
    }
    apply(*it->second);
    textureName_ = textureName;
    texture_ = loadTexture(textureName_);
}

void ParticleSystem::fireAt(float x, float y, float z) {
    age_ = kStopped;
    x_ = prevX_ = x;
    y_ = prevY_ = y;
    z_ = prevZ_ = z;
    age_ = settings_.lifetime == -1.0f ? kEndless : 0.0f;
    updateResidue_ = 0.0f;
}

void ParticleSystem::moveTo(float x, float y, float z, bool moveParticles) {
    if (moveParticles) {
        const float dx = x - x_, dy = y - y_, dz = z - z_;
        for (int i = 0; i < liveCount_; ++i) {
            particles_[i].x += dx;
            particles_[i].y += dy;
            particles_[i].z += dz;
        }
        prevX_ += dx;
        prevY_ += dy;
        prevZ_ += dz;
    } else if (age_ == kStopped) {
        prevX_ = x;
        prevY_ = y;
        prevZ_ = z;
    } else {
        prevX_ = x_;
        prevY_ = y_;
        prevZ_ = z_;
    }
    x_ = x;
    y_ = y;
    z_ = z;
}

void ParticleSystem::update(float dt) {
    if (updateStep_ == 0.0f) {
        simulate(dt);
        return;
    }
    updateResidue_ += dt;
    if (updateResidue_ >= updateStep_) {
        simulate(updateStep_);
        while (updateResidue_ >= updateStep_) updateResidue_ -= updateStep_;
    }
}

void ParticleSystem::emit(Particle& p) {
    const ParticleSystemInfo& s = settings_;
    p.age = 0.0f;
    p.terminalAge = particleRandom(s.lifeMin, s.lifeMax);
    float t = particleRandom(0.0f, 1.0f);
    p.x = prevX_ + t * (x_ - prevX_);
    p.y = prevY_ + t * (y_ - prevY_);
    t = particleRandom(0.0f, 1.0f);
    p.z = z_ + t * (z_ - prevZ_);
    p.x += particleRandom(-2.0f, 2.0f);
    p.y += particleRandom(-2.0f, 2.0f);
    p.z += particleRandom(-2.0f, 2.0f);
    float angle = s.direction - kHalfPi + particleRandom(0.0f, s.spread) - s.spread * 0.5f;
    if (s.relative) angle += std::atan2(prevY_ - y_, prevX_ - x_) + kHalfPi;
    const float speed = particleRandom(s.speedMin, s.speedMax);
    p.velocityX = std::cos(angle) * speed;
    p.velocityY = std::sin(angle) * speed;
    p.gravity = particleRandom(s.gravityMin, s.gravityMax);
    p.radial = particleRandom(s.radialMin, s.radialMax);
    p.tangential = particleRandom(s.tangentialMin, s.tangentialMax);
    // A particle without a life dies on the next step: it needs no drift.
    const float life = p.terminalAge > 0.0f ? p.terminalAge : 0.0f;
    auto perSecond = [life](float to, float from) { return life > 0.0f ? (to - from) / life : 0.0f; };
    p.size = particleRandom(s.sizeStart, s.sizeStart + (s.sizeEnd - s.sizeStart) * s.sizeVariation);
    p.sizeDelta = perSecond(s.sizeEnd, p.size);
    p.spin = particleRandom(s.spinStart, s.spinStart + (s.spinEnd - s.spinStart) * s.spinVariation);
    p.spinDelta = perSecond(s.spinEnd, p.spin);
    for (int c = 0; c < 3; ++c)
        p.color[c] = particleRandom(s.colorStart[c], s.colorStart[c] + (s.colorEnd[c] - s.colorStart[c]) * s.colorVariation);
    p.color[3] = particleRandom(s.colorStart[3], s.colorStart[3] + (s.colorEnd[3] - s.colorStart[3]) * s.alphaVariation);
    for (int c = 0; c < 4; ++c) p.colorDelta[c] = perSecond(s.colorEnd[c], p.color[c]);
}

void ParticleSystem::simulate(float dt) {
    if (age_ >= 0.0f) {
        age_ += dt;
        if (settings_.lifetime <= age_) age_ = kStopped;
    }

    for (int i = 0; i < liveCount_;) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.terminalAge) {
            --liveCount_;
            p = particles_[liveCount_];
            continue;  // the moved particle is processed in this slot
        }
        const float dx = p.x - x_, dy = p.y - y_;
        const float inv = inverseLength(dx * dx + dy * dy);
        const float nx = dx * inv, ny = dy * inv;
        p.velocityX += (p.radial * nx - p.tangential * ny) * dt;
        p.velocityY += (p.radial * ny + p.tangential * nx) * dt;
        p.velocityY += p.gravity * dt;
        p.x += p.velocityX;
        p.y += p.velocityY;
        p.spin += p.spinDelta * dt;
        p.size += p.sizeDelta * dt;
        for (int c = 0; c < 4; ++c) p.color[c] += p.colorDelta[c] * dt;
        ++i;
    }

    if (age_ != kStopped && settings_.emission > 0) {
        const float need = static_cast<float>(settings_.emission) * dt + emissionResidue_;
        const float whole = std::trunc(need);
        emissionResidue_ = need - whole;
        const int count = whole >= static_cast<float>(kMaxParticles) ? kMaxParticles : static_cast<int>(whole);
        for (int n = 0; n < count && liveCount_ < kMaxParticles; ++n) {
            emit(particles_[liveCount_]);
            ++liveCount_;
        }
    }

    // Exact squared distances: a strict weak ordering, so the sort stays in bounds.
    std::sort(particles_, particles_ + liveCount_,
              [](const Particle& a, const Particle& b) { return squaredDistance(a) < squaredDistance(b); });

    prevX_ = x_;
    prevY_ = y_;
}

void ParticleSystem::render() {
    const bool clipped = clipPolygon_.size() >= 3;
    GLStateCache::enable(GL_ALPHA_TEST);
    const std::uint32_t flags = additive_ ? kParticleAdditiveFlags : kParticleFlags;
    const int tw = texture_.textureWidth();
    const int th = texture_.textureHeight();
    for (int i = 0; i < liveCount_; ++i) {
        const Particle& p = particles_[i];
        const float px = p.x + offsetX_, py = p.y + offsetY_;
        if (clipped) {
            const float cx = std::isfinite(px) ? std::clamp(px, -2e9f, 2e9f) : 0.0f;
            const float cy = std::isfinite(py) ? std::clamp(py, -2e9f, 2e9f) : 0.0f;
            if (!pointInClipPolygon(static_cast<int>(cx), static_cast<int>(cy), clipPolygon_.data(),
                                    clipPolygon_.size()))
                continue;
        }
        auto byte = [](float c) { return static_cast<GLubyte>(std::clamp(c, 0.0f, 1.0f) * 255.0f); };
        glColor4ub(byte(p.color[0]), byte(p.color[1]), byte(p.color[2]), byte(p.color[3]));
        setBatchColor(p.color[0], p.color[1], p.color[2], p.color[3]);

        const float angle = p.spin * p.age;
        const float c = std::cos(angle), s = std::sin(angle), k = p.size;
        Matrix4 r;
        r.m[0] = k * c;
        r.m[1] = k * s;
        r.m[4] = -k * s;
        r.m[5] = k * c;
        Matrix4 m;
        matrixProduct(r, g_viewMatrix, m);
        translateMatrix(m, Vector3(px, py, p.z));
        g_batchKey = flags;
        drawTexturedRect(m, 0, 0, tw, th, texture_);
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

bool ParticleSystem::isFinished() { return age_ == kStopped && liveCount_ == 0; }

}  // namespace Fx
