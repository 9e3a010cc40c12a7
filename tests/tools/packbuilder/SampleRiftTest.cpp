// The sample's rift objects read back through the engine's loaders: the
// launcher with its wall effect, the unit with its four parts and its
// animated ground, the rock, and the names the rift models create them by.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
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

// Checks the rift objects by writing the pack's files and reading them back. The first test
// compares file paths and model names; the other three make objects by model name, walk down their
// group attributes by child index and compare what they find with the sample_pack constants. The
// order of children in a group is therefore part of what is checked. A test releases the objects
// it made itself, while children are only reached through their parent.
class SampleRift : public SampleObjectModels {
protected:
    // Runs before each test body, so mPaths is already filled when a test reads it.
    void SetUp() override { WriteFiles(&sample_pack::RiftPowerFiles); }
};

TEST_F(SampleRift, WritesTheRiftFilesAtTheirPackPathsUnderTheNamesTheModelsUse) {
    // The whole list is compared in order, so a missing, extra or reordered file fails as well as
    // a misspelt path.
    EXPECT_EQ(mPaths, (Strings{"Resources/AnimClips/PowerRift_Rise.ani", "Resources/AnimClips/PowerRift_Sink.ani",
                               "Resources/AnimBanks/PowerRift_Ground.anb", "Models/RT_Power_Rift.mdo",
                               "Models/PowerRift_Unit.mdo", "Models/PowerRift_Rock.mdo",
                               "Resources/Meshes/PowerRift_Ground.msh", "Resources/Materials/PowerRift_Ground.mat",
                               "Resources/Meshes/PowerRift_RockMesh.msh", "Resources/Materials/PowerRift_RockMesh.mat",
                               "Resources/Particles/PowerRift_OnWall.par", "Resources/Particles/PowerRift_Rocks.par",
                               "Resources/Particles/PowerRift_Dust.par"}));
    model_defaults::Defaults defaults;
    std::string error;
    ASSERT_TRUE(model_defaults::Load(&defaults, &error)) << error;
    // The two AI models find the unit and the rock by the text in these variables, so renaming a
    // model in the pack without changing the default breaks the link between them.
    EXPECT_EQ(DefaultText(defaults, "PowerRiftAI", "sRiftUnitModelName"), sample_pack::kRiftUnitModel);
    EXPECT_EQ(DefaultText(defaults, "PowerRift_UnitAI", "sMeshParticleModelName"), sample_pack::kRiftRockModel);
}

TEST_F(SampleRift, TheLauncherRunsTheRiftWithItsWallEffectFirst) {
    Object* rift = Make(sample_pack::kRiftLauncherModel);
    ASSERT_NE(rift, nullptr);
    // Comparing with a one-element list also fails if the object carries a second AI model.
    EXPECT_EQ(Carried(rift), Strings{"PowerRiftAI"});
    const ObjectGroupAttributes* group = rift->GetGroupAttributes();
    ASSERT_NE(group, nullptr);
    // Fatal, because the next check reads child 0.
    ASSERT_EQ(group->GetChildCount(), 1u);
    EXPECT_EQ(Emitters(group->GetChildAt(0)), Strings{sample_pack::kRiftWallParticlesName});
    rift->Release();
}

