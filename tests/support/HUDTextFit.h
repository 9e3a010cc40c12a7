#pragma once

// A HUD component's text as the renderer lays it out in its final box:
// the font's own wrap over the box's on-screen width to height, with the
// cut the renderer makes where a line would pass the box's bottom (the
// lines from there on are not drawn). Used by the layout checks of the
// sample's screens, built from their templates or by the shop's model.

#include <string>
#include <utility>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

class HUDElement;
class HUDTree;

namespace hud_text_fit {

struct WrappedText {
    // A line break inside a word (the word wider than the box goes on at
    // the start of the next line).
    bool cutsAWord = false;
    // The renderer leaves out the lines past the box's bottom.
    bool cutAtTheBottom = false;
    // The lines of the whole text, and those the renderer draws.
    u32 lines = 0;
    u32 drawnLines = 0;
    // The widest line's share of the box's width.
    float widest = 0.0f;
};

// A rectangle on screen, in HUD units.
struct Box {
    float left, bottom, right, top;
};

// The component's rectangle on screen.
Box ScreenBox(const HUDTree& tree, const HUDElement* c);

// The component's on-screen width over height.
float BoxAspect(const HUDTree& tree, const HUDElement* c);

// The component's text wrapped by its font in a box of that aspect.
WrappedText WrapText(const HUDElement* c, float aspect);

// A label or button holding a text with more than blanks.
bool ShowsText(const HUDElement* c);

// Something of the component shows on screen: a colour, a picture or a
// text.
bool Draws(const HUDElement* c);

// The component is there and drawn: it and every container above it
// visible, none with opacity 0.
bool ShownOnScreen(const HUDElement* c);

// The components drawn after `c` over its box: its later siblings, those
// of each of its containers, and what those hold, shown and drawing.
std::vector<const HUDElement*> DrawnOver(const HUDTree& tree, const HUDElement* c);

// Whether the centred text's widest line runs over the button it lies on
// or, on a rounded button, within half the corners' radius of its sides
// (false for a text not centred).
bool RunsOverButton(const HUDTree& tree, const HUDElement* c, const HUDElement* button);

// Where a text is drawn in its box, laid out as the overlay lays it: the
// rectangle of its drawn lines (the font's wrap with the cut at the box's
// bottom, the text's alignment, every line as wide as the widest), the
// band its glyphs' ink takes within them (from the lowest glyph's drawn
// bottom to the highest one's top), and one space of its font across, all
// in screen units.
struct DrawnText {
    Box lines;
    float inkBottom = 0.0f, inkTop = 0.0f;
    float space = 0.0f;
};
DrawnText DrawnTextOf(const HUDTree& tree, const HUDElement* c);

// What one container shows of prices: the prices, the coins beside them,
// and the lines that strike old prices out, each with the old price it
// strikes (null when that price is not shown).
struct ShownPrices {
    std::vector<const HUDElement*> prices, coins;
    std::vector<std::pair<const HUDElement*, const HUDElement*>> strikes;
};

// The faults of those prices, measured on the lines they draw, one line
// each: a price on more than one line; a price closer than a space of its
// font to a coin or another price, where their heights meet; a line whose
// ends lie more than half a space from its number's, or whose middle is
// off the middle half of the number's ink.
void PriceFaults(const HUDTree& tree, const ShownPrices& shown, std::vector<std::string>* out);

// The text faults of one shown component, one line each, starting with
// `tag`: lines the renderer leaves out at the box's bottom, a word cut
// across lines.
void TextFitFaults(const HUDTree& tree, const HUDElement* c, const std::string& tag, std::vector<std::string>* out);

// A text standing on an edge, one line each, starting with `tag`: the
// top or bottom edge of a box drawn on screen (a shown component with a
// border, or a background colour and no picture) that runs through the
// ink of the text's drawn lines or within a twentieth of a line of it,
// where the box lies across them.
void EdgeFaults(const HUDTree& tree, const HUDElement* c, const std::string& tag, std::vector<std::string>* out);

}  // namespace hud_text_fit
