// The frame on the recorded GL driver: the scene frame's steps in their
// order for the main view, the tool view, interleaved stereo and a
// render-map camera, and the views that must draw nothing and leave the
// device as they found it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "support/GLRecorder.h"
#include "support/KernelDoubles.h"

namespace {

namespace kd = kernel_doubles;

// Takes the doubles of kd::Maker for the kernel's services but swaps three of them back to what
// KernelServiceMaker builds, so a real renderer talks to a real device. The qualified calls
// matter: an unqualified call here would come back to the same override and recurse without end.
class RealDeviceMaker : public kd::Maker {
public:
    GFXDevice* MakeGraphicsDevice() override { return KernelServiceMaker::MakeGraphicsDevice(); }
    Renderer* MakeRenderer() override { return KernelServiceMaker::MakeRenderer(); }
    // The product's factory, with the resource classes the renderer makes.
    ResourceFactory* MakeResourceFactory() override { return KernelServiceMaker::MakeResourceFactory(); }
};

// Installed as the renderer's frameStepHook. The user pointer is whatever frameStepUser holds, so
// that must be a std::vector<u32>; Start points it at mSteps.
void NoteStep(void* user, u32 step) {
    static_cast<std::vector<u32>*>(user)->push_back(step);
}

// Steps 1 to 26 without the listed ones.
std::vector<u32> StepsWithout(std::vector<u32> skipped) {
    // StepsWithout({5, 15, 25}) yields 23 numbers, 1 to 4, 6 to 14, 16 to 24 and 26, in rising
    // order. An unlisted number outside 1 to 26 would change nothing.
    std::vector<u32> steps;
    for (u32 i = 1; i <= 26; ++i) {
        bool skip = false;
        for (u32 s : skipped) {
            skip = skip || s == i;
        }
        if (!skip) {
            steps.push_back(i);
        }
    }
    return steps;
}

class RendererFrame : public ::testing::Test {
protected:
    // Covers a test that left early on a failed ASSERT. Where the test has already called Stop,
    // mKernel is null and this second call returns at once.
    void TearDown() override { Stop(); }

    // A kernel in the run mode, its real device on the recorder, a scene
    // whose active camera looks down -Z.
    void Start(i32 runMode) {
        mKernel = Kernel::GetInstance();
        ASSERT_TRUE(mKernel->Init(runMode));
        mDevice = mKernel->GetGraphicsDevice();
        ASSERT_NE(mDevice, nullptr);
        ASSERT_TRUE(mDevice->Init(0, 0, 64, 64, 0, 1, 0, 1, nullptr, 0, 0, 0));
        // The target exists only once the device is initialised, so this has to follow Init.
        mKernel->SetMainRenderTarget(mDevice->DefaultRenderTarget);
        mRenderer = mKernel->GetRenderer();
        ASSERT_NE(mRenderer, nullptr);
        mRenderer->frameStepHook = NoteStep;
        mRenderer->frameStepUser = &mSteps;
        mScene = MEM_NEW(kMemoryTagObjects, Scene);
        mCamera = mObjects.CreateObject(Object::kAttributeCamera, 0);
        mCamera->SetStateFlag(Object::kStateVisible, true);
        ASSERT_TRUE(mScene->AddObject(mCamera));
        mScene->SetActiveCamera(mCamera);
        // Setup itself makes driver calls. Emptying the log and the step list last means that a
        // test counts only what its own draw caused.
        mRecorder.KeepOnly({"gl"});
        mRecorder.Clear();
        mSteps.clear();
    }
    // Takes things down in the reverse of their use: the renderer lets go of the scene, the scene
    // of its camera, then the test's own references are released, and the kernel goes last because
    // the renderer and device come from it.
    void Stop() {
        if (mKernel == nullptr) {
            return;
        }
        if (mRenderer != nullptr) {
            mRenderer->scene = nullptr;
        }
        if (mScene != nullptr) {
            mScene->SetActiveCamera(nullptr);
            mScene->Release();
            mScene = nullptr;
        }
        if (mCamera != nullptr) {
            mCamera->Release();
            mCamera = nullptr;
        }
        mKernel->Shutdown();
        // A static that outlives the kernel, so it is put back by hand before another Start brings
        // up the next device.
        GFXDeviceGLES2::ActiveDriverId = 0;
        mKernel = nullptr;
        mRenderer = nullptr;
    }
    // The cast is unchecked, so the object must have been created with kAttributeCamera.
    ObjectCameraAttributes* Lens(Object* camera) {
        return static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera));
    }

    // The order of these members counts. mInstalled takes the address of mMaker, so the maker must
    // be built first; destruction runs backwards and uninstalls it before it dies.
    GLRecorder mRecorder{GLRecorder::kFake};
    RealDeviceMaker mMaker;
    kd::ScopedServiceMaker mInstalled{&mMaker};
    ObjectFactory mObjects;
    Kernel* mKernel = nullptr;
    GFXDevice* mDevice = nullptr;
    Renderer* mRenderer = nullptr;
    Scene* mScene = nullptr;
    Object* mCamera = nullptr;
    std::vector<u32> mSteps;
};

