// CutsceneManager: cutscene mode, camera relays and level cutscene data.
//
// [SECTION] Tables
// [SECTION] Level cutscene data
// [SECTION] States
// [SECTION] Set-up and mode
// [SECTION] Camera relays
// [SECTION] Cutscene mode, camera and end of game
// [SECTION] Pop-ups and HUD relays

#include "ingame/CutsceneManager.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::kNil;
using OVXX::N;
using OVXX::S;
using OVXX::table;
using OVXX::user;
using OVXX::xml;

namespace {

using namespace model_helpers;

// Switches a player's cutscene mode on and off and passes camera requests to the active camera's
// CameraController. setUp files the level's paths and camera clips by name, and later handlers
// look them up, so it has to run first. The states idle and cutSceneMode both work through
// setCutsceneMode, which tells the camera, other models and the session about a change.
// nEndGameState and bSkippingCutScene tie the rest together: the end handlers stage a result, and
// the end of the camera animation or a gesture then reports it to MainAI through finishEndGame.
constexpr const char* kModel = "CutsceneManager";
// Children read from one level element; the rest is dropped with a warning.
constexpr int kMaxLevelChildren = 256;

bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

// The type is tested first, so nil, a string or a boolean never matches a constant, not even 0.
bool IsNumber(const AIVariable& value, const AIVariable& constant) {
    return value.type == AIVariable::kTypeNumber && value == constant;
}

// The game-wide models used here, such as MainAI and the HUD and popup ones, are addressed on user
// 0. The camera and PlayerAI go through GetLinkedUser instead, so the two are not interchangeable.
AIVariable FirstUser() {
    return OVXX::application.getUserAt(N(0.0f));
}

// A boolean entry of a session dictionary; false when either is missing.
bool SessionFlag(const char* dictionary, const char* entry) {
    return peltoSave::getSessionBool(peltoSave::getSessionDictionary(S(dictionary)), S(entry)).IsTrue();
}

}  // namespace

// [SECTION] Tables

#define CSM_STATE(name) OVXX_STATE_ENTRY(CutsceneManager, name)
#define CSM_HANDLER(name) OVXX_HANDLER_ENTRY(CutsceneManager, name)

// SendStateChange and PostStateChange name these states by plain strings, so renaming one means
// changing those calls as well.
const OVXX::StateDescriptor* CutsceneManager::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        CSM_STATE(idle), CSM_STATE(cutSceneMode), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

