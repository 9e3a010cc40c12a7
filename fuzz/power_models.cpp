// The power models under hostile settings and arguments. The first byte
// chooses a row (a launcher or manager with the objects it makes), the
// second the session bools (tablet, boat game, debug mode); then pairs of
// bytes override initial values of the row's models, and the rest runs
// handler calls, with arguments drawn from nil, NaN, +-inf, -1, 1e9,
// texts, booleans and playfield objects, and frames of dt 0, 1/60 or 5 s,
// at most 600 frames. Nothing may crash or hang; every model stays in one
// of its own states.
//
// Each input runs on a playfield of its own.

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "SDK/OVXXSDK.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "powers/PowerTempestAI.h"
#include "powers/PowerTornado.h"
#include "support/FuzzKernel.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;

// Cursor over the input. Reading past the end gives 0 instead of failing, so a call cut short is
// completed with zero bytes, and callers use More to decide when to stop.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
};

// One handler that Step can call. The argument count is also the number of input bytes the call
// consumes for its arguments. With onUnit set, one more byte chooses the receiving unit.
struct Handler {
    const char* model;  // on the row's main object, or a unit it made
    const char* name;
    int arguments;
    bool onUnit;
};

// One model variable an input may override before play starts. Those of the main object are
// written at once; those with onUnit set wait until Start, when the units exist.
struct Setting {
    const char* model;
    const char* variable;
    bool onUnit;
};

// Everything Run needs to know about one scenario. The main object gets model, while unitModel
// names the model whose state Finish reads on each unit and compares with unitStates. Step and
// Setting take a modulo by the sizes of the two lists, so neither may be empty.
struct Row {
    const char* name;
    const char* model;
    const char* unitModel;
    std::vector<Handler> handlers;
    std::vector<Setting> settings;
    std::set<std::string> unitStates;
    // The row's frame work that its own running state does not run yet
    // (called with its model running); null for none.
    void (*frame)() = nullptr;
};

// The tempest's and the tornado's frame steps.
void TempestFrame() {
    // Takes no object: Step calls this through RunAs, which names the object and the model to act
    // for. The same holds for the tornado's step.
    PowerTempestAI m;
    m.applyWindToPhysicsObjects();
    m.updateTempestScale();
}
void TornadoFrame() {
    PowerTornado m;
    m.updateObjectsInTornado();
}

