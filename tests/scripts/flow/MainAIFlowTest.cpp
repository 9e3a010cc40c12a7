// MainAI on the flow host: its declaration, the states and handlers of the
// top-level flow, the return to the menus, and the button navigation
// graphs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/OVXX/OVXXRegistry.h"
#include "flow/MainAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

// Starts each test with MainAI attached, resting in SplashScreen and with an empty trace. Tests
// then drive it through messages and ticks, as the game would, or run one of its functions
// directly with AsMain. Messages and state changes are queued, so a Flush or some ticks must come
// before the result is checked.
class MainAIFlow : public ::testing::Test {
protected:
    // A quiet start: no tablet mode and a full splash that waits for its
    // intro, so nothing is posted and the model rests in SplashScreen.
    MainAIFlow() {
        // This must be set before the first tick, where onInit picks the first state. 99 is
        // neither the 13 that can lead to the rating screen nor the 7 that turns joypad rotation
        // on.
        flow.SetOSType(99);
        flow.Attach(kMainAI);
        flow.SetVar(kMainAI, "bShowSplashScreen", Arg::Boolean(true));
        flow.Tick();
        // The first tick runs onInit, which asks for the state; the second one delivers the
        // change.
        flow.Tick();
        flow.ClearTrace();
    }

    // Runs body as MainAI ("this" is its instance).
    void AsMain(const std::function<void(MainAI&)>& body) {
        // A temporary MainAI is enough because the model's variables live in the host and not in
        // the C++ object. What one call stores, the next call, SetVar and Var all see.
        flow.RunAs(kMainAI, [&] {
            MainAI model;
            body(model);
        });
    }
    // Asks for the state, as the model would, and delivers the change.
    void Enter(const char* state) {
        // The request is only queued here, so State still gives the old name until the Flush. The
        // ASSERT leaves this helper but not the calling test, which goes on after a failure.
        AsMain([&](MainAI& m) { m.SendStateChange(S(state)); });
        flow.Flush();
        ASSERT_EQ(flow.State(kMainAI), state);
    }
    // Writes the key straight into the model's table, passing by the handlers and their checks.
    // The value is just true, not the row offset that a real registration stores, so tests using
    // this look at the keys.
    void AddKey(const char* variable, const char* key) {
        AsMain([&](MainAI& m) { OVXX::hashtable.add(m.GetVariable(S(variable)), S(key), B(true)); });
    }
    bool Logged(const std::string& text) const {
        return Count(text) > 0;
    }
    // Counts lines and not occurrences: a line holding the text twice adds one. The whole log is
    // searched, and ClearTrace is no substitute for emptying it, so counts in a test grow from
    // step to step.
    int Count(const std::string& text) const {
        int count = 0;
        for (const std::string& line : const_cast<FlowModelHost&>(flow).Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // The trace lines that start with one of the prefixes, in order.
    std::vector<std::string> Lines(const std::vector<std::string>& prefixes) const {
        std::vector<std::string> lines;
        for (const std::string& line : flow.TraceTexts()) {
            for (const std::string& prefix : prefixes) {
                if (line.rfind(prefix, 0) == 0) {
                    lines.push_back(line);
                    // Stops at the first matching prefix, so a line that fits two of them is still
                    // listed once.
                    break;
                }
            }
        }
        return lines;
    }

    FlowModelHost flow;
};

// A number answer for package overrides.
FlowModelHost::Function Answer(Value value) {
    // The value is captured by copy because the returned function is called long after this one
    // has ended. A caller may pass no results array; the answer is then dropped and the result
    // count is 0.
    return [value](i32, const Value*, Value* results) {
        if (results != nullptr) {
            results[0] = value;
        }
        return results != nullptr ? 1 : 0;
    };
}

}  // namespace

TEST(MainAIFlowDeclaration, TablesAreCompleteAndRegisteredInListOrder) {
    ExpectModelTables<MainAI>({12, 46, 90});
    // The built models, in list order.
    std::vector<std::string> names;
    for (u32 i = 0; i < OVXXModelRegistry::GetCount(); ++i) {
        names.push_back(OVXXModelRegistry::GetName(i));
    }
    // The built entries of the list, in its order.
    std::vector<std::string> built;
// The included list expands this macro once for each entry. Entries that are not built are
// skipped, and the others add their name as text, in list order.
#define OVXX_COMPILED_MODEL(name, isBuilt) \
    if (isBuilt) {                          \
        built.push_back(#name);             \
    }
#include "EngineCore/OVXX/CompiledModelList.inc"
#undef OVXX_COMPILED_MODEL
    // Guards the next line: with fewer registered names than built ones, names.begin() +
    // built.size() would run past the end.
    ASSERT_GE(names.size(), built.size());
    // Only the leading names are compared. The registry may hold more models, as long as they come
    // after the built ones.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + built.size()), built);
}

// The rating screen comes first only on OS type 13 with the ESRB rating.
void AskForTheRatingScreen(FlowModelHost& flow) {
    // Callers run this before Attach, since both answers have to be in place when the first tick
    // makes the choice.
    flow.SetOSType(13);
    flow.OverridePackage("peltoSystem", "getRatingScreenType", [](i32, const Value*, Value* results) {
        results[0] = peltoSystem::kRatingScreenESRB;
        return 1;
    });
}

TEST(MainAIFlowStart, RatingScreenShowsItsPanelThenLeavesForTheSplashScreen) {
    FlowModelHost flow;
    // The template supplies the Container component that the checks below look up by name.
    ASSERT_TRUE(flow.AddHUDTemplate("HUDRatingScreen", "component Container container\nsize 1 1\n"));
    AskForTheRatingScreen(flow);
    flow.Attach(kMainAI);
    // The model has no initial state: onInit, on the first tick, picks it.
    flow.Tick(0.25f);
    flow.Tick(0.25f);
    EXPECT_EQ(flow.State(kMainAI), "RatingScreen");
    // Tells three cases apart: none when the component cannot be found, otherwise shown or hidden.
    // This separates a panel that was removed from one that was merely made invisible.
    auto container = [&] {
        ScriptTestHost::Scope scope(flow.Host());
        const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        const Value c = flow.Host().Call(Slot::hud_getComponent, {user, S("HUDRatingScreen.Container")}).results[0];
        if (c.type == Value::kTypeNil) {
            return std::string("none");
        }
        return std::string(flow.Host().Call(Slot::hud_isComponentVisible, {c}).results[0].IsTrue() ? "shown"
                                                                                                    : "hidden");
    };
    EXPECT_EQ(container(), "shown");
    // Two seconds: 0.25 a tick from the second tick; 2.25 > 2 at tick 10.
    for (int tick = 3; tick <= 9; ++tick) {
        flow.Tick(0.25f);
    }
    // Ticks 2 to 9 add eight times 0.25, which is exactly 2 with no rounding. The limit has to be
    // exceeded and not just reached, so the screen is still up.
    EXPECT_EQ(flow.Var(kMainAI, "nCurrentRatingScreenTime"), "n:2");
    EXPECT_EQ(flow.State(kMainAI), "RatingScreen");
    flow.Tick(0.25f);
    // The tenth tick passes the limit and asks for the change; this one delivers it.
    flow.Tick(0.25f);
    EXPECT_EQ(flow.State(kMainAI), "SplashScreen");
    // The panel is gone from the user's HUD, not just hidden. The next check shows that this
    // happened without a message to HUDManagerAI.
    EXPECT_EQ(container(), "none");
    EXPECT_EQ(flow.TraceTexts("send u0 HUDManagerAI.onRemovePreloadHUDObject").size(), 0u);
}

TEST(MainAIFlowStart, WithoutItsTemplateTheRatingScreenStillCounts) {
    FlowModelHost flow;
    AskForTheRatingScreen(flow);
    flow.Attach(kMainAI);
    // Half a second more than the two that the screen lasts, which leaves room for the first tick
    // and for the state change.
    flow.RunFor(2.5f);
    EXPECT_EQ(flow.State(kMainAI), "SplashScreen");
    // The template is asked for once, when the screen is entered, and its
    // absence reported once: the count goes on without it.
    int missing = 0;
    for (const std::string& line : flow.Host().LogTexts()) {
        // Compares the whole line, so another message that merely mentions the template is not
        // counted.
        missing += line == "Could not load resource 'HUDRatingScreen'" ? 1 : 0;
    }
    EXPECT_EQ(missing, 1);
}

TEST_F(MainAIFlow, MenuEnterSetsThePhaseFirstAndThePresenceLast) {
    // Passing through idle gets the work of leaving SplashScreen done before the trace is cleared,
    // so it cannot mix with that of entering Menu.
    Enter("idle");
    flow.ClearTrace();
    flow.TraceSlots({Slot::user_setViewport, Slot::user_setBufferClearMode});
    for (const char* package : {"korvaGame", "peltoKinect", "peltoSave", "peltoUser", "peltoSocial"}) {
        flow.TracePackage(package);
    }
    // Only user 0 counts as signed in. This sends the two presence updates down different paths:
    // player 1 gets a context and a property, while player 2 stops after the question.
    flow.OverridePackage("peltoUser", "isUserSignedIn", [](i32 count, const Value* arguments, Value* results) {
        results[0] = B(count > 0 && arguments[0].ToNumber() == 0.0f);
        return 1;
    });
    Enter("Menu");
    const std::vector<std::string> trace = flow.TraceTexts();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "pkg korvaGame.setGamePhase(n:0)");
    // The filter keeps the trace order, so this fixes the order across viewport calls, messages
    // and Kinect settings alike. The two visualizer positions are both expected, 0.02 first and
    // 0.05 after it.
    EXPECT_EQ(Lines({"call ", "send ", "pkg peltoKinect"}),
              (std::vector<std::string>{
                  "call user.setViewport(u0, n:0, n:0, n:1, n:1)",
                  "call user.setBufferClearMode(u0, n:0)",
                  "send u0 HUDManagerAI.onDestroyHUDInstance(s:InGameSingle)",
                  "pkg peltoKinect.setNuiVisualizerPosition(n:0.02, n:0.02)",
                  "pkg peltoKinect.setPointerSmoothFactor(n:0.6)",
                  "pkg peltoKinect.setNuiVisualizerPosition(n:0.05, n:0.05)",
                  "pkg peltoKinect.setNuiGuideOnPauseGesture(b:1)",
                  "send u0 DebugConsoleAI.onInGame(b:0)",
              }));
    // The two presence updates close it: player 1 signed in, player 2 not.
    const std::vector<std::string> presence = Lines({"pkg peltoUser", "pkg peltoSocial"});
    // An ASSERT, because the lines below index four elements and would read past the end of a
    // shorter list.
    ASSERT_EQ(presence.size(), 4u);
    EXPECT_EQ(presence[0], "pkg peltoUser.isUserSignedIn(n:0)");
    // Only the function and the user index are compared; the context and its value are left open.
    // The full line is printed if the check fails.
    EXPECT_EQ(presence[1].rfind("pkg peltoSocial.setUserContext(n:0, ", 0), 0u) << presence[1];
    EXPECT_EQ(presence[2].rfind("pkg peltoSocial.setUserProperty(n:0, ", 0), 0u) << presence[2];
    EXPECT_EQ(presence[3], "pkg peltoUser.isUserSignedIn(n:1)");
    EXPECT_EQ(trace.back(), "pkg peltoUser.isUserSignedIn(n:1)");
}

TEST_F(MainAIFlow, InitialisationReportsRemoveTheirKeys) {
    // Handle 42 is 2a in hexadecimal. The keys write it with eight digits, followed by an
    // underscore and the model name, which gives 0000002a_M.
    Object* tower = flow.Host().AddObject(42);
    AddKey("htWaitingObjectAIModel", "0000002a_M");
    // Same object but another model, as PlayerAI_Player2 below is the same model but another
    // player. Both must survive, which shows that the whole key is compared.
    AddKey("htWaitingObjectAIModel", "0000002a_N");
    AddKey("htWaitingUserAIModel", "PlayerAI_Player1");
    AddKey("htWaitingUserAIModel", "PlayerAI_Player2");
    flow.Send(kMainAI, "onObjectInitialized", {Arg::ObjectRef(tower), Arg::Text("M")});
    // The name and the number form the key PlayerAI_Player1.
    flow.Send(kMainAI, "onUserAIModelInitialized", {Arg::Text("PlayerAI"), Arg::Number(1)});
    // Its key, Nobody_Player1, is not in the table, and the report changes nothing.
    flow.Send(kMainAI, "onUserAIModelInitialized", {Arg::Text("Nobody"), Arg::Number(1)});
    flow.Flush();
    EXPECT_EQ(flow.Keys(kMainAI, "htWaitingObjectAIModel"), (std::vector<std::string>{"0000002a_N"}));
    EXPECT_EQ(flow.Keys(kMainAI, "htWaitingUserAIModel"), (std::vector<std::string>{"PlayerAI_Player2"}));
}

TEST_F(MainAIFlow, InitialisationPostsEndLoadingOnceWhenNothingIsWaited) {
    flow.TraceSlots({Slot::application_flushEvents, Slot::application_setOption});
    flow.TracePackage("peltoKinect", "setPointerSmoothFactor");
    // One waited key is enough to hold the state in Initialization. It has to be there before the
    // state is entered, or the wait would end at once.
    AddKey("htWaitingUserAIModel", "PlayerAI_Player1");
    Enter("Initialization");
    // Longer than the 0.2 s delay measured below, so a post made too early would already have
    // changed the state.
    flow.RunFor(0.5f);
    EXPECT_EQ(flow.State(kMainAI), "Initialization");
    EXPECT_EQ(flow.Var(kMainAI, "bInitSafeZoneWaitingListener"), "b:0");

    flow.Send(kMainAI, "onUserAIModelInitialized", {Arg::Text("PlayerAI"), Arg::Number(1)});
    flow.Tick();
    // The report has removed the last key, and the same tick raises the flag and names the state
    // that follows EndLoading.
    EXPECT_EQ(flow.Var(kMainAI, "bInitSafeZoneWaitingListener"), "b:1");
    EXPECT_EQ(flow.Var(kMainAI, "sNextStateAfterEndLoading"), "s:GameRunning");
    const u32 posted = flow.GetTick();
    // The limit of 60 ticks ends the loop if the change never comes; the state check after it then
    // fails instead of the test hanging.
    while (flow.State(kMainAI) == "Initialization" && flow.GetTick() < posted + 60) {
        flow.Tick();
    }
    EXPECT_EQ(flow.State(kMainAI), "EndLoading");
    // The delay is 0.2 s. The small tolerance is for float rounding, and the upper bound allows
    // two more frames for the post and the state change to be delivered.
    EXPECT_GE((flow.GetTick() - posted) * FlowModelHost::kFrame, 0.2f - 1e-4f);
    EXPECT_LE((flow.GetTick() - posted) * FlowModelHost::kFrame, 0.2f + 2 * FlowModelHost::kFrame);
    // onEnter's three flushes, then the one before EndLoading.
    EXPECT_EQ(flow.TraceTexts("call application.flushEvents").size(), 4u);
    // Leaving: play settings and rendering on.
    EXPECT_EQ(Lines({"pkg peltoKinect", "send u0 DebugConsoleAI", "call application.setOption"}),
              (std::vector<std::string>{"pkg peltoKinect.setPointerSmoothFactor(n:0)",
                                        "send u0 DebugConsoleAI.onInGame(b:1)",
                                        "call application.setOption(n:25, n:1)"}));
}

TEST_F(MainAIFlow, LoadingStatesWarnOnceAfterTenSecondsOfWaiting) {
    // One key in each waiting table, to show that the warning names both in one line, objects
    // before user models.
    AddKey("htWaitingObjectAIModel", "0000002a_M");
    AddKey("htWaitingUserAIModel", "PlayerAI_Player1");
    Enter("Initialization");
    // Just short of ten seconds: nothing may be logged yet.
    flow.RunFor(9.5f);
    EXPECT_EQ(Count("[LOADING] still waiting for: "), 0);
    // The wait is now 20.5 s, past ten seconds twice, yet the count stays at 1: the warning is not
    // repeated every ten seconds.
    flow.RunFor(11.0f);
    EXPECT_EQ(Count("[LOADING] still waiting for: 0000002a_M, PlayerAI_Player1"), 1);
    EXPECT_EQ(flow.State(kMainAI), "Initialization");

    AsMain([](MainAI& m) {
        OVXX::hashtable.empty(m.GetVariable(S("htWaitingObjectAIModel")));
        OVXX::hashtable.empty(m.GetVariable(S("htWaitingUserAIModel")));
    });
    // Added while still in Initialization, so that EndLoading finds a listener as soon as it is
    // entered and stays there.
    AddKey("htEndLoadingListener", "TowerAI/onEndLoading");
    flow.RunFor(1.0f);
    ASSERT_EQ(flow.State(kMainAI), "EndLoading");
    // The time starts again with the new state, and the warning with it: the ten seconds are
    // counted from entering EndLoading.
    flow.RunFor(10.5f);
    EXPECT_EQ(Count("[LOADING] still waiting for: TowerAI/onEndLoading"), 1);
    flow.RunFor(10.0f);
    // The log still holds the warning from Initialization, so 2 means one for each state and no
    // repeat after a further ten seconds.
    EXPECT_EQ(Count("[LOADING] still waiting for: "), 2);
    EXPECT_EQ(flow.State(kMainAI), "EndLoading");
}

TEST_F(MainAIFlow, EndLoadingWaitsForItsListenersAndClearsThemOnRequest) {
    // The keeping round has to come first. Logged searches the whole log, so a clearing line from
    // the other round would still be found and the check for its absence would fail.
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "clearing" : "keeping");
        flow.SetVar(kMainAI, "bClearEndLoadingListeners", Arg::Boolean(clear));
        flow.SetVar(kMainAI, "sNextStateAfterEndLoading", Arg::Text("GameRunning"));
        AddKey("htEndLoadingListener", "TowerAI/onEndLoading");
        // One value put in by hand makes the two outcomes differ: the table ends with one entry
        // when kept and with none when cleared.
        AsMain([](MainAI& m) { OVXX::table.add(m.GetVariable(S("tEndLoadingListenersArgs")), N(3)); });
        Enter("EndLoading");
        flow.RunFor(0.5f);
        EXPECT_EQ(flow.State(kMainAI), "EndLoading");
        flow.Send(kMainAI, "onUnRegisterEndLoadingListener", {Arg::Text("TowerAI"), Arg::Text("onEndLoading")});
        // These ticks leave time for the unregister message to arrive, for the state to find its
        // table empty and for the change to GameRunning.
        flow.Tick();
        flow.Tick();
        flow.Tick();
        EXPECT_EQ(flow.State(kMainAI), "GameRunning");
        EXPECT_EQ(flow.Var(kMainAI, "tEndLoadingListenersArgs"), clear ? "t:0" : "t:1");
        EXPECT_EQ(Logged("[LOADING] clearing End loading listeners."), clear);
        // The request flag keeps its value either way; clearing the listeners does not switch it
        // off.
        EXPECT_EQ(flow.Var(kMainAI, "bClearEndLoadingListeners"), clear ? "b:1" : "b:0");
        // The keeping round leaves its value behind. Emptying the table gives both rounds the same
        // start.
        AsMain([](MainAI& m) { OVXX::table.empty(m.GetVariable(S("tEndLoadingListenersArgs"))); });
    }
}

