// The shop model's declaration, and the price display of a pack's button
// on a real HUD tree: prices and store texts from the economy model over
// the shop fixtures, the old and new price of a changed pack, where the
// current price moves, and the bad input refused.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "EconomyHost.h"
#include "shop/HUDPeltoShopAI.h"
#include "support/ModelTables.h"

namespace hud_pelto_shop_test {

using namespace economy_test;
using OVXX::AIVariable;
using Value = OVXX::AIVariable;

constexpr const char* kShop = "HUDPeltoShopAI";

// A button's price components, in HUD units: percent = 50 + 50 x position,
// 50 x size. The old price label sits at (60, 50) percent, 20 x 10; its
// money icon at (80, 50); the current price at (25, 25), its icon at
// (40, 25).
constexpr const char* kButtonTemplate =
    "component Button container\nsize 2 2\n"
    "component Price label\nparent Button\nposition -0.5 -0.5\nsize 0.3 0.1\n"
    "component Money container\nparent Button\nposition -0.2 -0.5\nsize 0.1 0.1\n"
    "component PricePromo label\nparent Button\nposition 0.2 0\nsize 0.4 0.2\n"
    "component MoneyPromo container\nparent Button\nposition 0.6 0\nsize 0.1 0.1\n"
    "component Strike container\nparent Button\nposition 0.2 0\nsize 0.4 0.05\n";

using Color = std::array<float, 4>;
using Point = std::array<float, 2>;
const Color kNormal = {111, 75, 19, 255};
const Color kOld = {111, 75, 19, 255};
const Color kNew = {92, 37, 27, 255};
const Point kPriceAt = {25, 25};
const Point kMoneyAt = {40, 25};

// What one component shows.
struct Look {
    std::string text;
    bool visible = false;
    Color color{};
    Point at{};
};

class ShopPriceHost {
public:
    // The economy over Korvas packs of 5, 3 (changed: its catalogue price
    // 7) and 250, and the store pack Korvas1000; the shop attached.
    ShopPriceHost() {
        const std::string content = "><Content><GameplayItem ItemId=\"X\" Qty=\"1\"/></Content></Pack>";
        std::vector<std::string> items;
        std::vector<std::string> packs;
        int id = 1;
        const std::array<const char*, 3> kPacks[] = {{"Pack_Five", "Korvas", "5"},
                                                     {"Pack_Promo", "Korvas", "3"},
                                                     {"Pack_250", "Korvas", "250"},
                                                     {"Korvas1000", "RealMoney", ""}};
        for (const auto& [pack, money, cost] : kPacks) {
            items.push_back(shop_fixtures::ShopItem(std::to_string(id++), pack, money, cost));
            packs.push_back(std::string("<Pack PackId=\"") + pack + "\"" + content);
        }
        economy.Start({shop_fixtures::EcoModelWith(items), shop_fixtures::PackDescriptionWith(packs)});
        economy.Run([](InAppManagerAI& model) {
            OVXX::hashtable.add(model.GetVariable(S("htPackSoldedOrPromoted")), S("Pack_Promo"), N(7));
        });
        EXPECT_TRUE(flow.AddHUDTemplate("HUDPrice", kButtonTemplate));
        EXPECT_NE(flow.Attach(kShop), nullptr);
        flow.Tick();
        economy.Clear();
    }

    // A new instance of the button, prefix P; the promotion parts hidden
    // as the callers hide them.
    void NewButton(const std::string& prefix) {
        Run([&](HUDPeltoShopAI& shop) {
            const AIVariable u = shop.GetLinkedUser();
            OVXX::hud.newTemplateInstance(u, S("HUDPrice"), flow.Host().S(prefix));
            for (const char* part : {"PricePromo", "MoneyPromo", "Strike"}) {
                OVXX::hud.setComponentVisible(Component(prefix, part), OVXX::B(false));
            }
        });
    }
    // updatePackPriceDisplay on the button's components; missing ones are
    // passed as nil.
    bool Display(const std::string& prefix, const AIVariable& pack, bool promoLabel, bool promoIcon,
                 const AIVariable& sideBySide) {
        bool result = false;
        Run([&](HUDPeltoShopAI& shop) {
            result = shop.updatePackPriceDisplay(pack, Component(prefix, "Price"), Component(prefix, "Money"),
                                                 promoLabel ? Component(prefix, "PricePromo") : OVXX::kNil,
                                                 promoIcon ? Component(prefix, "MoneyPromo") : OVXX::kNil,
                                                 Component(prefix, "Strike"), sideBySide);
        });
        return result;
    }
    Look Read(const std::string& prefix, const char* part) {
        Look look;
        Run([&](HUDPeltoShopAI&) {
            const AIVariable c = Component(prefix, part);
            const AIVariable text = OVXX::hud.getLabelText(c);
            look.text = text.type == AIVariable::kTypeString ? text.ToString() : "";
            look.visible = OVXX::hud.isComponentVisible(c).IsTrue();
            const OVXX::AIResults<4> color = OVXX::hud.getComponentForegroundColor(c);
            const OVXX::AIResults<2> at = OVXX::hud.getComponentPosition(c);
            look.color = {color[0].ToNumber(), color[1].ToNumber(), color[2].ToNumber(), color[3].ToNumber()};
            look.at = {at[0].ToNumber(), at[1].ToNumber()};
        });
        return look;
    }

