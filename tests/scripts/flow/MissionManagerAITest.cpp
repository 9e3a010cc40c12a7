// MissionManagerAI on the flow host: its declaration, the life-cycle
// handlers, the delayed game steps on the in-game clock and the on-screen
// event log.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "flow/MissionManagerAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

// The event-log template: the game-step label, six event labels and three
// received labels; `without` names a label left out.
std::string EventDebugTemplate(const std::string& without = "") {
    // The text declares the container first and then one component for each label, with Container
    // named as its parent.
    std::string text = "component Container container\nsize 1 1\n";
    std::vector<std::string> labels = {"Label_GameStep"};
    // Numbers start at 0, the same count Labels() uses when it appends an index to its prefix, so
    // Label_EventsList0 to Label_EventsList5 exist here.
    for (int i = 0; i < 6; ++i) {
        labels.push_back("Label_EventsList" + std::to_string(i));
    }
    for (int i = 0; i < 3; ++i) {
        labels.push_back("Label_ReceivedEventsList" + std::to_string(i));
    }
    for (const std::string& label : labels) {
        // Leaving a label out does not renumber the others: without Label_EventsList1 the template
        // still has Label_EventsList0, Label_EventsList2 and so on.
        if (label != without) {
            text += "component " + label + " label\nparent Container\nsize 0.2 0.05\n";
        }
    }
    return text;
}

// Tests reach the model in two ways. Deliver() sends a handler message through the host, and
// AsMission() runs code in the model's context to read or set its variables. Results are read back
// from the variables, the trace, the log or the HUD labels.
class MissionManagerAIFlow : public ::testing::Test {
protected:
    // One frame runs after the attach and the trace is emptied, so tests that compare the whole
    // trace see only what they caused themselves.
    MissionManagerAIFlow() {
        flow.Attach(kMissionManagerAI);
        flow.Tick();
        flow.ClearTrace();
    }

    // Each call builds a new MissionManagerAI, so nothing is kept in the C++ object. What one call
    // writes and a later one reads lives in the host's model variables.
    void AsMission(const std::function<void(MissionManagerAI&)>& body) {
        flow.RunAs(kMissionManagerAI, [&] {
            MissionManagerAI model;
            body(model);
        });
    }
    // The flush makes the handler run before Deliver() returns, so a test can check state and
    // variables on the next line.
    void Deliver(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kMissionManagerAI, handler, arguments);
        flow.Flush();
    }
    // The items of a table variable, described.
    Texts Items(const char* variable) {
        Texts items;
        AsMission([&](MissionManagerAI& m) {
            // Numbers are printed with %g and strings with a prefix, in the form flow.Var uses: -1
            // becomes "n:-1", 0.5 becomes "n:0.5" and the name A becomes "s:A". An item of another
            // type becomes "other", so it still takes its place in the list.
            const Value t = m.GetVariable(S(variable));
            const int size = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < size; ++i) {
                const Value item = OVXX::table.getAt(t, N(static_cast<float>(i)));
                if (item.type == Value::kTypeNumber) {
                    char text[32];
                    std::snprintf(text, sizeof text, "n:%g", static_cast<double>(item.ToNumber()));
                    items.push_back(text);
                } else if (item.type == Value::kTypeString) {
                    items.push_back(std::string("s:") + item.ToString());
                } else {
                    items.push_back("other");
                }
            }
        });
        return items;
    }
    // Writes into the table directly, past onAddCurrentEvent and onReceiveEvent. No label is
    // redrawn and no timed removal is posted for these names.
    void AddTo(const char* variable, const Texts& names) {
        AsMission([&](MissionManagerAI& m) {
            for (const std::string& name : names) {
                OVXX::table.add(m.GetVariable(S(variable)), S(name.c_str()));
            }
        });
    }
    // Counts log lines that contain the text, not occurrences, so a line holding it twice adds 1.
    int Count(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // Instantiates the event-log template on the main user.
    void ShowEventDebug(const std::string& without = "") {
        // ASSERT_TRUE needs a function returning void. A failure leaves this helper only; the
        // calling test goes on to its own checks.
        ASSERT_TRUE(flow.AddHUDTemplate("HUDEventDebug", EventDebugTemplate(without)));
        ScriptTestHost::Scope scope(flow.Host());
        const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        // The instance gets the same name as the template, and that name is the first part of the
        // tags the tests read, such as HUDEventDebug.Label_GameStep.
        ASSERT_TRUE(flow.Host()
                        .Call(Slot::hud_newTemplateInstance, {user, S("HUDEventDebug"), S("HUDEventDebug")})
                        .results[0]
                        .IsTrue());
    }
    // The label's text, "none" without the component.
    std::string Label(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        const Value c = flow.Host().Call(Slot::hud_getComponent, {user, flow.Host().S(tag)}).results[0];
        // A missing component must stay distinct from a label with no text: the first reads
        // "none", the second an empty string.
        if (c.type == Value::kTypeNil) {
            return "none";
        }
        const char* text = flow.Host().Call(Slot::hud_getLabelText, {c}).results[0].ToString();
        return text != nullptr ? text : "";
    }
    std::vector<std::string> Labels(const std::string& prefix, int count) {
        std::vector<std::string> texts;
        for (int i = 0; i < count; ++i) {
            texts.push_back(Label(prefix + std::to_string(i)));
        }
        return texts;
    }

    FlowModelHost flow;
};

