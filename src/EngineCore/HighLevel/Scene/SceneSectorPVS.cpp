/*
 * Owns a sector's bit set as one heap block whose size is read back from its header, so freeing
 * needs only the pointer.
 */
#include "EngineCore/HighLevel/Scene/SceneSectorPVS.h"

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Memory.h"

SceneSectorPVS& SceneSectorPVS::operator=(SceneSectorPVS&& other) noexcept {
    if (this != &other) {
        // The old block goes first, then the pointer moves; other is left null so its destructor
        // frees nothing.
        Free();
        mBytes = other.mBytes;
        other.mBytes = nullptr;
    }
    return *this;
}

bool SceneSectorPVS::Allocate(u32 sectorCount) {
    Free();
    const u32 size = ByteCountFor(sectorCount);
    if (size == 0) {
        return false;
    }
    void* block = MEM_ALLOC_WITH_HEADER(size, size, kMemoryTagSectoring);
    if (block == nullptr) {
        return false;
    }
    std::memset(block, 0, size);
    mBytes = static_cast<u8*>(block);
    return true;
}

void SceneSectorPVS::Free() {
    if (mBytes != nullptr) {
        Memory::FreeWithHeader(mBytes, GetByteCount());
        mBytes = nullptr;
    }
}

u32 SceneSectorPVS::GetByteCount() const {
    return mBytes != nullptr ? Memory::GetHeaderWord(mBytes) : 0;
}
