#pragma once

// ScriptArgs: how package functions read their arguments. An argument past
// the count is missing: it reads as 0, false, no text, and as nil.
//
//   i32 Fn(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results) {
//       const pEngine::ScriptArgs in(argc, args);
//       if (!in.IsHandle(0)) return 0;
//       const u32 index = in.UInt(1);
//       ...

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/OVXX/AIVariable.h"

namespace pEngine {

class ScriptArgs {
public:
    ScriptArgs(i32 argc, const OVXX::AIVariable* args) : mCount(args != nullptr && argc > 0 ? argc : 0), mArgs(args) {}

    i32 Count() const { return mCount; }
    bool Has(i32 i) const { return i >= 0 && i < mCount; }
    // The argument itself; nil when missing.
    OVXX::AIVariable At(i32 i) const { return Has(i) ? mArgs[i] : OVXX::AIVariable::MakeNil(); }

    // The value's number (texts parsed in full, else 0); 0 when missing.
    float Number(i32 i) const { return Has(i) ? mArgs[i].ToNumber() : 0.0f; }
    // The number truncated towards zero, saturated at the type's limits; NaN gives 0.
    i32 Int(i32 i) const { return FloatToI32(Number(i)); }
    u32 UInt(i32 i) const { return FloatToU32(Number(i)); }
    // A boolean's value; nil and missing are false, any other value true.
    bool IsTrue(i32 i) const { return Has(i) && mArgs[i].IsTrue(); }
    // A string's text ("" for a null one) or a number printed "%g" into the
    // string pool; null for nil, booleans, handles and missing arguments.
    const char* Text(i32 i) const { return Has(i) ? mArgs[i].ToString() : nullptr; }

    // Exact type tests; a missing argument is nil.
    bool IsNil(i32 i) const { return Type(i) == OVXX::AIVariable::kTypeNil; }
    bool IsNumber(i32 i) const { return Type(i) == OVXX::AIVariable::kTypeNumber; }
    bool IsString(i32 i) const { return Type(i) == OVXX::AIVariable::kTypeString; }
    bool IsBoolean(i32 i) const { return Type(i) == OVXX::AIVariable::kTypeBoolean; }
    bool IsHandle(i32 i) const { return Type(i) == OVXX::AIVariable::kTypeHandle; }

private:
    u8 Type(i32 i) const { return Has(i) ? mArgs[i].type : OVXX::AIVariable::kTypeNil; }

    i32 mCount;
    const OVXX::AIVariable* mArgs;
};

}  // namespace pEngine
