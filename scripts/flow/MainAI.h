#pragma once

// MainAI: the top-level game flow on the main user: start-up screens,
// menus, loading a mission, play, cutscenes, pause, game over, restart and
// the return to the menus. Other models report to its handlers by events.
//
// The declaration is whole (12 states, 46 handlers, 90 variables).
//
// Member functions act on the running instance (the engine's "this"), so
// tests call them inside ScriptTestHost::RunAs.

#include "SDK/OVXXSDK.h"

class MainAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // Seconds Initialization and EndLoading wait before they name what
    // they still wait for, once.
    static constexpr float kWaitingWarningSeconds = 10.0f;

    // ---- model functions ----
    // Pointer and visualiser settings for menus or play, and the debug
    // console's in-game flag.
    void setMenuMode(const OVXX::AIVariable& bMenu);
    // Publishes player nPlayer's (1 or 2) presence, mission and tower.
    void updateRichPresence(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& vPresence);
    // Enters Menu and restarts the menu models.
    void goBackToMenu(const OVXX::AIVariable& bToStartMenu);
    void clearEndLoadingListeners();
    // Tells the in-game HUD manager the current viewport ratio.
    void notifyScreenRatio();
    // Reads the button navigation graph "Graph_" .. sName (sPrefix in
    // front when given) and registers its links.
    void loadNavigationGraph(const OVXX::AIVariable& sName, const OVXX::AIVariable& sPrefix);

    // ---- end of loading, play and pause ----
    // Sends every end-of-loading listener its handler with its five
    // stored arguments, in the registry's order.
    void notifyEndLoadingListeners();
    // The scene's tower, character factory and in-game music.
    void startScene(const OVXX::AIVariable& hScene);
    // The player's models, camera, leaderboard session and auto mode.
    void startPlayer(const OVXX::AIVariable& nUserIndex, const OVXX::AIVariable& hUser);
    // The first entry of a level into GameRunning.
    void startAllAIModels();
    // Freezes or thaws every player's scene; without bForce nothing
    // changes under an artificial pause.
    void setScenesPaused(const OVXX::AIVariable& bPause, const OVXX::AIVariable& bForce);
    OVXX::AIVariable getGameType();

    // ---- mission and player set-up ----
    // tSceneName from the level settings: one scene, or one per player
    // ("_Multi1", "_Multi2") in versus.
    void fillSceneNames();
    // A new engine user for player nPlayer (1 or 2): viewport, models,
    // input and the preloading of its scene. tPlayers gets the user's
    // index in the application's user table.
    void createPlayerUser(const OVXX::AIVariable& nPlayer);
    // The player's camera (tagged "Camera_Player" .. nPlayer) and the
    // initialisation events of its models.
    void initPlayer(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& hUser, const OVXX::AIVariable& hScene,
                    const OVXX::AIVariable& vMissionArg);
    void resetPlayer(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& hUser);
    void resetMissionModels();
    void startMissionModels();
    // The input names, then the "InputsSettings" resource.
    void loadInputSettings();
    void fillInputNames();
    void loadShadersList();
    // The reward texts of a campaign mission not finished yet, from the
    // mission's element.
    void readMissionReward(const OVXX::AIVariable& sMission, const OVXX::AIVariable& xMission);
    // The 1-based player of an input slot; 0 for an unknown one when the
    // first player is not signed in.
    OVXX::AIVariable getPlayerNumberForSlot(const OVXX::AIVariable& nSlot);

    // ---- start-up, configuration files, splash screen and menu models ----
    // Session dictionaries deeper than this are skipped with a warning.
    static constexpr int kMaxSessionDictionaryDepth = 32;

    // The integrated downloadable content flags, in tablet mode only.
    void applyContentFlags();
    // The default session settings, then the version file over them.
    void loadUserSettingsConfiguration();
    // A Dictionary element into the session dictionary of its Name under
    // nParent (a root dictionary when nil); nDepth counts from 1.
    void loadSessionDictionaryFromXml(const OVXX::AIVariable& xElement, const OVXX::AIVariable& nParent,
                                      int nDepth = 1);
    void loadSessionEntryFromXml(const OVXX::AIVariable& xElement, const OVXX::AIVariable& nDictionary);
    // The resource-name configurations for the platform and content.
    void loadXmlNamesConfiguration();
    // tGraphicConfigData (index, name, file per configuration) and
    // htGraphicConfigIndexByName.
    void loadGraphicConfigList();
    // htContinueSettings: tower model name .. use number -> tag.
    void loadContinueSettings();
    // The reconstruction tag for the tower after nNbUseOfContinue
    // continues, falling back to fewer uses, then to "Default"; nil when
    // none.
    OVXX::AIVariable getContinueReconstructionTag(const OVXX::AIVariable& sTowerModel);
    // Attaches the main user's models (once per splash screen).
    void initializeUserModels();
    void loadNavigationGraphs();

    // ---- mission selection, game start and loading ----
    // Reads the mission file and the level file it names; false when one
    // is missing. Sets the campaign flag, the hidden menus and the arcane
    // locks.
    OVXX::AIVariable loadMissionAndLevelXML(const OVXX::AIVariable& sMission);
    // htArcaneLocked: the four arcanes "Available", then the mission's
    // Arcanes entries.
    void loadArcaneLocks(const OVXX::AIVariable& xRoot);
    // The "MissionStart" statistics event with player 1's selections.
    void logMissionStart();
    // The resource-name configuration for the build, tablet graphic
    // configuration or multiplayer configuration.
    void loadDefaultConfiguration();
    void compileShadersList();
    // tPreloadedModels for the mission (only with bPreloadModels).
    void getModelsForPrealoading(const OVXX::AIVariable& sMission);
    // Means over the players counted (two in versus, else one).
    OVXX::AIVariable getPlayersScenePreloadingProgress();
    OVXX::AIVariable getTerrainLoadingProgress();

    // ---- scene and player initialisation ----
    // The slowest characters' speed among the players' input kinds ("Speed"
    // of its CharactersSpeed in the input settings, 1 without one). 1 with
    // an error when the input settings are missing, and 1 with no players.
    OVXX::AIVariable loadInputSettingsForScene();
    // Creates and tags the scene's manager, tower and tiles manager and
    // starts them; MainAI then waits for the scene's character factory.
    void SceneSettings(const OVXX::AIVariable& hScene, const OVXX::AIVariable& nPlayer,
                       const OVXX::AIVariable& nSpeedRatio);
    // Loads xLightSettings and tells the music and the session whether the
    // level is played at night. (bShowSiegeFactories, bIsDay).
    OVXX::AIResults<2> loadLevelSceneSettings();
    // The mission's tower in the scene, initialised; sets the main camera's
    // model name. Nil without mission settings.
    OVXX::AIVariable createMissionTower(const OVXX::AIVariable& hScene);
    // The mission manager's level start, and the economy managers' in
    // monetized play.
    void startLevelManagers();

    // ---- game over, continue, restart and reset ----
    // The destruction-scroll continue is offered: tablet, single player,
    // endless mission and continues left.
    OVXX::AIVariable canUseDestructionScroll();
    // The mission's result statistics, once per mission (bVictory nil: an
    // aborted mission).
    void logMissionResultEvents(const OVXX::AIVariable& bVictory);
    void RestartLevel();
    // Removes the player users and empties the level's tables.
    void clearLevel();
    void resetStatistics();
    // The scene's managers reset and its tower replaced for player nPlayer.
    void resetSceneManagers(const OVXX::AIVariable& hScene, const OVXX::AIVariable& nPlayer);

    // ---- states: onEnter, onLoop, onLeave ----
    int Menu_onEnter();
    int Menu_onLoop();
    int Menu_onLeave();
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int Reset_onEnter();
    int Reset_onLoop();
    int Reset_onLeave();
    int Paused_onEnter();
    int Paused_onLoop();
    int Paused_onLeave();
    int Loading_onEnter();
    int Loading_onLoop();
    int Loading_onLeave();
    int Cutscene_onEnter();
    int Cutscene_onLoop();
    int Cutscene_onLeave();
    int GameOver_onEnter();
    int GameOver_onLoop();
    int GameOver_onLeave();
    int EndLoading_onEnter();
    int EndLoading_onLoop();
    int EndLoading_onLeave();
    int GameRunning_onEnter();
    int GameRunning_onLoop();
    int GameRunning_onLeave();
    int RatingScreen_onEnter();
    int RatingScreen_onLoop();
    int RatingScreen_onLeave();
    int SplashScreen_onEnter();
    int SplashScreen_onLoop();
    int SplashScreen_onLeave();
    int Initialization_onEnter();
    int Initialization_onLoop();
    int Initialization_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onGameOver(int argumentCount, const OVXX::AIVariable* arguments);
    int onVideoEnd(int argumentCount, const OVXX::AIVariable* arguments);
    int onGamePause(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterFrame(int argumentCount, const OVXX::AIVariable* arguments);
    int onJoypadMove(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchDemo(int argumentCount, const OVXX::AIVariable* arguments);
    int onLeavePause(int argumentCount, const OVXX::AIVariable* arguments);
    int onFinishReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onGoBackToMenu(int argumentCount, const OVXX::AIVariable* arguments);
    int onLoadFinished(int argumentCount, const OVXX::AIVariable* arguments);
    int onModeCutScene(int argumentCount, const OVXX::AIVariable* arguments);
    int onClickedButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onLoadMissionXML(int argumentCount, const OVXX::AIVariable* arguments);
    int onResetPeltoShop(int argumentCount, const OVXX::AIVariable* arguments);
    int onActionPauseGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onContinueCallback(int argumentCount, const OVXX::AIVariable* arguments);
    int onPauseMissionTime(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndOfSplashScreen(int argumentCount, const OVXX::AIVariable* arguments);
    int onObjectInitialized(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetLoadingVisible(int argumentCount, const OVXX::AIVariable* arguments);
    int onLoadNavigationGraph(int argumentCount, const OVXX::AIVariable* arguments);
    int onNewContentInstalled(int argumentCount, const OVXX::AIVariable* arguments);
    int onApplicationWillPause(int argumentCount, const OVXX::AIVariable* arguments);
    int onGameOverMenuContinue(int argumentCount, const OVXX::AIVariable* arguments);
    int onSwitchtoBoatMiniGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onApplicationHasResumed(int argumentCount, const OVXX::AIVariable* arguments);
    int onGoBackToStartForInput(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndReturnToMenuLoading(int argumentCount, const OVXX::AIVariable* arguments);
    int onGameOverRestartClicked(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitializeRichPresence(int argumentCount, const OVXX::AIVariable* arguments);
    int onUserAIModelInitialized(int argumentCount, const OVXX::AIVariable* arguments);
    int onEventManagerFirstUpdate(int argumentCount, const OVXX::AIVariable* arguments);
    int onGoBackToMenuWithLoading(int argumentCount, const OVXX::AIVariable* arguments);
    int onUserSignInStatusChanged(int argumentCount, const OVXX::AIVariable* arguments);
    int onDelayGamePauseProcessing(int argumentCount, const OVXX::AIVariable* arguments);
    int onLoadNavigationGraphForDLC(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetMissionLoadingProgress(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterEndLoadingListener(int argumentCount, const OVXX::AIVariable* arguments);
    int onContentStorageStatusChanged(int argumentCount, const OVXX::AIVariable* arguments);
    int onUnRegisterEndLoadingListener(int argumentCount, const OVXX::AIVariable* arguments);
    int onContinueAfterDestructionScroll(int argumentCount, const OVXX::AIVariable* arguments);
    int onGameOverAfterDestructionScrollPopup(int argumentCount, const OVXX::AIVariable* arguments);
    int onDelaySignInStatusChangementProcessing(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // The user this instance runs on.
    OVXX::AIVariable User();
    OVXX::AIVariable Var(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
    // Adds the frame time to the waiting time; past the warning time, once,
    // logs the keys of the hashtables still waited for.
    void NoteWaiting(const char* const* tables, int count);
    // A pause request waits while the flow loads, resets or returns to
    // the menu.
    bool IsPauseBusy(const OVXX::AIVariable& state);
    // Sign-in and content events wait while the flow loads, resets or
    // returns to the menu (unlike a pause, not for bWillLoad).
    bool IsSignInBusy(const OVXX::AIVariable& state);
    // The handler is sent again, with those arguments, when loading ends.
    void registerUntilLoaded(const char* handler, const OVXX::AIVariable& a0, const OVXX::AIVariable& a1);
    // Its end-of-loading registration removed, at the next frame.
    void unregisterHandled(const char* handler);
    // Pauses the game for the player and shows the popup over the menus.
    void pauseForPopup(const OVXX::AIVariable& nPlayer, bool closeConfirm, const OVXX::AIVariable& type,
                       const char* key);
    // The scene's tower reset, destroyed and made again, tagged; the new one.
    OVXX::AIVariable replaceTower(const OVXX::AIVariable& hScene);
};
