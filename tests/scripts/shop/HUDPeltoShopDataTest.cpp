// The shop model's data: the configuration, texts and icons loaded once and
// again on onStart, the purchase listener registered once, "ShopData" and
// the screen format, the icon placements, the item and pack records and
// the getters that answer from them, and the field splitter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopDataHost.h"
#include "shop/InAppManagerAI.h"

namespace shop_data_test {
namespace {

using OVXX::AIVariable;
using shop_fixtures::kShopData;
using shop_fixtures::kShopItems;
using shop_fixtures::ShopConfigurationWith;

// The texture name is the icon file name between HUD and GUI: PeltoShopIcon gives
// HUDPeltoShopIconGUI, and an empty file name gives HUDGUI.
constexpr const char* kTexture = "s:HUDPeltoShopIconGUI";
constexpr const char* kNoConfiguration = "[HUD-PELTOSHOP] Sample: could not find default sample xml.";
constexpr const char* kNoIcons = "[HUD-PELTOSHOP]Error when try to initialize Icon with XML.";
constexpr const char* kNoShopData =
    "[XML-PELTOSHOP] You must indicate the texture name for icon in the XML or the virtual money name";
constexpr const char* kRegistration =
    "send u0 InAppManagerAI.onRegisterProductBoughtListener(s:HUDPeltoShopAI, s:onProductPurchased)";

// An item fills eight consecutive slots of tItemData: name at 0, label at 1, icon at 2,
// description at 3 and the number of packs at 6. The last slot is nil for Shield but holds a text
// for FireRegen, so the stride is eight either way.
const Texts kShieldRecord = {"s:Shield",          "s:lbl_shield",   "s:Icon_Shield", "s:lbl_shield_desc",
                             "s:Consumable_Shield", "s:Consumable", "n:2",           "nil"};

// An icon document of those region lines.
std::string Icons(const std::vector<std::string>& regions) {
    // The regions are copied in the given order and unchecked, so a test can also pass an XML
    // comment or an Icon without a name.
    std::string text = "<PeltoShopIcon>\n";
    for (const std::string& region : regions) {
        text += "  " + region + "\n";
    }
    return text + "</PeltoShopIcon>\n";
}

std::string Region(const std::string& name, const std::string& attributes) {
    // The attributes are raw text, which lets a caller leave one out or give it a value that is no
    // number.
    return "<Icon name=\"" + name + "\" " + attributes + "/>";
}

constexpr const char* kPlacement = "width=\"64\" height=\"32\" scalex=\"0.25\" scaley=\"0.5\" offsetx=\"0\" "
                                   "offsety=\"0.5\"";

}  // namespace

// ---- loading ----

TEST(HUDPeltoShopDataLoading, LoadsOnceUntilOnStartClearsTheFlag) {
    // The host attaches the shop without loading it, so the flag is still false here. The sizes
    // after the start are totals of slots: 24 is three items of eight slots each.
    ShopDataHost host;
    EXPECT_EQ(host.Var("bIsDataLoaded"), "b:0");
    host.Start();
    EXPECT_EQ(host.Var("bIsDataLoaded"), "b:1");
    EXPECT_EQ(host.Items("tItemData").size(), 24u);
    EXPECT_EQ(host.flow.Keys(kShop, "htIconData").size(), 5u);
    EXPECT_TRUE(host.ShopLog().empty());

    // A second load does nothing while the flag holds.
    host.Run([](HUDPeltoShopAI& shop) {
        // Emptying the table and renaming the icon file leave marks that a real load would wipe
        // out. Both survive loadShopData, so it returned before touching the data.
        OVXX::table.empty(shop.GetVariable(OVXX::S("tItemData")));
        shop.SetVariable(OVXX::S("sIconFileName"), OVXX::S("Kept"));
        shop.loadShopData();
    });
    EXPECT_EQ(host.Items("tItemData").size(), 0u);
    EXPECT_EQ(host.Var("sIconFileName"), "s:Kept");

    host.Start();
    EXPECT_EQ(host.Items("tItemData").size(), 24u);
    EXPECT_EQ(host.Var("sIconFileName"), "s:PeltoShopIcon");
    EXPECT_EQ(host.Var("kCurrentLanguage"), "n:-1");
}

TEST(HUDPeltoShopDataLoading, ReadsTheTextFileOfTheShopWithTheConfiguration) {
    ShopDataHost host;
    // Traced before the start, because the text file is read during the load. The check is on the
    // arguments alone: the AI, the variable that receives the file and the file name's prefix.
    host.flow.TracePackage("peltoTools", "loadLangFile");
    host.Start();
    EXPECT_EQ(host.flow.TraceTexts("pkg peltoTools.loadLangFile"),
              (Texts{"pkg peltoTools.loadLangFile(s:HUDPeltoShopAI, s:xLangFile, s:TextData_)"}));
}

TEST(HUDPeltoShopDataLoading, TheListenerIsRegisteredOnlyWhenTheEconomyLacksIt) {
    ShopDataHost host;
    shop_fixtures::InstallMarketDocuments(host.flow);
    host.flow.Attach(shop_fixtures::kModel);
    host.flow.Tick();
    // Another listener first: the pair is looked for, not the list's size.
    host.flow.Send(shop_fixtures::kModel, "onRegisterProductBoughtListener",
                   {Arg::Text("FreemiumGameplayManagerAI"), Arg::Text("onProductPurchased")});
    // The foreign registration is delivered before the trace is cleared, so the shop's own message
    // is the only one counted below.
    host.flow.Flush();
    host.Clear();
    // The tick lets a sent registration reach the economy before the next load looks for it.
    // Without it the pair would still be absent from the list and a later load could send it
    // again.
    for (int load = 0; load < 3; ++load) {
        host.Start();
        host.flow.Tick();
    }
    EXPECT_EQ(host.flow.TraceTexts("send u0 InAppManagerAI.onRegisterProductBoughtListener"), (Texts{kRegistration}));
    const std::vector<std::string> listeners = [&] {
        std::vector<std::string> items;
        host.flow.RunAs(shop_fixtures::kModel, [&] {
            InAppManagerAI model;
            const AIVariable list = model.GetVariable(OVXX::S("tProductBoughtListeners"));
            for (float i = 0.0f; i < OVXX::table.getSize(list).ToNumber(); i += 1.0f) {
                items.push_back(shop_fixtures::Describe(OVXX::table.getAt(list, OVXX::N(i))));
            }
        });
        return items;
    }();
    // Both listeners use the handler name onProductPurchased, so a search by handler alone would
    // take the first pair for the shop's. The AI name has to match as well.
    EXPECT_EQ(listeners, (Texts{"s:FreemiumGameplayManagerAI", "s:onProductPurchased", "s:HUDPeltoShopAI",
                                "s:onProductPurchased"}));

    // One purchase reaches the shop once.
    host.flow.ClearTrace();
    // The purchase is announced directly on the model. A pair registered twice would show up here
    // as two messages to the shop.
    host.flow.RunAs(shop_fixtures::kModel, [] {
        InAppManagerAI model;
        model.warnProductBoughtListener(OVXX::S("Pack_Consumable_Shield1"), OVXX::B(true), OVXX::kNil);
    });
    EXPECT_EQ(host.flow.TraceTexts("send u0 HUDPeltoShopAI.onProductPurchased").size(), 1u);
}

TEST(HUDPeltoShopDataLoading, WithoutTheEconomyEveryLoadSendsTheRegistration) {
    // The economy is not attached, so there is no list in which the pair could be found. Each of
    // the two loads therefore sends its registration again.
    ShopDataHost host;
    host.Start();
    host.Start();
    EXPECT_EQ(host.flow.TraceTexts("send u0 InAppManagerAI.onRegisterProductBoughtListener"),
              (Texts{kRegistration, kRegistration}));
}

TEST(HUDPeltoShopDataLoading, MoneyIsBuyableUnlessTheTypeHoldsPremium) {
    struct Row {
        Arg type;
        const char* buyable;
    };
    // The search is case-sensitive and finds Premium anywhere in the type: FreePremium2 blocks the
    // purchase of money, while premium does not. An empty or nil type counts as buyable.
    const Row rows[] = {{Arg::Text("Test"), "b:1"},         {Arg::Text("Premium"), "b:0"},
                        {Arg::Text("FreePremium2"), "b:0"}, {Arg::Text("premium"), "b:1"},
                        {Arg::Text(""), "b:1"},             {Arg::Nil(), "b:1"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type.kind == Arg::kNil ? "nil" : row.type.text);
        ShopDataHost host;
        // The variable starts with the opposite of the expected value, so a load that left it
        // alone would fail the row.
        host.flow.SetVar(kShop, "bIsMoneyBuyable", Arg::Boolean(std::string(row.buyable) != "b:1"));
        host.flow.OverridePackage("peltoSave", "getSessionString", [&](i32, const AIVariable*, AIVariable* r) {
            r[0] = row.type.kind == Arg::kNil ? OVXX::kNil : host.flow.Host().S(row.type.text);
            return 1;
        });
        host.Start();
        EXPECT_EQ(host.Var("bIsMoneyBuyable"), row.buyable);
    }
}

TEST(HUDPeltoShopDataLoading, WithoutAConfigurationOnlyWarningsAndThePreviousValues) {
    ShopDataHost host("", "");
    host.flow.TracePackage("peltoTools", "loadLangFile");
    // Each variable gets a value that no default produces, which separates a kept value from a
    // rewritten one. Of the four, only sIconFileName is reset by the start, from Old to empty.
    host.flow.SetVar(kShop, "sVirtualMoney", Arg::Text("Gold"));
    host.flow.SetVar(kShop, "sScreenFormat", Arg::Text("Landscape"));
    host.flow.SetVar(kShop, "bIsPortrait", Arg::Boolean(true));
    host.flow.SetVar(kShop, "sIconFileName", Arg::Text("Old"));
    host.Clear();
    host.Start();
    // The failed download leaves the catalogue it read, which has no items.
    EXPECT_EQ(host.ShopLog(), (Texts{kNoConfiguration, kNoIcons}));
    EXPECT_EQ(host.Var("tItemData"), "t:0");
    // The text file is loaded only together with a configuration, so no call to peltoTools
    // appears.
    EXPECT_TRUE(host.flow.TraceTexts("pkg peltoTools").empty());
    EXPECT_EQ(host.Var("sVirtualMoney"), "s:Gold");
    EXPECT_EQ(host.Var("sScreenFormat"), "s:Landscape");
    EXPECT_EQ(host.Var("bIsPortrait"), "b:1");
    EXPECT_EQ(host.Var("sIconFileName"), "s:");
    // The flag is set even though nothing was found. Another loadShopData would therefore do
    // nothing, and only a new onStart makes the shop try again.
    EXPECT_EQ(host.Var("bIsDataLoaded"), "b:1");
}

TEST(HUDPeltoShopDataLoading, ALostConfigurationRebuildsTheTablesFromTheDocumentsHeld) {
    ShopDataHost host;
    host.Start();
    // From here on the download reports failure, but the documents read by the first start are
    // still held. The second start warns once and builds the same 24 item slots and five icons
    // from them.
    host.flow.OverridePackage("PeltoShop", "GetDownloadedXml", Answer(false));
    host.Clear();
    host.Start();
    EXPECT_EQ(host.ShopLog(), (Texts{kNoConfiguration}));
    EXPECT_EQ(host.Items("tItemData").size(), 24u);
    EXPECT_EQ(host.flow.Keys(kShop, "htIconData").size(), 5u);
    // The texture name has lost its file.
    EXPECT_EQ(host.Ask("onGetIconData", Arg::Text("Icon_Shield"), "tIconData").back(), "s:HUDGUI");
}

TEST(HUDPeltoShopDataLoading, AMissingIconDocumentIsWarnedAndTheRestLoads) {
    // The configuration is good and only the icon document is empty. Two warnings follow, one for
    // the file and one for the icons, and the items are loaded all the same.
    ShopDataHost host(shop_fixtures::ShopConfiguration(), "");
    host.Start();
    EXPECT_EQ(host.ShopLog(),
              (Texts{"[HUD-PELTOSHOP] Sample: could not find The PeltoShopIcon file.", kNoIcons}));
    EXPECT_EQ(host.Items("tItemData").size(), 24u);
    EXPECT_EQ(host.Var("htIconData"), "ht:0");
}

TEST(HUDPeltoShopDataLoading, ResettingTheTablesKeepsTheData) {
    ShopDataHost host;
    host.Start();
    const char* const screens[] = {"htHUDLoaded",       "htHUDType",        "htHUDZorder",
                                   "htHistoricNode",    "htNavigationGraph", "htPackBtnUniqueId",
                                   "htIdOfPackInList",  "htItemElementByIndex", "htReverseNavigationGraph"};
    // Each table gets a dummy entry first, since a table that was empty from the start would prove
    // nothing about resetShopTables.
    host.Run([&](HUDPeltoShopAI& shop) {
        for (const char* name : screens) {
            OVXX::hashtable.add(shop.GetVariable(OVXX::S(name)), OVXX::S("k"), OVXX::N(1));
        }
        OVXX::table.add(shop.GetVariable(OVXX::S("tDailyObjects")), OVXX::S("Pack"));
        shop.SetVariable(OVXX::S("bIsShopLoaded"), OVXX::B(true));
        shop.resetShopTables();
    });
    for (const char* name : screens) {
        EXPECT_EQ(host.Var(name), "ht:0") << name;
    }
    EXPECT_EQ(host.Var("tDailyObjects"), "t:0");
    EXPECT_EQ(host.Var("bIsShopLoaded"), "b:0");
    // The loaded data has to outlive a reset of the screens, because bIsDataLoaded would stop a
    // plain loadShopData from bringing it back. The 20 pack slots are four packs of five slots
    // each.
    EXPECT_EQ(host.Items("tItemData").size(), 24u);
    EXPECT_EQ(host.Items("tPackData").size(), 20u);
    EXPECT_EQ(host.flow.Keys(kShop, "htIconData").size(), 5u);
    EXPECT_EQ(host.Var("sIconFileName"), "s:PeltoShopIcon");
}

// ---- "ShopData" ----

TEST(HUDPeltoShopDataShopData, ReadsTheFirstEntriesAndTheScreenFormat) {
    struct Row {
        const char* what;
        std::string shopData;  // "" for none
        u16 width, height;
        const char* money;
        const char* icons;
        const char* format;
        const char* portrait;
    };
    // Two icon textures are listed so that the rows can show which one counts: sIconFileName
    // becomes Icons, the first, and Second is ignored.
    const auto data = [](const std::string& format) {
        return "<ShopData ScreenFormat=\"" + format +
               "\"><IconTextureFileList><IconTexture Name=\"Icons\"/><IconTexture Name=\"Second\"/>"
               "</IconTextureFileList><VirtualMoneyList><VirtualMoney Name=\"Faith\"/></VirtualMoneyList></ShopData>";
    };
    // Landscape and Portrait decide by themselves, whatever the viewport. ALL and an empty format
    // go by the viewport, which is portrait when it is higher than wide: 480 by 800 gives true. A
    // lower-case portrait is not taken for Portrait, and a square of 500 by 500 counts as
    // landscape. Without a ShopData element the defaults are NONE, PeltoShopIcon and ALL.
    const Row rows[] = {
        {"none, portrait viewport", "", 480, 800, "s:NONE", "s:PeltoShopIcon", "s:ALL", "b:1"},
        {"none, landscape viewport", "", 800, 480, "s:NONE", "s:PeltoShopIcon", "s:ALL", "b:0"},
        {"Landscape", data("Landscape"), 480, 800, "s:Faith", "s:Icons", "s:Landscape", "b:0"},
        {"Portrait on landscape", data("Portrait"), 800, 480, "s:Faith", "s:Icons", "s:Portrait", "b:1"},
        {"ALL landscape", data("ALL"), 800, 480, "s:Faith", "s:Icons", "s:ALL", "b:0"},
        {"ALL portrait", data("ALL"), 480, 800, "s:Faith", "s:Icons", "s:ALL", "b:1"},
        {"unknown on a square", data("portrait"), 500, 500, "s:Faith", "s:Icons", "s:portrait", "b:0"},
        // No lists: the money keeps its value, the icon file its reset.
        {"no lists", "<ShopData/>", 480, 800, "s:Before", "s:", "s:", "b:1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ShopDataHost host(ShopConfigurationWith({row.shopData, kShopItems}));
        // Asserted, because the expected bIsPortrait of several rows means nothing if the viewport
        // was not set.
        ASSERT_TRUE(host.flow.SetViewport(row.width, row.height));
        // A money name set beforehand shows the difference between no ShopData, which writes NONE,
        // and a ShopData without lists, which leaves Before in place.
        host.flow.SetVar(kShop, "sVirtualMoney", Arg::Text("Before"));
        host.Start();
        EXPECT_EQ(host.Var("sVirtualMoney"), row.money);
        EXPECT_EQ(host.Var("sIconFileName"), row.icons);
        EXPECT_EQ(host.Var("sScreenFormat"), row.format);
        EXPECT_EQ(host.Var("bIsPortrait"), row.portrait);
        // The warning depends on the element being absent. An empty ShopData element supplies
        // neither name, yet logs nothing.
        EXPECT_EQ(host.Logged(kNoShopData), row.shopData.empty() ? 1 : 0);
        // Items load either way.
        EXPECT_EQ(host.Items("tItemData").size(), 24u);
    }
}

// ---- icons ----

TEST(HUDPeltoShopDataIcons, RegionsNamedWithCtrAreKeyedWithoutIt) {
    {
        ShopDataHost host;
        host.Start();
        EXPECT_EQ(host.flow.Keys(kShop, "htIconData"),
                  (Texts{"Icon_Korvas", "Icon_Shield", "Icon_Shield1", "Icon_Shield3", "Icon_FireRegen"}));
        // A placement is stored as one string of six fields, each closed by a semicolon: width,
        // height, scalex, scaley, offsetx, offsety.
        EXPECT_EQ(host.At("htIconData", "Icon_Shield"), "s:64;32;0.25;0.5;0;0.5;");
    }

    struct Row {
        std::string region;
        const char* key;
        const char* placement;  // nullptr: no entry
    };
    // A region counts when its name contains Ctr, while _Ctr is what gets removed, at every place
    // it occurs: B_Ctr_x_Ctr becomes B_x, and Ctrl is kept under its full name. Two regions that
    // end up as Twice collide and the first one wins. Width and height are turned into numbers, so
    // 1e1 becomes 10 and 0.50 becomes 0.5, while wide and inf leave their fields empty; scalex
    // keeps even the text a. A missing field still keeps its semicolon, so later positions never
    // shift.
    const Row rows[] = {
        {Region("Twice_Ctr_Ctr", "width=\"1\" height=\"1\""), "Twice", "s:1;1;;;;;"},
        {Region("Twice_Ctr", "width=\"2\" height=\"2\""), "Twice", "s:1;1;;;;;"},
        {Region("B_Ctr_x_Ctr", "width=\"1e1\" height=\"0.50\" scalex=\"a\""), "B_x", "s:10;0.5;a;;;;"},
        {Region("Ctrl", "width=\"wide\" height=\"inf\" offsety=\"7\""), "Ctrl", "s:;;;;;7;"},
        {Region("NoScaleX_Ctr", "width=\"64\" height=\"32\" scaley=\"0.5\" offsetx=\"0\" offsety=\"0.5\""),
         "NoScaleX", "s:64;32;;0.5;0;0.5;"},
        {Region("Plain", kPlacement), "Plain", nullptr},
        {"<!-- a comment -->", "", nullptr},
        {"<Icon width=\"1\"/>", "", nullptr},
    };
    std::vector<std::string> regions;
    for (const Row& row : rows) {
        regions.push_back(row.region);
    }
    ShopDataHost edges(shop_fixtures::ShopConfiguration(), Icons(regions));
    edges.Start();
    // Eight regions leave four keys: Twice, B_x, Ctrl and NoScaleX. The name without Ctr, the
    // comment and the nameless Icon add nothing.
    EXPECT_EQ(edges.flow.Keys(kShop, "htIconData").size(), 4u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.region);
        EXPECT_EQ(edges.At("htIconData", row.key), row.placement != nullptr ? row.placement : "nil");
    }
}

TEST(HUDPeltoShopDataIcons, TheIconGetterAnswersPlacementsAndTexture) {
    ShopDataHost host(shop_fixtures::ShopConfiguration(),
                      Icons({Region("Icon_Shield_Ctr", kPlacement),
                             Region("NoScaleX_Ctr", "width=\"64\" height=\"32\" scaley=\"0.5\""),
                             Region("NoOffset_Ctr", "width=\"8\" height=\"4\" scalex=\"1\" scaley=\"2\"")}));
    host.Start();
    host.Clear();
    // The table lists the offset first, then the scale, the size and the texture name. That
    // differs from the stored string, which begins with the size.
    EXPECT_EQ(host.Ask("onGetIconData", Arg::Text("Icon_Shield"), "tIconData"),
              (Texts{"n:0", "n:0.5", "n:0.25", "n:0.5", "n:64", "n:32", kTexture}));
    EXPECT_TRUE(host.ShopLog().empty());

    // No scalex: nothing, and the answer of the call before is gone.
    EXPECT_EQ(host.Ask("onGetIconData", Arg::Text("NoScaleX"), "tIconData"), Texts{});
    EXPECT_EQ(host.ShopLog(), (Texts{"[PELTOSHOP] There is no data for the icon named : NoScaleX"}));

    // Only scalex decides: the missing offsets stay nil.
    EXPECT_EQ(host.Ask("onGetIconData", Arg::Text("NoOffset"), "tIconData"),
              (Texts{"nil", "nil", "n:1", "n:2", "n:8", "n:4", kTexture}));

    host.Clear();
    // A name that is not in htIconData is treated differently from an entry without scalex: the
    // answer is filled with six zeros and the texture, not left empty, and the warning is another
    // one.
    EXPECT_EQ(host.Ask("onGetIconData", Arg::Text("Missing"), "tIconData"),
              (Texts{"n:0", "n:0", "n:0", "n:0", "n:0", "n:0", kTexture}));
    EXPECT_EQ(host.ShopLog(), (Texts{"[HUD] Error in icons xml file with Missing"}));

    // GetIconData's own order: scale, offset, size.
    host.Run([](HUDPeltoShopAI& shop) {
        // A caller of GetIconData finds the scale in 0 and 1 and the offset in 2 and 3, the
        // reverse of the onGetIconData table. Indexes taken from one do not fit the other.
        const OVXX::AIResults<6> placement = shop.GetIconData(OVXX::S("Icon_Shield"));
        const float expected[] = {0.25f, 0.5f, 0.0f, 0.5f, 64.0f, 32.0f};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(placement[i].ToNumber(), expected[i]) << i;
        }
    });
}

