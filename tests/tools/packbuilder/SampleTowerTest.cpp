// The sample tower read back through the engine's loaders, and a tower of
// its layout set up by the tower models on the flow host with the pack's
// dependencies document.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "EngineCore/LowLevel/Core/Math/Curve.h"
#include "SamplePack.h"
#include "SamplePackFiles.h"
#include "scripts/tower/TowerFixture.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"
#include "support/TempDir.h"

namespace {

using Strings = std::vector<std::string>;

constexpr int kStairs = static_cast<int>(std::size(sample_pack::kTowerStairBlocks));
constexpr int kLooks = sample_pack::kTowerStateGroups - 1;

class SampleTower : public ::testing::Test {
protected:
    void SetUp() override {
        ResourceFactory::RegisterClass(AIModel::kType, &AIModel::Create);
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
        ResourceFactory::RegisterClass(GFXMaterial::kResourceType, &GFXMaterial::Create);
        ResourceFactory::RegisterClass(GFXParticleSystem::kResourceType, &GFXParticleSystem::Allocate);
        Kernel* kernel = Kernel::GetInstance();
        mPreviousRoot.Set(kernel->GetRootFolder());
        kernel->SetRootFolder(String((mDir.Path().string() + "/").c_str()));
        std::string error;
        sample_pack::PackFiles files = sample_pack::TowerModelFiles(&error);
        ASSERT_FALSE(files.empty()) << error;
        for (const auto& [path, bytes] : files) {
            mPaths.push_back(path);
        }
        const sample_pack::PackFiles ai = sample_pack::ObjectAIModelFiles(&error);
        ASSERT_EQ(ai.size(), std::size(sample_pack::kObjectAIModels)) << error;
        files.insert(files.end(), ai.begin(), ai.end());
        for (const auto& [path, bytes] : files) {
            std::filesystem::create_directories(std::filesystem::path(mDir.File(path)).parent_path());
            mDir.Write(path, std::string(bytes.begin(), bytes.end()));
        }
    }
    void TearDown() override {
        ResourceFactory::RegisterClass(AIModel::kType, nullptr);
        ResourceFactory::RegisterClass(GFXParticleSystem::kResourceType, nullptr);
        Kernel::GetInstance()->SetRootFolder(mPreviousRoot);
    }

    Object* Make(const char* name) {
        ObjectModel* model = mModels.GetModel(String(name));
        if (model == nullptr) {
            ADD_FAILURE() << name << " does not load";
            return nullptr;
        }
        Object* object = mObjects.CreateObjectFromModel(model, 0);
        model->Release();
        EXPECT_NE(object, nullptr) << name;
        return object;
    }

    static u32 Count(const Object* object) {
        const ObjectGroupAttributes* group = object != nullptr ? object->GetGroupAttributes() : nullptr;
        return group != nullptr ? group->GetChildCount() : 0u;
    }
    static Object* At(const Object* object, u32 index) {
        const ObjectGroupAttributes* group = object != nullptr ? object->GetGroupAttributes() : nullptr;
        return group != nullptr && index < group->GetChildCount() ? group->GetChildAt(index) : nullptr;
    }
    static const GFXMesh* Mesh(const Object* object) {
        const auto* shape = object != nullptr
                                ? static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape))
                                : nullptr;
        return shape != nullptr ? shape->GetMeshInstance()->GetMesh() : nullptr;
    }
    static Strings Carried(const Object* object) {
        Strings names;
        const AIController* controller = object->GetAIController();
        for (u32 i = 0; controller != nullptr && i < controller->GetInstanceCount(); ++i) {
            const AIModel* model = controller->GetInstanceAt(i)->GetModel();
            names.push_back(model != nullptr && model->GetCompiledFactory() != nullptr ? model->GetName().GetText()
                                                                                       : "?");
        }
        return names;
    }
    // The first instance's initial value of the variable, described.
    static std::string Initial(const Object* object, const char* name) {
        const AIController* controller = object->GetAIController();
        if (controller == nullptr || controller->GetInstanceCount() == 0) {
            return "none";
        }
        AIVariableHashTable& values = controller->GetInstanceAt(0)->GetInitialValues();
        u32 index = 0;
        if (!values.Find(String(name), &index)) {
            return "none";
        }
        const AIVariable& v = values.GetValueAt(index);
        if (v.type == AIVariable::kTypeBoolean) {
            return v.GetBoolean() ? "true" : "false";
        }
        return std::to_string(static_cast<int>(v.GetNumber()));
    }
    // The default of the model's variable, as a number (booleans as 0/1).
    float Default(const char* model, const char* variable) {
        Resource* loaded = mResources.GetResource(AIModel::kType, String(model));
        auto* ai = dynamic_cast<AIModel*>(loaded);
        float value = -1.0f;
        if (ai != nullptr) {
            const i32 index = ai->FindVariable(String(variable));
            const AIModelVariable* found = index >= 0 ? ai->GetVariableAt(static_cast<u32>(index)) : nullptr;
            if (found != nullptr) {
                value = found->defaultValue.type == AIVariable::kTypeBoolean
                            ? (found->defaultValue.GetBoolean() ? 1.0f : 0.0f)
                            : found->defaultValue.GetNumber();
            }
        }
        if (loaded != nullptr) {
            loaded->Release();
        }
        return value;
    }

    TempDir mDir;
    LogRecorder mLog;
    ResourceFactory mResources;
    ObjectFactory mObjects;
    ObjectModelFactory mModels;
    Strings mPaths;

