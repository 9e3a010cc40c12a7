// The credits screen of the help and options menu: reading the credits
// resource, the labels it gives, the scrolling, Back and the end.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "HelpOptionHost.h"

using namespace main_menu_test;

namespace {

// Drives HelpOptionAI's credits through HelpHost and checks the model's tables, the geometry of
// its labels and the messages it sends. onInitCredits fills the text and type tables and makes the
// labels; a click on the credits button then moves kLabels up while the state is ShowCredits. The
// list's end and Back both put kLabels back at (50, 0) and the state at idle. HelpHost clears the
// trace before it sends an event, so a compared trace starts at the last event unless the test
// clears it again.
constexpr const char* kLabels = "HUDMenuCredits.Credits_LabelContainer";

std::string Entry(const std::string& type, const std::string& value) {
    return "<Entry Type=\"" + type + "\" Value=\"" + value + "\"/>";
}

// Adds the HUDMenuCredits screen, which holds kLabels. Without that container the model makes no
// label and does not scroll, so the two HelpOptionCreditsScreen tests at the end use a bare
// HelpHost instead.
class HelpOptionCredits : public ::testing::Test {
protected:
    HelpOptionCredits() { EXPECT_TRUE(h.AddScreen("HUDMenuCredits")); }
    void Read(const std::string& xml) {
        // An empty xml registers no resource, so Read("") takes the failed-load path. The
        // container still gets a height of 20, which is enough for the scroll tests to move it.
        if (!xml.empty()) {
            h.host.flow.AddXMLResource("Credits", xml);
        }
        h.Send("onInitCredits", {});
    }
    std::pair<float, float> Position(const std::string& tag) {
        ScriptTestHost::Scope scope(h.host.flow.Host());
        const auto r = h.host.flow.Host().Call(Slot::hud_getComponentPosition, {h.host.Component(tag)});
        return {r.results[0].ToNumber(), r.results[1].ToNumber()};
    }
    std::pair<float, float> Size(const std::string& tag) {
        ScriptTestHost::Scope scope(h.host.flow.Host());
        const auto r = h.host.flow.Host().Call(Slot::hud_getComponentSize, {h.host.Component(tag)});
        return {r.results[0].ToNumber(), r.results[1].ToNumber()};
    }

    HelpHost h;
};

}  // namespace

TEST_F(HelpOptionCredits, EntriesGiveTheHeightsAndLabels) {
    Read("<Credits>" + Entry("Title", "Korva") + Entry("SubTitle", "Code") + Entry("Name", "A. Person") +
         Entry("LegalMention", "(c)") + Entry("Other", "Odd") + "</Credits>");
    EXPECT_EQ(h.host.flow.State(kHelp), "idle");
    // H = 20 + 13 + 11 + 10 + 6.5 = 60.5; the unknown kind adds nothing.
    EXPECT_NEAR(Size(kLabels).second, 60.5f, 1e-4f);
    EXPECT_EQ(h.Items("tCreditsPoolLabel"),
              (Texts{"HUDCredits.Credits_Label_01", "HUDCredits.Credits_Label_02", "HUDCredits.Credits_Label_03",
                     "HUDCredits.Credits_Label_04", "HUDCredits.Credits_Label_05"}));
    EXPECT_EQ(h.host.LabelText("HUDCredits.Credits_Label_03"), "A. Person");
    // A label's own size and its share of H are separate. LegalMention counts 6.5 in H, but its
    // label is scaled by 0.6 to 16.8 by 3.9; the unknown kind gets Title's 46 by 13 while adding
    // nothing to H.
    const float heights[] = {13, 11, 10, 6.5f * 0.6f, 13};
    const float widths[] = {46, 41, 40, 28 * 0.6f, 46};
    // Label heights are percentages of H and y falls from 100. The Title label takes 13 / 60.5 *
    // 100 = 21.49, so the next ones start at 78.51, 60.33, 43.80 and 37.36. nPositionY is left
    // where a sixth label would go, at 15.87.
    float y = 100;
    for (int i = 0; i < 5; ++i) {
        const std::string tag = "HUDCredits.Credits_Label_0" + std::to_string(i + 1);
        SCOPED_TRACE(tag);
        EXPECT_NEAR(Size(tag).first, widths[i], 1e-3f);
        EXPECT_NEAR(Size(tag).second, heights[i] / 60.5f * 100.0f, 1e-3f);
        EXPECT_NEAR(Position(tag).second, y, 1e-3f);
        y -= heights[i] / 60.5f * 100.0f;
    }
    EXPECT_NEAR(h.host.flow.Number(kHelp, "nPositionY"), y, 1e-3f);
}

