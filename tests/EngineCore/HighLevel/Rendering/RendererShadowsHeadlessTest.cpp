// Shadows on the software rasteriser: a box above a white ground under a
// light shining straight down darkens the ground below the box and leaves
// the ground beside it, with and without PCF, with depth maps or depth
// packed into colour maps, and when the maps cannot be bound as targets.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../LowLevel/Graphics/GFXTextureHeadlessFixture.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererShadows.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/LogRecorder.h"
#include "support/ProgramBinders.h"

namespace {

class ShadowsHeadless : public texture_fixture::HeadlessTextures {
protected:
    void SetUp() override {
        HeadlessTextures::SetUp();
        // Earlier tests may have emptied the table: the receiver programs
        // are built-in texts.
        GFXDevice::ResetSpecialProgramTexts();
        LitProgramPair::InstallTexts();
        Device()->SetProgramBinder(&mBinder);
        mScene = MEM_NEW(kMemoryTagObjects, Scene);
        mScene->EditEnvironment().ShadowColor = 0x404040FF;
        mRenderer = std::make_unique<Renderer>();
        mRenderer->device = Device();
        mRenderer->scene = mScene;
        mCaps = Device()->Caps;
        mPostEffectPasses = Device()->PostEffectPasses;
    }
    void TearDown() override {
        GFXDevice* device = Device();
        device->Caps = mCaps;
        device->PostEffectPasses = mPostEffectPasses;
        device->SetProgramBinder(nullptr);
        mRenderer->scene = nullptr;
        mRenderer.reset();
        for (Object* object : mObjects) {
            object->Release();
        }
        mScene->Release();
        for (Resource* resource : mResources) {
            resource->Release();
        }
        device->ReleaseShaderPrograms();
        GFXDevice::ResetSpecialProgramTexts();
        HeadlessTextures::TearDown();
    }

