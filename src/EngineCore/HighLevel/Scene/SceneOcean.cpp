// The scene's ocean: spectrum arithmetic, creation and destruction, the
// worker's step, the per-frame mesh update, surface queries and setters.
//
// Sections: [MATH] [LIFETIME] [STEP] [UPDATE] [QUERIES] [SETTERS]

#include "EngineCore/HighLevel/Scene/SceneOcean.h"

#include <time.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectRenderMapAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneOceanUpdaterThread.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "EngineCore/LowLevel/Core/Math/IFFTransform.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

// Simulates wind-driven water: a random spectrum is built once per ocean, turned to the wanted
// time at each step and transformed into an n x n field of heights. CreateOcean makes the buffers,
// mesh and maps and runs the first step itself. From then on UpdateOcean copies a finished step
// into the vertex buffer and posts the next one to the updater thread. Busy is the hand-over
// between them: ComputeOceanStep clears it last, and DestroyOcean waits for that before it frees
// the buffers. Queries read the vertices, not the step's buffers.
constexpr float kOceanPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr float kGravity = 9.81f;
constexpr float kEpsilon = 0.000001f;
constexpr u32 kLogOcean = 3;
constexpr u16 kRenderMapSize = 512;
constexpr u8 kFormatWithNormals = 1;
constexpr u8 kFormatWithColors = 6;

int DefaultRandom() {
    return std::rand();
}

// Never null, because SetRandomSource puts the default in place of null; GaussianNumber calls it
// untested.
SceneOceanMath::RandomSource sRandom = &DefaultRandom;

// A signal may end the sleep early, which does no harm: the loop in DestroyOcean tests its
// condition again.
void SleepOneMillisecond() {
    timespec pause = {0, 1000000L};
    nanosleep(&pause, nullptr);
}

const GFXDevice* Device() {
    return Kernel::GetInstance()->GetGraphicsDevice();
}

// Chooses between two kinds of ocean: vertices with normals plus render maps and a normal map, or
// vertices coloured on the CPU. UpdateOcean asks again each frame and recreates the ocean when the
// answer no longer matches its mesh.
bool DeviceRendersToTextures() {
    const GFXDevice* device = Device();
    return device != nullptr && device->Caps.Framebuffers != 0;
}

// The frame can be read as a texture where the effect chain copies it.
bool DeviceHasFrameTexture() {
    const GFXDevice* device = Device();
    return device != nullptr && device->Caps.Framebuffers != 0 &&
           (device->Caps.NonPowerOfTwo != 0 || device->Caps.NonPowerOfTwoLimited != 0);
}

bool DeviceWantsRedFirstColors() {
    const GFXDevice* device = Device();
    return device == nullptr || device->BlueFirstVertexColors == 0;
}

// Null for an empty request and for one above 2^31 - 1 bytes. The product is formed in 64 bits, so
// the limit is tested before the size is narrowed to u32.
float* AllocFloats(u64 count) {
    const u64 bytes = count * sizeof(float);
    if (bytes == 0 || bytes > 0x7FFFFFFFu) {
        return nullptr;
    }
    return static_cast<float*>(MEM_ALLOC(static_cast<u32>(bytes), kMemoryTagOcean));
}

// The count must be the one given to AllocFloats, since the size is handed back with the block.
// Clearing the pointer makes a second call do nothing.
void FreeFloats(float*& block, u64 count) {
    if (block != nullptr) {
        Memory::Free(block, static_cast<u32>(count * sizeof(float)));
        block = nullptr;
    }
}

// A transform whose SetSize fails is deleted here, so callers have only null to test for.
IFFTransform* MakeTransform(u32 n) {
    IFFTransform* transform = MEM_NEW(kMemoryTagOcean, IFFTransform);
    if (transform != nullptr && !transform->SetSize(static_cast<i32>(n))) {
        MEM_DELETE(transform);
        transform = nullptr;
    }
    return transform;
}

void DeleteTransform(IFFTransform*& transform) {
    if (transform != nullptr) {
        MEM_DELETE(transform);
        transform = nullptr;
    }
}

// The caller owns the reference it gets and must release it, also after handing the resource to
// another owner.
Resource* MakeTemporary(i32 type) {
    ResourceFactory* factory = ResourceFactory::GetInstance();
    return factory != nullptr ? factory->CreateTemporaryResource(type) : nullptr;
}

// A render map for the reflection object, or null; the caller gives the
// reference to the attribute and drops its own.
Resource* MakeRenderMap() {
    return MakeTemporary(ObjectRenderMapAttributes::kMapType);
}

// Accepts null, which lets the setters run before an ocean exists: they then store the setting and
// touch nothing else.
ObjectRenderMapAttributes* RenderMapOf(Object* object) {
    return object != nullptr
               ? static_cast<ObjectRenderMapAttributes*>(object->GetAttributes(Object::kAttributeRenderMap))
               : nullptr;
}

void PlaceReflection(Object* object, const Vector3& position, float xAngle) {
    Quaternion rotation;
    Quaternion::SetFromEulerAngles(rotation, xAngle, 0.0f, 0.0f);
    Transform& transform = object->GetTransform();
    transform.SetTranslation(position, Transform::kSpaceParent);
    transform.SetRotation(rotation, Transform::kSpaceParent);
    object->UpdateTransformHierarchy(true);
}

// Clearing the lowest set bit leaves 0 only for a single bit: 64 & 63 is 0, while 96 & 95 is 64.
// One counts as a power of two; zero is ruled out first.
bool IsPowerOfTwo(u32 n) {
    return n != 0 && (n & (n - 1)) == 0;
}

// Counts the sides from n down to 1, so 256 gives 9 levels. This has to agree with the chain that
// ComputeOceanStep writes.
u8 MipLevels(u32 n) {
    u8 levels = 1;
    for (u32 side = n; side > 1; side /= 2) {
        ++levels;
    }
    return levels;
}

