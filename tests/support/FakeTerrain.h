#pragma once

// Terrain doubles of the scene editing tool's tests: a flat terrain for ray
// tests, chunks without objects and curve layers.

#include <vector>

#include "EngineCore/HighLevel/Terrain/Terrain.h"

namespace fake_terrain {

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