    // A mesh of one subset: corners (position, normal up) and triangles.
    GFXMesh* MakeMesh(const std::vector<Vector3>& corners, const std::vector<u32>& faces, const Box& box) {
        auto* mesh = static_cast<GFXMesh*>(ResourceFactory::GetInstance()->CreateTemporaryResource(2));
        mResources.push_back(mesh);
        GFXMeshSubset* subset = mesh->AddSubset();
        GFXVertexBuffer* vertices = nullptr;
        const u32 count = static_cast<u32>(corners.size());
        EXPECT_TRUE(GFXVertexBuffer::Create(1, 0, 0, count, &vertices));
        EXPECT_TRUE(vertices->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false));
        for (u32 i = 0; i < count; ++i) {
            const float v[8] = {corners[i].x, corners[i].y, corners[i].z, 0, 1, 0, 0, 0};
            std::memcpy(vertices->GetLockPointer() + i * vertices->GetStride(), v, sizeof(v));
        }
        vertices->Unlock();
        subset->SetVertexBuffer(vertices);
        vertices->Release();
        GFXIndexBuffer* indices = nullptr;
        const u32 indexCount = static_cast<u32>(faces.size());
        EXPECT_TRUE(GFXIndexBuffer::Create(2, 0, 0, indexCount, &indices));
        EXPECT_TRUE(indices->Lock(GFXIndexBuffer::kLockWrite, 0, 0, false));
        for (u32 i = 0; i < indexCount; ++i) {
            indices->SetLockedIndex(i, faces[i]);
        }
        indices->Unlock();
        subset->SetIndexBuffer(indices);
        indices->Release();
        subset->SetBoundingBox(box);
        mesh->SetBoundingBox(box);
        return mesh;
    }
    // The ground: a square at y = 0, front face up.
    GFXMesh* GroundMesh(float half) {
        const Box box = {{-half, -0.01f, -half}, {half, 0.0f, half}};
        return MakeMesh({{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}}, {0, 1, 2, 0, 2, 3},
                        box);
    }
    GFXMesh* BoxMesh(const Box& box) {
        std::vector<Vector3> corners;
        for (u32 i = 0; i < 8; ++i) {
            corners.push_back({(i & 1) != 0 ? box.max.x : box.min.x, (i & 2) != 0 ? box.max.y : box.min.y,
                               (i & 4) != 0 ? box.max.z : box.min.z});
        }
        return MakeMesh(corners, {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                  2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3},
                        box);
    }
    GFXMaterial* Material(bool casts, bool receives) {
        GFXMaterial* material = nullptr;
        EXPECT_TRUE(GFXMaterial::Create(&material));
        material->SetEmissiveColor(0xFFFFFFFF);
        material->SetDiffuseColor(0x000000FF);
        material->SetFlag0x2000(casts);
        material->SetFlag0x4000(receives);
        mResources.push_back(material);
        return material;
    }
    Object* Shape(GFXMesh* mesh, GFXMaterial* material) {
        Object* o = ObjectFactory::GetCurrent()->CreateObject(Object::kAttributeShape, 0);
        mObjects.push_back(o);
        auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
        EXPECT_TRUE(shape->SetMesh(mesh));
        shape->GetMeshInstance()->SetSubsetMaterial(0, material);
        o->SetStateFlag(Object::kStateVisible, true);
        o->UpdateTransformHierarchy(true);
        o->UpdateBoundingBox();
        return o;
    }
    Object* Camera() {
        Object* o = ObjectFactory::GetCurrent()->CreateObject(Object::kAttributeCamera, 0);
        mObjects.push_back(o);
        o->GetTransform().SetTranslation({0.0f, 14.0f, 10.0f}, Transform::kSpaceGlobal);
        Quaternion q;
        Quaternion::SetFromAxisAngle(q, {1.0f, 0.0f, 0.0f}, 0.9f);
        o->GetTransform().SetRotation(q, Transform::kSpaceGlobal);
        o->UpdateTransformHierarchy(true);
        auto* lens = static_cast<ObjectCameraAttributes*>(o->GetAttributes(Object::kAttributeCamera));
        lens->SetNearClipDistance(1.0f);
        lens->SetFarClipDistance(100.0f);
        lens->UpdateProjection(1.0f, 0);
        return o;
    }
    Object* Light() {
        Object* o = ObjectFactory::GetCurrent()->CreateObject(Object::kAttributeLight, 0);
        mObjects.push_back(o);
        static_cast<ObjectLightAttributes*>(o->GetAttributes(Object::kAttributeLight))->SetType(2);
        Quaternion q;
        Quaternion::SetFromAxisAngle(q, {1.0f, 0.0f, 0.0f}, kPi * 0.5f);
        o->GetTransform().SetRotation(q, Transform::kSpaceGlobal);
        o->UpdateTransformHierarchy(true);
        return o;
    }
    // The pixel where a world point lands, top row first.
    static void PixelOf(const ObjectCameraAttributes* lens, const Vector3& p, u32* x, u32* y) {
        Vector3 ndc;
        Matrix44::TransformCoord(ndc, lens->GetViewProjection(), p);
        *x = static_cast<u32>((ndc.x * 0.5f + 0.5f) * kWidth);
        *y = kHeight - 1 - static_cast<u32>((ndc.y * 0.5f + 0.5f) * kHeight);
    }

