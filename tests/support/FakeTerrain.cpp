#include "support/FakeTerrain.h"

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "support/GraphicsDoubles.h"

namespace fake_terrain {

void Built::Release() {
    for (Object* o : objects) {
        o->Release();
    }
    objects.clear();
    for (GFXTexture* t : textures) {
        t->Release();
    }
    textures.clear();
    if (mesh != nullptr) {
        mesh->Release();
        mesh = nullptr;
    }
}

Built Build(Terrain& terrain, ObjectFactory& factory, u32 n, float size) {
    Built built;
    using graphics_doubles::Triangle;
    built.mesh = graphics_doubles::TriangleMesh::Make(
        {{Triangle{{0, 0, 0}, {size, 0, 0}, {size, 0, size}}, Triangle{{0, 0, 0}, {size, 0, size}, {0, 0, size}}}});
    for (u32 z = 0; z < n; ++z) {
        for (u32 x = 0; x < n; ++x) {
            const Vector3 corner = {static_cast<float>(x) * size, 0.0f, static_cast<float>(z) * size};
            const i32 index = terrain.AddChunk({corner, {corner.x + size, 0.0f, corner.z + size}});
            Object* o = factory.CreateObject(Object::kAttributeShape, 0);
            auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
            (void)shape->SetMesh(built.mesh);
            o->SetStateFlag(Object::kStateVisible, true);
            o->GetTransform().SetTranslation(corner, Transform::kSpaceGlobal);
            o->UpdateTransformHierarchy(true);
            o->UpdateBoundingBox();
            built.objects.push_back(o);
            terrain.SetChunkObject(static_cast<u32>(index), o);
            Terrain::ChunkDrawRecord record;
            record.chunk = static_cast<u32>(index);
            record.colourTexture = static_cast<GFXTexture*>(GFXTexture::Allocate());
            built.textures.push_back(record.colourTexture);
            terrain.GetChunkDrawRecords().Add(record);
            terrain.GetVisibleChunks().Add(static_cast<u32>(index));
        }
    }
    return built;
}

bool FlatTerrain::IntersectRay(const Segment& segment, float& distanceSquared) const {
    ++rayTests;
    const float dy = segment.end.y - segment.start.y;
    if (dy == 0.0f) {
        return false;
    }
    const float t = (height - segment.start.y) / dy;
    if (!(t >= 0.0f && t <= 1.0f)) {
        return false;
    }
    const Vector3 hit = segment.start + (segment.end - segment.start) * t;
    for (u32 i = 0; i < GetChunkCount(); ++i) {
        const Box box = GetChunkAt(i).GetBox();
        if (hit.x >= box.min.x && hit.x <= box.max.x && hit.z >= box.min.z && hit.z <= box.max.z) {
            distanceSquared = (hit - segment.start).LengthSquared();
            return true;
        }
    }
    return false;
}

void AddChunks(Terrain& terrain, u32 n, float size) {
    for (u32 z = 0; z < n; ++z) {
        for (u32 x = 0; x < n; ++x) {
            const Vector3 corner = {static_cast<float>(x) * size, 0.0f, static_cast<float>(z) * size};
            terrain.AddChunk({corner, {corner.x + size, 0.0f, corner.z + size}});
        }
    }
}

void AddCurveLayer(Terrain& terrain, const std::vector<std::vector<Vector3>>& curves, float width) {
    TerrainCurveLayer* layer = terrain.AddCurveLayer();
    layer->width = width;
    const u32 index = terrain.GetCurveLayerCount() - 1;
    for (const std::vector<Vector3>& points : curves) {
        Curve* curve = terrain.AddCurve(index);
        for (const Vector3& p : points) {
            curve->AddPoint(p);
        }
    }
}

}  // namespace fake_terrain
