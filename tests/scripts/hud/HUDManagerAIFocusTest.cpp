// The HUD manager's menu focus: button looks, input changes, enter, leave
// and click events, menu actions through the navigation graph and the
// special targets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HUDManagerAIHost.h"
#include "support/AIProbeModel.h"

using namespace hud_test;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

// A button is known by the tag of its idle look. The other looks differ in one word, so "Idle"
// becomes "Selected" or "Validated" in the same screen.
constexpr const char* kButtonA = "HUDMenuF.Common_Button_Idle_a";
constexpr const char* kButtonB = "HUDMenuF.Common_Button_Idle_b";

// Gives each of the buttons a, b and c three button looks and two labels, all in one container: 3
// x 5 + 1 = 16 components.
std::string FocusTemplate() {
    std::string text = "component Container container\n";
    for (const char* button : {"a", "b", "c"}) {
        for (const char* look : {"Idle", "Selected", "Validated"}) {
            text += std::string("component Common_Button_") + look + "_" + button + " button\nparent Container\n";
            // Validated gets no label, since labels are only switched between Idle and Selected.
            if (std::string(look) != "Validated") {
                text += std::string("component Common_Label_") + look + "_" + button + " label\nparent Container\n";
            }
        }
    }
    return text;
}

// Each test starts with the pad as input, screen HUDMenuF owned by the test's owner model, no
// button focused and an empty trace. Tests can therefore compare the complete trace and not just
// search it.
class HUDManagerAIFocus : public ::testing::Test {
protected:
    void SetUp() override {
        host.Start();
        // The input constants are read after Start, when the host has bound the packages that hold
        // them.
        pad = peltoInput::kInputPad.GetNumber();
        mouse = peltoInput::kInputMouse.GetNumber();
        kinect = peltoInput::kInputKinect.GetNumber();
        touch = peltoInput::kInputTouch.GetNumber();
        host.input = pad;
        ASSERT_TRUE(host.flow.AddHUDTemplate("HUDMenuF", FocusTemplate()));
        host.Send("onAddHUDInstance", {Arg::Text("HUDMenuF"), Arg::Text(kOwner)});
        // Far enough from the last action that the delay check lets the first action or click
        // through; values of 0 and 1 are refused.
        host.flow.SetVar(kHUDManagerAI, "nNbFramesSinceLastReceivedAction", Arg::Number(10.0f));
        host.flow.ClearTrace();
    }
    // Idle, Selected, label Idle, label Selected of a button.
    std::string Looks(const char* button) {
        // One digit per component, 1 for visible. "1010" is a normal button, "0101" a highlighted
        // one, and "1111" a button whose looks nobody has switched yet, because a new instance
        // shows them all.
        const std::string b = button;
        return host.Looks({"HUDMenuF.Common_Button_Idle_" + b, "HUDMenuF.Common_Button_Selected_" + b,
                           "HUDMenuF.Common_Label_Idle_" + b, "HUDMenuF.Common_Label_Selected_" + b});
    }
    // Spells a number as the trace does, with "n:" in front. Log lines carry the bare number,
    // which is why some expectations cut off the first two characters.
    static std::string D(float number) { return ai_probe::Describe(N(number)); }
    Texts Sends() { return host.flow.TraceTexts(); }

    HUDHost host;
    float pad = 0.0f;
    float mouse = 0.0f;
    float kinect = 0.0f;
    float touch = 0.0f;
};

}  // namespace

TEST_F(HUDManagerAIFocus, TwoEntersInARowLeaveTheFirstThenHighlightOnlyTheSecond) {
    // No button was entered before, so there is nothing to leave and the owner hears only of the
    // enter, at once ("now") and not through the queue ("send").
    host.Send("onReceiveEnterButton", {Arg::Number(pad), Arg::Text(kButtonA)});
    EXPECT_EQ(Sends(), (Texts{"now u0 ScreenOwnerTest.onEnterButton(" + D(pad) + ", s:" + kButtonA + ")"}));
    EXPECT_EQ(Looks("a"), "0101");
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "bPlaySoundMove"), "b:1");
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "bIsOnButton"), "b:1");

    host.flow.ClearTrace();
    // The manager still counts as being on button a. It therefore handles the leave at once, then
    // queues the same enter to itself and highlights b only when that copy arrives. The order
    // matters: the owner must hear of leaving a before entering b.
    host.Send("onReceiveEnterButton", {Arg::Number(pad), Arg::Text(kButtonB)});
    const std::string p = D(pad);
    EXPECT_EQ(Sends(), (Texts{"now u0 HUDManagerAI.onReceiveLeaveButton(" + p + ", s:" + kButtonA + ")",
                              "now u0 ScreenOwnerTest.onLeaveButton(" + p + ", s:" + kButtonA + ")",
                              "send u0 MenuManagerXBox.onMouseOnButton(" + p + ", s:" + kButtonA + ", b:0)",
                              "send u0 HUDManagerAI.onReceiveEnterButton(" + p + ", s:" + kButtonB + ")",
                              "now u0 ScreenOwnerTest.onEnterButton(" + p + ", s:" + kButtonB + ")"}));
    // Button a went from "0101" back to "1010", so two buttons are never left highlighted.
    EXPECT_EQ(Looks("a"), "1010");
    EXPECT_EQ(Looks("b"), "0101");
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sButtonTag"), std::string("s:") + kButtonB);
}

