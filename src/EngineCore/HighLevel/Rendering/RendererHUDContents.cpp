// RendererHUD: what each kind of component draws between its background
// and its border.
//
// [SECTION] helpers
// [SECTION] dispatch by kind
// [SECTION] texts, edits and check boxes
// [SECTION] slider thumb
// [SECTION] movies, video capture, render maps and pixel maps
// [SECTION] lists

#include <cmath>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "EngineCore/LowLevel/Video/VIDDevice.h"

// [SECTION] helpers

namespace {

// One turn in radians; with it the edit caret goes through one full blink per second of
// caretTimer.
constexpr float kTwoPi = 6.2831853f;
// Password masks of texts up to this many bytes are built on the stack.
constexpr u32 kMaskStackBytes = 256;

// Gives null both for a null resource and for one of another class, so callers test the result
// alone. AsTexture below works the same way.
GFXFont* AsFont(Resource* resource) {
    return dynamic_cast<GFXFont*>(resource);
}

GFXTexture* AsTexture(Resource* resource) {
    return dynamic_cast<GFXTexture*>(resource);
}

bool HasText(const HUDElement* c) {
    return c->text.GetTextLength() > 0;
}

// The alpha byte multiplied once by the opacity.
u32 ScaleAlphaOnce(u32 color, float o) {
    if (o >= 1.0f) {
        return color;
    }
    // The alpha sits in the low byte and the mask keeps the other three channels: 0xFF000080 at
    // opacity 0.5 has alpha 128 * 0.5 = 64 and becomes 0xFF000040.
    return (color & 0xFFFFFF00u) | FloatToU8(static_cast<float>(color & 0xFFu) * o);
}

// Tint for check box images and list icons, which follow the opacity but not the component's
// foreground colour. An opacity of 0.2 gives 0.2 * 255 = 51, so 0x80808033.
u32 GreyWithOpacity(float o) {
    return o >= 1.0f ? 0x808080FFu : (0x80808000u | FloatToU8(o * 255.0f));
}

// The quad keeps the min and max pointers, not copies, so the caller's arrays must live until
// Shape has been called with it. The values fill OverlayQuad by position: a change in the order of
// its fields must be followed here. Callers set crops, width and height afterwards where they need
// other values.
GFXDevice::OverlayQuad PlainQuad(const float* min, const float* max, float rotation, u32 color, u8 blendMode,
                                 GFXTexture* texture) {
    return GFXDevice::OverlayQuad{min,  max,  rotation, 1,    color, blendMode, texture, 0.0f, 0.0f,
                                  0.0f, 0.0f, 0.0f,     0.0f, 1.0f,  1.0f,      1,       1,    4};
}

}  // namespace

// [SECTION] dispatch by kind

void RendererHUD::DrawContent(HUDElement* c, Placed& p) {
    switch (c->GetType()) {
        case HUDElement::kTypeButton:
            if (HasText(c)) {
                const float min[2] = {p.left, p.bottom};
                const float max[2] = {p.right, p.top};
                // A button shows its whole text: 0 and 0xFFFF, the largest u16, bound the visible
                // range, where a label or an edit passes its own.
                DrawComponentText(c, p, min, max, c->text.GetText(), 0, 0xFFFF, HUDElement::kNoCaret, 0);
            }
            break;
        case HUDElement::kTypeLabel:
            if (HasText(c)) {
                const HUDTree* tree = c->GetTree();
                // A label with no font of its own and none from its tree draws nothing, shadow
                // included. A component may stand outside a tree, so tree is tested before its
                // default font is asked for.
                if (AsFont(c->GetFont()) == nullptr && (tree == nullptr || AsFont(tree->GetDefaultFont()) == nullptr)) {
                    break;
                }
                const float min[2] = {p.left, p.bottom};
                const float max[2] = {p.right, p.top};
                DrawComponentText(c, p, min, max, c->text.GetText(), c->textVisibleFirst, c->textVisibleEnd,
                                  HUDElement::kNoCaret, 0);
            }
            break;
        case HUDElement::kTypeEdit:
            // Called even for an empty text, since a focused edit still has a caret to show.
            DrawEdit(c, p);
            break;
        case HUDElement::kTypeCheck:
            DrawCheck(c, p);
            break;
        case HUDElement::kTypeSlider:
            DrawSliderThumb(c, p);
            break;
        case HUDElement::kTypeMovie:
        case HUDElement::kTypeVideoCapture:
        case HUDElement::kTypeRenderMap:
        case HUDElement::kTypePixelMap:
            DrawImageKind(c, p);
            break;
        case HUDElement::kTypeList:
            DrawList(c, p);
            break;
        default:
            break;
    }
}

