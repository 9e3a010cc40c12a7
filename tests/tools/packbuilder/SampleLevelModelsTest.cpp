// The sample level's object models and the AI models the scene manager
// carries, read back through the engine's loaders.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "SamplePack.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace {

// Writes the sample level's pack files into a temporary folder and reads them back through the
// engine's own loaders, so the tests judge what the engine sees rather than the bytes. SetUp
// points the kernel's root folder at that folder, and TearDown puts the old root back. Make turns
// an object model into a runtime object that the test must release, while Default loads an AI
// model just long enough to read one variable. The tests then compare paths, variable defaults, AI
// model order, meshes, materials and the camera position with the tables and constants in
// sample_pack.
class SampleLevelModels : public ::testing::Test {
protected:
    void SetUp() override {
        // The registrations go through the class, not through mResources, so they outlast this
        // fixture object. They must be in place before a test loads anything: AI models are
        // requested by kType in Default, and the shape tests need meshes and materials as well.
        ResourceFactory::RegisterClass(AIModel::kType, &AIModel::Create);
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
        ResourceFactory::RegisterClass(GFXMaterial::kResourceType, &GFXMaterial::Create);
        Kernel* kernel = Kernel::GetInstance();
        // The old root is saved before it is overwritten and ahead of the first ASSERT. GoogleTest
        // still calls TearDown after a fatal failure in SetUp, so the value to restore has to be
        // there by then.
        mPreviousRoot.Set(kernel->GetRootFolder());
        // The root ends in a slash, so a relative pack path such as Models/RT_Fwk_Tiles.mdo can
        // follow it directly.
        kernel->SetRootFolder(String((mDir.Path().string() + "/").c_str()));
        std::string error;
        sample_pack::PackFiles files = sample_pack::LevelModelFiles(&error);
        const sample_pack::PackFiles tower = sample_pack::TowerModelFiles(&error);
        // An empty result is a failure here, with the writer's message printed. It also matters
        // later: std::search finds an empty sequence at the very start, so the path test needs at
        // least one tower path to look for. A fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_FALSE(tower.empty()) << error;
        for (const auto& [path, bytes] : tower) {
            // Kept apart from mPaths so that the path test can find the tower's run of files and
            // cut it out.
            mTowerPaths.push_back(path);
        }
        // The camera's look-at target comes last.
        ASSERT_EQ(files.size(), 10u + tower.size() + std::size(sample_pack::kPowerMarkers) +
                                    std::size(sample_pack::kTileObjectModels))
            << error;
        // The AI models come from a separate call and must match kObjectAIModels in number. They
        // are appended after the object models, and the path test relies on that order.
        const sample_pack::PackFiles ai = sample_pack::ObjectAIModelFiles(&error);
        ASSERT_EQ(ai.size(), std::size(sample_pack::kObjectAIModels)) << error;
        files.insert(files.end(), ai.begin(), ai.end());
        for (const auto& [path, bytes] : files) {
            mPaths.push_back(path);
            // Pack paths carry folders, such as Resources/Meshes, so the parent folder is made
            // before the file is written. create_directories accepts a folder that already exists,
            // which happens as soon as a second file lands in Models.
            std::filesystem::create_directories(std::filesystem::path(mDir.File(path)).parent_path());
            // Building the string from a pair of iterators keeps zero bytes in the data; building
            // it from a character pointer would stop at the first one.
            mDir.Write(path, std::string(bytes.begin(), bytes.end()));
        }
    }
    // Undoes the process-wide changes that the next fixture would otherwise inherit: the AI model
    // creator is replaced by null and the kernel gets its former root folder again. This runs
    // before the fixture's members are destroyed, so the root no longer names the temporary folder
    // when mDir goes.
    void TearDown() override {
        ResourceFactory::RegisterClass(AIModel::kType, nullptr);
        Kernel::GetInstance()->SetRootFolder(mPreviousRoot);
    }