TEST_F(HUDManagerAIFocus, PointerEntersAreCheckedTwiceThenLeftAndKinectReachesTheHoverModel) {
    const std::string m = D(mouse);
    host.Send("onReceiveEnterButton", {Arg::Number(mouse), Arg::Text(kButtonA)});
    host.flow.ClearTrace();
    // Four frames leave room for both checks and the leave. Comparing the whole trace also shows
    // that the leave comes only once.
    for (int i = 0; i < 4; ++i) {
        host.flow.Tick();
    }
    // The enter's move sound plays in the first frame.
    EXPECT_EQ(Sends(), (Texts{"send u0 MusicAI.onPlaySound(s:Menu_Move)",
                              "now u0 HUDManagerAI.onReceiveLeaveButton(" + m + ", s:" + kButtonA + ")",
                              "now u0 ScreenOwnerTest.onLeaveButton(" + m + ", s:" + kButtonA + ")",
                              "send u0 MenuManagerXBox.onMouseOnButton(" + m + ", s:" + kButtonA + ", b:0)"}));
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "bIsOnButton"), "b:0");

    // Kinect enters reach the hover model.
    host.flow.AnswerVariable("MenuManagerAI", "sLastEnteredSelectedComponent", Arg::Text(""));
    host.flow.ClearTrace();
    host.Send("onReceiveEnterButton", {Arg::Number(kinect), Arg::Text(kButtonB)});
    // The final argument tells the hover model which way the event goes: b:1 for entering here,
    // b:0 for leaving above.
    EXPECT_EQ(host.flow.TraceTexts("send u0 MenuManagerXBox"),
              (Texts{"send u0 MenuManagerXBox.onMouseOnButton(" + D(kinect) + ", s:" + kButtonB + ", b:1)"}));
    // A pad enter is never checked.
    host.flow.ClearTrace();
    // The check is sent by hand, since a pad enter does not start one. Even then it must end
    // without a leave, because a pad has no pointer that could drift off the button.
    host.Send("onCheckHasEnteredSelectedComponent", {Arg::Number(pad), Arg::Text(kButtonB), Arg::Number(1.0f)});
    EXPECT_EQ(Sends(), Texts{});
}

