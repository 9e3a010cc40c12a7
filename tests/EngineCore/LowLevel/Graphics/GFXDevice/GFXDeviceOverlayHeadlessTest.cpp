// Overlay draws on Mesa's software rasteriser at 1280 x 720, read back:
// the fade, quads and their pixel rectangles, rotation in pixels, outlines,
// the multiplying blend, text from a font of flat-coloured cells, shapes,
// and one HUD frame against its reference image.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/GLHeadless.h"
#include "support/KernelDoubles.h"
#include "support/OverlayFonts.h"
#include "support/OverlayProgramTexts.h"
#include "support/SpecialProgramTexts.h"

namespace {

// Every position below is worked out for this window: one normalised unit is 640 pixels across and
// 360 pixels up, so a new size would shift the expected pixel numbers.
constexpr u32 kWidth = 1280;
constexpr u32 kHeight = 720;

// Makes the kernel start with a plain GFXDevice, which SetUp then opens without a window.
class HeadlessMaker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, GFXDevice); }
};

// A pixel rectangle: columns [x0, x1), rows [y0, y1) counted from the
// bottom, as GL counts them.
struct Rect {
    int x0, y0, x1, y1;
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// Each test gets a freshly started kernel and device. A test draws between Begin and End, after
// which mImage holds the frame and the pixel helpers read from it.
class OverlayHeadless : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here leaves SetUp, and gtest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(Kernel::GetInstance()->Init(0));
        ASSERT_TRUE(InitHeadlessDevice(Dev(), kWidth, kHeight));
        // The program texts go in before any test draws.
        InstallSpecialProgramTexts();
        InstallOverlayProgramTexts();
    }
    void TearDown() override {
        // The font exists only if the test called Style, and it is released while the kernel and
        // device are still up.
        if (mFont != nullptr) {
            mFont->Release();
        }
        // One test turns the screen by 180 degrees and leaves it so; the turn is undone here.
        Dev()->SetScreenOrientation(0);
        Dev()->ReleaseShaderPrograms();
        RemoveSpecialProgramTexts();
        Kernel::GetInstance()->Shutdown();
    }
    static GFXDevice* Dev() { return Kernel::GetInstance()->GetGraphicsDevice(); }

    // Opens a frame cleared to the colour and the overlay mode.
    void Begin(u32 clear = 0x000000FF) {
        // The colour is 0xRRGGBBAA. The default is opaque black because Lit takes any pixel that
        // is not black as drawn.
        ASSERT_TRUE(Dev()->BeginFrame(true, true, true));
        ASSERT_TRUE(Dev()->Clear(true, false, false, true, clear, true, true, true, true));
        ASSERT_TRUE(Dev()->BeginOverlay(false, 1.0f));
    }
    // Closes the overlay, reads the window back and ends the frame.
    void End() {
        // The window is read after the overlay is closed but before the frame ends. The reset
        // comes last, as several tests open another frame straight afterwards.
        Dev()->EndOverlay();
        ASSERT_TRUE(ReadWindow(Dev(), &mImage));
        Dev()->EndFrame();
        Dev()->ResetRenderState();
    }
    // Pixel (x, y) counted from the bottom-left.
    const u8* At(int x, int y) const { return mImage.Pixel(static_cast<u32>(x), kHeight - 1 - static_cast<u32>(y)); }
    bool Lit(int x, int y) const {
        // At turns the row round, since the image stores its top row first: y = 0 reads image row
        // 719. Alpha plays no part in whether a pixel counts as lit.
        const u8* p = At(x, y);
        return p[0] != 0 || p[1] != 0 || p[2] != 0;
    }
    // The lit pixels' bounding box within a search rectangle.
    Rect LitBounds(const Rect& in) const {
        // Starts inside out, so the first lit pixel sets all four sides. If nothing is lit it
        // comes back that way, with x1 equal to the left edge of the search.
        Rect r = {in.x1, in.y1, in.x0, in.y0};
        for (int y = in.y0; y < in.y1; ++y) {
            for (int x = in.x0; x < in.x1; ++x) {
                if (Lit(x, y)) {
                    r.x0 = std::min(r.x0, x);
                    r.y0 = std::min(r.y0, y);
                    // The far sides are exclusive: a single lit pixel in column 5 gives x0 = 5 and
                    // x1 = 6, a width of one.
                    r.x1 = std::max(r.x1, x + 1);
                    r.y1 = std::max(r.y1, y + 1);
                }
            }
        }
        return r;
    }
    // Maps a normalised position to the nearest pixel edge: -1 gives 0, 0 gives 640 and 1 gives
    // 1280, one past the last column. Rounding matters because a float just under a whole number
    // would otherwise lose a pixel.
    static int PixelX(float x) { return static_cast<int>(std::lround((x + 1.0f) * 0.5f * kWidth)); }
    static int PixelY(float y) { return static_cast<int>(std::lround((y + 1.0f) * 0.5f * kHeight)); }
    // The inverse, without rounding: 320 gives 320 / 640 - 1 = -0.5. A value ending in .5 lands on
    // a pixel's centre, a whole one on the edge between two pixels.
    static float NdcX(float px) { return px / (kWidth * 0.5f) - 1.0f; }
    static float NdcY(float py) { return py / (kHeight * 0.5f) - 1.0f; }
    // Compares red, green and blue only; a test that cares about alpha checks it itself.
    void ExpectColor(int x, int y, int r, int g, int b, int tolerance, const std::string& what) const {
        const u8* p = At(x, y);
        EXPECT_NEAR(p[0], r, tolerance) << what << " at " << x << ", " << y;
        EXPECT_NEAR(p[1], g, tolerance) << what << " at " << x << ", " << y;
        EXPECT_NEAR(p[2], b, tolerance) << what << " at " << x << ", " << y;
    }

    static GFXDevice::OverlayQuad Quad(const float* min, const float* max, u32 color) {
        GFXDevice::OverlayQuad q = {};
        // The quad stores these pointers, not the corner values, so the caller's arrays must live
        // until the draw call.
        q.min = min;
        q.max = max;
        q.filled = 1;
        q.color = color;
        q.width = 1.0f;
        q.height = 1.0f;
        q.clampU = q.clampV = 1;
        q.filterMode = 4;
        return q;
    }
    GFXDevice::OverlayTextStyle Style() {
        if (mFont == nullptr) {
            // Made on first use and shared by later calls in the same test; TearDown releases it.
            mFont = MakeCellFont(1.0f);
        }
        GFXDevice::OverlayTextStyle s = {};
        s.font = mFont;
        // The colour is doubled when drawn, so 0x80 per channel is full strength and the font's
        // cell colours reach the window unchanged.
        s.color = 0x808080FF;
        s.textHeight = 1.0f;
        s.horizontalAlignment = 1;
        s.verticalAlignment = 1;
        // A position past the end of the test strings, so no cursor is drawn; visibleEnd uses the
        // same value to show the whole text.
        s.cursor = 0xFFFF;
        s.cursorColor = 0xFFFFFFFF;
        s.visibleEnd = 0xFFFF;
        return s;
    }

    PNGImage mImage;
    GFXFont* mFont = nullptr;
    // Must stand before mInstalled, which takes its address. Members are destroyed in reverse
    // order, so the maker outlives its installation, and both exist before SetUp starts the
    // kernel.
    HeadlessMaker mMaker;
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
};

