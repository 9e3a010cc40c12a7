#pragma once

// TerrainHeightGrid: the square grid of height and normal samples of one
// terrain chunk, its compact file record, bilinear sampling, and the
// terrain-wide height and normal queries over a chunk layout.
//
// Sample (zi, xi) is element zi + xi * N: consecutive samples run along z.
// Normals are stored as signed bytes (component * 127, truncated).
//
// Record (little-endian): u8 normal form (0: x, y, z bytes; other: x, z),
// u8 resolution, u8 spacing, u8 storage, u8 reserved, f32 base when storage
// has 0x1 or 0x2, u16 S, then S samples: a u8 step (0x1), a u16 step (0x2)
// or an f32 height, a step k being base + k * 0.01; then the normal bytes,
// absent for inner samples when storage has 0x8.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

class File;

struct TerrainHeightSample {
    float height;
    i8 normal[3];
};

struct TerrainHeightPair {
    float values[2];
};

class TerrainHeightGrid {
public:
    enum : u8 {
        kStorageSteps8 = 0x1,
        kStorageSteps16 = 0x2,
        kStorageBorderNormals = 0x8,
    };

    TerrainHeightGrid() = default;

    // Frees both arrays; the four bytes stay.
    void Clear();
    // The four bytes and the samples; the pairs are not copied. False (and
    // the samples emptied) when they cannot be held.
    bool CopyFrom(const TerrainHeightGrid& other);
    // n * n samples (new ones zeroed); nothing when the resolution is n
    // already. False when the samples cannot be held (the grid is then empty).
    bool Resize(u8 n);

    u8 GetResolution() const { return mResolution; }
    u8 GetSpacing() const { return mSpacing; }
    void SetSpacing(u8 value) { mSpacing = value; }
    u8 GetStorage() const { return mStorage; }
    void SetStorage(u8 value) { mStorage = value; }
    u8 GetReserved() const { return mReserved; }
    void SetReserved(u8 value) { mReserved = value; }

    u32 GetSampleCount() const { return mSamples.GetCount(); }
    const TerrainHeightSample* GetSamples() const { return mSamples.GetItems(); }
    // Callers keep zi and xi below the resolution.
    const TerrainHeightSample& GetSample(u32 zi, u32 xi) const { return mSamples[zi + xi * mResolution]; }
    float GetHeight(u32 zi, u32 xi) const { return GetSample(zi, xi).height; }
    Vector3 GetNormal(u32 zi, u32 xi) const;
    Array<TerrainHeightPair, kMemoryTagTerrain>& GetPairs() { return mPairs; }
    const Array<TerrainHeightPair, kMemoryTagTerrain>& GetPairs() const { return mPairs; }

    // Nothing for an index outside the grid.
    void SetHeight(u32 zi, u32 xi, float value);
    void SetNormal(u32 zi, u32 xi, const Vector3& normal);
    void Fill(float height, const Vector3& normal);

    // The largest float without samples.
    float GetMinHeight() const;
    // The lowest float without samples.
    float GetMaxHeight() const;

    // Bilinear at u along z and v along x, both 0..1 over the grid: 0 and
    // (0, 1, 0) for an empty grid. Const and allocation-free.
    float SampleHeight(float u, float v) const;
    Vector3 SampleNormal(float u, float v) const;

    // Normals from the heights: every sample, or the inner ones only.
    void ComputeNormals(bool innerOnly);

    // False only when the samples cannot be held. A sample count that is
    // not N * N consumes its records and leaves the grid empty.
    bool Read(File& file);
    // Rounds the heights to hundredths in place, then writes the record.
    bool Write(File& file);

private:
    // A sample of the record carries its normal.
    bool StoresNormal(u32 index) const;

    u8 mResolution = 0;
    u8 mSpacing = 1;
    u8 mStorage = 0;
    u8 mReserved = 0;
    Array<TerrainHeightSample, kMemoryTagTerrain> mSamples;
    Array<TerrainHeightPair, kMemoryTagTerrain> mPairs;
};

// Where a terrain's chunks lie: its bounds, the chunk grid and each chunk's
// height grid (getGrid answers null for a chunk without one).
struct TerrainGridLayout {
    using GridFunction = const TerrainHeightGrid* (*)(const void* owner, u32 chunk);

    Box bounds = {};
    u32 columns = 0;
    u32 rows = 0;
    float chunkSize = 0.0f;
    GridFunction getGrid = nullptr;
    const void* owner = nullptr;
};

// Terrain height and normal at world (x, z), from the chunk under the point:
// bilinear with interpolate, else the sample below. The point is not tested
// against the bounds. Const and allocation-free: the particle updater's
// thread calls them.
float SampleTerrainHeight(const TerrainGridLayout& layout, float x, float z, bool interpolate);
Vector3 SampleTerrainNormal(const TerrainGridLayout& layout, float x, float z, bool interpolate);
// Both of the sample below, the chunk found once: what the two calls above
// give without interpolate.
void SampleTerrainBelow(const TerrainGridLayout& layout, float x, float z, float* height, Vector3* normal);
