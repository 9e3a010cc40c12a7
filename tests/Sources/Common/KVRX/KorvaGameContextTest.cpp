// The game's context: its phases, its players' power states and the
// notifications it sends the game's scripts.

#include <gtest/gtest.h>

#include "Common/KVRX/KorvaGameContext.h"
#include "Common/pEngine/Input/UserInput.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "Sources/support/FrameworkTestBed.h"
#include "support/AIProbeModel.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// The recorder below is passed as a plain function pointer and has no object to write to, so the
// list is a static shared by the tests. ContextBed empties it at both ends of its life.
std::vector<std::string>& Sent() {
    static std::vector<std::string> sent;
    return sent;
}

// user.sendEvent as "user <id>: <model>.<handler>(<arguments>)".
i32 RecordSendEvent(i32 count, const Value* arguments, Value*) {
    std::string call = "user ";
    const HandleEntry* entry = count > 0 ? AIModelManager::GetCurrent()->ResolveHandle(arguments[0]) : nullptr;
    // The kind carries further bits, so it is masked before the comparison. The cast below is
    // valid only for a user's handle; anything else is written as "?".
    if (entry != nullptr && (entry->kind & AIModelManager::kHandleKindMask) == AIModelManager::kHandleUser) {
        call += std::to_string(static_cast<const GamePlayer*>(entry->object)->GetID());
    } else {
        call += "?";
    }
    call += ": ";
    // Each index is checked against the count before it is read, so a short call gives "?" instead
    // of reading past the arguments.
    call += count > 1 && arguments[1].ToString() != nullptr ? arguments[1].ToString() : "?";
    call += ".";
    call += count > 2 && arguments[2].ToString() != nullptr ? arguments[2].ToString() : "?";
    call += "(";
    // The first three arguments are the user, the model and the handler; the handler's own
    // arguments start at 3.
    for (i32 i = 3; i < count; ++i) {
        call += (i > 3 ? "," : "") + ai_probe::Describe(arguments[i]);
    }
    Sent().push_back(call + ")");
    // The number of results handed back to the script: none.
    return 0;
}

// The test bed with users 0 and 1 in the game and user.sendEvent recorded.
class ContextBed : public FrameworkTestBed {
public:
    // User 1 is added before user 0, so an event that reaches user 0 was addressed by id and not
    // by order of arrival.
    explicit ContextBed(bool withUsers = true) {
        Sent().clear();
        if (withUsers) {
            Engine().Host().AddUser(1);
            Engine().Host().AddUser(0);
        }
        Engine().Override(Slot::user_sendEvent, &RecordSendEvent);
    }
    ~ContextBed() { Sent().clear(); }
};

KorvaGameContext MakeContext(u32 maxPlayers = 2) {
    GameContextParameters parameters;
    parameters.m_iMaxPlayerCount = maxPlayers;
    return KorvaGameContext(parameters);
}

}  // namespace

// In game and in menu are not opposites: loading is neither, and the same goes for the unknown
// values 9 and -1, which are stored unchanged.
TEST(KorvaGameContext, TellsPlayFromMenusByPhase) {
    struct Case {
        i32 phase;
        bool inGame;
        bool inMenu;
    };
    const Case cases[] = {
        {KorvaGameContext::kGamePhaseMenu, false, true},
        {KorvaGameContext::kGamePhaseRunning, true, false},
        {KorvaGameContext::kGamePhaseMiniGame, true, false},
        {KorvaGameContext::kGamePhaseGameOver, false, true},
        {KorvaGameContext::kGamePhasePaused, false, true},
        {KorvaGameContext::kGamePhaseCutscene, true, false},
        {KorvaGameContext::kGamePhaseLoading, false, false},
        {9, false, false},
        {-1, false, false},
    };
    FrameworkTestBed bed;
    KorvaGameContext context = MakeContext();
    EXPECT_EQ(context.GetGamePhase(), KorvaGameContext::kGamePhaseMenu);
    for (const Case& c : cases) {
        context.SetGamePhase(c.phase);
        EXPECT_EQ(context.GetGamePhase(), c.phase);
        EXPECT_EQ(context.IsInGame(), c.inGame) << c.phase;
        EXPECT_EQ(context.IsInMenu(), c.inMenu) << c.phase;
    }
}

