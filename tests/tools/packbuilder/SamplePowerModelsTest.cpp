// The sample's power objects (the fireball launcher, the fireballs and the
// decal projectors) read back through the engine's loaders, and the names
// the power models create them by.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectProjectorAttributes.h"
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
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "SamplePack.h"
#include "SamplePackFiles.h"
#include "support/LogRecorder.h"
#include "support/ModelDefaults.h"
#include "support/TempDir.h"

namespace {

using Strings = std::vector<std::string>;

// Builds the sample's power files in memory, writes them to a temporary folder and points the
// kernel's root there, so each test loads objects from freshly written bytes. SetUp keeps the
// paths of three file sets in separate lists for the path tests, while Make turns a model name
// into a live object that the calling test must release. The static helpers reduce an object to
// plain names or to one sensor record, so most checks are simple comparisons against the constants
// of the sample pack. TearDown undoes the global changes to the resource classes and the root
// folder.
class SamplePowerModels : public ::testing::Test {
protected:
    void SetUp() override {
        ResourceFactory::RegisterClass(AIModel::kType, &AIModel::Create);
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
        ResourceFactory::RegisterClass(GFXMaterial::kResourceType, &GFXMaterial::Create);
        ResourceFactory::RegisterClass(GFXTexture::kType, &GFXTexture::Allocate);
        ResourceFactory::RegisterClass(GFXParticleSystem::kResourceType, &GFXParticleSystem::Allocate);
        Kernel* kernel = Kernel::GetInstance();
        // The old root is saved before the first ASSERT below. A fatal failure in SetUp skips the
        // test body but still runs TearDown, which puts this value back.
        mPreviousRoot.Set(kernel->GetRootFolder());
        // The slash is added because the path of a folder comes without one, and the root is set
        // as a prefix that ends in a separator.
        kernel->SetRootFolder(String((mDir.Path().string() + "/").c_str()));
        std::string error;
        sample_pack::PackFiles files = sample_pack::PowerModelFiles(&error);
        // An empty set means the builder failed, and the error text it filled in becomes the
        // failure message. The same convention holds for the other sets below.
        ASSERT_FALSE(files.empty()) << error;
        const sample_pack::PackFiles ponctual = sample_pack::PonctualPowerFiles(&error);
        ASSERT_FALSE(ponctual.empty()) << error;
        for (const auto& [path, bytes] : ponctual) {
            mPonctualPaths.push_back(path);
        }
        const sample_pack::PackFiles ai = sample_pack::ObjectAIModelFiles(&error);
        // The AI models are checked by count rather than just for being non-empty, since one
        // missing file would leave some object without its model. Their paths are not kept in a
        // list, as they serve only to make the objects loadable.
        ASSERT_EQ(ai.size(), std::size(sample_pack::kObjectAIModels)) << error;
        // Must run before the other sets are appended to files. Taken any later, mPaths would also
        // hold the crush, rain, bolt and fire paths, and its test would fail.
        for (const auto& [path, bytes] : files) {
            mPaths.push_back(path);
        }
        files.insert(files.end(), ponctual.begin(), ponctual.end());
        const sample_pack::PackFiles fire = sample_pack::FirePowerFiles(&error);
        ASSERT_FALSE(fire.empty()) << error;
        for (const auto& [path, bytes] : fire) {
            mFirePaths.push_back(path);
        }
        files.insert(files.end(), fire.begin(), fire.end());
        files.insert(files.end(), ai.begin(), ai.end());
        // By now files holds all four sets, so a model from one set can refer to a mesh, a sensor
        // or an AI model from another, whichever is loaded first.
        for (const auto& [path, bytes] : files) {
            // Pack paths contain folders, such as Models/ or Resources/Meshes/, which do not exist
            // in the new temporary folder. Creating a folder that is already there is not an
            // error, so this can run for each file.
            std::filesystem::create_directories(std::filesystem::path(mDir.File(path)).parent_path());
            mDir.Write(path, std::string(bytes.begin(), bytes.end()));
        }
    }
    // Runs while the fixture's members still exist: the root leaves the temporary folder before
    // mDir is destroyed, so the kernel is not left pointing at a folder that belongs to a finished
    // test.
    void TearDown() override {
        ResourceFactory::RegisterClass(AIModel::kType, nullptr);
        ResourceFactory::RegisterClass(GFXTexture::kType, nullptr);
        ResourceFactory::RegisterClass(GFXParticleSystem::kResourceType, nullptr);
        Kernel::GetInstance()->SetRootFolder(mPreviousRoot);
    }

    // Loads the model, creates one object from it and hands the object to the caller, who releases
    // it after the last check. Both failures are recorded here and give null, but neither stops
    // the test, so callers assert on the result before using it.
    Object* Make(const char* name) {
        ObjectModel* model = mModels.GetModel(String(name));
        if (model == nullptr) {
            ADD_FAILURE() << name << " does not load";
            return nullptr;
        }
        Object* object = mObjects.CreateObjectFromModel(model, 0);
        // The reference from GetModel is given back on the success path and when creation fails,
        // because this comes before the check of the object. Callers therefore have only the
        // object to release.
        model->Release();
        EXPECT_NE(object, nullptr) << name;
        return object;
    }