// The in-game clock runs in the running phase; back to the menu phase at
// the end so that it stops.
class MissionManagerAIDelay : public MissionManagerAIFlow {
protected:
    // Sets the running phase and lets one frame pass, so each delay test begins with the phase in
    // effect and an empty trace.
    MissionManagerAIDelay() {
        AsMission([](MissionManagerAI&) { korvaGame::setGamePhase(N(1.0f)); });
        flow.Tick();
        flow.ClearTrace();
    }
    ~MissionManagerAIDelay() override {
        AsMission([](MissionManagerAI&) { korvaGame::setGamePhase(N(0.0f)); });
    }
    // One frame: the delay check as inLevel's loop runs it, then the flush.
    void Frame(float dt = FlowModelHost::kFrame) {
        // The clock advances before the check, so processGameStepDelay() already sees the time of
        // this frame. With a step of 0.1 the first check after a request finds 0.1 s gone.
        flow.Tick(dt);
        AsMission([](MissionManagerAI& m) { m.processGameStepDelay(); });
    }
    // The body passed to AsMission() returns nothing, so the time comes out through the captured
    // variable.
    float Elapsed() {
        float elapsed = 0.0f;
        AsMission([&](MissionManagerAI&) { elapsed = korvaGame::getElapsedInGameTime(B(true), B(true)).ToNumber(); });
        return elapsed;
    }
    // This text is also the beginning of onSetGameStepWithDelay. The tests rely on requests sent
    // through Deliver() not appearing here, so that an empty list means no step has fired.
    std::vector<std::string> Steps() { return flow.TraceTexts("send u0 MissionManagerAI.onSetGameStep"); }
};

}  // namespace

TEST(MissionManagerAIDeclaration, TablesPassTheCheck) {
    ExpectModelTables<MissionManagerAI>({2, 28, 20});
}

TEST_F(MissionManagerAIFlow, InitFillsTheObjectiveTablesInOrder) {
    // The two tables share their four keys and are read as a pair: Wave gives the handler
    // onEnableWaveObjective and the model CharacterFactoryAI, while the other three keys lead to
    // ScoreManagerAI.
    Deliver("onInit");
    const Texts keys = {"Killer", "Score", "Wave", "Urn"};
    EXPECT_EQ(flow.Var(kMissionManagerAI, "htObjectiveDisableHandler"), "ht:4");
    EXPECT_EQ(flow.Var(kMissionManagerAI, "htObjectiveDisableAIModelName"), "ht:4");
    std::vector<std::string> handlers;
    std::vector<std::string> models;
    AsMission([&](MissionManagerAI& m) {
        // Values are fetched by key, so this check does not depend on how the hashtable orders its
        // entries. The order of the insertions is the subject of the next test.
        for (const std::string& key : keys) {
            handlers.push_back(
                OVXX::hashtable.get(m.GetVariable(S("htObjectiveDisableHandler")), S(key.c_str())).ToString());
            models.push_back(
                OVXX::hashtable.get(m.GetVariable(S("htObjectiveDisableAIModelName")), S(key.c_str())).ToString());
        }
    });
    EXPECT_EQ(handlers, (Texts{"onEnableKillerCounterObjective", "onEnableScoreObjective", "onEnableWaveObjective",
                               "onEnableUrnObjective"}));
    EXPECT_EQ(models, (Texts{"ScoreManagerAI", "ScoreManagerAI", "CharacterFactoryAI", "ScoreManagerAI"}));
}

