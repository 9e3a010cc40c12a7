// PowerTsunami_WaveAI: placing and starting the wave, its water level,
// its hits on units and blocks and the bodies it carries.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerTsunami_WaveAI.h"

#include <algorithm>

#include <cstring>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::sfx;
using OVXX::table;
using power_common::Number;
using power_common::NumberAt;

namespace {

using namespace model_helpers;
using M = PowerTsunami_WaveAI;

constexpr const char* kSensor = "PowerGeneric_ImpactSensorAI";
constexpr const char* kMovingObjects = "PowerTsunami_MovingObjectsAI";
constexpr u8 kGlobal = 0;
constexpr u8 kLocal = 2;
constexpr float kDynamicsController = 3.0f;


// The nil test comes first, so hasController is not asked about a nil handle. running_onLeave and
// onRegisterPhysicObject both rely on this.
bool HasBody(const AIVariable& h) {
    return h.type != AIVariable::kTypeNil && object.hasController(h, N(kDynamicsController)).IsTrue();
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // Static, because the pointer returned has to outlive the call; the same goes for the two
    // tables below.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"running", &OVXX::Thunk<M, &M::running_onEnter>, &OVXX::Thunk<M, &M::running_onLoop>,
         &OVXX::Thunk<M, &M::running_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onStart", &OVXX::Thunk<M, &M::onStart>},
        {"onHitBlock", &OVXX::Thunk<M, &M::onHitBlock>},
        {"onInitPower", &OVXX::Thunk<M, &M::onInitPower>},
        {"onOceanDrop", &OVXX::Thunk<M, &M::onOceanDrop>},
        {"onPlaceWave", &OVXX::Thunk<M, &M::onPlaceWave>},
        {"onSetAltitude", &OVXX::Thunk<M, &M::onSetAltitude>},
        {"onSetQTERatio", &OVXX::Thunk<M, &M::onSetQTERatio>},
        {"onCharacterCollision", &OVXX::Thunk<M, &M::onCharacterCollision>},
        {"onRegisterPhysicObject", &OVXX::Thunk<M, &M::onRegisterPhysicObject>},
        {"onCharacterCollisionEnd", &OVXX::Thunk<M, &M::onCharacterCollisionEnd>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bFadeIn", kBoolean},
                                                              {"bFadeOut", kBoolean},
                                                              {"nArcaneID", kNumber},
                                                              {"nPlayerID", kNumber},
                                                              {"nQTERatio", kNumber},
                                                              {"nWaveForce", kNumber},
                                                              {"sPowerName", kString},
                                                              {"hPowerFlood", kObject},
                                                              {"hWaveObject", kObject},
                                                              {"nCamFxDelay", kNumber},
                                                              {"nPowerCount", kNumber},
                                                              {"nEnergySpent", kNumber},
                                                              {"nRunningTime", kNumber},
                                                              {"tScumFXTable", kTable},
                                                              {"hPowerManager", kObject},
                                                              {"nFadeDuration", kNumber},
                                                              {"nWaveDuration", kNumber},
                                                              {"nWaveVelocity", kNumber},
                                                              {"hObjectsToMove", kObject},
                                                              {"hScumsFXParent", kObject},
                                                              {"nCamFxFadeTime", kNumber},
                                                              {"nCurrentEnergy", kNumber},
                                                              {"vWaveDirection", kTable},
                                                              {"nCamFxFrequency", kNumber},
                                                              {"tRangeWaveScale", kTable},
                                                              {"hBubblesBigAreaFX", kObject},
                                                              {"tVibrationMaxData", kTable},
                                                              {"nCamFxAmortizement", kNumber},
                                                              {"nCamFxRollingAngle", kNumber},
                                                              {"tPhysicObjectsTaken", kTable},
                                                              {"nStopDistanceToTower", kNumber},
                                                              {"nFloorVerticalImpulse", kNumber},
                                                              {"nStartDistanceToTower", kNumber},
                                                              {"nDampingToDisplacement", kNumber},
                                                              {"nTimeBeforeFadeObjects", kNumber},
                                                              {"nCamFxVerticalAmplitude", kNumber},
                                                              {"tHasAlreadyCollidedWith", kTable},
                                                              {"tScumInitialEmissionRate", kTable},
                                                              {"nCamFxHorizontalAmplitude", kNumber},
                                                              {"nPhysicalObjectsAcceleration", kNumber},
                                                              {"nPhysicObjectsVerticalImpulse", kNumber},
                                                              {"nDistToSurfStopVerticalImpulse", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerTsunami_WaveAI)

// [SECTION] Model functions

float M::getRangeValue(const AIVariable& tRange) {
    // The result depends on the nQTERatio stored at the time of the call, so onStart and
    // onSetQTERatio store the new ratio before they ask for the scale.
    return power_common::RangeValue(tRange, Number(GetVariable(S("nQTERatio"))));
}

// One factor goes to the three axes of the mesh and to the first emitter of each scum effect, so
// the foam grows in step with the wave. Further emitters of an effect keep their size.
void M::setWaveScale(float nScale) {
    const AIVariable s = N(nScale);
    object.setScale(GetVariable(S("hWaveObject")), s, s, s);
    const AIVariable scums = GetVariable(S("tScumFXTable"));
    const int count = power_common::TableSize(scums);
    for (int i = 0; i < count; ++i) {
        sfx.setParticleEmitterSizeFactorAt(table.getAt(scums, N(static_cast<float>(i))), N(0), s);
    }
}

void M::setScumsEmitting(bool bEmit) {
    const AIVariable scums = GetVariable(S("tScumFXTable"));
    const int count = power_common::TableSize(scums);
    for (int i = 0; i < count; ++i) {
        const AIVariable fx = table.getAt(scums, N(static_cast<float>(i)));
        if (bEmit) {
            // The stop before the start restarts the effects whatever the last run left them in:
            // paused by its fade out or stopped when it was left.
            sfx.stopAllParticleEmitters(fx);
            sfx.startAllParticleEmitters(fx);
        } else {
            // Only paused here, for the fade out; running_onLeave makes the full stop.
            sfx.pauseAllParticleEmitters(fx);
        }
    }
}

void M::setScumEmissionFactor(float nFactor) {
    const AIVariable scums = GetVariable(S("tScumFXTable"));
    const AIVariable rates = GetVariable(S("tScumInitialEmissionRate"));
    // Counted on the rates, while the same index is used for the effects. That holds because
    // onInit adds one entry to both tables for each effect, in the same order.
    const int count = power_common::TableSize(rates);
    for (int i = 0; i < count; ++i) {
        const AIVariable at = N(static_cast<float>(i));
        // The factor multiplies the rate read in onInit, not the current one, so calling this each
        // frame does not compound: an initial rate of 0.8 with factor 0.5 gives 0.4, however often
        // it is set.
        sfx.setParticleEmitterRateFactorAt(table.getAt(scums, at), N(0), N(nFactor * Number(table.getAt(rates, at))));
    }
}

void M::pushPhysicObjects() {
    const float dt = Number(OVXX::application.getLastFrameTime());
    const AIVariable direction = GetVariable(S("vWaveDirection"));
    // An acceleration times the frame time, so the sideways push over a second does not depend on
    // the frame rate. With 10, dt 0.02 and direction (1, 0), each body gets 0.2 along X and 0
    // along Z.
    const float push = Number(GetVariable(S("nPhysicalObjectsAcceleration"))) * dt;
    const AIVariable hx = N(NumberAt(direction, 0) * push);
    const AIVariable hz = N(NumberAt(direction, 1) * push);
    const float level = Number(OVXX::scene.getOceanParameterA(object.getScene(GetLinkedObject())));
    // The upward impulse ends this far below the ocean level: level 5 and a distance of 1 put the
    // limit at height 4.
    const float surface = level - Number(GetVariable(S("nDistToSurfStopVerticalImpulse")));
    const float damping = Number(GetVariable(S("nDampingToDisplacement")));
    const AIVariable floorImpulse = GetVariable(S("nFloorVerticalImpulse"));
    const AIVariable upImpulse = GetVariable(S("nPhysicObjectsVerticalImpulse"));
    const AIVariable taken = GetVariable(S("tPhysicObjectsTaken"));
    int size = power_common::TableSize(taken);
    for (int i = 0; i < size;) {
        const AIVariable at = N(static_cast<float>(i));
        const AIVariable h = table.getAt(taken, at);
        // dynamics.isIdle also answers true for an object without a body.
        if (h.type == AIVariable::kTypeNil || OVXX::dynamics.isIdle(h).IsTrue()) {
            // An idle body leaves the list here, so it gets back the speed limit that
            // onRegisterPhysicObject lowered. A nil entry has nothing to restore and is just
            // removed.
            if (h.type != AIVariable::kTypeNil) {
                OVXX::dynamics.setMaxLinearSpeed(h, N(kDefaultMaxLinearSpeed));
            }
            // The next entry moves into position i, so i is not advanced and only the size
            // shrinks; advancing as well would skip a body.
            table.removeAt(taken, at);
            --size;
            continue;
        }
        const float y = Number(object.getTranslation(h, N(kGlobal))[1]);
        AIVariable vy = upImpulse;
        // Above the limit the impulse points down and grows with the excess: y 5, limit 4, damping
        // 2 and dt 0.02 give -0.04. This test comes before the floor test, so with a limit below 1
        // a body above it is still pulled down. Between the floor zone and the limit
        // nPhysicObjectsVerticalImpulse applies.
        if (y > surface) {
            vy = N((surface - y) * damping * dt);
        } else if (y < 1.0f) {
            vy = floorImpulse;
        }
        OVXX::dynamics.addLinearImpulse(h, hx, vy, hz, kGlobal);
        ++i;
    }
}

// [SECTION] States

int M::idle_onEnter() {
    // This is what hides the mesh at the end of a run; running_onLeave does not touch its
    // visibility.
    object.setVisible(GetVariable(S("hWaveObject")), B(false));
    return 0;
}

int M::idle_onLoop() {
    return 0;
}

int M::idle_onLeave() {
    return 0;
}

int M::running_onEnter() {
    const AIVariable player = power_common::ManagerPlayerId(GetVariable(S("hPowerManager")));
    const AIVariable user = OVXX::application.getUserAt(player);
    const AIVariable camera =
        OVXX::scene.getTaggedObject(OVXX::user.getScene(user), AIVariable::Concat(S("Camera_Player"), player));
    const OVXX::AIResults<3> x = object.getXAxis(camera, kGlobal);
    const OVXX::AIResults<3> z = object.getZAxis(camera, kGlobal);
    const AIVariable direction = GetVariable(S("vWaveDirection"));
    const float dx = NumberAt(direction, 0);
    const float dz = NumberAt(direction, 1);
    const float X[3] = {Number(x[0]), Number(x[1]), Number(x[2])};
    const float Z[3] = {Number(z[0]), Number(z[1]), Number(z[2])};
    // The wave's direction is split along the camera's axes: a is the part along its X axis, b the
    // part along its Z axis. The direction is horizontal, so the Y components drop out of the
    // products. With camera axes X (1, 0, 0) and Z (0, 0, 1) and a wave going (0, 1), a is 0 and b
    // is 1: no roll, and the whole angle goes to the pitch.
    const float a = X[0] * dx + X[2] * dz;
    const float b = Z[0] * dx + Z[2] * dz;
    const AIVariable delay = GetVariable(S("nCamFxDelay"));
    const AIVariable frequency = GetVariable(S("nCamFxFrequency"));
    const AIVariable fade = GetVariable(S("nCamFxFadeTime"));
    const AIVariable amortizement = GetVariable(S("nCamFxAmortizement"));
    const float angle = Number(GetVariable(S("nCamFxRollingAngle")));
    const float horizontal = Number(GetVariable(S("nCamFxHorizontalAmplitude")));
    const float vertical = Number(GetVariable(S("nCamFxVerticalAmplitude")));
    object.postEvent(camera, delay, S("CameraController"), S("onAddAmortizedRollMovement"), N(-a * angle), frequency,
                     fade, amortizement);
    object.postEvent(camera, delay, S("CameraController"), S("onAddAmortizedPitchMovement"), N(b * angle), frequency,
                     fade, amortizement);
    // The shift is the wave's direction rebuilt from a and b, negated and scaled, plus
    // nCamFxVerticalAmplitude on Y. In the example above it is (0, vertical, -horizontal). When
    // the camera is tilted the axes have Y components, so the horizontal amplitude also changes
    // the height.
    object.postEvent(camera, delay, S("CameraController"), S("onAddAmortizedCameraMovement"),
                     N(-horizontal * (a * X[0] + b * Z[0])), N(-horizontal * (a * X[1] + b * Z[1]) + vertical),
                     N(-horizontal * (a * X[2] + b * Z[2])), frequency, fade, amortizement);
    // Started at zero force; running_onLoop then sets the strength. The effect is found again by
    // its name, "Wave" joined with nPowerCount, so running_onLoop and running_onLeave must build
    // the same name or the vibration is neither changed nor stopped.
    OVXX::user.sendEvent(user, S("VibrationAI"), S("onAddConstantEffect"),
                         AIVariable::Concat(S("Wave"), GetVariable(S("nPowerCount"))), N(0), N(0));
    SetVariable(S("nRunningTime"), N(0));
    // onHitBlock skips the blocks in this list, so it has to be empty for a new run to damage them
    // again.
    table.empty(GetVariable(S("tHasAlreadyCollidedWith")));
    const AIVariable wave = GetVariable(S("hWaveObject"));
    // Made transparent before it is shown, so that the mesh does not appear at the opacity the
    // last run ended with. The fade in, or the no-fade case in running_onLoop, brings it up.
    OVXX::shape.setMeshOpacity(wave, N(0));
    object.sendEvent(wave, S(kSensor), S("onStartImpact"));
    object.setVisible(wave, B(true));
    setScumsEmitting(true);
    SetVariable(S("bFadeIn"), B(true));
    SetVariable(S("bFadeOut"), B(false));
    return 0;
}

int M::running_onLoop() {
    const float dt = Number(OVXX::application.getLastFrameTime());
    const float t = Number(GetVariable(S("nRunningTime"))) + dt;
    SetVariable(S("nRunningTime"), N(t));
    const float duration = Number(GetVariable(S("nWaveDuration")));
    // The change is asked for but the rest of the frame still runs, so the code below has to cope
    // with t beyond the duration. A duration of 0 ends the run on the first frame that has any
    // length.
    if (t > duration) {
        SendStateChange(S("idle"));
    }
    const AIVariable wave = GetVariable(S("hWaveObject"));
    const float fade = Number(GetVariable(S("nFadeDuration")));
    // A fade not above 0, or not shorter than the run: no fades.
    const bool fades = fade > 0.0f && fade < duration;
    // Without fades the mesh goes to full opacity on the first frame and the flag is cleared, so
    // this is done once per run. With a fade of 0.5, t 0.25 gives opacity and emission 0.5.
    if (GetVariable(S("bFadeIn")).IsTrue()) {
        if (!fades) {
            OVXX::shape.setMeshOpacity(wave, N(1));
            SetVariable(S("bFadeIn"), B(false));
        } else if (t <= fade) {
            const float k = t / fade;
            OVXX::shape.setMeshOpacity(wave, N(k));
            setScumEmissionFactor(k);
        } else {
            SetVariable(S("bFadeIn"), B(false));
        }
    }
    if (fades) {
        // The flag is raised once, on the first frame inside the last nFadeDuration seconds, and
        // the opacity changes from the next frame on. With duration 10 and fade 2 it is raised at
        // t 8, and at t 8.4 k is 1.6 / 8 = 0.2. The divisor cannot be 0, since fades requires the
        // fade to be shorter than the run.
        if (GetVariable(S("bFadeOut")).IsTrue()) {
            // Down to 0 at the end of the run, over the run less the fade
            // in: the mesh drops at the fade out's first frame unless the run
            // is twice the fade.
            const float k = (duration - t) / (duration - fade);
            OVXX::shape.setMeshOpacity(wave, N(k));
            setScumEmissionFactor(k);
        } else if (t >= duration - fade) {
            SetVariable(S("bFadeOut"), B(true));
            // Done in the branch that raises the flag, so the emitters are paused once and not on
            // every frame of the fade.
            setScumsEmitting(false);
        }
    }
    pushPhysicObjects();
    const float velocity = Number(GetVariable(S("nWaveVelocity")));
    // The whole group is moved, so the mesh with its sensor and the scum effects travel along. The
    // height is written back as read, because onSetAltitude is what sets it.
    if (velocity > 0.0f) {
        const AIVariable direction = GetVariable(S("vWaveDirection"));
        const AIVariable self = GetLinkedObject();
        const OVXX::AIResults<3> p = object.getTranslation(self, N(kGlobal));
        const float step = velocity * dt;
        object.setTranslation(self, N(Number(p[0]) + NumberAt(direction, 0) * step), N(Number(p[1])),
                              N(Number(p[2]) + NumberAt(direction, 1) * step), kGlobal);
    }
    // The vibration follows a triangle: r climbs to 1 at half the run, then is mirrored back down.
    // The remapping below keeps only its upper half, so the first and last quarters are still.
    // With duration 8, t 2 gives 0.5 and then 0, t 3 gives 0.75 and then 0.5, t 4 gives 1, and t 6
    // gives 0 again. Past the end the mirrored value is negative and clamps to 0.
    float r = duration > 0.0f ? t / (duration * 0.5f) : 0.0f;
    if (r > 1.0f) {
        r = 2.0f - r;
    }
    r = std::clamp(2.0f * r - 1.0f, 0.0f, 1.0f);
    const AIVariable peaks = GetVariable(S("tVibrationMaxData"));
    const AIVariable player = power_common::ManagerPlayerId(GetVariable(S("hPowerManager")));
    OVXX::user.sendEvent(OVXX::application.getUserAt(player), S("VibrationAI"), S("onChangeConstantEffectForce"),
                         AIVariable::Concat(S("Wave"), GetVariable(S("nPowerCount"))),
                         OVXX::math.interpolate(N(0), N(NumberAt(peaks, 0)), N(r)),
                         OVXX::math.interpolate(N(0), N(NumberAt(peaks, 1)), N(r)));
    return 0;
}

int M::running_onLeave() {
    // Ends the sensing that running_onEnter started with onStartImpact.
    object.sendEvent(GetVariable(S("hWaveObject")), S(kSensor), S("onStopImpact"));
    const AIVariable scums = GetVariable(S("tScumFXTable"));
    const int count = power_common::TableSize(scums);
    for (int i = 0; i < count; ++i) {
        sfx.stopAllParticleEmitters(table.getAt(scums, N(static_cast<float>(i))));
    }
    // These were started by onPlaceWave, before the run, and not by running_onEnter; a new
    // placement starts them again.
    sfx.stopAllParticleEmitters(GetVariable(S("hBubblesBigAreaFX")));
    const AIVariable blocks = GetVariable(S("tHasAlreadyCollidedWith"));
    const int hit = power_common::TableSize(blocks);
    // The hits are logged before the list is emptied, as the list is their only record here.
    for (int i = 0; i < hit; ++i) {
        OVXX::log.message(S("Tsunami has hit Block "), table.getAt(blocks, N(static_cast<float>(i))), S(". "));
    }
    table.empty(blocks);
    // The bodies still carried get the default speed limit back.
    const AIVariable taken = GetVariable(S("tPhysicObjectsTaken"));
    const int carried = power_common::TableSize(taken);
    for (int i = 0; i < carried; ++i) {
        const AIVariable h = table.getAt(taken, N(static_cast<float>(i)));
        // Checked again although registration required a body, because an entry may have lost it
        // since then.
        if (HasBody(h)) {
            OVXX::dynamics.setMaxLinearSpeed(h, N(kDefaultMaxLinearSpeed));
        }
    }
    table.empty(taken);
    OVXX::user.sendEvent(OVXX::application.getUserAt(power_common::ManagerPlayerId(GetVariable(S("hPowerManager")))),
                         S("VibrationAI"), S("onStopConstantEffect"),
                         AIVariable::Concat(S("Wave"), GetVariable(S("nPowerCount"))));
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    // The order of the group's children is fixed: 0 is the wave mesh with the sensor, 1 the
    // bubbles, 2 the parent of the scum effects, 3 the objects to move. Reordering them in the
    // scene breaks the handles stored here. The last may be nil, so its users test it before
    // sending events.
    const AIVariable self = GetLinkedObject();
    const AIVariable wave = SetVariable(S("hWaveObject"), OVXX::group.getSubObjectAt(self, N(0)));
    SetVariable(S("hBubblesBigAreaFX"), OVXX::group.getSubObjectAt(self, N(1)));
    const AIVariable parent = SetVariable(S("hScumsFXParent"), OVXX::group.getSubObjectAt(self, N(2)));
    const AIVariable scums = GetVariable(S("tScumFXTable"));
    const AIVariable rates = GetVariable(S("tScumInitialEmissionRate"));
    // Bounded to 256 effects, and a negative count is treated as none.
    const int count = std::clamp(OVXX::ToCount(OVXX::group.getSubObjectCount(parent)), 0, 256);
    for (int i = 0; i < count; ++i) {
        const AIVariable fx = OVXX::group.getSubObjectAt(parent, N(static_cast<float>(i)));
        table.add(scums, fx);
        const bool emits = OVXX::ToCount(sfx.getParticleEmitterCount(fx)) > 0;
        // An effect without an emitter still gets an entry, with rate 1, so that both tables keep
        // the same length and the same order.
        table.add(rates, emits ? N(Number(sfx.getParticleEmitterRateFactorAt(fx, N(0)))) : N(1));
    }
    SetVariable(S("hObjectsToMove"), OVXX::group.getSubObjectAt(self, N(3)));
    setScumsEmitting(false);
    OVXX::sensor.setIDAt(wave, N(0), korvaConstants::kPowerFlood);
    object.sendEvent(wave, S(kSensor), S("onInitByPower"), self);
    const float velocity = Number(GetVariable(S("nWaveVelocity")));
    const float distance =
        Number(GetVariable(S("nStartDistanceToTower"))) + Number(GetVariable(S("nStopDistanceToTower")));
    // Written as a negated comparison so that a value that is not a number is caught along with 0
    // and negative ones. None of them reaches the division below.
    if (!(velocity > 0.0f)) {
        OVXX::log.warning(S("PowerTsunami_WaveAI.onInit: nWaveVelocity should be above 0, the wave ends at once"));
        SetVariable(S("nWaveDuration"), N(0));
    } else {
        // The run lasts as long as the trip from the start distance before the world origin to the
        // stop distance beyond it: 30 and 20 at velocity 10 give 5 seconds. It is computed once,
        // so a later change of these variables does not alter it.
        SetVariable(S("nWaveDuration"), N(distance / velocity));
    }
    return 0;
}

int M::onReset(int, const AIVariable*) {
    // Leaving the running state is what frees the carried bodies and ends the vibration. The
    // emitters and the sensor are stopped again below, so they are also off when the reset comes
    // outside a run.
    SendStateChange(S("idle"));
    const AIVariable scums = GetVariable(S("tScumFXTable"));
    const int count = power_common::TableSize(scums);
    for (int i = 0; i < count; ++i) {
        sfx.stopAllParticleEmitters(table.getAt(scums, N(static_cast<float>(i))));
    }
    object.sendEvent(GetVariable(S("hWaveObject")), S(kSensor), S("onStopImpact"));
    // No model of this system answers this one: the group's own model, when
    // one is supplied, would.
    const AIVariable moving = GetVariable(S("hObjectsToMove"));
    if (moving.type != AIVariable::kTypeNil) {
        object.sendEvent(moving, S(kMovingObjects), S("onReset"));
    }
    return 0;
}

// (sPowerName, hPowerFlood, hPowerManager, nArcaneID, nPlayerID)
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    // The position of a name is the position of its argument, so the list must keep the sender's
    // order. The values are stored as they arrive, without conversion.
    static constexpr const char* kNames[5] = {"sPowerName", "hPowerFlood", "hPowerManager", "nArcaneID", "nPlayerID"};
    for (int i = 0; i < 5; ++i) {
        SetVariable(S(kNames[i]), Arg(argumentCount, arguments, i));
    }
    return 0;
}

// (nDirX, nDirZ)
int M::onPlaceWave(int argumentCount, const AIVariable* arguments) {
    const float dx = Number(Arg(argumentCount, arguments, 0));
    const float dz = Number(Arg(argumentCount, arguments, 1));
    // Entry 0 is X and entry 1 is Z, as all readers of this table expect. Nothing here normalizes
    // it, so the caller has to give a unit vector: another length would scale the start distance,
    // the travel and the pushes.
    table.setRangeAt(GetVariable(S("vWaveDirection")), N(0), N(dx), N(dz));
    const float start = Number(GetVariable(S("nStartDistanceToTower")));
    const AIVariable self = GetLinkedObject();
    // The start lies upstream of the world origin: direction (0, 1) and distance 30 give Z -30,
    // from where the run moves toward +Z and across the origin. The height begins at 0 until
    // onSetAltitude sets it.
    object.setTranslation(self, N(-dx * start), N(0), N(-dz * start), kGlobal);
    object.lookAt(self, N(0), N(0), N(0), kGlobal, N(1));
    const AIVariable bubbles = GetVariable(S("hBubblesBigAreaFX"));
    sfx.stopAllParticleEmitters(bubbles);
    sfx.startAllParticleEmitters(bubbles);
    // The extent of this box comes from onSetAltitude, which moves its top with the water.
    sfx.setParticleEmitterBoundingBoxEnabledAt(bubbles, N(0), B(true));
    const AIVariable moving = GetVariable(S("hObjectsToMove"));
    if (moving.type != AIVariable::kTypeNil) {
        object.sendEvent(moving, S(kMovingObjects), S("onSetVisible"), B(true));
    }
    return 0;
}

// (nEnergy, nPowerCount, nQTERatio)
int M::onStart(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("nCurrentEnergy"), N(Number(Arg(argumentCount, arguments, 0))));
    SetVariable(S("nPowerCount"), N(Number(Arg(argumentCount, arguments, 1))));
    // Stored before the scale is computed, because getRangeValue reads it.
    SetVariable(S("nQTERatio"), N(Number(Arg(argumentCount, arguments, 2))));
    setWaveScale(getRangeValue(GetVariable(S("tRangeWaveScale"))));
    table.empty(GetVariable(S("tPhysicObjectsTaken")));
    SetVariable(S("nEnergySpent"), N(0));
    // Sent last, since running_onEnter uses nPowerCount to name the vibration.
    SendStateChange(S("running"));
    return 0;
}

// (nRatio, nEnergy)
int M::onSetQTERatio(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("nQTERatio"), N(Number(Arg(argumentCount, arguments, 0))));
    setWaveScale(getRangeValue(GetVariable(S("tRangeWaveScale"))));
    // The energy argument is the total for the new ratio, so what the units have already absorbed
    // is taken off: a total of 1000 with 300 spent leaves 700. Without nEnergySpent each change of
    // ratio would refill the wave.
    SetVariable(S("nCurrentEnergy"),
                N(Number(Arg(argumentCount, arguments, 1)) - Number(GetVariable(S("nEnergySpent")))));
    return 0;
}

