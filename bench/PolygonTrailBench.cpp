// The trail pass on Mesa's software rasteriser, headless.
//
// TrailDraw: one pass of 200 trails of 32 sections each (GFXDevice's
// Begin / Draw / End), against a raw GLES2 program drawing the same strips:
// the same per-section colour and width arithmetic into a client array,
// one glBufferSubData and one glDrawArrays a trail. Both finish the GL
// queue every pass; the trails are small so that submission, not
// rasterisation, is what is timed.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"
#include "support/BenchSize.h"
#include "support/HeadlessDevice.h"
#include "support/GLHeadless.h"
#include "support/KernelDoubles.h"
#include "support/SpecialProgramTexts.h"
#include "support/TexturedPeerProgram.h"

namespace {

// Also sizes the peer's client array, which holds two vertices for each section.
constexpr u32 kSections = 32;
constexpr u16 kSize = bench_headless::kWindowSize;

u32 TrailCount() {
    return static_cast<u32>(BenchSize(200, 20));
}

// A started kernel with a headless device and the trails, made on first
// use and shut down at exit.
struct Scene : bench_headless::HeadlessKernel {
    Scene() {
        // The result is only stored here; both benchmarks test ok before they touch the device and
        // skip with an error when it is false.
        ok = Start();
        InstallSpecialProgramTexts();
        trail = bench_headless::NewTrail(kSections);
        for (u32 t = 0; t < 200; ++t) {
            GFXPolygonTrailInstance* instance = MEM_NEW(kMemoryTagTrails, GFXPolygonTrailInstance);
            instance->SetTrail(trail);
            instance->Update(0.0f);
            // Trails stand in a grid of 20 columns, 12 units apart, and 10 rows, 24 apart: t = 45
            // starts at x = 60, y = 48.
            const float x0 = static_cast<float>(t % 20) * 12.0f;
            const float y0 = static_cast<float>(t / 20) * 24.0f;
            for (u32 s = 0; s < kSections; ++s) {
                // The 32 steps of 0.25 span 7.75 units, less than the column pitch, so
                // neighbouring trails don't overlap.
                const float x = x0 + 0.25f * static_cast<float>(s);
                instance->SetFirstPoint({x, y0, 0.0f});
                instance->SetSecondPoint({x, y0 + 2.0f, 0.0f});
                instance->Update(0.05f);
            }
            instances.push_back(instance);
        }
    }
    ~Scene() {
        // The instances go before the trail they were given through SetTrail, and the kernel stops
        // last.
        for (GFXPolygonTrailInstance* instance : instances) {
            MEM_DELETE(instance);
        }
        trail->Release();
        Stop(RemoveSpecialProgramTexts);
    }
    // With an identity world matrix the points set in the constructor are drawn where they were
    // put.
    void Project() const {
        bench_headless::ProjectPixels(Device());
        Device()->WorldMatrix = Matrix44::Identity();
    }

    bool ok = false;
    GFXPolygonTrail* trail = nullptr;
    std::vector<GFXPolygonTrailInstance*> instances;
};

// Both benchmarks share this one scene and so draw the same sections at the same ages. Neither
// pays for building it inside its timed loop.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void Ours_TrailDraw(benchmark::State& state) {
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no device");
        return;
    }
    GFXDevice* device = Scene::Device();
    device->BeginFrame(true, true, true);
    scene.Project();
    for (auto _ : state) {
        if (!device->BeginPolygonTrails()) {
            state.SkipWithError("no trail pass");
            return;
        }
        for (u32 t = 0; t < TrailCount(); ++t) {
            device->DrawPolygonTrail(scene.instances[t], 1.0f);
        }
        device->EndPolygonTrails();
        glFinish();
    }
}
BENCHMARK(Ours_TrailDraw)->Unit(benchmark::kMicrosecond);

// ---- the peer: a plain GLES2 program and buffer ----

using bench_peer::PeerVertex;