// ---- records and getters ----

TEST(HUDPeltoShopDataRecords, ItemAndPackRecordsWithTheirIndexes) {
    ShopDataHost host;
    host.Start();
    const Texts items = host.Items("tItemData");
    ASSERT_EQ(items.size(), 24u);
    EXPECT_EQ(Texts(items.begin(), items.begin() + 8), kShieldRecord);
    EXPECT_EQ(Texts(items.begin() + 8, items.begin() + 16),
              (Texts{"s:FireRegen", "s:lbl_fire", "s:Icon_FireRegen", "s:lbl_fire_desc", "s:Passive_FireRegen",
                     "s:Levelable", "n:1", "s:Passives"}));
    // The index is the slot where the record begins, not the item's number. FireRegen is the
    // second item and has 8, so its label is found at 8 + 1.
    EXPECT_EQ(host.At("htItemsId", "Shield"), "n:0");
    EXPECT_EQ(host.At("htItemsId", "FireRegen"), "n:8");
    EXPECT_EQ(host.At("htItemsId", "Korvas"), "n:16");

    const Texts packs = host.Items("tPackData");
    ASSERT_EQ(packs.size(), 20u);
    // A pack fills five slots: id, description, icon, name and the item it belongs to. The
    // description comes before the name.
    EXPECT_EQ(Texts(packs.begin() + 5, packs.begin() + 10),
              (Texts{"s:Pack_Consumable_Shield3", "s:Pack_Consumable_Shield3_desc", "s:Icon_Shield3",
                     "s:Pack_Consumable_Shield3_name", "s:Shield"}));
    // An item points to the first slot of its first pack, and its packs follow one another. Shield
    // starts at 0 with two packs, so FireRegen's begins at 2 * 5 = 10 and Korvas's at 15.
    EXPECT_EQ(host.At("htPackOfItemIndex", "Shield"), "n:0");
    EXPECT_EQ(host.At("htPackOfItemIndex", "FireRegen"), "n:10");
    EXPECT_EQ(host.At("htPackOfItemIndex", "Korvas"), "n:15");
    EXPECT_EQ(host.At("htPacksIndex", "Pack_Consumable_Shield3"), "n:5");
    EXPECT_EQ(host.At("htPacksIndex", "Korvas1000"), "n:15");
}

