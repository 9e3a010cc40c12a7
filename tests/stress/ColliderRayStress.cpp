// A particle-updater stand-in casts rays against a scene's colliders from
// its own thread while the main thread steps the world, casts, and adds,
// moves, switches and removes colliders. The answers about colliders the
// main thread leaves alone never change. Run under ThreadSanitizer (label
// "tsan").

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectColliderAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

// One subset: a square of two triangles at y = 0, half side h.
GFXMesh* Square(float h) {
    // The caller owns the returned mesh and gives it back with Release. The vertex buffer is
    // created, locked, filled, unlocked and only then handed to the new subset; the final Release
    // drops this function's own hold on it.
    GFXMesh* mesh = nullptr;
    if (!GFXMesh::New(&mesh)) {
        return nullptr;
    }
    GFXVertexBuffer* vertices = nullptr;
    if (!GFXVertexBuffer::Create(1, 0, 0, 6, &vertices) || !vertices->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false)) {
        return mesh;
    }
    // There is no index buffer, so the two corners on the diagonal are written twice: six vertices
    // for four corners. With h = 5 both triangles share the edge from (-5, 0, -5) to (5, 0, 5) and
    // wind the same way.
    const float corners[6][3] = {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {-h, 0, -h}, {h, 0, h}, {h, 0, -h}};
    // Each vertex starts one stride after the last, and the stride is asked from the buffer rather
    // than assumed to be the 12 bytes of three floats.
    for (u32 i = 0; i < 6; ++i) {
        std::memcpy(vertices->GetLockPointer() + i * vertices->GetStride(), corners[i], sizeof corners[i]);
    }
    vertices->Unlock();
    mesh->AddSubset()->SetVertexBuffer(vertices);
    vertices->Release();
    return mesh;
}

// Returns an object the caller must both add to the scene and Release. The position is set and
// pushed through the hierarchy first, so the object already stands in its place when AddObject
// sees it.
Object* Collider(ObjectFactory& factory, GFXMesh* mesh, const Vector3& position) {
    Object* o = factory.CreateObject(Object::kAttributeShape | Object::kAttributeCollider, 0);
    static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape))->SetMesh(mesh);
    o->GetTransform().SetTranslation(position, Transform::kSpaceGlobal);
    o->UpdateTransformHierarchy(true);
    return o;
}

TEST(ColliderRayStress, SecondThreadCastsWhileTheSceneChanges) {
    ASSERT_TRUE(SceneDynamicsManager::InitPhysicsLibrary());
    ObjectFactory factory;
    Scene* scene = MEM_NEW(kMemoryTagObjects, Scene);
    SceneDynamicsManager* manager = scene->GetDynamicsManager();
    GFXMesh* mesh = Square(5.0f);
    ASSERT_NE(mesh, nullptr);

    // The floor the second thread always hits, at the origin.
    Object* floor = Collider(factory, mesh, {0, 0, 0});
    ASSERT_TRUE(scene->AddObject(floor));
    // A ball keeps the world stepping.
    Object* ballObject = factory.CreateObject(0, 0);
    // The ball starts over the floor's centre. Its radius is 0.5, while the second thread's ray
    // goes down at x = 1, z = 1, about 1.41 from the ball's axis.
    ballObject->GetTransform().SetTranslation({0, 3, 0}, Transform::kSpaceGlobal);
    ASSERT_TRUE(scene->AddObject(ballObject));
    DYNController* ball = ballObject->CreateDynamicsController();
    ball->CreateSphereBody(0.5f);
    ball->SetMass(1.0f);
    ball->SetEnabled(true);
    ball->SetCollisionsEnabled(true);

    std::atomic<bool> stop{false};
    std::atomic<u32> casts{0};
    // The second thread only counts its failures here; the main thread checks the total once that
    // thread has been joined.
    std::atomic<u32> wrong{0};
    std::thread particles([&] {
        while (!stop.load()) {
            Vector3 normal = {0, 0, 0};
            // The ray starts at y = 4 and meets the floor after 4 of its 10 units, on the diagonal
            // shared by both triangles. Either triangle may answer, and since they lie in one
            // plane the normal is vertical both ways; the check below accepts up or down.
            const bool onFloor = manager->RayHitsAnyCollider({1, 4, 1}, {0, -1, 0}, 10, normal);
            if (!onFloor || std::fabs(std::fabs(normal.y) - 1.0f) > 1e-4f) {
                wrong.fetch_add(1);
            }
            // Nothing is ever placed out there.
            if (manager->RayHitsAnyCollider({-500, 4, 0}, {0, -1, 0}, 10, normal)) {
                wrong.fetch_add(1);
            }
            casts.fetch_add(1);
        }
    });

    for (u32 round = 0; round < 400; ++round) {
        // The extra square covers x from 45 to 55 here and from 55 to 65 after the move, at
        // heights 0 to 6. That keeps it clear of the rays at x = 1, 2 and -500, so their answers
        // must stay the same in each round.
        Object* moving = Collider(factory, mesh, {50, 0, 0});
        ASSERT_TRUE(scene->AddObject(moving));
        auto* collider = static_cast<ObjectColliderAttributes*>(moving->GetAttributes(Object::kAttributeCollider));
        moving->GetTransform().SetTranslation({60, static_cast<float>(round % 7), 0}, Transform::kSpaceGlobal);
        moving->UpdateTransformHierarchy(true);
        // The object has moved, but the manager is told of it separately, one collider record at a
        // time.
        for (u32 i = 0; i < collider->GetRecordCount(); ++i) {
            manager->UpdateColliderTransform(collider->GetRecordAt(i));
        }
        // Disabled across the step and the cast, then enabled again just before removal, so both
        // switches happen while the other thread is casting.
        collider->SetDisabled(true);
        manager->Update(1.0f / 60.0f);
        Object* hit = nullptr;
        Vector3 point, normal;
        float distance = 0;
        u8 surface = 0;
        EXPECT_TRUE(manager->RayCastColliders({2, 5, 2}, {2, -5, 2}, &hit, point, normal, distance, surface));
        EXPECT_EQ(hit, floor);
        collider->SetDisabled(false);
        scene->RemoveObject(moving, false);
        moving->Release();
    }
    // The 400 rounds may finish before the second thread has had much time to run. Without this
    // wait, a count of zero wrong answers could mean that hardly anything was cast.
    while (casts.load() < 100) {
        std::this_thread::yield();
    }
    stop.store(true);
    // The thread uses the manager obtained from the scene, so it has to be gone before the scene
    // is released. The physics library is closed last.
    particles.join();
    EXPECT_EQ(wrong.load(), 0u);

    scene->Release();
    floor->Release();
    ballObject->Release();
    mesh->Release();
    SceneDynamicsManager::ClosePhysicsLibrary();
}

}  // namespace
