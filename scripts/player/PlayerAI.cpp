// PlayerAI: lifecycle, keys, gesture dispatch, cursor and 3D target.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Lifecycle
// [SECTION] Keys
// [SECTION] Display
// [SECTION] Gestures
// [SECTION] Launching and select mode
// [SECTION] Cursor and target
// [SECTION] Power feedback

#include "player/PlayerAI.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::camera;
using OVXX::group;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::math;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::scene;
using OVXX::string;
using OVXX::table;
using OVXX::user;

namespace {

using namespace model_helpers;

// Space argument for the getTranslation and setTranslation calls here. Start places are saved and
// restored in the same space, so the values go back unchanged.
constexpr u8 kGlobalSpace = 0;
// Reach of the cursor ray from the near plane, in scene units. Colliders farther away count as a
// miss, and the 3D target then stays where it was.
constexpr float kRayLength = 300.0f;
// The one HUD component type that swallows a point gesture. A press over a component of another
// type still launches the power.
constexpr float kHudButtonType = 2.0f;
// Largest finite float, the starting distance of the nearest-enemy search, so the first enemy at
// an ordinary distance replaces it.
constexpr float kFarthest = 3.40282347e38f;

// Tests for nil alone: false, zero and an empty string count as set.
bool IsSet(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

bool IsFiniteNumber(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber && std::isfinite(value.GetNumber());
}

// Not the opposite of IsFiniteNumber: nil and text give false in both. Gestures without
// coordinates therefore pass this test, while NaN and infinity are caught.
bool NonFinite(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber && !std::isfinite(value.GetNumber());
}

// Replaces nil, text, NaN and infinity by the fallback, so the arithmetic on engine results below
// starts from finite numbers.
float NumberOr(const AIVariable& value, float fallback) {
    return IsFiniteNumber(value) ? value.GetNumber() : fallback;
}

// User 0 carries the shared models addressed here, such as MainAI, HUDInGame and DebugConsoleAI.
// The player's own PlayerAI and InGameCursorAI are reached through GetLinkedUser() instead.
AIVariable User0() {
    return application.getUserAt(N(0.0f));
}

// Looks the dictionary up again on each call and keeps nothing, so a session flag changed during
// play counts from the next call on.
bool SessionBool(const char* dictionary, const char* name) {
    const AIVariable index = peltoSave::getSessionDictionary(S(dictionary));
    return peltoSave::getSessionBool(index, S(name)).IsTrue();
}

bool IsTabletMode() {
    return SessionBool("RunningVariables", "bTabletMode");
}

AIVariable Phase() {
    return korvaGame::getGamePhase();
}

// Stricter than the phase tests in onGestureDetected and setCursorScreenPosition, which also let
// the mini game phase through.
bool IsRunning() {
    return Phase() == korvaGame::kGamePhaseRunning;
}

// Direction groups of the keyboard camera: 0 up, 1 down, 2 left, 3 right,
// -1 for none. Only whole numbers name keys.
int DirectionOf(const AIVariable& key) {
    // A key given as text yields -1 even when it reads "25". The pressed-key table stores text, so
    // onEnterFrame converts its keys to numbers before asking.
    if (key.type != AIVariable::kTypeNumber) {
        return -1;
    }
    const float k = key.GetNumber();
    if (k == 25.0f || k == 22.0f || k == 30.0f) {
        return 0;
    }
    if (k == 18.0f || k == 31.0f) {
        return 1;
    }
    if (k == 16.0f || k == 0.0f || k == 33.0f) {
        return 2;
    }
    if (k == 3.0f || k == 32.0f) {
        return 3;
    }
    return -1;
}

// Text form of a key code, used as its name in htPressedKeys. Adding and removing must both go
// through here, or a released key would not be found and the camera would go on turning.
AIVariable KeyText(const AIVariable& key) {
    return AIVariable::Concat(S(""), key);
}

// Inputs whose pointer can rest on a HUD button. For the others, onGestureDetected skips the HUD
// test and the point gesture goes on to the later checks.
bool IsPointerLike(const AIVariable& input) {
    return input == peltoInput::kInputKinect || input == peltoInput::kInputTouch || input == peltoInput::kInputMouse ||
           input == peltoInput::kInputPSMove;
}

// Where the player object and its 3D target start a game (global space).
constexpr const char* kTargetStartTables[2] = {"vTargetFinderStart", "vTargetMarkerStart"};

}  // namespace

// [SECTION] Tables

#define PLAYER_STATE(name) OVXX_STATE_ENTRY(PlayerAI, name)

// The entry with the empty name closes the list. A state needs its entry here as well as its
// enter, loop and leave methods, because SendStateChange names it by text.
const OVXX::StateDescriptor* PlayerAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        PLAYER_STATE(idle), PLAYER_STATE(ultiLocking), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

#undef PLAYER_STATE

#define PLAYER_HANDLER(name) OVXX_HANDLER_ENTRY(PlayerAI, name)

// Events reach the handlers by these names, including the ones this model sends to itself, such as
// onGestureDetected. Renaming a handler means changing the senders' strings too. The empty name
// closes the list.
const OVXX::HandlerDescriptor* PlayerAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {PLAYER_HANDLER(onInit),
                                                            PLAYER_HANDLER(onReset),
                                                            PLAYER_HANDLER(onStart),
                                                            PLAYER_HANDLER(onEnable),
                                                            PLAYER_HANDLER(onGameOver),
                                                            PLAYER_HANDLER(onEnterFrame),
                                                            PLAYER_HANDLER(onLockFinder),
                                                            PLAYER_HANDLER(onKeyboardKeyUp),
                                                            PLAYER_HANDLER(onDisplay3DTarget),
                                                            PLAYER_HANDLER(onGestureDetected),
                                                            PLAYER_HANDLER(onKeyboardKeyDown),
                                                            PLAYER_HANDLER(onSetUltiFeedback),
                                                            PLAYER_HANDLER(onEnableSelectMode),
                                                            PLAYER_HANDLER(onInitializePlayer),
                                                            PLAYER_HANDLER(onSetTrailFeedback),
                                                            PLAYER_HANDLER(onBlockNextPonctual),
                                                            PLAYER_HANDLER(onPlayerPointerMove),
                                                            PLAYER_HANDLER(onUltiQTELockCamera),
                                                            PLAYER_HANDLER(onEnableCutSceneMode),
                                                            PLAYER_HANDLER(onPointerForceUpdate),
                                                            PLAYER_HANDLER(onDisplayCursorInGame),
                                                            PLAYER_HANDLER(onKinectGestureFailed),
                                                            PLAYER_HANDLER(onPlayerKeyboardKeyUp),
                                                            PLAYER_HANDLER(onPlayerKeyboardKeyDown),
                                                            PLAYER_HANDLER(onRegisterSelectModeCallBack),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef PLAYER_HANDLER

// Declares the name and type of the variables that GetVariable and SetVariable address by text. A
// name spelled differently here and in a method is not caught by the compiler. The empty name
// closes the list.
const OVXX::VariableDescriptor* PlayerAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bEnable", kBoolean},
                                                              {"nGameType", kNumber},
                                                              {"nPlayerId", kNumber},
                                                              {"bCameraLock", kBoolean},
                                                              {"bInGameOver", kBoolean},
                                                              {"bLockFinder", kBoolean},
                                                              {"bSelectMode", kBoolean},
                                                              {"nObjectHitID", kNumber},
                                                              {"hSceneManager", kObject},
                                                              {"hTargetFinder", kObject},
                                                              {"htPressedKeys", kHashtable},
                                                              {"bDisableInputs", kBoolean},
                                                              {"hLastHitObject", kObject},
                                                              {"nAnimationTime", kNumber},
                                                              {"vCurrentTarget", kTable},
                                                              {"nLastCameraMove", kNumber},
                                                              {"nLastHitDistance", kNumber},
                                                              {"vObjectHitNormal", kTable},
                                                              {"nRotationSpeedMax", kNumber},
                                                              {"nUltiLockesApTime", kNumber},
                                                              {"bBlockNextPonctual", kBoolean},
                                                              {"tPointerRangeLimit", kTable},
                                                              {"vTargetFinderStart", kTable},
                                                              {"vTargetMarkerStart", kTable},
                                                              {"tSelectModeCallback", kTable},
                                                              {"nPowerDirLockingTime", kNumber},
                                                              {"nPadCursorSensitivity", kNumber},
                                                              {"vCursorScreenPosition", kTable},
                                                              {"vLastUltiLockPosition", kTable},
                                                              {"nLastInputReceivedTime", kNumber},
                                                              {"nPowerDirLockingCurrentTime", kNumber},
                                                              {"nKinectQTECameraLockDuration", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PlayerAI)

// [SECTION] Helpers

AIVariable PlayerAI::currentUltiState() {
    const AIVariable finder = GetVariable(S("hTargetFinder"));
    const AIVariable states = object.getAIVariable(finder, S("PowerManagerAI"), S("tUltiPowerStates"));
    const AIVariable arcane = object.getAIVariable(finder, S("PowerManagerAI"), S("nCurrentArcaneNum"));
    const AIVariable state = table.getAt(states, arcane);
    OVXX::log.message(S("[POWERS] nCurrentArcaneNum = "), arcane, S(" and kPowerState = "), state);
    return state;
}

// [SECTION] Lifecycle

int PlayerAI::idle_onEnter() {
    return 0;
}

int PlayerAI::idle_onLoop() {
    return 0;
}

int PlayerAI::idle_onLeave() {
    return 0;
}

// Gives the vector tables their entries, three zeros for the target and the normal and two for the
// cursor, so that the later setAt calls find slots 0 to 2 and 0 to 1.
int PlayerAI::onInit(int, const AIVariable*) {
    for (const char* name : {"vCurrentTarget", "vObjectHitNormal"}) {
        const AIVariable items = GetVariable(S(name));
        for (int i = 0; i < 3; ++i) {
            table.add(items, N(0.0f));
        }
    }
    const AIVariable cursor = GetVariable(S("vCursorScreenPosition"));
    table.add(cursor, N(0.0f));
    table.add(cursor, N(0.0f));
    if (SessionBool("DebugConfiguration", "bDebugCharacter")) {
        // Goes through the same handler as other listeners, so the debug console becomes an
        // ordinary model and handler pair in tSelectModeCallback.
        SendEvent(S("onRegisterSelectModeCallBack"), S("DebugConsoleAI"), S("onReceiveSelectedObject"));
    }
    return 0;
}

// (nPlayerId)
int PlayerAI::onInitializePlayer(int argumentCount, const AIVariable* arguments) {
    const AIVariable n = Arg(argumentCount, arguments, 0);
    SetVariable(S("nPlayerId"), n);
    const AIVariable hScene = user.getScene(GetLinkedUser());
    SetVariable(S("hSceneManager"), scene.getTaggedObject(hScene, S("SceneManager")));
    const AIVariable tag = AIVariable::Concat(S("Player"), n);
    AIVariable finder = scene.getTaggedObject(hScene, tag);
    // The tag makes the creation happen once per scene: a later call for the same player finds the
    // tagged object and reuses it.
    if (!IsSet(finder)) {
        finder = peltoResource::createObjectWithAlias(hScene, S("RT_Fwk_Player"));
        scene.setObjectTagEx(hScene, finder, tag);
    }
    SetVariable(S("hTargetFinder"), finder);
    const AIVariable tablet = B(IsTabletMode());
    object.sendEvent(finder, S("PowerManagerAI"), S("onInitializePowerManager"), n, OVXX::kNil, tablet);
    object.sendEvent(finder, S("ScoreManagerAI"), S("onInitializeScoreManager"), n);
    if (SessionBool("DebugConfiguration", "bHideInGameCursor")) {
        object.setVisible(finder, B(false));
    }
    // Taken here, before pointer moves shift the object, so that onReset can bring back the place
    // it had at setup.
    keepTargetStartPositions();
    // Delivers the events queued above now, so the power and score managers have their player
    // number before the caller goes on.
    application.flushEvents();
    return 0;
}

// Readies one game: input permission, idle clock, pointer range and cursor place. It also ends the
// muting of power feedback that onGameOver began.
int PlayerAI::onStart(int, const AIVariable*) {
    SetVariable(S("bDisableInputs"), B(SessionBool("RunningVariables", "bDemoMode")));
    // The play clock runs on from one game to the next, and a player user
    // made for a new game starts with no input time: the game's start is
    // the idle time's origin, so the idle tip and the auto play wait as long
    // in every game as in the first.
    SetVariable(S("nLastInputReceivedTime"), korvaGame::getElapsedInGameTime(B(true), B(false)));
    const AIVariable finder = GetVariable(S("hTargetFinder"));
    object.sendEvent(finder, S("PowerManagerAI"), S("onStart"));
    user.sendEvent(User0(), S("HUDInGame"), S("onStart"), finder);
    // Copied from MainAI before the score manager is told below whether this is a single-player
    // game, because that test reads the copy.
    SetVariable(S("nGameType"), user.getAIVariable(User0(), S("MainAI"), S("nGameType")));

    const AIVariable hUser = GetLinkedUser();
    // The viewport's left edge and width are fractions of the screen, while the cursor runs from
    // -1 to 1 across it, hence 2v - 1. A right half with vx 0.5 and vw 0.5 gives a range of 0 to
    // 1, a left half -1 to 0.
    const OVXX::AIResults<4> viewport = user.getViewport(hUser);
    const float vx = NumberOr(viewport[0], 0.0f);
    const float vw = NumberOr(viewport[2], 1.0f);
    const AIVariable range = GetVariable(S("tPointerRangeLimit"));
    table.setAt(range, N(0.0f), N(2.0f * vx - 1.0f));
    table.setAt(range, N(1.0f), N(2.0f * (vx + vw) - 1.0f));
    table.setAt(range, N(2.0f), N(-1.0f));
    table.setAt(range, N(3.0f), N(1.0f));
    // Middle of the viewport in screen coordinates: vx 0.5 and vw 0.5 give 0.5, and a full screen
    // with vx 0 and vw 1 gives 0.
    const float cx = 2.0f * vx + vw - 1.0f;
    user.sendEvent(hUser, S("InGameCursorAI"), S("onSetHUDCursorPosition"), N(cx), N(0.0f));
    table.setAt(GetVariable(S("vCursorScreenPosition")), N(0.0f), N(cx));

    const bool single = GetVariable(S("nGameType")) == korvaConstants::kGameTypeSingle;
    object.sendEvent(finder, S("ScoreManagerAI"), S("onStart"), B(single));
    SetVariable(S("bInGameOver"), B(false));
    return 0;
}

// (bEnable)
int PlayerAI::onEnable(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("bEnable"), Arg(argumentCount, arguments, 0));
    // On a tablet a running trail is stopped whichever way the switch goes, and at once, so it
    // does not outlive the change.
    if (IsTabletMode()) {
        object.sendEventImmediate(GetVariable(S("hTargetFinder")), S("PowerManagerAI"), S("onStopTrail"));
    }
    return 0;
}

// Resets powers and score and puts the 3D target back. Input flags, pointer range and idle clock
// are left to onStart.
int PlayerAI::onReset(int, const AIVariable*) {
    const AIVariable finder = GetVariable(S("hTargetFinder"));
    object.sendEvent(finder, S("PowerManagerAI"), S("onReset"));
    object.sendEvent(finder, S("ScoreManagerAI"), S("onReset"));
    restoreTargetStartPositions();
    return 0;
}

// Stores the global positions of the player object and its first child as three numbers each. An
// object that is missing or has a non-finite coordinate leaves its table empty, which
// restoreTargetStartPositions takes as nothing to restore.
void PlayerAI::keepTargetStartPositions() {
    const AIVariable finder = GetVariable(S("hTargetFinder"));
    const AIVariable objects[2] = {finder, IsSet(finder) ? group.getSubObjectAt(finder, N(0.0f)) : OVXX::kNil};
    for (int i = 0; i < 2; ++i) {
        const AIVariable start = GetVariable(S(kTargetStartTables[i]));
        // Emptied first so that a second call replaces the place instead of appending to it. With
        // six entries the size test on restoring would fail.
        table.empty(start);
        if (!IsSet(objects[i])) {
            continue;
        }
        const OVXX::AIResults<3> p = object.getTranslation(objects[i], N(kGlobalSpace));
        if (IsFiniteNumber(p[0]) && IsFiniteNumber(p[1]) && IsFiniteNumber(p[2])) {
            table.add(start, p[0]);
            table.add(start, p[1]);
            table.add(start, p[2]);
        }
    }
}

void PlayerAI::restoreTargetStartPositions() {
    const AIVariable finder = GetVariable(S("hTargetFinder"));
    if (!IsSet(finder)) {
        return;
    }
    // The player object first: its child follows it, then takes its own
    // start place.
    const AIVariable objects[2] = {finder, group.getSubObjectAt(finder, N(0.0f))};
    for (int i = 0; i < 2; ++i) {
        const AIVariable start = GetVariable(S(kTargetStartTables[i]));
        // Exactly three entries mean that a complete place was stored. Otherwise the object stays
        // where it is.
        if (!IsSet(objects[i]) || NumberOr(table.getSize(start), 0.0f) != 3.0f) {
            continue;
        }
        object.setTranslation(objects[i], table.getAt(start, N(0.0f)), table.getAt(start, N(1.0f)),
                              table.getAt(start, N(2.0f)), kGlobalSpace);
    }
}

// Going to idle stops the lock countdown of ultiLocking. With bInGameOver set, the two feedback
// handlers ignore late power events until the next onStart.
int PlayerAI::onGameOver(int, const AIVariable*) {
    SetVariable(S("bInGameOver"), B(true));
    SendStateChange(S("idle"));
    return 0;
}

// [SECTION] Keys

int PlayerAI::onEnterFrame(int, const AIVariable*) {
    if (!IsRunning()) {
        return 0;
    }
    float dx = 0.0f;
    float dy = 0.0f;
    bool moved = false;
    const AIVariable keys = GetVariable(S("htPressedKeys"));
    const int count = SaturateCast<int>(NumberOr(hashtable.getSize(keys), 0.0f));
    for (int i = 0; i < count; ++i) {
        // The table hands its keys back as text, and DirectionOf accepts numbers only.
        const AIVariable key = string.toNumber(hashtable.getKeyAt(keys, N(static_cast<float>(i))));
        // Held keys add up: one up and one right key give (1, 1), and two keys of the up group
        // give dy 2. Up with down gives 0, yet still counts as moved and sends the gesture.
        switch (DirectionOf(key)) {
            case 0:
                dy += 1.0f;
                break;
            case 1:
                dy -= 1.0f;
                break;
            case 2:
                dx -= 1.0f;
                break;
            case 3:
                dx += 1.0f;
                break;
            default:
                // Key 36 is kept in the same table but has no direction. This continue belongs to
                // the loop, so it passes over the line that sets moved.
                continue;
        }
        moved = true;
    }
    if (moved) {
        SendEvent(S("onGestureDetected"), N(0.0f), korvaConstants::kGestureRotateCamera, N(dx), N(dy));
    }
    return 0;
}

// (nKey)
int PlayerAI::onPlayerKeyboardKeyDown(int argumentCount, const AIVariable* arguments) {
    const AIVariable hUser = GetLinkedUser();
    if (!IsRunning() || !IsSet(user.getScene(hUser))) {
        return 0;
    }
    const AIVariable k = Arg(argumentCount, arguments, 0);
    const AIVariable finder = GetVariable(S("hTargetFinder"));
    if (k == 15.0f || k == 34.0f) {
        // Passes nPlayerId as it stands, since it already counts from 1. Gesture indexes count
        // from 0 and get 1 added for the same event.
        user.sendEvent(User0(), S("MainAI"), S("onGamePause"), GetVariable(S("nPlayerId")));
        return 0;
    }
    if (DirectionOf(k) >= 0) {
        hashtable.add(GetVariable(S("htPressedKeys")), KeyText(k), B(true));
        return 0;
    }
    if (k == 17.0f) {
        user.sendEvent(hUser, S("PlayerAI"), S("onGestureDetected"), N(0.0f), korvaConstants::kGestureSpinCamera);
    } else if (k == 36.0f) {
        const AIVariable state = currentUltiState();
        // The meaning of key 36 depends on the power's state: from the default state it begins the
        // lock, and during the QTE the same key is an answer to it. In other states a press does
        // nothing.
        if (state == korvaGame::kPowerDirStateDefault) {
            user.sendEvent(hUser, S("PlayerAI"), S("onGestureDetected"), N(0.0f),
                           korvaConstants::kGesturePowerDirBegin);
            hashtable.add(GetVariable(S("htPressedKeys")), KeyText(k), B(true));
        } else if (state == korvaGame::kPowerDirStateRunningQTE) {
            user.sendEvent(hUser, S("PlayerAI"), S("onGestureDetected"), N(0.0f), korvaConstants::kGesturePowerDirQTE);
        }
    } else if (k == 26.0f) {
        user.sendEvent(hUser, S("PlayerAI"), S("onGestureDetected"), N(0.0f), korvaConstants::kGestureArcaneNext);
    } else if (k == 57.0f || k == 58.0f) {
        // Chooses an arcane by its index, key 57 for 0 and key 58 for 1. The event goes straight
        // to the power manager and does not pass through onGestureDetected.
        object.sendEvent(finder, S("PowerManagerAI"), S("onChangeArcaneByNumber"), N(k == 57.0f ? 0.0f : 1.0f));
    }
    return 0;
}

// (nKey)
int PlayerAI::onPlayerKeyboardKeyUp(int argumentCount, const AIVariable* arguments) {
    const AIVariable k = Arg(argumentCount, arguments, 0);
    const AIVariable keys = GetVariable(S("htPressedKeys"));
    if (DirectionOf(k) >= 0) {
        hashtable.remove(keys, KeyText(k));
        return 0;
    }
    if (k == 36.0f) {
        const AIVariable state = currentUltiState();
        // Releasing key 36 completes the hold begun by the press: after the lock it launches the
        // power, during the lock it cancels it. The direction (0, 1) stands in for the one a real
        // gesture would bring.
        if (state == korvaGame::kPowerDirStateLocked) {
            SendEvent(S("onGestureDetected"), N(0.0f), korvaConstants::kGesturePowerDirLaunch, N(0.0f), N(1.0f));
            hashtable.remove(keys, KeyText(k));
        } else if (state == korvaGame::kPowerDirStateLocking) {
            SendEvent(S("onGestureDetected"), N(0.0f), korvaConstants::kGesturePowerDirCancel, N(0.0f), N(1.0f));
            hashtable.remove(keys, KeyText(k));
        }
    }
    return 0;
}

// (nKey)
int PlayerAI::onKeyboardKeyDown(int argumentCount, const AIVariable* arguments) {
    OVXX::log.message(S("Player "), GetVariable(S("nPlayerId")), S(") Key Down: "), Arg(argumentCount, arguments, 0));
    return 0;
}

// (nKey)
int PlayerAI::onKeyboardKeyUp(int argumentCount, const AIVariable* arguments) {
    OVXX::log.message(S("Player "), GetVariable(S("nPlayerId")), S(") Key Up: "), Arg(argumentCount, arguments, 0));
    return 0;
}

// [SECTION] Display

// (bVisible)
int PlayerAI::onDisplay3DTarget(int argumentCount, const AIVariable* arguments) {
    const AIVariable finder = GetVariable(S("hTargetFinder"));
    if (IsSet(finder)) {
        // Passing the argument through IsTrue gives setVisible a real boolean, so an absent
        // argument hides the target.
        object.setVisible(finder, B(Arg(argumentCount, arguments, 0).IsTrue()));
    }
    return 0;
}

// (bVisible)
int PlayerAI::onDisplayCursorInGame(int argumentCount, const AIVariable* arguments) {
    user.sendEvent(GetLinkedUser(), S("InGameCursorAI"), S("onSetHUDCursorVisible"), Arg(argumentCount, arguments, 0));
    return 0;
}

// (bEnable)
int PlayerAI::onEnableCutSceneMode(int argumentCount, const AIVariable* arguments) {
    // The debug option outranks the cut scene: when it is set, the target also stays hidden after
    // the scene ends.
    const bool hide =
        SessionBool("DebugConfiguration", "bHideInGameCursor") || Arg(argumentCount, arguments, 0).IsTrue();
    object.setVisible(GetVariable(S("hTargetFinder")), B(!hide));
    return 0;
}

// (unused, nCode)
int PlayerAI::onKinectGestureFailed(int argumentCount, const AIVariable* arguments) {
    user.sendEvent(User0(), S("HUDKinectFeedbackAI"), S("onKinectGestureFailed"), Arg(argumentCount, arguments, 1));
    return 0;
}

// [SECTION] Gestures

// (nPlayerIndex, nGesture, x, y, z, bAutomatic)
int PlayerAI::onGestureDetected(int argumentCount, const AIVariable* arguments) {
    const AIVariable p = Arg(argumentCount, arguments, 0);
    const AIVariable g = Arg(argumentCount, arguments, 1);
    const AIVariable x = Arg(argumentCount, arguments, 2);
    const AIVariable y = Arg(argumentCount, arguments, 3);
    // Rejects NaN and infinity but lets missing values through, since gestures such as spin or
    // next arcane arrive without x and y.
    if (NonFinite(p) || NonFinite(x) || NonFinite(y)) {
        OVXX::log.warning(S("[Gesture] PlayerAI.onGestureDetected: non-finite value dropped"));
        return 0;
    }
    // Automatic gestures carry true as the sixth argument. They still work while bDisableInputs is
    // set, as in demo mode, and leave the idle clock alone, so the game playing by itself does not
    // look like a present player.
    if (!Arg(argumentCount, arguments, 5).IsTrue()) {
        if (GetVariable(S("bDisableInputs")).IsTrue()) {
            return 0;
        }
        SetVariable(S("nLastInputReceivedTime"), korvaGame::getElapsedInGameTime(B(true), B(false)));
    }
    const AIVariable hUser0 = User0();
    const bool enabled = GetVariable(S("bEnable")).IsTrue();
    // A Kinect player can pause even while gestures are disabled, so this test stands before the
    // general refusal below.
    if (g == korvaConstants::kGesturePause && !enabled &&
        peltoInput::getInput(N(0.0f))[0] == peltoInput::kInputKinect) {
        // The gesture index counts from 0 and MainAI expects a player number counted from 1: index
        // 0 pauses for player 1.
        user.sendEvent(hUser0, S("MainAI"), S("onGamePause"), p + 1.0f);
        return 0;
    }
    if (!enabled) {
        return 0;
    }
    const AIVariable hScene = user.getScene(GetLinkedUser());
    // getPlayerInput takes an index counted from 0, so player 1 asks for entry 0.
    const AIVariable input = korvaGame::getPlayerInput(GetVariable(S("nPlayerId")) - 1.0f)[0];
    const bool kinect = input == peltoInput::kInputKinect;
    if (!IsSet(hScene)) {
        return 0;
    }
    const AIVariable phase = Phase();

    const bool rotateOrPoint =
        g == korvaConstants::kGestureRotateCamera || g == korvaConstants::kGesturePowerPointLaunch;
    // The block set by onBlockNextPonctual swallows one gesture, either a camera turn or a point
    // launch, and clears itself. Other gestures pass and leave it set. Standing after the enable
    // test, it is not used up by a gesture that was refused there.
    if (rotateOrPoint && GetVariable(S("bBlockNextPonctual")).IsTrue()) {
        SetVariable(S("bBlockNextPonctual"), B(false));
        return 0;
    }

    bool overHud = false;
    if (g == korvaConstants::kGesturePowerPointLaunch && IsPointerLike(input)) {
        const AIVariable comp = hud.getUnderCursorComponent(hUser0);
        if (IsSet(comp)) {
            // Visibility is read from the outermost container, so a button inside a hidden panel
            // does not block the launch. The type is read from the component under the cursor
            // itself.
            AIVariable root = comp;
            // A container chain ends; the bound guards a cycle.
            for (int depth = 0; depth < 256; ++depth) {
                // No container means that root is the top. Were the chain to loop, the walk would
                // end after 256 steps with the component reached by then.
                const AIVariable container = hud.getComponentContainer(root);
                if (!IsSet(container)) {
                    break;
                }
                root = container;
            }
            if (hud.isComponentVisible(root).IsTrue()) {
                const AIVariable type = hud.getComponentType(comp);
                overHud = type == kHudButtonType;
                OVXX::log.message(S("[Gesture] getUnderCursorComponent : "), hud.getComponentTag(comp), S(" : "), type);
            }
        }
    }
    // Both phases pass here because the boat mini game uses gestures too. Launches that need
    // normal play test for the running phase again further on.
    if (phase != korvaGame::kGamePhaseRunning && phase != korvaGame::kGamePhaseMiniGame) {
        return 0;
    }
    if (korvaGame::isInMenu().IsTrue() || overHud) {
        return 0;
    }
    dispatchGesture(p, g, x, y, kinect);
    return 0;
}

// Carries out one gesture that passed the filters of onGestureDetected. The first matching branch
// wins, and a gesture that matches none does nothing.
void PlayerAI::dispatchGesture(const AIVariable& p, const AIVariable& g, const AIVariable& x, const AIVariable& y,
                               bool kinect) {
    using namespace korvaConstants;
    const AIVariable hUser0 = User0();
    const AIVariable pm = GetVariable(S("hTargetFinder"));
    const AIVariable kPM = S("PowerManagerAI");
    // Echoes the gesture to the Kinect display, and only when the player uses a Kinect. It is
    // called for the directional power's begin, cancel and launch and for the next arcane.
    const auto kinectFeedback = [&] {
        if (kinect) {
            user.sendEvent(hUser0, S("HUDKinectFeedbackAI"), S("onKinectFeedback"), g);
        }
    };
    // Sends one or two values to the CameraController of the user's active camera. While
    // onUltiQTELockCamera holds the lock, the movement is dropped rather than stored for later.
    const auto toCamera = [&](const char* handler, const AIVariable& a, const AIVariable* b) {
        if (GetVariable(S("bCameraLock")).IsTrue()) {
            return;
        }
        const AIVariable hCamera = user.getActiveCamera(GetLinkedUser());
        if (b != nullptr) {
            object.sendEvent(hCamera, S("CameraController"), S(handler), a, *b);
        } else {
            object.sendEvent(hCamera, S("CameraController"), S(handler), a);
        }
    };

    // Must come before the plain point launch below: in select mode the same gesture picks an
    // enemy instead of firing.
    if (GetVariable(S("bSelectMode")).IsTrue() && g == kGesturePowerPointLaunch) {
        selectNearestEnemy();
    } else if (g == kGesturePause) {
        user.sendEvent(hUser0, S("MainAI"), S("onGamePause"), p + 1.0f);
        OVXX::log.message(S("[KINECT] Pause is send"));
    } else if (g == kGesturePowerMiniGame && SessionBool("RunningVariables", "bBoatMiniGame")) {
        object.sendEvent(pm, kPM, S("onLaunchMiniGamePower"), pm);
    } else if (g == kGesturePowerPointLaunch) {
        pointLaunch();
    } else if (g == kGesturePowerDirBegin) {
        kinectFeedback();
        askForLaunch(kPowerDirectionnal);
    } else if (g == kGesturePowerDirCancel) {
        kinectFeedback();
        object.sendEvent(pm, kPM, S("onCancelUlti"));
    } else if (g == kGesturePowerDirLaunch) {
        kinectFeedback();
        launchPowerOfType(kPowerDirectionnal, x, y);
    } else if (g == kGesturePowerTrailBegin) {
        askForLaunch(kPowerTrail);
    } else if (g == kGesturePowerTrailLaunch) {
        launchPowerOfType(kPowerTrail, OVXX::kNil, OVXX::kNil);
    } else if (g == kGesturePowerTrailEnd) {
        object.sendEvent(pm, kPM, S("onStopTrail"));
    } else if (g == kGestureMoveTarget) {
        moveTargetCursor(NumberOr(x, 0.0f), NumberOr(y, 0.0f));
    } else if (g == kGestureRotateCamera) {
        const AIVariable vertical = y;
        // The horizontal value changes sign on its way to the camera and the vertical one does
        // not: a gesture of (1, 0.5) arrives as (-1, 0.5).
        toCamera("onPlayerInput", N(0.0f - x.ToNumber()), &vertical);
    } else if (g == kGestureSpinCamera) {
        toCamera("onSpinCamera", N(0.2f), nullptr);
    } else if (g == kGestureArcanePrevious) {
        object.sendEvent(pm, kPM, S("onChangeArcane"), B(false));
    } else if (g == kGestureArcaneNext) {
        kinectFeedback();
        object.sendEvent(pm, kPM, S("onChangeArcane"), B(true));
    } else if (g == kGestureArcane1) {
        // Sent immediately, so the arcane has changed before this method returns and a launch
        // gesture handled next finds the new one.
        object.sendEventImmediate(pm, kPM, S("onChangeArcaneByNumber"), N(0.0f));
    } else if (g == kGestureArcane2) {
        object.sendEventImmediate(pm, kPM, S("onChangeArcaneByNumber"), N(1.0f));
    } else if (g == kGesturePowerDirQTE) {
        object.sendEvent(pm, kPM, S("onQTEInput"));
    } else if (g == kGesturePowerCooldown) {
        object.sendEvent(pm, kPM, S("onSetPowerState"), kPowerTrail, korvaGame::kPowerTrailStateDefault);
    } else if (g == kGestureArcaneFire) {
        object.sendEvent(pm, kPM, S("onChangeArcaneByName"), S("Fire"));
    } else if (g == kGestureArcaneWater) {
        object.sendEvent(pm, kPM, S("onChangeArcaneByName"), S("Water"));
    } else if (g == kGestureArcaneEarth) {
        object.sendEvent(pm, kPM, S("onChangeArcaneByName"), S("Earth"));
    } else if (g == kGestureArcaneAir) {
        object.sendEvent(pm, kPM, S("onChangeArcaneByName"), S("Air"));
    } else if (g == kGestureCheatReload) {
        object.sendEvent(pm, kPM, S("onFillPowersInstantly"));
    } else if (g == kGestureDebug) {
        user.sendEvent(hUser0, S("DebugConsoleAI"), S("onSwitchPrintConsole"));
    } else if (g == kGestureLaunchMinigame) {
        object.sendEvent(GetVariable(S("hSceneManager")), S("BoatMiniGameAI"), S("onButtonPressed"));
    }
}

// Acts on hLastHitObject, which the latest cursor move stored, and casts no ray of its own. The
// cursor therefore has to be placed before the point gesture arrives.
void PlayerAI::pointLaunch() {
    const AIVariable hit = GetVariable(S("hLastHitObject"));
    // A box of the mini game goes to BoatMiniGameAI with the box as argument. With something else
    // under the cursor, or nothing, the normal power is tried, which launchPowerOfType refuses
    // while the mini game is on.
    if (IsSet(hit) && object.getModelName(hit) == "SeaPort_TemplateBox") {
        const AIVariable hScene = user.getScene(GetLinkedUser());
        object.sendEvent(scene.getTaggedObject(hScene, S("SceneManager")), S("BoatMiniGameAI"), S("onPonctualPower"),
                         hit);
    } else {
        launchPowerOfType(korvaConstants::kPowerPonctual, OVXX::kNil, OVXX::kNil);
    }
    // The tablet effect plays at the cursor whether or not a power was launched, as the player's
    // sign that the press arrived.
    if (IsTabletMode()) {
        const AIVariable cursor = GetVariable(S("vCursorScreenPosition"));
        const AIVariable cx = table.getAt(cursor, N(0.0f));
        const AIVariable cy = table.getAt(cursor, N(1.0f));
        user.sendEventImmediate(application.getUserAt(GetVariable(S("nPlayerId"))), S("InGameCursorAI"),
                                S("onPonctualEffect"), cx, cy);
    }
}

// [SECTION] Launching and select mode

void PlayerAI::askForLaunch(const AIVariable& nType) {
    if (!IsRunning()) {
        return;
    }
    object.sendEventImmediate(GetVariable(S("hTargetFinder")), S("PowerManagerAI"), S("onAskForLaunch"), nType);
}

// Refuses outside the running phase and during the boat mini game, even though onGestureDetected
// lets mini game gestures through. The player object goes along as an argument next to nX and nY,
// which are nil for trail and point powers.
void PlayerAI::launchPowerOfType(const AIVariable& nType, const AIVariable& nX, const AIVariable& nY) {
    if (!IsRunning() || SessionBool("RunningVariables", "bBoatMiniGame")) {
        return;
    }
    const AIVariable finder = GetVariable(S("hTargetFinder"));
    object.sendEventImmediate(finder, S("PowerManagerAI"), S("onLaunchPower"), nType, finder, nX, nY);
}

// Searches the factory's active enemies for the one closest to the 3D target and reports it to the
// registered listeners on user 0.
void PlayerAI::selectNearestEnemy() {
    const AIVariable hSM = scene.getTaggedObject(user.getScene(GetLinkedUser()), S("SceneManager"));
    AIVariable best = OVXX::kNil;
    float bestDistance = kFarthest;
    if (IsSet(hSM)) {
        const AIVariable finder = GetVariable(S("hTargetFinder"));
        const AIVariable enemies = object.getAIVariable(hSM, S("CharacterFactoryAI"), S("htActiveEnemies"));
        const int count = SaturateCast<int>(NumberOr(hashtable.getSize(enemies), 0.0f));
        for (int i = 0; i < count; ++i) {
            const AIVariable e = hashtable.getAt(enemies, N(static_cast<float>(i)));
            const AIVariable d = object.getDistanceToObject(finder, e);
            // The strict comparison keeps the first of equals: distances 12, 7 and 7 choose the
            // second enemy. An enemy whose distance is not a finite number is passed over.
            if (IsFiniteNumber(d) && d.GetNumber() < bestDistance) {
                best = e;
                bestDistance = d.GetNumber();
            }
        }
    }
    const AIVariable callbacks = GetVariable(S("tSelectModeCallback"));
    // The table is flat: model at 2i, handler at 2i + 1. Whole-number division ignores a last
    // entry without a partner, so a size of 5 gives 2 pairs.
    const int pairs = SaturateCast<int>(NumberOr(table.getSize(callbacks), 0.0f)) / 2;
    for (int i = 0; i < pairs; ++i) {
        const AIVariable model = table.getAt(callbacks, N(2.0f * static_cast<float>(i)));
        const AIVariable handler = table.getAt(callbacks, N(2.0f * static_cast<float>(i) + 1.0f));
        // Listeners are called even when no enemy was found. They then receive nil and have to
        // accept it.
        user.sendEvent(User0(), model, handler, best);
    }
}

// Arms a one-time block. It does not count calls: two calls before the next gesture still swallow
// just one.
int PlayerAI::onBlockNextPonctual(int, const AIVariable*) {
    SetVariable(S("bBlockNextPonctual"), B(true));
    return 0;
}

// (bEnable)
int PlayerAI::onEnableSelectMode(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("bSelectMode"), Arg(argumentCount, arguments, 0));
    return 0;
}

