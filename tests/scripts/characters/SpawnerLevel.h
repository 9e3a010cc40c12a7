#pragma once

// SpawnerLevel: a level scene on a FlowModelHost for the wave spawner:
// MainAI on user 0 holding the mission and level documents, the factory
// object (tagged "SceneManager") carrying CharacterFactoryAI, the tower
// object ("TowerManager"), session settings, path aliases whose objects
// carry PathAI and PathQueueManagerAI, and unit aliases that make units of
// one type. Mission events and HUD labels are recorded.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "support/FlowModelHost.h"
#include "support/LogRecorder.h"

class SpawnerLevel {
public:
    using Arg = FlowModelHost::Arg;
    using Texts = std::vector<std::string>;

    static constexpr u32 kFactoryId = 0x100;
    static constexpr u32 kTowerId = 0x200;

    // withMain false: no MainAI on user 0, so no documents at all.
    explicit SpawnerLevel(bool withMain = true);

    FlowModelHost flow;
    Object* factory = nullptr;
    Object* tower = nullptr;

    // ---- settings ----
    void SetMission(const std::string& text) { EXPECT_TRUE(flow.SetXMLVariable("MainAI", "xCurMissionConfig", text)); }
    void SetLevel(const std::string& text) { EXPECT_TRUE(flow.SetXMLVariable("MainAI", "xCurLevelConfig", text)); }
    // The wave document under its resource name (getResourceName answers
    // an alias as itself).
    void SetWaves(const std::string& name, const std::string& text) { flow.AddXMLResource(name, text); }
    void SetSessionBool(const std::string& dictionary, const std::string& name, bool value) {
        mBools[dictionary + "/" + name] = value;
    }
    // "LevelVariables/Player<id>" strings.
    void SetSessionString(const std::string& dictionary, const std::string& name, const std::string& value) {
        mStrings[dictionary + "/" + name] = value;
    }

    // ---- objects ----
    // Paths of that alias: way points at x = 0, 10, 20... (points of them),
    // with PathQueueManagerAI unless queue is false.
    void DefinePath(const std::string& alias, int points = 3, bool queue = true);
    // Units of that type.
    void DefineUnit(const std::string& alias, const std::string& type);
    // Every unit type of the sample level in its two looks ("RT_<Type>_A",
    // "RT_<Type>_B").
    void DefineSampleUnits() {
        for (const char* type :
             {"Worker", "SuperWorker", "Supervisor", "Priest", "SuperPriest", "Urn", "SiegeTower", "Boat"}) {
            for (const char* look : {"_A", "_B"}) {
                DefineUnit(std::string("RT_") + type + look, type);
            }
        }
    }
    u32 NextId() { return mNextId += 0x10; }

    // ---- factory ----
    // onLoadLevel delivered (onInit first) and one tick.
    void Load();
    std::string Var(const std::string& variable) { return flow.VarOf(factory, "CharacterFactoryAI", variable); }
    float Number(const std::string& variable);
    Texts Keys(const std::string& variable) { return flow.KeysOf(factory, "CharacterFactoryAI", variable); }
    Texts Items(const std::string& variable) { return flow.ItemsOf(factory, "CharacterFactoryAI", variable); }
    std::string At(const std::string& variable, const std::string& key) {
        return flow.AtOf(factory, "CharacterFactoryAI", variable, key);
    }
    std::string State() { return flow.StateOf(factory, "CharacterFactoryAI"); }
    bool Set(const std::string& variable, const Arg& value) {
        return flow.SetVarOf(factory, "CharacterFactoryAI", variable, value);
    }
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.SendTo(factory, "CharacterFactoryAI", handler, arguments);
    }
    // Writes through the running factory: each (key, value) into the
    // hashtable variable (values: units by object, texts, numbers).
    void Put(const std::string& variable, const std::string& key, const Arg& value);
    void Append(const std::string& variable, const Arg& value);
    void Remove(const std::string& variable, const std::string& key);
    void Empty(const std::string& table);
    // As the launcher does: the unit out of its pool into the active
    // tables, its type counted.
    void Activate(Object* unit, const std::string& type, const std::string& pool);

    // ---- what happened ----
    Texts Trace(const std::string& prefix) const { return flow.TraceTexts(prefix); }
    // Log lines of that level since the last ClearLog, in order.
    Texts Log(LogRecorder::Level level);
    bool Logged(const std::string& text);
    void ClearLog() { mLogStart = flow.Host().GetLog().Lines().size(); }
    std::string O(const Object* object) const { return "o" + std::to_string(object->GetID()); }

private:
    std::map<std::string, bool> mBools;
    std::map<std::string, std::string> mStrings;
    std::vector<std::string> mDictionaries;
    u32 mNextId = 0x1000;
    size_t mLogStart = 0;
};