// NaN fails the first comparison and becomes 0.
float Clamp01(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// A flat water vertex: normal up and white, where the format has them.
void SetFlatVertex(u8* vertex, const GFXVertexFormat& layout) {
    if (layout.normal >= 0) {
        const float up[3] = {0.0f, 1.0f, 0.0f};
        std::memcpy(vertex + layout.normal, up, sizeof(up));
    }
    if (layout.color >= 0) {
        const u32 white = 0xFFFFFFFFu;
        std::memcpy(vertex + layout.color, &white, sizeof(white));
    }
}

}  // namespace

// [MATH]

SceneOceanMath::RandomSource SceneOceanMath::SetRandomSource(RandomSource source) {
    const RandomSource previous = sRandom;
    sRandom = source != nullptr ? source : &DefaultRandom;
    return previous;
}

// The polar method: draw points in a square until one falls inside the unit circle but not on its
// centre, where the logarithm has no value. Draws of 24576 twice give u = v = 0.5 and s = 0.5, so
// the result is about 0.83. The number of draws varies, and the source has to vary too, since a
// point outside is simply drawn again.
float SceneOceanMath::GaussianNumber() {
    constexpr float kScale = 1.0f / 32768.0f;
    float u = 0.0f;
    float s = 0.0f;
    do {
        u = static_cast<float>(sRandom() & 0x7FFF) * kScale * 2.0f - 1.0f;
        const float v = static_cast<float>(sRandom() & 0x7FFF) * kScale * 2.0f - 1.0f;
        s = u * u + v * v;
    } while (!(s > 0.0f && s < 1.0f));
    return u * std::sqrt(-2.0f * std::log(s) / s);
}

// The energy of one wave: the exponential fades waves too long for the wind, k^4 fades short ones,
// and alignment is a cosine against the wind. For wind (10, 0), power 2 and k = (1, 0) it is about
// 0.99 x amplitude; a wave across the wind gets 0. Power has to be a whole number, because
// alignment can be negative and std::pow then gives NaN for a fraction.
float SceneOceanMath::PhillipsValue(float kx, float kz, float windX, float windZ, float power, float amplitude) {
    const float k = std::sqrt(kx * kx + kz * kz);
    const float speed = std::sqrt(windX * windX + windZ * windZ);
    // No wind gives no waves rather than 0 / 0.
    if (k < 0.1f || speed < kEpsilon) {
        // The middle of the grid has k = 0 and would divide by zero. On patches wider than about
        // 63 units one step is below 0.1, so the nearest neighbours drop out as well.
        return 0.0f;
    }
    const float windLength = speed * speed / kGravity;
    const float kl = k * windLength;
    const float alignment = -(kx * windX + kz * windZ) / (k * speed);
    return amplitude * std::exp(-1.0f / (kl * kl)) / (k * k * k * k) * std::pow(alignment, power);
}

// Corrects by a single turn, so the input must lie within -3 pi to 3 pi; 4.0 becomes about -2.28.
// AdvanceSpectrum takes out whole turns before it calls this.
float SceneOceanMath::WrapPhase(float x) {
    if (x < -kOceanPi) {
        x += kTwoPi;
    } else if (x > kOceanPi) {
        x -= kTwoPi;
    }
    return x;
}

// Fills n x n complex pairs in initial and n x n angular speeds in dispersion, so the first array
// needs twice the floats of the second. Index i runs along x and j along z, with wave number zero
// at n / 2. The speed is sqrt(g k), the relation for deep water.
void SceneOceanMath::BuildSpectrum(u32 n, float patchSize, float windX, float windZ, float* initial,
                                   float* dispersion) {
    const float step = kTwoPi / patchSize;
    const float half = static_cast<float>(n / 2);
    for (u32 i = 0; i < n; ++i) {
        for (u32 j = 0; j < n; ++j) {
            const float kx = step * (static_cast<float>(i) - half);
            const float kz = step * (static_cast<float>(j) - half);
            const float e = std::sqrt(PhillipsValue(kx, kz, windX, windZ, 2.0f, 1.0f) * 0.5f);
            // Both draws are made even where the energy is 0, and as separate statements, so their
            // order is fixed and the same random sequence gives the same ocean.
            const float g1 = GaussianNumber();
            const float g2 = GaussianNumber();
            const u32 m = i * n + j;
            initial[m * 2] = g1 * e;
            initial[m * 2 + 1] = g2 * e;
            dispersion[m] = std::sqrt(std::sqrt(kx * kx + kz * kz) * kGravity);
        }
    }
}

// Turns each initial value by its own angle and adds the conjugate of its mirror cell turned
// likewise. It starts from the initial spectrum each time rather than from the last result, so
// time may jump or run backwards and no error builds up.
void SceneOceanMath::AdvanceSpectrum(u32 n, float time, const float* initial, const float* dispersion,
                                     float* spectrum) {
    constexpr float kHalfPi = 1.57079633f;
    constexpr float kTurns = 1.0f / kTwoPi;
    // Below 2^23 turns, x - trunc(x / 2 pi) 2 pi stands for fmod: no call,
    // so the loop vectorises. Beyond, the phase has no precision left.
    constexpr float kExactTurns = 8388608.0f;
    const u32 count = n * n;
    for (u32 m = 0; m < count; ++m) {
        const float x = time * dispersion[m];
        const float turns = x * kTurns;
        const float whole = (turns < kExactTurns && turns > -kExactTurns) ? static_cast<float>(static_cast<i32>(turns))
                                                                          : turns;
        // Taking off whole turns leaves less than one turn either way, which a single wrap can
        // correct. For x = 25 there are 3 whole turns, 6.15 remains, and the wrap makes it -0.13.
        const float phase = WrapPhase(x - whole * kTwoPi);
        // The cosine is taken as a sine a quarter turn ahead. That sum can pass pi, so it is
        // wrapped again and both FastSin calls get an argument between -pi and pi.
        const float c = FastSin(WrapPhase(phase + kHalfPi));
        const float s = FastSin(phase);
        const float* h = initial + m * 2;
        // Cell (i, j) pairs with (n - 1 - i, n - 1 - j): for n = 4, cell 1 goes with cell 14.
        const float* mirror = initial + (count - 1 - m) * 2;
        const float a = h[0], b = h[1], p = mirror[0], q = mirror[1];
        spectrum[m * 2] = a * c - b * s + p * c - q * s;
        spectrum[m * 2 + 1] = a * s + b * c - p * s - q * c;
    }
}

