#pragma once

// A published ScriptAPITable whose slots record each call: the count, the
// argument and result pointers and copies of the arguments. A test can
// also install its own function in a slot.

#include <functional>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "SDK/OVXXSDK.h"

struct RecordedCall {
    ScriptAPI::Slot slot;
    i32 count;
    const OVXX::AIVariable* arguments;
    OVXX::AIVariable* results;
    std::vector<OVXX::AIVariable> values;
};

class RecordingScriptAPI {
public:
    // Writes `resultsToWrite` numbers 1, 2, 3... into every call's results.
    explicit RecordingScriptAPI(int resultsToWrite = 0);
    ~RecordingScriptAPI();

    const std::vector<RecordedCall>& Calls() const { return mCalls; }
    const RecordedCall& Last() const { return mCalls.back(); }
    ScriptAPITable& Table() { return mTable; }

    // Runs `body` for calls to the slot instead of recording numbers.
    using Body = std::function<i32(i32, const OVXX::AIVariable*, OVXX::AIVariable*)>;
    void SetBody(ScriptAPI::Slot slot, Body body);

private:
    // Every slot's thunk calls this with its index.
    static i32 RecordSlot(u32 index, i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results);

    static RecordingScriptAPI* sCurrent;

    ScriptAPITable mTable;
    std::vector<RecordedCall> mCalls;
    std::vector<Body> mBodies;
    int mResultsToWrite;
};
