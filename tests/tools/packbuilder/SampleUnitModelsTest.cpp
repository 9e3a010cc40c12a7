// The wave spawner's sample objects (paths, units, the ragdoll holder and
// the path markers) read back through the engine's loaders, and the names
// the sample level document creates them by.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "EngineCore/OVXX/OVXXRegistry.h"
#include "SamplePack.h"
#include "SampleSkeleton.h"
#include "support/LogRecorder.h"
#include "support/ModelDefaults.h"
#include "support/TempDir.h"

namespace {

using Strings = std::vector<std::string>;

class SampleUnitModels : public ::testing::Test {
protected:
    void SetUp() override {
        ResourceFactory::RegisterClass(AIModel::kType, &AIModel::Create);
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
        ResourceFactory::RegisterClass(GFXMaterial::kResourceType, &GFXMaterial::Create);
        ResourceFactory::RegisterClass(GFXPolygonTrail::kResourceType, &GFXPolygonTrail::Allocate);
        Kernel* kernel = Kernel::GetInstance();
        mPreviousRoot.Set(kernel->GetRootFolder());
        kernel->SetRootFolder(String((mDir.Path().string() + "/").c_str()));
        std::string error;
        sample_pack::PackFiles files = sample_pack::UnitModelFiles(&error);
        ASSERT_FALSE(files.empty()) << error;
        const sample_pack::PackFiles ai = sample_pack::ObjectAIModelFiles(&error);
        ASSERT_FALSE(ai.empty()) << error;
        files.insert(files.end(), ai.begin(), ai.end());
        for (const auto& [path, bytes] : files) {
            std::filesystem::create_directories(std::filesystem::path(mDir.File(path)).parent_path());
            mDir.Write(path, std::string(bytes.begin(), bytes.end()));
        }
        const sample_pack::PackFiles documents = sample_pack::FlowDocumentFiles(&error);
        for (const auto& [path, bytes] : documents) {
            if (path == "Resources/XML/LevelIntro1.xml") {
                mLevelDocument.assign(bytes.begin(), bytes.end());
            }
        }
        ASSERT_FALSE(mLevelDocument.empty()) << error;
    }
    void TearDown() override {
        ResourceFactory::RegisterClass(AIModel::kType, nullptr);
        ResourceFactory::RegisterClass(GFXPolygonTrail::kResourceType, nullptr);
        Kernel::GetInstance()->SetRootFolder(mPreviousRoot);
    }

    Object* Make(const std::string& name) {
        ObjectModel* model = mModels.GetModel(String(name.c_str()));
        if (model == nullptr) {
            ADD_FAILURE() << name << " does not load";
            return nullptr;
        }
        Object* object = mObjects.CreateObjectFromModel(model, 0);
        model->Release();
        EXPECT_NE(object, nullptr) << name;
        return object;
    }

    // The carried models' names in order; a name without compiled code
    // (a model still to come) is marked "(name)".
    static Strings Carried(const Object* object) {
        Strings names;
        const AIController* controller = object != nullptr ? object->GetAIController() : nullptr;
        for (u32 i = 0; controller != nullptr && i < controller->GetInstanceCount(); ++i) {
            const AIModel* model = controller->GetInstanceAt(i)->GetModel();
            const std::string name = model != nullptr ? model->GetName().GetText() : "?";
            names.push_back(model != nullptr && model->GetCompiledFactory() != nullptr ? name : "(" + name + ")");
        }
        return names;
    }
    // A kind model registered as a compiled model reads by its name, one
    // not built yet in parentheses, as Carried writes them.
    static std::string KindEntry(const char* model) {
        for (u32 i = 0; i < OVXXModelRegistry::GetCount(); ++i) {
            if (std::string(OVXXModelRegistry::GetName(i)) == model) {
                return model;
            }
        }
        return "(" + std::string(model) + ")";
    }
    static Object* Child(const Object* object, u32 index) {
        const ObjectGroupAttributes* group = object != nullptr ? object->GetGroupAttributes() : nullptr;
        return group != nullptr ? group->GetChildAt(index) : nullptr;
    }
    static u32 ChildCount(const Object* object) {
        const ObjectGroupAttributes* group = object != nullptr ? object->GetGroupAttributes() : nullptr;
        return group != nullptr ? group->GetChildCount() : 0;
    }
    // "mesh/material" of a shape, "" for any other object.
    static std::string Look(const Object* object) {
        const auto* shape = object != nullptr
                                ? static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape))
                                : nullptr;
        const GFXMesh* mesh = shape != nullptr ? shape->GetMeshInstance()->GetMesh() : nullptr;
        const GFXMaterial* material = shape != nullptr ? shape->GetMeshInstance()->GetSubsetMaterial(0) : nullptr;
        if (mesh == nullptr) {
            return "";
        }
        return std::string(mesh->GetName().GetText()) + "/" +
               (material != nullptr ? material->GetName().GetText() : "");
    }
    // "id:shape" of each sensor.
    static Strings Sensors(const Object* object) {
        Strings out;
        const auto* sensors =
            object != nullptr ? static_cast<ObjectSensorAttributes*>(object->GetAttributes(Object::kAttributeSensor))
                              : nullptr;
        for (u32 i = 0; sensors != nullptr && i < sensors->GetSensorCount(); ++i) {
            const SensorRecord* record = sensors->GetSensorAt(i);
            out.push_back(std::to_string(record->id) +
                          (record->shape == SensorRecord::kShapeSphere ? ":sphere" : ":?"));
        }
        return out;
    }
    // Every value of the attribute in the level document.
    Strings LevelNames(const char* attribute) const {
        Strings names;
        const std::regex pattern(std::string(" ") + attribute + "=\"([^\"]*)\"");
        for (std::sregex_iterator it(mLevelDocument.begin(), mLevelDocument.end(), pattern), end; it != end; ++it) {
            names.push_back((*it)[1].str());
        }
        return names;
    }

    TempDir mDir;
    LogRecorder mLog;
    ResourceFactory mResources;
    ObjectFactory mObjects;
    ObjectModelFactory mModels;
    std::string mLevelDocument;