// Only a pointer is returned, without a count, so the row with the empty name has to stay last and
// new handlers go above it.
const OVXX::HandlerDescriptor* CutsceneManager::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {CSM_HANDLER(onDraw),
                                                            CSM_HANDLER(onReset),
                                                            CSM_HANDLER(onEndGame),
                                                            CSM_HANDLER(onContinue),
                                                            CSM_HANDLER(onFaceUnit),
                                                            CSM_HANDLER(onHideTips),
                                                            CSM_HANDLER(onHidePopUp),
                                                            CSM_HANDLER(onScreenFade),
                                                            CSM_HANDLER(onTargetUnit),
                                                            CSM_HANDLER(onDisplayTips),
                                                            CSM_HANDLER(onFocusCamera),
                                                            CSM_HANDLER(onLoadMission),
                                                            CSM_HANDLER(onPointerMove),
                                                            CSM_HANDLER(onDisplayPopUp),
                                                            CSM_HANDLER(onFadeHUDInGame),
                                                            CSM_HANDLER(onPlayAnimCamera),
                                                            CSM_HANDLER(onPlayCameraAnim),
                                                            CSM_HANDLER(onEnableInterlude),
                                                            CSM_HANDLER(onGestureDetected),
                                                            CSM_HANDLER(onMouseButtonDown),
                                                            CSM_HANDLER(onSoftBackToTower),
                                                            CSM_HANDLER(onDisplayInterlude),
                                                            CSM_HANDLER(onRegisterCharacter),
                                                            CSM_HANDLER(onAskCamVerticalMove),
                                                            CSM_HANDLER(onCameraEndAnimation),
                                                            CSM_HANDLER(onCameraFollowTarget),
                                                            CSM_HANDLER(onEnableCutSceneMode),
                                                            CSM_HANDLER(onEnableCutsceneSkip),
                                                            CSM_HANDLER(onAskCamHorizontalMove),
                                                            CSM_HANDLER(onMakeCameraFollowPath),
                                                            CSM_HANDLER(onMoveCameraToPosition),
                                                            CSM_HANDLER(onDisplayInputSpecPopUp),
                                                            CSM_HANDLER(onLaunchCharEndGameAnim),
                                                            CSM_HANDLER(onSetHUDInGameVisibility),
                                                            CSM_HANDLER(onSetCameraTargetPosition),
                                                            CSM_HANDLER(onInitializeCutsceneManager),
                                                            CSM_HANDLER(onMakeTargetCameraFollowPath),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef CSM_STATE
#undef CSM_HANDLER

// nEndGameState encodes the staged result: 0 for none, 1 for victory, 2 for defeat and 3 for a
// draw. bSkippingCutScene is set both while a skip is under way and once a staged end has been
// reported, and in either case it blocks a second skip.
const OVXX::VariableDescriptor* CutsceneManager::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hCamera", kObject},
                                                              {"nPlayerID", kNumber},
                                                              {"bDisplayLog", kBoolean},
                                                              {"bInCutScene", kBoolean},
                                                              {"bInInterlude", kBoolean},
                                                              {"hObjToNotify", kObject},
                                                              {"hUnitTrigger", kObject},
                                                              {"hfocusobject", kObject},
                                                              {"nEndGameState", kNumber},
                                                              {"bTipsDisplayed", kBoolean},
                                                              {"ndistancefocus", kNumber},
                                                              {"bPopUpDisplayed", kBoolean},
                                                              {"sAiModelToNotify", kString},
                                                              {"sCurKeyPopupText", kString},
                                                              {"bSkippingCutScene", kBoolean},
                                                              {"hCharacterFactory", kObject},
                                                              {"bEnableCutsceneSkip", kBoolean},
                                                              {"htCutScenePathsByName", kHashtable},
                                                              {"sCameraAnimNameDefeat", kString},
                                                              {"sCameraAnimNameVictory", kString},
                                                              {"htCameraAnimClipIndexByName", kHashtable},
                                                              {"nTimeBeforeEnableEndCutsceneSkip", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(CutsceneManager)

// [SECTION] Level cutscene data

void CutsceneManager::fileByName(const AIVariable& htTable, const AIVariable& sName, const AIVariable& value) {
    // The last value filed under a name wins. If two PathModel elements share a name, the second
    // path replaces the first and the table still has one entry for it.
    if (hashtable.contains(htTable, sName).IsTrue()) {
        hashtable.set(htTable, sName, value);
    } else {
        hashtable.add(htTable, sName, value);
    }
}

// ModelName is the alias from which the path object is created in the linked user's scene, while
// Name is the key that onMakeCameraFollowPath and onMakeTargetCameraFollowPath look up. The two
// may differ.
void CutsceneManager::loadPathModel(const AIVariable& hElement) {
    const AIVariable name = xml.getAttributeValue(xml.getElementAttributeWithName(hElement, S("Name")));
    const AIVariable alias = xml.getAttributeValue(xml.getElementAttributeWithName(hElement, S("ModelName")));
    const AIVariable path = peltoResource::createObjectWithAlias(OVXX::user.getScene(GetLinkedUser()), alias);
    // A path that can't be created is not filed, so a later request for its name gets the
    // handlers' warning instead of a nil path. The loop in loadLevelCutsceneData goes on with the
    // next element.
    if (!Exists(path)) {
        OVXX::log.error(S("Could not find path "), alias);
        return;
    }
    if (GetVariable(S("bDisplayLog")).IsTrue()) {
        OVXX::log.message(S("[CUTSCENE]CutsceneManager: Path "), alias, S(" loaded with the name "), name);
    }
    fileByName(GetVariable(S("htCutScenePathsByName")), name, path);
    OVXX::object.sendEvent(path, S("PathAI"), S("onCreateCurve"));
}

// Reads two lists from the level's XML, paths first and camera clips second. Each failure only
// logs and returns, so whatever was filed up to that point stays usable.
void CutsceneManager::loadLevelCutsceneData(const AIVariable& xLevelConfig) {
    const AIVariable root = xml.getRootElement(xLevelConfig);
    if (!Exists(root)) {
        OVXX::log.error(S("CutsceneManager: cannot load level settings"));
        return;
    }
    const AIVariable paths = xml.getElementFirstChildWithName(root, S("CutScenePaths"));
    // The clips are read further down, so a level that has only a CutSceneAnim element ends here
    // and files no clips.
    if (!Exists(paths)) {
        OVXX::log.message(S("[CUTSCENE] CutsceneManager: no path found for cutscene."));
        return;
    }
    int count = 0;
    for (AIVariable child = xml.getElementFirstChildWithName(paths, S("PathModel")); Exists(child);
         child = xml.getElementNextSiblingWithName(child, S("PathModel"))) {
        // The count goes up before the test, so children 1 to 256 are loaded and the 257th
        // triggers the warning and ends the loop.
        if (++count > kMaxLevelChildren) {
            OVXX::log.warning(S("[CUTSCENE] CutsceneManager: too many paths, the rest is ignored"));
            break;
        }
        loadPathModel(child);
    }
    if (GetVariable(S("bDisplayLog")).IsTrue()) {
        OVXX::log.message(S("[CUTSCENE] CutsceneManager: "), hashtable.getSize(GetVariable(S("htCutScenePathsByName"))),
                          S(" path loaded for cutscene"));
    }
    const AIVariable anims = xml.getElementFirstChildWithName(root, S("CutSceneAnim"));
    if (!Exists(anims)) {
        OVXX::log.message(S("[CUTSCENE] CutsceneManager: no camera anim found for cutscene."));
        return;
    }
    const AIVariable clips = GetVariable(S("htCameraAnimClipIndexByName"));
    // Restarted so that the limit applies to each list on its own and the paths don't use up the
    // clips' share.
    count = 0;
    for (AIVariable child = xml.getElementFirstChildWithName(anims, S("CameraAnim")); Exists(child);
         child = xml.getElementNextSiblingWithName(child, S("CameraAnim"))) {
        if (++count > kMaxLevelChildren) {
            OVXX::log.warning(S("[CUTSCENE] CutsceneManager: too many camera anims, the rest is ignored"));
            break;
        }
        const AIVariable name = xml.getAttributeValue(xml.getElementAttributeWithName(child, S("Name")));
        // The attribute is text; it is converted once here, and the number is what the handlers
        // later pass to the camera as the clip.
        const AIVariable index =
            OVXX::string.toNumber(xml.getAttributeValue(xml.getElementAttributeWithName(child, S("ClipIndex"))));
        fileByName(clips, name, index);
    }
}

// [SECTION] States

int CutsceneManager::idle_onEnter() {
    // Does nothing when the mode is already off, as it is after cutSceneMode_onLeave. It matters
    // when onFocusCamera has switched the mode on without a state change.
    setCutsceneMode(false);
    return 0;
}

int CutsceneManager::idle_onLoop() {
    return 0;
}

int CutsceneManager::idle_onLeave() {
    return 0;
}

int CutsceneManager::cutSceneMode_onEnter() {
    setCutsceneMode(true);
    const AIVariable type = user.getAIVariable(FirstUser(), S("MainAI"), S("nGameType"));
    // The tips manager is told only in a single game with the tips option on; in other games
    // entering the state just switches the mode.
    if (IsNumber(type, korvaConstants::kGameTypeSingle) && SessionFlag("OptionVariables", "bDisplayTips")) {
        user.sendEvent(FirstUser(), S("HUDTipsTutoManager"), S("onChangeGameState"), N(3.0f));
    }
    return 0;
}

int CutsceneManager::cutSceneMode_onLoop() {
    return 0;
}

// Runs for each way out of a cutscene: a script's request, a finished skip, a reset or a continue.
// The mode is switched off before nEndGameState is cleared, because setCutsceneMode chooses its
// branch by that value.
int CutsceneManager::cutSceneMode_onLeave() {
    setCutsceneMode(false);
    // After an ordinary cutscene the camera is sent back to the tower. With an end still staged it
    // is left where it is and only the stage is cleared. onReset and onContinue set the value to 0
    // before they ask for idle, so they take the first branch.
    if (GetVariable(S("nEndGameState")).ToNumber() == 0.0f) {
        const AIVariable camera = user.getActiveCamera(GetLinkedUser());
        SetVariable(S("hCamera"), camera);
        OVXX::object.sendEvent(camera, S("CameraController"), S("onMoveToTower"), N(0.1f), N(0.1f));
    } else {
        SetVariable(S("nEndGameState"), N(0.0f));
    }
    peltoEventManager::sendEventToEventManager(S("ExitCutScene"), GetVariable(S("nPlayerID")));
    // Without this, onEnableCutSceneMode would go on ignoring requests and the next cutscene could
    // not be skipped.
    SetVariable(S("bSkippingCutScene"), B(false));
    return 0;
}

// [SECTION] Set-up and mode

void CutsceneManager::setUp(int argumentCount, const AIVariable* arguments) {
    // Shared by onLoadMission and onInitializeCutsceneManager, whose arguments are the player
    // number and the character factory. The level settings come from the current user's MainAI, so
    // xCurLevelConfig has to be filled before either event arrives. A second call replaces the
    // entries that have the same names.
    loadLevelCutsceneData(OVXX::application.getCurrentUserAIVariable(S("MainAI"), S("xCurLevelConfig")));
    SetVariable(S("hCamera"), OVXX::user.getActiveCamera(GetLinkedUser()));
    SetVariable(S("nPlayerID"), Arg(argumentCount, arguments, 0));
    SetVariable(S("hCharacterFactory"), Arg(argumentCount, arguments, 1));
}

int CutsceneManager::onLoadMission(int argumentCount, const AIVariable* arguments) {
    setUp(argumentCount, arguments);
    return 0;
}

int CutsceneManager::onInitializeCutsceneManager(int argumentCount, const AIVariable* arguments) {
    setUp(argumentCount, arguments);
    return 0;
}

// Puts the cutscene variables back before asking for idle, so that cutSceneMode_onLeave finds no
// staged end. The tables filled by setUp, the player number and the character factory are kept,
// and no reload is needed after a reset.
int CutsceneManager::onReset(int, const AIVariable*) {
    SetVariable(S("bPopUpDisplayed"), B(false));
    SetVariable(S("bSkippingCutScene"), B(false));
    SetVariable(S("bTipsDisplayed"), B(false));
    SetVariable(S("nEndGameState"), N(0.0f));
    SetVariable(S("hfocusobject"), kNil);
    SetVariable(S("hObjToNotify"), kNil);
    SetVariable(S("hUnitTrigger"), kNil);
    SetVariable(S("sAiModelToNotify"), S(""));
    SetVariable(S("sCurKeyPopupText"), S(""));
    SendStateChange(S("idle"));
    return 0;
}

int CutsceneManager::onEnableCutSceneMode(int argumentCount, const AIVariable* arguments) {
    // A skip runs on its own timers and finishes with a change to idle. Requests that arrive
    // meanwhile are dropped, so they can't end the mode early or start it again halfway through
    // the fade.
    if (GetVariable(S("bSkippingCutScene")).IsTrue()) {
        return 0;
    }
    SendStateChange(S(Arg(argumentCount, arguments, 0).IsTrue() ? "cutSceneMode" : "idle"));
    return 0;
}

// bInInterlude makes onGestureDetected ignore skips while the interlude is up. The mode itself
// goes through onEnableCutSceneMode, so the change is also dropped during a skip, although the
// flag is still set.
int CutsceneManager::onEnableInterlude(int argumentCount, const AIVariable* arguments) {
    const AIVariable flag = Arg(argumentCount, arguments, 0);
    SetVariable(S("bInInterlude"), B(flag.IsTrue()));
    SendEvent(S("onEnableCutSceneMode"), flag);
    return 0;
}

// Posted by setCutsceneMode with a delay when an end is staged; until it arrives, gestures can't
// cut the end sequence short.
int CutsceneManager::onEnableCutsceneSkip(int, const AIVariable*) {
    SetVariable(S("bEnableCutsceneSkip"), B(true));
    return 0;
}

// The unit stored here is the one onFaceUnit and onTargetUnit send to the camera, so it has to be
// registered before them. onReset clears it.
int CutsceneManager::onRegisterCharacter(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("hUnitTrigger"), Arg(argumentCount, arguments, 0));
    return 0;
}

int CutsceneManager::onContinue(int, const AIVariable*) {
    // Counts only while an end is staged. Clearing the stage below also lets endAlreadyStaged
    // accept the next end of game.
    if (GetVariable(S("nEndGameState")).ToNumber() == 0.0f) {
        return 0;
    }
    SetVariable(S("nEndGameState"), N(0.0f));
    const AIVariable camera = OVXX::user.getActiveCamera(GetLinkedUser());
    SetVariable(S("hCamera"), camera);
    OVXX::object.sendEvent(camera, S("CameraController"), S("onInstantMoveToTower"));
    SendStateChange(S("idle"));
    return 0;
}

// Plays the characters' end animation inside a cutscene without staging a result: nEndGameState is
// left alone, so MainAI gets no end of game from here.
int CutsceneManager::onLaunchCharEndGameAnim(int argumentCount, const AIVariable* arguments) {
    SendStateChange(S("cutSceneMode"));
    OVXX::object.sendEvent(GetVariable(S("hCharacterFactory")), S("CharacterFactoryAI"), S("onPlayEndGameAnim"),
                           Arg(argumentCount, arguments, 0));
    return 0;
}

int CutsceneManager::onPlayAnimCamera(int, const AIVariable*) {
    OVXX::log.error(S("Should not be called..."));
    return 0;
}

int CutsceneManager::onMouseButtonDown(int, const AIVariable*) {
    return 0;
}

// [SECTION] Camera relays

template <class... Arguments>
void CutsceneManager::relay(bool cutSceneMode, const char* handler, const Arguments&... arguments) {
    // With true, the change to cutSceneMode is requested before the camera gets its order. With
    // false the state stays as it is, which suits callers that have already asked for it or that
    // also work outside a cutscene.
    if (cutSceneMode) {
        SendStateChange(S("cutSceneMode"));
    }
    // Fetched again on each call, because the active camera may have changed since hCamera was
    // last stored.
    const AIVariable camera = OVXX::user.getActiveCamera(GetLinkedUser());
    SetVariable(S("hCamera"), camera);
    OVXX::object.sendEvent(camera, S("CameraController"), S(handler), arguments...);
}

// The registered unit goes first and the event's own four arguments follow in their order. With no
// unit registered, what is sent is the value onReset left, nil.
int CutsceneManager::onFaceUnit(int argumentCount, const AIVariable* arguments) {
    relay(true, "onFaceCharacter", GetVariable(S("hUnitTrigger")), Arg(argumentCount, arguments, 0),
          Arg(argumentCount, arguments, 1), Arg(argumentCount, arguments, 2), Arg(argumentCount, arguments, 3));
    return 0;
}

int CutsceneManager::onTargetUnit(int argumentCount, const AIVariable* arguments) {
    relay(true, "onTargetCharacter", GetVariable(S("hUnitTrigger")), Arg(argumentCount, arguments, 0),
          Arg(argumentCount, arguments, 1), Arg(argumentCount, arguments, 2), Arg(argumentCount, arguments, 3),
          Arg(argumentCount, arguments, 4));
    return 0;
}

int CutsceneManager::onMoveCameraToPosition(int argumentCount, const AIVariable* arguments) {
    relay(true, "onInstantMove", Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1),
          Arg(argumentCount, arguments, 2));
    return 0;
}

