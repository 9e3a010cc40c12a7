// PowerRainAI: a rain's launch, its timeline, splashes and the units under
// it.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerRainAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::sfx;
using OVXX::table;
using power_common::Number;
using power_common::NumberAt;

namespace {

using namespace model_helpers;
using M = PowerRainAI;

// Target name for the events this model posts to itself; it has to match the name exported below,
// or the timers of the rain would not come back to these handlers.
constexpr const char* kModel = "PowerRainAI";
constexpr const char* kSensor = "PowerGeneric_ImpactSensorAI";
// Sound indices handed to SoundManagerAI. The launch sound plays once, while the rain sound loops
// and has to be stopped with the same index it was started with.
constexpr float kLaunchSound = 22.0f;
constexpr float kRainSound = 21.0f;

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // The names are matched as strings: "raining" is requested by onLaunchPower, "idle" by onReset
    // and by the state argument of onRunTimeout. The entry with an empty name ends the list, so
    // new states go above it.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"raining", &OVXX::Thunk<M, &M::raining_onEnter>, &OVXX::Thunk<M, &M::raining_onLoop>,
         &OVXX::Thunk<M, &M::raining_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // Events reach the model by these names, including those raining_onEnter posts to itself.
    // Renaming a handler means changing the string here and at each sender.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onStopRain", &OVXX::Thunk<M, &M::onStopRain>},
        {"onInitPower", &OVXX::Thunk<M, &M::onInitPower>},
        {"onStopCloud", &OVXX::Thunk<M, &M::onStopCloud>},
        {"onRunTimeout", &OVXX::Thunk<M, &M::onRunTimeout>},
        {"onLaunchPower", &OVXX::Thunk<M, &M::onLaunchPower>},
        {"onStartPlocking", &OVXX::Thunk<M, &M::onStartPlocking>},
        {"onCharacterCollision", &OVXX::Thunk<M, &M::onCharacterCollision>},
        {"onCharacterCollisionEnd", &OVXX::Thunk<M, &M::onCharacterCollisionEnd>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // GetVariable and SetVariable look these up by string, so a name changed here must change in
    // each call too. Static storage keeps the returned pointer valid after the function ends.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"tPlocks", kTable},
                                                              {"bPlockOn", kBoolean},
                                                              {"nArcaneID", kNumber},
                                                              {"nNbPlocks", kNumber},
                                                              {"nPlayerId", kNumber},
                                                              {"nRunToken", kNumber},
                                                              {"nTickTime", kNumber},
                                                              {"hRainingFx", kObject},
                                                              {"nArcaneNum", kNumber},
                                                              {"nTimePlock", kNumber},
                                                              {"sPowerName", kString},
                                                              {"nPlockIndex", kNumber},
                                                              {"nPowerCount", kNumber},
                                                              {"hRainManager", kObject},
                                                              {"tEnergyLevel", kTable},
                                                              {"hImpactSensor", kObject},
                                                              {"hPowerManager", kObject},
                                                              {"nCurrentLevel", kNumber},
                                                              {"nEffectRadius", kNumber},
                                                              {"htCharacterHit", kHashtable},
                                                              {"nCurrentEnergy", kNumber},
                                                              {"tVibrationData", kTable},
                                                              {"nSlowPercentage", kNumber},
                                                              {"nTimeToStopRain", kNumber},
                                                              {"sPlockModelName", kString},
                                                              {"nFuryBonusPerHit", kNumber},
                                                              {"nRainingDuration", kNumber},
                                                              {"nTimeBetweenTick", kNumber},
                                                              {"nTimeToStopCloud", kNumber},
                                                              {"nPowerCurrentTime", kNumber},
                                                              {"nTimeBetweenPlock", kNumber},
                                                              {"htCharacterIsSlowed", kHashtable},
                                                              {"nTimeBeforePlocking", kNumber},
                                                              {"nCloudLifeTimeFactorWhenStop", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerRainAI)

// [SECTION] Model functions

void M::playRainSound(float nSoundIndex, bool bLoop) {
    // The sound is tied to this object's ID string, which stopRainSound sends again to name the
    // same sound. The position is read at the moment of the call and not updated here afterwards.
    const AIVariable self = GetLinkedObject();
    const OVXX::AIResults<3> p = object.getTranslation(self, N(0));
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onPlaySound"),
                         object.getIDString(self), N(nSoundIndex), B(bLoop), N(Number(p[0])), N(Number(p[1])),
                         N(Number(p[2])));
}

// Ends a sound begun by playRainSound, going by this object's ID and the index, unless the power
// manager is in its reset.
void M::stopRainSound(float nSoundIndex) {
    // Reset by the restart, which has stopped every sound: the loop is gone.
    if (power_common::ManagerIsReset(GetVariable(S("hPowerManager")))) {
        return;
    }
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onStopSound"),
                         object.getIDString(GetLinkedObject()), N(nSoundIndex));
}