private:
    String mPreviousRoot;
};

const sample_pack::UnitKind& KindOf(const std::string& type) {
    for (const sample_pack::UnitKind& kind : sample_pack::kUnitKinds) {
        if (type == kind.type) {
            return kind;
        }
    }
    ADD_FAILURE() << "no kind " << type;
    return sample_pack::kUnitKinds[0];
}

}  // namespace

// The level document's path and unit models and the main materials are the
// pack's: the factory creates them by these names (the cut-scene paths
// after the units' paths).
TEST_F(SampleUnitModels, TheLevelDocumentNamesThePacksModelsAndMaterials) {
    Strings paths;
    for (const sample_pack::SamplePathModel& path : sample_pack::kSamplePaths) {
        paths.push_back(path.model);
    }
    for (const sample_pack::SamplePathModel& path : sample_pack::kCutScenePaths) {
        paths.push_back(path.model);
    }
    EXPECT_EQ(LevelNames("ModelName"), paths);
    Strings units;
    for (const sample_pack::UnitKind& kind : sample_pack::kUnitKinds) {
        for (const char* look : sample_pack::kUnitLooks) {
            units.push_back(sample_pack::UnitModelName(kind, look));
        }
    }
    Strings named;
    for (const std::string& name : LevelNames("Name")) {
        if (name.rfind("RT_", 0) == 0 && name.rfind("RT_Path_", 0) != 0) {
            named.push_back(name);
        }
    }
    EXPECT_EQ(named, units);
    Strings materials;
    for (const sample_pack::UnitKind& kind : sample_pack::kUnitKinds) {
        materials.push_back(std::string("MAT_") + kind.type);
        EXPECT_TRUE(std::filesystem::exists(mDir.File("Resources/Materials/MAT_" + std::string(kind.type) + ".mat")))
            << kind.type;
    }
    EXPECT_EQ(LevelNames("MaterialName"), materials);
}

// Each path: the path and queue models, then its way points in order at
// their places, 4 to 6 of them.
TEST_F(SampleUnitModels, EachPathCarriesItsModelsAndWayPointsInOrder) {
    for (const sample_pack::SamplePathModel& path : sample_pack::kSamplePaths) {
        SCOPED_TRACE(path.model);
        Object* made = Make(path.model);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Carried(made), (Strings{"PathAI", "PathQueueManagerAI"}));
        EXPECT_GE(path.pointCount, 4u);
        EXPECT_LE(path.pointCount, 6u);
        ASSERT_EQ(ChildCount(made), path.pointCount);
        for (u32 i = 0; i < path.pointCount; ++i) {
            const Vector3 at = Child(made, i)->GetTransform().GetTranslation(Transform::kSpaceParent);
            EXPECT_FLOAT_EQ(at.x, path.points[i].x) << i;
            EXPECT_FLOAT_EQ(at.y, path.points[i].y) << i;
            EXPECT_FLOAT_EQ(at.z, path.points[i].z) << i;
        }
        made->Release();
    }
}

