// The sample shop built on the real HUD tree from the sample pack's
// templates, configuration, icon document and English texts: the
// components and the home page's visible set against a checked-in list
// (KORVA_UPDATE_REFERENCES=1 writes it again), and the home page drawn at
// 1024 x 600 over the bare main menu, changed where its placeholders lie.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "HUDPeltoShopBuildHost.h"

namespace hud_pelto_shop_build_sample_test {

using namespace shop_build_test;

constexpr const char* kReference = "scripts/shop/references/HUDPeltoShopBuildSample.txt";

std::string DataFile(const std::string& relative) {
    std::ifstream in(ReferencePath("../tools/packbuilder/data/" + relative), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << relative;
    return text.str();
}

class SampleShop : public ShopBuildHost {
public:
    SampleShop() : ShopBuildHost(DataFile("Business/HUDConfig.xml"), {}, DataFile("PeltoShopIcon.xml")) {
        missing.clear();
        flow.OverridePackage("peltoTools", "getLocalizedText", [this](i32 count, const Value* a, Value* r) {
            const char* id = count > 0 ? a[0].ToString() : nullptr;
            const auto found = id != nullptr ? mTexts.find(id) : mTexts.end();
            r[0] = found != mTexts.end() ? flow.Host().S(found->second) : (id != nullptr ? a[0] : OVXX::kNil);
            return 1;
        });
    }
    // The shop's main screen and its home page shown.
    void ShowHome() {
        Run([&](HUDPeltoShopAI&) {
            for (const char* page : {"PeltoShop.Container", "ShopCategoryListContainer"}) {
                OVXX::hud.setComponentVisible(C(page), OVXX::B(true));
            }
        });
    }

    std::string LabelText(const std::string& tag) {
        std::string text = "(none)";
        Run([&](HUDPeltoShopAI&) {
            const Value label = C(tag);
            if (label.type != Value::kTypeNil) {
                const char* t = OVXX::hud.getLabelText(label).ToString();
                text = t != nullptr ? t : "(nil)";
            }
        });
        return text;
    }

private:
    std::map<std::string, std::string> mTexts = SampleEnglishTexts();
};

TEST(HUDPeltoShopBuildSample, ComponentsAndTheHomePageMatchTheList) {
    SampleShop shop;
    ASSERT_TRUE(shop.flow.SetViewport(1024, 600));
    shop.Create();
    ASSERT_EQ(shop.flow.Var(kBuildShop, "bIsShopLoaded"), "b:1");
    EXPECT_EQ(shop.flow.Var(kBuildShop, "sHomeScreenName"), "s:Shop");
    EXPECT_EQ(shop.flow.Var(kBuildShop, "sScreenFormat"), "s:Landscape");
    // Every menu of the sample is built, and nothing is warned of.
    const Map types = shop.Table("htHUDType");
    for (const char* menu :
         {"Shop", "Passives", "Arcanes", "ArcaneEarth", "ArcaneAir", "Passive_FireRegen", "Passive_WaterRegen",
          "Passive_EarthRegen", "Passive_AirRegen", "Consumables", "Scrolls", "Boosts",
          "Consumable_BonusScore", "Consumable_Continue", "Korvas"}) {
        EXPECT_EQ(types.count(menu), 1u) << menu;
    }
    for (const std::string& line : shop.flow.Host().LogTexts()) {
        EXPECT_EQ(line.find("[HUD-PELTOSHOP] The number of category"), std::string::npos) << line;
        EXPECT_EQ(line.find("No menu style"), std::string::npos) << line;
        EXPECT_EQ(line.find("can't be create"), std::string::npos) << line;
    }
    EXPECT_TRUE(shop.VisibleTags().empty());
    shop.ShowHome();

    std::string text =
        "# The sample shop after onCreatePeltoShop, its home page shown: the number of\n"
        "# HUD components, then the components drawn (KORVA_UPDATE_REFERENCES=1 writes\n"
        "# this list again).\n";
    text += "components " + std::to_string(shop.Tags().size()) + "\n";
    for (const std::string& tag : shop.VisibleTags()) {
        text += "visible " + tag + "\n";
    }
    const std::string path = ReferencePath(kReference);
    if (UpdatingReferences()) {
        std::ofstream(path, std::ios::binary) << text;
    } else {
        std::ifstream in(path, std::ios::binary);
        std::stringstream reference;
        reference << in.rdbuf();
        EXPECT_EQ(text, reference.str());
    }
}

TEST(HUDPeltoShopBuildSample, TheHomePageDrawsOverTheMainMenu) {
    SampleShop shop;
    ASSERT_TRUE(shop.flow.SetViewport(1024, 600));
    ASSERT_TRUE(shop.flow.AddHUDTemplate("HUDMenuMainTablet", SampleTemplateText("HUDMenuMainTablet")));
    shop.Run([&](HUDPeltoShopAI&) {
        OVXX::hud.newTemplateInstance(shop.User(), shop.T("HUDMenuMainTablet"), shop.T("HUDMenuMain"));
    });
    PNGImage menu;
    ASSERT_TRUE(shop.flow.DrawHUD(&menu));
    shop.Create();
    shop.ShowHome();
    PNGImage home;
    ASSERT_TRUE(shop.flow.DrawHUD(&home));
    ASSERT_EQ(home.width, 1024u);
    ASSERT_EQ(home.height, 600u);
    // Inside the home page's placeholder (the middle of the screen) the
    // shop covers the menu; the navigation bar's strip along the top too.
    const auto changed = [&](u32 x0, u32 y0, u32 x1, u32 y1) {
        u32 differ = 0, all = 0;
        for (u32 y = y0; y < y1; ++y) {
            for (u32 x = x0; x < x1; ++x) {
                const u8* a = menu.Pixel(x, y);
                const u8* b = home.Pixel(x, y);
                differ += (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) ? 1 : 0;
                ++all;
            }
        }
        return static_cast<float>(differ) / static_cast<float>(all);
    };
    EXPECT_GT(changed(300, 270, 724, 330), 0.9f);
    EXPECT_GT(changed(100, 5, 924, 30), 0.9f);
}

// A stock or level label has one form wherever the shop writes it: its
// caption, one space (the caption's own) and the stored count, 0 when
// nothing is stored, at the build, at the purchase's refresh and at the
// refresh of a shop shown again.
TEST(HUDPeltoShopBuildSample, StockLabelsShowTheCountWithOneSpaceAtTheBuildAndAtEveryRefresh) {
    const struct {
        const char* name;
        float built;      // stored when the shop is built; < 0: nothing
        float refreshed;  // stored at the refresh; < 0: still nothing
        bool purchase;    // the purchase's refresh, else the stored figures'
    } rows[] = {
        {"nothing stored, then bought", -1.0f, 3.0f, true},
        {"none, then still none", 0.0f, 0.0f, false},
        {"none, then bought", 0.0f, 5.0f, true},
        {"some, then used up", 3.0f, 0.0f, false},
        {"some, then more bought", 3.0f, 8.0f, true},
        {"nothing stored, shown again", -1.0f, -1.0f, false},
    };
    // The stock labels of the two consumables (their rows in the Boosts and
    // Scrolls lists and their pack lists' headers) and a passive's level
    // label (its pack list's header, written though not shown).
    const struct {
        const char* item;
        const char* pack;
        std::vector<std::string> labels;
        const char* caption;
    } items[] = {
        {"Consumable_BonusScore",
         "Pack_Consumable_BonusScore3",
         {"BoostsItemList_Btn_Consumable_BonusScoreStock_Lbl",
          "Consumable_BonusScoreListPack.MenuListPackParentStock_Lbl"},
         "In stock: "},
        {"Consumable_Continue",
         "Pack_Consumable_Continue1",
         {"ScrollsItemList_Btn_Consumable_ContinueStock_Lbl", "Consumable_ContinueListPack.MenuListPackParentStock_Lbl"},
         "In stock: "},
        {"Passive_FireRegen",
         "Pack_Passive_FireRegen_Level1",
         {"Passive_FireRegenListPack.MenuListPackParentStock_Lbl"},
         "Level: "},
    };
    const auto count = [](float stored) { return std::to_string(static_cast<int>(stored < 0.0f ? 0.0f : stored)); };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SampleShop shop;
        ASSERT_TRUE(shop.flow.SetViewport(1024, 600));
        for (const auto& item : items) {
            if (row.built >= 0.0f) {
                shop_fixtures::SetStoredNumber(shop.flow, "InApp", item.item, row.built);
            }
        }
        shop.Create();
        ASSERT_EQ(shop.flow.Var(kBuildShop, "bIsShopLoaded"), "b:1");
        for (const auto& item : items) {
            for (const std::string& label : item.labels) {
                EXPECT_EQ(shop.LabelText(label), item.caption + count(row.built)) << "built: " << label;
            }
        }
        for (const auto& item : items) {
            if (row.refreshed >= 0.0f) {
                shop_fixtures::SetStoredNumber(shop.flow, "InApp", item.item, row.refreshed);
            }
        }
        shop.Run([&](HUDPeltoShopAI& model) {
            if (row.purchase) {
                for (const auto& item : items) {
                    model.refreshButtonsAfterPurchase(shop.T(item.pack));
                }
            } else {
                model.refreshStoredFigures();
            }
        });
        for (const auto& item : items) {
            for (const std::string& label : item.labels) {
                EXPECT_EQ(shop.LabelText(label), item.caption + count(row.refreshed)) << "refreshed: " << label;
            }
        }
    }
}

}  // namespace hud_pelto_shop_build_sample_test
