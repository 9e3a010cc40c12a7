// HUD trees drawn through the device's overlay on Mesa's software
// rasteriser and read back: placement, a clipping container and opacity
// reach the pixels, against a reference image; hidden texts stay undrawn;
// the sample HUD's panel and button show.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTemplate.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/GLHeadless.h"
#include "support/KernelDoubles.h"
#include "support/OverlayFonts.h"
#include "support/OverlayProgramTexts.h"
#include "support/SampleHUD.h"
#include "support/SpecialProgramTexts.h"
#include "support/TempDir.h"

namespace {

// HUD coordinates run from -1 to 1 on both axes, so one unit is 64 pixels here and a pixel is
// (coordinate + 1) * 64: x = 0.5 falls on column 96. The probe points in the tests rest on this
// size, as do the reference images.
constexpr u32 kWidth = 128;
constexpr u32 kHeight = 128;

class HeadlessMaker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, GFXDevice); }
};

class HUDHeadless : public ::testing::Test {
protected:
    // The kernel comes first because Dev() asks it for the device. The renderer is made by hand
    // rather than taken from the kernel, so it has to be given its device here and deleted in
    // TearDown.
    void SetUp() override {
        ASSERT_TRUE(Kernel::GetInstance()->Init(0));
        ASSERT_TRUE(InitHeadlessDevice(Dev(), kWidth, kHeight));
        InstallSpecialProgramTexts();
        InstallOverlayProgramTexts();
        renderer = MEM_NEW(kMemoryTagNone, Renderer);
        renderer->device = Dev();
    }
    void TearDown() override {
        // The tree is a fixture member and would otherwise be destroyed only after this function,
        // when the kernel is already shut down.
        tree.Reset();
        MEM_DELETE(renderer);
        Dev()->ReleaseShaderPrograms();
        RemoveSpecialProgramTexts();
        Kernel::GetInstance()->Shutdown();
    }
    static GFXDevice* Dev() { return Kernel::GetInstance()->GetGraphicsDevice(); }

    // Draws the tree as one complete frame and leaves the result in image, overwriting the
    // previous one. The clear is opaque black, so any other colour read back was put there by the
    // HUD.
    void DrawFrame() {
        ASSERT_TRUE(Dev()->BeginFrame(true, true, true));
        ASSERT_TRUE(Dev()->Clear(true, false, false, true, 0x000000FF, true, true, true, true));
        renderer->hud->QueueTree(&tree);
        EXPECT_TRUE(renderer->hud->Draw(true));
        // Read while the frame is still open, before EndFrame gives it up.
        ASSERT_TRUE(ReadWindow(Dev(), &image));
        Dev()->EndFrame();
        Dev()->ResetRenderState();
    }
    // Pixel (x, y) counted from the bottom-left.
    const u8* At(u32 x, u32 y) const { return image.Pixel(x, kHeight - 1 - y); }

    Renderer* renderer = nullptr;
    HUDTree tree;
    PNGImage image;
};

