// The sector tree against plain loops written with glm and the standard
// library, on a 1,023-sector tree (a full tree of depth 9 with visibility
// sets):
// - Cull: 10,000 objects. Ours stamps the sectors the frustum sees, then
//   tests each object's sector stamp and the camera sector's set; the peer
//   tests every object box against the six planes.
// - UpdateObjectSector: 100,000 boxes placed in the tree; the peer finds
//   the first leaf box holding each with std::find_if.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <glm/glm.hpp>
#include <random>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "support/MemoryFile.h"
#include "support/SectorSectionWriter.h"

namespace {

// Loads a generated sector tree, places random boxes in it and keeps plain copies of the boxes,
// leaf sectors and frustum planes for the peers. The first 10,000 boxes double as the objects to
// cull; their sectors are found during setup, so the cull loops do not pay for placement. The two
// culls differ in kind: the engine's side decides by an object's sector, the peer by its own box,
// so their drawn counts need not agree.
constexpr u32 kObjects = 10000;
constexpr u32 kBoxes = 100000;
const Box kRoot = {{-512.0f, -64.0f, -512.0f}, {512.0f, 64.0f, 512.0f}};

struct PeerBox {
    glm::vec3 min;
    glm::vec3 max;
};

// The frustum of an axis-aligned region, planes facing in.
Frustum RegionFrustum(const Box& box) {
    Frustum f;
    // A point is inside when a*x + b*y + c*z + d is at least 0. With max.x = 100 this plane gives
    // 60 for x = 40, inside, and -30 for x = 130, outside.
    f.planes[0] = {-1, 0, 0, box.max.x};
    f.planes[1] = {1, 0, 0, -box.min.x};
    f.planes[2] = {0, 1, 0, -box.min.y};
    f.planes[3] = {0, -1, 0, box.max.y};
    f.planes[4] = {0, 0, -1, box.max.z};
    f.planes[5] = {0, 0, 1, -box.min.z};
    return f;
}

std::vector<Box> RandomBoxes(u32 count, u32 seed) {
    std::mt19937 random(seed);
    // The ranges leave room for the largest size, so each box lies within kRoot: x and z reach at
    // most 490 + 8 = 498, below 512, and y at most 50 + 8 = 58, below 64.
    std::uniform_real_distribution<float> x(-500.0f, 490.0f);
    std::uniform_real_distribution<float> y(-60.0f, 50.0f);
    std::uniform_real_distribution<float> size(0.5f, 8.0f);
    std::vector<Box> boxes(count);
    for (Box& b : boxes) {
        // Values in a braced list are evaluated left to right, so the order of the draws, and with
        // it the boxes for a given seed, is fixed.
        b.min = {x(random), y(random), x(random)};
        b.max = {b.min.x + size(random), b.min.y + size(random), b.min.z + size(random)};
    }
    return boxes;
}

struct World {
    World() {
        SectorSectionBytes section = MakeBalancedSectorTree(kRoot, 9);
        // Every sector sees all but the last quarter of the sectors.
        const size_t setSize = (section.sectors.size() + 7) / 8;
        for (SectorRecordBytes& s : section.sectors) {
            s.visibility.assign(setSize, 0xFF);
            // One bit per sector: 1,023 sectors need (1023 + 7) / 8 = 128 bytes. Bytes 0 to 95
            // stay set, which covers the first 768 sectors, and the last 32 bytes are cleared.
            std::fill(s.visibility.begin() + static_cast<long>(setSize * 3 / 4), s.visibility.end(), 0x00);
        }
        File file;
        OpenMemoryFile(file, section.Write(42));
        tree.Load(file, 42);
        boxes = RandomBoxes(kBoxes, 7);
        for (u32 i = 0; i < kObjects; ++i) {
            // The index is passed by reference and updated in place, so each box starts from -1
            // and not from the sector of the box before it.
            i32 sector = -1;
            tree.UpdateSectorIndex(sector, boxes[i]);
            objectSectors.push_back(sector);
            peerObjects.push_back({{boxes[i].min.x, boxes[i].min.y, boxes[i].min.z},
                                   {boxes[i].max.x, boxes[i].max.y, boxes[i].max.z}});
        }
        for (u32 i = 0; i < tree.GetSectorCount(); ++i) {
            const SceneSector& s = tree.GetSectorAt(i);
            // Inner sectors are left out because the peer looks for the leaf that holds a box; a
            // parent would also enclose what its leaves hold.
            if (s.IsLeaf()) {
                leaves.push_back({{s.box.min.x, s.box.min.y, s.box.min.z}, {s.box.max.x, s.box.max.y, s.box.max.z}});
            }
        }
        frustum = RegionFrustum({{-300.0f, -64.0f, -200.0f}, {100.0f, 64.0f, 350.0f}});
        for (const Plane& p : frustum.planes) {
            peerPlanes.emplace_back(p.a, p.b, p.c, p.d);
        }
    }
    SceneSectorManager tree;
    std::vector<Box> boxes;
    std::vector<i32> objectSectors;
    std::vector<PeerBox> peerObjects;
    std::vector<PeerBox> leaves;
    Frustum frustum;
    std::vector<glm::vec4> peerPlanes;
};

World& TheWorld() {
    static World world;
    return world;
}

void Ours_Cull(benchmark::State& state) {
    World& w = TheWorld();
    // The camera does not move, so its sector is looked up once, outside the timing.
    const i32 camera = w.tree.FindSector({0.0f, 0.0f, 0.0f});
    for (auto _ : state) {
        // The stamp tests below rely on this pass, so it comes first. It is repeated each
        // iteration because a frame would pay for it too.
        w.tree.StampVisibleSectors(w.frustum);
        u32 drawn = 0;
        for (const i32 s : w.objectSectors) {
            // The visibility set is consulted only for objects whose sector passed the stamp, as
            // the && stops at the first failure.
            drawn += !w.tree.IsObjectOutsideStamp(s) && !w.tree.IsObjectHiddenBySets(camera, s) ? 1 : 0;
        }
        benchmark::DoNotOptimize(drawn);
    }
}
BENCHMARK(Ours_Cull);

void Peer_Cull(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        u32 drawn = 0;
        for (const PeerBox& b : w.peerObjects) {
            bool visible = true;
            for (const glm::vec4& p : w.peerPlanes) {
                // The box corner furthest along the plane's normal.
                const glm::vec3 far(p.x >= 0.0f ? b.max.x : b.min.x, p.y >= 0.0f ? b.max.y : b.min.y,
                                    p.z >= 0.0f ? b.max.z : b.min.z);
                // If even this corner is behind the plane, the whole box is. For the plane (-1, 0,
                // 0, 100) the corner takes min.x; a box starting at x = 120 gives -20 and is
                // dropped without trying the other planes.
                if (glm::dot(glm::vec3(p), far) + p.w < 0.0f) {
                    visible = false;
                    break;
                }
            }
            drawn += visible ? 1 : 0;
        }
        benchmark::DoNotOptimize(drawn);
    }
}
BENCHMARK(Peer_Cull);