// [SECTION] texts, edits and check boxes

void RendererHUD::DrawComponentText(const HUDElement* c, const Placed& p, const float* min, const float* max,
                                    const char* text, u16 first, u16 end, u16 caret, u32 caretColor) {
    const HUDTree* tree = c->GetTree();
    GFXFont* font = AsFont(c->GetFont());
    // The component's own font wins; the tree's default is used only when that is missing or is
    // not a GFXFont.
    if (font == nullptr && tree != nullptr) {
        font = AsFont(tree->GetDefaultFont());
    }
    // One style serves both draws below: what they share is set once, while colour, cursor and
    // cursor colour are set before each call.
    GFXDevice::OverlayTextStyle style = {};
    style.utf8 = c->textEncoding != 0 ? 1 : 0;
    style.rightToLeft = c->textDirection != 0 ? 1 : 0;
    style.font = font;
    style.blendMode = c->blendMode;
    style.textHeight = c->textHeight;
    style.horizontalAlignment = c->textAlignmentH;
    style.verticalAlignment = c->textAlignmentV;
    style.monospaced = c->textMonospaced != 0 ? 1 : 0;
    style.letterSpacing = c->textLetterSpacing;
    style.lineSpacing = c->textLineSpacing;
    style.visibleFirst = first;
    style.visibleEnd = end;
    style.mipMapped = (c->flags & HUDElement::kFlagTextMipmapped) != 0 ? 1 : 0;
    // The shadow goes first so that the text lands on top of it. It is the same text moved by the
    // shadow offset, without a caret. A shadow weight of 1e-6 or less costs no second Text call.
    if (p.fShadow > 1e-6f) {
        const float smin[2] = {min[0] + shadowOffsetX, min[1] + shadowOffsetY};
        const float smax[2] = {max[0] + shadowOffsetX, max[1] + shadowOffsetY};
        style.color = p.shadow;
        style.cursor = HUDElement::kNoCaret;
        style.cursorColor = 0;
        Text(smin, smax, c->rotation, text, style, p.clip);
    }
    // These three must be set again here, as the shadow draw may have left its own colour and no
    // caret in the style.
    style.color = p.foreground;
    style.cursor = caret;
    style.cursorColor = caretColor;
    Text(min, max, c->rotation, text, style, p.clip);
}

// Shows the text, or stars in its place in password mode, and hands DrawComponentText a caret
// whose alpha follows a sine. caretTimer belongs to the renderer, so the edits it draws blink by
// the same clock.
void RendererHUD::DrawEdit(const HUDElement* c, const Placed& p) {
    const char* shown = c->text.GetText();
    const u32 length = c->text.GetTextLength();
    char stackMask[kMaskStackBytes];
    char* mask = nullptr;
    if ((c->kindFlags & HUDElement::kKindFlagEditPasswordMode) != 0) {
        // Strictly less than, because the terminator needs a byte too: a length of 255 and the
        // zero fill the 256 byte array, while a length of 256 takes 257 bytes from the heap.
        mask = length < kMaskStackBytes ? stackMask : static_cast<char*>(MEM_ALLOC(length + 1, kMemoryTagHUD));
        if (mask == nullptr) {
            // With no memory for the mask the edit is left blank; going on would draw the password
            // itself, as shown still points at it.
            return;
        }
        for (u32 i = 0; i < length; ++i) {
            mask[i] = '*';
        }
        mask[length] = '\0';
        shown = mask;
    }
    caretTimer.Update();
    const float s = static_cast<float>(std::sin(kTwoPi * caretTimer.GetElapsedSeconds()));
    const float a = static_cast<float>(p.foreground & 0xFFu) / 255.0f * s;
    // The negative half of the sine is cut to 0, so the caret swells and fades during one half
    // second and is gone for the next. With a foreground alpha of 255, 0.25 s gives sine 1 and
    // alpha 255, and 0.75 s gives sine -1 and alpha 0.
    const u32 caretAlpha = a <= 0.0f ? 0u : a >= 1.0f ? 255u : FloatToU8(a * 255.0f);
    const HUDTree* tree = c->GetTree();
    const bool focused = tree != nullptr && tree->GetFocusedElement() == c;
    // Only the element that holds its tree's focus gets a caret, so one outside a tree has none.
    const u16 caret = focused ? c->GetCaretCharacterIndex(false) : HUDElement::kNoCaret;
    const float min[2] = {p.left, p.bottom};
    const float max[2] = {p.right, p.top};
    DrawComponentText(c, p, min, max, shown != nullptr ? shown : "", c->textVisibleFirst, c->textVisibleEnd, caret,
                      (p.foreground & 0xFFFFFF00u) | caretAlpha);
    // The mask has to last until the text call is over. Free is given the same size that was
    // allocated, and the stack array must not be passed to it.
    if (mask != nullptr && mask != stackMask) {
        Memory::Free(mask, length + 1);
    }
}

