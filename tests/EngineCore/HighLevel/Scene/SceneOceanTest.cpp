#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectRenderMapAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneOcean.h"
#include "EngineCore/HighLevel/Scene/SceneOceanUpdaterThread.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Math/IFFTransform.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/KernelDoubles.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"

namespace {

// Reports itself as ready, so that ocean code which asks for an initialized device goes ahead
// without any graphics.
class ReadyDevice : public GFXDevice {
public:
    bool IsInitialized() const override { return true; }
};

// Loads successfully but has no texture, which is enough for tests that just ask whether a map is
// present.
class TestRenderMap : public GFXRenderMap {
public:
    void Release() override { DropReference(); }
    bool Load() override { return true; }
    bool Reload() override { return true; }
    bool Save() override { return false; }
    GFXTexture* GetTexture() const override { return nullptr; }
};

// Loads when its name ends in "foam".
class FoamTexture : public GFXTexture {
public:
    bool Load() override {
        const std::string name = GetName().GetText();
        // "Water/seafoam" loads and "Water/missing" fails. The length check comes first because
        // size() - 4 would wrap round for a shorter name and compare would throw.
        return name.size() >= 4 && name.compare(name.size() - 4, 4, "foam") == 0;
    }
};

Resource* MakeRenderMap() {
    return MEM_NEW(kMemoryTagResources, TestRenderMap);
}
Resource* MakeFoamTexture() {
    return MEM_NEW(kMemoryTagTextures, FoamTexture);
}

// Supplies the kernel with the ready device and, unless asked otherwise, with no ocean updater, so
// that UpdateOcean does its work on the calling thread.
class OceanMaker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, ReadyDevice); }
    SceneOceanUpdaterThread* MakeOceanUpdater() override { return withUpdater ? KernelServiceMaker::MakeOceanUpdater() : nullptr; }
    // Takes effect when the kernel is started, so a test that sets it has to shut the kernel down
    // and start it again.
    bool withUpdater = false;
};

// A deterministic random source for the spectrum.
u32 gSeed = 1;
// A linear congruential step on an unsigned value, whose overflow is well defined. Bits 16 to 30
// are returned, giving 0 to 32767. The same gSeed gives the same spectrum on every platform.
int SeededRandom() {
    gSeed = gSeed * 1103515245u + 12345u;
    return static_cast<int>((gSeed >> 16) & 0x7FFF);
}

// Owns the kernel's lifetime for one test. The maker is installed while the fixture is
// constructed, before SetUp starts the kernel, since the kernel gets its device from it.
class OceanTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Kernel::GetInstance()->Init(0));
        // Registered after Init: a restart of the kernel loses this registration, and the test
        // that restarts it has to repeat the call.
        ResourceFactory::RegisterClass(22, &MakeRenderMap);
        ResourceFactory::RegisterClass(1, &MakeFoamTexture);
        previousRandom = SceneOceanMath::SetRandomSource(&SeededRandom);
        gSeed = 1;
        scene = MEM_NEW(kMemoryTagObjects, Scene);
    }
    void TearDown() override {
        // The scene goes first, while the device and the resource factory it uses still exist.
        // After that the random source and the resource classes are put back for the tests that
        // follow.
        scene->Release();
        SceneOceanMath::SetRandomSource(previousRandom);
        ResourceFactory::RegisterClass(22, nullptr);
        ResourceFactory::RegisterClass(1, &GFXTexture::Allocate);
        Kernel::GetInstance()->Shutdown();
    }

    GFXDevice* Device() { return Kernel::GetInstance()->GetGraphicsDevice(); }
    // Decides the vertex format: with framebuffers the vertices carry normals, without them they
    // carry colours. Set it before CreateOcean, or let the next update notice the change and
    // rebuild.
    void SetRenderToTexture(bool on) { Device()->Caps.Framebuffers = on ? 1 : 0; }

    // Looked up anew on every call, because creating the ocean again can replace the mesh.
    GFXVertexBuffer* Vertices() {
        return scene->GetOceanMeshInstance()->GetMesh()->GetSubset(0)->GetVertexBuffer();
    }
    Vector3 Position(u32 vertex) {
        const float* p = Vertices()->GetPosition(vertex);
        return {p[0], p[1], p[2]};
    }
    // Reads raw bytes at the layout's offset, so it has meaning only for a format with normals,
    // which needs SetRenderToTexture(true) before the ocean is made.
    Vector3 Normal(u32 vertex) {
        const float* p = reinterpret_cast<const float*>(Vertices()->GetData() + vertex * Vertices()->GetStride() +
                                                        Vertices()->GetLayout().normal);
        return {p[0], p[1], p[2]};
    }
    // The counterpart for the format with colours, the one used without render to texture. memcpy
    // avoids reading a u32 through a byte pointer.
    u32 Color(u32 vertex) {
        u32 c = 0;
        std::memcpy(&c, Vertices()->GetData() + vertex * Vertices()->GetStride() + Vertices()->GetLayout().color, 4);
        return c;
    }
    Object* AddCamera(const Vector3& at) {
        Object* camera = ObjectFactory::GetCurrent()->CreateObject(Object::kAttributeCamera, 0);
        camera->GetTransform().SetTranslation(at, Transform::kSpaceParent);
        // Brings the camera's transform up to date at once, since no frame loop runs here to do it
        // before UpdateOcean looks at the camera.
        camera->UpdateTransformHierarchy(true);
        scene->SetActiveCamera(camera);
        // Gives up the creator's reference. The returned pointer stays valid because the scene
        // holds its active camera, so do not use it after another camera has taken its place.
        camera->Release();
        return camera;
    }
    // Needs an existing ocean, because the reflection object is null without one.
    ObjectRenderMapAttributes* Maps() {
        return static_cast<ObjectRenderMapAttributes*>(
            scene->GetOceanReflectionObject()->GetAttributes(Object::kAttributeRenderMap));
    }

    // Declared ahead of installed, which keeps its address: members are destroyed in reverse
    // order, so the maker outlives its installation.
    OceanMaker maker;
    kernel_doubles::ScopedServiceMaker installed{&maker};
    SceneOceanMath::RandomSource previousRandom = nullptr;
    Scene* scene = nullptr;
};

// ---- creation