    EconomyHost economy;
    FlowModelHost& flow = economy.flow;

private:
    void Run(const std::function<void(HUDPeltoShopAI&)>& body) {
        flow.RunAs(kShop, [&] {
            HUDPeltoShopAI shop;
            body(shop);
        });
    }
    AIVariable Component(const std::string& prefix, const char* part) {
        HUDPeltoShopAI self;
        return OVXX::hud.getComponent(self.GetLinkedUser(), flow.Host().S(prefix + "." + part));
    }
};

void ExpectAt(const Look& look, const Point& at, const std::string& what) {
    EXPECT_NEAR(look.at[0], at[0], 1e-3f) << what;
    EXPECT_NEAR(look.at[1], at[1], 1e-3f) << what;
}

TEST(HUDPeltoShopModel, TablesAndDefaults) {
    ExpectModelTables<HUDPeltoShopAI>({2, 21, 76});
    EXPECT_STREQ(HUDPeltoShopAI::GetStates()[0].name, "idle");
    EXPECT_STREQ(HUDPeltoShopAI::GetStates()[1].name, "HomeScreen");
    FlowModelHost flow;
    ASSERT_NE(flow.Attach(kShop), nullptr);
    flow.Tick();
    EXPECT_EQ(flow.State(kShop), "idle");
    EXPECT_EQ(flow.Var(kShop, "bEnableBackButton"), "b:1");
    EXPECT_EQ(flow.Var(kShop, "htPackBtnUniqueId"), "ht:0");
    EXPECT_EQ(flow.Var(kShop, "tItemData"), "t:0");
    flow.SweepHandlers(kShop, HUDPeltoShopAI::GetHandlers());
}

TEST(HUDPeltoShopPriceDisplay, PricesOldPricesAndPlaces) {
    ShopPriceHost host;
    const AIVariable kNil = OVXX::kNil;
    struct Row {
        const char* name;
        const char* pack;
        bool promoLabel;
        bool promoIcon;
        AIVariable sideBySide;
        Look price;
        Look money;
        const char* oldPrice;  // the old price label's text; null when not shown
        bool promoShown;       // the old price, its icon and the strike shown
    };
    // clang-format off
    const Row rows[] = {
        {"two digits", "Pack_Five", true, true, kNil, {"05", true, kNormal, kPriceAt}, {"", true, {}, kMoneyAt},
         nullptr, false},
        {"three digits", "Pack_250", true, true, kNil, {"250", true, kNormal, kPriceAt}, {"", true, {}, kMoneyAt},
         nullptr, false},
        {"store pack", "Korvas1000", true, true, kNil, {"$1337", true, kNormal, kPriceAt},
         {"", false, {}, kMoneyAt}, nullptr, false},
        {"changed, side by side", "Pack_Promo", true, true, OVXX::B(true), {"03", true, kNew, {30, 50}},
         {"", true, {}, {50, 50}}, "07", true},
        {"changed, above", "Pack_Promo", true, true, kNil, {"03", true, kNew, {60, 37.5f}},
         {"", true, {}, {80, 37.5f}}, "07", true},
        {"changed, above (false)", "Pack_Promo", true, true, OVXX::B(false), {"03", true, kNew, {60, 37.5f}},
         {"", true, {}, {80, 37.5f}}, "07", true},
        // Without the old price's icon the prices change, nothing moves.
        {"changed, no promotion icon", "Pack_Promo", true, false, OVXX::B(true), {"03", true, kNew, kPriceAt},
         {"", true, {}, kMoneyAt}, "07", false},
        // Without the old price's label the change is not shown at all.
        {"changed, no promotion label", "Pack_Promo", false, true, OVXX::B(true),
         {"03", true, kNormal, kPriceAt}, {"", true, {}, kMoneyAt}, nullptr, false},
    };
    // clang-format on
    int n = 0;
    for (const auto& row : rows) {
        const std::string p = "P" + std::to_string(n++);
        host.NewButton(p);
        ASSERT_TRUE(host.Display(p, S(row.pack), row.promoLabel, row.promoIcon, row.sideBySide)) << row.name;
        const Look price = host.Read(p, "Price");
        const Look money = host.Read(p, "Money");
        const Look old = host.Read(p, "PricePromo");
        EXPECT_EQ(price.text, row.price.text) << row.name;
        EXPECT_EQ(price.visible, row.price.visible) << row.name;
        EXPECT_EQ(price.color, row.price.color) << row.name;
        ExpectAt(price, row.price.at, std::string(row.name) + ": price");
        EXPECT_EQ(money.visible, row.money.visible) << row.name;
        ExpectAt(money, row.money.at, std::string(row.name) + ": money icon");
        if (row.oldPrice != nullptr) {
            EXPECT_EQ(old.text, row.oldPrice) << row.name;
            EXPECT_EQ(old.color, kOld) << row.name;
        } else {
            EXPECT_EQ(old.text, "") << row.name;
        }
        // The old price's components stay where they are.
        ExpectAt(old, {60, 50}, std::string(row.name) + ": old price");
        for (const char* part : {"PricePromo", "MoneyPromo", "Strike"}) {
            EXPECT_EQ(host.Read(p, part).visible, row.promoShown) << row.name << ": " << part;
        }
    }
    EXPECT_EQ(host.flow.Host().GetLog().CountPrefix("[HUD PeltoShop]"), 0);
}

// A store without a price text for the pack: label and icon hidden; the
// label comes back with the next text.
TEST(HUDPeltoShopPriceDisplay, StorePriceNotFoundHidesThePrice) {
    ShopPriceHost host;
    std::string storeText = "NotFound";
    host.flow.OverridePackage("PeltoShop", "getPackPrice", [&](i32, const Value*, Value* r) {
        r[0] = N(-1);
        r[1] = host.flow.Host().S(storeText);
        return 2;
    });
    host.NewButton("S");
    ASSERT_TRUE(host.Display("S", S("Korvas1000"), true, true, OVXX::kNil));
    EXPECT_FALSE(host.Read("S", "Price").visible);
    EXPECT_FALSE(host.Read("S", "Money").visible);
    storeText = "2,99 EUR";
    ASSERT_TRUE(host.Display("S", S("Korvas1000"), true, true, OVXX::kNil));
    EXPECT_TRUE(host.Read("S", "Price").visible);
    EXPECT_EQ(host.Read("S", "Price").text, "2,99 EUR");
    EXPECT_FALSE(host.Read("S", "Money").visible);
}

// No pack id, no price label or a pack the economy does not know: a
// warning, a failed result, the button untouched. Nil for the optional
// components of a changed pack is no fault.
TEST(HUDPeltoShopPriceDisplay, BadInputIsRefusedWithAWarning) {
    ShopPriceHost host;
    host.NewButton("B");
    const Look before = host.Read("B", "Price");
    EXPECT_FALSE(host.Display("B", OVXX::kNil, true, true, OVXX::kNil));
    EXPECT_FALSE(host.Display("B", N(5), true, true, OVXX::kNil));
    EXPECT_FALSE(host.Display("B", S("Pack_Unknown"), true, true, OVXX::kNil));
    bool withoutLabel = true;
    host.flow.RunAs(kShop, [&] {
        HUDPeltoShopAI shop;
        withoutLabel = shop.updatePackPriceDisplay(S("Pack_Five"), OVXX::kNil, OVXX::kNil, OVXX::kNil, OVXX::kNil,
                                                   OVXX::kNil, OVXX::kNil);
    });
    EXPECT_FALSE(withoutLabel);
    const Look after = host.Read("B", "Price");
    EXPECT_EQ(after.text, before.text);
    EXPECT_EQ(after.color, before.color);
    ExpectAt(after, kPriceAt, "price");
    const std::string refused = "[HUD PeltoShop] updatePackPriceDisplay needs a pack id and a price label: ";
    for (const std::string& line : {refused, refused + "5", refused + "Pack_Five",
                                    std::string("[HUD PeltoShop] updatePackPriceDisplay: no price for the pack "
                                                "Pack_Unknown")}) {
        EXPECT_EQ(host.flow.Host().GetLog().Count(line), 1) << line;
    }

    bool changed = false;
    host.flow.RunAs(kShop, [&] {
        HUDPeltoShopAI shop;
        const AIVariable u = shop.GetLinkedUser();
        changed = shop.updatePackPriceDisplay(S("Pack_Promo"), OVXX::hud.getComponent(u, S("B.Price")), OVXX::kNil,
                                              OVXX::hud.getComponent(u, S("B.PricePromo")),
                                              OVXX::hud.getComponent(u, S("B.MoneyPromo")), OVXX::kNil, OVXX::B(true));
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(host.Read("B", "Price").text, "03");
    ExpectAt(host.Read("B", "Price"), {30, 50}, "moved price");
}

}  // namespace hud_pelto_shop_test
