// The renderer's effect passes on Mesa's software rasteriser, headless.
//
// EffectItems: 1,000 items through the far effect pass (500 polygon trails
// of 8 sections and 500 particle emitters of 16 particles), against a raw
// GLES2 program making the same draws: one strip a trail and one set of
// billboards an emitter, each built into a client array and sent with one
// glBufferSubData and one glDrawArrays. Both finish the GL queue every
// pass; the items are small so that submission, not rasterisation, is
// what is timed.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <memory>
#include <vector>

#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"
#include "support/BenchSize.h"
#include "support/HeadlessDevice.h"
#include "support/GLHeadless.h"
#include "support/KernelDoubles.h"
#include "support/SpecialProgramTexts.h"
#include "support/TexturedPeerProgram.h"

namespace {

constexpr u16 kSize = bench_headless::kWindowSize;
constexpr u32 kSections = 8;
constexpr u32 kParticles = 16;

u32 ItemsOfEachKind() {
    return static_cast<u32>(BenchSize(500, 20));
}

// A started kernel with a headless device, the trails and emitters, and
// the renderer's far lists over them.
struct Items : bench_headless::HeadlessKernel {
    Items() {
        // When the start fails, the constructor returns with the pointers null and the lists
        // empty. The benchmarks check ok before using anything else, and the destructor copes with
        // the half-built state.
        ok = Start();
        if (!ok) {
            return;
        }
        InstallSpecialProgramTexts();
        trail = bench_headless::NewTrail(kSections);
        system = static_cast<GFXParticleSystem*>(GFXParticleSystem::Allocate());
        system->SetMaxParticles(kParticles);
        system->SetInitialFill(1.0f);
        // The three updates below add up to 0.06 s, far short of this life, so particles filled in
        // at the start are still alive when they are drawn.
        system->SetLife(1.0f);
        system->SetSize0(0.5f);
        system->SetColour0(0xFF8040FF);
        system->SetAutoStart(true);
        // Particles then advance only through the Update calls below, which keeps their number and
        // positions the same for both benchmarks.
        system->SetUsesUpdaterThread(false);
        renderer = std::make_unique<Renderer>();
        renderer->device = Device();
        for (u32 i = 0; i < ItemsOfEachKind(); ++i) {
            // Items stand in rows of 25, 10 apart across and 12 apart down. Item 57 has its corner
            // at (70, 24).
            const float x0 = static_cast<float>(i % 25) * 10.0f;
            const float y0 = static_cast<float>(i / 25) * 12.0f;
            auto* t = MEM_NEW(kMemoryTagTrails, GFXPolygonTrailInstance);
            t->SetTrail(trail);
            t->Update(0.0f);
            // Moves the trail's edge 0.5 along X before each update, so the eight updates lay a
            // ribbon 3.5 long and 2 high.
            for (u32 s = 0; s < kSections; ++s) {
                const float x = x0 + 0.5f * static_cast<float>(s);
                t->SetFirstPoint({x, y0, 0.0f});
                t->SetSecondPoint({x, y0 + 2.0f, 0.0f});
                t->Update(0.05f);
            }
            trails.push_back(t);
            (void)renderer->farTrailItems.Add({0, 0, 0, nullptr, nullptr, t, 0, 0.0f, 0.0f, 1.0f});

            auto* e = MEM_NEW(kMemoryTagParticles, GFXParticleSystemInstance);
            e->SetParticleSystem(system);
            // Offset from the corner by (4, 6), which puts the emitter above the ribbon of the
            // same item.
            e->SetOffsetPosition({x0 + 4.0f, y0 + 6.0f, 0.0f});
            e->Start();
            for (u32 step = 0; step < 3; ++step) {
                (void)e->Update(0.02f, nullptr);
            }
            particles += e->GetParticleCount();
            emitters.push_back(e);
            (void)renderer->farParticleItems.Add({0, 0, 0, nullptr, nullptr, e, 0, 0.0f, 0.0f, 1.0f});
        }
    }
    ~Items() {
        // Order matters here. The renderer's lists hold raw pointers to the instances, so they are
        // emptied and the renderer dropped first. The instances go next, then the system and the
        // trail they were set up with, and the kernel last. The null checks cover a constructor
        // that returned early.
        if (renderer != nullptr) {
            renderer->farTrailItems.Clear(true);
            renderer->farParticleItems.Clear(true);
            renderer.reset();
        }
        for (GFXParticleSystemInstance* e : emitters) {
            GFXParticleSystemInstance::Destroy(e);
        }
        for (GFXPolygonTrailInstance* t : trails) {
            MEM_DELETE(t);
        }
        if (system != nullptr) {
            system->Release();
        }
        if (trail != nullptr) {
            trail->Release();
        }
        Stop(RemoveSpecialProgramTexts);
    }
    // The struct owns its instances through raw pointers, so a copy would destroy them a second
    // time.
    Items(const Items&) = delete;
    Items& operator=(const Items&) = delete;
    void Project() const { bench_headless::ProjectPixels(Device()); }

