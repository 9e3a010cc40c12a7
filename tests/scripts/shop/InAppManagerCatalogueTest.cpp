// The economy model's declaration and its start-up: the catalogue read
// from the economy's documents, its failures, its layout, the frame and the
// remote catalogue's start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EconomyHost.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "support/ModelTables.h"

using namespace economy_test;
using ScriptAPI::Slot;
using shop_fixtures::Catalogue;
using shop_fixtures::EcoModelWith;
using shop_fixtures::PackDescriptionWith;
using shop_fixtures::ShopItem;

namespace {

// Expected log lines are compared as whole texts in EachFixtureStopsAtItsStep, so a changed word
// or space in the model's messages breaks the rows built from these constants.
const std::string kOnInit = "[SHOP RESET] InAppManagerAI.onInit ()";
const std::string kLoadEco = "[SHOP RESET] InAppManagerAI.loadEcoModelSettings()";
const std::string kAddKorvas =
    "[SHOP RESET] InAppManagerAI.loadEcoModelSettings() : adding a virtual money : Korvas to the dictionary InApp";
const std::string kLoadPacks = "[SHOP RESET] InAppManagerAI.loadPackDescription ()";
const std::string kEcoFailed = "[SHOP RESET] InAppManagerAI.onInit () : loadEcoModelSettings() failed.";
// The fixtures' catalogue holds no promotions document.
const std::string kNoPromos = "[PeltoShop] loadEcoModelSettings: Could not load Pack promos ( Price reduction ).";
const std::string kNoTwoForOnes = "[PeltoShop] loadPackDescription: Could not load Pack promos ( 2 for 1 offers ).";

// Start of the trace line for a listener registration. The tests append the callback name and the
// closing bracket, and the bare prefix finds a registration whatever its callback is.
const std::string kRegister = "send u0 StartMenuAI.onRegisterListenerSaveHasBeenInit(s:InAppManagerAI, s:";

}  // namespace

// Attaches the model with no economy documents and ticks once, so the values read below are the
// ones it holds when there is no catalogue to load.
TEST(InAppManagerCatalogueDeclaration, TablesAndDefaults) {
    ExpectModelTables<InAppManagerAI>({5, 32, 52});
    FlowModelHost flow;
    ASSERT_NE(flow.Attach(kModel), nullptr);
    flow.Tick();
    EXPECT_EQ(flow.State(kModel), "idle");
    // Variables are compared as text with a type prefix: n: for a number, b: for a boolean, s: for
    // a string, and t: or ht: followed by the number of entries for a table. A missing value reads
    // as nil.
    EXPECT_EQ(flow.Var(kModel, "nCurrentProductPeltoShopId"), "n:-1");
    EXPECT_EQ(flow.Var(kModel, "bSetActionOnlyGreater"), "b:1");
    EXPECT_EQ(flow.Var(kModel, "bHistoryEnable"), "b:1");
    EXPECT_EQ(flow.Var(kModel, "tPendingStoreRequests"), "t:0");
    EXPECT_EQ(flow.Var(kModel, "htNotificationDisplayNb"), "ht:0");
}

