// The HUD manager's screen fades and slides, its dark-mask and visibility
// switches, and the ratio bands beside the design ratio.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HUDManagerAIHost.h"

using namespace hud_test;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

// Sends HUDManagerAI its fade, slide, visibility and band messages and reads back its variables,
// the components and the trace. TransitionHost replaces the real menus with tiny templates;
// StartWithScreens starts the manager, makes an instance of each and clears the trace, so the
// checks see only what the test caused. Fades and slides advance by ticks, so the tests step
// frames and look at the way there as well as the end. The band tests use a plain HUDHost and set
// mode and viewport before the message that builds the bands.
constexpr const char* kMenuA = "HUDMenuA.Container";
constexpr const char* kMenuB = "HUDMenuB.Container";

// A container of 100 x 100 centred at 50, 50 fills the screen, so a move by 100 is one whole
// screen. The button gives the focus a target.
std::string Screen() {
    return "component Container container\nsize 100 100\nposition 50 50\n"
           "component Common_Button_Idle_ok button\nparent Container\n";
}

class TransitionHost : public HUDHost {
public:
    // EXPECT and not ASSERT, because gtest's fatal checks return from the function and cannot be
    // used in a constructor.
    TransitionHost() {
        EXPECT_TRUE(flow.AddHUDTemplate("HUDMenuA", Screen()));
        EXPECT_TRUE(flow.AddHUDTemplate("HUDMenuB", Screen()));
        EXPECT_TRUE(flow.AddHUDTemplate("InGameSingle", "component Dark_Mask container\nopacity 255\n"));
        // The events that mark the end of a fade go through this package function, so they show up
        // as "pkg " lines.
        flow.TracePackage("peltoEventManager", "sendEventToEventManager");
    }
    void StartWithScreens() {
        Start();
        for (const char* name : {"HUDMenuA", "HUDMenuB", "InGameSingle"}) {
            ScriptTestHost::Scope scope(flow.Host());
            flow.Host().Call(Slot::hud_newTemplateInstance, {UserHandle(), S(name), S(name)}, true);
        }
        // Cleared last, so that neither the start nor the making of the instances counts in a
        // test's trace.
        flow.ClearTrace();
    }
    float Opacity(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(Slot::hud_getComponentOpacity, {Component(tag)}).results[0].GetNumber();
    }
    std::vector<float> Position(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(Slot::hud_getComponentPosition, {Component(tag)}).Numbers();
    }
    bool Ignored(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(Slot::hud_isComponentIgnoredByPointer, {Component(tag)}).results[0].IsTrue();
    }
    // Takes the incoming tag first, the reverse of Slide. Either tag may be nil for a fade in one
    // direction only, and a nil speed means the basic speed, 2.
    void Fade(const Arg& in, const Arg& out, const Arg& speed = Arg::Nil()) {
        Send("onFadeHUDFromName", {in, out, speed});
    }
    // Takes the outgoing tag first. Axis 1 is horizontal and 0 vertical; the sign of way says
    // whether the position grows or falls along it.
    void Slide(const char* out, const char* in, float way, float axis) {
        Send("onAnimateHUDMenu", {Arg::Text(out), Arg::Text(in), Arg::Number(way), Arg::Number(axis)});
    }
};

class ScreenTransition : public ::testing::Test {
protected:
    void SetUp() override { host.StartWithScreens(); }
    TransitionHost host;
};

}  // namespace

TEST_F(ScreenTransition, AFadeInAtHalfSpeedStepsByTwoAndEndsAfter128Frames) {
    // Hidden beforehand, so the checks show that the message itself makes the screen visible at
    // opacity 0, before any tick.
    host.SetVisible(kMenuA, false);
    host.Fade(Arg::Text(kMenuA), Arg::Nil(), Arg::Number(0.5f));
    EXPECT_EQ(host.flow.State(kHUDManagerAI), "Fade");
    EXPECT_EQ(host.Visible(kMenuA), "1");
    EXPECT_EQ(host.Opacity(kMenuA), 0.0f);
    // Speed counts full fades per second: 255 * 0.5 / 60 is 2.125 a frame, taken as a whole step
    // of 2.
    host.flow.Tick();
    EXPECT_EQ(host.Opacity(kMenuA), 2.0f);
    host.flow.Tick();
    EXPECT_EQ(host.Opacity(kMenuA), 4.0f);
    // Starts at 2 for the ticks already run. The limit of 1000 turns a fade that never ends into a
    // failed check instead of a hang.
    int frames = 2;
    while (host.flow.Var(kHUDManagerAI, "bFadeIn") == "b:1" && frames < 1000) {
        host.flow.Tick();
        ++frames;
    }
    // 255 / 2 rounded up: about 2.13 s at 60 frames a second.
    EXPECT_EQ(frames, 128);
    EXPECT_EQ(host.Opacity(kMenuA), 255.0f);
    EXPECT_EQ(host.flow.TraceTexts("pkg "), (Texts{"pkg peltoEventManager.sendEventToEventManager(s:endFadeIn, n:0)"}));
    // The end event comes with the last step, but the return to idle is seen one tick later.
    host.flow.Tick();
    EXPECT_EQ(host.flow.State(kHUDManagerAI), "idle");
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sHUDFadeIn"), "s:");
}

