/*
 * Keeps a list of plain scene pointers in which no two scenes share a name. A request walks the
 * list and adds a reference to a match; otherwise a scene is made, named, listed and linked back
 * to the factory, in that order. Listing takes no reference, so a scene has to be removed before
 * it is destroyed. Load and reset events are passed on to the host callbacks when these are set.
 */
#include "EngineCore/HighLevel/Scene/SceneFactory.h"

#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Core/Files/SafePath.h"

namespace {

const char* const kSeparator = "============================================================";

// Equal lengths and, when not empty, equal bytes.
bool SameName(const String& a, const String& b) {
    // The zero-length test keeps memcmp from being handed the buffer of an empty string.
    const u32 length = a.GetTextLength();
    return length == b.GetTextLength() && (length == 0 || std::memcmp(a.GetBuffer(), b.GetBuffer(), length) == 0);
}

}  // namespace

SceneFactory::SceneFactory() {
    if (sCurrent == nullptr) {
        sCurrent = this;
    }
}

SceneFactory::~SceneFactory() {
    // Scenes can outlive the factory, so their back pointers are cleared first; otherwise they
    // would keep pointing at a destroyed object.
    for (u32 i = 0; i < mScenes.GetCount(); ++i) {
        mScenes[i]->SetFactory(nullptr);
    }
    mScenes.Clear(true);
    if (sCurrent == this) {
        sCurrent = nullptr;
    }
}

Scene* SceneFactory::GetScene(const String& name) {
    if (!name.IsEmpty() && !IsSafeRelativePath(name.GetBuffer(), name.GetTextLength())) {
        Log::WarningF(0, "Refusing scene name '%s'", name.GetText());
        return nullptr;
    }
    for (u32 i = 0; i < mScenes.GetCount(); ++i) {
        if (SameName(mScenes[i]->GetName(), name)) {
            mScenes[i]->AddRef();
            return mScenes[i];
        }
    }
    return CreateScene(name);
}

Scene* SceneFactory::CreateScene(const String& name) {
    Scene* scene = MEM_NEW(kMemoryTagObjects, Scene);
    if (scene == nullptr) {
        Log::Error(0, "Could not allocate a scene");
        return nullptr;
    }
    if (!SetSceneName(scene, name) || mScenes.Add(scene) < 0) {
        // Unlisted scenes would break the names' uniqueness.
        scene->Release();
        return nullptr;
    }
    // Linked only once the scene is listed, so a scene released on the failure path above was
    // never tied to this factory.
    scene->SetFactory(this);
    return scene;
}

bool SceneFactory::SetSceneName(Scene* scene, const String& name) {
    if (scene == nullptr) {
        return false;
    }
    // The scene's own entry is not skipped: giving a listed scene the name it already has returns
    // false and leaves its flag and id untouched.
    for (u32 i = 0; i < mScenes.GetCount(); ++i) {
        if (SameName(mScenes[i]->GetName(), name)) {
            return false;
        }
    }
    scene->SetName(name);
    scene->SetFlag(Scene::kFlagNamed, true);
    scene->SetID(CRC32::Compute(name.GetTextLength(), name.GetText(), 0));
    return true;
}

bool SceneFactory::RemoveScene(Scene* scene) {
    for (u32 i = 0; i < mScenes.GetCount(); ++i) {
        if (mScenes[i] == scene) {
            // No reference is dropped here. Returning straight after the removal avoids walking on
            // over shifted indices.
            mScenes.RemoveAt(i);
            scene->SetFactory(nullptr);
            return true;
        }
    }
    return false;
}

void SceneFactory::NotifySceneLoaded(Scene* scene) {
    if (mLoadedCallback != nullptr && scene != nullptr) {
        mLoadedCallback(scene->GetName(), mLoadedUserData, this);
    }
}

void SceneFactory::NotifySceneReset(Scene* scene) {
    if (mResetCallback != nullptr && scene != nullptr) {
        mResetCallback(scene->GetName(), mResetUserData, this);
    }
}

void SceneFactory::Dump() {
    Log::Message(0, kSeparator);
    Log::Message(0, "Dumping Scene Factory :");
    Log::Message(0, kSeparator);
    Log::MessageF(0, "Scenes (%d) :", static_cast<i32>(mScenes.GetCount()));
    for (u32 i = 0; i < mScenes.GetCount(); ++i) {
        const Scene* scene = mScenes[i];
        Log::MessageF(0, "    -> '%s' (%d)", scene->GetName().IsEmpty() ? "Unknown" : scene->GetName().GetText(),
                      scene->GetRefCount());
    }
    Log::Message(0, kSeparator);
}
