// The particle pass on Mesa's software rasteriser, headless.
//
// ParticleDraw: one pass of 50 instances of 682 particles each (GFXDevice's
// Begin / Draw / End), against a raw GLES2 program drawing the same
// billboards: the same corner arithmetic into a client array, one
// glBufferSubData and one glDrawArrays an instance. Both finish the GL
// queue every pass; the billboards are tiny so that submission, not
// rasterisation, is what is timed.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstanceStep.h"
#include "support/BenchSize.h"
#include "support/HeadlessDevice.h"
#include "support/GLHeadless.h"
#include "support/KernelDoubles.h"
#include "support/SpecialProgramTexts.h"
#include "support/TexturedPeerProgram.h"

namespace {

constexpr u32 kParticles = 682;
constexpr u16 kSize = bench_headless::kWindowSize;

u32 InstanceCount() {
    return static_cast<u32>(BenchSize(50, 5));
}

// A started kernel with a headless device and the particle arrays, made
// on first use and shut down at exit.
struct Scene : bench_headless::HeadlessKernel {
    Scene() {
        ok = Start();
        InstallSpecialProgramTexts();
        particles.resize(50);
        for (u32 i = 0; i < 50; ++i) {
            particles[i].resize(kParticles);
            for (u32 p = 0; p < kParticles; ++p) {
                ParticleRecord& r = particles[i][p];
                std::memset(&r, 0, sizeof(r));
                r.position = {static_cast<float>((p * 7 + i * 13) % kSize), static_cast<float>((p * 11) % kSize),
                              0.0f};
                r.size = 0.25f;
                r.colour = 0xFF804080u + p % 64;
                r.life = 100;
            }
        }
    }
    ~Scene() {
        Stop(RemoveSpecialProgramTexts);
    }
    void Project() const {
        bench_headless::ProjectPixels(Device());
        Device()->WorldMatrix = Matrix44::Identity();
    }

    bool ok = false;
    std::vector<std::vector<ParticleRecord>> particles;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void Ours_ParticleDraw(benchmark::State& state) {
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no device");
        return;
    }
    GFXDevice* device = Scene::Device();
    device->BeginFrame(true, true, true);
    scene.Project();
    for (auto _ : state) {
        if (!device->BeginParticles(nullptr, 1.0f, 100.0f, false)) {
            state.SkipWithError("no particle pass");
            return;
        }
        for (u32 i = 0; i < InstanceCount(); ++i) {
            device->DrawParticles(scene.particles[i].data(), kParticles, nullptr, false, false, 1.0f, false, false,
                                  false, false, 0.0f, 1, 1);
        }
        device->EndParticles();
        glFinish();
    }
}
BENCHMARK(Ours_ParticleDraw)->Unit(benchmark::kMicrosecond);

// ---- the peer: a plain GLES2 program and buffer ----

using bench_peer::PeerVertex;

void Peer_ParticleDraw(benchmark::State& state) {
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no device");
        return;
    }
    // The window's target, as the device draws into it.
    Scene::Device()->BeginFrame(true, true, true);
    constexpr u32 kRing = 4096;
    const bench_peer::TexturedPeer peer = bench_peer::MakeTexturedPeer(kSize, kRing);

    static const float kUV[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 1}};
    static const u32 kOrder[6] = {0, 1, 2, 3, 0, 2};
    std::vector<PeerVertex> vertices(6 * kParticles);
    const Vector3 r = {1, 0, 0};
    const Vector3 u = {0, 1, 0};
    u32 at = 0;
    for (auto _ : state) {
        for (u32 i = 0; i < InstanceCount(); ++i) {
            const ParticleRecord* particles = scene.particles[i].data();
            for (u32 p = 0; p < kParticles; ++p) {
                const ParticleRecord& q = particles[p];
                const Vector3 a = (r + u) * q.size;
                const Vector3 b = (r - u) * q.size;
                const Vector3 corner[4] = {q.position - a, q.position + b, q.position + a, q.position - b};
                const u8 color[4] = {static_cast<u8>(q.colour >> 24), static_cast<u8>(q.colour >> 16),
                                     static_cast<u8>(q.colour >> 8), static_cast<u8>(q.colour)};
                for (u32 k = 0; k < 6; ++k) {
                    const Vector3& c = corner[kOrder[k]];
                    vertices[6 * p + k] = {{c.x, c.y, c.z}, {color[0], color[1], color[2], color[3]},
                                           {kUV[k][0], kUV[k][1]}};
                }
            }
            const u32 count = 6 * kParticles;
            if (at + count >= kRing) {
                at = 0;
            }
            glBufferSubData(GL_ARRAY_BUFFER, at * sizeof(PeerVertex), count * sizeof(PeerVertex), vertices.data());
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(at), static_cast<GLsizei>(count));
            at += count;
        }
        glFinish();
    }
    bench_peer::ReleaseTexturedPeer(peer);
}
BENCHMARK(Peer_ParticleDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
