#pragma once

// UnitWorld: units carrying CharacterAI on a SpawnerLevel. A unit's kind
// model is answered by name at model index 0 (the kind models are not
// built here), so events to it are traced and dropped; "EmptyRagdoll"
// runtime objects are made as plain scene objects and kept in order.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SpawnerLevel.h"

class UnitWorld {
public:
    using Arg = FlowModelHost::Arg;
    using Texts = SpawnerLevel::Texts;

    UnitWorld();

    SpawnerLevel level;
    FlowModelHost& flow;
    std::vector<Object*> ragdolls;

    // A unit of the type (FlowModelHost::AddUnit) whose model 0 is named
    // kindName, carrying CharacterAI with the factory as hCharacterFactory;
    // its onInit runs at the next tick.
    Object* MakeUnit(const std::string& type, const std::string& kindName);
    // Every variable written before the first tick, then one tick.
    Object* InitUnit(const std::string& type, const std::string& kindName,
                     const std::vector<std::pair<std::string, Arg>>& variables = {});

    // Writes the variables, then one tick (the unit's onInit).
    void InitVariables(Object* unit, const std::vector<std::pair<std::string, Arg>>& variables);

    std::string Var(Object* unit, const std::string& variable) { return flow.VarOf(unit, "CharacterAI", variable); }
    Texts Items(Object* unit, const std::string& variable) { return flow.ItemsOf(unit, "CharacterAI", variable); }
    std::string State(Object* unit) { return flow.StateOf(unit, "CharacterAI"); }
    bool Set(Object* unit, const std::string& variable, const Arg& value) {
        return flow.SetVarOf(unit, "CharacterAI", variable, value);
    }
    // The sub-object at those child indexes ({0, 1}: the second child of
    // the first child), or null.
    static Object* Part(Object* object, const std::vector<u32>& path);
    bool Suspended(const Object* object) const;

    // ---- a loaded level ----
    // The kind model's name of a unit type ("Worker": "CharacterWorkerAI").
    static std::string KindOf(const std::string& type);
    // Loads a level with the paths P1, P2... (alias "PathA": way points at
    // x = 0, 10, 20) and pools of those sizes, each unit carrying
    // CharacterAI; the units' onInit runs in the load's frame.
    void LoadLevel(const std::vector<std::pair<std::string, int>>& pools, int paths = 1);
    Object* Path(int index) { return flow.Made("PathA").at(static_cast<size_t>(index)); }
    // CharacterFactoryAI.LaunchUnit run on the factory with the UnitType
    // element parsed from the text.
    void Launch(const std::string& type, Object* path, const std::string& unitType, const Arg& startFactor = Arg::Nil(),
                const Arg& finalAngle = Arg::Nil());
    // Runs body with the unit's CharacterAI instance running.
    void RunAsUnit(Object* unit, const std::function<void()>& body);
    // The unit of the pool at that key position.
    Object* PoolUnit(const std::string& pool, size_t position);
    bool Visible(const Object* object) const;
    std::string O(const Object* object) const { return level.O(object); }

private:
    std::map<const Object*, std::string> mKinds;
    std::vector<Object*> mPending;
};

// The trace's send, post and now lines (the messages a unit sends and
// the ones it gets back at once), in order.
inline std::vector<std::string> Events(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (line.rfind("send ", 0) == 0 || line.rfind("post ", 0) == 0 || line.rfind("now ", 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}
