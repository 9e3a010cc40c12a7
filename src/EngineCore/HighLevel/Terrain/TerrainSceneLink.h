#pragma once

// TerrainSceneLink: what a terrain asks of its scene (the scene includes
// the terrain, so the terrain reaches it back through this hook). The
// scene installs it when constructed; without it a scene has no name and
// no sectors.

#include "EngineCore/LowLevel/Core/Text/String.h"

class Scene;
class TerrainSectorLookup;

class TerrainSceneLink {
public:
    // The scene's name (its folder holds the node textures).
    virtual const String& GetSceneName(const Scene* scene) = 0;
    // The scene's sectors, or null.
    virtual const TerrainSectorLookup* GetSectorLookup(const Scene* scene) = 0;

    static void Install(TerrainSceneLink* link);
    static TerrainSceneLink* Get();

protected:
    ~TerrainSceneLink() = default;
};
