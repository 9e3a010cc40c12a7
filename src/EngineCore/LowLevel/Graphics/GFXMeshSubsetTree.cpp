/*
 * Builds a tree of boxes over a mesh's triangles and walks it against a frustum to gather the
 * indices worth drawing. Build checks the buffers, copies the corners into a working list and
 * hands it to BuildNode, which partitions that list in place and appends finished runs to indices.
 * Nodes refer to each other and to their runs by number only. CollectVisibleIndices reads the
 * finished arrays and changes nothing in the tree, so one tree can serve many frustums once Build
 * has returned true.
 */
#include "EngineCore/LowLevel/Graphics/GFXMeshSubsetTree.h"

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

constexpr u32 kLogLoad = 3;
// Sixteen triangles: a node holding that many or fewer is not split.
constexpr u32 kLeafIndices = 48;
// The collect walk's stack holds one entry a level; deeper trees gain
// nothing at 65535 vertices.
constexpr u32 kMaxDepth = 100;
// A visit pops one entry and pushes at most two, so the stack grows by one a level. At 100 splits
// it peaks at 101 entries, which fits the 104 here.
constexpr u32 kStackSize = kMaxDepth + 4;

float Axis(const Vector3& v, i32 axis) {
    return axis == 1 ? v.x : (axis == 2 ? v.y : v.z);
}

void SetAxis(Vector3& v, i32 axis, float value) {
    (axis == 1 ? v.x : (axis == 2 ? v.y : v.z)) = value;
}

// Bounds are inclusive, so a corner exactly on the split plane counts as inside both halves.
bool Inside(const Vector3& p, const Vector3& low, const Vector3& high) {
    return p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y && p.z >= low.z && p.z <= high.z;
}

// The values follow the member order of the struct. A new node starts unsplit, without children
// and with an empty run.
GFXMeshSubsetTreeNode NewNode(i32 parent, const Vector3& low, const Vector3& high) {
    return {0.0f, 0, -1, -1, parent, 0, 0, low, high};
}

}  // namespace

// Borrowed pointers that live only for one Build call. The list and scratch halves share one
// allocation, and every level of the recursion uses the same scratch.
struct GFXMeshSubsetTree::BuildState {
    const u8* positions;
    u32 stride;
    u16* list;     // the working triangle list
    u16* scratch;  // lower triangles of the node being split

    Vector3 Position(u16 index) const {
        Vector3 p;
        // Copied bytewise because the position sits at any offset within a vertex, with no
        // alignment promised.
        std::memcpy(&p, positions + static_cast<size_t>(index) * stride, sizeof(p));
        return p;
    }
};

// Also run when Build fails after filling something, so a failed build leaves an empty tree of
// depth 0.
void GFXMeshSubsetTree::Clear() {
    nodes.Clear(true);
    indices.Clear(true);
    depth = 0;
}