// The priests' and urn carriers' paths carry their stand positions on
// their queue manager, in path order, each before the path's first block,
// so that every stand is usable from the start.
TEST_F(SampleUnitModels, ThePriestsPathsCarryStandsUsableFromTheStart) {
    const auto table = [](const AIModelInstance* queue, const char* name) {
        std::vector<float> numbers;
        u32 at = 0;
        if (queue != nullptr && queue->GetInitialValues().Find(String(name), &at)) {
            const AIVariable& value = queue->GetInitialValues().GetValueAt(at);
            for (u32 i = 0; value.type == AIVariable::kTypeTable && i < value.table->GetCount(); ++i) {
                numbers.push_back((*value.table)[i].GetNumber());
            }
        }
        return numbers;
    };
    std::set<std::string> withStands;
    for (const sample_pack::SamplePathStands& stands : sample_pack::kSamplePathStands) {
        SCOPED_TRACE(stands.model);
        withStands.insert(stands.model);
        Object* made = Make(stands.model);
        ASSERT_NE(made, nullptr);
        const AIModelInstance* queue = made->GetAIController()->GetInstanceAt(1);
        ASSERT_NE(queue, nullptr);
        EXPECT_STREQ(queue->GetModel()->GetName().GetText(), "PathQueueManagerAI");
        const std::vector<float> factors = table(queue, "tPriestPathFactorStandPosition");
        const std::vector<float> blocks = table(queue, "tPriestBlockIndexStandPosition");
        const std::vector<float> pathBlocks = table(queue, "tPathBlocksIndex");
        ASSERT_EQ(factors.size(), 2u);
        ASSERT_EQ(blocks.size(), factors.size());
        ASSERT_FALSE(pathBlocks.empty());
        for (size_t i = 0; i < factors.size(); ++i) {
            EXPECT_GT(factors[i], i == 0 ? 0.0f : factors[i - 1]) << i;
            EXPECT_LT(factors[i], 1.0f) << i;
            EXPECT_LT(blocks[i], pathBlocks[0]) << i;
        }
        made->Release();
    }
    // The siege towers' and the boats' paths have none.
    for (const sample_pack::SamplePathModel& path : sample_pack::kSamplePaths) {
        if (withStands.count(path.model) == 0) {
            Object* made = Make(path.model);
            ASSERT_NE(made, nullptr);
            EXPECT_TRUE(table(made->GetAIController()->GetInstanceAt(1), "tPriestPathFactorStandPosition").empty())
                << path.model;
            made->Release();
        }
    }
}

// Each look of each type: its kind model at index 0 (marked while its code
// is to come) and CharacterAI at 1, sensor 0 of the kind's ID, and the parts
// where the kind models find them.
TEST_F(SampleUnitModels, EachUnitHasItsKindsModelsSensorsAndParts) {
    struct Case {
        const char* type;
        Strings sensors;
        // Child paths from the unit object to each shape, and the empty or
        // group parts that must stand at a place.
        std::vector<std::vector<u32>> shapes;
        std::vector<std::vector<u32>> others;
    };
    const Case cases[] = {
        {"Worker", {"20:sphere"}, {{0, 0}, {0, 1, 0}}, {{0, 1}}},
        {"SuperWorker", {"20:sphere"}, {{0, 0}, {0, 1, 0}, {0, 3}}, {{0, 1}, {0, 2}}},
        {"Supervisor", {"25:sphere", "29:sphere"}, {{0, 0}, {1, 0}}, {{1}, {1, 1}, {2}}},
        {"Priest", {"21:sphere"}, {{0, 0}, {0, 1}}, {}},
        {"SuperPriest", {"21:sphere"}, {{0, 0}, {0, 1}}, {}},
        {"Urn", {"23:sphere"}, {{0, 0}, {0, 1, 0}}, {{0, 1}}},
        {"SiegeTower", {"24:sphere"}, {{0, 0, 0}, {0, 0, 1}}, {{0, 0}}},
        // The boat's hull, an oar and the stones on the hull.
        {"Boat", {"22:sphere"}, {{0, 0, 0}, {0, 0, 1}, {0, 0, 0, 0}}, {{0, 0}}},
    };
    const auto at = [](Object* object, const std::vector<u32>& path) {
        for (u32 index : path) {
            object = Child(object, index);
        }
        return object;
    };
    for (const Case& c : cases) {
        const sample_pack::UnitKind& kind = KindOf(c.type);
        for (const char* look : sample_pack::kUnitLooks) {
            const std::string name = sample_pack::UnitModelName(kind, look);
            SCOPED_TRACE(name);
            Object* unit = Make(name);
            ASSERT_NE(unit, nullptr);
            EXPECT_EQ(Carried(unit), (Strings{KindEntry(kind.kindModel), "CharacterAI"}));
            EXPECT_EQ(Sensors(unit), c.sensors);
            EXPECT_NE(Child(unit, 0)->GetGroupAttributes(), nullptr);
            const std::string material = std::string("/MAT_") + c.type;
            for (const auto& path : c.shapes) {
                const std::string got = Look(at(unit, path));
                EXPECT_TRUE(got.size() > material.size() && got.ends_with(material))
                    << "part " << ::testing::PrintToString(path) << ": " << got;
            }
            for (const auto& path : c.others) {
                EXPECT_NE(at(unit, path), nullptr) << ::testing::PrintToString(path);
            }
            unit->Release();
        }
    }
    // The figure is the shape the ragdolls and colours work on.
    Object* worker = Make("RT_Worker_A");
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(Look(Child(Child(worker, 0), 0)), "UnitFigure/MAT_Worker");
    worker->Release();
}

