// The tablet endless screens of the main menu: the two tower lists'
// highlights, prices and shop animations, a touch on an entry (bought or
// not), the arrows and Back, and the summary screen's tower picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "MainMenuHost.h"
#include "MenuTags.h"
#include "support/MenuSaves.h"

using namespace main_menu_test;

namespace {

// Both the instance name the summary screen is loaded under and the start of its component tags;
// Pictures() relies on that to leave out the two lists' buttons.
constexpr const char* kRecap = "HUDMenuSurvivalRecap";

// The format must take exactly one int: Tag("Tower%02d", 2) gives "Tower02". Text beyond 159
// characters is cut off, not reported.
std::string Tag(const char* format, int n) {
    char tag[160];
    std::snprintf(tag, sizeof tag, format, n);
    return tag;
}

// The entries of a list in walking order: button, highlight, item.
struct ListEntry {
    std::string button;
    std::string highlight;
    std::string item;
    // The price label and the sign next to it are the entry's offer: the tests expect both shown
    // while the item is not owned and both hidden once it is.
    std::string price;
    std::string sign;
};

// Builds the names by rule, with the base list holding towers 1 to 3 and the DLC list towers 1 to
// 5, Easy before Hard. In the DLC list i = 7 gives tower 7 / 2 + 1 = 4, Hard. Highlights(), the
// prices in Reset() and the expected delays all depend on this order.
std::vector<ListEntry> Entries(bool dlc) {
    std::vector<ListEntry> entries;
    const std::string list = dlc ? kDLC : kBase;
    for (int i = 0; i < (dlc ? 10 : 6); ++i) {
        const int n = i / 2 + 1;
        const std::string d = i % 2 == 1 ? "Hard" : "Easy";
        // Buttons and highlights of towers 4 and 5 sit under a different component prefix. The
        // signs below do not follow this split and use CommonTablet for every tower.
        const std::string pfx = list + (n <= 3 ? ".CommonTablet_Button_" : ".CommonTablet02_Button_");
        ListEntry e;
        // A hard button carries the difficulty twice, as in HardTower4_Idle_Hard, while its
        // highlight has it only at the end, as in Tower4_Selected_Hard.
        e.button = pfx + (d == "Hard" ? "HardTower" : "Tower") + std::to_string(n) + "_Idle_" + d;
        e.highlight = pfx + "Tower" + std::to_string(n) + "_Selected_" + d;
        // Items count towers from 0. DLC towers 1 to 3 need the DLC mark because the base list
        // already uses numbers 00 to 02; DLC tower 4 is plain Item_Endless_Tower03_Easy or _Hard.
        e.item = Tag("Item_Endless_Tower%02d", n - 1) + (dlc && n <= 3 ? "DLC_" : "_") + d;
        e.price =
            list + (dlc ? ".MenuEndlessDLCTablet" : ".MenuEndlessTablet") + "_Label_Price_" + d + Tag("Tower%02d", n);
        e.sign = list + ".CommonTablet_Container_Faith_" + d + Tag("Tower%02d", n);
        entries.push_back(e);
    }
    return entries;
}

// Reset() sells under this name and the tests expect the same one, so a pack can be traced back to
// its item.
std::string Pack(const std::string& item) {
    return "Pack_" + item;
}

class MainMenuTabletEndless : public ::testing::Test {
protected:
    // Gives each test a freshly built host; a test may call Reset() again to start over with
    // another layout.
    MainMenuTabletEndless() { Reset(); }