// The model's own numbers are the package's constants once bound.
TEST(InAppManagerCatalogueDeclaration, ConstantsMatchThePackage) {
    // Each row pairs the model's own constant with a pointer to the package's variable. The
    // pointer matters because the same variable is read twice, once bound and once unbound, and
    // its content changes in between.
    const struct {
        const char* name;
        float own;
        const OVXX::AIVariable* package;
    } rows[] = {
        {"kBuyableResult_OK", InAppManagerAI::kBuyableResult_OK, &PeltoShop::kBuyableResult_OK},
        {"kBuyableResult_Not_Exist", InAppManagerAI::kBuyableResult_Not_Exist, &PeltoShop::kBuyableResult_Not_Exist},
        {"kBuyableResult_Not_Enough_Money", InAppManagerAI::kBuyableResult_Not_Enough_Money,
         &PeltoShop::kBuyableResult_Not_Enough_Money},
        {"kBuyableResult_Already_Bought", InAppManagerAI::kBuyableResult_Already_Bought,
         &PeltoShop::kBuyableResult_Already_Bought},
        {"kBuyableResult_Pack_Dependent", InAppManagerAI::kBuyableResult_Pack_Dependent,
         &PeltoShop::kBuyableResult_Pack_Dependent},
        {"kBuyableResult_Gameplay_Locked", InAppManagerAI::kBuyableResult_Gameplay_Locked,
         &PeltoShop::kBuyableResult_Gameplay_Locked},
        {"kBuyableResult_All_Item_Possessed", InAppManagerAI::kBuyableResult_All_Item_Possessed,
         &PeltoShop::kBuyableResult_All_Item_Possessed},
        {"kMenuState_OK", InAppManagerAI::kMenuState_OK, &PeltoShop::kMenuState_OK},
        {"kMenuState_Already_Created", InAppManagerAI::kMenuState_Already_Created,
         &PeltoShop::kMenuState_Already_Created},
        {"kMenuState_Not_Exist", InAppManagerAI::kMenuState_Not_Exist, &PeltoShop::kMenuState_Not_Exist},
        {"kPopUp_Type_Validation", InAppManagerAI::kPopUp_Type_Validation, &PeltoShop::kPopUp_Type_Validation},
        {"kPopUp_Type_Not_Enough_Money", InAppManagerAI::kPopUp_Type_Not_Enough_Money,
         &PeltoShop::kPopUp_Type_Not_Enough_Money},
        {"kPopUp_Type_Error", InAppManagerAI::kPopUp_Type_Error, &PeltoShop::kPopUp_Type_Error},
        {"kXmlEcoModel", InAppManagerAI::kXmlEcoModel, &PeltoShop::kXmlEcoModel},
        {"kXmlPackDescription", InAppManagerAI::kXmlPackDescription, &PeltoShop::kXmlPackDescription},
        {"kXmlHUDConfig", InAppManagerAI::kXmlHUDConfig, &PeltoShop::kXmlHUDConfig},
        {"kXmlPromos", InAppManagerAI::kXmlPromos, &PeltoShop::kXmlPromos},
    };
    {
        // The host's lifetime is what binds the package's constants. The inner block destroys it
        // before the second loop, which depends on that to find the slots nil again.
        FlowModelHost flow;
        for (const auto& row : rows) {
            // The type is asserted first, so GetNumber is reached only for a slot that really
            // holds a number.
            ASSERT_EQ(row.package->type, OVXX::AIVariable::kTypeNumber) << row.name;
            EXPECT_EQ(row.package->GetNumber(), row.own) << row.name;
        }
    }
    // Unbound, the package's slots are nil: the model never reads them.
    for (const auto& row : rows) {
        EXPECT_EQ(row.package->type, OVXX::AIVariable::kTypeNil) << row.name;
    }
}

// ---- onInit: what each fixture logs, fills and registers ----

