/*
 * Sets up processor flags and random seeds, and provides interpolation for vectors and packed
 * colours plus an overlap test for oriented boxes. Init runs the feature checks before seeding;
 * since the detector here returns false, the flags keep their initial false and no message is
 * logged. The remaining functions use neither the flags nor the random state, so they do not
 * depend on Init.
 */
#include "EngineCore/LowLevel/Core/Math/Math.h"

#include <cmath>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Math/Random.h"

namespace {

bool gHasSSE = false;
bool gHasVFP = false;
bool gHasVFPU = false;
bool gHasNEON = false;

// None of the fast-math paths exist on this platform.
bool DetectFeature(const char* /*name*/) {
    return false;
}

void DetectAndReport(bool* flag, const char* name) {
    if (DetectFeature(name)) {
        *flag = true;
        Log::MessageF(0, "%s Processor detected. Using fast math function", name);
    }
}

}  // namespace

bool Math::Init() {
    DetectAndReport(&gHasSSE, "SSE");
    DetectAndReport(&gHasVFP, "VFP");
    DetectAndReport(&gHasVFPU, "VFPU");
    DetectAndReport(&gHasNEON, "NEON");

    Random::SetSeed(Random::GetTimeSeed());
    Random::SetSpreadSeed(static_cast<u32>(Random::GetTimeSeed()));
    // The first eight values are drawn and dropped. This must follow the seeding, and changing the
    // count shifts the sequence later callers receive.
    for (int i = 0; i < 8; ++i) {
        Random::GetFloat();
    }
    return true;
}

bool Math::HasSSE() {
    return gHasSSE;
}
bool Math::HasVFP() {
    return gHasVFP;
}
bool Math::HasVFPU() {
    return gHasVFPU;
}
bool Math::HasNEON() {
    return gHasNEON;
}

void Math::Lerp(float (&out)[2], const float (&a)[2], const float (&b)[2], float t) {
    for (int i = 0; i < 2; ++i) {
        // Each component is read before the same one is written, so out may be a or b.
        out[i] = Lerp(a[i], b[i], t);
    }
}

void Math::Lerp(float (&out)[3], const float (&a)[3], const float (&b)[3], float t) {
    for (int i = 0; i < 3; ++i) {
        out[i] = Lerp(a[i], b[i], t);
    }
}

bool Math::OrientedBoxesIntersect(const float* a, const float* centreA, const float* axesA, const float* b,
                                  const float* centreB, const float* axesB) {
    float R[3][3];
    float AR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // R[i][j] is the cosine between axis i of A and axis j of B. With T, the centre offset
            // in A's frame, it lets all fifteen axes be tested without going back to world space.
            R[i][j] =
                axesA[3 * i] * axesB[3 * j] + axesA[3 * i + 1] * axesB[3 * j + 1] + axesA[3 * i + 2] * axesB[3 * j + 2];
            AR[i][j] = std::fabs(R[i][j]);
        }
    }
    const float d[3] = {centreB[0] - centreA[0], centreB[1] - centreA[1], centreB[2] - centreA[2]};
    float T[3];
    for (int i = 0; i < 3; ++i) {
        T[i] = d[0] * axesA[3 * i] + d[1] * axesA[3 * i + 1] + d[2] * axesA[3 * i + 2];
    }

    // Axes of A.
    for (int i = 0; i < 3; ++i) {
        const float rb = b[0] * AR[i][0] + b[1] * AR[i][1] + b[2] * AR[i][2];
        // The boxes are apart on an axis when the centre distance exceeds the sum of their
        // projected radii. Two aligned boxes of half-extent 1 with centres 2 apart touch and count
        // as intersecting; at 2.5 they do not.
        if (std::fabs(T[i]) > a[i] + rb) {
            return false;
        }
    }
    // Axes of B.
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * AR[0][j] + a[1] * AR[1][j] + a[2] * AR[2][j];
        const float t = T[0] * R[0][j] + T[1] * R[1][j] + T[2] * R[2][j];
        if (std::fabs(t) > ra + b[j]) {
            return false;
        }
    }
    // Cross products A_i x B_j.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // The axis is perpendicular to A_i and B_j, so those two extents drop out and each
            // radius has two terms. The axis is not normalised, which is harmless because both
            // sides of the comparison scale with its length.
            const float ra = a[i1] * AR[i2][j] + a[i2] * AR[i1][j];
            const float rb = b[j1] * AR[i][j2] + b[j2] * AR[i][j1];
            const float t = T[i2] * R[i1][j] - T[i1] * R[i2][j];
            if (std::fabs(t) > ra + rb) {
                return false;
            }
        }
    }
    return true;
}

u32 Math::LerpColor(u32 color, u32 target, float factor) {
    // The negated comparison also sends a NaN factor here, so it returns color unchanged.
    if (!(factor >= 1e-6f)) {
        return color;
    }
    if (factor > 0.999999f) {
        return target;
    }
    const i32 k = SaturateCast<i32>(factor * 255.0f);
    u32 out = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        const i32 c = static_cast<i32>((color >> shift) & 0xFFu);
        const i32 t = static_cast<i32>((target >> shift) & 0xFFu);
        // Signed arithmetic is needed because t - c can be negative. With factor 0.5, k is 127;
        // moving 200 towards 100 gives 200 - 12700 / 255 = 200 - 49 = 151.
        out |= static_cast<u32>((c + (t - c) * k / 255) & 0xFF) << shift;
    }
    return out;
}
