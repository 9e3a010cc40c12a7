// The game's engine as the plug-in makes it at a game start: its players'
// wrappers and gestures, the touch road from a button to the player's
// script, its update, its phase changes and its stop.

#include <gtest/gtest.h>

#include <algorithm>

#include "Common/KVRX/KorvaEngine.h"
#include "Common/KVRX/KorvaGameContext.h"
#include "Common/KVRX/KorvaGestureWrapper.h"
#include "Common/KVRX/KorvaPlugin.h"
#include "Common/KVRX/QueueManager.h"
#include "Common/pEngine/Core/UserSettings.h"
#include "Common/pEngine/Core/GraphNavigation.h"
#include "Common/pEngine/Core/ResourceNameAliases.h"
#include "Common/pEngine/Game/GestureManager.h"
#include "Common/pEngine/Input/UserInput.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "Sources/support/FrameworkTestBed.h"
#include "Sources/support/KorvaGameBed.h"
#include "Sources/support/PackageCalls.h"
#include "Sources/support/PlayerStandIn.h"

namespace {

// The lines from the first that equals first to the first after it that
// equals last, both included; empty when either is missing.
std::vector<std::string> Slice(const std::vector<std::string>& lines, const std::string& first,
                               const std::string& last) {
    // A missing first leaves both iterators at the end, so the one test below covers either miss.
    // The search for last begins on the matched line itself, so equal markers would give a slice
    // of one line.
    const auto begin = std::find(lines.begin(), lines.end(), first);
    const auto end = begin == lines.end() ? lines.end() : std::find(begin, lines.end(), last);
    if (end == lines.end()) {
        return {};
    }
    // The range is half-open, so + 1 takes in the closing line; end is known to point at a real
    // line here.
    return {begin, end + 1};
}

// The game's twelve touch gestures of one player, in registration order.
std::vector<std::string> PlayerRegistrations(u32 player) {
    std::vector<std::string> lines = {
        "info: [INPUT] KorvaEngine::Initialize(). Creating KorvaGestureWrapper for user " + std::to_string(player)};
    // 27 stands here twice because two gestures are registered under that id: twelve lines, but
    // eleven distinct ids.
    for (const int id : {20, 21, 1, 10, 7, 8, 9, 27, 27, 2, 3, 6}) {
        lines.push_back("info: [INPUT] Registering gesture " + std::to_string(id) + " for input type 5");
    }
    return lines;
}

// In the first phase of play with both power states 0, the player AI as
// listener and user 0 and user 1 (with the player AI) in the game; player
// 0 plays by touch.
class PlayingBed : public KorvaGameBed {
public:
    // The users and the player AI are in place before Start(); the engine, its context and its
    // wrappers can be fetched only after it.
    explicit PlayingBed(u32 currentPlayers = 1) {
        // The recorded calls live outside the bed, so a bed built after another must empty them
        // first.
        player_stand_in::Reset();
        Host().AddUser(0);
        // Events of player n go to user n + 1, so the script of player 0 sits on user 1.
        Host().Attach(Host().AddUser(1), player_stand_in::kPlayerAI);
        Start();
        engine = GetEngine();
        // A fatal assertion cannot be used in a constructor. The failure is noted and engine stays
        // null, which is why the tests on this bed start with a fatal check of bed.engine.
        EXPECT_NE(engine, nullptr);
        if (engine == nullptr) {
            return;
        }
        context = engine->GetKorvaGameContext();
        engine->SetGamePhase(KorvaGameContext::kGamePhaseRunning);
        for (u32 player = 0; player < 2; ++player) {
            // Both wrappers are told directly, whether or not their player is current. With both
            // power states 0 this leaves gestures 1, 2 and 7 allowed and 6, 8 and 9 blocked.
            engine->GetGestureWrapper(player)->PowerStateChanged();
        }
        // The listener's name must equal that of the model attached to user 1 above, or the events
        // would not arrive there.
        context->SetGestureListenerModel(player_stand_in::kPlayerAI);
        // A fresh context counts no current players, and the engine's update would then check no
        // gestures at all.
        context->SetCurrentPlayerCount(currentPlayers);
        UserInput::GetInstance()->SetInput(0, 0, static_cast<i32>(kTouch));
    }
    // Dereferences engine, so it may be called only once the test has found bed.engine not null.
    GestureManager* Manager(u32 player) const { return engine->GetGestureManager(player); }

