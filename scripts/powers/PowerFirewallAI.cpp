// PowerFirewallAI: the firewall's laying, contacts and fire ticks.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerFirewallAI.h"

#include <algorithm>
#include <cmath>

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
using M = PowerFirewallAI;

constexpr const char* kModel = "PowerFirewallAI";
// Used for resets; a launch reads the model name from the unit itself.
constexpr const char* kUnit = "PowerFirewall_UnitAI";
constexpr const char* kSensor = "PowerGeneric_ImpactSensorAI";
// Sound indices given to the player's SoundManagerAI. The loop starts in onLaunchPower and is
// stopped in to_idle_onLeave, which then plays the end sound once.
constexpr float kLoopSound = 16.0f;
constexpr float kEndSound = 17.0f;
// Indexed by PoolIndex, so launch level 0 uses the pool whose name ends in Level1, and level 2 the
// one ending in Level3.
constexpr const char* kPools[3] = {"tFireUnitPoolLevel1", "tFireUnitPoolLevel2", "tFireUnitPoolLevel3"};
// Tables keyed by character ID. htCharacterHit lists who can burn at the next tick, and
// htCharacterHitCount how many sensor contacts a character has. A launch and a reset empty all
// three together, so no contact leaks from one firewall into the next.
constexpr const char* kContactTables[3] = {"htCharacterHit", "htCharacterHitCount", "htCharacterHitResistTab"};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

Vec3 Position(const AIVariable& h) {
    const OVXX::AIResults<3> p = object.getTranslation(h, N(0));
    return {Number(p[0]), Number(p[1]), Number(p[2])};
}

// The pool index of a launch level: 0, 1 or 2, else -1.
int PoolIndex(const AIVariable& nLevel) {
    // The type is checked first, so a nil or string level gives -1 and never reaches GetNumber.
    if (nLevel.type != AIVariable::kTypeNumber) {
        return -1;
    }
    const float level = nLevel.GetNumber();
    // Compares exactly, without rounding: 1 gives index 1, while 1.5 and 3 both give -1.
    return level == 0.0f ? 0 : level == 1.0f ? 1 : level == 2.0f ? 2 : -1;
}

// The launch timer and the wood tower's protection are both measured on this in-game clock, so
// their times can be compared directly.
AIVariable Now() {
    return N(Number(korvaGame::getElapsedInGameTime(B(false), B(false))));
}

