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
// [SECTION] End of loading and start of play
// [SECTION] Running game
// [SECTION] Pause
// [SECTION] Game over and continue
// [SECTION] Restart and reset
// [SECTION] Return to menu and shop reset
// [SECTION] Sign-in and content events
// [SECTION] Empty state bodies

#include "flow/MainAI.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::group;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::input;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::scene;
using OVXX::string;
using OVXX::table;
using OVXX::user;
using OVXX::xml;

namespace {

using namespace model_helpers;

// OS types of other platforms whose branches this platform never takes.
constexpr float kOSTypeIOS = 7.0f;
// The states that do heavy scene work compare the engine's OS type with this value before
// switching rendering off, and onApplicationHasResumed compares with it before switching rendering
// back on. Those tests must go on using the same constant, or a resume could turn rendering on in
// the middle of a load.
constexpr float kOSTypeConsole = 5.0f;

// The attribute's value text, or nil when the element has no such
// attribute.
AIVariable AttributeOrNil(const AIVariable& element, const char* name) {
    // The result is still text: a caller that wants a number passes it through string.toNumber,
    // and one that wants a flag compares the text. Testing for nil first tells a missing attribute
    // apart from one that is there but empty.
    const AIVariable attribute = xml.getElementAttributeWithName(element, S(name));
    return attribute.type == AIVariable::kTypeNil ? OVXX::kNil : xml.getAttributeValue(attribute);
}

// Scene i belongs to player user i: a game has a few players, so a larger
// count (or NaN) read from the variable is cut to that bound.
constexpr int kMaxSceneCount = 16;
// Callers loop from 1 up to and including the result and take user i, since user 0 is the main
// user. A stored 2 gives 2, -1 gives 0 so that the loop does not run, and 1000 gives 16.
int SceneCount(const AIVariable& nNbScenes) {
    return std::clamp(SaturateCast<int>(nNbScenes.ToNumber()), 0, kMaxSceneCount);
}

// Continue counts up to this are tried one by one.
constexpr float kMaxWalkedUses = 1024.0f;

// The highest use number below `below` whose key (base then number) the
// continue settings hold; 0 when there is none.
float HighestStoredUse(const AIVariable& tags, const AIVariable& base, float below) {
    // Walks the keys of the table once, so the cost follows the number of settings and not the
    // size of the use count. The bound is exclusive: a caller that wants a number included has to
    // pass the next larger float.
    const char* baseText = base.ToString();
    const std::string prefix = baseText != nullptr ? baseText : "";
    float best = 0.0f;
    const int size = OVXX::ToCount(hashtable.getSize(tags));
    for (int i = 0; i < size; ++i) {
        const AIVariable key = hashtable.getKeyAt(tags, N(static_cast<float>(i)));
        const char* text = key.type == AIVariable::kTypeString ? key.ToString() : "";
        if (std::strncmp(text, prefix.c_str(), prefix.size()) != 0) {
            continue;
        }
        // What follows the prefix must read as a number. With base "Default", the key "Default3"
        // leaves "3" and gives 3, while a longer tower name that merely starts with the same
        // letters leaves text that is no number and is passed over.
        const AIVariable use = string.toNumber(S(text + prefix.size()));
        // The two comparisons are written negated so that NaN fails them and is skipped too. The
        // last test builds the key again from base and number: "Default03" reads as 3 but rebuilds
        // as "Default3", a different key, so a lookup by number would not find it and it must not
        // count.
        if (use.type != AIVariable::kTypeNumber || !(use.GetNumber() < below) || !(use.GetNumber() > best) ||
            !(AIVariable::Concat(base, use) == key)) {
            continue;
        }
        best = use.GetNumber();
    }
    return best;
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* MainAI::GetStates() {
    // The names are the same texts that SendStateChange, PostStateChange and the getAIState
    // comparisons in this code use, so a renamed state has to be changed in those places as well;
    // the compiler does not check them. The entry with the empty name and null functions ends the
    // table.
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
        {"EndLoading", &OVXX::Thunk<MainAI, &MainAI::EndLoading_onEnter>,
         &OVXX::Thunk<MainAI, &MainAI::EndLoading_onLoop>, &OVXX::Thunk<MainAI, &MainAI::EndLoading_onLeave>},
        {"GameRunning", &OVXX::Thunk<MainAI, &MainAI::GameRunning_onEnter>,
         &OVXX::Thunk<MainAI, &MainAI::GameRunning_onLoop>, &OVXX::Thunk<MainAI, &MainAI::GameRunning_onLeave>},
        {"RatingScreen", &OVXX::Thunk<MainAI, &MainAI::RatingScreen_onEnter>,
         &OVXX::Thunk<MainAI, &MainAI::RatingScreen_onLoop>, &OVXX::Thunk<MainAI, &MainAI::RatingScreen_onLeave>},
        {"SplashScreen", &OVXX::Thunk<MainAI, &MainAI::SplashScreen_onEnter>,
         &OVXX::Thunk<MainAI, &MainAI::SplashScreen_onLoop>, &OVXX::Thunk<MainAI, &MainAI::SplashScreen_onLeave>},
        {"Initialization", &OVXX::Thunk<MainAI, &MainAI::Initialization_onEnter>,
         &OVXX::Thunk<MainAI, &MainAI::Initialization_onLoop>, &OVXX::Thunk<MainAI, &MainAI::Initialization_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

// Other models and MainAI itself reach these handlers by text through sendEvent, postEvent and
// PostEvent. The spelling is therefore part of the interface, including uneven ones such as
// onSwitchtoBoatMiniGame. The entry with an empty name and a null function ends the table.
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
        {"onDelaySignInStatusChangementProcessing",
         &OVXX::Thunk<MainAI, &MainAI::onDelaySignInStatusChangementProcessing>},
        {"", nullptr}};
    return kHandlers;
}

// Var and Set look these names up as text at run time, so a mistyped name compiles without
// complaint. The flags and counters here are the memory shared between states and handlers, which
// keep no C++ members for it in this code. The empty name with kind 0 ends the table.
const OVXX::VariableDescriptor* MainAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bReload", kBoolean},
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
    // Asked afresh at each call and not kept, so it works only while an instance of the model is
    // running. Events that MainAI posts to itself by name go to this user.
    return GetLinkedUser();
}

// For tables, hashtables and xml documents the returned value is a handle: fillSceneNames empties
// and refills the result of Var("tSceneName") without a Set afterwards. Numbers, booleans and
// texts do need Set to be changed.
AIVariable MainAI::Var(const char* name) {
    return GetVariable(S(name));
}

void MainAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

// nLoadingStep holds the seconds waited; the states that wait set it back
// to 0 when they are left.
void MainAI::NoteWaiting(const char* const* tables, int count) {
    // Adds the last frame's duration to the running wait, so it has to be called once per waiting
    // frame. The total goes back to 0 in EndLoading_onLeave and Initialization_onLeave; without
    // that the next wait would start with the time of the one before.
    const float before = Var("nLoadingStep").ToNumber();
    const float after = before + application.getLastFrameTime().ToNumber();
    Set("nLoadingStep", N(after));
    // Lets through just the frame that crosses the limit, so one wait logs one warning. Were the
    // limit 10 s, a step from 9.98 to 10.01 would log, while 10.01 to 10.04 would return here
    // because the earlier value is already past it.
    if (before > kWaitingWarningSeconds || after <= kWaitingWarningSeconds) {
        return;
    }
    // Joins the keys of the given tables into one comma-separated line, so the log names the
    // models that have not reported yet. A null key text adds nothing but its separator.
    std::string keys;
    for (int t = 0; t < count; ++t) {
        const AIVariable map = Var(tables[t]);
        const int size = SaturateCast<int>(hashtable.getSize(map).ToNumber());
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
    // Switches the pointer settings between menus and play. States call it on entering or leaving,
    // so a path that changes the phase without changing the state, such as the continue after a
    // defeat, must call it by hand.
    if (bMenu.IsTrue()) {
        peltoKinect::setPointerSmoothFactor(N(0.6f));
        peltoKinect::setNuiVisualizerPosition(N(0.05f), N(0.05f));
        peltoKinect::setNuiGuideOnPauseGesture(B(true));
    } else {
        peltoKinect::setPointerSmoothFactor(N(0.0f));
        peltoKinect::setNuiVisualizerPosition(N(0.8f), N(0.8f));
        peltoKinect::setNuiGuideOnPauseGesture(B(false));
    }
    // The receiver wants the opposite sense: menu mode true is sent as "in game" false.
    user.sendEvent(User(), S("DebugConsoleAI"), S("onInGame"), B(!bMenu.IsTrue()));
}

// Takes a player number that starts at 1, while the platform calls want an index that starts at 0,
// hence the subtraction. A player who is not signed in is left alone. Passing nil for the presence
// asks for the one last stored in the session.
void MainAI::updateRichPresence(const AIVariable& nPlayer, const AIVariable& vPresence) {
    const AIVariable player = nPlayer - 1.0f;
    if (!peltoUser::isUserSignedIn(player).IsTrue()) {
        return;
    }
    const AIVariable d = peltoSave::getSessionDictionary(S("RunningVariables"), OVXX::kNil);
    const AIVariable nMission = peltoSave::getSessionNumber(d, S("nCurrentMission"));
    const AIVariable nTower = peltoSave::getSessionNumber(d, S("nCurrentTower"));
    // Menu_onEnter stores nUserContext first and then calls with nil, which lands here and reads
    // that value back. An explicit presence wins over the stored one and does not replace it in
    // the session.
    const AIVariable presence = vPresence.IsTrue() ? vPresence : peltoSave::getSessionNumber(d, S("nUserContext"));
    peltoSocial::setUserContext(player, korvaConstants::kUserContextIdPresence, presence);
    peltoSocial::setUserProperty(player, korvaConstants::kUserPropertyCurrentMission, nMission);
    const AIVariable* towers[] = {&korvaConstants::kUserContextTower00, &korvaConstants::kUserContextTower01,
                                  &korvaConstants::kUserContextTower02};
    // The tower context is sent for tower numbers 0, 1 and 2. With another value no iteration
    // matches and the context sent earlier stays in place.
    for (int tower = 0; tower < 3; ++tower) {
        if (nTower == static_cast<float>(tower)) {
            peltoSocial::setUserContext(player, korvaConstants::kUserContextIdTower, *towers[tower]);
        }
    }
}

// Shared by the handlers that end in a menu. It changes the state and restarts the menu models but
// does not destroy the level: onGoBackToMenu calls resetStatistics and clearLevel beforehand,
// while a call made from the Menu state has no level to clear.
void MainAI::goBackToMenu(const AIVariable& bToStartMenu) {
    const bool toStartMenu = bToStartMenu.IsTrue();
    const AIVariable hUser = User();
    SendStateChange(S("Menu"));
    // Going to the start menu may mean a different player, so the stored settings are dropped and
    // read again. When the environment cannot be loaded they stay reset, and the language texts
    // are reloaded in both cases.
    if (toStartMenu && peltoSave::earlyLoadStoredUserSettings().IsTrue()) {
        peltoSave::resetStoredUserSettings();
        if (user.loadEnvironment(hUser, S("KorvaData")).IsTrue()) {
            peltoSave::loadStoredUserSettings();
        }
        peltoTools::loadLangFile(S("HUDManagerAI"), S("xLocData"), S("TextData_"));
    }
    // The two flags are opposites: start menu gives (true, false), mission menus give (false,
    // true).
    user.sendEvent(hUser, S("KorvaMenuAI"), S("onStart"), B(toStartMenu), B(!toStartMenu));
    user.postEvent(hUser, N(1.0f), S("InputManager"), S("onEnable"), B(true));
    // The continue count belongs to one game. Left over, it would make createMissionTower pick a
    // reconstruction tag for the first tower of the next mission.
    Set("nNbUseOfContinue", N(0.0f));
    if (!toStartMenu) {
        Set("bIsInStartMenu", B(false));
        return;
    }
    user.sendEventImmediate(hUser, S("LeaderBoardsAI"), S("onReturnToStartMenu"));
    user.sendEventImmediate(hUser, S("GenericPopupAI"), S("onEmptyPopupQueue"));
    // While this flag is set, onUserSignInStatusChanged hands a critical sign-in change to
    // StartMenuAI instead of opening a popup, and onGamePause does not treat the missing level as
    // unusual.
    Set("bIsInStartMenu", B(true));
    user.postEvent(hUser, N(0.1f), S("StartMenuAI"), S("onStart"));
    if (peltoKinect::isKinectConnected().IsTrue()) {
        user.postEvent(hUser, N(0.1f), S("StartMenuAI"), S("onKinectConnected"), B(true));
    }
}

// The two containers belong together: the hashtable's values are positions in the argument table.
// Emptying one without the other would leave listeners pointing at arguments that are gone or
// belong to somebody else.
void MainAI::clearEndLoadingListeners() {
    OVXX::log.message(S("[LOADING] clearing End loading listeners."));
    hashtable.empty(Var("htEndLoadingListener"));
    table.empty(Var("tEndLoadingListenersArgs"));
}

void MainAI::notifyScreenRatio() {
    user.sendEvent(User(), S("HUDManagerInGameAI"), S("onChangeScreenRatio"), Var("nCurrentScreenRatio"));
}

// Reads one graph document and hands its links to the HUD navigation. The document variable is
// shared by the graphs, so each load replaces the previous content; that works because the links
// have already been passed on by then.
void MainAI::loadNavigationGraph(const AIVariable& sName, const AIVariable& sPrefix) {
    // The prefix goes in front of "Graph_", not in front of the name: "MenuEndless_DLC" with
    // "DLC01/" becomes "DLC01/Graph_MenuEndless_DLC", which getResourceName then maps to the
    // resource.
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
    // Asked once before the loop, since MenuManagerXBox and its table of buttons without hover are
    // optional. Without that model the disableHover attribute is not even read.
    const bool hoverTable = user.hasAIModel(hUser, S("MenuManagerXBox")).IsTrue();
    for (AIVariable button = xml.getElementFirstChildWithName(root, S("Button")); button.type != AIVariable::kTypeNil;
         button = xml.getElementNextSiblingWithName(button, S("Button"))) {
        const AIVariable buttonName = AttributeOrNil(button, "name");
        if (hoverTable) {
            const AIVariable disableHover = AttributeOrNil(button, "disableHover");
            const char* text = disableHover.type != AIVariable::kTypeNil ? disableHover.ToString() : nullptr;
            // The text must be exactly "true"; another spelling or a missing attribute keeps
            // hovering as it is.
            if (text != nullptr && std::strcmp(text, "true") == 0) {
                const AIVariable disabled = user.getAIVariable(hUser, S("MenuManagerXBox"), S("htHoverButtonDisabled"));
                hashtable.add(disabled, buttonName, B(true));
            }
        }
        for (AIVariable link = xml.getElementFirstChildWithName(button, S("Navigation"));
             link.type != AIVariable::kTypeNil; link = xml.getElementNextSiblingWithName(link, S("Navigation"))) {
            peltoHud::graphNavigationSetNextButton(buttonName, AttributeOrNil(link, "withNavigationSemantics"),
                                                   AttributeOrNil(link, "towards"));
        }
    }
    // A second pass links whole HUDs to each other. It uses the same call as the buttons, with the
    // neighbouring HUD's name in place of the direction and its default button as the target.
    for (AIVariable hudElement = xml.getElementFirstChildWithName(root, S("HUD"));
         hudElement.type != AIVariable::kTypeNil;
         hudElement = xml.getElementNextSiblingWithName(hudElement, S("HUD"))) {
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
    // Turns the level document into the list of scenes to load and sets nNbScenes, which later
    // loops use as their bound. Emptying the list first means that an early return leaves no scene
    // of the previous mission behind.
    const AIVariable names = Var("tSceneName");
    table.empty(names);
    // loadMissionAndLevelXML clears this flag at its start and sets it once both documents are
    // read, so a failed load stops here and does not build a list from half-replaced data.
    if (!Var("bXMLsLoaded").IsTrue()) {
        OVXX::log.error(S("XML Not Loaded"));
        return;
    }
    const AIVariable gameType = Var("nGameType");
    // An unknown game type is logged and not refused: it goes on like a single game and gets one
    // scene.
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
    // Versus gives each of the two players a scene of their own, "_Multi1" and "_Multi2" after the
    // level's name. Coop takes the other branch: two players share one scene, so nNbScenes is 1
    // there although there are two player users.
    if (gameType == korvaConstants::kGameTypeMultiVersus) {
        table.add(names, AIVariable::Concat(name, S("_Multi1")));
        table.add(names, AIVariable::Concat(name, S("_Multi2")));
        Set("nNbScenes", N(2.0f));
    } else {
        table.add(names, name);
        Set("nNbScenes", N(1.0f));
    }
}

// Creates the engine user for one player, gives it its part of the screen and its models, and
// starts the scene preload. Loading_onEnter calls it for player 1 before player 2, and both the
// user index and the table positions depend on that order.
void MainAI::createPlayerUser(const AIVariable& nPlayer) {
    const AIVariable h = application.createUser();
    hud.setCursorVisible(h, B(false));
    // A table cannot hold a user handle: the user's index stands for it.
    table.add(Var("tPlayers"), application.getUserCount() - 1.0f);
    // Holds the place of this player's result at position nPlayer - 1, where onEndGame later
    // writes the real one with setAt. Without the entry there would be no cell to overwrite.
    table.add(Var("tPlayersResult"), N(-1.0f));
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"), OVXX::kNil);
    if (peltoSave::getSessionBool(running, S("bTabletMode")).IsTrue() && !input.enableMultiTouch(h, B(true)).IsTrue()) {
        OVXX::log.warning(S("[INPUTS] The device does not handle multitouch."));
    }
    const bool single = Var("nGameType") == korvaConstants::kGameTypeSingle;
    // Sets the part of the screen as x, y, width, height in fractions of it. One player gets the
    // full screen; otherwise player 1 gets the left half (0, 0, 0.5, 1) and player 2 the right
    // half, starting at 0.5.
    if (single) {
        user.setViewport(h, N(0.0f), N(0.0f), N(1.0f), N(1.0f));
    } else if (nPlayer == 1.0f) {
        user.setViewport(h, N(0.0f), N(0.0f), N(0.5f), N(1.0f));
    } else {
        user.setViewport(h, N(0.5f), N(0.0f), N(0.5f), N(1.0f));
    }
    // The player's view clears; the main user, drawn after it, keeps it (its
    // clear mode is 1 from the game's start): clearing the main user here
    // would wipe the level from the screen.
    user.setBufferClearMode(h, N(0.0f));
    // This priority differs from the main user's 0 set in onInit, which keeps the drawing order
    // between the level and the main user's HUD fixed.
    user.setRenderingPriority(h, N(127.0f));
    for (const char* model : {"CutsceneManager", "PlayerAI", "SoundManagerAI", "InGameCursorAI"}) {
        user.addAIModel(h, S(model));
    }
    const AIVariable index = nPlayer - 1.0f;
    const OVXX::AIResults<2> playerInput = peltoInput::getInput(index);
    // Vibration is attached for pads and for the motion controller alone, so code that later tears
    // the user down asks hasAIModel before sending this model an immediate event.
    if (playerInput[0] == peltoInput::kInputPad || playerInput[0] == peltoInput::kInputPSMove) {
        user.addAIModel(h, S("VibrationAI"));
        user.sendEvent(h, S("VibrationAI"), S("onInitPlayer"), index);
    }
    if (Var("bAutoModeAvailable").IsTrue()) {
        user.addAIModel(h, S("AutoModeAI"));
    }
    // In versus both players preload, each the scene at their own position. In coop player 1 alone
    // does it, because player 2 will use the same scene and tSceneName has a single entry.
    if (Var("nGameType") == korvaConstants::kGameTypeMultiVersus || nPlayer == 1.0f) {
        const AIVariable sceneName = table.getAt(Var("tSceneName"), index);
        OVXX::log.message(S("[LOADING] Start preloading scene "), sceneName);
        // The model list was filled by getModelsForPrealoading, so that call must come before the
        // users are created. A refused preload is logged here; Loading_onLoop still goes by the
        // progress value.
        if (!user.preloadScene(h, sceneName, Var("tPreloadedModels"), N(20.0f)).IsTrue()) {
            OVXX::log.error(S("[GAME] Error when trying to preload the scene."));
        }
    }
}

// Builds the camera for one player and sends the player's models their first events. It relies on
// sCurrentCameraModelName, which createMissionTower sets while the scenes are being set up, so it
// has to run after SceneSettings.
void MainAI::initPlayer(const AIVariable& nPlayer, const AIVariable& hUser, const AIVariable& hScene,
                        const AIVariable& vMissionArg) {
    AIVariable camera = Var("sCurrentCameraModelName");
    // The count includes the main user: one player gives 2 users and two players give 3, so "more
    // than 2" picks the "_Multi" camera for split-screen games.
    if (application.getUserCount().ToNumber() > 2.0f) {
        camera = AIVariable::Concat(camera, S("_Multi"));
    }
    AIVariable o = peltoResource::createObjectWithAlias(hScene, camera);
    // When the prefixed camera does not exist, the same name is tried without "DLC01/". The prefix
    // has 6 characters: "DLC01/Cam" has 9, so the part from position 6 with length 3 is "Cam".
    if (o.type == AIVariable::kTypeNil && string.findFirst(camera, S("DLC01/"), N(0.0f)).ToNumber() >= 0.0f) {
        const AIVariable withoutPrefix = string.getSubString(camera, N(6.0f), string.getLength(camera) - 6.0f);
        o = peltoResource::createObjectWithAlias(hScene, withoutPrefix);
        if (o.type == AIVariable::kTypeNil) {
            OVXX::log.error(S("[Camera] Unable to create camera "), withoutPrefix, S("."));
        } else {
            OVXX::log.message(S("[Camera] Successfully created "), withoutPrefix, S(" without \"DLC01/\" prefix...."));
        }
    }
    // The alias creates a group, and its first sub-object is what carries the tag and the
    // CameraController model.
    o = group.getSubObjectAt(o, N(0.0f));
    // resetPlayer, startPlayer and onContinueAfterDestructionScroll find the camera again by this
    // tag, for example "Camera_Player1", so the text must stay the same in those places.
    scene.setObjectTagEx(hScene, o, AIVariable::Concat(S("Camera_Player"), nPlayer));
    object.sendEvent(o, S("CameraController"), S("onInitializeCameraController"), nPlayer);
    user.sendEvent(hUser, S("PlayerAI"), S("onInitializePlayer"), nPlayer);
    user.sendEvent(hUser, S("InGameCursorAI"), S("onInitialize"), nPlayer);
    user.sendEvent(hUser, S("CutsceneManager"), S("onLoadMission"), nPlayer, vMissionArg);
}

// The counterpart of initPlayer for a restart: users, scene and camera object are kept, and their
// models are told to reset. The camera is found by the tag that initPlayer gave it.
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

// Last step of startAllAIModels: starts the models that run per mission and not per scene or per
// player.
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
    // Reset_onEnter sets bReload, so after a restart inside the level the main menu is not told to
    // close a second time. Loading_onEnter clears the flag, so a newly loaded mission does close
    // it.
    if (!Var("bReload").IsTrue()) {
        user.sendEvent(hUser, S("MainMenuAI"), S("onCloseInterface"), Var("nTotalLoadingTime"));
    }
    // Arms onGameOver again, which ignores its event while this flag is true.
    Set("bWarnGameOver", B(false));
}

// A failed load is logged and start-up goes on; loadInputSettingsForScene then finds a document
// without content and uses a speed ratio of 1.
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
        // The key is the input type's number turned into text by joining it to an empty string.
        // loadInputSettingsForScene builds its lookup key the same way; the two must match or
        // players fall back to the default speed.
        hashtable.add(names, AIVariable::Concat(S(""), *type), S(name));
    }
}