TEST_F(OverlayHeadless, FadeHalvesThenTheProgramDoubles) {
    ASSERT_TRUE(Dev()->BeginFrame(true, true, true));
    ASSERT_TRUE(Dev()->Clear(true, false, false, true, 0x000000FF, true, true, true, true));
    // The fade is drawn before the overlay opens, which is why this test does not use Begin. Red
    // 255 halves to 127 and doubles back to 254, hence 254 below and not 255.
    ASSERT_TRUE(Dev()->DrawFade(0xFF000000, 1.0f));
    ASSERT_TRUE(Dev()->BeginOverlay(false, 1.0f));
    End();
    // Corners, edge middles and centre: the fade must reach the very last row and column.
    for (const int x : {0, 640, 1279}) {
        for (const int y : {0, 360, 719}) {
            ExpectColor(x, y, 254, 0, 0, 1, "fade");
            EXPECT_NEAR(At(x, y)[3], 255, 1);
        }
    }
}

TEST_F(OverlayHeadless, FilledQuadCoversExactlyItsPixelRectangle) {
    Begin();
    // The edges fall between pixels, so no pixel centre lies on an edge and the covered area is
    // exact.
    const float low[2] = {NdcX(320), NdcY(180)};
    const float high[2] = {NdcX(800), NdcY(540)};
    ASSERT_TRUE(Dev()->DrawOverlayQuad(Quad(low, high, 0x40FF40FF)));
    End();
    const Rect inside = {320, 180, 800, 540};
    // Counts bad pixels and checks once at the end, so a failure gives one message instead of up
    // to 921600.
    u32 wrong = 0;
    for (int y = 0; y < static_cast<int>(kHeight); ++y) {
        for (int x = 0; x < static_cast<int>(kWidth); ++x) {
            const u8* p = At(x, y);
            if (inside.Contains(x, y)) {
                // 0x40 doubles to 128, with one step allowed for rounding; 0xFF doubled is held at
                // 255, so green must match exactly.
                wrong += std::abs(p[0] - 128) > 1 || p[1] != 255 || std::abs(p[2] - 128) > 1;
            } else {
                wrong += p[0] != 0 || p[1] != 0 || p[2] != 0;
            }
        }
    }
    EXPECT_EQ(wrong, 0u);
}