void RendererHUD::DrawCheck(const HUDElement* c, const Placed& p) {
    // The box is as high as the component, and inverseAspect makes it square in pixels when it is
    // the target's height over its width: a height of 0.2 with 0.5625 gives a width of 0.1125, and
    // on 1920 by 1080 both are 108 pixels.
    const float boxWidth = p.h * inverseAspect;
    const float boxMin[2] = {p.centre[0] - p.w * 0.5f, p.centre[1] - p.h * 0.5f};
    const float boxMax[2] = {boxMin[0] + boxWidth, p.centre[1] + p.h * 0.5f};
    const bool checked = (c->kindFlags & HUDElement::kKindFlagCheckChecked) != 0;
    // Each state has its own image. When the one for the current state is missing no box is drawn,
    // yet the text below still starts one box width in.
    GFXTexture* image = AsTexture(checked ? c->GetForegroundImage() : c->GetAlternateImage());
    if (image != nullptr) {
        GFXDevice::OverlayQuad quad = PlainQuad(boxMin, boxMax, 0.0f, GreyWithOpacity(p.opacity), c->blendMode, image);
        // p.clip is ordered left, right, top, bottom, each a share of the quad's size.
        quad.cropLeft = p.clip[0];
        quad.cropRight = p.clip[1];
        quad.cropTop = p.clip[2];
        quad.cropBottom = p.clip[3];
        Shape(0, quad, 0.0f, 0.0f, 0.0f);
    }
    if (HasText(c)) {
        const float min[2] = {p.left + boxWidth, p.bottom};
        const float max[2] = {p.right, p.top};
        DrawComponentText(c, p, min, max, c->text.GetText(), 0, 0xFFFF, HUDElement::kNoCaret, 0);
    }
}

// [SECTION] slider thumb

