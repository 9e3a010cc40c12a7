// Particles and the frame copy on a real render target: with the switch on,
// the main view's particle lists get the frame drawn so far, copied once a
// frame however many lists ask; other views and a switched-off renderer
// copy nothing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/GLHeadless.h"
#include "support/GLRecorder.h"
#include "support/KernelDoubles.h"
#include "support/RendererFakeDevices.h"

namespace {

using renderer_fakes::EffectRecordingDevice;

constexpr u16 kPassFrameSize = 64;

// The kernel gets its graphics device from the installed maker, so this override is what makes the
// downcast of GetGraphicsDevice() in SetUp valid.
class RecordingMaker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, EffectRecordingDevice); }
};

class EffectPassesHeadless : public ::testing::Test {
protected:
    // The order matters: Init creates the device, the headless surface is then set up on it, and
    // the renderer is given that same device by hand.
    void SetUp() override {
        ASSERT_TRUE(Kernel::GetInstance()->Init(0));
        device = static_cast<EffectRecordingDevice*>(Kernel::GetInstance()->GetGraphicsDevice());
        ASSERT_TRUE(InitHeadlessDevice(device, kPassFrameSize, kPassFrameSize));
        renderer = std::make_unique<Renderer>();
        renderer->device = device;
        camera = factory.CreateObject(Object::kAttributeCamera, 0);
        system = static_cast<GFXParticleSystem*>(GFXParticleSystem::Allocate());
        ASSERT_NE(system, nullptr);
        // One emitter goes in the far list and one in the near list, both playing the same system.
        // A frame that draws both halves therefore begins two particle passes, which is why the
        // tests expect two entries from Begins().
        for (Array<DrawItem>* list : {&renderer->farParticleItems, &renderer->nearParticleItems}) {
            auto* e = MEM_NEW(kMemoryTagParticles, GFXParticleSystemInstance);
            e->SetParticleSystem(system);
            emitters.push_back(e);
            // The item has no object, and its last value is the opacity, here fully opaque.
            list->Add({0, 0, 0, nullptr, nullptr, e, 0, 0.0f, 0.0f, 1.0f});
        }
    }
    void TearDown() override {
        // The items hold bare pointers to the emitters, so the lists are emptied before the
        // emitters are destroyed. The system goes after the emitters that play it.
        for (Array<DrawItem>* list : {&renderer->farParticleItems, &renderer->nearParticleItems}) {
            list->Clear(true);
        }
        for (GFXParticleSystemInstance* e : emitters) {
            GFXParticleSystemInstance::Destroy(e);
        }
        system->Release();
        camera->Release();
        // The renderer points at the kernel's device, so it has to go before Shutdown.
        renderer.reset();
        Kernel::GetInstance()->Shutdown();
    }
    // Both halves of the effect passes in one frame cleared to the colour;
    // the number of frame copies they made.
    size_t Frame(u32 clear, bool mainView) {
        // Begins() reads this list, so emptying it here limits the answer to the latest frame.
        device->calls.clear();
        device->ClearColor = clear;
        EXPECT_TRUE(device->BeginFrame(true, true, true));
        // The recorder starts after BeginFrame and is read before ApplyPostEffects, so the count
        // covers just the copies made by the two draw halves.
        GLRecorder recorder(GLRecorder::kDriver);
        recorder.KeepOnly({"glCopyTex"});
        renderer->DrawFarEffects(camera, mainView);
        renderer->DrawNearEffects(camera, mainView);
        const size_t copies = recorder.Calls().size();
        // The chain's end closes the frame's copy.
        EXPECT_TRUE(device->DefaultRenderTarget->ApplyPostEffects());
        device->EndFrame();
        device->ResetRenderState();
        return copies;
    }
    // The text is cut to 23 characters, the length of "begin particles frame=1". That keeps the
    // frame flag and drops the clip distances and what follows, which these tests do not compare.
    std::vector<std::string> Begins() const {
        std::vector<std::string> begins;
        for (const std::string& call : device->calls) {
            if (call.rfind("begin particles", 0) == 0) {
                begins.push_back(call.substr(0, 23));
            }
        }
        return begins;
    }

    RecordingMaker maker;
    // Declared after maker because it holds its address: members are built in this order and
    // destroyed in reverse, so the maker outlives its registration.
    kernel_doubles::ScopedServiceMaker installed{&maker};
    EffectRecordingDevice* device = nullptr;
    std::unique_ptr<Renderer> renderer;
    ObjectFactory factory;
    Object* camera = nullptr;
    GFXParticleSystem* system = nullptr;
    std::vector<GFXParticleSystemInstance*> emitters;
};

TEST_F(EffectPassesHeadless, MainViewParticlesGetOneFrameCopyPerFrame) {
    const std::vector<std::string> withFrame(2, "begin particles frame=1");
    const std::vector<std::string> without(2, "begin particles frame=0");
    renderer->SetParticlesUseFrameTexture(true);

    // Two passes ask for the frame, yet one copy is expected: the near half has to reuse what the
    // far half copied.
    EXPECT_EQ(Frame(0x4080C0FF, true), 1u);
    EXPECT_EQ(Begins(), withFrame);
    // The copy holds that frame.
    const GFXTexture* copy = device->DefaultRenderTarget->GetEffectTexture(GFXRenderTarget::kEffectTexture0);
    ASSERT_NE(copy, nullptr);
    std::vector<u8> rgba;
    ASSERT_TRUE(ReadTexture(copy->GetDeviceHandle(), copy->GetWidth(), copy->GetHeight(), &rgba));
    // The clear colour is read from its top byte down as red, green, blue, alpha, so 0x4080C0FF
    // gives 0x40, 0x80, 0xC0. The tolerance of 2 allows for rounding on the way through the
    // target.
    EXPECT_NEAR(rgba[0], 0x40, 2);
    EXPECT_NEAR(rgba[1], 0x80, 2);
    EXPECT_NEAR(rgba[2], 0xC0, 2);

    // The next frame copies again, and holds its own colour.
    EXPECT_EQ(Frame(0xC04020FF, true), 1u);
    ASSERT_TRUE(ReadTexture(copy->GetDeviceHandle(), copy->GetWidth(), copy->GetHeight(), &rgba));
    // Red was 0x40 in the frame before, so a stale copy would miss this value by 128. The texture
    // pointer fetched after the first frame is used again here.
    EXPECT_NEAR(rgba[0], 0xC0, 2);

    // The switch is still on here, so the view alone prevents the copy. The last case turns that
    // round: main view, switch off.
    EXPECT_EQ(Frame(0x4080C0FF, false), 0u);
    EXPECT_EQ(Begins(), without);
    renderer->SetParticlesUseFrameTexture(false);
    EXPECT_EQ(Frame(0x4080C0FF, true), 0u);
    EXPECT_EQ(Begins(), without);
}

}  // namespace