// The input addresses this table by position: the first byte modulo the row count picks the row,
// and later bytes pick handlers and settings by index in their lists. Inserting, removing or
// reordering entries therefore changes what stored inputs do, and even an append shifts the modulo
// for larger bytes. LineRenderer entries are special: they are marked as unit entries, but Step
// and Start redirect them to a part of the unit.
const Row kRows[] = {
    {"fireball",
     "PowerFireballManagerAI",
     "PowerFireballAI",
     {{"PowerFireballManagerAI", "onInitPower", 8, false},
      {"PowerFireballManagerAI", "onInitMiniGamePower", 2, false},
      {"PowerFireballManagerAI", "onLaunchPower", 2, false},
      {"PowerFireballManagerAI", "onLaunchMiniGamePower", 1, false},
      {"PowerFireballManagerAI", "onEndFireball", 1, false},
      {"PowerFireballManagerAI", "onReset", 0, false},
      {"PowerFireballManagerAI", "onDisableAllObject", 0, false},
      {"PowerFireballAI", "onLaunchPower", 3, true},
      {"PowerFireballAI", "onCharacterCollision", 2, true},
      {"PowerFireballAI", "onHitBlock", 4, true},
      {"PowerFireballAI", "onReset", 0, true},
      {"PowerFireballAI", "onRunTimeout", 2, true},
      {"PowerFireballAI", "onInitMiniGamePower", 2, true}},
     {{"PowerFireballManagerAI", "nPoolSize", false},
      {"PowerFireballManagerAI", "bDisableFireball", false},
      {"PowerFireballAI", "nVelocity", true},
      {"PowerFireballAI", "nStartAltitude", true},
      {"PowerFireballAI", "nHorizontalBias", true},
      {"PowerFireballAI", "coeffminigamespeed", true},
      {"PowerFireballAI", "nCurrentLevel", true},
      {"PowerFireballAI", "nHittedBlock", true}},
     {"idle", "falling", "minigamelaunch", "explode"}},
    {"decals",
     "DecalManagerAI",
     "DecalAI",
     {{"DecalManagerAI", "onStartImpactDecal", 7, false},
      {"DecalManagerAI", "onStartBurningDecal", 7, false},
      {"DecalManagerAI", "onInitImpactDecal", 2, false},
      {"DecalManagerAI", "onInitBurningDecal", 2, false},
      {"DecalManagerAI", "onReset", 0, false},
      {"DecalAI", "onStart", 7, true},
      {"DecalAI", "onInitDuration", 3, true},
      {"DecalAI", "onReset", 0, true}},
     {{"DecalManagerAI", "nImpactDecalPoolSize", false},
      {"DecalManagerAI", "nBurningDecalPoolSize", false},
      {"DecalManagerAI", "nImpactDecalCurrentIndex", false},
      {"DecalManagerAI", "bIsActive", false},
      {"DecalAI", "nFadeDuration", true},
      {"DecalAI", "nFullOpacityDuration", true},
      {"DecalAI", "nDecalDisplacement", true}},
     {"fullOpacity", "fading", "invisible"}},
    {"crush",
     "PowerCrushAI",
     "PowerCrush_StoneAI",
     {{"PowerCrushAI", "onInitPower", 8, false},
      {"PowerCrushAI", "onLaunchPower", 2, false},
      {"PowerCrushAI", "onCharacterCollision", 2, false},
      {"PowerCrushAI", "onHitWorker", 0, false},
      {"PowerCrushAI", "onStoneEnded", 1, false},
      {"PowerCrushAI", "onKillCharacter", 0, false},
      {"PowerCrushAI", "onKillAnUrn", 0, false},
      {"PowerCrushAI", "onReset", 0, false},
      {"PowerCrush_StoneAI", "onLaunch", 6, true},
      {"PowerCrush_StoneAI", "onSensorCollisionBegin", 3, true},
      {"PowerCrush_StoneAI", "onEnableCollision", 1, true},
      {"PowerCrush_StoneAI", "onMakeInvisible", 1, true},
      {"PowerCrush_StoneAI", "onRunTimeout", 2, true},
      {"PowerCrush_StoneAI", "onReset", 0, true}},
     {{"PowerCrushAI", "nPoolSize", false},
      {"PowerCrushAI", "nEnergy", false},
      {"PowerCrush_StoneAI", "nVelocity", true},
      {"PowerCrush_StoneAI", "nStartAltitude", true},
      {"PowerCrush_StoneAI", "nFadingDuration", true},
      {"PowerCrush_StoneAI", "nTimeBeforeFade", true},
      {"PowerCrush_StoneAI", "nFallingAngularVelocity", true}},
     {"idle", "fading", "falling", "exploding"}},
    {"rain",
     "PowerRainManager",
     "PowerRainAI",
     {{"PowerRainManager", "onLaunchPower", 2, false},
      {"PowerRainManager", "onEndRain", 1, false},
      {"PowerRainAI", "onInitPower", 10, true},
      {"PowerRainAI", "onLaunchPower", 3, true},
      {"PowerRainAI", "onCharacterCollision", 2, true},
      {"PowerRainAI", "onCharacterCollisionEnd", 2, true},
      {"PowerRainAI", "onStartPlocking", 1, true},
      {"PowerRainAI", "onStopRain", 1, true},
      {"PowerRainAI", "onStopCloud", 1, true},
      {"PowerRainAI", "onRunTimeout", 2, true},
      {"PowerRainAI", "onReset", 0, true},
      {"PowerRainManager", "onInitPower", 8, false},
      {"PowerRainManager", "onReset", 0, false}},
     {{"PowerRainManager", "nNbActiveRain", false},
      {"PowerRainAI", "nNbPlocks", true},
      {"PowerRainAI", "nPlockIndex", true},
      {"PowerRainAI", "nEffectRadius", true},
      {"PowerRainAI", "nRainingDuration", true},
      {"PowerRainAI", "nTimeBetweenPlock", true},
      {"PowerRainAI", "nSlowPercentage", true},
      {"PowerRainManager", "nPowerCount", false}},
     {"idle", "raining"}},
    {"bolt",
     "PowerBoltManagerAI",
     "PowerBoltAI",
     {{"PowerBoltManagerAI", "onLaunchPower", 2, false},
      {"PowerBoltManagerAI", "onEndBolt", 1, false},
      {"PowerBoltAI", "onInitPower", 10, true},
      {"PowerBoltAI", "onLaunchPower", 3, true},
      {"PowerBoltAI", "onCharacterCollision", 2, true},
      {"PowerBoltAI", "onCharacterCollisionEnd", 2, true},
      {"PowerBoltAI", "onStrikeVibration", 3, true},
      {"PowerBoltAI", "onReset", 0, true},
      {"LineRenderer", "onStart", 1, true},
      {"LineRenderer", "onNewTarget", 3, true},
      {"LineRenderer", "onStop", 0, true},
      {"PowerBoltManagerAI", "onInitPower", 8, false},
      {"PowerBoltManagerAI", "onReset", 0, false}},
     {{"PowerBoltManagerAI", "nPowerCount", false},
      {"PowerBoltAI", "nBoltDuration", true},
      {"PowerBoltAI", "nCurrentLevel", true},
      {"PowerBoltAI", "tVibrationBoostData", true},
      {"LineRenderer", "nBoltRendererIndex", true},
      {"LineRenderer", "nStretchPercentage", true},
      {"PowerBoltAI", "nLightBoltFrequency", true},
      {"PowerBoltAI", "nCurrentEnergy", true},
      {"PowerBoltAI", "nTime", true}},
     {"idle", "running"}},
    // The firewall and the meteor shower.
    {"firewall",
     "PowerFirewallAI",
     "PowerFirewall_UnitAI",
     {{"PowerFirewallAI", "onInitPower", 8, false},
      {"PowerFirewallAI", "onLaunchPower", 2, false},
      {"PowerFirewallAI", "onStop", 0, false},
      {"PowerFirewallAI", "onCharacterCollision", 2, false},
      {"PowerFirewallAI", "onCharacterCollisionEnd", 2, false},
      {"PowerFirewallAI", "onEndFireUnit", 1, false},
      {"PowerFirewallAI", "onAddHitCharacter", 2, false},
      {"PowerFirewallAI", "onReset", 0, false},
      {"PowerFirewall_UnitAI", "onLaunch", 5, true},
      {"PowerFirewall_UnitAI", "onDecreaseFire", 1, true},
      {"PowerFirewall_UnitAI", "onRunTimeout", 2, true},
      {"PowerFirewall_UnitAI", "onReset", 0, true}},
     {{"PowerFirewallAI", "nNbFireUnitInPoolLevel1", false},
      {"PowerFirewallAI", "nTimeBetweenTicks", false},
      {"PowerFirewallAI", "nFirewallMaxDuration", false},
      {"PowerFirewallAI", "nHeightToChangeStair", false},
      {"PowerFirewallAI", "nCurrentFireUnitDistance", false},
      {"PowerFirewallAI", "nNbFireUnitPut", false},
      {"PowerFirewall_UnitAI", "nTimeToDecrease", true},
      {"PowerFirewall_UnitAI", "nFireDuration", true}},
     {"idle", "burning"}},
    {"meteor",
     "PowerMeteorsAI",
     "PowerMeteors_MeteorAI",
     {{"PowerMeteorsAI", "onInitPower", 7, false},
      {"PowerMeteorsAI", "onLaunchPower", 6, false},
      {"PowerMeteorsAI", "onSetPowerRatio", 1, false},
      {"PowerMeteorsAI", "onLaunchMeteor", 0, false},
      {"PowerMeteorsAI", "onImpact", 3, false},
      {"PowerMeteorsAI", "onResetMeteor", 1, false},
      {"PowerMeteorsAI", "onKillAnUrn", 0, false},
      {"PowerMeteorsAI", "onStopSkyEffect", 0, false},
      {"PowerMeteorsAI", "onReset", 0, false},
      {"PowerMeteors_MeteorAI", "onInitMeteor", 2, true},
      {"PowerMeteors_MeteorAI", "onLaunch", 7, true},
      {"PowerMeteors_MeteorAI", "onCharacterCollision", 2, true},
      {"PowerMeteors_MeteorAI", "onHitBlock", 4, true},
      {"PowerMeteors_MeteorAI", "onReset", 0, true}},
     {{"PowerMeteorsAI", "nNbMeteorsInPool", false},
      {"PowerMeteorsAI", "nNbExplosionsInPool", false},
      {"PowerMeteorsAI", "nExplosionIndex", false},
      {"PowerMeteorsAI", "nMeteorStormDuration", false},
      {"PowerMeteorsAI", "nAngleToTheVertical", false},
      {"PowerMeteorsAI", "nMeteorEffectRadius", false},
      {"PowerMeteorsAI", "nCurrentQTERatio", false},
      {"PowerMeteors_MeteorAI", "nSpeed", true},
      {"PowerMeteors_MeteorAI", "nHittedBlock", true},
      {"PowerMeteors_MeteorAI", "nTime", true}},
     {"idle", "moving", "explode"}},
    // The rift and its units.
    {"rift",
     "PowerRiftAI",
     "PowerRift_UnitAI",
     {{"PowerRiftAI", "onInitPower", 8, false},
      {"PowerRiftAI", "onLaunchPower", 2, false},
      {"PowerRiftAI", "onStop", 0, false},
      {"PowerRiftAI", "onEndUnit", 1, false},
      {"PowerRiftAI", "onReset", 0, false},
      {"PowerRiftAI", "onRunTimeout", 2, false},
      {"PowerRift_UnitAI", "onInitByPower", 6, true},
      {"PowerRift_UnitAI", "onStart", 13, true},
      {"PowerRift_UnitAI", "onCharacterCollision", 2, true},
      {"PowerRift_UnitAI", "onReset", 0, true}},
     {{"PowerRiftAI", "nPoolSize", false},
      {"PowerRiftAI", "nPowerCount", false},
      {"PowerRiftAI", "nDisplacementToTower", false},
      {"PowerRiftAI", "nFxOnWallDisplacement", false},
      {"PowerRiftAI", "nCamFxRandomShakeFadeTime", false},
      {"PowerRift_UnitAI", "nUnitDuration", true},
      {"PowerRift_UnitAI", "nTimeToFade", true},
      {"PowerRift_UnitAI", "nAnimDuration", true},
      {"PowerRift_UnitAI", "nMeshScaleFromParticle", true},
      {"PowerRift_UnitAI", "nRandomAngularVelocity", true}},
     {"idle", "running"}},
    // The flood with its wave, and the puddles on their own.
    {"flood",
     "PowerFloodAI",
     "PowerTsunami_WaveAI",
     {{"PowerFloodAI", "onInitPower", 7, false},
      {"PowerFloodAI", "onLaunchPower", 6, false},
      {"PowerFloodAI", "onSetPowerRatio", 1, false},
      {"PowerFloodAI", "onCharacterCollision", 2, false},
      {"PowerFloodAI", "onCharacterCollisionEnd", 2, false},
      {"PowerFloodAI", "onReset", 0, false},
      {"PowerTsunami_WaveAI", "onInitPower", 5, true},
      {"PowerTsunami_WaveAI", "onPlaceWave", 2, true},
      {"PowerTsunami_WaveAI", "onStart", 3, true},
      {"PowerTsunami_WaveAI", "onSetAltitude", 2, true},
      {"PowerTsunami_WaveAI", "onSetQTERatio", 2, true},
      {"PowerTsunami_WaveAI", "onOceanDrop", 0, true},
      {"PowerTsunami_WaveAI", "onHitBlock", 4, true},
      {"PowerTsunami_WaveAI", "onCharacterCollision", 2, true},
      {"PowerTsunami_WaveAI", "onRegisterPhysicObject", 1, true},
      {"PowerTsunami_WaveAI", "onReset", 0, true}},
     {{"PowerFloodAI", "nTimeToGoTop", false},
      {"PowerFloodAI", "nTimeOnTop", false},
      {"PowerFloodAI", "nTimeToGoDown", false},
      {"PowerFloodAI", "nRisingRatioLaunchWave", false},
      {"PowerFloodAI", "nDiffHeightVelocityRatio", false},
      {"PowerFloodAI", "nBoxDisplacement", false},
      {"PowerFloodAI", "nCurrentHeightDiff", false},
      {"PowerFloodAI", "bDisablePuddle", false},
      {"PowerTsunami_WaveAI", "nStartDistanceToTower", true},
      {"PowerTsunami_WaveAI", "nWaveVelocity", true},
      {"PowerTsunami_WaveAI", "nArcaneID", true},
      {"PowerTsunami_WaveAI", "nEnergySpent", true},
      {"PowerTsunami_WaveAI", "nFadeDuration", true},
      {"PowerTsunami_WaveAI", "nWaveDuration", true},
      {"PowerTsunami_WaveAI", "nRunningTime", true}},
     {"idle", "running"}},
    {"puddles",
     "PowerTsunami_PuddlesAI",
     "PowerTsunami_PuddlesAI",
     {{"PowerTsunami_PuddlesAI", "onRise", 0, false},
      {"PowerTsunami_PuddlesAI", "onDrop", 1, false},
      {"PowerTsunami_PuddlesAI", "onReset", 0, false},
      {"PowerTsunami_PuddlesAI", "onInit", 0, false}},
     {{"PowerTsunami_PuddlesAI", "nTimeToRise", false},
      {"PowerTsunami_PuddlesAI", "nTimeToDrop", false},
      {"PowerTsunami_PuddlesAI", "nHeightDisplacement", false},
      {"PowerTsunami_PuddlesAI", "nCurrentFactor", false},
      {"PowerTsunami_PuddlesAI", "bWillDrop", false}},
     {"idle", "rising", "dropping"}},
    // The blizzard with its units, and an ice-shatter impact on its own.
    {"blizzard",
     "PowerBlizzardAI",
     "PowerBlizzard_UnitAI",
     {{"PowerBlizzardAI", "onInitPower", 8, false},
      {"PowerBlizzardAI", "onLaunchPower", 2, false},
      {"PowerBlizzardAI", "onStop", 0, false},
      {"PowerBlizzardAI", "onEndBlizzardUnit", 1, false},
      {"PowerBlizzardAI", "onBuildingCollision", 2, false},
      {"PowerBlizzardAI", "onBuildingFrostStop", 1, false},
      {"PowerBlizzardAI", "onCharacterCollision", 2, false},
      {"PowerBlizzardAI", "onCharacterFrostStop", 1, false},
      {"PowerBlizzardAI", "onBuildingCollisionEnd", 2, false},
      {"PowerBlizzardAI", "onCharacterCollisionEnd", 2, false},
      {"PowerBlizzardAI", "onReset", 0, false},
      {"PowerBlizzard_UnitAI", "onLaunch", 5, true},
      {"PowerBlizzard_UnitAI", "onRunTimeout", 2, true},
      {"PowerBlizzard_UnitAI", "onReset", 0, true}},
     {{"PowerBlizzardAI", "nCurrentLevel", false},
      {"PowerBlizzardAI", "nNbIceBlockFx", false},
      {"PowerBlizzardAI", "nIceBlockFxIndex", false},
      {"PowerBlizzardAI", "nNbUnitPut", false},
      {"PowerBlizzardAI", "nCurrentNbUnitPerBlizzard", false},
      {"PowerBlizzardAI", "nCurrentUnitDuration", false},
      {"PowerBlizzardAI", "nArcaneID", false},
      {"PowerBlizzardAI", "hTowerIceBlock", false},
      {"PowerBlizzard_UnitAI", "nEffectDuration", true},
      {"PowerBlizzardAI", "nCurrentUnitDistance", false},
      {"PowerBlizzardAI", "nBlizzardMaxSpeed", false},
      {"PowerBlizzardAI", "nHeightToChangeStair", false},
      {"PowerBlizzardAI", "nMaxCharacterFrozen", false},
      {"PowerBlizzardAI", "nTimeBetweenTicks", false},
      {"PowerBlizzardAI", "nCurrentBlizzardID", false}},
     {"idle", "freezing"}},
    {"blizzard impact",
     "PowerBlizzard_ImpactAI",
     "PowerBlizzard_ImpactAI",
     {{"PowerBlizzard_ImpactAI", "onInit", 0, false},
      {"PowerBlizzard_ImpactAI", "onInitByBlizzard", 6, false},
      {"PowerBlizzard_ImpactAI", "onStart", 6, false},
      {"PowerBlizzard_ImpactAI", "onSensorCollisionBegin", 3, false},
      {"PowerBlizzard_ImpactAI", "onEndSensor", 0, false},
      {"PowerBlizzard_ImpactAI", "onReset", 0, false}},
     {{"PowerBlizzard_ImpactAI", "nArcaneID", false},
      {"PowerBlizzard_ImpactAI", "nEnergy", false},
      {"PowerBlizzard_ImpactAI", "hFrozenCharacter", false}},
     {""}},
    // The iron ball with its ball (the impact object and crater it makes
    // run too), and the impact object and a fading object on their own.
    {"iron ball",
     "PowerRollingStoneAI",
     "PowerRollingStone_StoneAI",
     {{"PowerRollingStoneAI", "onInitPower", 7, false},
      {"PowerRollingStoneAI", "onLaunchPower", 6, false},
      {"PowerRollingStoneAI", "onSetPowerRatio", 1, false},
      {"PowerRollingStoneAI", "onImpact", 4, false},
      {"PowerRollingStoneAI", "onStopRollingStone", 1, false},
      {"PowerRollingStoneAI", "onAddCharacterKilled", 1, false},
      {"PowerRollingStoneAI", "onKillAnUrn", 0, false},
      {"PowerRollingStoneAI", "onComputeTowerDependance", 0, false},
      {"PowerRollingStoneAI", "onRunTimeout", 2, false},
      {"PowerRollingStoneAI", "onReset", 0, false},
      {"PowerRollingStone_StoneAI", "onInitStone", 5, true},
      {"PowerRollingStone_StoneAI", "onLaunch", 12, true},
      {"PowerRollingStone_StoneAI", "onSetPowerRatio", 1, true},
      {"PowerRollingStone_StoneAI", "onSensorCollisionBegin", 3, true},
      {"PowerRollingStone_StoneAI", "onRunTimeout", 2, true},
      {"PowerRollingStone_StoneAI", "onReset", 0, true}},
     {{"PowerRollingStoneAI", "nNbPathStep", false},
      {"PowerRollingStoneAI", "nMinimumBlockState", false},
      {"PowerRollingStoneAI", "nAngleFromHorizontal", false},
      {"PowerRollingStoneAI", "nCurrentQTERatio", false},
      {"PowerRollingStone_StoneAI", "nFallingDistance", true},
      {"PowerRollingStone_StoneAI", "nFadeOutSpeed", true},
      {"PowerRollingStone_StoneAI", "nSphereRadius", true},
      {"PowerRollingStone_StoneAI", "nFallingVelocityMax", true},
      {"PowerRollingStone_StoneAI", "nFallingAcceleration", true},
      {"PowerRollingStone_StoneAI", "nVibrationTimeToFade", true},
      {"PowerRollingStone_StoneAI", "nCurrentQTERatio", true}},
     {"free", "fadeout", "falling", "running", "hitGround", "dynamicCollision"}},
    {"iron ball impact",
     "PowerRollingStone_SensorImpact",
     "PowerRollingStone_SensorImpact",
     {{"PowerRollingStone_SensorImpact", "onInitPower", 2, false},
      {"PowerRollingStone_SensorImpact", "onLaunch", 11, false},
      {"PowerRollingStone_SensorImpact", "onSensorCollisionBegin", 3, false},
      {"PowerRollingStone_SensorImpact", "onRunTimeout", 2, false},
      {"PowerRollingStone_SensorImpact", "onReset", 0, false}},
     {{"PowerRollingStone_SensorImpact", "nImpactTime", false},
      {"PowerRollingStone_SensorImpact", "nArcaneID", false},
      {"PowerRollingStone_SensorImpact", "nCurrentEnergy", false}},
     {"idle", "impact"}},
    {"object fade",
     "ObjectFadeAI",
     "ObjectFadeAI",
     {{"ObjectFadeAI", "onInit", 0, false},
      {"ObjectFadeAI", "onReset", 0, false},
      {"ObjectFadeAI", "onSetVisible", 1, false},
      {"ObjectFadeAI", "onStartFading", 0, false}},
     {{"ObjectFadeAI", "nFadeDuration", false}, {"ObjectFadeAI", "nFadeFactor", false}},
     {"idle", "fading"}},
    // The tempest and the tornado carrying bodies (odd object ids have a
    // dynamics controller) over fuzzed wind maps.
    {"tempest",
     "PowerTempestAI",
     "PowerTempestAI",
     {{"PowerTempestAI", "onInitPower", 7, false},
      {"PowerTempestAI", "onLaunchPower", 6, false},
      {"PowerTempestAI", "onSetPowerRatio", 1, false},
      {"PowerTempestAI", "onAddHitCharacter", 2, false},
      {"PowerTempestAI", "onCharacterCollision", 2, false},
      {"PowerTempestAI", "onRegisterPhysicObject", 3, false},
      {"PowerTempestAI", "onCharacterCollisionEnd", 2, false},
      {"PowerTempestAI", "onRunTimeout", 2, false},
      {"PowerTempestAI", "onReset", 0, false}},
     {{"PowerTempestAI", "nSideAdd", false},
      {"PowerTempestAI", "nCurrentQTERatio", false},
      {"PowerTempestAI", "nAimedScale", false},
      {"PowerTempestAI", "nCurrentScale", false},
      {"PowerTempestAI", "nScaleVelocity", false},
      {"PowerTempestAI", "nTempestDuration", false},
      {"PowerTempestAI", "sVelocityXZMapName", false},
      {"PowerTempestAI", "hImpactSensor", false}},
     {""},
     &TempestFrame},
    {"tornado",
     "PowerTornado",
     "PowerTornado",
     {{"PowerTornado", "onInitPower", 8, false},
      {"PowerTornado", "onStop", 0, false},
      {"PowerTornado", "onTornadoIdle", 0, false},
      {"PowerTornado", "onAddHitCharacter", 2, false},
      {"PowerTornado", "onCharacterCollision", 1, false},
      {"PowerTornado", "onRegisterPhysicObject", 3, false},
      {"PowerTornado", "onCharacterCollisionEnd", 1, false},
      {"PowerTornado", "onLaunchPower", 2, false},
      {"PowerTornado", "onReset", 0, false}},
     {{"PowerTornado", "nAngularSpeed", false},
      {"PowerTornado", "nUpVelocity", false},
      {"PowerTornado", "nDampingDistCoeff", false},
      {"PowerTornado", "nCurrentTopRadius", false},
      {"PowerTornado", "nCurrentMaxAltitude", false},
      {"PowerTornado", "nVelocityOutFactor", false},
      {"PowerTornado", "bTornadoOn", false},
      {"PowerTornado", "nCurrentLevel", false}},
     {""},
     &TornadoFrame},
};