TEST_F(HUDManagerAIFocus, EnterWithoutAnOwnerIsAnErrorAndClicksReachTheOwner) {
    ASSERT_TRUE(host.flow.AddHUDTemplate("HUDMenuG", FocusTemplate()));
    // The instance is created directly through the engine call, running as the manager, and not
    // with onAddHUDInstance. The screen therefore exists but has no owner registered.
    host.flow.RunAs(kHUDManagerAI, [&] {
        ScriptTestHost::Scope scope(host.flow.Host());
        host.flow.Host().Call(Slot::hud_newTemplateInstance, {host.UserHandle(), S("HUDMenuG"), S("HUDMenuG")}, true);
    });
    host.Send("onReceiveEnterButton", {Arg::Number(pad), Arg::Text("HUDMenuG.Common_Button_Idle_a")});
    // Two messages are expected: the lookup reports the missing owner, then the event fails
    // against an empty model name.
    EXPECT_EQ(host.Logged("[HUD] : no AI model is referenced for HUD HUDMenuG ( HUDMenuG.Common_Button_Idle_a )."), 1);
    EXPECT_EQ(host.Logged("[HUD] Could not find AIModel '' Event onEnterButton( " + D(pad).substr(2) +
                          ", HUDMenuG.Common_Button_Idle_a)"),
              1);

    // A click within two frames of the last action, with the delay check.
    host.SetVisible("HUDMenuF.Common_Button_Validated_a", false);
    host.flow.SetVar(kHUDManagerAI, "nNbFramesSinceLastReceivedAction", Arg::Number(1.0f));
    host.flow.ClearTrace();
    // The third argument turns the delay check on; with one frame since the last action the click
    // is refused.
    host.Send("onReceiveClickButton", {Arg::Number(pad), Arg::Text(kButtonA), Arg::Boolean(true)});
    EXPECT_EQ(Sends(), Texts{});
    // The select sound is requested even though the click is ignored, so the flag must be set
    // before the delay check returns.
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "bPlaySoundSelect"), "b:1");
    EXPECT_EQ(
        host.Logged("[HUD] ignoring click because it was send in a too short delay after last action ( 1 frame(s) )"),
        1);
    EXPECT_EQ(host.Visible("HUDMenuF.Common_Button_Validated_a"), "0");

    // Without the check: the clicked look and the owner's event at once.
    host.Send("onReceiveClickButton", {Arg::Number(pad), Arg::Text(kButtonA)});
    EXPECT_EQ(Sends(), (Texts{"now u0 ScreenOwnerTest.onClickedButton(" + D(pad) + ", s:" + kButtonA + ")"}));
    EXPECT_EQ(host.Visible("HUDMenuF.Common_Button_Validated_a"), "1");
}

TEST_F(HUDManagerAIFocus, LooksFollowTheInputAndListenersHearOfChanges) {
    host.Send("onAddInputChangeListener", {Arg::Text("ListenerAI"), Arg::Text("onInputChange")});
    host.Send("onAddInputChangeListener", {Arg::Text("OtherAI"), Arg::Text("onOther")});
    // Focus and old input are written directly, with no enter event, so button a is focused but
    // not yet highlighted and any change of looks comes from the notification.
    host.flow.SetVar(kHUDManagerAI, "sButtonTag", Arg::Text(kButtonA));
    host.flow.SetVar(kHUDManagerAI, "nOldInput", Arg::Number(mouse));
    // No input: only the old input changes.
    host.Send("onForceListenersNotification", {Arg::Number(-1.0f)});
    EXPECT_EQ(Sends(), Texts{});
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "nOldInput"), "n:-1");
    host.flow.SetVar(kHUDManagerAI, "nOldInput", Arg::Number(mouse));
    // Mouse to pad: the focus lights up and every listener is told.
    host.Send("onForceListenersNotification", {Arg::Number(pad)});
    // Each listener is called by the event name it registered with, in the order of registration.
    EXPECT_EQ(Sends(),
              (Texts{"send u0 ListenerAI.onInputChange(" + D(pad) + ")", "send u0 OtherAI.onOther(" + D(pad) + ")"}));
    EXPECT_EQ(Looks("a"), "0101");
    // The same type again: nobody is told.
    host.flow.ClearTrace();
    // The previous call stored the pad as the old input, so this one compares equal and must stay
    // silent.
    host.Send("onForceListenersNotification", {Arg::Number(pad)});
    EXPECT_EQ(Sends(), Texts{});

    // Touch input never changes a look; the owner still hears of it.
    host.input = touch;
    host.Send("onReceiveEnterButton", {Arg::Number(touch), Arg::Text(kButtonB)});
    // Still "1111": neither half of a pair was hidden. Switching the button would have given
    // "0101".
    EXPECT_EQ(Looks("b"), "1111");
    EXPECT_EQ(host.flow.TraceTexts("now u0 ScreenOwnerTest"),
              (Texts{"now u0 ScreenOwnerTest.onEnterButton(" + D(touch) + ", s:" + kButtonB + ")"}));

    // A look pair with a missing half is left alone.
    host.input = pad;
    // Called on the manager itself, with the tag of a look that has no counterpart to swap with.
    // Hiding it would leave nothing of it on screen, so it must stay visible.
    host.As([](HUDManagerAI& m) { m.setButtonSelected(S("HUDMenuF.Common_Button_Validated_a"), B(true)); });
    EXPECT_EQ(host.Visible("HUDMenuF.Common_Button_Validated_a"), "1");
}