TEST_F(HUDHeadless, ClippedAndFadedComponentsReachThePixels) {
    // Left half: red (the overlay doubles the colour: 0x80 is full).
    HUDElement* left = tree.CreateComponent(HUDElement::kTypeContainer, nullptr);
    left->SetSize(1, 2);
    left->position[0] = -0.5f;
    left->backgroundColor = 0x800000FF;
    left->borderColor = 0;
    // Right half: a clipping container holding a green child that sticks
    // out above it.
    HUDElement* box = tree.CreateComponent(HUDElement::kTypeContainer, nullptr);
    box->SetSize(1, 1);
    box->position[0] = 0.5f;
    box->backgroundColor = 0;
    box->borderColor = 0;
    box->SetContainerClipping(true);
    HUDElement* child = tree.CreateComponent(HUDElement::kTypeContainer, nullptr);
    // From here the child is measured in the box's own -1 to 1 space: a height of 2 is the full
    // height of the box, not of the screen.
    box->AddChild(child);
    child->SetSize(2, 2);
    child->position[1] = 1.0f;  // -0 .. 1 of the box: its upper half outside
    child->backgroundColor = 0x008000FF;
    child->borderColor = 0;
    // Half-transparent blue in the lower right corner.
    HUDElement* faded = tree.CreateComponent(HUDElement::kTypeContainer, nullptr);
    faded->SetSize(0.5f, 0.5f);
    faded->position[0] = 0.75f;
    faded->position[1] = -0.75f;
    faded->backgroundColor = 0x000080FF;
    faded->borderColor = 0;
    // The doubled blue is full at 255, and 255 * 128 / 255 over black gives the 128 expected
    // below.
    faded->SetOpacity(128);

    DrawFrame();
    // Red on the left.
    EXPECT_GE(At(10, 64)[0], 250);
    EXPECT_LE(At(10, 64)[1], 5);
    // Green inside the box's upper half, black above the box.
    EXPECT_GE(At(96, 80)[1], 250);
    // Row 120 is y = 0.875. The unclipped child would reach up to y = 1 and colour it, but the box
    // ends at 0.5, so green here would mean that clipping failed.
    EXPECT_LE(At(96, 120)[1], 5);
    // Row 50 is y = -0.22, inside the box but below the child, which starts at y = 0; the box
    // itself has no background.
    EXPECT_LE(At(96, 50)[1], 5);
    // The faded square: blue at about half.
    const u8* blue = At(120, 8);
    EXPECT_NEAR(blue[2], 128, 12);
    EXPECT_LE(blue[0], 5);
    std::string why;
    // The probes above name what went wrong in a few places; the reference covers the rest of the
    // picture.
    EXPECT_TRUE(MatchReference("EngineCore/HighLevel/Rendering/references/hud-clips.png", image, &why)) << why;
}

