// MissionManagerAI's level binding, loop, objectives, versus result and
// debug overlay on the flow host. MainAI's variables are answered; the
// objective runners (ScoreManagerAI, CharacterFactoryAI), the in-game HUD
// and the cutscenes are read in the trace, the event manager's events in
// its recorder.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "flow/MissionManagerAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::N;
using OVXX::S;
using Texts = std::vector<std::string>;

namespace {

// Handlers are called directly on the model rather than sent as messages, so their effects are
// there as soon as Call() returns. The game phase and the variables of other models are supplied
// by the test.
class MissionObjectives : public ::testing::Test {
protected:
    MissionObjectives() {
        // The getGamePhase replacement below captures nothing and finds the fixture through this
        // pointer, so it must be set before that function can be called.
        sSelf = this;
        flow.Attach(kMissionManagerAI);
        // User 1 shares HostScene1 with the objects tagged Player1 and SceneManager. onLoadLevel
        // is expected to bind exactly these two, as o11 and o12.
        GamePlayer* u1 = flow.AddUser(1);
        u1->SetScene(HostScene(1));
        player = Tagged(11, "Player1");
        manager = Tagged(12, "SceneManager");
        flow.AnswerVariable("MainAI", "nCurrentTime", Arg::Number(0));
        // The constants are read once in the model's context and kept as plain floats, so tests
        // can use them in their tables and assignments.
        flow.RunAs(kMissionManagerAI, [&] {
            single = korvaConstants::kGameTypeSingle.ToNumber();
            versus = korvaConstants::kGameTypeMultiVersus.ToNumber();
            running = korvaGame::kGamePhaseRunning.ToNumber();
            cutscene = korvaGame::kGamePhaseCutscene.ToNumber();
            paused = korvaGame::kGamePhasePaused.ToNumber();
            menu = korvaGame::kGamePhaseMenu.ToNumber();
        });
        // Running is the default because the loop does its work only in the running and cutscene
        // phases.
        phase = running;
        // Puts the phase under the test's control: after an assignment to phase, the next
        // getGamePhase call returns the new value.
        flow.OverridePackage("korvaGame", "getGamePhase", [](i32, const Value*, Value* results) {
            results[0] = N(sSelf->phase);
            return 1;
        });
        flow.RecordMissionEvents();
        flow.ClearTrace();
    }
    ~MissionObjectives() override { sSelf = nullptr; }

    Scene* HostScene(u32 number) {
        const std::string name = "HostScene" + std::to_string(number);
        Scene* scene = flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String(name.c_str())));
        // A scene that does not exist yet comes into being by adding an object to it, after which
        // the second lookup finds it. Number 2 uses object id 902, well away from the ids 11, 12
        // and 21 of the tagged objects.
        if (scene == nullptr) {
            flow.Host().AddObject(900 + number, number);
            scene = flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String(name.c_str())));
        }
        return scene;
    }
    Object* Tagged(u32 id, const std::string& tag, u32 sceneNumber = 1) {
        Object* o = flow.Host().AddObject(id, sceneNumber);
        o->SetScene(HostScene(sceneNumber));
        flow.TagObject(o, tag);
        return o;
    }
    // The level bound as onLoadLevel binds it, without the event manager.
    void Bind(bool withPlayer = true, bool withManager = true) {
        // A false flag binds nil, which is how tests take a runner away.
        flow.SetVar(kMissionManagerAI, "hPlayerObject", withPlayer ? Arg::ObjectRef(player) : Arg::Nil());
        flow.SetVar(kMissionManagerAI, "hSceneManagerObject", withManager ? Arg::ObjectRef(manager) : Arg::Nil());
        // Default stands for no objective, so the next start has no earlier runner to switch off.
        // Tests also use this to separate one case from the next.
        flow.SetVar(kMissionManagerAI, "sObjectiveType", Arg::Text("Default"));
    }
    // The handler gets its arguments as a count and an array, and a call without arguments passes
    // a count of 0. The model object is new each time; what must last is in the host's variables.
    void Call(int (MissionManagerAI::*handler)(int, const Value*), std::vector<Value> arguments = {}) {
        flow.RunAs(kMissionManagerAI, [&] {
            MissionManagerAI m;
            (m.*handler)(static_cast<int>(arguments.size()), arguments.data());
        });
    }
    Texts HUD() {
        Texts out;
        for (const std::string& line : flow.TraceTexts("send u0 HUDInGame.")) {
            // Cuts off the receiver, so "send u0 HUDInGame.onSetTextForHUD(s:500)" is compared as
            // "onSetTextForHUD(s:500)".
            out.push_back(line.substr(std::string("send u0 HUDInGame.").size()));
        }
        return out;
    }
    // The event manager's events since the last mark.
    void Mark() { mark = flow.MissionEvents().size(); }
    Texts Events() { return Texts(flow.MissionEvents().begin() + static_cast<long>(mark), flow.MissionEvents().end()); }
    // Runs the inLevel loop once without advancing any clock. Time moves only when a test gives a
    // new answer for MainAI.nCurrentTime.
    void Loop() {
        flow.RunAs(kMissionManagerAI, [] {
            MissionManagerAI m;
            m.inLevel_onLoop();
        });
    }

    // One pointer shared by the whole class. It names the fixture of the running test, so two
    // fixtures cannot be alive side by side.
    static inline MissionObjectives* sSelf = nullptr;
    FlowModelHost flow;
    size_t mark = 0;
    Object* player = nullptr;   // o11
    Object* manager = nullptr;  // o12
    float single = 0, versus = 0, running = 0, cutscene = 0, paused = 0, menu = 0, phase = 0;
};