// (sModel, sHandler)
int PlayerAI::onRegisterSelectModeCallBack(int argumentCount, const AIVariable* arguments) {
    const AIVariable callbacks = GetVariable(S("tSelectModeCallback"));
    table.add(callbacks, Arg(argumentCount, arguments, 0));
    table.add(callbacks, Arg(argumentCount, arguments, 1));
    return 0;
}

// [SECTION] Cursor and target

// (nPlayerId, x, y, ..., bAutomatic as the twelfth)
int PlayerAI::onPlayerPointerMove(int argumentCount, const AIVariable* arguments) {
    const AIVariable x = Arg(argumentCount, arguments, 1);
    const AIVariable y = Arg(argumentCount, arguments, 2);
    if (!IsFiniteNumber(x) || !IsFiniteNumber(y)) {
        OVXX::log.warning(S("[Gesture] PlayerAI.onPlayerPointerMove: pointer without a finite position dropped"));
        return 0;
    }
    // Works like the sixth argument of onGestureDetected: automatic moves pass while inputs are
    // disabled and do not count as player activity.
    if (!Arg(argumentCount, arguments, 11).IsTrue()) {
        if (GetVariable(S("bDisableInputs")).IsTrue()) {
            return 0;
        }
        SetVariable(S("nLastInputReceivedTime"), korvaGame::getElapsedInGameTime(B(true), B(false)));
    }
    setCursorScreenPosition(x.GetNumber(), y.GetNumber());
    return 0;
}

