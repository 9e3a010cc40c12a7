// PowerRollingStone_StoneAI: the iron ball's fall, crash, roll, hits and
// obstacle bounce.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerRollingStone_StoneAI.h"

#include <cmath>
#include <string_view>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::animation;
using OVXX::B;
using OVXX::dynamics;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::sensor;
using OVXX::shape;
using OVXX::table;
using power_common::Number;
using power_common::NumberAt;

namespace {

using namespace model_helpers;
using M = PowerRollingStone_StoneAI;

// Model name under which every script event to the power is addressed and its hPowerManager
// variable is looked up.
constexpr const char* kPower = "PowerRollingStoneAI";
// Key shared by onRandomShake and onRandomShakeFinish, so that leaving the roll stops the same
// shake the loop has been feeding.
constexpr const char* kShake = "RollingStone";
// A body of practically infinite mass.
constexpr float kHugeMass = 3.4028235e38f;
constexpr float kPi = 3.1415927f;
// Controller type passed to hasController; hasBody relies on it to tell whether the ball has a
// dynamics body at all.
constexpr float kDynamicsController = 3.0f;
// This and the next three values are the sound indices sent to SoundManagerAI. Only the roll sound
// is started as a loop, so it is the one that has to be stopped explicitly.
constexpr float kFallSound = 9.0f;
constexpr float kLandSound = 10.0f;
constexpr float kRollSound = 11.0f;
constexpr float kEndSound = 12.0f;
// This ID and the next are compared with the stone's own sensor ID in onSensorCollisionBegin to
// pick the branch. Any other own ID is treated as the ball itself touching a unit.
constexpr float kLookAheadSensor = 200.0f;
constexpr float kObstacleSensor = 201.0f;
// A unit whose resistance is strictly above this triggers the onResistToArcane notice, whether or
// not the stone can still afford to hit it.
constexpr float kResistNotice = 500.0f;
// Delay given to PostEvent between the obstacle collision and the change to fadeout.
constexpr float kObstacleFade = 3.0f;
// Shares of the rolling speed the ball keeps after meeting a wood tower: this one when it breaks
// through, the next when it bounces back.
constexpr float kThroughShare = 0.6f;
constexpr float kBounceShare = 0.05f;

// Whether the stone's power is reset by the game's restart, which has
// stopped every sound (a power object without the model is not).
bool ResetByTheRestart(const AIVariable& hPower) {
    // The model is checked first because the variable read below addresses that model on hPower. A
    // power object without it counts as not reset, so sounds are still sent for it.
    if (!OVXX::InvokeScriptAPI<1>(OVXX::Slot::object_hasAIModel, hPower, S(kPower)).IsTrue()) {
        return false;
    }
    return power_common::ManagerIsReset(object.getAIVariable(hPower, S(kPower), S("hPowerManager")));
}

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

Vec3 Position(const AIVariable& h) {
    const OVXX::AIResults<3> p = object.getTranslation(h, N(0));
    return {Number(p[0]), Number(p[1]), Number(p[2])};
}

// Point on the path at factor t. The call yields seven results, of which the first three are the
// position and the rest are dropped. Callers keep t from going below 0: updateResistSensor clamps
// it and running_onLoop replaces a negative factor with 0.
Vec3 CurvePoint(const AIVariable& hPath, float t) {
    const OVXX::AIResults<7> p = shape.evaluateCurve(hPath, N(0), N(t));
    return {Number(p[0]), Number(p[1]), Number(p[2])};
}

// A vector variable rewritten: emptied, then x, y and z appended.
void WriteVector(const AIVariable& t, float x, float y, float z) {
    // The table is emptied first because add appends: without that, entries 0 to 2 would keep the
    // previous vector and the new one would pile up behind it.
    table.empty(t);
    table.add(t, N(x));
    table.add(t, N(y));
    table.add(t, N(z));
}

// Strict test with no conversion: a nil, numeric or string value counts as false, so a flag that
// was never set, or a missing event argument, reads as "no".
bool IsTrue(const AIVariable& value) {
    return value.type == AIVariable::kTypeBoolean && value.GetBoolean();
}

// Looks only at the model in slot 0 of the unit. A unit whose first model is something else does
// not match even if it carries the named model further on, and a non-string name gives false.
bool IsModel(const AIVariable& unit, const char* model) {
    const AIVariable name = object.getAIModelNameAt(unit, N(0));
    return name.type == AIVariable::kTypeString && std::string_view(name.ToString()) == model;
}

float Interpolate(float a, float b, float k) {
    return Number(OVXX::math.interpolate(N(a), N(b), N(k)));
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // The names are the strings SendStateChange and the posted timeout use, so renaming a state
    // means changing those too. The table is static, which keeps the returned pointer valid after
    // the call, and the entry with the empty name marks its end.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"free", &OVXX::Thunk<M, &M::free_onEnter>, &OVXX::Thunk<M, &M::free_onLoop>,
         &OVXX::Thunk<M, &M::free_onLeave>},
        {"fadeout", &OVXX::Thunk<M, &M::fadeout_onEnter>, &OVXX::Thunk<M, &M::fadeout_onLoop>,
         &OVXX::Thunk<M, &M::fadeout_onLeave>},
        {"falling", &OVXX::Thunk<M, &M::falling_onEnter>, &OVXX::Thunk<M, &M::falling_onLoop>,
         &OVXX::Thunk<M, &M::falling_onLeave>},
        {"running", &OVXX::Thunk<M, &M::running_onEnter>, &OVXX::Thunk<M, &M::running_onLoop>,
         &OVXX::Thunk<M, &M::running_onLeave>},
        {"hitGround", &OVXX::Thunk<M, &M::hitGround_onEnter>, &OVXX::Thunk<M, &M::hitGround_onLoop>,
         &OVXX::Thunk<M, &M::hitGround_onLeave>},
        {"dynamicCollision", &OVXX::Thunk<M, &M::dynamicCollision_onEnter>,
         &OVXX::Thunk<M, &M::dynamicCollision_onLoop>, &OVXX::Thunk<M, &M::dynamicCollision_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onLaunch", &OVXX::Thunk<M, &M::onLaunch>},
        {"onInitStone", &OVXX::Thunk<M, &M::onInitStone>},
        {"onRunTimeout", &OVXX::Thunk<M, &M::onRunTimeout>},
        {"onSetPowerRatio", &OVXX::Thunk<M, &M::onSetPowerRatio>},
        {"onSensorCollisionBegin", &OVXX::Thunk<M, &M::onSensorCollisionBegin>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // The tables listed here are filled in different ways: vectors through WriteVector,
    // tRangeEnergy by onInitStone, tVibrationConstantData by running_onEnter. The other tables are
    // only read in this code, with the low end of a range at the even index and the high end right
    // after it.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hPath", kObject},
                                                              {"nMass", kNumber},
                                                              {"nTime", kNumber},
                                                              {"hPower", kObject},
                                                              {"hCamera", kObject},
                                                              {"hFXTrail", kObject},
                                                              {"nArcaneID", kNumber},
                                                              {"nPlayerId", kNumber},
                                                              {"nRunToken", kNumber},
                                                              {"bWillCrash", kBoolean},
                                                              {"vDirection", kTable},
                                                              {"nPathFactor", kNumber},
                                                              {"nPathLength", kNumber},
                                                              {"nPowerCount", kNumber},
                                                              {"bOnTheGround", kBoolean},
                                                              {"bPathThrough", kBoolean},
                                                              {"bRollSoundOn", kBoolean},
                                                              {"bVibrationOn", kBoolean},
                                                              {"hStoneObject", kObject},
                                                              {"nEnergySpent", kNumber},
                                                              {"tRangeEnergy", kTable},
                                                              {"nFadeOutSpeed", kNumber},
                                                              {"nSphereRadius", kNumber},
                                                              {"nCurrentEnergy", kNumber},
                                                              {"nVibrationTime", kNumber},
                                                              {"tVibrationLeft", kTable},
                                                              {"bDynamicsEnable", kBoolean},
                                                              {"nRagdollQuality", kNumber},
                                                              {"tVibrationRight", kTable},
                                                              {"vTargetPosition", kTable},
                                                              {"nCurrentQTERatio", kNumber},
                                                              {"nCurrentVelocity", kNumber},
                                                              {"nFallingDistance", kNumber},
                                                              {"nPathFactorGround", kNumber},
                                                              {"nVibrationDuration", kNumber},
                                                              {"nFallingAnimNbFrame", kNumber},
                                                              {"nFallingVelocityMax", kNumber},
                                                              {"nFallingVelocityMin", kNumber},
                                                              {"nPercentageVelocity", kNumber},
                                                              {"tRangeAccelleration", kTable},
                                                              {"nCurrentAcceleration", kNumber},
                                                              {"nFallingAcceleration", kNumber},
                                                              {"nVibrationFadeFactor", kNumber},
                                                              {"nVibrationTimeToFade", kNumber},
                                                              {"vFallingAngularSpeed", kTable},
                                                              {"tVibrationConstantData", kTable},
                                                              {"nCurrentRunningVelocity", kNumber},
                                                              {"nMaxFallingAngularSpeed", kNumber},
                                                              {"tRangeMaxRollingVelocity", kTable},
                                                              {"tVibrationImpactDuration", kTable},
                                                              {"tResistSensorDistanceRange", kTable},
                                                              {"nCamFxRandomShakeMaxAmplitude", kNumber},
                                                              {"nCamFxRandomShakeMaxFrequency", kNumber},
                                                              {"nCamFxRandomShakeMinAmplitude", kNumber},
                                                              {"nCamFxRandomShakeMinFrequency", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerRollingStone_StoneAI)

// [SECTION] Model functions

bool M::hasBody() {
    // The nil test comes first so that hasController is not asked about a ball that has not been
    // assigned yet. Everything that touches the body goes through this check, so a stone without
    // dynamics still falls, rolls and fades.
    const AIVariable ball = GetVariable(S("hStoneObject"));
    return ball.type != AIVariable::kTypeNil && IsTrue(object.hasController(ball, N(kDynamicsController)));
}

// Puts the stone to rest between launches: hidden, opaque again, local rotation and offset
// cleared, physics, trail and sensors off. It uses hStoneObject and hFXTrail, so onInit assigns
// both before calling it. The sensors stay off until falling_onEnter and running_onEnter switch
// theirs on.
void M::resetStone() {
    const AIVariable self = GetLinkedObject();
    const AIVariable ball = GetVariable(S("hStoneObject"));
    object.translate(self, N(0), N(1000), N(500), 0);
    object.setVisible(ball, B(false));
    shape.setMeshOpacity(ball, N(1));
    object.resetRotation(ball, 1);
    object.resetTranslation(ball, 1);
    setDynamicsEnabled(false);
    OVXX::sfx.pauseAllParticleEmitters(GetVariable(S("hFXTrail")));
    sensor.setAllActive(self, B(false));
}

// Switches simulation, collisions and position limits together, with idle as their opposite.
// bDynamicsEnable records the result for running_onLoop. Without a body nothing happens and the
// flag keeps its former value.
void M::setDynamicsEnabled(bool bOn) {
    if (!hasBody()) {
        return;
    }
    const AIVariable ball = GetVariable(S("hStoneObject"));
    dynamics.setEnabled(ball, B(bOn));
    dynamics.setCollisionsEnabled(ball, B(bOn));
    dynamics.setIdle(ball, B(!bOn));
    dynamics.setPositionLimitsEnabled(ball, B(bOn));
    SetVariable(S("bDynamicsEnable"), B(bOn));
}

void M::initSensorMasks() {
    const AIVariable self = GetLinkedObject();
    // Sensors 0, 1 and 2 get identical masks. All 16 bits are written, cleared ones included, so
    // the outcome does not depend on how the sensors were set up before: the mask keeps bit 0
    // alone and the category bit 3 alone.
    for (int s = 0; s < 3; ++s) {
        for (int bit = 0; bit < 16; ++bit) {
            sensor.setMaskBitAt(self, N(static_cast<float>(s)), N(static_cast<float>(bit)), B(bit == 0));
        }
        for (int bit = 0; bit < 16; ++bit) {
            sensor.setCategoryBitAt(self, N(static_cast<float>(s)), N(static_cast<float>(bit)), B(bit == 3));
        }
    }
}

void M::initBodyMasks() {
    if (!hasBody()) {
        return;
    }
    const AIVariable ball = GetVariable(S("hStoneObject"));
    // The body uses other bits than the sensors do: its collision mask keeps bit 1 alone and its
    // category bit 0 alone, with the remaining bits cleared explicitly.
    for (int bit = 0; bit < 16; ++bit) {
        dynamics.setCollisionMaskBit(ball, N(static_cast<float>(bit)), B(bit == 1));
    }
    for (int bit = 0; bit < 16; ++bit) {
        dynamics.setCollisionCategoryBit(ball, N(static_cast<float>(bit)), B(bit == 0));
    }
}

// Value between entries 0 and 1 of the range, chosen by nCurrentQTERatio. The ratio has to be
// stored before this is called, which is why onLaunch and onSetPowerRatio both write it first.
float M::getRangeValue(const AIVariable& tRange) {
    return Interpolate(NumberAt(tRange, 0), NumberAt(tRange, 1), Number(GetVariable(S("nCurrentQTERatio"))));
}

// Sends the sound with the stone's ID string and current position. After a restart of the game the
// request is dropped, so a stone being cleaned up does not start new sounds.
void M::playSound(float nSoundIndex, bool bLoop) {
    if (ResetByTheRestart(GetVariable(S("hPower")))) {
        return;
    }
    const AIVariable self = GetLinkedObject();
    const Vec3 p = Position(self);
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onPlaySound"),
                         object.getIDString(self), N(nSoundIndex), B(bLoop), N(p.x), N(p.y), N(p.z));
}

// Identifies the sound by the same ID string and index that playSound sent; both must match for
// the two requests to refer to the same sound.
void M::stopSound(float nSoundIndex) {
    if (ResetByTheRestart(GetVariable(S("hPower")))) {
        return;
    }
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onStopSound"),
                         object.getIDString(GetLinkedObject()), N(nSoundIndex));
}

// Normal end of a run, reached from the fade, from the end of the roll or from a roll with
// unusable data. It differs from onReset in playing the end sound and telling the power that this
// stone has stopped.
void M::endStone() {
    const AIVariable self = GetLinkedObject();
    stopSound(kRollSound);
    SetVariable(S("bRollSoundOn"), B(false));
    playSound(kEndSound, false);
    object.sendEvent(GetVariable(S("hPower")), S(kPower), S("onStopRollingStone"), self);
    SendStateChange(S("free"));
    resetStone();
}

// Moves sensor 1 ahead of the ball along the path. The path factor falls as the stone advances, so
// "ahead" means subtracting. With a factor of 0.5 and a distance of 0.1 the sensor sits at 0.4;
// with a factor of 0.05 the difference is negative and the clamp holds the sensor at the end of
// the path. The distance depends on the speed relative to the highest rolling speed.
void M::updateResistSensor() {
    const float top = NumberAt(GetVariable(S("tRangeMaxRollingVelocity")), 1);
    const float k = Number(GetVariable(S("nCurrentVelocity"))) / top;
    const AIVariable range = GetVariable(S("tResistSensorDistanceRange"));
    const float a = Interpolate(NumberAt(range, 0), NumberAt(range, 1), k);
    const float f = Number(OVXX::math.clamp(N(Number(GetVariable(S("nPathFactor"))) - a), N(0), N(1)));
    const Vec3 q = CurvePoint(GetVariable(S("hPath")), f);
    // The curve gives the ground point, so the centre is raised by the ball's radius to bring the
    // sensor level with the ball's middle.
    sensor.setSphereCenterAt(GetLinkedObject(), N(1), N(q.x), N(q.y + Number(GetVariable(S("nSphereRadius")))), N(q.z),
                             0);
}

void M::spinStone() {
    const float dt = Number(OVXX::application.getLastFrameTime());
    const float angle =
        -(Number(GetVariable(S("nCurrentVelocity"))) * Number(GetVariable(S("nSphereRadius"))) * 180.0f / kPi) * dt;
    object.rotate(GetVariable(S("hStoneObject")), N(angle), N(0), N(0), N(2));
}

// Restarts clip 0 from frame 0 and remembers its last frame, which landingClipEnded compares
// against. Both landings use it: hitGround waits for the end before fading, and running waits for
// it before enabling physics.
void M::startLandingClip() {
    const AIVariable ball = GetVariable(S("hStoneObject"));
    animation.setCurrentClip(ball, N(0), N(0));
    animation.setPlaybackMode(ball, N(0), N(0));
    animation.setPlaybackSpeed(ball, N(0), N(60));
    animation.setPlaybackKeyFrame(ball, N(0), N(0));
    SetVariable(S("nFallingAnimNbFrame"), N(Number(animation.getPlaybackKeyFrameEnd(ball, N(0)))));
}

bool M::landingClipEnded() {
    // The comparison is exact, so it depends on playback coming to rest on the end frame. A
    // playback mode that loops or steps past that frame would leave hitGround waiting.
    return Number(animation.getPlaybackKeyFrame(GetVariable(S("hStoneObject")), N(0))) ==
           Number(GetVariable(S("nFallingAnimNbFrame")));
}

// Builds the name of this launch's constant rumble from nPowerCount. Adding, changing and stopping
// the effect all go through here, so they address the same effect as long as the count stays the
// same.
AIVariable M::rumbleName() {
    return AIVariable::Concat(S("IronBouboule"), GetVariable(S("nPowerCount")));
}

// [SECTION] States

int M::free_onEnter() {
    // Resting state: it does nothing per frame, and the stone leaves it when onLaunch requests
    // falling.
    return 0;
}

int M::free_onLoop() {
    return 0;
}

int M::free_onLeave() {
    return 0;
}

int M::fadeout_onEnter() {
    return 0;
}

int M::fadeout_onLoop() {
    const AIVariable ball = GetVariable(S("hStoneObject"));
    // Opacity drops linearly with time: at a fade speed of 2, a full fade from 1 takes half a
    // second. The stone ends on the first frame that goes below zero; reaching exactly zero takes
    // one more frame.
    const float o = Number(shape.getMeshOpacity(ball)) -
                    Number(OVXX::application.getLastFrameTime()) * Number(GetVariable(S("nFadeOutSpeed")));
    if (o < 0.0f) {
        endStone();
    }
    shape.setMeshOpacity(ball, N(o));
    return 0;
}

int M::fadeout_onLeave() {
    return 0;
}

int M::falling_onEnter() {
    playSound(kFallSound, false);
    SetVariable(S("nTime"), N(0));
    object.setVisible(GetVariable(S("hStoneObject")), B(true));
    SetVariable(S("nCurrentVelocity"), GetVariable(S("nFallingVelocityMin")));
    const float bound = Number(GetVariable(S("nMaxFallingAngularSpeed")));
    // One random rate per axis within plus or minus the bound, drawn once per fall, so the ball
    // tumbles steadily instead of jittering with a new rate each frame.
    const float a = Number(OVXX::math.random(N(-bound), N(bound)));
    const float b = Number(OVXX::math.random(N(-bound), N(bound)));
    const float c = Number(OVXX::math.random(N(-bound), N(bound)));
    WriteVector(GetVariable(S("vFallingAngularSpeed")), a, b, c);
    // Only sensor 2 is switched on for the fall. Sensors 0 and 1 wait for running_onEnter, so a
    // stone that crashes never activates them.
    sensor.setActiveAt(GetLinkedObject(), N(2), B(true));
    return 0;
}

// Moves the stone along vDirection with capped acceleration until it passes the target, then snaps
// it there, chooses the next state and reports the impact. The speed is updated before the
// position, so the new speed already counts in this frame.
int M::falling_onLoop() {
    const AIVariable self = GetLinkedObject();
    const float dt = Number(OVXX::application.getLastFrameTime());
    Vec3 p = Position(self);
    SetVariable(S("nTime"), N(Number(GetVariable(S("nTime"))) + dt));
    float v = Number(GetVariable(S("nCurrentVelocity"))) + Number(GetVariable(S("nFallingAcceleration"))) * dt;
    const float top = Number(GetVariable(S("nFallingVelocityMax")));
    if (v > top) {
        v = top;
    }
    SetVariable(S("nCurrentVelocity"), N(v));
    const AIVariable dir = GetVariable(S("vDirection"));
    const Vec3 d = {NumberAt(dir, 0), NumberAt(dir, 1), NumberAt(dir, 2)};
    p = {p.x + d.x * dt * v, p.y + d.y * dt * v, p.z + d.z * dt * v};
    object.setTranslation(self, N(p.x), N(p.y), N(p.z), 0);
    const AIVariable w = GetVariable(S("vFallingAngularSpeed"));
    object.rotate(GetVariable(S("hStoneObject")), N(NumberAt(w, 0) * dt), N(NumberAt(w, 1) * dt),
                  N(NumberAt(w, 2) * dt), N(0));
    const AIVariable target = GetVariable(S("vTargetPosition"));
    const Vec3 t = {NumberAt(target, 0), NumberAt(target, 1), NumberAt(target, 2)};
    // Projects the remaining way onto the fall direction; a negative result means this frame's
    // step went past the target. Falling along (0, -1, 0) to a target at height 2, a stone now at
    // 1.5 gives 0.5 * -1 = -0.5 and has landed. Testing the sign catches a fast stone that never
    // comes close to the target on any single frame.
    const float ahead =
        Number(OVXX::math.vectorDotProduct(N(t.x - p.x), N(t.y - p.y), N(t.z - p.z), N(d.x), N(d.y), N(d.z)));
    if (ahead < 0.0f) {
        // Removes the overshoot, so the landing spot does not depend on frame time.
        object.setTranslation(self, N(t.x), N(t.y), N(t.z), 0);
        SendStateChange(S(IsTrue(GetVariable(S("bWillCrash"))) ? "hitGround" : "running"));
        object.sendEvent(GetVariable(S("hPower")), S(kPower), S("onImpact"), self, N(d.x), N(d.y), N(d.z));
        // Entries 0 and 1 of the vibration tables describe the impact blast; entries 2 and 3 of
        // the left and right tables hold the rolling rumble that running_onEnter uses.
        const AIVariable left = GetVariable(S("tVibrationLeft"));
        const AIVariable right = GetVariable(S("tVibrationRight"));
        const AIVariable duration = GetVariable(S("tVibrationImpactDuration"));
        const float ratio = Number(GetVariable(S("nCurrentQTERatio")));
        OVXX::user.sendEvent(OVXX::application.getUserAt(GetVariable(S("nPlayerId"))), S("VibrationAI"),
                             S("onAddBlastEffect"), N(Interpolate(NumberAt(left, 0), NumberAt(left, 1), ratio)),
                             N(Interpolate(NumberAt(right, 0), NumberAt(right, 1), ratio)),
                             N(Interpolate(NumberAt(duration, 0), NumberAt(duration, 1), ratio)));
    }
    return 0;
}

int M::falling_onLeave() {
    playSound(kLandSound, false);
    return 0;
}

int M::running_onEnter() {
    const AIVariable self = GetLinkedObject();
    const AIVariable ball = GetVariable(S("hStoneObject"));
    const AIVariable trail = GetVariable(S("hFXTrail"));
    // The roll starts from standstill: the falling speed is discarded and running_onLoop builds up
    // a new one from the acceleration.
    SetVariable(S("nCurrentVelocity"), N(0));
    OVXX::sfx.stopAllParticleEmitters(trail);
    // The emitters are stopped before being started because resetStone merely paused them; this
    // way the trail does not resume from the previous run's paused state.
    OVXX::sfx.startAllParticleEmitters(trail);
    startLandingClip();
    animation.setObjectChannel(ball, S("Dummy01"));
    SetVariable(S("nFallingAnimNbFrame"), N(Number(animation.getPlaybackKeyFrameEnd(ball, N(0)))));
    SetVariable(S("bOnTheGround"), B(false));
    // Physics stays off while the landing clip plays. This also sets bDynamicsEnable to false on a
    // stone with a body, which is what makes running_onLoop look for the end of the clip.
    setDynamicsEnabled(false);
    sensor.setActiveAt(self, N(0), B(true));
    sensor.setActiveAt(self, N(1), B(true));
    playSound(kRollSound, true);
    // Records that the loop is sounding, so that onReset knows it has to stop it when the roll is
    // cut short.
    SetVariable(S("bRollSoundOn"), B(true));
    const float ratio = Number(GetVariable(S("nCurrentQTERatio")));
    const AIVariable tl = GetVariable(S("tVibrationLeft"));
    const AIVariable tr = GetVariable(S("tVibrationRight"));
    const float left = Interpolate(NumberAt(tl, 2), NumberAt(tl, 3), ratio);
    const float right = Interpolate(NumberAt(tr, 2), NumberAt(tr, 3), ratio);
    const AIVariable data = GetVariable(S("tVibrationConstantData"));
    // The first roll fills the table and later rolls overwrite the two entries in place.
    // running_onLoop scales these stored forces while the rumble fades out.
    if (power_common::TableSize(data) < 2) {
        table.empty(data);
        table.add(data, N(left));
        table.add(data, N(right));
    } else {
        table.setRangeAt(data, N(0), N(left), N(right));
    }
    OVXX::user.sendEvent(OVXX::application.getUserAt(GetVariable(S("nPlayerId"))), S("VibrationAI"),
                         S("onAddConstantEffect"), rumbleName(), N(left), N(right));
    // Start time of the rumble. running_onLoop reads the same in-game clock with the same
    // arguments, and the fade is only meaningful if both readings come from one clock.
    SetVariable(S("nVibrationTime"), N(Number(korvaGame::getElapsedInGameTime(B(false), B(false)))));
    SetVariable(S("bVibrationOn"), B(true));
    SetVariable(S("nVibrationFadeFactor"), N(1));
    // Both divide the speed: the factor would turn NaN and the roll never end.
    const float length = Number(GetVariable(S("nPathLength")));
    const float top = NumberAt(GetVariable(S("tRangeMaxRollingVelocity")), 1);
    // The negated comparisons also catch NaN, which a plain "<= 0" would let through. Infinity
    // needs its own test: an infinite length would make speed / length 0 and the stone would never
    // advance.
    if (!(length > 0.0f) || !(top > 0.0f) || !std::isfinite(length) || !std::isfinite(top)) {
        OVXX::log.warning(
            S("PowerRollingStone_StoneAI: nPathLength and the top rolling speed should be above 0, "
              "ending the roll"));
        endStone();
    }
    return 0;
}

// Per frame: enable physics once the landing clip is over, update the speed, move the path factor
// towards 0, place and spin the ball, then feed the camera shake and the rumble. Before the ground
// mark the stone accelerates; after it the speed is frozen and the ball fades.
int M::running_onLoop() {
    const AIVariable self = GetLinkedObject();
    const AIVariable ball = GetVariable(S("hStoneObject"));
    // Read once at the top, so the whole frame follows one phase. The frame that crosses the
    // ground mark still finishes as a rolling frame, and fading begins with the next one.
    const bool g = IsTrue(GetVariable(S("bOnTheGround")));
    // Checked every frame until it succeeds, since the clip takes time and physics may be disabled
    // globally. In that case the stone goes on rolling along the path without a simulated body.
    if (!IsTrue(GetVariable(S("bDynamicsEnable"))) && landingClipEnded() && !power_common::IsPhysicsDisabled()) {
        setDynamicsEnabled(true);
    }
    const float dt = Number(OVXX::application.getLastFrameTime());
    float v = Number(GetVariable(S("nCurrentVelocity")));
    if (!g) {
        v += Number(GetVariable(S("nCurrentAcceleration"))) * dt;
        const float top = Number(GetVariable(S("nCurrentRunningVelocity")));
        // The cap comes from the current power ratio and can change during the roll. If it drops
        // below the present speed, the stone slows to it at once.
        if (v > top) {
            v = top;
        }
        SetVariable(S("nCurrentVelocity"), N(v));
    }
    const float length = Number(GetVariable(S("nPathLength")));
    if (!(length > 0.0f)) {
        // Its end is already requested (running.onEnter).
        return 0;
    }
    // Converts speed into a fraction of the path per second. At speed 10 on a path of length 200
    // this is 0.05, so a frame of 0.02 seconds lowers the path factor by 0.001.
    const float percentage = v / length;
    SetVariable(S("nPercentageVelocity"), N(percentage));
    float factor = Number(GetVariable(S("nPathFactor"))) - dt * percentage;
    SetVariable(S("nPathFactor"), N(factor));
    if (g) {
        const float o = Number(shape.getMeshOpacity(ball)) - dt * Number(GetVariable(S("nFadeOutSpeed")));
        // Whichever comes first ends the stone: full transparency or the end of the path. The
        // factor is then set to 0 so the curve below is not evaluated at a negative position.
        if (o < 0.0f || factor < 0.0f) {
            endStone();
            factor = 0.0f;
            SetVariable(S("nPathFactor"), N(0));
        } else {
            shape.setMeshOpacity(ball, N(o));
        }
    } else {
        updateResistSensor();
        if (factor < Number(GetVariable(S("nPathFactorGround")))) {
            SetVariable(S("bOnTheGround"), B(true));
        }
    }
    const Vec3 p = CurvePoint(GetVariable(S("hPath")), factor);
    // The stone turns towards the new point while still standing on the old one. Moving it first
    // would make the two coincide and leave no direction to look in.
    object.lookAt(self, N(p.x), N(p.y), N(p.z), 0, N(1));
    spinStone();
    object.setTranslation(self, N(p.x), N(p.y), N(p.z), 0);
    if (!g) {
        // The shake reaches full strength at half of the highest rolling speed. With a top speed
        // of 40, a stone at 10 gives k = 0.5, midway between the minimum and maximum values, and
        // from 20 upward k stays at 1.
        const float half = 0.5f * NumberAt(GetVariable(S("tRangeMaxRollingVelocity")), 1);
        const float k = Number(OVXX::math.clamp(N(v / half), N(0), N(1)));
        const float amplitude = k * Number(GetVariable(S("nCamFxRandomShakeMaxAmplitude"))) +
                                (1.0f - k) * Number(GetVariable(S("nCamFxRandomShakeMinAmplitude")));
        const float frequency = k * Number(GetVariable(S("nCamFxRandomShakeMaxFrequency"))) +
                                (1.0f - k) * Number(GetVariable(S("nCamFxRandomShakeMinFrequency")));
        object.sendEvent(GetVariable(S("hCamera")), S("CameraController"), S("onRandomShake"), S(kShake), N(amplitude),
                         N(frequency));
    }
    if (IsTrue(GetVariable(S("bVibrationOn")))) {
        const float t = Number(korvaGame::getElapsedInGameTime(B(false), B(false)));
        const float end = Number(GetVariable(S("nVibrationTime"))) + Number(GetVariable(S("nVibrationDuration")));
        const float fade = Number(GetVariable(S("nVibrationTimeToFade")));
        // The rumble keeps its force until the last nVibrationTimeToFade of its duration and then
        // falls linearly. Started at 100 with a duration of 5 and a fade of 1, it ends at 105; at
        // 104.25 the factor is 0.75, and past 105 it is negative and the effect is stopped.
        if (t > end - fade) {
            const float f = (end - t) / fade;
            const AIVariable user = OVXX::application.getUserAt(GetVariable(S("nPlayerId")));
            if (f < 0.0f) {
                OVXX::user.sendEvent(user, S("VibrationAI"), S("onStopConstantEffect"), rumbleName());
                // Clearing the flag keeps the stop event from being sent again on each later frame
                // of the roll.
                SetVariable(S("bVibrationOn"), B(false));
                SetVariable(S("nVibrationFadeFactor"), N(0));
            } else {
                SetVariable(S("nVibrationFadeFactor"), N(f));
                const AIVariable data = GetVariable(S("tVibrationConstantData"));
                OVXX::user.sendEvent(user, S("VibrationAI"), S("onChangeConstantEffectForce"), rumbleName(),
                                     N(NumberAt(data, 0) * f), N(NumberAt(data, 1) * f));
            }
        }
    }
    return 0;
}

int M::running_onLeave() {
    // The shake and the rumble are ended here rather than in endStone, so they also stop when the
    // roll is left through an obstacle collision or a reset.
    object.sendEvent(GetVariable(S("hCamera")), S("CameraController"), S("onRandomShakeFinish"), S(kShake));
    OVXX::user.sendEvent(OVXX::application.getUserAt(GetVariable(S("nPlayerId"))), S("VibrationAI"),
                         S("onStopConstantEffect"), rumbleName());
    return 0;
}

int M::hitGround_onEnter() {
    startLandingClip();
    return 0;
}

int M::hitGround_onLoop() {
    if (landingClipEnded()) {
        // The crash has no roll: once the landing clip is over the ball simply fades away where it
        // landed.
        SendStateChange(S("fadeout"));
    }
    return 0;
}

int M::hitGround_onLeave() {
    return 0;
}

// Hands the ball over to the physics simulation after it meets a wood tower: real mass, gravity, a
// starting velocity, and no animation channel or sensors any more, so it hits nothing further
// through them.
int M::dynamicCollision_onEnter() {
    const AIVariable ball = GetVariable(S("hStoneObject"));
    // The run token travels with the message. If the stone is reset or launched again before the
    // delay is over, onRunTimeout sees an outdated token and leaves the new run alone.
    PostEvent(N(kObstacleFade), S("onRunTimeout"), GetVariable(S("nRunToken")), S("fadeout"));
    const float v = Number(GetVariable(S("nCurrentVelocity")));
    const AIVariable dir = GetVariable(S("vDirection"));
    const Vec3 d = {NumberAt(dir, 0), NumberAt(dir, 1), NumberAt(dir, 2)};
    // bPathThrough must be set before this state is entered. At speed 10 with direction (0.6,
    // -0.8, 0), breaking through gives (3.6, -4.8, 0), while bouncing gives (-0.3, -0.4, 0): x and
    // z are reversed and the vertical part keeps its sign.
    const Vec3 w = IsTrue(GetVariable(S("bPathThrough")))
                       ? Vec3{kThroughShare * v * d.x, kThroughShare * v * d.y, kThroughShare * v * d.z}
                       : Vec3{-kBounceShare * v * d.x, kBounceShare * v * d.y, -kBounceShare * v * d.z};
    setDynamicsEnabled(true);
    dynamics.setGravityEnabled(ball, B(true));
    // Restores the mass onInit read from the body, in place of the huge mass it carries in the
    // other states.
    dynamics.setMass(ball, GetVariable(S("nMass")));
    animation.setObjectChannel(ball, S("none"));
    sensor.setAllActive(GetLinkedObject(), B(false));
    dynamics.setLinearVelocity(ball, N(w.x), N(w.y), N(w.z), N(0));
    return 0;
}

int M::dynamicCollision_onLoop() {
    // Nothing to do per frame: the simulation moves the ball, and the timeout posted on entry
    // leads on to fadeout.
    return 0;
}

int M::dynamicCollision_onLeave() {
    const AIVariable ball = GetVariable(S("hStoneObject"));
    // Undoes the entry changes, so the next launch again starts with a body that ignores gravity
    // and has practically infinite mass. Physics itself stays enabled here; resetStone turns it
    // off.
    dynamics.setGravityEnabled(ball, B(false));
    dynamics.setMass(ball, N(kHugeMass));
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    // The group's sub-object 0 is the visible ball and sub-object 1 its trail. Both are stored
    // before resetStone and hasBody, which read them.
    const AIVariable ball = SetVariable(S("hStoneObject"), OVXX::group.getSubObjectAt(self, N(0)));
    SetVariable(S("hFXTrail"), OVXX::group.getSubObjectAt(self, N(1)));
    peltoTools::createUniformGuardBox(self);
    resetStone();
    animation.setObjectChannel(ball, S("none"));
    if (hasBody()) {
        // The mass is read before it is overwritten. In the opposite order nMass would hold the
        // huge value and the ball would barely react in dynamicCollision.
        SetVariable(S("nMass"), N(Number(dynamics.getMass(ball))));
        dynamics.setMass(ball, N(kHugeMass));
    }
    // Gives sensor 0 the power's own ID, which is neither the look-ahead nor the obstacle ID, so
    // its contacts reach the last branch of onSensorCollisionBegin.
    sensor.setIDAt(self, N(0), korvaConstants::kPowerRollingStone);
    initSensorMasks();
    initBodyMasks();
    return 0;
}

// (nPlayerId, nArcaneID, hPowerManager, nEnergyMin, nEnergyMax)
int M::onInitStone(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("nPlayerId"), Arg(argumentCount, arguments, 0));
    SetVariable(S("nArcaneID"), Arg(argumentCount, arguments, 1));
    // The limits are appended, and getRangeValue reads entries 0 and 1, so the table has to be
    // empty when this handler runs for the two values to land there.
    const AIVariable range = GetVariable(S("tRangeEnergy"));
    table.add(range, Arg(argumentCount, arguments, 3));
    table.add(range, Arg(argumentCount, arguments, 4));
    return 0;
}