TEST_F(HUDManagerAIFocus, StartingAHudMovesTheFocusUnlessAPopupHoldsIt) {
    host.flow.AnswerVariable("MenuManagerAI", "nCurrentPlayer", Arg::Number(1.0f));
    // Answers with two values and returns 2 to say so. The pad is reported so that the focus is
    // drawn as a highlight, which touch input would not do.
    host.flow.OverridePackage("korvaGame", "getPlayerInput", [this](i32, const Value*, Value* r) {
        r[0] = N(pad);
        r[1] = N(0.0f);
        return 2;
    });
    host.flow.SetVar(kHUDManagerAI, "sButtonTag", Arg::Text(kButtonA));
    // Button a has to be highlighted first. Otherwise the "1010" expected after the move could not
    // show that the old button was put back to normal.
    host.As([](HUDManagerAI& m) { m.setButtonSelected(S(kButtonA), B(true)); });
    host.Send("onStartHUD", {Arg::Text(kButtonB)});
    EXPECT_EQ(Looks("a"), "1010");
    EXPECT_EQ(Looks("b"), "0101");
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sButtonTag"), std::string("s:") + kButtonB);
    EXPECT_EQ(host.Logged("[HUD] Starting new HUD"), 1);

    // The call made in the popup case writes a variable in another model and sends no message, so
    // its slot must be traced to be seen.
    host.flow.TraceSlots({Slot::user_setAIVariable});
    host.flow.SetVar(kHUDManagerAI, "sButtonTag", Arg::Text("HUDPopupMenu.Common_Button_Idle_ok"));
    host.flow.ClearTrace();
    // The focus is on a popup and the new button is not. The popup keeps the focus, and the
    // requested button is stored as GenericPopupAI's sOldButton.
    host.Send("onStartHUD", {Arg::Text(kButtonA)});
    EXPECT_EQ(Sends(),
              (Texts{std::string("call user.setAIVariable(u0, s:GenericPopupAI, s:sOldButton, s:") + kButtonA + ")"}));
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sButtonTag"), "s:HUDPopupMenu.Common_Button_Idle_ok");
    host.flow.ClearTrace();
    // From one popup button to another nothing is stored and the focus stays; only the warning
    // about two popups is logged.
    host.Send("onStartHUD", {Arg::Text("HUDPopupMenu.Common_Button_Idle_other")});
    EXPECT_EQ(Sends(), Texts{});
    EXPECT_EQ(host.Logged("[HUD] : Trying to go from HUDPopupMenu.Common_Button_Idle_ok to "
                          "HUDPopupMenu.Common_Button_Idle_other, It probably means a popup superposition!"),
              1);
    // Forced: the focus moves.
    host.Send("onStartHUD", {Arg::Text(kButtonA), Arg::Boolean(true)});
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sButtonTag"), std::string("s:") + kButtonA);
}