    // An object made from the model as the scene makes runtime objects;
    // null (and a failure) when the model does not load.
    Object* Make(const char* name) {
        ObjectModel* model = mModels.GetModel(String(name));
        if (model == nullptr) {
            ADD_FAILURE() << name << " does not load";
            return nullptr;
        }
        Object* object = mObjects.CreateObjectFromModel(model, 0);
        // Drops the reference obtained from GetModel. It comes after the object has been created,
        // since creation reads the model, and it runs even when creation gave null.
        model->Release();
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
    // The default of the model's variable (its number and its boolean);
    // false (and a failure) when the model or the variable is missing.
    bool Default(const char* model, const char* variable, float* number, bool* boolean) {
        Resource* loaded = mResources.GetResource(AIModel::kType, String(model));
        // The cast gives null both when nothing was loaded and when the resource is of another
        // class. In the second case there is still a reference to give back, which is why the
        // failure branch tests loaded and not ai.
        auto* ai = dynamic_cast<AIModel*>(loaded);
        if (ai == nullptr) {
            ADD_FAILURE() << model << " does not load";
            if (loaded != nullptr) {
                loaded->Release();
            }
            return false;
        }
        const i32 index = ai->FindVariable(String(variable));
        // A negative index means the name is unknown. It is tested before the cast to u32, which
        // would turn -1 into 4294967295.
        const AIModelVariable* found = index >= 0 ? ai->GetVariableAt(static_cast<u32>(index)) : nullptr;
        // EXPECT rather than a return, so that a missing variable still reaches the Release below.
        EXPECT_NE(found, nullptr) << model << "." << variable;
        if (found != nullptr) {
            *number = found->defaultValue.GetNumber();
            *boolean = found->defaultValue.GetBoolean();
        }
        loaded->Release();
        return found != nullptr;
    }

    // Members are destroyed in reverse order of declaration, so the folder outlives the log
    // recorder and the three factories declared after it. GoogleTest builds a new fixture for each
    // test, so the path lists start empty every time.
    TempDir mDir;
    LogRecorder mLog;
    ResourceFactory mResources;
    ObjectFactory mObjects;
    ObjectModelFactory mModels;
    std::vector<std::string> mPaths;
    std::vector<std::string> mTowerPaths;

private:
    String mPreviousRoot;
};

}  // namespace

