/*
 * Decides which gestures a player may make and carries the detected ones to the scripts. Two
 * methods write the manager's allow flags: GamePhaseChanged from a fixed table per phase, and
 * PowerStateChanged from the player's two power states. They share many ids, so the later call
 * wins. Both read the context, which must hold the new phase or states before they are called.
 * Detected gestures are sent at once, whereas postures are filtered for repeats and then queued.
 */
#include "Common/KVRX/KorvaGestureWrapper.h"

#include <iterator>
#include <span>
#include <string>

#include "Common/KVRX/KorvaGameContext.h"
#include "Common/KVRX/KorvaGestures.h"
#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Game/AbstractGesture.h"
#include "Common/pEngine/Game/GestureManager.h"

#define WRAPPER_LOG(level, ...) pEngine::Log(level, pEngine::kLogGeneral, __FILE__, "", __LINE__, __VA_ARGS__)

namespace {

using Value = OVXX::AIVariable;
using Context = KorvaGameContext;

// The sample game runs under this name; its camera and directional launch
// follow gentler rules.
constexpr const char* kLowGameName = "KVRX_Low";

// One line of a phase's table: a gesture id and the flag it gets on entering the phase.
struct PhaseRule {
    u32 id;
    bool allowed;
};

// What each in-game phase allows and blocks, in call order; ids absent keep
// their flags.
constexpr PhaseRule kRunningRules[] = {
    {kGesturePowerPointLaunch, true}, {kGesturePowerTrailBegin, true}, {kGesturePowerTrailLaunch, false},
    {kGesturePowerTrailEnd, false},   {kGesturePowerDirBegin, true},   {kGesturePowerDirLaunch, false},
    {kGesturePowerDirCancel, false},  {kGesturePowerDirQTE, false},    {kGesturePowerMiniGame, false},
    {kGestureArcanePrevious, true},   {kGestureArcaneNext, true},      {kGestureArcane1, true},
    {kGestureArcane2, true},          {kGestureMoveTarget, true},      {kGestureRotateCamera, true},
    {kGestureSpinCamera, true},       {kGesturePause, true},           {kGestureCheatReload, true},
    {kGestureSkipCutscene, false},    {kGestureLaunchMinigame, true},
};
// Mostly blocks: powers, arcanes and camera go off, while the mini-game's own gesture, the move
// target and pause stay on.
constexpr PhaseRule kMiniGameRules[] = {
    {kGesturePowerPointLaunch, false},
    {kGesturePowerTrailBegin, false},
    {kGesturePowerTrailEnd, false},
    {kGesturePowerDirBegin, false},
    {kGesturePowerDirLaunch, false},
    {kGesturePowerDirCancel, false},
    {kGesturePowerDirQTE, false},
    {kGesturePowerMiniGame, true},
    {kGestureArcaneNext, false},
    {kGestureArcanePrevious, false},
    {kGestureArcane1, false},
    {kGestureArcane2, false},
    {kGestureMoveTarget, true},
    {kGestureRotateCamera, false},
    {kGestureSpinCamera, false},
    {kGestureSkipCutscene, false},
    {kGesturePause, true},
    {kGestureLaunchMinigame, false},
};
// Names just two ids, so the other gestures enter the cut-scene with the flags they had before it.
constexpr PhaseRule kCutsceneRules[] = {
    {kGestureSkipCutscene, true},
    {kGesturePause, true},
};

// The spans point at constant arrays that live as long as the program, so returning them is sound.
// Phases without a table give an empty span, and the caller's loop then changes no flag.
std::span<const PhaseRule> RulesOf(i32 phase) {
    switch (phase) {
        case Context::kGamePhaseRunning:
            return kRunningRules;
        case Context::kGamePhaseMiniGame:
            return kMiniGameRules;
        case Context::kGamePhaseCutscene:
            return kCutsceneRules;
        default:
            return {};
    }
}

// Compares the running application's name with the sample game's through
// the engine's string comparison: true only for the number 0.
bool IsLowGame() {
    Value name;
    pEngine::CallEngine(ScriptAPI::Slot::application_getName, 0, nullptr, &name);
    const Value arguments[] = {name, Value::MakeString(kLowGameName)};
    Value order;
    if (pEngine::CallEngine(ScriptAPI::Slot::string_compare, 2, arguments, &order) < 1) {
        return false;
    }
    // The type is tested before the number is read, so an answer that is not a number counts as a
    // different name.
    return order.type == Value::kTypeNumber && order.GetNumber() == 0.0f;
}

// A posture of the platform's posture source as a gesture id; 0 for none.
u32 GestureOfPosture(u32 postureType) {
    // Postures 5 and 6 both mean the directional launch. Values without a case, such as 1, 4 or 9,
    // give kGestureNone, which OnPostureDetected replaces with a fallback.
    switch (postureType) {
        case 0:
            return kGesturePowerPointLaunch;
        case 2:
            return kGesturePowerTrailBegin;
        case 3:
            return kGesturePowerTrailLaunch;
        case 5:
        case 6:
            return kGesturePowerDirLaunch;
        case 7:
            return kGesturePowerDirQTE;
        case 8:
            return kGestureArcaneNext;
        default:
            return kGestureNone;
    }
}

// The rules name the gestures of every input device; a device registers only
// its own, and the others are left alone.
void Allow(GestureManager* manager, u32 id, bool allowed) {
    if (manager->IsGestureRegistered(id)) {
        manager->AllowGesture(id, allowed);
    }
}

}  // namespace