// The boat's parts as CharacterBoatAI finds them: the hull group (hull,
// then two oars) as child 0 of the body, the sail as its child 1.
TEST_F(SampleUnitModels, TheBoatHasItsHullTwoOarsAndASail) {
    Object* boat = Make(sample_pack::UnitModelName(KindOf("Boat"), sample_pack::kUnitLooks[0]));
    ASSERT_NE(boat, nullptr);
    Object* body = Child(boat, 0);
    EXPECT_EQ(ChildCount(body), 2u);
    EXPECT_EQ(ChildCount(Child(body, 0)), 3u);
    EXPECT_NE(Child(body, 1), nullptr);
    boat->Release();
}

// The siege tower's body as its model finds it: the animated group under
// the body, which has the gate clip, and its parts, each playing the clips
// and carrying a box body that stays off until the tower breaks; one
// channel name per part in the model's defaults; the tower plays the unit
// sounds.
TEST_F(SampleUnitModels, TheSiegeTowerHasItsAnimatedBodyAndItsParts) {
    struct Classes {
        Classes() {
            ResourceFactory::RegisterClass(AnimClip::kType, &AnimClip::Create);
            ResourceFactory::RegisterClass(AnimBank::kType, &AnimBank::Create);
            ResourceFactory::RegisterClass(SoundBank::kType, &SoundBank::Create);
        }
        ~Classes() {
            ResourceFactory::RegisterClass(AnimClip::kType, nullptr);
            ResourceFactory::RegisterClass(AnimBank::kType, nullptr);
            ResourceFactory::RegisterClass(SoundBank::kType, nullptr);
        }
    } classes;
    for (const char* look : sample_pack::kUnitLooks) {
        SCOPED_TRACE(look);
        Object* tower = Make(sample_pack::UnitModelName(KindOf("SiegeTower"), look));
        ASSERT_NE(tower, nullptr);
        EXPECT_NE(tower->GetSoundController(), nullptr);
        Object* body = Child(Child(tower, 0), 0);
        const AnimController* animation = body != nullptr ? body->GetAnimController() : nullptr;
        const AnimBank* clips = animation != nullptr ? animation->GetAnimBank() : nullptr;
        EXPECT_TRUE(clips != nullptr && clips->GetClip(2) != nullptr);
        EXPECT_EQ(body != nullptr ? ChildCount(body) : 0u, sample_pack::kSiegeTowerParts);
        for (u32 i = 0; body != nullptr && i < ChildCount(body); ++i) {
            Object* part = Child(body, i);
            EXPECT_NE(part->GetAnimController(), nullptr) << i;
            const DYNController* dynamics = part->GetDynamicsController();
            EXPECT_TRUE(dynamics != nullptr && !dynamics->HasState(DYNController::kStateEnabled) &&
                        !dynamics->HasState(DYNController::kStateGravity))
                << i;
        }
        tower->Release();
    }
    model_defaults::Defaults defaults;
    std::string error;
    ASSERT_TRUE(model_defaults::Load(&defaults, &error)) << error;
    const model_defaults::Model* model = model_defaults::Find(defaults, "CharacterWoodTowerAI");
    ASSERT_NE(model, nullptr);
    size_t channels = 0;
    for (const model_defaults::Variable& v : model->variables) {
        channels += v.name == "tAllChannelName" ? v.items.size() : 0u;
    }
    EXPECT_EQ(channels, sample_pack::kSiegeTowerParts);
}

// The boat object plays the unit sounds (0 when struck, 1 when moored) and
// carries one wake across its stern, loaded from the pack and stopped until
// the boat restarts its effects; a fading ribbon with a life of its own.
TEST_F(SampleUnitModels, TheBoatPlaysTheUnitSoundsAndLeavesAStoppedWake) {
    ResourceFactory::RegisterClass(SoundBank::kType, &SoundBank::Create);
    for (const char* look : sample_pack::kUnitLooks) {
        SCOPED_TRACE(look);
        Object* boat = Make(sample_pack::UnitModelName(KindOf("Boat"), look));
        ASSERT_NE(boat, nullptr);
        const SoundController* sounds = boat->GetSoundController();
        ASSERT_NE(sounds, nullptr);
        ASSERT_NE(sounds->GetSoundBank(), nullptr);
        EXPECT_STREQ(sounds->GetSoundBank()->GetName().GetText(), sample_pack::kUnitSoundBankName);
        const auto* sfx = static_cast<ObjectSfxAttributes*>(boat->GetAttributes(Object::kAttributeSfx));
        ASSERT_NE(sfx, nullptr);
        EXPECT_EQ(sfx->GetParticleSystemCount(), 0u);
        ASSERT_EQ(sfx->GetPolygonTrailCount(), 1u);
        const GFXPolygonTrailInstance* wake = sfx->GetPolygonTrailAt(0);
        const GFXPolygonTrail* trail = wake->GetTrail();
        ASSERT_NE(trail, nullptr);
        EXPECT_STREQ(trail->GetName().GetText(), sample_pack::kBoatWakeTrailName);
        EXPECT_EQ(trail->GetTrailFlags() & GFXPolygonTrail::kFlagAutoStart, 0u);
        EXPECT_NE(wake->GetFlags() & GFXPolygonTrailInstance::kFlagPaused, 0u);
        EXPECT_GT(trail->GetSectionLifeTime(), 0.0f);
        EXPECT_GT(trail->GetStartColor() & 0xFFu, 0u);
        EXPECT_EQ(trail->GetEndColor() & 0xFFu, 0u);
        // The edge spans the hull's width at its stern.
        EXPECT_FLOAT_EQ(wake->GetFirstPoint().x, -0.4f);
        EXPECT_FLOAT_EQ(wake->GetSecondPoint().x, 0.4f);
        EXPECT_FLOAT_EQ(wake->GetFirstPoint().z, wake->GetSecondPoint().z);
        boat->Release();
    }
    // The fixture links no scripts or clips; the wake itself loads cleanly.
    for (const LogRecorder::Line& line : mLog.Lines()) {
        EXPECT_EQ(line.text.find(sample_pack::kBoatWakeTrailName), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("rail"), std::string::npos) << line.text;
    }
    ResourceFactory::RegisterClass(SoundBank::kType, nullptr);
}

