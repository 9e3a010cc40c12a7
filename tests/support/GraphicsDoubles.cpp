#include "support/GraphicsDoubles.h"

#include <cmath>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace graphics_doubles {

TriangleMesh* TriangleMesh::Make(const std::vector<std::vector<Triangle>>& subsets, const char* name) {
    TriangleMesh* mesh = MEM_NEW(kMemoryTagMeshes, TriangleMesh);
    mesh->SetName(String(name));
    for (const auto& triangles : subsets) {
        GFXMeshSubset* subset = mesh->AddSubset();
        GFXVertexBuffer* vertices = nullptr;
        const u32 count = static_cast<u32>(triangles.size() * 3);
        // An empty triangle list, or a failed creation, leaves the subset in place without
        // vertices, so later subsets keep their indices.
        if (count == 0 || !GFXVertexBuffer::Create(1, 0, 0, count, &vertices)) {
            continue;
        }
        if (vertices->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false)) {
            u8* at = vertices->GetLockPointer();
            for (const Triangle& t : triangles) {
                for (const Vector3& p : {t.a, t.b, t.c}) {
                    // Only the position at the start of each vertex is written; stepping by the
                    // buffer's stride keeps this right if a vertex is larger than a Vector3.
                    std::memcpy(at, &p, sizeof(p));
                    at += vertices->GetStride();
                }
            }
            vertices->Unlock();
        }
        subset->SetVertexBuffer(vertices);
        vertices->Release();
    }
    // Has to follow the vertex writes, because the bounds come from them.
    mesh->UpdateBoundingVolumes();
    return mesh;
}

void RecordingDevice::RebuildResources() {
    // Old buffers go first, so a recording shows the destroyed handles before the new creations.
    GFXIndexBuffer::DestroyAllDeviceBuffers();
    GFXIndexBuffer::CreateAllDeviceBuffers();
}

// Handles count up from 1 and are not reused, which leaves 0 to mean no buffer. A refused creation
// returns false with handle 0 and records no size.
bool RecordingDevice::CreateIndexBuffer(uintptr_t* handle, u8 indexSize, u32 byteSize, u8 usage, u32 flag) {
    (void)indexSize;
    (void)usage;
    (void)flag;
    *handle = buffers ? ++lastHandle : 0;
    if (buffers) {
        created.push_back(byteSize);
    }
    return buffers;
}

void RecordingDevice::UpdateIndexBuffer(uintptr_t handle, u32 offset, u32 count, const void* data, bool discard) {
    (void)data;
    uploads.push_back({handle, offset, count, discard});
}

void RecordingDevice::DestroyIndexBuffer(uintptr_t* handle) {
    // Recorded before the handle is zeroed, or the log would hold only zeros.
    destroyed.push_back(*handle);
    *handle = 0;
}

GFXDevice* RecordingDeviceMaker::MakeGraphicsDevice() {
    return MEM_NEW(kMemoryTagNone, RecordingDevice);
}

GFXMesh* MakeBoxMesh(const Box& box, u32 subsets, const char* name) {
    GFXMesh* mesh = MEM_NEW(kMemoryTagMeshes, GFXMesh);
    mesh->SetName(String(name));
    mesh->SetBoundingBox(box);
    for (u32 i = 0; i < subsets; ++i) {
        mesh->AddSubset();
    }
    return mesh;
}

bool PayloadMeshInstance::saveResult = true;
bool PayloadMeshInstance::loadResult = true;
u32 PayloadMeshInstance::payload = 0;
u32 PayloadMeshInstance::lastVersion = 0;
u32 PayloadMeshInstance::loads = 0;

// Call it between tests: the statics keep their values, so a forced failure or a load count would
// carry over into the next one.
void PayloadMeshInstance::Clear() {
    saveResult = true;
    loadResult = true;
    payload = 0;
    lastVersion = 0;
    loads = 0;
}

GFXMeshInstance* PayloadMeshInstance::Make() {
    return MEM_NEW(kMemoryTagMeshes, PayloadMeshInstance);
}

// With saveResult false the write is skipped altogether, so the file gets no payload bytes.
bool PayloadMeshInstance::Save(File& file) {
    return saveResult && file.WriteUInt32(payload);
}

// Overwrites the shared payload with the value read, so a test can save one number, change it, and
// see the saved one return.
bool PayloadMeshInstance::Load(File& file, u32 version) {
    lastVersion = version;
    ++loads;
    // A failing load still reads its payload, as a real instance reads
    // what it can.
    payload = file.ReadUInt32();
    return loadResult;
}

TexturedMaterial* TexturedMaterial::Make(const char* name, const char* texture) {
    TexturedMaterial* material = MEM_NEW(kMemoryTagResources, TexturedMaterial);
    material->SetName(String(name));
    material->texture = texture;
    return material;
}

// The texture is reported as type 1. A filter of 2, for example, returns false and leaves the list
// untouched.
bool TexturedMaterial::CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly,
                                           u8 passThrough) {
    (void)selectedOnly;
    (void)passThrough;
    if (typeFilter != Resource::kAllTypes && typeFilter != 1) {
        return false;
    }
    return AddResourceReference(list, 1, String(texture.c_str()));
}

GFXParticleSystemInstance* LiveEmitter::Make() {
    return MEM_NEW(kMemoryTagParticles, LiveEmitter);
}

// Sums time step times strength over the current pulls: a step of 0.5 with strengths 2 and 4 adds
// 3 to pulled. The return value is false once the live count is 0.
bool LiveEmitter::Simulate(float dt) {
    ++steps;
    for (u32 i = 0; i < GetAttractorPulls().GetCount(); ++i) {
        pulled += dt * GetAttractorPulls()[i].strength;
    }
    SetLiveParticles(mCount, mBox);
    return mCount != 0;
}

GFXPolygonTrailInstance* LiveTrail::Make() {
    return MEM_NEW(kMemoryTagTrails, LiveTrail);
}

// The time step plays no part; the trail reports whatever SetLive stored last.
bool LiveTrail::Simulate(float dt) {
    (void)dt;
    SetLiveSegments(mCount, mBox);
    return mCount != 0;
}

}  // namespace graphics_doubles
