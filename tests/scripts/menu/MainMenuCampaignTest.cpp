// The campaign chapter screens of the main menu: the chapter refresh from
// the progression, the offer of a chapter not owned and its way back, the
// tablet campaign screen's chapter buttons and the console chapter pages'
// arrows, launch and back.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "MainMenuHost.h"
#include "MenuTags.h"
#include "support/MenuSaves.h"

using namespace main_menu_test;
using menu_saves::Preset;

namespace {

using Changes = std::map<std::string, std::string>;

// The full trace line expected when chapter 2's offer appears. Tests compare it as one whole text,
// so the argument order and the way the number is written both count.
constexpr const char* kOffer =
    "send u0 HUDAnimationFactory.onLaunchHUDSpecificShopButton("
    "s:HUDMenuMission2.MenuMissionTablet2_Button_BuyCampaign_Idle, s:MainMenuAI, n:0.4)";

// Builds the trace line expected for a purchase request. Only the pack name varies; the receiver,
// the callback name and its argument are fixed, so any drift in them fails each test that uses
// this.
std::string Purchase(const std::string& pack) {
    return "send u0 FreemiumGameplayManagerAI.onWantToPurchasePack(s:" + pack +
           ", s:MainMenuAI, s:onProductPurchased, s:MenuCampaign)";
}

// Fixture that drives the menu model through a host and reads the effect in three ways: the sends
// a call leaves in the trace, the model's variables, and the difference between two screen
// snapshots taken by the watcher. A test usually sets the device kind and the saves first, takes a
// snapshot, makes the call and then compares.
class MainMenuCampaign : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so building the host here means no
    // saves, prices or looks carry over from one test to the next.
    MainMenuCampaign() { Reset(); }

    // A fresh host with the three tablet mission menus and the console
    // chapter pages.
    void Reset(const std::string& renamed = "") {
        // The watcher is built on the host, so it is dropped before the host and rebuilt after it.
        // Turning the order round would leave it tied to a destroyed host.
        watch.reset();
        host.reset();
        host.emplace();
        watch.emplace(*host);
        for (int c = 1; c <= 3; ++c) {
            const std::string n = std::to_string(c);
            std::string text = PackTemplate("HUDMenuMissionTablet" + n);
            if (!renamed.empty()) {
                // The leading word and the trailing space make the match exact: renaming
                // MenuMissionTablet2_Label_Chapter must not hit
                // MenuMissionTablet2_Label_ChapterName. A name that a template does not hold
                // leaves that template as it is, so one call can pass a chapter 2 name through all
                // three.
                const size_t at = text.find("component " + renamed + " ");
                if (at != std::string::npos) {
                    // The offset 10 is the length of "component " with its space, so only the name
                    // is replaced. The component stays in the screen under a new name, and a
                    // lookup by the old one finds nothing.
                    text.replace(at + 10, renamed.size(), "Renamed_" + renamed);
                }
            }
            EXPECT_TRUE(watch->Add("HUDMenuMission" + n, "HUDMenuMissionTablet" + n, text)) << c;
            EXPECT_TRUE(watch->AddConsole("HUDMenuCampaign" + n)) << c;
        }
        // The mission texts expected further down follow from this name: in lower case with a
        // suffix it gives mission_chapter2_07_name, _description and _objective.
        host->resources["Mission07"] = "Mission_Chapter2_07";
        host->resources["Mission01"] = "Mission_Chapter1_01";
        Price(N(300));
    }
    // Replaces the shop's price lookup. The value is captured by copy because the lambda outlives
    // this call, and the lookup answers with two results, the price and a nil. A later call takes
    // the place of the earlier one, which is how tests swap the default 300 for something else.
    void Price(const Value& price) {
        host->flow.OverridePackage("PeltoShop", "getPackPrice", [price](i32, const Value*, Value* r) {
            r[0] = price;
            r[1] = OVXX::kNil;
            return 2;
        });
    }
    // Call this before any SetStored, so that single stored values lie on top of the preset.
    void Saves(Preset preset) { menu_saves::Apply(host->flow, kMainMenuAI, preset); }
    // Var gives a value with a type mark in front, such as "n:7", so the first two characters are
    // cut before parsing. If no number follows, std::stof throws and the test fails.
    float LastAvailable() { return std::stof(host->Var("nLastMissionAvailable").substr(2)); }
    // Clears the trace before the call, so the result holds only the sends made by this body.
    // Comparing it with a full list therefore also proves that nothing else was sent; an empty
    // list means the call stayed silent.
    Texts Run(const std::function<void(MainMenuAI&)>& body) {
        host->flow.ClearTrace();
        host->Run(body);
        return host->flow.TraceTexts("send ");
    }
    Texts Screen(const std::string& tag) {
        return Run([&](MainMenuAI& m) { m.clickCampaignScreen(S(tag.c_str()), B(false)); });
    }
    Texts Menu(const std::string& tag, bool pad = false) {
        return Run([&](MainMenuAI& m) { m.clickCampaignMenu(S(tag.c_str()), B(pad)); });
    }
    // Matches one whole line anywhere in the trace, for calls where further sends are allowed.
    // Where the full set of sends matters, compare the whole list instead.
    static bool Has(const Texts& trace, const std::string& line) {
        return std::find(trace.begin(), trace.end(), line) != trace.end();
    }
    // Shown ("1"), hidden ("0") or missing ("-") for each tablet mission
    // button 1 to 15.
    std::string TabletButtons() {
        std::string looks;
        for (int i = 1; i <= 15; ++i) {
            char tag[96];
            // Each chapter holds five missions, and integer division finds the screen: mission 5
            // gives 4 / 5 + 1 = 1, mission 6 gives 5 / 5 + 1 = 2 and mission 15 gives 14 / 5 + 1 =
            // 3. The mission number is padded to two digits, as in the button names.
            std::snprintf(tag, sizeof tag, "HUDMenuMission%d.CommonTablet02_Button_Mission%02d_Idle", (i - 1) / 5 + 1,
                          i);
            looks += host->Visible(tag);
        }
        return looks;
    }

