/*
 * Stores links as a neighbour list per node and searches them breadth-first. BuildGrid adds the
 * nodes to the base mesh and then joins them through Link, and FindPath walks the lists, using
 * mCameFrom and mQueue as scratch space that it refills on each search.
 */
#include "support/FakeNavigationMesh.h"

void FakeNavigationMesh::Link(i32 a, i32 b) {
    const size_t needed = static_cast<size_t>(a > b ? a : b) + 1;
    if (mLinks.size() < needed) {
        mLinks.resize(needed);
    }
    mLinks[static_cast<size_t>(a)].push_back(b);
    mLinks[static_cast<size_t>(b)].push_back(a);
}

void FakeNavigationMesh::BuildGrid(u32 width, u32 depth, float spacing, float y, i32 region) {
    // Numbering starts after the nodes already present, so several grids can share one mesh.
    const i32 first = static_cast<i32>(GetNodeCount());
    for (u32 row = 0; row < depth; ++row) {
        for (u32 column = 0; column < width; ++column) {
            AddNode(Vector3{column * spacing, y, row * spacing}, region);
        }
    }
    for (u32 row = 0; row < depth; ++row) {
        for (u32 column = 0; column < width; ++column) {
            const i32 node = first + static_cast<i32>(row * width + column);
            // Linking to the right and to the next row is enough, since Link stores both
            // directions.
            if (column + 1 < width) {
                Link(node, node + 1);
            }
            if (row + 1 < depth) {
                Link(node, node + static_cast<i32>(width));
            }
        }
    }
}

bool FakeNavigationMesh::FindPath(i32 from, i32 to, Path& path) {
    ++findPathCalls;
    path.Clear(false);
    if (!IsNode(from) || !IsNode(to)) {
        return false;
    }
    mLinks.resize(GetNodeCount());
    // -2 marks a node not reached yet and -1 the start, which ends the walk back.
    mCameFrom.assign(GetNodeCount(), -2);
    mQueue.clear();
    mQueue.push_back(from);
    mCameFrom[static_cast<size_t>(from)] = -1;
    for (size_t head = 0; head < mQueue.size() && mCameFrom[static_cast<size_t>(to)] == -2; ++head) {
        const i32 node = mQueue[head];
        for (i32 next : mLinks[static_cast<size_t>(node)]) {
            if (mCameFrom[static_cast<size_t>(next)] == -2 && !TestNodeFlag(next, kNodeDisabled)) {
                mCameFrom[static_cast<size_t>(next)] = node;
                mQueue.push_back(next);
            }
        }
    }
    if (mCameFrom[static_cast<size_t>(to)] == -2) {
        return false;
    }
    // The path is filled from the goal back to the start; if both are the same node, it holds that
    // one node.
    for (i32 node = to; node != -1; node = mCameFrom[static_cast<size_t>(node)]) {
        path.Add(node);
    }
    return true;
}