// Packs a unit normal into bytes, with -1 stored as 1, 0 as 128 and 1 as 255, so flat water reads
// 128, 128, 255. The z slope goes into the first byte and the x slope into the second. The fourth
// byte is not written and keeps what CreateOcean put there.
void SceneOceanMath::WriteNormalTexels(u32 n, const float* slopeX, const float* slopeZ, u8* texels) {
    const u32 count = n * n;
    for (u32 m = 0; m < count; ++m) {
        const float sx = slopeX[m];
        const float sz = slopeZ[m];
        const float t = sx * sx + sz * sz + 1.0f;
        float r = 0.0f;
        u8* texel = texels + m * 4;
        // The sum is at least 1 for real slopes, so only NaN takes the other branch.
        if (t > 1e-10f) {
            r = 1.0f / std::sqrt(t);
            texel[2] = SaturateCast<u8>(r * 127.0f + 128.0f);
        } else {
            texel[2] = 128;
        }
        texel[0] = SaturateCast<u8>(sz * r * 127.0f + 128.0f);
        texel[1] = SaturateCast<u8>(sx * r * 127.0f + 128.0f);
    }
}

// The chain stays below 4/3 of its first level, so the n x n x 8 bytes of NormalPixels can hold
// it: for n = 4 it takes 64 + 16 + 4 = 84 of 128.
u64 SceneOceanMath::MipChainBytes(u32 n) {
    u64 bytes = 0;
    for (u64 side = n; side >= 1; side /= 2) {
        bytes += side * side * 4;
    }
    return bytes;
}

// Grid coordinates in cells around the middle: with last = 63, index 1 gives -30.5 and index 62
// gives 30.5. The first and last index are thrown far out to form the skirt. A grid of one vertex
// gets 0.
float SceneOceanMath::CentredValue(u32 i, u32 last) {
    if (i == 0 && last > 0) {
        return -10000.0f;
    }
    if (i == last && last > 0) {
        return 10000.0f;
    }
    return static_cast<float>(i) - static_cast<float>(last) * 0.5f;
}

// Keeps the inner half of the grid as it is and doubles the spacing beyond, without a jump at
// quarter. With quarter = 15.75, a value of 30.5 becomes 45.25.
float SceneOceanMath::StretchedValue(float g, float quarter) {
    if (std::fabs(g) <= quarter) {
        return g;
    }
    return g > 0.0f ? quarter + 2.0f * (g - quarter) : -quarter + 2.0f * (g + quarter);
}

// [LIFETIME]

