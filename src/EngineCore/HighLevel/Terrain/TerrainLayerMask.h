#pragma once

// TerrainLayerMask: a square grid of weights a terrain layer keeps for one
// chunk (0 no weight, 255 full weight; the weight of column x, row z is
// item x + z * N). A mask of size 0 stands for full weight everywhere.
//
// Record: u8 N, then N * N weight bytes (absent when N is 0).

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"

class File;

class TerrainLayerMask {
public:
    TerrainLayerMask() = default;

    // n * n zero weights; nothing when the size is n already. False when
    // the weights cannot be held (the mask is then empty).
    bool Resize(u8 n);
    // False when the weights cannot be held.
    bool CopyFrom(const TerrainLayerMask& other);
    // True. N * N bytes must be left, or the mask stays empty and the
    // file's overrun flag is set.
    bool Read(File& file);
    // Collapses a mask that carries no information (every weight 255)
    // first.
    bool Write(File& file);
    // Bilinear weight in 0..1 at u along x and v along z, each 0..1.
    float Sample(float u, float v) const;

    u8 GetSize() const { return mSize; }
    const Array<u8, kMemoryTagTerrain>& GetWeights() const { return mWeights; }
    // Callers keep x and z below the size.
    u8 GetWeight(u32 x, u32 z) const { return mWeights[x + z * mSize]; }
    void SetWeight(u32 x, u32 z, u8 weight) {
        if (x < mSize && z < mSize) {
            mWeights[x + z * mSize] = weight;
        }
    }

private:
    u8 mSize = 0;
    Array<u8, kMemoryTagTerrain> mWeights;
};
