/*
 * Routes AIModel allocation through Memory under the AI tag.
 */
#include "EngineCore/OVXX/AIModel.h"

#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace OVXX {

void* AIModel::operator new(std::size_t size) noexcept {
    // Memory takes 32-bit sizes; the cast would truncate anything larger.
    if (size > UINT32_MAX) {
        return nullptr;
    }
    return MEM_ALLOC(static_cast<u32>(size), kMemoryTagAI);
}

void AIModel::operator delete(void* block, std::size_t size) noexcept {
    Memory::Free(block, static_cast<u32>(size));
}

}  // namespace OVXX
