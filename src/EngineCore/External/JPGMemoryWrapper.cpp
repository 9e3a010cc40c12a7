/*
 * Forwards both JPEG hooks to SizedBlock, labelling each allocation with this class's name and
 * line.
 */
#include "EngineCore/External/JPGMemoryWrapper.h"

#include "EngineCore/External/SizedBlock.h"

void* JPGMemoryWrapper::Alloc(size_t size) {
    return SizedBlock::Alloc(size, kMemoryTagTextures, "JPGMemoryWrapper", __LINE__);
}

void JPGMemoryWrapper::Free(void* block) {
    SizedBlock::Free(block);
}
