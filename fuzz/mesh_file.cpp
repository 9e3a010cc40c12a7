// Bytes as a mesh file, then the bounds recomputed, one segment test, and a
// save to memory read back; then the mesh becomes a scene object's static
// collision meshes and one ray is cast through them. A started kernel with
// a device that makes index buffer objects exercises the uploads.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubsetTree.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/FuzzKernel.h"
#include "support/MemoryFile.h"

namespace {

// Takes one mesh through loading, geometry queries, a save and reload, physics colliders and
// subset trees, all of which depend on the load succeeding. Maker gives the kernel a BufferDevice,
// so index buffers can get a handle with no graphics hardware behind it. Kernel, physics library
// and scene are static and serve all runs, so each run has to take its object out of the scene and
// release what it created.
class BufferDevice : public GFXDevice {
public:
    bool IsInitialized() const override { return true; }
    // Handles count up from 1, so they are distinct and nonzero; no storage is allocated behind
    // them.
    bool CreateIndexBuffer(uintptr_t* handle, u8, u32, u8, u32) override {
        *handle = ++mLast;
        return true;
    }

private:
    uintptr_t mLast = 0;
};

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, BufferDevice); }
};

// One scene for every run; the object leaves it at the end of each.
void CastThroughColliders(GFXMesh* mesh) {
    // Both statics are set up on the first call only, so a failed physics start is remembered and
    // later runs return early.
    static const bool physics = SceneDynamicsManager::InitPhysicsLibrary();
    static Scene* scene = MEM_NEW(kMemoryTagObjects, Scene);
    ObjectFactory* factory = ObjectFactory::GetCurrent();
    if (!physics || factory == nullptr || scene == nullptr || scene->GetDynamicsManager() == nullptr) {
        return;
    }
    Object* object = factory->CreateObject(Object::kAttributeShape | Object::kAttributeCollider, 0);
    if (object == nullptr) {
        return;
    }
    auto* shape = static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
    // The order matters: the object gets its mesh before it enters the scene, and a refused mesh
    // keeps it out altogether.
    if (shape->SetMesh(mesh) && scene->AddObject(object)) {
        SceneDynamicsManager* manager = scene->GetDynamicsManager();
        Object* hit = nullptr;
        Vector3 point, normal;
        float distance = 0.0f;
        u8 surface = 0;
        manager->RayCastColliders({0.25f, 10.0f, 0.25f}, {0.25f, -10.0f, 0.25f}, &hit, point, normal, distance,
                                  surface);
        // The scene holds no other object at this point, so a hit can name only this one.
        FuzzCheck(hit == nullptr || hit == object);
        // The same vertical ray in its other form: from y = 10 downwards for 20 units ends at y =
        // -10. The answer is ignored; only the traversal is exercised.
        manager->RayHitsAnyCollider({0.25f, 10.0f, 0.25f}, {0.0f, -1.0f, 0.0f}, 20.0f, normal);
        scene->RemoveObject(object, false);
        // A collider left behind would still be there for the next input, so the count has to
        // return to zero.
        FuzzCheck(manager->GetColliderCount() == 0);
    }
    object->Release();
}

// Each subset's tree, collected into an output of its index count through
// a fixed view.
void CollectThroughTrees(GFXMesh* mesh) {
    Matrix44 projection;
    Matrix44::SetPerspective(projection, 1.2f, 1.0f, 0.1f, 100.0f, false);
    Matrix44 view = Matrix44::Identity();
    // Offsets the view by 5 along z, so the mesh's origin does not coincide with the eye.
    view.m[14] = -5.0f;
    Frustum frustum;
    frustum.SetFromMatrices(view, projection);
    for (u32 i = 0; i < mesh->GetSubsetCount(); ++i) {
        GFXMeshSubsetTree tree;
        const GFXMeshSubset* subset = mesh->GetSubset(i);
        if (!tree.Build(subset->GetVertexBuffer(), subset->GetIndexBuffer(), 32)) {
            // A refused build must not leave a partial tree behind.
            FuzzCheck(tree.nodes.GetCount() == 0);
            continue;
        }
        const GFXIndexBuffer* source = subset->GetIndexBuffer();
        // Without an index buffer each vertex counts once, so a subset of 36 plain vertices gets
        // an output of 36 entries.
        const u32 count = source != nullptr ? source->GetCount() : subset->GetVertexBuffer()->GetCount();
        GFXIndexBuffer* output = nullptr;
        if (GFXIndexBuffer::Create(2, 1, 0, count, &output)) {
            if (tree.CollectVisibleIndices(output, frustum, nullptr)) {
                FuzzCheck(output->GetDrawCount() <= count);
            }
            output->Release();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzKernel<Maker> engine;
    if (size > (4u << 20)) {
        return 0;
    }
    GFXMesh* mesh = nullptr;
    if (!GFXMesh::New(&mesh)) {
        return 0;
    }
    mesh->SetName(String("fuzz"));
    bool loaded = false;
    {
        // Declared before the scope that refers to it, so it is destroyed after it.
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        MemoryOpenScope scope(bytes);
        loaded = mesh->Load();
    }
    if (loaded) {
        mesh->UpdateBoundingVolumes();
        Array<u32> subsets;
        Array<float> distances;
        Array<u32> triangles;
        const Segment segment = {{0.25f, 0.25f, 10.0f}, {0.25f, 0.25f, -10.0f}};
        mesh->IntersectSegment(segment, subsets, &distances, &triangles);
        // The three arrays run in parallel: entry i of each describes the same hit, so their
        // lengths must agree.
        FuzzCheck(subsets.GetCount() == distances.GetCount() && subsets.GetCount() == triangles.GetCount());
        for (u32 i = 0; i < subsets.GetCount(); ++i) {
            FuzzCheck(subsets[i] < mesh->GetSubsetCount());
        }

        File out;
        FuzzCheck(OpenMemoryFile(out, ""));
        // Write may refuse a mesh, but whatever it does write must read back with the same number
        // of subsets.
        if (mesh->Write(out)) {
            const std::string saved = MemoryFileBytes(out);
            GFXMesh* again = nullptr;
            if (GFXMesh::New(&again)) {
                File in;
                FuzzCheck(OpenMemoryFile(in, saved));
                FuzzCheck(again->Read(in));
                FuzzCheck(again->GetSubsetCount() == mesh->GetSubsetCount());
                again->Release();
            }
        }
        CastThroughColliders(mesh);
        CollectThroughTrees(mesh);
    }
    // Reached whether or not the load succeeded, so the mesh is released on both paths.
    mesh->Release();
    return 0;
}
