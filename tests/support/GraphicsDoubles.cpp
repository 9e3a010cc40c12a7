#include "support/GraphicsDoubles.h"

#include <cmath>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace graphics_doubles {

TriangleMesh* TriangleMesh::Make(const std::vector<std::vector<Triangle>>& subsets, const char* name) {
    TriangleMesh* mesh = MEM_NEW(kMemoryTagMeshes, TriangleMesh);
    mesh->SetName(String(name));
    mesh->triangles = subsets;
    Box box = {};
    bool first = true;
    for (const auto& subset : subsets) {
        mesh->AddSubset();
        for (const Triangle& t : subset) {
            for (const Vector3& p : {t.a, t.b, t.c}) {
                if (first) {
                    box = {p, p};
                    first = false;
                } else {
                    box.AddPoint(p);
                }
            }
        }
    }
    mesh->SetBoundingBox(box);
    return mesh;
}

bool TriangleMesh::IntersectSegment(const Segment& segment, Array<u32>& subsets, Array<float>* distances,
                                    Array<u32>* triangleList) const {
    const Box& box = GetBoundingBox();
    const Sphere sphere = {box.Center(), (box.max - box.min).Length() * 0.5f};
    if (!segment.IntersectsSphere(sphere)) {
        return false;
    }
    bool hit = false;
    for (u32 s = 0; s < triangles.size(); ++s) {
        for (u32 t = 0; t < triangles[s].size(); ++t) {
            const Triangle& tri = triangles[s][t];
            float d = 0.0f;
            if (segment.IntersectTriangleFromVertices(tri.a, tri.b, tri.c, d, false)) {
                subsets.Add(s);
                if (distances != nullptr) {
                    distances->Add(d);
                }
                if (triangleList != nullptr) {
                    triangleList->Add(t);
                }
                hit = true;
            }
        }
    }
    return hit;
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

bool PayloadMeshInstance::Save(File& file) {
    return saveResult && file.WriteUInt32(payload);
}

bool PayloadMeshInstance::Load(File& file, u32 version) {
    lastVersion = version;
    ++loads;
    if (!loadResult) {
        return false;
    }
    payload = file.ReadUInt32();
    return true;
}

TexturedMaterial* TexturedMaterial::Make(const char* name, const char* texture) {
    TexturedMaterial* material = MEM_NEW(kMemoryTagResources, TexturedMaterial);
    material->SetName(String(name));
    material->texture = texture;
    return material;
}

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

bool LiveTrail::Simulate(float dt) {
    (void)dt;
    SetLiveSegments(mCount, mBox);
    return mCount != 0;
}

}  // namespace graphics_doubles