    // The ground drawn white, then the shadows of the view.
    PNGImage Frame(Object* camera, Object* ground, bool* rendered, GFXProgramBinder* shadowBinder = nullptr) {
        GFXDevice* device = Device();
        auto* lens = static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera));
        EXPECT_TRUE(device->BeginFrame(true, true, true));
        EXPECT_TRUE(device->Clear(true, true, true, true, 0x000000FF, true, true, true, true));
        device->SetViewProjection(lens->GetView(), nullptr);
        device->ProjectionMatrix = lens->GetProjection();
        for (u32 i = 0; i < 6; ++i) {
            mRenderer->frustum[i] = lens->GetFrustum().planes[i];
        }
        auto* shape = static_cast<ObjectShapeAttributes*>(ground->GetAttributes(Object::kAttributeShape));
        GFXMeshInstance* instance = shape->GetMeshInstance();
        GFXMeshSubset* subset = instance->GetMesh()->GetSubset(0);
        mRenderer->SetObjectWorldMatrices(camera, ground, instance);
        device->SetMaterial(instance->GetSubsetMaterial(0));
        device->PrimitiveType = subset->GetPrimitiveType();
        device->SetVertexBuffer(subset->GetVertexBuffer());
        device->SetIndexBuffer(subset->GetIndexBuffer());
        device->SetDepthState(1, 1);
        device->SetColorMask(1, 1, 1, 1);
        device->DrawBoundGeometry(0, 0, 15, 1.0f, 0.0f, 1.0f);
        // The shadow passes draw through the device's own programs, whose
        // depth output fills packed maps.
        device->SetProgramBinder(shadowBinder);
        *rendered = mRenderer->shadows->RenderShadows(camera);
        device->SetProgramBinder(&mBinder);
        PNGImage image;
        EXPECT_TRUE(ReadWindow(device, &image));
        device->EndFrame();
        device->ResetRenderState();
        return image;
    }

    // The box over the ground, the camera, the light and the pixels of a
    // shadowed and a lit point of the ground.
    struct Setup {
        Object* ground;
        Object* box;
        Object* camera;
        Object* light;
        u32 shadowX, shadowY, litX, litY;
    };
    Setup MakeSetup() {
        Setup s{};
        s.ground = Shape(GroundMesh(20.0f), Material(false, true));
        s.box = Shape(BoxMesh({{-1.5f, 3.0f, -1.5f}, {1.5f, 5.0f, 1.5f}}), Material(true, false));
        s.camera = Camera();
        s.light = Light();
        auto* lens = static_cast<ObjectCameraAttributes*>(s.camera->GetAttributes(Object::kAttributeCamera));
        PixelOf(lens, {0.0f, 0.0f, -0.5f}, &s.shadowX, &s.shadowY);
        PixelOf(lens, {6.0f, 0.0f, 0.0f}, &s.litX, &s.litY);
        EXPECT_LT(s.shadowX, 128u);
        EXPECT_LT(s.shadowY, 128u);
        EXPECT_LT(s.litX, 128u);
        EXPECT_LT(s.litY, 128u);
        return s;
    }
    // One view: the lists as the renderer fills them, then the frame.
    PNGImage ShadowFrame(const Setup& s, bool* rendered, GFXProgramBinder* shadowBinder = nullptr) {
        RendererShadows* shadows = mRenderer->shadows;
        shadows->ClearLists();
        shadows->casters.Add(s.box);
        shadows->receivers.Add(s.ground);
        shadows->lights.Add(s.light);
        return Frame(s.camera, s.ground, rendered, shadowBinder);
    }
    static u8 Red(const PNGImage& image, u32 x, u32 y) { return image.Pixel(x, y)[0]; }

    LitProgramPair mBinder;
    GFXCapabilities mCaps = {};
    u8 mPostEffectPasses = 0;
    Scene* mScene = nullptr;
    std::unique_ptr<Renderer> mRenderer;
    std::vector<Object*> mObjects;
    std::vector<Resource*> mResources;
};

TEST_F(ShadowsHeadless, BoxDarkensTheGroundBelowIt) {
    // Depth maps (with a colour attachment beside them where the GPU
    // needs one), and depth packed into colour maps where the device has
    // no depth textures.
    struct Mode {
        const char* name;
        u8 depthTextures;
        u8 depthOnlyTargets;
        const char* created;
    };
    const Mode modes[] = {{"depth", 1, 1, "Created depth shadow texture : 512x512"},
                          {"depth and colour", 1, 0, "Created depth shadow texture : 512x512"},
                          {"packed", 0, 1, "Created packed depth shadow texture : 512x512"}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        mRenderer = std::make_unique<Renderer>();
        mRenderer->device = Device();
        mRenderer->scene = mScene;
        Device()->Caps.DepthTexture = mode.depthTextures;
        Device()->Caps.NotNvidia = mode.depthOnlyTargets;
        const Setup s = MakeSetup();
        LogRecorder log;
        for (u32 samples : {0u, 4u}) {
            SCOPED_TRACE(samples);
            RendererShadows* shadows = mRenderer->shadows;
            shadows->SetPCFSampleCount(samples);
            bool rendered = false;
            const PNGImage image = ShadowFrame(s, &rendered);
            EXPECT_TRUE(rendered);
            EXPECT_EQ(shadows->pcfSamples, samples);
            EXPECT_EQ(shadows->HasDepthMap(0), mode.depthTextures != 0);
            EXPECT_EQ(shadows->colorMaps[0] != nullptr, mode.depthTextures == 0 || mode.depthOnlyTargets == 0);
            EXPECT_GT(Red(image, s.litX, s.litY), 200);
            EXPECT_NEAR(Red(image, s.shadowX, s.shadowY), 0x40, 8);
            // Both modes give the same image.
            std::string why;
            const std::string name = samples == 0 ? "shadow-depth-pcf0.png" : "shadow-depth-pcf4.png";
            EXPECT_TRUE(MatchReference("EngineCore/HighLevel/Rendering/references/" + name, image, &why)) << why;
        }
        EXPECT_EQ(log.Count(mode.created), 1);
        // Depth, not mere cover: the box moved below the ground shades
        // nothing on it.
        s.box->GetTransform().SetTranslation({0.0f, -8.0f, 0.0f}, Transform::kSpaceGlobal);
        s.box->UpdateTransformHierarchy(true);
        s.box->UpdateBoundingBox();
        bool rendered = false;
        const PNGImage below = ShadowFrame(s, &rendered);
        EXPECT_TRUE(rendered);
        EXPECT_GT(Red(below, s.shadowX, s.shadowY), 200);
        // The passes leave both fog modes as the shadow work set them.
        EXPECT_EQ(Device()->DistanceFogEnabled, 0);
        EXPECT_EQ(Device()->HeightFogEnabled, 1);
        EXPECT_EQ(Device()->DepthPackingOutput, 0);
        EXPECT_EQ(Device()->CasterPassSwitch, 1);
    }
}