TEST_F(MissionManagerAIFlow, InitAddsEachEntryToTheHandlerTableFirst) {
    // Tracing has to be switched on before onInit runs, or its add calls would leave no lines to
    // compare.
    flow.TraceSlots({Slot::hashtable_add});
    Deliver("onInit");
    const Texts adds = flow.TraceTexts("call hashtable.add");
    // Four keys in two tables make eight adds. The check is fatal because the loop below indexes
    // up to adds[7].
    ASSERT_EQ(adds.size(), 8u);
    const char* keys[] = {"Killer", "Score", "Wave", "Urn"};
    const char* handlers[] = {"onEnableKillerCounterObjective", "onEnableScoreObjective", "onEnableWaveObjective",
                              "onEnableUrnObjective"};
    const char* models[] = {"ScoreManagerAI", "ScoreManagerAI", "CharacterFactoryAI", "ScoreManagerAI"};
    // Even lines hold the handler and odd lines the model for the same key. For i = 2, adds[4]
    // must contain ", s:Wave, s:onEnableWaveObjective)" and adds[5] ", s:Wave,
    // s:CharacterFactoryAI)". The closing bracket keeps a longer name from matching.
    for (int i = 0; i < 4; ++i) {
        const std::string key = std::string(", s:") + keys[i] + ", s:";
        EXPECT_NE(adds[2 * i].find(key + handlers[i] + ")"), std::string::npos) << adds[2 * i];
        EXPECT_NE(adds[2 * i + 1].find(key + models[i] + ")"), std::string::npos) << adds[2 * i + 1];
    }
}

TEST_F(MissionManagerAIFlow, LifeCycleHandlersChangeStateAndCallTheEventManager) {
    flow.TracePackage("peltoEventManager");
    EXPECT_EQ(flow.State(kMissionManagerAI), "idle");

    // The argument picks the direction: nil or false puts the model into inLevel, and true puts it
    // into idle.
    Deliver("onPause", {Arg::Nil()});
    EXPECT_EQ(flow.State(kMissionManagerAI), "inLevel");
    Deliver("onPause", {Arg::Boolean(true)});
    EXPECT_EQ(flow.State(kMissionManagerAI), "idle");
    Deliver("onPause", {Arg::Boolean(false)});
    EXPECT_EQ(flow.State(kMissionManagerAI), "inLevel");
    Deliver("onStop");
    EXPECT_EQ(flow.State(kMissionManagerAI), "idle");
    Deliver("onPause", {Arg::Number(0)});  // any non-nil, non-false value pauses
    EXPECT_EQ(flow.State(kMissionManagerAI), "idle");

    // With no argument the handler acts as with nil and enters inLevel. The idle state checked
    // after onClear is therefore a real change.
    Deliver("onPause");
    flow.ClearTrace();
    Deliver("onClear");
    EXPECT_EQ(flow.TraceTexts("pkg"), Texts{"pkg peltoEventManager.clearEventManager()"});
    EXPECT_EQ(flow.State(kMissionManagerAI), "idle");

    // Every value that onReset is expected to restore is first moved off its default, so an
    // unchanged variable cannot pass for a reset one.
    ASSERT_TRUE(flow.SetVar(kMissionManagerAI, "nValueForObjective", Arg::Number(7)));
    ASSERT_TRUE(flow.SetVar(kMissionManagerAI, "bFirstUpdate", Arg::Boolean(false)));
    AsMission([](MissionManagerAI& m) {
        // Fills the three items from index 0 with 4, 2 and 1. Item 0 is the pending step and item
        // 2 its delay, as the delay tests below show.
        OVXX::table.setRangeAt(m.GetVariable(S("tGameStepDelayData")), N(0), N(4), N(2), N(1));
    });
    AddTo("tCurrentEventList", {"A"});
    Deliver("onPause");
    flow.ClearTrace();
    Deliver("onReset");
    EXPECT_EQ(flow.TraceTexts("pkg"), Texts{"pkg peltoEventManager.initEventManager()"});
    EXPECT_EQ(flow.Var(kMissionManagerAI, "bFirstUpdate"), "b:1");
    EXPECT_EQ(flow.State(kMissionManagerAI), "idle");
    EXPECT_EQ(flow.Var(kMissionManagerAI, "nValueForObjective"), "n:0");
    // Three times -1 means that no step is pending. The data looks the same after a delayed step
    // has fired.
    EXPECT_EQ(Items("tGameStepDelayData"), (Texts{"n:-1", "n:-1", "n:-1"}));
    EXPECT_EQ(Items("tCurrentEventList"), Texts{"s:A"});  // the lists stay
}

