#pragma once

// Real terrains for the renderer's tests and benchmarks: n x n flat chunks
// of side `size` from the origin on y = 0, each chunk's object at its box
// centre, the chunk tree built with node meshes of one quad per unit, and a
// colour texture of its own on every leaf.

#include <vector>

#include "EngineCore/HighLevel/Terrain/Terrain.h"

class GFXTexture;
class Object;

namespace terrain_trees {

struct Built {
    // Chunk i's object and colour texture (one reference held here).
    std::vector<Object*> objects;
    std::vector<GFXTexture*> textures;
    // Releases the textures.
    void Release();
};

// The terrain's chunks come from its AddChunk (the current object factory
// makes their objects). The threshold is 0: every leaf is drawn. `quads`
// 0 gives one quad per unit of `size`.
Built Build(Terrain& terrain, u32 n, float size, u8 quads = 0);
// The chunk's leaf, or -1.
i32 LeafOf(const Terrain& terrain, u32 chunk);
// The draw entry of the chunk's leaf in the current draw list, or null.
TerrainDrawEntry* EntryOf(Terrain& terrain, u32 chunk);

}  // namespace terrain_trees
