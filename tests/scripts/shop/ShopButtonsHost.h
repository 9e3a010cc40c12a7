/*
 * Builds a small shop entirely from text and runs the real economy and shop models on it, so that
 * a test can fill their tables, call shop code and read the resulting components back as plain
 * values. The text builders come first: the configuration and the catalogue describe the same
 * packs from two sides, and the host's constructor installs both with the icon sheet before the
 * models start. The screen templates are not installed by the constructor; they are there for a
 * test to add when it needs that screen. A test usually writes through the small setters, triggers
 * the shop, then looks at the components, the tables or the log, all of which belong to the one
 * host.
 */
#pragma once

// The shop's buttons and lists on a real HUD tree: the economy model over a
// small catalogue, the shop model's data loaded from a configuration of
// four items, menu models as small templates, PeltoShop.isPackBuyable
// answered from a table.
//
// Items (Name / GamePlayItem / Type: packs, money Korvas):
//   Shield / Consumable_Shield / Consumable: Pack_Shield1 100, Pack_Shield3 250
//   Passive_Fire / Passive_Fire / Levelable, Backlink "Passives":
//       Pack_Fire1 200, Pack_Fire2 400 (needs Pack_Fire1)
//   Cape / Item_Cape / Unlockable: Pack_Cape 300
//   Korvas / Korvas / Money: Korvas1000 (store)
// Each pack's icon is "Icon_" + its id without "Pack_"; descriptions and
// names are the id + "_desc" and + "_name".

#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "ShopHUDHost.h"
#include "shop/InAppManagerAI.h"
#include "shop/ShopHelpers.h"

