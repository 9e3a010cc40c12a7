// SortVegetation: one chunk's list of 1,000 vegetation instances ordered
// back to front from a camera circling inside the chunk, moving enough
// that every call sorts; against computing the same keys and std::sort on
// (key, index) pairs, the index order kept from call to call as the list
// keeps its order.
//
// HeightAndNormalQueries: 1M terrain height and normal queries over 8 x 8
// chunks of 32 units (resolution 33) against a direct chunk lookup and
// bilinear arithmetic with glm::mix over std::vector<float> grids.
//
// TerrainSelection: the chunk tree's per-frame step over 16 x 16 chunks
// (341 nodes, meshes built, textures complete) against a brute-force glm
// frustum test of every node box and std::sort of the visible ones.
//
// NodeMeshBuild: building an inner node's mesh (q 32, the ring flushed
// first) against filling the same vertices and indices with glm into
// std::vectors.
//
// TextureKeys: FindTextureByKey over 4,096 keys against
// std::unordered_map<u32, TerrainTextureRef>::find.
//
// VegetationPass: the vegetation pass of a still camera over 20,000
// instances of 4 layers on 16 chunks against glm mat4 records with six
// plane tests each.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <memory>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/HighLevel/Terrain/TerrainChunk.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "support/BenchSize.h"

namespace {

constexpr u32 kInstances = 1000;

// The fixed seed gives both sort benchmarks the same offsets. The top 24 bits of the seed fit a
// float exactly, so the quotient lies in [0, 1) and each coordinate in [-16, 16), inside the
// chunk's box.
std::vector<Vector3> Offsets() {
    std::vector<Vector3> offsets;
    u32 seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 32.0f - 16.0f;
    };
    for (u32 i = 0; i < kInstances; ++i) {
        const float x = next();
        const float z = next();
        offsets.push_back({x, 0.0f, z});
    }
    return offsets;
}

// Camera step i: a circle of radius 5 around the chunk's centre, 0.05
// units a step.
Vector3 Camera(u64 step) {
    // 12566 steps of 0.01 radian are 125.66, almost exactly twenty turns, so the wrap causes no
    // visible jump in the path and keeps the angle small enough for float precision.
    const float t = static_cast<float>(step % 12566) * 0.01f;
    return {5.0f * std::cos(t), 1.5f, 5.0f * std::sin(t)};
}

}  // namespace

// Times SortVegetation on one chunk whose object stands at (100, 0, 200). The instances hold
// offsets from that point, and the camera circles the same point, so it stays among them.
static void Ours_SortVegetation(benchmark::State& state) {
    ObjectFactory objects;
    TerrainChunk chunk;
    chunk.SetBox({{-16, -4, -16}, {16, 4, 16}});
    Object* object = objects.CreateObject(0, 0);
    object->GetTransform().SetTranslation({100, 0, 200}, Transform::kSpaceGlobal);
    chunk.SetObject(object);
    object->Release();
    VegetationInstanceList list;
    for (const Vector3& offset : Offsets()) {
        list.instances.Add({offset, {127, 0, 0, 0, 127, 0, 0, 0, 127}, 0xFFFFFFFFu, 0.0f});
    }
    chunk.vegetation.Add(0, list);
    const Vector3 centre = {100, 0, 200};
    u64 step = 0;
    for (auto _ : state) {
        chunk.SortVegetation(centre + Camera(step++), 0);
        benchmark::DoNotOptimize(chunk.vegetation.GetValueAt(0).instances.GetItems());
    }
    // `step` is already one past the last call, hence step - 1. The exact float comparison works
    // because the same expression is evaluated again. A mismatch means the last call left the list
    // as it was, and the timing would not be that of a sort.
    if (chunk.vegetation.GetValueAt(0).lastSortPoint.x != (centre + Camera(step - 1)).x) {
        state.SkipWithError("the last call did not sort");
    }
    // Detaches the object while the factory that made it still exists; `objects` is declared first
    // and so destroyed last.
    chunk.SetObject(nullptr);
}
BENCHMARK(Ours_SortVegetation);