// A text draws nothing when its label or a container holding it is hidden.
// A label put under a button is no child of it (only containers and lists
// hold children): it stays a root component and draws whatever the button
// shows.
TEST_F(HUDHeadless, HiddenTextsStayUndrawnAndALabelUnderAButtonStaysARoot) {
    GFXFont* font = MakeCellFont(0.5f);
    ASSERT_NE(font, nullptr);
    enum class Holder { kNone, kHiddenContainer, kVisibleContainer, kHiddenButton };
    struct Case {
        const char* what;
        Holder holder;
        bool labelVisible;
        bool drawn;
    };
    const Case cases[] = {
        {"a label", Holder::kNone, true, true},
        {"a hidden label", Holder::kNone, false, false},
        {"a label in a hidden container", Holder::kHiddenContainer, true, false},
        {"a hidden label in a shown container", Holder::kVisibleContainer, false, false},
        {"a label in a shown container", Holder::kVisibleContainer, true, true},
        {"a label put under a hidden button", Holder::kHiddenButton, true, true},
    };
    for (const Case& c : cases) {
        tree.Reset();
        HUDElement* label = tree.CreateComponent(HUDElement::kTypeLabel, nullptr);
        ASSERT_NE(label, nullptr);
        label->SetSize(1, 1);
        label->backgroundColor = 0;
        label->borderColor = 0;
        // Comes out white, as the overlay doubles colours.
        label->foregroundColor = 0x808080FF;
        label->SetFont(font);
        label->SetText(String("HUD"));
        label->SetVisible(c.labelVisible);
        if (c.holder != Holder::kNone) {
            const bool button = c.holder == Holder::kHiddenButton;
            HUDElement* holder =
                tree.CreateComponent(button ? HUDElement::kTypeButton : HUDElement::kTypeContainer, nullptr);
            ASSERT_NE(holder, nullptr);
            // Covers the whole screen but is fully transparent, so any lit pixel must come from
            // the label, even when the holder is shown.
            holder->SetSize(2, 2);
            holder->backgroundColor = 0;
            holder->borderColor = 0;
            holder->SetVisible(c.holder == Holder::kVisibleContainer);
            holder->AddChild(label);
            // Tells the two outcomes of AddChild apart: a container becomes the label's parent and
            // leaves one root, while a button leaves the parent null and both components at the
            // root.
            EXPECT_EQ(label->GetParent(), button ? nullptr : holder) << c.what;
            EXPECT_EQ(tree.GetRootComponentCount(), button ? 2u : 1u) << c.what;
        }
        DrawFrame();
        u32 lit = 0;
        for (u32 y = 0; y < kHeight; ++y) {
            for (u32 x = 0; x < kWidth; ++x) {
                const u8* p = At(x, y);
                lit += p[0] + p[1] + p[2] > 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(lit > 0, c.drawn) << c.what << ": " << lit << " pixels lit";
    }
    // The labels use the font, so they go before the test gives up its reference.
    tree.Reset();
    font->Release();
}

// The caret blinks on the game clock: a quarter second in, it is at full.
i64 gCaretMicroseconds = 0;
// Splits the count into whole seconds and the remainder: 10250000 becomes 10 and 250000.
void CaretClock(i64* seconds, i32* microseconds) {
    *seconds = gCaretMicroseconds / 1000000;
    *microseconds = static_cast<i32>(gCaretMicroseconds % 1000000);
}

// Leaves the position alone, so the box sits at the centre of its parent. With background 0 it is
// invisible and serves only to hold children.
HUDElement* AddBox(HUDTree& tree, u8 kind, float w, float h, u32 background) {
    HUDElement* c = tree.CreateComponent(kind, nullptr);
    c->SetSize(w, h);
    c->backgroundColor = background;
    c->borderColor = 0;
    return c;
}

// The kind can be changed because the focused edit case needs the same text set-up as the labels.
HUDElement* Label(HUDTree& tree, GFXFont* font, const char* text, u8 kind = HUDElement::kTypeLabel) {
    HUDElement* c = AddBox(tree, kind, 1.5f, 0.5f, 0);
    c->foregroundColor = 0x808080FF;
    c->textEncoding = 1;
    c->SetFont(font);
    c->SetText(String(text));
    return c;
}

// A hidden component's subtree draws no pixel and leaves nothing behind
// that a later draw would show: the frame holding it is byte for byte
// the frame without it, between components drawn before and after it
// (a panel, a shadowed label in each font). Shown, each subtree changes
// the frame, so each case can fail. A label put under a button is no
// child of it: with the button hidden, the frame is that of the label
// alone.
TEST_F(HUDHeadless, AHiddenSubtreeLeavesTheFrameAsWithoutIt) {
    GFXFont* cells = MakeCellFont(0.5f);
    GFXFont* paged = MakeTwoPageFont(64);
    ASSERT_NE(cells, nullptr);
    ASSERT_NE(paged, nullptr);
    // The fake clock stands at 10 seconds when caretTimer is reset and is then moved on by a
    // quarter second, where the blink's sine peaks. It stays there for every frame, so the caret
    // cannot make two frames differ by itself.
    gCaretMicroseconds = 10000000;
    // Puts the normal clock back on each way out of the test, including a failed ASSERT.
    struct ClockGuard {
        ClockGuard() { Timer::SetClock(&CaretClock); }
        ~ClockGuard() { Timer::SetClock(nullptr); }
    } clock;
    renderer->hud->caretTimer.Reset();
    gCaretMicroseconds += 250000;

    enum class Mode { kWithout, kHidden, kShown };
    struct Fonts {
        GFXFont* cells;
        GFXFont* paged;
    };
    using Add = void (*)(HUDTree&, const Fonts&, Mode);
    struct Case {
        const char* what;
        Add add;
    };
    const Case cases[] = {
        {"a label in a hidden container",
         [](HUDTree& t, const Fonts& f, Mode m) {
             if (m == Mode::kWithout) {
                 return;
             }
             HUDElement* box = AddBox(t, HUDElement::kTypeContainer, 1.5f, 1.5f, 0);
             box->AddChild(Label(t, f.cells, "HUD"));
             box->SetVisible(m == Mode::kShown);
         }},
        {"a label with flags 2 in a shown container",
         [](HUDTree& t, const Fonts& f, Mode m) {
             // The container is shown in all three modes, so it is added before the early return
             // and only the label makes the difference.
             HUDElement* box = AddBox(t, HUDElement::kTypeContainer, 1.5f, 1.5f, 0);
             if (m == Mode::kWithout) {
                 return;
             }
             HUDElement* label = Label(t, f.cells, "HUD");
             box->AddChild(label);
             // The two values differ only in bit 0. Writing flags directly tests that bit without
             // going through SetVisible.
             label->flags = m == Mode::kShown ? 3u : 2u;
         }},
        {"a label with flags 2 in a container with flags 2",
         [](HUDTree& t, const Fonts& f, Mode m) {
             if (m == Mode::kWithout) {
                 return;
             }
             HUDElement* box = AddBox(t, HUDElement::kTypeContainer, 1.5f, 1.5f, 0);
             HUDElement* label = Label(t, f.cells, "HUD");
             box->AddChild(label);
             box->flags = label->flags = m == Mode::kShown ? 3u : 2u;
         }},
        {"a label two levels under a hidden container",
         [](HUDTree& t, const Fonts& f, Mode m) {
             if (m == Mode::kWithout) {
                 return;
             }
             HUDElement* outer = AddBox(t, HUDElement::kTypeContainer, 1.5f, 1.5f, 0);
             // Fills the outer box exactly, because a child's size is measured in its parent's -1
             // to 1 space.
             HUDElement* inner = AddBox(t, HUDElement::kTypeContainer, 2.0f, 2.0f, 0);
             outer->AddChild(inner);
             inner->AddChild(Label(t, f.cells, "HUD"));
             outer->SetVisible(m == Mode::kShown);
         }},
        {"a label in a container of opacity 0",
         [](HUDTree& t, const Fonts& f, Mode m) {
             if (m == Mode::kWithout) {
                 return;
             }
             HUDElement* box = AddBox(t, HUDElement::kTypeContainer, 1.5f, 1.5f, 0);
             box->AddChild(Label(t, f.cells, "HUD"));
             // The container stays visible here; only its opacity keeps the label from the frame.
             box->SetOpacity(m == Mode::kShown ? 255 : 0);
         }},
        {"a label of new glyphs of a paged font in a hidden container",
         [](HUDTree& t, const Fonts& f, Mode m) {
             if (m == Mode::kWithout) {
                 return;
             }
             HUDElement* box = AddBox(t, HUDElement::kTypeContainer, 1.5f, 1.5f, 0);
             // The label that frame() adds afterwards uses the same paged font, so glyph work done
             // for the hidden text would be caught if it disturbed that label.
             box->AddChild(Label(t, f.paged, "\xD0\x91\xD0\x92W"));
             box->SetVisible(m == Mode::kShown);
         }},
        {"a focused edit with its caret in a hidden container",
         [](HUDTree& t, const Fonts& f, Mode m) {
             if (m == Mode::kWithout) {
                 return;
             }
             HUDElement* box = AddBox(t, HUDElement::kTypeContainer, 1.5f, 1.5f, 0);
             HUDElement* edit = Label(t, f.cells, "HUD", HUDElement::kTypeEdit);
             box->AddChild(edit);
             // Focus is given while the container is still shown. Hiding it afterwards leaves a
             // focused edit with a caret at full strength that must not reach the frame.
             EXPECT_TRUE(t.SetFocus(edit));
             edit->SetCaret(1, true);
             box->SetVisible(m == Mode::kShown);
             EXPECT_EQ(t.GetFocusedElement(), edit);  // hiding a parent keeps it
         }},
        {"a label in a cell of a hidden list",
         [](HUDTree& t, const Fonts& f, Mode m) {
             if (m == Mode::kWithout) {
                 return;
             }
             HUDElement* list = AddBox(t, HUDElement::kTypeList, 1.5f, 1.5f, 0);
             // A cell can take a child only in a row that exists, so an empty row is added first.
             list->AddListRow(String(""), nullptr);
             list->SetListCellChild(0, 0, Label(t, f.cells, "HUD"));
             list->SetVisible(m == Mode::kShown);
         }},
        {"a label with flags 2 in a cell of a shown list",
         [](HUDTree& t, const Fonts& f, Mode m) {
             HUDElement* list = AddBox(t, HUDElement::kTypeList, 1.5f, 1.5f, 0x102030FF);
             // List and row are present in every mode, so the row's own drawing cancels out in the
             // comparison.
             list->AddListRow(String(""), nullptr);
             if (m == Mode::kWithout) {
                 return;
             }
             HUDElement* label = Label(t, f.cells, "HUD");
             list->SetListCellChild(0, 0, label);
             label->flags = m == Mode::kShown ? 3u : 2u;
         }},
        {"a label put under a hidden button",
         [](HUDTree& t, const Fonts& f, Mode m) {
             // Unlike the other cases, the frame without the subtree still holds the label: it
             // stays a root, so hiding the button must leave exactly the label. When shown, the
             // button's grey background changes the frame.
             HUDElement* button =
                 m == Mode::kWithout ? nullptr : AddBox(t, HUDElement::kTypeButton, 1.5f, 1.5f, 0x404040FF);
             HUDElement* label = Label(t, f.cells, "HUD");
             if (button != nullptr) {
                 button->AddChild(label);
                 button->SetVisible(m == Mode::kShown);
             }
         }},
    };
    const Fonts fonts = {cells, paged};
    // Builds the same surroundings each time and lets the case add its part in the middle, so what
    // it leaves behind would show in the label drawn after it. The panel spans -1 to 0 on both
    // axes and so overlaps the case's centred box.
    auto frame = [&](const Case& c, Mode mode, PNGImage* out) {
        tree.Reset();
        tree.SetDefaultTextShadowColor(0x202020FF);
        HUDElement* panel = AddBox(tree, HUDElement::kTypeContainer, 1.0f, 1.0f, 0x304050FF);
        panel->position[0] = -0.5f;
        panel->position[1] = -0.5f;
        HUDElement* before = Label(tree, cells, "KS");
        before->position[1] = 0.75f;
        c.add(tree, fonts, mode);
        HUDElement* after = Label(tree, paged, TwoPageText());
        after->position[1] = -0.75f;
        DrawFrame();
        *out = image;
    };
    for (const Case& c : cases) {
        PNGImage with;
        PNGImage without;
        PNGImage shown;
        // The three frames share the renderer and the fonts; only the tree's content changes
        // between them.
        frame(c, Mode::kHidden, &with);
        frame(c, Mode::kWithout, &without);
        frame(c, Mode::kShown, &shown);
        ASSERT_EQ(with.rgba.size(), without.rgba.size()) << c.what;
        u32 differ = 0;
        u32 firstX = 0;
        u32 firstY = 0;
        for (u32 y = 0; y < kHeight; ++y) {
            for (u32 x = 0; x < kWidth; ++x) {
                // differ++ runs only for a pixel that differs, and its old value is 0 just once,
                // so the position kept is that of the first difference. Rows count from the top
                // here, as Pixel is used without the flip of At.
                if (std::memcmp(with.Pixel(x, y), without.Pixel(x, y), 4) != 0 && differ++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
        EXPECT_EQ(differ, 0u) << c.what << ": first at column " << firstX << ", row " << firstY;
        // Guards the check above: if the shown subtree were invisible too, the hidden frame would
        // match for the wrong reason.
        EXPECT_NE(shown.rgba, without.rgba) << c.what << " shown changes nothing";
    }
    tree.Reset();
    cells->Release();
    paged->Release();
}

// A size of 2 x 2 at the centre spans -1 to 1 on both axes, and the background is opaque. The
// question is put to the queue alone, with no frame drawn.
TEST_F(HUDHeadless, CoveringTreeIsDetected) {
    HUDElement* cover = tree.CreateComponent(HUDElement::kTypeContainer, nullptr);
    cover->SetSize(2, 2);
    cover->backgroundColor = 0x202020FF;
    renderer->hud->QueueTree(&tree);
    EXPECT_TRUE(renderer->hud->CoversScreen());
    renderer->hud->Clear();
}

TEST_F(HUDHeadless, OffscreenOutputIsDrawnIntoItsRenderMap) {
    TempDir dir;
    // The folder has to exist before Save can write the map into it.
    std::filesystem::create_directories(dir.Path() / "Resources" / "RenderMaps");
    Kernel::GetInstance()->SetRootFolder((dir.Path().string() + "/").c_str());
    {
        GFXRenderMap* made = static_cast<GFXRenderMap*>(GFXRenderMap::Allocate());
        made->SetName(String("Screen"));
        made->SetDesiredSize(64, 64);
        ASSERT_TRUE(made->Save());
        made->Release();
    }
    // The lower left quarter of the map in red.
    HUDElement* quarter = tree.CreateComponent(HUDElement::kTypeContainer, nullptr);
    quarter->SetSize(1, 1);
    quarter->position[0] = -0.5f;
    quarter->position[1] = -0.5f;
    quarter->backgroundColor = 0x800000FF;
    quarter->borderColor = 0;
    // Finds the map by the name it was saved under above, which is why it had to be written under
    // the root folder first.
    ASSERT_TRUE(tree.SetComponentOffscreenOutput(quarter, String("Screen")));
    GFXRenderMap* map = tree.GetOffscreenOutputAt(0)->GetRenderMap();
    // The texture is taken only after this call, which gives the map the 64 x 64 size it was saved
    // with.
    ASSERT_TRUE(map->ResizeToDesired());
    const GFXTexture* texture = map->GetTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->GetWidth(), 64u);

    GFXRenderTarget* target = Dev()->GetRenderTarget();
    // An unusual viewport on purpose: with the default one, a lost scale could not be told from a
    // restored one.
    const float viewport[4] = {0.25f, 0.0f, 0.5f, 1.0f};
    target->SetViewport(viewport);
    renderer->hud->QueueTree(&tree);
    EXPECT_TRUE(renderer->hud->DrawOffscreenOutputs());
    // The viewport scale comes back; the offset stays at 0.
    float after[4];
    target->GetViewport(after);
    EXPECT_EQ(after[0], 0.0f);
    EXPECT_EQ(after[2], 0.5f);
    EXPECT_EQ(after[3], 1.0f);
    renderer->hud->Clear();

    std::vector<u8> rgba;
    ASSERT_TRUE(ReadTexture(texture->GetDeviceHandle(), 64, 64, &rgba));
    // Four bytes per texel with the bottom row first: texel (8, 8) starts at byte 2080 and (56,
    // 56) at 14560. The red quarter covers columns and rows 0 to 31, so both probes lie well away
    // from its edge.
    const u8* lowerLeft = &rgba[(8 * 64 + 8) * 4];
    const u8* upperRight = &rgba[(56 * 64 + 56) * 4];
    EXPECT_GE(lowerLeft[0], 250);
    EXPECT_EQ(lowerLeft[3], 255);
    // Cleared to transparent black.
    EXPECT_EQ(upperRight[0], 0);
    EXPECT_EQ(upperRight[3], 0);
    tree.Reset();
    // The temporary folder goes when dir is destroyed, so the kernel must not keep pointing at it.
    Kernel::GetInstance()->SetRootFolder("");
}

TEST_F(HUDHeadless, SampleHUDIsDrawn) {
    std::string error;
    const sample_hud::PackFiles files = sample_hud::Files(&error);
    ASSERT_EQ(files.size(), 2u) << error;
    TempDir dir;
    for (const auto& [path, bytes] : files) {
        // The paths carry folders of their own, which must exist before the file is written.
        std::filesystem::create_directories((dir.Path() / path).parent_path());
        dir.Write(path, std::string(bytes.begin(), bytes.end()));
    }
    Kernel::GetInstance()->SetRootFolder((dir.Path().string() + "/").c_str());
    Resource* loaded =
        ResourceFactory::GetInstance()->GetResource(HUDTemplate::kType, String(sample_hud::kTemplateName));
    // Also catches a failed load, since dynamic_cast of a null pointer gives null. After it the
    // static_cast below is sound.
    ASSERT_NE(dynamic_cast<HUDTemplate*>(loaded), nullptr);
    ASSERT_TRUE(tree.InstantiateTemplate(static_cast<HUDTemplate*>(loaded), sample_hud::kTemplateName));
    loaded->Release();
    // Advances the tree by 0.048 seconds in all. Each DrawFrame replaces the image, so only the
    // third frame is compared.
    for (u32 frame = 0; frame < 3; ++frame) {
        tree.Update(0.016f);
        DrawFrame();
    }
    Kernel::GetInstance()->SetRootFolder("");
    std::string why;
    EXPECT_TRUE(MatchReference("EngineCore/HighLevel/Rendering/references/sample-hud.png", image, &why)) << why;
    // Outside the panel: the clear colour.
    EXPECT_LE(At(2, 2)[0] + At(2, 2)[1] + At(2, 2)[2], 6);
    // The panel's blue beside the title, right of the button.
    const u8* panel = At(99, 64);
    // Compares the channels with each other and not with an exact colour, so the check asks only
    // that the panel is clearly bluer than it is red.
    EXPECT_GT(panel[2], panel[0] + 20);
    // The orange button near its left end.
    const u8* button = At(42, 49);
    EXPECT_GT(button[0], 200);
    EXPECT_LT(button[2], 150);
}

}  // namespace
