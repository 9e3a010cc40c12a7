// CharacterWoodTowerAI: tables, the turn at the path's end, the release,
// thrown parts, collision bits and sounds.
//
// [SECTION] Tables
// [SECTION] Turn and release
// [SECTION] Handlers
// [SECTION] Model functions
// [SECTION] Not implemented yet

#include "units/CharacterWoodTowerAI.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "units/UnitKind.h"

using OVXX::AIVariable;
using OVXX::animation;
using OVXX::application;
using OVXX::B;
using OVXX::dynamics;
using OVXX::math;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::sound;
using OVXX::user;

namespace {

using namespace model_helpers;

constexpr const char* kModel = "CharacterWoodTowerAI";
// Keyframes a second of the tower's clips at normal speed.
constexpr float kPlaybackSpeed = 60.0f;
// Seconds between two release-time reports.
constexpr float kReportPeriod = 5.0f;
// Global space of the transform and velocity calls.
const AIVariable kGlobal = N(0.0f);

float Num(const AIVariable& value) {
    return value.ToNumber();
}

}  // namespace

// [SECTION] Tables

#define TOWER_STATE(name) OVXX_STATE_ENTRY(CharacterWoodTowerAI, name)
const OVXX::StateDescriptor* CharacterWoodTowerAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {TOWER_STATE(Idle),
                                                        TOWER_STATE(openGate),
                                                        TOWER_STATE(toRotate),
                                                        TOWER_STATE(popCharacter),
                                                        {"", nullptr, nullptr, nullptr}};
    return kStates;
}
#undef TOWER_STATE

#define TOWER_HANDLER(name) OVXX_HANDLER_ENTRY(CharacterWoodTowerAI, name)
const OVXX::HandlerDescriptor* CharacterWoodTowerAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {TOWER_HANDLER(onHit),
                                                            TOWER_HANDLER(onInit),
                                                            TOWER_HANDLER(onStart),
                                                            TOWER_HANDLER(onDefeat),
                                                            TOWER_HANDLER(onEndPath),
                                                            TOWER_HANDLER(onFadeOut),
                                                            TOWER_HANDLER(onStopWet),
                                                            TOWER_HANDLER(onVictory),
                                                            TOWER_HANDLER(onCutScene),
                                                            TOWER_HANDLER(onFakeJump),
                                                            TOWER_HANDLER(onStartWet),
                                                            TOWER_HANDLER(onExitTsunami),
                                                            TOWER_HANDLER(onEnterTsunami),
                                                            TOWER_HANDLER(onSlowAnimation),
                                                            TOWER_HANDLER(onChangeMaterial),
                                                            TOWER_HANDLER(onReactiveDamage),
                                                            TOWER_HANDLER(onSetWalkingSpeed),
                                                            TOWER_HANDLER(onRegisterInTempest),
                                                            TOWER_HANDLER(onRegisterInTornado),
                                                            TOWER_HANDLER(onRegisterInTsunami),
                                                            TOWER_HANDLER(onResetAnimationSpeed),
                                                            {"", nullptr}};
    return kHandlers;
}
#undef TOWER_HANDLER

