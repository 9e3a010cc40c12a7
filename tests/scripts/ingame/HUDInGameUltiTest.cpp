// HUDInGame in play, ultimates and quick-time events: the ready gauge's
// flash and zoom, the events passed on to the player's feedback model, the
// QTE percent label through its three states, and feedback events to
// models the user does not have.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "InGameHUDHost.h"
#include "scripts/GameEnums.h"

using namespace ingame_test;
using OVXX::B;
using OVXX::N;
using OVXX::S;

namespace {}  // namespace

TEST(HUDInGameUltiReady, FlashAndZoomOnceThenOnlyFeedback) {
    BoundHUDHost h;
    h.Feedback(1, "HUDPadFeedbackAI");
    const std::string gauge = h.TagAt("tUltiReadyComponents", 1);
    h.SetVisible(gauge, false);
    h.Send("onUltiReady", {Arg::Number(1), Arg::Number(1)});
    EXPECT_TRUE(h.Visible(gauge));
    EXPECT_EQ(h.flow.TraceTexts(), (Texts{"send u0 HUDPadFeedbackAI.onUltiReadyFeedback(n:1, n:1)",
                                          "post 0.3 u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalFade(s:" +
                                              gauge + ", s:HUDInGame, n:0.2, b:0, nil, nil, b:0, n:0, n:255)",
                                          "post 0.2 u0 HUDAnimationFactory.onLaunchHUDAnimationScale(s:" + gauge +
                                              ", nil, n:1.2, n:20, n:0, n:1, b:0, n:0, b:1)"}));
    EXPECT_EQ(h.At("tUltiReady", 1), "b:1");
    EXPECT_EQ(h.At("tUltiReady", 0), "b:0");

    h.flow.ClearTrace();
    h.Send("onUltiReady", {Arg::Number(1), Arg::Number(1)});
    EXPECT_EQ(h.flow.TraceTexts(), (Texts{"send u0 HUDPadFeedbackAI.onUltiReadyFeedback(n:1, n:1)"}));

    h.flow.ClearTrace();
    h.Send("onUltiLocked", {Arg::Number(1), Arg::Number(0)});
    h.Send("onUltiCancelled", {Arg::Number(1), Arg::Number(1)});
    EXPECT_EQ(h.flow.TraceTexts(), (Texts{"send u0 HUDPadFeedbackAI.onUltiLockedFeedback(n:1, n:0)",
                                          "send u0 HUDPadFeedbackAI.onUltiCancelled(n:1, n:1)"}));
}