// The device switches of the caster draws, noted at each draw of the
// shadow material.
class CasterStateBinder : public LitProgramPair {
public:
    bool CommitRenderState(GFXDevice* device) override {
        if (device->BoundMaterial == material) {
            switches.push_back({device->CasterPassSwitch, device->DepthPackingOutput});
        }
        return LitProgramPair::CommitRenderState(device);
    }
    const GFXMaterial* material = nullptr;
    std::vector<std::pair<u8, u8>> switches;
};

TEST_F(ShadowsHeadless, CasterDrawsTakeTheirDeviceSwitchesAndGiveThemBack) {
    for (u8 depthTextures : {1, 0}) {
        SCOPED_TRACE(static_cast<int>(depthTextures));
        mRenderer = std::make_unique<Renderer>();
        mRenderer->device = Device();
        mRenderer->scene = mScene;
        Device()->Caps.DepthTexture = depthTextures;
        // Game option 41 turned the caster switch off.
        Device()->SetFlag41(false);
        const Setup s = MakeSetup();
        CasterStateBinder binder;
        binder.material = mRenderer->shadows->shadowMaterial;
        bool rendered = false;
        (void)ShadowFrame(s, &rendered, &binder);
        EXPECT_TRUE(rendered);
        ASSERT_FALSE(binder.switches.empty());
        for (const auto& [casterSwitch, packing] : binder.switches) {
            EXPECT_EQ(casterSwitch, 1);
            EXPECT_EQ(packing, depthTextures == 0 ? 1 : 0);
        }
        EXPECT_EQ(Device()->CasterPassSwitch, 0);
        EXPECT_EQ(Device()->DepthPackingOutput, 0);
        Device()->SetFlag41(true);
    }
}

// The fog of the receiver draws, noted at each of them (no material).
class ReceiverFogBinder : public LitProgramPair {
public:
    bool PrepareFragmentStage(GFXDevice* device) override {
        if (device->BoundMaterial == nullptr) {
            fog.push_back({device->FogEnabled, device->FogDensity});
        }
        return LitProgramPair::PrepareFragmentStage(device);
    }
    std::vector<std::pair<u8, float>> fog;
};

// The passes fog with the scene's density, or 0.001 when the scene's fog
// is off or thinner; afterwards the device has the scene's density and
// colour and the camera's clip range back.
TEST_F(ShadowsHeadless, ReceiverFogAndTheFogGivenBack) {
    struct Case {
        u8 flags;
        float density;
        float passDensity;
    };
    const Case cases[] = {{1, 0.02f, 0.02f}, {1, 0.0005f, 0.001f}, {0, 0.02f, 0.001f}};
    const Setup s = MakeSetup();
    GFXDevice* device = Device();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.density);
        SCOPED_TRACE(static_cast<int>(c.flags));
        SceneEnvironment& environment = mScene->EditEnvironment();
        environment.FogFlags = c.flags;
        environment.FogDensity = c.density;
        environment.FogColor = 0x336699FF;
        device->FogDensity = 0.5f;
        device->FogColor = 0;
        ReceiverFogBinder binder;
        bool rendered = false;
        (void)ShadowFrame(s, &rendered, &binder);
        EXPECT_TRUE(rendered);
        ASSERT_FALSE(binder.fog.empty());
        for (const auto& [on, density] : binder.fog) {
            EXPECT_EQ(on, 1);
            EXPECT_FLOAT_EQ(density, c.passDensity);
        }
        EXPECT_FLOAT_EQ(device->FogDensity, c.density);
        EXPECT_EQ(device->FogColor, 0x336699FFu);
        EXPECT_FLOAT_EQ(device->FogStart, 1.0f);
        EXPECT_FLOAT_EQ(device->FogEnd, 100.0f);
        EXPECT_EQ(device->FogEnabled, 1);
    }
}

