#pragma once

// TowerBody: a siege tower on a SpawnerLevel carrying CharacterWoodTowerAI,
// laid out as the model finds it: the tower object's child 0 holds the body
// (hWoodtower, child 0 of child 0), whose children are the parts, part i
// placed at (i, 2i, -i). Body and parts play banks of three clips (clip 2,
// the gate, spans key frames 200 to 222); the tower plays seven sounds.
// onInit has run. In-game time is `now`; mesh opacities live in `opacity`
// (1 until set), thrown parts' velocities in `velocities`, and
// object.hasController(part, 3) answers true for the parts in `bodies`
// (unless the parts carry the engine's bodies).
// The calls the tower makes on its parts and itself are traced.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scripts/characters/SpawnerLevel.h"

class TowerBody {
public:
    using Arg = FlowModelHost::Arg;
    using Texts = std::vector<std::string>;
    static constexpr const char* kModel = "CharacterWoodTowerAI";
    static constexpr float kGateLastFrame = 222.0f;

    struct Options {
        unsigned parts = 19;
        // tAllChannelName cut to that many names (-1: kept).
        int channels = -1;
        // Written to the model before its onInit.
        std::vector<std::pair<std::string, Arg>> variables;
        // The parts carry the engine's box bodies, and velocities and
        // controller tests are the engine's own.
        bool bodies = false;
    };
    TowerBody() : TowerBody(Options{}) {}
    explicit TowerBody(const Options& options);

    SpawnerLevel level;
    FlowModelHost& flow;
    Object* unit = nullptr;
    Object* body = nullptr;
    std::vector<Object*> parts;
    float now = 100.0f;
    std::map<const Object*, float> opacity;
    std::set<const Object*> bodies;
    std::vector<std::pair<const Object*, std::vector<float>>> velocities;

    bool Set(const std::string& variable, const Arg& value) { return flow.SetVarOf(unit, kModel, variable, value); }
    std::string Var(const std::string& variable) { return flow.VarOf(unit, kModel, variable); }
    Texts Items(const std::string& variable) { return flow.ItemsOf(unit, kModel, variable); }
    std::string State() { return flow.StateOf(unit, kModel); }
    // Delivered, one tick.
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {});
    // onStart as the launcher sends it: (2, difficulty 1, angle 90, factory).
    void Start();
    // The model changes to the state, delivered in one tick.
    void Enter(const std::string& state);
    std::string O(const Object* object) const { return level.O(object); }
    // A log line since the last ClearLog holds the text.
    bool LogHas(const std::string& text);
    // The traced calls whose first argument is the object, written
    // "family.function(rest)" without the object: "dynamics.setIdle(b:0)".
    Texts On(const Object* object) const;
    // The same, only those of that function ("dynamics.setIdle").
    Texts On(const Object* object, const std::string& function) const;
    // Indexes of the parts given a channel "None".
    std::vector<int> Detached() const;
    // The items of tCurPartsDestroyed as part indexes (-1: not a part).
    std::vector<int> Destroyed();

private:
    void OverrideBodies();
};
