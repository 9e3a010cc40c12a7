#pragma once

// Blocks that remember their size in the allocator's header word, for the
// C libraries' allocation hooks.

#include <cstddef>

#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace SizedBlock {

inline void* Alloc(size_t size, u32 tag, const char* file, u32 line) {
    if (size == 0 || size > UINT32_MAX - Memory::kHeaderSize) {
        return nullptr;
    }
    const u32 bytes = static_cast<u32>(size);
    return Memory::AllocWithHeader(bytes, bytes, tag, file, line);
}

inline u32 SizeOf(const void* block) {
    return Memory::GetHeaderWord(block);
}

inline void Free(void* block) {
    if (block != nullptr) {
        Memory::FreeWithHeader(block, Memory::GetHeaderWord(block));
    }
}

}  // namespace SizedBlock
