#pragma once

// A deterministic font for text layout tests: a bitmap font without a
// texture whose 256 glyphs all advance the same width, so a line holds a
// fixed number of glyphs and text wraps by count. Needs no kernel.

class GFXFont;

// advance: in line heights (stored in 1/255); one reference, null on
// failure.
GFXFont* MakeFixedAdvanceFont(float advance);
