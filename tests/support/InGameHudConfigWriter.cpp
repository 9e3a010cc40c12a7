/*
 * Collects templates, players and configurations as records and turns them into one XML string in
 * Text. Attribute values are escaped, but element names are written as given, so an odd template
 * or configuration name reaches the document unchanged. AddTemplate and Player return references
 * into vectors, so a caller should finish with one record before adding the next.
 */
#include "support/InGameHudConfigWriter.h"

namespace {

// Works in one pass, so the "&" of an inserted entity is not escaped again: a<b becomes a&lt;b.
// Single quotes can stay because Attribute encloses values in double quotes.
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

std::string Attribute(const char* name, const std::optional<std::string>& value) {
    // No value omits the attribute, while an empty string still writes it, as in Tag="".
    return value ? std::string(" ") + name + "=\"" + Escaped(*value) + "\"" : std::string();
}

std::string Requires(const std::vector<std::string>& huds) {
    std::string out;
    for (const std::string& hud : huds) {
        out += "<HUDRequire Name=\"" + Escaped(hud) + "\"/>";
    }
    return out;
}

}  // namespace

InGameHudConfigWriter::PlayerRecord& InGameHudConfigWriter::TemplateRecord::Player(int n,
                                                                                   std::optional<std::string> tag) {
    for (PlayerRecord& player : players) {
        if (player.number == n) {
            // The tag argument is ignored here; a player keeps the tag from the first call.
            return player;
        }
    }
    players.push_back(PlayerRecord{n, std::move(tag), {}});
    return players.back();
}

InGameHudConfigWriter::TemplateRecord& InGameHudConfigWriter::AddTemplate(const std::string& name,
                                                                          std::optional<std::string> nbPlayer,
                                                                          std::optional<std::string> prefix) {
    mTemplates.push_back(TemplateRecord{name, std::move(nbPlayer), std::move(prefix), {}, {}});
    // Valid until the next AddTemplate, which may move the records.
    return mTemplates.back();
}

void InGameHudConfigWriter::AddConfig(const std::string& name, std::vector<std::string> huds) {
    mConfigs.emplace_back(name, std::move(huds));
}

std::string InGameHudConfigWriter::Text() const {
    std::string out = "<InGameHUDConfig>";
    // Dropping the element leaves the records in place. An empty list without a drop still writes
    // an empty element.
    if (mTemplatesElement) {
        out += "<ConfigTemplates>";
        for (const TemplateRecord& t : mTemplates) {
            out += "<" + t.name + Attribute("NbPlayer", t.nbPlayer) + Attribute("Prefix", t.prefix) + ">";
            // Players appear in the order they were added, not by number, and ahead of the shared
            // entries.
            for (const PlayerRecord& p : t.players) {
                const std::string element = "Player" + std::to_string(p.number);
                out += "<" + element + Attribute("Tag", p.tag) + ">" + Requires(p.huds) + "</" + element + ">";
            }
            out += Requires(t.shared) + "</" + t.name + ">";
        }
        out += "</ConfigTemplates>";
    }
    if (mConfigsElement) {
        out += "<PlayerConfigs>";
        for (const auto& [name, huds] : mConfigs) {
            out += "<" + name + ">" + Requires(huds) + "</" + name + ">";
        }
        out += "</PlayerConfigs>";
    }
    return out + "</InGameHUDConfig>";
}

InGameHudConfigWriter InGameHudConfigWriter::Sample() {
    InGameHudConfigWriter config;
    auto& single = config.AddTemplate("InGameSingle", "1", "InGame");
    single.Player(1, "").huds = {"Powers"};
    single.shared = {"Hud", "Center$P"};
    // May invalidate the reference named single, so that template has to be complete by now.
    auto& versus = config.AddTemplate("InGameMultiVersus", "2", "InGame");
    versus.Player(1, "P1").huds = {"Score", "Center$T"};
    versus.Player(2, "P2").huds = {"Score", "Center$T"};
    versus.shared = {"Hud"};
    config.AddConfig("SingleTouch", {"Arcane1", "Feedback$P"});
    config.AddConfig("MultiTouch", {"Powers", "Feedback$P"});
    return config;
}