    KorvaEngine* engine = nullptr;
    KorvaGameContext* context = nullptr;
};

}  // namespace

TEST(KorvaEngine, AGameStartMakesTheGamesEngineWithTwoWrappedPlayers) {
    KorvaGameBed bed;
    // Without this check an engine left by an earlier start could pass for the one made below.
    ASSERT_EQ(bed.GetEngine(), nullptr);
    bed.Start();
    KorvaEngine* engine = bed.GetEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(KorvaPlugin::GetInstance().GetEngine(), engine);
    EXPECT_EQ(engine->GetVersionString(), "2.0.0.9982");

    ASSERT_EQ(engine->GetGestureManagerCount(), 2u);
    ASSERT_EQ(engine->GetGestureWrapperCount(), 2u);
    KorvaGameContext* context = engine->GetKorvaGameContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetMaxPlayerCount(), 2u);
    // The maximum is fixed at creation, while the current count starts at 0 and has to be set
    // later, before an update looks at a player.
    EXPECT_EQ(context->GetCurrentPlayerCount(), 0u);
    EXPECT_EQ(context->GetGamePhase(), KorvaGameContext::kGamePhaseMenu);
    for (u32 player = 0; player < 2; ++player) {
        const KorvaGestureWrapper* wrapper = engine->GetGestureWrapper(player);
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(wrapper->GetPlayer(), player);
        // Both wrappers share the one context, but each has a gesture manager of its own. The next
        // two lines check that link from either end: the wrapper knows its manager, and the
        // manager reports to the wrapper.
        EXPECT_EQ(wrapper->GetGameContext(), context);
        EXPECT_EQ(wrapper->GetGestureManager(), engine->GetGestureManager(player));
        EXPECT_EQ(engine->GetGestureManager(player)->GetListener(), wrapper);
        // Every registered gesture starts blocked.
        for (const u32 id : {20u, 21u, 1u, 10u, 7u, 8u, 9u, 27u, 2u, 3u, 6u}) {
            EXPECT_FALSE(engine->GetGestureManager(player)->IsGestureAllowed(id)) << player << " " << id;
        }
    }
    // An index equal to the count gives null, so callers must check the result.
    EXPECT_EQ(engine->GetGestureWrapper(2), nullptr);

    // The log prints the addresses of the managers, which differ from run to run, so the expected
    // text is built from the live objects.
    const std::string first = PointerText(engine->GetGestureManager(0));
    const std::string second = PointerText(engine->GetGestureManager(1));
    // The order of these lines is part of the check: core, context, input, game and social layers,
    // then the wrappers. The times vary, so they stand as # here. The engine is cast to GameEngine
    // because the logged address is that of the base class.
    std::vector<std::string> expected = {
        "----- Log started",
        "info: [CORE] Starting plugin initialization.",
        "info: [PROFILER] GameEngine::Initialize(). CoreServices initialized. Time=# \n",
        "info: [GAME] Creating GameContext. m_pGameEngine=" + PointerText(static_cast<GameEngine*>(engine)) +
            ", m_iMaxPlayerCount=2, m_iCurrentPlayerCount=0",
        "info: [GENERAL] KorvaEngine::CreateGameContext(). GetMaxPlayerCount=2",
        "info: [GENERAL]  GameEngine::Initialize(). GetMaxPlayerCount=2",
        "info: [PROFILER] GameEngine::Initialize(). InputLayer initialized. Time=# \n",
        "warning: [INPUT] No input driver has been defined on this platform. Ignoring input listener.",
        "info: [INPUT] Created gesture manager for player 0. pGestureManager=" + first,
        "info: [INPUT] Checking gesture manager for player 0. pGestureManager=" + first,
        "info: [INPUT] Created gesture manager for player 1. pGestureManager=" + second,
        "info: [INPUT] Checking gesture manager for player 1. pGestureManager=" + second,
        "info: [PROFILER] GameEngine::Initialize(). GameLayer initialized. Time=# \n",
        "info: [PROFILER] GameEngine::Initialize(). SocialLayer initialized. Time=# \n",
        "info: [GENERAL] Creating korva engine for 2 players",
    };
    // All of player 0's registrations come before player 1's, so the two blocks are appended whole
    // and not interleaved.
    for (u32 player = 0; player < 2; ++player) {
        const std::vector<std::string> registrations = PlayerRegistrations(player);
        expected.insert(expected.end(), registrations.begin(), registrations.end());
    }
    expected.push_back("info: [INPUT] KorvaEngine::Initialize(). m_vKorvaGestureWrappers.size() = 2");
    // Cutting the log at the first and last expected lines ignores what comes before and after. If
    // either marker is missing the slice is empty and the comparison fails.
    EXPECT_EQ(WithoutTimes(Slice(bed.Lines(), expected.front(), expected.back())), expected);
}