namespace shop_buttons_test {

using Texts = std::vector<std::string>;

// The order matters: IconOffset turns an icon's index here into its expected UV offset, one
// sixteenth per place. Inserting a name in the middle moves every later icon, and a seventeenth
// name would give an offset of 1. Append new names at the end.
inline const Texts kIcons = {"Icon_Shield", "Icon_Shield1", "Icon_Shield3", "Icon_Fire",   "Icon_Fire1",
                             "Icon_Fire2",  "Icon_Cape",    "Icon_Korvas",  "Icon_Powers", "Korvas",
                             "Promo",       "Strikethrough", "Owned_Overlay", "Sales25"};

// The icon is passed separately because it does not always follow the id: Korvas1000 uses
// Icon_Korvas. Arguments go into the XML unescaped, so they must hold no quotes, ampersands or
// angle brackets.
inline std::string PackLine(const std::string& id, const std::string& icon) {
    return "<Pack PackId=\"" + id + "\" Desc=\"" + id + "_desc\" Icon=\"" + icon + "\" LocId=\"" + id + "_name\"/>";
}

// Label, description and icon all derive from the name, not from the gameplay item: Cape with
// Item_Cape gives lbl_Cape, lbl_Cape_desc and Icon_Cape.
inline std::string ItemLine(const std::string& name, const std::string& gameplay, const std::string& type,
                            const std::string& extra, const std::string& packs) {
    // The extra text lands directly after the closing quote of Type, so a non-empty one must begin
    // with a space, as the Backlink of Passive_Fire does.
    return "<Item Name=\"" + name + "\" LocId=\"lbl_" + name + "\" Desc=\"lbl_" + name + "_desc\" Icon=\"Icon_" +
           name + "\" GamePlayItem=\"" + gameplay + "\" Type=\"" + type + "\"" + extra + ">" + packs + "</Item>\n";
}

inline std::string ButtonsConfiguration() {
    // The pack ids here must be the ones ButtonsCatalogue lists: this side gives a pack its icon
    // and texts, the other its price and its dependency.
    const std::string items =
        "<ItemDescription>\n" +
        ItemLine("Shield", "Consumable_Shield", "Consumable", "",
                 PackLine("Pack_Shield1", "Icon_Shield1") + PackLine("Pack_Shield3", "Icon_Shield3")) +
        ItemLine("Passive_Fire", "Passive_Fire", "Levelable", " Backlink=\"Passives\"",
                 PackLine("Pack_Fire1", "Icon_Fire1") + PackLine("Pack_Fire2", "Icon_Fire2")) +
        ItemLine("Cape", "Item_Cape", "Unlockable", "", PackLine("Pack_Cape", "Icon_Cape")) +
        ItemLine("Korvas", "Korvas", "Money", "", PackLine("Korvas1000", "Icon_Korvas")) + "</ItemDescription>\n";
    return shop_fixtures::ShopConfigurationWith({shop_fixtures::kShopData, items});
}

// Each row of the table yields two entries, a shop item with the price and a pack description with
// the content, so both stay in step when a pack is added.
inline shop_fixtures::Catalogue ButtonsCatalogue() {
    struct PackSpec {
        const char* id;
        const char* money;
        const char* cost;
        // Id of the pack that must be owned first, or an empty text for none.
        const char* needs;
    };
    const PackSpec specs[] = {{"Pack_Shield1", "Korvas", "100", ""}, {"Pack_Shield3", "Korvas", "250", ""},
                              {"Pack_Fire1", "Korvas", "200", ""},   {"Pack_Fire2", "Korvas", "400", "Pack_Fire1"},
                              {"Pack_Cape", "Korvas", "300", ""},    {"Korvas1000", "RealMoney", "", ""}};
    std::vector<std::string> items;
    std::vector<std::string> packs;
    int id = 1;
    for (const PackSpec& p : specs) {
        // Shop item ids count up from 1 in table order, so Pack_Shield1 is 1 and Korvas1000 is 6.
        // A row inserted earlier renumbers those after it.
        items.push_back(shop_fixtures::ShopItem(std::to_string(id++), p.id, p.money, p.cost));
        std::string text = std::string("<Pack PackId=\"") + p.id +
                           "\"><Content><GameplayItem ItemId=\"X\" Qty=\"1\"/></Content>";
        // A pack without a requirement gets no Dependencies element at all, rather than an empty
        // one. Of these rows only Pack_Fire2 has one, naming Pack_Fire1.
        if (*p.needs != '\0') {
            text += std::string("<Dependencies><Pack PackId=\"") + p.needs + "\"/></Dependencies>";
        }
        // The closing tag is added last so that the optional dependencies fall inside the pack.
        packs.push_back(text + "</Pack>");
    }
    shop_fixtures::Catalogue catalogue{shop_fixtures::EcoModelWith(items), shop_fixtures::PackDescriptionWith(packs)};
    catalogue.hudConfig = ButtonsConfiguration();
    return catalogue;
}

// A scroll list screen's models for list L ("MenuListPack" or
// "MenuListItem"), in percent of the screen: the list 80 x 80, the element
// 80 x 20 (rows 25 high); labels of the font "Fixed"; the description at
// (40, 30), the name at (40, 75).
inline std::string ListModels(const std::string& L) {
    // Template coordinates run from -1 to 1 with 0 at the centre, so a size of 2 is the full 100
    // percent and 1.6 is 80. A position p becomes (p + 1) / 2: the name label's -0.2 0.5 is 40 and
    // 75 percent.
    std::string t = "component Container container\nsize 2 2\n";
    t += "component " + L + "Scroll_Lst list\nparent Container\nsize 1.6 1.6\n";
    t += "component " + L + "_Element_Ctr_00 container\nparent Container\nsize 1.6 0.4\n";
    // Shared by the button, icons and labels below, which makes them children of the row element,
    // so they belong to the row and not to the screen's root container.
    const std::string in = "parent " + L + "_Element_Ctr_00\n";
    t += "component ScrollListItemElement_Btn_Idle_" + L + "Element00 button\n" + in + "size 2 2\n";
    // These icons all get the same place and size, so a test on the models can tell them apart by
    // tag but not by position.
    for (const char* c : {"Icon_CtrPct_00", "IconMoney_CtrPct_00", "IconPromo_CtrPct_00", "IconSales_CtrPct_00",
                          "IconMoneyPromo_CtrPct_00", "IconStrikethrough_CtrPct_00"}) {
        t += "component " + L + c + " container\n" + in + "position 0.6 0\nsize 0.2 0.6\n";
    }
    const char* const labels[][2] = {{"Name_Lbl_00", "position -0.2 0.5"},
                                      {"Description_Lbl_00", "position -0.2 -0.4"},
                                      {"Price_Lbl_00", "position 0.5 0"},
                                      {"Stock_Lbl_00", "position 0.5 -0.5"},
                                      {"PricePromo_Lbl_00", "position 0.5 0.5"}};
    for (const auto& [c, at] : labels) {
        t += "component " + L + c + " label\n" + in + at + "\nsize 0.8 0.4\nfont Fixed\ntext lbl_model\n";
    }
    // This container and the label after it keep the MenuListPack prefix whatever L is, so a
    // MenuListItem screen has them under the same tags. They hang from the root container, outside
    // the row.
    t += "component MenuListPackDependency_CtrPct_00 container\nparent Container\nsize 0.2 0.2\n";
    t += "component MenuListPackParentStock_Lbl label\nparent Container\nsize 1 0.2\nfont Fixed\ntext lbl_model\n";
    return t;
}

// A category list's models: the row button 20 x 20 at (20, 60), its
// caption at (20, 50), icon at (25, 65), both badges; the two big-button
// sets.
inline constexpr const char* kCategoryModels =
    "component Container container\nsize 2 2\n"
    "component IconBackground_Btn_Idle_MenuCategory00 button\nparent Container\nposition -0.6 0.2\nsize 0.4 0.4\n"
    "component MenuCategoryButtonTag_Lbl_00 label\nparent Container\nposition -0.6 0\nsize 0.4 0.1\nfont Fixed\n"
    "text lbl_model\n"
    "component MenuCategoryButtonIcon_CtrPct_00 container\nparent Container\nposition -0.5 0.3\nsize 0.2 0.2\n"
    "component MenuCategoryButtonIconPromo_CtrPct_00 container\nparent Container\nsize 0.1 0.1\n"
    "component MenuCategoryButtonIconSales_CtrPct_00 container\nparent Container\nsize 0.1 0.1\n"
    "component BigButton_Btn_Idle_MenuCategory button\nparent Container\nposition 0.5 -0.5\nsize 0.6 0.4\n"
    "component MenuCategoryBigButtonTag_Lbl label\nparent Container\nposition 0.5 -0.4\nsize 0.5 0.1\nfont Fixed\n"
    "text lbl_model\n"
    "component MenuCategoryBigButtonIconMoney01_CtrPct container\nparent Container\nsize 0.1 0.1\n"
    "component MenuCategoryBigButtonIconMoney02_CtrPct container\nparent Container\nsize 0.1 0.1\n"
    "component BigButton_Btn_Idle_MenuCategory02 button\nparent Container\nposition 0.5 -0.8\nsize 0.6 0.2\n"
    "component MenuCategoryBigButton02Tag_Lbl label\nparent Container\nposition 0.5 -0.8\nsize 0.5 0.1\n"
    "font Fixed\ntext lbl_model\n"
    "component MenuCategoryBigButton02IconMoney01_CtrPct container\nparent Container\nsize 0.1 0.1\n"
    "component MenuCategoryBigButton02IconMoney02_CtrPct container\nparent Container\nsize 0.1 0.1\n";

// A single offer's eleven models.
inline constexpr const char* kSoloModels =
    "component Container container\nsize 2 2\n"
    "component BigButton_Btn_Idle_MenuSoloItem button\nparent Container\nsize 1 1\n"
    "component MenuSoloItemIconSprite_CtrPct container\nparent Container\nposition -0.2 0.2\nsize 0.2 0.2\n"
    "component MenuSoloItemIconMoney_CtrPct container\nparent Container\nposition 0.2 -0.2\nsize 0.1 0.1\n"
    "component MenuSoloItemDescription_Lbl label\nparent Container\nsize 0.8 0.2\nfont Fixed\ntext lbl_model\n"
    "component MenuSoloItemPrice_Lbl label\nparent Container\nposition 0 -0.2\nsize 0.3 0.1\nfont Fixed\ntext 00\n"
    "component MenuSoloItemBuy_Lbl_buy label\nparent Container\nposition 0 -0.6\nsize 0.3 0.1\nfont Fixed\n"
    "text lbl_model\n"
    "component MenuSoloItemIconPromo_CtrPct container\nparent Container\nsize 0.1 0.1\n"
    "component MenuSoloItemIconSales_CtrPct container\nparent Container\nsize 0.1 0.1\n"
    "component MenuSoloItemIconStrikethrough_CtrPct container\nparent Container\nsize 0.3 0.05\n"
    "component MenuSoloItemIconMoneyPromo_CtrPct container\nparent Container\nposition 0.6 0\nsize 0.1 0.1\n"
    "component MenuSoloItemPricePromo_Lbl label\nparent Container\nposition 0.2 0\nsize 0.3 0.1\nfont Fixed\n"
    "text 00\n";

// What the getters say of one component.
struct Look {
    // Check this first. For an unknown tag the other fields keep their defaults, so a false or a 0
    // there says nothing about a component.
    bool exists = false;
    bool visible = false;
    bool active = false;
    bool ignored = false;
    // Filled for buttons and labels only; empty for other kinds.
    std::string text;
    std::string parent;
    std::string image;
    float x = 0, y = 0, w = 0, h = 0;
    float uvx = 0, uvy = 0, uvsx = 0, uvsy = 0;
    float r = 0, g = 0, b = 0, a = 0;
};

class ShopButtonsHost : public shop_hud_test::ShopHUDHost {
public:
    using Value = OVXX::AIVariable;

