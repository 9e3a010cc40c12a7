// RendererHUD: queues, whole-screen test, offscreen outputs, screen pass
// and the placement, clipping, background and border of each component.
//
// [SECTION] helpers
// [SECTION] life and queues
// [SECTION] whole-screen test
// [SECTION] offscreen outputs
// [SECTION] screen pass
// [SECTION] one component

#include "EngineCore/HighLevel/Rendering/RendererHUD.h"

#include <cmath>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

// [SECTION] helpers

namespace {

// Draws trees of HUD components and loose screen texts through the device's overlay calls, or
// through an installed output. Queue entries each hold one reference, given back in Clear. The
// offscreen and screen passes run alike: open the overlay, begin a list, walk visible components
// through DrawComponent, submit the list, then close the overlay. DrawComponent recurses into
// containers, handing each child a RendererHUDFrame with the parent's centre, half size, opacity
// and clip. Positions run from -1 to 1 with y upwards, so a full screen is 2 units wide, while
// crops are fractions of a component's own size.
constexpr u32 kLogGraphics = 2;
// Render-to-texture targets are not drawn upside down on this device.
constexpr u8 kTextureTargetFlip = 0;

// Colours keep alpha in their low byte. The fraction written to effective joins that alpha with
// the opacity: alpha 128 at opacity 1 gives about 0.502. DrawComponent tests this fraction to
// leave out parts too faint to draw, and passes the text's fraction on as the opacity of its
// shadow.
u32 ScaleAlpha(u32 color, float opacity, float* effective) {
    const float alpha = static_cast<float>(color & 0xFFu);
    const float f = opacity * alpha / 255.0f;
    *effective = f;
    return (color & 0xFFFFFF00u) | FloatToU8(f * alpha);
}

bool Finite(float v) {
    return std::isfinite(v);
}

// The negated test also turns NaN into 0, so a crop fraction is never NaN; a plain v <= 0 would
// let it through.
float Clamp01Positive(float v) {
    if (!(v > 0.0f)) {
        return 0.0f;
    }
    return v > 1.0f ? 1.0f : v;
}

// Moves an overlay coordinate to the centre of the pixel it falls in. With 8 pixels across 2
// units, 0.25 becomes 1 pixel from the middle, then 1.5, and returns as 0.375. The caller must
// rule out a pixel count of zero.
float SnapToPixel(float v, float pixels) {
    return (std::floor(v * pixels * 0.5f) + 0.5f) * 2.0f / pixels;
}

// Yields null both for a missing resource and for one that is not a texture, so callers need only
// one null test.
GFXTexture* AsTexture(Resource* resource) {
    return dynamic_cast<GFXTexture*>(resource);
}

}  // namespace

// [SECTION] life and queues

RendererHUD::RendererHUD() {
    caretTimer.Reset();
}

// Clear has to come first: it walks the arrays to give back the font and tree references, which
// freeing the storage alone would leave held.
RendererHUD::~RendererHUD() {
    Clear();
    texts.Free();
    trees.Free();
    mDraws.Free();
}

GFXDevice* RendererHUD::Device() const {
    return renderer != nullptr ? renderer->device : nullptr;
}

// A tree is held at most once, so queueing it again in the same frame neither draws it twice nor
// takes a second reference. The order of queueing is the order of drawing.
void RendererHUD::QueueTree(HUDTree* tree) {
    if (tree == nullptr) {
        return;
    }
    for (u32 i = 0; i < trees.GetCount(); ++i) {
        if (trees[i] == tree) {
            return;
        }
    }
    // The reference is taken only once the entry is stored, because Clear releases exactly what
    // the array holds. A failed Add must leave the count untouched.
    if (trees.Add(tree) >= 0) {
        tree->AddRef();
    }
}

