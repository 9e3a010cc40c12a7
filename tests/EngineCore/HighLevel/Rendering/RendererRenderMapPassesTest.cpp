// Render-map passes without a GPU: which surfaces a view selects, where
// the pass camera goes, which passes run (each sets its clear colour
// before opening its frame) and the frustum given back after each surface.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectRenderMapAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererRenderMapPasses.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "support/RendererSteps.h"

namespace {

// Drives RendererRenderMapPasses::Run on a renderer, device and scene wired by hand, and reads the
// outcome from plain fields instead of pixels. The fixture supplies a camera at (0, 10, 30) and
// two shared maps, and Mirror adds surfaces that use them. A test then changes a condition, calls
// Run and looks at the selected surfaces, the pass camera, the frustum or device.ClearColor.
// ClearColor serves as the pass detector: it keeps a marker value until a pass writes its own
// colour. Objects that are moved go through Settle before the next Run.
constexpr u32 kReflectionClear = 0xFF0000FF;
constexpr u32 kRefractionClear = 0x00FF00FF;
// Differs from both pass colours, so finding it after Run means that no pass set a clear colour.
constexpr u32 kUntouched = 0x12345678;

// A render map that always has a texture, without a device.
class TexturedMap : public GFXRenderMap {
public:
    TexturedMap() { texture = MEM_NEW(kMemoryTagTextures, GFXTexture); }
    // Gives back the reference the constructor created; the raw pointer is owned by the map.
    ~TexturedMap() override { texture->Release(); }
    GFXTexture* GetTexture() const override { return texture; }
    GFXTexture* texture;
};

class RenderMapPasses : public ::testing::Test {
protected:
    void SetUp() override {
        // With 0 here Run does no passes at all, as the last test shows.
        device.Caps.Framebuffers = 1;
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        renderer.device = &device;
        renderer.scene = scene;
        passes = renderer.renderMapPasses;
        ASSERT_NE(passes->passCamera, nullptr);
        camera = factory.CreateObject(Object::kAttributeCamera, 0);
        camera->GetTransform().SetTranslation({0, 10, 30}, Transform::kSpaceGlobal);
        static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))
            ->UpdateProjection(1.0f, 0);
        Settle(camera);
        ASSERT_TRUE(scene->AddObject(camera));
        scene->SetActiveCamera(camera);
        reflection = MEM_NEW(kMemoryTagResources, TexturedMap);
        refraction = MEM_NEW(kMemoryTagResources, TexturedMap);
        device.ClearColor = kUntouched;
    }
    void TearDown() override {
        // The renderer is a fixture member and outlives this body, so it must not keep a pointer
        // to the released scene.
        renderer.scene = nullptr;
        for (Object* o : made) {
            o->Release();
        }
        camera->Release();
        scene->Release();
        // The maps go after the surfaces that were given them.
        reflection->Release();
        refraction->Release();
    }
    // A mirror through the point whose plane faces up (0, 1, 0).
    Object* Mirror(const Vector3& at, bool withReflection = true, bool withRefraction = true) {
        // The two flags choose which maps are attached, but both clear colours are set regardless,
        // so the colour left on the device tells which pass ran. Mirrors made in one test share
        // the same two maps.
        Object* o = factory.CreateObject(Object::kAttributeRenderMap, 0);
        made.push_back(o);
        o->SetStateFlag(Object::kStateVisible, true);
        Quaternion q;
        // A quarter turn of -90 degrees about x carries local +Z onto +Y, which makes the surface
        // face up.
        Quaternion::SetFromEulerAngles(q, -1.5707964f, 0.0f, 0.0f);
        o->GetTransform().SetRotation(q, Transform::kSpaceGlobal);
        o->GetTransform().SetTranslation(at, Transform::kSpaceGlobal);
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
        // void.
        EXPECT_TRUE(scene->AddObject(o));
        Settle(o);
        auto* att = static_cast<ObjectRenderMapAttributes*>(o->GetAttributes(Object::kAttributeRenderMap));
        if (withReflection) {
            att->SetReflectionMap(reflection);
        }
        if (withRefraction) {
            att->SetRefractionMap(refraction);
        }
        att->GetReflection().clearColor = kReflectionClear;
        att->GetRefraction().clearColor = kRefractionClear;
        return o;
    }
    Vector3 PassCameraPosition() const {
        Vector3 p;
        passes->passCamera->GetTransform().GetGlobalTranslation(p);
        return p;
    }

    ObjectFactory factory;
    GFXDevice device;
    Renderer renderer;
    RendererRenderMapPasses* passes = nullptr;
    Scene* scene = nullptr;
    Object* camera = nullptr;
    TexturedMap* reflection = nullptr;
    TexturedMap* refraction = nullptr;
    // Keeps the surfaces and groups a test creates until TearDown, even those already removed from
    // the scene.
    std::vector<Object*> made;
};

TEST_F(RenderMapPasses, MirrorPutsThePassCameraBehindThePlane) {
    Object* mirror = Mirror({0, 0, 0}, true, false);
    Plane plane;
    static_cast<ObjectRenderMapAttributes*>(mirror->GetAttributes(Object::kAttributeRenderMap))
        ->GetReflectionPlane(plane);
    // The expected camera position below holds only for an upward plane, so a wrong normal stops
    // the test here.
    ASSERT_NEAR(plane.b, 1.0f, 1e-5f);
    EXPECT_TRUE(passes->Run());
    ASSERT_EQ(passes->surfaces.GetCount(), 1u);
    EXPECT_EQ(device.ClearColor, kReflectionClear);
    const Vector3 p = PassCameraPosition();
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    // Reflection in y = 0 takes the height 10 to 10 - 2 * 10 = -10 and leaves x and z alone.
    EXPECT_NEAR(p.y, -10.0f, 1e-4f);
    EXPECT_NEAR(p.z, 30.0f, 1e-4f);
    // The pass flags are cleared again.
    EXPECT_EQ(renderer.reflectionPass, 0);
    EXPECT_EQ(renderer.fogSetByPass, 0);
}