TEST_F(MainAIFlow, ResetLeadsThroughEndLoadingIntoPlay) {
    Enter("Reset");
    EXPECT_EQ(flow.State(kMainAI), "Reset");
    // Reset posts its own onFinishReset 0.1 s later.
    std::vector<std::string> states;
    // Twelve ticks have to cover the 0.1 s delay and the two changes after it. A state is noted
    // only when it differs from the last one, so the list shows the path and not how long each
    // state lasts.
    for (int i = 0; i < 12; ++i) {
        flow.Tick();
        const std::string state = flow.State(kMainAI);
        if (states.empty() || states.back() != state) {
            states.push_back(state);
        }
    }
    EXPECT_EQ(states, (std::vector<std::string>{"Reset", "EndLoading", "GameRunning"}));
    // The whole way into play tells the console once, not once for each state passed.
    EXPECT_EQ(flow.TraceTexts("send u0 DebugConsoleAI.onInGame"),
              (std::vector<std::string>{"send u0 DebugConsoleAI.onInGame(b:1)"}));
}

TEST_F(MainAIFlow, CutscenesSetTheListenerPhaseAndPlayerCount) {
    flow.TracePackage("peltoInput", "setGestureListener");
    flow.TracePackage("korvaGame");
    Enter("GameRunning");
    // Until this message has arrived, onModeCutScene does nothing, so the rounds below would never
    // leave GameRunning.
    flow.Send(kMainAI, "onEventManagerFirstUpdate");
    flow.Flush();
    EXPECT_EQ(flow.Var(kMainAI, "bLevelRunning"), "b:1");
    struct Round {
        float gameType;
        const char* count;
        bool music;
    };
    const float single = korvaConstants::kGameTypeSingle.ToNumber();
    // The second round adds 1 to this constant to get some other game type, which only makes sense
    // if it is a number.
    ASSERT_EQ(korvaConstants::kGameTypeSingle.type, Value::kTypeNumber);
    // The single game type counts one player and sends MusicAI one message. The type one above it
    // counts two players and sends none.
    for (const Round& round : {Round{single, "n:1", true}, Round{single + 1.0f, "n:2", false}}) {
        flow.SetVar(kMainAI, "nGameType", Arg::Number(round.gameType));
        flow.ClearTrace();
        flow.Send(kMainAI, "onModeCutScene", {Arg::Boolean(true)});
        // One tick handles the message and asks for the state; the next one delivers the change.
        flow.Tick();
        flow.Tick();
        EXPECT_EQ(flow.State(kMainAI), "Cutscene");
        // GameRunning's leave counts no players before the cutscene counts them.
        EXPECT_EQ(Lines({"pkg"}), (std::vector<std::string>{
                                      "pkg korvaGame.setCurrentPlayerCount(n:0)",
                                      "pkg peltoInput.setGestureListener(s:CutsceneManager)",
                                      "pkg korvaGame.setGamePhase(n:5)",
                                      std::string("pkg korvaGame.setCurrentPlayerCount(") + round.count + ")",
                                  }));
        flow.Send(kMainAI, "onModeCutScene", {Arg::Boolean(false)});
        flow.Tick();
        flow.Tick();
        EXPECT_EQ(flow.State(kMainAI), "GameRunning");
        // The trace was last cleared before the cutscene began, so this covers both the way in and
        // the way out.
        EXPECT_EQ(flow.TraceTexts("send u0 MusicAI").size(), round.music ? 1u : 0u);
    }
    // One for each round: going into a cutscene adds to the count and coming out does not. Nothing
    // resets it between rounds.
    EXPECT_EQ(flow.Var(kMainAI, "nNbCutscene"), "n:2");
}

