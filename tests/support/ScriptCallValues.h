#pragma once

// What the script API tests pass to calls and read back, in short: handle
// kinds, NaN and infinity, number and boolean arguments, and a call's
// results with their count and type checked.

#include <gtest/gtest.h>

#include <string>

#include "support/FloatValues.h"
#include "support/ScriptHandleKinds.h"
#include "support/ScriptTestHost.h"

inline OVXX::AIVariable N(float value) {
    return ScriptTestHost::N(value);
}
inline OVXX::AIVariable B(bool value) {
    return ScriptTestHost::B(value);
}

// The one result of a call, of that type.
inline bool Boolean(const ScriptTestHost::CallResult& r) {
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.results[0].type, OVXX::AIVariable::kTypeBoolean);
    return r.results[0].GetBoolean();
}
inline float Number(const ScriptTestHost::CallResult& r) {
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.results[0].type, OVXX::AIVariable::kTypeNumber);
    return r.results[0].GetNumber();
}
inline std::string Text(const ScriptTestHost::CallResult& r) {
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.results[0].type, OVXX::AIVariable::kTypeString);
    return r.results[0].ToString();
}

// Result i of a call, a number; the first result, a boolean.
inline float Num(const ScriptTestHost::CallResult& r, int i = 0) {
    EXPECT_EQ(r.results[i].type, OVXX::AIVariable::kTypeNumber) << "result " << i;
    return r.results[i].ToNumber();
}
inline bool Bool(const ScriptTestHost::CallResult& r) {
    EXPECT_EQ(r.results[0].type, OVXX::AIVariable::kTypeBoolean);
    return r.results[0].GetBoolean();
}
