// The sample pack's language files, loaded through the plug-in's
// localised texts as the HUD manager loads them.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/LocalizedTexts.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SamplePack.h"
#include "support/PluginEngineFixture.h"

namespace {

using Texts = std::map<std::string, std::string>;

class SampleLanguageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        pEngine::LocalizedTexts::ResetForTests();
        ASSERT_TRUE(mEngine.Install(KorvaPlugin::GetInstance()));
    }
    void TearDown() override { pEngine::LocalizedTexts::ResetForTests(); }

    PluginEngineFixture mEngine;
};

TEST_F(SampleLanguageFiles, BothLanguagesLoadTheSameIds) {
    const sample_pack::PackFiles files = sample_pack::LanguageFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].first, "Resources/XML/TextData_eng.xml");
    EXPECT_EQ(files[1].first, "Resources/XML/TextData_fre.xml");
    ScriptTestHost& host = mEngine.Host();
    for (const auto& [path, bytes] : files) {
        const std::string name = path.substr(std::string("Resources/XML/").size());
        host.AddXMLResource(name.substr(0, name.size() - 4), std::string(bytes.begin(), bytes.end()));
    }

    ScriptTestHost::Scope scope(host);
    const OVXX::AIVariable document = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
    const OVXX::AIVariable prefix = host.S(sample_pack::kLanguageFilePrefix);
    ASSERT_TRUE(pEngine::LocalizedTexts::LoadLocalizationFile(prefix, host.S("eng"), document));
    EXPECT_EQ(pEngine::LocalizedTexts::GetTexts(), (Texts{{"hint_start", "Touch \"Play\" to start"},
                                                          {"menu_options", "Options"},
                                                          {"menu_play", "Play"},
                                                          {"menu_quit", "Quit"}}));

    ASSERT_TRUE(pEngine::LocalizedTexts::LoadLocalizationFile(prefix, host.S("fre"), document));
    EXPECT_EQ(pEngine::LocalizedTexts::GetTexts(), (Texts{{"hint_start", "Touchez \"Jouer\" pour commencer"},
                                                          {"menu_options", "Options"},
                                                          {"menu_play", "Jouer"},
                                                          {"menu_quit", "Quitter"}}));
}

}  // namespace