// The units' shared model comes with its reviewed defaults.
TEST_F(SampleUnitModels, TheUnitsCharacterModelHasItsDefaults) {
    Object* unit = Make("RT_Priest_B");
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->GetAIController()->GetInstanceCount(), 2u);
    AIModel* model = unit->GetAIController()->GetInstanceAt(1)->GetModel();
    ASSERT_NE(model, nullptr);
    const auto value = [model](const char* name) {
        const AIModelVariable* variable = model->GetVariableAt(static_cast<u32>(model->FindVariable(String(name))));
        return variable != nullptr ? variable->defaultValue.GetNumber() : -1.0f;
    };
    EXPECT_FLOAT_EQ(value("nSpeedBase"), 2.7f);
    EXPECT_FLOAT_EQ(value("nNbMaxRagDollElements"), 9.0f);
    // The unit keeps the model's ragdoll size: its figure is skinned.
    const AIVariableHashTable& initial = unit->GetAIController()->GetInstanceAt(1)->GetInitialValues();
    u32 index = 0;
    EXPECT_FALSE(initial.Find(String("nNbMaxRagDollElements"), &index));
    unit->Release();
}

// The figures' mesh comes back skinned over the ragdoll skeleton's joints
// (prefix "P", model-space places from the offsets), the carried stone of
// workers and urn carriers over its joint; figure and physics twin carry a
// body that is off and without gravity.
TEST_F(SampleUnitModels, FiguresAndStonesAreSkinnedAndCarryRestingBodies) {
    ResourceFactory::RegisterClass(GFXSkeleton::kResourceType, &GFXSkeleton::Allocate);
    const auto skeletonOf = [](const Object* object) -> const GFXSkeleton* {
        const auto* shape = object != nullptr
                                ? static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape))
                                : nullptr;
        const GFXMesh* mesh = shape != nullptr ? shape->GetMeshInstance()->GetMesh() : nullptr;
        return mesh != nullptr && mesh->IsSkinned() ? mesh->GetSkeleton() : nullptr;
    };
    const auto resting = [](const Object* object) {
        const DYNController* body = object != nullptr ? object->GetDynamicsController() : nullptr;
        return body != nullptr && !body->HasState(DYNController::kStateEnabled) &&
               !body->HasState(DYNController::kStateGravity);
    };
    struct Case {
        const char* model;
        bool stone;
    };
    for (const Case& c : {Case{"RT_Worker_A", true}, Case{"RT_Urn_B", true}, Case{"RT_SuperWorker_A", false},
                          Case{"RT_Priest_A", false}, Case{"RT_Supervisor_B", false}}) {
        SCOPED_TRACE(c.model);
        Object* unit = Make(c.model);
        ASSERT_NE(unit, nullptr);
        Object* figure = Child(Child(unit, 0), 0);
        const GFXSkeleton* skeleton = skeletonOf(figure);
        ASSERT_NE(skeleton, nullptr);
        EXPECT_EQ(skeleton->GetJointCount(), std::size(sample_pack::kUnitSkeletonJoints));
        const struct {
            const char* joint;
            Vector3 at;
        } places[] = {{"Pbip", {0.0f, 0.9f, 0.0f}},
                      {"Pspine2", {0.0f, 1.3f, 0.0f}},
                      {"PLeftFoot", {0.1f, 0.05f, 0.0f}},
                      {"PRihgtArm", {-0.2f, 1.25f, 0.0f}},
                      {"PLeftHand", {0.2f, 0.7f, 0.0f}}};
        for (const auto& p : places) {
            const i32 index = skeleton->FindJoint(CRC32::ComputeText(p.joint, 0));
            ASSERT_GE(index, 0) << p.joint;
            const Vector3 at = skeleton->GetJoint(static_cast<u32>(index)).bindPosition;
            EXPECT_NEAR(at.x, p.at.x, 1e-5f) << p.joint;
            EXPECT_NEAR(at.y, p.at.y, 1e-5f) << p.joint;
            EXPECT_NEAR(at.z, p.at.z, 1e-5f) << p.joint;
        }
        // A limb joint's Z axis runs down its bone (the limbs hang); the
        // torso keeps the figure's axes, Y up its spine.
        const struct {
            const char* joint;
            Vector3 z;
        } axes[] = {{"Pbip", {0.0f, 0.0f, 1.0f}},       {"PLeftUpLeg", {0.0f, -1.0f, 0.0f}},
                    {"PRightLeg", {0.0f, -1.0f, 0.0f}}, {"PRightFoot", {0.0f, -1.0f, 0.0f}},
                    {"PLeftAM", {0.0f, -1.0f, 0.0f}},   {"PRightForceArm", {0.0f, -1.0f, 0.0f}}};
        for (const auto& a : axes) {
            const i32 index = skeleton->FindJoint(CRC32::ComputeText(a.joint, 0));
            ASSERT_GE(index, 0) << a.joint;
            Vector3 z;
            skeleton->GetJoint(static_cast<u32>(index)).bindRotation.RotateVector(z, {0.0f, 0.0f, 1.0f});
            EXPECT_NEAR(z.x, a.z.x, 1e-5f) << a.joint;
            EXPECT_NEAR(z.y, a.z.y, 1e-5f) << a.joint;
            EXPECT_NEAR(z.z, a.z.z, 1e-5f) << a.joint;
        }
        EXPECT_TRUE(resting(figure));
        if (c.stone) {
            Object* carried = Child(Child(unit, 0), 1);
            const GFXSkeleton* stone = skeletonOf(carried);
            ASSERT_NE(stone, nullptr);
            EXPECT_GE(stone->FindJoint(CRC32::ComputeText("ch_workman_neutral_StoneBloc", 0)), 0);
            EXPECT_TRUE(resting(Child(carried, 0)));
        }
        unit->Release();
    }
    for (const LogRecorder::Line& line : mLog.Lines()) {
        EXPECT_NE(line.level, LogRecorder::kError) << line.text;
        EXPECT_EQ(line.text.find("skeleton"), std::string::npos) << line.text;
    }
    ResourceFactory::RegisterClass(GFXSkeleton::kResourceType, nullptr);
}

