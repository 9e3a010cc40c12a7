// Static colliders of a 50,000-triangle mesh (a bumpy 159 x 159 grid).
// RayCast: 10,000 downward segments through a scene's dynamics manager
// (RayCastColliders) against the same rays through ODE's own API
// (dGeomRaySet, dCollide on the same trimesh). AddCollider: building the
// collider from the object's mesh against dGeomTriMeshDataBuildDouble and
// dCreateTriMesh on prepared arrays.

#include <benchmark/benchmark.h>

#include <ode/ode.h>

#include <cmath>
#include <vector>

#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/BenchSize.h"

namespace {

// Measures casting rays at a large static mesh and building its collider, each through the engine
// and through ODE directly. One generated grid feeds both: MakeMesh copies it into engine buffers
// for ColliderScene, while the peers convert it to ODE's number types before timing starts. The
// rays come from a fixed formula, so both sides test the same segments. The physics library is
// initialised in each benchmark's setup, since a filter may select any one of them to run alone.
constexpr u32 kSide = 159;  // 2 x 158 x 158 = 49,928 triangles
constexpr float kCell = 0.5f;

u32 RayCount() {
    return static_cast<u32>(BenchSize(10000, 200));
}

struct Grid {
    std::vector<float> positions;  // three per vertex
    std::vector<u32> indices;
};

const Grid& GetGrid() {
    static const Grid grid = [] {
        Grid g;
        // The grid is 158 * 0.5 = 79 wide, so it spans -39.5 to 39.5 on both axes and is centred
        // on the origin.
        const float half = static_cast<float>(kSide - 1) * kCell * 0.5f;
        for (u32 i = 0; i < kSide; ++i) {
            for (u32 j = 0; j < kSide; ++j) {
                const float x = static_cast<float>(j) * kCell - half;
                const float z = static_cast<float>(i) * kCell - half;
                // The sum of a sine and a cosine stays between -2 and 2, well inside the rays'
                // range from 20 down to -20.
                g.positions.insert(g.positions.end(), {x, std::sin(x * 0.3f) + std::cos(z * 0.2f), z});
            }
        }
        for (u32 i = 0; i + 1 < kSide; ++i) {
            for (u32 j = 0; j + 1 < kSide; ++j) {
                const u32 a = i * kSide + j;
                const u32 b = a + kSide;
                // Both triangles of a cell are wound so that their normals point up. The first
                // cell gives 0, 159, 1 and 1, 159, 160.
                g.indices.insert(g.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
            }
        }
        return g;
    }();
    return grid;
}

// Returns a mesh that the caller must release. Its single subset holds the whole grid.
GFXMesh* MakeMesh() {
    const Grid& g = GetGrid();
    GFXMesh* mesh = nullptr;
    GFXMesh::New(&mesh);
    GFXVertexBuffer* vertices = nullptr;
    const u32 count = static_cast<u32>(g.positions.size() / 3);
    GFXVertexBuffer::Create(1, 0, 0, count, &vertices);
    vertices->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false);
    for (u32 i = 0; i < count; ++i) {
        // Vertices are placed by the buffer's own stride, not by the size of three floats, so the
        // layout may hold more than a position.
        float* p = reinterpret_cast<float*>(vertices->GetLockPointer() + i * vertices->GetStride());
        p[0] = g.positions[i * 3];
        p[1] = g.positions[i * 3 + 1];
        p[2] = g.positions[i * 3 + 2];
    }
    vertices->Unlock();
    GFXIndexBuffer* indices = nullptr;
    GFXIndexBuffer::New(&indices);
    indices->Resize(static_cast<u32>(g.indices.size()));
    indices->Lock(GFXIndexBuffer::kLockWrite, 0, 0, false);
    for (u32 i = 0; i < g.indices.size(); ++i) {
        indices->SetLockedIndex(i, g.indices[i]);
    }
    indices->Unlock();
    GFXMeshSubset* subset = mesh->AddSubset();
    subset->SetVertexBuffer(vertices);
    subset->SetIndexBuffer(indices);
    // The subset has been given both buffers, so the local references from creation are dropped
    // here.
    vertices->Release();
    indices->Release();
    return mesh;
}

// Ray i: straight down from 20 m over a point of the grid.
void RayStart(u32 i, float& x, float& z) {
    // Stays 1 inside the grid's edge, so the start points lie within 38.5 of the centre.
    const float half = static_cast<float>(kSide - 1) * kCell * 0.5f - 1.0f;
    // The two step sizes differ, so the points scatter instead of following one line. Ray 11 has
    // 80.41 modulo 77 = 3.41, so x is -35.09, and z is 41.47 - 38.5 = 2.97.
    x = std::fmod(static_cast<float>(i) * 7.31f, 2.0f * half) - half;
    z = std::fmod(static_cast<float>(i) * 3.77f, 2.0f * half) - half;
}

// A scene whose one object carries the grid as its collider.
struct ColliderScene {
    ObjectFactory objects;
    Scene* scene = nullptr;
    Object* object = nullptr;
    GFXMesh* mesh = nullptr;

