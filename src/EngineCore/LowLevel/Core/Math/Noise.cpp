/*
 * Computes repeatable gradient noise in one, two and three dimensions. Init must run first: it
 * fills static tables that the other functions only read, and until then they hold zeros, so noise
 * comes out as 0. An evaluation splits each coordinate into a lattice cell and offsets, hashes the
 * cell corners through the permutation table, takes the dot product of each corner's gradient with
 * its offset, and blends the products with an S-curve. The turbulence functions sum such
 * evaluations at halving frequencies.
 */
#include "EngineCore/LowLevel/Core/Math/Noise.h"

#include <cmath>
#include <cstdlib>

#include "EngineCore/LowLevel/Core/Base/Convert.h"

namespace {

constexpr i32 kOffset = static_cast<i32>(Noise::kSize);
// Lattice indices are 0..255, so the pattern repeats every 256 units per axis although the tables
// generate 4096 entries.
constexpr i32 kMask = 255;

// After Init the first kSize entries hold each of 0..4095 once. Adding a lattice index to such a
// value reaches at most 4095 + 255 = 4350, inside the copied tail, so lookups need no wrap.
i32 gPermutation[Noise::kTableSize];
float gGradient1[Noise::kTableSize];
float gGradient2[Noise::kTableSize][2];
float gGradient3[Noise::kTableSize][3];

// Multiples of 1/4096 from -1 to 4095/4096; exactly 1 does not occur.
float RandomUnit() {
    return static_cast<float>((rand() % (2 * kOffset)) - kOffset) / static_cast<float>(kOffset);
}

// The slope is 0 at t = 0 and t = 1, so neighbouring cells join without a crease.
float SCurve(float t) {
    return t * t * (3.0f - 2.0f * t);
}

float Interpolate(float t, float a, float b) {
    return a + t * (b - a);
}

// Lattice cell and offsets along one axis.
void Setup(float coordinate, i32* b0, i32* b1, float* r0, float* r1) {
    // The bias is a multiple of 256, so it leaves the masked cell unchanged while keeping
    // moderately negative coordinates positive. For 2.25: t = 4098.25, whole = 4098, b0 = 2, b1 =
    // 3, r0 = 0.25, r1 = -0.75.
    const float t = coordinate + static_cast<float>(kOffset);
    const i32 whole = FloatToI32(t);
    *b0 = whole & kMask;
    *b1 = (*b0 + 1) & kMask;
    *r0 = t - static_cast<float>(whole);
    *r1 = *r0 - 1.0f;
}

}  // namespace

bool Noise::Init() {
    // Reseeds the process-wide rand() sequence. The order of the draws below decides the tables,
    // so adding or moving a RandomUnit call changes all noise that follows from them.
    srand(0);
    for (u32 i = 0; i < kSize; ++i) {
        gPermutation[i] = static_cast<i32>(i);
        gGradient1[i] = RandomUnit();

        float x = RandomUnit();
        float y = RandomUnit();
        const float sum2 = x * x + y * y + 1e-10f;
        // The smallest non-zero draw squared is about 6e-8, so only x = y = 0 takes the zero
        // branch.
        if (sum2 > 1e-10f) {
            const float scale = 1.0f / std::sqrt(sum2);
            gGradient2[i][0] = x * scale;
            gGradient2[i][1] = y * scale;
        } else {
            gGradient2[i][0] = 0.0f;
            gGradient2[i][1] = 0.0f;
        }

        x = RandomUnit();
        y = RandomUnit();
        const float z = RandomUnit();
        const float sum3 = x * x + y * y + z * z;
        if (sum3 > 1e-10f) {
            const float scale = 1.0f / std::sqrt(sum3);
            gGradient3[i][0] = x * scale;
            gGradient3[i][1] = y * scale;
            gGradient3[i][2] = z * scale;
        } else {
            gGradient3[i][0] = 0.0f;
            gGradient3[i][1] = 0.0f;
            gGradient3[i][2] = 0.0f;
        }
    }
    // Swapping keeps every value present exactly once.
    for (u32 i = 0; i < kSize; ++i) {
        const u32 j = static_cast<u32>(rand()) % kSize;
        const i32 swap = gPermutation[i];
        gPermutation[i] = gPermutation[j];
        gPermutation[j] = swap;
    }
    // Must ascend: the last two passes read entries kSize and kSize + 1, which the first two
    // passes wrote.
    for (u32 i = 0; i < kSize + 2; ++i) {
        gPermutation[kSize + i] = gPermutation[i];
        gGradient1[kSize + i] = gGradient1[i];
        gGradient2[kSize + i][0] = gGradient2[i][0];
        gGradient2[kSize + i][1] = gGradient2[i][1];
        gGradient3[kSize + i][0] = gGradient3[i][0];
        gGradient3[kSize + i][1] = gGradient3[i][1];
        gGradient3[kSize + i][2] = gGradient3[i][2];
    }
    return true;
}

