/*
 * Vector arithmetic, timed flight and curve helpers that work on their arguments alone and share
 * no state. velocityToReach and ballisticPosition invert each other: both turn milliseconds into
 * seconds and square the time through powInt, so a velocity from the first brings the second to
 * the target, up to rounding. Interpolation runs one scalar cubic per axis.
 */
#include "render/vector3.h"

#include <cmath>

namespace {
constexpr float kPi = 3.1415927f;

float seconds(std::uint32_t ms) { return static_cast<float>(ms) / 1000.0f; }
}  // namespace

Vector3 addVector3(const Vector3& a, const Vector3& b) {
    return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}

void normalizeVector3(Vector3& v) {
    float s = v.x * v.x + v.y * v.y + v.z * v.z;
    // The test is on the squared length, so vectors shorter than about 0.0032 count as zero:
    // (0.003, 0, 0) gives 0.000009 and becomes (0, 1, 0). This also keeps the divisions below away
    // from zero.
    if (s >= -0.00001f && s <= 0.00001f) {
        v = Vector3(0.0f, 1.0f, 0.0f);
        return;
    }
    float len = std::sqrt(s);
    v.x /= len;
    v.y /= len;
    v.z /= len;
}

// Square and multiply, one round per bit of the exponent: for n = 5 (binary 101) r takes base,
// skips base^2, then takes base^4. n = 0 gives 1 for every base.
float powInt(int n, float base) {
    // Unsigned so that the magnitude of INT_MIN is representable.
    unsigned e = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    float r = 1.0f;
    while (e != 0) {
        if (e & 1u) r *= base;
        e >>= 1;
        base *= base;
    }
    return n < 0 ? 1.0f / r : r;
}

Vector3 velocityToReach(std::uint32_t ms, const Vector3& target, const Vector3& start,
                        const Vector3& acceleration) {
    float t = seconds(ms);
    float t2 = powInt(2, t);
    return Vector3(((target.x - start.x) - acceleration.x * t2 * 0.5f) / t,
                   ((target.y - start.y) - acceleration.y * t2 * 0.5f) / t,
                   ((target.z - start.z) - acceleration.z * t2 * 0.5f) / t);
}

Vector3 ballisticPosition(std::uint32_t ms, const Vector3& start, const Vector3& velocity,
                          const Vector3& acceleration) {
    float t = seconds(ms);
    float t2 = powInt(2, t);
    return Vector3((start.x + velocity.x * t) + acceleration.x * t2 * 0.5f,
                   (start.y + velocity.y * t) + acceleration.y * t2 * 0.5f,
                   (start.z + velocity.z * t) + acceleration.z * t2 * 0.5f);
}

namespace {
// At mu = 0 the sum is p1, at mu = 1 it is p2. The slopes there are p2 - p0 and p3 - p1, so
// consecutive segments over shifted points join smoothly.
float cubic1(float p0, float p1, float p2, float p3, float mu) {
    float a0 = p3 - p2 - p0 + p1;
    float a1 = p0 - p1 - a0;
    float a2 = p2 - p0;
    float a3 = p1;
    float mu2 = mu * mu;
    return a0 * mu * mu2 + a1 * mu2 + a2 * mu + a3;
}
}  // namespace

Vector3 cubicInterpolate(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                         const Vector3& p3, float mu) {
    return Vector3(cubic1(p0.x, p1.x, p2.x, p3.x, mu), cubic1(p0.y, p1.y, p2.y, p3.y, mu),
                   cubic1(p0.z, p1.z, p2.z, p3.z, mu));
}

Vector3 wobbleScale(float t) {
    float w = 2.0f * t * kPi;
    float s = std::sin(w);
    float c = std::cos(w);
    return Vector3(1.0f + 0.25f * s * s, 1.0f + 0.25f * s * c, t);
}