// Posts one of this model's own handlers with the run token it belongs to. The handler compares
// that token through IsCurrentRun, so a timer left from an earlier rain does nothing when it
// arrives during a later one.
void M::postToSelf(float delay, const char* handler, const AIVariable& nRun) {
    object.postEvent(GetLinkedObject(), N(delay), S(kModel), S(handler), nRun);
}

// Puts down one splash at a random point around the rain, taking the splashes of tPlocks in turn
// so that none has to be created while it rains. Called from raining_onLoop at most once a frame.
void M::makeSplash() {
    const AIVariable plocks = GetVariable(S("tPlocks"));
    const int size = power_common::TableSize(plocks);
    if (Number(GetVariable(S("nNbPlocks"))) == 0.0f || size == 0) {
        return;
    }
    // A polar offset: a distance up to nEffectRadius and an angle in degrees. With a distance of 3
    // and an angle of 90, the splash lands 3 units along z from the rain's centre, with x
    // unchanged.
    const float r = Number(OVXX::math.random(N(0), GetVariable(S("nEffectRadius"))));
    const AIVariable a = OVXX::math.random(N(0), N(360));
    int index = OVXX::ToCount(GetVariable(S("nPlockIndex")));
    // Guards the table read below against a stored index beyond the pool's end.
    if (index >= size) {
        index = 0;
    }
    const AIVariable splash = table.getAt(plocks, N(static_cast<float>(index)));
    // Stores the next slot and wraps at the end: with 5 splashes, using slot 4 stores 0, so the
    // one put down longest ago is reused first.
    SetVariable(S("nPlockIndex"), N(static_cast<float>(index + 1 >= size ? 0 : index + 1)));
    const OVXX::AIResults<3> p = object.getTranslation(GetLinkedObject(), N(0));
    const float x = Number(p[0]) + r * Number(OVXX::math.cos(a));
    const float z = Number(p[2]) + r * Number(OVXX::math.sin(a));
    // Only x and z are scattered; the height stays that of the rain.
    object.setTranslation(splash, N(x), N(Number(p[1])), N(z), 0);
    // The splash may still be spraying from its last turn, so it is stopped before being started
    // at its new place.
    sfx.stopAllParticleEmitters(splash);
    sfx.startAllParticleEmitters(splash);
}

// Tests the units now under the rain against its energy and tells each one whether it is slowed.
// It runs every frame, so a unit that resists is tested and told again each time, while a slowed
// one is left alone until it leaves and comes back.
bool M::applyRainToCharacters() {
    const AIVariable hit = GetVariable(S("htCharacterHit"));
    const AIVariable slowedTable = GetVariable(S("htCharacterIsSlowed"));
    const int size = OVXX::ToCount(hashtable.getSize(hit));
    if (size == 0) {
        return false;
    }
    const int arcane = OVXX::ToCount(GetVariable(S("nArcaneID")));
    const float energy = Number(GetVariable(S("nCurrentEnergy")));
    // A percentage becomes a fraction: 40 is sent as 0.4.
    const AIVariable slow = N(Number(GetVariable(S("nSlowPercentage"))) / 100.0f);
    for (int i = 0; i < size; ++i) {
        const AIVariable at = N(static_cast<float>(i));
        // The same index is used in both tables, so they must hold the same keys in the same
        // order. The collision handlers keep this by adding to and removing from both together.
        if (hashtable.getAt(slowedTable, at).IsTrue()) {
            continue;
        }
        const AIVariable key = hashtable.getKeyAt(hit, at);
        const AIVariable unit = hashtable.getAt(hit, at);
        const AIVariable tab = object.getAIVariable(unit, S("CharacterAI"), S("tCurrentResistTab"));
        // The resistance is looked up by arcane and must be strictly below the energy: with energy
        // 50, a resistance of 49 is slowed and one of 50 is not.
        const bool slowed = NumberAt(tab, arcane) < energy;
        // Replaces the value of an existing key, so the size read before the loop still holds.
        hashtable.set(slowedTable, key, B(slowed));
        object.sendEvent(unit, S("CharacterAI"), S("onInRain"), B(slowed), slow, GetVariable(S("nPowerCount")),
                         GetVariable(S("nPlayerId")));
    }
    return true;
}