// Blends one colour byte, chosen by shift, from start to middle while t is below m and from middle
// to end after it. With bytes 0, 200, 100 and m = 0.5, t = 0.25 gives 100 and t = 0.75 gives 150.
// The cap at 255 keeps the conversion to a byte in range.
u8 Lerp3(u32 start, u32 middle, u32 end, u32 shift, float t, float m) {
    const float s = static_cast<float>((start >> shift) & 0xFF);
    const float c = static_cast<float>((middle >> shift) & 0xFF);
    const float e = static_cast<float>((end >> shift) & 0xFF);
    const float v = t < m ? s * (1.0f - t / m) + c * t / m : c * (1.0f - (t - m) / (1.0f - m)) + e * (t - m) / (1.0f - m);
    return static_cast<u8>(v > 255.0f ? 255.0f : v);
}

void Peer_TrailDraw(benchmark::State& state) {
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no device");
        return;
    }
    // The window's target, as the device draws into it.
    Scene::Device()->BeginFrame(true, true, true);
    // The loop below binds nothing itself, so it relies on the program and array buffer this
    // leaves current. The 2048 is the vertex capacity that the wrap test repeats; change both
    // together.
    const bench_peer::TexturedPeer peer = bench_peer::MakeTexturedPeer(kSize, 2048);

    const GFXPolygonTrail* trail = scene.trail;
    const float m = static_cast<float>(trail->GetMiddlePosition()) / 255.0f;
    PeerVertex vertices[2 * kSections + 2];
    u32 at = 0;
    for (auto _ : state) {
        for (u32 t = 0; t < TrailCount(); ++t) {
            const GFXPolygonTrailInstance* instance = scene.instances[t];
            const u32 live = instance->GetLiveSectionCount();
            const u32 capacity = instance->GetCapacity();
            for (u32 q = 0; q < live; ++q) {
                // The sections form a ring: with capacity 32 and first section 30, q = 3 reads
                // index 1.
                const GFXPolygonTrailInstance::Section& s =
                    instance->GetSections()[(instance->GetFirstSection() + q) % capacity];
                float age = s.age / trail->GetSectionLifeTime();
                age = age < 1.0f ? age : 1.0f;
                // Each edge moves half of the lost width towards the other. At age 1 and end width
                // 0.2, narrow is 0.4 and a fifth of the width remains.
                const float narrow = 0.5f * age * (1.0f - trail->GetEndWidth());
                const Vector3 a = s.pointA + (s.pointB - s.pointA) * narrow;
                const Vector3 b = s.pointB + (s.pointA - s.pointB) * narrow;
                const float v = static_cast<float>(q) / static_cast<float>(live);
                u8 color[4];
                for (u32 c = 0; c < 4; ++c) {
                    // Channel 0 comes from the top byte (shift 24) and channel 3 from the lowest
                    // (shift 0).
                    color[c] = Lerp3(trail->GetStartColor(), trail->GetMiddleColor(), trail->GetEndColor(), 24 - 8 * c,
                                     age, m);
                }
                PeerVertex& va = vertices[2 * q];
                PeerVertex& vb = vertices[2 * q + 1];
                va = {{a.x, a.y, a.z}, {color[0], color[1], color[2], color[3]}, {0.0f, v}};
                vb = {{b.x, b.y, b.z}, {color[0], color[1], color[2], color[3]}, {1.0f, v}};
            }
            const u32 count = 2 * live;
            // Trails are appended to the buffer and start over at 0 when one would not fit: at 64
            // vertices each, 32 trails fill it. The position carries over from pass to pass.
            if (at + count > 2048) {
                at = 0;
            }
            glBufferSubData(GL_ARRAY_BUFFER, at * sizeof(PeerVertex), count * sizeof(PeerVertex), vertices);
            glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(at), static_cast<GLsizei>(count));
            at += count;
        }
        glFinish();
    }
    bench_peer::ReleaseTexturedPeer(peer);
}
BENCHMARK(Peer_TrailDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
