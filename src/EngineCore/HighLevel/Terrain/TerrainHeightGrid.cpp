/*
 * Stores one chunk's heights and normals in a single array and answers queries on it, either
 * directly or from a world position. Read fills the array from a record whose mStorage bits give
 * the height width, and has ComputeNormals rebuild the inner normals a record may omit. Write
 * rounds the heights, picks the narrowest step form that covers them and replaces those bits in
 * mStorage. World queries pass through FindChunkGrid, which yields a grid and a local position,
 * and then reach SampleHeight, SampleNormal or SampleBelow. Clear empties the samples but keeps
 * mResolution, so the sampling code compares the sample count with N * N before it indexes.
 */
#include "EngineCore/HighLevel/Terrain/TerrainHeightGrid.h"

#include <cfloat>
#include <cmath>

#include "EngineCore/HighLevel/Terrain/TerrainRecordGuards.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

// Sections: grid, sampling, normals, record, layout queries.

namespace {

constexpr float kByteScale = 127.0f;

// The cast drops the fraction, so 0.5 becomes 63 (from 63.5) and NormalOf returns it as about
// 0.496. Normals lose a little length on the way through the bytes.
i8 NormalByte(float component) {
    return SaturateCast<i8>(component * kByteScale);
}

Vector3 NormalOf(const TerrainHeightSample& sample) {
    return {static_cast<float>(sample.normal[0]) / kByteScale, static_cast<float>(sample.normal[1]) / kByteScale,
            static_cast<float>(sample.normal[2]) / kByteScale};
}

// Index and weight along one axis of the bilinear sampling: i0 = the whole
// part of t * m within 0..m, i1 the next index within m, weight 1 when both
// are the last.
struct AxisSpan {
    u32 i0;
    u32 i1;
    float weight;
};

// For m = 4, t = 0.6 scales to 2.4 and gives i0 = 2, i1 = 3, weight 0.4. At t = 1 both indices are
// 4, so no sample past the last one is touched. Callers pass N - 1 and rule out N = 0 first,
// because that subtraction would wrap.
AxisSpan SpanOf(float t, u32 m) {
    const float scaled = t * static_cast<float>(m);
    i32 whole = SaturateCast<i32>(scaled);
    whole = whole < 0 ? 0 : whole;
    AxisSpan span;
    span.i0 = static_cast<u32>(whole) < m ? static_cast<u32>(whole) : m;
    span.i1 = span.i0 + 1 < m ? span.i0 + 1 : m;
    span.weight = span.i0 == span.i1 ? 1.0f : scaled - static_cast<float>(span.i0);
    return span;
}

// Hundredths: the fraction above one half rounds up, one half and below
// rounds down (toward zero for negative heights).
float RoundToHundredths(float h) {
    float whole = 0.0f;
    const float fraction = std::modf(h * 100.0f, &whole);
    return (fraction > 0.5f ? whole + 1.0f : whole) / 100.0f;
}

}  // namespace

// [SECTION] Grid

void TerrainHeightGrid::Clear() {
    mSamples.Clear(true);
    mPairs.Clear(true);
}

bool TerrainHeightGrid::CopyFrom(const TerrainHeightGrid& other) {
    if (this == &other) {
        return true;
    }
    mResolution = other.mResolution;
    mSpacing = other.mSpacing;
    mStorage = other.mStorage;
    mReserved = other.mReserved;
    if (!mSamples.Copy(other.mSamples)) {
        mSamples.Clear(true);
        // A resolution of 0 makes the sampling code and the setters treat the grid as empty,
        // although the other three bytes already come from the source.
        mResolution = 0;
        return false;
    }
    return true;
}

bool TerrainHeightGrid::Resize(u8 n) {
    if (mResolution == n) {
        return true;
    }
    const u32 count = static_cast<u32>(n) * n;
    // Earlier samples are dropped, not rearranged: element zi + xi * N would mean another point
    // under a new N.
    mSamples.Clear(false);
    if (!mSamples.Reserve(count)) {
        mResolution = 0;
        return false;
    }
    const TerrainHeightSample zero = {0.0f, {0, 0, 0}};
    for (u32 i = 0; i < count; ++i) {
        mSamples.Add(zero);
    }
    // Set after the samples exist, so that the resolution and the sample count agree on both ways
    // out.
    mResolution = n;
    return true;
}

Vector3 TerrainHeightGrid::GetNormal(u32 zi, u32 xi) const {
    return NormalOf(GetSample(zi, xi));
}

