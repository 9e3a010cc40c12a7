// Oceans created, updated, destroyed and their scenes reset and destroyed
// on the main thread while the ocean updater thread runs their spectrum
// steps. Run under ThreadSanitizer (label "tsan").

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneOceanUpdaterThread.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/Startup/KernelServiceMaker.h"

namespace {

// Reports itself as initialized although no rendering context was ever opened, so code that asks
// the device whether it is ready goes ahead. Everything else is the GFXDevice base behaviour.
class ReadyDevice : public GFXDevice {
public:
    bool IsInitialized() const override { return true; }
};

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, ReadyDevice); }
};

// Places the camera at (x, 2, -x), so a camera made in a later round stands somewhere else. The
// reference that came from CreateObject is dropped at the end, so the caller has nothing to
// release.
void AddCamera(Scene* scene, float x) {
    Object* camera = ObjectFactory::GetCurrent()->CreateObject(Object::kAttributeCamera, 0);
    camera->GetTransform().SetTranslation(Vector3{x, 2.0f, -x}, Transform::kSpaceParent);
    camera->UpdateTransformHierarchy(true);
    scene->SetActiveCamera(camera);
    camera->Release();
}

TEST(OceanUpdaterStress, MainThreadChangesWhileTheWorkerSteps) {
    Maker maker;
    Kernel::SetServiceMakerForTests(&maker);
    ASSERT_TRUE(Kernel::GetInstance()->Init(0));
    ASSERT_NE(Kernel::GetInstance()->GetOceanUpdater(), nullptr);
    // Slopes and the normal map too.
    Kernel::GetInstance()->GetGraphicsDevice()->Caps.Framebuffers = 1;

    constexpr int kScenes = 6;
    Scene* scenes[kScenes];
    for (Scene*& scene : scenes) {
        scene = MEM_NEW(kMemoryTagObjects, Scene);
    }
    for (int round = 0; round < 400; ++round) {
        // A reference to the array slot, not a copy of the pointer: the scene made in case 9 must
        // replace the released one for the loop below and for later rounds.
        Scene*& scene = scenes[round % kScenes];
        // 11 and 6 share no factor, so every action reaches every scene within 66 rounds. Case 0,
        // for example, falls on rounds 0, 11, 22, 33, 44 and 55, which are scenes 0, 5, 4, 3, 2
        // and 1.
        switch (round % 11) {
            case 0:
                // The size is 8, 16 or 32: round 0 gives 8, round 11 gives 32 and round 22 gives
                // 16.
                scene->CreateOcean(static_cast<u16>(8 << (round % 3)), 1.0f, 4.0f);
                AddCamera(scene, static_cast<float>(round));
                break;
            case 5:
                scene->DestroyOcean(round % 2 == 0);
                break;
            case 7:
                scene->Reset();
                break;
            case 9:
                scene->Release();
                scene = MEM_NEW(kMemoryTagObjects, Scene);
                break;
            default:
                break;
        }
        for (Scene* each : scenes) {
            // Runs for all six scenes in every round, with or without an ocean: in round 0 only
            // the first scene has been given one.
            each->UpdateOcean(0.016f);
            each->GetOceanHeightAt(0.5f, 0.5f);
            if (round % 13 == 0) {
                each->SetOceanWaveHeight(round % 2 == 0 ? 0.0f : 1.5f);
            }
        }
    }
    // The steps went through the worker.
    EXPECT_TRUE(Kernel::GetInstance()->GetOceanUpdater()->IsRunning());
    // The scenes go before the kernel that owns the updater is shut down. The maker lives on this
    // stack frame, so the kernel's pointer to it is cleared last.
    for (Scene* scene : scenes) {
        scene->Release();
    }
    Kernel::GetInstance()->Shutdown();
    Kernel::SetServiceMakerForTests(nullptr);
}

}  // namespace