// Casts the ray again from the stored cursor place. A still cursor can come to lie over another
// object when the camera or the scene moves, and this brings the hit object and the target up to
// date.
int PlayerAI::onPointerForceUpdate(int, const AIVariable*) {
    const AIVariable cursor = GetVariable(S("vCursorScreenPosition"));
    setCursorScreenPosition(NumberOr(table.getAt(cursor, N(0.0f)), 0.0f), NumberOr(table.getAt(cursor, N(1.0f)), 0.0f));
    return 0;
}

// Moves the cursor by a speed rather than a position: dx and dy are scaled by sensitivity and
// frame time, so the pace does not depend on the frame rate. With sensitivity 1.5 and a frame of
// 0.02 s, dx 1 moves the cursor by 0.03.
void PlayerAI::moveTargetCursor(float dx, float dy) {
    const AIVariable lock = GetVariable(S("bLockFinder"));
    if (lock.type == AIVariable::kTypeBoolean && lock.GetBoolean()) {
        return;
    }
    const float step =
        NumberOr(GetVariable(S("nPadCursorSensitivity")), 0.0f) * NumberOr(application.getLastFrameTime(), 0.0f);
    const AIVariable cursor = GetVariable(S("vCursorScreenPosition"));
    const float cx = NumberOr(table.getAt(cursor, N(0.0f)), 0.0f);
    const float cy = NumberOr(table.getAt(cursor, N(1.0f)), 0.0f);
    // Keeps to the whole screen, so 0.99 plus 0.03 becomes 1. The player's own viewport limits are
    // applied afterwards in setCursorScreenPosition.
    const float x = NumberOr(math.clamp(N(cx + dx * step), N(-1.0f), N(1.0f)), cx);
    const float y = NumberOr(math.clamp(N(cy + dy * step), N(-1.0f), N(1.0f)), cy);
    setCursorScreenPosition(x, y);
}