// A map that cannot be bound as a target is drawn in the frame's corner
// and copied. A packed map copies: the same shadow, over the frame kept by
// the post-effect passes, or over a cleared view without them. A depth
// map cannot be copied, nor a map larger than the frame: no shadow, the
// frame untouched, one error.
TEST_F(ShadowsHeadless, MapsDrawnWithoutTheirFramebuffer) {
    GFXDevice* device = Device();
    device->ClearColor = 0x000000FF;
    {
        SCOPED_TRACE("packed");
        device->Caps.DepthTexture = 0;
        const Setup s = MakeSetup();
        // Buffers the size of the window, so that the corner is all of it.
        mRenderer->shadows->SetBufferSize(kWidth);
        bool rendered = false;
        const PNGImage bound = ShadowFrame(s, &rendered);
        ASSERT_TRUE(rendered);
        EXPECT_NEAR(Red(bound, s.shadowX, s.shadowY), 0x40, 8);

        device->Caps.Framebuffers = 0;
        device->PostEffectPasses = 1;
        const PNGImage copied = ShadowFrame(s, &rendered);
        EXPECT_TRUE(rendered);
        EXPECT_EQ(mRenderer->shadows->renderToTextureOk, 0);
        std::string why;
        EXPECT_TRUE(CompareImages(bound, copied, 2, 0.001, &why)) << why;

        device->PostEffectPasses = 0;
        const PNGImage cleared = ShadowFrame(s, &rendered);
        EXPECT_TRUE(rendered);
        EXPECT_LT(Red(cleared, s.litX, s.litY), 8);
        EXPECT_LT(Red(cleared, s.shadowX, s.shadowY), 8);

        // A map larger than the window cannot be drawn in its corner:
        // no shadow, the frame untouched, one error.
        device->Caps.Framebuffers = mCaps.Framebuffers;
        device->PostEffectPasses = 1;
        mRenderer->shadows->SetBufferSize(512);
        (void)ShadowFrame(s, &rendered);
        device->Caps.Framebuffers = 0;
        LogRecorder log;
        const PNGImage refused = ShadowFrame(s, &rendered);
        EXPECT_FALSE(rendered);
        EXPECT_GT(Red(refused, s.litX, s.litY), 200);
        EXPECT_GT(Red(refused, s.shadowX, s.shadowY), 200);
        EXPECT_EQ(log.Count("Shadows: the shadow map is larger than the frame it would be drawn in"), 1);
        device->Caps = mCaps;
    }
    {
        SCOPED_TRACE("depth");
        mRenderer = std::make_unique<Renderer>();
        mRenderer->device = device;
        mRenderer->scene = mScene;
        const Setup s = MakeSetup();
        bool rendered = false;
        (void)ShadowFrame(s, &rendered);
        ASSERT_TRUE(rendered);
        ASSERT_TRUE(mRenderer->shadows->HasDepthMap(0));

        device->Caps.Framebuffers = 0;
        for (u8 post : {1, 0}) {
            device->PostEffectPasses = post;
            LogRecorder log;
            const PNGImage image = ShadowFrame(s, &rendered);
            EXPECT_FALSE(rendered);
            EXPECT_GT(Red(image, s.litX, s.litY), 200);
            EXPECT_GT(Red(image, s.shadowX, s.shadowY), 200);
            // Logged once until a bind succeeds again.
            EXPECT_EQ(log.Count("Shadows: the depth shadow map cannot be drawn without its framebuffer"),
                      post == 1 ? 1 : 0);
        }
        device->Caps.Framebuffers = mCaps.Framebuffers;
        const PNGImage image = ShadowFrame(s, &rendered);
        EXPECT_TRUE(rendered);
        EXPECT_NEAR(Red(image, s.shadowX, s.shadowY), 0x40, 8);
        EXPECT_EQ(mRenderer->shadows->fallbackRefused, 0);
    }
}

}  // namespace