bool IsModel(const AIVariable& name, const char* model) {
    // The type test comes first because ToString is meant for strings; the string_view makes the
    // comparison one of contents, not of pointers.
    return name.type == AIVariable::kTypeString && std::string_view(name.ToString()) == model;
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // The usual round is idle, running while units are laid, to_idle while the last ones burn,
    // then idle again. onLaunchPower enters running from wherever the model is, and onReset goes
    // straight to idle.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"running", &OVXX::Thunk<M, &M::running_onEnter>, &OVXX::Thunk<M, &M::running_onLoop>,
         &OVXX::Thunk<M, &M::running_onLeave>},
        {"to_idle", &OVXX::Thunk<M, &M::to_idle_onEnter>, &OVXX::Thunk<M, &M::to_idle_onLoop>,
         &OVXX::Thunk<M, &M::to_idle_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // Event names as senders use them; onAddHitCharacter is one this model posts to itself from
    // burnWeakestCharacter. The empty name ends the table.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onStop", &OVXX::Thunk<M, &M::onStop>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onInitPower", &OVXX::Thunk<M, &M::onInitPower>},
        {"onEndFireUnit", &OVXX::Thunk<M, &M::onEndFireUnit>},
        {"onLaunchPower", &OVXX::Thunk<M, &M::onLaunchPower>},
        {"onAddHitCharacter", &OVXX::Thunk<M, &M::onAddHitCharacter>},
        {"onCharacterCollision", &OVXX::Thunk<M, &M::onCharacterCollision>},
        {"onCharacterCollisionEnd", &OVXX::Thunk<M, &M::onCharacterCollisionEnd>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // htActiveFireUnit, htActiveFireUnitLevel and htFirewallIDByActiveUnit share the unit's ID as
    // key and are filled together in putNextUnit. Level and firewall ID are kept per unit because
    // a new launch changes the current values while older units may still burn.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bButtonOn", kBoolean},
                                                              {"bRelaunch", kBoolean},
                                                              {"nArcaneID", kNumber},
                                                              {"nLaunchID", kNumber},
                                                              {"nPlayerId", kNumber},
                                                              {"nTickTime", kNumber},
                                                              {"nArcaneNum", kNumber},
                                                              {"nDecalSize", kNumber},
                                                              {"sPowerName", kString},
                                                              {"hLastUnitPut", kObject},
                                                              {"hDecalManager", kObject},
                                                              {"hPowerManager", kObject},
                                                              {"hTargetFinder", kObject},
                                                              {"nCurrentLevel", kNumber},
                                                              {"htCharacterHit", kHashtable},
                                                              {"nCurrentEnergy", kNumber},
                                                              {"nFirewallTimer", kNumber},
                                                              {"nNbFireUnitPut", kNumber},
                                                              {"tEnergyPerLevel", kTable},
                                                              {"tNbUnitPerLevel", kTable},
                                                              {"htActiveFireUnit", kHashtable},
                                                              {"nFuryBonusPerHit", kNumber},
                                                              {"nCurrentFuryBonus", kNumber},
                                                              {"nTimeBetweenTicks", kNumber},
                                                              {"tFireUnitDistance", kTable},
                                                              {"tFireUnitDuration", kTable},
                                                              {"nCurrentFirewallID", kNumber},
                                                              {"htCharacterHitCount", kHashtable},
                                                              {"tFireUnitPoolLevel1", kTable},
                                                              {"tFireUnitPoolLevel2", kTable},
                                                              {"tFireUnitPoolLevel3", kTable},
                                                              {"bHasWarnPoolCapacity", kBoolean},
                                                              {"nFirewallMaxDuration", kNumber},
                                                              {"nHeightToChangeStair", kNumber},
                                                              {"htActiveFireUnitLevel", kHashtable},
                                                              {"nNumberOfPriestKilled", kNumber},
                                                              {"sFirewallUnitModelName", kString},
                                                              {"htCharacterHitResistTab", kHashtable},
                                                              {"nNbFireUnitInPoolLevel1", kNumber},
                                                              {"tFirewallUnitModelNames", kTable},
                                                              {"htFirewallIDByActiveUnit", kHashtable},
                                                              {"nCurrentFireUnitDistance", kNumber},
                                                              {"nCurrentFireUnitDuration", kNumber},
                                                              {"nCurrentNbUnitPerFirewall", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerFirewallAI)

// [SECTION] Model functions

AIVariable M::getFireUnitPool(const AIVariable& nLevel) {
    // Nil stands for a level without a pool; canLay and putNextUnit both test for it.
    const int index = PoolIndex(nLevel);
    return index < 0 ? OVXX::kNil : GetVariable(S(kPools[index]));
}

AIVariable M::getEnergyOfLevel(const AIVariable& nLevel) {
    // onInitPower fills the energy table in level order, so the pool index doubles as the energy
    // index.
    return N(NumberAt(GetVariable(S("tEnergyPerLevel")), PoolIndex(nLevel)));
}

// False after a launch without a target, or with a bad level, which onLaunchPower stores as -1.
// Such a launch still enters running, and the first loop there sends it on to to_idle, so the
// power manager gets its onEndPower all the same.
bool M::canLay() {
    return GetVariable(S("hTargetFinder")).type != AIVariable::kTypeNil &&
           getFireUnitPool(GetVariable(S("nCurrentLevel"))).type != AIVariable::kTypeNil;
}

// Lays one unit at the given point: takes it from the current level's pool, launches it, books it
// as active and, for every second unit, starts a ground decal. nNbFireUnitPut goes up on both ways
// out, and running_onLoop counts on that to finish.
void M::putNextUnit(float nX, float nY, float nZ) {
    const AIVariable level = GetVariable(S("nCurrentLevel"));
    const AIVariable pool = getFireUnitPool(level);
    const float put = Number(GetVariable(S("nNbFireUnitPut")));
    const bool empty = pool.type == AIVariable::kTypeNil || table.isEmpty(pool).IsTrue();
    // A missing unit still counts as put, so an exhausted pool cannot hold back the end of laying.
    // hLastUnitPut is not touched, so the next distance is measured from the last unit really
    // laid. The warning is logged once, and for level 0 only.
    if (empty) {
        if (!GetVariable(S("bHasWarnPoolCapacity")).IsTrue() && PoolIndex(level) == 0) {
            SetVariable(S("bHasWarnPoolCapacity"), B(true));
            OVXX::log.warning(S("PowerFirewallAI.putNextUnit: no more fire unit in the pool, increase its size"));
        }
        SetVariable(S("nNbFireUnitPut"), N(put + 1.0f));
        return;
    }
    const AIVariable self = GetLinkedObject();
    // Taken off the pool as it is read, so the next call cannot launch the same unit again.
    const AIVariable unit = table.getFirst(pool);
    table.removeFirst(pool);
    // Addressed to the unit's first AI model, whatever its name, since the units are created from
    // different aliases per level.
    object.sendEvent(unit, object.getAIModelNameAt(unit, N(0)), S("onLaunch"), N(nX), N(nY), N(nZ), self,
                     GetVariable(S("nCurrentFireUnitDuration")));
    // onEndFireUnit finds the unit again through this ID and uses the same three tables to return
    // it to the pool of its own level.
    const AIVariable key = object.getIDString(unit);
    power_common::Put(GetVariable(S("htActiveFireUnit")), key, unit);
    power_common::Put(GetVariable(S("htActiveFireUnitLevel")), key, level);
    power_common::Put(GetVariable(S("htFirewallIDByActiveUnit")), key, GetVariable(S("nCurrentFirewallID")));
    SetVariable(S("hLastUnitPut"), unit);
    // Tests the count before it is raised: units 0, 2 and 4 get a decal, 1 and 3 do not.
    if (std::fmod(put, 2.0f) == 0.0f) {
        const AIVariable user =
            OVXX::application.getUserAt(power_common::ManagerPlayerId(GetVariable(S("hPowerManager"))));
        const AIVariable normal = OVXX::user.getAIVariable(user, S("PlayerAI"), S("vObjectHitNormal"));
        // Without the cursor's normal the decal lies on flat ground.
        Vec3 n = {0.0f, 1.0f, 0.0f};
        // The normal is read as three consecutive numbers, and only when the player's variable
        // really holds a table.
        if (normal.type == AIVariable::kTypeHandle) {
            const OVXX::AIResults<OVXX::kMaxRangeResults> r = table.getRangeAt(normal, N(0), N(3));
            n = {Number(r[0]), Number(r[1]), Number(r[2])};
        }
        // The normal is sent reversed, pointing into the surface: flat ground with (0, 1, 0) is
        // sent as (0, -1, 0).
        object.sendEventImmediate(GetVariable(S("hDecalManager")), S("DecalManagerAI"), S("onStartBurningDecal"),
                                  GetVariable(S("nDecalSize")), N(nX), N(nY), N(nZ), N(0.0f - n.x), N(0.0f - n.y),
                                  N(0.0f - n.z));
    }
    SetVariable(S("nNbFireUnitPut"), N(put + 1.0f));
}

// Returns true when no unit burns. to_idle_onLoop uses that to finish; running_onLoop ignores it,
// because laying may go on with no unit alight.
bool M::updateFireTicks() {
    if (hashtable.isEmpty(GetVariable(S("htActiveFireUnit"))).IsTrue()) {
        return true;
    }
    // Sums frame times until they exceed the tick interval. With an interval of 0.5 and frames of
    // 0.2, the sums are 0.2, 0.4 and 0.6, so the third frame burns and the sum restarts at 0; the
    // extra 0.1 is not carried over.
    const float time = Number(GetVariable(S("nTickTime"))) + Number(OVXX::application.getLastFrameTime());
    SetVariable(S("nTickTime"), N(time));
    if (time > Number(GetVariable(S("nTimeBetweenTicks")))) {
        applyFireTick();
        SetVariable(S("nTickTime"), N(0));
    }
    return false;
}

void M::applyFireTick() {
    // Each tick starts with the level's full energy, which the characters burnt in that tick then
    // share.
    SetVariable(S("nCurrentEnergy"), getEnergyOfLevel(GetVariable(S("nCurrentLevel"))));
    // Each pass takes its unit out of htCharacterHit.
    const int passes = OVXX::ToCount(hashtable.getSize(GetVariable(S("htCharacterHit"))));
    // The number of passes is fixed beforehand, so a tick is bounded by the characters present
    // when it began. It ends sooner when a character's resistance is more than the remaining
    // energy.
    for (int i = 0; i < passes && burnWeakestCharacter(); ++i) {
    }
    // The bonuses of all strikes in the tick go out as one event, and the sum is cleared for the
    // next tick.
    const AIVariable bonus = GetVariable(S("nCurrentFuryBonus"));
    if (Number(bonus) > 0.0f) {
        object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onIncreaseFury"), bonus,
                         GetVariable(S("nArcaneNum")));
    }
    SetVariable(S("nCurrentFuryBonus"), N(0));
}

// Picks the character with the lowest resistance and pays for it from nCurrentEnergy. With energy
// 10 and resistances 3, 5 and 4, successive calls strike 3 (7 left) and 4 (3 left), then find 5
// too high, show the shield and return false. False ends the tick.
bool M::burnWeakestCharacter() {
    const AIVariable hit = GetVariable(S("htCharacterHit"));
    const int n = OVXX::ToCount(hashtable.getSize(hit));
    if (n == 0) {
        return false;
    }
    const int arcane = OVXX::ToCount(GetVariable(S("nArcaneID")));
    const AIVariable hPowerManager = GetVariable(S("hPowerManager"));
    const AIVariable player = power_common::ManagerPlayerId(hPowerManager);
    float best = power_hits::kSearchStart;
    AIVariable chosen = OVXX::kNil;
    bool notice = false;
    for (int i = 0; i < n; ++i) {
        const AIVariable h = hashtable.getAt(hit, N(static_cast<float>(i)));
        const float r = NumberAt(object.getAIVariable(h, S("CharacterAI"), S("tCurrentResistTab")), arcane);
        // Sent at most once per call, however many characters are above the threshold.
        if (r > power_hits::kResistNotice && !notice) {
            notice = true;
            peltoEventManager::sendEventToEventManager(S("onResistToArcane"), player, S("Fire"));
        }
        // The strict comparison keeps the first of several equally weak characters.
        if (r < best) {
            best = r;
            chosen = h;
        }
    }
    // If the weakest cannot be paid for, nobody can. The character stays in htCharacterHit and is
    // tried again at the next tick with fresh energy. Equal values still strike: energy 5 against
    // resistance 5 leaves 0.
    if (Number(GetVariable(S("nCurrentEnergy"))) < best) {
        object.sendEvent(chosen, S("CharacterAI"), S("onProtectByShield"), korvaConstants::kPowerFirewall);
        return false;
    }
    const AIVariable key = object.getIDString(chosen);
    const AIVariable model = object.getAIModelNameAt(chosen, N(0));
    // strike decides whether the character is hit and energy spent, drop whether its contact
    // records go afterwards. Both hold for ordinary characters; a wood tower can change either.
    bool drop = true;
    bool strike = true;
    if (IsModel(model, "CharacterWoodTowerAI")) {
        const AIVariable times = object.getAIVariable(chosen, S("CharacterWoodTowerAI"), S("htPowerLastHitTime"));
        const AIVariable last = hashtable.get(times, AIVariable::Concat(korvaConstants::kPowerFirewall, S("")));
        const float period =
            Number(object.getAIVariable(chosen, S("CharacterWoodTowerAI"), S("nInvicibilityDuration")));
        // A power without an entry has never hit the tower.
        if (last.type == AIVariable::kTypeNumber && last.GetNumber() + period > Number(Now())) {
            drop = false;
            // A tower in destruction state 0 is struck but kept, so later ticks can strike it
            // again without a new contact.
            strike = false;
        } else if (Number(object.getAIVariable(chosen, S("CharacterWoodTowerAI"), S("nDestructionState"))) == 0.0f) {
            drop = false;
        }
    }
    if (strike) {
        // Spent on strikes only; a protected tower takes nothing from the others' share.
        SetVariable(S("nCurrentEnergy"), N(Number(GetVariable(S("nCurrentEnergy"))) - best));
        object.sendEvent(chosen, S("CharacterAI"), S("onHit"), player, korvaConstants::kPowerFirewall,
                         GetVariable(S("nCurrentFirewallID")));
        if (IsModel(model, "CharacterUrn")) {
            object.sendEvent(hPowerManager, S("PowerManagerAI"), S("onCursePower"), GetVariable(S("sPowerName")));
        }
        if (IsModel(model, "CharacterPriestAI") || IsModel(model, "CharacterSuperPriestAI")) {
            const AIVariable count =
                SetVariable(S("nNumberOfPriestKilled"), N(Number(GetVariable(S("nNumberOfPriestKilled"))) + 1.0f));
            OVXX::log.message(S("[Challenges] Killing a priest, current nb priest killed = "), count);
            // Compared for equality so the challenge is updated once per firewall, at the second
            // priest and not again at the third. onLaunchPower sets the count back to 0.
            if (count.GetNumber() == 2.0f) {
                OVXX::user.sendEvent(OVXX::application.getUserAt(N(0)), S("ChallengeAI"), S("onUpdateChallenge"),
                                     S("fireWallPriestDoubleFrag"), N(1));
            }
        }
        SetVariable(S("nCurrentFuryBonus"),
                    N(Number(GetVariable(S("nCurrentFuryBonus"))) + Number(GetVariable(S("nFuryBonusPerHit")))));
    }
    // Done whether or not there was a strike; otherwise the next pass would choose the same
    // weakest character again.
    hashtable.remove(hit, key);
    // With its contact count gone, a burnt character's later onCharacterCollisionEnd finds nothing
    // and returns early.
    if (drop) {
        hashtable.remove(GetVariable(S("htCharacterHitCount")), key);
        hashtable.remove(GetVariable(S("htCharacterHitResistTab")), key);
    } else {
        // Posted instead of added here, so that the tower comes back for a later tick and not for
        // the next pass of this one. Its contact count is kept, so leaving the fire still works as
        // usual.
        PostEvent(N(0), S("onAddHitCharacter"), key, chosen);
    }
    return true;
}

// Plays from this object's position, not from a unit's. The object ID and the sound index together
// name the sound, and stopFirewallSound must send the same pair to end it.
void M::playFirewallSound(float nSoundIndex, bool bLoop) {
    const AIVariable self = GetLinkedObject();
    const Vec3 p = Position(self);
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onPlaySound"),
                         object.getIDString(self), N(nSoundIndex), B(bLoop), N(p.x), N(p.y), N(p.z));
}