    std::optional<MainMenuHost> host;
    std::optional<ScreenWatch> watch;
};

}  // namespace

TEST_F(MainMenuCampaign, RefreshWalksEveryMissionAndStopsTheChoiceAtTheChapter) {
    host->SetTablet(true);
    Saves(Preset::kMissions1To7);
    // Missions 1 to 7 are open and a chapter ends at five times its number. Chapter 1 is therefore
    // capped at 5, chapter 2 ends at 10 and keeps 7, and chapter 3 has no open mission of its own
    // and falls back to 7 as well.
    for (const auto& [chapter, last] : {std::pair{1, 5.0f}, {2, 7.0f}, {3, 7.0f}}) {
        host->Run([&](MainMenuAI& m) { m.refreshChapterMissions(N(static_cast<float>(chapter))); });
        EXPECT_EQ(LastAvailable(), last) << chapter;
        // All fifteen buttons follow the progression, whatever the chapter.
        EXPECT_EQ(TabletButtons(), "111111100000000") << chapter;
    }
    // The last available mission's overlay shows, the others are hidden.
    EXPECT_EQ(host->Looks({"HUDMenuMission2.CommonTablet02_Button_Mission06_Validated",
                           "HUDMenuMission2.CommonTablet02_Button_Mission07_Validated"}),
              "01");
    // Chapter 3 was the last one refreshed in the loop, so its labels must carry its own two-digit
    // number, although the last available mission lies in chapter 2.
    EXPECT_EQ(host->LabelText("HUDMenuMission3.MenuMissionTablet3_Label_Chapter"), "T:lbl_ChapterTag03");
    EXPECT_EQ(host->LabelText("HUDMenuMission3.MenuMissionTablet3_Label_ChapterName"), "T:lbl_TitleCampaign03");
}

