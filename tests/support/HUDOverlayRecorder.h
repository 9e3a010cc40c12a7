#pragma once

// Records the overlay draws of RendererHUD (installed as its output) in
// place of the device: shapes with their quads, texts with their styles.

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Rendering/RendererHUD.h"

class HUDOverlayRecorder : public RendererHUDOutput {
public:
    struct Call {
        char kind;  // 'Q' quad, 'R' rounded rectangle, 'E' ellipse, 'T' text
        float min[2];
        float max[2];
        float rotation;
        u8 filled;
        u32 color;
        u8 blendMode;
        GFXTexture* texture;
        float crop[4];  // left, right, top, bottom
        float uv[4];    // u, v, width, height
        u8 clampU, clampV, filterMode;
        float radius, startAngle, endAngle;
        std::string text;
        GFXDevice::OverlayTextStyle style;
    };

    bool BeginOverlay(bool intoTexture, float scale) override;
    void EndOverlay() override { ++ends; }
    void DrawShape(u8 shape, const GFXDevice::OverlayQuad& quad, float radius, float startAngle,
                   float endAngle) override;
    void DrawText(const float* min, const float* max, float rotation, const char* text,
                  const GFXDevice::OverlayTextStyle& style, const float* clip) override;

    // Only the calls of one kind.
    std::vector<Call> Of(char kind) const;

    std::vector<Call> calls;
    bool refuse = false;
    int begins = 0;
    int ends = 0;
    bool lastIntoTexture = false;
    float lastScale = 0.0f;
};