// (nLevel, bRising)
int M::onSetAltitude(int argumentCount, const AIVariable* arguments) {
    const float level = Number(Arg(argumentCount, arguments, 0));
    const bool rising = Arg(argumentCount, arguments, 1).IsTrue();
    const AIVariable self = GetLinkedObject();
    const OVXX::AIResults<3> p = object.getTranslation(self, N(kGlobal));
    // The group moves first and carries its children with it; the scum parent's global height is
    // set afterwards, otherwise this move would shift it again.
    object.setTranslation(self, p[0], N(level + 0.01f), p[2], kGlobal);
    const AIVariable scums = GetVariable(S("hScumsFXParent"));
    const OVXX::AIResults<3> s = object.getTranslation(scums, N(kGlobal));
    // While the water rises the foam sits 1.8 above the level; otherwise it lies at the group's
    // own height.
    object.setTranslation(scums, s[0], N(level + (rising ? 1.8f : 0.01f)), s[2], kGlobal);
    const AIVariable wave = GetVariable(S("hWaveObject"));
    const OVXX::AIResults<3> size = OVXX::sensor.getBoxSizeAt(wave, N(0));
    // The box becomes as tall as the water is deep and its centre goes half of that below the
    // wave's origin, so the top stays at the origin. In local units level 4 gives centre -2 and a
    // span from -4 to 0. Size and centre have to change together; the other two sizes are kept.
    OVXX::sensor.setBoxSizeAt(wave, N(0), size[0], N(level), size[2]);
    OVXX::sensor.setBoxCenterAt(wave, N(0), N(0), N(-level / 2.0f), N(0), kLocal);
    sfx.setParticleEmitterBoundingBoxAt(GetVariable(S("hBubblesBigAreaFX")), N(0), N(-1000), N(-10), N(-1000), N(1000),
                                        N(level), N(1000));
    return 0;
}

