/*
 * Runs the power manager model in a simulated host and gives tests short calls to configure it,
 * drive it and read it back. The constructor builds the tagged objects, attaches the manager and
 * replaces the engine and package functions with answers taken from the fixture's members. A test
 * usually loads a configuration, posts an event and ticks the host, then reads variables as text
 * or filters the trace for what was sent. Answers are worked out at call time, so a member changed
 * between two events counts from the next call on. Configuration must be in place before the event
 * that reads it.
 */
#pragma once

// PowerManagerFixture: PowerManagerAI on the target finder "Player1" in a
// flow host. The scene's tagged objects are "Player1" (the manager's
// object), "SceneManager", "TowerManager", "Camera_Player1" and
// "Camera_Player2"; users 0-2 exist. Power objects come from
// peltoResource.createObjectWithAlias, each with the probe model at index
// 0. The session settings, input kinds and game clocks are answered by the
// fixture; events to models not landed are read in the trace:
//
//   Load(PowerSettingsBuilder::Complete());         // config and settings
//   Init();                                         // onInitializePowerManager(1, 0, false)
//   Table("tPowersNameByID")                        // {"s:Fireball", ...}
//   Sends("u1 PlayerAI.")                           // {"send u1 PlayerAI.onLockFinder(b:0)", ...}

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPITable.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "SDK/OVXXSDK.h"
#include "powers/PowerManagerAI.h"
#include "support/AIProbeModel.h"
#include "support/FlowModelHost.h"
#include "support/PowerSettingsBuilder.h"

class PowerManagerFixture : public ::testing::Test {
protected:
    using Value = OVXX::AIVariable;
    using Arg = FlowModelHost::Arg;

    static constexpr const char* kModel = "PowerManagerAI";
    // Ids are kept in separate ranges: the tagged objects use 10 to 14, and the power objects are
    // numbered from 100.
    static constexpr u32 kFinderId = 10;
    // The clocks answer different constants, so a value found in a variable or an event shows
    // which clock, and which form of the call, it came from.
    static constexpr float kGameTimeAll = 42.0f;  // getElapsedInGameTime(true, true)
    static constexpr float kGameTime = 7.0f;      // any other form
    static constexpr float kMiniGameTime = 3.0f;
    static constexpr float kVolume = 0.8f;

    // Session dictionary indices the fixture answers.
    static constexpr float kLevelVariables = 1.0f;
    // These stand for dictionary handles and must stay distinct, since the later reads compare
    // them. Players' dictionaries are 10 plus the player number, so a value here should stay below
    // 10.
    static constexpr float kRunningVariables = 4.0f;
    static constexpr float kConfiguration = 5.0f;

    // Everything is set up in the constructor, so a derived fixture's SetUp already finds the
    // manager attached and the answers installed. The tagged objects come before the models that
    // are attached to them.
    PowerManagerFixture() {
        ai_probe::Reset();
        flow.AddUser(1);
        flow.AddUser(2);
        finder = AddTagged("Player1", kFinderId);
        AddTagged("SceneManager", 11);
        AddTagged("TowerManager", 12);
        AddTagged("Camera_Player1", 13);
        AddTagged("Camera_Player2", 14);
        manager = flow.Attach(kModel, finder);
        // The mission configuration lives in the xml variable of a probe.
        mMissionHolder = flow.Attach(ai_probe::kName, tagged["TowerManager"]);
        arcanes[1] = {"Fire", "Water"};
        arcanes[2] = {"Water", "Air"};
        InstallAnswers();
        flow.TracePackage("korvaGame", "setPowerState");
        flow.TracePackage("peltoEventManager", "sendEventToEventManager");
        flow.TracePackage("peltoBusiness");
        flow.AnswerVariable("MainMenuAI", "sChosenMission", Arg::Text("Mission07"));
    }

    // The tag lookup searches this map at each call, so an object added during a test is found as
    // well. Using a tag again points it at the new object.
    Object* AddTagged(const std::string& tag, u32 id) {
        Object* object = flow.Host().AddObject(id, 1);
        tagged[tag] = object;
        return object;
    }

