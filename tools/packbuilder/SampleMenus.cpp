// The menus: the in-game menus' and menu screens' HUDs, the splash and
// its movie, the shop's catalogue (SampleMenus.h).

#include "SampleMenus.h"

#include "SampleBuild.h"

#include <sstream>

#include "EngineCore/LowLevel/Core/Text/TextScrambler.h"
#include "support/HudTemplateText.h"
#include "support/TheoraClipWriter.h"

namespace sample_pack {

namespace {

// "Resources/HUD/<name>.hud" for each of the names; empty, with *error
// set, at the first that fails.
template <size_t Count>
PackFiles ListedTemplateFiles(const char* const (&names)[Count], std::string* error) {
    // Files come back in the order of the names. One failure drops those already gathered, so a
    // caller gets either the whole list or nothing.
    PackFiles files;
    for (const char* name : names) {
        const PackFiles one = TemplateFiles(name, error);
        if (one.empty()) {
            return {};
        }
        files.insert(files.end(), one.begin(), one.end());
    }
    return files;
}

}  // namespace

PackFiles SplashHUDFiles(std::string* error) {
    return ListedTemplateFiles(kSplashHUDs, error);
}

PackFiles SampleClipFiles(std::string* error) {
    theora_clip::Options options;
    options.width = 64;
    options.height = 64;
    options.fpsNumerator = kSampleClipRate;
    options.fpsDenominator = 1;
    for (const auto& bar : kSampleClipBars) {
        // One solid frame is repeated kSampleClipRate times, which at 25 frames a second lasts
        // exactly one second. The four bars thus give 100 frames, or 4 seconds. Changing the rate
        // keeps each bar at a second, because the same constant sets both the frame rate and the
        // repeat count.
        const std::vector<theora_clip::Frame> second =
            theora_clip::Repeat({theora_clip::Solid(bar[0], bar[1], bar[2])}, kSampleClipRate);
        options.frames.insert(options.frames.end(), second.begin(), second.end());
    }
    options.audioChannels = 1;
    options.audioRate = 44100;
    options.toneHz = kSampleClipToneHz;
    const std::vector<uint8_t> bytes = theora_clip::Write(options);
    if (bytes.empty()) {
        *error = "cannot encode the sample movie";
        return {};
    }
    return {{kSampleClipPath, std::vector<u8>(bytes.begin(), bytes.end())}};
}

// The shop's catalogue: each child scrambled whole, as the catalogue reads
// it back.
std::string BusinessCatalogueText(std::string* error) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Business MinCodeVersion=\"1.0.0\">\n";
    std::vector<u8> bytes;
    for (const char* child : kBusinessCatalogueChildren) {
        if (!ReadDataDocument(std::string("Business/") + child, &bytes, error)) {
            return "";
        }
        const std::string document(bytes.begin(), bytes.end());
        // The scrambled text goes between the tags without XML escaping, so it relies on Encode
        // giving no markup characters. The key has to be the one the catalogue's reader decodes
        // with.
        text += std::string("  <") + child + ">" + TextScrambler::Encode(document, TextScrambler::kDefaultKey) + "</" +
                child + ">\n";
    }
    return text + "</Business>\n";
}

PackFiles BusinessCatalogueFiles(std::string* error) {
    const std::string text = BusinessCatalogueText(error);
    // A catalogue that was built holds at least its root element, so an empty text can only mean
    // that a document failed to read.
    if (text.empty()) {
        return {};
    }
    return {{std::string("Resources/XML/") + kBusinessCatalogueName + ".xml", ToBytes(text)}};
}

PackFiles MenuHUDFiles(std::string* error) {
    return ListedTemplateFiles(kMenuHUDs, error);
}

PackFiles ShopHUDFiles(std::string* error) {
    return ListedTemplateFiles(kShopHUDs, error);
}

// [SECTION] Menu screens

namespace {

// The last command line of an action in a template text, or "".
std::string LastCommandOf(const std::string& text, const std::string& action) {
    // Section headers and commands count only at the very start of a line, so an indented one is
    // passed over. If the action occurs more than once, the last command over all its sections is
    // returned.
    std::istringstream lines(text);
    std::string line;
    std::string last;
    bool inside = false;
    while (std::getline(lines, line)) {
        // Any header closes the section before it, and only an exact match of the whole line opens
        // the wanted one: "action InstantHide" does not count as "action Hide".
        if (line.rfind("action ", 0) == 0 || line.rfind("component ", 0) == 0 || line.rfind("timer ", 0) == 0) {
            inside = line == "action " + action;
        } else if (inside && line.rfind("command ", 0) == 0) {
            last = line;
        }
    }
    return last;
}

}  // namespace

PackFiles MenuScreenHUDFiles(std::string* error) {
    PackFiles files;
    for (const char* name : kMenuScreenHUDs) {
        if (std::string(name) == "HUDNotificationTablet") {
            const std::string text = MenuHUDText(name, error);
            for (const char* action : {"Hide", "InstantHide"}) {
                // An action that is absent or has no command yields "", which differs from the
                // expected command and so is refused too. An empty text skips this check and is
                // left to the TemplateFiles call below.
                if (!text.empty() && LastCommandOf(text, action) != kNotificationEndCommand) {
                    *error = std::string(name) + ".txt: action " + action +
                             " does not end by sending NotificationPopupAI.onPopupHasDisappeared";
                    return {};
                }
            }
        }
        const PackFiles one = TemplateFiles(name, error);
        if (one.empty()) {
            return {};
        }
        files.insert(files.end(), one.begin(), one.end());
    }
    const std::string least = MenuHUDText("HUDMenuLeastTablet", error);
    if (least.empty()) {
        return {};
    }
    const std::string manifest = TagManifestText(error);
    if (manifest.empty()) {
        return {};
    }
    for (const char* name : kLeastTabletHUDs) {
        // The screens share one text, yet the tags are checked under each screen's own name,
        // before anything is converted.
        if (!CheckTemplateTags(name, least, manifest, error)) {
            return {};
        }
    }
    const std::string bytes = HudTemplateFromText(least, error);
    // The converter receives only the text, so the source's name is put in front of its message
    // here.
    if (bytes.empty()) {
        *error = "HUDMenuLeastTablet.txt: " + *error;
        return {};
    }
    // The text is converted once and the same bytes are stored under each name, so an edit to the
    // shared text changes all these screens together.
    for (const char* name : kLeastTabletHUDs) {
        files.push_back({std::string("Resources/HUD/") + name + ".hud", ToBytes(bytes)});
    }
    return files;
}

}  // namespace sample_pack
