// Texts drawn with the sample HUD's font, under the names the sample's
// screens use, on Mesa's software rasteriser, read back: the mark above a
// capital rises over its line as far as the font places it, beside the same
// capital without its mark; and the letters of texts drawn much smaller
// than the font's glyph cells keep their strokes and their ink.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/GLHeadless.h"
#include "support/KernelDoubles.h"
#include "support/OverlayProgramTexts.h"
#include "support/SampleData.h"
#include "support/SpecialProgramTexts.h"
#include "support/TempDir.h"

namespace overlay_capitals {

// The tablet's display.
constexpr u32 kWidth = 1024;
constexpr u32 kHeight = 600;

class HeadlessMaker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, GFXDevice); }
};

// The fonts the sample's screens name: the pack ships the sample HUD's
// font under each.
constexpr const char* kFontNames[] = {"DejaVuSans", "Dalek_Stroke", "Basic_Comical_NC"};

// Rows counted from the bottom, as GL counts them; columns [x0, x1).
struct Area {
    int x0, y0, x1, y1;
};

class OverlayCapitalMarks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Kernel::GetInstance()->Init(0));
        ASSERT_TRUE(InitHeadlessDevice(Dev(), kWidth, kHeight));
        InstallSpecialProgramTexts();
        InstallOverlayProgramTexts();
        Kernel::GetInstance()->SetRootFolder((mDir.Path().string() + "/").c_str());
        std::string error;
        ASSERT_TRUE(sample_data::WriteFontAs({kFontNames[0], kFontNames[1], kFontNames[2]}, &error)) << error;
    }
    void TearDown() override {
        ReleaseFont();
        Dev()->ReleaseShaderPrograms();
        RemoveSpecialProgramTexts();
        Kernel::GetInstance()->SetRootFolder("");
        Kernel::GetInstance()->Shutdown();
    }
    static GFXDevice* Dev() { return Kernel::GetInstance()->GetGraphicsDevice(); }
    void ReleaseFont() {
        if (mFont != nullptr) {
            mFont->Release();
            mFont = nullptr;
        }
    }
    // A black frame's overlay begun, and white text in the current font as
    // a label draws it: left and top aligned, no cursor, every glyph shown.
    GFXDevice::OverlayTextStyle BeginWhiteTextFrame(float textHeight) {
        EXPECT_TRUE(Dev()->BeginFrame(true, true, true));
        EXPECT_TRUE(Dev()->Clear(true, false, false, true, 0x000000FF, true, true, true, true));
        EXPECT_TRUE(Dev()->BeginOverlay(false, 1.0f));
        GFXDevice::OverlayTextStyle s = {};
        s.font = mFont;
        s.color = 0xFFFFFFFF;
        s.textHeight = textHeight;
        s.horizontalAlignment = 1;
        s.verticalAlignment = 1;
        s.cursor = 0xFFFF;
        s.cursorColor = 0xFFFFFFFF;
        s.visibleEnd = 0xFFFF;
        return s;
    }

    // The sample HUD's font, which the pack renders in cells of `cell` pixels.
    void OpenSampleFont(int cell) {
        mFont =
            dynamic_cast<GFXFont*>(ResourceFactory::GetInstance()->GetResource(GFXFont::kType, String("DejaVuSans")));
        ASSERT_NE(mFont, nullptr);
        ASSERT_EQ(mFont->GetKind(), GFXFont::kKindDynamic);
        ASSERT_EQ(mFont->GetPageSize(), 16 * cell) << "the pack's cells are " << cell << " pixels";
    }
    // A text drawn in a box `width` pixels wide from column `left`, its top
    // on pixel row `top`, high enough for lines of K pixels.
    bool DrawInBox(const char* text, float K, float left, float top, float width,
                   const GFXDevice::OverlayTextStyle& s) {
        const float low[2] = {2.0f * left / kWidth - 1.0f, 2.0f * (top - K / s.textHeight) / kHeight - 1.0f};
        const float high[2] = {2.0f * (left + width) / kWidth - 1.0f, 2.0f * top / kHeight - 1.0f};
        return Dev()->DrawOverlayText(low, high, 0.0f, text, s);
    }

    bool Lit(int x, int y) const {
        const u8* p = mImage.Pixel(static_cast<u32>(x), kHeight - 1 - static_cast<u32>(y));
        return p[0] > 24 || p[1] > 24 || p[2] > 24;
    }
    // The highest lit row within the area, or area.y0 - 1 when none.
    int TopRow(const Area& in) const {
        for (int y = in.y1 - 1; y >= in.y0; --y) {
            for (int x = in.x0; x < in.x1; ++x) {
                if (Lit(x, y)) {
                    return y;
                }
            }
        }
        return in.y0 - 1;
    }
    // How many rows from `from` up hold a lit pixel within the area.
    int LitRowsFrom(const Area& in, int from) const {
        int rows = 0;
        for (int y = std::max(from, in.y0); y < in.y1; ++y) {
            for (int x = in.x0; x < in.x1; ++x) {
                if (Lit(x, y)) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    }
    // The glyph the font gave a character of the UTF-8 text.
    u16 Glyph(const char* utf8) {
        mFont->CacheGlyphs(utf8, static_cast<u32>(std::char_traits<char>::length(utf8)), true);
        u16 glyphs[8] = {};
        u32 count = 0;
        mFont->TextToGlyphs(glyphs, 8, &count, utf8, static_cast<u32>(std::char_traits<char>::length(utf8)), nullptr,
                            true);
        return count == 1 ? glyphs[0] : 0;
    }

    TempDir mDir;
    PNGImage mImage;
    GFXFont* mFont = nullptr;
    HeadlessMaker mMaker;
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
};

// Each capital is drawn as a title is (left, top, text height 0.6), at the
// line heights of the sample's screens: the endless list's title on the
// tablet (36 pixels) and at the program runs' half size (18), and a tower
// name's (25); its unmarked letter is drawn beside it at the same height.
TEST_F(OverlayCapitalMarks, CapitalMarksDrawnWholeInTheSampleFont) {
    const struct {
        const char* marked;
        const char* plain;
        const char* what;
    } letters[] = {
        {"\xC3\x9C", "U", "U with diaeresis"},
        {"\xC3\x89", "E", "E with acute"},
        {"\xD0\x99", "\xD0\x98", "short I"},
    };
    const int lineHeights[] = {36, 25, 18};
    constexpr float kTextHeight = 0.6f;

    for (const char* name : kFontNames) {
        SCOPED_TRACE(name);
        ReleaseFont();
        mFont = dynamic_cast<GFXFont*>(ResourceFactory::GetInstance()->GetResource(GFXFont::kType, String(name)));
        ASSERT_NE(mFont, nullptr);
        ASSERT_EQ(mFont->GetKind(), GFXFont::kKindDynamic);
        GFXDevice::OverlayTextStyle s = BeginWhiteTextFrame(kTextHeight);
        s.utf8 = 1;
        // One row of boxes a line height, one column a letter and its plain
        // letter; each box K / 0.6 high, its line at its top.
        struct Drawn {
            Area marked;
            Area plain;
            int lineTop;
            int K;
        };
        Drawn drawn[3][3] = {};
        for (u32 row = 0; row < 3; ++row) {
            const int K = lineHeights[row];
            const int boxHeight = static_cast<int>(static_cast<float>(K) / kTextHeight);
            const int top = static_cast<int>(kHeight) - 60 - static_cast<int>(row) * 150;
            for (u32 column = 0; column < 3; ++column) {
                for (u32 which = 0; which < 2; ++which) {
                    const int x = 60 + static_cast<int>(column) * 300 + static_cast<int>(which) * 120;
                    const float low[2] = {2.0f * static_cast<float>(x) / kWidth - 1.0f,
                                          2.0f * static_cast<float>(top - boxHeight) / kHeight - 1.0f};
                    const float high[2] = {2.0f * static_cast<float>(x + 100) / kWidth - 1.0f,
                                           2.0f * static_cast<float>(top) / kHeight - 1.0f};
                    const char* text = which == 0 ? letters[column].marked : letters[column].plain;
                    ASSERT_TRUE(Dev()->DrawOverlayText(low, high, 0.0f, text, s)) << text;
                    // The search reaches a line height over the box.
                    const Area area = {x, top - boxHeight, x + 100, top + K};
                    (which == 0 ? drawn[row][column].marked : drawn[row][column].plain) = area;
                }
                drawn[row][column].lineTop = top;
                drawn[row][column].K = K;
            }
        }
        Dev()->EndOverlay();
        ASSERT_TRUE(ReadWindow(Dev(), &mImage));
        Dev()->EndFrame();
        Dev()->ResetRenderState();

        for (u32 column = 0; column < 3; ++column) {
            // How far the font places the marked capital's top over the plain
            // one's, and over its line's top, in line heights.
            const u16 marked = Glyph(letters[column].marked);
            const u16 plain = Glyph(letters[column].plain);
            ASSERT_NE(marked, 0) << letters[column].what;
            ASSERT_NE(plain, 0) << letters[column].what;
            const float markedTop = mFont->GetGlyphBaseline(marked) + mFont->GetGlyphHeight(marked);
            const float plainTop = mFont->GetGlyphBaseline(plain) + mFont->GetGlyphHeight(plain);
            ASSERT_GT(markedTop - plainTop, 0.15f) << letters[column].what << ": the mark's own height";
            for (u32 row = 0; row < 3; ++row) {
                const Drawn& d = drawn[row][column];
                SCOPED_TRACE(std::string(letters[column].what) + " at a line of " + std::to_string(d.K) + " pixels");
                const int markedRow = TopRow(d.marked);
                const int plainRow = TopRow(d.plain);
                ASSERT_GE(plainRow, d.plain.y0) << "the plain capital is drawn";
                const float K = static_cast<float>(d.K);
                // The mark's top stands where the font puts it, past the line.
                EXPECT_NEAR(static_cast<float>(markedRow + 1), static_cast<float>(d.lineTop - d.K) + markedTop * K,
                            1.5f);
                // The mark's ink fills a good part of the rows it rises over
                // the plain capital (the gap under the mark is left).
                const float rise = (markedTop - plainTop) * K;
                EXPECT_GE(markedRow - plainRow, static_cast<int>(rise) - 2);
                EXPECT_GE(LitRowsFrom(d.marked, plainRow + 2), static_cast<int>(rise * 0.4f));
            }
        }
    }
}

// The results screen's labels and buttons on a portrait display have lines
// of 9 to 11 pixels, a third of the font's 32-pixel glyph cells. Each text
// is drawn as a label is (left, top, text height 0.6); every t keeps its
// crossbar, every T its bar, every i its dot above its stem and every l its
// stem, and every i and l its ink: at least what the letter holds drawn at
// its cells' own size, scaled to the line's height (a quad cut at the ink's
// edge loses the part of a minified stroke that spreads past it, half the
// stem of a narrow letter). A glyph's columns are those whose centres lie
// within its advance or up to half a pixel past it, where its last stroke
// spreads; widths count only those within the advance.
using OverlaySmallText = OverlayCapitalMarks;

TEST_F(OverlaySmallText, LettersKeepTheirStrokesAtAThirdOfTheirCell) {
    const char* const texts[] = {
        "Restart", "Continue", "Siege towers", "Time", "Total", "The tower is built", "finally",
    };
    const int lineHeights[] = {9, 10, 11};
    constexpr float kTextHeight = 0.6f;
    constexpr int kCell = 32;
    // A row holds ink from a quarter pixel's worth.
    constexpr float kInked = 0.25f;
    constexpr u8 kCovered = 100;

    ASSERT_NO_FATAL_FAILURE(OpenSampleFont(kCell));
    GFXDevice::OverlayTextStyle s = BeginWhiteTextFrame(kTextHeight);
    struct Line {
        const char* text;
        int K;
        int left;
        int top;
    };
    const auto draw = [&](const Line& line) {
        return DrawInBox(line.text, static_cast<float>(line.K), static_cast<float>(line.left),
                         static_cast<float>(line.top), 300.0f, s);
    };
    // One column a line height, one row a text; each line's top on a row.
    std::vector<Line> lines;
    for (u32 column = 0; column < 3; ++column) {
        for (u32 row = 0; row < std::size(texts); ++row) {
            const Line line = {texts[row], lineHeights[column], 40 + static_cast<int>(column) * 330,
                               static_cast<int>(kHeight) - 40 - static_cast<int>(row) * 40};
            ASSERT_TRUE(draw(line)) << line.text;
            lines.push_back(line);
        }
    }
    // Under them, the two narrow letters at the cells' size.
    const Line fullSize = {"li", kCell, 40, 200};
    ASSERT_TRUE(draw(fullSize));
    // One glyph unit across, in pixels.
    const float across = Dev()->AspectFactor * static_cast<float>(kWidth) / static_cast<float>(kHeight);
    Dev()->EndOverlay();
    ASSERT_TRUE(ReadWindow(Dev(), &mImage));
    Dev()->EndFrame();
    Dev()->ResetRenderState();

    // The t, T, i and l of a drawn line: the ink of each row, from under
    // the line's bottom to above its top (in pixels' worth of coverage), how
    // many of its pixels within the advance are at least ~40% covered, and
    // the glyph's pixels in 16ths, top row first, for the messages.
    struct Letter {
        u32 index;
        char letter;
        std::vector<float> ink;
        std::vector<int> widths;
        std::string picture;
    };
    const auto lettersOf = [&](const Line& line) {
        std::vector<Letter> letters;
        const u32 length = static_cast<u32>(std::char_traits<char>::length(line.text));
        u16 glyphs[32] = {};
        u32 count = 0;
        mFont->TextToGlyphs(glyphs, 32, &count, line.text, length, nullptr, false);
        EXPECT_EQ(count, length);
        const float K = static_cast<float>(line.K);
        const int rowLow = line.top - line.K - 2;
        const int rowHigh = line.top + line.K / 2;
        float pen = 0.0f;
        for (u32 i = 0; i < count; ++i) {
            const float advance = mFont->GetGlyphAdvance(glyphs[i]);
            const float from = static_cast<float>(line.left) + pen * K * across;
            const float to = from + advance * K * across;
            pen += advance;
            const char letter = line.text[i];
            if (letter != 't' && letter != 'T' && letter != 'i' && letter != 'l') {
                continue;
            }
            const int x0 = static_cast<int>(std::ceil(from - 0.5f));
            const int x1 = static_cast<int>(std::ceil(to));
            const int inside = static_cast<int>(std::ceil(to - 0.5f));
            Letter drawn = {i, letter, {}, {}, {}};
            for (int y = rowLow; y < rowHigh; ++y) {
                float sum = 0.0f;
                int wide = 0;
                std::string pixels;
                for (int x = x0; x < x1; ++x) {
                    const u8 v = mImage.Pixel(static_cast<u32>(x), kHeight - 1 - static_cast<u32>(y))[0];
                    sum += static_cast<float>(v) / 255.0f;
                    wide += v >= kCovered && x < inside ? 1 : 0;
                    pixels += "0123456789abcdef"[v / 16];
                }
                drawn.ink.push_back(sum);
                drawn.widths.push_back(wide);
                drawn.picture = pixels + "\n" + drawn.picture;
            }
            letters.push_back(drawn);
        }
        return letters;
    };
    const auto inkOf = [](const Letter& letter) {
        float sum = 0.0f;
        for (const float row : letter.ink) {
            sum += row;
        }
        return sum;
    };
    const std::vector<Letter> full = lettersOf(fullSize);
    ASSERT_EQ(full.size(), 2u);
    const float fullInk[2] = {inkOf(full[0]), inkOf(full[1])};  // l, i
    ASSERT_GT(fullInk[0], 0.0f) << full[0].picture;
    ASSERT_GT(fullInk[1], 0.0f) << full[1].picture;

    for (const Line& line : lines) {
        SCOPED_TRACE(std::string("\"") + line.text + "\" at a line of " + std::to_string(line.K) + " pixels");
        const float K = static_cast<float>(line.K);
        for (const Letter& drawn : lettersOf(line)) {
            const std::vector<float>& ink = drawn.ink;
            const char letter = drawn.letter;
            // Runs of rows holding at least `least` ink, lowest first.
            struct Run {
                size_t first;
                size_t length;
            };
            const auto runsOf = [&](float least) {
                std::vector<Run> runs;
                for (size_t y = 0; y < ink.size(); ++y) {
                    if (ink[y] < least) {
                        continue;
                    }
                    if (y == 0 || ink[y - 1] < least) {
                        runs.push_back({y, 0});
                    }
                    ++runs.back().length;
                }
                return runs;
            };
            const std::vector<Run> runs = runsOf(kInked);
            Run stem = {0, 0};
            for (const Run& run : runs) {
                stem = run.length > stem.length ? run : stem;
            }
            // A bar across the stem: a row in the stem's upper half wider
            // than the stem's median row.
            int bar = 0;
            std::vector<int> stemRows(drawn.widths.begin() + static_cast<std::ptrdiff_t>(stem.first),
                                      drawn.widths.begin() + static_cast<std::ptrdiff_t>(stem.first + stem.length));
            for (size_t y = stem.length / 2; y < stem.length; ++y) {
                bar = std::max(bar, stemRows[y]);
            }
            std::sort(stemRows.begin(), stemRows.end());
            const int median = stemRows.empty() ? 0 : stemRows[stemRows.size() / 2];
            const std::string what =
                std::string("letter ") + std::to_string(drawn.index) + " '" + letter + "'\n" + drawn.picture;
            const auto tall = [&](float lineHeights) { return static_cast<size_t>(lineHeights * K); };
            const float scale = (K / kCell) * (K / kCell);
            if (letter == 't') {
                EXPECT_GE(stem.length, tall(0.4f)) << what << ": its stem";
                EXPECT_GE(bar, median + 1) << what << ": its crossbar";
            } else if (letter == 'T') {
                EXPECT_GE(stem.length, tall(0.5f)) << what << ": its stem";
                EXPECT_GE(bar, median + 2) << what << ": its bar";
            } else if (letter == 'i') {
                // The dot stands apart from the stem: a row between them has
                // well under half the ink of the most inked row.
                const float most = *std::max_element(ink.begin(), ink.end());
                const std::vector<Run> parts = runsOf(std::max(kInked, 0.45f * most));
                ASSERT_FALSE(parts.empty()) << what;
                EXPECT_GE(parts.size(), 2u) << what << ": its dot above its stem";
                EXPECT_GE(parts[0].length, tall(0.35f)) << what << ": its stem";
                EXPECT_GE(inkOf(drawn), fullInk[1] * scale) << what << ": its ink";
            } else {
                EXPECT_GE(stem.length, tall(0.55f)) << what << ": its stem";
                EXPECT_GE(inkOf(drawn), fullInk[0] * scale) << what << ": its ink";
            }
        }
    }
}

// A period and a colon on lines of 6 and 7 pixels (the main menu's notes on
// a portrait display) are far smaller than the texels of the levels that
// text is minified from. Each is drawn at sixteen places a fraction of a
// pixel apart (eighths of a pixel up, halves across) and keeps, at every
// one, a set share of the ink it has drawn at its cells' size, scaled to
// the line's area: a mark that falls between two rows of pixels must not
// fade to a grey trace.
TEST_F(OverlaySmallText, MarksKeepTheirInkAtEverySubPixelPlace) {
    constexpr float kTextHeight = 0.6f;
    constexpr float kCell = 32.0f;
    constexpr float kLeast = 0.7f;
    ASSERT_NO_FATAL_FAILURE(OpenSampleFont(static_cast<int>(kCell)));
    GFXDevice::OverlayTextStyle s = BeginWhiteTextFrame(kTextHeight);
    struct Mark {
        const char* text;
        float K;
        float left;
        float top;
    };
    // Each mark's ink: its line and half a line around it.
    const auto inkOf = [&](const Mark& m) {
        float sum = 0.0f;
        for (int y = static_cast<int>(m.top - 1.5f * m.K) - 2; y < static_cast<int>(m.top + 0.5f * m.K) + 2; ++y) {
            for (int x = static_cast<int>(m.left) - 2; x < static_cast<int>(m.left + m.K) + 2; ++x) {
                sum += static_cast<float>(mImage.Pixel(static_cast<u32>(x), kHeight - 1 - static_cast<u32>(y))[0]) /
                       255.0f;
            }
        }
        return sum;
    };
    const char* const texts[] = {".", ":"};
    const float lineHeights[] = {6.0f, 7.0f};
    std::vector<Mark> full;
    std::vector<Mark> small;
    for (u32 t = 0; t < std::size(texts); ++t) {
        const float left = 20.0f + 500.0f * static_cast<float>(t);
        full.push_back({texts[t], kCell, left, 80.0f});
        for (u32 h = 0; h < std::size(lineHeights); ++h) {
            for (u32 place = 0; place < 16; ++place) {
                small.push_back({texts[t], lineHeights[h], left + 25.0f * static_cast<float>(place) + 0.5f * (place / 8),
                                 560.0f - 80.0f * static_cast<float>(h) - 0.125f * static_cast<float>(place % 8)});
            }
        }
    }
    for (const std::vector<Mark>* marks : {&full, &small}) {
        for (const Mark& m : *marks) {
            ASSERT_TRUE(DrawInBox(m.text, m.K, m.left, m.top, m.K, s)) << m.text;
        }
    }
    Dev()->EndOverlay();
    ASSERT_TRUE(ReadWindow(Dev(), &mImage));
    Dev()->EndFrame();
    Dev()->ResetRenderState();

    for (const Mark& m : small) {
        const Mark& whole = full[m.text[0] == '.' ? 0 : 1];
        const float fullInk = inkOf(whole);
        ASSERT_GT(fullInk, 0.0f) << m.text;
        const float share = inkOf(m) / (fullInk * (m.K / kCell) * (m.K / kCell));
        EXPECT_GE(share, kLeast) << "'" << m.text << "' on a line of " << m.K << " pixels at (" << m.left << ", "
                                 << m.top << ")";
    }
}

}  // namespace overlay_capitals