    // A fresh host with the three screens; the component named by without
    // is renamed away.
    void Reset(const std::string& without = "") {
        // The shop and the watch are built on the host, so they are dropped before it and rebuilt
        // after it.
        watch.reset();
        shop.reset();
        host.reset();
        host.emplace();
        shop.emplace(*host);
        watch.emplace(*host);
        for (const auto& [instance, name] : {std::pair{kBase, "TabletEndless"},
                                             {kDLC, "HUDMenuEndlessDLCTablet"},
                                             {kRecap, "HUDMenuSurvivalRecapTablet"}}) {
            std::string text = ScreenTemplate(name);
            // The space after the name keeps a longer name with the same beginning from matching.
            // A screen without the component keeps its text as it is.
            const size_t at = without.empty() ? std::string::npos : text.find("component " + without + " ");
            if (at != std::string::npos) {
                // "component " is 10 characters long, so the name starts at at + 10. Only the name
                // changes; the rest of the component stays in the layout.
                text.replace(at + 10, without.size(), "Renamed_" + without);
            }
            EXPECT_TRUE(watch->Add(instance, name, text)) << name;
        }
        // Tests that need an owned item or a chosen tower set it on top of this fresh save.
        menu_saves::Apply(host->flow, kMainMenuAI, menu_saves::Preset::kFresh);
        host->SetTablet(true);
        // Every entry gets its own price, so a label showing another entry's price is noticed: the
        // base list runs from 100 to 105, the DLC list from 106 to 115.
        float price = 100;
        for (bool dlc : {false, true}) {
            for (const ListEntry& e : Entries(dlc)) {
                shop->Sell(e.item, Pack(e.item), price++);
            }
        }
    }
    // Clears the trace first, so the returned lines come from this body alone and not from the
    // setup or an earlier step.
    Texts Run(const std::function<void(MainMenuAI&)>& body) {
        host->flow.ClearTrace();
        host->Run(body);
        return host->flow.TraceTexts();
    }
    Texts Click(const std::string& tag) {
        return Run([&](MainMenuAI& m) {
            // The test has to look for the DLC name, since "HUDMenuEndless" is also the beginning
            // of "HUDMenuEndlessDLC". Any other tag goes to the base list's handler.
            if (tag.find("HUDMenuEndlessDLC") != std::string::npos) {
                m.handleEndlessDLCTabletMenuClick(S(tag.c_str()), B(false));
            } else {
                m.handleEndlessTabletMenuClick(S(tag.c_str()), B(false));
            }
        });
    }
    // One character per entry in the order of Entries(), so "000100" means that only the fourth
    // highlight, tower 2 Hard, is shown.
    std::string Highlights(bool dlc) {
        std::string looks;
        for (const ListEntry& e : Entries(dlc)) {
            looks += host->Visible(e.highlight);
        }
        return looks;
    }
    // Reads the saved choice as the main menu's AI. A missing value comes back as "nil", which
    // keeps it apart from a stored empty string.
    std::string StoredTower() {
        std::string text;
        host->flow.RunAs(kMainMenuAI, [&] {
            const Value v =
                peltoSave::getStoredString(peltoSave::getStoredDictionary(S("EndlessPreferences")), S("Tower"));
            text = v.type == Value::kTypeNil ? "nil" : Text(v);
        });
        return text;
    }
    // The summary's tower pictures that are shown.
    Texts Pictures() {
        Texts shown;
        for (const std::string& tag : watch->Tags()) {
            // The difficulty ending separates tower pictures from other buttons such as Back,
            // whose tags stop at _Idle.
            const bool picture = tag.find("_Button_") != std::string::npos &&
                                 (tag.ends_with("_Idle_Easy") || tag.ends_with("_Idle_Hard"));
            if (picture && tag.find(kRecap) == 0 && host->Visible(tag) == "1") {
                shown.push_back(tag);
            }
        }
        return shown;
    }
    // Keeps the order of the trace. rfind with position 0 can match only at the start of the line,
    // so a prefix appearing later in a line does not count.
    static Texts Starting(const Texts& trace, const std::string& prefix) {
        Texts lines;
        std::copy_if(trace.begin(), trace.end(), std::back_inserter(lines),
                     [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
        return lines;
    }

    // Members are destroyed in reverse order, so the watch and the shop go before the host they
    // were built on; keep the host first.
    std::optional<MainMenuHost> host;
    std::optional<MenuShopAnswers> shop;
    std::optional<ScreenWatch> watch;
};

// Ends at the open parenthesis, so a test can append the expected arguments or use it as a filter.
const char* kLaunchShopButton = "send u0 HUDAnimationFactory.onLaunchHUDSpecificShopButton(";

}  // namespace

// The cases share one host, so each also checks that the highlight of the case before it is gone.
// The last one, with no mission, must clear a DLC highlight.
TEST_F(MainMenuTabletEndless, TheChosenMissionHighlightsOneEntryOfItsListOnly) {
    struct Case {
        const char* mission;
        const char* base;
        const char* dlc;
    };
    // The L number counts from 0: L03_Easy is tower 4 Easy, entry index 3 * 2 + 0 = 6, hence the 1
    // in seventh place.
    const Case cases[] = {
        {"MissionEndless_L00_Easy", "100000", "0000000000"},
        {"MissionEndless_L01_Hard", "000100", "0000000000"},
        {"MissionEndless_L02_Hard", "000001", "0000000000"},
        // "DLC01" decides, though the name holds "01" and "L01".
        {"DLC01/DLC01_MissionEndless_L01_Hard", "000000", "0001000000"},
        {"DLC01/DLC01_MissionEndless_L03_Easy", "000000", "0000001000"},
        {"DLC01/DLC01_MissionEndless_L04_Hard", "000000", "0000000001"},
        {"", "000000", "0000000000"},
    };
    for (const Case& c : cases) {
        host->SetText("sChosenMission", c.mission);
        Run([](MainMenuAI& m) {
            m.refreshEndlessTabletTowerList();
            m.refreshEndlessDLCTabletTowerList();
        });
        EXPECT_EQ(Highlights(false), c.base) << c.mission;
        EXPECT_EQ(Highlights(true), c.dlc) << c.mission;
    }
}

TEST_F(MainMenuTabletEndless, NothingOwnedShowsEveryPriceWithStaggeredAnimations) {
    const Texts base = Run([](MainMenuAI& m) { m.refreshEndlessTabletTowerList(); });
    // Entry i waits i * 2/15 of a second, printed with six significant digits: entry 3 gives 0.4
    // and entry 5 gives 0.666667.
    const char* baseDelays[] = {"0", "0.133333", "0.266667", "0.4", "0.533333", "0.666667"};
    Texts expected;
    float price = 100;
    const std::vector<ListEntry> entries = Entries(false);
    for (size_t i = 0; i < entries.size(); ++i) {
        expected.push_back(std::string(kLaunchShopButton) + "s:" + entries[i].button +
                           ", s:MainMenuAI, n:" + baseDelays[i] + ")");
        EXPECT_EQ(host->Looks({entries[i].price, entries[i].sign}), "11") << entries[i].price;
        // Counts up in the same order in which Reset() set the prices. EXPECT_EQ evaluates its
        // arguments once, so the increment inside it is sound.
        EXPECT_EQ(host->LabelText(entries[i].price), Tag("%d", static_cast<int>(price++))) << entries[i].price;
    }
    EXPECT_EQ(Starting(base, kLaunchShopButton), expected);
    EXPECT_EQ(host->Visible("HUDMenuEndless.CommonTablet_Button_RightArrow_Idle"), "1");
    // The filter lets every HUDManagerAI message through, so this also proves that the refresh
    // sends just one, for the first entry.
    EXPECT_EQ(Starting(base, "send u0 HUDManagerAI"),
              (Texts{"send u0 HUDManagerAI.onStartHUD(s:HUDMenuEndless.CommonTablet_Button_Tower1_Idle_Easy)"}));

    // The DLC list starts one step later and ends at 1.333 s.
    const Texts dlc = Starting(Run([](MainMenuAI& m) { m.refreshEndlessDLCTabletTowerList(); }), kLaunchShopButton);
    // Must stop the test on failure, because front() and back() below are undefined on an empty
    // list.
    ASSERT_EQ(dlc.size(), 10u);
    // Here entry i waits (i + 1) * 2/15 of a second: 0.133333 for the first and 10 * 2/15 =
    // 1.33333 for the tenth.
    EXPECT_EQ(dlc.front(), std::string(kLaunchShopButton) +
                               "s:HUDMenuEndlessDLC.CommonTablet_Button_Tower1_Idle_Easy, " +
                               "s:MainMenuAI, n:0.133333)");
    EXPECT_EQ(dlc.back(), std::string(kLaunchShopButton) +
                              "s:HUDMenuEndlessDLC.CommonTablet02_Button_HardTower5_Idle_Hard, " +
                              "s:MainMenuAI, n:1.33333)");
    // Labels count towers from 1, items from 0.
    EXPECT_EQ(host->LabelText("HUDMenuEndless.MenuEndlessTablet_Label_Price_EasyTower01"),
              Tag("%d", static_cast<int>(shop->prices.at(Pack("Item_Endless_Tower00_Easy")))));
}

TEST_F(MainMenuTabletEndless, AnOwnedEntryShowsNoOfferAndAMissingLabelOrSignChangesNothing) {
    // Item numbers are one below the tower's: these are tower 2 Hard of the base list and tower 1
    // Easy of the DLC list.
    host->SetStored("InApp", "Item_Endless_Tower01_Hard", B(true));
    host->SetStored("InApp", "Item_Endless_Tower00DLC_Easy", B(true));
    // Shown beforehand, so that finding them hidden afterwards proves the refresh hid them.
    for (const char* tag : {"HUDMenuEndless.MenuEndlessTablet_Label_Price_HardTower02",
                            "HUDMenuEndless.CommonTablet_Container_Faith_HardTower02"}) {
        host->SetVisible(tag, true);
    }
    const Texts trace = Run([](MainMenuAI& m) {
        m.refreshEndlessTabletTowerList();
        m.refreshEndlessDLCTabletTowerList();
    });
    EXPECT_EQ(host->Looks({"HUDMenuEndless.MenuEndlessTablet_Label_Price_HardTower02",
                           "HUDMenuEndless.CommonTablet_Container_Faith_HardTower02",
                           "HUDMenuEndlessDLC.MenuEndlessDLCTablet_Label_Price_EasyTower01",
                           "HUDMenuEndlessDLC.CommonTablet_Container_Faith_EasyTower01"}),
              "0000");
    const Texts launches = Starting(trace, kLaunchShopButton);
    // One owned entry in each list drops out: 6 - 1 and 10 - 1.
    EXPECT_EQ(launches.size(), 5u + 9u);
    for (const std::string& line : launches) {
        EXPECT_EQ(line.find("HUDMenuEndless.CommonTablet_Button_HardTower2_Idle_Hard"), std::string::npos) << line;
        // Starts at "DLC." because the base list has a button with the same ending, which is not
        // owned and does get its animation.
        EXPECT_EQ(line.find("DLC.CommonTablet_Button_Tower1_Idle_Easy"), std::string::npos) << line;
    }
    // The shop must not even be asked about the pack of an owned item.
    EXPECT_EQ(std::count(shop->asks.begin(), shop->asks.end(), Pack("Item_Endless_Tower01_Hard")), 0);

    // Without its sign the entry's label keeps its look and text, and the
    // entry gets no animation.
    for (const char* missing :
         {"CommonTablet_Container_Faith_EasyTower03", "MenuEndlessTablet_Label_Price_EasyTower03"}) {
        // Also discards the owned items set above, so the missing component alone accounts for 5
        // animations instead of 6.
        Reset(missing);
        const auto before = watch->State();
        const Texts again = Starting(Run([](MainMenuAI& m) { m.refreshEndlessTabletTowerList(); }), kLaunchShopButton);
        EXPECT_EQ(again.size(), 5u) << missing;
        // The part "EasyTower03" is common to the label and the sign, so whichever of the two is
        // left is covered in both rounds.
        for (const auto& [tag, state] : watch->Changes(before)) {
            EXPECT_EQ(tag.find("EasyTower03"), std::string::npos) << tag;
        }
        for (const std::string& line : again) {
            EXPECT_EQ(line.find("Tower3_Idle_Easy"), std::string::npos) << line;
        }
    }
}

// The earlier choice, tower 1 Easy, is none of the entries touched below, so any write to the
// mission, the tower number or the save would show.
TEST_F(MainMenuTabletEndless, TouchingAnUnownedEntryOnlyAsksTheShop) {
    host->SetText("sChosenMission", "MissionEndless_L00_Easy");
    host->flow.SetVar(kMainMenuAI, "nChosenTower", FlowModelHost::Arg::Number(1));
    host->SetStoredString("EndlessPreferences", "Tower", S("MissionEndless_L00_Easy"));
    struct Case {
        const char* tag;
        const char* pack;
        // Passed on as the last argument of the purchase request; it differs between the two
        // lists.
        const char* menu;
    };
    const Case cases[] = {
        {"HUDMenuEndless.CommonTablet_Button_HardTower2_Idle_Hard", "Item_Endless_Tower01_Hard", "MenuEndless"},
        {"HUDMenuEndless.CommonTablet_Button_HardTower1_Idle_Hard", "Item_Endless_Tower00_Hard", "MenuEndless"},
        // DLC tower 1 is a different item from the base tower 1.
        {"HUDMenuEndlessDLC.CommonTablet_Button_HardTower1_Idle_Hard", "Item_Endless_Tower00DLC_Hard",
         "MenuEndlessDLC"},
        {"HUDMenuEndlessDLC.CommonTablet02_Button_Tower5_Idle_Easy", "Item_Endless_Tower04_Easy", "MenuEndlessDLC"},
    };
    for (const Case& c : cases) {
        const auto before = watch->State();
        const Texts trace = Click(c.tag);
        // Compares the whole trace, so an extra message of any kind fails the case as well.
        EXPECT_EQ(trace, (Texts{"send u0 FreemiumGameplayManagerAI.onWantToPurchasePack(s:" + Pack(c.pack) +
                                ", s:MainMenuAI, s:onProductPurchased, s:" + c.menu + ")"}))
            << c.tag;
        EXPECT_TRUE(watch->Changes(before).empty()) << c.tag;
        EXPECT_EQ(host->Var("sChosenMission"), "s:MissionEndless_L00_Easy");
        EXPECT_EQ(host->Var("nChosenTower"), "n:1");
        EXPECT_EQ(StoredTower(), "MissionEndless_L00_Easy");
    }
    // An item no pack holds: nothing at all.
    shop->packsOfItem.erase("Item_Endless_Tower02_Easy");
    // The entry is still unowned, but with no pack to offer there is no purchase request either.
    EXPECT_TRUE(Click("HUDMenuEndless.CommonTablet_Button_Tower3_Idle_Easy").empty());
}

TEST_F(MainMenuTabletEndless, TouchingAnOwnedEntryChoosesItAndGoesBackToTheSummary) {
    // One tower under three counts: item 02 and mission L02 count from 0, while the button and
    // nChosenTower say 3.
    host->SetStored("InApp", "Item_Endless_Tower02_Hard", B(true));
    const Texts trace = Click("HUDMenuEndless.CommonTablet_Button_HardTower3_Idle_Hard");
    EXPECT_EQ(host->Var("sChosenMission"), "s:MissionEndless_L02_Hard");
    EXPECT_EQ(host->Var("nChosenTower"), "n:3");
    EXPECT_EQ(StoredTower(), "MissionEndless_L02_Hard");
    // The order matters here: the mission is loaded before the change of screen is sent.
    EXPECT_EQ(trace, (Texts{"now u0 MainAI.onLoadMissionXML(s:MissionEndless_L02_Hard)",
                            "send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuEndless.Container, "
                            "s:HUDMenuSurvivalRecap.Container, n:1, n:0)"}));
    EXPECT_EQ(Pictures(), (Texts{"HUDMenuSurvivalRecap.CommonTablet_Button_HardTower3_Idle_Hard"}));
    EXPECT_EQ(host->LabelText("HUDMenuSurvivalRecap.MenuSurvivalRecapTablet_Label_TowerName"),
              "T:lbl_endless_mission3_description");
    EXPECT_EQ(host->LabelText("HUDMenuSurvivalRecap.MenuSurvivalRecapTablet_Label_TowerDifficulty"),
              "T:btn_launch_hard");

    // From DLC tower 4 on the item has no DLC mark, yet the mission and the description key must
    // still be the DLC ones.
    host->SetStored("InApp", "Item_Endless_Tower03_Easy", B(true));
    const Texts dlc = Click("HUDMenuEndlessDLC.CommonTablet02_Button_Tower4_Idle_Easy");
    EXPECT_EQ(host->Var("sChosenMission"), "s:DLC01/DLC01_MissionEndless_L03_Easy");
    EXPECT_EQ(host->Var("nChosenTower"), "n:4");
    EXPECT_EQ(dlc.back(),
              "send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuEndlessDLC.Container, "
              "s:HUDMenuSurvivalRecap.Container, n:1, n:0)");
    // The previous picture is hidden: one picture only.
    EXPECT_EQ(Pictures(), (Texts{"HUDMenuSurvivalRecap.CommonTablet02_Button_Tower4_Idle_Easy"}));
    EXPECT_EQ(host->LabelText("HUDMenuSurvivalRecap.MenuSurvivalRecapTablet_Label_TowerName"),
              "T:lbl_dlc1_mission4_description");
    // Holds the full tag of the picture now shown, not a tower number.
    EXPECT_EQ(host->Var("sLastTowerChosen"), "s:HUDMenuSurvivalRecap.CommonTablet02_Button_Tower4_Idle_Easy");
}

// A new save has no tower: the summary hides the last picture and leaves
// the tower's name and difficulty empty, never a key missing its end.
TEST_F(MainMenuTabletEndless, NoTowerChosenLeavesTheSummarysTowerTextsEmpty) {
    const std::string name = "HUDMenuSurvivalRecap.MenuSurvivalRecapTablet_Label_TowerName";
    const std::string difficulty = "HUDMenuSurvivalRecap.MenuSurvivalRecapTablet_Label_TowerDifficulty";
    // A tower is chosen first so that the summary has something to clear.
    host->SetStored("InApp", "Item_Endless_Tower00_Easy", B(true));
    Click("HUDMenuEndless.CommonTablet_Button_Tower1_Idle_Easy");
    ASSERT_EQ(host->LabelText(difficulty), "T:btn_launch_easy");
    // If no picture were shown here, the empty results below would prove nothing, so the test
    // stops.
    ASSERT_EQ(Pictures().size(), 1u);
    host->SetText("sChosenMission", "");
    Run([](MainMenuAI& m) { m.refreshSurvivalRecapTower(); });
    EXPECT_TRUE(Pictures().empty());
    EXPECT_EQ(host->LabelText(name), "");
    EXPECT_EQ(host->LabelText(difficulty), "");
}

TEST_F(MainMenuTabletEndless, ArrowsAndBackMoveBetweenTheScreens) {
    struct Case {
        const char* tag;
        // The arguments of onAnimateHUDMenu: the screen left, the screen entered and two numbers
        // that differ between Back and each arrow.
        const char* animation;
        const char* start;  // the list refreshed, "" for none
    };
    const Case cases[] = {
        {"HUDMenuEndless.CommonTablet_Button_Back_Idle",
         "(s:HUDMenuEndless.Container, s:HUDMenuSurvivalRecap.Container, n:1, n:0)", ""},
        {"HUDMenuEndless.CommonTablet_Button_RightArrow_Idle",
         "(s:HUDMenuEndless.Container, s:HUDMenuEndlessDLC.Container, n:-1, n:1)",
         "HUDMenuEndlessDLC.CommonTablet_Button_Tower1_Idle_Easy"},
        {"HUDMenuEndlessDLC.CommonTablet_Button_Back_Idle",
         "(s:HUDMenuEndlessDLC.Container, s:HUDMenuSurvivalRecap.Container, n:1, n:0)", ""},
        {"HUDMenuEndlessDLC.CommonTablet_Button_LeftArrow_Idle",
         "(s:HUDMenuEndlessDLC.Container, s:HUDMenuEndless.Container, n:1, n:1)",
         "HUDMenuEndless.CommonTablet_Button_Tower1_Idle_Easy"},
    };
    for (const Case& c : cases) {
        // Opening a list also starts its shop animations; the filter keeps those out, so only the
        // HUDManagerAI messages are compared.
        const Texts trace = Starting(Click(c.tag), "send u0 HUDManagerAI.");
        Texts expected = {std::string("send u0 HUDManagerAI.onAnimateHUDMenu") + c.animation};
        // Back refreshes no list, so for it the animation must be the only message. For an arrow
        // the list's start must come after the animation.
        if (*c.start != '\0') {
            expected.push_back(std::string("send u0 HUDManagerAI.onStartHUD(s:") + c.start + ")");
        }
        EXPECT_EQ(trace, expected) << c.tag;
    }
}

TEST_F(MainMenuTabletEndless, UnreadableNamesAndGarbageTagsFaultNothing) {
    // Unreadable digits read as tower 1.
    const std::pair<const char*, Texts> cases[] = {
        {"", {}},
        {"x", {}},
        {"_L", {}},
        {"DLC01/_L9", {}},
        {"MissionEndless_Lxx_Hard", {"HUDMenuSurvivalRecap.CommonTablet_Button_HardTower1_Idle_Hard"}},
    };
    // The four names without a picture come first, while none has been shown yet; the last one
    // then has to bring up exactly one.
    for (const auto& [mission, pictures] : cases) {
        host->SetText("sChosenMission", mission);
        Run([](MainMenuAI& m) { m.refreshSurvivalRecapTower(); });
        EXPECT_EQ(Pictures(), pictures) << mission;
    }
    // Each tag goes to both handlers directly, since Click() would pick just one of them.
    for (const std::string& garbage : GarbageTags()) {
        const auto before = watch->State();
        Run([&](MainMenuAI& m) {
            m.handleEndlessTabletMenuClick(S(garbage.c_str()), B(false));
            m.handleEndlessDLCTabletMenuClick(S(garbage.c_str()), B(false));
        });
        // Checks that nothing changed on the watched screens; the tag is cut to 60 characters to
        // keep a failure message readable.
        EXPECT_TRUE(watch->Changes(before).empty()) << garbage.substr(0, 60);
    }
}