// Keeps the cursor inside the player's own part of a split screen, using the range onStart
// computed. A missing limit falls back to the screen edge. NaN would pass through, since its
// comparisons are false, so callers must check for it first.
void PlayerAI::clampToPointerRange(float& x, float& y) {
    const AIVariable range = GetVariable(S("tPointerRangeLimit"));
    const float xMin = NumberOr(table.getAt(range, N(0.0f)), -1.0f);
    const float xMax = NumberOr(table.getAt(range, N(1.0f)), 1.0f);
    const float yMin = NumberOr(table.getAt(range, N(2.0f)), -1.0f);
    const float yMax = NumberOr(table.getAt(range, N(3.0f)), 1.0f);
    if (x < xMin) {
        x = xMin;
    } else if (x > xMax) {
        x = xMax;
    }
    if (y < yMin) {
        y = yMin;
    } else if (y > yMax) {
        y = yMax;
    }
}

// Common end of the pointer paths: real moves, pad moves and forced updates meet here. It limits
// the position, moves the HUD cursor, casts a ray through it and stores what was hit. While the
// finder is locked or the phase is neither running nor mini game, cursor and target stay as they
// are.
void PlayerAI::setCursorScreenPosition(float x, float y) {
    const AIVariable phase = Phase();
    if (phase != korvaGame::kGamePhaseRunning && phase != korvaGame::kGamePhaseMiniGame) {
        return;
    }
    if (GetVariable(S("bLockFinder")).IsTrue()) {
        return;
    }
    if (!std::isfinite(x) || !std::isfinite(y)) {
        OVXX::log.warning(S("[Gesture] PlayerAI: cursor position not finite, ignored"));
        return;
    }
    const AIVariable hUser = GetLinkedUser();
    const AIVariable hCamera = user.getActiveCamera(hUser);
    // Done before the position is used, so the drawn cursor, the ray and the stored place agree.
    clampToPointerRange(x, y);
    user.sendEventImmediate(hUser, S("InGameCursorAI"), S("onSetHUDCursorPosition"), N(x), N(y));

    const OVXX::AIResults<4> viewport = user.getViewport(hUser);
    const float vx = NumberOr(viewport[0], 0.0f);
    const float vw = NumberOr(viewport[2], 1.0f);
    // From the whole screen into the viewport's own [-1, 1]: the camera
    // unprojects with the shape its user's viewport is drawn with.
    const float ux = vw > 0.0f ? (x - (2.0f * vx + vw - 1.0f)) / vw : x;
    // Depths 0 and 1 give the points on the near and far planes under the cursor. The line between
    // them is the ray.
    const OVXX::AIResults<3> near = camera.unprojectPoint(hCamera, N(ux), N(y), N(0.0f));
    const OVXX::AIResults<3> far = camera.unprojectPoint(hCamera, N(ux), N(y), N(1.0f));

    const AIVariable cursor = GetVariable(S("vCursorScreenPosition"));
    // Stored before the scene test, so the cursor place survives without a scene and
    // onPointerForceUpdate can use it later.
    table.setAt(cursor, N(0.0f), N(x));
    table.setAt(cursor, N(1.0f), N(y));

    const AIVariable hScene = user.getScene(hUser);
    if (!IsSet(hScene)) {
        return;
    }
    OVXX::AIResults<9> hit;
    float dir[3] = {0.0f, 0.0f, 0.0f};
    // Stays true only if both points and the normalized direction are finite. Otherwise no ray is
    // cast and hit keeps its default values.
    bool ray = true;
    for (int i = 0; i < 3; ++i) {
        ray = ray && IsFiniteNumber(near[i]) && IsFiniteNumber(far[i]);
    }
    if (ray) {
        const OVXX::AIResults<3> d = math.vectorNormalize(far[0] - near[0], far[1] - near[1], far[2] - near[2]);
        for (int i = 0; i < 3; ++i) {
            ray = ray && IsFiniteNumber(d[i]);
            dir[i] = NumberOr(d[i], 0.0f);
        }
    }
    if (ray) {
        hit =
            scene.castRayCollidersEx(hScene, near[0], near[1], near[2], N(dir[0]), N(dir[1]), N(dir[2]), N(kRayLength));
    }
    // Written after a miss as well, so pointLaunch does not act on an object the cursor has
    // already left. In hit, entry 0 is the object, 1 the distance, 2 the identifier, 3 to 5 the
    // point and 6 to 8 the normal.
    SetVariable(S("nObjectHitID"), hit[2]);
    SetVariable(S("hLastHitObject"), hit[0]);
    SetVariable(S("nLastHitDistance"), hit[1]);
    // After a miss the target object keeps its last place instead of jumping to the origin.
    if (IsSet(hit[0])) {
        const float point[3] = {NumberOr(hit[3], 0.0f), NumberOr(hit[4], 0.0f), NumberOr(hit[5], 0.0f)};
        const float normal[3] = {NumberOr(hit[6], 0.0f), NumberOr(hit[7], 0.0f), NumberOr(hit[8], 0.0f)};
        setTargetFromHit(point, dir, normal);
    }
}