TEST_F(SampleLevelModels, WritesTheModelsAtTheirPackPaths) {
    // The tower's files (SampleTowerTest) come after the tiles manager.
    std::vector<std::string> paths = mPaths;
    // Looks for the tower's paths as one unbroken run in the same order. If another file were
    // mixed in among them, the search would return end and the next assertion would stop the test
    // before the erase.
    const auto tower = std::search(paths.begin(), paths.end(), mTowerPaths.begin(), mTowerPaths.end());
    ASSERT_NE(tower, paths.end());
    // Two files come before the tower: the scene manager at index 0 and the tiles manager at index
    // 1. With n tower files the erase removes indexes 2 to n + 1, and Models/RT_Fwk_Tiles.mdo
    // moves up to index 2.
    EXPECT_EQ(tower - paths.begin(), 2);
    paths.erase(tower, tower + static_cast<std::ptrdiff_t>(mTowerPaths.size()));
    // Comparing whole vectors makes a missing, extra, repeated or reordered path fail. A file
    // added to the pack therefore has to be entered here at its place in the order.
    EXPECT_EQ(paths, (std::vector<std::string>{"Models/RT_Fwk_SceneManager.mdo",
                                               "Models/RT_Fwk_TilesManager.mdo",
                                               "Models/RT_Fwk_Tiles.mdo",
                                               "Models/RT_Fwk_TilesEntry.mdo",
                                               "Models/RT_Fwk_TilesAnimation.mdo",
                                               "Models/RT_Fwk_HUDSprite.mdo",
                                               "Models/RT_L01_Tower_Base.mdo",
                                               "Resources/Meshes/RT_L01_Tower_Base.msh",
                                               "Resources/Materials/RT_L01_Tower_Base.mat",
                                               "Models/RT_L01_CameraMain.mdo",
                                               "Models/RT_Fwk_Player.mdo",
                                               "Resources/Meshes/RT_Fwk_PlayerMarker.msh",
                                               "Resources/Materials/RT_Fwk_PlayerMarker.mat",
                                               "Models/RT_CameraLookAtTarget.mdo",
                                               "Resources/AIModels/SceneManagerAI.aim",
                                               "Resources/AIModels/LightManager.aim",
                                               "Resources/AIModels/DecalManagerAI.aim",
                                               "Resources/AIModels/PowerManagerAI.aim",
                                               "Resources/AIModels/PowerFireballManagerAI.aim",
                                               "Resources/AIModels/PowerFireballAI.aim",
                                               "Resources/AIModels/DecalAI.aim",
                                               "Resources/AIModels/HUDAnimation.aim",
                                               "Resources/AIModels/PowerCrushAI.aim",
                                               "Resources/AIModels/PowerCrush_StoneAI.aim",
                                               "Resources/AIModels/PowerGeneric_ImpactSensorAI.aim",
                                               "Resources/AIModels/PowerRainManager.aim",
                                               "Resources/AIModels/PowerRainAI.aim",
                                               "Resources/AIModels/PowerBoltManagerAI.aim",
                                               "Resources/AIModels/PowerBoltAI.aim",
                                               "Resources/AIModels/LineRenderer.aim",
                                               "Resources/AIModels/ScoreManagerAI.aim",
                                               "Resources/AIModels/AngelPlaneAI.aim",
                                               "Resources/AIModels/PowerFirewallAI.aim",
                                               "Resources/AIModels/PowerFirewall_UnitAI.aim",
                                               "Resources/AIModels/PowerMeteorsAI.aim",
                                               "Resources/AIModels/PowerMeteors_MeteorAI.aim",
                                               "Resources/AIModels/PowerRiftAI.aim",
                                               "Resources/AIModels/PowerRift_UnitAI.aim",
                                               "Resources/AIModels/CharacterFactoryAI.aim",
                                               "Resources/AIModels/PathAI.aim",
                                               "Resources/AIModels/PathQueueManagerAI.aim",
                                               "Resources/AIModels/CharacterAI.aim",
                                               "Resources/AIModels/CharacterFxManager.aim",
                                               "Resources/AIModels/CharacterUnPopFxAI.aim",
                                               "Resources/AIModels/PriestProtectionAI.aim",
                                               "Resources/AIModels/TowerAI.aim",
                                               "Resources/AIModels/TowerBlockAI.aim",
                                               "Resources/AIModels/BuildingStepAI.aim",
                                               "Resources/AIModels/PeltoUtil_MergeChildrenAtLoad.aim",
                                               "Resources/AIModels/CameraController.aim",
                                               "Resources/AIModels/CameraMouseController.aim",
                                               "Resources/AIModels/CameraPadController.aim",
                                               "Resources/AIModels/CameraKinectController.aim",
                                               "Resources/AIModels/CameraTargetAI.aim",
                                               "Resources/AIModels/BoatMiniGameAI.aim",
                                               "Resources/AIModels/BoatMiniGame_StonesFeedBack.aim",
                                               "Resources/AIModels/PowerFloodAI.aim",
                                               "Resources/AIModels/PowerTsunami_WaveAI.aim",
                                               "Resources/AIModels/PowerTsunami_PuddlesAI.aim",
                                               "Resources/AIModels/PowerBlizzardAI.aim",
                                               "Resources/AIModels/PowerBlizzard_UnitAI.aim",
                                               "Resources/AIModels/PowerBlizzard_ImpactAI.aim",
                                               "Resources/AIModels/PowerRollingStoneAI.aim",
                                               "Resources/AIModels/PowerRollingStone_StoneAI.aim",
                                               "Resources/AIModels/PowerRollingStone_SensorImpact.aim",
                                               "Resources/AIModels/ObjectFadeAI.aim",
                                               "Resources/AIModels/RollingStonePathAI.aim",
                                               "Resources/AIModels/PowerTornado.aim",
                                               "Resources/AIModels/PowerTempestAI.aim",
                                               "Resources/AIModels/TilesManagerAI.aim",
                                               "Resources/AIModels/TilesAI.aim",
                                               "Resources/AIModels/TilesEntryAI.aim",
                                               "Resources/AIModels/TilesAnimationAI.aim",
                                               "Resources/AIModels/SpriteAI.aim"}));
}