private:
    String mPreviousRoot;
};

}  // namespace

TEST_F(SampleTower, WritesTheModelsEffectsAndDocument) {
    for (const char* path :
         {"Models/RT_L01_Tower.mdo", "Models/RT_TowerBlockDummy.mdo", "Models/RT_Building_FX_Pop.mdo",
          "Models/RT_Damaging_FX_Pop.mdo", "Models/RT_Damaging_FX_AtImpact_Pop.mdo",
          "Resources/Particles/RT_Building_FX_Pop.par", "Resources/Particles/RT_Damaging_FX_Pop.par",
          "Resources/Particles/RT_Damaging_FX_AtImpact_Pop.par", "Resources/XML/RT_L01_Tower.xml",
          "Resources/Meshes/RT_L01_Tower_S1_B2_K3.msh", "Resources/Materials/RT_L01_Tower.mat"}) {
        EXPECT_NE(std::find(mPaths.begin(), mPaths.end(), path), mPaths.end()) << path;
    }
    Strings sorted = mPaths;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a path written twice";
}

// Stairs × state groups × blocks, every object a box whose look rises from
// its stair's floor (the document's floor height) to its share of the full
// height; the top stair's looks have two subsets; the collision row wears
// the finished look.
TEST_F(SampleTower, TheStairsHoldAStateObjectPerGroupAndBlock) {
    Object* tower = Make(sample_pack::kTowerModel);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(Carried(tower), Strings{"TowerAI"});
    ASSERT_EQ(Count(tower), 4u);
    const Object* stairs = At(tower, 0);
    ASSERT_EQ(Count(stairs), static_cast<u32>(kStairs));
    for (int s = 0; s < kStairs; ++s) {
        const Object* stair = At(stairs, static_cast<u32>(s));
        ASSERT_EQ(Count(stair), static_cast<u32>(sample_pack::kTowerStateGroups));
        const float floor = sample_pack::TowerFloorHeight(s);
        for (int k = 0; k < sample_pack::kTowerStateGroups; ++k) {
            const Object* group = At(stair, static_cast<u32>(k));
            ASSERT_EQ(Count(group), static_cast<u32>(sample_pack::kTowerStairBlocks[s])) << s << "/" << k;
            for (int b = 0; b < sample_pack::kTowerStairBlocks[s]; ++b) {
                SCOPED_TRACE("stair " + std::to_string(s) + " group " + std::to_string(k) + " block " +
                             std::to_string(b));
                const GFXMesh* mesh = Mesh(At(group, static_cast<u32>(b)));
                ASSERT_NE(mesh, nullptr);
                const int look = std::min(k, kLooks - 1);
                EXPECT_EQ(std::string(mesh->GetName().GetText()), "RT_L01_Tower_S" + std::to_string(s) + "_B" +
                                                                      std::to_string(b) + "_K" + std::to_string(look));
                EXPECT_EQ(mesh->GetSubsetCount(), s + 1 == kStairs ? 2u : 1u);
                EXPECT_NEAR(mesh->GetBoundingBox().min.y, floor, 1e-4f);
                EXPECT_NEAR(mesh->GetBoundingBox().max.y,
                            floor + sample_pack::kTowerStairHeight * static_cast<float>(look + 1) / kLooks, 1e-4f);
            }
        }
    }
    tower->Release();
}

