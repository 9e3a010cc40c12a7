// PowerBoltAI: a lightning bolt's launch and the start of its strike.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerBoltAI.h"

#include <algorithm>
#include <string_view>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"
#include "powers/PowerHits.h"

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
using M = PowerBoltAI;

constexpr const char* kSensor = "PowerGeneric_ImpactSensorAI";
constexpr float kLaunchSound = 0.0f;
// Upper bound on the vibration events one bolt may post, whatever count the boost table holds.
constexpr int kMaxStrikes = 32;
// Strikes this long after the start count for the challenge.
constexpr float kChallengeDelay = 0.2f;
// The light's lowest share of its colour.
constexpr float kLightLow = 0.2f;

// The root is left out because the result is only compared with other squared distances, and
// squaring keeps their order.
float SquaredDistance(const OVXX::AIResults<3>& p, float x, float y, float z) {
    const float dx = x - Number(p[0]);
    const float dy = y - Number(p[1]);
    const float dz = z - Number(p[2]);
    return dx * dx + dy * dy + dz * dz;
}

// Items 0-2 of a three-item vector table; any other table is rebuilt.
void WriteVector(const AIVariable& t, float x, float y, float z) {
    // A table that already has three items is overwritten in place; an empty one, or one of
    // another size, is cleared first so that items 0 to 2 are exactly x, y and z.
    if (power_common::TableSize(t) == 3) {
        power_common::SetVector(t, x, y, z);
        return;
    }
    table.empty(t);
    table.add(t, N(x));
    table.add(t, N(y));
    table.add(t, N(z));
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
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
        {"onInitPower", &OVXX::Thunk<M, &M::onInitPower>},
        {"onLaunchPower", &OVXX::Thunk<M, &M::onLaunchPower>},
        {"onStrikeVibration", &OVXX::Thunk<M, &M::onStrikeVibration>},
        {"onCharacterCollision", &OVXX::Thunk<M, &M::onCharacterCollision>},
        {"onCharacterCollisionEnd", &OVXX::Thunk<M, &M::onCharacterCollisionEnd>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // The methods reach these variables by string, so a name changed here must be changed in each
    // GetVariable and SetVariable call too; the compiler does not catch a mismatch.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nTime", kNumber},
                                                              {"hLight", kObject},
                                                              {"nArcaneID", kNumber},
                                                              {"nPlayerId", kNumber},
                                                              {"hExplosion", kObject},
                                                              {"nArcaneNum", kNumber},
                                                              {"sPowerName", kString},
                                                              {"sRumbleKey", kString},
                                                              {"nPowerCount", kNumber},
                                                              {"vLightColor", kTable},
                                                              {"hBoltManager", kObject},
                                                              {"htLightColor", kHashtable},
                                                              {"tEnergyLevel", kTable},
                                                              {"hBoltRenderer", kObject},
                                                              {"hImpactSensor", kObject},
                                                              {"hLightManager", kObject},
                                                              {"hPowerManager", kObject},
                                                              {"nBoltDuration", kNumber},
                                                              {"nCurrentLevel", kNumber},
                                                              {"htCharacterHit", kHashtable},
                                                              {"nCurrentEnergy", kNumber},
                                                              {"vCurrentTarget", kTable},
                                                              {"nFuryBonusPerHit", kNumber},
                                                              {"nLightBoltFrequency", kNumber},
                                                              {"tVibrationBoostData", kTable},
                                                              {"htCharacterHitResistTab", kHashtable},
                                                              {"nCamFxSpringMoveFadeTime", kNumber},
                                                              {"nCamFxRandomShakeFadeTime", kNumber},
                                                              {"nCamFxSpringMoveFrequency", kNumber},
                                                              {"nCamFxRandomShakeFrequency", kNumber},
                                                              {"tVibrationConstantDataLevel", kTable},
                                                              {"nCamFxSpringMoveAmortizement", kNumber},
                                                              {"nCamFxRandomShakeAmortizement", kNumber},
                                                              {"nCamFxLevel1SpringMoveAmplitude", kNumber},
                                                              {"nCamFxLevel2SpringMoveAmplitude", kNumber},
                                                              {"nCamFxLevel3SpringMoveAmplitude", kNumber},
                                                              {"nCamFxLevel1RandomShakeAmplitude", kNumber},
                                                              {"nCamFxLevel2RandomShakeAmplitude", kNumber},
                                                              {"nCamFxLevel3RandomShakeAmplitude", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerBoltAI)

// [SECTION] Model functions

AIVariable M::getEnergyOfLevel(const AIVariable& nLevel) {
    // The level is itself the index into tEnergyLevel, with nothing subtracted.
    return N(NumberAt(GetVariable(S("tEnergyLevel")), OVXX::ToCount(nLevel)));
}

void M::playSound(float nSoundIndex, bool bLoop) {
    const AIVariable self = GetLinkedObject();
    const OVXX::AIResults<3> p = object.getTranslation(self, N(0));
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onPlaySound"),
                         object.getIDString(self), N(nSoundIndex), B(bLoop), N(Number(p[0])), N(Number(p[1])),
                         N(Number(p[2])));
}

// The least resistant caught unit (the nearer to the aim among equals,
// then the earlier position) is struck when the energy pays for it, else
// shielded; "onResistToArcane" at most once per call.
bool M::strikeNextTarget() {
    // Makes one attempt per call; running_onLoop calls it once per loop while units are caught, so
    // a group is struck over several loops. With energy 10 and resistances 3 and 5, the first call
    // strikes the 3 and leaves 7, the next strikes the 5 and leaves 2.
    const AIVariable hits = GetVariable(S("htCharacterHit"));
    const int count = OVXX::ToCount(hashtable.getSize(hits));
    if (count <= 0) {
        return false;
    }
    const AIVariable aim = GetVariable(S("vCurrentTarget"));
    const float tx = NumberAt(aim, 0);
    const float ty = NumberAt(aim, 1);
    const float tz = NumberAt(aim, 2);
    // The arcane's ID is the index into each unit's tCurrentResistTab, so it selects the
    // resistance to this kind of power.
    const int arcane = OVXX::ToCount(GetVariable(S("nArcaneID")));
    const AIVariable hPowerManager = GetVariable(S("hPowerManager"));
    bool reported = false;
    // Looks a unit up by position, not by key. Positions hold only until an entry is removed, so
    // an index must not be kept from one call to the next.
    const auto unitAt = [&](int i) { return hashtable.getAt(hits, N(static_cast<float>(i))); };
    float bestResist = 0.0f;
    // The first callback gives the resistance and the second the squared distance to the aim that
    // settles ties. Resistances are read from the characters afresh in each call, so a change
    // between two strikes counts. The winner's resistance comes back through bestResist and is the
    // price of the strike.
    const int best = power_hits::PickLeastResistant(
        count,
        [&](int i) {
            const float r = NumberAt(object.getAIVariable(unitAt(i), S("CharacterAI"), S("tCurrentResistTab")), arcane);
            // The flag is local, so a later call in the same run can send the notice again while a
            // resistance above the threshold is still in the table.
            if (!reported && r > power_hits::kResistNotice) {
                peltoEventManager::sendEventToEventManager(S("onResistToArcane"),
                                                           power_common::ManagerPlayerId(hPowerManager), S("Air"));
                reported = true;
            }
            return r;
        },
        [&](int i) { return SquaredDistance(object.getTranslation(unitAt(i), N(0)), tx, ty, tz); }, &bestResist);
    const AIVariable index = N(static_cast<float>(best));
    const AIVariable unit = hashtable.getAt(hits, index);
    const float energy = Number(GetVariable(S("nCurrentEnergy")));
    // Equal energy is enough: 4 against a resistance of 4 strikes and leaves 0, while 4 against 5
    // shields. The shielded unit stays in the table and no energy is spent, so the next loop
    // compares again, and running_onLeave still finds the unit there.
    if (!(energy >= bestResist)) {
        object.sendEvent(unit, S("CharacterAI"), S("onProtectByShield"), korvaConstants::kPowerBolt);
        return false;
    }
    // Only a strike costs energy; what is left is the budget for the next call.
    SetVariable(S("nCurrentEnergy"), N(energy - bestResist));
    object.sendEvent(unit, S("CharacterAI"), S("onHit"), power_common::ManagerPlayerId(hPowerManager),
                     korvaConstants::kPowerBolt, GetVariable(S("nPowerCount")));
    // nTime already includes the current frame, because running_onLoop adds it before striking. A
    // strike at 0.1 does not count for the challenge, one at 0.3 does. The event goes to user 0,
    // not to the player stored in the power.
    if (Number(GetVariable(S("nTime"))) >= kChallengeDelay) {
        OVXX::user.sendEvent(OVXX::application.getUserAt(N(0)), S("ChallengeAI"), S("onUpdateChallenge"), S("ACDC"),
                             N(1));
    }
    // The renderer gets the struck unit's position as three numbers, so this target point does not
    // follow the unit afterwards.
    const OVXX::AIResults<3> p = object.getTranslation(unit, N(0));
    object.sendEvent(GetVariable(S("hBoltRenderer")), S("LineRenderer"), S("onNewTarget"), N(Number(p[0])),
                     N(Number(p[1])), N(Number(p[2])));
    const AIVariable kind = object.getAIModelNameAt(unit, N(0));
    // The type is tested before the text is read, and the string_view makes the comparison one of
    // characters, not of pointers.
    if (kind.type == AIVariable::kTypeString && std::string_view(kind.ToString()) == "CharacterUrn") {
        object.sendEvent(hPowerManager, S("PowerManagerAI"), S("onCursePower"), GetVariable(S("sPowerName")));
    }
    // Reached only after a paid strike, so shielded units bring no fury.
    object.sendEvent(hPowerManager, S("PowerManagerAI"), S("onIncreaseFury"), GetVariable(S("nFuryBonusPerHit")),
                     GetVariable(S("nArcaneNum")));
    // Removal comes last, since the key is found through the same position index. It keeps the
    // unit from being struck again in the next loop; a new onCharacterCollision can put it back.
    hashtable.remove(hits, hashtable.getKeyAt(hits, index));
    return true;
}

// [SECTION] States

int M::idle_onEnter() {
    return 0;
}

int M::idle_onLoop() {
    return 0;
}

int M::idle_onLeave() {
    return 0;
}

// Starts the bolt's effects from values that onLaunchPower has stored: the aim, the level and the
// power count. The camera shake, rumble, renderer, light effect and sensor started here are ended
// in running_onLeave, so a new lasting effect needs its counterpart there.
int M::running_onEnter() {
    const AIVariable self = GetLinkedObject();
    const AIVariable nPid = power_common::ManagerPlayerId(GetVariable(S("hPowerManager")));
    const AIVariable camera = OVXX::scene.getTaggedObject(OVXX::user.getScene(OVXX::application.getUserAt(nPid)),
                                                          AIVariable::Concat(S("Camera_Player"), nPid));
    // The tier indexes both name arrays below, so it must lie between 0 and 2. The vibration
    // tables further down use the level itself instead.
    const int tier = power_common::EffectTier(Number(GetVariable(S("nCurrentLevel"))));
    static constexpr const char* kSpring[3] = {"nCamFxLevel1SpringMoveAmplitude", "nCamFxLevel2SpringMoveAmplitude",
                                               "nCamFxLevel3SpringMoveAmplitude"};
    static constexpr const char* kShake[3] = {"nCamFxLevel1RandomShakeAmplitude", "nCamFxLevel2RandomShakeAmplitude",
                                              "nCamFxLevel3RandomShakeAmplitude"};
    // The bolt's own ID string is part of the shake's key, which keeps bolts that run together
    // apart. running_onLeave builds the same key to fade this shake out, so the two must stay
    // alike.
    object.sendEvent(camera, S("CameraController"), S("onRandomShake"),
                     AIVariable::Concat(S("PowerBolt"), object.getIDString(self)), GetVariable(S(kShake[tier])),
                     GetVariable(S("nCamFxRandomShakeFrequency")));
    // This movement gets its fade time and damping at once, and running_onLeave sends nothing to
    // end it.
    object.sendEvent(camera, S("CameraController"), S("onAddAmortizedCameraMovement"), N(0),
                     GetVariable(S(kSpring[tier])), N(0), GetVariable(S("nCamFxSpringMoveFrequency")),
                     GetVariable(S("nCamFxSpringMoveFadeTime")), GetVariable(S("nCamFxSpringMoveAmortizement")));

    const int level = OVXX::ToCount(GetVariable(S("nCurrentLevel")));
    const AIVariable nPlayerId = GetVariable(S("nPlayerId"));
    const AIVariable user = OVXX::application.getUserAt(nPlayerId);
    const AIVariable constant = GetVariable(S("tVibrationConstantDataLevel"));
    // The key is stored because the next launch overwrites nPowerCount; a key rebuilt later could
    // name another rumble.
    const AIVariable key = SetVariable(S("sRumbleKey"), AIVariable::Concat(S("Bolt"), GetVariable(S("nPowerCount"))));
    // The constant table holds two numbers per level, side by side: level 2 reads items 4 and 5.
    OVXX::user.sendEvent(user, S("VibrationAI"), S("onAddConstantEffect"), key, N(NumberAt(constant, 2 * level)),
                         N(NumberAt(constant, 2 * level + 1)));
    // The run's clock starts at zero here; running_onLoop advances it and compares it with
    // nBoltDuration.
    SetVariable(S("nTime"), N(0));

    const AIVariable boost = GetVariable(S("tVibrationBoostData"));
    // The boost table holds four numbers per level: left, right, pulse length and number of
    // pulses. Level 1 reads items 4 to 7.
    const float left = NumberAt(boost, 4 * level);
    const float right = NumberAt(boost, 4 * level + 1);
    const float duration = NumberAt(boost, 4 * level + 2);
    const int strikes = std::clamp(OVXX::ToCount(N(NumberAt(boost, 4 * level + 3))), 0, kMaxStrikes);
    // The bolt's time less one pulse is split into one more part than there are pulses, so the
    // divisor is at least 1 even for a count of 0. A bolt of 2.2 with three pulses of 0.2 gives a
    // step of 0.5 and pulses centred on 0.5, 1.0 and 1.5.
    const float step = (Number(GetVariable(S("nBoltDuration"))) - duration) / static_cast<float>(strikes + 1);
    // A pulse as long as the bolt or longer leaves no positive step, and then no pulse is posted.
    if (step > 0.0f) {
        for (int k = 1; k <= strikes; ++k) {
            const float at = static_cast<float>(k) * step;
            // Each pulse may shift by half a step either way, so neighbouring ranges meet but do
            // not cross. With a step of 0.5 the third falls between 1.25 and 1.75; its length of
            // 0.2 still ends before the bolt's 2.2.
            const AIVariable delay = OVXX::math.random(N(at - step * 0.5f), N(at + step * 0.5f));
            PostEvent(delay, S("onStrikeVibration"), N(left), N(right), N(duration));
        }
    }

    object.sendEvent(GetVariable(S("hBoltRenderer")), S("LineRenderer"), S("onStart"), nPid);
    object.sendEvent(GetVariable(S("hLightManager")), S("LightManager"), S("onAddEffect"), S("LightningBolt"));
    const AIVariable aim = GetVariable(S("vCurrentTarget"));
    const float x = NumberAt(aim, 0);
    const float y = NumberAt(aim, 1);
    const float z = NumberAt(aim, 2);
    const AIVariable light = GetVariable(S("hLight"));
    // The light is optional: onInit stores nil when the bolt has no fourth child.
    if (light.type != AIVariable::kTypeNil) {
        const AIVariable colour = GetVariable(S("vLightColor"));
        // The stored colour is set again because the last run's flicker left the light at some
        // scaled value.
        OVXX::light.setColor(light, N(NumberAt(colour, 0)), N(NumberAt(colour, 1)), N(NumberAt(colour, 2)));
        OVXX::light.setActive(light, B(true));
        object.setTranslation(light, N(x), N(y), N(z), 0);
    }
    const AIVariable explosion = GetVariable(S("hExplosion"));
    // Stopping first makes the explosion start anew even if its emitters are still running.
    OVXX::sfx.stopAllParticleEmitters(explosion);
    OVXX::sfx.startAllParticleEmitters(explosion);
    // No duration goes with this start; the sensor is told to stop by running_onLeave.
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStartImpact"), N(x), N(y), N(z));
    return 0;
}

int M::running_onLoop() {
    // The test uses the time before this frame is added, and the rest of the loop still runs after
    // the request, so a last strike is possible. With a duration of 1.0 and frames of 0.3, nTime
    // reaches 1.2 in the fourth loop and the fifth asks for idle.
    if (Number(GetVariable(S("nTime"))) >= Number(GetVariable(S("nBoltDuration")))) {
        SendStateChange(S("idle"));
    }
    const float t = Number(GetVariable(S("nTime"))) + Number(OVXX::application.getLastFrameTime());
    SetVariable(S("nTime"), N(t));
    const AIVariable light = GetVariable(S("hLight"));
    if (light.type != AIVariable::kTypeNil) {
        // Moves the cosine from the range -1 to 1 into 0 to 1: a cosine of 0 gives 0.5. At time 0
        // the cosine is 1, so the flicker starts from the full colour.
        const float k = (Number(OVXX::math.cos(N(Number(GetVariable(S("nLightBoltFrequency"))) * t))) + 1.0f) * 0.5f;
        const float f = Number(OVXX::math.interpolate(N(kLightLow), N(1.0f), N(k)));
        // The factor is applied to the stored colour, not to the light's present one; otherwise
        // the dimming would build up from frame to frame.
        const AIVariable colour = GetVariable(S("vLightColor"));
        OVXX::light.setColor(light, N(NumberAt(colour, 0) * f), N(NumberAt(colour, 1) * f), N(NumberAt(colour, 2) * f));
    }
    // One attempt per loop spreads the strikes over frames, and an empty table skips the call.
    if (!hashtable.isEmpty(GetVariable(S("htCharacterHit"))).IsTrue()) {
        strikeNextTarget();
    }
    return 0;
}

int M::running_onLeave() {
    const AIVariable self = GetLinkedObject();
    const AIVariable nPid = power_common::ManagerPlayerId(GetVariable(S("hPowerManager")));
    const AIVariable camera = OVXX::scene.getTaggedObject(OVXX::user.getScene(OVXX::application.getUserAt(nPid)),
                                                          AIVariable::Concat(S("Camera_Player"), nPid));
    // Fades the shake that running_onEnter began, found again by the same key.
    object.sendEvent(camera, S("CameraController"), S("onRandomShakeAmortized"),
                     AIVariable::Concat(S("PowerBolt"), object.getIDString(self)),
                     GetVariable(S("nCamFxRandomShakeFadeTime")), GetVariable(S("nCamFxRandomShakeAmortizement")));
    object.sendEvent(GetVariable(S("hBoltRenderer")), S("LineRenderer"), S("onStop"));
    object.sendEvent(GetVariable(S("hLightManager")), S("LightManager"), S("onStopEffect"), S("LightningBolt"));
    // The rumble's own key, stored when it started.
    OVXX::user.sendEvent(peltoTools::getPlayer(nPid), S("VibrationAI"), S("onStopConstantEffect"),
                         GetVariable(S("sRumbleKey")));
    const AIVariable light = GetVariable(S("hLight"));
    // The same nil test as at the start, for bolts without a light.
    if (light.type != AIVariable::kTypeNil) {
        OVXX::light.setActive(light, B(false));
    }
    OVXX::sfx.stopAllParticleEmitters(GetVariable(S("hExplosion")));
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStopImpact"));
    // Tells the manager which bolt has ended, by its ID string.
    object.sendEvent(GetVariable(S("hBoltManager")), S("PowerBoltManagerAI"), S("onEndBolt"), object.getIDString(self));
    // Struck units were removed by strikeNextTarget and departed ones by onCharacterCollisionEnd.
    // Those still here were caught but not struck, and the resist animation begun in
    // onCharacterCollision has to be stopped for them.
    const AIVariable hits = GetVariable(S("htCharacterHit"));
    const int count = OVXX::ToCount(hashtable.getSize(hits));
    for (int i = 0; i < count; ++i) {
        object.sendEvent(hashtable.getAt(hits, N(static_cast<float>(i))), S("CharacterAI"), S("onStopResistAnim"),
                         korvaConstants::kPowerBolt);
    }
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    // The children are found by position: 0 is the sensor, 1 the explosion, 2 the renderer and 3
    // the light, so their order in the group matters. Only the light may be absent.
    if (OVXX::ToCount(OVXX::group.getSubObjectCount(self)) >= 4) {
        const AIVariable light = SetVariable(S("hLight"), OVXX::group.getSubObjectAt(self, N(3)));
        // Dark until running_onEnter switches it on.
        OVXX::light.setActive(light, B(false));
        const OVXX::AIResults<3> c = OVXX::light.getColor(light);
        // Keeps the light's own colour as the base for the flicker. The items are appended, and
        // the readers take items 0 to 2, so the table has to be empty before this.
        const AIVariable colour = GetVariable(S("vLightColor"));
        for (int i = 0; i < 3; ++i) {
            table.add(colour, N(Number(c[i])));
        }
    } else {
        // Nil is the mark that the running state tests before touching the light.
        SetVariable(S("hLight"), OVXX::kNil);
    }
    const AIVariable sensor = SetVariable(S("hImpactSensor"), OVXX::group.getSubObjectAt(self, N(0)));
    object.sendEvent(sensor, S(kSensor), S("onInitByPower"), self);
    SetVariable(S("hExplosion"), OVXX::group.getSubObjectAt(self, N(1)));
    SetVariable(S("hBoltRenderer"), OVXX::group.getSubObjectAt(self, N(2)));
    // The light effects are handled by the object tagged SceneManager in the bolt's own scene,
    // looked up once and kept.
    SetVariable(S("hLightManager"), OVXX::scene.getTaggedObject(object.getScene(self), S("SceneManager")));
    return 0;
}

// (sPowerName, hBoltManager, hPowerManager, nArcaneID, nArcaneNum,
//  nFuryBonusPerHit, nEnergyLevel1, nEnergyLevel2, nEnergyLevel3, nPlayerId)
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    // The name passed in is the variable for this power's manager, which running_onLeave reads to
    // report the end.
    power_common::StoreUnitPower(*this, "hBoltManager", argumentCount, arguments);
    return 0;
}