// [SECTION] States

int M::idle_onEnter() {
    // Reached both when a rain runs out and on a reset, so the rain effect ends here whichever way
    // the rain stopped.
    sfx.stopAllParticleEmitters(GetVariable(S("hRainingFx")));
    return 0;
}

int M::idle_onLoop() {
    return 0;
}

int M::idle_onLeave() {
    return 0;
}

// Starts the effect and lays out the whole timeline as posted events carrying the current token;
// onLaunchPower must therefore have taken a new token before asking for this state.
int M::raining_onEnter() {
    playRainSound(kRainSound, true);
    SetVariable(S("nPowerCurrentTime"), N(0));
    const AIVariable run = GetVariable(S("nRunToken"));
    const float duration = Number(GetVariable(S("nRainingDuration")));
    // Posted directly rather than through postToSelf because onRunTimeout needs a second argument,
    // the state to go to.
    object.postEvent(GetLinkedObject(), N(duration), S(kModel), S("onRunTimeout"), run, S("idle"));
    const AIVariable fx = GetVariable(S("hRainingFx"));
    // onStopCloud changes this factor on emitter 1 near the end of a rain, so it is put back to 1
    // before the effect is started again.
    sfx.setParticleEmitterLifeTimeFactorAt(fx, N(1), N(1));
    sfx.stopAllParticleEmitters(fx);
    sfx.startAllParticleEmitters(fx);
    // Clears what the previous rain left, so no splash falls until this run's onStartPlocking
    // arrives.
    SetVariable(S("nTimePlock"), N(0));
    SetVariable(S("bPlockOn"), B(false));
    postToSelf(Number(GetVariable(S("nTimeBeforePlocking"))), "onStartPlocking", run);
    // The two stop times count back from the end of the rain. With a duration of 10, a cloud time
    // of 3 and a rain time of 1, the cloud is paused at 7, the rain at 9, and the state goes to
    // idle at 10.
    postToSelf(duration - Number(GetVariable(S("nTimeToStopCloud"))), "onStopCloud", run);
    postToSelf(duration - Number(GetVariable(S("nTimeToStopRain"))), "onStopRain", run);
    return 0;
}

int M::raining_onLoop() {
    const float dt = Number(OVXX::application.getLastFrameTime());
    SetVariable(S("nPowerCurrentTime"), N(Number(GetVariable(S("nPowerCurrentTime"))) + dt));
    if (GetVariable(S("bPlockOn")).IsTrue()) {
        const float t = Number(GetVariable(S("nTimePlock"))) + dt;
        SetVariable(S("nTimePlock"), N(t));
        // The timer restarts from zero and drops the excess, so the real spacing is rounded up to
        // whole frames. With an interval of 0.1 and frames of 0.04, the sum passes it at 0.12, on
        // the third frame.
        if (t > Number(GetVariable(S("nTimeBetweenPlock")))) {
            SetVariable(S("nTimePlock"), N(0));
            makeSplash();
        }
    }
    applyRainToCharacters();
    return 0;
}

