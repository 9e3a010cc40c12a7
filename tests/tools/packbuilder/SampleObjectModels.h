/*
 * Writes a chosen set of pack files into a temporary root folder and builds engine objects from
 * them, so that tests check what the loaders make of the files and not the files themselves. A
 * test calls WriteFiles first, which registers the resource classes and moves the kernel's root
 * folder, then gets objects from Make and passes them to the static helpers, which turn their
 * attributes into plain names to compare. The kernel and the class registrations are shared with
 * other tests, so TearDown restores the root folder and clears registrations made here.
 */
#pragma once

// The sample pack's object models of one power or effect, written with the
// objects' AI models into a data folder of their own and read back
// through the engine's loaders; helpers read what the loaded objects hold.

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
#include "support/TempDir.h"

class SampleObjectModels : public ::testing::Test {
protected:
    using Strings = std::vector<std::string>;
    using FilesFunction = sample_pack::PackFiles (*)(std::string* error);

    // Registers the resource classes, sets the root folder and writes the
    // files of `files` (their paths kept in mPaths) and the objects' AI models.
    void WriteFiles(FilesFunction files) {
        ResourceFactory::RegisterClass(AIModel::kType, &AIModel::Create);
        ResourceFactory::RegisterClass(AnimClip::kType, &AnimClip::Create);
        ResourceFactory::RegisterClass(AnimBank::kType, &AnimBank::Create);
        ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
        ResourceFactory::RegisterClass(GFXMaterial::kResourceType, &GFXMaterial::Create);
        ResourceFactory::RegisterClass(GFXParticleSystem::kResourceType, &GFXParticleSystem::Allocate);
        Kernel* kernel = Kernel::GetInstance();
        mPreviousRoot.Set(kernel->GetRootFolder());
        // Tells TearDown that mPreviousRoot holds a real value. It is set before the assertions
        // below, so the root is restored even when one of them ends this function early; a test
        // that never calls WriteFiles leaves the root alone.
        mRootSet = true;
        kernel->SetRootFolder(String((mDir.Path().string() + "/").c_str()));
        std::string error;
        sample_pack::PackFiles written = files(&error);
        // A failed ASSERT leaves only this function. The calling test runs on unless it checks for
        // a fatal failure itself.
        ASSERT_FALSE(written.empty()) << error;
        // The paths are collected before the AI models are appended, so mPaths lists only what the
        // function under test produced. A second call would add to the list, not replace it.
        for (const auto& [path, bytes] : written) {
            mPaths.push_back(path);
        }
        const sample_pack::PackFiles ai = sample_pack::ObjectAIModelFiles(&error);
        ASSERT_FALSE(ai.empty()) << error;
        written.insert(written.end(), ai.begin(), ai.end());
        for (const auto& [path, bytes] : written) {
            std::filesystem::create_directories(std::filesystem::path(mDir.File(path)).parent_path());
            mDir.Write(path, std::string(bytes.begin(), bytes.end()));
        }
    }
    void TearDown() override {
        ResourceFactory::RegisterClass(AIModel::kType, nullptr);
        ResourceFactory::RegisterClass(AnimClip::kType, nullptr);
        ResourceFactory::RegisterClass(AnimBank::kType, nullptr);
        ResourceFactory::RegisterClass(GFXParticleSystem::kResourceType, nullptr);
        if (mRootSet) {
            Kernel::GetInstance()->SetRootFolder(mPreviousRoot);
        }
    }

    // An object of the model of that name, or null (with a failure).
    Object* Make(const char* name) {
        // GetModel gives a reference that has to be released here. That happens once the creation
        // has been tried, so it is given back even when no object comes of it.
        ObjectModel* model = mModels.GetModel(String(name));
        if (model == nullptr) {
            ADD_FAILURE() << name << " does not load";
            return nullptr;
        }
        Object* object = mObjects.CreateObjectFromModel(model, 0);
        model->Release();
        // Only records the failure, so a null object is still returned and the caller has to check
        // before using it.
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
    // The names of the object's particle systems, "?" for a missing one.
    static Strings Emitters(const Object* object) {
        Strings names;
        const auto* sfx = object != nullptr
                              ? static_cast<ObjectSfxAttributes*>(object->GetAttributes(Object::kAttributeSfx))
                              : nullptr;
        // The null test sits in the loop condition, so a null object and one without effects both
        // give an empty list. The "?" keeps a missing system's place, and the names stay aligned
        // with the emitter indexes.
        for (u32 i = 0; sfx != nullptr && i < sfx->GetParticleSystemCount(); ++i) {
            const GFXParticleSystem* system = sfx->GetParticleSystemAt(i)->GetParticleSystem();
            names.push_back(system != nullptr ? system->GetName().GetText() : "?");
        }
        return names;
    }
    // The object's mesh name, "" without one.
    static std::string MeshName(const Object* object) {
        const auto* shape = object != nullptr
                                ? static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape))
                                : nullptr;
        // A null object, an object without a shape and a shape without a mesh all end in the same
        // empty name, so a test that needs to tell them apart must check the object first.
        const GFXMesh* mesh = shape != nullptr ? shape->GetMeshInstance()->GetMesh() : nullptr;
        return mesh != nullptr ? mesh->GetName().GetText() : "";
    }
    // The names of the AI models the object carries, in order.
    static Strings Carried(const Object* object) {
        Strings names;
        // The object must not be null here, unlike in Emitters and MeshName. An object without a
        // controller gives an empty list.
        const AIController* controller = object->GetAIController();
        for (u32 i = 0; controller != nullptr && i < controller->GetInstanceCount(); ++i) {
            const AIModel* model = controller->GetInstanceAt(i)->GetModel();
            names.push_back(model != nullptr ? model->GetName().GetText() : "?");
        }
        return names;
    }

    // Members are destroyed in reverse order, so the model, object and resource factories go
    // before the log and the folder their files came from. Keep mDir ahead of them.
    TempDir mDir;
    LogRecorder mLog;
    ResourceFactory mResources;
    ObjectFactory mObjects;
    ObjectModelFactory mModels;
    Strings mPaths;

private:
    String mPreviousRoot;
    bool mRootSet = false;
};