TEST_F(SampleTower, TheStepsCarryTheirValuesAndASensor) {
    Object* tower = Make(sample_pack::kTowerModel);
    ASSERT_NE(tower, nullptr);
    const Object* steps = At(tower, 1);
    ASSERT_EQ(Count(steps), static_cast<u32>(std::size(sample_pack::kTowerSteps)));
    for (u32 i = 0; i < Count(steps); ++i) {
        SCOPED_TRACE(i);
        const Object* step = At(steps, i);
        const sample_pack::TowerStep& want = sample_pack::kTowerSteps[i];
        EXPECT_EQ(Carried(step), Strings{"BuildingStepAI"});
        const auto* sensors = static_cast<ObjectSensorAttributes*>(step->GetAttributes(Object::kAttributeSensor));
        ASSERT_NE(sensors, nullptr);
        EXPECT_EQ(sensors->GetSensorCount(), 1u);
        EXPECT_EQ(Initial(step, "nStairsIndex"), std::to_string(static_cast<int>(want.stair)));
        EXPECT_EQ(Initial(step, "nBlockIndex"), std::to_string(static_cast<int>(want.block)));
        EXPECT_EQ(Initial(step, "bEnableSensorOnInit"), want.enableOnInit ? "true" : "false");
        EXPECT_EQ(Initial(step, "bWillActuallyEnterBlock"), want.willEnter ? "true" : "false");
    }
    tower->Release();
}

// The tower is shown (a hidden root hides every block). Only the collision
// row collides, each of its subsets wearing the block surface the power
// sensors and the iron ball's search read; the looks wear no surface.
TEST_F(SampleTower, TheTowerIsShownAndOnlyItsCollisionRowCollidesAsTheBlockSurface) {
    Object* tower = Make(sample_pack::kTowerModel);
    ASSERT_NE(tower, nullptr);
    EXPECT_NE(tower->GetStateFlags() & Object::kStateVisible, 0u);
    const Object* stairs = At(tower, 0);
    for (int s = 0; s < kStairs; ++s) {
        const Object* stair = At(stairs, static_cast<u32>(s));
        for (int k = 0; k < sample_pack::kTowerStateGroups; ++k) {
            const Object* group = At(stair, static_cast<u32>(k));
            const bool collisionRow = k == kLooks;
            for (u32 b = 0; b < Count(group); ++b) {
                SCOPED_TRACE(std::to_string(s) + "/" + std::to_string(k) + "/" + std::to_string(b));
                const Object* state = At(group, b);
                EXPECT_NE(state->GetStateFlags() & Object::kStateVisible, 0u);
                EXPECT_EQ(state->GetAttributes(Object::kAttributeCollider) != nullptr, collisionRow);
                const auto* shape = static_cast<ObjectShapeAttributes*>(state->GetAttributes(Object::kAttributeShape));
                ASSERT_NE(shape, nullptr);
                const GFXMeshInstance* instance = shape->GetMeshInstance();
                ASSERT_EQ(instance->GetSubsetMaterialCount(), s + 1 == kStairs ? 2u : 1u);
                for (u32 m = 0; m < instance->GetSubsetMaterialCount(); ++m) {
                    const GFXMaterial* material = instance->GetSubsetMaterial(m);
                    ASSERT_NE(material, nullptr);
                    EXPECT_EQ(material->GetExtraByte(), collisionRow ? sample_pack::kTowerBlockSurface : 0u);
                }
            }
        }
    }
    tower->Release();
}