TEST_F(OceanTest, CreateAcceptsPowersOfTwoUpTo128AndSaneSizes) {
    // The grid size has to be a power of two from 1 to 128, and both lengths have to be positive
    // and finite.
    struct Case {
        u16 n;
        float cell;
        float patch;
        bool made;
    };
    const Case cases[] = {
        {1, 1.0f, 4.0f, true},       {8, 1.0f, 4.0f, true},        {128, 0.5f, 4.0f, true},
        {96, 1.0f, 4.0f, false},     {0, 1.0f, 4.0f, false},       {256, 1.0f, 4.0f, false},
        {8, 0.0f, 4.0f, false},      {8, -1.0f, 4.0f, false},      {8, NAN, 4.0f, false},
        {8, 1.0f, 0.0f, false},      {8, 1.0f, INFINITY, false},   {8, INFINITY, 4.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " cell " << c.cell << " patch " << c.patch);
        // A valid ocean is made before every case, so a refusal is also shown to remove the ocean
        // that was there.
        ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
        EXPECT_EQ(scene->CreateOcean(c.n, c.cell, c.patch), c.made);
        EXPECT_EQ(scene->HasOcean(), c.made);
        EXPECT_EQ(scene->GetOceanReflectionObject() != nullptr, c.made);
    }
}

TEST_F(OceanTest, GridOfOneHasAOneLevelNormalMap) {
    SetRenderToTexture(true);
    ASSERT_TRUE(scene->CreateOcean(1, 1.0f, 4.0f));
    EXPECT_NE(scene->GetOceanNormalMapTexture(), nullptr);
    EXPECT_EQ(Vertices()->GetCount(), 1u);
    // One level of one texel at 4 bytes.
    EXPECT_EQ(SceneOceanMath::MipChainBytes(1), 4u);
}

TEST_F(OceanTest, CreationKeepsTimeAndSettingsAndFoam) {
    // The settings belong to the scene and can be edited before there is an ocean. CreateOcean
    // must not reset them.
    scene->EditOceanSettings().Time = 12.5f;
    scene->EditOceanSettings().FresnelPower = 3.0f;
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
    GFXTexture* foam = static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(1));
    scene->SetOceanFoamTexture(foam);
    // The scene holds its own reference from here on, so the pointer can still be compared after
    // the release.
    foam->Release();
    ASSERT_TRUE(scene->CreateOcean(16, 2.0f, 8.0f));
    EXPECT_EQ(scene->GetOceanSettings().Time, 12.5f);
    EXPECT_EQ(scene->GetOceanSettings().FresnelPower, 3.0f);
    EXPECT_EQ(scene->GetOceanFoamTexture(), foam);
    // Destroying the ocean lets go of the foam texture but leaves the settings, grid size
    // included, for a later creation.
    scene->DestroyOcean(false);
    EXPECT_EQ(scene->GetOceanFoamTexture(), nullptr);
    EXPECT_EQ(scene->GetOceanSettings().GridSize, 16);
}

// ---- grid

TEST_F(OceanTest, GridAtEightStretchesAndPushesTheOuterRingOut) {
    ASSERT_TRUE(scene->CreateOcean(8, 2.0f, 4.0f));
    // n = 7, h = 3.5, q = 1.75: centred values per index, then stretched.
    const float centred[8] = {-10000.0f, -2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f, 10000.0f};
    // Values beyond q move out by the excess once more: 2.5 becomes 2.5 + 0.75 = 3.25, while 1.5
    // is below 1.75 and stays. The outer ring goes from 10000 to 10000 + 9998.25. The cell size of
    // 2 is applied after that, so 3.25 ends up at 6.5.
    const float stretched[8] = {-19998.25f, -3.25f, -1.5f, -0.5f, 0.5f, 1.5f, 3.25f, 19998.25f};
    const GFXVertexFormat& layout = Vertices()->GetLayout();
    for (u32 a = 0; a < 8; ++a) {
        for (u32 b = 0; b < 8; ++b) {
            SCOPED_TRACE(testing::Message() << "a " << a << " b " << b);
            // The index a runs along x and b along z, with b the fast one: vertex = a * 8 + b. The
            // rest of the tests use the same numbering.
            const Vector3 p = Position(a * 8 + b);
            EXPECT_FLOAT_EQ(p.x, stretched[a] * 2.0f);
            EXPECT_EQ(p.y, 0.0f);
            EXPECT_FLOAT_EQ(p.z, stretched[b] * 2.0f);
            const float* uv =
                reinterpret_cast<const float*>(Vertices()->GetData() + (a * 8 + b) * Vertices()->GetStride() +
                                               layout.texCoord0);
            // Texture coordinates swap the axes, u from b and v from a, and use the values from
            // before the stretch.
            EXPECT_FLOAT_EQ(uv[0], centred[b] / 7.0f);
            EXPECT_FLOAT_EQ(uv[1], centred[a] / 7.0f);
        }
    }
}

TEST_F(OceanTest, IndicesRunBOuterAInnerSixPerCell) {
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
    const GFXIndexBuffer* indices = scene->GetOceanMeshInstance()->GetMesh()->GetSubset(0)->GetIndexBuffer();
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(indices->GetIndexSize(), 2);
    // 49 cells with two triangles each.
    ASSERT_EQ(indices->GetCount(), 7u * 7u * 6u);
    u32 i = 0;
    for (u32 b = 0; b < 7; ++b) {
        for (u32 a = 0; a < 7; ++a) {
            const u32 v = a * 8 + b;
            // v + 1 is the next vertex along b and v + 8 the next along a. Both triangles share
            // the diagonal from v to v + 9; the cell a = 1, b = 0 gives 8, 9, 17, 17, 16, 8.
            const u32 expected[6] = {v, v + 1, v + 9, v + 9, v + 8, v};
            for (u32 corner : expected) {
                ASSERT_EQ(indices->GetIndex(i++), corner) << "cell a " << a << " b " << b;
            }
        }
    }
}

TEST_F(OceanTest, VertexFormatFollowsRenderToTexture) {
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
    EXPECT_EQ(Vertices()->GetFormatCode(), 6);
    EXPECT_EQ(scene->GetOceanNormalMapTexture(), nullptr);
    // Vertex 9 is a = 1, b = 1, the first one inside the border. Colours start out as opaque
    // white.
    EXPECT_EQ(Color(9), 0xFFFFFFFFu);
    SetRenderToTexture(true);
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
    EXPECT_EQ(Vertices()->GetFormatCode(), 1);
    EXPECT_NE(scene->GetOceanNormalMapTexture(), nullptr);
    EXPECT_EQ(Normal(9).y, 1.0f);
    EXPECT_NE(Maps()->GetRefractionMap(), nullptr);
}