// Winning a mission leaves its mark on its chapter's screen; a mission not
// won, or won but no longer open, has none; a chapter with no mission open
// has no play button.
TEST_F(MainMenuCampaign, AWonMissionShowsItsFinishedMark) {
    host->SetTablet(true);
    Saves(Preset::kFresh);
    host->SetStored("CampaignProgression", "bMission01Availabled", B(true));
    host->SetStored("CampaignProgression", "bMission01Finished", B(true));
    host->SetStored("CampaignProgression", "bMission02Availabled", B(true));
    host->SetStored("CampaignProgression", "bMission02Finished", B(false));
    // Mission 07 is marked as won but never made available, the "no longer open" case: its
    // finished mark must stay hidden.
    host->SetStored("CampaignProgression", "bMission07Finished", B(true));
    host->Run([](MainMenuAI& m) { m.refreshChapterMissions(N(1)); });
    EXPECT_EQ(TabletButtons(), "110000000000000");
    EXPECT_EQ(host->Looks({"HUDMenuMission1.CommonTablet_Container_MissionFinished_01",
                           "HUDMenuMission1.CommonTablet_Container_MissionFinished_02",
                           "HUDMenuMission1.CommonTablet_Container_MissionFinished_03",
                           "HUDMenuMission2.CommonTablet_Container_MissionFinished_07"}),
              "1000");
    EXPECT_EQ(LastAvailable(), 2.0f);
    // Chapter 1 has missions to play; chapter 2, none open, no play button.
    host->Run([](MainMenuAI& m) { m.refreshChapterMissions(N(2)); });
    // The first two looks come from the earlier refresh of chapter 1 and must survive the refresh
    // of chapter 2. On each screen the button and its label have to agree, hence "11" followed by
    // "00".
    EXPECT_EQ(host->Looks({"HUDMenuMission1.CommonTablet_Button_EmptyBtn_Idle_Play",
                           "HUDMenuMission1.CommonTablet_Label_EmptyBtn_Idle_Play",
                           "HUDMenuMission2.CommonTablet_Button_EmptyBtn_Idle_Play",
                           "HUDMenuMission2.CommonTablet_Label_EmptyBtn_Idle_Play"}),
              "1100");
}

// A number 1 and the text "true" are stored beside a real true and a real false. Only the real
// true may open a mission, so a plain truthiness check in the model would fail here with missions
// 2 and 3 showing.
TEST_F(MainMenuCampaign, OnlyStoredBooleansMakeAMissionAvailable) {
    host->SetTablet(true);
    Saves(Preset::kFresh);
    host->SetStored("CampaignProgression", "bMission01Availabled", B(true));
    host->SetStored("CampaignProgression", "bMission02Availabled", N(1));
    host->SetStored("CampaignProgression", "bMission03Availabled", S("true"));
    host->SetStored("CampaignProgression", "bMission04Availabled", B(false));
    host->Run([](MainMenuAI& m) { m.refreshChapterMissions(N(1)); });
    EXPECT_EQ(TabletButtons(), "100000000000000");
    EXPECT_EQ(LastAvailable(), 1.0f);
}

TEST_F(MainMenuCampaign, AFreshOwnedChapterOpensOnItsOnlyAvailableMission) {
    host->SetTablet(true);
    Saves(Preset::kFresh);
    host->SetStored("CampaignProgression", "bMission01Availabled", B(true));
    // The item number counts from zero while the button counts from one: Campaign02 is owned
    // through Tower01, and Campaign01 through Tower00.
    host->SetStored("InApp", "Item_Campaign_Tower01", B(true));
    const Texts trace = Screen("HUDMenuCampaign.CommonTablet_Button_Campaign02_Idle");
    // Chapter 2 is owned but none of its missions is open, so the choice falls back to Mission01
    // in chapter 1. The screen that slides in is still chapter 2's.
    EXPECT_EQ(host->Var("sChosenMission"), "s:Mission01");
    EXPECT_EQ(LastAvailable(), 1.0f);
    EXPECT_EQ(TabletButtons(), "100000000000000");
    EXPECT_EQ(trace, (Texts{"send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuCampaign.Container, "
                            "s:HUDMenuMission2.Container, n:-1, n:0)"}));
}

