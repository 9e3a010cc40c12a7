// The renderer object: what construction makes and in which order, what
// destruction gives back, the draw-item lists' room, and the renderer
// options a game sets before the first frame.

#include <gtest/gtest.h>

#include <bit>
#include <new>
#include <vector>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererDebugDraw.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/HighLevel/Rendering/RendererOcclusion.h"
#include "EngineCore/HighLevel/Rendering/RendererRenderMapPasses.h"
#include "EngineCore/HighLevel/Rendering/RendererScreenOverlay.h"
#include "EngineCore/HighLevel/Rendering/RendererShadows.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "support/GLRecorder.h"
#include "support/KernelDoubles.h"
#include "support/RefusingAllocator.h"

namespace {

namespace kd = kernel_doubles;

// The overrides call past kd::Maker straight to KernelServiceMaker, so the device, the renderer
// and the resource factory are the product's own, while every other service still comes from
// kd::Maker.
class ObjectDeviceMaker : public kd::Maker {
public:
    GFXDevice* MakeGraphicsDevice() override { return KernelServiceMaker::MakeGraphicsDevice(); }
    Renderer* MakeRenderer() override { return KernelServiceMaker::MakeRenderer(); }
    // The product's factory, with the resource classes the renderer makes.
    ResourceFactory* MakeResourceFactory() override { return KernelServiceMaker::MakeResourceFactory(); }
};

// Start brings up a kernel and its device for one run mode and Stop takes it down again, so a test
// can run several kernels in turn. The renderer itself is not made here: each test decides when it
// first asks for one.
class RendererObject : public ::testing::Test {
protected:
    // Also covers tests that an ASSERT ends early. After a test that has already stopped the
    // kernel, this second Stop does nothing.
    void TearDown() override { Stop(); }
    // Returns void because the ASSERT macros leave the function with a plain return.
    void Start(i32 runMode) {
        mKernel = Kernel::GetInstance();
        ASSERT_TRUE(mKernel->Init(runMode));
        mDevice = mKernel->GetGraphicsDevice();
        ASSERT_NE(mDevice, nullptr);
        ASSERT_TRUE(mDevice->Init(0, 0, 64, 64, 0, 1, 0, 1, nullptr, 0, 0, 0));
        // Taken from the device only after its Init has succeeded, since the target belongs to the
        // device.
        mKernel->SetMainRenderTarget(mDevice->DefaultRenderTarget);
    }
    // Can be called repeatedly: the null check skips a kernel that was never started or is already
    // down.
    void Stop() {
        if (mKernel != nullptr) {
            mKernel->Shutdown();
            // A static, so it would outlive the kernel and carry over into the next Start if it
            // were not reset here.
            GFXDeviceGLES2::ActiveDriverId = 0;
            mKernel = nullptr;
        }
    }
    // The pointers lead into the renderer itself, so they hold only as long as its storage does. A
    // seventh draw-item list would have to be added here to be covered by the capacity and
    // destruction tests.
    static std::vector<Array<DrawItem>*> ItemLists(Renderer& r) {
        return {&r.opaqueItems,       &r.transparentItems, &r.farParticleItems,
                &r.nearParticleItems, &r.farTrailItems,    &r.nearTrailItems};
    }

