/*
 * Lets scripts read and change the running game's phase, player count, timers and power states,
 * and read the platform answers that a script model holds for user 0. Handlers take their
 * arguments through ScriptArgs, find the game through CurrentContext and answer through
 * ScriptResults. No state is kept in this code: it lives in the engine's context, the GameTimers
 * and PowerManager singletons and the model's variables. Without a running engine, queries on the
 * phase answer as if in the menu, and requests on players or powers are dropped. Power changes
 * pass through small state machines that ignore a step not allowed from the current state.
 */
#include "korvaGame/KorvaGamePackage.h"

#include <iterator>

#include "Common/KVRX/GameTimers.h"
#include "Common/KVRX/KorvaEngine.h"
#include "Common/KVRX/KorvaGameContext.h"
#include "Common/KVRX/KorvaGestureWrapper.h"
#include "Common/KVRX/PowerManager.h"
#include "Common/pEngine/Core/DebugPrint.h"
#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Core/ScriptArgs.h"
#include "Common/pEngine/Core/ScriptResults.h"

using Value = OVXX::AIVariable;
using Context = KorvaGameContext;

// A macro and not a function, so that __FILE__ and __LINE__ name the place of the call. The first
// variable argument is the printf-style format.
#define KORVA_GAME_LOG(level, ...) pEngine::Log(level, pEngine::kLogGeneral, __FILE__, "", __LINE__, __VA_ARGS__)