// (nLevel, hTarget, nPowerCount)
int M::onLaunchPower(int argumentCount, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    playSound(kLaunchSound, false);
    // The target's position is read once. The bolt aims at that point and does not follow the
    // target if it moves.
    const OVXX::AIResults<3> p = object.getTranslation(Arg(argumentCount, arguments, 1), N(0));
    const float x = Number(p[0]);
    const float y = Number(p[1]);
    const float z = Number(p[2]);
    // The stored aim serves three later uses: placing the light, starting the sensor and settling
    // ties between equal resistances.
    WriteVector(GetVariable(S("vCurrentTarget")), x, y, z);
    object.setTranslation(self, N(x), N(y), N(z), 0);
    SetVariable(S("nPowerCount"), Arg(argumentCount, arguments, 2));
    const AIVariable nLevel = SetVariable(S("nCurrentLevel"), Arg(argumentCount, arguments, 0));
    // The aim, power count and level are stored before this request because running_onEnter reads
    // them.
    SendStateChange(S("running"));
    // Each launch starts with the full energy of its level; a remainder from the last run is not
    // carried over.
    SetVariable(S("nCurrentEnergy"), getEnergyOfLevel(nLevel));
    // Units that were caught but not struck stay in the table when a run ends, so it is cleared
    // here to keep them out of the new bolt's strikes.
    hashtable.empty(GetVariable(S("htCharacterHit")));
    hashtable.empty(GetVariable(S("htCharacterHitResistTab")));
    return 0;
}