static void Peer_SortVegetation(benchmark::State& state) {
    const std::vector<Vector3> offsets = Offsets();
    const Vector3 centre = {100, 0, 200};
    // The order survives from one step to the next, so each sort starts from a nearly sorted list,
    // as the chunk's own list does.
    std::vector<u32> order(kInstances);
    for (u32 i = 0; i < kInstances; ++i) {
        order[i] = i;
    }
    std::vector<std::pair<float, u32>> pairs(kInstances);
    u64 step = 0;
    for (auto _ : state) {
        const Vector3 p = centre + Camera(step++);
        for (u32 i = 0; i < kInstances; ++i) {
            // Keys are computed in the current order, not in index order, to keep that head start.
            // Squared distances sort the same way as distances and need no square root.
            pairs[i] = {(p - (centre + offsets[order[i]])).LengthSquared(), order[i]};
        }
        // Greater first puts the farthest instance at the front. The index is not compared, so
        // instances at equal distance may come out in either order.
        std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (u32 i = 0; i < kInstances; ++i) {
            order[i] = pairs[i].second;
        }
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(Peer_SortVegetation);

// [SECTION] HeightAndNormalQueries

namespace {

constexpr u32 kChunks = 8;
// 33 samples span 32 units, one unit apart, and the last sample of a chunk lies on the first of
// the next.
constexpr u32 kResolution = 33;
constexpr float kChunkSize = 32.0f;

u32 QueryCount() {
    return static_cast<u32>(BenchSize(1000000, 1000));
}

// Evaluates a formula at the sample's world position, so chunks agree along shared edges: chunk 8
// with xi = 32 and chunk 9 with xi = 0 both give x = 32, z = 32 + zi. Adding xi as units relies on
// the one-unit spacing. An index past the grid is fine, and Peer_HeightAndNormalQueries uses that
// for its differences.
float HeightAt(u32 chunk, u32 xi, u32 zi) {
    const float x = static_cast<float>(chunk % kChunks) * kChunkSize + static_cast<float>(xi);
    const float z = static_cast<float>(chunk / kChunks) * kChunkSize + static_cast<float>(zi);
    return 3.0f * std::sin(x * 0.05f) + 2.0f * std::cos(z * 0.07f);
}

// The fixed seed gives both query benchmarks the same points, spread over the whole 256 x 256
// area.
std::vector<glm::vec2> Points() {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(0.0f, kChunkSize * kChunks);
    std::vector<glm::vec2> points(QueryCount());
    for (glm::vec2& p : points) {
        p = {coordinate(random), coordinate(random)};
    }
    return points;
}

void Ours_HeightAndNormalQueries(benchmark::State& state) {
    // Not used by name below, but declared before the terrain so that it outlives it.
    ObjectFactory objects;
    auto terrain = std::make_unique<Terrain>();
    for (u32 c = 0; c < kChunks * kChunks; ++c) {
        u32 index = 0;
        terrain->AddChunk(index);
        TerrainChunk& chunk = terrain->GetChunkAt(index);
        const float x0 = static_cast<float>(c % kChunks) * kChunkSize;
        const float z0 = static_cast<float>(c / kChunks) * kChunkSize;
        // The box's -5 to 5 in y covers the full range of HeightAt, whose amplitudes are 3 and 2.
        chunk.SetBox({{x0, -5.0f, z0}, {x0 + kChunkSize, 5.0f, z0 + kChunkSize}});
        chunk.heightGrid.Resize(kResolution);
        for (u32 xi = 0; xi < kResolution; ++xi) {
            for (u32 zi = 0; zi < kResolution; ++zi) {
                // The grid takes the z index first, while HeightAt takes x first.
                chunk.heightGrid.SetHeight(zi, xi, HeightAt(c, xi, zi));
            }
        }
        chunk.heightGrid.ComputeNormals(false);
    }
    // The tree is built once all 64 chunks have their boxes, heights and normals.
    terrain->BuildChunkTree();
    const std::vector<glm::vec2> points = Points();
    for (auto _ : state) {
        float sum = 0.0f;
        for (const glm::vec2& p : points) {
            float height = 0.0f;
            Vector3 normal = {0.0f, 0.0f, 0.0f};
            terrain->GetHeightAndNormalAt(p.x, p.y, height, normal);
            // Height and normal both enter the sum, so neither result can be dropped as unused.
            // The peer sums the same two values.
            sum += height + normal.y;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Ours_HeightAndNormalQueries)->Unit(benchmark::kMillisecond);

// Both arrays share one sample index: xi = 2, zi = 5 is height 2 * 33 + 5 = 71 and normal floats
// 213 to 215.
struct PeerChunk {
    std::vector<float> heights;  // x * n + z
    std::vector<float> normals;  // three floats a sample
};

void Peer_HeightAndNormalQueries(benchmark::State& state) {
    std::vector<PeerChunk> chunks(kChunks * kChunks);
    for (u32 c = 0; c < chunks.size(); ++c) {
        PeerChunk& chunk = chunks[c];
        chunk.heights.resize(kResolution * kResolution);
        chunk.normals.resize(kResolution * kResolution * 3);
        for (u32 xi = 0; xi < kResolution; ++xi) {
            for (u32 zi = 0; zi < kResolution; ++zi) {
                const u32 at = xi * kResolution + zi;
                chunk.heights[at] = HeightAt(c, xi, zi);
                // Forward differences give the slope directly because samples are one unit apart.
                // At xi = 32 the neighbour comes from the formula, not from the array.
                const float dx = HeightAt(c, xi + 1, zi) - HeightAt(c, xi, zi);
                const float dz = HeightAt(c, xi, zi + 1) - HeightAt(c, xi, zi);
                const glm::vec3 n = glm::normalize(glm::vec3(-dx, 1.0f, -dz));
                chunk.normals[at * 3] = n.x;
                chunk.normals[at * 3 + 1] = n.y;
                chunk.normals[at * 3 + 2] = n.z;
            }
        }
    }
    const std::vector<glm::vec2> points = Points();
    const float extent = kChunkSize * kChunks;
    for (auto _ : state) {
        float sum = 0.0f;
        for (const glm::vec2& p : points) {
            // Written as a negated test so that a NaN coordinate is skipped too; converting one to
            // u32 below would be undefined.
            if (!(p.x >= 0.0f && p.x <= extent && p.y >= 0.0f && p.y <= extent)) {
                continue;
            }
            // A point on the far border is accepted above, so the indices are clamped: x = 256
            // gives chunk 8, clamped to 7, then fx = 32, x0 clamped to 31 and tx = 1, which lands
            // on the last sample.
            const u32 cx = std::min(static_cast<u32>(p.x / kChunkSize), kChunks - 1);
            const u32 cz = std::min(static_cast<u32>(p.y / kChunkSize), kChunks - 1);
            const PeerChunk& chunk = chunks[cx + cz * kChunks];
            // Position in sample units within the chunk. For x = 40.25, cx is 1, fx is 8.25, x0 is
            // 8 and tx is 0.25.
            const float fx = (p.x - static_cast<float>(cx) * kChunkSize) / kChunkSize * (kResolution - 1);
            const float fz = (p.y - static_cast<float>(cz) * kChunkSize) / kChunkSize * (kResolution - 1);
            const u32 x0 = std::min(static_cast<u32>(fx), kResolution - 2);
            const u32 z0 = std::min(static_cast<u32>(fz), kResolution - 2);
            const float tx = fx - static_cast<float>(x0);
            const float tz = fz - static_cast<float>(z0);
            const u32 a = x0 * kResolution + z0;
            // One step in x is a whole row of 33 samples, one step in z a single element. So a, a
            // + 1, b and b + 1 are the cell's corners, blended first along z and then along x.
            const u32 b = a + kResolution;
            const float height = glm::mix(glm::mix(chunk.heights[a], chunk.heights[a + 1], tz),
                                          glm::mix(chunk.heights[b], chunk.heights[b + 1], tz), tx);
            auto normalAt = [&](u32 i) {
                return glm::vec3(chunk.normals[i * 3], chunk.normals[i * 3 + 1], chunk.normals[i * 3 + 2]);
            };
            // A blend of unit normals is shorter than one unless they are equal, so it is
            // normalized again.
            const glm::vec3 normal = glm::normalize(
                glm::mix(glm::mix(normalAt(a), normalAt(a + 1), tz), glm::mix(normalAt(b), normalAt(b + 1), tz), tx));
            sum += height + normal.y;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Peer_HeightAndNormalQueries)->Unit(benchmark::kMillisecond);

// [SECTION] Chunk tree frames

// A flat terrain of side x side chunks of 32, its tree built, and a camera
// looking down at it from `height`.
struct TreeWorld {
    // Chunks are added row by row along x, so chunk c sits at column c % side and row c / side;
    // InstanceAt counts on the same layout. Each chunk object stands at the middle of its box. The
    // camera is placed off the centre: for side 16 it stands at x = 153.6, z = 204.8 on a 512-unit
    // terrain.
    TreeWorld(u32 side, float height) {
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
        terrain = std::make_unique<Terrain>();
        for (u32 c = 0; c < side * side; ++c) {
            u32 index = 0;
            terrain->AddChunk(index);
            TerrainChunk& chunk = terrain->GetChunkAt(index);
            const float x0 = static_cast<float>(c % side) * kChunkSize;
            const float z0 = static_cast<float>(c / side) * kChunkSize;
            chunk.SetBox({{x0, -1.0f, z0}, {x0 + kChunkSize, 1.0f, z0 + kChunkSize}});
            chunk.GetObject()->GetTransform().SetTranslation({x0 + 16.0f, 0.0f, z0 + 16.0f}, Transform::kSpaceGlobal);
            chunk.GetObject()->UpdateTransformHierarchy(true);
            chunk.heightGrid.Resize(5);
            chunk.heightGrid.Fill(0.0f, {0.0f, 1.0f, 0.0f});
        }
        terrain->BuildChunkTree();
        camera = objects.CreateObject(Object::kAttributeCamera, 0);
        Quaternion down;
        Quaternion::SetFromEulerAngles(down, 1.5707963f, 0.0f, 0.0f);
        const float middle = static_cast<float>(side) * kChunkSize * 0.5f;
        camera->GetTransform().SetTranslation({middle * 0.6f, height, middle * 0.8f}, Transform::kSpaceGlobal);
        camera->GetTransform().SetRotation(down, Transform::kSpaceGlobal);
        camera->UpdateTransformHierarchy(true);
        auto* lens = static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera));
        lens->SetFieldOfView(1.0f);
        lens->UpdateProjection(1.0f, 0);
    }
    // The terrain goes first, then the camera object. The two factories are members, so they are
    // destroyed only after this body has run.
    ~TreeWorld() {
        terrain.reset();
        camera->Release();
    }
    // The destructor releases the raw camera pointer, so a copy would release it a second time.
    TreeWorld(const TreeWorld&) = delete;
    TreeWorld& operator=(const TreeWorld&) = delete;
    // Returns a reference into the camera's attributes, valid only while this world lives.
    const Frustum& GetFrustum() const {
        return static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))->GetFrustum();
    }

    // Members are destroyed in reverse order, so both factories must stay declared above the
    // terrain.
    ObjectFactory objects;
    ResourceFactory resources;
    std::unique_ptr<Terrain> terrain;
    Object* camera = nullptr;
};

u32 SelectionSide() {
    return static_cast<u32>(BenchSize(16, 4));
}

void Ours_TerrainSelection(benchmark::State& state) {
    TreeWorld world(SelectionSide(), 60.0f);
    TerrainChunkTree& tree = world.terrain->GetChunkTree();
    tree.Update(&world.camera, 1);
    // The untimed updates let the tree settle, so the loop measures a still camera over a finished
    // selection, not the first building of meshes.
    tree.Update(&world.camera, 1);
    for (auto _ : state) {
        tree.Update(&world.camera, 1);
        benchmark::DoNotOptimize(tree.GetDrawEntryCount());
    }
    state.counters["entries"] = static_cast<double>(tree.GetDrawEntryCount());
}
BENCHMARK(Ours_TerrainSelection)->Unit(benchmark::kMicrosecond);

// Copies the node boxes of an identical world into flat arrays, then culls and sorts them without
// the tree. Nodes of every level are tested, so a parent and its children can both be listed, and
// the "entries" counter need not match Ours_TerrainSelection.
void Peer_TerrainSelection(benchmark::State& state) {
    TreeWorld world(SelectionSide(), 60.0f);
    const TerrainChunkTree& tree = world.terrain->GetChunkTree();
    std::vector<glm::vec3> mins;
    std::vector<glm::vec3> maxs;
    std::vector<glm::vec3> centres;
    for (u32 i = 0; i < tree.GetNodeCount(); ++i) {
        const Box& box = tree.GetNode(i)->bounds;
        mins.emplace_back(box.min.x, box.min.y, box.min.z);
        maxs.emplace_back(box.max.x, box.max.y, box.max.z);
        centres.emplace_back(box.Center().x, box.Center().y, box.Center().z);
    }
    glm::vec4 planes[6];
    // The camera does not move, so the planes and the eye are read once, outside the timed loop.
    for (u32 p = 0; p < 6; ++p) {
        const Plane& plane = world.GetFrustum().planes[p];
        planes[p] = {plane.a, plane.b, plane.c, plane.d};
    }
    Vector3 eye = {0.0f, 0.0f, 0.0f};
    world.camera->GetTransform().GetGlobalTranslation(eye);
    const glm::vec3 at(eye.x, eye.y, eye.z);
    std::vector<std::pair<float, u32>> visible;
    visible.reserve(mins.size());
    for (auto _ : state) {
        visible.clear();
        for (u32 i = 0; i < mins.size(); ++i) {
            bool inside = true;
            for (const glm::vec4& plane : planes) {
                const glm::vec3 n(plane);
                // Picks the box corner farthest along the plane's normal; if even that one is
                // behind the plane, the whole box is. For normal (1, 0, 0) and w = -10, a box with
                // max x 8 gives -2 and is rejected, one with max x 32 gives 22 and passes. A box
                // that is outside but behind no single plane still counts as visible.
                const glm::vec3 far(n.x >= 0 ? maxs[i].x : mins[i].x, n.y >= 0 ? maxs[i].y : mins[i].y,
                                    n.z >= 0 ? maxs[i].z : mins[i].z);
                if (glm::dot(n, far) + plane.w < 0.0f) {
                    inside = false;
                    break;
                }
            }
            if (inside) {
                const glm::vec3 d = centres[i] - at;
                visible.emplace_back(glm::dot(d, d), i);
            }
        }
        // Pairs compare by squared distance, then by node index, so the nearest node comes first
        // and ties have a fixed order.
        std::sort(visible.begin(), visible.end());
        benchmark::DoNotOptimize(visible.data());
    }
    state.counters["entries"] = static_cast<double>(visible.size());
}
BENCHMARK(Peer_TerrainSelection)->Unit(benchmark::kMicrosecond);

// Releases the root's mesh and empties the ring before each build, so that the mesh has to be made
// anew. The release and the flush are inside the timed part.
void Ours_NodeMeshBuild(benchmark::State& state) {
    TreeWorld world(2, 60.0f);
    TerrainChunkTree& tree = world.terrain->GetChunkTree();
    for (auto _ : state) {
        tree.ReleaseNodeMesh(0);
        tree.FlushRecent();
        tree.BuildNodeMesh(0);
    }
}
BENCHMARK(Ours_NodeMeshBuild)->Unit(benchmark::kMicrosecond);

void Peer_NodeMeshBuild(benchmark::State& state) {
    constexpr u32 q = 32;
    constexpr u32 n = q + 1;
    // The root of 2 x 2 chunks of 32: step 2 from -32; heights from a grid.
    std::vector<float> heights(65 * 65, 0.0f);
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec2 uv;
    };
    for (auto _ : state) {
        // 33 * 33 surface vertices plus 4 * 33 for the borders make 1,221, well within u16
        // indices. The vectors are created inside the loop, so their allocation is timed as well.
        std::vector<Vertex> vertices(n * n + 4 * n);
        std::vector<u16> indices;
        // Exact count: 32 * 32 cells and 4 * 32 border segments at six indices each, 6,912 in
        // total, so push_back never reallocates.
        indices.reserve(q * q * 6 + 24 * q);
        for (u32 j = 0; j < n; ++j) {
            for (u32 i = 0; i < n; ++i) {
                const float x = -32.0f + 2.0f * static_cast<float>(j);
                const float z = -32.0f + 2.0f * static_cast<float>(i);
                // Every second sample of a 65-wide grid is read; j = i = 32 reaches 64 * 65 + 64 =
                // 4224, the last element.
                const float h = heights[(j * 2) * 65 + i * 2];
                vertices[i + j * n] = {glm::vec3(x, h, z), glm::vec3(0, 1, 0),
                                       glm::vec2(static_cast<float>(i) / q, static_cast<float>(j) / q)};
            }
        }
        for (u32 i = 0; i < q; ++i) {
            for (u32 j = 0; j < q; ++j) {
                const u16 a = static_cast<u16>(i + j * n);
                // Two triangles per cell sharing the diagonal from a to a + n + 1. The first cell
                // gives 0, 1, 34 and 34, 33, 0.
                for (const u16 k : {a, static_cast<u16>(a + 1), static_cast<u16>(a + n + 1),
                                    static_cast<u16>(a + n + 1), static_cast<u16>(a + n), a}) {
                    indices.push_back(k);
                }
            }
        }
        // Hangs a wall 10 units deep from each border. Edges 0 and 1 are the first and last i,
        // edges 2 and 3 the first and last j. Each edge copies its own 33 vertices, so a corner is
        // copied twice.
        for (u32 edge = 0; edge < 4; ++edge) {
            for (u32 k = 0; k < n; ++k) {
                const Vertex& top = vertices[edge == 0 ? k * n : edge == 1 ? q + k * n : edge == 2 ? k : q * n + k];
                vertices[n * n + edge * n + k] = {top.position - glm::vec3(0, 10, 0), top.normal, top.uv};
            }
            for (u32 k = 0; k < q; ++k) {
                const u16 s0 = static_cast<u16>(n * n + edge * n + k);
                const u16 t0 =
                    static_cast<u16>(edge < 2 ? (edge == 0 ? k * n : q + k * n) : (edge == 2 ? k : q * n + k));
                // Neighbours along edges 0 and 1 are a row apart, along edges 2 and 3 adjacent.
                // For edge 1 with k = 0, s0 is 1122, t0 is 32 and t1 is 65, giving triangles 32,
                // 1123, 1122 and 1123, 32, 65.
                const u16 t1 = static_cast<u16>(edge < 2 ? t0 + n : t0 + 1);
                for (const u16 v : {t0, static_cast<u16>(s0 + 1), s0, static_cast<u16>(s0 + 1), t0, t1}) {
                    indices.push_back(v);
                }
            }
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
}
BENCHMARK(Peer_NodeMeshBuild)->Unit(benchmark::kMicrosecond);

// [SECTION] Texture keys

constexpr u32 kKeys = 4096;

std::vector<u32> Keys() {
    std::mt19937 random(7);
    std::vector<u32> keys(kKeys);
    for (u32& key : keys) {
        // Setting the lowest bit means no key is zero. Repeated draws are not filtered out.
        key = (random() | 1u);
    }
    return keys;
}

// Adding one keeps the first pointer from being null: i = 0 gives 16, i = 4095 gives 65536. These
// addresses point at no texture and must not be dereferenced.
GFXTexture* FakeTexture(u32 i) {
    // Never read: the table only keeps the pointer.
    return reinterpret_cast<GFXTexture*>(static_cast<uintptr_t>(i + 1) * 16u);
}

void Ours_TextureKeys(benchmark::State& state) {
    TerrainChunkTree tree;
    const std::vector<u32> keys = Keys();
    for (u32 i = 0; i < kKeys; ++i) {
        tree.RetainTextureKey(keys[i], FakeTexture(i));
    }
    for (auto _ : state) {
        uintptr_t sum = 0;
        for (const u32 key : keys) {
            sum += reinterpret_cast<uintptr_t>(tree.FindTextureByKey(key));
        }
        benchmark::DoNotOptimize(sum);
    }
    // One release for each retain above, so a key drawn twice stays balanced too.
    for (const u32 key : keys) {
        tree.ReleaseTextureKey(key);
    }
}
BENCHMARK(Ours_TextureKeys)->Unit(benchmark::kMicrosecond);

void Peer_TextureKeys(benchmark::State& state) {
    std::unordered_map<u32, TerrainTextureRef> table;
    const std::vector<u32> keys = Keys();
    for (u32 i = 0; i < kKeys; ++i) {
        table[keys[i]] = {FakeTexture(i), 1};
    }
    for (auto _ : state) {
        uintptr_t sum = 0;
        for (const u32 key : keys) {
            auto it = table.find(key);
            // Summing the pointers makes each lookup's result count, as in Ours_TextureKeys. A
            // missing key would add nothing, but all of them were inserted above.
            sum += it != table.end() ? reinterpret_cast<uintptr_t>(it->second.texture) : 0u;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Peer_TextureKeys)->Unit(benchmark::kMicrosecond);

// [SECTION] Vegetation pass

constexpr u32 kLayers = 4;

u32 InstanceCount() {
    return static_cast<u32>(BenchSize(20000, 2000));
}

// Instance i: chunk i % 16, layer (i / 16) % 4, spread over its chunk.
Vector3 InstanceAt(u32 i) {
    // Instance 100 falls in chunk 4 with k = 6: x = 0 + 42 % 32 = 10 and z = 32 + 78 % 32 = 46.
    // Both offsets repeat after 32 values of k, so larger counts stack instances on the same
    // spots.
    const u32 chunk = i % 16;
    const u32 k = i / 16;
    return {static_cast<float>(chunk % 4) * kChunkSize + static_cast<float>((k * 7) % 32), 0.0f,
            static_cast<float>(chunk / 4) * kChunkSize + static_cast<float>((k * 13) % 32)};
}

void Ours_VegetationPass(benchmark::State& state) {
    TreeWorld world(4, 20.0f);
    Terrain& terrain = *world.terrain;
    for (u32 l = 0; l < kLayers; ++l) {
        u32 index = 0;
        terrain.AddVegetationLayer(index);
        terrain.GetVegetationLayer(index)->viewDistance = 60.0f;
        terrain.GetVegetationLayer(index)->size = {1.0f, 1.5f};
    }
    for (u32 i = 0; i < InstanceCount(); ++i) {
        TerrainChunk& chunk = terrain.GetChunkAt(i % 16);
        const u32 layer = (i / 16) % kLayers;
        u32 slot = 0;
        // The first instance of a layer in a chunk adds the key; the second Find then fetches its
        // slot, which the failed search did not provide.
        if (!chunk.vegetation.Find(layer, &slot)) {
            chunk.vegetation.AddKey(layer);
            chunk.vegetation.Find(layer, &slot);
        }
        Vector3 q = {0.0f, 0.0f, 0.0f};
        chunk.GetObject()->GetTransform().GetGlobalTranslation(q);
        // Positions are stored relative to the chunk's object. Instance 100 is at (10, 0, 46) and
        // its chunk's object at (16, 0, 48), so the offset is (-6, 0, -2).
        const VegetationInstance instance = {InstanceAt(i) - q, {127, 0, 0, 0, 127, 0, 0, 0, 127}, 0xFFFFFFFFu, 0.0f};
        chunk.vegetation.GetValueAt(slot).instances.Add(instance);
    }
    terrain.UpdateVegetation(&world.camera, 1);
    // Two passes before timing, so that the loop measures repeated passes from a camera that stays
    // put.
    terrain.UpdateVegetation(&world.camera, 1);
    u32 records = 0;
    for (auto _ : state) {
        terrain.UpdateVegetation(&world.camera, 1);
        benchmark::DoNotOptimize(terrain.GetVegetationLayer(0)->drawRecords.GetItems());
    }
    for (u32 l = 0; l < kLayers; ++l) {
        records += terrain.GetVegetationLayer(l)->drawRecords.GetCount();
    }
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(Ours_VegetationPass)->Unit(benchmark::kMicrosecond);

// Recreates the pass over flat arrays with the same camera, positions, layers, 60-unit view
// distance and 1.5 height as Ours_VegetationPass. Changing one of these there means changing it
// here.
void Peer_VegetationPass(benchmark::State& state) {
    TreeWorld world(4, 20.0f);
    glm::vec4 planes[6];
    for (u32 p = 0; p < 6; ++p) {
        const Plane& plane = world.GetFrustum().planes[p];
        planes[p] = {plane.a, plane.b, plane.c, plane.d};
    }
    Vector3 eye = {0.0f, 0.0f, 0.0f};
    world.camera->GetTransform().GetGlobalTranslation(eye);
    const glm::vec3 at(eye.x, eye.y, eye.z);
    struct Record {
        glm::mat4 matrix;
        u32 colour;
    };
    std::vector<glm::vec3> positions;
    std::vector<u32> layers;
    for (u32 i = 0; i < InstanceCount(); ++i) {
        const Vector3 p = InstanceAt(i);
        positions.emplace_back(p.x, p.y, p.z);
        layers.push_back((i / 16) % kLayers);
    }
    std::vector<Record> records[kLayers];
    for (auto& list : records) {
        // Room for all instances in each list, and clear() keeps the capacity, so no allocation
        // happens in the timed loop.
        list.reserve(positions.size());
    }
    // The 2.25 is the layer height 1.5 squared; the result, about 3.6 units, is the margin for the
    // plane tests.
    const float radius = 2.0f * std::sqrt(1.0f + 2.25f);
    const float far = 60.0f * 60.0f;
    const float fade = far * 0.5f;
    for (auto _ : state) {
        for (auto& list : records) {
            list.clear();
        }
        for (u32 i = 0; i < positions.size(); ++i) {
            const glm::vec3 d = positions[i] - at;
            const float d2 = glm::dot(d, d);
            // Compares squared distances, and comes first because it is cheaper than up to six
            // plane tests.
            if (d2 > far) {
                continue;
            }
            bool outside = false;
            for (const glm::vec4& plane : planes) {
                // Rejects only when the position is more than the radius behind a plane, so an
                // instance reaching across the border is kept.
                if (glm::dot(glm::vec3(plane), positions[i]) + plane.w < -radius) {
                    outside = true;
                    break;
                }
            }
            if (outside) {
                continue;
            }
            glm::mat4 m(1.0f / 127.0f * 127.0f);
            // glm matrices are indexed by column: [1][1] scales the height, and column 3 holds the
            // translation.
            m[1][1] = 1.5f;
            m[3] = glm::vec4(positions[i], 1.0f);
            // Opaque up to half the squared view distance, about 42.4 units, then linear in
            // squared distance down to 0 at 60 units. For d2 = 2700 the factor is 1 - 900 / 1800 =
            // 0.5, so alpha is 127.5, cut to 127 in the low byte of the colour.
            const float alpha = d2 <= fade ? 255.0f : std::max(0.0f, (1.0f - (d2 - fade) / fade) * 255.0f);
            records[layers[i]].push_back({m, 0xFFFFFF00u | static_cast<u32>(alpha)});
        }
        benchmark::DoNotOptimize(records[0].data());
    }
    size_t count = 0;
    for (const auto& list : records) {
        count += list.size();
    }
    state.counters["records"] = static_cast<double>(count);
}
BENCHMARK(Peer_VegetationPass)->Unit(benchmark::kMicrosecond);

}  // namespace
