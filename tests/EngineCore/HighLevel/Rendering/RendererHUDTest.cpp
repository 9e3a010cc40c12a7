// HUD drawing recorded at the overlay calls: queueing, the whole-screen
// test, placement, clipping, opacity, progress bars, and the guards
// against deep or cyclic trees.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "support/HUDMediaFakes.h"
#include "support/HUDOverlayRecorder.h"
#include "support/HUDScreenPass.h"
#include "support/LogRecorder.h"

namespace {

// The tree, the HUD renderer, the recorder and DrawTree come from the base fixture. The tests
// build components in the tree, draw it and compare the overlay calls that were recorded.
class HUDDraw : public HUDScreenPassTest {
protected:
    // A component starts out as a root and moves under the parent only if AddChild accepts it; the
    // depth test relies on a refused one staying a root. A child's position and size are relative
    // to its parent, with -1 to 1 spanning the parent's rectangle.
    HUDElement* Make(u8 kind, float x, float y, float w, float h, HUDElement* parent = nullptr) {
        HUDElement* c = tree.CreateComponent(kind, nullptr);
        c->SetSize(w, h);
        c->position[0] = x;
        c->position[1] = y;
        c->borderColor = 0;
        if (parent != nullptr) {
            parent->AddChild(c);
        }
        return c;
    }
};

TEST_F(HUDDraw, QueueKeepsOneReferencePerTreeUntilReleased) {
    const i32 before = tree.GetRefCount();
    // Queueing the same tree again must neither add an entry nor take a second reference, and null
    // is ignored. Otherwise the single release at the end of the frame would leave the count too
    // high.
    hud->QueueTree(&tree);
    hud->QueueTree(&tree);
    hud->QueueTree(nullptr);
    EXPECT_EQ(hud->trees.GetCount(), 1u);
    EXPECT_EQ(tree.GetRefCount(), before + 1);
    // Without the release flag the tree stays for the second eye.
    hud->Draw(false);
    EXPECT_EQ(hud->trees.GetCount(), 1u);
    hud->Draw(true);
    EXPECT_EQ(hud->trees.GetCount(), 0u);
    EXPECT_EQ(tree.GetRefCount(), before);
    hud->QueueTree(&tree);
    // Clear gives the reference back without drawing, for a queue that is dropped before its
    // frame.
    hud->Clear();
    EXPECT_EQ(tree.GetRefCount(), before);
}

// The overlay is asked to begin once and refuses. The queue's reference has to be given back all
// the same, or each refused frame would keep the tree alive.
TEST_F(HUDDraw, RefusedOverlayDrawsNothingButStillReleases) {
    Make(HUDElement::kTypeContainer, 0, 0, 1, 1);
    recorder.refuse = true;
    const i32 before = tree.GetRefCount();
    EXPECT_TRUE(DrawTree().empty());
    EXPECT_EQ(tree.GetRefCount(), before);
    EXPECT_EQ(recorder.begins, 1);
}

TEST_F(HUDDraw, OriginsMoveTheRectangle) {
    struct Case {
        u8 origin;
        float left, bottom;
    };
    // A 0.5 x 0.5 component at (0, 0): the position names another point.
    const Case cases[] = {{0, -0.25f, -0.25f}, {1, 0.0f, -0.25f},  {2, -0.5f, -0.25f}, {3, -0.25f, -0.5f},
                          {4, -0.25f, 0.0f},   {5, 0.0f, -0.5f},   {6, -0.5f, -0.5f},  {7, 0.0f, 0.0f},
                          {8, -0.5f, 0.0f},    {9, -0.25f, -0.25f}};
    // Taking 0 as the centre, the origins 1 to 4 name the middle of the left, right, top and
    // bottom edges, and 5 to 8 the top-left, top-right, bottom-left and bottom-right corners.
    // Origin 9 is past the list and falls back to the centre. For 5, left 0 and bottom -0.5 put
    // the top at 0.
    HUDElement* c = Make(HUDElement::kTypeContainer, 0, 0, 0.5f, 0.5f);
    c->backgroundColor = 0xFF0000FF;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.origin);
        c->origin = k.origin;
        const auto& calls = DrawTree();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_FLOAT_EQ(calls[0].min[0], k.left);
        EXPECT_FLOAT_EQ(calls[0].min[1], k.bottom);
        EXPECT_FLOAT_EQ(calls[0].max[0], k.left + 0.5f);
        EXPECT_FLOAT_EQ(calls[0].max[1], k.bottom + 0.5f);
    }
    // Origin 5 at the target's top-left corner puts the component's there.
    c->origin = 5;
    c->position[0] = -1.0f;
    c->position[1] = 1.0f;
    const auto& calls = DrawTree();
    ASSERT_EQ(calls.size(), 1u);
    // The y axis points up, so the component's top is max[1], not min[1].
    EXPECT_FLOAT_EQ(calls[0].min[0], -1.0f);
    EXPECT_FLOAT_EQ(calls[0].max[1], 1.0f);
}

