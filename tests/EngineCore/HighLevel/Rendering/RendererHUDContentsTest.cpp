// What each kind of HUD component draws inside its rectangle, recorded at
// the overlay calls: slider thumbs, edit carets and password masks, list
// rows and scroll bars, check boxes and text shadows.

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
#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "support/HUDFakeFont.h"
#include "support/HUDMediaFakes.h"
#include "support/HUDOverlayRecorder.h"
#include "support/HUDScreenPass.h"

namespace {

using Call = HUDOverlayRecorder::Call;

// The caret's clock, in microseconds.
i64 sNow = 0;
void FakeClock(i64* seconds, i32* microseconds) {
    *seconds = sNow / 1000000;
    *microseconds = static_cast<i32>(sNow % 1000000);
}

class HUDContents : public HUDScreenPassTest {
protected:
    void SetUp() override {
        HUDScreenPassTest::SetUp();
        font = MakeFixedAdvanceFont(0.5f);
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override {
        HUDScreenPassTest::TearDown();
        Timer::SetClock(nullptr);
        font->Release();
    }
    HUDElement* Make(u8 kind, float x, float y, float w, float h) {
        HUDElement* c = tree.CreateComponent(kind, nullptr);
        c->SetSize(w, h);
        c->position[0] = x;
        c->position[1] = y;
        c->backgroundColor = 0;
        c->borderColor = 0;
        return c;
    }
    GFXFont* font = nullptr;
};

TEST_F(HUDContents, SliderThumbsSitFlushAtBothEnds) {
    // inverseAspect 0.5: a 1 x 0.2 slider's thumb is 0.1 wide; a 0.2 x 1
    // one's is 0.4 high.
    struct Case {
        u8 type;
        bool atMaximum;
        float from, to;  // across for types 0 and 1, up for 2 and 3
    };
    const Case cases[] = {
        {0, false, -0.5f, -0.4f}, {0, true, 0.4f, 0.5f},    {1, false, 0.4f, 0.5f},
        {1, true, -0.5f, -0.4f},  {2, false, -0.5f, -0.1f}, {2, true, 0.1f, 0.5f},
        {3, false, 0.1f, 0.5f},   {3, true, -0.5f, -0.1f},  {9, false, -0.5f, -0.4f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.type) << (k.atMaximum ? " max" : " min"));
        const bool vertical = k.type == 2 || k.type == 3;
        HUDElement* s = Make(HUDElement::kTypeSlider, 0, 0, vertical ? 0.2f : 1.0f, vertical ? 1.0f : 0.2f);
        s->barType = k.type;
        s->sliderMin = -10;
        s->sliderMax = 30;
        s->sliderValue = k.atMaximum ? 30 : -10;
        const auto& calls = DrawTree();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_NEAR(calls[0].min[vertical ? 1 : 0], k.from, 1e-5f);
        EXPECT_NEAR(calls[0].max[vertical ? 1 : 0], k.to, 1e-5f);
        EXPECT_NEAR(calls[0].min[vertical ? 0 : 1], -0.1f, 1e-5f);
        EXPECT_EQ(calls[0].filled, 1);
        tree.DestroyComponent(s);
    }
    // Maximum equal to minimum: the thumb stays at the start.
    HUDElement* s = Make(HUDElement::kTypeSlider, 0, 0, 1.0f, 0.2f);
    s->sliderMin = s->sliderMax = s->sliderValue = 5;
    const auto& calls = DrawTree();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0].min[0], -0.5f, 1e-5f);
}

TEST_F(HUDContents, SliderBorderLiesUnderTheThumb) {
    HUDElement* s = Make(HUDElement::kTypeSlider, 0, 0, 1.0f, 0.2f);
    s->borderColor = 0xFF0000FF;
    s->sliderValue = 128;
    const auto& calls = DrawTree();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].filled, 0);
    EXPECT_EQ(calls[0].color, 0xFF0000FFu);
    EXPECT_EQ(calls[1].filled, 1);
}

TEST_F(HUDContents, FocusedEditBlinksItsCaretAtTheByteOffset) {
    Timer::SetClock(FakeClock);
    sNow = 0;
    hud->caretTimer.Reset();
    HUDElement* e = Make(HUDElement::kTypeEdit, 0, 0, 1.0f, 0.2f);
    e->SetFont(font);
    e->SetText("ab\xC3\xA9");  // caret at the end: byte 4
    ASSERT_TRUE(tree.SetFocus(e));
    struct Case {
        i64 micros;
        u32 alpha;
    };
    const Case cases[] = {{250000, 255}, {750000, 0}, {1250000, 255}, {1500000, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.micros);
        sNow = k.micros;
        const auto calls = DrawTree();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, 'T');
        EXPECT_EQ(calls[0].style.cursor, 4);
        // The sine of a float time reaches 1 within a rounding.
        EXPECT_NEAR(static_cast<double>(calls[0].style.cursorColor & 0xFFu), k.alpha, 1.0);
        EXPECT_EQ(calls[0].style.cursorColor & 0xFFFFFF00u, 0xFFFFFF00u);
    }
    // A visible half: the sine is positive for the first half of a second.
    sNow = 100000;
    EXPECT_GT(DrawTree()[0].style.cursorColor & 0xFFu, 0u);
    sNow = 600000;
    EXPECT_EQ(DrawTree()[0].style.cursorColor & 0xFFu, 0u);
    // Unfocused: no caret. Empty: still drawn, for the caret.
    tree.SetFocus(nullptr);
    e->SetText("");
    const auto& calls = DrawTree();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].style.cursor, HUDElement::kNoCaret);
    EXPECT_EQ(calls[0].text, "");
}

