// The ocean's frame work against plain peers:
// - SpectrumStep: the worker's spectrum update at N = 128 (16,384 phases
//   through the polynomial sine and cosine) against the same update with
//   std::sin and std::cos.
// - VertexPass: Scene::UpdateOcean at N = 128 without a normal map
//   (heights, normals, vertex alpha) against the same per-vertex
//   arithmetic written with glm over std::vectors.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneOcean.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/IFFTransform.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "support/BenchSize.h"

namespace {

// Times the two halves of the ocean's frame work separately, each beside a hand-written peer on
// the same grid size. The spectrum pair starts from identical spectra and the same time, and steps
// both equally. The vertex pair runs the engine's update on a small scene, while its peer makes up
// its heights and repeats the vertex arithmetic in two sweeps, positions first and then normals
// and alpha.
constexpr u32 kN = 128;
constexpr float kTwoPi = 6.28318531f;

struct Spectrum {
    // Two floats per cell for the complex values, 32,768 in all, and one dispersion value per
    // cell.
    Spectrum() : initial(kN * kN * 2), dispersion(kN * kN), out(kN * kN * 2) {
        SceneOceanMath::BuildSpectrum(kN, 4.0f, 0.70710677f, 0.70710677f, initial.data(), dispersion.data());
    }
    std::vector<float> initial;
    std::vector<float> dispersion;
    std::vector<float> out;
};

void Ours_SpectrumStep(benchmark::State& state) {
    Spectrum s;
    float t = 0.7853982f;
    for (auto _ : state) {
        SceneOceanMath::AdvanceSpectrum(kN, t, s.initial.data(), s.dispersion.data(), s.out.data());
        benchmark::DoNotOptimize(s.out.data());
        t += 0.016f;
    }
}
BENCHMARK(Ours_SpectrumStep);

void Peer_SpectrumStep(benchmark::State& state) {
    Spectrum s;
    float t = 0.7853982f;
    for (auto _ : state) {
        const u32 count = kN * kN;
        for (u32 m = 0; m < count; ++m) {
            // Reducing the product to less than one full turn keeps the sine and cosine arguments
            // small as t grows.
            const float phase = std::fmod(t * s.dispersion[m], kTwoPi);
            const float c = std::cos(phase);
            const float sn = std::sin(phase);
            const float* h = &s.initial[m * 2];
            // The partner cell is counted from the far end: cell 0 pairs with 16,383 and cell 1
            // with 16,382.
            const float* mirror = &s.initial[(count - 1 - m) * 2];
            // With e = c + i*sn, these two lines store h * e plus the complex conjugate of mirror
            // * e, which is why the mirror terms change sign in the imaginary part.
            s.out[m * 2] = h[0] * c - h[1] * sn + mirror[0] * c - mirror[1] * sn;
            s.out[m * 2 + 1] = h[0] * sn + h[1] * c - mirror[0] * sn - mirror[1] * c;
        }
        benchmark::DoNotOptimize(s.out.data());
        t += 0.016f;
    }
}
BENCHMARK(Peer_SpectrumStep);

// A scene with an ocean and a camera; no updater, so every update runs
// the vertex pass.
struct OceanWorld {
    OceanWorld() {
        // The mesh class is registered before CreateOcean so that it is known by the time the
        // ocean is set up.
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        scene->CreateOcean(static_cast<u16>(kN), 1.0f, 4.0f);
        Object* camera = objects.CreateObject(Object::kAttributeCamera, 0);
        camera->GetTransform().SetTranslation(Vector3{3.0f, 4.0f, -2.0f}, Transform::kSpaceParent);
        // Brings the camera's global transform up to date with the translation just set, before
        // the scene starts using it.
        camera->UpdateTransformHierarchy(true);
        scene->SetActiveCamera(camera);
        camera->Release();
    }
    ~OceanWorld() {
        // Runs before the members are destroyed, so both factories are still there while the scene
        // lets go of its camera and ocean.
        scene->Release();
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, nullptr);
    }
    ObjectFactory objects;
    ResourceFactory resources;
    Scene* scene = nullptr;
};

