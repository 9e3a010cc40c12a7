// The words of the sample's HUD templates: the HUD manager replaces the
// text of every label by its translation when a template is instantiated,
// so each label holds a key that every language file translates, or a text
// with no letters (digits, signs, a $name$ variable), or is one of the few
// texts named below that are the same in every language. A button draws
// its own text as it stands: no button text holds a letter.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SamplePack.h"
#include "support/SampleData.h"

namespace {

// The keys of each language file, by file name.
using KeysByLanguage = std::map<std::string, std::set<std::string>>;

// Labels whose text rightly stays as it is: the template, the component
// and why.
struct PlainLabel {
    const char* name;
    const char* component;
    const char* reason;
};
constexpr PlainLabel kPlainLabels[] = {
    {"HUDMenuSettingsTablet", "MenuSettings_Label_Languages_Flag_fre", "a language's code, the same in every language"},
    {"HUDMenuSettingsTablet", "MenuSettings_Label_Languages_Flag_eng", "a language's code, the same in every language"},
    {"HUDMenuSettingsTablet", "MenuSettings_Label_Languages_Flag_bre", "a language's code, the same in every language"},
    {"HUDMenuSettingsTablet", "MenuSettings_Label_Languages_Flag_ita", "a language's code, the same in every language"},
    {"HUDMenuSettingsTablet", "MenuSettings_Label_Languages_Flag_spa", "a language's code, the same in every language"},
    {"HUDMenuSettingsTablet", "MenuSettings_Label_Languages_Flag_rus", "a language's code, the same in every language"},
    {"HUDMenuSettingsTablet", "MenuSettings_Label_Languages_Flag_ger", "a language's code, the same in every language"},
    {"PopUpValidationLandscape", "ExitShop_Lbl_PopUpExit", "the close glyph"},
    {"PopUpValidationPortrait", "ExitShop_Lbl_PopUpExit", "the close glyph"},
    {"HUDNotificationTablet", "CommonTablet_Label_Leave_Promos", "the close glyph"},
    {"HUDNotificationTablet", "CommonTablet_Label_Leave_Soldes", "the close glyph"},
    {"HUDMenuStart", "Title", "the game's title, a name"},
    {"HUDPeltoScreen", "PeltoScreen_Label_LogoPelto", "the studio's logo, a name"},
    {"HUDSplashScreenTablet", "LogoText", "the studio's logo, a name"},
    {"HUDRatingScreen", "Title", "the rating board's mark, printed as the board words it"},
};
// Templates whose words are no player's: the name and why.
constexpr std::pair<const char*, const char*> kPlainTemplates[] = {
    {"HUDEventDebug", "the events' debug screen"},
    {"SampleHUD", "the program's own screen (korvagame --hud), which no game model shows or localises"},
};
// The placeholder the shop writes over in the copies it makes of its model
// components (it reads the template's text back and blanks this one), in
// the two model templates.
constexpr const char* kShopPlaceholder = "lbl_unknown_Id";
constexpr const char* kShopModelTemplates[] = {"HUDPeltoShopModels", "HUDPeltoShopModelsLandscape"};

// Whether the text holds a letter outside its $name$ variables.
bool LabelHasLetters(const std::string& text) {
    static const std::regex variable(R"(\$[A-Za-z0-9_]*\$)");
    const std::string rest = std::regex_replace(text, variable, "");
    for (const char c : rest) {
        // Bytes above 0x7F open the UTF-8 letters of the other scripts.
        if (std::isalpha(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80) != 0) {
            return true;
        }
    }
    return false;
}

template <size_t N>
bool ListsName(const char* const (&names)[N], const std::string& name) {
    for (const char* n : names) {
        if (name == n) {
            return true;
        }
    }
    return false;
}

// The texts of a template's labels and buttons, in order: (line, kind,
// component, text).
struct TemplateText {
    int line;
    std::string kind;
    std::string component;
    std::string text;
};
std::vector<TemplateText> LabelTexts(const std::string& text) {
    std::vector<TemplateText> texts;
    std::istringstream lines(text);
    std::string line;
    std::string kind;
    std::string component;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.rfind("component ", 0) == 0) {
            std::istringstream words(line.substr(10));
            words >> component >> kind;
        } else if (line.rfind("action ", 0) == 0 || line.rfind("timer ", 0) == 0) {
            kind.clear();
        } else if (line.rfind("text ", 0) == 0 && (kind == "label" || kind == "button")) {
            texts.push_back({number, kind, component, line.substr(5)});
        }
    }
    return texts;
}

// One line per label or button of the template `name` whose text breaks
// the rule; *plain gathers the named plain labels the template holds.
std::vector<std::string> LabelFaults(const std::string& name, const std::string& text, const KeysByLanguage& keys,
                                     std::set<std::string>* plain) {
    std::vector<std::string> faults;
    for (const auto& [templ, reason] : kPlainTemplates) {
        if (name == templ) {
            return faults;
        }
    }
    for (const TemplateText& t : LabelTexts(text)) {
        const std::string where = name + ".txt:" + std::to_string(t.line) + ": " + t.component;
        if (!LabelHasLetters(t.text)) {
            continue;
        }
        if (t.kind == "button") {
            faults.push_back(where + ": a button draws its text '" + t.text + "' as it stands");
            continue;
        }
        bool named = false;
        for (const PlainLabel& p : kPlainLabels) {
            named |= name == p.name && t.component == p.component;
        }
        if (named) {
            plain->insert(name + " " + t.component);
            continue;
        }
        if (t.text == kShopPlaceholder && ListsName(kShopModelTemplates, name)) {
            continue;
        }
        std::vector<std::string> lacking;
        for (const auto& [language, ids] : keys) {
            if (ids.count(t.text) == 0) {
                lacking.push_back(language);
            }
        }
        if (lacking.size() == keys.size()) {
            faults.push_back(where + ": '" + t.text + "' is no key of any language file");
        } else if (!lacking.empty()) {
            std::string files;
            for (const std::string& language : lacking) {
                files += (files.empty() ? "" : ", ") + language;
            }
            faults.push_back(where + ": '" + t.text + "' is a key missing from " + files);
        }
    }
    return faults;
}