bool Scene::CreateOcean(u16 gridSize, float cellSize, float patchSize) {
    // This comes before the arguments are tested, so a refused call also leaves no ocean. The foam
    // texture is kept.
    DestroyOcean(true);
    const u32 n = gridSize;
    // WriteOceanVertices wraps indexes with a mask and the mip chain halves the side down to 1;
    // both need a power of two.
    if (!IsPowerOfTwo(n)) {
        return false;
    }
    if (n > SceneOceanMath::kMaxGridSize) {
        Log::WarningF(kLogOcean, "Ocean grid size %u is above %u", n, SceneOceanMath::kMaxGridSize);
        return false;
    }
    // Written as negated comparisons so that NaN is refused too. Both sizes are used as divisors
    // later.
    if (!(cellSize > 0.0f) || !std::isfinite(cellSize) || !(patchSize > 0.0f) || !std::isfinite(patchSize)) {
        Log::Warning(kLogOcean, "Bad ocean cell or patch size");
        return false;
    }
    mOceanSettings.CellSize = cellSize;
    mOceanSettings.PatchSize = patchSize;
    mOceanSettings.GridSize = gridSize;
    mOcean.Busy.store(0, std::memory_order_release);
    const bool rtt = DeviceRendersToTextures();
    // A device that cannot read the frame as a texture gets its own refraction map even when the
    // flag asks for the frame.
    const bool refractionMap =
        rtt && !((mOceanSettings.Flags & SceneOceanSettings::kFlagRefractionFromFrame) != 0 && DeviceHasFrameTexture());
    const u64 count = static_cast<u64>(n) * n;

    // Size is set before the buffers are allocated because DestroyOcean works out from it how many
    // bytes to free, also after a failure half way.
    mOcean.Size = n;
    mOcean.Heights = MakeTransform(n);
    mOcean.InitialSpectrum = AllocFloats(count * 2);
    mOcean.Spectrum = AllocFloats(count * 2);
    mOcean.Dispersion = AllocFloats(count);
    if (mOcean.Heights == nullptr || mOcean.InitialSpectrum == nullptr || mOcean.Spectrum == nullptr ||
        mOcean.Dispersion == nullptr) {
        Log::Error(0, "Could not allocate the ocean spectrum");
        DestroyOcean(true);
        return false;
    }
    SceneOceanMath::BuildSpectrum(n, patchSize, mOceanSettings.Wind[0], mOceanSettings.Wind[1], mOcean.InitialSpectrum,
                                  mOcean.Dispersion);
    std::memset(mOcean.Spectrum, 0, static_cast<size_t>(count * 2 * sizeof(float)));

    // Mesh: one subset, the grid pushed out to a skirt at its outer ring.
    Resource* meshResource = MakeTemporary(GFXMesh::kResourceType);
    GFXMesh* mesh = dynamic_cast<GFXMesh*>(meshResource);
    if (mesh == nullptr) {
        if (meshResource != nullptr) {
            meshResource->Release();
        }
        Log::Error(0, "Could not create the ocean mesh");
        DestroyOcean(true);
        return false;
    }
    GFXMeshSubset* subset = mesh->AddSubset();
    GFXVertexBuffer* vertices = nullptr;
    GFXIndexBuffer* indices = nullptr;
    const u32 indexCount = (n - 1) * (n - 1) * 6;
    bool built = subset != nullptr &&
                 GFXVertexBuffer::Create(rtt ? kFormatWithNormals : kFormatWithColors, 1, 0,
                                         static_cast<u32>(count), &vertices);
    // A grid of one vertex has no cells and so no index buffer; 64 vertices a side give 63 x 63 x
    // 6 = 23814 indexes.
    if (built && indexCount > 0) {
        built = GFXIndexBuffer::Create(2, 0, 0, indexCount, &indices);
    }
    if (built && vertices->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false)) {
        const GFXVertexFormat& layout = vertices->GetLayout();
        u8* base = vertices->GetLockPointer();
        const u32 last = n - 1;
        const float quarter = static_cast<float>(last) * 0.25f;
        for (u32 a = 0; a < n; ++a) {
            const float ga = SceneOceanMath::CentredValue(a, last);
            for (u32 b = 0; b < n; ++b) {
                const float gb = SceneOceanMath::CentredValue(b, last);
                // Row a runs along x and column b along z. WriteOceanVertices and SampleOcean
                // compute the same a * n + b, so the layout has to change in all three.
                u8* vertex = base + static_cast<size_t>(a * n + b) * vertices->GetStride();
                const float position[3] = {SceneOceanMath::StretchedValue(ga, quarter) * cellSize, 0.0f,
                                           SceneOceanMath::StretchedValue(gb, quarter) * cellSize};
                std::memcpy(vertex + layout.position, position, sizeof(position));
                const float lastF = last > 0 ? static_cast<float>(last) : 1.0f;
                // Texture coordinates come from the values before stretching: with last = 63 the
                // inner vertices stay within -0.49 to 0.49, while the skirt reaches about 159.
                const float uv[2] = {gb / lastF, ga / lastF};
                std::memcpy(vertex + layout.texCoord0, uv, sizeof(uv));
                SetFlatVertex(vertex, layout);
            }
        }
        vertices->Unlock();
    } else {
        built = false;
    }
    if (built && indices != nullptr && indices->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false)) {
        u32 next = 0;
        for (u32 b = 0; b + 1 < n; ++b) {
            for (u32 a = 0; a + 1 < n; ++a) {
                const u32 v00 = a * n + b;
                const u32 v01 = v00 + 1;
                const u32 v11 = v00 + n + 1;
                const u32 v10 = v00 + n;
                // Two triangles share the diagonal from v00 to v11. For n = 4 the first cell is 0,
                // 1, 5 and 5, 4, 0.
                const u32 cell[6] = {v00, v01, v11, v11, v10, v00};
                for (u32 corner : cell) {
                    indices->SetLockedIndex(next++, corner);
                }
            }
        }
        indices->Unlock();
    } else if (indices != nullptr) {
        // Without indexes the one-vertex grid stays built; this is for an index buffer that exists
        // but could not be filled.
        built = false;
    }
    if (built) {
        subset->SetVertexBuffer(vertices);
        if (indices != nullptr) {
            subset->SetIndexBuffer(indices);
        }
        mOcean.MeshInstance = MEM_NEW(kMemoryTagOcean, GFXMeshInstance);
        if (mOcean.MeshInstance != nullptr) {
            mOcean.MeshInstance->SetMesh(mesh);
            mesh->UpdateBoundingVolumes();
        }
    }
    // The local references are dropped whether or not the build worked. After a success the subset
    // and the instance keep the buffers and the mesh alive.
    if (vertices != nullptr) {
        vertices->Release();
    }
    if (indices != nullptr) {
        indices->Release();
    }
    mesh->Release();
    // A null instance stands for each failure above, so this one test covers the buffers, the
    // locks and the instance itself.
    if (mOcean.MeshInstance == nullptr) {
        Log::Error(0, "Could not create the ocean mesh");
        DestroyOcean(true);
        return false;
    }

    // The reflection object carries the water's render maps.
    ObjectFactory* objects = ObjectFactory::GetCurrent();
    mOcean.Reflection = objects != nullptr ? objects->CreateObject(Object::kAttributeRenderMap, 0) : nullptr;
    if (ObjectRenderMapAttributes* maps = RenderMapOf(mOcean.Reflection)) {
        mOcean.Reflection->GetTransform().SetScale(Vector3{100000.0f, 100000.0f, 100000.0f});
        PlaceReflection(mOcean.Reflection, Vector3{0.0f, 0.0f, 0.0f}, -kOceanPi * 0.5f);
        // The setters are given the values already stored, to copy them into the attributes of the
        // new reflection object.
        SetOceanColor(mOceanSettings.Color);
        SetOceanWaterColor(mOceanSettings.WaterColor);
        SetOceanFogDensity(mOceanSettings.FogDensity);
        if (Resource* reflection = MakeRenderMap()) {
            maps->SetReflectionMap(reflection);
            reflection->Release();
        }
        if (refractionMap) {
            if (Resource* refraction = MakeRenderMap()) {
                maps->SetRefractionMap(refraction);
                refraction->Release();
            }
        }
    }

    // Normal map: all or nothing.
    if (rtt) {
        Resource* textureResource = MakeTemporary(GFXTexture::kType);
        mOcean.NormalMap = dynamic_cast<GFXTexture*>(textureResource);
        if (mOcean.NormalMap == nullptr && textureResource != nullptr) {
            textureResource->Release();
        }
        mOcean.SlopeX = MakeTransform(n);
        mOcean.SlopeZ = MakeTransform(n);
        mOcean.SlopeXSpectrum = AllocFloats(count * 2);
        mOcean.SlopeZSpectrum = AllocFloats(count * 2);
        // Four bytes per texel for the full level and as many again for the smaller levels that
        // follow it.
        mOcean.NormalPixels = static_cast<u8*>(MEM_ALLOC(static_cast<u32>(count * 8), kMemoryTagOcean));
        if (mOcean.NormalMap == nullptr || mOcean.SlopeX == nullptr || mOcean.SlopeZ == nullptr ||
            mOcean.SlopeXSpectrum == nullptr || mOcean.SlopeZSpectrum == nullptr || mOcean.NormalPixels == nullptr) {
            Log::Warning(kLogOcean, "Ocean without a normal map");
            // NormalPixels and NormalMap end up null, which is how ComputeOceanStep and
            // UpdateOcean know to leave the normal map out.
            DeleteTransform(mOcean.SlopeX);
            DeleteTransform(mOcean.SlopeZ);
            FreeFloats(mOcean.SlopeXSpectrum, count * 2);
            FreeFloats(mOcean.SlopeZSpectrum, count * 2);
            if (mOcean.NormalPixels != nullptr) {
                Memory::Free(mOcean.NormalPixels, static_cast<u32>(count * 8));
                mOcean.NormalPixels = nullptr;
            }
            if (mOcean.NormalMap != nullptr) {
                mOcean.NormalMap->Release();
                mOcean.NormalMap = nullptr;
            }
        } else {
            // Sets the fourth byte of each texel to 255, since WriteNormalTexels writes only the
            // other three.
            std::memset(mOcean.NormalPixels, 0xFF, static_cast<size_t>(count * 8));
        }
    }

    // The first step runs on this thread, so heights and texels exist before the texture is
    // created from them and before the first frame asks for them.
    mOcean.StepTime = mOceanSettings.Time;
    ComputeOceanStep();

    if (mOcean.NormalPixels != nullptr) {
        const u8 levels = MipLevels(n);
        const GFXDevice* device = Device();
        const u32 format = device != nullptr && device->Caps.RgbaFormat != 0 ? static_cast<u32>(device->Caps.RgbaFormat)
                                                                              : 3u;
        mOcean.NormalMap->CreateRGBA(static_cast<u16>(n), static_cast<u16>(n), 1, 1, 0, 0, mOcean.NormalPixels,
                                     format, levels);
    }
    return mOcean.MeshInstance != nullptr;
}