void TerrainHeightGrid::SetHeight(u32 zi, u32 xi, float value) {
    // The count is tested as well as the indices, since after Clear the resolution can still be 33
    // with no samples behind it.
    if (zi < mResolution && xi < mResolution && mSamples.GetCount() == static_cast<u32>(mResolution) * mResolution) {
        mSamples[zi + xi * mResolution].height = value;
    }
}

void TerrainHeightGrid::SetNormal(u32 zi, u32 xi, const Vector3& normal) {
    if (zi < mResolution && xi < mResolution && mSamples.GetCount() == static_cast<u32>(mResolution) * mResolution) {
        i8* bytes = mSamples[zi + xi * mResolution].normal;
        bytes[0] = NormalByte(normal.x);
        bytes[1] = NormalByte(normal.y);
        bytes[2] = NormalByte(normal.z);
    }
}

void TerrainHeightGrid::Fill(float height, const Vector3& normal) {
    const TerrainHeightSample sample = {height, {NormalByte(normal.x), NormalByte(normal.y), NormalByte(normal.z)}};
    for (u32 i = 0; i < mSamples.GetCount(); ++i) {
        mSamples[i] = sample;
    }
}

float TerrainHeightGrid::GetMinHeight() const {
    float least = FLT_MAX;
    for (u32 i = 0; i < mSamples.GetCount(); ++i) {
        // A NaN height fails the comparison and is passed over, here and in GetMaxHeight.
        least = mSamples[i].height < least ? mSamples[i].height : least;
    }
    return least;
}

float TerrainHeightGrid::GetMaxHeight() const {
    float most = -FLT_MAX;
    for (u32 i = 0; i < mSamples.GetCount(); ++i) {
        most = mSamples[i].height > most ? mSamples[i].height : most;
    }
    return most;
}

// [SECTION] Sampling

float TerrainHeightGrid::SampleHeight(float u, float v) const {
    const u32 n = mResolution;
    if (n == 0 || mSamples.GetCount() < n * n) {
        return 0.0f;
    }
    // N samples span N - 1 intervals, so the last sample lies exactly at 1: with N = 5, u = 0.5
    // falls on sample 2.
    const AxisSpan z = SpanOf(u, n - 1);
    const AxisSpan x = SpanOf(v, n - 1);
    const float tz = z.weight;
    const float tx = x.weight;
    // Blends along z on the two x lines first, then between those lines. The weight belongs to i1,
    // which is why SpanOf's weight of 1 at the far edge picks the last sample whole.
    return tx * (tz * GetHeight(z.i1, x.i1) + (1.0f - tz) * GetHeight(z.i0, x.i1)) +
           (1.0f - tx) * (tz * GetHeight(z.i1, x.i0) + (1.0f - tz) * GetHeight(z.i0, x.i0));
}

Vector3 TerrainHeightGrid::SampleNormal(float u, float v) const {
    const u32 n = mResolution;
    if (n == 0 || mSamples.GetCount() < n * n) {
        return {0.0f, 1.0f, 0.0f};
    }
    const AxisSpan z = SpanOf(u, n - 1);
    const AxisSpan x = SpanOf(v, n - 1);
    const float tz = z.weight;
    const float tx = x.weight;
    const Vector3 sum = (GetNormal(z.i1, x.i1) * tz + GetNormal(z.i0, x.i1) * (1.0f - tz)) * tx +
                        (GetNormal(z.i1, x.i0) * tz + GetNormal(z.i0, x.i0) * (1.0f - tz)) * (1.0f - tx);
    // A blend of differing unit vectors is shorter than 1, and the stored bytes are truncated too,
    // so the length is restored here.
    return Vector3::Normalize(sum);
}

// [SECTION] Normals