    // The mission configuration (absent when missionConfig is empty) names
    // the settings resource "PowerSettings", written from the builder.
    // Resources are read once per name: every text gets a name of its own.
    std::string AddSettings(const PowerSettingsBuilder& settings) {
        // The counter is shared with the mission configurations and goes up before use, so the
        // first Load makes "PowerSettings1" and then "MissionConfig2".
        const std::string name = "PowerSettings" + std::to_string(++mResources);
        flow.AddXMLResource(name, settings.Text());
        return name;
    }
    void Load(const PowerSettingsBuilder& settings) {
        // The settings are added first because the mission text has to hold their resource name.
        SetMissionConfig(PowerSettingsBuilder::MissionConfig(AddSettings(settings)));
    }
    // A failed ASSERT leaves only this function. The calling test is marked as failed but runs on.
    void SetMissionConfig(const std::string& text) { ASSERT_TRUE(TrySetMissionConfig(text)) << text; }
    // The same, false when the text is no document; "" for none.
    bool TrySetMissionConfig(const std::string& text) {
        // The flags are set before the text is parsed, so after a false result the manager is
        // still told that a mission configuration exists and reads whatever xDoc then holds.
        mHasMission = !text.empty();
        mMissionIsNumber = false;
        if (!mHasMission) {
            return true;
        }
        const std::string name = "MissionConfig" + std::to_string(++mResources);
        flow.AddXMLResource(name, text);
        bool loaded = false;
        // The document is created while the probe is the current instance, so it ends up in the
        // probe's xDoc, where the configuration answer looks for it.
        flow.Host().RunAs(mMissionHolder, [&] {
            PowerManagerAI m;
            loaded = OVXX::xml.createFromResource(m.GetVariable(OVXX::S("xDoc")), OVXX::S(name.c_str())).IsTrue();
        });
        return loaded;
    }

    // The mission configuration variable answers a number, no document.
    void NumberAsMissionConfig() {
        mHasMission = true;
        // Checked before the document is read, so it hides one loaded earlier. The next
        // TrySetMissionConfig clears it.
        mMissionIsNumber = true;
    }

    // Only queues the event: without a Tick after it the handler has not run. This lets a test
    // queue several events for one tick.
    void Post(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        ASSERT_TRUE(flow.Host().PostEvent(finder, kModel, handler, arguments)) << handler;
    }
    // onInitializePowerManager(player, 0, autoAim), delivered.
    void Init(float player = 1.0f, bool autoAim = false) {
        Post("onInitializePowerManager", {Arg::Number(player), Arg::Number(0), Arg::Boolean(autoAim)});
        flow.Tick();
    }
    void Start() {
        Post("onStart");
        flow.Tick();
    }

