// Bytes as a few calls of the dynamics, animation, collider, group and
// camera script functions on objects of a scene with a physics world: a
// ball, a box and a static floor, two of them joined, and an object
// without dynamics. The world steps after every call. No call may crash,
// return more than 32 results or write past its count, and ODE must never
// stop the process.

#include <cstdint>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "support/ScriptAPICallDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScriptTestHost& host = *new ScriptTestHost;
    static const bool open = SceneDynamicsManager::InitPhysicsLibrary();
    FuzzCheck(open);
    static ObjectFactory& factory = *new ObjectFactory;

    Scene* scene = MEM_NEW(kMemoryTagObjects, Scene);
    FuzzCheck(scene != nullptr && scene->GetDynamicsManager() != nullptr);
    SceneDynamicsManager* manager = scene->GetDynamicsManager();
    const Vector3 places[] = {{0.0f, 2.0f, 0.0f}, {1.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {3.0f, 1.0f, 0.0f}};
    std::vector<Object*> objects;
    for (const Vector3& place : places) {
        Object* o = factory.CreateObject(0, 0);
        FuzzCheck(o != nullptr);
        o->GetTransform().SetTranslation(place, Transform::kSpaceGlobal);
        FuzzCheck(scene->AddObject(o));
        objects.push_back(o);
    }
    for (u32 i = 0; i < 3; ++i) {
        DYNController* c = objects[i]->CreateDynamicsController();
        FuzzCheck(c != nullptr);
        c->SetEnabled(true);
        c->SetCollisionsEnabled(true);
    }
    objects[0]->GetDynamicsController()->CreateSphereBody(0.4f);
    objects[1]->GetDynamicsController()->CreateBoxBody({1.0f, 0.5f, 0.5f});
    objects[2]->GetDynamicsController()->CreateBoxBody({8.0f, 1.0f, 8.0f});
    objects[2]->GetDynamicsController()->SetMass(DYNController::kStaticMass);
    objects[0]->GetDynamicsController()->CreateHingeJoint(1, objects[1]);
    objects[1]->GetDynamicsController()->CreateBallJoint(2, nullptr);
    manager->Update(SceneDynamicsManager::kDefaultStepTime);

    {
        // Handles made here outlive the decoder's inner call.
        ScriptTestHost::Scope scope(host);
        std::vector<OVXX::AIVariable> handles;
        for (Object* o : objects) {
            handles.push_back(host.H(AIModelManager::kHandleObject, o));
        }
        ScriptAPICallDecoder decoder(data, size);
        decoder.SetObjects(handles);
        decoder.SetAfterEachCall([manager] { manager->Update(1.0f / 60.0f); });
        decoder.Run(host, "dynamics,animation,collider,group,camera");
    }

    scene->Release();
    for (Object* o : objects) {
        o->Release();
    }
    host.GetLog().Clear();
    return 0;
}
