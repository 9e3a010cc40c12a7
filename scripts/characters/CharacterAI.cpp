// CharacterAI: the behaviour every unit shares.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] States
// [SECTION] Initialisation
// [SECTION] Reset, sound and history
// [SECTION] Walking, waiting, restart and removal
// [SECTION] Speed, direction, build sensor, cut-scenes and material
// [SECTION] Hits and deaths
// [SECTION] Shields, berserker mode and resistance
// [SECTION] Freezing, rain and flood
// [SECTION] Ragdolls
// [SECTION] Air, blast and velocity reactions

#include "characters/CharacterAI.h"

#include <cmath>
#include <cstring>
#include <functional>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "units/UnitKind.h"

using OVXX::AIVariable;
using OVXX::animation;
using OVXX::application;
using OVXX::B;
using OVXX::dynamics;
using OVXX::group;
using OVXX::hashtable;
using OVXX::math;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::scene;
using OVXX::sensor;
using OVXX::shape;
using OVXX::sound;
using OVXX::string;
using OVXX::table;
using OVXX::user;

namespace {

using namespace model_helpers;

// Kinds that carry ragdolls.
constexpr const char* kRagdollKinds[] = {"CharacterWorkerAI",      "CharacterPriestAI",      "CharacterUrn",
                                         "CharacterSuperPriestAI", "CharacterSuperWorkerAI", "CharacterSupervisorAI"};
// Kinds whose carried object has a physical twin.
constexpr const char* kCarrierKinds[] = {"CharacterWorkerAI", "CharacterUrn", "CharacterSuperWorkerAI"};

// Held as a float because it is compared with script numbers. With odd sizes from 1 up, this cap
// allows at most five ragdolls: 1, 3, 5, 7 and 9 elements.
constexpr float kMaxRagdollElements = 9.0f;
// The length of one history record. It has to equal the number of table.add calls that
// AddHistoryEntry makes per record (three single ones plus nine in its loop), and onLogHistory
// cuts the flat table with the same number. Adding a value means changing all three places
// together.
constexpr float kHistoryValues = 12.0f;
constexpr float kMaxHistoryRecords = 1024.0f;
constexpr i32 kCollisionBits = 16;

// Looks at the type alone, so the number 0 and the boolean false are not nil.
bool IsNil(const AIVariable& value) {
    return value.type == AIVariable::kTypeNil;
}

// A linear search by exact name. The kind compared here has already lost its pack prefix in
// onInit; with the prefix still on it, no entry would match.
bool IsOneOf(const AIVariable& name, const char* const* names, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (name == names[i]) {
            return true;
        }
    }
    return false;
}

