// The HUD's draw list: which draws of a pass are left out for leaving no
// mark (no area, alpha 0, inside a later opaque quad), and that a draw left
// out is drawn again the pass its component shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "support/HUDMediaFakes.h"
#include "support/HUDOverlayRecorder.h"
#include "support/HUDScreenPass.h"

namespace {

// One pixel of a 1000 x 500 target.
const float kPixel[2] = {0.002f, 0.004f};

// Corners are left, bottom, right, top in target coordinates that run from -1 to 1. The colour's
// low byte is its alpha, so the default colour is fully opaque; whatever isn't set here keeps the
// struct's own default.
RendererHUDDraw Quad(float x0, float y0, float x1, float y1, u32 color = 0x102030FFu) {
    RendererHUDDraw d;
    d.shape = 0;
    d.quad.filled = 1;
    d.quad.color = color;
    d.corners[0] = x0;
    d.corners[1] = y0;
    d.corners[2] = x1;
    d.corners[3] = y1;
    return d;
}

// The text colour lives in style.color, while the quad underneath keeps Quad's opaque colour. A
// case that wants invisible text must therefore pass alpha 0 here. kNoCaret matters too, since a
// visible caret alone keeps a draw in the list.
RendererHUDDraw Text(u32 color) {
    RendererHUDDraw d = Quad(-0.1f, -0.1f, 0.1f, 0.1f);
    d.text = true;
    d.style.color = color;
    d.style.cursor = HUDElement::kNoCaret;
    return d;
}

// The draws' skipped flags, in order.
std::vector<bool> Culled(std::vector<RendererHUDDraw> draws) {
    // CullHUDDraws marks the draws in place, which is why the vector is taken by value: the cases
    // can hand over const draws and use the same one again.
    CullHUDDraws(draws.data(), static_cast<u32>(draws.size()), kPixel);
    std::vector<bool> out;
    for (const RendererHUDDraw& d : draws) {
        out.push_back(d.skipped);
    }
    return out;
}

// Each draw is culled alone, so nothing can cover it and only its own shape, colour and blend mode
// decide the result.
TEST(HUDDrawList, NoAreaAndAlphaZeroUnderKeepingBlendsAreLeftOut) {
    struct Case {
        const char* what;
        RendererHUDDraw draw;
        bool skipped;
    };
    // Shape 2 is the ellipse. Equal start and end angles leave it no sweep even though its
    // rectangle has area; the slice below differs only in sweeping 0.25 and has to stay.
    RendererHUDDraw pie = Quad(-0.5f, -0.5f, 0.5f, 0.5f);
    pie.shape = 2;
    pie.startAngle = 1.25f;
    pie.endAngle = 1.25f;
    RendererHUDDraw slice = pie;
    slice.endAngle = 1.5f;
    // Alpha 0 leaves the target as it was under modes 0 (blend) and 2 (add). Under multiply (1)
    // and a mode the list doesn't know (3) the draw is expected to stay, so alpha alone must not
    // decide.
    RendererHUDDraw clear = Quad(-1, -1, 1, 1, 0xFFFFFF00u);
    RendererHUDDraw added = clear;
    added.quad.blendMode = 2;
    RendererHUDDraw multiplied = clear;
    multiplied.quad.blendMode = 1;
    RendererHUDDraw unknownMode = clear;
    unknownMode.quad.blendMode = 3;
    // The text itself is invisible, but its caret has its own opaque colour at position 2, so the
    // draw still leaves a mark.
    RendererHUDDraw caret = Text(0xFFFFFF00u);
    caret.style.cursor = 2;
    caret.style.cursorColor = 0xFFFFFFFFu;
    const Case cases[] = {
        {"ellipse of no sweep", pie, true},
        {"ellipse slice", slice, false},
        {"alpha 0, blend", clear, true},
        {"alpha 0, add", added, true},
        {"alpha 0, multiply", multiplied, false},
        {"alpha 0, unknown mode", unknownMode, false},
        {"alpha 1", Quad(-1, -1, 1, 1, 0xFFFFFF01u), false},
        {"text of alpha 0", Text(0xFFFFFF00u), true},
        {"text of alpha 0 with a caret", caret, false},
        {"text", Text(0xFFFFFF80u), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(Culled({k.draw}), std::vector<bool>{k.skipped});
    }
}

// Each case culls a pair in draw order, and only a later draw can hide an earlier one. Most of the
// second draws are the cover with a single property changed, so a failing case points at the
// property that was misjudged.
TEST(HUDDrawList, ShapesInsideALaterOpaqueQuadAreLeftOut) {
    // The fake device has to be in the Kernel before the textures are made. The third argument of
    // MakeSizedTexture is the format: 1 counts as opaque here, 3 as having alpha.
    TextureMakingDevice formats;
    Kernel::GetInstance()->SetGraphicsDeviceForTests(&formats);
    GFXTexture* opaqueImage = MakeSizedTexture(4, 4, 1);
    GFXTexture* alphaImage = MakeSizedTexture(4, 4, 3);
    ASSERT_NE(opaqueImage, nullptr);
    ASSERT_NE(alphaImage, nullptr);

    const RendererHUDDraw cover = Quad(-0.5f, -0.5f, 0.5f, 0.5f);
    // An unfilled shape needs some margin inside the cover. This one is 0.1 in on each side, which
    // is 50 pixels across and 25 up at the size kPixel describes.
    RendererHUDDraw outline = Quad(-0.4f, -0.4f, 0.4f, 0.4f);
    outline.quad.filled = 0;
    RendererHUDDraw outlineAtEdge = outline;
    // Half a pixel is 0.001 across, so the left edge sits at -0.499. That is inside the cover by
    // plain comparison, yet too close for an outline to be dropped.
    outlineAtEdge.corners[0] = -0.5f + 0.5f * kPixel[0];
    // The left edge lies exactly on the cover's. A filled rectangle may share an edge and still be
    // hidden, as the case of the same rectangle shows, but an ellipse may not. The sweep of 6.28
    // keeps it from being dropped as an empty slice instead.
    RendererHUDDraw ellipseAtEdge = Quad(-0.5f, -0.4f, 0.4f, 0.4f);
    ellipseAtEdge.shape = 2;
    ellipseAtEdge.endAngle = 6.28f;
    // Its corners are well inside the cover, so it is the rotation alone that keeps it.
    RendererHUDDraw rotated = Quad(-0.1f, -0.1f, 0.1f, 0.1f);
    rotated.quad.rotation = 0.5f;
    // The change is a plain function pointer, so the lambdas in the table can't capture anything;
    // the two textures reach them as arguments instead.
    auto changedCover = [&](void (*change)(RendererHUDDraw*, GFXTexture*, GFXTexture*)) {
        RendererHUDDraw c = cover;
        change(&c, opaqueImage, alphaImage);
        return c;
    };
    struct Case {
        const char* what;
        RendererHUDDraw first;
        RendererHUDDraw second;
        // One flag per draw, first then second. The second is false throughout, as nothing is
        // drawn after it.
        std::vector<bool> skipped;
    };
    const Case cases[] = {
        {"inside", Quad(-0.2f, -0.2f, 0.2f, 0.2f), cover, {true, false}},
        {"the same rectangle", cover, cover, {true, false}},
        {"drawn after the cover", cover, Quad(-0.2f, -0.2f, 0.2f, 0.2f), {false, false}},
        {"out by a little", Quad(-0.2f, -0.2f, 0.2f, 0.5001f), cover, {false, false}},
        {"outline well inside", outline, cover, {true, false}},
        {"outline half a pixel in", outlineAtEdge, cover, {false, false}},
        {"ellipse on the edge", ellipseAtEdge, cover, {false, false}},
        {"rotated", rotated, cover, {false, false}},
        {"text inside", Text(0xFFFFFFFFu), cover, {false, false}},
        {"cover of an opaque image",
         Quad(-0.2f, -0.2f, 0.2f, 0.2f),
         changedCover([](RendererHUDDraw* c, GFXTexture* opaque, GFXTexture*) { c->quad.texture = opaque; }),
         {true, false}},
        {"cover of an image with alpha",
         Quad(-0.2f, -0.2f, 0.2f, 0.2f),
         changedCover([](RendererHUDDraw* c, GFXTexture*, GFXTexture* alpha) { c->quad.texture = alpha; }),
         {false, false}},
        {"cover of alpha 254",
         Quad(-0.2f, -0.2f, 0.2f, 0.2f),
         changedCover([](RendererHUDDraw* c, GFXTexture*, GFXTexture*) { c->quad.color = 0x102030FEu; }),
         {false, false}},
        {"cover added",
         Quad(-0.2f, -0.2f, 0.2f, 0.2f),
         changedCover([](RendererHUDDraw* c, GFXTexture*, GFXTexture*) { c->quad.blendMode = 2; }),
         {false, false}},
        {"cover outlined",
         Quad(-0.2f, -0.2f, 0.2f, 0.2f),
         changedCover([](RendererHUDDraw* c, GFXTexture*, GFXTexture*) { c->quad.filled = 0; }),
         {false, false}},
        {"cover rounded",
         Quad(-0.2f, -0.2f, 0.2f, 0.2f),
         changedCover([](RendererHUDDraw* c, GFXTexture*, GFXTexture*) { c->shape = 1; }),
         {false, false}},
        {"cover rotated",
         Quad(-0.2f, -0.2f, 0.2f, 0.2f),
         changedCover([](RendererHUDDraw* c, GFXTexture*, GFXTexture*) { c->quad.rotation = 0.1f; }),
         {false, false}},
        // Cropped to its right half: x from 0 to 0.5.
        {"outside the cover's crop",
         Quad(-0.2f, -0.2f, 0.2f, 0.2f),
         changedCover([](RendererHUDDraw* c, GFXTexture*, GFXTexture*) { c->quad.cropLeft = 0.5f; }),
         {false, false}},
        {"inside the cover's crop",
         Quad(0.1f, -0.2f, 0.2f, 0.2f),
         changedCover([](RendererHUDDraw* c, GFXTexture*, GFXTexture*) { c->quad.cropLeft = 0.5f; }),
         {true, false}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(Culled({k.first, k.second}), k.skipped);
    }
    // Anything between a shape and its cover does not keep it.
    EXPECT_EQ(Culled({Quad(-0.2f, -0.2f, 0.2f, 0.2f), Text(0xFFFFFFFFu), Quad(-0.3f, -0.3f, 0.3f, 0.3f, 0x11223344u),
                      cover}),
              (std::vector<bool>{true, false, true, false}));
    // The textures go first, while their device is still set. The Kernel must then let go of the
    // device, because formats is a local that ends with this test.
    opaqueImage->Release();
    alphaImage->Release();
    Kernel::GetInstance()->SetGraphicsDeviceForTests(nullptr);
}

// Through the screen pass: what the list leaves out one pass is drawn the
// next once its component shows.
class HUDDrawListPass : public HUDScreenPassTest {
protected:
    // The position names the component's centre, so x 0.2 with width 0.4 spans 0 to 0.4. With the
    // border colour at 0 a component adds at most one shape to the pass, which lets the tests
    // compare plain lists of colours.
    HUDElement* Make(float x, float y, float w, float h, u32 color) {
        HUDElement* c = tree.CreateComponent(HUDElement::kTypeContainer, nullptr);
        c->SetSize(w, h);
        c->position[0] = x;
        c->position[1] = y;
        c->borderColor = 0;
        c->backgroundColor = color;
        return c;
    }
    // The colours of one screen pass's shapes, in order.
    std::vector<u32> Pass() {
        std::vector<u32> colors;
        for (const HUDOverlayRecorder::Call& call : DrawTree()) {
            colors.push_back(call.color);
        }
        return colors;
    }
};

// The same component goes through two passes, so a skip remembered from the first would show up as
// a missing shape in the second.
TEST_F(HUDDrawListPass, AComponentFadingInIsDrawnOnceItsAlphaShows) {
    // Alpha 64 at opacity 8 rounds to 0 (the opacity squares into it).
    HUDElement* fading = Make(0, 0, 0.5f, 0.5f, 0x33669940u);
    fading->SetOpacity(8);
    EXPECT_TRUE(Pass().empty());
    // At opacity 64 the alpha comes to 64/255 * 64/255 * 64, about 4.03. That is faint but not 0,
    // so the draw has to come back with its red, green and blue unchanged.
    fading->SetOpacity(64);
    const std::vector<u32> shown = Pass();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0] & 0xFFFFFF00u, 0x33669900u);
    EXPECT_NE(shown[0] & 0xFFu, 0u);
}

// The small root spans 0 to 0.4 both ways and the panel -0.75 to 0.75. The panel is made later, is
// drawn later and so hides it. Each step below takes that cover away in a different way.
TEST_F(HUDDrawListPass, ARootHiddenByALaterOpaqueOneIsDrawnOnceUncovered) {
    Make(0.2f, 0.2f, 0.4f, 0.4f, 0x112233FFu);
    HUDElement* panel = Make(0, 0, 1.5f, 1.5f, 0x445566FFu);
    EXPECT_EQ(Pass(), std::vector<u32>{0x445566FFu});
    // The panel now spans 0.25 to 1.75 across, which leaves the small root's strip from 0 to 0.25
    // in view. Hiding part of a shape isn't enough to drop it.
    panel->position[0] = 1.0f;
    EXPECT_EQ(Pass(), (std::vector<u32>{0x112233FFu, 0x445566FFu}));
    panel->position[0] = 0.0f;
    // Back in its covering place but no longer opaque, the panel must let the root beneath show
    // through, so both are drawn.
    panel->SetOpacity(200);
    EXPECT_EQ(Pass().size(), 2u);
    panel->SetOpacity(255);
    // Opacity is full again, so only visibility differs: a hidden component adds no draw and can't
    // cover anything either.
    panel->SetVisible(false);
    EXPECT_EQ(Pass(), std::vector<u32>{0x112233FFu});
}

}  // namespace