void Ours_VertexPass(benchmark::State& state) {
    OceanWorld world;
    for (auto _ : state) {
        world.scene->UpdateOcean(0.016f);
        benchmark::DoNotOptimize(world.scene->GetOceanSettings().Time);
    }
}
BENCHMARK(Ours_VertexPass);

void Peer_VertexPass(benchmark::State& state) {
    const SceneOceanSettings settings;
    std::vector<glm::vec3> positions(kN * kN);
    std::vector<glm::u32> colours(kN * kN, 0xFFFFFFFFu);
    std::vector<float> heights(kN * kN);
    for (u32 i = 0; i < kN * kN; ++i) {
        // The product wraps at 32 bits, the shift leaves 24 bits, which a float holds exactly, and
        // the division maps them into 0 up to but not including 1. For i = 1 that is 10368889 /
        // 16777216, about 0.618.
        heights[i] = static_cast<float>((i * 2654435761u) >> 8) / 16777216.0f;
    }
    const u32 last = kN - 1;
    const float quarter = static_cast<float>(last) * 0.25f;
    for (u32 a = 0; a < kN; ++a) {
        for (u32 b = 0; b < kN; ++b) {
            positions[a * kN + b] =
                glm::vec3(SceneOceanMath::StretchedValue(SceneOceanMath::CentredValue(a, last), quarter), 0.0f,
                          SceneOceanMath::StretchedValue(SceneOceanMath::CentredValue(b, last), quarter));
        }
    }
    // Must match the camera position set in OceanWorld.
    const glm::vec3 eye(3.0f, 4.0f, -2.0f);
    const glm::vec3 centre(2.0f, 0.0f, -2.0f);
    const glm::vec3 view(0.0f, 0.0f, 1.0f);
    // 1 / 96 for N = 128: waves shrink with distance and are flat from 96 units on.
    const float fadeScale = 1.0f / (1.5f * kN * 0.5f);
    for (auto _ : state) {
        for (u32 a = 0; a < kN; ++a) {
            for (u32 b = 0; b < kN; ++b) {
                glm::vec3& p = positions[a * kN + b];
                const float d = glm::length(eye - centre - glm::vec3(p.x, 0.0f, p.z));
                const float f = glm::max(0.0f, 1.0f - d * fadeScale);
                // The remainders wrap the shifted lookup round the grid, so row 126 reads row 129
                // % 128 = 1. Subtracting 0.5 centres the heights on zero.
                p.y = f * settings.WaveHeight * (heights[((a + 3) % kN) * kN + (b + 5) % kN] - 0.5f);
            }
        }
        // A separate sweep, because a normal needs the finished heights of the next row too. The
        // border is left out, as its neighbours would lie outside the grid.
        for (u32 a = 1; a + 1 < kN; ++a) {
            for (u32 b = 1; b + 1 < kN; ++b) {
                const glm::vec3 ea = glm::normalize(positions[(a + 1) * kN + b] - positions[(a - 1) * kN + b]);
                const glm::vec3 eb = glm::normalize(positions[a * kN + b + 1] - positions[a * kN + b - 1]);
                // ea follows x and eb follows z. With coordinates rising along both, z cross x is
                // +y, so flat water gets an upward normal.
                const glm::vec3 n = glm::cross(eb, ea);
                const float facing = glm::max(0.0f, 1.0f - glm::dot(n, view));
                const float angle = glm::clamp(settings.FresnelBias + std::pow(facing, settings.FresnelPower), 0.0f, 1.0f);
                const glm::vec3 here = positions[a * kN + b];
                const float distance = glm::clamp(
                    glm::length(eye - glm::vec3(centre.x + here.x, 0.0f, centre.z + here.z)) / settings.OpaqueDistance,
                    0.0f, 1.0f);
                const float sum = angle + distance;
                // The sum can reach 2, so anything above 1 is capped at 255; 0.5 gives 127. The
                // next line puts this in the top byte above a fixed colour.
                const glm::u32 alpha = sum > 1.0f ? 255u : static_cast<glm::u32>(sum * 255.0f);
                colours[a * kN + b] = alpha << 24 | 0x405060u;
            }
        }
        benchmark::DoNotOptimize(colours.data());
        benchmark::DoNotOptimize(positions.data());
    }
}
BENCHMARK(Peer_VertexPass);

}  // namespace