TEST_F(HUDContents, PasswordEditsShowOneStarPerByte) {
    HUDElement* e = Make(HUDElement::kTypeEdit, 0, 0, 1.0f, 0.2f);
    e->SetFont(font);
    e->SetTextEncoding(1);
    e->SetEditPasswordMode(true);
    e->SetText("\xC3\xA9\xC3\xBC\xC3\xB1");  // 3 characters, 6 bytes
    EXPECT_EQ(DrawTree()[0].text, "******");
    // Longer than the stack buffer.
    const std::string longText(700, 'x');
    e->SetText(longText.c_str());
    EXPECT_EQ(DrawTree()[0].text, std::string(700, '*'));
}

TEST_F(HUDContents, TextsDrawTheirShadowFirst) {
    tree.SetDefaultTextShadowColor(0x000000FF);
    HUDElement* b = Make(HUDElement::kTypeLabel, 0, 0, 1.0f, 0.2f);
    b->SetFont(font);
    b->SetText("hi");
    const auto& calls = DrawTree();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].color, 0x000000FFu);
    EXPECT_EQ(calls[1].color, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(calls[0].min[0] - calls[1].min[0], 3.0f / 1024.0f);
    EXPECT_FLOAT_EQ(calls[0].min[1] - calls[1].min[1], -3.0f / 512.0f);
    // Without a font of its own or of the tree a label draws no text.
    b->SetFont(nullptr);
    EXPECT_TRUE(DrawTree().empty());
    tree.SetDefaultFont(font);
    EXPECT_EQ(DrawTree().size(), 2u);
}

TEST_F(HUDContents, CheckBoxImageIsASquareAtItsLeft) {
    GFXTexture* on = MEM_NEW(kMemoryTagTextures, GFXTexture);
    GFXTexture* off = MEM_NEW(kMemoryTagTextures, GFXTexture);
    HUDElement* c = Make(HUDElement::kTypeCheck, 0, 0, 1.0f, 0.2f);
    c->SetForegroundImage(on);
    c->SetAlternateImage(off);
    c->SetFont(font);
    c->SetText("ok");
    c->rotation = 0.3f;
    for (bool checked : {true, false}) {
        c->SetChecked(checked);
        const auto& calls = DrawTree();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].texture, checked ? on : off);
        EXPECT_EQ(calls[0].rotation, 0.0f);
        EXPECT_EQ(calls[0].color, 0x808080FFu);
        // 0.2 high, times the inverse aspect 0.5: a square in pixels.
        EXPECT_FLOAT_EQ(calls[0].min[0], -0.5f);
        EXPECT_FLOAT_EQ(calls[0].max[0], -0.4f);
        EXPECT_FLOAT_EQ(calls[0].min[1], -0.1f);
        EXPECT_FLOAT_EQ(calls[0].max[1], 0.1f);
        EXPECT_EQ(calls[1].kind, 'T');
        EXPECT_FLOAT_EQ(calls[1].min[0], -0.4f);
        EXPECT_FLOAT_EQ(calls[1].max[0], 0.5f);
    }
    // Without the image of its state: only the text.
    c->SetAlternateImage(nullptr);
    EXPECT_EQ(DrawTree().size(), 1u);
    on->Release();
    off->Release();
}

TEST_F(HUDContents, MoviesAndCaptureViewsShowOnlyTheirFrame) {
    TextureMakingDevice textures;
    FakeCapture capture;
    Kernel::GetInstance()->SetGraphicsDeviceForTests(&textures);
    Kernel::GetInstance()->SetVideoDeviceForTests(&capture);
    GFXTexture* frame = MakeSizedTexture(256, 128);
    ASSERT_NE(frame, nullptr);
    FakeMovie* movie = MEM_NEW(kMemoryTagMovies, FakeMovie);
    movie->frame = frame;
    movie->frameWidth = 200;
    movie->frameHeight = 100;
    HUDElement* film = Make(HUDElement::kTypeMovie, -0.5f, 0, 0.5f, 0.5f);
    film->SetMovie(movie);
    film->shapeType = 2;
    HUDElement* camera = Make(HUDElement::kTypeVideoCapture, 0.5f, 0, 0.5f, 0.5f);

    // Not capturing: the capture view draws nothing.
    capture.frame = frame;
    auto calls = DrawTree();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, 'E');
    EXPECT_EQ(calls[0].texture, frame);
    EXPECT_FLOAT_EQ(calls[0].uv[2], 200.0f / 256.0f);
    EXPECT_FLOAT_EQ(calls[0].uv[3], 100.0f / 128.0f);
    EXPECT_EQ(movie->frameRequests, 1);

    capture.capturing = true;
    capture.captureWidth = 160;
    capture.captureHeight = 120;
    calls = DrawTree();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].kind, 'Q');
    EXPECT_FLOAT_EQ(calls[1].uv[2], 160.0f / 256.0f);
    EXPECT_FLOAT_EQ(calls[1].uv[3], 120.0f / 128.0f);

    // A movie without a frame: a plain shape.
    movie->frame = nullptr;
    capture.frame = nullptr;
    calls = DrawTree();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].texture, nullptr);
    EXPECT_FLOAT_EQ(calls[0].uv[2], 1.0f);

    tree.DestroyComponent(camera);
    tree.DestroyComponent(film);
    movie->Release();
    frame->Release();
    Kernel::GetInstance()->SetVideoDeviceForTests(nullptr);
    Kernel::GetInstance()->SetGraphicsDeviceForTests(nullptr);
}

