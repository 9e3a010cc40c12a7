#pragma once

// Points and numbers as the sensor, sfx and shape families read them:
// finite coordinates, and the three spaces a point may be given in.

#include <cmath>

#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

namespace ScriptAPI {

// Numbers of count arguments from first; a NaN or an infinity is reported
// and refuses the call (nil reads 0).
inline bool FiniteArguments(const ScriptAPIArguments& args, u32 first, u32 count, float* out) {
    for (u32 i = 0; i < count; ++i) {
        out[i] = args.Number(first + i);
        if (!std::isfinite(out[i])) {
            args.Report(first + i, BadArgument::kNotFinite);
            return false;
        }
    }
    return true;
}

// Three finite coordinates from first.
inline bool FinitePoint(const ScriptAPIArguments& args, u32 first, Vector3& out) {
    float v[3];
    if (!FiniteArguments(args, first, 3, v)) {
        return false;
    }
    out = {v[0], v[1], v[2]};
    return true;
}

// The number, or low when it is NaN (reported); clamping is the caller's.
inline float NumberOrLow(const ScriptAPIArguments& args, u32 index, float low) {
    const float f = args.Number(index);
    if (std::isnan(f)) {
        args.Report(index, BadArgument::kNotFinite);
        return low;
    }
    return f;
}

// A point given in space (0 world, 1 parent, other the node's own) in the
// node's own space.
inline Vector3 PointToLocal(const Transform& node, Vector3 p, u32 space) {
    if (space == 0) {
        node.GlobalToLocal(p, true, true, true, true);
    } else if (space == 1) {
        node.ParentToLocal(p, true, true, true);
    }
    return p;
}

// A point of the node's own space in space.
inline Vector3 PointFromLocal(const Transform& node, Vector3 p, u32 space) {
    if (space == 0) {
        node.LocalToGlobal(p, true, true, true, true);
    } else if (space == 1) {
        node.LocalToParent(p, true, true, true, true);
    }
    return p;
}

}  // namespace ScriptAPI
