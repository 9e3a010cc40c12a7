#pragma once

// GFXMeshSubsetTree: a subset's per-triangle culling data, an opaque block
// its subset owns. This least form keeps one node holding every triangle
// number; the spatial grouping comes with the culling itself.

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class GFXIndexBuffer;
class GFXVertexBuffer;

struct GFXMeshSubsetTree {
    Array<u16, kMemoryTagMeshes> triangles;
    u32 leafSize = 0;

    // False without vertices, with an index buffer without indices, or with
    // more than 65535 vertices.
    static bool Build(GFXMeshSubsetTree& tree, const GFXVertexBuffer* vertices, const GFXIndexBuffer* indices,
                      u32 leafSize);
    static void Clear(GFXMeshSubsetTree& tree);
};
