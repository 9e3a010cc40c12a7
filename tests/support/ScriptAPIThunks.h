#pragma once

// One function per script API slot, for doubles that stand in every slot:
// a script API function is not told its slot, so thunk n only passes n on
// to Dispatch. Include in the one .cpp file that needs them; the table of
// ScriptAPI::kTableSize thunks is compiled there.

#include <utility>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/OVXX/ScriptAPIFunction.h"

namespace script_api_thunks {

using Dispatch = i32 (*)(u32 slot, i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results);

template <Dispatch D, u32 Index>
i32 Thunk(i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    return D(Index, count, arguments, results);
}

// A pack expansion in an initialiser, not a fold: clang bounds fold depth.
template <Dispatch D, u32... Indexes>
const ScriptAPIFunction* Table(std::integer_sequence<u32, Indexes...>) {
    static constexpr ScriptAPIFunction kThunks[] = {&Thunk<D, Indexes>...};
    return kThunks;
}

// Thunk n (0 to kTableSize - 1) calls D(n, ...).
template <Dispatch D>
const ScriptAPIFunction* SlotThunks() {
    return Table<D>(std::make_integer_sequence<u32, ScriptAPI::kTableSize>());
}

}  // namespace script_api_thunks
