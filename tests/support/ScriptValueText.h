#pragma once

// A script value's text when it is a string, "" for any other value.

#include <string>

#include "EngineCore/OVXX/AIVariable.h"

inline std::string Text(const OVXX::AIVariable& value) {
    return value.type == OVXX::AIVariable::kTypeString ? std::string(value.ToString()) : std::string();
}
