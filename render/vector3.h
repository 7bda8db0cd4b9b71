#pragma once
// Three floats for positions, offsets, velocities and scale factors, and the
// small curve and ballistic helpers that gameplay shares.
#include <cstdint>

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float px, float py, float pz) : x(px), y(py), z(pz) {}
};

// a + b, component-wise.
Vector3 addVector3(const Vector3& a, const Vector3& b);
// Scales v to unit length; a vector of (almost) no length becomes (0, 1, 0).
void normalizeVector3(Vector3& v);
// base to the integer power n (negative n gives the reciprocal).
float powInt(int n, float base);
// Start velocity that reaches target from start in ms milliseconds under a
// constant acceleration (per second squared). ms must not be 0.
Vector3 velocityToReach(std::uint32_t ms, const Vector3& target, const Vector3& start,
                        const Vector3& acceleration);
// Position after ms milliseconds of ballistic flight.
Vector3 ballisticPosition(std::uint32_t ms, const Vector3& start, const Vector3& velocity,
                          const Vector3& acceleration);
// The cubic through four points, from p1 (mu = 0) to p2 (mu = 1).
Vector3 cubicInterpolate(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                         const Vector3& p3, float mu);
// Scale factor of the wobble curve at t; z carries t through.
Vector3 wobbleScale(float t);
