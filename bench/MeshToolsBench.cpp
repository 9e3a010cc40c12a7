// Subset tools: welding 100,000 grid vertices (six per quad) with
// GFXMeshSubset::WeldVertices against a weld through std::unordered_map
// keyed on the vertex bytes plus an index remap; smooth normals of 100,000
// grid triangles with GFXMeshSubset::ComputeSmoothNormals against the same
// accumulation in glm over a std::unordered_map of positions.

#include <benchmark/benchmark.h>

#include <cstring>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/BenchSize.h"

namespace {

// Builds two grid meshes once, each as plain vectors and as an engine subset filled from those
// vectors, and times two tasks on them. The Ours functions work on the subset and the Peer
// functions on the vectors, so both sides start from identical bytes. The data sits in
// function-local statics shared by a pair of benchmarks. The weld pair therefore works on copies,
// while the normals pair reads the vectors in place and reruns the engine call on one subset.
const u32 kWeldSide = static_cast<u32>(BenchSize(129, 12));    // 16,641 quads: 99,846 vertices
const u32 kNormalSide = static_cast<u32>(BenchSize(224, 16));  // 100,352 triangles

// Eight floats, 32 bytes with no padding. Peer_Weld hashes and compares the raw bytes, so a padded
// member would let equal vertices differ. FillSubset copies the array straight into a format-1
// buffer and relies on the same layout there.
struct GridVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

// The result depends on the arguments alone, so neighbouring quads that ask for the same corner
// get bit-identical vertices, which is what makes a weld by bytes possible. Dividing by side maps
// the grid to 0..1 in uv.
GridVertex MakeVertex(u32 x, u32 y, u32 side) {
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    return {{fx, fy, 0.0f}, {0.0f, 0.0f, 1.0f}, {fx / side, fy / side}};
}

// A format-1 subset of the vertices with the indices.
void FillSubset(GFXMeshSubset& subset, const std::vector<GridVertex>& vertices, const std::vector<u32>& indices) {
    GFXVertexBuffer* vb = nullptr;
    GFXVertexBuffer::Create(1, 0, 0, static_cast<u32>(vertices.size()), &vb);
    vb->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false);
    std::memcpy(vb->GetLockPointer(), vertices.data(), vertices.size() * sizeof(GridVertex));
    vb->Unlock();
    GFXIndexBuffer* ib = nullptr;
    // Two-byte indices are enough while the highest index, size - 1, stays below 65535. The
    // normals grid at full size has 225 * 225 = 50,625 vertices and takes 2 bytes; the weld grid
    // with 99,846 takes 4.
    GFXIndexBuffer::Create(vertices.size() < 65536 ? 2 : 4, 0, 0, static_cast<u32>(indices.size()), &ib);
    ib->Lock(GFXIndexBuffer::kLockWrite, 0, 0, false);
    // Indices go in one at a time because the source is 32-bit while the buffer may hold 16-bit
    // entries, which rules out a memcpy.
    for (u32 i = 0; i < indices.size(); ++i) {
        ib->SetLockedIndex(i, indices[i]);
    }
    ib->Unlock();
    subset.SetVertexBuffer(vb);
    subset.SetIndexBuffer(ib);
    // The local pointers are given up only after both Set calls; from here on the buffers are
    // reached through the subset.
    vb->Release();
    ib->Release();
}

struct WeldData {
    std::vector<GridVertex> vertices;
    std::vector<u32> indices;
    GFXMeshSubset subset;

    WeldData() {
        for (u32 y = 0; y < kWeldSide; ++y) {
            for (u32 x = 0; x < kWeldSide; ++x) {
                const GridVertex a = MakeVertex(x, y, kWeldSide);
                const GridVertex b = MakeVertex(x + 1, y, kWeldSide);
                const GridVertex c = MakeVertex(x + 1, y + 1, kWeldSide);
                const GridVertex d = MakeVertex(x, y + 1, kWeldSide);
                for (const GridVertex& v : {a, b, c, c, d, a}) {
                    vertices.push_back(v);
                }
            }
        }
        // The index list is the identity, so before welding no two triangles share a vertex.
        for (u32 i = 0; i < vertices.size(); ++i) {
            indices.push_back(i);
        }
        FillSubset(subset, vertices, indices);
    }
};

// Built on the first call, before the caller enters its timing loop, and kept for the second
// benchmark. Callers must leave the contents unchanged.
WeldData& GetWeldData() {
    static WeldData data;
    return data;
}

void Ours_Weld(benchmark::State& state) {
    WeldData& data = GetWeldData();
    GFXMeshSubset subset;
    for (auto _ : state) {
        state.PauseTiming();
        // WeldVertices changes the subset, so each pass needs a fresh unwelded copy; without it
        // later passes would time an already welded mesh. The copy stays outside the measured
        // time.
        subset.CopyFrom(&data.subset);
        state.ResumeTiming();
        benchmark::DoNotOptimize(subset.WeldVertices());
    }
    state.counters["vertices"] = static_cast<double>(subset.GetVertexBuffer()->GetCount());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.vertices.size()));
}
BENCHMARK(Ours_Weld)->Unit(benchmark::kMillisecond);

