#pragma once

// KindWorld: units carrying their kind model (model 0) and CharacterAI on a
// SpawnerLevel, laid out as FlowModelHost::AddKindUnit makes them, their
// animated parts on clip banks of kClips clips. In-game time is the host's
// clock; each unit's sound bank holds "UnitTone00" to "UnitTone13". Mesh
// subset 0's material
// reads "Mat<object id>", resource aliases resolve to "Res/<alias>" and the
// stored effects volume is 0.8.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "scripts/characters/SpawnerLevel.h"

class KindWorld {
public:
    using Arg = FlowModelHost::Arg;
    using Texts = SpawnerLevel::Texts;
    static constexpr u32 kClips = 40;
    static constexpr u32 kSounds = 14;

    KindWorld();

    SpawnerLevel level;
    FlowModelHost& flow;

    struct Options {
        FlowModelHost::UnitParts parts;
        bool clips = true;
        // Written to the kind model before its onInit.
        std::vector<std::pair<std::string, Arg>> variables;
        // false: the kind model without CharacterAI (nor its factory).
        bool characterAI = true;
        // Carried after the kind model (and CharacterAI).
        std::vector<std::string> models;
        // The unit and its parts visible before onInit, as a scene saves
        // them.
        bool visible = false;
    };
    // The unit, its onInit run (one tick).
    Object* Make(const std::string& type, const Options& options);
    Object* Make(const std::string& type) { return Make(type, Options{}); }

    static std::string KindOf(const std::string& type);
    std::string KindOf(const Object* unit) const;
    // A unit made elsewhere (a factory's pool) that the kind calls below
    // name.
    void AddKind(const Object* unit, const std::string& kind) { mKinds.emplace_back(unit, kind); }
    std::string Var(Object* unit, const std::string& variable) { return flow.VarOf(unit, KindOf(unit), variable); }
    float Number(Object* unit, const std::string& variable);
    bool Set(Object* unit, const std::string& variable, const Arg& value) {
        return flow.SetVarOf(unit, KindOf(unit), variable, value);
    }
    std::string State(Object* unit) { return flow.StateOf(unit, KindOf(unit)); }
    // Runs body with the unit's kind model running.
    void RunAsKind(Object* unit, const std::function<void()>& body);
    // The kind model changes to the state, delivered in one tick.
    void Enter(Object* unit, const std::string& state);
    static Object* Part(Object* object, const std::vector<u32>& path);
    bool Visible(const Object* object) const;
    std::string O(const Object* object) const { return level.O(object); }
    // Trace lines of the call that name the object as first argument.
    Texts Calls(const std::string& function, const Object* object);

private:
    std::vector<std::pair<const Object*, std::string>> mKinds;
};
