/*
 * Gives the Ogg and Vorbis libraries malloc-style hooks over SizedBlock, whose stored size tells
 * Realloc how much to copy.
 */
#include "EngineCore/External/OGGMemoryWrapper.h"

#include <cstring>

#include "EngineCore/External/SizedBlock.h"

void* OGGMemoryWrapper::Alloc(size_t size) {
    return SizedBlock::Alloc(size, kMemoryTagSounds, "OGGMemoryWrapper", __LINE__);
}

void* OGGMemoryWrapper::Calloc(size_t count, size_t size) {
    // Tests by division before multiplying, since a wrapped product would give a block smaller
    // than the library expects.
    if (count != 0 && size > SIZE_MAX / count) {
        return nullptr;
    }
    void* block = SizedBlock::Alloc(count * size, kMemoryTagSounds, "OGGMemoryWrapper", __LINE__);
    if (block != nullptr) {
        std::memset(block, 0, count * size);
    }
    return block;
}

void* OGGMemoryWrapper::Realloc(void* block, size_t size) {
    if (size == 0) {
        SizedBlock::Free(block);
        return nullptr;
    }
    void* grown = SizedBlock::Alloc(size, kMemoryTagSounds, "OGGMemoryWrapper", __LINE__);
    if (grown == nullptr) {
        return nullptr;
    }
    if (block != nullptr) {
        const size_t old = SizedBlock::SizeOf(block);
        // Copying the smaller size stays inside both blocks: 100 to 300 bytes copies 100, and so
        // does 300 to 100.
        std::memcpy(grown, block, old < size ? old : size);
        SizedBlock::Free(block);
    }
    return grown;
}

void OGGMemoryWrapper::Free(void* block) {
    SizedBlock::Free(block);
}