TEST_F(OceanTest, NoTextureLeavesAnOceanWithoutANormalMap) {
    SetRenderToTexture(true);
    // With no class registered for textures the normal map cannot be made. CreateOcean must still
    // succeed, leave the pixel and slope arrays null and pick the format with normals.
    ResourceFactory::RegisterClass(1, nullptr);
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
    EXPECT_EQ(scene->GetOceanNormalMapTexture(), nullptr);
    EXPECT_EQ(scene->GetOceanRuntime().NormalPixels, nullptr);
    EXPECT_EQ(scene->GetOceanRuntime().SlopeX, nullptr);
    EXPECT_EQ(Vertices()->GetFormatCode(), 1);
    AddCamera({0.0f, 2.0f, 0.0f});
    scene->UpdateOcean(0.1f);
    // The vertex normals do not depend on the missing map: the update still tilts them.
    EXPECT_NE(Normal(9).x, 0.0f);
}

TEST_F(OceanTest, DeviceChangeRebuildsKeepingSettingsAndFoam) {
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
    GFXTexture* foam = static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(1));
    scene->SetOceanFoamTexture(foam);
    foam->Release();
    scene->EditOceanSettings().FresnelBias = 0.5f;
    AddCamera({0.0f, 10.0f, 0.0f});
    // Changes the device behind an existing ocean that was made with vertex colours. The next
    // update has to notice it and move to the format with normals, keeping foam and settings.
    SetRenderToTexture(true);
    scene->UpdateOcean(0.1f);
    EXPECT_EQ(Vertices()->GetFormatCode(), 1);
    EXPECT_EQ(scene->GetOceanFoamTexture(), foam);
    EXPECT_EQ(scene->GetOceanSettings().FresnelBias, 0.5f);
}

// ---- spectrum

TEST_F(OceanTest, ASeedReproducesTheInitialSpectrum) {
    auto spectrum = [&]() {
        // Resetting the seed before creation is what makes two runs comparable, since creation
        // draws from the shared sequence.
        gSeed = 7;
        EXPECT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
        const float* h0 = scene->GetOceanRuntime().InitialSpectrum;
        // 8 x 8 complex values are 128 floats. They are copied because the next creation may
        // replace the array.
        return std::vector<float>(h0, h0 + 128);
    };
    const std::vector<float> first = spectrum();
    EXPECT_EQ(spectrum(), first);
    gSeed = 8;
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
    EXPECT_NE(std::vector<float>(scene->GetOceanRuntime().InitialSpectrum, scene->GetOceanRuntime().InitialSpectrum + 128),
              first);
}

TEST(OceanMath, GaussianNumbersComeFromTheRandomSource) {
    // A constant source makes the draw predictable: 24576 is three quarters of 32768 and maps to
    // 0.5 in the range -1 to 1. The expected number is then 0.5 * sqrt(2.7726), about 0.8326.
    const auto previous = SceneOceanMath::SetRandomSource([]() { return 16384 + 8192; });
    // u = v = 0.5: s = 0.5, u sqrt(-2 ln s / s).
    EXPECT_NEAR(SceneOceanMath::GaussianNumber(), 0.5f * std::sqrt(-2.0f * std::log(0.5f) / 0.5f), 1e-5f);
    // Null brings back a built-in source instead of leaving none, which the next call proves by
    // returning it. That same call restores the source found at the start.
    SceneOceanMath::SetRandomSource(nullptr);
    EXPECT_NE(SceneOceanMath::SetRandomSource(previous), nullptr);
}

TEST_F(OceanTest, DispersionIsTheDeepWaterRelation) {
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 2.0f));
    const float* omega = scene->GetOceanRuntime().Dispersion;
    // Wave numbers are multiples of 2 pi over the patch size, here pi, and index 4 is the zero in
    // the middle. For i = 5, j = 4 the length is pi and the frequency sqrt(3.1416 * 9.81), about
    // 5.55.
    const float step = 2.0f * kPi / 2.0f;
    for (u32 i = 0; i < 8; ++i) {
        for (u32 j = 0; j < 8; ++j) {
            const float kx = step * (static_cast<float>(i) - 4.0f);
            const float kz = step * (static_cast<float>(j) - 4.0f);
            EXPECT_NEAR(omega[i * 8 + j], std::sqrt(std::sqrt(kx * kx + kz * kz) * 9.81f), 1e-4f);
        }
    }
    // The centre wave number is 0: no wave there.
    EXPECT_EQ(scene->GetOceanRuntime().InitialSpectrum[(4 * 8 + 4) * 2], 0.0f);
}

TEST(OceanMath, PhillipsValue) {
    // Waves of very small wave number, here 0.099 and 0.05, and a wind of zero give exactly 0, so
    // these inputs must be caught before anything is divided by them.
    EXPECT_EQ(SceneOceanMath::PhillipsValue(0.099f, 0.0f, 1.0f, 0.0f, 2.0f, 1.0f), 0.0f);
    EXPECT_EQ(SceneOceanMath::PhillipsValue(0.0f, 0.05f, 1.0f, 0.0f, 2.0f, 1.0f), 0.0f);
    EXPECT_EQ(SceneOceanMath::PhillipsValue(1.0f, 0.0f, 0.0f, 0.0f, 2.0f, 1.0f), 0.0f);
    // k = (1, 0), W = (2, 0): Lw = 4 / 9.81, aligned.
    const float lw = 4.0f / 9.81f;
    // The exponent is -1 / 0.4077^2, about -6.01, which gives 0.0024. The directional factor is 1
    // because the wave runs along the wind.
    EXPECT_NEAR(SceneOceanMath::PhillipsValue(1.0f, 0.0f, 2.0f, 0.0f, 2.0f, 1.0f), std::exp(-1.0f / (lw * lw)), 1e-6f);
    // Across the wind: nothing.
    EXPECT_NEAR(SceneOceanMath::PhillipsValue(0.0f, 1.0f, 2.0f, 0.0f, 2.0f, 1.0f), 0.0f, 1e-12f);
}

// ---- step