// Puts the player object on the hit point and keeps point and normal in vCurrentTarget and
// vObjectHitNormal. The direction must have length 1, because the marker's distance from the
// surface depends on it.
void PlayerAI::setTargetFromHit(const float hit[3], const float direction[3], const float normal[3]) {
    const AIVariable finder = GetVariable(S("hTargetFinder"));
    if (!IsSet(finder)) {
        return;
    }
    const AIVariable target = GetVariable(S("vCurrentTarget"));
    for (int i = 0; i < 3; ++i) {
        table.setAt(target, N(static_cast<float>(i)), N(hit[i]));
    }
    object.setTranslation(finder, N(hit[0]), N(hit[1]), N(hit[2]), kGlobalSpace);
    if (!IsTabletMode()) {
        // The marker is set after its parent, since moving the parent carries it along. It stands
        // one unit back along the ray: a hit at z 10 with direction z 1 puts it at z 9. On a
        // tablet it simply follows the parent.
        const AIVariable marker = group.getSubObjectAt(finder, N(0.0f));
        object.setTranslation(marker, N(hit[0] - direction[0]), N(hit[1] - direction[1]), N(hit[2] - direction[2]),
                              kGlobalSpace);
    }
    const AIVariable hitNormal = GetVariable(S("vObjectHitNormal"));
    for (int i = 0; i < 3; ++i) {
        table.setAt(hitNormal, N(static_cast<float>(i)), N(normal[i]));
    }
}

