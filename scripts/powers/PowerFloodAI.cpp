// PowerFloodAI: the flood's launch, its rising, top and dropping phases,
// the water level and the units in the water.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerFloodAI.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::table;
using power_common::Number;
using power_common::NumberAt;

namespace {

using namespace model_helpers;
using M = PowerFloodAI;

// The sensor is a child of the flood, but the wave and the puddles are created in onInit from the
// aliases in sWaveModelName and sPuddlesModelName. Those objects must carry the models named here
// for the events to find their handlers.
constexpr const char* kSensor = "PowerGeneric_ImpactSensorAI";
constexpr const char* kWave = "PowerTsunami_WaveAI";
constexpr const char* kPuddles = "PowerTsunami_PuddlesAI";
constexpr u8 kGlobal = 0;
constexpr float kRisingSound = 24.0f;
constexpr float kWaveSound = 25.0f;
constexpr float kTopSound = 26.0f;

// nPhase: the state the flood is in.
constexpr float kIdle = 0.0f;
// Each state's onEnter stores its own value, which lets onReset tell how far the flood has come.
constexpr float kRising = 1.0f;
constexpr float kWaitingTop = 2.0f;
constexpr float kDropping = 3.0f;

bool IsNil(const AIVariable& v) {
    return v.type == AIVariable::kTypeNil;
}

// 1 / duration; 0 for a duration that is not positive (its phase ends on
// its first frame).
float VelocityFactor(float duration) {
    // A duration of 4 gives 0.25, so adding 0.25 * dt each frame takes the curve factor from 0 to
    // 1 in those 4 seconds.
    return duration > 0.0f ? 1.0f / duration : 0.0f;
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // SendStateChange uses these names as strings. A full flood runs idle, rising, waitingTop,
    // dropping and back to idle, whatever the order of the rows.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"rising", &OVXX::Thunk<M, &M::rising_onEnter>, &OVXX::Thunk<M, &M::rising_onLoop>,
         &OVXX::Thunk<M, &M::rising_onLeave>},
        {"dropping", &OVXX::Thunk<M, &M::dropping_onEnter>, &OVXX::Thunk<M, &M::dropping_onLoop>,
         &OVXX::Thunk<M, &M::dropping_onLeave>},
        {"waitingTop", &OVXX::Thunk<M, &M::waitingTop_onEnter>, &OVXX::Thunk<M, &M::waitingTop_onLoop>,
         &OVXX::Thunk<M, &M::waitingTop_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onInitPower", &OVXX::Thunk<M, &M::onInitPower>},
        {"onLaunchPower", &OVXX::Thunk<M, &M::onLaunchPower>},
        {"onSetPowerRatio", &OVXX::Thunk<M, &M::onSetPowerRatio>},
        {"onCharacterCollision", &OVXX::Thunk<M, &M::onCharacterCollision>},
        {"onCharacterCollisionEnd", &OVXX::Thunk<M, &M::onCharacterCollisionEnd>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // hOceanPlane, hBoats and hPuddles may be nil after onInit, so code that uses them tests for
    // nil first.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hWave", kObject},
                                                              {"nTime", kNumber},
                                                              {"hBoats", kObject},
                                                              {"nPhase", kNumber},
                                                              {"hPuddles", kObject},
                                                              {"nArcaneID", kNumber},
                                                              {"nBuoyancy", kNumber},
                                                              {"nPlayerId", kNumber},
                                                              {"nTimeOnTop", kNumber},
                                                              {"sPowerName", kString},
                                                              {"sRumbleKey", kString},
                                                              {"hOceanPlane", kObject},
                                                              {"nPowerCount", kNumber},
                                                              {"bCurveWarned", kBoolean},
                                                              {"bWaveStarted", kBoolean},
                                                              {"nEnergySpent", kNumber},
                                                              {"nLaunchCount", kNumber},
                                                              {"nTimeToGoTop", kNumber},
                                                              {"tRangeEnergy", kTable},
                                                              {"bDisableOcean", kBoolean},
                                                              {"hImpactSensor", kObject},
                                                              {"hLightManager", kObject},
                                                              {"hPowerManager", kObject},
                                                              {"nTimeForSound", kNumber},
                                                              {"nTimeToGoDown", kNumber},
                                                              {"bDisablePuddle", kBoolean},
                                                              {"nCurrentEnergy", kNumber},
                                                              {"nDefaultHeight", kNumber},
                                                              {"sWaveModelName", kString},
                                                              {"tVibrationData", kTable},
                                                              {"tWaveDirection", kTable},
                                                              {"tRangeMaxHeight", kTable},
                                                              {"bHasLaunchedWave", kBoolean},
                                                              {"nBoxDisplacement", kNumber},
                                                              {"nCurrentQTERatio", kNumber},
                                                              {"nPuddlesDuration", kNumber},
                                                              {"nCurrentHeightQTE", kNumber},
                                                              {"sPuddlesModelName", kString},
                                                              {"nCurrentHeightDiff", kNumber},
                                                              {"nHeightQTEVelocity", kNumber},
                                                              {"nCurrentCurveFactor", kNumber},
                                                              {"tUnderwaterFogColor", kTable},
                                                              {"nRisingVelocityFactor", kNumber},
                                                              {"nWaveStartRisingRatio", kNumber},
                                                              {"nRisingRatioLaunchWave", kNumber},
                                                              {"tRisingCurvePercentage", kTable},
                                                              {"nDroppingVelocityFactor", kNumber},
                                                              {"tDefaultOceanParameters", kTable},
                                                              {"nDiffHeightVelocityRatio", kNumber},
                                                              {"tDroppingCurvePercentage", kTable},
                                                              {"nOceanFoamMapScrollingSpeed", kNumber},
                                                              {"nOceanNormalMapScrollingSpeed", kNumber},
                                                              {"nOceanPlaneOpacityDuringFlood", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerFloodAI)

// [SECTION] Model functions

AIVariable M::Scene() {
    return object.getScene(GetLinkedObject());
}

// Reads a range at the current QTE ratio, so the same call gives another result once
// nCurrentQTERatio changes. onSetPowerRatio relies on this to compare the top before and after,
// and onLaunchPower has to reset the ratio before it reads the energy.
float M::getRangeValue(const AIVariable& tRange) {
    return power_common::RangeValue(tRange, Number(GetVariable(S("nCurrentQTERatio"))));
}

// The sound is sent with the flood's ID string, its index and the flood's position at this moment.
// stopSound names a sound by the same ID and index, so the two calls must keep agreeing on them.
void M::playSound(float nSoundIndex, bool bLoop) {
    const AIVariable self = GetLinkedObject();
    const OVXX::AIResults<3> p = object.getTranslation(self, N(kGlobal));
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onPlaySound"),
                         object.getIDString(self), N(nSoundIndex), B(bLoop), N(Number(p[0])), N(Number(p[1])),
                         N(Number(p[2])));
}

void M::stopSound(float nSoundIndex) {
    // Reset by the restart, which has stopped every sound: the loop is gone.
    if (power_common::ManagerIsReset(GetVariable(S("hPowerManager")))) {
        return;
    }
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onStopSound"),
                         object.getIDString(GetLinkedObject()), N(nSoundIndex));
}

void M::getCurveControlPoints(int i, const AIVariable& tCurve, float points[4]) {
    const int n = power_common::TableSize(tCurve);
    if (i >= n - 1) {
        const float last = NumberAt(tCurve, n - 1);
        points[0] = points[1] = points[2] = points[3] = last;
        return;
    }
    const float p1 = NumberAt(tCurve, i);
    const float p2 = NumberAt(tCurve, i + 1);
    points[0] = i == 0 ? 2.0f * p1 - p2 : NumberAt(tCurve, i - 1);
    points[1] = p1;
    points[2] = p2;
    points[3] = i == n - 2 ? 2.0f * p2 - p1 : NumberAt(tCurve, i + 2);
}

// Reads a curve of evenly spaced samples at x, where 0 is the first sample and 1 the last. With
// fewer than two samples there is no segment: a single sample is returned as it is, an empty table
// gives 0, and the warning is logged once because bCurveWarned is never cleared.
float M::evaluateCurve(float x, const AIVariable& tCurve) {
    const int n = power_common::TableSize(tCurve);
    if (n < 2) {
        if (!GetVariable(S("bCurveWarned")).IsTrue()) {
            SetVariable(S("bCurveWarned"), B(true));
            OVXX::log.warning(S("[POWERS] Flood: a curve needs at least 2 samples"));
        }
        return n == 1 ? NumberAt(tCurve, 0) : 0.0f;
    }
    const float step = 1.0f / static_cast<float>(n - 1);
    // Past the end (or not a number): the last sample; before the start:
    // the first segment.
    if (!(x < 1.0f)) {
        x = 1.0f;
    }
    if (x < 0.0f) {
        x = 0.0f;
    }
    // With 5 samples the step is 0.25, so x = 0.6 falls in segment 2 with t = 0.4. At x = 1 the
    // index is 4, the last sample, which getCurveControlPoints answers with four equal points.
    const int i = SaturateCast<int>(std::floor(x / step));
    const float t = (x - static_cast<float>(i) * step) / step;
    float p[4];
    getCurveControlPoints(i, tCurve, p);
    return Number(OVXX::math.evaluateCatmullRom(N(p[0]), N(p[1]), N(p[2]), N(p[3]), N(t)));
}

// Fits the sensor's box to the water so that its upper face lies at the level less
// nBoxDisplacement. With a displacement of 2, level 10 gives a height of 8 and a centre at 4, so
// the box spans 0 to 8.
void M::updateImpactSensor(float level) {
    const AIVariable sensor = GetVariable(S("hImpactSensor"));
    const OVXX::AIResults<3> size = OVXX::sensor.getBoxSizeAt(sensor, N(0));
    const float d = level - Number(GetVariable(S("nBoxDisplacement")));
    // The height never goes below 0.5. At level 2.2 with a displacement of 2, d is 0.2 and the box
    // spans -0.3 to 0.2: it grows downwards and its upper face still follows the water.
    const float height = std::fmax(d, 0.5f);
    OVXX::sensor.setBoxSizeAt(sensor, N(0), size[0], N(height), size[2]);
    OVXX::sensor.setBoxCenterAt(sensor, N(0), N(0), N(d - height / 2.0f), N(0), kGlobal);
}

// The counterpart of writeLevel; both must pick the same source. With the ocean disabled the level
// is the height of the tagged plane, and without a plane it reads 0.
float M::readLevel() {
    if (!GetVariable(S("bDisableOcean")).IsTrue()) {
        return Number(OVXX::scene.getOceanParameterA(Scene()));
    }
    const AIVariable plane = GetVariable(S("hOceanPlane"));
    return IsNil(plane) ? 0.0f : Number(object.getTranslation(plane, N(kGlobal))[1]);
}

void M::writeLevel(float level) {
    if (!GetVariable(S("bDisableOcean")).IsTrue()) {
        OVXX::scene.setOceanParameterA(Scene(), N(level));
        return;
    }
    const AIVariable plane = GetVariable(S("hOceanPlane"));
    if (!IsNil(plane)) {
        // Only the height changes; x and z are read back so the plane keeps its place.
        const OVXX::AIResults<3> p = object.getTranslation(plane, N(kGlobal));
        object.setTranslation(plane, p[0], N(level), p[2], kGlobal);
    }
}

// Keeps the boats at the water's height and leaves x and z alone. A scene without the tagged
// object is allowed: onInit logs a warning and this does nothing.
void M::moveBoats(float level) {
    const AIVariable boats = GetVariable(S("hBoats"));
    if (!IsNil(boats)) {
        const OVXX::AIResults<3> p = object.getTranslation(boats, N(kGlobal));
        object.setTranslation(boats, p[0], N(level), p[2], kGlobal);
    }
}

// bRising is true just for the calls from rising_onLoop; the top and the drop pass false.
void M::setWaveAltitude(float level, bool bRising) {
    object.sendEventImmediate(GetVariable(S("hWave")), S(kWave), S("onSetAltitude"), N(level), B(bRising));
}

// Undoes what onLaunchPower and rising_onEnter changed on the ocean or on its plane, but not the
// level, which the callers bring back themselves.
void M::restoreOcean() {
    const AIVariable hScene = Scene();
    if (GetVariable(S("bDisableOcean")).IsTrue()) {
        const AIVariable plane = GetVariable(S("hOceanPlane"));
        if (!IsNil(plane)) {
            OVXX::shape.setMeshOpacity(plane, N(1));
        }
    } else {
        const AIVariable defaults = GetVariable(S("tDefaultOceanParameters"));
        OVXX::scene.setOceanParameterB(hScene, N(0));
        OVXX::scene.setOceanHeight(hScene, N(0));
        // Both scroll vectors return to a fixed -0.1 on each axis, because onLaunchPower had
        // turned them along the wave.
        OVXX::scene.setOceanVectorParameterB(hScene, N(-0.1f), N(-0.1f));
        OVXX::scene.setOceanVectorParameterA(hScene, N(-0.1f), N(-0.1f));
        // Entries 2 to 4 are the colour that onInit copied; they replace the fog colour set at
        // launch.
        OVXX::scene.setOceanColorParameterA(hScene, N(NumberAt(defaults, 2)), N(NumberAt(defaults, 3)),
                                            N(NumberAt(defaults, 4)));
    }
}

// Takes back the effects that rising_onEnter switched on, and the looping wave sound. The rumble
// is found by sRumbleKey, so this has to run before another launch gives the key a new value.
void M::stopFloodEffects() {
    object.sendEvent(OVXX::scene.getTaggedObject(Scene(), S("SceneManager")), S("CharacterFactoryAI"),
                     S("onFloodLaunched"), B(false));
    object.sendEvent(GetVariable(S("hLightManager")), S("LightManager"), S("onStopEffect"), S("Tsunami"));
    OVXX::user.sendEvent(OVXX::application.getUserAt(GetVariable(S("nPlayerId"))), S("VibrationAI"),
                         S("onStopConstantEffect"), GetVariable(S("sRumbleKey")));
    stopSound(kWaveSound);
}

// [SECTION] States

int M::idle_onEnter() {
    SetVariable(S("nPhase"), N(kIdle));
    return 0;
}

int M::idle_onLoop() {
    return 0;
}

int M::idle_onLeave() {
    return 0;
}

// Starts the flood from the values onLaunchPower has stored, such as the wave direction and the
// rumble key. The time and the curve factor both restart at 0, because rising_onLoop advances them
// side by side.
int M::rising_onEnter() {
    SetVariable(S("nPhase"), N(kRising));
    playSound(kRisingSound, false);
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStartImpact"), N(0), N(0), N(0));
    SetVariable(S("nTime"), N(0));
    SetVariable(S("nCurrentCurveFactor"), N(0));
    const AIVariable hScene = Scene();
    if (!GetVariable(S("bDisableOcean")).IsTrue()) {
        // Entries 0 and 1 of the defaults apply while the flood runs; restoreOcean sets both
        // parameters to 0 afterwards.
        const AIVariable defaults = GetVariable(S("tDefaultOceanParameters"));
        OVXX::scene.setOceanParameterB(hScene, N(NumberAt(defaults, 0)));
        OVXX::scene.setOceanHeight(hScene, N(NumberAt(defaults, 1)));
    }
    // The wave is only placed here. It starts later, when rising_onLoop passes the launch ratio.
    const AIVariable direction = GetVariable(S("tWaveDirection"));
    object.sendEvent(GetVariable(S("hWave")), S(kWave), S("onPlaceWave"), N(NumberAt(direction, 0)),
                     N(NumberAt(direction, 1)));
    object.sendEvent(OVXX::scene.getTaggedObject(hScene, S("SceneManager")), S("CharacterFactoryAI"),
                     S("onFloodLaunched"), B(true));
    object.sendEvent(GetVariable(S("hLightManager")), S("LightManager"), S("onAddEffect"), S("Tsunami"));
    const AIVariable vibration = GetVariable(S("tVibrationData"));
    OVXX::user.sendEvent(OVXX::application.getUserAt(GetVariable(S("nPlayerId"))), S("VibrationAI"),
                         S("onAddConstantEffect"), GetVariable(S("sRumbleKey")), N(NumberAt(vibration, 0)),
                         N(NumberAt(vibration, 1)));
    return 0;
}

// Advances the rise by one frame: it works out the level from the curve and the remaining QTE
// correction, then passes that one value to the water, the sensor, the wave and the boats, so they
// stay together.
int M::rising_onLoop() {
    const float dt = Number(OVXX::application.getLastFrameTime());
    const float duration = Number(GetVariable(S("nTimeToGoTop")));
    const float time = Number(GetVariable(S("nTime"))) + dt;
    SetVariable(S("nTime"), N(time));
    const float remaining = duration - time;
    // The top is read anew each frame, since onSetPowerRatio can change it during the rise.
    const float top = getRangeValue(GetVariable(S("tRangeMaxHeight")));
    const float factor =
        Number(GetVariable(S("nCurrentCurveFactor"))) + Number(GetVariable(S("nRisingVelocityFactor"))) * dt;
    SetVariable(S("nCurrentCurveFactor"), N(factor));
    const float k = evaluateCurve(factor, GetVariable(S("tRisingCurvePercentage")));
    float diff = Number(GetVariable(S("nCurrentHeightDiff")));
    if (diff > 0.0f) {
        // With this frame's step or less left, the rest of the correction
        // goes now (dividing by what is left would overshoot or blow up).
        if (remaining <= dt) {
            diff = 0.0f;
        } else {
            // Takes off the share that would spread the correction evenly over the time left,
            // scaled by nDiffHeightVelocityRatio. With 5 left, 2 seconds remaining, a ratio of 1
            // and a frame of 0.1, it drops by 0.25 to 4.75. A larger ratio finishes sooner, and
            // the clamp below keeps it from passing 0.
            diff -= diff / remaining * Number(GetVariable(S("nDiffHeightVelocityRatio"))) * dt;
            if (diff < 0.0f) {
                diff = 0.0f;
            }
        }
        SetVariable(S("nCurrentHeightDiff"), N(diff));
    }
    const float defaultHeight = Number(GetVariable(S("nDefaultHeight")));
    // The curve scales the climb above the default height, and the open correction lowers it. With
    // a default of 1, a top of 11, k = 0.5 and diff = 2, the level is 5 - 2 + 1 = 4.
    float level = k * (top - defaultHeight) - diff + defaultHeight;
    if (time >= duration) {
        // The last frame lands on the top exactly, whatever the curve's last sample or the
        // correction says. The method runs on, so this level still reaches the water, sensor, wave
        // and boats.
        level = top;
        SendStateChange(S("waitingTop"));
    }
    // A duration of 0 counts as past every finite launch ratio, so the wave still starts on the
    // single frame of such a rise. Dividing would give NaN for a frame time of 0, and the
    // comparison below would then fail.
    const float ratio = duration > 0.0f ? time / duration : INFINITY;
    // Starts the wave once per launch; onLaunchPower clears the flag. With a rise of 4 seconds and
    // a launch ratio of 0.5, it goes on the first frame whose time is past 2 seconds.
    if (!GetVariable(S("bWaveStarted")).IsTrue() && ratio > Number(GetVariable(S("nRisingRatioLaunchWave")))) {
        SetVariable(S("bWaveStarted"), B(true));
        object.sendEvent(GetVariable(S("hWave")), S(kWave), S("onStart"), GetVariable(S("nCurrentEnergy")),
                         GetVariable(S("nPowerCount")), GetVariable(S("nCurrentQTERatio")));
        // This sound loops until stopFloodEffects stops it, so each way out of a running flood has
        // to go through there.
        playSound(kWaveSound, true);
    }
    writeLevel(level);
    updateImpactSensor(level);
    setWaveAltitude(level, true);
    moveBoats(level);
    return 0;
}

int M::rising_onLeave() {
    return 0;
}

int M::waitingTop_onEnter() {
    SetVariable(S("nPhase"), N(kWaitingTop));
    SetVariable(S("nTime"), N(0));
    playSound(kTopSound, false);
    // Tells the wave that the rise is over, at the level the water has now.
    setWaveAltitude(readLevel(), false);
    return 0;
}

// Only counts the time on top; the water keeps the level of the rise. With nTimeOnTop at 0 the
// drop is requested on the first frame.
int M::waitingTop_onLoop() {
    const float time = Number(GetVariable(S("nTime"))) + Number(OVXX::application.getLastFrameTime());
    SetVariable(S("nTime"), N(time));
    if (time >= Number(GetVariable(S("nTimeOnTop")))) {
        SendStateChange(S("dropping"));
    }
    return 0;
}

int M::waitingTop_onLeave() {
    return 0;
}

// Restarts the time and curve factor that the rise also used, then lets the wave and the puddles
// know that the water is about to fall.
int M::dropping_onEnter() {
    SetVariable(S("nPhase"), N(kDropping));
    SetVariable(S("nTime"), N(0));
    SetVariable(S("nCurrentCurveFactor"), N(0));
    const float level = readLevel();
    const AIVariable sensor = GetVariable(S("hImpactSensor"));
    const OVXX::AIResults<3> size = OVXX::sensor.getBoxSizeAt(sensor, N(0));
    const float height = std::fmax(level - Number(GetVariable(S("nBoxDisplacement"))), 0.5f);
    OVXX::sensor.setBoxSizeAt(sensor, N(0), size[0], N(height), size[2]);
    // Here the box stands on 0 with its centre at half its height. From the first frame of
    // dropping_onLoop, updateImpactSensor places it by its upper face instead.
    OVXX::sensor.setBoxCenterAt(sensor, N(0), N(0), N(height / 2.0f), N(0), kGlobal);
    object.sendEvent(GetVariable(S("hWave")), S(kWave), S("onOceanDrop"));
    const AIVariable puddles = GetVariable(S("hPuddles"));
    if (!IsNil(puddles)) {
        object.sendEvent(puddles, S(kPuddles), S("onRise"));
    }
    return 0;
}

// Mirrors the rise with its own curve and duration, but without a QTE correction: k = 1 means the
// top and k = 0 the default height.
int M::dropping_onLoop() {
    const float dt = Number(OVXX::application.getLastFrameTime());
    const float time = Number(GetVariable(S("nTime"))) + dt;
    SetVariable(S("nTime"), N(time));
    const float top = getRangeValue(GetVariable(S("tRangeMaxHeight")));
    const float factor =
        Number(GetVariable(S("nCurrentCurveFactor"))) + Number(GetVariable(S("nDroppingVelocityFactor"))) * dt;
    SetVariable(S("nCurrentCurveFactor"), N(factor));
    const float k = evaluateCurve(factor, GetVariable(S("tDroppingCurvePercentage")));
    const float defaultHeight = Number(GetVariable(S("nDefaultHeight")));
    float level = (top - defaultHeight) * k + defaultHeight;
    if (time >= Number(GetVariable(S("nTimeToGoDown")))) {
        // The last frame sets the default height itself, so the water ends there even if the
        // curve's last sample is not 0.
        level = defaultHeight;
        SendStateChange(S("idle"));
    }
    setWaveAltitude(level, false);
    moveBoats(level);
    writeLevel(level);
    updateImpactSensor(level);
    return 0;
}

// Ends the flood for both a finished drop and a reset during it. This is the one place that sends
// onEndPower, so a flood that is reset while rising or on top ends without that report.
int M::dropping_onLeave() {
    const AIVariable sensor = GetVariable(S("hImpactSensor"));
    object.sendEvent(sensor, S(kSensor), S("onStopImpact"));
    // The report carries nLaunchCount rather than nPowerCount, because onReset sets the latter to
    // 0. If the third launch is reset during its drop, the manager still gets 3.
    object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onEndPower"),
                     GetVariable(S("sPowerName")), GetVariable(S("nLaunchCount")));
    object.sendEvent(sensor, S(kSensor), S("onStopImpact"));
    restoreOcean();
    const AIVariable puddles = GetVariable(S("hPuddles"));
    if (!IsNil(puddles)) {
        object.sendEvent(puddles, S(kPuddles), S("onDrop"), GetVariable(S("nPuddlesDuration")));
    }
    stopFloodEffects();
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    const AIVariable hScene = Scene();
    const AIVariable manager = OVXX::scene.getTaggedObject(hScene, S("SceneManager"));
    const AIVariable disable = object.getAIVariable(manager, S("SceneManagerAI"), S("bDisableOcean"));
    // Only a boolean true disables the ocean; a nil or a value of another type counts as false.
    SetVariable(S("bDisableOcean"), B(disable.IsTrue() && disable.type == AIVariable::kTypeBoolean));
    SetVariable(S("nDefaultHeight"),
                N(Number(object.getAIVariable(manager, S("SceneManagerAI"), S("nDefaultOceanHeight")))));
    const AIVariable defaults = object.getAIVariable(manager, S("SceneManagerAI"), S("tDefaultOceanParameters"));
    const AIVariable mine = GetVariable(S("tDefaultOceanParameters"));
    // A scene without a scene manager's defaults reads zeros.
    const bool known = defaults.type == AIVariable::kTypeHandle;
    // Copies just the entries that are needed, which moves them: 0 and 1 keep their places, while
    // 6, 7 and 8 become 2, 3 and 4. rising_onEnter and restoreOcean read the new places.
    for (int i : {0, 1, 6, 7, 8}) {
        table.add(mine, N(known ? NumberAt(defaults, i) : 0.0f));
    }
    if (GetVariable(S("bDisableOcean")).IsTrue()) {
        // The plane is looked up only when it stands in for the ocean, so this has to follow the
        // setting of bDisableOcean.
        SetVariable(S("hOceanPlane"), OVXX::scene.getTaggedObject(hScene, S("OceanPlane")));
    }
    const AIVariable sensor = SetVariable(S("hImpactSensor"), OVXX::group.getSubObjectAt(self, N(0)));
    object.sendEvent(sensor, S(kSensor), S("onInitByPower"), self, B(true));
    SetVariable(S("hWave"), peltoResource::createObjectWithAlias(hScene, GetVariable(S("sWaveModelName"))));
    if (!GetVariable(S("bDisablePuddle")).IsTrue()) {
        SetVariable(S("hPuddles"), peltoResource::createObjectWithAlias(hScene, GetVariable(S("sPuddlesModelName"))));
    }
    // Both factors are worked out once, here, while the loops read the durations each frame.
    // Changing nTimeToGoTop or nTimeToGoDown later needs a new factor too, or the curve and the
    // clock no longer end together.
    SetVariable(S("nRisingVelocityFactor"), N(VelocityFactor(Number(GetVariable(S("nTimeToGoTop"))))));
    SetVariable(S("nDroppingVelocityFactor"), N(VelocityFactor(Number(GetVariable(S("nTimeToGoDown"))))));
    const AIVariable boats = SetVariable(S("hBoats"), OVXX::scene.getTaggedObject(hScene, S("StaticBoats")));
    if (IsNil(boats)) {
        OVXX::log.warning(
            S("[POWERS] Tsunami: no object found with tag StaticBoats. Tag the object in the current scene."));
    }
    // The light manager is reached through the same object as the scene manager; the events to it
    // name the "LightManager" model instead.
    SetVariable(S("hLightManager"), manager);
    return 0;
}

