#pragma once

// What the scene file, load and preload tests share: a data root in a
// fresh folder, the object, model and resource factories, textures by
// name, and scenes released at the end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"
#include "support/TestResources.h"

class SceneFileFixture : public ::testing::Test {
protected:
    SceneFileFixture();
    ~SceneFileFixture() override;

    // A scene of that name (not listed in a factory), released at the end.
    Scene* NewScene(const std::string& name);
    // Writes bytes to root + relative path, making its folders.
    std::string WriteData(const std::string& relative, const std::string& bytes);
    std::string ReadData(const std::string& relative) const { return TempDir::Read(dir.File(relative)); }
    // A registered texture of that name, found by loads of the name.
    GFXTexture* AddTexture(const std::string& name);
    // The scene's file written to memory (header and sections).
    static std::string SaveToMemory(Scene* scene);
    // Reads bytes into the scene as OpenFile and ReadFile would; false
    // when either refuses.
    static bool ReadFromMemory(Scene* scene, const std::string& bytes);

    test_resources::FreshClassTable freshClasses;
    TempDir dir;
    ObjectFactory objects;
    ObjectModelFactory models;
    ResourceFactory resources;
    LogRecorder log;

private:
    String mPreviousRoot;
    std::vector<Scene*> mScenes;
    std::vector<GFXTexture*> mTextures;
};
