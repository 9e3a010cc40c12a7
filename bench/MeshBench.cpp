// Meshes: loading a 200,000-vertex mesh file already in memory against a
// plain memcpy of the same bytes (a bandwidth ceiling: no library reads
// this format), and 10,000 segments against a 20,000-triangle mesh with
// GFXMesh::IntersectSegment against the same loop over glm's
// intersectRayTriangle.

#define GLM_ENABLE_EXPERIMENTAL
#include <benchmark/benchmark.h>

#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtx/intersect.hpp>
#include <random>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/BenchSize.h"

namespace {

// Builds meshes in memory and times two jobs on them: reading a serialized mesh, and finding the
// triangles that line segments hit. LoadData writes a generated mesh into a memory-backed File and
// keeps the bytes, which the load pair then reads or copies. SegmentData holds one ground both as
// a GFXMesh and as plain arrays, so both intersection benchmarks see the same triangles and
// segments. Each data set is built once, on first use, outside the timed loops.
const u32 kLoadVertices = static_cast<u32>(BenchSize(200000, 20000));
const u32 kGrid = static_cast<u32>(BenchSize(100, 20));  // quads per side: 20,000 triangles
const u32 kSegments = static_cast<u32>(BenchSize(10000, 200));

// Open hook that fills the file's buffer from the std::string behind user instead of from disk. An
// empty string skips Append and still succeeds with size 0; a failed Append makes the open fail.
bool FromMemory(String*, Buffer* contents, float*, u32*, u32* totalSize, void* user) {
    const std::string& bytes = *static_cast<const std::string*>(user);
    if (!bytes.empty() && !contents->Append(static_cast<u32>(bytes.size()), bytes.data())) {
        return false;
    }
    *totalSize = static_cast<u32>(bytes.size());
    return true;
}

// Opens a File over a copy of bytes (empty: a file to write into).
bool OpenBytes(File& file, const std::string& bytes) {
    // The hook is set for this one open and cleared straight after, so later opens do not reach
    // it. The const_cast only satisfies the void pointer; FromMemory casts back to const and does
    // not change the string.
    File::SetOpenHook(FromMemory, const_cast<std::string*>(&bytes));
    const bool ok = file.OpenForRead("memory", 1, nullptr, 0, 0, 0);
    File::SetOpenHook(nullptr, nullptr);
    return ok;
}

// A subset of the positions as format 1 vertices and 2- or 4-byte indices.
void AddSubset(GFXMesh& mesh, const std::vector<Vector3>& positions, const std::vector<u32>& indices) {
    GFXMeshSubset* subset = mesh.AddSubset();
    GFXVertexBuffer* vertices = nullptr;
    GFXVertexBuffer::Create(1, 0, 0, static_cast<u32>(positions.size()), &vertices);
    vertices->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false);
    for (size_t i = 0; i < positions.size(); ++i) {
        // Each vertex takes 32 bytes, of which only the first 12, the position, are written;
        // vertex 2 starts at byte 64.
        std::memcpy(vertices->GetLockPointer() + i * 32, &positions[i], 12);
    }
    vertices->Unlock();
    GFXIndexBuffer* ib = nullptr;
    // With fewer than 65536 positions the highest index fits in 16 bits. The 101 by 101 ground has
    // 10201 and gets 2-byte indices, while 200,000 load vertices need 4.
    GFXIndexBuffer::Create(positions.size() < 65536 ? 2 : 4, 0, 0, static_cast<u32>(indices.size()), &ib);
    ib->Lock(GFXIndexBuffer::kLockWrite, 0, 0, false);
    for (size_t i = 0; i < indices.size(); ++i) {
        ib->SetLockedIndex(static_cast<u32>(i), indices[i]);
    }
    ib->Unlock();
    subset->SetVertexBuffer(vertices);
    subset->SetIndexBuffer(ib);
    // Drops the references made by Create. The subset has its buffers by now, and the mesh relies
    // on it to keep them alive.
    vertices->Release();
    ib->Release();
}

struct LoadData {
    std::string bytes;
    LoadData() {
        GFXMesh mesh;
        std::mt19937 random(1);
        std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f);
        std::vector<Vector3> positions(kLoadVertices);
        for (Vector3& p : positions) {
            p = {coordinate(random), coordinate(random), coordinate(random)};
        }
        std::vector<u32> indices(kLoadVertices);
        for (u32 i = 0; i < kLoadVertices; ++i) {
            // Each vertex is used once and in order, so the index data is as long as the vertex
            // list.
            indices[i] = i;
        }
        AddSubset(mesh, positions, indices);
        File file;
        OpenBytes(file, "");
        mesh.Write(file);
        // Takes a copy of what Write produced, because the File and its buffer go away when this
        // constructor ends.
        bytes.assign(reinterpret_cast<const char*>(file.GetBuffer().GetData()), file.GetBuffer().GetSize());
    }
};

LoadData& GetLoadData() {
    static LoadData data;
    return data;
}

void Ours_Load(benchmark::State& state) {
    const LoadData& data = GetLoadData();
    File file;
    OpenBytes(file, data.bytes);
    GFXMesh mesh;
    for (auto _ : state) {
        // Read moves the position forward, so each pass has to rewind to the start. The file is
        // opened once, outside the loop, and the same mesh is read into again.
        file.SetPosition(0);
        benchmark::DoNotOptimize(mesh.Read(file));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.bytes.size()));
}
BENCHMARK(Ours_Load)->Unit(benchmark::kMicrosecond);

