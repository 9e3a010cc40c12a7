// The screen overlay's draws after the HUD: letterbox bars and the fade.

#include "EngineCore/HighLevel/Rendering/RendererScreenOverlay.h"

#include <algorithm>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

void RendererScreenOverlay::DrawBars(GFXDevice* device) const {
    if (device == nullptr || bars == 0 || !device->BeginOverlay(false, 1.0f)) {
        return;
    }
    // Two black quads: top and bottom (bars 1) or left and right (bars 2).
    float rects[2][4] = {};
    bool draw = true;
    if (bars == 1) {
        const float r[2][4] = {{-1.0f, 0.8f, 1.0f, 1.0f}, {-1.0f, -1.0f, 1.0f, -0.8f}};
        std::copy(&r[0][0], &r[0][0] + 8, &rects[0][0]);
    } else if (bars == 2) {
        const float r[2][4] = {{-1.0f, -1.0f, -0.8f, 1.0f}, {0.8f, -1.0f, 1.0f, 1.0f}};
        std::copy(&r[0][0], &r[0][0] + 8, &rects[0][0]);
    } else {
        draw = false;
    }
    if (draw) {
        for (const float* r : rects) {
            (void)device->DrawOverlayQuad(&r[0], &r[2], 0.0f, 1, 0x000000FF, 0, nullptr, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                          0.0f, 1.0f, 1.0f, 1, 1, 4);
        }
    }
    (void)device->EndOverlay();
}

void RendererScreenOverlay::DrawFade(GFXDevice* device) const {
    if (device != nullptr && mode == 1) {
        (void)device->DrawFade(fadeColour, fadeOpacity);
    }
}