TEST_F(RenderMapPasses, OnlyTheMapsPresentGetAPass) {
    Mirror({0, 0, 0}, false, true);
    EXPECT_TRUE(passes->Run());
    EXPECT_EQ(device.ClearColor, kRefractionClear);
    // The refraction camera is the view's own.
    const Vector3 p = PassCameraPosition();
    // A reflected camera would be at -10 here.
    EXPECT_NEAR(p.y, 10.0f, 1e-4f);
}

TEST_F(RenderMapPasses, CameraBehindTheMirrorGetsNoPass) {
    camera->GetTransform().SetTranslation({0, -10, 30}, Transform::kSpaceGlobal);
    Settle(camera);
    Mirror({0, 0, 0});
    EXPECT_TRUE(passes->Run());
    // The surface is still selected although the camera is 10 below its plane; the side is decided
    // after selection, and it rules out the refraction pass as well as the reflection pass.
    EXPECT_EQ(passes->surfaces.GetCount(), 1u);
    EXPECT_EQ(device.ClearColor, kUntouched);
}

TEST_F(RenderMapPasses, HiddenFadedOrOutOfViewSurfacesAreNotSelected) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture; they work only on
        // the two objects passed in.
        void (*change)(Object* mirror, Object* parent);
    };
    const Case cases[] = {
        {"hidden", [](Object* m, Object*) { m->SetStateFlag(Object::kStateVisible, false); }},
        {"invisible parent", [](Object*, Object* p) { p->SetStateFlag(Object::kStateVisible, false); }},
        {"faded parent",
         [](Object*, Object* p) {
             p->SetStateFlag(Object::kStateDistanceFade, true);
             p->SetDistanceFade(10.0f, 20.0f, 0.0f);
             // 100 lies well past the 10 to 20 fade range, so the parent has faded out.
             p->UpdateDistanceFade(100.0f, 0.0f);
         }},
        {"out of view",
         [](Object* m, Object*) {
             // The camera at z = 30 sees the origin, so z = 500 is on the far side behind it.
             m->GetTransform().SetTranslation({0, 0, 500}, Transform::kSpaceGlobal);
             Settle(m);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Object* parent = factory.CreateObject(Object::kAttributeGroup, 0);
        made.push_back(parent);
        parent->SetStateFlag(Object::kStateVisible, true);
        ASSERT_TRUE(scene->AddObject(parent));
        Object* mirror = Mirror({0, 0, 0});
        ASSERT_TRUE(parent->GetGroupAttributes()->AddChild(mirror, true, -1));
        Settle(parent);
        Settle(mirror);
        EXPECT_TRUE(passes->Run());
        // Selected before the change, so the zero count afterwards can only come from that change.
        EXPECT_EQ(passes->surfaces.GetCount(), 1u);
        k.change(mirror, parent);
        // The first Run left a pass colour here; without the reset the last check would fail.
        device.ClearColor = kUntouched;
        EXPECT_TRUE(passes->Run());
        EXPECT_EQ(passes->surfaces.GetCount(), 0u);
        EXPECT_EQ(device.ClearColor, kUntouched);
        // Takes this round's pair out, so that the next round counts only its own mirror.
        scene->RemoveObject(parent, true);
    }
}

TEST_F(RenderMapPasses, FrustumIsTheActiveCamerasAfterEachSurface) {
    Mirror({0, 0, 0});
    Mirror({1, 0, 0});
    for (Plane& p : renderer.frustum) {
        // A zero normal cannot belong to a real frustum plane, so a match below proves that Run
        // wrote the planes.
        p = {0, 0, 0, 7};
    }
    EXPECT_TRUE(passes->Run());
    EXPECT_EQ(passes->surfaces.GetCount(), 2u);
    const auto* att = static_cast<const ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera));
    for (u32 i = 0; i < 6; ++i) {
        // Compared exactly, without a tolerance: the renderer must hold the camera's own plane
        // values, not the pass camera's or a close recomputation.
        EXPECT_EQ(renderer.frustum[i].a, att->GetFrustum().planes[i].a);
        EXPECT_EQ(renderer.frustum[i].d, att->GetFrustum().planes[i].d);
    }
}

TEST_F(RenderMapPasses, NothingWithoutSceneCameraOrRenderMaps) {
    Mirror({0, 0, 0});
    device.Caps.Framebuffers = 0;
    // Having nothing to do counts as success, so Run returns true in all three situations.
    EXPECT_TRUE(passes->Run());
    EXPECT_EQ(device.ClearColor, kUntouched);
    // Restored so that the missing camera is the only reason left for skipping the passes.
    device.Caps.Framebuffers = 1;
    scene->SetActiveCamera(nullptr);
    EXPECT_TRUE(passes->Run());
    EXPECT_EQ(device.ClearColor, kUntouched);
    renderer.scene = nullptr;
    EXPECT_TRUE(passes->Run());
}

}  // namespace
