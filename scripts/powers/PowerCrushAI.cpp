// PowerCrushAI: the crush launcher, its stone pool and its victim choice.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] Handlers

#include "powers/PowerCrushAI.h"

#include <algorithm>
#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"
#include "powers/PowerHits.h"

using OVXX::AIVariable;
using OVXX::hashtable;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::table;
using power_common::Number;
using power_common::NumberAt;

namespace {

using namespace model_helpers;
using M = PowerCrushAI;

constexpr const char* kModel = "PowerCrushAI";
constexpr const char* kSensor = "PowerGeneric_ImpactSensorAI";
constexpr const char* kStone = "PowerCrush_StoneAI";
constexpr const char* kEmptyPool = "PowerCrushAI: no more stone available in the pool, increase nPoolSize";
// Frames the impact sensor collects units for, and the shortest window.
constexpr float kCatchFrames = 5.0f;
// Five frames at 60 per second, about 0.083 s, the least time onLaunchPower leaves the sensor
// open.
constexpr float kShortestCatch = 5.0f / 60.0f;

// Items 0-2 of a three-item vector table; any other table is rebuilt.
void WriteVector(const AIVariable& t, float x, float y, float z) {
    // SetVector writes positions that must already exist, so a table that is still empty or has
    // another size is filled by appending instead.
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
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // onLaunchPower posts onHitWorker to this same object by name, so that entry is needed
    // although no method calls it directly. The entry with the null function ends the list.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onHitWorker", &OVXX::Thunk<M, &M::onHitWorker>},
        {"onInitPower", &OVXX::Thunk<M, &M::onInitPower>},
        {"onKillAnUrn", &OVXX::Thunk<M, &M::onKillAnUrn>},
        {"onStoneEnded", &OVXX::Thunk<M, &M::onStoneEnded>},
        {"onLaunchPower", &OVXX::Thunk<M, &M::onLaunchPower>},
        {"onKillCharacter", &OVXX::Thunk<M, &M::onKillCharacter>},
        {"onCharacterCollision", &OVXX::Thunk<M, &M::onCharacterCollision>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // The three htCharacterHit tables describe the same units under the same keys, and
    // getCharacterToHit reads them side by side by index. Whatever adds to or empties one must do
    // the same to the others.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nEnergy", kNumber},
                                                              {"nArcaneID", kNumber},
                                                              {"nPoolSize", kNumber},
                                                              {"nArcaneNum", kNumber},
                                                              {"sPowerName", kString},
                                                              {"tStonePool", kTable},
                                                              {"nPowerCount", kNumber},
                                                              {"hImpactSensor", kObject},
                                                              {"hPowerManager", kObject},
                                                              {"htActiveStones", kHashtable},
                                                              {"htCharacterHit", kHashtable},
                                                              {"nCurrentEnergy", kNumber},
                                                              {"vTargetPosition", kTable},
                                                              {"nFuryBonusPerHit", kNumber},
                                                              {"sCrushStoneModelName", kString},
                                                              {"htCharacterHitSensorID", kHashtable},
                                                              {"htCharacterHitResistTab", kHashtable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerCrushAI)

// [SECTION] Model functions

AIVariable M::getStoneFromPool() {
    const AIVariable h =
        power_common::TakeFromPool(GetVariable(S("tStonePool")), GetVariable(S("htActiveStones")), kEmptyPool);
    // Only a stone that was really given raises the count, so an empty pool uses up no number.
    if (h.type != AIVariable::kTypeNil) {
        SetVariable(S("nPowerCount"), N(Number(GetVariable(S("nPowerCount"))) + 1.0f));
    }
    return h;
}

OVXX::AIResults<2> M::getCharacterToHit() {
    // The answer is a pair of unit and sensor ID. Nil with -1 means that no unit is struck, either
    // because none was caught or because the energy does not reach.
    OVXX::AIResults<2> none;
    none[0] = OVXX::kNil;
    none[1] = N(-1);
    const AIVariable hit = GetVariable(S("htCharacterHit"));
    const AIVariable resist = GetVariable(S("htCharacterHitResistTab"));
    const AIVariable sensors = GetVariable(S("htCharacterHitSensorID"));
    const int size = OVXX::ToCount(hashtable.getSize(hit));
    if (size == 0) {
        return none;
    }
    // The aim is the position stored at launch, so equal candidates are measured from there even
    // if the target has moved since.
    const AIVariable aim = GetVariable(S("vTargetPosition"));
    const float ax = NumberAt(aim, 0);
    const float ay = NumberAt(aim, 1);
    const float az = NumberAt(aim, 2);
    float bestResist = power_hits::kSearchStart;
    float bestDistance = power_hits::kSearchStart;
    int bestIndex = 0;
    bool noticeSent = false;
    for (int i = 0; i < size; ++i) {
        const float r = Number(hashtable.getAt(resist, N(static_cast<float>(i))));
        // A unit more resistant than the best so far cannot win, so it is dropped before its
        // position is fetched. It also never reaches the resistance notice below.
        if (r > bestResist) {
            continue;
        }
        const AIVariable c = hashtable.getAt(hit, N(static_cast<float>(i)));
        const OVXX::AIResults<3> p = object.getTranslation(c, N(0));
        const float dx = Number(p[0]) - ax;
        const float dy = Number(p[1]) - ay;
        const float dz = Number(p[2]) - az;
        // The squared distance puts units in the same order as the distance would, so no square
        // root is taken. It must only be compared with other squared distances.
        const float d = dx * dx + dy * dy + dz * dz;
        // The flag limits the notice to one per choice, however many of the units looked at are
        // above the threshold.
        if (!noticeSent && r > power_hits::kResistNotice) {
            peltoEventManager::sendEventToEventManager(
                S("onResistToArcane"), power_common::ManagerPlayerId(GetVariable(S("hPowerManager"))), S("Earth"));
            noticeSent = true;
        }
        // Less resistance wins, and between equals the nearer unit. Take units with resistance 3,
        // 1 and 1 at squared distances 4, 9 and 4, all under the starting bounds: the first leads,
        // the second replaces it, and the third wins on distance. On a full tie the earlier unit
        // stays.
        if (r < bestResist) {
            bestResist = r;
            bestIndex = i;
            bestDistance = d;
        } else if (r == bestResist && d < bestDistance) {
            bestDistance = d;
            bestIndex = i;
        }
    }
    const float energy = Number(GetVariable(S("nCurrentEnergy")));
    // Energy equal to the resistance is enough. With energy 5 and resistance 3 the unit is struck
    // and 2 is left. The payment is made here, so calling this method is not a mere query: each
    // success lowers nCurrentEnergy.
    if (energy >= bestResist) {
        SetVariable(S("nCurrentEnergy"), N(energy - bestResist));
        OVXX::AIResults<2> victim;
        victim[0] = hashtable.getAt(hit, N(static_cast<float>(bestIndex)));
        victim[1] = hashtable.getAt(sensors, N(static_cast<float>(bestIndex)));
        return victim;
    }
    // The best candidate is the least resistant one, so if it cannot be paid for, no other can. It
    // is told that it was protected, and the energy stays as it was.
    object.sendEvent(hashtable.getAt(hit, N(static_cast<float>(bestIndex))), S("CharacterAI"), S("onProtectByShield"),
                     korvaConstants::kPowerCrush);
    return none;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    const AIVariable sensor = SetVariable(S("hImpactSensor"), OVXX::group.getSubObjectAt(GetLinkedObject(), N(0)));
    // The sensor is handed this object so that it knows which power it works for; it has to be set
    // up before the first launch starts it.
    object.sendEvent(sensor, S(kSensor), S("onInitByPower"), GetLinkedObject());
    return 0;
}

// (sPowerName, hPowerManager, nArcaneID, nArcaneNum, nFuryBonusPerHit,
//  nEnergyLevel1, nEnergyLevel2, nEnergyLevel3)
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("sPowerName"), Arg(argumentCount, arguments, 0));
    const AIVariable hPowerManager = SetVariable(S("hPowerManager"), Arg(argumentCount, arguments, 1));
    // One energy is kept, from argument 5; the two that follow it in the list are not read here.
    SetVariable(S("nEnergy"), Arg(argumentCount, arguments, 5));
    SetVariable(S("nArcaneID"), Arg(argumentCount, arguments, 2));
    SetVariable(S("nArcaneNum"), Arg(argumentCount, arguments, 3));
    SetVariable(S("nFuryBonusPerHit"), Arg(argumentCount, arguments, 4));
    const AIVariable nPlayerId = power_common::ManagerPlayerId(hPowerManager);
    const AIVariable self = GetLinkedObject();
    const AIVariable scene = object.getScene(self);
    const AIVariable pool = GetVariable(S("tStonePool"));
    const AIVariable alias = GetVariable(S("sCrushStoneModelName"));
    const int size = power_common::PoolSize(GetVariable(S("nPoolSize")), kModel, "nPoolSize");
    // Another init tops the pool up to its size rather than adding a pool.
    for (int i = power_common::TableSize(pool); i < size; ++i) {
        power_common::AddCreated(pool, scene, alias, "PowerCrushAI.onInitPower: cannot create the stone ");
    }
    const int count = power_common::TableSize(pool);
    // Goes over the whole pool, not just the new stones, so those from an earlier init also get
    // the current player number. The real table size is used because a failed creation leaves the
    // pool short.
    for (int i = 0; i < count; ++i) {
        object.sendEvent(table.getAt(pool, N(static_cast<float>(i))), S(kStone), S("onInitPower"), nPlayerId, self);
    }
    return 0;
}

// (nLevel, hTarget): every launch uses nEnergy.
int M::onLaunchPower(int argumentCount, const AIVariable* arguments) {
    // The position is copied as numbers now, so the strike goes to where the target stood at
    // launch. A coordinate that is not a number becomes 0.
    const OVXX::AIResults<3> p = object.getTranslation(Arg(argumentCount, arguments, 1), N(0));
    const float x = Number(p[0]);
    const float y = Number(p[1]);
    const float z = Number(p[2]);
    WriteVector(GetVariable(S("vTargetPosition")), x, y, z);
    SetVariable(S("nCurrentEnergy"), GetVariable(S("nEnergy")));
    // All three are emptied together, so units caught for an earlier launch cannot be chosen and
    // the indexes stay in step.
    hashtable.empty(GetVariable(S("htCharacterHit")));
    hashtable.empty(GetVariable(S("htCharacterHitResistTab")));
    hashtable.empty(GetVariable(S("htCharacterHitSensorID")));
    const float dt = Number(OVXX::application.getLastFrameTime());
    // At 30 frames per second the window is 5/30, about 0.167 s; at 120 it would be about 0.042 s,
    // so the shortest window of 0.083 s applies. An infinite or NaN frame time counts as 0 and
    // gives the shortest window too.
    const float d = std::max(kCatchFrames * (std::isfinite(dt) ? dt : 0.0f), kShortestCatch);
    // The sensor starts at once and gets the same duration as the event posted next, so the choice
    // of a victim waits until the units have been collected. Changing one duration means changing
    // the other.
    object.sendEventImmediate(GetVariable(S("hImpactSensor")), S(kSensor), S("onStartImpact"), N(x), N(y), N(z), N(d));
    object.postEvent(GetLinkedObject(), N(d), S(kModel), S("onHitWorker"));
    return 0;
}

// (hCharacter, nSensorID)
int M::onCharacterCollision(int argumentCount, const AIVariable* arguments) {
    const AIVariable hCharacter = Arg(argumentCount, arguments, 0);
    const AIVariable key = object.getIDString(hCharacter);
    // Without an ID string there is no key to file the unit under, so a collision with no usable
    // object is ignored.
    if (key.type != AIVariable::kTypeString) {
        return 0;
    }
    // The unit's resistance is read at the moment of the collision, from the item for this power's
    // nArcaneID. A missing item reads as 0, which puts the unit among the first choices.
    const AIVariable tab = object.getAIVariable(hCharacter, S("CharacterAI"), S("tCurrentResistTab"));
    const int arcane = OVXX::ToCount(GetVariable(S("nArcaneID")));
    // A unit that collides again overwrites its own entries instead of being listed twice; the
    // latest resistance and sensor ID are the ones that count.
    power_common::Put(GetVariable(S("htCharacterHit")), key, hCharacter);
    power_common::Put(GetVariable(S("htCharacterHitResistTab")), key, N(NumberAt(tab, arcane)));
    power_common::Put(GetVariable(S("htCharacterHitSensorID")), key, Arg(argumentCount, arguments, 1));
    return 0;
}

int M::onHitWorker(int, const AIVariable*) {
    // The victim is chosen and paid for before a stone is taken. Finding no victim does not stop
    // the launch: the stone then gets nil and -1 and still has the aim position to go to.
    const OVXX::AIResults<2> victim = getCharacterToHit();
    const AIVariable aim = GetVariable(S("vTargetPosition"));
    const AIVariable stone = getStoneFromPool();
    if (stone.type == AIVariable::kTypeNil) {
        return 0;
    }
    // nPowerCount is read after getStoneFromPool raised it, so the stone carries its own number:
    // the first after a reset gets 1.
    object.sendEventImmediate(stone, S(kStone), S("onLaunch"), victim[0], victim[1], N(NumberAt(aim, 0)),
                              N(NumberAt(aim, 1)), N(NumberAt(aim, 2)), GetVariable(S("nPowerCount")));
    return 0;
}

// (hStone)
int M::onStoneEnded(int argumentCount, const AIVariable* arguments) {
    // The manager is told whether or not the stone is still booked as active. Only the return to
    // the pool depends on that booking.
    object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onEndPower"),
                     GetVariable(S("sPowerName")), GetVariable(S("nPowerCount")));
    power_common::ReturnToPool(GetVariable(S("tStonePool")), GetVariable(S("htActiveStones")),
                               object.getIDString(Arg(argumentCount, arguments, 0)));
    return 0;
}