TEST(HUDInGameUltiQTE, StartProgressAndEndOfPlayerTwosSecondSlot) {
    BoundHUDHost h({kVersus, 2, false});
    h.Feedback(2, "HUDPadFeedbackAI");
    const std::string label = h.TagAt("tComponentQTELabel", 3);
    ASSERT_TRUE(h.Exists(label));
    h.SetAt("tUltiReady", 3, B(true));
    h.Send("onUpdateQTE", {Arg::Number(2), Arg::Number(0), Arg::Nil(), Arg::Number(5)});
    EXPECT_EQ(h.At("tUltiReady", 3), "b:0");
    EXPECT_EQ(h.Text(label), "+ 0 %");
    EXPECT_TRUE(h.Visible(label));
    EXPECT_EQ(h.flow.TraceTexts(), (Texts{"send u0 HUDKinectFeedbackAI.onKinectGestureFailed(n:15)",
                                          "send u0 HUDPadFeedbackAI.onStartQTEFeedback(n:2, n:1)"}));

    // The ratio is stored before the label counts up to it.
    h.flow.ClearTrace();
    h.Send("onUpdateQTE", {Arg::Number(2), Arg::Number(1), Arg::Number(0.4f), Arg::Number(5)});
    EXPECT_EQ(h.At("tPlayerCurrentQTERatio", 1), "n:0.4");
    EXPECT_EQ(h.Lines("IncrementScore"), (Texts{"send u0 HUDAnimationFactory.onLaunchHUDAnimationIncrementScore(s:" +
                                                label + ", nil, n:0.1, n:40, s:+ , s: %)"}));
    EXPECT_EQ(h.Lines("HUDPadFeedbackAI."), (Texts{"send u0 HUDPadFeedbackAI.onUpdateQTEFeedback(n:2, n:1, n:0.4)"}));

    // The end: the closing colour now, the fade-out 3 s later even though
    // a new QTE starts meanwhile.
    h.flow.ClearTrace();
    h.Send("onUpdateQTE", {Arg::Number(2), Arg::Number(2), Arg::Nil(), Arg::Number(5)});
    EXPECT_EQ(h.Lines("HUDPadFeedbackAI."), (Texts{"send u0 HUDPadFeedbackAI.onStopQTEFeedback(n:2, n:1)"}));
    EXPECT_EQ(h.Lines("InterpolateColor").size(), 1u);
    h.flow.RunFor(1.0f);
    h.Send("onUpdateQTE", {Arg::Number(2), Arg::Number(0), Arg::Nil(), Arg::Number(5)});
    const std::string fade = "send u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalFade(s:" + label +
                             ", s:HUDInGame, n:0.5, b:0, nil, nil, b:0, n:0, n:255)";
    h.flow.RunFor(1.9f);
    EXPECT_EQ(h.Lines(fade).size(), 0u);
    h.flow.RunFor(0.2f);
    EXPECT_EQ(h.Lines(fade).size(), 1u);
}

TEST(HUDInGameUltiQTE, StateThatIsNotANumberDoesNothing) {
    BoundHUDHost h;
    h.Feedback(1, "HUDPadFeedbackAI");
    h.SetAt("tUltiReady", 0, B(true));
    for (const Arg& state : {Arg::Text("0"), Arg::Nil(), Arg::Boolean(false)}) {
        h.Send("onUpdateQTE", {Arg::Number(1), state, Arg::Number(0.5f), Arg::Number(2)});
    }
    h.Send("onUpdateQTE", {Arg::Number(1), Arg::Number(7), Arg::Number(0.5f), Arg::Number(2)});
    EXPECT_EQ(h.flow.TraceTexts(), Texts{});
    EXPECT_EQ(h.At("tUltiReady", 0), "b:1");
}