TEST_F(SampleRift, TheUnitHasRocksDustABoxSensorOnItsPointAndAnAnimatedGround) {
    Object* unit = Make(sample_pack::kRiftUnitModel);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(Carried(unit), Strings{"PowerRift_UnitAI"});
    const ObjectGroupAttributes* group = unit->GetGroupAttributes();
    ASSERT_NE(group, nullptr);
    // The children are then told apart by position alone: 0 rocks, 1 dust, 2 sensor, 3 animated
    // ground.
    ASSERT_EQ(group->GetChildCount(), 4u);
    EXPECT_EQ(Emitters(group->GetChildAt(0)), Strings{sample_pack::kRiftRockParticlesName});
    EXPECT_EQ(Emitters(group->GetChildAt(1)), Strings{sample_pack::kRiftDustParticlesName});
    // The cast is unchecked, so the attribute constant and the target type must be changed
    // together.
    const auto* sensors =
        static_cast<ObjectSensorAttributes*>(group->GetChildAt(2)->GetAttributes(Object::kAttributeSensor));
    ASSERT_NE(sensors, nullptr);
    ASSERT_EQ(sensors->GetSensorCount(), 1u);
    const SensorRecord* sensor = sensors->GetSensorAt(0);
    EXPECT_EQ(sensor->shape, SensorRecord::kShapeBox);

    // The ground sits two groups down: the fourth child holds a single object, and that object's
    // own group holds the meshes.
    const ObjectGroupAttributes* effect = group->GetChildAt(3)->GetGroupAttributes();
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->GetChildCount(), 1u);
    const ObjectGroupAttributes* meshes = effect->GetChildAt(0)->GetGroupAttributes();
    ASSERT_NE(meshes, nullptr);
    ASSERT_EQ(meshes->GetChildCount(), sample_pack::kRiftGroundMeshes);
    for (u32 i = 0; i < sample_pack::kRiftGroundMeshes; ++i) {
        // Adds the mesh index to any failure below, since all the meshes share one name and would
        // otherwise look alike.
        SCOPED_TRACE(i);
        const Object* mesh = meshes->GetChildAt(i);
        EXPECT_EQ(MeshName(mesh), sample_pack::kRiftGroundMeshName);
        const AnimController* animation = mesh->GetAnimController();
        ASSERT_NE(animation, nullptr);
        EXPECT_STREQ(animation->GetObjectChannel().GetText(), sample_pack::kRiftGroundChannel);
        const AnimBank* bank = animation->GetAnimBank();
        ASSERT_NE(bank, nullptr);
        ASSERT_EQ(bank->GetClipCount(), 2u);
        // The rise ends at the unit's point; the sink ends below it.
        const u32 key = AnimClip::ChannelKeyOf(String(sample_pack::kRiftGroundChannel));
        // Clip 0 is the rise and clip 1 the sink; the same index picks the expected last key, so
        // the bank's clip order matters.
        for (u32 c = 0; c < 2; ++c) {
            AnimClip* clip = bank->GetClip(c);
            ASSERT_NE(clip, nullptr);
            EXPECT_EQ(clip->GetFirstKeyFrame(), 0u);
            EXPECT_EQ(clip->GetLastKeyFrame(), sample_pack::kRiftGroundClipLastKeys[c]);
            const AnimTrack* track = clip->GetChannel(key)->GetSourceTrack(AnimChannel::kKindTranslation);
            ASSERT_NE(track, nullptr);
            Vector3 end;
            // Samples the track at the clip's last key frame, which gives the position where the
            // movement stops.
            ASSERT_TRUE(track->EvaluateVector3(static_cast<float>(sample_pack::kRiftGroundClipLastKeys[c]), end));
            // An exact float comparison: the rise must end at precisely 0 and the sink at
            // precisely minus the depth.
            EXPECT_EQ(end.y, c == 0 ? 0.0f : -sample_pack::kRiftGroundDepth);
        }
    }
    unit->Release();

    Object* rock = Make(sample_pack::kRiftRockModel);
    ASSERT_NE(rock, nullptr);
    ASSERT_NE(rock->GetGroupAttributes(), nullptr);
    ASSERT_EQ(rock->GetGroupAttributes()->GetChildCount(), 1u);
    EXPECT_EQ(MeshName(rock->GetGroupAttributes()->GetChildAt(0)), sample_pack::kRiftRockMeshName);
    rock->Release();
}

// Each of the rift's particle systems fades from its first colour to its
// last: the middle keys lie between them on every channel (left alone they
// turn the dust red, then dark grey).
TEST_F(SampleRift, TheParticlesMiddleColoursLieBetweenTheFirstAndTheLast) {
    Object* launcher = Make(sample_pack::kRiftLauncherModel);
    Object* unit = Make(sample_pack::kRiftUnitModel);
    ASSERT_NE(launcher, nullptr);
    ASSERT_NE(unit, nullptr);
    // The wall effect, the rocks and the dust, in that order. These pointers lead into the
    // launcher and the unit, so both are released only after the loop.
    const Object* effects[] = {launcher->GetGroupAttributes()->GetChildAt(0), unit->GetGroupAttributes()->GetChildAt(0),
                               unit->GetGroupAttributes()->GetChildAt(1)};
    for (const Object* effect : effects) {
        const auto* sfx = static_cast<ObjectSfxAttributes*>(effect->GetAttributes(Object::kAttributeSfx));
        ASSERT_NE(sfx, nullptr);
        ASSERT_EQ(sfx->GetParticleSystemCount(), 1u);
        const GFXParticleSystem* system = sfx->GetParticleSystemAt(0)->GetParticleSystem();
        ASSERT_NE(system, nullptr);
        SCOPED_TRACE(system->GetName().GetText());
        // Keys 0 and 3 are the ends of the fade, which leaves 1 and 2 to check.
        for (u32 key = 1; key < 3; ++key) {
            // Shifts of 0, 8, 16 and 24 take the four 8-bit channels of the packed colour one at a
            // time.
            for (u32 shift = 0; shift < 32; shift += 8) {
                // The shift binds tighter than the mask: for 0x80402010 and a shift of 8, the
                // value becomes 0x804020 and the mask leaves 0x20.
                const u32 first = system->GetColour(0) >> shift & 0xFF;
                const u32 last = system->GetColour(3) >> shift & 0xFF;
                const u32 middle = system->GetColour(key) >> shift & 0xFF;
                // A channel may rise or fall over the fade, hence min and max. Going from 200 to
                // 40, a middle value of 40 to 200 passes, ends included; if both ends are equal,
                // the middle must equal them too.
                EXPECT_GE(middle, std::min(first, last)) << "key " << key << ", bits " << shift;
                EXPECT_LE(middle, std::max(first, last)) << "key " << key << ", bits " << shift;
            }
        }
    }
    unit->Release();
    launcher->Release();
}

}  // namespace