    // Members are destroyed in reverse order, so the recorder, declared first, outlasts the maker
    // and its installation.
    GLRecorder mRecorder{GLRecorder::kFake};
    ObjectDeviceMaker mMaker;
    // Holds the address of mMaker, so it must be declared after it: the installation then ends
    // before the maker is destroyed.
    kd::ScopedServiceMaker mInstalled{&mMaker};
    Kernel* mKernel = nullptr;
    GFXDevice* mDevice = nullptr;
};

TEST_F(RendererObject, ConstructionMakesResourcesThenAttachedMembers) {
    // Mode 0 must give a renderer with debug drawing and mode 1 one without; all other
    // expectations are the same for both.
    for (i32 runMode : {0, 1}) {
        SCOPED_TRACE(runMode);
        Start(runMode);
        Renderer* renderer = mKernel->GetRenderer();
        ASSERT_NE(renderer, nullptr);
        // A second request must return the same object, not make another renderer.
        EXPECT_EQ(mKernel->GetRenderer(), renderer);
        EXPECT_EQ(renderer->device, mDevice);

        // The materials in their order of creation.
        const GFXMaterial* materials[] = {renderer->missingMaterial, renderer->passMaterialB, renderer->passMaterialC,
                                          renderer->passMaterialD,   renderer->skyMaterial,   renderer->oceanMaterial};
        // The bound must match the length of the array above. Entry 0 is only checked for null;
        // from 1 on, each serial must be greater than the one before, so reordering the creation
        // of two materials fails here.
        for (u32 i = 0; i < 6; ++i) {
            ASSERT_NE(materials[i], nullptr) << i;
            if (i > 0) {
                EXPECT_LT(materials[i - 1]->GetCreationSerial(), materials[i]->GetCreationSerial()) << i;
            }
        }
        EXPECT_EQ(renderer->missingMaterial->GetEmissiveColor(), 0xFF00FFFFu);
        EXPECT_EQ(renderer->skyMaterial->GetEmissiveColor(), 0x7F7F7FFFu);
        ASSERT_NE(renderer->skyBoxMesh, nullptr);
        EXPECT_EQ(renderer->skyBoxMesh->GetSubsetCount(), 6u);

        // The debug drawing only in tool mode; every member knows its owner.
        ASSERT_EQ(renderer->debugDraw != nullptr, runMode == 0);
        // In mode 1 the pointer is null, so the owner can only be checked under this guard.
        if (renderer->debugDraw != nullptr) {
            EXPECT_EQ(renderer->debugDraw->renderer, renderer);
        }
        ASSERT_NE(renderer->screenOverlay, nullptr);
        ASSERT_NE(renderer->shadows, nullptr);
        ASSERT_NE(renderer->hud, nullptr);
        ASSERT_NE(renderer->occlusion, nullptr);
        ASSERT_NE(renderer->renderMapPasses, nullptr);
        EXPECT_EQ(renderer->screenOverlay->renderer, renderer);
        EXPECT_EQ(renderer->shadows->renderer, renderer);
        EXPECT_EQ(renderer->hud->renderer, renderer);
        EXPECT_EQ(renderer->occlusion->renderer, renderer);
        EXPECT_EQ(renderer->renderMapPasses->renderer, renderer);
        EXPECT_TRUE(renderer->IsComplete());
        // Each mode needs a kernel started from the beginning; TearDown then finds nothing left to
        // stop.
        Stop();
    }
}

// Refusing every allocation after the first n: the kernel hands out no
// renderer or a complete one, whichever allocation failed; with room
// enough it hands out one.
TEST_F(RendererObject, AMemberThatCannotBeMadeLeavesNoRenderer) {
    Start(1);
    // Both flags must end up true. Without sawNone the test would pass even if no allocation was
    // ever refused; without sawOne it would pass if 400 allocations were too few to reach a
    // complete renderer.
    bool sawNone = false;
    bool sawOne = false;
    // Raises the allowance by one until the first success, so the failure moves through
    // construction one allocation at a time. The same kernel serves all rounds, so a failed
    // attempt must leave it able to try again.
    for (u32 allowed = 0; allowed < 400 && !sawOne; ++allowed) {
        Renderer* renderer = nullptr;
        {
            // The inner scope limits the refusing to GetRenderer; it is over before the result is
            // looked at.
            RefusingAllocator refusing(allowed);
            renderer = mKernel->GetRenderer();
        }
        if (renderer == nullptr) {
            sawNone = true;
            continue;
        }
        // A renderer returned with one member missing would be caught here, as non-null but not
        // complete.
        EXPECT_TRUE(renderer->IsComplete()) << allowed;
        sawOne = true;
    }
    EXPECT_TRUE(sawNone);
    EXPECT_TRUE(sawOne);
}

TEST_F(RendererObject, SixItemListsTake128ItemsWithoutGrowing) {
    Start(1);
    Renderer* renderer = mKernel->GetRenderer();
    ASSERT_NE(renderer, nullptr);
    for (Array<DrawItem>* list : ItemLists(*renderer)) {
        // Pointer and capacity are taken before the first Add. If both are unchanged after 128
        // items, the list never reallocated on the way.
        const DrawItem* storage = list->GetItems();
        const u32 capacity = list->GetCapacity();
        ASSERT_GE(capacity, 128u);
        for (u32 i = 0; i < 128; ++i) {
            list->Add(DrawItem{});
        }
        EXPECT_EQ(list->GetItems(), storage);
        EXPECT_EQ(list->GetCapacity(), capacity);
        list->Clear(false);
    }
}

TEST_F(RendererObject, DestructionReleasesResourcesAndMembersAndFreesEveryList) {
    // Mode 0, so that the debug drawing is among the members to be destroyed.
    Start(0);
    // A renderer built in a local buffer can be destroyed by an explicit destructor call with no
    // memory being freed, which is what lets the checks below look at its fields afterwards.
    alignas(Renderer) unsigned char storage[sizeof(Renderer)];
    Renderer* renderer = new (storage) Renderer();
    // Copies of the pointers, because the destructor sets the renderer's own fields to null.
    std::vector<Resource*> held = {renderer->missingMaterial, renderer->passMaterialB, renderer->passMaterialC,
                                   renderer->passMaterialD,   renderer->skyMaterial,   renderer->oceanMaterial,
                                   renderer->skyBoxMesh};
    for (Resource* r : held) {
        ASSERT_NE(r, nullptr);
        // The extra reference keeps each resource alive past the renderer: 1 from the renderer
        // plus 1 from the test makes 2, and the destructor must bring it back to exactly 1.
        r->AddRef();
        EXPECT_EQ(r->GetRefCount(), 2);
    }
    // Five lists get an element, so that their zero capacity at the end shows memory given back
    // and not a list that was never filled. The first two hold null entries, which the destructor
    // has to cope with.
    renderer->visibleShapes.Add(nullptr);
    renderer->visibleLights.Add(nullptr);
    renderer->lightRecords.AddDefault();
    renderer->curveItems.AddDefault();
    renderer->projectorOpacities.Add(0.5f);

    renderer->~Renderer();
    // The storage is still ours: the fields as the destructor left them.
    for (Resource* r : held) {
        EXPECT_EQ(r->GetRefCount(), 1);
        // Gives back the test's own reference, the last one left.
        r->Release();
    }
    EXPECT_EQ(renderer->debugDraw, nullptr);
    EXPECT_EQ(renderer->screenOverlay, nullptr);
    EXPECT_EQ(renderer->shadows, nullptr);
    EXPECT_EQ(renderer->hud, nullptr);
    EXPECT_EQ(renderer->occlusion, nullptr);
    EXPECT_EQ(renderer->renderMapPasses, nullptr);
    EXPECT_EQ(renderer->missingMaterial, nullptr);
    EXPECT_EQ(renderer->skyBoxMesh, nullptr);
    EXPECT_EQ(renderer->batchIndexBuffer, nullptr);
    for (Array<DrawItem>* list : ItemLists(*renderer)) {
        EXPECT_EQ(list->GetCapacity(), 0u);
    }
    EXPECT_EQ(renderer->visibleShapes.GetCapacity(), 0u);
    EXPECT_EQ(renderer->visibleEffects.GetCapacity(), 0u);
    EXPECT_EQ(renderer->visibleLights.GetCapacity(), 0u);
    EXPECT_EQ(renderer->lightRecords.GetCapacity(), 0u);
    EXPECT_EQ(renderer->visibleProjectors.GetCapacity(), 0u);
    EXPECT_EQ(renderer->projectorOpacities.GetCapacity(), 0u);
    EXPECT_EQ(renderer->curveItems.GetCapacity(), 0u);
}

// A renderer is made over one device: a device swapped in (or taken
// away) by a test host drops it, so the next host never draws through the
// last host's device.
TEST_F(RendererObject, AnotherDeviceDropsTheRendererOfTheOldOne) {
    Start(1);
    Renderer* made = mKernel->GetRenderer();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->device, mDevice);
    mKernel->SetGraphicsDeviceForTests(mDevice);
    EXPECT_EQ(mKernel->GetRenderer(), made) << "the same device keeps it";

