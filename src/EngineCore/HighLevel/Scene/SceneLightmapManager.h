#pragma once

// SceneLightmapManager: the light-map textures of a scene's objects. None
// are kept yet; the operations are virtual so tests can watch the scene's
// calls.

class Scene;

class SceneLightmapManager {
public:
    SceneLightmapManager() = default;
    virtual ~SceneLightmapManager() = default;
    SceneLightmapManager(const SceneLightmapManager&) = delete;
    SceneLightmapManager& operator=(const SceneLightmapManager&) = delete;

    Scene* GetScene() const { return mScene; }
    void SetScene(Scene* scene) { mScene = scene; }

    // Drops every light map.
    virtual void RemoveAll() {}

private:
    Scene* mScene = nullptr;
};