constexpr size_t kRowCount = sizeof(kRows) / sizeof(kRows[0]);

// Plays one row. The order of use is fixed: the constructor builds the scene and the main object,
// Setting records overrides, Start runs the first frames and fills the pools, Step is repeated for
// the operations, and Finish checks the outcome. The units found in mUnits are what Step addresses
// and Finish inspects, whether an alias or MakePooledUnits put them there.
class Run {
public:
    // Each session bit switches one condition: 1 tablet, 2 boat game, 4 physics disabled, 8 the
    // cursor's hit, 16 the ocean. The carrier rows also take their wind map size from bits 3 to 6.
    // Tags, aliases and variable answers are set up first and the main object is made near the
    // end, so whatever its model looks up or creates is already defined.
    Run(const Row& row, uint8_t session) : mRow(row) {
        mField.SetSessionBool("RunningVariables", "bTabletMode", (session & 1) != 0);
        mField.SetSessionBool("RunningVariables", "bBoatMiniGame", (session & 2) != 0);
        mField.SetSessionBool("DebugConfiguration", "bPhysicsDisable", (session & 4) != 0);
        // Target and unit are kept in members because Value hands them out as object arguments.
        // The tower is kept for the ray hit, the rain's plocks and the iron ball's block lookup.
        mTarget = mField.Make(0x600);
        mField.Place(mTarget, 3, 0, 4);
        mTower = mField.Make(0x300);
        mField.Tag("TowerManager", mTower);
        Object* sceneManager = mField.Make(0x301);
        mField.Tag("SceneManager", sceneManager);
        mField.Tag("Camera_Player1", mField.Make(0x302));
        // This character is the one remembered in mUnit, used as an argument and as the partner of
        // the carriers' bodies. The second, tagged as an urn, is just part of the scene.
        mUnit = mField.AddUnit(0x10, {1, 0, 1}, {3, 600, 0, 2});
        mField.AddUnit(0x11, {0, 0, 2}, {3, 1, 0, 2}, "CharacterUrn");
        mField.SetRayHit(mTower, {0, 0, 0});
        // One creation function serves the three levels. It runs when a model asks for the alias,
        // not here, so it sees the session and the unit count of that moment.
        for (const char* alias : {"PowerFireball_Level1", "PowerFireball_Level2", "PowerFireball_Level3"}) {
            mField.DefineAlias(alias, [this] {
                Object* ball = mField.MakeFireball((mSession & 1) == 0).ball;
                // The count is taken before the ball is added, so the balls alternate: the first
                // gets 0, the second 1, the third 0 again. Both values are thus covered within one
                // pool.
                mField.SetTimeSinceCollision(ball, static_cast<float>(mUnits.size() % 2));
                mField.SetContacts(ball, {{{1, 0, 1}, {0, 0, 0}}});
                // Registering the ball is what makes it reachable for unit handlers, unit settings
                // and the state check at the end. Aliases below that leave this out create objects
                // that exist for their manager alone.
                mUnits.push_back(ball);
                return ball;
            });
        }
        // Both kinds of decal use the same model and go into the same list, so a unit index does
        // not tell which kind it hits.
        for (const char* alias : {"DecalImpact", "DecalBurning"}) {
            mField.DefineAlias(alias, [this] {
                Object* decal = mField.MakeWithModel(mField.NextId(), "DecalAI");
                mUnits.push_back(decal);
                return decal;
            });
        }
        // Two levels deep: the stone has a plain child and a parent object, which itself holds two
        // more. The tree is complete before the model is attached, so the model can find its parts
        // from its first moment. The other composite units follow the same order.
        mField.DefineAlias("PowerCrush_Stone", [this] {
            Object* stone = mField.Make(mField.NextId());
            Object* parent = mField.Make(mField.NextId());
            mField.SetSubObjects(stone, {mField.Make(mField.NextId()), parent});
            mField.SetSubObjects(parent, {mField.Make(mField.NextId()), mField.Make(mField.NextId())});
            mField.AttachModel(stone, "PowerCrush_StoneAI");
            mUnits.push_back(stone);
            return stone;
        });
        // Firewall units (flames, sensor); meteors (mesh, trail, sensor)
        // touching the ground on every other step; explosions with a
        // heat-wave child.
        for (const char* alias :
             {"PowerFirewall_Unit_Level1", "PowerFirewall_Unit_Level2", "PowerFirewall_Unit_Level3"}) {
            // Shared by the three level names; the units differ in nothing but their ids.
            mField.DefineAlias(alias, [this] {
                Object* unit = mField.Make(mField.NextId());
                mField.SetSubObjects(unit, {mField.Make(mField.NextId()), mField.Make(mField.NextId())});
                mField.AttachModel(unit, "PowerFirewall_UnitAI");
                mUnits.push_back(unit);
                return unit;
            });
        }
        mField.DefineAlias("PowerMeteors_Meteor", [this] {
            Object* meteor = mField.Make(mField.NextId());
            mField.SetSubObjects(
                meteor, {mField.Make(mField.NextId()), mField.Make(mField.NextId()), mField.Make(mField.NextId())});
            mField.AttachModel(meteor, "PowerMeteors_MeteorAI");
            // Alternates 0 and 1 by the number of meteors made so far, as for the fireballs, so
            // neighbours in the pool differ in whether they have just collided.
            mField.SetTimeSinceCollision(meteor, static_cast<float>(mUnits.size() % 2));
            mField.SetContacts(meteor, {{{1, 0, 1}, {0, 1, 0}}});
            mUnits.push_back(meteor);
            return meteor;
        });
        // Not added to mUnits, since an explosion carries no model here whose handlers or state
        // could be exercised.
        mField.DefineAlias("PowerMeteors_Explosion", [this] {
            Object* explosion = mField.Make(mField.NextId());
            mField.SetSubObjects(explosion, {mField.Make(mField.NextId())});
            return explosion;
        });
        // Rift units (rocks, dust, sensor, ground with two meshes) and rock
        // meshes; session bit 8 puts the cursor over a wall.
        mField.DefineAlias("PowerRift_Unit", [this] {
            Object* unit = mField.Make(mField.NextId());
            std::vector<Object*> parts;
            // Four direct parts. The position matters: the last one is the ground, and it gets an
            // extra level below it that holds the two meshes.
            for (int i = 0; i < 4; ++i) {
                parts.push_back(mField.Make(mField.NextId()));
            }
            Object* meshes = mField.Make(mField.NextId());
            mField.SetSubObjects(unit, parts);
            mField.SetSubObjects(parts[3], {meshes});
            mField.SetSubObjects(meshes, {mField.Make(mField.NextId()), mField.Make(mField.NextId())});
            mField.AttachModel(unit, "PowerRift_UnitAI");
            mUnits.push_back(unit);
            return unit;
        });
        // A plain object with a single child and no model, so it stays out of mUnits like the
        // explosions.
        mField.DefineAlias("PowerRift_Rock", [this] {
            Object* rock = mField.Make(mField.NextId());
            mField.SetSubObjects(rock, {mField.Make(mField.NextId())});
            return rock;
        });
        // The flood's wave (mesh, bubbles, scums' parent) and puddles, its
        // boats and ocean plane; session bit 16 turns the scene ocean off.
        mField.DefineAlias("PowerTsunami_Wave", [this] {
            Object* wave = mField.Make(mField.NextId());
            std::vector<Object*> parts;
            for (int i = 0; i < 3; ++i) {
                parts.push_back(mField.Make(mField.NextId()));
            }
            mField.SetSubObjects(wave, parts);
            // The three handles written next are variables of this model, so it has to be attached
            // before they are set. They point at the children by position: 0 the mesh, 1 the
            // bubbles, 2 the parent of the scums.
            mField.AttachModel(wave, "PowerTsunami_WaveAI");
            mField.SetVar(wave, "PowerTsunami_WaveAI", "hWaveObject", Arg::ObjectRef(parts[0]));
            mField.SetVar(wave, "PowerTsunami_WaveAI", "hBubblesBigAreaFX", Arg::ObjectRef(parts[1]));
            mField.SetVar(wave, "PowerTsunami_WaveAI", "hScumsFXParent", Arg::ObjectRef(parts[2]));
            mUnits.push_back(wave);
            return wave;
        });
        // Has the puddles model but is not added to mUnits, whose members in the flood row are
        // expected to be waves. The puddles row drives this model as its main object instead.
        mField.DefineAlias("PowerTsunami_Puddles",
                           [this] { return mField.MakeWithModel(mField.NextId(), "PowerTsunami_PuddlesAI"); });
        // The iron ball's ball (ball and trail), impact object and crater;
        // one tower path over one standing block.
        mField.DefineAlias("PowerRollingStone_Stone", [this] {
            // The two children are made in the order ball, trail. Elements in braces are evaluated
            // left to right, so the ids they get are the same on every run.
            Object* stone = mField.Make(mField.NextId());
            mField.SetSubObjects(stone, {mField.Make(mField.NextId()), mField.Make(mField.NextId())});
            mField.AttachModel(stone, "PowerRollingStone_StoneAI");
            mUnits.push_back(stone);
            return stone;
        });
        mField.DefineAlias("PowerRollingStone_Impact",
                           [this] { return mField.MakeWithModel(mField.NextId(), "PowerRollingStone_SensorImpact"); });
        mField.DefineAlias("PowerRollingStone_Crater",
                           [this] { return mField.MakeWithModel(mField.NextId(), "ObjectFadeAI"); });
        // Limited to this row because it replaces the playfield's answerVariable hook, which would
        // otherwise also answer the tower questions of other powers.
        if (std::string(row.model) == "PowerRollingStoneAI") {
            // The cursor of player 0 (no power manager object among the
            // values): on the tower, or on the ground with session bit 8.
            mField.flow.AnswerVariable("PlayerAI", "nObjectHitID", Arg::Number((session & 8) != 0 ? 0.0f : 2.0f),
                                       mField.users[0]);
            mIronBallPath = mField.MakeWithModel(mField.NextId(), "RollingStonePathAI");
            // Serves purely as storage: its tBlockDependance table stands in for the tower's
            // tBlocks, which the hook below returns. WritePools fills it with the one block.
            mIronBallBlocks = mField.MakeWithModel(mField.NextId(), "RollingStonePathAI");
            Object* block = mField.Make(mField.NextId());
            mIronBallBlock = block;
            // Called when a model reads a variable of another object. True means the result has
            // been written; false leaves the question to the usual lookup. The block is captured
            // by value, while the tower and the storage object are read through this.
            mField.answerVariable = [this, block](Object* object, const std::string& model, const std::string& variable,
                                                  OVXX::AIVariable* result) {
                if (object == mTower && model == "TowerAI" && variable == "tBlocks") {
                    *result = OVXX::object.getAIVariable(mField.Handle(mIronBallBlocks), OVXX::S("RollingStonePathAI"),
                                                         OVXX::S("tBlockDependance"));
                    return true;
                }
                if (object == block && model == "TowerBlockAI" && variable == "nCurrentState") {
                    *result = OVXX::AIVariable::MakeNumber(3);
                    return true;
                }
                return false;
            };
        }
        // These objects and answers exist in each row, not just in the flood's, so the scene is
        // the same whichever power is played.
        mField.Tag("StaticBoats", mField.Make(0x303));
        mField.Tag("OceanPlane", mField.Make(0x304));
        mField.flow.AnswerVariable("SceneManagerAI", "bDisableOcean", Arg::Boolean((session & 16) != 0), sceneManager);
        // The answer for the second user: 1 with session bit 8 set, otherwise 3. The iron ball row
        // answers the same variable for the first user separately.
        mField.flow.AnswerVariable("PlayerAI", "nObjectHitID", Arg::Number((session & 8) != 0 ? 1.0f : 3.0f),
                                   mField.users[1]);
        // Must be stored before the main object is made, because the fireball alias reads it and
        // may run as soon as the model starts creating its pool.
        mSession = session;
        mMain = mField.MakeWithModel(0x500, row.model);
        mField.SetSubObjects(mMain, {mField.Make(0x501)});
        // Comes last as it adds the pools of the rows whose units no alias provides.
        MakePooledUnits();
    }

