#pragma once

// The ocean of a scene: its settings, its runtime data and the arithmetic
// of its wave spectrum and grid. The Scene operations that drive them live
// in SceneOcean.cpp (create, destroy, step, update, queries, setters) and
// SceneOceanFile.cpp (the scene file's ocean section).
//
// Threads: the spectrum step runs on SceneOceanUpdaterThread. The main
// thread sets busy (release) before a request enters the worker's ring and
// reads the step's outputs only after seeing busy clear (acquire); the
// worker writes the outputs, then clears busy (release).

#include <atomic>

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

class GFXMeshInstance;
class GFXTexture;
class IFFTransform;
class Object;

struct SceneOceanSettings {
    enum : u16 {
        kFlagFog = 0x1,
        kFlagRefractionFromFrame = 0x2,
    };

    Vector3 Center = {0.0f, 0.0f, 0.0f};
    float WaveHeight = 2.0f;
    float PatchSize = 4.0f;
    float CellSize = 1.0f;
    u16 GridSize = 128;
    u16 Flags = 0;
    float Wind[2] = {0.70710677f, 0.70710677f};
    float TimeScale = 0.2f;
    float Time = 0.7853982f;
    float ReflectionOffset = 0.0f;
    u32 Color = 0xFFFFFF7Fu;
    u32 WaterColor = 0x405060FFu;
    float FogDensity = 0.05f;
    float NormalMapTiling = 0.05f;
    float NormalMapScrollSpeed[2] = {0.0f, 0.0f};
    float FoamMapTiling = 0.25f;
    float FoamMapScrollSpeed[2] = {0.0f, 0.0f};
    float FresnelPower = 8.0f;
    float FresnelBias = 0.1f;
    float ReflectionDistortion = 0.1f;
    float RefractionDistortion = 0.1f;
    float OpaqueDistance = 1000.0f;
    float EdgeFadeDepth = 0.0f;
    float ParameterM = 9999.0f;
};

// What exists only while the scene has an ocean (and the foam texture,
// which outlives re-creation). Arrays hold N x N entries, row-major;
// spectra are (real, imaginary) pairs.
struct SceneOceanRuntime {
    GFXMeshInstance* MeshInstance = nullptr;
    IFFTransform* Heights = nullptr;
    float* InitialSpectrum = nullptr;
    float* Spectrum = nullptr;
    float* Dispersion = nullptr;
    Object* Reflection = nullptr;
    GFXTexture* NormalMap = nullptr;
    u8* NormalPixels = nullptr;
    IFFTransform* SlopeX = nullptr;
    IFFTransform* SlopeZ = nullptr;
    float* SlopeXSpectrum = nullptr;
    float* SlopeZSpectrum = nullptr;
    GFXTexture* FoamTexture = nullptr;
    // N of the arrays above; the worker reads it, only creation writes it.
    u32 Size = 0;
    // Time of the step in flight, written before busy is set.
    float StepTime = 0.0f;
    std::atomic<u8> Busy{0};
};

// The ocean's arithmetic, free of scenes and devices.
namespace SceneOceanMath {

constexpr u32 kMaxGridSize = 128;

// The spectrum's random source: values 0..32767, the C library's rand
// unless replaced. Answers the previous source; null restores rand.
using RandomSource = int (*)();
RandomSource SetRandomSource(RandomSource source);
// Polar-method Gaussian number from two draws per attempt.
float GaussianNumber();

// Phillips value of wave number k under wind w (power, amplitude).
float PhillipsValue(float kx, float kz, float windX, float windZ, float power, float amplitude);

// sin on [-pi, pi] by a parabola and one refinement; within 0.001.
inline float FastSin(float x) {
    constexpr float kB = 1.2732395f;    // 4 / pi
    constexpr float kC = -0.40528473f;  // -4 / pi^2
    const float ax = x < 0.0f ? -x : x;
    float y = kB * x + kC * x * ax;
    const float ay = y < 0.0f ? -y : y;
    return 0.225f * (y * ay - y) + y;
}
// Brings x into [-pi, pi] by one turn at most (x within 3 pi of 0).
float WrapPhase(float x);

// Fills h0 (N x N complex) and the dispersion (N x N) for patch size L.
void BuildSpectrum(u32 n, float patchSize, float windX, float windZ, float* initial, float* dispersion);
// h(m) = h0(m) e^{i phi} + conj(h0(N^2-1-m)) e^{-i phi}, phi = t omega(m).
void AdvanceSpectrum(u32 n, float time, const float* initial, const float* dispersion, float* spectrum);
// Normal-map texels (4 bytes, alpha untouched) from the two slope outputs.
void WriteNormalTexels(u32 n, const float* slopeX, const float* slopeZ, u8* texels);
// Bytes of the whole mip chain of an N x N RGBA image.
u64 MipChainBytes(u32 n);

// Grid value of index i (0..n) and its stretched value; see the mesh.
float CentredValue(u32 i, u32 last);
float StretchedValue(float g, float quarter);

}  // namespace SceneOceanMath