TEST(KorvaEngine, ATapAndADirectionalLaunchReachThePlayerScript) {
    PlayingBed bed;
    ASSERT_NE(bed.engine, nullptr);
    GestureManager* manager = bed.Manager(0);
    ASSERT_EQ(manager->GetInputType(), kTouch);

    // Touch 2 down before frame 1 and up before frame 2, 0.3 s later.
    bed.Frame(1.0f);
    // Touch n is button 20 + n: 22 is touch 2, and 23 further down is touch 3.
    manager->OnButtonDown(22);
    bed.Frame(1.3f);
    // A press alone sends nothing; the tap is recognised once the finger has gone up again.
    EXPECT_EQ(player_stand_in::Calls(), std::vector<std::string>{});
    manager->OnButtonUp(22);
    bed.Frame(1.6f);
    // The second argument is the gesture: 1 for the tap, 3 for the directional launch below.
    EXPECT_EQ(player_stand_in::Calls(), std::vector<std::string>{"PlayerAI.onGestureDetected(n:0,n:1,n:0,n:0,n:0)"});

    // Locked directional power: releasing touch 3 launches it, in a fixed
    // direction.
    player_stand_in::Reset();
    // The test writes the state straight into the context's record, so it must then call
    // PowerStateChanged() itself for the wrapper to apply it to the gestures.
    bed.context->GetPlayerPowerState(0)->m_iDirState = KorvaGameContext::kPowerDirStateLocked;
    bed.engine->GetGestureWrapper(0)->PowerStateChanged();
    // The pointer is moved to a place of its own so that the direction can be told from it: the
    // call below carries 0, 1, 0 and neither 0.4 nor 0.7.
    manager->PointerMoveCallBack(pEngine::Vector2{0.4f, 0.7f}, pEngine::Vector3{}, pEngine::Vector3{});
    manager->OnButtonDown(23);
    bed.Frame(2.0f);
    manager->OnButtonUp(23);
    bed.Frame(2.2f);
    EXPECT_EQ(player_stand_in::Calls(), std::vector<std::string>{"PlayerAI.onGestureDetected(n:0,n:3,n:0,n:1,n:0)"});
}

