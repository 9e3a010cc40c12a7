#pragma once

// Exact checks of script values: type, 32-bit word and text pointer.

#include "EngineCore/OVXX/AIVariable.h"

// Nil with a zero word and no text.
inline bool IsNilVariable(const OVXX::AIVariable& v) {
    return v.type == OVXX::AIVariable::kTypeNil && v.word == 0 && v.text == nullptr;
}

// The same type, word and text pointer.
inline bool SameVariable(const OVXX::AIVariable& a, const OVXX::AIVariable& b) {
    return a.type == b.type && a.word == b.word && a.text == b.text;
}
