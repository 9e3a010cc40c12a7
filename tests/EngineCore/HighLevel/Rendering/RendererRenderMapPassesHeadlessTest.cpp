// Render-map passes on the software rasteriser: a mirror under a coloured
// box renders the box into its reflection map (against a reference), a
// camera never drawn before selects surfaces with its own frustum, and a
// split-screen view whose map cannot be bound, drawn through the window
// with post effects on, leaves the other half of the window as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RendererSceneHeadlessFixture.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectRenderMapAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererRenderMapPasses.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "support/GLHeadless.h"
#include "support/PNGImage.h"

namespace {

// The device doubles an emissive colour: the box's material colour, and
// the colour it is drawn in.
constexpr u32 kBoxMaterial = 0x602010FF;
constexpr u32 kBoxColour = 0xC04020FF;
constexpr u32 kMirrorClear = 0x2040A0FF;

// A render map whose texture has no framebuffer of its own: the device
// cannot draw into it, so its passes go through the window and a copy.
class WindowOnlyMap : public GFXRenderMap {
public:
    GFXTexture* GetTexture() const override { return texture; }
    GFXTexture* texture = nullptr;
};

class RenderMapPassesHeadless : public renderer_headless::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        mScene->EditEnvironment().BackgroundColor = 0x101010FF;
        mScene->EditEnvironment().AmbientColor = 0x000000FF;
        // Above the mirror, looking down at the origin.
        Quaternion down;
        Quaternion::SetFromEulerAngles(down, 0.6435f, 0.0f, 0.0f);
        mCamera = Add(mFactory.CreateObject(Object::kAttributeCamera, 0), {0.0f, 6.0f, 8.0f}, down);
        Lens(mCamera)->SetFieldOfView(0.6f);
        mScene->SetActiveCamera(mCamera);
    }

    // An unlit box of one colour on every face.
    Object* Box(const Vector3& at, const Vector3& size, u32 colour) {
        GFXMesh* mesh = NewBoxMesh(size);
        GFXMaterial* material = NewMaterial();
        material->SetEmissiveColor(colour);
        material->SetDiffuseColor(0x000000FF);
        material->SetAmbientColor(0x000000FF);
        return AddShape(mesh, material, at);
    }
    // A mirror through the origin facing up, with a reflection map only.
    ObjectRenderMapAttributes* Mirror(GFXRenderMap* map) {
        Quaternion up;
        Quaternion::SetFromEulerAngles(up, -1.5707964f, 0.0f, 0.0f);
        Object* o = Add(mFactory.CreateObject(Object::kAttributeRenderMap, 0), {0.0f, 0.0f, 0.0f}, up);
        auto* att = static_cast<ObjectRenderMapAttributes*>(o->GetAttributes(Object::kAttributeRenderMap));
        att->SetReflectionMap(map);
        att->GetReflection().clearColor = kMirrorClear;
        return att;
    }
    GFXRenderMap* NewMap(u16 side) {
        auto* map = static_cast<GFXRenderMap*>(
            ResourceFactory::GetInstance()->CreateTemporaryResource(GFXRenderMap::kResourceType));
        EXPECT_NE(map, nullptr);
        mResources.push_back(map);
        map->SetDesiredSize(side, side);
        return map;
    }
    // The texture as an image, top row first.
    static PNGImage Image(const GFXTexture* texture) {
        PNGImage image;
        std::vector<u8> rgba;
        EXPECT_TRUE(ReadTexture(texture->GetDeviceHandle(), texture->GetWidth(), texture->GetHeight(), &rgba));
        image.width = texture->GetWidth();
        image.height = texture->GetHeight();
        image.rgba.resize(rgba.size());
        const size_t row = static_cast<size_t>(image.width) * 4;
        for (u32 y = 0; y < image.height; ++y) {
            std::copy_n(&rgba[(image.height - 1 - y) * row], row, &image.rgba[y * row]);
        }
        return image;
    }
    static bool Near(const u8* p, u32 rgba, int tolerance) {
        for (u32 k = 0; k < 3; ++k) {
            const int want = static_cast<int>((rgba >> (24 - 8 * k)) & 0xFF);
            if (p[k] > want + tolerance || p[k] + tolerance < want) {
                return false;
            }
        }
        return true;
    }
    static u32 Count(const PNGImage& image, u32 x0, u32 x1, u32 rgba) {
        u32 n = 0;
        for (u32 y = 0; y < image.height; ++y) {
            for (u32 x = x0; x < x1; ++x) {
                n += Near(image.Pixel(x, y), rgba, 8) ? 1 : 0;
            }
        }
        return n;
    }

    Object* mCamera = nullptr;
};

TEST_F(RenderMapPassesHeadless, MirrorReflectsTheBoxAsInItsReference) {
    Box({0.0f, 2.0f, 0.0f}, {3.0f, 3.0f, 3.0f}, kBoxMaterial);
    GFXRenderMap* map = NewMap(128);
    Mirror(map);
    ASSERT_NE(Device()->Caps.Framebuffers, 0);
    ASSERT_TRUE(mRenderer->RenderUserView(mScene, true));

    ASSERT_EQ(mRenderer->renderMapPasses->surfaces.GetCount(), 1u);
    ASSERT_NE(map->GetTexture(), nullptr);
    ASSERT_NE(map->GetFramebuffer(), 0u);
    const PNGImage image = Image(map->GetTexture());
    ASSERT_EQ(image.width, 128u);
    // The box seen from below the mirror, framed by the mirror's clear
    // colour; its corners are clear.
    const u32 box = Count(image, 0, image.width, kBoxColour);
    EXPECT_GT(box, 200u);
    EXPECT_LT(box, image.width * image.height / 2);
    for (u32 corner : {0u, 127u}) {
        EXPECT_TRUE(Near(image.Pixel(corner, corner), kMirrorClear, 2));
    }
    std::string why;
    EXPECT_TRUE(MatchReference("EngineCore/HighLevel/Rendering/references/mirror-reflection.png", image, &why))
        << why;
}

