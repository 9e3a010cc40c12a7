// Dynamic fonts: glyphs rendered into pages with DejaVu Sans, checked
// against FreeType's own API.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Text/UTF8.h"
#include "GFXFontFixture.h"
#include "support/FontFileWriter.h"
#include "support/LogRecorder.h"

namespace {

using font_test::FontFixture;

// What FreeType renders for one character at a cell size, and the bytes a
// page should keep for it.
struct RawGlyph {
    // Stays false when any FreeType step fails, so a caller can tell a failed render from a glyph
    // that simply has no ink.
    bool loaded = false;
    int left = 0;
    int width = 0;
    int rows = 0;
    std::vector<u8> pixels;  // rows x width
    // The three metrics are fractions of the cell size packed into bytes: advance and height
    // scaled by 255, baseline signed and scaled by 127.
    u8 advance = 0;
    u8 height = 0;
    i8 baseline = 0;
};

// Opens its own library and face for each call, so the result shares no state with the font under
// test. Each handle is freed at the nesting level where it was obtained, whichever later step
// fails.
RawGlyph RenderRaw(u32 code, int cell) {
    RawGlyph raw;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return raw;
    }
    if (FT_New_Face(library, DejaVuSansPath(), 0, &face) == 0) {
        // FreeType takes sizes in 1/64 point, and at 72 dpi a point is a pixel: a cell of 32
        // passes 2048 and gives 32 pixels per em.
        FT_Set_Char_Size(face, cell * 64, cell * 64, 72, 72);
        FT_Glyph glyph = nullptr;
        if (FT_Load_Char(face, code, FT_LOAD_TARGET_LIGHT) == 0 && FT_Get_Glyph(face->glyph, &glyph) == 0) {
            FT_BBox box;
            // The box has to be read while the glyph is still an outline, because the conversion
            // below replaces it. Its lower edge feeds the baseline.
            FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_PIXELS, &box);
            // The last argument destroys the outline on success and leaves the new bitmap in
            // glyph. On failure glyph still holds the outline, so the one FT_Done_Glyph below fits
            // both outcomes.
            if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                const FT_BitmapGlyph bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
                raw.loaded = true;
                raw.left = bitmap->left;
                raw.width = static_cast<int>(bitmap->bitmap.width);
                raw.rows = static_cast<int>(bitmap->bitmap.rows);
                int inkRows = 0;
                for (int r = 0; r < raw.rows; ++r) {
                    for (int c = 0; c < raw.width; ++c) {
                        // Bitmap rows are pitch bytes apart, which can be more than width; the
                        // copy is packed to width bytes per row.
                        const u8 v = bitmap->bitmap.buffer[r * bitmap->bitmap.pitch + c];
                        raw.pixels.push_back(v);
                        // Rows from cell onward do not count towards the height, since a page cell
                        // has no room for them.
                        if (v != 0 && r < cell) {
                            inkRows = r + 1;
                        }
                    }
                }
                // The share of the face's overall box that lies below the baseline; yMin is
                // negative there, hence the sign change.
                const double ratio =
                    -static_cast<double>(face->bbox.yMin) / static_cast<double>(face->bbox.yMax - face->bbox.yMin);
                // The advance is the right edge of the ink, not FreeType's own advance. With left
                // 1, width 20 and cell 32 it is floor(21 * 255 / 32) = 167.
                raw.advance = static_cast<u8>(std::min(255.0, std::floor((raw.left + raw.width) * 255.0 / cell)));
                raw.height = static_cast<u8>(std::min(255.0, std::floor(inkRows * 255.0 / cell)));
                // Truncation goes towards zero, which matters for negative results: ratio 0.2,
                // yMin -7 and cell 32 give 25.4 - 27.8 = -2.4, stored as -2 where floor would give
                // -3.
                const double baseline = std::trunc(127.0 * ratio + 127.0 * box.yMin / cell);
                raw.baseline = static_cast<i8>(std::max(-127.0, std::min(127.0, baseline)));
            }
            FT_Done_Glyph(glyph);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return raw;
}