namespace {

constexpr const char* kPlatformModel = "FakePlatformAI";
// Same numbers as kPowerTrail and kPowerDirectionnal in the korvaConstants table, which scripts
// pass to setPowerState. They are floats because script numbers are compared with them directly,
// without rounding.
constexpr float kPowerTrail = 1.0f;
constexpr float kPowerDirectionnal = 2.0f;
// Separate debug lines, so that the trail text and the directional text do not replace each other.
constexpr int kTrailDebugLine = 3;
constexpr int kDirDebugLine = 4;

// Indexed by the phase number itself, so an entry's place must match the value of its
// Context::kGamePhase constant. With seven names, phases 0 to 6 can be logged; a new phase needs
// its name added at the matching place.
constexpr const char* kPhaseNames[] = {"Menu",   "Game Running", "Minigame", "Game Over",
                                       "Paused", "Cutscene",     "Loading"};

// Null when there is no engine, and also when the engine has no game context. Callers must test
// the result before using it.
Context* CurrentContext() {
    KorvaEngine* engine = KorvaEngine::GetInstance();
    return engine != nullptr ? engine->GetKorvaGameContext() : nullptr;
}

// The phase the scripts see: the menu while no game runs.
i32 CurrentPhase() {
    const Context* context = CurrentContext();
    return context != nullptr ? context->GetGamePhase() : Context::kGamePhaseMenu;
}

// Asks the engine for the user at index 0 on every call and caches nothing. If the call writes no
// result, the caller gets a default-constructed value.
Value UserZero() {
    const Value index = Value::MakeNumber(0.0f);
    Value user;
    pEngine::CallEngine(ScriptAPI::Slot::application_getUserAt, 1, &index, &user);
    return user;
}

// The engine call takes user, model and variable name in exactly this order. The value comes back
// as the engine gives it, with no check of its type.
Value PlatformVariable(const Value& user, const char* name) {
    const Value arguments[] = {user, Value::MakeString(kPlatformModel), Value::MakeString(name)};
    Value result;
    pEngine::CallEngine(ScriptAPI::Slot::user_getAIVariable, 3, arguments, &result);
    return result;
}

// ---- phase ----

i32 GetGamePhase(i32, const Value*, Value* results) {
    pEngine::ScriptResults out(results);
    out.Number(static_cast<float>(CurrentPhase()));
    return out.Done();
}

i32 IsInGame(i32, const Value*, Value* results) {
    Context* context = CurrentContext();
    pEngine::ScriptResults out(results);
    out.Boolean(context != nullptr && context->IsInGame());
    return out.Done();
}

i32 IsInMenu(i32, const Value*, Value* results) {
    Context* context = CurrentContext();
    pEngine::ScriptResults out(results);
    // True without a context, while IsInGame answers false there. This agrees with CurrentPhase,
    // which reports the menu phase in the same case.
    out.Boolean(context != nullptr ? context->IsInMenu() : true);
    return out.Done();
}

i32 SetGamePhase(i32 argc, const Value* args, Value*) {
    const i32 phase = pEngine::ScriptArgs(argc, args).Int(0);
    // The engine gets the number unfiltered, even a negative one. The timers below are told
    // whether or not an engine exists.
    if (KorvaEngine* engine = KorvaEngine::GetInstance()) {
        engine->SetGamePhase(phase);
    }
    // A negative phase must not reach the cast: -1 would become 4,294,967,295 as u32.
    if (phase >= 0) {
        GameTimers::GetInstance()->OnGamePhaseChanged(static_cast<u32>(phase));
    }
    // The upper bound protects the name table alone. A phase of 9 is still passed to the engine
    // and the timers, but is not logged.
    if (phase >= 0 && phase < static_cast<i32>(std::size(kPhaseNames))) {
        KORVA_GAME_LOG(pEngine::kLogInfo, "Korva.SetGamePhase : %s", kPhaseNames[phase]);
    }
    return 0;
}

// Any count outside 0 .. the maximum would make the frame loop address
// players without a gesture manager: it is clamped, with a warning.
i32 SetCurrentPlayerCount(i32 argc, const Value* args, Value*) {
    const i32 asked = pEngine::ScriptArgs(argc, args).Int(0);
    Context* context = CurrentContext();
    if (context == nullptr) {
        return 0;
    }
    // Made signed before comparing. Against an unsigned maximum, a request of -1 would count as a
    // huge number and be clamped to the maximum instead of to 0.
    const i32 maximum = static_cast<i32>(context->GetMaxPlayerCount());
    // With a maximum of 4, a request for 6 keeps 4, a request for -1 keeps 0, and 3 passes
    // unchanged without a warning.
    const i32 count = asked < 0 ? 0 : (asked > maximum ? maximum : asked);
    if (count != asked) {
        KORVA_GAME_LOG(pEngine::kLogWarning, "Korva.SetCurrentPlayerCount : %d players asked, %d kept", asked, count);
    }
    context->SetCurrentPlayerCount(static_cast<u32>(count));
    return 0;
}

// ---- timers ----

i32 GetElapsedInGameTime(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    const GameTimers* timers = GameTimers::GetInstance();
    // The in-game total is treated as including minigames and cutscenes, so a part is taken off
    // unless its flag is true. With 100 in all, 20 of minigame and 5 of cutscene, (false, false)
    // gives 75, (true, false) gives 95 and (true, true) gives 100.
    float elapsed = timers->GetElapsedInGameTime();
    if (!in.IsTrue(0)) {
        elapsed -= timers->GetElapsedMiniGameTime();
    }
    if (!in.IsTrue(1)) {
        elapsed -= timers->GetElapsedCutSceneTime();
    }
    pEngine::ScriptResults out(results);
    out.Number(elapsed);
    return out.Done();
}

i32 GetElapsedCutSceneTime(i32, const Value*, Value* results) {
    pEngine::ScriptResults out(results);
    out.Number(GameTimers::GetInstance()->GetElapsedCutSceneTime());
    return out.Done();
}

i32 GetElapsedMiniGameTime(i32, const Value*, Value* results) {
    pEngine::ScriptResults out(results);
    out.Number(GameTimers::GetInstance()->GetElapsedMiniGameTime());
    return out.Done();
}

// ---- power states ----

struct Transition {
    const char* message;  // %i: the player index
    // Shown through a "%s" format, unlike the message, which is itself the format and must
    // therefore contain exactly one integer placeholder.
    const char* debugText;
};

// Carries out a step that the caller has already allowed. The state is stored first because
// PowerStateChanged receives no arguments: a wrapper that looks the state up must find the new
// one. With no engine or no gesture wrapper for the player, the state is still stored and logged,
// and just the notice is left out.
void Apply(u32 player, i32* stored, i32 state, const Transition& transition, int debugLine) {
    *stored = state;
    KORVA_GAME_LOG(pEngine::kLogInfo, transition.message, static_cast<int>(player));
    pEngine::DebugPrint(debugLine, "%s", transition.debugText);
    if (KorvaEngine* engine = KorvaEngine::GetInstance()) {
        if (KorvaGestureWrapper* wrapper = engine->GetGestureWrapper(player)) {
            wrapper->PowerStateChanged();
        }
    }
}

// The trail cycle is default, locked, running, cooldown and back to default, with a short cut from
// locked to cooldown. A request that does not fit the current state, including one for the state
// already held, changes nothing and is not logged. An unknown state number is logged and dropped.
void SetTrailState(u32 player, PlayerPowerState* states, i32 state) {
    const i32 current = states->m_iTrailState;
    // Indexed by the requested state, so the rows must stand in the order of the kPowerTrailState
    // values.
    static constexpr Transition kTransitions[] = {
        {"[Powers]\tPlayer %i : Trail : Setting power state to DEFAULT", "Trail state : DEFAULT"},
        {"[Powers]\tPlayer %i : Trail : Setting power state to LOCKED", "Trail state : LOCKED"},
        {"[Powers]\tPlayer %i : Trail : Setting power state to RUNNING", "Trail state : RUNNING"},
        {"[Powers]\tPlayer %i : Trail : Setting power state to COOLDOWN", "Trail state : COOLDOWN"},
    };
    bool taken = false;
    switch (state) {
        case Context::kPowerTrailStateDefault:
            taken = current == Context::kPowerTrailStateCooldown;
            break;
        case Context::kPowerTrailStateLocked:
            taken = current == Context::kPowerTrailStateDefault;
            break;
        case Context::kPowerTrailStateRunning:
            taken = current == Context::kPowerTrailStateLocked;
            break;
        case Context::kPowerTrailStateCooldown:
            // Leaving from locked as well lets a power end without having run. Default is
            // reachable from cooldown alone, so a locked trail cannot go straight back.
            taken = current == Context::kPowerTrailStateLocked || current == Context::kPowerTrailStateRunning;
            break;
        default:
            KORVA_GAME_LOG(pEngine::kLogInfo, "[Powers]\tState : ERROR, unknown state");
            return;
    }
    if (taken) {
        Apply(player, &states->m_iTrailState, state, kTransitions[state], kTrailDebugLine);
    }
}

// The directional cycle is looser than the trail's: it has a locking step and a QTE step, and can
// return to default from each state after it. As there, a refused request is silent and an unknown
// number is logged.
void SetDirState(u32 player, PlayerPowerState* states, i32 state) {
    const i32 current = states->m_iDirState;
    static constexpr Transition kTransitions[] = {
        {"[Powers]\tPlayer %i : Dir : Setting power state to DEFAULT", "Dir state : DEFAULT"},
        {"[Powers]\tPlayer %i : Dir : Setting power state to LOCKING", "Dir state : LOCKING"},
        {"[Powers]\tPlayer %i : Dir:  Setting power state to LOCKED", "Dir state : LOCKED"},
        {"[Powers]\tPlayer %i : Dir : Setting power state to RUNNING_QTE", "Dir state : RUNNING_QTE"},
        {"[Powers]\tPlayer %i : Dir : Setting power state to RUNNING", "Dir state : RUNNING"},
    };
    bool taken = false;
    switch (state) {
        case Context::kPowerDirStateDefault:
            // A range test, which relies on locking, locked, running QTE and running having
            // consecutive values in that order. A new state put between them would be accepted
            // here too.
            taken = current >= Context::kPowerDirStateLocking && current <= Context::kPowerDirStateRunning;
            break;
        case Context::kPowerDirStateLocking:
            taken = current == Context::kPowerDirStateDefault;
            break;
        case Context::kPowerDirStateLocked:
            // Locking may be skipped: default can go directly to locked.
            taken = current == Context::kPowerDirStateDefault || current == Context::kPowerDirStateLocking;
            break;
        case Context::kPowerDirStateRunningQTE:
            // Accepted from any state, even from itself; a repeated request logs and notifies the
            // gesture wrapper again.
            taken = true;
            break;
        case Context::kPowerDirStateRunning:
            // Running is entered through the QTE state alone, so a request made while locked is
            // ignored.
            taken = current == Context::kPowerDirStateRunningQTE;
            break;
        case Context::kPowerDirStateCooldown:
            // Told, never stored.
            KORVA_GAME_LOG(pEngine::kLogInfo, "[Powers]\tPlayer %i : Dir : Setting power state to COOLDOWN",
                           static_cast<int>(player));
            KORVA_GAME_LOG(pEngine::kLogWarning, "This state is useless for now and should not be set");
            pEngine::DebugPrint(kDirDebugLine, "%s", "Dir state : COOLDOWN");
            // Returning here also keeps this state away from kTransitions, which has no row for
            // it.
            return;
        default:
            KORVA_GAME_LOG(pEngine::kLogInfo, "[Powers]\tState : ERROR, unknown power state");
            return;
    }
    if (taken) {
        Apply(player, &states->m_iDirState, state, kTransitions[state], kDirDebugLine);
    }
}

// (power type, state, player number from 1; nil or missing: player 0).
i32 SetPowerState(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    bool playerValid = true;
    u32 player = 0;
    // Scripts count players from 1 and the engine from 0, so 2 becomes index 1. An explicit 0
    // wraps to 4,294,967,295 in the subtraction; playerValid then keeps that index from being used
    // below.
    if (!in.IsNil(2)) {
        const u32 number = in.UInt(2);
        playerValid = number != 0;
        player = number - 1;
    }
    const float type = in.Number(0);
    // An exact comparison, so 1.5 is refused instead of being rounded to a trail. It comes before
    // the context is looked up, so a wrong type is logged even when no game runs.
    if (type != kPowerTrail && type != kPowerDirectionnal) {
        KORVA_GAME_LOG(pEngine::kLogInfo, "[Powers]\tState : ERROR, unknown power type : %0.0f",
                       static_cast<double>(type));
        return 0;
    }
    Context* context = CurrentContext();
    // One null covers three cases: no context, player number 0, and a player for whom the context
    // returns no states. All end quietly below.
    PlayerPowerState* states = context != nullptr && playerValid ? context->GetPlayerPowerState(player) : nullptr;
    if (states == nullptr) {
        return 0;
    }
    const i32 state = in.Int(1);
    if (type == kPowerTrail) {
        SetTrailState(player, states, state);
    } else {
        SetDirState(player, states, state);
    }
    return 0;
}

// ---- bolts and the platform model ----

i32 ClearPowerManager(i32, const Value*, Value*) {
    PowerManager::GetInstance().Clear();
    return 0;
}

i32 GetOSType(i32, const Value*, Value* results) {
    pEngine::ScriptResults out(results);
    // The answer is whatever the platform model's variable holds, not a query to the operating
    // system; this is what allows scripts to fake it.
    out.Put(PlatformVariable(UserZero(), "kOSType"));
    return out.Done();
}

// The platform model answers in its own variables, at once. The user is
// looked up again after the handler: a handle may not outlive it.
i32 GetPlayerInput(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    const Value event[] = {UserZero(), Value::MakeString(kPlatformModel), Value::MakeString("onGetPlayerInput"),
                           in.At(0)};
    // No result slot is passed, because the handler leaves its answer in the model's variables. It
    // has to be the immediate call: an event delivered later would leave the reads below with the
    // values of an earlier request.
    pEngine::CallEngine(ScriptAPI::Slot::user_sendEventImmediate, 4, event, nullptr);
    const Value user = UserZero();
    pEngine::ScriptResults out(results);
    // The order of the two results matters, as scripts receive them by position: the input's type
    // first, then its id, as the function table announces.
    out.Put(PlatformVariable(user, "nInputLastResult"));
    out.Put(PlatformVariable(user, "nInputId"));
    return out.Done();
}

constexpr ScriptPackageFunction kFunctions[] = {
    {"getGamePhase", &GetGamePhase, "nGamePhase", "", "", 0},
    {"getOSType", &GetOSType, "kOSType", "", "Get the OS type. OS Type can be faked by this method.", 0},
    {"getPlayerInput", &GetPlayerInput, "kInputType, kInputId", "nPlayerId",
     "Get the player input. OS Type can be faked by this method.", 0},
    {"isInGame", &IsInGame, "bValue", "", "", 0},
    {"isInMenu", &IsInMenu, "bValue", "", "", 0},
    {"getElapsedInGameTime", &GetElapsedInGameTime, "nTime", "bConsiderMiniGame, bConsiderCutscene",
     "Get the time elapsed in GameRunning phase. Parameters can considers or not the time elapsed in minigame or "
     "cutscene",
     0},
    {"getElapsedCutSceneTime", &GetElapsedCutSceneTime, "nTime", "", "Get the time elapsed in CutScene Phase", 0},
    {"getElapsedMiniGameTime", &GetElapsedMiniGameTime, "nTime", "", "Get the time elapsed in MiniGame Phase", 0},
    {"setPowerState", &SetPowerState, "", "nPowerState, nPowerType, nPlayer", "", 0},
    {"setGamePhase", &SetGamePhase, "", "nGamePhase", "Set the current game phase", 0},
    {"clearPowerManager", &ClearPowerManager, "", "", "Clear all the powerManager, use when the scene is destroyed",
     0},
    {"setCurrentPlayerCount", &SetCurrentPlayerCount, "", "nPlayerCount", "", 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

// Turns the context's integer constants into script numbers at compile time, since script values
// carry floats.
constexpr Value Number(i32 value) {
    return Value::MakeNumber(static_cast<float>(value));
}

// Values are taken from KorvaGameContext and not written out as numbers, so scripts follow a
// change there after a rebuild. A state added to the context still needs its own row here, above
// the closing null row, to be visible to scripts.
constexpr ScriptPackageConstant kConstants[] = {
    {"kGamePhaseMenu", Number(Context::kGamePhaseMenu), "", 0},
    {"kGamePhaseRunning", Number(Context::kGamePhaseRunning), "", 0},
    {"kGamePhaseMiniGame", Number(Context::kGamePhaseMiniGame), "", 0},
    {"kGamePhaseGameOver", Number(Context::kGamePhaseGameOver), "", 0},
    {"kGamePhasePaused", Number(Context::kGamePhasePaused), "", 0},
    {"kGamePhaseCutscene", Number(Context::kGamePhaseCutscene), "", 0},
    {"kGamePhaseLoading", Number(Context::kGamePhaseLoading), "", 0},
    {"kPowerTrailStateDefault", Number(Context::kPowerTrailStateDefault), "", 0},
    {"kPowerTrailStateLocked", Number(Context::kPowerTrailStateLocked), "", 0},
    {"kPowerTrailStateRunning", Number(Context::kPowerTrailStateRunning), "", 0},
    {"kPowerTrailStateCooldown", Number(Context::kPowerTrailStateCooldown), "", 0},
    {"kPowerDirStateCooldown", Number(Context::kPowerDirStateCooldown), "", 0},
    {"kPowerDirStateDefault", Number(Context::kPowerDirStateDefault), "", 0},
    {"kPowerDirStateLocking", Number(Context::kPowerDirStateLocking), "", 0},
    {"kPowerDirStateLocked", Number(Context::kPowerDirStateLocked), "", 0},
    {"kPowerDirStateRunningQTE", Number(Context::kPowerDirStateRunningQTE), "", 0},
    {"kPowerDirStateRunning", Number(Context::kPowerDirStateRunning), "", 0},
    {nullptr, Value::MakeNumber(0.0f), nullptr, 0}};

}  // namespace

KorvaGamePackage::KorvaGamePackage() : PluginPackage("korvaGame", kFunctions, kConstants) {}
