// Ocean drawing on a recording device: the values handed to the device in
// order, no drawing in reflection or refraction passes, fog on the
// material, missing surface maps, and the screen-reflection branch.

#include <gtest/gtest.h>

#include "../../LowLevel/Graphics/GFXMeshFixture.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectRenderMapAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "support/RendererFakeDevices.h"

namespace {

using renderer_fakes::EffectRecordingDevice;

// Ties a renderer to a recording device and to a scene with one ocean, then draws and inspects
// what the device stored. SetUp fills the camera lens and the ocean settings, each test calls
// DrawOcean, and the checks read the recorded draws, world matrices, depth-write states and fog
// switch. The renderer is handed plain pointers to the device and the scene, so TearDown has to
// detach them in a fixed order.
class Ocean : public mesh_test::MeshFixture {
protected:
    void SetUp() override {
        MeshFixture::SetUp();
        renderer = std::make_unique<Renderer>();
        renderer->device = &device;
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        renderer->scene = scene;
        ASSERT_TRUE(scene->CreateOcean(8, 1.0f, 4.0f));
        camera = factory.CreateObject(Object::kAttributeCamera, 0);
        auto* lens = static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera));
        lens->SetNearClipDistance(0.25f);
        lens->SetFarClipDistance(500.0f);
        // The scalar settings from 4 to 12 have no repeats, so two of them swapped on their way to
        // the device would fail the first test.
        SceneOceanSettings& s = scene->EditOceanSettings();
        s.Center = {1, 2, 3};
        s.EdgeFadeDepth = 4.0f;            // L
        s.WaterColor = 0x10203040u;        // colour setting
        s.FogDensity = 0.5f;               // D
        s.Color = 0x50607080u;             // ocean colour
        s.NormalMapTiling = 5.0f;          // E
        s.FoamMapTiling = 6.0f;            // F
        s.WaveHeight = 7.0f;               // ocean height
        s.ReflectionDistortion = 8.0f;     // I
        s.RefractionDistortion = 9.0f;     // J
        s.FresnelPower = 10.0f;            // G
        s.FresnelBias = 11.0f;             // H
        s.OpaqueDistance = 12.0f;          // K
        s.NormalMapScrollSpeed[0] = 1.0f;  // vector B
        s.NormalMapScrollSpeed[1] = 2.0f;
        s.FoamMapScrollSpeed[0] = 3.0f;  // vector A
        s.FoamMapScrollSpeed[1] = 4.0f;
        // Scroll speeds are multiplied by this frame time, so half a second halves each of them in
        // the recorded draw.
        device.FrameTime = 0.5f;
    }
    void TearDown() override {
        // The device is a member and outlives this function, so whatever the draw left bound is
        // unbound before the ocean and the renderer go away.
        device.SetMaterial(nullptr);
        device.SetVertexBuffer(nullptr);
        device.SetIndexBuffer(nullptr);
        device.SetDrawStreams(nullptr, nullptr, nullptr, nullptr);
        camera->Release();
        // Cleared before the scene is released, so that destroying the renderer cannot meet a
        // pointer to a scene that is gone.
        renderer->scene = nullptr;
        scene->DestroyOcean(false);
        scene->Release();
        renderer.reset();
        MeshFixture::TearDown();
    }

    EffectRecordingDevice device;
    std::unique_ptr<Renderer> renderer;
    ObjectFactory factory;
    Scene* scene = nullptr;
    Object* camera = nullptr;
};