// The context is kept here under its own type because the phase, power states and listener model
// are read through it. It is not owned.
KorvaGestureWrapper::KorvaGestureWrapper(u32 player, KorvaGameContext* context, GestureManager* manager)
    : GestureListener(player, context, manager), mContext(context) {}

void KorvaGestureWrapper::Update() {
    // Outside play the manager's check is not run from here, so no gesture reaches the scripts in
    // a menu or while loading.
    if (mContext != nullptr && mContext->IsInGame()) {
        GestureListener::Update();
    }
}

void KorvaGestureWrapper::GamePhaseChanged(u32 previousPhase) {
    // The rules follow the phase now in the context; previousPhase serves only the log. Without a
    // context the phase counts as menu, which has no rules.
    const i32 phase = mContext != nullptr ? mContext->GetGamePhase() : Context::kGamePhaseMenu;
    WRAPPER_LOG(pEngine::kLogInfo, "KorvaGestureWrapper::GamePhaseChanged : player=%i, from %i  to %i",
                static_cast<i32>(GetPlayer()), static_cast<i32>(previousPhase), phase);
    GestureManager* manager = GetGestureManager();
    if (manager == nullptr) {
        return;
    }
    // Done for every phase, even one without rules, and before the new flags are set, so input
    // from the old phase does not carry over into the new one.
    manager->ResetInputState();
    for (const PhaseRule& rule : RulesOf(phase)) {
        Allow(manager, rule.id, rule.allowed);
    }
}

// Works out each flag anew from the two stored states, so the result does not depend on the order
// in which the states changed. Call it again after every change of either state.
void KorvaGestureWrapper::PowerStateChanged() {
    GestureManager* manager = GetGestureManager();
    const PlayerPowerState* state = mContext != nullptr ? mContext->GetPlayerPowerState(GetPlayer()) : nullptr;
    if (manager == nullptr || state == nullptr) {
        return;
    }
    const i32 dir = state->m_iDirState;
    const i32 trail = state->m_iTrailState;
    // True while the directional power is being aimed or is locked. It blocks the point launch,
    // the start of a trail and the four arcane gestures, so no other power starts meanwhile.
    const bool dirHeld = dir == Context::kPowerDirStateLocking || dir == Context::kPowerDirStateLocked;

    // Recording is on while the trail is locked, or the directional power is locked or in its QTE,
    // and off in every other combination.
    manager->SetPointerRecording(trail == Context::kPowerTrailStateLocked || dir == Context::kPowerDirStateLocked ||
                                 dir == Context::kPowerDirStateRunningQTE);

    Allow(manager, kGesturePowerPointLaunch, !dirHeld);
    Allow(manager, kGesturePowerTrailBegin, trail == Context::kPowerTrailStateDefault && !dirHeld);
    Allow(manager, kGesturePowerTrailLaunch, trail == Context::kPowerTrailStateLocked);
    // Ending is allowed from the locked state on, not just while running, so a release that comes
    // before the trail runs is still reported.
    Allow(manager, kGesturePowerTrailEnd,
          trail == Context::kPowerTrailStateLocked || trail == Context::kPowerTrailStateRunning);
    Allow(manager, kGesturePowerCooldown, trail == Context::kPowerTrailStateCooldown);
    // A new directional power may begin from default or cooldown, unless a trail is running. With
    // dir at cooldown (5) and trail at locked (1) it is allowed; with trail at running (2) it is
    // not.
    Allow(manager, kGesturePowerDirBegin,
          (dir == Context::kPowerDirStateDefault || dir == Context::kPowerDirStateCooldown) &&
              trail != Context::kPowerTrailStateRunning);
    Allow(manager, kGesturePowerDirQTE, dir == Context::kPowerDirStateRunningQTE);
    for (const u32 arcane : {kGestureArcaneNext, kGestureArcanePrevious, kGestureArcane1, kGestureArcane2}) {
        Allow(manager, arcane, !dirHeld);
    }
    Allow(manager, kGestureSpinCamera, dir != Context::kPowerDirStateLocked);

    // The application's name is asked for on each call. For dir locked (2), the sample game allows
    // launch, camera rotation and cancel, while the other branch allows launch only. For dir
    // locking (1), the sample game again allows all three, while the other branch allows rotation
    // and cancel but not launch.
    if (IsLowGame()) {
        Allow(manager, kGesturePowerDirLaunch, true);
        Allow(manager, kGestureRotateCamera, true);
        Allow(manager, kGesturePowerDirCancel, dirHeld);
    } else {
        Allow(manager, kGesturePowerDirLaunch, dir == Context::kPowerDirStateLocked);
        Allow(manager, kGestureRotateCamera, dir != Context::kPowerDirStateLocked);
        Allow(manager, kGesturePowerDirCancel, dir == Context::kPowerDirStateLocking);
    }
}