int M::onOceanDrop(int, const AIVariable*) {
    const AIVariable moving = GetVariable(S("hObjectsToMove"));
    if (moving.type != AIVariable::kTypeNil) {
        // Posted and not sent, so the objects stay for nTimeBeforeFadeObjects after the ocean
        // starts to drop.
        object.postEvent(moving, GetVariable(S("nTimeBeforeFadeObjects")), S(kMovingObjects), S("onStartFading"));
    }
    return 0;
}

// (hCharacter, nSensorID)
int M::onCharacterCollision(int argumentCount, const AIVariable* arguments) {
    const AIVariable hCharacter = Arg(argumentCount, arguments, 0);
    const AIVariable resistTab = object.getAIVariable(hCharacter, S("CharacterAI"), S("tCurrentResistTab"));
    // The resistance is looked up by this power's nArcaneID, so onInitPower must have run before
    // the first contact.
    const AIVariable resistValue = table.getAt(resistTab, GetVariable(S("nArcaneID")));
    // Not a unit: nothing to hit.
    if (resistValue.type != AIVariable::kTypeNumber) {
        return 0;
    }
    const float resist = Number(resistValue);
    const AIVariable player = GetVariable(S("nPlayerID"));
    // Reported before the energy is compared, so the event goes out whether or not the wave then
    // manages to hit the unit.
    if (resist > 500.0f) {
        peltoEventManager::sendEventToEventManager(S("onResistToArcane"), player, S("Water"));
    }
    const float energy = Number(GetVariable(S("nCurrentEnergy")));
    // Equal energy is enough. A wave of 1000 hits a unit of resistance 400 and keeps 600; a unit
    // of 700 is then passed over at no cost, while one of 500 is still hit and leaves 100.
    if (energy < resist) {
        return 0;
    }
    SetVariable(S("nCurrentEnergy"), N(energy - resist));
    // Kept so that onSetQTERatio can work out what remains of a new total.
    SetVariable(S("nEnergySpent"), N(Number(GetVariable(S("nEnergySpent"))) + resist));
    const AIVariable direction = GetVariable(S("vWaveDirection"));
    object.sendEvent(hCharacter, S("CharacterAI"), S("onHit"), player, korvaConstants::kPowerFlood,
                     GetVariable(S("nPowerCount")), GetLinkedObject(), GetVariable(S("nWaveForce")),
                     N(NumberAt(direction, 0)), N(NumberAt(direction, 1)));
    const AIVariable kind = object.getAIModelNameAt(hCharacter, N(0));
    // The type is tested first so that strcmp is given a string. This point is reached only after
    // a successful hit, so an urn the wave was too weak for does not trigger onCursePower.
    if (kind.type == AIVariable::kTypeString && std::strcmp(kind.ToString(), "CharacterUrn") == 0) {
        object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onCursePower"),
                         GetVariable(S("sPowerName")));
    }
    return 0;
}