    ColliderScene() {
        // The library is initialised before the scene, and with it the dynamics manager, is
        // created.
        SceneDynamicsManager::InitPhysicsLibrary();
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        mesh = MakeMesh();
        object = objects.CreateObject(Object::kAttributeShape | Object::kAttributeCollider, 0);
        // The mesh is set before the object joins the scene, because Ours_RayCast makes no
        // AddCollider call of its own.
        static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape))->SetMesh(mesh);
        scene->AddObject(object);
    }
    ~ColliderScene() {
        // The scene goes first, while the object and mesh it uses are still held by this struct.
        scene->Release();
        object->Release();
        mesh->Release();
    }
};

void Ours_RayCast(benchmark::State& state) {
    ColliderScene s;
    SceneDynamicsManager* manager = s.scene->GetDynamicsManager();
    u32 hits = 0;
    for (auto _ : state) {
        // One iteration is the whole batch of rays, so the time per ray is the reported time
        // divided by RayCount().
        for (u32 i = 0; i < RayCount(); ++i) {
            float x = 0.0f;
            float z = 0.0f;
            RayStart(i, x, z);
            Object* hit = nullptr;
            Vector3 point, normal;
            float distance = 0.0f;
            u8 surface = 0;
            hits += manager->RayCastColliders({x, 20.0f, z}, {x, -20.0f, z}, &hit, point, normal, distance, surface)
                        ? 1
                        : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
}

void Peer_RayCast(benchmark::State& state) {
    SceneDynamicsManager::InitPhysicsLibrary();
    const Grid& g = GetGrid();
    // ODE keeps pointers to these arrays instead of copying them, so they must stay alive and
    // unchanged until the mesh is destroyed.
    std::vector<dReal> vertices(g.positions.begin(), g.positions.end());
    std::vector<dTriIndex> indices(g.indices.begin(), g.indices.end());
    dSpaceID space = dHashSpaceCreate(nullptr);
    dTriMeshDataID data = dGeomTriMeshDataCreate();
    // This builder reads doubles, so it relies on dReal being double; the stride is given in
    // bytes.
    dGeomTriMeshDataBuildDouble(data, vertices.data(), 3 * sizeof(dReal), static_cast<int>(vertices.size() / 3),
                                indices.data(), static_cast<int>(indices.size()), 3 * sizeof(dTriIndex));
    dGeomID mesh = dCreateTriMesh(space, data, nullptr, nullptr, nullptr);
    dGeomID ray = dCreateRay(space, 0);
    u32 hits = 0;
    for (auto _ : state) {
        for (u32 i = 0; i < RayCount(); ++i) {
            float x = 0.0f;
            float z = 0.0f;
            RayStart(i, x, z);
            dGeomRaySet(ray, x, 20.0, z, 0, -1, 0);
            // A length of 40 downwards from 20 covers the same segment as the engine's end points.
            dGeomRaySetLength(ray, 40.0);
            // Asks for the nearest hit, since dCollide below has room for a single contact.
            dGeomRaySetClosestHit(ray, 1);
            dContactGeom contact;
            hits += dCollide(ray, mesh, 1, &contact, sizeof contact) > 0 ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    dGeomDestroy(ray);
    // The mesh refers to the trimesh data, so the geometry is destroyed before the data.
    dGeomDestroy(mesh);
    dGeomTriMeshDataDestroy(data);
    dSpaceDestroy(space);
}

void Ours_AddCollider(benchmark::State& state) {
    // Creating the scene and mesh stays outside the loop; the timed call starts from the finished
    // engine mesh.
    ColliderScene s;
    SceneDynamicsManager* manager = s.scene->GetDynamicsManager();
    for (auto _ : state) {
        // Replaces the object's records by new ones.
        manager->AddCollider(s.object);
    }
    benchmark::DoNotOptimize(manager->GetColliderCount());
}

void Peer_AddCollider(benchmark::State& state) {
    SceneDynamicsManager::InitPhysicsLibrary();
    const Grid& g = GetGrid();
    // The conversion is done once up front, so the peer times only ODE's own build and teardown.
    std::vector<dReal> vertices(g.positions.begin(), g.positions.end());
    std::vector<dTriIndex> indices(g.indices.begin(), g.indices.end());
    dSpaceID space = dHashSpaceCreate(nullptr);
    for (auto _ : state) {
        dTriMeshDataID data = dGeomTriMeshDataCreate();
        dGeomTriMeshDataBuildDouble(data, vertices.data(), 3 * sizeof(dReal), static_cast<int>(vertices.size() / 3),
                                    indices.data(), static_cast<int>(indices.size()), 3 * sizeof(dTriIndex));
        dGeomID mesh = dCreateTriMesh(space, data, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(mesh);
        // Destroying the mesh in each iteration keeps the space from growing, and it matches the
        // engine call, which also drops its previous records.
        dGeomDestroy(mesh);
        dGeomTriMeshDataDestroy(data);
    }
    dSpaceDestroy(space);
}

}  // namespace

BENCHMARK(Ours_RayCast)->Unit(benchmark::kMillisecond);
BENCHMARK(Peer_RayCast)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_AddCollider)->Unit(benchmark::kMillisecond);
BENCHMARK(Peer_AddCollider)->Unit(benchmark::kMillisecond);