    // Without a device the old renderer is dropped and no new one is made, so made must not be
    // dereferenced from here on.
    mKernel->SetGraphicsDeviceForTests(nullptr);
    EXPECT_EQ(mKernel->GetRenderer(), nullptr);
    mKernel->SetGraphicsDeviceForTests(mDevice);
    Renderer* again = mKernel->GetRenderer();
    ASSERT_NE(again, nullptr);
    // Checks the device and not that the pointer differs from made, since a new renderer may land
    // at the old address.
    EXPECT_EQ(again->device, mDevice);
}

TEST_F(RendererObject, OptionsSetBeforeTheFirstFrameMakeTheRendererTheFrameUses) {
    Start(1);
    Game* game = MEM_NEW(kMemoryTagObjects, Game);
    ASSERT_NE(game, nullptr);
    // Set before anything has asked for a renderer; the value must still be found on the one
    // GetRenderer returns next.
    game->SetOption(34, 1, true);
    Renderer* made = mKernel->GetRenderer();
    ASSERT_NE(made, nullptr);
    game->SetOption(40, 0, true);
    game->SetOption(45, 1, true);
    game->SetOption(51, 0, true);
    EXPECT_EQ(made->particlesUseFrameTexture, 1);
    EXPECT_EQ(made->batchingEnabled, 0);
    EXPECT_EQ(made->particleDistortion, 1);
    EXPECT_EQ(made->particleOption51, 0);

    // Keeps only glClear and drops what setup recorded, so the count of 1 below belongs to this
    // one frame.
    mRecorder.KeepOnly({"glClear("});
    mRecorder.Clear();
    EXPECT_EQ(mKernel->Render(false), 1);
    EXPECT_EQ(mRecorder.Calls().size(), 1u);
    // The frame must draw with the renderer that received the options; a fresh one would have lost
    // them.
    EXPECT_EQ(mKernel->GetRenderer(), made);
    EXPECT_EQ(made->particlesUseFrameTexture, 1);
    EXPECT_EQ(made->batchingEnabled, 0);
    EXPECT_EQ(made->particleDistortion, 1);
    game->Release();
}