    // Gives the sensor record only when the object has exactly one. A null object, an object
    // without sensor attributes, no sensors and two or more sensors all give null, so a non-null
    // result also proves the count.
    static const SensorRecord* OnlySensor(const Object* object) {
        const auto* sensors =
            object != nullptr ? static_cast<ObjectSensorAttributes*>(object->GetAttributes(Object::kAttributeSensor))
                              : nullptr;
        return sensors != nullptr && sensors->GetSensorCount() == 1 ? sensors->GetSensorAt(0) : nullptr;
    }
    // The names of the object's particle systems, in order.
    static Strings Emitters(const Object* object) {
        Strings names;
        const auto* sfx = static_cast<ObjectSfxAttributes*>(object->GetAttributes(Object::kAttributeSfx));
        // The null test sits in the loop condition, so an object without effects gives an empty
        // list instead of a crash. The object itself must not be null.
        for (u32 i = 0; sfx != nullptr && i < sfx->GetParticleSystemCount(); ++i) {
            const GFXParticleSystem* system = sfx->GetParticleSystemAt(i)->GetParticleSystem();
            // An instance without its system still takes a place in the list as "?". The count and
            // the positions stay right, and the comparison shows which entry failed to load.
            names.push_back(system != nullptr ? system->GetName().GetText() : "?");
        }
        return names;
    }
    // Gives an empty string when the object has no shape or the mesh did not load. As the expected
    // names are real ones, both cases show up as a plain mismatch. The object must not be null.
    static std::string MeshName(const Object* object) {
        const auto* shape = static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
        const GFXMesh* mesh = shape != nullptr ? shape->GetMeshInstance()->GetMesh() : nullptr;
        return mesh != nullptr ? mesh->GetName().GetText() : "";
    }

    // The names of the models the object's controller carries.
    static Strings Carried(const Object* object) {
        Strings names;
        const AIController* controller = object->GetAIController();
        // An object without a controller gives an empty list, so comparing with a list of one name
        // checks both that there is a controller and that it carries nothing else.
        for (u32 i = 0; controller != nullptr && i < controller->GetInstanceCount(); ++i) {
            const AIModel* model = controller->GetInstanceAt(i)->GetModel();
            // A name is reported only if the model is present and has a compiled factory. A model
            // file that loads but has no compiled code behind it appears as "?", so each expected
            // name in the tests also proves that the code was found.
            names.push_back(model != nullptr && model->GetCompiledFactory() != nullptr ? model->GetName().GetText()
                                                                                       : "?");
        }
        return names;
    }

    // Declared first and so destroyed last: the folder outlives the log recorder and the factories
    // that were reading from it.
    TempDir mDir;
    LogRecorder mLog;
    // The three factories are constructed in this order and destroyed in reverse, so the model
    // factory goes first and the resource factory last. Keep the order when adding members.
    ResourceFactory mResources;
    ObjectFactory mObjects;
    ObjectModelFactory mModels;
    Strings mPaths;
    Strings mPonctualPaths;
    Strings mFirePaths;

private:
    String mPreviousRoot;
};

// A text of a model's default list.
Strings DefaultTexts(const model_defaults::Defaults& defaults, const char* model, const char* variable) {
    Strings texts;
    // An unknown model, like an unknown variable, ends in an empty list rather than an error.
    // Callers compare with a list that has entries, so a misspelt name fails the test.
    const model_defaults::Model* found = model_defaults::Find(defaults, model);
    // The two arms of the conditional give a temporary list, which the range-for keeps alive for
    // the whole loop. The references taken inside it must not be kept afterwards, which is why the
    // texts are copied out.
    for (const model_defaults::Variable& v : found != nullptr ? found->variables : decltype(found->variables){}) {
        if (v.name == variable) {
            for (const auto& item : v.items) {
                texts.push_back(item.text);
            }
        }
    }
    return texts;
}

}  // namespace

// The lists are compared whole and in order, so adding, dropping, renaming or reordering a file in
// the builder means updating this list. It covers only the first set; the other two sets have
// their own tests.
TEST_F(SamplePowerModels, WritesTheModelsAndResourcesAtTheirPackPaths) {
    EXPECT_EQ(mPaths,
              (Strings{"Models/RT_Power_Fireball.mdo", "Models/PowerFireball_Level1.mdo",
                       "Models/PowerFireball_Level2.mdo", "Models/PowerFireball_Level3.mdo", "Models/DecalImpact.mdo",
                       "Models/DecalBurning.mdo", "Models/RT_AngelPlane.mdo", "Resources/Meshes/PowerFireball.msh",
                       "Resources/Materials/PowerFireball.mat", "Resources/Meshes/PowerFireball_HeatWave.msh",
                       "Resources/Materials/PowerFireball_HeatWave.mat", "Resources/Particles/PowerFireball_Impact.par",
                       "Resources/Particles/PowerFireball_Trail.par", "Resources/Textures/DecalScorch.tga",
                       "Resources/Meshes/AngelPlane.msh", "Resources/Materials/AngelPlane.mat"}));
}

