#pragma once

// GFXColliderRayTest: what the particle updater asks of a scene's static
// colliders. The scene's dynamics manager implements it; the updater calls
// it from its own thread.

#include "EngineCore/LowLevel/Core/Math/Vector.h"

class GFXColliderRayTest {
public:
    // Whether the ray (origin, unit direction, length) touches a switched-on
    // collider; normal is the first hit's surface normal.
    virtual bool RayHitsAnyCollider(const Vector3& origin, const Vector3& direction, float length,
                                    Vector3& normal) = 0;

protected:
    ~GFXColliderRayTest() = default;
};