int CutsceneManager::onSetCameraTargetPosition(int argumentCount, const AIVariable* arguments) {
    relay(true, "onSetTargetPosition", Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1),
          Arg(argumentCount, arguments, 2));
    return 0;
}

// Like the three relays after it, this one passes false, so the camera can be moved during normal
// play without turning on cutscene mode.
int CutsceneManager::onCameraFollowTarget(int argumentCount, const AIVariable* arguments) {
    relay(false, "onCameraFollowTarget", Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1), N(1.0f));
    return 0;
}

// The caller chooses both values of the move, whereas cutSceneMode_onLeave sends the same camera
// event with a fixed 0.1 for each.
int CutsceneManager::onSoftBackToTower(int argumentCount, const AIVariable* arguments) {
    relay(false, "onMoveToTower", Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1));
    return 0;
}

int CutsceneManager::onAskCamVerticalMove(int argumentCount, const AIVariable* arguments) {
    relay(false, "onAskVerticalMove", Arg(argumentCount, arguments, 0));
    return 0;
}

int CutsceneManager::onAskCamHorizontalMove(int argumentCount, const AIVariable* arguments) {
    relay(false, "onAskHorizontalMove", Arg(argumentCount, arguments, 0));
    return 0;
}

// [SECTION] Cutscene mode, camera and end of game