TEST_F(OverlayHeadless, QuarterTurnKeepsThePixelSquareAndScreenRotationFlips) {
    Begin();
    // 0.2 x 0.2 normalised is 128 x 72 pixels; turned, 72 x 128.
    const float low[2] = {-0.1f, -0.1f};
    const float high[2] = {0.1f, 0.1f};
    GFXDevice::OverlayQuad q = Quad(low, high, 0xFFFFFFFF);
    // Turned in normalised units, this square would map onto itself and stay 128 x 72. Only a turn
    // made in pixels gives 72 x 128.
    q.rotation = kPi / 2.0f;
    ASSERT_TRUE(Dev()->DrawOverlayQuad(q));
    End();
    const Rect box = LitBounds({0, 0, static_cast<int>(kWidth), static_cast<int>(kHeight)});
    EXPECT_NEAR(box.x1 - box.x0, 72, 1);
    EXPECT_NEAR(box.y1 - box.y0, 128, 1);
    EXPECT_NEAR((box.x0 + box.x1) / 2, 640, 1);
    EXPECT_NEAR((box.y0 + box.y1) / 2, 360, 1);

    // Set between frames; it applies to the next one and lasts until TearDown.
    Dev()->SetScreenOrientation(180);
    Begin();
    const float corner[2] = {-1.0f, -1.0f};
    const float inner[2] = {-0.5f, -0.5f};
    ASSERT_TRUE(Dev()->DrawOverlayQuad(Quad(corner, inner, 0xFFFFFFFF)));
    End();
    EXPECT_TRUE(Lit(1270, 710)) << "top-right";
    EXPECT_FALSE(Lit(10, 10)) << "bottom-left";
    const Rect flipped = LitBounds({0, 0, static_cast<int>(kWidth), static_cast<int>(kHeight)});
    // Unturned, the quad fills columns 0 to 320 and rows 0 to 180. Turned by 180 degrees it starts
    // at 1280 - 320 = 960 and 720 - 180 = 540.
    EXPECT_EQ(flipped.x0, 960);
    EXPECT_EQ(flipped.y0, 540);
}

