#pragma once

// InGameHudConfigWriter: the in-game HUD configuration document as XML
// text, from small records. Any attribute may be left out or given hostile
// text, so tests can break one part at a time.
//
//   InGameHudConfigWriter config;
//   auto& single = config.AddTemplate("InGameSingle", "1", "InGame");
//   single.Player(1, "").huds = {"Powers"};
//   single.shared = {"Hud"};
//   config.AddConfig("SingleTouch", {"Feedback$P"});
//   config.Text();   // "<InGameHUDConfig><ConfigTemplates>..."
//
// Sample() holds the two fixtures most tests share: "InGameSingle"
// (NbPlayer 1, prefix "InGame") and "InGameMultiVersus" (NbPlayer 2, tags
// P1 and P2, prefix "InGame"), with shared "HUDRequire" children and the
// configurations "SingleTouch" and "MultiTouch" using "$T" and "$P".

#include <optional>
#include <string>
#include <utility>
#include <vector>

class InGameHudConfigWriter {
public:
    struct PlayerRecord {
        int number = 1;
        std::optional<std::string> tag;  // no "Tag" attribute when empty
        std::vector<std::string> huds;
    };
    struct TemplateRecord {
        std::string name;
        std::optional<std::string> nbPlayer;  // no "NbPlayer" when empty
        std::optional<std::string> prefix;    // no "Prefix" when empty
        std::vector<PlayerRecord> players;
        std::vector<std::string> shared;  // "HUDRequire" under the template

        // The "Player<n>" element, made when absent.
        PlayerRecord& Player(int n, std::optional<std::string> tag);
    };

    TemplateRecord& AddTemplate(const std::string& name, std::optional<std::string> nbPlayer,
                                std::optional<std::string> prefix = std::nullopt);
    void AddConfig(const std::string& name, std::vector<std::string> huds);
    // Leave out the whole "ConfigTemplates" or "PlayerConfigs" element.
    void DropTemplates() { mTemplatesElement = false; }
    void DropConfigs() { mConfigsElement = false; }

    std::string Text() const;

    static InGameHudConfigWriter Sample();

private:
    std::vector<TemplateRecord> mTemplates;
    std::vector<std::pair<std::string, std::vector<std::string>>> mConfigs;
    bool mTemplatesElement = true;
    bool mConfigsElement = true;
};