// The figure's vertices are bound to its skeleton, each wholly to the
// joint of its nearest bone: its feet to their legs, its head to the top of
// the spine, so that a ragdoll's joints carry them.
TEST_F(SampleUnitModels, TheFiguresVerticesFollowTheirNearestBones) {
    ResourceFactory::RegisterClass(GFXSkeleton::kResourceType, &GFXSkeleton::Allocate);
    Object* unit = Make("RT_Worker_A");
    ASSERT_NE(unit, nullptr);
    const auto* shape =
        static_cast<ObjectShapeAttributes*>(Child(Child(unit, 0), 0)->GetAttributes(Object::kAttributeShape));
    ASSERT_NE(shape, nullptr);
    const GFXMesh* mesh = shape->GetMeshInstance()->GetMesh();
    ASSERT_TRUE(mesh != nullptr && mesh->IsSkinned());
    const GFXSkeleton* skeleton = mesh->GetSkeleton();
    const auto jointName = [skeleton](const GFXMeshSubset* subset, u8 joint) -> std::string {
        if (joint >= subset->GetJointCount()) {
            return "none";
        }
        const u8 index = subset->GetJoint(joint).index;
        return index < skeleton->GetJointCount() ? skeleton->GetJoint(index).name.GetText() : "unbound";
    };
    const std::set<std::string> left = {"PLeftUpLeg", "PLeftLeg", "PLeftFoot"};
    const std::set<std::string> right = {"PRightUpLeg", "PRightLeg", "PRightFoot"};
    const std::set<std::string> top = {"Pspine2", "Phead"};
    int feet = 0;
    int heads = 0;
    ASSERT_EQ(mesh->GetSubsetCount(), 2u);
    for (u32 s = 0; s < mesh->GetSubsetCount(); ++s) {
        const GFXMeshSubset* subset = mesh->GetSubset(s);
        ASSERT_EQ(subset->GetJointCount(), skeleton->GetJointCount()) << s;
        GFXVertexBuffer* vertices = subset->GetVertexBuffer();
        const GFXVertexFormat& f = vertices->GetLayout();
        ASSERT_TRUE(f.skinWeights >= 0 && f.skinJoints >= 0) << s;
        for (u32 v = 0; v < vertices->GetCount(); ++v) {
            const u8* vertex = vertices->GetData() + static_cast<size_t>(v) * vertices->GetStride();
            const float* p = vertices->GetPosition(v);
            EXPECT_EQ(vertex[f.skinWeights], 255) << s << " " << v;
            const std::string joint = jointName(subset, vertex[f.skinJoints]);
            if (p[1] < 0.1f && std::fabs(p[0]) > 0.05f) {
                EXPECT_EQ((p[0] > 0.0f ? left : right).count(joint), 1u) << joint << " at x " << p[0];
                ++feet;
            }
            if (p[1] > 1.45f) {
                EXPECT_EQ(top.count(joint), 1u) << joint << " at y " << p[1];
                ++heads;
            }
        }
    }
    EXPECT_GT(feet, 0);
    EXPECT_GT(heads, 0);
    unit->Release();
    ResourceFactory::RegisterClass(GFXSkeleton::kResourceType, nullptr);
}