// The parabola with the 0.225 refinement peaks at 0.00109 off.
TEST(OceanMath, FastSineIsWithinAThousandthOnMinusPiToPi) {
    float worst = 0.0f;
    // Walks the range in 20001 points including both ends, and keeps the largest error so that a
    // single check covers them all.
    for (int i = -10000; i <= 10000; ++i) {
        const float x = kPi * static_cast<float>(i) / 10000.0f;
        worst = std::fmax(worst, std::fabs(SceneOceanMath::FastSin(x) - std::sin(x)));
    }
    EXPECT_LT(worst, 0.0011f);
}

TEST(OceanMath, AdvanceMatchesTheComplexFormula) {
    constexpr u32 n = 4;
    float h0[n * n * 2];
    float omega[n * n];
    for (u32 i = 0; i < n * n; ++i) {
        h0[i * 2] = 0.1f * static_cast<float>(i) - 0.7f;
        h0[i * 2 + 1] = 0.05f * static_cast<float>(i * i % 7) - 0.2f;
        omega[i] = 0.37f * static_cast<float>(i);
    }
    // At t = 41 the phase reaches 41 * 5.55, about 228 radians, so the function has to bring
    // angles back into range before it uses an approximation that holds from -pi to pi.
    for (float t : {0.0f, 0.7853982f, 3.3f, 41.0f}) {
        float out[n * n * 2];
        SceneOceanMath::AdvanceSpectrum(n, t, h0, omega, out);
        for (u32 m = 0; m < n * n; ++m) {
            const std::complex<double> a(h0[m * 2], h0[m * 2 + 1]);
            // The partner of a wave is counted from the other end of the array: for n = 4, element
            // 0 pairs with 15 and 5 with 10.
            const u32 mirror = n * n - 1 - m;
            const std::complex<double> b(h0[mirror * 2], h0[mirror * 2 + 1]);
            const double phi = static_cast<double>(t) * omega[m];
            const std::complex<double> e(std::cos(phi), std::sin(phi));
            const std::complex<double> h = a * e + std::conj(b) * std::conj(e);
            // The tolerance leaves room for a sine that is off by up to 0.0011 in each of the
            // products.
            EXPECT_NEAR(out[m * 2], h.real(), 0.005) << "t " << t << " m " << m;
            EXPECT_NEAR(out[m * 2 + 1], h.imag(), 0.005) << "t " << t << " m " << m;
        }
    }
}

TEST_F(OceanTest, HeightsMatchADirectInverseTransform) {
    // Creation alone already fills the spectrum and the heights, so no update is needed before
    // comparing them.
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
    const SceneOceanRuntime& ocean = scene->GetOceanRuntime();
    const float* h = ocean.Spectrum;
    std::vector<double> direct(64);
    double peak = 0.0;
    for (int r = 0; r < 8; ++r) {
        for (int q = 0; q < 8; ++q) {
            std::complex<double> sum = 0.0;
            for (int k = 0; k < 8; ++k) {
                for (int l = 0; l < 8; ++l) {
                    // A plain sum over all 64 waves for each of the 64 points: slow, but
                    // independent of the fast transform it checks.
                    const double angle = 2.0 * M_PI * (r * k + q * l) / 8.0;
                    sum += std::complex<double>(h[(k * 8 + l) * 2], h[(k * 8 + l) * 2 + 1]) *
                           std::complex<double>(std::cos(angle), std::sin(angle));
                }
            }
            // Wave numbers are centred on index 4 and not on 0, which shows up as a sign that
            // alternates from sample to sample. Samples with an even r + q are the negated ones.
            const double value = (r + q) % 2 == 0 ? -sum.real() : sum.real();
            direct[r * 8 + q] = value;
            peak = std::fmax(peak, std::fabs(value));
        }
    }
    // Also protects the division by the peak below.
    ASSERT_GT(peak, 0.0);
    for (int i = 0; i < 64; ++i) {
        // Heights are scaled into 0 to 1: the negative peak becomes 0, still water 0.5 and the
        // positive peak 1. Code that displaces vertices therefore subtracts 0.5.
        EXPECT_NEAR(ocean.Heights->GetReal()[i], (direct[i] + peak) / (2.0 * peak), 1e-4) << i;
    }
}

TEST(OceanMath, FlatSlopesGiveAnUpNormalTexel) {
    const float zero[4] = {};
    u8 texels[16];
    // Filling with 7 reveals which bytes are written. The fourth byte of a texel must keep that
    // value.
    std::memset(texels, 7, sizeof(texels));
    SceneOceanMath::WriteNormalTexels(2, zero, zero, texels);
    for (int i = 0; i < 4; ++i) {
        // A component c is stored as 127 * c + 128, so 0 becomes 128 and the upright 1 in the
        // third byte becomes 255.
        EXPECT_EQ(texels[i * 4], 128);
        EXPECT_EQ(texels[i * 4 + 1], 128);
        EXPECT_EQ(texels[i * 4 + 2], 255);
        EXPECT_EQ(texels[i * 4 + 3], 7);
    }
    // A slope of 1 along x tilts byte 1: 1 / sqrt(2).
    const float one[1] = {1.0f};
    const float none[1] = {0.0f};
    SceneOceanMath::WriteNormalTexels(1, one, none, texels);
    // 127 * 0.7071 + 128 = 217.8, cut to 217.
    EXPECT_EQ(texels[1], static_cast<u8>(127.0f / std::sqrt(2.0f) + 128.0f));
}

TEST_F(OceanTest, PixelBufferHoldsEveryLevelDownToOne) {
    SetRenderToTexture(true);
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
    const u8* pixels = scene->GetOceanRuntime().NormalPixels;
    ASSERT_NE(pixels, nullptr);
    // Levels 8, 4, 2, 1 follow each other; each texel of a level is the
    // mean of its 2 x 2 block above.
    u32 offset = 0;
    for (u32 side = 8; side > 1; side /= 2) {
        const u8* level = pixels + offset;
        const u8* next = level + side * side * 4;
        for (u32 y = 0; y < side / 2; ++y) {
            for (u32 x = 0; x < side / 2; ++x) {
                // Stops at three bytes, since the normal writer leaves the fourth one alone.
                for (u32 c = 0; c < 3; ++c) {
                    const u32 sum = level[((2 * y) * side + 2 * x) * 4 + c] + level[((2 * y) * side + 2 * x + 1) * 4 + c] +
                                    level[((2 * y + 1) * side + 2 * x) * 4 + c] +
                                    level[((2 * y + 1) * side + 2 * x + 1) * 4 + c];
                    // Allows a difference of 1 for the rounding of the integer mean.
                    EXPECT_NEAR(next[(y * (side / 2) + x) * 4 + c], sum / 4.0, 1.0);
                }
            }
        }
        offset += side * side * 4;
    }
    // 256 + 64 + 16 bytes have been passed when the loop ends, and the last texel adds 4, which
    // makes 340.
    EXPECT_EQ(offset + 4, SceneOceanMath::MipChainBytes(8));
}

