// Node meshes of the chunk tree: one regular grid of q x q quads per node,
// whatever its size, with a skirt along the edges of inner nodes, and the
// ring of recently built meshes.
//
// Sections: vertex layout, ring, building, attaching.

#include <cmath>
#include <cstring>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/HighLevel/Terrain/TerrainChunkTree.h"
#include "EngineCore/HighLevel/Terrain/TerrainRecordGuards.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

// [SECTION] Vertex layout

// Vertex format 1: position, normal, one texture coordinate pair. Written
// whole into the locked buffer.
struct NodeVertex {
    float position[3];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(NodeVertex) == 32, "the node vertex is vertex format 1, uploaded whole");

constexpr u8 kNodeVertexFormat = 1;
constexpr u8 kIndexSize = 2;
// Indices are 16 bits wide. With 253 quads an inner node has 254 * 254 grid and 4 * 254 skirt
// vertices, 65532 in all, which still fits; 254 quads would need 66045.
constexpr u32 kLargestQuads = 253;
// How far the skirt hangs below the surface, in world units, before it is held at the lowest point
// of the terrain bounds.
constexpr float kSkirtDrop = 10.0f;
constexpr u32 kMeshInstanceOption = 0x1;

// The kernel's own factory is preferred, and the global one is used when the kernel has none. The
// result can still be null, which BuildNodeMesh handles.
ResourceFactory* CurrentResourceFactory() {
    ResourceFactory* factory = Kernel::GetInstance()->GetResourceFactory();
    return factory != nullptr ? factory : ResourceFactory::GetInstance();
}

void PutVertex(u8* at, const Vector3& position, const Vector3& normal, float u, float v) {
    const NodeVertex vertex = {{position.x, position.y, position.z}, {normal.x, normal.y, normal.z}, {u, v}};
    // Copied as bytes because the target is a plain byte pointer into a locked buffer; the layout
    // must match the vertex format exactly.
    std::memcpy(at, &vertex, sizeof(vertex));
}

// The position counts indices, not bytes. The narrowing loses nothing as long as MeshQuads keeps
// the grid within kLargestQuads.
void PutIndex(u8* indices, u32 at, u32 value) {
    const u16 index = static_cast<u16>(value);
    std::memcpy(indices + static_cast<size_t>(at) * kIndexSize, &index, kIndexSize);
}

}  // namespace

// [SECTION] Ring

GFXMesh* TerrainChunkTree::FindRecentMesh(u32 node) const {
    // Walks from the oldest entry to the newest, wrapping at the end of the array. The mesh is
    // returned without a new reference, so a caller that keeps it must add one.
    for (u32 i = 0; i < mRecentMeshCount; ++i) {
        const TerrainRecentMesh& entry = mRecentMeshes[(mRecentMeshHead + i) % kRecentCapacity];
        if (entry.node == static_cast<i32>(node)) {
            return entry.mesh;
        }
    }
    return nullptr;
}

void TerrainChunkTree::PushRecentMesh(u32 node, GFXMesh* mesh) {
    if (mesh == nullptr || mRecentMeshes == nullptr) {
        return;
    }
    // A full ring gives up its oldest entry first. Head then moves on by one and the count drops
    // by one, so the slot computed below is the one just emptied.
    if (mRecentMeshCount == kRecentCapacity) {
        TerrainRecentMesh& oldest = mRecentMeshes[mRecentMeshHead];
        oldest.mesh->Release();
        oldest = {};
        mRecentMeshHead = (mRecentMeshHead + 1) % kRecentCapacity;
        --mRecentMeshCount;
    }
    // The ring holds a reference of its own, which keeps a mesh alive after its node has dropped
    // it. FlushRecent or a later push gives it back.
    mesh->AddRef();
    mRecentMeshes[(mRecentMeshHead + mRecentMeshCount) % kRecentCapacity] = {static_cast<i32>(node), mesh};
    ++mRecentMeshCount;
}

void TerrainChunkTree::FlushRecent() {
    while (mRecentTextures.GetCount() > 0) {
        GFXTexture* texture = mRecentTextures.Front();
        // The texture leaves the queue before its reference is dropped, so the queue never holds a
        // pointer to a texture that may be gone.
        mRecentTextures.Pop();
        texture->Release();
    }
    for (u32 i = 0; i < mRecentMeshCount; ++i) {
        TerrainRecentMesh& entry = mRecentMeshes[(mRecentMeshHead + i) % kRecentCapacity];
        entry.mesh->Release();
        entry = {};
    }
    mRecentMeshHead = 0;
    mRecentMeshCount = 0;
}