TEST_F(ScreenTransition, AStepBelowOneOpacityStillMovesAndBadSpeedsTakeTheBasicOne) {
    // 255 * 0.1 / 60 is about 0.43 a frame, less than one unit of opacity. Each tick still moves
    // by 1, so two ticks give 2; without that least step the fade would never end.
    host.Fade(Arg::Text(kMenuA), Arg::Nil(), Arg::Number(0.1f));
    host.flow.Tick();
    host.flow.Tick();
    EXPECT_EQ(host.Opacity(kMenuA), 2.0f);

    struct Row {
        const char* what;
        Arg speed;
        bool warned;
    };
    const Row rows[] = {{"nil", Arg::Nil(), false},
                        {"zero", Arg::Number(0.0f), true},
                        {"negative", Arg::Number(-1.0f), true},
                        {"nan", Arg::Number(NAN), true},
                        {"infinite", Arg::Number(INFINITY), true},
                        {"text", Arg::Text("fast"), true}};
    for (const Row& row : rows) {
        // The log keeps the lines of earlier rows, so each row counts only what it adds.
        const int before = host.Logged("[HUD] Fade speed ");
        // The planted 7 shows that the 2 read afterwards was written by this fade and not left by
        // the row before.
        host.flow.SetVar(kHUDManagerAI, "nFadeSpeed", Arg::Number(7.0f));
        host.Fade(Arg::Text(kMenuA), Arg::Nil(), row.speed);
        EXPECT_EQ(host.flow.Var(kHUDManagerAI, "nFadeSpeed"), "n:2") << row.what;
        EXPECT_EQ(host.Logged("[HUD] Fade speed ") - before, row.warned ? 1 : 0) << row.what;
    }
}

TEST_F(ScreenTransition, TheSameTagInAndOutOnlyFadesOutAndEmptyTagsStayIdle) {
    // The same component cannot fade both ways at once, so the fade in is dropped and its tag left
    // empty.
    host.Fade(Arg::Text(kMenuA), Arg::Text(kMenuA), Arg::Number(0.5f));
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "bFadeIn"), "b:0");
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sHUDFadeIn"), "s:");
    // Screen sets no opacity, unlike Dark_Mask with its 255, and here a single tick ends the fade
    // out and hides the container.
    host.flow.Tick();
    EXPECT_EQ(host.Visible(kMenuA), "0");
    EXPECT_EQ(host.flow.TraceTexts("pkg "),
              (Texts{"pkg peltoEventManager.sendEventToEventManager(s:endFadeOut, n:0)"}));
    host.flow.Tick();
    EXPECT_EQ(host.flow.State(kHUDManagerAI), "idle");

    // Nil and empty text both count as no tag, so no fade starts and the state does not change.
    for (const Arg& tag : {Arg::Nil(), Arg::Text("")}) {
        host.Fade(tag, tag);
        EXPECT_EQ(host.flow.State(kHUDManagerAI), "idle");
        EXPECT_EQ(host.flow.Var(kHUDManagerAI, "bFadeIn"), "b:0");
        EXPECT_EQ(host.flow.Var(kHUDManagerAI, "bFadeOut"), "b:0");
    }
}

