// PowerTornado: the tornado's contacts, the capture and swirl of the
// bodies it carries, the end of its run and its way back to rest.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerTornado.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::table;
using power_common::Number;
using power_common::NumberAt;

namespace {

using namespace model_helpers;
using M = PowerTornado;

constexpr const char* kModel = "PowerTornado";
constexpr const char* kCharacter = "CharacterAI";
constexpr u8 kGlobal = 0;
constexpr float kIdleDelay = 3.0f;

// The other half of the model is not built yet.
int NotImplemented(const char* handler) {
    static bool logged = false;
    return power_common::NotImplemented(kModel, handler, &logged);
}

bool IsNil(const AIVariable& v) {
    return v.type == AIVariable::kTypeNil;
}

bool HasBody(const AIVariable& h) {
    return !IsNil(h) && object.hasController(h, N(3)).IsTrue();
}

void Release(const AIVariable& hUnit) {
    object.sendEvent(hUnit, S(kCharacter), S("onReleaseFromAir"), korvaConstants::kPowerTornado);
}

void DrawVelocity(float x, float y, float z, float vx, float vz, float green) {
    OVXX::debug.drawLine(N(x), N(y), N(z), N(x + vx / 10.0f), N(y), N(z + vz / 10.0f), N(1), N(green), N(0), N(1));
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"FadeOut", &OVXX::Thunk<M, &M::FadeOut_onEnter>, &OVXX::Thunk<M, &M::FadeOut_onLoop>,
         &OVXX::Thunk<M, &M::FadeOut_onLeave>},
        {"running", &OVXX::Thunk<M, &M::running_onEnter>, &OVXX::Thunk<M, &M::running_onLoop>,
         &OVXX::Thunk<M, &M::running_onLeave>},
        {"tornadoSfxDying", &OVXX::Thunk<M, &M::tornadoSfxDying_onEnter>, &OVXX::Thunk<M, &M::tornadoSfxDying_onLoop>,
         &OVXX::Thunk<M, &M::tornadoSfxDying_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onStop", &OVXX::Thunk<M, &M::onStop>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onInitPower", &OVXX::Thunk<M, &M::onInitPower>},
        {"onLaunchPower", &OVXX::Thunk<M, &M::onLaunchPower>},
        {"onTornadoIdle", &OVXX::Thunk<M, &M::onTornadoIdle>},
        {"onAddHitCharacter", &OVXX::Thunk<M, &M::onAddHitCharacter>},
        {"onCharacterCollision", &OVXX::Thunk<M, &M::onCharacterCollision>},
        {"onRegisterPhysicObject", &OVXX::Thunk<M, &M::onRegisterPhysicObject>},
        {"onCharacterCollisionEnd", &OVXX::Thunk<M, &M::onCharacterCollisionEnd>},
        {"", nullptr}};
    return kHandlers;
}