void M::stopFirewallSound(float nSoundIndex) {
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onStopSound"),
                         object.getIDString(GetLinkedObject()), N(nSoundIndex));
}

// Creates up to count units from one alias. The first failure ends the filling, as further tries
// would use the same alias, so the pool may end up smaller than asked for and the log gets one
// warning instead of many.
void M::fillPool(const AIVariable& tPool, const AIVariable& hScene, const AIVariable& sAlias, int count) {
    const AIVariable self = GetLinkedObject();
    for (int i = 0; i < count; ++i) {
        const AIVariable unit = peltoResource::createObjectWithAlias(hScene, sAlias);
        if (unit.type == AIVariable::kTypeNil) {
            OVXX::log.warning(S("PowerFirewallAI.onInit: cannot create the fire unit "), sAlias);
            return;
        }
        // The unit must be a group whose sub-object 1 carries the sensor model; that sensor is
        // given this object's handle before the unit enters the pool.
        object.sendEvent(OVXX::group.getSubObjectAt(unit, N(1)), S(kSensor), S("onInitByPower"), self, B(true));
        table.add(tPool, unit);
    }
}

// [SECTION] States

int M::idle_onEnter() {
    return 0;
}

// No fire ticks happen at rest: updateFireTicks is called from running and to_idle only.
int M::idle_onLoop() {
    return 0;
}