TEST_F(HUDManagerAIFocus, MenuActionsWalkTheGraphOrReachTheOwner) {
    host.flow.SetVar(kHUDManagerAI, "sButtonTag", Arg::Text(kButtonA));
    const std::string p = D(pad);
    // The words of the eleven actions; any other number has none.
    struct Word {
        const Value* action;
        const char* word;
    };
    // Twelve constants share eleven words, as kGestureStart and kMenuActionStart both give
    // "start". Cancel is called "back" and kMenuBuy "action3", so the words do not always follow
    // the constant names.
    const Word words[] = {{&korvaConstants::kMenuActionUp, "up"},
                          {&korvaConstants::kMenuActionDown, "down"},
                          {&korvaConstants::kMenuActionLeft, "left"},
                          {&korvaConstants::kMenuActionRight, "right"},
                          {&korvaConstants::kMenuActionValidate, "validate"},
                          {&korvaConstants::kMenuActionCancel, "back"},
                          {&korvaConstants::kGestureStart, "start"},
                          {&korvaConstants::kMenuActionStart, "start"},
                          {&korvaConstants::kMenuActionPrevious, "previous"},
                          {&korvaConstants::kMenuActionNext, "next"},
                          {&korvaConstants::kMenuActionAction4, "action4"},
                          {&korvaConstants::kMenuBuy, "action3"}};
    for (const Word& word : words) {
        host.flow.ClearTrace();
        // An accepted action sets the counter back to 0, so it has to be raised again before each
        // one. 2 is the smallest value that passes, since 0 and 1 are too soon.
        host.flow.SetVar(kHUDManagerAI, "nNbFramesSinceLastReceivedAction", Arg::Number(2.0f));
        host.Send("onReceiveAction", {Arg::Number(pad), Arg::Number(word.action->GetNumber())});
        // The graph has no entry for these words yet, so no target is found: the owner receives
        // the focused button, the word and nil.
        EXPECT_EQ(Sends(), (Texts{std::string("send u0 ScreenOwnerTest.onMenuAction(s:") + kButtonA +
                                  ", s:" + word.word + ", nil)"}))
            << word.word;
    }
    host.flow.ClearTrace();
    host.flow.SetVar(kHUDManagerAI, "nNbFramesSinceLastReceivedAction", Arg::Number(2.0f));
    host.Send("onReceiveAction", {Arg::Number(pad), Arg::Number(999.0f)});
    // An unknown number is still passed on. The first nil is the missing word, the second the
    // missing target.
    EXPECT_EQ(Sends(), (Texts{std::string("send u0 ScreenOwnerTest.onMenuAction(s:") + kButtonA + ", nil, nil)"}));

    // Within two frames of the last action: dropped.
    host.flow.ClearTrace();
    // The counter is left as the previous action set it, which is why the message speaks of 0
    // frames.
    host.Send("onReceiveAction", {Arg::Number(pad), Arg::Number(korvaConstants::kMenuActionUp.GetNumber())});
    EXPECT_EQ(Sends(), Texts{});
    EXPECT_EQ(host.Logged("[HUD] ignoring action \"" + D(korvaConstants::kMenuActionUp.GetNumber()).substr(2) +
                          "\" because it was send in a too short delay after last action ( 0 frame(s) )"),
              1);

    // A move queues the leave, then the enter; the focused button itself
    // as the target goes to the owner.
    const float down = korvaConstants::kMenuActionDown.GetNumber();
    // Graph entries are keyed by the focused tag, a bar and the word, and hold the target tag.
    host.graph[std::string(kButtonA) + "|down"] = kButtonB;
    host.graph[std::string(kButtonA) + "|up"] = kButtonA;
    host.flow.SetVar(kHUDManagerAI, "nNbFramesSinceLastReceivedAction", Arg::Number(2.0f));
    host.flow.ClearTrace();
    host.Send("onReceiveAction", {Arg::Number(pad), Arg::Number(down)});
    // Both events are queued, leave before enter, so a is back to normal before b lights up. The
    // focus tag already names b when they have been handled.
    const Texts moves = host.flow.TraceTexts("send u0 HUDManagerAI");
    EXPECT_EQ(moves, (Texts{"send u0 HUDManagerAI.onReceiveLeaveButton(" + p + ", s:" + kButtonA + ")",
                            "send u0 HUDManagerAI.onReceiveEnterButton(" + p + ", s:" + kButtonB + ")"}));
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sButtonTag"), std::string("s:") + kButtonB);
    // The move left the focus on b and reset the counter; both are put back so that "up" is looked
    // up from button a.
    host.flow.SetVar(kHUDManagerAI, "sButtonTag", Arg::Text(kButtonA));
    host.flow.SetVar(kHUDManagerAI, "nNbFramesSinceLastReceivedAction", Arg::Number(2.0f));
    host.flow.ClearTrace();
    host.Send("onReceiveAction", {Arg::Number(pad), Arg::Number(korvaConstants::kMenuActionUp.GetNumber())});
    // The target is the focused button, so there is no leave or enter. Unlike the cases without a
    // graph entry, the owner receives the target as third argument.
    EXPECT_EQ(Sends(), (Texts{std::string("send u0 ScreenOwnerTest.onMenuAction(s:") + kButtonA +
                              ", s:up, s:" + kButtonA + ")"}));
}