    // The steps depend on their order: documents and icons are in place before the economy model
    // is attached and ticked, and the shop's onStart comes after that, so it finds the economy
    // already running.
    ShopButtonsHost() {
        shop_fixtures::InstallCatalogue(flow, ButtonsCatalogue());
        shop_fixtures::InstallMarketDocuments(flow);
        flow.AddXMLResource(shop_fixtures::kShopIconsName, shop_fixtures::ShopIconsWith(kIcons));
        EXPECT_NE(flow.Attach("InAppManagerAI"), nullptr);
        flow.Tick();
        flow.Send(shop_hud_test::kShop, "onStart");
        flow.Flush();
        // The answer is looked up at call time, so a test can change the buyable map at any moment
        // after construction. It gives two results, the listed number and false; an unlisted pack
        // or a call without arguments gives 0 and false.
        flow.OverridePackage("PeltoShop", "isPackBuyable", [this](i32 count, const Value* a, Value* r) {
            const char* id = count > 0 ? a[0].ToString() : nullptr;
            const auto found = id != nullptr ? buyable.find(id) : buyable.end();
            r[0] = Value::MakeNumber(found != buyable.end() ? found->second : 0.0f);
            r[1] = Value::MakeBoolean(false);
            return 2;
        });
        Run([&](HUDPeltoShopAI& shop) {
            // Emptied before filling, so the shop knows exactly these four menu types, in this
            // order, whatever its start loaded.
            const Value types = shop.GetVariable(OVXX::S("tMenuTypes"));
            OVXX::table.empty(types);
            for (const char* type : {"CategoryList", "ItemList", "ItemOffer", "ListPack"}) {
                OVXX::table.add(types, OVXX::S(type));
            }
        });
        // Cleared last, so that a test sees only the log lines and trace it caused itself, not
        // those of the setup.
        flow.Host().GetLog().Clear();
        flow.ClearTrace();
    }

