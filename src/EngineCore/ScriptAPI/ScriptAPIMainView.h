#pragma once

// The main view as the current-user viewport functions measure it: the
// render target's pixel size, the viewport fractions, the pixel aspect
// and the screen rotation (AIScriptAPI_Application.cpp).

#include "EngineCore/LowLevel/Core/Base/Types.h"

struct ScriptAPIMainView {
    u16 width = 0;  // pixels; 0 without a render target
    u16 height = 0;
    float widthFraction = 1.0f;
    float heightFraction = 1.0f;
    // Width-to-height ratio of one pixel.
    float pixelAspect = 1.0f;
    i16 rotation = 0;  // degrees: 0, 90, -90 or 180

    // The kernel's graphics device and main render target; a zero size
    // without them.
    static ScriptAPIMainView Read();

    bool IsTurned() const { return rotation == 90 || rotation == -90; }
    // 1 for a zero size (without the pixel aspect); else the pixel ratio
    // times the pixel aspect, inverted when turned (0 below 1e-6).
    float GetAspectRatio() const;
    // Pixels across and down as seen on the turned screen; not rounded.
    float GetWidth() const;
    float GetHeight() const;
};
