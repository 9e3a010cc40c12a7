/*
 * Builds a tablet menu in which the item screens can be clicked through without the real shop.
 * Text descriptions of the screens are generated and registered on a main menu host, while
 * ItemShop replaces two host slots to answer the model's questions from tables the test fills. A
 * question takes two steps: an event names the item or pack, then a variable read returns the
 * record for the name last asked. ItemScreens joins the two and starts tracing at the end of its
 * setup, so a test checks ok, fills the shop, and then sees through Step or Click just the lines
 * its own action caused.
 */
#pragma once

// The passive and consumable item screens on the flow host: small screen
// descriptions with the carousel's elements (element 00 is 20 x 20 at
// 10, 50 and element 01 40 x 40 at 30, 50, in script units), the other
// screens' choice icons, and the economy models' tables answered by the
// test (item and pack display data, the item lists, pack prices and the
// packs of an item, MainAI's campaign flag).

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "MainMenuHost.h"

namespace item_menus_test {

using namespace main_menu_test;
using Record = std::vector<Arg>;

// Rest geometry of the five test elements: x, y, width, height (script
// units, 0 to 100).
inline constexpr float kRest[5][4] = {
    {10, 50, 20, 20}, {30, 50, 40, 40}, {50, 50, 40, 40}, {70, 50, 40, 40}, {90, 50, 20, 20}};

// Six significant digits without trailing zeros, so 20 gives "20" and 0.4 gives "0.4". The longest
// such text is far below 32 characters.
inline std::string Decimal(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// A screen with the carousel of prefix ("MenuPassifTablet" or
// "MenuConsoTablet"): its elements, icons, stars, and actions that run
// half a second.
inline std::string CarouselScreen(const std::string& screen, const Texts& extraComponents) {
    // The root container comes first, as the components that follow name it as their parent.
    std::string text = "component Container container\n";
    for (int k = 0; k < 5; ++k) {
        char nn[8];
        // Elements are numbered with two digits, 00 to 04, and the same number ends the names of
        // their icon and actions.
        std::snprintf(nn, sizeof nn, "%02d", k);
        text += "component " + screen + "_Container_CarouselElement_" + nn + " container\nparent Container\n";
        // Positions go from the 0 to 100 range to -1 to 1, so x = 10 becomes 10 * 0.02 - 1 = -0.8
        // and y = 50 becomes 0.
        text += "position " + Decimal(kRest[k][0] * 0.02f - 1.0f) + " " + Decimal(kRest[k][1] * 0.02f - 1.0f) + "\n";
        // A size is a length, so it is scaled without the shift: 20 becomes 0.4 and 40 becomes
        // 0.8.
        text += "size " + Decimal(kRest[k][2] * 0.02f) + " " + Decimal(kRest[k][3] * 0.02f) + "\n";
        text += "component " + screen + "_ContainerPct_ItemIcon" + nn + " container\nparent Container\n";
        for (int s = 0; s < 3; ++s) {
            char star[8];
            std::snprintf(star, sizeof star, "_%02d", s);
            // Star names do not contain the screen's prefix, for example
            // CommonTablet_Container_StarFull_ItemIcon02_01 for the second star of element 02.
            // Both item screens therefore hold the same star names, told apart by the screen they
            // are looked up in.
            text += std::string("component CommonTablet_Container_StarFull_ItemIcon") + nn + star +
                    " container\nparent Container\n";
        }
        for (const char* action : {"InitCarouselElement_", "ScaleCarouselElement_", "MoveCarouselElement_"}) {
            text += std::string("action ") + action + nn + "\ncommand <13><1,3>500\n";
        }
    }
    // Each entry already holds a name and a kind separated by a space, as in "Socle container", so
    // it completes the component line as it stands.
    for (const std::string& component : extraComponents) {
        text += "component " + component + "\nparent Container\n";
    }
    return text;
}

inline const Texts& PassiveScreenParts() {
    // Built on the first call and shared afterwards. Callers get a reference to the one list and
    // must copy it to change it, as the ItemScreens constructor does.
    static const Texts kParts = {"MenuPassifTablet_Label_ItemName label",
                                 "MenuPassifTablet_Label_ItemDescription label",
                                 "MenuPassifTablet_Label_PassiveEffect label",
                                 "MenuPassifTablet_Label_Price label",
                                 "CommonTablet_Container_Faith_ItemPrice container",
                                 "MenuPassifTablet_ContainerPct_ItemIcon container",
                                 "MenuPassifTablet_ButtonPct_PassifChoice_Idle button",
                                 "CommonTablet_Button_EmptyConsoChoice_Idle button",
                                 "CommonTablet_Label_EmptyBtn_Idle_Next label",
                                 "Socle container"};
    return kParts;
}

// Paths are the screen's registered name, a dot and the component's name. They are plain text
// repeated from the descriptions, so renaming a component there means changing it here too.
constexpr const char* kPassifChoice = "HUDMenuPassif.MenuPassifTablet_ButtonPct_PassifChoice_Idle";
constexpr const char* kConsoPassifChoice = "HUDMenuConso.MenuConsoTablet_ButtonPct_PassifChoice_Idle";
constexpr const char* kArcanesPassifChoice = "HUDMenuArcanes.MenuArcanesTablet_ButtonPct_PassifChoice_Idle";
constexpr const char* kRecapIcon = "HUDMenuSurvivalRecap.MenuSurvivalRecapTablet_ButtonPct_PassiveChoice_Idle";
constexpr const char* kRecapName = "HUDMenuSurvivalRecap.MenuSurvivalRecapTablet_Label_PassiveName";
constexpr const char* kRecapEmpty = "HUDMenuSurvivalRecap.CommonTablet02_Button_PassiveBtn_Idle_PassiveChoice";
constexpr const char* kPrice = "HUDMenuPassif.MenuPassifTablet_Label_Price";
constexpr const char* kFaith = "HUDMenuPassif.CommonTablet_Container_Faith_ItemPrice";
constexpr const char* kEffect = "HUDMenuPassif.MenuPassifTablet_Label_PassiveEffect";

// The economy models' answers.
class ItemShop : public ShopTableAnswers {
public:
    // Both overrides capture this, so the shop must stay at its address for as long as the host
    // can call these slots. It must not be copied or moved into place after construction.
    explicit ItemShop(MainMenuHost& host) : ShopTableAnswers(host, "Korvas") {
        FlowModelHost& flow = host.flow;
        flow.OverrideSlot(Slot::user_sendEventImmediate, [this](i32 count, const Value* a, Value* r) {
            const std::string handler = count > 2 ? Text(a[2]) : "";
            // Remembers the name for the later variable read. Every event to this model with an
            // argument counts as a question about an item, except onGetPackData, which asks for a
            // pack. The two names are kept apart, so asking for one does not disturb the other.
            if (count > 3 && Text(a[1]) == "HUDPeltoShopAI") {
                (handler == "onGetPackData" ? askedPack : askedItem) = Text(a[3]);
            }
            // The event is only observed: it continues to the original slot with its arguments and
            // result untouched.
            return mHost.flow.CallOriginal(Slot::user_sendEventImmediate, count, a, r);
        });
        flow.OverrideSlot(Slot::user_getAIVariable, [this](i32 count, const Value* a, Value* r) {
            const std::string model = count > 1 ? Text(a[1]) : "";
            const std::string variable = count > 2 ? Text(a[2]) : "";
            if (model == "HUDPeltoShopAI" && (variable == "tWantedItemData" || variable == "tDemandedPackData")) {
                const bool pack = variable == "tDemandedPackData";
                const auto& table = pack ? packs : items;
                // After AddPassive("Shield"), an onGetPackData event with "Pack_Shield_Level2"
                // makes a read of tDemandedPackData find that pack's record. The kind of name and
                // the table must be chosen together.
                const auto it = table.find(pack ? askedPack : askedItem);
                // A name the test did not add is answered with a single nil instead of being
                // passed on, so the model sees it as having no data.
                if (it == table.end()) {
                    r[0] = OVXX::kNil;
                    return 1;
                }
                return List(it->second, r);
            }
            if (model == "UsableItemsManagerAI" &&
                (variable == "tLevelableItemIndexPerName" || variable == "tUsableItemIndexPerName")) {
                // The list is built anew on each read, so names a test adds after construction are
                // seen by the next one.
                Record names;
                for (const std::string& name : variable == "tUsableItemIndexPerName" ? usable : levelable) {
                    names.push_back(Arg::Text(name));
                }
                return List(names, r);
            }
            // The two flags are read at the moment of the question, so a test can change them
            // between steps.
            if (model == "MainAI" && variable == "bCampaignMission") {
                r[0] = B(campaign);
                return 1;
            }
            if (model == "MainAI" && variable == "bHideConsumableMenu") {
                r[0] = B(hideConsumables);
                return 1;
            }
            return mHost.flow.CallOriginal(Slot::user_getAIVariable, count, a, r);
        });
    }
    // Display data of an item: icon, then the name and description keys
    // five and four entries from the end.
    void AddItem(const std::string& name) {
        // The record has ten entries, so the name key at index 5 is five from the end and the
        // description key at index 6 is four from it. Adding or removing an entry behind them
        // would move both. Adding the same item again replaces its record.
        items[name] = {Arg::Text("Tex_" + name),
                       Arg::Number(0),
                       Arg::Number(0),
                       Arg::Number(1),
                       Arg::Number(1),
                       Arg::Text("lbl_" + name),
                       Arg::Text("lbl_" + name + "_desc"),
                       Arg::Number(0),
                       Arg::Number(0),
                       Arg::Number(0)};
    }
    // Display data of the packs of levels 1 to 3 of a passive, priced 100
    // times their level.
    void AddPassive(const std::string& name) {
        // The name is appended without looking for an earlier one, so a second call with the same
        // passive lists it twice, while its item, packs and prices are merely overwritten.
        levelable.push_back(name);
        AddItem(name);
        for (int level = 1; level <= 3; ++level) {
            const std::string pack = "Pack_" + name + "_Level" + std::to_string(level);
            // The four numbers differ from one another, so a mix-up between them shows in a test,
            // and all are exact in binary, so they print without rounding noise.
            packs[pack] = {Arg::Text("PackTex_" + pack),
                           Arg::Number(0.25f),
                           Arg::Number(0.5f),
                           Arg::Number(0.125f),
                           Arg::Number(0.75f),
                           Arg::Number(0),
                           Arg::Text("lbl_effect_" + pack)};
            // Level 2 of "Shield" is stored as Pack_Shield_Level2 at a price of 200.
            prices[pack] = 100.0f * static_cast<float>(level);
        }
    }

    std::map<std::string, Record> items;
    std::map<std::string, Record> packs;
    Texts levelable;
    Texts usable;
    bool campaign = false;
    bool hideConsumables = false;
    std::string askedItem;
    std::string askedPack;
};

// The tablet menu with the two item screens, the arcane screen's and the
// endless summary's item choices, fresh saves and the arcanes Fire,
// Water, Earth and Air.
class ItemScreens {
public:
    // The shop and the image names are built on the host, which works because host is declared
    // before them and members are initialised in the order of declaration.
    ItemScreens() : shop(host), images(host) {
        host.SetTablet(true);
        Texts passive = PassiveScreenParts();
        ok = host.AddScreen("HUDMenuPassif", "TestPassif", CarouselScreen("MenuPassifTablet", passive));
        // Once a screen fails, the short circuit skips the remaining ones, and ok stays false for
        // the test to check.
        ok = ok && host.AddScreen(
                       "HUDMenuConso", "TestConso",
                       CarouselScreen(
                           "MenuConsoTablet",
                           {"MenuConsoTablet_ButtonPct_PassifChoice_Idle button",
                            "MenuConsoTablet_Label_ItemName label", "MenuConsoTablet_Label_ItemDescription label",
                            "MenuConsoTablet_Label_Price label", "CommonTablet_Container_Faith_ItemPrice container",
                            "MenuConsoTablet_ButtonPct_ConsoChoice_Idle button", "Socle container"}));
        ok = ok && host.AddScreen("HUDMenuArcanes", "TestArcanes",
                                  "component MenuArcanesTablet_ButtonPct_PassifChoice_Idle button\n"
                                  "component MenuArcanesTablet_ButtonPct_ConsoChoice_Idle button\n");
        ok = ok && host.AddScreen("HUDMenuSurvivalRecap", "TestRecap",
                                  "component MenuSurvivalRecapTablet_ButtonPct_PassiveChoice_Idle button\n"
                                  "component MenuSurvivalRecapTablet_Label_PassiveName label\n"
                                  "component CommonTablet02_Button_PassiveBtn_Idle_PassiveChoice button\n");
        List("tArcanes", {"Fire", "Water", "Earth", "Air"});
        // Tracing is set up after the screens and arcanes are in place, and the trace is then
        // emptied, so nothing from the setup reaches the first test step.
        host.flow.TraceSlots({Slot::hud_callAction, Slot::hud_finishAction, Slot::hud_finishAllActions});
        host.flow.TracePackage("PeltoShop");
        host.flow.ClearTrace();
    }

    // Runs the body on the menu model and returns the lines traced during it; lines from earlier
    // steps are discarded first.
    Texts Step(const std::function<void(MainMenuAI&)>& body) {
        host.flow.ClearTrace();
        host.Run(body);
        return host.flow.TraceTexts();
    }
    Texts Click(const std::string& button) {
        // The path decides the handler: one containing HUDMenuPassif goes to the passive menu and
        // anything else to the consumable menu, including paths on the arcane or summary screens.
        const bool passive = button.find("HUDMenuPassif") != std::string::npos;
        return Step([&](MainMenuAI& m) {
            if (passive) {
                m.clickOnPassifMenuTablet(S(button.c_str()), OVXX::kNil);
            } else {
                m.clickOnConsoMenuTablet(S(button.c_str()), OVXX::kNil);
            }
        });
    }
    // Replaces the contents of a table variable of the model. Emptying it first keeps a second
    // call from appending to the first.
    void List(const char* variable, const Texts& names) {
        host.As([&](MainMenuAI& m) {
            const Value t = m.GetVariable(S(variable));
            OVXX::table.empty(t);
            for (const std::string& name : names) {
                OVXX::table.add(t, S(name.c_str()));
            }
        });
    }
    // Reads a table variable as texts, counting from 0. Numbers go through Decimal, so a stored 2
    // compares as "2" beside the names.
    Texts Items(const char* variable) {
        Texts items;
        host.As([&](MainMenuAI& m) {
            const Value t = m.GetVariable(S(variable));
            const int size = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < size; ++i) {
                const Value v = OVXX::table.getAt(t, N(static_cast<float>(i)));
                items.push_back(v.type == Value::kTypeNumber ? Decimal(v.GetNumber()) : Text(v));
            }
        });
        return items;
    }
    // A missing entry comes back as the text "nil", which keeps it apart from an entry stored as
    // an empty text.
    std::string Stored(const char* dictionary, const char* entry) {
        std::string text;
        host.flow.RunAs(kMainMenuAI, [&] {
            const Value v = peltoSave::getStoredString(peltoSave::getStoredDictionary(S(dictionary)), S(entry));
            text = v.type == Value::kTypeNil ? "nil" : Text(v);
        });
        return text;
    }
    std::string Selected() { return host.SessionString("Player1", "sSelectedPassivePower"); }
    std::string ChoiceIcons() { return host.Looks({kPassifChoice, kConsoPassifChoice, kArcanesPassifChoice}); }
    // The lines of a trace that start with the prefix.
    static Texts Lines(const Texts& trace, const std::string& prefix) {
        Texts lines;
        for (const std::string& line : trace) {
            // Searching backwards from position 0 can match only at the start of the line, so a
            // prefix occurring further inside does not count.
            if (line.rfind(prefix, 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Must stay the first member: the two below are constructed from it, and are destroyed before
    // it.
    MainMenuHost host;
    ItemShop shop;
    MenuImageNames images;
    bool ok = false;
};

}  // namespace item_menus_test
