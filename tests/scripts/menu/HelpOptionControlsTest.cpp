// The controls and how-to-play screens of the help and options menu: the
// tablet tabs, the device pictures of the other layout, the topics with
// their texts and chosen looks, and the Back buttons.

#include <gtest/gtest.h>

#include <string>

#include "HelpOptionHost.h"
#include "MenuTags.h"

using namespace main_menu_test;

namespace {

// Drives HelpOptionAI with clicks and onEnterButton messages and reads back which components are
// visible, what the labels say and which tags the model remembers. Looks gives one digit for each
// tag in the order asked, 1 for shown and 0 for hidden. The model keeps what it has shown in
// tCurrentTagCompControl and tChosenInstructions, and the next choice hides those entries before
// it shows its own. Tests therefore depend on the order of their steps, and on SetTablet being
// called before the input that it affects.
class HelpOptionControls : public ::testing::Test {
protected:
    HelpOptionControls() {
        for (const char* screen : {"HUDMenuControls", "HUDMenuControlsPC", "HUDMenuHowToPlay"}) {
            // EXPECT and not ASSERT, because a fatal assertion returns from the function, which a
            // constructor does not allow. The screen name in the message tells which one failed.
            EXPECT_TRUE(h.AddScreen(screen)) << screen;
        }
    }
    // Sends the enter message directly; the tests use it for the layout without a tablet, where
    // the device and topic buttons react to it.
    void Enter(const std::string& button) { h.Send("onEnterButton", {Arg::Number(0), Arg::Text(button)}); }

    HelpHost h;
};

// Each tab has a page and a look for its button. They are queried in the order page 1, look 1,
// page 2, look 2, so "1100" means that tab 01 is fully shown and tab 02 fully hidden.
constexpr const char* kPage01 = "HUDMenuControls.Tablet_Controls01";
constexpr const char* kLook01 = "HUDMenuControls.CommonTablet02_Button_Tablet01_Validated";
constexpr const char* kPage02 = "HUDMenuControls.Tablet_Controls02";
constexpr const char* kLook02 = "HUDMenuControls.CommonTablet02_Button_Tablet02_Validated";

}  // namespace

TEST_F(HelpOptionControls, TabletTabsShowOnePageAtATime) {
    h.host.SetTablet(true);
    // Opening the controls screen on the tablet selects tab 01 without a click on a tab.
    h.Click("HUDMenuHelpOptions.CommonTablet_Button_Controls_Idle");
    EXPECT_EQ(h.host.Looks({kPage01, kLook01, kPage02, kLook02}), "1100");
    // For tabs the list holds the number at the end of the tag, not the full component name.
    EXPECT_EQ(h.Items("tCurrentTagCompControl"), Texts{"01"});
    h.Click("HUDMenuControls.CommonTablet02_Button_Tablet02_Idle");
    EXPECT_EQ(h.host.Looks({kPage01, kLook01, kPage02, kLook02}), "0011");
    // A second click on the open tab must leave it open: the tab is selected again, not toggled.
    h.Click("HUDMenuControls.CommonTablet02_Button_Tablet02_Idle");
    EXPECT_EQ(h.host.Looks({kPage01, kLook01, kPage02, kLook02}), "0011");
    EXPECT_EQ(h.Items("tCurrentTagCompControl"), Texts{"02"});
    // A tab whose look is missing shows nothing; the shown one is hidden.
    h.Click("HUDMenuControls.CommonTablet02_Button_Tablet03_Idle");
    EXPECT_EQ(h.host.Looks({kPage02, kLook02, "HUDMenuControls.Tablet_Controls03"}), "000");
    // Nothing was shown, so nothing is remembered for the next click to hide.
    EXPECT_EQ(h.Items("tCurrentTagCompControl"), Texts{});
}