// ---- update

TEST_F(OceanTest, NothingHappensWithoutACamera) {
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
    const float time = scene->GetOceanSettings().Time;
    // Without an active camera the whole update is skipped: the clock stands still and the grid
    // stays as flat as it was created.
    scene->UpdateOcean(1.0f);
    EXPECT_EQ(scene->GetOceanSettings().Time, time);
    EXPECT_EQ(Position(9).y, 0.0f);
}

TEST_F(OceanTest, ReflectionFollowsTheLevelAndFacesTheCamera) {
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
    Object* camera = AddCamera({3.0f, 5.0f, 7.0f});
    static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))->SetFarClipDistance(321.0f);
    scene->EditOceanSettings().ReflectionOffset = 0.25f;
    scene->EditOceanSettings().ParameterM = 77.0f;
    struct Case {
        float level;
        float angle;
    };
    // The camera is at height 5. It looks at the water from above for level 2, and level 5 counts
    // as above too. Level 6 puts it under water, and the reflection object turns the other way.
    for (const Case c : {Case{2.0f, -kPi / 2}, Case{5.0f, -kPi / 2}, Case{6.0f, kPi / 2}}) {
        scene->EditOceanSettings().Center.y = c.level;
        // A step of 0 still moves the reflection object, which keeps the waves out of this test.
        scene->UpdateOcean(0.0f);
        const Transform& t = scene->GetOceanReflectionObject()->GetTransform();
        EXPECT_FLOAT_EQ(t.GetTranslation().y, c.level + 0.25f);
        Quaternion expected;
        Quaternion::SetFromEulerAngles(expected, c.angle, 0.0f, 0.0f);
        // The turn is about x alone, so x and w are the components that carry the angle.
        EXPECT_NEAR(t.GetRotation().x, expected.x, 1e-6f) << c.level;
        EXPECT_NEAR(t.GetRotation().w, expected.w, 1e-6f) << c.level;
    }
    EXPECT_EQ(Maps()->GetRefraction().viewDistance, 321.0f);
    EXPECT_EQ(Maps()->GetReflectionClipOffset(), 77.0f);
}

TEST_F(OceanTest, TimeGrowsAndTheCentreSnapsToTwoCells) {
    ASSERT_TRUE(scene->CreateOcean(8, 1.5f, 4.0f));
    AddCamera({7.0f, 4.0f, -4.0f});
    scene->EditOceanSettings().TimeScale = 0.5f;
    const float time = scene->GetOceanSettings().Time;
    scene->UpdateOcean(0.2f);
    // 0.2 seconds at half speed add 0.1.
    EXPECT_FLOAT_EQ(scene->GetOceanSettings().Time, time + 0.1f);
    // 7 - fmod(7, 3) = 6; -4 - fmod(-4, 3) = -3.
    EXPECT_EQ(scene->GetOceanSettings().Center.x, 6.0f);
    EXPECT_EQ(scene->GetOceanSettings().Center.z, -3.0f);
}

TEST_F(OceanTest, FarCameraCoordinatesStayInRange) {
    ASSERT_TRUE(scene->CreateOcean(8, 0.001f, 4.0f));
    // These values are close to the largest float, and dividing them by a cell of 0.001 overflows
    // it. The sample indices derived from the position have to stay usable all the same.
    AddCamera({3e38f, 1.0f, -3e38f});
    scene->UpdateOcean(0.1f);
    EXPECT_TRUE(std::isfinite(Position(9).y));
}

TEST_F(OceanTest, TimeScaleZeroFreezesAndPostsNothing) {
    maker.withUpdater = true;
    // The fixture's kernel was started without an updater. The restart asks the maker again, this
    // time with withUpdater set, and the render map class has to be registered once more.
    Kernel::GetInstance()->Shutdown();
    ASSERT_TRUE(Kernel::GetInstance()->Init(0));
    ResourceFactory::RegisterClass(22, &MakeRenderMap);
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
    AddCamera({0.0f, 3.0f, 0.0f});
    scene->EditOceanSettings().TimeScale = 0.0f;
    scene->EditOceanSettings().Center.y = 2.0f;
    const float time = scene->GetOceanSettings().Time;
    scene->UpdateOcean(1.0f);
    EXPECT_EQ(scene->GetOceanSettings().Time, time);
    // With time frozen the grid is left alone and no step is posted, so the worker thread has not
    // been started either.
    EXPECT_EQ(Position(9).y, 0.0f);
    EXPECT_FALSE(Kernel::GetInstance()->GetOceanUpdater()->IsRunning());
    // The reflection object follows the water level even while time stands still.
    EXPECT_FLOAT_EQ(scene->GetOceanReflectionObject()->GetTransform().GetTranslation().y, 2.0f);
    scene->EditOceanSettings().TimeScale = 1.0f;
    scene->UpdateOcean(0.1f);
    EXPECT_TRUE(Kernel::GetInstance()->GetOceanUpdater()->IsRunning());
    EXPECT_NE(Position(9).y, 0.0f);
    // Waits for the step that may still be on the worker, so none is in flight when the fixture
    // takes things down.
    scene->DestroyOcean(false);
}

