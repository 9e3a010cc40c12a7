/*
 * Turns the checked-in HUD description and a font into pack files held in memory as pairs of path
 * and bytes. Each input is checked before the next step uses it, and a failure gives an empty list
 * with the reason in error. The HUD comes first in the list and the font second.
 */
#include "support/SampleHUD.h"

#include <fstream>
#include <sstream>

#include "support/FontFileWriter.h"
#include "support/HudTemplateText.h"
#include "support/PNGImage.h"

namespace sample_hud {

std::string DescriptionText() {
    std::ifstream in(ReferencePath("../tools/packbuilder/SampleHUD.txt"));
    std::ostringstream text;
    text << in.rdbuf();
    // A failed open makes the stream false, while reading through rdbuf leaves its state alone.
    return in ? text.str() : std::string();
}

PackFiles Files(std::string* error) {
    const std::string description = DescriptionText();
    if (description.empty()) {
        *error = "cannot read tools/packbuilder/SampleHUD.txt";
        return {};
    }
    const std::string hud = HudTemplateFromText(description, error);
    if (hud.empty()) {
        *error = "SampleHUD.txt: " + *error;
        return {};
    }
    FontFileFields font;
    font.kind = 3;
    font.fontData = DejaVuSansBytes();
    if (font.fontData.empty()) {
        *error = std::string("cannot read ") + DejaVuSansPath();
        return {};
    }
    const std::string fontBytes = FontFileBytes(font);
    return {{std::string("Resources/HUD/") + kTemplateName + ".hud", std::vector<u8>(hud.begin(), hud.end())},
            {"Resources/Fonts/DejaVuSans.fnt", std::vector<u8>(fontBytes.begin(), fontBytes.end())}};
}

}  // namespace sample_hud