TEST_F(MainAIFlow, GameOverTintGrowsToOneAndIsResetOnLeaving) {
    Scene* scene = flow.Host().AddScene("Tower", true);
    // The tint goes to the scene of the main user, so adding the scene to the host is not enough.
    flow.MainUser()->SetScene(scene);
    // Starting close to the limit shows both a single step, 0.95 to 0.96, and the stop at 1 within
    // a short run.
    scene->SetPostEffect4Intensity(0.95f);
    flow.Send(kMainAI, "onGameOverAfterDestructionScrollPopup");
    flow.Flush();
    ASSERT_EQ(flow.State(kMainAI), "GameOver");
    flow.Tick();
    EXPECT_NEAR(scene->GetEnvironment().PostEffect4Intensity, 0.96f, 1e-5f);
    EXPECT_NEAR(scene->GetEnvironment().PostEffect4Color[0], 228.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(scene->GetEnvironment().PostEffect4Color[1], 147.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(scene->GetEnvironment().PostEffect4Color[2], 116.0f / 255.0f, 1e-6f);
    flow.RunFor(1.0f);
    // Compared exactly: the run goes on well after 1 is reached, and the value must be held there,
    // not step over it.
    EXPECT_EQ(scene->GetEnvironment().PostEffect4Intensity, 1.0f);
    flow.ClearTrace();
    Enter("GameRunning");
    // Leaving puts the intensity back to 0 and the colour to 1, so the tint does not stay on the
    // scene during play.
    EXPECT_EQ(scene->GetEnvironment().PostEffect4Intensity, 0.0f);
    EXPECT_EQ(scene->GetEnvironment().PostEffect4Color[1], 1.0f);
    EXPECT_EQ(flow.TraceTexts("send u0 GameOverAI"),
              (std::vector<std::string>{"send u0 GameOverAI.onEndGameOver()"}));

    // Without a scene nothing is tinted; the results model is still told.
    flow.MainUser()->SetScene(nullptr);
    Enter("GameOver");
    // Lets the tint step run once with no scene to work on.
    flow.Tick();
    flow.ClearTrace();
    Enter("GameRunning");
    EXPECT_EQ(flow.TraceTexts("send u0 GameOverAI"),
              (std::vector<std::string>{"send u0 GameOverAI.onEndGameOver()"}));
}

TEST_F(MainAIFlow, HandlersActOnlyWhereTheyShould) {
    // onModeCutScene: inert before the first event manager update.
    Enter("GameRunning");
    // The message is handled but ignored, as no onEventManagerFirstUpdate has come yet. The same
    // request works further down.
    flow.Send(kMainAI, "onModeCutScene", {Arg::Boolean(true)});
    flow.Tick();
    EXPECT_EQ(flow.State(kMainAI), "GameRunning");
    flow.Send(kMainAI, "onEventManagerFirstUpdate");
    flow.Flush();
    EXPECT_EQ(flow.TraceTexts("send u0 KorvaMenuAI"),
              (std::vector<std::string>{"send u0 KorvaMenuAI.onGameLevelStart()"}));
    // nil acts as true.
    flow.Send(kMainAI, "onModeCutScene", {Arg::Nil()});
    flow.Tick();
    flow.Tick();
    EXPECT_EQ(flow.State(kMainAI), "Cutscene");
    // While paused or delaying a pause only the state to return to is kept.
    Enter("Paused");
    // The end of a cutscene during a pause changes the state to go back to, not the current one.
    flow.Send(kMainAI, "onModeCutScene", {Arg::Boolean(false)});
    flow.Tick();
    EXPECT_EQ(flow.Var(kMainAI, "sPauseOldState"), "s:GameRunning");
    // No argument at all acts like nil, which means true, so the state to return to becomes
    // Cutscene.
    flow.Send(kMainAI, "onModeCutScene", {});
    flow.Tick();
    EXPECT_EQ(flow.Var(kMainAI, "sPauseOldState"), "s:Cutscene");
    // The logged flag is false, so it was the Paused state itself that held the cutscene back
    // here. The round below gets the same result from the flag alone, in GameRunning.
    EXPECT_TRUE(Logged("[GAME] not going into cutscene, bDelayingPause = false"));
    EXPECT_EQ(flow.State(kMainAI), "Paused");
    Enter("GameRunning");
    flow.SetVar(kMainAI, "bDelayingPause", Arg::Boolean(true));
    flow.Send(kMainAI, "onModeCutScene", {Arg::Boolean(true)});
    flow.Tick();
    flow.Tick();
    EXPECT_EQ(flow.State(kMainAI), "GameRunning");
    EXPECT_TRUE(Logged("[GAME] not going into cutscene, bDelayingPause = true"));

    // Mission loading progress: only a whole mission counts.
    flow.SetVar(kMainAI, "nMissionsToLoad", Arg::Number(3));
    // Half a mission leaves the count at 3; the 1 sent next takes it down to 2.
    flow.Send(kMainAI, "onSetMissionLoadingProgress", {Arg::Number(0.5f)});
    flow.Flush();
    EXPECT_EQ(flow.Var(kMainAI, "nMissionsToLoad"), "n:3");
    flow.Send(kMainAI, "onSetMissionLoadingProgress", {Arg::Number(1)});
    flow.Flush();
    EXPECT_EQ(flow.Var(kMainAI, "nMissionsToLoad"), "n:2");

    // Small setters.
    flow.Send(kMainAI, "onPauseMissionTime", {Arg::Boolean(true)});
    flow.Send(kMainAI, "onVideoEnd");
    flow.Send(kMainAI, "onSetLoadingVisible");
    flow.Flush();
    EXPECT_EQ(flow.Var(kMainAI, "bTimePaused"), "b:1");
    EXPECT_EQ(flow.Var(kMainAI, "bIsIntroFinished"), "b:1");
    EXPECT_TRUE(Logged("[VIDEO] MainAI movie is finished"));
}

TEST_F(MainAIFlow, RenderingIsSwitchedBackOn) {
    flow.TraceSlots({Slot::application_setOption});
    {
        ScriptTestHost::Scope scope(flow.Host());
        // Switches option 25 off by hand so that there is something to switch back on. The trace
        // is cleared afterwards because this call is recorded too.
        flow.Host().Call(Slot::application_setOption, {N(25), N(0)});
    }
    flow.ClearTrace();
    flow.Send(kMainAI, "onLoadFinished");
    flow.Flush();
    EXPECT_EQ(flow.Var(kMainAI, "bIsProjectLoaded"), "b:1");
    EXPECT_EQ(flow.TraceTexts(), (std::vector<std::string>{"call application.setOption(n:25, n:1)"}));
    // Already on: left alone.
    flow.ClearTrace();
    // The option is now 1, so the handler makes no call. It depends on the option's current value
    // and not on whether the message came before.
    flow.Send(kMainAI, "onLoadFinished");
    flow.Flush();
    EXPECT_TRUE(flow.TraceTexts().empty());

    // Unlike onLoadFinished, resuming sets the option even though it is already on.
    flow.Send(kMainAI, "onApplicationHasResumed");
    flow.Flush();
    EXPECT_TRUE(Logged("[KOPTION] Reactive  kOptionRenderingEnabled..."));
    EXPECT_EQ(flow.TraceTexts(), (std::vector<std::string>{"call application.setOption(n:25, n:1)"}));
}

TEST_F(MainAIFlow, JoypadRotationOnlyOnIOS) {
    flow.TraceSlots({Slot::application_setOption});
    flow.TracePackage("peltoSystem", "setIOSRotation");
    // The tilt is the fourth of the five arguments; the others stay at 0. Each move is flushed so
    // that it is handled before the next one.
    auto move = [&](float tilt) {
        flow.Send(kMainAI, "onJoypadMove",
                  {Arg::Number(0), Arg::Number(0), Arg::Number(0), Arg::Number(tilt), Arg::Number(0)});
        flow.Flush();
    };
    // On OS type 99 the move is ignored completely: no option is set and even the counter stays at
    // 0.
    move(0.8f);
    EXPECT_TRUE(flow.TraceTexts().empty());
    EXPECT_EQ(flow.Var(kMainAI, "nLastChangeiOSRotationCounter"), "n:0");

    // The type is changed after the model has started and still takes effect, so the handler asks
    // for it on each move.
    flow.SetOSType(7);
    move(0.8f);
    // The same number goes to option 12 and to the system package, so the two stay in step.
    EXPECT_EQ(flow.TraceTexts(), (std::vector<std::string>{"call application.setOption(n:12, n:1)",
                                                           "pkg peltoSystem.setIOSRotation(n:1)"}));
    flow.ClearTrace();
    // Ten moves are skipped; a tilt the other way then turns it to 3.
    for (int i = 0; i < 9; ++i) {
        move(0.8f);
    }
    EXPECT_TRUE(flow.TraceTexts().empty());
    move(0.8f);
    EXPECT_EQ(flow.TraceTexts(), (std::vector<std::string>{"call application.setOption(n:12, n:3)",
                                                           "pkg peltoSystem.setIOSRotation(n:3)"}));
    EXPECT_EQ(flow.Var(kMainAI, "nPreviousiOSRotation"), "n:3");
}

TEST_F(MainAIFlow, TheRatioIsToldOnlyWhenItChanges) {
    // The override captures this variable by reference, so assigning to it later changes what the
    // model reads from then on.
    float ratio = 1.5f;
    flow.OverrideSlot(Slot::application_getCurrentUserViewportAspectRatio,
                      [&](i32, const Value*, Value* results) {
                          results[0] = N(ratio);
                          return 1;
                      });
    // Several ticks pass in each 0.1 s, yet each ratio is sent once. The first value counts as a
    // change as well.
    flow.RunFor(0.1f);
    ratio = 0.75f;
    flow.RunFor(0.1f);
    EXPECT_EQ(flow.TraceTexts("send u0 HUDManagerInGameAI"),
              (std::vector<std::string>{"send u0 HUDManagerInGameAI.onChangeScreenRatio(n:1.5)",
                                        "send u0 HUDManagerInGameAI.onChangeScreenRatio(n:0.75)"}));
    EXPECT_GT(flow.Number(kMainAI, "nFrameCount"), 10.0f);
}

TEST_F(MainAIFlow, UnregisteringRemovesExactlyItsKey) {
    AddKey("htEndLoadingListener", "TowerAI/onEndLoading");
    AddKey("htEndLoadingListener", "TowerAI/onEnd");
    // onEndLoad is the start of onEndLoading and itself starts with onEnd. A search by prefix
    // would hit one of the two keys, so both being left shows that only a full match removes.
    flow.Send(kMainAI, "onUnRegisterEndLoadingListener", {Arg::Text("TowerAI"), Arg::Text("onEndLoad")});
    flow.Flush();
    EXPECT_TRUE(Logged("[LOADING] trying to remove a listener not present within the hashtable : TowerAI/onEndLoad"));
    EXPECT_EQ(flow.Keys(kMainAI, "htEndLoadingListener").size(), 2u);
    flow.Send(kMainAI, "onUnRegisterEndLoadingListener", {Arg::Text("TowerAI"), Arg::Text("onEndLoading")});
    flow.Flush();
    // The log joins model and handler with two colons, while the key in the table has a slash.
    EXPECT_TRUE(Logged("[LOADING] removing an End loading listener : TowerAI::onEndLoading"));
    EXPECT_EQ(flow.Keys(kMainAI, "htEndLoadingListener"), (std::vector<std::string>{"TowerAI/onEnd"}));
}

TEST_F(MainAIFlow, GoingBackToTheMenus) {
    struct Case {
        bool toStartMenu;
        bool earlyLoad;
        std::vector<std::string> sends;
        std::vector<std::string> packages;
    };
    // The first two cases differ only in the answer to the early load: when it is true, the stored
    // settings are reset and loaded and the language file follows. The third goes to the menus and
    // not to the start menu; it never asks for the early load, so its true answer has no effect,
    // and it skips the start menu messages.
    const Case cases[] = {
        {true,
         false,
         {"send u0 KorvaMenuAI.onStart(b:1, b:0)", "post 1 u0 InputManager.onEnable(b:1)",
          "now u0 LeaderBoardsAI.onReturnToStartMenu()", "now u0 GenericPopupAI.onEmptyPopupQueue()",
          "post 0.1 u0 StartMenuAI.onStart()"},
         {"pkg peltoSave.earlyLoadStoredUserSettings()"}},
        {true,
         true,
         {"send u0 KorvaMenuAI.onStart(b:1, b:0)", "post 1 u0 InputManager.onEnable(b:1)",
          "now u0 LeaderBoardsAI.onReturnToStartMenu()", "now u0 GenericPopupAI.onEmptyPopupQueue()",
          "post 0.1 u0 StartMenuAI.onStart()"},
         {"pkg peltoSave.earlyLoadStoredUserSettings()", "pkg peltoSave.resetStoredUserSettings()",
          "pkg peltoSave.loadStoredUserSettings()", "pkg peltoTools.loadLangFile(s:HUDManagerAI, s:xLocData, s:TextData_)"}},
        {false,
         true,
         {"send u0 KorvaMenuAI.onStart(b:0, b:1)", "post 1 u0 InputManager.onEnable(b:1)"},
         {}},
    };
    flow.PresetEnvironment("KorvaData");
    flow.TracePackage("peltoSave", "earlyLoadStoredUserSettings");
    flow.TracePackage("peltoSave", "resetStoredUserSettings");
    flow.TracePackage("peltoSave", "loadStoredUserSettings");
    flow.TracePackage("peltoTools", "loadLangFile");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.toStartMenu ? "to the start menu" : "to the menus") +
                     (c.earlyLoad ? ", early load" : ""));
        // The previous round ended in Menu, so each round first has to go back into play.
        Enter("GameRunning");
        // Any value but 0 will do, so that the reset checked below can be seen.
        flow.SetVar(kMainAI, "nNbUseOfContinue", Arg::Number(2));
        // The answers are replaced in each round, while the calls are still traced as set up
        // before the loop.
        flow.OverridePackage("peltoSave", "earlyLoadStoredUserSettings", Answer(B(c.earlyLoad)));
        flow.OverridePackage("peltoSave", "resetStoredUserSettings", Answer(B(true)));
        flow.OverridePackage("peltoSave", "loadStoredUserSettings", Answer(B(true)));
        flow.OverridePackage("peltoTools", "loadLangFile", Answer(OVXX::kNil));
        flow.ClearTrace();
        AsMain([&](MainAI& m) { m.goBackToMenu(B(c.toStartMenu)); });
        // Checked before the Flush, so the trace holds only what goBackToMenu itself asked for and
        // not what its messages or entering Menu cause later. The number after post is the delay
        // in seconds.
        EXPECT_EQ(Lines({"send", "post", "now"}), c.sends);
        EXPECT_EQ(Lines({"pkg"}), c.packages);
        EXPECT_EQ(flow.Var(kMainAI, "nNbUseOfContinue"), "n:0");
        EXPECT_EQ(flow.Var(kMainAI, "bIsInStartMenu"), c.toStartMenu ? "b:1" : "b:0");
        flow.Flush();
        EXPECT_EQ(flow.State(kMainAI), "Menu");
    }
    // From the input handler.
    Enter("GameRunning");
    flow.ClearTrace();
    flow.Send(kMainAI, "onGoBackToStartForInput");
    flow.Flush();
    // The same two flags as in the start menu cases above, so the input handler takes that path.
    EXPECT_EQ(flow.TraceTexts("send u0 KorvaMenuAI").front(), "send u0 KorvaMenuAI.onStart(b:1, b:0)");
}

