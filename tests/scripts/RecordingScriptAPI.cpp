// Each slot needs a function of its own, since a script API function is not
// told its slot. The per-slot thunks only pass their index on, so the table
// of them stays cheap to compile, and it is compiled in this one file.

#include "RecordingScriptAPI.h"

#include <utility>

RecordingScriptAPI* RecordingScriptAPI::sCurrent = nullptr;

template <u32 Index>
i32 RecordingScriptAPI::Thunk(i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    return RecordSlot(Index, count, arguments, results);
}

// A pack expansion in an initialiser, not a fold: clang bounds fold depth.
template <u32... Indexes>
const ScriptAPIFunction* RecordingScriptAPI::Thunks(std::integer_sequence<u32, Indexes...>) {
    static constexpr ScriptAPIFunction kThunks[] = {&Thunk<Indexes>...};
    return kThunks;
}

RecordingScriptAPI::RecordingScriptAPI(int resultsToWrite)
    : mBodies(ScriptAPI::kTableSize), mResultsToWrite(resultsToWrite) {
    const ScriptAPIFunction* thunks = Thunks(std::make_integer_sequence<u32, ScriptAPI::kTableSize>());
    sCurrent = this;
    for (u32 index = 0; index < ScriptAPI::kTableSize; ++index) {
        mTable.RegisterFunction(ScriptAPI::kKeys[index], thunks[index]);
    }
    ScriptAPITable::Publish(&mTable);
}

RecordingScriptAPI::~RecordingScriptAPI() {
    ScriptAPITable::Publish(nullptr);
    sCurrent = nullptr;
}

void RecordingScriptAPI::SetBody(ScriptAPI::Slot slot, Body body) {
    mBodies[ScriptAPI::SlotIndex(slot)] = std::move(body);
}

i32 RecordingScriptAPI::RecordSlot(u32 index, i32 count, const OVXX::AIVariable* arguments,
                                   OVXX::AIVariable* results) {
    RecordingScriptAPI& self = *sCurrent;
    RecordedCall call{static_cast<ScriptAPI::Slot>(index), count, arguments, results, {}};
    for (i32 i = 0; i < count && arguments != nullptr; ++i) {
        call.values.push_back(arguments[i]);
    }
    self.mCalls.push_back(call);
    if (self.mBodies[index]) {
        return self.mBodies[index](count, arguments, results);
    }
    for (int i = 0; i < self.mResultsToWrite && results != nullptr; ++i) {
        results[i] = OVXX::AIVariable::MakeNumber(static_cast<float>(i + 1));
    }
    return results != nullptr ? self.mResultsToWrite : 0;
}
