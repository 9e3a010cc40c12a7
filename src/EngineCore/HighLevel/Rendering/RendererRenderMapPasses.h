#pragma once

// RendererRenderMapPasses: the extra scene passes of a view that draw into
// render maps (reflections, refractions) before the view itself.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Renderer;

class RendererRenderMapPasses {
public:
    RendererRenderMapPasses() = default;
    ~RendererRenderMapPasses() = default;
    RendererRenderMapPasses(const RendererRenderMapPasses&) = delete;
    RendererRenderMapPasses& operator=(const RendererRenderMapPasses&) = delete;

    void SetRenderer(Renderer* owner) { renderer = owner; }
    // Draws the passes of the owner's current scene; true when the view
    // can go on.
    bool Run();

    Renderer* renderer = nullptr;
};