TEST_F(HelpOptionControls, DeviceButtonsShowTheirPictures) {
    struct Case {
        const char* button;
        Texts items;
        std::string looks;  // Pad1_Controls, Pad2, Pad2_Controls, Kinect_Controls1
    };
    // The rows build on each other, as nothing is reset between them: after Pad2 gives "0110",
    // Pad1 must give "1000", which also proves that both Pad2 pictures were hidden. Pad2 is the
    // one device here with two entries. Move2 is remembered although none of the four pictures
    // belongs to it, and an unknown device leaves the list empty.
    const Case cases[] = {
        {"HUDMenuControls.MenuControls_Button_Pad2_Idle", {"Pad2", "Pad2_Controls"}, "0110"},
        {"HUDMenuControls.MenuControls_Button_Pad1_Idle", {"Pad1_Controls"}, "1000"},
        {"HUDMenuControls.MenuControls_Button_Kinect1_Idle", {"Kinect_Controls1"}, "0001"},
        {"HUDMenuControls.MenuControls_Button_Move2_Idle", {"Move2_Controls"}, "0000"},
        {"HUDMenuControls.MenuControls_Button_Nothing_Idle", {}, "0000"},
    };
    // The buttons are tagged with HUDMenuControls, but the pictures they show are on
    // HUDMenuControlsPC.
    const Texts pictures = {"HUDMenuControlsPC.Pad1_Controls", "HUDMenuControlsPC.Pad2",
                            "HUDMenuControlsPC.Pad2_Controls", "HUDMenuControlsPC.Kinect_Controls1"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Enter(c.button);
        EXPECT_EQ(h.Items("tCurrentTagCompControl"), c.items);
        EXPECT_EQ(h.host.Looks(pictures), c.looks);
    }
    // Back is not a device: the pictures stay.
    Enter("HUDMenuControls.MenuControls_Button_Pad1_Idle");
    Enter("HUDMenuControls.MenuControls_Button_Back_Idle");
    EXPECT_EQ(h.host.Looks(pictures), "1000");
    // The tablet enters nothing.
    h.host.SetTablet(true);
    // Pad1's picture from the step before must stay, where the same button gave "0110" in the
    // other layout.
    Enter("HUDMenuControls.MenuControls_Button_Pad2_Idle");
    EXPECT_EQ(h.host.Looks(pictures), "1000");
}

TEST_F(HelpOptionControls, BackLeavesFromTheLayoutsContainer) {
    for (const bool tablet : {true, false}) {
        h.host.SetTablet(tablet);
        h.Click("HUDMenuControls.Common_Button_Back_Idle");
        // The clicked tag is the same in both layouts; only the container to leave changes, to
        // HUDMenuControlsPC without a tablet. The trace is expected to hold the latest click's
        // message alone.
        EXPECT_EQ(h.Trace(), Texts{std::string("send u0 HUDManagerAI.onAnimateHUDMenu(s:") +
                                   (tablet ? "HUDMenuControls" : "HUDMenuControlsPC") +
                                   ".Container, s:HUDMenuHelpOptions.Container, n:1, n:1)"});
        h.Click("HUDMenuHowToPlay.Common_Button_Back_Idle");
        // Here the container stays the same and the last number changes instead: 0 on the tablet,
        // 1 otherwise.
        EXPECT_EQ(h.Trace(), Texts{std::string("send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuHowToPlay.Container, "
                                               "s:HUDMenuHelpOptions.Container, n:1, ") +
                                   (tablet ? "n:0)" : "n:1)")});
        // Neither tag is a Back button, so no animation may be requested.
        h.Click("HUDMenuControls.Common_Button_Pad1_Idle");
        h.Click("HUDMenuHowToPlay.Common_Label_Title");
        EXPECT_EQ(h.Trace(), Texts{});
    }
}

TEST_F(HelpOptionControls, ATopicShowsItsTitleDetailsAndLook) {
    const std::string p = "HUDMenuHowToPlay.";
    // Other layout: an upper-case word gives lower-case keys.
    Enter(p + "MenuHowToPlay_Button_OBJECTIVE_Idle");
    // The word OBJECTIVE from the button becomes "objective" in the text keys and "Objective" in
    // the component names checked below.
    EXPECT_EQ(h.host.LabelText(p + "MenuHowToPlay_Label_Title"), "T:lbl_objective");
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(h.host.LabelText(p + "MenuHowToPlay_Label_Objective_0" + std::to_string(k)),
                  "T:lbl_objective_detail" + std::to_string(k));
    }
    // The final 0 is the tablet's background, which must stay hidden in this layout.
    EXPECT_EQ(h.host.Looks({p + "Objective", p + "MenuHowToPlay_Button_Objective_Validated",
                            p + "Common_Container_BGTextBackground", p + "CommonTablet02_Container_BGTextObjective"}),
              "1110");
    EXPECT_EQ(h.Items("tChosenInstructions"), Texts{p + "Objective"});
    // The next topic hides the previous one and its look.
    Enter(p + "MenuHowToPlay_Button_Fury_Idle");
    EXPECT_EQ(h.host.Looks({p + "Objective", p + "MenuHowToPlay_Button_Objective_Validated", p + "Fury",
                            p + "MenuHowToPlay_Button_Fury_Validated"}),
              "0011");
    EXPECT_EQ(h.host.LabelText(p + "MenuHowToPlay_Label_Fury_03"), "T:lbl_fury_detail3");
    EXPECT_EQ(h.Items("tChosenInstructions"), Texts{p + "Fury"});
}