TEST_F(MainAIFlow, NavigationGraphsRegisterTheirLinks) {
    // The graph is uneven on purpose: a link without a direction, an unknown element, a button
    // without a name, and a link between HUDs. Each Navigation and ToHUD element still gives one
    // link.
    flow.AddXMLResource("Graph_Menu",
                        "<Graph>"
                        "<Button name=\"Play\" disableHover=\"true\">"
                        "<Navigation withNavigationSemantics=\"down\" towards=\"Options\"/></Button>"
                        "<Button name=\"Options\" disableHover=\"1\">"
                        "<Navigation withNavigationSemantics=\"up\" towards=\"Play\"/>"
                        "<Navigation towards=\"Play\"/><Other/></Button>"
                        "<Button><Navigation withNavigationSemantics=\"left\" towards=\"Play\"/></Button>"
                        "<HUD name=\"HUDMain\"><ToHUD name=\"HUDOptions\" defaultButton=\"Back\"/></HUD>"
                        "</Graph>");
    flow.TracePackage("peltoHud", "graphNavigationSetNextButton");
    flow.TracePackage("peltoResource", "getResourceName");
    // Answers with the name it was asked for, so the graph is found under the key it was added
    // with. The model asks for Graph_Menu when given Menu.
    flow.OverridePackage("peltoResource", "getResourceName",
                         [](i32 count, const Value* arguments, Value* results) {
                             results[0] = count > 0 ? arguments[0] : OVXX::kNil;
                             return 1;
                         });
    // The links come in document order. A missing attribute is passed on as nil instead of
    // dropping the link, and a HUD link uses the default button as its third value.
    const std::vector<std::string> links = {
        "pkg peltoHud.graphNavigationSetNextButton(s:Play, s:down, s:Options)",
        "pkg peltoHud.graphNavigationSetNextButton(s:Options, s:up, s:Play)",
        "pkg peltoHud.graphNavigationSetNextButton(s:Options, nil, s:Play)",
        "pkg peltoHud.graphNavigationSetNextButton(nil, s:left, s:Play)",
        "pkg peltoHud.graphNavigationSetNextButton(s:HUDMain, s:HUDOptions, s:Back)",
    };
    // Without the menu manager no hover table is touched.
    AsMain([](MainAI& m) { m.loadNavigationGraph(S("Menu"), OVXX::kNil); });
    EXPECT_EQ(Lines({"pkg peltoHud"}), links);
    EXPECT_EQ(Lines({"pkg peltoResource"}), (std::vector<std::string>{"pkg peltoResource.getResourceName(s:Graph_Menu)"}));

    // The hover table belongs to this model, so the same graph is loaded again now that it exists.
    // The links must come out the same as before.
    flow.AttachTestMenuManager();
    flow.ClearTrace();
    AsMain([](MainAI& m) { m.loadNavigationGraph(S("Menu"), OVXX::kNil); });
    EXPECT_EQ(Lines({"pkg peltoHud"}), links);
    // Options is not listed: its attribute is 1, and only the text true disables the hover.
    EXPECT_EQ(flow.Keys("MenuManagerXBox", "htHoverButtonDisabled"), (std::vector<std::string>{"Play"}));

    // A missing graph.
    AsMain([](MainAI& m) { m.loadNavigationGraph(S("Nowhere"), OVXX::kNil); });
    // A graph that cannot be found is reported in the log under the name it was asked for, without
    // the Graph_ prefix.
    EXPECT_TRUE(Logged("[HUD] Button Navigation Graph failed: Nowhere"));

    // The additional content's three graphs, in order, under their prefix.
    flow.ClearTrace();
    flow.Send(kMainAI, "onLoadNavigationGraphForDLC");
    flow.Flush();
    // No such resources were added here, so this checks the names and their order, not the links.
    // The folder goes before the Graph_ prefix, and one graph that is not found does not stop the
    // next from being tried.
    EXPECT_EQ(Lines({"pkg peltoResource"}),
              (std::vector<std::string>{"pkg peltoResource.getResourceName(s:DLC01/Graph_MenuEndless_DLC)",
                                        "pkg peltoResource.getResourceName(s:DLC01/Graph_MenuMultiCoop_DLC)",
                                        "pkg peltoResource.getResourceName(s:DLC01/Graph_MenuMultiVersus_DLC)"}));
}

