#include "render/particle_system.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "data/archive.h"
#include "render/gl_state_cache.h"
#include "render/matrix4.h"
#include "render/sprite_batch.h"

std::uint32_t g_particleRandomSeed = 0;

namespace {

bool g_particleSeeded = false;
constexpr float kHalfPi = 1.5707964f;

// Four floats; arithmetic on them is lane by lane, each lane rounded as a float.
typedef float Float4 __attribute__((vector_size(16)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));

Float4 load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

typedef float Float2 __attribute__((vector_size(8)));

Float2 load2(const float* p) {
    Float2 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void store4(void* p, Float4 v) { std::memcpy(p, &v, sizeof v); }
void store4(void* p, Int4 v) { std::memcpy(p, &v, sizeof v); }

// Whether any lane of a comparison's result is set.
bool anyLane(Int4 m) {
#if defined(__SSE__)
    __m128 v;
    std::memcpy(&v, &m, sizeof v);
    return _mm_movemask_ps(v) != 0;
#else
    return (m[0] | m[1] | m[2] | m[3]) != 0;
#endif
}

// The texture coordinates and colour of a vertex.
void writeHead(void* p, std::uint64_t head) { std::memcpy(p, &head, sizeof head); }

Int4 asInt4(Float4 v) {
    Int4 i;
    std::memcpy(&i, &v, sizeof i);
    return i;
}

Float4 asFloat4(Int4 i) {
    Float4 v;
    std::memcpy(&v, &i, sizeof v);
    return v;
}

// Rows to columns.
void transpose(Float4& a, Float4& b, Float4& c, Float4& d) {
    const Float4 ab0 = __builtin_shufflevector(a, b, 0, 4, 1, 5), ab1 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const Float4 cd0 = __builtin_shufflevector(c, d, 0, 4, 1, 5), cd1 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector(ab0, cd0, 0, 1, 4, 5);
    b = __builtin_shufflevector(ab0, cd0, 2, 3, 6, 7);
    c = __builtin_shufflevector(ab1, cd1, 0, 1, 4, 5);
    d = __builtin_shufflevector(ab1, cd1, 2, 3, 6, 7);
}

float inverseLength(float d2) {
    std::int32_t bits;
    std::memcpy(&bits, &d2, 4);
    bits = 0x5F3759DF - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, 4);
    return y * (1.5f - 0.4999f * d2 * y * y);
}

// inverseLength lane by lane.
Float4 inverseLength4(Float4 d2) {
    const Float4 y = asFloat4(0x5F3759DF - (asInt4(d2) >> 1));
    return y * (1.5f - 0.4999f * d2 * y * y);
}

float squaredDistance(const Fx::Particle& p) { return p.x * p.x + p.y * p.y; }

// A squared distance is never negative, so its bits order as the values do;
// a NaN sorts after everything instead of breaking the order. The index below
// makes every key distinct.
std::uint64_t sortKey(const Fx::Particle& p, int index) {
    const float d2 = squaredDistance(p);
    std::uint32_t bits;
    std::memcpy(&bits, &d2, 4);
    return static_cast<std::uint64_t>(bits) << 32 | static_cast<std::uint32_t>(index);
}

// Insertion sort while the keys are nearly in order, as they are from one step
// to the next; a full sort once that would take more moves than it is worth.
// A key goes at most one place down far more often than further, so that case
// is taken without a branch, the last two keys of the sorted part kept at hand.
void sortKeys(std::uint64_t* keys, int n) {
    if (n < 2) return;
    long moves = 0;
    const long limit = 8L * n;
    std::uint64_t last = keys[0];
    std::uint64_t before = 0;  // below every key: the keys are distinct and 0 is the least
    for (int i = 1; i < n; ++i) {
        const std::uint64_t k = keys[i];
        if (before > k) {
            int j = i;
            while (j > 0 && keys[j - 1] > k) {
                keys[j] = keys[j - 1];
                --j;
            }
            keys[j] = k;
            moves += i - j;
            if (moves > limit) {
                std::sort(keys, keys + n);
                return;
            }
            last = keys[i];
            before = keys[i - 1];
            continue;
        }
        const bool down = last > k;
        keys[i] = down ? last : k;
        keys[i - 1] = down ? k : last;
        moves += down;
        before = down ? k : last;
        last = down ? last : k;
    }
}


static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "vertices are written as little-endian words");