void CutsceneManager::setCutsceneMode(bool bOn) {
    // Makes repeated calls harmless. Going from cutSceneMode to idle asks for false twice, once on
    // leaving and once on entering, and only the first call gets past this test and sends the
    // events.
    if (GetVariable(S("bInCutScene")).IsTrue() == bOn) {
        return;
    }
    SetVariable(S("bInCutScene"), B(bOn));
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"), kNil);
    peltoSave::setSessionBool(running, S("bCutsceneMode"), B(bOn));
    // Read back so that the log shows what the session dictionary holds and not just what was
    // asked for. The events below use bOn.
    const bool on = peltoSave::getSessionBool(running, S("bCutsceneMode")).IsTrue();
    OVXX::log.message(S(on ? "[CUTSCENE] Cutscene mode on" : "[CUTSCENE] Cutscene mode off"));
    const AIVariable camera = user.getActiveCamera(GetLinkedUser());
    SetVariable(S("hCamera"), camera);
    OVXX::object.sendEvent(camera, S("CameraController"), S("onEnableCutScene"), B(bOn));
    user.sendEvent(FirstUser(), S("MainAI"), S("onModeCutScene"), B(bOn));
    user.sendEvent(GetLinkedUser(), S("PlayerAI"), S("onEnableCutSceneMode"), B(bOn));
    // With no end staged, skipping is allowed at once and the character factory is told about the
    // mode. With one staged, the factory is not told, and skipping stays off until the posted
    // event switches it on after nTimeBeforeEnableEndCutsceneSkip.
    if (IsNumber(GetVariable(S("nEndGameState")), N(0.0f))) {
        SetVariable(S("bEnableCutsceneSkip"), B(true));
        OVXX::object.sendEvent(GetVariable(S("hCharacterFactory")), S("CharacterFactoryAI"), S("onCutScene"), B(bOn));
    } else {
        SetVariable(S("bEnableCutsceneSkip"), B(false));
        PostEvent(GetVariable(S("nTimeBeforeEnableEndCutsceneSkip")), S("onEnableCutsceneSkip"));
    }
}

