/*
 * Collects attribute lists for atlases and tiles, then turns them into one XML string when Text()
 * is called. Each adding call returns the same object, so calls chain, and animations and entries
 * go to the tile added last. Text() leaves the lists unchanged, so a test can add more and take
 * the text again.
 */
#include "support/TileBankText.h"

#include <cstdio>

namespace {

// Works byte by byte, so UTF-8 sequences pass through unchanged. A single quote also stays as it
// is, which suits Element because it puts values in double quotes.
std::string Escaped(const std::string& value) {
    std::string out;
    for (const char c : value) {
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
        }
    }
    return out;
}

std::string Element(const char* name, const TileBankText::Attributes& attributes, bool close) {
    std::string out = std::string("<") + name;
    for (const auto& [key, value] : attributes) {
        out += " " + key + "=\"" + Escaped(value) + "\"";
    }
    out += close ? "/>" : ">";
    return out;
}

// %g keeps six significant digits and drops trailing zeros: 32.0f gives "32", 0.5f gives "0.5" and
// 1234567.0f gives "1.23457e+06".
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

TileBankText& TileBankText::Atlas(const Attributes& attributes) {
    mAtlases.push_back(attributes);
    return *this;
}

TileBankText& TileBankText::Tile(const Attributes& attributes) {
    mTiles.push_back({attributes, {}, {}});
    return *this;
}

TileBankText& TileBankText::Animation(const Attributes& attributes) {
    // With no tile yet there is nothing to attach to, so the call is dropped silently.
    if (!mTiles.empty()) {
        mTiles.back().animations.push_back(attributes);
    }
    return *this;
}

TileBankText& TileBankText::Entry(const Attributes& attributes) {
    if (!mTiles.empty()) {
        mTiles.back().entries.push_back(attributes);
    }
    return *this;
}

TileBankText& TileBankText::Frame(float x, float y, float w, float h, const std::string& animation) {
    Attributes a = {{"UVX", Number(x)},     {"UVY", Number(y)}, {"UVSizeX", Number(w)},
                    {"UVSizeY", Number(h)}, {"OffsetX", "0"},   {"OffsetY", "0"}};
    if (!animation.empty()) {
        a.emplace_back("AnimationName", animation);
    }
    return Entry(a);
}

std::string TileBankText::Text() const {
    std::string out = "<TileBank><AtlasElements>";
    for (const Attributes& atlas : mAtlases) {
        out += Element("Atlas", atlas, true);
    }
    out += "</AtlasElements><TilesElements>";
    for (const TileText& tile : mTiles) {
        out += Element("Tiles", tile.attributes, false);
        // Animations come before entries, whatever order they were added in.
        for (const Attributes& animation : tile.animations) {
            out += Element("AnimationData", animation, true);
        }
        for (const Attributes& entry : tile.entries) {
            out += Element("TilesEntry", entry, true);
        }
        out += "</Tiles>";
    }
    out += "</TilesElements></TileBank>";
    return out;
}
