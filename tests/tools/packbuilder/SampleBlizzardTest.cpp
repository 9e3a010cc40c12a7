// The sample's blizzard objects read back through the engine's loaders:
// the units with their sensor, the ice blocks, the ice-shatter
// impact, the fronts, and the names the blizzard creates them by.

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
#include "support/LogRecorder.h"
#include "support/ModelDefaults.h"
#include "support/TempDir.h"

namespace {

using Strings = std::vector<std::string>;

// Checks the sample's blizzard objects in two ways: as names, comparing the written paths and the
// default values of PowerBlizzardAI with the pack's constants, and as live objects made from the
// written files. The fixture writes the blizzard files before each test, and the tests then make
// objects by name, look at their AI models, sensors, meshes and emitters, and release them. The
// same name constants serve both the comparison with the defaults and the making of the objects,
// so a name that passes both is one the blizzard asks for and the pack can supply.
class SampleBlizzard : public SampleObjectModels {
protected:
    // GoogleTest builds a new fixture for each test, so this runs once per test and no test relies
    // on files or objects left by another.
    void SetUp() override { WriteFiles(&sample_pack::BlizzardPowerFiles); }
};

// The items of a default, as texts (numbers as whole numbers).
Strings DefaultItems(const model_defaults::Defaults& defaults, const char* model, const char* variable) {
    // Stays empty when the model or the variable is absent, so a renamed default shows up as a
    // failed comparison with the expected names, not as a crash.
    Strings items;
    const model_defaults::Model* found = model_defaults::Find(defaults, model);
    // The conditional yields a temporary list in both cases, a copy or an empty one. The range-for
    // keeps it alive until the loop ends, so the references to its variables and items stay valid.
    for (const model_defaults::Variable& v : found != nullptr ? found->variables : decltype(found->variables){}) {
        if (v.name == variable) {
            for (const model_defaults::Item& item : v.items) {
                // Type 1 is read as a number, and the cast drops the fraction: 12.0 gives "12",
                // and so would 12.7. Other items give their text as it is.
                items.push_back(item.type == 1 ? std::to_string(static_cast<int>(item.number)) : item.text);
            }
        }
    }
    return items;
}

TEST_F(SampleBlizzard, WritesTheBlizzardFilesAtTheirPackPathsUnderTheNamesTheBlizzardUses) {
    // The whole list is compared in order, so an added, missing or moved file fails as well as a
    // renamed one.
    EXPECT_EQ(
        mPaths,
        (Strings{"Models/PowerBlizzard_Unit_Level1.mdo", "Models/PowerBlizzard_Unit_Level2.mdo",
                 "Models/PowerBlizzard_Unit_Level3.mdo", "Models/PowerBlizzard_IceBlock.mdo",
                 "Models/PowerBlizzard_TowerIceBlock.mdo", "Models/PowerBlizzard_Impact.mdo",
                 "Models/PowerBlizzard_Front_Level1.mdo", "Models/PowerBlizzard_Front_Level2.mdo",
                 "Models/PowerBlizzard_Front_Level3.mdo", "Resources/Meshes/PowerBlizzard_IceBlock.msh",
                 "Resources/Materials/PowerBlizzard_IceBlock.mat", "Resources/Meshes/PowerBlizzard_TowerIceBlock.msh",
                 "Resources/Materials/PowerBlizzard_TowerIceBlock.mat", "Resources/Particles/PowerBlizzard_Shards.par",
                 "Resources/Particles/PowerBlizzard_Snow.par", "Resources/Particles/PowerBlizzard_Gust.par"}));
    model_defaults::Defaults defaults;
    std::string error;
    // Nothing below means anything without the defaults, so a failed load ends the test here with
    // its reason.
    ASSERT_TRUE(model_defaults::Load(&defaults, &error)) << error;
    const char* const model = "PowerBlizzardAI";
    // Length and order count too: the same unit names in another order would fail.
    EXPECT_EQ(DefaultItems(defaults, model, "tBlizzardUnitModelNames"),
              Strings(std::begin(sample_pack::kBlizzardUnits), std::end(sample_pack::kBlizzardUnits)));
    EXPECT_EQ(DefaultItems(defaults, model, "tBlizzardParticlesLevelModelName"),
              Strings(std::begin(sample_pack::kBlizzardFronts), std::end(sample_pack::kBlizzardFronts)));
    EXPECT_EQ(DefaultItems(defaults, model, "sIceBlockModelName"), Strings{sample_pack::kIceBlockModel});
    EXPECT_EQ(DefaultItems(defaults, model, "sTowerIceBlockModelName"), Strings{sample_pack::kTowerIceBlockModel});
    EXPECT_EQ(DefaultItems(defaults, model, "sIceBlockFXModelName"), Strings{sample_pack::kBlizzardImpactModel});
    // 22 units for the three levels, 4 impacts.
    EXPECT_EQ(DefaultItems(defaults, model, "nNbUnitInPool"), Strings{"12"});
    EXPECT_EQ(DefaultItems(defaults, model, "tUnitPerBlizzardLevel"), (Strings{"8", "6", "4"}));
    EXPECT_EQ(DefaultItems(defaults, model, "nNbIceBlockFx"), Strings{"4"});
}

// A unit is its model and its sensor only: no model starts an emitter on a
// unit (the front's flurry shows the blizzard), so a unit carries none.
TEST_F(SampleBlizzard, AUnitRunsItsModelWithItsSensorAsItsOnlyPart) {
    for (const char* name : sample_pack::kBlizzardUnits) {
        SCOPED_TRACE(name);
        Object* unit = Make(name);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(Carried(unit), Strings{"PowerBlizzard_UnitAI"});
        const ObjectGroupAttributes* group = unit->GetGroupAttributes();
        ASSERT_NE(group, nullptr);
        // Exactly one child is required before child 0 is read; a second part added to a unit has
        // to be reflected here.
        ASSERT_EQ(group->GetChildCount(), 1u);
        const Object* sensor = group->GetChildAt(0);
        EXPECT_EQ(Carried(sensor), Strings{"PowerGeneric_ImpactSensorAI"});
        // The cast is unchecked and relies on the attribute kind asked for matching the class. A
        // missing attribute stays null through the cast, which the next check catches.
        const auto* sensors = static_cast<ObjectSensorAttributes*>(sensor->GetAttributes(Object::kAttributeSensor));
        ASSERT_NE(sensors, nullptr);
        ASSERT_EQ(sensors->GetSensorCount(), 1u);
        EXPECT_EQ(sensors->GetSensorAt(0)->shape, SensorRecord::kShapeSphere);
        EXPECT_EQ(Emitters(unit), Strings{});
        EXPECT_EQ(Emitters(sensor), Strings{});
        unit->Release();
    }
}

TEST_F(SampleBlizzard, TheIceBlocksImpactAndFrontsHaveTheirParts) {
    for (const char* name : {sample_pack::kIceBlockModel, sample_pack::kTowerIceBlockModel}) {
        Object* block = Make(name);
        ASSERT_NE(block, nullptr);
        // A block and its mesh go by one name, so renaming the model means renaming the mesh with
        // it.
        EXPECT_EQ(MeshName(block), name);
        block->Release();
    }
    Object* impact = Make(sample_pack::kBlizzardImpactModel);
    ASSERT_NE(impact, nullptr);
    EXPECT_EQ(Carried(impact), Strings{"PowerBlizzard_ImpactAI"});
    // The impact holds its sensor itself, whereas a unit has it on a child object.
    const auto* sensors = static_cast<ObjectSensorAttributes*>(impact->GetAttributes(Object::kAttributeSensor));
    ASSERT_NE(sensors, nullptr);
    EXPECT_EQ(sensors->GetSensorCount(), 1u);
    EXPECT_EQ(Emitters(impact), Strings{sample_pack::kShardsParticlesName});
    EXPECT_TRUE(Object::IsVisibleInHierarchy(impact));
    impact->Release();
    for (const char* name : sample_pack::kBlizzardFronts) {
        Object* front = Make(name);
        ASSERT_NE(front, nullptr);
        // The snow must come before the gust. The extra parentheses keep the macro from splitting
        // the braced list at its comma.
        EXPECT_EQ(Emitters(front), (Strings{sample_pack::kSnowParticlesName, sample_pack::kGustParticlesName}));
        EXPECT_TRUE(Object::IsVisibleInHierarchy(front));
        front->Release();
    }
}

// A front waits in its pool until a launch starts it, then snows from that
// frame on: an emitter without an initial fill would wait a random delay of
// up to a second first, longer than a quick trail, and the fill itself, put
// out at the start where the pool left the front, rounds down to no flake.
TEST_F(SampleBlizzard, TheFrontsSnowFromTheFrameTheLaunchStartsThem) {
    for (const char* name : sample_pack::kBlizzardFronts) {
        SCOPED_TRACE(name);
        Object* front = Make(name);
        ASSERT_NE(front, nullptr);
        const auto* sfx = static_cast<ObjectSfxAttributes*>(front->GetAttributes(Object::kAttributeSfx));
        ASSERT_NE(sfx, nullptr);
        // One system each for the snow and the gust; the loop below holds both to the same rules.
        ASSERT_EQ(sfx->GetParticleSystemCount(), 2u);
        for (u32 i = 0; i < sfx->GetParticleSystemCount(); ++i) {
            const GFXParticleSystem* system = sfx->GetParticleSystemAt(i)->GetParticleSystem();
            ASSERT_NE(system, nullptr);
            // Adds the system's name to the front's in a failure message, since the same checks
            // run for each pair.
            SCOPED_TRACE(system->GetName().GetText());
            EXPECT_FALSE(system->HasSystemFlag(GFXParticleSystem::kFlagAutoStart));
            EXPECT_GT(system->GetInitialFill(), 0u);
            // The fill is a share out of 255 and the division drops the remainder, so the product
            // must stay below 255. With 100 particles, a fill of 2 gives 200 / 255 = 0 and passes,
            // but a fill of 3 gives 300 / 255 = 1 and fails. Raising a system's particle limit can
            // therefore break this without any change to its fill.
            EXPECT_EQ(system->GetMaxParticles() * system->GetInitialFill() / 255u, 0u);
            // As the fill yields no flake, the emission rate has to supply them all; at zero the
            // front would stay empty.
            EXPECT_GT(system->GetEmissionRate(), 0u);
        }
        front->Release();
    }
}

}  // namespace