// Reports the staged result. Both callers set bSkippingCutScene first and test it before that, so
// a gesture and the end of the animation can't both report the same end.
void CutsceneManager::finishEndGame() {
    const AIVariable state = GetVariable(S("nEndGameState"));
    // Defeat is the starting value: state 2 matches neither test below and keeps it, while 1
    // becomes a victory and 3 a draw.
    AIVariable result = korvaConstants::kGameResultDefeat;
    if (IsNumber(state, N(1.0f))) {
        result = korvaConstants::kGameResultVictory;
    } else if (IsNumber(state, N(3.0f))) {
        result = korvaConstants::kGameResultDraw;
    }
    user.sendEvent(FirstUser(), S("MainAI"), S("onEndGame"), result, GetVariable(S("nPlayerID")));
}

int CutsceneManager::onPlayCameraAnim(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = Arg(argumentCount, arguments, 0);
    const AIVariable clip = hashtable.get(GetVariable(S("htCameraAnimClipIndexByName")), name);
    // An unknown name returns before relay is called, so the state doesn't change and the camera
    // gets nothing.
    if (!Exists(clip)) {
        OVXX::log.warning(S("[CUTSCENE] CutsceneManager: no camera anim found with the name "), name);
        return 0;
    }
    relay(true, "onStartAnimation", clip, kNil, kNil);
    return 0;
}

// The mode is requested before the name is looked up, unlike in onPlayCameraAnim. An unknown path
// therefore still leads into cutSceneMode, only without a camera move. The relay below passes
// false because the state change has already been sent.
int CutsceneManager::onMakeCameraFollowPath(int argumentCount, const AIVariable* arguments) {
    SendStateChange(S("cutSceneMode"));
    const AIVariable name = Arg(argumentCount, arguments, 0);
    const AIVariable paths = GetVariable(S("htCutScenePathsByName"));
    if (!hashtable.contains(paths, name).IsTrue()) {
        OVXX::log.warning(S("[CUTSCENE] CutsceneManager: No path found with the name "), name, S("."));
        return 0;
    }
    relay(false, "onFollowPath", hashtable.get(paths, name), B(true), Arg(argumentCount, arguments, 1));
    return 0;
}

// Follows the same steps as onMakeCameraFollowPath but sends the path for the camera's target, so
// the two can be combined to drive position and aim from separate paths.
int CutsceneManager::onMakeTargetCameraFollowPath(int argumentCount, const AIVariable* arguments) {
    SendStateChange(S("cutSceneMode"));
    const AIVariable name = Arg(argumentCount, arguments, 0);
    const AIVariable paths = GetVariable(S("htCutScenePathsByName"));
    if (!hashtable.contains(paths, name).IsTrue()) {
        OVXX::log.warning(S("[CUTSCENE] CutsceneManager: No path found with the name "), name, S("."));
        return 0;
    }
    relay(false, "onCameraTargetFollowPath", hashtable.get(paths, name), Arg(argumentCount, arguments, 1));
    return 0;
}