    // The rain and bolt pools, as their managers' creation would leave
    // them: one unit per level-1 pool slot and higher level.
    void MakePooledUnits() {
        // Covers three models; for the others this does nothing, and their units come from the
        // aliases when the main model asks for them.
        const std::string model = mRow.model;
        if (model == "PowerBlizzardAI") {
            MakeBlizzardParts();
            return;
        }
        if (model != "PowerRainManager" && model != "PowerBoltManagerAI") {
            return;
        }
        const bool rain = model == "PowerRainManager";
        for (int i = 0; i < 3; ++i) {
            Object* unit = mField.Make(mField.NextId());
            std::vector<Object*> parts;
            // Rain units have two parts and bolt units four. Later code relies on that difference:
            // more than two parts means there is a line renderer at index 2.
            for (int k = 0; k < (rain ? 2 : 4); ++k) {
                parts.push_back(mField.Make(mField.NextId()));
            }
            if (!rain) {
                mField.AttachModel(parts[2], "LineRenderer");
            }
            mField.SetSubObjects(unit, parts);
            mField.AttachModel(unit, mRow.unitModel);
            mUnits.push_back(unit);
            // Pushed together with the unit, so mParts[i] always belongs to mUnits[i] in these
            // rows. WritePools and Step index both lists with the same number.
            mParts.push_back(parts);
        }
    }