// (nPowerCount, bWillCrash, nX, nY, nZ, nDirX, nDirY, nDirZ, hPath,
//  nPathFactor, nPathFactorGround, hCamera)
int M::onLaunch(int argumentCount, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    // Done first so that a timeout still pending from an earlier launch can no longer change the
    // state of this one.
    power_common::NextRunToken(*this);
    SetVariable(S("hCamera"), Arg(argumentCount, arguments, 11));
    const Vec3 d = {Number(Arg(argumentCount, arguments, 5)), Number(Arg(argumentCount, arguments, 6)),
                    Number(Arg(argumentCount, arguments, 7))};
    WriteVector(GetVariable(S("vDirection")), d.x, d.y, d.z);
    SetVariable(S("nPowerCount"), Arg(argumentCount, arguments, 0));
    shape.setMeshOpacity(GetVariable(S("hStoneObject")), N(1));
    // The ratio goes back to 0 before the three range values are derived from it; a ratio left
    // from the previous launch would otherwise give this stone the wrong energy, speed and
    // acceleration.
    SetVariable(S("nCurrentQTERatio"), N(0));
    SetVariable(S("nCurrentEnergy"), N(getRangeValue(GetVariable(S("tRangeEnergy")))));
    SetVariable(S("nCurrentRunningVelocity"), N(getRangeValue(GetVariable(S("tRangeMaxRollingVelocity")))));
    SetVariable(S("nCurrentAcceleration"), N(getRangeValue(GetVariable(S("tRangeAccelleration")))));
    SetVariable(S("nEnergySpent"), N(0));
    const bool crash = IsTrue(Arg(argumentCount, arguments, 1));
    SetVariable(S("bWillCrash"), B(crash));
    SetVariable(S("bPathThrough"), B(false));
    Vec3 p;
    // A crashing stone takes its impact point directly from the arguments. A rolling one takes it
    // from the path at the starting factor, so the fall ends where the roll begins; the path
    // arguments are read only in that case.
    if (crash) {
        p = {Number(Arg(argumentCount, arguments, 2)), Number(Arg(argumentCount, arguments, 3)),
             Number(Arg(argumentCount, arguments, 4))};
    } else {
        const AIVariable hPath = SetVariable(S("hPath"), Arg(argumentCount, arguments, 8));
        // The length comes from the path's own PathAI model. Its value is not checked here but in
        // running_onEnter, before the roll divides by it.
        SetVariable(S("nPathLength"), N(Number(object.getAIVariable(hPath, S("PathAI"), S("nLength")))));
        const float factor = Number(Arg(argumentCount, arguments, 9));
        SetVariable(S("nPathFactor"), N(factor));
        SetVariable(S("nPathFactorGround"), N(Number(Arg(argumentCount, arguments, 10))));
        p = CurvePoint(hPath, factor);
    }
    const float r = Number(GetVariable(S("nSphereRadius")));
    // The target is the ball's centre at contact, one radius short of the impact point against the
    // fall direction. Falling along (0, -1, 0) onto height 0 with radius 2, the target is at
    // height 2; with a falling distance of 50 the stone starts at 50 and travels 48.
    WriteVector(GetVariable(S("vTargetPosition")), p.x - d.x * r, p.y - d.y * r, p.z - d.z * r);
    const float fall = Number(GetVariable(S("nFallingDistance")));
    object.setTranslation(self, N(p.x - d.x * fall), N(p.y - d.y * fall), N(p.z - d.z * fall), 0);
    SendStateChange(S("falling"));
    return 0;
}