// The private sRumbleKey holds the key of the running state's rumble.
const OVXX::VariableDescriptor* M::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hTarget", kObject},
                                                              {"tWTFRay", kTable},
                                                              {"bButtonOn", kBoolean},
                                                              {"nArcaneID", kNumber},
                                                              {"nPlayerId", kNumber},
                                                              {"nTickTime", kNumber},
                                                              {"bOnTheWall", kBoolean},
                                                              {"bTornadoOn", kBoolean},
                                                              {"nArcaneNum", kNumber},
                                                              {"nPowerTime", kNumber},
                                                              {"sPowerName", kString},
                                                              {"sRumbleKey", kString},
                                                              {"bSfxPlaying", kBoolean},
                                                              {"nPowerCount", kNumber},
                                                              {"nUpVelocity", kNumber},
                                                              {"nDampingMove", kNumber},
                                                              {"nSpringCoeff", kNumber},
                                                              {"tEnergyTable", kTable},
                                                              {"tRingsTables", kTable},
                                                              {"hImpactSensor", kObject},
                                                              {"hPowerManager", kObject},
                                                              {"nAngularSpeed", kNumber},
                                                              {"nCurrentLevel", kNumber},
                                                              {"tRingAltitude", kTable},
                                                              {"htCharacterHit", kHashtable},
                                                              {"nCurrentEnergy", kNumber},
                                                              {"nPowerDuration", kNumber},
                                                              {"tDistanceRange", kTable},
                                                              {"tTornadoMeshes", kTable},
                                                              {"nCurrentNbRings", kNumber},
                                                              {"nFadeInDuration", kNumber},
                                                              {"nRagdollQuality", kNumber},
                                                              {"nSpringConstant", kNumber},
                                                              {"tTargetPosition", kTable},
                                                              {"tTopRadiusLevel", kTable},
                                                              {"tTornadoNbRings", kTable},
                                                              {"tVibrationSpeed", kTable},
                                                              {"nFadeOutDuration", kNumber},
                                                              {"nFuryBonusPerHit", kNumber},
                                                              {"vTornadoVelocity", kTable},
                                                              {"nCurrentFuryBonus", kNumber},
                                                              {"nCurrentTopRadius", kNumber},
                                                              {"nDampingDistCoeff", kNumber},
                                                              {"nSpringMultiplier", kNumber},
                                                              {"nVelocityOutFactor", kNumber},
                                                              {"tSensorRadiusLevel", kTable},
                                                              {"vTornadoNormalMove", kTable},
                                                              {"nCurrentMaxAltitude", kNumber},
                                                              {"tTornadoSfxRotation", kTable},
                                                              {"tVibrationLevelData", kTable},
                                                              {"hCurrentTornadoRings", kObject},
                                                              {"htCharacterInTornado", kHashtable},
                                                              {"htPhysicsObjectTaken", kHashtable},
                                                              {"tTimeBetweenTickLevel", kTable},
                                                              {"tTornadoAltitudeLevel", kTable},
                                                              {"tTornadoVelocityLevel", kTable},
                                                              {"nFadeOutTimeToPauseSfx", kNumber},
                                                              {"htCharacterHitResistTab", kHashtable},
                                                              {"nCurrentTimeBetweenTicks", kNumber},
                                                              {"nCamFxRandomShakeFadeTime", kNumber},
                                                              {"nFadeOutRatioToStopSensor", kNumber},
                                                              {"tTornadoAccelerationLevel", kTable},
                                                              {"nCamFxRandomShakeAmplitude", kNumber},
                                                              {"nCamFxRandomShakeFrequency", kNumber},
                                                              {"nCurrentTornadoMaxVelocity", kNumber},
                                                              {"tTornadoMeshModelNameLevel", kTable},
                                                              {"nCurrentTornadoAcceleration", kNumber},
                                                              {"nCamFxRandomShakeAmortizement", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerTornado)

// [SECTION] Model functions

float M::getCurrentLevelEnergy() {
    return NumberAt(GetVariable(S("tEnergyTable")), OVXX::ToCount(GetVariable(S("nCurrentLevel"))));
}

void M::playSound(float nSoundIndex, bool bLoop) {
    const AIVariable self = GetLinkedObject();
    const OVXX::AIResults<3> p = object.getTranslation(self, N(kGlobal));
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onPlaySound"),
                         object.getIDString(self), N(nSoundIndex), B(bLoop), N(Number(p[0])), N(Number(p[1])),
                         N(Number(p[2])));
}

void M::stopSound(float nSoundIndex) {
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onStopSound"),
                         object.getIDString(GetLinkedObject()), N(nSoundIndex));
}

void M::dropAt(int i) {
    // By the entry's key: the unit of a body that is gone is released too.
    const AIVariable taken = GetVariable(S("htPhysicsObjectTaken"));
    const AIVariable key = hashtable.getKeyAt(taken, N(static_cast<float>(i)));
    hashtable.remove(taken, key);
    const AIVariable inTornado = GetVariable(S("htCharacterInTornado"));
    if (hashtable.contains(inTornado, key).IsTrue()) {
        Release(hashtable.get(inTornado, key));
        hashtable.remove(inTornado, key);
    }
}

