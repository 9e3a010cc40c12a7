#pragma once

// The chunks of a terrain list the layers that cover them by index (a
// table keyed by layer index in each chunk). Removing a layer drops its
// key from the chunks it covers, and moves the keys of the later layers
// down by one so they keep matching the layer indices.

#include <utility>

#include "EngineCore/HighLevel/Terrain/TerrainChunk.h"

namespace terrain_layer_keys {

template <typename Layers, typename Table>
void RemoveLayerKey(Array<TerrainChunk, kMemoryTagTerrain>& chunks, const Layers& layers, u32 index,
                    Table TerrainChunk::*keys) {
    const auto* removed = layers[index];
    for (u32 i = 0; i < removed->chunkIndices.GetCount(); ++i) {
        const u32 c = removed->chunkIndices[i];
        if (c < chunks.GetCount()) {
            (chunks[c].*keys).Remove(index);
        }
    }
    for (u32 b = index + 1; b < layers.GetCount(); ++b) {
        const auto* later = layers[b];
        for (u32 i = 0; i < later->chunkIndices.GetCount(); ++i) {
            const u32 c = later->chunkIndices[i];
            if (c >= chunks.GetCount()) {
                continue;
            }
            Table& table = chunks[c].*keys;
            u32 at = 0;
            if (!table.Find(b, &at)) {
                continue;
            }
            auto value = std::move(table.GetValueAt(at));
            table.RemoveAt(at);
            if (table.AddKey(b - 1) && table.Find(b - 1, &at)) {
                table.GetValueAt(at) = std::move(value);
            }
        }
    }
}

}  // namespace terrain_layer_keys