int M::onKillCharacter(int, const AIVariable*) {
    // The fury gain is a fixed amount per kill, as given by onInitPower, credited under
    // nArcaneNum.
    object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onIncreaseFury"),
                     GetVariable(S("nFuryBonusPerHit")), GetVariable(S("nArcaneNum")));
    return 0;
}

int M::onKillAnUrn(int, const AIVariable*) {
    const AIVariable manager = GetVariable(S("hPowerManager"));
    // An urn costs a curse on this power but earns the same fury as a character. The curse is sent
    // before the fury, and the challenge progress goes to user 0 rather than to the manager.
    object.sendEvent(manager, S("PowerManagerAI"), S("onCursePower"), GetVariable(S("sPowerName")));
    object.sendEvent(manager, S("PowerManagerAI"), S("onIncreaseFury"), GetVariable(S("nFuryBonusPerHit")),
                     GetVariable(S("nArcaneNum")));
    OVXX::user.sendEvent(OVXX::application.getUserAt(N(0)), S("ChallengeAI"), S("onUpdateChallenge"),
                         S("destroyJarsWithCrush"), N(1));
    return 0;
}

int M::onReset(int, const AIVariable*) {
    // Every launched stone is reset and back in the pool at once.
    const AIVariable active = GetVariable(S("htActiveStones"));
    const AIVariable pool = GetVariable(S("tStonePool"));
    const int count = OVXX::ToCount(hashtable.getSize(active));
    // Stones are not taken out of the hashtable inside the loop, since removing them while walking
    // by index would make it skip some.
    for (int i = 0; i < count; ++i) {
        const AIVariable stone = hashtable.getAt(active, N(static_cast<float>(i)));
        object.sendEvent(stone, S(kStone), S("onReset"));
        table.add(pool, stone);
    }
    // Once this is empty, a late onStoneEnded finds no booking, so ReturnToPool does not add a
    // stone that the loop has already put back.
    hashtable.empty(active);
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStopImpact"));
    SetVariable(S("nPowerCount"), N(0));
    return 0;
}