void Peer_Weld(benchmark::State& state) {
    WeldData& data = GetWeldData();
    std::vector<GridVertex> vertices;
    std::vector<u32> indices;
    std::vector<GridVertex> welded;
    for (auto _ : state) {
        state.PauseTiming();
        vertices = data.vertices;
        indices = data.indices;
        welded.clear();
        state.ResumeTiming();
        // The keys are views into vertices, so that vector must not be resized while the map
        // lives. Creating and destroying the map is part of the measured work.
        std::unordered_map<std::string_view, u32> seen;
        std::vector<u32> remap(vertices.size());
        for (u32 i = 0; i < vertices.size(); ++i) {
            const std::string_view key(reinterpret_cast<const char*>(&vertices[i]), sizeof(GridVertex));
            // The size before the push is the index the new vertex will get; a duplicate leaves
            // the map alone and yields the earlier index. The first quad a, b, c, c, d, a gives 0,
            // 1, 2, 2, 3, 0, and the next one, sharing an edge, gives 1, 4, 5, 5, 2, 1.
            const auto [at, added] = seen.try_emplace(key, static_cast<u32>(welded.size()));
            if (added) {
                welded.push_back(vertices[i]);
            }
            remap[i] = at->second;
        }
        for (u32& index : indices) {
            index = remap[index];
        }
        benchmark::DoNotOptimize(welded.data());
        benchmark::DoNotOptimize(indices.data());
    }
    // One vertex per grid corner remains, 130 * 130 = 16,900 at full size, a figure to compare
    // with the engine's counter.
    state.counters["vertices"] = static_cast<double>(welded.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.vertices.size()));
}
BENCHMARK(Peer_Weld)->Unit(benchmark::kMillisecond);

struct NormalData {
    std::vector<GridVertex> vertices;
    std::vector<u32> indices;
    GFXMeshSubset subset;

    NormalData() {
        // A row of n quads has n + 1 corners, hence the inclusive loops below. With 224 quads a
        // row holds 225 vertices, and the first quad's indices are 0, 1, 226, 226, 225, 0.
        const u32 row = kNormalSide + 1;
        for (u32 y = 0; y <= kNormalSide; ++y) {
            for (u32 x = 0; x <= kNormalSide; ++x) {
                GridVertex v = MakeVertex(x, y, kNormalSide);
                // A gentle wave, so that the normals differ.
                v.position[2] = 0.25f * static_cast<float>((x * 7 + y * 3) % 5);
                vertices.push_back(v);
            }
        }
        for (u32 y = 0; y < kNormalSide; ++y) {
            for (u32 x = 0; x < kNormalSide; ++x) {
                const u32 a = y * row + x;
                for (const u32 i : {a, a + 1, a + row + 1, a + row + 1, a + row, a}) {
                    indices.push_back(i);
                }
            }
        }
        FillSubset(subset, vertices, indices);
    }
};

NormalData& GetNormalData() {
    static NormalData data;
    return data;
}

void Ours_SmoothNormals(benchmark::State& state) {
    NormalData& data = GetNormalData();
    for (auto _ : state) {
        // The subset is not restored between passes, so each pass runs on what the one before
        // left.
        benchmark::DoNotOptimize(data.subset.ComputeSmoothNormals());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.indices.size() / 3));
}
BENCHMARK(Ours_SmoothNormals)->Unit(benchmark::kMillisecond);

// Hashes the bit patterns, whereas the map compares floats. The two agree as long as no coordinate
// is negative zero, which holds for this grid.
struct PositionHash {
    size_t operator()(const glm::vec3& p) const {
        u32 bits[3];
        std::memcpy(bits, &p, sizeof(bits));
        return (static_cast<size_t>(bits[0]) * 73856093u) ^ (static_cast<size_t>(bits[1]) * 19349663u) ^
               (static_cast<size_t>(bits[2]) * 83492791u);
    }
};

void Peer_SmoothNormals(benchmark::State& state) {
    NormalData& data = GetNormalData();
    std::vector<glm::vec3> normals(data.vertices.size());
    auto position = [&](u32 i) {
        const float* p = data.vertices[i].position;
        return glm::vec3(p[0], p[1], p[2]);
    };
    for (auto _ : state) {
        std::unordered_map<glm::vec3, glm::vec3, PositionHash> sums;
        for (size_t t = 0; t + 3 <= data.indices.size(); t += 3) {
            const glm::vec3 p0 = position(data.indices[t]);
            const glm::vec3 p1 = position(data.indices[t + 1]);
            const glm::vec3 p2 = position(data.indices[t + 2]);
            // Each face normal has unit length before it is summed, so a triangle's area does not
            // weigh in.
            const glm::vec3 face = glm::normalize(glm::cross(glm::normalize(p1 - p0), glm::normalize(p2 - p1)));
            // A missing key starts as a zero vector, since the map value-initialises new entries.
            sums[p0] += face;
            sums[p1] += face;
            sums[p2] += face;
        }
        for (u32 v = 0; v < data.vertices.size(); ++v) {
            // Each grid vertex belongs to a triangle and all faces have positive z, so no sum is
            // zero and the division is defined.
            normals[v] = glm::normalize(sums[position(v)]);
        }
        benchmark::DoNotOptimize(normals.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.indices.size() / 3));
}
BENCHMARK(Peer_SmoothNormals)->Unit(benchmark::kMillisecond);

}  // namespace