// The power manager's reviewed defaults come with its file.
TEST_F(SampleLevelModels, ThePowerManagerHasItsDefaults) {
    struct Row {
        const char* variable;
        float number;
    };
    // None of the expected numbers is 0, the value each output starts with, so a number that was
    // never written could not pass.
    const Row numbers[] = {
        {"nManaMax", 100.0f},
        {"nNbLevelPerPower", 3.0f},
        {"nNbPlayingArcanes", 2.0f},
        {"nWaitForReloadingValue", -2.0f},
    };
    for (const Row& row : numbers) {
        float number = 0.0f;
        bool boolean = false;
        // A missing variable ends the test, while a wrong value is only recorded and the loop goes
        // on, so one run can report several wrong defaults.
        ASSERT_TRUE(Default("PowerManagerAI", row.variable, &number, &boolean));
        EXPECT_FLOAT_EQ(number, row.number) << row.variable;
    }
    for (const char* variable : {"bLoadPowerFullMana", "bShowLog"}) {
        float number = 0.0f;
        // Starts as the opposite of the expected true, so the check proves that the value came
        // from the model.
        bool boolean = false;
        ASSERT_TRUE(Default("PowerManagerAI", variable, &number, &boolean));
        EXPECT_TRUE(boolean) << variable;
    }
}

// The scene manager's object runs the set-up and lighting models, bound to
// their compiled classes.
TEST_F(SampleLevelModels, TheSceneManagerCarriesItsModelsInOrder) {
    Object* manager = Make(sample_pack::kSceneManagerModel);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetAttributeKinds(), 0u);
    const AIController* controller = manager->GetAIController();
    ASSERT_NE(controller, nullptr);
    // The count must match before the loop, because the loop uses the controller's index to read
    // kSceneManagerModels; a longer controller would read past the table.
    ASSERT_EQ(controller->GetInstanceCount(), std::size(sample_pack::kSceneManagerModels));
    for (u32 i = 0; i < controller->GetInstanceCount(); ++i) {
        const AIModel* model = controller->GetInstanceAt(i)->GetModel();
        ASSERT_NE(model, nullptr) << i;
        EXPECT_STREQ(model->GetName().GetText(), sample_pack::kSceneManagerModels[i]);
        // A model can load under the right name and still have no compiled class behind it, so the
        // factory is checked separately from the name.
        EXPECT_NE(model->GetCompiledFactory(), nullptr) << sample_pack::kSceneManagerModels[i];
    }
    manager->Release();
    // Counted after the release, so that messages logged while the object is made, inspected and
    // let go are all covered.
    EXPECT_EQ(mLog.CountPrefix("AIController"), 0);
}

// The two models' reviewed defaults come with their files.
TEST_F(SampleLevelModels, TheSceneManagersModelsHaveTheirDefaults) {
    struct Row {
        const char* model;
        const char* variable;
        float number;
    };
    // Rows from both models share one table, so the model name is part of each row and of the
    // failure message. EXPECT_FLOAT_EQ allows a few units in the last place, which suits a value
    // such as 0.9 that a float cannot hold exactly.
    const Row numbers[] = {
        {"SceneManagerAI", "nDynamicFrequency", 100.0f},  {"SceneManagerAI", "nDynamicIterationPerStep", 4.0f},
        {"SceneManagerAI", "nTerrainLoDThreshold", 0.9f}, {"LightManager", "nNbElementsPerConfig", 16.0f},
        {"LightManager", "nShadowBufferSize", 1024.0f},   {"LightManager", "nShadowsPCFSampleCount", 4.0f},
        {"LightManager", "nNextSawToothIndex", -1.0f},
    };
    for (const Row& row : numbers) {
        float number = 0.0f;
        bool boolean = true;
        ASSERT_TRUE(Default(row.model, row.variable, &number, &boolean));
        EXPECT_FLOAT_EQ(number, row.number) << row.model << "." << row.variable;
    }
    for (const char* variable : {"bDisableBloom", "bDisableShadow", "bDisableSaturation"}) {
        float number = 0.0f;
        // Starts as true because false is expected here, the reverse of the flags that should be
        // set.
        bool boolean = true;
        ASSERT_TRUE(Default("LightManager", variable, &number, &boolean));
        EXPECT_FALSE(boolean) << variable;
    }
    float number = 0.0f;
    bool base = false;
    ASSERT_TRUE(Default("SceneManagerAI", "bCreateTowerBase", &number, &base));
    EXPECT_TRUE(base);
    // Default hands back variable values and not the model, so the initial state needs a load of
    // its own. The text is compared before the Release, while the model is still held.
    Resource* loaded = mResources.GetResource(AIModel::kType, String("LightManager"));
    auto* light = dynamic_cast<AIModel*>(loaded);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(std::string(light->GetInitialState().GetText()), "idle");
    loaded->Release();
}