// Polls until the worker has let go of the buffers; the acquire load pairs with the release store
// that ends ComputeOceanStep. Without an ocean the pointers are null, so repeated calls are
// harmless.
void Scene::DestroyOcean(bool keepFoamTexture) {
    while (mOcean.Busy.load(std::memory_order_acquire) != 0) {
        SleepOneMillisecond();
    }
    const u64 count = static_cast<u64>(mOcean.Size) * mOcean.Size;
    if (mOcean.MeshInstance != nullptr) {
        MEM_DELETE(mOcean.MeshInstance);
        mOcean.MeshInstance = nullptr;
    }
    DeleteTransform(mOcean.Heights);
    FreeFloats(mOcean.InitialSpectrum, count * 2);
    FreeFloats(mOcean.Spectrum, count * 2);
    FreeFloats(mOcean.Dispersion, count);
    DeleteTransform(mOcean.SlopeX);
    DeleteTransform(mOcean.SlopeZ);
    FreeFloats(mOcean.SlopeXSpectrum, count * 2);
    FreeFloats(mOcean.SlopeZSpectrum, count * 2);
    if (mOcean.NormalPixels != nullptr) {
        Memory::Free(mOcean.NormalPixels, static_cast<u32>(count * 8));
        mOcean.NormalPixels = nullptr;
    }
    if (mOcean.Reflection != nullptr) {
        Object* reflection = mOcean.Reflection;
        // The member is cleared before the release, so code that runs during it cannot reach the
        // dying object through mOcean.
        mOcean.Reflection = nullptr;
        reflection->Release();
    }
    if (mOcean.NormalMap != nullptr) {
        mOcean.NormalMap->Release();
        mOcean.NormalMap = nullptr;
    }
    if (!keepFoamTexture && mOcean.FoamTexture != nullptr) {
        mOcean.FoamTexture->Release();
        mOcean.FoamTexture = nullptr;
    }
    mOcean.Size = 0;
}

// [STEP]

void Scene::ComputeOceanStep() {
    const u32 n = mOcean.Size;
    if (n == 0 || mOcean.Heights == nullptr || mOcean.Spectrum == nullptr) {
        // Busy has to be cleared on this path as well, or DestroyOcean would wait forever.
        mOcean.Busy.store(0, std::memory_order_release);
        return;
    }
    SceneOceanMath::AdvanceSpectrum(n, mOcean.StepTime, mOcean.InitialSpectrum, mOcean.Dispersion, mOcean.Spectrum);
    mOcean.Heights->SetInput(mOcean.Spectrum);
    mOcean.Heights->Transform();
    mOcean.Heights->Normalize(0.0f);

    if (mOcean.NormalPixels != nullptr && mOcean.SlopeX != nullptr && mOcean.SlopeZ != nullptr &&
        mOcean.SlopeXSpectrum != nullptr && mOcean.SlopeZSpectrum != nullptr) {
        // Wave numbers here are per grid cell, not per world unit as in BuildSpectrum: for n = 64
        // they start at -pi and stop one step short of pi.
        const float g = kTwoPi / static_cast<float>(n);
        const float half = static_cast<float>(n / 2);
        for (u32 i = 0; i < n; ++i) {
            const float kx = (static_cast<float>(i) - half) * g;
            for (u32 j = 0; j < n; ++j) {
                const float kz = (static_cast<float>(j) - half) * g;
                const u32 m = (i * n + j) * 2;
                const float re = mOcean.Spectrum[m];
                const float im = mOcean.Spectrum[m + 1];
                mOcean.SlopeXSpectrum[m] = re * kx;
                mOcean.SlopeXSpectrum[m + 1] = -im * kx;
                mOcean.SlopeZSpectrum[m] = re * kz;
                mOcean.SlopeZSpectrum[m + 1] = -im * kz;
            }
        }
        mOcean.SlopeX->SetInput(mOcean.SlopeXSpectrum);
        mOcean.SlopeX->Transform();
        mOcean.SlopeZ->SetInput(mOcean.SlopeZSpectrum);
        mOcean.SlopeZ->Transform();
        SceneOceanMath::WriteNormalTexels(n, mOcean.SlopeX->GetReal(), mOcean.SlopeZ->GetReal(), mOcean.NormalPixels);
        u8* level = mOcean.NormalPixels;
        for (u32 side = n; side > 1; side /= 2) {
            // Each level is made from the one before and written right behind it. For n = 4 the 2
            // x 2 level starts at byte 64 and the last texel at byte 80.
            u8* smaller = level + static_cast<size_t>(side) * side * 4;
            ImageUtils::Downsample(side, side, 4, level, side / 2, side / 2, smaller, 0);
            level = smaller;
        }
    }
    // This must stay the last statement: the release store makes the heights and texels visible to
    // a thread that reads 0, and DestroyOcean may free them from then on.
    mOcean.Busy.store(0, std::memory_order_release);
}