TEST_F(MainMenuCampaign, AChapterNotOwnedIsAPurchaseRequestAndNothingMore) {
    host->SetTablet(true);
    Saves(Preset::kFresh);
    host->SetStored("CampaignProgression", "bMission01Availabled", B(true));
    struct Case {
        const char* tag;
        const char* pack;
    };
    // The last tag does contain 01, but after the shorter "Common_" prefix, and still asks for the
    // bare pack. A number counts only within the full CommonTablet button name.
    const Case cases[] = {
        {"HUDMenuCampaign.CommonTablet_Button_Campaign01_Idle", "Pack_Campaign1"},
        // No readable digits: the bare pack, which the catalogue refuses.
        {"HUDMenuCampaign.CommonTablet_Button_Campaign_Idle", "Pack_Campaign"},
        {"HUDMenuCampaign.CommonTablet_Button_CampaignXY_Idle", "Pack_Campaign"},
        {"HUDMenuCampaign.Common_Button_Campaign01_Idle", "Pack_Campaign"},
    };
    // Ownership is the stored boolean only.
    host->SetStored("InApp", "Item_Campaign_Tower00", S("true"));
    // The item name without digits is set to a real true on purpose. Tags whose number cannot be
    // read must still end in a purchase request, not pass as owned through this entry.
    host->SetStored("InApp", "Item_Campaign_Tower", B(true));
    // Taken after the saves are in place, so the empty difference below speaks only for the four
    // taps: a refused chapter may send its request but must not touch a component.
    const auto before = watch->State();
    for (const Case& c : cases) {
        EXPECT_EQ(Screen(c.tag), Texts{Purchase(c.pack)}) << c.tag;
    }
    EXPECT_EQ(watch->Changes(before), Changes{});
    EXPECT_EQ(host->Var("sChosenMission"), "s:");

    // Owned, the same button opens the chapter.
    Saves(Preset::kFresh);
    host->SetStored("CampaignProgression", "bMission01Availabled", B(true));
    host->SetStored("InApp", "Item_Campaign_Tower00", B(true));
    const Texts opened = Screen(cases[0].tag);
    EXPECT_EQ(opened, (Texts{"send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuCampaign.Container, "
                             "s:HUDMenuMission1.Container, n:-1, n:0)"}));
    EXPECT_EQ(host->Var("sChosenMission"), "s:Mission01");
}

TEST_F(MainMenuCampaign, BackAndOtherTagsOfTheCampaignScreen) {
    host->SetTablet(true);
    EXPECT_EQ(Screen("HUDMenuCampaign.CommonTablet_Button_Back_Idle"),
              (Texts{"send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuCampaign.Container, s:HUDMenuMain.Container, "
                     "n:1, n:0)"}));
    // The snapshot comes after the Back tap, so only the garbage tags are measured. Each must send
    // nothing and change nothing.
    const auto before = watch->State();
    for (const std::string& garbage : GarbageTags()) {
        EXPECT_EQ(Screen(garbage), Texts{}) << garbage.substr(0, 60);
    }
    EXPECT_EQ(watch->Changes(before), Changes{});
}

