#pragma once

// A fake terrain for the renderer's terrain tests: n x n chunks of one
// unit-quad mesh each, side `size`, on y = 0 from the origin; each chunk
// has a shape object placed at its corner and a draw record with a colour
// texture of its own.

#include <vector>

#include "EngineCore/HighLevel/Terrain/Terrain.h"

class GFXMesh;
class Object;
class ObjectFactory;

namespace fake_terrain {

struct Built {
    std::vector<Object*> objects;
    std::vector<GFXTexture*> textures;  // chunk i's colour texture
    GFXMesh* mesh = nullptr;
    // Releases the objects and the mesh.
    void Release();
};

Built Build(Terrain& terrain, ObjectFactory& factory, u32 n = 2, float size = 10.0f);

}  // namespace fake_terrain