TEST(HUDPeltoShopDataRecords, OddItemsAndPacks) {
    // The comment beside the items is skipped and makes no record, while the one between the packs
    // of the first Dup is counted. That gives this item three packs though it names P1 only twice.
    const std::string items =
        "  <ItemDescription>\n"
        "    <!-- skipped -->\n"
        "    <Item Name=\"Empty\" Icon=\"Icon_Shield\"/>\n"
        "    <Item Name=\"Dup\" LocId=\"first\"><Pack PackId=\"P1\"/><!-- a pack too --><Pack PackId=\"P1\"/></Item>\n"
        "    <Item Name=\"Dup\" LocId=\"second\"><Pack PackId=\"P2\"/></Item>\n"
        "  </ItemDescription>\n";
    ShopDataHost host(ShopConfigurationWith({kShopData, items}));
    host.Start();
    // Missing attributes become empty strings, except in the last slot, which is nil. Both Dup
    // items get a full record of their own, the second with one pack.
    EXPECT_EQ(host.Items("tItemData"),
              (Texts{"s:Empty", "s:", "s:Icon_Shield", "s:", "s:", "s:", "n:0", "nil",   //
                     "s:Dup", "s:first", "s:", "s:", "s:", "s:", "n:3", "nil",           //
                     "s:Dup", "s:second", "s:", "s:", "s:", "s:", "n:1", "nil"}));
    EXPECT_EQ(host.Logged("[XML PELTOSHOP] We have an Item with any packEmpty"), 1);
    // An item without packs gets no entry in htPackOfItemIndex. Asking for its packs still works
    // and gives an empty list.
    EXPECT_EQ(host.At("htPackOfItemIndex", "Empty"), "nil");
    EXPECT_EQ(host.Ask("onGetAllPackOfItem", Arg::Text("Empty"), "tLastGetterValue"), Texts{});

    // A repeated name keeps its first index; the comment counted as a pack.
    EXPECT_EQ(host.At("htItemsId", "Dup"), "n:8");
    EXPECT_EQ(host.At("htPacksIndex", "P1"), "n:0");
    EXPECT_EQ(host.At("htPacksIndex", ""), "n:5");
    EXPECT_EQ(host.At("htPacksIndex", "P2"), "n:15");
    // The getter starts at Dup's first pack slot, 0, and takes three steps of five: slots 0, 5 and
    // 10 hold P1, the empty id and P1 again. P2 at slot 15 belongs to the second Dup and is not
    // reached this way, although the lookup from the pack back to its item still answers Dup.
    EXPECT_EQ(host.Ask("onGetAllPackOfItem", Arg::Text("Dup"), "tLastGetterValue"), (Texts{"s:P1", "s:", "s:P1"}));
    EXPECT_EQ(host.Ask("onGetItemNameOfPack", Arg::Text("P2"), "tLastGetterValue"), (Texts{"s:Dup"}));
    EXPECT_EQ(host.Ask("onGetItemData", Arg::Text("Dup"), "tWantedItemData")[5], "s:first");
}

