// Particle emitters of objects in a scene: the ambient tint, the terrain
// and the colliders the scene answers their steps with.

#include <gtest/gtest.h>

#include <algorithm>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "support/FakeDynamicsManager.h"

namespace {

// Flat ground at height 0 for x below 50; no answer beyond.
class FlatGround : public Terrain {
public:
    // A false return leaves height and normal untouched, so callers may read them only after true.
    // At x = 49.9 the ground answers with height 0; at x = 50 and beyond it gives no answer.
    bool GetHeightAndNormalAt(float x, float z, float& height, Vector3& normal) const override {
        (void)z;
        if (x >= 50.0f) {
            return false;
        }
        height = 0.0f;
        normal = {0.0f, 1.0f, 0.0f};
        return true;
    }
};

Terrain* MakeFlatGround() {
    return MEM_NEW(kMemoryTagTerrain, FlatGround);
}

// Static colliders that make a floor at height 0.
class ColliderFloor : public FakeDynamicsManager {
public:
    // Treats the cast as a segment and tests only the height of its end point, ignoring x and z.
    // From y = 0.1 straight down over 0.3 the end is at -0.2, a hit; an end at exactly 0 is a
    // miss. On a miss the normal is not written.
    bool RayHitsAnyCollider(const Vector3& origin, const Vector3& direction, float length, Vector3& normal) override {
        // Counted before the height test, so a cast that misses still shows that the colliders
        // were asked.
        ++casts;
        if (origin.y + direction.y * length >= 0.0f) {
            return false;
        }
        normal = {0.0f, 1.0f, 0.0f};
        return true;
    }
    int casts = 0;
};

// A constant in place of random draws makes each run repeat exactly.
float Half(void* context) {
    (void)context;
    return 0.5f;
}

class SceneParticles : public ::testing::Test {
protected:
    void SetUp() override {
        // The setter returns the makers it replaces, so swapping in an empty set is how the
        // current ones are read. They are kept for TearDown, then put back with only the terrain
        // maker changed.
        Scene::ManagerMakers makers = Scene::SetManagerMakers({});
        mMakers = makers;
        makers.terrain = &MakeFlatGround;
        Scene::SetManagerMakers(makers);
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        // The table test calls SetUp again on the same fixture, so the count from the case before
        // has to be cleared.
        colliders.casts = 0;
        scene->SetDynamicsManager(&colliders);

        // A still point emitter half a unit up: the particles only fall.
        system = MEM_NEW(kMemoryTagResources, GFXParticleSystem);
        system->SetSynchronousUpdate(true);
        system->SetEmitterShape(0);
        system->SetSpeed(0.0f);
        system->SetGravity(1.0f);
        // A free particle has one second to fall from 0.5 to below the -1 that the tests look for.
        system->SetLife(1.0f);
        // With white in all four keys, a tinted particle shows exactly the ambient colour, and an
        // untinted one stays white.
        system->SetColour0(0xFFFFFFFFu);
        system->SetColour1(0xFFFFFFFFu);
        system->SetColour2(0xFFFFFFFFu);
        system->SetColour3(0xFFFFFFFFu);

        emitting = factory.CreateObject(Object::kAttributeSfx, 0);
        ASSERT_TRUE(scene->AddObject(emitting));
        emitting->UpdateTransformHierarchy(true);
        sfx = static_cast<ObjectSfxAttributes*>(emitting->GetAttributes(Object::kAttributeSfx));
        emitter = sfx->AddParticleSystem(system);
        ASSERT_NE(emitter, nullptr);
        emitter->SetOffsetPosition({0.0f, 0.5f, 0.0f});
        emitter->SetRandom({&Half, nullptr});
    }
    // Also called from inside a test, so it must leave the fixture ready for another SetUp. The
    // fixture gives up its own references to the objects after the scene has gone.
    void TearDown() override {
        scene->Release();
        emitting->Release();
        if (wall != nullptr) {
            wall->Release();
            // Not every case makes a wall; a pointer left over from an earlier case would be
            // released a second time.
            wall = nullptr;
        }
        system->Release();
        Scene::SetManagerMakers(mMakers);
    }
    void AddColliderObject() {
        wall = factory.CreateObject(Object::kAttributeCollider, 0);
        ASSERT_TRUE(scene->AddObject(wall));
    }
    // Updates for `seconds` at 60 a second.
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest step count, so float error cannot drop a step: 0.1
        // seconds gives 6 updates, 3 seconds gives 180.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
            // Steps the attributes directly rather than through the scene, so it also works once
            // the object has been removed from it.
            sfx->Update(1.0f / 60.0f);
        }
    }
    float LowestParticle() const {
        // With no particles this start value is returned and would pass any "not below" check,
        // which is why the tests assert a particle count first.
        float lowest = 1e30f;
        for (u32 i = 0; i < emitter->GetParticleCount(); ++i) {
            lowest = std::min(lowest, emitter->GetParticles()[i].position.y);
        }
        return lowest;
    }

    ObjectFactory factory;
    ColliderFloor colliders;
    Scene* scene = nullptr;
    GFXParticleSystem* system = nullptr;
    Object* emitting = nullptr;
    Object* wall = nullptr;
    ObjectSfxAttributes* sfx = nullptr;
    GFXParticleSystemInstance* emitter = nullptr;

