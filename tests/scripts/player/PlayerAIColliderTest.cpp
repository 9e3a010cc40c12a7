// The player's target on real colliders: a ground of surface 0 with a step
// in it and a tower of surface 1, cast through by the engine's ray cast.

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "PlayerTestHost.h"
#include "support/GraphicsDoubles.h"

using namespace player_test;
using graphics_doubles::Triangle;

namespace {

// A horizontal square at height y, half side h, centred on (cx, cz).
std::vector<Triangle> Square(float cx, float cz, float h, float y) {
    return {{{cx - h, y, cz - h}, {cx - h, y, cz + h}, {cx + h, y, cz + h}},
            {{cx - h, y, cz - h}, {cx + h, y, cz + h}, {cx + h, y, cz - h}}};
}

class PhysicsOpen {
public:
    PhysicsOpen() : opened(!SceneDynamicsManager::IsPhysicsLibraryOpen()) {
        EXPECT_TRUE(SceneDynamicsManager::InitPhysicsLibrary());
    }
    ~PhysicsOpen() {
        if (opened) {
            SceneDynamicsManager::ClosePhysicsLibrary();
        }
    }
    bool opened;
};

// The physics library outlives the host, which outlives the colliders'
// resources.
class PlayerAIColliders : public ::testing::Test {
protected:
    PhysicsOpen physics;
    std::vector<Resource*> held;
    PlayerTestHost host;

    ~PlayerAIColliders() override {
        for (Resource* r : held) {
            r->Release();
        }
    }

    Object* Collider(u32 id, const std::vector<Triangle>& triangles, u8 surface) {
        Scene* scene = host.flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1")));
        EXPECT_NE(scene, nullptr);
        EXPECT_NE(scene->GetDynamicsManager(), nullptr);
        // A host object, so that handles to it resolve, in the host's scene.
        Object* o = host.flow.Host().AddObject(id);
        o->CreateAttributes(Object::kAttributeShape | Object::kAttributeCollider, false);
        GFXMesh* mesh = graphics_doubles::TriangleMesh::Make({triangles}, "collider");
        held.push_back(mesh);
        auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
        EXPECT_TRUE(shape->SetMesh(mesh));
        GFXMaterial* material = MEM_NEW(kMemoryTagResources, GFXMaterial);
        material->SetExtraByte(surface);
        held.push_back(material);
        shape->GetMeshInstance()->SetSubsetMaterial(0, material);
        o->UpdateTransformHierarchy(true);
        EXPECT_TRUE(scene->AddObject(o));
        // The scene numbers what it takes in; the host finds it by its own id.
        o->SetID(id);
        return o;
    }
};

}  // namespace

TEST_F(PlayerAIColliders, TheTargetLandsOnTheGroundTheStepAndTheTower) {
    // Ground at y 0 over x in [-10, 5], z in [-7.5, 7.5]; a step at y 2
    // over x in [5, 10]; the tower's top at y 20 around (-5, -5).
    std::vector<Triangle> ground = Square(-2.5f, 0, 7.5f, 0);
    for (const Triangle& t : Square(7.5f, 0, 2.5f, 2)) {
        ground.push_back(t);
    }
    Object* groundObject = Collider(0x800, ground, 0);
    Object* tower = Collider(0x801, Square(-5, -5, 1, 20), 1);
    host.flow.OverrideSlot(Slot::scene_castRayCollidersEx, [](i32 count, const Value* a, Value* r) {
        return AIAPI::scene::castRayCollidersEx(count, a, r);
    });
    host.Start();
    const struct {
        float x, y;
        Object* object;
        float surface;
        std::vector<float> target;
    } rows[] = {
        // Screen (x, y) looks at ground (10x, -10y) from height 50.
        {0.2f, 0.3f, groundObject, 0, {2, 0, -3}},
        {0.8f, 0.1f, groundObject, 0, {8, 2, -1}},
        {-0.5f, 0.5f, tower, 1, {-5, 20, -5}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.x);
        host.Pointer(row.x, row.y);
        EXPECT_EQ(host.Var("hLastHitObject"), "o" + std::to_string(row.object->GetID()));
        EXPECT_EQ(host.Number("nObjectHitID"), row.surface);
        const std::vector<float> target = host.Items("vCurrentTarget");
        ASSERT_EQ(target.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(target[i], row.target[i], 1e-3f);
        }
        EXPECT_EQ(host.Items("vObjectHitNormal"), (std::vector<float>{0, 1, 0}));
    }
    // Past the ground's corner nothing is hit: the target stays on the tower.
    host.Pointer(0.99f, -0.99f);
    EXPECT_EQ(host.Var("hLastHitObject"), "nil");
    const std::vector<float> kept = host.Items("vCurrentTarget");
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_NEAR(kept[1], 20.0f, 1e-3f);
}
