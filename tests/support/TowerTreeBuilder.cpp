/*
 * Builds real engine objects through the test host and links them into the child order that the
 * tower models look up by index. Meshes, sensors and tags are made through script slots, the same
 * functions that scripts call. The builder also takes over the runtime object slot, so blocks
 * created by a running model are recorded beside the objects from Build. Models attached along the
 * way go into one list, which InstanceOf searches. A builder must be alive while models create
 * blocks, since the slot function finds it through a static pointer.
 */
#include "support/TowerTreeBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "support/GraphicsDoubles.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

// The slot override is a plain function without a context argument, so it reaches the builder
// through this pointer.
TowerTreeBuilder* TowerTreeBuilder::sCurrent = nullptr;

// The first object takes id 0x100 and belongs to no tree; it exists to bring the scene into being.
// On a fresh builder the tower made by Build is therefore 0x101, its stairs group 0x102 and its
// steps group 0x103.
TowerTreeBuilder::TowerTreeBuilder(FlowModelHost& flow, u32 sceneNumber) : mFlow(flow), mSceneNumber(sceneNumber) {
    // The scene is made with its first object.
    Object* first = mFlow.Host().AddObject(mNextId++, mSceneNumber);
    // The lookup uses the scene's name, "HostScene1" for scene number 1, and must follow
    // AddObject. EXPECT_NE records a failure without stopping the constructor.
    mScene = mFlow.Host().GetGame()->FindReferencedScene(
        Game::GetSceneKey(String(("HostScene" + std::to_string(mSceneNumber)).c_str())));
    EXPECT_NE(mScene, nullptr);
    first->SetScene(mScene);
    sCurrent = this;
    // The construction meshes are runtime meshes.
    ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
    mFlow.OverrideSlot(Slot::scene_createRuntimeObject, &TowerTreeBuilder::CreateRuntimeObject);
}

TowerTreeBuilder::~TowerTreeBuilder() {
    // The slot override is not removed here. With the pointer cleared, a later call through it
    // goes on to the engine's own function.
    sCurrent = nullptr;
    ResourceFactory::RegisterClass(GFXMesh::kResourceType, nullptr);
}

// Returns the number of results written. The name is the second argument; with fewer than two
// arguments it stays null and the call is passed on to the engine unchanged.
i32 TowerTreeBuilder::CreateRuntimeObject(i32 count, const Value* arguments, Value* results) {
    const char* name = count >= 2 ? arguments[1].ToString() : nullptr;
    TowerTreeBuilder* self = sCurrent;
    if (self == nullptr || name == nullptr || std::string(name) != "RT_TowerBlockDummy") {
        return AIAPI::scene::createRuntimeObject(count, arguments, results);
    }
    Object* block = self->NewObject();
    self->mBlocks.push_back(block);
    // The instance is recorded even when Attach gives null, so InstanceOf then returns null for
    // this block.
    self->mAttached.push_back({block, "TowerBlockAI", self->mFlow.Attach("TowerBlockAI", block)});
    results[0] = self->mFlow.Host().H(AIModelManager::kHandleObject, block);
    return 1;
}

// Each call uses up one id, so adding or reordering calls shifts the ids of the objects made
// later. With kinds 0 no attributes are created here.
Object* TowerTreeBuilder::NewObject(u32 kinds) {
    Object* object = mFlow.Host().AddObject(mNextId++, mSceneNumber);
    object->SetScene(mScene);
    if (kinds != 0) {
        object->CreateAttributes(kinds, false);
    }
    return object;
}

void TowerTreeBuilder::AddChild(Object* parent, Object* child) {
    // A parent gets its group attributes with its first child. ASSERT_TRUE needs a void function
    // and leaves just this one, so the caller carries on after a failure.
    if (parent->GetGroupAttributes() == nullptr) {
        ASSERT_TRUE(parent->CreateGroupAttributes());
    }
    ASSERT_TRUE(parent->GetGroupAttributes()->AddChild(child, true, -1));
}