// [SECTION] Building

u32 TerrainChunkTree::MeshQuads() const {
    // The result is at least 1, which FillNodeMesh relies on when it divides by q, and at most
    // kLargestQuads, which keeps the indices within 16 bits.
    const u32 quads = mTerrain != nullptr ? mTerrain->GetNodeMeshQuads() : kDefaultMeshQuads;
    if (quads < 1 || quads > kLargestQuads) {
        Log::WarningF(terrain_records::kLogTerrain, "Terrain node mesh quads %u out of 1-253: 32 used", quads);
        return kDefaultMeshQuads;
    }
    return quads;
}

float TerrainChunkTree::GetHeight(float x, float z, bool interpolate) const {
    // Without a terrain the ground is flat at height 0, and GetNormal matches it with a normal
    // pointing straight up.
    return mTerrain != nullptr ? SampleTerrainHeight(mTerrain->GetGridLayout(), x, z, interpolate) : 0.0f;
}

Vector3 TerrainChunkTree::GetNormal(float x, float z, bool interpolate) const {
    return mTerrain != nullptr ? SampleTerrainNormal(mTerrain->GetGridLayout(), x, z, interpolate)
                               : Vector3{0.0f, 1.0f, 0.0f};
}

// Writes exactly the vertex and index counts that BuildMeshBuffers computes, so the two must
// change together. The grid comes first, (q + 1) * (q + 1) vertices and 6 * q * q indices, and the
// skirt of an inner node follows it in both buffers.
void TerrainChunkTree::FillNodeMesh(const TerrainChunkNode& node, u32 q, u8* vertices, u8* indices) {
    const u32 n = q + 1;
    const float width = std::fabs(node.bounds.max.x - node.bounds.min.x);
    // The step is cut to whole units. A node 128 wide with 32 quads gets step 4, and d below is
    // then -64, so the vertices run from -64 to 64 around the object.
    u32 step = static_cast<u32>(width / static_cast<float>(q));
    if (!(width >= 0.0f) || !std::isfinite(width)) {
        step = 0;
    }
    if (step == 0) {
        Log::WarningF(terrain_records::kLogTerrain,
                      "Terrain node %.1f wide is narrower than its %u quads: its mesh is flat", width, q);
    }
    const float s = static_cast<float>(step);
    const float d = -(s * static_cast<float>(q / 2));
    Vector3 origin = {0.0f, 0.0f, 0.0f};
    if (node.object != nullptr) {
        // Vertices are stored relative to the object, while the terrain is sampled in world space,
        // so x and z need this offset for each lookup. A node without an object is sampled around
        // the world origin.
        node.object->GetTransform().GetGlobalTranslation(origin);
    }
    const TerrainGridLayout layout = mTerrain != nullptr ? mTerrain->GetGridLayout() : TerrainGridLayout{};
    const float inverseQ = 1.0f / static_cast<float>(q);
    for (u32 j = 0; j < n; ++j) {
        const float x = d + static_cast<float>(j) * s;
        for (u32 i = 0; i < n; ++i) {
            const float z = d + static_cast<float>(i) * s;
            const float wx = origin.x + x;
            const float wz = origin.z + z;
            float h = 0.0f;
            Vector3 normal;
            SampleTerrainBelow(layout, wx, wz, &h, &normal);
            // Column i runs along z and row j along x, so u follows z and v follows x.
            // ApplyTextureFallback uses the same pairing for its offsets and scales.
            PutVertex(vertices + static_cast<size_t>(i + j * n) * sizeof(NodeVertex), {x, h, z}, normal,
                      static_cast<float>(i) * inverseQ, static_cast<float>(j) * inverseQ);
        }
    }
    u32 at = 0;
    for (u32 i = 0; i < q; ++i) {
        for (u32 j = 0; j < q; ++j) {
            // Corner a has a + 1 beside it along z and a + n beside it along x. With q = 2, so n =
            // 3, the first quad gives the triangles 0, 1, 4 and 4, 3, 0, whose right-hand normals
            // point up.
            const u32 a = i + j * n;
            PutIndex(indices, at++, a);
            PutIndex(indices, at++, a + 1);
            PutIndex(indices, at++, a + n + 1);
            PutIndex(indices, at++, a + n + 1);
            PutIndex(indices, at++, a + n);
            PutIndex(indices, at++, a);
        }
    }
    // Leaves end here and get no skirt; BuildMeshBuffers leaves no room for one in their buffers.
    if (node.IsLeaf()) {
        return;
    }
    // Skirt: edges z = d, z = d + q s, x = d, x = d + q s.
    const float lowest = mBounds.min.y;
    const float far = d + static_cast<float>(q) * s;
    for (u32 edge = 0; edge < 4; ++edge) {
        for (u32 k = 0; k < n; ++k) {
            const float along = d + static_cast<float>(k) * s;
            const float x = edge < 2 ? along : (edge == 2 ? d : far);
            const float z = edge < 2 ? (edge == 0 ? d : far) : along;
            const float t = static_cast<float>(k) * inverseQ;
            const float u = edge < 2 ? (edge == 0 ? 0.0f : 1.0f) : t;
            const float v = edge < 2 ? t : (edge == 2 ? 0.0f : 1.0f);
            const float wx = origin.x + x;
            const float wz = origin.z + z;
            float h = 0.0f;
            Vector3 normal;
            SampleTerrainBelow(layout, wx, wz, &h, &normal);
            // The skirt ends 10 below the surface but not below the terrain bounds. With a lowest
            // point of 0, a height of 25 gives 15 and a height of 4 gives 0. Update refreshes
            // mBounds before it builds meshes, so this limit is current.
            const float y = h - kSkirtDrop > lowest ? h - kSkirtDrop : lowest;
            // Skirt vertices repeat the x, z, normal and texture coordinates of the grid edge
            // above them, so the edge's shading and texture carry on down the wall.
            PutVertex(vertices + static_cast<size_t>(n * n + edge * n + k) * sizeof(NodeVertex), {x, y, z}, normal, u,
                      v);
        }
    }
    for (u32 edge = 0; edge < 4; ++edge) {
        // Each edge has its own n skirt vertices. With q = 2 the grid uses 0 to 8 and the edges
        // start at 9, 12, 15 and 18.
        const u32 first = n * n + edge * n;
        for (u32 k = 0; k < q; ++k) {
            // t0 and t1 are neighbouring grid vertices on the edge, and s0 and s1 are the skirt
            // vertices below them. Edges 0 and 1 run along x, where neighbours are n apart; edges
            // 2 and 3 run along z, where they are 1 apart.
            u32 t0 = 0;
            switch (edge) {
                case 0:
                    t0 = k * n;
                    break;
                case 1:
                    t0 = q + k * n;
                    break;
                case 2:
                    t0 = k;
                    break;
                default:
                    t0 = q * n + k;
                    break;
            }
            const u32 t1 = edge < 2 ? t0 + n : t0 + 1;
            const u32 s0 = first + k;
            const u32 s1 = s0 + 1;
            u32 six[6];
            // The corner order differs by edge so that each wall faces away from the node, by the
            // same winding rule as the upward grid triangles.
            switch (edge) {
                case 0: {
                    const u32 e[6] = {t0, s1, s0, s1, t0, t1};
                    std::memcpy(six, e, sizeof(six));
                    break;
                }
                case 1:
                case 2: {
                    const u32 e[6] = {t0, s0, s1, s1, t1, t0};
                    std::memcpy(six, e, sizeof(six));
                    break;
                }
                default: {
                    const u32 e[6] = {t0, s1, s0, t1, s1, t0};
                    std::memcpy(six, e, sizeof(six));
                    break;
                }
            }
            for (u32 e = 0; e < 6; ++e) {
                PutIndex(indices, at++, six[e]);
            }
        }
    }
}