    // The blizzard's pools as its creation would leave them: two level-1
    // units, then two and one (a unit is a group whose child 0 is its
    // sensor), two ice blocks and the tower's, two impacts, three fronts.
    void MakeBlizzardParts() {
        // Five units in the order WriteBlizzardPools deals them out: 0 and 1 for level 1, 2 and 3
        // for level 2, 4 for level 3. Changing the count here means changing the indices there.
        for (int i = 0; i < 5; ++i) {
            Object* unit = mField.Make(mField.NextId());
            mField.SetSubObjects(unit, {mField.Make(mField.NextId())});
            mField.AttachModel(unit, mRow.unitModel);
            mUnits.push_back(unit);
        }
        // The parts list is laid out by position: 0 and 1 are the ice blocks, 2 is the tower's
        // block, 3 and 4 the impacts, 5 to 7 the fronts. The three loops must keep this order.
        for (int i = 0; i < 3; ++i) {
            mBlizzardParts.push_back(mField.Make(mField.NextId()));
        }
        for (int i = 0; i < 2; ++i) {
            mBlizzardParts.push_back(mField.MakeWithModel(mField.NextId(), "PowerBlizzard_ImpactAI"));
        }
        for (int i = 0; i < 3; ++i) {
            mBlizzardParts.push_back(mField.Make(mField.NextId()));
        }
    }