// Shared ending for a rain that timed out and one that was reset: the sensor is switched off, the
// manager is told and the looping sound is stopped.
int M::raining_onLeave() {
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStopImpact"));
    // The ID string tells the manager which rain has ended.
    object.sendEvent(GetVariable(S("hRainManager")), S("PowerRainManager"), S("onEndRain"),
                     object.getIDString(GetLinkedObject()));
    stopRainSound(kRainSound);
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    // The sensor must be the group's first sub-object and the rain effect its second, since both
    // are found by position. SetVariable hands back the stored value, which is used at once.
    const AIVariable sensor = SetVariable(S("hImpactSensor"), OVXX::group.getSubObjectAt(self, N(0)));
    object.sendEvent(sensor, S(kSensor), S("onInitByPower"), self, B(true));
    OVXX::sensor.setIDAt(sensor, N(0), korvaConstants::kPowerRain);
    sfx.stopAllParticleEmitters(SetVariable(S("hRainingFx"), OVXX::group.getSubObjectAt(self, N(1))));
    const AIVariable scene = object.getScene(self);
    const AIVariable alias = GetVariable(S("sPlockModelName"));
    const AIVariable plocks = GetVariable(S("tPlocks"));
    const int count = power_common::PoolSize(GetVariable(S("nNbPlocks")), "PowerRainAI", "nNbPlocks");
    // A splash waits stopped until the rain puts it down: a new one would
    // spray at once where it was made, the scene's origin, where the
    // mission's camera stands behind the objective pop-up.
    for (int i = 0; i < count; ++i) {
        // Each created splash goes into tPlocks, the table makeSplash and onReset walk through.
        sfx.stopAllParticleEmitters(
            power_common::AddCreated(plocks, scene, alias, "PowerRainAI.onInit: cannot create the splash "));
    }
    return 0;
}

// (sPowerName, hRainManager, hPowerManager, nArcaneID, nArcaneNum,
//  nFuryBonusPerHit, nEnergy1, nEnergy2, nEnergy3, nPlayerId)
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    // Keeps the power's settings in this model's variables, with the launcher stored under
    // hRainManager, the name raining_onLeave uses to report the end.
    power_common::StoreUnitPower(*this, "hRainManager", argumentCount, arguments);
    return 0;
}

// (nLevel, hTarget, nPowerCount)
int M::onLaunchPower(int argumentCount, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    // Makes the timers of any earlier launch stale before raining_onEnter posts new ones with this
    // token.
    power_common::NextRunToken(*this);
    playRainSound(kLaunchSound, false);
    const OVXX::AIResults<3> p = object.getTranslation(Arg(argumentCount, arguments, 1), N(0));
    const AIVariable x = N(Number(p[0]));
    const AIVariable y = N(Number(p[1]));
    const AIVariable z = N(Number(p[2]));
    object.setTranslation(self, x, y, z, 0);
    // Turns the rain towards the scene's vertical axis. Aiming at its own height keeps it level
    // instead of tilting it up or down.
    object.lookAt(self, N(0), y, N(0), 0, N(1));
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStartImpact"), x, y, z);
    const AIVariable nLevel = SetVariable(S("nCurrentLevel"), Arg(argumentCount, arguments, 0));
    // The level is used as an index into tEnergyLevel, and the energy found there is what
    // applyRainToCharacters compares with each unit's resistance.
    SetVariable(S("nCurrentEnergy"), N(NumberAt(GetVariable(S("tEnergyLevel")), OVXX::ToCount(nLevel))));
    SendStateChange(S("raining"));
    // Read by applyRainToCharacters in the raining loop and not by raining_onEnter, so the state's
    // entry does not depend on it.
    SetVariable(S("nPowerCount"), Arg(argumentCount, arguments, 2));
    return 0;
}

