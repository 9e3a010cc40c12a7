/*
 * Compares vectors, matrices and rotations within a tolerance, and draws random inputs from a
 * generator the caller owns. A failed comparison carries the values in its AssertionResult, which
 * shows up when the test wraps the call in EXPECT_TRUE. The random helpers advance the generator,
 * so adding or reordering calls changes the values that later calls return.
 */
#pragma once

// Tolerant comparisons and random values for the math tests.

#include <gtest/gtest.h>

#include <random>

#include "EngineCore/LowLevel/Core/Math/Matrix44.h"

inline ::testing::AssertionResult Vector3Near(const Vector3& actual, const Vector3& expected, float tolerance) {
    // Each component is judged alone and the limit itself still passes. A NaN makes its comparison
    // false and fails the check.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

inline ::testing::AssertionResult MatrixNear(const Matrix44& actual, const Matrix44& expected, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        // The negated <= also reports a NaN difference; a plain > would let it through. The first
        // element out of tolerance ends the search.
        if (!(std::fabs(actual.m[i] - expected.m[i]) <= tolerance)) {
            return ::testing::AssertionFailure() << "m" << i << " = " << actual.m[i] << ", expected " << expected.m[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// Equal as rotations: q or -q.
inline ::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float tolerance) {
    // For parallel quaternions the absolute dot product equals the product of the lengths, so
    // neither has to be of unit length: (0, 0, 0, 2) and (0, 0, 0, -1) give 2 on both sides.
    const float dot = std::fabs(Quaternion::Dot(a, b));
    const float norms = std::sqrt(a.LengthSquared() * b.LengthSquared());
    if (std::fabs(dot - norms) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

inline Quaternion RandomQuaternion(std::mt19937& random) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    Quaternion q = {unit(random), unit(random), unit(random), unit(random)};
    q.Normalize();
    return q;
}

inline Vector3 RandomVector(std::mt19937& random, float range) {
    std::uniform_real_distribution<float> value(-range, range);
    return {value(random), value(random), value(random)};
}
