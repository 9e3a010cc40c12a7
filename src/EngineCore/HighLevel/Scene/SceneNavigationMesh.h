#pragma once

// SceneNavigationMesh: the walkable ground of a scene, sampled as nodes on
// a regular (x, z) grid of spacing nodeSize, one node per grid point and
// walkable level. Each node links to up to eight grid neighbours; rows
// (nodes sharing one x) make point lookups logarithmic; clusters group the
// nodes that can reach each other (a node's region is its cluster index).
//
// Node flags: 0x1 border (a straight neighbour is missing), 0x100 taken by
// a navigation controller, 0x200 disabled.
//
// Sources:
//   SceneNavigationMesh.cpp         nodes, queries, clearing
//   SceneNavigationMeshFile.cpp     the stored section (Load, Save)
//   SceneNavigationMeshBuild.cpp    Rebuild and its steps
//   SceneNavigationMeshPath.cpp     FindPath

#include "EngineCore/HighLevel/Object/NAVMesh.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

class File;
class Scene;

class SceneNavigationMesh : public NAVMesh {
public:
    enum : u16 { kNodeBorder = 0x1 };
    static constexpr u32 kLinkCount = 8;
    static constexpr u8 kSectionVersion = 6;

    // Link slots: 0 (z - size), 1 (z + size), 2 (x + size), 3 (x - size),
    // 4 (x + size, z - size), 5 (x + size, z + size), 6 (x - size, z - size),
    // 7 (x - size, z + size). 0-3 are straight, 4-7 diagonal.
    struct NavigationNode : Node {
        u8 searchStamp = 0;
        float f = 0.0f;
        float g = 0.0f;
        float h = 0.0f;
        i32 parent = -1;
        u32 openIndex = 0;  // place in the open list while open
        i32 links[kLinkCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
    };
    struct NavigationRow {
        float x = 0.0f;
        u32 first = 0;
        u32 count = 0;
    };
    using NavigationCluster = Array<u32, kMemoryTagNavigation>;

    SceneNavigationMesh() = default;
    ~SceneNavigationMesh() override = default;

    void SetScene(Scene* scene) { mScene = scene; }
    Scene* GetScene() const { return mScene; }

    // Empties nodes, rows, clusters and the open list; stamps back to 2
    // and 3. nodeSize stays.
    void Clear();

    // Appends a node with no links; its index, or -1 when the array cannot
    // grow. Derived tables stay as they are until Rebuild.
    i32 AddNode(const Vector3& position, i32 region);
    u32 GetNodeCount() const { return mNodes.GetCount(); }
    const NavigationNode& GetNavigationNode(u32 node) const { return mNodes[node]; }
    u32 GetRowCount() const { return mRows.GetCount(); }
    const NavigationRow& GetRow(u32 row) const { return mRows[row]; }
    u32 GetClusterCount() const { return mClusters.GetCount(); }
    const NavigationCluster& GetCluster(u32 cluster) const { return mClusters[cluster]; }
    float GetNodeSize() const { return mNodeSize; }
    // The editor byte of a node (bit 0x1 selected by the editing tool);
    // nothing for an index out of range.
    void SetNodeEditorFlag(u32 node, u8 flag, bool on) {
        if (node < mNodes.GetCount()) {
            u8& flags = mNodes[node].editorFlags;
            flags = static_cast<u8>(on ? (flags | flag) : (flags & ~flag));
        }
    }
    // Refused (false) unless finite and above 0.
    bool SetNodeSize(float size);
    u8 GetOpenStamp() const { return mOpenStamp; }
    u8 GetClosedStamp() const { return mClosedStamp; }

    // NAVMesh.
    bool IsNode(i32 node) const override { return node >= 0 && static_cast<u32>(node) < mNodes.GetCount(); }
    const Node& GetNode(i32 node) const override { return mNodes[static_cast<u32>(node)]; }
    i32 GetNodeRegion(i32 node) const override { return IsNode(node) ? mNodes[static_cast<u32>(node)].region : -1; }
    bool TestNodeFlag(i32 node, u16 flag) const override {
        return IsNode(node) && (mNodes[static_cast<u32>(node)].flags & flag) != 0;
    }
    void SetNodeFlag(i32 node, u16 flag, bool on) override;
    // Appends the path, goal first and start last; true and nothing
    // appended when start is goal. False (path untouched) when there is
    // none or an index is outside the mesh.
    bool FindPath(i32 start, i32 goal, Path& path) override;

    // Queries; -1 when there is no node. FindNode looks the point up by
    // rows and z and takes the nearest height of that column; a disabled
    // hit falls back to FindNearestEnabledNode.
    i32 FindNode(const Vector3& point) const;
    i32 FindNearestEnabledNode(const Vector3& point) const;
    // cluster -1: FindNode.
    i32 FindNearestNodeInCluster(const Vector3& point, i32 cluster) const;
    // cluster -1: any node. Flags are not looked at.
    i32 GetRandomNode(i32 cluster) const;
    // Clears (enable) or sets flag 0x200 on every node inside the box,
    // bounds included.
    void EnableNodesInBox(const Box& box, bool enable);

    // The navigation section at the file's position. Save writes version
    // 6. Load reads versions 0-6 and rebuilds older ones, or data that
    // does not hold together; false (empty mesh, logged) when the section
    // is truncated, of an unknown version or has a bad node size.
    bool Save(File& file) const;
    bool Load(File& file);

    // Sorts, cleans, links and flags the nodes and rebuilds rows and
    // clusters, logging each step. Node indexes change.
    bool Rebuild();
    // Sets out-of-range links (-1 included) to -1 with repair, and then
    // recomputes the node's border flag; true when no link was broken.
    bool CheckIntegrity(bool repair);

private:
    using NodeArray = Array<NavigationNode, kMemoryTagNavigation>;
    // A node's grid cell during a rebuild (x and z in node sizes from the
    // lowest ones, rounded), its height and its index before the sort.
    struct GridCell {
        i32 x;
        i32 z;
        float negativeY;
        u32 index;
    };
    // Open list entry: the node's f beside its index, so heap moves stay
    // within the list.
    struct OpenEntry {
        float f;
        u32 node;
    };

    i32 LocateNode(const Vector3& point) const;
    // Steps of Rebuild; false when scratch or table memory runs out.
    bool SortNodes();
    void CleanNodes();
    bool ConnectNodes();
    void FlagBorderNodes();
    bool BuildLookupTable();
    bool BuildClusters();
    // Depth first from node over unclustered links, with its own stack.
    bool FloodCluster(u32 node, NavigationCluster& list);
    // Whether the loaded rows and clusters fit the nodes.
    bool TablesFitNodes() const;
    // Open list heap rules.
    void HeapSwap(u32 a, u32 b);
    void HeapMoveUp(u32 k);
    void HeapDecrease(u32 node);
    void HeapSiftDown(u32 i);

    Scene* mScene = nullptr;
    NodeArray mNodes;
    Array<NavigationRow, kMemoryTagNavigation> mRows;
    Array<NavigationCluster, kMemoryTagNavigation> mClusters;
    float mNodeSize = 1.0f;
    Array<OpenEntry, kMemoryTagNavigation> mOpenList;
    Array<GridCell, kMemoryTagNavigation> mCells;  // rebuild scratch, per node
    u8 mOpenStamp = 2;
    u8 mClosedStamp = 3;
};
