#pragma once

// A published ScriptAPITable whose slots record each call: the count, the
// argument and result pointers and copies of the arguments. A test can
// also install its own function in a slot.

#include <functional>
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

    const std::vector<RecordedCall>& Calls() const { return calls_; }
    const RecordedCall& Last() const { return calls_.back(); }
    ScriptAPITable& Table() { return table_; }

    // Runs `body` for calls to the slot instead of recording numbers.
    using Body = std::function<i32(i32, const OVXX::AIVariable*, OVXX::AIVariable*)>;
    void SetBody(ScriptAPI::Slot slot, Body body);

private:
    template <u32 Index>
    static i32 Record(i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results);
    template <u32... Indexes>
    void FillSlots(std::integer_sequence<u32, Indexes...>);

    static RecordingScriptAPI* sCurrent;

    ScriptAPITable table_;
    std::vector<RecordedCall> calls_;
    std::vector<Body> bodies_;
    int resultsToWrite_;
};

inline RecordingScriptAPI* RecordingScriptAPI::sCurrent = nullptr;

inline RecordingScriptAPI::RecordingScriptAPI(int resultsToWrite)
    : bodies_(ScriptAPI::kTableSize), resultsToWrite_(resultsToWrite) {
    sCurrent = this;
    FillSlots(std::make_integer_sequence<u32, ScriptAPI::kTableSize>());
    ScriptAPITable::Publish(&table_);
}

inline RecordingScriptAPI::~RecordingScriptAPI() {
    ScriptAPITable::Publish(nullptr);
    sCurrent = nullptr;
}

inline void RecordingScriptAPI::SetBody(ScriptAPI::Slot slot, Body body) {
    bodies_[ScriptAPI::SlotIndex(slot)] = std::move(body);
}

template <u32... Indexes>
void RecordingScriptAPI::FillSlots(std::integer_sequence<u32, Indexes...>) {
    ((table_.RegisterFunction(ScriptAPI::kKeys[Indexes], &Record<Indexes>)), ...);
}

template <u32 Index>
i32 RecordingScriptAPI::Record(i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    RecordingScriptAPI& self = *sCurrent;
    RecordedCall call{static_cast<ScriptAPI::Slot>(Index), count, arguments, results, {}};
    for (i32 i = 0; i < count && arguments != nullptr; ++i) {
        call.values.push_back(arguments[i]);
    }
    self.calls_.push_back(call);
    if (self.bodies_[Index]) {
        return self.bodies_[Index](count, arguments, results);
    }
    for (int i = 0; i < self.resultsToWrite_ && results != nullptr; ++i) {
        results[i] = OVXX::AIVariable::MakeNumber(static_cast<float>(i + 1));
    }
    return results != nullptr ? self.resultsToWrite_ : 0;
}
