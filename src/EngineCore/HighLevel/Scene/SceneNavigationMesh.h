#pragma once

// SceneNavigationMesh: the nodes objects navigate over. Each node has a
// position, a region (nodes that can reach each other share one) and
// 16-bit flags: 0x100 reserved by a navigation controller, 0x200 disabled.
// How nodes connect, and so how paths are found, belongs to the meshes
// that derive from this one; the base finds no path.

#include "EngineCore/HighLevel/Object/NAVMesh.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"

class SceneNavigationMesh : public NAVMesh {
public:
    SceneNavigationMesh() = default;
    ~SceneNavigationMesh() override = default;

    // Appends a node; its index, or -1 when the array cannot grow.
    i32 AddNode(const Vector3& position, i32 region);
    u32 GetNodeCount() const { return mNodes.GetCount(); }
    bool IsNode(i32 node) const override { return node >= 0 && static_cast<u32>(node) < mNodes.GetCount(); }
    const Node& GetNode(i32 node) const override { return mNodes[static_cast<u32>(node)]; }
    i32 GetNodeRegion(i32 node) const override { return IsNode(node) ? mNodes[static_cast<u32>(node)].region : -1; }
    bool TestNodeFlag(i32 node, u16 flag) const override {
        return IsNode(node) && (mNodes[static_cast<u32>(node)].flags & flag) != 0;
    }
    void SetNodeFlag(i32 node, u16 flag, bool on) override;
    // The base finds no path.
    bool FindPath(i32 from, i32 to, Path& path) override;

private:
    Array<Node, kMemoryTagNavigation> mNodes;
};
