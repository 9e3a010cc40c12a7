// Font files, code pages and glyph look-ups.

#include <iconv.h>

#include <set>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "GFXFontFixture.h"
#include "support/ByteHelpers.h"
#include "support/FontFileWriter.h"
#include "support/LogRecorder.h"

namespace {

using font_test::FontFixture;

// Gives the three-letter tag a font file carries for its format; any format other than 1 and 2
// gets "NcX".
const char* TagOf(u8 format) {
    return format == 1 ? "NcP" : (format == 2 ? "NcI" : "NcX");
}

// A font of the kind, outside the factory, released at scope end.
struct OwnedFont {
    // If creation fails the test is marked as failed but goes on, and font may still be null; the
    // destructor checks for that.
    explicit OwnedFont(u8 kind) { EXPECT_TRUE(GFXFont::Create(kind, &font)); }
    ~OwnedFont() {
        if (font != nullptr) {
            font->Release();
        }
    }
    GFXFont* operator->() const { return font; }
    GFXFont* font = nullptr;
};

// ---- font files

TEST_F(FontFixture, FontFilesRoundTripEveryKind) {
    // Registered under its name before any font is loaded, because a font file holds only the
    // texture's name and loading looks it up.
    GFXTexture* texture = NewTexture("Glyphs");
    ASSERT_NE(texture, nullptr);
    const std::string dejaVu = DejaVuSansBytes();
    ASSERT_FALSE(dejaVu.empty());

    for (u8 kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        const std::string name = "Round" + std::to_string(kind);
        {
            // The inner scope releases this font before the file is read, so the checks below see
            // only what the file kept.
            OwnedFont saved(kind);
            // The name selects the file, for Save here and for Load below.
            saved->SetName(String(name.c_str()));
            saved->SetScript(kind == 1 ? 7 : 0);
            // The high bits are set too, so a file that kept only part of the 32 bits would be
            // noticed.
            saved->SetFontFlags(0xA5000000u | kind);
            if (kind == 3) {
                ASSERT_TRUE(saved->LoadFontData(DejaVuSansPath()));
                saved->SetRequestedPageSize(256);
            } else {
                saved->SetTexture(texture);
                for (u16 g = 0; g < 256; ++g) {
                    saved->SetGlyphWidth(g, static_cast<float>(g % 10) / 10.0f);
                }
            }
            ASSERT_TRUE(saved->Save());
        }
        // Starts as kind 1 whatever was saved, so for kinds 2 and 3 the kind must come from the
        // file.
        OwnedFont loaded(1);
        loaded->SetName(String(name.c_str()));
        ASSERT_TRUE(loaded->Load());
        EXPECT_EQ(loaded->GetKind(), kind);
        EXPECT_EQ(loaded->GetScript(), kind == 1 ? 7 : 0);
        EXPECT_EQ(loaded->GetFontFlags(), 0xA5000000u | kind);
        if (kind == 3) {
            EXPECT_EQ(loaded->GetRequestedPageSize(), 256);
            EXPECT_EQ(BufferBytes(loaded->GetFontData()), dejaVu);
            EXPECT_TRUE(loaded->HasFace());
            EXPECT_EQ(loaded->GetTexture(), nullptr);
        } else {
            EXPECT_EQ(loaded->GetTexture(), texture);
            for (u16 g = 0; g < 256; ++g) {
                // Widths are cut to a byte, not rounded: 0.5 * 255 = 127.5 is kept as 127.
                EXPECT_EQ(loaded->GetGlyphWidthByte(g), static_cast<u8>((g % 10) / 10.0f * 255.0f)) << g;
            }
        }
    }
    texture->Release();
}

TEST_F(FontFixture, BitmapFontFileIsByteExact) {
    GFXTexture* texture = NewTexture("Tex");
    ASSERT_NE(texture, nullptr);
    OwnedFont font(1);
    font->SetName("Golden");
    font->SetScript(15);
    font->SetFontFlags(0x01020304u);
    font->SetTexture(texture);
    for (u16 g = 0; g < 256; ++g) {
        // Width g / 255 is expected back as the byte g, so the 256 width bytes of the file simply
        // count up from 0 to 255.
        font->SetGlyphWidth(g, static_cast<float>(g) / 255.0f);
    }
    ASSERT_TRUE(font->Save());

    std::string expected;
    // Each text is preceded by its length as four bytes, lowest first: 3 for the tag here and 3
    // for "Tex" further down.
    AppendU32LE(expected, 3);
    // The font reports its own format, so the test does not fix which of the tags is written.
    expected += TagOf(font->GetFileFormat());
    expected += '\x03';
    // Kind and script share one 32-bit field: 1 | (15 << 8) is 0x0F01, stored as the bytes 01 0F
    // 00 00.
    AppendU32LE(expected, 1u | (15u << 8));
    AppendU32LE(expected, 0x01020304u);
    AppendU32LE(expected, 3);
    expected += "Tex";
    for (u32 g = 0; g < 256; ++g) {
        expected += static_cast<char>(g);
    }
    // Compared as hex text, so a mismatch prints readably even where the bytes are zero or
    // unprintable.
    EXPECT_EQ(UpperHex(ReadFont("Golden")), UpperHex(expected));
    texture->Release();
}

TEST_F(FontFixture, OlderVersionsKeepTheirDefaults) {
    GFXTexture* texture = NewTexture("Tex");
    FontFileFields v1;
    v1.version = 1;
    v1.textureName = "Tex";
    WriteFont("Old1", FontFileBytes(v1));
    GFXFont* old = GetFont("Old1");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetTexture(), texture);
    for (u16 g = 0; g < 256; ++g) {
        // A version 1 font ends up with the full width, 255, for each of its 256 glyphs.
        EXPECT_EQ(old->GetGlyphWidthByte(g), 255);
    }
    old->Release();

