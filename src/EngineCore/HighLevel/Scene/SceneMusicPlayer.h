#pragma once

// SceneMusicPlayer: a scene's music list and the playing track. The list
// is empty until music is read; the operations are virtual so tests can
// watch the scene's calls.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class Scene;

class SceneMusicPlayer {
public:
    SceneMusicPlayer() = default;
    virtual ~SceneMusicPlayer() = default;
    SceneMusicPlayer(const SceneMusicPlayer&) = delete;
    SceneMusicPlayer& operator=(const SceneMusicPlayer&) = delete;

    Scene* GetScene() const { return mScene; }
    void SetScene(Scene* scene) { mScene = scene; }

    // Stops playing and empties the list.
    virtual void Clear() {}
    // Stops playing; the list stays.
    virtual void Reset() {}
    // Advances the playing track by the frame's time.
    virtual void Update(float frameTime) { (void)frameTime; }
    // Appends the {type, name} of every music of the list not listed yet
    // (type 0x7FFFFFFF: every type); true when one was appended.
    virtual bool CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly) {
        (void)typeFilter;
        (void)list;
        (void)flaggedOnly;
        return false;
    }

private:
    Scene* mScene = nullptr;
};