const OVXX::VariableDescriptor* CharacterWoodTowerAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nNbState", kNumber},
                                                              {"bCutScene", kBoolean},
                                                              {"bIsWalking", kBoolean},
                                                              {"hWoodtower", kObject},
                                                              {"nFinalAngle", kNumber},
                                                              {"nScaleTower", kNumber},
                                                              {"bIsToTheLeft", kBoolean},
                                                              {"nActivePower", kNumber},
                                                              {"nDistanceMax", kNumber},
                                                              {"nStartPopTime", kNumber},
                                                              {"nTurningSpeed", kNumber},
                                                              {"nWalkingSpeed", kNumber},
                                                              {"tAllChannelName", kTable},
                                                              {"tPositionAtInit", kTable},
                                                              {"tRotationAtInit", kTable},
                                                              {"hCharacterFactory", kObject},
                                                              {"nCurrentClipIndex", kNumber},
                                                              {"nDestructionState", kNumber},
                                                              {"htPowerLastHitTime", kHashtable},
                                                              {"nOpenGateLastFrame", kNumber},
                                                              {"tCurPartsDestroyed", kTable},
                                                              {"nTowerWaveDifficulty", kNumber},
                                                              {"nInvicibilityDuration", kNumber},
                                                              {"tIndexCurPartsDestroyed", kTable},
                                                              {"nStartPopTimeWithinInterval", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(CharacterWoodTowerAI)

AIVariable CharacterWoodTowerAI::Var(const char* name) {
    return GetVariable(S(name));
}

void CharacterWoodTowerAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

// [SECTION] Turn and release

int CharacterWoodTowerAI::Idle_onEnter() {
    return 0;
}
int CharacterWoodTowerAI::Idle_onLoop() {
    return 0;
}
int CharacterWoodTowerAI::Idle_onLeave() {
    return 0;
}

// Yaws are compared without wrap-around: the tower turns towards the side
// the final angle is on.
int CharacterWoodTowerAI::toRotate_onEnter() {
    const OVXX::AIResults<3> r = object.getRotation(GetLinkedObject(), kGlobal);
    Set("bIsToTheLeft", B(Num(r[1]) < Num(Var("nFinalAngle"))));
    animation.setPlaybackSpeed(Var("hWoodtower"), N(0.0f), N(0.0f));
    return 0;
}

// The last step is not clamped. A turning speed that is not a positive
// finite number takes the final angle at once.
int CharacterWoodTowerAI::toRotate_onLoop() {
    const AIVariable self = GetLinkedObject();
    const OVXX::AIResults<3> r = object.getRotation(self, kGlobal);
    const float aim = Num(Var("nFinalAngle"));
    const float speed = Num(Var("nTurningSpeed"));
    const bool left = Var("bIsToTheLeft").IsTrue();
    float yaw = aim;
    if (speed > 0.0f && std::isfinite(speed)) {
        const float step = speed * Num(application.getLastFrameTime());
        yaw = left ? Num(r[1]) + step : Num(r[1]) - step;
    }
    object.setRotation(self, r[0], N(yaw), r[2], kGlobal);
    if (left ? yaw >= aim : yaw <= aim) {
        animation.setPlaybackSpeed(Var("hWoodtower"), N(0.0f), N(kPlaybackSpeed));
        SendStateChange(S("openGate"));
    }
    return 0;
}

int CharacterWoodTowerAI::toRotate_onLeave() {
    sound.stop(GetLinkedObject(), N(0.0f));
    return 0;
}

int CharacterWoodTowerAI::popCharacter_onEnter() {
    object.sendEvent(Var("hCharacterFactory"), S("CharacterFactoryAI"), S("onLaunchNewTowerWave"), GetLinkedObject(),
                     Var("nTowerWaveDifficulty"));
    PlaySound(N(1.0f), B(false));
    const AIVariable now = korvaGame::getElapsedInGameTime(B(false), B(false));
    Set("nStartPopTime", now);
    Set("nStartPopTimeWithinInterval", now);
    return 0;
}

// The interval start moves by exactly 5 seconds, so a late frame does not
// shift the later reports.
int CharacterWoodTowerAI::popCharacter_onLoop() {
    const float now = Num(korvaGame::getElapsedInGameTime(B(false), B(false)));
    const float e = now - Num(Var("nStartPopTimeWithinInterval"));
    if (e > kReportPeriod) {
        user.sendEvent(application.getUserAt(N(0.0f)), S("ChallengeAI"), S("onUpdateChallenge"),
                       S("siegeTowerProcrastination"), N(now - Num(Var("nStartPopTime"))));
        Set("nStartPopTimeWithinInterval", N(now - (e - kReportPeriod)));
    }
    return 0;
}

int CharacterWoodTowerAI::popCharacter_onLeave() {
    return 0;
}

// [SECTION] Handlers

int CharacterWoodTowerAI::onEndPath(int, const AIVariable*) {
    SendStateChange(S("toRotate"));
    Set("bIsWalking", B(false));
    return 0;
}

// (hObject) Upwards 5 to 10, and 5 to 10 across in a direction drawn in
// degrees.
int CharacterWoodTowerAI::onFakeJump(int count, const AIVariable* arguments) {
    const AIVariable hObject = Arg(count, arguments, 0);
    const float y = Num(math.random(N(5.0f), N(10.0f)));
    const float r = Num(math.random(N(5.0f), N(10.0f)));
    const AIVariable a = math.random(N(0.0f), N(360.0f));
    const float x = r * Num(math.cos(a));
    const float z = r * Num(math.sin(a));
    dynamics.setLinearVelocity(hObject, N(x), N(y), N(z), kGlobal);
    return 0;
}

int CharacterWoodTowerAI::onSetWalkingSpeed(int count, const AIVariable* arguments) {
    Set("nWalkingSpeed", Arg(count, arguments, 0));
    return 0;
}

int CharacterWoodTowerAI::onSlowAnimation(int count, const AIVariable* arguments) {
    animation.setPlaybackSpeed(Var("hWoodtower"), N(0.0f), N(Num(Arg(count, arguments, 0)) * kPlaybackSpeed));
    return 0;
}

int CharacterWoodTowerAI::onResetAnimationSpeed(int, const AIVariable*) {
    animation.setPlaybackSpeed(Var("hWoodtower"), N(0.0f), N(kPlaybackSpeed));
    return 0;
}

int CharacterWoodTowerAI::onReactiveDamage(int count, const AIVariable* arguments) {
    if (Arg(count, arguments, 0).IsTrue()) {
        Set("nActivePower", N(-1.0f));
    }
    return 0;
}

int CharacterWoodTowerAI::onStartWet(int, const AIVariable*) {
    return 0;
}

int CharacterWoodTowerAI::onStopWet(int, const AIVariable*) {
    return 0;
}

int CharacterWoodTowerAI::onChangeMaterial(int, const AIVariable*) {
    return 0;
}

// [SECTION] Model functions

void CharacterWoodTowerAI::InitCollisionBits(const AIVariable& hObject) {
    for (int bit = 0; bit < 16; ++bit) {
        dynamics.setCollisionMaskBit(hObject, N(static_cast<float>(bit)), B(bit == 0));
    }
    for (int bit = 0; bit < 16; ++bit) {
        dynamics.setCollisionCategoryBit(hObject, N(static_cast<float>(bit)), B(bit != 0));
    }
}

// k = (nDistanceMax - distance) / nDistanceMax: 0 for a maximum that is
// not a positive finite number.
void CharacterWoodTowerAI::ProjectPart(const AIVariable& hPart, const AIVariable& hReference, const AIVariable& nX,
                                       const AIVariable& nY, const AIVariable& nZ, const AIVariable& nForce) {
    const OVXX::AIResults<3> p = object.getTranslation(hPart, kGlobal);
    const OVXX::AIResults<3> d =
        math.vectorNormalize(N(Num(p[0]) - Num(nX)), N(Num(p[1]) + 2.0f - Num(nY)), N(Num(p[2]) - Num(nZ)));
    const float force = nForce.type == AIVariable::kTypeNil ? 1.0f : Num(nForce);
    const float max = Num(Var("nDistanceMax"));
    float k = 0.0f;
    if (max > 0.0f && std::isfinite(max)) {
        k = (max - Num(object.getDistanceToObject(hPart, hReference))) / max;
    }
    float v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = (Num(d[i]) + Num(math.random(N(-0.1f), N(0.1f)))) * force * k;
    }
    dynamics.setLinearVelocity(hPart, N(v[0]), N(v[1]), N(v[2]), kGlobal);
}