    FontFileFields v2;
    v2.version = 2;
    v2.kind = 3;
    v2.pageSize = 64;  // not in a version-2 file: these bytes are the data size
    v2.fontData = DejaVuSansBytes();
    const std::string bytes = FontFileBytes(v2);
    WriteFont("Old2", bytes);
    GFXFont* dynamic = GetFont("Old2");
    ASSERT_NE(dynamic, nullptr);
    // The 64 set above must not show up here; the font keeps the default of 512. The page size
    // agrees because the fixture's device allows 4096 and no option lowers it.
    EXPECT_EQ(dynamic->GetRequestedPageSize(), 512);
    EXPECT_EQ(dynamic->GetPageSize(), 512);
    EXPECT_TRUE(dynamic->HasFace());
    dynamic->Release();
    texture->Release();
}

TEST_F(FontFixture, MissingTexturesLeaveAUsableFont) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // An empty name has a message of its own. A name that leads out of the folder is reported just
    // like a texture that does not exist.
    const Case cases[] = {
        {"", "Null Texture name, discarding it."},
        {"Absent", "Invalid Texture 'Absent', discarding it."},
        {"../Outside", "Invalid Texture '../Outside', discarding it."},
        {"/etc/passwd", "Invalid Texture '/etc/passwd', discarding it."},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontFileFields fields;
        fields.textureName = c.name;
        // Each case gets its own font name, because the factory loads a font on first use and
        // would otherwise hand back an earlier one.
        const std::string fontName = "Missing" + std::to_string(index++);
        WriteFont(fontName, FontFileBytes(fields));
        // Created anew for each case and before the load, so a message from an earlier case cannot
        // satisfy the check.
        LogRecorder log;
        GFXFont* font = GetFont(fontName);
        ASSERT_NE(font, nullptr);
        EXPECT_TRUE(log.Contains(c.expected));
        EXPECT_EQ(font->GetTexture(), nullptr);
        // Looking up a glyph needs only the code page, so the euro sign is still found at 0x80
        // without a texture.
        EXPECT_EQ(font->GetGlyphIndex(0x20AC), 0x80);
        u16 glyphs[8];
        u32 count = 0;
        EXPECT_TRUE(font->TextToGlyphs(glyphs, 8, &count, "ab", 2, nullptr, true));
        EXPECT_EQ(count, 2u);
        font->Release();
    }
    LogRecorder log;
    FontFileFields unsafe;
    unsafe.textureName = "..\\x";
    WriteFont("Unsafe", FontFileBytes(unsafe));
    GFXFont* font = GetFont("Unsafe");
    ASSERT_NE(font, nullptr);
    // A backslash in the name is reported with a different message, but the font still loads.
    EXPECT_TRUE(log.Contains("Bad resource file name"));
    font->Release();
}

