// Each slot needs a function of its own, since a script API function is not
// told its slot: the per-slot thunks of ScriptAPIThunks.h, compiled here.

#include "RecordingScriptAPI.h"

#include "support/ScriptAPIThunks.h"

// The thunks are plain functions and reach the recorder only through this pointer, so one recorder
// may exist at a time.
RecordingScriptAPI* RecordingScriptAPI::sCurrent = nullptr;

RecordingScriptAPI::RecordingScriptAPI(int resultsToWrite)
    : mBodies(ScriptAPI::kTableSize), mResultsToWrite(resultsToWrite) {
    const ScriptAPIFunction* thunks = script_api_thunks::SlotThunks<&RecordSlot>();
    // Set before Publish, so that a call through the table finds its recorder.
    sCurrent = this;
    for (u32 index = 0; index < ScriptAPI::kTableSize; ++index) {
        mTable.RegisterFunction(ScriptAPI::kKeys[index], thunks[index]);
    }
    ScriptAPITable::Publish(&mTable);
}

RecordingScriptAPI::~RecordingScriptAPI() {
    // The table is a member, so it is withdrawn before it is destroyed.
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
    // Recorded before the body runs, so an outer call precedes the calls nested in it.
    self.mCalls.push_back(call);
    if (self.mBodies[index]) {
        return self.mBodies[index](count, arguments, results);
    }
    // There is no capacity check: any result array passed must have room for mResultsToWrite
    // values. With 2, the first two become 1 and 2.
    for (int i = 0; i < self.mResultsToWrite && results != nullptr; ++i) {
        results[i] = OVXX::AIVariable::MakeNumber(static_cast<float>(i + 1));
    }
    return results != nullptr ? self.mResultsToWrite : 0;
}
