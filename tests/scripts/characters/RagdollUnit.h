#pragma once

// RagdollUnit: a unit carrying CharacterAI whose ragdolls (1, 3, 5, 7 and
// 9 elements) run CharacterRagdollAI on the stick skeleton of its mesh.
// Optionally the carried object (child 1 of the body group) has the stone
// skeleton and a physics twin (a scene object given to the unit). History
// records are on.

#include <memory>
#include <string>
#include <vector>

#include "RagdollRig.h"
#include "UnitWorld.h"

class RagdollUnit {
public:
    using Arg = FlowModelHost::Arg;
    using Texts = std::vector<std::string>;

    // built false: the ragdoll objects stay plain objects (no bodies).
    explicit RagdollUnit(const std::string& type = "Worker", bool built = true, bool twin = false);

    UnitWorld world;
    FlowModelHost& flow;
    Object* unit = nullptr;
    Object* mesh = nullptr;
    Object* stone = nullptr;  // the carried object, with twin only
    Object* twin = nullptr;
    Object* power = nullptr;  // a power object with no model
    std::vector<Object*> dummies;
    std::string kind;

    // The unit's CharacterAI changes state, then one tick.
    void Enter(const char* state);
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {});
    std::string O(const Object* o) const { return world.O(o); }
    std::string U() const { return world.O(unit); }
    std::string State() { return world.State(unit); }
    std::string Var(const std::string& v) { return world.Var(unit, v); }
    // The body object of the current ragdoll under the joint (P..name).
    std::string Body(const std::string& joint);
    // The joint keys of a ragdoll object's bodies, in table order.
    Texts Joints(Object* ragdoll);
    // History labels (every twelfth item).
    Texts Labels();

private:
    std::unique_ptr<StickSkeleton> mBody;
    std::unique_ptr<StickSkeleton> mStone;
};