TEST_F(FontFixture, DamagedFilesAreRefused) {
    FontFileFields bitmap;
    bitmap.textureName = "Tex";
    const std::string whole = FontFileBytes(bitmap);
    FontFileFields dynamic;
    dynamic.kind = 3;
    dynamic.fontData = "0123456789";
    const std::string dynamicBytes = FontFileBytes(dynamic);

    struct Case {
        const char* label;
        std::string bytes;
    };
    FontFileFields overSize = dynamic;
    overSize.overrideDataSize = true;
    // The font data has ten bytes, so this claims just one byte more than the file holds.
    overSize.dataSize = 11;
    FontFileFields hugeSize = dynamic;
    hugeSize.overrideDataSize = true;
    // Close to the 32-bit limit: adding 16 to it already wraps to 0, so a check that adds the size
    // to a position in 32 bits could be fooled.
    hugeSize.dataSize = 0xFFFFFFF0u;
    // The cuts follow the layout spelled out in BitmapFontFileIsByteExact: length, tag and version
    // fill bytes 0 to 7, kind and script 8 to 11, flags 12 to 15, and the name starts at 16 with
    // its length. So 6, 10 and 18 each end inside a field.
    const Case cases[] = {
        {"cut in the header", whole.substr(0, 6)},
        {"cut in the kind", whole.substr(0, 10)},
        {"cut in the name", whole.substr(0, 18)},
        {"cut in the widths", whole.substr(0, whole.size() - 1)},
        {"cut in the data", dynamicBytes.substr(0, dynamicBytes.size() - 1)},
        {"data size past the end", FontFileBytes(overSize)},
        {"huge data size", FontFileBytes(hugeSize)},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = "Bad" + std::to_string(index++);
        WriteFont(name, c.bytes);
        LogRecorder log;
        GFXFont* font = GetFont(name);
        EXPECT_EQ(font, nullptr);
        // Reached only when a damaged file was accepted; the reference is then given back so that
        // the failure does not also leak a font.
        if (font != nullptr) {
            font->Release();
        }
        EXPECT_TRUE(log.CountPrefix("Could not load resource") > 0);
    }
    // A font file that is not a face: loaded, without glyphs.
    WriteFont("NotAFace", dynamicBytes);
    GFXFont* font = GetFont("NotAFace");
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->HasFace());
    u16 glyphs[4];
    u32 count = 0;
    // A dynamic font without a face refuses to convert text, whereas a bitmap font without a
    // texture still converts it.
    EXPECT_FALSE(font->TextToGlyphs(glyphs, 4, &count, "a", 1, nullptr, true));
    font->Release();
}

TEST_F(FontFixture, ReloadKeepsTheCodePage) {
    FontFileFields fields;
    fields.textureName = "Tex";
    WriteFont("Reloaded", FontFileBytes(fields));
    GFXFont* font = GetFont("Reloaded");
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->Reload());
    // Both codes lie above 255, so they are found only if the code page table is still in place
    // after the reload.
    EXPECT_EQ(font->GetGlyphIndex(0x20AC), 0x80);
    EXPECT_EQ(font->GetGlyphIndex(0x0178), 0x9F);
    font->Release();

    FontFileFields dynamic;
    dynamic.kind = 3;
    dynamic.fontData = DejaVuSansBytes();
    WriteFont("ReloadedDynamic", FontFileBytes(dynamic));
    font = GetFont("ReloadedDynamic");
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->CacheGlyphs("AB", 2, false));
    ASSERT_TRUE(font->Reload());
    EXPECT_TRUE(font->HasFace());
    EXPECT_EQ(font->GetGlyphIndex(32), 1);
    // Reloading drops the cached glyphs: "A" is gone, while the space is back in slot 1 on a
    // single new page.
    EXPECT_EQ(font->GetGlyphIndex('A'), 0);
    EXPECT_EQ(font->GetPageCount(), 1u);
    font->Release();
}

