/*
 * Converts quaternions to and from axis-angle, two Euler forms and axis rows, and rotates vectors.
 * The two Euler forms compose their turns differently, so angles from ToEulerAngles belong with
 * SetFromEulerAngles, and those from ToYawPitchRoll with SetFromEulerAnglesSequential. UnitAxes
 * and SetFromAxes share one row layout and sign convention; changing one means changing the other.
 * Inverse cosines are clamped first, because rounding can push a cosine just past 1 and give NaN.
 */
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace {

constexpr float kDegreesPerRadian = 180.0f / kPi;

}  // namespace

void Quaternion::RotateVector(Vector3& out, const Vector3& p) const {
    Vector3 r0, r1, r2;
    GetAxes(r0, r1, r2);
    // The right side is complete before the assignment, so out may be the same object as p.
    out = {p.x * r0.x + p.y * r1.x + p.z * r2.x, p.x * r0.y + p.y * r1.y + p.z * r2.y,
           p.x * r0.z + p.y * r1.z + p.z * r2.z};
}

void Quaternion::SetFromAxisAngle(Quaternion& out, const Vector3& axis, float angle) {
    const float lengthSquared = axis.LengthSquared();
    // An axis too short to give a direction yields no rotation instead of a division by almost 0.
    if (lengthSquared <= kMathEpsilon) {
        out = Identity();
        return;
    }
    Vector3 a = axis;
    if (std::fabs(lengthSquared - 1.0f) > kMathEpsilon) {
        a = a * (1.0f / std::sqrt(lengthSquared));
    }
    const float s = std::sin(angle * 0.5f);
    out = {a.x * s, a.y * s, a.z * s, std::cos(angle * 0.5f)};
}

bool Quaternion::ToAxisAngle(Vector3& axis, float& angle) const {
    if (std::fabs(w - 1.0f) < kMathEpsilon) {
        angle = 0.0f;
        // With no rotation the caller's axis is kept if it has usable length, so axis is an input
        // here and must be initialised.
        if (axis.Length() < kMathEpsilon) {
            axis = {0.0f, 1.0f, 0.0f};
        }
        return false;
    }
    const float c = w < -1.0f ? -1.0f : (w > 1.0f ? 1.0f : w);
    const float half = std::acos(c);
    // Ranges over 0..2 pi: a negative w gives an angle above pi rather than a flipped axis.
    angle = 2.0f * half;
    const float s = std::sin(half);
    // w of exactly -1 leaves no axis; keep the result finite.
    const float k = s != 0.0f ? 1.0f / s : 0.0f;
    axis = {x * k, y * k, z * k};
    return true;
}

void Quaternion::SetFromEulerAngles(Quaternion& out, float xAngle, float yAngle, float zAngle) {
    const float sx = std::sin(xAngle * 0.5f), cx = std::cos(xAngle * 0.5f);
    const float sy = std::sin(yAngle * 0.5f), cy = std::cos(yAngle * 0.5f);
    const float sz = std::sin(zAngle * 0.5f), cz = std::cos(zAngle * 0.5f);
    // The expanded Hamilton product qy * qz * qx of the three half-angle quaternions.
    out = {sx * cy * cz + cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
           cx * cy * cz - sx * sy * sz};
}

bool Quaternion::ToEulerAngles(Vector3& angles) const {
    const float unit = LengthSquared();
    // For a quaternion from SetFromEulerAngles this is half the sine of the Z angle, times the
    // squared length. Dividing by unit later lets quaternions of other lengths work too.
    const float test = x * y + z * w;
    // Within about 3.6 degrees of Z = 90 the X and Y turns can't be told apart, so X is reported
    // as 0 and Y carries their sum; near -90 it carries Y - X.
    if (test > 0.499f * unit) {
        angles = {0.0f, 2.0f * std::atan2(x, w), kPi * 0.5f};
        return true;
    }
    if (test < -0.499f * unit) {
        angles = {0.0f, -2.0f * std::atan2(x, w), -kPi * 0.5f};
        return true;
    }
    const float xx = x * x, yy = y * y, zz = z * z, ww = w * w;
    float sine = unit != 0.0f ? 2.0f * test / unit : 0.0f;
    sine = sine > 1.0f ? 1.0f : (sine < -1.0f ? -1.0f : sine);
    angles = {std::atan2(2.0f * (w * x - y * z), ww - xx + yy - zz),
              std::atan2(2.0f * (w * y - x * z), ww + xx - yy - zz), std::asin(sine)};
    return true;
}

void Quaternion::SetFromEulerAnglesSequential(Quaternion& out, float yaw, float pitch, float roll) {
    // Yaw is always built, so q starts at unit length; pitch and roll are multiplied in only when
    // they are large enough to matter. Multiply is called with q as both input and output.
    Quaternion q = {0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f)};
    if (std::fabs(pitch) >= kMathEpsilon) {
        const Quaternion qx = {std::sin(pitch * 0.5f), 0.0f, 0.0f, std::cos(pitch * 0.5f)};
        Multiply(q, qx, q);
    }
    if (std::fabs(roll) >= kMathEpsilon) {
        const Quaternion qz = {0.0f, 0.0f, std::sin(roll * 0.5f), std::cos(roll * 0.5f)};
        Multiply(q, qz, q);
    }
    out = q;
}

namespace {

float ClampedAcos(float c) {
    return std::acos(c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c));
}

// Rows of R(q) with q taken as unit length.
void UnitAxes(const Quaternion& q, Vector3& xAxis, Vector3& yAxis, Vector3& zAxis) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z, ww = q.w * q.w;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    xAxis = {ww + xx - yy - zz, 2.0f * (xy - wz), 2.0f * (xz + wy)};
    yAxis = {2.0f * (xy + wz), ww - xx + yy - zz, 2.0f * (yz - wx)};
    zAxis = {2.0f * (xz - wy), 2.0f * (yz + wx), ww - xx - yy + zz};
}

}  // namespace