// (bLock)
int PlayerAI::onLockFinder(int argumentCount, const AIVariable* arguments) {
    if (IsTabletMode()) {
        return 0;
    }
    SetVariable(S("bLockFinder"), Arg(argumentCount, arguments, 0));
    return 0;
}

// [SECTION] Power feedback

// (bOn)
int PlayerAI::onSetTrailFeedback(int argumentCount, const AIVariable* arguments) {
    // Late trail events after the end of a game would start or stop animations on a finished
    // screen, so they are dropped until onStart clears the flag.
    if (GetVariable(S("bInGameOver")).IsTrue()) {
        return 0;
    }
    if (Arg(argumentCount, arguments, 0).IsTrue()) {
        user.sendEvent(GetLinkedUser(), S("InGameCursorAI"), S("onStartTrail"), N(150.0f));
    } else {
        user.sendEvent(GetLinkedUser(), S("InGameCursorAI"), S("onStopTrail"));
    }
    return 0;
}

// (nPowerState, nLockingTime)
int PlayerAI::onSetUltiFeedback(int argumentCount, const AIVariable* arguments) {
    if (GetVariable(S("bInGameOver")).IsTrue()) {
        return 0;
    }
    const AIVariable s = Arg(argumentCount, arguments, 0);
    const AIVariable t = Arg(argumentCount, arguments, 1);
    const AIVariable hUser = GetLinkedUser();
    const AIVariable kCursor = S("InGameCursorAI");
    // Tablets have no countdown: the locked animation starts as soon as locking begins and is
    // stopped 0.1 s after the QTE starts. Other states change nothing there.
    if (IsTabletMode()) {
        if (s == korvaGame::kPowerDirStateLocking) {
            user.sendEvent(hUser, kCursor, S("onStartLockedAnim"));
        } else if (s == korvaGame::kPowerDirStateRunningQTE) {
            user.postEvent(hUser, N(0.1f), kCursor, S("onStopLockedAnim"));
        }
        return 0;
    }
    if (s == korvaGame::kPowerDirStateLocking) {
        const OVXX::AIResults<3> p = object.getTranslation(GetVariable(S("hTargetFinder")), N(0.0f));
        table.setRangeAt(GetVariable(S("vLastUltiLockPosition")), N(0.0f), p[0], p[1], p[2]);
        SetVariable(S("nPowerDirLockingTime"), t);
        // The countdown starts from zero for each lock, and must be cleared before the state
        // change, since ultiLocking_onLoop adds to it.
        SetVariable(S("nPowerDirLockingCurrentTime"), N(0.0f));
        // A missing, zero or negative time would spoil the divisions below. The lock is then shown
        // as complete at once, without passing through ultiLocking.
        if (!IsFiniteNumber(t) || t.GetNumber() <= 0.0f) {
            OVXX::log.warning(S("[POWERS] PlayerAI.onSetUltiFeedback: locking time "), t, S(" is not positive"));
            SendStateChange(S("idle"));
            user.sendEvent(hUser, kCursor, S("onStartLockedAnim"));
            return 0;
        }
        SendStateChange(S("ultiLocking"));
        // Both values shrink as the lock lasts longer, which fits the animation to the locking
        // time: 2 s gives 20 and 202.5, 4 s gives 10 and 101.25.
        user.sendEvent(hUser, kCursor, S("onStartLockingAnim"), N(40.0f / t.GetNumber()), N(405.0f / t.GetNumber()));
        return 0;
    }
    // Nothing to do, because ultiLocking_onLoop starts the locked animation itself when its
    // countdown ends.
    if (s == korvaGame::kPowerDirStateLocked) {
        return 0;
    }
    SetVariable(S("nPowerDirLockingCurrentTime"), N(0.0f));
    SetVariable(S("nUltiLockesApTime"), korvaGame::getElapsedInGameTime(B(true), B(true)));
    // The state tells which animation is showing: still in ultiLocking means the countdown was cut
    // short, otherwise the locked animation is up. The state is read before the change to idle.
    if (user.getAIState(hUser, S("PlayerAI")) == "ultiLocking") {
        user.sendEvent(hUser, kCursor, S("onStopLockingAnim"));
        SendStateChange(S("idle"));
    } else {
        user.sendEvent(hUser, kCursor, S("onStopLockedAnim"));
    }
    return 0;
}