// (hCharacter, nSensorID)
int M::onCharacterCollision(int argumentCount, const AIVariable* arguments) {
    const AIVariable hCharacter = Arg(argumentCount, arguments, 0);
    const AIVariable key = object.getIDString(hCharacter);
    // A handle that yields no ID string cannot be a key, so the contact is ignored.
    if (key.type != AIVariable::kTypeString) {
        return 0;
    }
    // The contact only records the unit; running_onLoop does the striking. The ID string is the
    // key so that onCharacterCollisionEnd can find the same entry.
    power_common::Put(GetVariable(S("htCharacterHit")), key, hCharacter);
    object.sendEvent(hCharacter, S("CharacterAI"), S("onPlayResistAnim"), korvaConstants::kPowerBolt, B(false),
                     GetVariable(S("nArcaneID")));
    return 0;
}

// (hCharacter, nSensorID)
int M::onCharacterCollisionEnd(int argumentCount, const AIVariable* arguments) {
    const AIVariable key = object.getIDString(Arg(argumentCount, arguments, 0));
    const AIVariable hit = GetVariable(S("htCharacterHit"));
    // A struck unit is already gone from the table when its contact ends, hence the test. One that
    // leaves before its turn is dropped and can no longer be struck.
    if (key.type == AIVariable::kTypeString && hashtable.contains(hit, key).IsTrue()) {
        hashtable.remove(hit, key);
    }
    return 0;
}

// (nLeft, nRight, nDuration)
int M::onStrikeVibration(int argumentCount, const AIVariable* arguments) {
    // Strengths and length come with the event, so a pulse keeps the values of the level it was
    // posted for.
    OVXX::user.sendEvent(OVXX::application.getUserAt(GetVariable(S("nPlayerId"))), S("VibrationAI"),
                         S("onAddBlastEffect"), Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1),
                         Arg(argumentCount, arguments, 2));
    return 0;
}

int M::onReset(int, const AIVariable*) {
    // Going to idle is enough for a running bolt, since the clean-up is done in running_onLeave.
    SendStateChange(S("idle"));
    return 0;
}