int CutsceneManager::onFocusCamera(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("hfocusobject"), Arg(argumentCount, arguments, 0));
    SetVariable(S("ndistancefocus"), Arg(argumentCount, arguments, 1));
    SetVariable(S("hCamera"), user.getActiveCamera(GetLinkedUser()));
    // Switches the mode on directly, with no state change. It is switched off again only by
    // entering idle or leaving cutSceneMode, the two places that pass false.
    setCutsceneMode(true);
    return 0;
}

// Takes the player index and the gesture. The order of the tests sets the priorities: a delayed
// pause blocks everything, the pause gesture works even where skipping is off, then a staged end
// is finished, and an ordinary skip comes last.
int CutsceneManager::onGestureDetected(int argumentCount, const AIVariable* arguments) {
    const AIVariable nPlayerIndex = Arg(argumentCount, arguments, 0);
    const AIVariable kGesture = Arg(argumentCount, arguments, 1);
    // The phase is read, but its test never stops the handler: every step
    // below runs in every game phase (end-of-game sequences run while the
    // game is over).
    korvaGame::getGamePhase();
    if (user.getAIVariable(FirstUser(), S("MainAI"), S("bDelayingPause")).IsTrue()) {
        OVXX::log.warning(S("[GAME] not skipping cutscene because waiting for pause."));
        return 0;
    }
    if (IsNumber(kGesture, korvaConstants::kGesturePause)) {
        // The gesture's player index counts from 0 and the pause event from 1, so index 0 is sent
        // as 1.
        user.sendEvent(FirstUser(), S("MainAI"), S("onGamePause"), N(nPlayerIndex.ToNumber() + 1.0f));
        return 0;
    }
    if (GetVariable(S("bInInterlude")).IsTrue() || !GetVariable(S("bEnableCutsceneSkip")).IsTrue()) {
        return 0;
    }
    const bool skipping = GetVariable(S("bSkippingCutScene")).IsTrue();
    // This comes before the test for the skip gesture, so with an end staged any gesture other
    // than pause finishes it. With nEndGameState at 2, for example, a first tap sends the defeat
    // to MainAI. The flag set below stops a second tap from sending it again.
    if (GetVariable(S("nEndGameState")).ToNumber() != 0.0f && !skipping) {
        OVXX::log.warning(
            S("[GAME] CutsceneManager.onGestureDetected ( ), with gesture kGestureSkipCutscene. For end Game "
              "cutscene."));
        SetVariable(S("bSkippingCutScene"), B(true));
        finishEndGame();
        return 0;
    }
    // Ordinary cutscenes react to the skip gesture alone, and only the first time. This is also
    // where gestures end up once a staged end has been reported.
    if (!IsNumber(kGesture, korvaConstants::kGestureSkipCutscene) || skipping) {
        return 0;
    }
    OVXX::log.warning(S("[GAME] CutsceneManager.onGestureDetected ( ), with gesture kGestureSkipCutscene."));
    peltoEventManager::sendEventToEventManager(S("onSkippingCutscene"), GetVariable(S("nPlayerID")));
    // Set before the timed steps so that further gestures and onEnableCutSceneMode requests are
    // ignored until cutSceneMode_onLeave clears it.
    SetVariable(S("bSkippingCutScene"), B(true));
    SendEvent(S("onScreenFade"), B(true), N(125.0f));
    const AIVariable camera = user.getActiveCamera(GetLinkedUser());
    SetVariable(S("hCamera"), camera);
    // The delays all count from the gesture: the dark mask fades in at once, the camera jumps to
    // the tower at 0.85, the mask fades out from 1.2 and idle follows at 2.81. The jump has to
    // stay between the two fades to be hidden, and idle has to stay last because leaving the state
    // clears the skip flag.
    OVXX::object.postEvent(camera, N(0.85f), S("CameraController"), S("onInstantMoveToTower"));
    PostEvent(N(1.2f), S("onScreenFade"), B(false), N(125.0f));
    PostStateChange(N(2.81f), S("idle"));
    return 0;
}

int CutsceneManager::onCameraEndAnimation(int, const AIVariable*) {
    // Ordinary camera animations also end, but with no end staged there is nothing to report. The
    // skip flag is false only if no gesture has reported the result yet.
    if (GetVariable(S("nEndGameState")).ToNumber() != 0.0f && !GetVariable(S("bSkippingCutScene")).IsTrue()) {
        SetVariable(S("bSkippingCutScene"), B(true));
        finishEndGame();
    }
    return 0;
}

// A game ends once: while one end is staged (until a reset or a
// continue), a later end or draw is refused.
bool CutsceneManager::endAlreadyStaged() {
    // Leaving cutSceneMode with an end staged clears the value too, and after that a new end is
    // accepted.
    const AIVariable state = GetVariable(S("nEndGameState"));
    if (state.ToNumber() == 0.0f) {
        return false;
    }
    OVXX::log.warning(S("[CUTSCENE] CutsceneManager: the game has already ended ("), state, S("), end ignored"));
    return true;
}