int M::onCharacterCollisionEnd(int, const AIVariable*) {
    // Nothing to undo: the hit was settled at first contact, and the energy it took is not given
    // back.
    return 0;
}

// (nBlockIndex, nX, nY, nZ)
int M::onHitBlock(int argumentCount, const AIVariable* arguments) {
    const AIVariable block = Arg(argumentCount, arguments, 0);
    const AIVariable hit = GetVariable(S("tHasAlreadyCollidedWith"));
    // A block is damaged once per run, however many contacts are reported; running_onEnter and
    // running_onLeave empty the list.
    if (table.contains(hit, block).IsTrue()) {
        return 0;
    }
    table.add(hit, block);
    const AIVariable player = GetVariable(S("nPlayerID"));
    const AIVariable direction = GetVariable(S("vWaveDirection"));
    // The block receives the wave's current energy, but none is deducted: only units drain the
    // wave, so blocks hit after many units receive less.
    object.sendEvent(power_common::PlayerTaggedObject(player, "TowerManager"), S("TowerAI"), S("onDamageBlock"), block,
                     GetVariable(S("nCurrentEnergy")), player, korvaConstants::kPowerFlood,
                     GetVariable(S("nPowerCount")), GetLinkedObject(), N(NumberAt(direction, 0)), N(0),
                     N(NumberAt(direction, 1)));
    return 0;
}

