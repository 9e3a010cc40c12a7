/*
 * Sets up and clears away what the scene file tests work on. The constructor points the kernel's
 * root folder at a temporary one and the destructor puts the old one back. Scenes and textures
 * made through the helpers are kept in lists that own one reference each, so a test must not
 * release them itself.
 */
#include "SceneFileFixture.h"

#include <filesystem>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/MemoryFile.h"

SceneFileFixture::SceneFileFixture() {
    Kernel* kernel = Kernel::GetInstance();
    mPreviousRoot.Set(kernel->GetRootFolder());
    kernel->SetRootFolder(String(dir.Path().string().c_str()));
}

// The body runs before the members are destroyed, so scenes and textures are released while the
// factories still exist.
SceneFileFixture::~SceneFileFixture() {
    for (Scene* scene : mScenes) {
        scene->Release();
    }
    for (GFXTexture* texture : mTextures) {
        texture->Release();
    }
    Kernel::GetInstance()->SetRootFolder(mPreviousRoot);
}

Scene* SceneFileFixture::NewScene(const std::string& name) {
    Scene* scene = MEM_NEW(kMemoryTagObjects, Scene);
    scene->SetName(String(name.c_str()));
    mScenes.push_back(scene);
    return scene;
}

std::string SceneFileFixture::WriteData(const std::string& relative, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(dir.File(relative)).parent_path());
    return dir.Write(relative, bytes);
}

GFXTexture* SceneFileFixture::AddTexture(const std::string& name) {
    GFXTexture* texture = MEM_NEW(kMemoryTagResources, GFXTexture);
    texture->SetName(String(name.c_str()));
    resources.RegisterResource(texture);
    mTextures.push_back(texture);
    return texture;
}

std::string SceneFileFixture::SaveToMemory(Scene* scene) {
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, ""));
    // WriteFile writes only what follows the header, so magic and version come first, as OpenFile
    // expects them.
    file.WriteString(String("NcX"));
    file.WriteUInt8(Scene::kFileVersion);
    EXPECT_TRUE(scene->WriteFile(file));
    return MemoryFileBytes(file);
}

bool SceneFileFixture::ReadFromMemory(Scene* scene, const std::string& bytes) {
    File file;
    u8 version = 0;
    bool opened = false;
    {
        MemoryOpenScope scope(bytes);
        opened = scene->OpenFile(file, version);
    }
    return opened && scene->ReadFile(file, version);
}