void Peer_Load(benchmark::State& state) {
    const LoadData& data = GetLoadData();
    std::vector<char> copy(data.bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), data.bytes.data(), data.bytes.size());
        // This lets the buffer's address escape, and ClobberMemory then makes the compiler treat
        // its contents as read. Without both, the copy into an unread buffer could be dropped.
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.bytes.size()));
}
BENCHMARK(Peer_Load)->Unit(benchmark::kMicrosecond);

struct SegmentData {
    GFXMesh mesh;
    std::vector<glm::vec3> vertices;
    std::vector<u32> indices;
    std::vector<Segment> segments;

    SegmentData() {
        std::mt19937 random(2);
        std::uniform_real_distribution<float> height(0.0f, 3.0f);
        std::vector<Vector3> positions;
        // The bounds are inclusive because a row of kGrid quads needs kGrid + 1 vertices: 101 for
        // 100 quads.
        for (u32 y = 0; y <= kGrid; ++y) {
            for (u32 x = 0; x <= kGrid; ++x) {
                positions.push_back({static_cast<float>(x), static_cast<float>(y), height(random)});
            }
        }
        const u32 row = kGrid + 1;
        for (u32 y = 0; y < kGrid; ++y) {
            for (u32 x = 0; x < kGrid; ++x) {
                const u32 a = y * row + x;
                // Two triangles per quad, sharing the diagonal from a to a + row + 1. With row =
                // 101, the quad at x = 2, y = 1 has a = 103 and gives 103, 104, 205 and 103, 205,
                // 204.
                indices.insert(indices.end(), {a, a + 1, a + row + 1, a, a + row + 1, a + row});
            }
        }
        AddSubset(mesh, positions, indices);
        // The positions were written straight into locked memory, so the bounding volumes are
        // worked out here, before any segment is tested.
        mesh.UpdateBoundingVolumes();
        for (const Vector3& p : positions) {
            vertices.push_back({p.x, p.y, p.z});
        }
        // Picking rays: from above the ground down through it, slanted.
        std::uniform_real_distribution<float> across(0.0f, static_cast<float>(kGrid));
        std::uniform_real_distribution<float> slant(-2.0f, 2.0f);
        for (u32 i = 0; i < kSegments; ++i) {
            // Ground heights lie between 0 and 3, so going from 10 down to -5 crosses the full
            // height range. The slant moves the end by up to 2 on each axis, so a segment near the
            // border can leave the ground and miss.
            const Vector3 start = {across(random), across(random), 10.0f};
            segments.push_back({start, {start.x + slant(random), start.y + slant(random), -5.0f}});
        }
    }
};

SegmentData& GetSegmentData() {
    static SegmentData data;
    return data;
}

void Ours_IntersectSegment(benchmark::State& state) {
    const SegmentData& data = GetSegmentData();
    Array<u32> subsets;
    Array<float> distances;
    Array<u32> triangles;
    for (auto _ : state) {
        for (const Segment& segment : data.segments) {
            // The three arrays are reused for all segments and emptied first, so after the inner
            // loop they hold only the last segment's hits.
            subsets.Clear(false);
            distances.Clear(false);
            triangles.Clear(false);
            data.mesh.IntersectSegment(segment, subsets, &distances, &triangles);
        }
        benchmark::DoNotOptimize(subsets.GetCount());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSegments);
}
BENCHMARK(Ours_IntersectSegment)->Unit(benchmark::kMillisecond);

void Peer_IntersectSegment(benchmark::State& state) {
    const SegmentData& data = GetSegmentData();
    Array<u32> subsets;
    Array<float> distances;
    Array<u32> triangles;
    for (auto _ : state) {
        for (const Segment& segment : data.segments) {
            subsets.Clear(false);
            distances.Clear(false);
            triangles.Clear(false);
            const glm::vec3 origin = {segment.start.x, segment.start.y, segment.start.z};
            // Not normalized on purpose of the range test below: t is then a fraction of the
            // segment, 0 at the start and 1 at the end, and hits outside that range lie beyond the
            // segment.
            const glm::vec3 direction = glm::vec3{segment.end.x, segment.end.y, segment.end.z} - origin;
            const float lengthSquared = glm::dot(direction, direction);
            for (size_t k = 0; k + 3 <= data.indices.size(); k += 3) {
                glm::vec2 bary;
                float t = 0.0f;
                if (glm::intersectRayTriangle(origin, direction, data.vertices[data.indices[k]],
                                              data.vertices[data.indices[k + 1]], data.vertices[data.indices[k + 2]],
                                              bary, t) &&
                    t >= 0.0f && t <= 1.0f) {
                    subsets.Add(0);
                    // Squared distance from the start without a square root: for a segment 15 long
                    // hit at t = 0.5 this is 0.25 * 225 = 56.25, or 7.5 squared.
                    distances.Add(t * t * lengthSquared);
                    // k steps through indices in threes, so k / 3 is the triangle's number. The
                    // subset is always 0 because the mesh has just one.
                    triangles.Add(static_cast<u32>(k / 3));
                }
            }
        }
        benchmark::DoNotOptimize(subsets.GetCount());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSegments);
}
BENCHMARK(Peer_IntersectSegment)->Unit(benchmark::kMillisecond);

}  // namespace
