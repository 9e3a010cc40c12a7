// Every arcane has its passive item in the sample economy: the items model
// lists it among the levelable items, the shop model knows the item and
// its three level packs (each sold, drawn in the shop's icon sheet and
// described in both languages), and the tablet passive screen, whatever
// two arcanes are chosen, offers the chosen arcanes' items and draws each
// with its name, description, price and picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "PeltoShop/AbstractShop.h"
#include "PeltoShop/RemoteCatalogue.h"
#include "SDK/OVXXSDK.h"
#include "SampleBuild.h"
#include "SampleHUD.h"
#include "SampleMenus.h"
#include "SamplePackFiles.h"
#include "scripts/menu/ItemMenusHost.h"
#include "support/SampleData.h"
#include "support/ShopFixtures.h"

namespace passive_per_arcane_test {

using item_menus_test::ItemScreens;
using Value = OVXX::AIVariable;
using Records = std::map<std::string, item_menus_test::Record>;

// PassiveOf looks for these names as plain, case-sensitive substrings of item ids. Both tests also
// require as many levelable items as there are names here, so a fifth arcane needs a fifth
// levelable item.
constexpr const char* kArcanes[] = {"Fire", "Water", "Earth", "Air"};
constexpr const char* kShop = "HUDPeltoShopAI";
constexpr const char* kItems = "UsableItemsManagerAI";

// A failed read is recorded as a test failure but does not stop the caller, which goes on with
// whatever bytes were delivered.
std::string DataDocument(const std::string& name) {
    std::vector<u8> bytes;
    std::string error;
    EXPECT_TRUE(sample_pack::ReadDataDocument(name, &bytes, &error)) << error;
    return std::string(bytes.begin(), bytes.end());
}

// The Korvas cost the economy model gives a pack; -1 when it sells none.
float Cost(const std::string& eco, const std::string& pack) {
    // The pattern needs the three attributes in this order with single spaces and a whole-number
    // cost. The pack name goes in unescaped, so it must hold no characters special to a regex.
    const std::regex item("PackId=\"" + pack + "\" MoneyUsed=\"Korvas\" Cost=\"([0-9]+)\"");
    std::smatch match;
    return std::regex_search(eco, match, item) ? std::stof(match[1]) : -1.0f;
}

// Builds the id shared by the economy document, the shop requests and the icon names: item "A_B"
// at level 2 gives "Pack_A_B_Level2".
std::string Pack(const std::string& item, int level) {
    return "Pack_" + item + "_Level" + std::to_string(level);
}

// What the sample's models answer: the levelable items in their order,
// and the shop's display records of items and packs, read as the passive
// screen reads them.
struct SampleEconomy {
    item_menus_test::Texts levelable;
    Records items;
    Records packs;
};

// Runs as the shop model so that GetVariable reads that model's own table, then copies the entries
// in order into plain test arguments. Call it straight after the request whose answer is wanted,
// because every item request is read back from one variable and every pack request from another.
item_menus_test::Record RecordOf(FlowModelHost& flow, const char* variable) {
    item_menus_test::Record record;
    flow.RunAs(kShop, [&] {
        OVXX::AIModel self;
        const Value list = self.GetVariable(OVXX::S(variable));
        const float size = OVXX::table.getSize(list).ToNumber();
        for (float i = 0.0f; i < size; i += 1.0f) {
            const Value v = OVXX::table.getAt(list, OVXX::N(i));
            // Strings and numbers keep their kind. Anything else becomes 1 or 0 by its truth, so a
            // nil entry still takes a place and the positions after it do not shift.
            record.push_back(v.type == Value::kTypeString   ? FlowModelHost::Arg::Text(v.ToString())
                             : v.type == Value::kTypeNumber ? FlowModelHost::Arg::Number(v.GetNumber())
                                                            : FlowModelHost::Arg::Number(v.IsTrue() ? 1.0f : 0.0f));
        }
    });
    return record;
}

// Starts the shop and items models on the sample's own documents, then asks the shop for each
// levelable item and its three packs. What is returned is a plain copy that outlives the flow
// host.
SampleEconomy LoadSampleEconomy() {
    SampleEconomy economy;
    std::string error;
    const sample_pack::PackFiles files = sample_pack::BusinessCatalogueFiles(&error);
    EXPECT_EQ(files.size(), 1u) << error;
    // ASSERT macros cannot be used in a function that returns a value, hence the explicit return.
    // The empty economy then fails the size check that opens both tests.
    if (files.size() != 1u) {
        return economy;
    }
    // The catalogue and the shop keep state outside the flow host, so it is reset here against
    // earlier tests and again at the end for later ones. The inner block makes sure the host is
    // gone before the second reset.
    RemoteCatalogue::ResetForTests();
    AbstractShop::ResetForTests();
    {
        FlowModelHost flow;
        // The catalogue, icon document, economy type and freemium items are all put in place
        // before the models are attached and onStart is sent.
        flow.AddXMLResource(sample_pack::kBusinessCatalogueName,
                            std::string(files[0].second.begin(), files[0].second.end()));
        flow.AddXMLResource("PeltoShopIcon", Document("PeltoShopIcon"));
        shop_fixtures::SetEcoModelType(flow, sample_pack::kBusinessEcoModelType);
        shop_fixtures::InstallFreemiumItems(flow, Document("FreemiumGameplayItems"));
        EXPECT_NE(flow.Attach(kShop), nullptr);
        EXPECT_NE(flow.Attach(kItems), nullptr);
        flow.Send(kShop, "onStart");
        flow.Tick();
        flow.Flush();
        flow.RunAs(kItems, [&] {
            OVXX::AIModel self;
            const Value list = self.GetVariable(OVXX::S("tLevelableItemIndexPerName"));
            for (float i = 0.0f; i < OVXX::table.getSize(list).ToNumber(); i += 1.0f) {
                const Value name = OVXX::table.getAt(list, OVXX::N(i));
                // An entry that is not a string is kept as "", so the list's length and order
                // still match the model's.
                economy.levelable.push_back(name.type == Value::kTypeString ? name.ToString() : "");
            }
        });
        for (const std::string& item : economy.levelable) {
            flow.Send(kShop, "onGetItemData", {FlowModelHost::Arg::Text(item)});
            // The flush lets the shop handle the request before its answer is read. The pack
            // requests below follow the same order.
            flow.Flush();
            economy.items[item] = RecordOf(flow, "tWantedItemData");
            for (int level = 1; level <= 3; ++level) {
                flow.Send(kShop, "onGetPackData", {FlowModelHost::Arg::Text(Pack(item, level))});
                flow.Flush();
                economy.packs[Pack(item, level)] = RecordOf(flow, "tDemandedPackData");
            }
        }
    }
    RemoteCatalogue::ResetForTests();
    AbstractShop::ResetForTests();
    return economy;
}

// The levelable item named after the arcane ("" when none or several).
std::string PassiveOf(const item_menus_test::Texts& items, const std::string& arcane) {
    std::string found;
    for (const std::string& item : items) {
        if (item.find(arcane) != std::string::npos) {
            // A second match makes the answer ambiguous, so it counts as no passive at all: two
            // items containing "Fire" give "".
            if (!found.empty()) {
                return "";
            }
            found = item;
        }
    }
    return found;
}

// Gives "" both for a position past the end and for an entry that is not text. This also covers
// callers that subtract from a short record's size: 3 - 5 wraps to a huge size_t, which fails the
// bounds check.
std::string TextAt(const item_menus_test::Record& record, size_t at) {
    return at < record.size() && record[at].kind == FlowModelHost::Arg::kText ? record[at].text : "";
}

TEST(SamplePassivePerArcane, EveryArcaneHasItsPassiveWithLevelsTextsAndIcons) {
    const SampleEconomy economy = LoadSampleEconomy();
    ASSERT_EQ(economy.levelable.size(), std::size(kArcanes));
    const std::string eco = DataDocument("Business/EcoModel");
    const std::string packs = DataDocument("Business/PackDescription");
    const std::map<std::string, std::string> languages[] = {sample_data::LanguageTexts("TextData_eng.xml"),
                                                            sample_data::LanguageTexts("TextData_fre.xml")};
    for (const char* arcane : kArcanes) {
        SCOPED_TRACE(arcane);
        const std::string item = PassiveOf(economy.levelable, arcane);
        ASSERT_FALSE(item.empty());
        // The item's name and description keys, five and four entries
        // from the end of its record.
        const item_menus_test::Record& record = economy.items.at(item);
        // Guards the subtractions below. In a record of six entries the name key is at index 1 and
        // the description key at index 2.
        ASSERT_GE(record.size(), 5u);
        const std::string name = TextAt(record, record.size() - 5);
        const std::string description = TextAt(record, record.size() - 4);
        // Gathers five text keys, these two and one per pack level, which are looked up in both
        // languages at the end of the loop.
        std::vector<std::string> keys = {name, description};
        for (int level = 1; level <= 3; ++level) {
            const std::string pack = Pack(item, level);
            SCOPED_TRACE(pack);
            EXPECT_GT(Cost(eco, pack), 0.0f);
            // This is a literal text match, line breaks and indentation included, so laying the
            // document out differently fails it. The item must come first in the pack's content,
            // with the level as its value.
            EXPECT_NE(packs.find("<Pack PackId=\"" + pack + "\">\n    <Content>\n      <GameplayItem ItemId=\"" + item +
                                 "\" Value=\"" + std::to_string(level) + "\"/>"),
                      std::string::npos);
            // The pack's picture: its drawn cell of the icon sheet.
            const item_menus_test::Record& data = economy.packs.at(pack);
            // Entry 0 is the atlas, entries 1 to 4 are the cell's left, bottom, width and height
            // as fractions of the sheet, and entry 6 is the text key.
            ASSERT_GE(data.size(), 7u);
            EXPECT_EQ(TextAt(data, 0), sample_pack::kShopIconsAtlas);
            const std::string icon = "Icon_" + pack;
            std::array<u8, 4> pixel{};
            EXPECT_TRUE(sample_pack::ItemIconPixel(icon.c_str(), 0.0f, 0.0f, &pixel));
            // Starts at the table's size, meaning not found, which the ASSERT below catches before
            // the value is used as a cell.
            size_t cell = std::size(sample_pack::kShopIcons);
            for (size_t k = 0; k < std::size(sample_pack::kShopIcons); ++k) {
                cell = icon == sample_pack::kShopIcons[k].name ? k : cell;
            }
            ASSERT_LT(cell, std::size(sample_pack::kShopIcons));
            // Held as floats so that the divisions below keep their fractions.
            const float columns = sample_pack::kShopIconColumns;
            const float rows = sample_pack::kShopIconRows;
            EXPECT_FLOAT_EQ(data[1].number, static_cast<float>(cell % sample_pack::kShopIconColumns) / columns);
            // Cells are numbered from the top row but the offset is measured from the bottom. With
            // 4 columns and 2 rows, cell 5 is column 1 of row 1, giving offsets 0.25 and 1 - 2/2 =
            // 0. The cell division must stay in integers to yield the row.
            EXPECT_FLOAT_EQ(data[2].number, 1.0f - static_cast<float>(cell / sample_pack::kShopIconColumns + 1) / rows);
            EXPECT_FLOAT_EQ(data[3].number, 1.0f / columns);
            EXPECT_FLOAT_EQ(data[4].number, 1.0f / rows);
            keys.push_back(TextAt(data, 6));
        }
        // The item's own picture, the shop's button icon.
        std::array<u8, 4> pixel{};
        // Drops everything up to the first underscore, so "A_B" looks for "Icon_B". An id without
        // an underscore is used whole, since npos + 1 is 0.
        EXPECT_TRUE(
            sample_pack::ItemIconPixel(("Icon_" + item.substr(item.find('_') + 1)).c_str(), 0.0f, 0.0f, &pixel));
        for (const std::string& key : keys) {
            ASSERT_FALSE(key.empty());
            for (const auto& texts : languages) {
                const auto found = texts.find(key);
                // A key present with an empty text fails just as a missing one does.
                EXPECT_TRUE(found != texts.end() && !found->second.empty()) << key;
            }
        }
    }
}

// The passive screen opened from the endless set-up for each pair of
// arcanes: both chosen arcanes' passives are offered, and the first
// chosen arcane's, once chosen, is drawn whole.
TEST(SamplePassivePerArcane, EachArcanePairIsOfferedItsPassives) {
    const SampleEconomy economy = LoadSampleEconomy();
    ASSERT_EQ(economy.levelable.size(), std::size(kArcanes));
    const std::string eco = DataDocument("Business/EcoModel");
    for (size_t first = 0; first < std::size(kArcanes); ++first) {
        // Starting after the first index gives six unordered pairs, with no arcane paired with
        // itself. "Air" is therefore never first: its passive is checked as offered but not as
        // drawn.
        for (size_t second = first + 1; second < std::size(kArcanes); ++second) {
            const std::string a1 = kArcanes[first];
            const std::string a2 = kArcanes[second];
            SCOPED_TRACE(a1 + " and " + a2);
            // New screens for each pair, so no choice or stored preference carries over from the
            // one before.
            ItemScreens screens;
            ASSERT_TRUE(screens.ok);
            screens.shop.levelable = economy.levelable;
            screens.shop.items = economy.items;
            screens.shop.packs = economy.packs;
            for (const auto& [pack, record] : economy.packs) {
                // Prices come from the economy document, the same source as the price expected on
                // the label below.
                screens.shop.prices[pack] = Cost(eco, pack);
            }
            // Both arcanes must be stored before the menu opens, as the offered list is read right
            // after.
            screens.host.SetStoredString("EndlessPreferences", "Arcane01", OVXX::S(a1.c_str()));
            screens.host.SetStoredString("EndlessPreferences", "Arcane02", OVXX::S(a2.c_str()));
            screens.host.Run([](MainMenuAI& m) { m.openPassiveMenu(OVXX::kNil); });
            const item_menus_test::Texts offered = screens.Items("tUsablePassives");
            const std::string passive = PassiveOf(economy.levelable, a1);
            EXPECT_NE(std::find(offered.begin(), offered.end(), passive), offered.end());
            EXPECT_NE(std::find(offered.begin(), offered.end(), PassiveOf(economy.levelable, a2)), offered.end());

            const auto at = std::find(offered.begin(), offered.end(), passive);
            // Stops here if the passive is not offered, because its distance from the start
            // becomes the zero-based index of the current passive.
            ASSERT_NE(at, offered.end());
            screens.host.Run([&](MainMenuAI& m) {
                m.SetVariable(OVXX::S("nCurrentPassive"), OVXX::N(static_cast<float>(at - offered.begin())));
                m.SetVariable(OVXX::S("sChosenPassive"), OVXX::S(passive.c_str()));
                m.refreshPassiveMenu(OVXX::kNil);
            });
            const item_menus_test::Record& record = economy.items.at(passive);
            // The label is expected to hold the record's text key behind "T:", not a translated
            // text.
            EXPECT_EQ(screens.host.LabelText("HUDMenuPassif.MenuPassifTablet_Label_ItemName"),
                      "T:" + TextAt(record, record.size() - 5));
            EXPECT_EQ(screens.host.LabelText("HUDMenuPassif.MenuPassifTablet_Label_ItemDescription"),
                      "T:" + TextAt(record, record.size() - 4));
            char price[16];
            // "%g" writes a whole price without decimals, 250 as "250", where std::to_string on a
            // float would give "250.000000". From 1000000 up it would switch to exponent form.
            std::snprintf(price, sizeof price, "%g", static_cast<double>(Cost(eco, Pack(passive, 1))));
            EXPECT_EQ(screens.host.LabelText(item_menus_test::kPrice), price);
            EXPECT_EQ(screens.host.Visible(item_menus_test::kPrice), "1");
            EXPECT_EQ(screens.images.Of("HUDMenuPassif.MenuPassifTablet_ContainerPct_ItemIcon"),
                      sample_pack::kShopIconsAtlas);
        }
    }
}

}  // namespace passive_per_arcane_test
