/*
 * Keeps the units a power has touched and spends the power's energy on them, lowest resistance
 * first. RegisterHit stores a unit and its resistance in two hashtables; ResolveHits then calls
 * HitNextCharacter, which pays for one unit, hits it, removes it from both tables and adds to the
 * fury bonus, until the energy falls short or no unit is left. PlayResistAnimations addresses the
 * units still in the table, and ReportFury hands the gathered bonus to the power manager. The
 * state lives in the calling model's variables, and both tables must change together.
 */
#include "powers/PowerHits.h"

#include <string_view>

#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using power_common::Number;

namespace power_hits {

namespace {

AIVariable Hits(OVXX::AIModel& self) {
    return self.GetVariable(S("htCharacterHit"));
}

AIVariable Resists(OVXX::AIModel& self) {
    return self.GetVariable(S("htCharacterHitResistTab"));
}

// Left squared, as it serves only for comparison: offsets of 3, 4 and 0 give 25.
float SquaredDistance(const AIVariable& unit, const float aim[3]) {
    const OVXX::AIResults<3> p = OVXX::object.getTranslation(unit, N(0));
    const float dx = Number(p[0]) - aim[0];
    const float dy = Number(p[1]) - aim[1];
    const float dz = Number(p[2]) - aim[2];
    return dx * dx + dy * dy + dz * dz;
}

bool IsUrn(const AIVariable& unit) {
    const AIVariable name = OVXX::object.getAIModelNameAt(unit, N(0));
    return name.type == AIVariable::kTypeString && std::string_view(name.ToString()) == "CharacterUrn";
}

}  // namespace

void RegisterHit(OVXX::AIModel& self, const AIVariable& hCharacter) {
    const AIVariable key = OVXX::object.getIDString(hCharacter);
    if (key.type != AIVariable::kTypeString) {
        return;
    }
    const AIVariable resistTab = OVXX::object.getAIVariable(hCharacter, S("CharacterAI"), S("tCurrentResistTab"));
    const AIVariable resist = N(power_common::NumberAt(resistTab, OVXX::ToCount(self.GetVariable(S("nArcaneID")))));
    // Both tables get the same key in the same sequence, because HitNextCharacter reads unit and
    // resistance by one shared index.
    power_common::Put(Hits(self), key, hCharacter);
    power_common::Put(Resists(self), key, resist);
}

void ClearHits(OVXX::AIModel& self) {
    OVXX::hashtable.empty(Hits(self));
    OVXX::hashtable.empty(Resists(self));
}

bool HitNextCharacter(OVXX::AIModel& self, const PowerHitPolicy& policy, const float aim[3], bool& noticeSent) {
    const AIVariable hits = Hits(self);
    const AIVariable resists = Resists(self);
    const int count = OVXX::ToCount(OVXX::hashtable.getSize(hits));
    int best = -1;
    // A resistance must be below kSearchStart to be picked; if none is, best stays -1, as it does
    // for an empty table.
    float bestResist = kSearchStart;
    float bestDistance = kSearchStart;
    for (int i = 0; i < count; ++i) {
        const AIVariable unit = OVXX::hashtable.getAt(hits, N(static_cast<float>(i)));
        const float resist = Number(OVXX::hashtable.getAt(resists, N(static_cast<float>(i))));
        if (resist > kResistNotice && !noticeSent) {
            peltoEventManager::sendEventToEventManager(S("onResistToArcane"), self.GetVariable(S("nPlayerId")),
                                                       S(policy.arcaneName));
            noticeSent = true;
        }
        // The strict test keeps the first of equal units unless tieByDistance lets the nearer one
        // win.
        if (resist < bestResist) {
            best = i;
            bestResist = resist;
            bestDistance = policy.tieByDistance ? SquaredDistance(unit, aim) : 0.0f;
        } else if (policy.tieByDistance && resist == bestResist && best >= 0) {
            const float distance = SquaredDistance(unit, aim);
            if (distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
    }
    if (best < 0) {
        return false;
    }
    const AIVariable index = N(static_cast<float>(best));
    const AIVariable unit = OVXX::hashtable.getAt(hits, index);
    const float energy = Number(self.GetVariable(S("nCurrentEnergy")));
    // Energy equal to the resistance is enough: 5 against 5 hits and leaves 0. When the lowest
    // resistance can't be paid, no higher one can, so the unit stays in the table and ResolveHits
    // stops.
    if (!(energy >= bestResist)) {
        if (policy.shieldWhenShort) {
            OVXX::object.sendEvent(unit, S("CharacterAI"), S("onProtectByShield"),
                                   policy.power != nullptr ? *policy.power : OVXX::kNil);
        }
        return false;
    }
    // Paid before sendHit, so the callback finds the remaining energy in the variable.
    self.SetVariable(S("nCurrentEnergy"), N(energy - bestResist));
    if (policy.sendHit != nullptr) {
        policy.sendHit(self, unit);
    }
    if (policy.curseUrns && IsUrn(unit)) {
        OVXX::object.sendEvent(self.GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onCursePower"),
                               self.GetVariable(S("sPowerName")));
    }
    // The key is read before either removal, since an index may name another unit once an entry is
    // gone.
    const AIVariable key = OVXX::hashtable.getKeyAt(hits, index);
    OVXX::hashtable.remove(hits, key);
    OVXX::hashtable.remove(resists, key);
    self.SetVariable(S("nCurrentFuryBonus"), N(Number(self.GetVariable(S("nCurrentFuryBonus"))) +
                                               Number(self.GetVariable(S("nFuryBonusPerHit")))));
    return true;
}

int ResolveHits(OVXX::AIModel& self, const PowerHitPolicy& policy, const float aim[3]) {
    // Taken once, as the table shrinks with each hit. With energy 10 and resistances 5, 3 and 4,
    // two passes leave 7 and then 3; 5 can't be paid, so 2 is returned.
    const int count = OVXX::ToCount(OVXX::hashtable.getSize(Hits(self)));
    bool noticeSent = false;
    int hit = 0;
    for (int pass = 0; pass < count; ++pass) {
        if (policy.noticePerPass) {
            noticeSent = false;
        }
        if (!HitNextCharacter(self, policy, aim, noticeSent)) {
            break;
        }
        ++hit;
    }
    return hit;
}

void PlayResistAnimations(OVXX::AIModel& self, const PowerHitPolicy& policy, bool bFlag) {
    const AIVariable hits = Hits(self);
    const int count = OVXX::ToCount(OVXX::hashtable.getSize(hits));
    const AIVariable arcane = self.GetVariable(S("nArcaneID"));
    for (int i = 0; i < count; ++i) {
        OVXX::object.sendEvent(OVXX::hashtable.getAt(hits, N(static_cast<float>(i))), S("CharacterAI"),
                               S("onPlayResistAnim"), policy.power != nullptr ? *policy.power : OVXX::kNil, B(bFlag),
                               arcane);
    }
}

void ReportFury(OVXX::AIModel& self, bool bBoatMiniGame) {
    // In the mini-game the bonus is neither sent nor cleared.
    if (bBoatMiniGame) {
        return;
    }
    const float bonus = Number(self.GetVariable(S("nCurrentFuryBonus")));
    if (bonus > 0.0f) {
        OVXX::object.sendEvent(self.GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onIncreaseFury"), N(bonus),
                               self.GetVariable(S("nArcaneNum")));
        // Cleared once sent, so a second call doesn't report the same bonus again.
        self.SetVariable(S("nCurrentFuryBonus"), N(0));
    }
}

}  // namespace power_hits