// [UPDATE]

void Scene::UpdateOcean(float frameTime) {
    GFXMeshInstance* instance = mOcean.MeshInstance;
    GFXMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    GFXMeshSubset* subset = mesh != nullptr ? mesh->GetSubset(0) : nullptr;
    GFXVertexBuffer* vertices = subset != nullptr ? subset->GetVertexBuffer() : nullptr;
    if (vertices == nullptr) {
        return;
    }
    const bool rtt = DeviceRendersToTextures();
    if (rtt != (vertices->GetLayout().normal >= 0)) {
        GFXTexture* foam = mOcean.FoamTexture;
        if (foam != nullptr) {
            // Holds the texture through the recreation, whatever happens to the scene's own
            // reference.
            foam->AddRef();
        }
        if (CreateOcean(mOceanSettings.GridSize, mOceanSettings.CellSize, mOceanSettings.PatchSize)) {
            SetOceanFoamTexture(foam);
            UpdateOcean(frameTime);
        }
        if (foam != nullptr) {
            foam->Release();
        }
        // The mesh and buffer pointers fetched above belonged to the destroyed ocean, so this call
        // cannot go on with them; the inner call has already handled the frame.
        return;
    }
    Object* camera = GetActiveCamera();
    if (camera == nullptr) {
        return;
    }
    const Vector3 eye = camera->GetGlobalPosition();
    SceneOceanSettings& s = mOceanSettings;
    const float level = s.Center.y;
    if (ObjectRenderMapAttributes* maps = RenderMapOf(mOcean.Reflection)) {
        // The plane is turned over when the eye goes below the water level, so it faces the side
        // the camera is on.
        PlaceReflection(mOcean.Reflection, Vector3{s.Center.x, level + s.ReflectionOffset, s.Center.z},
                        level <= eye.y ? -kOceanPi * 0.5f : kOceanPi * 0.5f);
        const auto* lens =
            static_cast<const ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera));
        if (lens != nullptr) {
            maps->GetRefraction().viewDistance = lens->GetFarClipDistance();
        }
        maps->SetReflectionClipOffset(s.ParameterM);
    }
    s.Time += frameTime * s.TimeScale;
    if (IsOceanBusy()) {
        return;
    }
    const double twoCells = 2.0 * static_cast<double>(s.CellSize);
    // The centre follows the eye in steps of two cells, so inner vertices land on the world
    // positions of earlier ones and the waves do not slide along with the camera. With a cell of
    // 2, an eye at 13 gives 12 and one at -13 gives -12. The y value is the water level and is
    // left alone.
    s.Center.x = static_cast<float>(eye.x - std::fmod(static_cast<double>(eye.x), twoCells));
    s.Center.z = static_cast<float>(eye.z - std::fmod(static_cast<double>(eye.z), twoCells));
    if (std::fabs(s.TimeScale) < kEpsilon) {
        // With time standing still the surface keeps its last shape: no vertices are written and
        // no step is posted, though the mesh has already moved with the eye.
        return;
    }
    if (mOcean.NormalPixels != nullptr && mOcean.NormalMap != nullptr) {
        mOcean.NormalMap->UpdateImage(mOcean.NormalPixels, 0, 0, 0, 0, MipLevels(mOcean.Size));
    }
    // At wave height zero the vertices need no writing, because SetOceanWaveHeight has flattened
    // them. Steps are still posted, so the waves are up to date when the height returns.
    if (std::fabs(s.WaveHeight) >= kEpsilon && vertices->Lock(GFXVertexBuffer::kLockReadWrite, 0, 0, false)) {
        WriteOceanVertices(vertices, eye, camera);
        vertices->Unlock();
    }
    if (SceneOceanUpdaterThread* updater = Kernel::GetInstance()->GetOceanUpdater()) {
        // The worker gets its own copy of the time, set before the post, because Time goes on
        // changing while the step runs.
        mOcean.StepTime = s.Time;
        updater->Post(this, eye);
    }
}