// The launcher and the decal manager create the objects by the names the
// reviewed defaults give.
TEST_F(SamplePowerModels, TheModelsDefaultsNameThePacksObjects) {
    model_defaults::Defaults defaults;
    std::string error;
    // Fatal, because with no defaults loaded each lookup below would give an empty list and bury
    // the real cause under several mismatches.
    ASSERT_TRUE(model_defaults::Load(&defaults, &error)) << error;
    // The texts are compared in order as well as by content: the entry for a level must be at the
    // same position in the default list and in the pack's array. Swapping two levels in either one
    // fails here.
    EXPECT_EQ(DefaultTexts(defaults, "PowerFireballManagerAI", "tFireballUnitNameLevel"),
              Strings(std::begin(sample_pack::kFireballUnits), std::end(sample_pack::kFireballUnits)));
    EXPECT_EQ(DefaultTexts(defaults, "DecalManagerAI", "sImpactDecalModelName"),
              Strings{sample_pack::kImpactDecalModel});
    EXPECT_EQ(DefaultTexts(defaults, "DecalManagerAI", "sBurningDecalModelName"),
              Strings{sample_pack::kBurningDecalModel});
}

TEST_F(SamplePowerModels, TheLauncherRunsTheLauncherModel) {
    Object* launcher = Make(sample_pack::kFireballLauncherModel);
    ASSERT_NE(launcher, nullptr);
    // Zero attribute kinds means that the launcher has no shape, sensor, effect, light or
    // projector of its own. It exists just to carry its model.
    EXPECT_EQ(launcher->GetAttributeKinds(), 0u);
    EXPECT_EQ(Carried(launcher), Strings{"PowerFireballManagerAI"});
    launcher->Release();
}

// Each fireball: the sphere's mesh and body, the fireball model, and its
// sensor, heat-wave plane, impact effect and trail (one particle system
// each) in the order the model finds them.
TEST_F(SamplePowerModels, EachFireballIsASphereWithItsFourParts) {
    // The levels share one structure, so the same checks run for each unit, and the trace adds the
    // unit's name to any failure.
    for (const char* unit : sample_pack::kFireballUnits) {
        SCOPED_TRACE(unit);
        Object* ball = Make(unit);
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(Carried(ball), Strings{"PowerFireballAI"});
        const auto* shape = static_cast<ObjectShapeAttributes*>(ball->GetAttributes(Object::kAttributeShape));
        ASSERT_NE(shape, nullptr);
        ASSERT_NE(shape->GetMeshInstance()->GetMesh(), nullptr);
        EXPECT_STREQ(shape->GetMeshInstance()->GetMesh()->GetName().GetText(), sample_pack::kFireballMeshName);
        // The material is asked of the mesh instance, by subset. Subset 0 must have resolved to a
        // loaded material before its colour can be read.
        ASSERT_NE(shape->GetMeshInstance()->GetSubsetMaterial(0), nullptr);
        EXPECT_EQ(shape->GetMeshInstance()->GetSubsetMaterial(0)->GetDiffuseColor(), sample_pack::kFireballColor);
        const DYNController* body = ball->GetDynamicsController();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetBodyType(), DYNController::kBodySphere);
        const ObjectGroupAttributes* group = ball->GetGroupAttributes();
        ASSERT_NE(group, nullptr);
        // The count is asserted before any child is fetched, since the code below indexes children
        // 0 to 3 without further checks. Children are found by position, so inserting one in the
        // middle shifts the meaning of those after it.
        ASSERT_EQ(group->GetChildCount(), 4u);
        const Object* sensor = group->GetChildAt(0);
        // The power's impact reaches units only through the sensor's model.
        EXPECT_EQ(Carried(sensor), Strings{"PowerGeneric_ImpactSensorAI"});
        const auto* sensors = static_cast<ObjectSensorAttributes*>(sensor->GetAttributes(Object::kAttributeSensor));
        ASSERT_NE(sensors, nullptr);
        ASSERT_EQ(sensors->GetSensorCount(), 1u);
        EXPECT_EQ(sensors->GetSensorAt(0)->shape, SensorRecord::kShapeSphere);
        // Child 1 is the heat-wave plane. It is told from the sphere by its mesh name, as both are
        // shapes.
        const auto* plane =
            static_cast<ObjectShapeAttributes*>(group->GetChildAt(1)->GetAttributes(Object::kAttributeShape));
        ASSERT_NE(plane, nullptr);
        ASSERT_NE(plane->GetMeshInstance()->GetMesh(), nullptr);
        EXPECT_STREQ(plane->GetMeshInstance()->GetMesh()->GetName().GetText(), sample_pack::kHeatWaveName);
        // Indexed by the child's position less two: child 2 takes systems[0], the impact, and
        // child 3 takes systems[1], the trail. Changing the order of the parts means changing this
        // array too.
        const char* systems[] = {sample_pack::kImpactParticlesName, sample_pack::kTrailParticlesName};
        for (u32 i : {2u, 3u}) {
            const Object* effect = group->GetChildAt(i);
            // An equality and not a bit test: the effect objects must have the effect attribute
            // and no other kind.
            EXPECT_EQ(effect->GetAttributeKinds(), static_cast<u32>(Object::kAttributeSfx)) << i;
            const auto* sfx = static_cast<ObjectSfxAttributes*>(effect->GetAttributes(Object::kAttributeSfx));
            ASSERT_NE(sfx, nullptr) << i;
            ASSERT_EQ(sfx->GetParticleSystemCount(), 1u) << i;
            const GFXParticleSystem* system = sfx->GetParticleSystemAt(0)->GetParticleSystem();
            ASSERT_NE(system, nullptr) << i;
            EXPECT_STREQ(system->GetName().GetText(), systems[i - 2]);
        }
        // Last in the loop, because the shape, body, group and child pointers above were all
        // obtained through the ball and are not to be used after this.
        ball->Release();
    }
}

