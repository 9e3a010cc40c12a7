#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"

i32 SceneNavigationMesh::AddNode(const Vector3& position, i32 region) {
    Node node;
    node.position = position;
    node.region = region;
    return mNodes.Add(node);
}

void SceneNavigationMesh::SetNodeFlag(i32 node, u16 flag, bool on) {
    if (!IsNode(node)) {
        return;
    }
    u16& flags = mNodes[static_cast<u32>(node)].flags;
    flags = on ? static_cast<u16>(flags | flag) : static_cast<u16>(flags & ~flag);
}

bool SceneNavigationMesh::FindPath(i32 from, i32 to, Path& path) {
    (void)from;
    (void)to;
    path.Clear(false);
    return false;
}
