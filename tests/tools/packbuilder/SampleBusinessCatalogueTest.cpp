// The sample pack's shop catalogue, read back through the plug-in's remote
// catalogue with the economy type of the sample's version file.

#include <gtest/gtest.h>

#include <string>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/UserSettings.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "PeltoShop/RemoteCatalogue.h"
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

}  // namespace
