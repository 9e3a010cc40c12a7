#pragma once

// SceneSectorManager: the tree of sector boxes a scene is divided into,
// and which sector each object lies in. Sectors are not built yet: an
// object keeps its sector, and the operations are virtual so tests can
// watch the scene's calls.

class Object;
class Scene;

class SceneSectorManager {
public:
    SceneSectorManager() = default;
    virtual ~SceneSectorManager() = default;
    SceneSectorManager(const SceneSectorManager&) = delete;
    SceneSectorManager& operator=(const SceneSectorManager&) = delete;

    Scene* GetScene() const { return mScene; }
    void SetScene(Scene* scene) { mScene = scene; }

    // Drops every sector.
    virtual void Clear() {}
    // Places the object in the sector that holds its bounding box.
    virtual void UpdateObjectSector(Object* object) { (void)object; }

private:
    Scene* mScene = nullptr;
};