// setBatchColor's clamp (NaN to 0) and truncation, for the four channels at once;
// the bytes r, g, b, a in memory order.
std::uint32_t packColor32(const float c[4]) {
    Float4 v;
    std::memcpy(&v, c, sizeof v);
    const Float4 zero = {}, one = zero + 1.0f;
    v = v >= zero ? (v > one ? one : v) : zero;
    const Int4 bytes = __builtin_convertvector(v * 255.0f, Int4) & 0xFF;
#if defined(__SSE2__)
    __m128i b;
    std::memcpy(&b, &bytes, sizeof b);
    b = _mm_packs_epi32(b, b);  // each value is 0..255: neither pack saturates
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(b, b)));
#else
    const Int4 shifted = bytes << Int4{0, 8, 16, 24};
    return static_cast<std::uint32_t>(shifted[0] | shifted[1] | shifted[2] | shifted[3]);
#endif
}

PackedColor packColor(const float c[4]) {
    const std::uint32_t bits = packColor32(c);
    PackedColor p;
    p.r = static_cast<std::uint8_t>(bits);
    p.g = static_cast<std::uint8_t>(bits >> 8);
    p.b = static_cast<std::uint8_t>(bits >> 16);
    p.a = static_cast<std::uint8_t>(bits >> 24);
    return p;
}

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

    // Sort keys as the records are written, and whether they are in order already.
    std::uint64_t keys[kMaxParticles];
    bool ordered = true;
    std::uint32_t prevBits = 0;
    for (int i = 0; i < liveCount_;) {
        // Four at a time while none of the four dies; the lanes do what the
        // one-by-one step below does, operation for operation.
        if (i + 4 <= liveCount_) {
            Particle* q[4] = {&particles_[i], &particles_[i + 1], &particles_[i + 2], &particles_[i + 3]};
            // Ages and terminal ages from their pairs.
            const Float4 at01 = __builtin_shufflevector(load2(&q[0]->age), load2(&q[1]->age), 0, 1, 2, 3);
            const Float4 at23 = __builtin_shufflevector(load2(&q[2]->age), load2(&q[3]->age), 0, 1, 2, 3);
            const Float4 age = __builtin_shufflevector(at01, at23, 0, 2, 4, 6) + dt;
            const Float4 terminal = __builtin_shufflevector(at01, at23, 1, 3, 5, 7);
            if (!anyLane(age >= terminal)) {
                Float4 r0 = load4(&q[0]->x), r1 = load4(&q[1]->x), r2 = load4(&q[2]->x), r3 = load4(&q[3]->x);
                transpose(r0, r1, r2, r3);
                Float4 px = r0, py = r1, vx = r2, vy = r3;
                // Rows z, gravity, radial, tangential once transposed.
                Float4 z = load4(&q[0]->z), gravity = load4(&q[1]->z), radial = load4(&q[2]->z),
                       tangential = load4(&q[3]->z);
                transpose(z, gravity, radial, tangential);
                const Float4 dx = px - x_, dy = py - y_;
                const Float4 inv = inverseLength4(dx * dx + dy * dy);
                const Float4 nx = dx * inv, ny = dy * inv;
                vx += (radial * nx - tangential * ny) * dt;
                vy += (radial * ny + tangential * nx) * dt;
                vy += gravity * dt;
                px += vx;
                py += vy;
                r0 = px, r1 = py, r2 = vx, r3 = vy;
                transpose(r0, r1, r2, r3);
                store4(&q[0]->x, r0);
                store4(&q[1]->x, r1);
                store4(&q[2]->x, r2);
                store4(&q[3]->x, r3);
                const Int4 bits = asInt4(px * px + py * py);
                for (int k = 0; k < 4; ++k) {
                    Particle& p = *q[k];
                    p.age = age[k];
                    // Lanes spin, spinDelta, size, sizeDelta: each value gains its delta times dt.
                    const Float4 ss = load4(&p.spin), step = ss * dt;
                    const Float4 sum = ss + __builtin_shufflevector(step, step, 1, 1, 3, 3);
                    store4(&p.spin, __builtin_shufflevector(sum, ss, 0, 5, 2, 7));
                    store4(p.color, load4(p.color) + load4(p.colorDelta) * dt);
                }
                // Keys as (bits, index) pairs; out of order where a distance's bits are
                // below the previous one's, compared unsigned.
                const Int4 index = Int4{0, 1, 2, 3} + i;
                store4(&keys[i], __builtin_shufflevector(index, bits, 0, 4, 1, 5));
                store4(&keys[i + 2], __builtin_shufflevector(index, bits, 2, 6, 3, 7));
                const Int4 sign = Int4{} + INT32_MIN;
                const Int4 prev = __builtin_shufflevector(Int4{} + static_cast<std::int32_t>(prevBits), bits, 0, 4, 5, 6);
                Int4 descents = (bits ^ sign) < (prev ^ sign);
                if (i == 0) descents[0] = 0;
                if (anyLane(descents)) ordered = false;
                prevBits = static_cast<std::uint32_t>(bits[3]);
                i += 4;
                continue;
            }
        }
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
        keys[i] = sortKey(p, i);
        const std::uint32_t b = static_cast<std::uint32_t>(keys[i] >> 32);
        if (i > 0 && b < prevBits) ordered = false;
        prevBits = b;
        ++i;
    }

    if (age_ != kStopped && settings_.emission > 0) {
        const float need = static_cast<float>(settings_.emission) * dt + emissionResidue_;
        const float whole = std::trunc(need);
        emissionResidue_ = need - whole;
        const int count = whole >= static_cast<float>(kMaxParticles) ? kMaxParticles : static_cast<int>(whole);
        for (int n = 0; n < count && liveCount_ < kMaxParticles; ++n) {
            emit(particles_[liveCount_]);
            const int i = liveCount_++;
            keys[i] = sortKey(particles_[i], i);
            if (i > 0 && keys[i] < keys[i - 1]) ordered = false;
        }
    }

    if (!ordered) sortByDistance(keys);

    prevX_ = x_;
    prevY_ = y_;
}

