// Object::BuildMergedCopy of a group of 100 children, each a mesh of 1,000
// vertices and 1,998 2-byte indices, against std::memcpy of the same
// vertex and index bytes into buffers made ready beforehand.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/BenchSize.h"

namespace {

// Builds one group of meshes and, beside it, flat arrays holding the same vertex and index bytes,
// then times merging the group against copying those arrays. Both benchmarks share the group
// through GetGroup, so whichever runs first builds it, before its own timing loop. Each merge
// writes into a new object, which is released in the same pass, so the shared group serves as the
// source throughout.
constexpr u32 kVertices = 1000;
constexpr u32 kIndices = 1998;

struct Group {
    Group() {
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
        const u32 children = static_cast<u32>(BenchSize(100, 4));
        group = objects.CreateObject(Object::kAttributeGroup, 1);
        for (u32 c = 0; c < children; ++c) {
            GFXMesh* mesh = nullptr;
            GFXMesh::New(&mesh);
            GFXMeshSubset* subset = mesh->AddSubset();
            GFXVertexBuffer* vertices = nullptr;
            GFXVertexBuffer::Create(1, 0, 0, kVertices, &vertices);
            vertices->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false);
            auto* floats = reinterpret_cast<float*>(vertices->GetLockPointer());
            for (u32 i = 0; i < kVertices; ++i) {
                // A vertex is taken to be 8 floats, or 32 bytes. A vertex format with another
                // stride would need a different step here, or the writes would land in the wrong
                // vertices.
                float* v = floats + i * 8;
                // Lays the vertices out in rows of 37. Vertex 40 gets x = 40 % 37 = 3 and y = 40 /
                // 37 = 1 by integer division, with the child number as z.
                v[0] = static_cast<float>(i % 37);
                v[1] = static_cast<float>(i / 37);
                v[2] = static_cast<float>(c);
                v[5] = 1.0f;
                v[6] = v[0] / 37.0f;
                v[7] = v[1] / 37.0f;
            }
            vertices->Unlock();
            subset->SetVertexBuffer(vertices);
            GFXIndexBuffer* indices = nullptr;
            GFXIndexBuffer::Create(2, 0, 0, kIndices, &indices);
            indices->Lock(GFXIndexBuffer::kLockWrite, 0, 0, false);
            for (u32 i = 0; i < kIndices; ++i) {
                // The remainder keeps each index within 0 to 999. As 7 and 1000 share no factor,
                // the first 1,000 indices reach each vertex once; index 143 gives 1001 % 1000 = 1.
                indices->SetLockedIndex(i, (i * 7) % kVertices);
            }
            indices->Unlock();
            subset->SetIndexBuffer(indices);
            peerVertices.insert(peerVertices.end(), vertices->GetData(),
                                vertices->GetData() + static_cast<size_t>(kVertices) * vertices->GetStride());
            std::vector<u8> indexBytes(static_cast<size_t>(kIndices) * 2);
            for (u32 i = 0; i < kIndices; ++i) {
                // The largest index is 999, so narrowing to 16 bits loses nothing. Each child adds
                // 1,998 * 2 = 3,996 index bytes.
                const u16 value = static_cast<u16>(indices->GetIndex(i));
                std::memcpy(indexBytes.data() + 2 * i, &value, 2);
            }
            peerIndices.insert(peerIndices.end(), indexBytes.begin(), indexBytes.end());
            // These drop the local references; the subset's own references have to keep both
            // buffers alive for the merge.
            vertices->Release();
            indices->Release();

            Object* child = objects.CreateObject(Object::kAttributeShape, 100 + c);
            static_cast<ObjectShapeAttributes*>(child->GetAttributes(Object::kAttributeShape))->SetMesh(mesh);
            mesh->Release();
            child->GetTransform().SetTranslation({static_cast<float>(c) * 3.0f, 0.0f, 1.0f}, Transform::kSpaceParent);
            group->GetGroupAttributes()->AddChild(child, false, -1);
            child->Release();
        }
    }

    // Members are constructed in this order and before the constructor body, so both factories
    // exist when it registers the mesh class and creates objects.
    ResourceFactory resources;
    ObjectFactory objects;
    Object* group = nullptr;
    std::vector<u8> peerVertices;
    std::vector<u8> peerIndices;
};

Group& GetGroup() {
    // Allocated on the heap and never deleted, so no Group destructor runs while the program is
    // shutting down.
    static Group& group = *new Group;
    return group;
}

void Ours_MergeGroup(benchmark::State& state) {
    Group& g = GetGroup();
    for (auto _ : state) {
        // Creating and releasing the target is part of the measured time, because a merge needs a
        // fresh object in each pass.
        Object* copy = g.objects.CreateObject(0, 0x80000001u);
        benchmark::DoNotOptimize(g.group->BuildMergedCopy(copy, String(), true));
        copy->Release();
    }
}
BENCHMARK(Ours_MergeGroup)->Unit(benchmark::kMicrosecond);

void Peer_MergeGroup(benchmark::State& state) {
    Group& g = GetGroup();
    std::vector<u8> vertices(g.peerVertices.size());
    std::vector<u8> indices(g.peerIndices.size());
    for (auto _ : state) {
        std::memcpy(vertices.data(), g.peerVertices.data(), vertices.size());
        std::memcpy(indices.data(), g.peerIndices.data(), indices.size());
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Peer_MergeGroup)->Unit(benchmark::kMicrosecond);

}  // namespace