// (sPowerName, hPowerManager, nArcaneID, nArcaneNum, nFuryBonusPerHit,
//  nEnergyMin, nEnergyMax)
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = SetVariable(S("sPowerName"), Arg(argumentCount, arguments, 0));
    const AIVariable manager = SetVariable(S("hPowerManager"), Arg(argumentCount, arguments, 1));
    const AIVariable arcane = SetVariable(S("nArcaneID"), Arg(argumentCount, arguments, 2));
    const AIVariable energies = GetVariable(S("tRangeEnergy"));
    // The two energies are appended, so tRangeEnergy must be empty before for them to be its first
    // two entries, minimum and then maximum.
    table.add(energies, N(Number(Arg(argumentCount, arguments, 5))));
    table.add(energies, N(Number(Arg(argumentCount, arguments, 6))));
    const AIVariable player = SetVariable(S("nPlayerId"), N(Number(power_common::ManagerPlayerId(manager))));
    // The wave gets the flood itself along with the manager, arcane and player, which are stored
    // above first.
    object.sendEvent(GetVariable(S("hWave")), S(kWave), S("onInitPower"), name, GetLinkedObject(), manager, arcane,
                     player);
    return 0;
}

// (nX, nY, nZ, nDirX, nDirY, bAutoAim)
int M::onLaunchPower(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("nCurrentQTERatio"), N(0));
    // Read after the ratio has gone back to 0, so the launch begins with the energy for that
    // ratio.
    SetVariable(S("nCurrentEnergy"), N(getRangeValue(GetVariable(S("tRangeEnergy")))));
    SetVariable(S("nEnergySpent"), N(0));
    SetVariable(S("bWaveStarted"), B(false));
    // A correction left by the last launch does not carry over.
    SetVariable(S("nCurrentHeightDiff"), N(0));

    const AIVariable player = power_common::ManagerPlayerId(GetVariable(S("hPowerManager")));
    const AIVariable camera = OVXX::user.getActiveCamera(peltoTools::getPlayer(player));
    const OVXX::AIResults<3> c = object.getTranslation(camera, N(kGlobal));
    // Points from the camera towards the world origin. A camera at (0, 30, 40) gives (0, -0.6,
    // -0.8), of which only x and z are used below.
    const OVXX::AIResults<3> n = OVXX::math.vectorNormalize(N(-Number(c[0])), N(-Number(c[1])), N(-Number(c[2])));
    const float nx = Number(n[0]);
    const float nz = Number(n[2]);
    // The cross product with the up axis gives the sideways direction on the ground: (0, 0, -0.8)
    // becomes (0.8, 0, 0).
    const OVXX::AIResults<3> r = OVXX::math.vectorCrossProduct(N(nx), N(0), N(nz), N(0), N(1), N(0));
    const OVXX::AIResults<3> g = OVXX::math.vectorNormalize(N(Number(Arg(argumentCount, arguments, 3))),
                                                            N(Number(Arg(argumentCount, arguments, 4))), N(0));
    const float gx = Number(g[0]);
    const float gy = Number(g[1]);
    // The finger's x moves the wave sideways and its y moves it along the view. With the camera
    // above, a stroke of (1, 0) gives (0.8, 0) and one of (0, 1) gives (0, -0.8). The length is
    // that of the flattened view direction, so a steeper camera gives a shorter vector, which also
    // slows the scrolling set below.
    const float wx = Number(r[0]) * gx + nx * gy;
    const float wz = Number(r[2]) * gx + nz * gy;
    table.setRangeAt(GetVariable(S("tWaveDirection")), N(0), N(wx), N(wz));

    const float count = Number(GetVariable(S("nPowerCount"))) + 1.0f;
    SetVariable(S("nPowerCount"), N(count));
    // Keeps this launch's number apart from the running counter, which a reset may clear before
    // the flood has reported its end.
    SetVariable(S("nLaunchCount"), N(count));
    // The number makes the key differ from the previous launch's key, as long as no reset restarts
    // the count.
    SetVariable(S("sRumbleKey"), AIVariable::Concat(S("Flood"), N(count)));

    const AIVariable hScene = Scene();
    if (GetVariable(S("bDisableOcean")).IsTrue()) {
        const AIVariable plane = GetVariable(S("hOceanPlane"));
        if (!IsNil(plane)) {
            OVXX::shape.setMeshOpacity(plane, GetVariable(S("nOceanPlaneOpacityDuringFlood")));
        }
    } else {
        const float foam = Number(GetVariable(S("nOceanFoamMapScrollingSpeed")));
        const float normal = Number(GetVariable(S("nOceanNormalMapScrollingSpeed")));
        OVXX::scene.setOceanVectorParameterA(hScene, N(wx * foam), N(wz * foam));
        OVXX::scene.setOceanVectorParameterB(hScene, N(wx * normal), N(wz * normal));
        const AIVariable fog = GetVariable(S("tUnderwaterFogColor"));
        // The fog colour is stored on a scale up to 256 and is passed on as a fraction: 128
        // becomes 0.5.
        OVXX::scene.setOceanColorParameterA(hScene, N(NumberAt(fog, 0) / 256.0f), N(NumberAt(fog, 1) / 256.0f),
                                            N(NumberAt(fog, 2) / 256.0f));
    }
    SendStateChange(S("rising"));
    OVXX::user.sendEvent(OVXX::application.getUserAt(N(0)), S("AchievementsAI"), S("onUpdateRealValue"),
                         korvaConstants::kTrophyTsunami, korvaConstants::kPowerFlood, N(0), N(0));
    return 0;
}

