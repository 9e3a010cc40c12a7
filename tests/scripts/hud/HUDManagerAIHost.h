/*
 * Runs the HUD manager's script model against answers that a test sets in plain fields. HUDHost
 * replaces the package functions that supply session values, texts, language, handedness,
 * navigation and input, and the fields are read at each call, so a test can change them between
 * messages. A usual run fills the fields, adds templates to flow, calls Start, sends messages with
 * Send, and then reads the outcome from the trace or through helpers such as Visible, Size and
 * LabelText. ScreenOwnerTest's handlers do nothing, since only the trace of their calls matters.
 */
#pragma once

// The HUD manager on the flow host, with the session dictionaries, the
// translations, the language, the handedness, the navigation graph and the
// input of player 0 answered by the test. A screen owner model
// ("ScreenOwnerTest") takes every button event so that the trace shows
// which of them reached it.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "hud/HUDManagerAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/SampleData.h"
#include "support/ScriptValueText.h"

namespace hud_test {

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;

// Tests also spell this name out in the trace lines they expect, so a rename has to reach both.
constexpr const char* kOwner = "ScreenOwnerTest";
// The viewport ratio of 1024 x 600.
constexpr float kRatio1024x600 = 1024.0f / 600.0f;

// A screen model with the four owner handlers and no bodies.
class ScreenOwnerTest : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates() {
        // The entry with the empty name ends the table, so this one lists no states. Static
        // storage keeps the returned pointer valid after the function returns.
        static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
        return kStates;
    }
    static const OVXX::HandlerDescriptor* GetHandlers() {
        static constexpr OVXX::HandlerDescriptor kHandlers[] = {
            {"onMenuAction", &OVXX::Thunk<ScreenOwnerTest, &ScreenOwnerTest::Nothing>},
            {"onEnterButton", &OVXX::Thunk<ScreenOwnerTest, &ScreenOwnerTest::Nothing>},
            {"onLeaveButton", &OVXX::Thunk<ScreenOwnerTest, &ScreenOwnerTest::Nothing>},
            {"onClickedButton", &OVXX::Thunk<ScreenOwnerTest, &ScreenOwnerTest::Nothing>},
            {"", nullptr}};
        return kHandlers;
    }
    static const OVXX::VariableDescriptor* GetVariables() {
        static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
        return kVariables;
    }
    int Nothing(int, const OVXX::AIVariable*) { return 0; }
};

class HUDHost {
public:
    // The two dictionary handles are distinct small whole numbers, exact as floats, so they can be
    // part of the session map's key and be found again.
    static constexpr float kRunning = 11.0f;
    static constexpr float kDebug = 12.0f;