// The pack's tablet mission menu of chapter 2: the offer, then the owned
// chapter after the purchase.
TEST_F(MainMenuCampaign, TheOfferAndTheOwnedChapterOnThePackScreen) {
    host->SetTablet(true);
    Saves(Preset::kMissions1To7);
    // Both comparisons below use this one snapshot. The second list is thus the sum of offer and
    // purchase, and an entry missing from it, such as UnlockMission or the mission locks, has
    // returned to its first look.
    const auto initial = watch->State();
    const Texts trace = Run([](MainMenuAI& m) { m.showChapterOffer(N(2)); });
    EXPECT_EQ(trace, Texts{kOffer});
    const std::string m2 = "HUDMenuMission2.";
    // Each value starts with 1 for shown or 0 for hidden, followed by the component's text if
    // there is one. "1300" is a shown label reading 300, and "010" further down is a hidden button
    // reading 10.
    EXPECT_EQ(watch->Changes(initial), (Changes{
                                           {m2 + "UnlockMission", "1"},
                                           {m2 + "CommonTablet_Container_MissionLocked_07", "0i"},
                                           {m2 + "CommonTablet_Container_MissionLocked_08", "0i"},
                                           {m2 + "CommonTablet_Container_MissionLocked_09", "0i"},
                                           {m2 + "CommonTablet_Container_MissionLocked_10", "0i"},
                                           {m2 + "MenuMissionTablet2_Label_CampaignPrice", "1300"},
                                           {m2 + "CommonTablet02_Button_Mission06_Idle", "06"},
                                           {m2 + "CommonTablet_Button_EmptyBtn_Idle_Play", "0"},
                                           {m2 + "CommonTablet_Label_EmptyBtn_Idle_Play", "0ilbl_play"},
                                           {m2 + "MenuMissionTablet2_Label_TextMission", "0"},
                                           {m2 + "MenuMissionTablet2_Label_TitleMission", "0lbl_chapter_locked_title"},
                                           {m2 + "MenuMissionTablet2_Label_ObjectiveMission", "0lbl_chapter_locked"},
                                           {m2 + "MenuMissionTablet2_Label_Chapter", "1T:lbl_ChapterTag02"},
                                           {m2 + "MenuMissionTablet2_Label_ChapterName", "1T:lbl_TitleCampaign02"},
                                       }));

    // The offer has just hidden the play button, mission 06 and the mission texts. This call has
    // to bring them back as well as remove the panel, and it picks mission 07, the last one open.
    Run([](MainMenuAI& m) { m.showOwnedChapter(N(2)); });
    EXPECT_EQ(LastAvailable(), 7.0f);
    EXPECT_EQ(host->Var("sChosenMission"), "s:Mission07");
    EXPECT_EQ(TabletButtons(), "111111100000000");
    // Against the screen as the pack draws it: the chosen mission, the
    // progression and the texts; the offer is gone again.
    EXPECT_EQ(watch->Changes(initial),
              (Changes{
                  {m2 + "MenuMissionTablet2_Label_CampaignPrice", "1300"},
                  {m2 + "CommonTablet02_Button_Mission08_Idle", "08"},
                  {m2 + "CommonTablet02_Button_Mission09_Idle", "09"},
                  {m2 + "CommonTablet02_Button_Mission10_Idle", "010"},
                  {m2 + "CommonTablet02_Button_Mission07_Validated", "1i"},
                  {m2 + "CommonTablet_Container_BGTextMission07", "1"},
                  {m2 + "MenuMissionTablet2_Label_TextMission", "1T:mission_chapter2_07_description"},
                  {m2 + "MenuMissionTablet2_Label_TitleMission", "1T:mission_chapter2_07_name"},
                  {m2 + "MenuMissionTablet2_Label_ObjectiveMission", "1T:mission_chapter2_07_objective"},
                  {m2 + "MenuMissionTablet2_Label_Chapter", "1T:lbl_ChapterTag02"},
                  {m2 + "MenuMissionTablet2_Label_ChapterName", "1T:lbl_TitleCampaign02"},
                  // Every mission is walked, whatever the chapter.
                  {"HUDMenuMission3.CommonTablet02_Button_Mission11_Idle", "011"},
                  {"HUDMenuMission3.CommonTablet02_Button_Mission12_Idle", "012"},
                  {"HUDMenuMission3.CommonTablet02_Button_Mission13_Idle", "013"},
                  {"HUDMenuMission3.CommonTablet02_Button_Mission14_Idle", "014"},
                  {"HUDMenuMission3.CommonTablet02_Button_Mission15_Idle", "015"},
              }));
    // The last mission's buy look is hidden with the offer panel.
    host->SetVisible(m2 + "UnlockMission", true);
    // Both parts are already hidden at this point, so they are switched on by hand. Otherwise the
    // check below would pass even if the call did nothing to them.
    host->SetVisible(m2 + "CommonTablet02_Button_Mission10_Idle_BuyCampaign", true);
    Run([](MainMenuAI& m) { m.showOwnedChapter(N(2)); });
    EXPECT_EQ(host->Looks({m2 + "UnlockMission", m2 + "CommonTablet02_Button_Mission10_Idle_BuyCampaign"}), "00");
}

TEST_F(MainMenuCampaign, WithoutAPriceOrAComponentOnlyThePanelAndTheLocksChange) {
    // The panel and the four locks change before the offer needs its price or its labels, so these
    // five entries are what remains when it stops early.
    const Changes panelAndLocks = {
        {"HUDMenuMission2.UnlockMission", "1"},
        {"HUDMenuMission2.CommonTablet_Container_MissionLocked_07", "0i"},
        {"HUDMenuMission2.CommonTablet_Container_MissionLocked_08", "0i"},
        {"HUDMenuMission2.CommonTablet_Container_MissionLocked_09", "0i"},
        {"HUDMenuMission2.CommonTablet_Container_MissionLocked_10", "0i"},
    };
    host->SetTablet(true);
    // A nil price ends the offer without the shop button send. Unlike a price of the wrong kind,
    // it leaves the price label untouched.
    Price(OVXX::kNil);
    auto before = watch->State();
    EXPECT_EQ(Run([](MainMenuAI& m) { m.showChapterOffer(N(2)); }), Texts{});
    EXPECT_EQ(watch->Changes(before), panelAndLocks);

    // One component at a time is made unfindable. The remaining ones must stay unchanged too,
    // which holds only if all of them are looked up before the first one is altered.
    for (const char* missing : {"MenuMissionTablet2_Label_Chapter", "MenuMissionTablet2_Label_ChapterName",
                                "MenuMissionTablet2_Label_CampaignPrice", "MenuMissionTablet2_Label_TextMission",
                                "MenuMissionTablet2_Label_TitleMission", "MenuMissionTablet2_Label_ObjectiveMission",
                                "CommonTablet_Label_EmptyBtn_Idle_Play", "CommonTablet02_Button_Mission06_Idle",
                                "CommonTablet_Button_EmptyBtn_Idle_Play"}) {
        // A new host also brings back the price of 300, so the missing component is the sole
        // reason for stopping. The tablet flag and the snapshot belong to the old host and have to
        // be taken again.
        Reset(missing);
        host->SetTablet(true);
        before = watch->State();
        EXPECT_EQ(Run([](MainMenuAI& m) { m.showChapterOffer(N(2)); }), Texts{}) << missing;
        EXPECT_EQ(watch->Changes(before), panelAndLocks) << missing;
    }
}