// The ragdoll holder is empty until the ragdoll model is linked (the
// units' set-up event to it is dropped); the path queues' stand positions
// are small markers under an empty group.
TEST_F(SampleUnitModels, TheRagdollHolderAndPathMarkersLoad) {
    Object* ragdoll = Make(sample_pack::kRagdollModel);
    ASSERT_NE(ragdoll, nullptr);
    AIModel* linked = static_cast<AIModel*>(AIModel::Create());
    linked->SetName(String(sample_pack::kRagdollAIModel));
    EXPECT_EQ(Carried(ragdoll), linked->BindCompiledModel() ? Strings{"CharacterRagdollAI"} : Strings{});
    linked->Release();
    EXPECT_EQ(ragdoll->GetAttributeKinds(), 0u);
    ragdoll->Release();
    Object* dummy = Make(sample_pack::kPathDummyModel);
    ASSERT_NE(dummy, nullptr);
    EXPECT_NE(dummy->GetGroupAttributes(), nullptr);
    EXPECT_EQ(ChildCount(dummy), 0u);
    dummy->Release();
    Object* stand = Make(sample_pack::kStandPositionModel);
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(Look(stand), "DummyStandPosition/DummyStandPosition");
    stand->Release();
    for (const LogRecorder::Line& line : mLog.Lines()) {
        EXPECT_NE(line.level, LogRecorder::kError) << line.text;
    }
}

// The unit kinds' presentation: every figure and carried part plays the
// units' clip bank (clip k over [100k, 100k + 20 + k]), each unit object's
// sound bank holds the units' tones, the urn carries two emitters and the
// bolt-death material is in the pack.
TEST_F(SampleUnitModels, KindsCarryClipsSoundsEmittersAndTheBoltMaterial) {
    ResourceFactory::RegisterClass(AnimClip::kType, &AnimClip::Create);
    ResourceFactory::RegisterClass(AnimBank::kType, &AnimBank::Create);
    ResourceFactory::RegisterClass(SoundBank::kType, &SoundBank::Create);
    ResourceFactory::RegisterClass(GFXParticleSystem::kResourceType, &GFXParticleSystem::Allocate);
    const struct {
        const char* type;
        std::vector<std::vector<u32>> animated;
    } cases[] = {
        {"Worker", {{0, 0}, {0, 1}}},
        {"SuperWorker", {{0, 0}, {0, 1}, {0, 3}}},
        {"Supervisor", {{0, 0}, {1, 0}, {1, 1}}},
        {"Priest", {{0, 0}, {0, 1}}},
        {"SuperPriest", {{0, 0}, {0, 1}}},
        {"Urn", {{0, 0}, {0, 1}}},
    };
    // The boat's hull group, oars and sail play the unit clips (the boat sets
    // their speed); the hull itself does not.
    Object* boat = Make(sample_pack::UnitModelName(KindOf("Boat"), "_A"));
    ASSERT_NE(boat, nullptr);
    Object* hull = Child(Child(boat, 0), 0);
    ASSERT_NE(hull, nullptr);
    for (Object* animated : {hull, Child(hull, 1), Child(hull, 2), Child(Child(boat, 0), 1)}) {
        ASSERT_NE(animated, nullptr);
        ASSERT_NE(animated->GetAnimController(), nullptr);
        EXPECT_STREQ(animated->GetAnimController()->GetAnimBank()->GetName().GetText(), sample_pack::kUnitClipBankName);
    }
    EXPECT_EQ(Child(hull, 0)->GetAnimController(), nullptr);
    boat->Release();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Object* unit = Make(sample_pack::UnitModelName(KindOf(c.type), "_A"));
        ASSERT_NE(unit, nullptr);
        for (const auto& path : c.animated) {
            Object* part = unit;
            for (const u32 index : path) {
                part = Child(part, index);
            }
            const AnimController* animation = part != nullptr ? part->GetAnimController() : nullptr;
            ASSERT_NE(animation, nullptr) << path.size();
            const AnimBank* bank = animation->GetAnimBank();
            ASSERT_NE(bank, nullptr);
            EXPECT_STREQ(bank->GetName().GetText(), sample_pack::kUnitClipBankName);
            for (const u32 k : sample_pack::kUnitKindClips) {
                const AnimClip* clip = bank->GetClip(k);
                ASSERT_NE(clip, nullptr) << k;
                EXPECT_EQ(clip->GetFirstKeyFrame(), 100 * k);
                EXPECT_EQ(clip->GetLastKeyFrame(), 100 * k + 20 + k);
            }
        }
        const SoundController* sounds = unit->GetSoundController();
        ASSERT_NE(sounds, nullptr);
        ASSERT_NE(sounds->GetSoundBank(), nullptr);
        EXPECT_STREQ(sounds->GetSoundBank()->GetName().GetText(), sample_pack::kUnitSoundBankName);
        const Object* carried = Child(Child(unit, 0), 1);
        const auto* sfx = carried != nullptr
                              ? static_cast<ObjectSfxAttributes*>(carried->GetAttributes(Object::kAttributeSfx))
                              : nullptr;
        EXPECT_EQ(sfx != nullptr ? sfx->GetParticleSystemCount() : 0u, std::string(c.type) == "Urn" ? 4u : 0u);
        unit->Release();
    }
    for (u32 i = 0; i < sample_pack::kUnitSoundCount; ++i) {
        char name[48];
        std::snprintf(name, sizeof name, "Resources/Sounds/UnitTone%02u.snd", i);
        EXPECT_TRUE(std::filesystem::exists(mDir.File(name))) << name;
    }
    EXPECT_TRUE(std::filesystem::exists(
        mDir.File(std::string("Resources/Materials/") + sample_pack::kUnitElectrifyMaterial + ".mat")));
    ResourceFactory::RegisterClass(AnimClip::kType, nullptr);
    ResourceFactory::RegisterClass(AnimBank::kType, nullptr);
    ResourceFactory::RegisterClass(SoundBank::kType, nullptr);
    ResourceFactory::RegisterClass(GFXParticleSystem::kResourceType, nullptr);
}