class HUDListContents : public HUDContents {
protected:
    void SetUp() override {
        HUDContents::SetUp();
        // 1 x 1 at the centre; rows of 0.25 of its height (4 visible).
        list = Make(HUDElement::kTypeList, 0, 0, 1.0f, 1.0f);
        list->SetFont(font);
        list->listRowHeight = 0.25f;
        list->listItemsBackgroundColorEven = 0x111111FF;
        list->listItemsBackgroundColorOdd = 0x222222FF;
        list->listItemsSelectedBackgroundColor = 0x333333FF;
        // A list starts with one column of the full width.
        ASSERT_EQ(list->GetListColumnCount(), 1u);
    }
    // The row backgrounds: the quads as wide as the rows area.
    std::vector<Call> Rows(const std::vector<Call>& calls) const {
        std::vector<Call> rows;
        for (const Call& c : calls) {
            if (c.kind == 'Q' && std::fabs(c.min[0] + 0.5f) < 1e-6f && std::fabs(c.max[0] - 0.45f) < 1e-6f) {
                rows.push_back(c);
            }
        }
        return rows;
    }
    HUDElement* list = nullptr;
};

TEST_F(HUDListContents, ScrollBarIsDrawnWithoutRows) {
    const auto& calls = DrawTree();
    // Track, two arrows, slider: plain quads in the scroll bar's column.
    // With nothing to scroll the opaque slider fills the track between
    // the arrows and hides it: the draw list leaves the track out.
    ASSERT_EQ(calls.size(), 3u);
    for (const Call& c : calls) {
        EXPECT_NEAR(c.min[0], 0.45f, 1e-6f);
        EXPECT_NEAR(c.max[0], 0.5f, 1e-6f);
    }
    EXPECT_EQ(calls[0].color, 0x555555FFu);
    EXPECT_EQ(calls[1].color, 0x555555FFu);
    EXPECT_EQ(calls[2].color, 0x666666FFu);
}

TEST_F(HUDListContents, RowsTakeEvenOddAndSelectedColours) {
    for (u32 i = 0; i < 3; ++i) {
        list->AddListRow("row", nullptr);
    }
    list->SelectListRow(2, true);
    const auto rows = Rows(DrawTree());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].color, 0x111111FFu);
    EXPECT_EQ(rows[1].color, 0x222222FFu);
    EXPECT_EQ(rows[2].color, 0x333333FFu);
    EXPECT_FLOAT_EQ(rows[0].max[1], 0.5f);
    EXPECT_FLOAT_EQ(rows[1].max[1], 0.25f);
    // Row texts: the selected row in the selected text colour.
    const auto texts = recorder.Of('T');
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2].color, list->listItemsSelectedForegroundColor);
    EXPECT_EQ(texts[0].color, list->foregroundColor);
}

TEST_F(HUDListContents, HalfARowScrolledCutsTheFirstAndShowsOneMore) {
    for (u32 i = 0; i < 8; ++i) {
        list->AddListRow("row", nullptr);
    }
    // 8 rows of 0.25: 2 list heights. Half a row is 1/16 of the total.
    list->listScroll = list->listScrollTarget = 1.0f / 16.0f;
    const auto rows = Rows(DrawTree());
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_NEAR(rows[0].crop[2], 0.5f, 1e-5f);
    EXPECT_NEAR(rows[4].crop[3], 0.5f, 1e-5f);
    EXPECT_NEAR(rows[0].max[1], 0.5f + 0.125f, 1e-5f);
}

TEST_F(HUDListContents, ALongListDrawsOnlyTheVisibleRows) {
    for (u32 i = 0; i < 100000; ++i) {
        if (list->AddListRow("", nullptr) < 0) {
            break;
        }
    }
    ASSERT_EQ(list->GetListRowCount(), 100000u);
    list->listScroll = list->listScrollTarget = 0.5f;
    const auto rows = Rows(DrawTree());
    EXPECT_LE(rows.size(), 5u);
    EXPECT_GE(rows.size(), 4u);
}

}  // namespace
