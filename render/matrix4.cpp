/*
 * Builds rotation, scale and translation matrices, combines them and applies them to points, and
 * also hashes names. The builders start from the identity set by the constructor and fill in the
 * elements that differ. scaleMatrix and translateMatrix reach the result of a full product in
 * place.
 */
#include "render/matrix4.h"

#include <cmath>
#include <cstring>

Matrix4 g_viewMatrix;

Matrix4::Matrix4() { setIdentity(); }

void Matrix4::setIdentity() {
    std::memset(m, 0, sizeof(m));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// The bottom row is ignored and nothing is divided by w, so this suits affine matrices, not
// projections.
Vector3 Matrix4::transformPoint(const Vector3& p) const {
    return Vector3(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3],
                   m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                   m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]);
}

float degreesToRadians(float degrees) { return degrees * 3.1415927f / 180.0f; }

Matrix4 rotationX(float degrees) {
    float a = degreesToRadians(degrees);
    float c = std::cos(a), s = std::sin(a);
    Matrix4 r;
    r.m[5] = c;
    r.m[6] = -s;
    r.m[9] = s;
    r.m[10] = c;
    return r;
}

Matrix4 rotationY(float degrees) {
    float a = degreesToRadians(degrees);
    float c = std::cos(a), s = std::sin(a);
    Matrix4 r;
    r.m[0] = c;
    r.m[2] = s;
    r.m[8] = -s;
    r.m[10] = c;
    return r;
}

Matrix4 rotationZ(float degrees) {
    float a = degreesToRadians(degrees);
    float c = std::cos(a), s = std::sin(a);
    Matrix4 r;
    r.m[0] = c;
    r.m[1] = -s;
    r.m[4] = s;
    r.m[5] = c;
    return r;
}

Matrix4 scaling(const Vector3& v) {
    Matrix4 r;
    r.m[0] = v.x;
    r.m[5] = v.y;
    r.m[10] = v.z;
    return r;
}

Matrix4 translation(const Vector3& v) {
    Matrix4 r;
    r.m[3] = v.x;
    r.m[7] = v.y;
    r.m[11] = v.z;
    return r;
}

void scaleMatrix(Matrix4& m, const Vector3& v) {
    for (int row = 0; row < 4; ++row) {
        m.m[row * 4 + 0] *= v.x;
        m.m[row * 4 + 1] *= v.y;
        m.m[row * 4 + 2] *= v.z;
    }
}

void translateMatrix(Matrix4& m, const Vector3& v) {
    const float d[3] = {v.x, v.y, v.z};
    // Each upper row gains its offset times the bottom row. With a bottom row of 0 0 0 1, only
    // elements 3, 7 and 11 change.
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 4; ++c) m.m[row * 4 + c] += d[row] * m.m[12 + c];
}

void matrixProduct(const Matrix4& a, const Matrix4& b, Matrix4& out) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            // The second argument is the left factor: on a column vector a acts first, then b.
            for (int k = 0; k < 4; ++k) sum += b.m[r * 4 + k] * a.m[k * 4 + c];
            out.m[r * 4 + c] = sum;
        }
}

Matrix4& multiplyMatrix(const Matrix4& a, Matrix4& b) {
    // The product needs a separate target, because writing into b would destroy elements that
    // later sums still read.
    Matrix4 tmp;
    matrixProduct(a, b, tmp);
    b = tmp;
    return b;
}

// The running value comes in and goes out through crc, so several names can be chained. "Door.1"
// and "door_1" give the same result, and an empty name leaves crc unchanged.
void crc32OfName(std::uint32_t& crc, const char* name) {
    std::uint32_t v = crc;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
        unsigned c = *p;
        if (c >= 'A' && c <= 'Z')
            c = c - 'A' + 'a';
        else if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            c = '_';
        for (int k = 7; k >= 0; --k) {
            // Bits enter from the highest down, each compared with the top bit of the register
            // before it is shifted out.
            unsigned bit = ((c >> k) ^ (v >> 31)) & 1u;
            v <<= 1;
            if (bit) v ^= 0x04C11DB7u;
        }
    }
    crc = v;
}