TEST_F(HUDDraw, PixelAlignedEdgesLandOnPixelCentres) {
    HUDElement* c = Make(HUDElement::kTypeContainer, 0, 0, 1.0f, 1.0f);
    c->flags |= HUDElement::kFlagPixelAligned;
    const auto& calls = DrawTree();
    ASSERT_EQ(calls.size(), 1u);
    // 1024 pixels across: -0.5 is pixel edge 256, snapped to the centre of
    // pixel 256 from the left; 512 pixels up.
    EXPECT_FLOAT_EQ(calls[0].min[0], (-256.0f + 0.5f) * 2.0f / 1024.0f);
    // Both edges move by the same half pixel, so the size stays at 512 by 256 pixels. The left
    // edge goes from -256 to -255.5 pixels, which is about -0.499.
    EXPECT_FLOAT_EQ(calls[0].max[0], (256.0f + 0.5f) * 2.0f / 1024.0f);
    EXPECT_FLOAT_EQ(calls[0].min[1], (-128.0f + 0.5f) * 2.0f / 512.0f);
    EXPECT_FLOAT_EQ(calls[0].max[1], (128.0f + 0.5f) * 2.0f / 512.0f);
}

TEST_F(HUDDraw, OpacityMultipliesDownTheTreeAndSquaresIntoTheAlpha) {
    HUDElement* parent = Make(HUDElement::kTypeContainer, 0, 0, 1, 1);
    // A background of 0 and no border leave the parent without a draw of its own, so the only
    // recorded call is the child's.
    parent->backgroundColor = 0;
    parent->SetOpacity(128);
    HUDElement* child = Make(HUDElement::kTypeContainer, 0, 0, 1, 1, parent);
    child->SetOpacity(128);
    child->backgroundColor = 0x336699C8;  // alpha 200
    const auto& calls = DrawTree();
    ASSERT_EQ(calls.size(), 1u);
    // Parent and child opacity multiply to about 0.252. The colour's alpha then enters twice,
    // 0.252 * 200/255 * 200 = 39.5, and the cast cuts that to 39. Rounding instead would give 40
    // and fail the exact comparison.
    const float o = (128.0f / 255.0f) * (128.0f / 255.0f);
    EXPECT_NEAR(o, 0.25f, 0.01f);
    EXPECT_EQ(calls[0].color, 0x33669900u | static_cast<u32>(o * 200.0f / 255.0f * 200.0f));
    // An opacity wave at the tree's time multiplies in, capped at 1.
    child->SetOpacityWave(0, 0.5f, 0, 0, 0);
    const auto& waved = DrawTree();
    ASSERT_EQ(waved.size(), 1u);
    // The wave contributes a factor of 0.5 here, so the alpha is 19.76, cut to 19.
    const float ow = o * 0.5f;
    EXPECT_EQ(waved[0].color, 0x33669900u | static_cast<u32>(ow * 200.0f / 255.0f * 200.0f));
}