void M::updateObjectsInTornado() {
    const OVXX::AIResults<3> t = object.getTranslation(GetLinkedObject(), N(kGlobal));
    const float tx = Number(t[0]);
    const float ty = Number(t[1]);
    const float tz = Number(t[2]);
    const float angular = Number(GetVariable(S("nAngularSpeed")));
    const float up = Number(GetVariable(S("nUpVelocity")));
    const float damping = Number(GetVariable(S("nDampingDistCoeff")));
    const float topRadius = Number(GetVariable(S("nCurrentTopRadius")));
    const float maxAltitude = Number(GetVariable(S("nCurrentMaxAltitude")));
    const float outFactor = Number(GetVariable(S("nVelocityOutFactor")));
    const AIVariable taken = GetVariable(S("htPhysicsObjectTaken"));
    for (int i = 0; i < OVXX::ToCount(hashtable.getSize(taken));) {
        const AIVariable h = hashtable.getAt(taken, N(static_cast<float>(i)));
        if (!HasBody(h)) {
            dropAt(i);
            continue;
        }
        const OVXX::AIResults<3> o = object.getTranslation(h, N(kGlobal));
        const float ox = Number(o[0]);
        const float oy = Number(o[1]);
        const float oz = Number(o[2]);
        const float dx = tx - ox;
        const float dz = tz - oz;
        const float dist = std::sqrt(dx * dx + dz * dz);
        const float nx = dist > 0.0f ? dx / dist : 0.0f;
        const float nz = dist > 0.0f ? dz / dist : 0.0f;
        const float w = dist * angular;
        float vx = -w * nz;
        float vy = up;
        float vz = w * nx;
        const float s = std::sqrt(vx * vx + vz * vz);
        const float height = oy - ty;
        const float ratio = height / maxAltitude;
        DrawVelocity(ox, oy, oz, vx, vz, 0);
        // A ratio that is not finite (no funnel height) counts as the top.
        if (height < maxAltitude && std::isfinite(ratio)) {
            const float pull = s * damping * (dist - topRadius * ratio);
            vx += pull * nx;
            vz += pull * nz;
            ++i;
        } else {
            dropAt(i);
            vx *= outFactor;
            vy *= outFactor;
            vz *= outFactor;
        }
        DrawVelocity(ox, oy, oz, vx, vz, 1);
        OVXX::dynamics.setLinearVelocity(h, N(vx), N(vy), N(vz), N(kGlobal));
    }
}

// [SECTION] States

int M::idle_onEnter() {
    const AIVariable rings = GetVariable(S("hCurrentTornadoRings"));
    if (!IsNil(rings)) {
        object.setVisible(rings, B(false));
    }
    return 0;
}

int M::idle_onLoop() {
    return 0;
}

int M::idle_onLeave() {
    return 0;
}

int M::FadeOut_onEnter() {
    SetVariable(S("nPowerTime"), N(0));
    return 0;
}

int M::FadeOut_onLoop() {
    return NotImplemented("FadeOut.onLoop");
}

int M::FadeOut_onLeave() {
    return NotImplemented("FadeOut.onLeave");
}

int M::running_onEnter() {
    return NotImplemented("running.onEnter");
}

int M::running_onLoop() {
    return NotImplemented("running.onLoop");
}

int M::running_onLeave() {
    const OVXX::AIResults<3> p = object.getTranslation(GetVariable(S("hTarget")), N(kGlobal));
    table.setRangeAt(GetVariable(S("tTargetPosition")), N(0), N(Number(p[0])), N(Number(p[1])), N(Number(p[2])));
    const AIVariable nPlayerId = power_common::ManagerPlayerId(GetVariable(S("hPowerManager")));
    const AIVariable hUser = OVXX::application.getUserAt(nPlayerId);
    const AIVariable camera =
        OVXX::scene.getTaggedObject(OVXX::user.getScene(hUser), AIVariable::Concat(S("Camera_Player"), nPlayerId));
    object.sendEvent(camera, S("CameraController"), S("onRandomShakeAmortized"), S("PowerTornado"),
                     GetVariable(S("nCamFxRandomShakeFadeTime")), GetVariable(S("nCamFxRandomShakeAmortizement")));
    OVXX::user.sendEvent(hUser, S("VibrationAI"), S("onStopConstantEffect"), GetVariable(S("sRumbleKey")));
    return 0;
}

int M::tornadoSfxDying_onEnter() {
    object.postEvent(GetLinkedObject(), N(kIdleDelay), S(kModel), S("onTornadoIdle"));
    return 0;
}

int M::tornadoSfxDying_onLoop() {
    return NotImplemented("tornadoSfxDying.onLoop");
}

int M::tornadoSfxDying_onLeave() {
    return NotImplemented("tornadoSfxDying.onLeave");
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    return NotImplemented("onInit");
}

int M::onReset(int, const AIVariable*) {
    return NotImplemented("onReset");
}

int M::onLaunchPower(int, const AIVariable*) {
    return NotImplemented("onLaunchPower");
}