int M::idle_onLeave() {
    return 0;
}

// Starts a new count and lays the first unit at the target at once, so that running_onLoop has a
// point to measure from. It also ends the life of bRelaunch, which to_idle_onLeave has read by
// then if the launch came from there.
int M::running_onEnter() {
    SetVariable(S("bRelaunch"), B(false));
    SetVariable(S("nNbFireUnitPut"), N(0));
    if (canLay()) {
        const Vec3 t = Position(GetVariable(S("hTargetFinder")));
        putNextUnit(t.x, t.y, t.z);
    }
    return 0;
}

int M::running_onLoop() {
    const float put = Number(GetVariable(S("nNbFireUnitPut")));
    const float count = Number(GetVariable(S("nCurrentNbUnitPerFirewall")));
    // The launch time plus the longest laying time, compared below with the same clock.
    const float limit = Number(GetVariable(S("nFirewallTimer"))) + Number(GetVariable(S("nFirewallMaxDuration")));
    // Laying ends when all units are put, the button is released, the time is up, or there is no
    // target or pool. The units already burning are then looked after by to_idle.
    if (!(put < count) || !GetVariable(S("bButtonOn")).IsTrue() || limit < Number(Now()) || !canLay()) {
        SendStateChange(S("to_idle"));
        return 0;
    }
    const Vec3 t = Position(GetVariable(S("hTargetFinder")));
    const AIVariable last = GetVariable(S("hLastUnitPut"));
    // Nothing has been laid yet in this launch, for instance because the pool was empty on entry,
    // so there is no spacing to keep and the target's own position is tried.
    if (last.type == AIVariable::kTypeNil) {
        putNextUnit(t.x, t.y, t.z);
        return 0;
    }
    const Vec3 l = Position(last);
    const Vec3 d = {t.x - l.x, t.y - l.y, t.z - l.z};
    float len = Number(OVXX::math.vectorLength(N(d.x), N(d.y), N(d.z)));
    const float spacing = Number(GetVariable(S("nCurrentFireUnitDistance")));
    // Waits until the target has moved more than one spacing away. A spacing of 0 or less never
    // passes, so such a firewall stays at its first unit.
    if (spacing > 0.0f && len > spacing) {
        // On roughly level ground, the gap left by a fast target is filled with evenly spaced
        // units along the straight line from the last one.
        if (std::fabs(d.y) < Number(GetVariable(S("nHeightToChangeStair")))) {
            const OVXX::AIResults<3> un = OVXX::math.vectorNormalize(N(d.x), N(d.y), N(d.z));
            const Vec3 u = {Number(un[0]), Number(un[1]), Number(un[2])};
            // At most the units left to lay.
            const int room = SaturateCast<int>(std::clamp(count - put, 0.0f, 256.0f));
            // Points are computed from the fixed start l, so errors do not add up. With spacing 2
            // and a gap of 7, units go to 2, 4 and 6 while len falls to 5, 3 and 1; the rest waits
            // for more movement. The count is read again because putNextUnit raises it.
            for (int k = 1; k <= room && len > spacing && Number(GetVariable(S("nNbFireUnitPut"))) < count; ++k) {
                const float s = static_cast<float>(k) * spacing;
                putNextUnit(l.x + s * u.x, l.y + s * u.y, l.z + s * u.z);
                len -= spacing;
            }
        } else {
            // For a larger height change, a single unit goes to the target itself, and none are
            // placed at heights in between.
            putNextUnit(t.x, t.y, t.z);
        }
    }
    // Units already laid burn while others are still being put down.
    updateFireTicks();
    return 0;
}