// (nRatio)
int M::onSetPowerRatio(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("nCurrentQTERatio"), N(Number(Arg(argumentCount, arguments, 0))));
    // Energy already reserved for units stays spent when the ratio changes. If the range now
    // yields 300 and 120 has been spent, 180 is left. A lower ratio can make the result negative,
    // and then a unit with a resistance of 0 or more can no longer be afforded.
    SetVariable(S("nCurrentEnergy"),
                N(getRangeValue(GetVariable(S("tRangeEnergy"))) - Number(GetVariable(S("nEnergySpent")))));
    SetVariable(S("nCurrentRunningVelocity"), N(getRangeValue(GetVariable(S("tRangeMaxRollingVelocity")))));
    SetVariable(S("nCurrentAcceleration"), N(getRangeValue(GetVariable(S("tRangeAccelleration")))));
    // The constant rumble is added on entering the running state, so its force is adjusted only
    // there. In other states the new ratio is just stored and applied when the impact or the roll
    // reads it.
    if (object.getAIState(GetLinkedObject(), S("PowerRollingStone_StoneAI")) == "running") {
        const float ratio = Number(GetVariable(S("nCurrentQTERatio")));
        const AIVariable tl = GetVariable(S("tVibrationLeft"));
        const AIVariable tr = GetVariable(S("tVibrationRight"));
        OVXX::user.sendEvent(OVXX::application.getUserAt(GetVariable(S("nPlayerId"))), S("VibrationAI"),
                             S("onChangeConstantEffectForce"), rumbleName(),
                             N(Interpolate(NumberAt(tl, 2), NumberAt(tl, 3), ratio)),
                             N(Interpolate(NumberAt(tr, 2), NumberAt(tr, 3), ratio)));
    }
    return 0;
}

