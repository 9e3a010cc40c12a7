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
#include "support/LogRecorder.h"
#include "support/ModelDefaults.h"
#include "support/TempDir.h"

namespace {

using Strings = std::vector<std::string>;

class SamplePowerModels : public ::testing::Test {
protected:
    void SetUp() override {
        ResourceFactory::RegisterClass(AIModel::kType, &AIModel::Create);
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
        ResourceFactory::RegisterClass(GFXMaterial::kResourceType, &GFXMaterial::Create);
        ResourceFactory::RegisterClass(GFXTexture::kType, &GFXTexture::Allocate);
        ResourceFactory::RegisterClass(GFXParticleSystem::kResourceType, &GFXParticleSystem::Allocate);
        Kernel* kernel = Kernel::GetInstance();
        mPreviousRoot.Set(kernel->GetRootFolder());
        kernel->SetRootFolder(String((mDir.Path().string() + "/").c_str()));
        std::string error;
        sample_pack::PackFiles files = sample_pack::PowerModelFiles(&error);
        ASSERT_FALSE(files.empty()) << error;
        const sample_pack::PackFiles ai = sample_pack::ObjectAIModelFiles(&error);
        ASSERT_EQ(ai.size(), std::size(sample_pack::kObjectAIModels)) << error;
        for (const auto& [path, bytes] : files) {
            mPaths.push_back(path);
        }
        files.insert(files.end(), ai.begin(), ai.end());
        for (const auto& [path, bytes] : files) {
            std::filesystem::create_directories(std::filesystem::path(mDir.File(path)).parent_path());
            mDir.Write(path, std::string(bytes.begin(), bytes.end()));
        }
    }
    void TearDown() override {
        ResourceFactory::RegisterClass(AIModel::kType, nullptr);
        ResourceFactory::RegisterClass(GFXTexture::kType, nullptr);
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

    // The names of the models the object's controller carries.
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

    TempDir mDir;
    LogRecorder mLog;
    ResourceFactory mResources;
    ObjectFactory mObjects;
    ObjectModelFactory mModels;
    Strings mPaths;

private:
    String mPreviousRoot;
};

// A text of a model's default list.
Strings DefaultTexts(const model_defaults::Defaults& defaults, const char* model, const char* variable) {
    Strings texts;
    const model_defaults::Model* found = model_defaults::Find(defaults, model);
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
    ASSERT_TRUE(model_defaults::Load(&defaults, &error)) << error;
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
    EXPECT_EQ(launcher->GetAttributeKinds(), 0u);
    EXPECT_EQ(Carried(launcher), Strings{"PowerFireballManagerAI"});
    launcher->Release();
}

// Each fireball: the sphere's mesh and body, the fireball model, and its
// sensor, heat-wave plane, impact effect and trail (one particle system
// each) in the order the model finds them.
TEST_F(SamplePowerModels, EachFireballIsASphereWithItsFourParts) {
    for (const char* unit : sample_pack::kFireballUnits) {
        SCOPED_TRACE(unit);
        Object* ball = Make(unit);
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(Carried(ball), Strings{"PowerFireballAI"});
        const auto* shape = static_cast<ObjectShapeAttributes*>(ball->GetAttributes(Object::kAttributeShape));
        ASSERT_NE(shape, nullptr);
        ASSERT_NE(shape->GetMeshInstance()->GetMesh(), nullptr);
        EXPECT_STREQ(shape->GetMeshInstance()->GetMesh()->GetName().GetText(), sample_pack::kFireballMeshName);
        ASSERT_NE(shape->GetMeshInstance()->GetSubsetMaterial(0), nullptr);
        EXPECT_EQ(shape->GetMeshInstance()->GetSubsetMaterial(0)->GetDiffuseColor(), sample_pack::kFireballColor);
        const DYNController* body = ball->GetDynamicsController();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetBodyType(), DYNController::kBodySphere);
        const ObjectGroupAttributes* group = ball->GetGroupAttributes();
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->GetChildCount(), 4u);
        const Object* sensor = group->GetChildAt(0);
        const auto* sensors = static_cast<ObjectSensorAttributes*>(sensor->GetAttributes(Object::kAttributeSensor));
        ASSERT_NE(sensors, nullptr);
        ASSERT_EQ(sensors->GetSensorCount(), 1u);
        EXPECT_EQ(sensors->GetSensorAt(0)->shape, SensorRecord::kShapeSphere);
        const auto* plane =
            static_cast<ObjectShapeAttributes*>(group->GetChildAt(1)->GetAttributes(Object::kAttributeShape));
        ASSERT_NE(plane, nullptr);
        ASSERT_NE(plane->GetMeshInstance()->GetMesh(), nullptr);
        EXPECT_STREQ(plane->GetMeshInstance()->GetMesh()->GetName().GetText(), sample_pack::kHeatWaveName);
        const char* systems[] = {sample_pack::kImpactParticlesName, sample_pack::kTrailParticlesName};
        for (u32 i : {2u, 3u}) {
            const Object* effect = group->GetChildAt(i);
            EXPECT_EQ(effect->GetAttributeKinds(), static_cast<u32>(Object::kAttributeSfx)) << i;
            const auto* sfx = static_cast<ObjectSfxAttributes*>(effect->GetAttributes(Object::kAttributeSfx));
            ASSERT_NE(sfx, nullptr) << i;
            ASSERT_EQ(sfx->GetParticleSystemCount(), 1u) << i;
            const GFXParticleSystem* system = sfx->GetParticleSystemAt(0)->GetParticleSystem();
            ASSERT_NE(system, nullptr) << i;
            EXPECT_STREQ(system->GetName().GetText(), systems[i - 2]);
        }
        ball->Release();
    }
}