    // hashtable[key] = value (a text) on the shop.
    void Put(const char* variable, const std::string& key, const std::string& value) {
        Run([&](HUDPeltoShopAI& shop) { shop_helpers::Put(shop.GetVariable(OVXX::S(variable)), T(key), T(value)); });
    }
    // Kept apart from Put because the stored type differs: Put would store 100 as a text, this
    // stores it as a number.
    void PutNumber(const char* variable, const std::string& key, float value) {
        Run([&](HUDPeltoShopAI& shop) {
            shop_helpers::Put(shop.GetVariable(OVXX::S(variable)), T(key), OVXX::N(value));
        });
    }
    // A registered button: its slot, caption and icon.
    void Button(const std::string& slot, const std::string& key, const std::string& icon = "") {
        // The caption hangs on the key, not on the slot: slot to key, then key to "lbl_" + key.
        // Two slots with the same key therefore share caption and icon. Without an icon argument
        // no icon entry is written.
        Put("htButtonId", slot, key);
        Put("htCategoriesLocId", key, "lbl_" + key);
        if (!icon.empty()) {
            Put("htCategoryButtonIcon", key, icon);
        }
    }
    void List(const char* variable, const std::string& key, const std::string& value) {
        // Goes through the shop's own method instead of writing the table directly, so the entry
        // has the form the shop itself produces.
        Run([&](HUDPeltoShopAI& shop) { shop.addToHashtableList(T(key), T(value), shop.GetVariable(OVXX::S(variable))); });
    }
    // A bare component of that kind (1 container, 4 label) at the root.
    void Make(const std::string& tag, float kind = 1.0f) {
        Run([&](HUDPeltoShopAI&) { OVXX::hud.newComponent(User(), OVXX::N(kind), T(tag)); });
    }
    // The economy model's hashtable[key] = n.
    void EconomyPut(const char* variable, const std::string& key, float n) {
        // RunAs makes the economy model the current one, so the write reaches its variables and
        // not the shop's.
        flow.RunAs("InAppManagerAI", [&] {
            InAppManagerAI model;
            shop_helpers::Put(model.GetVariable(OVXX::S(variable)), T(key), OVXX::N(n));
        });
    }
    std::string At(const char* variable, const std::string& key) {
        std::string text;
        Run([&](HUDPeltoShopAI& shop) {
            text = shop_fixtures::Describe(OVXX::hashtable.get(shop.GetVariable(OVXX::S(variable)), T(key)));
        });
        return text;
    }