int M::running_onLeave() {
    // The power counts as ended when laying stops, though units may still burn. nLaunchID is used
    // because onReset zeroes nCurrentFirewallID, while this copy keeps the launch's number.
    object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onEndPower"),
                     GetVariable(S("sPowerName")), GetVariable(S("nLaunchID")));
    return 0;
}

int M::to_idle_onEnter() {
    return 0;
}

int M::to_idle_onLoop() {
    // Goes on ticking until no active unit is left, and only then lets the model rest.
    if (updateFireTicks()) {
        SendStateChange(S("idle"));
    }
    return 0;
}

// A launch while the last fires burn goes back to running with the loop its
// launch started again: the loop stops and the end sound plays only on the
// way to rest.
int M::to_idle_onLeave() {
    if (GetVariable(S("bRelaunch")).IsTrue()) {
        return 0;
    }
    // Reset by the restart, which has stopped every sound: no closing sound.
    if (power_common::ManagerIsReset(GetVariable(S("hPowerManager")))) {
        return 0;
    }
    // Reached on the normal way to rest: the loop that onLaunchPower started is stopped before the
    // end sound is played.
    stopFirewallSound(kLoopSound);
    playFirewallSound(kEndSound, false);
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    const AIVariable scene = object.getScene(GetLinkedObject());
    const AIVariable names = GetVariable(S("tFirewallUnitModelNames"));
    // The first level's pool has its own size variable; the other two take theirs from
    // tNbUnitPerLevel.
    fillPool(GetVariable(S(kPools[0])), scene, table.getFirst(names),
             power_common::PoolSize(GetVariable(S("nNbFireUnitInPoolLevel1")), kModel, "nNbFireUnitInPoolLevel1"));
    // Capped at 3, the length of kPools; more names than that are ignored.
    const int levels = std::min(power_common::TableSize(names), 3);
    const AIVariable counts = GetVariable(S("tNbUnitPerLevel"));
    for (int j = 1; j < levels; ++j) {
        // Uses the same number that limits one firewall of that level. With tNbUnitPerLevel 5, 10,
        // 15, the second pool is sized from 10 and the third from 15, enough for one complete
        // firewall each.
        const int count =
            power_common::PoolSize(table.getAt(counts, N(static_cast<float>(j))), kModel, "tNbUnitPerLevel");
        fillPool(GetVariable(S(kPools[j])), scene, table.getAt(names, N(static_cast<float>(j))), count);
    }
    SetVariable(S("hDecalManager"), OVXX::scene.getTaggedObject(scene, S("SceneManager")));
    return 0;
}