TEST(HUDPeltoShopDataRecords, ItemAndPackGetters) {
    // One scaley of the standard icons is changed to a text that is no number. The attribute has
    // to occur in the document exactly as written: if find gave npos, replace would throw. The
    // length 10 covers the name, the equals sign and the quoted digit.
    ShopDataHost host(shop_fixtures::ShopConfiguration(),
                      std::string(shop_fixtures::kShopIcons)
                          .replace(std::string(shop_fixtures::kShopIcons).find("scaley=\"1\""), 10, "scaley=\"x\""));
    host.Start();
    host.Clear();
    // Ten values: texture, offset, scale, label, description, number of packs, then width and
    // height. The size stands last here, apart from the rest of the placement.
    EXPECT_EQ(host.Ask("onGetItemData", Arg::Text("Shield"), "tWantedItemData"),
              (Texts{kTexture, "n:0", "n:0.5", "n:0.25", "n:0.5", "s:lbl_shield", "s:lbl_shield_desc", "n:2", "n:64",
                     "n:32"}));
    // Nine values, since a pack has no number of packs. The name comes before the description,
    // although the pack's record stores them the other way round.
    EXPECT_EQ(host.Ask("onGetPackData", Arg::Text("Pack_Consumable_Shield1"), "tDemandedPackData"),
              (Texts{kTexture, "n:0.25", "n:0", "n:0.125", "n:0.5", "s:Pack_Consumable_Shield1_name",
                     "s:Pack_Consumable_Shield1_desc", "n:32", "n:32"}));
    EXPECT_TRUE(host.ShopLog().empty());

    // An icon region without one: zero placements, the icon warning.
    EXPECT_EQ(host.Ask("onGetPackData", Arg::Text("Korvas1000"), "tDemandedPackData"),
              (Texts{kTexture, "n:0", "n:0", "n:0", "n:0", "s:Korvas1000_name", "s:Korvas1000_desc", "n:0", "n:0"}));
    EXPECT_EQ(host.ShopLog(), (Texts{"[HUD] Error in icons xml file with Icon_Unknown"}));

    // A placement that is no number (FireRegen's scaley): empty, silently.
    host.Clear();
    // The icon entry exists, so the icon warning is not logged, but one bad number discards the
    // whole answer, label and description included. An empty table is the only sign a caller gets.
    EXPECT_EQ(host.Ask("onGetItemData", Arg::Text("FireRegen"), "tWantedItemData"), Texts{});
    EXPECT_EQ(host.Ask("onGetPackData", Arg::Text("Pack_Passive_FireRegen_Level1"), "tDemandedPackData"), Texts{});
    EXPECT_TRUE(host.ShopLog().empty());

    // Unknown names; each getter empties only its own table.
    host.Ask("onGetItemData", Arg::Text("Shield"), "tWantedItemData");
    host.Ask("onGetPackData", Arg::Text("Pack_Consumable_Shield1"), "tDemandedPackData");
    EXPECT_EQ(host.Ask("onGetItemData", Arg::Text("Nope"), "tWantedItemData"), Texts{});
    EXPECT_EQ(host.Items("tDemandedPackData").size(), 9u);
    EXPECT_EQ(host.Ask("onGetPackData", Arg::Text("Nope"), "tDemandedPackData"), Texts{});
    EXPECT_EQ(host.ShopLog(), (Texts{"[HUD-PELTOSHOP :GetItemData] No Item With name :Nope",
                                     "[HUD-PELTOSHOP :GetPackData] No Pack With name :Nope"}));
    EXPECT_EQ(host.Ask("onGetItemData", Arg::Nil(), "tWantedItemData"), Texts{});
}

