#pragma once

// The world's answer to the fonts' question for an engine option: the
// current game's value, 0 without a current game. Games install it.

class GameFontLink {
public:
    static void Install();
};
