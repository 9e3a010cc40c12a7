// CutsceneManager: cutscene mode, camera relays and level cutscene data.
//
// [SECTION] Tables
// [SECTION] Level cutscene data
// [SECTION] States
// [SECTION] Set-up and mode
// [SECTION] Camera relays
// [SECTION] Not built yet

#include "ingame/CutsceneManager.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "ingame/InGameHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::kNil;
using OVXX::N;
using OVXX::S;
using OVXX::xml;

namespace {

using namespace model_helpers;

constexpr const char* kModel = "CutsceneManager";
// Children read from one level element; the rest is dropped with a warning.
constexpr int kMaxLevelChildren = 256;

int NotBuilt(const char* name) {
    return ingame_helpers::NotBuiltYet(kModel, name);
}

bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

}  // namespace

// [SECTION] Tables

#define CSM_STATE(name) OVXX_STATE_ENTRY(CutsceneManager, name)
#define CSM_HANDLER(name) OVXX_HANDLER_ENTRY(CutsceneManager, name)

const OVXX::StateDescriptor* CutsceneManager::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        CSM_STATE(idle), CSM_STATE(cutSceneMode), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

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
    if (hashtable.contains(htTable, sName).IsTrue()) {
        hashtable.set(htTable, sName, value);
    } else {
        hashtable.add(htTable, sName, value);
    }
}

void CutsceneManager::loadPathModel(const AIVariable& hElement) {
    const AIVariable name = xml.getAttributeValue(xml.getElementAttributeWithName(hElement, S("Name")));
    const AIVariable alias = xml.getAttributeValue(xml.getElementAttributeWithName(hElement, S("ModelName")));
    const AIVariable path = peltoResource::createObjectWithAlias(OVXX::user.getScene(GetLinkedUser()), alias);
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

void CutsceneManager::loadLevelCutsceneData(const AIVariable& xLevelConfig) {
    const AIVariable root = xml.getRootElement(xLevelConfig);
    if (!Exists(root)) {
        OVXX::log.error(S("CutsceneManager: cannot load level settings"));
        return;
    }
    const AIVariable paths = xml.getElementFirstChildWithName(root, S("CutScenePaths"));
    if (!Exists(paths)) {
        OVXX::log.message(S("[CUTSCENE] CutsceneManager: no path found for cutscene."));
        return;
    }
    int count = 0;
    for (AIVariable child = xml.getElementFirstChildWithName(paths, S("PathModel")); Exists(child);
         child = xml.getElementNextSiblingWithName(child, S("PathModel"))) {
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
    count = 0;
    for (AIVariable child = xml.getElementFirstChildWithName(anims, S("CameraAnim")); Exists(child);
         child = xml.getElementNextSiblingWithName(child, S("CameraAnim"))) {
        if (++count > kMaxLevelChildren) {
            OVXX::log.warning(S("[CUTSCENE] CutsceneManager: too many camera anims, the rest is ignored"));
            break;
        }
        const AIVariable name = xml.getAttributeValue(xml.getElementAttributeWithName(child, S("Name")));
        const AIVariable index =
            OVXX::string.toNumber(xml.getAttributeValue(xml.getElementAttributeWithName(child, S("ClipIndex"))));
        fileByName(clips, name, index);
    }
}

// [SECTION] States

int CutsceneManager::idle_onEnter() {
    return NotBuilt("idle_onEnter");
}

int CutsceneManager::idle_onLoop() {
    return 0;
}

int CutsceneManager::idle_onLeave() {
    return 0;
}

int CutsceneManager::cutSceneMode_onEnter() {
    return NotBuilt("cutSceneMode_onEnter");
}

int CutsceneManager::cutSceneMode_onLoop() {
    return 0;
}

int CutsceneManager::cutSceneMode_onLeave() {
    return NotBuilt("cutSceneMode_onLeave");
}

// [SECTION] Set-up and mode

void CutsceneManager::setUp(int argumentCount, const AIVariable* arguments) {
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
    if (GetVariable(S("bSkippingCutScene")).IsTrue()) {
        return 0;
    }
    SendStateChange(S(Arg(argumentCount, arguments, 0).IsTrue() ? "cutSceneMode" : "idle"));
    return 0;
}

int CutsceneManager::onEnableInterlude(int argumentCount, const AIVariable* arguments) {
    const AIVariable flag = Arg(argumentCount, arguments, 0);
    SetVariable(S("bInInterlude"), B(flag.IsTrue()));
    SendEvent(S("onEnableCutSceneMode"), flag);
    return 0;
}

int CutsceneManager::onEnableCutsceneSkip(int, const AIVariable*) {
    SetVariable(S("bEnableCutsceneSkip"), B(true));
    return 0;
}

int CutsceneManager::onRegisterCharacter(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("hUnitTrigger"), Arg(argumentCount, arguments, 0));
    return 0;
}

int CutsceneManager::onContinue(int, const AIVariable*) {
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
    if (cutSceneMode) {
        SendStateChange(S("cutSceneMode"));
    }
    const AIVariable camera = OVXX::user.getActiveCamera(GetLinkedUser());
    SetVariable(S("hCamera"), camera);
    OVXX::object.sendEvent(camera, S("CameraController"), S(handler), arguments...);
}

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

int CutsceneManager::onCameraFollowTarget(int argumentCount, const AIVariable* arguments) {
    relay(false, "onCameraFollowTarget", Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1), N(1.0f));
    return 0;
}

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