TEST_F(SamplePowerModels, TheDecalsAreOrthographicProjectorsRunningTheDecalModel) {
    for (const char* name : {sample_pack::kImpactDecalModel, sample_pack::kBurningDecalModel}) {
        SCOPED_TRACE(name);
        Object* decal = Make(name);
        ASSERT_NE(decal, nullptr);
        EXPECT_EQ(decal->GetAttributeKinds(), static_cast<u32>(Object::kAttributeProjector));
        EXPECT_EQ(Carried(decal), Strings{"DecalAI"});
        const auto* projector =
            static_cast<ObjectProjectorAttributes*>(decal->GetAttributes(Object::kAttributeProjector));
        ASSERT_NE(projector, nullptr);
        EXPECT_NE(projector->GetFlags() & 0x1u, 0u) << "orthographic";
        EXPECT_FLOAT_EQ(projector->GetOrthographicSize(), sample_pack::kDecalSide);
        EXPECT_FLOAT_EQ(projector->GetFarDistance(), sample_pack::kDecalDepth);
        decal->Release();
        // Its map is the scorch texture (which loads only with a device).
        EXPECT_EQ(mLog.Count(std::string("Could not load texture '") + sample_pack::kScorchTextureName + "'"), 1);
        mLog.Clear();
    }
}

// The scorch: an uncompressed 32-bit image, opaque dark at the centre and
// clear at the corners.
TEST(SampleScorchTexture, IsADarkDiscFadingToClear) {
    const std::vector<u8> bytes = sample_pack::ScorchTextureBytes();
    const u32 side = sample_pack::kScorchTextureSide;
    ASSERT_EQ(bytes.size(), 18u + side * side * 4u);
    EXPECT_EQ(bytes[2], 2);    // true colour, uncompressed
    EXPECT_EQ(bytes[16], 32);  // bits per pixel
    EXPECT_EQ(bytes[12] | (bytes[13] << 8), static_cast<int>(side));
    EXPECT_EQ(bytes[14] | (bytes[15] << 8), static_cast<int>(side));
    const auto alpha = [&](u32 x, u32 y) { return bytes[18 + (y * side + x) * 4 + 3]; };
    EXPECT_GT(alpha(side / 2, side / 2), 200);
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(side - 1, side - 1), 0);
    EXPECT_GT(alpha(side / 2, side / 2), alpha(side / 2 + side / 4, side / 2));
}