float Noise::Noise1(float x) {
    i32 b0, b1;
    float r0, r1;
    Setup(x, &b0, &b1, &r0, &r1);
    // At a lattice point r0 and s are both 0, which makes the result 0. For r0 = 0.25, s = 0.0625
    // * 2.5 = 0.15625.
    const float s = SCurve(r0);
    const float u = r0 * gGradient1[gPermutation[b0]];
    const float v = r1 * gGradient1[gPermutation[b1]];
    return Interpolate(s, u, v);
}

namespace {

// The four hashed lattice corners around (x, y) and the offsets from them.
struct Cell {
    i32 b00, b10, b01, b11;
    float rx0, rx1, ry0, ry1;
    float sx, sy;
};

void SetupCell(float x, float y, Cell* cell) {
    i32 bx0, bx1, by0, by1;
    Setup(x, &bx0, &bx1, &cell->rx0, &cell->rx1);
    Setup(y, &by0, &by1, &cell->ry0, &cell->ry1);
    // Hash x first, then add y and hash again, so that each corner gets its own pseudo-random
    // entry.
    const i32 i = gPermutation[bx0];
    const i32 j = gPermutation[bx1];
    cell->b00 = gPermutation[i + by0];
    cell->b10 = gPermutation[j + by0];
    cell->b01 = gPermutation[i + by1];
    cell->b11 = gPermutation[j + by1];
    cell->sx = SCurve(cell->rx0);
    cell->sy = SCurve(cell->ry0);
}

// Noise of one z slice of a 3D cell.
float Slice3(const Cell& c, i32 bz, float rz) {
    // The z index is added to the corner hash without another permutation lookup, so successive
    // slices use successive gradient entries.
    auto at = [rz](const float* q, float rx, float ry) { return rx * q[0] + ry * q[1] + rz * q[2]; };
    const float a =
        Interpolate(c.sx, at(gGradient3[c.b00 + bz], c.rx0, c.ry0), at(gGradient3[c.b10 + bz], c.rx1, c.ry0));
    const float b =
        Interpolate(c.sx, at(gGradient3[c.b01 + bz], c.rx0, c.ry1), at(gGradient3[c.b11 + bz], c.rx1, c.ry1));
    return Interpolate(c.sy, a, b);
}

}  // namespace

float Noise::Noise2(float x, float y) {
    Cell c;
    SetupCell(x, y, &c);
    auto at = [](const float* q, float rx, float ry) { return rx * q[0] + ry * q[1]; };
    const float a = Interpolate(c.sx, at(gGradient2[c.b00], c.rx0, c.ry0), at(gGradient2[c.b10], c.rx1, c.ry0));
    const float b = Interpolate(c.sx, at(gGradient2[c.b01], c.rx0, c.ry1), at(gGradient2[c.b11], c.rx1, c.ry1));
    return Interpolate(c.sy, a, b);
}

float Noise::Noise3(float x, float y, float z) {
    Cell c;
    SetupCell(x, y, &c);
    i32 bz0, bz1;
    float rz0, rz1;
    Setup(z, &bz0, &bz1, &rz0, &rz1);
    return Interpolate(SCurve(rz0), Slice3(c, bz0, rz0), Slice3(c, bz1, rz1));
}

float Noise::Turbulence1(float x, u32 octaves) {
    float sum = 0.0f;
    // octaves is the starting frequency, not the number of terms: 8 sums f = 8, 4, 2, 1, and 6
    // sums 6, 3, 1.5.
    for (float f = static_cast<float>(octaves); f >= 1.0f; f *= 0.5f) {
        sum += Noise1(f * x) / f;
    }
    return sum;
}

float Noise::Turbulence2(float x, float y, u32 octaves) {
    float sum = 0.0f;
    for (float f = static_cast<float>(octaves); f >= 1.0f; f *= 0.5f) {
        sum += Noise2(f * x, f * y) / f;
    }
    return sum;
}

float Noise::Turbulence3(float x, float y, float z, u32 octaves) {
    float sum = 0.0f;
    for (float f = static_cast<float>(octaves); f >= 1.0f; f *= 0.5f) {
        sum += Noise3(f * x, f * y, f * z) / f;
    }
    return sum;
}

i32 Noise::GetPermutation(u32 index) {
    return index < kTableSize ? gPermutation[index] : 0;
}

float Noise::GetGradient1(u32 index) {
    return index < kTableSize ? gGradient1[index] : 0.0f;
}

const float* Noise::GetGradient2(u32 index) {
    // An index out of range yields entry 0, so the pointer is never null; it refers to the static
    // table.
    return gGradient2[index < kTableSize ? index : 0];
}

const float* Noise::GetGradient3(u32 index) {
    return gGradient3[index < kTableSize ? index : 0];
}