bool TerrainChunkTree::BuildNodeMesh(u32 index) {
    TerrainChunkNode* node = GetNode(index);
    // Only nodes marked for building are handled, so a repeated call does nothing until
    // ReleaseNodeMesh sets the flag again.
    if (node == nullptr || (node->flags & TerrainChunkNode::kFlagBuildMesh) == 0) {
        return true;
    }
    GFXMesh* mesh = FindRecentMesh(index);
    if (mesh != nullptr) {
        // The reference taken here stands in for the one a newly made mesh comes with, so both
        // paths end with the same Release.
        mesh->AddRef();
    } else {
        ResourceFactory* factory = CurrentResourceFactory();
        Resource* made = factory != nullptr ? factory->CreateTemporaryResource(GFXMesh::kResourceType) : nullptr;
        if (made != nullptr && made->GetType() != GFXMesh::kResourceType) {
            made->Release();
            made = nullptr;
        }
        if (made == nullptr) {
            // The flag is cleared on failure too, otherwise Update would ask for the mesh again in
            // each frame that draws the node.
            node->flags &= ~TerrainChunkNode::kFlagBuildMesh;
            return true;
        }
        mesh = static_cast<GFXMesh*>(made);
        PushRecentMesh(index, mesh);
        BuildMeshBuffers(*node, *mesh);
    }
    AttachNodeMesh(*node, mesh);
    mesh->Release();
    node->flags &= ~TerrainChunkNode::kFlagBuildMesh;
    return true;
}