void Ours_UpdateObjectSector(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        i64 sum = 0;
        for (const Box& b : w.boxes) {
            // Resetting to -1 for each box makes every iteration repeat the same full placement.
            i32 sector = -1;
            w.tree.UpdateSectorIndex(sector, b);
            sum += sector;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Ours_UpdateObjectSector);

void Peer_UpdateObjectSector(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        i64 sum = 0;
        for (const Box& b : w.boxes) {
            const glm::vec3 lo(b.min.x, b.min.y, b.min.z);
            const glm::vec3 hi(b.max.x, b.max.y, b.max.z);
            // A box that straddles a boundary between leaves fits in none of them, so the search
            // runs through all the leaves and returns the end. Boxes touching a leaf's face count
            // as inside.
            const auto found = std::find_if(w.leaves.begin(), w.leaves.end(), [&](const PeerBox& leaf) {
                return glm::all(glm::greaterThanEqual(lo, leaf.min)) && glm::all(glm::lessThanEqual(hi, leaf.max));
            });
            // Adds the leaf's position in the list, or the number of leaves when none was found.
            // These are not sector indices, so the sum only keeps the search from being optimised
            // away and is not comparable with the engine's.
            sum += found - w.leaves.begin();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Peer_UpdateObjectSector);

}  // namespace
