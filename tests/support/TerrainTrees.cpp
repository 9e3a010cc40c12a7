/*
 * Fills a terrain with a square of flat chunks, builds its chunk tree, gives the leaves textures
 * and finds leaves and draw entries again by chunk index. Build calls LeafOf after the tree is
 * built, since names and textures are set on tree nodes. EntryOf also goes through LeafOf, because
 * a draw entry refers to a node and not to a chunk.
 */
#include "support/TerrainTrees.h"

#include <string>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace terrain_trees {

void Built::Release() {
    for (GFXTexture* t : textures) {
        t->Release();
    }
    textures.clear();
    objects.clear();
}

Built Build(Terrain& terrain, u32 n, float size, u8 quads) {
    Built built;
    for (u32 z = 0; z < n; ++z) {
        for (u32 x = 0; x < n; ++x) {
            u32 index = 0;
            // On failure the caller gets the objects made so far and no textures, as those are
            // only added once the tree is built.
            if (!terrain.AddChunk(index)) {
                return built;
            }
            TerrainChunk& chunk = terrain.GetChunkAt(index);
            // With size 32, x = 1 and z = 0 give a box from (32, 0, 0) to (64, 0, 32) and an
            // object at (48, 0, 16).
            const float x0 = static_cast<float>(x) * size;
            const float z0 = static_cast<float>(z) * size;
            chunk.SetBox({{x0, 0.0f, z0}, {x0 + size, 0.0f, z0 + size}});
            Object* o = chunk.GetObject();
            o->SetStateFlag(Object::kStateVisible, true);
            o->GetTransform().SetTranslation({x0 + size / 2, 0.0f, z0 + size / 2}, Transform::kSpaceGlobal);
            o->UpdateTransformHierarchy(true);
            (void)chunk.heightGrid.Resize(3);
            chunk.heightGrid.Fill(0.0f, {0.0f, 1.0f, 0.0f});
            built.objects.push_back(o);
        }
    }
    terrain.SetNodeMeshQuads(quads != 0 ? quads : static_cast<u8>(size));
    terrain.SetLODSwitchThreshold(0.0f);
    if (!terrain.BuildChunkTree()) {
        return built;
    }
    TerrainChunkTree& tree = terrain.GetChunkTree();
    for (u32 i = 0; i < terrain.GetChunkCount(); ++i) {
        auto* texture = static_cast<GFXTexture*>(GFXTexture::Allocate());
        // Stored before the leaf is looked up, so textures[i] belongs to chunk i even when that
        // chunk has no leaf.
        built.textures.push_back(texture);
        const i32 leaf = LeafOf(terrain, i);
        if (leaf < 0) {
            continue;
        }
        TerrainChunkNode* node = tree.GetNode(static_cast<u32>(leaf));
        node->textureName0.SetText(("chunk" + std::to_string(i)).c_str());
        // The node gets its own reference, so Built::Release gives up just the one held in the
        // list.
        texture->AddRef();
        node->texture0 = texture;
    }
    return built;
}

i32 LeafOf(const Terrain& terrain, u32 chunk) {
    const TerrainChunkTree& tree = terrain.GetChunkTree();
    for (u32 i = 0; i < tree.GetNodeCount(); ++i) {
        if (tree.GetNode(i)->chunk == static_cast<i32>(chunk)) {
            return static_cast<i32>(i);
        }
    }
    return -1;
}

TerrainDrawEntry* EntryOf(Terrain& terrain, u32 chunk) {
    const i32 leaf = LeafOf(terrain, chunk);
    TerrainChunkTree& tree = terrain.GetChunkTree();
    for (u32 e = 0; e < tree.GetDrawEntryCount(); ++e) {
        if (tree.GetDrawEntry(e).node == leaf) {
            return &tree.GetDrawEntry(e);
        }
    }
    return nullptr;
}

}  // namespace terrain_trees