using M = MissionManagerAI;

TEST_F(MissionObjectives, ProgressTextsAndTheirEnd) {
    struct Case {
        const char* name;
        int (M::*start)(int, const Value*);
        std::vector<Value> arguments;
        const char* enable;  // the runner's enabling event
        // A start sends two messages, the objective type with its first text and then the text
        // again. Each step adds one more.
        Texts hud;           // after the start, then after each step
        std::vector<float> steps;
        // True where reaching the target raises onObjectiveReached. The wave case gets to 3/3 and
        // still expects no such event.
        bool reachedInEventManager;
    };
    // Score and urn count down, wave and killer count up, and both directions stop at the target.
    // Score goes 500 - 200 = 300, and 900 more gives 0 rather than -600. Killer with a step of 7
    // on a target of 4 shows 4/4. Urn ends at 1 of 2, so it is not reached.
    const Case cases[] = {
        {"score",
         &M::onEnableScoreObjective,
         {N(500)},
         "send o11 ScoreManagerAI.onEnableScoreObjective(b:1)",
         {"onSetObjectiveType(s:Score, s:500)", "onSetTextForHUD(s:500)", "onSetTextForHUD(s:300)",
          "onSetTextForHUD(s:0)"},
         {200, 900},
         true},
        {"wave",
         &M::onEnableWaveObjective,
         {N(3)},
         "send o12 CharacterFactoryAI.onEnableWaveObjective(b:1)",
         {"onSetObjectiveType(s:Wave, s:0/3)", "onSetTextForHUD(s:0/3)", "onSetTextForHUD(s:1/3)",
          "onSetTextForHUD(s:2/3)", "onSetTextForHUD(s:3/3)"},
         {1, 1, 1},
         false},
        {"killer",
         &M::onEnableKillerCounterObjective,
         {S("Priest"), N(4)},
         "send o11 ScoreManagerAI.onEnableKillerCounterObjective(b:1, s:Priest)",
         {"onSetObjectiveType(s:Priest, s:0/4)", "onSetTextForHUD(s:0/4)", "onSetTextForHUD(s:4/4)"},
         {7},
         true},
        {"urn",
         &M::onEnableUrnObjective,
         {N(2)},
         "send o11 ScoreManagerAI.onEnableUrnObjective(b:1)",
         {"onSetObjectiveType(s:Urn, s:2)", "onSetTextForHUD(s:2)", "onSetTextForHUD(s:1)"},
         {1},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the type back to Default, otherwise the start would also send a switch-off to the
        // runner of the previous case.
        Bind();
        flow.ClearTrace();
        Mark();
        Call(c.start, c.arguments);
        // Checked before the steps run, because the wave case later sends onWaveObjectiveLastWave
        // to an object too. HUD messages go to u0 and do not match "send o".
        EXPECT_EQ(flow.TraceTexts("send o"), Texts{c.enable});
        for (float step : c.steps) {
            Call(&M::onIncrementValueForObjective, {N(step)});
        }
        EXPECT_EQ(HUD(), c.hud);
        EXPECT_EQ(Events(), c.reachedInEventManager ? Texts{"onObjectiveReached(n:0)"} : Texts{});
        // However many wave steps there are, the last wave is announced once, and the other
        // objectives do not announce it.
        EXPECT_EQ(flow.TraceTexts("send o12 CharacterFactoryAI.onWaveObjectiveLastWave").size(),
                  std::string(c.name) == "wave" ? 1u : 0u);
    }
}

TEST_F(MissionObjectives, ANewObjectiveSwitchesThePreviousRunnerOff) {
    Bind();
    Call(&M::onEnableScoreObjective, {N(100)});
    // Drops the messages of the first start, so the list below begins with the switch-off of the
    // score runner.
    flow.ClearTrace();
    Call(&M::onEnableKillerCounterObjective, {S("Worker"), N(2)});
    // The old runner is switched off before the new one is switched on. This matters most when
    // both are ScoreManagerAI on the same object.
    EXPECT_EQ(flow.TraceTexts("send o"),
              (Texts{"send o11 ScoreManagerAI.onEnableScoreObjective(b:0)",
                     "send o11 ScoreManagerAI.onEnableKillerCounterObjective(b:1, s:Worker)"}));
    flow.ClearTrace();
    Call(&M::onEnableWaveObjective, {N(2)});
    Call(&M::onEnableUrnObjective, {N(2)});
    // Switching the killer counter off sends false alone, without the name that its start carries.
    EXPECT_EQ(flow.TraceTexts("send o"), (Texts{"send o11 ScoreManagerAI.onEnableKillerCounterObjective(b:0)",
                                                "send o12 CharacterFactoryAI.onEnableWaveObjective(b:1)",
                                                "send o12 CharacterFactoryAI.onEnableWaveObjective(b:0)",
                                                "send o11 ScoreManagerAI.onEnableUrnObjective(b:1)"}));
    // A countdown has no runner to switch off: the score objective stays on.
    Call(&M::onCountDownObjective, {N(60)});
    // Cleared after the countdown has begun, so only the urn start is looked at. It sends no
    // switch-off first, since the disable tables have no entry for a countdown.
    flow.ClearTrace();
    Call(&M::onEnableUrnObjective, {N(1)});
    EXPECT_EQ(flow.TraceTexts("send o"), Texts{"send o11 ScoreManagerAI.onEnableUrnObjective(b:1)"});
}

TEST_F(MissionObjectives, TargetsAtOrBelowZeroAndMissingRunners) {
    // With nothing left to do the objective is reached within the start itself, and exactly once,
    // for 0 as well as for -3.
    for (float target : {0.0f, -3.0f}) {
        Bind();
        Mark();
        Call(&M::onEnableScoreObjective, {N(target)});
        EXPECT_EQ(Events(), Texts{"onObjectiveReached(n:0)"});
    }
    // Nil runners: nothing starts, the previous objective stays.
    Bind(false, false);
    flow.ClearTrace();
    // These four starts take a single number. The killer counter takes a name first and is called
    // separately below.
    for (auto start :
         {&M::onEnableScoreObjective, &M::onEnableWaveObjective, &M::onEnableUrnObjective, &M::onCountDownObjective}) {
        Call(start, {N(5)});
    }
    Call(&M::onEnableKillerCounterObjective, {S("Priest"), N(5)});
    // Not even a HUD text is sent. The countdown is included here, although it has no runner of
    // its own.
    EXPECT_EQ(flow.TraceTexts("send"), Texts{});
    EXPECT_EQ(flow.Var(kMissionManagerAI, "sObjectiveType"), "s:Default");
    // Progress for a kind without a runner row is ignored.
    Call(&M::onChangeValueForObjective, {N(3)});
    Call(&M::onIncrementValueForObjective, {N(3)});
    EXPECT_EQ(flow.TraceTexts("send"), Texts{});
    // Hostile values reach the "%.2d" text through the saturating conversion.
    Bind();
    flow.AnswerVariable("MainAI", "nCurrentTime", Arg::Number(0));
    flow.ClearTrace();
    // 3e38 is far outside the range of an integer, and NaN has no integer value. The test wants
    // both to get through the formatting: each start sends its two HUD messages, which makes four.
    // Their wording is not compared.
    Call(&M::onCountDownObjective, {N(3e38f)});
    Call(&M::onCountDownObjective, {N(std::numeric_limits<float>::quiet_NaN())});
    EXPECT_EQ(HUD().size(), 4u);
}

TEST_F(MissionObjectives, CountDownReadsThePlayTimeOncePerFrame) {
    Bind();
    flow.AnswerVariable("MainAI", "nCurrentTime", Arg::Number(10));
    // The countdown holds one second less than asked for: 120 becomes 119, shown as 01:59.
    Call(&M::onCountDownObjective, {N(120)});
    EXPECT_EQ(HUD(), (Texts{"onSetObjectiveType(s:Countdown, s:01:59)", "onSetTextForHUD(s:01:59)"}));
    EXPECT_EQ(flow.Var(kMissionManagerAI, "nObjective"), "n:119");
    flow.ClearTrace();
    // 70 - 10 = 60 s have passed since the start, and 119 - 60 = 59 gives 00:59.
    flow.AnswerVariable("MainAI", "nCurrentTime", Arg::Number(70));
    Loop();
    EXPECT_EQ(HUD(), Texts{"onSetTextForHUD(s:00:59)"});
    // A paused game stops it.
    phase = paused;
    // 490 s after the start the countdown would long be over. That no text appears shows that the
    // paused phase keeps the loop from looking at it.
    flow.AnswerVariable("MainAI", "nCurrentTime", Arg::Number(500));
    flow.ClearTrace();
    Loop();
    EXPECT_EQ(HUD(), Texts{});
    phase = running;
    // Exactly 119 s: 00:00 and one event.
    flow.AnswerVariable("MainAI", "nCurrentTime", Arg::Number(129));
    Mark();
    Loop();
    EXPECT_EQ(HUD(), Texts{"onSetTextForHUD(s:00:00)"});
    EXPECT_EQ(Events(), Texts{"onObjectiveReached(n:0)"});
    EXPECT_EQ(flow.Var(kMissionManagerAI, "nObjective"), "n:119");
    // More time: two events, then the countdown is over.
    flow.AnswerVariable("MainAI", "nCurrentTime", Arg::Number(131));
    Mark();
    Loop();
    EXPECT_EQ(Events(), (Texts{"onObjectiveReached(n:0)", "onObjectiveReached(n:0)"}));
    EXPECT_EQ(flow.Var(kMissionManagerAI, "nObjective"), "n:-1");
    Mark();
    flow.ClearTrace();
    // With nObjective at -1 the loop neither writes a text nor raises an event.
    Loop();
    EXPECT_EQ(Events(), Texts{});
    EXPECT_EQ(HUD(), Texts{});
    // Progress handlers leave a countdown alone.
    Call(&M::onChangeValueForObjective, {N(3)});
    EXPECT_EQ(HUD(), Texts{});
}

// A restart ends the old game's objective: the new game's loop shows no
// text of it (its objective pop-up shows the clock as at a first start) and
// never reaches it, and its progress handlers find no objective, until the
// new game starts its own.
TEST_F(MissionObjectives, ARestartEndsTheObjectiveOfTheOldGame) {
    flow.TracePackage("peltoEventManager", "initEventManager");
    struct Case {
        const char* name;
        int (M::*start)(int, const Value*);
        float target;
        float startedAt;  // MainAI.nCurrentTime at the start
        float resetAt;    // and at the reset
    };
    // The clock starts again at 0 after a reset, so a kept start time would mislead in different
    // ways. In the second case the new clock lies before the old start at 30. In the third, 39.5 s
    // are already more than the 39 s the countdown holds.
    const Case cases[] = {
        {"a countdown started at the first second, reset mid-way", &M::onCountDownObjective, 40, 0, 20},
        {"a countdown started late, reset at once", &M::onCountDownObjective, 40, 30, 31},
        {"a countdown reset as it runs out", &M::onCountDownObjective, 40, 0, 39.5f},
        {"a score objective", &M::onEnableScoreObjective, 500, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bind();
        flow.AnswerVariable("MainAI", "nCurrentTime", Arg::Number(c.startedAt));
        Call(c.start, {N(c.target)});
        flow.AnswerVariable("MainAI", "nCurrentTime", Arg::Number(c.resetAt));
        // One loop at the reset time brings the old objective up to date. In the third case it
        // already runs out here, and therefore the trace and the mark are renewed only afterwards.
        Loop();
        flow.ClearTrace();
        Call(&M::onReset);
        EXPECT_EQ(flow.TraceTexts("pkg peltoEventManager.initEventManager").size(), 1u);
        EXPECT_EQ(flow.Var(kMissionManagerAI, "sObjectiveType"), "s:Default");
        EXPECT_EQ(flow.Var(kMissionManagerAI, "nValueForObjective"), "n:0");
        // The new game's clock from 0, over its pop-up and past the old end.
        Mark();
        // 0 and 0.5 cover the opening of the new game. 41 lies past the end of a 40 s countdown
        // started at 0, and 200 also passes the one started at 30, which would end near 70.
        for (const float now : {0.0f, 0.5f, 41.0f, 200.0f}) {
            flow.AnswerVariable("MainAI", "nCurrentTime", Arg::Number(now));
            Loop();
        }
        // 600 is more than the score target of 500, so an objective that had survived the reset
        // would be reached here and raise an event.
        Call(&M::onIncrementValueForObjective, {N(600)});
        Call(&M::onChangeValueForObjective, {N(600)});
        EXPECT_EQ(HUD(), Texts{});
        EXPECT_EQ(Events(), Texts{});
    }
}

TEST_F(MissionObjectives, LoopRunsOnlyInPlayOrCutsceneAndReportsTheFirstUpdateOnce) {
    flow.TracePackage("peltoEventManager", "updateEventManager");
    struct Case {
        float phase;
        bool runs;
    };
    for (const Case& c : {Case{menu, false}, Case{paused, false}, Case{running, true}, Case{cutscene, true}}) {
        SCOPED_TRACE(c.phase);
        phase = c.phase;
        // Set again for each phase, because the loops of a phase that runs use the flag up.
        flow.SetVar(kMissionManagerAI, "bFirstUpdate", Arg::Boolean(true));
        flow.ClearTrace();
        Loop();
        Loop();
        // Two loops make two updates of the event manager but a single first-update message to
        // MainAI. In the menu and paused phases both counts stay at 0.
        EXPECT_EQ(flow.TraceTexts("pkg peltoEventManager.updateEventManager").size(), c.runs ? 2u : 0u);
        EXPECT_EQ(flow.TraceTexts("send u0 MainAI.onEventManagerFirstUpdate").size(), c.runs ? 1u : 0u);
    }
}

TEST_F(MissionObjectives, InitializeAndLoadLevel) {
    struct Case {
        bool show;
        float gameType;
        bool enabled;
    };
    // The HUD log needs both conditions: the session flag is on and the game type is single. The
    // versus case keeps the flag on, to show that the flag alone is not enough.
    for (const Case& c : {Case{true, single, true}, Case{true, versus, false}, Case{false, single, false}}) {
        flow.RunAs(kMissionManagerAI, [&] {
            peltoSave::setSessionBool(peltoSave::getSessionDictionary(S("DebugConfiguration")),
                                      S("bShowCharacterHUDInfo"), OVXX::B(c.show));
        });
        flow.AnswerVariable("MainAI", "nGameType", Arg::Number(c.gameType));
        Call(&M::onInitialize);
        EXPECT_EQ(flow.Var(kMissionManagerAI, "bEnableHUDLog"), c.enabled ? "b:1" : "b:0");
    }
    // Turns the session flag off again before the part about loading.
    flow.RunAs(kMissionManagerAI, [&] {
        peltoSave::setSessionBool(peltoSave::getSessionDictionary(S("DebugConfiguration")), S("bShowCharacterHUDInfo"),
                                  OVXX::B(false));
    });

    flow.TracePackage("peltoEventManager");
    // Without "TriggerSettings": the error and nothing else.
    flow.SetVar(kMissionManagerAI, "sObjectiveType", Arg::Text("Score"));
    flow.ClearTrace();
    // The log is emptied so that the count below covers this one call.
    flow.Host().GetLog().Clear();
    Call(&M::onLoadLevel);
    int errors = 0;
    for (const std::string& line : flow.Host().LogTexts()) {
        errors +=
            line.find("[EVENT] MissionManagerAI.onLoadLevel: problem loading the Event XML File.") != std::string::npos
                ? 1
                : 0;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(flow.TraceTexts("pkg"), Texts{});
    // The error path ends before the objects are looked up, so no player is bound.
    EXPECT_EQ(flow.Var(kMissionManagerAI, "hPlayerObject"), "nil");
    EXPECT_EQ(flow.Var(kMissionManagerAI, "sObjectiveType"), "s:Score");

    // An empty root element is enough for the load to succeed.
    flow.AddXMLResource("TriggerSettings", "<TriggerSettings/>");
    // Made false beforehand, so that the true value found below must come from onLoadLevel.
    flow.SetVar(kMissionManagerAI, "bFirstUpdate", Arg::Boolean(false));
    Call(&M::onLoadLevel);
    EXPECT_EQ(flow.Var(kMissionManagerAI, "hPlayerObject"), "o11");
    EXPECT_EQ(flow.Var(kMissionManagerAI, "hSceneManagerObject"), "o12");
    EXPECT_EQ(flow.Var(kMissionManagerAI, "sObjectiveType"), "s:Default");
    EXPECT_EQ(flow.Var(kMissionManagerAI, "bFirstUpdate"), "b:1");
    const Texts calls = flow.TraceTexts("pkg peltoEventManager");
    // The log setting comes before the initialisation. The first line is compared by its beginning
    // only, which leaves the argument of enableEventLog open. The check is fatal because both
    // lines are indexed below.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("pkg peltoEventManager.enableEventLog(", 0), 0u);
    EXPECT_EQ(calls[1], "pkg peltoEventManager.initEventManager()");
}

TEST_F(MissionObjectives, VersusTotalsDecideTheWinner) {
    GamePlayer* u2 = flow.AddUser(2);
    u2->SetScene(HostScene(2));
    Object* p2 = Tagged(21, "Player2", 2);
    struct Case {
        float score1, combo1, counter1, score2, combo2, counter2;
        Texts sends;
    };
    // A total is the score plus the combo score times the counter. Case one: 100 + 10 * 3 = 130
    // beats 120. Case two: 100 loses to 90 + 5 * 3 = 105. Case three: 50 + 5 * 2 = 60 equals 60 +
    // 0 * 9, a draw. In the first two the plain scores alone would name the other player.
    const Case cases[] = {
        {100, 10, 3, 120, 0, 0, {"send u1 CutsceneManager.onEndGame(b:1)", "send u2 CutsceneManager.onEndGame(b:0)"}},
        {100, 0, 0, 90, 5, 3, {"send u1 CutsceneManager.onEndGame(b:0)", "send u2 CutsceneManager.onEndGame(b:1)"}},
        {50, 5, 2, 60, 0, 9, {"send u1 CutsceneManager.onDraw()", "send u2 CutsceneManager.onDraw()"}},
    };
    flow.AnswerVariable("MainAI", "nGameType", Arg::Number(versus));
    for (const Case& c : cases) {
        // The last argument ties an answer to one object, so the same variable name can give
        // different values for the two players.
        flow.AnswerVariable("ScoreManagerAI", "nCurrentScore", Arg::Number(c.score1), player);
        flow.AnswerVariable("ScoreManagerAI", "nCurrentComboScore", Arg::Number(c.combo1), player);
        flow.AnswerVariable("ScoreManagerAI", "nComboCounter", Arg::Number(c.counter1), player);
        flow.AnswerVariable("ScoreManagerAI", "nCurrentScore", Arg::Number(c.score2), p2);
        flow.AnswerVariable("ScoreManagerAI", "nCurrentComboScore", Arg::Number(c.combo2), p2);
        flow.AnswerVariable("ScoreManagerAI", "nComboCounter", Arg::Number(c.counter2), p2);
        flow.ClearTrace();
        Call(&M::onProcessVersusResult);
        EXPECT_EQ(flow.TraceTexts("send u"), c.sends);
    }
    // Outside a versus game the handler sends nothing, although the scores of the last case are
    // still in place.
    flow.AnswerVariable("MainAI", "nGameType", Arg::Number(single));
    flow.ClearTrace();
    Call(&M::onProcessVersusResult);
    EXPECT_EQ(flow.TraceTexts("send"), Texts{});
}

TEST_F(MissionObjectives, DebugOverlayWritesItsLinesAndFollowsItsSwitch) {
    flow.RecordLabels();
    // Two switches work together: bEnableHUDLog decides whether the log is drawn at all, and
    // bDisplayHUDLog whether its container is visible.
    flow.SetVar(kMissionManagerAI, "bEnableHUDLog", Arg::Boolean(true));
    flow.SetVar(kMissionManagerAI, "bDisplayHUDLog", Arg::Boolean(true));
    flow.RunAs(kMissionManagerAI, [] {
        MissionManagerAI m;
        // One name in each list, put there directly. The full counts of 6 and 3 below therefore
        // include the labels that have no name to show.
        OVXX::table.add(m.GetVariable(S("tCurrentEventList")), S("onStart"));
        OVXX::table.add(m.GetVariable(S("tReceivedEventList")), S("onKill"));
    });
    Call(&M::onStart);
    flow.Flush();
    EXPECT_EQ(flow.State(kMissionManagerAI), "inLevel");
    int events = 0, received = 0;
    for (const std::string& label : flow.Labels()) {
        // rfind with position 0 tests the beginning only. The two prefixes differ right after
        // "Label_", so no label is counted in both sums.
        events += label.rfind("HUDEventDebug.Label_EventsList", 0) == 0 ? 1 : 0;
        received += label.rfind("HUDEventDebug.Label_ReceivedEventsList", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(events, 6);
    EXPECT_EQ(received, 3);
    // The container's visibility is set after the labels have been written.
    EXPECT_EQ(flow.Labels().back(), "HUDEventDebug.Container:b:1");
    flow.ClearLabels();
    // Each call flips the visibility. Starting from shown, the first hides the container and the
    // second shows it again.
    Call(&M::onDisplayHUDDebug);
    Call(&M::onDisplayHUDDebug);
    EXPECT_EQ(flow.Labels(), (Texts{"HUDEventDebug.Container:b:0", "HUDEventDebug.Container:b:1"}));
    // Without the HUD log the start draws nothing.
    flow.SetVar(kMissionManagerAI, "bEnableHUDLog", Arg::Boolean(false));
    flow.ClearLabels();
    Call(&M::onStart);
    EXPECT_EQ(flow.Labels(), Texts{});
}

}  // namespace

namespace {

TEST_F(MissionObjectives, HostileArgumentsNeitherCrashNorHang) {
    Bind();
    // With the level bound and the HUD log on, the handlers have objects to send to and labels to
    // write, so the sweep gets further than it would on an empty model.
    flow.SetVar(kMissionManagerAI, "bEnableHUDLog", Arg::Boolean(true));
    flow.SweepHandlers(kMissionManagerAI, MissionManagerAI::GetHandlers());
    // Runs the loop once on whatever the sweep has left in the variables. There is no value to
    // compare: the test passes by getting to its end.
    Loop();
}

}  // namespace