// The shadow options a game sets reach the shadow manager, in order, each
// with its own clamping; refused values change nothing.
TEST_F(RendererObject, ShadowOptionsReachTheShadowManager) {
    Start(1);
    Game* game = MEM_NEW(kMemoryTagObjects, Game);
    ASSERT_NE(game, nullptr);
    Renderer* renderer = mKernel->GetRenderer();
    ASSERT_NE(renderer, nullptr);
    RendererShadows& shadows = *renderer->shadows;
    // Options carry a u32, so a float travels as its bit pattern: 0.5f is passed as 0x3F000000 and
    // must arrive as 0.5f in depthBias.
    const u32 halfBits = std::bit_cast<u32>(0.5f);
    // One option call and the whole shadow state expected after it, so a change to any other field
    // shows as well.
    struct Step {
        u32 option;
        u32 value;
        u8 enabled;
        u8 cascades;
        u16 size;
        u8 blur;
        u8 pcf;
    };
    // Preset 4: count 4 (held to 2), blur, PCF 4, size 1024; then single
    // options, and values each option refuses.
    const Step steps[] = {
        {2, 4, 1, 2, 1024, 1, 4}, {16, 0, 0, 2, 1024, 1, 4}, {16, 1, 1, 1, 1024, 1, 4},
        {16, 5, 1, 1, 1024, 1, 4}, {17, 512, 1, 1, 512, 1, 4}, {17, 100, 1, 1, 512, 1, 4},
        {18, 0, 1, 1, 512, 0, 4}, {19, 8, 1, 1, 512, 0, 8},   {19, 5, 1, 1, 512, 0, 8},
        {2, 0, 0, 1, 512, 0, 8},
    };
    // The steps build on each other and their order matters. Option 16 with 0 is refused and the
    // count stays 2, 1 is taken, then 5 is refused and it stays 1. The last step, preset 0, only
    // switches shadows off and leaves the other four fields alone.
    for (const Step& step : steps) {
        game->SetOption(step.option, step.value, true);
        SCOPED_TRACE(::testing::Message() << "option " << step.option << " = " << step.value);
        EXPECT_EQ(shadows.enabled, step.enabled);
        EXPECT_EQ(shadows.requestedCascadeCount, step.cascades);
        EXPECT_EQ(shadows.requestedBufferSize, step.size);
        EXPECT_EQ(shadows.softRequested, step.blur);
        EXPECT_EQ(shadows.requestedPCFSamples, step.pcf);
    }
    // Shadows are off after the last step, yet these values must still be stored.
    game->SetOption(20, 1, true);
    game->SetOption(36, halfBits, true);
    game->SetOption(37, 3, true);
    game->SetOption(38, 2, true);
    game->SetOption(39, 1, true);
    EXPECT_EQ(shadows.stableProjection, 1);
    EXPECT_EQ(shadows.depthBias, 0.5f);
    EXPECT_EQ(shadows.blurPassCount, 3);
    EXPECT_EQ(shadows.blurDownScaleU, 2);
    EXPECT_EQ(shadows.blurDownScaleV, 1);
    game->Release();
}

}  // namespace