// (hCharacter, nSensorID)
int M::onCharacterCollision(int argumentCount, const AIVariable* arguments) {
    const AIVariable hCharacter = Arg(argumentCount, arguments, 0);
    const AIVariable key = object.getIDString(hCharacter);
    // The ID string is the key in both tables; without one the unit is neither recorded nor told,
    // and no fury is given.
    if (key.type != AIVariable::kTypeString) {
        return 0;
    }
    hashtable.add(GetVariable(S("htCharacterHit")), key, hCharacter);
    // Starting as not slowed makes the next raining frame test the unit. The actual slowing is
    // decided there, not here.
    hashtable.add(GetVariable(S("htCharacterIsSlowed")), key, B(false));
    object.sendEvent(hCharacter, S("CharacterAI"), S("onPlayResistAnim"), korvaConstants::kPowerRain, B(false),
                     GetVariable(S("nArcaneID")));
    // Fury is given on entering the rain, whether or not the unit turns out to resist it.
    object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onIncreaseFury"),
                     GetVariable(S("nFuryBonusPerHit")), GetVariable(S("nArcaneNum")));
    return 0;
}

// (hCharacter, nSensorID)
int M::onCharacterCollisionEnd(int argumentCount, const AIVariable* arguments) {
    const AIVariable hCharacter = Arg(argumentCount, arguments, 0);
    const AIVariable key = object.getIDString(hCharacter);
    if (key.type == AIVariable::kTypeString) {
        // The key leaves both tables so their indices stay in step, and a unit that returns is
        // tested afresh.
        for (const char* name : {"htCharacterHit", "htCharacterIsSlowed"}) {
            const AIVariable ht = GetVariable(S(name));
            if (hashtable.contains(ht, key).IsTrue()) {
                hashtable.remove(ht, key);
            }
        }
    }
    // Sent even when the unit was not in the tables.
    object.sendEvent(hCharacter, S("CharacterAI"), S("onOutOfRain"));
    return 0;
}

// (nRun)
int M::onStartPlocking(int argumentCount, const AIVariable* arguments) {
    // Opens the splash timer in raining_onLoop once nTimeBeforePlocking has passed; a token from
    // an older run is ignored.
    if (power_common::IsCurrentRun(*this, Arg(argumentCount, arguments, 0))) {
        SetVariable(S("bPlockOn"), B(true));
    }
    return 0;
}

// (nRun)
int M::onStopRain(int argumentCount, const AIVariable* arguments) {
    if (power_common::IsCurrentRun(*this, Arg(argumentCount, arguments, 0))) {
        // Pauses emitter 0 of the effect only. Emitter 1 has its own time in onStopCloud, and the
        // state itself goes on until onRunTimeout.
        sfx.pauseParticleEmitterAt(GetVariable(S("hRainingFx")), N(0));
    }
    return 0;
}

// (nRun)
int M::onStopCloud(int argumentCount, const AIVariable* arguments) {
    if (power_common::IsCurrentRun(*this, Arg(argumentCount, arguments, 0))) {
        const AIVariable fx = GetVariable(S("hRainingFx"));
        sfx.pauseParticleEmitterAt(fx, N(1));
        // Besides pausing the cloud's emitter, its life time factor is changed so that the
        // particles already out follow the ending too; raining_onEnter undoes this.
        sfx.setParticleEmitterLifeTimeFactorAt(fx, N(1), GetVariable(S("nCloudLifeTimeFactorWhenStop")));
    }
    return 0;
}

// (nRun, sState)
int M::onRunTimeout(int argumentCount, const AIVariable* arguments) {
    // Without the token check, the timeout of a rain that was reset could cut short the next one
    // launched from the same object.
    if (power_common::IsCurrentRun(*this, Arg(argumentCount, arguments, 0))) {
        SendStateChange(Arg(argumentCount, arguments, 1));
    }
    return 0;
}

int M::onReset(int, const AIVariable*) {
    // Cancels the pending timeline: the events already posted still arrive, but with an old token,
    // and their handlers skip them.
    power_common::NextRunToken(*this);
    SendStateChange(S("idle"));
    // Sent here as well as in raining_onLeave, so the sensor is told to stop even if the rain was
    // not in its raining state.
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStopImpact"));
    // The splashes still spraying go out with the rain, as a new game's wait.
    const AIVariable plocks = GetVariable(S("tPlocks"));
    const int size = power_common::TableSize(plocks);
    for (int i = 0; i < size; ++i) {
        sfx.stopAllParticleEmitters(table.getAt(plocks, N(static_cast<float>(i))));
    }
    return 0;
}
