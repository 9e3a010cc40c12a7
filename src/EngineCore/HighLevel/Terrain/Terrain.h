#pragma once

// Terrain: the height-map terrain a scene may own. The chunk tree is not
// built yet; the operations the scene calls are virtual so tests can
// watch them.

#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class Scene;

class Terrain {
public:
    Terrain() = default;
    virtual ~Terrain() = default;
    Terrain(const Terrain&) = delete;
    Terrain& operator=(const Terrain&) = delete;

    Scene* GetScene() const { return mScene; }
    void SetScene(Scene* scene) { mScene = scene; }

    // Drops the chunks; the scene calls it before freeing the terrain.
    virtual void Clear() {}
    // Every chunk asks the scene's sector manager for its sector.
    virtual void UpdateChunkSectors() {}
    // Appends the models the terrain uses; true when one was appended.
    virtual bool CollectModels(u32 kindMask, ObjectModelList& models) {
        (void)kindMask;
        (void)models;
        return false;
    }
    // Appends the {type, name} of the resources the terrain uses not
    // listed yet; true when one was appended.
    virtual bool CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly, bool skipModels) {
        (void)typeFilter;
        (void)list;
        (void)flaggedOnly;
        (void)skipModels;
        return false;
    }

private:
    Scene* mScene = nullptr;
};