bool Quaternion::ToYawPitchRoll(float& yaw, float& pitch, float& roll) const {
    Vector3 xAxis, yAxis, zAxis;
    UnitAxes(*this, xAxis, yAxis, zAxis);
    // An orientation whose Y axis points downwards is reported as three zeros, still with true.
    if (yAxis.y < 0.0f) {
        yaw = pitch = roll = 0.0f;
        return true;
    }
    const float lengthSquared = zAxis.x * zAxis.x + zAxis.z * zAxis.z;
    const float k = lengthSquared > kZeroLengthSquared ? 1.0f / std::sqrt(lengthSquared) : 0.0f;
    const float h = zAxis.x * k;
    const float l = zAxis.z * k;
    // The inverse cosine covers only the half with l > 0, so the other half is mirrored. For h =
    // -0.6, l = -0.8: y = 2.214 - 1.571 = 0.643, then pi - 0.643 = 2.498.
    float y = ClampedAcos(h) - kPi * 0.5f;
    if (l <= 0.0f) {
        y = y > 0.0f ? kPi - y : -kPi - y;
    }
    yaw = y;
    pitch = kPi * 0.5f - ClampedAcos(zAxis.y);
    Quaternion turned;
    // Rebuild the orientation without roll; the dot product of the real X axis and the rebuilt Y
    // axis is then the sine of the roll angle up to sign, limiting roll to +-90 degrees.
    SetFromEulerAnglesSequential(turned, yaw, pitch, 0.0f);
    Vector3 tx, ty, tz;
    UnitAxes(turned, tx, ty, tz);
    roll = ClampedAcos(Vector3::Dot(xAxis, ty)) - kPi * 0.5f;
    return true;
}

void Quaternion::SetFromAxes(Quaternion& out, const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis) {
    // Expects orthonormal, right-handed rows. The trace is then 4w^2 - 1, so a positive one means
    // w is large enough to divide by.
    const float trace = xAxis.x + yAxis.y + zAxis.z;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f);
        const float f = 0.5f / s;
        out = {(zAxis.y - yAxis.z) * f, (xAxis.z - zAxis.x) * f, (yAxis.x - xAxis.y) * f, s * 0.5f};
        return;
    }
    const float rows[3][3] = {{xAxis.x, xAxis.y, xAxis.z}, {yAxis.x, yAxis.y, yAxis.z}, {zAxis.x, zAxis.y, zAxis.z}};
    // Otherwise solve for the largest of x, y, z, which keeps s at 1 or more. Rows (1,0,0),
    // (0,-1,0), (0,0,-1): trace -1, i = 0, s = 2, result (1, 0, 0, 0).
    int i = 0;
    if (rows[1][1] > rows[0][0]) {
        i = 1;
    }
    if (rows[2][2] > rows[i][i]) {
        i = 2;
    }
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    const float s = std::sqrt(rows[i][i] - rows[j][j] - rows[k][k] + 1.0f);
    const float f = 0.5f / s;
    float v[3];
    v[i] = s * 0.5f;
    v[j] = (rows[i][j] + rows[j][i]) * f;
    v[k] = (rows[i][k] + rows[k][i]) * f;
    out = {v[0], v[1], v[2], (rows[k][j] - rows[j][k]) * f};
}

// "%f %f %f %f" in the C locale; room for four of the longest values.
void Quaternion::Dump() const {
    char text[4 * kFloatTextSize];
    const float values[4] = {x, y, z, w};
    u32 length = 0;
    for (u32 i = 0; i < 4; ++i) {
        if (i > 0) {
            text[length++] = ' ';
        }
        length += PrintFloatFixed(values[i], 6, text + length, kFloatTextSize);
    }
    text[length] = '\0';
    Log::Message(0, text);
}

// Round-trips 46656 angle triples from -170 to 180 degrees and logs each angle that is off by more
// than 1 degree. The result is true whatever the count, so the outcome is read from the log.
bool Quaternion::TestEulerConversion() {
    constexpr i32 kSteps = 36;
    i32 errors = 0;
    for (i32 ix = 0; ix < kSteps; ++ix) {
        for (i32 iy = 0; iy < kSteps; ++iy) {
            for (i32 iz = 0; iz < kSteps; ++iz) {
                const float in[3] = {static_cast<float>(-170 + 10 * ix) / kDegreesPerRadian,
                                     static_cast<float>(-170 + 10 * iy) / kDegreesPerRadian,
                                     static_cast<float>(-170 + 10 * iz) / kDegreesPerRadian};
                Quaternion q;
                SetFromEulerAngles(q, in[0], in[1], in[2]);
                q.Normalize();
                Vector3 outAngles;
                q.ToEulerAngles(outAngles);
                const float out[3] = {outAngles.x, outAngles.y, outAngles.z};
                static const char kAxes[3] = {'X', 'Y', 'Z'};
                for (i32 a = 0; a < 3; ++a) {
                    // A plain difference without wrapping: -180 against 180 counts as 360.
                    // ToEulerAngles keeps Z within +-90, so inputs beyond that come back as a
                    // different triple and are counted.
                    const float difference = std::fabs(out[a] - in[a]) * kDegreesPerRadian;
                    if (difference > 1.0f) {
                        char text[kFloatTextSize];
                        PrintFloatFixed(difference, 6, text, sizeof(text));
                        Log::MessageF(1, "%c Error : %s", kAxes[a], text);
                        ++errors;
                    }
                }
            }
        }
    }
    Log::MessageF(1, "Errors : %d/%d ", errors, 3 * kSteps * kSteps * kSteps);
    return true;
}
