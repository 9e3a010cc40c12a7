#pragma once

// Slot numbers of the script API table, generated from ScriptAPISlotList.inl.
// Slot n is the n-th entry of the list; slot 0 is unused.

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace ScriptAPI {

constexpr u32 kSlotCount = 1493;              // slots 1 .. kSlotCount
constexpr u32 kTableSize = kSlotCount + 1;    // including the unused slot 0
constexpr u32 kRegistrationCallCount = 1491;  // one name is registered twice

enum class Slot : u16 {
    none = 0,
#define KORVA_API_FN(family, name) family##_##name,
#define KORVA_API_SHARED(family, name, impl) family##_##name,
#define KORVA_API_RESERVED(family, slot, key) family##_reserved##slot,
#include "EngineCore/HighLevel/AI/ScriptAPISlotList.inl"
#undef KORVA_API_FN
#undef KORVA_API_SHARED
#undef KORVA_API_RESERVED
    end
};

constexpr u32 SlotIndex(Slot slot) {
    return static_cast<u32>(slot);
}

static_assert(SlotIndex(Slot::end) == kTableSize);

}  // namespace ScriptAPI