// The list is optional data: without the tablet package the method returns and sShadersList keeps
// its value. compileShadersList uses the list later, at the start of each loading.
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

// Fills the two reward texts for the menus. A mission without a Reward element, or one outside the
// campaign, gets empty texts, which replaces whatever the previous mission had.
void MainAI::readMissionReward(const AIVariable& sMission, const AIVariable& xMission) {
    const AIVariable reward = xml.getElementFirstChildWithName(xMission, S("Reward"));
    if (reward.type == AIVariable::kTypeNil || !Var("bCampaignMission").IsTrue()) {
        Set("sRewardDescriptionText", S(""));
        Set("sRewardIconName", S(""));
        return;
    }
    // Finds "Mission" in the name and skips its 7 letters, then takes two characters as the
    // number. "Mission05" gives "05" and so the stored flag "bMission05Finished".
    const AIVariable start = string.findFirst(sMission, S("Mission"), N(0.0f)) + 7.0f;
    const AIVariable number = string.getSubString(sMission, start, N(2.0f));
    const AIVariable progression = peltoSave::getStoredDictionary(S("CampaignProgression"));
    const AIVariable finished = AIVariable::Concat(AIVariable::Concat(S("bMission"), number), S("Finished"));
    if (peltoSave::getStoredBool(progression, finished).IsTrue()) {
        return;
    }
    const AIVariable text = AttributeOrNil(xml.getElementFirstChildWithName(reward, S("Description")), "Text");
    const AIVariable icon = AttributeOrNil(xml.getElementFirstChildWithName(reward, S("Icon")), "Name");
    // Description and icon are independent: if one attribute is missing, its text is empty and the
    // other is still shown.
    Set("sRewardDescriptionText", text.type != AIVariable::kTypeNil ? text : S(""));
    Set("sRewardIconName", icon.type != AIVariable::kTypeNil ? icon : S(""));
}

// Turns a sign-in slot into a player number that starts at 1; 0 means that no player is meant.
// onUserSignInStatusChanged acts as critical on 1 and 2, so the offset matters there.
AIVariable MainAI::getPlayerNumberForSlot(const AIVariable& nSlot) {
    const OVXX::AIResults<2> first = peltoInput::getInput(N(0.0f));
    // The input of the first player comes back as a pair: its type and its slot. With the Kinect
    // that slot is compared directly, as the general lookup below would have to find the player by
    // an input device.
    if (first[0] == peltoInput::kInputKinect) {
        if (first[1] == nSlot) {
            return N(1.0f);
        }
        if (!peltoUser::isUserSignedIn(N(0.0f)).IsTrue()) {
            return N(0.0f);
        }
    }
    // getPlayerId counts from 0, so id 0 becomes player 1.
    return peltoInput::getPlayerId(peltoInput::kInputAll, nSlot) + 1.0f;
}

// [SECTION] Start-up

namespace startup {

// The nil parent asks for a top-level dictionary. The helpers below go through here, so they
// cannot reach nested ones such as "Player1", which the code that needs them opens through its
// parent.
AIVariable SessionDictionary(const char* name) {
    return peltoSave::getSessionDictionary(S(name), OVXX::kNil);
}

bool SessionBool(const char* dictionary, const char* entry) {
    return peltoSave::getSessionBool(SessionDictionary(dictionary), S(entry)).IsTrue();
}

void SetSessionBool(const char* dictionary, const char* entry, bool value) {
    peltoSave::setSessionBool(SessionDictionary(dictionary), S(entry), B(value));
}

// This flag and IsTabletGameType are separate facts. The flag is a running variable that onInit
// sets according to the OS type; the other is a text in the "Version" dictionary. On OS types 1
// and 3 the text is what decides whether the flag gets set.
bool IsTabletMode() {
    return SessionBool("RunningVariables", "bTabletMode");
}

bool IsTabletGameType() {
    return peltoSave::getSessionString(SessionDictionary("Version"), S("sGameType")) == "Tablet";
}

// Engine options by id and value, in order; their effect is the engine's.
void SetOptions(std::initializer_list<std::pair<float, float>> options) {
    // Options are applied one after another, so if the same id came twice the later value would
    // stand.
    for (const auto& [option, value] : options) {
        application.setOption(N(option), N(value));
    }
}

// One profiler line: the text and the seconds since *since, which then
// restarts.
void LogStep(const char* text, AIVariable* since) {
    // Changes the caller's time variable. To measure a total, a caller has to pass a copy of its
    // start time, as onInit does at its end.
    const AIVariable now = OVXX::system.getTimeOfDay();
    peltoLog::message(peltoLog::kCategoryProfiler, S(text), now - since->ToNumber());
    *since = now;
}

}  // namespace startup

// Brings the program from nothing to its first state. The order matters throughout: settings
// first, then the options per OS type, which set the tablet flag, then what depends on that flag,
// and last the change to the rating or splash screen.
int MainAI::onInit(int, const AIVariable*) {
    const AIVariable start = OVXX::system.getTimeOfDay();
    AIVariable step = start;
    const AIVariable hUser = User();
    peltoLog::setLogLevel(peltoLog::kCategoryInput, peltoLog::kLogLevelWarn);
    if (application.getName() == "KVRX_High" && OVXX::system.getClientType() != 2.0f) {
        hud.setCursorVisible(hUser, B(false));
    }
    Set("nCurrentScreenRatio", application.getCurrentUserViewportAspectRatio());
    user.setRenderingPriority(hUser, N(0.0f));
    user.setBufferClearMode(hUser, N(0.0f));
    // Must come before the rest: it resets the session settings and fills them from the files.
    // Session values written earlier would be lost, and the branches below read "Version" entries
    // that have to be in place.
    loadUserSettingsConfiguration();
    loadInputSettings();
    peltoSave::setSessionNumber(startup::SessionDictionary("RunningVariables"), S("nUserContext"),
                                korvaConstants::kUserContextPresenceIdle);
    startup::LogStep(" load env finished ", &step);
    user.addAIModel(hUser, S("VideoManagerAI"));
    startup::LogStep(" load aimodel finished ", &step);
    application.setOption(N(45.0f), N(1.0f));
    application.setOption(application.kOptionRenderingEnabled, N(1.0f));

    // Chooses engine options by OS type. Types 10, 20 and 23 and the constant for iOS set the
    // tablet flag and then read the list of graphic configurations, which loadDefaultConfiguration
    // later needs to turn the saved number into a file.
    const float os = OVXX::system.getOSType().ToNumber();
    if (os == 13.0f) {
        startup::SetOptions({{34.0f, 1.0f}, {36.0f, 0.0005f}, {41.0f, 0.0f}, {35.0f, 1.0f}, {4.0f, 1.0f}});
        startup::SetSessionBool("RunningVariables", "bPreloadTerrain", true);
        startup::SetSessionBool("RunningVariables", "bPreloadModels", true);
    } else if (os == kOSTypeConsole) {
        startup::SetOptions({{34.0f, 1.0f}, {35.0f, 1.0f}, {4.0f, 1.0f}});
    } else if (os == 1.0f || os == 3.0f) {
        startup::SetOptions({{34.0f, 1.0f}, {35.0f, 1.0f}, {4.0f, 1.0f}});
        // These OS types are tablets only when the session's game type says so. Without it they
        // keep the options just set and no graphic configuration list is read.
        if (startup::IsTabletGameType()) {
            startup::SetSessionBool("RunningVariables", "bTabletMode", true);
            loadGraphicConfigList();
        }
    } else if (os == kOSTypeIOS) {
        // The same rotation goes to the engine option, to the model variable and to the platform
        // layer. onJoypadMove keeps the three in step when the device is turned, and starts from
        // the variable set here.
        application.setOption(application.kOptionViewportRotation, N(3.0f));
        Set("nPreviousiOSRotation", N(3.0f));
        peltoSystem::setIOSRotation(N(3.0f));
        input.enableMultiTouch(hUser, B(true));
        startup::SetSessionBool("RunningVariables", "bTabletMode", true);
        OVXX::system.setKeepScreenOn(B(false));
        loadGraphicConfigList();
    } else if (os == 10.0f) {
        input.enableMultiTouch(hUser, B(true));
        startup::SetSessionBool("RunningVariables", "bTabletMode", true);
        loadGraphicConfigList();
    } else if (os == 20.0f) {
        OVXX::log.message(S("system.kOSType="), N(os));
        startup::SetOptions({{34.0f, 0.0f}, {51.0f, 0.0f}});
        startup::SetSessionBool("RunningVariables", "bTabletMode", true);
        application.setMaxFrameTime(N(0.2f));
        loadGraphicConfigList();
    } else if (os == 23.0f) {
        input.enableMultiTouch(hUser, B(true));
        startup::SetSessionBool("RunningVariables", "bTabletMode", true);
        application.setMaxFrameTime(N(0.2f));
        loadGraphicConfigList();
    }

    // Read after the branches above, since they may have just set the flag.
    const bool tablet = startup::IsTabletMode();
    if (tablet) {
        // Runs after the options per OS type, so on a tablet its values for options 34, 35 and 36
        // replace those set above. Moving it up would let the general values win.
        startup::SetOptions({{34.0f, 0.0f}, {35.0f, 0.0f}, {11.0f, 0.0f}, {36.0f, 0.0005f}});
        // Sets bDLCUnits, which loadXmlNamesConfiguration reads further down to decide whether a
        // second document is needed.
        applyContentFlags();
    }

    if (startup::IsTabletGameType()) {
        const bool phone = OVXX::system.getOSType() == 20.0f;
        const float design = phone ? 1.6666666f : 1.6f;
        hud.newTemplateInstance(hUser, S(phone ? "HUDSplashScreenWP7" : "HUDSplashScreenTablet"), S("HUDPeltoScreen"));
        const AIVariable container = hud.getComponent(hUser, S("HUDPeltoScreen.Container"));
        // Fits the splash picture to the screen without distorting it. With a design ratio of 1.6,
        // a 4:3 screen (1.3333) keeps the full width and gets height 1.3333 * 100.5 / 1.6 = 83.75,
        // while a 16:9 screen (1.7778) keeps the full height and gets width 90.45. Within 0.01 of
        // the design ratio the size stays as the template has it.
        const float ratio = Var("nCurrentScreenRatio").ToNumber();
        if (container.type != AIVariable::kTypeNil) {
            if (ratio + 0.01f < design) {
                hud.setComponentSize(container, N(100.0f), N(ratio * 100.5f / design));
            } else if (ratio > design + 0.01f) {
                hud.setComponentSize(container, N(design * 100.5f / ratio), N(100.0f));
            }
            hud.setComponentVisible(container, B(true));
        }
    }

    user.addAIModel(hUser, S("FakePlatformAI"));
    loadShadersList();
    loadXmlNamesConfiguration();
    setMenuMode(B(true));
    // Continue settings matter on tablets alone, because canUseDestructionScroll refuses a
    // continue outside tablet mode.
    if (tablet) {
        loadContinueSettings();
    }
    // Both conditions are needed: the rating type and the OS type. Otherwise the flow starts
    // directly with the splash screen, which is also where RatingScreen_onLoop goes when its time
    // is up.
    const bool rating =
        peltoSystem::getRatingScreenType() == peltoSystem::kRatingScreenESRB && OVXX::system.getOSType() == 13.0f;
    SendStateChange(S(rating ? "RatingScreen" : "SplashScreen"));
    startup::LogStep("[Init] load option finished ", &step);
    // A copy, because LogStep overwrites the variable it is given.
    AIVariable total = start;
    startup::LogStep("[Init] total ini time ", &total);
    return 0;
}

// Marks the additional content as part of the program on tablets. Outside tablet mode nothing is
// written, so the values read from the files stay.
void MainAI::applyContentFlags() {
    if (!startup::IsTabletMode()) {
        return;
    }
    startup::SetSessionBool("Version", "bDLCUnits", true);
    startup::SetSessionBool("Version", "bTower03Available", true);
    startup::SetSessionBool("Version", "bTower04Available", true);
    startup::SetSessionBool("DebugConfiguration", "bDLCIntegrated", true);
}

// [SECTION] Configuration files

namespace startup {

constexpr const char* kSessionWarning = "[DEFAULT SESSION USER SETTINGS CREATION] : ";

// A file name read from data that may become part of a URI: not absolute,
// no "..", no backslash (script texts hold no NUL).
bool IsSafeFileName(const char* text) {
    // "/config", "../config" and "a\\b" are turned down, while "sub/config" passes, since a
    // forward slash inside the name is allowed. The caller has already dealt with an empty name.
    const std::string value(text);
    return value[0] != '/' && value.find("..") == std::string::npos && value.find('\\') == std::string::npos;
}

// The document from the pack folder's file, else from the pack's resource
// of that name. The status is read right after the request, so a file still
// being read counts as missing.
bool LoadByName(const AIVariable& document, const AIVariable& name) {
    // An empty or null name cannot make a file path, so that case goes straight to the resource,
    // whose result is returned as it is.
    const char* text = name.ToString();
    if (text == nullptr || text[0] == '\0') {
        return xml.createFromResource(document, name).IsTrue();
    }
    if (IsSafeFileName(text)) {
        std::string uri = "file://";
        const char* folder = application.getPackDirectory().ToString();
        uri += folder != nullptr ? folder : "";
        if (!uri.empty() && uri.back() != '/') {
            uri += '/';
        }
        uri += text;
        uri += ".xml";
        xml.receive(document, S(uri.c_str()));
        if (xml.getReceiveStatus(document) == 1.0f) {
            return true;
        }
    } else {
        // A refused name is not an error for the caller: the pack resource of that name is still
        // tried below, and the file system is not touched.
        OVXX::log.warning(S("[GAME] refusing the file name "), name, S(": only the pack resource is tried."));
    }
    return xml.createFromResource(document, name).IsTrue();
}

// Strict on type and case: a number or nil does not match whatever its text form is, and "True" is
// not "true". IsText, further down, accepts any non-nil value by its text form instead.
bool TextIs(const AIVariable& value, const char* text) {
    const char* own = value.ToString();
    return value.type == AIVariable::kTypeString && own != nullptr && std::strcmp(own, text) == 0;
}

}  // namespace startup

// Fills the session settings in layers, each able to replace entries of the one before: defaults
// for this application name, then the version file, then the player's stored settings, and last
// the forced values of the press version. Changing the order changes who wins.
void MainAI::loadUserSettingsConfiguration() {
    const AIVariable hUser = User();
    peltoSave::setXmlHandlePath(S("MainAI"), S("xUserSettingsXmlHandle"));
    peltoSave::resetSessionUserSettings();
    const AIVariable defaults = Var("xDefaultSessionUserSettings");
    const AIVariable appName = application.getName();
    // The file name ends in the application's name, so "KVRX_Low" reads
    // "DefaultSessionUserSettingsKVRX_Low". If it is missing the method returns, and neither the
    // version file nor the stored settings are loaded.
    if (!startup::LoadByName(defaults, AIVariable::Concat(S("DefaultSessionUserSettings"), appName))) {
        OVXX::log.error(S("[GAME] UserSettings: could not find default session xml."));
        return;
    }
    const AIVariable root = xml.getRootElement(defaults);
    for (AIVariable d = xml.getElementFirstChildWithName(root, S("Dictionary")); d.type != AIVariable::kTypeNil;
         d = xml.getElementNextSiblingWithName(d, S("Dictionary"))) {
        loadSessionDictionaryFromXml(d, OVXX::kNil);
    }
    // Has to stand before getVersionFileName is asked below, as it changes the name that call is
    // there to fetch.
    if (OVXX::system.getOSType() == 1.0f && appName == "KVRX_Low") {
        korvaConstants::setVersionFileName(S("VersionUserSettingsWin32-LOW"));
    }
    const AIVariable disable =
        peltoSave::getSessionBool(startup::SessionDictionary("GameSettings"), S("bDisableChallenges"));
    // The settings say "disable" and the running variable says "enable", hence the negation. When
    // the entry does not exist, bChallengeEnable keeps the value it has.
    if (disable.type != AIVariable::kTypeNil) {
        startup::SetSessionBool("RunningVariables", "bChallengeEnable", !disable.IsTrue());
    }
    const AIVariable versionName = korvaConstants::getVersionFileName();
    OVXX::log.message(S("[GAME] loading Version configuration file : "), versionName, S(".xml!!!"));
    const AIVariable version = Var("xVersionUserSettings");
    if (!startup::LoadByName(version, versionName)) {
        OVXX::log.error(S("[GAME] UserSettings: could not find version xml."));
        return;
    }
    const AIVariable versionRoot = xml.getRootElement(version);
    // Reads the version file through the same path as the defaults, so an entry with the same
    // dictionary and name gets the version's value.
    for (AIVariable d = xml.getElementFirstChildWithName(versionRoot, S("Dictionary")); d.type != AIVariable::kTypeNil;
         d = xml.getElementNextSiblingWithName(d, S("Dictionary"))) {
        loadSessionDictionaryFromXml(d, OVXX::kNil);
    }
    if (peltoSave::earlyLoadStoredUserSettings().IsTrue() && user.loadEnvironment(hUser, S("KorvaData")).IsTrue()) {
        peltoSave::loadStoredUserSettings();
    }
    // Comes after the files so that they cannot turn these debug helpers back on.
    if (startup::SessionBool("DebugConfiguration", "bPressVersion")) {
        startup::SetSessionBool("DebugConfiguration", "bAutoMode", false);
        startup::SetSessionBool("DebugConfiguration", "bConsoleDebug", false);
        peltoSave::setSessionString(startup::SessionDictionary("Version"), S("sDefaultStoredUserSettings"),
                                    S("DefaultStoredUserSettingsKVRX_Low_Press"));
    }
}

// Copies one Dictionary element into the session: its entries first, then its nested dictionaries
// by calling itself. A nil parent makes a top-level dictionary. A dictionary without a name is
// skipped with everything inside it, as there is nowhere to put its entries.
void MainAI::loadSessionDictionaryFromXml(const AIVariable& xElement, const AIVariable& nParent, int nDepth) {
    const AIVariable name = AttributeOrNil(xElement, "Name");
    if (name.type == AIVariable::kTypeNil) {
        OVXX::log.warning(S(startup::kSessionWarning), S("skipping a dictionary without a Name."));
        return;
    }
    // Bounds the recursion, since the nesting comes from a file. The depth grows by one per level,
    // and what lies deeper than the limit is skipped with a warning while its siblings at allowed
    // levels are still read.
    if (nDepth > kMaxSessionDictionaryDepth) {
        OVXX::log.warning(S(startup::kSessionWarning), S("skipping the dictionary "), name, S(", nested deeper than "),
                          N(static_cast<float>(kMaxSessionDictionaryDepth)), S(" levels."));
        return;
    }
    const AIVariable dictionary = peltoSave::getSessionDictionary(name, nParent);
    for (AIVariable e = xml.getElementFirstChildWithName(xElement, S("Entry")); e.type != AIVariable::kTypeNil;
         e = xml.getElementNextSiblingWithName(e, S("Entry"))) {
        loadSessionEntryFromXml(e, dictionary);
    }
    for (AIVariable d = xml.getElementFirstChildWithName(xElement, S("Dictionary")); d.type != AIVariable::kTypeNil;
         d = xml.getElementNextSiblingWithName(d, S("Dictionary"))) {
        loadSessionDictionaryFromXml(d, dictionary, nDepth + 1);
    }
}

// The Type attribute selects how the element's text is read. A text that does not fit its type is
// reported and not stored, so the entry keeps the value an earlier file may have given it.
void MainAI::loadSessionEntryFromXml(const AIVariable& xElement, const AIVariable& nDictionary) {
    const AIVariable name = AttributeOrNil(xElement, "Name");
    const AIVariable type = AttributeOrNil(xElement, "Type");
    const AIVariable value = xml.getElementValue(xElement);
    // Exactly "true" or "false" is accepted. "1" or "True" gives a warning instead of quietly
    // counting as false.
    if (startup::TextIs(type, "Bool")) {
        if (startup::TextIs(value, "true") || startup::TextIs(value, "false")) {
            peltoSave::setSessionBool(nDictionary, name, B(startup::TextIs(value, "true")));
        } else {
            OVXX::log.warning(S(startup::kSessionWarning),
                              S("encountered an unknown boolean value while loading xml : "), value);
        }
    } else if (startup::TextIs(type, "Float")) {
        const AIVariable number = string.toNumber(value);
        if (number.type == AIVariable::kTypeNumber) {
            peltoSave::setSessionNumber(nDictionary, name, number);
        } else {
            OVXX::log.warning(S(startup::kSessionWarning), S("encountered an unknown float value while loading xml : "),
                              value);
        }
    } else if (startup::TextIs(type, "String")) {
        peltoSave::setSessionString(nDictionary, name, value);
    } else {
        OVXX::log.warning(S(startup::kSessionWarning), S("encountered an unknown type while loading xml : "), type);
    }
}

// Decides which name tables to load for resources. On a tablet the low table is used, with a
// second one on top when bDLCUnits is set; elsewhere a table is loaded only with bDLCIntegrated.
// Without a choice the method returns and loads nothing.
void MainAI::loadXmlNamesConfiguration() {
    const char* defaultName = nullptr;
    const char* platformName = nullptr;
    if (startup::IsTabletMode()) {
        defaultName = "XMLNameConfig_Low";
        if (startup::SessionBool("Version", "bDLCUnits")) {
            platformName = "XMLNameConfig_DLCIntegrated_Low";
        }
    } else if (startup::SessionBool("DebugConfiguration", "bDLCIntegrated")) {
        defaultName = "XMLNameConfig_DLCIntegrated";
    }
    if (defaultName == nullptr) {
        return;
    }
    if (!xml.createFromResource(Var("xDefaultConfig"), S(defaultName)).IsTrue()) {
        OVXX::log.error(S("Problem loading Xml names config."));
        return;
    }
    if (platformName != nullptr && !xml.createFromResource(Var("xPlatformConfig"), S(platformName)).IsTrue()) {
        OVXX::log.error(S("Problem loading Xml names config."));
        return;
    }
    // The flag tells the loader whether the platform document was filled as well. It is true only
    // when a second name was chosen, and by this point that document has loaded.
    peltoResource::loadXMLConfigs(B(platformName != nullptr));
}

