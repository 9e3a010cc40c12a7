// Swaying quad batches on Mesa's software rasteriser, headless.
//
// SwayingQuadFill: one layer of 10,000 quads (GFXDevice's Begin / Draw /
// End, no sway), against a raw GLES2 program uploading and drawing the same
// batches: the four corners of each quad through its matrix into a client
// array whose texture coordinates were written once, one glBufferSubData
// and one glDrawArrays per batch of 170 quads in a 1,024-vertex buffer.
// Both finish the GL queue every pass; the quads are tiny so that batch
// filling, not rasterisation, is what is timed.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/BenchSize.h"
#include "support/DrawProgramTexts.h"
#include "support/GLHeadless.h"
#include "support/KernelDoubles.h"
#include "support/TexturedPeerProgram.h"

namespace {

constexpr u16 kSize = 256;
constexpr u32 kRing = 1024;
constexpr u32 kBatch = kRing / 6;

u32 QuadCount() {
    return static_cast<u32>(BenchSize(10000, 1000));
}

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, GFXDevice); }
};

// A started kernel with a headless device and the quads, made on first use
// and shut down at exit.
struct Scene {
    Scene() {
        ok = Kernel::GetInstance()->Init(0) && InitHeadlessDevice(Device(), kSize, kSize);
        InstallDrawProgramTexts();
        Device()->VertexProgramsEnabled = 1;
        Device()->FragmentProgramsEnabled = 1;
        quads.resize(10000);
        for (u32 i = 0; i < quads.size(); ++i) {
            GFXDevice::SwayingQuad& q = quads[i];
            q.Transform = Matrix44::Identity();
            q.Transform.m[0] = 0.25f;
            q.Transform.m[5] = 0.25f;
            q.Transform.m[12] = static_cast<float>((i * 7) % kSize);
            q.Transform.m[13] = static_cast<float>((i * 13) % kSize);
            q.Color = 0x80C040FFu + (i % 64);
        }
    }
    ~Scene() {
        Device()->ReleaseShaderPrograms();
        RemoveDrawProgramTexts();
        Kernel::GetInstance()->Shutdown();
    }
    static GFXDevice* Device() { return Kernel::GetInstance()->GetGraphicsDevice(); }
    void Project() const {
        GFXDevice* device = Device();
        Matrix44::SetOrthographic(device->ProjectionMatrix, {0.0f, 0.0f}, {kSize, kSize}, -1.0f, 1.0f, false);
        device->ViewMatrix = Matrix44::Identity();
        device->WorldMatrix = Matrix44::Identity();
    }

    Maker maker;
    kernel_doubles::ScopedServiceMaker installed{&maker};
    bool ok = false;
    std::vector<GFXDevice::SwayingQuad> quads;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void Ours_SwayingQuadFill(benchmark::State& state) {
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no device");
        return;
    }
    GFXDevice* device = Scene::Device();
    device->BeginFrame(true, true, true);
    scene.Project();
    const u32 count = QuadCount();
    for (auto _ : state) {
        if (!device->BeginSwayingQuads()) {
            state.SkipWithError("no swaying quad pass");
            return;
        }
        device->DrawSwayingQuads(scene.quads.data(), count, nullptr, 0.0f, 0.0f, 0.0f, 4);
        device->EndSwayingQuads();
        glFinish();
    }
}
BENCHMARK(Ours_SwayingQuadFill)->Unit(benchmark::kMicrosecond);

// ---- the peer: a plain GLES2 program and buffer ----

using bench_peer::PeerVertex;

void Peer_SwayingQuadFill(benchmark::State& state) {
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no device");
        return;
    }
    Scene::Device()->BeginFrame(true, true, true);
    const bench_peer::TexturedPeer peer = bench_peer::MakeTexturedPeer(kSize, kRing);

    static const float kUV[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 1}};
    static const u32 kOrder[6] = {0, 1, 2, 3, 0, 2};
    static const Vector3 kCorners[4] = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 1, 0}, {-0.5f, 1, 0}};
    std::vector<PeerVertex> vertices(6 * kBatch);
    for (u32 k = 0; k < vertices.size(); ++k) {
        vertices[k].uv[0] = kUV[k % 6][0];
        vertices[k].uv[1] = kUV[k % 6][1];
    }
    const u32 count = QuadCount();
    u32 at = 0;
    for (auto _ : state) {
        for (u32 done = 0; done < count;) {
            const u32 n = count - done < kBatch ? count - done : kBatch;
            for (u32 q = 0; q < n; ++q) {
                const GFXDevice::SwayingQuad& quad = scene.quads[done + q];
                Vector3 corner[4];
                for (u32 c = 0; c < 4; ++c) {
                    Matrix44::TransformPoint(corner[c], quad.Transform, kCorners[c]);
                }
                const u8 color[4] = {static_cast<u8>(quad.Color >> 24), static_cast<u8>(quad.Color >> 16),
                                     static_cast<u8>(quad.Color >> 8), static_cast<u8>(quad.Color)};
                for (u32 k = 0; k < 6; ++k) {
                    PeerVertex& v = vertices[6 * q + k];
                    const Vector3& c = corner[kOrder[k]];
                    v.position[0] = c.x;
                    v.position[1] = c.y;
                    v.position[2] = c.z;
                    v.color[0] = color[0];
                    v.color[1] = color[1];
                    v.color[2] = color[2];
                    v.color[3] = color[3];
                }
            }
            done += n;
            if (at + 6 * n >= kRing) {
                at = 0;
            }
            glBufferSubData(GL_ARRAY_BUFFER, at * sizeof(PeerVertex), 6 * n * sizeof(PeerVertex), vertices.data());
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(at), static_cast<GLsizei>(6 * n));
            at += 6 * n;
        }
        glFinish();
    }
    bench_peer::ReleaseTexturedPeer(peer);
}
BENCHMARK(Peer_SwayingQuadFill)->Unit(benchmark::kMicrosecond);

}  // namespace
