#pragma once

// SceneNavigationMesh: the nodes objects navigate over. Each node has a
// position, a region (nodes that can reach each other share one) and
// 16-bit flags: 0x100 reserved by a navigation controller, 0x200 disabled.
// How nodes connect, and so how paths are found, belongs to the meshes
// that derive from this one; the base finds no path.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

class SceneNavigationMesh {
public:
    enum : u16 {
        kNodeReserved = 0x100,
        kNodeDisabled = 0x200,
    };
    struct Node {
        Vector3 position = {0.0f, 0.0f, 0.0f};
        i32 region = -1;
        u16 flags = 0;
    };
    using Path = Array<i32, kMemoryTagNavigation>;

    SceneNavigationMesh() = default;
    virtual ~SceneNavigationMesh() = default;
    SceneNavigationMesh(const SceneNavigationMesh&) = delete;
    SceneNavigationMesh& operator=(const SceneNavigationMesh&) = delete;

    // Appends a node; its index, or -1 when the array cannot grow.
    i32 AddNode(const Vector3& position, i32 region);
    u32 GetNodeCount() const { return mNodes.GetCount(); }
    bool IsNode(i32 node) const { return node >= 0 && static_cast<u32>(node) < mNodes.GetCount(); }
    // Valid for IsNode indexes only.
    const Node& GetNode(i32 node) const { return mNodes[static_cast<u32>(node)]; }
    // Region of a node, -1 outside the mesh.
    i32 GetNodeRegion(i32 node) const { return IsNode(node) ? mNodes[static_cast<u32>(node)].region : -1; }
    bool TestNodeFlag(i32 node, u16 flag) const {
        return IsNode(node) && (mNodes[static_cast<u32>(node)].flags & flag) != 0;
    }
    // Nothing for an index outside the mesh.
    void SetNodeFlag(i32 node, u16 flag, bool on);

    // Fills path with node indexes, the target first and the start last;
    // false when there is none.
    virtual bool FindPath(i32 from, i32 to, Path& path);

private:
    Array<Node, kMemoryTagNavigation> mNodes;
};
