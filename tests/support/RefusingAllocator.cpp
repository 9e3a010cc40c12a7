/*
 * Puts a counting hook into Memory for the object's lifetime.
 */
#include "support/RefusingAllocator.h"

#include <atomic>

#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

std::atomic<u32> sAllowed{0};

bool AllowCounted(u32, u32) {
    u32 left = sAllowed.load();
    while (left > 0) {
        // On failure this reloads left, so threads racing for the last allowance cannot both take
        // it.
        if (sAllowed.compare_exchange_weak(left, left - 1)) {
            return true;
        }
    }
    return false;
}

}  // namespace

RefusingAllocator::RefusingAllocator(u32 allowed) {
    sAllowed.store(allowed);
    Memory::SetAllocHook(AllowCounted);
}

RefusingAllocator::~RefusingAllocator() {
    Memory::SetAllocHook(nullptr);
}
