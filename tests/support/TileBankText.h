#pragma once

// TileBankText: writes tile bank XML for tests and fuzz seeds.
//
//   TileBankText bank;
//   bank.Atlas({{"Name", "A"}, {"FileName", "AtlasA"}, {"Width", "256"}, {"Height", "128"}});
//   bank.Tile({{"Name", "T"}, {"AtlasIdentifier", "A"}, {"FrameRate", "12"}});
//   bank.Animation({{"AnimationName", "Run"}, {"FrameRate", "10"}});  // of the last tile
//   bank.Entry({{"UVX", "32"}, {"UVY", "16"}, {"AnimationName", "Run"}});  // of the last tile
//   bank.Text()   // "<TileBank><AtlasElements>...</AtlasElements><TilesElements>...
//
// Attributes are written in the order given, values escaped.

#include <string>
#include <utility>
#include <vector>

class TileBankText {
public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    TileBankText& Atlas(const Attributes& attributes);
    TileBankText& Tile(const Attributes& attributes);
    TileBankText& Animation(const Attributes& attributes);
    TileBankText& Entry(const Attributes& attributes);
    // A frame of the last tile: the rectangle, its offset 0 and the
    // animation name when not empty.
    TileBankText& Frame(float x, float y, float w, float h, const std::string& animation = "");

    std::string Text() const;

private:
    struct TileText {
        Attributes attributes;
        std::vector<Attributes> animations;
        std::vector<Attributes> entries;
    };
    std::vector<Attributes> mAtlases;
    std::vector<TileText> mTiles;
};
