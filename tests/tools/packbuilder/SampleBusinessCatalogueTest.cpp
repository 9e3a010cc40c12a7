// The sample pack's shop catalogue, read back through the plug-in's remote
// catalogue with the economy type of the sample's version file.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/UserSettings.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/XML/XMLNode.h"
#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "PeltoShop/RemoteCatalogue.h"
#include "SDK/OVXXSDK.h"
#include "SampleBuild.h"
#include "SampleEconomy.h"
#include "SampleMenus.h"
#include "SamplePack.h"
#include "SamplePackFiles.h"
#include "support/AIProbeModel.h"
#include "support/FlowModelHost.h"
#include "support/PluginEngineFixture.h"
#include "support/SampleData.h"
#include "support/ShopFixtures.h"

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

namespace {

// What a pack of the sample gives of one gameplay item: a consumable's
// count (Qty), 0 for anything else.
struct PackContent {
    std::string item;
    float count = 0.0f;
};

std::map<std::string, PackContent> SamplePackContents() {
    const std::string text = BusinessDocument("PackDescription");
    XMLObject xml;
    EXPECT_TRUE(xml.Parse(text.c_str()));
    std::map<std::string, PackContent> contents;
    const XMLNode* root = xml.GetDocumentElement();
    for (const XMLNode* pack = root != nullptr ? root->GetFirstChild("Pack") : nullptr; pack != nullptr;
         pack = pack->GetNextSibling("Pack")) {
        const XMLNode* content = pack->GetFirstChild("Content");
        const XMLNode* item = content != nullptr ? content->GetFirstChild("GameplayItem") : nullptr;
        const char* id = pack->GetAttributeValue("PackId");
        if (id == nullptr || item == nullptr || item->GetAttributeValue("ItemId") == nullptr) {
            continue;
        }
        const char* qty = item->GetAttributeValue("Qty");
        contents[id] = {item->GetAttributeValue("ItemId"), qty != nullptr ? std::stof(qty) : 0.0f};
    }
    EXPECT_GE(contents.size(), 10u);
    return contents;
}

// The economy model on the sample day, with the day's offers applied: a
// pack whose price an offer lowers costs less than every pack that gives as
// many of its item or more, each at its catalogue price; so no pack of the
// regular catalogue is a better buy than the day's offer.
TEST(SampleBusinessCatalogue, TheDaysOffersCostLessThanThePacksOfAsMany) {
    FlowModelHost flow;
    ASSERT_TRUE(InstallSampleEconomy(flow));
    const std::string day = sample_pack::kSampleDay;
    shop_fixtures::SetDate(flow, std::stoi(day.substr(8, 2)), std::stoi(day.substr(5, 2)), std::stoi(day.substr(0, 4)));
    constexpr const char* kEconomy = "InAppManagerAI";
    ASSERT_NE(flow.Attach(kEconomy), nullptr);
    flow.Tick();
    ASSERT_EQ(flow.Var(kEconomy, "bInitialized"), "b:1");

    // Current and catalogue prices of every pack sold for korvas.
    std::map<std::string, float> current;
    std::map<std::string, float> catalogue;
    flow.RunAs(kEconomy, [&] {
        OVXX::AIModel model;
        const Value index = model.GetVariable(OVXX::S("htPackPriceIndexByPackId"));
        const Value prices = model.GetVariable(OVXX::S("tPackPriceData"));
        const Value changed = model.GetVariable(OVXX::S("htPackSoldedOrPromoted"));
        const float size = OVXX::hashtable.getSize(index).ToNumber();
        for (float i = 0.0f; i < size; i += 1.0f) {
            const std::string pack = OVXX::hashtable.getKeyAt(index, OVXX::N(i)).ToString();
            const Value at = OVXX::hashtable.getAt(index, OVXX::N(i));
            const Value money = OVXX::table.getAt(prices, at);
            const Value price = OVXX::table.getAt(prices, OVXX::N(at.ToNumber() + 1.0f));
            if (money.type != Value::kTypeString || std::string(money.ToString()) != "Korvas" ||
                price.type != Value::kTypeNumber) {
                continue;
            }
            current[pack] = price.ToNumber();
            const Value before = OVXX::hashtable.get(changed, OVXX::S(pack.c_str()));
            catalogue[pack] = before.type == Value::kTypeNumber ? before.ToNumber() : price.ToNumber();
        }
    });
    const std::map<std::string, PackContent> contents = SamplePackContents();
    std::vector<std::string> offers;
    for (const auto& [pack, price] : current) {
        if (price < catalogue[pack]) {
            offers.push_back(pack);
        }
    }
    // The promo on one score bonus and the sale on the scrolls' list.
    EXPECT_GE(offers.size(), 2u);
    for (const std::string& offer : offers) {
        const auto mine = contents.find(offer);
        ASSERT_NE(mine, contents.end()) << offer;
        ASSERT_GT(mine->second.count, 0.0f) << offer;
        for (const auto& [pack, content] : contents) {
            if (content.item != mine->second.item || content.count < mine->second.count || catalogue.count(pack) == 0) {
                continue;
            }
            EXPECT_LT(current[offer], catalogue[pack])
                << offer << " (" << mine->second.count << " " << mine->second.item << ") on offer for "
                << current[offer] << " against " << pack << " (" << content.count << ") for " << catalogue[pack];
        }
    }
    RemoteCatalogue::ResetForTests();
}

// Every gameplay item the shop sells goes by one name, in every language,
// on every page that shows it (its list rows, its pack list's title, the
// daily bar and the purchase popup take the shop item's name): the shop
// items that sell one gameplay item have the same name, and the continue
// offer in play names the continues as the shop does.
TEST(SampleBusinessCatalogue, EachItemHasOneNameInEveryLanguage) {
    const std::string config = BusinessDocument("HUDConfig");
    XMLObject xml;
    ASSERT_TRUE(xml.Parse(config.c_str()));
    const XMLNode* root = xml.GetDocumentElement();
    ASSERT_NE(root, nullptr);
    const XMLNode* description = root->GetFirstChild("ItemDescription");
    ASSERT_NE(description, nullptr);
    // Gameplay item -> the name ids of the shop items selling it.
    std::map<std::string, std::vector<std::string>> names;
    for (const XMLNode* item = description->GetFirstChild("Item"); item != nullptr; item = item->GetNextSibling("Item")) {
        const char* gameplay = item->GetAttributeValue("GamePlayItem");
        const char* name = item->GetAttributeValue("LocId");
        ASSERT_TRUE(gameplay != nullptr && name != nullptr);
        names[gameplay].push_back(name);
    }
    ASSERT_EQ(names.count("Consumable_Continue"), 1u);
    for (const char* language : {"eng", "fre", "ger", "rus", "spa", "ita", "bre"}) {
        const std::map<std::string, std::string> texts =
            sample_data::LanguageTexts(std::string("TextData_") + language + ".xml");
        const auto text = [&texts](const std::string& id) {
            const auto found = texts.find(id);
            return found != texts.end() ? found->second : "<" + id + ">";
        };
        for (const auto& [gameplay, ids] : names) {
            std::set<std::string> shown;
            for (const std::string& id : ids) {
                shown.insert(text(id));
            }
            EXPECT_EQ(shown.size(), 1u) << language << " " << gameplay << " is sold as "
                                        << ::testing::PrintToString(shown);
        }
        EXPECT_EQ(text("lbl_continue_subtitle"), text(names["Consumable_Continue"].front())) << language;
    }
}

}  // namespace