TEST_F(SampleLevelModels, TheCameraLookAtTargetRunsItsModel) {
    Object* target = Make(sample_pack::kCameraTargetModel);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetAttributeKinds(), 0u);
    const AIController* controller = target->GetAIController();
    ASSERT_NE(controller, nullptr);
    // Exactly one model is required, which also makes the read at index 0 below valid.
    ASSERT_EQ(controller->GetInstanceCount(), 1u);
    const AIModel* model = controller->GetInstanceAt(0)->GetModel();
    ASSERT_NE(model, nullptr);
    EXPECT_STREQ(model->GetName().GetText(), "CameraTargetAI");
    EXPECT_NE(model->GetCompiledFactory(), nullptr);
    target->Release();
}

// The names of the compiled models the controller runs, in order.
std::vector<std::string> Models(const AIController* controller) {
    std::vector<std::string> names;
    for (u32 i = 0; i < controller->GetInstanceCount(); ++i) {
        const AIModel* model = controller->GetInstanceAt(i)->GetModel();
        names.push_back(model != nullptr && model->GetCompiledFactory() != nullptr ? model->GetName().GetText() : "?");
    }
    return names;
}

TEST_F(SampleLevelModels, TheTilesManagerAndTheTileObjectsRunTheirModels) {
    Object* tiles = Make(sample_pack::kTilesManagerModel);
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->GetAttributeKinds(), 0u);
    ASSERT_NE(tiles->GetAIController(), nullptr);
    EXPECT_EQ(Models(tiles->GetAIController()), (std::vector<std::string>{"TilesManagerAI"}));
    tiles->Release();
    // The table pairs an object model with the single AI model it should run, so a new row is
    // covered without a change here. The model name goes into the messages because the same
    // assertions run for every row.
    for (const sample_pack::TileObjectModel& made : sample_pack::kTileObjectModels) {
        Object* o = Make(made.model);
        ASSERT_NE(o, nullptr) << made.model;
        ASSERT_NE(o->GetAIController(), nullptr) << made.model;
        EXPECT_EQ(Models(o->GetAIController()), (std::vector<std::string>{made.ai})) << made.model;
        o->Release();
    }
}

// The base stands on the ground under the tower, centred on the origin,
// shown.
TEST_F(SampleLevelModels, TheTowerBaseIsABoxOnTheGround) {
    Object* base = Make(sample_pack::kTowerBaseModel);
    ASSERT_NE(base, nullptr);
    EXPECT_NE(base->GetStateFlags() & Object::kStateVisible, 0u);
    // The static_cast is valid because the attributes are asked for under the shape kind. A null
    // pointer stays null through the cast, so the check on the next line still catches an object
    // without a shape.
    const auto* shape = static_cast<ObjectShapeAttributes*>(base->GetAttributes(Object::kAttributeShape));
    ASSERT_NE(shape, nullptr);
    const GFXMesh* mesh = shape->GetMeshInstance()->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // Centred on the origin, the box reaches half its side each way: a side of 10 would put min.x
    // at -5 and max.z at 5. Height is different, since the origin lies on the bottom face, so y
    // runs from 0 up to the full kTowerBaseHeight.
    const float half = sample_pack::kTowerBaseSide / 2.0f;
    EXPECT_NEAR(mesh->GetBoundingBox().min.x, -half, 1e-4f);
    EXPECT_NEAR(mesh->GetBoundingBox().min.y, 0.0f, 1e-4f);
    EXPECT_NEAR(mesh->GetBoundingBox().max.z, half, 1e-4f);
    EXPECT_NEAR(mesh->GetBoundingBox().max.y, sample_pack::kTowerBaseHeight, 1e-4f);
    ASSERT_NE(shape->GetMeshInstance()->GetSubsetMaterial(0), nullptr);
    // The colour is read through the mesh instance's material for subset 0, so this also shows
    // that the material file was found and attached to the mesh.
    EXPECT_EQ(shape->GetMeshInstance()->GetSubsetMaterial(0)->GetDiffuseColor(), sample_pack::kTowerBaseColor);
    // Compares two constants of the pack and not the loaded mesh: the base has to be strictly
    // narrower than the ground it stands on.
    EXPECT_LT(sample_pack::kTowerBaseSide, sample_pack::kGroundSide);
    base->Release();
    // A mesh or material that fails to load may show up only in the log, so the test also requires
    // that no message starts with this text.
    EXPECT_EQ(mLog.CountPrefix("Could not load"), 0);
}