TEST_F(MainMenuCampaign, APriceThatIsNoNumberIsHiddenWithAWarning) {
    host->SetTablet(true);
    const std::string price = "HUDMenuMission2.MenuMissionTablet2_Label_CampaignPrice";
    // NaN and infinity are numbers by type but cannot be displayed, while "300" only looks like a
    // number. All four are treated alike.
    for (const Value& bad :
         {N(std::numeric_limits<float>::quiet_NaN()), N(std::numeric_limits<float>::infinity()), S("300"), B(true)}) {
        // Has to come before Price, because Reset installs the default price and would overwrite
        // the bad one. It also empties the log, so the warning can be counted as exactly one per
        // value.
        Reset();
        host->SetTablet(true);
        Price(bad);
        const auto before = watch->State();
        EXPECT_EQ(Run([](MainMenuAI& m) { m.showChapterOffer(N(2)); }), Texts{});
        const Changes changes = watch->Changes(before);
        // The panel and the four locks make five; the sixth is the price label. The other labels
        // stay as they were, since the offer stops there.
        EXPECT_EQ(changes.size(), 6u);
        EXPECT_EQ(changes.count("HUDMenuMission2.UnlockMission"), 1u);
        EXPECT_EQ(host->Visible(price), "0");
        EXPECT_EQ(host->Logged("Pack_Campaign2 has no usable price; the price is hidden"), 1);
    }
}

TEST_F(MainMenuCampaign, TheOfferPanelIsHiddenOnlyWithTheBuyLook) {
    // The buy look carries the number of the chapter's last mission without padding: 5 for chapter
    // 1, 10 for chapter 2. Renaming chapter 1's leaves chapter 2 intact as the counterexample.
    Reset("CommonTablet02_Button_Mission5_Idle_BuyCampaign");
    host->SetTablet(true);
    host->SetVisible("HUDMenuMission1.UnlockMission", true);
    host->SetVisible("HUDMenuMission2.UnlockMission", true);
    host->SetVisible("HUDMenuMission2.CommonTablet02_Button_Mission10_Idle_BuyCampaign", true);
    host->Run([](MainMenuAI& m) {
        m.refreshChapterMissions(N(1));
        m.refreshChapterMissions(N(2));
    });
    // Without its buy look, chapter 1 keeps the panel that was switched on above, while chapter 2,
    // which has both, loses both.
    EXPECT_EQ(host->Visible("HUDMenuMission1.UnlockMission"), "1");
    EXPECT_EQ(host->Looks({"HUDMenuMission2.UnlockMission",
                           "HUDMenuMission2.CommonTablet02_Button_Mission10_Idle_BuyCampaign"}),
              "00");
}