// Takes true for a victory and false for a defeat. The full sequence stages the result, shows the
// title, starts the character and camera animations and tells MainAI that the game is over; the
// final onEndGame follows from finishEndGame.
int CutsceneManager::onEndGame(int argumentCount, const AIVariable* arguments) {
    if (endAlreadyStaged()) {
        return 0;
    }
    const bool victory = Arg(argumentCount, arguments, 0).IsTrue();
    SendStateChange(S("cutSceneMode"));
    const AIVariable player = GetVariable(S("nPlayerID"));
    // With the debug flag set, the result goes straight to MainAI, with no title or animation. The
    // state is stored here as well, so a second end is still refused.
    if (SessionFlag("DebugConfiguration", "bDisableCutsceneEndGame")) {
        user.sendEvent(FirstUser(), S("MainAI"), S("onEndGame"),
                       victory ? korvaConstants::kGameResultVictory : korvaConstants::kGameResultDefeat, player);
        SetVariable(S("nEndGameState"), N(victory ? 1.0f : 2.0f));
        return 0;
    }
    const AIVariable camera = user.getActiveCamera(GetLinkedUser());
    SetVariable(S("hCamera"), camera);
    const AIVariable clips = GetVariable(S("htCameraAnimClipIndexByName"));
    AIVariable clip;
    AIVariable result;
    if (victory) {
        // The camera clip is found in two steps: the model variable holds an animation name, and
        // the table filled from the level gives the clip index for it. If the level doesn't define
        // that name, the sequence still runs and a warning is logged at the end.
        clip = hashtable.get(clips, GetVariable(S("sCameraAnimNameVictory")));
        user.sendEvent(FirstUser(), S("HUDInGame"), S("onEndGame"), S("title_won"), player, N(0.0f));
        SetVariable(S("nEndGameState"), N(1.0f));
        result = korvaConstants::kGameResultVictory;
    } else {
        clip = hashtable.get(clips, GetVariable(S("sCameraAnimNameDefeat")));
        const bool campaign = user.getAIVariable(FirstUser(), S("MainAI"), S("bCampaignMission")).IsTrue();
        const bool tablet = SessionFlag("RunningVariables", "bTabletMode");
        // The defeat title is replaced only in tablet mode outside a campaign mission. A tablet
        // campaign mission or any game without tablet mode shows title_lost.
        user.sendEvent(FirstUser(), S("HUDInGame"), S("onEndGame"),
                       S(tablet && !campaign ? "lbl_tower_built" : "title_lost"), player, N(1.0f));
        SetVariable(S("nEndGameState"), N(2.0f));
        result = korvaConstants::kGameResultDefeat;
    }
    // onGameOver tells MainAI at the start of the end sequence, and onEndGame comes at its end.
    // Only the debug path above sends onEndGame alone.
    user.sendEvent(FirstUser(), S("MainAI"), S("onGameOver"), result);
    OVXX::object.sendEvent(GetVariable(S("hCharacterFactory")), S("CharacterFactoryAI"), S("onPlayEndGameAnim"),
                           B(victory));
    // The player number and this model's name go along with the clip, where onPlayCameraAnim sends
    // nil for both.
    OVXX::object.sendEvent(camera, S("CameraController"), S("onStartAnimation"), clip, player, S(kModel));
    if (!Exists(clip)) {
        OVXX::log.warning(S("[CUTSCENE] CutsceneManager: camera anim not found"));
    }
    return 0;
}

int CutsceneManager::onDraw(int, const AIVariable*) {
    if (endAlreadyStaged()) {
        return 0;
    }
    SendStateChange(S("cutSceneMode"));
    // Stored before the debug test, so both paths leave the draw staged and refuse a later end.
    // onEndGame stores its value inside each branch instead.
    SetVariable(S("nEndGameState"), N(3.0f));
    const AIVariable player = GetVariable(S("nPlayerID"));
    if (SessionFlag("DebugConfiguration", "bDisableCutsceneEndGame")) {
        user.sendEvent(FirstUser(), S("MainAI"), S("onEndGame"), korvaConstants::kGameResultDraw, player);
        return 0;
    }
    user.sendEvent(FirstUser(), S("MainAI"), S("onGameOver"), korvaConstants::kGameResultDraw);
    const AIVariable camera = user.getActiveCamera(GetLinkedUser());
    SetVariable(S("hCamera"), camera);
    // A draw has no clip of its own and uses the victory camera animation; the characters are
    // likewise sent true, as for a victory. Only the title and the result tell the two apart.
    const AIVariable clip =
        hashtable.get(GetVariable(S("htCameraAnimClipIndexByName")), GetVariable(S("sCameraAnimNameVictory")));
    user.sendEvent(FirstUser(), S("HUDInGame"), S("onEndGame"), S("title_draw"), player, N(42.0f));
    OVXX::object.sendEvent(GetVariable(S("hCharacterFactory")), S("CharacterFactoryAI"), S("onPlayEndGameAnim"),
                           B(true));
    OVXX::object.sendEvent(camera, S("CameraController"), S("onStartAnimation"), clip, player, S(kModel));
    return 0;
}

// [SECTION] Pop-ups and HUD relays

int CutsceneManager::onSetHUDInGameVisibility(int argumentCount, const AIVariable* arguments) {
    user.sendEvent(FirstUser(), S("HUDManagerInGameAI"), S("onSetTemplateVisible"), S("InGameSingle"),
                   Arg(argumentCount, arguments, 0));
    return 0;
}

// Addresses the same InGameSingle template as onSetHUDInGameVisibility, but asks for a fade
// instead of a direct change.
int CutsceneManager::onFadeHUDInGame(int argumentCount, const AIVariable* arguments) {
    user.sendEvent(FirstUser(), S("HUDManagerInGameAI"), S("onFadeTemplate"), S("InGameSingle"),
                   Arg(argumentCount, arguments, 0), N(1.0f));
    return 0;
}