// A clip doesn't shrink the recorded rectangle. Its corners stay uncut, and the crop holds the
// share removed from the left, right, top and bottom, in that order.
TEST_F(HUDDraw, ClippingContainersCutTheirChildren) {
    // A clipping container over -0.5..0.5; a container B over 0.25..0.75
    // in it, whose child fills it.
    HUDElement* outer = Make(HUDElement::kTypeContainer, 0, 0, 1, 1);
    outer->backgroundColor = 0;
    outer->SetContainerClipping(true);
    struct Case {
        const char* what;
        float childX;   // in the outer container, or
        i32 innerClip;  // -1: no inner container; else B clips (1) or not (0)
        bool drawn;
    };
    const Case cases[] = {
        {"half outside", 1.0f, -1, true},
        {"wholly outside", 2.0f, -1, false},
        {"nested clips intersect", 0.0f, 1, true},
        {"a plain container passes the clip on", 0.0f, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        HUDElement* inner = nullptr;
        HUDElement* child = nullptr;
        if (k.innerClip < 0) {
            // Child x 1.0 in a parent reaching 0.5 to each side puts the centre at 0.5, so the
            // child spans 0.25 to 0.75 and loses its right half. With x 2.0 it spans 0.75 to 1.25,
            // all beyond the clip at 0.5.
            child = Make(HUDElement::kTypeContainer, k.childX, 0, 1, 1, outer);
        } else {
            inner = Make(HUDElement::kTypeContainer, 1.0f, 0, 1, 1, outer);
            inner->backgroundColor = 0;
            inner->SetContainerClipping(k.innerClip == 1);
            // Size 2 fills the inner container, so the child has the same 0.25 to 0.75 as in the
            // first case. The same checks then serve whether the inner container clips or just
            // hands the outer clip down.
            child = Make(HUDElement::kTypeContainer, 0, 0, 2, 2, inner);
        }
        child->backgroundColor = 0xFFFFFFFF;
        const auto& calls = DrawTree();
        if (!k.drawn) {
            EXPECT_TRUE(calls.empty());
        } else {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_FLOAT_EQ(calls[0].min[0], 0.25f);
            EXPECT_FLOAT_EQ(calls[0].max[0], 0.75f);
            EXPECT_NEAR(calls[0].crop[0], 0.0f, 1e-6f);
            EXPECT_NEAR(calls[0].crop[1], 0.5f, 1e-6f);
            EXPECT_NEAR(calls[0].crop[2], 0.0f, 1e-6f);
            EXPECT_NEAR(calls[0].crop[3], 0.0f, 1e-6f);
        }
        // The outer container is shared by all cases, so it must be empty again before the next
        // one. The child goes before the container that holds it; inner is null in the cases
        // without one.
        tree.DestroyComponent(child);
        tree.DestroyComponent(inner);
    }
    // Nested clips cut by both: B clips at its top too when the outer one
    // is lower than it.
    outer->SetSize(1, 0.5f);                                                        // -0.25..0.25 up
    HUDElement* inner = Make(HUDElement::kTypeContainer, 1.0f, 1.0f, 1, 2, outer);  // 0.25..0.75, 0..0.5
    inner->backgroundColor = 0;
    inner->SetContainerClipping(true);
    HUDElement* child = Make(HUDElement::kTypeContainer, 0, 0, 2, 2, inner);
    child->backgroundColor = 0xFFFFFFFF;
    const auto& calls = DrawTree();
    ASSERT_EQ(calls.size(), 1u);
    // The outer clip ends at 0.5 across and 0.25 up, while the child spans 0.25 to 0.75 and 0 to
    // 0.5. It loses half on the right and half at the top.
    EXPECT_NEAR(calls[0].crop[1], 0.5f, 1e-6f);
    EXPECT_NEAR(calls[0].crop[2], 0.5f, 1e-6f);
}

// The bar is cut by cropping, not by resizing, so the side named in each case is the one that
// empties. Type 0 loses its right side, which means it fills from the left. Type 7 isn't a known
// type and behaves like 0.
TEST_F(HUDDraw, ProgressBarsCutTheirBackgroundByTheValue) {
    struct Case {
        u8 type;
        u32 side;  // crop index: left, right, top, bottom
    };
    const Case cases[] = {{0, 1}, {1, 0}, {2, 2}, {3, 3}, {7, 1}};
    HUDElement* bar = Make(HUDElement::kTypeProgress, 0, 0, 1, 0.2f);
    bar->backgroundColor = 0x00FF00FF;
    bar->borderColor = 0xFFFFFFFF;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        bar->barType = k.type;
        bar->progressValue = 128;
        const auto& calls = DrawTree();
        // The background is drawn first and the unfilled border after it, so the border stays on
        // top.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].filled, 1);
        for (u32 i = 0; i < 4; ++i) {
            // A value of 128 out of 255 removes 1 - 0.502 = 0.498 from the one side and nothing
            // from the other three.
            EXPECT_NEAR(calls[0].crop[i], i == k.side ? 1.0f - 128.0f / 255.0f : 0.0f, 1e-6f);
        }
        EXPECT_EQ(calls[1].filled, 0);
    }
    // Empty: only the border.
    bar->barType = 0;
    bar->progressValue = 0;
    const auto& calls = DrawTree();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].filled, 0);
    EXPECT_EQ(calls[0].color, 0xFFFFFFFFu);
}

