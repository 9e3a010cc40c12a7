#pragma once

// A navigation mesh for tests and benchmarks: nodes joined by explicit
// links, paths found breadth-first (fewest links, disabled nodes avoided).

#include <vector>

#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"

class FakeNavigationMesh : public SceneNavigationMesh {
public:
    // Joins two nodes both ways.
    void Link(i32 a, i32 b);
    // width x depth nodes, spacing apart in x and z at height y, joined to
    // their four neighbours; node = row x width + column. All in region.
    void BuildGrid(u32 width, u32 depth, float spacing, float y, i32 region);
    bool FindPath(i32 from, i32 to, Path& path) override;

    int findPathCalls = 0;

private:
    std::vector<std::vector<i32>> mLinks;
    std::vector<i32> mCameFrom;
    std::vector<i32> mQueue;
};