// Flattens the list of configurations into a table with three cells for each: index, name and
// file. Configuration 0 takes positions 0 to 2 and configuration 1 positions 3 to 5, so
// loadDefaultConfiguration finds the file of number n at 3 * n + 2. Adding a cell means changing
// that formula and the division by 3.
void MainAI::loadGraphicConfigList() {
    const AIVariable name = peltoSave::getSessionString(startup::SessionDictionary("Version"), S("sGraphicConfigList"));
    const AIVariable document = Var("xGraphicConfigData");
    if (!xml.createFromResource(document, name).IsTrue()) {
        OVXX::log.warning(S(" Problem with "), name);
        return;
    }
    const AIVariable configs = Var("tGraphicConfigData");
    const AIVariable positions = Var("htGraphicConfigIndexByName");
    float index = 0.0f;
    for (AIVariable c = xml.getElementFirstChildWithName(xml.getRootElement(document), S("Config"));
         c.type != AIVariable::kTypeNil; c = xml.getElementNextSiblingWithName(c, S("Config")), index += 1.0f) {
        const AIVariable configName = AttributeOrNil(c, "Name");
        // A name seen before takes the later position.
        const AIVariable position = table.getSize(configs);
        // The position is that of the entry's first cell, measured before the three cells are
        // added.
        if (hashtable.contains(positions, configName).IsTrue()) {
            hashtable.set(positions, configName, position);
        } else {
            hashtable.add(positions, configName, position);
        }
        table.add(configs, N(index));
        table.add(configs, configName);
        table.add(configs, AttributeOrNil(c, "ConfigFile"));
    }
}

// Reads how often a game may be continued and which tower state each continue brings back. The
// tags are kept in one flat table whose key is the tower's name followed directly by the use
// number, the form getContinueReconstructionTag builds.
void MainAI::loadContinueSettings() {
    AIVariable name =
        peltoSave::getSessionString(startup::SessionDictionary("Version"), S("sFreemiumGameplayItemsXMLName"));
    // A version file without the entry is reported, and the usual name is tried in its place, so
    // the settings can still load.
    if (name.type == AIVariable::kTypeNil) {
        OVXX::log.error(S("FreemiumGameplayItems XML name is not present in the version XML!"));
        name = S("FreemiumGameplayItems");
    }
    const AIVariable document = Var("xContinueSettingsItems");
    if (!xml.createFromResource(document, name).IsTrue()) {
        OVXX::log.error(S("[TOWER] unable to read Continue Settings."));
        return;
    }
    const AIVariable consumables = xml.getElementFirstChildWithName(xml.getRootElement(document), S("Consumables"));
    const AIVariable settings = xml.getElementFirstChildWithName(consumables, S("ContinueSettings"));
    // canUseDestructionScroll compares the number of continues used so far with this value.
    Set("nNBMaxUseOfContinuesInOneSession", string.toNumber(AttributeOrNil(settings, "NbMaxUseInOneSession")));
    const AIVariable tags = Var("htContinueSettings");
    for (AIVariable tower = xml.getElementFirstChildWithName(settings, S("Tower")); tower.type != AIVariable::kTypeNil;
         tower = xml.getElementNextSiblingWithName(tower, S("Tower"))) {
        const AIVariable towerName = AttributeOrNil(tower, "Name");
        for (AIVariable use = xml.getElementFirstChildWithName(tower, S("Use")); use.type != AIVariable::kTypeNil;
             use = xml.getElementNextSiblingWithName(use, S("Use"))) {
            const AIVariable number = AttributeOrNil(use, "NumUse");
            const AIVariable tag = AttributeOrNil(use, "ReconstructionTag");
            OVXX::log.message(S("[TOWER] adding continue setting : "), tag, S(" for tower "), towerName,
                              S(", for use number "), number, S("."));
            // A later duplicate replaces the earlier tag.
            const AIVariable key = AIVariable::Concat(towerName, number);
            if (hashtable.contains(tags, key).IsTrue()) {
                hashtable.set(tags, key, tag);
            } else {
                hashtable.add(tags, key, tag);
            }
        }
    }
}

// Picks the tower state for the current continue. It tries the tower's own settings from the
// present use number downwards, then the "Default" ones the same way. With 3 continues used and
// settings for 1 and 2, number 3 finds nothing and the tag of 2 is returned.
AIVariable MainAI::getContinueReconstructionTag(const AIVariable& sTowerModel) {
    const AIVariable uses = Var("nNbUseOfContinue");
    // Before the first continue there is no reconstruction, and nil lets createMissionTower keep
    // the mission's own tag.
    if (uses.ToNumber() <= 0.0f) {
        return OVXX::kNil;
    }
    const AIVariable tags = Var("htContinueSettings");
    AIVariable base = sTowerModel;
    while (true) {
        // A count past kMaxWalkedUses (where n - 1 may even equal n) jumps
        // to the use numbers the settings hold instead of trying each one.
        const auto next = [&](const AIVariable& n) {
            const float down = n.ToNumber() - 1.0f;
            // From 5 this gives 4. From 5000 it gives the highest stored number below 5000, and 0
            // if there is none, which ends the loop. The number gets smaller with each step in
            // both cases, so the walk comes to an end.
            return down > kMaxWalkedUses || down == n.ToNumber() ? N(HighestStoredUse(tags, base, n.ToNumber()))
                                                                 : N(down);
        };
        // HighestStoredUse takes an exclusive bound. nextafter moves the bound up by one float
        // step, so a setting stored for exactly the current count is still found.
        const AIVariable first = uses.ToNumber() > kMaxWalkedUses
                                     ? N(HighestStoredUse(tags, base, std::nextafter(uses.ToNumber(), INFINITY)))
                                     : uses;
        for (AIVariable n = first; n.ToNumber() > 0.0f; n = next(n)) {
            const AIVariable key = AIVariable::Concat(base, n);
            const AIVariable tag = hashtable.get(tags, key);
            OVXX::log.message(S("[TOWER] "), key, S(" "), tag);
            if (tag.type != AIVariable::kTypeNil) {
                return tag;
            }
        }
        // The second round is over. Reaching this point means neither the tower nor "Default" has
        // a tag for this count or a lower one.
        if (base == "Default") {
            OVXX::log.error(S("[TOWER] You are kidding me??? You must create settings..."));
            return OVXX::kNil;
        }
        base = S("Default");
    }
}

// [SECTION] Splash screen and menu models

namespace startup {

constexpr const char* kMainUserScene = "MainUserScene";

}  // namespace startup

int MainAI::SplashScreen_onEnter() {
    // Two ways in. Without a splash, or on a tablet, the models are attached at once and the end
    // is posted for 1 s later. Otherwise the intro video starts and SplashScreen_onLoop takes over
    // when onVideoEnd has set bIsIntroFinished.
    const AIVariable hUser = User();
    if (!Var("bShowSplashScreen").IsTrue() || startup::IsTabletMode()) {
        initializeUserModels();
        user.postEvent(hUser, N(1.0f), S("MainAI"), S("onEndOfSplashScreen"));
        return 0;
    }
    user.sendEvent(hUser, S("VideoManagerAI"), S("onLaunchVideo"), S("intro_drov"), S("MainAI"), B(true));
    hud.newTemplateInstance(hUser, S("HUDPeltoScreen"), S("HUDPeltoScreen"));
    const AIVariable logo = hud.getComponent(hUser, S("HUDPeltoScreen.PeltoScreen_Container_LogoPelto"));
    if (logo.type != AIVariable::kTypeNil) {
        hud.setComponentVisible(logo, B(true));
    }
    user.sendEvent(hUser, S("MenuManagerAI"), S("onEnable"), B(false));
    return 0;
}

// Works through the splash one step per frame: wait for the video, attach the models if that has
// not happened, start the preload, then watch its progress. The flags bAIModelLoaded and
// bPeltoScreen remember which steps are done.
int MainAI::SplashScreen_onLoop() {
    if (!Var("bIsIntroFinished").IsTrue()) {
        return 0;
    }
    if (!Var("bAIModelLoaded").IsTrue()) {
        initializeUserModels();
    }
    const AIVariable hUser = User();
    // Marks the preload as started, so it is requested once. The method then returns, and the
    // progress is first asked on the following frame.
    if (!Var("bPeltoScreen").IsTrue()) {
        // Rendering stays off while the main user's scene is loading; onEndOfSplashScreen switches
        // it on again, which this path reaches below.
        if (OVXX::system.getOSType() == kOSTypeConsole) {
            application.setOption(application.kOptionRenderingEnabled, N(0.0f));
        }
        Set("bPeltoScreen", B(true));
        const AIVariable models = user.getAIVariable(hUser, S("HUDManagerAI"), S("tPreloadModelNames"));
        if (!user.preloadScene(hUser, S(startup::kMainUserScene), models, N(20.0f)).IsTrue()) {
            OVXX::log.error(S("[SPLASH] Error when trying to preload the scene."));
        }
        return 0;
    }
    const AIVariable progress = user.getScenePreloadingProgress(hUser);
    const float p = progress.ToNumber();
    // 1 means finished and a negative value means failure. Both go on to the menus, so a failed
    // preload is logged but does not leave the player on the splash screen.
    if (p == 1.0f || p < 0.0f) {
        if (p < 0.0f) {
            OVXX::log.error(S("[SPLASH] Error when try to preload the scene of main user, nStatus="), progress);
        }
        user.postEvent(hUser, N(0.0f), S("MainAI"), S("onEndOfSplashScreen"));
        // Leaving for the empty idle state stops this loop. Staying here would post the end event
        // again on the next frame.
        SendStateChange(S("idle"));
    } else if (p < 1.0f) {
        OVXX::log.message(S("[SPLASH] Loading in progress, please wait."));
    }
    return 0;
}

// Attaches the models that serve the whole program to the main user. A model has to be attached
// before events are sent to it, which is why the lists are split: the events between them go to
// models from the lists above.
void MainAI::initializeUserModels() {
    const AIVariable hUser = User();
    const auto attach = [&hUser](std::initializer_list<const char*> models) {
        for (const char* model : models) {
            user.addAIModel(hUser, S(model));
        }
    };
    attach({"InputEnums", "MissionManagerAI", "HUDCursorAI", "HUDManagerAI", "KorvaMenuAI"});
    // Immediate, so the menu model's preload request is handled before the remaining models are
    // attached.
    user.sendEventImmediate(hUser, S("KorvaMenuAI"), S("onFirstPreload"));
    for (const char* listener :
         {"onInputChange", "onInputChangeForSettings", "onInputChangeForMenuMain", "onInputChangeForPause"}) {
        user.sendEvent(hUser, S("HUDManagerAI"), S("onAddInputChangeListener"), S("KorvaMenuAI"), S(listener));
    }
    attach({"InputManager", "GenericPopupAI", "MenuManagerAI", "AchievementsAI", "ChallengeAI", "LeaderBoardsAI",
            "MusicAI", "HUDAnimationFactory", "VibrationAI", "SaveAI", "HUDManagerInGameAI", "VideoManagerAI",
            "LoginAI", "ContentManagerAI", "LoadingAI", "StartMenuAI"});
    user.sendEvent(hUser, S("VibrationAI"), S("onInitPlayer"), N(0.0f));
    attach({"DownloadableContentAI", "StatisticsAI"});
    if (startup::SessionBool("Version", "bEnableCrashPrevention")) {
        attach({"CrashPreventionAI"});
    }
    // The shop models need both the package and the tablet game type. The result is written to
    // bMonetizedGameplay in both cases, and the code for starting, resetting and ending a game
    // reads that flag before it sends events to those models.
    const bool monetized =
        application.isModelReferenced(S("PKG_Main_Freemium_PeltoShop")).IsTrue() && startup::IsTabletGameType();
    if (monetized) {
        const AIVariable version = korvaConstants::getVersion();
        attach({"InAppManagerAI"});
        user.sendEvent(hUser, S("InAppManagerAI"), S("onSetHandlerToCallToSaveEnvironment"), S("SaveAI"),
                       S("onSaveEnvironement"));
        user.sendEvent(hUser, S("InAppManagerAI"), S("onSetGameVersion"), version);
        attach({"UsableItemsManagerAI", "FreemiumGameplayManagerAI", "HUDPeltoShopAI"});
        user.sendEvent(hUser, S("HUDPeltoShopAI"), S("onSetGameVersion"), version);
        attach({"ItemFeedbackAI", "GiftManagerAI", "TouchFXManagerAI"});
    }
    startup::SetSessionBool("DebugConfiguration", "bMonetizedGameplay", monetized);
    // Can only switch auto mode off: without the debug package the flag is cleared, and with it
    // the flag keeps the value from the settings.
    const auto noAutoMode = [] {
        if (!application.isModelReferenced(S("PKG_Debug_AutoMode")).IsTrue()) {
            startup::SetSessionBool("DebugConfiguration", "bAutoMode", false);
        }
    };
    noAutoMode();
    if (application.isModelReferenced(S("PKG_Main_Stereoscopic")).IsTrue()) {
        attach({"Stereovision"});
    }
    noAutoMode();
    if (startup::SessionBool("DebugConfiguration", "bConsoleDebug")) {
        attach({"DebugConsoleAI"});
    }
    if (startup::IsTabletMode()) {
        user.sendEvent(hUser, S("StartMenuAI"), S("onSkipStartMenu"));
        user.sendEvent(hUser, S("HUDManagerInGameAI"), S("onSetBaseRatio"), N(1.3333334f));
    }
    // SplashScreen_onLoop checks this, so that the models already attached on the short path are
    // not attached again.
    Set("bAIModelLoaded", B(true));
}

// Both splash paths end here. Demo mode starts the demo after 0.3 s and returns before the menus
// are shown; otherwise the splash HUD is removed and the menus open.
int MainAI::onEndOfSplashScreen(int, const AIVariable*) {
    const AIVariable hUser = User();
    application.setOption(application.kOptionRenderingEnabled, N(1.0f));
    application.setCurrentUserScene(S(startup::kMainUserScene));
    user.sendEvent(hUser, S("MusicAI"), S("onStart"));
    if (startup::SessionBool("RunningVariables", "bDemoMode")) {
        user.sendEvent(hUser, S("HUDManagerAI"), S("onStart"), B(true));
        user.postEvent(hUser, N(0.3f), S("MainAI"), S("onLaunchDemo"));
        return 0;
    }
    hud.destroyTemplateInstance(hUser, S("HUDPeltoScreen"));
    user.sendEvent(hUser, S("HUDManagerAI"), S("onStart"), B(false));
    // Tablets skip the start menu and go to the mission menus; other platforms begin at the start
    // menu.
    goBackToMenu(B(!startup::IsTabletMode()));
    return 0;
}

int MainAI::onLoadNavigationGraph(int, const AIVariable*) {
    loadNavigationGraphs();
    return 0;
}

// Tablets use one graph for their menus. Elsewhere a common set is loaded, followed by a set whose
// name ends in a suffix for the platform, such as "MenuPause_PC".
void MainAI::loadNavigationGraphs() {
    if (startup::IsTabletMode()) {
        loadNavigationGraph(S("MenusTablet"), OVXX::kNil);
        return;
    }
    for (const char* name :
         {"Popup", "MenuArcanes", "MenuCampaign1", "MenuCampaign2", "MenuCampaign3", "MenuEndless", "MenuMulti",
          "MenuMultiCoop", "MenuMultiVersus", "MenuHowToPlay", "MenuStart", "MenuGOSingle", "MenuGOMulti"}) {
        loadNavigationGraph(S(name), OVXX::kNil);
    }
    const AIVariable os = korvaGame::getOSType();
    // Whatever is neither of the two listed types gets "_PC", so a new platform uses those graphs
    // until it has a suffix of its own.
    const char* suffix = os == 13.0f ? "_PS3" : os == kOSTypeConsole ? "_XBOX" : "_PC";
    for (const char* name : {"MenuMain", "MenuHelpOptions", "MenuControls", "MenuPause", "MenuLeaderboards",
                             "MenuCredits", "MenuSettings", "MenuStatistics"}) {
        loadNavigationGraph(AIVariable::Concat(S(name), S(suffix)), OVXX::kNil);
    }
}

// The play clock starts at 0 for a game begun from the menus. A restart does not pass through the
// Menu state, so onGameOverRestartClicked resets the clock itself.
int MainAI::Menu_onLeave() {
    Set("nCurrentTime", N(0.0f));
    return 0;
}

// [SECTION] Mission selection and game start

namespace {

// The session dictionary "Player1" inside "LevelVariables".
AIVariable PlayerOneDictionary() {
    return peltoSave::getSessionDictionary(S("Player1"), peltoSave::getSessionDictionary(S("LevelVariables")));
}

// Compares by text form, so a non-string value can match as well; nil does not match even an empty
// text.
bool IsText(const AIVariable& value, const char* text) {
    const char* own = value.type != AIVariable::kTypeNil ? value.ToString() : nullptr;
    return own != nullptr && std::strcmp(own, text) == 0;
}

// The child's attribute is "true".
bool IsHidden(const AIVariable& parent, const char* child) {
    // The element is optional: a mission without it hides nothing.
    if (parent.type == AIVariable::kTypeNil) {
        return false;
    }
    // Both the element and its attribute are optional, and the menu is hidden only by an exact
    // "true".
    const AIVariable element = xml.getElementFirstChildWithName(parent, S(child));
    return element.type != AIVariable::kTypeNil && IsText(AttributeOrNil(element, "Hidden"), "true");
}

// An empty or missing selection reads "None".
AIVariable NoneWhenEmpty(const AIVariable& value) {
    const char* text = value.type != AIVariable::kTypeNil ? value.ToString() : nullptr;
    return text == nullptr || text[0] == '\0' ? S("None") : value;
}

}  // namespace

AIVariable MainAI::loadMissionAndLevelXML(const AIVariable& sMission) {
    // Cleared before anything can fail. If the mission or the level document does not load, the
    // flag stays false and fillSceneNames refuses to work with the old level.
    Set("bXMLsLoaded", B(false));
    peltoSave::setSessionString(peltoSave::getSessionDictionary(S("RunningVariables")), S("MissionName"), sMission);
    const AIVariable mission = Var("xCurMissionConfig");
    if (!xml.createFromResource(mission, peltoResource::getResourceName(sMission)).IsTrue()) {
        OVXX::log.error(S("Problem loading mission "), sMission);
        return B(false);
    }
    OVXX::log.message(S("[LOADING] xml mission file "), sMission, S(" loaded."));
    const AIVariable root = xml.getRootElement(mission);
    if (root.type == AIVariable::kTypeNil) {
        OVXX::log.error(S("CharacterFactoryAI: cannot load mission settings"));
        return B(false);
    }
    const AIVariable level = xml.getElementFirstChildWithName(root, S("Level"));
    // A level is given either by one Path or by a list of Paths from which one is drawn. The
    // direct attribute is tried first, so the list counts only when it is missing.
    AIVariable alias = AttributeOrNil(level, "Path");
    if (alias.type == AIVariable::kTypeNil) {
        const AIVariable paths = xml.getElementFirstChildWithName(level, S("Paths"));
        const float count = paths.type != AIVariable::kTypeNil ? xml.getElementChildCount(paths).ToNumber() : 0.0f;
        if (count >= 1.0f) {
            // Child positions run from 0 to count - 1, hence the upper bound: with 3 children the
            // rounded draw is 0, 1 or 2. The count was checked to be at least 1, so the bound is
            // not negative.
            const AIVariable index = OVXX::math.round(OVXX::math.random(N(0.0f), N(count - 1.0f)));
            alias = AttributeOrNil(xml.getElementChildAt(paths, index), "Value");
        }
    }
    const AIVariable levelName = peltoResource::getResourceName(alias);
    if (!xml.createFromResource(Var("xCurLevelConfig"), levelName).IsTrue()) {
        OVXX::log.error(S("Problem loading level "), levelName);
        return B(false);
    }
    OVXX::log.message(S("[LOADING] xml level file "), levelName, S(" loaded."));
    Set("bXMLsLoaded", B(true));
    // Judges by sNextMissionName and not by the argument. A name that contains none of "Endless",
    // "Coop" and "Versus" counts as a campaign mission, and that includes the demo's placeholder
    // name.
    const AIVariable next = Var("sNextMissionName");
    bool campaign = true;
    for (const char* mode : {"Endless", "Coop", "Versus"}) {
        campaign = campaign && !string.contains(next, S(mode)).IsTrue();
    }
    Set("bCampaignMission", B(campaign));
    if (Var("bTabletMode").IsTrue()) {
        const AIVariable hidden = xml.getElementFirstChildWithName(root, S("HiddenMenus"));
        Set("bHidePassiveMenu", B(IsHidden(hidden, "Passive")));
        Set("bHideConsumableMenu", B(IsHidden(hidden, "Consumable")));
        // Must follow the campaign flag set above, as readMissionReward gives no reward outside
        // the campaign.
        readMissionReward(sMission, root);
    }
    loadArcaneLocks(root);
    return B(true);
}

// Starts from the four arcanes as "Available" and lets the mission change some. Emptying the table
// first drops the locks of the previous mission, and a mission without an Arcanes element leaves
// the four open.
void MainAI::loadArcaneLocks(const AIVariable& xRoot) {
    const AIVariable locks = Var("htArcaneLocked");
    hashtable.empty(locks);
    for (const char* arcane : {"Air", "Earth", "Fire", "Water"}) {
        hashtable.add(locks, S(arcane), S("Available"));
    }
    const AIVariable arcanes = xml.getElementFirstChildWithName(xRoot, S("Arcanes"));
    if (arcanes.type == AIVariable::kTypeNil) {
        return;
    }
    const float count = xml.getElementChildCount(arcanes).ToNumber();
    for (float i = 0.0f; i < count; i += 1.0f) {
        const AIVariable child = xml.getElementChildAt(arcanes, N(i));
        const AIVariable name = AttributeOrNil(child, "ArcaneName");
        AIVariable state = AttributeOrNil(child, "Hidden");
        // The attribute carries a state, not just a flag: "true" becomes "Hidden", and any other
        // text is stored unchanged as the arcane's state.
        if (IsText(state, "true")) {
            state = S("Hidden");
        }
        // set changes known arcanes only.
        if (name.type != AIVariable::kTypeNil && state.type != AIVariable::kTypeNil) {
            hashtable.set(locks, name, state);
        }
    }
}