TEST_F(HUDDraw, DegenerateComponentsAreSkipped) {
    // Not a number needs its own case because every ordered comparison with it is false, so a test
    // such as size <= 0 lets it through.
    const float cases[][2] = {{0.0f, 1.0f}, {1.0f, 0.0f}, {NAN, 1.0f}, {1.0f, INFINITY}};
    for (const auto& size : cases) {
        HUDElement* c = Make(HUDElement::kTypeContainer, 0, 0, size[0], size[1]);
        // Background and border are both visible, so only the size can be the reason that nothing
        // is drawn.
        c->backgroundColor = 0xFFFFFFFF;
        c->borderColor = 0xFFFFFFFF;
        EXPECT_TRUE(DrawTree().empty());
        tree.DestroyComponent(c);
    }
}

// Both halves put links straight into the child lists, going around AddChild, and both must undo
// them before the test ends so that the tree is left with a sound structure.
TEST_F(HUDDraw, DepthIsCappedAndCyclesAreSkippedWithOneWarningAFrame) {
    LogRecorder log;
    // As deep a chain as the tree allows, then a few levels linked past it
    // by hand, as broken data could.
    std::vector<HUDElement*> chain;
    HUDElement* parent = nullptr;
    // Not quite opaque: each level would hide the one before.
    for (u32 i = 0; i < 70; ++i) {
        HUDElement* c = Make(HUDElement::kTypeContainer, 0, 0, 2, 2, parent);
        c->backgroundColor = 0xFFFFFFFE;
        chain.push_back(c);
        parent = c;
    }
    std::vector<HUDElement*> forced;
    for (u32 i = 1; i < 70; ++i) {
        // A mismatch marks a link that AddChild refused. The component is taken off the roots
        // first, or it would be drawn once as a root and again through the forced link.
        if (chain[i]->GetParent() != chain[i - 1]) {
            tree.RemoveRootComponent(chain[i]);
            // Adding to the list directly leaves the child's own parent pointer alone. The loop
            // that repairs the roots further down depends on that to find the same components
            // again.
            chain[i - 1]->GetChildren().Add(chain[i]);
            forced.push_back(chain[i - 1]);
        }
    }
    // Every level is a visible full-screen shape, so the number of calls is exactly the number of
    // levels drawn.
    EXPECT_EQ(DrawTree().size(), RendererHUD::kMaxDepth);
    EXPECT_EQ(DrawTree().size(), RendererHUD::kMaxDepth);
    // One warning a frame.
    EXPECT_EQ(log.CountPrefix("HUD : components nested deeper"), 2);
    for (HUDElement* c : forced) {
        // Each of these parents has just the forced child in its list, so clearing it breaks no
        // proper link.
        c->GetChildren().Clear(false);
    }
    for (u32 i = 1; i < 70; ++i) {
        if (chain[i]->GetParent() != chain[i - 1]) {
            // Puts each component back on the root list it was taken from, now that no child list
            // holds it.
            tree.AddRootComponent(chain[i]);
        }
    }

    // A cycle: the second level holds the root again.
    for (HUDElement* c : chain) {
        // Hidden, the whole old chain adds no draws, and the count below belongs to the cycle
        // alone.
        c->SetVisible(false);
    }
    HUDElement* a = Make(HUDElement::kTypeContainer, 0, 0, 2, 2);
    HUDElement* b = Make(HUDElement::kTypeContainer, 0, 0, 1, 1, a);
    a->backgroundColor = 0xFFFFFFFF;
    b->backgroundColor = 0xFFFFFFFF;
    // The walk goes from a to b and meets a again. It must stop there, leaving one draw for each
    // of the two. Being opaque does no harm here: b is drawn after a but is smaller, so it doesn't
    // hide it.
    b->GetChildren().Add(a);
    EXPECT_EQ(DrawTree().size(), 2u);
    EXPECT_EQ(log.CountPrefix("HUD : a component inside itself"), 1);
    // The cycle has to be broken before the tree is torn down, since anything that walks the
    // children would otherwise go round in it.
    b->GetChildren().Clear(false);
}

