#pragma once

// The demo terrain of the sample level: 4 x 4 chunks of 32 units around
// the origin (resolution 33, spacing 1, node meshes of 32 quads), flat just
// under the level's ground within 24 units of the origin and rising outward
// into seeded hills up to 12 units. No collision: the level's physics stays
// as it is. Every node's slot-0 texture is "L01_Terrain_<node>", a flat
// colour per 4 x 4 block by height band, stored as ETC1.

#include <cstdint>
#include <string>
#include <vector>

class Terrain;

namespace sample_terrain {

constexpr uint32_t kChunksPerSide = 4;
constexpr float kChunkSize = 32.0f;
constexpr uint8_t kResolution = 33;
constexpr uint8_t kNodeMeshQuads = 32;
constexpr float kFlatRadius = 24.0f;
constexpr float kFlatHeight = -0.05f;
constexpr float kHillHeight = 12.0f;
// The chunk tree: 16 leaves, 4 inner nodes and the root.
constexpr uint32_t kNodeCount = 21;
// The grass: a billboard layer on the 12 outer chunks.
constexpr const char* kGrassTextureName = "L01_TerrainGrass";
constexpr uint32_t kGrassPerChunk = 50;
constexpr float kGrassWidth = 1.0f;
constexpr float kGrassHeight = 1.5f;
constexpr float kGrassViewDistance = 60.0f;
constexpr uint32_t kGrassTextureSize = 32;
// Side of every node texture in pixels.
constexpr uint32_t kTextureSize = 32;

// The demo terrain's height at world (x, z).
float HeightAt(float x, float z);

// Fills an empty terrain: chunks, heights, normals, bounds, the chunk tree,
// the texture names and the grass layer (its texture a resource of that
// name without pixels, for the layer's record). False (with the reason)
// when it cannot.
bool Build(Terrain& terrain, std::string* error);

// "L01_Terrain_<node>": a name without a folder part (a folder part names
// a resource folder, Folder/Resources/Textures/Name).
std::string NodeTextureName(uint32_t node);

// The node's texture file (a PVR container holding one ETC1 level):
// each 4 x 4 block takes the colour of the height band under its centre.
std::vector<uint8_t> NodeTextureBytes(const Terrain& terrain, uint32_t node);

// The grass billboard, a 32 x 32 TGA: blades on a transparent ground.
std::vector<uint8_t> GrassTextureBytes();

}  // namespace sample_terrain