namespace {

// One start-up scenario: the documents to install, then what onInit must have logged, filled and
// registered by the time it stops. The rows follow the order of the loading steps less strictly
// than the log lists do, so read the log to see where a case ends.
struct InitCase {
    const char* name;
    // nullptr: no economic model type at all.
    const char* type;
    // Ignored when type is nullptr, because the test then skips InstallCatalogue altogether. Empty
    // braces take the fixtures' default catalogue, which has shop ids 1, 2 and 3.
    Catalogue catalogue;
    std::string names;
    // The complete economy log in order, so an extra or a misplaced line fails the row as much as
    // a missing one.
    Texts log;
    bool initialized;
    // Whether the store is started. It is separate from initialized because a catalogue without a
    // real money pack initializes and never calls InitShop.
    bool initShop;
    // Keys expected in htPackIdByShopId, checked for failed starts too: items read before the
    // failing step stay in the table.
    Texts shopIds;
};

// Builds the table of scenarios. A failing step ends the log with its own "failed." line, and
// later steps leave no trace, which is how a row shows the order of loading.
std::vector<InitCase> InitCases() {
    const std::string packs = shop_fixtures::kPackDescription;
    std::vector<InitCase> cases;
    // Without a type onInit logs its first line and loads nothing, yet reports no failure.
    cases.push_back({"no type", nullptr, {}, shop_fixtures::kEcoModelXMLNames, {kOnInit}, false, false, {}});
    // The mixed case spelling gives the same result as having no type: no document is loaded and
    // nothing is registered.
    cases.push_back(
        {"complete in any case", "CoMpLeTe", {}, shop_fixtures::kEcoModelXMLNames, {kOnInit}, false, false, {}});
    // The reference row: economic model, then pack descriptions, then the store. The two missing
    // promotion documents are logged but do not stop the start.
    cases.push_back({"full, one store pack",
                     shop_fixtures::kEcoModelType,
                     {},
                     shop_fixtures::kEcoModelXMLNames,
                     {kOnInit, kLoadEco, kAddKorvas, kNoPromos, kLoadPacks, kNoTwoForOnes},
                     true,
                     true,
                     {"1", "2", "3"}});
    // The model lists one of the three described packs, so the other two are logged and skipped.
    // The names document has no entry for the platform, which fails the "no platform entry" row;
    // here it does no harm because nothing is sold for real money and the document is never read.
    cases.push_back({"virtual money only",
                     shop_fixtures::kEcoModelType,
                     {EcoModelWith({ShopItem("1", "Pack_Consumable_Shield1", "Korvas", "100")}), packs},
                     shop_fixtures::kEcoModelXMLNamesNoOthers,
                     {kOnInit, kLoadEco, kAddKorvas, kNoPromos, kLoadPacks,
                      "[PeltoShop] loadPackDescription: Pack Pack_Passive_FireRegen_Level1 does not exist in the pelto "
                      "shop layer. Please defined it in the Economic Model Settings XML.",
                      "[PeltoShop] loadPackDescription: Pack Korvas1000 does not exist in the pelto shop layer. Please "
                      "defined it in the Economic Model Settings XML.",
                      kNoTwoForOnes},
                     true,
                     false,
                     {"1"}});
    // A repeated shop id is fatal to the whole load, unlike a bad cost, which drops a single item.
    // P1 was entered before P2 collided, so key 12 remains although the model is not initialized.
    cases.push_back(
        {"shop id 12 twice",
         shop_fixtures::kEcoModelType,
         {EcoModelWith({ShopItem("12", "P1", "Korvas", "10"), ShopItem("12", "P2", "Korvas", "20")}), packs},
         shop_fixtures::kEcoModelXMLNames,
         {kOnInit, kLoadEco, kAddKorvas,
          "[PeltoShop] loadEcoModelSettings: Pack P2: there already a pelto shop item with id 12.", kEcoFailed},
         false,
         false,
         {"12"}});
    // Neither "abc" nor "nan" is usable as a number, and both end up under the same blank key. The
    // first is accepted and the second is therefore reported as a duplicate.
    cases.push_back(
        {"two ids that are no numbers",
         shop_fixtures::kEcoModelType,
         {EcoModelWith({ShopItem("abc", "P1", "Korvas", "10"), ShopItem("nan", "P2", "Korvas", "20")}), packs},
         shop_fixtures::kEcoModelXMLNames,
         {kOnInit, kLoadEco, kAddKorvas,
          "[PeltoShop] loadEcoModelSettings: Pack P2: there already a pelto shop item with id .", kEcoFailed},
         false,
         false,
         {""}});
    // Two problems of different weight: the absent history is logged and loading goes on, while a
    // price in a money that was never declared ends it. The pack is refused before its shop id is
    // entered, so the table stays empty.
    cases.push_back(
        {"undeclared money",
         shop_fixtures::kEcoModelType,
         {shop_fixtures::kEcoModelUndeclaredMoney, packs},
         shop_fixtures::kEcoModelXMLNames,
         {kOnInit, kLoadEco,
          "[PeltoShop] loadEcoModelSettings: Economic Model Settings Test: no history defined (<History>). "
          "History will be disabled.",
          kAddKorvas, "[PeltoShop] loadEcoModelSettings: Pack P used undefined money realmoney.", kEcoFailed},
         false,
         false,
         {}});
    // The first document of the pair cannot be parsed, so the load ends before any money is added.
    cases.push_back({"economic model missing",
                     shop_fixtures::kEcoModelType,
                     {shop_fixtures::kNotADocument, packs},
                     shop_fixtures::kEcoModelXMLNames,
                     {kOnInit, kLoadEco,
                      "[PeltoShop] loadEcoModelSettings: Could not load Economic Model Settings Test.", kEcoFailed},
                     false,
                     false,
                     {}});
    // The economic model was read completely before the second document failed, so the three shop
    // ids are present while bInitialized stays false.
    cases.push_back({"pack descriptions missing",
                     shop_fixtures::kEcoModelType,
                     {shop_fixtures::kEcoModelSettings, shop_fixtures::kNotADocument},
                     shop_fixtures::kEcoModelXMLNames,
                     {kOnInit, kLoadEco, kAddKorvas, kNoPromos, kLoadPacks,
                      "[PeltoShop] loadPackDescription: Could not load Pack Descritions PackDescription.",
                      "[SHOP RESET] InAppManagerAI.onInit () : loadPackDescription() failed."},
                     false,
                     false,
                     {"1", "2", "3"}});
    // The default catalogue sells a pack for real money, so the names document is needed. It has
    // no entry for the platform Others, and the start fails after both catalogue documents have
    // loaded.
    cases.push_back({"no platform entry",
                     shop_fixtures::kEcoModelType,
                     {},
                     shop_fixtures::kEcoModelXMLNamesNoOthers,
                     {kOnInit, kLoadEco, kAddKorvas, kNoPromos, kLoadPacks, kNoTwoForOnes,
                      "[PeltoShop] No xml name defined for platform Others",
                      "[SHOP RESET] InAppManagerAI.onInit () : getEcoModelName() failed."},
                     false,
                     false,
                     {"1", "2", "3"}});
    // One step further than the row above: the platform's name is found, but the market settings
    // called ../x do not load, so InitShop is never reached.
    cases.push_back({"unsafe market settings name",
                     shop_fixtures::kEcoModelType,
                     {},
                     shop_fixtures::kEcoModelXMLNamesUnsafe,
                     {kOnInit, kLoadEco, kAddKorvas, kNoPromos, kLoadPacks, kNoTwoForOnes,
                      "[PeltoShop] loadMarketSpecSettings: Could not load Market Specialized Settings ../x.",
                      "[SHOP RESET] InAppManagerAI.onInit () : loadMarketSpecSettings() failed."},
                     false,
                     false,
                     {"1", "2", "3"}});
    return cases;
}

}  // namespace