void RendererHUD::DrawSliderThumb(const HUDElement* c, const Placed& p) {
    // k is the width of a square thumb as a share of the slider's width: height 0.1, width 0.8 and
    // inverseAspect 0.5 give 0.0625. A slider of no width gets 0 instead of a division by zero.
    const float k = p.w != 0.0f ? (p.h / p.w) * inverseAspect : 0.0f;
    // Signed, so a slider whose minimum is above its maximum works too: from 100 to 0, a value of
    // 25 gives -75 / -100 = 0.75. Equal ends leave t at 0.
    const i32 range = static_cast<i32>(c->sliderMax) - static_cast<i32>(c->sliderMin);
    const float t =
        range != 0 ? static_cast<float>(static_cast<i32>(c->sliderValue) - c->sliderMin) / static_cast<float>(range)
                   : 0.0f;
    const float width = p.right - p.left;
    const float height = p.top - p.bottom;
    float min[2] = {p.left, p.bottom};
    float max[2] = {p.right, p.top};
    const u8 type = c->barType;
    // Types 2 and 3 run vertically, 2 upwards and 3 downwards; the rest run horizontally, with 1
    // going from right to left.
    if (type == 2 || type == 3) {
        // The vertical case divides by k. The negated test also turns back a NaN.
        if (!(k > 1e-6f)) {
            return;
        }
        const float along = type == 2 ? t : 1.0f - t;
        // Here 1 / k is the thumb's share of the height, and the centre stops half a thumb short
        // of each end. With k = 4 the thumb takes 0.25: along 0 puts the centre at 0.125, along 1
        // at 0.875.
        const float centre = 1.0f / (2.0f * k) + (1.0f - 1.0f / k) * along;
        min[1] = p.bottom + (centre - 0.5f / k) * height;
        max[1] = p.bottom + (centre + 0.5f / k) * height;
    } else {
        const float along = type == 1 ? 1.0f - t : t;
        // The same travel along the width, with k itself as the share. At k = 0.0625, along 0
        // gives a centre of 0.03125, and the thumb's left edge meets the slider's.
        const float centre = k * 0.5f + (1.0f - k) * along;
        min[0] = p.left + (centre - k * 0.5f) * width;
        max[0] = p.left + (centre + k * 0.5f) * width;
    }
    Shape(0, PlainQuad(min, max, 0.0f, p.foreground, c->blendMode, AsTexture(c->GetForegroundImage())), 0.0f, 0.0f,
          0.0f);
}

// [SECTION] movies, video capture, render maps and pixel maps

void RendererHUD::DrawImageKind(const HUDElement* c, const Placed& p) {
    // A movie, render map or pixel map without a texture still draws its quad, in the foreground
    // colour and with a null texture; video capture returns early instead.
    GFXTexture* texture = nullptr;
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    switch (c->GetType()) {
        case HUDElement::kTypeMovie:
            if (MOVMovie* movie = dynamic_cast<MOVMovie*>(c->GetMovie())) {
                texture = movie->GetFrameTexture();
                if (texture != nullptr && texture->GetWidth() != 0 && texture->GetHeight() != 0 &&
                    movie->GetFrameWidth() != 0 && movie->GetFrameHeight() != 0) {
                    // A frame may fill only part of its texture, so the quad gets that part's
                    // share: a 640 by 480 frame in a 1024 by 512 texture gives 0.625 and 0.9375.
                    // Sizes of 0 leave both at 1 and are never divided by.
                    scaleU = static_cast<float>(movie->GetFrameWidth()) / static_cast<float>(texture->GetWidth());
                    scaleV = static_cast<float>(movie->GetFrameHeight()) / static_cast<float>(texture->GetHeight());
                }
            }
            break;
        case HUDElement::kTypeVideoCapture: {
            VIDDevice* video = Kernel::GetInstance()->GetVideoDevice();
            if (video == nullptr) {
                return;
            }
            texture = video->GetFrameTexture();
            u32 width = 0;
            u32 height = 0;
            // GetCaptureSize has to succeed before width and height are used, and the texture is
            // tested for null before its size is read.
            if (texture == nullptr || !video->GetCaptureSize(&width, &height) || texture->GetWidth() == 0 ||
                texture->GetHeight() == 0) {
                return;
            }
            scaleU = static_cast<float>(width) / static_cast<float>(texture->GetWidth());
            scaleV = static_cast<float>(height) / static_cast<float>(texture->GetHeight());
            break;
        }
        case HUDElement::kTypeRenderMap:
            if (const GFXRenderMap* map = dynamic_cast<GFXRenderMap*>(c->GetRenderMap())) {
                texture = map->GetTexture();
            }
            break;
        default:
            // DrawContent sends four kinds here and three have their own case, so what is left is
            // the pixel map.
            if (const GFXPixelMap* map = dynamic_cast<GFXPixelMap*>(c->GetPixelMap())) {
                texture = map->GetTexture();
            }
            break;
    }
    if (c->shapeType > 2) {
        return;
    }
    const float min[2] = {p.left, p.bottom};
    const float max[2] = {p.right, p.top};
    GFXDevice::OverlayQuad quad = PlainQuad(min, max, c->rotation, p.foreground, c->blendMode, texture);
    quad.cropLeft = p.clip[0];
    quad.cropRight = p.clip[1];
    quad.cropTop = p.clip[2];
    quad.cropBottom = p.clip[3];
    quad.width = scaleU;
    quad.height = scaleV;
    Shape(c->shapeType, quad, c->cornerRadius, c->ellipseStartAngle, c->ellipseEndAngle);
}

