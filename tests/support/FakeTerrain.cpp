/*
 * Supplies terrain for tests: a ray test against a level plane, and helpers that fill a Terrain
 * with chunks or curves. The ray test uses the chunks' boxes for their x and z extent alone.
 */
#include "support/FakeTerrain.h"

namespace fake_terrain {

bool FlatTerrain::IntersectRay(const Segment& segment, float& distanceSquared) const {
    ++rayTests;
    const float dy = segment.end.y - segment.start.y;
    if (dy == 0.0f) {
        return false;
    }
    const float t = (height - segment.start.y) / dy;
    // t is the fraction of the segment at the plane: from y = 10 to y = 0 with height 5 it is 0.5.
    // The negated test also turns away NaN.
    if (!(t >= 0.0f && t <= 1.0f)) {
        return false;
    }
    const Vector3 hit = segment.start + (segment.end - segment.start) * t;
    for (u32 i = 0; i < GetChunkCount(); ++i) {
        const Box box = GetChunkAt(i).GetBox();
        // Box edges count as inside, and the first chunk that holds the point settles the answer.
        if (hit.x >= box.min.x && hit.x <= box.max.x && hit.z >= box.min.z && hit.z <= box.max.z) {
            distanceSquared = (hit - segment.start).LengthSquared();
            return true;
        }
    }
    return false;
}

void AddChunks(Terrain& terrain, u32 n, float size) {
    for (u32 z = 0; z < n; ++z) {
        for (u32 x = 0; x < n; ++x) {
            const Vector3 corner = {static_cast<float>(x) * size, 0.0f, static_cast<float>(z) * size};
            terrain.AddChunk({corner, {corner.x + size, 0.0f, corner.z + size}});
        }
    }
}

void AddCurveLayer(Terrain& terrain, const std::vector<std::vector<Vector3>>& curves, float width) {
    TerrainCurveLayer* layer = terrain.AddCurveLayer();
    layer->width = width;
    // The layer just added is the last one, so its index is the count minus one.
    const u32 index = terrain.GetCurveLayerCount() - 1;
    for (const std::vector<Vector3>& points : curves) {
        Curve* curve = terrain.AddCurve(index);
        for (const Vector3& p : points) {
            curve->AddPoint(p);
        }
    }
}

}  // namespace fake_terrain