// The keys of the sample pack's language files.
KeysByLanguage SampleLabelKeys() {
    KeysByLanguage keys;
    for (const auto& [path, bytes] : sample_pack::LanguageFiles()) {
        std::set<std::string>& ids = keys[std::filesystem::path(path).filename().string()];
        for (const auto& [id, text] : sample_data::ParseLanguageTexts(std::string(bytes.begin(), bytes.end()))) {
            ids.insert(id);
        }
    }
    return keys;
}

std::string LabelFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(SampleTemplateLabels, AWordAKeyALanguageLacksAndAButtonsWordAreReported) {
    const KeysByLanguage keys = {{"TextData_eng.xml", {"btn_back", "lbl_help"}}, {"TextData_ger.xml", {"btn_back"}}};
    const auto label = [](const char* tag, const char* text) {
        return std::string("component ") + tag + " label\nparent Container\ntext " + text + "\ntextheight 0.5\n";
    };
    const struct {
        const char* what;
        std::string name;
        std::string text;
        std::vector<std::string> faults;
    } cases[] = {
        {"a key of every language", "HUDMenuPause", label("Back", "btn_back"), {}},
        {"numbers, signs and a variable",
         "HUDMenuPause",
         label("Money", "+ 0") + label("Stock", "12 / 40") + label("Hint", "$A$ 12%"),
         {}},
        {"a key German lacks",
         "HUDMenuPause",
         label("Help", "lbl_help"),
         {"HUDMenuPause.txt:3: Help: 'lbl_help' is a key missing from TextData_ger.xml"}},
        {"a word",
         "HUDMenuPause",
         "# the pause\n" + label("Resume", "Resume"),
         {"HUDMenuPause.txt:4: Resume: 'Resume' is no key of any language file"}},
        {"a word in another script",
         "HUDMenuPause",
         label("Resume", "Продолжить"),
         {"HUDMenuPause.txt:3: Resume: 'Продолжить' is no key of any language file"}},
        {"a button's word",
         "HUDMenuGOSingleTablet",
         "component Free button\ntext Free Korvas\ncomponent Plus button\ntext +\n",
         {"HUDMenuGOSingleTablet.txt:2: Free: a button draws its text 'Free Korvas' as it stands"}},
        {"a container's text, never drawn", "HUDMenuPause", "component Box container\ntext shop_money\n", {}},
        {"the shop's placeholder in its model templates",
         "HUDPeltoShopModels",
         label("Name_Lbl", "lbl_unknown_Id"),
         {}},
        {"the shop's placeholder elsewhere",
         "PeltoShopLandscape",
         label("Name_Lbl", "lbl_unknown_Id"),
         {"PeltoShopLandscape.txt:3: Name_Lbl: 'lbl_unknown_Id' is no key of any language file"}},
        {"a named plain label", "HUDMenuStart", label("Title", "Korva Siege"), {}},
        {"the same component in another template",
         "HUDMenuPause",
         label("Title", "Korva Siege"),
         {"HUDMenuPause.txt:3: Title: 'Korva Siege' is no key of any language file"}},
        {"a debug template", "HUDEventDebug", label("Label_GameStep", "Game Step:"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<std::string> plain;
        EXPECT_EQ(LabelFaults(c.name, c.text, keys, &plain), c.faults);
    }
}

TEST(SampleTemplateLabels, EveryTemplateLabelIsAKeyOfEveryLanguageFile) {
    const KeysByLanguage keys = SampleLabelKeys();
    ASSERT_EQ(keys.size(), std::size(sample_pack::kLanguageSuffixes));
    // Every template of the sample: each text under data/ that declares a
    // component, and the program's own screen.
    std::vector<std::pair<std::string, std::string>> templates;
    for (const auto& entry : std::filesystem::directory_iterator(sample_pack::DataPath(""))) {
        const std::string text = LabelFileText(entry.path());
        if (entry.path().extension() == ".txt" &&
            (text.rfind("component ", 0) == 0 || text.find("\ncomponent ") != std::string::npos)) {
            templates.emplace_back(entry.path().stem().string(), text);
        }
    }
    templates.emplace_back("SampleHUD", LabelFileText(sample_pack::DataPath("../SampleHUD.txt")));
    ASSERT_GT(templates.size(), 70u);
    std::string all;
    std::set<std::string> plain;
    std::set<std::string> names;
    for (const auto& [name, text] : templates) {
        ASSERT_FALSE(text.empty()) << name;
        names.insert(name);
        for (const std::string& fault : LabelFaults(name, text, keys, &plain)) {
            all += fault + "\n";
        }
    }
    EXPECT_TRUE(all.empty()) << all;
    // Each named exception is a label of the sample that holds words.
    for (const PlainLabel& p : kPlainLabels) {
        EXPECT_EQ(plain.count(std::string(p.name) + " " + p.component), 1u) << p.name << " " << p.component;
    }
    for (const auto& [name, reason] : kPlainTemplates) {
        EXPECT_EQ(names.count(name), 1u) << name;
    }
    for (const char* name : kShopModelTemplates) {
        EXPECT_EQ(names.count(name), 1u) << name;
    }
}
