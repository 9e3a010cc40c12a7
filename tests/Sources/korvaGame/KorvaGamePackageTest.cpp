// The korvaGame package: its descriptors, the game phase and its timers,
// each player's power states and the gestures they allow, the player
// count, and the platform model's answers.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Common/KVRX/KorvaEngine.h"
#include "Common/KVRX/KorvaGameContext.h"
#include "Common/KVRX/KorvaGestureWrapper.h"
#include "Common/KVRX/KorvaPlugin.h"
#include "Common/KVRX/PowerManager.h"
#include "Common/pEngine/Game/GestureManager.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "SDK/OVXXValues.h"
#include "Sources/support/FrameworkTestBed.h"
#include "Sources/support/PackageCalls.h"
#include "Sources/support/StandInModels.h"

using Value = OVXX::AIVariable;

namespace {

using OVXX::N;
constexpr const char* kKorvaGame = "korvaGame";

// A game run: the plug-in's engine started on a host whose user 0 has the
// debug console and platform stand-ins; stopped at the end.
class GameBed {
public:
    // User 0 and its two models are in place before the start event reaches the plug-in. The
    // recorded calls are reset first and the log is cleared last, so a test sees neither an
    // earlier test's calls nor the start-up lines.
    GameBed() : mHost(mBed.Engine().Host()) {
        stand_in::Reset();
        mUser = mHost.AddUser(0);
        mHost.Attach(mUser, stand_in::kDebugConsole);
        mPlatform = mHost.Attach(mUser, stand_in::kFakePlatform);
        KorvaPlugin::GetInstance().OnEngineEvent(Game::kEventGameStarted, 0, 0);
        mBed.ClearLines();
    }
    // The plug-in is a singleton that outlives this object, so it has to be told that the game
    // stops. The destructor body runs before the members are destroyed, which means the host still
    // exists while the event is handled.
    ~GameBed() { KorvaPlugin::GetInstance().OnEngineEvent(Game::kEventGameStopping, 0, 0); }

