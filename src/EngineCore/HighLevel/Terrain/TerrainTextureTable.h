#pragma once

// TerrainTextureTable: the textures nodes share, by pack key, in an
// open-addressed table (linear probing, removal by backward shift). Node
// texture loads look keys up each time; bisecting a sorted key array made
// every step wait for the load before it.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"

class GFXTexture;

// A texture shared by nodes under its pack key.
struct TerrainTextureRef {
    GFXTexture* texture = nullptr;
    u32 users = 0;
};

class TerrainTextureTable {
public:
    // Key 0 is never stored: it finds nothing and is refused.
    TerrainTextureRef* Find(u32 key);
    const TerrainTextureRef* Find(u32 key) const;
    // False when the key is 0 or present, or when the table cannot grow
    // (the table is then unchanged).
    bool Add(u32 key, const TerrainTextureRef& ref);
    // False when the key is absent.
    bool Remove(u32 key);
    void Clear();
    u32 GetCount() const { return mCount; }

private:
    struct Slot {
        u32 key = 0;  // 0: empty
        TerrainTextureRef ref;
    };
    static constexpr u32 kFirstCapacity = 16;

    u32 Home(u32 key) const { return static_cast<u32>((static_cast<u64>(key) * 0x9E3779B97F4A7C15ull) >> 32) & mMask; }
    // The slot holding the key, or the empty one ending its run.
    u32 Probe(u32 key) const;
    bool Rehash(u32 capacity);

    Array<Slot, kMemoryTagTerrain> mSlots;
    u32 mCount = 0;
    u32 mMask = 0;
};