// (sPowerName, hPowerManager, nArcaneID, nArcaneNum, nFuryBonusPerHit,
//  nEnergy1, nEnergy2, nEnergy3)
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("sPowerName"), Arg(argumentCount, arguments, 0));
    SetVariable(S("hPowerManager"), Arg(argumentCount, arguments, 1));
    SetVariable(S("nArcaneID"), Arg(argumentCount, arguments, 2));
    SetVariable(S("nArcaneNum"), Arg(argumentCount, arguments, 3));
    SetVariable(S("nFuryBonusPerHit"), Arg(argumentCount, arguments, 4));
    const AIVariable energies = GetVariable(S("tEnergyPerLevel"));
    // Emptied first because add appends: on a second call the old energies would otherwise stay at
    // indices 0 to 2 and still be the ones read.
    table.empty(energies);
    // Arguments 5, 6 and 7 become indices 0, 1 and 2, matching PoolIndex.
    for (int i = 5; i <= 7; ++i) {
        table.add(energies, Arg(argumentCount, arguments, i));
    }
    // Needs hPowerManager, set above; the sound functions use this ID to find the player.
    SetVariable(S("nPlayerId"), power_common::ManagerPlayerId(GetVariable(S("hPowerManager"))));
    return 0;
}

// (nLevel, hTarget)
int M::onLaunchPower(int argumentCount, const AIVariable* arguments) {
    const AIVariable nLevel = Arg(argumentCount, arguments, 0);
    const AIVariable hTarget = Arg(argumentCount, arguments, 1);
    // Started before any check, since a launch that cannot lay still passes through running and
    // to_idle, where the loop is stopped.
    playFirewallSound(kLoopSound, true);
    const int index = PoolIndex(nLevel);
    SetVariable(S("nCurrentLevel"), N(Number(nLevel)));
    // The level's values are copied once here, so the laying loop reads plain numbers instead of
    // looking them up each frame.
    SetVariable(S("nCurrentNbUnitPerFirewall"), N(NumberAt(GetVariable(S("tNbUnitPerLevel")), index)));
    SetVariable(S("nCurrentFireUnitDistance"), N(NumberAt(GetVariable(S("tFireUnitDistance")), index)));
    SetVariable(S("nCurrentFireUnitDuration"), N(NumberAt(GetVariable(S("tFireUnitDuration")), index)));
    // These branches log but do not return. The launch goes on to running, which ends it in an
    // orderly way and reports it to the power manager.
    if (hTarget.type == AIVariable::kTypeNil) {
        OVXX::log.error(S("PowerFirewallAI.onLaunchPower: hTarget should not be nil"));
    } else if (index < 0) {
        OVXX::log.warning(S("PowerFirewallAI.onLaunchPower: no fire unit pool for level "), nLevel);
        // No pool belongs to -1, so canLay stays false for this launch.
        SetVariable(S("nCurrentLevel"), N(-1));
    } else if (!(Number(GetVariable(S("nCurrentFireUnitDistance"))) > 0.0f)) {
        OVXX::log.warning(S("PowerFirewallAI.onLaunchPower: the unit spacing should be above 0, laying one unit"));
    }
    SetVariable(S("hTargetFinder"), hTarget);
    // The flag lives only from here to running's onEnter, which clears it:
    // it relies on that onEnter following every launch. A change to the
    // current state runs no onEnter (nor onLeave), so a launch while the
    // power runs would leave it set and the next to_idle's end would keep
    // the loop playing. Such a launch cannot come: the manager holds a trail
    // power's reload at its waiting value from the launch until the
    // onEndPower of running's onLeave, and refuses to launch it until then.
    SetVariable(S("bRelaunch"), B(true));
    SendStateChange(S("running"));
    SetVariable(S("bButtonOn"), B(true));
    // Without this, the first distance would be measured from a unit of the previous firewall.
    SetVariable(S("hLastUnitPut"), OVXX::kNil);
    SetVariable(S("nCurrentFuryBonus"), N(0));
    for (const char* name : kContactTables) {
        // Characters touched by an earlier firewall must make contact again to be burnt by this
        // one.
        hashtable.empty(GetVariable(S(name)));
    }
    // A new ID per launch, sent along with each onHit. The copy in nLaunchID survives a reset.
    const AIVariable id = SetVariable(S("nCurrentFirewallID"), N(Number(GetVariable(S("nCurrentFirewallID"))) + 1.0f));
    SetVariable(S("nLaunchID"), id);
    SetVariable(S("nNumberOfPriestKilled"), N(0));
    SetVariable(S("nFirewallTimer"), Now());
    return 0;
}