void TerrainChunkTree::BuildMeshBuffers(const TerrainChunkNode& node, GFXMesh& mesh) {
    GFXMeshSubset* subset = mesh.AddSubset();
    if (subset == nullptr) {
        return;
    }
    const u32 q = MeshQuads();
    const u32 n = q + 1;
    // With 32 quads a leaf has 33 * 33 = 1089 vertices and 6144 indices. An inner node adds 4 * 33
    // vertices and 24 * 32 indices, giving 1221 and 6912.
    const u32 vertexCount = node.IsLeaf() ? n * n : n * n + 4 * n;
    const u32 gridIndices = q * q * 6;
    const u32 indexCount = node.IsLeaf() ? gridIndices : gridIndices + 24 * q;
    GFXVertexBuffer* vertices = nullptr;
    if (!GFXVertexBuffer::Create(kNodeVertexFormat, GFXVertexBuffer::kUsageStatic, 0, vertexCount, &vertices) ||
        vertices == nullptr) {
        return;
    }
    GFXIndexBuffer* indices = nullptr;
    if (!GFXIndexBuffer::Create(kIndexSize, GFXIndexBuffer::kUsageStatic, 0, indexCount, &indices) ||
        indices == nullptr) {
        vertices->Release();
        return;
    }
    // The stride check guards the raw vertex copies: a buffer with another vertex size would be
    // written at the wrong offsets.
    if (vertices->GetStride() == sizeof(NodeVertex) && vertices->Lock(GFXVertexBuffer::kLockWrite, 0, vertexCount)) {
        if (indices->Lock(GFXIndexBuffer::kLockWrite, 0, indexCount, false)) {
            FillNodeMesh(node, q, vertices->GetLockPointer(), indices->GetLockPointer());
            indices->Unlock();
        }
        vertices->Unlock();
    }
    indices->SetDrawLimit(indexCount < gridIndices ? indexCount : gridIndices);
    subset->SetVertexBuffer(vertices);
    subset->SetIndexBuffer(indices);
    // The volumes are updated only after the buffers are filled and attached to the subset.
    mesh.UpdateBoundingVolumes();
    // These drop the references from creation; from here on the subset is what keeps the buffers.
    vertices->Release();
    indices->Release();
}

// [SECTION] Attaching

void TerrainChunkTree::AttachNodeMesh(TerrainChunkNode& node, GFXMesh* mesh) {
    if (node.object == nullptr) {
        return;
    }
    auto* shape = static_cast<ObjectShapeAttributes*>(node.object->GetAttributes(Object::kAttributeShape));
    if (shape == nullptr) {
        return;
    }
    // An existing instance only has its mesh exchanged. Otherwise SetMesh on the shape comes
    // first, and the instance is fetched again afterwards.
    GFXMeshInstance* instance = shape->GetMeshInstance();
    if (instance != nullptr) {
        instance->SetMesh(mesh);
    } else if (shape->SetMesh(mesh)) {
        instance = shape->GetMeshInstance();
    }
    if (instance != nullptr) {
        // Subset 0 is the only one BuildMeshBuffers adds. Material and option are set again on
        // each attach, and the other option bits are kept.
        instance->SetSubsetMaterial(0, mMaterial);
        instance->SetOptions(instance->GetOptions() | kMeshInstanceOption);
    }
    node.object->UpdateTransformHierarchy(true);
    node.object->UpdateBoundingBox();
}

void TerrainChunkTree::ReleaseNodeMesh(u32 index) {
    TerrainChunkNode* node = GetNode(index);
    if (node == nullptr) {
        return;
    }
    if (node->object != nullptr) {
        auto* shape = static_cast<ObjectShapeAttributes*>(node->object->GetAttributes(Object::kAttributeShape));
        GFXMeshInstance* instance = shape != nullptr ? shape->GetMeshInstance() : nullptr;
        if (instance != nullptr && instance->GetMesh() != nullptr) {
            instance->SetMesh(nullptr);
        }
    }
    // Marks the node so that the next Update drawing it builds the mesh again. If the ring still
    // holds the mesh, BuildNodeMesh takes it from there without sampling the terrain.
    node->flags |= TerrainChunkNode::kFlagBuildMesh;
}