TEST_F(SamplePowerModels, TheDecalsAreOrthographicProjectorsRunningTheDecalModel) {
    for (const char* name : {sample_pack::kImpactDecalModel, sample_pack::kBurningDecalModel}) {
        SCOPED_TRACE(name);
        Object* decal = Make(name);
        ASSERT_NE(decal, nullptr);
        // The projector must be the only attribute kind, so a decal that also had a mesh or a
        // sensor would fail.
        EXPECT_EQ(decal->GetAttributeKinds(), static_cast<u32>(Object::kAttributeProjector));
        EXPECT_EQ(Carried(decal), Strings{"DecalAI"});
        const auto* projector =
            static_cast<ObjectProjectorAttributes*>(decal->GetAttributes(Object::kAttributeProjector));
        ASSERT_NE(projector, nullptr);
        // Bit 0 of the flags selects the orthographic projection, for which the size checked next
        // is the measure. Other bits may be set without failing the test.
        EXPECT_NE(projector->GetFlags() & 0x1u, 0u) << "orthographic";
        EXPECT_FLOAT_EQ(projector->GetOrthographicSize(), sample_pack::kDecalSide);
        EXPECT_FLOAT_EQ(projector->GetFarDistance(), sample_pack::kDecalDepth);
        decal->Release();
        // Its map is the scorch texture (which loads only with a device).
        EXPECT_EQ(mLog.Count(std::string("Could not load texture '") + sample_pack::kScorchTextureName + "'"), 1);
        // Each decal is expected to log the message once, so the count must restart for each.
        // Without the clear, the second decal would find two messages and fail.
        mLog.Clear();
    }
}

// The scorch: an uncompressed 32-bit image, opaque dark at the centre and
// clear at the corners.
TEST(SampleScorchTexture, IsADarkDiscFadingToClear) {
    const std::vector<u8> bytes = sample_pack::ScorchTextureBytes();
    const u32 side = sample_pack::kScorchTextureSide;
    // An 18-byte header followed by four bytes per pixel, with nothing after them. A side of 64,
    // for example, would give 18 + 64 * 64 * 4 = 16402 bytes. It is fatal because the reads below
    // index into the bytes directly.
    ASSERT_EQ(bytes.size(), 18u + side * side * 4u);
    EXPECT_EQ(bytes[2], 2);    // true colour, uncompressed
    EXPECT_EQ(bytes[16], 32);  // bits per pixel
    // Width and height are stored low byte first. A width of 256 is the bytes 0 and 1, and 0 | (1
    // << 8) gives 256 again.
    EXPECT_EQ(bytes[12] | (bytes[13] << 8), static_cast<int>(side));
    EXPECT_EQ(bytes[14] | (bytes[15] << 8), static_cast<int>(side));
    // Alpha is the fourth byte of a pixel, hence the + 3. With a side of 64, the pixel at (1, 2)
    // starts at 18 + (2 * 64 + 1) * 4 = 534 and its alpha is byte 537.
    const auto alpha = [&](u32 x, u32 y) { return bytes[18 + (y * side + x) * 4 + 3]; };
    EXPECT_GT(alpha(side / 2, side / 2), 200);
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(side - 1, side - 1), 0);
    // Compares the centre with a point halfway from it to the right edge, for a side of 64 the
    // pixels (32, 32) and (48, 32). A disc of even opacity would pass the checks above but fail
    // this one.
    EXPECT_GT(alpha(side / 2, side / 2), alpha(side / 2 + side / 4, side / 2));
}

