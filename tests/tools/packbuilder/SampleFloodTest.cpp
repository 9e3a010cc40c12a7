// The sample's flood objects read back through the engine's loaders: the
// wave with its mesh and sensor, bubbles and foam effects, the puddles'
// ring, and the names the flood creates them by.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "SampleObjectModels.h"
#include "SamplePack.h"
#include "SamplePackFiles.h"
#include "support/LogRecorder.h"
#include "support/ModelDefaults.h"
#include "support/TempDir.h"

namespace {

using Strings = std::vector<std::string>;

// Gives each test a pack holding just the files FloodPowerFiles makes. The helpers the tests call
// (Make, Carried, MeshName, Emitters, DefaultText) and mPaths are not declared here; they come
// with the base fixture and the included headers.
class SampleFlood : public SampleObjectModels {
protected:
    void SetUp() override { WriteFiles(&sample_pack::FloodPowerFiles); }
};

TEST_F(SampleFlood, WritesTheFloodFilesAtTheirPackPathsUnderTheNamesTheFloodUses) {
    // Vector equality also fixes the order and the count, so a file added to the flood, dropped
    // from it or moved within the list fails here until this list follows.
    EXPECT_EQ(
        mPaths,
        (Strings{"Models/PowerTsunami_Wave.mdo", "Models/PowerTsunami_Puddles.mdo",
                 "Resources/Meshes/PowerTsunami_WaveMesh.msh", "Resources/Materials/PowerTsunami_WaveMesh.mat",
                 "Resources/Meshes/PowerTsunami_PuddleRing.msh", "Resources/Materials/PowerTsunami_PuddleRing.mat",
                 "Resources/Particles/PowerTsunami_Bubbles.par", "Resources/Particles/PowerTsunami_Foam.par"}));
    // The flood takes both model names from the default variables of PowerFloodAI, so these
    // defaults are compared with the pack's constants. A rename on one side alone shows up here.
    model_defaults::Defaults defaults;
    std::string error;
    ASSERT_TRUE(model_defaults::Load(&defaults, &error)) << error;
    EXPECT_EQ(DefaultText(defaults, "PowerFloodAI", "sWaveModelName"), sample_pack::kWaveModel);
    EXPECT_EQ(DefaultText(defaults, "PowerFloodAI", "sPuddlesModelName"), sample_pack::kPuddlesModel);
}

TEST_F(SampleFlood, TheWaveHasItsSensedMeshBubblesFoamAndAnEmptyCarriedGroup) {
    // Make hands over a reference, which the Release at the end of the test gives back.
    Object* wave = Make(sample_pack::kWaveModel);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(Carried(wave), Strings{"PowerTsunami_WaveAI"});
    const ObjectGroupAttributes* group = wave->GetGroupAttributes();
    ASSERT_NE(group, nullptr);
    // The children are found by position: 0 the mesh with its sensor, 1 the bubbles, 2 the foam
    // group, 3 the carried group. Reordering them in the pack breaks the lookups below.
    ASSERT_EQ(group->GetChildCount(), 4u);
    const Object* mesh = group->GetChildAt(0);
    EXPECT_EQ(MeshName(mesh), sample_pack::kWaveMeshName);
    // The cast relies on the kAttributeSensor id asked for, and the null check after it covers a
    // mesh without a sensor.
    const auto* sensors = static_cast<ObjectSensorAttributes*>(mesh->GetAttributes(Object::kAttributeSensor));
    ASSERT_NE(sensors, nullptr);
    ASSERT_EQ(sensors->GetSensorCount(), 1u);
    EXPECT_EQ(sensors->GetSensorAt(0)->shape, SensorRecord::kShapeBox);
    EXPECT_EQ(Emitters(group->GetChildAt(1)), Strings{sample_pack::kBubblesParticlesName});
    const ObjectGroupAttributes* scums = group->GetChildAt(2)->GetGroupAttributes();
    ASSERT_NE(scums, nullptr);
    // An assertion, because the loop below indexes children up to kFoamEffects.
    ASSERT_EQ(scums->GetChildCount(), sample_pack::kFoamEffects);
    for (u32 i = 0; i < sample_pack::kFoamEffects; ++i) {
        EXPECT_EQ(Emitters(scums->GetChildAt(i)), Strings{sample_pack::kFoamParticlesName}) << i;
    }
    // The group has to exist even with nothing in it: a null here means no group attributes at
    // all, which is not the same as a count of 0.
    const ObjectGroupAttributes* carried = group->GetChildAt(3)->GetGroupAttributes();
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->GetChildCount(), 0u);
    wave->Release();
}

TEST_F(SampleFlood, ThePuddlesAreARingRunningTheirModel) {
    Object* puddles = Make(sample_pack::kPuddlesModel);
    ASSERT_NE(puddles, nullptr);
    EXPECT_EQ(Carried(puddles), Strings{"PowerTsunami_PuddlesAI"});
    // Unlike the wave, the puddles carry their mesh on the object itself and not on a child of a
    // group.
    EXPECT_EQ(MeshName(puddles), sample_pack::kPuddlesMeshName);
    puddles->Release();
}

}  // namespace