bool GFXMeshSubsetTree::Build(const GFXVertexBuffer* vertices, const GFXIndexBuffer* indexBuffer, u32 maxDepth) {
    Clear();
    if (vertices == nullptr || vertices->GetCount() == 0 || vertices->GetData() == nullptr ||
        vertices->GetLayout().position < 0 || (indexBuffer != nullptr && indexBuffer->GetCount() == 0) ||
        vertices->GetCount() > 0xFFFF) {
        return false;
    }
    const u32 vertexCount = vertices->GetCount();
    if (indexBuffer != nullptr && (indexBuffer->GetData() == nullptr ||
                                   (indexBuffer->GetIndexSize() != 2 && indexBuffer->GetIndexSize() != 4))) {
        return false;
    }
    const u32 corners = indexBuffer != nullptr ? indexBuffer->GetCount() : vertexCount;
    // Drops an incomplete last triangle: 100 corners give 99. The leftover corner is still range
    // checked and still widens the root box.
    const u32 count = corners - corners % 3;
    // Every index is read through: one past the vertices is refused here.
    for (u32 i = 0; indexBuffer != nullptr && i < corners; ++i) {
        // This check also makes the later casts to u16 lossless, since vertexCount is at most
        // 65535.
        if (indexBuffer->GetIndex(i) >= vertexCount) {
            Log::WarningF(kLogLoad, "Mesh subset index %u out of range (%u vertices)", indexBuffer->GetIndex(i),
                         vertexCount);
            return false;
        }
    }

    BuildState state;
    state.positions = vertices->GetData() + vertices->GetLayout().position;
    state.stride = vertices->GetStride();
    Vector3 low = state.Position(static_cast<u16>(indexBuffer != nullptr ? indexBuffer->GetIndex(0) : 0));
    Vector3 high = low;
    for (u32 i = 0; i < corners; ++i) {
        const Vector3 p = state.Position(static_cast<u16>(indexBuffer != nullptr ? indexBuffer->GetIndex(i) : i));
        low = {p.x < low.x ? p.x : low.x, p.y < low.y ? p.y : low.y, p.z < low.z ? p.z : low.z};
        high = {p.x > high.x ? p.x : high.x, p.y > high.y ? p.y : high.y, p.z > high.z ? p.z : high.z};
    }
    // Exact comparison: only corners that all lie at the origin are refused. A flat box, or a
    // single point elsewhere, is accepted.
    if (low.x == 0.0f && low.y == 0.0f && low.z == 0.0f && high.x == 0.0f && high.y == 0.0f && high.z == 0.0f) {
        return false;
    }
    // Each triangle lands in one node's run, so count is all the room indices needs, and BuildNode
    // adds to it without checking.
    if (!nodes.Reserve(count / 6 + 1) || nodes.Add(NewNode(-1, low, high)) < 0 || !indices.Reserve(count)) {
        Clear();
        return false;
    }
    // The triangle list, then room for the lower half of a split.
    Array<u16, kMemoryTagMeshes> scratch;
    // With one or two corners count is 0, and the extra element keeps the request above zero.
    if (!scratch.Reserve(count * 2 + 1)) {
        Clear();
        return false;
    }
    u16* working = scratch.GetItems();
    for (u32 i = 0; i < count; ++i) {
        working[i] = static_cast<u16>(indexBuffer != nullptr ? indexBuffer->GetIndex(i) : i);
    }
    state.list = working;
    state.scratch = working + count;
    maxDepth = maxDepth < kMaxDepth ? maxDepth : kMaxDepth;
    // During the build depth holds the smallest remaining count of any split node, so it starts at
    // the maximum and BuildNode lowers it.
    depth = maxDepth;
    BuildNode(state, 0, maxDepth, 0, count);

    Array<GFXMeshSubsetTreeNode, kMemoryTagMeshes> fitted;
    // Swaps the reserved array for one of the exact size. If that cannot be allocated, the larger
    // array simply stays.
    if (fitted.Reserve(nodes.GetCount())) {
        for (u32 i = 0; i < nodes.GetCount(); ++i) {
            fitted.Add(nodes[i]);
        }
        nodes = static_cast<Array<GFXMeshSubsetTreeNode, kMemoryTagMeshes>&&>(fitted);
    }
    // Turns the remaining count into a level. With maxDepth 10 and a deepest split made at 8
    // remaining, this gives 3; an unsplit root gives 1.
    depth = maxDepth - depth + 1;
    return true;
}