// In a scene, a ray cast down a block column, as the iron ball's search
// and the player's pointer cast, meets the top stair's collision block as
// the block surface; the gap between two columns meets nothing.
TEST_F(SampleTower, ARayDownABlockColumnMeetsItsCollisionBlockAsTheBlockSurface) {
    const bool opened = !SceneDynamicsManager::IsPhysicsLibraryOpen();
    ASSERT_TRUE(SceneDynamicsManager::InitPhysicsLibrary());
    Scene* scene = MEM_NEW(kMemoryTagObjects, Scene);
    ASSERT_NE(scene->GetDynamicsManager(), nullptr);
    Object* tower = Make(sample_pack::kTowerModel);
    ASSERT_NE(tower, nullptr);
    tower->UpdateTransformHierarchy(true);
    EXPECT_TRUE(scene->AddObject(tower));
    SceneDynamicsManager* dynamics = scene->GetDynamicsManager();
    const int blocks = sample_pack::kTowerStairBlocks[1];
    for (int b = 0; b < blocks; ++b) {
        SCOPED_TRACE(b);
        const float x = (static_cast<float>(b) - static_cast<float>(blocks - 1) / 2.0f) * sample_pack::kTowerBlockSpacing;
        Object* hit = nullptr;
        Vector3 point;
        Vector3 normal;
        float distance = 0.0f;
        u8 surface = 0;
        ASSERT_TRUE(dynamics->RayCastColliders({x, 20.0f, 0.0f}, {x, -20.0f, 0.0f}, &hit, point, normal, distance,
                                               surface));
        EXPECT_EQ(hit, At(At(At(At(tower, 0), 1), static_cast<u32>(kLooks)), static_cast<u32>(b)));
        EXPECT_EQ(surface, sample_pack::kTowerBlockSurface);
        EXPECT_NEAR(point.y, sample_pack::TowerFloorHeight(1) + sample_pack::kTowerStairHeight, 1e-3f);
    }
    const float gap = sample_pack::kTowerBlockSpacing / 2.0f;
    Object* hit = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    u8 surface = 0;
    EXPECT_FALSE(
        dynamics->RayCastColliders({-gap, 20.0f, 0.0f}, {-gap, -20.0f, 0.0f}, &hit, point, normal, distance, surface));
    scene->RemoveAllObjects();
    tower->Release();
    scene->Release();
    if (opened) {
        SceneDynamicsManager::ClosePhysicsLibrary();
    }
}

// The steps stand on the base's top, each under its block's column: the
// first stair's before the tower, the top stair's behind it. Each worker
// path's end runs over its row, the steps in block order, one at a time,
// and ends past the row's last step; it never reaches the other row.
TEST_F(SampleTower, EachWorkerPathEndsOverItsRowOfSteps) {
    Object* tower = Make(sample_pack::kTowerModel);
    ASSERT_NE(tower, nullptr);
    const Object* steps = At(tower, 1);
    ASSERT_EQ(Count(steps), static_cast<u32>(std::size(sample_pack::kTowerSteps)));
    for (u32 i = 0; i < Count(steps); ++i) {
        const Vector3 at = At(steps, i)->GetTransform().GetTranslation();
        const Vector3 want = sample_pack::TowerStepPosition(sample_pack::kTowerSteps[i]);
        EXPECT_NEAR(at.x, want.x, 1e-5f) << i;
        EXPECT_NEAR(at.y, sample_pack::kTowerBaseHeight, 1e-5f) << i;
        EXPECT_NEAR(at.z, sample_pack::kTowerSteps[i].stair == 0.0f ? sample_pack::kTowerStepRow
                                                                    : -sample_pack::kTowerStepRow,
                    1e-5f)
            << i;
        EXPECT_NEAR(want.z, at.z, 1e-5f) << i;
    }
    tower->Release();
    const float reach = sample_pack::kTowerStepRadius + sample_pack::kUnitSensorRadius;
    // P1 serves the first stair, P2 the top one.
    const std::pair<const char*, float> served[] = {{"P1", 0.0f}, {"P2", 1.0f}};
    for (const auto& [name, stair] : served) {
        SCOPED_TRACE(name);
        const sample_pack::SamplePathModel* path = sample_pack::FindSamplePath(name);
        ASSERT_NE(path, nullptr);
        Curve curve;
        curve.SetType(Curve::kCatmullRom);
        for (u32 i = 0; i < path->pointCount; ++i) {
            ASSERT_TRUE(curve.AddPoint(path->points[i]));
        }
        // Per step of the path's stair, the first sample in reach.
        std::vector<int> firstReach;
        constexpr int kSamples = 400;
        for (const sample_pack::TowerStep& step : sample_pack::kTowerSteps) {
            const Vector3 at = sample_pack::TowerStepPosition(step);
            int first = -1;
            for (int k = 0; k <= kSamples; ++k) {
                Vector3 p;
                curve.Evaluate(p, static_cast<float>(k) / kSamples, true);
                const Vector3 d = p - at;
                if (first < 0 && std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < reach) {
                    first = k;
                }
            }
            if (step.stair == stair) {
                EXPECT_GE(first, 0) << "block " << step.block << " out of the path's reach";
                firstReach.push_back(first);
            } else {
                EXPECT_EQ(first, -1) << "the other row's block " << step.block << " in reach";
            }
        }
        // The steps come one after the other along the path (P2 walks its
        // row from the last block back), and the path goes on a unit past
        // the last one's reach, so the worker's report lands before its end.
        std::vector<int> order = firstReach;
        std::sort(order.begin(), order.end());
        EXPECT_EQ(std::adjacent_find(order.begin(), order.end()), order.end());
        EXPECT_TRUE(stair == 0.0f ? order == firstReach
                                  : std::equal(order.rbegin(), order.rend(), firstReach.begin()));
        ASSERT_FALSE(order.empty());
        EXPECT_LT(order.back(), kSamples - static_cast<int>(kSamples / curve.GetLength()));
    }
}