TEST_F(ScreenTransition, ShortcutTagsNameTheirEndAndTabletModeUsesThe43Screen) {
    host.Fade(Arg::Nil(), Arg::Text("InGameSingle.Dark_Mask"), Arg::Number(1.0f));
    // At speed 1 the step is 4 a frame (255 / 60 = 4.25), so 255 takes 64 frames or about 1.07 s;
    // one second would stop short of the end.
    host.flow.RunFor(1.1f);
    EXPECT_EQ(host.flow.TraceTexts("pkg "),
              (Texts{"pkg peltoEventManager.sendEventToEventManager(s:endFadeOut, n:0, s:BlackScreen)"}));
    EXPECT_EQ(host.Visible("InGameSingle.Dark_Mask"), "0");

    host.SetTablet(true);
    // The name is replaced wherever it stands in the tag, not only at its start. Neither component
    // exists here, which does not matter, as the tags are checked before any tick looks for them.
    host.Fade(Arg::Text("InGameSingle.MainContainer"), Arg::Text("HUDMenuA.InGameSingle.X"));
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sHUDFadeIn"), "s:InGameSingle43.MainContainer");
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sHUDFadeOut"), "s:HUDMenuA.InGameSingle43.X");
}

TEST_F(ScreenTransition, AMissingFadeOutIsDroppedWithoutReturningToIdleThatFrame) {
    host.Fade(Arg::Text(kMenuA), Arg::Text("HUDMenuA.Missing"), Arg::Number(0.5f));
    // The first tick goes to dropping the missing component: the fade in stays at 0 and takes its
    // first step of 2 on the next tick. No endFadeOut is sent for the dropped fade.
    host.flow.Tick();
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "bFadeOut"), "b:0");
    EXPECT_EQ(host.Opacity(kMenuA), 0.0f);
    EXPECT_EQ(host.flow.State(kHUDManagerAI), "Fade");
    host.flow.Tick();
    EXPECT_EQ(host.Opacity(kMenuA), 2.0f);
    EXPECT_EQ(host.flow.TraceTexts("pkg "), Texts{});
}

TEST_F(ScreenTransition, TheDarkMaskQueuesAFadeAndMissingComponentsAreReported) {
    ASSERT_TRUE(host.flow.AddHUDTemplate("HUDOptions", "component Options_Container_DarkMask container\n"));
    {
        ScriptTestHost::Scope scope(host.flow.Host());
        host.flow.Host().Call(Slot::hud_newTemplateInstance, {host.UserHandle(), S("HUDOptions"), S("HUDOptions")},
                              true);
    }
    // The manager builds this tag from the short name: "Options" gives HUDOptions and then
    // Options_Container_DarkMask.
    const char* mask = "HUDOptions.Options_Container_DarkMask";
    host.Send("onFadeDarkMask", {Arg::Text("Options"), Arg::Number(3.0f), Arg::Boolean(true)});
    // The mask message only queues the fade, so the manager's variables change after the flush.
    // The visibility message further down acts at once and needs none.
    host.flow.Flush();
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sHUDFadeIn"), std::string("s:") + mask);
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "bFadeIn"), "b:1");
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "nFadeSpeed"), "n:3");
    // False turns the same mask to a fade out.
    host.Send("onFadeDarkMask", {Arg::Text("Options"), Arg::Number(4.0f), Arg::Boolean(false)});
    host.flow.Flush();
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sHUDFadeOut"), std::string("s:") + mask);
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "nFadeSpeed"), "n:4");

    host.Send("onChangeVisibleStateForHUD", {Arg::Text(kMenuA), Arg::Boolean(false)});
    EXPECT_EQ(host.Visible(kMenuA), "0");
    host.Send("onChangeVisibleStateForHUD", {Arg::Text("HUDMenuA.Missing"), Arg::Boolean(true)});
    EXPECT_EQ(host.Logged("[HUD] Error when try to change visible state for component HUDMenuA.Missing"), 1);
}