// This set is kept in its own list by SetUp, so its order does not depend on the fireball files.
// The launchers come first, then the objects they make, then meshes, materials, particles and
// textures.
TEST_F(SamplePowerModels, WritesTheCrushRainAndBoltFilesAtTheirPackPaths) {
    EXPECT_EQ(mPonctualPaths, (Strings{"Models/RT_Power_Crush.mdo",
                                       "Models/RT_Power_Rain.mdo",
                                       "Models/RT_Power_Bolt.mdo",
                                       "Models/RT_Power_Firewall.mdo",
                                       "Models/RT_Power_MeteorShower.mdo",
                                       "Models/RT_Power_Flood.mdo",
                                       "Models/RT_Power_Blizzard.mdo",
                                       "Models/PowerCrush_Stone.mdo",
                                       "Models/PowerGeneric_ImpactSensor.mdo",
                                       "Models/PowerRain_Level1.mdo",
                                       "Models/PowerRain_Level2.mdo",
                                       "Models/PowerRain_Level3.mdo",
                                       "Models/PowerRain_Plock.mdo",
                                       "Models/PowerBolt_Level1.mdo",
                                       "Models/PowerBolt_Level2.mdo",
                                       "Models/PowerBolt_Level3.mdo",
                                       "Resources/Meshes/PowerCrush_Stone.msh",
                                       "Resources/Meshes/PowerCrush_StonePiece.msh",
                                       "Resources/Meshes/PowerBolt_Renderer.msh",
                                       "Resources/Materials/PowerCrush_Stone.mat",
                                       "Resources/Materials/PowerBolt_Bolts.mat",
                                       "Resources/Materials/PowerBolt_Branching.mat",
                                       "Resources/Particles/PowerCrush_Dust.par",
                                       "Resources/Particles/PowerRain_Drops.par",
                                       "Resources/Particles/PowerRain_Cloud.par",
                                       "Resources/Particles/PowerRain_Splash.par",
                                       "Resources/Particles/PowerBolt_Explosion.par",
                                       "Resources/Textures/PowerBolt_Bolts.tga",
                                       "Resources/Textures/PowerBolt_Branching.tga"}));
}

// The launchers, stones and units are made by the names the reviewed
// defaults give, and the line renderer finds its materials and atlas
// layout there.
TEST_F(SamplePowerModels, TheCrushRainAndBoltDefaultsNameThePacksObjects) {
    model_defaults::Defaults defaults;
    std::string error;
    ASSERT_TRUE(model_defaults::Load(&defaults, &error)) << error;
    EXPECT_EQ(DefaultTexts(defaults, "PowerCrushAI", "sCrushStoneModelName"), Strings{sample_pack::kCrushStoneModel});
    EXPECT_EQ(DefaultTexts(defaults, "PowerRainManager", "tPowerRainUnitNameLevel"),
              Strings(std::begin(sample_pack::kRainUnits), std::end(sample_pack::kRainUnits)));
    EXPECT_EQ(DefaultTexts(defaults, "PowerRainAI", "sPlockModelName"), Strings{sample_pack::kSplashModel});
    EXPECT_EQ(DefaultTexts(defaults, "PowerBoltManagerAI", "tUnitModelNamesLevel"),
              Strings(std::begin(sample_pack::kBoltUnits), std::end(sample_pack::kBoltUnits)));
    EXPECT_EQ(DefaultTexts(defaults, "LineRenderer", "sMaterialBoltsName"), Strings{sample_pack::kBoltsMaterialName});
    EXPECT_EQ(DefaultTexts(defaults, "LineRenderer", "sMaterialBranchingName"),
              Strings{sample_pack::kBranchingMaterialName});
    // Makes sure the model is there before single numbers are read from it, so a missing model is
    // reported once and not as several wrong values.
    ASSERT_NE(model_defaults::Find(defaults, "LineRenderer"), nullptr);
    const auto number = [&](const char* name) { return DefaultNumber(defaults, "LineRenderer", name); };
    // Defaults hold numbers as floats, so the pack's counts are converted before comparing. Counts
    // this small are exact in a float, and plain equality is enough.
    EXPECT_EQ(number("nTextureBoltsNbLines"), static_cast<float>(sample_pack::kBoltsAtlasLines));
    EXPECT_EQ(number("nTextureBranchingNbImages"), static_cast<float>(sample_pack::kBranchingAtlasImages));
    // The bolts atlas stacks its images in a single column, one per line, whereas the branching
    // atlas puts them side by side. The renderer's layout defaults and the way the textures are
    // drawn must change together.
    EXPECT_EQ(number("nTextureBoltsNbColumns"), 1.0f);
}

