/*
 * Checks the matrix, vector and name-hash helpers against small values worked out by hand.
 * Together the matrix tests fix the conventions that other code relies on: a translation sits in
 * elements 3, 7 and 11, angles are in degrees, and the order of a product decides whether a
 * translation is turned too. The vector tests cover edge inputs, such as zero lengths and extreme
 * exponents, and the hash tests cover folding and chaining. The tests share no state, so each can
 * run alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/matrix4.h"
#include "render/vector3.h"

namespace {

void expectVec(const Vector3& v, float x, float y, float z, float eps = 1e-5f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

TEST(Matrix4Test, IdentityAndPointMapping) {
    Matrix4 m;
    // Every fifth element, 0, 5, 10 and 15, is the diagonal of the 4 x 4 matrix.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    Matrix4 t = translation(Vector3(1, 2, 3));
    expectVec(t.transformPoint(Vector3(10, 20, 30)), 11, 22, 33);
    EXPECT_EQ(t.m[3], 1.0f);
    EXPECT_EQ(t.m[7], 2.0f);
    EXPECT_EQ(t.m[11], 3.0f);
}

TEST(Matrix4Test, StandardRotationsFollowTheRightHandRule) {
    // The three turns form the cycle x to y, y to z, z to x. A transposed matrix would give the
    // opposite sign in each.
    expectVec(rotationZ(90).transformPoint(Vector3(1, 0, 0)), 0, 1, 0);
    expectVec(rotationX(90).transformPoint(Vector3(0, 1, 0)), 0, 0, 1);
    expectVec(rotationY(90).transformPoint(Vector3(0, 0, 1)), 1, 0, 0);
}

TEST(Matrix4Test, PreMultiplicationRotatesTheTranslationToo) {
    Matrix4 m = translation(Vector3(10, 0, 0));
    Matrix4 out;
    matrixProduct(m, rotationZ(90), out);  // out = RotZ x m
    // The other order, m x RotZ, would leave the translation at (10, 0, 0), so this result tells
    // the two apart.
    expectVec(out.translation(), 0, 10, 0);
    // multiplyMatrix(A, B): B := B x A.
    Matrix4 b = rotationZ(90);
    multiplyMatrix(m, b);
    expectVec(b.translation(), 0, 10, 0);
}

TEST(Matrix4Test, TranslateAddsAndScaleKeepsTheTranslationColumn) {
    Matrix4 m;
    translateMatrix(m, Vector3(1, 2, 3));
    translateMatrix(m, Vector3(4, 5, 6));
    expectVec(m.translation(), 5, 7, 9);
    Matrix4 expected = translation(Vector3(5, 7, 9));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], expected.m[i]);

    Matrix4 s = m;
    scaleMatrix(s, Vector3(2, 3, 4));
    // Scaling in front of the translation would give (10, 21, 36) here instead of (5, 7, 9).
    for (int i : {3, 7, 11, 15}) EXPECT_EQ(s.m[i], m.m[i]) << i;
    EXPECT_EQ(s.m[0], 2.0f);
    EXPECT_EQ(s.m[5], 3.0f);
    EXPECT_EQ(s.m[10], 4.0f);
    Matrix4 id;
    scaleMatrix(id, Vector3(2, 3, 4));
    Matrix4 sc = scaling(Vector3(2, 3, 4));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(id.m[i], sc.m[i]);
}

TEST(Vector3Test, NormalizeAndPowInt) {
    // Vectors of length 0 and 0.001 both fall back to (0, 1, 0), while (3, 0, 4) is divided by its
    // length 5.
    struct Case {
        Vector3 in;
        Vector3 out;
    } cases[] = {{{0, 0, 0}, {0, 1, 0}}, {{0.001f, 0, 0}, {0, 1, 0}}, {{3, 0, 4}, {0.6f, 0, 0.8f}}};
    for (auto& c : cases) {
        Vector3 v = c.in;
        normalizeVector3(v);
        expectVec(v, c.out.x, c.out.y, c.out.z);
    }
    // The exponent comes first: powInt(-2, 2) is 2 to the power -2, or 0.25.
    EXPECT_FLOAT_EQ(powInt(-2, 2.0f), 0.25f);
    EXPECT_FLOAT_EQ(powInt(0, 123.0f), 1.0f);
    EXPECT_FLOAT_EQ(powInt(5, 2.0f), 32.0f);
    EXPECT_FLOAT_EQ(powInt(3, -1.5f), -3.375f);
    // The smallest int has no positive counterpart, so negating the exponent would overflow. It is
    // written as a difference because 2147483648 does not fit an int.
    EXPECT_FLOAT_EQ(powInt(-2147483647 - 1, 1.0f), 1.0f);
}

TEST(Vector3Test, BallisticRoundTrip) {
    Vector3 start(10, 20, 0), target(300, -50, 5), acc(0, 980, 0);
    Vector3 v = velocityToReach(750, target, start, acc);
    expectVec(ballisticPosition(750, start, v, acc), target.x, target.y, target.z, 1e-3f);
    expectVec(ballisticPosition(0, start, v, acc), start.x, start.y, start.z);
    // Times are in milliseconds: after 1000, x is 1 * 1 + 2 * 1 / 2 = 2.
    expectVec(ballisticPosition(1000, Vector3(), Vector3(1, 2, 3), Vector3(2, 0, 0)), 2, 2, 3);
}

TEST(Vector3Test, CubicPassesThroughInnerPoints) {
    Vector3 p0(0, 0, 0), p1(1, 2, 3), p2(4, -1, 2), p3(9, 9, 9);
    Vector3 a = cubicInterpolate(p0, p1, p2, p3, 0.0f);
    // At 0 the result must equal p1 exactly; at 1 a rounding error is allowed.
    EXPECT_EQ(a.x, p1.x);
    EXPECT_EQ(a.y, p1.y);
    EXPECT_EQ(a.z, p1.z);
    expectVec(cubicInterpolate(p0, p1, p2, p3, 1.0f), p2.x, p2.y, p2.z);
    expectVec(addVector3(p1, p2), 5, 1, 5);
}

TEST(Vector3Test, WobbleCurve) {
    expectVec(wobbleScale(0.0f), 1, 1, 0);
    expectVec(wobbleScale(0.25f), 1.25f, 1.0f, 0.25f);
    expectVec(wobbleScale(0.125f), 1.125f, 1.125f, 0.125f);
}

TEST(Crc32OfNameTest, FoldsCaseAndPunctuation) {
    std::uint32_t a = 0;
    crc32OfName(a, "abc");
    EXPECT_EQ(a, 0x2C17398Cu);
    std::uint32_t b = 0;
    crc32OfName(b, "ABC");
    EXPECT_EQ(a, b);
    std::uint32_t c = 0, d = 0;
    crc32OfName(c, "a.c");
    crc32OfName(d, "a_c");
    EXPECT_EQ(c, d);
    std::uint32_t e = 0x12345678;
    // An empty name leaves the running value as it was.
    crc32OfName(e, "");
    EXPECT_EQ(e, 0x12345678u);
    // Continuing over two pieces equals one pass over the whole.
    std::uint32_t f = 0, g = 0;
    crc32OfName(f, "sounds/");
    crc32OfName(f, "pop");
    crc32OfName(g, "sounds/pop");
    EXPECT_EQ(f, g);
}

}  // namespace
