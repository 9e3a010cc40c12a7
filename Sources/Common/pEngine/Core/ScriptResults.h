#pragma once

// ScriptResults: how package functions write their results. Writers fill
// the array from its first element and count what they wrote; with a null
// array they write nothing and Done returns 0.
//
//   i32 Fn(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results) {
//       pEngine::ScriptResults out(results);
//       out.Number(3.0f);
//       return out.Done();
//   }

#include "EngineCore/OVXX/AIVariable.h"

namespace pEngine {

class ScriptResults {
public:
    explicit ScriptResults(OVXX::AIVariable* results) : mResults(results) {}

    void Put(const OVXX::AIVariable& value) {
        if (mResults != nullptr) {
            mResults[mCount++] = value;
        }
    }
    void Nil() { Put(OVXX::AIVariable::MakeNil()); }
    void Number(float value) { Put(OVXX::AIVariable::MakeNumber(value)); }
    void Boolean(bool value) { Put(OVXX::AIVariable::MakeBoolean(value)); }
    // The text must outlive the call: a static text or the string pool.
    void String(const char* text) { Put(OVXX::AIVariable::MakeString(text)); }

    i32 Done() const { return mCount; }

private:
    OVXX::AIVariable* mResults;
    i32 mCount = 0;
};

}  // namespace pEngine