TEST_F(SamplePowerModels, TheLaunchersRunTheirModelsAndTheCrushHasItsSensor) {
    for (const sample_pack::PowerLauncher& launcher : sample_pack::kPowerLaunchers) {
        SCOPED_TRACE(launcher.model);
        Object* made = Make(launcher.model);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Carried(made), Strings{launcher.carried});
        const ObjectGroupAttributes* group = made->GetGroupAttributes();
        // Launchers without children must still have group attributes: the count is read from the
        // group even when it is expected to be zero.
        ASSERT_NE(group, nullptr);
        const bool crush = std::string(launcher.carried) == "PowerCrushAI";
        // The flood's box sensor around the tower.
        const bool flood = std::string(launcher.carried) == "PowerFloodAI";
        // The condition groups as (crush || flood) ? 1 : 0, so these two launchers must have one
        // child and the others none.
        EXPECT_EQ(group->GetChildCount(), crush || flood ? 1u : 0u);
        // The child is fetched only when there is exactly one. For a launcher without children the
        // sensor stays null and neither block below runs; for the crush or the flood a null here
        // fails the assert in its block.
        const SensorRecord* sensor = group->GetChildCount() == 1 ? OnlySensor(group->GetChildAt(0)) : nullptr;
        if (crush) {
            ASSERT_NE(sensor, nullptr);
            EXPECT_FLOAT_EQ(sensor->radius, sample_pack::kCrushSensorRadius);
        }
        if (flood) {
            ASSERT_NE(sensor, nullptr);
            EXPECT_EQ(sensor->shape, SensorRecord::kShapeBox);
        }
        made->Release();
    }
}

// The powers' impact sphere: one sphere sensor running the generic impact
// sensor model.
TEST_F(SamplePowerModels, TheImpactSensorIsOneSphereRunningItsModel) {
    Object* impact = Make(sample_pack::kImpactSensorModel);
    ASSERT_NE(impact, nullptr);
    EXPECT_EQ(Carried(impact), Strings{"PowerGeneric_ImpactSensorAI"});
    // The sensor is on the object itself here, not on a child as in the fireball, so the record is
    // looked up directly.
    const SensorRecord* sensor = OnlySensor(impact);
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->shape, SensorRecord::kShapeSphere);
    // The same radius is the tolerance of the mini-game throw test in SamplePowersTest.cpp. Making
    // the sensor smaller also makes that test stricter.
    EXPECT_FLOAT_EQ(sensor->radius, sample_pack::kImpactSensorRadius);
    impact->Release();
}

// The stone: its falling sensor, the whole stone with the dust burst, and
// the pieces, each a mesh with a box body and a burst.
TEST_F(SamplePowerModels, TheStoneIsWholeThenInPieces) {
    Object* stone = Make(sample_pack::kCrushStoneModel);
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(Carried(stone), Strings{"PowerCrush_StoneAI"});
    // The falling sensor belongs to the stone's root, which is why it is looked up before the
    // group and is not among the two children.
    EXPECT_NE(OnlySensor(stone), nullptr);
    const ObjectGroupAttributes* group = stone->GetGroupAttributes();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 2u);
    const Object* whole = group->GetChildAt(0);
    EXPECT_EQ(MeshName(whole), sample_pack::kCrushStoneMeshName);
    EXPECT_EQ(Emitters(whole), Strings{sample_pack::kCrushDustParticlesName});
    // The second child is itself a group, with the pieces one level further down. The pieces are
    // therefore not counted among the stone's own children.
    const ObjectGroupAttributes* pieces = group->GetChildAt(1)->GetGroupAttributes();
    ASSERT_NE(pieces, nullptr);
    ASSERT_EQ(pieces->GetChildCount(), sample_pack::kStonePieces);
    // The pieces are interchangeable: they share one mesh and the same dust system as the whole
    // stone. The index in each message is what tells which piece failed.
    for (u32 i = 0; i < sample_pack::kStonePieces; ++i) {
        const Object* piece = pieces->GetChildAt(i);
        EXPECT_EQ(MeshName(piece), sample_pack::kCrushPieceMeshName) << i;
        EXPECT_EQ(Emitters(piece), Strings{sample_pack::kCrushDustParticlesName}) << i;
        ASSERT_NE(piece->GetDynamicsController(), nullptr) << i;
        EXPECT_EQ(piece->GetDynamicsController()->GetBodyType(), DYNController::kBodyBox) << i;
    }
    stone->Release();
}

TEST_F(SamplePowerModels, EachRainUnitHasItsSensorAndTheRainThenTheCloud) {
    for (const char* unit : sample_pack::kRainUnits) {
        SCOPED_TRACE(unit);
        Object* rain = Make(unit);
        ASSERT_NE(rain, nullptr);
        EXPECT_EQ(Carried(rain), Strings{"PowerRainAI"});
        const ObjectGroupAttributes* group = rain->GetGroupAttributes();
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->GetChildCount(), 2u);
        const SensorRecord* sensor = OnlySensor(group->GetChildAt(0));
        ASSERT_NE(sensor, nullptr);
        EXPECT_EQ(sensor->id, sample_pack::kRainSensorID);
        // Both systems are on one child, and their order matters: the rain is the first system of
        // the object and the cloud the second. Swapping them in the builder fails this comparison.
        EXPECT_EQ(Emitters(group->GetChildAt(1)),
                  (Strings{sample_pack::kRainParticlesName, sample_pack::kCloudParticlesName}));
        // No model shows the rain or its splash: they are saved shown.
        EXPECT_TRUE(Object::IsVisibleInHierarchy(group->GetChildAt(1)));
        rain->Release();
    }
    // Outside the loop because a single splash serves all the levels. Its particle system is on
    // the root object, not on a child.
    Object* splash = Make(sample_pack::kSplashModel);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(Emitters(splash), Strings{sample_pack::kSplashParticlesName});
    EXPECT_TRUE(Object::IsVisibleInHierarchy(splash));
    splash->Release();
}