// The feedback model named for the player is not on the user: each kind
// of event to it is queued, dropped by the queue, and the HUD's own part
// still runs.
TEST(HUDInGameUltiFeedback, EventsToAbsentFeedbackModelsAreDropped) {
    struct Case {
        const char* handler;
        std::vector<Arg> arguments;
        const char* event;
    };
    const std::vector<Case> cases = {
        {"onEnableArcane", {Arg::Number(1), Arg::Number(1), Arg::Boolean(true)}, "onEnableArcane()"},
        {"onChangePower", {Arg::Number(1), Arg::Number(1), Arg::Text("Fire")}, "onChangeArcane(n:1, n:1, b:0)"},
        {"onUltiReady", {Arg::Number(1), Arg::Number(0)}, "onUltiReadyFeedback(n:1, n:0)"},
        {"onUpdateQTE", {Arg::Number(1), Arg::Number(0), Arg::Nil(), Arg::Number(2)}, "onStartQTEFeedback(n:1, n:0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        BoundHUDHost h;
        h.Feedback(1, "HUDMouseFeedbackAI");
        h.Send(c.handler, c.arguments);
        EXPECT_EQ(h.Lines("HUDMouseFeedbackAI."), (Texts{std::string("send u0 HUDMouseFeedbackAI.") + c.event}));
        h.flow.Tick();
        EXPECT_EQ(h.flow.Instance("HUDMouseFeedbackAI"), nullptr);
    }
    BoundHUDHost h;
    h.Feedback(1, "HUDMouseFeedbackAI");
    h.Send("onUltiReady", {Arg::Number(1), Arg::Number(0)});
    EXPECT_EQ(h.At("tUltiReady", 0), "b:1");
}

// The game's restart while a slot's ready gauge still flashes (shown, its
// fade and zoom posted or running), or while its gauge is full or empty:
// the gauge goes with the reset and its animations are stopped, the zoom's
// stop putting its size back, and each slot's full look (its ultimate's
// "on" part) is hidden with the gauge it belongs to, so the new game's
// empty ultimate slot shows no picture from its first frame, before the
// refresh queue reaches it. The other powers' "on" parts come back whole.
TEST(HUDInGameUltiReady, RestartPutsOutTheFiresOfAFlashingReadyGauge) {
    struct Case {
        const char* moment;
        bool ready;        // onUltiReady on slot 0 before the reset
        float flashedFor;  // seconds between it and the reset
        float fury;        // slot 0's ultimate gauge, in percent
    };
    const Case cases[] = {
        {"no gauge shown", false, 0.0f, 0.0f},       {"just ready, its fade and zoom posted", true, 0.0f, 100.0f},
        {"its zoom running", true, 0.25f, 100.0f},   {"its fade and zoom running", true, 0.4f, 100.0f},
        {"its gauge half full", false, 0.0f, 50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        BoundHUDHost h;
        const std::string gauge = h.TagAt("tUltiReadyComponents", 0);
        const std::string other = h.TagAt("tUltiReadyComponents", 1);
        ASSERT_TRUE(h.Exists(gauge));
        h.SetVisible(gauge, false);
        h.SetVisible(other, false);
        // The full looks start hidden, as the HUD's templates have them.
        const std::string full = h.TagAt("tComponentOnPower", 2);
        const std::string otherFull = h.TagAt("tComponentOnPower", 5);
        ASSERT_EQ(full, h.TagAt("tLoadFillerComponentsOn", 2));
        ASSERT_TRUE(h.Exists(full));
        ASSERT_TRUE(h.Exists(otherFull));
        h.SetVisible(full, false);
        h.SetVisible(otherFull, false);
        h.Send("onUpdateManaFiller", {Arg::Number(1), Arg::Number(2), Arg::Number(c.fury)});
        ASSERT_EQ(h.Visible(full), c.fury >= 100.0f);
        if (c.ready) {
            h.Send("onUltiReady", {Arg::Number(1), Arg::Number(0)});
            h.flow.RunFor(c.flashedFor);
            ASSERT_TRUE(h.Visible(gauge));
        }
        h.flow.ClearTrace();
        h.Send("onResetCurrentHUDInGame");
        EXPECT_FALSE(h.Visible(gauge));
        EXPECT_FALSE(h.Visible(other));
        EXPECT_FALSE(h.Visible(full));
        EXPECT_FALSE(h.Visible(otherFull));
        for (const int k : {0, 1, 3, 4}) {
            const std::string button = h.TagAt("tComponentOnPower", k);
            EXPECT_TRUE(h.Visible(button)) << button;
            EXPECT_EQ(h.Angles(button), (std::vector<float>{90, -270})) << button;
        }
        EXPECT_EQ(h.At("tUltiReady", 0), "b:0");
        for (const std::string& tag : {gauge, other}) {
            EXPECT_EQ(h.flow.TraceTexts("now u0 HUDAnimationFactory.onStopHUDAnimation(s:" + tag + ")").size(), 1u)
                << tag;
        }
        // The launches posted before the reset show nothing in the new game,
        // and its first refresh of the emptied gauge keeps the full look off.
        h.flow.RunFor(1.0f);
        EXPECT_FALSE(h.Visible(gauge));
        h.Send("onUpdateManaFiller", {Arg::Number(1), Arg::Number(2), Arg::Number(0)});
        EXPECT_FALSE(h.Visible(full));
    }
}