// The base component passes the test, and each other case changes one thing about it. Near misses
// such as opacity 254, width 1.99 or a shift of 0.01 show that almost covering the screen doesn't
// count.
TEST_F(HUDDraw, CoversScreenOnlyForAnOpaqueFullScreenRectangle) {
    TextureMakingDevice formats;
    Kernel::GetInstance()->SetGraphicsDeviceForTests(&formats);
    GFXTexture* opaque = MakeSizedTexture(4, 4, 1);
    GFXTexture* alpha = MakeSizedTexture(4, 4, 3);
    ASSERT_NE(opaque, nullptr);
    ASSERT_NE(alpha, nullptr);
    struct Case {
        const char* what;
        void (*change)(HUDElement* c, GFXTexture* alpha);
        bool covers;
    };
    const Case cases[] = {
        {"opaque, format 1", [](HUDElement*, GFXTexture*) {}, true},
        {"format 3", [](HUDElement* c, GFXTexture* a) { c->SetBackgroundImage(a); }, false},
        {"opacity 254", [](HUDElement* c, GFXTexture*) { c->SetOpacity(254); }, false},
        {"opacity wave", [](HUDElement* c, GFXTexture*) { c->SetOpacityWave(1, 1, 0, 0, 1); }, false},
        {"aspect corrected", [](HUDElement* c, GFXTexture*) { c->flags |= HUDElement::kFlagAspectRatioCorrected; },
         false},
        {"background alpha", [](HUDElement* c, GFXTexture*) { c->backgroundColor = 0x000000FE; }, false},
        {"rounded", [](HUDElement* c, GFXTexture*) { c->shapeType = 1; }, false},
        {"too small", [](HUDElement* c, GFXTexture*) { c->SetSize(1.99f, 2.0f); }, false},
        {"moved", [](HUDElement* c, GFXTexture*) { c->position[1] = 0.01f; }, false},
        {"hidden", [](HUDElement* c, GFXTexture*) { c->SetVisible(false); }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh tree for each case keeps one case's change from reaching the next.
        HUDTree one;
        HUDElement* c = one.CreateComponent(HUDElement::kTypeContainer, nullptr);
        c->SetSize(2, 2);
        c->backgroundColor = 0x000000FF;
        c->SetBackgroundImage(opaque);
        // Applied last, so that it overrides the opaque setup above; the format 3 case, for one,
        // replaces the image.
        k.change(c, alpha);
        hud->QueueTree(&one);
        EXPECT_EQ(hud->CoversScreen(), k.covers);
        // The queue's reference must be gone before the local tree goes out of scope at the end of
        // this pass of the loop.
        hud->Clear();
    }
    // With nothing queued there is nothing to cover the screen.
    EXPECT_FALSE(hud->CoversScreen());
    opaque->Release();
    alpha->Release();
    // The Kernel must not keep pointing at formats, which is a local of this test. The textures
    // are released before that, while the device is still set.
    Kernel::GetInstance()->SetGraphicsDeviceForTests(nullptr);
}

}  // namespace