// Per look and block a dummy holding one hidden prop with its light; the
// finished tower is a box with its light first.
TEST_F(SampleTower, TheDummyStairsHoldPropsAndTheFinishedTowerItsLight) {
    Object* tower = Make(sample_pack::kTowerModel);
    ASSERT_NE(tower, nullptr);
    const Object* dummies = At(tower, 2);
    ASSERT_EQ(Count(dummies), static_cast<u32>(kStairs));
    for (int s = 0; s < kStairs; ++s) {
        const Object* stair = At(dummies, static_cast<u32>(s));
        ASSERT_EQ(Count(stair), static_cast<u32>(kLooks));
        for (u32 k = 0; k < Count(stair); ++k) {
            const Object* group = At(stair, k);
            ASSERT_EQ(Count(group), static_cast<u32>(sample_pack::kTowerStairBlocks[s]));
            for (u32 b = 0; b < Count(group); ++b) {
                SCOPED_TRACE(std::to_string(s) + "/" + std::to_string(k) + "/" + std::to_string(b));
                const Object* dummy = At(group, b);
                ASSERT_EQ(Count(dummy), 1u);
                const Object* prop = At(dummy, 0);
                ASSERT_NE(Mesh(prop), nullptr);
                EXPECT_EQ((prop->GetStateFlags() & Object::kStateVisible), 0u);
                ASSERT_EQ(Count(prop), 1u);
                EXPECT_NE(At(prop, 0)->GetAttributes(Object::kAttributeLight), nullptr);
            }
        }
    }
    const Object* finish = At(tower, 3);
    ASSERT_NE(Mesh(finish), nullptr);
    ASSERT_GE(Count(finish), 1u);
    const auto* light = static_cast<ObjectLightAttributes*>(At(finish, 0)->GetAttributes(Object::kAttributeLight));
    ASSERT_NE(light, nullptr);
    EXPECT_NE(light->GetFlags() & ObjectLightAttributes::kFlagActive, 0u);
    tower->Release();
}

TEST_F(SampleTower, TheBlockModelAndTheEffectsLoad) {
    Object* block = Make(sample_pack::kTowerBlockModel);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetAttributeKinds(), 0u);
    EXPECT_EQ(Carried(block), Strings{"TowerBlockAI"});
    block->Release();
    for (const char* name : sample_pack::kTowerEffectModels) {
        SCOPED_TRACE(name);
        Object* effect = Make(name);
        ASSERT_NE(effect, nullptr);
        const auto* sfx = static_cast<ObjectSfxAttributes*>(effect->GetAttributes(Object::kAttributeSfx));
        ASSERT_NE(sfx, nullptr);
        ASSERT_EQ(sfx->GetParticleSystemCount(), 1u);
        const GFXParticleSystem* system = sfx->GetParticleSystemAt(0)->GetParticleSystem();
        ASSERT_NE(system, nullptr);
        EXPECT_STREQ(system->GetName().GetText(), name);
        effect->Release();
    }
}