// The update has no result that tells which players it looked at, so the test reads it from a side
// effect: a press that a check has cleared is a sign that the player's manager was visited.
TEST(KorvaEngine, UpdatesTheCurrentPlayersInAnInGamePhaseOnly) {
    struct Case {
        const char* name;
        u32 currentPlayers;
        i32 phase;
        // By player: whether the update should check that player's gestures.
        bool checked[2];
    };
    const Case cases[] = {
        {"one player", 1, KorvaGameContext::kGamePhaseRunning, {true, false}},
        {"two players", 2, KorvaGameContext::kGamePhaseRunning, {true, true}},
        {"no player", 0, KorvaGameContext::kGamePhaseRunning, {false, false}},
        {"mini-game", 2, KorvaGameContext::kGamePhaseMiniGame, {true, true}},
        {"cut-scene", 2, KorvaGameContext::kGamePhaseCutscene, {true, true}},
        {"menu", 2, KorvaGameContext::kGamePhaseMenu, {false, false}},
        {"game over", 2, KorvaGameContext::kGamePhaseGameOver, {false, false}},
        {"paused", 2, KorvaGameContext::kGamePhasePaused, {false, false}},
        {"loading", 2, KorvaGameContext::kGamePhaseLoading, {false, false}},
    };
    for (const Case& c : cases) {
        PlayingBed bed(c.currentPlayers);
        ASSERT_NE(bed.engine, nullptr);
        // The bed has already gone through the running phase, so each case moves from there to its
        // own. The presses must come after this call, since a phase change starts the input state
        // afresh.
        bed.engine->SetGamePhase(c.phase);
        // A check ends by clearing the presses; without one they accumulate.
        for (u32 player = 0; player < 2; ++player) {
            bed.Manager(player)->OnButtonDown(22);
        }
        bed.Frame(1.0f);
        bed.Frame(1.1f);
        for (u32 player = 0; player < 2; ++player) {
            // The expectation is inverted: a press still there means no check. With one current
            // player, player 0's press is gone and player 1's remains.
            EXPECT_EQ(bed.Manager(player)->GetInputState().GetButton(22).pressed, !c.checked[player])
                << c.name << ", player " << player;
        }
    }
}

TEST(KorvaEngine, SetGamePhaseTellsEveryWrapperEvenOfTheSamePhase) {
    KorvaGameBed bed;
    bed.Start();
    KorvaEngine* engine = bed.GetEngine();
    ASSERT_NE(engine, nullptr);
    struct Step {
        i32 phase;
        std::vector<std::string> lines;
    };
    // The steps run on one engine, so each "from" is the phase of the step before: 0 to 1, 1 to 1,
    // 1 to 9. 9 is none of the named phases, yet it is stored and passed on as it is.
    const Step steps[] = {
        {1,
         {"info: [GENERAL] KorvaGestureWrapper::GamePhaseChanged : player=0, from 0  to 1",
          "info: [GENERAL] KorvaGestureWrapper::GamePhaseChanged : player=1, from 0  to 1"}},
        {1,
         {"info: [GENERAL] KorvaGestureWrapper::GamePhaseChanged : player=0, from 1  to 1",
          "info: [GENERAL] KorvaGestureWrapper::GamePhaseChanged : player=1, from 1  to 1"}},
        {9,
         {"info: [GENERAL] KorvaGestureWrapper::GamePhaseChanged : player=0, from 1  to 9",
          "info: [GENERAL] KorvaGestureWrapper::GamePhaseChanged : player=1, from 1  to 9"}},
    };
    for (const Step& step : steps) {
        // Leaves only this step's lines, so a second notification to a wrapper would show as a
        // surplus line.
        bed.ClearLines();
        engine->SetGamePhase(step.phase);
        EXPECT_EQ(engine->GetKorvaGameContext()->GetGamePhase(), step.phase);
        std::vector<std::string> phaseLines;
        for (const std::string& line : bed.Lines()) {
            // Other lines logged during the change do not matter here; the order of the remaining
            // ones, player 0 before player 1, does.
            if (line.find("GamePhaseChanged") != std::string::npos) {
                phaseLines.push_back(line);
            }
        }
        EXPECT_EQ(phaseLines, step.lines) << step.phase;
    }
}