TEST_F(FontFixture, DependenciesListTheTexture) {
    GFXTexture* texture = NewTexture("Dep");
    OwnedFont font(1);
    ResourceReferenceList none;
    // Without a texture there is nothing to list, and the result is false.
    EXPECT_FALSE(font->CollectDependencies(Resource::kAllTypes, none, false, 0));
    font->SetTexture(texture);
    // The texture is listed under its own type, 1, and under the filter for all types; filter 2
    // below leaves it out.
    for (i32 filter : {1, Resource::kAllTypes}) {
        ResourceReferenceList list;
        EXPECT_TRUE(font->CollectDependencies(filter, list, false, 0));
        ASSERT_EQ(list.GetCount(), 1u);
        EXPECT_EQ(list[0].type, 1);
        EXPECT_STREQ(list[0].name.GetText(), "Dep");
    }
    ResourceReferenceList meshes;
    EXPECT_FALSE(font->CollectDependencies(2, meshes, false, 0));
    ResourceReferenceList selected;
    EXPECT_FALSE(font->CollectDependencies(1, selected, true, 0));
    EXPECT_EQ(selected.GetCount(), 0u);
    // One reference belongs to the test and one to the font.
    EXPECT_EQ(texture->GetRefCount(), 2);
    font->SetTexture(texture);
    // Setting the same texture again must leave the count balanced: an extra reference would leak
    // the texture, a missing one would free it too early.
    EXPECT_EQ(texture->GetRefCount(), 2);
    texture->Release();
}

// ---- code pages

// The code point iconv gives one byte of a code page, or 0 when it has none.
u32 IconvCodePoint(const char* page, u8 byte) {
    // iconv_open takes the target first. Naming the byte order keeps iconv from putting a byte
    // order mark before the character.
    iconv_t converter = iconv_open("UTF-32LE", page);
    // A converter that iconv lacks gives a value that is no code point, so the comparison fails
    // instead of the page passing as empty.
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return 0xFFFFFFFFu;
    }
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char* inPointer = in;
    char* outPointer = reinterpret_cast<char*>(out);
    size_t inLeft = 1;
    size_t outLeft = sizeof(out);
    const size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    // One character fills four of the eight output bytes, so anything other than four bytes left
    // means that the byte gave no single character.
    if (result == static_cast<size_t>(-1) || outLeft != 4) {
        return 0;
    }
    return ReadU32LE(out);
}

