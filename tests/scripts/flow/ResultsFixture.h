/*
 * Hosts GameOverAI for tests by standing in for the packages and slots it calls, so that a test
 * can choose its inputs and read back what it did. The constructor attaches the models, installs
 * the overrides, then ticks once and clears the trace and log, so a test begins with neither.
 * Overrides read the answer maps and numbers at call time, which lets a test change them between
 * two calls. What the model does comes back in three places: the host's trace through Events, HUD
 * changes in writes, and statistics lines in stats. Settings go through Set and StoredValue, and
 * Clear drops the recordings but keeps the inputs.
 */
#pragma once

// GameOverAI's results screen on the flow host: every HUD component exists
// unless listed missing, and label texts, visibility, colours and pointer
// flags are recorded in writes; ids localise as "[id]"; other models'
// variables, user names, inputs, advertisers and money come from the maps
// below; settings are written through the save package.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "flow/GameOverAI.h"
#include "support/AIProbeModel.h"
#include "support/FlowModelHost.h"
#include "support/ScriptValueText.h"

namespace results {

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

// Tests put this one label into missing to show that a group of buttons is left alone as a whole
// when one of its parts has no component.
inline constexpr const char* kRestartLabelTag = "HUDMenuGOSingle.CommonTablet_Label_EmptyBtn_Idle_restart";

class ResultsFixture : public ::testing::Test {
protected:
    ResultsFixture() {
        // The probe is reset before it is attached, and Reset comes after both Attach calls
        // because it runs its body as GameOverAI.
        ai_probe::Reset();
        flow.Attach("GameOverAI");
        flow.Attach(ai_probe::kName);
        Reset();
        // The constants are read once, inside a model call, and kept as plain floats so that tests
        // can pass them to Start or Arg::Number.
        As([&](GameOverAI&) {
            single = korvaConstants::kGameTypeSingle.ToNumber();
            coop = korvaConstants::kGameTypeMultiCoop.ToNumber();
            versus = korvaConstants::kGameTypeMultiVersus.ToNumber();
            none = korvaConstants::kGameTypeNone.ToNumber();
            victory = korvaConstants::kGameResultVictory.ToNumber();
            defeat = korvaConstants::kGameResultDefeat.ToNumber();
            draw = korvaConstants::kGameResultDraw.ToNumber();
        });
        // An override writes its results to r and returns how many it wrote. With no argument this
        // one gives "[]".
        flow.OverridePackage("peltoTools", "getLocalizedText", [this](i32 count, const Value* a, Value* r) {
            r[0] = flow.Host().S("[" + (count > 0 ? Text(a[0]) : std::string()) + "]");
            return 1;
        });
        // A string gets an "alias:" prefix, and a value of another type gives nil.
        flow.OverridePackage("peltoResource", "getResourceAlias", [this](i32 count, const Value* a, Value* r) {
            r[0] = count > 0 && a[0].type == Value::kTypeString ? flow.Host().S("alias:" + Text(a[0])) : OVXX::kNil;
            return 1;
        });
        // Answers nil and records nothing, so a test of the help button has to look at the log
        // rather than at the events.
        flow.OverridePackage("peltoSocial", "openBrennixUrgentNews", [](i32, const Value*, Value* r) {
            r[0] = OVXX::kNil;
            return 1;
        });
        // A call without an argument looks up index -1, which gives nil unless a test has added
        // that key.
        flow.OverridePackage("peltoUser", "getUserName", [this](i32 count, const Value* a, Value* r) {
            const auto it = names.find(count > 0 ? static_cast<int>(a[0].ToNumber()) : -1);
            r[0] = it == names.end() ? OVXX::kNil : Make(it->second);
            return 1;
        });
        flow.OverridePackage("peltoBusiness", "getNbAvailableAdvertiser", [this](i32, const Value*, Value* r) {
            r[0] = N(advertisers);
            return 1;
        });
        // Joins the described arguments with blanks into one line, such as "s:CampaignFinished b:0
        // s:Chapter", and returns no values.
        flow.OverridePackage("peltoBusiness", "logEventForStat", [this](i32 count, const Value* a, Value*) {
            std::string line;
            for (i32 i = 0; i < count; ++i) {
                line += (i > 0 ? " " : "") + ai_probe::Describe(a[i]);
            }
            stats.push_back(line);
            return 0;
        });
        flow.OverridePackage("PeltoShop", "getRemainingMoney", [this](i32, const Value*, Value* r) {
            r[0] = N(money);
            return 1;
        });
        // Gives two results: kInputNone for a player listed in missingInput or 1 for others, then
        // 0. A call without an argument asks for player 0.
        flow.OverridePackage("peltoInput", "getInput", [this](i32 count, const Value* a, Value* r) {
            const int player = count > 0 ? static_cast<int>(a[0].ToNumber()) : 0;
            r[0] = missingInput.count(player) != 0 ? peltoInput::kInputNone : N(1);
            r[1] = N(0);
            return 2;
        });
        // The model and variable names are the first two arguments here, while the user and object
        // slots below have them second and third. Too few arguments make an empty key, which gives
        // nil unless answers holds one.
        flow.OverrideSlot(Slot::application_getCurrentUserAIVariable, [this](i32 count, const Value* a, Value* r) {
            const auto it = answers.find(count > 1 ? Text(a[0]) + "." + Text(a[1]) : "");
            r[0] = it == answers.end() ? OVXX::kNil : Make(it->second);
            return 1;
        });
        // The colour table is tested first, so an entry for it in answers has no effect. A key
        // that answers does not hold goes to the original slot, which keeps variables of attached
        // models readable.
        flow.OverrideSlot(Slot::user_getAIVariable, [this](i32 count, const Value* a, Value* r) {
            const std::string key = count > 2 ? Text(a[1]) + "." + Text(a[2]) : "";
            if (key == "ItemFeedbackAI.tFeedbackColor") {
                // The probe's list stands for the feedback colour table.
                const Value probe[3] = {a[0], S(ai_probe::kName), S("tList")};
                return flow.CallOriginal(Slot::user_getAIVariable, 3, probe, r);
            }
            const auto it = answers.find(key);
            if (it == answers.end()) {
                return flow.CallOriginal(Slot::user_getAIVariable, count, a, r);
            }
            r[0] = Make(it->second);
            return 1;
        });
        // Unlike the user slot, this one has no fallback: a key that is not in answers gives nil.
        flow.OverrideSlot(Slot::object_getAIVariable, [this](i32 count, const Value* a, Value* r) {
            const auto it = answers.find(count > 2 ? Text(a[1]) + "." + Text(a[2]) : "");
            r[0] = it == answers.end() ? OVXX::kNil : Make(it->second);
            return 1;
        });
        // The handle of a component is its own tag as a string. That is how the setters below can
        // name the component in writes, and a missing one is nil, which they skip by testing for a
        // string.
        flow.OverrideSlot(Slot::hud_getComponent, [this](i32 count, const Value* a, Value* r) {
            const std::string tag = count > 1 ? Text(a[1]) : "";
            r[0] = tag.empty() || missing.count(tag) != 0 ? OVXX::kNil : flow.Host().S(tag);
            return 1;
        });
        // Recorded as "tag=text". A call on a nil component leaves no line, so a test can tell
        // that nothing was written.
        flow.OverrideSlot(Slot::hud_setLabelText, [this](i32 count, const Value* a, Value*) {
            if (count > 1 && a[0].type == Value::kTypeString) {
                writes.push_back(Text(a[0]) + "=" + Text(a[1]));
            }
            return 0;
        });
        flow.OverrideSlot(Slot::hud_setComponentVisible, [this](i32 count, const Value* a, Value*) {
            if (count > 1 && a[0].type == Value::kTypeString) {
                writes.push_back(Text(a[0]) + (a[1].IsTrue() ? ":shown" : ":hidden"));
            }
            return 0;
        });
        flow.OverrideSlot(Slot::hud_setComponentIgnoredByPointer, [this](i32 count, const Value* a, Value*) {
            if (count > 1 && a[0].type == Value::kTypeString) {
                writes.push_back(Text(a[0]) + (a[1].IsTrue() ? ":ignored" : ":touchable"));
            }
            return 0;
        });
        // The four channels follow the component, so white at full opacity is recorded as
        // "tag#n:255,n:255,n:255,n:255".
        flow.OverrideSlot(Slot::hud_setComponentForegroundColor, [this](i32 count, const Value* a, Value*) {
            if (count > 4 && a[0].type == Value::kTypeString) {
                std::string line = Text(a[0]) + "#";
                for (i32 i = 1; i < 5; ++i) {
                    line += (i > 1 ? "," : "") + ai_probe::Describe(a[i]);
                }
                writes.push_back(line);
            }
            return 0;
        });
        // Gives the same four values whichever component is asked for.
        flow.OverrideSlot(Slot::hud_getComponentForegroundColor, [this](i32, const Value*, Value* r) {
            for (int i = 0; i < 4; ++i) {
                r[i] = N(labelColour[i]);
            }
            return 4;
        });
        // Ticks after the overrides are in place, then drops what start-up traced and logged.
        // Entries in writes and stats stay until Clear.
        flow.Tick();
        flow.ClearTrace();
        flow.Host().GetLog().Clear();
    }
    // The body runs while flow still exists, since members are destroyed after it, so the settings
    // can be reset through the model once more.
    ~ResultsFixture() override { Reset(); }