TEST(KorvaEngine, AGameStopTakesItDownAndTheNextStartRebuildsIt) {
    PlayingBed bed(2);
    ASSERT_NE(bed.engine, nullptr);
    // The comparison below takes the whole log, so the lines of the start have to go first.
    bed.ClearLines();
    bed.Stop();
    EXPECT_EQ(bed.GetEngine(), nullptr);
    EXPECT_EQ(KorvaPlugin::GetInstance().GetEngine(), nullptr);
    // An exact match of everything logged during the stop: the layers go down in this order,
    // social, events, gestures and input, and the log closes last. A new line logged at the stop
    // needs an entry here.
    EXPECT_EQ(bed.Lines(), (std::vector<std::string>{
                               "info: [GENERAL] [PLUGIN] Destroying plugin engine.",
                               "info: [GENERAL] [Plugin] Exiting SocialDriver::Finalized",
                               "info: [GENERAL] [Plugin] Exiting EventManager::Finalized",
                               "info: [GENERAL] [Plugin] Exiting GestureManager::Finalized",
                               "info: [GENERAL] [Plugin] Exiting InputLayer::Finalized",
                               "----- Log ended",
                           }));
    // Frames without an engine do nothing.
    bed.Frame(5.0f);

    bed.ClearLines();
    bed.Start();
    // The engine and context kept in the bed were fetched once, in its constructor, and belong to
    // the destroyed engine. From here on the test must ask GetEngine() again.
    KorvaEngine* engine = bed.GetEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->GetGestureWrapperCount(), 2u);
    EXPECT_EQ(engine->GetGestureManagerCount(), 2u);
    const KorvaGameContext* context = engine->GetKorvaGameContext();
    // The bed had set the running phase and two current players. Neither carries over, because the
    // new engine comes with a new context.
    EXPECT_EQ(context->GetGamePhase(), KorvaGameContext::kGamePhaseMenu);
    EXPECT_EQ(context->GetCurrentPlayerCount(), 0u);
    EXPECT_EQ(context->GetGestureListenerModel(), "");
    const std::vector<std::string> lines = bed.Lines();
    EXPECT_EQ(lines.front(), "----- Log started");
    EXPECT_EQ(lines.back(), "info: [INPUT] KorvaEngine::Initialize(). m_vKorvaGestureWrappers.size() = 2");
}

// The packages' graph and alias maps go at game stop; the next calls find
// them empty.
TEST(KorvaEngine, AGameStopDeletesTheNavigationGraphAndTheAliasMaps) {
    // Both maps are singletons that outlive a bed, so whatever an earlier test left in them is
    // dropped first.
    pEngine::GraphNavigation::DestroyInstance();
    pEngine::OrvexResourceNameManager::DestroyInstance();
    KorvaGameBed bed;
    bed.Start();
    ScriptTestHost& host = bed.Host();
    {
        // The block closes the script scope before the game stops.
        ScriptTestHost::Scope scope(host);
        // Makes Q the button reached from P by going up; the query after it proves that the entry
        // was there before the stop.
        package_calls::Call("peltoHud", "graphNavigationSetNextButton", {host.S("P"), host.S("up"), host.S("Q")});
        const OVXX::AIVariable document = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
        host.Call(
            ScriptAPI::Slot::xml_createFromString,
            {document, host.S("<c><ResourcesName><Resource Alias=\"A\" ResourceName=\"a\"/></ResourcesName></c>")});
        pEngine::OrvexResourceNameManager::GetInstance()->LoadConfigIfSet(document);
        EXPECT_STREQ(package_calls::Call("peltoHud", "graphNavigationGetNextButton", {host.S("P"), host.S("up")})
                         .results[0]
                         .text,
                     "Q");
        EXPECT_STREQ(package_calls::Call("peltoResource", "getResourceName", {host.S("A")}).results[0].text, "a");
    }
    bed.Stop();
    // FindInstance() looks without creating. GetInstance() would make a new, empty object and hide
    // whether the old one was deleted.
    EXPECT_EQ(pEngine::GraphNavigation::FindInstance(), nullptr);
    EXPECT_EQ(pEngine::OrvexResourceNameManager::FindInstance(), nullptr);

    bed.Start();
    {
        ScriptTestHost::Scope scope(host);
        // A query that finds no entry answers with what it was given: P stays P, and the alias A
        // below comes back as the name A.
        EXPECT_STREQ(package_calls::Call("peltoHud", "graphNavigationGetNextButton", {host.S("P"), host.S("up")})
                         .results[0]
                         .text,
                     "P");
        EXPECT_STREQ(package_calls::Call("peltoResource", "getResourceName", {host.S("A")}).results[0].text, "A");
    }
    // The two queries brought both singletons back into being, but looking something up must not
    // add an entry, so both maps are still empty.
    ASSERT_NE(pEngine::GraphNavigation::FindInstance(), nullptr);
    EXPECT_TRUE(pEngine::GraphNavigation::FindInstance()->GetButtons().empty());
    ASSERT_NE(pEngine::OrvexResourceNameManager::FindInstance(), nullptr);
    EXPECT_TRUE(pEngine::OrvexResourceNameManager::FindInstance()->GetAliasToName().empty());
    bed.Stop();
}