TEST_F(SampleTower, TheTowerModelsCarryTheirDefaults) {
    EXPECT_EQ(Default("TowerAI", "nStateCount"), 4.0f);
    EXPECT_EQ(Default("TowerAI", "nConstructionFXPoolSize"), 3.0f);
    EXPECT_EQ(Default("TowerAI", "nDestructionFXPoolSize"), 3.0f);
    EXPECT_EQ(Default("TowerBlockAI", "bcollisionenabled"), 1.0f);
    EXPECT_EQ(Default("TowerBlockAI", "nChanceToBuildFinalState"), 1.0f);
}

namespace {

// A tower of the sample's layout on the flow host, with the pack's
// dependencies document.
class SampleTowerOnFlow : public TowerFixture {
protected:
    void SetUp() override {
        spec.stairs.assign(std::begin(sample_pack::kTowerStairBlocks), std::end(sample_pack::kTowerStairBlocks));
        spec.stateGroups = sample_pack::kTowerStateGroups;
        for (const sample_pack::TowerStep& step : sample_pack::kTowerSteps) {
            spec.steps.push_back({step.stair, step.block, step.enableOnInit, step.willEnter});
        }
        spec.finishTower = true;
        Make(spec);
        flow.AddXMLResource(sample_pack::kTowerModel, sample_pack::TowerDependenciesText());
        // The host's own start-up lines.
        ClearLog();
    }
    // The pack's look meshes on the tree's state objects.
    void WearThePacksMeshes() {
        std::string error;
        const sample_pack::PackFiles files = sample_pack::TowerModelFiles(&error);
        ASSERT_FALSE(files.empty()) << error;
        for (int s = 0; s < kStairs; ++s) {
            for (int k = 0; k < kLooks; ++k) {
                for (int b = 0; b < sample_pack::kTowerStairBlocks[s]; ++b) {
                    const std::string path = "Resources/Meshes/RT_L01_Tower_S" + std::to_string(s) + "_B" +
                                             std::to_string(b) + "_K" + std::to_string(k) + ".msh";
                    const auto found =
                        std::find_if(files.begin(), files.end(), [&](const auto& file) { return file.first == path; });
                    ASSERT_NE(found, files.end()) << path;
                    GFXMesh* mesh = nullptr;
                    ASSERT_TRUE(GFXMesh::New(&mesh));
                    File file;
                    ASSERT_TRUE(OpenMemoryFile(file, std::string(found->second.begin(), found->second.end())));
                    EXPECT_TRUE(mesh->Read(file)) << path;
                    Object* state = tree.states[static_cast<size_t>(s)][static_cast<size_t>(k)][static_cast<size_t>(b)];
                    auto* shape = static_cast<ObjectShapeAttributes*>(state->GetAttributes(Object::kAttributeShape));
                    ASSERT_NE(shape, nullptr);
                    EXPECT_TRUE(shape->SetMesh(mesh));
                    mesh->Release();
                }
            }
        }
    }
    void Initialize(const char* tag) {
        flow.Host().PostEvent(tree.tower, "TowerAI", "onInitializeTower",
                              {Arg::Number(1.0f), Arg::Number(3.0f), Arg::Text(tag), Arg::Text("RT_L01_Tower")});
        flow.Flush();
        flow.Flush();
    }

    Spec spec;
};

}  // namespace