TEST_F(MissionManagerAIFlow, LogAndStopEventReachTheirTargets) {
    flow.TracePackage("peltoEventManager");
    Deliver("onDisplayLog", {Arg::Text("x")});
    EXPECT_EQ(Count("[EVENT] DisplayLog: x"), 1);
    Deliver("onStopEvent", {Arg::Text("Boss")});
    EXPECT_EQ(flow.TraceTexts("pkg"), Texts{"pkg peltoEventManager.stopEvent(s:Boss)"});
    Deliver("onEventDone", {Arg::Text("Boss")});
    // The trace was not cleared after onStopEvent, so the single line is that earlier stopEvent
    // call and onEventDone has added none.
    EXPECT_EQ(flow.TraceTexts().size(), 1u);
}

TEST_F(MissionManagerAIFlow, GameStepHandlersKeepTheirVariablesWithoutTheLog) {
    flow.TracePackage("peltoEventManager");
    // The HUD slots are traced so that the empty "call hud" list below shows that no label was
    // looked up or written, rather than that nobody was watching.
    flow.TraceSlots({Slot::hud_getComponent, Slot::hud_setLabelText});
    // The answer 5 is deliberately not 3 + 1. It shows that onNextGameStep stores what the event
    // manager returns instead of counting up by itself.
    flow.OverridePackage("peltoEventManager", "nextGameStep", [](i32, const Value*, Value* results) {
        results[0] = N(5);
        return 1;
    });
    AddTo("tCurrentEventList", {"A", "B"});
    AddTo("tReceivedEventList", {"C"});
    Deliver("onSetGameStep", {Arg::Number(3)});
    EXPECT_EQ(flow.Var(kMissionManagerAI, "nCurrentGameStep"), "n:3");
    Deliver("onNextGameStep");
    EXPECT_EQ(flow.Var(kMissionManagerAI, "nCurrentGameStep"), "n:5");
    Deliver("onAddCurrentEvent", {Arg::Text("D")});
    Deliver("onEndAddCurrentEvent");
    Deliver("onReceiveEvent", {Arg::Text("E")});
    // A and B survive onSetGameStep here because bEnableHUDLog is off. With the log on, the same
    // handler empties both lists, as a later test shows.
    EXPECT_EQ(Items("tCurrentEventList"), (Texts{"s:A", "s:B", "s:D"}));
    EXPECT_EQ(Items("tReceivedEventList"), (Texts{"s:C", "s:E"}));
    EXPECT_EQ(flow.TraceTexts("pkg"),
              (Texts{"pkg peltoEventManager.setGameStep(n:3)", "pkg peltoEventManager.nextGameStep()"}));
    EXPECT_EQ(flow.TraceTexts("call hud"), Texts{});
    EXPECT_EQ(flow.TraceTexts("send u0 HUDAnimationFactory"), Texts{});
}