TEST_F(HelpOptionCredits, ManyEntriesNumberOnWithThreeDigitsAndASecondSetUpRebuilds) {
    std::string xml = "<Credits>";
    // Only the first value is longer than 1024 bytes, so one set-up runs into both limits and
    // reports them in a single log line.
    for (int i = 0; i < 1200; ++i) {
        xml += Entry("Name", std::string(i == 0 ? 2000 : 3, 'n'));
    }
    Read(xml + "</Credits>");
    const Texts pool = h.Items("tCreditsPoolLabel");
    ASSERT_EQ(pool.size(), 1000u);
    // Numbers are padded to two digits and then just grow: index 0 gives 01, index 99 gives 100
    // and index 999 gives 1000.
    EXPECT_EQ(pool[99], "HUDCredits.Credits_Label_100");
    EXPECT_EQ(h.host.LabelText("HUDCredits.Credits_Label_01").size(), 1024u);
    EXPECT_EQ(h.host.Logged("[HUD] HelpOptionAI: the credits are cut to 1000 entries of 1024 bytes at most"), 1);

    // Set up again (after each game): the earlier labels are destroyed
    // first and made anew.
    h.host.flow.TraceSlots({Slot::hud_destroyComponent});
    // Tracing began after the first set-up, so the 1000 destroy calls counted below all belong to
    // the second. The resource is still registered and is read again.
    h.host.flow.ClearTrace();
    h.host.flow.Send(kHelp, "onInitCredits");
    h.host.flow.Flush();
    EXPECT_EQ(h.host.flow.TraceTexts("call hud.destroyComponent").size(), 1000u);
    EXPECT_EQ(h.Items("tCreditsPoolLabel").size(), 1000u);
    EXPECT_EQ(h.host.Visible("HUDCredits.Credits_Label_1000"), "1");
}

TEST_F(HelpOptionCredits, AMissingResourceGivesAnEmptyList) {
    Read("");
    EXPECT_EQ(h.host.Logged("[HUD] Load Credits file failed."), 1);
    EXPECT_EQ(h.Items("tCreditsPoolLabel"), Texts{});
    // With no entry to add its height, only the base of 20 in H is left.
    EXPECT_NEAR(Size(kLabels).second, 20.0f, 1e-4f);
    // Missing attributes read as "".
    Read("<Credits><Entry/><Entry Type=\"Name\"/></Credits>");
    EXPECT_EQ(h.Items("tCreditsText"), (Texts{"", ""}));
    EXPECT_EQ(h.Items("tCreditsType"), (Texts{"", "Name"}));
}

TEST_F(HelpOptionCredits, TheCreditsScrollToTheirEnd) {
    Read("");
    // Set before the click, and fast enough for y to pass 40 within the first second and for the
    // list to end within three.
    h.host.flow.SetVar(kHelp, "nCreditsSpeed", Arg::Number(60));
    h.Click("HUDMenuHelpOptions.Common_Button_Text_Idle_XBOXcredits_credits");
    EXPECT_EQ(h.host.flow.State(kHelp), "ShowCredits");
    EXPECT_EQ(Position(kLabels), (std::pair<float, float>{50, 0}));
    // Drops the messages of the opening, so the comparison below holds only what the list's own
    // end sends.
    h.host.flow.ClearTrace();
    h.host.flow.RunFor(1.0f);
    EXPECT_EQ(h.host.flow.State(kHelp), "ShowCredits");
    EXPECT_GT(Position(kLabels).second, 40.0f);
    h.host.flow.RunFor(2.0f);
    EXPECT_EQ(h.host.flow.State(kHelp), "idle");
    EXPECT_EQ(Position(kLabels), (std::pair<float, float>{50, 0}));
    EXPECT_EQ(h.host.flow.TraceTexts("send"),
              (Texts{"send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuCredits.Container, "
                     "s:HUDMenuHelpOptions.Container, n:1, n:1)",
                     "send u0 MusicAI.onPlayMusic(s:Menu)",
                     "send u0 HUDManagerAI.onStartHUD(s:HUDMenuHelpOptions.Common_Button_Text_Idle_XBOXcredits_"
                     "credits)"}));
}