TEST_F(OceanTest, HeightsFadeWithDistanceAndNormalsStayOnTheBorder) {
    SetRenderToTexture(true);
    scene->EditOceanSettings().WaveHeight = 5.0f;
    ASSERT_TRUE(scene->CreateOcean(16, 1.0f, 4.0f));
    AddCamera({0.0f, 0.0f, 0.0f});
    scene->UpdateOcean(0.1f);
    const float* heights = scene->GetOceanRuntime().Heights->GetReal();
    // The far ring is past the fade: flat.
    for (u32 b = 0; b < 16; ++b) {
        // Rows a = 0 and a = 15 lie far outside the fade distance of 12, and their height must be
        // exactly 0.
        EXPECT_EQ(Position(b).y, 0.0f);
        EXPECT_EQ(Position(15 * 16 + b).y, 0.0f);
    }
    // Near the camera the height is the sample scaled by the fade.
    const u32 a = 8, b = 7;
    const Vector3 p = Position(a * 16 + b);
    const float d = std::sqrt(p.x * p.x + p.z * p.z);
    // The vertex is at x 0.5 and z -0.5, so d is 0.707. The fade reaches 0 at 1.5 times half the
    // grid width, 12 units, which leaves 1 - 0.059 = 0.941 here.
    const float fade = 1.0f - d / (1.5f * 16.0f * 0.5f);
    EXPECT_NEAR(p.y, fade * 5.0f * (heights[a * 16 + b] - 0.5f), 1e-5f);
    bool tilted = false;
    for (u32 i = 0; i < 16; ++i) {
        // Takes one vertex from each of the four sides. Their normals stay exactly upright because
        // the update writes inner vertices only.
        for (const u32 v : {i, 15 * 16 + i, i * 16, i * 16 + 15}) {
            const Vector3 n = Normal(v);
            EXPECT_EQ(n.y, 1.0f) << v;
        }
        // i % 14 + 1 stays within 1 to 14, the inner part of row 7.
        const Vector3 inner = Normal(7 * 16 + i % 14 + 1);
        tilted = tilted || inner.x != 0.0f || inner.z != 0.0f;
    }
    EXPECT_TRUE(tilted);
}

TEST_F(OceanTest, VertexAlphaFollowsTheViewAndDistanceTerms) {
    struct Case {
        float bias;
        float opaqueDistance;
        bool blueFirst;
        u32 expected;
    };
    // The camera looks along z over a flat grid: n . view = 0, so the
    // angle term is bias + 1. Water colour 0x405060FF.
    const u32 distanceAlpha = static_cast<u32>(std::sqrt(0.25f + 9.0f + 0.25f) / 4.0f * 255.0f);
    const Case cases[] = {
        {-10.0f, 0.0f, false, 0x00405060u},
        {2.0f, 0.0f, false, 0xFF405060u},
        {-10.0f, 0.0f, true, 0x00605040u},
        {-0.5f, 0.0f, false, 0x7F405060u},
        // Camera 3 above the level, vertex (4, 4) at x = z = 0.5.
        {-10.0f, 4.0f, false, distanceAlpha << 24 | 0x405060u},
        {-0.5f, 4.0f, false, 0xFF405060u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bias " << c.bias << " opaque " << c.opaqueDistance);
        // Swaps red and blue in the stored word, so 405060 becomes 605040 while alpha keeps its
        // place in the top byte.
        Device()->BlueFirstVertexColors = c.blueFirst ? 1 : 0;
        scene->EditOceanSettings().FresnelBias = c.bias;
        scene->EditOceanSettings().FresnelPower = 1.0f;
        // A distance of 0 turns the distance term off instead of dividing by it.
        scene->EditOceanSettings().OpaqueDistance = c.opaqueDistance;
        // Nearly flat water keeps the waves from shifting the angle or the distance.
        scene->EditOceanSettings().WaveHeight = 1e-6f;
        ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
        AddCamera({0.0f, 3.0f, 0.0f});
        scene->UpdateOcean(0.0f);
        EXPECT_EQ(Color(4 * 8 + 4), c.expected);
        // The border keeps its creation colour.
        EXPECT_EQ(Color(0), 0xFFFFFFFFu);
    }
}

// ---- queries

TEST_F(OceanTest, QueriesOutsideOrOnTheBorderGiveTheLevel) {
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
    // Eight cells of size 1 centred on x 10 and z 20 reach from 6 to 14 and from 16 to 24. Points
    // exactly on these limits already count as outside, and so does NaN, which has to be rejected
    // by the range test.
    scene->EditOceanSettings().Center = {10.0f, 3.0f, 20.0f};
    // e = 4.
    const float points[][2] = {{14.0f, 20.0f}, {6.0f, 20.0f}, {10.0f, 24.0f}, {100.0f, 0.0f}, {NAN, 20.0f}};
    for (const auto& p : points) {
        EXPECT_EQ(scene->GetOceanHeightAt(p[0], p[1]), 3.0f);
        const Vector3 n = scene->GetOceanNormalAt(p[0], p[1]);
        EXPECT_EQ(n.x, 0.0f);
        EXPECT_EQ(n.y, 1.0f);
        EXPECT_EQ(n.z, 0.0f);
    }
}

TEST_F(OceanTest, QueriesInsideInterpolateBilinearly) {
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
    GFXVertexBuffer* vertices = Vertices();
    ASSERT_TRUE(vertices->Lock(GFXVertexBuffer::kLockReadWrite, 0, 0, false));
    for (u32 v = 0; v < 64; ++v) {
        float* p = reinterpret_cast<float*>(vertices->GetLockPointer() + v * vertices->GetStride());
        // A height that is linear in a and b is reproduced exactly by bilinear interpolation, so
        // the expected value can be written as a formula. A mix-up of the two axes would show at
        // once.
        p[1] = static_cast<float>(v);  // y = 8a + b
    }
    // The buffer is unlocked before the queries read it.
    vertices->Unlock();
    scene->EditOceanSettings().Center.y = 1.0f;
    // gx = 0.25 + 4 = 4.25, gz = -1.5 + 4 = 2.5: 8 * 4.25 + 2.5.
    EXPECT_FLOAT_EQ(scene->GetOceanHeightAt(0.25f, -1.5f), 1.0f + 8.0f * 4.25f + 2.5f);
    // Near the far edge of an even grid the corners stay on the grid.
    EXPECT_TRUE(std::isfinite(scene->GetOceanHeightAt(3.75f, 3.75f)));
    // Without normals in the format the normal is up.
    EXPECT_EQ(scene->GetOceanNormalAt(0.25f, -1.5f).y, 1.0f);
}

// ---- setters

TEST_F(OceanTest, WaveHeightZeroFlattensAtOnceAndResumes) {
    SetRenderToTexture(true);
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
    AddCamera({0.0f, 1.0f, 0.0f});
    scene->UpdateOcean(0.1f);
    ASSERT_NE(Position(9).y, 0.0f);
    // The setter itself flattens positions and normals, with no update in between. Later updates
    // keep the water flat until the height is raised again.
    scene->SetOceanWaveHeight(0.0f);
    for (u32 v = 0; v < 64; ++v) {
        EXPECT_EQ(Position(v).y, 0.0f);
        EXPECT_EQ(Normal(v).y, 1.0f);
    }
    scene->UpdateOcean(0.1f);
    EXPECT_EQ(Position(9).y, 0.0f);
    scene->SetOceanWaveHeight(2.0f);
    scene->UpdateOcean(0.1f);
    EXPECT_NE(Position(9).y, 0.0f);
}

TEST_F(OceanTest, ColoursAndFogReachTheRenderMapSettings) {
    // Set before there is an ocean: the colour is stored and has to reach the reflection settings
    // at creation.
    scene->SetOceanColor(0x11223344u);
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
    EXPECT_EQ(Maps()->GetReflection().clearColor, 0x11223344u);
    EXPECT_EQ(Maps()->GetRefraction().clearColor, 0x405060FFu);
    // With an ocean present the setters pass the value on at once. The water colour goes to both
    // the clear colour and the fog colour of the refraction.
    scene->SetOceanWaterColor(0xA0B0C0D0u);
    scene->SetOceanFogDensity(0.5f);
    EXPECT_EQ(Maps()->GetRefraction().clearColor, 0xA0B0C0D0u);
    EXPECT_EQ(Maps()->GetRefraction().fogColor, 0xA0B0C0D0u);
    EXPECT_EQ(Maps()->GetRefraction().fogDensity, 0.5f);
    EXPECT_EQ(scene->GetOceanSettings().WaterColor, 0xA0B0C0D0u);
    EXPECT_NE(Maps()->GetReflectionMap(), nullptr);
}

TEST_F(OceanTest, RefractionFromFrameTogglesTheSecondMap) {
    SetRenderToTexture(true);
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
    ASSERT_NE(Maps()->GetRefractionMap(), nullptr);
    scene->SetOceanRefractionFromFrame(true);
    // When refraction is taken from the frame the second map is not needed and is dropped. Turning
    // the option off creates it again.
    EXPECT_EQ(Maps()->GetRefractionMap(), nullptr);
    EXPECT_EQ(scene->GetOceanSettings().Flags & 0x2, 0x2);
    scene->SetOceanRefractionFromFrame(false);
    EXPECT_NE(Maps()->GetRefractionMap(), nullptr);
    EXPECT_EQ(scene->GetOceanSettings().Flags & 0x2, 0);
    scene->DestroyOcean(false);
    // Without an ocean there is no map to change, but the choice must still be kept in bit 0x2 of
    // the flags.
    scene->SetOceanRefractionFromFrame(true);
    EXPECT_EQ(scene->GetOceanSettings().Flags & 0x2, 0x2);
}

// ---- section

std::string WriteSection(Scene* scene) {
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, ""));
    EXPECT_TRUE(scene->WriteOceanSection(file));
    // Gives the section with its leading 4-byte size, which counts the bytes after it.
    return MemoryFileBytes(file);
}

