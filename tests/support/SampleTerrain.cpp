/*
 * Derives the whole demo terrain from one height function: the chunks' height grids, the grass on
 * the ground and the colours of the node textures. Build adds the chunks first, then makes bounds
 * and tree, then grass and texture names, since the names go by tree node. Random values come from
 * fixed seeds, so hills and grass repeat from run to run with the same standard library. Texture
 * bytes are made apart from Build, and those of a node need a terrain whose tree is already built.
 */
#include "support/SampleTerrain.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/HighLevel/Terrain/TerrainChunkTree.h"
#include "EngineCore/HighLevel/Terrain/TerrainVegetationLayer.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "support/ImageFixtures.h"

namespace sample_terrain {

namespace {

constexpr uint32_t kSineCount = 5;
constexpr uint32_t kSeed = 1801;
constexpr u32 kAmbientColour = 0xB0B0B0FF;
constexpr u32 kDiffuseColour = 0xFFFFFFFF;
// The PVR container's pixel format code of ETC1.
constexpr uint32_t kPixelFormatETC1 = 6;

struct Sine {
    float fx, fz, phase, weight;
};

// The seeded waves the hills are made of, their weights summing to 1.
const std::vector<Sine>& Sines() {
    // Made once, on the first call, and shared by all later height lookups.
    static const std::vector<Sine> sines = [] {
        std::mt19937 random(kSeed);
        std::uniform_real_distribution<float> frequency(0.04f, 0.16f);
        std::uniform_real_distribution<float> phase(0.0f, 6.2831853f);
        std::uniform_real_distribution<float> weight(0.5f, 1.0f);
        std::vector<Sine> made;
        float total = 0.0f;
        for (uint32_t i = 0; i < kSineCount; ++i) {
            // Braces evaluate their values from left to right, so the four draws keep a fixed
            // order; as plain function arguments their order would be unspecified.
            made.push_back({frequency(random), frequency(random), phase(random), weight(random)});
            total += made.back().weight;
        }
        for (Sine& s : made) {
            s.weight /= total;
        }
        return made;
    }();
    return sines;
}

// The terrain's colour bands by height, 4 bits a channel.
struct Band {
    // Exclusive upper height of the band. The table must stay sorted by it, because the lookup
    // takes the first match: a height of exactly 0.5 is meadow, not grass.
    float below;
    uint8_t r, g, b;
};
constexpr Band kBands[] = {
    {0.5f, 0x7, 0x9, 0x3},  // grass around the island
    {3.0f, 0x5, 0x8, 0x2},  // meadow
    {6.5f, 0x7, 0x6, 0x3},  // earth
    {9.5f, 0x8, 0x8, 0x8},  // rock
    {1e9f, 0xE, 0xE, 0xF},  // snow
};

const Band& BandAt(float height) {
    for (const Band& band : kBands) {
        if (height < band.below) {
            return band;
        }
    }
    // Reached when no limit lies above the height, as with NaN, for which each comparison is
    // false.
    return kBands[std::size(kBands) - 1];
}

// Seeded grass on the outer ring of chunks, standing upright on the
// ground, offsets from the chunk's object.
bool AddGrass(Terrain& terrain, std::string* error) {
    u32 layerIndex = 0;
    TerrainVegetationLayer* layer =
        terrain.AddVegetationLayer(layerIndex) ? terrain.GetVegetationLayer(layerIndex) : nullptr;
    auto* texture = static_cast<GFXTexture*>(GFXTexture::Allocate());
    // One of the two can exist without the other, so a texture made for a missing layer is
    // released before giving up.
    if (layer == nullptr || texture == nullptr) {
        if (texture != nullptr) {
            texture->Release();
        }
        *error = "cannot make the terrain's grass layer";
        return false;
    }
    texture->SetName(String(kGrassTextureName));
    layer->kind = TerrainVegetationLayer::kKindBillboard;
    layer->texture = texture;
    layer->size = {kGrassWidth, kGrassHeight};
    layer->viewDistance = kGrassViewDistance;
    layer->colour = 0xFFFFFFFFu;
    // A generator of its own keeps the grass independent of how many values the hills draw.
    std::mt19937 random(kSeed + 1);
    std::uniform_real_distribution<float> along(0.0f, kChunkSize);
    std::uniform_int_distribution<int> scale(150, 255);
    const float origin = -0.5f * kChunkSize * static_cast<float>(kChunksPerSide);
    for (u32 c = 0; c < terrain.GetChunkCount(); ++c) {
        // Undoes the order in which Build adds chunks, x running fastest: index 6 gives cx 2 and
        // cz 1. This holds only if the terrain was empty when Build began.
        const u32 cx = c % kChunksPerSide;
        const u32 cz = c / kChunksPerSide;
        // Skips the 4 inner chunks; the other 12 get 50 blades each, 600 in all.
        if (cx != 0 && cz != 0 && cx != kChunksPerSide - 1 && cz != kChunksPerSide - 1) {
            continue;
        }
        TerrainChunk& chunk = terrain.GetChunkAt(c);
        u32 at = 0;
        // An empty list is added and then looked up, so that the blades go into the entry the
        // chunk holds and not into a temporary.
        if (!chunk.vegetation.Add(layerIndex, VegetationInstanceList()) || !chunk.vegetation.Find(layerIndex, &at)) {
            *error = "cannot give a terrain chunk its grass";
            return false;
        }
        VegetationInstanceList& list = chunk.vegetation.GetValueAt(at);
        const float x0 = origin + static_cast<float>(cx) * kChunkSize;
        const float z0 = origin + static_cast<float>(cz) * kChunkSize;
        const Vector3 centre = {x0 + 0.5f * kChunkSize, 0.0f, z0 + 0.5f * kChunkSize};
        for (u32 i = 0; i < kGrassPerChunk; ++i) {
            const float x = x0 + along(random);
            const float z = z0 + along(random);
            VegetationInstance blade = {};
            // Build puts the chunk's object at this same centre with y 0, so the vertical offset
            // is the ground height itself. Moving the object there means changing this too.
            blade.offset = {x - centre.x, HeightAt(x, z) - centre.y, z - centre.z};
            // The identity matrix scaled to 127, the largest i8 value, so the blade is not
            // rotated.
            const i8 axes[9] = {127, 0, 0, 0, 127, 0, 0, 0, 127};
            for (int k = 0; k < 9; ++k) {
                blade.axes[k] = axes[k];
            }
            // Only the lowest byte varies, from 150 to 255; the upper three stay full.
            blade.colour = 0xFFFFFF00u | static_cast<u32>(scale(random));
            if (list.instances.Add(blade) < 0) {
                *error = "cannot hold the terrain's grass";
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Blends from the flat centre into the hills by distance from the origin. At x 44, z 0, t is (44 -
// 24) / (64 - 24) = 0.5 and rise is 0.5, so the height lies between -0.05 + 6 * 0.35 = 2.05 and
// -0.05 + 6 = 5.95, depending on the waves.
float HeightAt(float x, float z) {
    const float r = std::sqrt(x * x + z * z);
    if (r <= kFlatRadius) {
        return kFlatHeight;
    }
    const float edge = 0.5f * kChunkSize * static_cast<float>(kChunksPerSide);
    // The clamp matters in the corners, about 90.5 units out while edge is 64. The flat radius
    // must stay below edge, or the divisor is no longer positive.
    const float t = std::min(1.0f, (r - kFlatRadius) / (edge - kFlatRadius));
    // This curve has zero slope at both ends, so the hills leave the flat disc without a crease.
    const float rise = t * t * (3.0f - 2.0f * t);
    float waves = 0.0f;
    for (const Sine& s : Sines()) {
        // Each sine is moved into 0 to 1 before weighting, which keeps the sum in that range and
        // the height at or below about 11.95.
        waves += s.weight * 0.5f * (1.0f + std::sin(s.fx * x + s.fz * z + s.phase));
    }
    return kFlatHeight + rise * kHillHeight * (0.35f + 0.65f * waves);
}

std::string NodeTextureName(uint32_t node) {
    return "L01_Terrain_" + std::to_string(node);
}

bool Build(Terrain& terrain, std::string* error) {
    const float origin = -0.5f * kChunkSize * static_cast<float>(kChunksPerSide);
    // 33 samples span 32 intervals, a step of 1 that must agree with the grid spacing set below. A
    // chunk's last sample falls on its neighbour's first, so their edges meet at equal heights.
    const float step = kChunkSize / static_cast<float>(kResolution - 1);
    for (uint32_t cz = 0; cz < kChunksPerSide; ++cz) {
        for (uint32_t cx = 0; cx < kChunksPerSide; ++cx) {
            u32 index = 0;
            if (!terrain.AddChunk(index)) {
                *error = "cannot add a terrain chunk";
                return false;
            }
            TerrainChunk& chunk = terrain.GetChunkAt(index);
            const float x0 = origin + static_cast<float>(cx) * kChunkSize;
            const float z0 = origin + static_cast<float>(cz) * kChunkSize;
            if (!chunk.heightGrid.Resize(kResolution)) {
                *error = "cannot size a terrain chunk's height grid";
                return false;
            }
            chunk.heightGrid.SetSpacing(1);
            // Both start beyond any height the function gives, so the first sample replaces them.
            float low = 1e9f;
            float high = -1e9f;
            for (u32 xi = 0; xi < kResolution; ++xi) {
                for (u32 zi = 0; zi < kResolution; ++zi) {
                    const float h = HeightAt(x0 + static_cast<float>(xi) * step, z0 + static_cast<float>(zi) * step);
                    // The grid takes the z index before the x index, although x is the outer loop.
                    chunk.heightGrid.SetHeight(zi, xi, h);
                    low = std::min(low, h);
                    high = std::max(high, h);
                }
            }
            chunk.heightGrid.ComputeNormals(false);
            // The box takes its vertical range from the sampled heights, so it encloses the grid's
            // points closely.
            chunk.SetBox({{x0, low, z0}, {x0 + kChunkSize, high, z0 + kChunkSize}});
            if (Object* object = chunk.GetObject()) {
                object->GetTransform().SetTranslation({x0 + 0.5f * kChunkSize, 0.0f, z0 + 0.5f * kChunkSize},
                                                      Transform::kSpaceGlobal);
                object->UpdateTransformHierarchy(true);
            }
        }
    }
    // Lit like the level's ground: full ambient and diffuse response.
    terrain.SetColour(1, kAmbientColour);
    terrain.SetColour(2, kDiffuseColour);
    terrain.SetNodeMeshQuads(kNodeMeshQuads);
    // Bounds and tree come after the loop, when the chunks have their boxes and placed objects.
    terrain.ComputeBounds();
    if (!terrain.BuildChunkTree()) {
        *error = "cannot build the terrain's chunk tree";
        return false;
    }
    if (!AddGrass(terrain, error)) {
        return false;
    }
    TerrainChunkTree& tree = terrain.GetChunkTree();
    for (u32 node = 0; node < tree.GetNodeCount(); ++node) {
        const String name(NodeTextureName(node).c_str());
        tree.SetNodeTextureName(node, 0, name);
        // A negative index means the node has no chunk of its own. Otherwise the chunk gets the
        // same name as its node, so both lead to one texture.
        const i32 chunk = tree.GetNode(node)->chunk;
        if (chunk >= 0) {
            terrain.GetChunkAt(static_cast<u32>(chunk)).textureName0.Set(name);
        }
    }
    return true;
}

// Colours come from the height function, not from the stored grid, so only the node's bounds are
// read from the terrain. An unknown node gives an empty result.
std::vector<uint8_t> NodeTextureBytes(const Terrain& terrain, uint32_t node) {
    const TerrainChunkTree& tree = terrain.GetChunkTree();
    const TerrainChunkNode* n = tree.GetNode(node);
    if (n == nullptr) {
        return {};
    }
    const Box& box = n->bounds;
    // 32 pixels make 8 blocks a side, so the payload is 64 blocks of 8 bytes, 512 bytes, written
    // row by row.
    const uint32_t blocks = kTextureSize / 4;
    ImageFixtures::Bytes payload;
    for (uint32_t by = 0; by < blocks; ++by) {
        for (uint32_t bx = 0; bx < blocks; ++bx) {
            // Texture u runs along x, v along z.
            const float x = box.min.x + (box.max.x - box.min.x) * (static_cast<float>(bx) + 0.5f) / blocks;
            const float z = box.min.z + (box.max.z - box.min.z) * (static_cast<float>(by) + 0.5f) / blocks;
            // x and z are the block's centre: across a node 32 units wide, block 0 samples 2 units
            // in and block 7 samples 30 units in.
            const Band& band = BandAt(HeightAt(x, z));
            // Individual mode, codewords 0, every pixel on modifier 0: one
            // flat colour (the nibble times 17, plus 2).
            payload.insert(payload.end(), {static_cast<uint8_t>(band.r * 0x11), static_cast<uint8_t>(band.g * 0x11),
                                           static_cast<uint8_t>(band.b * 0x11), 0, 0, 0, 0, 0});
        }
    }
    return ImageFixtures::MakePVR3(kTextureSize, kTextureSize, kPixelFormatETC1, 1, 0, payload);
}

std::vector<uint8_t> GrassTextureBytes() {
    const uint32_t side = kGrassTextureSize;
    // The TGA header, zero but for the fields set below. The high bytes of width and height stay
    // zero, so side must remain under 256.
    std::vector<uint8_t> tga(18, 0);
    tga[2] = 2;  // true colour
    tga[12] = static_cast<uint8_t>(side);
    tga[14] = static_cast<uint8_t>(side);
    tga[16] = 32;
    tga[17] = 0x28;  // top row first, 8 alpha bits
    // Five blades of different heights leaning a little, darker at the foot.
    const float blades[5][3] = {
        {5, 0.8f, 0.15f}, {11, 1.0f, -0.1f}, {16, 0.9f, 0.05f}, {21, 0.7f, -0.2f}, {27, 0.85f, 0.1f}};
    for (uint32_t y = 0; y < side; ++y) {
        // Height above the foot, taken at pixel centres: row 0 gives about 0.984 and row 31 about
        // 0.016.
        const float up = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(side);
        for (uint32_t x = 0; x < side; ++x) {
            uint8_t alpha = 0;
            for (const auto& b : blades) {
                // A blade holds its foot's x in pixels, its height as a fraction of the side, and
                // its lean. For the second blade at up 0.5, the centre is 11 - 0.1 * 0.5 * 32 =
                // 9.4 and the half width 1.6 * 0.5 = 0.8, so only pixel 9 is covered.
                const float centre = b[0] + b[2] * up * static_cast<float>(side);
                const float width = 1.6f * (1.0f - up / b[1]);
                if (up <= b[1] && std::fabs(static_cast<float>(x) + 0.5f - centre) <= width) {
                    alpha = 255;
                }
            }
            // Transparent pixels get this colour too; alpha alone cuts out the blades.
            const float light = 0.55f + 0.45f * up;
            tga.push_back(static_cast<uint8_t>(40 * light));   // B
            tga.push_back(static_cast<uint8_t>(190 * light));  // G
            tga.push_back(static_cast<uint8_t>(90 * light));   // R
            tga.push_back(alpha);
        }
    }
    return tga;
}

}  // namespace sample_terrain
