#pragma once

// The code pages of bitmap fonts: script byte -> the Unicode code point of
// each of the 256 glyph positions (0 where a page has no character).

#include "EngineCore/LowLevel/Core/Base/Types.h"

class GFXFontCodePages {
public:
    // Scripts 0 (Windows-1252), 2, 5, 7, 9 and 15 (ISO 8859-n) and 6
    // (Arabic) have a page.
    static bool HasPage(u8 script);
    // 0 for a script without page and for positions above 255.
    static u32 GetCodePoint(u8 script, u32 position);
};