// The priests' shields: a model per element name and "All" under the
// priests' prefix carrying PriestProtectionAI, sensor 0 the shield's, child
// 0 a glowing sphere, child 1 its resist flash with an effect map.
TEST_F(SampleUnitModels, PriestShieldsLoadUnderThePriestsPrefix) {
    model_defaults::Defaults defaults;
    std::string error;
    ASSERT_TRUE(model_defaults::Load(&defaults, &error)) << error;
    for (const char* priest : {"CharacterPriestAI", "CharacterSuperPriestAI"}) {
        const model_defaults::Model* model = model_defaults::Find(defaults, priest);
        ASSERT_NE(model, nullptr) << priest;
        std::string prefix;
        for (const model_defaults::Variable& v : model->variables) {
            if (v.name == "sProtectionNamePrefix" && !v.items.empty()) {
                prefix = v.items[0].text;
            }
        }
        EXPECT_EQ(prefix, sample_pack::kShieldModelPrefix) << priest;
    }
    for (const char* suffix : sample_pack::kShieldSuffixes) {
        const std::string name = std::string(sample_pack::kShieldModelPrefix) + suffix;
        Object* shield = Make(name);
        ASSERT_NE(shield, nullptr) << name;
        EXPECT_EQ(Sensors(shield), Strings{"26:sphere"}) << name;
        const ObjectGroupAttributes* group = shield->GetGroupAttributes();
        ASSERT_NE(group, nullptr) << name;
        const Object* sphere = group->GetChildAt(0);
        const Object* resist = group->GetChildAt(1);
        EXPECT_EQ(Look(sphere), "UnitShield/MAT_" + name);
        EXPECT_EQ(Look(resist), "UnitShield/MAT_" + name + "_Resist");
        for (const Object* part : {sphere, resist}) {
            const auto* shape = static_cast<ObjectShapeAttributes*>(part->GetAttributes(Object::kAttributeShape));
            const GFXMaterial* material = shape->GetMeshInstance()->GetSubsetMaterial(0);
            ASSERT_NE(material, nullptr) << name;
            EXPECT_NE(material->GetMaterialFlags() & GFXMaterial::kFlagAdditiveBlending, 0u) << name;
        }
        // The resist material names its effect map (the texture loads on a
        // device).
        const std::string bytes = TempDir::Read(mDir.File("Resources/Materials/MAT_" + name + "_Resist.mat"));
        EXPECT_NE(bytes.find(sample_pack::kUnPopRingMapName), std::string::npos) << name;
        EXPECT_EQ(Carried(shield), Strings{"PriestProtectionAI"}) << name;
        shield->Release();
    }
    for (const LogRecorder::Line& line : mLog.Lines()) {
        EXPECT_NE(line.level, LogRecorder::kError) << line.text;
    }
}
