/*
 * Pins down the conventions and edge cases of the vector, quaternion and matrix code: turning
 * direction, order of products, inversion, projections, orientation builders, decomposition and
 * non-finite input. Translation and Scaling build matrices with known contents, while RandomAffine
 * supplies general ones from a fixed seed. Expected values are worked out by hand or rebuilt
 * through a second route, such as a quaternion product against a matrix product. The self-test of
 * the Euler conversion is observed through the log hook, which writes to two globals.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"
#include "support/MathExpect.h"

namespace {

// The offset lives in elements 12 to 14, the fourth row when the matrix is read four floats at a
// time.
Matrix44 Translation(float x, float y, float z) {
    Matrix44 m = Matrix44::Identity();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

Matrix44 Scaling(float x, float y, float z) {
    Matrix44 m = Matrix44::Identity();
    m.m[0] = x;
    m.m[5] = y;
    m.m[10] = z;
    return m;
}

// Scales the three rotation rows and leaves the translation alone, so a point is scaled first,
// then rotated, then moved. Factors between 0.2 and 3 keep the matrix well away from singular.
Matrix44 RandomAffine(std::mt19937& random) {
    Matrix44 m;
    Matrix44::SetTranslationRotation(m, RandomVector(random, 10.0f), RandomQuaternion(random));
    std::uniform_real_distribution<float> scale(0.2f, 3.0f);
    const float sx = scale(random), sy = scale(random), sz = scale(random);
    for (int c = 0; c < 3; ++c) {
        m.m[c] *= sx;
        m.m[4 + c] *= sy;
        m.m[8 + c] *= sz;
    }
    return m;
}

TEST(Math, ConventionsHold) {
    Quaternion q;
    Quaternion::SetFromAxisAngle(q, {0, 0, 1}, kPi / 2);
    Matrix44 rotation;
    Matrix44::SetTranslationRotation(rotation, {0, 0, 0}, q);
    Vector3 p;
    Matrix44::TransformPoint(p, rotation, {1, 0, 0});
    EXPECT_TRUE(Vector3Near(p, {0, -1, 0}, 1e-6f)) << "positive angle turns clockwise";

    Matrix44 product;
    // The point 1 is doubled to 2 and then moved to 3. The opposite order would give (1 + 1) * 2 =
    // 4.
    Matrix44::Multiply(product, Translation(1, 0, 0), Scaling(2, 2, 2));
    Matrix44::TransformPoint(p, product, {1, 0, 0});
    EXPECT_TRUE(Vector3Near(p, {3, 0, 0}, 1e-6f)) << "the second factor applies first";

    std::mt19937 random(7);
    for (int i = 0; i < 50; ++i) {
        const Quaternion a = RandomQuaternion(random), b = RandomQuaternion(random);
        Quaternion ab;
        // The product a * b turns by a first and then by b. Matrix products apply their second
        // factor first, so the two operands change places below.
        Quaternion::Multiply(ab, a, b);
        Matrix44 ra, rb, rab, expected;
        Matrix44::SetTranslationRotation(ra, {0, 0, 0}, a);
        Matrix44::SetTranslationRotation(rb, {0, 0, 0}, b);
        Matrix44::SetTranslationRotation(rab, {0, 0, 0}, ab);
        // R(a) * R(b) is Multiply(out, R(b), R(a)).
        Matrix44::Multiply(expected, rb, ra);
        EXPECT_TRUE(MatrixNear(rab, expected, 1e-5f)) << i;
    }
}

TEST(Math, DegenerateQuaternionsGiveIdentity) {
    // With a zero vector part there is no axis to turn about, so the result is the identity
    // whatever w is, even 0.
    const Quaternion cases[] = {{0, 0, 0, 2}, {0, 0, 0, -1}, {0, 0, 0, 0}};
    for (const Quaternion& q : cases) {
        Matrix44 m = Translation(4, 5, 6);
        m.m[0] = 9;  // overwritten
        Matrix44::SetTranslationRotation(m, {4, 5, 6}, q);
        // The tolerance of zero demands exact values, so this case may not go through rounding
        // arithmetic.
        EXPECT_TRUE(MatrixNear(m, Translation(4, 5, 6), 0.0f)) << q.w;
    }
    Matrix44 m = Scaling(2, 3, 4);
    m.Rotate({0, 0, 0, -1});
    EXPECT_TRUE(MatrixNear(m, Scaling(2, 3, 4), 0.0f)) << "identity rotation leaves the matrix";
}

TEST(Math, RotatePrependsTheRotation) {
    Quaternion q;
    Quaternion::SetFromAxisAngle(q, {0, 0, 1}, kPi / 2);
    Matrix44 m = Scaling(2, 1, 1);
    // The point ends at (7, -1, 0) because the rotation acts before the scale and the translation.
    // Applied last, it would turn (9, 0, 0) into (0, -9, 0).
    m.m[12] = 7;
    m.Rotate(q);
    Vector3 p;
    // (1,0,0) turns to (0,-1,0), then the scale on X leaves it.
    Matrix44::TransformPoint(p, m, {1, 0, 0});
    EXPECT_TRUE(Vector3Near(p, {7, -1, 0}, 1e-6f));
}

TEST(Math, InvertSingularLeavesMatrixUntouched) {
    std::mt19937 random(3);
    Matrix44 m = RandomAffine(random);
    // A row of zeros makes the determinant zero.
    for (int c = 0; c < 4; ++c) {
        m.m[4 + c] = 0.0f;
    }
    Matrix44 before = m;
    EXPECT_FALSE(m.Invert());
    // Compared byte by byte: elimination may not leave a half-reduced matrix behind when it fails.
    EXPECT_EQ(std::memcmp(&m, &before, sizeof(m)), 0);

    Matrix44 out = Matrix44::Identity();
    // The source is copied into the output before the inversion is tried, so on failure the output
    // holds the source and not its former contents.
    EXPECT_FALSE(Matrix44::InvertFrom(out, before));
    EXPECT_EQ(std::memcmp(&out, &before, sizeof(out)), 0) << "InvertFrom keeps the copy";

    Matrix44 identity = Matrix44::Identity();
    EXPECT_TRUE(identity.Invert());
    EXPECT_TRUE(MatrixNear(identity, Matrix44::Identity(), 0.0f));
}

TEST(Math, InvertGivesInverseIncludingRowSwaps) {
    std::mt19937 random(11);
    std::vector<Matrix44> matrices;
    for (int i = 0; i < 40; ++i) {
        matrices.push_back(RandomAffine(random));
    }
    // Zero diagonal: every column needs a swap.
    const Quaternion turn = {0.5f, 0.5f, 0.5f, 0.5f};
    // This quaternion is a third of a turn about the diagonal (1, 1, 1), which only exchanges the
    // axes.
    Matrix44 permutation;
    Matrix44::SetTranslationRotation(permutation, {1, 2, 3}, turn);
    matrices.push_back(permutation);
    // Small pivot on top, larger below.
    Matrix44 skewed = Matrix44::Identity();
    // Dividing by the pivot 1e-4 would turn the 0 in the second row into -(3 / 1e-4) * 5 = -150000
    // and lose precision in floats. Swapping in the row that starts with 3 avoids that.
    skewed.m[0] = 1e-4f;
    skewed.m[1] = 5.0f;
    skewed.m[4] = 3.0f;
    skewed.m[5] = 0.0f;
    matrices.push_back(skewed);

    for (size_t i = 0; i < matrices.size(); ++i) {
        Matrix44 inverse;
        ASSERT_TRUE(Matrix44::InvertFrom(inverse, matrices[i])) << i;
        Matrix44 product;
        // Both orders are checked, so the inverse has to work from either side.
        Matrix44::Multiply(product, inverse, matrices[i]);
        EXPECT_TRUE(MatrixNear(product, Matrix44::Identity(), 1e-5f)) << i;
        Matrix44::Multiply(product, matrices[i], inverse);
        EXPECT_TRUE(MatrixNear(product, Matrix44::Identity(), 1e-5f)) << i;
    }
}

TEST(Math, DeterminantAndAliasedProduct) {
    Matrix44 m = Scaling(2, 3, 4);
    // A translation does not change the determinant, which stays 2 * 3 * 4 = 24.
    m.m[12] = 5;
    EXPECT_FLOAT_EQ(m.GetDeterminant(), 24.0f);
    const Quaternion turn = {0.5f, 0.5f, 0.5f, 0.5f};
    Matrix44 r;
    Matrix44::SetTranslationRotation(r, {0, 0, 0}, turn);
    EXPECT_NEAR(r.GetDeterminant(), 1.0f, 1e-6f);

    Matrix44 a = Translation(1, 2, 3), b = Scaling(2, 2, 2), expected;
    Matrix44::Multiply(expected, a, b);
    // MultiplySafe allows the output to be either factor and must match the plain product exactly.
    // Writing straight into the output would overwrite elements that are still to be read.
    Matrix44 aliasA = a;
    Matrix44::MultiplySafe(aliasA, aliasA, b);
    EXPECT_TRUE(MatrixNear(aliasA, expected, 0.0f));
    Matrix44 aliasB = b;
    Matrix44::MultiplySafe(aliasB, a, aliasB);
    EXPECT_TRUE(MatrixNear(aliasB, expected, 0.0f));
}

TEST(Math, TransformCoordDividesUnlessWIsZero) {
    Matrix44 m = Matrix44::Identity();
    // Element 15 alone makes w = 2 here, so (2, 4, 6) is halved.
    m.m[15] = 2.0f;
    Vector3 p;
    Matrix44::TransformCoord(p, m, {2, 4, 6});
    EXPECT_TRUE(Vector3Near(p, {1, 2, 3}, 0.0f));
    // With w = 0 the division is left out and the plain sums are returned.
    m.m[15] = 0.0f;
    Matrix44::TransformCoord(p, m, {2, 4, 6});
    EXPECT_TRUE(Vector3Near(p, {2, 4, 6}, 0.0f));

    // Strided arrays: points between padding words.
    const float source[8] = {1, 0, 0, -1, 0, 1, 0, -1};
    // Strides are in bytes: 16 is four floats in the source, 20 is five in the destination. The
    // second point therefore starts at index 5, and the words between points are neither copied
    // nor cleared.
    float destination[10] = {};
    Matrix44::TransformPointArray(Translation(1, 1, 1), 2, source, 16, destination, 20);
    const float expected[10] = {2, 1, 1, 0, 0, 1, 2, 1, 0, 0};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(destination[i], expected[i]) << i;
    }
}

TEST(Math, EulerConversions) {
    Quaternion q;
    Vector3 angles;
    Quaternion::SetFromEulerAngles(q, 0.3f, 0.7f, -1.1f);
    EXPECT_TRUE(q.ToEulerAngles(angles));
    EXPECT_TRUE(Vector3Near(angles, {0.3f, 0.7f, -1.1f}, 1e-5f));

    // At a z angle of a quarter turn, x and y turn about the same axis and cannot be told apart.
    // The conversion sets x to 0 and puts the sum 0.3 + 0.7 = 1.0 into y.
    Quaternion::SetFromEulerAngles(q, 0.3f, 0.7f, kPi / 2);
    q.ToEulerAngles(angles);
    EXPECT_EQ(angles.x, 0.0f) << "singular branch";
    EXPECT_TRUE(Vector3Near(angles, {0.0f, 1.0f, kPi / 2}, 1e-5f));

    // The order is Y, then Z, then X.
    Quaternion qx, qy, qz, expected;
    Quaternion::SetFromAxisAngle(qx, {1, 0, 0}, 0.3f);
    Quaternion::SetFromAxisAngle(qy, {0, 1, 0}, 0.7f);
    Quaternion::SetFromAxisAngle(qz, {0, 0, 1}, -1.1f);
    Quaternion::Multiply(expected, qy, qz);
    // The output is also the first factor here, so Quaternion::Multiply has to read its operands
    // before writing.
    Quaternion::Multiply(expected, expected, qx);
    Quaternion::SetFromEulerAngles(q, 0.3f, 0.7f, -1.1f);
    EXPECT_TRUE(SameRotation(q, expected, 1e-6f));

    Quaternion withTinyPitch, withoutPitch;
    // A pitch as small as 5e-7 is treated as zero, so both quaternions agree to the last bit.
    Quaternion::SetFromEulerAnglesSequential(withTinyPitch, 0.4f, 5e-7f, -0.2f);
    Quaternion::SetFromEulerAnglesSequential(withoutPitch, 0.4f, 0.0f, -0.2f);
    EXPECT_EQ(std::memcmp(&withTinyPitch, &withoutPitch, sizeof(q)), 0);

    float yaw, pitch, roll;
    Quaternion::SetFromEulerAnglesSequential(q, 0.4f, 0.3f, -0.2f);
    EXPECT_TRUE(q.ToYawPitchRoll(yaw, pitch, roll));
    EXPECT_NEAR(yaw, 0.4f, 1e-4f);
    EXPECT_NEAR(pitch, 0.3f, 1e-4f);
    // Roll is compared by magnitude, so either sign passes.
    EXPECT_NEAR(std::fabs(roll), 0.2f, 1e-4f);
}

// RecordMessage has no context argument, so what it sees goes into these globals. The text is
// copied, because the pointer may not outlive the call.
std::string gLastMessage;
int gMessageCount = 0;
void RecordMessage(u32, const char* text) {
    gLastMessage = text;
    ++gMessageCount;
}

TEST(Math, EulerSelfTestReportsItsCount) {
    gMessageCount = 0;
    Log::SetMessageHook(RecordMessage);
    EXPECT_TRUE(Quaternion::TestEulerConversion());
    // The hook is removed before the comparison, so that later log output does not reach it.
    Log::SetMessageHook(nullptr);
    // Each error logs one message and the summary logs one more, so three messages would mean two
    // errors. A few errors are tolerated: the self-test still returns true.
    const std::string expected = "Errors : " + std::to_string(gMessageCount - 1) + "/139968 ";
    EXPECT_EQ(gLastMessage, expected);
}

TEST(Math, AxisAngleAndAxes) {
    Quaternion q;
    Quaternion::SetFromAxisAngle(q, {0, 0, 4}, 1.0f);
    // The axis of length 4 is normalised and the half angle is used, giving sin(1 / 2).
    EXPECT_NEAR(q.z, std::sin(0.5f), 1e-6f) << "axis normalised";
    Quaternion::SetFromAxisAngle(q, {0, 0, 1e-4f}, 1.0f);
    EXPECT_EQ(q.w, 1.0f) << "tiny axis gives the identity";

    // The start values differ from the expected ones, which shows that both outputs are written
    // even though the call returns false.
    Vector3 axis = {0, 0, 0};
    float angle = 5.0f;
    EXPECT_FALSE(Quaternion::Identity().ToAxisAngle(axis, angle));
    EXPECT_EQ(angle, 0.0f);
    EXPECT_TRUE(Vector3Near(axis, {0, 1, 0}, 0.0f));
    Quaternion::SetFromAxisAngle(q, {1, 0, 0}, 0.8f);
    EXPECT_TRUE(q.ToAxisAngle(axis, angle));
    EXPECT_NEAR(angle, 0.8f, 1e-5f);
    EXPECT_TRUE(Vector3Near(axis, {1, 0, 0}, 1e-5f));

    // SetFromAxes inverts GetAxes on every branch (trace positive, each axis leading).
    const Quaternion cases[] = {
        {0.1f, 0.2f, 0.3f, 0.9f}, {0.9f, 0.1f, 0.2f, 0.1f}, {0.1f, 0.9f, 0.2f, 0.1f}, {0.2f, 0.1f, 0.9f, 0.1f}};
    for (Quaternion c : cases) {
        // For a unit quaternion the trace is 4w² - 1. The first case gives about 2.4 and takes the
        // positive branch; the others give about -0.95, so x, y or z leads.
        c.Normalize();
        Vector3 r0, r1, r2;
        c.GetAxes(r0, r1, r2);
        Quaternion back;
        Quaternion::SetFromAxes(back, r0, r1, r2);
        EXPECT_TRUE(SameRotation(back, c, 1e-5f)) << c.x;
    }
}

TEST(Math, Projections) {
    Matrix44 m;
    // The angles are half angles, used directly in 1 / tan. Without the flag, depth uses (near +
    // far) / (near - far) = -101 / 99 and 2 * near * far / (near - far) = -200 / 99.
    Matrix44::SetPerspective(m, 0.6f, 0.6f, 1, 100, false);
    EXPECT_FLOAT_EQ(m.m[0], 1.0f / std::tan(0.6f));
    EXPECT_FLOAT_EQ(m.m[5], 1.0f / std::tan(0.6f));
    EXPECT_EQ(m.m[11], -1.0f);
    EXPECT_FLOAT_EQ(m.m[10], -101.0f / 99.0f);
    EXPECT_FLOAT_EQ(m.m[14], -200.0f / 99.0f);
    // With the flag, depth runs from 0 to 1, and both terms become -100 / 99 because near is 1.
    Matrix44::SetPerspective(m, 0.6f, 0.6f, 1, 100, true);
    EXPECT_FLOAT_EQ(m.m[10], -100.0f / 99.0f);
    EXPECT_FLOAT_EQ(m.m[14], -100.0f / 99.0f);

    // Both corners and both depths coincide, so each extent is zero. The affected elements become
    // 0 instead of infinity.
    Matrix44::SetOrthographic(m, {2, 3}, {2, 3}, 5, 5, false);
    EXPECT_EQ(m.m[0], 0.0f);
    EXPECT_EQ(m.m[12], 0.0f);
    EXPECT_EQ(m.m[10], 0.0f);
    Matrix44::SetOrthographic(m, {0, 0}, {4, 2}, 1, 3, true);
    const Matrix44 ortho = {{0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.5f, 0, -1, -1, -0.5f, 1}};
    EXPECT_TRUE(MatrixNear(m, ortho, 1e-7f));

    // The width 4 and near distance 2 give 2 * 2 / 4 = 1. The off-centre term is (3 - 1) / 4 =
    // 0.5, and depth gives -(6 + 2) / 4 = -2 and -2 * 6 * 2 / 4 = -6.
    Matrix44::SetFrustum(m, -1, 3, -2, 2, 2, 6);
    const Matrix44 frustum = {{1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, -2, -1, 0, 0, -6, 0}};
    EXPECT_TRUE(MatrixNear(m, frustum, 1e-6f));

    // Stereo and region reduce to SetFrustum.
    Matrix44 expected;
    const float top = 2 * std::tan(0.5f);
    const float halfWidth = top * 0.5f / 0.8f;
    Matrix44::SetPerspectiveStereo(m, 0.8f, 0.5f, 2, 50, 0.3f, 10);
    // The stereo form moves both side planes by the same 0.05, so the width stays the same.
    Matrix44::SetFrustum(expected, 0.05f - halfWidth, 0.05f + halfWidth, -top, top, 2, 50);
    EXPECT_TRUE(MatrixNear(m, expected, 1e-6f));
    // The region is given in fractions of the full view. From 0.5 to 1 across covers 0 to
    // halfWidth, and from 0 to 0.5 upward covers -top to 0.
    Matrix44::SetPerspectiveRegion(m, 0.8f, 0.5f, 2, 50, 0.5f, 0, 1, 0.5f);
    Matrix44::SetFrustum(expected, 0, halfWidth, -top, 0, 2, 50);
    EXPECT_TRUE(MatrixNear(m, expected, 1e-6f));
}

TEST(Math, ObliqueClip) {
    // Identity M and the plane z = 0.5 (facing -z): c = (0, 0, -1, 0.5) -> /1 -> d' = -0.5, then flipped.
    Matrix44 m;
    Matrix44::SetObliqueClip(m, Matrix44::Identity(), {0, 0, -1, 0.5f}, false);
    Matrix44 expected = Matrix44::Identity();
    // Just the third column (elements 2, 6, 10 and 14) carries the plane; the rest stays identity.
    expected.m[2] = 0;
    expected.m[6] = 0;
    expected.m[10] = 1;
    expected.m[14] = 0.5f;
    EXPECT_TRUE(MatrixNear(m, expected, 1e-7f));
    // With the 0..1 depth flag a negative d' gains 1.
    Matrix44::SetObliqueClip(m, Matrix44::Identity(), {0, 0, 2, 1}, true);
    expected.m[14] = 0.5f;  // c = (0,0,1,0.5) -> d' = -0.5 -> +1
    EXPECT_TRUE(MatrixNear(m, expected, 1e-7f));
    // Through a scaling M: N = transpose(inverse).
    Matrix44::SetObliqueClip(m, Scaling(2, 2, 4), {1, 0, 1, 0}, false);
    // The inverse transpose of the scaling turns the plane into (0.5, 0, 0.25, 0). Dividing by
    // 0.25 gives (2, 0, 1, 0), and subtracting 1 from the last term gives -1.
    expected.m[2] = 2;
    expected.m[10] = 1;
    expected.m[14] = -1;
    EXPECT_TRUE(MatrixNear(m, expected, 1e-7f));
    // A singular M does not fault.
    Matrix44 zero = {};
    Matrix44::SetObliqueClip(m, zero, {0, 0, 1, 0}, false);
}

TEST(Math, OrientationBuilders) {
    Matrix44 m;
    // The z row points from the position to the target and the position is stored as it is, so
    // this places an object rather than building a view matrix.
    Matrix44::SetLookAt(m, {1, 2, 3}, {1, 2, 13}, {0, 1, 0});
    const Matrix44 lookAt = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}};
    EXPECT_TRUE(MatrixNear(m, lookAt, 1e-6f));

    // Z from the other point toward the position; rows not normalised before scaling.
    Matrix44::SetFacing(m, {0, 0, 0}, {-5, 0, 0}, {0, 2, 0}, {1, 2, 3});
    const Matrix44 facing = {{0, 0, -2, 0, 0, 4, 0, 0, 3, 0, 0, 0, 0, 0, 0, 1}};
    EXPECT_TRUE(MatrixNear(m, facing, 1e-6f));
    const float uniform = 2.0f;
    Matrix44 facingUniform;
    // One factor passed by pointer has to give exactly the same matrix as three equal factors.
    Matrix44::SetFacingUniform(facingUniform, {0, 0, 0}, {-5, 0, 0}, {0, 2, 0}, &uniform);
    Matrix44::SetFacing(m, {0, 0, 0}, {-5, 0, 0}, {0, 2, 0}, {2, 2, 2});
    EXPECT_TRUE(MatrixNear(facingUniform, m, 0.0f));

    Matrix44::SetFacingWithFixedAxis(m, {0, 0, 0}, {0, 0, -3}, {0, 1, 0}, {1, 1, 2});
    const Matrix44 fixedAxis = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}};
    EXPECT_TRUE(MatrixNear(m, fixedAxis, 1e-6f));
}

TEST(Math, Decompose) {
    std::mt19937 random(5);
    const Quaternion rotation = RandomQuaternion(random);
    Matrix44 m;
    Matrix44::SetTranslationRotation(m, {1, 2, 3}, rotation);
    for (int c = 0; c < 3; ++c) {
        // Flipping one row makes the determinant negative, which a rotation and positive scales
        // cannot express.
        m.m[c] *= -2.0f;  // mirror X, scale 2
        m.m[4 + c] *= 3.0f;
    }
    Vector3 translation, scale, shear;
    Quaternion q;
    ASSERT_TRUE(m.Decompose(translation, q, scale, shear));
    EXPECT_TRUE(Vector3Near(translation, {1, 2, 3}, 1e-5f));
    // A mirrored matrix has all three scales negated, not just the flipped one. The lengths 2, 3
    // and 1 become -2, -3 and -1, and the second and third rotation rows change sign to make up
    // for it.
    EXPECT_TRUE(Vector3Near(scale, {-2, -3, -1}, 1e-5f));
    EXPECT_TRUE(Vector3Near(shear, {0, 0, 0}, 1e-5f));
    Vector3 r0, r1, r2;
    q.GetAxes(r0, r1, r2);
    EXPECT_NEAR(Vector3::Dot(r0, Vector3::Cross(r1, r2)), 1.0f, 1e-5f) << "proper rotation";
    // Rebuilding rows from -rotation rows times the negative scales gives m back.
    EXPECT_TRUE(Vector3Near(r0 * scale.x, m.GetRow(0), 1e-5f));
    EXPECT_TRUE(Vector3Near(r2 * scale.z, m.GetRow(2), 1e-5f));

    // An element 15 this close to zero is refused before any output is written, so the translation
    // keeps its 9s.
    m.m[15] = 5e-7f;
    Vector3 untouched = {9, 9, 9};
    EXPECT_FALSE(m.Decompose(untouched, q, scale, shear));
    EXPECT_TRUE(Vector3Near(untouched, {9, 9, 9}, 0.0f));
}

TEST(Math, NonFiniteInputsNeverFault) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(Vector3Near(Vector3::Normalize({0, 0, 0}), {0, 0, 0}, 0.0f));
    // A vector shorter than the threshold normalises to zero, which avoids dividing by a tiny
    // length.
    EXPECT_TRUE(Vector3Near(Vector3::Normalize({1e-6f, 0, 0}), {0, 0, 0}, 0.0f));
    const float values[] = {nan, inf, -inf};
    for (float v : values) {
        // Most results in this loop are not compared: NaN and infinity only have to pass through
        // every branch without a crash or an endless loop.
        const Quaternion q = {v, 0, 0, 1};
        Matrix44 m;
        Matrix44::SetTranslationRotation(m, {v, v, v}, q);
        m.Invert();
        m.Rotate(q);
        Vector3 t, s, h, angles, axis = {v, v, v};
        Quaternion r;
        m.Decompose(t, r, s, h);
        q.ToEulerAngles(angles);
        float yaw, pitch, roll, angle;
        q.ToYawPitchRoll(yaw, pitch, roll);
        q.ToAxisAngle(axis, angle);
        Quaternion::SetFromAxes(r, {v, 0, 0}, {0, v, 0}, {0, 0, v});
        Matrix44::SetPerspective(m, v, v, v, v, true);
        Matrix44::SetOrthographic(m, {v, v}, {v, v}, v, v, false);
        Matrix44::SetObliqueClip(m, m, {v, v, v, v}, true);
        Matrix44::SetLookAt(m, {v, 0, 0}, {0, v, 0}, {0, 0, v});
        Matrix44::TransformCoord(t, m, {v, v, v});
        Quaternion::SetFromAxisAngle(r, {v, v, v}, v);
        // Infinity over infinity is NaN, so no unit vector may come out. NaN differs from 1 and
        // satisfies the check.
        EXPECT_TRUE(Vector3::Normalize({v, 0, 0}).x != 1.0f);
    }
}

}  // namespace