TEST_F(OverlayHeadless, OutlineTouchesOnlyBorderPixelsAndMultiplyBlends) {
    Begin();
    // Corners on pixel centres: the border is columns 100 and 300, rows 100
    // and 200.
    const float low[2] = {NdcX(100.5f), NdcY(100.5f)};
    const float high[2] = {NdcX(300.5f), NdcY(200.5f)};
    GFXDevice::OverlayQuad q = Quad(low, high, 0xFFFFFFFF);
    q.filled = 0;
    ASSERT_TRUE(Dev()->DrawOverlayQuad(q));
    q.rotation = 0.2f;  // the same through the ring
    const float low2[2] = {NdcX(600.5f), NdcY(100.5f)};
    const float high2[2] = {NdcX(800.5f), NdcY(300.5f)};
    // The same quad is pointed at new corners; the first draw call has already returned.
    q.min = low2;
    q.max = high2;
    ASSERT_TRUE(Dev()->DrawOverlayQuad(q));
    End();
    u32 border = 0;
    u32 litBorder = 0;
    u32 stray = 0;
    // Searches ten pixels beyond the border on each side, so a line that is too thick or out of
    // place counts as stray.
    for (int y = 90; y < 210; ++y) {
        for (int x = 90; x < 310; ++x) {
            const bool onBorder = ((x == 100 || x == 300) && y >= 100 && y <= 200) ||
                                  ((y == 100 || y == 200) && x >= 100 && x <= 300);
            if (onBorder) {
                ++border;
                litBorder += Lit(x, y);
            } else {
                stray += Lit(x, y);
            }
        }
    }
    EXPECT_EQ(stray, 0u);
    // The border has 2 x 101 + 2 x 201 - 4 = 600 pixels, the four corners being counted once, so
    // at least 598 must be lit.
    EXPECT_GE(litBorder, border - 2) << "at most a corner's end pixel left out";
    // This is the centre of the second outline, halfway between 600.5 and 800.5 and between 100.5
    // and 300.5.
    EXPECT_FALSE(Lit(700, 200)) << "the turned outline is hollow";
    EXPECT_GT(LitBounds({550, 50, 850, 350}).x1, 0);

    // Mode 1 multiplies the target by the doubled colour.
    Begin(0xC86432FF);
    const float all[2][2] = {{-1.0f, -1.0f}, {1.0f, 1.0f}};
    GFXDevice::OverlayQuad m = Quad(all[0], all[1], 0x804020FF);
    m.blendMode = 1;
    ASSERT_TRUE(Dev()->DrawOverlayQuad(m));
    End();
    // Red 200 x 255 / 255 = 200, green 100 x 128 / 255 = 50, blue 50 x 64 / 255 = 12.5.
    ExpectColor(640, 360, 200, 50, 12, 2, "multiplied");
}

// [SECTION] Text

TEST_F(OverlayHeadless, GlyphsShowTheirCellsInReadingOrder) {
    Begin();
    GFXDevice::OverlayTextStyle s = Style();
    // K = 0.4: each glyph 0.225 x 0.4 normalised, 144 x 144 pixels.
    const float low[2] = {-0.8f, -0.2f};
    const float high[2] = {0.8f, 0.2f};
    ASSERT_TRUE(Dev()->DrawOverlayText(low, high, 0.0f, "Hi!", s));
    // Letters run right to left but the digits keep their own order, so "12 ab" must show as "ba
    // 12".
    s.rightToLeft = 1;
    const float low2[2] = {-0.8f, -0.9f};
    const float high2[2] = {0.8f, -0.5f};
    ASSERT_TRUE(Dev()->DrawOverlayText(low2, high2, 0.0f, "12 ab", s));
    End();
    const char* shown[2] = {"Hi!", "ba 12"};
    const float rows[2] = {0.0f, -0.7f};
    for (u32 line = 0; line < 2; ++line) {
        // The space is checked too, as its cell is coloured like any other.
        for (u32 i = 0; shown[line][i] != 0; ++i) {
            const u32 c = static_cast<u8>(shown[line][i]);
            const u32 color = CellColor(c);
            // Samples the middle of glyph i: for i = 0 that is -0.6875, or column 200.
            const int x = PixelX(-0.8f + 0.225f * (static_cast<float>(i) + 0.5f));
            ExpectColor(x, PixelY(rows[line]), static_cast<int>(color >> 24), static_cast<int>((color >> 16) & 0xFF),
                        128, 2, std::string(1, static_cast<char>(c)));
        }
    }
    // Right to left, every quad is 0.01 larger on each side.
    const Rect rtl = LitBounds({0, 0, 1280, 250});
    EXPECT_NEAR(rtl.x0, PixelX(-0.81f), 1);
    EXPECT_NEAR(rtl.y0, PixelY(-0.91f), 1);
    EXPECT_NEAR(rtl.y1, PixelY(-0.49f), 1);
}