int PlayerAI::ultiLocking_onEnter() {
    return 0;
}

// Adds up frame times until the locking time is reached. With 0.5 s and frames of 0.2 s the sum
// runs 0.2, 0.4, 0.6, so the lock completes on the third frame. Without a usable locking time it
// completes on the first.
int PlayerAI::ultiLocking_onLoop() {
    const float elapsed =
        NumberOr(GetVariable(S("nPowerDirLockingCurrentTime")), 0.0f) + NumberOr(application.getLastFrameTime(), 0.0f);
    SetVariable(S("nPowerDirLockingCurrentTime"), N(elapsed));
    if (elapsed >= NumberOr(GetVariable(S("nPowerDirLockingTime")), 0.0f)) {
        SendStateChange(S("idle"));
        user.sendEvent(GetLinkedUser(), S("InGameCursorAI"), S("onStartLockedAnim"));
    }
    return 0;
}

int PlayerAI::ultiLocking_onLeave() {
    return 0;
}

// (bLock)
int PlayerAI::onUltiQTELockCamera(int argumentCount, const AIVariable* arguments) {
    if (korvaGame::getPlayerInput(N(0.0f))[0] != peltoInput::kInputKinect) {
        return 0;
    }
    const AIVariable lock = Arg(argumentCount, arguments, 0);
    SetVariable(S("bCameraLock"), lock);
    if (lock.IsTrue()) {
        // The lock releases itself by posting this same event with false after the set duration.
        // That second call posts nothing further, so the chain ends there.
        PostEvent(GetVariable(S("nKinectQTECameraLockDuration")), S("onUltiQTELockCamera"), B(false));
    }
    return 0;
}
