/*
 * Calls the ocean slots of the script table on a real Scene and checks both the values a script
 * gets back and the settings the scene stores. The kernel starts through a service maker whose
 * device merely reports itself ready and which supplies no ocean updater. Call puts the scene
 * handle in front of the arguments, and Create and Numbers turn the results into plain values. The
 * service maker has to be installed before the kernel starts, so the order of the fixture's
 * members matters.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/KernelDoubles.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

class ReadyDevice : public GFXDevice {
public:
    bool IsInitialized() const override { return true; }
};

class DeviceMaker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, ReadyDevice); }
    // With no updater from this maker, the mesh changes checked below have to happen within the
    // script call itself.
    SceneOceanUpdaterThread* MakeOceanUpdater() override { return nullptr; }
};

// The kernel runs with the device above while it lives.
struct KernelUp {
    // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor. A failed Init is recorded and the test goes on.
    KernelUp() { EXPECT_TRUE(Kernel::GetInstance()->Init(0)); }
    ~KernelUp() { Kernel::GetInstance()->Shutdown(); }
};

class ScriptAPIOcean : public ::testing::Test {
protected:
    void SetUp() override {
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        scene->SetID(31);
    }
    void TearDown() override {
        // TearDown runs before the members are destroyed, so the scene is released while the
        // kernel and the object factory are still up.
        scene->Release();
        scene = nullptr;
    }
    Host::CallResult Call(Slot slot, std::vector<Value> arguments) {
        arguments.insert(arguments.begin(), host.H(AIModelManager::kHandleScene, scene));
        return host.Call(slot, arguments);
    }
    std::vector<float> Numbers(Slot slot, std::vector<Value> arguments = {}) {
        return Call(slot, std::move(arguments)).Numbers();
    }
    bool Create(float n, float cell = 1.0f, float patch = 4.0f) {
        const Host::CallResult r = Call(Slot::scene_createOcean, {Host::N(n), Host::N(cell), Host::N(patch)});
        EXPECT_EQ(r.count, 1);
        // A result that is not a boolean counts as a refusal.
        return r.results[0].type == Value::kTypeBoolean && r.results[0].GetBoolean();
    }

    // Members are built in this order and destroyed in reverse: the maker is installed before the
    // kernel starts and stays installed until it has shut down.
    DeviceMaker maker;
    kernel_doubles::ScopedServiceMaker installed{&maker};
    KernelUp kernel;
    ObjectFactory objects;
    Host host;
    Scene* scene = nullptr;
};

}  // namespace

TEST_F(ScriptAPIOcean, CreationTakesPowersOfTwoUpTo128AndRefusesNonFiniteSizes) {
    Host::Scope scope(host);
    struct Case {
        float n;
        bool made;
    };
    // 256 and 32768 are powers of two but too large, and 65537 would become 1 if it were cut to 16
    // bits before the check. 64 comes last because the checks after the loop need its ocean.
    const Case cases[] = {{100, false}, {256, false}, {32768, false}, {65537, false}, {-1, false}, {64, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(Create(c.n), c.made);
        EXPECT_EQ(scene->HasOcean(), c.made);
    }
    // A non-finite size leaves the current ocean alone; a new one replaces it.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(Create(8, inf));
    EXPECT_FALSE(Create(8, 1.0f, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(scene->HasOcean());
    // Still 64 and not the 8 just asked for, so the refused calls did not rebuild anything.
    EXPECT_EQ(scene->GetOceanSettings().GridSize, 64);
    EXPECT_TRUE(Create(8, 2.0f));
    EXPECT_EQ(scene->GetOceanSettings().GridSize, 8);
    Call(Slot::scene_destroyOcean, {});
    EXPECT_FALSE(scene->HasOcean());
}

TEST_F(ScriptAPIOcean, HeightsAndNormalsAnswerTheSeaLevelOutsideTheGrid) {
    Host::Scope scope(host);
    // Without an ocean: 0 and straight up.
    EXPECT_EQ(Numbers(Slot::scene_getOceanHeightAt, {Host::N(0), Host::N(0)}), std::vector<float>{0});
    EXPECT_EQ(Numbers(Slot::scene_getOceanNormalAt, {Host::N(0), Host::N(0)}), (std::vector<float>{0, 1, 0}));

    ASSERT_TRUE(Create(64));
    Call(Slot::scene_setOceanParameterA, {Host::N(3)});
    Call(Slot::scene_setOceanParameterA, {Host::N(std::numeric_limits<float>::infinity())});
    // The infinite value was ignored and the earlier 3 kept.
    EXPECT_EQ(Numbers(Slot::scene_getOceanParameterA), std::vector<float>{3});
    EXPECT_EQ(Numbers(Slot::scene_getOceanHeightAt, {Host::N(1000), Host::N(0)}), std::vector<float>{3});
    EXPECT_EQ(Numbers(Slot::scene_getOceanNormalAt, {Host::N(1000), Host::N(-1000)}), (std::vector<float>{0, 1, 0}));

    // Wave height 0 flattens the mesh at once: 3 inside too.
    Call(Slot::scene_setOceanHeight, {Host::N(1e-7f)});
    // The tiny height reads back as given, although the mesh is treated as flat.
    EXPECT_EQ(Numbers(Slot::scene_getOceanHeight), std::vector<float>{1e-7f});
    GFXVertexBuffer* vertices = scene->GetOceanMeshInstance()->GetMesh()->GetSubset(0)->GetVertexBuffer();
    for (u32 i = 0; i < vertices->GetCount(); i += 97) {
        // The vertices leave out parameter A: they hold 0 while the height query below answers 3.
        EXPECT_EQ(vertices->GetPosition(i)[1], 0.0f) << i;
    }
    EXPECT_EQ(Numbers(Slot::scene_getOceanHeightAt, {Host::N(0.3f), Host::N(-2.6f)}), std::vector<float>{3});
}

TEST_F(ScriptAPIOcean, SettingsKeepTheirRulesAroundTheOceanAndItsWaterObject) {
    Host::Scope scope(host);
    // Before creation: K is ignored and reads 0; the water object's colour
    // and opacity are neither stored nor read.
    Call(Slot::scene_setOceanParameterK, {Host::N(50)});
    EXPECT_EQ(Numbers(Slot::scene_getOceanParameterK), std::vector<float>{0});
    Call(Slot::scene_setOceanOpacity, {Host::N(0.2f)});
    // The opacity sits in the low byte. A stored 0.2 would have made it 0x33 (51), but it is still
    // 0x7F.
    EXPECT_EQ(scene->GetOceanSettings().Color, 0xFFFFFF7Fu);
    EXPECT_EQ(Numbers(Slot::scene_getOceanOpacity), std::vector<float>{0});

    ASSERT_TRUE(Create(16));
    ASSERT_NE(scene->GetOceanReflectionObject(), nullptr);
    // The 50 set before creation was not kept for later.
    EXPECT_EQ(Numbers(Slot::scene_getOceanParameterK), std::vector<float>{1000});
    Call(Slot::scene_setOceanParameterK, {Host::N(50)});
    EXPECT_EQ(Numbers(Slot::scene_getOceanParameterK), std::vector<float>{50});

    Call(Slot::scene_setOceanOpacity, {Host::N(0.5f)});
    Call(Slot::scene_setOceanColor, {Host::N(1), Host::N(-1), Host::N(0.5f)});
    // Channels are scaled by 255 and cut: 0.5 gives 127 (0x7F), while 1 gives 0xFF and -1 is
    // raised to 0. Setting the colour leaves the opacity byte alone.
    EXPECT_EQ(scene->GetOceanSettings().Color, 0xFF007F7Fu);
    EXPECT_EQ(Numbers(Slot::scene_getOceanOpacity), std::vector<float>{127.0f / 255.0f});
    Call(Slot::scene_setOceanOpacity, {Host::N(7)});
    EXPECT_EQ(scene->GetOceanSettings().Color & 0xFFu, 255u);

    Call(Slot::scene_setOceanColorParameterA, {Host::N(0), Host::N(0.5f), Host::N(3)});
    EXPECT_EQ(scene->GetOceanSettings().WaterColor, 0x007FFFFFu);

    struct Case {
        float in;
        float stored;
    };
    // The range is 0 to 32, and NaN ends at 0. A plain pair of comparisons would let NaN through,
    // since each of them is false for it.
    for (const Case& c : {Case{50, 32}, Case{-1, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 0}, Case{4, 4}}) {
        Call(Slot::scene_setOceanParameterL, {Host::N(c.in)});
        EXPECT_EQ(Numbers(Slot::scene_getOceanParameterL), std::vector<float>{c.stored}) << c.in;
    }
    // Goes to the host directly, so no scene handle is added and the number 0 stands in its place;
    // the answer is then 9999.
    EXPECT_EQ(host.Call(Slot::scene_getOceanParameterM, {Host::N(0)}).results[0].GetNumber(), 9999.0f);
}