void RendererHUD::QueueText(const float* corner0, const float* corner1, const String& text, GFXFont* font,
                            u8 alignmentH) {
    RendererHUDText entry;
    entry.corner0[0] = corner0[0];
    entry.corner0[1] = corner0[1];
    entry.corner1[0] = corner1[0];
    entry.corner1[1] = corner1[1];
    entry.text = text;
    entry.font = font;
    entry.alignmentH = alignmentH;
    // Same pairing as for trees: a stored entry with a font owns one reference, and an entry
    // without a font is allowed and owns none.
    if (texts.Add(entry) >= 0 && font != nullptr) {
        font->AddRef();
    }
}

// Gives back one reference per queued font and tree. A tree or font may be destroyed here, so
// nothing may still use the queued pointers afterwards, including draws listed with a font in
// their style.
void RendererHUD::Clear() {
    for (u32 i = 0; i < texts.GetCount(); ++i) {
        if (texts[i].font != nullptr) {
            texts[i].font->Release();
            texts[i].font = nullptr;
        }
    }
    texts.Clear(false);
    for (u32 i = 0; i < trees.GetCount(); ++i) {
        trees[i]->Release();
    }
    trees.Clear(false);
}

// [SECTION] whole-screen test

bool RendererHUD::CoversScreen() const {
    for (u32 t = 0; t < trees.GetCount(); ++t) {
        const HUDTree* tree = trees[t];
        for (u32 i = 0; i < tree->GetRootComponentCount(); ++i) {
            const HUDElement* c = tree->GetRootComponentAt(i);
            // One component alone must hide the frame; several that cover it together do not
            // count. It has to be visible, of shape 0, at full opacity without a wave, and with a
            // background alpha of 255. Aspect-corrected ones are passed over because their drawn
            // width differs from GetWidth.
            if (c == nullptr || (c->flags & HUDElement::kFlagVisible) == 0 || c->shapeType != 0 ||
                c->GetOpacity() != 255 || (c->backgroundColor & 0xFFu) != 0xFFu || c->GetOpacityWave() != nullptr ||
                (c->flags & HUDElement::kFlagAspectRatioCorrected) != 0) {
                continue;
            }
            const GFXTexture* image = AsTexture(c->GetBackgroundImage());
            if (image != nullptr) {
                // A background image in one of these formats disqualifies the component. The
                // continue belongs to the loop over components, not to the switch, so it moves on
                // to the next root.
                switch (image->GetPixelFormat()) {
                    case 3:
                    case 5:
                    case 7:
                    case 9:
                    case 12:
                    case 13:
                    case 20:
                    case 21:
                    case 26:
                    case 27:
                    case 28:
                        continue;
                    default:
                        break;
                }
            }
            const float w = c->GetWidth();
            const float h = c->GetHeight();
            const float x = c->position[0];
            const float y = c->position[1];
            // Full cover means 2 units each way, from -1 to 1, with 0.001 allowed for rounding. A
            // width of 2 at x 0.0005 has its left edge at -0.9995 and passes; at x 0.002 the edge
            // is -0.998 and it fails.
            if (w >= 1.999f && h >= 1.999f && x - w * 0.5f <= -0.999f && x + w * 0.5f >= 0.999f &&
                y - h * 0.5f <= -0.999f && y + h * 0.5f >= 0.999f) {
                return true;
            }
        }
    }
    return false;
}

// [SECTION] offscreen outputs

bool RendererHUD::DrawOffscreenOutputs() {
    // The warning flags are reset once per pass, so a bad tree logs each warning at most once per
    // pass rather than once per component.
    mDepthWarned = false;
    mCycleWarned = false;
    for (u32 t = 0; t < trees.GetCount(); ++t) {
        HUDTree* tree = trees[t];
        for (u32 i = 0; i < tree->GetOffscreenOutputCount(); ++i) {
            DrawOffscreenOutput(tree, i);
        }
    }
    return true;
}