void TerrainHeightGrid::ComputeNormals(bool innerOnly) {
    // The eight neighbours as (step along x, step along z), in ring order.
    static constexpr i32 kRing[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    // Signed, because neighbour coordinates reach -1 and n - 2 can be negative. With innerOnly and
    // n below 3 the loops then simply do not run.
    const i32 n = mResolution;
    if (n == 0 || mSamples.GetCount() < static_cast<u32>(n * n)) {
        return;
    }
    const i32 first = innerOnly ? 1 : 0;
    const i32 last = innerOnly ? n - 2 : n - 1;
    const float spacing = static_cast<float>(mSpacing);
    for (i32 xi = first; xi <= last; ++xi) {
        for (i32 zi = first; zi <= last; ++zi) {
            const float h = GetHeight(static_cast<u32>(zi), static_cast<u32>(xi));
            Vector3 toward[8];
            bool inside[8];
            for (u32 k = 0; k < 8; ++k) {
                const i32 nx = xi + kRing[k][0];
                const i32 nz = zi + kRing[k][1];
                inside[k] = nx >= 0 && nx < n && nz >= 0 && nz < n;
                toward[k] = {0.0f, 0.0f, 0.0f};
                if (inside[k]) {
                    const float rise = GetHeight(static_cast<u32>(nz), static_cast<u32>(nx)) - h;
                    toward[k] = Vector3::Normalize(
                        {static_cast<float>(kRing[k][0]) * spacing, rise, static_cast<float>(kRing[k][1]) * spacing});
                }
            }
            Vector3 sum = {0.0f, 0.0f, 0.0f};
            for (u32 k = 0; k < 8; ++k) {
                // Wraps from 7 to 0 to close the ring. A wedge needs both of its neighbours inside
                // the grid.
                const u32 next = (k + 1) % 8;
                if (inside[k] && inside[next]) {
                    // The operand order makes the normal point up: on flat ground (0, 0, -1)
                    // followed by (0.707, 0, -0.707) yields y = +0.707. Swapping the operands or
                    // reversing kRing would turn the normals down.
                    sum = sum + Vector3::Cross(toward[next], toward[k]);
                }
            }
            // Writing in place is possible because the loop reads heights alone, so a finished
            // normal does not affect the next sample.
            SetNormal(static_cast<u32>(zi), static_cast<u32>(xi), Vector3::Normalize(sum));
        }
    }
}

// [SECTION] Record

bool TerrainHeightGrid::StoresNormal(u32 index) const {
    const u32 n = mResolution;
    if ((mStorage & kStorageBorderNormals) == 0 || n < 3) {
        return true;
    }
    const u32 zi = index % n;
    const u32 xi = index / n;
    // xi is compared with >= because a record may state more than N * N samples; those past the
    // grid count as border and carry a normal.
    return zi == 0 || zi == n - 1 || xi == 0 || xi >= n - 1;
}

bool TerrainHeightGrid::Read(File& file) {
    const u8 form = file.ReadUInt8();
    mResolution = file.ReadUInt8();
    mSpacing = file.ReadUInt8();
    mStorage = file.ReadUInt8();
    mReserved = file.ReadUInt8();
    const bool steps8 = (mStorage & kStorageSteps8) != 0;
    const bool steps16 = !steps8 && (mStorage & kStorageSteps16) != 0;
    // The base is present only with a step form, and has to be consumed before the count that
    // follows it. When both step bits are set, the 8-bit form wins.
    const float base = steps8 || steps16 ? file.ReadFloat() : 0.0f;
    const u32 stated = file.ReadUInt16();

    const u32 normalBytes = form == 0 ? 3 : 2;
    const u32 heightBytes = steps8 ? 1 : (steps16 ? 2 : 4);
    // The least a sample can occupy, so fits is an upper bound on what the file can still supply.
    // With 8-bit steps and two normal bytes it is 3, and 300 bytes left allow 100 samples; with
    // border normals a sample may be the height alone.
    const u32 smallest = heightBytes + ((mStorage & kStorageBorderNormals) != 0 ? 0 : normalBytes);
    const u32 fits = file.GetBytesLeft() / smallest;
    const u32 count = stated < fits ? stated : fits;

    mSamples.Clear(false);
    if (!mSamples.Reserve(count)) {
        Log::Error(terrain_records::kLogTerrain, "Not enough memory to read a terrain height grid");
        mResolution = 0;
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        TerrainHeightSample sample = {0.0f, {0, 0, 0}};
        if (steps8) {
            sample.height = base + static_cast<float>(file.ReadUInt8()) * 0.01f;
        } else if (steps16) {
            sample.height = base + static_cast<float>(file.ReadUInt16()) * 0.01f;
        } else {
            sample.height = file.ReadFloat();
        }
        if (StoresNormal(i)) {
            const i8 x = static_cast<i8>(file.ReadUInt8());
            i8 y = 0;
            if (form == 0) {
                y = static_cast<i8>(file.ReadUInt8());
            }
            const i8 z = static_cast<i8>(file.ReadUInt8());
            // y needs both x and z, hence its place after them: x = z = 60 leaves 16129 - 7200 =
            // 8929, whose root 94.49 is stored as 94.
            if (form != 0) {
                // The normal points up; a root of a negative number saturates to 0.
                y = SaturateCast<i8>(std::sqrt(static_cast<float>(127 * 127 - x * x - z * z)));
            }
            sample.normal[0] = x;
            sample.normal[1] = y;
            sample.normal[2] = z;
        }
        mSamples.Add(sample);
    }
    if (stated > fits) {
        terrain_records::MarkOverrun(file);
    }
    // Runs after the loop, so a record with an odd count has been consumed as far as it fits
    // before the samples are dropped.
    if (stated != static_cast<u32>(mResolution) * mResolution || count != stated) {
        Log::WarningF(terrain_records::kLogTerrain,
                      "Terrain height grid holds %u samples for a resolution of %u: the grid is left empty", stated,
                      static_cast<u32>(mResolution));
        mSamples.Clear(false);
        mResolution = 0;
        return true;
    }
    if ((mStorage & kStorageBorderNormals) != 0) {
        // Inner samples still hold zero normals at this point. The stored border normals stay, as
        // ComputeNormals could build them only from the neighbours within this grid.
        ComputeNormals(true);
    }
    return true;
}

// Alters the grid as well as the file: heights become hundredths and the step bits in mStorage are
// chosen afresh. All heights have to be rounded before the first sample goes out, since the base
// and the step width depend on the whole range.
bool TerrainHeightGrid::Write(File& file) {
    file.WriteUInt8(1);
    float least = FLT_MAX;
    float most = -FLT_MAX;
    for (u32 i = 0; i < mSamples.GetCount(); ++i) {
        const float h = RoundToHundredths(mSamples[i].height);
        mSamples[i].height = h;
        least = h < least ? h : least;
        most = h > most ? h : most;
    }
    mStorage = static_cast<u8>(mStorage & ~(kStorageSteps8 | kStorageSteps16));
    // An empty grid's range saturates to 0: 8-bit steps above the largest float.
    const u32 range = FloatToU32((most - least) * 100.0f);
    // Heights from 10.00 to 12.50 span 250 hundredths and take one byte each; up to 13.00 they
    // span 300 and take two. Beyond 65534 they are written as floats. Each limit is one below the
    // largest value its type holds.
    if (range <= 254) {
        mStorage |= kStorageSteps8;
    } else if (range <= 65534) {
        mStorage |= kStorageSteps16;
    }
    file.WriteUInt8(mResolution);
    file.WriteUInt8(mSpacing);
    file.WriteUInt8(mStorage);
    file.WriteUInt8(mReserved);
    const bool steps8 = (mStorage & kStorageSteps8) != 0;
    const bool steps16 = (mStorage & kStorageSteps16) != 0;
    if (steps8 || steps16) {
        file.WriteFloat(least);
    }
    // The count field has 16 bits; a full grid of 255 * 255 has 65025 samples and stays below the
    // cap.
    const u32 count = mSamples.GetCount() < 0xFFFFu ? mSamples.GetCount() : 0xFFFFu;
    file.WriteUInt16(static_cast<u16>(count));
    for (u32 i = 0; i < count; ++i) {
        const TerrainHeightSample& sample = mSamples[i];
        // Steps to the nearest hundredth, so a rounded height reads back as written.
        const float step = (sample.height - least) * 100.0f + 0.5f;
        // With a base of 10.00, a height of 12.50 gives 250.5, is cast to 250, and reads back as
        // 10 + 2.50.
        if (steps8) {
            file.WriteUInt8(SaturateCast<u8>(step));
        } else if (steps16) {
            file.WriteUInt16(SaturateCast<u16>(step));
        } else {
            file.WriteFloat(sample.height);
        }
        // y is left out, as form 1 promises, and Read takes the positive root. Only normals with y
        // at or above 0 therefore survive a round trip.
        if (StoresNormal(i)) {
            file.WriteInt8(sample.normal[0]);
            file.WriteInt8(sample.normal[2]);
        }
    }
    return true;
}

// [SECTION] Layout queries

namespace {

// The grid under world (x, z) and the local position in it; false without
// a chunk grid there.
bool FindChunkGrid(const TerrainGridLayout& layout, float x, float z, const TerrainHeightGrid*& grid, float& lz,
                   float& lx) {
    if (layout.getGrid == nullptr || layout.columns == 0 || layout.rows == 0) {
        return false;
    }
    const float fx = (x - layout.bounds.min.x) / std::fabs(layout.bounds.max.x - layout.bounds.min.x);
    const float fz = (z - layout.bounds.min.z) / std::fabs(layout.bounds.max.z - layout.bounds.min.z);
    i32 c = SaturateCast<i32>(static_cast<float>(layout.columns) * fx);
    i32 r = SaturateCast<i32>(static_cast<float>(layout.rows) * fz);
    // Points outside the bounds use the nearest edge chunk, and a point exactly on the far bound,
    // where c equals columns, gets the last one.
    c = c < 0 ? 0 : (static_cast<u32>(c) < layout.columns ? c : static_cast<i32>(layout.columns - 1));
    r = r < 0 ? 0 : (static_cast<u32>(r) < layout.rows ? r : static_cast<i32>(layout.rows - 1));
    grid = layout.getGrid(layout.owner, static_cast<u32>(c) + static_cast<u32>(r) * layout.columns);
    if (grid == nullptr) {
        return false;
    }
    // The chunk comes from the fraction of the bounds but the local position from chunkSize, so
    // the bounds have to span columns and rows times chunkSize for the two to agree. With min.z =
    // 0 and chunkSize = 32, z = 72 in row 2 gives 8 / 32 = 0.25.
    lz = ((z - layout.bounds.min.z) - layout.chunkSize * static_cast<float>(r)) / layout.chunkSize;
    lx = ((x - layout.bounds.min.x) - layout.chunkSize * static_cast<float>(c)) / layout.chunkSize;
    return true;
}

// The sample below a local position, kept inside the grid; null for an
// empty grid.
const TerrainHeightSample* SampleBelow(const TerrainHeightGrid& grid, float lz, float lx) {
    const u32 n = grid.GetResolution();
    if (n == 0 || grid.GetSampleCount() < n * n) {
        return nullptr;
    }
    const float m = static_cast<float>(n - 1);
    // Truncation selects the lower sample: N = 33 and lz = 0.99 give 31.68, hence 31. A u8 is wide
    // enough since the resolution is a u8 itself.
    u32 zi = SaturateCast<u8>(lz * m);
    u32 xi = SaturateCast<u8>(lx * m);
    zi = zi < n ? zi : n - 1;
    xi = xi < n ? xi : n - 1;
    return &grid.GetSample(zi, xi);
}

}  // namespace

float SampleTerrainHeight(const TerrainGridLayout& layout, float x, float z, bool interpolate) {
    const TerrainHeightGrid* grid = nullptr;
    float lz = 0.0f;
    float lx = 0.0f;
    if (!FindChunkGrid(layout, x, z, grid, lz, lx)) {
        return 0.0f;
    }
    if (interpolate) {
        return grid->SampleHeight(lz, lx);
    }
    const TerrainHeightSample* sample = SampleBelow(*grid, lz, lx);
    return sample != nullptr ? sample->height : 0.0f;
}

// Without a chunk grid the result is the zero vector, but an interpolated query on an empty grid
// gets (0, 1, 0) from SampleNormal.
Vector3 SampleTerrainNormal(const TerrainGridLayout& layout, float x, float z, bool interpolate) {
    const TerrainHeightGrid* grid = nullptr;
    float lz = 0.0f;
    float lx = 0.0f;
    if (!FindChunkGrid(layout, x, z, grid, lz, lx)) {
        return {0.0f, 0.0f, 0.0f};
    }
    if (interpolate) {
        return grid->SampleNormal(lz, lx);
    }
    const TerrainHeightSample* sample = SampleBelow(*grid, lz, lx);
    return sample != nullptr ? NormalOf(*sample) : Vector3{0.0f, 0.0f, 0.0f};
}

// Both outputs are written on every path, 0 and the zero vector when there is no sample, so
// neither pointer may be null.
void SampleTerrainBelow(const TerrainGridLayout& layout, float x, float z, float* height, Vector3* normal) {
    const TerrainHeightGrid* grid = nullptr;
    float lz = 0.0f;
    float lx = 0.0f;
    const TerrainHeightSample* sample =
        FindChunkGrid(layout, x, z, grid, lz, lx) ? SampleBelow(*grid, lz, lx) : nullptr;
    *height = sample != nullptr ? sample->height : 0.0f;
    *normal = sample != nullptr ? NormalOf(*sample) : Vector3{0.0f, 0.0f, 0.0f};
}