// [SECTION] lists

void RendererHUD::DrawListScrollBar(const HUDElement* c, const Placed& p, u32 trackColor, u32 sliderColor,
                                    u32 arrowColor) {
    const float sw = c->listScrollBarWidth;
    const float ah = c->listScrollBarArrowHeight;
    // X and Y turn a place within the list, 0 to 1 from left to right and from bottom to top, into
    // overlay coordinates. For a centre of 0 and a width of 0.8, X(1) is 0.4.
    auto X = [&](float u) { return p.centre[0] + (u - 0.5f) * p.w; };
    auto Y = [&](float v) { return p.centre[1] + (v - 0.5f) * p.h; };
    auto piece = [&](float x0, float y0, float x1, float y1, u32 color, Resource* image) {
        const float min[2] = {x0, y0};
        const float max[2] = {x1, y1};
        Shape(0, PlainQuad(min, max, c->rotation, color, c->blendMode, AsTexture(image)), 0.0f, 0.0f, 0.0f);
    };
    // End caps of the track and the slider are as high as an arrow.
    const float cap = ah * p.h;
    const float x0 = X(1.0f - sw);
    const float x1 = X(1.0f);

    // Track.
    const float trackBottom = Y(ah);
    const float trackTop = Y(1.0f - ah);
    Resource* trackTopImage = c->GetListScrollBarImage(2);
    Resource* trackMiddleImage = c->GetListScrollBarImage(3);
    Resource* trackBottomImage = c->GetListScrollBarImage(4);
    // The middle gives up one cap only at an end that has its own image, so the pieces meet
    // without overlapping, which would show under translucent colours. With height 1, centre 0 and
    // ah 0.1, the track runs from -0.4 to 0.4 and, with both end images, the middle from -0.3 to
    // 0.3.
    const float middleBottom = trackBottomImage != nullptr ? trackBottom + cap : trackBottom;
    const float middleTop = trackTopImage != nullptr ? trackTop - cap : trackTop;
    piece(x0, middleBottom, x1, middleTop, trackColor, trackMiddleImage);
    if (trackTopImage != nullptr) {
        piece(x0, trackTop - cap, x1, trackTop, trackColor, trackTopImage);
    }
    if (trackBottomImage != nullptr) {
        piece(x0, trackBottom, x1, trackBottom + cap, trackColor, trackBottomImage);
    }

    // Arrows.
    piece(x0, Y(1.0f - ah), x1, Y(1.0f), arrowColor, c->GetListScrollBarImage(0));
    piece(x0, Y(0.0f), x1, Y(ah), arrowColor, c->GetListScrollBarImage(1));

    // Slider.
    const Vector2 sliderMin = c->GetListScrollThumbMin();
    const Vector2 sliderMax = c->GetListScrollThumbMax();
    const float bottom = Y(sliderMin.y);
    const float top = Y(sliderMax.y);
    const float length = top - bottom;
    Resource* sliderTopImage = c->GetListScrollBarImage(5);
    Resource* sliderMiddleImage = c->GetListScrollBarImage(6);
    Resource* sliderBottomImage = c->GetListScrollBarImage(7);
    // A cap takes at most half the slider, so the two cannot cross. A length of 0.12 with a cap of
    // 0.1 gives two of 0.06 and no middle; a length of 0.3 leaves a middle of 0.1.
    const float topCap = sliderTopImage != nullptr ? std::fmin(length * 0.5f, cap) : 0.0f;
    const float bottomCap = sliderBottomImage != nullptr ? std::fmin(length * 0.5f, cap) : 0.0f;
    const float sx0 = X(sliderMin.x);
    const float sx1 = X(sliderMax.x);
    if (length - topCap - bottomCap > 1e-6f) {
        piece(sx0, bottom + bottomCap, sx1, top - topCap, sliderColor, sliderMiddleImage);
    }
    if (sliderTopImage != nullptr) {
        piece(sx0, top - topCap, sx1, top, sliderColor, sliderTopImage);
    }
    if (sliderBottomImage != nullptr) {
        piece(sx0, bottom, sx1, bottom + bottomCap, sliderColor, sliderBottomImage);
    }
}

