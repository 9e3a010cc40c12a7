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

// A terrain whose surface is the plane y = height over its chunks' boxes
// (x and z), for ray tests; chunks come from AddChunk as usual.
class FlatTerrain : public Terrain {
public:
    float height = 0.0f;
    // Counts IntersectRay calls.
    mutable u32 rayTests = 0;
    bool IntersectRay(const Segment& segment, float& distanceSquared) const override;
};

// n x n chunks of side size from the origin on y = 0, without objects.
void AddChunks(Terrain& terrain, u32 n, float size);
// A curve layer of the terrain holding one curve per point list.
void AddCurveLayer(Terrain& terrain, const std::vector<std::vector<Vector3>>& curves, float width = 1.0f);

}  // namespace fake_terrain