TEST(ScreenTransitionSlide, BothScreensMoveOneScreenAlongTheirAxis) {
    // Both screens move by 100 in the same direction. With way 1 on axis 1 the incoming one starts
    // at 50 - 100 = -50 on x and ends at 50, while the outgoing one goes from 50 to 150. Axis 0
    // does the same on y, and way -1 swaps the sides.
    struct Row {
        float way;
        float axis;
        float startX, startY;  // incoming
        float endX, endY;      // outgoing
    };
    for (const Row& row : {Row{1, 1, -50, 50, 150, 50}, Row{-1, 0, 50, 150, 50, -50}, Row{1, 0, 50, -50, 50, 150}}) {
        // A new host for each row, as a slide leaves the outgoing screen moved away, hidden and
        // deaf to the pointer.
        TransitionHost other;
        other.StartWithScreens();
        other.flow.SetVar(kHUDManagerAI, "nAnimationHUDSpeed", Arg::Number(1.0f));
        other.SetVisible(kMenuB, false);
        other.Slide(kMenuA, kMenuB, row.way, row.axis);
        EXPECT_EQ(other.flow.State(kHUDManagerAI), "AnimationHUD");
        EXPECT_EQ(other.Position(kMenuB), (std::vector<float>{row.startX, row.startY})) << row.way << row.axis;
        EXPECT_EQ(other.Visible(kMenuB), "1");
        // Neither screen takes the pointer while they move; only the incoming one gets it back at
        // the end.
        EXPECT_TRUE(other.Ignored(kMenuA));
        EXPECT_TRUE(other.Ignored(kMenuB));
        other.flow.RunFor(0.5f);
        const std::vector<float> half = other.Position(kMenuA);
        ASSERT_EQ(half.size(), 2u);
        // Half way from 50 to 150 is 100. At 60 frames a second one frame moves about 1.67, so the
        // tolerance of 1 is less than a frame's step.
        EXPECT_NEAR(half[0], (50.0f + row.endX) / 2.0f, 1.0f);
        EXPECT_NEAR(half[1], (50.0f + row.endY) / 2.0f, 1.0f);
        // Together 1.1 s, just past the one second the slide lasts. The end positions are compared
        // exactly, so the last step must land on them and not run beyond.
        other.flow.RunFor(0.6f);
        EXPECT_EQ(other.flow.State(kHUDManagerAI), "idle");
        EXPECT_EQ(other.Position(kMenuA), (std::vector<float>{row.endX, row.endY}));
        EXPECT_EQ(other.Position(kMenuB), (std::vector<float>{50.0f, 50.0f}));
        EXPECT_EQ(other.Visible(kMenuA), "0");
        // The outgoing screen keeps ignoring the pointer.
        EXPECT_TRUE(other.Ignored(kMenuA));
        EXPECT_FALSE(other.Ignored(kMenuB));
    }
}

TEST_F(ScreenTransition, ASlideTellsTheMenuModelsInOrderAndTakesTheFocusFromTheGraph) {
    host.SetTablet(true);
    host.flow.Attach("MenuManagerXBox");
    // The key is the outgoing and the incoming menu without ".Container", and the value is the
    // button that gets the focus.
    host.graph["HUDMenuA|HUDMenuB"] = "HUDMenuB.Common_Button_Idle_ok";
    host.flow.SetVar(kHUDManagerAI, "sButtonTag", Arg::Text("HUDMenuA.Common_Button_Idle_ok"));
    host.Slide(kMenuA, kMenuB, 1, 1);
    host.flow.RunFor(1.0f);
    host.flow.Tick();
    std::vector<std::string> told;
    for (const std::string& line : host.flow.TraceTexts()) {
        for (const char* model :
             {"MenuManagerXBox.", "MenuManagerAI.onEnable", "MusicAI.", "MainMenuAI.", "HUDManagerAI.onStartHUD"}) {
            if (line.find(model) != std::string::npos && line.find("onMouseOnButton") == std::string::npos) {
                told.push_back(line);
            }
        }
    }
    // The prefixes tell how a message went out: "now" at once, "send" through the queue, "post
    // 0.1" with a delay. The Kinect interactions are switched off first and come back on 0.1 s
    // after the rest.
    EXPECT_EQ(told, (Texts{"now u0 MenuManagerXBox.onHoverKinect(nil, b:0)", "now u0 MenuManagerAI.onEnable(b:0)",
                           "now u0 HUDManagerAI.onStartHUD(s:HUDMenuB.Common_Button_Idle_ok)",
                           "send u0 MusicAI.onPlaySound(s:Menu_Transition)",
                           "send u0 MenuManagerXBox.onEnableKinectMenuInteractions(b:0)",
                           "send u0 MenuManagerAI.onEnable(b:1)",
                           "now u0 MainMenuAI.onShowHelpPopupOfMenu(s:HUDMenuB.Container)",
                           "now u0 MainMenuAI.onAnimateMenuButton(s:HUDMenuA.Container, s:HUDMenuB.Container)",
                           "post 0.1 u0 MenuManagerXBox.onEnableKinectMenuInteractions(b:1)"}));
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sButtonTag"), "s:HUDMenuB.Common_Button_Idle_ok");
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sCurrentMenu"), std::string("s:") + kMenuB);
}