namespace {

// The reads of "EcoModelXMLNames" and the market settings it names.
int MarketReads(EconomyHost& host) {
    // Counts from the trace, so it needs TraceSlots on xml_createFromResource before the model
    // starts. The closing bracket in the searched text ties the match to the end of the argument
    // list, and a line adds 1 at most.
    int reads = 0;
    for (const std::string& line : host.flow.TraceTexts("call xml.createFromResource")) {
        reads += line.find("s:EcoModelXMLNames)") != std::string::npos ||
                 line.find("s:MarketSpecSettings)") != std::string::npos;
    }
    return reads;
}

}  // namespace

// Runs each scenario on a fresh host. Documents and traces are set up before Attach, because
// attaching starts the model and onInit would otherwise run without them.
TEST(InAppManagerCatalogueInit, EachFixtureStopsAtItsStep) {
    for (const InitCase& row : InitCases()) {
        SCOPED_TRACE(row.name);
        EconomyHost host;
        // A null type means that neither the type nor the catalogue documents are installed.
        if (row.type != nullptr) {
            shop_fixtures::InstallCatalogue(host.flow, row.catalogue, row.type);
        }
        shop_fixtures::InstallMarketDocuments(host.flow, row.names);
        host.flow.TracePackage("PeltoShop", "InitShop");
        host.flow.TraceSlots({Slot::xml_createFromResource});
        host.Attach();
        host.flow.Flush();

        // This comparison locates the step where the start ended; the checks after it confirm the
        // state left behind.
        EXPECT_EQ(host.EconomyLog(), row.log);
        EXPECT_EQ(host.Var("bInitialized"), row.initialized ? "b:1" : "b:0");
        EXPECT_EQ(host.Keys("htPackIdByShopId"), row.shopIds);
        const Texts registrations = host.flow.TraceTexts(kRegister);
        if (row.initialized) {
            // A successful start registers two callbacks for the moment the save is ready, and
            // their order is fixed: the remote catalogue first, then the restoring of content from
            // history.
            EXPECT_EQ(registrations, (Texts{kRegister + "onAttemptToDownloadDistantXml)",
                                            kRegister + "onRestoreContentFromHistory)"}));
        } else {
            // A model that failed to start must not be called back later, so there may be no
            // registration at all.
            EXPECT_TRUE(registrations.empty());
        }
        EXPECT_EQ(host.flow.TraceTexts("pkg PeltoShop.InitShop").size(), row.initShop ? 1u : 0u);
        if (row.initShop) {
            // InitShop receives the model's name, the callback for a completed purchase and the
            // name of the variable holding the market settings.
            EXPECT_EQ(host.flow.TraceTexts("pkg PeltoShop.InitShop"),
                      (Texts{"pkg PeltoShop.InitShop(s:InAppManagerAI, s:onProductBought, s:xMarketSpecSettings)"}));
            // Two reads in total, counting the names document and the market settings together.
            EXPECT_EQ(MarketReads(host), 2);
        }
        // The null test comes first because a std::string cannot be built from a null pointer. For
        // both kinds of row nothing may have been filled, not even the platform names.
        if (row.type == nullptr || std::string(row.type) != shop_fixtures::kEcoModelType) {
            EXPECT_TRUE(host.Keys("htOSTypeNameByOsType").empty());
            EXPECT_EQ(host.Var("tPackPriceData"), "t:0");
        }
        // Initialized without InitShop singles out the virtual money catalogue.
        if (!row.initShop && row.initialized) {
            // Virtual money only: neither the names nor the market settings read.
            EXPECT_EQ(MarketReads(host), 0);
            EXPECT_EQ(host.Var("bUseRealMoney"), "b:0");
        }
    }
}

