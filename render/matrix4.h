#pragma once
// Row-major 4 x 4 float matrix: element (row r, column c) at 4r + c, points are
// column vectors, translation in elements 3, 7 and 11. Transform operations
// pre-multiply (M := Op x M), so the newest one acts last, in the parent space.
#include <cstdint>

#include "render/vector3.h"

struct Matrix4 {
    float m[16];

    // The identity.
    Matrix4();
    void setIdentity();
    static Matrix4 identity() { return Matrix4(); }

    // M p for a point p (w = 1).
    Vector3 transformPoint(const Vector3& p) const;
    Vector3 translation() const { return Vector3(m[3], m[7], m[11]); }
};

// Degrees to radians with single-precision pi.
float degreesToRadians(float degrees);

// The standard right-handed rotations for column vectors (angles in degrees).
Matrix4 rotationX(float degrees);
Matrix4 rotationY(float degrees);
Matrix4 rotationZ(float degrees);
Matrix4 scaling(const Vector3& v);
Matrix4 translation(const Vector3& v);

// M := M x Scale(v): column 0 times v.x, column 1 times v.y, column 2 times v.z.
void scaleMatrix(Matrix4& m, const Vector3& v);
// M := Translate(v) x M.
void translateMatrix(Matrix4& m, const Vector3& v);
// B := B x A; returns B.
Matrix4& multiplyMatrix(const Matrix4& a, Matrix4& b);
// out := B x A; out must not alias a or b.
void matrixProduct(const Matrix4& a, const Matrix4& b, Matrix4& out);

// Continues a non-reflected CRC-32 (polynomial 0x04C11DB7, no final inversion)
// over the name with letters folded to lower case and other bytes but digits
// turned into '_'.
void crc32OfName(std::uint32_t& crc, const char* name);

// The process-wide view matrix for sprites in view mode and particle systems.
extern Matrix4 g_viewMatrix;
