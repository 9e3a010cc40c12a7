// Text to glyphs, shaping, reversal, measuring and wrapping with bitmap
// fonts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXFont.h"

namespace {

using Glyphs = std::vector<u16>;

// A bitmap or numeric font, every glyph 1.0 wide unless told otherwise.
struct TextFont {
    // EXPECT_TRUE is used because ASSERT_TRUE returns from its function, which does not compile in
    // a constructor.
    TextFont(u8 kind, u8 script, float width = 1.0f) {
        EXPECT_TRUE(GFXFont::Create(kind, &font));
        font->SetScript(script);
        for (u16 g = 0; g < 256; ++g) {
            font->SetGlyphWidth(g, width);
        }
    }
    ~TextFont() { font->Release(); }
    GFXFont* operator->() const { return font; }
    GFXFont* font = nullptr;
};

// Reading the text as u8 keeps bytes above 0x7F as 0x80 to 0xFF; through a signed char they would
// sign-extend, so 0xC3 would become 0xFFC3.
Glyphs GlyphsOf(const std::string& text) {
    return Glyphs(reinterpret_cast<const u8*>(text.data()), reinterpret_cast<const u8*>(text.data()) + text.size());
}

// With utf8 set, the cursor goes in as a byte offset and comes out as a glyph index: in a, C3 A9,
// b the letter b is byte 3 but glyph 2. An offset inside a sequence gives the glyph after it, and
// one past the end gives the glyph count. Without utf8, or with kind 2, it comes back unchanged.
TEST(GFXFontText, TextToGlyphs) {
    struct Case {
        const char* label;
        u8 kind;
        u8 script;
        std::string bytes;
        bool utf8;
        u16 cursorIn;
        Glyphs glyphs;
        u16 cursorOut;
    };
    const u16 none = GFXFont::kNoCursor;
    // A code point with no glyph yields 32 and the walk goes on, while a broken sequence yields
    // one 32 and stops, so the bc after a lone C3 is lost. Script 6 merges lam and alef into one
    // glyph: 0x7F at the start or after a space, 0x1F after beh when the alef is plain. In script
    // 0 they give 32 twice.
    const Case cases[] = {
        {"e acute", 1, 0, "\xC3\xA9", true, none, {0xE9}, none},
        {"bytes without utf8", 1, 0, "\xC3\xA9", false, 1, {0xC3, 0xA9}, 1},
        {"cursor on b", 1, 0, "a\xC3\xA9" "b", true, 3, {'a', 0xE9, 'b'}, 2},
        {"cursor past the end", 1, 0, "ab", true, 5, {'a', 'b'}, 2},
        {"cursor inside a sequence", 1, 0, "a\xC3\xA9", true, 2, {'a', 0xE9}, 2},
        {"euro", 1, 0, "\xE2\x82\xAC", true, none, {0x80}, none},
        {"no glyph shows the space", 1, 0, "\xE4\xB8\x80" "a", true, none, {32, 'a'}, none},
        {"malformed ends the walk", 1, 0, "a\xC3" "bc", true, none, {'a', 32}, none},
        {"cut sequence", 1, 0, "a\xC3", true, none, {'a', 32}, none},
        {"stray continuation", 1, 0, "\x80z", true, none, {32}, none},
        {"space lam alef", 1, 6, "\x20\xD9\x84\xD8\xA7", true, none, {32, 0x7F}, none},
        {"beh lam alef", 1, 6, "\xD8\xA8\xD9\x84\xD8\xA7", true, none, {0xC8, 0x1F}, none},
        {"beh lam alef hamza", 1, 6, "\xD8\xA8\xD9\x84\xD8\xA3", true, none, {0xC8, 0x7F}, none},
        {"lam alef first", 1, 6, "\xD9\x84\xD8\xA7", true, none, {0x7F}, none},
        {"lam alef in script 0", 1, 0, "\xD9\x84\xD8\xA7", true, none, {32, 32}, none},
        {"numeric ignores utf8 and cursor", 2, 0, "7%\n\xC3", true, 1, {7, 14, 16, 15}, 1},
        {"numeric", 2, 0, "-+./ A\r", false, none, {10, 11, 12, 13, 15, 15, 17}, none},
        {"empty", 1, 0, "", true, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TextFont font(c.kind, c.script);
        u16 buffer[32];
        // The fill makes a missing terminator visible: buffer[count] can equal 0 only if the call
        // wrote it.
        for (u16& g : buffer) {
            g = 0xBEEF;
        }
        u32 count = 99;
        u16 cursor = c.cursorIn;
        ASSERT_TRUE(font->TextToGlyphs(buffer, 32, &count, c.bytes.data(), static_cast<u32>(c.bytes.size()),
                                       &cursor, c.utf8));
        EXPECT_EQ(Glyphs(buffer, buffer + count), c.glyphs);
        EXPECT_EQ(buffer[count], 0);
        EXPECT_EQ(cursor, c.cursorOut);
    }
}

// The capacity includes the terminator, so 4 slots hold three glyphs and a 0. Text that is too
// long returns false but still leaves a terminated run, and the two slots past the stated capacity
// act as guards.
TEST(GFXFontText, TextToGlyphsNeverPassesTheCapacity) {
    for (bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8);
        TextFont font(1, 0);
        u16 buffer[6] = {0xBEEF, 0xBEEF, 0xBEEF, 0xBEEF, 0xBEEF, 0xBEEF};
        u32 count = 0;
        EXPECT_FALSE(font->TextToGlyphs(buffer, 4, &count, "abcdef", 6, nullptr, utf8));
        EXPECT_LT(count, 4u);
        EXPECT_EQ(buffer[4], 0xBEEF);
        EXPECT_EQ(buffer[count], 0);
        EXPECT_TRUE(font->TextToGlyphs(buffer, 4, &count, "abc", 3, nullptr, utf8));
        EXPECT_EQ(count, 3u);
        EXPECT_FALSE(font->TextToGlyphs(buffer, 0, &count, "a", 1, nullptr, utf8));
    }
    GFXFont* noKind = nullptr;
    ASSERT_TRUE(GFXFont::Create(0, &noKind));
    u16 buffer[4];
    u32 count = 0;
    EXPECT_FALSE(noKind->TextToGlyphs(buffer, 4, &count, "a", 1, nullptr, true));
    noKind->Release();
}

// The form depends on which neighbours join. The full stop cuts the joining like a space, so the
// beh before it stays 0xC8 while the two letters after it take an initial and a final form. The
// unlisted 0xDB keeps its own code yet still joins forward, which is why the 0xC8 after it turns
// into the final 0x81.
TEST(GFXFontText, ShapeArabicTakesContextualForms) {
    struct Case {
        Glyphs in;
        Glyphs out;
    };
    const Case cases[] = {
        {{0xC8}, {0xC8}},                          // alone
        {{0xC8, 0xC8, 0xC8}, {0x82, 0x83, 0x81}},  // initial, medial, final
        {{0xC8, 0xC7}, {0x82, 0x80}},              // alef after beh: final
        {{0xD0, 0xC8}, {0xD0, 0xC8}},              // thal does not join the next letter
        {{0xC8, ' ', 0xC8}, {0xC8, ' ', 0xC8}},    // spaces separate
        {{0xC8, '.', 0xE4, 0xE4}, {0xC8, '.', 0xC0, 0xBE}},
        {{0xE9, 0xE9}, {0xE9, 0xF9}},
        {{0xDB, 0xC8}, {0xDB, 0x81}},  // an unlisted letter keeps its value
    };
    for (const Case& c : cases) {
        TextFont font(1, 6);
        Glyphs glyphs = c.in;
        // This puts the run at index 1, so a shaper that ignored its start argument would work on
        // the wrong glyphs.
        glyphs.insert(glyphs.begin(), 'x');
        ASSERT_TRUE(font->ShapeArabic(glyphs.data(), 1, static_cast<u32>(c.in.size())));
        EXPECT_EQ(Glyphs(glyphs.begin() + 1, glyphs.end()), c.out);
        EXPECT_EQ(glyphs[0], 'x');
    }
    // Two fonts accept the call and change nothing: one without script 6, and one of kind 2 even
    // with script 6. Kind 3 reports failure.
    Glyphs latin = {0xC8, 0xC8};
    TextFont script0(1, 0);
    EXPECT_TRUE(script0->ShapeArabic(latin.data(), 0, 2));
    EXPECT_EQ(latin, (Glyphs{0xC8, 0xC8}));
    TextFont numeric(2, 6);
    EXPECT_TRUE(numeric->ShapeArabic(latin.data(), 0, 2));
    EXPECT_EQ(latin, (Glyphs{0xC8, 0xC8}));
    TextFont dynamic(3, 6);
    EXPECT_FALSE(dynamic->ShapeArabic(latin.data(), 0, 2));
}

// The run is turned round, but each stretch of digits still reads left to right: ab12c would
// plainly reverse to c21ba, and the result is c12ba.
TEST(GFXFontText, ReverseKeepsDigitRuns) {
    const std::pair<std::string, std::string> cases[] = {
        {"ab12c", "c12ba"}, {"A12", "12A"}, {"123", "123"}, {"1a2", "2a1"}, {"ab", "ba"}, {"12ab34", "34ba12"},
    };
    for (const auto& [in, out] : cases) {
        TextFont font(1, 0);
        // The angle brackets sit just outside the range passed in, so a reversal that reaches too
        // far moves them.
        Glyphs glyphs = GlyphsOf("<" + in + ">");
        ASSERT_TRUE(font->ReverseGlyphs(glyphs.data(), 1, static_cast<u32>(in.size())));
        EXPECT_EQ(glyphs, GlyphsOf("<" + out + ">")) << in;
    }
    // Longer than the scratch kept on the stack.
    TextFont font(1, 0);
    Glyphs longRun;
    for (int i = 0; i < 300; ++i) {
        longRun.push_back(static_cast<u16>('a' + i % 3));
    }
    Glyphs reversed(longRun.rbegin(), longRun.rend());
    ASSERT_TRUE(font->ReverseGlyphs(longRun.data(), 0, 300));
    EXPECT_EQ(longRun, reversed);
    Glyphs kept = GlyphsOf("ab");
    TextFont numeric(2, 0);
    EXPECT_TRUE(numeric->ReverseGlyphs(kept.data(), 0, 2));
    EXPECT_EQ(kept, GlyphsOf("ab"));
    TextFont dynamic(3, 0);
    EXPECT_FALSE(dynamic->ReverseGlyphs(kept.data(), 0, 2));
}

TEST(GFXFontText, MeasureSumsAdvancesAndSpacing) {
    TextFont font(1, 0, 127.0f / 255.0f);
    const Glyphs three = GlyphsOf("abc");
    EXPECT_FLOAT_EQ(font->MeasureGlyphs(three.data(), false, 0.1f, 0, 3), 0.2f + 381.0f / 255.0f);
    const Glyphs withReturn = GlyphsOf("ab\rc");
    EXPECT_FLOAT_EQ(font->MeasureGlyphs(withReturn.data(), false, 0.1f, 0, 4), 0.2f + 381.0f / 255.0f);
    // With the flag set each glyph counts as 1.0 here: 3 * 1.0 + 2 * 0.5 = 4.0.
    EXPECT_FLOAT_EQ(font->MeasureGlyphs(three.data(), true, 0.5f, 0, 3), 4.0f);
    EXPECT_FLOAT_EQ(font->MeasureGlyphs(three.data(), false, 0.1f, 1, 1), 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(font->MeasureGlyphs(three.data(), false, 0.1f, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(font->MeasureGlyphs(nullptr, false, 0.1f, 0, 3), 0.0f);
    const Glyphs onlyReturn = {'\r'};
    EXPECT_FLOAT_EQ(font->MeasureGlyphs(onlyReturn.data(), false, 0.1f, 0, 1), 0.0f);
    const Glyphs breaks = {'a', 0xFFFF};
    EXPECT_FLOAT_EQ(font->MeasureGlyphs(breaks.data(), false, 0.0f, 0, 2), 127.0f / 255.0f);
}

// The line width in em is widthRatio / size. At width 5 abcdefgh breaks after d, because e would
// bring the line to exactly 5. A break at a space overwrites it and keeps the count; a break
// inside a word takes a new slot, which moves later glyphs and the cursor, here from 6 to 7. A
// line feed that fits stays in place and counts as a break.
TEST(GFXFontText, WrapBreaksLines) {
    const u16 br = GFXFont::kGlyphLineBreak;
    struct Case {
        const char* label;
        std::string text;
        float size;
        float widthRatio;
        float lineSpacing;
        bool truncate;
        u16 cursorIn;
        u32 breaks;
        Glyphs glyphs;
        u8 truncated;
        u16 cursorOut;
    };
    auto with = [](std::string text, std::initializer_list<std::pair<size_t, u16>> changes) {
        Glyphs glyphs = GlyphsOf(text);
        for (const auto& [index, value] : changes) {
            glyphs[index] = value;
        }
        return glyphs;
    };
    const u16 none = GFXFont::kNoCursor;
    // Truncation works on whole lines: at size 0.5 two lines are kept, so aa bb cc loses its third
    // line together with the break before it, and a line spacing of 0.5 pushes out the second line
    // too. Without truncation, a glyph too wide for the line stays, with no break.
    const Case cases[] = {
        {"break at the space", "aaaa bbbb", 1, 5, 0, false, none, 1, with("aaaa bbbb", {{4, br}}), 0, none},
        {"long word", "abcdefgh", 1, 5, 0, false, 6, 1, Glyphs{'a', 'b', 'c', 'd', br, 'e', 'f', 'g', 'h'}, 0, 7},
        {"earlier space", "ab cdefg", 1, 6, 0, false, none, 1, with("ab cdefg", {{2, br}}), 0, none},
        {"space then a long word", "ab cdefg", 1, 5, 0, false, none, 2, Glyphs{'a', 'b', br, 'c', 'd', 'e', 'f', br, 'g'}, 0, none},
        {"first glyph too wide", "ab", 1, 0.5f, 0, false, none, 0, GlyphsOf("ab"), 0, none},
        {"first glyph too wide, cut", "ab", 1, 0.5f, 0, true, none, 0, Glyphs{}, 1, none},
        {"line feed that fits", "ab\ncd", 1, 5, 0, false, none, 1, GlyphsOf("ab\ncd"), 0, none},
        {"tab becomes a space", "a\tb", 1, 5, 0, false, none, 0, GlyphsOf("a b"), 0, none},
        {"carriage return skipped", "ab\rcd", 1, 4.5f, 0, false, none, 0, GlyphsOf("ab\rcd"), 0, none},
        {"punctuation", "ab.cd", 1, 4, 0, false, none, 1, Glyphs{'a', 'b', br, '.', 'c', 'd'}, 0, none},
        {"third line cut", "aa bb cc", 0.5f, 1.5f, 0, true, none, 1, with("aa bb", {{2, br}}), 1, none},
        {"second line kept", "aa bb", 0.5f, 1.5f, 0, true, none, 1, with("aa bb", {{2, br}}), 0, none},
        {"spacing adds lines", "aa bb", 0.5f, 1.5f, 0.5f, true, none, 0, GlyphsOf("aa"), 1, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TextFont font(1, 0);
        u16 buffer[64];
        // Zeroes the tail, because std::copy below brings no terminator.
        for (u16& g : buffer) {
            g = 0;
        }
        const Glyphs in = GlyphsOf(c.text);
        std::copy(in.begin(), in.end(), buffer);
        u32 count = static_cast<u32>(in.size());
        u8 truncated = 9;
        u16 cursor = c.cursorIn;
        float positions[128];
        float advances[64];
        const u32 breaks = font->WrapGlyphs(buffer, 64, &count, false, 0.0f, c.lineSpacing, c.size, c.widthRatio,
                                            c.truncate, &truncated, &cursor, positions, advances);
        EXPECT_EQ(breaks, c.breaks);
        EXPECT_EQ(Glyphs(buffer, buffer + count), c.glyphs);
        EXPECT_EQ(truncated, c.truncated);
        EXPECT_EQ(cursor, c.cursorOut);
    }
}

// 3.0 / 0.5 gives a line of 6 em, so five glyphs stay on one line. x runs from -1 across a box 2
// wide, which makes one em 1/3 and puts the third glyph at -1 + 2/3 = -1/3.
TEST(GFXFontText, WrapPlacesGlyphsOnTheirLines) {
    TextFont font(1, 0);
    u16 buffer[16] = {'a', 'b', ' ', 'c', 'd'};
    u32 count = 5;
    float positions[32];
    float advances[16];
    u8 truncated = 0;
    // Line width 6 em at size 0.5: each glyph advances 2 / 6 of the box.
    ASSERT_EQ(font->WrapGlyphs(buffer, 16, &count, false, 0.0f, 0.0f, 0.5f, 3.0f, false, &truncated, nullptr,
                               positions, advances),
              0u);
    const float expectedX[5] = {-1.0f, -2.0f / 3.0f, -1.0f / 3.0f, 0.0f, 1.0f / 3.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(positions[2 * i], expectedX[i]) << i;
        EXPECT_FLOAT_EQ(positions[2 * i + 1], 0.0f) << i;
        EXPECT_FLOAT_EQ(advances[i], 1.0f / 3.0f) << i;
    }
}

TEST(GFXFontText, WrapNeverPassesTheCapacity) {
    TextFont font(1, 0);
    // A word breaking before every glyph needs one slot per break.
    u16 buffer[8] = {'a', 'b', 'c', 'd', 'e', 0, 0xBEEF, 0xBEEF};
    u32 count = 5;
    u8 truncated = 0;
    // At a width of 1.5 one glyph fits and two do not, so five letters want four breaks, nine
    // codes in all. The capacity of 6 leaves room for five codes and the terminator. Null is
    // accepted for the cursor, positions and advances.
    font->WrapGlyphs(buffer, 6, &count, false, 0.0f, 0.0f, 1.0f, 1.5f, false, &truncated, nullptr, nullptr,
                     nullptr);
    EXPECT_LE(count, 5u);
    EXPECT_EQ(buffer[6], 0xBEEF);
    EXPECT_EQ(buffer[7], 0xBEEF);
    u32 empty = 0;
    EXPECT_EQ(font->WrapGlyphs(buffer, 6, &empty, false, 0.0f, 0.0f, 1.0f, 1.5f, false, &truncated, nullptr, nullptr,
                               nullptr),
              0u);
    // Size 0: nothing fits.
    u16 text[4] = {'a', 'b', 0, 0};
    u32 two = 2;
    EXPECT_EQ(font->WrapGlyphs(text, 4, &two, false, 0.0f, 0.0f, 0.0f, 1.0f, false, &truncated, nullptr, nullptr,
                               nullptr),
              0u);
    EXPECT_EQ(two, 2u);
}

}  // namespace
