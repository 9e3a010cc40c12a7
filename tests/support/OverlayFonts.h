#pragma once

// Fonts for the overlay text tests, on a started kernel: a bitmap font
// whose 256 cells are each one flat colour, and a dynamic font over
// DejaVu Sans with glyphs on two pages.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class GFXFont;
class GFXTexture;

// Cell c of the 16 x 16 grid (row 0 at the top) is coloured
// (c, 255 - c, 128, 255).
u32 CellColor(u32 c);
// The 256 x 256 texture of those cells, one reference; null on failure.
GFXTexture* MakeCellTexture();
// A bitmap font over the cell texture, every glyph `advance` wide (in
// line heights, stored in 1/255); one reference, null on failure.
GFXFont* MakeCellFont(float advance);
// A dynamic font over DejaVu Sans whose first page is full, so that the
// text TwoPageText() uses glyphs of pages 0 and 1; null on failure.
GFXFont* MakeTwoPageFont(u32 pageSize);
// UTF-8: "A" (page 0) then a Cyrillic letter cached on page 1.
const char* TwoPageText();