// Each bolt: sensor, explosion, the renderer carrying the line renderer
// over its two materials, and the light, in the order the bolt finds them.
TEST_F(SamplePowerModels, EachBoltUnitHasItsFourPartsInOrder) {
    for (const char* unit : sample_pack::kBoltUnits) {
        SCOPED_TRACE(unit);
        Object* bolt = Make(unit);
        ASSERT_NE(bolt, nullptr);
        EXPECT_EQ(Carried(bolt), Strings{"PowerBoltAI"});
        const ObjectGroupAttributes* group = bolt->GetGroupAttributes();
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->GetChildCount(), 4u);
        EXPECT_NE(OnlySensor(group->GetChildAt(0)), nullptr);
        EXPECT_EQ(Emitters(group->GetChildAt(1)), Strings{sample_pack::kBoltExplosionParticlesName});
        const Object* renderer = group->GetChildAt(2);
        EXPECT_EQ(MeshName(renderer), sample_pack::kBoltRendererMeshName);
        EXPECT_EQ(Carried(renderer), Strings{"LineRenderer"});
        const auto* shape = static_cast<ObjectShapeAttributes*>(renderer->GetAttributes(Object::kAttributeShape));
        ASSERT_NE(shape, nullptr);
        // Ordered by mesh subset: subset 0 must use the bolts material and subset 1 the branching
        // one. The renderer needs both, so a missing one stops the test.
        const char* materials[] = {sample_pack::kBoltsMaterialName, sample_pack::kBranchingMaterialName};
        for (u32 i = 0; i < 2; ++i) {
            const GFXMaterial* material = shape->GetMeshInstance()->GetSubsetMaterial(i);
            ASSERT_NE(material, nullptr) << i;
            EXPECT_STREQ(material->GetName().GetText(), materials[i]);
        }
        const auto* light =
            static_cast<ObjectLightAttributes*>(group->GetChildAt(3)->GetAttributes(Object::kAttributeLight));
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->GetColor(), sample_pack::kBoltLightColor);
        bolt->Release();
    }
    // Drops what loading the bolts wrote to the log, which this test does not examine.
    mLog.Clear();
}

// The atlases: images stacked or side by side, each with a bright line
// somewhere on every row and clear elsewhere.
TEST(SampleBoltAtlases, HoldOneGlowingLinePerImage) {
    const u32 side = sample_pack::kAtlasImageSide;
    struct Case {
        u32 images;
        bool sideBySide;
    };
    // One case for each atlas the pack makes. The flag gives the direction in which the images are
    // laid out, and every size and offset below follows from it.
    for (const Case c : {Case{sample_pack::kBoltsAtlasLines, false}, Case{sample_pack::kBranchingAtlasImages, true}}) {
        SCOPED_TRACE(c.sideBySide);
        const std::vector<u8> bytes = sample_pack::AtlasTextureBytes(c.images, c.sideBySide);
        // Only one dimension grows with the number of images. Four images with a side of 64 would
        // be 256 by 64 side by side, or 64 by 256 stacked.
        const u32 width = c.sideBySide ? side * c.images : side;
        const u32 height = c.sideBySide ? side : side * c.images;
        ASSERT_EQ(bytes.size(), 18u + width * height * 4u);
        // The byte count is the same for both layouts, since width times height does not change.
        // Only these two header fields show that the images are laid out the right way round.
        EXPECT_EQ(bytes[12] | (bytes[13] << 8), static_cast<int>(width));
        EXPECT_EQ(bytes[14] | (bytes[15] << 8), static_cast<int>(height));
        // The row stride is the width of the whole atlas, not the side of one image. With
        // side-by-side images, using the side would read from the wrong rows.
        const auto alpha = [&](u32 x, u32 y) { return bytes[18 + (y * width + x) * 4 + 3]; };
        for (u32 image = 0; image < c.images; ++image) {
            // The top left corner of the image within the atlas. Side by side, image 2 with a side
            // of 64 starts at (128, 0); stacked, it starts at (0, 128).
            const u32 x0 = c.sideBySide ? image * side : 0;
            const u32 y0 = c.sideBySide ? 0 : image * side;
            for (u32 y = y0; y < y0 + side; ++y) {
                u32 lit = 0;
                for (u32 x = x0; x < x0 + side; ++x) {
                    lit += alpha(x, y) > 128 ? 1 : 0;
                }
                // Each row must have a lit pixel, so the line has no gaps, but fewer than half the
                // row, so it remains a line. For a side of 64 that allows 1 to 31 lit pixels.
                EXPECT_GE(lit, 1u) << "image " << image << " row " << y;
                EXPECT_LT(lit, side / 2) << "image " << image << " row " << y;
            }
        }
    }
}

