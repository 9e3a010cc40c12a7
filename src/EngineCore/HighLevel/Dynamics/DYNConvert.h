#pragma once

// Values across the bridge to ODE: floats to and from its double dReal,
// and rotations between the engine's (x, y, z, w) and ODE's w-first
// quaternions, which turn the other way: (x, y, z, w) goes as (-w, x, y, z)
// and ODE's (q0, q1, q2, q3) comes back as (q1, q2, q3, -q0).

#include <ode/ode.h>

#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

inline void DYNToODE(const Quaternion& q, dQuaternion out) {
    out[0] = -q.w;
    out[1] = q.x;
    out[2] = q.y;
    out[3] = q.z;
}

inline Quaternion DYNFromODEQuaternion(const dReal* q) {
    return {static_cast<float>(q[1]), static_cast<float>(q[2]), static_cast<float>(q[3]), static_cast<float>(-q[0])};
}

inline Vector3 DYNFromODE(const dReal* v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}