void CharacterWoodTowerAI::PlaySound(const AIVariable& nSound, const AIVariable& bLoop) {
    sound.play(GetLinkedObject(), nSound, unit_kind::StoredSFXVolume(), bLoop, N(1.0f));
}

void CharacterWoodTowerAI::PlayHitSound(const AIVariable& nPower) {
    const bool fire = nPower == korvaConstants::kPowerFireball || nPower == korvaConstants::kPowerFirewall ||
                      nPower == korvaConstants::kPowerMeteors;
    PlaySound(N(fire ? 4.0f : 3.0f), B(false));
}

// [SECTION] Not implemented yet

int CharacterWoodTowerAI::openGate_onEnter() {
    return unit_kind::NotImplemented(kModel, "openGate.onEnter");
}
int CharacterWoodTowerAI::openGate_onLoop() {
    return unit_kind::NotImplemented(kModel, "openGate.onLoop");
}
int CharacterWoodTowerAI::openGate_onLeave() {
    return 0;
}

#define TOWER_LATER(name)                                    \
    int CharacterWoodTowerAI::name(int, const AIVariable*) { \
        return unit_kind::NotImplemented(kModel, #name);     \
    }
TOWER_LATER(onHit)
TOWER_LATER(onInit)
TOWER_LATER(onStart)
TOWER_LATER(onDefeat)
TOWER_LATER(onFadeOut)
TOWER_LATER(onVictory)
TOWER_LATER(onCutScene)
TOWER_LATER(onExitTsunami)
TOWER_LATER(onEnterTsunami)
TOWER_LATER(onRegisterInTempest)
TOWER_LATER(onRegisterInTornado)
TOWER_LATER(onRegisterInTsunami)
#undef TOWER_LATER