TEST(KorvaEngine, AGameStopDeletesThePathQueuesAndTheUserSettings) {
    QueueManager::DestroyInstance();
    pEngine::UserSettings::DestroyInstance();
    KorvaGameBed bed;
    bed.Start();
    ASSERT_NE(QueueManager::GetInstance(), nullptr);
    pEngine::UserSettings::GetInstance()->SetXmlHandlePath("MainAI", "xUserSettingsXmlHandle");
    // Saving is switched off because a new instance has it on; settings that survived the stop
    // would be recognised by it.
    pEngine::UserSettings::GetInstance()->SetSaveEnabled(false);
    bed.Stop();
    EXPECT_EQ(QueueManager::PeekInstance(), nullptr);
    // A fresh instance: saving on, no handle path.
    EXPECT_TRUE(pEngine::UserSettings::GetInstance()->IsSaveEnabled());
    EXPECT_EQ(pEngine::UserSettings::GetInstance()->GetAIModelName(), "");
    // The checks above created this instance, so it is removed again to keep it from the tests
    // that follow.
    pEngine::UserSettings::DestroyInstance();
}

// The engines here are built directly, without the plug-in, to reach two states that a normal
// start does not leave: never initialized, and finalized but not yet destroyed.
TEST(KorvaEngine, StaysUsableWithoutAContextAndAfterFinalize) {
    FrameworkTestBed bed;
    {
        // As after a failed start: no context, no wrappers.
        KorvaEngine engine;
        // The constructor makes the engine the current instance and the destructor withdraws it,
        // which the check after the block shows. The second engine relies on that.
        EXPECT_EQ(KorvaEngine::GetInstance(), &engine);
        EXPECT_EQ(engine.GetKorvaGameContext(), nullptr);
        EXPECT_EQ(engine.Update(), pEngine::M_OK);
        engine.SetGamePhase(KorvaGameContext::kGamePhaseRunning);
        EXPECT_EQ(engine.GetGestureWrapper(0), nullptr);
        // Registering needs a wrapper for the player. Unlike Update() and Render(), which succeed
        // with nothing to do, it reports a failure; which one is left open.
        EXPECT_NE(engine.RegisterPlayerGestures(0), pEngine::M_OK);
        EXPECT_EQ(engine.Render(), pEngine::M_OK);
    }
    EXPECT_EQ(KorvaEngine::GetInstance(), nullptr);
    {
        // Finalized: the wrappers stay until the engine goes, but their
        // managers are gone, so nothing reaches them.
        KorvaEngine engine;
        ASSERT_EQ(engine.Initialize(), pEngine::M_OK);
        // With two current players and the running phase set below, Update() has every reason to
        // visit both, so it must cope with the missing managers.
        engine.GetKorvaGameContext()->SetCurrentPlayerCount(2);
        ASSERT_EQ(engine.Finalize(), pEngine::M_OK);
        // The count alone does not mean that a wrapper can be had: it is still 2 while
        // GetGestureWrapper(0) already gives null.
        EXPECT_EQ(engine.GetGestureWrapperCount(), 2u);
        EXPECT_EQ(engine.GetGestureWrapper(0), nullptr);
        engine.SetGamePhase(KorvaGameContext::kGamePhaseRunning);
        EXPECT_EQ(engine.Update(), pEngine::M_OK);
    }
}