TEST_F(ScreenTransition, AMissingScreenIsReportedAndTheFocusStepStillRuns) {
    // The graph knows a button for a screen that was never made, so the focus step has something
    // to send although the slide fails.
    host.graph["HUDMenuA|HUDMenuX"] = "HUDMenuX.Common_Button_Idle_ok";
    host.Slide(kMenuA, "HUDMenuX.Container", 1, 1);
    EXPECT_EQ(host.flow.State(kHUDManagerAI), "idle");
    EXPECT_EQ(host.Logged("[HUD] : hud animation from HUDMenuA.Container to HUDMenuX.Container, with horizontal "
                          "translation going left failed"),
              1);
    EXPECT_EQ(host.flow.TraceTexts("now u0 HUDManagerAI.onStartHUD"),
              (Texts{"now u0 HUDManagerAI.onStartHUD(s:HUDMenuX.Common_Button_Idle_ok)"}));
    // A failed slide plays no transition sound.
    EXPECT_EQ(host.flow.TraceTexts("send u0 MusicAI"), Texts{});

    // No button of the new screen in the graph.
    host.flow.SetVar(kHUDManagerAI, "sButtonTag", Arg::Text("HUDMenuA.Common_Button_Idle_ok"));
    host.Slide(kMenuA, kMenuB, -1, 0);
    EXPECT_EQ(host.Logged("Use <HUD> markers in graph navigation or call HUDManagerAI.onStartHUD ( )."), 1);
}

TEST_F(ScreenTransition, ASlideFreezesARunningFade) {
    // Speed 0.5 adds 2 a tick, so the mask is at 4 when the slide takes over.
    host.Fade(Arg::Text("InGameSingle.Dark_Mask"), Arg::Nil(), Arg::Number(0.5f));
    host.flow.Tick();
    host.flow.Tick();
    host.Slide(kMenuA, kMenuB, 1, 1);
    // Sixty more frames of fading would have brought the mask to about 124. It stays at 4 with
    // bFadeIn still set and no end event, and the manager goes to idle, not back to Fade.
    host.flow.RunFor(1.0f);
    EXPECT_EQ(host.flow.State(kHUDManagerAI), "idle");
    EXPECT_EQ(host.Opacity("InGameSingle.Dark_Mask"), 4.0f);
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "bFadeIn"), "b:1");
    EXPECT_EQ(host.flow.TraceTexts("pkg "), Texts{});
}

// ---- ratio bands ----

namespace {

// The strips are 12.5 wide and centred at 6.25 and 93.75, so they cover 0 to 12.5 and 87.5 to 100,
// the two side edges of the container.
std::string Band() {
    return "component Container container\nsize 100 100\n"
           "component Strip1 container\nparent Container\nsize 12.5 100\nposition 6.25 50\n"
           "component Strip2 container\nparent Container\nsize 12.5 100\nposition 93.75 50\n";
}

}  // namespace