// A dynamic font over DejaVu Sans with the requested page size.
GFXFont* OpenDejaVu(u32 pageSize) {
    // The caller owns the returned reference and must release it. The page size is set before the
    // data is loaded because loading already creates page 0.
    GFXFont* font = nullptr;
    EXPECT_TRUE(GFXFont::Create(GFXFont::kKindDynamic, &font));
    font->SetRequestedPageSize(pageSize);
    EXPECT_TRUE(font->LoadFontData(DejaVuSansPath()));
    return font;
}

// The page pixel of a slot's cell at (x, y), y counted up from the cell's
// bottom pixel row.
u32 CellPixel(GFXFont* font, u16 glyph, int x, int y) {
    // The high byte of a glyph is its page and the low byte its slot in a 16 x 16 grid, whose
    // first row sits at the end of the pixel array. On a 512 page, slot 18 starts at pixel row 512
    // - 2 * 32 = 448 and column 2 * 32 = 64.
    GFXTexture* texture = font->GetPageTexture(glyph >> 8);
    const int size = font->GetPageSize();
    const int cell = size / 16;
    const int slot = glyph & 0xFF;
    const int row = size - (slot / 16 + 1) * cell + y;
    return texture->GetPixels()[row * size + (slot % 16) * cell + x];
}

// Every cell pixel equals the bitmap pixel placed there, or 0.
void ExpectCellHoldsBitmap(GFXFont* font, u16 glyph, const RawGlyph& raw) {
    const int cell = font->GetPageSize() / 16;
    // A bitmap taller than the cell keeps its upper rows and loses the lowest: with 40 rows and a
    // cell of 32, the cell's bottom row holds bitmap row 31.
    const int copied = std::min(raw.rows, cell);
    for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
            u32 expected = 0;
            const int k = copied - 1 - y;  // bitmap row on this cell row
            // A negative left shifts the bitmap out of the cell: with left -2, cell column 0 shows
            // bitmap column 2 and the first two are lost. Columns past the right edge are never
            // visited.
            const int j = x - raw.left;
            if (k >= 0 && j >= 0 && j < raw.width) {
                // The coverage byte is repeated in all four channels, so 0x80 becomes 0x80808080.
                expected = raw.pixels[k * raw.width + j] * 0x01010101u;
            }
            ASSERT_EQ(CellPixel(font, glyph, x, y), expected) << "x " << x << " y " << y;
        }
    }
}

// Result 0 means that the character has no cached glyph.
u16 GlyphOf(GFXFont* font, u32 code) {
    return font->GetGlyphIndex(code);
}

