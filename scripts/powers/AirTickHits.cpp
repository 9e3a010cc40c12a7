/*
 * Runs the periodic hits of an air power on the units touching it, with an AirTickPolicy supplying
 * what differs between tornado and tempest. Collision begin and end maintain the table of touching
 * units; updateHitTick adds up frame time and, past the period, hands over to resolveTickHits,
 * which sets the budget and calls hitNextCharacter until it declines. Budget, timer and tables are
 * variables of the AIModel passed in. registerCarriedObject stands apart from the tick and fills
 * the tables of carried bodies and their units.
 */
#include "powers/AirTickHits.h"

#include <string_view>

#include "powers/PowerCommon.h"
#include "powers/PowerHits.h"

using OVXX::AIVariable;
using OVXX::hashtable;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using power_common::Number;
using power_common::NumberAt;

namespace air_tick_hits {

namespace {

constexpr const char* kCharacter = "CharacterAI";
constexpr const char* kTower = "CharacterWoodTowerAI";

AIVariable Power(const AirTickPolicy& policy) {
    return policy.power != nullptr ? *policy.power : OVXX::kNil;
}

bool ModelIs(const AIVariable& name, const char* model) {
    return name.type == AIVariable::kTypeString && std::string_view(name.ToString()) == model;
}

float Resistance(OVXX::AIModel& self, const AIVariable& unit) {
    const AIVariable resists = object.getAIVariable(unit, S(kCharacter), S("tCurrentResistTab"));
    return NumberAt(resists, OVXX::ToCount(self.GetVariable(S("nArcaneID"))));
}

// Still within nInvicibilityDuration of the power's last hit; a tower the
// power never hit counts as hit at game time 0.
bool TowerInvincible(const AIVariable& tower, const AirTickPolicy& policy) {
    const AIVariable lastHits = object.getAIVariable(tower, S(kTower), S("htPowerLastHitTime"));
    const AIVariable key = AIVariable::Concat(S(""), Power(policy));
    float last = 0.0f;
    if (lastHits.type == AIVariable::kTypeHandle && hashtable.contains(lastHits, key).IsTrue()) {
        last = Number(hashtable.get(lastHits, key));
    }
    const float duration = Number(object.getAIVariable(tower, S(kTower), S("nInvicibilityDuration")));
    // Strict comparison: with a last hit at 10 and a duration of 2, the tower is spared at 11.9
    // and can be hit from 12 on.
    return last + duration > Number(korvaGame::getElapsedInGameTime(OVXX::B(false), OVXX::B(false)));
}

float TornadoPeriod(OVXX::AIModel& self) {
    return Number(self.GetVariable(S("nCurrentTimeBetweenTicks")));
}

float TornadoEnergy(OVXX::AIModel& self) {
    return NumberAt(self.GetVariable(S("tEnergyTable")), OVXX::ToCount(self.GetVariable(S("nCurrentLevel"))));
}

// Sends the fury of a whole tick as one event. Clearing the sum afterwards keeps the next tick
// from sending it again; a tick that gathered nothing sends nothing.
void TornadoAfterTick(OVXX::AIModel& self) {
    const float bonus = Number(self.GetVariable(S("nCurrentFuryBonus")));
    if (bonus > 0.0f) {
        object.sendEvent(self.GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onIncreaseFury"), N(bonus),
                         self.GetVariable(S("nArcaneNum")));
        self.SetVariable(S("nCurrentFuryBonus"), N(0));
    }
}

float TempestRange(OVXX::AIModel& self, const char* range) {
    return power_common::RangeValue(self.GetVariable(S(range)), Number(self.GetVariable(S("nCurrentQTERatio"))));
}

float TempestPeriod(OVXX::AIModel& self) {
    return TempestRange(self, "tRangeTimeBetweenTick");
}

float TempestEnergy(OVXX::AIModel& self) {
    return TempestRange(self, "tRangeEnergy");
}

// Runs after every tempest tick, whether or not a unit was hit. The fade scales the two amplitudes
// but not the duration: data {0.8, 0.4, 0.5} with a fade of 0.5 sends 0.4, 0.2 and 0.5.
void TempestAfterTick(OVXX::AIModel& self) {
    if (!self.GetVariable(S("bVibrationOn")).IsTrue()) {
        return;
    }
    const AIVariable blast = self.GetVariable(S("tVibrationTickData"));
    const float fade = Number(self.GetVariable(S("nVibrationFadeFactor")));
    OVXX::user.sendEvent(power_common::PlayerUser(self.GetVariable(S("nPlayerId"))), S("VibrationAI"),
                         S("onAddBlastEffect"), N(NumberAt(blast, 0) * fade), N(NumberAt(blast, 1) * fade),
                         N(NumberAt(blast, 2)));
}

}  // namespace

// Scans all waiting units for the lowest resistance, then spends that much of nCurrentEnergy on
// the unit found. With 10 energy and ordinary units of resistance 8, 4 and 5, the calls pay 4,
// then 5; the third, with 1 left against 8, returns false.
bool hitNextCharacter(OVXX::AIModel& self, const AirTickPolicy& policy) {
    const AIVariable hits = self.GetVariable(S("htCharacterHit"));
    const int count = OVXX::ToCount(hashtable.getSize(hits));
    if (count <= 0) {
        return false;
    }
    const AIVariable manager = self.GetVariable(S("hPowerManager"));
    float best = power_hits::kSearchStart;
    int bestIndex = 0;
    bool notified = false;
    for (int i = 0; i < count; ++i) {
        const float r = Resistance(self, hashtable.getAt(hits, N(static_cast<float>(i))));
        if (!notified && r > power_hits::kResistNotice) {
            peltoEventManager::sendEventToEventManager(S("onResistToArcane"), power_common::ManagerPlayerId(manager),
                                                       S("Air"));
            notified = true;
        }
        if (r < best) {
            best = r;
            bestIndex = i;
        }
    }
    const AIVariable index = N(static_cast<float>(bestIndex));
    const AIVariable unit = hashtable.getAt(hits, index);
    const float energy = Number(self.GetVariable(S("nCurrentEnergy")));
    // The chosen unit is the cheapest, so if the budget cannot cover it, no other unit can be paid
    // for either and the tick ends. An exact match still pays, and the negated form also stops on
    // a NaN energy. The unit stays in the table for the next tick.
    if (!(energy >= best)) {
        object.sendEvent(unit, S(kCharacter), S("onProtectByShield"), Power(policy));
        return false;
    }
    // The key at the chosen position: never recomputed from the unit.
    const AIVariable key = hashtable.getKeyAt(hits, index);
    const AIVariable model = object.getAIModelNameAt(unit, N(0));
    bool keep = false;
    bool hit = true;
    // The tower's state is read before onHit goes out, so keep reflects its condition ahead of
    // this hit. Any other model falls through with the defaults: hit once and dropped from the
    // table.
    if (ModelIs(model, kTower)) {
        if (TowerInvincible(unit, policy)) {
            keep = true;
            hit = false;
        } else if (Number(object.getAIVariable(unit, S(kTower), S("nDestructionState"))) == 0.0f) {
            keep = true;
        } else if (policy.countFlyingTower) {
            OVXX::user.sendEvent(OVXX::application.getUserAt(N(0)), S("ChallengeAI"), S("onUpdateChallenge"),
                                 S("flyingSiegeTower"), N(1));
        }
    }
    if (hit) {
        self.SetVariable(S("nCurrentEnergy"), N(energy - best));
        object.sendEvent(unit, S(kCharacter), S("onHit"), power_common::ManagerPlayerId(manager), Power(policy),
                         self.GetVariable(S("nPowerCount")), self.GetLinkedObject());
        if (ModelIs(model, "CharacterUrn")) {
            object.sendEvent(manager, S("PowerManagerAI"), S("onCursePower"), self.GetVariable(S("sPowerName")));
        }
        if (policy.gatherFury) {
            self.SetVariable(S("nCurrentFuryBonus"), N(Number(self.GetVariable(S("nCurrentFuryBonus"))) +
                                                       Number(self.GetVariable(S("nFuryBonusPerHit")))));
        }
    }
    // Even a kept tower is removed, and the posted event puts it back later. Left in place, a
    // tower with the lowest resistance would be picked again by further calls of the tick and keep
    // the other units from their turn.
    hashtable.remove(hits, key);
    if (keep) {
        self.PostEvent(N(0), S("onAddHitCharacter"), key, unit);
    }
    return true;
}

void resolveTickHits(OVXX::AIModel& self, const AirTickPolicy& policy) {
    self.SetVariable(S("nCurrentEnergy"), N(policy.tickEnergy != nullptr ? policy.tickEnergy(self) : 0.0f));
    // Every true call takes one unit out: the units at the start bound it.
    const int count = OVXX::ToCount(hashtable.getSize(self.GetVariable(S("htCharacterHit"))));
    for (int i = 0; i < count && hitNextCharacter(self, policy); ++i) {
    }
    if (policy.afterTick != nullptr) {
        policy.afterTick(self);
    }
}

// Runs at most one tick per call and drops the excess: with a period of 0.5, a timer at 0.48 and a
// dt of 0.1 reach 0.58, one tick runs and the timer restarts at 0, not 0.08. A policy without
// tickPeriod ticks on every frame that leaves the timer above 0.
void updateHitTick(OVXX::AIModel& self, const AirTickPolicy& policy, float dt) {
    const float tick = Number(self.GetVariable(S("nTickTime"))) + dt;
    self.SetVariable(S("nTickTime"), N(tick));
    if (tick > (policy.tickPeriod != nullptr ? policy.tickPeriod(self) : 0.0f)) {
        resolveTickHits(self, policy);
        self.SetVariable(S("nTickTime"), N(0));
    }
}

// Built on the first call and shared afterwards. The initialisers follow the field order of
// AirTickPolicy; period and energy have the same type, as do the two flags, so a swap would
// compile unnoticed.
const AirTickPolicy& TornadoPolicy() {
    static const AirTickPolicy kPolicy{
        &korvaConstants::kPowerTornado, &TornadoPeriod, &TornadoEnergy, true, true, &TornadoAfterTick};
    return kPolicy;
}

const AirTickPolicy& TempestPolicy() {
    static const AirTickPolicy kPolicy{
        &korvaConstants::kPowerTempest, &TempestPeriod, &TempestEnergy, false, false, &TempestAfterTick};
    return kPolicy;
}

void characterCollisionBegin(OVXX::AIModel& self, const AIVariable& hCharacter, const AIVariable& power) {
    const AIVariable key = object.getIDString(hCharacter);
    const AIVariable hit = self.GetVariable(S("htCharacterHit"));
    // A repeated begin for a listed unit stops here, so its resist animation is not requested
    // twice.
    if (key.type != AIVariable::kTypeString || hashtable.contains(hit, key).IsTrue()) {
        return;
    }
    hashtable.add(hit, key, hCharacter);
    object.sendEvent(hCharacter, S(kCharacter), S("onPlayResistAnim"), power, OVXX::B(false),
                     self.GetVariable(S("nArcaneID")));
}

void characterCollisionEnd(OVXX::AIModel& self, const AIVariable& hCharacter, const AIVariable& power) {
    const AIVariable key = object.getIDString(hCharacter);
    const AIVariable hit = self.GetVariable(S("htCharacterHit"));
    if (key.type != AIVariable::kTypeString || !hashtable.contains(hit, key).IsTrue()) {
        return;
    }
    hashtable.remove(hit, key);
    hashtable.remove(self.GetVariable(S("htCharacterHitResistTab")), key);
    object.sendEvent(hCharacter, S(kCharacter), S("onStopResistAnim"), power);
}

void registerCarriedObject(OVXX::AIModel& self, const AIVariable& hObject, bool bIsCharacter,
                           const AIVariable& hCharacter, const AIVariable& power, const CarryMessages& messages,
                           int maxCarried, const char* htCharactersIn, bool keepFirstUnit) {
    const auto release = [&] { object.sendEvent(hCharacter, S(kCharacter), S("onReleaseFromAir"), power); };
    if (hObject.type == AIVariable::kTypeNil) {
        OVXX::log.warning(S(messages.noObject));
        return;
    }
    if (bIsCharacter && !OVXX::sensor.isActiveAt(self.GetVariable(S("hImpactSensor")), N(0)).IsTrue()) {
        release();
    }
    if (!object.hasController(hObject, N(3)).IsTrue()) {
        OVXX::log.warning(S(messages.noController));
        if (bIsCharacter) {
            release();
        }
        return;
    }
    const AIVariable key = object.getIDString(hObject);
    const AIVariable taken = self.GetVariable(S("htPhysicsObjectTaken"));
    // The limit applies to new bodies only: with maxCarried 3 and three taken, a fourth is refused
    // while one of the three may register again.
    if (!hashtable.contains(taken, key).IsTrue() && OVXX::ToCount(hashtable.getSize(taken)) >= maxCarried) {
        OVXX::log.warning(S(messages.full));
        if (bIsCharacter) {
            release();
        }
        return;
    }
    power_common::Put(taken, key, hObject);
    if (!bIsCharacter) {
        return;
    }
    // The unit is filed under the ID of its body, hObject, not its own, so one key serves both
    // tables.
    const AIVariable in = self.GetVariable(S(htCharactersIn));
    if (!keepFirstUnit) {
        power_common::Put(in, key, hCharacter);
    } else if (!hashtable.contains(in, key).IsTrue()) {
        hashtable.add(in, key, hCharacter);
    }
}

}  // namespace air_tick_hits