TEST_F(RenderMapPassesHeadless, CameraNeverDrawnSelectsWithItsOwnFrustum) {
    // The camera has never been through a frame: the passes come before
    // the view's own frame in the first frame too.
    Mirror(NewMap(64));
    mRenderer->scene = mScene;
    for (Plane& p : mRenderer->frustum) {
        p = {0.0f, 0.0f, 0.0f, 0.0f};
    }
    ASSERT_TRUE(mRenderer->renderMapPasses->Run());
    EXPECT_EQ(mRenderer->renderMapPasses->surfaces.GetCount(), 1u);

    // Square window, field of view 0.6: in view space the side planes are
    // (-+cos 0.6, 0, -sin 0.6, 0) and (0, +-cos 0.6, -sin 0.6, 0), near
    // (0, 0, -1, -0.1) and far (0, 0, 1, 1000). The camera at (0, 6, 8)
    // looks at the origin: its back axis is (0, 0.6, 0.8), its up axis
    // (0, 0.8, -0.6), and the origin lies 10 ahead, 10 sin 0.6 inside each
    // side plane.
    const float c = std::cos(0.6f);
    const float s = std::sin(0.6f);
    const Plane expected[6] = {
        {-c, -0.6f * s, -0.8f * s, 10.0f * s},                         // right
        {c, -0.6f * s, -0.8f * s, 10.0f * s},                          // left
        {0.0f, 0.8f * c - 0.6f * s, -0.6f * c - 0.8f * s, 10.0f * s},  // bottom
        {0.0f, -0.8f * c - 0.6f * s, 0.6f * c - 0.8f * s, 10.0f * s},  // top
        {0.0f, 0.6f, 0.8f, 990.0f},                                    // far
        {0.0f, -0.6f, -0.8f, 9.9f},                                    // near
    };
    for (u32 i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Plane& got = mRenderer->frustum[i];
        EXPECT_NEAR(got.a, expected[i].a, 1e-4f);
        EXPECT_NEAR(got.b, expected[i].b, 1e-4f);
        EXPECT_NEAR(got.c, expected[i].c, 1e-4f);
        EXPECT_NEAR(got.d, expected[i].d, 1e-3f * std::fabs(expected[i].d) + 1e-4f);
    }
}

TEST_F(RenderMapPassesHeadless, SplitScreenWithPostEffectsLeavesTheOtherHalfAlone) {
    Box({0.0f, 2.0f, 0.0f}, {3.0f, 3.0f, 3.0f}, kBoxMaterial);
    // A map as large as the window: the pass draws over the whole window.
    auto* map = MEM_NEW(kMemoryTagResources, WindowOnlyMap);
    mResources.push_back(map);
    map->SetDesiredSize(kSize, kSize);
    auto* texture =
        static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
    mResources.push_back(texture);
    ASSERT_TRUE(texture->CreateRGBA(kSize, kSize, 1, GFXTexture::kUsageRenderTarget, 0, 0, nullptr, 0, 1));
    map->texture = texture;
    Mirror(map);

    GFXDevice* device = Device();
    GFXRenderTarget* target = device->DefaultRenderTarget;
    const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const float left[4] = {0.0f, 0.0f, 0.5f, 1.0f};
    const float right[4] = {0.5f, 0.0f, 0.5f, 1.0f};
    struct Case {
        const char* name;
        bool postEffects;
        bool rightHalfKept;
    };
    const Case cases[] = {{"post effects on: the frame is saved and drawn back", true, true},
                          {"post effects off: the view redraws its own half only", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->ClearColor = 0x000000FF;
        ASSERT_TRUE(device->BeginFrame(true, true, true));
        target->SetViewport(left);
        ASSERT_TRUE(device->Clear(true, true, true, true, 0x30C030FF, true, true, true, true));
        target->SetViewport(right);
        ASSERT_TRUE(device->Clear(true, true, true, true, 0xC0C030FF, true, true, true, true));
        target->SetViewport(left);
        // The window as the other view left it; the passes open frames of
        // their own.
        device->ResetRenderState();
        target->effectEnabled[1] = c.postEffects;
        mRenderer->scene = mScene;
        EXPECT_TRUE(mRenderer->renderMapPasses->Run());
        target->effectEnabled[1] = false;
        float viewport[4] = {};
        target->GetViewport(viewport);
        EXPECT_EQ(viewport[2], 0.5f);
        target->SetViewport(whole);
        PNGImage window;
        ASSERT_TRUE(ReadWindow(device, &window));
        device->ResetRenderState();

        // The map holds the reflection either way.
        const PNGImage reflection = Image(texture);
        EXPECT_GT(Count(reflection, 0, reflection.width, kBoxColour), 200u);
        const u32 half = (kSize / 2) * kSize;
        EXPECT_EQ(Count(window, kSize / 2, kSize, 0xC0C030FF) == half, c.rightHalfKept);
        if (c.postEffects) {
            EXPECT_EQ(Count(window, 0, kSize / 2, 0x30C030FF), half);
        }
    }
}

}  // namespace
