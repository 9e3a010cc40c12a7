// The sample's iron ball objects read back through the engine's loaders:
// the launcher, the ball group with its three sensors, its animated ball
// with a body and its trail, the impact object, the crater, and the names
// the launcher creates them by.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "SampleObjectModels.h"
#include "SamplePack.h"
#include "support/ModelDefaults.h"

namespace {

using Strings = std::vector<std::string>;

// Fixture whose tests start with the iron ball files already written, so a test body can go
// straight to mPaths, Make and the inherited readers such as Carried, MeshName and Emitters.
// GoogleTest runs the setup again for each test, so neither test depends on the other having run.
class SampleIronBall : public SampleObjectModels {
protected:
    // Hands over the function itself, not its result; WriteFiles takes it from there.
    void SetUp() override { WriteFiles(&sample_pack::IronBallPowerFiles); }
};

// Finds a model's variable that has exactly one item. The pointer leads into defaults, so it is
// valid only while defaults lives and its vectors are unchanged. An unknown model, an unknown
// variable or a variable with no or several items gives null.
const model_defaults::Item* DefaultItem(const model_defaults::Defaults& defaults, const char* model,
                                        const char* variable) {
    const model_defaults::Model* found = model_defaults::Find(defaults, model);
    if (found == nullptr) {
        return nullptr;
    }
    for (const model_defaults::Variable& v : found->variables) {
        // A variable with the right name but, say, two items is passed over, because no single
        // value could stand for it.
        if (v.name == variable && v.items.size() == 1) {
            return &v.items[0];
        }
    }
    return nullptr;
}

// Turns a null item into an empty text, so callers can compare the result without a null check of
// their own.
std::string DefaultItemText(const model_defaults::Defaults& defaults, const char* model, const char* variable) {
    const model_defaults::Item* item = DefaultItem(defaults, model, variable);
    return item != nullptr ? item->text : "";
}

// The paths are compared as a vector, so their order and number count as well as their names.
TEST_F(SampleIronBall, WritesTheIronBallFilesUnderTheNamesTheLauncherUses) {
    EXPECT_EQ(
        mPaths,
        (Strings{
            "Resources/AnimClips/PowerRollingStone_Landing.ani", "Resources/AnimBanks/PowerRollingStone_Landing.anb",
            "Models/RT_Power_IronBall.mdo", "Models/PowerRollingStone_Stone.mdo", "Models/PowerRollingStone_Impact.mdo",
            "Models/PowerRollingStone_Crater.mdo", "Resources/Meshes/PowerRollingStone_Ball.msh",
            "Resources/Materials/PowerRollingStone_Ball.mat", "Resources/Meshes/PowerRollingStone_CraterMesh.msh",
            "Resources/Materials/PowerRollingStone_CraterMesh.mat", "Resources/Particles/PowerRollingStone_Trail.par",
            "Resources/Particles/PowerRollingStone_Burst.par"}));
    model_defaults::Defaults defaults;
    std::string error;
    // Fatal on failure, since the comparisons below all read from the loaded defaults.
    ASSERT_TRUE(model_defaults::Load(&defaults, &error)) << error;
    // The launcher finds its three objects by these default names, so the pack's constants have to
    // match them; renaming a model on one side alone fails here.
    EXPECT_EQ(DefaultItemText(defaults, "PowerRollingStoneAI", "sStoneModelName"), sample_pack::kIronBallStoneModel);
    EXPECT_EQ(DefaultItemText(defaults, "PowerRollingStoneAI", "sImpactModelName"), sample_pack::kIronBallImpactModel);
    EXPECT_EQ(DefaultItemText(defaults, "PowerRollingStoneAI", "sCraterModelName"), sample_pack::kIronBallCraterModel);
    // The ball's mesh and body have the radius the ball model works with.
    const model_defaults::Item* radius = DefaultItem(defaults, "PowerRollingStone_StoneAI", "nSphereRadius");
    // Stops before the dereference on the next line when the variable is missing or isn't a single
    // item.
    ASSERT_NE(radius, nullptr);
    // Exact equality with no tolerance, so both sides must hold the very same number.
    EXPECT_EQ(radius->number, sample_pack::kIronBallRadius);
}

TEST_F(SampleIronBall, TheBallGroupHasItsSensorsAnAnimatedBallWithABodyAndItsTrail) {
    Object* launcher = Make(sample_pack::kIronBallLauncherModel);
    ASSERT_NE(launcher, nullptr);
    // The whole list is compared, so a second entry on the launcher would fail too.
    EXPECT_EQ(Carried(launcher), Strings{"PowerRollingStoneAI"});
    launcher->Release();

    Object* stone = Make(sample_pack::kIronBallStoneModel);
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(Carried(stone), Strings{"PowerRollingStone_StoneAI"});
    // The cast is unchecked and relies on the sensor slot holding sensor attributes. A null
    // pointer stays null through it, so the next assertion still catches a missing slot.
    const auto* sensors = static_cast<ObjectSensorAttributes*>(stone->GetAttributes(Object::kAttributeSensor));
    ASSERT_NE(sensors, nullptr);
    // Fatal, because indices 0 to 2 are read below.
    ASSERT_EQ(sensors->GetSensorCount(), 3u);
    // Order matters: id 200 sits at index 1 and 201 at index 2. The id at index 0 is left open.
    EXPECT_EQ(sensors->GetSensorAt(1)->id, 200u);
    EXPECT_EQ(sensors->GetSensorAt(2)->id, 201u);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(sensors->GetSensorAt(i)->shape, SensorRecord::kShapeSphere) << i;
    }
    const ObjectGroupAttributes* group = stone->GetGroupAttributes();
    ASSERT_NE(group, nullptr);
    // The children are told apart by position alone: index 0 is the ball, index 1 the trail.
    ASSERT_EQ(group->GetChildCount(), 2u);
    const Object* ball = group->GetChildAt(0);
    EXPECT_EQ(MeshName(ball), sample_pack::kIronBallMeshName);
    EXPECT_NE(ball->GetDynamicsController(), nullptr);
    const AnimController* animation = ball->GetAnimController();
    ASSERT_NE(animation, nullptr);
    const AnimBank* bank = animation->GetAnimBank();
    ASSERT_NE(bank, nullptr);
    // More clips are allowed, but clip 0 has to exist before it is fetched.
    ASSERT_GE(bank->GetClipCount(), 1u);
    AnimClip* clip = bank->GetClip(0);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetFirstKeyFrame(), 0u);
    EXPECT_EQ(clip->GetLastKeyFrame(), sample_pack::kIronBallClipLastKey);
    // Channels are looked up by a key made from the name, so this passes only if the clip was
    // written with the same channel name.
    EXPECT_NE(clip->GetChannel(AnimClip::ChannelKeyOf(String(sample_pack::kIronBallChannel))), nullptr);
    EXPECT_EQ(Emitters(group->GetChildAt(1)), Strings{sample_pack::kIronBallTrailParticlesName});
    // Comes last because the sensors, group, ball and bank above were all reached through this
    // object.
    stone->Release();
}

TEST_F(SampleIronBall, TheImpactObjectIsASphereSensorWithItsBurstAndTheCraterADecal) {
    Object* impact = Make(sample_pack::kIronBallImpactModel);
    ASSERT_NE(impact, nullptr);
    EXPECT_EQ(Carried(impact), Strings{"PowerRollingStone_SensorImpact"});
    const auto* sensors = static_cast<ObjectSensorAttributes*>(impact->GetAttributes(Object::kAttributeSensor));
    ASSERT_NE(sensors, nullptr);
    // Exactly one sensor, which also makes index 0 valid below.
    ASSERT_EQ(sensors->GetSensorCount(), 1u);
    EXPECT_EQ(sensors->GetSensorAt(0)->shape, SensorRecord::kShapeSphere);
    EXPECT_EQ(Emitters(impact), Strings{sample_pack::kIronBallBurstParticlesName});
    impact->Release();

    Object* crater = Make(sample_pack::kIronBallCraterModel);
    ASSERT_NE(crater, nullptr);
    EXPECT_EQ(Carried(crater), Strings{"ObjectFadeAI"});
    EXPECT_EQ(MeshName(crater), sample_pack::kIronBallCraterMeshName);
    crater->Release();
}

}  // namespace