    // Opens a host scope for this one call and closes it on return, so test bodies can call it
    // without a scope. Tests that use package_calls::Call directly have to open their own.
    package_calls::Answer Call(const char* function, const std::vector<Value>& arguments) {
        ScriptTestHost::Scope scope(mHost);
        return package_calls::Call(kKorvaGame, function, arguments);
    }
    ScriptTestHost& Host() { return mHost; }
    FrameworkTestBed& Bed() { return mBed; }
    AIModelInstance* Platform() { return mPlatform; }
    // Dereferences the engine instance without a check, so it can be used only while the engine
    // started by the constructor is running. The same goes for Gestures below.
    KorvaGameContext* Context() { return KorvaEngine::GetInstance()->GetKorvaGameContext(); }
    GestureManager* Gestures(u32 player) { return KorvaEngine::GetInstance()->GetGestureManager(player); }
    // Delivers what the package sent the debug console.
    void Deliver() { mHost.RunFrames(1); }
    // Finds the part anywhere in a line, among the lines logged since the last ClearLines. Clear
    // the log before the call under test, or an older line can satisfy the check.
    bool Logged(const std::string& part) const {
        for (const std::string& line : mBed.Lines()) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Counts lines, not occurrences: a line that contains the part twice adds 1.
    int LinesWith(const std::string& part) const {
        int count = 0;
        for (const std::string& line : mBed.Lines()) {
            count += line.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }

private:
    // Must stay declared before mHost. Members are initialised in declaration order, and mHost is
    // a reference obtained from this bed.
    FrameworkTestBed mBed;
    ScriptTestHost& mHost;
    GamePlayer* mUser = nullptr;
    AIModelInstance* mPlatform = nullptr;
};

}  // namespace

TEST(KorvaGamePackage, DescribesTwelveFunctionsAndSeventeenConstants) {
    const ScriptPackage* package = package_calls::FindPackage(kKorvaGame);
    ASSERT_NE(package, nullptr);
    struct Function {
        const char* name;
        const char* results;
        const char* arguments;
        const char* description;
    };
    const Function functions[] = {
        {"getGamePhase", "nGamePhase", "", ""},
        {"getOSType", "kOSType", "", "Get the OS type. OS Type can be faked by this method."},
        {"getPlayerInput", "kInputType, kInputId", "nPlayerId",
         "Get the player input. OS Type can be faked by this method."},
        {"isInGame", "bValue", "", ""},
        {"isInMenu", "bValue", "", ""},
        {"getElapsedInGameTime", "nTime", "bConsiderMiniGame, bConsiderCutscene",
         "Get the time elapsed in GameRunning phase. Parameters can considers or not the time elapsed in minigame or "
         "cutscene"},
        {"getElapsedCutSceneTime", "nTime", "", "Get the time elapsed in CutScene Phase"},
        {"getElapsedMiniGameTime", "nTime", "", "Get the time elapsed in MiniGame Phase"},
        {"setPowerState", "", "nPowerState, nPowerType, nPlayer", ""},
        {"setGamePhase", "", "nGamePhase", "Set the current game phase"},
        {"clearPowerManager", "", "", "Clear all the powerManager, use when the scene is destroyed"},
        {"setCurrentPlayerCount", "", "nPlayerCount", ""},
    };
    ASSERT_EQ(package->GetFunctionCount(), std::size(functions));
    for (u32 i = 0; i < package->GetFunctionCount(); ++i) {
        const ScriptPackageFunction* d = package->GetFunctionAt(i);
        EXPECT_STREQ(d->name, functions[i].name) << i;
        EXPECT_STREQ(d->results, functions[i].results) << i;
        EXPECT_STREQ(d->arguments, functions[i].arguments) << i;
        EXPECT_STREQ(d->description, functions[i].description) << i;
    }
    // Listed in the package's index order, which is not the order of the values:
    // kPowerDirStateCooldown (5) stands before kPowerDirStateDefault (0). The two powers also
    // number their states differently, so running is 2 for the trail and 4 for the directional
    // power.
    const std::pair<const char*, float> constants[] = {
        {"kGamePhaseMenu", 0},          {"kGamePhaseRunning", 1},       {"kGamePhaseMiniGame", 2},
        {"kGamePhaseGameOver", 3},      {"kGamePhasePaused", 4},        {"kGamePhaseCutscene", 5},
        {"kGamePhaseLoading", 6},       {"kPowerTrailStateDefault", 0}, {"kPowerTrailStateLocked", 1},
        {"kPowerTrailStateRunning", 2}, {"kPowerTrailStateCooldown", 3}, {"kPowerDirStateCooldown", 5},
        {"kPowerDirStateDefault", 0},   {"kPowerDirStateLocking", 1},   {"kPowerDirStateLocked", 2},
        {"kPowerDirStateRunningQTE", 3}, {"kPowerDirStateRunning", 4},
    };
    ASSERT_EQ(package->GetConstantCount(), std::size(constants));
    for (u32 i = 0; i < package->GetConstantCount(); ++i) {
        const ScriptPackageConstant* c = package->GetConstantAt(i);
        EXPECT_STREQ(c->name, constants[i].first) << i;
        EXPECT_EQ(c->value.type, Value::kTypeNumber) << i;
        EXPECT_EQ(c->value.GetNumber(), constants[i].second) << i;
    }
}

TEST(KorvaGamePackage, SetGamePhaseStoresLogsAndAllowsGestures) {
    GameBed game;
    // Indexed by phase number, with names for 0 to 6 only. The check on row.phase below keeps the
    // rows for 9 and 99 from reading past the end.
    const char* names[] = {"Menu", "Game Running", "Minigame", "Game Over", "Paused", "Cutscene", "Loading"};
    struct Row {
        int phase;
        bool inGame;
        bool inMenu;
    };
    // The minigame and cutscene count as in game, game over and paused count as in menu, and
    // loading is neither. Phases 9 and 99 have no name, yet they are stored and read back as
    // given; they are neither in game nor in menu and log nothing.
    const Row rows[] = {{0, false, true},  {1, true, false}, {2, true, false}, {3, false, true}, {4, false, true},
                        {5, true, false},  {6, false, false}, {9, false, false}, {99, false, false}};
    for (const Row& row : rows) {
        game.Bed().ClearLines();
        game.Call("setGamePhase", {N(static_cast<float>(row.phase))});
        EXPECT_EQ(game.Call("getGamePhase", {}).results[0].GetNumber(), row.phase);
        EXPECT_EQ(game.Call("isInGame", {}).results[0].IsTrue(), row.inGame) << row.phase;
        EXPECT_EQ(game.Call("isInMenu", {}).results[0].IsTrue(), row.inMenu) << row.phase;
        const int logged = game.LinesWith("Korva.SetGamePhase : ");
        if (row.phase <= 6) {
            EXPECT_EQ(logged, 1) << row.phase;
            EXPECT_TRUE(game.Logged(std::string("Korva.SetGamePhase : ") + names[row.phase])) << row.phase;
        } else {
            EXPECT_EQ(logged, 0) << row.phase;
        }
    }
    // Play allows the punctual launch and blocks the trail launch.
    game.Call("setGamePhase", {N(1)});
    // One phase change reaches the gesture managers of both players. Gesture 8 stays blocked
    // because no trail is locked here; the transition test below shows it allowed in trail state
    // 1.
    for (u32 player = 0; player < 2; ++player) {
        EXPECT_TRUE(game.Gestures(player)->IsGestureAllowed(1)) << player;
        EXPECT_FALSE(game.Gestures(player)->IsGestureAllowed(8)) << player;
    }
    // A phase given as text, and no phase at all.
    game.Call("setGamePhase", {game.Host().S(" 4 ")});
    // The text is converted to a number despite the spaces around it. Phase 4 also prepares the
    // next check: a call without an argument must store 0, which could not be told from doing
    // nothing if the phase were already 0.
    EXPECT_EQ(game.Call("getGamePhase", {}).results[0].GetNumber(), 4.0f);
    game.Call("setGamePhase", {});
    EXPECT_EQ(game.Call("getGamePhase", {}).results[0].GetNumber(), 0.0f);
}

TEST(KorvaGamePackage, TimersFollowThePhases) {
    GameBed game;
    float clock = 100.0f;
    game.Bed().SetClock(clock, 0.0f);
    game.Call("setGamePhase", {N(1)});
    auto read = [&](const char* function, std::vector<Value> arguments) {
        return game.Call(function, arguments).results[0].GetNumber();
    };
    // Baselines are read before the clock moves, and the checks below compare differences. Time
    // the counters may already hold therefore does not matter.
    const float inGameAll = read("getElapsedInGameTime", {Value::MakeBoolean(true), Value::MakeBoolean(true)});
    const float inGameOnly = read("getElapsedInGameTime", {});
    const float inGameNumbers = read("getElapsedInGameTime", {N(0), N(0)});
    const float miniGame = read("getElapsedMiniGameTime", {});
    const float cutScene = read("getElapsedCutSceneTime", {});

    // The clock runs from 100 to 110 in phase 1, to 115 in phase 2 and to 122 in phase 4. With
    // both flags true the in-game time grows by 10 + 5 = 15, without arguments by 10. The minigame
    // gets 5, the cutscene 0, and the 7 paused seconds appear nowhere.
    game.Bed().SetClock(clock += 10.0f, 0.0f);
    game.Call("setGamePhase", {N(2)});
    game.Bed().SetClock(clock += 5.0f, 0.0f);
    game.Call("setGamePhase", {N(4)});
    game.Bed().SetClock(clock += 7.0f, 0.0f);  // paused: nothing counts

    EXPECT_FLOAT_EQ(read("getElapsedInGameTime", {Value::MakeBoolean(true), Value::MakeBoolean(true)}) - inGameAll,
                    15.0f);
    EXPECT_FLOAT_EQ(read("getElapsedInGameTime", {}) - inGameOnly, 10.0f);
    // The number 0 counts as true when given as a flag, so this call includes the minigame and
    // grows by 15, unlike the call without arguments, which grows by 10.
    EXPECT_FLOAT_EQ(read("getElapsedInGameTime", {N(0), N(0)}) - inGameNumbers, 15.0f);
    EXPECT_FLOAT_EQ(read("getElapsedMiniGameTime", {}) - miniGame, 5.0f);
    EXPECT_FLOAT_EQ(read("getElapsedCutSceneTime", {}) - cutScene, 0.0f);
}

TEST(KorvaGamePackage, SetPowerStateFollowsEveryTransitionTable) {
    GameBed game;
    game.Call("setGamePhase", {N(1)});
    KorvaGameContext* context = game.Context();
    KorvaGestureWrapper* wrapper = KorvaEngine::GetInstance()->GetGestureWrapper(0);
    GestureManager* gestures = game.Gestures(0);
    ASSERT_NE(wrapper, nullptr);

    // Resulting state by [current][requested]; -1 refused in silence, -2
    // the unknown-state error, -3 the directional cool-down lines.
    const int trail[4][5] = {
        {-1, 1, -1, -1, -2},
        {-1, -1, 2, 3, -2},
        {-1, -1, -1, 3, -2},
        {0, -1, -1, -1, -2},
    };
    // Rows are the current state, columns the requested one, and the last column is a number
    // beyond the known states. RUNNING_QTE (3) is accepted from every state, itself included,
    // while RUNNING (4) is accepted only from RUNNING_QTE. DEFAULT is refused from DEFAULT and
    // from COOLDOWN. In the trail table above, COOLDOWN is the only state that leads back to
    // DEFAULT.
    const int dir[6][7] = {
        {-1, 1, 2, 3, -1, -3, -2},
        {0, -1, 2, 3, -1, -3, -2},
        {0, -1, -1, 3, -1, -3, -2},
        {0, -1, -1, 3, 4, -3, -2},
        {0, -1, -1, 3, -1, -3, -2},
        {-1, -1, -1, 3, -1, -3, -2},
    };
    const char* trailNames[] = {"DEFAULT", "LOCKED", "RUNNING", "COOLDOWN"};
    const char* dirNames[] = {"DEFAULT", "LOCKING", "LOCKED", "RUNNING_QTE", "RUNNING", "COOLDOWN"};

    // Runs one transition from a prepared state and checks the stored state, the log, the debug
    // console message and the allowed gestures. The starting state is written straight into the
    // context, past the transition rules, so that every row of the tables can be reached.
    auto check = [&](bool isTrail, int current, int requested, int result) {
        const std::string where = std::string(isTrail ? "trail " : "dir ") + std::to_string(current) + " -> " +
                                  std::to_string(requested);
        PlayerPowerState* states = context->GetPlayerPowerState(0);
        *states = PlayerPowerState{};
        (isTrail ? states->m_iTrailState : states->m_iDirState) = current;
        // The direct write above does not update the gestures, so the wrapper is told here. A
        // refused request changes nothing, and without this call the gesture checks at the end
        // could still see the previous case.
        wrapper->PowerStateChanged();
        // Messages still waiting for the debug console are delivered first and only then forgotten
        // by the reset, so they cannot turn up among the calls of this case.
        game.Deliver();
        stand_in::Reset();
        game.Bed().ClearLines();

        // The first argument picks the power, 1 for the trail and 2 for the directional one. The
        // player is numbered from 1 here, while the context and the log lines count from 0, so
        // this request shows up as Player 0.
        game.Call("setPowerState", {N(isTrail ? 1.0f : 2.0f), N(static_cast<float>(requested)), N(1)});
        game.Deliver();

        const int stored = isTrail ? states->m_iTrailState : states->m_iDirState;
        // All negative results leave the state as it was. That includes -3: a request for the
        // directional COOLDOWN from state 0 logs that it is being set, but the stored state stays
        // 0.
        const int expected = result >= 0 ? result : current;
        EXPECT_EQ(stored, expected) << where;

        std::string line;
        std::string debug;
        if (result >= 0) {
            const char* name = isTrail ? trailNames[result] : dirNames[result];
            line = std::string("[Powers]\tPlayer 0 : ") + (isTrail ? "Trail : " : "Dir : ") +
                   "Setting power state to " + name;
            // This one line is spaced differently from the others, with no blank before the colon
            // and two after it, so its text is spelled out in full.
            if (!isTrail && result == 2) {
                line = "[Powers]\tPlayer 0 : Dir:  Setting power state to LOCKED";
            }
            debug = "DebugConsoleAI.onPrintPluginDebug(n:" + std::string(isTrail ? "3" : "4") + ",s:" +
                    (isTrail ? "Trail" : "Dir") + " state : " + name + ")";
        } else if (result == -2) {
            // The wording of the unknown-state error depends on the power. The variable debug
            // stays empty, so the debug console must receive nothing.
            line = isTrail ? "[Powers]\tState : ERROR, unknown state" : "[Powers]\tState : ERROR, unknown power state";
        } else if (result == -3) {
            line = "[Powers]\tPlayer 0 : Dir : Setting power state to COOLDOWN";
            debug = "DebugConsoleAI.onPrintPluginDebug(n:4,s:Dir state : COOLDOWN)";
            EXPECT_TRUE(game.Logged("This state is useless for now and should not be set")) << where;
        }
        if (line.empty()) {
            EXPECT_EQ(game.LinesWith("[Powers]"), 0) << where;
        } else {
            EXPECT_EQ(game.LinesWith("[Powers]"), 1) << where;
            EXPECT_TRUE(game.Logged(line)) << where << ": " << line;
        }
        // Compares the complete list of calls, so an extra message fails as much as a missing one.
        // For trail 0 to 1 the list is the single entry
        // DebugConsoleAI.onPrintPluginDebug(n:3,s:Trail state : LOCKED).
        EXPECT_EQ(stand_in::Calls(), debug.empty() ? std::vector<std::string>{} : std::vector<std::string>{debug})
            << where;

        // The gestures follow the stored states.
        const int d = states->m_iDirState;
        const int t = states->m_iTrailState;
        // Derived from the states as stored after the call. With the trail locked (t = 1, d = 0),
        // gestures 1, 2, 8 and 9 are allowed while 6 and 7 are not. Each case starts with the
        // other power at 0, so combinations of two active powers do not occur here.
        EXPECT_EQ(gestures->IsGestureAllowed(1), d != 1 && d != 2) << where;
        EXPECT_EQ(gestures->IsGestureAllowed(7), t == 0 && d != 1 && d != 2) << where;
        EXPECT_EQ(gestures->IsGestureAllowed(8), t == 1) << where;
        EXPECT_EQ(gestures->IsGestureAllowed(9), t == 1 || t == 2) << where;
        EXPECT_EQ(gestures->IsGestureAllowed(6), t == 3) << where;
        EXPECT_EQ(gestures->IsGestureAllowed(2), (d == 0 || d == 5) && t != 2) << where;
    };
    for (int current = 0; current < 4; ++current) {
        for (int requested = 0; requested < 5; ++requested) {
            check(true, current, requested, trail[current][requested]);
        }
    }
    for (int current = 0; current < 6; ++current) {
        for (int requested = 0; requested < 7; ++requested) {
            check(false, current, requested, dir[current][requested]);
        }
    }
}

TEST(KorvaGamePackage, SetPowerStateAddressesPlayersFromOne) {
    GameBed game;
    KorvaGameContext* context = game.Context();
    struct Row {
        const char* name;
        std::vector<Value> arguments;
        int player;  // -1: nobody
        int lines;
    };
    // The player column holds the zero-based index expected to change. A missing or nil number
    // means the first player, 1 and 2 become 0 and 1, and anything outside that range reaches
    // nobody. A boolean is treated neither as a number nor as missing.
    const Row rows[] = {
        {"no player number", {N(1), N(1)}, 0, 1},
        {"nil player number", {N(1), N(1), Value::MakeNil()}, 0, 1},
        {"player 1", {N(1), N(1), N(1)}, 0, 1},
        {"player 2", {N(1), N(1), N(2)}, 1, 1},
        {"player 0", {N(1), N(1), N(0)}, -1, 0},
        {"player -1", {N(1), N(1), N(-1)}, -1, 0},
        {"player 3", {N(1), N(1), N(3)}, -1, 0},
        {"player as a boolean", {N(1), N(1), Value::MakeBoolean(true)}, -1, 0},
    };
    for (const Row& row : rows) {
        // Both players go back to the default state before each row, because locking an already
        // locked trail is refused in silence and the row would then find no line.
        for (u32 p = 0; p < 2; ++p) {
            *context->GetPlayerPowerState(p) = PlayerPowerState{};
        }
        game.Bed().ClearLines();
        game.Call("setPowerState", row.arguments);
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(context->GetPlayerPowerState(p)->m_iTrailState, p == row.player ? 1 : 0) << row.name;
        }
        EXPECT_EQ(game.LinesWith("[Powers]"), row.lines) << row.name;
    }