    // Hands the objects made by MakeBlizzardParts to the main model under its own variable names.
    // It relies on the fixed positions in mUnits and mBlizzardParts.
    void WriteBlizzardPools() {
        const char* model = "PowerBlizzardAI";
        mField.SetObjects(mMain, model, "tBlizzardUnitPoolLevel1", {mUnits[0], mUnits[1]});
        mField.SetObjects(mMain, model, "tBlizzardUnitPoolLevel2", {mUnits[2], mUnits[3]});
        mField.SetObjects(mMain, model, "tBlizzardUnitPoolLevel3", {mUnits[4]});
        mField.SetObjects(mMain, model, "tIceBlockPool", {mBlizzardParts[0], mBlizzardParts[1]});
        mField.SetVar(mMain, model, "hTowerIceBlock", Arg::ObjectRef(mBlizzardParts[2]));
        mField.SetObjects(mMain, model, "tIceBlockFx", {mBlizzardParts[3], mBlizzardParts[4]});
        mField.SetObjects(mMain, model, "tBlizzardParticlesLevel",
                          {mBlizzardParts[5], mBlizzardParts[6], mBlizzardParts[7]});
    }

    // Puts ready-made objects and tables into the models in place of what their own creation would
    // produce. Start calls it after the first two frames, so values the models set during those
    // frames do not replace it. Rows not named here keep the pools they created themselves.
    void WritePools() {
        const std::string model = mRow.model;
        if (model == "PowerRollingStoneAI") {
            const char* path = "RollingStonePathAI";
            // Fills the table that the answerVariable hook returns as the tower's blocks.
            mField.SetObjects(mIronBallBlocks, path, "tBlockDependance", {mIronBallBlock});
            // The two tables of the path run in parallel: the entry -1 goes with the factor 0.1,
            // and the entry 0, an index into the one-block table above, goes with 0.7.
            mField.SetTable(mIronBallPath, path, "tBlockDependance", {-1, 0});
            mField.SetTable(mIronBallPath, path, "tMaxPathFactorPerBlock", {0.1f, 0.7f});
            mField.SetObjects(mMain, model, "tPathTab", {mIronBallPath});
            mField.SetTable(mMain, model, "tGroundPathFactors", {0.2f});
            // Has to agree with the single entry in tPathTab and the single ground factor.
            mField.SetVar(mMain, model, "nNbPath", Arg::Number(1));
            return;
        }
        // A frame function marks the tempest and tornado rows, which need bodies and wind maps
        // instead of pools.
        if (mRow.frame != nullptr) {
            WriteCarrier();
            return;
        }
        if (model == "PowerBlizzardAI") {
            WriteBlizzardPools();
            return;
        }
        if (model == "PowerRainManager") {
            // One unit per level, taken from the three made by MakePooledUnits.
            mField.SetObjects(mMain, model, "tRainPoolLevel1", {mUnits[0]});
            mField.SetObjects(mMain, model, "tRainPoolLevel2", {mUnits[1]});
            mField.SetObjects(mMain, model, "tRainPoolLevel3", {mUnits[2]});
            for (size_t i = 0; i < mUnits.size(); ++i) {
                // Part 0 acts as the sensor and part 1 as the rain effect. The link back to the
                // manager lets a unit report to it. The target and the tower take the place of
                // plocks.
                mField.SetVar(mUnits[i], mRow.unitModel, "hImpactSensor", Arg::ObjectRef(mParts[i][0]));
                mField.SetVar(mUnits[i], mRow.unitModel, "hRainingFx", Arg::ObjectRef(mParts[i][1]));
                mField.SetVar(mUnits[i], mRow.unitModel, "hRainManager", Arg::ObjectRef(mMain));
                mField.SetObjects(mUnits[i], mRow.unitModel, "tPlocks", {mTarget, mTower});
            }
        } else if (model == "PowerBoltManagerAI") {
            // Splits the same three units differently from the rain: two for level 1 and one
            // shared by the higher levels.
            mField.SetObjects(mMain, model, "tBoltPoolLevel1", {mUnits[0], mUnits[1]});
            mField.SetObjects(mMain, model, "tBoltFromLevel2", {mUnits[2]});
        }
    }

