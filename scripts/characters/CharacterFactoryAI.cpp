// CharacterFactoryAI: the wave spawner.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Lifecycle
// [SECTION] Debug overlay and mesh colours
// [SECTION] Settings
// [SECTION] Pools
// [SECTION] Launcher
// [SECTION] Walk and bookkeeping
// [SECTION] Launch queue
// [SECTION] Wave sequencing
// [SECTION] Siege tower waves
// [SECTION] Malus and boat waves
// [SECTION] Commands to all units
// [SECTION] Ragdoll registry

#include "characters/CharacterFactoryAI.h"

#include <cmath>
#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::group;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::math;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::scene;
using OVXX::shape;
using OVXX::sound;
using OVXX::string;
using OVXX::table;
using OVXX::user;
using OVXX::xml;

namespace {

using namespace model_helpers;

// Largest pool of one unit type.
constexpr i32 kMaxPoolCapacity = 512;

// These are the types onInit gives a counter of 0 in htActiveEnemiesCountByType and
// htEnemiesInCurrentWave. LaunchUnit and onDestroy later read a counter, add or subtract 1 and
// write it back with hashtable.set, so they count on the entry being there. A new unit type has to
// be added here as well as in kPools and kKinds.
constexpr const char* kUnitTypes[] = {"Worker", "Urn",         "Priest",      "SiegeTower",
                                      "Boat",   "SuperPriest", "SuperWorker", "Supervisor"};

// Type name and pool variable, in the order getRightPool compares them.
constexpr const char* kPools[][2] = {{"Worker", "htWorkerPool"},
                                     {"SiegeTower", "htSiegeTowerPool"},
                                     {"Priest", "htPriestPool"},
                                     {"Boat", "htBoatPool"},
                                     {"Urn", "htCharUrnPool"},
                                     {"SuperPriest", "htSuperPriestPool"},
                                     {"SuperWorker", "htSuperWorkerPool"},
                                     {"Supervisor", "htSupervisorPool"}};

// Looks at the type tag alone: the number 0 and false are values here, not nil. Code that must
// tell an absent attribute or table entry from a zero uses this test rather than IsTrue.
bool IsNil(const AIVariable& value) {
    return value.type == AIVariable::kTypeNil;
}

// Converts without checking the type first. Where a nil or foreign value has to count as 0, the
// code goes through OrZero or Duration instead, which test the tag before converting.
float Num(const AIVariable& value) {
    return value.ToNumber();
}

// The debug labels, MusicAI, HUDInGame, AchievementsAI and MainAI are all addressed through this
// first user, also when tPlayersIdTab lists two players. Events meant for one player go by the
// player's id instead.
AIVariable User0() {
    return application.getUserAt(N(0.0f));
}

// The value of an element's attribute, nil when either is missing.
AIVariable Attr(const AIVariable& element, const char* name) {
    // Letting a nil element through is what allows lookups to be nested: LoadWavesSettings passes
    // the result of a child search straight in, and a missing child comes out as a missing
    // attribute.
    if (IsNil(element)) {
        return OVXX::kNil;
    }
    const AIVariable attribute = xml.getElementAttributeWithName(element, S(name));
    return IsNil(attribute) ? OVXX::kNil : xml.getAttributeValue(attribute);
}

// A "true" attribute in any case.
bool AttrIsTrue(const AIVariable& element, const char* name) {
    // "True" and "TRUE" count as true through the lower-casing. An absent attribute, "1" or "yes"
    // gives false, so the flags read with it, Default and Loop of a waves set, are off unless
    // spelled out.
    const AIVariable value = Attr(element, name);
    return !IsNil(value) && string.lower(value) == "true";
}

// Gives the string form of a value. Tables keyed by unit index, player id or difficulty are
// written and read through it, so that a number from an event and a text from an attribute meet
// under one key. Leaving it out on one side would make the lookup miss.
AIVariable Text(const AIVariable& value) {
    return AIVariable::Concat(S(""), value);
}

// Finds the component by name at each call, so no handle has to be kept or refreshed. The names
// carry the "HUDCharacterDebug." prefix of the debug overlay.
void SetLabel(const char* component, const AIVariable& text) {
    hud.setLabelText(hud.getComponent(User0(), S(component)), text);
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* CharacterFactoryAI::GetStates() {
    using M = CharacterFactoryAI;
    // The table is returned as a bare pointer without a length, so the closing entry with null
    // functions marks its end and new states go before it. The names are the strings given to
    // SendStateChange, and onCheckWaitingList compares the current state with "running": renaming
    // a state means changing those places too.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"pause", &OVXX::Thunk<M, &M::pause_onEnter>, &OVXX::Thunk<M, &M::pause_onLoop>,
         &OVXX::Thunk<M, &M::pause_onLeave>},
        {"running", &OVXX::Thunk<M, &M::running_onEnter>, &OVXX::Thunk<M, &M::running_onLoop>,
         &OVXX::Thunk<M, &M::running_onLeave>},
        {"inTsunami", &OVXX::Thunk<M, &M::inTsunami_onEnter>, &OVXX::Thunk<M, &M::inTsunami_onLoop>,
         &OVXX::Thunk<M, &M::inTsunami_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* CharacterFactoryAI::GetHandlers() {
    // Events reach the model by these strings. onCheckRagdollCharacter, onCheckWaitingList and
    // onEndMalusWave are also posted by this class to itself, so a rename must cover the postEvent
    // calls. onLaunchNewWave is not listed in spite of its name: it is an ordinary method, called
    // directly by onStart, onNextWave and UpdateWaves.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onInit>},
        {"onReset", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onReset>},
        {"onStart", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onStart>},
        {"onInRain", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onInRain>},
        {"onDestroy", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onDestroy>},
        {"onCutScene", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onCutScene>},
        {"onNextWave", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onNextWave>},
        {"onAddPlayer", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onAddPlayer>},
        {"onGamePause", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onGamePause>},
        {"onLoadLevel", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onLoadLevel>},
        {"onEnterFrame", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onEnterFrame>},
        {"onGameResume", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onGameResume>},
        {"onEndMalusWave", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onEndMalusWave>},
        {"onShowDebugHUD", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onShowDebugHUD>},
        {"onCharacterDead", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onCharacterDead>},
        {"onEnableRagdoll", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onEnableRagdoll>},
        {"onFloodLaunched", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onFloodLaunched>},
        {"onSetSpeedRatio", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onSetSpeedRatio>},
        {"onCancelBoatWave", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onCancelBoatWave>},
        {"onChangeWavesSet", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onChangeWavesSet>},
        {"onFreezeBuilding", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onFreezeBuilding>},
        {"onLaunchBoatWave", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onLaunchBoatWave>},
        {"onAskWaitForSpawn", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onAskWaitForSpawn>},
        {"onEnableAnimation", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onEnableAnimation>},
        {"onPathInitialized", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onPathInitialized>},
        {"onPlayEndGameAnim", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onPlayEndGameAnim>},
        {"onCheckWaitingList", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onCheckWaitingList>},
        {"onSetMaxSpeedRatio", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onSetMaxSpeedRatio>},
        {"onUnfreezeBuilding", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onUnfreezeBuilding>},
        {"onUpdateCurrentTime", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onUpdateCurrentTime>},
        {"onIncreaseSpeedRatio", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onIncreaseSpeedRatio>},
        {"onLaunchNewMalusWave", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onLaunchNewMalusWave>},
        {"onLaunchNewTowerWave", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onLaunchNewTowerWave>},
        {"onSetInputSpeedRatio", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onSetInputSpeedRatio>},
        {"onEnableWaveObjective", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onEnableWaveObjective>},
        {"onCharacterNeedRestart", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onCharacterNeedRestart>},
        {"onCharacterHasRestarted", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onCharacterHasRestarted>},
        {"onCheckRagdollCharacter", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onCheckRagdollCharacter>},
        {"onPowerReadyForMiniGame", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onPowerReadyForMiniGame>},
        {"onWaveObjectiveLastWave", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onWaveObjectiveLastWave>},
        {"onSetAllCharacterVisible", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onSetAllCharacterVisible>},
        {"onSpeedReductionFeedback", &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onSpeedReductionFeedback>},
        {"onRegisterRagdollCharacter",
         &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onRegisterRagdollCharacter>},
        {"onSetSecondaryObjectsVisible",
         &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onSetSecondaryObjectsVisible>},
        {"onUnregisterRagdollCharacter",
         &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onUnregisterRagdollCharacter>},
        {"onRemoveCharactersInSiegeTower",
         &OVXX::Thunk<CharacterFactoryAI, &CharacterFactoryAI::onRemoveCharactersInSiegeTower>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* CharacterFactoryAI::GetVariables() {
    // The state kept between events lives in these named variables, and Var and Set reach them by
    // string, so a misspelt name still compiles. Several tables are kept in step: htActiveEnemies
    // with htActiveEnemiesType, htCharactersInRain with htCharactersTimeInRain, and
    // htCharacterInRagdoll with htCharacterInRagdollTime hold the same keys and are read by common
    // position.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hTower", kObject},
                                                              {"htPaths", kHashtable},
                                                              {"bStarted", kBoolean},
                                                              {"htRIPList", kHashtable},
                                                              {"htTypeMap", kHashtable},
                                                              {"nGameType", kNumber},
                                                              {"bInTsunami", kBoolean},
                                                              {"bRetryWave", kBoolean},
                                                              {"htBoatPool", kHashtable},
                                                              {"htPoolSize", kHashtable},
                                                              {"tUnitQueue", kTable},
                                                              {"bDisplayLog", kBoolean},
                                                              {"htPathLinks", kHashtable},
                                                              {"bInitialized", kBoolean},
                                                              {"htPriestPool", kHashtable},
                                                              {"htWorkerPool", kHashtable},
                                                              {"nCurrentTime", kNumber},
                                                              {"nCurrentWave", kNumber},
                                                              {"hScoreManager", kObject},
                                                              {"htCharUrnPool", kHashtable},
                                                              {"tPlayersIdTab", kTable},
                                                              {"htActiveSounds", kHashtable},
                                                              {"htActiveTowers", kHashtable},
                                                              {"nMaxSpeedRatio", kNumber},
                                                              {"xWavesSettings", kXml},
                                                              {"bDisplayWarning", kBoolean},
                                                              {"bPauseCharacter", kBoolean},
                                                              {"bUpdateHUDDebug", kBoolean},
                                                              {"hCharacterSpied", kObject},
                                                              {"htActiveEnemies", kHashtable},
                                                              {"nNbCharacterMax", kNumber},
                                                              {"tPlayersArcanes", kTable},
                                                              {"bDisplayDebugHUD", kBoolean},
                                                              {"bWaitForMiniGame", kBoolean},
                                                              {"htSiegeTowerPool", kHashtable},
                                                              {"htSupervisorPool", kHashtable},
                                                              {"nInputSpeedRatio", kNumber},
                                                              {"htSuperPriestPool", kHashtable},
                                                              {"htSuperWorkerPool", kHashtable},
                                                              {"htWavesSetsByName", kHashtable},
                                                              {"sUnitWaitForSpawn", kString},
                                                              {"bMiniGameWaitPower", kBoolean},
                                                              {"htCharactersInRain", kHashtable},
                                                              {"htPathsLinksBlocks", kHashtable},
                                                              {"htWaveKindNameToId", kHashtable},
                                                              {"sMiniGameMessageID", kString},
                                                              {"htActiveEnemiesType", kHashtable},
                                                              {"htActiveTowersPaths", kHashtable},
                                                              {"htEndPathTowerAngle", kHashtable},
                                                              {"nIncreaseSpeedRatio", kNumber},
                                                              {"nLastCharacterIndex", kNumber},
                                                              {"nNextBoatDifficulty", kNumber},
                                                              {"nRagdollMaximumTime", kNumber},
                                                              {"nUnitPropertiesSize", kNumber},
                                                              {"sDefaultWaveSetName", kString},
                                                              {"tSpeedReductionData", kTable},
                                                              {"tUnitQueueFromTower", kTable},
                                                              {"bHasWarnPoolCapacity", kBoolean},
                                                              {"bLoopCurrentWavesSet", kBoolean},
                                                              {"bObjectiveWaveEnable", kBoolean},
                                                              {"htCharacterInRagdoll", kHashtable},
                                                              {"htPathNameByHashCode", kHashtable},
                                                              {"nCurrentWaveDuration", kNumber},
                                                              {"nNbMalusWaveByPlayer", kNumber},
                                                              {"nTimeBeforeRetryWave", kNumber},
                                                              {"sCurrentWavesSetName", kString},
                                                              {"sMiniGameMessageType", kString},
                                                              {"bWaitForMiniGameStart", kBoolean},
                                                              {"htAliasSubTypePlayer1", kHashtable},
                                                              {"htAliasSubTypePlayer2", kHashtable},
                                                              {"htWaveDifficultyCount", kHashtable},
                                                              {"htWayLastTimeLaunched", kHashtable},
                                                              {"nCharacterNumberRatio", kNumber},
                                                              {"nCurrentStartWaveTime", kNumber},
                                                              {"xCurrentUnitXmElement", kXml},
                                                              {"bCurrentWavesSetLoaded", kBoolean},
                                                              {"htActiveEnemiesByIndex", kHashtable},
                                                              {"htCharactersTimeInRain", kHashtable},
                                                              {"htEnemiesInCurrentWave", kHashtable},
                                                              {"htFrozenBuildingByPath", kHashtable},
                                                              {"htPathLinksBlocksState", kHashtable},
                                                              {"bAnimateSecondaryObject", kBoolean},
                                                              {"htActiveTowerWavesTimes", kHashtable},
                                                              {"htTakenTowerPathsByPath", kHashtable},
                                                              {"nLastMiniGameBoatResult", kNumber},
                                                              {"nNbActiveRagdollElement", kNumber},
                                                              {"nSuperPriestPlayerIndex", kNumber},
                                                              {"sCharacterSpiedHashcode", kString},
                                                              {"xCurrentWavesSetElement", kXml},
                                                              {"htCharacterInRagdollTime", kHashtable},
                                                              {"htLinkedPathsStartFactor", kHashtable},
                                                              {"htSupervisorOnPathByPath", kHashtable},
                                                              {"htTakenTowerPathsByTower", kHashtable},
                                                              {"nMiniGameMessageDuration", kNumber},
                                                              {"bDoNotShowSecondaryObject", kBoolean},
                                                              {"htBoatWaveDifficultyCount", kHashtable},
                                                              {"nCurrentPlayerAliasToTake", kNumber},
                                                              {"htActiveEnemiesCountByType", kHashtable},
                                                              {"htActiveTowerWavesDuration", kHashtable},
                                                              {"htCharacterThatMustRestart", kHashtable},
                                                              {"htMalusWaveDifficultyCount", kHashtable},
                                                              {"htTowerWaveDifficultyCount", kHashtable},
                                                              {"htActiveTowerWaveDifficulty", kHashtable},
                                                              {"htFrozenBuildingsByBuilding", kHashtable},
                                                              {"tCurrentMalusWaveDifficulty", kTable},
                                                              {"htSeaPortWaveDifficultyCount", kHashtable},
                                                              {"nMiniGameMalusWaveDifficulty", kNumber},
                                                              {"nNbActiveUrnWhenTsunamiStart", kNumber},
                                                              {"nNextCharacterRagdollQuality", kNumber},
                                                              {"nTimeBetweenCheckRagdollTime", kNumber},
                                                              {"nNbPathNotInitializedRemainig", kNumber},
                                                              {"tUnitSpawnTimeForCurrentGroup", kTable},
                                                              {"htPowerManagerReadyForMinigame", kHashtable},
                                                              {"nSpeedReductionFxPulseDuration", kNumber},
                                                              {"nSpeedReductionTimeWithNoPulse", kNumber},
                                                              {"bWaveObjectiveWaitLastCharacter", kBoolean},
                                                              {"nMaxPermitedRagdollElementsInScene", kNumber},
                                                              {"nMinDelayBetweenTwoSpawnsOnSamePath", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(CharacterFactoryAI)

// [SECTION] Helpers

AIVariable CharacterFactoryAI::Var(const char* name) {
    // For a table, a hashtable or an XML document the returned value refers to the stored
    // container: callers add to it, empty it or parse into it and write nothing back. Numbers,
    // booleans, strings and handles are plain values and need Set to change.
    return GetVariable(S(name));
}

void CharacterFactoryAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

bool CharacterFactoryAI::LogOn() {
    // Gates the trace messages of normal operation. Errors are logged without asking.
    return Var("bDisplayLog").IsTrue();
}

bool CharacterFactoryAI::WarnOn() {
    // Gates many of the warnings about mission data and odd calls. Some warnings, such as those of
    // LoadEnemy and CountWaveDifficulties, are logged regardless.
    return Var("bDisplayWarning").IsTrue();
}

AIVariable CharacterFactoryAI::Scene() {
    // The scene holding the object this model is attached to. Paths and units are created in it,
    // and the tower and the players' objects are found in it by tag.
    return object.getScene(GetLinkedObject());
}

// [SECTION] Lifecycle

int CharacterFactoryAI::idle_onEnter() {
    return 0;
}
int CharacterFactoryAI::idle_onLoop() {
    return 0;
}
int CharacterFactoryAI::idle_onLeave() {
    return 0;
}
int CharacterFactoryAI::pause_onEnter() {
    return 0;
}
int CharacterFactoryAI::pause_onLoop() {
    // LaunchUnit enters this state when a Worker is due and htWorkerPool is empty. The wave clock
    // and the queues stand meanwhile, but onEnterFrame still moves the units, so a worker can end
    // its walk. Once onDestroy has put one back in the pool, the waves go on from where they
    // stopped.
    if (hashtable.getSize(Var("htWorkerPool")) > N(0.0f)) {
        SendStateChange(S("running"));
    }
    return 0;
}
int CharacterFactoryAI::pause_onLeave() {
    return 0;
}
int CharacterFactoryAI::running_onEnter() {
    return 0;
}
// The wave clock is a 32-bit float: after about 36 hours of play its step
// grows to about one frame.
int CharacterFactoryAI::running_onLoop() {
    // The same flag stops the walk in onEnterFrame, so the clock and the units halt together and
    // the spacing between units already out and units still queued is kept.
    if (Var("bPauseCharacter").IsTrue()) {
        return 0;
    }
    // The clock moves before the two updates, so an entry that falls due within this frame can
    // leave in this frame. No other state advances it: idle, pause and inTsunami hold back waves
    // and queue entries without any stored time having to be shifted.
    Set("nCurrentTime", Var("nCurrentTime") + application.getLastFrameTime());
    UpdateWaves();
    UpdateTowerWaves();
    return 0;
}
int CharacterFactoryAI::running_onLeave() {
    return 0;
}
int CharacterFactoryAI::inTsunami_onEnter() {
    return 0;
}
int CharacterFactoryAI::inTsunami_onLoop() {
    return 0;
}
int CharacterFactoryAI::inTsunami_onLeave() {
    return 0;
}

int CharacterFactoryAI::onInit(int, const AIVariable*) {
    // Types and units are emptied as a pair because they are read by common position later on.
    hashtable.empty(Var("htActiveEnemiesType"));
    hashtable.empty(Var("htActiveEnemies"));
    Set("bHasWarnPoolCapacity", B(false));

    // Translates the Kind attribute of a wave into the constant onLaunchNewWave compares. That
    // method starts waves of the Default and Boat kinds; an element of kind None or SeaPort ends
    // in its error branch and is skipped. A name absent from this table is treated as Default.
    const AIVariable kinds = Var("htWaveKindNameToId");
    hashtable.add(kinds, S("None"), korvaConstants::kWaveKindNone);
    hashtable.add(kinds, S("Default"), korvaConstants::kWaveKindDefault);
    hashtable.add(kinds, S("Boat"), korvaConstants::kWaveKindBoat);
    hashtable.add(kinds, S("SeaPort"), korvaConstants::kWaveKindSeaPort);

    // Each counter starts as a number, so that the first launch can compute get + 1 and store it.
    // Without the entry there would be nothing to add to.
    for (const char* name : {"htActiveEnemiesCountByType", "htEnemiesInCurrentWave"}) {
        const AIVariable counts = Var(name);
        for (const char* type : kUnitTypes) {
            hashtable.add(counts, S(type), N(0.0f));
        }
    }
    // Nil matches no unit type in LaunchUnit, so no spawn is reported until onAskWaitForSpawn
    // names a type.
    Set("sUnitWaitForSpawn", OVXX::kNil);

    const AIVariable hUser = User0();
    user.sendEvent(hUser, S("DebugConsoleAI"), S("onUpdateCharacterFactory"), GetLinkedObject());

    const AIVariable debug = peltoSave::getSessionDictionary(S("DebugConfiguration"));
    // The debug overlay needs both the session flag and the single-player game type. The result is
    // kept in bUpdateHUDDebug, which the launch, destroy and wave code tests before touching a
    // label and without which onShowDebugHUD does nothing.
    const bool show = peltoSave::getSessionBool(debug, S("bShowCharacterHUDInfo")).IsTrue();
    const AIVariable gameType = user.getAIVariable(hUser, S("MainAI"), S("nGameType"));
    Set("bUpdateHUDDebug", B(show && gameType == korvaConstants::kGameTypeSingle));
    return 0;
}

int CharacterFactoryAI::onStart(int, const AIVariable*) {
    // onCutScene and onFloodLaunched look at this flag when they end: only a started factory goes
    // back to running. onReset clears it, so a cut-scene that ends between a restart and the next
    // onStart leaves the clock standing.
    Set("bStarted", B(true));
    // With a set loaded the first wave is queued here, at once, and its duration and start time
    // are in place before the running state asks UpdateWaves about the next one. Without a set the
    // state is left alone.
    if (Var("bCurrentWavesSetLoaded").IsTrue()) {
        onLaunchNewWave();
        SendStateChange(S("running"));
    }
    if (Var("bUpdateHUDDebug").IsTrue()) {
        InitDebugHUD(Var("bDisplayDebugHUD"));
    } else {
        Set("bDisplayDebugHUD", B(false));
    }
    // onCheckRagdollCharacter posts itself again at the end of each run. A second post from here
    // after a restart would start a second chain beside the first, so bInitialized lets this
    // happen once.
    if (!Var("bInitialized").IsTrue()) {
        object.postEvent(GetLinkedObject(), Var("nTimeBetweenCheckRagdollTime"), S("CharacterFactoryAI"),
                         S("onCheckRagdollCharacter"));
        Set("bInitialized", B(true));
    }
    return 0;
}

int CharacterFactoryAI::onReset(int, const AIVariable*) {
    // The clock goes back to 0 before anything else is restarted, because StartWavesSet below
    // copies nCurrentTime into the start time of the wave. The times kept in tUnitQueue belong to
    // the old clock, which is why the queues are emptied further down.
    Set("nCurrentWave", N(0.0f));
    Set("nCurrentStartWaveTime", N(0.0f));
    Set("nCurrentTime", N(0.0f));
    // 1 is full quality, the value UpdateRagdollBudget computes when no unit is in ragdoll.
    Set("nNextCharacterRagdollQuality", N(1.0f));

    // The units still out are told to end through their CharacterAI. This method does not take
    // them out of htActiveEnemies itself: that, and the return to the pool, is the work of
    // onDestroy.
    const AIVariable active = Var("htActiveEnemies");
    const i32 count = OVXX::ToCount(hashtable.getSize(active));
    for (i32 i = 0; i < count; ++i) {
        object.sendEvent(hashtable.getAt(active, N(static_cast<float>(i))), S("CharacterAI"), S("onDestroyAtRestart"));
    }

    // A hand-over to the boat mini-game may be under way at the restart. Left set, its flags would
    // make UpdateWaves and UpdateTowerWaves return early and hold back the waves of the new run,
    // and the objective flag would report an objective of the old one.
    for (const char* name :
         {"bWaitForMiniGameStart", "bMiniGameWaitPower", "bWaitForMiniGame", "bWaveObjectiveWaitLastCharacter"}) {
        Set(name, B(false));
    }
    for (const char* name : {"tUnitQueue", "tUnitQueueFromTower", "tUnitSpawnTimeForCurrentGroup"}) {
        table.empty(Var(name));
    }
    for (const char* name : {"htRIPList", "htActiveSounds", "htActiveTowersPaths", "htActiveTowerWavesTimes",
                             "htActiveTowerWavesDuration", "htActiveTowerWaveDifficulty", "htTakenTowerPathsByPath",
                             "htTakenTowerPathsByTower", "htCharacterInRagdoll", "htCharacterInRagdollTime"}) {
        hashtable.empty(Var(name));
    }
    // onLaunchNewMalusWave takes a non-empty list to mean that a malus wave is running and only
    // queues the new one. Emptying it lets the first request after the restart launch directly.
    table.empty(Var("tCurrentMalusWaveDifficulty"));
    // onEnterFrame runs the colour pulse as long as this table has items, so emptying it ends the
    // pulse.
    table.empty(Var("tSpeedReductionData"));

    // Overwrites the values and keeps the keys, unlike the emptying above. The keys are data:
    // onFreezeBuilding and onUnfreezeBuilding act only on a building already in the table, and the
    // path IDs of htWayLastTimeLaunched are added by LoadPathModel at loading.
    const auto setAll = [](const AIVariable& ht, const AIVariable& value) {
        const i32 size = OVXX::ToCount(hashtable.getSize(ht));
        for (i32 i = 0; i < size; ++i) {
            hashtable.set(ht, hashtable.getKeyAt(ht, N(static_cast<float>(i))), value);
        }
    };
    setAll(Var("htFrozenBuildingsByBuilding"), B(false));
    // -1 means not launched yet. LaunchQueuedUnit computes now minus this value: at clock 0 that
    // is 0 - (-1) = 1, so a path looks unused for one second already and takes a unit at once if
    // the minimum delay is below 1.
    setAll(Var("htWayLastTimeLaunched"), N(-1.0f));

    Set("sUnitWaitForSpawn", OVXX::kNil);
    // Idle until the next onStart: the end of a cut-scene or a flood that
    // the restart's own resets report meanwhile leaves the clock standing.
    Set("bStarted", B(false));
    // The default set is started again, even if onChangeWavesSet had chosen another one meanwhile.
    // StartWavesSet ends by asking for the running state, so the request for idle has to come
    // after it.
    StartWavesSet(Var("sDefaultWaveSetName"));
    SendStateChange(S("idle"));
    Set("hTower", scene.getTaggedObject(Scene(), S("TowerManager")));
    return 0;
}

// (hCharacter, nCharacterIndex)
int CharacterFactoryAI::onDestroy(int count, const AIVariable* arguments) {
    // Takes a unit out of play, the reverse of LaunchUnit: it is unregistered from the tower,
    // suspended, removed from the active tables, cleared of its tint and put back in the pool of
    // its type, from where the next launch can take it.
    const AIVariable hCharacter = Arg(count, arguments, 0);
    object.sendEvent(Var("hTower"), S("TowerAI"), S("onUnregisterInTower"), Arg(count, arguments, 1), hCharacter);

    // The type recorded at launch tells which pool the unit belongs to. It is removed further
    // down, so a second onDestroy for the same unit finds nil and stops here: the counter is not
    // lowered twice and the end-of-units events are not repeated.
    const AIVariable sID = object.getIDString(hCharacter);
    const AIVariable types = Var("htActiveEnemiesType");
    const AIVariable sType = IsNil(sID) ? OVXX::kNil : hashtable.get(types, sID);
    if (IsNil(sType)) {
        if (WarnOn()) {
            OVXX::log.warning(S("[WAVES] CharacterFactoryAI.onKilled: Enemy not created from the CharacterFactory, "),
                              sID);
        }
        return 0;
    }
    // A unit back in its pool no longer waits to restart. Its entry would otherwise make
    // onCheckWaitingList report a long wait for a unit that is not in play.
    const AIVariable mustRestart = Var("htCharacterThatMustRestart");
    if (hashtable.contains(mustRestart, sID).IsTrue()) {
        hashtable.remove(mustRestart, sID);
    }
    // The unit followed by the debug display is leaving, so the display is stopped and both the
    // handle and the ID are cleared. A non-nil hCharacterSpied would also keep onCheckWaitingList
    // silent.
    if (sID == Var("sCharacterSpiedHashcode")) {
        user.sendEvent(User0(), S("HUDObjectInfoDebug"), S("onStop"));
        Set("hCharacterSpied", OVXX::kNil);
        Set("sCharacterSpiedHashcode", S(""));
    }
    object.setSuspended(hCharacter, B(true), B(true));
    // The two tables are changed together, here and in LaunchUnit. ApplySpeedReductionColor reads
    // the unit from one and its type from the other at the same position, so a key missing from
    // one of them would give units the wrong type.
    const AIVariable active = Var("htActiveEnemies");
    hashtable.remove(types, sID);
    hashtable.remove(active, sID);

    // The last unit has left and nothing waits in the main queue, so each player's event manager
    // is told. Units still queued in tUnitQueueFromTower are not looked at here.
    if (hashtable.isEmpty(active).IsTrue() && table.isEmpty(Var("tUnitQueue")).IsTrue()) {
        const AIVariable players = Var("tPlayersIdTab");
        const i32 n = OVXX::ToCount(table.getSize(players));
        for (i32 i = 0; i < n; ++i) {
            peltoEventManager::sendEventToEventManager(S("onNoMoreUnit"),
                                                       table.getAt(players, N(static_cast<float>(i))));
        }
        // onWaveObjectiveLastWave raised this flag. It is lowered before the event goes out, so
        // the objective is reported once and not again the next time the field empties.
        if (Var("bWaveObjectiveWaitLastCharacter").IsTrue()) {
            Set("bWaveObjectiveWaitLastCharacter", B(false));
            peltoEventManager::sendEventToEventManager(S("onObjectiveReached"), N(0.0f));
        }
    }
    // The key has to be the text of the index, as LaunchUnit wrote it; the ID string used by the
    // other tables does not fit here.
    hashtable.remove(Var("htActiveEnemiesByIndex"),
                     Text(object.getAIVariable(hCharacter, S("CharacterAI"), S("nCharacterIndex"))));
    // With 0 for the last value, the strength of the colour, a unit that leaves in the middle of a
    // speed reduction pulse does not take the tint into its pool and into its next life.
    SetCharacterMeshColor(hCharacter, sType, N(0.0f), N(0.0f), N(0.0f), N(0.0f));

    // A path takes one supervisor at a time. Removing the entry lets CanAddSupervisorOnPath accept
    // the next one; the ID is tested for nil since the unit may have no path at this point.
    if (sType == "Supervisor") {
        const AIVariable path = object.getAIVariable(hCharacter, S("CharacterAI"), S("hCurrentPath"));
        const AIVariable pathID = object.getIDString(path);
        const AIVariable onPath = Var("htSupervisorOnPathByPath");
        if (!IsNil(pathID) && hashtable.contains(onPath, pathID).IsTrue()) {
            hashtable.remove(onPath, pathID);
        }
    }
    const AIVariable pool = getRightPool(sType);
    if (IsNil(pool)) {
        return 0;
    }
    // From here on LaunchUnit can hand the unit out again, and a factory waiting in the pause
    // state resumes when the unit is a Worker. The common cleanup of the active tables therefore
    // stands before this line.
    hashtable.add(pool, sID, hCharacter);
    if (LogOn()) {
        OVXX::log.message(S("[WAVES] CharacterFactoryAI.onDestroy: remaining humans: "), hashtable.getSize(types));
    }
    const AIVariable counts = Var("htActiveEnemiesCountByType");
    hashtable.set(counts, sType, hashtable.get(counts, sType) - 1.0f);

    // The three types left out are those with a null label in kKinds. The text reads active count,
    // slash, units left in the pool, as LaunchUnit writes it.
    if (Var("bUpdateHUDDebug").IsTrue() && sType != "Boat" && sType != "SuperWorker" && sType != "Supervisor") {
        const AIVariable slash = S("/");
        SetLabel("HUDCharacterDebug.Label_CharacterActive",
                 AIVariable::Concat(
                     AIVariable::Concat(AIVariable::Concat(S("CharActive: "), hashtable.getSize(active)), slash),
                     Var("nNbCharacterMax")));
        // The tower's label component carries another name than its type, so it cannot be built by
        // joining the prefix and the type as for the other units.
        const bool tower = sType == "SiegeTower";
        const AIVariable label =
            tower ? S("HUDCharacterDebug.Label_WoodTower") : AIVariable::Concat(S("HUDCharacterDebug.Label_"), sType);
        const AIVariable prefix = tower ? S("Tower: ") : AIVariable::Concat(sType, S(": "));
        hud.setLabelText(
            hud.getComponent(User0(), label),
            AIVariable::Concat(AIVariable::Concat(AIVariable::Concat(prefix, hashtable.get(counts, sType)), slash),
                               hashtable.getSize(pool)));
    }
    // A tower is also a spawn point, and the tables of its waves are keyed by its ID. Dropping its
    // entry in htActiveTowersPaths makes LaunchQueuedTowerUnit discard the units still queued for
    // it.
    if (sType == "SiegeTower" && !hashtable.isEmpty(Var("htActiveTowers")).IsTrue()) {
        for (const char* name : {"htActiveTowerWavesTimes", "htActiveTowerWavesDuration", "htActiveTowerWaveDifficulty",
                                 "htActiveTowers", "htActiveTowersPaths"}) {
            hashtable.remove(Var(name), sID);
        }
        // Taken paths are kept in two directions, tower to path and path to tower. The path is
        // read first because it is the key of the second table; both entries must go, or
        // checkSiegeTowerOnPath would keep refusing the path.
        const AIVariable byTower = Var("htTakenTowerPathsByTower");
        const AIVariable path = hashtable.get(byTower, sID);
        if (!IsNil(path)) {
            hashtable.remove(byTower, sID);
            hashtable.remove(Var("htTakenTowerPathsByPath"), path);
        }
    }
    user.sendEvent(User0(), S("MusicAI"), S("onUpdateAtmosphere"), hashtable.getSize(active));
    // During a flood each urn lost adds 1 to the tsunami achievement. onFloodLaunched sends its
    // own figure, the urns left, when the flood ends.
    if (Var("bInTsunami").IsTrue() && sType == "Urn") {
        user.sendEvent(User0(), S("AchievementsAI"), S("onUpdateSpecificValueForAchievement"),
                       korvaConstants::kTrophyTsunami, N(1.0f), N(1.0f), B(true));
    }
    return 0;
}

// [SECTION] Debug overlay and mesh colours

void CharacterFactoryAI::InitDebugHUD(const AIVariable& bVisible) {
    const AIVariable hUser = User0();
    hud.setComponentVisible(hud.getComponent(hUser, S("HUDCharacterDebug.Container")), bVisible);
    const auto size = [this](const char* pool) { return hashtable.getSize(Var(pool)); };
    // The total is measured from the pools as they are now, so it equals the capacity only while
    // no unit of these types is out. onStart calls this after queuing the first wave, which takes
    // nothing from a pool yet. Boats, super workers and supervisors have no label and are not
    // counted.
    const float total = Num(size("htWorkerPool")) + Num(size("htPriestPool")) + Num(size("htCharUrnPool")) +
                        Num(size("htSiegeTowerPool")) + Num(size("htSuperPriestPool"));
    Set("nNbCharacterMax", N(total));
    // The container's visibility and nNbCharacterMax are set either way; the texts are written
    // only when the overlay is in use.
    if (!Var("bUpdateHUDDebug").IsTrue()) {
        return;
    }
    const auto first = [](const char* prefix, const AIVariable& max) { return AIVariable::Concat(S(prefix), max); };
    SetLabel("HUDCharacterDebug.Label_CharacterActive", first("CharActive: 0 / ", Var("nNbCharacterMax")));
    SetLabel("HUDCharacterDebug.Label_Worker", first("Workers: 0 / ", size("htWorkerPool")));
    SetLabel("HUDCharacterDebug.Label_Priest", first("Priest: 0 / ", size("htPriestPool")));
    SetLabel("HUDCharacterDebug.Label_Urn", first("Urn: 0 / ", size("htCharUrnPool")));
    SetLabel("HUDCharacterDebug.Label_WoodTower", first("Tower: 0 / ", size("htSiegeTowerPool")));
    SetLabel("HUDCharacterDebug.Label_SuperPriest", first("SPriest: 0 / ", size("htSuperPriestPool")));
}

void CharacterFactoryAI::SetCharacterMeshColor(const AIVariable& hCharacter, const AIVariable& sUnitType,
                                               const AIVariable& nR, const AIVariable& nG, const AIVariable& nB,
                                               const AIVariable& nA) {
    // A human keeps its two meshes as sub-objects 0 and 1 of its first sub-object. A missing one
    // comes out as nil, which SetMeshColor skips. A type named in neither branch keeps its
    // colours.
    const bool human = sUnitType == "Worker" || sUnitType == "Urn" || sUnitType == "Priest" ||
                       sUnitType == "SuperWorker" || sUnitType == "SuperPriest" || sUnitType == "Supervisor";
    if (human) {
        const AIVariable g = group.getSubObjectAt(hCharacter, N(0.0f));
        SetMeshColor(group.getSubObjectAt(g, N(0.0f)), nR, nG, nB, nA);
        SetMeshColor(group.getSubObjectAt(g, N(1.0f)), nR, nG, nB, nA);
        return;
    }
    if (sUnitType == "Boat" || sUnitType == "SiegeTower") {
        // Boats and towers nest their meshes one level deeper, and their number varies, so the
        // sub-objects found there are counted and coloured one by one.
        const AIVariable s = group.getSubObjectAt(group.getSubObjectAt(hCharacter, N(0.0f)), N(0.0f));
        const i32 n = OVXX::ToCount(group.getSubObjectCount(s));
        for (i32 i = 0; i < n; ++i) {
            SetMeshColor(group.getSubObjectAt(s, N(static_cast<float>(i))), nR, nG, nB, nA);
        }
    }
}

void CharacterFactoryAI::SetMeshColor(const AIVariable& hObject, const AIVariable& nR, const AIVariable& nG,
                                      const AIVariable& nB, const AIVariable& nA) {
    if (IsNil(hObject)) {
        return;
    }
    // Emissive gets the colour and ambient gets black, both with nA as strength, so the tint shows
    // as a glow instead of adding to the lit colour. Callers pass 0 to end it.
    shape.overrideMeshMaterialEmissive(hObject, nR, nG, nB, nA);
    shape.overrideMeshMaterialAmbient(hObject, N(0.0f), N(0.0f), N(0.0f), nA);
}

// [SECTION] Settings

int CharacterFactoryAI::onLoadLevel(int, const AIVariable*) {
    // The unit types, aliases and wave counts are read first, because the waves of the set that
    // LoadLevelSettings may load are looked up in them.
    LoadWavesSettings(application.getCurrentUserAIVariable(S("MainAI"), S("xCurMissionConfig")));
    LoadLevelSettings();
    Set("hTower", scene.getTaggedObject(Scene(), S("TowerManager")));
    // No path will report: the level would wait for ever.
    if (Var("nNbPathNotInitializedRemainig") <= N(0.0f)) {
        // The same event onPathInitialized sends when its counter reaches 0. With a positive count
        // it is left to that handler, so MainAI is told once the last expected path has reported.
        user.sendEvent(User0(), S("MainAI"), S("onObjectInitialized"), GetLinkedObject(), S("CharacterFactoryAI"));
    }
    return 0;
}

// (sWavesSetName)
int CharacterFactoryAI::onChangeWavesSet(int count, const AIVariable* arguments) {
    // The change takes effect at once and starts the new set from its first wave. Units already
    // out and entries already in tUnitQueue stay. A name that is not in the mission unloads the
    // current set, after which no further wave starts.
    StartWavesSet(Arg(count, arguments, 0));
    return 0;
}

void CharacterFactoryAI::LoadWavesSettings(const AIVariable& xMission) {
    const AIVariable root = xml.getRootElement(xMission);
    if (IsNil(root)) {
        OVXX::log.error(S("CharacterFactoryAI: cannot load mission settings"));
        return;
    }
    const AIVariable sPath = Attr(xml.getElementFirstChildWithName(root, S("WavesSettings")), "Path");
    const AIVariable sName = peltoResource::getResourceName(sPath);
    const AIVariable document = Var("xWavesSettings");
    // A failure is logged here but does not return: the root element is nil in that case and the
    // next test ends the loading.
    if (!xml.createFromResource(document, sName).IsTrue()) {
        OVXX::log.error(S("CharacterFactoryAI.LoadWavesSettings: could not open xml "), sName);
    }
    const AIVariable w = xml.getRootElement(document);
    if (IsNil(w)) {
        OVXX::log.error(S("CharacterFactoryAI.LoadWavesSettings: incorrect xml file."));
        return;
    }
    const AIVariable t = xml.getElementFirstChildWithName(w, S("WaveUnitTypes"));
    if (IsNil(t)) {
        OVXX::log.error(S("CharacterFactoryAI.LoadWavesSettings: No Wave Unit Types found"));
        return;
    }
    // Maps the name of a unit to its type. The first definition of a name wins and later ones are
    // ignored. FindUnitElement needs this map to know in which UnitTypes element to search.
    const AIVariable typeMap = Var("htTypeMap");
    hashtable.empty(typeMap);
    for (AIVariable types = xml.getElementFirstChildWithName(t, S("UnitTypes")); !IsNil(types);
         types = xml.getElementNextSiblingWithName(types, S("UnitTypes"))) {
        const AIVariable type = Attr(types, "Type");
        for (AIVariable unit = xml.getElementFirstChildWithName(types, S("UnitType")); !IsNil(unit);
             unit = xml.getElementNextSiblingWithName(unit, S("UnitType"))) {
            const AIVariable name = Attr(unit, "Name");
            if (!IsNil(name) && !hashtable.contains(typeMap, name).IsTrue()) {
                hashtable.add(typeMap, name, type);
            }
        }
    }
    const AIVariable hUser = User0();
    Set("nGameType", user.getAIVariable(hUser, S("MainAI"), S("nGameType")));

    const AIVariable aliases = xml.getElementFirstChildWithName(w, S("Aliases"));
    const AIVariable d = peltoSave::getSessionDictionary(S("LevelVariables"));
    // tPlayersArcanes holds two entries for each player in the order of tPlayersIdTab, because
    // GetSuperPriestProperties finds a player's pair by position: the player at place 1 owns
    // entries 2 and 3. The two additions therefore come before the test that may skip the rest for
    // a player without an alias config.
    const AIVariable arcanes = Var("tPlayersArcanes");
    table.empty(arcanes);
    const AIVariable players = Var("tPlayersIdTab");
    const i32 playerCount = OVXX::ToCount(table.getSize(players));
    for (i32 i = 0; i < playerCount; ++i) {
        const AIVariable name = AIVariable::Concat(S("Player"), table.getAt(players, N(static_cast<float>(i))));
        const AIVariable p = peltoSave::getSessionDictionary(name, d);
        const AIVariable s1 = peltoSave::getSessionString(p, S("nSelectedArcane1"));
        const AIVariable s2 = peltoSave::getSessionString(p, S("nSelectedArcane2"));
        table.add(arcanes, GetArcaneFromName(s1));
        table.add(arcanes, GetArcaneFromName(s2));
        const AIVariable c = FindAliasConfig(aliases, s1, s2);
        if (IsNil(c)) {
            continue;
        }
        // FindUnitElement reads these two tables in turn. Each maps the unit name written in a
        // wave, Name, to the variant that replaces it, From, and the first entry for a name wins.
        const AIVariable target = Var(i == 0 ? "htAliasSubTypePlayer1" : "htAliasSubTypePlayer2");
        for (AIVariable alias = xml.getElementFirstChildWithName(c, S("Alias")); !IsNil(alias);
             alias = xml.getElementNextSiblingWithName(alias, S("Alias"))) {
            const AIVariable key = Attr(alias, "Name");
            if (!IsNil(key) && !hashtable.contains(target, key).IsTrue()) {
                hashtable.add(target, key, Attr(alias, "From"));
            }
        }
    }

    // Each row gives the pool element, the table that receives its counts and the error text.
    // Reading stops at the first missing element, so the rows after it stay uncounted: without a
    // BoatPool, the sea port and malus pools have no counts either and LaunchWaveFromDifficulty
    // finds no wave for them.
    static constexpr const char* kWavePools[][3] = {
        {"Pool", "htWaveDifficultyCount", "CharacterFactoryAI.LoadWavesSettings: No Wave descrition found"},
        {"SiegeTowerPool", "htTowerWaveDifficultyCount",
         "CharacterFactoryAI.LoadWavesSettings: No tower siege wave descrition found"},
        {"BoatPool", "htBoatWaveDifficultyCount",
         "CharacterFactoryAI.LoadWavesSettings: No boat wave descrition found"},
        {"SeaPortPool", "htSeaPortWaveDifficultyCount",
         "CharacterFactoryAI.LoadWavesSettings: No sea port wave descrition found"},
        {"MalusPool", "htMalusWaveDifficultyCount",
         "CharacterFactoryAI.LoadWavesSettings: No malus wave descrition found"}};
    for (const auto& pool : kWavePools) {
        const AIVariable element = xml.getElementFirstChildWithName(w, S(pool[0]));
        if (IsNil(element)) {
            OVXX::log.error(S(pool[2]));
            return;
        }
        CountWaveDifficulties(element, Var(pool[1]));
    }
}

AIVariable CharacterFactoryAI::FindAliasConfig(const AIVariable& xAliases, const AIVariable& sArcane1,
                                               const AIVariable& sArcane2) {
    // Finds the alias config for a pair of arcanes in either order: a Config with Fire and Water
    // fits a player who chose Water and Fire. The first fitting one in the document is returned,
    // nil if there is none.
    if (IsNil(xAliases)) {
        return OVXX::kNil;
    }
    // Both sides must be strings. Without that test an arcane not chosen and an attribute not
    // written would both be nil and could pass for a match.
    const auto same = [](const AIVariable& a, const AIVariable& b) {
        return a.type == AIVariable::kTypeString && b.type == AIVariable::kTypeString && a == b;
    };
    for (AIVariable c = xml.getElementFirstChildWithName(xAliases, S("Config")); !IsNil(c);
         c = xml.getElementNextSiblingWithName(c, S("Config"))) {
        const AIVariable c1 = Attr(c, "Arcane1");
        const AIVariable c2 = Attr(c, "Arcane2");
        if ((same(c1, sArcane1) && same(c2, sArcane2)) || (same(c2, sArcane1) && same(c1, sArcane2))) {
            return c;
        }
    }
    return OVXX::kNil;
}

void CharacterFactoryAI::CountWaveDifficulties(const AIVariable& xPool, const AIVariable& htCount) {
    // Counts the waves of a pool by difficulty. The launch code turns a pick into an index by
    // adding the counts of the keys that stand before its own: with 3 waves of "2" and 4 of "5",
    // pick 1 of "5" is wave 3 + 1 = 4. That holds while the document follows the order of the
    // keys, which is what is checked along the way.
    std::string previous;
    bool ordered = true;
    for (AIVariable wave = xml.getElementFirstChildWithName(xPool, S("Wave")); !IsNil(wave);
         wave = xml.getElementNextSiblingWithName(wave, S("Wave"))) {
        const AIVariable k = Text(Attr(wave, "Difficulty"));
        // Sets name difficulties by number: a key not written as one is
        // out of their reach.
        const AIVariable number = string.toNumber(k);
        // A key "02" reads as the number 2, whose text is not "02". The launch code looks up the
        // text of a number, so such waves would be counted but not found.
        if (IsNil(number) || Text(number) != k) {
            OVXX::log.warning(S("[WAVES] CharacterFactoryAI.CountWaveDifficulties: difficulty \""), k,
                              S("\" is not written as a number, no waves set can reach it"));
        }
        // Waves stand grouped by difficulty in key order: shorter text
        // first, then by bytes.
        const std::string key = k.ToString();
        // Two signs of a pool out of order: a key that returns after another one, as in 2, 5, 2,
        // or a key that sorts before its predecessor. In 2, 10, 9 the "9" has length 1 after
        // length 2 and trips the size test, while 9 followed by 10 passes. After the first warning
        // the flag silences the rest.
        if (ordered && key != previous && !previous.empty() &&
            (hashtable.contains(htCount, k).IsTrue() || key.size() < previous.size() ||
             (key.size() == previous.size() && key < previous))) {
            ordered = false;
            OVXX::log.warning(
                S("[WAVES] CharacterFactoryAI.CountWaveDifficulties: the waves of the pool are not "
                  "grouped by difficulty in key order"));
        }
        previous = key;
        if (hashtable.contains(htCount, k).IsTrue()) {
            hashtable.set(htCount, k, hashtable.get(htCount, k) + 1.0f);
        } else {
            hashtable.add(htCount, k, N(1.0f));
        }
    }
}

AIVariable CharacterFactoryAI::GetArcaneFromName(const AIVariable& sName) {
    // The comparison is case-sensitive. A string that names none of the four arcanes gives nil, as
    // does a session value that is not a string.
    if (sName.type != AIVariable::kTypeString) {
        return OVXX::kNil;
    }
    if (sName == "Fire") {
        return korvaConstants::kArcaneFire;
    }
    if (sName == "Water") {
        return korvaConstants::kArcaneWater;
    }
    if (sName == "Earth") {
        return korvaConstants::kArcaneEarth;
    }
    if (sName == "Air") {
        return korvaConstants::kArcaneAir;
    }
    return OVXX::kNil;
}

void CharacterFactoryAI::LoadLevelSettings() {
    // The level config supplies the paths and the models of the units; the mission config supplies
    // their numbers and the waves. If either root is missing, nothing is loaded.
    const AIVariable m = application.getCurrentUserAIVariable(S("MainAI"), S("xCurMissionConfig"));
    const AIVariable l = application.getCurrentUserAIVariable(S("MainAI"), S("xCurLevelConfig"));
    const AIVariable lroot = xml.getRootElement(l);
    if (IsNil(lroot)) {
        OVXX::log.error(S("CharacterFactoryAI: cannot load level settings"));
        return;
    }
    const AIVariable mroot = xml.getRootElement(m);
    if (IsNil(mroot)) {
        OVXX::log.error(S("CharacterFactoryAI: cannot load mission settings"));
        return;
    }
    const AIVariable ml = xml.getElementFirstChildWithName(mroot, S("Level"));
    const AIVariable ps = xml.getElementFirstChildWithName(lroot, S("Paths"));
    // The paths have to exist before the links are read further down, because LoadPathLink looks
    // up its target in htPaths and rejects a link to a path that failed to load.
    for (AIVariable p = xml.getElementFirstChildWithName(ps, S("PathModel")); !IsNil(p);
         p = xml.getElementNextSiblingWithName(p, S("PathModel"))) {
        LoadPathModel(p);
    }
    // Paths with one model make no queue and never report.
    const AIVariable paths = Var("htPaths");
    const i32 pathCount = OVXX::ToCount(hashtable.getSize(paths));
    float waiting = 0.0f;
    for (i32 i = 0; i < pathCount; ++i) {
        if (object.getAIModelCount(hashtable.getAt(paths, N(static_cast<float>(i)))) > N(1.0f)) {
            waiting += 1.0f;
        }
    }
    // The number of reports onPathInitialized will wait for. It is taken after the loop over the
    // models, from the paths that were really created, so a path that could not be loaded does not
    // hold up the level.
    Set("nNbPathNotInitializedRemainig", N(waiting));
    for (AIVariable link = xml.getElementFirstChildWithName(ps, S("PathLink")); !IsNil(link);
         link = xml.getElementNextSiblingWithName(link, S("PathLink"))) {
        LoadPathLink(link);
    }

    // LoadEnemy only adds, so the pools are emptied first and each holds just the units made by
    // this loading.
    for (const auto& pool : kPools) {
        hashtable.empty(Var(pool[1]));
    }
    const AIVariable enemies = xml.getElementFirstChildWithName(lroot, S("Enemies"));
    for (AIVariable e = IsNil(enemies) ? OVXX::kNil : xml.getElementFirstChild(enemies); !IsNil(e);
         e = xml.getElementNextSibling(e)) {
        // The element name is the unit type: it selects the pool, it is the key in htPoolSize, and
        // a child of the same name in the mission's Level element must give the capacity. Without
        // that child LoadEnemy logs an error and makes no unit.
        const AIVariable n = xml.getElementName(e);
        LoadEnemy(n, e, IsNil(ml) ? OVXX::kNil : xml.getElementFirstChildWithName(ml, n));
    }
    LoadWavesSets(xml.getElementFirstChildWithName(mroot, S("Waves")));
    // A set is prepared here if the mission has a default one. StartWavesSet asks for running, so
    // the request for idle follows it and the waves wait for onStart.
    const AIVariable current = Var("sCurrentWavesSetName");
    if (string.getLength(current) > N(0.0f)) {
        StartWavesSet(current);
    }
    SendStateChange(S("idle"));
}

void CharacterFactoryAI::LoadPathLink(const AIVariable& x) {
    // A link says where units go that leave a siege tower at the end of the From path: onto the To
    // path. Only To is checked against the loaded paths; From is stored as a name and compared
    // when a tower arrives.
    const AIVariable f = Attr(x, "From");
    const AIVariable t = Attr(x, "To");
    const AIVariable to = IsNil(t) ? OVXX::kNil : hashtable.get(Var("htPaths"), t);
    if (IsNil(f) || IsNil(to)) {
        OVXX::log.error(S("CharacterFactoryAI.LoadLevelSettings: path link from "), f, S(" to "), t,
                        S(" names no loaded path"));
        return;
    }
    const AIVariable b = Attr(x, "Block");
    if (!IsNil(b)) {
        // Block is written as index;state. For "3;2" the separator is at 1, the first part is the
        // one character before it, "3", and the second starts at 2 with length 3 - 1 - 1 = 1, "2".
        // A text without a separator, or with a part that is no number, is reported and the link
        // is kept without a condition.
        const AIVariable k = string.findFirst(b, S(";"), N(0.0f));
        const float length = Num(string.getLength(b));
        const AIVariable first = k >= N(0.0f) ? string.toNumber(string.getSubString(b, N(0.0f), k)) : OVXX::kNil;
        const AIVariable second =
            k >= N(0.0f) ? string.toNumber(string.getSubString(b, k + 1.0f, N(length - Num(k) - 1.0f))) : OVXX::kNil;
        if (IsNil(first) || IsNil(second)) {
            OVXX::log.error(S("CharacterFactoryAI.LoadLevelSettings: path link from "), f, S(" has a bad Block \""), b,
                            S("\""));
        } else {
            // The two tables are filled together: checkSiegeTowerOnPath tests the second for the
            // name and then reads both. The tower block at the first value must have reached the
            // state in the second before a siege tower may use the path.
            hashtable.add(Var("htPathsLinksBlocks"), f, first);
            hashtable.add(Var("htPathLinksBlocksState"), f, second);
        }
    }
    const AIVariable start = Attr(x, "StartPercentage");
    // A percentage becomes a path factor between 0 and 1: 25 gives 0.25, a quarter of the way
    // along the path.
    const AIVariable s = IsNil(start) ? N(0.0f) : string.toNumber(start) / 100.0f;
    const AIVariable orientation = Attr(x, "Orientation");
    const AIVariable o = IsNil(orientation) ? N(0.0f) : string.toNumber(orientation);
    // This table is keyed by the object ID of the target path, while the two after it are keyed by
    // the name of the From path. LaunchQueuedTowerUnit holds the target's handle and LaunchUnit
    // finds the name through htPathNameByHashCode.
    hashtable.add(Var("htLinkedPathsStartFactor"), object.getIDString(to), s);
    hashtable.add(Var("htPathLinks"), f, t);
    hashtable.add(Var("htEndPathTowerAngle"), f, o);
}

void CharacterFactoryAI::LoadPathModel(const AIVariable& x) {
    const AIVariable n = Attr(x, "Name");
    const AIVariable m = Attr(x, "ModelName");
    const AIVariable h = peltoResource::createObjectWithAlias(Scene(), m);
    // No entry is made for a path that could not be created, so waves and links that name it are
    // refused later with their own messages.
    if (h.type != AIVariable::kTypeHandle) {
        OVXX::log.error(AIVariable::Concat(S("Could not find path "), m));
        return;
    }
    if (LogOn()) {
        OVXX::log.message(S("[WAVES]CharacterFactoryAI: Path "), m, S(" loaded with the name "), n);
    }
    // The path is registered by name and by object ID: waves name their path, while a unit knows
    // its path by handle. The launch time starts at -1, meaning unused. The curve is asked for
    // last, when the path can already be looked up both ways.
    hashtable.add(Var("htPaths"), n, h);
    const AIVariable id = object.getIDString(h);
    hashtable.add(Var("htPathNameByHashCode"), id, n);
    hashtable.add(Var("htWayLastTimeLaunched"), id, N(-1.0f));
    object.sendEvent(h, S("PathAI"), S("onCreateCurve"));
}

void CharacterFactoryAI::LoadWavesSets(const AIVariable& x) {
    AIVariable s = IsNil(x) ? OVXX::kNil : xml.getElementFirstChildWithName(x, S("WavesSet"));
    AIVariable chosen = OVXX::kNil;
    if (IsNil(s) && WarnOn()) {
        OVXX::log.warning(S("[WAVES] Character Factory: no waves set found"));
        return;
    }
    const AIVariable sets = Var("htWavesSetsByName");
    for (; !IsNil(s); s = xml.getElementNextSiblingWithName(s, S("WavesSet"))) {
        const AIVariable n = Attr(s, "Name");
        // The first set marked Default becomes both the current set and the one onReset returns
        // to. If none is marked, both names are nil and no set is started by itself.
        if (IsNil(chosen) && AttrIsTrue(s, "Default")) {
            chosen = n;
        }
        if (hashtable.contains(sets, n).IsTrue()) {
            if (WarnOn()) {
                OVXX::log.warning(S("[WAVES] Character Factory: a waves set with  the name "), n, S(" already loaded"));
            }
        } else if (!IsNil(n)) {
            // The set is kept as text, not as an element of the mission document. StartWavesSet
            // parses it into a document of its own each time, so a set can be started again
            // without the mission's XML.
            hashtable.add(sets, n, xml.toString(s));
        }
    }
    Set("sCurrentWavesSetName", chosen);
    Set("sDefaultWaveSetName", chosen);
}

void CharacterFactoryAI::StartWavesSet(const AIVariable& n) {
    // Without a name the current set is unloaded: UpdateWaves and onLaunchNewWave return early
    // while the flag is false. The state of the factory is not changed on this or the other early
    // exits.
    if (IsNil(n) || !(string.getLength(n) > N(0.0f))) {
        Set("bCurrentWavesSetLoaded", B(false));
        return;
    }
    const AIVariable sets = Var("htWavesSetsByName");
    if (!hashtable.contains(sets, n).IsTrue()) {
        if (WarnOn()) {
            OVXX::log.warning(S("[WAVES] Character Factory: try to start waves set "), n,
                              S(" that is not in the mission"));
        }
        Set("bCurrentWavesSetLoaded", B(false));
        return;
    }
    const AIVariable element = Var("xCurrentWavesSetElement");
    // A text that cannot be parsed is logged here; the test of the root element below then unloads
    // the set.
    if (!xml.createFromString(element, hashtable.get(sets, n)).IsTrue()) {
        OVXX::log.error(S("createFromString failed"));
    }
    const AIVariable r = xml.getRootElement(element);
    if (IsNil(r)) {
        if (WarnOn()) {
            OVXX::log.warning(S("[WAVES] CharacterFactory: problem loading current waves set xml element."));
        }
        Set("bCurrentWavesSetLoaded", B(false));
        return;
    }
    const bool loop = AttrIsTrue(r, "Loop");
    Set("bLoopCurrentWavesSet", B(loop));
    Set("bCurrentWavesSetLoaded", B(true));
    Set("sCurrentWavesSetName", n);
    // A set begins at wave 0. With a duration of 0 and the current time as start, the test in
    // UpdateWaves, now >= start + 0, is true on the next running frame, so the first wave does not
    // wait for the old one to run out.
    Set("nCurrentWave", N(0.0f));
    if (Var("bUpdateHUDDebug").IsTrue()) {
        const AIVariable label = hud.getComponent(User0(), S("HUDCharacterDebug.Label_WaveSet"));
        if (!IsNil(label)) {
            hud.setLabelText(
                label, AIVariable::Concat(AIVariable::Concat(S("Wave set: "), n), S(loop ? " (Loop)" : " (NoLoop)")));
        }
    }
    Set("nCurrentWaveDuration", N(0.0f));
    Set("nCurrentStartWaveTime", Var("nCurrentTime"));
    // Callers that must still wait for onStart ask for idle after this call, as onReset and
    // LoadLevelSettings do.
    SendStateChange(S("running"));
}

// [SECTION] Pools

void CharacterFactoryAI::LoadEnemy(const AIVariable& t, const AIVariable& xl, const AIVariable& xm) {
    if (IsNil(xm)) {
        OVXX::log.error(S("CharacterFactoryAI: No capacity indicated for unit "), t, S(" in the mission settings "));
        return;
    }
    // The capacity from the mission is scaled and rounded down: 15 with a ratio of 0.5 gives 7.5,
    // so 7 units.
    const float wanted = std::floor(string.toNumber(Attr(xm, "Pool")).ToNumber() * Num(Var("nCharacterNumberRatio")));
    i32 n = OVXX::ToCount(N(wanted));
    // NaN is tested on the float, since the converted count no longer shows it. Both bad cases
    // make an empty pool instead of stopping the loading of the level.
    if (n < 0 || std::isnan(wanted)) {
        OVXX::log.warning(S("CharacterFactoryAI.LoadEnemy: capacity of "), t, S(" is not a count, no unit made"));
        n = 0;
    } else if (n > kMaxPoolCapacity) {
        OVXX::log.warning(S("CharacterFactoryAI.LoadEnemy: capacity of "), t, S(" capped at "),
                          N(static_cast<float>(kMaxPoolCapacity)));
        n = kMaxPoolCapacity;
    }
    const AIVariable count = N(static_cast<float>(n));
    // The planned size is kept apart from the pool, which shrinks as units leave.
    // AreAllWorkersInPool compares the two to learn whether all are home.
    hashtable.add(Var("htPoolSize"), t, count);
    OVXX::log.message(S("Create "), count, S(" "), t);

    const AIVariable models = xml.getElementFirstChildWithName(xl, S("UnitModels"));
    const AIVariable materials = xml.getElementFirstChildWithName(xl, S("Materials"));
    const float nm = IsNil(models) ? 0.0f : Num(xml.getElementChildCount(models));
    const float nt = IsNil(materials) ? 0.0f : Num(xml.getElementChildCount(materials));
    const AIVariable hScene = Scene();
    const AIVariable self = GetLinkedObject();
    // Keeps the random number below 1, so the floor stays a valid child index: with 3 models the
    // largest product is just under 3 and gives index 2. A value of 1 would give 3, one past the
    // last child.
    constexpr float kBelowOne = 1.0f - 0.000001f;
    for (i32 i = 0; i < n; ++i) {
        const AIVariable pool = getRightPool(t);
        if (IsNil(pool)) {
            return;
        }
        // The model, and the material if there are any, is drawn anew for each unit, so one pool
        // holds a mix of looks.
        const float k = std::floor(Num(math.random(N(0.0f), N(kBelowOne))) * nm);
        const AIVariable alias = Attr(xml.getElementChildAt(models, N(k)), "Name");
        const AIVariable u = peltoResource::createObjectWithAlias(hScene, alias);
        if (u.type != AIVariable::kTypeHandle) {
            OVXX::log.warning(S("CharacterFactoryAI.LoadEnemy: Cannot create the pool of "), t);
            return;
        }
        if (nt > 0.0f) {
            const float j = std::floor(Num(math.random(N(0.0f), N(kBelowOne))) * nt);
            const AIVariable material =
                peltoResource::getResourceName(Attr(xml.getElementChildAt(materials, N(j)), "MaterialName"));
            object.sendEvent(u, S("CharacterAI"), S("onChangeMainMaterial"), material);
        }
        // The unit learns its factory before onInitCharacter is posted, so the handle is there
        // when it initialises. The event carries the unit's position in the creation order.
        object.setAIVariable(u, S("CharacterAI"), S("hCharacterFactory"), self);
        object.postEvent(u, N(0.0f), S("CharacterAI"), S("onInitCharacter"), N(static_cast<float>(i)));
        // Pools are keyed by the object ID, the same key as the active tables, so a unit can be
        // moved between them in either direction without a translation.
        hashtable.add(pool, object.getIDString(u), u);
    }
    if (LogOn()) {
        OVXX::log.message(S("[WAVES]CharacterFactoryAI.LoadEnemy: Pool of "), count, S(" "), t, S(" created"));
    }
}

AIVariable CharacterFactoryAI::getRightPool(const AIVariable& t) {
    // An unknown name gives nil and a warning. LoadEnemy and onDestroy test for that before they
    // use the pool.
    for (const auto& pool : kPools) {
        if (t == pool[0]) {
            return Var(pool[1]);
        }
    }
    OVXX::log.warning(S("CharacterFactoryAI.getRightPool: Unknown unit "), t);
    return OVXX::kNil;
}

// [SECTION] Launcher

namespace {

// Largest unit index; the next one is 1 again.
constexpr float kMaxCharacterIndex = 999999.0f;
// Sounds looked at per unit when the game pauses.
constexpr i32 kMaxUnitSounds = 64;

AIVariable NumberAttr(const AIVariable& element, const char* name) {
    // An absent attribute stays nil and does not become 0, so the caller can tell it from a
    // written zero.
    const AIVariable text = Attr(element, name);
    return IsNil(text) ? OVXX::kNil : string.toNumber(text);
}

float OrZero(const AIVariable& value) {
    // Used for Speed, where a missing value makes a unit with speed 0 instead of passing nil into
    // the multiplication.
    return value.type == AIVariable::kTypeNumber ? value.ToNumber() : 0.0f;
}

// The place of a name decides its place in the result: ReadProperties puts the speed in r[0] and
// name i in r[i + 1]. For a worker, r[1] to r[4] are the resistances and r[5] the points.
// LaunchUnit reads the results by number, so a change of order here needs the same change there.
constexpr const char* kWorkerAttributes[] = {"ResistFire", "ResistWater", "ResistEarth", "ResistAir", "NbPoints"};
constexpr const char* kSuperWorkerAttributes[] = {"ResistFire", "ResistWater", "ResistEarth",
                                                  "ResistAir",  "NbPoints",    "BuildCooldown"};
constexpr const char* kSupervisorAttributes[] = {"ResistFire", "ResistWater", "ResistEarth",  "ResistAir",
                                                 "NbPoints",   "Cooldown",    "SpeedIncrease"};
constexpr const char* kUrnAttributes[] = {"ResistFire", "ResistWater", "ResistEarth",
                                          "ResistAir",  "NbPoints",    "ActiveTimeOnGround"};
// The four bonuses take r[5] to r[8], the shield radius r[9], and the points come last in r[10],
// which is why LaunchUnit fetches the points of a priest from another place than those of a
// worker.
constexpr const char* kPriestAttributes[] = {"ResistFire",  "ResistWater", "ResistEarth", "ResistAir",    "BonusRFire",
                                             "BonusRWater", "BonusREarth", "BonusRAir",   "ShieldRadius", "NbPoints"};
// The radius lands in r[1], the change time in r[2] and the points in r[3].
// GetSuperPriestProperties fills r[4] and r[5] with arcanes afterwards.
constexpr const char* kSuperPriestAttributes[] = {"ShieldRadius", "ShieldChangeTime", "NbPoints", "", ""};
// The wave difficulty comes first and moves the resistances to r[2] to r[5]; NbState is r[6] and
// the points r[7].
constexpr const char* kSiegeTowerAttributes[] = {"WaveDifficulty", "ResistFire", "ResistWater", "ResistEarth",
                                                 "ResistAir",      "NbState",    "NbPoints"};
// A boat reads its points into r[5]. The four places before it are overwritten by
// GetBoatProperties.
constexpr const char* kBoatAttributes[] = {"", "", "", "", "NbPoints"};

}  // namespace

template <int Count>
OVXX::AIResults<Count> CharacterFactoryAI::ReadProperties(const AIVariable& x, bool withIncrease,
                                                          const char* const (&names)[Count - 1]) {
    // Count includes the speed, and the array parameter has Count - 1 names, so a list of the
    // wrong length does not compile.
    OVXX::AIResults<Count> r;
    // Speed is fixed at launch: with Speed 2, an input ratio of 1.5 and an increase ratio of 1.2
    // it becomes 3.6. The ratios are read at this moment, so the factory's later changes to them
    // count for units launched after that.
    float speed = OrZero(NumberAttr(x, "Speed")) * Num(Var("nInputSpeedRatio"));
    if (withIncrease) {
        speed *= Num(Var("nIncreaseSpeedRatio"));
    }
    r[0] = N(speed);
    for (int i = 1; i < Count; ++i) {
        // A missing attribute reaches the unit's model as nil.
        r[i] = names[i - 1][0] != '\0' ? NumberAttr(x, names[i - 1]) : OVXX::kNil;
    }
    return r;
}

OVXX::AIResults<6> CharacterFactoryAI::GetWorkerProperties(const AIVariable& x) {
    return ReadProperties<6>(x, true, kWorkerAttributes);
}

OVXX::AIResults<7> CharacterFactoryAI::GetSuperWorkerProperties(const AIVariable& x) {
    return ReadProperties<7>(x, true, kSuperWorkerAttributes);
}

OVXX::AIResults<8> CharacterFactoryAI::GetSupervisorProperties(const AIVariable& x) {
    return ReadProperties<8>(x, true, kSupervisorAttributes);
}

OVXX::AIResults<7> CharacterFactoryAI::GetUrnProperties(const AIVariable& x) {
    return ReadProperties<7>(x, true, kUrnAttributes);
}

// speed, four resistances, bonuses fire, water, earth, air, ShieldRadius,
// NbPoints.
OVXX::AIResults<11> CharacterFactoryAI::GetPriestProperties(const AIVariable& x) {
    return ReadProperties<11>(x, true, kPriestAttributes);
}

// speed, ShieldRadius, ShieldChangeTime, NbPoints, then the two arcanes of
// player nSuperPriestPlayerIndex (modulo the player count).
OVXX::AIResults<6> CharacterFactoryAI::GetSuperPriestProperties(const AIVariable& x) {
    OVXX::AIResults<6> r = ReadProperties<6>(x, true, kSuperPriestAttributes);
    // Without players the two arcane places stay as they were read, since there is no pair to take
    // and the modulo would have a divisor of 0.
    const AIVariable players = table.getSize(Var("tPlayersIdTab"));
    if (players > N(0.0f)) {
        // Each player owns two entries of tPlayersArcanes. With 2 players and an index of 3 the
        // modulo gives 1, times 2 is 2, and entries 2 and 3 are taken. The index may therefore
        // grow past the number of players.
        const AIVariable at = math.mod(Var("nSuperPriestPlayerIndex"), players) * 2.0f;
        const auto arcanes = table.getRangeAt(Var("tPlayersArcanes"), at, N(2.0f));
        r[4] = arcanes[0];
        r[5] = arcanes[1];
    }
    return r;
}

OVXX::AIResults<8> CharacterFactoryAI::GetSiegeTowerProperties(const AIVariable& x) {
    return ReadProperties<8>(x, true, kSiegeTowerAttributes);
}

OVXX::AIResults<6> CharacterFactoryAI::GetBoatProperties(const AIVariable& x) {
    // Boats are read without nIncreaseSpeedRatio, so the speed changes applied to the walking
    // units leave them alone; nInputSpeedRatio still counts.
    OVXX::AIResults<6> r = ReadProperties<6>(x, false, kBoatAttributes);
    for (int i = 1; i <= 4; ++i) {
        r[i] = N(1.0f);
    }
    return r;
}

bool CharacterFactoryAI::CanAddPriestOnPath(const AIVariable& hPath) {
    // The limit is kept by the path's own queue manager. LaunchUnit applies it to urns and super
    // priests as well as to priests.
    const AIVariable priests = object.getAIVariable(hPath, S("PathQueueManagerAI"), S("htPriestOnPath"));
    return hashtable.getSize(priests) <
           object.getAIVariable(hPath, S("PathQueueManagerAI"), S("nCurrentMaxPriestOnPath"));
}

bool CharacterFactoryAI::CanAddSupervisorOnPath(const AIVariable& hPath) {
    // A path with no entry gives nil, which is not true, so it counts as free.
    return !hashtable.get(Var("htSupervisorOnPathByPath"), object.getIDString(hPath)).IsTrue();
}

bool CharacterFactoryAI::checkSiegeTowerOnPath(const AIVariable& hPath) {
    if (IsNil(hPath)) {
        return false;
    }
    const AIVariable id = object.getIDString(hPath);
    const AIVariable name = hashtable.get(Var("htPathNameByHashCode"), id);
    if (IsNil(name)) {
        return false;
    }
    // The path has a condition from LoadPathLink: a tower may come only when the given block has
    // been built up to the given state. Paths without a Block attribute skip this part.
    if (hashtable.contains(Var("htPathLinksBlocksState"), name).IsTrue()) {
        const AIVariable nBlock = hashtable.get(Var("htPathsLinksBlocks"), name);
        const AIVariable nState = hashtable.get(Var("htPathLinksBlocksState"), name);
        const AIVariable tBlocks = object.getAIVariable(Var("hTower"), S("TowerAI"), S("tBlocks"));
        // Valid block numbers run from 0 to the size minus 1. Written with the negation, a value
        // that cannot be compared as smaller is refused too, before the table is read.
        if (!(nBlock < table.getSize(tBlocks)) || nBlock < N(0.0f)) {
            if (WarnOn()) {
                OVXX::log.warning(S("[WAVE] CharacterFactory: linked path with a condition block ID not valid"));
            }
            return false;
        }
        const AIVariable block = table.getAt(tBlocks, nBlock);
        if (object.getAIVariable(block, S("TowerBlockAI"), S("nCurrentState")) < nState) {
            if (LogOn()) {
                OVXX::log.message(S("[WAVE] CharacterFactory: Tower not built enough to launch the siege tower"));
            }
            return false;
        }
    }
    // The entry holds the ID of the tower using the path. LaunchUnit adds it, and onDestroy or
    // onRemoveCharactersInSiegeTower takes it out, so a second tower is refused in between.
    if (!hashtable.get(Var("htTakenTowerPathsByPath"), id).IsTrue()) {
        return true;
    }
    if (WarnOn()) {
        OVXX::log.message(
            S("[WAVES] CharacterFactoryAI.checkSiegeTowerOnPath: another tower in on the way, wave "
              "aborted, will choose another wave "));
    }
    return false;
}

namespace {

// The order has to match the rows of kKinds: LaunchUnit finds the row by comparing type names and
// then uses the row number as a UnitKind in its switches.
enum UnitKind { kWorker, kSuperWorker, kSupervisor, kUrn, kPriest, kSuperPriest, kSiegeTower, kBoat };

// What LaunchUnit needs to know about a type beyond its attributes: the pool variable, the unit's
// specific model that receives the second onStart, and the texts of the debug overlay.
struct KindInfo {
    const char* type;
    const char* pool;
    const char* model;
    const char* label;   // debug label, null for none
    const char* prefix;  // its text
};

constexpr KindInfo kKinds[] = {
    {"Worker", "htWorkerPool", "CharacterWorkerAI", "HUDCharacterDebug.Label_Worker", "Worker: "},
    {"SuperWorker", "htSuperWorkerPool", "CharacterSuperWorkerAI", nullptr, nullptr},
    {"Supervisor", "htSupervisorPool", "CharacterSupervisorAI", nullptr, nullptr},
    {"Urn", "htCharUrnPool", "CharacterUrn", "HUDCharacterDebug.Label_Urn", "Urn: "},
    {"Priest", "htPriestPool", "CharacterPriestAI", "HUDCharacterDebug.Label_Priest", "Priest: "},
    {"SuperPriest", "htSuperPriestPool", "CharacterSuperPriestAI", "HUDCharacterDebug.Label_SuperPriest", "SPriest: "},
    {"SiegeTower", "htSiegeTowerPool", "CharacterWoodTowerAI", "HUDCharacterDebug.Label_WoodTower", "Tower: "},
    {"Boat", "htBoatPool", "CharacterBoatAI", nullptr, nullptr},
};

template <int Count>
void CopyResults(const OVXX::AIResults<Count>& from, AIVariable (&to)[11]) {
    // Eleven places fit the longest result, that of the priest. Places past Count are left as they
    // were, so each kind must read only the numbers its own reader fills.
    for (int i = 0; i < Count; ++i) {
        to[i] = from[i];
    }
}

}  // namespace

void CharacterFactoryAI::LaunchUnit(const AIVariable& sUnitType, const AIVariable& hPath, const AIVariable& x,
                                    const AIVariable& nStartFactor, const AIVariable& nFinalAngle) {
    // Takes a unit out of its pool and starts it on a path. The tests that can refuse come first:
    // type, path conditions, path length, free unit. Only then is the unit removed from the pool
    // and registered, so a refusal leaves the pools and the active tables unchanged. The queue
    // code has already dropped its entry, so a refused unit is not tried again.
    const AIVariable self = GetLinkedObject();
    const AIVariable pathID = object.getIDString(hPath);
    // The time is noted before the tests, so the path counts as used for the minimum delay even if
    // the launch is then refused.
    hashtable.set(Var("htWayLastTimeLaunched"), pathID, Var("nCurrentTime"));

    const AIVariable t = Text(sUnitType);
    int kind = -1;
    for (int i = 0; i < static_cast<int>(std::size(kKinds)); ++i) {
        if (t == kKinds[i].type) {
            kind = i;
        }
    }
    // The reader's values, in its order.
    AIVariable r[11];
    // Each case first asks whether the path can take this kind of unit and only then reads its
    // attributes. The tests that apply to one kind stand here; those common to all follow after
    // the switch.
    switch (kind) {
        case kWorker:
            CopyResults(GetWorkerProperties(x), r);
            break;
        case kSuperWorker:
            CopyResults(GetSuperWorkerProperties(x), r);
            break;
        case kSupervisor:
            if (!CanAddSupervisorOnPath(hPath)) {
                OVXX::log.message(S("There is already a supervisor on the path"));
                return;
            }
            CopyResults(GetSupervisorProperties(x), r);
            break;
        case kUrn:
        case kPriest:
        case kSuperPriest:
            // Urns, priests and super priests share one limit on a path. Only the refusal of a
            // super priest leaves a message.
            if (!CanAddPriestOnPath(hPath)) {
                if (kind == kSuperPriest) {
                    OVXX::log.message(S("[QUEUE] The path is already full of priest!"));
                }
                return;
            }
            if (kind == kUrn) {
                CopyResults(GetUrnProperties(x), r);
            } else if (kind == kPriest) {
                CopyResults(GetPriestProperties(x), r);
            } else {
                CopyResults(GetSuperPriestProperties(x), r);
            }
            break;
        case kSiegeTower:
            if (!checkSiegeTowerOnPath(hPath)) {
                return;
            }
            CopyResults(GetSiegeTowerProperties(x), r);
            break;
        case kBoat:
            CopyResults(GetBoatProperties(x), r);
            break;
        default:
            OVXX::log.error(AIVariable::Concat(AIVariable::Concat(S("[WAVES] Unknown unit type: "), t),
                                               S(". Ignoring this unit.")));
            return;
    }
    const KindInfo& info = kKinds[kind];

    // A path without a length cannot be walked.
    if (!(object.getAIVariable(hPath, S("PathAI"), S("nLength")) > N(0.0f))) {
        OVXX::log.error(S("[WAVES]CharacterFactoryAI.LaunchUnit: path "), pathID, S(" has no length, no "), t,
                        S(" launched"));
        return;
    }

    const AIVariable pool = Var(info.pool);
    // A missing Worker stops the waves through the pause state until one comes back; for the other
    // types the unit is left out and the waves go on. The flag keeps the warning to a single one
    // until onInit clears it, since a long wave could meet an empty pool at every launch.
    if (hashtable.isEmpty(pool).IsTrue()) {
        if (kind == kWorker) {
            SendStateChange(S("pause"));
        }
        if (!Var("bHasWarnPoolCapacity").IsTrue() && WarnOn()) {
            OVXX::log.warning(S("[WAVES]CharacterFactoryAI.LaunchUnit:Could not launch the unit, no more"), t,
                              S(" available."));
            Set("bHasWarnPoolCapacity", B(true));
        }
        return;
    }

    // Any free unit of the type will do, so the first key is taken. Key and handle are read before
    // the entry is removed.
    const AIVariable key = hashtable.getKeyAt(pool, N(0.0f));
    const AIVariable hUnit = hashtable.get(pool, key);
    hashtable.remove(pool, key);

    float index = Num(Var("nLastCharacterIndex")) + 1.0f;
    // Indexes run from 1 to 999999: after 999999 the sum is 1000000, fails the test and becomes 1.
    // Being negated, the test also catches NaN. In this range a float holds whole numbers exactly,
    // so the texts used as keys stay distinct from one index to the next.
    if (!(index >= 1.0f && index <= kMaxCharacterIndex)) {
        index = 1.0f;
    }
    const AIVariable nIndexValue = N(index);
    Set("nLastCharacterIndex", nIndexValue);
    const AIVariable sID = object.getIDString(hUnit);
    const AIVariable active = Var("htActiveEnemies");
    // The same key goes into both tables in the same step, matching the removal in onDestroy. The
    // index table is a second way to find the unit, by the number that events such as onInRain
    // carry.
    hashtable.add(Var("htActiveEnemiesType"), sID, t);
    hashtable.add(active, sID, hUnit);
    hashtable.add(Var("htActiveEnemiesByIndex"), Text(nIndexValue), hUnit);

    const AIVariable counts = Var("htActiveEnemiesCountByType");
    const AIVariable typeCount = hashtable.get(counts, t) + 1.0f;
    hashtable.set(counts, t, typeCount);

    if (Var("bUpdateHUDDebug").IsTrue() && info.label != nullptr) {
        SetLabel("HUDCharacterDebug.Label_CharacterActive",
                 AIVariable::Concat(
                     AIVariable::Concat(AIVariable::Concat(S("CharActive: "), hashtable.getSize(active)), S("/")),
                     Var("nNbCharacterMax")));
        SetLabel(info.label,
                 AIVariable::Concat(AIVariable::Concat(AIVariable::Concat(S(info.prefix), typeCount), S("/")),
                                    hashtable.getSize(pool)));
    }
    user.sendEvent(User0(), S("MusicAI"), S("onUpdateAtmosphere"), hashtable.getSize(active));
    if (LogOn()) {
        OVXX::log.message(S("[WAVES]CharacterFactoryAI.LaunchUnit: new "), t, S(" "),
                          hashtable.getSize(Var("htActiveEnemiesType")), S("("), hashtable.getSize(pool),
                          S(" remaining in the pool)"));
    }

    // Units from the main queue come with nil and start at the beginning of the path. Units
    // leaving a siege tower bring the start factor of the linked path.
    const AIVariable factor = IsNil(nStartFactor) ? N(0.0f) : nStartFactor;
    // Undoes the suspension made by onDestroy before the two start events are sent.
    object.setSuspended(hUnit, B(false), B(true));

    // Common start values: speed, four resistances, points.
    AIVariable start[6] = {r[0], r[1], r[2], r[3], r[4], r[5]};
    if (kind == kPriest) {
        start[5] = r[10];
    } else if (kind == kSuperPriest) {
        start[5] = r[3];
        for (int i = 1; i <= 4; ++i) {
            start[i] = N(0.0f);
        }
    } else if (kind == kSiegeTower) {
        for (int i = 1; i <= 4; ++i) {
            start[i] = r[i + 1];
        }
        start[5] = r[7];
    }
    // The common model is started before the specific one below, so path, index, speed and
    // resistances have been handed over by the time the specific model begins.
    object.sendEvent(hUnit, S("CharacterAI"), S("onStart"), hPath, nIndexValue, start[0], start[1], start[2], start[3],
                     start[4], start[5], factor);

    // True for a factor other than 0: a start at 0.25 of a linked path gives true, the 0 of the
    // main queue gives false.
    const AIVariable bFromSiegeTower = B(factor.type != AIVariable::kTypeNumber || factor.ToNumber() != 0.0f);
    const AIVariable model = S(info.model);
    const AIVariable onStart = S("onStart");
    // The second onStart carries what is particular to the kind, in the argument order its model
    // expects. The numbers are places in the kind's reader: r[6] is the build cooldown of a super
    // worker, but the ground time of an urn and the state count of a tower.
    switch (kind) {
        case kWorker:
            object.sendEvent(hUnit, model, onStart, bFromSiegeTower, nFinalAngle);
            break;
        case kSuperWorker:
            object.sendEvent(hUnit, model, onStart, bFromSiegeTower, nFinalAngle, r[6]);
            break;
        case kSupervisor: {
            object.sendEvent(hUnit, model, onStart, r[6], r[7]);
            const AIVariable onPath = Var("htSupervisorOnPathByPath");
            // The mark that CanAddSupervisorOnPath reads. It is made only now, when the supervisor
            // is really on its way, and onDestroy removes it.
            if (hashtable.contains(onPath, pathID).IsTrue()) {
                hashtable.set(onPath, pathID, B(true));
            } else {
                hashtable.add(onPath, pathID, B(true));
            }
            break;
        }
        case kUrn:
            object.sendEvent(hUnit, model, onStart, r[6]);
            break;
        case kPriest:
            // The four bonuses, then the shield radius.
            object.sendEvent(hUnit, model, onStart, r[5], r[6], r[7], r[8], r[9], nFinalAngle);
            break;
        case kSuperPriest:
            // The two arcanes go first, then the shield radius and the change time, which the
            // reader had put before them.
            object.sendEvent(hUnit, model, onStart, r[4], r[5], r[1], r[2]);
            break;
        case kSiegeTower: {
            // The path is claimed in both directions, so that the tower can be found from the path
            // and the path from the tower when the claim is released.
            hashtable.add(Var("htTakenTowerPathsByPath"), pathID, sID);
            hashtable.add(Var("htTakenTowerPathsByTower"), sID, pathID);
            // From the path's ID to its name, then to the Orientation of its link. The two lookups
            // are needed because links are stored by path name.
            const AIVariable angle =
                hashtable.get(Var("htEndPathTowerAngle"), hashtable.get(Var("htPathNameByHashCode"), pathID));
            object.sendEvent(hUnit, model, onStart, r[6], r[1], angle, self);
            break;
        }
        default:
            object.sendEvent(hUnit, model, onStart);
            break;
    }

    const AIVariable waitFor = Var("sUnitWaitForSpawn");
    // A cut-scene waits for a unit of this type. The unit is passed to the CutsceneManager of each
    // player, and then the request is cleared, so the first unit launched after it answers and
    // later ones do not. The player id is also used as the user's index.
    if (waitFor == t) {
        const AIVariable players = Var("tPlayersIdTab");
        const i32 count = OVXX::ToCount(table.getSize(players));
        for (i32 i = 0; i < count; ++i) {
            const AIVariable id = table.getAt(players, N(static_cast<float>(i)));
            peltoEventManager::sendEventToEventManager(S("onSpawnUnit"), id, waitFor);
            user.sendEvent(application.getUserAt(id), S("CutsceneManager"), S("onRegisterCharacter"), hUnit);
        }
        Set("sUnitWaitForSpawn", S(""));
    }
}

// [SECTION] Walk and bookkeeping

int CharacterFactoryAI::onEnterFrame(int, const AIVariable*) {
    if (Var("bPauseCharacter").IsTrue()) {
        return 0;
    }
    // The path queues are brought up to date before the units walk, so the walk of this frame
    // works with the current queues.
    korvaPath::updateQueueManager();
    UpdateRainChallenge();
    const float dt = Num(application.getLastFrameTime());
    const AIVariable active = Var("htActiveEnemies");
    const i32 count = OVXX::ToCount(hashtable.getSize(active));
    const AIVariable model = S("CharacterAI");
    for (i32 i = 0; i < count; ++i) {
        const AIVariable unit = hashtable.getAt(active, N(static_cast<float>(i)));
        // Only units in the Walking state that are not held in a queue are moved. A waiting unit
        // keeps its factor and goes on from the same place.
        if (!(object.getAIState(unit, model) == "Walking") ||
            object.getAIVariable(unit, model, S("bWaiting")).IsTrue()) {
            continue;
        }
        // The factor is the share of the path already covered, 0 at the start and 1 at the end,
        // and nSpeedPath is the share per second: at 0.05 and a frame of 0.02 seconds a unit
        // advances by 0.001. The step follows the frame time, so the pace does not depend on the
        // frame rate.
        const float f = Num(object.getAIVariable(unit, model, S("nPathFactor"))) +
                        dt * Num(object.getAIVariable(unit, model, S("nSpeedPath")));
        object.setAIVariable(unit, model, S("nPathFactor"), N(f));
        const OVXX::AIResults<7> p =
            shape.evaluateCurve(object.getAIVariable(unit, model, S("hCurrentPath")), N(0.0f), N(f));
        // The unit is turned before it is moved. The first three values are the new place, and
        // seen from the old one they give the walking direction; after the move the target would
        // be the unit's own position and there would be no direction left.
        object.lookAt(unit, p[0], p[1], p[2], 0, N(1.0f));
        object.setTranslation(unit, p[0], p[1], p[2], 0);
        // The end is reported to the common model first and then to the specific one, whose name
        // is read from the unit. The test holds again in later frames, so the unit has to leave
        // the Walking state for the events to stop.
        if (f > 1.0f) {
            object.sendEvent(unit, model, S("onEndPath"));
            object.sendEvent(unit, object.getAIVariable(unit, model, S("sSpecCharAIModelName")), S("onEndPath"));
        }
    }
    // The table has items only after onSpeedReductionFeedback, so without a colour there is no
    // work for the pulse.
    if (table.getSize(Var("tSpeedReductionData")) > N(0.0f)) {
        UpdateSpeedReductionPulse();
    }
    return 0;
}

// Every playing sound of every unit is paused, keyed by object ID and
// sound index.
int CharacterFactoryAI::onGamePause(int, const AIVariable*) {
    const AIVariable sounds = Var("htActiveSounds");
    hashtable.empty(sounds);
    const AIVariable active = Var("htActiveEnemies");
    const i32 count = OVXX::ToCount(hashtable.getSize(active));
    for (i32 i = 0; i < count; ++i) {
        const AIVariable unit = hashtable.getAt(active, N(static_cast<float>(i)));
        const AIVariable id = object.getIDString(unit);
        // The sounds of a unit are numbered from 0 without gaps, so the first number without a
        // name ends the search. The constant bounds the loop for a unit whose numbers would not
        // end.
        for (i32 n = 0; n < kMaxUnitSounds; ++n) {
            const AIVariable nSound = N(static_cast<float>(n));
            const AIVariable name = sound.getName(unit, nSound);
            if (name.type != AIVariable::kTypeString || !(string.getLength(name) > N(0.0f))) {
                break;
            }
            if (sound.isPlaying(unit, nSound).IsTrue()) {
                // The third sound of a unit gets its ID followed by "_2", with the number 2 as
                // value. onGameResume cuts the key at the first "_", so an object ID must not
                // contain that character.
                hashtable.add(sounds, AIVariable::Concat(AIVariable::Concat(id, S("_")), nSound), nSound);
                sound.pause(unit, nSound);
            }
        }
    }
    return 0;
}

int CharacterFactoryAI::onGameResume(int, const AIVariable*) {
    const AIVariable sounds = Var("htActiveSounds");
    const AIVariable active = Var("htActiveEnemies");
    const i32 count = OVXX::ToCount(hashtable.getSize(sounds));
    for (i32 i = 0; i < count; ++i) {
        const AIVariable key = hashtable.getKeyAt(sounds, N(static_cast<float>(i)));
        const AIVariable p = string.findFirst(key, S("_"), N(0.0f));
        // Recovers the unit's ID from the part before the separator. It is looked up among the
        // active units, so a unit that ended during the pause gives nil and its sound stays off
        // with a message.
        const AIVariable sID = p > N(0.0f) ? string.getSubString(key, N(0.0f), p) : key;
        const AIVariable unit = hashtable.get(active, sID);
        const AIVariable nSound = hashtable.getAt(sounds, N(static_cast<float>(i)));
        if (!IsNil(unit) && !IsNil(nSound)) {
            sound.resume(unit, nSound);
        } else {
            OVXX::log.message(S("Error in on game resume"));
        }
    }
    hashtable.empty(sounds);
    return 0;
}

int CharacterFactoryAI::onCheckWaitingList(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    // Reports units that have waited more than 20 seconds of in-game time to restart: the index is
    // logged and the unit is asked for its history. While a unit is followed in the debug display
    // no report is made.
    if (object.getAIState(self, S("CharacterFactoryAI")) == "running") {
        const AIVariable now = korvaGame::getElapsedInGameTime(B(false), B(false));
        const AIVariable waiting = Var("htCharacterThatMustRestart");
        const i32 count = OVXX::ToCount(hashtable.getSize(waiting));
        for (i32 i = 0; i < count; ++i) {
            const AIVariable unit = hashtable.getAt(waiting, N(static_cast<float>(i)));
            const AIVariable nIndex = object.getAIVariable(unit, S("CharacterAI"), S("nCharacterIndex"));
            const AIVariable waited = now - object.getAIVariable(unit, S("CharacterAI"), S("cAskToRestartTime"));
            if (waited > N(20.0f) && IsNil(Var("hCharacterSpied"))) {
                OVXX::log.error(S("Character "), nIndex, S(" is waiting since "), waited, S(". Restart watchdog."));
                object.sendEvent(unit, S("CharacterWorkerAI"), S("onLogHistory"));
            }
        }
    }
    // Posted outside the state test, so the check goes on every 5 seconds through a cut-scene or a
    // pause and reports again once the factory runs. One incoming event is enough to keep it
    // alive; a second would start a second chain.
    object.postEvent(self, N(5.0f), S("CharacterFactoryAI"), S("onCheckWaitingList"));
    return 0;
}

// (sUnit)
int CharacterFactoryAI::onAskWaitForSpawn(int count, const AIVariable* arguments) {
    // One type can be waited for at a time, and a new request replaces the last. LaunchUnit
    // answers and clears it.
    Set("sUnitWaitForSpawn", Arg(count, arguments, 0));
    return 0;
}

// (hCharacter)
int CharacterFactoryAI::onCharacterDead(int count, const AIVariable* arguments) {
    // Dead units are noted by index, not by handle: the object goes back to its pool and serves
    // again under another index, so only the number tells this one apart.
    const AIVariable index = object.getAIVariable(Arg(count, arguments, 0), S("CharacterAI"), S("nCharacterIndex"));
    hashtable.add(Var("htRIPList"), Text(index), B(true));
    return 0;
}

// (hCharacter)
int CharacterFactoryAI::onCharacterNeedRestart(int count, const AIVariable* arguments) {
    const AIVariable hCharacter = Arg(count, arguments, 0);
    const AIVariable sID = object.getIDString(hCharacter);
    const AIVariable waiting = Var("htCharacterThatMustRestart");
    // A unit may ask repeatedly while it is held up. It is entered once and stays until
    // onCharacterHasRestarted or onDestroy removes it.
    if (!IsNil(sID) && !hashtable.contains(waiting, sID).IsTrue()) {
        hashtable.add(waiting, sID, hCharacter);
    }
    return 0;
}

// (hCharacter)
int CharacterFactoryAI::onCharacterHasRestarted(int count, const AIVariable* arguments) {
    const AIVariable sID = object.getIDString(Arg(count, arguments, 0));
    if (IsNil(sID)) {
        return 0;
    }
    if (sID == Var("sCharacterSpiedHashcode")) {
        user.sendEvent(User0(), S("HUDObjectInfoDebug"), S("onStop"));
        Set("hCharacterSpied", OVXX::kNil);
        Set("sCharacterSpiedHashcode", S(""));
    }
    // The wait is over, so the watchdog in onCheckWaitingList no longer sees the unit.
    hashtable.remove(Var("htCharacterThatMustRestart"), sID);
    return 0;
}

// (hTower)
int CharacterFactoryAI::onRemoveCharactersInSiegeTower(int count, const AIVariable* arguments) {
    const AIVariable sID = object.getIDString(Arg(count, arguments, 0));
    if (IsNil(sID)) {
        return 0;
    }
    // Without its path entry the tower is no longer a spawn point: UpdateTowerWaves starts no more
    // waves for it and LaunchQueuedTowerUnit discards its queued units. Its other wave tables are
    // cleared when onDestroy receives the tower.
    if (!IsNil(hashtable.get(Var("htActiveTowersPaths"), sID))) {
        hashtable.remove(Var("htActiveTowersPaths"), sID);
        hashtable.remove(Var("htActiveTowerWavesTimes"), sID);
    }
    // Frees the path for the next siege tower, in both directions, while this tower may still be
    // in play.
    const AIVariable path = hashtable.get(Var("htTakenTowerPathsByTower"), sID);
    if (!IsNil(path)) {
        hashtable.remove(Var("htTakenTowerPathsByPath"), path);
        hashtable.remove(Var("htTakenTowerPathsByTower"), sID);
    }
    return 0;
}

// (hPath), not used
int CharacterFactoryAI::onPathInitialized(int, const AIVariable*) {
    // Counts down the paths that LoadLevelSettings expects. The event goes out when the count is
    // exactly 0, so a report too many takes it below 0 and does not announce the factory a second
    // time.
    const AIVariable left = Var("nNbPathNotInitializedRemainig") - 1.0f;
    Set("nNbPathNotInitializedRemainig", left);
    if (left == 0.0f) {
        user.sendEvent(User0(), S("MainAI"), S("onObjectInitialized"), GetLinkedObject(), S("CharacterFactoryAI"));
    }
    return 0;
}

// [SECTION] Launch queue

namespace {

// Items of one queue entry: time, unit type, path (or tower ID), unit XML.
constexpr i32 kEntrySize = 4;
// Limits on what mission data can ask for: at most 256 units from a group and 4096 entries in a
// queue, which is 16384 table items at 4 items an entry.
constexpr i32 kMaxUnitsPerGroup = 256;
constexpr i32 kMaxQueueEntries = 4096;

AIVariable At(const AIVariable& t, i32 i) {
    return table.getAt(t, N(static_cast<float>(i)));
}

// The entry size is fixed; a data value that differs is reported once.
void CheckEntrySize(const AIVariable& size) {
    // A local static is shared by the whole program, so the mismatch is reported once even if
    // several groups are read.
    static bool warned = false;
    if (!warned && !(size == static_cast<float>(kEntrySize))) {
        warned = true;
        OVXX::log.warning(S("[WAVES] CharacterFactoryAI: nUnitPropertiesSize is "), size, S(", entries keep 4 items"));
    }
}

// Nil, infinity and NaN all fail. Times have to pass this test because the queue is ordered by
// comparing them.
bool Finite(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber && std::isfinite(value.GetNumber());
}

}  // namespace

OVXX::AIResults<2> CharacterFactoryAI::LaunchUnitGroup(const AIVariable& xG, const AIVariable& xTypes,
                                                       const AIVariable& tQueue, const AIVariable& hTower) {
    // The first result is the number of units, or -1 for a refused group, which
    // LaunchWaveFromDifficulty leaves out of its sums. The second is the type of the units after
    // the alias has been applied.
    OVXX::AIResults<2> result;
    result[0] = N(-1.0f);
    CheckEntrySize(Var("nUnitPropertiesSize"));
    // A group given with a tower goes to the tower queue: its times count from the start of the
    // tower's wave, not from the wave clock, and its third item is the tower's ID, since the path
    // is found only when the unit leaves.
    const bool fromTower = !IsNil(hTower);

    const AIVariable number = string.toNumber(Attr(xG, "Number"));
    i32 count = IsNil(number) ? 0 : OVXX::ToCount(number);
    if (count > kMaxUnitsPerGroup) {
        OVXX::log.error(S("[WAVES] CharacterFactoryAI.LaunchUnitGroup: Number "), number, S(" capped at 256"));
        count = kMaxUnitsPerGroup;
    }

    AIVariable timeBetween = OVXX::kNil;
    bool refused = false;
    // Two ways to time a group. With TimeBetween the units are evenly spaced; without it SpawnTime
    // lists a time for each unit. The list goes into a shared table, emptied here, that
    // GetUnitSpawnTime reads for the rest of this call.
    if (!IsNil(Attr(xG, "TimeBetween"))) {
        timeBetween = string.toNumber(Attr(xG, "TimeBetween"));
        refused = !Finite(timeBetween);
    } else {
        const AIVariable spawn = Var("tUnitSpawnTimeForCurrentGroup");
        table.empty(spawn);
        if (!SplitText(Text(Attr(xG, "SpawnTime")), spawn, " ")) {
            OVXX::log.error(S("[WAVES] SpawnTime attribute invalid or missing."));
        }
        const i32 size = OVXX::ToCount(table.getSize(spawn));
        // A mismatch is logged but does not stop the group: Number decides how many units are
        // queued.
        if (count != size) {
            OVXX::log.error(S("[WAVES] Property 'Number' does not match property 'SpawnTime'. nNumber = "), N(count),
                            S(", expected "), N(static_cast<float>(size)));
        }
        for (i32 i = 0; i < size && !refused; ++i) {
            const AIVariable item = string.toNumber(At(spawn, i));
            // An item that is no number at all is let through, because GetUnitSpawnTime counts it
            // as 0. One that parses to infinity or NaN refuses the group.
            refused = !IsNil(item) && !Finite(item);
        }
    }
    AIVariable delay = N(0.0f);
    if (!IsNil(Attr(xG, "Delay"))) {
        delay = string.toNumber(Attr(xG, "Delay"));
        refused = refused || !Finite(delay);
    }
    if (refused) {
        // A time that is not a number would hold the head of the queue.
        OVXX::log.error(S("[WAVES] CharacterFactoryAI.LaunchUnitGroup: group refused, a time is not a finite number"));
        return result;
    }

    const AIVariable sName = Text(Attr(xG, "UnitType"));
    // Called once for the whole group: in a co-op game each call passes the turn to the other
    // player's aliases, so a call for each unit would mix the variants within a group.
    const OVXX::AIResults<2> found = FindUnitElement(xTypes, sName);
    if (IsNil(found[0])) {
        OVXX::log.error(S("CharacterFactoryAI.LaunchUnitGroup: Unit "), sName, S(" not found in XML"));
        return result;
    }
    AIVariable hPath = OVXX::kNil;
    if (!fromTower) {
        const AIVariable sWay = Text(Attr(xG, "WayId"));
        hPath = hashtable.get(Var("htPaths"), sWay);
        // Checked only for the main queue. A tower's units take the path linked to the tower,
        // which LaunchQueuedTowerUnit looks up.
        if (!hPath.IsTrue()) {
            OVXX::log.error(S("CharacterFactoryAI.onLaunchWorker: path not valid "), sWay);
            return result;
        }
    }

    // The element travels as text, because a queue holds plain values; it is parsed again when the
    // unit leaves. It is made once and shared by the entries of the group.
    const AIVariable sXml = xml.toString(found[0]);
    const AIVariable third = fromTower ? object.getIDString(hTower) : hPath;
    for (i32 i = 0; i < count; ++i) {
        const i32 size = OVXX::ToCount(table.getSize(tQueue));
        if (size >= kMaxQueueEntries * kEntrySize) {
            OVXX::log.error(S("[WAVES] CharacterFactoryAI.LaunchUnitGroup: queue full, "),
                            N(static_cast<float>(count - i)), S(" units not queued"));
            break;
        }
        const AIVariable index = N(static_cast<float>(i));
        const AIVariable t0 = GetUnitSpawnTime(index, delay, timeBetween, OVXX::kNil);
        i32 position = size;
        if (!fromTower) {
            // The main queue stays sorted by time, since UpdateWaves and LaunchQueuedUnit stop at
            // the first entry not yet due. The new entry goes before the first later one: with
            // times 5, 8, 8, 12 a new 8 goes before the 12, at item 12, so equal times keep their
            // order. The tower queue is simply appended to: its times belong to different towers,
            // and it is scanned to the end.
            for (i32 j = 0; j < size; j += kEntrySize) {
                if (t0 < At(tQueue, j)) {
                    position = j;
                    break;
                }
            }
        }
        // Passing the tower as the last argument makes the time relative; without a tower it is
        // the same absolute time as above.
        const AIVariable t = GetUnitSpawnTime(index, delay, timeBetween, hTower);
        const AIVariable values[kEntrySize] = {t, found[1], third, sXml};
        for (i32 k = 0; k < kEntrySize; ++k) {
            // Inserting at position + k puts the four items side by side and moves later entries
            // back by four. Queue indexes must therefore stay multiples of the entry size.
            table.insertAt(tQueue, N(static_cast<float>(position + k)), values[k]);
        }
    }
    result[0] = N(static_cast<float>(count));
    result[1] = found[1];
    return result;
}

AIVariable CharacterFactoryAI::GetUnitSpawnTime(const AIVariable& nUnitIndex, const AIVariable& nDelay,
                                                const AIVariable& nTimeBetween, const AIVariable& bRelative) {
    // With index 2, a spacing of 3 and a delay of 1 the offset is 7. Without a spacing the offset
    // is the unit's item in the SpawnTime list plus the delay. On a clock at 100 the first case
    // gives 107, or just 7 for a tower's unit.
    float offset = 0.0f;
    if (!IsNil(nTimeBetween)) {
        offset = Num(nUnitIndex) * Num(nTimeBetween) + Num(nDelay);
    } else {
        const AIVariable item = string.toNumber(At(Var("tUnitSpawnTimeForCurrentGroup"), OVXX::ToCount(nUnitIndex)));
        offset = (IsNil(item) ? 0.0f : Num(item)) + Num(nDelay);
    }
    const float base = bRelative.IsTrue() ? 0.0f : Num(Var("nCurrentTime"));
    return N(base + offset);
}

OVXX::AIResults<2> CharacterFactoryAI::FindUnitElement(const AIVariable& xTypes, const AIVariable& sUnitName) {
    OVXX::AIResults<2> result;
    AIVariable aliases;
    // Chooses whose aliases apply. In a co-op game the turn goes from player 1 to player 2 and
    // back with each call; in the other game types it stays with player 1.
    if (Var("nCurrentPlayerAliasToTake") == 0.0f) {
        aliases = Var("htAliasSubTypePlayer1");
        if (Var("nGameType") == korvaConstants::kGameTypeMultiCoop) {
            Set("nCurrentPlayerAliasToTake", N(1.0f));
        }
    } else {
        aliases = Var("htAliasSubTypePlayer2");
        Set("nCurrentPlayerAliasToTake", N(0.0f));
    }
    AIVariable sName = sUnitName;
    // The name is replaced once: an alias that leads to another alias is not followed.
    if (hashtable.contains(aliases, sName).IsTrue()) {
        sName = hashtable.get(aliases, sName);
    }
    // The type comes from the map built by LoadWavesSettings. With a name unknown to it the type
    // is nil, no UnitTypes element is accepted and the result stays nil.
    const AIVariable sType = hashtable.get(Var("htTypeMap"), sName);
    for (AIVariable u = xml.getElementFirstChildWithName(xTypes, S("UnitTypes")); !IsNil(u);
         u = xml.getElementNextSiblingWithName(u, S("UnitTypes"))) {
        if (!(Text(Attr(u, "Type")) == Text(sType)) || IsNil(sType)) {
            continue;
        }
        for (AIVariable e = xml.getElementFirstChildWithName(u, S("UnitType")); !IsNil(e);
             e = xml.getElementNextSiblingWithName(e, S("UnitType"))) {
            if (Text(Attr(e, "Name")) == Text(sName)) {
                result[0] = e;
                result[1] = sType;
                return result;
            }
        }
        return result;
    }
    return result;
}

// Walks the queue from nIndex while the due entries' paths are busy: at
// most one unit leaves.
void CharacterFactoryAI::LaunchQueuedUnit(const AIVariable& nIndex) {
    const AIVariable queue = Var("tUnitQueue");
    const AIVariable now = Var("nCurrentTime");
    i32 index = OVXX::ToCount(nIndex);
    for (;;) {
        const i32 size = OVXX::ToCount(table.getSize(queue));
        if (index < 0 || index + kEntrySize > size) {
            return;
        }
        const auto entry = table.getRangeAt(queue, N(static_cast<float>(index)), N(static_cast<float>(kEntrySize)));
        // The queue is sorted, so once an entry is not due the ones after it are not due either.
        if (entry[0] > now) {
            return;
        }
        const AIVariable pathID = object.getIDString(entry[2]);
        // The path was used too recently: with a last launch at 10.0 and a minimum delay of 0.5, a
        // unit due at 10.3 has to wait. The search goes on with the next entry, so a unit bound
        // for another path may leave before one that was queued earlier.
        if (now - hashtable.get(Var("htWayLastTimeLaunched"), pathID) <= Var("nMinDelayBetweenTwoSpawnsOnSamePath")) {
            index += kEntrySize;
            continue;
        }
        const AIVariable byPath = Var("htFrozenBuildingByPath");
        // From the path to its building and from the building to its frozen flag. A unit due while
        // its building is frozen is taken off the queue and does not come later.
        if (hashtable.contains(byPath, pathID).IsTrue() &&
            hashtable.get(Var("htFrozenBuildingsByBuilding"), hashtable.get(byPath, pathID)).IsTrue()) {
            RemoveQueuedUnit(N(static_cast<float>(index)), queue);
            return;
        }
        const AIVariable document = Var("xCurrentUnitXmElement");
        if (!xml.createFromString(document, entry[3]).IsTrue()) {
            OVXX::log.error(S("createFromString failed"));
        }
        const AIVariable xUnit = xml.getRootElement(document);
        // The entry goes before the launch, which uses the copy made above. A unit that LaunchUnit
        // refuses thus cannot stay at the head of the queue and block the others.
        RemoveQueuedUnit(N(static_cast<float>(index)), queue);
        LaunchUnit(entry[1], entry[2], xUnit, OVXX::kNil, OVXX::kNil);
        return;
    }
}

void CharacterFactoryAI::RemoveQueuedUnit(const AIVariable& nIndex, const AIVariable& tQueue) {
    for (i32 k = 0; k < kEntrySize; ++k) {
        // The same index is removed each time, because the items behind move up by one after every
        // removal.
        table.removeAt(tQueue, nIndex);
    }
}

// [SECTION] Wave sequencing

namespace {

void SendToPlayers(const AIVariable& players, const char* event, const AIVariable* value) {
    const i32 count = OVXX::ToCount(table.getSize(players));
    for (i32 i = 0; i < count; ++i) {
        const AIVariable id = At(players, i);
        // A null pointer means the event has no third argument, which is not the same as sending
        // one that is nil.
        if (value != nullptr) {
            peltoEventManager::sendEventToEventManager(S(event), id, *value);
        } else {
            peltoEventManager::sendEventToEventManager(S(event), id);
        }
    }
}

}  // namespace

void CharacterFactoryAI::UpdateWaves() {
    // The first item of the table is the time of the head entry, the earliest in the sorted queue.
    // At most one unit leaves per frame from here, so a group due at one moment is spread over
    // several frames.
    const AIVariable first = table.getFirst(Var("tUnitQueue"));
    if (!IsNil(first) && first <= Var("nCurrentTime")) {
        LaunchQueuedUnit(N(0.0f));
    }
    // The boat mini-game hand-over: once no worker is out, every power
    // manager is asked, and once all have answered the mini-game starts.
    if (Var("bWaitForMiniGameStart").IsTrue() && AreAllWorkersInPool()) {
        if (Var("bMiniGameWaitPower").IsTrue()) {
            if (AreAllPowerManagersReady()) {
                user.sendEvent(User0(), S("MainAI"), S("onSwitchtoBoatMiniGame"), Var("nMiniGameMalusWaveDifficulty"));
                Set("sMiniGameMessageID", S(""));
                Set("sMiniGameMessageType", S(""));
                // From waiting for the start to waiting for the mini-game itself. While
                // bWaitForMiniGame is set no wave begins; onLaunchBoatWave, onCancelBoatWave or
                // onLaunchNewMalusWave clears it.
                Set("bWaitForMiniGameStart", B(false));
                Set("bWaitForMiniGame", B(true));
                Set("bMiniGameWaitPower", B(false));
            }
        } else if (AreAllWorkersInPool()) {
            Set("bMiniGameWaitPower", B(true));
            if (LogOn()) {
                const AIVariable sizes = Var("htPoolSize");
                // With every worker in its pool, no path queue holds one. A
                // path without a queue has no count to add: the line says
                // how many there are.
                float entries = 0.0f;
                float noQueue = 0.0f;
                const AIVariable paths = Var("htPaths");
                for (i32 i = 0; i < OVXX::ToCount(hashtable.getSize(paths)); ++i) {
                    const AIVariable hPath = hashtable.getAt(paths, N(static_cast<float>(i)));
                    for (const char* kind : {"CharacterWorkerAI", "CharacterSuperWorkerAI"}) {
                        const AIVariable count = korvaPath::getQueueEntryCount(hPath, S(kind));
                        if (count.type != AIVariable::kTypeNumber) {
                            noQueue += 1.0f;
                            // The path is counted once as having no queue, so the search for the
                            // second kind of worker is left out.
                            break;
                        }
                        entries += count.ToNumber();
                    }
                }
                const AIVariable missing =
                    noQueue > 0.0f
                        ? AIVariable::Concat(AIVariable::Concat(S(" (paths without a queue: "), N(noQueue)), S(")"))
                        : S("");
                OVXX::log.message(S("[WAVES] CharacterFactoryAI: boat mini-game asked, workers in their pool: "),
                                  hashtable.getSize(Var("htWorkerPool")), S("/"), hashtable.get(sizes, S("Worker")),
                                  S(", super workers: "), hashtable.getSize(Var("htSuperWorkerPool")), S("/"),
                                  N(Num(hashtable.get(sizes, S("SuperWorker")))), S(", their path queue entries: "),
                                  N(entries), missing);
            }
            // Asked after bMiniGameWaitPower is set, so the next frame looks at the answers and
            // does not ask again.
            AskPowerManagersForMiniGame();
        }
    }
    // The current wave has run its time. The comparison is negated, so a time that cannot be
    // compared counts as not yet over.
    if (!(Var("nCurrentTime") >= Var("nCurrentStartWaveTime") + Var("nCurrentWaveDuration")) ||
        !Var("bCurrentWavesSetLoaded").IsTrue()) {
        return;
    }
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"), OVXX::kNil);
    // No wave starts while the boat mini-game runs or is being prepared. The wave's time is over
    // all the same, so the next one follows in the first frame after the hold is lifted.
    if (peltoSave::getSessionBool(running, S("bBoatMiniGame")).IsTrue() || Var("bWaitForMiniGameStart").IsTrue() ||
        Var("bWaitForMiniGame").IsTrue()) {
        return;
    }
    // A retry follows an attempt that launched no wave, so no end is reported for it. Otherwise
    // the number sent is that of the finished wave counted from 1: launching wave 0 raised
    // nCurrentWave to 1, and 1 is sent when it ends.
    if (!Var("bRetryWave").IsTrue()) {
        const AIVariable players = Var("tPlayersIdTab");
        const i32 count = OVXX::ToCount(table.getSize(players));
        const AIVariable wave = Var("nCurrentWave");
        for (i32 i = 0; i < count; ++i) {
            const AIVariable id = At(players, i);
            peltoEventManager::sendEventToEventManager(S("onEndWave"), id, wave);
            peltoEventManager::sendEventToEventManager(S("onEndCurrentWave"), id);
        }
    }
    onLaunchNewWave();
}

void CharacterFactoryAI::onLaunchNewWave() {
    if (!Var("bCurrentWavesSetLoaded").IsTrue()) {
        return;
    }
    const AIVariable xSet = xml.getRootElement(Var("xCurrentWavesSetElement"));
    if (IsNil(xSet)) {
        OVXX::log.error(S("CharacterFactoryAI.onLaunchNewWave: incorrect xml file."));
        return;
    }
    const AIVariable nCount = xml.getElementChildCount(xSet);
    // nCurrentWave is the child to launch and stands one past the last when the set is used up:
    // with 3 waves that is 3. A looping set goes back to 0; another is unloaded, after which
    // UpdateWaves asks for no more waves until a set is started.
    if (Var("nCurrentWave") >= nCount) {
        if (!Var("bLoopCurrentWavesSet").IsTrue()) {
            Set("bCurrentWavesSetLoaded", B(false));
            if (LogOn()) {
                OVXX::log.warning(AIVariable::Concat(
                    S("[WAVES] CharacterFactoryAI.onLaunchNewWave: trying to launch unexisting wave "),
                    Var("nCurrentWave")));
            }
            return;
        }
        Set("nCurrentWave", N(0.0f));
    }
    const AIVariable xWave = xml.getElementChildAt(xSet, Var("nCurrentWave"));
    if (IsNil(xWave)) {
        return;  // an empty looping set
    }
    const AIVariable nDifficulty = string.toNumber(Attr(xWave, "Difficulty"));

    AIVariable nKind = korvaConstants::kWaveKindDefault;
    // Without a Kind attribute the wave is of the default kind. An unknown name is logged and
    // treated the same way, so a typing error still gives a wave.
    const AIVariable kindName = Attr(xWave, "Kind");
    if (!IsNil(kindName)) {
        nKind = hashtable.get(Var("htWaveKindNameToId"), kindName);
        if (IsNil(nKind)) {
            OVXX::log.error(AIVariable::Concat(S("[WAVES] Invalid wave kind: "), kindName));
            nKind = korvaConstants::kWaveKindDefault;
        }
    }

    // An element that cannot start counts as an empty wave, so the set
    // moves on after the retry delay.
    const auto skip = [&] {
        Set("nCurrentWave", Var("nCurrentWave") + 1.0f);
        Set("bRetryWave", B(false));
        // The last element of the set is reported as its end here as well, so the players do not
        // miss the event when that element cannot start.
        if (Var("nCurrentWave") == nCount) {
            const AIVariable name = Var("sCurrentWavesSetName");
            SendToPlayers(Var("tPlayersIdTab"), "onEndWavesSet", &name);
        }
        Set("nCurrentWaveDuration", Var("nTimeBeforeRetryWave"));
        Set("nCurrentStartWaveTime", Var("nCurrentTime"));
    };

    if (nKind == korvaConstants::kWaveKindDefault) {
        const AIVariable root = xml.getRootElement(Var("xWavesSettings"));
        const AIVariable xPool = xml.getElementFirstChildWithName(root, S("Pool"));
        if (IsNil(root) || IsNil(xPool)) {
            OVXX::log.error(
                S("[WAVES] CharacterFactoryAI.LaunchWaveFromDifficulty: incorrect wave config xml file. "
                  "Could not find pool"));
            skip();
            return;
        }
        const OVXX::AIResults<2> launched =
            LaunchWaveFromDifficulty(nDifficulty, Var("htWaveDifficultyCount"), xPool, N(0.0f));
        AIVariable nDuration = launched[0];
        // A duration of 0 stands for a wave that could not be launched. nCurrentWave then stays
        // where it is, and after nTimeBeforeRetryWave UpdateWaves tries the same element again,
        // with another random pick.
        if (nDuration > N(0.0f)) {
            Set("nCurrentWave", Var("nCurrentWave") + 1.0f);
            Set("bRetryWave", B(false));
            // The set is reported as ended when its last wave is launched, not when that wave runs
            // out.
            if (Var("nCurrentWave") == nCount) {
                const AIVariable name = Var("sCurrentWavesSetName");
                SendToPlayers(Var("tPlayersIdTab"), "onEndWavesSet", &name);
            }
            if (Var("bObjectiveWaveEnable").IsTrue()) {
                user.sendEvent(User0(), S("MissionManagerAI"), S("onIncrementValueForObjective"), N(1.0f));
            }
        } else {
            Set("bRetryWave", B(true));
            nDuration = Var("nTimeBeforeRetryWave");
        }
        Set("nCurrentWaveDuration", nDuration);
        Set("nCurrentStartWaveTime", Var("nCurrentTime"));
        return;
    }
    // A boat wave launches nothing yet. Its message, its difficulty and the malus difficulty, 2 if
    // none is written, are stored, and the flag makes UpdateWaves begin the hand-over.
    // LaunchBoatWave later uses the difficulty and sets the wave's time. The wave counter moves on
    // here, so a cancelled mini-game is not asked for again.
    if (nKind == korvaConstants::kWaveKindBoat) {
        Set("sMiniGameMessageID", Attr(xWave, "MessageID"));
        Set("sMiniGameMessageType", Attr(xWave, "Type"));
        const AIVariable duration = string.toNumber(Attr(xWave, "Duration"));
        Set("nMiniGameMessageDuration", IsNil(duration) ? N(0.0f) : duration);
        const AIVariable malus = string.toNumber(Attr(xWave, "MalusDifficulty"));
        Set("nMiniGameMalusWaveDifficulty", IsNil(malus) ? N(2.0f) : malus);
        Set("nCurrentWave", Var("nCurrentWave") + 1.0f);
        Set("bWaitForMiniGameStart", B(true));
        Set("nNextBoatDifficulty", nDifficulty);
        return;
    }
    OVXX::log.error(
        AIVariable::Concat(S("[WAVES] CharacterFactoryAI.LaunchWaveFromDifficulty: incorrect wave kind: "), nKind));
    skip();
}

OVXX::AIResults<2> CharacterFactoryAI::LaunchWaveFromDifficulty(const AIVariable& nDifficulty,
                                                                const AIVariable& htDifficultyCount,
                                                                const AIVariable& xPool,
                                                                const AIVariable& nOptionalGroups) {
    // The first result is the duration in seconds and the second the number of units queued. Both
    // stay 0 on the early exits, which callers take as no wave.
    OVXX::AIResults<2> result;
    result[0] = N(0.0f);
    result[1] = N(0.0f);
    const AIVariable xRoot = xml.getRootElement(Var("xWavesSettings"));
    if (IsNil(xRoot)) {
        OVXX::log.error(S("[WAVES] CharacterFactoryAI.LaunchWaveFromDifficulty: incorrect wave config xml file."));
        return result;
    }
    // The counts are keyed by the text of the difficulty, as CountWaveDifficulties wrote it.
    const AIVariable sKey = Text(nDifficulty);
    if (!hashtable.contains(htDifficultyCount, sKey).IsTrue()) {
        if (WarnOn()) {
            OVXX::log.warning(AIVariable::Concat(
                S("[WAVES] CharacterFactoryAI.LaunchWaveFromDifficulty: no waves found for this difficulty "),
                nDifficulty));
        }
        return result;
    }
    const AIVariable xUnitTypes = xml.getElementFirstChildWithName(xRoot, S("WaveUnitTypes"));
    if (IsNil(xUnitTypes)) {
        OVXX::log.error(S("[WAVES] CharacterFactoryAI.LaunchWaveFromDifficulty: no unit Type description."));
        return result;
    }

    // Picks one of the waves of this difficulty, each with about the same chance. With 4 waves and
    // a random number of 0.62 the product is 2.48 and the pick is 2, the third. The upper limit
    // below 1 keeps the pick from reaching 4.
    const AIVariable r = math.random(N(0.0f), N(1.0f - 0.000001f));
    const AIVariable nIndexInDifficulty = math.floor(r * hashtable.get(htDifficultyCount, sKey));
    // The position in the whole pool is the pick plus the counts of the keys before this one:
    // after 3 waves of a first difficulty, pick 2 is wave 5. In this method it only serves the
    // debug text; the wave itself is found by the walk below.
    const i32 p = OVXX::ToCount(hashtable.getIndex(htDifficultyCount, sKey));
    AIVariable nWaveIndex = nIndexInDifficulty;
    for (i32 i = 0; i < p; ++i) {
        nWaveIndex = nWaveIndex + hashtable.getAt(htDifficultyCount, N(static_cast<float>(i)));
    }
    if (LogOn()) {
        OVXX::log.message(S("[WAVES] CharacterFactoryAI.LaunchWaveFromDifficulty: "), Var("nCurrentWave") + 1.0f,
                          S(") Wave "), nIndexInDifficulty + 1.0f, S(" for difficulty "), nDifficulty,
                          S(" is launching."));
    }
    // The k-th wave of that difficulty: on a pool grouped in key order it
    // is the wave at nWaveIndex.
    AIVariable xWave = OVXX::kNil;
    i32 k = OVXX::ToCount(nIndexInDifficulty);
    for (AIVariable w = xml.getElementFirstChildWithName(xPool, S("Wave")); !IsNil(w);
         w = xml.getElementNextSiblingWithName(w, S("Wave"))) {
        // k goes down only on waves of the right difficulty, since the second test is not reached
        // for the others. With a pick of 2, two matching waves are passed and the third is taken.
        if (Text(Attr(w, "Difficulty")) == sKey && k-- == 0) {
            xWave = w;
            break;
        }
    }
    const AIVariable enemies = Var("htEnemiesInCurrentWave");
    // The counts describe one wave, so they start again before its groups are added.
    ResetWaveContent(enemies);

    AIVariable nDuration = IsNil(xWave) ? OVXX::kNil : string.toNumber(Attr(xWave, "Duration"));
    if (!IsNil(xWave) && !(nDuration > N(0.0f))) {
        nDuration = N(0.0f);  // absent, not a number or negative
    }
    float nUnitCount = 0.0f;
    const AIVariable queue = Var("tUnitQueue");
    for (AIVariable g = xml.getElementFirstChildWithName(xWave, S("UnitGroup")); !IsNil(g);
         g = xml.getElementNextSiblingWithName(g, S("UnitGroup"))) {
        // Each group is sorted into the main queue by its own times, so the groups of a wave
        // overlap as the data says. A refused group is left out and the rest of the wave is still
        // launched.
        const OVXX::AIResults<2> group = LaunchUnitGroup(g, xUnitTypes, queue, OVXX::kNil);
        if (group[0] < N(0.0f)) {
            continue;
        }
        // Counted under the type the group finally got, which an alias may have changed from the
        // one written in the wave.
        hashtable.set(enemies, group[1], hashtable.get(enemies, group[1]) + group[0]);
        nUnitCount += Num(group[0]);
    }
    if (!IsNil(nOptionalGroups) && nOptionalGroups > N(0.0f)) {
        if (LogOn()) {
            OVXX::log.message(AIVariable::Concat(AIVariable::Concat(S("[WAVES] We launch "), nOptionalGroups),
                                                 S(" optionnal unit groups.")));
        }
        float left = Num(nOptionalGroups);
        for (AIVariable g = xml.getElementFirstChildWithName(xWave, S("OptionnalUnitGroup")); !IsNil(g) && left > 0;
             g = xml.getElementNextSiblingWithName(g, S("OptionnalUnitGroup"))) {
            LaunchUnitGroup(g, xUnitTypes, queue, OVXX::kNil);
            left -= 1.0f;
        }
    }
    if (Var("bUpdateHUDDebug").IsTrue()) {
        AIVariable info = S("Wave ");
        for (const AIVariable& part : {Var("nCurrentWave"), S("(Diff/Num/Dur): "), nDifficulty, S("|"),
                                       nIndexInDifficulty, S("|"), nDuration, S(" . "), nWaveIndex}) {
            info = AIVariable::Concat(info, part);
        }
        SetLabel("HUDCharacterDebug.Label_WaveInfo", info);
        AIVariable content = S("WaveContent (W/P/U/T/SP): ");
        const char* const types[] = {"Worker", "Priest", "Urn", "SiegeTower", "SuperPriest"};
        for (int i = 0; i < 5; ++i) {
            if (i > 0) {
                content = AIVariable::Concat(content, S("/"));
            }
            content = AIVariable::Concat(content, hashtable.get(enemies, S(types[i])));
        }
        SetLabel("HUDCharacterDebug.Label_WaveContent", content);
    }
    // Checks that the times in the queue do not decrease. Every fourth item is a time; 5, 8, 8, 12
    // passes, as equal times are allowed. LaunchQueuedUnit depends on this order.
    if (WarnOn()) {
        const i32 size = OVXX::ToCount(table.getSize(queue));
        AIVariable previous = N(-1.0f);
        for (i32 i = 0; i < size; i += kEntrySize) {
            const AIVariable t = At(queue, i);
            if (previous > t) {
                OVXX::log.error(S("Table tUnitQueue seems corrupted."));
            }
            previous = t;
        }
    }
    result[0] = nDuration;
    result[1] = N(nUnitCount);
    return result;
}

AIVariable CharacterFactoryAI::GetWaveElement(const AIVariable& nIndex, const AIVariable& xPool) {
    AIVariable x = xml.getElementFirstChildWithName(xPool, S("Wave"));
    // Counts through the Wave elements only, so other elements in the pool do not shift the index.
    // An index past the end gives nil.
    for (float i = 0.0f; !IsNil(x) && i < Num(nIndex); i += 1.0f) {
        x = xml.getElementNextSiblingWithName(x, S("Wave"));
    }
    return x;
}

void CharacterFactoryAI::ResetWaveContent(const AIVariable& htCounts) {
    for (const char* type : {"Worker", "Urn", "Priest", "SiegeTower", "Boat"}) {
        hashtable.set(htCounts, S(type), N(0.0f));
    }
}

int CharacterFactoryAI::onNextWave(int, const AIVariable*) {
    // Starts the next wave at once, without waiting for the current one to run out and without the
    // end-of-wave events that UpdateWaves sends.
    onLaunchNewWave();
    return 0;
}

int CharacterFactoryAI::onUpdateCurrentTime(int count, const AIVariable* arguments) {
    // Queue entries and the start of the wave are stored as absolute times. A jump forward makes
    // the entries passed over due immediately, and they then leave at most one per frame.
    Set("nCurrentTime", Arg(count, arguments, 0));
    return 0;
}

int CharacterFactoryAI::onEnableWaveObjective(int count, const AIVariable* arguments) {
    Set("bObjectiveWaveEnable", Arg(count, arguments, 0));
    return 0;
}

int CharacterFactoryAI::onWaveObjectiveLastWave(int, const AIVariable*) {
    // The objective is reported by onDestroy when the last active unit leaves and the main queue
    // is empty. Nothing is checked here, so the report comes with a unit that leaves after this
    // event.
    Set("bWaveObjectiveWaitLastCharacter", B(true));
    return 0;
}

int CharacterFactoryAI::onAddPlayer(int count, const AIVariable* arguments) {
    const AIVariable id = Arg(count, arguments, 0);
    const AIVariable players = Var("tPlayersIdTab");
    // A player is entered once. The order of entry matters: the position decides the pair in
    // tPlayersArcanes and which alias table is used. LoadWavesSettings goes through this list, so
    // the players have to be added before the level is loaded.
    if (!table.contains(players, id).IsTrue()) {
        table.add(players, id);
        // False until the player's power manager has answered; AreAllPowerManagersReady waits for
        // this entry too.
        hashtable.add(Var("htPowerManagerReadyForMinigame"), Text(id), B(false));
    }
    return 0;
}

// [SECTION] Siege tower waves

namespace {

// Writes the key whether it is there or not.
void Put(const AIVariable& ht, const AIVariable& key, const AIVariable& value) {
    if (hashtable.contains(ht, key).IsTrue()) {
        hashtable.set(ht, key, value);
    } else {
        hashtable.add(ht, key, value);
    }
}

// A duration from data: not a finite number or negative counts as 0.
float Duration(const AIVariable& value) {
    const float d = value.type == AIVariable::kTypeNumber ? value.GetNumber() : 0.0f;
    // The finite test comes first, so infinity does not pass as a positive number. A wave timed by
    // it would not end.
    return std::isfinite(d) && d > 0.0f ? d : 0.0f;
}

}  // namespace

// (hTower, nDifficulty) The tower at its path's end becomes a spawn point
// of the path linked to its own. A difficulty without tower waves is
// asked for again every nTimeBeforeRetryWave.
int CharacterFactoryAI::onLaunchNewTowerWave(int count, const AIVariable* arguments) {
    const AIVariable hTower = Arg(count, arguments, 0);
    const AIVariable nDifficulty = Arg(count, arguments, 1);
    const AIVariable sID = object.getIDString(hTower);
    // Only a unit in play can become a spawn point. An event that comes after the tower has left
    // is ignored.
    if (IsNil(sID) || !hashtable.contains(Var("htActiveEnemiesType"), sID).IsTrue()) {
        return 0;
    }
    const AIVariable hCurrent = object.getAIVariable(hTower, S("CharacterAI"), S("hCurrentPath"));
    // From the tower's path to its ID, from there to its name, then to the linked name and at
    // last, below, to the handle of the linked path. Links are stored by name, which is why the
    // way is so long.
    const AIVariable sPath = hashtable.get(Var("htPathNameByHashCode"), object.getIDString(hCurrent));
    const AIVariable sLinked = hashtable.get(Var("htPathLinks"), sPath);
    if (IsNil(sLinked)) {
        if (WarnOn()) {
            OVXX::log.warning(S("[WAVES] CharacterFactoryAI.onLaunchNewTowerWave: no path linked to the tower path"),
                              sPath);
        }
        return 0;
    }
    const AIVariable hPath = hashtable.get(Var("htPaths"), sLinked);
    if (IsNil(hPath)) {
        if (WarnOn()) {
            OVXX::log.warning(S("[WAVES] CharacterFactoryAI.onLaunchNewTowerWave: no path "), sLinked,
                              S(" found for the current tower wave"));
        }
        return 0;
    }
    // Both entries are made before the wave is queued: LaunchQueuedTowerUnit drops entries whose
    // tower is not in the first table and reads the tower's handle from the second. Put is used
    // because the same tower may be announced again.
    Put(Var("htActiveTowersPaths"), sID, hPath);
    Put(Var("htActiveTowers"), sID, hTower);
    float nDuration = Duration(launchTowerWaveFromDifficulty(hTower, nDifficulty));
    if (!(nDuration > 0.0f)) {
        nDuration = Duration(Var("nTimeBeforeRetryWave"));
    }
    // The tower's own clock starts at 0, and the times of the units just queued count from it.
    Put(Var("htActiveTowerWavesTimes"), sID, N(0.0f));
    Put(Var("htActiveTowerWavesDuration"), sID, N(nDuration));
    // Stored after the launch on purpose: launchTowerWaveFromDifficulty takes an entry here as a
    // sign that this tower has already been warned about. Moved before the call, the warning would
    // not appear.
    Put(Var("htActiveTowerWaveDifficulty"), sID, nDifficulty);
    return 0;
}

AIVariable CharacterFactoryAI::launchTowerWaveFromDifficulty(const AIVariable& hTower, const AIVariable& nDifficulty) {
    const AIVariable xRoot = xml.getRootElement(Var("xWavesSettings"));
    if (IsNil(xRoot)) {
        OVXX::log.error(S("[WAVES] CharacterFactoryAI.LaunchWaveFromDifficulty: incorrect wave config xml file."));
        return N(0.0f);
    }
    const AIVariable sKey = Text(nDifficulty);
    const AIVariable counts = Var("htTowerWaveDifficultyCount");
    if (!hashtable.contains(counts, sKey).IsTrue()) {
        // Once per tower: its retries find its difficulty already kept.
        if (WarnOn() && !hashtable.contains(Var("htActiveTowerWaveDifficulty"), object.getIDString(hTower)).IsTrue()) {
            OVXX::log.warning(
                S("[WAVES] CharacterFactoryAI.launchTowerWaveFromDifficulty: no tower waves found for this "
                  "difficulty"));
        }
        return N(0.0f);
    }
    const AIVariable xTypes = xml.getElementFirstChildWithName(xRoot, S("WaveUnitTypes"));
    if (IsNil(xTypes)) {
        OVXX::log.error(S("[WAVES] CharacterFactoryAI.LaunchWaveFromDifficulty: no unit Type description."));
        return N(0.0f);
    }
    const AIVariable nIndex = SelectTowerWaveIndex(sKey);
    AIVariable xWave = SelectWaveFromIndex(nIndex);
    // SelectTowerWaveIndex supposes a pool grouped in key order. If the wave at that index has
    // another difficulty, the counts added there are taken off again: with counts 3 and 4, index 4
    // for the second key gives back pick 1, and the second wave of that difficulty is searched
    // for.
    if (!IsNil(xWave) && !(Text(Attr(xWave, "Difficulty")) == sKey)) {
        // A pool not grouped in key order: the k-th wave of the difficulty.
        float k = Num(nIndex);
        const i32 p = OVXX::ToCount(hashtable.getIndex(counts, sKey));
        for (i32 i = 0; i < p; ++i) {
            k -= Num(hashtable.getAt(counts, N(static_cast<float>(i))));
        }
        xWave = OVXX::kNil;
        const AIVariable xPool = xml.getElementFirstChildWithName(xRoot, S("SiegeTowerPool"));
        for (AIVariable w = xml.getElementFirstChildWithName(xPool, S("Wave")); !IsNil(w);
             w = xml.getElementNextSiblingWithName(w, S("Wave"))) {
            if (Text(Attr(w, "Difficulty")) == sKey) {
                // k is a whole number held in a float, so below 0.5 means 0.
                if (k < 0.5f) {
                    xWave = w;
                    break;
                }
                k -= 1.0f;
            }
        }
    }
    const float nDuration = IsNil(xWave) ? 0.0f : Duration(string.toNumber(Attr(xWave, "Duration")));
    const AIVariable queue = Var("tUnitQueueFromTower");
    for (AIVariable g = xml.getElementFirstChildWithName(xWave, S("UnitGroup")); !IsNil(g);
         g = xml.getElementNextSiblingWithName(g, S("UnitGroup"))) {
        // The tower makes these times relative to its clock, which the caller sets back at the
        // start of each wave.
        LaunchUnitGroup(g, xTypes, queue, hTower);
    }
    return N(nDuration);
}

AIVariable CharacterFactoryAI::SelectTowerWaveIndex(const AIVariable& sKey) {
    const AIVariable counts = Var("htTowerWaveDifficultyCount");
    // The pick within the difficulty, then the offset of the waves before it. With counts of 3 and
    // 4 for two keys, a random number of 0.5 for the second gives floor(2) = 2, and 3 + 2 = 5 is
    // the index in the pool.
    const AIVariable r = math.random(N(0.0f), N(1.0f - 0.000001f));
    AIVariable nIndex = math.floor(r * hashtable.get(counts, sKey));
    const i32 p = OVXX::ToCount(hashtable.getIndex(counts, sKey));
    for (i32 i = 0; i < p; ++i) {
        nIndex = nIndex + hashtable.getAt(counts, N(static_cast<float>(i)));
    }
    return nIndex;
}

AIVariable CharacterFactoryAI::SelectWaveFromIndex(const AIVariable& nIndex) {
    const AIVariable xRoot = xml.getRootElement(Var("xWavesSettings"));
    if (IsNil(xRoot)) {
        OVXX::log.error(S("CharacterFactoryAI.LoadWavesSettings: incorrect xml file."));
        return OVXX::kNil;
    }
    const AIVariable xPool = xml.getElementFirstChildWithName(xRoot, S("SiegeTowerPool"));
    if (IsNil(xPool)) {
        OVXX::log.error(S("CharacterFactoryAI.SelectWaveFromIndex: incorrect tower wave config xml file."));
        return OVXX::kNil;
    }
    return GetWaveElement(nIndex, xPool);
}

void CharacterFactoryAI::UpdateTowerWaves() {
    // The towers' waves and their clocks stand still while the boat mini-game is prepared or
    // running, as the main waves do in UpdateWaves. Units already queued for a tower wait too.
    if (Var("bWaitForMiniGameStart").IsTrue() || Var("bWaitForMiniGame").IsTrue()) {
        return;
    }
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"), OVXX::kNil);
    if (peltoSave::getSessionBool(running, S("bBoatMiniGame")).IsTrue()) {
        return;
    }
    const AIVariable paths = Var("htActiveTowersPaths");
    const AIVariable times = Var("htActiveTowerWavesTimes");
    const AIVariable durations = Var("htActiveTowerWavesDuration");
    const float dt = Num(application.getLastFrameTime());
    const i32 towers = OVXX::ToCount(hashtable.getSize(paths));
    for (i32 i = 0; i < towers; ++i) {
        const AIVariable sID = hashtable.getKeyAt(paths, N(static_cast<float>(i)));
        // Each tower has its own clock. When it passes the wave's duration, the next wave of the
        // same difficulty is queued and the clock starts again with this frame's time, so that
        // this frame counts for the new wave.
        float t = Num(hashtable.get(times, sID)) + dt;
        if (t > Duration(hashtable.get(durations, sID))) {
            t = dt;
            float nDuration = Duration(launchTowerWaveFromDifficulty(
                hashtable.get(Var("htActiveTowers"), sID), hashtable.get(Var("htActiveTowerWaveDifficulty"), sID)));
            // No wave was found, so the retry delay serves as duration and the tower asks again
            // after it.
            if (!(nDuration > 0.0f)) {
                nDuration = Duration(Var("nTimeBeforeRetryWave"));
            }
            Put(durations, sID, N(nDuration));
        }
        Put(times, sID, N(t));
    }
    const AIVariable queue = Var("tUnitQueueFromTower");
    i32 i = 0;
    // The queue is not sorted, so it is searched to the end. When an entry is removed the next one
    // moves to the same place and i stays; otherwise i goes to the next entry. The loop ends
    // because LaunchQueuedTowerUnit returns true only after it has removed an entry, a rule to
    // keep when it is changed.
    while (i < OVXX::ToCount(table.getSize(queue))) {
        if (!LaunchQueuedTowerUnit(N(static_cast<float>(i)))) {
            i += kEntrySize;
        }
    }
}

bool CharacterFactoryAI::LaunchQueuedTowerUnit(const AIVariable& nIndex) {
    const AIVariable queue = Var("tUnitQueueFromTower");
    const i32 index = OVXX::ToCount(nIndex);
    if (index < 0 || index + kEntrySize > OVXX::ToCount(table.getSize(queue))) {
        return false;
    }
    const auto entry = table.getRangeAt(queue, nIndex, N(static_cast<float>(kEntrySize)));
    // A siege tower needs a free path of its own and cannot start from another tower, so the entry
    // is discarded.
    if (Text(entry[1]) == "SiegeTower") {
        if (WarnOn()) {
            OVXX::log.warning(S("[WAVES] CharacterFactoryAI: try to launch wood tower from another wood tower."));
        }
        RemoveQueuedUnit(nIndex, queue);
        return true;
    }
    const AIVariable sID = entry[2];
    const AIVariable paths = Var("htActiveTowersPaths");
    // The tower is gone or no longer a spawn point, so its remaining units are discarded one after
    // the other.
    if (!hashtable.contains(paths, sID).IsTrue()) {
        RemoveQueuedUnit(nIndex, queue);
        return true;
    }
    const AIVariable hPath = hashtable.get(paths, sID);
    // Where on the linked path the units appear: the StartPercentage of the link as a factor,
    // stored under the ID of that path.
    const AIVariable nStartFactor = hashtable.get(Var("htLinkedPathsStartFactor"), object.getIDString(hPath));
    // Compared with the tower's own clock. A unit not yet due stays and the search goes on behind
    // it.
    if (entry[0] > hashtable.get(Var("htActiveTowerWavesTimes"), sID)) {
        return false;
    }
    const AIVariable document = Var("xCurrentUnitXmElement");
    if (!xml.createFromString(document, entry[3]).IsTrue()) {
        OVXX::log.error(S("createFromString failed"));
        return false;
    }
    const AIVariable xUnit = xml.getRootElement(document);
    // The tower's final angle is passed on to the unit, whose model receives it with its start
    // event.
    const AIVariable nFinalAngle =
        object.getAIVariable(hashtable.get(Var("htActiveTowers"), sID), S("CharacterWoodTowerAI"), S("nFinalAngle"));
    RemoveQueuedUnit(nIndex, queue);
    LaunchUnit(entry[1], hPath, xUnit, nStartFactor, nFinalAngle);
    return true;
}

// [SECTION] Malus and boat waves

namespace {

// The opponent's player number: (first player id mod 2) + 1.
float MalusTarget(const AIVariable& players) {
    // A first player with id 0 gives 1, and one with id 1 gives 2. An id that is not a finite
    // number falls back to 1.
    const float id = Num(table.getFirst(players));
    const float target = std::fmod(id, 2.0f) + 1.0f;
    return std::isfinite(target) ? target : 1.0f;
}

}  // namespace

bool CharacterFactoryAI::AreAllWorkersInPool() {
    // A worker in play is missing from its pool, so the pool is compared with the size planned by
    // LoadEnemy. Super workers are compared only in a level that has an entry for them.
    const AIVariable sizes = Var("htPoolSize");
    if (!(Num(hashtable.getSize(Var("htWorkerPool"))) == Num(hashtable.get(sizes, S("Worker"))))) {
        return false;
    }
    return !hashtable.contains(sizes, S("SuperWorker")).IsTrue() ||
           Num(hashtable.getSize(Var("htSuperWorkerPool"))) == Num(hashtable.get(sizes, S("SuperWorker")));
}

bool CharacterFactoryAI::AreAllPowerManagersReady() {
    const AIVariable ready = Var("htPowerManagerReadyForMinigame");
    const i32 count = OVXX::ToCount(hashtable.getSize(ready));
    // One answer still false is enough to wait. With no player entered there is nothing to wait
    // for and the result is true.
    for (i32 i = 0; i < count; ++i) {
        if (!hashtable.getAt(ready, N(static_cast<float>(i))).IsTrue()) {
            return false;
        }
    }
    return true;
}

void CharacterFactoryAI::AskPowerManagersForMiniGame() {
    const AIVariable ready = Var("htPowerManagerReadyForMinigame");
    // The old answers are cleared for all players before the first one is asked: a power manager
    // may answer while it is handling the event, and clearing afterwards would lose that answer.
    const i32 count = OVXX::ToCount(hashtable.getSize(ready));
    for (i32 i = 0; i < count; ++i) {
        hashtable.set(ready, hashtable.getKeyAt(ready, N(static_cast<float>(i))), B(false));
    }
    const AIVariable sceneHandle = Scene();
    const AIVariable players = Var("tPlayersIdTab");
    const i32 playerCount = OVXX::ToCount(table.getSize(players));
    for (i32 i = 0; i < playerCount; ++i) {
        // The object of a player is found by a tag made of "Player" and the id, such as Player0.
        const AIVariable tag = AIVariable::Concat(S("Player"), At(players, i));
        object.sendEvent(scene.getTaggedObject(sceneHandle, tag), S("PowerManagerAI"), S("onAskMiniGameStart"));
    }
}

int CharacterFactoryAI::onPowerReadyForMiniGame(int count, const AIVariable* arguments) {
    const AIVariable key = Text(Arg(count, arguments, 0));
    const AIVariable ready = Var("htPowerManagerReadyForMinigame");
    // An answer from an id that onAddPlayer did not enter is ignored, so it cannot add an entry to
    // the table that is checked.
    if (hashtable.contains(ready, key).IsTrue()) {
        hashtable.set(ready, key, B(true));
    }
    return 0;
}

int CharacterFactoryAI::onLaunchBoatWave(int, const AIVariable*) {
    LaunchBoatWave();
    // The mini-game has its boats, so the hold on the waves is lifted. LaunchBoatWave has set a
    // new start and duration by then, and the next wave of the set comes after the boats' time.
    Set("bWaitForMiniGame", B(false));
    return 0;
}

void CharacterFactoryAI::LaunchBoatWave() {
    const AIVariable xPool = xml.getElementFirstChildWithName(xml.getRootElement(Var("xWavesSettings")), S("BoatPool"));
    const OVXX::AIResults<2> launched =
        LaunchWaveFromDifficulty(Var("nNextBoatDifficulty"), Var("htBoatWaveDifficultyCount"), xPool, OVXX::kNil);
    // The mini-game is told how many boats to expect, taken from the number of units queued for
    // the wave. Num makes sure a number is sent.
    object.sendEvent(GetLinkedObject(), S("BoatMiniGameAI"), S("onSetMaxBoat"), N(Num(launched[1])));
    Set("nCurrentWaveDuration", N(Duration(launched[0])));
    Set("nCurrentStartWaveTime", Var("nCurrentTime"));
}

int CharacterFactoryAI::onCancelBoatWave(int, const AIVariable*) {
    // The counter was already moved past the boat wave when it was announced, so UpdateWaves goes
    // on with the element after it.
    Set("bWaitForMiniGame", B(false));
    return 0;
}

// (nDifficulty) At most one malus wave runs and one waits; a stronger
// request replaces the waiting one.
int CharacterFactoryAI::onLaunchNewMalusWave(int count, const AIVariable* arguments) {
    const AIVariable nDifficulty = Arg(count, arguments, 0);
    Set("bWaitForMiniGame", B(false));
    const AIVariable pending = Var("tCurrentMalusWaveDifficulty");
    // Place 0 of the list is the wave that runs and place 1 the one that waits. An empty list
    // means a request starts at once. With 8 running, a request of 5 waits; a following 7 is
    // greater than 5 and takes its place, while a following 4 is dropped.
    if (table.isEmpty(pending).IsTrue()) {
        LaunchMalusWave(nDifficulty, B(true));
        return 0;
    }
    if (table.getSize(pending) == 1.0f) {
        QueueMalusWave(nDifficulty, B(false));
    } else if (nDifficulty > table.getLast(pending)) {
        QueueMalusWave(nDifficulty, B(true));
    }
    return 0;
}

void CharacterFactoryAI::QueueMalusWave(const AIVariable& nDifficulty, const AIVariable& bReplace) {
    const AIVariable pending = Var("tCurrentMalusWaveDifficulty");
    if (bReplace.IsTrue()) {
        // Place 1 is the waiting wave; the running one at place 0 must not be touched, since
        // onEndMalusWave removes the first entry when it ends.
        table.setAt(pending, N(1.0f), nDifficulty);
    } else {
        table.add(pending, nDifficulty);
    }
    if (Var("nGameType") == korvaConstants::kGameTypeMultiVersus) {
        // The last argument is the place in the list counted from 1. A waiting wave is number 2;
        // LaunchMalusWave sends the size of the list for a wave that starts.
        user.sendEvent(User0(), S("HUDInGame"), S("onLaunchMalusWave"), N(MalusTarget(Var("tPlayersIdTab"))),
                       nDifficulty, N(2.0f));
    }
}

// The wave's end is posted in real seconds: it comes also while the wave
// clock stands.
void CharacterFactoryAI::LaunchMalusWave(const AIVariable& nDifficulty, const AIVariable& bNewRequest) {
    const AIVariable xPool =
        xml.getElementFirstChildWithName(xml.getRootElement(Var("xWavesSettings")), S("MalusPool"));
    const OVXX::AIResults<2> launched =
        LaunchWaveFromDifficulty(nDifficulty, Var("htMalusWaveDifficultyCount"), xPool, N(0.0f));
    // The end is posted even when no wave was found and the duration is 0. onEndMalusWave is what
    // takes the entry off the list; without it the list would stay filled and later requests would
    // only wait.
    object.postEvent(GetLinkedObject(), N(Duration(launched[0])), S("CharacterFactoryAI"), S("onEndMalusWave"));
    if (LogOn()) {
        OVXX::log.message(S("[WAVES] CharacterFactoryAI::onLaunchNewMalusWave: MalusWave: "), nDifficulty);
    }
    const float target = MalusTarget(Var("tPlayersIdTab"));
    if (nDifficulty.type == AIVariable::kTypeNumber && nDifficulty == 24.0f) {
        Set("nNbMalusWaveByPlayer", Var("nNbMalusWaveByPlayer") + 1.0f);
        user.sendEvent(User0(), S("AchievementsAI"), S("onUpdateSpecificValueForAchievement"),
                       korvaConstants::kTrophyVersus, Var("nNbMalusWaveByPlayer"), N(target - 1.0f), B(false), B(true));
    }
    // True for a request that starts at once and is not in the list yet. onEndMalusWave passes
    // false, because the wave it starts has been in the list while waiting.
    if (bNewRequest.IsTrue()) {
        const AIVariable pending = Var("tCurrentMalusWaveDifficulty");
        table.add(pending, nDifficulty);
        if (Var("nGameType") == korvaConstants::kGameTypeMultiVersus) {
            user.sendEvent(User0(), S("HUDInGame"), S("onLaunchMalusWave"), N(target), nDifficulty,
                           table.getSize(pending));
        }
    }
}

int CharacterFactoryAI::onEndMalusWave(int, const AIVariable*) {
    const AIVariable pending = Var("tCurrentMalusWaveDifficulty");
    // The wave that ended is at the front. After its removal the waiting one, if there is one,
    // stands there and is launched from that place: a list of 8, 5 becomes 5. The HUD receives its
    // difficulty, or -1 when nothing follows.
    table.removeFirst(pending);
    AIVariable nNext = N(-1.0f);
    if (!table.isEmpty(pending).IsTrue()) {
        nNext = table.getFirst(pending);
        LaunchMalusWave(nNext, B(false));
    }
    if (Var("nGameType") == korvaConstants::kGameTypeMultiVersus) {
        user.sendEvent(User0(), S("HUDInGame"), S("onExchangeHUDMalus"), table.getFirst(Var("tPlayersIdTab")), nNext);
    }
    return 0;
}

// [SECTION] Commands to all units

namespace {

// A finite number, else a warning naming the handler.
bool FiniteArgument(const AIVariable& value, const char* handler) {
    // Lets the speed and colour handlers refuse a bad argument before they change a stored value.
    // A NaN ratio would otherwise pass into the speed of each unit launched afterwards.
    if (value.type == AIVariable::kTypeNumber && std::isfinite(value.GetNumber())) {
        return true;
    }
    OVXX::log.warning(S("[WAVES] CharacterFactoryAI."), S(handler), S(": refused, not a finite number"));
    return false;
}

// Each active unit receives the event on its kind model (model 0) or on
// the named model.
void Broadcast(const AIVariable& active, const char* model, const char* event, const AIVariable& argument) {
    const i32 count = OVXX::ToCount(hashtable.getSize(active));
    for (i32 i = 0; i < count; ++i) {
        const AIVariable unit = hashtable.getAt(active, N(static_cast<float>(i)));
        // A null model name means the model at index 0 of the unit, which differs from one kind to
        // another, so the name is asked for each unit.
        const AIVariable receiver = model != nullptr ? S(model) : object.getAIModelNameAt(unit, N(0.0f));
        object.sendEvent(unit, receiver, S(event), argument);
    }
}

}  // namespace

int CharacterFactoryAI::onSetSpeedRatio(int count, const AIVariable* arguments) {
    const AIVariable nPercent = Arg(count, arguments, 0);
    if (!FiniteArgument(nPercent, "onSetSpeedRatio")) {
        return 0;
    }
    // The argument is a percentage: 150 is stored as 1.5. With a maximum of 1.3 it is then cut to
    // 1.3. Units launched from now on use it through ReadProperties.
    Set("nIncreaseSpeedRatio", nPercent / 100.0f);
    if (Var("nIncreaseSpeedRatio") > Var("nMaxSpeedRatio")) {
        Set("nIncreaseSpeedRatio", Var("nMaxSpeedRatio"));
    }
    return 0;
}

int CharacterFactoryAI::onSetMaxSpeedRatio(int count, const AIVariable* arguments) {
    const AIVariable nPercent = Arg(count, arguments, 0);
    if (!FiniteArgument(nPercent, "onSetMaxSpeedRatio")) {
        return 0;
    }
    Set("nMaxSpeedRatio", nPercent / 100.0f);
    // A lower maximum also pulls down the ratio in force. Raising it later does not bring the old
    // ratio back.
    if (Var("nIncreaseSpeedRatio") > Var("nMaxSpeedRatio")) {
        Set("nIncreaseSpeedRatio", Var("nMaxSpeedRatio"));
    }
    return 0;
}

int CharacterFactoryAI::onIncreaseSpeedRatio(int count, const AIVariable* arguments) {
    const AIVariable nPercent = Arg(count, arguments, 0);
    if (!FiniteArgument(nPercent, "onIncreaseSpeedRatio")) {
        return 0;
    }
    // The percentage is added to the ratio and does not multiply it: 1.2 with 10 gives 1.3. A
    // negative argument slows the units down. The sum is limited by the maximum only.
    const AIVariable v = Var("nIncreaseSpeedRatio") + nPercent / 100.0f;
    Set("nIncreaseSpeedRatio", v <= Var("nMaxSpeedRatio") ? v : Var("nMaxSpeedRatio"));
    return 0;
}

int CharacterFactoryAI::onSetInputSpeedRatio(int count, const AIVariable* arguments) {
    const AIVariable nRatio = Arg(count, arguments, 0);
    if (FiniteArgument(nRatio, "onSetInputSpeedRatio")) {
        // A plain factor, not a percentage, and not limited by nMaxSpeedRatio. ReadProperties
        // applies it to boats as well.
        Set("nInputSpeedRatio", nRatio);
    }
    return 0;
}

// (nRed, nGreen, nBlue) The pulse cycle restarts with the colour, in 1/256.
int CharacterFactoryAI::onSpeedReductionFeedback(int count, const AIVariable* arguments) {
    AIVariable colour[3];
    // All three components are checked before the table is emptied, so a refused call leaves a
    // pulse already in progress as it is.
    for (int i = 0; i < 3; ++i) {
        colour[i] = Arg(count, arguments, i);
        if (!FiniteArgument(colour[i], "onSpeedReductionFeedback")) {
            return 0;
        }
    }
    const AIVariable data = Var("tSpeedReductionData");
    table.empty(data);
    for (const AIVariable& c : colour) {
        table.add(data, c / 256.0f);
    }
    // The table holds the colour in places 0 to 2, the pulse flag in 3 and the time spent in the
    // present phase in 4. False and 0 begin with the gap, so the first pulse comes after
    // nSpeedReductionTimeWithNoPulse.
    table.add(data, B(false));
    table.add(data, N(0.0f));
    return 0;
}

// A pause of nSpeedReductionTimeWithNoPulse, then one pulse of
// nSpeedReductionFxPulseDuration whose factor rises from 0 to 1 and back.
void CharacterFactoryAI::UpdateSpeedReductionPulse() {
    const AIVariable data = Var("tSpeedReductionData");
    // The table must have its five items before places 3 and 4 are read.
    if (Num(table.getSize(data)) < 5.0f) {
        return;
    }
    const auto items = table.getRangeAt(data, N(3.0f), N(2.0f));
    bool pulse = items[0].IsTrue();
    float t = Num(items[1]) + Num(application.getLastFrameTime());
    if (pulse) {
        const float duration = Num(Var("nSpeedReductionFxPulseDuration"));
        // The pulse is over, or its duration is no use as a divisor. Strength 0 is applied once
        // more so that no unit keeps a rest of the colour, and the gap begins.
        if (!(duration > 0.0f) || !std::isfinite(duration) || t > duration) {
            ApplySpeedReductionColor(N(0.0f));
            t = 0.0f;
            pulse = false;
        } else {
            const float k = t / duration;
            // The angle is in degrees. At k = 0 the cosine of -180 is -1 and w is 0; at k = 0.5
            // the cosine of 0 is 1 and w is 1; at k = 1 the cosine of 180 brings w back to 0. The
            // colour thus swells and fades without a jump.
            const float w = (Num(math.cos(N(k * 360.0f - 180.0f))) + 1.0f) * 0.5f;
            ApplySpeedReductionColor(N(w));
        }
    }
    if (!pulse && t > Num(Var("nSpeedReductionTimeWithNoPulse"))) {
        t = 0.0f;
        pulse = true;
    }
    // Flag and time are written back as a pair and the colour is left alone.
    table.setRangeAt(data, N(3.0f), B(pulse), N(t));
}

void CharacterFactoryAI::ApplySpeedReductionColor(const AIVariable& nFactor) {
    const AIVariable data = Var("tSpeedReductionData");
    const auto rgb = table.getRangeAt(data, N(0.0f), N(3.0f));
    const AIVariable active = Var("htActiveEnemies");
    const AIVariable types = Var("htActiveEnemiesType");
    const i32 count = OVXX::ToCount(hashtable.getSize(active));
    for (i32 i = 0; i < count; ++i) {
        // The same position is used for the unit and for its type, which works because LaunchUnit
        // and onDestroy change both tables together.
        const AIVariable position = N(static_cast<float>(i));
        SetCharacterMeshColor(hashtable.getAt(active, position), hashtable.getAt(types, position), rgb[0], rgb[1],
                              rgb[2], nFactor);
    }
}

int CharacterFactoryAI::onFreezeBuilding(int count, const AIVariable* arguments) {
    const AIVariable sBuilding = Arg(count, arguments, 0);
    const AIVariable frozen = Var("htFrozenBuildingsByBuilding");
    // Only buildings already in the table can be frozen, so an unknown name adds nothing. While
    // the flag is true LaunchQueuedUnit drops the units due on the building's paths.
    if (hashtable.contains(frozen, sBuilding).IsTrue()) {
        hashtable.set(frozen, sBuilding, B(true));
    }
    return 0;
}

int CharacterFactoryAI::onUnfreezeBuilding(int count, const AIVariable* arguments) {
    const AIVariable sBuilding = Arg(count, arguments, 0);
    const AIVariable frozen = Var("htFrozenBuildingsByBuilding");
    if (hashtable.contains(frozen, sBuilding).IsTrue()) {
        OVXX::log.message(S("Unfreeze building "), sBuilding);
        hashtable.set(frozen, sBuilding, B(false));
    }
    return 0;
}

// (bInRain, nCharacterIndex, nTotalTimeInRain, nLastTimeEnterRain)
int CharacterFactoryAI::onInRain(int count, const AIVariable* arguments) {
    const AIVariable key = Text(Arg(count, arguments, 1));
    const AIVariable entered = Var("htCharactersInRain");
    const AIVariable before = Var("htCharactersTimeInRain");
    // Leaving the rain removes both entries. The total is not computed here: the unit brings it
    // back as its third argument the next time it enters.
    if (!Arg(count, arguments, 0).IsTrue()) {
        hashtable.remove(entered, key);
        hashtable.remove(before, key);
        return 0;
    }
    if (hashtable.contains(entered, key).IsTrue()) {
        OVXX::log.warning(S("[Rain] character has entered rain without exiting it first"));
    }
    const AIVariable last = Arg(count, arguments, 3);
    // The two tables are written with the same key, because UpdateRainChallenge reads them by
    // common position. A time that is not a finite number counts as 0, and a second entry without
    // an exit replaces the first.
    Put(entered, key, Finite(last) ? last : N(0.0f));
    Put(before, key, N(Duration(Arg(count, arguments, 2))));
    return 0;
}

// Each unit in rain reports its total time in rain as it passes a whole
// multiple of 10 seconds.
void CharacterFactoryAI::UpdateRainChallenge() {
    const AIVariable entered = Var("htCharactersInRain");
    const i32 count = OVXX::ToCount(hashtable.getSize(entered));
    if (count == 0) {
        return;
    }
    const float now = Num(korvaGame::getElapsedInGameTime(B(false), B(false)));
    const float dt = Num(application.getLastFrameTime());
    const AIVariable before = Var("htCharactersTimeInRain");
    for (i32 i = 0; i < count; ++i) {
        const AIVariable position = N(static_cast<float>(i));
        // The time since the unit entered plus the time from earlier stays. Entered at 100 with 4
        // seconds before, at 106.01 the total is 10.01.
        const float total = (now - Num(hashtable.getAt(entered, position))) + Num(hashtable.getAt(before, position));
        // The part above the last multiple of 10 is at most one frame long only in the frame that
        // passes the multiple: 0.01 with a frame of 0.016 is reported, 0.026 in the next frame is
        // not. This makes one report without having to remember it.
        if (total - std::trunc(total / 10.0f) * 10.0f <= dt) {
            user.sendEvent(User0(), S("ChallengeAI"), S("onUpdateChallenge"), S("longWorkerSlowDown"), N(total));
        }
    }
}

// (bStart) Either way the factory leaves its state: inTsunami at the
// start, running at the end (once started since the last reset).
int CharacterFactoryAI::onFloodLaunched(int count, const AIVariable* arguments) {
    const bool start = Arg(count, arguments, 0).IsTrue();
    Set("bInTsunami", B(start));
    // Urns in play are counted at both ends of the flood: at the start to know whether there were
    // some, at the end to know how many are left.
    const AIVariable types = Var("htActiveEnemiesType");
    const i32 size = OVXX::ToCount(hashtable.getSize(types));
    float urns = 0.0f;
    for (i32 i = 0; i < size; ++i) {
        urns += Text(hashtable.getAt(types, N(static_cast<float>(i)))) == "Urn" ? 1.0f : 0.0f;
    }
    if (start) {
        // In this state the wave clock stands, while onEnterFrame still moves the units.
        SendStateChange(S("inTsunami"));
        Set("nNbActiveUrnWhenTsunamiStart", N(urns));
        return 0;
    }
    // A flood that ends after a reset and before the next onStart must not start the waves, hence
    // the test.
    if (Var("bStarted").IsTrue()) {
        SendStateChange(S("running"));
    }
    // Without an urn at the start none can have survived the flood, so 0 is reported.
    if (Var("nNbActiveUrnWhenTsunamiStart") == 0.0f) {
        urns = 0.0f;
    }
    user.sendEvent(User0(), S("AchievementsAI"), S("onUpdateSpecificValueForAchievement"),
                   korvaConstants::kTrophyTsunami, N(urns), N(2.0f), B(false), B(true));
    return 0;
}

int CharacterFactoryAI::onCutScene(int count, const AIVariable* arguments) {
    const AIVariable bCutScene = Arg(count, arguments, 0);
    // The beginning of a cut-scene makes the factory idle in any case; its end brings back running
    // only if onStart has come since the last reset. The units are told of both.
    if (bCutScene.IsTrue() || Var("bStarted").IsTrue()) {
        SendStateChange(S(bCutScene.IsTrue() ? "idle" : "running"));
    }
    NotifyCutSceneToEnemies(bCutScene);
    return 0;
}

// (bDefeat) The units' defeat.
int CharacterFactoryAI::onPlayEndGameAnim(int count, const AIVariable* arguments) {
    // The waves stop for good at the end of the game: nothing in this handler asks for running
    // again. The units in play then receive onEndGame with the outcome.
    SendStateChange(S("idle"));
    NotifyEndGameToEnemies(Arg(count, arguments, 0));
    return 0;
}

namespace {

void NotifyEnemies(const AIVariable& active, const char* event, const AIVariable& argument) {
    const i32 count = OVXX::ToCount(hashtable.getSize(active));
    for (i32 i = 0; i < count; ++i) {
        // A nil entry is logged and passed over, so one bad unit does not keep the others from
        // being told.
        const AIVariable unit = hashtable.getAt(active, N(static_cast<float>(i)));
        if (IsNil(unit)) {
            OVXX::log.warning(S("Character nil"));
            continue;
        }
        object.sendEvent(unit, S("CharacterAI"), S(event), argument);
    }
}

}  // namespace

void CharacterFactoryAI::NotifyCutSceneToEnemies(const AIVariable& bCutScene) {
    NotifyEnemies(Var("htActiveEnemies"), "onCutScene", bCutScene);
}

void CharacterFactoryAI::NotifyEndGameToEnemies(const AIVariable& bDefeat) {
    NotifyEnemies(Var("htActiveEnemies"), "onEndGame", bDefeat);
}

int CharacterFactoryAI::onSetAllCharacterVisible(int count, const AIVariable* arguments) {
    // The event goes to the specific model of each unit, since how a unit is shown depends on its
    // kind. It reaches units in play; those in the pools are not told.
    Broadcast(Var("htActiveEnemies"), nullptr, "onSetCharacterVisible", Arg(count, arguments, 0));
    return 0;
}

int CharacterFactoryAI::onSetSecondaryObjectsVisible(int count, const AIVariable* arguments) {
    const AIVariable bVisible = Arg(count, arguments, 0);
    Broadcast(Var("htActiveEnemies"), nullptr, "onShowSecondaryObject", bVisible);
    // The opposite of the last request is kept, because the event reaches only the units in play
    // at this moment.
    Set("bDoNotShowSecondaryObject", B(!bVisible.IsTrue()));
    return 0;
}

int CharacterFactoryAI::onEnableRagdoll(int count, const AIVariable* arguments) {
    // Ragdolls are handled by the common model, so the event names CharacterAI, unlike the
    // visibility and animation events.
    Broadcast(Var("htActiveEnemies"), "CharacterAI", "onEnableRagdoll", Arg(count, arguments, 0));
    return 0;
}

int CharacterFactoryAI::onEnableAnimation(int count, const AIVariable* arguments) {
    Broadcast(Var("htActiveEnemies"), nullptr, "onEnableAnimation", Arg(count, arguments, 0));
    return 0;
}

int CharacterFactoryAI::onShowDebugHUD(int, const AIVariable*) {
    if (!Var("bUpdateHUDDebug").IsTrue()) {
        return 0;
    }
    // Each event switches the overlay over. Nothing happens when onInit did not enable the
    // overlay, in which case its labels are not kept up to date.
    const bool shown = !Var("bDisplayDebugHUD").IsTrue();
    Set("bDisplayDebugHUD", B(shown));
    hud.setComponentVisible(hud.getComponent(User0(), S("HUDCharacterDebug.Container")), B(shown));
    return 0;
}

// [SECTION] Ragdoll registry

// (hCharacter) A unit already registered keeps its first time.
int CharacterFactoryAI::onRegisterRagdollCharacter(int count, const AIVariable* arguments) {
    const AIVariable hCharacter = Arg(count, arguments, 0);
    const AIVariable sID = object.getIDString(hCharacter);
    if (sID.type != AIVariable::kTypeString) {
        OVXX::log.error(S("[WAVES] CharacterFactoryAI.onRegisterRagdollCharacter: not a unit"));
        return 0;
    }
    const AIVariable units = Var("htCharacterInRagdoll");
    // Unit and time are entered together under one key, since onCheckRagdollCharacter takes both
    // from the same position. Keeping the first time stops a unit from prolonging its stay by
    // registering again.
    if (!hashtable.contains(units, sID).IsTrue()) {
        hashtable.add(units, sID, hCharacter);
        hashtable.add(Var("htCharacterInRagdollTime"), sID, korvaGame::getElapsedInGameTime(B(false), B(false)));
    }
    // Recomputed also for a unit already known, because the number of its ragdoll elements may
    // have changed since.
    UpdateRagdollBudget();
    return 0;
}

// (hCharacter)
int CharacterFactoryAI::onUnregisterRagdollCharacter(int count, const AIVariable* arguments) {
    const AIVariable sID = object.getIDString(Arg(count, arguments, 0));
    const AIVariable units = Var("htCharacterInRagdoll");
    const AIVariable times = Var("htCharacterInRagdollTime");
    // An entry is removed only from both tables at once, which keeps their positions equal. An
    // unregistered unit changes nothing.
    if (sID.type == AIVariable::kTypeString && hashtable.contains(units, sID).IsTrue() &&
        hashtable.contains(times, sID).IsTrue()) {
        hashtable.remove(units, sID);
        hashtable.remove(times, sID);
    }
    UpdateRagdollBudget();
    return 0;
}

void CharacterFactoryAI::UpdateRagdollBudget() {
    const AIVariable units = Var("htCharacterInRagdoll");
    // Adds up the ragdoll elements of the registered units and derives the quality for the next
    // one: 30 elements against a budget of 40 leave 1 - 30 / 40 = 0.25. At the budget it is 0, and
    // above it stays 0 instead of going negative.
    const i32 size = OVXX::ToCount(hashtable.getSize(units));
    float total = 0.0f;
    for (i32 i = 0; i < size; ++i) {
        const AIVariable h = hashtable.getAt(units, N(static_cast<float>(i)));
        const AIVariable n = object.getAIVariable(h, S("CharacterAI"), S("nCurrentNbRagdollElements"));
        // Nil (and any value that is not a finite number) counts 0.
        if (n.type == AIVariable::kTypeNumber && std::isfinite(n.GetNumber())) {
            total += n.GetNumber();
        }
    }
    const AIVariable budget = Var("nMaxPermitedRagdollElementsInScene");
    float quality = 0.0f;
    if (budget.type != AIVariable::kTypeNumber || !std::isfinite(budget.GetNumber()) || budget.GetNumber() <= 0.0f) {
        // No budget to divide by: full quality only while no unit is in
        // ragdoll.
        OVXX::log.error(S("[WAVES] CharacterFactoryAI.UpdateRagdollBudget: nMaxPermitedRagdollElementsInScene "),
                        budget, S(" is not a positive number"));
        quality = size == 0 ? 1.0f : 0.0f;
    } else if (total <= budget.GetNumber()) {
        quality = 1.0f - total / budget.GetNumber();
    }
    // Both results are left in variables for others to read; no unit is told.
    Set("nNbActiveRagdollElement", N(total));
    Set("nNextCharacterRagdollQuality", N(quality));
}

// Units registered longer than the limit are told to destroy themselves;
// they stay registered until their ragdoll ends.
int CharacterFactoryAI::onCheckRagdollCharacter(int, const AIVariable*) {
    const float now = korvaGame::getElapsedInGameTime(B(false), B(false)).ToNumber();
    const float limit = Var("nRagdollMaximumTime").ToNumber();
    const AIVariable units = Var("htCharacterInRagdoll");
    const AIVariable times = Var("htCharacterInRagdollTime");
    // The size is read again on each turn, because a unit may unregister while it handles the
    // event and shorten the tables.
    for (i32 i = 0; i < OVXX::ToCount(hashtable.getSize(times)); ++i) {
        const AIVariable at = N(static_cast<float>(i));
        // With a registration at 50 and a limit of 10, a check at 60 leaves the unit alone and one
        // at 61 tells it to end. A unit that stays registered is told again at each later check.
        if (hashtable.getAt(times, at).ToNumber() + limit < now) {
            const AIVariable h = hashtable.getAt(units, at);
            object.sendEvent(h, object.getAIModelNameAt(h, N(0.0f)), S("onAutoDestroy"));
        }
    }
    // The check keeps itself going. The interval is read anew each time, so a changed value counts
    // from the next post on. onStart begins this chain once.
    object.postEvent(GetLinkedObject(), Var("nTimeBetweenCheckRagdollTime"), S("CharacterFactoryAI"),
                     S("onCheckRagdollCharacter"));
    return 0;
}