    // ---- the manager's variables ----
    void As(const std::function<void(PowerManagerAI&)>& body) {
        flow.Host().RunAs(manager, [&] {
            PowerManagerAI m;
            body(m);
        });
    }
    std::string Var(const std::string& name) {
        std::string text;
        As([&](PowerManagerAI& m) { text = ai_probe::Describe(m.GetVariable(OVXX::S(name.c_str()))); });
        return text;
    }
    // True when the value SetVariable gives back has the type of the one passed in. Only the type
    // is compared, so true doesn't prove that the content is equal.
    bool SetVar(const std::string& name, const Value& value) {
        bool same = false;
        As([&](PowerManagerAI& m) {
            const Value now = m.SetVariable(OVXX::S(name.c_str()), value);
            same = now.type == value.type;
        });
        return same;
    }
    // Copies the entries out as text in index order from 0, so the result is a snapshot that later
    // events don't change.
    std::vector<std::string> Table(const std::string& name) {
        std::vector<std::string> entries;
        As([&](PowerManagerAI& m) {
            const Value t = m.GetVariable(OVXX::S(name.c_str()));
            const int size = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < size; ++i) {
                entries.push_back(ai_probe::Describe(OVXX::table.getAt(t, OVXX::N(static_cast<float>(i)))));
            }
        });
        return entries;
    }
    // Writes the table's entries (numbers, booleans; "nil" for nil).
    void SetTable(const std::string& name, const std::vector<Value>& values) {
        As([&](PowerManagerAI& m) {
            const Value t = m.GetVariable(OVXX::S(name.c_str()));
            // The existing table is emptied and refilled instead of being replaced, so the
            // variable keeps its table. The values take the indices 0, 1, 2 in the order given.
            OVXX::table.empty(t);
            for (const Value& v : values) {
                OVXX::table.add(t, v);
            }
        });
    }
    std::string Entry(const std::string& name, int index) {
        const std::vector<std::string> entries = Table(name);
        // "none" means the index is outside the table, which keeps it apart from "nil", an entry
        // that exists and holds nil.
        return index >= 0 && index < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(index)] : "none";
    }
    std::string Key(const std::string& name, const std::string& key) {
        std::string text;
        As([&](PowerManagerAI& m) {
            const Value ht = m.GetVariable(OVXX::S(name.c_str()));
            text = ai_probe::Describe(OVXX::hashtable.get(ht, OVXX::S(key.c_str())));
        });
        return text;
    }
    int KeyCount(const std::string& name) {
        int size = 0;
        As([&](PowerManagerAI& m) {
            size = static_cast<int>(OVXX::hashtable.getSize(m.GetVariable(OVXX::S(name.c_str()))).ToNumber());
        });
        return size;
    }

    // ---- trace ----
    // The event sends whose target and model start with the text
    // ("u1 PlayerAI."), in order; the verb is kept.
    std::vector<std::string> Sends(const std::string& target) {
        std::vector<std::string> lines;
        for (const std::string& line : flow.TraceTexts()) {
            const size_t space = line.find(' ');
            const std::string verb = line.substr(0, space);
            std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
            // A post line has one more word between the verb and the target, and it is dropped
            // before the comparison. The line is returned with that word still in it.
            if (verb == "post") {
                const size_t second = rest.find(' ');
                rest = second == std::string::npos ? "" : rest.substr(second + 1);
            }
            // rfind with position 0 looks only at the start, so a target named later in the line,
            // among the arguments, doesn't count.
            if ((verb == "send" || verb == "post" || verb == "now") && rest.rfind(target, 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    std::vector<std::string> Packages(const std::string& prefix) { return flow.TraceTexts("pkg " + prefix); }
    // The power object made for the alias, or null.
    Object* PowerObject(const std::string& alias) const {
        for (const auto& made : created) {
            if (made.first == alias) {
                return made.second;
            }
        }
        return nullptr;
    }
    std::string PowerRef(const std::string& alias) const {
        const Object* object = PowerObject(alias);
        // Ids are digits, so "o?" can't be mistaken for a real object when the power was never
        // created.
        return object != nullptr ? "o" + std::to_string(object->GetID()) : "o?";
    }
    int LogCount(const std::string& text) { return flow.Host().GetLog().Count(text); }
    int LogPrefix(const std::string& prefix) { return flow.Host().GetLog().CountPrefix(prefix); }

    FlowModelHost flow;
    Object* finder = nullptr;
    AIModelInstance* manager = nullptr;
    std::map<std::string, Object*> tagged;
    // In order of creation, with repeated aliases kept, so a test can check both the order and the
    // count. Its size also sets the id of the next power object.
    std::vector<std::pair<std::string, Object*>> created;

    // Answers: per player number, the selected element names.
    std::map<int, std::vector<std::string>> arcanes;
    bool tablet = false;
    // When false, getSessionBool gives back no result at all, which is a different case from
    // answering false. The flag for the input kind works the same way.
    bool tabletBound = true;
    bool inputBound = true;
    float inputKind = 1.0f;  // kInputPad
    // The first argument of each getPlayerInput call, with -99 when there was none. It is recorded
    // even while inputBound is false.
    std::vector<float> inputAsked;

private:
    using Slot = ScriptAPI::Slot;

    // Stores a single result and reports one. The store is skipped when the caller passes no room
    // for results.
    static i32 One(Value* results, const Value& value) {
        if (results != nullptr) {
            results[0] = value;
        }
        return 1;
    }
    static std::string TextOf(i32 count, const Value* arguments, i32 i) {
        const char* text = i < count && arguments[i].type == Value::kTypeString ? arguments[i].ToString() : nullptr;
        return text != nullptr ? text : "";
    }
    Value Pooled(const std::string& text) { return flow.Host().S(text); }

    void InstallAnswers() {
        flow.OverrideSlot(Slot::scene_getTaggedObject, [this](i32 count, const Value* arguments, Value* results) {
            // The tag is the second argument; the first is not looked at. An unknown tag answers
            // nil.
            const auto found = tagged.find(TextOf(count, arguments, 1));
            return One(results, found == tagged.end() ? Value::MakeNil()
                                                      : flow.Host().H(AIModelManager::kHandleObject, found->second));
        });
        flow.OverrideSlot(
            Slot::application_getCurrentUserAIVariable, [this](i32 count, const Value* arguments, Value* results) {
                const bool config =
                    TextOf(count, arguments, 0) == "MainAI" && TextOf(count, arguments, 1) == "xCurMissionConfig";
                // Any other model or variable, and a mission that was never set, is answered as
                // nil, so a new read in the manager needs its own answer here.
                if (!config || !mHasMission) {
                    return One(results, Value::MakeNil());
                }
                if (mMissionIsNumber) {
                    return One(results, OVXX::N(3));
                }
                // Passes the question on as a read of xDoc on the TowerManager probe. It goes
                // through the published function table, so the caller gets what
                // object_getAIVariable itself would answer.
                const Value read[3] = {flow.Host().H(AIModelManager::kHandleObject, tagged["TowerManager"]),
                                       Value::MakeString(ai_probe::kName), Value::MakeString("xDoc")};
                return ScriptAPITable::GetPublished()->GetFunction(Slot::object_getAIVariable)(3, read, results);
            });
        flow.OverridePackage("peltoResource", "getResourceName", [](i32 count, const Value* arguments, Value* results) {
            return One(results, count > 0 ? arguments[0] : Value::MakeNil());
        });
        flow.OverridePackage("peltoResource", "createObjectWithAlias",
                             [this](i32 count, const Value* arguments, Value* results) {
                                 const std::string alias = TextOf(count, arguments, 1);
                                 // The id is taken before the object joins the list, so the first
                                 // power object is 100 and the next 101. The probe is attached
                                 // before the handle is returned, so the object already has its
                                 // model when the manager gets it.
                                 Object* object = flow.Host().AddObject(100 + static_cast<u32>(created.size()), 1);
                                 flow.Attach(ai_probe::kName, object);
                                 created.emplace_back(alias, object);
                                 return One(results, flow.Host().H(AIModelManager::kHandleObject, object));
                             });
        flow.OverridePackage("peltoSave", "getSessionDictionary",
                             [this](i32 count, const Value* arguments, Value* results) {
                                 const std::string name = TextOf(count, arguments, 0);
                                 if (name == "LevelVariables") {
                                     return One(results, OVXX::N(kLevelVariables));
                                 }
                                 if (name == "RunningVariables") {
                                     return One(results, OVXX::N(kRunningVariables));
                                 }
                                 if (name.rfind("Player", 0) == 0 && count > 1 && arguments[1] == kLevelVariables) {
                                     // "Player2" gives 12. The leading "0" keeps stof from
                                     // throwing when nothing follows "Player", and the answer is
                                     // then 10. The second argument must be the level dictionary,
                                     // otherwise the answer is nil.
                                     return One(results, OVXX::N(10.0f + std::stof("0" + name.substr(6))));
                                 }
                                 return One(results, Value::MakeNil());
                             });
        flow.OverridePackage("peltoSave", "getSessionString",
                             [this](i32 count, const Value* arguments, Value* results) {
                                 // Undoes the 10 added by getSessionDictionary: dictionary 11 is
                                 // player 1.
                                 const int player = count > 0 ? static_cast<int>(arguments[0].ToNumber()) - 10 : 0;
                                 const std::string key = TextOf(count, arguments, 1);
                                 const auto found = arcanes.find(player);
                                 if (found != arcanes.end() && key.rfind("nSelectedArcane", 0) == 0) {
                                     // The prefix is 15 characters long, so "nSelectedArcane2"
                                     // gives 2, and with the default elements player 1 gets
                                     // "Water". The "0" in front makes a key without a number read
                                     // as 0.
                                     const size_t i = static_cast<size_t>(std::stoi("0" + key.substr(15)));
                                     // Names count from 1 while the vector counts from 0. A number
                                     // of 0 or past the end answers nil, so giving a player a
                                     // shorter list is enough to leave a choice open.
                                     if (i >= 1 && i <= found->second.size()) {
                                         return One(results, Pooled(found->second[i - 1]));
                                     }
                                 }
                                 return One(results, Value::MakeNil());
                             });
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* arguments, Value* results) {
            if (!tabletBound) {
                return 0;
            }
            // The flag is given only for the right dictionary and key. A read through the wrong
            // dictionary answers false even when tablet is true.
            const bool asked =
                count > 1 && arguments[0] == kRunningVariables && TextOf(count, arguments, 1) == "bTabletMode";
            return One(results, OVXX::B(asked && tablet));
        });
        flow.OverridePackage("peltoSave", "getStoredDictionary", [](i32 count, const Value* arguments, Value* results) {
            return One(results,
                       TextOf(count, arguments, 0) == "Configuration" ? OVXX::N(kConfiguration) : Value::MakeNil());
        });
        flow.OverridePackage("peltoSave", "getStoredNumber", [](i32 count, const Value* arguments, Value* results) {
            // The volume needs both the index handed out by getStoredDictionary and the right key.
            // Otherwise nil is answered, so the default in the manager would show.
            const bool volume =
                count > 1 && arguments[0] == kConfiguration && TextOf(count, arguments, 1) == "nVolumeSFX";
            return One(results, volume ? OVXX::N(kVolume) : Value::MakeNil());
        });
        flow.OverridePackage("korvaGame", "getPlayerInput", [this](i32 count, const Value* arguments, Value* results) {
            // Recorded before the bound check, so a test can see that the manager asked even when
            // it got no answer.
            inputAsked.push_back(count > 0 ? arguments[0].ToNumber() : -99.0f);
            if (!inputBound) {
                return 0;
            }
            results[0] = OVXX::N(inputKind);
            results[1] = OVXX::N(0);
            // Two results are reported: the input kind, which a test may change, and a second
            // number fixed at 0.
            return 2;
        });
        flow.OverridePackage("korvaGame", "getElapsedInGameTime",
                             [](i32 count, const Value* arguments, Value* results) {
                                 // Both flags have to be passed and true. A single true or no
                                 // argument gives 7, so 42 proves the full form of the call.
                                 const bool all = count > 1 && arguments[0].IsTrue() && arguments[1].IsTrue();
                                 return One(results, OVXX::N(all ? kGameTimeAll : kGameTime));
                             });
        flow.OverridePackage("korvaGame", "getElapsedMiniGameTime",
                             [](i32, const Value*, Value* results) { return One(results, OVXX::N(kMiniGameTime)); });
    }

    AIModelInstance* mMissionHolder = nullptr;
    // With mMissionIsNumber this gives three situations: no mission answers nil, a mission with
    // the number flag answers 3, and a mission without it answers the document.
    bool mHasMission = false;
    bool mMissionIsNumber = false;
    int mResources = 0;
};