    // The tempest's or the tornado's parts as their set-up would leave
    // them, bodies for odd ids and two wind maps "top" and "side" of 0 to 3
    // by 0 to 3 pixels from the session byte, whose reads past the map
    // answer nil.
    void WriteCarrier() {
        using Value = OVXX::AIVariable;
        using ScriptAPI::Slot;
        // The overrides are installed before the bodies are registered at the end, so registration
        // already gets the controller answers defined here. The local alias Value hides the member
        // function of that name inside this method.
        const char* model = mRow.model;
        mField.SetVar(mMain, model, "hImpactSensor", Arg::ObjectRef(mField.Make(mField.NextId())));
        mField.SetVar(mMain, model, "sVelocityXZMapName", Arg::Text("top"));
        mField.SetVar(mMain, model, "sVelocityYMapName", Arg::Text("side"));
        mField.SetTable(mMain, model, "tLoadedBoxSize", {4, 2, 6});
        mField.SetTable(mMain, model, "tRangeWindForce", {6, 10});
        // Decides by the last character of the object's id text: an id ending in 7 has a
        // controller, one ending in 4 has none. An argument that is no handle, or an id that
        // yields no text, answers false.
        mField.flow.OverrideSlot(Slot::object_hasController, [](i32 count, const Value* a, Value* r) {
            Value id;
            if (count >= 1 && a[0].type == Value::kTypeHandle) {
                AIAPI::object::getIDString(1, a, &id);
            }
            const char* text = id.type == Value::kTypeString ? id.ToString() : nullptr;
            const size_t length = text != nullptr ? std::string(text).size() : 0;
            r[0] = Value::MakeBoolean(length > 0 && (text[length - 1] - '0') % 2 == 1);
            return 1;
        });
        // The size comes from two bits each, so both run from 0 to 3. Session 0x58 gives (0x58 >>
        // 3) % 4 = 3 wide and (0x58 >> 5) % 4 = 2 high. A size of 0 leaves a map in which each
        // read misses.
        const float width = static_cast<float>((mSession >> 3) % 4);
        const float height = static_cast<float>((mSession >> 5) % 4);
        // The name itself is returned as the handle. The overrides below do not look at it, so
        // "top" and "side" have the same size and the same pixels. A name that is not a text gives
        // nil.
        mField.flow.OverrideSlot(Slot::pixelmap_getResourceHandle, [](i32 count, const Value* a, Value* r) {
            r[0] = count >= 1 && a[0].type == Value::kTypeString ? a[0] : Value::MakeNil();
            return 1;
        });
        // Captured by value because the local is gone by the time the model asks.
        mField.flow.OverrideSlot(Slot::pixelmap_getWidth, [width](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(width);
            return 1;
        });
        mField.flow.OverrideSlot(Slot::pixelmap_getHeight, [height](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(height);
            return 1;
        });
        const uint8_t seed = mSession;
        mField.flow.OverrideSlot(Slot::pixelmap_getPixel, [width, height, seed](i32 count, const Value* a, Value* r) {
            // With too few arguments the position becomes -1, which lies outside and so reads as
            // nil.
            const float x = count >= 3 ? a[1].ToNumber() : -1.0f;
            const float y = count >= 3 ? a[2].ToNumber() : -1.0f;
            // NaN fails each comparison and counts as outside. The casts to int below are
            // evaluated for inside positions alone, so they see small numbers from 0 to 2.
            const bool inside = x >= 0 && y >= 0 && x < width && y < height;
            for (int i = 0; i < 4; ++i) {
                // Four channels derived from seed and position, so neighbouring pixels differ
                // while an input stays repeatable. With seed 88 at x 1, y 1, channel 0 is (264 +
                // 37 + 101) & 255 = 146 and channel 1 is (352 + 138) & 255 = 234.
                r[i] = inside ? Value::MakeNumber(static_cast<float>(
                                    (seed * (i + 3) + static_cast<int>(x) * 37 + static_cast<int>(y) * 101) & 255))
                              : Value::MakeNil();
            }
            return 4;
        });
        // A few bodies registered at once, around the carrier.
        for (int i = 0; i < 6; ++i) {
            // The bodies take consecutive ids as long as nothing else is made in between, which
            // mixes bodies with and without a controller. They stand in a row from x = -3 to 2 at
            // heights cycling through 0, 1 and 2.
            Object* body = mField.Make(mField.NextId());
            mField.Place(body, static_cast<float>(i) - 3.0f, static_cast<float>(i % 3), 1.0f);
            mField.SendNow(mMain, model, "onRegisterPhysicObject",
                           {Arg::ObjectRef(body), Arg::Boolean(i % 2 == 0), Arg::ObjectRef(mUnit)});
        }
    }

    // Records one override. Both bytes are wrapped, so any pair is valid input. It has to be
    // called before Start, which applies the waiting unit values once.
    void Setting(uint8_t which, uint8_t value) {
        // The leading colons select the struct, since inside this class the plain name means the
        // method.
        const ::Setting& s = mRow.settings[which % mRow.settings.size()];
        const Arg v = Value(value);
        if (!s.onUnit) {
            // Written before the first frame runs, so a value such as a pool size is in place when
            // the model starts to work with it.
            mField.SetVar(mMain, s.model, s.variable, v);
        } else {
            // Units made by an alias may not exist yet, so the value is kept with its target. An
            // object argument is fixed now, from the units known at this point.
            mPendingUnitSettings.push_back({s, v});
        }
    }

    // The two frames give the models time to be created and to make their units. The pools come
    // next, and the unit overrides last so that they win over values written by WritePools.
    void Start() {
        mField.flow.Tick();
        mField.flow.Tick();
        WritePools();
        for (const auto& [s, v] : mPendingUnitSettings) {
            // Reaches the units known now. Those created later by handler calls keep their normal
            // values.
            for (Object* unit : mUnits) {
                mField.SetVar(unit, s.model, s.variable, v);
            }
            // Line renderer variables live on part 2 of a bolt unit, not on the unit itself. The
            // size test skips the rain's two-part units.
            for (const std::vector<Object*>& parts : mParts) {
                if (parts.size() > 2 && std::string(s.model) == "LineRenderer") {
                    mField.SetVar(parts[2], s.model, s.variable, v);
                }
            }
        }
    }

