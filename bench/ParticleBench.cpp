// One particle step over 10,000 particles, against the same arithmetic
// written with glm.

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>

#include <cstring>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstanceStep.h"

namespace {

// Steps one set of particles through ParticleStep::Simulate and through a glm loop, both starting
// from the records of MakeRecords. The two share one particle system, from which the peer reads
// its drag, colour keys and sizes. Neither side resets its particles between iterations, so
// positions and velocities carry on from one step to the next.
constexpr u32 kCount = 10000;
constexpr float kDt = 1.0f / 60.0f;
// Particles age so slowly that none dies during a run.
constexpr float kLifeFactor = 1e7f;

// Filled by memcpy from ParticleRecord, so the fields must keep that type's order and widths. The
// static_assert below compares only the total sizes and would miss two swapped fields of equal
// width.
struct PeerParticle {
    float age;
    glm::vec3 position;
    float size;
    u32 colour;
    glm::vec3 velocity;
    u8 life;
    i8 gravity;
    u16 angle;
    i8 spin;
    u8 sizeScale;
    u8 forceScale;
};

std::vector<ParticleRecord> MakeRecords() {
    std::vector<ParticleRecord> records(kCount);
    for (u32 i = 0; i < kCount; ++i) {
        ParticleRecord& p = records[i];
        p = ParticleRecord{};
        // Ages run from 0 to 199, below the life of 255, which spreads the particles over their
        // lifetime.
        p.age = static_cast<float>(i % 200);
        p.position = {static_cast<float>(i % 17), static_cast<float>(i % 5), static_cast<float>(i % 11)};
        p.velocity = {0.5f, 1.0f, -0.25f};
        p.life = 255;
        p.gravity = 20;
        p.sizeScale = 200;
        p.colour = 0xFF8040FFu;
    }
    return records;
}

GFXParticleSystem& System() {
    // Allocated once and never deleted, so it stays valid for both benchmarks until the process
    // ends.
    static GFXParticleSystem* system = [] {
        auto* s = new GFXParticleSystem();
        s->SetDrag(0.25f);
        s->SetGravity(0.5f);
        return s;
    }();
    return *system;
}

void Ours_ParticleUpdate(benchmark::State& state) {
    std::vector<ParticleRecord> records = MakeRecords();
    ParticleBuffer buffer;
    buffer.records = records.data();
    // The count is 16 bits wide, so kCount may not exceed 65535.
    buffer.count = static_cast<u16>(kCount);
    buffer.capacity = buffer.count;
    ParticleStepSettings settings;
    settings.emissionOff = true;
    settings.lifeFactor = kLifeFactor;
    for (auto _ : state) {
        ParticleStep::Simulate(System(), settings, buffer, kDt, nullptr);
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(Ours_ParticleUpdate);

// Blends each of the four bytes on its own in whole numbers. With t = 0.5, n is 127, and a byte
// going from 255 to 0 becomes 255 - 127 = 128. Values of t at or beyond the ends return an end
// colour unchanged.
u32 PeerLerp(u32 from, u32 to, float t) {
    if (t < 0.000001f) {
        return from;
    }
    if (t > 0.999999f) {
        return to;
    }
    const int n = static_cast<int>(t * 255.0f);
    u32 out = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((from >> shift) & 0xFF);
        const int b = static_cast<int>((to >> shift) & 0xFF);
        out |= static_cast<u32>(a + (b - a) * n / 255) << shift;
    }
    return out;
}

void Peer_ParticleUpdate(benchmark::State& state) {
    const std::vector<ParticleRecord> source = MakeRecords();
    std::vector<PeerParticle> particles(kCount);
    static_assert(sizeof(PeerParticle) == sizeof(ParticleRecord));
    std::memcpy(particles.data(), source.data(), sizeof(ParticleRecord) * kCount);
    const GFXParticleSystem& s = System();
    u32 count = kCount;
    for (auto _ : state) {
        float drag = kDt * static_cast<float>(s.GetDrag()) / 127.0f * 16.0f;
        drag = glm::clamp(drag, -1.0f, 1.0f);
        // About 1.3e-8 per step, too little to change a float age of 1 or more.
        const float lifeStep = kDt * 8.0f / kLifeFactor;
        const float k1 = static_cast<float>(s.GetColourKey1Position()) / 255.0f;
        const float k2 = static_cast<float>(s.GetColourKey2Position()) / 255.0f;
        const float sizeFactor = s.GetSizeMultiplier() / 255.0f;
        u32 i = 0;
        while (i < count) {
            PeerParticle& p = particles[i];
            p.age += lifeStep;
            if (p.age > static_cast<float>(p.life)) {
                // The last particle fills the gap and i stays put, so the moved one is still
                // stepped. count lives outside the timed loop, so removals last.
                particles[i] = particles[--count];
                continue;
            }
            // Position uses the velocity from before this step's gravity and drag; moving the line
            // down would change the result.
            p.position += p.velocity * kDt;
            if (p.gravity != 0) {
                p.velocity.y += kDt * static_cast<float>(p.gravity) * (-1.0f / 32.0f);
            }
            const float life = static_cast<float>(p.life);
            if (glm::abs(drag) > 0.000001f) {
                // Drag grows with age: none at age 0, the full factor at the end of life.
                p.velocity -= p.velocity * (drag * p.age / life);
            }
            const float phase1 = k1 * life;
            const float phase2 = k2 * life;
            u32 from;
            float t;
            if (p.age < phase1) {
                from = 0;
                t = p.age / phase1;
            } else if (p.age < phase2) {
                from = 1;
                // The small addend prevents a division by zero when both keys sit at the same
                // position. The first branch needs none, since a non-negative age below phase1
                // means phase1 is above zero.
                t = (p.age - phase1) / (phase2 - phase1 + 0.000001f);
            } else {
                from = 2;
                t = (p.age - phase2) / (life - phase2 + 0.000001f);
            }
            p.colour = PeerLerp(s.GetColour(from), s.GetColour(from + 1), t);
            // from is at most 2, so from + 1 reaches the fourth key and no further.
            const float a = s.GetSize(from);
            const float b = s.GetSize(from + 1);
            p.size = glm::mix(a, b, t) * sizeFactor * static_cast<float>(p.sizeScale);
            ++i;
        }
        benchmark::DoNotOptimize(particles.data());
    }
}
BENCHMARK(Peer_ParticleUpdate);

}  // namespace