// The player's camera: MainAI tags the group's first child.
TEST_F(SampleLevelModels, TheCameraGroupsFirstChildIsTheLevelsCamera) {
    Object* made = Make(sample_pack::kLevelCameraModel);
    ASSERT_NE(made, nullptr);
    const ObjectGroupAttributes* group = made->GetGroupAttributes();
    ASSERT_NE(group, nullptr);
    // At least one child is enough, since only the first one is looked at; further children do not
    // fail the test.
    ASSERT_GE(group->GetChildCount(), 1u);
    const Object* camera = group->GetChildAt(0);
    ASSERT_NE(camera, nullptr);
    // The camera attributes must sit on the child itself, not on the group object that holds it.
    EXPECT_NE(camera->GetAttributes(Object::kAttributeCamera), nullptr);
    const Vector3 position = camera->GetTransform().GetTranslation();
    // The expected position comes from the pack's own function, so moving the camera there needs
    // no change here. Each axis may differ by 1e-5 to absorb float rounding.
    const Vector3 expected = sample_pack::LevelCameraPosition();
    EXPECT_NEAR(position.x, expected.x, 1e-5f);
    EXPECT_NEAR(position.y, expected.y, 1e-5f);
    EXPECT_NEAR(position.z, expected.z, 1e-5f);
    // The game camera and its tuning models run on it.
    const AIController* controller = camera->GetAIController();
    ASSERT_NE(controller, nullptr);
    // The count covers the whole list of camera models, but the name is checked for the first one
    // alone, which has to be CameraController.
    ASSERT_EQ(controller->GetInstanceCount(), std::size(sample_pack::kCameraModels));
    EXPECT_STREQ(controller->GetInstanceAt(0)->GetModel()->GetName().GetText(), "CameraController");
    made->Release();
}

// The player object for scenes without a "Player1": the player model
// places the group's first child, the target marker, one unit back along
// its ray.
TEST_F(SampleLevelModels, ThePlayerModelsFirstChildIsTheTargetMarker) {
    Object* made = Make(sample_pack::kPlayerModel);
    ASSERT_NE(made, nullptr);
    const ObjectGroupAttributes* group = made->GetGroupAttributes();
    ASSERT_NE(group, nullptr);
    // Unlike the camera group, this one must hold exactly one child, so the marker cannot be
    // confused with another object.
    ASSERT_EQ(group->GetChildCount(), 1u);
    const Object* marker = group->GetChildAt(0);
    ASSERT_NE(marker, nullptr);
    // The cast target is const because marker is a pointer to const.
    const auto* shape = static_cast<const ObjectShapeAttributes*>(marker->GetAttributes(Object::kAttributeShape));
    ASSERT_NE(shape, nullptr);
    const GFXMesh* mesh = shape->GetMeshInstance()->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // The mesh is identified by its resource name, which tells the marker from any other shape
    // that happens to load; the colour below does the same for its material.
    EXPECT_STREQ(mesh->GetName().GetText(), sample_pack::kPlayerMarkerMesh);
    ASSERT_NE(shape->GetMeshInstance()->GetSubsetMaterial(0), nullptr);
    EXPECT_EQ(shape->GetMeshInstance()->GetSubsetMaterial(0)->GetDiffuseColor(), sample_pack::kPlayerMarkerColor);
    made->Release();
}
