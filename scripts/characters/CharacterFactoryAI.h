#pragma once

// CharacterFactoryAI: the wave spawner of a level, on the level's factory
// object (tagged "SceneManager"). It reads the mission, level and wave
// settings at onLoadLevel, builds the paths and one pool of unit objects
// per unit type, registers the waves sets and starts the default one; it
// takes units back into their pools at onDestroy and clears the run at
// onReset. Siege towers at their path's end release tower waves onto the
// linked path; malus and boat waves run beside the waves set; commands
// reach every unit on the field. Its state lives in its 118 variables.
//
// Hardened against pack data: a capacity is saturated to 0..512 per type,
// a path link to an unknown path and a Block that is not "n;m" are
// refused, a Difficulty that is not written as its number is warned
// about, and paths that never report (one model only) are not waited for.
// The launcher puts no unit on a path without a length and numbers units
// from 1 again after 999,999; paused sounds are kept per unit and sound.
// The launch queue walks busy entries in a loop, keeps 4 items per entry
// whatever nUnitPropertiesSize says, and refuses groups whose times are not
// finite; a waves set element that cannot start counts as an empty wave of
// nTimeBeforeRetryWave, so the set moves on. A siege tower whose difficulty
// has no tower waves warns once and asks again every nTimeBeforeRetryWave;
// wave durations that are not finite or negative count as 0; speed ratios
// and pulse colours that are not finite numbers are refused.

#include "SDK/OVXXSDK.h"

class CharacterFactoryAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int pause_onEnter();
    int pause_onLoop();
    int pause_onLeave();
    int running_onEnter();
    int running_onLoop();
    int running_onLeave();
    int inTsunami_onEnter();
    int inTsunami_onLoop();
    int inTsunami_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onDestroy(int argumentCount, const OVXX::AIVariable* arguments);
    int onLoadLevel(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeWavesSet(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchNewTowerWave(int argumentCount, const OVXX::AIVariable* arguments);
    int onNextWave(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateCurrentTime(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableWaveObjective(int argumentCount, const OVXX::AIVariable* arguments);
    int onWaveObjectiveLastWave(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddPlayer(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchNewMalusWave(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndMalusWave(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchBoatWave(int argumentCount, const OVXX::AIVariable* arguments);
    int onCancelBoatWave(int argumentCount, const OVXX::AIVariable* arguments);
    int onPowerReadyForMiniGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterFrame(int argumentCount, const OVXX::AIVariable* arguments);
    int onGamePause(int argumentCount, const OVXX::AIVariable* arguments);
    int onGameResume(int argumentCount, const OVXX::AIVariable* arguments);
    int onCheckWaitingList(int argumentCount, const OVXX::AIVariable* arguments);
    int onAskWaitForSpawn(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterDead(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterNeedRestart(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterHasRestarted(int argumentCount, const OVXX::AIVariable* arguments);
    int onRemoveCharactersInSiegeTower(int argumentCount, const OVXX::AIVariable* arguments);
    int onPathInitialized(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetSpeedRatio(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetMaxSpeedRatio(int argumentCount, const OVXX::AIVariable* arguments);
    int onIncreaseSpeedRatio(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetInputSpeedRatio(int argumentCount, const OVXX::AIVariable* arguments);
    int onSpeedReductionFeedback(int argumentCount, const OVXX::AIVariable* arguments);
    int onFreezeBuilding(int argumentCount, const OVXX::AIVariable* arguments);
    int onUnfreezeBuilding(int argumentCount, const OVXX::AIVariable* arguments);
    int onInRain(int argumentCount, const OVXX::AIVariable* arguments);
    int onFloodLaunched(int argumentCount, const OVXX::AIVariable* arguments);
    int onCutScene(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayEndGameAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetAllCharacterVisible(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetSecondaryObjectsVisible(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableRagdoll(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableAnimation(int argumentCount, const OVXX::AIVariable* arguments);
    int onShowDebugHUD(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterRagdollCharacter(int argumentCount, const OVXX::AIVariable* arguments);
    int onUnregisterRagdollCharacter(int argumentCount, const OVXX::AIVariable* arguments);
    int onCheckRagdollCharacter(int argumentCount, const OVXX::AIVariable* arguments);
    // The element count of the registered ragdolls and from it the quality
    // of the next one: 1 - count / budget, 0 past the budget.
    void UpdateRagdollBudget();

    // ---- the launcher (called by the launch queues) ----
    // Puts one unit of the type from its pool on the path; nStartFactor nil
    // is the path's start, nFinalAngle the angle out of a siege tower.
    void LaunchUnit(const OVXX::AIVariable& sUnitType, const OVXX::AIVariable& hPath, const OVXX::AIVariable& xUnitType,
                    const OVXX::AIVariable& nStartFactor, const OVXX::AIVariable& nFinalAngle);
    // The description's numbers per type, in launch order (speed first).
    OVXX::AIResults<6> GetWorkerProperties(const OVXX::AIVariable& xUnitType);
    OVXX::AIResults<7> GetSuperWorkerProperties(const OVXX::AIVariable& xUnitType);
    OVXX::AIResults<8> GetSupervisorProperties(const OVXX::AIVariable& xUnitType);
    OVXX::AIResults<7> GetUrnProperties(const OVXX::AIVariable& xUnitType);
    OVXX::AIResults<11> GetPriestProperties(const OVXX::AIVariable& xUnitType);
    OVXX::AIResults<6> GetSuperPriestProperties(const OVXX::AIVariable& xUnitType);
    OVXX::AIResults<8> GetSiegeTowerProperties(const OVXX::AIVariable& xUnitType);
    OVXX::AIResults<6> GetBoatProperties(const OVXX::AIVariable& xUnitType);
    bool CanAddPriestOnPath(const OVXX::AIVariable& hPath);
    bool CanAddSupervisorOnPath(const OVXX::AIVariable& hPath);
    bool checkSiegeTowerOnPath(const OVXX::AIVariable& hPath);

    // ---- launch queue ----
    // Queues one entry per unit of the group: (count, unit type), or
    // (-1, nil) when the unit or the path is unknown. A group's count is
    // capped at 256, a queue at 4,096 entries; a time that is not finite
    // refuses the group.
    OVXX::AIResults<2> LaunchUnitGroup(const OVXX::AIVariable& xUnitGroup, const OVXX::AIVariable& xWaveUnitTypes,
                                       const OVXX::AIVariable& tQueue, const OVXX::AIVariable& hTower);
    OVXX::AIVariable GetUnitSpawnTime(const OVXX::AIVariable& nUnitIndex, const OVXX::AIVariable& nDelay,
                                      const OVXX::AIVariable& nTimeBetween, const OVXX::AIVariable& bRelative);
    OVXX::AIResults<2> FindUnitElement(const OVXX::AIVariable& xWaveUnitTypes, const OVXX::AIVariable& sUnitName);
    void LaunchQueuedUnit(const OVXX::AIVariable& nIndex);
    void RemoveQueuedUnit(const OVXX::AIVariable& nIndex, const OVXX::AIVariable& tQueue);

    // ---- wave sequencing ----
    // Starts the running set's current element.
    void onLaunchNewWave();
    // (duration, units queued) of a wave picked at random.
    OVXX::AIResults<2> LaunchWaveFromDifficulty(const OVXX::AIVariable& nDifficulty,
                                                const OVXX::AIVariable& htDifficultyCount,
                                                const OVXX::AIVariable& xPool, const OVXX::AIVariable& nOptionalGroups);
    void UpdateWaves();
    void UpdateTowerWaves();
    OVXX::AIVariable GetWaveElement(const OVXX::AIVariable& nIndex, const OVXX::AIVariable& xPool);
    void ResetWaveContent(const OVXX::AIVariable& htCounts);

    // ---- siege tower waves ----
    // Queues one tower wave of the tower; its duration, 0 when none.
    OVXX::AIVariable launchTowerWaveFromDifficulty(const OVXX::AIVariable& hTower, const OVXX::AIVariable& nDifficulty);
    OVXX::AIVariable SelectTowerWaveIndex(const OVXX::AIVariable& sDifficulty);
    OVXX::AIVariable SelectWaveFromIndex(const OVXX::AIVariable& nIndex);
    // True when the entry left the queue (launched or dropped).
    bool LaunchQueuedTowerUnit(const OVXX::AIVariable& nIndex);

    // ---- malus and boat waves ----
    void LaunchMalusWave(const OVXX::AIVariable& nDifficulty, const OVXX::AIVariable& bNewRequest);
    void QueueMalusWave(const OVXX::AIVariable& nDifficulty, const OVXX::AIVariable& bReplace);
    void LaunchBoatWave();
    bool AreAllWorkersInPool();
    bool AreAllPowerManagersReady();
    void AskPowerManagersForMiniGame();

    // ---- commands to all units ----
    void ApplySpeedReductionColor(const OVXX::AIVariable& nFactor);
    void NotifyCutSceneToEnemies(const OVXX::AIVariable& bCutScene);
    void NotifyEndGameToEnemies(const OVXX::AIVariable& bDefeat);
    // Per-frame hooks of onEnterFrame.
    void UpdateRainChallenge();
    void UpdateSpeedReductionPulse();

private:
    OVXX::AIVariable Var(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
    // "[WAVES]" progress messages and warnings, by bDisplayLog and
    // bDisplayWarning.
    bool LogOn();
    bool WarnOn();
    OVXX::AIVariable Scene();

    // ---- model functions ----
    void InitDebugHUD(const OVXX::AIVariable& bVisible);
    void SetCharacterMeshColor(const OVXX::AIVariable& hCharacter, const OVXX::AIVariable& sUnitType,
                               const OVXX::AIVariable& nR, const OVXX::AIVariable& nG, const OVXX::AIVariable& nB,
                               const OVXX::AIVariable& nA);
    void SetMeshColor(const OVXX::AIVariable& hObject, const OVXX::AIVariable& nR, const OVXX::AIVariable& nG,
                      const OVXX::AIVariable& nB, const OVXX::AIVariable& nA);
    void LoadWavesSettings(const OVXX::AIVariable& xMission);
    void LoadLevelSettings();
    void LoadPathModel(const OVXX::AIVariable& xPathModel);
    void LoadPathLink(const OVXX::AIVariable& xPathLink);
    void LoadWavesSets(const OVXX::AIVariable& xWaves);
    void StartWavesSet(const OVXX::AIVariable& sWavesSetName);
    OVXX::AIVariable FindAliasConfig(const OVXX::AIVariable& xAliases, const OVXX::AIVariable& sArcane1,
                                     const OVXX::AIVariable& sArcane2);
    void CountWaveDifficulties(const OVXX::AIVariable& xPool, const OVXX::AIVariable& htCount);
    OVXX::AIVariable GetArcaneFromName(const OVXX::AIVariable& sName);
    void LoadEnemy(const OVXX::AIVariable& sUnitType, const OVXX::AIVariable& xLevelEnemy,
                   const OVXX::AIVariable& xMissionEnemy);
    OVXX::AIVariable getRightPool(const OVXX::AIVariable& sUnitType);
    // Speed × the ratios, then the named attributes as numbers.
    template <int Count>
    OVXX::AIResults<Count> ReadProperties(const OVXX::AIVariable& xUnitType, bool withIncrease,
                                          const char* const (&names)[Count - 1]);
};
