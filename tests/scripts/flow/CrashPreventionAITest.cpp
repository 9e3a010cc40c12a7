// The crash flag model on the flow host: its declaration, the checkpoints
// written and saved, and the next start after a run that ended inside a
// mission.

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "flow/CrashPreventionAI.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"
#include "support/ScriptValueText.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using Texts = std::vector<std::string>;

namespace {

constexpr const char* kCrash = "CrashPreventionAI";

// The stored user settings, kept across starts: dictionaries by name,
// entries by (dictionary index, name). A value read with the wrong type
// is nil.
struct Store {
    // The indices 1 and 2 are the handles the model gets from getStoredDictionary. The tests use
    // the same numbers when they read or fill the store directly, so the two must stay in step.
    std::map<std::string, float> dictionaries{{"CrashPrevention", 1}, {"Configuration", 2}};
    std::map<std::pair<float, std::string>, Value> entries;
    // A list, because its nodes do not move when another text is appended. In a vector, growth
    // could move the strings and leave the stored values pointing at old characters. Overwritten
    // texts stay in the list as long as the store.
    std::list<std::string> strings;  // keeps written texts alive

    // Overwrites an entry of the same name whatever its type was, so a name holds one value at a
    // time. A text is first copied into the list, and the value then points at that copy, not at
    // memory of the host that wrote it.
    void Set(float dict, const std::string& name, const Value& value) {
        Value kept = value;
        if (value.type == Value::kTypeString) {
            strings.push_back(value.ToString());
            kept = S(strings.back().c_str());
        }
        entries[{dict, name}] = kept;
    }
    // Three cases give nil: an unknown dictionary, an unknown name and a type that differs. A
    // number 1 stored as bCheckForCrash, for example, is nil when read as a boolean.
    Value Get(float dict, const std::string& name, u8 type) const {
        const auto it = entries.find({dict, name});
        return it != entries.end() && it->second.type == type ? it->second : OVXX::kNil;
    }
};

// One start of the game with the crash model attached on the store.
class Start {
public:
    // The replacements go in before the model is attached and ticked, so none of its handlers can
    // run on the functions they replace. The lambdas capture this, so a Start must stay where it
    // was built.
    explicit Start(Store& store) : mStore(store) {
        flow.OverridePackage("peltoSave", "getStoredDictionary", [this](i32 count, const Value* a, Value* r) {
            // The argument count is tested before the first argument is read. A name that is not
            // in the store gives nil as its handle.
            const auto it = count > 0 ? mStore.dictionaries.find(Text(a[0])) : mStore.dictionaries.end();
            r[0] = it != mStore.dictionaries.end() ? N(it->second) : OVXX::kNil;
            return 1;
        });
        // The getters differ just in the type they pass on, which makes the store answer nil for a
        // value of another type.
        Getter("getStoredBool", Value::kTypeBoolean);
        Getter("getStoredString", Value::kTypeString);
        Getter("getStoredNumber", Value::kTypeNumber);
        for (const char* setter : {"setStoredBool", "setStoredString", "setStoredNumber"}) {
            // One body serves the three setters: the value keeps the type it arrives with, and the
            // setter's name is not compared with it.
            flow.OverridePackage("peltoSave", setter, [this](i32 count, const Value* a, Value* r) {
                // A nil handle, as an unknown dictionary gives, fails this test: nothing is
                // written and the script gets false.
                const bool ok = count > 2 && a[0].type == Value::kTypeNumber;
                if (ok) {
                    mStore.Set(a[0].GetNumber(), Text(a[1]), a[2]);
                }
                r[0] = B(ok);
                return 1;
            });
        }
        // Hands the key back as the text, so a looked-up text shows up in the trace as its key,
        // with no language data needed.
        flow.OverridePackage("peltoTools", "getLocalizedText", [](i32 count, const Value* a, Value* r) {
            r[0] = count > 0 ? a[0] : OVXX::kNil;
            return 1;
        });
        flow.Attach(kCrash);
        flow.Tick();
    }