TEST_F(MainMenuCampaign, ConsoleArrowsFollowTheTableAndTheProgression) {
    Saves(Preset::kEverythingOwned);
    // One arrow tap: the button, the page expected to slide out, the page sliding in, the mission
    // selected there and the slide direction, 1 for left and -1 for right.
    struct Case {
        const char* tag;
        const char* from;
        const char* to;
        int mission;
        int way;
    };
    // A left arrow lands on the last mission of the chapter before (5 or 10), a right arrow on the
    // first of the chapter after (6 or 11). The page left behind follows from the tag alone, so
    // the cases do not depend on their order.
    const Case cases[] = {
        {"HUDMenuCampaign2.MenuCampaign2_Button_LeftArrow_Idle", "2", "1", 5, 1},
        {"HUDMenuCampaign3.MenuCampaign3_Button_LeftArrow_Idle", "3", "2", 10, 1},
        {"HUDMenuCampaign2.MenuCampaign2_Button_RightArrow_Idle", "2", "3", 11, -1},
        {"HUDMenuCampaign1.MenuCampaign1_Button_RightArrow_Idle", "1", "2", 6, -1},
        // Only page 2 is told apart.
        {"HUDMenuCampaign1.MenuCampaign1_Button_LeftArrow_Idle", "3", "2", 10, 1},
        {"HUDMenuCampaign3.MenuCampaign3_Button_RightArrow_Idle", "1", "2", 6, -1},
    };
    for (const Case& c : cases) {
        char mission[16];
        std::snprintf(mission, sizeof mission, "%02d", c.mission);
        const std::string to = std::string("HUDMenuCampaign") + c.to;
        const std::string button = to + ".MenuCampaign" + c.to + "_Button_Mission" + mission + "_Idle";
        // The target button is started before the page slides, and the list comparison holds the
        // two sends to that order. The final argument is 1 here, where the tablet screens send 0.
        EXPECT_EQ(Menu(c.tag), (Texts{"send u0 HUDManagerAI.onStartHUD(s:" + button + ")",
                                      std::string("send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuCampaign") + c.from +
                                          ".Container, s:" + to + ".Container, n:" + std::to_string(c.way) + ", n:1)"}))
            << c.tag;
        EXPECT_EQ(host->Var("sChosenMission"), std::string("s:Mission") + mission) << c.tag;
        EXPECT_EQ(host->Visible(to + ".MenuCampaign" + c.to + "_Button_Mission" + mission + "_Validated"), "1");
    }
    // Menu passes false for the pad unless told otherwise, and without a pad no arrow may log a
    // highlight.
    EXPECT_EQ(host->Logged("highLighting mission "), 0);
}

TEST_F(MainMenuCampaign, AnArrowToAMissionNotAvailableDoesNothing) {
    Saves(Preset::kFresh);
    host->SetStored("CampaignProgression", "bMission01Availabled", B(true));
    // The right arrow leads to mission 06, whose entry is a number and not a boolean, so it counts
    // as closed. The left arrow leads to mission 05, which is not opened here.
    host->SetStored("CampaignProgression", "bMission06Availabled", N(1));
    // A known choice is set beforehand, so that a refused arrow which still changed it would show
    // up.
    host->SetText("sChosenMission", "Mission01");
    const auto before = watch->State();
    EXPECT_EQ(Menu("HUDMenuCampaign1.MenuCampaign1_Button_RightArrow_Idle"), Texts{});
    EXPECT_EQ(Menu("HUDMenuCampaign2.MenuCampaign2_Button_LeftArrow_Idle"), Texts{});
    EXPECT_EQ(watch->Changes(before), Changes{});
    EXPECT_EQ(host->Var("sChosenMission"), "s:Mission01");
    // Once available the page slides.
    Saves(Preset::kFresh);
    host->SetStored("CampaignProgression", "bMission06Availabled", B(true));
    // The two sends are the start of the target button and the slide of the page.
    EXPECT_EQ(Menu("HUDMenuCampaign1.MenuCampaign1_Button_RightArrow_Idle").size(), 2u);
    EXPECT_EQ(host->Var("sChosenMission"), "s:Mission06");
}

TEST_F(MainMenuCampaign, APadArrowHighlightsTheMission) {
    // Chapter 2's page with a Selected look for mission 06.
    host.reset();
    host.emplace();
    // An assertion that ends the test, since all later checks read this page. The extra component
    // is appended to the template text, which gives mission 06 both an Idle and a Selected look to
    // switch between.
    ASSERT_TRUE(host->AddScreen("HUDMenuCampaign2", "HUDMenuCampaign2",
                                ConsoleTemplate("HUDMenuCampaign2") +
                                    "\ncomponent MenuCampaign2_Button_Mission06_Selected button\nparent Container\n"
                                    "flags 2\n"));
    Saves(Preset::kEverythingOwned);
    const std::string idle = "HUDMenuCampaign2.MenuCampaign2_Button_Mission06_Idle";
    const std::string selected = "HUDMenuCampaign2.MenuCampaign2_Button_Mission06_Selected";
    // The tap without a pad goes first and proves that Idle stays in view. The same tap with a pad
    // must then swap the two looks.
    Menu("HUDMenuCampaign1.MenuCampaign1_Button_RightArrow_Idle", false);
    EXPECT_EQ(host->Looks({idle, selected}), "10");
    EXPECT_EQ(host->Logged("highLighting mission "), 0);
    // Limits the log check to the pad tap that follows.
    const size_t mark = host->Mark();
    Menu("HUDMenuCampaign1.MenuCampaign1_Button_RightArrow_Idle", true);
    EXPECT_EQ(host->Looks({idle, selected}), "01");
    const Texts lines = host->LogSince(mark);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "highLighting mission " + idle), lines.end());
}