// Checks how the tables refer to one another after a complete start: shop id to pack, pack to shop
// id, and pack to its place in the flat price list.
TEST(InAppManagerCatalogueInit, FullCatalogueTables) {
    EconomyHost host;
    host.Start();
    EXPECT_EQ(host.Var("bUseRealMoney"), "b:1");
    EXPECT_EQ(host.Var("bHistoryEnable"), "b:1");
    EXPECT_EQ(host.Items("tVirtualMoneyPack"), (Texts{"s:Korvas1000"}));
    // Prices lie flat as pairs of money and amount. The real money pack has nil as its amount.
    EXPECT_EQ(host.Items("tPackPriceData"), (Texts{"s:Korvas", "n:100", "s:Korvas", "n:250", "s:RealMoney", "nil"}));
    // An index counts single values from zero, not pairs: Korvas1000 is the third pair, so 2 * 2 =
    // 4, the position of "RealMoney".
    EXPECT_EQ(host.At("htPackPriceIndexByPackId", "Korvas1000"), "n:4");
    // A shop id is a number when stored as a value here, but text when used as a key in
    // htPackIdByShopId.
    EXPECT_EQ(host.At("htShopIdByPackId", "Pack_Passive_FireRegen_Level1"), "n:2");
    EXPECT_EQ(host.At("htPackIdByShopId", "3"), "s:Korvas1000");
    EXPECT_EQ(host.At("htDictionaryNameByCategoryName", "History"), "s:PurchaseHistory");
    EXPECT_EQ(host.At("htDictionaryNameByCategoryName", "Korvas"), "s:InApp");
    EXPECT_EQ(host.At("htDictionaryNameByCategoryName", "GameplayItems"), "s:InApp");
    EXPECT_EQ(host.At("htVirtualMoneyByName", "Korvas"), "n:0");
    EXPECT_EQ(host.Keys("htOSTypeNameByOsType"), (Texts{"1", "7", "10", "Others"}));
    EXPECT_EQ(host.Keys("htPackContentIndexByPackId"),
              (Texts{"Korvas1000", "Pack_Consumable_Shield1", "Pack_Passive_FireRegen_Level1"}));
    // The market settings are the store's, never logged.
    for (const std::string& line : host.flow.Host().LogTexts()) {
        // Searches the whole host log, not just the economy's lines, for the store's product id.
        EXPECT_EQ(line.find("com.pelto.korva.korvas1000"), std::string::npos) << line;
    }
}

