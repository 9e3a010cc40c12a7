/*
 * Builds fonts whose drawn glyphs a test can recognise. MakeCellTexture paints each glyph cell in
 * the colour that CellColor predicts, and MakeCellFont puts that texture into a bitmap font.
 * MakeTwoPageFont instead caches so many glyphs that the two letters of TwoPageText lie on
 * different pages. Each step that fails releases what was made before it and returns null.
 */
#include "support/OverlayFonts.h"

#include <string>
#include <vector>

#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "support/FontFileWriter.h"

namespace {

void AppendUTF8(std::string* out, u32 code) {
    // Writes one to three bytes, enough for codes up to 0xFFFF. 0x416 takes the middle branch and
    // becomes D0 96.
    if (code < 0x80) {
        out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (code >> 6)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xE0 | (code >> 12)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

u32 CellColor(u32 c) {
    // Red is in the top byte and alpha in the lowest: cell 65 gives 0x41BE80FF.
    return c << 24 | (255 - c) << 16 | 128u << 8 | 255u;
}

GFXTexture* MakeCellTexture() {
    ResourceFactory* factory = ResourceFactory::GetInstance();
    if (factory == nullptr) {
        return nullptr;
    }
    GFXTexture* texture = static_cast<GFXTexture*>(factory->CreateTemporaryResource(GFXTexture::kType));
    if (texture == nullptr) {
        return nullptr;
    }
    // Rows go up from v = 0; cell row 0 is the top one.
    std::vector<u8> texels(256 * 256 * 4);
    for (u32 y = 0; y < 256; ++y) {
        for (u32 x = 0; x < 256; ++x) {
            // Turns the rows over: y = 0 lies in cells 240 to 255, y = 255 in cells 0 to 15. The
            // texel at x = 16, y = 255 belongs to cell 1.
            const u32 c = (15 - y / 16) * 16 + x / 16;
            u8* t = &texels[(y * 256 + x) * 4];
            // These four bytes must agree with CellColor, which tests compare against.
            t[0] = static_cast<u8>(c);
            t[1] = static_cast<u8>(255 - c);
            t[2] = 128;
            t[3] = 255;
        }
    }
    if (!texture->CreateRGBA(256, 256, 1, 0, 0, 0, texels.data(), 3, 1)) {
        texture->Release();
        return nullptr;
    }
    return texture;
}

GFXFont* MakeCellFont(float advance) {
    GFXFont* font = nullptr;
    if (!GFXFont::Create(GFXFont::kKindBitmap, &font)) {
        return nullptr;
    }
    for (u32 g = 0; g < 256; ++g) {
        font->SetGlyphWidth(static_cast<u16>(g), advance);
    }
    GFXTexture* texture = MakeCellTexture();
    if (texture == nullptr) {
        font->Release();
        return nullptr;
    }
    font->SetTexture(texture);
    // Gives up the reference from MakeCellTexture, after the font has been handed the texture; the
    // caller gets only the font.
    texture->Release();
    return font;
}

GFXFont* MakeTwoPageFont(u32 pageSize) {
    GFXFont* font = nullptr;
    if (!GFXFont::Create(GFXFont::kKindDynamic, &font)) {
        return nullptr;
    }
    font->SetRequestedPageSize(pageSize);
    if (!font->LoadFontData(DejaVuSansPath())) {
        font->Release();
        return nullptr;
    }
    // "A" first, then enough Latin, Greek and Cyrillic letters to fill page
    // 0; the Cyrillic letter of TwoPageText comes last.
    std::string fill = "A";
    // The three ranges hold 94, 223 and 57 codes. The page size must be small enough for them to
    // fill page 0, or the last letter would land there too.
    for (u32 code = 0x21; code < 0x7F; ++code) {
        AppendUTF8(&fill, code);
    }
    for (u32 code = 0xA1; code < 0x180; ++code) {
        AppendUTF8(&fill, code);
    }
    for (u32 code = 0x391; code < 0x3CA; ++code) {
        AppendUTF8(&fill, code);
    }
    AppendUTF8(&fill, 0x416);
    font->CacheGlyphs(fill.c_str(), static_cast<u32>(fill.size()), true);
    return font;
}

const char* TwoPageText() {
    // The bytes D0 96 are 0x416, the letter cached last above; the two must change together.
    return "A\xD0\x96";
}
