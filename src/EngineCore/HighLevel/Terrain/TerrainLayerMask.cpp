/*
 * Keeps a square mask of byte weights for a terrain layer and samples it as a factor from 0 to 1.
 * A mask of size 0 means full weight everywhere, so Sample answers 1.0 for it. Write relies on
 * that and reduces a mask of nothing but 255 to size 0, in memory as well as in the file. Read
 * takes one size byte and then n * n weights, using Resize to make room.
 */
#include "EngineCore/HighLevel/Terrain/TerrainLayerMask.h"

#include <cmath>

#include "EngineCore/HighLevel/Terrain/TerrainRecordGuards.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

// Index and weight along one axis: i0 = floor(t * n) within 0..n-1, i1
// the next index within n - 1, weight 1 when both are the last. A
// coordinate below 0 or NaN counts as 0.
struct MaskSpan {
    u32 i0;
    u32 i1;
    float weight;
};

// For n = 4, t = 0.6 gives 2 and 3 with weight 0.4. n must not be 0, which Sample rules out.
MaskSpan SpanOf(float t, u32 n) {
    const float scaled = t > 0.0f ? t * static_cast<float>(n) : 0.0f;
    const u32 whole = SaturateCast<u32>(std::floor(scaled));
    MaskSpan span;
    span.i0 = whole < n - 1 ? whole : n - 1;
    span.i1 = span.i0 + 1 < n - 1 ? span.i0 + 1 : n - 1;
    span.weight = span.i0 == span.i1 ? 1.0f : scaled - static_cast<float>(span.i0);
    return span;
}

}  // namespace

bool TerrainLayerMask::Resize(u8 n) {
    if (n == mSize) {
        return true;
    }
    const u32 count = static_cast<u32>(n) * n;
    mWeights.Clear(false);
    if (!mWeights.Reserve(count)) {
        mSize = 0;
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        // New weights are 0, the opposite of the full weight that an empty mask stands for.
        mWeights.Add(0);
    }
    mSize = n;
    return true;
}

bool TerrainLayerMask::CopyFrom(const TerrainLayerMask& other) {
    if (this == &other) {
        return true;
    }
    if (!Resize(other.mSize)) {
        return false;
    }
    for (u32 i = 0; i < mWeights.GetCount() && i < other.mWeights.GetCount(); ++i) {
        mWeights[i] = other.mWeights[i];
    }
    return true;
}

bool TerrainLayerMask::Read(File& file) {
    const u8 n = file.ReadUInt8();
    const u32 count = static_cast<u32>(n) * n;
    // Tested before Resize, so a size the file cannot back allocates nothing and leaves an empty
    // mask.
    if (count > file.GetBytesLeft()) {
        mWeights.Clear(false);
        mSize = 0;
        terrain_records::MarkOverrun(file);
        return true;
    }
    if (!Resize(n)) {
        Log::Error(terrain_records::kLogTerrain, "Not enough memory to read a terrain layer mask");
        return true;
    }
    if (count > 0) {
        file.ReadData(mWeights.GetItems(), 1, count);
    }
    return true;
}

bool TerrainLayerMask::Write(File& file) {
    if (mSize != 0) {
        // The scan stops at the first weight other than 255. A full 64 * 64 mask shrinks from 4097
        // bytes to 1 without changing what Sample returns.
        bool full = true;
        for (u32 i = 0; i < mWeights.GetCount() && full; ++i) {
            full = mWeights[i] == 255;
        }
        if (full) {
            mSize = 0;
            mWeights.Clear(true);
        }
    }
    file.WriteUInt8(mSize);
    if (mSize != 0) {
        file.WriteData(mWeights.GetItems(), 1, mWeights.GetCount());
    }
    return true;
}

float TerrainLayerMask::Sample(float u, float v) const {
    const u32 n = mSize;
    if (n == 0 || mWeights.GetCount() < n * n) {
        return 1.0f;
    }
    const MaskSpan x = SpanOf(u, n);
    const MaskSpan z = SpanOf(v, n);
    const float tx = x.weight;
    const float tz = z.weight;
    // Items run along x here, x + z * n, whereas TerrainHeightGrid runs along z.
    const float w00 = mWeights[x.i0 + z.i0 * n];
    const float w10 = mWeights[x.i1 + z.i0 * n];
    const float w01 = mWeights[x.i0 + z.i1 * n];
    const float w11 = mWeights[x.i1 + z.i1 * n];
    // The division maps bytes to 0..1: halfway between 0 and 255 the blend is 127.5 and the result
    // 0.5.
    return ((1.0f - tz) * ((1.0f - tx) * w00 + tx * w10) + tz * ((1.0f - tx) * w01 + tx * w11)) / 255.0f;
}
