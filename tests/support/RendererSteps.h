#pragma once

// Steps the renderer tests share: objects brought up to date before a
// frame, and a frustum made of a box's faces.

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"

// The object's world transforms and bounding box, as a frame updates them.
inline void Settle(Object* o) {
    o->UpdateTransformHierarchy(true);
    o->UpdateBoundingBox();
}

// The renderer's six frustum planes on the box's faces, facing in.
inline void SetBoxFrustum(Renderer& renderer, const Box& box) {
    renderer.frustum[0] = {-1, 0, 0, box.max.x};
    renderer.frustum[1] = {1, 0, 0, -box.min.x};
    renderer.frustum[2] = {0, 1, 0, -box.min.y};
    renderer.frustum[3] = {0, -1, 0, box.max.y};
    renderer.frustum[4] = {0, 0, -1, box.max.z};
    renderer.frustum[5] = {0, 0, 1, -box.min.z};
}