TEST_F(HUDManagerAIFocus, SpecialTargetsClickAndMoveTheFocus) {
    const std::string p = D(pad);
    const std::string c = "HUDMenuF.Common_Button_Idle_c";
    struct Row {
        // Parts are separated by semicolons: the treatment's name, the buttons to click separated
        // by commas and, for the highlighting kinds, the button that gets the focus.
        std::string target;
        Texts queued;  // the manager's own events, in order
        // A null pointer means that the row checks no message, not that none exists.
        const char* warning;
    };
    auto click = [&](const std::string& tag) { return "click " + tag; };
    auto leave = [&](const std::string& tag) { return "leave " + tag; };
    auto enter = [&](const std::string& tag) { return "enter " + tag; };
    // In the first row "A,B;C" clicks A and B, leaves the focused A and enters C; the AndClick
    // form also clicks C at the end. With no last part, a single clicked button is highlighted as
    // well, but two clicked buttons make the choice unclear and nothing happens. Too many
    // semicolons fail with a warning.
    const Row rows[] = {
        {std::string("SpecificTreatmentClickAndHighlight;") + kButtonA + "," + kButtonB + ";" + c,
         {click(kButtonA), click(kButtonB), leave(kButtonA), enter(c)},
         nullptr},
        {std::string("SpecificTreatmentClickAndHighlightAndClick;") + kButtonB + ";" + c,
         {click(kButtonB), leave(kButtonA), enter(c), click(c)},
         nullptr},
        {std::string("SpecificTreatmentClickAndHighlight;") + kButtonB,
         {click(kButtonB), leave(kButtonA), enter(kButtonB)},
         nullptr},
        {std::string("SpecificTreatmentClickAndHighlight;") + kButtonA + "," + kButtonB, {}, nullptr},
        {std::string("SpecificTreatmentClickOnly;") + kButtonB + "," + c, {click(kButtonB), click(c)}, nullptr},
        {"SpecificTreatmentClickOnly;a;b;c", {}, "[HUD] Specific treatment \"ClickOnly\" failed"},
        {"SpecificTreatmentClickAndHighlight;a;b;c;d", {}, "[HUD] Specific treatment \"ClickAndHighlight\" failed"},
    };
    // The queued events, read as they are delivered.
    for (const Row& row : rows) {
        // The host is shared, so each row has to undo what the last one did to the focus and the
        // counter.
        host.flow.SetVar(kHUDManagerAI, "sButtonTag", Arg::Text(kButtonA));
        // If the manager still counted as being on a button, the enter would first cause a leave
        // of its own, as with two enters in a row, and the order below would change.
        host.flow.SetVar(kHUDManagerAI, "bIsOnButton", Arg::Boolean(false));
        host.flow.SetVar(kHUDManagerAI, "nNbFramesSinceLastReceivedAction", Arg::Number(10.0f));
        host.graph[std::string(kButtonA) + "|validate"] = row.target;
        host.flow.TraceSlots({});
        host.flow.ClearTrace();
        // Log lines add up over the rows, so the check compares with the count before the action.
        const int before = row.warning != nullptr ? host.Logged(row.warning) : 0;
        host.Send("onReceiveAction", {Arg::Number(pad), Arg::Number(korvaConstants::kMenuActionValidate.GetNumber())});
        Texts queued;
        for (const std::string& line : host.flow.TraceTexts("now u0 ScreenOwnerTest.on")) {
            // For "now u0 ScreenOwnerTest.onClickedButton(n:0, s:X)" the name lies between the
            // first dot and the bracket. The tag starts 4 characters after the comma, and taking 5
            // off the remaining length drops the closing bracket too.
            const size_t tag = line.find(", s:");
            const std::string name = line.substr(line.find('.') + 1, line.find('(') - line.find('.') - 1);
            // An owner event that is neither a click nor a leave is counted as an enter.
            const std::string which = name == "onClickedButton" ? "click "
                                      : name == "onLeaveButton" ? "leave "
                                                                : "enter ";
            queued.push_back(which + line.substr(tag + 4, line.size() - tag - 5));
        }
        EXPECT_EQ(queued, row.queued) << row.target;
        if (row.warning != nullptr) {
            EXPECT_EQ(host.Logged(row.warning), before + 1) << row.target;
        }
    }
    // The row with two clicks and no button to highlight has gone through this case, but its
    // message is written only while bLog is on.
    EXPECT_EQ(host.Logged("[HUD] Specific treatment \"ClickAndHighlight\" failed because only one click is supported"),
              0);
    host.flow.SetVar(kHUDManagerAI, "bLog", Arg::Boolean(true));
    host.flow.SetVar(kHUDManagerAI, "nNbFramesSinceLastReceivedAction", Arg::Number(10.0f));
    // The same target as in that row, now with logging on, so the refusal can be seen in the log.
    host.graph[std::string(kButtonA) + "|validate"] =
        std::string("SpecificTreatmentClickAndHighlight;") + kButtonA + "," + kButtonB;
    host.flow.SetVar(kHUDManagerAI, "sButtonTag", Arg::Text(kButtonA));
    host.Send("onReceiveAction", {Arg::Number(pad), Arg::Number(korvaConstants::kMenuActionValidate.GetNumber())});
    EXPECT_EQ(host.Logged("[HUD] Specific treatment \"ClickAndHighlight\" failed because only one click is supported "
                          "when using same button to highlight and click."),
              1);
}