// [SECTION] Not built yet

int CutsceneManager::onDraw(int, const AIVariable*) {
    return NotBuilt("onDraw");
}

int CutsceneManager::onEndGame(int, const AIVariable*) {
    return NotBuilt("onEndGame");
}

int CutsceneManager::onHideTips(int, const AIVariable*) {
    return NotBuilt("onHideTips");
}

int CutsceneManager::onHidePopUp(int, const AIVariable*) {
    return NotBuilt("onHidePopUp");
}

int CutsceneManager::onScreenFade(int, const AIVariable*) {
    return NotBuilt("onScreenFade");
}

int CutsceneManager::onDisplayTips(int, const AIVariable*) {
    return NotBuilt("onDisplayTips");
}

int CutsceneManager::onFocusCamera(int, const AIVariable*) {
    return NotBuilt("onFocusCamera");
}

int CutsceneManager::onPointerMove(int, const AIVariable*) {
    return NotBuilt("onPointerMove");
}

int CutsceneManager::onDisplayPopUp(int, const AIVariable*) {
    return NotBuilt("onDisplayPopUp");
}

int CutsceneManager::onFadeHUDInGame(int, const AIVariable*) {
    return NotBuilt("onFadeHUDInGame");
}

int CutsceneManager::onPlayCameraAnim(int, const AIVariable*) {
    return NotBuilt("onPlayCameraAnim");
}

int CutsceneManager::onGestureDetected(int, const AIVariable*) {
    return NotBuilt("onGestureDetected");
}

int CutsceneManager::onDisplayInterlude(int, const AIVariable*) {
    return NotBuilt("onDisplayInterlude");
}

int CutsceneManager::onCameraEndAnimation(int, const AIVariable*) {
    return NotBuilt("onCameraEndAnimation");
}

int CutsceneManager::onMakeCameraFollowPath(int, const AIVariable*) {
    return NotBuilt("onMakeCameraFollowPath");
}

int CutsceneManager::onDisplayInputSpecPopUp(int, const AIVariable*) {
    return NotBuilt("onDisplayInputSpecPopUp");
}

int CutsceneManager::onSetHUDInGameVisibility(int, const AIVariable*) {
    return NotBuilt("onSetHUDInGameVisibility");
}

int CutsceneManager::onMakeTargetCameraFollowPath(int, const AIVariable*) {
    return NotBuilt("onMakeTargetCameraFollowPath");
}