TEST_F(OverlayHeadless, AlignmentsVisibleRangeCarriageReturnAndCursor) {
    GFXDevice::OverlayTextStyle s = Style();
    s.textHeight = 0.5f;  // K = 0.1: glyphs 36 x 36 pixels
    // Box columns 256 to 1024, four rows of boxes 72 pixels high.
    auto box = [](int row, float* low, float* high) {
        // Row 0 covers pixel rows 72 to 144, row 1 216 to 288, and so on. The 72 empty rows
        // between boxes let each be measured alone.
        low[0] = NdcX(256);
        high[0] = NdcX(1024);
        low[1] = NdcY(72.0f + 144.0f * static_cast<float>(row));
        high[1] = low[1] + 0.2f;
    };
    // The expected first lit column and the column after the last. Centred, "abc" leaves 768 - 108
    // = 660 pixels, 330 on each side, so it starts at 586. Right-aligned it starts at 1024 - 108 =
    // 916. Justified, a single line stays at the left.
    struct Case {
        u8 align;
        int left;
        int right;
    };
    // "abc": 108 pixels in a box 768 wide.
    const Case cases[] = {{0, 586, 694}, {1, 256, 364}, {2, 916, 1024}, {3, 256, 364}};
    Begin();
    for (u32 i = 0; i < 4; ++i) {
        float low[2];
        float high[2];
        box(static_cast<int>(i), low, high);
        s.horizontalAlignment = cases[i].align;
        ASSERT_TRUE(Dev()->DrawOverlayText(low, high, 0.0f, "abc", s));
    }
    End();
    for (u32 i = 0; i < 4; ++i) {
        const int y0 = 72 + 144 * static_cast<int>(i);
        const Rect lit = LitBounds({0, y0, 1280, y0 + 72});
        EXPECT_NEAR(lit.x0, cases[i].left, 1) << int(cases[i].align);
        EXPECT_NEAR(lit.x1, cases[i].right, 1) << int(cases[i].align);
    }

    // Justify: a paragraph wrapped in two lines; the first fills the box.
    Begin();
    s.horizontalAlignment = 3;
    s.textHeight = 0.5f;  // two lines of 36 pixels in the box
    float low[2];
    float high[2];
    box(1, low, high);
    // The seven glyphs need 252 pixels and have 180, so the text wraps at the space. "abcd" is
    // stretched from 144 to 180 pixels, while "ef", the paragraph's last line, keeps its 72.
    high[0] = NdcX(256 + 36 * 5);  // five glyphs wide
    ASSERT_TRUE(Dev()->DrawOverlayText(low, high, 0.0f, "abcd ef", s));
    End();
    // The first line is the upper half of the box, as rows count from the bottom.
    const Rect first = LitBounds({0, 216 + 36, 1280, 216 + 72});
    const Rect last = LitBounds({0, 216, 1280, 216 + 36});
    EXPECT_NEAR(first.x1, 256 + 180, 1);
    EXPECT_NEAR(last.x1, 256 + 72, 1);

    // Visible range (2, 5) of six letters; letter, carriage return, letter;
    // an empty text with a centred cursor.
    Begin();
    s.horizontalAlignment = 1;
    s.textHeight = 0.5f;
    box(0, low, high);
    // Shows letters 2, 3 and 4, the end being exclusive. They keep their places, so "cde" starts
    // 72 pixels into the box rather than at its left edge.
    s.visibleFirst = 2;
    s.visibleEnd = 5;
    ASSERT_TRUE(Dev()->DrawOverlayText(low, high, 0.0f, "abcdef", s));
    // The style is reused, so the range is opened again before the next text.
    s.visibleFirst = 0;
    s.visibleEnd = 0xFFFF;
    box(1, low, high);
    ASSERT_TRUE(Dev()->DrawOverlayText(low, high, 0.0f, "a\rb", s));
    box(2, low, high);
    s.horizontalAlignment = 0;
    s.cursor = 0;
    // Read just before the call, so the difference is that call's draws alone.
    const u32 draws = Dev()->DrawCallCount;
    ASSERT_TRUE(Dev()->DrawOverlayText(low, high, 0.0f, "", s));
    EXPECT_EQ(Dev()->DrawCallCount, draws + 1) << "only the cursor";
    End();
    const Rect range = LitBounds({0, 72, 1280, 144});
    EXPECT_NEAR(range.x0, 256 + 72, 1);
    EXPECT_NEAR(range.x1, 256 + 180, 1);
    ExpectColor(256 + 90, 126, static_cast<int>(CellColor('c') >> 24), 255 - 'c', 128, 2, "third letter");
    const Rect two = LitBounds({0, 216, 1280, 288});
    EXPECT_EQ(two.x0, 256);
    // The carriage return takes no width and does not break the line: "b" follows "a" directly,
    // with its centre at 36 + 18 = 54.
    EXPECT_NEAR(two.x1, 256 + 72, 1);
    ExpectColor(256 + 54, 270, 'b', 255 - 'b', 128, 2, "b after the carriage return");
    const Rect cursor = LitBounds({0, 360, 1280, 432});
    // Centred in columns 256 to 1024, the cursor stands at 640. It is one glyph high, 36 pixels,
    // with 18 free above and below.
    EXPECT_NEAR(cursor.x0, 640, 1);
    EXPECT_LE(cursor.x1 - cursor.x0, 2);
    EXPECT_NEAR(cursor.y0, 360 + 18, 1);
    EXPECT_NEAR(cursor.y1, 360 + 54, 2);
}

