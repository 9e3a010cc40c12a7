#pragma once

// OverlayTextLines: the lines a label's text is drawn on, laid out with the
// sample HUD's font (DejaVuSans, SampleHUD.h) the way the overlay draws a
// text in its box (GFXDevice::DrawOverlayText): the font's wrap of the
// glyphs for the box's shape on screen, with the truncation the overlay
// asks for, then each line's glyphs advanced from the line's start. Lengths
// are in line heights (the box's height times the text height), so a
// caller scales them by the line's height in pixels.
//
// The font is loaded in a kernel of its own, started and shut down by the
// call: a caller that holds a started kernel must not use it.

#include <string>
#include <vector>

namespace overlay_text {

// What the layout takes from the label besides the box.
struct Style {
    float textHeight = 1.0f;  // fraction of the box's height
    float letterSpacing = 0.0f;
    float lineSpacing = 0.05f;
    bool monospaced = false;
};

// A run of glyphs between blanks, from its first glyph's start to its last
// glyph's end.
struct Word {
    float from = 0.0f;
    float to = 0.0f;
};

struct Line {
    float width = 0.0f;  // the line's glyphs, blanks included
    std::vector<Word> words;
};

// The lines drawn; cut when the text has more lines than the box's height
// holds, which the overlay leaves out from the first that does not fit.
struct Layout {
    std::vector<Line> lines;
    bool cut = false;
};

// Each text laid out in a box `boxAspect` times as wide as high on screen;
// false, with *error set, when the font cannot be made or cannot lay a
// text out.
bool SampleFontLines(const std::vector<std::string>& texts, float boxAspect, const Style& style,
                     std::vector<Layout>* out, std::string* error);

}  // namespace overlay_text