// The firewall and the meteor shower.
TEST_F(SamplePowerModels, WritesTheFireUnitsMeteorAndExplosionAtTheirPackPaths) {
    // The three fire units, the meteor and its explosion come before the resources they use. As
    // with the other path lists, the order is part of the check.
    EXPECT_EQ(mFirePaths,
              (Strings{"Models/PowerFirewall_Unit_Level1.mdo", "Models/PowerFirewall_Unit_Level2.mdo",
                       "Models/PowerFirewall_Unit_Level3.mdo", "Models/PowerMeteors_Meteor.mdo",
                       "Models/PowerMeteors_Explosion.mdo", "Resources/Meshes/PowerMeteors_Rock.msh",
                       "Resources/Materials/PowerMeteors_Rock.mat", "Resources/Particles/PowerFirewall_Flames.par",
                       "Resources/Particles/PowerMeteors_Trail.par", "Resources/Particles/PowerMeteors_Explosion.par",
                       "Resources/Particles/PowerMeteors_HeatWave.par"}));
    model_defaults::Defaults defaults;
    std::string error;
    ASSERT_TRUE(model_defaults::Load(&defaults, &error)) << error;
    // The defaults are checked in the same test: the fire units by level, and the meteor and its
    // explosion as single names.
    EXPECT_EQ(DefaultTexts(defaults, "PowerFirewallAI", "tFirewallUnitModelNames"),
              Strings(std::begin(sample_pack::kFireUnits), std::end(sample_pack::kFireUnits)));
    EXPECT_EQ(DefaultTexts(defaults, "PowerMeteorsAI", "sMeteorUnitModelName"), Strings{sample_pack::kMeteorModel});
    EXPECT_EQ(DefaultTexts(defaults, "PowerMeteorsAI", "sExplosionModelName"), Strings{sample_pack::kExplosionModel});
}

TEST_F(SamplePowerModels, EachFireUnitHasItsFlamesThenItsBoxSensor) {
    for (const char* unit : sample_pack::kFireUnits) {
        SCOPED_TRACE(unit);
        Object* fire = Make(unit);
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(Carried(fire), Strings{"PowerFirewall_UnitAI"});
        const ObjectGroupAttributes* group = fire->GetGroupAttributes();
        ASSERT_NE(group, nullptr);
        // Here the flames are child 0 and the sensor child 1, whereas a rain unit has its sensor
        // first. Code that looks up the parts by position cannot be shared between the two.
        ASSERT_EQ(group->GetChildCount(), 2u);
        EXPECT_EQ(Emitters(group->GetChildAt(0)), Strings{sample_pack::kFlamesParticlesName});
        const SensorRecord* sensor = OnlySensor(group->GetChildAt(1));
        ASSERT_NE(sensor, nullptr);
        EXPECT_EQ(sensor->shape, SensorRecord::kShapeBox);
        // The sensor child carries the generic impact model, while the unit itself carries the
        // firewall's own model.
        EXPECT_EQ(Carried(group->GetChildAt(1)), Strings{"PowerGeneric_ImpactSensorAI"});
        fire->Release();
    }
}

TEST_F(SamplePowerModels, TheMeteorIsABodyWithRockTrailAndSensorAndTheExplosionHasItsHeatWave) {
    Object* meteor = Make(sample_pack::kMeteorModel);
    ASSERT_NE(meteor, nullptr);
    EXPECT_EQ(Carried(meteor), Strings{"PowerMeteors_MeteorAI"});
    // The body is on the meteor's root and not on the rock, so the rock, the trail and the sensor
    // are children of the object that has the dynamics.
    ASSERT_NE(meteor->GetDynamicsController(), nullptr);
    const ObjectGroupAttributes* group = meteor->GetGroupAttributes();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 3u);
    EXPECT_EQ(MeshName(group->GetChildAt(0)), sample_pack::kMeteorMeshName);
    EXPECT_EQ(Emitters(group->GetChildAt(1)), Strings{sample_pack::kMeteorTrailParticlesName});
    EXPECT_NE(OnlySensor(group->GetChildAt(2)), nullptr);
    EXPECT_EQ(Carried(group->GetChildAt(2)), Strings{"PowerGeneric_ImpactSensorAI"});
    meteor->Release();
    Object* explosion = Make(sample_pack::kExplosionModel);
    ASSERT_NE(explosion, nullptr);
    // The explosion's own effect is on the root and the heat wave on its single child, so each
    // list must hold one name. A heat wave placed on the root would fail both comparisons.
    EXPECT_EQ(Emitters(explosion), Strings{sample_pack::kExplosionParticlesName});
    const ObjectGroupAttributes* parts = explosion->GetGroupAttributes();
    ASSERT_NE(parts, nullptr);
    ASSERT_EQ(parts->GetChildCount(), 1u);
    EXPECT_EQ(Emitters(parts->GetChildAt(0)), Strings{sample_pack::kHeatWaveParticlesName});
    explosion->Release();
}