AIVariable User0() {
    return application.getUserAt(N(0.0f));
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* CharacterAI::GetStates() {
    using M = CharacterAI;
    // The strings are the names used in SendStateChange and in the comparisons with getAIState,
    // including the lower-case first letters of "frozen", "cutScene" and "changeDirection". A
    // renamed state has to change in those places too, since nothing checks the spelling at
    // compile time. The entry with null handlers closes the list.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"Idle", &OVXX::Thunk<M, &M::Idle_onEnter>, &OVXX::Thunk<M, &M::Idle_onLoop>,
         &OVXX::Thunk<M, &M::Idle_onLeave>},
        {"frozen", &OVXX::Thunk<M, &M::frozen_onEnter>, &OVXX::Thunk<M, &M::frozen_onLoop>,
         &OVXX::Thunk<M, &M::frozen_onLeave>},
        {"Ragdoll", &OVXX::Thunk<M, &M::Ragdoll_onEnter>, &OVXX::Thunk<M, &M::Ragdoll_onLoop>,
         &OVXX::Thunk<M, &M::Ragdoll_onLeave>},
        {"Walking", &OVXX::Thunk<M, &M::Walking_onEnter>, &OVXX::Thunk<M, &M::Walking_onLoop>,
         &OVXX::Thunk<M, &M::Walking_onLeave>},
        {"cutScene", &OVXX::Thunk<M, &M::cutScene_onEnter>, &OVXX::Thunk<M, &M::cutScene_onLoop>,
         &OVXX::Thunk<M, &M::cutScene_onLeave>},
        {"changeDirection", &OVXX::Thunk<M, &M::changeDirection_onEnter>, &OVXX::Thunk<M, &M::changeDirection_onLoop>,
         &OVXX::Thunk<M, &M::changeDirection_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* CharacterAI::GetHandlers() {
    using M = CharacterAI;
    // Events reach the methods by these strings. Several are sent by this class to itself, for
    // example "onFakeJump" from onActivateRagDoll and "onHitByBlast" from onHit, so a rename here
    // must follow in those calls. The entry with the null handler closes the list.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onHit", &OVXX::Thunk<M, &M::onHit>},
        {"onIdle", &OVXX::Thunk<M, &M::onIdle>},
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onWait", &OVXX::Thunk<M, &M::onWait>},
        {"onStart", &OVXX::Thunk<M, &M::onStart>},
        {"onFreeze", &OVXX::Thunk<M, &M::onFreeze>},
        {"onInRain", &OVXX::Thunk<M, &M::onInRain>},
        {"onDestroy", &OVXX::Thunk<M, &M::onDestroy>},
        {"onEndGame", &OVXX::Thunk<M, &M::onEndGame>},
        {"onEndPath", &OVXX::Thunk<M, &M::onEndPath>},
        {"onRestart", &OVXX::Thunk<M, &M::onRestart>},
        {"onCutScene", &OVXX::Thunk<M, &M::onCutScene>},
        {"onFakeJump", &OVXX::Thunk<M, &M::onFakeJump>},
        {"onOutOfRain", &OVXX::Thunk<M, &M::onOutOfRain>},
        {"onHitByBlast", &OVXX::Thunk<M, &M::onHitByBlast>},
        {"onLogHistory", &OVXX::Thunk<M, &M::onLogHistory>},
        {"onTornadoHit", &OVXX::Thunk<M, &M::onTornadoHit>},
        {"onExitTsunami", &OVXX::Thunk<M, &M::onExitTsunami>},
        {"onSetVelocity", &OVXX::Thunk<M, &M::onSetVelocity>},
        {"onAskToRestart", &OVXX::Thunk<M, &M::onAskToRestart>},
        {"onEnterTempest", &OVXX::Thunk<M, &M::onEnterTempest>},
        {"onEnterTornado", &OVXX::Thunk<M, &M::onEnterTornado>},
        {"onEnterTsunami", &OVXX::Thunk<M, &M::onEnterTsunami>},
        {"onStartWalking", &OVXX::Thunk<M, &M::onStartWalking>},
        {"onBerserkerMode", &OVXX::Thunk<M, &M::onBerserkerMode>},
        {"onEnableRagdoll", &OVXX::Thunk<M, &M::onEnableRagdoll>},
        {"onInitCharacter", &OVXX::Thunk<M, &M::onInitCharacter>},
        {"onPlayResistAnim", &OVXX::Thunk<M, &M::onPlayResistAnim>},
        {"onReleaseFromAir", &OVXX::Thunk<M, &M::onReleaseFromAir>},
        {"onStopResistAnim", &OVXX::Thunk<M, &M::onStopResistAnim>},
        {"onActivateRagDoll", &OVXX::Thunk<M, &M::onActivateRagDoll>},
        {"onChangeDirection", &OVXX::Thunk<M, &M::onChangeDirection>},
        {"onProtectByShield", &OVXX::Thunk<M, &M::onProtectByShield>},
        {"onDestroyAtRestart", &OVXX::Thunk<M, &M::onDestroyAtRestart>},
        {"onRegisterInTempest", &OVXX::Thunk<M, &M::onRegisterInTempest>},
        {"onRegisterInTornado", &OVXX::Thunk<M, &M::onRegisterInTornado>},
        {"onSetBaseResistance", &OVXX::Thunk<M, &M::onSetBaseResistance>},
        {"onSpeedFactorChange", &OVXX::Thunk<M, &M::onSpeedFactorChange>},
        {"onChangeMainMaterial", &OVXX::Thunk<M, &M::onChangeMainMaterial>},
        {"onAddShieldProtection", &OVXX::Thunk<M, &M::onAddShieldProtection>},
        {"onChangeRagdollQuality", &OVXX::Thunk<M, &M::onChangeRagdollQuality>},
        {"onSensorCollisionBegin", &OVXX::Thunk<M, &M::onSensorCollisionBegin>},
        {"onStartWalkingAfterJump", &OVXX::Thunk<M, &M::onStartWalkingAfterJump>},
        {"onRemoveShieldProtection", &OVXX::Thunk<M, &M::onRemoveShieldProtection>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* CharacterAI::GetVariables() {
    // These names are the keys that Var and Set pass, and each carries the type the script side
    // gives it. Much of the unit's memory between two events lives here and not in C++ members, so
    // a misspelt name in a Var call is a run-time matter that the compiler does not see.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bDying", kBoolean},
                                                              {"bActive", kBoolean},
                                                              {"nInRain", kNumber},
                                                              {"bWaiting", kBoolean},
                                                              {"nNbPoint", kNumber},
                                                              {"tHistory", kTable},
                                                              {"bConstruct", kBoolean},
                                                              {"bInTempest", kBoolean},
                                                              {"bInTsunami", kBoolean},
                                                              {"bRagdollOn", kBoolean},
                                                              {"nSpeedBase", kNumber},
                                                              {"nSpeedPath", kNumber},
                                                              {"nFrozenTime", kNumber},
                                                              {"nPathFactor", kNumber},
                                                              {"nPathLength", kNumber},
                                                              {"hCurrentPath", kObject},
                                                              {"hFrozenPower", kObject},
                                                              {"nSpeedFactor", kNumber},
                                                              {"tResistTable", kTable},
                                                              {"nCharacterNum", kNumber},
                                                              {"nOffsetAngley", kNumber},
                                                              {"bBerserkerMode", kBoolean},
                                                              {"nSpeedModifier", kNumber},
                                                              {"vSavedRotation", kTable},
                                                              {"bCarriedByPower", kBoolean},
                                                              {"hWalkingOnBlock", kObject},
                                                              {"nCharacterIndex", kNumber},
                                                              {"nFrozenDuration", kNumber},
                                                              {"nPlayerKillerId", kNumber},
                                                              {"hSecondaryObject", kObject},
                                                              {"htRagDollObjects", kHashtable},
                                                              {"nCurrentLoDIndex", kNumber},
                                                              {"nTotalTimeInRain", kNumber},
                                                              {"bHasAlreadyScored", kBoolean},
                                                              {"cAskToRestartTime", kNumber},
                                                              {"hCharacterFactory", kObject},
                                                              {"hProtectionShield", kObject},
                                                              {"nBerserkerFxIndex", kNumber},
                                                              {"tCurrentResistTab", kTable},
                                                              {"vAimedOrientation", kTable},
                                                              {"nLastTimeEnterRain", kNumber},
                                                              {"sRagdollCharPrefix", kString},
                                                              {"nCurrentSpeedFactor", kNumber},
                                                              {"nNbPriestProtection", kNumber},
                                                              {"hCurrentRagdollDaddy", kObject},
                                                              {"hCurrentRagdollPower", kObject},
                                                              {"nRagdollJointQuality", kNumber},
                                                              {"sSpecCharAIModelName", kString},
                                                              {"vSecondaryObjectData", kTable},
                                                              {"nNbMaxRagDollElements", kNumber},
                                                              {"nWalkingRotationSpeed", kNumber},
                                                              {"bSecObjectUseAnimation", kBoolean},
                                                              {"nAngularVelocityLimits", kNumber},
                                                              {"nRagDollElementQuality", kNumber},
                                                              {"bWalkingRotationInstant", kBoolean},
                                                              {"hSecondaryDynamicObject", kObject},
                                                              {"bWillBeHitByRollingStone", kBoolean},
                                                              {"nCurrentNbRagdollElements", kNumber},
                                                              {"tRagdollElementByLoDIndex", kTable},
                                                              {"nRagdollRotationResistance", kNumber},
                                                              {"nRunningVariablesDictionary", kNumber},
                                                              {"nChangeDirectionRotationSpeed", kNumber},
                                                              {"htRagdollObjectByNbRagdollElem", kHashtable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(CharacterAI)

// [SECTION] Helpers

AIVariable CharacterAI::Var(const char* name) {
    // Looks the name up again on each call, so a read made after an immediate event sees what that
    // event changed. Tables and hashtables obtained this way are edited in place: the methods
    // below call table.setAt or table.add on the result and do not Set it back.
    return GetVariable(S(name));
}

void CharacterAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

bool CharacterAI::DebugSwitch(const char* name) {
    // Reads the session dictionary anew at each call, so a switch flipped during play takes effect
    // at the next test, for instance at the unit's next launch in onStart.
    const AIVariable debug = peltoSave::getSessionDictionary(S("DebugConfiguration"));
    return peltoSave::getSessionBool(debug, S(name)).IsTrue();
}

// [SECTION] States

int CharacterAI::Idle_onEnter() {
    // Idle does no work of its own. Switching to it serves to stop the loop of the state being
    // left, such as the ragdoll or the freeze, and to run that state's onLeave.
    return 0;
}

int CharacterAI::Idle_onLoop() {
    return 0;
}

int CharacterAI::Idle_onLeave() {
    return 0;
}

int CharacterAI::Walking_onLoop() {
    // No movement happens here. This class computes nSpeedPath in ApplySpeedFactor and sets the
    // starting nPathFactor in onStart, but it does not advance the factor along the path from
    // frame to frame.
    return 0;
}

int CharacterAI::Walking_onLeave() {
    return 0;
}

int CharacterAI::changeDirection_onLeave() {
    return 0;
}

int CharacterAI::cutScene_onEnter() {
    return 0;
}

int CharacterAI::cutScene_onLoop() {
    return 0;
}

int CharacterAI::cutScene_onLeave() {
    return 0;
}

// [SECTION] Initialisation

int CharacterAI::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    AIVariable n = object.getAIModelNameAt(self, N(0.0f));
    const AIVariable p = string.findFirst(n, S("/"), N(0.0f));
    if (p >= N(0.0f)) {
        // Drops everything up to and including the slash. For "Pack/CharacterWorkerAI" the slash
        // is at 4 and the length is 22, so the part starts at 5 and has 22 - 4 - 1 = 17
        // characters, "CharacterWorkerAI". A negative position means there is no slash and the
        // name stays whole.
        n = string.getSubString(n, p + 1.0f, N(string.getLength(n).ToNumber() - p.ToNumber() - 1.0f));
    }
    // The stored name has two uses: it is compared with the literal kind names, and it is the
    // model name that events for the unit's own behaviour are sent to. It must be set before the
    // ragdoll setup below and before ResetCharacter.
    Set("sSpecCharAIModelName", n);
    // Starts as false so that a kind outside the ragdoll list, or one stopped by the debug switch,
    // leaves onInit with ragdolls off.
    Set("bRagdollOn", B(false));

    // The pack's resistance tables must hold the four arcanes' indices.
    for (const char* name : {"tResistTable", "tCurrentResistTab"}) {
        const AIVariable t = Var(name);
        // Pads with zeros and leaves existing entries alone: a table of 2 gets two zeros, a table
        // of 4 or more is untouched. The later setAt calls then find a slot for each arcane.
        while (table.getSize(t) < N(4.0f)) {
            table.add(t, N(0.0f));
        }
    }

    bool animateSecondary =
        object.getAIVariable(Var("hCharacterFactory"), S("CharacterFactoryAI"), S("bAnimateSecondaryObject")).IsTrue();
    const AIVariable kind = Var("sSpecCharAIModelName");
    const bool mayHaveRagdolls =
        IsOneOf(kind, kRagdollKinds, std::size(kRagdollKinds)) && !DebugSwitch("bRagdollDisable");
    if (mayHaveRagdolls) {
        const AIVariable hMesh = GetMeshRagdoll();
        AIVariable hSecondary = OVXX::kNil;
        // The hierarchy this relies on: the unit's first child holds the mesh as its child 0 and,
        // when there is one, the carried object as its child 1. The carried object's own child 0
        // is its physical twin. A model exported in another order would hand the wrong objects to
        // the ragdoll code.
        const AIVariable first = group.getSubObjectAt(self, N(0.0f));
        if (group.getSubObjectCount(first) > N(1.0f)) {
            if (IsOneOf(kind, kCarrierKinds, std::size(kCarrierKinds))) {
                hSecondary = group.getSubObjectAt(first, N(1.0f));
                const AIVariable d = group.getSubObjectAt(hSecondary, N(0.0f));
                // Either the carried object is animated and its twin is destroyed, or the twin is
                // kept for physics. Later code tells the two cases apart by bSecObjectUseAnimation
                // and by whether hSecondaryDynamicObject is nil.
                if (animateSecondary) {
                    scene.destroyRuntimeObject(object.getScene(self), d);
                } else {
                    Set("hSecondaryDynamicObject", d);
                    // Detached from the carried object because during a ragdoll the roles turn
                    // round: Ragdoll_onLoop moves the carried object after the twin. A twin that
                    // was still a child would be moved by the very object it drives.
                    object.setParent(d, OVXX::kNil, B(true));
                }
            } else {
                // A kind with a second child but no physical twin counts as animated whatever the
                // factory says. The tornado and tempest handlers then ask the kind to animate the
                // object and do not look for a body to register.
                animateSecondary = true;
            }
        }
        Set("bSecObjectUseAnimation", B(animateSecondary));
        // CreateRagdolls reports true even when the element limit let it make none. RagdollUsable
        // therefore also checks the level table before a ragdoll is used.
        Set("bRagdollOn", B(CreateRagdolls()));
        if (object.hasController(hMesh, N(3.0f)).IsTrue()) {
            SetupMeshRagdollCollisions(hMesh);
        }
        Set("hSecondaryObject", hSecondary);
    }
    // Comes after the ragdoll setup because the reset reads bRagdollOn to decide whether the mesh
    // has a transform to restore and dynamics to switch off. It leaves the unit hidden, parked far
    // up and in Idle, which is how a pooled unit waits for onStart.
    ResetCharacter();
    SetupSensorMasks();
    object.setSuspended(self, B(true), B(true));
    return 0;
}

// (nNumber)
int CharacterAI::onInitCharacter(int count, const AIVariable* arguments) {
    Set("nCharacterNum", Arg(count, arguments, 0));
    return 0;
}

// (hPath, nIndex, nSpeedFactor, nResistFire, nResistWater, nResistEarth,
// nResistAir, nPoints, nPathFactor)
int CharacterAI::onStart(int count, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    const AIVariable hPath = Arg(count, arguments, 0);
    const AIVariable nSpeedFactor = Arg(count, arguments, 2);
    const AIVariable nPathFactor = Arg(count, arguments, 8);

    // Units are reused, and ResetCharacter does not clear these four. A bDying or bConstruct left
    // from the previous launch would make StartWalking, onWait and many other handlers return at
    // once.
    for (const char* name : {"bConstruct", "bWillBeHitByRollingStone", "bDying", "bWaiting"}) {
        Set(name, B(false));
    }
    Set("nInRain", N(0.0f));
    Set("nTotalTimeInRain", N(0.0f));
    // -1 stands for "not in rain". Zero would not do, because onOutOfRain accepts an entry at game
    // time 0 as a real one.
    Set("nLastTimeEnterRain", N(-1.0f));

    Set("nCharacterIndex", Arg(count, arguments, 1));
    Set("nNbPoint", Arg(count, arguments, 7));
    Set("hWalkingOnBlock", OVXX::kNil);
    Set("hProtectionShield", OVXX::kNil);
    Set("bActive", B(true));
    // Has to be back at 1 before ApplySpeedFactor runs below, since that multiplies by it.
    // Otherwise a unit that went berserk in its last launch would start this one with the bonus
    // still applied.
    Set("nSpeedModifier", N(1.0f));
    Set("bBerserkerMode", B(false));

    Set("hCurrentPath", hPath);
    // Stores the factor slightly past the one given: 0 becomes 0.01. The tests for the path's
    // start further down therefore read the argument and not this variable, which would not equal
    // 0.
    Set("nPathFactor", N(nPathFactor.ToNumber() + 0.01f));
    // Needed before ApplySpeedFactor, which divides by it to turn a ground speed into a share of
    // the path. Read later, the unit would walk at a speed worked out from its previous path.
    Set("nPathLength", object.getAIVariable(hPath, S("PathAI"), S("nLength")));

    // onInit tests the same switch, but it runs once per unit. Testing it here as well lets the
    // switch turn ragdolls off for units that were created earlier.
    if (DebugSwitch("bRagdollDisable")) {
        Set("bRagdollOn", B(false));
    }
    // At the path's start the unit joins the queue and walks. Out of a siege
    // tower (a factor past the start) the workers jump and join when they
    // land; the kinds that do not jump walk on from that factor at once.
    const bool atStart = nPathFactor.type == AIVariable::kTypeNumber && nPathFactor.ToNumber() == 0.0f;
    // A factor that is not a number makes both flags false, so the unit is neither registered nor
    // set walking here. With 0.3, a priest kind registers and walks at once, while a worker kind
    // gets there through onStartWalkingAfterJump.
    const bool fromTower = nPathFactor.type == AIVariable::kTypeNumber && nPathFactor.ToNumber() != 0.0f;
    const AIVariable kind = Var("sSpecCharAIModelName");
    // The text is taken only from a value of string type. A null pointer keeps strcmp from being
    // called, and the unit then counts as one that does not jump.
    const char* kindName = kind.type == AIVariable::kTypeString ? kind.ToString() : nullptr;
    const bool jumps = kindName != nullptr && (std::strcmp(kindName, "CharacterWorkerAI") == 0 ||
                                               std::strcmp(kindName, "CharacterSuperWorkerAI") == 0);
    if (atStart || (fromTower && !jumps)) {
        // Registration is immediate and comes before the state change, because Walking_onEnter
        // sends onRestartCharacter to the same queue, which should know the unit by then.
        object.sendEventImmediate(hPath, S("PathQueueManagerAI"), S("onRegisterCharacter"), self,
                                  sensor.getIDAt(self, N(0.0f)));
        SendStateChange(S("Walking"));
        // ResetCharacter left this sensor off. CannotBeHit refuses hits while it is inactive, so
        // this is the point from which the unit can be hit.
        sensor.setActiveAt(self, N(0.0f), B(true));
    }

    Set("nSpeedFactor", nSpeedFactor);
    // Relies on nPathLength and nSpeedModifier, both set above, and yields the nSpeedPath that the
    // look-ahead at the end of this method uses.
    ApplySpeedFactor(nSpeedFactor);
    const float base = Var("nSpeedBase").ToNumber();
    // Keeps a zero, negative or non-finite divisor out of the walking speed. In that case the
    // kind's walking speed stays as it was and a warning is logged.
    if (base > 0.0f && std::isfinite(base)) {
        // The walking speed is the ground speed divided by nSpeedBase: factor 1 with a base of
        // 1.35 sends 1 * 2.7 / 1.35 = 2.
        object.sendEvent(self, Var("sSpecCharAIModelName"), S("onSetWalkingSpeed"),
                         N(nSpeedFactor.ToNumber() * 2.7f / base));
    } else {
        OVXX::log.warning(S("[CHARACTER] CharacterAI.onStart: nSpeedBase "), Var("nSpeedBase"),
                          S(" is not a speed, no walking speed sent"));
    }

    for (const char* name : {"tResistTable", "tCurrentResistTab"}) {
        const AIVariable t = Var(name);
        // Both tables receive the same values, so the unit starts without any shield bonus.
        // Shields later change the current table and keep tResistTable as the base to return to.
        table.setAt(t, korvaConstants::kArcaneFire, Arg(count, arguments, 3));
        table.setAt(t, korvaConstants::kArcaneWater, Arg(count, arguments, 4));
        table.setAt(t, korvaConstants::kArcaneEarth, Arg(count, arguments, 5));
        table.setAt(t, korvaConstants::kArcaneAir, Arg(count, arguments, 6));
    }
    Set("nNbPriestProtection", N(0.0f));
    object.setVisible(self, B(true));

    const AIVariable path = Var("hCurrentPath");
    const AIVariable f = Var("nPathFactor");
    // The first three of the seven results are the position on the curve; the remaining ones are
    // not used here.
    const OVXX::AIResults<7> at = shape.evaluateCurve(path, N(0.0f), f);
    object.setTranslation(self, at[0], at[1], at[2], 0);
    // Aims at the point the unit would reach in five frames. With factor 1 on a path of length 50,
    // nSpeedPath is 2.7 / 50 = 0.054; at a frame time of 0.02 the point lies 0.054 * 0.02 * 5 =
    // 0.0054 further along the path. The unit is placed first, since lookAt turns it from where it
    // stands.
    const float ahead = f.ToNumber() + application.getLastFrameTime().ToNumber() * Var("nSpeedPath").ToNumber() * 5.0f;
    const OVXX::AIResults<7> to = shape.evaluateCurve(path, N(0.0f), N(ahead));
    object.lookAt(self, to[0], to[1], to[2], 0, N(1.0f));
    AddHistoryEntry("Start");
    return 0;
}

AIVariable CharacterAI::GetMeshRagdoll() {
    // The mesh is child 0 of child 0. A unit without a first child gives nil and a warning.
    const AIVariable first = group.getSubObjectAt(GetLinkedObject(), N(0.0f));
    if (IsNil(first)) {
        OVXX::log.warning(S("[CHARACTER] CharacterAI.GetMeshRagdoll. Invalid mesh hierarchy."));
        return OVXX::kNil;
    }
    return group.getSubObjectAt(first, N(0.0f));
}

void CharacterAI::SetMeshDynamicsEnabled(bool bEnabled) {
    // A unit with ragdolls off is left alone, so callers such as ResetCharacter need no test of
    // their own. Idle is set to the opposite of enabled, so the body is either taking part in the
    // simulation or resting.
    if (!Var("bRagdollOn").IsTrue()) {
        return;
    }
    const AIVariable mesh = GetMeshRagdoll();
    if (object.hasController(mesh, N(3.0f)).IsTrue()) {
        dynamics.setCollisionsEnabled(mesh, B(bEnabled));
        dynamics.setEnabled(mesh, B(bEnabled));
        dynamics.setIdle(mesh, B(!bEnabled));
    }
}

void CharacterAI::SetupMeshRagdollCollisions(const AIVariable& hMesh) {
    // The mask holds bit 0 alone and the category holds bits 1 to 15. The two share no bit, so two
    // meshes set up this way do not match each other in either direction. Changing one loop
    // without the other gives that up.
    for (i32 bit = 0; bit < kCollisionBits; ++bit) {
        dynamics.setCollisionMaskBit(hMesh, N(static_cast<float>(bit)), B(bit == 0));
    }
    for (i32 bit = 0; bit < kCollisionBits; ++bit) {
        dynamics.setCollisionCategoryBit(hMesh, N(static_cast<float>(bit)), B(bit != 0));
    }
}

void CharacterAI::SetupSensorMasks() {
    const AIVariable self = GetLinkedObject();
    // The sensor's mask takes bits 3 to 15 and its category bits 0 to 2. As they have no bit in
    // common, the sensors of two units do not match each other; what a unit should detect needs a
    // category bit of 3 or above.
    for (i32 bit = 0; bit < kCollisionBits; ++bit) {
        sensor.setMaskBitAt(self, N(0.0f), N(static_cast<float>(bit)), B(bit >= 3));
    }
    for (i32 bit = 0; bit < kCollisionBits; ++bit) {
        sensor.setCategoryBitAt(self, N(0.0f), N(static_cast<float>(bit)), B(bit <= 2));
    }
}

// Ragdolls of 1, 3, 5... elements up to the maximum (at most 9); the
// largest becomes the one in use.
bool CharacterAI::CreateRagdolls() {
    const AIVariable self = GetLinkedObject();
    const AIVariable hMesh = GetMeshRagdoll();
    const AIVariable hScene = object.getScene(self);
    const AIVariable byLoD = Var("tRagdollElementByLoDIndex");
    const AIVariable byCount = Var("htRagdollObjectByNbRagdollElem");
    // Emptied first because a position in this table is a level of detail. Old entries in front
    // would shift the levels away from the ragdolls made below.
    table.empty(byLoD);
    // A maximum of 6 gives ragdolls of 1, 3 and 5 elements, since 7 is past it. A maximum below 1
    // gives none. fmin returns the other operand for NaN, so a NaN setting ends up at 9 and the
    // loop stays bounded.
    const float most = std::fmin(Var("nNbMaxRagDollElements").ToNumber(), kMaxRagdollElements);
    float made = 0.0f;
    AIVariable largest = OVXX::kNil;
    for (float e = 1.0f; e <= most; e += 2.0f) {
        const AIVariable r = scene.createRuntimeObject(hScene, S("EmptyRagdoll"));
        // Set up by an immediate event so that the ragdoll has received its mesh and sizes before
        // the next line suspends it.
        object.sendEventImmediate(r, S("CharacterRagdollAI"), S("onSetupRagdoll"), hMesh, N(e),
                                  Var("nRagDollElementQuality"), Var("nRagdollRotationResistance"),
                                  Var("sRagdollCharPrefix"));
        object.setSuspended(r, B(true), B(true));
        // Two lookups are filled side by side: level to element count, and element count to
        // object. Level 1 holds 3, and the key made from 3 finds the ragdoll with 3 elements.
        // Ragdoll_onEnter builds its key with the same Concat call, which keeps the spelling of
        // the number identical.
        table.add(byLoD, N(e));
        hashtable.add(byCount, AIVariable::Concat(N(e), S("")), r);
        largest = r;
        made += 1.0f;
    }
    if (made > 0.0f) {
        Set("hCurrentRagdollDaddy", largest);
    }
    // The last valid level: three ragdolls give 2. When none was made this is -1, a value that
    // RagdollUsable keeps from being used as an index.
    Set("nCurrentLoDIndex", N(made - 1.0f));
    return true;
}

// [SECTION] Reset, sound and history

void CharacterAI::ResetCharacter() {
    const AIVariable self = GetLinkedObject();
    // The ragdoll and the flood can leave the mesh displaced from its parent. Both parts of its
    // local transform are put back before the unit is used again.
    if (Var("bRagdollOn").IsTrue()) {
        const AIVariable m = GetMeshRagdoll();
        object.resetTranslation(m, 1);
        object.resetRotation(m, 1);
    }
    object.setVisible(self, B(false));
    sensor.setActiveAt(self, N(0.0f), B(false));
    SetMeshDynamicsEnabled(false);
    Set("bInTsunami", B(false));
    Set("bActive", B(false));
    // Sent before the rain fields are cleared below, so the factory receives the figures of the
    // launch that is ending. Moving it down would report a total of 0 and an entry time of -1.
    object.sendEvent(Var("hCharacterFactory"), S("CharacterFactoryAI"), S("onInRain"), B(false), Var("nCharacterIndex"),
                     Var("nTotalTimeInRain"), Var("nLastTimeEnterRain"));
    Set("nInRain", N(0.0f));
    Set("nTotalTimeInRain", N(0.0f));
    Set("nLastTimeEnterRain", N(-1.0f));
    StopBerserkerFx();
    Set("nPlayerKillerId", N(0.0f));
    sensor.setAllActive(self, B(false));
    Set("bHasAlreadyScored", B(false));

    // Has to stay above the move and the state change at the end. The values sent depend on where
    // the unit stands, and leaving the Ragdoll state clears bInTempest.
    if (Var("bInTempest").IsTrue()) {
        const OVXX::AIResults<3> at = object.getTranslation(self, N(0.0f));
        if (Var("bRagdollOn").IsTrue()) {
            const AIVariable bones = GetRagdollObjects();
            const AIVariable b = IsNil(bones)
                                     ? OVXX::kNil
                                     : hashtable.get(bones, AIVariable::Concat(Var("sRagdollCharPrefix"), S("bip")));
            if (!IsNil(b)) {
                user.sendEvent(User0(), S("AchievementsAI"), S("onUpdateRealValue"), korvaConstants::kTrophySandstorm,
                               korvaConstants::kPowerTempest, object.getDistanceToObject(b, self), N(200.0f));
            }
        } else {
            user.sendEvent(User0(), S("AchievementsAI"), S("onUpdateRealValue"), korvaConstants::kTrophySandstorm,
                           korvaConstants::kPowerTempest, N(300.0f), at[1]);
        }
    }
    // The unit is not removed from the scene. It is hidden, its sensors are off, and it is parked
    // at a height of 50000 until onStart places it on a path again.
    object.setTranslation(self, N(0.0f), N(50000.0f), N(0.0f), 0);
    // Goes last so that the steps above still find the ragdoll as it was. If the unit was flying,
    // this change also runs Ragdoll_onLeave, which switches the bodies off and releases the
    // joints.
    SendStateChange(S("Idle"));
}

void CharacterAI::PlaySound(const AIVariable& nSound, const AIVariable& bLoop, const AIVariable& nPitch) {
    AIVariable v = peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("Configuration")), S("nVolumeSFX"));
    if (v.type != AIVariable::kTypeNumber) {
        // A missing setting plays at full volume rather than silencing units.
        static bool warned = false;
        // The flag is static and so shared by all units: the warning is logged once per run and
        // not for each sound.
        if (!warned) {
            warned = true;
            OVXX::log.warning(S("[CHARACTER] CharacterAI.PlaySound: no stored nVolumeSFX, playing at 1"));
        }
        v = N(1.0f);
    }
    const AIVariable self = GetLinkedObject();
    sound.play(self, nSound, v, bLoop, N(1.0f));
    // Nil and the boolean false both mean that the pitch is left alone; any other value is handed
    // on. The pitch is set after play because it applies to the sound just started.
    if (!IsNil(nPitch) && !(nPitch.type == AIVariable::kTypeBoolean && !nPitch.IsTrue())) {
        sound.setPitch(self, nSound, nPitch);
    }
}

// Twelve values per record, only with "bDebugCharacter"; the last 1,024
// records are kept.
void CharacterAI::AddHistoryEntry(const char* sLabel) {
    if (!DebugSwitch("bDebugCharacter")) {
        return;
    }
    const AIVariable self = GetLinkedObject();
    const AIVariable h = Var("tHistory");
    // The order of these adds is the layout that onLogHistory reads by position, with the label at
    // 0, the frame count at 1 and the sensor at 2. The names in the loop below fill 3 to 11.
    table.add(h, S(sLabel));
    table.add(h, user.getAIVariable(User0(), S("MainAI"), S("nFrameCount")));
    table.add(h, sensor.isActiveAt(self, N(0.0f)));
    for (const char* name : {"nCharacterIndex", "nPathFactor", "bWaiting", "nSpeedFactor", "bActive", "bDying",
                             "bConstruct", "bBerserkerMode", "nBerserkerFxIndex"}) {
        table.add(h, Var(name));
    }
    // The limit is 12 * 1024 = 12288 values. Old values go twelve at a time, so the table keeps
    // starting at the beginning of a record; dropping a different number would shift every field
    // that onLogHistory prints.
    while (table.getSize(h) > N(kHistoryValues * kMaxHistoryRecords)) {
        for (i32 i = 0; i < SaturateCast<i32>(kHistoryValues); ++i) {
            table.removeFirst(h);
        }
    }
}

// [SECTION] Walking, waiting, restart and removal

int CharacterAI::Walking_onEnter() {
    // onBerserkerMode took the unit out of its queue, so a berserker entering this state has
    // nothing there to restart.
    if (!Var("bBerserkerMode").IsTrue()) {
        object.sendEventImmediate(Var("hCurrentPath"), S("PathQueueManagerAI"), S("onRestartCharacter"),
                                  GetLinkedObject());
    }
    return 0;
}

void CharacterAI::StartWalking() {
    if (Var("bDying").IsTrue() || Var("bConstruct").IsTrue()) {
        return;
    }
    const AIVariable self = GetLinkedObject();
    // The state decides who tells the queue. When the unit is not walking yet, the state change
    // runs Walking_onEnter, which sends onRestartCharacter. When it is already walking there is no
    // entry, so the else branch sends that event itself and also tells the factory.
    if (!(object.getAIState(self, S("CharacterAI")) == "Walking")) {
        ApplySpeedFactor(Var("nSpeedFactor"));
        SendStateChange(S("Walking"));
    } else {
        object.sendEventImmediate(Var("hCharacterFactory"), S("CharacterFactoryAI"), S("onCharacterHasRestarted"),
                                  self);
        if (!Var("bBerserkerMode").IsTrue()) {
            object.sendEventImmediate(Var("hCurrentPath"), S("PathQueueManagerAI"), S("onRestartCharacter"), self);
        }
    }
    // Cleared in both branches, so a unit told to wait does not keep the flag after it moves
    // again.
    Set("bWaiting", B(false));
}

int CharacterAI::onStartWalking(int, const AIVariable*) {
    // StartWalking makes the same test. Repeating it here keeps a dying unit from getting a
    // "StartWalking" entry in its history.
    if (Var("bDying").IsTrue()) {
        return 0;
    }
    StartWalking();
    AddHistoryEntry("StartWalking");
    return 0;
}

// A unit hit during its jump has left its queue for good: it neither joins
// it nor walks.
int CharacterAI::onStartWalkingAfterJump(int, const AIVariable*) {
    if (Var("bDying").IsTrue()) {
        return 0;
    }
    const AIVariable self = GetLinkedObject();
    // The same order as in onStart: first the queue, then the sensor, then the state, so that the
    // restart sent by Walking_onEnter concerns a registered unit.
    object.sendEventImmediate(Var("hCurrentPath"), S("PathQueueManagerAI"), S("onRegisterCharacter"), self,
                              sensor.getIDAt(self, N(0.0f)));
    sensor.setActiveAt(self, N(0.0f), B(true));
    SendStateChange(S("Walking"));
    return 0;
}

int CharacterAI::onWait(int count, const AIVariable* arguments) {
    // A berserker is outside the queue and runs past the others, so a request to wait does not
    // apply to it. The dying and the building have already left their walk.
    if (Var("bDying").IsTrue() || Var("bConstruct").IsTrue() || Var("bBerserkerMode").IsTrue()) {
        return 0;
    }
    Set("bWaiting", B(true));
    // The argument decides about the animation alone; the unit counts as waiting either way.
    const bool animate = Arg(count, arguments, 0).IsTrue();
    if (animate) {
        object.sendEvent(GetLinkedObject(), Var("sSpecCharAIModelName"), S("onWaitingAnimation"));
    }
    AddHistoryEntry(animate ? "Wait (Anim: true)" : "Wait (Anim: false)");
    return 0;
}

// The factory is told at once, but bWaiting stays set here. It is cleared when onRestart or
// StartWalking comes, or when the unit turns berserk or is launched again.
int CharacterAI::onAskToRestart(int, const AIVariable*) {
    if (Var("bDying").IsTrue() || Var("bConstruct").IsTrue() || Var("bBerserkerMode").IsTrue()) {
        return 0;
    }
    const AIVariable self = GetLinkedObject();
    object.sendEvent(self, Var("sSpecCharAIModelName"), S("onResumeWalking"));
    object.sendEventImmediate(Var("hCharacterFactory"), S("CharacterFactoryAI"), S("onCharacterNeedRestart"), self);
    Set("cAskToRestartTime", korvaGame::getElapsedInGameTime(B(false), B(false)));
    return 0;
}

int CharacterAI::onRestart(int, const AIVariable*) {
    Set("bWaiting", B(false));
    AddHistoryEntry("Restart ");
    return 0;
}

int CharacterAI::onEndPath(int, const AIVariable*) {
    SendStateChange(S("Idle"));
    AddHistoryEntry("End Path");
    return 0;
}

int CharacterAI::onIdle(int count, const AIVariable* arguments) {
    // Anything but true marks the unit as building. Within this class the mark is cleared only by
    // onStart, so it lasts for the rest of the launch and blocks waiting, restarting and the
    // resist animations.
    if (!Arg(count, arguments, 0).IsTrue()) {
        Set("bConstruct", B(true));
    }
    SendStateChange(S("Idle"));
    return 0;
}

// The unit goes back to its pool and out of its path queue, whatever road
// led it there (a no-op when it holds no entry). (nLaunch) A removal posted
// with the launch it belongs to is ignored once the unit has been taken
// back and launched again.
int CharacterAI::onDestroy(int count, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    // Tested before anything is touched. Without it, a delayed removal meant for the previous
    // launch would pull a unit off its new path.
    if (unit_kind::IsStaleRemoval(self, Arg(count, arguments, 0))) {
        return 0;
    }
    // The reset sends the rain figures to the factory before it clears them. The second onInRain
    // message further down therefore carries a total of 0 and an entry time of -1.
    ResetCharacter();
    // Immediate, so the unit has left its queue before the factory, which is told by a posted
    // event, learns that it can have the unit back.
    object.sendEventImmediate(Var("hCurrentPath"), S("PathQueueManagerAI"), S("onUnregisterCharacter"), self);
    const AIVariable factory = Var("hCharacterFactory");
    object.postEvent(factory, N(0.0f), S("CharacterFactoryAI"), S("onDestroy"), self, Var("nCharacterIndex"));
    // After the reset: the factory learns a second time that the unit is
    // out of the rain.
    object.sendEvent(factory, S("CharacterFactoryAI"), S("onInRain"), B(false), Var("nCharacterIndex"),
                     Var("nTotalTimeInRain"), Var("nLastTimeEnterRain"));
    AddHistoryEntry("onDestroy");
    return 0;
}

// Unlike onDestroy, this takes no launch number and also sends onReset to the kind's own model.
// The queue is again told before the factory.
int CharacterAI::onDestroyAtRestart(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    ResetCharacter();
    object.sendEvent(self, Var("sSpecCharAIModelName"), S("onReset"));
    object.sendEventImmediate(Var("hCurrentPath"), S("PathQueueManagerAI"), S("onUnregisterCharacter"), self);
    object.sendEvent(Var("hCharacterFactory"), S("CharacterFactoryAI"), S("onDestroy"), self, Var("nCharacterIndex"));
    AddHistoryEntry("AtRestart");
    return 0;
}

int CharacterAI::onEndGame(int count, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    const AIVariable kind = Var("sSpecCharAIModelName");
    if (Arg(count, arguments, 0).IsTrue()) {
        object.sendEvent(self, kind, S("onDefeat"));
    } else {
        const AIVariable hTower = scene.getTaggedObject(object.getScene(self), S("TowerManager"));
        // Without an object tagged "TowerManager" the level counts as having the usual finish
        // tower, and the height test below plays no part.
        const bool different =
            !IsNil(hTower) && object.getAIVariable(hTower, S("TowerAI"), S("bUseDifferentFinishTower")).IsTrue();
        const AIVariable id = sensor.getIDAt(self, N(0.0f));
        const bool human = id == korvaConstants::kSensorIDWorker || id == korvaConstants::kSensorIDPriest ||
                           id == korvaConstants::kSensorIDUrn || id == korvaConstants::kSensorIDSuperviser;
        // With a different finish tower, height decides: a human unit at 0.2 or lower gets
        // onVictory, one at 1.5 takes the falling branch. Units that are not human go to that
        // branch whatever their height.
        if (human && (!different || object.getTranslation(self, N(0.0f))[1] <= N(0.2f))) {
            object.sendEvent(self, kind, S("onVictory"));
        } else {
            StopBerserkerFx();
            // The argument asks for a fake jump after the ragdoll starts. onActivateRagDoll
            // ignores ids that are not human, so for a siege tower or a boat the visible effect
            // comes from the hit sent below.
            SendEvent(S("onActivateRagDoll"), B(true));
            // The priest's protection is its second child. It is switched off and hidden so that
            // it does not hang in the air around a falling priest.
            if (id == korvaConstants::kSensorIDPriest) {
                const AIVariable p = group.getSubObjectAt(self, N(1.0f));
                if (!IsNil(p)) {
                    OVXX::log.warning(S("Disable priest protection"));
                    object.sendEventImmediate(p, S("PriestProtectionAI"), S("onDisable"));
                    object.setVisible(p, B(false));
                }
            }
            if (!Var("bBerserkerMode").IsTrue()) {
                object.sendEventImmediate(Var("hCurrentPath"), S("PathQueueManagerAI"), S("onUnregisterCharacter"),
                                          self);
            }
            // Goes straight to the kind's model and not through this class's onHit. The unit plays
            // the hit, but bDying, the score, the killer's id and the achievement counters stay
            // untouched.
            object.sendEvent(self, kind, S("onHit"), korvaConstants::kPowerRollingStone);
        }
    }
    SendStateChange(S("cutScene"));
    return 0;
}

int CharacterAI::onLogHistory(int, const AIVariable*) {
    AddHistoryEntry("Current");
    const AIVariable h = Var("tHistory");
    // A whole division, so an incomplete record would be left out: 30 values give 2 records. The
    // table is filled only while the "bDebugCharacter" switch is on; otherwise the log shows the
    // header and no entries.
    const i32 records = OVXX::ToCount(table.getSize(h)) / SaturateCast<i32>(kHistoryValues);
    OVXX::log.message(S("History of Character "), object.getIDString(GetLinkedObject()));
    // Record order: label, frame, sensor, index, path factor, waiting,
    // speed, active, dying, construct, berserker, fx index.
    static constexpr struct {
        const char* title;
        int item;
    } kLines[] = {{"\t\tFrameCount: ", 1},  {"\t\tSensorActive: ", 2},     {"\t\tCharacter Index: ", 3},
                  {"\t\tPath Factor: ", 4}, {"\t\tWas Waiting: ", 5},      {"\t\tSpeed Factor: ", 6},
                  {"\t\tActive: ", 7},      {"\t\tConstruct: ", 9},        {"\t\tDying : ", 8},
                  {"\t\tBerserker: ", 10},  {"\t\tBerserkerFxIndex: ", 11}};
    for (i32 i = 0; i < records; ++i) {
        // Record i starts at value 12 * i, so the third one begins at 24. Position 0 is the label,
        // printed on the entry line.
        const auto r = table.getRangeAt(h, N(static_cast<float>(i) * kHistoryValues), N(kHistoryValues));
        OVXX::log.message(S("\tEntry "), r[0], S(" :"));
        for (const auto& line : kLines) {
            OVXX::log.message(S(line.title), r[line.item]);
        }
    }
    return 0;
}

// [SECTION] Speed, direction, build sensor, cut-scenes and material

namespace {

constexpr float kWalkSpeed = 2.7f;  // scene units per second at factor 1

// The type is tested first, so a string or nil is refused outright and is not converted to a
// number that would pass.
bool Finite(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber && std::isfinite(value.GetNumber());
}

float Mod360(float angle) {
    // fmod keeps the sign of its argument: 370 becomes 10 and -370 becomes -10. The result lies
    // between -360 and 360, not between 0 and 360.
    return std::fmod(angle, 360.0f);
}

// Equal modulo 360, within 1e-3.
bool SameAngle(float a, float b) {
    // The second half of the test catches pairs on either side of a full turn. For 359.9995 and 0
    // the difference is 359.9995, which is not small but lies within 1e-3 of 360, so the angles
    // count as equal.
    const float d = std::fabs(std::fmod(a - b, 360.0f));
    return d <= 1e-3f || d >= 360.0f - 1e-3f;
}

}  // namespace

void CharacterAI::ApplySpeedFactor(const AIVariable& nSpeedFactor) {
    // A factor that is not a finite number leaves the last speed in force and does not stop the
    // unit or spread NaN into its path position.
    if (!Finite(nSpeedFactor)) {
        return;
    }
    // nSpeedFactor is the unit's base and stays unchanged here, while nCurrentSpeedFactor is what
    // really applies, berserker modifier included. onInRain and onSpeedFactorChange rely on the
    // difference between the two.
    const float current = nSpeedFactor.GetNumber() * Var("nSpeedModifier").ToNumber();
    Set("nCurrentSpeedFactor", N(current));
    const float length = Var("nPathLength").ToNumber();
    const bool walkable = Var("nPathLength").type == AIVariable::kTypeNumber && std::isfinite(length) && length > 0;
    // The share of the path covered per second. Factor 1 with modifier 1.5 on a path of length 54
    // gives 1.5 * 2.7 / 54 = 0.075. A missing, zero or non-finite length gives 0, so the unit
    // stands still and nothing is divided by zero.
    Set("nSpeedPath", N(walkable ? current * kWalkSpeed / length : 0.0f));
}

AIVariable CharacterAI::RotateAngleTowards(const AIVariable& nCurrent, const AIVariable& nTarget,
                                           const AIVariable& nSpeed, const AIVariable& nDeltaTime) {
    float current = nCurrent.ToNumber();
    float target = nTarget.ToNumber();
    if (current == target) {
        return N(current);
    }
    const float step = nSpeed.ToNumber() * nDeltaTime.ToNumber();
    // Picks the short way round by lifting the smaller angle a full turn. From 350 to 10 the
    // target becomes 370, and a step of 5 gives 355. From 10 to 350 the current angle becomes 370
    // and the step gives 365. Results may thus pass 360, and callers have to compare modulo a
    // turn. One lift is made, so the angles should start within a turn of each other.
    if (std::fabs(target - current) > 180.0f) {
        if (current < target) {
            current += 360.0f;
        } else {
            target += 360.0f;
        }
    }
    // The clamp in both branches keeps a large step, after a slow frame for instance, from passing
    // the target. Without it the angle could swing around its aim and the turn might not end.
    if (target < current) {
        current -= step;
        if (current < target) {
            current = target;
        }
    } else {
        current += step;
        if (current > target) {
            current = target;
        }
    }
    return N(current);
}

int CharacterAI::onSpeedFactorChange(int count, const AIVariable* arguments) {
    const AIVariable nFactor = Arg(count, arguments, 0);
    if (!Finite(nFactor)) {
        return 0;
    }
    // Both old values have to be read before nSpeedFactor is overwritten, because their ratio
    // carries a slow-down over to the new factor. With modifier 1, a base of 2 and a current
    // factor of 1 give 0.5, so a new factor of 3 applies as 1.5.
    const float currentFactor = Var("nCurrentSpeedFactor").ToNumber();
    const float base = Var("nSpeedFactor").ToNumber();
    // If either value is 0 the ratio says nothing, or would divide by zero, so the new factor is
    // taken as it is.
    const float ratio = currentFactor != 0.0f && base != 0.0f ? currentFactor / base : 1.0f;
    Set("nSpeedFactor", nFactor);
    ApplySpeedFactor(N(nFactor.GetNumber() * ratio));
    AddHistoryEntry("SpeedFactorChange");
    const float speedBase = Var("nSpeedBase").ToNumber();
    if (speedBase > 0.0f && std::isfinite(speedBase)) {
        object.sendEvent(GetLinkedObject(), Var("sSpecCharAIModelName"), S("onSetWalkingSpeed"),
                         N(nFactor.GetNumber() * kWalkSpeed / speedBase));
    }
    return 0;
}

int CharacterAI::onChangeDirection(int count, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    const AIVariable dx = Arg(count, arguments, 0);
    const AIVariable dy = Arg(count, arguments, 1);
    const AIVariable dz = Arg(count, arguments, 2);
    // A non-finite offset would end up in the stored aim and the turn could not reach it. Siege
    // towers do not turn this way at all.
    if (!Finite(dx) || !Finite(dy) || !Finite(dz) ||
        sensor.getIDAt(self, N(0.0f)) == korvaConstants::kSensorIDSiegeTower) {
        return 0;
    }
    // The engine works out the aim: the present rotation is saved, the unit is turned at once with
    // lookAt, the resulting angles are read, and the saved rotation is put back below. The visible
    // turn then happens step by step in changeDirection_onLoop.
    const OVXX::AIResults<3> old = object.getRotation(self, N(0.0f));
    const AIVariable rx = N(Mod360(old[0].ToNumber()));
    const AIVariable ry = N(Mod360(old[1].ToNumber()));
    const AIVariable rz = N(Mod360(old[2].ToNumber()));
    const OVXX::AIResults<3> p = object.getTranslation(self, N(0.0f));
    object.lookAt(self, p[0] + dx, p[1] + dy, p[2] + dz, 0, N(1.0f));
    const OVXX::AIResults<3> aim = object.getRotation(self, N(0.0f));
    const AIVariable v = Var("vAimedOrientation");
    // Emptied first so that the table holds exactly the three angles that the loop reads from
    // position 0.
    table.empty(v);
    for (int i = 0; i < 3; ++i) {
        table.add(v, N(Mod360(aim[i].ToNumber())));
    }
    object.setRotation(self, rx, ry, rz, N(0.0f));
    // Sent after the aim is stored, since the loop of the new state reads it from its first frame.
    SendStateChange(S("changeDirection"));
    return 0;
}

int CharacterAI::changeDirection_onEnter() {
    // Kept in a variable so that the loop does not look the dictionary up on each frame.
    // frozen_onEnter fills the same variable for the same purpose.
    Set("nRunningVariablesDictionary", peltoSave::getSessionDictionary(S("RunningVariables")));
    return 0;
}

// Each angle turns toward its aim; the turn ends when all three equal
// their aims modulo 360. A speed that is not positive takes the aim at once.
int CharacterAI::changeDirection_onLoop() {
    const AIVariable self = GetLinkedObject();
    const AIVariable dt = application.getLastFrameTime();
    const auto aim = table.getRangeAt(Var("vAimedOrientation"), N(0.0f), N(3.0f));
    const OVXX::AIResults<3> r = object.getRotation(self, N(0.0f));
    const AIVariable speed = Var("nChangeDirectionRotationSpeed");
    // Without this test a speed of 0 would leave the angles where they are, and a negative one
    // would turn them away from the aim, so the state would not end.
    const bool turns = Finite(speed) && speed.GetNumber() > 0.0f;
    AIVariable n[3];
    bool reached = true;
    for (int i = 0; i < 3; ++i) {
        n[i] = turns ? RotateAngleTowards(r[i], aim[i], speed, dt) : N(aim[i].ToNumber());
        // One angle that has not arrived keeps the turn going. The comparison is modulo 360
        // because RotateAngleTowards may return, say, 365 for an aim of 5.
        reached = reached && SameAngle(n[i].ToNumber(), aim[i].ToNumber());
    }
    if (reached) {
        const bool cutScene =
            peltoSave::getSessionBool(Var("nRunningVariablesDictionary"), S("bCutsceneMode")).IsTrue();
        // A unit that was turned during a cut-scene goes back to the cut-scene state. In ordinary
        // play it ends in Idle and walks again when StartWalking is called.
        SendStateChange(S(cutScene ? "cutScene" : "Idle"));
    }
    // Runs on the last frame too, after the state change has been sent, so the unit really ends on
    // its aim.
    object.setRotation(self, n[0], n[1], n[2], N(0.0f));
    return 0;
}

int CharacterAI::onSensorCollisionBegin(int count, const AIVariable* arguments) {
    const AIVariable other = Arg(count, arguments, 1);
    // Of the sensors the unit can touch, only the worker build sensor matters here. The other
    // object must exist because the building step is told directly.
    if (Var("bDying").IsTrue() || !(Arg(count, arguments, 2) == korvaConstants::kSensorIDWorkerBuild) || IsNil(other)) {
        return 0;
    }
    const AIVariable self = GetLinkedObject();
    object.sendEvent(other, S("BuildingStepAI"), S("onCharacterEnter"), self);
    AddHistoryEntry("AskToBuild");
    if (Var("sSpecCharAIModelName") == "CharacterSuperWorkerAI") {
        // The super worker's model keeps its own reference to the building sensor; plain workers
        // get no such record here.
        object.setAIVariable(self, S("CharacterSuperWorkerAI"), S("hCurrentBuildingSensor"), other);
    }
    return 0;
}

int CharacterAI::onCutScene(int count, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    const AIVariable bOn = Arg(count, arguments, 0);
    const bool on = bOn.IsTrue();
    const AIVariable state = object.getAIState(self, S("CharacterAI"));
    // Only a walking unit enters a cut-scene and only one in a cut-scene leaves it. A frozen,
    // flying or idle unit ignores the event, so its own state runs on undisturbed. Leaving goes to
    // Walking, whose entry restarts the unit in its queue.
    if (!(on ? state == "Walking" : state == "cutScene")) {
        return 0;
    }
    // A building worker keeps building.
    if (Var("bDying").IsTrue() || IsBuildingWorker()) {
        return 0;
    }
    object.sendEvent(self, Var("sSpecCharAIModelName"), S("onCutScene"), bOn);
    AddHistoryEntry(on ? "CutSceneOn" : "CutSceneOff");
    SendStateChange(S(on ? "cutScene" : "Walking"));
    return 0;
}

int CharacterAI::onChangeMainMaterial(int count, const AIVariable* arguments) {
    object.sendEvent(GetLinkedObject(), Var("sSpecCharAIModelName"), S("onChangeMaterial"), Arg(count, arguments, 0));
    return 0;
}

// [SECTION] Hits and deaths

namespace {

bool IsHumanID(const AIVariable& id) {
    // These four ids mark the units that can go into a ragdoll here. onHit, onActivateRagDoll and
    // the tornado and tempest handlers choose their branch by it; siege towers and boats are
    // handled through their kind's model.
    return id == korvaConstants::kSensorIDWorker || id == korvaConstants::kSensorIDPriest ||
           id == korvaConstants::kSensorIDUrn || id == korvaConstants::kSensorIDSuperviser;
}

// A force or direction that is a non-finite number counts as 0; nil and
// finite numbers pass as they are.
AIVariable FiniteOrZero(const AIVariable& value, const char* what) {
    if (value.type == AIVariable::kTypeNumber && !std::isfinite(value.GetNumber())) {
        OVXX::log.error(S("[CHARACTER] CharacterAI.onHit: "), S(what), S(" is not finite, 0 used"));
        return N(0.0f);
    }
    return value;
}

}  // namespace

bool CharacterAI::IsBuildingWorker() {
    // Both parts count. A unit of another kind may have bConstruct set and can still be hit,
    // shielded or turned berserk, because the exemption belongs to the plain worker.
    return Var("bConstruct").IsTrue() && Var("sSpecCharAIModelName") == "CharacterWorkerAI";
}

bool CharacterAI::CannotBeHit() {
    // ResetCharacter and Ragdoll_onEnter switch the sensor off, so a unit in the pool or already
    // flying takes no further hit.
    return Var("bDying").IsTrue() || IsBuildingWorker() || !sensor.isActiveAt(GetLinkedObject(), N(0.0f)).IsTrue();
}

void CharacterAI::StopBerserkerFx() {
    const AIVariable index = Var("nBerserkerFxIndex");
    // -1 means that no effect is held. As the index goes back to -1 below, a second call does
    // nothing and the slot, which may belong to another unit by then, is not freed twice.
    if (index == -1.0f) {
        return;
    }
    // Only a number names an effect slot; anything else would free slot 0.
    if (index.type == AIVariable::kTypeNumber) {
        object.sendEvent(Var("hCharacterFactory"), S("CharacterFxManager"), S("onFinishBerserkerFx"), index);
    }
    Set("nBerserkerFxIndex", N(-1.0f));
}

void CharacterAI::PlayHitSound(const AIVariable& nPowerType) {
    struct Sound {
        AIVariable power;
        float sound;
        bool pitched;
    };
    // A power without a row makes no sound here. Tornado and tempest share one sound, and the bolt
    // and the fireball vary in pitch between 0.9 and 1.1 so that repeated hits do not sound the
    // same. The numbers are indices into the unit's own sounds.
    const Sound sounds[] = {{korvaConstants::kPowerBolt, 2, true},     {korvaConstants::kPowerTempest, 3, false},
                            {korvaConstants::kPowerTornado, 3, false}, {korvaConstants::kPowerCrush, 4, false},
                            {korvaConstants::kPowerRift, 5, false},    {korvaConstants::kPowerRollingStone, 6, false},
                            {korvaConstants::kPowerFireball, 7, true}, {korvaConstants::kPowerFirewall, 8, false},
                            {korvaConstants::kPowerMeteors, 9, false}};
    for (const Sound& s : sounds) {
        if (nPowerType == s.power) {
            PlaySound(N(s.sound), B(false), s.pitched ? math.random(N(0.9f), N(1.1f)) : OVXX::kNil);
            return;
        }
    }
}

// (nPlayerId, nPowerType, nPowerCount, hPower, nForce, nDirX, nDirZ)
int CharacterAI::onHit(int count, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    const AIVariable nPlayerId = Arg(count, arguments, 0);
    const AIVariable nPowerType = Arg(count, arguments, 1);
    const AIVariable nPowerCount = Arg(count, arguments, 2);
    const AIVariable hPower = Arg(count, arguments, 3);
    const AIVariable nForce = FiniteOrZero(Arg(count, arguments, 4), "nForce");
    const AIVariable nDirX = FiniteOrZero(Arg(count, arguments, 5), "nDirX");
    const AIVariable nDirZ = FiniteOrZero(Arg(count, arguments, 6), "nDirZ");

    AddHistoryEntry("Before Hit");
    // Read once, before this method changes anything. The tests for a frozen unit below need the
    // state in which the hit arrived, not the one the hit leads to.
    const AIVariable s = object.getAIState(self, S("CharacterAI"));
    if (s == "cutScene" || s == "Ragdoll" || CannotBeHit()) {
        return 0;
    }
    // Set before the first event goes out, so a second hit that arrives while this one is handled
    // is refused by CannotBeHit. A siege tower with stages left gets the flag back as false
    // further down.
    Set("bDying", B(true));
    Set("nPlayerKillerId", nPlayerId);

    const AIVariable sPlayerTag = AIVariable::Concat(S("Player"), nPlayerId);
    AIVariable hPlayer = scene.getTaggedObject(object.getScene(self), sPlayerTag);
    object.sendEvent(hPlayer, S("PowerManagerAI"), S("onPowerHasHitACharacter"), nPowerType, nPowerCount);
    const AIVariable hUser = User0();
    user.sendEvent(hUser, S("AchievementsAI"), S("onUpdateSpecificValueForAchievement"),
                   korvaConstants::kTrophyGameWorkerKills, N(1.0f), N(0.0f), B(true), B(true));
    // Credits a kill on a frozen unit, but not when the power belongs to the rain or to the
    // blizzard itself.
    if (s == "frozen" && !(nPowerType == korvaConstants::kPowerRain) &&
        !(nPowerType == korvaConstants::kPowerBlizzard) && !(nPowerType == korvaConstants::kPowerBlizzardFreeze)) {
        user.sendEvent(hUser, S("ChallengeAI"), S("onUpdateChallenge"), S("iceTruckKiller"), N(1.0f));
    }

    const AIVariable id = sensor.getIDAt(self, N(0.0f));
    const AIVariable kind = Var("sSpecCharAIModelName");
    const bool siegeTower = id == korvaConstants::kSensorIDSiegeTower;
    const bool human = IsHumanID(id);
    if (siegeTower) {
        const AIVariable d = object.getAIVariable(self, kind, S("nDestructionState"));
        const AIVariable n = object.getAIVariable(self, kind, S("nNbState"));
        const bool frozen = string.contains(s, S("frozen")).IsTrue();
        // A frozen tower with two states scores at this hit, whether or not it is the last one.
        // bHasAlreadyScored then keeps the block for dying units below from adding the same points
        // again.
        if (frozen && n == 2.0f && !Var("bHasAlreadyScored").IsTrue()) {
            const OVXX::AIResults<3> at = object.getTranslation(self, N(0.0f));
            object.sendEvent(hPlayer, S("ScoreManagerAI"), S("onUpdateScore"), at[0], at[1], at[2], kind,
                             Var("nNbPoint"), nPowerType, nPowerCount);
            Set("bHasAlreadyScored", B(true));
        }
        // States count from 0, so with 3 states the hit is the last one when the destruction state
        // is 2. Values that are not numbers count as not last, and the tower lives on.
        const bool last = d.type == AIVariable::kTypeNumber && n.type == AIVariable::kTypeNumber &&
                          d.GetNumber() == n.GetNumber() - 1.0f;
        Set("bDying", B(last));
        // A frozen tower stays in its frozen state even on the last hit; frozen_onLoop does not
        // thaw a dying unit.
        if (last && !frozen) {
            SendStateChange(S("Idle"));
        }
    }
    StopBerserkerFx();
    // These units get no sound from this shared table.
    if (!(id == korvaConstants::kSensorIDBoat) && !(id == korvaConstants::kSensorIDPriest) &&
        !(kind == "CharacterSuperWorkerAI")) {
        PlayHitSound(nPowerType);
    }

    // Tested again and not assumed, because a siege tower with stages left has had the flag
    // cleared above. Such a hit brings no score here, no removal from the queue and no report of a
    // death.
    if (Var("bDying").IsTrue()) {
        Set("bActive", B(false));
        const OVXX::AIResults<3> at = object.getTranslation(self, N(0.0f));
        hPlayer = scene.getTaggedObject(object.getScene(self), sPlayerTag);
        if (!Var("bHasAlreadyScored").IsTrue()) {
            object.sendEvent(hPlayer, S("ScoreManagerAI"), S("onUpdateScore"), at[0], at[1], at[2], kind,
                             Var("nNbPoint"), nPowerType, nPowerCount);
        }
        // A berserker left the queue when the mode began, so there is no entry to remove.
        if (!Var("bBerserkerMode").IsTrue()) {
            object.sendEventImmediate(Var("hCurrentPath"), S("PathQueueManagerAI"), S("onUnregisterCharacter"), self);
        }
        object.sendEvent(Var("hCharacterFactory"), S("CharacterFactoryAI"), S("onCharacterDead"), self);
    }

    // Delays for the posted events. Requests that need a ragdoll are posted so that they follow
    // the change to the Ragdoll state, whose entry picks the bodies and switches them on.
    const AIVariable now = N(0.0f);
    const AIVariable later = N(0.1f);
    // The push away from the power, y + 2 above the unit's feet (or the
    // given height for the rift's steep throw).
    const auto blast = [&](bool steep) {
        // Has to be set before the Ragdoll state is entered: Ragdoll_onEnter asks this power for
        // its ragdoll quality.
        Set("hCurrentRagdollPower", hPower);
        object.sendEvent(self, S("CharacterAI"), S("onActivateRagDoll"));
        const OVXX::AIResults<3> p = object.getTranslation(hPower, N(0.0f));
        const OVXX::AIResults<3> u = object.getTranslation(self, N(0.0f));
        // For a power at the origin and a unit at (3, 0, 0) the usual offset is (3, 2, 0), which
        // normalises to about (0.83, 0.55, 0). The steep one is (3, 10, 0), about (0.29, 0.96, 0),
        // so the rift throws almost straight up whatever the real heights are.
        const AIVariable dy = steep ? N(10.0f) : u[1] + 2.0f - p[1];
        const OVXX::AIResults<3> d = math.vectorNormalize(u[0] - p[0], dy, u[2] - p[2]);
        object.postEvent(self, now, S("CharacterAI"), S("onHitByBlast"), d[0], d[1], d[2], nForce);
    };
    // The stone starts the ragdoll but sends no blast, so the bodies get no added velocity from
    // here.
    if (nPowerType == korvaConstants::kPowerRollingStone) {
        Set("hCurrentRagdollPower", hPower);
        object.sendEvent(self, S("CharacterAI"), S("onActivateRagDoll"));
        object.sendEvent(self, kind, S("onHit"), nPowerType);
    } else if (nPowerType == korvaConstants::kPowerTornado || nPowerType == korvaConstants::kPowerTempest) {
        const bool tornado = nPowerType == korvaConstants::kPowerTornado;
        if (human) {
            Set("hCurrentRagdollPower", hPower);
            if (!tornado) {
                // Remembered for ResetCharacter, which reports the sandstorm value when a unit
                // caught by a tempest is taken back.
                Set("bInTempest", B(true));
            }
            SendStateChange(S("Ragdoll"));
            if (tornado) {
                object.postEvent(self, now, S("CharacterAI"), S("onRegisterInTornado"), hPower);
            } else {
                object.postEvent(self, now, S("CharacterAI"), S("onRegisterInTempest"), hPower, nPowerType);
            }
        } else if (siegeTower) {
            // The tower is first told of the hit and is registered with the power 0.1 later, so
            // its model can change its parts before they are handed over.
            object.postEvent(self, now, kind, S("onHit"), nPowerType, B(false));
            if (tornado) {
                object.postEvent(self, later, kind, S("onRegisterInTornado"), hPower, nPowerType);
            } else {
                object.postEvent(self, later, kind, S("onRegisterInTempest"), hPower);
            }
        } else {
            // A boat: its kind plays the death, as for the flood.
            object.postEvent(self, now, kind, S("onHit"), nPowerType);
        }
    } else if (nPowerType == korvaConstants::kPowerFireball || nPowerType == korvaConstants::kPowerMeteors) {
        if (Var("bRagdollOn").IsTrue()) {
            blast(false);
        }
        SendStateChange(S("Idle"));
        object.postEvent(self, now, kind, S("onHit"), nPowerType, hPower, nForce);
    } else if (nPowerType == korvaConstants::kPowerRift) {
        // Unlike the fireball, the rift does not test bRagdollOn first. onHitByBlast makes that
        // test itself, so a unit without ragdolls gets no velocity.
        blast(true);
        if (siegeTower) {
            object.sendEventImmediate(self, kind, S("onHit"), nPowerType, hPower, nForce);
        } else {
            object.postEvent(self, now, kind, S("onHit"), nPowerType, hPower, nForce);
        }
    } else if (nPowerType == korvaConstants::kPowerFlood) {
        if (human) {
            // A unit already inside the wave is given to it as one body, its mesh, with dynamics
            // switched on for that purpose. A unit outside it becomes a ragdoll and is pushed
            // along the ground direction, with 0 for the height.
            if (Var("bInTsunami").IsTrue()) {
                const AIVariable m = GetMeshRagdoll();
                if (object.hasController(m, N(3.0f)).IsTrue()) {
                    SetMeshDynamicsEnabled(true);
                    object.sendEvent(hPower, S("PowerTsunami_WaveAI"), S("onRegisterPhysicObject"), GetMeshRagdoll());
                }
            } else {
                SendStateChange(S("Ragdoll"));
                object.postEvent(self, now, S("CharacterAI"), S("onHitByBlast"), nDirX, N(0.0f), nDirZ, nForce);
            }
            object.postEvent(self, now, kind, S("onHit"), nPowerType);
        } else {
            object.postEvent(self, now, kind, S("onHit"), nPowerType, hPower, nForce);
            // Siege towers and boats are told of the hit first and of the wave 0.1 later, the same
            // order as for the tempest and the tornado.
            object.postEvent(self, later, kind, S("onRegisterInTsunami"), hPower);
        }
    } else {
        // The remaining powers need no ragdoll: the unit stops where it is, its sensor goes off
        // and its kind plays the death. A siege tower keeps both its sensor and its state, because
        // it may have stages left.
        if (!siegeTower) {
            sensor.setActiveAt(self, N(0.0f), B(false));
            SendStateChange(S("Idle"));
        }
        object.sendEventImmediate(self, kind, S("onHit"), nPowerType, hPower, nForce);
    }
    AddHistoryEntry(AIVariable::Concat(S("AfterHit"), nPowerType).ToString());
    return 0;
}

// (nFire, nWater, nEarth, nAir): the super priest's own resistances.
int CharacterAI::onSetBaseResistance(int count, const AIVariable* arguments) {
    // Other kinds keep the resistances given to onStart. Both tables are written, so current and
    // base are equal afterwards.
    if (!(Var("sSpecCharAIModelName") == "CharacterSuperPriestAI")) {
        return 0;
    }
    for (const char* name : {"tResistTable", "tCurrentResistTab"}) {
        const AIVariable t = Var(name);
        table.setAt(t, korvaConstants::kArcaneFire, Arg(count, arguments, 0));
        table.setAt(t, korvaConstants::kArcaneWater, Arg(count, arguments, 1));
        table.setAt(t, korvaConstants::kArcaneEarth, Arg(count, arguments, 2));
        table.setAt(t, korvaConstants::kArcaneAir, Arg(count, arguments, 3));
    }
    return 0;
}

// [SECTION] Shields, berserker mode and resistance

namespace {

// The order fire, water, earth, air matches the order of the bonus arguments in
// onAddShieldProtection, which pairs index i with argument 1 + i. Reordering the array would give
// a bonus to the wrong arcane.
const AIVariable* Arcanes() {
    static const AIVariable kArcanes[] = {korvaConstants::kArcaneFire, korvaConstants::kArcaneWater,
                                          korvaConstants::kArcaneEarth, korvaConstants::kArcaneAir};
    return kArcanes;
}

}  // namespace

// (hShield, nFireBonus, nWaterBonus, nEarthBonus, nAirBonus): the base
// plus this shield's bonus, so a second shield replaces the first.
int CharacterAI::onAddShieldProtection(int count, const AIVariable* arguments) {
    // Recorded before the early return, so the reference is kept even for a building worker, whose
    // resistances stay as they are.
    Set("hProtectionShield", Arg(count, arguments, 0));
    if (IsBuildingWorker() || Var("bDying").IsTrue()) {
        return 0;
    }
    const AIVariable base = Var("tResistTable");
    const AIVariable current = Var("tCurrentResistTab");
    for (int i = 0; i < 4; ++i) {
        const AIVariable arcane = Arcanes()[i];
        // Computed from the base and not from the current value. With a base of 20, a shield of 30
        // gives 50; a second shield of 10 then gives 30 and not 60.
        table.setAt(current, arcane, table.getAt(base, arcane) + Arg(count, arguments, 1 + i));
    }
    return 0;
}

// (hShield): the base resistances come back whichever shield is left.
int CharacterAI::onRemoveShieldProtection(int count, const AIVariable* arguments) {
    const AIVariable hShield = Arg(count, arguments, 0);
    const AIVariable recorded = Var("hProtectionShield");
    // Objects are compared by their id strings. The reference is dropped only if the recorded
    // shield is the one going away, so removing an older shield does not make the unit forget a
    // newer one.
    if (!IsNil(recorded) && !IsNil(hShield) && object.getIDString(recorded) == object.getIDString(hShield)) {
        Set("hProtectionShield", OVXX::kNil);
    }
    const AIVariable base = Var("tResistTable");
    const AIVariable current = Var("tCurrentResistTab");
    for (int i = 0; i < 4; ++i) {
        table.setAt(current, Arcanes()[i], table.getAt(base, Arcanes()[i]));
    }
    return 0;
}

int CharacterAI::onProtectByShield(int, const AIVariable*) {
    // The sound needs a priest behind it: either priests are counted as protecting the unit, or
    // the unit is a priest itself. The history entry is written in both cases.
    if (Var("nNbPriestProtection") > N(0.0f) || Var("sSpecCharAIModelName") == "CharacterPriestAI") {
        PlaySound(N(13.0f), B(false), OVXX::kNil);
    }
    AddHistoryEntry("ProtectByShield");
    return 0;
}

// (nSpeedBonus, percent)
int CharacterAI::onBerserkerMode(int count, const AIVariable* arguments) {
    // Within this class only onStart ends the mode, so it can begin once per launch. That also
    // means the modifier is still 1 when it is replaced below.
    if (Var("bDying").IsTrue() || IsBuildingWorker() || Var("bBerserkerMode").IsTrue()) {
        return 0;
    }
    AIVariable bonus = Arg(count, arguments, 0);
    if (bonus.type != AIVariable::kTypeNumber || !std::isfinite(bonus.GetNumber())) {
        OVXX::log.error(S("[CHARACTER] CharacterAI.onBerserkerMode: speed bonus "), bonus,
                        S(" is not a finite number, 0 used"));
        bonus = N(0.0f);
    }
    // The bonus is a percentage: 50 gives 1 + 50 / 100 = 1.5.
    Set("nSpeedModifier", N(1.0f + bonus.GetNumber() / 100.0f));
    // Starts from the speed in force and not from the base, so a slow-down is kept. A current
    // factor of 0.8 with modifier 1.5 becomes 1.2. The modifier must be set first, as
    // ApplySpeedFactor reads it.
    ApplySpeedFactor(Var("nCurrentSpeedFactor"));
    Set("bBerserkerMode", B(true));
    // The unit leaves its queue here and runs on by itself, so a wait ordered by that queue no
    // longer holds. From now on the bBerserkerMode tests elsewhere keep it from sending queue
    // messages.
    Set("bWaiting", B(false));
    const AIVariable self = GetLinkedObject();
    object.sendEventImmediate(Var("hCurrentPath"), S("PathQueueManagerAI"), S("onUnregisterCharacter"), self);
    object.sendEvent(self, Var("sSpecCharAIModelName"), S("onBerserkerMode"));
    object.sendEventImmediate(Var("hCharacterFactory"), S("CharacterFxManager"), S("onTriggerBerserkerFx"), self,
                              N(1.0f));
    AddHistoryEntry("BerserkerMode");
    return 0;
}

// (nPowerType, bOnce, nArcane)
int CharacterAI::onPlayResistAnim(int count, const AIVariable* arguments) {
    if (Var("bDying").IsTrue() || Var("bConstruct").IsTrue() || Var("bBerserkerMode").IsTrue()) {
        return 0;
    }
    const AIVariable nPowerType = Arg(count, arguments, 0);
    const bool once = Arg(count, arguments, 1).IsTrue();
    const AIVariable nArcane = Arg(count, arguments, 2);
    object.sendEvent(GetLinkedObject(), Var("sSpecCharAIModelName"), S("onPlayResistAnim"), nPowerType, B(once));
    const AIVariable shield = Var("hProtectionShield");
    // The shield shows its effect for each power except the rolling stone; the unit's own resist
    // animation is requested in both cases.
    if (!IsNil(shield) && !(nPowerType == korvaConstants::kPowerRollingStone)) {
        object.sendEvent(shield, S("PriestProtectionAI"), S("onStartResistEffect"), nArcane);
    }
    AIVariable entry = AIVariable::Concat(S("Character Play Resist("), nPowerType);
    entry = AIVariable::Concat(entry, S(once ? "/true/" : "/false/"));
    entry = AIVariable::Concat(AIVariable::Concat(entry, nArcane), S(")"));
    AddHistoryEntry(entry.ToString());
    return 0;
}

// (nPowerType)
int CharacterAI::onStopResistAnim(int count, const AIVariable* arguments) {
    if (Var("bDying").IsTrue() || Var("bConstruct").IsTrue() || Var("bBerserkerMode").IsTrue()) {
        return 0;
    }
    const AIVariable nPowerType = Arg(count, arguments, 0);
    object.sendEvent(GetLinkedObject(), Var("sSpecCharAIModelName"), S("onStopResistAnim"), nPowerType);
    AddHistoryEntry(AIVariable::Concat(S("StopResistAnim "), nPowerType).ToString());
    return 0;
}

// [SECTION] Freezing, rain and flood

namespace {

// The player object of the id: the scene object tagged "Player" .. id.
AIVariable PlayerObject(const AIVariable& hUnit, const AIVariable& nPlayerID) {
    return scene.getTaggedObject(object.getScene(hUnit), AIVariable::Concat(S("Player"), nPlayerID));
}

// Tells the blizzard (its first AI model) that the unit stopped being
// frozen.
void TellFrostStop(const AIVariable& hPower, const AIVariable& hUnit) {
    object.sendEvent(hPower, object.getAIModelNameAt(hPower, N(0.0f)), S("onCharacterFrostStop"), hUnit);
}

}  // namespace

// (hPower, nDuration, nPowerID, nPlayerID)
int CharacterAI::onFreeze(int count, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    const AIVariable hPower = Arg(count, arguments, 0);
    const AIVariable nDuration = Arg(count, arguments, 1);
    // A dying unit does not enter the frozen state, so frozen_onLeave would not run for this
    // freeze. The power is answered here so that it does not go on counting the unit as frozen.
    if (Var("bDying").IsTrue()) {
        TellFrostStop(hPower, self);
        return 0;
    }
    // The thaw waits until the elapsed time is greater than the duration. With NaN or infinity
    // that comparison stays false and the unit would remain frozen.
    if (!Finite(nDuration)) {
        OVXX::log.error(S("[CHARACTER] CharacterAI.onFreeze: the duration is not a finite number"));
        return 0;
    }
    Set("hFrozenPower", hPower);
    // The clock starts at 0 for each freeze, so a new one does not inherit the time spent in the
    // last.
    Set("nFrozenTime", N(0.0f));
    SendStateChange(S("frozen"));
    Set("nFrozenDuration", nDuration);
    object.sendEvent(PlayerObject(self, Arg(count, arguments, 3)), S("ScoreManagerAI"), S("onPowerHit"),
                     korvaConstants::kPowerBlizzardFreeze, Arg(count, arguments, 2));
    PlaySound(N(11.0f), B(false), OVXX::kNil);
    AddHistoryEntry("Freeeze!");
    return 0;
}

int CharacterAI::frozen_onEnter() {
    const AIVariable self = GetLinkedObject();
    object.sendEvent(self, Var("sSpecCharAIModelName"), S("onFrozen"));
    Set("nRunningVariablesDictionary", peltoSave::getSessionDictionary(S("RunningVariables")));
    if (!Var("bBerserkerMode").IsTrue()) {
        // At once, so that the units behind do not wait for this one.
        object.sendEventImmediate(Var("hCurrentPath"), S("PathQueueManagerAI"), S("onCharacterStopByPower"), self);
    }
    return 0;
}

// The freeze runs down outside cut-scenes and ends on the first frame past
// its duration; a dying unit stays.
int CharacterAI::frozen_onLoop() {
    if (!peltoSave::getSessionBool(Var("nRunningVariablesDictionary"), S("bCutsceneMode")).IsTrue()) {
        const AIVariable dt = application.getLastFrameTime();
        // A frame time that is not finite adds nothing. Once NaN got into the sum, the comparison
        // below could not become true again.
        Set("nFrozenTime", N(Var("nFrozenTime").ToNumber() + (Finite(dt) ? dt.GetNumber() : 0.0f)));
    }
    // Strictly greater, so a duration of 3 still holds at exactly 3 and ends on the next frame
    // that adds time. The speed is restored only after the request to walk has been sent.
    if (Var("nFrozenTime").ToNumber() > Var("nFrozenDuration").ToNumber() && !Var("bDying").IsTrue()) {
        object.sendEvent(GetLinkedObject(), Var("sSpecCharAIModelName"), S("onEndFrozen"));
        SendStateChange(S("Walking"));
        // Still in rain: the rain's speed stays.
        if (Var("nInRain").ToNumber() <= 0.0f) {
            ApplySpeedFactor(Var("nSpeedFactor"));
        }
        PlaySound(N(12.0f), B(false), OVXX::kNil);
    }
    return 0;
}

int CharacterAI::frozen_onLeave() {
    // Placed in the state's exit so that the blizzard is told whichever way the freeze ends, by
    // the thaw or by a hit that moves the unit to another state.
    TellFrostStop(Var("hFrozenPower"), GetLinkedObject());
    user.sendEvent(User0(), S("AchievementsAI"), S("onSpecificUpdateForAchievementCoop"), Var("nPlayerKillerId"));
    return 0;
}

// (bAffected, nSlowRatio, nPowerID, nPlayerID): every area counts and
// wets; the first affected area entered slows and tells the factory.
int CharacterAI::onInRain(int count, const AIVariable* arguments) {
    if (Var("bDying").IsTrue()) {
        return 0;
    }
    const AIVariable self = GetLinkedObject();
    const AIVariable bAffected = Arg(count, arguments, 0);
    const AIVariable nSlowRatio = Arg(count, arguments, 1);
    const AIVariable nPowerID = Arg(count, arguments, 2);
    const bool affected = bAffected.type == AIVariable::kTypeBoolean && bAffected.IsTrue();
    // Refused before the counter moves. The matching exit may then find a count of 0, a case
    // onOutOfRain accepts without changing anything.
    if (affected && !Finite(nSlowRatio)) {
        OVXX::log.error(S("[CHARACTER] CharacterAI.onInRain: the slow ratio is not a finite number"));
        return 0;
    }
    // fmax lifts a negative count to 0, and it also turns NaN into 0, so the counter is repaired
    // before it goes up by one.
    const float inRain = std::fmax(Var("nInRain").ToNumber(), 0.0f) + 1.0f;
    Set("nInRain", N(inRain));
    if (affected) {
        if (inRain == 1.0f) {
            Set("nLastTimeEnterRain", korvaGame::getElapsedInGameTime(B(false), B(false)));
            object.sendEvent(Var("hCharacterFactory"), S("CharacterFactoryAI"), S("onInRain"), B(true),
                             Var("nCharacterIndex"), Var("nTotalTimeInRain"), Var("nLastTimeEnterRain"));
            // Worked out from the base factor. With a base of 1 and a ratio of 0.5 the slowed
            // factor is 0.5, which is applied if the unit is currently faster than that.
            const float slowed = Var("nSpeedFactor").ToNumber() * nSlowRatio.GetNumber();
            // A stronger slow-down already in force stays.
            if (slowed < Var("nCurrentSpeedFactor").ToNumber()) {
                ApplySpeedFactor(N(slowed));
            }
        }
        const AIVariable hPlayer = PlayerObject(self, Arg(count, arguments, 3));
        object.sendEvent(hPlayer, S("PowerManagerAI"), S("onPowerHasHitACharacter"), korvaConstants::kPowerRain,
                         nPowerID);
        object.sendEvent(hPlayer, S("ScoreManagerAI"), S("onPowerHit"), korvaConstants::kPowerRain, nPowerID);
    }
    object.sendEvent(self, Var("sSpecCharAIModelName"), S("onStartWet"));
    AddHistoryEntry("InRain");
    return 0;
}

// The last area left restores the speed (a frozen unit's at its thaw) and
// tells the factory. The counter never goes below 0: an exit with none
// counted changes nothing.
int CharacterAI::onOutOfRain(int, const AIVariable*) {
    if (Var("bDying").IsTrue()) {
        return 0;
    }
    const float inRain = Var("nInRain").ToNumber();
    // Written as a negated comparison so that NaN takes this branch as well and is reset to 0.
    if (!(inRain > 0.0f)) {
        Set("nInRain", N(0.0f));
        return 0;
    }
    Set("nInRain", N(inRain - 1.0f));
    // While areas overlap the unit stays slowed and wet: going from 2 to 1 stops here, and only
    // going from 1 to 0 runs the rest.
    if (inRain - 1.0f != 0.0f) {
        return 0;
    }
    const AIVariable self = GetLinkedObject();
    // A frozen unit is skipped because frozen_onLoop applies the base speed at the thaw, once it
    // finds the rain counter at 0.
    if (!(object.getAIState(self, S("CharacterAI")) == "frozen")) {
        ApplySpeedFactor(Var("nSpeedFactor"));
    }
    // An entry at game time 0 counts.
    const AIVariable entered = Var("nLastTimeEnterRain");
    // An entry at 12 and an exit at 15.5 give 3.5. The value -1 fails the test, so a missing entry
    // leads to the warning and not to a time that is too long by one.
    if (Finite(entered) && entered.GetNumber() >= 0.0f) {
        Set("nTotalTimeInRain",
            N(korvaGame::getElapsedInGameTime(B(false), B(false)).ToNumber() - entered.GetNumber()));
    } else {
        OVXX::log.warning(
            S("[Challenges] something went wrong : the character has exited the rain without entering it..."));
    }
    object.sendEvent(Var("hCharacterFactory"), S("CharacterFactoryAI"), S("onInRain"), B(false), Var("nCharacterIndex"),
                     Var("nTotalTimeInRain"), Var("nLastTimeEnterRain"));
    // Cleared after the factory has been told, so that the message still carries the time of
    // entry.
    Set("nLastTimeEnterRain", N(-1.0f));
    object.sendEvent(self, Var("sSpecCharAIModelName"), S("onStopWet"));
    AddHistoryEntry("Outta Rain!");
    return 0;
}

// The entry tests bConstruct alone, the exit the building worker.
int CharacterAI::onEnterTsunami(int, const AIVariable*) {
    if (Var("bDying").IsTrue() || Var("bConstruct").IsTrue()) {
        return 0;
    }
    SendStateChange(S("Idle"));
    object.sendEvent(GetLinkedObject(), Var("sSpecCharAIModelName"), S("onEnterTsunami"));
    // onHit reads this flag when the flood strikes: it decides whether the unit's mesh is handed
    // to the wave or the unit becomes a ragdoll.
    Set("bInTsunami", B(true));
    AddHistoryEntry("Enter Tsunami");
    return 0;
}

int CharacterAI::onExitTsunami(int, const AIVariable*) {
    if (Var("bDying").IsTrue() || IsBuildingWorker()) {
        return 0;
    }
    object.sendEvent(GetLinkedObject(), Var("sSpecCharAIModelName"), S("onExitTsunami"));
    // Clears the flag but sends no state change, so a unit put into Idle by the entry is not set
    // walking from here.
    Set("bInTsunami", B(false));
    AddHistoryEntry("Exit Tsunami");
    return 0;
}

// [SECTION] Ragdolls

namespace {

constexpr const char* kStoneJoint = "ch_workman_neutral_StoneBloc";
// Values for the space argument of the transform calls. Bodies and joints are read and written in
// kGlobal on both sides, so a pose can be copied without conversion; ReleaseJoint writes its zeros
// in kLocal.
constexpr float kGlobal = 0.0f;
constexpr float kLocal = 2.0f;

// Workers and urn carriers place their carried object through its joint.
bool CarriesByJoint(const AIVariable& kind) {
    // The super worker is left out on purpose in the callers: its carried object is moved as a
    // whole and not through a joint.
    return kind == "CharacterWorkerAI" || kind == "CharacterUrn";
}

// Releases a skeleton joint back to its animation.
void ReleaseJoint(const AIVariable& hMesh, const AIVariable& sJoint) {
    // The last argument is the weight of the custom pose. Here it is 0, so the animation has the
    // joint to itself again; Ragdoll_onLoop passes 1, which lets the body decide.
    shape.setSkeletonJointCustomTranslation(hMesh, sJoint, N(0.0f), N(0.0f), N(0.0f), N(kLocal), N(0.0f));
    shape.setSkeletonJointCustomRotation(hMesh, sJoint, N(0.0f), N(0.0f), N(0.0f), N(kLocal), N(0.0f));
}

// Idle takes the opposite value of the other switches, so a body that is off also rests.
void SetBodyPhysics(const AIVariable& hBody, bool bOn) {
    dynamics.setEnabled(hBody, B(bOn));
    dynamics.setCollisionsEnabled(hBody, B(bOn));
    dynamics.setGravityEnabled(hBody, B(bOn));
    dynamics.setIdle(hBody, B(!bOn));
    dynamics.setPositionLimitsEnabled(hBody, B(bOn));
}

// A finite number, or 0 (logged when it was a number that is not finite).
float FiniteNumber(const AIVariable& value, const char* handler) {
    if (value.type != AIVariable::kTypeNumber) {
        return 0.0f;
    }
    if (!std::isfinite(value.GetNumber())) {
        OVXX::log.error(S("[CHARACTER] CharacterAI."), S(handler), S(": a value is not finite, 0 used"));
        return 0.0f;
    }
    return value.GetNumber();
}

float Random(float low, float high) {
    return math.random(N(low), N(high)).ToNumber();
}

void SetLinearVelocity(const AIVariable& hBody, float x, float y, float z) {
    dynamics.setLinearVelocity(hBody, N(x), N(y), N(z), N(kGlobal));
}

}  // namespace

AIVariable CharacterAI::GetRagdollObjects() {
    // The table maps joint names to physical bodies and belongs to the ragdoll chosen at the
    // moment. Its contents change when Ragdoll_onEnter picks another level of detail, so callers
    // ask for it each time and keep no copy of the handle.
    const AIVariable daddy = Var("hCurrentRagdollDaddy");
    if (IsNil(daddy)) {
        return OVXX::kNil;
    }
    return object.getAIVariable(daddy, S("CharacterRagdollAI"), S("htRagDollObjects"));
}

bool CharacterAI::RagdollUsable() {
    // A unit without any level of detail has no ragdoll to use.
    return Var("bRagdollOn").IsTrue() && table.getSize(Var("tRagdollElementByLoDIndex")) > N(0.0f);
}

AIVariable CharacterAI::ChooseRagdollLoD(const AIVariable& hPower) {
    // The power's quality and the factory's are multiplied, and one that is missing counts as 1.
    // With five levels the last index is 4: qualities of 0.5 and 0.9 give 0.45, then 1.8, rounded
    // down to level 1, the ragdoll with 3 elements. A product of 1 gives level 4 with 9 elements.
    float q = 1.0f;
    if (!IsNil(hPower)) {
        const AIVariable v =
            object.getAIVariable(hPower, object.getAIModelNameAt(hPower, N(0.0f)), S("nRagdollQuality"));
        if (v.type == AIVariable::kTypeNumber) {
            q = v.GetNumber();
        }
    }
    const AIVariable f =
        object.getAIVariable(Var("hCharacterFactory"), S("CharacterFactoryAI"), S("nNextCharacterRagdollQuality"));
    q *= f.type == AIVariable::kTypeNumber ? f.GetNumber() : 1.0f;
    // A non-finite quality falls back to the simplest ragdoll, so it does not produce an invalid
    // index.
    if (!std::isfinite(q)) {
        q = 0.0f;
    }
    // Needs at least one level, otherwise this is -1. Ragdoll_onEnter makes sure of that with
    // RagdollUsable before calling.
    const float last = table.getSize(Var("tRagdollElementByLoDIndex")).ToNumber() - 1.0f;
    return math.floor(math.interpolate(N(0.0f), N(last), N(q)));
}

void CharacterAI::SetRagdollEnabled(bool bOn) {
    const AIVariable mesh = GetMeshRagdoll();
    const AIVariable bodies = GetRagdollObjects();
    const i32 count = IsNil(bodies) ? 0 : OVXX::ToCount(hashtable.getSize(bodies));
    for (i32 i = 0; i < count; ++i) {
        const AIVariable body = hashtable.getAt(bodies, N(static_cast<float>(i)));
        const AIVariable joint = hashtable.getKeyAt(bodies, N(static_cast<float>(i)));
        SetBodyPhysics(body, bOn);
        // When switched on, each body takes the pose its joint has in the animation at that
        // moment, so the fall starts without a jump in the picture. When switched off, the joint
        // is released to the animation. The table's key is the joint's name, which ties the two
        // together.
        if (bOn) {
            const OVXX::AIResults<3> t = shape.getSkeletonJointTranslation(mesh, joint, N(kGlobal));
            object.setTranslation(body, t[0], t[1], t[2], 0);
            const OVXX::AIResults<3> r = shape.getSkeletonJointRotation(mesh, joint, N(kGlobal));
            object.setRotation(body, r[0], r[1], r[2], N(kGlobal));
        } else {
            ReleaseJoint(mesh, joint);
        }
    }
    SetSecondaryObjectRagdoll(bOn);
}

void CharacterAI::SetSecondaryObjectRagdoll(bool bOn) {
    const AIVariable hSecondary = Var("hSecondaryObject");
    const AIVariable hTwin = Var("hSecondaryDynamicObject");
    // An animated carried object has no body to follow, and a missing twin leaves nothing to
    // simulate. Both cases end here.
    if (Var("bSecObjectUseAnimation").IsTrue() || IsNil(hSecondary) || IsNil(hTwin)) {
        return;
    }
    const AIVariable kind = Var("sSpecCharAIModelName");
    if (bOn) {
        // Only workers, urn carriers and super workers have a twin.
        if (CarriesByJoint(kind)) {
            const OVXX::AIResults<3> t = shape.getSkeletonJointTranslation(hSecondary, S(kStoneJoint), N(kGlobal));
            const OVXX::AIResults<3> r = shape.getSkeletonJointRotation(hSecondary, S(kStoneJoint), N(kGlobal));
            object.setTranslation(hTwin, t[0], t[1], t[2], 0);
            object.setRotation(hTwin, r[0], r[1], r[2], N(kGlobal));
        } else if (kind == "CharacterSuperWorkerAI") {
            // The super worker's object loses its animation channel first, because Ragdoll_onLoop
            // sets its position and rotation on every frame and a running animation would work
            // against that.
            animation.setObjectChannel(hSecondary, S("None"));
            const OVXX::AIResults<3> t = object.getTranslation(hSecondary, N(kGlobal));
            const OVXX::AIResults<3> r = object.getRotation(hSecondary, N(kGlobal));
            object.setTranslation(hTwin, t[0], t[1], t[2], 0);
            object.setRotation(hTwin, r[0], r[1], r[2], N(kGlobal));
        }
    } else if (CarriesByJoint(kind)) {
        ReleaseJoint(hSecondary, S(kStoneJoint));
    }
    // For the carried object the physics goes on after the placing, so the twin starts from the
    // object's pose.
    SetBodyPhysics(hTwin, bOn);
}

int CharacterAI::Ragdoll_onEnter() {
    // Handlers may ask for this state without knowing whether the unit has ragdolls; such a unit
    // ends up in Idle.
    if (!RagdollUsable()) {
        SendStateChange(S("Idle"));
        return 0;
    }
    const AIVariable self = GetLinkedObject();
    const AIVariable kind = Var("sSpecCharAIModelName");
    if (kind == "CharacterUrn") {
        object.sendEvent(self, kind, S("onUrnFalling"));
    }
    object.sendEvent(self, kind, S("onStopAnim"));
    // The sensor goes off for the flight, which by CannotBeHit also means that no other power can
    // hit the unit.
    sensor.setActiveAt(self, N(0.0f), B(false));
    // The level leads to the element count and the count to the object: level 1, then 3 elements,
    // then the ragdoll stored under 3.
    const AIVariable lod = ChooseRagdollLoD(Var("hCurrentRagdollPower"));
    Set("nCurrentLoDIndex", lod);
    const AIVariable n = table.getAt(Var("tRagdollElementByLoDIndex"), lod);
    Set("nCurrentNbRagdollElements", n);
    Set("hCurrentRagdollDaddy", hashtable.get(Var("htRagdollObjectByNbRagdollElem"), AIVariable::Concat(n, S(""))));
    // Must come after hCurrentRagdollDaddy is set, since the bodies are fetched through it. In the
    // other order the previous ragdoll's bodies would be switched on.
    SetRagdollEnabled(true);
    object.sendEvent(Var("hCharacterFactory"), S("CharacterFactoryAI"), S("onRegisterRagdollCharacter"), self);
    return 0;
}

// The skeleton follows the bodies.
int CharacterAI::Ragdoll_onLoop() {
    if (!RagdollUsable()) {
        return 0;
    }
    const AIVariable mesh = GetMeshRagdoll();
    const AIVariable bodies = GetRagdollObjects();
    const i32 count = IsNil(bodies) ? 0 : OVXX::ToCount(hashtable.getSize(bodies));
    // The reverse of the setup in SetRagdollEnabled: there the joints placed the bodies, here the
    // simulated bodies drive the joints, matched by the same keys and with full weight.
    for (i32 i = 0; i < count; ++i) {
        const AIVariable body = hashtable.getAt(bodies, N(static_cast<float>(i)));
        const AIVariable joint = hashtable.getKeyAt(bodies, N(static_cast<float>(i)));
        const OVXX::AIResults<3> t = object.getTranslation(body, N(kGlobal));
        const OVXX::AIResults<3> r = object.getRotation(body, N(kGlobal));
        shape.setSkeletonJointCustomTranslation(mesh, joint, t[0], t[1], t[2], N(kGlobal), N(1.0f));
        shape.setSkeletonJointCustomRotation(mesh, joint, r[0], r[1], r[2], N(kGlobal), N(1.0f));
    }
    const AIVariable hSecondary = Var("hSecondaryObject");
    const AIVariable hTwin = Var("hSecondaryDynamicObject");
    if (!IsNil(hSecondary) && !IsNil(hTwin) && !Var("bSecObjectUseAnimation").IsTrue()) {
        const AIVariable kind = Var("sSpecCharAIModelName");
        const OVXX::AIResults<3> t = object.getTranslation(hTwin, N(kGlobal));
        const OVXX::AIResults<3> r = object.getRotation(hTwin, N(kGlobal));
        // The carried object follows its twin in the way its kind requires, by the stone joint or
        // by moving the whole object.
        if (CarriesByJoint(kind)) {
            shape.setSkeletonJointCustomTranslation(hSecondary, S(kStoneJoint), t[0], t[1], t[2], N(kGlobal), N(1.0f));
            shape.setSkeletonJointCustomRotation(hSecondary, S(kStoneJoint), r[0], r[1], r[2], N(kGlobal), N(1.0f));
        } else if (kind == "CharacterSuperWorkerAI") {
            object.setTranslation(hSecondary, t[0], t[1], t[2], 0);
            object.setRotation(hSecondary, r[0], r[1], r[2], N(kGlobal));
        }
    }
    return 0;
}

int CharacterAI::Ragdoll_onLeave() {
    if (!RagdollUsable()) {
        return 0;
    }
    // Runs while hCurrentRagdollDaddy still names the ragdoll that flew, so the bodies switched
    // off are the ones that were switched on.
    SetRagdollEnabled(false);
    Set("bInTempest", B(false));
    const AIVariable hSecondary = Var("hSecondaryObject");
    // Done here as well because SetSecondaryObjectRagdoll returns early for an animated object and
    // then leaves the joint alone.
    if (!IsNil(hSecondary) && CarriesByJoint(Var("sSpecCharAIModelName"))) {
        ReleaseJoint(hSecondary, S(kStoneJoint));
    }
    const AIVariable self = GetLinkedObject();
    object.sendEvent(Var("hCharacterFactory"), S("CharacterFactoryAI"), S("onUnregisterRagdollCharacter"), self);
    return 0;
}

// (bFakeJump)
int CharacterAI::onActivateRagDoll(int count, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    if (!IsHumanID(sensor.getIDAt(self, N(0.0f)))) {
        return 0;
    }
    SendStateChange(S("Ragdoll"));
    if (Arg(count, arguments, 0).IsTrue()) {
        // Delayed by 0.1 so that the Ragdoll state has been entered and its bodies are switched on
        // when the jump gives them a velocity.
        object.postEvent(self, N(0.1f), S("CharacterAI"), S("onFakeJump"));
    }
    return 0;
}

// (bOn)
int CharacterAI::onEnableRagdoll(int count, const AIVariable* arguments) {
    if (!IsOneOf(Var("sSpecCharAIModelName"), kRagdollKinds, std::size(kRagdollKinds))) {
        return 0;
    }
    const bool on = Arg(count, arguments, 0).IsTrue();
    // Changes the flag but creates nothing. A unit for which onInit made no ragdolls still fails
    // RagdollUsable after being switched on here.
    Set("bRagdollOn", B(on));
    OVXX::log.message(S("Ragdoll: "), S(on ? "true" : "false"));
    return 0;
}

int CharacterAI::onChangeRagdollQuality(int, const AIVariable*) {
    return 0;
}

// [SECTION] Air, blast and velocity reactions

AIVariable CharacterAI::RootBody() {
    // Nil has several causes, among them ragdolls switched off and no ragdoll chosen, so callers
    // have to test the result. The root's key is the unit's prefix followed by "bip"; a prefix of
    // "x_" would look for "x_bip".
    if (!Var("bRagdollOn").IsTrue()) {
        return OVXX::kNil;
    }
    const AIVariable bodies = GetRagdollObjects();
    if (IsNil(bodies)) {
        return OVXX::kNil;
    }
    return hashtable.get(bodies, AIVariable::Concat(Var("sRagdollCharPrefix"), S("bip")));
}

bool CharacterAI::CarriedObjectIsLoose() {
    // The twin may be given a velocity only when the carried object exists, has a twin, is visible
    // and is not animated. Hidden means the unit is not carrying it, and a stray body should not
    // fly off.
    const AIVariable hSecondary = Var("hSecondaryObject");
    return !IsNil(hSecondary) && !IsNil(Var("hSecondaryDynamicObject")) && object.isVisible(hSecondary).IsTrue() &&
           !Var("bSecObjectUseAnimation").IsTrue();
}

// (nPowerType, hTornado)
int CharacterAI::onEnterTornado(int count, const AIVariable* arguments) {
    const AIVariable nPowerType = Arg(count, arguments, 0);
    const AIVariable hTornado = Arg(count, arguments, 1);
    if (!(nPowerType == korvaConstants::kPowerTornado) || Var("bConstruct").IsTrue()) {
        return 0;
    }
    const AIVariable self = GetLinkedObject();
    const AIVariable kind = Var("sSpecCharAIModelName");
    const AIVariable id = sensor.getIDAt(self, N(0.0f));
    // Only a walking unit is picked up, so one that is already flying, frozen or in a cut-scene is
    // not taken a second time.
    if (IsHumanID(id) && object.getAIState(self, S("CharacterAI")) == "Walking") {
        SendStateChange(S("Ragdoll"));
        // The hit comes 6 after the capture and carries the character index. onTornadoHit uses
        // that index to drop the hit if the unit has been launched again in the meantime.
        object.postEvent(self, N(6.0f), S("CharacterAI"), S("onTornadoHit"), nPowerType, Var("nCharacterIndex"));
        object.postEvent(self, N(0.0f), S("CharacterAI"), S("onRegisterInTornado"), hTornado);
    } else if (id == korvaConstants::kSensorIDSiegeTower) {
        object.postEvent(self, N(0.0f), kind, S("onHit"), nPowerType, B(false));
        object.postEvent(self, N(0.1f), kind, S("onRegisterInTornado"), hTornado);
    }
    return 0;
}

// (nPowerType, nLaunch) Posted as the tornado takes a walking unit: the hit
// that ends its flight reaches its kind, unless the unit has been taken
// back and launched again since.
int CharacterAI::onTornadoHit(int count, const AIVariable* arguments) {
    if (unit_kind::IsStaleRemoval(GetLinkedObject(), Arg(count, arguments, 1))) {
        return 0;
    }
    object.sendEvent(GetLinkedObject(), Var("sSpecCharAIModelName"), S("onHit"), Arg(count, arguments, 0));
    return 0;
}

// Steps shared by both registrations: false when the unit is hit instead
// (no flying root body) or left alone (building).
bool CharacterAI::RegisterRootBody(const AIVariable& hPower, const char* powerModel, const AIVariable& nPowerType) {
    if (IsBuildingWorker()) {
        return false;
    }
    // onReleaseFromAir looks at this mark to decide whether letting go of the unit still owes it a
    // hit.
    Set("bCarriedByPower", B(true));
    const AIVariable self = GetLinkedObject();
    const AIVariable root = RootBody();
    // Without a physical root body there is nothing the power could carry, so the kind receives
    // its hit now and the caller stops.
    if (IsNil(root) || !object.hasController(root, N(3.0f)).IsTrue()) {
        object.sendEvent(self, Var("sSpecCharAIModelName"), S("onHit"), nPowerType);
        return false;
    }
    object.sendEvent(hPower, S(powerModel), S("onRegisterPhysicObject"), root, B(true), self);
    return true;
}

// (hTornado, nPowerType)
int CharacterAI::onRegisterInTornado(int count, const AIVariable* arguments) {
    const AIVariable hTornado = Arg(count, arguments, 0);
    if (!RegisterRootBody(hTornado, "PowerTornado", Arg(count, arguments, 1))) {
        return 0;
    }
    const AIVariable hSecondary = Var("hSecondaryObject");
    const AIVariable hTwin = Var("hSecondaryDynamicObject");
    // The twin is registered as a second body beside the root, so the carried object flies
    // separately. If there is no visible object with a twin, an animated one is left to the kind's
    // model.
    if (!IsNil(hSecondary) && !IsNil(hTwin) && object.isVisible(hSecondary).IsTrue()) {
        object.sendEvent(hTornado, S("PowerTornado"), S("onRegisterPhysicObject"), hTwin);
    } else if (Var("bSecObjectUseAnimation").IsTrue()) {
        object.sendEvent(GetLinkedObject(), Var("sSpecCharAIModelName"), S("onRagdollAnimateSecondaryObject"));
    }
    AddHistoryEntry("RegisterInTornado");
    return 0;
}

// (hTempest, nPowerType)
int CharacterAI::onRegisterInTempest(int count, const AIVariable* arguments) {
    const AIVariable hTempest = Arg(count, arguments, 0);
    if (!RegisterRootBody(hTempest, "PowerTempestAI", Arg(count, arguments, 1))) {
        return 0;
    }
    const AIVariable self = GetLinkedObject();
    const AIVariable kind = Var("sSpecCharAIModelName");
    const AIVariable hSecondary = Var("hSecondaryObject");
    const AIVariable hTwin = Var("hSecondaryDynamicObject");
    const bool animated = Var("bSecObjectUseAnimation").IsTrue();
    if (!IsNil(hSecondary) && object.isVisible(hSecondary).IsTrue() && !IsNil(hTwin)) {
        // A twin that exists is registered only when the object is not animated; otherwise the
        // kind is asked to animate it. The super worker's own model is sent to idle in the first
        // case, when its object flies by itself.
        if (!animated) {
            object.sendEvent(hTempest, S("PowerTempestAI"), S("onRegisterPhysicObject"), hTwin);
            if (kind == "CharacterSuperWorkerAI") {
                object.sendEvent(self, S("CharacterSuperWorkerAI"), S("onIdle"));
            }
        } else {
            object.sendEvent(self, kind, S("onRagdollAnimateSecondaryObject"));
        }
    } else if (animated) {
        object.sendEvent(self, kind, S("onRagdollAnimateSecondaryObject"));
    }
    AddHistoryEntry("RegisterInTempest");
    return 0;
}

// (nPowerType)
int CharacterAI::onReleaseFromAir(int count, const AIVariable* arguments) {
    const AIVariable nPowerType = Arg(count, arguments, 0);
    // The mark is cleared with the hit, so a second release does not hit the unit again. The
    // history entry is written either way.
    if (Var("bCarriedByPower").IsTrue()) {
        object.sendEvent(GetLinkedObject(), Var("sSpecCharAIModelName"), S("onHit"), nPowerType);
        Set("bCarriedByPower", B(false));
    }
    AddHistoryEntry(AIVariable::Concat(S("ReleaseFromAir "), nPowerType).ToString());
    return 0;
}

// (nPowerType, nVelX, nVelY, nVelZ)
int CharacterAI::onEnterTempest(int count, const AIVariable* arguments) {
    const AIVariable nPowerType = Arg(count, arguments, 0);
    if (!(nPowerType == korvaConstants::kPowerTempest) || !IsHumanID(sensor.getIDAt(GetLinkedObject(), N(0.0f)))) {
        return 0;
    }
    const float v[3] = {FiniteNumber(Arg(count, arguments, 1), "onEnterTempest"),
                        FiniteNumber(Arg(count, arguments, 2), "onEnterTempest"),
                        FiniteNumber(Arg(count, arguments, 3), "onEnterTempest")};
    // The deviation is drawn anew for each body and axis, up to 0.1 either way, so the parts drift
    // apart a little and do not fly as a rigid block.
    const auto push = [&](const AIVariable& hBody) {
        // Drawn into variables one after the other because C++ leaves the order in which function
        // arguments are evaluated open; written inside the call, the axes could receive the random
        // numbers in another order.
        const float x = v[0] + Random(-0.1f, 0.1f);
        const float y = v[1] + Random(-0.1f, 0.1f);
        const float z = v[2] + Random(-0.1f, 0.1f);
        SetLinearVelocity(hBody, x, y, z);
    };
    ForEachRagdollBody(push);
    if (CarriedObjectIsLoose()) {
        push(Var("hSecondaryDynamicObject"));
    }
    return 0;
}

// (nDirX, nDirY, nDirZ, nForce) Only the root body is pushed; the limbs
// follow through their joints.
int CharacterAI::onHitByBlast(int count, const AIVariable* arguments) {
    if (!Var("bRagdollOn").IsTrue()) {
        return 0;
    }
    const float d[3] = {FiniteNumber(Arg(count, arguments, 0), "onHitByBlast"),
                        FiniteNumber(Arg(count, arguments, 1), "onHitByBlast"),
                        FiniteNumber(Arg(count, arguments, 2), "onHitByBlast")};
    const float force = FiniteNumber(Arg(count, arguments, 3), "onHitByBlast");
    const auto velocity = [&](float scale, float out[3]) {
        for (int i = 0; i < 3; ++i) {
            // With a direction of 0.8, a deviation of 0.05 and a force of 10, the root gets (0.8 +
            // 0.05) * 10 = 8.5 on that axis; at scale 0.5 it would be 4.25. The force also
            // multiplies the deviation, so strong blasts scatter more.
            out[i] = scale * (d[i] + Random(-0.1f, 0.1f)) * force;
        }
    };
    const AIVariable root = RootBody();
    if (!IsNil(root)) {
        float v[3];
        velocity(1.0f, v);
        SetLinearVelocity(root, v[0], v[1], v[2]);
    }
    if (CarriedObjectIsLoose()) {
        const AIVariable hTwin = Var("hSecondaryDynamicObject");
        float v[3];
        // The carried object gets half the speed and its own random deviation, so it separates
        // from the unit; the spin below makes it tumble.
        velocity(0.5f, v);
        SetLinearVelocity(hTwin, v[0], v[1], v[2]);
        const float x = Random(-5.0f, 5.0f);
        const float y = Random(-5.0f, 5.0f);
        const float z = Random(-5.0f, 5.0f);
        dynamics.setAngularVelocity(hTwin, N(x), N(y), N(z), N(kGlobal));
    }
    return 0;
}

// The bodies scatter upward.
int CharacterAI::onFakeJump(int, const AIVariable*) {
    // The height is drawn from 0 to 8, so no body is thrown downward, while the sideways parts go
    // up to 4 in either direction. The same function serves the carried object, which gets its own
    // draw.
    const auto jump = [](const AIVariable& hBody) {
        const float x = Random(-4.0f, 4.0f);
        const float y = Random(0.0f, 8.0f);
        const float z = Random(-4.0f, 4.0f);
        SetLinearVelocity(hBody, x, y, z);
    };
    ForEachRagdollBody(jump);
    if (CarriedObjectIsLoose()) {
        jump(Var("hSecondaryDynamicObject"));
    }
    return 0;
}

// (nVelX, nVelY, nVelZ)
int CharacterAI::onSetVelocity(int count, const AIVariable* arguments) {
    const float v[3] = {FiniteNumber(Arg(count, arguments, 0), "onSetVelocity"),
                        FiniteNumber(Arg(count, arguments, 1), "onSetVelocity"),
                        FiniteNumber(Arg(count, arguments, 2), "onSetVelocity")};
    // The velocity is set and not added, and it is the same for each body, so the ragdoll moves on
    // in its present pose and loses what motion it had.
    const auto set = [&](const AIVariable& hBody) { SetLinearVelocity(hBody, v[0], v[1], v[2]); };
    ForEachRagdollBody(set);
    if (CarriedObjectIsLoose()) {
        set(Var("hSecondaryDynamicObject"));
    }
    return 0;
}

void CharacterAI::ForEachRagdollBody(const std::function<void(const AIVariable&)>& body) {
    // Works on the bodies of the current ragdoll and visits none when there is no ragdoll.
    const AIVariable bodies = GetRagdollObjects();
    // The size is read once before the loop and entries are fetched by position, so the callback
    // must not add or remove bodies in this table.
    const i32 count = IsNil(bodies) ? 0 : OVXX::ToCount(hashtable.getSize(bodies));
    for (i32 i = 0; i < count; ++i) {
        body(hashtable.getAt(bodies, N(static_cast<float>(i))));
    }
}
