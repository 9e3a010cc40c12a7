#pragma once

// RendererHUD: the HUD drawing of a view. Kernel::Render queues each
// user's tree; the user view draws the trees' offscreen outputs before the
// scene, asks whether a tree hides the whole frame, and draws the queued
// trees over the scene through the device's overlay operations.
//
// [SECTION] queued texts and drawing frames
// [SECTION] overlay output (device, or a recorder in tests)
// [SECTION] RendererHUD
//
// Drawing: RendererHUD.cpp (queues, whole-screen test, offscreen outputs,
// screen pass, placement, clipping, background and border);
// RendererHUDContents.cpp (what each kind draws inside its rectangle);
// RendererHUDList.cpp (the draw list of a pass and the draws it leaves
// out because they leave no mark).

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

class GFXFont;
class HUDElement;
class HUDTree;
class Renderer;

// [SECTION] queued texts and drawing frames

// One screen text queued for the next screen pass.
struct RendererHUDText {
    GFXFont* font = nullptr;  // one reference
    String text;
    float corner0[2] = {0.0f, 0.0f};  // left, bottom
    float corner1[2] = {0.0f, 0.0f};  // right, top
    u8 alignmentH = 0;
};

// What a parent hands to each child it draws.
struct RendererHUDFrame {
    float parentOffset[2] = {0.0f, 0.0f};
    float parentScale[2] = {1.0f, 1.0f};
    float parentOpacity = 1.0f;
    const float* clipRect = nullptr;                 // left, bottom, right, top; null: none
    float clipInsets[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // left, right, top, bottom
};

// One overlay draw of a pass, kept until the pass's list is complete.
struct RendererHUDDraw {
    bool text = false;
    u8 shape = 0;  // 0 quad, 1 rounded rectangle, 2 ellipse
    GFXDevice::OverlayQuad quad = {};  // min and max point at corners once submitted
    float corners[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // min x, min y, max x, max y
    float radius = 0.0f;
    float startAngle = 0.0f;
    float endAngle = 0.0f;
    float rotation = 0.0f;  // texts
    String string;
    GFXDevice::OverlayTextStyle style = {};
    float clip[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool skipped = false;
};

// Marks the draws of a pass that leave no mark in its target: a shape of
// no area (an ellipse of no sweep), a shape or a caretless text of alpha
// 0 under a blend that then keeps the target (modes 0 and 2), and a shape
// lying inside a later opaque, unrotated quad (blend mode 0, alpha 255,
// no texture alpha). pixel: one pixel of the target in overlay units, x
// and y, for the margin kept around edges.
void CullHUDDraws(RendererHUDDraw* draws, u32 count, const float* pixel);

// [SECTION] overlay output

// Where the HUD's overlay draws go. Without one installed they go to the
// device; tests install a recorder. shape: 0 quad, 1 rounded rectangle,
// 2 ellipse. clip: left, right, top, bottom fractions.
class RendererHUDOutput {
public:
    virtual ~RendererHUDOutput() = default;
    virtual bool BeginOverlay(bool intoTexture, float scale) = 0;
    virtual void EndOverlay() = 0;
    virtual void DrawShape(u8 shape, const GFXDevice::OverlayQuad& quad, float radius, float startAngle,
                           float endAngle) = 0;
    virtual void DrawText(const float* min, const float* max, float rotation, const char* text,
                          const GFXDevice::OverlayTextStyle& style, const float* clip) = 0;
};

// [SECTION] RendererHUD

class RendererHUD {
public:
    RendererHUD();
    ~RendererHUD();
    RendererHUD(const RendererHUD&) = delete;
    RendererHUD& operator=(const RendererHUD&) = delete;

    void SetRenderer(Renderer* owner) { renderer = owner; }
    // Appends a tree not queued yet and takes a reference.
    void QueueTree(HUDTree* tree);
    // Copies the text and takes a reference to the font.
    void QueueText(const float* corner0, const float* corner1, const String& text, GFXFont* font, u8 alignmentH);
    // True when a queued tree certainly hides the whole frame.
    bool CoversScreen() const;
    // Draws every queued tree's offscreen outputs into their render maps.
    bool DrawOffscreenOutputs();
    // The screen pass; with release set the queues are emptied afterwards.
    bool Draw(bool release);
    // Draws one component and what lies inside it.
    void DrawComponent(HUDElement* component, const RendererHUDFrame& frame);
    // Drops every queued text and tree without drawing.
    void Clear();

    // Nesting the drawing follows; deeper components are skipped.
    static constexpr u32 kMaxDepth = 64;

    Renderer* renderer = nullptr;
    Array<RendererHUDText> texts;
    Array<HUDTree*> trees;
    float aspect = 1.0f;
    float inverseAspect = 1.0f;
    float overlayScale = 1.0f;
    Timer caretTimer;
    float shadowOffsetX = 0.0f;
    float shadowOffsetY = 0.0f;
    // Null: the device.
    RendererHUDOutput* output = nullptr;

private:
    // The component's drawing frame once placed and clipped.
    struct Placed {
        float left, bottom, right, top;
        float centre[2];
        float w, h;
        float opacity;
        float clip[4];  // left, right, top, bottom
        u32 background, foreground, border, shadow;
        float fBackground, fForeground, fBorder, fShadow;
    };

    GFXDevice* Device() const;
    bool BeginOverlay(GFXDevice* device, bool intoTexture, float scale);
    void EndOverlay(GFXDevice* device);
    void Shape(u8 shape, const GFXDevice::OverlayQuad& quad, float radius, float startAngle, float endAngle);
    void Text(const float* min, const float* max, float rotation, const char* text,
              const GFXDevice::OverlayTextStyle& style, const float* clip);
    void DrawOutline(const HUDElement* component, const Placed& p, bool clipped);
    void DrawOffscreenOutput(HUDTree* tree, u32 index);

    // RendererHUDList.cpp: the overlay draws of a pass are listed between
    // these two, then culled and submitted in order; width and height are
    // the target's pixels.
    void BeginList();
    void SubmitList(u32 width, u32 height);
    void Submit(RendererHUDDraw& draw);

    // RendererHUDContents.cpp
    void DrawContent(HUDElement* component, Placed& p);
    void DrawComponentText(const HUDElement* component, const Placed& p, const float* min, const float* max,
                           const char* text, u16 first, u16 end, u16 caret, u32 caretColor);
    void DrawEdit(const HUDElement* component, const Placed& p);
    void DrawCheck(const HUDElement* component, const Placed& p);
    void DrawSliderThumb(const HUDElement* component, const Placed& p);
    void DrawImageKind(const HUDElement* component, const Placed& p);
    void DrawList(HUDElement* component, const Placed& p);
    void DrawListScrollBar(const HUDElement* component, const Placed& p, u32 trackColor, u32 sliderColor,
                           u32 arrowColor);

    // Components on the way down from the root being drawn, for cycles.
    HUDElement* mPath[kMaxDepth] = {};
    u32 mDepth = 0;
    bool mDepthWarned = false;
    bool mCycleWarned = false;
    Array<RendererHUDDraw> mDraws;
    bool mListing = false;
};
