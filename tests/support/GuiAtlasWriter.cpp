/*
 * Turns the added sprites into one XML string, in the order they were added, escaping every
 * attribute value on the way.
 */
#include "support/GuiAtlasWriter.h"

namespace {

// Works on one input character at a time, so the ampersands it adds are not escaped again: a<b
// becomes 6 characters. Apostrophes can stay, as the attributes use double quotes.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

}  // namespace

std::string GuiAtlasWriter::Text() const {
    std::string out = "<GUI>";
    for (const Sprite& s : mSprites) {
        out += "<Sprite name=\"" + Escaped(s.name) + "\" offsetx=\"" + Escaped(s.offsetx) + "\" offsety=\"" +
               Escaped(s.offsety) + "\" scalex=\"" + Escaped(s.scalex) + "\" scaley=\"" + Escaped(s.scaley) + "\"/>";
    }
    return out + "</GUI>";
}
