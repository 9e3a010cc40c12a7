// Segment queries against a 100,000-triangle heightfield (level geometry,
// where splits fall on grid lines) and 1,000,000 line-of-sight segments:
// the kd-tree against an ODE trimesh queried with a ray geom through
// dCollide.

#include <benchmark/benchmark.h>
#include <ode/ode.h>

#include <random>
#include <vector>

#include "EngineCore/LowLevel/Core/Math/TriangleTree.h"
#include "support/BenchSize.h"

namespace {

const int kGrid = static_cast<int>(BenchSize(224, 64));  // quads per side: 100,352 triangles
// Two triangles per quad: 2 * 224 * 224 = 100,352, or 8,192 with 64 quads per side.
const int kTriangles = 2 * kGrid * kGrid;
// Smaller ground and fewer segments in the smoke run.
const int kSegments = static_cast<int>(BenchSize(1000000, 20000));

// Holds the same triangles twice, as vectors for the tree and as doubles with indices for ODE.
// ODE's mesh data refers to odeVertices and odeIndices without copying them, so they must not
// change or go away while the mesh is in use.
struct Scene {
    Array<Vector3> vertices;
    std::vector<double> odeVertices;
    std::vector<dTriIndex> odeIndices;
    std::vector<Segment> segments;
    TriangleTree tree;
    dTriMeshDataID data = nullptr;
    dGeomID mesh = nullptr;
    dGeomID ray = nullptr;

    Scene() {
        // The fixed seed gives the same ground and segments on each run with the same standard
        // library.
        std::mt19937 random(2);
        std::uniform_real_distribution<float> height(0.0f, 3.0f);
        std::vector<Vector3> grid;
        // One more point than quads per side, 225 * 225 = 50,625 at full size. Neighbouring quads
        // read the same points, so the surface has no cracks.
        for (int y = 0; y <= kGrid; ++y) {
            for (int x = 0; x <= kGrid; ++x) {
                grid.push_back({static_cast<float>(x), static_cast<float>(y), height(random)});
            }
        }
        // A row holds kGrid + 1 points: corner(3, 2) is element 2 * 225 + 3 = 453.
        auto corner = [&](int x, int y) { return grid[static_cast<size_t>(y * (kGrid + 1) + x)]; };
        vertices.Reserve(3 * kTriangles);
        for (int y = 0; y < kGrid; ++y) {
            for (int x = 0; x < kGrid; ++x) {
                // Both triangles share the diagonal from (x, y) to (x + 1, y + 1) and have the
                // same winding.
                const Vector3 quad[6] = {corner(x, y), corner(x + 1, y),     corner(x + 1, y + 1),
                                         corner(x, y), corner(x + 1, y + 1), corner(x, y + 1)};
                for (const Vector3& v : quad) {
                    // Taken before Add, so it is the position the vertex is about to get. Corners
                    // are repeated for each triangle and the indices simply count 0, 1, 2 and on.
                    odeIndices.push_back(static_cast<dTriIndex>(vertices.GetCount()));
                    vertices.Add(v);
                    odeVertices.insert(odeVertices.end(), {v.x, v.y, v.z});
                }
            }
        }
        // Between points 0 to 6 above the ground, up to 20 apart.
        std::uniform_real_distribution<float> across(0.0f, static_cast<float>(kGrid));
        // Heights are absolute z values. The ground lies between 0 and 3, so a point can be below
        // the surface and some segments cross it while others pass over.
        std::uniform_real_distribution<float> above(0.0f, 6.0f);
        std::uniform_real_distribution<float> offset(-20.0f, 20.0f);
        segments.reserve(kSegments);
        for (int i = 0; i < kSegments; ++i) {
            const Vector3 start = {across(random), across(random), above(random)};
            // The offset is up to 20 along x and along y separately, so an end point can lie
            // outside the grid.
            const Vector3 end = {start.x + offset(random), start.y + offset(random), above(random)};
            segments.push_back({start, end});
        }
        // Built with the same second argument as in Ours_Build, so the tree queried is the kind
        // whose building is timed.
        tree.Build(vertices, 32);

        // ODE must be initialised before any geom or mesh data is created.
        dInitODE2(0);
        data = dGeomTriMeshDataCreate();
        // The strides are in bytes, 24 from one vertex to the next and three indices from one
        // triangle to the next, while both counts are three per triangle.
        dGeomTriMeshDataBuildDouble(data, odeVertices.data(), 3 * sizeof(double), 3 * kTriangles, odeIndices.data(),
                                    3 * kTriangles, 3 * sizeof(dTriIndex));
        // The mesh and the ray belong to no space, since RayHit passes the pair to dCollide
        // directly.
        mesh = dCreateTriMesh(nullptr, data, nullptr, nullptr, nullptr);
        ray = dCreateRay(nullptr, 1.0);
    }

