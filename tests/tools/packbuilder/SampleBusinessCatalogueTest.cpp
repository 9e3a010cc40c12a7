// The sample pack's shop catalogue, read back through the plug-in's remote
// catalogue with the economy type of the sample's version file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/UserSettings.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "PeltoShop/RemoteCatalogue.h"
#include "SampleBuild.h"
#include "SamplePack.h"
#include "SamplePackFiles.h"
#include "support/AIProbeModel.h"
#include "support/PluginEngineFixture.h"

namespace {

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

TEST(SampleBusinessCatalogue, EveryKindDecodesFromTheMainPackForTheVersionFilesEconomy) {
    std::string error;
    const sample_pack::PackFiles files = sample_pack::BusinessCatalogueFiles(&error);
    ASSERT_EQ(files.size(), 1u) << error;
    EXPECT_EQ(files[0].first, std::string("Resources/XML/") + sample_pack::kBusinessCatalogueName + ".xml");

    PluginEngineFixture engine;
    ASSERT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
    ScriptTestHost& host = engine.Host();
    pEngine::UserSettings::DestroyInstance();
    RemoteCatalogue::ResetForTests();
    ai_probe::Reset();
    host.Attach(host.AddUser(0), ai_probe::kName);
    host.AddXMLResource(sample_pack::kBusinessCatalogueName,
                        std::string(files[0].second.begin(), files[0].second.end()));
    // The version file gives the session's economy type.
    const std::string version = Document("VersionUserSettingsDovovoviruPremium");
    EXPECT_NE(version.find(std::string("<Entry Name=\"sEcoModelType\" Type=\"String\">") +
                           sample_pack::kBusinessEcoModelType + "</Entry>"),
              std::string::npos);

    struct Kind {
        const char* root;
        const char* attribute;  // an attribute of the root and its value, or null
        const char* value;
    };
    const Kind kinds[] = {
        {"EcoModelSettings", nullptr, nullptr},
        {"PackDescriptions", "DictionaryName", "InApp"},
        {"HUDConfig", nullptr, nullptr},
        {"PromosSettings", nullptr, nullptr},
    };
    {
        ScriptTestHost::Scope scope(host);
        pEngine::UserSettingsDictionarySet* session = pEngine::UserSettings::GetInstance()->GetSessionDictionaries();
        session->SetStringFromScript(session->GetDictionaryIndex(host.S("Version")), host.S("sEcoModelType"),
                                     host.S(sample_pack::kBusinessEcoModelType));
        const Value user = host.Call(Slot::application_getUserAt, {host.N(0)}).results[0];
        const Value target =
            host.Call(Slot::user_getAIVariable, {user, host.S(ai_probe::kName), host.S("xDoc")}).results[0];
        for (int kind = 0; kind < 4; ++kind) {
            SCOPED_TRACE(kinds[kind].root);
            EXPECT_TRUE(
                RemoteCatalogue::GetDownloadedXml(ai_probe::kName, "xDoc", host.N(static_cast<float>(kind)), "1.0.0"));
            const Value root = host.Call(Slot::xml_getRootElement, {target}).results[0];
            const Value name = host.Call(Slot::xml_getElementName, {root}).results[0];
            EXPECT_STREQ(name.type == Value::kTypeString ? name.text : "", kinds[kind].root);
            if (kinds[kind].attribute != nullptr) {
                const Value attribute =
                    host.Call(Slot::xml_getElementAttributeWithName, {root, host.S(kinds[kind].attribute)}).results[0];
                const Value text = host.Call(Slot::xml_getAttributeValue, {attribute}).results[0];
                EXPECT_STREQ(text.type == Value::kTypeString ? text.text : "", kinds[kind].value);
            }
        }
    }
    EXPECT_EQ(host.GetLog().Count(std::string("[XML DISTANT] GetDownloadedXml() : Trying to get ") +
                                  sample_pack::kBusinessEcoModelType + " from the main vdk."),
              4);
    EXPECT_EQ(host.GetLog().CountPrefix("[XML DISTANT] GetDownloadedXml() : could not find"), 0);
    RemoteCatalogue::ResetForTests();
    pEngine::UserSettings::DestroyInstance();
}

// The day's offers stand under the sample day's tag: a promo on a pack the
// economy sells for korvas and the HUD configuration describes, a sale on a
// list of the shop's structure; each has a template that exists.
std::string BusinessDocument(const std::string& name) {
    std::vector<u8> bytes;
    std::string error;
    EXPECT_TRUE(sample_pack::ReadDataDocument("Business/" + name, &bytes, &error)) << error;
    return std::string(bytes.begin(), bytes.end());
}

TEST(SampleBusinessCatalogue, TheOffersAreFiledUnderTheSampleDay) {
    const std::string day = sample_pack::kSampleDay;
    const std::string tag = std::to_string(std::stoi(day.substr(8, 2))) + ":" +
                            std::to_string(std::stoi(day.substr(5, 2))) + ":" + day.substr(0, 4);
    EXPECT_EQ(tag, sample_pack::kSampleDayTag);
    const std::string promos = BusinessDocument("Promos");
    const std::string eco = BusinessDocument("EcoModel");
    const std::string config = BusinessDocument("HUDConfig");
    const std::string promo = "<" + tag + " PackId=\"Pack_Consumable_BonusScore1\" Price=\"30\" TemplateId=\"SamplePromo\"/>";
    const std::string sale =
        "<" + tag + " Page=\"CategoryList:Consumables/ItemList:Scrolls\" Percent=\"20\" TemplateId=\"SampleSale\"/>";
    EXPECT_NE(promos.find(promo), std::string::npos) << promos;
    EXPECT_NE(promos.find(sale), std::string::npos) << promos;
    for (const char* id : {"Id=\"SamplePromo\"", "Id=\"SampleSale\""}) {
        EXPECT_NE(promos.find(std::string("<SoldesTemplate ") + id), std::string::npos) << id;
    }
    EXPECT_NE(eco.find("PackId=\"Pack_Consumable_BonusScore1\" MoneyUsed=\"Korvas\" Cost=\"50\""), std::string::npos);
    EXPECT_NE(config.find("<Pack PackId=\"Pack_Consumable_BonusScore1\""), std::string::npos);
    EXPECT_NE(config.find("<CategoryList Name=\"Consumables\""), std::string::npos);
    EXPECT_NE(config.find("<ItemList Name=\"Scrolls\""), std::string::npos);
}

}  // namespace