// Splits the triangles in list[first, first + count). The upper half is handled by recursion and
// the lower by looping, and remaining falls with every split, so the work ends even when a split
// separates nothing.
void GFXMeshSubsetTree::BuildNode(BuildState& state, u32 node, u32 remaining, u32 first, u32 count) {
    while (count > kLeafIndices && remaining > 0) {
        depth = remaining < depth ? remaining : depth;
        const Vector3 low = nodes[node].boxMin;
        const Vector3 high = nodes[node].boxMax;
        const float ex = high.x - low.x;
        const float ey = high.y - low.y;
        const float ez = high.z - low.z;
        // Ties go to the later axis: extents 4, 4, 1 choose y, and a cube chooses z.
        const i32 axis = (ex > ey && ex > ez) ? 1 : ((ey >= ex && ey > ez) ? 2 : 3);

        u16* range = state.list + first;
        double sum = 0.0;
        for (u32 i = 0; i < count; ++i) {
            sum += Axis(state.Position(range[i]), axis);
        }
        const float mean = static_cast<float>(sum / count);
        // Takes the corner coordinate closest to the mean, the first one on a tie. Coordinates 0,
        // 1, 5 and 10 have mean 4 and split at 5.
        float split = Axis(state.Position(range[0]), axis);
        float nearest = split > mean ? split - mean : mean - split;
        for (u32 i = 1; i < count; ++i) {
            const float v = Axis(state.Position(range[i]), axis);
            const float distance = v > mean ? v - mean : mean - v;
            if (distance < nearest) {
                nearest = distance;
                split = v;
            }
        }
        nodes[node].splitAxis = axis;
        nodes[node].splitValue = split;
        Vector3 upperLow = low;
        SetAxis(upperLow, axis, split);
        Vector3 lowerHigh = high;
        SetAxis(lowerHigh, axis, split);

        // The node's own run is written before either child is built, which keeps it contiguous in
        // indices.
        nodes[node].firstIndex = indices.GetCount();
        nodes[node].indexCount = 0;
        u32 upper = 0;
        u32 lower = 0;
        for (u32 t = 0; t < count; t += 3) {
            const u16 a = range[t], b = range[t + 1], c = range[t + 2];
            const Vector3 pa = state.Position(a), pb = state.Position(b), pc = state.Position(c);
            // Upper is tested first, so a triangle lying wholly in the split plane goes there.
            // Packing in place is sound because upper never passes t.
            if (Inside(pa, upperLow, high) && Inside(pb, upperLow, high) && Inside(pc, upperLow, high)) {
                range[upper] = a;
                range[upper + 1] = b;
                range[upper + 2] = c;
                upper += 3;
            } else if (Inside(pa, low, lowerHigh) && Inside(pb, low, lowerHigh) && Inside(pc, low, lowerHigh)) {
                state.scratch[lower] = a;
                state.scratch[lower + 1] = b;
                state.scratch[lower + 2] = c;
                lower += 3;
            } else {
                indices.Add(a);
                indices.Add(b);
                indices.Add(c);
                nodes[node].indexCount += 3;
            }
        }
        // Puts the lower triangles right behind the upper ones. This must happen before the
        // recursion, which reuses scratch.
        std::memcpy(range + upper, state.scratch, lower * sizeof(u16));
        --remaining;
        if (upper > 0) {
            const u32 child = nodes.GetCount();
            if (nodes.Add(NewNode(static_cast<i32>(node), upperLow, high)) < 0) {
                return;
            }
            nodes[node].firstChild = static_cast<i32>(child);
            BuildNode(state, child, remaining, first, upper);
        }
        // Returns instead of leaving the loop, because the leaf code below would overwrite the run
        // already recorded for this node.
        if (lower == 0) {
            return;
        }
        const u32 child = nodes.GetCount();
        if (nodes.Add(NewNode(static_cast<i32>(node), low, lowerHigh)) < 0) {
            return;
        }
        nodes[node].secondChild = static_cast<i32>(child);
        node = child;
        first += upper;
        count = lower;
    }
    // Reached with at most 48 indices, or with any number once no splits remain.
    nodes[node].firstIndex = indices.GetCount();
    nodes[node].indexCount = count;
    for (u32 i = 0; i < count; ++i) {
        indices.Add(state.list[first + i]);
    }
}

bool GFXMeshSubsetTree::CollectVisibleIndices(GFXIndexBuffer* output, const Frustum& frustum,
                                              const Matrix44* transform) const {
    if (output == nullptr || output->GetIndexSize() != 2 || !output->Lock(2, 0, 0, false)) {
        return false;
    }
    // Nothing is drawn from the output if the tree is empty; that case still returns true.
    output->SetDrawCount(0);
    Frustum moved = frustum;
    if (transform != nullptr) {
        moved.Transform(*transform);
    }
    u16* out = reinterpret_cast<u16*>(output->GetLockPointer());
    const u32 capacity = output->GetCount();
    u32 written = 0;
    // Depth-first, first child before second; a hidden box skips its subtree.
    i32 stack[kStackSize];
    u32 top = 0;
    if (nodes.GetCount() > 0) {
        stack[top++] = 0;
    }
    while (top > 0) {
        const GFXMeshSubsetTreeNode& node = nodes[static_cast<u32>(stack[--top])];
        // Child boxes lie within their parent's, so a hidden parent rules out its whole subtree. A
        // visible node's own triangles are taken without a test of their own.
        if (!moved.IsBoxVisible({node.boxMin, node.boxMax})) {
            continue;
        }
        const u32 room = capacity - written;
        const u32 take = node.indexCount < room ? node.indexCount : room;
        std::memcpy(out + written, indices.GetItems() + node.firstIndex, take * sizeof(u16));
        written += take;
        // Pushed first so that it is popped last.
        if (node.secondChild >= 0 && top < kStackSize) {
            stack[top++] = node.secondChild;
        }
        if (node.firstChild >= 0 && top < kStackSize) {
            stack[top++] = node.firstChild;
        }
    }
    output->SetDrawCount(written);
    output->Unlock();
    return true;
}
