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
#include "SamplePack.h"
#include "support/LogRecorder.h"
#include "support/ModelDefaults.h"
#include "support/TempDir.h"

namespace {

using Strings = std::vector<std::string>;

class SampleFlood : public ::testing::Test {
protected:
    void SetUp() override {
        ResourceFactory::RegisterClass(AIModel::kType, &AIModel::Create);
        ResourceFactory::RegisterClass(AnimClip::kType, &AnimClip::Create);
        ResourceFactory::RegisterClass(AnimBank::kType, &AnimBank::Create);
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
        ResourceFactory::RegisterClass(GFXMaterial::kResourceType, &GFXMaterial::Create);
        ResourceFactory::RegisterClass(GFXParticleSystem::kResourceType, &GFXParticleSystem::Allocate);
        Kernel* kernel = Kernel::GetInstance();
        mPreviousRoot.Set(kernel->GetRootFolder());
        kernel->SetRootFolder(String((mDir.Path().string() + "/").c_str()));
        std::string error;
        sample_pack::PackFiles files = sample_pack::FloodPowerFiles(&error);
        ASSERT_FALSE(files.empty()) << error;
        for (const auto& [path, bytes] : files) {
            mPaths.push_back(path);
        }
        const sample_pack::PackFiles ai = sample_pack::ObjectAIModelFiles(&error);
        ASSERT_FALSE(ai.empty()) << error;
        files.insert(files.end(), ai.begin(), ai.end());
        for (const auto& [path, bytes] : files) {
            std::filesystem::create_directories(std::filesystem::path(mDir.File(path)).parent_path());
            mDir.Write(path, std::string(bytes.begin(), bytes.end()));
        }
    }
    void TearDown() override {
        ResourceFactory::RegisterClass(AIModel::kType, nullptr);
        ResourceFactory::RegisterClass(AnimClip::kType, nullptr);
        ResourceFactory::RegisterClass(AnimBank::kType, nullptr);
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
    static Strings Emitters(const Object* object) {
        Strings names;
        const auto* sfx = object != nullptr
                              ? static_cast<ObjectSfxAttributes*>(object->GetAttributes(Object::kAttributeSfx))
                              : nullptr;
        for (u32 i = 0; sfx != nullptr && i < sfx->GetParticleSystemCount(); ++i) {
            const GFXParticleSystem* system = sfx->GetParticleSystemAt(i)->GetParticleSystem();
            names.push_back(system != nullptr ? system->GetName().GetText() : "?");
        }
        return names;
    }
    static std::string MeshName(const Object* object) {
        const auto* shape = object != nullptr
                                ? static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape))
                                : nullptr;
        const GFXMesh* mesh = shape != nullptr ? shape->GetMeshInstance()->GetMesh() : nullptr;
        return mesh != nullptr ? mesh->GetName().GetText() : "";
    }
    static Strings Carried(const Object* object) {
        Strings names;
        const AIController* controller = object->GetAIController();
        for (u32 i = 0; controller != nullptr && i < controller->GetInstanceCount(); ++i) {
            const AIModel* model = controller->GetInstanceAt(i)->GetModel();
            names.push_back(model != nullptr ? model->GetName().GetText() : "?");
        }
        return names;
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

std::string DefaultText(const model_defaults::Defaults& defaults, const char* model, const char* variable) {
    const model_defaults::Model* found = model_defaults::Find(defaults, model);
    for (const model_defaults::Variable& v : found != nullptr ? found->variables : decltype(found->variables){}) {
        if (v.name == variable && v.items.size() == 1) {
            return v.items[0].text;
        }
    }
    return "";
}

TEST_F(SampleFlood, WritesTheFloodFilesAtTheirPackPathsUnderTheNamesTheFloodUses) {
    EXPECT_EQ(
        mPaths,
        (Strings{"Models/PowerTsunami_Wave.mdo", "Models/PowerTsunami_Puddles.mdo",
                 "Resources/Meshes/PowerTsunami_WaveMesh.msh", "Resources/Materials/PowerTsunami_WaveMesh.mat",
                 "Resources/Meshes/PowerTsunami_PuddleRing.msh", "Resources/Materials/PowerTsunami_PuddleRing.mat",
                 "Resources/Particles/PowerTsunami_Bubbles.par", "Resources/Particles/PowerTsunami_Foam.par"}));
    model_defaults::Defaults defaults;
    std::string error;
    ASSERT_TRUE(model_defaults::Load(&defaults, &error)) << error;
    EXPECT_EQ(DefaultText(defaults, "PowerFloodAI", "sWaveModelName"), sample_pack::kWaveModel);
    EXPECT_EQ(DefaultText(defaults, "PowerFloodAI", "sPuddlesModelName"), sample_pack::kPuddlesModel);
}

TEST_F(SampleFlood, TheWaveHasItsSensedMeshBubblesAndFoamAndNoCarriedObjects) {
    Object* wave = Make(sample_pack::kWaveModel);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(Carried(wave), Strings{"PowerTsunami_WaveAI"});
    const ObjectGroupAttributes* group = wave->GetGroupAttributes();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 3u);
    const Object* mesh = group->GetChildAt(0);
    EXPECT_EQ(MeshName(mesh), sample_pack::kWaveMeshName);
    const auto* sensors = static_cast<ObjectSensorAttributes*>(mesh->GetAttributes(Object::kAttributeSensor));
    ASSERT_NE(sensors, nullptr);
    ASSERT_EQ(sensors->GetSensorCount(), 1u);
    EXPECT_EQ(sensors->GetSensorAt(0)->shape, SensorRecord::kShapeBox);
    EXPECT_EQ(Emitters(group->GetChildAt(1)), Strings{sample_pack::kBubblesParticlesName});
    const ObjectGroupAttributes* scums = group->GetChildAt(2)->GetGroupAttributes();
    ASSERT_NE(scums, nullptr);
    ASSERT_EQ(scums->GetChildCount(), sample_pack::kFoamEffects);
    for (u32 i = 0; i < sample_pack::kFoamEffects; ++i) {
        EXPECT_EQ(Emitters(scums->GetChildAt(i)), Strings{sample_pack::kFoamParticlesName}) << i;
    }
    wave->Release();
}

TEST_F(SampleFlood, ThePuddlesAreARingRunningTheirModel) {
    Object* puddles = Make(sample_pack::kPuddlesModel);
    ASSERT_NE(puddles, nullptr);
    EXPECT_EQ(Carried(puddles), Strings{"PowerTsunami_PuddlesAI"});
    EXPECT_EQ(MeshName(puddles), sample_pack::kPuddlesMeshName);
    puddles->Release();
}

}  // namespace
