// The sample pack's tablet main menu and cursor HUDs through the HUD
// models at 1024 x 600 in tablet mode: the screen is registered under the
// non-tablet name, localised, sized to the tablet design ratio, shows the
// running platform's parts, and its play button takes the focus and the
// click.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "HUDManagerAIHost.h"
#include "support/AIProbeModel.h"
#include "support/PNGImage.h"
#include "support/SampleData.h"

using namespace hud_test;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

constexpr const char* kPlayPC = "HUDMenuMain.Common_Button_Idle_Play_PC";

}  // namespace

// Follows one screen from its template to its clicks. The steps build on each other: the later
// button checks rely on the instance, the input kind and the button state left by the earlier
// ones.
TEST(HUDManagerAITablet, TheTabletMainMenuIsRegisteredLocalisedAndSized) {
    HUDHost host;
    host.SetTablet(true);
    host.translations = {{"lbl_menu_main_title", "Korva"}, {"lbl_play", "Play $A$"}};
    ASSERT_TRUE(host.flow.SetViewport(1024, 600));
    for (const char* font : {"Dalek_Stroke", "Basic_Comical_NC", "Basic_Comical_Stroke_NC"}) {
        ASSERT_TRUE(host.flow.AddFixedFont(font, 0.1f));
    }
    const std::string menu = SampleTemplate("HUDMenuMainTablet");
    ASSERT_FALSE(menu.empty());
    ASSERT_TRUE(host.flow.AddHUDTemplate("HUDMenuMainTablet", menu));
    host.flow.SetOSType(23);
    // Start is not used here, because the menu input router has to be attached too and the ratio
    // is measured below instead of being preset.
    host.flow.Attach(kHUDManagerAI);
    host.flow.Attach("MenuManagerAI");
    host.flow.Attach(kOwner);
    host.flow.Tick();
    // The ratio the viewport functions measure.
    {
        // The scope ends with this block, once the ratio has been copied out as a plain number.
        ScriptTestHost::Scope scope(host.flow.Host());
        const float ratio =
            host.flow.Host().Call(Slot::application_getCurrentUserViewportAspectRatio, {}).results[0].GetNumber();
        EXPECT_FLOAT_EQ(ratio, kRatio1024x600);
        host.flow.SetVar(kHUDManagerAI, "nViewportRatio", Arg::Number(ratio));
    }
    EXPECT_FLOAT_EQ(host.flow.Number(kHUDManagerAI, "nBaseViewportRatio"), 1.6f);

    // The last argument is the name the instance goes by, so every tag below starts with
    // "HUDMenuMain" although the template is "HUDMenuMainTablet".
    host.Send("onAddHUDInstance",
              {Arg::Text("HUDMenuMainTablet"), Arg::Text(kOwner), Arg::Nil(), Arg::Text("HUDMenuMain")});
    // "0" means registered but still hidden; a failed registration would read "-".
    EXPECT_EQ(host.Visible("HUDMenuMain.Container"), "0");
    const std::vector<float> size = host.Size("HUDMenuMain.Container");
    ASSERT_EQ(size.size(), 2u);
    // The display's ratio, 1024 / 600 = 1.7067, is wider than the base 1.6, so the height stays
    // full and the width shrinks: 1.6 * 100.5 / 1.7067 = 94.21875 percent.
    EXPECT_NEAR(size[0], 94.21875f, 1e-3f);
    EXPECT_NEAR(size[1], 100.0f, 1e-3f);
    EXPECT_EQ(host.LabelText("HUDMenuMain.Common_Label_Title"), "Korva");
    // The "$A$" in the translation arrives in the label as the single character of code 1.
    EXPECT_EQ(host.LabelText("HUDMenuMain.Common_Label_Idle_Play_PC"), "Play \x01");
    // The PC parts only; the motion-sensor hint hidden for a pad player.
    EXPECT_EQ(host.Looks({"HUDMenuMain.Buttons_PC", "HUDMenuMain.Common_Label_Hint_PC",
                          "HUDMenuMain.Common_Label_Hint_PC_KinectOnly", "HUDMenuMain.Buttons_XBOX",
                          "HUDMenuMain.Common_Label_Hint_XBOX", "HUDMenuMain.Common_Label_Hint_PS3"}),
              "110000");
    // Idle, selected and validated looks, in that order: "100" is a button at rest, and after the
    // enter and the click below it reads "011".
    EXPECT_EQ(host.Looks({kPlayPC, "HUDMenuMain.Common_Button_Selected_Play_PC",
                          "HUDMenuMain.Common_Button_Validated_Play_PC"}),
              "100");

    // The pointer enters the play button, then clicks it through the
    // menu input router: the owner hears of both.
    const float mouse = peltoInput::kInputMouse.GetNumber();
    host.flow.OverridePackage("korvaGame", "getPlayerInput", [mouse](i32, const Value*, Value* r) {
        r[0] = N(mouse);
        r[1] = N(0.0f);
        return 2;
    });
    // Both input sources, the game's override above and the host's own, now name the mouse, so the
    // models get one consistent answer.
    host.input = mouse;
    host.flow.SetVar(kHUDManagerAI, "nNbFramesSinceLastReceivedAction", Arg::Number(10.0f));
    host.flow.ClearTrace();
    // The enter has to come before the click, as the owner's trace is compared in order. The two
    // frames that follow let the router pass both on.
    host.flow.Send("MenuManagerAI", "onPlayerMouseOnButton",
                   {Arg::Number(1.0f), Arg::Text(kPlayPC), Arg::Boolean(true)});
    host.flow.Send("MenuManagerAI", "onPlayerClickedButton",
                   {Arg::Number(1.0f), Arg::Text(kPlayPC), Arg::Boolean(false)});
    host.flow.Tick();
    host.flow.Tick();
    // Writes the input value the way the trace does, so the expected lines hold no fixed number.
    const std::string m = ai_probe::Describe(N(mouse));
    EXPECT_EQ(host.flow.TraceTexts("now u0 ScreenOwnerTest"),
              (Texts{"now u0 ScreenOwnerTest.onEnterButton(" + m + ", s:" + kPlayPC + ")",
                     "now u0 ScreenOwnerTest.onClickedButton(" + m + ", s:" + kPlayPC + ")"}));
    EXPECT_EQ(host.Looks({kPlayPC, "HUDMenuMain.Common_Button_Selected_Play_PC",
                          "HUDMenuMain.Common_Button_Validated_Play_PC"}),
              "011");
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sButtonTag"), std::string("s:") + kPlayPC);

    // The button's own click action, run by the HUD tree, reaches the menu
    // input router as a user event; the router passes an unlisted button
    // to the input model, and a listed one straight to the HUD manager.
    auto clickAction = [&] {
        // Cleared on each call, so that the check after it sees the lines of that click alone.
        host.flow.ClearTrace();
        host.flow.RunAs(kHUDManagerAI, [&] { OVXX::hud.callAction(host.UserHandle(), S("HUDMenuMain.click_play")); });
        host.flow.Tick();
        host.flow.Tick();
    };
    clickAction();
    // No InputManager is attached in this test, so this path ends at the send, and the send is
    // what gets checked.
    EXPECT_EQ(host.flow.TraceTexts("send u0 InputManager"),
              (Texts{std::string("send u0 InputManager.onClickedButton(s:") + kPlayPC + ", b:0)"}));
    host.flow.Send("MenuManagerAI", "onAllowMenuButton", {Arg::Text(kPlayPC), Arg::Boolean(true)});
    // The listing has to be delivered before the next click, or that click would still take the
    // unlisted route.
    host.flow.Flush();
    host.flow.SetVar(kHUDManagerAI, "nNbFramesSinceLastReceivedAction", Arg::Number(10.0f));
    clickAction();
    EXPECT_EQ(host.flow.TraceTexts("now u0 ScreenOwnerTest"),
              (Texts{"now u0 ScreenOwnerTest.onClickedButton(" + m + ", s:" + kPlayPC + ")"}));
}