// The caller must hold the lock on the buffer, and the worker must be idle because the heights are
// read here. Heights are written in a first pass over the whole grid, since the normals of the
// second pass need the new heights of the neighbours.
void Scene::WriteOceanVertices(GFXVertexBuffer* vertices, const Vector3& eye, Object* camera) {
    const SceneOceanSettings& s = mOceanSettings;
    const u32 n = mOcean.Size;
    const GFXVertexFormat& layout = vertices->GetLayout();
    const u32 stride = vertices->GetStride();
    u8* base = vertices->GetLockPointer();
    const float level = s.Center.y;
    // Waves shrink with distance from the eye and are gone at this span, so the far skirt stays
    // flat. For 64 vertices and a cell of 2 it is 96, and a vertex 48 away keeps half its height.
    const float fadeSpan = s.CellSize * 1.5f * static_cast<float>(n) * 0.5f;
    const float fadeScale = fadeSpan < kEpsilon ? 0.0f : 1.0f / fadeSpan;
    // The cell offset in double: trunc of a far coordinate stays in range.
    const auto cellOffset = [&](float centre) -> u32 {
        const double cells = std::trunc(static_cast<double>(centre) / static_cast<double>(s.CellSize));
        // Cancels the movement of the centre, so a wave keeps its place in the world. With a cell
        // of 2 and n = 64, a centre of 4 gives offset 2 and one of -12 gives -6, wrapped to 58. A
        // value that is not finite gives 0.
        double wrapped = std::isfinite(cells) ? std::fmod(cells, static_cast<double>(n)) : 0.0;
        if (wrapped < 0.0) {
            wrapped += static_cast<double>(n);
        }
        return static_cast<u32>(wrapped) % n;
    };
    const u32 ox = cellOffset(s.Center.x);
    const u32 oz = cellOffset(s.Center.z);
    const float* heights = mOcean.Heights->GetReal();
    const float dy = eye.y - level;
    // Vertex positions are stored relative to the centre, so the eye is brought into the same
    // space.
    const float ex = eye.x - s.Center.x;
    const float ez = eye.z - s.Center.z;
    // n is a power of two: wrap by mask.
    const u32 mask = n - 1;
    for (u32 a = 0; a < n; ++a) {
        const float* row = heights + ((a + ox) & mask) * n;
        for (u32 b = 0; b < n; ++b) {
            float* p = reinterpret_cast<float*>(base + static_cast<size_t>(a * n + b) * stride + layout.position);
            const float x = ex - p[0];
            const float z = ez - p[2];
            const float d = std::sqrt(dy * dy + x * x + z * z);
            const float fade = 1.0f - d * fadeScale;
            const float f = fade > 0.0f ? fade : 0.0f;
            // A height of 0.5 in the field lies at the water level; lower values go below it.
            p[1] = f * s.WaveHeight * (row[(b + oz) & mask] - 0.5f);
        }
    }
    // Smaller grids have no inner vertex with neighbours on both sides.
    if (n < 3) {
        return;
    }
    Vector3 view = {0.0f, 0.0f, 1.0f};
    camera->GetTransform().GetGlobalZAxis(view);
    const bool redFirst = DeviceWantsRedFirstColors();
    const u32 r = (s.WaterColor >> 24) & 0xFF;
    const u32 g = (s.WaterColor >> 16) & 0xFF;
    const u32 bl = (s.WaterColor >> 8) & 0xFF;
    // WaterColor holds red in its top byte and its lowest byte is not used here. 0x20406000
    // becomes 0x204060 for red first and 0x604020 otherwise; alpha is added per vertex.
    const u32 rgb = redFirst ? (r << 16 | g << 8 | bl) : (bl << 16 | g << 8 | r);
    const auto position = [&](u32 a, u32 b) {
        const float* p = reinterpret_cast<const float*>(base + static_cast<size_t>(a * n + b) * stride + layout.position);
        return Vector3{p[0], p[1], p[2]};
    };
    for (u32 a = 1; a + 1 < n; ++a) {
        for (u32 b = 1; b + 1 < n; ++b) {
            const Vector3 ea = Vector3::Normalize(position(a + 1, b) - position(a - 1, b));
            const Vector3 eb = Vector3::Normalize(position(a, b + 1) - position(a, b - 1));
            // The order of the factors makes the normal point up: on flat water z x x gives +y,
            // and swapping them would turn it down. The outer ring is not visited and keeps its
            // flat vertex values.
            const Vector3 normal = Vector3::Cross(eb, ea);
            u8* vertex = base + static_cast<size_t>(a * n + b) * stride;
            if (layout.normal >= 0) {
                std::memcpy(vertex + layout.normal, &normal, sizeof(float) * 3);
                continue;
            }
            if (layout.color < 0) {
                continue;
            }
            const float away = 1.0f - Vector3::Dot(normal, view);
            // Cutting off negative values keeps std::pow from getting a negative base.
            const float facing = away > 0.0f ? away : 0.0f;
            const float angleTerm = Clamp01(s.FresnelBias + std::pow(facing, s.FresnelPower));
            const Vector3 here = position(a, b);
            const float px = eye.x - (s.Center.x + here.x);
            const float py = eye.y - level;
            const float pz = eye.z - (s.Center.z + here.z);
            // An OpaqueDistance of 0 switches this term off and avoids the division.
            const float distanceTerm =
                s.OpaqueDistance == 0.0f ? 0.0f : Clamp01(std::sqrt(px * px + py * py + pz * pz) / s.OpaqueDistance);
            const float sum = angleTerm + distanceTerm;
            // An angle term of 0.5 and a distance term of 0.25, say 50 of 200 units, give 0.75 and
            // an alpha of 191. Sums above 1 are opaque.
            const u32 alpha = sum > 1.0f ? 255u : SaturateCast<u8>(std::trunc(sum * 255.0f));
            const u32 colour = alpha << 24 | rgb;
            std::memcpy(vertex + layout.color, &colour, sizeof(colour));
        }
    }
}

// [QUERIES]

bool Scene::SampleOcean(float x, float z, bool normal, Vector3& out) {
    const SceneOceanSettings& s = mOceanSettings;
    const GFXMesh* mesh = mOcean.MeshInstance != nullptr ? mOcean.MeshInstance->GetMesh() : nullptr;
    const GFXMeshSubset* subset = mesh != nullptr ? mesh->GetSubset(0) : nullptr;
    GFXVertexBuffer* vertices = subset != nullptr ? subset->GetVertexBuffer() : nullptr;
    const u32 n = mOcean.Size;
    const float e = static_cast<float>(n >> 1) * s.CellSize;
    // The negated comparisons also turn away NaN coordinates.
    if (vertices == nullptr || n == 0 || !(std::fabs(x - s.Center.x) < e) || !(std::fabs(z - s.Center.z) < e)) {
        return false;
    }
    const GFXVertexFormat& layout = vertices->GetLayout();
    const i8 offset = normal ? layout.normal : layout.position;
    if (offset < 0 || !vertices->Lock(GFXVertexBuffer::kLockRead, 0, 0, false)) {
        return false;
    }
    // For n = 64 and a cell of 2, e is 64; a point 3 units from the centre gives 33.5, so rows 33
    // and 34 count half each.
    const float gx = s.CellSize != 0.0f ? (x - s.Center.x + e) / s.CellSize : 0.0f;
    const float gz = s.CellSize != 0.0f ? (z - s.Center.z + e) / s.CellSize : 0.0f;
    // gx reaches N - 1 and beyond on an even grid: keep the corners inside.
    // Compared rather than std::fmin and std::fmax, which are library calls
    // here; NaN gives 0 either way.
    const auto index = [n](float v) {
        const float last = static_cast<float>(n - 1);
        return static_cast<u32>(v > 0.0f ? (v < last ? v : last) : 0.0f);
    };
    const u32 a0 = index(std::floor(gx)), a1 = index(std::ceil(gx));
    const u32 b0 = index(std::floor(gz)), b1 = index(std::ceil(gz));
    const float fx = gx - std::floor(gx);
    const float fz = gz - std::floor(gz);
    const u8* base = vertices->GetLockPointer();
    const u32 stride = vertices->GetStride();
    const auto at = [&](u32 a, u32 b) {
        const float* p = reinterpret_cast<const float*>(base + static_cast<size_t>(a * n + b) * stride + offset);
        return Vector3{p[0], p[1], p[2]};
    };
    const Vector3 low = at(a0, b0) * (1.0f - fz) + at(a0, b1) * fz;
    const Vector3 high = at(a1, b0) * (1.0f - fz) + at(a1, b1) * fz;
    out = low * (1.0f - fx) + high * fx;
    vertices->Unlock();
    return true;
}

