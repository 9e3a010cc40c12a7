#include "EngineCore/LowLevel/Graphics/GFXMeshSubsetTree.h"

#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

bool GFXMeshSubsetTree::Build(GFXMeshSubsetTree& tree, const GFXVertexBuffer* vertices, const GFXIndexBuffer* indices,
                              u32 leafSize) {
    Clear(tree);
    if (vertices == nullptr || vertices->GetCount() == 0 || vertices->GetCount() > 0xFFFF ||
        (indices != nullptr && indices->GetCount() == 0)) {
        return false;
    }
    const u32 corners = indices != nullptr ? indices->GetCount() : vertices->GetCount();
    const u32 count = corners / 3;
    if (count > 0xFFFF || !tree.triangles.Reserve(count)) {
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        tree.triangles.Add(static_cast<u16>(i));
    }
    tree.leafSize = leafSize;
    return true;
}

void GFXMeshSubsetTree::Clear(GFXMeshSubsetTree& tree) {
    tree.triangles.Clear(true);
    tree.leafSize = 0;
}