TEST(HUDPeltoShopDataRecords, PacksOfAnItemAndTheItemOfAPack) {
    ShopDataHost host;
    host.Start();
    host.Clear();
    // Both getters answer in tLastGetterValue, and each call replaces what the one before left
    // there. A caller has to read the value before asking for something else.
    EXPECT_EQ(host.Ask("onGetAllPackOfItem", Arg::Text("Shield"), "tLastGetterValue"),
              (Texts{"s:Pack_Consumable_Shield1", "s:Pack_Consumable_Shield3"}));
    EXPECT_EQ(host.Ask("onGetItemNameOfPack", Arg::Text("Pack_Consumable_Shield3"), "tLastGetterValue"),
              (Texts{"s:Shield"}));
    EXPECT_TRUE(host.ShopLog().empty());
    EXPECT_EQ(host.Ask("onGetAllPackOfItem", Arg::Text("Nope"), "tLastGetterValue"), Texts{});
    // The two getters fail differently: an unknown item gives an empty list, an unknown pack a
    // list with one empty string.
    EXPECT_EQ(host.Ask("onGetItemNameOfPack", Arg::Text("Nope"), "tLastGetterValue"), (Texts{"s:"}));
    EXPECT_EQ(host.ShopLog(), (Texts{"[HUD PeltoSHop] onGetAllPackOfItem, no Item with name Nope",
                                     "[HUD PeltoShop]->onGetItemNameOfPack no pack with name Nope"}));
}