// Puts three tolerated problems into one catalogue and expects a finished start with one log line
// for each.
TEST(InAppManagerCatalogueInit, NotFatalProblemsKeepLoading) {
    // No history, a money declared twice, a pack the model does not list.
    const std::string eco =
        "<EcoModel><VirtualMoneyList>"
        "<VirtualMoney Name=\"Korvas\" DictionaryName=\"InApp\"/>"
        "<VirtualMoney Name=\"Korvas\" DictionaryName=\"Other\"/>"
        "</VirtualMoneyList><PeltoShopItems>" +
        ShopItem("1", "A", "Korvas", "5") + "</PeltoShopItems></EcoModel>";
    EconomyHost host;
    // The single item costs Korvas, so the start can finish without the names document or the
    // market settings.
    shop_fixtures::InstallCatalogue(
        host.flow, {eco, PackDescriptionWith({"<Pack PackId=\"A\"/>", "<Pack PackId=\"Unlisted\"/>"})});
    host.Attach();
    EXPECT_EQ(host.Var("bInitialized"), "b:1");
    EXPECT_EQ(host.Var("bHistoryEnable"), "b:0");
    // The first declaration of a money wins; the second, with dictionary Other, is logged and
    // ignored.
    EXPECT_EQ(host.At("htDictionaryNameByCategoryName", "Korvas"), "s:InApp");
    EXPECT_EQ(host.At("htDictionaryNameByCategoryName", "History"), "nil");
    EXPECT_EQ(host.Logged("[PeltoShop] loadEcoModelSettings: Economic Model Settings Test: no history defined "
                          "(<History>). History will be disabled."),
              1);
    EXPECT_EQ(host.Logged("[SHOP RESET] InAppManagerAI.loadEcoModelSettings() : the virtual money : Korvas has "
                          "already been added!!!"),
              1);
    EXPECT_EQ(host.Logged("[PeltoShop] loadPackDescription: Pack Unlisted does not exist in the pelto shop layer. "
                          "Please defined it in the Economic Model Settings XML."),
              1);
}

// ---- the layout of a pack content entry ----

TEST(InAppManagerCatalogueLayout, ItemsMoneysSubPacksThenDependencies) {
    // Other is listed and described before P so that P's entry does not start at zero. That makes
    // it visible that the last header value is a position in the whole list and not an offset
    // within the entry.
    const std::string eco = EcoModelWith({ShopItem("1", "Other", "Korvas", "1"), ShopItem("2", "P", "Korvas", "10")});
    // The elements are deliberately written in a different order from the stored one, with the
    // dependencies first and the sub-pack between two items.
    const std::string pack =
        "<Pack PackId=\"P\" StoreHistory=\"FALSE\">"
        "<Dependencies><UserSettings Name=\"S\"/><Pack PackId=\"A\"/></Dependencies>"
        "<VirtualMoneys><VirtualMoney Name=\"Korvas\" AddMoney=\"100\"/></VirtualMoneys>"
        "<Content><GameplayItem ItemId=\"I1\" Qty=\"5\"/><Pack PackId=\"Sub\"/>"
        "<GameplayItem ItemId=\"I2\" Value=\"3\"/><GameplayItem ItemId=\"I3\"/></Content>"
        "</Pack>";
    EconomyHost host;
    host.Start({eco, PackDescriptionWith({"<Pack PackId=\"Other\"/>", pack})});
    // Other has no content and takes just the five header values, 0 to 4, so P begins at 5.
    ASSERT_EQ(host.At("htPackContentIndexByPackId", "P"), "n:5");
    const Texts items = host.Items("tPacksContent");
    const Texts entry(items.begin() + 5, items.end());
    // The header holds the history flag, the number of triples (3 items + 1 money = 4), the
    // sub-packs (1), the dependencies (2) and the position where the dependencies start: 5 + 5 + 4
    // * 3 + 1 = 23. Qty becomes "add", Value becomes "set", and an item with neither becomes
    // "unlock" with nil. The pack dependency is stored before the user setting, although the
    // document has them the other way round.
    EXPECT_EQ(entry, (Texts{"b:0",      "n:4",        "n:1",
                            "n:2",      "n:23",  // header
                            "s:I1",     "s:add",      "n:5",
                            "s:I2",     "s:set",      "n:3",
                            "s:I3",     "s:unlock",   "nil",    // items
                            "s:Korvas", "s:moneyadd", "n:100",  // money
                            "s:Sub",                            // sub-pack
                            "s:Pack",   "s:A",        "s:UserSettings",
                            "s:S"}));
    // The first pack: history kept, nothing in it.
    EXPECT_EQ(Texts(items.begin(), items.begin() + 5), (Texts{"b:1", "n:0", "n:0", "n:0", "n:5"}));
}