// The version decides which of the trailing fields are expected in the bytes, so data and version
// have to fit together.
bool ReadSection(Scene* scene, const std::string& bytes, u8 version) {
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, bytes));
    return scene->ReadOceanSection(file, version);
}

TEST_F(OceanTest, SectionRoundTripRecreatesTheOcean) {
    // The values differ from one another, so two fields swapped between writing and reading would
    // be noticed.
    SceneOceanSettings& s = scene->EditOceanSettings();
    s.Center = {1.0f, 2.0f, 3.0f};
    s.WaveHeight = 4.0f;
    s.TimeScale = 0.7f;
    s.Wind[0] = 3.0f;
    s.Wind[1] = -1.0f;
    s.Color = 0x01020304u;
    s.WaterColor = 0x05060708u;
    s.FogDensity = 0.3f;
    s.ReflectionDistortion = 0.4f;
    s.RefractionDistortion = 0.6f;
    s.OpaqueDistance = 50.0f;
    s.NormalMapTiling = 0.2f;
    s.FoamMapTiling = 0.9f;
    s.FresnelPower = 5.0f;
    s.FresnelBias = 0.05f;
    s.ReflectionOffset = -0.5f;
    s.EdgeFadeDepth = 1.5f;
    s.Flags = 0x1;
    ASSERT_TRUE(scene->CreateOcean(16, 2.0f, 8.0f));
    Resource* foam = ResourceFactory::GetInstance()->GetResource(1, String("Water/seafoam"));
    ASSERT_NE(foam, nullptr);
    scene->SetOceanFoamTexture(static_cast<GFXTexture*>(foam));
    foam->Release();
    const std::string bytes = WriteSection(scene);
    // Chunk size, then 93 bytes and the name.
    ASSERT_EQ(bytes.size(), 4u + 93u + 13u);
    EXPECT_EQ(static_cast<u8>(bytes[4]), 1);
    // Colours as little-endian words: alpha first.
    EXPECT_EQ(bytes.substr(4 + 1 + 12 + 2 + 16 + 8, 4), std::string("\x04\x03\x02\x01", 4));

    Scene* other = MEM_NEW(kMemoryTagObjects, Scene);
    ASSERT_TRUE(ReadSection(other, bytes, 42));
    EXPECT_TRUE(other->HasOcean());
    // Writing the copy again and comparing bytes covers every stored field in one check.
    EXPECT_EQ(WriteSection(other), bytes);
    EXPECT_EQ(other->GetOceanSettings().GridSize, 16);
    EXPECT_EQ(other->GetOceanSettings().Flags, 0x1);
    // Both scenes get the same object, because the factory hands out one resource per class and
    // name.
    EXPECT_EQ(other->GetOceanFoamTexture(), scene->GetOceanFoamTexture());
    other->Release();
}