    bool ok = false;
    GFXPolygonTrail* trail = nullptr;
    GFXParticleSystem* system = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::vector<GFXPolygonTrailInstance*> trails;
    std::vector<GFXParticleSystemInstance*> emitters;
    u32 particles = 0;
};

Items& TheItems() {
    // Built on first use and shared, so both benchmarks draw the same trails and particles, and
    // the start-up cost is paid once, outside the timed loops.
    static Items items;
    return items;
}

void Ours_EffectItems(benchmark::State& state) {
    Items& items = TheItems();
    if (!items.ok) {
        state.SkipWithError("no device");
        return;
    }
    GFXDevice* device = Items::Device();
    device->BeginFrame(true, true, true);
    items.Project();
    // Nothing is updated inside the loop, so every pass submits the same geometry and only the
    // submission is measured.
    for (auto _ : state) {
        items.renderer->DrawFarEffects(nullptr, false);
        glFinish();
    }
    state.counters["particles"] = items.particles;
    device->ResetRenderState();
}
BENCHMARK(Ours_EffectItems)->Unit(benchmark::kMicrosecond);

// ---- the peer: a plain GLES2 program and buffer ----

using bench_peer::PeerVertex;

// The trail's ribbon as a strip: two vertices a live section.
u32 TrailStrip(const GFXPolygonTrailInstance* t, PeerVertex* out) {
    const u32 live = t->GetLiveSectionCount();
    const u32 capacity = t->GetCapacity();
    for (u32 q = 0; q < live; ++q) {
        // The sections lie in a ring, so the index wraps: with capacity 8 and first section 6, q =
        // 3 reads slot 1.
        const GFXPolygonTrailInstance::Section& s = t->GetSections()[(t->GetFirstSection() + q) % capacity];
        // Runs from 0 at the first live section towards 1, and alpha falls with it: with 8 live
        // sections, q = 2 gives v = 0.25 and alpha 191. With none alive the loop is not entered,
        // so there is no division by zero and the result is 0.
        const float v = static_cast<float>(q) / static_cast<float>(live);
        const u8 alpha = static_cast<u8>(255.0f * (1.0f - v));
        out[2 * q] = {{s.pointA.x, s.pointA.y, s.pointA.z}, {255, 255, 255, alpha}, {0.0f, v}};
        out[2 * q + 1] = {{s.pointB.x, s.pointB.y, s.pointB.z}, {255, 255, 255, alpha}, {1.0f, v}};
    }
    return 2 * live;
}

// The emitter's particles as camera-facing quads: six vertices each.
u32 Billboards(const GFXParticleSystemInstance* e, PeerVertex* out) {
    static const float kUV[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 1}};
    // Splits the quad into triangles 0-1-2 and 3-0-2. kUV is listed in this same expanded order,
    // so a change to one needs the matching change to the other.
    static const u32 kOrder[6] = {0, 1, 2, 3, 0, 2};
    const ParticleRecord* records = e->GetParticles();
    const u32 count = e->GetParticleCount();
    for (u32 p = 0; p < count; ++p) {
        const ParticleRecord& q = records[p];
        const Vector3 a = {q.size, q.size, 0.0f};
        const Vector3 b = {q.size, -q.size, 0.0f};
        // Corners run from lower left through lower right and upper right to upper left. Size is
        // half an edge: size 0.5 gives a quad of side 1. The corners vary only in X and Y, so the
        // quads face a camera looking along Z.
        const Vector3 corner[4] = {q.position - a, q.position + b, q.position + a, q.position - b};
        // Red is in the top byte and alpha in the lowest: 0xFF8040FF unpacks to 255, 128, 64, 255.
        const u8 color[4] = {static_cast<u8>(q.colour >> 24), static_cast<u8>(q.colour >> 16),
                             static_cast<u8>(q.colour >> 8), static_cast<u8>(q.colour)};
        for (u32 k = 0; k < 6; ++k) {
            const Vector3& c = corner[kOrder[k]];
            out[6 * p + k] = {{c.x, c.y, c.z}, {color[0], color[1], color[2], color[3]}, {kUV[k][0], kUV[k][1]}};
        }
    }
    return 6 * count;
}

void Peer_EffectItems(benchmark::State& state) {
    Items& items = TheItems();
    if (!items.ok) {
        state.SkipWithError("no device");
        return;
    }
    Items::Device()->BeginFrame(true, true, true);
    constexpr u32 kRing = 8192;
    const bench_peer::TexturedPeer peer = bench_peer::MakeTexturedPeer(kSize, kRing);
    // Set through GL directly, so it is undone by hand after the loop.
    glDepthMask(GL_FALSE);
    // One scratch array serves both builders. Its 112 vertices exceed the larger need, 96 for an
    // emitter of 16 particles against 16 for a trail of 8 sections.
    std::vector<PeerVertex> vertices(6 * kParticles + 2 * kSections);
    u32 at = 0;
    // Appends to the ring and draws from where the data went. It binds nothing, so it relies on
    // MakeTexturedPeer having left the program, buffer and attributes in place.
    const auto send = [&at](const PeerVertex* v, u32 count, GLenum mode) {
        if (count == 0) {
            return;
        }
        // A draw has to lie in one piece, so one that would cross the end starts over at 0: 96
        // vertices at 8160 would reach 8256, past 8192. GL runs commands in order, so overwriting
        // the start does not disturb draws already issued.
        if (at + count > kRing) {
            at = 0;
        }
        glBufferSubData(GL_ARRAY_BUFFER, at * sizeof(PeerVertex), count * sizeof(PeerVertex), v);
        glDrawArrays(mode, static_cast<GLint>(at), static_cast<GLsizei>(count));
        at += count;
    };
    for (auto _ : state) {
        for (const GFXPolygonTrailInstance* t : items.trails) {
            // The builder runs as an argument, so the array is filled before send reads it. It can
            // be reused at once, because glBufferSubData has copied the data when it returns.
            send(vertices.data(), TrailStrip(t, vertices.data()), GL_TRIANGLE_STRIP);
        }
        for (const GFXParticleSystemInstance* e : items.emitters) {
            send(vertices.data(), Billboards(e, vertices.data()), GL_TRIANGLES);
        }
        glFinish();
    }
    glDepthMask(GL_TRUE);
    bench_peer::ReleaseTexturedPeer(peer);
    Items::Device()->ResetRenderState();
}
BENCHMARK(Peer_EffectItems)->Unit(benchmark::kMicrosecond);

}  // namespace