// (hObject)
int M::onRegisterPhysicObject(int argumentCount, const AIVariable* arguments) {
    const AIVariable h = Arg(argumentCount, arguments, 0);
    // HasBody would refuse nil as well; the separate test gives it its own warning.
    if (h.type == AIVariable::kTypeNil) {
        OVXX::log.warning(S("TsunamiWave::onRegisterPhysicObject: Object Nil"));
        return 0;
    }
    if (!HasBody(h)) {
        OVXX::log.warning(S("TsunamiWave::onRegisterPhysicObject: Object has no dynamics controller"));
        return 0;
    }
    const AIVariable taken = GetVariable(S("tPhysicObjectsTaken"));
    // Keeps the list, which pushPhysicObjects walks every frame, at kMaxCarried entries. A refused
    // body keeps its own speed limit.
    if (power_common::TableSize(taken) >= kMaxCarried) {
        OVXX::log.warning(S("TsunamiWave::onRegisterPhysicObject: already carrying 64 objects"));
        return 0;
    }
    // Caps the body at the wave's speed, so the repeated pushes cannot make it outrun the wave.
    // The default limit comes back when the body goes idle or the run is left, so whatever else
    // takes entries out of the list has to restore it too.
    OVXX::dynamics.setMaxLinearSpeed(h, GetVariable(S("nWaveVelocity")));
    table.add(taken, h);
    return 0;
}
