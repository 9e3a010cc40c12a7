#pragma once

// TerrainHeightMap: the resource of type 23, a rectangular grid of float
// heights in its own file ("HeightMaps/", "hmp"). The sample of column x
// and row z is item x + z * width.
//
// File (after the resource header, version 0): u16 width, u16 height,
// u16 extra word, u8 extra byte 0, u8 extra byte 1, u32 n, n x f32. The
// three extra fields are carried unchanged.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"

class TerrainHeightMap : public Resource {
public:
    static constexpr i32 kType = 23;
    static constexpr u8 kVersion = 0;

    // The factory's creator for type 23; false (logged) when memory runs out.
    static bool Create(TerrainHeightMap** out);
    // The same as the factory calls it.
    static Resource* CreateResource();

    TerrainHeightMap();
    ~TerrainHeightMap() override;

    void Release() override { DropReference(); }
    // Replaces the samples by the file's. A file whose count is not width *
    // height or exceeds what it holds fails as corrupted and leaves the map
    // as it was.
    bool Load() override;
    // Empties the samples (storage kept) and loads.
    bool Reload() override;
    bool Save() override;

    // Bilinear at u along x and v along z, each 0..1; 1.0 without samples
    // along either side. Below 0 and NaN count as 0.
    float GetHeightAt(float u, float v) const;
    void Fill(float value);
    // The largest and lowest floats without samples.
    void GetMinMax(float& least, float& most) const;
    // width * height samples, not initialised; nothing when the size is
    // unchanged. False when they cannot be held.
    bool Resize(u16 width, u16 height);

    u16 GetWidth() const { return mWidth; }
    u16 GetHeight() const { return mHeight; }
    u16 GetExtraWord() const { return mExtraWord; }
    u8 GetExtraByte0() const { return mExtraByte0; }
    u8 GetExtraByte1() const { return mExtraByte1; }
    void SetExtras(u16 word, u8 byte0, u8 byte1) {
        mExtraWord = word;
        mExtraByte0 = byte0;
        mExtraByte1 = byte1;
    }
    Array<float, kMemoryTagTerrain>& GetHeights() { return mHeights; }
    const Array<float, kMemoryTagTerrain>& GetHeights() const { return mHeights; }

private:
    u16 mWidth = 0;
    u16 mHeight = 0;
    u16 mExtraWord = 1;
    u8 mExtraByte0 = 0;
    u8 mExtraByte1 = 0;
    Array<float, kMemoryTagTerrain> mHeights;
};