// Reports the player's choices at the start of a mission and keeps the arcane text for the report
// at its end. It does nothing when the main menu model is missing, since the list of arcane names
// comes from there.
void MainAI::logMissionStart() {
    const AIVariable mainUser = application.getUserAt(N(0.0f));
    if (!user.hasAIModel(mainUser, S("MainMenuAI")).IsTrue()) {
        return;
    }
    const AIVariable player = PlayerOneDictionary();
    const AIVariable arcane1 = peltoSave::getSessionString(player, S("nSelectedArcane1"));
    const AIVariable arcane2 = peltoSave::getSessionString(player, S("nSelectedArcane2"));
    const AIVariable passive = NoneWhenEmpty(peltoSave::getSessionString(player, S("sSelectedPassivePower")));
    const AIVariable consumable = NoneWhenEmpty(peltoSave::getSessionString(player, S("sSelectedConsumable")));
    const AIVariable names = user.getAIVariable(mainUser, S("MainMenuAI"), S("tArcanes"));
    AIVariable used = S("");
    bool empty = true;
    const float size = table.getSize(names).ToNumber();
    for (float i = 0.0f; i < size; i += 1.0f) {
        const AIVariable name = table.getAt(names, N(i));
        if (!string.contains(arcane1, name).IsTrue() && !string.contains(arcane2, name).IsTrue()) {
            continue;
        }
        // Builds the text in the order of the menu's list, whichever slot an arcane was chosen in.
        // The first match writes "Fire - " and the next adds its name, giving "Fire - Water"; one
        // arcane alone keeps the trailing separator.
        used = empty ? AIVariable::Concat(name, S(" - ")) : AIVariable::Concat(used, name);
        empty = false;
    }
    Set("sArcanesUsed", used);
    // Arms logMissionResultEvents for the new mission; that method reports once and then sets the
    // flag.
    Set("bEventAlreadyLoggedForThisMission", B(false));
    peltoBusiness::logEventForStat(S("MissionStart"), B(false), S("MissionName"), Var("sNextMissionName"), S("Arcanes"),
                                   Var("sArcanesUsed"), S("Passive"), passive, S("Consumable"), consumable);
}

// The resolved resource name is stored before loading, because the campaign test inside
// loadMissionAndLevelXML reads sNextMissionName. The menu is told afterwards, when the arcane
// locks have been filled.
int MainAI::onLoadMissionXML(int count, const AIVariable* arguments) {
    Set("sNextMissionName", peltoResource::getResourceName(Arg(count, arguments, 0)));
    loadMissionAndLevelXML(Var("sNextMissionName"));
    user.sendEvent(User(), S("MainMenuAI"), S("onUpdateArcaneLocked"));
    return 0;
}

// Begins a game in one of two ways. With bReset the scenes and users are kept and the Reset state
// restores them; otherwise the loading screen comes up and the Loading state builds everything
// from the mission's documents.
int MainAI::onStartGame(int count, const AIVariable* arguments) {
    const AIVariable nGameType = Arg(count, arguments, 0);
    const AIVariable bReset = Arg(count, arguments, 1);
    OVXX::log.message(S("MainAI.onStartGame("), nGameType, S(", "), bReset, S(")"));
    Set("nGameType", nGameType);
    const AIVariable hUser = User();
    user.sendEvent(hUser, S("MusicAI"), S("onStopMusic"));
    user.sendEvent(hUser, S("HUDManagerAI"), S("onGoToMenu"), S("None"));
    user.sendEvent(hUser, S("ChallengeAI"), S("onMissionStart"));
    if (bReset.IsTrue()) {
        SendStateChange(S("Reset"));
    } else {
        user.sendEvent(hUser, S("CrashPreventionAI"), S("onStartCheckpoint"), Var("sNextMissionName"));
        user.setBufferClearMode(hUser, N(1.0f));
        // Immediate, so the loading screen is up before the menu is told 0.1 s later and the state
        // changes at 0.2 s.
        user.sendEventImmediate(hUser, S("LoadingAI"), S("onStartLoading"));
        user.postEvent(hUser, N(0.1f), S("KorvaMenuAI"), S("onGameStart"), nGameType);
        PostStateChange(N(0.2f), S("Loading"));
        // Covers the 0.2 s in which the old state is still active. IsPauseBusy looks at this flag,
        // so a pause asked in that gap is postponed; Loading_onEnter clears it, and from then on
        // the state itself tells.
        Set("bWillLoad", B(true));
        OVXX::log.message(S("MainAI.onStartGame: bWillLoad = true "));
    }
    logMissionStart();
    return 0;
}

namespace {

// Per demo variant: player 1's arcanes, the seconds before the demo may
// be skipped and the first fake loading screen.
struct DemoVariant {
    const char* arcane1;
    const char* arcane2;
    float minTimeBeforeSkip;
    float fakeLoadingStartId;
};

// Indexed by the variant number minus 1, so it must have an entry for each number the clamp in
// onLaunchDemo can give, 1 to 3.
constexpr DemoVariant kDemoVariants[] = {
    {"Fire", "Water", 30.0f, 0.0f},
    {"Air", "Fire", 10.0f, 3.0f},
    {"Water", "Air", 10.0f, 7.0f},
};

}  // namespace

// Prepares the session as if a player had chosen a mission and then starts it in auto mode. The
// number of launches picks the variant: the first launch gives 1, the second 2, and from the third
// on it stays at 3.
int MainAI::onLaunchDemo(int, const AIVariable*) {
    OVXX::log.message(S("MainAI.onLaunchDemo()"));
    const AIVariable launches =
        peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("GlobalStats")), S("nNumberOfLaunches"));
    i32 variantNumber = 1;
    if (launches.type != AIVariable::kTypeNil) {
        // Whole after the clamp, so the mission name is one of the three
        // (NaN saturates to 0 and reads as the first).
        variantNumber = FloatToI32(OVXX::math.clamp(launches, N(1.0f), N(3.0f)).ToNumber());
        // The index into the array rests on this line, which holds whatever the conversion gave
        // within 1 to 3.
        variantNumber = variantNumber < 1 ? 1 : variantNumber > 3 ? 3 : variantNumber;
    } else {
        OVXX::log.error(S("Stored variable nNumberOfLaunches is not initialized."));
    }
    const AIVariable v = N(static_cast<float>(variantNumber));
    const AIVariable mission = AIVariable::Concat(S("MissionIntro"), v);
    const DemoVariant& variant = kDemoVariants[variantNumber - 1];

    const AIVariable player = PlayerOneDictionary();
    peltoSave::setSessionString(player, S("nSelectedArcane1"), S(variant.arcane1));
    peltoSave::setSessionString(player, S("nSelectedArcane2"), S(variant.arcane2));
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
    peltoSave::setSessionNumber(running, S("nDemoModeMinTimeBeforeSkipAllowed"), N(variant.minTimeBeforeSkip));
    peltoSave::setSessionNumber(running, S("nDemoModeFakeLoadingStartId"), N(variant.fakeLoadingStartId));
    peltoSave::setSessionNumber(running, S("nDemoModeNumOfLaunches"), v);
    const AIVariable debug = peltoSave::getSessionDictionary(S("DebugConfiguration"));
    peltoSave::setSessionBool(debug, S("bAutoMode"), B(true));
    peltoSave::setSessionBool(debug, S("bHideInGameHUD"), B(true));
    peltoSave::setSessionBool(running, S("bReturnToMissionMenuAfterDemo"), B(true));

    // The documents loaded are those of "MissionIntro" plus the number, while the stored mission
    // name is a placeholder. Code that looks at sNextMissionName, such as the statistics,
    // therefore does not see the intro mission's name.
    Set("sNextMissionName", S("fakeDemoMission"));
    loadMissionAndLevelXML(mission);

    const AIVariable hUser = User();
    user.sendEventImmediate(hUser, S("KorvaMenuAI"), S("onStart"), B(true), B(false), B(true));
    user.sendEvent(hUser, S("InputManager"), S("onUnregisterDeviceDisconnectedListener"), S("MainMenuAI"),
                   S("onDeviceDisconnected"));
    // Sent without a second argument, so onStartGame takes the loading path and not the reset.
    user.sendEvent(hUser, S("MainAI"), S("onStartGame"), korvaConstants::kGameTypeSingle);
    user.sendEventImmediate(hUser, S("MenuManagerAI"), S("onEnable"), B(false));
    user.sendEvent(hUser, S("AchievementsAI"), S("onChangeGameType"), korvaConstants::kGameTypeSingle);
    user.sendEvent(hUser, S("MenuManagerAI"), S("onAllowInput"), N(1.0f));
    user.sendEvent(hUser, S("InputManager"), S("onSetWaitingForPlayer"), N(0.0f));
    return 0;
}

// [SECTION] Loading

namespace {

constexpr const char* kBannerLine = "---------------------------------------------------";
static_assert(std::char_traits<char>::length(kBannerLine) == 51);

// The OS type whose builds compile no shader list.
constexpr float kOSTypeWithoutShaderList = 20.0f;

bool SessionBool(const char* dictionary, const char* entry) {
    return peltoSave::getSessionBool(peltoSave::getSessionDictionary(S(dictionary)), S(entry)).IsTrue();
}

// Calls add with the ModelName of each Model child of the element.
template <class Add>
void ForEachModelName(const AIVariable& element, const char* child, const Add& add) {
    for (AIVariable model = xml.getElementFirstChildWithName(element, S(child)); model.type != AIVariable::kTypeNil;
         model = xml.getElementNextSiblingWithName(model, S(child))) {
        add(AttributeOrNil(model, "ModelName"));
    }
}

}  // namespace

void MainAI::loadDefaultConfiguration() {
    // Loads the resource name tables for the coming mission. There are up to two rounds: the
    // general and platform documents, then on tablets with bDLCUnits a second pair loaded through
    // the same call.
    const bool tablet = SessionBool("RunningVariables", "bTabletMode");
    const char* defaultName =
        SessionBool("DebugConfiguration", "bDLCIntegrated") && !tablet ? "DefaultConfigDLCIntegrated" : "DefaultConfig";
    if (!xml.createFromResource(Var("xDefaultConfig"), S(defaultName)).IsTrue()) {
        OVXX::log.error(S("Problem loading default config."));
        return;
    }
    const AIVariable platform = Var("xPlatformConfig");
    const AIVariable configs = Var("tGraphicConfigData");
    AIVariable configName = OVXX::kNil;
    bool platformLoaded = false;
    if (tablet) {
        // A saved number: whole, in range, or no configuration at all.
        const AIVariable stored =
            peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("Configuration")), S("nGraphicConfig"));
        // A saved number outside the list leaves configName nil, the load below fails, and the log
        // then lists the configurations that could have been chosen.
        const i32 n = FloatToI32(stored.ToNumber());
        // Three cells make one configuration, so 9 cells mean numbers 0 to 2 are valid. Number 1
        // has its file name at position 3 * 1 + 2 = 5.
        const i32 available = FloatToI32(table.getSize(configs).ToNumber()) / 3;
        if (n >= 0 && n < available) {
            configName = table.getAt(configs, N(static_cast<float>(3 * n + 2)));
        }
        OVXX::log.message(S("Config choosen: "), configName);
        if (!xml.createFromResource(platform, configName).IsTrue()) {
            OVXX::log.error(S("Problem loading graphic config"), N(stored.ToNumber()));
            OVXX::log.message(S("Configs Available:"));
            for (i32 i = 0; i < available; ++i) {
                OVXX::log.message(S("\tConfig "), N(static_cast<float>(i)), S(": "),
                                  table.getAt(configs, N(static_cast<float>(3 * i + 2))));
            }
            return;
        }
        platformLoaded = true;
    } else if (Var("nGameType") == korvaConstants::kGameTypeMultiVersus ||
               Var("nGameType") == korvaConstants::kGameTypeMultiCoop) {
        if (!xml.createFromResource(platform, S("MultiConfig")).IsTrue()) {
            OVXX::log.error(S("Problem loading default config."));
            return;
        }
        platformLoaded = true;
    }
    // The flag is false for a single game off the tablet: the platform document may still hold an
    // earlier game's content, and the flag says it was not loaded for this one.
    peltoResource::loadXMLConfigs(B(platformLoaded));
    if (!tablet || !SessionBool("Version", "bDLCUnits")) {
        return;
    }
    const AIVariable dlcDefault = S("DefaultConfigDLCIntegratedLow");
    const bool defaultLoaded = xml.createFromResource(Var("xDefaultConfig"), dlcDefault).IsTrue();
    // The tablet's second platform document is named after the chosen configuration with
    // "_DLCIntegrated" at its end. configName is set here because a tablet without a loaded
    // configuration has returned above.
    const AIVariable dlcName = AIVariable::Concat(configName, S("_DLCIntegrated"));
    OVXX::log.message(S("DLC Content: Load ressources from "), dlcDefault, S(" and "), dlcName);
    if (!defaultLoaded) {
        OVXX::log.error(S("Problem loading default config with DLC integrated for tablet."));
        return;
    }
    if (xml.createFromResource(platform, dlcName).IsTrue()) {
        peltoResource::loadXMLConfigs(B(true));
    } else {
        OVXX::log.error(S("Problem loading graphic config  with DLC integrated "), dlcName);
    }
}

void MainAI::compileShadersList() {
    const AIVariable list = Var("sShadersList");
    // The list was read once by loadShadersList in onInit. An empty text means there was none, so
    // nothing is compiled.
    if (IsText(list, "") || OVXX::system.getOSType() == kOSTypeWithoutShaderList) {
        return;
    }
    OVXX::debug.compileShaderList(list);
}

void MainAI::getModelsForPrealoading(const AIVariable&) {
    // Gathers the models that createPlayerUser passes to the scene preload: tower, enemies and
    // paths of this mission, then the powers and protections of the two chosen arcanes. The
    // argument is not used; the documents already loaded decide.
    const AIVariable models = Var("tPreloadedModels");
    table.empty(models);
    // Returns after the table has been emptied, so without preloading the scene request gets an
    // empty list and not the models of the last mission.
    if (!SessionBool("RunningVariables", "bPreloadModels")) {
        return;
    }
    const AIVariable level = xml.getRootElement(Var("xCurLevelConfig"));
    if (level.type == AIVariable::kTypeNil) {
        OVXX::log.error(S("MainAI.getModelsForPrealoading: cannot load level settings"));
        return;
    }
    const AIVariable mission = xml.getRootElement(Var("xCurMissionConfig"));
    if (mission.type == AIVariable::kTypeNil) {
        OVXX::log.error(S("MainAI.getModelsForPrealoading: cannot load mission settings"));
        return;
    }
    // Two ways to add: names that are already model names go in as they stand, while aliases are
    // resolved through getResourceName first. Enemies and paths use aliases; the tower, powers and
    // protections do not.
    const auto add = [&](const AIVariable& name) { table.add(models, name); };
    const auto addResource = [&](const AIVariable& alias) { table.add(models, peltoResource::getResourceName(alias)); };

    add(AttributeOrNil(xml.getElementFirstChildWithName(mission, S("Tower")), "ModelName"));
    const AIVariable enemies = xml.getElementFirstChildWithName(level, S("Enemies"));
    // Three levels deep: each child of Enemies has a first child, whose own children are the units
    // with a Name.
    const float enemyCount = xml.getElementChildCount(enemies).ToNumber();
    for (float i = 0.0f; i < enemyCount; i += 1.0f) {
        const AIVariable units = xml.getElementFirstChild(xml.getElementChildAt(enemies, N(i)));
        const float unitCount = xml.getElementChildCount(units).ToNumber();
        for (float j = 0.0f; j < unitCount; j += 1.0f) {
            addResource(AttributeOrNil(xml.getElementChildAt(units, N(j)), "Name"));
        }
    }
    ForEachModelName(xml.getElementFirstChildWithName(level, S("Paths")), "PathModel", addResource);
    ForEachModelName(xml.getElementFirstChildWithName(level, S("CutScenePaths")), "PathModel", addResource);

    const AIVariable player = PlayerOneDictionary();
    const AIVariable arcane1 = peltoSave::getSessionString(player, S("nSelectedArcane1"));
    const AIVariable arcane2 = peltoSave::getSessionString(player, S("nSelectedArcane2"));
    const AIVariable settings = Var("xPreloadModels");
    // A missing settings file ends the collection here, but what was gathered from the mission and
    // level stays in the table and is still preloaded.
    if (!xml.createFromResource(settings, S("PreloadModelsSettings")).IsTrue()) {
        OVXX::log.error(S("MainAI: could not load PreloadModelsSettings.xml"));
        return;
    }
    const AIVariable root = xml.getRootElement(settings);
    if (root.type == AIVariable::kTypeNil) {
        OVXX::log.error(S("MainAI, Preloading Models: cannot load preload settings"));
        return;
    }
    const AIVariable powers = xml.getElementFirstChildWithName(root, S("Powers"));
    const AIVariable powers1 = xml.getElementFirstChildWithName(powers, AIVariable::Concat(S("Arcane"), arcane1));
    const AIVariable powers2 = xml.getElementFirstChildWithName(powers, AIVariable::Concat(S("Arcane"), arcane2));
    // Becomes true when one of the chosen arcanes contains Fireball. If neither does, its models
    // are added from the fire arcane's "Ponctual" element after the loop, so they are preloaded
    // for any choice of arcanes.
    bool fireballCovered = false;
    const i32 powerCount = FloatToI32(korvaConstants::kNbPowerPerArcane.ToNumber());
    for (i32 k = 0; k < powerCount; ++k) {
        // The two arcanes are walked side by side by position, so kNbPowerPerArcane has to cover
        // the powers listed for both.
        const AIVariable power1 = xml.getElementChildAt(powers1, N(static_cast<float>(k)));
        const AIVariable power2 = xml.getElementChildAt(powers2, N(static_cast<float>(k)));
        if (IsText(AttributeOrNil(power1, "Name"), "Fireball") || IsText(AttributeOrNil(power2, "Name"), "Fireball")) {
            fireballCovered = true;
        }
        ForEachModelName(power1, "Model", add);
        ForEachModelName(power2, "Model", add);
    }
    if (!fireballCovered) {
        const AIVariable fire = xml.getElementFirstChildWithName(powers, S("ArcaneFire"));
        ForEachModelName(xml.getElementFirstChildWithName(fire, S("Ponctual")), "Model", add);
    }
    const AIVariable protection = xml.getElementFirstChildWithName(root, S("Protection"));
    if (protection.type != AIVariable::kTypeNil) {
        add(AttributeOrNil(xml.getElementFirstChildWithName(protection, arcane1), "ModelName"));
        add(AttributeOrNil(xml.getElementFirstChildWithName(protection, arcane2), "ModelName"));
    }
    const AIVariable list = xml.getElementFirstChildWithName(root, S("ModelsList"));
    if (list.type != AIVariable::kTypeNil) {
        ForEachModelName(list, "Model", add);
    }
}

// Averages over the players who preload. In versus, 1.0 and 0.5 give 0.75, so the result reaches 1
// when both are done; coop counts as one, because player 2 starts no preload.
AIVariable MainAI::getPlayersScenePreloadingProgress() {
    const int players = Var("nGameType") == korvaConstants::kGameTypeMultiVersus ? 2 : 1;
    float sum = 0.0f;
    for (int i = 1; i <= players; ++i) {
        sum += user.getScenePreloadingProgress(peltoTools::getPlayer(N(static_cast<float>(i)))).ToNumber();
    }
    return N(sum / static_cast<float>(players));
}

// The same average for the terrain, read from the scenes. It makes sense only after Loading_onLoop
// has set them, and that method gives a result of -1 its own meaning.
AIVariable MainAI::getTerrainLoadingProgress() {
    const int players = Var("nGameType") == korvaConstants::kGameTypeMultiVersus ? 2 : 1;
    float sum = 0.0f;
    for (int i = 1; i <= players; ++i) {
        const AIVariable hScene = user.getScene(application.getUserAt(N(static_cast<float>(i))));
        sum += scene.getTerrainLODSwitchThreshold(hScene).ToNumber();
    }
    return N(sum / static_cast<float>(players));
}

// Prepares a mission before a scene exists. Configuration, model list and scene names come first,
// because createPlayerUser hands the latter two to the preload. Loading_onLoop then waits for the
// result.
int MainAI::Loading_onEnter() {
    OVXX::log.message(S(kBannerLine));
    OVXX::log.message(S("-- LOADING"));
    OVXX::log.message(S("-- Scene loading and players creation"));
    OVXX::log.message(S(kBannerLine));
    peltoKinect::setPointerEnabled(B(false));
    peltoKinect::setNuiVisualizerVisible(B(false));
    loadDefaultConfiguration();
    compileShadersList();
    // Clears what the previous game left. bWillLoad ends here since the Loading state now marks
    // the flow as busy, and bReload turns off the restart treatment in startMissionModels.
    for (const char* flag : {"bSceneLoaded", "bPauseAtStart", "bReload", "bWillLoad"}) {
        Set(flag, B(false));
    }
    Set("bAutoModeAvailable", B(SessionBool("DebugConfiguration", "bAutoMode")));
    // The engine's running total at this moment, a time stamp and not a duration.
    // startMissionModels passes it on when the main menu closes.
    Set("nTotalLoadingTime", application.getTotalFrameTime());
    getModelsForPrealoading(Var("sNextMissionName"));
    fillSceneNames();
    const AIVariable gameType = Var("nGameType");
    // A game type of "none" is treated as one player, the same as single.
    const bool onePlayer = gameType == korvaConstants::kGameTypeNone || gameType == korvaConstants::kGameTypeSingle;
    const int players = onePlayer ? 1 : 2;
    const AIVariable hUser = User();
    user.sendEvent(hUser, S("InputManager"), S("onEnable"), B(false));
    // createPlayerUser appends, so the table has to start empty for position 0 to be player 1.
    table.empty(Var("tPlayers"));
    for (int player = 1; player <= players; ++player) {
        createPlayerUser(N(static_cast<float>(player)));
    }
    user.sendEvent(hUser, S("MissionManagerAI"), S("onInitialize"));
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
    Set("nRunningVariablesDictionary", running);
    // Copies the session flag into the model for the loading loop and for loadMissionAndLevelXML,
    // which read the variable and not the session.
    Set("bTabletMode", B(peltoSave::getSessionBool(running, S("bTabletMode")).IsTrue()));
    return 0;
}

// Has two phases, told apart by bSceneLoaded: first wait for the preload and set the scenes, then
// wait for the terrain and go on to Initialization. Until a phase is done the method returns and
// tries again on the next frame.
int MainAI::Loading_onLoop() {
    if (!Var("bSceneLoaded").IsTrue()) {
        if (getPlayersScenePreloadingProgress().ToNumber() < 1.0f) {
            return 0;
        }
        const AIVariable names = Var("tSceneName");
        const AIVariable players = Var("tPlayers");
        const bool versus = Var("nGameType") == korvaConstants::kGameTypeMultiVersus;
        const bool tablet = Var("bTabletMode").IsTrue();
        AIVariable sceneName = table.getAt(names, N(0.0f));
        const float count = table.getSize(players).ToNumber();
        for (float i = 0.0f; i < count; i += 1.0f) {
            const AIVariable k = table.getAt(players, N(i));
            const AIVariable hUser = application.getUserAt(k);
            // In versus, player k takes the scene at position k - 1. Otherwise player 1 takes the
            // first name and player 2 keeps the variable's value from the pass before, so in coop
            // both get the same scene.
            if (versus || k == 1.0f) {
                sceneName = table.getAt(names, k - 1.0f);
            }
            user.setScene(hUser, sceneName);
            if (tablet) {
                const AIVariable hScene = user.getScene(hUser);
                scene.setParameterC(hScene, N(1.0f));
                scene.setParameterB(hScene, N(1.0f));
                scene.setParameterE(hScene, N(1.0f));
                scene.setParameterD(hScene, N(1.0f));
            }
        }
        // The scenes were just set, so queued events are flushed and the terrain is first asked on
        // the next frame.
        application.flushEvents();
        Set("bSceneLoaded", B(true));
        return 0;
    }
    float terrain = getTerrainLoadingProgress().ToNumber();
    // -1, or a session that does not preload terrain, counts as complete. Without this the loop
    // would wait for a value that need not reach 1.
    if (terrain == -1.0f || !SessionBool("RunningVariables", "bPreloadTerrain")) {
        terrain = 1.0f;
    }
    if (terrain >= 1.0f) {
        SendStateChange(S("Initialization"));
    }
    return 0;
}

