#pragma once

// NAVMesh: what a navigation controller asks of its scene's navigation
// mesh: nodes (position, region, 16-bit flags: 0x100 reserved by a
// controller, 0x200 disabled) and paths between them. The scene's
// navigation mesh implements it; ObjectSceneLink finds a scene's mesh.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

class NAVMesh {
public:
    enum : u16 {
        kNodeReserved = 0x100,
        kNodeDisabled = 0x200,
    };
    struct Node {
        Vector3 position = {0.0f, 0.0f, 0.0f};
        i32 region = -1;
        u16 flags = 0;
        // Bit 0x1: selected in a scene editing tool.
        u8 editorFlags = 0;
    };
    using Path = Array<i32, kMemoryTagNavigation>;

    NAVMesh() = default;
    virtual ~NAVMesh() = default;
    NAVMesh(const NAVMesh&) = delete;
    NAVMesh& operator=(const NAVMesh&) = delete;

    virtual bool IsNode(i32 node) const = 0;
    // Valid for IsNode indexes only.
    virtual const Node& GetNode(i32 node) const = 0;
    // Region of a node, -1 outside the mesh.
    virtual i32 GetNodeRegion(i32 node) const = 0;
    virtual bool TestNodeFlag(i32 node, u16 flag) const = 0;
    // Nothing for an index outside the mesh.
    virtual void SetNodeFlag(i32 node, u16 flag, bool on) = 0;
    // Fills path with node indexes, the target first and the start last;
    // false when there is none.
    virtual bool FindPath(i32 from, i32 to, Path& path) = 0;
};