// (nRatio)
int M::onSetPowerRatio(int argumentCount, const AIVariable* arguments) {
    const AIVariable heights = GetVariable(S("tRangeMaxHeight"));
    const float old = getRangeValue(heights);
    const AIVariable ratio = N(Number(Arg(argumentCount, arguments, 0)));
    SetVariable(S("nCurrentQTERatio"), ratio);
    const float now = getRangeValue(heights);
    // The change in the top is added to any correction still open. If the top goes from 10 to 15,
    // the difference grows by 5, which rising_onLoop subtracts from the level and works off over
    // the rest of the rise.
    SetVariable(S("nCurrentHeightDiff"), N(Number(GetVariable(S("nCurrentHeightDiff"))) + now - old));
    const AIVariable energy = SetVariable(S("nCurrentEnergy"), N(getRangeValue(GetVariable(S("tRangeEnergy")))));
    // The wave gets the new energy as well, since the value passed with onStart may already be in
    // use.
    object.sendEvent(GetVariable(S("hWave")), S(kWave), S("onSetQTERatio"), ratio, energy);
    return 0;
}

// (hCharacter, nSensorID)
int M::onCharacterCollision(int argumentCount, const AIVariable* arguments) {
    const AIVariable hCharacter = Arg(argumentCount, arguments, 0);
    const AIVariable direction = GetVariable(S("tWaveDirection"));
    object.sendEvent(hCharacter, S("CharacterAI"), S("onEnterTsunami"));
    object.sendEvent(hCharacter, S("CharacterAI"), S("onChangeDirection"), N(-NumberAt(direction, 0)), N(0),
                     N(-NumberAt(direction, 1)));
    return 0;
}