// The run mode is fixed at kernel Init, so each case starts and stops a kernel of its own.
// Comparing whole vectors catches a missing, repeated or swapped step alike.
TEST_F(RendererFrame, SceneFrameRunsItsStepsInOrder) {
    const struct {
        const char* name;
        i32 runMode;
        u8 stereo;  // 0: a plain user view
        std::vector<u32> steps;
    } cases[] = {
        {"play: no tool steps, no stencil", 1, 0, StepsWithout({5, 15, 25})},
        {"tool view: the grid and the camera's matrices back", 0, 0, StepsWithout({5})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.runMode);
        EXPECT_EQ(mRenderer->debugDraw != nullptr, c.runMode == 0);
        EXPECT_TRUE(mRenderer->RenderUserView(mScene, true));
        EXPECT_EQ(mSteps, c.steps);
        // One frame opened and cleared for the view.
        EXPECT_EQ(mRecorder.CallsStartingWith("glClear(").size(), 1u);
        Stop();
    }
}

// Each eye runs a complete frame. Step 5, absent from the plain play view, now appears, giving 24
// steps per eye and 48 in all.
TEST_F(RendererFrame, InterleavedStereoSetsTheEyeStencilInEachEyeFrame) {
    Start(1);
    EXPECT_TRUE(mRenderer->RenderStereoView(mScene, 0.1f, 0.0f, 3, true));
    std::vector<u32> twice = StepsWithout({15, 25});
    // The copy is needed because inserting a vector's own range into itself is undefined: growing
    // it may invalidate the source iterators.
    const std::vector<u32> once = twice;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(mSteps, twice);
    EXPECT_EQ(mRenderer->stereoMode, 0u);
    EXPECT_EQ(mDevice->StereoPass, 0);
}

// Runs in mode 0, where the main view does 25 steps. A camera that renders into a map drops 4, 15,
// 16 and 25 as well as 5, which leaves 21.
TEST_F(RendererFrame, RenderMapCameraSkipsTheMainViewSteps) {
    Start(0);
    auto* map = static_cast<GFXRenderMap*>(
        ResourceFactory::GetInstance()->CreateTemporaryResource(GFXRenderMap::kResourceType));
    ASSERT_NE(map, nullptr);
    Object* mapCamera = mObjects.CreateObject(Object::kAttributeCamera, 0);
    Lens(mapCamera)->SetRenderMap(map);
    map->Release();
    // RenderSceneFrame is called directly here, not through RenderUserView, so the test sets the
    // scene and opens the frame itself.
    mRenderer->scene = mScene;
    ASSERT_TRUE(mDevice->BeginFrame(true, true, true));
    EXPECT_TRUE(mRenderer->RenderSceneFrame(mapCamera, nullptr, nullptr));
    mDevice->ResetRenderState();
    EXPECT_EQ(mSteps, StepsWithout({4, 5, 15, 16, 25}));
    mapCamera->Release();
}