int CutsceneManager::onDisplayInterlude(int argumentCount, const AIVariable* arguments) {
    // The popup type ties a popup to the handler that closes it. onHidePopUp removes the text type
    // and onHideTips the info type, so neither of them closes an interlude.
    user.sendEvent(FirstUser(), S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeInterlude,
                   Arg(argumentCount, arguments, 0), N(0.0f), N(0.0f), S("GenericPopupAI"), S("onClickedButton"),
                   Arg(argumentCount, arguments, 1));
    return 0;
}

// Arguments 0 and 2 are forwarded and argument 1 is not read, so senders have to keep the third
// position. onDisplayTips takes its second value from argument 1.
int CutsceneManager::onDisplayPopUp(int argumentCount, const AIVariable* arguments) {
    user.sendEvent(FirstUser(), S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeText,
                   Arg(argumentCount, arguments, 0), N(0.0f), Arg(argumentCount, arguments, 2));
    return 0;
}

int CutsceneManager::onDisplayTips(int argumentCount, const AIVariable* arguments) {
    user.sendEvent(FirstUser(), S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeInfo,
                   Arg(argumentCount, arguments, 0), N(0.0f), Arg(argumentCount, arguments, 1));
    return 0;
}

// Destroys by type and not by instance, so it also applies to popups made by
// onDisplayInputSpecPopUp, which use the same text type.
int CutsceneManager::onHidePopUp(int, const AIVariable*) {
    user.sendEvent(FirstUser(), S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeText, N(1.0f));
    SetVariable(S("bPopUpDisplayed"), B(false));
    return 0;
}

int CutsceneManager::onHideTips(int, const AIVariable*) {
    user.sendEvent(FirstUser(), S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeInfo, N(1.0f));
    SetVariable(S("bTipsDisplayed"), B(false));
    return 0;
}

int CutsceneManager::onDisplayInputSpecPopUp(int argumentCount, const AIVariable* arguments) {
    const AIVariable inputs = user.getAIVariable(FirstUser(), S("HUDInGame"), S("tPlayerInputType"));
    // A player number that is not a table index reads no kind.
    const float index = GetVariable(S("nPlayerID")).ToNumber() - 1.0f;
    // Stays unset when the player has no entry in the table; no test below then matches, and the
    // text key is used without a suffix.
    AIVariable kind;
    // Player numbers start at 1 and table indices at 0. With two entries, player 2 reads index 1,
    // while player 3 gives index 2, which is not below the size and is not read. NaN fails the
    // isfinite test.
    if (Exists(inputs) && std::isfinite(index) && index >= 0.0f && index < table.getSize(inputs).ToNumber()) {
        kind = table.getAt(inputs, N(index));
    }
    const char* suffix = "";
    if (IsNumber(kind, peltoInput::kInputKinect)) {
        suffix = "_xboxkinect";
    } else if (IsNumber(kind, peltoInput::kInputPad)) {
        // Pads share one input kind, so the operating system type decides which controller's text
        // is shown; any value other than 13 gets the Xbox one.
        suffix = korvaGame::getOSType().ToNumber() == 13.0f ? "_ps3controller" : "_xboxcontroller";
    } else if (IsNumber(kind, peltoInput::kInputPSMove)) {
        suffix = "_ps3move";
    } else if (IsNumber(kind, peltoInput::kInputMouse)) {
        suffix = "_mouse";
    } else if (IsNumber(kind, peltoInput::kInputTouch)) {
        OVXX::log.warning(S("[Cutscene] Using tips for mouse. Fix that."));
        suffix = "_touch";
    }
    // The suffix selects a text written for the device: a key tip_jump with a mouse becomes
    // tip_jump_mouse, so the texts need one entry for each suffix in use.
    const AIVariable key = AIVariable::Concat(Arg(argumentCount, arguments, 0), S(suffix));
    user.sendEvent(FirstUser(), S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeText, key, N(0.0f),
                   Arg(argumentCount, arguments, 2));
    return 0;
}

int CutsceneManager::onScreenFade(int argumentCount, const AIVariable* arguments) {
    // The dark mask belongs to a HUD template, and tablet mode uses another one, so the choice is
    // made again for each fade.
    const char* sTemplate = SessionFlag("RunningVariables", "bTabletMode") ? "InGameSingleTablet" : "InGameSingle";
    // The event's second argument is given in hundredths and sent first, so the 125 used by
    // onGestureDetected arrives as 1.25. The on or off flag, its first argument, goes last.
    user.sendEvent(FirstUser(), S("HUDManagerAI"), S("onFadeDarkMask"), S(sTemplate),
                   N(Arg(argumentCount, arguments, 1).ToNumber() / 100.0f), Arg(argumentCount, arguments, 0));
    return 0;
}

// Passes arguments 1 and 2 to the cursor model of the user found under nPlayerID, not to user 0 as
// the HUD relays above do. Argument 0 is not read.
int CutsceneManager::onPointerMove(int argumentCount, const AIVariable* arguments) {
    user.sendEventImmediate(OVXX::application.getUserAt(GetVariable(S("nPlayerID"))), S("InGameCursorAI"),
                            S("onSetHUDCursorPosition"), Arg(argumentCount, arguments, 1),
                            Arg(argumentCount, arguments, 2));
    return 0;
}
