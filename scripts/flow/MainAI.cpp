// MainAI: the top-level game flow.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Model functions
// [SECTION] Mission and player set-up
// [SECTION] Start-up
// [SECTION] Configuration files
// [SECTION] Splash screen and menu models
// [SECTION] Mission selection and game start
// [SECTION] Loading
// [SECTION] Scene and player initialisation
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Not built yet

#include "flow/MainAI.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using OVXX::application;
using OVXX::group;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::input;
using OVXX::object;
using OVXX::scene;
using OVXX::string;
using OVXX::table;
using OVXX::user;
using OVXX::xml;

namespace {

using namespace model_helpers;


// OS types of other platforms whose branches this platform never takes.
constexpr float kOSTypeIOS = 7.0f;
constexpr float kOSTypeConsole = 5.0f;

// The attribute's value text, or nil when the element has no such
// attribute.
AIVariable AttributeOrNil(const AIVariable& element, const char* name) {
    const AIVariable attribute = xml.getElementAttributeWithName(element, S(name));
    return attribute.type == AIVariable::kTypeNil ? OVXX::kNil : xml.getAttributeValue(attribute);
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* MainAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"Menu", &OVXX::Thunk<MainAI, &MainAI::Menu_onEnter>, &OVXX::Thunk<MainAI, &MainAI::Menu_onLoop>,
         &OVXX::Thunk<MainAI, &MainAI::Menu_onLeave>},
        {"idle", &OVXX::Thunk<MainAI, &MainAI::idle_onEnter>, &OVXX::Thunk<MainAI, &MainAI::idle_onLoop>,
         &OVXX::Thunk<MainAI, &MainAI::idle_onLeave>},
        {"Reset", &OVXX::Thunk<MainAI, &MainAI::Reset_onEnter>, &OVXX::Thunk<MainAI, &MainAI::Reset_onLoop>,
         &OVXX::Thunk<MainAI, &MainAI::Reset_onLeave>},
        {"Paused", &OVXX::Thunk<MainAI, &MainAI::Paused_onEnter>, &OVXX::Thunk<MainAI, &MainAI::Paused_onLoop>,
         &OVXX::Thunk<MainAI, &MainAI::Paused_onLeave>},
        {"Loading", &OVXX::Thunk<MainAI, &MainAI::Loading_onEnter>, &OVXX::Thunk<MainAI, &MainAI::Loading_onLoop>,
         &OVXX::Thunk<MainAI, &MainAI::Loading_onLeave>},
        {"Cutscene", &OVXX::Thunk<MainAI, &MainAI::Cutscene_onEnter>, &OVXX::Thunk<MainAI, &MainAI::Cutscene_onLoop>,
         &OVXX::Thunk<MainAI, &MainAI::Cutscene_onLeave>},
        {"GameOver", &OVXX::Thunk<MainAI, &MainAI::GameOver_onEnter>, &OVXX::Thunk<MainAI, &MainAI::GameOver_onLoop>,
         &OVXX::Thunk<MainAI, &MainAI::GameOver_onLeave>},
        {"EndLoading", &OVXX::Thunk<MainAI, &MainAI::EndLoading_onEnter>, &OVXX::Thunk<MainAI, &MainAI::EndLoading_onLoop>,
         &OVXX::Thunk<MainAI, &MainAI::EndLoading_onLeave>},
        {"GameRunning", &OVXX::Thunk<MainAI, &MainAI::GameRunning_onEnter>, &OVXX::Thunk<MainAI, &MainAI::GameRunning_onLoop>,
         &OVXX::Thunk<MainAI, &MainAI::GameRunning_onLeave>},
        {"RatingScreen", &OVXX::Thunk<MainAI, &MainAI::RatingScreen_onEnter>, &OVXX::Thunk<MainAI, &MainAI::RatingScreen_onLoop>,
         &OVXX::Thunk<MainAI, &MainAI::RatingScreen_onLeave>},
        {"SplashScreen", &OVXX::Thunk<MainAI, &MainAI::SplashScreen_onEnter>, &OVXX::Thunk<MainAI, &MainAI::SplashScreen_onLoop>,
         &OVXX::Thunk<MainAI, &MainAI::SplashScreen_onLeave>},
        {"Initialization", &OVXX::Thunk<MainAI, &MainAI::Initialization_onEnter>, &OVXX::Thunk<MainAI, &MainAI::Initialization_onLoop>,
         &OVXX::Thunk<MainAI, &MainAI::Initialization_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* MainAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<MainAI, &MainAI::onInit>},
        {"onEndGame", &OVXX::Thunk<MainAI, &MainAI::onEndGame>},
        {"onGameOver", &OVXX::Thunk<MainAI, &MainAI::onGameOver>},
        {"onVideoEnd", &OVXX::Thunk<MainAI, &MainAI::onVideoEnd>},
        {"onGamePause", &OVXX::Thunk<MainAI, &MainAI::onGamePause>},
        {"onStartGame", &OVXX::Thunk<MainAI, &MainAI::onStartGame>},
        {"onEnterFrame", &OVXX::Thunk<MainAI, &MainAI::onEnterFrame>},
        {"onJoypadMove", &OVXX::Thunk<MainAI, &MainAI::onJoypadMove>},
        {"onLaunchDemo", &OVXX::Thunk<MainAI, &MainAI::onLaunchDemo>},
        {"onLeavePause", &OVXX::Thunk<MainAI, &MainAI::onLeavePause>},
        {"onFinishReset", &OVXX::Thunk<MainAI, &MainAI::onFinishReset>},
        {"onGoBackToMenu", &OVXX::Thunk<MainAI, &MainAI::onGoBackToMenu>},
        {"onLoadFinished", &OVXX::Thunk<MainAI, &MainAI::onLoadFinished>},
        {"onModeCutScene", &OVXX::Thunk<MainAI, &MainAI::onModeCutScene>},
        {"onClickedButton", &OVXX::Thunk<MainAI, &MainAI::onClickedButton>},
        {"onLoadMissionXML", &OVXX::Thunk<MainAI, &MainAI::onLoadMissionXML>},
        {"onResetPeltoShop", &OVXX::Thunk<MainAI, &MainAI::onResetPeltoShop>},
        {"onActionPauseGame", &OVXX::Thunk<MainAI, &MainAI::onActionPauseGame>},
        {"onContinueCallback", &OVXX::Thunk<MainAI, &MainAI::onContinueCallback>},
        {"onPauseMissionTime", &OVXX::Thunk<MainAI, &MainAI::onPauseMissionTime>},
        {"onEndOfSplashScreen", &OVXX::Thunk<MainAI, &MainAI::onEndOfSplashScreen>},
        {"onObjectInitialized", &OVXX::Thunk<MainAI, &MainAI::onObjectInitialized>},
        {"onSetLoadingVisible", &OVXX::Thunk<MainAI, &MainAI::onSetLoadingVisible>},
        {"onLoadNavigationGraph", &OVXX::Thunk<MainAI, &MainAI::onLoadNavigationGraph>},
        {"onNewContentInstalled", &OVXX::Thunk<MainAI, &MainAI::onNewContentInstalled>},
        {"onApplicationWillPause", &OVXX::Thunk<MainAI, &MainAI::onApplicationWillPause>},
        {"onGameOverMenuContinue", &OVXX::Thunk<MainAI, &MainAI::onGameOverMenuContinue>},
        {"onSwitchtoBoatMiniGame", &OVXX::Thunk<MainAI, &MainAI::onSwitchtoBoatMiniGame>},
        {"onApplicationHasResumed", &OVXX::Thunk<MainAI, &MainAI::onApplicationHasResumed>},
        {"onGoBackToStartForInput", &OVXX::Thunk<MainAI, &MainAI::onGoBackToStartForInput>},
        {"onEndReturnToMenuLoading", &OVXX::Thunk<MainAI, &MainAI::onEndReturnToMenuLoading>},
        {"onGameOverRestartClicked", &OVXX::Thunk<MainAI, &MainAI::onGameOverRestartClicked>},
        {"onInitializeRichPresence", &OVXX::Thunk<MainAI, &MainAI::onInitializeRichPresence>},
        {"onUserAIModelInitialized", &OVXX::Thunk<MainAI, &MainAI::onUserAIModelInitialized>},
        {"onEventManagerFirstUpdate", &OVXX::Thunk<MainAI, &MainAI::onEventManagerFirstUpdate>},
        {"onGoBackToMenuWithLoading", &OVXX::Thunk<MainAI, &MainAI::onGoBackToMenuWithLoading>},
        {"onUserSignInStatusChanged", &OVXX::Thunk<MainAI, &MainAI::onUserSignInStatusChanged>},
        {"onDelayGamePauseProcessing", &OVXX::Thunk<MainAI, &MainAI::onDelayGamePauseProcessing>},
        {"onLoadNavigationGraphForDLC", &OVXX::Thunk<MainAI, &MainAI::onLoadNavigationGraphForDLC>},
        {"onSetMissionLoadingProgress", &OVXX::Thunk<MainAI, &MainAI::onSetMissionLoadingProgress>},
        {"onRegisterEndLoadingListener", &OVXX::Thunk<MainAI, &MainAI::onRegisterEndLoadingListener>},
        {"onContentStorageStatusChanged", &OVXX::Thunk<MainAI, &MainAI::onContentStorageStatusChanged>},
        {"onUnRegisterEndLoadingListener", &OVXX::Thunk<MainAI, &MainAI::onUnRegisterEndLoadingListener>},
        {"onContinueAfterDestructionScroll", &OVXX::Thunk<MainAI, &MainAI::onContinueAfterDestructionScroll>},
        {"onGameOverAfterDestructionScrollPopup", &OVXX::Thunk<MainAI, &MainAI::onGameOverAfterDestructionScrollPopup>},
        {"onDelaySignInStatusChangementProcessing", &OVXX::Thunk<MainAI, &MainAI::onDelaySignInStatusChangementProcessing>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* MainAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"bReload", kBoolean},
        {"tPlayers", kTable},
        {"bWillLoad", kBoolean},
        {"nGameType", kNumber},
        {"nNbScenes", kNumber},
        {"sGameName", kString},
        {"bResetDone", kBoolean},
        {"tSceneName", kTable},
        {"bTabletMode", kBoolean},
        {"bTimePaused", kBoolean},
        {"bXMLsLoaded", kBoolean},
        {"nFrameCount", kNumber},
        {"nNbCutscene", kNumber},
        {"bPeltoScreen", kBoolean},
        {"bSceneLoaded", kBoolean},
        {"nCurrentTime", kNumber},
        {"nLoadingStep", kNumber},
        {"sArcanesUsed", kString},
        {"sMenuManager", kString},
        {"sShadersList", kString},
        {"bFirstRefresh", kBoolean},
        {"bLevelRunning", kBoolean},
        {"bLevelStarted", kBoolean},
        {"bPauseAtStart", kBoolean},
        {"bSignInChange", kBoolean},
        {"bWarnGameOver", kBoolean},
        {"bAIModelLoaded", kBoolean},
        {"bDelayingPause", kBoolean},
        {"bIsInStartMenu", kBoolean},
        {"htArcaneLocked", kHashtable},
        {"sPauseOldState", kString},
        {"tPlayersResult", kTable},
        {"tSceneManagers", kTable},
        {"xDefaultConfig", kXml},
        {"xInputSettings", kXml},
        {"xLightSettings", kXml},
        {"xPreloadModels", kXml},
        {"bDontDoGameOver", kBoolean},
        {"nMissionsToLoad", kNumber},
        {"sRewardIconName", kString},
        {"xCurLevelConfig", kXml},
        {"xPlatformConfig", kXml},
        {"xShadersListXml", kXml},
        {"bArtificialPause", kBoolean},
        {"bCampaignMission", kBoolean},
        {"bHidePassiveMenu", kBoolean},
        {"bIsIntroFinished", kBoolean},
        {"bIsProjectLoaded", kBoolean},
        {"bReturningToMenu", kBoolean},
        {"bShowPauseScreen", kBoolean},
        {"htInputsNameById", kHashtable},
        {"nNbUseOfContinue", kNumber},
        {"sNextMissionName", kString},
        {"tPreloadedModels", kTable},
        {"bShowSplashScreen", kBoolean},
        {"nTotalLoadingTime", kNumber},
        {"xCurMissionConfig", kXml},
        {"bAutoModeAvailable", kBoolean},
        {"htContinueSettings", kHashtable},
        {"tGraphicConfigData", kTable},
        {"xGraphicConfigData", kXml},
        {"bHideConsumableMenu", kBoolean},
        {"nCurrentScreenRatio", kNumber},
        {"htEndLoadingListener", kHashtable},
        {"htWaitingUserAIModel", kHashtable},
        {"nPreviousiOSRotation", kNumber},
        {"nTimeForRatingScreen", kNumber},
        {"tGraphicConfigSuffix", kTable},
        {"xVersionUserSettings", kXml},
        {"bReloadSceneAtRestart", kBoolean},
        {"htWaitingObjectAIModel", kHashtable},
        {"nCurrentTimeWithinTick", kNumber},
        {"sRewardDescriptionText", kString},
        {"xButtonNavigationGraph", kXml},
        {"xContinueSettingsItems", kXml},
        {"xUserSettingsXmlHandle", kXml},
        {"sCurrentCameraModelName", kString},
        {"nCurrentRatingScreenTime", kNumber},
        {"tEndLoadingListenersArgs", kTable},
        {"bClearEndLoadingListeners", kBoolean},
        {"sNextStateAfterEndLoading", kString},
        {"htGraphicConfigIndexByName", kHashtable},
        {"nNbCharFactoryInitRemaining", kNumber},
        {"nRunningVariablesDictionary", kNumber},
        {"xDefaultSessionUserSettings", kXml},
        {"bInitSafeZoneWaitingListener", kBoolean},
        {"nLastChangeiOSRotationCounter", kNumber},
        {"tInAppManagerListenersForReset", kTable},
        {"nNBMaxUseOfContinuesInOneSession", kNumber},
        {"bEventAlreadyLoggedForThisMission", kBoolean},
        {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(MainAI)

// [SECTION] Helpers

AIVariable MainAI::User() {
    return GetLinkedUser();
}

AIVariable MainAI::Var(const char* name) {
    return GetVariable(S(name));
}

void MainAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

// nLoadingStep holds the seconds waited; the states that wait set it back
// to 0 when they are left.
void MainAI::NoteWaiting(const char* const* tables, int count) {
    const float before = Var("nLoadingStep").ToNumber();
    const float after = before + application.getLastFrameTime().ToNumber();
    Set("nLoadingStep", N(after));
    if (before > kWaitingWarningSeconds || after <= kWaitingWarningSeconds) {
        return;
    }
    std::string keys;
    for (int t = 0; t < count; ++t) {
        const AIVariable map = Var(tables[t]);
        const int size = static_cast<int>(hashtable.getSize(map).ToNumber());
        for (int i = 0; i < size; ++i) {
            const char* key = hashtable.getKeyAt(map, N(static_cast<float>(i))).ToString();
            keys += keys.empty() ? "" : ", ";
            keys += key != nullptr ? key : "";
        }
    }
    OVXX::log.warning(S("[LOADING] still waiting for: "), S(keys.c_str()));
}

// [SECTION] Model functions

void MainAI::setMenuMode(const AIVariable& bMenu) {
    if (bMenu.IsTrue()) {
        peltoKinect::setPointerSmoothFactor(N(0.6f));
        peltoKinect::setNuiVisualizerPosition(N(0.05f), N(0.05f));
        peltoKinect::setNuiGuideOnPauseGesture(B(true));
    } else {
        peltoKinect::setPointerSmoothFactor(N(0.0f));
        peltoKinect::setNuiVisualizerPosition(N(0.8f), N(0.8f));
        peltoKinect::setNuiGuideOnPauseGesture(B(false));
    }
    user.sendEvent(User(), S("DebugConsoleAI"), S("onInGame"), B(!bMenu.IsTrue()));
}

void MainAI::updateRichPresence(const AIVariable& nPlayer, const AIVariable& vPresence) {
    const AIVariable player = nPlayer - 1.0f;
    if (!peltoUser::isUserSignedIn(player).IsTrue()) {
        return;
    }
    const AIVariable d = peltoSave::getSessionDictionary(S("RunningVariables"), OVXX::kNil);
    const AIVariable nMission = peltoSave::getSessionNumber(d, S("nCurrentMission"));
    const AIVariable nTower = peltoSave::getSessionNumber(d, S("nCurrentTower"));
    const AIVariable presence = vPresence.IsTrue() ? vPresence : peltoSave::getSessionNumber(d, S("nUserContext"));
    peltoSocial::setUserContext(player, korvaConstants::kUserContextIdPresence, presence);
    peltoSocial::setUserProperty(player, korvaConstants::kUserPropertyCurrentMission, nMission);
    const AIVariable* towers[] = {&korvaConstants::kUserContextTower00, &korvaConstants::kUserContextTower01,
                                  &korvaConstants::kUserContextTower02};
    for (int tower = 0; tower < 3; ++tower) {
        if (nTower == static_cast<float>(tower)) {
            peltoSocial::setUserContext(player, korvaConstants::kUserContextIdTower, *towers[tower]);
        }
    }
}

void MainAI::goBackToMenu(const AIVariable& bToStartMenu) {
    const bool toStartMenu = bToStartMenu.IsTrue();
    const AIVariable hUser = User();
    SendStateChange(S("Menu"));
    if (toStartMenu && peltoSave::earlyLoadStoredUserSettings().IsTrue()) {
        peltoSave::resetStoredUserSettings();
        if (user.loadEnvironment(hUser, S("KorvaData")).IsTrue()) {
            peltoSave::loadStoredUserSettings();
        }
        peltoTools::loadLangFile(S("HUDManagerAI"), S("xLocData"), S("TextData_"));
    }
    user.sendEvent(hUser, S("KorvaMenuAI"), S("onStart"), B(toStartMenu), B(!toStartMenu));
    user.postEvent(hUser, N(1.0f), S("InputManager"), S("onEnable"), B(true));
    Set("nNbUseOfContinue", N(0.0f));
    if (!toStartMenu) {
        Set("bIsInStartMenu", B(false));
        return;
    }
    user.sendEventImmediate(hUser, S("LeaderBoardsAI"), S("onReturnToStartMenu"));
    user.sendEventImmediate(hUser, S("GenericPopupAI"), S("onEmptyPopupQueue"));
    Set("bIsInStartMenu", B(true));
    user.postEvent(hUser, N(0.1f), S("StartMenuAI"), S("onStart"));
    if (peltoKinect::isKinectConnected().IsTrue()) {
        user.postEvent(hUser, N(0.1f), S("StartMenuAI"), S("onKinectConnected"), B(true));
    }
}

void MainAI::clearEndLoadingListeners() {
    OVXX::log.message(S("[LOADING] clearing End loading listeners."));
    hashtable.empty(Var("htEndLoadingListener"));
    table.empty(Var("tEndLoadingListenersArgs"));
}

void MainAI::notifyScreenRatio() {
    user.sendEvent(User(), S("HUDManagerInGameAI"), S("onChangeScreenRatio"), Var("nCurrentScreenRatio"));
}

void MainAI::loadNavigationGraph(const AIVariable& sName, const AIVariable& sPrefix) {
    AIVariable resource = AIVariable::Concat(S("Graph_"), sName);
    if (sPrefix.type != AIVariable::kTypeNil) {
        resource = AIVariable::Concat(sPrefix, resource);
    }
    const AIVariable name = peltoResource::getResourceName(resource);
    const AIVariable document = Var("xButtonNavigationGraph");
    if (!xml.createFromResource(document, name).IsTrue()) {
        OVXX::log.error(S("[HUD] Button Navigation Graph failed: "), sName);
        return;
    }
    const AIVariable hUser = User();
    const AIVariable root = xml.getRootElement(document);
    const bool hoverTable = user.hasAIModel(hUser, S("MenuManagerXBox")).IsTrue();
    for (AIVariable button = xml.getElementFirstChildWithName(root, S("Button"));
         button.type != AIVariable::kTypeNil; button = xml.getElementNextSiblingWithName(button, S("Button"))) {
        const AIVariable buttonName = AttributeOrNil(button, "name");
        if (hoverTable) {
            const AIVariable disableHover = AttributeOrNil(button, "disableHover");
            const char* text = disableHover.type != AIVariable::kTypeNil ? disableHover.ToString() : nullptr;
            if (text != nullptr && std::strcmp(text, "true") == 0) {
                const AIVariable disabled =
                    user.getAIVariable(hUser, S("MenuManagerXBox"), S("htHoverButtonDisabled"));
                hashtable.add(disabled, buttonName, B(true));
            }
        }
        for (AIVariable link = xml.getElementFirstChildWithName(button, S("Navigation"));
             link.type != AIVariable::kTypeNil; link = xml.getElementNextSiblingWithName(link, S("Navigation"))) {
            peltoHud::graphNavigationSetNextButton(buttonName, AttributeOrNil(link, "withNavigationSemantics"),
                                                   AttributeOrNil(link, "towards"));
        }
    }
    for (AIVariable hudElement = xml.getElementFirstChildWithName(root, S("HUD"));
         hudElement.type != AIVariable::kTypeNil; hudElement = xml.getElementNextSiblingWithName(hudElement, S("HUD"))) {
        const AIVariable hudName = AttributeOrNil(hudElement, "name");
        for (AIVariable link = xml.getElementFirstChildWithName(hudElement, S("ToHUD"));
             link.type != AIVariable::kTypeNil; link = xml.getElementNextSiblingWithName(link, S("ToHUD"))) {
            peltoHud::graphNavigationSetNextButton(hudName, AttributeOrNil(link, "name"),
                                                   AttributeOrNil(link, "defaultButton"));
        }
    }
}

// [SECTION] Mission and player set-up

void MainAI::fillSceneNames() {
    const AIVariable names = Var("tSceneName");
    table.empty(names);
    if (!Var("bXMLsLoaded").IsTrue()) {
        OVXX::log.error(S("XML Not Loaded"));
        return;
    }
    const AIVariable gameType = Var("nGameType");
    if (gameType != korvaConstants::kGameTypeSingle && gameType != korvaConstants::kGameTypeMultiCoop &&
        gameType != korvaConstants::kGameTypeMultiVersus) {
        OVXX::log.error(S("[GAME] Invalid Game Type!"));
    }
    const AIVariable root = xml.getRootElement(Var("xCurLevelConfig"));
    if (root.type == AIVariable::kTypeNil) {
        OVXX::log.error(S("MainAI: cannot load level settings"));
        return;
    }
    const AIVariable sceneElement = xml.getElementFirstChildWithName(root, S("Scene"));
    if (sceneElement.type == AIVariable::kTypeNil) {
        OVXX::log.error(S("MainAI: no scene defined in the level settings"));
        return;
    }
    const AIVariable name = peltoResource::getResourceName(AttributeOrNil(sceneElement, "Name"));
    if (gameType == korvaConstants::kGameTypeMultiVersus) {
        table.add(names, AIVariable::Concat(name, S("_Multi1")));
        table.add(names, AIVariable::Concat(name, S("_Multi2")));
        Set("nNbScenes", N(2.0f));
    } else {
        table.add(names, name);
        Set("nNbScenes", N(1.0f));
    }
}

void MainAI::createPlayerUser(const AIVariable& nPlayer) {
    const AIVariable h = application.createUser();
    hud.setCursorVisible(h, B(false));
    // A table cannot hold a user handle: the user's index stands for it.
    table.add(Var("tPlayers"), application.getUserCount() - 1.0f);
    table.add(Var("tPlayersResult"), N(-1.0f));
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"), OVXX::kNil);
    if (peltoSave::getSessionBool(running, S("bTabletMode")).IsTrue() && !input.enableMultiTouch(h, B(true)).IsTrue()) {
        OVXX::log.warning(S("[INPUTS] The device does not handle multitouch."));
    }
    const bool single = Var("nGameType") == korvaConstants::kGameTypeSingle;
    if (single) {
        user.setViewport(h, N(0.0f), N(0.0f), N(1.0f), N(1.0f));
    } else if (nPlayer == 1.0f) {
        user.setViewport(h, N(0.0f), N(0.0f), N(0.5f), N(1.0f));
    } else {
        user.setViewport(h, N(0.5f), N(0.0f), N(0.5f), N(1.0f));
    }
    user.setBufferClearMode(User(), N(0.0f));
    user.setRenderingPriority(h, N(127.0f));
    for (const char* model : {"CutsceneManager", "PlayerAI", "SoundManagerAI", "InGameCursorAI"}) {
        user.addAIModel(h, S(model));
    }
    const AIVariable index = nPlayer - 1.0f;
    const OVXX::AIResults<2> playerInput = peltoInput::getInput(index);
    if (playerInput[0] == peltoInput::kInputPad || playerInput[0] == peltoInput::kInputPSMove) {
        user.addAIModel(h, S("VibrationAI"));
        user.sendEvent(h, S("VibrationAI"), S("onInitPlayer"), index);
    }
    if (Var("bAutoModeAvailable").IsTrue()) {
        user.addAIModel(h, S("AutoModeAI"));
    }
    if (Var("nGameType") == korvaConstants::kGameTypeMultiVersus || nPlayer == 1.0f) {
        const AIVariable sceneName = table.getAt(Var("tSceneName"), index);
        OVXX::log.message(S("[LOADING] Start preloading scene "), sceneName);
        if (!user.preloadScene(h, sceneName, Var("tPreloadedModels"), N(20.0f)).IsTrue()) {
            OVXX::log.error(S("[GAME] Error when trying to preload the scene."));
        }
    }
}

void MainAI::initPlayer(const AIVariable& nPlayer, const AIVariable& hUser, const AIVariable& hScene,
                        const AIVariable& vMissionArg) {
    AIVariable camera = Var("sCurrentCameraModelName");
    if (application.getUserCount().ToNumber() > 2.0f) {
        camera = AIVariable::Concat(camera, S("_Multi"));
    }
    AIVariable o = peltoResource::createObjectWithAlias(hScene, camera);
    if (o.type == AIVariable::kTypeNil && string.findFirst(camera, S("DLC01/"), N(0.0f)).ToNumber() >= 0.0f) {
        const AIVariable withoutPrefix = string.getSubString(camera, N(6.0f), string.getLength(camera) - 6.0f);
        o = peltoResource::createObjectWithAlias(hScene, withoutPrefix);
        if (o.type == AIVariable::kTypeNil) {
            OVXX::log.error(S("[Camera] Unable to create camera "), withoutPrefix, S("."));
        } else {
            OVXX::log.message(S("[Camera] Successfully created "), withoutPrefix,
                              S(" without \"DLC01/\" prefix...."));
        }
    }
    o = group.getSubObjectAt(o, N(0.0f));
    scene.setObjectTagEx(hScene, o, AIVariable::Concat(S("Camera_Player"), nPlayer));
    object.sendEvent(o, S("CameraController"), S("onInitializeCameraController"), nPlayer);
    user.sendEvent(hUser, S("PlayerAI"), S("onInitializePlayer"), nPlayer);
    user.sendEvent(hUser, S("InGameCursorAI"), S("onInitialize"), nPlayer);
    user.sendEvent(hUser, S("CutsceneManager"), S("onLoadMission"), nPlayer, vMissionArg);
}

void MainAI::resetPlayer(const AIVariable& nPlayer, const AIVariable& hUser) {
    user.sendEvent(hUser, S("PlayerAI"), S("onReset"));
    user.sendEvent(hUser, S("CutsceneManager"), S("onReset"));
    user.sendEvent(hUser, S("SoundManagerAI"), S("onStopAllSound"), B(true));
    const AIVariable camera =
        scene.getTaggedObject(user.getScene(hUser), AIVariable::Concat(S("Camera_Player"), nPlayer));
    object.sendEvent(camera, S("CameraController"), S("onReset"));
}

void MainAI::resetMissionModels() {
    user.sendEvent(User(), S("MissionManagerAI"), S("onReset"));
    user.sendEvent(User(), S("HUDInGame"), S("onResetCurrentHUDInGame"));
}

void MainAI::startMissionModels() {
    const AIVariable hUser = User();
    user.sendEvent(hUser, S("MissionManagerAI"), S("onStart"));
    if (Var("nGameType") == korvaConstants::kGameTypeSingle) {
        user.sendEvent(hUser, S("HUDTipsTutoManager"), S("onStart"));
    }
    const AIVariable debug = peltoSave::getSessionDictionary(S("DebugConfiguration"), OVXX::kNil);
    if (peltoSave::getSessionBool(debug, S("bMonetizedGameplay")).IsTrue()) {
        user.sendEvent(hUser, S("FreemiumGameplayManagerAI"), S("onStart"));
    }
    if (!Var("bReload").IsTrue()) {
        user.sendEvent(hUser, S("MainMenuAI"), S("onCloseInterface"), Var("nTotalLoadingTime"));
    }
    Set("bWarnGameOver", B(false));
}

void MainAI::loadInputSettings() {
    fillInputNames();
    if (!xml.createFromResource(Var("xInputSettings"), S("InputsSettings")).IsTrue()) {
        OVXX::log.error(S("[INPUT] Inputs settings loading failed."));
    }
}

void MainAI::fillInputNames() {
    const AIVariable names = Var("htInputsNameById");
    const std::pair<const AIVariable*, const char*> inputs[] = {{&peltoInput::kInputKinect, "Kinect"},
                                                                {&peltoInput::kInputMouse, "Mouse"},
                                                                {&peltoInput::kInputPSMove, "PSMove"},
                                                                {&peltoInput::kInputPad, "Pad"},
                                                                {&peltoInput::kInputTouch, "Touch"}};
    for (const auto& [type, name] : inputs) {
        hashtable.add(names, AIVariable::Concat(S(""), *type), S(name));
    }
}

void MainAI::loadShadersList() {
    if (!application.isModelReferenced(S("PKG_Data_Tablet_ShadersList")).IsTrue()) {
        return;
    }
    const AIVariable document = Var("xShadersListXml");
    if (!xml.createFromResource(document, S("ShadersMobile")).IsTrue()) {
        OVXX::log.warning(S("[SHADER] loading ShadersMobile.xml failed."));
    }
    const AIVariable root = xml.getRootElement(document);
    if (root.type == AIVariable::kTypeNil) {
        return;
    }
    const AIVariable list = AttributeOrNil(root, "List");
    if (list.type != AIVariable::kTypeNil) {
        Set("sShadersList", list);
    }
}

void MainAI::readMissionReward(const AIVariable& sMission, const AIVariable& xMission) {
    const AIVariable reward = xml.getElementFirstChildWithName(xMission, S("Reward"));
    if (reward.type == AIVariable::kTypeNil || !Var("bCampaignMission").IsTrue()) {
        Set("sRewardDescriptionText", S(""));
        Set("sRewardIconName", S(""));
        return;
    }
    const AIVariable start = string.findFirst(sMission, S("Mission"), N(0.0f)) + 7.0f;
    const AIVariable number = string.getSubString(sMission, start, N(2.0f));
    const AIVariable progression = peltoSave::getStoredDictionary(S("CampaignProgression"));
    const AIVariable finished =
        AIVariable::Concat(AIVariable::Concat(S("bMission"), number), S("Finished"));
    if (peltoSave::getStoredBool(progression, finished).IsTrue()) {
        return;
    }
    const AIVariable text = AttributeOrNil(xml.getElementFirstChildWithName(reward, S("Description")), "Text");
    const AIVariable icon = AttributeOrNil(xml.getElementFirstChildWithName(reward, S("Icon")), "Name");
    Set("sRewardDescriptionText", text.type != AIVariable::kTypeNil ? text : S(""));
    Set("sRewardIconName", icon.type != AIVariable::kTypeNil ? icon : S(""));
}

AIVariable MainAI::getPlayerNumberForSlot(const AIVariable& nSlot) {
    const OVXX::AIResults<2> first = peltoInput::getInput(N(0.0f));
    if (first[0] == peltoInput::kInputKinect) {
        if (first[1] == nSlot) {
            return N(1.0f);
        }
        if (!peltoUser::isUserSignedIn(N(0.0f)).IsTrue()) {
            return N(0.0f);
        }
    }
    return peltoInput::getPlayerId(peltoInput::kInputAll, nSlot) + 1.0f;
}

// [SECTION] Start-up

// [SECTION] Configuration files

// [SECTION] Splash screen and menu models

// [SECTION] Mission selection and game start

// [SECTION] Loading

// [SECTION] Scene and player initialisation

namespace {

// Largest finite float: the speed ratio before any player is counted.
constexpr float kNoSpeedYet = 3.4028235e38f;

// A document variable never loaded (or emptied) holds an empty root: it
// counts as no document.
bool HasContent(const AIVariable& root) {
    return root.type != AIVariable::kTypeNil && xml.getElementChildCount(root).ToNumber() > 0.0f;
}

// The construction tag of a tower rebuilt after continues: the continue
// settings of the tower, or of "Default", for the highest use count up to
// nNbUseOfContinue; nil when there is none.
AIVariable ContinueReconstructionTag(MainAI& m, const AIVariable& sTower) {
    const float uses = m.GetVariable(S("nNbUseOfContinue")).ToNumber();
    if (!(uses > 0.0f)) {
        return OVXX::kNil;
    }
    const AIVariable settings = m.GetVariable(S("htContinueSettings"));
    AIVariable base = sTower;
    for (;;) {
        for (float n = uses; n > 0.0f; n -= 1.0f) {
            const AIVariable key = AIVariable::Concat(base, N(n));
            const AIVariable value = hashtable.get(settings, key);
            OVXX::log.message(S("[TOWER] "), key, S(" "), value);
            if (value.type != AIVariable::kTypeNil) {
                return value;
            }
        }
        if (base == "Default") {
            OVXX::log.error(S("[TOWER] You are kidding me??? You must create settings..."));
            return OVXX::kNil;
        }
        base = S("Default");
    }
}

}  // namespace

AIVariable MainAI::loadInputSettingsForScene() {
    const AIVariable root = xml.getRootElement(Var("xInputSettings"));
    if (!HasContent(root)) {
        OVXX::log.error(S("MainAI.loadInputSettingsForScene: cannot load inputs settings"));
        return N(1.0f);
    }
    const AIVariable players = Var("tPlayers");
    const int count = static_cast<int>(table.getSize(players).ToNumber());
    float ratio = kNoSpeedYet;
    for (int i = 0; i < count; ++i) {
        const AIVariable k = table.getAt(players, N(static_cast<float>(i)));
        const OVXX::AIResults<2> kind = korvaGame::getPlayerInput(k - 1.0f);
        const AIVariable name = hashtable.get(Var("htInputsNameById"), AIVariable::Concat(S(""), kind[0]));
        float speed = 1.0f;
        if (name.type == AIVariable::kTypeString) {
            const AIVariable element = xml.getElementFirstChildWithName(root, name);
            const AIVariable characters = element.type == AIVariable::kTypeNil
                                              ? OVXX::kNil
                                              : xml.getElementFirstChildWithName(element, S("CharactersSpeed"));
            const AIVariable value =
                characters.type == AIVariable::kTypeNil ? OVXX::kNil : AttributeOrNil(characters, "Speed");
            const AIVariable number = value.type == AIVariable::kTypeNil ? OVXX::kNil : string.toNumber(value);
            if (number.type == AIVariable::kTypeNumber) {
                speed = number.GetNumber();
            }
        }
        if (speed < ratio) {
            ratio = speed;
        }
    }
    // With no player nothing would move at the largest float's speed.
    return N(count == 0 ? 1.0f : ratio);
}

void MainAI::SceneSettings(const AIVariable& hScene, const AIVariable& nPlayer, const AIVariable& nSpeedRatio) {
    if (hScene.type == AIVariable::kTypeNil) {
        OVXX::log.error(S("[LOADING] MainAI.SceneSettings: scene nil"));
        return;
    }
    const AIVariable managers = Var("tSceneManagers");
    table.empty(managers);
    const AIVariable m = peltoResource::createObjectWithAlias(hScene, S("RT_Fwk_SceneManager"));
    const OVXX::AIResults<2> level = loadLevelSceneSettings();
    object.sendEvent(m, S("SceneManagerAI"), S("onInitializeScene"), level[1]);
    table.add(managers, m);
    scene.setObjectTagEx(hScene, m, S("SceneManager"));
    const AIVariable t = createMissionTower(hScene);
    scene.setObjectTagEx(hScene, t, S("TowerManager"));
    const AIVariable tiles = peltoResource::createObjectWithAlias(hScene, S("RT_Fwk_TilesManager"));
    scene.setObjectTagEx(hScene, tiles, S("TilesManager"));
    object.sendEvent(t, S("TowerAI"), S("onAddPlayer"), nPlayer);
    object.sendEvent(m, S("CharacterFactoryAI"), S("onAddPlayer"), nPlayer);
    if (Var("nGameType") == korvaConstants::kGameTypeMultiCoop) {
        object.sendEvent(t, S("TowerAI"), S("onAddPlayer"), N(2.0f));
        object.sendEvent(m, S("CharacterFactoryAI"), S("onAddPlayer"), N(2.0f));
    }
    object.sendEvent(m, S("LightManager"), S("onLoad"));
    object.sendEvent(m, S("CharacterFactoryAI"), S("onLoadLevel"));
    object.sendEvent(m, S("CharacterFactoryAI"), S("onSetInputSpeedRatio"), nSpeedRatio);
    const AIVariable key =
        AIVariable::Concat(AIVariable::Concat(object.getIDString(m), S("_")), S("CharacterFactoryAI"));
    hashtable.add(Var("htWaitingObjectAIModel"), key, B(true));
    Set("nMissionsToLoad", Var("nMissionsToLoad") + 1.0f);
}

OVXX::AIResults<2> MainAI::loadLevelSceneSettings() {
    const AIVariable s = xml.getElementFirstChildWithName(xml.getRootElement(Var("xCurLevelConfig")), S("Scene"));
    xml.createFromResource(Var("xLightSettings"), peltoResource::getResourceName(AttributeOrNil(s, "LightSettings")));
    const auto isTrue = [&s](const char* name) {
        const AIVariable value = AttributeOrNil(s, name);
        return value.type != AIVariable::kTypeNil && string.lower(value) == "true";
    };
    const bool siege = isTrue("ShowSiegeFactories");
    const bool night = isTrue("MusicNight");
    user.sendEvent(application.getUserAt(N(0.0f)), S("MusicAI"), S("onLaunchInGame"), B(night));
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"), OVXX::kNil);
    peltoSave::setSessionBool(running, S("bLevelNight"), B(night));
    OVXX::AIResults<2> results;
    results[0] = B(siege);
    results[1] = B(!night);
    return results;
}

AIVariable MainAI::createMissionTower(const AIVariable& hScene) {
    const AIVariable root = xml.getRootElement(Var("xCurMissionConfig"));
    if (!HasContent(root)) {
        OVXX::log.error(S("MainAI: cannot load mission settings"));
        return OVXX::kNil;
    }
    const AIVariable tower = xml.getElementFirstChildWithName(root, S("Tower"));
    const AIVariable a = AttributeOrNil(tower, "ModelName");
    static constexpr const char* kKnownTowers[][2] = {{"RT_L00_Tower", "RT_L00_CameraMain"},
                                                      {"RT_L01_Tower", "RT_L01_CameraMain"},
                                                      {"RT_L02_Tower", "RT_L02_CameraMain"}};
    bool known = false;
    for (const auto& [alias, camera] : kKnownTowers) {
        if (a == alias) {
            Set("sCurrentCameraModelName", S(camera));
            known = true;
        }
    }
    if (!known) {
        const AIVariable camera = AttributeOrNil(tower, "CameraModelName");
        if (camera.type == AIVariable::kTypeNil) {
            OVXX::log.error(S("MainAI : No camera model defined for this mission!!!"));
        } else {
            Set("sCurrentCameraModelName", camera);
        }
    }
    const AIVariable speedText = AttributeOrNil(tower, "AnimationSpeed");
    const AIVariable workersText = AttributeOrNil(tower, "NumberOfWorkerPerState");
    const AIVariable speed = speedText.type == AIVariable::kTypeNil ? OVXX::kNil : string.toNumber(speedText);
    const AIVariable workers = workersText.type == AIVariable::kTypeNil ? OVXX::kNil : string.toNumber(workersText);
    AIVariable tag = AttributeOrNil(tower, "ConstructionTag");
    const AIVariable continueTag = ContinueReconstructionTag(*this, a);
    if (continueTag.type != AIVariable::kTypeNil) {
        tag = continueTag;
    }
    const AIVariable t = peltoResource::createObjectWithAlias(hScene, a);
    object.sendEvent(t, S("TowerAI"), S("onInitializeTower"), speed, workers, tag, a);
    return t;
}

void MainAI::startLevelManagers() {
    user.sendEvent(User(), S("MissionManagerAI"), S("onLoadLevel"));
    const AIVariable debug = peltoSave::getSessionDictionary(S("DebugConfiguration"), OVXX::kNil);
    if (!peltoSave::getSessionBool(debug, S("bMonetizedGameplay")).IsTrue()) {
        return;
    }
    const AIVariable first = application.getUserAt(N(0.0f));
    user.sendEvent(User(), S("FreemiumGameplayManagerAI"), S("onLoadFaithConfig"),
                   S(Var("bCampaignMission").IsTrue() ? "Campaign" : "Endless"), Var("sNextMissionName"));
    const AIVariable s = user.getScene(application.getUserAt(N(1.0f)));
    user.sendEvent(first, S("UsableItemsManagerAI"), S("onInitObjects"), scene.getTaggedObject(s, S("Player1")),
                   scene.getTaggedObject(s, S("SceneManager")), scene.getTaggedObject(s, S("TowerManager")));
    user.sendEvent(first, S("TouchFXManagerAI"), S("onReset"));
}

int MainAI::Initialization_onEnter() {
    const AIVariable dashes = S("-------------------------------------------------------");
    OVXX::log.message(dashes);
    OVXX::log.message(S("-- INITIALIZATION"));
    OVXX::log.message(S("-- Scene and player objects creation and initialization"));
    OVXX::log.message(dashes);
    if (OVXX::system.getOSType() == kOSTypeConsole) {
        application.setOption(application.kOptionRenderingEnabled, N(0.0f));
    }
    Set("bInitSafeZoneWaitingListener", B(false));
    const AIVariable ratio = loadInputSettingsForScene();
    const int scenes = static_cast<int>(Var("nNbScenes").ToNumber());
    for (int i = 1; i <= scenes; ++i) {
        const AIVariable u = application.getUserAt(N(static_cast<float>(i)));
        SceneSettings(user.getScene(u), N(static_cast<float>(i)), ratio);
    }
    application.flushEvents();
    const AIVariable players = Var("tPlayers");
    const int count = static_cast<int>(table.getSize(players).ToNumber());
    for (int i = 0; i < count; ++i) {
        const AIVariable k = table.getAt(players, N(static_cast<float>(i)));
        const AIVariable u = application.getUserAt(k);
        const AIVariable s = user.getScene(u);
        initPlayer(k, u, s, scene.getTaggedObject(s, S("SceneManager")));
    }
    application.flushEvents();
    startLevelManagers();
    application.flushEvents();
    return 0;
}

// [SECTION] States

int MainAI::Menu_onEnter() {
    const AIVariable hUser = User();
    korvaGame::setGamePhase(korvaGame::kGamePhaseMenu);
    user.setViewport(hUser, N(0.0f), N(0.0f), N(1.0f), N(1.0f));
    user.setBufferClearMode(hUser, N(0.0f));
    user.sendEvent(hUser, S("HUDManagerAI"), S("onDestroyHUDInstance"), S("InGameSingle"));
    peltoKinect::setNuiVisualizerPosition(N(0.02f), N(0.02f));
    setMenuMode(B(true));
    const AIVariable d = peltoSave::getSessionDictionary(S("RunningVariables"), OVXX::kNil);
    peltoSave::setSessionNumber(d, S("nUserContext"), korvaConstants::kUserContextPresenceMenus);
    updateRichPresence(N(1.0f), OVXX::kNil);
    updateRichPresence(N(2.0f), korvaConstants::kUserContextPresenceIdle);
    return 0;
}

int MainAI::Reset_onLoop() {
    if (Var("bResetDone").IsTrue()) {
        Set("sNextStateAfterEndLoading", S("GameRunning"));
        SendStateChange(S("EndLoading"));
    }
    return 0;
}

int MainAI::Reset_onLeave() {
    setMenuMode(B(false));
    return 0;
}

int MainAI::Loading_onLeave() {
    peltoKinect::setPointerEnabled(B(true));
    peltoKinect::setNuiVisualizerVisible(B(true));
    user.sendEvent(User(), S("InputManager"), S("onHidePopupInput"));
    return 0;
}

int MainAI::Cutscene_onEnter() {
    peltoInput::setGestureListener(S("CutsceneManager"));
    korvaGame::setGamePhase(korvaGame::kGamePhaseCutscene);
    const bool single = Var("nGameType") == korvaConstants::kGameTypeSingle;
    korvaGame::setCurrentPlayerCount(N(single ? 1.0f : 2.0f));
    Set("nNbCutscene", Var("nNbCutscene") + 1.0f);
    return 0;
}

int MainAI::Cutscene_onLeave() {
    if (Var("nNbCutscene").ToNumber() <= 1.0f) {
        user.sendEvent(User(), S("MusicAI"), S("onPlaySound"), S("PartyBegin"));
    }
    return 0;
}

// A warm tint grows over the scene, 0.01 a frame, up to 1.
int MainAI::GameOver_onLoop() {
    const AIVariable hScene = user.getScene(User());
    if (hScene.type == AIVariable::kTypeNil) {
        return 0;
    }
    const OVXX::AIResults<4> tint = scene.getPostEffect4Parameters(hScene);
    const float intensity = tint[3].ToNumber();
    if (intensity < 1.0f) {
        scene.setPostEffect4Parameters(hScene, N(228.0f / 255.0f), N(147.0f / 255.0f), N(116.0f / 255.0f),
                                       N(intensity + 0.01f));
    }
    return 0;
}

int MainAI::GameOver_onLeave() {
    const AIVariable hUser = User();
    const AIVariable hScene = user.getScene(hUser);
    if (hScene.type != AIVariable::kTypeNil) {
        scene.setPostEffect4Parameters(hScene, N(1.0f), N(1.0f), N(1.0f), N(0.0f));
    }
    user.sendEvent(hUser, S("GameOverAI"), S("onEndGameOver"));
    return 0;
}

int MainAI::EndLoading_onLoop() {
    if (hashtable.isEmpty(Var("htEndLoadingListener")).IsTrue()) {
        PostStateChange(N(0.0f), Var("sNextStateAfterEndLoading"));
        return 0;
    }
    static constexpr const char* kWaitedFor[] = {"htEndLoadingListener"};
    NoteWaiting(kWaitedFor, 1);
    return 0;
}

int MainAI::EndLoading_onLeave() {
    if (Var("bClearEndLoadingListeners").IsTrue()) {
        clearEndLoadingListeners();
    }
    Set("nLoadingStep", N(0.0f));
    return 0;
}

int MainAI::RatingScreen_onEnter() {
    const AIVariable hUser = User();
    hud.newTemplateInstance(hUser, S("HUDRatingScreen"), S("HUDRatingScreen"));
    const AIVariable container = hud.getComponent(hUser, S("HUDRatingScreen.Container"));
    if (container.type != AIVariable::kTypeNil) {
        hud.setComponentVisible(container, B(true));
    }
    return 0;
}

int MainAI::RatingScreen_onLoop() {
    const AIVariable shown = Var("nCurrentRatingScreenTime") + application.getLastFrameTime();
    Set("nCurrentRatingScreenTime", shown);
    if (shown > Var("nTimeForRatingScreen")) {
        SendStateChange(S("SplashScreen"));
    }
    return 0;
}

int MainAI::RatingScreen_onLeave() {
    hud.destroyTemplateInstance(User(), S("HUDRatingScreen"));
    return 0;
}

int MainAI::SplashScreen_onLeave() {
    user.sendEvent(User(), S("HUDManagerAI"), S("onRemovePreloadHUDObject"));
    return 0;
}

int MainAI::Initialization_onLoop() {
    if (Var("bInitSafeZoneWaitingListener").IsTrue()) {
        return 0;
    }
    const float waiting = hashtable.getSize(Var("htWaitingObjectAIModel")).ToNumber() +
                          hashtable.getSize(Var("htWaitingUserAIModel")).ToNumber();
    if (waiting != 0.0f) {
        static constexpr const char* kWaitedFor[] = {"htWaitingObjectAIModel", "htWaitingUserAIModel"};
        NoteWaiting(kWaitedFor, 2);
        return 0;
    }
    Set("bInitSafeZoneWaitingListener", B(true));
    Set("sNextStateAfterEndLoading", S("GameRunning"));
    application.flushEvents();
    PostStateChange(N(0.2f), S("EndLoading"));
    return 0;
}

int MainAI::Initialization_onLeave() {
    setMenuMode(B(false));
    application.setOption(application.kOptionRenderingEnabled, N(1.0f));
    Set("nLoadingStep", N(0.0f));
    return 0;
}

// [SECTION] Handlers

int MainAI::onVideoEnd(int, const AIVariable*) {
    Set("bIsIntroFinished", B(true));
    OVXX::log.message(S("[VIDEO] MainAI movie is finished"));
    return 0;
}

int MainAI::onEnterFrame(int, const AIVariable*) {
    Set("nFrameCount", Var("nFrameCount") + 1.0f);
    const AIVariable ratio = application.getCurrentUserViewportAspectRatio();
    if (ratio != Var("nCurrentScreenRatio")) {
        Set("nCurrentScreenRatio", ratio);
        notifyScreenRatio();
    }
    return 0;
}

// (…, …, …, tilt, second axis): the device's rotation through the
// accelerometer joypad, on iOS only.
int MainAI::onJoypadMove(int count, const AIVariable* arguments) {
    if (OVXX::system.getOSType() != kOSTypeIOS) {
        return 0;
    }
    const AIVariable counter = Var("nLastChangeiOSRotationCounter") - 1.0f;
    Set("nLastChangeiOSRotationCounter", counter);
    if (counter.ToNumber() > 0.0f) {
        return 0;
    }
    const AIVariable previous = Var("nPreviousiOSRotation");
    float x = Arg(count, arguments, 3).ToNumber();
    if (previous == 1.0f) {
        x = -x;
    }
    if (std::fabs(Arg(count, arguments, 4).ToNumber()) >= 0.5f) {
        return 0;
    }
    float rotation = 0.0f;
    if (x > 0.7f && previous != 1.0f) {
        rotation = 1.0f;
    } else if (x < -0.7f && previous != 3.0f) {
        rotation = 3.0f;
    } else {
        return 0;
    }
    application.setOption(application.kOptionViewportRotation, N(rotation));
    Set("nPreviousiOSRotation", N(rotation));
    Set("nLastChangeiOSRotationCounter", N(10.0f));
    peltoSystem::setIOSRotation(N(rotation));
    return 0;
}

int MainAI::onFinishReset(int, const AIVariable*) {
    Set("bResetDone", B(true));
    return 0;
}

int MainAI::onLoadFinished(int, const AIVariable*) {
    Set("bIsProjectLoaded", B(true));
    if (application.getOption(application.kOptionRenderingEnabled) != 1.0f) {
        application.setOption(application.kOptionRenderingEnabled, N(1.0f));
    }
    return 0;
}

int MainAI::onModeCutScene(int count, const AIVariable* arguments) {
    const AIVariable state = user.getAIState(User(), S("MainAI"));
    if (!Var("bLevelRunning").IsTrue()) {
        return 0;
    }
    const AIVariable bCutscene = Arg(count, arguments, 0);
    const bool wantCutscene = bCutscene.type == AIVariable::kTypeNil || bCutscene.IsTrue();
    const AIVariable delaying = Var("bDelayingPause");
    if (state == "Paused" || delaying.IsTrue()) {
        if (wantCutscene) {
            OVXX::log.message(S("[GAME] not going into cutscene, bDelayingPause = "), delaying);
            Set("sPauseOldState", S("Cutscene"));
        } else {
            Set("sPauseOldState", S("GameRunning"));
        }
        return 0;
    }
    SendStateChange(S(wantCutscene ? "Cutscene" : "GameRunning"));
    return 0;
}

int MainAI::onPauseMissionTime(int count, const AIVariable* arguments) {
    Set("bTimePaused", Arg(count, arguments, 0));
    return 0;
}

int MainAI::onObjectInitialized(int count, const AIVariable* arguments) {
    const AIVariable key = AIVariable::Concat(
        AIVariable::Concat(object.getIDString(Arg(count, arguments, 0)), S("_")), Arg(count, arguments, 1));
    const AIVariable waiting = Var("htWaitingObjectAIModel");
    if (hashtable.contains(waiting, key).IsTrue()) {
        hashtable.remove(waiting, key);
    }
    return 0;
}

int MainAI::onSetLoadingVisible(int, const AIVariable*) {
    return 0;
}

int MainAI::onApplicationHasResumed(int, const AIVariable*) {
    const AIVariable state = user.getAIState(User(), S("MainAI"));
    const AIVariable projectLoaded = Var("bIsProjectLoaded");
    const AIVariable introFinished = Var("bIsIntroFinished");
    bool loadingDone = false;
    if (projectLoaded.IsTrue() || !introFinished.IsTrue()) {
        loadingDone = !string.contains(state, S("Initialization")).IsTrue();
    }
    if (loadingDone || OVXX::system.getOSType() != kOSTypeConsole) {
        OVXX::log.message(S("[KOPTION] Reactive  kOptionRenderingEnabled..."));
        application.setOption(application.kOptionRenderingEnabled, N(1.0f));
        return 0;
    }
    OVXX::log.message(S("[KOPTION] Always in loading. bIsProjectLoaded : "), projectLoaded, S(", bIsIntroFinished : "),
                introFinished, S(", MainAI state : "), state);
    return 0;
}

int MainAI::onGoBackToStartForInput(int, const AIVariable*) {
    goBackToMenu(B(true));
    return 0;
}

int MainAI::onInitializeRichPresence(int, const AIVariable*) {
    updateRichPresence(N(1.0f), OVXX::kNil);
    updateRichPresence(N(2.0f), korvaConstants::kUserContextPresenceIdle);
    return 0;
}

int MainAI::onUserAIModelInitialized(int count, const AIVariable* arguments) {
    const AIVariable key = AIVariable::Concat(AIVariable::Concat(Arg(count, arguments, 0), S("_Player")),
                                              Arg(count, arguments, 1));
    const AIVariable waiting = Var("htWaitingUserAIModel");
    if (hashtable.contains(waiting, key).IsTrue()) {
        hashtable.remove(waiting, key);
    }
    return 0;
}

int MainAI::onEventManagerFirstUpdate(int, const AIVariable*) {
    user.sendEvent(User(), S("KorvaMenuAI"), S("onGameLevelStart"));
    Set("bLevelRunning", B(true));
    return 0;
}

int MainAI::onLoadNavigationGraphForDLC(int, const AIVariable*) {
    loadNavigationGraph(S("MenuEndless_DLC"), S("DLC01/"));
    loadNavigationGraph(S("MenuMultiCoop_DLC"), S("DLC01/"));
    loadNavigationGraph(S("MenuMultiVersus_DLC"), S("DLC01/"));
    return 0;
}

int MainAI::onSetMissionLoadingProgress(int count, const AIVariable* arguments) {
    if (Arg(count, arguments, 0).ToNumber() >= 1.0f) {
        Set("nMissionsToLoad", Var("nMissionsToLoad") - 1.0f);
    }
    return 0;
}

int MainAI::onUnRegisterEndLoadingListener(int count, const AIVariable* arguments) {
    const AIVariable sAIModel = Arg(count, arguments, 0);
    const AIVariable sHandler = Arg(count, arguments, 1);
    const AIVariable key = AIVariable::Concat(AIVariable::Concat(sAIModel, S("/")), sHandler);
    const AIVariable listeners = Var("htEndLoadingListener");
    if (!hashtable.contains(listeners, key).IsTrue()) {
        OVXX::log.warning(S("[LOADING] trying to remove a listener not present within the hashtable : "), key);
        return 0;
    }
    OVXX::log.message(S("[LOADING] removing an End loading listener : "), sAIModel, S("::"), sHandler);
    hashtable.remove(listeners, key);
    return 0;
}

int MainAI::onGameOverAfterDestructionScrollPopup(int, const AIVariable*) {
    SendStateChange(S("GameOver"));
    return 0;
}

// [SECTION] Not built yet
//
// Bodies a later step fills in: each logs once per run and changes nothing.

namespace {

int NotBuiltYet(const char* name) {
    return model_helpers::NotBuiltYet("MainAI", name);
}

}  // namespace

int MainAI::Menu_onLoop() {
    return 0;
}

int MainAI::idle_onEnter() {
    return 0;
}

int MainAI::idle_onLoop() {
    return 0;
}

int MainAI::idle_onLeave() {
    return 0;
}

int MainAI::Reset_onEnter() {
    return NotBuiltYet("Reset.onEnter");
}

int MainAI::Paused_onEnter() {
    return NotBuiltYet("Paused.onEnter");
}

int MainAI::Paused_onLoop() {
    return 0;
}

int MainAI::Paused_onLeave() {
    return NotBuiltYet("Paused.onLeave");
}

int MainAI::Cutscene_onLoop() {
    return 0;
}

int MainAI::GameOver_onEnter() {
    return NotBuiltYet("GameOver.onEnter");
}

int MainAI::EndLoading_onEnter() {
    return NotBuiltYet("EndLoading.onEnter");
}

int MainAI::GameRunning_onEnter() {
    return NotBuiltYet("GameRunning.onEnter");
}

int MainAI::GameRunning_onLoop() {
    return NotBuiltYet("GameRunning.onLoop");
}

int MainAI::GameRunning_onLeave() {
    return NotBuiltYet("GameRunning.onLeave");
}

int MainAI::onEndGame(int, const AIVariable*) {
    return NotBuiltYet("onEndGame");
}

int MainAI::onGameOver(int, const AIVariable*) {
    return NotBuiltYet("onGameOver");
}

int MainAI::onGamePause(int, const AIVariable*) {
    return NotBuiltYet("onGamePause");
}

int MainAI::onLeavePause(int, const AIVariable*) {
    return NotBuiltYet("onLeavePause");
}

int MainAI::onGoBackToMenu(int, const AIVariable*) {
    return NotBuiltYet("onGoBackToMenu");
}

int MainAI::onClickedButton(int, const AIVariable*) {
    return NotBuiltYet("onClickedButton");
}

int MainAI::onResetPeltoShop(int, const AIVariable*) {
    return NotBuiltYet("onResetPeltoShop");
}

int MainAI::onActionPauseGame(int, const AIVariable*) {
    return NotBuiltYet("onActionPauseGame");
}

int MainAI::onContinueCallback(int, const AIVariable*) {
    return NotBuiltYet("onContinueCallback");
}

int MainAI::onNewContentInstalled(int, const AIVariable*) {
    return NotBuiltYet("onNewContentInstalled");
}

int MainAI::onApplicationWillPause(int, const AIVariable*) {
    return NotBuiltYet("onApplicationWillPause");
}

int MainAI::onGameOverMenuContinue(int, const AIVariable*) {
    return NotBuiltYet("onGameOverMenuContinue");
}

int MainAI::onSwitchtoBoatMiniGame(int, const AIVariable*) {
    return NotBuiltYet("onSwitchtoBoatMiniGame");
}

int MainAI::onEndReturnToMenuLoading(int, const AIVariable*) {
    return NotBuiltYet("onEndReturnToMenuLoading");
}

int MainAI::onGameOverRestartClicked(int, const AIVariable*) {
    return NotBuiltYet("onGameOverRestartClicked");
}

int MainAI::onGoBackToMenuWithLoading(int, const AIVariable*) {
    return NotBuiltYet("onGoBackToMenuWithLoading");
}

int MainAI::onUserSignInStatusChanged(int, const AIVariable*) {
    return NotBuiltYet("onUserSignInStatusChanged");
}

int MainAI::onDelayGamePauseProcessing(int, const AIVariable*) {
    return NotBuiltYet("onDelayGamePauseProcessing");
}

int MainAI::onRegisterEndLoadingListener(int, const AIVariable*) {
    return NotBuiltYet("onRegisterEndLoadingListener");
}

int MainAI::onContentStorageStatusChanged(int, const AIVariable*) {
    return NotBuiltYet("onContentStorageStatusChanged");
}

int MainAI::onContinueAfterDestructionScroll(int, const AIVariable*) {
    return NotBuiltYet("onContinueAfterDestructionScroll");
}

int MainAI::onDelaySignInStatusChangementProcessing(int, const AIVariable*) {
    return NotBuiltYet("onDelaySignInStatusChangementProcessing");
}

// Start-up, configuration files, splash screen and menu models.

int MainAI::Menu_onLeave() {
    return NotBuiltYet("Menu.onLeave");
}

int MainAI::SplashScreen_onEnter() {
    return NotBuiltYet("SplashScreen.onEnter");
}

int MainAI::SplashScreen_onLoop() {
    return NotBuiltYet("SplashScreen.onLoop");
}

int MainAI::onInit(int, const AIVariable*) {
    return NotBuiltYet("onInit");
}

int MainAI::onEndOfSplashScreen(int, const AIVariable*) {
    return NotBuiltYet("onEndOfSplashScreen");
}

int MainAI::onLoadNavigationGraph(int, const AIVariable*) {
    return NotBuiltYet("onLoadNavigationGraph");
}

// Mission selection, game start and loading.

int MainAI::onLoadMissionXML(int, const AIVariable*) {
    return NotBuiltYet("onLoadMissionXML");
}

int MainAI::onStartGame(int, const AIVariable*) {
    return NotBuiltYet("onStartGame");
}

int MainAI::onLaunchDemo(int, const AIVariable*) {
    return NotBuiltYet("onLaunchDemo");
}

int MainAI::Loading_onEnter() {
    return NotBuiltYet("Loading.onEnter");
}

int MainAI::Loading_onLoop() {
    return NotBuiltYet("Loading.onLoop");
}

// Scene and player initialisation.