private:
    Scene::ManagerMakers mMakers;
};

TEST_F(SceneParticles, KeysTakeTheAmbientColourOfTheLastUpdate) {
    system->SetAmbientTint(true);
    scene->EditEnvironment().AmbientColor = 0xFF00FFFFu;
    Run(0.5f);
    ASSERT_GT(emitter->GetParticleCount(), 0);
    for (u32 i = 0; i < emitter->GetParticleCount(); ++i) {
        ASSERT_EQ(emitter->GetParticles()[i].colour, 0xFF00FFFFu) << i;
    }

    // By the end of the next run only 0.6 seconds have passed, less than one life, so particles
    // born under the first colour are still alive and must change too.
    scene->EditEnvironment().AmbientColor = 0x00FF00FFu;
    Run(0.1f);
    EXPECT_EQ(emitter->GetParticles()[0].colour, 0x00FF00FFu);

    // Without the flag the keys stay as they are.
    system->SetAmbientTint(false);
    Run(0.1f);
    EXPECT_EQ(emitter->GetParticles()[0].colour, 0xFFFFFFFFu);
}

TEST_F(SceneParticles, ParticlesOutsideASceneTakeNoTint) {
    system->SetAmbientTint(true);
    scene->EditEnvironment().AmbientColor = 0xFF0000FFu;
    ASSERT_TRUE(scene->RemoveObject(emitting, false));
    Run(0.5f);
    ASSERT_GT(emitter->GetParticleCount(), 0);
    EXPECT_EQ(emitter->GetParticles()[0].colour, 0xFFFFFFFFu);
}

