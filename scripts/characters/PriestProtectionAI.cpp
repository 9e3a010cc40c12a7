// PriestProtectionAI: a priest's protection shield.
//
// [SECTION] Tables
// [SECTION] Set-up, start and stop
// [SECTION] Fade-out
// [SECTION] Flash
// [SECTION] Contacts

#include "characters/PriestProtectionAI.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::group;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::sensor;
using OVXX::sfx;
using OVXX::shape;

namespace {

using namespace model_helpers;

// The name under which onStartResistEffect asks for this model's own state; it must stay equal to
// the class name used in the export.
constexpr const char* kModel = "PriestProtectionAI";
// A flash scrolls the effect map along V by half a cycle.
constexpr float kFlashCycles = 0.5f;

// The one clock for fade and flash. nTimeStartFading and nStartEffectTime are both taken from it,
// so they may be subtracted from a later reading.
AIVariable Now() {
    return korvaGame::getElapsedInGameTime(B(true), B(true));
}

// Tests numbers only: a nil or a value of another type is not reported as non-finite and passes
// the handlers' guards.
bool NonFinite(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber && !std::isfinite(value.GetNumber());
}

// A setting that is a positive finite number, else 0.
float Positive(const AIVariable& value) {
    // Nil, -2, NaN and infinity all become 0, so callers need a single comparison with 0 before
    // they divide by the result or use it as a rate.
    return value.type == AIVariable::kTypeNumber && std::isfinite(value.GetNumber()) && value.GetNumber() > 0.0f
               ? value.GetNumber()
               : 0.0f;
}

// Only logs; the calling handler has to return by itself.
void Refuse(const char* handler) {
    OVXX::log.warning(S("[CHARACTER] PriestProtectionAI."), S(handler), S(": an argument is not finite"));
}

// The order fire, water, earth, air is shared by the first four arguments of onStart and the four
// values sent on contact, so a change here moves both. The array is filled at the first call, not
// during static initialisation, and so does not depend on when the constants are set up.
const AIVariable* Arcanes() {
    static const AIVariable kArcanes[4] = {korvaConstants::kArcaneFire, korvaConstants::kArcaneWater,
                                           korvaConstants::kArcaneEarth, korvaConstants::kArcaneAir};
    return kArcanes;
}

// Both contact handlers use this one test, so the kinds of target that are sent a bonus are the
// same that are sent its removal.
bool Protected(const AIVariable& nSensorID) {
    return nSensorID == korvaConstants::kSensorIDWorker || nSensorID == korvaConstants::kSensorIDUrn;
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* PriestProtectionAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {OVXX_STATE_ENTRY(PriestProtectionAI, idle),
                                                        OVXX_STATE_ENTRY(PriestProtectionAI, fadeOut),
                                                        OVXX_STATE_ENTRY(PriestProtectionAI, resistEffect),
                                                        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* PriestProtectionAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        OVXX_HANDLER_ENTRY(PriestProtectionAI, onInit),
        OVXX_HANDLER_ENTRY(PriestProtectionAI, onStop),
        OVXX_HANDLER_ENTRY(PriestProtectionAI, onStart),
        OVXX_HANDLER_ENTRY(PriestProtectionAI, onDisable),
        OVXX_HANDLER_ENTRY(PriestProtectionAI, onStopWithDelay),
        OVXX_HANDLER_ENTRY(PriestProtectionAI, onStartResistEffect),
        OVXX_HANDLER_ENTRY(PriestProtectionAI, onSensorCollisionEnd),
        OVXX_HANDLER_ENTRY(PriestProtectionAI, onSensorCollisionBegin),
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* PriestProtectionAI::GetVariables() {
    // bLowVersion, nFadeDuration, nFrequency and nTimeBetweenTwoFX are only read by this model, so
    // they act as settings. nArcaneId, the two start times and the two sub-object handles are
    // written by the handlers and states.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nArcaneId", kNumber},
                                                              {"nFrequency", kNumber},
                                                              {"bLowVersion", kBoolean},
                                                              {"hSphereMesh", kObject},
                                                              {"nLowSfxScale", kNumber},
                                                              {"hResistEffect", kObject},
                                                              {"nFadeDuration", kNumber},
                                                              {"nStartEffectTime", kNumber},
                                                              {"nTimeStartFading", kNumber},
                                                              {"nTimeBetweenTwoFX", kNumber},
                                                              {"nInitialGlobalScale", kNumber},
                                                              {"tBonusResistanceTab", kTable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PriestProtectionAI)

AIVariable PriestProtectionAI::Var(const char* name) {
    return GetVariable(S(name));
}

void PriestProtectionAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

// [SECTION] Set-up, start and stop

void PriestProtectionAI::SetupShieldSensor() {
    const AIVariable self = GetLinkedObject();
    // Writes all 16 bits in both loops, the false ones too, so nothing set on the sensor
    // beforehand remains.
    for (int bit = 0; bit < 16; ++bit) {
        sensor.setMaskBitAt(self, N(0.0f), N(static_cast<float>(bit)), B(bit == 2));
    }
    for (int bit = 0; bit < 16; ++bit) {
        sensor.setCategoryBitAt(self, N(0.0f), N(static_cast<float>(bit)), B(bit == 5));
    }
}

void PriestProtectionAI::SetShieldOpacity(const AIVariable& nOpacity) {
    // onInit fills hSphereMesh under the same condition, so the low version has no mesh handle to
    // pass on.
    if (!Var("bLowVersion").IsTrue()) {
        shape.setMeshOpacity(Var("hSphereMesh"), nOpacity);
    }
}

int PriestProtectionAI::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    sensor.setIDAt(self, N(0.0f), korvaConstants::kSensorIDPriestShield);
    SetupShieldSensor();
    // The sensor starts switched off; the shield takes part in contacts only after onStart.
    sensor.setAllActive(self, B(false));
    if (!Var("bLowVersion").IsTrue()) {
        // Relies on the order of the group: the sphere must be sub-object 0 and the resist effect
        // sub-object 1.
        Set("hSphereMesh", group.getSubObjectAt(self, N(0.0f)));
        Set("hResistEffect", group.getSubObjectAt(self, N(1.0f)));
        object.setVisible(Var("hResistEffect"), B(false));
    }
    return 0;
}

// (nFireBonus, nWaterBonus, nEarthBonus, nAirBonus, nRadius, nArcane)
int PriestProtectionAI::onStart(int count, const AIVariable* arguments) {
    // All six arguments are checked before the first one is stored, so a bad radius cannot leave
    // the table with new bonuses and the shield with its old size.
    for (int i = 0; i < 6; ++i) {
        if (NonFinite(Arg(count, arguments, i))) {
            Refuse("onStart");
            return 0;
        }
    }
    const AIVariable self = GetLinkedObject();
    const AIVariable bonuses = Var("tBonusResistanceTab");
    for (int i = 0; i < 4; ++i) {
        OVXX::table.setAt(bonuses, Arcanes()[i], Arg(count, arguments, i));
    }
    sensor.setActiveAt(self, N(0.0f), B(true));
    object.setVisible(self, B(true));
    const AIVariable nRadius = Arg(count, arguments, 4);
    if (!Var("bLowVersion").IsTrue()) {
        // The full version carries the radius as the scale of the whole object. The low version
        // sets the sensor's radius and each emitter's size factor separately, then restarts the
        // emitters.
        object.setScale(self, nRadius, nRadius, nRadius);
        // Needed on a second start, since a fade or onDisable has left the sphere at opacity 0.
        SetShieldOpacity(N(1.0f));
    } else {
        sensor.setSphereRadiusAt(self, N(0.0f), nRadius);
        const float emitters = sfx.getParticleEmitterCount(self).ToNumber();
        for (float i = 0.0f; i < emitters; i += 1.0f) {
            sfx.setParticleEmitterSizeFactorAt(self, N(i), nRadius);
        }
        sfx.stopAllParticleEmitters(self);
        sfx.startAllParticleEmitters(self);
    }
    Set("nArcaneId", Arg(count, arguments, 5));
    // Also ends a fade still running, which would otherwise go on lowering the opacity just set to
    // 1.
    SendStateChange(S("idle"));
    return 0;
}

// The fade starts so that it ends nDelay seconds from now (at once when
// the delay is shorter than the fade).
int PriestProtectionAI::onStopWithDelay(int count, const AIVariable* arguments) {
    const AIVariable nDelay = Arg(count, arguments, 0);
    if (NonFinite(nDelay)) {
        Refuse("onStopWithDelay");
        return 0;
    }
    // With a delay of 5 and a fade of 2, onStop is posted 3 seconds ahead and the fade ends at 5.
    // With a delay of 1 the difference is -1, so onStop is posted with no delay and the fade ends
    // after 2.
    const float delay = nDelay.ToNumber() - Positive(Var("nFadeDuration"));
    PostEvent(N(std::isfinite(delay) && delay > 0.0f ? delay : 0.0f), S("onStop"));
    return 0;
}

int PriestProtectionAI::onStop(int, const AIVariable*) {
    // The sensor goes off when the fade begins, not when it ends, so the fading sphere is only a
    // picture.
    sensor.setActiveAt(GetLinkedObject(), N(0.0f), B(false));
    SendStateChange(S("fadeOut"));
    return 0;
}

// Off at once; the object stays visible, only the sphere goes transparent.
int PriestProtectionAI::onDisable(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    sensor.setActiveAt(self, N(0.0f), B(false));
    SetShieldOpacity(N(0.0f));
    if (Var("bLowVersion").IsTrue()) {
        sfx.stopAllParticleEmitters(self);
    }
    // Idle also cuts short a fade or flash in progress; leaving the flash state hides its effect.
    SendStateChange(S("idle"));
    return 0;
}

// Idle does no work of its own, but being in it is what allows onStartResistEffect to begin a
// flash.
int PriestProtectionAI::idle_onEnter() {
    return 0;
}

int PriestProtectionAI::idle_onLoop() {
    return 0;
}

int PriestProtectionAI::idle_onLeave() {
    return 0;
}

// [SECTION] Fade-out

int PriestProtectionAI::fadeOut_onEnter() {
    Set("nTimeStartFading", Now());
    return 0;
}

int PriestProtectionAI::fadeOut_onLoop() {
    const float duration = Positive(Var("nFadeDuration"));
    // The elapsed share of the fade: 0.5 seconds into a fade of 2, k is 0.25 and the opacity 0.75.
    // Without a usable duration, 2.0 serves as a value above 1, which ends the fade in its first
    // loop.
    float k = duration > 0.0f ? (Now().ToNumber() - Var("nTimeStartFading").ToNumber()) / duration : 2.0f;
    if (!std::isfinite(k) || k > 1.0f) {
        SendStateChange(S("idle"));
        // Runs on to the opacity call after asking for idle; setting k to 1 makes the last opacity
        // exactly 0 instead of negative when a frame overshoots the end.
        k = 1.0f;
    }
    SetShieldOpacity(N(1.0f - k));
    return 0;
}

int PriestProtectionAI::fadeOut_onLeave() {
    return 0;
}

// [SECTION] Flash

// A flash for a resist of the shield's arcane, from idle only, at most one
// per nTimeBetweenTwoFX.
int PriestProtectionAI::onStartResistEffect(int count, const AIVariable* arguments) {
    const AIVariable nArcane = Arg(count, arguments, 0);
    const AIVariable mine = Var("nArcaneId");
    // A shield of kArcaneAll answers to every arcane; another one only to its own.
    if (!(nArcane == mine) && !(mine == korvaConstants::kArcaneAll)) {
        return 0;
    }
    const AIVariable self = GetLinkedObject();
    // A fade or a flash already running blocks a new one, so neither is interrupted by a resist.
    if (!(object.getAIState(self, S(kModel)) == "idle")) {
        return 0;
    }
    const AIVariable now = Now();
    // The gap must be exceeded, not just reached: with a gap of 3 and a last flash at 10, a resist
    // at 13 is still dropped.
    if (!(now.ToNumber() - Var("nStartEffectTime").ToNumber() > Var("nTimeBetweenTwoFX").ToNumber())) {
        return 0;
    }
    // Stored before the state change, because resistEffect_onLoop measures the flash from this
    // time. The low version shows no flash but still keeps the time, so its challenge events below
    // are limited in the same way.
    Set("nStartEffectTime", now);
    if (!Var("bLowVersion").IsTrue()) {
        SendStateChange(S("resistEffect"));
    }
    OVXX::user.sendEvent(application.getUserAt(N(0.0f)), S("ChallengeAI"), S("onUpdateChallenge"),
                         S("testingPriestSkills"), N(1.0f));
    return 0;
}

int PriestProtectionAI::resistEffect_onEnter() {
    object.setVisible(Var("hResistEffect"), B(true));
    const AIVariable parent = object.getParent(GetLinkedObject());
    // A shield without a parent flashes without a sound. The event goes to the parent's model at
    // index 0, whatever its name, so that model has to be the one that handles it.
    if (parent.type != AIVariable::kTypeNil) {
        object.sendEvent(parent, object.getAIModelNameAt(parent, N(0.0f)), S("onPlayResistSound"));
    }
    return 0;
}

int PriestProtectionAI::resistEffect_onLoop() {
    const float frequency = Positive(Var("nFrequency"));
    // p counts cycles since the flash began: at a frequency of 2 it reaches the limit of 0.5 after
    // 0.25 seconds.
    const float p = (Now().ToNumber() - Var("nStartEffectTime").ToNumber()) * frequency;
    // Tested before the offset is set, so the map never receives a value that is not finite or
    // lies at or past the half cycle.
    if (frequency <= 0.0f || !std::isfinite(p) || p >= kFlashCycles) {
        SendStateChange(S("idle"));
        return 0;
    }
    shape.setMeshSubsetMaterialEffectMap0UVOffset(Var("hResistEffect"), N(0.0f), N(0.0f), N(p));
    return 0;
}

// Hiding the effect here covers each way out of the state, including onStop and onDisable in the
// middle of a flash.
int PriestProtectionAI::resistEffect_onLeave() {
    object.setVisible(Var("hResistEffect"), B(false));
    return 0;
}

// [SECTION] Contacts

// (nSensorID, hTarget, nTargetSensorID)
int PriestProtectionAI::onSensorCollisionBegin(int count, const AIVariable* arguments) {
    if (!Protected(Arg(count, arguments, 2))) {
        return 0;
    }
    // Read at the moment of contact, so a unit gets the bonuses of the latest accepted onStart.
    const AIVariable bonuses = Var("tBonusResistanceTab");
    AIVariable b[4];
    for (int i = 0; i < 4; ++i) {
        b[i] = OVXX::table.getAt(bonuses, Arcanes()[i]);
    }
    object.sendEventImmediate(Arg(count, arguments, 1), S("CharacterAI"), S("onAddShieldProtection"), GetLinkedObject(),
                              b[0], b[1], b[2], b[3]);
    return 0;
}

int PriestProtectionAI::onSensorCollisionEnd(int count, const AIVariable* arguments) {
    if (!Protected(Arg(count, arguments, 2))) {
        return 0;
    }
    // Sends no bonuses, only the shield's own handle, the same one that went with
    // onAddShieldProtection and so the link between the two events.
    object.sendEventImmediate(Arg(count, arguments, 1), S("CharacterAI"), S("onRemoveShieldProtection"),
                              GetLinkedObject());
    return 0;
}
