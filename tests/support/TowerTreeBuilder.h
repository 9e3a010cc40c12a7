#pragma once

// TowerTreeBuilder: tower object trees in a FlowModelHost scene, as the
// tower models find them: child 0 the stairs (each stair a group of state
// groups, each state group one object per block, the last row being the
// collision blocks), child 1 the building steps (BuildingStepAI with their
// values), child 2 the dummy stairs (a dummy per state group and block,
// each with one prop that holds a light) and, optionally, child 3 an
// alternative finished tower whose child 0 is a light.
//
//   FlowModelHost flow;
//   TowerTreeBuilder builder(flow);
//   TowerTreeBuilder::Spec spec;
//   spec.stairs = {3, 2};
//   spec.steps = {{0, 1, true, false}};
//   TowerTreeBuilder::Tree tree = builder.Build(spec);
//   builder.AttachTower(tree);          // TowerAI on tree.tower
//
// While the builder lives, scene.createRuntimeObject makes the blocks:
// "RT_TowerBlockDummy" gives a new object of the scene carrying
// TowerBlockAI (in Blocks(), in order); every other name goes to the
// engine. Objects are numbered from 0x100 in creation order. One builder
// per host.

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "support/FlowModelHost.h"

class AIModelInstance;
class Object;
class Scene;

class TowerTreeBuilder {
public:
    struct Step {
        float stair = 0.0f;  // nStairsIndex
        float block = 1.0f;  // nBlockIndex, from 1
        bool enableOnInit = false;
        bool willEnter = false;
    };
    struct Spec {
        std::vector<int> stairs = {3};  // blocks per stair
        int stateGroups = 5;            // per stair, the collision row included
        std::vector<Step> steps;
        bool dummyStairs = true;   // child 2
        bool finishTower = false;  // child 3, with its light
        // State objects with a shape attribute (what the mesh merge needs),
        // and with a box mesh of that many subsets (0: none), each holding
        // the box's eight corners.
        bool shapes = true;
        u32 meshSubsets = 1;
    };
    // A vertex of a state mesh: position and normal.
    struct Vertex {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        float nx = 0.0f, ny = 1.0f, nz = 0.0f;
    };
    using Subset = std::vector<Vertex>;
    struct Tree {
        Object* tower = nullptr;
        Object* stairsGroup = nullptr;
        Object* stepsGroup = nullptr;
        Object* dummyGroup = nullptr;
        Object* finish = nullptr;
        Object* finishLight = nullptr;
        std::vector<Object*> stairs;
        // states[s][k][b]: stair s, state group k, block b.
        std::vector<std::vector<std::vector<Object*>>> states;
        // dummies[s][k][b] and their props (one each, with its light).
        std::vector<std::vector<std::vector<Object*>>> dummies;
        std::vector<Object*> props;
        std::vector<Object*> steps;
    };

    explicit TowerTreeBuilder(FlowModelHost& flow, u32 sceneNumber = 1);
    ~TowerTreeBuilder();
    TowerTreeBuilder(const TowerTreeBuilder&) = delete;
    TowerTreeBuilder& operator=(const TowerTreeBuilder&) = delete;

    // The tree, with BuildingStepAI on every step (its values as initial
    // values); no model on the tower yet.
    Tree Build(const Spec& spec);
    // TowerAI on the tower object (defaults applied).
    AIModelInstance* AttachTower(const Tree& tree);

    // A new object of the scene with those attribute kinds.
    Object* NewObject(u32 kinds = 0);
    // Makes child the last child of parent, keeping its global transform.
    static void AddChild(Object* parent, Object* child);
    // Gives the object a new mesh of those subsets (a shape attribute made
    // when it has none).
    void SetMesh(Object* object, const std::vector<Subset>& subsets);
    // The vertices of subset j of the object's mesh (none without one).
    Subset Vertices(const Object* object, u32 subset);
    // Tags the object in its scene.
    void Tag(Object* object, const char* tag);
    Scene* GetScene() const { return mScene; }

    // The blocks scene.createRuntimeObject made, in order.
    const std::vector<Object*>& Blocks() const { return mBlocks; }
    // The instance running a model on an object the builder made or
    // attached, or null.
    AIModelInstance* InstanceOf(const Object* object, const std::string& model) const;

    // The object's id as object.getIDString writes it.
    static std::string IDString(const Object* object);
    // "o<id>", as FlowModelHost's trace writes objects.
    static std::string O(const Object* object);

private:
    struct Attached {
        const Object* object;
        std::string model;
        AIModelInstance* instance;
    };
    static i32 CreateRuntimeObject(i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results);

    static TowerTreeBuilder* sCurrent;

    FlowModelHost& mFlow;
    u32 mSceneNumber;
    Scene* mScene = nullptr;
    u32 mNextId = 0x100;
    std::vector<Object*> mBlocks;
    std::vector<Attached> mAttached;
};