    // A repeat of the lock is silent; the type is read before the player.
    *context->GetPlayerPowerState(0) = PlayerPowerState{};
    game.Call("setPowerState", {N(1), N(1), N(1)});
    game.Bed().ClearLines();
    game.Call("setPowerState", {N(1), N(1), N(1)});
    EXPECT_EQ(game.LinesWith("[Powers]"), 0);
    // An unknown type is reported with its number. The next request shows the order of the checks:
    // the text x reads as type 0 and player 9 does not exist, yet the type error is still logged.
    game.Call("setPowerState", {N(3), N(0), N(1)});
    EXPECT_TRUE(game.Logged("[Powers]\tState : ERROR, unknown power type : 3"));
    game.Bed().ClearLines();
    game.Call("setPowerState", {game.Host().S("x"), N(0), N(9)});
    EXPECT_TRUE(game.Logged("[Powers]\tState : ERROR, unknown power type : 0"));
    // Neither bad request touched the state; the trail is still locked from the first call.
    EXPECT_EQ(context->GetPlayerPowerState(0)->m_iTrailState, 1);
}

TEST(KorvaGamePackage, PlayerCountIsClampedWithAWarning) {
    GameBed game;
    struct Row {
        float asked;
        u32 kept;
        bool warned;
    };
    // The count is kept within 0 and 2. Asking for 3 stores 2 and asking for -1 stores 0, both
    // with a warning. The kept count is unsigned, so the negative case also shows that -1 does not
    // wrap to a huge number. Asking for 0 is accepted without a warning.
    const Row rows[] = {{1, 1, false}, {2, 2, false}, {0, 0, false}, {3, 2, true}, {-1, 0, true}};
    for (const Row& row : rows) {
        game.Bed().ClearLines();
        game.Call("setCurrentPlayerCount", {N(row.asked)});
        EXPECT_EQ(game.Context()->GetCurrentPlayerCount(), row.kept) << row.asked;
        bool warned = false;
        // Goes through the recorder because the level is needed here, and the plain text lines
        // used by Logged do not carry it.
        for (const LogRecorder::Line& line : game.Bed().Recorder().Lines()) {
            warned = warned || (line.level == LogRecorder::kWarning && line.text.find("player") != std::string::npos);
        }
        EXPECT_EQ(warned, row.warned) << row.asked;
    }
}

TEST(KorvaGamePackage, PlatformAnswersComeFromThePlatformModel) {
    GameBed game;
    // The lambda runs as the platform model, so SetVariable writes that model's own kOSType. The
    // 23 can reach getOSType only from there.
    game.Host().RunAs(game.Platform(), [] {
        OVXX::AIModel probe;
        probe.SetVariable(Value::MakeString("kOSType"), N(23));
    });
    const package_calls::Answer os = game.Call("getOSType", {});
    ASSERT_EQ(os.count, 1);
    EXPECT_EQ(os.results[0].type, Value::kTypeNumber);
    EXPECT_EQ(os.results[0].GetNumber(), 23.0f);

    stand_in::Reset();
    const package_calls::Answer input = game.Call("getPlayerInput", {N(1)});
    // No frame is run between the request and this check, so the platform model is asked during
    // the call itself, unlike the debug console messages that need Deliver. The player number is
    // passed on unchanged.
    EXPECT_EQ(stand_in::Calls(), (std::vector<std::string>{"FakePlatformAI.onGetPlayerInput(n:1)"}));
    ASSERT_EQ(input.count, 2);
    EXPECT_EQ(input.results[0].GetNumber(), stand_in::kAnsweredInput);
    EXPECT_EQ(input.results[1].GetNumber(), 101.0f);
}

TEST(KorvaGamePackage, WithoutThePlatformModelTheAnswersAreNil) {
    // GameBed is not used because it would attach the platform model and start the engine. Here
    // the plug-in is installed and user 0 exists, but it has no model to ask.
    PluginEngineFixture engine;
    ASSERT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
    engine.Host().AddUser(0);
    ScriptTestHost::Scope scope(engine.Host());
    const package_calls::Answer os = package_calls::Call(kKorvaGame, "getOSType", {});
    ASSERT_EQ(os.count, 1);
    EXPECT_EQ(os.results[0].type, Value::kTypeNil);
    const package_calls::Answer input = package_calls::Call(kKorvaGame, "getPlayerInput", {N(0)});
    // The number of results stays the same without a model: two nils, not an empty answer, so a
    // script that takes two values still gets two.
    ASSERT_EQ(input.count, 2);
    EXPECT_EQ(input.results[0].type, Value::kTypeNil);
    EXPECT_EQ(input.results[1].type, Value::kTypeNil);
    // No game engine: the menu, nothing stored.
    EXPECT_EQ(package_calls::Call(kKorvaGame, "getGamePhase", {}).results[0].GetNumber(), 0.0f);
    EXPECT_TRUE(package_calls::Call(kKorvaGame, "isInMenu", {}).results[0].IsTrue());
    // These two calls return nothing to compare. They pass by returning normally with no engine to
    // hold a power state or a player count.
    package_calls::Call(kKorvaGame, "setPowerState", {N(1), N(1), N(1)});
    package_calls::Call(kKorvaGame, "setCurrentPlayerCount", {N(2)});
}

TEST(KorvaGamePackage, ClearPowerManagerEmptiesTheRenderers) {
    GameBed game;
    stand_in::Reset();
    Object* line = game.Host().AddObject(7);
    game.Host().Attach(line, stand_in::kLineRenderer);
    // Held for the rest of the test, since the calls below go through package_calls::Call directly
    // and not through GameBed::Call, which opens a scope itself.
    ScriptTestHost::Scope scope(game.Host());
    const Value object = game.Host().H(AIModelManager::kHandleObject, line);
    package_calls::Call("korvaPowerBolt", "createBoltRenderer", {object});
    // Without at least one renderer here, the count of 0 after clearPowerManager would prove
    // nothing.
    ASSERT_GT(PowerManager::GetInstance().GetRendererCount(), 0u);
    package_calls::Call(kKorvaGame, "clearPowerManager", {});
    EXPECT_EQ(PowerManager::GetInstance().GetRendererCount(), 0u);
    // The same object can be registered again after the clear, and the number handed out is 0.
    EXPECT_EQ(package_calls::Call("korvaPowerBolt", "createBoltRenderer", {object}).results[0].GetNumber(), 0.0f);
    // The power manager is a singleton, so the renderer just created would stay registered after
    // this test's object and host are gone.
    PowerManager::GetInstance().Clear();
}
