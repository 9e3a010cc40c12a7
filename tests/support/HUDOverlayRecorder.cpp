/*
 * Records overlay drawing as a list of Call values instead of rendering it. Shapes and text go
 * into the same list, so their relative order is kept, and Of picks out one kind for a test to
 * check.
 */
#include "support/HUDOverlayRecorder.h"

// Counts and stores the request even when refuse makes it return false.
bool HUDOverlayRecorder::BeginOverlay(bool intoTexture, float scale) {
    ++begins;
    lastIntoTexture = intoTexture;
    lastScale = scale;
    return !refuse;
}

void HUDOverlayRecorder::DrawShape(u8 shape, const GFXDevice::OverlayQuad& quad, float radius, float startAngle,
                                   float endAngle) {
    Call c = {};
    // Shape 0 becomes Q, 1 becomes R, and any other value E.
    c.kind = shape == 0 ? 'Q' : shape == 1 ? 'R' : 'E';
    c.min[0] = quad.min[0];
    c.min[1] = quad.min[1];
    c.max[0] = quad.max[0];
    c.max[1] = quad.max[1];
    c.rotation = quad.rotation;
    c.filled = quad.filled;
    c.color = quad.color;
    c.blendMode = quad.blendMode;
    c.texture = quad.texture;
    c.crop[0] = quad.cropLeft;
    c.crop[1] = quad.cropRight;
    c.crop[2] = quad.cropTop;
    c.crop[3] = quad.cropBottom;
    c.uv[0] = quad.u;
    c.uv[1] = quad.v;
    c.uv[2] = quad.width;
    c.uv[3] = quad.height;
    c.clampU = quad.clampU;
    c.clampV = quad.clampV;
    c.filterMode = quad.filterMode;
    c.radius = radius;
    c.startAngle = startAngle;
    c.endAngle = endAngle;
    calls.push_back(c);
}

void HUDOverlayRecorder::DrawText(const float* min, const float* max, float rotation, const char* text,
                                  const GFXDevice::OverlayTextStyle& style, const float* clip) {
    Call c = {};
    c.kind = 'T';
    c.min[0] = min[0];
    c.min[1] = min[1];
    c.max[0] = max[0];
    c.max[1] = max[1];
    c.rotation = rotation;
    c.color = style.color;
    c.blendMode = style.blendMode;
    for (u32 i = 0; i < 4; ++i) {
        // Text calls reuse crop for the clip rectangle, in the caller's order; clip must point to
        // four floats.
        c.crop[i] = clip[i];
    }
    // Null text is recorded as an empty string.
    c.text = text != nullptr ? text : "";
    c.style = style;
    calls.push_back(c);
}

// Returns copies in drawing order, so changing them leaves the recording intact.
std::vector<HUDOverlayRecorder::Call> HUDOverlayRecorder::Of(char kind) const {
    std::vector<Call> out;
    for (const Call& c : calls) {
        if (c.kind == kind) {
            out.push_back(c);
        }
    }
    return out;
}