// Only lowers the flag; running_onLoop sees it on its next pass and ends the laying. Burning units
// are not cut short.
int M::onStop(int, const AIVariable*) {
    SetVariable(S("bButtonOn"), B(false));
    return 0;
}

// (hCharacter, nSensorID)
int M::onCharacterCollision(int argumentCount, const AIVariable* arguments) {
    const AIVariable h = Arg(argumentCount, arguments, 0);
    const AIVariable key = object.getIDString(h);
    // Without a usable ID the contact cannot be tracked in the tables.
    if (key.type != AIVariable::kTypeString) {
        return 0;
    }
    const AIVariable counts = GetVariable(S("htCharacterHitCount"));
    // A character already listed only gains a contact. Touching two neighbouring units gives a
    // count of 2, so leaving one of them does not yet end the contact.
    if (hashtable.contains(GetVariable(S("htCharacterHit")), key).IsTrue()) {
        power_common::Put(counts, key, N(Number(hashtable.get(counts, key)) + 1.0f));
        return 0;
    }
    // First contact, or a new one after the character was burnt and dropped: it is listed for the
    // next tick and its count starts at 1.
    hashtable.add(GetVariable(S("htCharacterHit")), key, h);
    power_common::Put(counts, key, N(1));
    object.sendEvent(h, S("CharacterAI"), S("onPlayResistAnim"), korvaConstants::kPowerFirewall, B(false),
                     GetVariable(S("nArcaneID")));
    return 0;
}