TEST_F(Ocean, ValuesReachTheDeviceInOrder) {
    renderer->DrawOcean(camera, true);
    ASSERT_EQ(device.oceans.size(), 1u);
    const GFXDevice::OceanDraw& d = device.oceans[0];
    EXPECT_EQ(d.depthTexture, nullptr);
    EXPECT_FLOAT_EQ(d.depthFadeDistance, 4.0f);
    // The clip distances come from the camera's lens, not from the ocean settings.
    EXPECT_FLOAT_EQ(d.nearDistance, 0.25f);
    EXPECT_FLOAT_EQ(d.farDistance, 500.0f);
    EXPECT_FALSE(d.refraction);
    EXPECT_EQ(d.refractionColor, 0x10203040u);
    EXPECT_FLOAT_EQ(d.refractionValue, 0.5f);
    EXPECT_EQ(d.surfaceColor, 0x50607080u);
    // The surface object's render maps.
    Object* surface = scene->GetOceanReflectionObject();
    ASSERT_NE(surface, nullptr);
    const auto* maps = static_cast<ObjectRenderMapAttributes*>(surface->GetAttributes(Object::kAttributeRenderMap));
    ASSERT_NE(maps, nullptr);
    // A surface without a given map yields null, so the two comparisons below also hold when the
    // device must receive no texture.
    auto texture = [](Resource* map) {
        return map != nullptr ? static_cast<GFXRenderMap*>(map)->GetTexture() : nullptr;
    };
    EXPECT_EQ(d.reflectionTexture, texture(maps->GetReflectionMap()));
    EXPECT_EQ(d.refractionTexture, texture(maps->GetRefractionMap()));
    EXPECT_EQ(d.detailTextureA, scene->GetOceanNormalMapTexture());
    // After one draw the offset is speed times frame time: the normal map's 1 and 2 become 0.5 and
    // 1, and the foam map's 3 and 4 become 1.5 and 2 in scrollB.
    EXPECT_FLOAT_EQ(d.scrollA[0], 0.5f);
    EXPECT_FLOAT_EQ(d.scrollA[1], 1.0f);
    EXPECT_FLOAT_EQ(d.valueE, 5.0f);
    EXPECT_FLOAT_EQ(d.scrollB[0], 1.5f);
    EXPECT_FLOAT_EQ(d.scrollB[1], 2.0f);
    EXPECT_FLOAT_EQ(d.valueF, 6.0f);
    EXPECT_FLOAT_EQ(d.waveScale, 7.0f);
    EXPECT_FLOAT_EQ(d.valueI, 8.0f);
    EXPECT_FLOAT_EQ(d.valueJ, 9.0f);
    EXPECT_FLOAT_EQ(d.valueG, 10.0f);
    EXPECT_FLOAT_EQ(d.valueH, 11.0f);
    EXPECT_FLOAT_EQ(d.valueK, 12.0f);
    EXPECT_FALSE(d.constantOption);
    ASSERT_EQ(device.worlds.size(), 1u);
    // Elements 12 and 14 carry the x and z of the ocean's centre (1, 2, 3).
    EXPECT_FLOAT_EQ(device.worlds[0].m[12], 1.0f);
    EXPECT_FLOAT_EQ(device.worlds[0].m[14], 3.0f);
    // The second matrix has the centre's height negated, as the inverse of a translation would.
    EXPECT_FLOAT_EQ(device.WorldMatrix2.m[13], -2.0f);
    EXPECT_EQ(device.depthWrites[0], 1);
}

TEST_F(Ocean, NothingInReflectionOrRefractionPasses) {
    // The two pass markers are raised one at a time, so each must stop the drawing on its own.
    renderer->reflectionPass = 1;
    renderer->DrawOcean(camera, false);
    renderer->reflectionPass = 0;
    renderer->refractionPass = 1;
    renderer->DrawOcean(camera, false);
    // The check covers both draws and is stricter than counting oceans: no call at all may have
    // been recorded.
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(Ocean, MaterialReceivesFogOnlyWithDensityAndTheFogFlag) {
    struct Case {
        u16 flags;
        float density;
        bool receives;
    };
    // Held on for every case, so that only the flag and the density decide the outcome.
    renderer->fogSwitchA = 1;
    // The renderer is kept across the cases, so the last one also shows that the material flag set
    // by the second is taken away again.
    for (const Case& c : {Case{0x1, 0.0f, false}, Case{0x1, 0.01f, true}, Case{0x0, 0.01f, false}}) {
        scene->EditOceanSettings().Flags = c.flags;
        scene->EditEnvironment().FogDensity = c.density;
        renderer->DrawOcean(camera, true);
        ASSERT_NE(renderer->oceanMaterial, nullptr);
        EXPECT_EQ((renderer->oceanMaterial->GetMaterialFlags() & GFXMaterial::kFlag0x400) != 0, c.receives)
            << c.flags << " " << c.density;
        // The device's fog follows the flag alone: in the first case it is on although zero
        // density keeps the material flag off.
        EXPECT_EQ(device.FogEnabled, (c.flags & 1) != 0 ? 1 : 0);
    }
}

TEST_F(Ocean, ScreenReflectionNeedsTheCapabilityAndATarget) {
    // Forced on, but without a render target there is no frame to copy.
    device.ScreenReflection = 1;
    scene->EditOceanSettings().Flags = SceneOceanSettings::kFlagRefractionFromFrame;
    renderer->DrawOcean(camera, true);
    // The ocean is still drawn once; only the frame copy is dropped, leaving a null texture and
    // refraction off.
    ASSERT_EQ(device.oceans.size(), 1u);
    EXPECT_EQ(device.oceans[0].depthTexture, nullptr);
    EXPECT_FALSE(device.oceans[0].refraction);
}

}  // namespace
