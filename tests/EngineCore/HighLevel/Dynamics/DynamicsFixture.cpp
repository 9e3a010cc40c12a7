/*
 * Builds a physics scene before a test and takes it apart afterwards. Each helper goes through
 * Make, which places an object, adds it to the scene and gives it a controller; Ball and StaticBox
 * then add a body and switch on simulation and collisions.
 */
#include "DynamicsFixture.h"

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"

void DynamicsFixture::SetUp() {
    // Read before InitPhysicsLibrary, since afterwards the library is open whoever opened it and
    // TearDown could not tell whether closing it is its job.
    opened = !SceneDynamicsManager::IsPhysicsLibraryOpen();
    ASSERT_TRUE(SceneDynamicsManager::InitPhysicsLibrary());
    scene = MEM_NEW(kMemoryTagObjects, Scene);
    manager = scene->GetDynamicsManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->GetWorld(), nullptr);
}

void DynamicsFixture::TearDown() {
    // The scene goes first, while made still holds the objects. Neither made nor scene is emptied
    // here, so a test that tears down by hand must clear made and call SetUp again.
    if (scene != nullptr) {
        scene->Release();
    }
    for (Object* o : made) {
        o->Release();
    }
    if (opened) {
        SceneDynamicsManager::ClosePhysicsLibrary();
    }
}

DYNController* DynamicsFixture::Make(const Vector3& position, Object** object) {
    Object* o = factory.CreateObject(0, 0);
    made.push_back(o);
    o->GetTransform().SetTranslation(position, Transform::kSpaceGlobal);
    EXPECT_TRUE(scene->AddObject(o));
    if (object != nullptr) {
        *object = o;
    }
    return o->CreateDynamicsController();
}

DYNController* DynamicsFixture::Ball(const Vector3& position, float radius, float mass, Object** object) {
    DYNController* c = Make(position, object);
    c->CreateSphereBody(radius);
    c->SetMass(mass);
    c->SetEnabled(true);
    c->SetCollisionsEnabled(true);
    return c;
}

DYNController* DynamicsFixture::StaticBox(const Vector3& position, const Vector3& size, Object** object) {
    DYNController* c = Make(position, object);
    c->CreateBoxBody(size);
    c->SetMass(DYNController::kStaticMass);
    c->SetEnabled(true);
    c->SetCollisionsEnabled(true);
    return c;
}

Vector3 DynamicsFixture::BodyPosition(const DYNController* c) {
    const dReal* p = dBodyGetPosition(c->GetBody());
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

Vector3 DynamicsFixture::BodyVelocity(const DYNController* c) {
    const dReal* v = dBodyGetLinearVel(c->GetBody());
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}
