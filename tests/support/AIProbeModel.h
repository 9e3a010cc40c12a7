#pragma once

// The compiled model "Probe" for tests of delivery and of the "this"
// operations. States A (initial) and B; handlers onX, onY and "3"; one
// variable of each type: nCount, sName, bFlag, tList, hObj, htMap, xDoc.
//
// Every handler call appends "<handler>(<arguments>)" to Calls(), each
// argument described as "nil", "n:2.5", "s:text", "b:1", "o:<object id>"
// or "h:<kind>"; state callbacks append "<state>.onEnter" etc. The hook,
// when set, then runs with the model object, the call and its arguments.

#include <functional>
#include <string>
#include <vector>

#include "EngineCore/OVXX/AIModel.h"

namespace ai_probe {

using Hook =
    std::function<void(OVXX::AIModel* self, const std::string& handler, int count, const OVXX::AIVariable* arguments)>;

constexpr const char* kName = "Probe";

// Registers "Probe" unless it is registered, empties the calls and removes
// the hook.
void Reset();
std::vector<std::string>& Calls();
// The handler calls only (state callbacks left out).
std::vector<std::string> Events();
void SetHook(Hook hook);
// A script value as the calls describe it.
std::string Describe(const OVXX::AIVariable& value);

}  // namespace ai_probe