// [SECTION] Scene and player initialisation

namespace {

// Largest finite float: the speed ratio before any player is counted.
constexpr float kNoSpeedYet = 3.4028235e38f;

// A document variable never loaded (or emptied) holds an empty root: it
// counts as no document.
bool HasContent(const AIVariable& root) {
    // Guards against documents that exist as variables but have nothing in them; a root without
    // children is treated like a missing one.
    return root.type != AIVariable::kTypeNil && xml.getElementChildCount(root).ToNumber() > 0.0f;
}

}  // namespace

// Finds the slowest input among the players and returns its speed for the whole level, so that
// players with different devices meet the same units. Speeds of 1 and 0.8 give 0.8. A device
// without an entry counts as 1.
AIVariable MainAI::loadInputSettingsForScene() {
    const AIVariable root = xml.getRootElement(Var("xInputSettings"));
    if (!HasContent(root)) {
        OVXX::log.error(S("MainAI.loadInputSettingsForScene: cannot load inputs settings"));
        return N(1.0f);
    }
    const AIVariable players = Var("tPlayers");
    const int count = SaturateCast<int>(table.getSize(players).ToNumber());
    float ratio = kNoSpeedYet;
    for (int i = 0; i < count; ++i) {
        const AIVariable k = table.getAt(players, N(static_cast<float>(i)));
        // The table holds user indices that start at 1, while the input query counts players from
        // 0. The first part of the result is the input type.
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

// Creates the three managers of one scene and introduces the players to them. The tags given here
// are how later code finds them again, and createMissionTower also sets the camera name that
// initPlayer needs.
void MainAI::SceneSettings(const AIVariable& hScene, const AIVariable& nPlayer, const AIVariable& nSpeedRatio) {
    if (hScene.type == AIVariable::kTypeNil) {
        OVXX::log.error(S("[LOADING] MainAI.SceneSettings: scene nil"));
        return;
    }
    const AIVariable managers = Var("tSceneManagers");
    table.empty(managers);
    const AIVariable m = peltoResource::createObjectWithAlias(hScene, S("RT_Fwk_SceneManager"));
    // The second value is true by day, that is, when the level is not marked as night.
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
    // In coop one scene serves both players, so player 2 is added here by hand; in versus each
    // scene gets its own single player through nPlayer.
    if (Var("nGameType") == korvaConstants::kGameTypeMultiCoop) {
        object.sendEvent(t, S("TowerAI"), S("onAddPlayer"), N(2.0f));
        object.sendEvent(m, S("CharacterFactoryAI"), S("onAddPlayer"), N(2.0f));
    }
    object.sendEvent(m, S("LightManager"), S("onLoad"));
    object.sendEvent(m, S("CharacterFactoryAI"), S("onLoadLevel"));
    object.sendEvent(m, S("CharacterFactoryAI"), S("onSetInputSpeedRatio"), nSpeedRatio);
    // The key has the form "<object id>_CharacterFactoryAI", the same that onObjectInitialized
    // builds from its arguments. While the entry is in the table, Initialization_onLoop does not
    // go on.
    const AIVariable key =
        AIVariable::Concat(AIVariable::Concat(object.getIDString(m), S("_")), S("CharacterFactoryAI"));
    hashtable.add(Var("htWaitingObjectAIModel"), key, B(true));
    // One more level to load; onSetMissionLoadingProgress takes it back when a progress of 1 is
    // reported.
    Set("nMissionsToLoad", Var("nMissionsToLoad") + 1.0f);
}

// Reads the light document and the flags of the level's scene, starts the in-game music for day or
// night and stores the night flag in the session. It returns two values: whether siege factories
// are shown, and whether it is day.
OVXX::AIResults<2> MainAI::loadLevelSceneSettings() {
    const AIVariable s = xml.getElementFirstChildWithName(xml.getRootElement(Var("xCurLevelConfig")), S("Scene"));
    xml.createFromResource(Var("xLightSettings"), peltoResource::getResourceName(AttributeOrNil(s, "LightSettings")));
    // Compares in lower case, so "True" and "TRUE" count here, unlike the exact comparisons used
    // for the mission's flags.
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

// Creates the tower of the current mission in the scene and returns it, or nil when no mission is
// loaded. Tagging is left to the caller. It is used for the first set-up and again by replaceTower
// for restarts and continues.
AIVariable MainAI::createMissionTower(const AIVariable& hScene) {
    const AIVariable root = xml.getRootElement(Var("xCurMissionConfig"));
    if (!HasContent(root)) {
        OVXX::log.error(S("MainAI: cannot load mission settings"));
        return OVXX::kNil;
    }
    const AIVariable tower = xml.getElementFirstChildWithName(root, S("Tower"));
    const AIVariable a = AttributeOrNil(tower, "ModelName");
    // These three towers have fixed cameras and override what the mission says. Another tower
    // needs a CameraModelName in the mission; without it an error is logged and the camera name
    // stays as it was.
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
    // Missing attributes stay nil all the way to the tower's onInitializeTower instead of turning
    // into 0.
    const AIVariable speed = speedText.type == AIVariable::kTypeNil ? OVXX::kNil : string.toNumber(speedText);
    const AIVariable workers = workersText.type == AIVariable::kTypeNil ? OVXX::kNil : string.toNumber(workersText);
    AIVariable tag = AttributeOrNil(tower, "ConstructionTag");
    // After a continue the tower comes back in the state that belongs to the number of continues
    // used, which replaces the mission's ConstructionTag. On a first start this is nil and the
    // mission's tag stays.
    const AIVariable continueTag = getContinueReconstructionTag(a);
    if (continueTag.type != AIVariable::kTypeNil) {
        tag = continueTag;
    }
    const AIVariable t = peltoResource::createObjectWithAlias(hScene, a);
    object.sendEvent(t, S("TowerAI"), S("onInitializeTower"), speed, workers, tag, a);
    return t;
}

// Runs after scenes and players are set up, because it looks up objects by the tags given there.
// Without the monetized models it stops after the mission manager.
void MainAI::startLevelManagers() {
    user.sendEvent(User(), S("MissionManagerAI"), S("onLoadLevel"));
    const AIVariable debug = peltoSave::getSessionDictionary(S("DebugConfiguration"), OVXX::kNil);
    if (!peltoSave::getSessionBool(debug, S("bMonetizedGameplay")).IsTrue()) {
        return;
    }
    const AIVariable first = application.getUserAt(N(0.0f));
    user.sendEvent(User(), S("FreemiumGameplayManagerAI"), S("onLoadFaithConfig"),
                   S(Var("bCampaignMission").IsTrue() ? "Campaign" : "Endless"), Var("sNextMissionName"));
    // User 1's scene is enough here: the shop items work on player 1's objects.
    const AIVariable s = user.getScene(application.getUserAt(N(1.0f)));
    user.sendEvent(first, S("UsableItemsManagerAI"), S("onInitObjects"), scene.getTaggedObject(s, S("Player1")),
                   scene.getTaggedObject(s, S("SceneManager")), scene.getTaggedObject(s, S("TowerManager")));
    user.sendEvent(first, S("TouchFXManagerAI"), S("onReset"));
}

// Sets up scenes first, players second and the level's managers last, with the event queue flushed
// after each step, since each step looks up objects the one before it created.
// Initialization_onLoop then waits for models that report back later.
int MainAI::Initialization_onEnter() {
    const AIVariable dashes = S("-------------------------------------------------------");
    OVXX::log.message(dashes);
    OVXX::log.message(S("-- INITIALIZATION"));
    OVXX::log.message(S("-- Scene and player objects creation and initialization"));
    OVXX::log.message(dashes);
    // Rendering is off while objects are being created; Initialization_onLeave turns it on again
    // for any OS type.
    if (OVXX::system.getOSType() == kOSTypeConsole) {
        application.setOption(application.kOptionRenderingEnabled, N(0.0f));
    }
    Set("bInitSafeZoneWaitingListener", B(false));
    const AIVariable ratio = loadInputSettingsForScene();
    const int scenes = SceneCount(Var("nNbScenes"));
    // Scene i is taken from user i, so in coop, with one scene, player 2 gets no SceneSettings
    // call and is added inside player 1's.
    for (int i = 1; i <= scenes; ++i) {
        const AIVariable u = application.getUserAt(N(static_cast<float>(i)));
        SceneSettings(user.getScene(u), N(static_cast<float>(i)), ratio);
    }
    application.flushEvents();
    const AIVariable players = Var("tPlayers");
    const int count = SaturateCast<int>(table.getSize(players).ToNumber());
    for (int i = 0; i < count; ++i) {
        const AIVariable k = table.getAt(players, N(static_cast<float>(i)));
        const AIVariable u = application.getUserAt(k);
        const AIVariable s = user.getScene(u);
        // The last argument is the scene manager found by its tag, so the scene must have gone
        // through SceneSettings.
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
    // Makes the main user fill the screen again and removes the in-game HUD, whatever way led to
    // the menu.
    korvaGame::setGamePhase(korvaGame::kGamePhaseMenu);
    user.setViewport(hUser, N(0.0f), N(0.0f), N(1.0f), N(1.0f));
    user.setBufferClearMode(hUser, N(0.0f));
    user.sendEvent(hUser, S("HUDManagerAI"), S("onDestroyHUDInstance"), S("InGameSingle"));
    peltoKinect::setNuiVisualizerPosition(N(0.02f), N(0.02f));
    setMenuMode(B(true));
    const AIVariable d = peltoSave::getSessionDictionary(S("RunningVariables"), OVXX::kNil);
    // Stored before updateRichPresence is called with nil, because that call reads this entry.
    // Player 2 is given the idle presence explicitly, as the menus belong to player 1.
    peltoSave::setSessionNumber(d, S("nUserContext"), korvaConstants::kUserContextPresenceMenus);
    updateRichPresence(N(1.0f), OVXX::kNil);
    updateRichPresence(N(2.0f), korvaConstants::kUserContextPresenceIdle);
    return 0;
}

int MainAI::Reset_onLoop() {
    // onFinishReset sets the flag 0.1 s after the reset began. The restart then joins the normal
    // end of loading, so listeners that waited for loading are called after a restart too.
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
    // Undoes what Loading_onEnter switched off.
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
    // Counts the cutscenes since the level started; startAllAIModels sets it to 0.
    Set("nNbCutscene", Var("nNbCutscene") + 1.0f);
    return 0;
}

int MainAI::Cutscene_onLeave() {
    // The start sound belongs to the first cutscene: the count is 1 when it ends and 2 or more
    // after later ones, which stay silent.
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
    // The strength is read back from the scene, so no variable is needed. Starting at 0 it takes
    // about 100 frames to reach 1, after which the scene is left alone.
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
        // White at strength 0 takes the tint away, so that a restart in the same scene does not
        // begin coloured.
        scene.setPostEffect4Parameters(hScene, N(1.0f), N(1.0f), N(1.0f), N(0.0f));
    }
    user.sendEvent(hUser, S("GameOverAI"), S("onEndGameOver"));
    return 0;
}

int MainAI::EndLoading_onLoop() {
    // Listeners take themselves out of the table through onUnRegisterEndLoadingListener when they
    // are ready. Play begins once the table is empty; until then NoteWaiting reports those that
    // take long.
    if (hashtable.isEmpty(Var("htEndLoadingListener")).IsTrue()) {
        PostStateChange(N(0.0f), Var("sNextStateAfterEndLoading"));
        return 0;
    }
    static constexpr const char* kWaitedFor[] = {"htEndLoadingListener"};
    NoteWaiting(kWaitedFor, 1);
    return 0;
}

int MainAI::EndLoading_onLeave() {
    // onGamePause sets this flag to false when it pauses during EndLoading. The listeners are then
    // still waiting and must survive the visit to the Paused state.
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
    // Counts real time from frame durations, so the screen stays for nTimeForRatingScreen seconds
    // at any frame rate.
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
    // The flag is set when the change to EndLoading has been posted. Without it the 0.2 s delay
    // would let this method post the same change on each frame.
    if (Var("bInitSafeZoneWaitingListener").IsTrue()) {
        return 0;
    }
    // Models on objects and models on users report through different handlers into two tables, and
    // both have to be empty.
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
    // Ends this state's wait, so that EndLoading measures its own from 0.
    Set("nLoadingStep", N(0.0f));
    return 0;
}

// [SECTION] Handlers

int MainAI::onVideoEnd(int, const AIVariable*) {
    Set("bIsIntroFinished", B(true));
    OVXX::log.message(S("[VIDEO] MainAI movie is finished"));
    return 0;
}

// Watches for a change of the screen's shape, such as a resized window, and tells the HUD only
// when the ratio differs from the one stored.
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
    // Counts joypad events down to space out rotations. After a turn the counter is 10, so the
    // next nine events bring it to 1 and return, and the tenth is looked at again.
    const AIVariable counter = Var("nLastChangeiOSRotationCounter") - 1.0f;
    Set("nLastChangeiOSRotationCounter", counter);
    if (counter.ToNumber() > 0.0f) {
        return 0;
    }
    const AIVariable previous = Var("nPreviousiOSRotation");
    float x = Arg(count, arguments, 3).ToNumber();
    // Once the picture is turned to rotation 1 the axis reads the other way round. From rotation 3
    // a tilt of 0.8 gives rotation 1; the same raw 0.8 then becomes -0.8 and gives rotation 3.
    if (previous == 1.0f) {
        x = -x;
    }
    // With the second axis at 0.5 or more the device is held too far towards the other orientation
    // to tell a clear side, so nothing turns.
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
    // Writes the option only when it differs, so a load that finishes with rendering already on
    // changes nothing.
    if (application.getOption(application.kOptionRenderingEnabled) != 1.0f) {
        application.setOption(application.kOptionRenderingEnabled, N(1.0f));
    }
    return 0;
}

// Switches between cutscene and play; no argument means a cutscene is wanted. It is ignored until
// the level runs.
int MainAI::onModeCutScene(int count, const AIVariable* arguments) {
    const AIVariable state = user.getAIState(User(), S("MainAI"));
    if (!Var("bLevelRunning").IsTrue()) {
        return 0;
    }
    const AIVariable bCutscene = Arg(count, arguments, 0);
    const bool wantCutscene = bCutscene.type == AIVariable::kTypeNil || bCutscene.IsTrue();
    const AIVariable delaying = Var("bDelayingPause");
    // While paused, or while a pause is on its way, the state must not change under the pause
    // menu. The wish is stored in sPauseOldState, and onLeavePause goes to that state.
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
    const AIVariable key = AIVariable::Concat(AIVariable::Concat(object.getIDString(Arg(count, arguments, 0)), S("_")),
                                              Arg(count, arguments, 1));
    const AIVariable waiting = Var("htWaitingObjectAIModel");
    // A model that reports without having been waited for is ignored; the test keeps remove from
    // being called for a missing key.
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
    // On the console type rendering comes back only when loading is over: the project is loaded or
    // the intro is still running, and the state is not Initialization. If it stays off,
    // Initialization_onLeave switches it on later. On other OS types it comes back at once.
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
    const AIVariable key =
        AIVariable::Concat(AIVariable::Concat(Arg(count, arguments, 0), S("_Player")), Arg(count, arguments, 1));
    const AIVariable waiting = Var("htWaitingUserAIModel");
    if (hashtable.contains(waiting, key).IsTrue()) {
        hashtable.remove(waiting, key);
    }
    return 0;
}

// The point at which a level counts as running. Before it, cutscene requests are ignored and
// leaving a pause is refused except back into EndLoading; the paths that leave or restart a level
// clear the flag.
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
    // Partial progress is ignored. One report of 1 or more takes one level off the count that
    // SceneSettings raised.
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
    // An unknown key is normal for unregisterHandled, which sends this event whether or not its
    // handler had been registered; the case ends in a warning.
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

// [SECTION] End of loading and start of play

namespace {

constexpr int kListenerArgumentCount = 5;

bool IsNonEmptyString(const AIVariable& value) {
    return value.type == AIVariable::kTypeString && value.ToString() != nullptr && value.ToString()[0] != '\0';
}

// The menu HUD instances play has no use for, destroyed on entering it.
constexpr const char* kMenuHUDInstances[] = {
    "HUDMenuStart",   "HUDMenuMain",    "HUDMenuCampaign1",   "HUDMenuCampaign2", "HUDMenuCampaign3",
    "HUDMenuArcanes", "HUDMenuEndless", "HUDMenuHelpOptions", "HUDMenuMulti",     "HUDMenuVersus",
    "HUDMenuCoop",    "HUDMenuConso",   "HUDMenuPassif"};

// Challenge ticks come every this many seconds of play.
constexpr float kChallengeTickSeconds = 20.0f;

// Player users start at index 1, because index 0 is the main user that carries the menus.
AIVariable PlayerUser(int i) {
    return application.getUserAt(N(static_cast<float>(i)));
}

AIVariable SceneManagerOf(const AIVariable& hUser) {
    return scene.getTaggedObject(user.getScene(hUser), S("SceneManager"));
}

AIVariable IndexText(int i) {
    return AIVariable::Concat(S(""), N(static_cast<float>(i)));
}

}  // namespace

// (sAIModel, sHandler, a1 .. a5)
int MainAI::onRegisterEndLoadingListener(int count, const AIVariable* arguments) {
    const AIVariable sAIModel = Arg(count, arguments, 0);
    const AIVariable sHandler = Arg(count, arguments, 1);
    // The two names are joined with "/" into one key and split again when the listener is called,
    // so an empty part would give an event without a receiver.
    if (!IsNonEmptyString(sAIModel) || !IsNonEmptyString(sHandler)) {
        OVXX::log.warning(S("[LOADING] refusing an EndLoading listener without a model and a handler name."));
        return 0;
    }
    const AIVariable hUser = User();
    const AIVariable state = user.getAIState(hUser, S("MainAI"));
    // These are the times at which an end of loading is still to come. Outside them nobody would
    // call the listener later, so it is called right away.
    const bool open = state == "Loading" || state == "Reset" || state == "Initialization" || state == "EndLoading" ||
                      Var("bReturningToMenu").IsTrue();
    if (!open) {
        OVXX::log.warning(
            S("[LOADING] trying to register an EndLoading listener while not in loading, "
              "retransmitting it immediatly!"));
        user.sendEventImmediate(hUser, sAIModel, sHandler);
        return 0;
    }
    OVXX::log.message(S("[LOADING] adding a listener : "), sAIModel, S(", "), sHandler);
    const AIVariable key = AIVariable::Concat(AIVariable::Concat(sAIModel, S("/")), sHandler);
    const AIVariable listeners = Var("htEndLoadingListener");
    const AIVariable args = Var("tEndLoadingListenersArgs");
    if (!hashtable.contains(listeners, key).IsTrue()) {
        // The stored value is the position of the listener's first argument. It is read before the
        // cells are added: the first listener gets 0 and the second 5.
        hashtable.add(listeners, key, table.getSize(args));
        // Five cells are added even if fewer arguments came, as notifyEndLoadingListeners reads
        // five at a time from that position.
        for (int i = 0; i < kListenerArgumentCount; ++i) {
            table.add(args, Arg(count, arguments, 2 + i));
        }
        return 0;
    }
    OVXX::log.warning(S("[LOADING] trying to add a listener already added : "), key, S(" replacing arguments."));
    // Overwrites the five cells in place, so the position held in the hashtable stays valid and
    // the positions of the other listeners do not move.
    table.setRangeAt(args, hashtable.get(listeners, key), Arg(count, arguments, 2), Arg(count, arguments, 3),
                     Arg(count, arguments, 4), Arg(count, arguments, 5), Arg(count, arguments, 6));
    return 0;
}

// Calls the listeners but does not remove them. In the EndLoading state each has to unregister
// when it is done, and that is what the state waits for; the return to the menu clears the tables
// itself.
void MainAI::notifyEndLoadingListeners() {
    const AIVariable hUser = User();
    const AIVariable listeners = Var("htEndLoadingListener");
    const AIVariable args = Var("tEndLoadingListenersArgs");
    const int size = SaturateCast<int>(hashtable.getSize(listeners).ToNumber());
    for (int i = 0; i < size; ++i) {
        const AIVariable key = hashtable.getKeyAt(listeners, N(static_cast<float>(i)));
        // Undoes the joined key. "MainAI/onNewContentInstalled" has its slash at 6 and a length of
        // 28, so the model is the first 6 characters and the handler the 28 - 6 - 1 = 21
        // characters from position 7.
        const AIVariable slash = string.findFirst(key, S("/"), N(0.0f));
        const AIVariable model = string.getSubString(key, N(0.0f), slash);
        const AIVariable handler =
            string.getSubString(key, slash + 1.0f, string.getLength(key) - slash.ToNumber() - 1.0f);
        const AIVariable index = hashtable.getAt(listeners, N(static_cast<float>(i)));
        const OVXX::AIResults<OVXX::kMaxRangeResults> a = table.getRangeAt(args, index, N(kListenerArgumentCount));
        user.sendEvent(hUser, model, handler, a[0], a[1], a[2], a[3], a[4]);
    }
}

// Entered again after a pause during EndLoading, so a listener that has not unregistered by then
// is called a second time.
int MainAI::EndLoading_onEnter() {
    OVXX::log.message(S(" MainAI.EndLoading_onEnter "), Var("sNextStateAfterEndLoading"));
    const AIVariable listeners = Var("htEndLoadingListener");
    const int size = SaturateCast<int>(hashtable.getSize(listeners).ToNumber());
    for (int i = 0; i < size; ++i) {
        OVXX::log.message(S("[EndLoading] "), hashtable.getAt(listeners, N(static_cast<float>(i))));
    }
    notifyEndLoadingListeners();
    return 0;
}

// The menu's own end of loading, without the EndLoading state. The busy flag goes down before the
// listeners are called, because MainAI's handlers among them test it and would register themselves
// again.
int MainAI::onEndReturnToMenuLoading(int, const AIVariable*) {
    Set("bReturningToMenu", B(false));
    notifyEndLoadingListeners();
    clearEndLoadingListeners();
    Set("nGameType", korvaConstants::kGameTypeNone);
    user.sendEvent(User(), S("CrashPreventionAI"), S("onEndCheckpoint"));
    return 0;
}

void MainAI::startScene(const AIVariable& hScene) {
    const AIVariable manager = scene.getTaggedObject(hScene, S("SceneManager"));
    const AIVariable tower = scene.getTaggedObject(hScene, S("TowerManager"));
    object.sendEvent(tower, S("TowerAI"), S("onStart"));
    object.sendEvent(manager, S("CharacterFactoryAI"), S("onStart"));
    user.sendEvent(application.getUserAt(N(0.0f)), S("MusicAI"), S("onPlayMusic"), S("InGame"));
}

// Starts one player's models and camera. The camera is found by the tag from initPlayer; the index
// goes through text so that 1 gives "Camera_Player1".
void MainAI::startPlayer(const AIVariable& nUserIndex, const AIVariable& hUser) {
    user.sendEvent(hUser, S("PlayerAI"), S("onStart"));
    user.sendEvent(hUser, S("SoundManagerAI"), S("onStart"));
    const AIVariable camera = scene.getTaggedObject(
        user.getScene(hUser), AIVariable::Concat(S("Camera_Player"), AIVariable::Concat(S(""), nUserIndex)));
    object.sendEvent(camera, S("CameraController"), S("onStart"));
    user.sendEvent(hUser, S("VibrationAI"), S("onStart"));
    // Scores go to a leaderboard for single games outside the campaign, so only there a session is
    // created.
    if (Var("nGameType") == korvaConstants::kGameTypeSingle && !Var("bCampaignMission").IsTrue()) {
        user.sendEvent(application.getUserAt(N(0.0f)), S("LeaderBoardsAI"), S("onCreateSession"));
    }
    if (Var("bAutoModeAvailable").IsTrue()) {
        user.sendEvent(hUser, S("AutoModeAI"), S("onStart"));
    }
}

// [SECTION] Running game

void MainAI::startAllAIModels() {
    const AIVariable dashes = S("-------------------------------------------------------");
    OVXX::log.message(dashes);
    OVXX::log.message(S("-- START"));
    OVXX::log.message(S("-- Start all AIModels"));
    OVXX::log.message(dashes);
    // Scenes first, then the players in them, then the mission, which begins to play with both in
    // place.
    const int scenes = SceneCount(Var("nNbScenes"));
    for (int i = 1; i <= scenes; ++i) {
        startScene(user.getScene(PlayerUser(i)));
    }
    const AIVariable players = Var("tPlayers");
    const int count = SaturateCast<int>(table.getSize(players).ToNumber());
    for (int k = 0; k < count; ++k) {
        const AIVariable p = table.getAt(players, N(static_cast<float>(k)));
        startPlayer(p, application.getUserAt(p));
    }
    startMissionModels();
    // GameRunning_onEnter asks this flag, so coming back from a pause or a cutscene does not start
    // the level again.
    Set("bLevelStarted", B(true));
    Set("nNbCutscene", N(0.0f));
    // A game-over menu continue holds for the level it was chosen in.
    Set("bDontDoGameOver", B(false));
    const AIVariable container = hud.getComponent(application.getUser(N(0.0f)), S("ConsoleDebug.ContainerInGame"));
    if (container.type != AIVariable::kTypeNil && startup::SessionBool("DebugConfiguration", "bShowDebugInfo")) {
        hud.setComponentVisible(container, B(true));
    }
}

int MainAI::GameRunning_onEnter() {
    // Runs at the first start and after each pause or cutscene. What may happen once per level
    // sits behind bLevelStarted; the rest is set again each time, because the states in between
    // changed it.
    const AIVariable hUser = User();
    peltoInput::setGestureListener(
        S(startup::SessionBool("RunningVariables", "bDemoMode") ? "AutoModeAI" : "PlayerAI"));
    korvaGame::setGamePhase(startup::SessionBool("RunningVariables", "bBoatMiniGame") ? korvaGame::kGamePhaseMiniGame
                                                                                      : korvaGame::kGamePhaseRunning);
    if (!Var("bLevelStarted").IsTrue()) {
        startAllAIModels();
    }
    user.sendEventImmediate(hUser, S("InputManager"), S("onEnable"), B(true));
    for (const char* name : kMenuHUDInstances) {
        user.sendEvent(hUser, S("HUDManagerAI"), S("onDestroyHUDInstance"), S(name));
    }
    const int players = SaturateCast<int>(table.getSize(Var("tPlayers")).ToNumber());
    // Entering states the number of players and GameRunning_onLeave sets it to 0.
    korvaGame::setCurrentPlayerCount(N(static_cast<float>(players)));
    if (players == 1 && startup::SessionBool("OptionVariables", "bDisplayTips")) {
        user.sendEvent(hUser, S("HUDTipsTutoManager"), S("onChangeGameState"), N(0.0f));
    }
    for (int i = 1; i <= players; ++i) {
        user.sendEvent(PlayerUser(i), S("PlayerAI"), S("onDisplayCursorInGame"), B(true));
        updateRichPresence(N(static_cast<float>(i)), OVXX::kNil);
    }
    // Closes the checkpoint that onStartGame opened before loading: reaching play means the load
    // did not crash. Posted, so it is handled after this entry has finished.
    user.postEvent(hUser, N(0.0f), S("CrashPreventionAI"), S("onEndCheckpoint"));
    return 0;
}

int MainAI::GameRunning_onLoop() {
    // The state goes on during both kinds of frozen time, so the clock has to stop here by itself.
    if (Var("bArtificialPause").IsTrue() || Var("bTimePaused").IsTrue()) {
        return 0;
    }
    const AIVariable hUser = User();
    const float dt = application.getLastFrameTime().ToNumber();
    const AIVariable now = Var("nCurrentTime") + dt;
    Set("nCurrentTime", now);
    user.sendEvent(hUser, S("HUDInGame"), S("onUpdatePlayedTime"), now);
    float withinTick = Var("nCurrentTimeWithinTick").ToNumber() + dt;
    // With 19.99 s gathered and a frame of 0.02 s the total is 20.01: one tick of 20 is sent and
    // 0.01 is carried over, so no play time is lost between ticks.
    if (withinTick >= kChallengeTickSeconds) {
        user.sendEvent(hUser, S("ChallengeAI"), S("onUpdateChallenge"), S("addict"), N(kChallengeTickSeconds));
        user.sendEvent(hUser, S("ChallengeAI"), S("onUpdateChallenge"), S("clockMaster"), N(kChallengeTickSeconds));
        withinTick -= kChallengeTickSeconds;
    }
    Set("nCurrentTimeWithinTick", N(withinTick));
    return 0;
}

int MainAI::GameRunning_onLeave() {
    korvaGame::setCurrentPlayerCount(N(0.0f));
    const int players = SaturateCast<int>(table.getSize(Var("tPlayers")).ToNumber());
    for (int i = 1; i <= players; ++i) {
        user.sendEvent(PlayerUser(i), S("PlayerAI"), S("onDisplayCursorInGame"), B(false));
    }
    return 0;
}

int MainAI::onSwitchtoBoatMiniGame(int count, const AIVariable* arguments) {
    object.sendEvent(SceneManagerOf(PlayerUser(1)), S("BoatMiniGameAI"), S("onAskMiniGame"), Arg(count, arguments, 0));
    return 0;
}

// [SECTION] Pause

bool MainAI::IsPauseBusy(const AIVariable& state) {
    // bWillLoad is what sets this apart from IsSignInBusy: a pause must also wait in the short gap
    // between the start of a game and the Loading state.
    return state == "Loading" || state == "Reset" || state == "Initialization" || Var("bReturningToMenu").IsTrue() ||
           Var("bWillLoad").IsTrue();
}

AIVariable MainAI::getGameType() {
    return Var("nGameType");
}

// Sets the pause on the players' scenes. While the artificial pause holds, an ordinary call
// changes nothing, so closing the pause menu does not set a frozen scene going; bForce is for the
// code that owns the artificial pause.
void MainAI::setScenesPaused(const AIVariable& bPause, const AIVariable& bForce) {
    if (!bForce.IsTrue() && Var("bArtificialPause").IsTrue()) {
        return;
    }
    const int users = SaturateCast<int>(application.getUserCount().ToNumber());
    // Starts at 1 to leave out the main user, whose scene carries the menus.
    for (int i = 1; i < users; ++i) {
        const AIVariable player = peltoTools::getPlayer(N(static_cast<float>(i)));
        scene.setPaused(user.getScene(player), bPause);
    }
}

// (nPlayer, bShowPauseScreen)
int MainAI::onGamePause(int count, const AIVariable* arguments) {
    const AIVariable nPlayer = Arg(count, arguments, 0);
    const AIVariable bShow = Arg(count, arguments, 1);
    // A demo has no player to pause it, so the request is dropped and not postponed.
    if (startup::SessionBool("RunningVariables", "bDemoMode")) {
        OVXX::log.warning(S("[GAME] MainAI.onGamePause. Demo mode is enabled, ignoring pause request!"));
        return 0;
    }
    const AIVariable hUser = User();
    const AIVariable state = user.getAIState(hUser, S("MainAI"));
    if (IsPauseBusy(state)) {
        // One waiting pause is enough: a second request while the first waits is dropped, and the
        // first one's player and flag are used.
        if (Var("bDelayingPause").IsTrue()) {
            OVXX::log.warning(S("[GAME] Attention on a d\xE9j\xE0 un delay pause !!"));
            return 0;
        }
        Set("bDelayingPause", B(true));
        PostEvent(N(0.5f), S("onDelayGamePauseProcessing"), nPlayer, bShow);
        OVXX::log.message(S("[GAME] Delaying pause processing."));
        return 0;
    }
    // A pause can come after the busy states but before the first update of the level, with the
    // loading screen still up. It is ended here so that it does not cover the pause menu.
    if (!Var("bLevelRunning").IsTrue() && !Var("bIsInStartMenu").IsTrue()) {
        OVXX::log.warning(S("[GAME] pause while bLevelRunning is false!"));
        user.sendEvent(hUser, S("LoadingAI"), S("onFinishLoading"));
    }
    // The second argument is optional, and leaving it out means the screen is shown.
    Set("bShowPauseScreen", B(bShow.type == AIVariable::kTypeNil || bShow.IsTrue()));
    if (!(state == "GameRunning" || state == "Cutscene" || state == "EndLoading")) {
        OVXX::log.warning(S("[GAME] Trying to display pause menu when in state "), state);
        return 0;
    }
    updateRichPresence(nPlayer, korvaConstants::kUserContextPresenceMenus);
    const AIVariable gameType = getGameType();
    if (gameType == korvaConstants::kGameTypeMultiCoop || gameType == korvaConstants::kGameTypeMultiVersus) {
        // Picks the other of two players: 1 mod 2 + 1 = 2, and 2 mod 2 + 1 = 1.
        updateRichPresence(OVXX::math.mod(nPlayer, N(2.0f)) + 1.0f, korvaConstants::kUserContextPresenceMenus);
    }
    // Stored before the change, as it tells onLeavePause where to return to. onModeCutScene may
    // replace it while the game is paused.
    Set("sPauseOldState", state);
    SendStateChange(S("Paused"));
    user.sendEvent(hUser, S("HUDManagerAI"), S("onSetBands43Visible"), B(true));
    user.sendEvent(hUser, S("KorvaMenuAI"), S("onGamePause"), nPlayer);
    // Pausing at the end of loading needs more: the listeners have to be kept for the return, the
    // loading screen must go, and menus and input, switched off for loading, must work at once.
    if (state == "EndLoading") {
        Set("bClearEndLoadingListeners", B(false));
        user.sendEvent(hUser, S("LoadingAI"), S("onFinishLoading"));
        user.sendEventImmediate(hUser, S("MenuManagerAI"), S("onEnable"), B(true));
        user.sendEventImmediate(hUser, S("InputManager"), S("onEnable"), B(true));
    }
    peltoSocial::openBrennixBadgeNews();
    return 0;
}

// (nPlayer, bShowPauseScreen), every 0.5 s while the flow is busy.
int MainAI::onDelayGamePauseProcessing(int count, const AIVariable* arguments) {
    const AIVariable nPlayer = Arg(count, arguments, 0);
    const AIVariable bShow = Arg(count, arguments, 1);
    const AIVariable state = user.getAIState(User(), S("MainAI"));
    // Posts itself again until the flow is free, carrying the same arguments along.
    if (IsPauseBusy(state)) {
        PostEvent(N(0.5f), S("onDelayGamePauseProcessing"), nPlayer, bShow);
        OVXX::log.message(S("[GAME] Delaying game pause changement processing. sMainAIState="), state,
                          S(", bReturnaingToMenu="), Var("bReturningToMenu"), S("bWillLoad="), Var("bWillLoad"));
        return 0;
    }
    OVXX::log.message(S("[GAME] fin du delayinggamepause"));
    // Cleared before the pause is sent once more. If the flow is busy again by then, onGamePause
    // can set the flag and start a new wait.
    Set("bDelayingPause", B(false));
    PostEvent(N(0.0f), S("onGamePause"), nPlayer, bShow);
    return 0;
}

int MainAI::Paused_onEnter() {
    const AIVariable hUser = User();
    korvaGame::setGamePhase(korvaGame::kGamePhasePaused);
    // While a video plays the menus stay off, so they do not react behind it.
    const bool video = user.getAIVariable(hUser, S("VideoManagerAI"), S("bIsVideoLaunched")).IsTrue();
    setMenuMode(B(true));
    user.sendEvent(hUser, S("MenuManagerAI"), S("onEnable"), B(!video));
    const bool levelRunning = Var("bLevelRunning").IsTrue();
    if (Var("bShowPauseScreen").IsTrue()) {
        const AIVariable oldState = Var("sPauseOldState");
        // A restart is offered only from running play, not from a cutscene or from the end of
        // loading.
        const AIVariable restart = B(levelRunning && oldState == "GameRunning");
        OVXX::log.message(S("sPauseOldState: "), oldState);
        OVXX::log.message(S("bDisplayRestartButton: "), restart);
        user.sendEvent(hUser, S("PauseAI"), S("onStart"), restart);
    }
    user.sendEvent(hUser, S("MusicAI"), S("onGameIsPaused"));
    user.sendEvent(hUser, S("AchievementsAI"), S("onGamePause"));
    user.sendEvent(hUser, S("HUDTipsTutoManager"), S("onSetPause"), B(true));
    // Under an artificial pause onActionPauseGame has already told the scenes and models, so they
    // are not paused a second time.
    const bool artificial = Var("bArtificialPause").IsTrue();
    const int scenes = SceneCount(Var("nNbScenes"));
    for (int i = 1; i <= scenes && !artificial; ++i) {
        const AIVariable u = PlayerUser(i);
        const AIVariable s = user.getScene(u);
        object.sendEvent(scene.getTaggedObject(s, S("SceneManager")), S("CharacterFactoryAI"), S("onGamePause"));
        user.sendEvent(u, S("SoundManagerAI"), S("onGamePause"));
        const AIVariable power = scene.getTaggedObject(s, AIVariable::Concat(S("Player"), IndexText(i)));
        if (power.type != AIVariable::kTypeNil) {
            object.sendEvent(power, S("PowerManagerAI"), S("onPause"));
        }
    }
    const int players = SaturateCast<int>(table.getSize(Var("tPlayers")).ToNumber());
    for (int i = 1; i <= players; ++i) {
        user.sendEvent(PlayerUser(i), S("VibrationAI"), S("onSetPause"), B(true));
    }
    if (!artificial && levelRunning) {
        user.sendEventImmediate(hUser, S("MissionManagerAI"), S("onPause"), B(true));
    }
    // Comes last, after the objects have been sent their pause events. With nil for bForce it has
    // no effect under an artificial pause, where the scenes already stand still.
    setScenesPaused(B(true), OVXX::kNil);
    return 0;
}

// Used for going on with the game and for leaving it. bLevelRunning tells the two apart: true
// resumes the models, false only stops the sounds, since onGoBackToMenu and the restart clear it.
int MainAI::Paused_onLeave() {
    const AIVariable hUser = User();
    setScenesPaused(B(false), OVXX::kNil);
    setMenuMode(B(false));
    const AIVariable container = hud.getComponent(hUser, S("HUDMenuPause.Container"));
    if (container.type != AIVariable::kTypeNil) {
        hud.setComponentVisible(container, B(false));
    }
    user.sendEvent(hUser, S("MenuManagerAI"), S("onEnable"), B(false));
    const bool levelRunning = Var("bLevelRunning").IsTrue();
    const bool artificial = Var("bArtificialPause").IsTrue();
    if (levelRunning) {
        user.sendEvent(hUser, S("MusicAI"), S("onLeavePause"));
        user.sendEvent(hUser, S("AchievementsAI"), S("onLeavePause"));
    }
    user.sendEvent(hUser, S("HUDTipsTutoManager"), S("onSetPause"), B(false));
    const int scenes = SceneCount(Var("nNbScenes"));
    // Leaving for the menus, the players' users are already gone: asking
    // for them would be refused with a warning.
    const int users = SaturateCast<int>(application.getUserCount().ToNumber());
    for (int i = 1; i <= scenes; ++i) {
        const AIVariable u = i < users ? PlayerUser(i) : OVXX::kNil;
        if (u.type != AIVariable::kTypeNil) {
            // Three cases: a running level is resumed, a level being left has its sounds stopped,
            // and a running level under an artificial pause is left as it is.
            if (levelRunning && !artificial) {
                object.sendEvent(SceneManagerOf(u), S("CharacterFactoryAI"), S("onGameResume"));
                user.sendEvent(u, S("SoundManagerAI"), S("onLeavePause"));
            } else if (!levelRunning) {
                user.sendEvent(u, S("SoundManagerAI"), S("onStopAllSound"));
            }
        }
        updateRichPresence(N(static_cast<float>(i)), OVXX::kNil);
    }
    if (levelRunning && !artificial) {
        const int players = SaturateCast<int>(table.getSize(Var("tPlayers")).ToNumber());
        for (int i = 1; i <= players; ++i) {
            user.sendEvent(PlayerUser(i), S("VibrationAI"), S("onSetPause"), B(false));
        }
        user.sendEventImmediate(hUser, S("MissionManagerAI"), S("onPause"), B(false));
    }
    return 0;
}

// Acts only in Paused: the pause screen sends it twice on its way out.
int MainAI::onLeavePause(int, const AIVariable*) {
    const AIVariable hUser = User();
    if (!(user.getAIState(hUser, S("MainAI")) == "Paused")) {
        return 0;
    }
    const AIVariable oldState = Var("sPauseOldState");
    const bool toEndLoading = oldState == "EndLoading";
    // Without a running level there is nothing to return to, except when the pause began during
    // EndLoading, where the level has yet to start.
    if (!Var("bLevelRunning").IsTrue() && !toEndLoading) {
        return 0;
    }
    if (Var("bLevelRunning").IsTrue()) {
        Set("bShowPauseScreen", B(true));
    }
    OVXX::log.message(S("[GAME] leaving pause, going into "), oldState);
    if (Var("bLevelRunning").IsTrue()) {
        peltoSocial::closeBrennixBadgeNews();
    }
    // sPauseOldState is passed on as the next state, so it must hold one of the names tested here;
    // with another text the flow stays in Paused.
    if (oldState == "GameRunning" || oldState == "Cutscene") {
        user.sendEventImmediate(hUser, S("HUDManagerAI"), S("onSetBands43Visible"), B(false));
        SendStateChange(oldState);
    } else if (toEndLoading) {
        user.sendEventImmediate(hUser, S("HUDManagerAI"), S("onSetBands43Visible"), B(true));
        // Goes back to waiting for the listeners, so the loading screen that onGamePause ended is
        // started again.
        user.sendEventImmediate(hUser, S("LoadingAI"), S("onStartLoading"));
        SendStateChange(S("EndLoading"));
    }
    return 0;
}

// (bPause): freezes play without the pause menu; the state goes on.
int MainAI::onActionPauseGame(int count, const AIVariable* arguments) {
    const bool pause = Arg(count, arguments, 0).IsTrue();
    // Set before the rest, because GameRunning_onLoop and setScenesPaused read it.
    Set("bArtificialPause", B(pause));
    // The two directions run in opposite order: when resuming, the scenes run again before their
    // objects are told, and when pausing, the objects are told first and the scenes stop
    // afterwards.
    if (!pause) {
        setScenesPaused(B(false), B(true));
    }
    const bool tablet = startup::IsTabletMode();
    const int scenes = SceneCount(Var("nNbScenes"));
    for (int i = 1; i <= scenes; ++i) {
        const AIVariable u = PlayerUser(i);
        const AIVariable manager = SceneManagerOf(u);
        if (pause) {
            object.sendEventImmediate(manager, S("CharacterFactoryAI"), S("onGamePause"));
            user.sendEvent(u, S("SoundManagerAI"), S("onGamePause"));
        } else {
            object.sendEventImmediate(manager, S("CharacterFactoryAI"), S("onGameResume"));
            user.sendEvent(u, S("SoundManagerAI"), S("onLeavePause"));
        }
        if (!tablet) {
            user.sendEvent(u, S("PlayerAI"), S("onEnable"), B(!pause));
        } else if (pause) {
            user.sendEventImmediate(u, S("PlayerAI"), S("onEnable"), B(false));
        }
    }
    const int players = SaturateCast<int>(table.getSize(Var("tPlayers")).ToNumber());
    for (int i = 1; i <= players; ++i) {
        user.sendEvent(PlayerUser(i), S("VibrationAI"), S("onSetPause"), B(pause));
    }
    user.sendEventImmediate(User(), S("MissionManagerAI"), S("onPause"), B(pause));
    if (pause) {
        // Needs bForce: the flag was set to true at the top, and without force setScenesPaused
        // would return at once.
        setScenesPaused(B(true), B(true));
    }
    const int users = SaturateCast<int>(application.getUserCount().ToNumber());
    for (int i = 1; i < users; ++i) {
        const AIVariable s = user.getScene(PlayerUser(i));
        if (pause) {
            // The same tint as on the game-over screen, but at full strength at once and not
            // growing frame by frame.
            scene.setPostEffect4Parameters(s, N(228.0f / 255.0f), N(147.0f / 255.0f), N(116.0f / 255.0f), N(1.0f));
        } else {
            scene.setPostEffect4Parameters(s, N(1.0f), N(1.0f), N(1.0f), N(0.0f));
        }
    }
    return 0;
}

// Rendering goes off for the time in the background if the version asks for it;
// onApplicationHasResumed is where it comes back.
int MainAI::onApplicationWillPause(int, const AIVariable*) {
    if (startup::SessionBool("Version", "bDisableRenderingOnPause")) {
        application.setOption(application.kOptionRenderingEnabled, N(0.0f));
    }
    return 0;
}

// [SECTION] Game over and continue

namespace {

AIVariable PlayerSettings() {
    return peltoSave::getSessionDictionary(S("Player1"), peltoSave::getSessionDictionary(S("LevelVariables")));
}

// A selection for the statistics: "None" when empty.
AIVariable SelectionOrNone(const char* entry) {
    const AIVariable value = peltoSave::getSessionString(PlayerSettings(), S(entry));
    const char* text = value.type == AIVariable::kTypeString ? value.ToString() : nullptr;
    return text != nullptr && text[0] != '\0' ? value : S("None");
}

// findFirst gives the position, so 0 is a hit at the very start; only a negative value means the
// part is not there.
bool Contains(const AIVariable& text, const char* part) {
    return text.type == AIVariable::kTypeString && string.findFirst(text, S(part), N(0.0f)).ToNumber() >= 0.0f;
}

}  // namespace

// Swaps the tower for a new one made from the mission's settings. The old one clears its blocks at
// once, before it is destroyed, and the new one takes over the tag. Callers still have to add the
// players and hand the new tower to the factory and the path queues.
AIVariable MainAI::replaceTower(const AIVariable& hScene) {
    const AIVariable old = scene.getTaggedObject(hScene, S("TowerManager"));
    object.sendEventImmediate(old, S("TowerAI"), S("onResetTowerBlocks"));
    scene.destroyRuntimeObject(hScene, old);
    const AIVariable t = createMissionTower(hScene);
    scene.setObjectTagEx(hScene, t, S("TowerManager"));
    return t;
}

// A continue is offered on tablets, in single endless games, and while uses are left: with a limit
// of 3, two used continues still allow one more.
AIVariable MainAI::canUseDestructionScroll() {
    const bool freemium = startup::IsTabletMode();
    const bool endless =
        Var("nGameType") == korvaConstants::kGameTypeSingle && Contains(Var("sNextMissionName"), "Endless");
    const bool usesLeft = Var("nNbUseOfContinue").ToNumber() < Var("nNBMaxUseOfContinuesInOneSession").ToNumber();
    OVXX::log.message(S("[GAME] Can use destruction scroll? Is freemium? "), B(freemium), S(". Is Endless? "),
                      B(endless), S(". Is not max number of use? "), B(usesLeft), S("."));
    return B(freemium && endless && usesLeft);
}

// Sends the statistics at the end of a mission, once per mission. The argument has three meanings:
// nil for a game given up, true for a win, false for a loss. It reads from the scene, so it must
// run before clearLevel.
void MainAI::logMissionResultEvents(const AIVariable& bVictory) {
    if (Var("bEventAlreadyLoggedForThisMission").IsTrue()) {
        return;
    }
    const AIVariable passive = SelectionOrNone("sSelectedPassivePower");
    const AIVariable consumable = SelectionOrNone("sSelectedConsumable");
    const AIVariable hScene = user.getScene(peltoTools::getPlayer(N(1.0f)));
    if (hScene.type == AIVariable::kTypeNil) {
        OVXX::log.error(S("MainAI.GameOver_onEnter(). Scene missing."));
    }
    AIVariable nScore =
        object.getAIVariable(scene.getTaggedObject(hScene, S("Player1")), S("ScoreManagerAI"), S("nCurrentScore"));
    AIVariable nKills = peltoSave::getSessionNumber(PlayerSettings(), S("nTotalWorkerKilled"));
    const AIVariable tower = scene.getTaggedObject(hScene, S("TowerManager"));
    // Immediate, because the value it computes is read on the next line.
    object.sendEventImmediate(tower, S("TowerAI"), S("onComputeTowerAdvancement"));
    const AIVariable advancement = object.getAIVariable(tower, S("TowerAI"), S("nTowerAdvancement"));
    const AIVariable alias = peltoResource::getResourceAlias(Var("sNextMissionName"));
    // With the mission's alias "Mission05" the stored counter is "nMission05Failed".
    const AIVariable failsKey = AIVariable::Concat(AIVariable::Concat(S("n"), alias), S("Failed"));
    const AIVariable progression = peltoSave::getStoredDictionary(S("CampaignProgression"));
    const AIVariable nFails = peltoSave::getStoredNumber(progression, failsKey);

    // Numbers are made coarse so that similar games fall together. An advancement of 0.734 gives
    // 74 after rounding up and then 70; 57 kills become 40, and a score of 123456 becomes 120000.
    AIVariable percentage = OVXX::math.ceil(advancement * 100.0f);
    percentage = percentage - OVXX::math.mod(percentage, N(10.0f)).ToNumber();
    nKills = nKills - OVXX::math.mod(nKills, N(20.0f)).ToNumber();
    nScore = nScore - OVXX::math.mod(nScore, N(10000.0f)).ToNumber();

    // Name, timed flag, then the pairs in order; the first pair is the
    // mission's name, the last its failure count.
    // clang-format off
    const AIVariable pairs[] = {S("MissionName"), alias,
                                S("Arcanes"),     Var("sArcanesUsed"),
                                S("Passive"),     passive,
                                S("Consumable"),  consumable,
                                S("Score"),       nScore,
                                S("Time"),        Var("nCurrentTime"),
                                S("WorkerKills"), nKills,
                                S("TowerPercentage"), percentage,
                                S("NumberOfFail"), nFails.type == AIVariable::kTypeNil ? N(0.0f) : nFails};
    // clang-format on
    constexpr int kPairValues = static_cast<int>(sizeof pairs / sizeof pairs[0]);
    // Sends a slice of the pairs. Leaving out the name starts at index 2, and leaving out the
    // failures stops two values earlier, so the name must stay first and the failure count last.
    // The array has room for the event's name, the flag and every pair.
    const auto send = [&pairs](const AIVariable& name, bool withName, bool withFails) {
        AIVariable arguments[2 + kPairValues];
        int count = 0;
        arguments[count++] = name;
        arguments[count++] = B(false);
        const int first = withName ? 0 : 2;
        const int last = withFails ? kPairValues : kPairValues - 2;
        for (int i = first; i < last; ++i) {
            arguments[count++] = pairs[i];
        }
        peltoBusiness::logEventForStat(arguments, count);
    };
    if (bVictory.type == AIVariable::kTypeNil) {
        send(S("AbortMission"), true, false);
    } else if (bVictory.IsTrue()) {
        send(S("WinMission"), true, true);
        // A second event carries the mission in its own name, so its name pair is left out.
        send(AIVariable::Concat(S("WinMission"), alias), false, true);
    } else {
        send(S("LoseMission"), true, false);
        send(AIVariable::Concat(S("LoseMission"), alias), false, false);
        if (Var("bCampaignMission").IsTrue()) {
            const i32 before = nFails.type == AIVariable::kTypeNil ? 0 : FloatToI32(nFails.ToNumber());
            // Stops at the largest integer instead of overflowing. The count is stored after the
            // events, so it takes effect for the next report.
            const i32 after = before < INT32_MAX ? before + 1 : before;
            peltoSave::setStoredNumber(progression, failsKey, N(static_cast<float>(after)));
        }
    }
    Set("bEventAlreadyLoggedForThisMission", B(true));
}

// (nResult, nPlayer)
int MainAI::onEndGame(int count, const AIVariable* arguments) {
    // Comes once per player. The result is stored for each, but it is player 1's event that ends
    // the game, and after a continue chosen in the game-over menu it no longer does.
    const AIVariable nResult = Arg(count, arguments, 0);
    const AIVariable nPlayer = Arg(count, arguments, 1);
    const AIVariable hUser = User();
    if (startup::SessionBool("RunningVariables", "bDemoMode")) {
        // A demo has no game-over screen: it goes back with a loading screen to the mission menus,
        // not to the start menu.
        user.sendEvent(hUser, S("MainAI"), S("onGoBackToMenuWithLoading"), B(false));
        return 0;
    }
    user.sendEvent(hUser, S("GameOverAI"), S("onInitResultsVariables"), nResult, nPlayer);
    table.setAt(Var("tPlayersResult"), nPlayer - 1.0f, nResult);
    if (nPlayer.type != AIVariable::kTypeNumber || nPlayer.ToNumber() != 1.0f || Var("bDontDoGameOver").IsTrue()) {
        return 0;
    }
    if (nResult == korvaConstants::kGameResultDefeat) {
        user.sendEvent(hUser, S("ChallengeAI"), S("onUpdateChallenge"), S("architect"), N(1.0f));
    }
    const AIVariable power = scene.getTaggedObject(user.getScene(PlayerUser(1)), S("Player1"));
    object.sendEventImmediate(power, S("PowerManagerAI"), S("onEndGame"));
    // Without a continue on offer the game is over. Otherwise the state stays as it is while the
    // popup asks, so phase, menu mode and input are switched by hand here, and onContinueCallback
    // gets the answer.
    if (!canUseDestructionScroll().IsTrue()) {
        PostStateChange(N(0.0f), S("GameOver"));
        return 0;
    }
    OVXX::log.message(S("[CONSUMABLE] displaying destruction scroll popup."));
    korvaGame::setGamePhase(korvaGame::kGamePhaseGameOver);
    setMenuMode(B(true));
    user.sendEvent(hUser, S("FreemiumGameplayManagerAI"), S("onWantToUseItem"), S("Consumable_Continue"), S("MainAI"),
                   S("onContinueCallback"));
    user.sendEvent(hUser, S("MenuManagerAI"), S("onEnable"), B(true));
    user.sendEvent(hUser, S("MenuManagerAI"), S("onAllowInput"), N(1.0f));
    return 0;
}

// (bUse)
int MainAI::onContinueCallback(int count, const AIVariable* arguments) {
    const AIVariable hUser = User();
    if (!Arg(count, arguments, 0).IsTrue()) {
        OVXX::log.message(S("[CONSUMABLE] not using destruction scroll"));
        user.sendEventImmediate(hUser, S("MainAI"), S("onGameOverAfterDestructionScrollPopup"));
        return 0;
    }
    OVXX::log.message(S("[CONSUMABLE] using destruction scroll"));
    user.sendEvent(hUser, S("UsableItemsManagerAI"), S("onUseItem"), S("Consumable_Continue"));
    user.sendEvent(hUser, S("MusicAI"), S("onStopMusic"), N(0.0f));
    const AIVariable player = PlayerUser(1);
    user.sendEvent(player, S("CutsceneManager"), S("onScreenFade"), B(true), N(125.0f));
    user.postEvent(hUser, N(0.85f), S("MainAI"), S("onContinueAfterDestructionScroll"));
    const AIVariable power = scene.getTaggedObject(user.getScene(player), S("Player1"));
    const AIVariable ids = object.getAIVariable(power, S("PowerManagerAI"), S("htPowerIDByName"));
    // The iron ball is an object in play only if the player has that power. It is reset at 1.0 s,
    // after the new tower stands and before the picture returns.
    if (hashtable.contains(ids, S("IronBall")).IsTrue()) {
        const AIVariable powers = object.getAIVariable(power, S("PowerManagerAI"), S("tPowers"));
        const AIVariable ironBall = table.getAt(powers, hashtable.get(ids, S("IronBall")));
        object.postEvent(ironBall, N(1.0f), S("PowerRollingStoneAI"), S("onReset"));
    }
    user.postEvent(player, N(1.2f), S("CutsceneManager"), S("onScreenFade"), B(false), N(125.0f));
    return 0;
}

int MainAI::onContinueAfterDestructionScroll(int, const AIVariable*) {
    const AIVariable hUser = User();
    // Must be raised before the tower is replaced: createMissionTower chooses the reconstruction
    // tag by this count, and 0 would bring back the mission's first tower.
    Set("nNbUseOfContinue", Var("nNbUseOfContinue") + 1.0f);
    user.sendEvent(hUser, S("ChallengeAI"), S("onUpdateChallenge"), S("independanceDay"), N(1.0f));
    // The defeat had set it; without clearing, the next defeat would be ignored by onGameOver.
    Set("bWarnGameOver", B(false));
    const bool coop = Var("nGameType") == korvaConstants::kGameTypeMultiCoop;
    const int scenes = SceneCount(Var("nNbScenes"));
    for (int i = 1; i <= scenes; ++i) {
        const AIVariable hScene = user.getScene(PlayerUser(i));
        const AIVariable t = replaceTower(hScene);
        object.sendEvent(t, S("TowerAI"), S("onAddPlayer"), N(static_cast<float>(i)));
        if (coop) {
            object.sendEvent(t, S("TowerAI"), S("onAddPlayer"), N(2.0f));
        }
        object.postEvent(t, N(0.0f), S("TowerAI"), S("onStart"));
        // The path queues and the factory below both refer to the tower, so each has to be pointed
        // at the new one before units move again.
        korvaPath::setTowerInQueueManager();
        const AIVariable manager = scene.getTaggedObject(hScene, S("SceneManager"));
        object.setAIVariable(manager, S("CharacterFactoryAI"), S("hTower"), t);
        // The destroyed units may leave the table: gather them first.
        const AIVariable enemies = object.getAIVariable(manager, S("CharacterFactoryAI"), S("htActiveEnemies"));
        const int size = SaturateCast<int>(hashtable.getSize(enemies).ToNumber());
        std::vector<AIVariable> units;
        for (int k = 0; k < size; ++k) {
            units.push_back(hashtable.getAt(enemies, N(static_cast<float>(k))));
        }
        for (const AIVariable& unit : units) {
            // Immediate, so the units are gone before the factory's queues are looked at and
            // before the camera and HUD are reset below.
            object.sendEventImmediate(unit, S("CharacterAI"), S("onDestroyAtRestart"));
        }
        // A diagnostic under the factory's log switch: every unit is back in
        // its pool, so no path queue holds an entry.
        if (object.getAIVariable(manager, S("CharacterFactoryAI"), S("bDisplayLog")).IsTrue()) {
            const AIVariable paths = object.getAIVariable(manager, S("CharacterFactoryAI"), S("htPaths"));
            const int pathCount = SaturateCast<int>(hashtable.getSize(paths).ToNumber());
            for (int k = 0; k < pathCount; ++k) {
                const AIVariable at = N(static_cast<float>(k));
                OVXX::log.message(S("[QUEUE] Path "), hashtable.getKeyAt(paths, at), S(": "),
                                  korvaPath::getQueueEntryCount(hashtable.getAt(paths, at), OVXX::kNil),
                                  S(" entries after the continue's clear-out"));
            }
        }
    }
    const AIVariable players = Var("tPlayers");
    const int count = SaturateCast<int>(table.getSize(players).ToNumber());
    for (int k = 0; k < count; ++k) {
        // Here the table holds user indices, which also serve as the number in the camera's tag.
        const AIVariable p = table.getAt(players, N(static_cast<float>(k)));
        const AIVariable u = application.getUserAt(p);
        user.sendEvent(u, S("CutsceneManager"), S("onReset"));
        user.sendEvent(u, S("SoundManagerAI"), S("onStopAllSound"));
        const AIVariable camera = scene.getTaggedObject(user.getScene(u), AIVariable::Concat(S("Camera_Player"), p));
        object.sendEvent(camera, S("CameraController"), S("onReset"));
    }
    user.sendEvent(hUser, S("HUDInGame"), S("onContinueAfterDestructionScroll"));
    user.sendEvent(hUser, S("MissionManagerAI"), S("onStart"));
    // The state stays GameRunning, whose entry would have set these.
    korvaGame::setGamePhase(korvaGame::kGamePhaseRunning);
    setMenuMode(B(false));
    return 0;
}

// (nResult)
int MainAI::onGameOver(int count, const AIVariable* arguments) {
    // Several sources may report the same defeat. The first one wins, until startMissionModels or
    // a continue clears the flag.
    if (Var("bWarnGameOver").IsTrue()) {
        return 0;
    }
    Set("bWarnGameOver", B(true));
    const AIVariable nResult = Arg(count, arguments, 0);
    const AIVariable hUser = User();
    user.sendEvent(hUser, S("HUDTipsTutoManager"), S("onGameOver"));
    const AIVariable players = Var("tPlayers");
    const int size = SaturateCast<int>(table.getSize(players).ToNumber());
    for (int k = 0; k < size; ++k) {
        const AIVariable u = application.getUserAt(table.getAt(players, N(static_cast<float>(k))));
        user.sendEvent(u, S("VibrationAI"), S("onGameOver"));
        user.sendEvent(u, S("SoundManagerAI"), S("onStopAllSound"));
    }
    user.sendEvent(hUser, S("MissionManagerAI"), S("onStop"));
    user.sendEvent(hUser, S("MusicAI"), S("onStopSound"));
    user.postEvent(hUser, N(4.0f), S("MusicAI"), S("onPlayMusic"), S("GameOver"));
    // In versus one of the two players has won, so the winner's sound is right whatever result was
    // passed.
    const bool win =
        !(nResult == korvaConstants::kGameResultDefeat) || Var("nGameType") == korvaConstants::kGameTypeMultiVersus;
    // Outside the campaign there is a single closing sound; in the campaign it depends on the
    // result. The music follows 4 s after the call, leaving the sound time to be heard.
    const char* sound = !Var("bCampaignMission").IsTrue() ? "EndlessFinish" : win ? "MissionWin" : "MissionLoose";
    user.sendEvent(hUser, S("MusicAI"), S("onPlaySound"), S(sound));
    return 0;
}

int MainAI::GameOver_onEnter() {
    const AIVariable hUser = User();
    // The game is over, so the next one starts with its continues unused.
    Set("nNbUseOfContinue", N(0.0f));
    if (Contains(Var("sNextMissionName"), "Endless")) {
        user.sendEventImmediate(hUser, S("ChallengeAI"), S("onUpdateChallenge"), S("endless"), N(1.0f));
    }
    setMenuMode(B(true));
    const AIVariable results = Var("tPlayersResult");
    const AIVariable first = table.getAt(results, N(0.0f));
    const bool versus = Var("nGameType") == korvaConstants::kGameTypeMultiVersus;
    // In versus there is no common result, so nil is passed instead of player 1's.
    user.sendEvent(hUser, S("KorvaMenuAI"), S("onGameOver"), Var("nCurrentTime"), Var("nGameType"),
                   versus ? OVXX::kNil : first);
    const int users = SaturateCast<int>(application.getUserCount().ToNumber());
    for (int i = 1; i < users; ++i) {
        const AIVariable hScene = user.getScene(peltoTools::getPlayer(N(static_cast<float>(i))));
        if (hScene.type == AIVariable::kTypeNil) {
            OVXX::log.error(S("MainAI.GameOver_onEnter(). Scene missing."));
        }
        // The scenes stop but stay in memory, because the menu may still continue or restart the
        // level in them.
        scene.setPaused(hScene, B(true));
        const AIVariable power = scene.getTaggedObject(hScene, AIVariable::Concat(S("Player"), IndexText(i)));
        object.sendEventImmediate(power, S("ScoreManagerAI"), S("onEndGame"));
        // Each player's score is closed above, while faith and statistics are counted once, from
        // player 1.
        if (i != 1) {
            continue;
        }
        const AIVariable nScore = object.getAIVariable(power, S("ScoreManagerAI"), S("nCurrentScore"));
        const AIVariable bVictory = B(first == korvaConstants::kGameResultVictory);
        if (startup::SessionBool("DebugConfiguration", "bMonetizedGameplay")) {
            user.sendEvent(hUser, S("FreemiumGameplayManagerAI"), S("onComputeFaithEarned"), Var("nCurrentTime"),
                           nScore, B(true), bVictory);
        }
        logMissionResultEvents(bVictory);
    }
    korvaGame::setGamePhase(korvaGame::kGamePhaseGameOver);
    user.sendEvent(hUser, S("MenuManagerAI"), S("onEnable"), B(true));
    return 0;
}

// Goes on with the finished level: scenes run again and the state returns to GameRunning.
// bLevelStarted is still true, so nothing is started anew.
int MainAI::onGameOverMenuContinue(int, const AIVariable*) {
    const int users = SaturateCast<int>(application.getUserCount().ToNumber());
    for (int i = 1; i < users; ++i) {
        scene.setPaused(user.getScene(peltoTools::getPlayer(N(static_cast<float>(i)))), B(false));
        Set("bArtificialPause", B(false));
    }
    // From now on onEndGame does not end this level again; startAllAIModels clears the flag for
    // the next one.
    Set("bDontDoGameOver", B(true));
    const AIVariable players = Var("tPlayers");
    const int size = SaturateCast<int>(table.getSize(players).ToNumber());
    for (int k = 0; k < size; ++k) {
        const AIVariable u = application.getUserAt(table.getAt(players, N(static_cast<float>(k))));
        user.sendEvent(u, S("CutsceneManager"), S("onContinue"));
    }
    SendStateChange(S("GameRunning"));
    return 0;
}

// [SECTION] Restart and reset

int MainAI::onGameOverRestartClicked(int, const AIVariable*) {
    // Reads score, tower and scene for the report, so it has to come before the level is torn down
    // or reset.
    resetStatistics();
    RestartLevel();
    Set("nCurrentTime", N(0.0f));
    // Cleared so that the level starts afresh: bLevelStarted lets startAllAIModels run again, and
    // bLevelRunning waits for the first update of the new game.
    Set("bLevelRunning", B(false));
    Set("bLevelStarted", B(false));
    Set("sPauseOldState", S(""));
    Set("nNbUseOfContinue", N(0.0f));
    return 0;
}

void MainAI::RestartLevel() {
    OVXX::log.message(S("MainAI.RestartLevel()"));
    const AIVariable hUser = User();
    // Two kinds of restart. One destroys the users and loads everything again, so onStartGame gets
    // false; the other keeps the scenes and asks for a reset, so it gets true.
    if (Var("bReloadSceneAtRestart").IsTrue()) {
        clearLevel();
        user.postEvent(hUser, N(0.0f), S("MainAI"), S("onStartGame"), Var("nGameType"), B(false));
    } else {
        // The scenes run again from here until the reset: each player's
        // running combo is dropped first, so that none ends meanwhile and
        // scores in the game left.
        const int users = SaturateCast<int>(application.getUserCount().ToNumber());
        for (int i = 1; i < users; ++i) {
            const AIVariable player = peltoTools::getPlayer(N(static_cast<float>(i)));
            const AIVariable hScene = user.getScene(player);
            const AIVariable keeper =
                hScene.type == AIVariable::kTypeNil
                    ? OVXX::kNil
                    : scene.getTaggedObject(hScene, AIVariable::Concat(S("Player"), IndexText(i)));
            if (keeper.type != AIVariable::kTypeNil) {
                object.sendEventImmediate(keeper, S("ScoreManagerAI"), S("onReset"));
            }
            scene.setPaused(hScene, B(false));
            user.sendEvent(player, S("VibrationAI"), S("onReset"));
        }
        Set("bArtificialPause", B(false));
        user.sendEventImmediate(hUser, S("LoadingAI"), S("onStartLoading"));
        user.sendEvent(hUser, S("PauseAI"), S("onEndRestart"));
        user.postEvent(hUser, N(0.1f), S("MainAI"), S("onStartGame"), Var("nGameType"), B(true));
    }
    setMenuMode(B(true));
}

// Brings the existing scenes back to their beginning: managers and towers first, then the players,
// then the mission. Reset_onLoop waits for the flag that onFinishReset sets 0.1 s later.
int MainAI::Reset_onEnter() {
    const AIVariable dashes = S("-------------------------------------------------------");
    OVXX::log.message(dashes);
    OVXX::log.message(S("-- RESET"));
    OVXX::log.message(S("-- Scene and player objects reset"));
    OVXX::log.message(dashes);
    const int scenes = SceneCount(Var("nNbScenes"));
    for (int i = 1; i <= scenes; ++i) {
        resetSceneManagers(user.getScene(PlayerUser(i)), N(static_cast<float>(i)));
    }
    const AIVariable players = Var("tPlayers");
    const int count = SaturateCast<int>(table.getSize(players).ToNumber());
    for (int k = 0; k < count; ++k) {
        const AIVariable p = table.getAt(players, N(static_cast<float>(k)));
        resetPlayer(p, application.getUserAt(p));
    }
    resetMissionModels();
    application.flushEvents();
    // Tells startMissionModels that this is a restart in the same scene, so the main menu is not
    // asked to close.
    Set("bReload", B(true));
    Set("bPauseAtStart", B(false));
    // Has to be false before onFinishReset is posted, or Reset_onLoop would take the value of an
    // earlier restart and go on at once.
    Set("bResetDone", B(false));
    korvaPath::resetPathSystem();
    PostEvent(N(0.1f), S("onFinishReset"));
    return 0;
}

// The factory, lights and effects reset themselves, while the tower is replaced by a new one. That
// is why the players are added again and the factory and queues get the new handle, as after a
// continue.
void MainAI::resetSceneManagers(const AIVariable& hScene, const AIVariable& nPlayer) {
    const AIVariable manager = scene.getTaggedObject(hScene, S("SceneManager"));
    object.sendEvent(manager, S("CharacterFactoryAI"), S("onReset"));
    object.sendEvent(manager, S("LightManager"), S("onReset"));
    object.sendEvent(manager, S("CharacterFxManager"), S("onReset"));
    const AIVariable t = replaceTower(hScene);
    object.sendEvent(t, S("TowerAI"), S("onAddPlayer"), nPlayer);
    if (Var("nGameType") == korvaConstants::kGameTypeMultiCoop) {
        object.sendEvent(t, S("TowerAI"), S("onAddPlayer"), N(2.0f));
    }
    korvaPath::setTowerInQueueManager();
    object.setAIVariable(manager, S("CharacterFactoryAI"), S("hTower"), t);
    object.sendEvent(manager, S("BoatMiniGameAI"), S("onReset"));
    object.sendEvent(manager, S("DecalManagerAI"), S("onReset"));
}

// Destroys the level: global game systems first, then the towers' blocks, then the player users
// with their scenes. Afterwards the main user alone is left, and the player tables are empty to
// match.
void MainAI::clearLevel() {
    const AIVariable hUser = User();
    user.sendEventImmediate(hUser, S("MissionManagerAI"), S("onClear"));
    korvaGame::clearPowerManager();
    korvaPath::clearPathSystem();
    const int scenes = SceneCount(Var("nNbScenes"));
    for (int i = 1; i <= scenes; ++i) {
        const AIVariable hScene = user.getScene(PlayerUser(i));
        const AIVariable tower =
            hScene.type == AIVariable::kTypeNil ? OVXX::kNil : scene.getTaggedObject(hScene, S("TowerManager"));
        if (tower.type != AIVariable::kTypeNil) {
            object.sendEventImmediate(tower, S("TowerAI"), S("onResetTowerBlocks"));
        }
    }
    // Each removal moves the next player user to position 1.
    const int removals = SaturateCast<int>(application.getUserCount().ToNumber()) - 1;
    // The number of removals was taken before the loop, because the user count shrinks while it
    // runs. Position 1 is used each time and user 0 is not touched.
    for (int i = 0; i < removals; ++i) {
        const AIVariable u = PlayerUser(1);
        user.sendEventImmediate(u, S("InGameCursorAI"), S("onDestroy"));
        // The user is given an empty scene before it is destroyed, and its models get their last
        // events immediately, as a queued event would arrive after the user is gone.
        user.setScene(u, S(""));
        if (user.hasAIModel(u, S("VibrationAI")).IsTrue()) {
            user.sendEventImmediate(u, S("VibrationAI"), S("onReset"));
        }
        application.destroyUser(u);
    }
    table.empty(Var("tPlayers"));
    table.empty(Var("tPlayersResult"));
    if (startup::SessionBool("DebugConfiguration", "bMonetizedGameplay")) {
        user.sendEvent(hUser, S("ItemFeedbackAI"), S("onEndGame"));
        user.sendEvent(hUser, S("UsableItemsManagerAI"), S("onReset"));
    }
}

// Closes a game that was given up or finished. The report with nil goes first, while the numbers
// still stand; if the game-over screen has already reported, it does nothing. After that the
// counters of both players go back to 0.
void MainAI::resetStatistics() {
    logMissionResultEvents(OVXX::kNil);
    const AIVariable hUser = User();
    user.sendEventImmediate(hUser, S("AchievementsAI"), S("onReset"));
    const AIVariable level = peltoSave::getSessionDictionary(S("LevelVariables"));
    const AIVariable p1 = peltoSave::getSessionDictionary(S("Player1"), level);
    const AIVariable p2 = peltoSave::getSessionDictionary(S("Player2"), level);
    peltoSave::setSessionNumber(p1, S("nCurrentScore"), N(0.0f));
    peltoSave::setSessionNumber(p2, S("nCurrentScore"), N(0.0f));
    for (const AIVariable& d : {p1, p2}) {
        for (const char* entry : {"nTotalWorkerKilled", "nTotalPriestKilled", "nBestCombo", "nBestMultiplier",
                                  "nTotalWoodTowerDestroyed", "nTotalBoatKilled", "nUrnDestroyed"}) {
            peltoSave::setSessionNumber(d, S(entry), N(0.0f));
        }
    }
    startup::SetSessionBool("RunningVariables", "bBoatMiniGame", false);
    startup::SetSessionBool("RunningVariables", "bCutsceneMode", false);
    // The harbour's music flag outlives a game left in the boats' game:
    // kept, it would hold the in-game atmosphere still in every later one.
    user.sendEvent(hUser, S("MusicAI"), S("onLaunchBoatGame"), B(false));
    // Power and consumable are bought per game in this mode, so the choice is taken back; in other
    // modes it stays for the next mission.
    if (startup::SessionBool("DebugConfiguration", "bMonetizedGameplay")) {
        peltoSave::setSessionString(p1, S("sSelectedPassivePower"), S(""));
        peltoSave::setSessionString(p1, S("sSelectedConsumable"), S(""));
        for (const char* model :
             {"FreemiumGameplayManagerAI", "UsableItemsManagerAI", "ItemFeedbackAI", "TouchFXManagerAI"}) {
            user.sendEvent(hUser, S(model), S("onReset"));
        }
    }
    // Without this, a level left during a freeze would keep the next one's clock standing still.
    Set("bArtificialPause", B(false));
    Set("bTimePaused", B(false));
}
// [SECTION] Return to menu and shop reset

namespace {

AIVariable MainUser() {
    return application.getUserAt(N(0.0f));
}

bool ButtonHas(const AIVariable& sButton, const char* part) {
    return sButton.type == AIVariable::kTypeString && string.contains(sButton, S(part)).IsTrue();
}

// InAppManagerAI's listener tables and the handler that registers each.
constexpr const char* kShopListenerTables[][2] = {
    {"tProductBoughtListeners", "onRegisterProductBoughtListener"},
    {"tBasketBoughtListeners", "onRegisterBasketBoughtListener"},
    {"tContentRestoredListeners", "onRegisterContentRestoredListener"},
    {"tGiftGivenListeners", "onRegisterGiftGivenListener"},
    {"tHandlerToCallToSaveEnvironment", "onSetHandlerToCallToSaveEnvironment"},
};

AIVariable ShopShouldRefresh() {
    return OVXX::InvokePlugin<1>(PeltoShop::shouldRefreshFn);
}
void ShopRefresh() {
    OVXX::InvokePlugin<0>(PeltoShop::onRefreshFn);
}

// A value that is no text, or has a null text, becomes an empty string and can be used without a
// further test.
std::string TextOf(const AIVariable& value) {
    return value.type == AIVariable::kTypeString && value.ToString() != nullptr ? value.ToString() : "";
}

}  // namespace

// (bToStartMenu)
int MainAI::onGoBackToMenuWithLoading(int count, const AIVariable* arguments) {
    // Turns a missing argument into false, so the posted event carries a proper boolean.
    const AIVariable bToStartMenu = B(Arg(count, arguments, 0).IsTrue());
    startup::SetSessionBool("RunningVariables", "bDemoMode", false);
    startup::SetSessionBool("DebugConfiguration", "bHideInGameHUD", false);
    startup::SetSessionBool("DebugConfiguration", "bAutoMode", false);
    const AIVariable main = MainUser();
    if (user.hasAIModel(main, S("NotificationPopupAI")).IsTrue()) {
        user.sendEventImmediate(main, S("NotificationPopupAI"), S("onHideNotification"), S("demoFakeLoading"));
    }
    user.sendEventImmediate(main, S("GenericPopupAI"), S("onEmptyPopupQueue"));
    // Marks the flow as busy until onEndReturnToMenuLoading clears it. During that time pauses are
    // postponed, and sign-in and content events register to be called later.
    Set("bReturningToMenu", B(true));
    user.sendEvent(main, S("MenuManagerAI"), S("onEnable"), B(false));
    user.sendEventImmediate(main, S("LoadingAI"), S("onStartLoading"));
    user.sendEvent(main, S("HUDCursorAI"), S("onSetMenuCursorVisible"), B(false));
    // The 0.3 s leave time for the loading screen to cover the picture before onGoBackToMenu tears
    // the level down.
    user.postEvent(User(), N(0.3f), S("MainAI"), S("onGoBackToMenu"), bToStartMenu);
    Set("bLevelRunning", B(false));
    Set("bLevelStarted", B(false));
    return 0;
}

// (bToStartMenu)
int MainAI::onGoBackToMenu(int count, const AIVariable* arguments) {
    const AIVariable bToStartMenu = B(Arg(count, arguments, 0).IsTrue());
    korvaGame::setGamePhase(korvaGame::kGamePhaseMenu);
    Set("bLevelRunning", B(false));
    Set("bLevelStarted", B(false));
    // Statistics before clearing: the report reads the score and the tower from the scene that
    // clearLevel destroys.
    resetStatistics();
    clearLevel();
    user.postEvent(MainUser(), N(0.1f), S("KorvaMenuAI"), S("onGameEnd"));
    goBackToMenu(bToStartMenu);
    return 0;
}

// (v, sButton): the buttons of the popups this model opens.
int MainAI::onClickedButton(int count, const AIVariable* arguments) {
    const AIVariable sButton = Arg(count, arguments, 1);
    const AIVariable main = MainUser();
    const bool ok = ButtonHas(sButton, "ok");
    // "ok" is looked for first, then "yes", and last "no"; the button name only has to contain the
    // word. "no" closes the popup and the game goes on, and other buttons are ignored.
    if (!ok && !ButtonHas(sButton, "yes")) {
        if (ButtonHas(sButton, "no")) {
            user.sendEventImmediate(main, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeConfirm);
        }
        return 0;
    }
    if (ok) {
        OVXX::log.message(S("[USER][GAME] end critical signin status change!"));
        // The sign-in popup has a single button, so "ok" is the answer that ends a critical
        // sign-in change.
        Set("bSignInChange", B(false));
        user.sendEventImmediate(main, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeOk);
    } else {
        user.sendEventImmediate(main, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeConfirm);
    }
    user.sendEvent(main, S("MenuManagerAI"), S("onAllowMenuAction"), korvaConstants::kMenuActionValidate, B(false));
    // In the Menu state there is no level to clear, so the menu is changed directly. From a game
    // the longer way with a loading screen is needed.
    if (user.getAIState(User(), S("MainAI")) == "Menu") {
        goBackToMenu(B(true));
    } else {
        user.sendEvent(User(), S("MainAI"), S("onGoBackToMenuWithLoading"), B(true));
    }
    return 0;
}

int MainAI::onResetPeltoShop(int, const AIVariable*) {
    // Rebuilds the shop model when its data has changed, but not on the call where bFirstRefresh
    // is still set. In both cases the HUD and the price-dependent menus are refreshed below.
    const bool rebuild = ShopShouldRefresh().IsTrue() && !Var("bFirstRefresh").IsTrue();
    Set("bFirstRefresh", B(false));
    const AIVariable main = MainUser();
    if (rebuild) {
        OVXX::log.message(S("[XML DISTANT][SCRIPT] !!!!!!!!!!!! RESET PELTOSHOP !!!!!!!!!!!!"));
        const AIVariable saved = Var("tInAppManagerListenersForReset");
        // The listeners live inside the model that is about to be removed, so they are copied out
        // as triples: registration handler, model, handler. Two listeners take positions 0 to 5.
        table.empty(saved);
        for (const auto& [tableName, registration] : kShopListenerTables) {
            const AIVariable listeners = user.getAIVariable(main, S("InAppManagerAI"), S(tableName));
            const int size = listeners.type == AIVariable::kTypeNil ? 0 : OVXX::ToCount(table.getSize(listeners));
            if (size % 2 != 0) {
                OVXX::log.warning(S("[SHOP RESET] listener table "), S(tableName),
                                  S(" ends in an incomplete pair: its last entry is skipped."));
            }
            // The listener tables hold model and handler in pairs; i + 1 < size keeps the read
            // inside the table if the count is odd.
            for (int i = 0; i + 1 < size; i += 2) {
                const OVXX::AIResults<OVXX::kMaxRangeResults> pair =
                    table.getRangeAt(listeners, N(static_cast<float>(i)), N(2.0f));
                table.add(saved, S(registration));
                table.add(saved, pair[0]);
                table.add(saved, pair[1]);
            }
        }
        // The order is fixed: the listeners are saved, the old model goes, the shop data is
        // refreshed, and the new model is attached.
        user.removeAIModel(main, S("InAppManagerAI"));
        ShopRefresh();
        user.addAIModel(main, S("InAppManagerAI"));
        const int triples = OVXX::ToCount(table.getSize(saved)) / 3;
        for (int k = 0; k < triples; ++k) {
            const std::string registration = TextOf(table.getAt(saved, N(static_cast<float>(3 * k))));
            const AIVariable model = table.getAt(saved, N(static_cast<float>(3 * k + 1)));
            const AIVariable handler = table.getAt(saved, N(static_cast<float>(3 * k + 2)));
            OVXX::log.message(S("[SHOP RESET] re-register listener after delete/new : "), S(registration.c_str()),
                              S(" ( "), model, S("."), handler, S("() )"));
            // Immediate, so the listeners are registered before the version and the refresh events
            // below reach the new model.
            user.sendEventImmediate(main, S("InAppManagerAI"), S(registration.c_str()), model, handler);
        }
        user.sendEvent(main, S("InAppManagerAI"), S("onSetGameVersion"), korvaConstants::getVersion());
        OVXX::log.message(S("[XML DISTANT][SCRIPT] !!!!!!!!!!!! END RESET PELTOSHOP !!!!!!!!!!!!"));
    } else {
        OVXX::log.message(S("[XML DISTANT][SCRIPT] No need to refresh!"));
    }
    user.sendEventImmediate(main, S("HUDPeltoShopAI"), S("onStart"));
    user.sendEventImmediate(main, S("FreemiumGameplayManagerAI"), S("onLoadMenuUnlockBarConfig"));
    user.sendEvent(main, S("InAppManagerAI"), S("onRefreshPlayerFaith"));
    user.sendEvent(main, S("MainMenuAI"), S("onUpdateRecommandedPack"));
    return 0;
}

// [SECTION] Sign-in and content events

bool MainAI::IsSignInBusy(const AIVariable& state) {
    // Like IsPauseBusy but without bWillLoad. The four conditions are among those under which
    // onRegisterEndLoadingListener accepts a listener, so an event put off here is kept and not
    // sent straight back.
    return state == "Loading" || state == "Reset" || state == "Initialization" || Var("bReturningToMenu").IsTrue();
}

// Puts an event off by registering its own handler as an end-of-loading listener with the same
// arguments. When loading ends the handler is called again and finds the flow free.
void MainAI::registerUntilLoaded(const char* handler, const AIVariable& a0, const AIVariable& a1) {
    user.sendEvent(MainUser(), S("MainAI"), S("onRegisterEndLoadingListener"), S("MainAI"), S(handler), a0, a1);
}

// The other half: a handler that got through takes itself off the list, otherwise
// EndLoading_onLoop would wait for it. Posted, so it runs after the handler is done.
void MainAI::unregisterHandled(const char* handler) {
    user.postEvent(MainUser(), N(0.0f), S("MainAI"), S("onUnRegisterEndLoadingListener"), S("MainAI"), S(handler));
}

// Pauses the game and shows that popup over the menus (player 1's pause
// for the content events).
void MainAI::pauseForPopup(const AIVariable& nPlayer, bool closeConfirm, const AIVariable& type, const char* key) {
    // Order matters: the pause first, then permission to confirm, then closing an open question if
    // asked, and last the new popup. MainAI is named as the receiver, so the answer arrives in
    // onClickedButton.
    const AIVariable main = MainUser();
    user.sendEvent(User(), S("MainAI"), S("onGamePause"), nPlayer, B(true));
    user.sendEvent(main, S("MenuManagerAI"), S("onAllowMenuAction"), korvaConstants::kMenuActionValidate, B(true));
    if (closeConfirm) {
        user.sendEvent(main, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeConfirm);
    }
    user.sendEvent(main, S("GenericPopupAI"), S("onCreatePopup"), type, S(key), N(0.0f), N(0.0f), S("MainAI"));
}

// (nUserIndex, nStatus)
int MainAI::onUserSignInStatusChanged(int count, const AIVariable* arguments) {
    const AIVariable nUserIndex = Arg(count, arguments, 0);
    const AIVariable nStatus = Arg(count, arguments, 1);
    const AIVariable main = MainUser();
    // Sign-in changes can arrive before the splash screen has attached the input model; there is
    // no game to protect yet, so they are dropped.
    if (!user.hasAIModel(main, S("InputManager")).IsTrue()) {
        OVXX::log.warning(S("[USER] MainAI.onUserSignInStatusChanged: ignored because called too early."));
        return 0;
    }
    const AIVariable state = user.getAIState(User(), S("MainAI"));
    if (IsSignInBusy(state)) {
        registerUntilLoaded("onUserSignInStatusChanged", nUserIndex, nStatus);
        return 0;
    }
    // The input model hears of the change before the player number is looked up below, so the
    // lookup works with its updated view.
    user.sendEventImmediate(main, S("InputManager"), S("onUserSignInStatusChanged"), nUserIndex, nStatus);
    unregisterHandled("onUserSignInStatusChanged");
    const AIVariable nPlayer = getPlayerNumberForSlot(nUserIndex);
    OVXX::log.message(S("[USER] MainAI.onUserSignInStatusChanged("), nUserIndex, S(", "), nStatus, S(") for player "),
                      nPlayer);
    OVXX::log.message(S("[USER] Current kinect user index = "),
                      OVXX::InvokePlugin<1>(peltoKinect::getCurrentUserIndexFn));
    // A change of player 1 matters everywhere, one of player 2 only outside the Menu state. A slot
    // that belongs to nobody gives 0 and is merely logged.
    const bool critical = nPlayer == 1.0f || (nPlayer == 2.0f && !(state == "Menu"));
    if (critical) {
        // At the start menu nothing is lost by a change, so StartMenuAI handles it without pause
        // or popup.
        if (Var("bIsInStartMenu").IsTrue()) {
            user.sendEvent(main, S("StartMenuAI"), S("onMainUserHasSignedInOrOut"), nStatus);
            return 0;
        }
        const AIVariable waiting = user.getAIVariable(main, S("InputManager"), S("nWaitingForPlayer"));
        // If the game was waiting for a player to reconnect, that wait is ended first, so it does
        // not compete with the popup.
        if (!(waiting == 0.0f)) {
            user.sendEvent(main, S("InputManager"), S("onSetWaitingForPlayer"), N(0.0f));
        }
        OVXX::log.message(S("[USER][GAME] critical signin status change!"));
        Set("bSignInChange", B(true));
        pauseForPopup(nPlayer, true, korvaConstants::kPopupTypeOk, "popup_user_signout_warning");
    }
    const char* change = nullptr;
    if (nStatus == peltoUser::kUserSignInStatusSignedIn) {
        change = " has signed in.";
    } else if (nStatus == peltoUser::kUserSignInStatusSignedOut) {
        change = " has signed out.";
    } else if (nStatus == peltoUser::kUserSignInStatusChanged) {
        change = " has changed.";
    }
    if (change != nullptr) {
        OVXX::log.message(S("[USER] Player "), nPlayer, S(change));
    }
    return 0;
}

// (nUserIndex, nStatus), every frame while the flow is busy.
int MainAI::onDelaySignInStatusChangementProcessing(int count, const AIVariable* arguments) {
    const AIVariable nUserIndex = Arg(count, arguments, 0);
    const AIVariable nStatus = Arg(count, arguments, 1);
    const AIVariable hUser = User();
    // A frame-by-frame version of waiting: the event posts itself again with the same arguments
    // until the flow is free, then pauses the game and passes the change on.
    if (IsSignInBusy(user.getAIState(hUser, S("MainAI")))) {
        user.postEvent(hUser, N(0.0f), S("MainAI"), S("onDelaySignInStatusChangementProcessing"), nUserIndex, nStatus);
        OVXX::log.message(S("[User] Delaying signed in status changement processing."));
        return 0;
    }
    user.sendEvent(hUser, S("MainAI"), S("onGamePause"), getPlayerNumberForSlot(nUserIndex), B(true));
    user.sendEvent(hUser, S("MainAI"), S("onUserSignInStatusChanged"), nUserIndex, nStatus);
    return 0;
}

int MainAI::onContentStorageStatusChanged(int, const AIVariable*) {
    // Removing the storage during loading must not pause a half-built level, so the handler asks
    // to be called when loading is over.
    if (IsSignInBusy(user.getAIState(User(), S("MainAI")))) {
        registerUntilLoaded("onContentStorageStatusChanged", OVXX::kNil, OVXX::kNil);
        return 0;
    }
    unregisterHandled("onContentStorageStatusChanged");
    pauseForPopup(N(1.0f), true, korvaConstants::kPopupTypeOk, "lbl_dlc_device_removed");
    return 0;
}

int MainAI::onNewContentInstalled(int, const AIVariable*) {
    OVXX::log.message(S("[CONTENT] MainAI::onNewContentInstalled ( ) "));
    if (IsSignInBusy(user.getAIState(User(), S("MainAI")))) {
        registerUntilLoaded("onNewContentInstalled", OVXX::kNil, OVXX::kNil);
        return 0;
    }
    unregisterHandled("onNewContentInstalled");
    // Asks a yes-or-no question, since the player may go on without the new content. "yes" goes
    // back to the menus through onClickedButton; an open confirmation is not closed first here,
    // unlike in the other cases.
    pauseForPopup(N(1.0f), false, korvaConstants::kPopupTypeConfirm, "lbl_dlc_reload_with_dlc");
    return 0;
}

// [SECTION] Empty state bodies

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

int MainAI::Paused_onLoop() {
    return 0;
}

int MainAI::Cutscene_onLoop() {
    return 0;
}

// Start-up, configuration files, splash screen and menu models.

// Mission selection, game start and loading.

// Scene and player initialisation.