    // ODE's answer for one segment: any hit, or the nearest one.
    bool RayHit(const Segment& segment, bool closest, dContactGeom& contact) const {
        const Vector3 d = segment.end - segment.start;
        const float length = d.Length();
        // ODE takes the vector as a direction and normalises it, so the segment's length has to be
        // set separately or the ray would not stop at its end.
        dGeomRaySet(ray, segment.start.x, segment.start.y, segment.start.z, d.x, d.y, d.z);
        dGeomRaySetLength(ray, length);
        // All queries share one ray geom and its settings persist, so both flags are written on
        // every call. Though the method is const, it changes that geom, so two threads must not
        // call it on one Scene.
        dGeomRaySetFirstContact(ray, closest ? 0 : 1);
        dGeomRaySetBackfaceCull(ray, 0);
        dGeomRaySetClosestHit(ray, closest ? 1 : 0);
        return dCollide(ray, mesh, 1, &contact, sizeof(dContactGeom)) > 0;
    }
};

Scene& GetScene() {
    // Built on the first call. The benchmarks call this before their loops, so the set-up is not
    // timed.
    static Scene scene;
    return scene;
}

void Ours_Intersects(benchmark::State& state) {
    Scene& scene = GetScene();
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        hits += scene.tree.Intersects(scene.segments[i], false) ? 1 : 0;
        // Goes back to the first segment after the last, 999,999 to 0 at full size, as the loop
        // may run more often than there are segments.
        i = i + 1 == scene.segments.size() ? 0 : i + 1;
    }
    // Using the sum keeps the compiler from dropping the queries as dead code.
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(Ours_Intersects);

void Peer_Intersects(benchmark::State& state) {
    Scene& scene = GetScene();
    size_t i = 0;
    int hits = 0;
    dContactGeom contact;
    for (auto _ : state) {
        hits += scene.RayHit(scene.segments[i], false, contact) ? 1 : 0;
        i = i + 1 == scene.segments.size() ? 0 : i + 1;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(Peer_Intersects);

void Ours_FindNearest(benchmark::State& state) {
    Scene& scene = GetScene();
    size_t i = 0;
    float total = 0.0f;
    for (auto _ : state) {
        float distanceSquared;
        // distanceSquared starts without a value and is read just when a hit is reported.
        if (scene.tree.FindNearest(scene.segments[i], false, distanceSquared)) {
            total += distanceSquared;
        }
        i = i + 1 == scene.segments.size() ? 0 : i + 1;
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(Ours_FindNearest);

void Peer_FindNearest(benchmark::State& state) {
    Scene& scene = GetScene();
    size_t i = 0;
    double total = 0.0;
    dContactGeom contact;
    for (auto _ : state) {
        if (scene.RayHit(scene.segments[i], true, contact)) {
            // For a ray, depth is the distance from its start to the hit. The tree's total adds
            // squared distances, so the two sums are not comparable and serve only to keep the
            // work alive.
            total += contact.depth;
        }
        i = i + 1 == scene.segments.size() ? 0 : i + 1;
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(Peer_FindNearest);

void Ours_Build(benchmark::State& state) {
    Scene& scene = GetScene();
    for (auto _ : state) {
        // The tree lives for one pass, so freeing it is part of the time, as the two destroy calls
        // are in the peer.
        TriangleTree tree;
        tree.Build(scene.vertices, 32);
        benchmark::DoNotOptimize(tree.GetNodeCount());
    }
}
BENCHMARK(Ours_Build)->Unit(benchmark::kMillisecond);

void Peer_Build(benchmark::State& state) {
    Scene& scene = GetScene();
    for (auto _ : state) {
        dTriMeshDataID data = dGeomTriMeshDataCreate();
        dGeomTriMeshDataBuildDouble(data, scene.odeVertices.data(), 3 * sizeof(double), 3 * kTriangles,
                                    scene.odeIndices.data(), 3 * kTriangles, 3 * sizeof(dTriIndex));
        dGeomID mesh = dCreateTriMesh(nullptr, data, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(mesh);
        // The mesh refers to its data, so it is destroyed first. The vertex and index arrays
        // belong to the Scene and stay.
        dGeomDestroy(mesh);
        dGeomTriMeshDataDestroy(data);
    }
}
BENCHMARK(Peer_Build)->Unit(benchmark::kMillisecond);

}  // namespace
