// Bytes as a few calls of the sensor, sfx and shape script functions on a
// small scene: an object with two sensors and a mesh of three subsets, a
// skinned object of two joints with a particle emitter and a polygon
// trail, and a bare object; runtime meshes, curves and colour buffers are
// made by the calls, subset indexes reach any 32-bit value. The input's
// last four bytes then drive a colour copy from a native buffer of their
// size, short ones included. Then one scene update. No call may crash,
// return more than 32 results, write past its count or read past a
// buffer; afterwards no material or record array is longer than the
// largest mesh's subsets.

#include <cstdint>
#include <cstring>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/ScriptAPICallDecoder.h"

namespace {

constexpr u32 kLargestMesh = 3;

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, FuzzReadyDevice); }
};

// Vertex i at (i, i + 1, i + 2).
void AddSubset(GFXMesh* mesh, u32 vertices, u32 indices) {
    GFXMeshSubset* subset = mesh->AddSubset();
    GFXVertexBuffer* buffer = nullptr;
    FuzzCheck(GFXVertexBuffer::Create(1, 0, 0, vertices, &buffer));
    if (buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false)) {
        const i32 at = buffer->GetLayout().position;
        for (u32 i = 0; at >= 0 && i < vertices; ++i) {
            const float p[3] = {static_cast<float>(i), i + 1.0f, i + 2.0f};
            std::memcpy(buffer->GetLockPointer() + static_cast<size_t>(i) * buffer->GetStride() + at, p, 12);
        }
        buffer->Unlock();
    }
    subset->SetVertexBuffer(buffer);
    buffer->Release();
    if (indices != 0) {
        GFXIndexBuffer* list = nullptr;
        FuzzCheck(GFXIndexBuffer::Create(2, 0, 0, indices, &list));
        if (list->Lock(GFXIndexBuffer::kLockWrite, 0, 0, false)) {
            for (u32 i = 0; i < indices; ++i) {
                list->SetLockedIndex(i, i % vertices);
            }
            list->Unlock();
        }
        subset->SetIndexBuffer(list);
        list->Release();
    }
}

void Shape(Object* object, GFXMesh* mesh) {
    object->CreateAttributes(Object::kAttributeShape, false);
    auto* shape = static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
    FuzzCheck(shape != nullptr && shape->SetMesh(mesh));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzKernel<Maker>& kernel = *new FuzzKernel<Maker>;
    (void)kernel;
    static ScriptTestHost& host = *new ScriptTestHost;
    // The kernel's factory: objects go back to the factory that made them.
    ObjectFactory* factory = Kernel::GetInstance()->GetObjectFactory();
    FuzzCheck(factory != nullptr);

    GFXMesh* plain = MEM_NEW(kMemoryTagMeshes, GFXMesh);
    AddSubset(plain, 4, 0);
    AddSubset(plain, 5, 6);
    AddSubset(plain, 3, 0);
    GFXMesh* skinned = MEM_NEW(kMemoryTagMeshes, GFXMesh);
    AddSubset(skinned, 3, 0);
    GFXSkeleton* skeleton = MEM_NEW(kMemoryTagMeshes, GFXSkeleton);
    FuzzCheck(skeleton->AddJoint(String("root")) && skeleton->AddJoint(String("3")));
    skeleton->GetJoint(static_cast<u32>(skeleton->FindJoint(CRC32::ComputeText("3", 0)))).parentKey =
        CRC32::ComputeText("root", 0);
    skeleton->ComputeBindPose();
    skinned->SetFlags(GFXMesh::kFlagSkinned);
    skinned->SetSkeleton(skeleton);
    skeleton->Release();
    GFXParticleSystem* system = MEM_NEW(kMemoryTagResources, GFXParticleSystem);
    system->SetSynchronousUpdate(true);
    system->SetAutoStart(true);
    GFXPolygonTrail* ribbon = MEM_NEW(kMemoryTagResources, GFXPolygonTrail);
    ribbon->SetAutoStart(true);
    ribbon->SetMaxSections(8);

    Scene* scene = MEM_NEW(kMemoryTagObjects, Scene);
    std::vector<Object*> objects = {factory->CreateObject(Object::kAttributeSensor, 0),
                                    factory->CreateObject(Object::kAttributeSfx, 0), factory->CreateObject(0, 0)};
    for (Object* o : objects) {
        FuzzCheck(o != nullptr && scene->AddObject(o));
        o->Release();
    }
    auto* sensors = static_cast<ObjectSensorAttributes*>(objects[0]->GetAttributes(Object::kAttributeSensor));
    i32 index = -1;
    FuzzCheck(sensors->AddSensor(index) && sensors->AddSensor(index));
    sensors->SetSensorShapeType(1, SensorRecord::kShapeBox);
    Shape(objects[0], plain);
    Shape(objects[1], skinned);
    auto* sfx = static_cast<ObjectSfxAttributes*>(objects[1]->GetAttributes(Object::kAttributeSfx));
    FuzzCheck(sfx->AddParticleSystem(system) != nullptr && sfx->AddPolygonTrail(ribbon) != nullptr);

    {
        ScriptTestHost::Scope scope(host);
        std::vector<OVXX::AIVariable> handles;
        for (Object* o : objects) {
            handles.push_back(host.H(AIModelManager::kHandleObject, o));
        }
        ScriptAPICallDecoder decoder(data, size);
        decoder.SetObjects(handles);
        decoder.Run(host, "sensor,sfx,shape");
    }
    if (size >= 4) {
        ScriptTestHost::Scope scope(host);
        const uint8_t* tail = data + size - 4;
        // Exactly as many bytes as the input says: any read past them traps.
        std::vector<uint8_t> source(tail[0] % 40, 0x5A);
        const OVXX::AIVariable h = host.H(AIModelManager::kHandleObject, objects[0]);
        const OVXX::AIVariable subset = ScriptTestHost::N(static_cast<float>(tail[1] % 4));
        host.Call(ScriptAPI::Slot::shape_createMeshSubsetVertexColors, {h, subset});
        host.Call(ScriptAPI::Slot::shape_lockMeshSubsetVertexColors, {h, subset, ScriptTestHost::N(2.0f)});
        host.Call(ScriptAPI::Slot::shape_setMeshSubsetVertexColorsFromBuffer,
                  {h, subset, ScriptTestHost::N(static_cast<float>(tail[2] % 8)),
                   ScriptTestHost::N(static_cast<float>(tail[3] % 8)),
                   ScriptTestHost::N(static_cast<float>(tail[1] / 4 % 16)),
                   OVXX::AIVariable::Make(OVXX::AIVariable::kTypeHandle, static_cast<u32>(source.size()),
                                          reinterpret_cast<const char*>(source.data()))});
        host.Call(ScriptAPI::Slot::shape_unlockMeshSubsetVertexColors, {h, subset});
    }
    scene->Update(1.0f / 60.0f, -1);

    for (Object* o : objects) {
        auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
        const GFXMeshInstance* instance = shape != nullptr ? shape->GetMeshInstance() : nullptr;
        if (instance != nullptr) {
            FuzzCheck(instance->GetSubsetOverrideCount() <= kLargestMesh);
            FuzzCheck(instance->GetSubsetMaterialCount() <= kLargestMesh);
        }
    }
    scene->Release();
    plain->Release();
    skinned->Release();
    system->Release();
    ribbon->Release();
    host.GetLog().Clear();
    return 0;
}
