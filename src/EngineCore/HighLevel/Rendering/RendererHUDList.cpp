// RendererHUD: the draw list of a pass. Components list their overlay
// draws; once the pass is walked, the draws that leave no mark in the
// target are left out and the rest go to the output in order. The list is
// made again every pass, so a draw left out is drawn again the pass its
// component shows (fades in, or loses what covered it).
//
// [SECTION] culling
// [SECTION] list

#include <cmath>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

// [SECTION] culling

namespace {

// Modes whose result is the target itself where the source alpha is 0:
// 0 source-alpha blend, 2 source-alpha add (1, multiply, is not).
bool KeepsTargetAtAlphaZero(u8 blendMode) {
    return blendMode == 0 || blendMode == 2;
}

bool HasNoArea(const RendererHUDDraw& d) {
    return !d.text && d.shape == 2 && !(std::fabs(d.endAngle - d.startAngle) >= 1e-6f);
}

bool IsTransparent(const RendererHUDDraw& d) {
    if (d.text) {
        return (d.style.color & 0xFFu) == 0 && KeepsTargetAtAlphaZero(d.style.blendMode) &&
               d.style.cursor == HUDElement::kNoCaret;
    }
    return (d.quad.color & 0xFFu) == 0 && KeepsTargetAtAlphaZero(d.quad.blendMode);
}

bool Unrotated(float rotation) {
    return std::fabs(rotation) < 1e-6f;
}

// The rectangle an opaque quad fills; false when the draw is not one.
bool OpaqueRect(const RendererHUDDraw& d, float* rect) {
    const GFXDevice::OverlayQuad& q = d.quad;
    if (d.text || d.shape != 0 || q.filled == 0 || q.blendMode != 0 || (q.color & 0xFFu) != 0xFFu ||
        GFXTexture::HasAlpha(q.texture) || !Unrotated(q.rotation)) {
        return false;
    }
    const float w = d.corners[2] - d.corners[0];
    const float h = d.corners[3] - d.corners[1];
    rect[0] = d.corners[0] + q.cropLeft * w;
    rect[1] = d.corners[1] + q.cropBottom * h;
    rect[2] = d.corners[2] - q.cropRight * w;
    rect[3] = d.corners[3] - q.cropTop * h;
    return rect[0] < rect[2] && rect[1] < rect[3];
}

// Whether every pixel the shape may touch lies inside the rectangle: a
// filled quad's box as it is (placed as the cover's), a rounded
// rectangle's or an ellipse's grown by an eighth of a pixel (their
// vertices are computed apart), an outline's by a pixel more. Texts may
// spill out of their boxes: never inside.
bool Inside(const RendererHUDDraw& d, const float* pixel, const float* rect) {
    if (d.text || !Unrotated(d.quad.rotation)) {
        return false;
    }
    const float grow = d.quad.filled == 0 ? 1.125f : d.shape != 0 ? 0.125f : 0.0f;
    const float gx = grow * pixel[0];
    const float gy = grow * pixel[1];
    return d.corners[0] - gx >= rect[0] && d.corners[1] - gy >= rect[1] && d.corners[2] + gx <= rect[2] &&
           d.corners[3] + gy <= rect[3];
}

}  // namespace

void CullHUDDraws(RendererHUDDraw* draws, u32 count, const float* pixel) {
    // Covers seen so far from the end: each later opaque quad's rectangle.
    constexpr u32 kMaxCovers = 16;
    float covers[kMaxCovers][4];
    u32 coverCount = 0;
    for (u32 k = count; k-- > 0;) {
        RendererHUDDraw& d = draws[k];
        d.skipped = HasNoArea(d) || IsTransparent(d);
        for (u32 c = 0; c < coverCount && !d.skipped; ++c) {
            d.skipped = Inside(d, pixel, covers[c]);
        }
        float rect[4];
        if (!d.skipped && coverCount < kMaxCovers && OpaqueRect(d, rect)) {
            for (u32 i = 0; i < 4; ++i) {
                covers[coverCount][i] = rect[i];
            }
            ++coverCount;
        }
    }
}

// [SECTION] list

void RendererHUD::BeginList() {
    mDraws.Clear(false);
    mListing = true;
}

void RendererHUD::SubmitList(u32 width, u32 height) {
    mListing = false;
    // One pixel of the target in overlay units (-1..1 across it); on a
    // target of unknown size nothing is inside another.
    float pixel[2] = {4.0f, 4.0f};
    if (width != 0 && height != 0) {
        pixel[0] = 2.0f / static_cast<float>(width);
        pixel[1] = 2.0f / static_cast<float>(height);
    }
    CullHUDDraws(mDraws.GetItems(), mDraws.GetCount(), pixel);
    for (u32 i = 0; i < mDraws.GetCount(); ++i) {
        if (!mDraws[i].skipped) {
            Submit(mDraws[i]);
        }
    }
    mDraws.Clear(false);
}

void RendererHUD::Submit(RendererHUDDraw& d) {
    if (d.text) {
        const float min[2] = {d.corners[0], d.corners[1]};
        const float max[2] = {d.corners[2], d.corners[3]};
        Text(min, max, d.rotation, d.string.GetText(), d.style, d.clip);
        return;
    }
    d.quad.min = d.corners;
    d.quad.max = d.corners + 2;
    Shape(d.shape, d.quad, d.radius, d.startAngle, d.endAngle);
}
