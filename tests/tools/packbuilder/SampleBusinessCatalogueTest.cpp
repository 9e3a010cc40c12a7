// The sample pack's shop catalogue, read back through the plug-in's remote
// catalogue with the economy type of the sample's version file.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/UserSettings.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "PeltoShop/RemoteCatalogue.h"
#include "SDK/OVXXSDK.h"
#include "SampleBuild.h"
#include "SamplePack.h"
#include "SamplePackFiles.h"
#include "support/AIProbeModel.h"
#include "support/FlowModelHost.h"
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


// The shop model reads the sample's configuration back with its icon
// document: every pack the economy sells belongs to an item, and every
// item, pack and badge the shop asks for has its icon, with no warning.
TEST(SampleBusinessCatalogue, TheShopLoadsEveryItemPackAndIconOfTheEconomy) {
    std::string error;
    const sample_pack::PackFiles files = sample_pack::BusinessCatalogueFiles(&error);
    ASSERT_EQ(files.size(), 1u) << error;
    RemoteCatalogue::ResetForTests();
    {
        FlowModelHost flow;
        flow.AddXMLResource(sample_pack::kBusinessCatalogueName,
                            std::string(files[0].second.begin(), files[0].second.end()));
        flow.AddXMLResource("PeltoShopIcon", Document("PeltoShopIcon"));
        flow.RunAs("FakePlatformAI", [] {
            peltoSave::setSessionString(peltoSave::getSessionDictionary(OVXX::S("Version")),
                                        OVXX::S("sEcoModelType"), OVXX::S(sample_pack::kBusinessEcoModelType));
        });
        constexpr const char* kShop = "HUDPeltoShopAI";
        ASSERT_NE(flow.Attach(kShop), nullptr);
        flow.Send(kShop, "onStart");
        flow.Flush();
        EXPECT_EQ(flow.Var(kShop, "sVirtualMoney"), "s:Korvas");
        EXPECT_EQ(flow.Var(kShop, "sIconFileName"), "s:PeltoShopIcon");
        EXPECT_EQ(flow.Var(kShop, "sScreenFormat"), "s:ALL");
        // The sample's economy is a premium one.
        EXPECT_EQ(flow.Var(kShop, "bIsMoneyBuyable"), "b:0");

        std::set<std::string> sold;
        const std::string eco = BusinessDocument("EcoModel");
        const std::string attribute = "PackId=\"";
        for (size_t at = eco.find(attribute); at != std::string::npos; at = eco.find(attribute, at)) {
            at += attribute.size();
            sold.insert(eco.substr(at, eco.find('"', at) - at));
        }
        const std::vector<std::string> packs = flow.Keys(kShop, "htPacksIndex");
        EXPECT_EQ(std::set<std::string>(packs.begin(), packs.end()), sold);

        // The answer table's size and first entry after the getter.
        const auto ask = [&flow](const char* handler, const std::string& name, const char* answer) {
            flow.Send(kShop, handler, {FlowModelHost::Arg::Text(name)});
            flow.Flush();
            std::pair<float, std::string> result;
            flow.RunAs(kShop, [&] {
                OVXX::AIModel self;
                const Value list = self.GetVariable(OVXX::S(answer));
                result.first = OVXX::table.getSize(list).ToNumber();
                const Value first = OVXX::table.getAt(list, OVXX::N(0));
                result.second = first.type == Value::kTypeString ? first.ToString() : "";
            });
            return result;
        };
        const std::pair<float, std::string> itemData = {10.0f, "HUDPeltoShopIconGUI"};
        const std::pair<float, std::string> packData = {9.0f, "HUDPeltoShopIconGUI"};
        for (const std::string& item : flow.Keys(kShop, "htItemsId")) {
            EXPECT_EQ(ask("onGetItemData", item, "tWantedItemData"), itemData) << item;
        }
        for (const std::string& pack : packs) {
            EXPECT_EQ(ask("onGetPackData", pack, "tDemandedPackData"), packData) << pack;
        }
        std::vector<std::string> badges = {"Korvas", "Promo", "Strikethrough", "Owned_Overlay"};
        for (int percent = 5; percent <= 50; percent += 5) {
            badges.push_back((percent < 10 ? "Sales0" : "Sales") + std::to_string(percent));
        }
        for (const std::string& badge : badges) {
            EXPECT_EQ(ask("onGetIconData", badge, "tIconData").first, 7.0f) << badge;
        }
        for (const std::string& line : flow.Host().LogTexts()) {
            for (const char* tag : {"[HUD-PELTOSHOP]", "[XML-PELTOSHOP]", "[HUD-PELTOSHOP :", "[HUD]", "[PELTOSHOP]",
                                    "[XML PELTOSHOP]"}) {
                EXPECT_NE(line.rfind(tag, 0), 0u) << line;
            }
        }
    }
    RemoteCatalogue::ResetForTests();
}

}  // namespace

namespace {

// The shop's structure as the shop model reads it: its first menu is the
// home screen with the daily promotion bar, the formation matches its
// children, and the sale's page (Promos.xml) still names the scrolls'
// list from the structure's top.
TEST(SampleBusinessCatalogue, TheShopStructureOpensOnTheHomeScreen) {
    const std::string config = BusinessDocument("HUDConfig");
    const size_t structure = config.find("<HUDPeltoShopStructure>");
    ASSERT_NE(structure, std::string::npos);
    const size_t first = config.find('<', structure + 1);
    const std::string home =
        "<CategoryList Name=\"Shop\" HomeScreen=\"true\" PromotionalBar=\"true\" Formation=\"2 0\" "
        "BigButton=\"Korvas\">";
    EXPECT_EQ(config.substr(first, home.size()), home);
    EXPECT_EQ(config.find("<DailyPacks BasePrice=\"200\" ShowTime=\"3\" DelayOnClick=\"2\"/>"),
              config.find('<', first + 1));
    for (const char* menu : {"<CategoryList Name=\"Passives\"", "<CategoryList Name=\"Consumables\"",
                             "<ItemList Name=\"Arcanes\"", "<ItemList Name=\"Scrolls\"", "<ItemList Name=\"Boosts\"",
                             "<ItemOffer Name=\"Passive_FireRegen\"/>", "<ItemOffer Name=\"Korvas\"/>"}) {
        EXPECT_NE(config.find(menu), std::string::npos) << menu;
    }
    // The top-level copy the sale's path finds.
    const size_t end = config.find("</HUDPeltoShopStructure>");
    const size_t homeEnd = config.find("    </CategoryList>\n", first);
    EXPECT_NE(config.find("<CategoryList Name=\"Consumables\" LocId=\"shop_consumables\">", homeEnd), std::string::npos);
    EXPECT_LT(homeEnd, end);
}

// The shop's templates are written, each with the tags the manifest lists
// for the shop model.
TEST(SampleBusinessCatalogue, TheShopTemplatesAreWritten) {
    std::string error;
    const sample_pack::PackFiles files = sample_pack::ShopHUDFiles(&error);
    ASSERT_EQ(files.size(), std::size(sample_pack::kShopHUDs)) << error;
    const std::string manifest = sample_pack::TagManifestText(&error);
    ASSERT_NE(manifest.find("model HUDPeltoShopAI\n"), std::string::npos);
    for (const char* name : sample_pack::kShopHUDs) {
        EXPECT_NE(manifest.find(std::string("\n") + name + " Container\n"), std::string::npos) << name;
    }
}

}  // namespace