TEST_F(MainMenuCampaign, ConsoleLaunchHandsOnToTheArcanesWithThePresence) {
    // Mission 12 lies in chapter 3 by (12 - 1) / 5 + 1 = 3, which matches the screen in the tag
    // and the user context expected below.
    host->SetText("sChosenMission", "Mission12");
    const Texts launch = Menu("HUDMenuCampaign3.Common_Button_Launch_Idle_launch");
    EXPECT_TRUE(Has(launch, "send u0 MainAI.onLoadMissionXML(s:Mission12)"));
    // The way back is built from the screen and the chosen mission, so that leaving the next menu
    // can return to this very button.
    EXPECT_EQ(host->Var("sButtonToGetBackFromArcaneMenu"), "s:HUDMenuCampaign3.MenuCampaign3_Button_Mission12_Idle");
    EXPECT_EQ(host->RunningNumber("nUserContext"), "3");
    EXPECT_EQ(host->RunningNumber("nCurrentMission"), "12");

    // Another screen's launch button is not handled here.
    host->SetRunningNumber("nUserContext", 0);
    EXPECT_EQ(Menu("HUDMenuEndless.Common_Button_Launch_Idle_launch"), Texts{});
    EXPECT_EQ(host->RunningNumber("nUserContext"), "0");
}

TEST_F(MainMenuCampaign, ConsoleBackAnimatesThenHidesTheChosenBackground) {
    host->SetText("sChosenMission", "Mission07");
    const std::string bg = "HUDMenuCampaign2.Common_Container_BGTextMission07";
    // Shown by hand first, so that the hidden look afterwards is the work of the Back tap.
    host->SetVisible(bg, true);
    EXPECT_EQ(Menu("HUDMenuCampaign2.MenuCampaign2_Button_Back_Idle"),
              (Texts{"send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuCampaign2.Container, s:HUDMenuMain.Container, "
                     "n:1, n:0)"}));
    EXPECT_EQ(host->Visible(bg), "0");
    // A mission button selects its mission.
    Menu("HUDMenuCampaign2.MenuCampaign2_Button_Mission09_Idle");
    EXPECT_EQ(host->Var("sChosenMission"), "s:Mission09");
}

TEST_F(MainMenuCampaign, GarbageTagsNeverFault) {
    Saves(Preset::kEverythingOwned);
    // Tablet and console are both swept, and the only demand inside the loops is that no call
    // faults.
    for (const bool tablet : {false, true}) {
        host->SetTablet(tablet);
        for (const std::string& garbage : GarbageTags()) {
            // The chosen mission is garbage as well, because launch, back and the arrows work with
            // it and not only with the tag.
            host->SetText("sChosenMission", garbage);
            Menu(garbage, true);
            Screen(garbage);
            // Joins words the handlers recognise to garbage, so the tags get past the first match
            // and reach the code that reads numbers and names out of them.
            for (const char* word : {"Arrow", "Common_Button_Launch_Idle_launch", "Button_Back_Idle"}) {
                Menu(std::string("HUDMenuCampaign") + word + garbage, true);
            }
        }
        // Chapters run from 1 to 3. These values lie below and above that range, are not a number,
        // or have the wrong type.
        for (const Value& chapter : {N(0), N(-1), N(99), N(std::numeric_limits<float>::quiet_NaN()), S("x")}) {
            host->Run([&](MainMenuAI& m) {
                m.refreshChapterMissions(chapter);
                m.showChapterOffer(chapter);
                m.showOwnedChapter(chapter);
            });
        }
    }
    // Afterwards every variable of the menu model keeps its declared type.
    host->flow.ExpectSoundAfterSweep(kMainMenuAI);
}