// Starts from a box mesh with the right number of subsets, then gives each subset its vertices
// through the script slots: create the storage, lock, write positions and normals, unlock. The
// mesh goes to the shape once all subsets are filled.
void TowerTreeBuilder::SetMesh(Object* object, const std::vector<Subset>& subsets) {
    if (object->GetAttributes(Object::kAttributeShape) == nullptr) {
        object->CreateAttributes(Object::kAttributeShape, false);
    }
    GFXMesh* mesh =
        graphics_doubles::MakeBoxMesh(Box{{-1.0f, 0.0f, -1.0f}, {1.0f, 2.0f, 1.0f}}, static_cast<u32>(subsets.size()));
    {
        ScriptTestHost::Scope scope(mFlow.Host());
        ScriptTestHost& host = mFlow.Host();
        const Value m = host.H(AIModelManager::kHandleMesh, mesh);
        for (size_t j = 0; j < subsets.size(); ++j) {
            const Value sj = ScriptTestHost::N(static_cast<float>(j));
            host.Call(Slot::mesh_createSubsetVertexData,
                      {m, sj, ScriptTestHost::N(static_cast<float>(subsets[j].size()))});
            // An empty subset keeps its zero-sized vertex data and is not locked, as there is
            // nothing to write.
            if (subsets[j].empty()) {
                continue;
            }
            EXPECT_TRUE(
                host.Call(Slot::mesh_lockSubsetVertexData, {m, sj, ScriptTestHost::N(2.0f)}).results[0].IsTrue());
            for (size_t k = 0; k < subsets[j].size(); ++k) {
                const Vertex& v = subsets[j][k];
                const Value vk = ScriptTestHost::N(static_cast<float>(k));
                host.Call(Slot::mesh_setSubsetVertexPosition,
                          {m, sj, vk, ScriptTestHost::N(v.x), ScriptTestHost::N(v.y), ScriptTestHost::N(v.z)});
                host.Call(Slot::mesh_setSubsetVertexNormal,
                          {m, sj, vk, ScriptTestHost::N(v.nx), ScriptTestHost::N(v.ny), ScriptTestHost::N(v.nz)});
            }
            host.Call(Slot::mesh_unlockSubsetVertexData, {m, sj});
        }
    }
    auto* shape = static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
    EXPECT_TRUE(shape->SetMesh(mesh));
    // Gives up this function's own reference, after the last use of mesh here.
    mesh->Release();
}

// Reads the mesh back through the script slots, the reverse of SetMesh. An empty result can mean
// no vertices or a failed lock; neither is reported as a test failure.
TowerTreeBuilder::Subset TowerTreeBuilder::Vertices(const Object* object, u32 subset) {
    Subset vertices;
    ScriptTestHost::Scope scope(mFlow.Host());
    ScriptTestHost& host = mFlow.Host();
    // The handle takes a non-const pointer; the object is only read here.
    const Value o = host.H(AIModelManager::kHandleObject, const_cast<Object*>(object));
    const Value m = host.Call(Slot::shape_getMesh, {o}).results[0];
    const Value sj = ScriptTestHost::N(static_cast<float>(subset));
    const u32 count = static_cast<u32>(host.Call(Slot::mesh_getSubsetVertexCount, {m, sj}).results[0].ToNumber());
    if (count == 0 ||
        !host.Call(Slot::mesh_lockSubsetVertexData, {m, sj, ScriptTestHost::N(1.0f)}).results[0].IsTrue()) {
        return vertices;
    }
    for (u32 k = 0; k < count; ++k) {
        const Value vk = ScriptTestHost::N(static_cast<float>(k));
        const auto p = host.Call(Slot::mesh_getSubsetVertexPosition, {m, sj, vk});
        const auto n = host.Call(Slot::mesh_getSubsetVertexNormal, {m, sj, vk});
        vertices.push_back({p.results[0].ToNumber(), p.results[1].ToNumber(), p.results[2].ToNumber(),
                            n.results[0].ToNumber(), n.results[1].ToNumber(), n.results[2].ToNumber()});
    }
    host.Call(Slot::mesh_unlockSubsetVertexData, {m, sj});
    return vertices;
}

// The scene is asked from the object itself, not taken from mScene, so the tag goes to the scene
// the object is in.
void TowerTreeBuilder::Tag(Object* object, const char* tag) {
    ScriptTestHost::Scope scope(mFlow.Host());
    const Value o = mFlow.Host().H(AIModelManager::kHandleObject, object);
    const Value s = mFlow.Host().Call(Slot::object_getScene, {o}).results[0];
    mFlow.Host().Call(Slot::scene_setObjectTagEx, {s, o, mFlow.Host().S(tag)});
}