// Back closes the screen differently from the list's end: it sends no onStartHUD and adds a "now"
// call to onSetBands43Visible. No time is run after the click, so idle and the start position must
// come from handling the click itself.
TEST_F(HelpOptionCredits, BackStopsTheScrollAtOnce) {
    Read("");
    h.Click("HUDMenuHelpOptions.Common_Button_Text_Idle_XBOXcredits_credits");
    h.host.flow.RunFor(0.5f);
    h.Click("HUDMenuCredits.Common_Button_Back_Idle_back");
    EXPECT_EQ(h.host.flow.State(kHelp), "idle");
    EXPECT_EQ(Position(kLabels), (std::pair<float, float>{50, 0}));
    EXPECT_EQ(h.Trace(),
              (Texts{"send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuCredits.Container, "
                     "s:HUDMenuHelpOptions.Container, n:1, n:1)",
                     "now u0 HUDManagerAI.onSetBands43Visible(b:0)", "send u0 MusicAI.onPlayMusic(s:Menu)"}));
}

TEST_F(HelpOptionCredits, AnEndlessSpeedIsTakenAsOne) {
    Read("");
    for (const float speed : {0.0f, -3.0f, std::numeric_limits<float>::infinity()}) {
        h.host.flow.SetVar(kHelp, "nCreditsSpeed", Arg::Number(speed));
        // Calls scrollCredits directly as HelpOptionAI, with no click and no ShowCredits state, so
        // the speed check is tested apart from the scrolling over time.
        h.host.flow.RunAs(kHelp, [] {
            HelpOptionAI model;
            model.scrollCredits(N(2));
        });
        EXPECT_TRUE(std::isfinite(Position(kLabels).second));
    }
    // Three refused speeds leave one log line, so the warning does not repeat on each call.
    EXPECT_EQ(h.host.Logged("[HUD] HelpOptionAI: the credits speed is not a positive number, 1 is used"), 1);
}

// onCreditsEnd is sent without a scroll before it. With SetOS(13) the closing onStartHUD names the
// PS3 credits button, where TheCreditsScrollToTheirEnd, which sets no OS, gets the XBOX one.
TEST_F(HelpOptionCredits, TheEndRestoresTheScreenAndReturns) {
    h.host.SetOS(13);
    h.Send("onCreditsEnd", {});
    EXPECT_EQ(h.host.Looks({"HUDMenuCredits.Common_Container_BGTextBackground", "HUDMenuCredits.CommandBar",
                            "HUDMenuCredits.MenuCredits_Label_Credits", "HUDMenuCredits.Common_Button_Back_Idle_back",
                            "HUDMenuCredits.Common_Label_Back_Idle_back"}),
              "11111");
    EXPECT_EQ(h.Trace(), (Texts{"send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuCredits.Container, "
                                "s:HUDMenuHelpOptions.Container, n:1, n:1)",
                                "send u0 MusicAI.onPlayMusic(s:Menu)",
                                "send u0 HUDManagerAI.onStartHUD(s:HUDMenuHelpOptions.Common_Button_Text_Idle_"
                                "PS3credits_credits)"}));
}

// The music, the bands and the slide to the credits are still sent; only the change to ShowCredits
// is held back.
TEST(HelpOptionCreditsScreen, WithoutTheLabelContainerTheCreditsDoNotStart) {
    HelpHost h;
    h.Click("HUDMenuHelpOptions.Common_Button_Text_Idle_XBOXcredits_credits");
    EXPECT_EQ(h.host.flow.State(kHelp), "idle");
    EXPECT_EQ(h.Trace(),
              (Texts{"send u0 MusicAI.onPlayMusic(s:GameOver)", "post 0.3 u0 HUDManagerAI.onSetBands43Visible(b:0)",
                     "send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuHelpOptions.Container, "
                     "s:HUDMenuCredits.Container, n:-1, n:1)"}));
}

// Reading and label making are separate steps: the entry's text reaches tCreditsText although no
// label follows. Visible answers "-" for a tag that has no component.
TEST(HelpOptionCreditsScreen, WithoutTheLabelContainerNoLabelIsMade) {
    HelpHost h;
    h.host.flow.AddXMLResource("Credits", "<Credits><Entry Type=\"Name\" Value=\"N\"/></Credits>");
    h.Send("onInitCredits", {});
    EXPECT_EQ(h.Items("tCreditsText"), Texts{"N"});
    EXPECT_EQ(h.Items("tCreditsPoolLabel"), Texts{});
    EXPECT_EQ(h.host.Visible("HUDCredits.Credits_Label_01"), "-");
}