TEST(GFXFontCodePages, MatchIconvExceptWhereEmpty) {
    struct Page {
        u8 script;
        const char* iconvName;
        std::set<u32> empty;
    };
    std::set<u32> controls;
    for (u32 p = 0x01; p <= 0x1F; ++p) {
        controls.insert(p);
    }
    // The base set is taken by value, so adding to it leaves the shared set of controls unchanged
    // for the next page. Both ends of the range are included.
    auto with = [&](std::set<u32> base, u32 from, u32 to, std::initializer_list<u32> more) {
        for (u32 p = from; p <= to; ++p) {
            base.insert(p);
        }
        base.insert(more);
        return base;
    };
    const Page pages[] = {
        {0, "CP1252", {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
        {2, "ISO-8859-2", with(controls, 0x7F, 0x9F, {})},
        {5, "ISO-8859-5", with(controls, 0x80, 0x9F, {})},
        {7, "ISO-8859-7", with(controls, 0x7F, 0x9F, {0xAE, 0xD2, 0xFF})},
        {9, "ISO-8859-9", with(controls, 0x7F, 0x9F, {})},
        {15, "ISO-8859-15", {}},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.iconvName);
        OwnedFont font(1);
        font->SetScript(page.script);
        // Position 0 never holds a character, which is why the loop starts at 1.
        EXPECT_EQ(font->GetCodeOfGlyph(0), 0u);
        for (u32 p = 1; p < 256; ++p) {
            u32 expected = IconvCodePoint(page.iconvName, static_cast<u8>(p));
            // The list of empty positions is checked first, because iconv does give characters for
            // the control codes that these pages leave out.
            if (page.empty.count(p) != 0) {
                expected = 0;
            } else if (page.script == 5 && p == 0x7F) {
                // The one position where the page holds another character than iconv, which gives
                // the control code 0x7F.
                expected = 0x2014;
            } else {
                // Catches a position that iconv leaves empty but the list above does not name;
                // otherwise both sides could agree on 0 unnoticed.
                ASSERT_NE(expected, 0u) << "iconv has no character at " << p;
            }
            EXPECT_EQ(font->GetCodeOfGlyph(static_cast<u16>(p)), expected) << "position " << p;
            // The look-up goes the other way for every character of the page.
            if (expected >= 256) {
                // Codes below 256 are left out because they need not follow the page:
                // GlyphOfEachKind expects 0x81 to give 0x81, although CP1252 is empty there.
                EXPECT_EQ(font->GetGlyphIndex(expected), p);
            }
        }
        EXPECT_EQ(font->GetCodeOfGlyph(256), 0u);
    }
}

TEST(GFXFontCodePages, ArabicPageMatchesItsTable) {
    // The page's upper half, 0x80-0xFF.
    const u16 kUpper[128] = {
        0xFE8E, 0xFE90, 0xFE91, 0xFE92, 0xFE94, 0xFE96, 0xFE97, 0xFE98, 0xFE9A, 0xFE9B, 0xFE9C, 0xFE9E, 0xFE9F,
        0xFEA0, 0xFEA2, 0xFEA3, 0xFEA4, 0xFEA6, 0xFEA7, 0xFEA8, 0xFEAA, 0xFEAC, 0xFEAE, 0xFEB0, 0xFEB2, 0xFEB3,
        0xFEB4, 0xFEB6, 0xFEB7, 0xFEB8, 0xFEBA, 0xFEBB, 0x00A0, 0xFEBC, 0xFEBE, 0xFEBF, 0x00A4, 0xFEC0, 0xFEC2,
        0xFEC3, 0xFEC4, 0xFEC6, 0xFEC7, 0xFEC8, 0x060C, 0x00AD, 0xFECA, 0xFECB, 0xFECC, 0xFECE, 0xFECF, 0xFED0,
        0xFED2, 0xFED3, 0xFED4, 0xFED6, 0xFED7, 0xFED8, 0xFEDA, 0x061B, 0xFEDB, 0xFEDC, 0xFEDE, 0x061F, 0xFEDF,
        0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627, 0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D,
        0x062E, 0x062F, 0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x0637, 0x0638, 0x0639, 0x063A,
        0xFEE0, 0xFEE2, 0xFEE3, 0xFEE4, 0xFEE6, 0x0640, 0x0641, 0x0642, 0x0643, 0x0644, 0x0645, 0x0646, 0x0647,
        0x0648, 0x0649, 0x064A, 0x064B, 0x064C, 0x064D, 0x064E, 0x064F, 0x0650, 0x0651, 0x0652, 0xFEE7, 0xFEE8,
        0xFEEA, 0xFEEB, 0xFEEC, 0xFEEE, 0xFEF0, 0xFEF2, 0xFEF3, 0xFEF4, 0xFE8A, 0xFE8B, 0xFE8C,
    };
    OwnedFont font(1);
    font->SetScript(6);
    // Below 0x80 the page is ASCII from 0x20 to 0x7E, with two ligatures of lam and alef at 0x1F
    // and 0x7F. The other low positions are empty and must give 0.
    for (u32 p = 0; p < 256; ++p) {
        u32 expected = 0;
        if (p == 0x1F) {
            expected = 0xFEFC;
        } else if (p == 0x7F) {
            expected = 0xFEFB;
        } else if (p >= 0x20 && p < 0x7F) {
            expected = p;
        } else if (p >= 0x80) {
            expected = kUpper[p - 0x80];
        }
        EXPECT_EQ(font->GetCodeOfGlyph(static_cast<u16>(p)), expected) << "position " << p;
    }
    // Entry 100 of the upper half is 0x0644, and 0x80 + 100 is 0xE4.
    EXPECT_EQ(font->GetGlyphIndex(0x0644), 0xE4);
    EXPECT_EQ(font->GetGlyphIndex(0xFEFB), 0x7F);
}

// ---- look-ups

TEST(GFXFontLookup, GlyphOfEachKind) {
    struct Case {
        u8 kind;
        u8 script;
        u32 code;
        u16 glyph;
    };
    // Kind 2 has digits at their own value, a few signs from 10 to 14, and 15 for whatever it
    // lacks. It looks at the low byte only: 266 is 256 + 10 and gives 16, as the newline does.
    // Kind 3 puts control codes at 0xFF00 plus the code, and the kinds 0 and 4 find nothing.
    const Case cases[] = {
        {1, 0, 'A', 65},       {1, 0, 0x20AC, 0x80},  {1, 0, 0x81, 0x81},    {1, 0, 0x4E00, 0},
        {1, 15, 0x017D, 0xB4}, {1, 15, 0x20AC, 0xA4}, {1, 3, 'A', 65},       {1, 3, 256, 0},
        {1, 3, 0x20AC, 0},     {1, 3, 0x10FFFF, 0},   {2, 0, '7', 7},        {2, 0, '0', 0},
        {2, 0, '%', 14},       {2, 0, '+', 11},       {2, 0, '-', 10},       {2, 0, '.', 12},
        {2, 0, '/', 13},       {2, 0, ' ', 15},       {2, 0, 'A', 15},       {2, 0, '\n', 16},
        {2, 0, '\r', 17},      {2, 0, 266, 16},       {2, 0, 9, 15},         {2, 0, 0, 15},
        {3, 0, 10, 0xFF0A},    {3, 0, 0, 0xFF00},     {3, 0, 13, 0xFF0D},    {3, 0, 'A', 0},
        {0, 0, 'A', 0},        {4, 0, 'A', 0},
    };
    for (const Case& c : cases) {
        OwnedFont font(c.kind);
        font->SetScript(c.script);
        // The casts make kind and script print as numbers; a u8 would be printed as a character.
        EXPECT_EQ(font->GetGlyphIndex(c.code), c.glyph)
            << "kind " << int(c.kind) << " script " << int(c.script) << " code " << c.code;
    }
}

TEST(GFXFontLookup, KindChangesSwapTheTable) {
    OwnedFont font(1);
    EXPECT_EQ(font->GetGlyphIndex(0x20AC), 0x80);
    font->SetKind(3);
    // A dynamic font answers from its glyph cache, which is empty here, and must not fall back on
    // the table of the former kind.
    EXPECT_EQ(font->GetGlyphIndex(0x20AC), 0);
    font->SetKind(1);
    EXPECT_EQ(font->GetGlyphIndex(0x20AC), 0x80);
}

TEST(GFXFontLookup, MetricsOfBitmapFonts) {
    OwnedFont font(1);
    font->SetGlyphWidth('a', 0.5f);
    // Widths outside 0 to 1 are clamped: 2 becomes 1 and -1 becomes 0.
    font->SetGlyphWidth('b', 2.0f);
    font->SetGlyphWidth('c', -1.0f);
    EXPECT_FLOAT_EQ(font->GetGlyphAdvance('a'), 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(font->GetGlyphAdvance('b'), 1.0f);
    EXPECT_FLOAT_EQ(font->GetGlyphAdvance('c'), 0.0f);
    // No width was set for "d", so this is the default, a full cell.
    EXPECT_FLOAT_EQ(font->GetGlyphAdvance('d'), 1.0f);
    // A bitmap font has 256 glyphs; an index beyond them has no advance.
    EXPECT_FLOAT_EQ(font->GetGlyphAdvance(0xFFFF), 0.0f);
    EXPECT_FLOAT_EQ(font->GetGlyphHeight('a'), 1.0f);
    EXPECT_FLOAT_EQ(font->GetGlyphBaseline('a'), 0.0f);
}

TEST(GFXFontLookup, RequestedPageSizeTakesTheNearestPowerOfTwo) {
    // A value halfway between two powers goes down: 384 gives 256, while 385 gives 512. 65535 is
    // nearer to 65536, but that does not fit in 16 bits, so it stops at 32768. Zero gives 2.
    const std::pair<u32, u16> cases[] = {
        {0, 2}, {1, 1}, {2, 2}, {3, 2}, {5, 4}, {384, 256}, {385, 512}, {512, 512}, {700, 512}, {65535, 32768},
    };
    OwnedFont font(3);
    EXPECT_EQ(font->GetRequestedPageSize(), 512);
    for (const auto& [requested, stored] : cases) {
        font->SetRequestedPageSize(requested);
        EXPECT_EQ(font->GetRequestedPageSize(), stored) << requested;
    }
}

}  // namespace