// ---- setters ----

TEST(HUDPeltoShopDataSetters, VersionOfferWallAndBackButton) {
    // The shop is not started here, so the setters have to work before any data is loaded.
    ShopDataHost host;
    host.flow.Send(kShop, "onSetGameVersion", {Arg::Text("1.2.0")});
    host.flow.Send(kShop, "onDefineOfferWall", {Arg::Boolean(true), Arg::Text("OfferWallAI"), Arg::Text("onShow")});
    host.flow.Send(kShop, "onEnableBackButton", {Arg::Boolean(false)});
    host.flow.Send(kShop, "onMouseOnButton", {Arg::Text("Any")});
    host.flow.Flush();
    EXPECT_EQ(host.Var("sGameVersion"), "s:1.2.0");
    EXPECT_EQ(host.Var("bShowOfferWall"), "b:1");
    EXPECT_EQ(host.Var("sOfferWallCallbackAI"), "s:OfferWallAI");
    EXPECT_EQ(host.Var("sOfferWallCallbackHandler"), "s:onShow");
    EXPECT_EQ(host.Var("bEnableBackButton"), "b:0");
    // Hidden: the callback stays.
    host.flow.Send(kShop, "onDefineOfferWall", {Arg::Boolean(false), Arg::Text("GiftManagerAI"), Arg::Text("onX")});
    host.flow.Flush();
    EXPECT_EQ(host.Var("bShowOfferWall"), "b:0");
    EXPECT_EQ(host.Var("sOfferWallCallbackAI"), "s:OfferWallAI");
    EXPECT_EQ(host.Var("sOfferWallCallbackHandler"), "s:onShow");
}

