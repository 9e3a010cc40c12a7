#pragma once

// SceneFactory: the registry of scenes. Hands out scenes by name, one per
// name shared by reference counting, gives each named scene its name hash
// (the CRC-32 of the name) and keeps names unique. Scenes leave the list
// when their last reference goes; the factory holds none of its own.

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class Scene;

class SceneFactory {
public:
    static constexpr const char* kFolder = "Scenes/";
    // Host callbacks: scene name, user data, factory.
    using Callback = void (*)(const String& name, void* userData, SceneFactory* factory);

    // The first factory alive becomes the current one until it is
    // destroyed.
    SceneFactory();
    // Leaves the listed scenes alone, only forgetting them.
    virtual ~SceneFactory();
    SceneFactory(const SceneFactory&) = delete;
    SceneFactory& operator=(const SceneFactory&) = delete;

    static SceneFactory* GetCurrent() { return sCurrent; }

    virtual const char* GetFolder() const { return kFolder; }
    // The listed scene of that name with one more reference, else a new
    // one (not loaded). Null for a name that is not a safe relative path
    // (the empty name is allowed) or when the scene cannot be made.
    virtual Scene* GetScene(const String& name);
    // A new listed scene of that name, one reference for the caller; null
    // when the name is in use or the list cannot grow.
    Scene* CreateScene(const String& name);
    // Names a scene (flag 0x4 and the name hash); false when any listed
    // scene, this one included, has the name.
    bool SetSceneName(Scene* scene, const String& name);
    // False when it is not listed.
    bool RemoveScene(Scene* scene);
    u32 GetSceneCount() const { return mScenes.GetCount(); }
    Scene* GetSceneAt(u32 index) const { return index < mScenes.GetCount() ? mScenes[index] : nullptr; }

    void SetSceneLoadedCallback(Callback callback, void* userData) {
        mLoadedCallback = callback;
        mLoadedUserData = userData;
    }
    void SetSceneResetCallback(Callback callback, void* userData) {
        mResetCallback = callback;
        mResetUserData = userData;
    }
    void NotifySceneLoaded(Scene* scene);
    void NotifySceneReset(Scene* scene);

    // Logs the listed scenes with their reference counts.
    virtual void Dump();

private:
    static inline SceneFactory* sCurrent = nullptr;

    Array<Scene*, kMemoryTagObjects> mScenes;
    Callback mLoadedCallback = nullptr;
    void* mLoadedUserData = nullptr;
    Callback mResetCallback = nullptr;
    void* mResetUserData = nullptr;
};