// Vertex heights are relative to the water level, which is added here and is itself the answer
// where no sample can be had.
float Scene::GetOceanHeightAt(float x, float z) {
    Vector3 sample;
    if (!SampleOcean(x, z, false, sample)) {
        return mOceanSettings.Center.y;
    }
    return mOceanSettings.Center.y + sample.y;
}

// Gives straight up where there is no sample, which includes meshes without normals. A blended
// normal is not scaled back to length 1.
Vector3 Scene::GetOceanNormalAt(float x, float z) {
    Vector3 sample;
    if (!SampleOcean(x, z, true, sample)) {
        return Vector3{0.0f, 1.0f, 0.0f};
    }
    return sample;
}

// [SETTERS]

void Scene::SetOceanWaveHeight(float height) {
    if (height == mOceanSettings.WaveHeight) {
        return;
    }
    mOceanSettings.WaveHeight = height;
    // Near zero UpdateOcean stops writing vertices, so the last waves would stay frozen in the
    // buffer if they were not flattened here.
    if (std::fabs(height) >= kEpsilon) {
        return;
    }
    const GFXMesh* mesh = mOcean.MeshInstance != nullptr ? mOcean.MeshInstance->GetMesh() : nullptr;
    const GFXMeshSubset* subset = mesh != nullptr ? mesh->GetSubset(0) : nullptr;
    GFXVertexBuffer* vertices = subset != nullptr ? subset->GetVertexBuffer() : nullptr;
    if (vertices == nullptr || !vertices->Lock(GFXVertexBuffer::kLockReadWrite, 0, 0, false)) {
        return;
    }
    const GFXVertexFormat& layout = vertices->GetLayout();
    u8* base = vertices->GetLockPointer();
    for (u32 i = 0; i < vertices->GetCount(); ++i) {
        u8* vertex = base + static_cast<size_t>(i) * vertices->GetStride();
        const float zero = 0.0f;
        // The 4 bytes skip x; z is left alone too, so the grid keeps its shape.
        std::memcpy(vertex + layout.position + 4, &zero, sizeof(zero));
        SetFlatVertex(vertex, layout);
    }
    vertices->Unlock();
}

void Scene::SetOceanColor(u32 color) {
    mOceanSettings.Color = color;
    if (ObjectRenderMapAttributes* maps = RenderMapOf(mOcean.Reflection)) {
        maps->GetReflection().clearColor = color;
    }
}

void Scene::SetOceanWaterColor(u32 color) {
    mOceanSettings.WaterColor = color;
    if (ObjectRenderMapAttributes* maps = RenderMapOf(mOcean.Reflection)) {
        // Clear and fog colour are kept equal, so what the fog hides blends into the background of
        // the refraction.
        maps->GetRefraction().clearColor = color;
        maps->GetRefraction().fogColor = color;
    }
}

void Scene::SetOceanFogDensity(float density) {
    mOceanSettings.FogDensity = density;
    if (ObjectRenderMapAttributes* maps = RenderMapOf(mOcean.Reflection)) {
        maps->GetRefraction().fogDensity = density;
    }
}

void Scene::SetOceanFoamTexture(GFXTexture* texture) {
    if (texture == mOcean.FoamTexture) {
        return;
    }
    // The new reference is taken before the old one is dropped, so the new texture stays alive
    // even if the old one was what held it. Null just removes the texture.
    if (texture != nullptr) {
        texture->AddRef();
    }
    if (mOcean.FoamTexture != nullptr) {
        mOcean.FoamTexture->Release();
    }
    mOcean.FoamTexture = texture;
}

void Scene::SetOceanRefractionFromFrame(bool fromFrame) {
    const bool current = (mOceanSettings.Flags & SceneOceanSettings::kFlagRefractionFromFrame) != 0;
    if (current == fromFrame) {
        return;
    }
    ObjectRenderMapAttributes* maps = RenderMapOf(mOcean.Reflection);
    if (maps == nullptr) {
        // The flag is known to differ from the wanted value, so flipping it sets it. Without maps
        // nothing else has to change, and CreateOcean reads the flag later.
        mOceanSettings.Flags ^= SceneOceanSettings::kFlagRefractionFromFrame;
        return;
    }
    if (fromFrame) {
        maps->SetRefractionMap(nullptr);
        mOceanSettings.Flags |= SceneOceanSettings::kFlagRefractionFromFrame;
        return;
    }
    // A device that cannot render to textures can have no map of its own, so the flag then stays
    // set.
    if (DeviceRendersToTextures()) {
        if (Resource* refraction = MakeRenderMap()) {
            maps->SetRefractionMap(refraction);
            refraction->Release();
        }
        mOceanSettings.Flags &= static_cast<u16>(~SceneOceanSettings::kFlagRefractionFromFrame);
    }
}