    // One operation; false when the frame budget is spent.
    bool Step(Reader& in) {
        const uint8_t op = in.Byte();
        // The low two bits select the kind of operation and the rest the detail. For 0 it is a
        // frame: op 0 runs one of 0 s, op 4 one of 1/60 s, op 8 one of 5 s, and op 12 starts over
        // with 0 s.
        if (op % 4 == 0) {
            static constexpr float kDt[3] = {0.0f, 1.0f / 60.0f, 5.0f};
            mField.flow.Tick(kDt[(op / 4) % 3]);
            if (mRow.frame != nullptr) {
                // Runs the carrier's own frame work after the tick, under the main object and its
                // model, so it acts on what the tick has just delivered.
                mField.RunAs(mMain, mRow.model, mRow.frame);
                // The set of carried bodies must stay bounded however often registration is
                // called.
                FuzzCheck(mField.HashSize(mMain, mRow.model, "htPhysicsObjectTaken") <= 64);
            }
            // False on the 600th frame, which itself still runs. Handler calls do not count
            // towards the budget; the length of the input bounds them.
            return ++mFrames < 600;
        }
        // Op 13 in the fireball row is kind 1 with 13 / 4 = 3, so it calls onLaunchMiniGamePower,
        // which has one argument, through SendNow.
        const Handler& h = mRow.handlers[(op / 4) % mRow.handlers.size()];
        std::vector<Arg> arguments;
        // Arguments are read before the receiver is known, so their bytes are consumed even if the
        // call is then dropped for lack of a unit.
        for (int i = 0; i < h.arguments; ++i) {
            arguments.push_back(Value(in.Byte()));
        }
        Object* to = mMain;
        if (h.onUnit) {
            // Happens when the main model has made nothing yet, or when its row has no separate
            // units. Taking the modulo below would divide by zero.
            if (mUnits.empty()) {
                return true;
            }
            const size_t i = in.Byte() % mUnits.size();
            to = mUnits[i];
            // The renderer is a part of the unit, so the call goes to part 2 of the same index. A
            // unit without recorded parts cannot receive it, and the call is skipped without
            // ending the run.
            if (std::string(h.model) == "LineRenderer") {
                if (i >= mParts.size() || mParts[i].size() < 3) {
                    return true;
                }
                to = mParts[i][2];
            }
        }
        // Kind 1 uses SendNow, kinds 2 and 3 use Send, so both ways of delivery are mixed within
        // one input.
        if ((op & 3) == 1) {
            mField.SendNow(to, h.model, h.name, arguments);
        } else {
            mField.Send(to, h.model, h.name, arguments);
        }
        return true;
    }

    // Lets one more second pass so that sent calls and running timers can take effect, then checks
    // the final states. It runs for each input, also when the operations ended early.
    void Finish() {
        mField.flow.RunFor(1.0f);
        for (Object* unit : mUnits) {
            const std::string state = mField.State(unit, mRow.unitModel);
            // An unknown state name means the model left its own state machine. Rows that made no
            // units have nothing to compare here.
            FuzzCheck(mRow.unitStates.count(state) != 0);
        }
        for (const std::vector<Object*>& parts : mParts) {
            // Bolt units are the ones with more than two parts; their renderer has its own pair of
            // states, separate from the unit's.
            if (parts.size() > 2) {
                const std::string state = mField.State(parts[2], "LineRenderer");
                FuzzCheck(state == "idle" || state == "running");
            }
        }
        // The settings can ask for a pool size of 1e9 or infinity, so this checks that the number
        // of units made still stays within 3 * 256 + 2 = 770.
        FuzzCheck(mUnits.size() <= 3 * 256 + 2);
    }

private:
    // The low four bits choose the kind and the high four the detail. 0x2E is kind 14 and gives
    // the number 2; 0x3D is kind 13 and gives the id text for 0x1003. Kinds 14 and 15 both give
    // small numbers from 0 to 15, so usable values come up more often.
    Arg Value(uint8_t v) {
        switch (v % 16) {
            case 0:
                return Arg::Nil();
            case 1:
                return Arg::Number(NAN);
            case 2:
                return Arg::Number(INFINITY);
            case 3:
                return Arg::Number(-INFINITY);
            case 4:
                return Arg::Number(-1);
            case 5:
                return Arg::Number(1e9f);
            case 6:
                // A text that reads as a number, next to one below that does not, so handlers meet
                // both outcomes of a conversion.
                return Arg::Text("2.5");
            case 7:
                return Arg::Text("Fire");
            case 8:
                return Arg::Boolean(true);
            case 9:
                return Arg::Boolean(false);
            case 10:
                return Arg::ObjectRef(mTarget);
            case 11:
                return Arg::ObjectRef(mUnit);
            case 12:
                // Picks by the whole byte: 0x1C with three units gives index 28 % 3 = 1. With no
                // units yet it wraps a null object, which also avoids a modulo by zero.
                return Arg::ObjectRef(mUnits.empty() ? nullptr : mUnits[v % mUnits.size()]);
            case 13:
                // Passes an object id as text rather than as a handle, from 0x1000 to 0x100F.
                return Arg::Text(PowerPlayfield::IDString(0x1000 + v / 16));
            default:
                return Arg::Number(static_cast<float>(v / 16));
        }
    }

    // Refers into kRows, which lives as long as the program, so nothing is copied per input.
    const Row& mRow;
    // Makes the objects the pointers below refer to; this class frees none of them itself.
    PowerPlayfield mField;
    // Stays 0 until the constructor has finished setting up the scene. Aliases and WriteCarrier
    // read it later.
    uint8_t mSession = 0;
    Object* mMain = nullptr;
    Object* mTarget = nullptr;
    Object* mTower = nullptr;
    Object* mUnit = nullptr;
    // Objects carrying the row's unit model, in order of creation. The order matters to the rows
    // that fill pools by index, and the current size drives the alternation in the fireball and
    // meteor aliases.
    std::vector<Object*> mUnits;
    // Sub-objects of the pooled rain and bolt units.
    std::vector<std::vector<Object*>> mParts;
    // Unit overrides in input order, so when a variable occurs twice the later value wins.
    std::vector<std::pair<::Setting, Arg>> mPendingUnitSettings;
    // The blizzard's ice blocks, impacts and fronts.
    std::vector<Object*> mBlizzardParts;
    // The iron ball's tower path, the tower's block table and its block.
    Object* mIronBallPath = nullptr;
    Object* mIronBallBlocks = nullptr;
    Object* mIronBallBlock = nullptr;
    // Counts the frames run by Step; the two in Start and the closing second in Finish are extra.
    int mFrames = 0;
};

}  // namespace

// Reads the row, the session, a count of 0 to 8 overrides with two bytes each, and then operations
// up to the end. Empty input reads as zeros: the fireball row with no session bits and no
// overrides still starts and finishes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    const Row& row = kRows[in.Byte() % kRowCount];
    Run run(row, in.Byte());
    const int settings = in.Byte() % 9;
    for (int i = 0; i < settings; ++i) {
        // Read in a statement of its own because the order in which function arguments are
        // evaluated is unspecified; two reads in one call could swap the bytes.
        const uint8_t which = in.Byte();
        run.Setting(which, in.Byte());
    }
    run.Start();
    // The end of the input is tested before each step, so the zeros that Reader gives past the end
    // can complete an operation but not start a new one.
    while (in.More() && run.Step(in)) {
    }
    run.Finish();
    return 0;
}
