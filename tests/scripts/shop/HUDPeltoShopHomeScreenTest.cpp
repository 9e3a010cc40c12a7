// The home screen's daily bar on the sample templates: the portrait bar and
// its rotating selection, taps, the landscape bar's three places with
// their prices and badges, empty places and bad button tags.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "HUDPeltoShopHomeHost.h"

namespace hud_pelto_shop_home_screen_test {

using shop_home_test::Bar;
using shop_home_test::Prices;
using shop_home_test::ShopHomeHost;
using Texts = std::vector<std::string>;

constexpr const char* kShopModel = "HUDPeltoShopAI";

// The build fixture's shop with the daily settings, built in that layout;
// every draw takes the first entry.
void Build(ShopHomeHost& host, bool portrait) {
    host.SetPortrait(portrait);
    host.SetNumber("nBasePrice", 150.0f);
    host.SetNumber("nShowTime", 1.0f);
    host.SetNumber("nDelayOnClick", 0.5f);
    host.flow.QueueRandom({});
    host.Create();
    host.flow.Host().GetLog().Clear();
}

std::array<float, 2> UV(ShopHomeHost& host, const std::string& tag) {
    std::array<float, 2> uv{};
    host.Run([&](HUDPeltoShopAI&) {
        const auto at = OVXX::hud.getComponentBackgroundImageUVOffset(host.C(tag));
        uv = {at[0].ToNumber(), at[1].ToNumber()};
    });
    return uv;
}

std::array<float, 2> IconUV(ShopHomeHost& host, const std::string& icon) {
    std::array<float, 2> uv{};
    host.Run([&](HUDPeltoShopAI& shop) {
        const auto data = shop.GetIconData(host.T(icon));
        uv = {data[2].ToNumber(), data[3].ToNumber()};
    });
    return uv;
}

// Ticks of 0.25 s; the place after each.
std::vector<float> Rotate(ShopHomeHost& host, int ticks) {
    std::vector<float> places;
    for (int k = 0; k < ticks; ++k) {
        host.flow.Tick(0.25f);
        places.push_back(host.Index());
    }
    return places;
}

// k ticks at `from`, then one at `to`.
std::vector<float> Held(int k, float from, float to) {
    std::vector<float> places(static_cast<size_t>(k), from);
    places.push_back(to);
    return places;
}

TEST(HUDPeltoShopHomeScreen, PortraitBarAndRotation) {
    ShopHomeHost host;
    Build(host, true);
    ASSERT_EQ(host.Items("tDailyObjects"),
              (Texts{"s:Pack_Shield1", "s:Pack_Shield3", "s:Pack_Ghost", "s:Pack_FireRegen1"}));
    EXPECT_EQ(host.LabelText(Bar("DailyObjectSelectedObject_Lbl")), "<lbl_shield>");
    EXPECT_EQ(host.LabelText(Bar("DailyObjectPrice_Lbl")), "50");
    const char* icons[] = {"Icon_Shield1", "Icon_Shield3", "Icon_Shield", "Icon_FireRegen"};
    for (int place = 0; place < 4; ++place) {
        const std::string icon = "DailyObject0" + std::to_string(place) + "_CtrPct";
        EXPECT_EQ(UV(host, Bar(icon)), IconUV(host, icons[place])) << icon;
    }

    const std::string frame = Bar("DailyObjectSelectedObject_Ctr");
    const float frameX = host.X(frame);
    std::array<float, 4> iconX{};
    for (int place = 0; place < 4; ++place) {
        iconX[static_cast<size_t>(place)] =
            host.X(Bar("IconBackground_BtnPct_Idle_DailyObject_0" + std::to_string(place)));
    }
    ASSERT_NE(iconX[1], iconX[0]);

    host.EnterHomeScreen();
    EXPECT_EQ(host.flow.State(kShopModel), "HomeScreen");
    EXPECT_EQ(host.flow.Var(kShopModel, "bIsHomeScreenState"), "b:1");
    // Strictly more than nShowTime: the fifth quarter second moves it.
    EXPECT_EQ(Rotate(host, 5), Held(4, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(host.X(frame), frameX + iconX[1] - iconX[0]);
    EXPECT_EQ(host.LabelText(Bar("DailyObjectPrice_Lbl")), "120");
    EXPECT_EQ(Rotate(host, 5), Held(4, 1.0f, 2.0f));
    EXPECT_EQ(host.LabelText(Bar("DailyObjectSelectedObject_Lbl")), "<lbl_ghost>");
    EXPECT_EQ(host.LabelText(Bar("DailyObjectPrice_Lbl")), "300");
    EXPECT_EQ(Rotate(host, 10), (std::vector<float>{2, 2, 2, 2, 3, 3, 3, 3, 3, 0}));
    EXPECT_FLOAT_EQ(host.X(frame), frameX);

    // A tap on another place moves there and holds it 1 + 0.5 s.
    host.Click(Bar("IconBackground_BtnPct_Idle_DailyObject_02"));
    EXPECT_EQ(host.Index(), 2.0f);
    EXPECT_FLOAT_EQ(host.X(frame), frameX + iconX[2] - iconX[0]);
    EXPECT_EQ(host.LabelText(Bar("DailyObjectSelectedObject_Lbl")), "<lbl_ghost>");
    EXPECT_EQ(Rotate(host, 7), Held(6, 2.0f, 3.0f));

    // A tap on the selected place opens its pack's page.
    host.flow.SetVar(kShopModel, "sCurrentHUD", FlowModelHost::Arg::Text("HomeCategoryListContainer"));
    host.flow.Host().GetLog().Clear();
    host.Click(Bar("IconBackground_BtnPct_Idle_DailyObject_03"));
    EXPECT_EQ(host.Index(), 3.0f);
    EXPECT_EQ(host.flow.Var(kShopModel, "nCurrentShowTime"), "n:0");
    // FireRegen has one pack: its page is its single offer.
    EXPECT_EQ(host.flow.Var(kShopModel, "sCurrentHUD"), "s:FireRegenItemOfferContainer");

    host.Run([](HUDPeltoShopAI& shop) { shop.SendStateChange(OVXX::S("idle")); });
    host.flow.Flush();
    EXPECT_EQ(host.flow.Var(kShopModel, "bIsHomeScreenState"), "b:0");
    EXPECT_EQ(Rotate(host, 8), std::vector<float>(8, 3.0f));
}

// A place without an icon button: the index still counts four places, the
// frame neither moves onto it nor away from it.
TEST(HUDPeltoShopHomeScreen, PlaceWithoutIconButton) {
    ShopHomeHost host;
    Build(host, true);
    host.Run(
        [&](HUDPeltoShopAI&) { OVXX::hud.destroyComponent(host.C(Bar("IconBackground_BtnPct_Idle_DailyObject_03"))); });
    const std::string frame = Bar("DailyObjectSelectedObject_Ctr");
    const float frameX = host.X(frame);
    const float x2 = host.X(Bar("IconBackground_BtnPct_Idle_DailyObject_02"));
    const float x0 = host.X(Bar("IconBackground_BtnPct_Idle_DailyObject_00"));
    host.EnterHomeScreen();
    EXPECT_EQ(Rotate(host, 15), (std::vector<float>{0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3}));
    EXPECT_FLOAT_EQ(host.X(frame), frameX + x2 - x0);
    EXPECT_EQ(host.LabelText(Bar("DailyObjectPrice_Lbl")), "300");
    EXPECT_EQ(Rotate(host, 5), Held(4, 3.0f, 0.0f));
    EXPECT_FLOAT_EQ(host.X(frame), frameX + x2 - x0);
}

TEST(HUDPeltoShopHomeScreen, LandscapeBar) {
    ShopHomeHost host;
    host.Offer("Pack_Ghost", 400.0f);
    Build(host, false);
    // The offered pack, then the first cheap pack drawn and the second.
    ASSERT_EQ(host.Items("tDailyObjects"), (Texts{"s:Pack_Ghost", "s:Pack_Shield1", "s:Pack_Shield3"}));
    EXPECT_FALSE(host.Exists(Bar("IconBackground_BtnPct_Idle_DailyObject_03")));
    const struct {
        const char* place;
        const char* name;
        const char* price;
        bool offered;
        const char* icon;
    } places[] = {{"00", "<lbl_ghost>", "300", true, "Icon_Shield"},
                  {"01", "<lbl_shield>", "50", false, "Icon_Shield1"},
                  {"02", "<lbl_shield>", "120", false, "Icon_Shield3"}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.place);
        const std::string n = p.place;
        EXPECT_EQ(host.LabelText(Bar("DailyObject" + n + "_Lbl")), p.name);
        EXPECT_EQ(host.LabelText(Bar("DailyObjectPrice" + n + "_Lbl")), p.price);
        EXPECT_EQ(UV(host, Bar("DailyObject" + n + "Icon_CtrPct")), IconUV(host, p.icon));
        EXPECT_EQ(UV(host, Bar("DailyObjectsBarIconMoney" + n + "_CtrPct")), IconUV(host, "Korvas"));
        EXPECT_EQ(UV(host, Bar("DailyObjectsBarIconMoneyPromo" + n + "_CtrPct")), IconUV(host, "Korvas"));
        EXPECT_EQ(UV(host, Bar("DailyObject" + n + "IconPromo_CtrPct")), IconUV(host, "Promo"));
        EXPECT_EQ(UV(host, Bar("DailyObjectIconStrikethrough" + n + "_CtrPct")), IconUV(host, "Strikethrough"));
        host.Run([&](HUDPeltoShopAI&) {
            const auto color = OVXX::hud.getComponentForegroundColor(host.C(Bar("DailyObject" + n + "_Lbl")));
            EXPECT_EQ((std::array<float, 4>{color[0].ToNumber(), color[1].ToNumber(), color[2].ToNumber(),
                                            color[3].ToNumber()}),
                      (std::array<float, 4>{117, 72, 15, 255}));
            for (const std::string& label : {"DailyObjectPrice" + n + "_Lbl", "DailyObjectPricePromo" + n + "_Lbl"}) {
                const auto align = OVXX::hud.getLabelTextAlignment(host.C(Bar(label)));
                EXPECT_EQ(align[0].ToNumber(), 2.0f) << label;
                EXPECT_EQ(align[1].ToNumber(), 0.0f) << label;
            }
            const bool badge =
                OVXX::hud.isComponentVisible(host.C(Bar("DailyObject" + n + "IconPromo_CtrPct"))).IsTrue();
            EXPECT_EQ(badge, p.offered);
            const bool old = OVXX::hud.isComponentVisible(host.C(Bar("DailyObjectPricePromo" + n + "_Lbl"))).IsTrue();
            EXPECT_EQ(old, p.offered);
        });
    }
    EXPECT_EQ(host.LabelText(Bar("DailyObjectPricePromo00_Lbl")), "400");

    // The font requests: the name's key "DailyObjectName", both prices'
    // "Price" (sizes 3 and 7.5).
    host.Run([&](HUDPeltoShopAI& shop) {
        OVXX::table.empty(shop.GetVariable(OVXX::S("tComponentsResize")));
        shop.refreshDailyObjectsBar(host.T("Home"));
    });
    const Texts requests = host.Items("tComponentsResize");
    ASSERT_EQ(requests.size(), 18u);
    EXPECT_EQ(Texts(requests.begin(), requests.begin() + 6),
              (Texts{"s:" + Bar("DailyObject00_Lbl"), "n:3", "s:" + Bar("DailyObjectPrice00_Lbl"), "n:7.5",
                     "s:" + Bar("DailyObjectPricePromo00_Lbl"), "n:7.5"}));

    // Every landscape tap opens the page, the selection stays.
    host.flow.SetVar(kShopModel, "sCurrentHUD", FlowModelHost::Arg::Text("HomeCategoryListContainer"));
    host.Click(Bar("IconBackground_BtnPct_Idle_DailyObject_01"));
    EXPECT_EQ(host.Index(), 0.0f);
    const std::string landscapePage = host.flow.Var(kShopModel, "sCurrentHUD");
    EXPECT_NE(landscapePage.find("ListPack"), std::string::npos) << "the pack's page is not shown: " << landscapePage;
    // The rotation counts four places with no frame to move.
    host.EnterHomeScreen();
    EXPECT_EQ(Rotate(host, 20).back(), 0.0f);
}

// Too few packs leave nil places: the bar skips them without looking
// anything up, and a tap on one opens nothing.
TEST(HUDPeltoShopHomeScreen, EmptyPlacesAreSkipped) {
    ShopHomeHost host(Prices{{"Pack_Shield1", "50"}, {"Pack_Shield3", "120"}});
    Build(host, false);
    ASSERT_EQ(host.Items("tDailyObjects"), (Texts{"nil", "nil", "s:Pack_Shield1"}));
    host.flow.Host().GetLog().Clear();
    host.Run([&](HUDPeltoShopAI& shop) { shop.refreshDailyObjectsBar(host.T("Home")); });
    EXPECT_TRUE(host.ShopLog().empty());
    EXPECT_EQ(host.LabelText(Bar("DailyObject02_Lbl")), "<lbl_shield>");
    EXPECT_NE(host.LabelText(Bar("DailyObject00_Lbl")), "<lbl_shield>");
    host.Click(Bar("IconBackground_BtnPct_Idle_DailyObject_00"));
    EXPECT_EQ(host.ShopLog(), (Texts{"[HUD-PELTOSHOP] No daily object at place 0"}));
}

// Button tags come from the HUD: one without a two-digit place, or past
// the four places, is warned of and changes nothing.
TEST(HUDPeltoShopHomeScreen, BadButtonTags) {
    ShopHomeHost host;
    Build(host, true);
    host.SetNumber("nCurrentShowTime", 0.25f);
    const struct {
        const char* tag;
        const char* warning;
    } rows[] = {
        {"", "[HUD-PELTOSHOP] A daily object button without a place : "},
        {"DailyObject_7", "[HUD-PELTOSHOP] A daily object button without a place : DailyObject_7"},
        {"DailyObject_0x", "[HUD-PELTOSHOP] A daily object button without a place : DailyObject_0x"},
        {"DailyObject_04", "[HUD-PELTOSHOP] No daily object place for : DailyObject_04"},
        {"DailyObject_99", "[HUD-PELTOSHOP] No daily object place for : DailyObject_99"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tag);
        host.flow.Host().GetLog().Clear();
        host.Click(row.tag);
        EXPECT_EQ(host.ShopLog(), (Texts{row.warning}));
        EXPECT_EQ(host.Index(), 0.0f);
        EXPECT_EQ(host.flow.Var(kShopModel, "nCurrentShowTime"), "n:0.25");
    }
}

}  // namespace hud_pelto_shop_home_screen_test