// What a view must leave alone when it draws nothing.
struct DeviceState {
    u32 clearColor;
    u8 stereoPass;
    u8 flip;
    u32 ambient;
    u8 frameStarted;
    Matrix44 projection;
    Matrix44 view;
    float viewport[4];

    static DeviceState Of(GFXDevice* device) {
        DeviceState s = {device->ClearColor,       device->StereoPass, device->FlipProjection, device->AmbientColor,
                         device->FrameStarted,     device->ProjectionMatrix, device->ViewMatrix, {}};
        device->DefaultRenderTarget->GetViewport(s.viewport);
        return s;
    }
    // Compares member by member, since padding after the u8 members has no defined content and a
    // memcmp of the whole struct could differ by chance. The floats are compared as bytes, so even
    // a change from 0.0 to -0.0 counts.
    bool operator==(const DeviceState& o) const {
        return clearColor == o.clearColor && stereoPass == o.stereoPass && flip == o.flip && ambient == o.ambient &&
               frameStarted == o.frameStarted && std::memcmp(&projection, &o.projection, sizeof(Matrix44)) == 0 &&
               std::memcmp(&view, &o.view, sizeof(Matrix44)) == 0 &&
               std::memcmp(viewport, o.viewport, sizeof(viewport)) == 0;
    }
};

TEST_F(RendererFrame, ViewsThatCannotDrawLeaveTheDeviceAsFound) {
    Start(1);
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    ASSERT_NE(driver, nullptr);
    GFXRenderTarget* target = mDevice->DefaultRenderTarget;
    float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    target->GetViewport(whole);
    const u16 width = driver->SurfaceWidth;
    const struct {
        const char* name;
        // The lambdas below capture nothing, which lets them convert to this plain function
        // pointer; they get all they touch as arguments.
        void (*set)(Kernel*, GFXDeviceGLES2*, GFXRenderTarget*);
        // The return value does not say whether anything was drawn: a failing BeginFrame still
        // gives true, while the other three cases give false.
        bool result;
    } cases[] = {
        {"stop request", [](Kernel* k, GFXDeviceGLES2*, GFXRenderTarget*) { k->RequestStop(); }, false},
        {"zero-sized target", [](Kernel*, GFXDeviceGLES2* d, GFXRenderTarget*) { d->SurfaceWidth = 0; }, false},
        {"viewport narrower than 0.001",
         [](Kernel*, GFXDeviceGLES2*, GFXRenderTarget* t) {
             const float narrow[4] = {0.0f, 0.0f, 0.0009f, 1.0f};
             t->SetViewport(narrow);
         },
         false},
        // The context is already taken: BeginFrame fails.
        {"failing BeginFrame",
         [](Kernel*, GFXDeviceGLES2* d, GFXRenderTarget*) { d->Flags |= GFXDeviceGLES2::kFlagAcquired; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mDevice->ClearColor = 0x12345678;
        mDevice->AmbientColor = 0x11223344;
        c.set(mKernel, driver, target);
        // Taken after the case has made its change, so a narrowed viewport is part of the expected
        // state and only what RenderUserView alters can show up.
        const DeviceState before = DeviceState::Of(mDevice);
        mRecorder.Clear();
        mSteps.clear();
        EXPECT_EQ(mRenderer->RenderUserView(mScene, true), c.result);
        // The message after << is evaluated only when the check fails, so front() is not reached
        // on an empty list.
        EXPECT_TRUE(mRecorder.Calls().empty()) << mRecorder.Calls().front();
        EXPECT_TRUE(mSteps.empty());
        EXPECT_TRUE(DeviceState::Of(mDevice) == before);
        // All the changes are undone whichever case ran; undoing one that was not made has no
        // effect, and the next case starts from a working device.
        mKernel->CancelStopRequest();
        driver->SurfaceWidth = width;
        driver->Flags &= ~GFXDeviceGLES2::kFlagAcquired;
        target->SetViewport(whole);
    }
    // The device draws again afterwards.
    mRecorder.Clear();
    EXPECT_TRUE(mRenderer->RenderUserView(mScene, true));
    EXPECT_FALSE(mSteps.empty());
}

}  // namespace