void ParticleSystem::sortByDistance(std::uint64_t* keys) {
    const int n = liveCount_;
    sortKeys(keys, n);
    // The slots that take another slot's record, listed without a branch; their
    // records are copied out first and then in, so that no copy depends on where
    // the one before it went.
    std::uint16_t slots[kMaxParticles];
    int m = 0;
    for (int i = 0; i < n; ++i) {
        slots[m] = static_cast<std::uint16_t>(i);
        m += static_cast<std::uint32_t>(keys[i]) != static_cast<std::uint32_t>(i);
    }
    Particle moved[kMaxParticles];
    for (int j = 0; j < m; ++j) moved[j] = particles_[static_cast<std::uint32_t>(keys[slots[j]])];
    for (int j = 0; j < m; ++j) particles_[slots[j]] = moved[j];
}

void ParticleSystem::render() {
    const bool clipped = clipPolygon_.size() >= 3;
    GLStateCache::enable(GL_ALPHA_TEST);
    const std::uint32_t flags = additive_ ? kParticleAdditiveFlags : kParticleFlags;
    const int tw = texture_.textureWidth();
    const int th = texture_.textureHeight();

    // The particles that pass the clip polygon, in draw order.
    std::uint16_t shown[kMaxParticles];
    int count = 0;
    if (!clipped) {
        for (int i = 0; i < liveCount_; ++i) shown[i] = static_cast<std::uint16_t>(i);
        count = liveCount_;
    } else {
        for (int i = 0; i < liveCount_; ++i) {
            const Particle& p = particles_[i];
            const float px = p.x + offsetX_, py = p.y + offsetY_;
            const float cx = std::isfinite(px) ? std::clamp(px, -2e9f, 2e9f) : 0.0f;
            const float cy = std::isfinite(py) ? std::clamp(py, -2e9f, 2e9f) : 0.0f;
            if (pointInClipPolygon(static_cast<int>(cx), static_cast<int>(cy), clipPolygon_.data(),
                                   clipPolygon_.size()))
                shown[count++] = static_cast<std::uint16_t>(i);
        }
    }

    BatchVertex* out = nullptr;
    if (count > 0 && texture_ && g_spriteBatch) out = g_spriteBatch->appendQuads(texture_.glName(), flags, count);
    if (out) {
        // Each quad is the view matrix times a scaled rotation, translated to the
        // particle: only the rotation's 2 x 2 block changes from one particle to
        // the next, so the rest of the product is taken once. The sums keep the
        // order and the zero terms of the full product, so every vertex comes out
        // bit for bit as that product gives it. Lanes are the matrix rows.
        const float* v = g_viewMatrix.m;
        const Float4 col0 = {v[0], v[4], v[8], v[12]};
        const Float4 col1 = {v[1], v[5], v[9], v[13]};
        const Float4 zero2 = Float4{v[2], v[6], v[10], v[14]} * 0.0f;
        const Float4 zero3 = Float4{v[3], v[7], v[11], v[15]} * 0.0f;
        const Float4 col3 = Float4{} + col0 * 0.0f + col1 * 0.0f + Float4{v[2], v[6], v[10], v[14]} * 0.0f +
                            Float4{v[3], v[7], v[11], v[15]} * 1.0f;
        const float hw = static_cast<float>(tw / 2), hh = static_cast<float>(th / 2);
        // Texture coordinates of the corners as the first four bytes of their vertices.
        std::uint64_t corner[4];
        const std::int16_t left = packTexCoord(0.0f, tw), right = packTexCoord(static_cast<float>(tw), tw);
        const std::int16_t top = packTexCoord(0.0f, th), bottom = packTexCoord(static_cast<float>(th), th);
        const std::int16_t us[4] = {left, right, right, left}, vs[4] = {bottom, bottom, top, top};
        for (int i = 0; i < 4; ++i)
            corner[i] = static_cast<std::uint16_t>(us[i]) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(vs[i])) << 16;
        // The sines and cosines first: a call in the loop below would spill its constants.
        float cosines[kMaxParticles], sines[kMaxParticles];
        for (int n = 0; n < count; ++n) {
            const Particle& p = particles_[shown[n]];
            const float angle = p.spin * p.age;
            cosines[n] = std::cos(angle);
            sines[n] = std::sin(angle);
        }
        char* q = reinterpret_cast<char*>(out);
        for (int n = 0; n < count; ++n, q += 4 * sizeof(BatchVertex)) {
            const Particle& p = particles_[shown[n]];
            const float c = cosines[n], s = sines[n], k = p.size;
            const float kc = k * c, ks = k * s, nks = -k * s;
            // Columns 0 and 1 of view x rotation.
            const Float4 m0 = Float4{} + col0 * kc + col1 * nks + zero2 + zero3;
            const Float4 m1 = Float4{} + col0 * ks + col1 * kc + zero2 + zero3;
            // The translation adds d times the last row to the rows above it.
            const Float4 d = {p.x + offsetX_, p.y + offsetY_, p.z, 0.0f};
            const Float4 a = hw * (m0 + d * m0[3]);
            const Float4 b = hh * (m1 + d * m1[3]);
            const Float4 t = col3 + d * col3[3];
            // Corners (-hw, hh), (hw, hh), (hw, -hh), (-hw, -hh).
            const Float4 ta = t - a, tb = t + a;
            const std::uint64_t color = static_cast<std::uint64_t>(packColor32(p.color)) << 32;
            // Each position goes in as sixteen bytes, its fourth lane landing on the
            // next vertex's first four, which are written after it; the last
            // corner's position goes in as twelve.
            writeHead(q, corner[0] | color);
            store4(q + 8, ta + b);
            writeHead(q + 20, corner[1] | color);
            store4(q + 28, tb + b);
            writeHead(q + 40, corner[2] | color);
            store4(q + 48, tb - b);
            writeHead(q + 60, corner[3] | color);
            const Float4 last = ta - b;
            const Float2 lastXY = __builtin_shufflevector(last, last, 0, 1);
            const float lastZ = last[2];
            std::memcpy(q + 68, &lastXY, 8);
            std::memcpy(q + 76, &lastZ, 4);
        }
    }
    if (count > 0) {
        // What the batch's current colour and key would be after queueing one by one.
        const PackedColor last = packColor(particles_[shown[count - 1]].color);
        glColor4ub(last.r, last.g, last.b, last.a);
        g_batchColor = last;
        g_batchKey = flags;
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

bool ParticleSystem::isFinished() { return age_ == kStopped && liveCount_ == 0; }

}  // namespace Fx
