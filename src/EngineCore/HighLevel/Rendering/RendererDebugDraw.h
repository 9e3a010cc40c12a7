#pragma once

// RendererDebugDraw: debug and editor drawing; made only when the kernel
// runs in tool mode (run mode 0).

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Renderer;
class Scene;

class RendererDebugDraw {
public:
    RendererDebugDraw() = default;
    ~RendererDebugDraw() = default;
    RendererDebugDraw(const RendererDebugDraw&) = delete;
    RendererDebugDraw& operator=(const RendererDebugDraw&) = delete;

    void SetRenderer(Renderer* owner) { renderer = owner; }
    void Draw(Scene* scene);
    void DrawGrid(Scene* scene);

    Renderer* renderer = nullptr;
};