// (hCharacter, nSensorID)
int M::onCharacterCollisionEnd(int argumentCount, const AIVariable* arguments) {
    object.sendEvent(Arg(argumentCount, arguments, 0), S("CharacterAI"), S("onExitTsunami"));
    return 0;
}

// Brings the flood back to rest from whatever phase it is in, then resets the wave and the
// puddles.
int M::onReset(int, const AIVariable*) {
    // Read before the state change, because idle_onEnter overwrites nPhase and the choice below
    // depends on the old value.
    const float phase = Number(GetVariable(S("nPhase")));
    SendStateChange(S("idle"));
    // restoreOcean doesn't touch the level, so it is set back here.
    writeLevel(Number(GetVariable(S("nDefaultHeight"))));
    // Leaving the drop ends the flood; earlier phases only restore.
    if (phase == kRising || phase == kWaitingTop) {
        restoreOcean();
        stopFloodEffects();
        // Set at once, so a second reset doesn't restore the ocean and stop the effects again.
        SetVariable(S("nPhase"), N(kIdle));
    }
    // Numbering restarts with the next launch at 1. nLaunchCount is left alone for an end report
    // that may still follow from the drop.
    SetVariable(S("nPowerCount"), N(0));
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStopImpact"));
    object.sendEvent(GetVariable(S("hWave")), S(kWave), S("onReset"));
    const AIVariable puddles = GetVariable(S("hPuddles"));
    if (!IsNil(puddles)) {
        object.sendEvent(puddles, S(kPuddles), S("onReset"));
    }
    return 0;
}