TEST_F(MissionManagerAIFlow, ReceivedNamesExpireAfterThreeSeconds) {
    Deliver("onReceiveEvent", {Arg::Text("A")});
    // Each received name posts its own removal 3 s ahead. The message carries no name, because the
    // removal takes the first item of the list, which is the oldest.
    EXPECT_EQ(flow.TraceTexts("post"), Texts{"post 3 u0 MissionManagerAI.onRemoveReceivedEvent()"});
    flow.RunFor(1.0f);
    Deliver("onReceiveEvent", {Arg::Text("B")});
    // The clock is now 3.1 s after A and 2.1 s after B, so one removal has run. Another 1.0 s
    // brings B to 3.1 s as well.
    flow.RunFor(2.1f);
    EXPECT_EQ(Items("tReceivedEventList"), Texts{"s:B"});
    flow.RunFor(1.0f);
    EXPECT_EQ(Items("tReceivedEventList"), Texts{});
    // A removal on an empty list does nothing.
    Deliver("onRemoveReceivedEvent");
    EXPECT_EQ(Items("tReceivedEventList"), Texts{});
}

TEST_F(MissionManagerAIDelay, OnlyTheSecondOfTwoRequestsFires) {
    // There is room for one pending request only: the second call overwrites step 4 and its 0.5 s
    // with step 6 and 0.1 s.
    Deliver("onSetGameStepWithDelay", {Arg::Number(0.5f), Arg::Number(4)});
    Deliver("onSetGameStepWithDelay", {Arg::Number(0.1f), Arg::Number(6)});
    // The loop does not stop when the step fires. A repeated send, or one from the first request,
    // would show up as a further line in Steps().
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
    }
    // The flush delivers the onSetGameStep message, which is what puts 6 into nCurrentGameStep.
    flow.Flush();
    EXPECT_EQ(Steps(), Texts{"send u0 MissionManagerAI.onSetGameStep(n:6)"});
    EXPECT_EQ(flow.Var(kMissionManagerAI, "nCurrentGameStep"), "n:6");
    // Firing puts the data back to -1, which keeps later frames from sending the same step again.
    EXPECT_EQ(Items("tGameStepDelayData"), (Texts{"n:-1", "n:-1", "n:-1"}));
}

TEST_F(MissionManagerAIDelay, AStepFiresOnTheFirstFramePastItsDelay) {
    Deliver("onSetGameStepWithDelay", {Arg::Number(0.5f), Arg::Number(2)});
    const Texts data = Items("tGameStepDelayData");
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[0], "n:2");
    EXPECT_EQ(data[2], "n:0.5");
    // Read before another frame has passed, this stands for the time at which the request was
    // made.
    const float stamp = Elapsed();
    // Frames of 0.1 s: elapsed - stamp passes 0.5 strictly.
    int fired = -1;
    // Ten frames of 0.1 s are twice the delay, so the loop ends even if nothing fires, and fired
    // then stays at -1. The frame number itself is not fixed, because summed float steps may land
    // on either side of 0.5.
    for (int frame = 1; frame <= 10 && fired < 0; ++frame) {
        Frame(0.1f);
        if (!Steps().empty()) {
            fired = frame;
            EXPECT_GT(Elapsed() - stamp, 0.5f);
        } else {
            EXPECT_LE(Elapsed() - stamp, 0.5f) << frame;
        }
    }
    EXPECT_GT(fired, 0);
    flow.Flush();
    EXPECT_EQ(Steps().size(), 1u);
}

TEST_F(MissionManagerAIDelay, ZeroDelayFiresOnceTimeHasAdvanced) {
    Deliver("onSetGameStepWithDelay", {Arg::Number(0), Arg::Number(8)});
    // No time has passed since the request. The comparison is strict and 0 is not greater than 0,
    // so the step has to wait for the next frame.
    AsMission([](MissionManagerAI& m) { m.processGameStepDelay(); });
    EXPECT_EQ(Steps(), Texts{});
    Frame();
    EXPECT_EQ(Steps(), Texts{"send u0 MissionManagerAI.onSetGameStep(n:8)"});
}

TEST_F(MissionManagerAIDelay, NextStepWithDelayStoresTheFollowingStep) {
    ASSERT_TRUE(flow.SetVar(kMissionManagerAI, "nCurrentGameStep", Arg::Number(4)));
    // The step to fire is worked out at the time of the request: the current step 4 gives 5,
    // stored with the delay of 1 s.
    Deliver("onNextGameStepWithDelay", {Arg::Number(1)});
    const Texts data = Items("tGameStepDelayData");
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[0], "n:5");
    EXPECT_EQ(data[2], "n:1");
    // 0.5 s is short of the 1 s delay. The later 0.6 s brings the total to 1.1 s, and the check
    // then sends step 5.
    flow.RunFor(0.5f);
    AsMission([](MissionManagerAI& m) { m.processGameStepDelay(); });
    EXPECT_EQ(Steps(), Texts{});
    flow.RunFor(0.6f);
    AsMission([](MissionManagerAI& m) { m.processGameStepDelay(); });
    EXPECT_EQ(Steps(), Texts{"send u0 MissionManagerAI.onSetGameStep(n:5)"});
}