    // All values are taken inside one Run, so they describe the same moment. The result is a copy
    // and does not follow later changes; read again after each action.
    Look Read(const std::string& tag) {
        Look look;
        Run([&](HUDPeltoShopAI&) {
            using OVXX::hud;
            const Value c = C(tag);
            look.exists = c.type != Value::kTypeNil;
            // Leaves before any getter is called on a nil component.
            if (!look.exists) {
                return;
            }
            look.visible = hud.isComponentVisible(c).IsTrue();
            look.active = OVXX::InvokeScriptAPI<1>(ScriptAPI::Slot::hud_isComponentActive, c).IsTrue();
            look.ignored = OVXX::InvokeScriptAPI<1>(ScriptAPI::Slot::hud_isComponentIgnoredByPointer, c).IsTrue();
            const float kind = hud.getComponentType(c).ToNumber();
            // The text getter depends on the component's kind, 2 for a button and 4 for a label;
            // any other kind gives nil, which the next line turns into an empty text.
            const Value text = kind == 2.0f ? hud.getButtonText(c) : kind == 4.0f ? hud.getLabelText(c) : OVXX::kNil;
            look.text = text.type == Value::kTypeString ? text.ToString() : "";
            look.parent = TagOf(hud.getComponentContainer(c));
            const Value image = hud.getComponentBackgroundImageName(c);
            look.image = image.type == Value::kTypeString ? image.ToString() : "";
            const auto at = hud.getComponentPosition(c);
            const auto size = hud.getComponentSize(c);
            const auto uv = hud.getComponentBackgroundImageUVOffset(c);
            const auto scale = hud.getComponentBackgroundImageUVScale(c);
            const auto color = hud.getComponentBackgroundColor(c);
            look.x = at[0].ToNumber();
            look.y = at[1].ToNumber();
            look.w = size[0].ToNumber();
            look.h = size[1].ToNumber();
            // Comparable with IconOffset when the component shows one of the fixture icons.
            look.uvx = uv[0].ToNumber();
            look.uvy = uv[1].ToNumber();
            look.uvsx = scale[0].ToNumber();
            look.uvsy = scale[1].ToNumber();
            look.r = color[0].ToNumber();
            look.g = color[1].ToNumber();
            look.b = color[2].ToNumber();
            look.a = color[3].ToNumber();
        });
        return look;
    }
    // The UV offset x of the k-th fixture icon.
    static float IconOffset(const std::string& icon) {
        // Icon_Fire is at index 3, which gives 3 / 16 = 0.1875. Sixteenths are exact in a float,
        // so the division adds no rounding.
        for (size_t k = 0; k < kIcons.size(); ++k) {
            if (kIcons[k] == icon) {
                return static_cast<float>(k) / 16.0f;
            }
        }
        // An unknown name gives -1, which no listed icon can have, so a misspelt icon is not
        // mistaken for the first one at offset 0.
        return -1.0f;
    }
    Texts Warnings(const std::string& start) {
        Texts lines;
        for (const std::string& line : flow.Host().LogTexts()) {
            // Matches only at the very start of a line. Reading does not clear the log, so a
            // second call returns the earlier lines again.
            if (line.rfind(start, 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Pack id to the number isPackBuyable returns first. It starts empty, so every pack answers 0
    // until a test lists it.
    std::map<std::string, float> buyable;
};

}  // namespace shop_buttons_test
