// Bytes as a few calls of the scene, light and projector script functions
// on a small scene with a physics world: a tagged plain object, an object
// running the probe model, a sphere sensor and a box sensor, a light with
// a projector, one user. Runtime objects are created, merged, tagged and
// destroyed, events posted, rays cast, settings, the ocean, the terrain
// and the physics world changed and the scene paused, with raw float
// bits; handle results of earlier calls feed later ones. Then the scene
// updates once and the frame ends (messages flushed, pending objects
// destroyed, the scene unpaused). No call may crash, return more than 32
// results or write past its count; afterwards the two tag tables agree,
// every tagged object lies in the scene, no destroyed object keeps a tag,
// and no held message is left.

#include <cstdint>
#include <vector>

#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/AIProbeModel.h"
#include "support/ScriptAPICallDecoder.h"

namespace {

Object* SensorObject(ObjectFactory& factory, const Vector3& position, bool box) {
    Object* o = factory.CreateObject(Object::kAttributeSensor, 0);
    FuzzCheck(o != nullptr);
    auto* sensors = static_cast<ObjectSensorAttributes*>(o->GetAttributes(Object::kAttributeSensor));
    i32 index = -1;
    FuzzCheck(sensors->AddSensor(index));
    if (box) {
        sensors->SetSensorShapeType(static_cast<u32>(index), SensorRecord::kShapeBox);
        sensors->SetSensorBox(static_cast<u32>(index), {{-1, -1, -1}, {1, 1, 1}});
        o->GetTransform().SetScale({2, 1, 3});
    } else {
        sensors->SetSensorSphere(static_cast<u32>(index), {{0, 0, 0}, 1});
    }
    sensors->SetSensorID(static_cast<u32>(index), box ? 2 : 1);
    o->GetTransform().SetTranslation(position, Transform::kSpaceGlobal);
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScriptTestHost& host = *new ScriptTestHost;
    static ObjectFactory& factory = *new ObjectFactory;
    static const bool physics = SceneDynamicsManager::InitPhysicsLibrary();
    (void)physics;
    ai_probe::Reset();
    static GamePlayer* user = host.AddUser(1);
    (void)user;

    Scene* scene = MEM_NEW(kMemoryTagObjects, Scene);
    scene->SetID(7);
    scene->AddUserID(1);
    std::vector<Object*> objects = {factory.CreateObject(0, 0), factory.CreateObject(0, 0),
                                    SensorObject(factory, {0, 0, -5}, false), SensorObject(factory, {4, 0, -5}, true),
                                    factory.CreateObject(Object::kAttributeLight | Object::kAttributeProjector, 0)};
    for (Object* o : objects) {
        FuzzCheck(o != nullptr && scene->AddObject(o));
        o->Release();
    }
    FuzzCheck(host.Attach(objects[1], ai_probe::kName) != nullptr);
    scene->UpdateObjectKindLists(objects[1]);
    FuzzCheck(scene->SetObjectTag(String("seed"), objects[0]->GetID()));

    {
        ScriptTestHost::Scope scope(host);
        std::vector<OVXX::AIVariable> handles;
        for (Object* o : objects) {
            handles.push_back(host.H(AIModelManager::kHandleObject, o));
        }
        ScriptAPICallDecoder decoder(data, size);
        decoder.SetObjects(handles);
        decoder.SetScenes({host.H(AIModelManager::kHandleScene, scene)});
        decoder.Run(host, "scene,light,projector");
    }
    scene->Update(1.0f / 60.0f, -1);
    host.RunFrames(1);
    scene->SetSuspended(false);
    FuzzCheck(scene->GetHeldMessages().GetSize() == 0);

    // The frame's end: what scripts destroyed goes now.
    Game* game = host.GetGame();
    for (u32 i = game->GetRuntimeObjectCount(); i-- > 0;) {
        Object* o = game->GetRuntimeObjectAt(i);
        if (o != nullptr && (o->GetUpdateFlags() & Object::kUpdateBeingDestroyed) != 0) {
            game->DestroyRuntimeObject(o->GetID(), false, true);
            i = game->GetRuntimeObjectCount();
        }
    }

    u32 tagged = 0;
    for (u32 i = 0; i < scene->GetObjectCount(); ++i) {
        const Object* o = scene->GetObjectAt(i);
        const String* tag = scene->GetObjectTag(o);
        if (tag != nullptr) {
            ++tagged;
            FuzzCheck(scene->GetTaggedObject(*tag) == o);
            FuzzCheck((o->GetUpdateFlags() & Object::kUpdateBeingDestroyed) == 0);
            // The scene's reference and the tag tables' one.
            FuzzCheck(o->GetReferenceCount() >= 2);
        }
    }
    FuzzCheck(tagged == scene->GetTagCount());
    for (u32 i = 0; i < scene->GetTagCount(); ++i) {
        FuzzCheck(scene->GetTaggedObjectAt(i)->GetScene() == scene);
    }

    game->DestroyAllRuntimeObjects();
    host.GetQueue()->Clear();
    scene->Release();
    host.GetLog().Clear();
    return 0;
}