void RendererHUD::DrawList(HUDElement* c, const Placed& p) {
    // Has to come first: the visible rows, their cut shares and the slider's corners are read
    // after it.
    c->UpdateListScroll();
    float f0 = 0.0f;
    float f1 = 0.0f;
    // f0 and f1 receive the hidden shares of the first and the last visible row.
    const i32 r0 = c->GetListFirstVisibleRow(&f0);
    const i32 r1 = c->GetListLastVisibleRow(&f1);

    const float o = p.opacity;
    const u32 oddColor = ScaleAlphaOnce(c->listItemsBackgroundColorOdd, o);
    const u32 evenColor = ScaleAlphaOnce(c->listItemsBackgroundColorEven, o);
    const u32 selectedColor = ScaleAlphaOnce(c->listItemsSelectedBackgroundColor, o);
    const u32 selectedTextColor = ScaleAlphaOnce(c->listItemsSelectedForegroundColor, o);
    const u32 textColor = ScaleAlphaOnce(c->foregroundColor, o);
    const u32 iconColor = GreyWithOpacity(o);
    // Drawn before the return below, so a list without rows still shows its scroll bar.
    DrawListScrollBar(c, p, ScaleAlphaOnce(c->listScrollBarBackgroundColor, o),
                      ScaleAlphaOnce(c->listScrollBarSliderColor, o), ScaleAlphaOnce(c->listScrollBarArrowColor, o));

    if (r0 < 0 || c->GetListRowCount() == 0 || r0 > r1) {
        return;
    }
    const HUDTree* tree = c->GetTree();
    GFXFont* font = AsFont(c->GetFont());
    if (font == nullptr && tree != nullptr) {
        font = AsFont(tree->GetDefaultFont());
    }
    const float areaLeft = p.centre[0] - 0.5f * p.w;
    // The rows leave the scroll bar's strip free: with centre 0, width 0.8 and a bar share of 0.1
    // they run from -0.4 to 0.32.
    const float areaRight = p.centre[0] + (0.5f - c->listScrollBarWidth) * p.w;
    const float areaWidth = areaRight - areaLeft;
    const float areaTop = p.centre[1] + 0.5f * p.h;
    const float rh = p.h * c->listRowHeight;
    for (i32 k = r0; k <= r1; ++k) {
        const HUDListRow* row = c->GetListRowAt(static_cast<u32>(k));
        if (row == nullptr) {
            break;
        }
        // The first row is raised by its hidden part: with areaTop 0.5, a row height of 0.2 and f0
        // 0.25 its top is 0.55, and the crop takes off the 0.05 that sticks out. The next row's
        // top is then 0.35.
        const float rowTop = areaTop - static_cast<float>(k - r0) * rh + f0 * rh;
        const float rowBottom = rowTop - rh;
        // A row that is both first and last gets both cuts.
        const float topCut = k == r0 ? f0 : 0.0f;
        const float bottomCut = k == r1 ? f1 : 0.0f;
        if (topCut >= 1.0f || bottomCut >= 1.0f) {
            continue;
        }
        const bool selected = (row->flags & HUDListRow::kFlagSelected) != 0;
        // Parity follows the row's index and not its place on screen, so a row keeps its colour
        // while the list scrolls.
        const u32 rowColor = selected ? selectedColor : (k % 2 == 0 ? evenColor : oddColor);
        Resource* rowImage = selected ? c->GetListItemsSelectedBackgroundImage() : c->GetListItemsBackgroundImage();
        const u32 rowTextColor = selected ? selectedTextColor : textColor;
        const float rowMin[2] = {areaLeft, rowBottom};
        const float rowMax[2] = {areaRight, rowTop};
        GFXDevice::OverlayQuad back =
            PlainQuad(rowMin, rowMax, c->rotation, rowColor, c->blendMode, AsTexture(rowImage));
        // The cut is a share of the full row quad, so a row image is cropped and not squeezed.
        back.cropTop = topCut;
        back.cropBottom = bottomCut;
        Shape(0, back, 0.0f, 0.0f, 0.0f);

        float x = areaLeft;
        // Column widths are shares of the row area. A cell shows one thing: its component, else
        // its icon, else its text.
        for (u32 col = 0; col < c->GetListColumnCount(); ++col) {
            const HUDListColumn* column = c->GetListColumnAt(col);
            const float cw = areaWidth * column->width;
            // A row may hold fewer cells than the list has columns; the missing ones become null
            // and stay empty.
            HUDElement* child = col < row->cellComponents.GetCount() ? row->cellComponents[col] : nullptr;
            Resource* icon = col < row->cellIcons.GetCount() ? row->cellIcons[col] : nullptr;
            const String* cellText = col < row->cellTexts.GetCount() ? &row->cellTexts[col] : nullptr;
            if (child != nullptr) {
                // A hidden child still owns its cell: the icon or text is not drawn in its place.
                if ((child->flags & HUDElement::kFlagVisible) != 0 && child->GetOpacity() != 0) {
                    const float cell[4] = {x, rowBottom, x + cw, rowTop};
                    RendererHUDFrame frame;
                    // The child's frame is the cell's centre and half its size, so offset plus or
                    // minus scale gives the cell's edges. The height is the full row's even for a
                    // cut row; the insets carry the cut. clipRect points at cell, which has to
                    // outlive the DrawComponent call.
                    frame.parentOffset[0] = x + cw * 0.5f;
                    frame.parentOffset[1] = (rowBottom + rowTop) * 0.5f;
                    frame.parentScale[0] = cw * 0.5f;
                    frame.parentScale[1] = rh * 0.5f;
                    frame.parentOpacity = o;
                    frame.clipRect = cell;
                    frame.clipInsets[2] = topCut;
                    frame.clipInsets[3] = bottomCut;
                    DrawComponent(child, frame);
                }
            } else if (icon != nullptr) {
                // Icons are square in the same way as the check box, as high as the full row.
                // Alignment 1 puts them left, 2 right and the rest in the middle.
                const float side = (rowTop - rowBottom) * inverseAspect;
                const float left = column->textAlignmentH == 1   ? x
                                   : column->textAlignmentH == 2 ? x + cw - side
                                                                 : x + (cw - side) * 0.5f;
                const float min[2] = {left, rowBottom};
                const float max[2] = {left + side, rowTop};
                GFXDevice::OverlayQuad quad =
                    PlainQuad(min, max, c->rotation, iconColor, c->blendMode, AsTexture(icon));
                quad.cropTop = topCut;
                quad.cropBottom = bottomCut;
                Shape(0, quad, 0.0f, 0.0f, 0.0f);
            } else if (cellText != nullptr && cellText->GetTextLength() > 0) {
                GFXDevice::OverlayTextStyle style = {};
                style.utf8 = c->textEncoding != 0 ? 1 : 0;
                style.rightToLeft = c->textDirection != 0 ? 1 : 0;
                style.font = font;
                style.color = rowTextColor;
                style.blendMode = c->blendMode;
                style.textHeight = c->textHeight;
                style.horizontalAlignment = column->textAlignmentH;
                style.verticalAlignment = column->textAlignmentV;
                style.monospaced = c->textMonospaced != 0 ? 1 : 0;
                style.letterSpacing = c->textLetterSpacing;
                style.lineSpacing = c->textLineSpacing;
                style.cursor = HUDElement::kNoCaret;
                // visibleFirst stays 0 from the zeroed style, so the whole text is in range.
                style.visibleEnd = 0xFFFF;
                style.mipMapped = (c->flags & HUDElement::kFlagTextMipmapped) != 0 ? 1 : 0;
                // The paddings are shares of the column's width: a column of 0.4 with a left
                // padding of 0.05 starts its text 0.02 in.
                const float min[2] = {x + cw * c->listTextLeftPadding, rowBottom};
                const float max[2] = {x + cw - cw * c->listTextRightPadding, rowTop};
                const float clip[4] = {0.0f, 0.0f, topCut, bottomCut};
                Text(min, max, c->rotation, cellText->GetText(), style, clip);
            }
            x += cw;
        }
    }
}
