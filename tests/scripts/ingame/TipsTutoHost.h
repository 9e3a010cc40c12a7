/*
 * Runs the tips manager against scripted answers and turns what it does into text that tests can
 * compare. The constructor attaches the models and replaces the platform's lookups with functions
 * that read the host's public fields at each call, so a test steers the manager by changing a
 * field between two steps. A tips document has to be loaded before requests can name its tips;
 * handlers are then driven by events, and time passes only through ticks of the flow host. Results
 * are read back from the model's variables and records, its state, the traces and the log.
 */
#pragma once

// HUDTipsTutoManager on user 0 of the flow host, with the single player as
// user 1, HUDInGame and MainAI on user 0 for the input kind and its names.
// The tips document is written with TipsTutoWriter; hud.getComponent
// answers the tag itself, so traces show which component a call reaches.
// The elapsed play times, the help option ("Configuration"/"bHelpInGame",
// on by default) and the session flags are the test's.

#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "ingame/HUDTipsTutoManager.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/TipsTutoWriter.h"

namespace tips_test {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

// Any other type, nil included, becomes an empty text, so callers can compare or look up the
// result without checking the type first.
inline std::string TextOf(const Value& value) {
    return value.type == Value::kTypeString ? value.ToString() : "";
}

// The overrides installed by the constructor hold this object's address, so a host has to stay
// where it was built: those of a copy would go on reading the original's fields.
class TipsHost {
public:
    // The order matters at the end: SetInput reads variables of HUDInGame and MainAI, so both are
    // attached and ticked before it runs.
    TipsHost() {
        player = flow.AddUser(1);
        flow.Attach("MainAI");
        flow.Attach("HUDInGame");
        flow.Attach(kHUDTipsTutoManager);
        flow.Tick();
        SetInput("kInputTouch");
        flow.OverrideSlot(Slot::hud_getComponent, [this](i32 count, const Value* a, Value* r) {
            // The switch is looked at on each call, so a test can begin with tags as answers and
            // change to real components once it has built a HUD.
            if (realHUD) {
                return flow.CallOriginal(Slot::hud_getComponent, count, a, r);
            }
            r[0] = count > 1 ? a[1] : OVXX::kNil;
            return 1;
        });
        // The clock does not advance with flow.Tick. A test that needs play time to pass adds to
        // inGameTime itself.
        flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::N(inGameTime);
            return 1;
        });
        flow.OverridePackage("korvaGame", "getElapsedMiniGameTime", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::N(miniGameTime);
            return 1;
        });
        flow.OverridePackage("korvaGame", "getOSType", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::N(osType);
            return 1;
        });
        flow.OverridePackage("peltoTools", "getLocalizedText", [](i32 count, const Value* a, Value* r) {
            r[0] =
                count > 0 && a[0].type == Value::kTypeString ? Value::Concat(OVXX::S("loc:"), a[0]) : OVXX::S("loc:?");
            return 1;
        });
        flow.OverridePackage("peltoTools", "getCurrentLanguage", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::S(language.c_str());
            return 1;
        });
        // The dictionary's name comes back as the dictionary. That is enough here because the flag
        // lookups below use the flag's name and ignore which dictionary is passed.
        flow.OverridePackage("peltoSave", "getStoredDictionary", [](i32 count, const Value* a, Value* r) {
            r[0] = count > 0 ? a[0] : OVXX::kNil;
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32 count, const Value* a, Value* r) {
            r[0] = count > 0 ? a[0] : OVXX::kNil;
            return 1;
        });
        // Stored and session flags are answered from two separate maps, so a flag set in one is
        // not found through the other.
        flow.OverridePackage("peltoSave", "getStoredBool",
                             [this](i32 count, const Value* a, Value* r) { return Answer(stored, count, a, r); });
        flow.OverridePackage("peltoSave", "getSessionBool",
                             [this](i32 count, const Value* a, Value* r) { return Answer(session, count, a, r); });
    }

    // Item 0 of HUDInGame.tPlayerInputType: the peltoInput constant named.
    void SetInput(const std::string& constant) {
        flow.RunAs(kHUDTipsTutoManager, [&] {
            const Value u = OVXX::application.getUserAt(OVXX::N(0));
            const Value kinds = OVXX::user.getAIVariable(u, OVXX::S("HUDInGame"), OVXX::S("tPlayerInputType"));
            // The table may hold the kind of an earlier call. Emptying it makes the new kind item
            // 0 and the sole item.
            OVXX::table.empty(kinds);
            const std::map<std::string, const Value*> constants = {{"kInputTouch", &peltoInput::kInputTouch},
                                                                   {"kInputNone", &peltoInput::kInputNone},
                                                                   {"kInputPad", &peltoInput::kInputPad},
                                                                   {"kInputPSEye", &peltoInput::kInputPSEye},
                                                                   {"kInputMouse", &peltoInput::kInputMouse}};
            // A name that is not in the map makes at() throw std::out_of_range, so a misspelt
            // constant ends the test instead of choosing some other input.
            OVXX::table.add(kinds, *constants.at(constant));
            const Value names = OVXX::user.getAIVariable(u, OVXX::S("MainAI"), OVXX::S("htInputsNameById"));
            // The names are filled in while the hashtable is empty, so calling SetInput again
            // changes the kind without adding the same keys twice.
            if (OVXX::hashtable.getSize(names).ToNumber() == 0.0f) {
                // kInputNone and kInputPSEye can be chosen above but get no name here, so a test
                // can also run with an input that has none.
                const std::pair<const Value*, const char*> inputs[] = {{&peltoInput::kInputKinect, "Kinect"},
                                                                       {&peltoInput::kInputMouse, "Mouse"},
                                                                       {&peltoInput::kInputPSMove, "PSMove"},
                                                                       {&peltoInput::kInputPad, "Pad"},
                                                                       {&peltoInput::kInputTouch, "Touch"}};
                for (const auto& [type, name] : inputs) {
                    // The key is the constant's value as text, made by joining it to an empty
                    // string.
                    OVXX::hashtable.add(names, Value::Concat(OVXX::S(""), *type), OVXX::S(name));
                }
            }
        });
    }

    // Writes the document and runs onInit.
    void Load(const TipsTutoWriter& tips) {
        // The resource has to be in place before onInit is sent, as that handler is the one that
        // loads the tips.
        flow.AddXMLResource("TipsTuto", tips.Text());
        Send("onInit");
    }
    // Flushing delivers what is queued before the call returns, so variables can be read directly
    // afterwards; a new state shows after the next tick.
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kHUDTipsTutoManager, handler, arguments);
        flow.Flush();
    }
    // Gives the body a model object while the host runs as the manager, for calling methods
    // directly or reading tables that Var shows only as a size.
    template <class Body>
    void Run(const Body& body) {
        flow.RunAs(kHUDTipsTutoManager, [&] {
            HUDTipsTutoManager model;
            body(model);
        });
    }
    std::string Var(const std::string& variable) { return flow.Var(kHUDTipsTutoManager, variable); }
    std::string State() { return flow.State(kHUDTipsTutoManager); }
    // The record items from `from`, described.
    Texts Items(int from, int count) {
        Texts items;
        Run([&](HUDTipsTutoManager& model) {
            const Value records = model.GetVariable(OVXX::S("tTipsTutoData"));
            for (int i = from; i < from + count; ++i) {
                const Value v = OVXX::table.getAt(records, OVXX::N(static_cast<float>(i)));
                // The marks keep types apart: the boolean true gives "true" and the string gives
                // "s:true". What is neither nil, boolean nor string is written as a number, so 6
                // gives "n:6".
                switch (v.type) {
                    case Value::kTypeNil:
                        items.push_back("nil");
                        break;
                    case Value::kTypeBoolean:
                        items.push_back(v.GetBoolean() ? "true" : "false");
                        break;
                    case Value::kTypeString:
                        items.push_back(std::string("s:") + v.ToString());
                        break;
                    default:
                        items.push_back(std::string("n:") + Value::Concat(OVXX::S(""), v).ToString());
                }
            }
        });
        return items;
    }
    // Unlike Items, this reads the whole table and adds no type mark: an entry of 8 gives "8", and
    // an empty table gives an empty list.
    Texts Numbers(const std::string& table) {
        Texts items;
        Run([&](HUDTipsTutoManager& model) {
            const Value t = model.GetVariable(OVXX::S(table.c_str()));
            const int size = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < size; ++i) {
                items.push_back(
                    Value::Concat(OVXX::S(""), OVXX::table.getAt(t, OVXX::N(static_cast<float>(i)))).ToString());
            }
        });
        return items;
    }
    // Counts lines, not occurrences: a line that holds the text twice adds one. The whole log kept
    // by the host is searched, set-up included.
    int LogCount(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    FlowModelHost flow;
    // The host does not delete this user. A test that destroys user 1 has to store the new one
    // here, or later sends would use a dead pointer.
    GamePlayer* player = nullptr;
    float inGameTime = 0.0f;
    float miniGameTime = 0.0f;
    float osType = 23.0f;
    std::string language = "eng";
    // hud.getComponent finds the user's real components.
    bool realHUD = false;
    std::map<std::string, bool> stored = {{"bHelpInGame", true}};
    // Empty at first, so session flags answer nil until a test adds them.
    std::map<std::string, bool> session;

private:
    // A flag that is not in the map, or a call with fewer than two arguments, answers nil rather
    // than false, so the manager can meet both an unset flag and one that is switched off.
    static i32 Answer(const std::map<std::string, bool>& flags, i32 count, const Value* a, Value* r) {
        const auto found = count > 1 ? flags.find(TextOf(a[1])) : flags.end();
        r[0] = found != flags.end() ? OVXX::B(found->second) : OVXX::kNil;
        return 1;
    }
};

}  // namespace tips_test