    // The replacements capture this, so a HUDHost has to stay where it was built: those of a copy
    // would still read the first object's fields.
    HUDHost() {
        flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32 count, const Value* a, Value* r) {
            const std::string name = count > 0 ? Text(a[0]) : "";
            r[0] = name == "RunningVariables"     ? OVXX::N(kRunning)
                   : name == "DebugConfiguration" ? OVXX::N(kDebug)
                                                  : OVXX::kNil;
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* a, Value* r) {
            r[0] = OVXX::kNil;
            // Too few arguments, a handle that is not a number and an unset name all give nil,
            // which keeps "not set" apart from a stored false.
            if (count > 1 && a[0].type == Value::kTypeNumber) {
                const auto it = session.find({a[0].GetNumber(), Text(a[1])});
                if (it != session.end()) {
                    r[0] = OVXX::B(it->second);
                }
            }
            return 1;
        });
        flow.OverridePackage("peltoTools", "getLocalizedText", [this](i32 count, const Value* a, Value* r) {
            const std::string key = count > 0 ? Text(a[0]) : "";
            const auto it = translations.find(key);
            // An unknown key comes back as its own text, so a label without a translation shows,
            // for example, "lbl_play".
            r[0] = flow.Host().S(it != translations.end() ? it->second : key);
            return 1;
        });
        flow.OverridePackage("peltoTools", "getCurrentLanguage", [this](i32, const Value*, Value* r) {
            r[0] = flow.Host().S(language);
            return 1;
        });
        flow.OverridePackage("peltoKinect", "isPlayerLeftHanded", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::B(leftHanded);
            return 1;
        });
        flow.OverridePackage("peltoHud", "graphNavigationGetNextButton", [this](i32 count, const Value* a, Value* r) {
            // A missing argument counts as empty text: button "A" without a word looks up "A|".
            const std::string key = (count > 0 ? Text(a[0]) : "") + "|" + (count > 1 ? Text(a[1]) : "");
            const auto it = graph.find(key);
            r[0] = it != graph.end() ? flow.Host().S(it->second) : OVXX::kNil;
            return 1;
        });
        flow.OverridePackage("peltoInput", "getInput", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::N(input);
            r[1] = OVXX::N(0.0f);
            return 2;
        });
        ScriptTestHost::RegisterCompiledModel<ScreenOwnerTest>(
            kOwner, &ScreenOwnerTest::GetStates, &ScreenOwnerTest::GetHandlers, &ScreenOwnerTest::GetVariables);
    }

    // Stored under the handle that "RunningVariables" resolves to. Call it before Start if the
    // first frame is to see the value.
    void SetTablet(bool tablet) { session[{kRunning, "bTabletMode"}] = tablet; }

    // Attaches the manager (and the owner) and runs the first frame.
    void Start() {
        flow.Attach(kHUDManagerAI);
        flow.Attach(kOwner);
        flow.Tick();
        flow.ClearTrace();
        // Written after the first frame, so it replaces whatever that frame left there. Tests that
        // need another ratio attach the models themselves.
        flow.SetVar(kHUDManagerAI, "nViewportRatio", Arg::Number(kRatio1024x600));
    }

    void As(const std::function<void(HUDManagerAI&)>& body) {
        flow.RunAs(kHUDManagerAI, [&] {
            HUDManagerAI model;
            body(model);
        });
    }
    Value UserHandle() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    // Opens no Scope of its own; the helpers below hold one for as long as they use the returned
    // handle.
    Value Component(const std::string& tag) {
        return flow.Host().Call(ScriptAPI::Slot::hud_getComponent, {UserHandle(), OVXX::S(tag.c_str())}).results[0];
    }
    // "1" shown, "0" hidden, "-" missing.
    std::string Visible(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value c = Component(tag);
        if (c.type == Value::kTypeNil) {
            return "-";
        }
        return flow.Host().Call(ScriptAPI::Slot::hud_isComponentVisible, {c}).results[0].IsTrue() ? "1" : "0";
    }
    // One character per tag, in the order given: a shown, a hidden and a missing component read
    // "10-".
    std::string Looks(const std::vector<std::string>& tags) {
        std::string looks;
        for (const std::string& tag : tags) {
            looks += Visible(tag);
        }
        return looks;
    }
    void SetVisible(const std::string& tag, bool visible) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(ScriptAPI::Slot::hud_setComponentVisible, {Component(tag), OVXX::B(visible)}, true);
    }
    std::vector<float> Size(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(ScriptAPI::Slot::hud_getComponentSize, {Component(tag)}).Numbers();
    }
    std::string LabelText(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return Text(flow.Host().Call(ScriptAPI::Slot::hud_getLabelText, {Component(tag)}).results[0]);
    }
    // The texts of a table variable of the manager, in order.
    Texts Items(const std::string& variable) {
        Texts items;
        As([&](HUDManagerAI& m) {
            const Value t = m.GetVariable(OVXX::S(variable.c_str()));
            // The table is read inside As, while the manager is the running model. Its indices
            // start at 0, so the last one is size - 1.
            const int size = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < size; ++i) {
                items.push_back(OVXX::table.getAt(t, OVXX::N(static_cast<float>(i))).ToString());
            }
        });
        return items;
    }
    int Logged(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            // Counts lines, not occurrences: a line that holds the text twice adds 1.
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kHUDManagerAI, handler, arguments);
        // Delivers the message before returning, so a test can check its effect without running a
        // frame.
        flow.Flush();
    }

    FlowModelHost flow;
    // Keyed by dictionary handle and variable name, as in {11, "bTabletMode"}.
    std::map<std::pair<float, std::string>, bool> session;
    std::map<std::string, std::string> translations;
    std::map<std::string, std::string> graph;  // "button|word" -> next
    std::string language = "eng";
    bool leftHanded = false;
    float input = 0.0f;
};

}  // namespace hud_test
