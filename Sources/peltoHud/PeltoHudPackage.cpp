/*
 * Gives scripts access to the button graph held by the GraphNavigation singleton: one function
 * looks up the neighbour of a button, the other two change the graph. Each reads its arguments as
 * text and logs and drops the call when a needed text is null, so the singleton only sees real
 * strings. Only the lookup returns a value to the script.
 */
#include "peltoHud/PeltoHudPackage.h"

#include <string>

#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Core/GraphNavigation.h"
#include "Common/pEngine/Core/ScriptArgs.h"
#include "Common/pEngine/Core/ScriptResults.h"

using Value = OVXX::AIVariable;
using pEngine::GraphNavigation;
using pEngine::ScriptArgs;

namespace {

// A fixed position handed to Log for every refusal here, so the function name in the message is
// what identifies the call.
constexpr const char* kLogFile = "../../Sources/peltoHud";
constexpr int kLogLine = 73;

// One result, or none when the caller wants none.
i32 Answer(Value* results, const Value& value) {
    pEngine::ScriptResults out(results);
    out.Put(value);
    return out.Done();
}

void LogInvalidArguments(const char* function) {
    pEngine::Log(pEngine::kLogError, pEngine::kLogGeneral, kLogFile, "", kLogLine,
                 "[HUD] GraphNavigation: invalid arguments to peltoHud.%s", function);
}

// Without two arguments the first comes back unchanged (nil without any).
// A button or semantics without text (a boolean, a handle) is refused.
i32 GraphNavigationGetNextButton(i32 argc, const Value* args, Value* results) {
    const ScriptArgs in(argc, args);
    // A nil second argument counts as missing. A call with "play" and nil gives "play" back with
    // no log line, so the selection stays where it is.
    if (in.Count() < 2 || in.IsNil(1)) {
        return Answer(results, in.At(0));
    }
    const char* current = in.Text(0);
    const char* semantics = in.Text(1);
    if (current == nullptr || semantics == nullptr) {
        LogInvalidArguments("graphNavigationGetNextButton");
        return Answer(results, Value::MakeNil());
    }
    // Held in a local so that c_str() stays valid during the pool copy. The script gets the pool's
    // characters, never this string's, which are gone on return.
    const std::string next = GraphNavigation::GetInstance()->GetNextButton(current, semantics);
    // Nil when the string pool has no room left.
    const char* copy = Value::StringPoolCopy(next.c_str());
    return Answer(results, copy != nullptr ? Value::MakeString(copy) : Value::MakeNil());
}

i32 GraphNavigationSetNextButton(i32 argc, const Value* args, Value*) {
    const ScriptArgs in(argc, args);
    const char* current = in.Text(0);
    const char* semantics = in.Text(1);
    const char* next = in.Text(2);
    // All three texts are needed; one null leaves the graph as it was. The script sees no
    // difference, as both paths return 0 results.
    if (current == nullptr || semantics == nullptr || next == nullptr) {
        LogInvalidArguments("graphNavigationSetNextButton");
        return 0;
    }
    GraphNavigation::GetInstance()->SetNextButton(current, semantics, next);
    return 0;
}

// Selectable unless the flag is false, nil or missing.
i32 GraphNavigationSetButtonSelectable(i32 argc, const Value* args, Value*) {
    const ScriptArgs in(argc, args);
    const char* button = in.Text(0);
    if (button == nullptr) {
        LogInvalidArguments("graphNavigationSetButtonSelectable");
        return 0;
    }
    GraphNavigation::GetInstance()->SetButtonSelectable(button, !in.IsTrue(1));
    return 0;
}

// Scripts find the functions by the names in the first column, so renaming one breaks its callers.
// The all-null row closes the table.
constexpr ScriptPackageFunction kFunctions[] = {
    {"graphNavigationGetNextButton", &GraphNavigationGetNextButton, "sNextButton",
     "sCurrentButton, sNavigationSemantics", "", 0},
    {"graphNavigationSetNextButton", &GraphNavigationSetNextButton, "",
     "sCurrentButton, sNavigationSemantics, sNextButton", "", 0},
    {"graphNavigationSetButtonSelectable", &GraphNavigationSetButtonSelectable, "", "sButton, bSelectable", "", 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

}  // namespace

// Passes no constant table, as this package has functions only.
PeltoHudPackage::PeltoHudPackage() : PluginPackage("peltoHud", kFunctions) {}
