#pragma once

// RendererScreenOverlay: the settings of the full-screen fade and the
// letterbox bars the user view draws after the HUD.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Renderer;

class RendererScreenOverlay {
public:
    RendererScreenOverlay() = default;

    void SetRenderer(Renderer* owner) { renderer = owner; }
    // 0 nothing, 1 fade after the HUD, anything else: the view is not drawn.
    void SetMode(u32 value) { mode = value; }
    // 0 none, 1 top and bottom, 2 left and right.
    void SetBars(u32 value) { bars = value; }
    void SetFadeColour(u32 rgba) { fadeColour = rgba; }
    void SetFadeOpacity(float opacity) { fadeOpacity = opacity; }

    // What the user view does with the settings: a mode other than 0 and 1
    // leaves the view undrawn; after the HUD the bars are drawn, then the
    // fade in mode 1.
    bool HidesView() const { return mode != 0 && mode != 1; }

    Renderer* renderer = nullptr;
    u32 mode = 0;
    u32 bars = 0;
    u32 fadeColour = 0;
    float fadeOpacity = 0.0f;
};