TEST_F(MissionManagerAIDelay, NothingPendingFiresNothing) {
    // The defaults, a cleared request and a step that is not a number.
    for (int frame = 0; frame < 5; ++frame) {
        Frame();
    }
    AsMission([](MissionManagerAI& m) {
        // With a stamp of 0 and a delay of 0 the waiting time is already over, so the type of the
        // step is what holds this request back.
        OVXX::table.setRangeAt(m.GetVariable(S("tGameStepDelayData")), N(0), S("x"), N(0), N(0));
    });
    Frame();
    EXPECT_EQ(Steps(), Texts{});
}

TEST_F(MissionManagerAIFlow, SetGameStepEmptiesTheListsAndShowsTheStep) {
    ShowEventDebug();
    // Both parts are needed for visible text: the instance provides the labels, and this variable
    // makes the handlers write to them.
    ASSERT_TRUE(flow.SetVar(kMissionManagerAI, "bEnableHUDLog", Arg::Boolean(true)));
    AddTo("tCurrentEventList", {"A", "B"});
    AddTo("tReceivedEventList", {"C"});
    Deliver("onSetGameStep", {Arg::Number(3)});
    EXPECT_EQ(Label("HUDEventDebug.Label_GameStep"), "Game Step: 3");
    EXPECT_EQ(Items("tCurrentEventList"), Texts{});
    EXPECT_EQ(Items("tReceivedEventList"), Texts{});

    flow.OverridePackage("peltoEventManager", "nextGameStep", [](i32, const Value*, Value* results) {
        results[0] = N(4);
        return 1;
    });
    AddTo("tCurrentEventList", {"A"});
    Deliver("onNextGameStep");
    EXPECT_EQ(Label("HUDEventDebug.Label_GameStep"), "Game Step: 4");
    // Unlike onSetGameStep, onNextGameStep updates the step label but leaves the event lists as
    // they are.
    EXPECT_EQ(Items("tCurrentEventList"), Texts{"s:A"});
}

TEST_F(MissionManagerAIFlow, CurrentEventsFillTheirLabelsAndClearTheRest) {
    ShowEventDebug();
    ASSERT_TRUE(flow.SetVar(kMissionManagerAI, "bEnableHUDLog", Arg::Boolean(true)));
    const std::string prefix = "HUDEventDebug.Label_EventsList";
    // Five names for six labels, so the last label shows that unused ones are written empty.
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        Deliver("onAddCurrentEvent", {Arg::Text(name)});
    }
    Deliver("onEndAddCurrentEvent");
    EXPECT_EQ(Labels(prefix, 6), (Texts{"A", "B", "C", "D", "E", ""}));
    // Empties the list, so that F becomes its only item. The labels of B to E still hold their old
    // text until the next redraw clears them.
    Deliver("onSetGameStep", {Arg::Number(2)});
    Deliver("onAddCurrentEvent", {Arg::Text("F")});
    // Cleared after the add, so the six stop messages counted below come from onEndAddCurrentEvent
    // alone. The five emptied labels get one too.
    flow.ClearTrace();
    Deliver("onEndAddCurrentEvent");
    EXPECT_EQ(Labels(prefix, 6), (Texts{"F", "", "", "", "", ""}));
    // Every label's animation is stopped; none is highlighted.
    EXPECT_EQ(flow.TraceTexts("send u0 HUDAnimationFactory.onStopHUDAnimation").size(), 6u);
    EXPECT_EQ(flow.TraceTexts("send u0 HUDAnimationFactory.onLaunch"), Texts{});
    // Drawn in the normal colour, items 0-2 of tEventColors.
    ScriptTestHost::Scope scope(flow.Host());
    const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
    const Value c = flow.Host().Call(Slot::hud_getComponent, {user, S("HUDEventDebug.Label_EventsList0")}).results[0];
    // The call returns several results; the first three are compared, as whole numbers.
    const auto color = flow.Host().Call(Slot::hud_getComponentForegroundColor, {c}).results;
    Texts colors;
    for (int i = 0; i < 3; ++i) {
        colors.push_back(std::to_string(static_cast<int>(color[i].ToNumber())));
    }
    EXPECT_EQ(colors, (Texts{"255", "255", "255"}));
}