// ---- the field splitter ----

TEST(HUDPeltoShopDataSplit, SplitsAtTheFirstPlainSeparator) {
    struct Row {
        Arg text;
        const char* separator;
        const char* head;
        const char* tail;
    };
    // The result is the text before the first separator and the rest after it. Without a separator
    // the head is nil and the tail is the whole text; with nothing behind the separator the tail
    // is nil, not empty. Taking a;b; apart therefore gives a with b; left over, then b with nil,
    // which marks the end. The dot is matched literally and not as a pattern, and a separator may
    // be longer than one character.
    const Row rows[] = {
        {Arg::Nil(), ";", "nil", "nil"},          {Arg::Text("abc"), ";", "nil", "s:abc"},
        {Arg::Text("a;"), ";", "s:a", "nil"},     {Arg::Text("a;b;"), ";", "s:a", "s:b;"},
        {Arg::Text(";b"), ";", "s:", "s:b"},      {Arg::Text("a.b"), ".", "s:a", "s:b"},
        {Arg::Text("1::2::"), "::", "s:1", "s:2::"}, {Arg::Text(""), ";", "nil", "s:"},
    };
    ShopDataHost host;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.kind == Arg::kNil ? "nil" : row.text.text);
        host.Run([&](HUDPeltoShopAI&) {
            const AIVariable text = row.text.kind == Arg::kNil ? OVXX::kNil : host.flow.Host().S(row.text.text);
            // Called on the class, since the splitter needs no state of the shop. Run still
            // supplies the script context in which the strings are made.
            const OVXX::AIResults<2> split = HUDPeltoShopAI::splitFirstField(text, OVXX::S(row.separator));
            EXPECT_EQ(shop_fixtures::Describe(split[0]), row.head);
            EXPECT_EQ(shop_fixtures::Describe(split[1]), row.tail);
        });
    }
}

}  // namespace shop_data_test