// (sPowerName, hPowerManager, nArcaneID, nArcaneNum, nFuryBonusPerHit,
//  nEnergyLevel1, nEnergyLevel2, nEnergyLevel3)
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("sPowerName"), Arg(argumentCount, arguments, 0));
    const AIVariable manager = SetVariable(S("hPowerManager"), Arg(argumentCount, arguments, 1));
    SetVariable(S("nArcaneID"), Arg(argumentCount, arguments, 2));
    SetVariable(S("nArcaneNum"), Arg(argumentCount, arguments, 3));
    SetVariable(S("nFuryBonusPerHit"), Arg(argumentCount, arguments, 4));
    SetVariable(S("nPlayerId"), power_common::ManagerPlayerId(manager));
    const AIVariable energies = GetVariable(S("tEnergyTable"));
    for (int i = 5; i < 8; ++i) {
        table.add(energies, Arg(argumentCount, arguments, i));
    }
    return 0;
}

int M::onStop(int, const AIVariable*) {
    SetVariable(S("bButtonOn"), B(false));
    return 0;
}

// A new launch meanwhile keeps the tornado running.
int M::onTornadoIdle(int, const AIVariable*) {
    if (!GetVariable(S("bTornadoOn")).IsTrue()) {
        SendStateChange(S("idle"));
    }
    return 0;
}

// (sKey, hCharacter)
int M::onAddHitCharacter(int argumentCount, const AIVariable* arguments) {
    const AIVariable key = Arg(argumentCount, arguments, 0);
    if (key.type == AIVariable::kTypeString) {
        power_common::Put(GetVariable(S("htCharacterHit")), key, Arg(argumentCount, arguments, 1));
    }
    return 0;
}

// (hCharacter)
int M::onCharacterCollision(int argumentCount, const AIVariable* arguments) {
    const AIVariable hCharacter = Arg(argumentCount, arguments, 0);
    const AIVariable key = object.getIDString(hCharacter);
    const AIVariable hit = GetVariable(S("htCharacterHit"));
    if (key.type != AIVariable::kTypeString || hashtable.contains(hit, key).IsTrue()) {
        return 0;
    }
    hashtable.add(hit, key, hCharacter);
    object.sendEvent(hCharacter, S(kCharacter), S("onPlayResistAnim"), korvaConstants::kPowerTornado, B(false),
                     GetVariable(S("nArcaneID")));
    return 0;
}

// (hCharacter): a unit already struck and taken out is not told.
int M::onCharacterCollisionEnd(int argumentCount, const AIVariable* arguments) {
    const AIVariable hCharacter = Arg(argumentCount, arguments, 0);
    const AIVariable key = object.getIDString(hCharacter);
    const AIVariable hit = GetVariable(S("htCharacterHit"));
    if (key.type != AIVariable::kTypeString || !hashtable.contains(hit, key).IsTrue()) {
        return 0;
    }
    hashtable.remove(hit, key);
    hashtable.remove(GetVariable(S("htCharacterHitResistTab")), key);
    object.sendEvent(hCharacter, S(kCharacter), S("onStopResistAnim"), korvaConstants::kPowerTornado);
    return 0;
}

// (hObject, bIsCharacter, hCharacter)
int M::onRegisterPhysicObject(int argumentCount, const AIVariable* arguments) {
    const AIVariable hObject = Arg(argumentCount, arguments, 0);
    const bool bIsCharacter = Arg(argumentCount, arguments, 1).IsTrue();
    const AIVariable hCharacter = Arg(argumentCount, arguments, 2);
    if (IsNil(hObject)) {
        OVXX::log.warning(S("onRegisterPhysicObject::Object Nil"));
        return 0;
    }
    if (bIsCharacter && !OVXX::sensor.isActiveAt(GetVariable(S("hImpactSensor")), N(0)).IsTrue()) {
        Release(hCharacter);
    }
    if (!object.hasController(hObject, N(3)).IsTrue()) {
        OVXX::log.warning(S("onRegisterPhysicObject::Object has no dynamics controller"));
        if (bIsCharacter) {
            Release(hCharacter);
        }
        return 0;
    }
    const AIVariable key = object.getIDString(hObject);
    const AIVariable taken = GetVariable(S("htPhysicsObjectTaken"));
    if (!hashtable.contains(taken, key).IsTrue() && OVXX::ToCount(hashtable.getSize(taken)) >= kMaxCarried) {
        OVXX::log.warning(S("onRegisterPhysicObject::already carrying 64 objects"));
        if (bIsCharacter) {
            Release(hCharacter);
        }
        return 0;
    }
    power_common::Put(taken, key, hObject);
    if (bIsCharacter) {
        power_common::Put(GetVariable(S("htCharacterInTornado")), key, hCharacter);
    }
    return 0;
}