TEST_F(HelpOptionControls, TabletTopicsUseTheirOwnBackground) {
    const std::string p = "HUDMenuHowToPlay.";
    h.host.SetTablet(true);
    // Opening the screen on the tablet chooses the Objective topic without a further click.
    h.Click("HUDMenuHelpOptions.CommonTablet_Button_HowToPlay_Idle");
    // The backgrounds are the other way round from the other layout: the topic's own is shown and
    // the common one stays hidden.
    EXPECT_EQ(h.host.Looks({p + "Objective", p + "CommonTablet02_Button_Objective_Validated",
                            p + "CommonTablet02_Container_BGTextObjective", p + "Common_Container_BGTextBackground"}),
              "1110");
    EXPECT_EQ(h.host.LabelText(p + "MenuHowToPlayTablet_Label_Title"), "T:lbl_objective");
    EXPECT_EQ(h.host.LabelText(p + "MenuHowToPlayTablet_Label_Objective_02"), "T:lbl_objective_detail2");
    // On the tablet the background is remembered along with the topic, so the list has two entries
    // where the other layout has one.
    EXPECT_EQ(h.Items("tChosenInstructions"), (Texts{p + "CommonTablet02_Container_BGTextObjective", p + "Objective"}));

    // Fury: its third detail is the touch tip; the previous topic is hidden,
    // its background (no chosen look of its name) stays.
    h.Click("HUDMenuHowToPlayTablet.CommonTablet02_Button_Fury_Idle");
    EXPECT_EQ(h.host.Looks({p + "Objective", p + "CommonTablet02_Button_Objective_Validated",
                            p + "CommonTablet02_Container_BGTextObjective", p + "Fury",
                            p + "CommonTablet02_Container_BGTextFury"}),
              "00111");
    EXPECT_EQ(h.host.LabelText(p + "MenuHowToPlayTablet_Label_Fury_03"), "T:touch_tip_06");

    // A topic without a chosen look is not shown on the tablet.
    h.Click("HUDMenuHowToPlayTablet.CommonTablet02_Button_Spells_Idle");
    EXPECT_EQ(h.host.Visible(p + "Spells"), "0");
    // The old topic is hidden even though the new one cannot be shown, so the screen ends with no
    // topic and the list is empty.
    EXPECT_EQ(h.host.Looks({p + "Fury", p + "CommonTablet02_Button_Fury_Validated"}), "00");
    EXPECT_EQ(h.Items("tChosenInstructions"), Texts{});
}

TEST_F(HelpOptionControls, GarbageTagsChangeNothing) {
    for (const std::string& tag : GarbageTags()) {
        for (const bool tablet : {false, true}) {
            h.host.SetTablet(tablet);
            // The methods are called directly, running as the help model, so that each tag reaches
            // every one of them without passing through the message handlers first. Both layouts
            // are tried, as they take different paths.
            h.host.flow.RunAs(kHelp, [&] {
                HelpOptionAI model;
                model.showInstructions(S(tag.c_str()));
                model.showControls(S(tag.c_str()), B(true));
                model.showControls(S(tag.c_str()), OVXX::kNil);
                model.clickControlsMenu(S(tag.c_str()));
                model.clickHowToPlayMenu(S(tag.c_str()));
            });
        }
    }
    // Nil is passed separately because the tags above all arrive as strings.
    h.host.flow.RunAs(kHelp, [&] {
        HelpOptionAI model;
        model.showInstructions(OVXX::kNil);
        model.showControls(OVXX::kNil, OVXX::kNil);
    });
    // Each call must return normally and leave the model in its idle state.
    EXPECT_EQ(h.host.flow.State(kHelp), "idle");
}
