#pragma once

// Engine calls of the game's natives: one script API function called
// through the plug-in's table with a list of arguments, and what it gave.
//
//   const kvrx::EngineResults r = kvrx::Call(Slot::shape_getMesh, {hObject});
//   if (r.Succeeded()) ...

#include <initializer_list>

#include "Common/pEngine/Core/EngineCall.h"

namespace kvrx {

class EngineResults {
public:
    static constexpr i32 kCapacity = 8;

    i32 Count() const { return mCount; }
    // Result i; nil past the results given.
    const OVXX::AIVariable& At(i32 i) const { return i >= 0 && i < mCount ? mValues[i] : kNil; }
    float Number(i32 i) const { return At(i).ToNumber(); }
    // Result 0 is the boolean true or any other value but nil.
    bool Succeeded() const { return At(0).IsTrue(); }

private:
    friend EngineResults Call(ScriptAPI::Slot slot, std::initializer_list<OVXX::AIVariable> arguments);
    static constexpr OVXX::AIVariable kNil = OVXX::AIVariable::MakeNil();

    i32 mCount = 0;
    OVXX::AIVariable mValues[kCapacity];
};

// Every function called here answers at most kCapacity results.
inline EngineResults Call(ScriptAPI::Slot slot, std::initializer_list<OVXX::AIVariable> arguments) {
    EngineResults results;
    const i32 count = pEngine::CallEngine(slot, static_cast<i32>(arguments.size()), arguments.begin(),
                                          results.mValues);
    results.mCount = count < 0 ? 0 : (count > EngineResults::kCapacity ? EngineResults::kCapacity : count);
    return results;
}

// A call whose results are not wanted.
inline void Do(ScriptAPI::Slot slot, std::initializer_list<OVXX::AIVariable> arguments) {
    pEngine::CallEngine(slot, static_cast<i32>(arguments.size()), arguments.begin(), nullptr);
}

inline OVXX::AIVariable Num(float value) {
    return OVXX::AIVariable::MakeNumber(value);
}
inline OVXX::AIVariable Text(const char* text) {
    return OVXX::AIVariable::MakeString(text);
}

}  // namespace kvrx