int M::onReset(int, const AIVariable*) {
    // Invalidates a posted fadeout request, which would otherwise pull the stone out of free after
    // the reset.
    power_common::NextRunToken(*this);
    // The looping roll sound stops only with endStone otherwise.
    if (IsTrue(GetVariable(S("bRollSoundOn")))) {
        stopSound(kRollSound);
        SetVariable(S("bRollSoundOn"), B(false));
    }
    SendStateChange(S("free"));
    resetStone();
    return 0;
}

// (nRun, sState)
int M::onRunTimeout(int argumentCount, const AIVariable* arguments) {
    // A timeout is honoured only if it carries the token of the current run; an outdated one is
    // ignored without any effect.
    if (power_common::IsCurrentRun(*this, Arg(argumentCount, arguments, 0))) {
        SendStateChange(Arg(argumentCount, arguments, 1));
    }
    return 0;
}

// (nSensorID, hObject, nObjectSensorID)
int M::onSensorCollisionBegin(int argumentCount, const AIVariable* arguments) {
    // The other sensor's ID decides whether this is a unit at all: it must be a number from the
    // worker ID to the superviser ID, both included. The negated range test also rejects NaN.
    const AIVariable other = Arg(argumentCount, arguments, 2);
    if (other.type != AIVariable::kTypeNumber) {
        return 0;
    }
    const float id = other.GetNumber();
    if (!(id >= Number(korvaConstants::kSensorIDWorker) && id <= Number(korvaConstants::kSensorIDSuperviser))) {
        return 0;
    }
    const AIVariable self = GetLinkedObject();
    const AIVariable hObject = Arg(argumentCount, arguments, 1);
    const float own = Number(Arg(argumentCount, arguments, 0));
    const AIVariable nPlayerId = GetVariable(S("nPlayerId"));
    const AIVariable hPower = GetVariable(S("hPower"));
    // The look-ahead sensor settles each unit's fate before the ball arrives. It pays the unit's
    // resistance from the energy and marks the unit, and the ball's own sensor later acts on that
    // mark without charging again.
    if (own == kLookAheadSensor) {
        const AIVariable tab = object.getAIVariable(hObject, S("CharacterAI"), S("tCurrentResistTab"));
        // The arcane ID serves as the index into the unit's resistance table, so the cost depends
        // on the kind of power.
        const float res = NumberAt(tab, OVXX::ToCount(GetVariable(S("nArcaneID"))));
        if (res > kResistNotice) {
            peltoEventManager::sendEventToEventManager(S("onResistToArcane"), nPlayerId, S("Earth"));
        }
        const float energy = Number(GetVariable(S("nCurrentEnergy")));
        // Equality is enough to pay. With 250 energy, a unit of 100 leaves 150; the next of 200
        // resists and costs nothing; a third of 150 is still paid and leaves 0. The order in which
        // units are met therefore decides who is hit.
        if (energy >= res) {
            SetVariable(S("nCurrentEnergy"), N(energy - res));
            // The running total lets onSetPowerRatio recompute the energy from the range without
            // refunding units that were already paid for.
            SetVariable(S("nEnergySpent"), N(Number(GetVariable(S("nEnergySpent"))) + res));
            object.setAIVariable(hObject, S("CharacterAI"), S("bWillBeHitByRollingStone"), B(true));
        } else {
            object.sendEvent(hObject, S("CharacterAI"), S("onPlayResistAnim"), korvaConstants::kPowerRollingStone,
                             B(true), GetVariable(S("nArcaneID")));
            // The mark is cleared explicitly, because one left on the unit by an earlier stone
            // would let this one hit it unpaid.
            object.setAIVariable(hObject, S("CharacterAI"), S("bWillBeHitByRollingStone"), B(false));
        }
        return 0;
    }
    if (own == kObstacleSensor) {
        if (!IsModel(hObject, "CharacterWoodTowerAI")) {
            return 0;
        }
        // Read before the hit is sent, since the hit may change the tower's destruction state and
        // the decision depends on the state the ball ran into.
        const AIVariable s = object.getAIVariable(hObject, S("CharacterWoodTowerAI"), S("nDestructionState"));
        object.sendEvent(hObject, S("CharacterAI"), S("onHit"), nPlayerId, korvaConstants::kPowerRollingStone,
                         GetVariable(S("nPowerCount")), self);
        if (s == 1.0f) {
            // Set before the state change below, because dynamicCollision_onEnter reads it to
            // choose between breaking through and bouncing back.
            SetVariable(S("bPathThrough"), B(true));
        }
        // Without working physics or a body the ball could not be thrown, so it stays in its
        // current state and rolls on after the tower has received its hit.
        if (!power_common::IsPhysicsDisabled() && hasBody()) {
            SendStateChange(S("dynamicCollision"));
        }
        return 0;
    }
    // Contact alone is not enough: a unit the energy could not pay for carries a false mark and
    // the ball passes it without a hit.
    if (!IsTrue(object.getAIVariable(hObject, S("CharacterAI"), S("bWillBeHitByRollingStone")))) {
        return 0;
    }
    object.sendEvent(hPower, S(kPower), S("onAddCharacterKilled"), N(1));
    object.sendEvent(hObject, S("CharacterAI"), S("onHit"), nPlayerId, korvaConstants::kPowerRollingStone,
                     GetVariable(S("nPowerCount")), self);
    // Urns count as an ordinary kill above and are reported to the power a second time as urns.
    if (IsModel(hObject, "CharacterUrn")) {
        object.sendEvent(hPower, S(kPower), S("onKillAnUrn"));
    }
    return 0;
}