TEST_F(OceanTest, OldVersionsLeaveTheLaterFieldsAlone) {
    // The source scene has no ocean, but its settings are written in full. These three are the
    // last 10 bytes: 4, 4 and 2.
    scene->EditOceanSettings().ReflectionOffset = 9.0f;
    scene->EditOceanSettings().EdgeFadeDepth = 8.0f;
    scene->EditOceanSettings().Flags = 0x2;
    const std::string bytes = WriteSection(scene);
    struct Case {
        u8 version;
        float offset;
        float fade;
        u16 flags;
    };
    for (const Case c : {Case{31, 1.0f, 2.0f, 0}, Case{32, 1.0f, 2.0f, 0}, Case{33, 9.0f, 2.0f, 0},
                         Case{36, 9.0f, 8.0f, 0}, Case{40, 9.0f, 8.0f, 0x2}}) {
        Scene* other = MEM_NEW(kMemoryTagObjects, Scene);
        other->EditOceanSettings().ReflectionOffset = 1.0f;
        other->EditOceanSettings().EdgeFadeDepth = 2.0f;
        // v32 content is shorter: cut the tail the version does not have.
        const u32 tail = (c.version > 32 ? 4 : 0) + (c.version > 35 ? 4 : 0) + (c.version > 39 ? 2 : 0);
        std::string cut = bytes.substr(0, bytes.size() - 10 + tail);
        const u32 size = static_cast<u32>(cut.size() - 4);
        // The size in front must match the shortened content, or the read would fail for a reason
        // this test is not about.
        std::memcpy(cut.data(), &size, 4);
        EXPECT_TRUE(ReadSection(other, cut, c.version));
        EXPECT_EQ(other->GetOceanSettings().ReflectionOffset, c.offset) << int(c.version);
        EXPECT_EQ(other->GetOceanSettings().EdgeFadeDepth, c.fade) << int(c.version);
        EXPECT_EQ(other->GetOceanSettings().Flags, c.flags) << int(c.version);
        EXPECT_FALSE(other->HasOcean());
        other->Release();
    }
}

TEST_F(OceanTest, BadFoamNamesAndTruncationAreRefused) {
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
    const std::string bytes = WriteSection(scene);
    auto withName = [&](const std::string& name) {
        // Without foam the section ends in a name length of 0 and the 10 late bytes, 14 together.
        // They are cut off, the new length and name go in, and the 10 bytes are put back.
        std::string out = bytes.substr(0, bytes.size() - 14);
        const u32 count = static_cast<u32>(name.size());
        out.append(reinterpret_cast<const char*>(&count), 4);
        out += name;
        out += bytes.substr(bytes.size() - 10);
        const u32 size = static_cast<u32>(out.size() - 4);
        std::memcpy(out.data(), &size, 4);
        return out;
    };
    struct Case {
        std::string name;
        const char* log;
    };
    // The first name is valid but its load fails. The second ends in "foam" and would load, so
    // only the check of the name itself can turn it down. In both cases the section is still
    // accepted and the ocean made, just without foam.
    for (const Case& c : {Case{"Water/missing", "Could not load ocean foam texture"},
                          Case{"../up/foam", "Bad resource file name"}}) {
        LogRecorder log;
        Scene* other = MEM_NEW(kMemoryTagObjects, Scene);
        EXPECT_TRUE(ReadSection(other, withName(c.name), 42));
        EXPECT_TRUE(log.Contains(c.log)) << c.name;
        EXPECT_TRUE(other->HasOcean());
        EXPECT_EQ(other->GetOceanFoamTexture(), nullptr);
        other->Release();
    }
    // Truncated anywhere: an error, nothing changes.
    for (size_t cut = 4; cut + 1 < bytes.size(); cut += 7) {
        std::string shortened = bytes.substr(0, cut);
        const u32 size = static_cast<u32>(cut - 4);
        std::memcpy(shortened.data(), &size, 4);
        Scene* other = MEM_NEW(kMemoryTagObjects, Scene);
        other->EditOceanSettings().FresnelPower = 123.0f;
        EXPECT_FALSE(ReadSection(other, shortened, 42)) << cut;
        // The marker survives because settings are taken over only after the whole section has
        // been read.
        EXPECT_EQ(other->GetOceanSettings().FresnelPower, 123.0f);
        EXPECT_FALSE(other->HasOcean());
        other->Release();
    }
    // The size claims 80 bytes and none follow.
    EXPECT_FALSE(ReadSection(scene, std::string("\x50\x00\x00\x00", 4), 42));
}

// ---- worker

// Holds its loop until released, so requests stay in the ring.
class HeldUpdater : public SceneOceanUpdaterThread {
public:
    // Polls until the test sets released, then hands over to the real loop. The flag is atomic
    // because another thread sets it.
    i32 Run() override {
        while (!released.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return SceneOceanUpdaterThread::Run();
    }
    std::atomic<bool> released{false};
};

TEST(OceanUpdater, IdentityAndAFullRing) {
    HeldUpdater updater;
    EXPECT_STREQ(updater.GetName(), "SceneOceanUpdaterThread");
    EXPECT_FLOAT_EQ(updater.GetPriority(), -0.3f);
    EXPECT_EQ(updater.GetProcessorHint(), 3);
    // Constructing the updater does not start its thread.
    EXPECT_FALSE(updater.IsRunning());
    Scene* scenes[5];
    for (Scene*& s : scenes) {
        s = MEM_NEW(kMemoryTagObjects, Scene);
    }
    // The ring has room for four requests. Accepting one marks its scene busy at once, before the
    // worker has touched it; the refused fifth scene must not be marked, or its release would wait
    // for a step that does not come.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(updater.Post(scenes[i], {0.0f, 0.0f, 0.0f}));
        EXPECT_TRUE(scenes[i]->IsOceanBusy());
    }
    EXPECT_FALSE(updater.Post(scenes[4], {0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(scenes[4]->IsOceanBusy());
    // Must come before the releases: they wait for the posted steps, and the held worker would
    // keep them waiting forever.
    updater.released.store(true);
    for (Scene* s : scenes) {
        // Release waits for its step through DestroyOcean.
        s->Release();
    }
    EXPECT_EQ(updater.GetPendingCount(), 0u);
}

TEST_F(OceanTest, DestroyWaitsForARunningStep) {
    ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
    HeldUpdater updater;
    ASSERT_TRUE(updater.Post(scene, {0.0f, 0.0f, 0.0f}));
    std::atomic<bool> releasedBeforeReturn{false};
    std::thread releaser([&]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Set ahead of released, so that the flag is already true when the worker can finish. If
        // DestroyOcean returned without waiting, the check below would most likely still find it
        // false.
        releasedBeforeReturn.store(true);
        updater.released.store(true);
    });
    scene->DestroyOcean(false);
    EXPECT_TRUE(releasedBeforeReturn.load());
    EXPECT_FALSE(scene->IsOceanBusy());
    EXPECT_FALSE(scene->HasOcean());
    // The thread refers to locals of this test and has to end before they go out of scope.
    releaser.join();
}

}  // namespace
