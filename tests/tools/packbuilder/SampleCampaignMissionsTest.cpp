// The sample campaign's missions a player can open: mission 1 from the
// first save, then each won mission opens the next one up to the results
// model's last campaign mission. Each is a mission of its own: the
// resource its alias names in both alias configurations is a mission
// document of the pack that no other open mission shares, whose name,
// objective and description the panel reads (the resource's name in lower
// case, then "_name", "_objective", "_description") in every language,
// and whose box's pill shows its name.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "SamplePack.h"
#include "SamplePackFiles.h"
#include "support/ModelDefaults.h"
#include "support/SampleData.h"

namespace {

// Alias to resource name, from the text of an alias configuration.
std::map<std::string, std::string> Aliases(const std::string& text) {
    std::map<std::string, std::string> aliases;
    const std::regex entry("<Resource Alias=\"([^\"]+)\" ResourceName=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it) {
        aliases[(*it)[1]] = (*it)[2];
    }
    return aliases;
}

// The ids of a language file whose text is not empty.
std::set<std::string> TextIds(const std::vector<u8>& bytes) {
    std::set<std::string> ids;
    for (const auto& [id, text] : sample_data::ParseLanguageTexts(std::string(bytes.begin(), bytes.end()))) {
        if (!text.empty()) {
            ids.insert(id);
        }
    }
    return ids;
}

TEST(SampleCampaignMissions, SampleCampaignMissionsHaveTheirTexts) {
    model_defaults::Defaults defaults;
    std::string error;
    ASSERT_TRUE(model_defaults::Load(&defaults, &error)) << error;
    ASSERT_NE(model_defaults::Find(defaults, "GameOverAI"), nullptr);
    const float last = DefaultNumber(defaults, "GameOverAI", "nNbMissionCampaign");
    ASSERT_GE(last, 1.0f);
    ASSERT_LE(last, 15.0f);
    EXPECT_NE(Document("DefaultStoredUserSettingsKVRX_Low")
                  .find("<Entry Name=\"bMission01Availabled\" Type=\"Bool\">true</Entry>"),
              std::string::npos);

    std::set<std::string> documents;
    for (const auto& [path, bytes] : sample_pack::FlowDocumentFiles(&error)) {
        documents.insert(path);
    }
    ASSERT_FALSE(documents.empty()) << error;
    const sample_pack::PackFiles generated = sample_pack::AliasConfigFiles();
    ASSERT_EQ(generated.size(), 1u);
    const std::map<std::string, std::map<std::string, std::string>> configurations = {
        {"XMLNameConfig_Low", Aliases(Document("XMLNameConfig_Low"))},
        {generated[0].first, Aliases(std::string(generated[0].second.begin(), generated[0].second.end()))}};
    std::vector<std::pair<std::string, std::set<std::string>>> languages;
    for (const auto& [path, bytes] : sample_pack::LanguageFiles(&error)) {
        languages.emplace_back(path, TextIds(bytes));
    }
    ASSERT_EQ(languages.size(), std::size(sample_pack::kLanguageSuffixes)) << error;

    std::map<std::string, std::string> owners;  // resource -> the mission that names it
    for (int mission = 1; mission <= static_cast<int>(last); ++mission) {
        char alias[24];
        std::snprintf(alias, sizeof alias, "Mission%02d", mission);
        SCOPED_TRACE(alias);
        std::string resource;
        for (const auto& [configuration, aliases] : configurations) {
            const auto found = aliases.find(alias);
            if (found == aliases.end()) {
                ADD_FAILURE() << configuration << " has no " << alias;
                continue;
            }
            if (resource.empty()) {
                resource = found->second;
            }
            EXPECT_EQ(found->second, resource) << configuration << " names another mission";
        }
        if (resource.empty()) {
            continue;
        }
        EXPECT_TRUE(documents.count("Resources/XML/" + resource + ".xml")) << resource << " is no mission of the pack";
        const auto [owner, fresh] = owners.emplace(resource, alias);
        EXPECT_TRUE(fresh) << alias << " is " << owner->second << " again (" << resource << ")";
        std::string key = resource;
        for (char& c : key) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        for (const auto& [path, ids] : languages) {
            for (const char* part : {"_name", "_objective", "_description"}) {
                EXPECT_TRUE(ids.count(key + part)) << path << " has no " << key << part;
            }
        }
        // The box's pill: its label holds the mission's name.
        const std::string screen = "HUDMenuMissionTablet" + std::to_string((mission - 1) / 5 + 1);
        const std::string hud = sample_pack::MenuHUDText(screen, &error);
        ASSERT_FALSE(hud.empty()) << screen << ": " << error;
        const std::string pill = std::string("component CommonTablet_Label_TextMission") + (alias + 7) + " label";
        const size_t at = hud.find(pill);
        EXPECT_NE(at, std::string::npos) << screen << " has no " << pill;
        if (at != std::string::npos) {
            const std::string block = hud.substr(at, hud.find("\n\n", at) - at);
            EXPECT_NE(block.find("\ntext " + key + "_name\n"), std::string::npos) << block;
        }
    }
}

}  // namespace
