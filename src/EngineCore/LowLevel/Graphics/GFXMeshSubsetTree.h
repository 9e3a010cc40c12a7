#pragma once

// GFXMeshSubsetTree: a subset's triangles in a two-child tree of boxes, so
// that a mesh instance draws only the triangles of the boxes a frustum
// sees. Each node splits its box along the longest side at a vertex
// coordinate near the mean; a triangle stays in the deepest node whose box
// holds all three of its corners, so every triangle is stored once.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

class GFXIndexBuffer;
class GFXVertexBuffer;
struct Frustum;
struct Matrix44;

struct GFXMeshSubsetTreeNode {
    float splitValue;
    i32 splitAxis;    // 1 x, 2 y, 3 z; 0 not split
    i32 firstChild;   // the upper half-box; -1 none
    i32 secondChild;  // the lower half-box; -1 none
    i32 parent;       // -1 for the root
    u32 firstIndex;   // the node's own triangles in indices
    u32 indexCount;
    Vector3 boxMin;
    Vector3 boxMax;
};

struct GFXMeshSubsetTree {
    Array<GFXMeshSubsetTreeNode, kMemoryTagMeshes> nodes;  // node 0 is the root
    Array<u16, kMemoryTagMeshes> indices;                  // three a triangle, by node
    u32 depth = 0;  // level of the deepest split node (root 1)

    // Over the vertices of the index buffer (null: a triangle list), at most
    // maxDepth splits deep. False, leaving the tree empty, without
    // vertices, for an empty index buffer, more than 65535 vertices, an
    // index past the vertices or a box of all zeros.
    bool Build(const GFXVertexBuffer* vertices, const GFXIndexBuffer* indexBuffer, u32 maxDepth);
    void Clear();
    // Writes the indices of the boxes the frustum (moved by the matrix when
    // given) sees into the output's 16-bit indices, as many as fit, and
    // sets its draw count. False without an output or a write lock.
    bool CollectVisibleIndices(GFXIndexBuffer* output, const Frustum& frustum, const Matrix44* transform) const;

private:
    struct BuildState;
    void BuildNode(BuildState& state, u32 node, u32 remaining, u32 first, u32 count);
};