TEST_F(SampleTowerOnFlow, SetsUpEveryBlockStepAndCollisionIdWithoutWarning) {
    Initialize("");
    EXPECT_EQ(Var(tree.tower, "TowerAI", "bLoaded"), "b:1");
    ASSERT_EQ(Blocks().size(), 6u);
    EXPECT_EQ(Items(tree.tower, "TowerAI", "tBlocks").size(), 6u);
    EXPECT_EQ(Entries(tree.tower, "TowerAI", "htBlockIndexByCollisionBlockHashCode").size(), 6u);
    // Step i leads to block i.
    for (size_t i = 0; i < Blocks().size(); ++i) {
        EXPECT_EQ(Items(Blocks()[i], "TowerBlockAI", "tTriggeringSensors"), Texts{O(tree.steps[i])}) << i;
    }
    EXPECT_EQ(Items(tree.tower, "TowerAI", "tStartBlocks"), Texts{O(Blocks()[0])});
    // Each block but the first needs the one before it finished; the top
    // stair the block under it finished.
    EXPECT_EQ(Items(Blocks()[4], "TowerBlockAI", "tBlockDeps"), (Texts{O(Blocks()[3]), "n:4", O(Blocks()[1]), "n:4"}));
    EXPECT_EQ(Items(Blocks()[2], "TowerBlockAI", "tNextBlocks"), Texts{O(Blocks()[3])});
    EXPECT_EQ(Number(Blocks()[5], "TowerBlockAI", "nFloorHeight"), sample_pack::TowerFloorHeight(1));
    EXPECT_EQ(Logged(LogRecorder::kWarning), Texts{});
    EXPECT_EQ(Logged(LogRecorder::kError), Texts{});
}

// The mission's construction tag, applied at the start: the first stair's
// three blocks show their state objects, the top stair none.
TEST_F(SampleTowerOnFlow, TheMissionsTagShowsTheFirstStairsThreeBlocks) {
    Session("RunningVariables", "bTabletMode", true);
    Initialize(sample_pack::kTowerConstructionTag);
    flow.Host().PostEvent(tree.tower, "TowerAI", "onStart", {});
    flow.Flush();
    flow.RunFor(1.0f);
    EXPECT_TRUE(Visible(tree.states[0][2][0]));
    EXPECT_TRUE(Visible(tree.states[0][1][1]));
    EXPECT_TRUE(Visible(tree.states[0][1][2]));
    EXPECT_FALSE(Visible(tree.states[0][0][2]));
    for (int k = 0; k < kLooks; ++k) {
        for (int b = 0; b < sample_pack::kTowerStairBlocks[1]; ++b) {
            EXPECT_FALSE(Visible(tree.states[1][static_cast<size_t>(k)][static_cast<size_t>(b)])) << k << "/" << b;
        }
    }
    EXPECT_EQ(Logged(LogRecorder::kWarning), Texts{});
}

// The top stair's workers walk its row of steps from the last block's on
// (the sample's second path): whichever open step they reach, they raise
// the row's first unfinished block, so the stair rises block by block.
// After the mission's tag, the first worker finishes the start block under
// the stair's first block, the next ten (three per state) raise that block
// to its last state while the two others stay unbuilt, and the one after
// goes on to the first stair's second block, which the second top block
// needs finished.
TEST_F(SampleTowerOnFlow, WorkersOnTheTopStairsLastStepRaiseItBlockByBlock) {
    Initialize(sample_pack::kTowerConstructionTag);
    flow.Host().PostEvent(tree.tower, "TowerAI", "onStart", {});
    flow.Flush();
    flow.RunFor(1.0f);
    const auto states = [this] {
        std::string text;
        for (const Object* block : Blocks()) {
            text += Var(block, "TowerBlockAI", "nCurrentState").substr(2);
        }
        return text;
    };
    ASSERT_EQ(states(), "322000");
    const sample_pack::TowerStep& last = sample_pack::kTowerSteps[std::size(sample_pack::kTowerSteps) - 1];
    const auto arrive = [&](float index) {
        Object* worker = Character(20.0f, "CharacterWorkerAI");  // a worker's sensor id
        flow.AnswerVariable("CharacterAI", "nCharacterIndex", Arg::Number(index), worker);
        flow.AnswerVariable("CharacterAI", "hWalkingOnBlock", Arg::Nil(), worker);
        flow.Host().PostEvent(tree.tower, "TowerAI", "onBuildSensorEnter",
                              {Arg::ObjectRef(worker), Arg::ObjectRef(tree.steps.back()), Arg::Number(last.stair),
                               Arg::Number(last.block), Arg::Boolean(last.willEnter)});
        for (int i = 0; i < 4; ++i) {
            flow.Flush();
        }
        flow.RunFor(1.5f);
    };
    const std::string expected[] = {"422000", "422100", "422100", "422100", "422200", "422200",
                                    "422200", "422300", "422300", "422300", "422400", "432400"};
    for (size_t i = 0; i < std::size(expected); ++i) {
        arrive(static_cast<float>(i));
        EXPECT_EQ(states(), expected[i]) << "after worker " << i + 1;
    }
}

