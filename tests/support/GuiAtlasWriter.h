#pragma once

// GuiAtlasWriter: a GUI atlas document as XML text, one element per
// sprite with its "name", "offsetx", "offsety", "scalex" and "scaley"
// attributes written as given (hostile text included).
//
//   GuiAtlasWriter atlas;
//   atlas.Add("Btn_Container_2P2On.png", "0.25", "0.5", "0.125", "0.25");
//   atlas.Text();   // "<GUI><Sprite name=\"Btn_Container_2P2On.png\" .../></GUI>"

#include <string>
#include <vector>

class GuiAtlasWriter {
public:
    struct Sprite {
        std::string name, offsetx, offsety, scalex, scaley;
    };

    GuiAtlasWriter& Add(const std::string& name, const std::string& offsetx, const std::string& offsety,
                        const std::string& scalex, const std::string& scaley) {
        mSprites.push_back({name, offsetx, offsety, scalex, scaley});
        return *this;
    }
    std::string Text() const;

private:
    std::vector<Sprite> mSprites;
};