TEST_F(FontFixture, OpeningAFaceMakesTheSpaceFirst) {
    LogRecorder log;
    GFXFont* font = OpenDejaVu(512);
    ASSERT_TRUE(font->HasFace());
    EXPECT_TRUE(log.Contains("Created dynamic font page 0 (512x512)"));
    // The space gets slot 1 because index 0 is the answer for a character without a glyph.
    EXPECT_EQ(GlyphOf(font, 32), 1);
    EXPECT_EQ(font->GetNextGlyph(), 2);
    // Half a cell, 127.5 of 255, is stored as the byte 127.
    EXPECT_FLOAT_EQ(font->GetGlyphAdvance(1), 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(font->GetGlyphHeight(1), 0.0f);
    EXPECT_FLOAT_EQ(font->GetGlyphBaseline(1), 0.0f);
    EXPECT_EQ(GlyphOf(font, 'A'), 0);
    // Control codes take no slot: they map to 0xFF00 plus the code, so 10 gives 0xFF0A.
    EXPECT_EQ(GlyphOf(font, 10), 0xFF0A);
    // No-break space: accepted without ink, as the space.
    ASSERT_TRUE(font->CacheGlyphs("\xC2\xA0", 2, true));
    EXPECT_EQ(GlyphOf(font, 0xA0), 2);
    EXPECT_FLOAT_EQ(font->GetGlyphHeight(2), 0.0f);
    // Page 255 metrics.
    EXPECT_FLOAT_EQ(font->GetGlyphAdvance(0xFF0A), 0.0f);
    EXPECT_FLOAT_EQ(font->GetGlyphHeight(0xFF0A), 1.0f);
    font->Release();
}

TEST_F(FontFixture, FullPagesUploadAndTheNextGlyphOpensAPage) {
    GFXFont* font = OpenDejaVu(512);
    GFXTexture* first = font->GetPageTexture(0);
    ASSERT_NE(first, nullptr);
    const u32 uploadsAtStart = first->GetUploadCount();
    u32 code = 0x21;
    // A refused character leaves the next glyph where it is, so the loop counts filled slots and
    // not characters tried. It ends with slot 254 taken and slot 255 free.
    while (font->GetNextGlyph() < 255) {
        font->CreateGlyph(code++);
    }
    EXPECT_EQ(first->GetUploadCount(), uploadsAtStart);
    EXPECT_EQ(font->GetPageCount(), 1u);
    // The 255th glyph takes slot 255 and uploads the page.
    while (!font->CreateGlyph(code)) {
        ++code;
    }
    EXPECT_EQ(GlyphOf(font, code), 255);
    // Index 256 is page 1, slot 0, yet that page is not made until a glyph needs it. Only page 0
    // keeps its slot 0 empty.
    EXPECT_EQ(font->GetNextGlyph(), 256);
    EXPECT_EQ(first->GetUploadCount(), uploadsAtStart + 1);
    EXPECT_EQ(font->GetPageCount(), 1u);

    LogRecorder log;
    ++code;
    while (!font->CreateGlyph(code)) {
        ++code;
    }
    EXPECT_EQ(GlyphOf(font, code), 256);
    EXPECT_EQ(font->GetPageCount(), 2u);
    EXPECT_TRUE(log.Contains("Created dynamic font page 1 (512x512)"));
    // Asking for page 0 again uploads nothing; the page being filled uploads
    // once when it changed.
    font->GetPageTexture(0);
    EXPECT_EQ(first->GetUploadCount(), uploadsAtStart + 1);
    GFXTexture* second = font->GetPageTexture(1);
    const u32 secondUploads = second->GetUploadCount();
    font->GetPageTexture(1);
    EXPECT_EQ(second->GetUploadCount(), secondUploads);

    // Glyphs 1 and 255 share page 0, 256 lies on page 1, and 0xFF0A belongs to page 255, which has
    // no texture and is left out: two pages from four glyphs.
    u16 glyphs[4] = {1, 256, 0xFF0A, 255};
    u8 pages[4] = {};
    u32 pageCount = 0;
    EXPECT_TRUE(font->CollectPages(glyphs, 4, pages, 4, &pageCount));
    ASSERT_EQ(pageCount, 2u);
    EXPECT_EQ(pages[0], 0);
    EXPECT_EQ(pages[1], 1);

    // A script change keeps the map of rendered characters.
    font->SetScript(6);
    EXPECT_EQ(GlyphOf(font, code), 256);

    // Releasing the pages also empties the glyph cache, the space included, so the next free slot
    // is 1 and not 2.
    font->ReleasePages();
    EXPECT_EQ(font->GetNextGlyph(), 1);
    EXPECT_EQ(font->GetPageCount(), 0u);
    EXPECT_EQ(GlyphOf(font, code), 0);
    font->Release();
}

TEST_F(FontFixture, PageSizeFollowsTheDeviceAndOption50) {
    struct Case {
        u32 requested;
        u32 deviceLargest;
        u32 option;
        u16 pageSize;
    };
    // The smallest limit wins and option 0 sets none: 2048, 1024 and 300 leave 300, which becomes
    // 256. A request of 8 is raised to 16, one pixel per cell, and a device size of 0 still lets
    // 32768 end at 4096.
    const Case cases[] = {
        {2048, 1024, 0, 1024}, {2048, 1024, 300, 256}, {512, 4096, 0, 512}, {512, 512, 0, 512},
        {512, 4096, 384, 256}, {512, 4096, 5000, 512}, {8, 4096, 0, 16},   {32768, 0, 0, 4096},
    };
    // Static, so that the lambda below can read it without a capture.
    static u32 option = 0;
    GFXFont::SetGameOptionFunction([](u32 number) { return number == 50 ? option : 0u; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        Device()->SetMaxTextureSize(c.deviceLargest);
        option = c.option;
        GFXFont* font = OpenDejaVu(c.requested);
        EXPECT_EQ(font->GetPageSize(), c.pageSize);
        if (font->GetPageCount() > 0) {
            EXPECT_EQ(font->GetPageTexture(0)->GetWidth(), c.pageSize);
        }
        font->Release();
    }
}

TEST_F(FontFixture, TheCurrentGameAnswersOption50) {
    kernel_doubles::DoubleGame game("game");
    game.options[50] = 300;
    Kernel::GetInstance()->SetCurrentGame(&game);
    Device()->SetMaxTextureSize(1024);
    GFXFont* font = OpenDejaVu(2048);
    EXPECT_EQ(font->GetPageSize(), 256);
    font->Release();
    // The game is a local object and the kernel outlives it, so the pointer has to be cleared
    // before the test ends. The second font then shows the size without the option: 1024, the
    // device's limit.
    Kernel::GetInstance()->SetCurrentGame(nullptr);
    font = OpenDejaVu(2048);
    EXPECT_EQ(font->GetPageSize(), 1024);
    font->Release();
}

TEST_F(FontFixture, CharactersWithoutInkAndControlCodesAreNotKept) {
    GFXFont* font = OpenDejaVu(512);
    const u16 next = font->GetNextGlyph();
    // U+2003 (em space) has no ink: not kept, tried again next time.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(font->CacheGlyphs("\xE2\x80\x83", 3, true));
        EXPECT_EQ(GlyphOf(font, 0x2003), 0);
        EXPECT_EQ(font->GetNextGlyph(), next);
    }
    // The length is passed explicitly because the text starts with a zero byte, where strlen would
    // stop at once.
    EXPECT_TRUE(font->CacheGlyphs("\x00\x01\x09\x0A\x0D", 5, false));
    EXPECT_EQ(font->GetNextGlyph(), next);
    // A malformed sequence ends the walk: "b" is not cached.
    EXPECT_TRUE(font->CacheGlyphs("a\xC3" "b", 3, true));
    // 0xC3 opens a two-byte sequence and "b" cannot continue it. The literal is split because
    // "\xC3b" would be read as one longer hex escape.
    EXPECT_NE(GlyphOf(font, 'a'), 0);
    EXPECT_EQ(GlyphOf(font, 'b'), 0);
    // A cut sequence at the end is malformed too.
    EXPECT_TRUE(font->CacheGlyphs("\xC3\xA9", 1, true));
    EXPECT_EQ(GlyphOf(font, 0xE9), 0);
    // Converted, an uncached character shows as the space.
    u16 glyphs[4];
    u32 count = 0;
    u16 cursor = 0;
    // Four bytes become two glyphs: the three-byte em space and the newline.
    EXPECT_TRUE(font->TextToGlyphs(glyphs, 4, &count, "\xE2\x80\x83\n", 4, &cursor, true));
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(glyphs[0], 1);
    EXPECT_EQ(glyphs[1], 0xFF0A);
    EXPECT_EQ(cursor, 0);
    font->Release();

    GFXFont* bitmap = nullptr;
    ASSERT_TRUE(GFXFont::Create(GFXFont::kKindBitmap, &bitmap));
    EXPECT_FALSE(bitmap->CacheGlyphs("a", 1, true));
    EXPECT_FALSE(bitmap->CreatePage());
    u8 pages[2];
    u32 pageCount = 0;
    EXPECT_FALSE(bitmap->CollectPages(glyphs, 1, pages, 2, &pageCount));
    bitmap->Release();
}

TEST_F(FontFixture, GlyphMetricsAndPixelsMatchFreeType) {
    // The cells are 32 and 8 pixels wide, and the cut-off cases below must turn up at both sizes.
    for (u32 pageSize : {512u, 128u}) {
        SCOPED_TRACE(pageSize);
        GFXFont* font = OpenDejaVu(pageSize);
        const int cell = static_cast<int>(pageSize / 16);
        // Tall (U+2588, also left of its cell), wide (U+27F7) and ordinary ones.
        const char* text = "Agjy.,|W\xC3\x85\xC3\x87\xE2\x80\x94\xE2\x96\x88\xE2\x9F\xB7";
        ASSERT_TRUE(font->CacheGlyphs(text, static_cast<u32>(strlen(text)), true));
        // These flags prove that the text really holds glyphs cut at the top, right or left limit
        // of a cell; without them the test could pass on glyphs that all fit.
        bool sawTall = false;
        bool sawWide = false;
        bool sawLeft = false;
        u32 position = 0;
        while (position < strlen(text)) {
            u32 code = 0;
            position += UTF8::DecodeBounded(text + position, static_cast<u32>(strlen(text)) - position, &code);
            SCOPED_TRACE(code);
            const RawGlyph raw = RenderRaw(code, cell);
            ASSERT_TRUE(raw.loaded);
            const u16 glyph = GlyphOf(font, code);
            ASSERT_NE(glyph, 0);
            EXPECT_FLOAT_EQ(font->GetGlyphAdvance(glyph), raw.advance / 255.0f);
            EXPECT_FLOAT_EQ(font->GetGlyphHeight(glyph), raw.height / 255.0f);
            EXPECT_FLOAT_EQ(font->GetGlyphBaseline(glyph), raw.baseline / 127.0f);
            ExpectCellHoldsBitmap(font, glyph, raw);
            sawTall = sawTall || raw.rows > cell;
            sawWide = sawWide || raw.left + raw.width > cell;
            sawLeft = sawLeft || raw.left < 0;
        }
        EXPECT_TRUE(sawLeft);
        EXPECT_TRUE(sawTall);
        EXPECT_TRUE(sawWide);
        font->Release();
    }
}

TEST_F(FontFixture, PagesStopAtTheCapWithOneWarning) {
    GFXFont* font = OpenDejaVu(64);
    LogRecorder log;
    u32 code = 0x4E00;
    // Both conditions are needed: the last page is opened by its first glyph, when its other 255
    // slots are still free.
    while (font->GetPageCount() < GFXFont::kMaxPages || font->GetNextGlyph() < GFXFont::kMaxPages * 256) {
        // Bounds the loop, so that the test fails instead of running forever if glyphs stop being
        // accepted.
        ASSERT_LT(code, 0x4E00u + 20000u);
        font->CreateGlyph(code++);
    }
    EXPECT_EQ(font->GetPageCount(), GFXFont::kMaxPages);
    EXPECT_FALSE(font->CreateGlyph('A'));
    EXPECT_FALSE(font->CreateGlyph('B'));
    // Page creation messages start with "Created", so they are not counted here; two refused
    // glyphs leave a single warning.
    EXPECT_EQ(log.CountPrefix("Dynamic font"), 1);
    u16 glyphs[3];
    u32 count = 0;
    // A full cache is no error for the caller: the call succeeds, and both letters are then shown
    // as glyph 1, the space.
    ASSERT_TRUE(font->CacheGlyphs("AB", 2, true));
    ASSERT_TRUE(font->TextToGlyphs(glyphs, 3, &count, "AB", 2, nullptr, true));
    EXPECT_EQ(glyphs[0], 1);
    EXPECT_EQ(glyphs[1], 1);
    font->Release();
}

// Byte-wise text on a dynamic font reads the glyph cache: a byte value is
// not a cache slot.
TEST_F(FontFixture, ByteWiseTextUsesTheCachedGlyphs) {
    GFXFont* font = OpenDejaVu(128);
    ASSERT_TRUE(font->HasFace());
    ASSERT_TRUE(font->CacheGlyphs("Play\n", 5, false));
    u16 glyphs[6];
    u32 count = 0;
    ASSERT_TRUE(font->TextToGlyphs(glyphs, 6, &count, "Play\n", 5, nullptr, false));
    ASSERT_EQ(count, 5u);
    const char* text = "Play\n";
    for (u32 i = 0; i < count; ++i) {
        // The cast keeps a byte above 127 from turning into a huge code where char is signed.
        EXPECT_EQ(glyphs[i], font->GetGlyphIndex(static_cast<u8>(text[i]))) << i;
    }
    // "P" is the first character cached after the space, so its index is a low slot number and not
    // its byte value 80.
    EXPECT_NE(glyphs[0], u16{'P'});
    EXPECT_EQ(glyphs[4], font->GetGlyphIndex(10));
    // The array is not initialized, so this zero was written by the call: the buffer needs one
    // entry more than the text has glyphs.
    EXPECT_EQ(glyphs[5], 0);
    font->Release();
}

TEST_F(FontFixture, AFontMayOutliveTheFontLibrary) {
    GFXFont* font = OpenDejaVu(128);
    ASSERT_TRUE(font->HasFace());
    // The kernel's shutdown closes the library and every face with it.
    Kernel::GetInstance()->Shutdown();
    // The face is already gone with the library, so releasing the font must not free it a second
    // time.
    font->Release();
    // The kernel is started again for the second font and for the shutdown in TearDown.
    ASSERT_TRUE(Kernel::GetInstance()->Init(0));
    font = OpenDejaVu(128);
    EXPECT_TRUE(font->HasFace());
    EXPECT_TRUE(font->CacheGlyphs("A", 1, false));
    EXPECT_NE(GlyphOf(font, 'A'), 0);
    font->Release();
}

TEST_F(FontFixture, PagesNeedAReadyDevice) {
    Device()->ready = false;
    LogRecorder log;
    GFXFont* font = OpenDejaVu(512);
    EXPECT_TRUE(font->HasFace());
    EXPECT_EQ(font->GetPageCount(), 0u);
    // Without a page even the space has no slot, although the face itself is open.
    EXPECT_EQ(GlyphOf(font, 32), 0);
    EXPECT_EQ(Factory()->CountTemporaryResources(), 0u);
    font->Release();
}

// A device that refuses the page texture is asked once per text, not once
// per glyph; the next text asks again, and a device that makes textures
// by then gets its page.
TEST_F(FontFixture, ARefusedPageIsAskedForOncePerText) {
    Device()->refuse = true;
    LogRecorder log;
    GFXFont* font = OpenDejaVu(512);
    ASSERT_TRUE(font->HasFace());
    EXPECT_EQ(Device()->createCalls, 1u) << "the space's page";
    EXPECT_EQ(font->GetPageCount(), 0u);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(font->CacheGlyphs("Hello, world", 12, false));
    }
    // One request from opening the font plus one for each of the three texts, although each text
    // has twelve characters.
    EXPECT_EQ(Device()->createCalls, 4u);
    EXPECT_EQ(GlyphOf(font, 'H'), 0);
    EXPECT_EQ(Factory()->CountTemporaryResources(), 0u);

    Device()->refuse = false;
    EXPECT_TRUE(font->CacheGlyphs("Hello", 5, false));
    // The fifth request succeeds, and its page serves every letter of the text.
    EXPECT_EQ(Device()->createCalls, 5u);
    EXPECT_EQ(font->GetPageCount(), 1u);
    EXPECT_NE(GlyphOf(font, 'H'), 0);
    EXPECT_NE(GlyphOf(font, 'o'), 0);
    font->Release();
}

}  // namespace