    // The saved data is ready: the start menu calls the listener.
    void SaveReady() {
        // Drops the registration sent at start, so a test that wants to see it must read the trace
        // before calling this.
        flow.ClearTrace();
        flow.Send(kCrash, "onInitVariables");
        flow.Flush();
    }
    bool Logged(const std::string& text) {
        for (const std::string& line : flow.Host().LogTexts()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    FlowModelHost flow;

private:
    void Getter(const char* name, u8 type) {
        flow.OverridePackage("peltoSave", name, [this, type](i32 count, const Value* a, Value* r) {
            // The handle's type is checked before it is read as a number; a missing argument or a
            // nil handle gives nil.
            r[0] = count > 1 && a[0].type == Value::kTypeNumber ? mStore.Get(a[0].GetNumber(), Text(a[1]), type)
                                                                : OVXX::kNil;
            return 1;
        });
    }

    // Held by reference: the store outlives the run, and that is how the next Start finds what
    // this one wrote.
    Store& mStore;
};

// The expected entry is compared whole, so the delay of 1.5, the receiver and the order of the
// arguments all count.
const std::string kNotify =
    "post 1.5 u0 NotificationPopupAI.onShowNotification(s:debug, "
    "s:lbl_quality_change_after_crash, n:3, n:1)";

}  // namespace

TEST(CrashPreventionAIDeclaration, TablesPassTheCheck) {
    ExpectModelTables<CrashPreventionAI>({0, 5, 3});
}

TEST(CrashPreventionAIFlow, RegistersWithTheStartMenuAtStart) {
    Store store;
    Start run(store);
    // Read without SaveReady, which would have emptied the trace.
    EXPECT_EQ(run.flow.TraceTexts("send "),
              (Texts{"send u0 StartMenuAI.onRegisterListenerSaveHasBeenInit(s:CrashPreventionAI, s:onInitVariables)"}));
}

TEST(CrashPreventionAIFlow, CheckpointsWriteTheFlagAndSaveAtOnce) {
    Store store;
    Start run(store);
    run.SaveReady();
    // With an empty store the flag reads as nil, which counts as no crash.
    EXPECT_EQ(run.flow.Var(kCrash, "bGameCrashed"), "b:0");
    EXPECT_EQ(run.flow.TraceTexts("post "), Texts{});
    EXPECT_TRUE(run.Logged("[Crash Prevention] Save is ready, initializing variables"));

    run.flow.ClearTrace();
    run.flow.Send(kCrash, "onStartCheckpoint", {Arg::Text("Mission03")});
    run.flow.Flush();
    EXPECT_TRUE(store.Get(1, "bCheckForCrash", Value::kTypeBoolean).IsTrue());
    EXPECT_EQ(Text(store.Get(1, "sCrashedMission", Value::kTypeString)), "Mission03");
    // One entry: the event the test itself sends through flow.Send does not appear in the trace,
    // just what the model sends in answer.
    EXPECT_EQ(run.flow.TraceTexts("send "), (Texts{"send u0 SaveAI.onSaveEnvironement(nil, nil)"}));
    EXPECT_TRUE(run.Logged("[Crash Prevention] Starting monitoring Mission03"));

    run.flow.ClearTrace();
    run.flow.Send(kCrash, "onEndCheckpoint");
    run.flow.Flush();
    const Value flag = store.Get(1, "bCheckForCrash", Value::kTypeBoolean);
    // The type is checked first because a missing flag would be nil. Ending the checkpoint must
    // leave a stored false, not remove the entry.
    EXPECT_EQ(flag.type, Value::kTypeBoolean);
    EXPECT_FALSE(flag.IsTrue());
    EXPECT_EQ(run.flow.TraceTexts("send "), (Texts{"send u0 SaveAI.onSaveEnvironement(nil, nil)"}));
    EXPECT_TRUE(run.Logged("[Crash Prevention] Game didn't crash, removing crash flag"));
}

TEST(CrashPreventionAIFlow, ARunEndedInsideAMissionLowersTheConfigurationAtEachLaterStart) {
    Store store;
    // The configuration then goes 2, 1, 0, 0 over the following starts.
    store.Set(2, "nGraphicConfig", N(2));
    {
        Start run(store);
        run.SaveReady();
        // The block ends without onEndCheckpoint, so the flag written here is still true in the
        // store when the next run reads it.
        run.flow.Send(kCrash, "onStartCheckpoint", {Arg::Text("Mission03")});
        run.flow.Flush();
    }  // closed inside the mission
    {
        Start run(store);
        run.SaveReady();
        EXPECT_EQ(run.flow.Var(kCrash, "bGameCrashed"), "b:1");
        EXPECT_EQ(run.flow.Var(kCrash, "sCrashedMission"), "s:Mission03");
        // One step down from 2, written back to the store during initialisation.
        EXPECT_EQ(store.Get(2, "nGraphicConfig", Value::kTypeNumber).GetNumber(), 1.0f);
        EXPECT_EQ(run.flow.TraceTexts("post "), Texts{kNotify});
        EXPECT_TRUE(
            run.Logged("[Crash Prevention] Last session crashed on mission Mission03, we should do "
                       "something about it"));
    }
    // Started again without a return to the menu: one step lower, then 0
    // stays 0.
    for (float expected : {0.0f, 0.0f}) {
        Start run(store);
        run.SaveReady();
        // Still set: reading the flag at start does not clear it, so every start lowers the
        // configuration until a checkpoint ends.
        EXPECT_EQ(run.flow.Var(kCrash, "bGameCrashed"), "b:1");
        EXPECT_EQ(store.Get(2, "nGraphicConfig", Value::kTypeNumber).GetNumber(), expected);
        // The notification is posted in the second round too, where the value was already 0 and
        // could not go lower.
        EXPECT_EQ(run.flow.TraceTexts("post "), Texts{kNotify});
    }
    {
        Start run(store);
        run.SaveReady();
        // This run has already started as a crashed one. Ending the checkpoint clears the stored
        // flag, and the effect shows at the next start.
        run.flow.Send(kCrash, "onEndCheckpoint");
        run.flow.Flush();
    }
    Start run(store);
    run.SaveReady();
    EXPECT_EQ(run.flow.Var(kCrash, "bGameCrashed"), "b:0");
    EXPECT_EQ(run.flow.TraceTexts("post "), Texts{});
}

TEST(CrashPreventionAIFlow, AMissingOrMistypedStoredValueCountsAsAbsent) {
    struct Case {
        const char* name;
        Value flag;
        Value config;
        const char* crashed;
        float lowered;  // -1: nothing written
    };
    // The flag decides whether a crash is seen at all, and the configuration decides what is
    // lowered. A crash with no readable number writes 0: the text 5 is not converted, or the
    // result would have been 4.
    const Case cases[] = {
        {"no flag", OVXX::kNil, N(3), "b:0", -1},
        {"flag of the wrong type", N(1), N(3), "b:0", -1},
        {"no configuration", B(true), OVXX::kNil, "b:1", 0},
        {"configuration of the wrong type", B(true), S("5"), "b:1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store store;
        // Nil here means that the entry is left out of the store, not that a nil is stored.
        if (c.flag.type != Value::kTypeNil) {
            store.Set(1, "bCheckForCrash", c.flag);
        }
        if (c.config.type != Value::kTypeNil) {
            store.Set(2, "nGraphicConfig", c.config);
        }
        Start run(store);
        run.SaveReady();
        EXPECT_EQ(run.flow.Var(kCrash, "bGameCrashed"), c.crashed);
        const Value config = store.Get(2, "nGraphicConfig", Value::kTypeNumber);
        // No crash was seen, so the 3 put in above must be untouched.
        if (c.lowered < 0) {
            EXPECT_EQ(config.GetNumber(), 3.0f);
        } else {
            // The expected value is 0, so the type is asserted first: a missing number must not
            // pass for a written zero.
            ASSERT_EQ(config.type, Value::kTypeNumber);
            EXPECT_EQ(config.GetNumber(), c.lowered);
        }
    }
}