TEST_F(MissionManagerAIFlow, TheNewestReceivedEventIsHighlighted) {
    ShowEventDebug();
    ASSERT_TRUE(flow.SetVar(kMissionManagerAI, "bEnableHUDLog", Arg::Boolean(true)));
    AsMission([](MissionManagerAI& m) {
        // Six different values reveal which items a message uses. The highlight below carries 40,
        // 50 and 60, which are items 3 to 5.
        OVXX::table.setRangeAt(m.GetVariable(S("tEventColors")), N(0), N(10), N(20), N(30), N(40), N(50), N(60));
    });
    const std::string prefix = "HUDEventDebug.Label_ReceivedEventsList";
    // Each arrival highlights its own label with a scale and a colour message. When B arrives on
    // label 1, A on label 0 is not highlighted again, so two arrivals make four lines.
    Deliver("onReceiveEvent", {Arg::Text("A")});
    Deliver("onReceiveEvent", {Arg::Text("B")});
    EXPECT_EQ(Labels(prefix, 3), (Texts{"A", "B", ""}));
    EXPECT_EQ(flow.TraceTexts("send u0 HUDAnimationFactory.onLaunch"),
              (Texts{"send u0 HUDAnimationFactory.onLaunchHUDAnimationScale(s:" + prefix +
                         "0, nil, n:0.3, n:1.8, n:0, nil, b:1, n:1, b:1)",
                     "send u0 HUDAnimationFactory.onLaunchHUDAnimationInterpolateColor(s:" + prefix +
                         "0, nil, n:0.3, n:40, n:50, n:60, nil, nil, nil)",
                     "send u0 HUDAnimationFactory.onLaunchHUDAnimationScale(s:" + prefix +
                         "1, nil, n:0.3, n:1.8, n:0, nil, b:1, n:1, b:1)",
                     "send u0 HUDAnimationFactory.onLaunchHUDAnimationInterpolateColor(s:" + prefix +
                         "1, nil, n:0.3, n:40, n:50, n:60, nil, nil, nil)"}));
    // A list of five shows its three oldest.
    for (const char* name : {"C", "D", "E"}) {
        // D and E lie beyond the three labels. They stay in the list and move into view as older
        // names are removed.
        Deliver("onReceiveEvent", {Arg::Text(name)});
    }
    EXPECT_EQ(Labels(prefix, 3), (Texts{"A", "B", "C"}));
    // A removal redraws without highlight.
    flow.ClearTrace();
    // Drops A, leaving B, C, D and E, so each shown name moves up one label.
    Deliver("onRemoveReceivedEvent");
    EXPECT_EQ(Labels(prefix, 3), (Texts{"B", "C", "D"}));
    EXPECT_EQ(flow.TraceTexts("send u0 HUDAnimationFactory.onLaunch"), Texts{});
}

TEST_F(MissionManagerAIFlow, AMissingLabelIsLoggedAndTheOthersAreWritten) {
    ShowEventDebug("Label_EventsList1");
    ASSERT_TRUE(flow.SetVar(kMissionManagerAI, "bEnableHUDLog", Arg::Boolean(true)));
    for (const char* name : {"A", "B", "C"}) {
        Deliver("onAddCurrentEvent", {Arg::Text(name)});
    }
    Deliver("onEndAddCurrentEvent");
    EXPECT_EQ(Count("MissionManagerAI.updateEventList. Could not find hud label: HUDEventDebug.Label_EventsList1"), 1);
    // A name keeps the label of its own index. B has no place to go, but C stays on label 2
    // instead of moving up, and label 3 is cleared.
    EXPECT_EQ(Labels("HUDEventDebug.Label_EventsList", 4), (Texts{"A", "none", "C", ""}));
}