TEST(RatioBands, TheTemplateAndSizeFollowTheModeAndTheScreen) {
    struct Row {
        const char* what;
        bool tablet;
        bool black;
        u16 width, height;
        const char* templateName;  // "" for none
        float w, h;
    };
    // The choice follows width over height. In tablet mode the design is 1280 / 800 = 1.6: 1024 x
    // 600 (1.71) is wider and takes vertical bands, 800 x 600 (1.33) is narrower and takes
    // horizontal ones. Otherwise it is 1280 / 720 = 1.78, so the same 1024 x 600 counts as narrow,
    // and HUDBands43 is used although black is asked for.
    const Row rows[] = {
        {"tablet wide", true, false, 1024, 600, "HUDBandsVerticalTablet", 125.0f, 100.0f},
        {"tablet wide black", true, true, 1024, 600, "HUDBandsVerticalTabletBlack", 125.0f, 100.0f},
        {"tablet narrow", true, false, 800, 600, "HUDBandsHorizontalTablet", 100.0f, 104.16667f},
        {"narrow", false, true, 1024, 600, "HUDBands43", 100.0f, 128.0f},
        {"tablet design", true, false, 1280, 800, "", 0, 0},
        {"design", false, false, 1280, 720, "", 0, 0},
    };
    for (const Row& row : rows) {
        HUDHost host;
        host.SetTablet(row.tablet);
        ASSERT_TRUE(host.flow.SetViewport(row.width, row.height));
        // All four templates are loaded for every row, so a wrong choice shows up as a wrong name
        // in the trace.
        for (const char* name :
             {"HUDBandsVerticalTablet", "HUDBandsVerticalTabletBlack", "HUDBandsHorizontalTablet", "HUDBands43"}) {
            ASSERT_TRUE(host.flow.AddHUDTemplate(name, Band()));
        }
        host.flow.Attach(kHUDManagerAI);
        host.flow.Tick();
        host.flow.TraceSlots({Slot::hud_newTemplateInstance});
        host.flow.ClearTrace();
        host.Send("onStart", {Arg::Boolean(row.black)});
        const bool bands = row.templateName[0] != '\0';
        // The message goes out with or without bands; only its flag differs.
        EXPECT_EQ(host.flow.TraceTexts("now u0 HUDManagerAI.onSetBands43Visible"),
                  (Texts{std::string("now u0 HUDManagerAI.onSetBands43Visible(b:") + (bands ? "1)" : "0)")}))
            << row.what;
        EXPECT_EQ(host.flow.Var(kHUDManagerAI, "bIsLowResolution"), bands ? "b:1" : "b:0") << row.what;
        if (!bands) {
            EXPECT_EQ(host.flow.TraceTexts("call hud.newTemplateInstance"), Texts{}) << row.what;
            // "-" stands for a component that does not exist, where "0" is one that exists but is
            // hidden.
            EXPECT_EQ(host.Visible("HUDBands1.Container"), "-") << row.what;
            continue;
        }
        const std::string t = row.templateName;
        // Both bands are instances of the same template, told apart by the names HUDBands1 and
        // HUDBands2.
        EXPECT_EQ(host.flow.TraceTexts("call hud.newTemplateInstance"),
                  (Texts{"call hud.newTemplateInstance(u0, s:" + t + ", s:HUDBands1)",
                         "call hud.newTemplateInstance(u0, s:" + t + ", s:HUDBands2)"}))
            << row.what;
        for (const char* band : {"HUDBands1.Container", "HUDBands2.Container"}) {
            const std::vector<float> size = host.Size(band);
            ASSERT_EQ(size.size(), 2u);
            EXPECT_NEAR(size[0], row.w, 1e-3f) << row.what;
            EXPECT_NEAR(size[1], row.h, 1e-3f) << row.what;
            EXPECT_EQ(host.Visible(band), "1") << row.what;
        }
        // Logged whatever the log switch says.
        EXPECT_EQ(host.Logged("[HUD] size bands = 125"), row.w == 125.0f ? 1 : 0) << row.what;
        host.Send("onSetBands43Visible", {Arg::Boolean(false)});
        // Looks gives one digit for each component, so "00" means that both are hidden but still
        // there.
        EXPECT_EQ(host.Looks({"HUDBands1.Container", "HUDBands2.Container"}), "00") << row.what;
    }
}

TEST(RatioBands, LowResolutionIsNeverSetBackAndTheUpdateRebuildsTheBands) {
    HUDHost host;
    host.SetTablet(true);
    ASSERT_TRUE(host.flow.AddHUDTemplate("HUDBandsVerticalTablet", Band()));
    ASSERT_TRUE(host.flow.SetViewport(1024, 600));
    host.flow.Attach(kHUDManagerAI);
    host.flow.Tick();
    host.Send("onUpdateRatioBands", {Arg::Boolean(false)});
    // The update builds the bands but leaves them hidden, while onStart also shows them.
    EXPECT_EQ(host.Visible("HUDBands1.Container"), "0");
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "bIsLowResolution"), "b:1");
    // 1280 x 800 is the tablet design ratio, so this update removes the old bands and makes no new
    // ones.
    ASSERT_TRUE(host.flow.SetViewport(1280, 800));
    host.Send("onUpdateRatioBands", {Arg::Boolean(false)});
    EXPECT_EQ(host.Visible("HUDBands1.Container"), "-");
    EXPECT_EQ(host.Visible("HUDBands2.Container"), "-");
    // The flag keeps its 1 although no bands are left, so it cannot be read as "bands are
    // present".
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "bIsLowResolution"), "b:1");
    // Without bands, showing them changes nothing.
    host.Send("onSetBands43Visible", {Arg::Boolean(true)});
    EXPECT_EQ(host.Visible("HUDBands1.Container"), "-");
}