// Covers number formatting in keys, a pack described twice and the two counters derived from pack
// names.
TEST(InAppManagerCatalogueLayout, KeysAndCounters) {
    std::vector<std::string> shopItems = {ShopItem("1000000", "Big", "Korvas", "1")};
    std::vector<std::string> packs = {"<Pack PackId=\"Big\"><Content><GameplayItem ItemId=\"X\"/></Content></Pack>",
                                      "<Pack PackId=\"Big\"><Content><GameplayItem ItemId=\"Y\"/></Content></Pack>"};
    // Seven consumables with ids 10 to 16, which keeps clear of the 1000000 above and the 20
    // below; a repeated id would end the load.
    for (int i = 0; i < 7; ++i) {
        shopItems.push_back(ShopItem(std::to_string(10 + i), "Pack_Consumable_" + std::to_string(i), "Korvas", "1"));
    }
    shopItems.push_back(ShopItem("20", "Pack_Passive_A", "Korvas", "1"));
    // The counters are set once the promotions have loaded.
    Catalogue catalogue(EcoModelWith(shopItems), PackDescriptionWith(packs));
    // Both documents are supplied, even though the promotions list is empty, so that the promotion
    // step succeeds.
    catalogue.hudConfig = shop_fixtures::kHUDConfig;
    catalogue.promos = shop_fixtures::PromosWith({});
    EconomyHost host;
    host.Start(catalogue);
    // Numbers turn into text with six significant digits, so the id 1000000 has the key 1e+06. A
    // lookup with the digits written out would use a different key.
    EXPECT_EQ(host.At("htPackIdByShopId", "1e+06"), "s:Big");
    EXPECT_EQ(host.At("htShopIdByPackId", "Big"), "n:1e+06");
    // Described twice: the last entry counts.
    EXPECT_EQ(host.At("htPackContentIndexByPackId", "Big"), "n:8");
    // The counters are the number of packs divided by three, kept as a fraction: 7 / 3 = 2.33333
    // here and 1 / 3 = 0.333333 for the passives.
    EXPECT_EQ(host.Var("nNumberOfConsumables"), "n:2.33333");
    EXPECT_EQ(host.Var("nNumberOfPassives"), "n:0.333333");
}

// ---- changes: malformed amounts never make a pack free or credit money ----

TEST(InAppManagerCatalogueAmounts, BadCostsLeaveTheItemOut) {
    // Empty, not a number, negative, infinite and NaN: the last two can be parsed as floating
    // point values, so a check for parse errors alone would let them through.
    const char* costs[] = {"", "abc", "-5", "inf", "nan"};
    std::vector<std::string> shopItems = {ShopItem("1", "Good", "Korvas", "7")};
    for (int i = 0; i < 5; ++i) {
        // Ids 2 to 6 are unique, so the cost is the only thing that can get an item refused.
        shopItems.push_back(ShopItem(std::to_string(2 + i), "Bad" + std::to_string(i), "Korvas", costs[i]));
    }
    EconomyHost host;
    shop_fixtures::InstallCatalogue(host.flow, {EcoModelWith(shopItems), PackDescriptionWith({})});
    host.Attach();
    EXPECT_EQ(host.Var("bInitialized"), "b:1");
    // A refused item must be absent from both tables. A price entry without a shop id, or the
    // reverse, would leave them disagreeing.
    EXPECT_EQ(host.Keys("htPackPriceIndexByPackId"), (Texts{"Good"}));
    EXPECT_EQ(host.Keys("htPackIdByShopId"), (Texts{"1"}));
    EXPECT_EQ(host.flow.Host().GetLog().CountPrefix("[PeltoShop] loadEcoModelSettings: Pack Bad"), 5);
    // The message quotes the cost as written in the document; Bad2 is the third entry of the
    // array.
    EXPECT_EQ(host.Logged("[PeltoShop] loadEcoModelSettings: Pack Bad2: invalid cost -5. The pack is left out."), 1);
}