// Off tablet, the blocks build their construction meshes from the pack's
// looks: each look rises from the document's floor height, so its largest
// displacement is its height; the top stair's two subsets make its blocks'
// transformation radial.
TEST_F(SampleTowerOnFlow, TheConstructionMeshesRiseFromTheDocumentsFloors) {
    WearThePacksMeshes();
    Initialize("");
    ASSERT_EQ(Blocks().size(), 6u);
    for (size_t i = 0; i < Blocks().size(); ++i) {
        SCOPED_TRACE(i);
        const Object* block = Blocks()[i];
        EXPECT_EQ(Var(block, "TowerBlockAI", "bAnimateConstruction"), "b:1");
        const Texts data = Items(block, "TowerBlockAI", "tBlockStatesData");
        ASSERT_EQ(data.size(), static_cast<size_t>(3 * kLooks));
        for (int k = 0; k < kLooks; ++k) {
            const float height = sample_pack::kTowerStairHeight * static_cast<float>(k + 1) / kLooks;
            ASSERT_EQ(data[static_cast<size_t>(3 * k + 2)].rfind("n:", 0), 0u);
            EXPECT_NEAR(std::stof(data[static_cast<size_t>(3 * k + 2)].substr(2)), height, 1e-3f) << k;
        }
        const bool top = i >= static_cast<size_t>(sample_pack::kTowerStairBlocks[0]);
        EXPECT_EQ(Var(block, "TowerBlockAI", "bHasRadialTransformation"), top ? "b:1" : "b:0");
    }
    EXPECT_EQ(Logged(LogRecorder::kWarning), Texts{});
}

// Every reconstruction tag of the sample's continue settings, given to a
// new tower of the sample's layout as the continue gives it: it parses
// without a warning and raises at least one block, none to its last state
// (the workers finish them).
TEST_F(SampleTowerOnFlow, SampleReconstructionTagsParseIntoBlocks) {
    const std::string items = Document("FreemiumGameplayItems");
    std::vector<std::string> tags;
    const std::regex attribute("ReconstructionTag=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(items.begin(), items.end(), attribute); it != std::sregex_iterator(); ++it) {
        tags.push_back((*it)[1].str());
    }
    ASSERT_FALSE(tags.empty());
    // The tower's state count is the pack's default for the model.
    model_defaults::Defaults defaults;
    std::string error;
    ASSERT_TRUE(model_defaults::Load(&defaults, &error)) << error;
    ASSERT_NE(model_defaults::Find(defaults, "TowerAI"), nullptr);
    const float states = DefaultNumber(defaults, "TowerAI", "nStateCount");
    ASSERT_GT(states, 1.0f);
    for (size_t t = 0; t < tags.size(); ++t) {
        SCOPED_TRACE(tags[t]);
        // A new tower per tag, as after each continue; the blocks it makes
        // follow the earlier towers' ones.
        if (t > 0) {
            Make(spec);
        }
        const size_t own = Blocks().size();
        SetVar(tree.tower, "TowerAI", "nStateCount", Value::MakeNumber(states));
        ClearLog();
        Initialize(tags[t].c_str());
        flow.Host().PostEvent(tree.tower, "TowerAI", "onStart", {});
        flow.Flush();
        flow.RunFor(1.0f);
        ASSERT_EQ(Blocks().size(), own + 6);
        int raised = 0;
        for (size_t i = own; i < own + 6; ++i) {
            const float state = Number(Blocks()[i], "TowerBlockAI", "nCurrentState");
            raised += state > 0.0f ? 1 : 0;
            EXPECT_LT(state, states) << "block " << i - own;
        }
        EXPECT_GT(raised, 0);
        EXPECT_EQ(Logged(LogRecorder::kWarning), Texts{});
    }
}