TEST(HUDManagerAITablet, TheSampleCursorHUDCarriesTheCursorAndItsRing) {
    HUDHost host;
    ASSERT_TRUE(host.flow.AddHUDTemplate("HUDCursor", SampleTemplate("HUDCursor")));
    host.flow.Attach("HUDCursorAI");
    host.flow.Tick();
    host.flow.Tick();
    // The test adds only the template, so "0" instead of "-" also shows that the cursor model has
    // made the instance by itself.
    EXPECT_EQ(host.Visible("HUDCursor.Cursor"), "0");
    EXPECT_EQ(host.Visible("HUDCursor.Indication_Kinect_Common_Feedback"), "0");
    host.flow.Send("HUDCursorAI", "onSetMenuCursorVisible", {Arg::Boolean(true)});
    host.flow.Flush();
    EXPECT_EQ(host.Visible("HUDCursor.Cursor"), "1");
}

TEST(HUDManagerAITablet, TheSampleTemplatesHoldEveryTagOfTheManifest) {
    std::ifstream in(ReferencePath("../tools/packbuilder/data/HUDTagManifest.txt"));
    ASSERT_TRUE(in.good());
    HUDHost host;
    std::set<std::string> made;
    std::string line;
    int tags = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        std::string second;
        // Skips blank lines, comments, lines that start with "model" and lines of a single word.
        // What remains is a template name and a tag: "HUDCursor Cursor" asks for the component
        // "HUDCursor.Cursor".
        if (!(words >> first) || first[0] == '#' || first == "model" || !(words >> second)) {
            continue;
        }
        // Only the first line of a template creates its instance, under the template's own name;
        // later lines look their tags up in that same instance.
        if (made.insert(first).second) {
            ASSERT_TRUE(host.flow.AddHUDTemplate(first, SampleTemplate(first))) << first;
            ScriptTestHost::Scope scope(host.flow.Host());
            ASSERT_TRUE(
                host.flow.Host()
                    .Call(Slot::hud_newTemplateInstance, {host.UserHandle(), S(first.c_str()), S(first.c_str())})
                    .results[0]
                    .IsTrue())
                << first;
        }
        // A missing tag does not stop the loop, so one run reports all of them, whereas a template
        // that cannot be added ends the test.
        EXPECT_NE(host.flow.Component(first + "." + second), nullptr) << first << " lacks " << second;
        ++tags;
    }
    // Without this, a manifest with no usable lines would pass with nothing checked.
    EXPECT_GT(tags, 0);
}