// (hCharacter, nSensorID)
int M::onCharacterCollisionEnd(int argumentCount, const AIVariable* arguments) {
    const AIVariable h = Arg(argumentCount, arguments, 0);
    const AIVariable key = object.getIDString(h);
    if (key.type != AIVariable::kTypeString) {
        return 0;
    }
    const AIVariable counts = GetVariable(S("htCharacterHitCount"));
    const AIVariable c = hashtable.get(counts, key);
    // Nothing is recorded, for instance because the character was burnt and dropped, so there is
    // no contact to end.
    if (c.type == AIVariable::kTypeNil) {
        return 0;
    }
    // The last contact ends: all records go, so the next tick no longer finds the character, and
    // its resist animation is stopped.
    if (c.type == AIVariable::kTypeNumber && c.GetNumber() == 1.0f) {
        for (const char* name : kContactTables) {
            hashtable.remove(GetVariable(S(name)), key);
        }
        object.sendEvent(h, S("CharacterAI"), S("onStopResistAnim"), korvaConstants::kPowerFirewall);
        return 0;
    }
    // Still touching other units: from 3 contacts to 2, and the character stays listed.
    hashtable.set(counts, key, N(Number(c) - 1.0f));
    return 0;
}

// (sUnitID)
int M::onEndFireUnit(int argumentCount, const AIVariable* arguments) {
    // The level stored for the unit, not the current one, is turned into the pool it returns to.
    // Once the last unit has left htActiveFireUnit, updateFireTicks returns true and to_idle can
    // finish.
    power_common::ReturnLevelledUnit(*this, Arg(argumentCount, arguments, 0), "htActiveFireUnit",
                                     "htFirewallIDByActiveUnit", "htActiveFireUnitLevel",
                                     [this](const AIVariable& level) { return getFireUnitPool(level); });
    return 0;
}

// (sKey, hCharacter)
int M::onAddHitCharacter(int argumentCount, const AIVariable* arguments) {
    const AIVariable key = Arg(argumentCount, arguments, 0);
    // Arrives after the tick that posted it, and puts the struck or protected tower back among the
    // characters to burn.
    if (key.type == AIVariable::kTypeString) {
        hashtable.add(GetVariable(S("htCharacterHit")), key, Arg(argumentCount, arguments, 1));
    }
    return 0;
}

int M::onReset(int, const AIVariable*) {
    // Cleared so that a reset is not taken for a relaunch when to_idle is left.
    SetVariable(S("bRelaunch"), B(false));
    SendStateChange(S("idle"));
    const AIVariable active = GetVariable(S("htActiveFireUnit"));
    const int count = OVXX::ToCount(hashtable.getSize(active));
    // Only tells the burning units to reset; their table entries stay until onEndFireUnit takes
    // them out.
    for (int i = 0; i < count; ++i) {
        object.sendEvent(hashtable.getAt(active, N(static_cast<float>(i))), S(kUnit), S("onReset"));
    }
    // A unit whose burning ended waits in its pool where it burnt, its
    // flames only paused: the reset puts those out too.
    for (const char* name : kPools) {
        power_common::ResetPooled(GetVariable(S(name)), kUnit);
    }
    // nLaunchID is left as it is, so that an onEndPower caused by leaving running still names the
    // right launch.
    SetVariable(S("nCurrentFirewallID"), N(0));
    SetVariable(S("nTickTime"), N(0));
    for (const char* name : kContactTables) {
        hashtable.empty(GetVariable(S(name)));
    }
    return 0;
}