TEST(KorvaGameContext, HoldsOnePowerStateRecordPerPlayer) {
    FrameworkTestBed bed;
    for (const u32 players : {0u, 1u, 2u, 3u}) {
        KorvaGameContext context = MakeContext(players);
        for (u32 player = 0; player < players; ++player) {
            PlayerPowerState* state = context.GetPlayerPowerState(player);
            ASSERT_NE(state, nullptr);
            EXPECT_EQ(state->m_iDirState, 0);
            EXPECT_EQ(state->m_iTrailState, 0);
        }
        // The index just past the last record gives null. With 0 players the loop above does not
        // run and this already holds for index 0.
        EXPECT_EQ(context.GetPlayerPowerState(players), nullptr);
        EXPECT_EQ(context.GetGestureListenerModel(), "");
    }
}

TEST(KorvaGameContext, NotificationsBecomeEventsOfUserZero) {
    ContextBed bed;
    // Gives player 1 the device with type 5 and index 0. The list is emptied afterwards so that
    // nothing the change itself may send is counted.
    UserInput::GetInstance()->SetInput(1, 0, 5);
    Sent().clear();
    KorvaGameContext context = MakeContext();
    {
        ScriptTestHost::Scope scope(bed.Engine().Host());
        // The handler gets the player first, then the last argument, then the first two: (5, 1, 9)
        // becomes (1, 9, 5, 1). Type 5 is player 1's; type 2, which nobody has, counts as player
        // 0.
        context.OnInputFeedback(2, 1, 9);
        context.OnInputFeedback(5, 1, 9);
        context.OnInputTypeChanged(1, 4);
        // Here type and index must both match: (5, 0) is player 1's device, while (5, 1) has the
        // same type but belongs to nobody and gives -1.
        context.OnDeviceStatusChanged(5, 0, 3, 4);
        context.OnDeviceStatusChanged(5, 1, 3, 4);
        context.OnDeviceStatusChanged(0, -1, 7, 8);
        // Goes to MainAI and not to InputManager; the negative status keeps its sign.
        context.OnUserSignInStatusChanged(1, -2);
    }
    EXPECT_EQ(Sent(), (std::vector<std::string>{
                          "user 0: InputManager.onInputFeedback(n:0,n:9,n:2,n:1)",
                          "user 0: InputManager.onInputFeedback(n:1,n:9,n:5,n:1)",
                          "user 0: InputManager.onInputTypeChanged(n:1,n:4)",
                          // The device of player 1, then one nobody uses.
                          "user 0: InputManager.onDeviceStatusChanged(n:1,n:5,n:0,n:3,n:4)",
                          "user 0: InputManager.onDeviceStatusChanged(n:-1,n:5,n:1,n:3,n:4)",
                          // Player 0's: no input yet.
                          "user 0: InputManager.onDeviceStatusChanged(n:0,n:0,n:-1,n:7,n:8)",
                          "user 0: MainAI.onUserSignInStatusChanged(n:1,n:-2)",
                      }));
}

TEST(KorvaGameContext, WithoutUsersNothingIsSent) {
    ContextBed bed(false);
    KorvaGameContext context = MakeContext();
    ScriptTestHost::Scope scope(bed.Engine().Host());
    context.OnInputFeedback(2, 1, 9);
    context.OnUserSignInStatusChanged(0, 1);
    // The recorder would log even a call with an unusable user, as "user ?". An empty list
    // therefore shows that sendEvent was not called at all.
    EXPECT_EQ(Sent(), std::vector<std::string>{});
}
