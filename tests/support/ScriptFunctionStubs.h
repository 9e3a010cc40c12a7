#pragma once

// Two script API functions told apart by what they return, for the tests
// of the tables that hold them.

#include "EngineCore/OVXX/ScriptAPIFunction.h"

inline i32 FunctionA(i32, const OVXX::AIVariable*, OVXX::AIVariable*) {
    return 1;
}
inline i32 FunctionB(i32, const OVXX::AIVariable*, OVXX::AIVariable*) {
    return 2;
}