// Works in one of two ways. If the device can bind the map's texture as its target, the components
// are drawn straight into it; otherwise they are drawn into the current target and copied to the
// texture at the end. The second way overwrites pixels of the current target.
void RendererHUD::DrawOffscreenOutput(HUDTree* tree, u32 index) {
    GFXDevice* device = Device();
    HUDOffscreenOutput* out = tree->GetOffscreenOutputAt(index);
    if (device == nullptr || out == nullptr || out->GetRenderMap() == nullptr ||
        out->GetRenderMap()->GetTexture() == nullptr) {
        return;
    }
    GFXRenderMap* map = out->GetRenderMap();
    GFXRenderTarget* target = device->GetRenderTarget();
    bool direct = false;
    if (device->Caps.Framebuffers != 0) {
        map->ResizeToDesired();
        // The texture is asked for again because resizing may have replaced or lost it. If binding
        // fails, direct stays false and the copying path takes over.
        if (map->GetTexture() != nullptr && map->GetFramebuffer() != 0) {
            direct = device->SetTextureRenderTarget(map->GetTexture());
        }
    }
    u16 windowW = 0;
    u16 windowH = 0;
    device->GetScreenSize(&windowW, &windowH);
    if (!direct) {
        map->Resize(windowW, windowH);
    }
    float saved[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (target != nullptr) {
        target->GetViewport(saved);
        float viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        const GFXTexture* texture = map->GetTexture();
        if (!direct && texture != nullptr && windowW != 0 && windowH != 0) {
            // When copying, the viewport is narrowed to the texture's share of the window: a
            // texture 512 wide in a window 1024 wide gives 0.5. The limit of 1 keeps a larger
            // texture from asking for more than the whole target.
            viewport[2] = std::fmin(1.0f, static_cast<float>(texture->GetWidth()) / windowW);
            viewport[3] = std::fmin(1.0f, static_cast<float>(texture->GetHeight()) / windowH);
        }
        target->SetViewport(viewport);
    }
    if (device->BeginFrame(false, false, false)) {
        if (BeginOverlay(device, true, 1.0f)) {
            device->SetColorWrite(true);
            device->SetDepthState(0, 0);
            device->FlipProjection = kTextureTargetFlip;
            device->ClearColor = 0;
            device->Clear(true, false, false, true, 0, true, true, true, true);
            const RendererHUDFrame root;
            BeginList();
            for (u32 i = 0; i < out->GetComponentCount(); ++i) {
                HUDElement* c = out->GetComponentAt(i);
                if (c != nullptr && (c->flags & HUDElement::kFlagVisible) != 0 && c->GetOpacity() != 0) {
                    DrawComponent(c, root);
                }
            }
            const GFXTexture* texture = map->GetTexture();
            // The list needs the pixel size of the surface really drawn to, which is the texture's
            // when it is bound directly and the device viewport's otherwise.
            SubmitList(direct && texture != nullptr ? texture->GetWidth() : device->ViewportWidth,
                       direct && texture != nullptr ? texture->GetHeight() : device->ViewportHeight);
            device->FlipProjection = 0;
            EndOverlay(device);
        }
        device->ResetRenderState();
    }
    // This runs even when the frame or overlay could not begin, so a bound texture never stays
    // behind as the device's target.
    if (direct) {
        device->SetDefaultRenderTarget();
    } else if (target != nullptr && map->GetTexture() != nullptr) {
        target->CopyToTexture(map->GetTexture());
    }
    if (target != nullptr) {
        float restored[4] = {0.0f, 0.0f, saved[2], saved[3]};
        target->SetViewport(restored);
    }
}

// [SECTION] screen pass

bool RendererHUD::BeginOverlay(GFXDevice* device, bool intoTexture, float scale) {
    return output != nullptr ? output->BeginOverlay(intoTexture, scale) : device->BeginOverlay(intoTexture, scale);
}

void RendererHUD::EndOverlay(GFXDevice* device) {
    if (output != nullptr) {
        output->EndOverlay();
    } else {
        device->EndOverlay();
    }
}

// The single way out for shapes. While a pass is listing, the shape is only stored; otherwise it
// goes to the installed output or, without one, to the device. The device path draws nothing for a
// shape above 2.
void RendererHUD::Shape(u8 shape, const GFXDevice::OverlayQuad& quad, float radius, float startAngle, float endAngle) {
    if (mListing) {
        RendererHUDDraw draw;
        draw.shape = shape;
        draw.quad = quad;
        // The quad's min and max point at arrays local to the caller, which are gone by the time
        // the list is submitted, so the corner values themselves are copied.
        draw.corners[0] = quad.min[0];
        draw.corners[1] = quad.min[1];
        draw.corners[2] = quad.max[0];
        draw.corners[3] = quad.max[1];
        draw.radius = radius;
        draw.startAngle = startAngle;
        draw.endAngle = endAngle;
        mDraws.Add(draw);
        return;
    }
    if (output != nullptr) {
        output->DrawShape(shape, quad, radius, startAngle, endAngle);
        return;
    }
    GFXDevice* device = Device();
    if (shape == 0) {
        device->DrawOverlayQuad(quad);
    } else if (shape == 1) {
        device->DrawOverlayRoundedQuad(quad, radius);
    } else if (shape == 2) {
        device->DrawOverlayEllipse(quad, startAngle, endAngle);
    }
}

// Follows the same three routes as Shape. A listed text gets its own copy of the string, corners
// and clip, but its style still carries a bare font pointer, so the font must outlive the list.
void RendererHUD::Text(const float* min, const float* max, float rotation, const char* text,
                       const GFXDevice::OverlayTextStyle& style, const float* clip) {
    if (mListing) {
        RendererHUDDraw draw;
        draw.text = true;
        draw.corners[0] = min[0];
        draw.corners[1] = min[1];
        draw.corners[2] = max[0];
        draw.corners[3] = max[1];
        draw.rotation = rotation;
        draw.string = String(text);
        draw.style = style;
        for (u32 i = 0; i < 4; ++i) {
            draw.clip[i] = clip[i];
        }
        mDraws.Add(draw);
        return;
    }
    if (output != nullptr) {
        output->DrawText(min, max, rotation, text, style, clip);
        return;
    }
    // The device's text cuts only at the top and bottom.
    GFXDevice::OverlayTextStyle cut = style;
    // The clip order is left, right, top, bottom, hence indices 2 and 3. The margins are set on a
    // copy because the caller's style is const and may be used for another text.
    cut.topMargin = clip[2];
    cut.bottomMargin = clip[3];
    Device()->DrawOverlayText(min, max, rotation, text, cut);
}

bool RendererHUD::Draw(bool release) {
    GFXDevice* device = Device();
    // Without a device the queues are left as they are, even when release is set.
    if (device == nullptr) {
        return true;
    }
    mDepthWarned = false;
    mCycleWarned = false;
    const float targetW = static_cast<float>(device->ViewportWidth);
    const float targetH = static_cast<float>(device->ViewportHeight);
    // The overlay is 2 units wide, so 3 divided by the width is one and a half pixels. The shadow
    // falls to the right and, as y points upwards, a negative y offset puts it below the text.
    shadowOffsetX = targetW < 1e-6f ? 0.0f : 3.0f / targetW;
    shadowOffsetY = targetH < 1e-6f ? 0.0f : -3.0f / targetH;

    // These are copies, not references, since the overlay pass may change the device's matrices
    // and the scene's values are put back at the end.
    const Matrix44 view = device->ViewMatrix;
    const Matrix44 view2 = device->ViewMatrix2;
    const Matrix44 projection = device->ProjectionMatrix;
    const Matrix44 world = device->WorldMatrix;

    const float pixelAspect = device->AspectCorrection;
    if (Kernel::GetInstance()->GetMainRenderTarget() != nullptr) {
        u16 w = 0;
        u16 h = 0;
        device->GetScreenSize(&w, &h);
        float W = static_cast<float>(w);
        float H = static_cast<float>(h);
        // A screen turned by a quarter has its width and height exchanged before the ratio is
        // taken.
        if (device->ScreenRotation == 90 || device->ScreenRotation == -90) {
            const float swap = W;
            W = H;
            H = swap;
        }
        // A 1280 by 720 screen with pixel aspect 1 gives 1.778 and an inverse of 0.5625. A height
        // of zero gives 0 for both, and aspect-corrected components then get no width and are not
        // drawn. Without a main render target the earlier values stay in force.
        aspect = H > 0.0f ? W / H * pixelAspect : 0.0f;
        inverseAspect = std::fabs(aspect) < 1e-6f ? 0.0f : 1.0f / aspect;
    }

    const float scale = std::fabs(pixelAspect) < 1e-6f ? overlayScale : overlayScale / pixelAspect;
    if (BeginOverlay(device, false, scale)) {
        device->SetColorWrite(true);
        device->SetDepthState(0, 0);
        device->DrawBones = nullptr;
        device->DrawBoneCount = 0;
        BeginList();
        for (u32 i = 0; i < texts.GetCount(); ++i) {
            RendererHUDText& entry = texts[i];
            GFXDevice::OverlayTextStyle style = {};
            style.font = entry.font;
            style.color = 0x000000C0u;
            style.textHeight = 1.0f;
            style.horizontalAlignment = entry.alignmentH;
            style.lineSpacing = 0.05f;
            style.cursor = HUDElement::kNoCaret;
            style.cursorColor = 0xFFFFFFFFu;
            style.visibleEnd = 0xFFFF;
            style.mipMapped = 1;
            const float clip[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            // The shadow is queued before the white text with the same style, so the text lies on
            // top. Exchanging the two calls would cover the text with its shadow.
            const float min[2] = {entry.corner0[0] + shadowOffsetX, entry.corner0[1] + shadowOffsetY};
            const float max[2] = {entry.corner1[0] + shadowOffsetX, entry.corner1[1] + shadowOffsetY};
            Text(min, max, 0.0f, entry.text.GetText(), style, clip);
            style.color = 0xFFFFFFFFu;
            Text(entry.corner0, entry.corner1, 0.0f, entry.text.GetText(), style, clip);
        }
        for (u32 t = 0; t < trees.GetCount(); ++t) {
            HUDTree* tree = trees[t];
            // A default frame makes the root's parent the whole screen: centre 0, half size 1,
            // full opacity and no clip.
            const RendererHUDFrame root;
            for (u32 i = 0; i < tree->GetRootComponentCount(); ++i) {
                HUDElement* c = tree->GetRootComponentAt(i);
                if (c != nullptr && (c->flags & HUDElement::kFlagVisible) != 0 && c->GetOpacity() != 0) {
                    DrawComponent(c, root);
                }
            }
        }
        // The queued texts' fonts are released by Clear, after this.
        SubmitList(device->ViewportWidth, device->ViewportHeight);
        EndOverlay(device);
    }
    if (release) {
        Clear();
    }
    // The projection and world matrices are written after this call so that the saved values stand
    // whatever the call itself sets.
    device->SetViewProjection(view, &view2);
    device->ProjectionMatrix = projection;
    device->WorldMatrix = world;
    return true;
}

// [SECTION] one component

void RendererHUD::DrawOutline(const HUDElement* c, const Placed& p, bool clipped) {
    const float min[2] = {p.left, p.bottom};
    const float max[2] = {p.right, p.top};
    GFXDevice::OverlayQuad quad = {min,  max,  c->rotation, 0,    p.border, c->blendMode, nullptr, 0.0f, 0.0f,
                                   0.0f, 0.0f, 0.0f,        0.0f, 1.0f,     1.0f,         1,       1,    4};
    if (clipped) {
        quad.cropLeft = p.clip[0];
        quad.cropRight = p.clip[1];
        quad.cropTop = p.clip[2];
        quad.cropBottom = p.clip[3];
    }
    if (c->shapeType <= 2) {
        Shape(c->shapeType, quad, c->cornerRadius, c->ellipseStartAngle, c->ellipseEndAngle);
    }
}

// Places, clips and draws one component, then its children if it is a container. The steps build
// on each other: opacity, rectangle, clip fractions, pixel snapping, colours, background, content,
// border, children. A component rejected on the way takes its whole subtree with it.
void RendererHUD::DrawComponent(HUDElement* c, const RendererHUDFrame& frame) {
    if (c == nullptr || Device() == nullptr) {
        return;
    }
    // This must precede the push below: the limit bounds the recursion and also keeps mDepth a
    // valid index into mPath.
    if (mDepth >= kMaxDepth) {
        if (!mDepthWarned) {
            mDepthWarned = true;
            Log::WarningF(kLogGraphics, "HUD : components nested deeper than %u are not drawn", kMaxDepth);
        }
        return;
    }
    // Only the ancestors now being drawn are compared, so a component may appear twice side by
    // side, but a chain such as A, B, A stops at the second A instead of recursing.
    for (u32 i = 0; i < mDepth; ++i) {
        if (mPath[i] == c) {
            if (!mCycleWarned) {
                mCycleWarned = true;
                Log::Warning(kLogGraphics, "HUD : a component inside itself is not drawn again");
            }
            return;
        }
    }

    // Opacity.
    const HUDTree* tree = c->GetTree();
    float o = frame.parentOpacity * static_cast<float>(c->GetOpacity()) / 255.0f;
    if (const Oscillator* wave = c->GetOpacityWave()) {
        // The wave may push the opacity above 1, so it is capped here. A component without a tree
        // reads the wave at time 0.
        o *= wave->Evaluate(tree != nullptr ? tree->opacityWaveTime : 0.0f);
        if (o > 1.0f) {
            o = 1.0f;
        }
    }
    // Written as a negation so that NaN is turned away together with values that are too small or
    // negative.
    if (!(o >= 1e-6f)) {
        return;
    }

    // Placement.
    Placed p;
    p.opacity = o;
    // Positions and sizes are relative to the parent, whose half size is the scale. With a parent
    // centre of 0.5 and half width of 0.25, a child at x -1 lands on the parent's left edge at
    // 0.25, and a child width of 2 spans the parent's full 0.5.
    float cx = frame.parentOffset[0] + frame.parentScale[0] * c->position[0];
    float cy = frame.parentOffset[1] + frame.parentScale[1] * c->position[1];
    const float sizeX = c->GetWidth();
    const float sizeY = c->GetHeight();
    const float h = frame.parentScale[1] * sizeY;
    float w = frame.parentScale[0] * sizeX;
    if ((c->flags & HUDElement::kFlagAspectRatioCorrected) != 0) {
        // The width follows from the final height so that the shape keeps its proportions on
        // screen. A size of 1 by 1 with h 0.5 on a 1280 by 720 screen gets w 0.28125, which is 180
        // by 180 pixels.
        w = std::fabs(sizeY) < 1e-6f ? 0.0f : (sizeX / sizeY) * h * inverseAspect;
    }
    // The clip fractions divide by both.
    if (!(w != 0.0f) || !(h != 0.0f) || !Finite(w) || !Finite(h) || !Finite(cx) || !Finite(cy)) {
        return;
    }
    float dx = 0.0f;
    float dy = 0.0f;
    // The origin says which point of the rectangle the position names. 1 to 4 are the middles of
    // the left, right, top and bottom edges; 5 to 8 are top left, top right, bottom left and
    // bottom right; other values mean the centre. For 1 the rectangle moves right by half its
    // width, so its left edge sits at the position.
    switch (c->origin) {
        case 1:
            dx = w * 0.5f;
            break;
        case 2:
            dx = -w * 0.5f;
            break;
        case 3:
            dy = -h * 0.5f;
            break;
        case 4:
            dy = h * 0.5f;
            break;
        case 5:
            dx = w * 0.5f;
            dy = -h * 0.5f;
            break;
        case 6:
            dx = -w * 0.5f;
            dy = -h * 0.5f;
            break;
        case 7:
            dx = w * 0.5f;
            dy = h * 0.5f;
            break;
        case 8:
            dx = -w * 0.5f;
            dy = h * 0.5f;
            break;
        default:
            break;
    }
    p.left = cx - w * 0.5f + dx;
    p.right = cx + w * 0.5f + dx;
    p.bottom = cy - h * 0.5f + dy;
    p.top = cy + h * 0.5f + dy;
    // From here on the centre is that of the shifted rectangle, which is what children are placed
    // around.
    cx = (p.left + p.right) * 0.5f;
    cy = (p.bottom + p.top) * 0.5f;
    p.centre[0] = cx;
    p.centre[1] = cy;
    p.w = w;
    p.h = h;

    if (p.right < -1.0f || p.left > 1.0f || p.top < -1.0f || p.bottom > 1.0f) {
        return;
    }

    // Clip fractions: left, right, top, bottom.
    if (frame.clipRect != nullptr) {
        // The ancestor's rectangle is first shrunk by its own insets, then each side's overhang is
        // expressed as a fraction of this component. With a clip from -0.5 to 0.5 and a right
        // inset of 0.1 the limit is 0.4; a component from 0 to 0.8 reaches 0.4 past it and gets a
        // right crop of 0.5.
        const float* r = frame.clipRect;
        const float cw = r[2] - r[0];
        const float ch = r[3] - r[1];
        const float* in = frame.clipInsets;
        p.clip[2] = Clamp01Positive((p.top - (r[3] - in[2] * ch)) / h);
        p.clip[1] = Clamp01Positive((p.right - (r[2] - in[1] * cw)) / w);
        p.clip[3] = Clamp01Positive(((r[1] + in[3] * ch) - p.bottom) / h);
        p.clip[0] = Clamp01Positive(((r[0] + in[0] * cw) - p.left) / w);
    } else {
        for (u32 i = 0; i < 4; ++i) {
            p.clip[i] = frame.clipInsets[i];
        }
    }
    // Opposite crops that add up to the whole size leave nothing to see, for instance 0.5 on the
    // left and 0.5 on the right.
    if (p.clip[2] + p.clip[3] > 0.999f || p.clip[0] + p.clip[1] > 0.999f) {
        return;
    }

    GFXDevice* device = Device();
    if ((c->flags & HUDElement::kFlagPixelAligned) != 0 && device->ViewportWidth != 0 && device->ViewportHeight != 0) {
        const float wv = static_cast<float>(device->ViewportWidth);
        const float hv = static_cast<float>(device->ViewportHeight);
        // Only the four edges are snapped. The centre, w and h keep their exact values, so this
        // step does not shift the placement of children, and the clip fractions above were taken
        // from the unsnapped edges.
        p.left = SnapToPixel(p.left, wv);
        p.right = SnapToPixel(p.right, wv);
        p.bottom = SnapToPixel(p.bottom, hv);
        p.top = SnapToPixel(p.top, hv);
    }

    // Colours.
    p.background = ScaleAlpha(c->backgroundColor, o, &p.fBackground);
    p.foreground = ScaleAlpha(c->foregroundColor, o, &p.fForeground);
    p.border = ScaleAlpha(c->borderColor, o, &p.fBorder);
    const u32 shadow = tree != nullptr ? tree->GetDefaultTextShadowColor() : 0u;
    // The shadow takes the text's effective fraction as its opacity, so it fades along with the
    // text. This line therefore has to follow the foreground's.
    p.shadow = ScaleAlpha(shadow, p.fForeground, &p.fShadow);

    // The push comes after the last early return. Between here and the decrement at the end
    // nothing may return, or the depth and path would be wrong for every later component.
    mPath[mDepth++] = c;
    const u8 kind = c->GetType();

    // Background.
    if (p.fBackground > 1e-6f) {
        // A copy, because the progress cut applies to the background alone; content, border and
        // children go on using p.clip.
        float clip[4] = {p.clip[0], p.clip[1], p.clip[2], p.clip[3]};
        if (kind == HUDElement::kTypeProgress) {
            // Progress is shown by cropping the background. A value of 51 gives a cut of 0.8, so
            // 20 percent stays visible; a value of 0 gives a cut of 1 and the test below skips the
            // draw.
            const float cut = 1.0f - static_cast<float>(c->progressValue) / 255.0f;
            // Picks the side that is cut away: type 1 the left, 2 the top, 3 the bottom, anything
            // else the right, so that by default the bar grows from the left.
            const u32 side = c->barType == 1 ? 0 : c->barType == 2 ? 2 : c->barType == 3 ? 3 : 1;
            // The larger of the two crops wins and they are not added, since both are measured
            // from the same edge.
            if (clip[side] < cut) {
                clip[side] = cut;
            }
        }
        if (!(clip[2] + clip[3] > 0.999f || clip[0] + clip[1] > 0.999f)) {
            const float min[2] = {p.left, p.bottom};
            const float max[2] = {p.right, p.top};
            const GFXDevice::OverlayQuad quad = {min,
                                                 max,
                                                 c->rotation,
                                                 1,
                                                 p.background,
                                                 c->blendMode,
                                                 AsTexture(c->GetBackgroundImage()),
                                                 clip[0],
                                                 clip[1],
                                                 clip[2],
                                                 clip[3],
                                                 c->backgroundImageUVOffset[0],
                                                 c->backgroundImageUVOffset[1],
                                                 c->backgroundImageUVScale[0],
                                                 c->backgroundImageUVScale[1],
                                                 c->backgroundImageAddressingU,
                                                 c->backgroundImageAddressingV,
                                                 c->backgroundImageFiltering};
            if (c->shapeType <= 2) {
                Shape(c->shapeType, quad, c->cornerRadius, c->ellipseStartAngle, c->ellipseEndAngle);
            }
        }
    }

    // A slider's border goes beneath its content, while other kinds get theirs on top of it. This
    // order decides what covers what.
    if (kind == HUDElement::kTypeSlider && p.fBorder > 1e-6f) {
        DrawOutline(c, p, c->shapeType != 0);
    }
    DrawContent(c, p);
    if (kind != HUDElement::kTypeSlider && p.fBorder > 1e-6f) {
        DrawOutline(c, p, true);
    }

    // Children of containers.
    if (kind == HUDElement::kTypeContainer) {
        // Children see this component as their screen: its centre becomes their zero point and
        // half its size their unit. They inherit the opacity o, without the background colour's
        // alpha.
        RendererHUDFrame inner;
        inner.parentOffset[0] = p.centre[0];
        inner.parentOffset[1] = p.centre[1];
        inner.parentScale[0] = p.w * 0.5f;
        inner.parentScale[1] = p.h * 0.5f;
        inner.parentOpacity = o;
        const float rect[4] = {p.left, p.bottom, p.right, p.top};
        if ((c->kindFlags & HUDElement::kKindFlagContainerClipping) != 0) {
            // The pointer refers to the local rect and holds only while the loop below runs, so
            // the frame must not be kept. Passing this container's own crops as insets makes
            // nested clips narrow each other.
            inner.clipRect = rect;
            for (u32 i = 0; i < 4; ++i) {
                inner.clipInsets[i] = p.clip[i];
            }
        } else {
            // A container that does not clip passes on the clip it was given, so a clipping
            // ancestor further up still cuts these children.
            inner.clipRect = frame.clipRect;
            for (u32 i = 0; i < 4; ++i) {
                inner.clipInsets[i] = frame.clipInsets[i];
            }
        }
        for (u32 i = 0; i < c->GetChildCount(); ++i) {
            HUDElement* child = c->GetChildAt(i);
            if (child != nullptr && (child->flags & HUDElement::kFlagVisible) != 0 && child->GetOpacity() != 0) {
                DrawComponent(child, inner);
            }
        }
    }
    // Takes the component off the path again, matching the push above.
    --mDepth;
}