void KorvaGestureWrapper::OnGestureDetected(u32 player, AbstractGesture* gesture) {
    if (gesture == nullptr) {
        return;
    }
    const u32 id = gesture->GetId();
    const pEngine::Vector3& data = gesture->GetData();
    GestureManager* manager = GetGestureManager();
    // Comes before the listener checks below, so the camera is given back even when no script
    // listens. Testing the flag first keeps the log and the change to the one time rotation was
    // blocked, rather than every report of the release.
    if (id == kGestureCameraRelease && manager != nullptr && !manager->IsGestureAllowed(kGestureRotateCamera)) {
        WRAPPER_LOG(pEngine::kLogInfo, "Releasing the camera (%.2f %.2f)", static_cast<double>(data.x),
                    static_cast<double>(data.y));
        manager->AllowGesture(kGestureRotateCamera, true);
    }
    // A copy: the handler may name another listener while it runs.
    const std::string model = mContext != nullptr ? mContext->GetGestureListenerModel() : std::string();
    if (model.empty()) {
        return;
    }
    const Value user = FindUser(player);
    // FindUser answers nil when the player has no user, and the gesture is then dropped.
    if (user.type == Value::kTypeNil) {
        return;
    }
    // A directional launch always sends the fixed values 0, 1, 0 in place of the gesture's own
    // data.
    const bool launch = id == kGesturePowerDirLaunch;
    const Value arguments[] = {
        user,
        Value::MakeString(model.c_str()),
        Value::MakeString("onGestureDetected"),
        Value::MakeNumber(static_cast<float>(player)),
        Value::MakeNumber(static_cast<float>(id)),
        Value::MakeNumber(launch ? 0.0f : data.x),
        Value::MakeNumber(launch ? 1.0f : data.y),
        Value::MakeNumber(launch ? 0.0f : data.z),
    };
    pEngine::CallEngine(ScriptAPI::Slot::user_sendEventImmediate, static_cast<i32>(std::size(arguments)), arguments,
                        nullptr);
}

void KorvaGestureWrapper::OnPostureDetected(u32 player, u32 postureType, const std::vector<u32>& values) {
    // A repeat has the same type and the same first value as the last posture. Dropping one does
    // not restart the timer, so a held posture passes again after a second: sent at 0 s, dropped
    // at 0.4 s, sent at 1.0 s. mHasPosture keeps the zeroed fields from matching a first posture
    // of type 0 and value 0.
    if (mHasPosture && postureType == mLastPostureType && !values.empty() && values[0] == mLastPostureValue &&
        mPostureTimer.GetElapsed() < kPostureRepeatSeconds) {
        return;
    }
    mPostureTimer.Reset();
    const Value user = FindUser(player);
    u32 id = GestureOfPosture(postureType);
    if (id == kGestureNone) {
        WRAPPER_LOG(pEngine::kLogError, "[KINECT] GestureManager::CheckGestures(). Posture not handled.");
        // A posture without a gesture of its own is logged, then reported as a point launch rather
        // than dropped.
        id = kGesturePowerPointLaunch;
    }
    if (user.type == Value::kTypeNil || values.empty()) {
        return;
    }
    // Remembered only past the checks above, so a posture dropped for want of a user or values
    // does not become the last one.
    mHasPosture = true;
    mLastPostureType = postureType;
    mLastPostureValue = values[0];
    const std::string model = mContext != nullptr ? mContext->GetGestureListenerModel() : std::string();
    const Value arguments[] = {
        user,
        Value::MakeString(model.c_str()),
        Value::MakeString("onKinectGestureFailed"),
        Value::MakeNumber(static_cast<float>(id)),
        Value::MakeNumber(static_cast<float>(values[0])),
    };
    pEngine::CallEngine(ScriptAPI::Slot::user_sendEvent, static_cast<i32>(std::size(arguments)), arguments, nullptr);
}

Value KorvaGestureWrapper::FindUser(u32 player) {
    // Player events go one user further than the player number, as user 0 receives the context's
    // notifications. Player 0 maps to the user at 1, player 1 to the user at 2.
    const Value index = Value::MakeNumber(static_cast<float>(player) + 1.0f);
    Value user;
    if (pEngine::CallEngine(ScriptAPI::Slot::application_getUserAt, 1, &index, &user) < 1 ||
        user.type != Value::kTypeHandle) {
        // The flag is not cleared when a user turns up later, so each wrapper warns at most once,
        // however many gestures it drops.
        if (!mWarnedNoUser) {
            mWarnedNoUser = true;
            WRAPPER_LOG(pEngine::kLogWarning, "No user for player %u: gesture events are dropped", player);
        }
        return Value::MakeNil();
    }
    return user;
}
