/*
 * Builds a compiled AI model whose handlers and state callbacks write text lines into one
 * file-wide log that tests read back. Reset() registers the tables and clears the log and the
 * hook, so it comes before a test's first delivery. A call then travels from a table entry through
 * its thunk to a Probe method and on to Note or NoteState. The log and the hook are globals shared
 * by every model object, so entries of several objects mix in call order.
 */
#include "support/AIProbeModel.h"

#include <cstdio>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "support/ScriptTestHost.h"

namespace ai_probe {
namespace {

std::vector<std::string> gCalls;
Hook gHook;

// The entry is built first and the hook runs last, so a hook that reads Calls() finds its own call
// already there. Calling onX with 2.5 and nil logs "onX(n:2.5,nil)"; with no arguments it logs
// "onX()".
int Note(OVXX::AIModel* self, const char* handler, int count, const OVXX::AIVariable* arguments) {
    std::string call = handler;
    call += '(';
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            call += ',';
        }
        call += Describe(arguments[i]);
    }
    call += ')';
    gCalls.push_back(call);
    if (gHook) {
        Hook hook = gHook;  // the hook may replace itself
        hook(self, handler, count, arguments);
    }
    return 0;
}

// State entries carry no parentheses, which is what Events() relies on to tell them from handler
// calls. They don't run the hook.
int NoteState(const char* call) {
    gCalls.emplace_back(call);
    return 0;
}

class Probe : public OVXX::AIModel {
public:
    int AEnter() { return NoteState("A.onEnter"); }
    // The loop callbacks leave no entry, so the number of updates a test runs doesn't change
    // Calls().
    int ALoop() { return 0; }
    int ALeave() { return NoteState("A.onLeave"); }
    int BEnter() { return NoteState("B.onEnter"); }
    int BLoop() { return 0; }
    int BLeave() { return NoteState("B.onLeave"); }
    int onX(int n, const OVXX::AIVariable* a) { return Note(this, "onX", n, a); }
    int onY(int n, const OVXX::AIVariable* a) { return Note(this, "onY", n, a); }
    int on3(int n, const OVXX::AIVariable* a) { return Note(this, "3", n, a); }
};

const OVXX::StateDescriptor* States() {
    // The table is static because callers keep only a pointer to it. No count goes with the
    // pointer, so the entry with the empty name marks the end and must stay last.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"A", &OVXX::Thunk<Probe, &Probe::AEnter>, &OVXX::Thunk<Probe, &Probe::ALoop>,
         &OVXX::Thunk<Probe, &Probe::ALeave>},
        {"B", &OVXX::Thunk<Probe, &Probe::BEnter>, &OVXX::Thunk<Probe, &Probe::BLoop>,
         &OVXX::Thunk<Probe, &Probe::BLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* Handlers() {
    // The third handler is logged under its table name "3", not under the method name on3, so
    // tests compare with "3(...)".
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"onX", &OVXX::Thunk<Probe, &Probe::onX>},
                                                            {"onY", &OVXX::Thunk<Probe, &Probe::onY>},
                                                            {"3", &OVXX::Thunk<Probe, &Probe::on3>},
                                                            {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* Variables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nCount", 1}, {"sName", 2}, {"bFlag", 3}, {"tList", 4},
                                                              {"hObj", 5},   {"htMap", 6}, {"xDoc", 7},  {"", 0}};
    return kVariables;
}

}  // namespace

void Reset() {
    ScriptTestHost::RegisterCompiledModel<Probe>(kName, &States, &Handlers, &Variables);
    gCalls.clear();
    gHook = nullptr;
}

std::vector<std::string>& Calls() {
    return gCalls;
}

std::vector<std::string> Events() {
    std::vector<std::string> events;
    for (const std::string& call : gCalls) {
        // Even a handler call without arguments has a parenthesis, as in "onX()", while
        // "A.onEnter" has none.
        if (call.find('(') != std::string::npos) {
            events.push_back(call);
        }
    }
    return events;
}

void SetHook(Hook hook) {
    gHook = std::move(hook);
}

std::string Describe(const OVXX::AIVariable& value) {
    switch (value.type) {
        case OVXX::AIVariable::kTypeNil:
            return "nil";
        case OVXX::AIVariable::kTypeNumber: {
            char text[32];
            // %g keeps six significant digits: 2.5 gives "n:2.5" but 1234567 gives
            // "n:1.23457e+06", so larger values can't be told apart to the last digit.
            std::snprintf(text, sizeof(text), "n:%g", static_cast<double>(value.GetNumber()));
            return text;
        }
        case OVXX::AIVariable::kTypeString:
            // A null text gets its own mark, because building a std::string from a null pointer is
            // undefined.
            return std::string("s:") + (value.text != nullptr ? value.text : "(null)");
        case OVXX::AIVariable::kTypeBoolean:
            return value.GetBoolean() ? "b:1" : "b:0";
        case OVXX::AIVariable::kTypeHandle: {
            AIModelManager* manager = AIModelManager::GetCurrent();
            // Having no current manager and having a handle that doesn't resolve both end in
            // "h:?".
            const HandleEntry* entry = manager != nullptr ? manager->ResolveHandle(value) : nullptr;
            if (entry == nullptr) {
                return "h:?";
            }
            // The mask drops the other bits of the entry's kind before the comparison. An object
            // entry whose pointer is null falls through to the "h:<kind>" form.
            const u32 kind = entry->kind & AIModelManager::kHandleKindMask;
            if (kind == AIModelManager::kHandleObject && entry->object != nullptr) {
                return "o:" + std::to_string(static_cast<const Object*>(entry->object)->GetID());
            }
            return "h:" + std::to_string(kind);
        }
        default:
            return std::string("?").append(std::to_string(value.type));
    }
}

}  // namespace ai_probe