    // Each call builds a new GameOverAI on the stack. What must last from one call to the next
    // therefore lives in the host, as when Progress sets a variable with SetVar and the next model
    // object reads it.
    void As(const std::function<void(GameOverAI&)>& body) {
        flow.RunAs("GameOverAI", [&] {
            GameOverAI model;
            body(model);
        });
    }
    // Empties both the session and the stored settings. Tablet mode is a session setting, so it
    // has to be set again afterwards.
    void Reset() {
        As([](GameOverAI&) {
            OVXX::InvokePlugin<1>(peltoSave::resetSessionUserSettingsFn);
            OVXX::InvokePlugin<1>(peltoSave::resetStoredUserSettingsFn);
        });
    }
    // The two player dictionaries are looked up inside "LevelVariables", others at the top level.
    // It is called inside As, like the other uses of the save package here.
    static Value Dictionary(bool stored, const std::string& name) {
        const auto get = [stored](const Value& n, const Value& parent) {
            return stored ? peltoSave::getStoredDictionary(n, parent) : peltoSave::getSessionDictionary(n, parent);
        };
        if (name == "Player1" || name == "Player2") {
            return get(S(name.c_str()), get(S("LevelVariables"), OVXX::kNil));
        }
        return get(Value::MakeString(Value::StringPoolCopy(name.c_str())), OVXX::kNil);
    }
    // A kind other than number, text or boolean becomes nil.
    Value Make(const Arg& arg) {
        switch (arg.kind) {
            case Arg::kNumber:
                return N(arg.number);
            case Arg::kText:
                return flow.Host().S(arg.text);
            case Arg::kBoolean:
                return B(arg.boolean);
            default:
                return OVXX::kNil;
        }
    }
    // A session ("Player1" and "Player2" inside "LevelVariables") or stored
    // setting.
    void Set(bool stored, const std::string& dictionary, const std::string& entry, const Arg& value) {
        As([&](GameOverAI&) {
            const Value d = Dictionary(stored, dictionary);
            const Value name = Value::MakeString(Value::StringPoolCopy(entry.c_str()));
            const Value v = Make(value);
            // The setter follows the kind of the value and not the name of the entry, so a test
            // can store a number under a name that the model reads as a flag. Kinds other than
            // boolean and number take the string setter.
            if (value.kind == Arg::kBoolean) {
                stored ? peltoSave::setStoredBool(d, name, v) : peltoSave::setSessionBool(d, name, v);
            } else if (value.kind == Arg::kNumber) {
                stored ? peltoSave::setStoredNumber(d, name, v) : peltoSave::setSessionNumber(d, name, v);
            } else {
                stored ? peltoSave::setStoredString(d, name, v) : peltoSave::setSessionString(d, name, v);
            }
        });
    }
    void Session(const std::string& d, const std::string& e, const Arg& v) { Set(false, d, e, v); }
    void Stored(const std::string& d, const std::string& e, const Arg& v) { Set(true, d, e, v); }
    // A stored entry as the probe describes it.
    std::string StoredValue(const std::string& dictionary, const std::string& entry, bool flag) {
        // The caller says with flag whether to read a boolean or a number. A flag that is set
        // reads "b:1", a total reads like "n:19600", and an absent entry reads "nil".
        std::string text;
        As([&](GameOverAI&) {
            const Value d = Dictionary(true, dictionary);
            const Value name = Value::MakeString(Value::StringPoolCopy(entry.c_str()));
            text = ai_probe::Describe(flag ? peltoSave::getStoredBool(d, name) : peltoSave::getStoredNumber(d, name));
        });
        return text;
    }
    void Tablet(bool on) { Session("RunningVariables", "bTabletMode", Arg::Boolean(on)); }
    // The feedback colour table's items.
    void Feedback(const std::vector<float>& items) {
        // Empties the probe's list before filling it, so a second call replaces the first. It is
        // the list that the user slot hands out as the colour table.
        As([&](GameOverAI& m) {
            const Value list = OVXX::user.getAIVariable(m.GetLinkedUser(), S(ai_probe::kName), S("tList"));
            OVXX::table.empty(list);
            for (float item : items) {
                OVXX::table.add(list, N(item));
            }
        });
    }
    void Start(float seconds, float gameType) {
        As([&](GameOverAI& m) {
            const Value arguments[2] = {N(seconds), N(gameType)};
            m.onStart(2, arguments);
        });
    }
    // The handler takes the tag as its second argument; the first is nil.
    void Click(const std::string& tag) {
        As([&](GameOverAI& m) {
            const Value arguments[2] = {OVXX::kNil, Value::MakeString(Value::StringPoolCopy(tag.c_str()))};
            m.onClickedButton(2, arguments);
        });
    }
    // Sent, posted and immediate events, in order.
    Texts Events() {
        // Keeps the trace lines that begin with one of the three event words and drops the rest of
        // the trace.
        Texts lines;
        for (const std::string& line : flow.TraceTexts()) {
            if (line.rfind("send ", 0) == 0 || line.rfind("post ", 0) == 0 || line.rfind("now ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // The events (and then writes) that contain the part.
    Texts With(const Texts& lines, const std::string& part) {
        Texts found;
        for (const std::string& line : lines) {
            if (line.find(part) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }
    // Compares whole lines, whereas With looks for a part of a line.
    bool Has(const Texts& lines, const std::string& line) {
        for (const std::string& l : lines) {
            if (l == line) {
                return true;
            }
        }
        return false;
    }
    // Looks for a part of a line, so a test need not know what else the line holds.
    bool Logged(const std::string& text) {
        for (const std::string& line : flow.Host().LogTexts()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Forgets what was recorded but keeps settings, answers, missing tags and model variables, so
    // a test can go on from the state it has reached.
    void Clear() {
        flow.ClearTrace();
        writes.clear();
        stats.clear();
        flow.Host().GetLog().Clear();
    }

    FlowModelHost flow;
    std::map<std::string, Arg> answers;  // "Model.variable" of other models
    std::map<int, Arg> names;            // user names by player index
    std::set<std::string> missing;       // HUD tags without a component
    std::set<int> missingInput;          // players without an input
    Texts writes;
    // One line for each logEventForStat call, with the arguments as the probe describes them.
    Texts stats;
    float advertisers = 0;
    float money = 0;
    // The colour that the foreground colour slot reports, kept apart from the feedback table's
    // numbers so that the two cannot be confused in an expected line.
    float labelColour[4] = {10, 20, 30, 40};
    float single = 0, coop = 0, versus = 0, none = 0, victory = 0, defeat = 0, draw = 0;
};

}  // namespace results
