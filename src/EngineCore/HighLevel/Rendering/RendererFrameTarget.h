#pragma once

// The current render target as the renderer's frame reads it: its surface
// size in pixels and its viewport as fractions of the surface.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class GFXDevice;
class GFXRenderTarget;

namespace renderer_frame {

struct TargetState {
    GFXRenderTarget* target = nullptr;
    float width = 0.0f;
    float height = 0.0f;
    float viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

// The device's current target, else its default one; null without either.
GFXRenderTarget* CurrentTarget(const GFXDevice* device);
TargetState ReadTarget(const GFXDevice* device);
// A target with pixels and a viewport at least 0.001 wide.
bool IsDrawable(const TargetState& state);

}  // namespace renderer_frame