// The order of the AddChild calls on the tower fixes the child indices: stairs, steps, dummies,
// finished tower. Filling a group later does not change its place. With stairs {3, 2} and five
// state groups there are (3 + 2) * 5 = 25 state objects and, with dummy stairs, as many dummies
// and props.
TowerTreeBuilder::Tree TowerTreeBuilder::Build(const Spec& spec) {
    Tree tree;
    tree.tower = NewObject();
    tree.stairsGroup = NewObject();
    AddChild(tree.tower, tree.stairsGroup);
    tree.stepsGroup = NewObject();
    AddChild(tree.tower, tree.stepsGroup);

    const u32 stateKinds = spec.shapes ? Object::kAttributeShape : 0u;
    for (const int blocks : spec.stairs) {
        Object* stair = NewObject();
        AddChild(tree.stairsGroup, stair);
        tree.stairs.push_back(stair);
        // The nested vectors grow in step with the objects, so states[s][k] exists, though empty,
        // even for a stair of zero blocks.
        tree.states.emplace_back();
        for (int k = 0; k < spec.stateGroups; ++k) {
            Object* group = NewObject();
            AddChild(stair, group);
            tree.states.back().emplace_back();
            for (int b = 0; b < blocks; ++b) {
                Object* state = NewObject(stateKinds);
                if (spec.shapes && spec.meshSubsets > 0) {
                    Subset corners;
                    // The bits of c pick the corner: bit 0 for x, bit 1 for y, bit 2 for z. For c
                    // = 5 that is (1, 0, 1). The corners span the same box as the mesh in SetMesh,
                    // and the normals keep their default, straight up.
                    for (int c = 0; c < 8; ++c) {
                        Vertex v;
                        v.x = (c & 1) != 0 ? 1.0f : -1.0f;
                        v.y = (c & 2) != 0 ? 2.0f : 0.0f;
                        v.z = (c & 4) != 0 ? 1.0f : -1.0f;
                        corners.push_back(v);
                    }
                    SetMesh(state, std::vector<Subset>(spec.meshSubsets, corners));
                }
                AddChild(group, state);
                tree.states.back().back().push_back(state);
            }
        }
    }
    if (spec.dummyStairs) {
        tree.dummyGroup = NewObject();
        AddChild(tree.tower, tree.dummyGroup);
        for (size_t s = 0; s < spec.stairs.size(); ++s) {
            Object* dummyStair = NewObject();
            AddChild(tree.dummyGroup, dummyStair);
            tree.dummies.emplace_back();
            for (int k = 0; k < spec.stateGroups; ++k) {
                Object* group = NewObject();
                AddChild(dummyStair, group);
                tree.dummies.back().emplace_back();
                for (int b = 0; b < spec.stairs[s]; ++b) {
                    Object* dummy = NewObject();
                    AddChild(group, dummy);
                    Object* prop = NewObject(Object::kAttributeShape);
                    AddChild(dummy, prop);
                    // The light is not kept in the tree; it is reached as the prop's child.
                    AddChild(prop, NewObject(Object::kAttributeLight));
                    tree.dummies.back().back().push_back(dummy);
                    tree.props.push_back(prop);
                }
            }
        }
    }
    if (spec.finishTower) {
        // Without the dummy group the finished tower would become child 2 instead of 3. The
        // failure is recorded and building goes on.
        if (tree.dummyGroup == nullptr) {
            ADD_FAILURE() << "an alternative finished tower needs the dummy stairs before it";
        }
        tree.finish = NewObject();
        AddChild(tree.tower, tree.finish);
        tree.finishLight = NewObject(Object::kAttributeLight);
        AddChild(tree.finish, tree.finishLight);
    }
    for (const Step& step : spec.steps) {
        Object* object = NewObject();
        AddChild(tree.stepsGroup, object);
        {
            // The sensor is on the object before BuildingStepAI is attached.
            ScriptTestHost::Scope scope(mFlow.Host());
            mFlow.Host().Call(Slot::sensor_add,
                              {mFlow.Host().H(AIModelManager::kHandleObject, object), ScriptTestHost::N(1.0f)});
        }
        AIModelInstance* instance = mFlow.Attach("BuildingStepAI", object);
        if (instance != nullptr) {
            // These helpers put typed values into the instance's initial values, under the
            // variable names the model uses.
            auto number = [&](const char* name, float value) {
                AIVariable v;
                v.SetNumber(value);
                instance->GetInitialValues().Add(String(name), v);
            };
            auto boolean = [&](const char* name, bool value) {
                AIVariable v;
                v.SetBoolean(value);
                instance->GetInitialValues().Add(String(name), v);
            };
            number("nStairsIndex", step.stair);
            number("nBlockIndex", step.block);
            boolean("bEnableSensorOnInit", step.enableOnInit);
            boolean("bWillActuallyEnterBlock", step.willEnter);
            // The reset comes after all four values are added, so that it works from the complete
            // set.
            instance->ResetVariables();
        }
        mAttached.push_back({object, "BuildingStepAI", instance});
        tree.steps.push_back(object);
    }
    return tree;
}

// Call this after Build, as it needs tree.tower. It is separate so that a test can adjust the tree
// before the model is attached.
AIModelInstance* TowerTreeBuilder::AttachTower(const Tree& tree) {
    AIModelInstance* instance = mFlow.Attach("TowerAI", tree.tower);
    mAttached.push_back({tree.tower, "TowerAI", instance});
    return instance;
}

AIModelInstance* TowerTreeBuilder::InstanceOf(const Object* object, const std::string& model) const {
    // The first match wins: if the same model was attached twice to one object, the earlier
    // instance is returned.
    for (const Attached& a : mAttached) {
        if (a.object == object && a.model == model) {
            return a.instance;
        }
    }
    return nullptr;
}

// Eight lowercase hex digits padded with zeros: id 0x101 gives "00000101".
std::string TowerTreeBuilder::IDString(const Object* object) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", object->GetID());
    return text;
}

// Decimal here, unlike IDString: id 0x101 gives "o257".
std::string TowerTreeBuilder::O(const Object* object) {
    return "o" + std::to_string(object->GetID());
}
