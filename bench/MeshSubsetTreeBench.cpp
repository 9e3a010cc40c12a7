// Frame culling of a 100,000-triangle ground seen a tenth at a time: the
// subset tree's visible-index collection against testing each triangle's
// box against the six frustum planes with glm.

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>

#include <cstring>
#include <vector>

#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubsetTree.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/BenchSize.h"

namespace {

// Builds one rippled ground grid and times two ways of gathering the indices of the triangles a
// fixed view can see. Ground prepares the buffers, the tree, the frustum and plain copies of the
// same data once, and sets ready only when every step has worked. Both benchmarks check that flag
// first and skip with an error if it is false. Each also reports its count of visible triangles,
// so the two results can be compared.
const u32 kGrid = static_cast<u32>(BenchSize(223, 40));  // quads per side: 99,458 triangles

struct Ground {
    GFXVertexBuffer* vertices = nullptr;
    GFXIndexBuffer* indices = nullptr;
    GFXIndexBuffer* output = nullptr;
    GFXMeshSubsetTree tree;
    std::vector<glm::vec3> positions;
    std::vector<u16> flat;
    Frustum frustum;
    glm::vec4 planes[Frustum::kPlaneCount];
    bool ready = false;

    Ground() {
        // 224 vertices per side make 50,176 in all, which still fits the 16-bit indices used
        // below.
        const u32 side = kGrid + 1;
        for (u32 y = 0; y < side; ++y) {
            for (u32 x = 0; x < side; ++x) {
                // Heights cycle from 0 to 0.3 with x, so the triangles do not all lie in one
                // plane.
                positions.push_back({static_cast<float>(x), static_cast<float>(y), 0.05f * static_cast<float>(x % 7)});
            }
        }
        for (u32 y = 0; y < kGrid; ++y) {
            for (u32 x = 0; x < kGrid; ++x) {
                const u16 a = static_cast<u16>(y * side + x);
                const u16 b = static_cast<u16>(a + 1);
                const u16 c = static_cast<u16>(a + side);
                const u16 d = static_cast<u16>(c + 1);
                // Two triangles that share the diagonal from a to d. With side = 224, the quad at
                // x = 1, y = 0 has corners 1, 2, 225 and 226 and gives 1, 2, 226 and 1, 226, 225.
                flat.insert(flat.end(), {a, b, d, a, d, c});
            }
        }
        const u32 count = static_cast<u32>(flat.size());
        // The output buffer is as long as the index list, so it has room even if every triangle is
        // visible. A failure in any step returns with ready still false.
        if (!GFXVertexBuffer::Create(1, 0, 0, static_cast<u32>(positions.size()), &vertices) ||
            !vertices->Lock(GFXVertexBuffer::kLockWrite, 0, 0) || !GFXIndexBuffer::Create(2, 0, 0, count, &indices) ||
            !GFXIndexBuffer::Create(2, 1, 0, count, &output)) {
            return;
        }
        for (size_t i = 0; i < positions.size(); ++i) {
            std::memcpy(vertices->GetLockPointer() + i * vertices->GetStride(), &positions[i], 12);
        }
        vertices->Unlock();
        if (!indices->Lock(GFXIndexBuffer::kLockWrite, 0, 0, false)) {
            return;
        }
        // A plain copy works because the buffer was created with 2-byte indices, the size of u16.
        std::memcpy(indices->GetLockPointer(), flat.data(), count * sizeof(u16));
        indices->Unlock();
        // Both buffers are filled and unlocked by now, as the tree is built from their contents.
        if (!tree.Build(vertices, indices, 32)) {
            return;
        }
        // A view of x and y in [0, 0.316 side]: a tenth of the ground.
        const float edge = 0.316f * static_cast<float>(kGrid);
        Matrix44 projection;
        Matrix44::SetOrthographic(projection, {0.0f, 0.0f}, {edge, edge}, -10.0f, 10.0f, false);
        frustum.SetFromMatrices(Matrix44::Identity(), projection);
        for (u32 i = 0; i < Frustum::kPlaneCount; ++i) {
            const Plane& p = frustum.planes[i];
            // Stores the plane as normal and offset in a vec4, so the glm loop tests exactly the
            // planes the tree is given.
            planes[i] = {p.a, p.b, p.c, p.d};
        }
        ready = true;
    }
};

Ground& TheGround() {
    static Ground ground;
    return ground;
}

void Ours_CollectVisible(benchmark::State& state) {
    Ground& g = TheGround();
    if (!g.ready) {
        state.SkipWithError("no ground");
        return;
    }
    for (auto _ : state) {
        g.tree.CollectVisibleIndices(g.output, g.frustum, nullptr);
        benchmark::DoNotOptimize(g.output->GetDrawCount());
    }
    // The draw count is in indices, three to a triangle.
    state.counters["visible"] = static_cast<double>(g.output->GetDrawCount() / 3);
}
BENCHMARK(Ours_CollectVisible)->Unit(benchmark::kMicrosecond);

// Each triangle's box against every plane: visible unless wholly behind one.
void Peer_CollectVisible(benchmark::State& state) {
    Ground& g = TheGround();
    if (!g.ready) {
        state.SkipWithError("no ground");
        return;
    }
    // Sized for all triangles up front, so the timed loop writes by position and never grows it.
    std::vector<u16> out(g.flat.size());
    size_t written = 0;
    for (auto _ : state) {
        written = 0;
        for (size_t t = 0; t < g.flat.size(); t += 3) {
            const glm::vec3& a = g.positions[g.flat[t]];
            const glm::vec3& b = g.positions[g.flat[t + 1]];
            const glm::vec3& c = g.positions[g.flat[t + 2]];
            const glm::vec3 low = glm::min(a, glm::min(b, c));
            const glm::vec3 high = glm::max(a, glm::max(b, c));
            bool visible = true;
            for (const glm::vec4& plane : g.planes) {
                const glm::vec3 n(plane);
                // Picks the box corner that lies farthest along the plane's normal. If even that
                // corner is behind the plane, so is the whole box: for normal (1, 0, 0) and offset
                // 0, a box from x = -3 to -1 gives -1 and is dropped, while one from -1 to 2 gives
                // 2 and stays.
                const glm::vec3 far(n.x >= 0.0f ? high.x : low.x, n.y >= 0.0f ? high.y : low.y,
                                    n.z >= 0.0f ? high.z : low.z);
                if (glm::dot(n, far) + plane.w < 0.0f) {
                    // One such plane settles it, so the remaining planes are not tested.
                    visible = false;
                    break;
                }
            }
            if (visible) {
                out[written] = g.flat[t];
                out[written + 1] = g.flat[t + 1];
                out[written + 2] = g.flat[t + 2];
                written += 3;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["visible"] = static_cast<double>(written / 3);
}
BENCHMARK(Peer_CollectVisible)->Unit(benchmark::kMicrosecond);

}  // namespace
