#pragma once

// SceneSectorPVS: a sector's potentially visible set, one bit per sector
// of the tree (bit j in byte j / 8, least significant bit first). Empty
// (null) when the sector has none, which counts as seeing everything. The
// byte count rides in the block's header.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class SceneSectorPVS {
public:
    SceneSectorPVS() = default;
    ~SceneSectorPVS() { Free(); }
    SceneSectorPVS(const SceneSectorPVS&) = delete;
    SceneSectorPVS& operator=(const SceneSectorPVS&) = delete;
    SceneSectorPVS(SceneSectorPVS&& other) noexcept : mBytes(other.mBytes) { other.mBytes = nullptr; }
    SceneSectorPVS& operator=(SceneSectorPVS&& other) noexcept;

    // Frees the set, then makes a zeroed one for a tree of sectorCount
    // sectors. False (and empty) below 8 sectors or when it cannot
    // allocate.
    bool Allocate(u32 sectorCount);
    void Free();

    bool IsEmpty() const { return mBytes == nullptr; }
    // 0 when empty.
    u32 GetByteCount() const;
    u8* GetBytes() { return mBytes; }
    const u8* GetBytes() const { return mBytes; }
    // The set is present and holds the sector's bit.
    bool TestBit(u32 sector) const {
        return mBytes != nullptr && sector / 8 < GetByteCount() && (mBytes[sector / 8] & (1u << (sector % 8))) != 0;
    }

    // Bytes of a set for a tree of sectorCount sectors; 0 below 8.
    static u32 ByteCountFor(u32 sectorCount) { return sectorCount < 8 ? 0 : (sectorCount + 7) / 8; }

private:
    u8* mBytes = nullptr;
};
