/*
 * Creates a bitmap font and gives glyphs 0 to 255 one width, so text measures by character count.
 */
#include "support/HUDFakeFont.h"

#include "EngineCore/LowLevel/Graphics/GFXFont.h"

GFXFont* MakeFixedAdvanceFont(float advance) {
    GFXFont* font = nullptr;
    if (!GFXFont::Create(GFXFont::kKindBitmap, &font)) {
        return nullptr;
    }
    for (u32 g = 0; g < 256; ++g) {
        font->SetGlyphWidth(static_cast<u16>(g), advance);
    }
    return font;
}
