#pragma once

// HUDTree: the viewport a user's interface tree is laid out in.

class HUDTree {
public:
    virtual ~HUDTree() = default;
    // x, y, width, height as fractions, or null for the whole target.
    virtual void SetViewport(const float* viewport) { (void)viewport; }
};