// A pack with one bad amount loses its whole content entry, while its shop item and the rest of
// the catalogue stay loaded.
TEST(InAppManagerCatalogueAmounts, BadContentsLeaveThePackWithoutContent) {
    // The first four have an amount that is negative, infinite, not a number or NaN. The last has
    // a valid amount in Gold, a money the catalogue does not declare.
    const char* contents[] = {
        "<Content><GameplayItem ItemId=\"I\" Qty=\"-1\"/></Content>",
        "<Content><GameplayItem ItemId=\"I\" Value=\"inf\"/></Content>",
        "<Content><GameplayItem ItemId=\"I\" Qty=\"many\"/></Content>",
        "<VirtualMoneys><VirtualMoney Name=\"Korvas\" AddMoney=\"nan\"/></VirtualMoneys>",
        "<VirtualMoneys><VirtualMoney Name=\"Gold\" AddMoney=\"10\"/></VirtualMoneys>",
    };
    std::vector<std::string> shopItems = {ShopItem("1", "Good", "Korvas", "7")};
    // The good pack is described first, so leftovers of a bad one would show up after its eight
    // values in tPacksContent.
    std::vector<std::string> packs = {"<Pack PackId=\"Good\"><Content><GameplayItem ItemId=\"G\"/></Content></Pack>"};
    for (int i = 0; i < 5; ++i) {
        const std::string id = "Bad" + std::to_string(i);
        shopItems.push_back(ShopItem(std::to_string(2 + i), id, "Korvas", "1"));
        packs.push_back("<Pack PackId=\"" + id + "\">" + contents[i] + "</Pack>");
    }
    EconomyHost host;
    host.Start({EcoModelWith(shopItems), PackDescriptionWith(packs)});
    EXPECT_EQ(host.Var("bInitialized"), "b:1");
    EXPECT_EQ(host.Keys("htPackContentIndexByPackId"), (Texts{"Good"}));
    // Nothing of the bad packs stays behind the good one.
    EXPECT_EQ(host.Items("tPacksContent"), (Texts{"b:1", "n:1", "n:0", "n:0", "n:8", "s:G", "s:unlock", "nil"}));
    // The bad packs are still listed with a valid price, so the question reaches a known item. The
    // answer must be the same for all five kinds of bad content.
    for (int i = 0; i < 5; ++i) {
        const Texts answer = host.Getter("onIsPackBuyable", {Arg::Text("Bad" + std::to_string(i))});
        EXPECT_EQ(answer, (Texts{"n:1", "nil"})) << i;
    }
}

// ---- the frame and the remote catalogue ----

TEST(InAppManagerCatalogueFrame, EnterFrameAndDistantXml) {
    // Traces are set before Start, so the count of three below also shows that starting the model
    // makes no frame call of its own.
    EconomyHost host;
    host.flow.TracePackage("PeltoShop", "OnEnterFrame");
    host.flow.TracePackage("PeltoShop", "onSaveHasBeenInitialized");
    host.Start();
    for (int i = 0; i < 3; ++i) {
        host.flow.Tick();
    }
    EXPECT_EQ(host.flow.TraceTexts("pkg PeltoShop.OnEnterFrame").size(), 3u);
    // Drops what the start logged and traced, so the checks that follow see only the effect of the
    // message sent next.
    host.Clear();
    // Sends the first of the two callbacks that onInit registers, standing in for the moment the
    // save is ready.
    host.flow.Send(kModel, "onAttemptToDownloadDistantXml");
    host.flow.Flush();
    EXPECT_EQ(host.Logged("[XML DISTANT] onAttemptToDownloadDistantXml()"), 1);
    EXPECT_EQ(host.flow.TraceTexts("pkg PeltoShop.onSaveHasBeenInitialized"),
              (Texts{"pkg PeltoShop.onSaveHasBeenInitialized()"}));
    host.flow.Send(kModel, "onSetGameVersion", {Arg::Text("1.0.1.7899")});
    host.flow.Flush();
    // The version is kept as the text received. With its several dots it could not survive as a
    // number.
    EXPECT_EQ(host.Var("sGameVersion"), "s:1.0.1.7899");
}