TEST_F(OverlayHeadless, PagedFontDrawsOnePassPerPage) {
    // Released by this test itself; Style still makes the fixture's own font, which TearDown
    // releases.
    GFXFont* paged = MakeTwoPageFont(64);
    ASSERT_NE(paged, nullptr);
    GFXDevice::OverlayTextStyle s = Style();
    s.font = paged;
    s.utf8 = 1;
    Begin();
    const float low[2] = {-0.5f, -0.2f};
    const float high[2] = {0.5f, 0.2f};
    const u32 draws = Dev()->DrawCallCount;
    ASSERT_TRUE(Dev()->DrawOverlayText(low, high, 0.0f, TwoPageText(), s));
    // One draw for each of the two pages the text uses.
    EXPECT_EQ(Dev()->DrawCallCount, draws + 2);
    End();
    // An empty search from column 0 would give x1 = 0, so this means something was drawn.
    EXPECT_GT(LitBounds({0, 0, 1280, 720}).x1, 0);
    paged->Release();
}

// [SECTION] Shapes

TEST_F(OverlayHeadless, RoundedEndsAreCirclesInPixels) {
    Begin();
    // 640 x 72 pixels; radius 0.5 is limited to 36 pixels both ways.
    const float low[2] = {-0.5f, -0.1f};
    const float high[2] = {0.5f, 0.1f};
    // Half the height, 36 pixels, is the largest radius that fits, so each end becomes a half
    // circle. The right one is centred at column 960 - 36 = 924, row 360.
    ASSERT_TRUE(Dev()->DrawOverlayRoundedQuad(Quad(low, high, 0xFFFFFFFF), 0.5f));
    const float low2[2] = {-0.5f, -0.6f};
    const float high2[2] = {0.5f, -0.4f};
    ASSERT_TRUE(Dev()->DrawOverlayRoundedQuad(Quad(low2, high2, 0xFFFFFFFF), 0.0f));
    End();
    u32 wrong = 0;
    for (int y = 324; y < 396; ++y) {
        for (int x = 900; x < 960; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - 924.0f;
            const float dy = static_cast<float>(y) + 0.5f - 360.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Pixels within 1.5 of the arc may go either way; those clearly inside must be lit and
            // those clearly outside dark.
            if (dx > 0 && std::fabs(d - 36.0f) > 1.5f) {
                wrong += Lit(x, y) != (d < 36.0f);
            }
        }
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(LitBounds({0, 100, 1280, 300}).x0, 320) << "radius 0: the whole rectangle";
    // The lower-left pixel of the second quad, which any rounding would leave dark.
    EXPECT_TRUE(Lit(320, 144)) << "corner pixel";
}

TEST_F(OverlayHeadless, HalfEllipseAndCropTop) {
    Begin();
    const float low[2] = {-0.9f, -0.4f};
    const float high[2] = {-0.1f, 0.4f};
    // Angles from 0 to pi sweep the half above the centre row.
    ASSERT_TRUE(Dev()->DrawOverlayEllipse(Quad(low, high, 0xFFFFFFFF), 0.0f, kPi));
    const float low2[2] = {0.1f, -0.4f};
    const float high2[2] = {0.9f, 0.4f};
    GFXDevice::OverlayQuad q = Quad(low2, high2, 0xFFFFFFFF);
    // Takes off the upper half of a full ellipse, which leaves the mirror image of the left shape.
    q.cropTop = 0.5f;
    ASSERT_TRUE(Dev()->DrawOverlayEllipse(q, 0.0f, 2.0f * kPi));
    End();
    // Left: only above the centre row 360; right: only below it.
    const Rect upper = LitBounds({0, 0, 640, 720});
    EXPECT_NEAR(upper.y0, 360, 1);
    EXPECT_NEAR(upper.y1, PixelY(0.4f), 1);
    // A point well inside the half, so an outline with the right bounds would not pass.
    EXPECT_TRUE(Lit(PixelX(-0.5f), 400));
    const Rect lower = LitBounds({640, 0, 1280, 720});
    EXPECT_NEAR(lower.y1, 360, 1);
    EXPECT_NEAR(lower.y0, PixelY(-0.4f), 1);
    EXPECT_TRUE(Lit(PixelX(0.5f), 320));
}

// [SECTION] Reference frame

TEST_F(OverlayHeadless, HUDFrameMatchesItsReference) {
    Begin(0x203040FF);
    GFXDevice* d = Dev();
    // A quad in each blend mode over a grey band.
    const float band[2][2] = {{-0.95f, 0.55f}, {0.95f, 0.95f}};
    ASSERT_TRUE(d->DrawOverlayQuad(Quad(band[0], band[1], 0x606060FF)));
    const u8 modes[4] = {0, 1, 2, 7};
    for (u32 i = 0; i < 4; ++i) {
        // The quads start at -0.9, -0.45, 0 and 0.45 and are 0.35 wide, so they stay apart and
        // within the band.
        const float x = -0.9f + 0.45f * static_cast<float>(i);
        const float low[2] = {x, 0.6f};
        const float high[2] = {x + 0.35f, 0.9f};
        // Alpha A0 is partly transparent, so the band shows how each mode mixes.
        GFXDevice::OverlayQuad q = Quad(low, high, 0xC04020A0);
        q.blendMode = modes[i];
        q.rotation = i == 3 ? 0.2f : 0.0f;
        ASSERT_TRUE(d->DrawOverlayQuad(q));
    }
    // Text in three alignments.
    GFXDevice::OverlayTextStyle s = Style();
    s.textHeight = 0.8f;
    const u8 aligns[3] = {1, 0, 2};
    for (u32 i = 0; i < 3; ++i) {
        const float y = 0.35f - 0.2f * static_cast<float>(i);
        const float low[2] = {-0.9f, y - 0.15f};
        const float high[2] = {0.9f, y};
        s.horizontalAlignment = aligns[i];
        ASSERT_TRUE(d->DrawOverlayText(low, high, 0.0f, "HUD text", s));
    }
    // A rounded rectangle, its outline, an ellipse arc and a line.
    const float rLow[2] = {-0.9f, -0.9f};
    const float rHigh[2] = {-0.2f, -0.4f};
    ASSERT_TRUE(d->DrawOverlayRoundedQuad(Quad(rLow, rHigh, 0x3070B0FF), 0.15f));
    // The same corners and radius as the fill, drawn after it so that the outline lies on top.
    GFXDevice::OverlayQuad outline = Quad(rLow, rHigh, 0xFFFFFFFF);
    outline.filled = 0;
    ASSERT_TRUE(d->DrawOverlayRoundedQuad(outline, 0.15f));
    const float eLow[2] = {0.1f, -0.9f};
    const float eHigh[2] = {0.8f, -0.3f};
    ASSERT_TRUE(d->DrawOverlayEllipse(Quad(eLow, eHigh, 0xB05030FF), 0.3f, 4.0f));
    const float from[2] = {-0.95f, -0.95f};
    const float to[2] = {0.95f, -0.2f};
    ASSERT_TRUE(d->DrawOverlayLine(from, to, 0xFFFF00FF, 0));
    End();
    // Receives the reason for a mismatch, printed if the check fails.
    std::string why;
    EXPECT_TRUE(MatchReference("EngineCore/LowLevel/Graphics/GFXDevice/references/overlay-hud-frame.png", mImage, &why))
        << why;
}

// [SECTION] Device without a started kernel

// A device handed to a kernel that was never started (as the game-model
// tests' host does) makes its white texture through the process's resource
// factory: a quad without an image shows its colour, opaque or blended,
// instead of sampling no texture at all (black).
TEST(OverlayWithoutKernel, QuadsWithoutAnImageShowTheirColourAtEveryAlpha) {
    // The test needs a kernel that is not running; with a factory of its own, the kernel would
    // hide the case being tested.
    ASSERT_EQ(Kernel::GetInstance()->GetResourceFactory(), nullptr);
    // Made before the device and, as a local, destroyed after the device is stopped below. The
    // texture class must be registered before the first draw needs the white texture.
    ResourceFactory factory;
    ResourceFactory::RegisterClass(GFXTexture::kType, &GFXTexture::Allocate);
    // The earlier tests' context is gone with its GL objects.
    GLApi::ForgetState();
    GFXDevice* device = StartHeadlessDevice(64, 64);
    ASSERT_NE(device, nullptr);
    Kernel::GetInstance()->SetGraphicsDeviceForTests(device);
    InstallSpecialProgramTexts();
    InstallOverlayProgramTexts();
    // Shape 0 draws a quad, any other value a full ellipse, so both drawing paths are covered.
    struct Case {
        u32 color;
        u8 shape;
        int red, green, blue;  // drawn over black: alpha a blends at a / 255
    };
    // 0x804020 doubled is FF8040; alpha B4 leaves 180 / 255 of it.
    const Case cases[] = {{0x804020FF, 0, 255, 128, 64},
                          {0x804020B4, 0, 180, 90, 45},
                          {0x804020FF, 2, 255, 128, 64},
                          {0x804020B4, 2, 180, 90, 45}};
    for (const Case& c : cases) {
        ASSERT_TRUE(device->BeginFrame(true, true, true));
        ASSERT_TRUE(device->Clear(true, false, false, true, 0x000000FF, true, true, true, true));
        ASSERT_TRUE(device->BeginOverlay(false, 1.0f));
        // Covers pixels 16 to 48 of the 64, so the centre pixel read below lies inside both
        // shapes.
        const float low[2] = {-0.5f, -0.5f};
        const float high[2] = {0.5f, 0.5f};
        // Filled in by hand because the fixture's helper is out of reach here; no image is set.
        GFXDevice::OverlayQuad q = {};
        q.min = low;
        q.max = high;
        q.filled = 1;
        q.color = c.color;
        q.width = 1.0f;
        q.height = 1.0f;
        q.clampU = q.clampV = 1;
        q.filterMode = 4;
        ASSERT_TRUE(c.shape == 0 ? device->DrawOverlayQuad(q) : device->DrawOverlayEllipse(q, 0.0f, 2.0f * kPi));
        device->EndOverlay();
        PNGImage image;
        ASSERT_TRUE(ReadWindow(device, &image));
        device->EndFrame();
        device->ResetRenderState();
        const u8* centre = image.Pixel(32, 32);
        EXPECT_NEAR(centre[0], c.red, 2) << std::hex << c.color << " shape " << int(c.shape);
        EXPECT_NEAR(centre[1], c.green, 2) << std::hex << c.color << " shape " << int(c.shape);
        EXPECT_NEAR(centre[2], c.blue, 2) << std::hex << c.color << " shape " << int(c.shape);
    }
    device->ReleaseShaderPrograms();
    RemoveSpecialProgramTexts();
    // The kernel lets go of the device before it is stopped, so it keeps no pointer to a dead one.
    // The class registration is process-wide and is taken back last.
    Kernel::GetInstance()->SetGraphicsDeviceForTests(nullptr);
    StopHeadlessDevice(device);
    ResourceFactory::RegisterClass(GFXTexture::kType, nullptr);
}

}  // namespace