TEST_F(SceneParticles, GroundStopsFallingParticles) {
    // The first four flags set up the case; stopped and casts are the expected results.
    const struct {
        const char* name;
        bool terrainFlag;
        bool colliderFlag;
        bool terrain;
        bool colliderObject;
        bool stopped;
        bool casts;
    } cases[] = {
        {"no collision flag", false, false, true, true, false, false},
        {"terrain", true, false, true, false, true, false},
        {"terrain flag, no terrain", true, false, false, false, false, false},
        {"colliders", false, true, false, true, true, true},
        {"collider flag, no collider object", false, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the scene built for the previous case, or by the framework for the first one.
        // The framework's own TearDown cleans up after the last.
        TearDown();
        SetUp();
        system->SetTerrainCollision(c.terrainFlag);
        system->SetColliderCollision(c.colliderFlag);
        if (c.terrain) {
            ASSERT_TRUE(scene->CreateTerrain());
        }
        if (c.colliderObject) {
            AddColliderObject();
        }
        // Three lifetimes, so the living particles include some near the end of their fall.
        Run(3.0f);
        ASSERT_GT(emitter->GetParticleCount(), 0);
        if (c.stopped) {
            EXPECT_GE(LowestParticle(), 0.0f);
        } else {
            EXPECT_LT(LowestParticle(), -1.0f);
        }
        EXPECT_EQ(colliders.casts > 0, c.casts) << colliders.casts;
    }
}

TEST_F(SceneParticles, DieOnCollisionAndTerrainWithoutAnAnswer) {
    ASSERT_TRUE(scene->CreateTerrain());
    system->SetTerrainCollision(true);
    system->SetDieOnCollision(true);
    Run(3.0f);
    ASSERT_GT(emitter->GetParticleCount(), 0);
    EXPECT_GE(LowestParticle(), 0.0f);
    // Particles that die on landing keep this count low; those that fall freely live their full
    // second, so more of them should be alive at once.
    const u16 dying = emitter->GetParticleCount();

    // Beyond the ground's edge the terrain answers nothing: they fall on.
    system->SetDieOnCollision(false);
    emitter->SetOffsetPosition({60.0f, 0.5f, 0.0f});
    emitter->Reset();
    Run(3.0f);
    EXPECT_LT(LowestParticle(), -1.0f);
    EXPECT_GT(emitter->GetParticleCount(), dying);
}

TEST_F(SceneParticles, ARealTerrainStopsThemOnItsGrid) {
    // This scene's terrain is a plain one, not the fixture's flat ground.
    const Scene::ManagerMakers fixture = Scene::SetManagerMakers({});
    Scene::ManagerMakers plain = fixture;
    plain.terrain = []() -> Terrain* { return MEM_NEW(kMemoryTagTerrain, Terrain); };
    Scene::SetManagerMakers(plain);
    const bool created = scene->CreateTerrain();
    // Restored before the assertion, because a failed ASSERT leaves the test body at once.
    Scene::SetManagerMakers(fixture);
    ASSERT_TRUE(created);
    Terrain* terrain = scene->GetTerrain();
    // 2 x 2 chunks of 32 around the origin, flat at 0.25.
    for (u32 c = 0; c < 4; ++c) {
        u32 index = 0;
        ASSERT_TRUE(terrain->AddChunk(index));
        // The lowest bit of c picks the x half and the next one the z half: c = 1 gives x from 0
        // to 32 and z from -32 to 0.
        const float x0 = (c % 2 == 0) ? -32.0f : 0.0f;
        const float z0 = (c < 2) ? -32.0f : 0.0f;
        TerrainChunk& chunk = terrain->GetChunkAt(index);
        chunk.SetBox({{x0, 0.25f, z0}, {x0 + 32.0f, 0.25f, z0 + 32.0f}});
        ASSERT_TRUE(chunk.heightGrid.Resize(5));
        chunk.heightGrid.Fill(0.25f, {0.0f, 1.0f, 0.0f});
    }
    ASSERT_TRUE(terrain->BuildChunkTree());
    float height = 0.0f;
    Vector3 normal = {0, 0, 0};
    // This point lies in the chunk made for c = 1; x = 40 below is past the grid's edge at 32.
    ASSERT_TRUE(scene->GetParticleTerrainHeightAndNormal(3.0f, -7.0f, height, normal));
    EXPECT_FLOAT_EQ(height, 0.25f);
    EXPECT_NEAR(normal.y, 1.0f, 1e-2f);
    EXPECT_FALSE(scene->GetParticleTerrainHeightAndNormal(40.0f, 0.0f, height, normal));

    system->SetTerrainCollision(true);
    Run(3.0f);
    ASSERT_GT(emitter->GetParticleCount(), 0);
    // Allows particles to sink up to 0.05 below the surface at 0.25.
    EXPECT_GE(LowestParticle(), 0.2f);
}

}  // namespace
