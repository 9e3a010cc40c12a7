// PowerRiftAI: the rift's launch, trail along the finger, wall pause and
// ground test.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerRiftAI.h"

#include <algorithm>
#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::table;
using power_common::Number;
using power_common::NumberAt;

namespace {

using namespace model_helpers;
using M = PowerRiftAI;

// Lays a chain of pooled units behind a moving target object until a distance budget is spent or
// the button is released. onLaunchPower reads the level's settings, lays the first unit and posts
// onRunTimeout, which enters the running state. There running_onLoop follows the target frame by
// frame, adds up the distance and calls putARiftUnit, and running_onLeave reports the end.
// vPreviousUnitPosition links these steps: putARiftUnit writes it and the loop measures the next
// unit from it. nCurrentLevel must be set before levelValue is called, as the level's settings are
// picked by it.
constexpr const char* kModel = "PowerRiftAI";
constexpr const char* kUnit = "PowerRift_UnitAI";
constexpr float kLaunchSound = 6.0f;
// Started looped by running_onEnter and stopped by running_onLeave, whereas the launch sound plays
// once.
constexpr float kLoopSound = 7.0f;
// Compared with the player's nObjectHitID; a match pauses the trail.
constexpr float kWallSurface = 1.0f;
// Lowest surface number that putARiftUnit treats as raised ground; higher numbers are lowered
// further.
constexpr float kRaisedSurface = 3.0f;
constexpr float kBlastDuration = 0.05f;

// Plain copy of three coordinates for the arithmetic here; a default one is the zero vector.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

Vec3 Position(const AIVariable& h) {
    const OVXX::AIResults<3> p = object.getTranslation(h, N(0));
    return {Number(p[0]), Number(p[1]), Number(p[2])};
}

// Reads the first three items as x, y, z, the layout WriteVector produces.
Vec3 Items(const AIVariable& t) {
    const OVXX::AIResults<OVXX::kMaxRangeResults> r = table.getRangeAt(t, N(0), N(3));
    return {Number(r[0]), Number(r[1]), Number(r[2])};
}

float Length(const Vec3& v) {
    return Number(OVXX::math.vectorLength(N(v.x), N(v.y), N(v.z)));
}

Vec3 Normalize(const Vec3& v) {
    const OVXX::AIResults<3> n = OVXX::math.vectorNormalize(N(v.x), N(v.y), N(v.z));
    return {Number(n[0]), Number(n[1]), Number(n[2])};
}

// Items 0-2 of a vector table; any other table is rebuilt.
void WriteVector(const AIVariable& t, float x, float y, float z) {
    // A table of exactly three items is overwritten in place. Any other size is emptied first, so
    // that the adds below leave x, y, z at items 0 to 2.
    if (power_common::TableSize(t) == 3) {
        table.setRangeAt(t, N(0), N(x), N(y), N(z));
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
    // The state names made here are the strings that SendStateChange and the posted "running"
    // argument use.
    static constexpr OVXX::StateDescriptor kStates[] = {
        OVXX_STATE_ENTRY(M, idle), OVXX_STATE_ENTRY(M, running), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // Each entry ties an event name to the method of the same name; the empty name ends the table.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        OVXX_HANDLER_ENTRY(M, onInit),        OVXX_HANDLER_ENTRY(M, onStop),
        OVXX_HANDLER_ENTRY(M, onReset),       OVXX_HANDLER_ENTRY(M, onEndUnit),
        OVXX_HANDLER_ENTRY(M, onInitPower),   OVXX_HANDLER_ENTRY(M, onRunTimeout),
        OVXX_HANDLER_ENTRY(M, onLaunchPower), {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // Three variables number the launches. nPowerCount counts them, nLaunchID is the latest one,
    // and nRunLaunchID is the one the running state belongs to. The last two differ when a new
    // launch interrupts a run, which must still report its own number.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hCamera", kObject},
                                                              {"bOnPause", kBoolean},
                                                              {"bButtonOn", kBoolean},
                                                              {"nArcaneID", kNumber},
                                                              {"nLaunchID", kNumber},
                                                              {"nPlayerID", kNumber},
                                                              {"nPoolSize", kNumber},
                                                              {"nRunToken", kNumber},
                                                              {"nArcaneNum", kNumber},
                                                              {"nPoolCount", kNumber},
                                                              {"sPowerName", kString},
                                                              {"sRumbleKey", kString},
                                                              {"bRunPending", kBoolean},
                                                              {"nPowerCount", kNumber},
                                                              {"tScaleLevel", kTable},
                                                              {"nRunLaunchID", kNumber},
                                                              {"tEnergyLevel", kTable},
                                                              {"hInputManager", kObject},
                                                              {"hPowerManager", kObject},
                                                              {"hRiftOnWallFX", kObject},
                                                              {"hTargetFinder", kObject},
                                                              {"nCurrentLevel", kNumber},
                                                              {"tRiftUnitPool", kTable},
                                                              {"nCurrentEnergy", kNumber},
                                                              {"tRiftForceLevel", kTable},
                                                              {"htActiveRiftUnit", kHashtable},
                                                              {"nCurrentDistance", kNumber},
                                                              {"nFuryBonusPerHit", kNumber},
                                                              {"nCurrentFuryBonus", kNumber},
                                                              {"sRiftUnitModelName", kString},
                                                              {"vFirstUnitPosition", kTable},
                                                              {"tPowerDistanceLevel", kTable},
                                                              {"tVibrationLeftLevel", kTable},
                                                              {"nCurrentDistanceUnit", kNumber},
                                                              {"nDisplacementToTower", kNumber},
                                                              {"tRockTimeToRiseLevel", kTable},
                                                              {"tSensorEdgeSizeLevel", kTable},
                                                              {"tVibrationRightLevel", kTable},
                                                              {"vLastDirectionsTable", kTable},
                                                              {"nCurrentDistancePower", kNumber},
                                                              {"nFxOnWallDisplacement", kNumber},
                                                              {"vPreviousUnitPosition", kTable},
                                                              {"nDistanceToTriggerMove", kNumber},
                                                              {"nCamFxRandomShakeFadeTime", kNumber},
                                                              {"nNbLastDirectionsToSmooth", kNumber},
                                                              {"tDistanceBetweenUnitLevel", kTable},
                                                              {"nCamFxRandomShakeAmplitude", kNumber},
                                                              {"nCamFxRandomShakeFrequency", kNumber},
                                                              {"nCurrentDistanceBetweenUnit", kNumber},
                                                              {"nCamFxRandomShakeFadeAmortizement", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerRiftAI)

// [SECTION] Model functions

AIVariable M::levelValue(const char* name) {
    const AIVariable t = GetVariable(S(name));
    const AIVariable level = GetVariable(S("nCurrentLevel"));
    const float n = Number(level);
    // Rejects anything that is not a whole index inside the table. Writing !(n >= 0) also catches
    // NaN. With three items, level 2 gives the last one, while 3, 1.5 and -1 give nil.
    if (level.type != AIVariable::kTypeNumber || !(n >= 0.0f) || std::floor(n) != n ||
        n >= static_cast<float>(power_common::TableSize(t))) {
        return OVXX::kNil;
    }
    return table.getAt(t, N(n));
}

AIVariable M::getEnergyOfLevel(const AIVariable& nLevel) {
    const float n = Number(nLevel);
    // Takes the level as an argument, not from nCurrentLevel, but filters it the same way for
    // type, sign and whole numbers.
    if (nLevel.type != AIVariable::kTypeNumber || !(n >= 0.0f) || std::floor(n) != n) {
        return OVXX::kNil;
    }
    return table.getAt(GetVariable(S("tEnergyLevel")), N(n));
}

void M::putARiftUnit(float nX, float nY, float nZ, bool bLinked) {
    const AIVariable pool = GetVariable(S("tRiftUnitPool"));
    // With the pool empty nothing is laid and vPreviousUnitPosition stays as it is, so the next
    // unit still links to the last one really laid.
    if (table.isEmpty(pool).IsTrue()) {
        OVXX::log.warning(S("PowerRiftAI.putARiftUnit: no more rift unit in the pool, increase its size"));
        return;
    }
    const AIVariable self = GetLinkedObject();
    // Raised ground: lowered and set back toward the tower's axis.
    const OVXX::AIResults<3> hit =
        OVXX::scene.castRayColliders(object.getScene(self), N(nX), N(nY + 1.0f), N(nZ), N(0), N(-1), N(0), N(3));
    // The ray starts 1 above the point and runs 3 straight down, so it finds ground as far as 2
    // below it. Item 0 is nil when nothing was hit, and item 2 is the surface number.
    const float surface = Number(hit[2]);
    if (hit[0].type != AIVariable::kTypeNil && surface >= kRaisedSurface) {
        // Horizontal direction from the point to the line x = 0, z = 0; y is left out so that the
        // shift stays level.
        const Vec3 h = Normalize({0.0f - nX, 0.0f, 0.0f - nZ});
        const float shift = Number(GetVariable(S("nDisplacementToTower")));
        // Surface 3 lowers the unit by 0.5, anything above it by 1.2.
        nY -= surface == kRaisedSurface ? 0.5f : 1.2f;
        // From x 3, z 4 the direction is (-0.6, -0.8), so a displacement of 1 moves the unit to x
        // 2.4, z 3.2.
        nX += h.x * shift;
        nZ += h.z * shift;
    }
    const AIVariable user = OVXX::application.getUserAt(power_common::ManagerPlayerId(GetVariable(S("hPowerManager"))));
    OVXX::user.sendEvent(user, S("VibrationAI"), S("onAddBlastEffect"), levelValue("tVibrationLeftLevel"),
                         levelValue("tVibrationRightLevel"), N(kBlastDuration));
    // The unit leaves the pool here and is booked as active at the end of the method; an early
    // return between the two would lose it.
    const AIVariable unit = table.getFirst(pool);
    table.removeFirst(pool);
    const AIVariable normal = OVXX::user.getAIVariable(user, S("PlayerAI"), S("vObjectHitNormal"));
    // Without the cursor's normal the unit stands upright.
    const Vec3 up = normal.type == AIVariable::kTypeHandle ? Items(normal) : Vec3{0.0f, 1.0f, 0.0f};
    // The model name is read from the unit itself, so onStart reaches the first model of whatever
    // object the alias created.
    const AIVariable model = object.getAIModelNameAt(unit, N(0));
    object.setVisible(unit, B(true));
    const AIVariable count = GetVariable(S("nPowerCount"));
    const AIVariable scale = levelValue("tScaleLevel");
    const AIVariable force = levelValue("tRiftForceLevel");
    const AIVariable edge = levelValue("tSensorEdgeSizeLevel");
    const AIVariable rise = levelValue("tRockTimeToRiseLevel");
    // A linked unit also gets the x and z of the unit before it. The first unit of a launch must
    // not, because vPreviousUnitPosition may still hold the end of an earlier trail.
    if (bLinked) {
        const Vec3 prev = Items(GetVariable(S("vPreviousUnitPosition")));
        object.sendEventImmediate(unit, model, S("onStart"), count, N(nX), N(nY), N(nZ), N(up.x), N(up.y), N(up.z),
                                  scale, force, edge, rise, N(prev.x), N(prev.z));
    } else {
        object.sendEventImmediate(unit, model, S("onStart"), count, N(nX), N(nY), N(nZ), N(up.x), N(up.y), N(up.z),
                                  scale, force, edge, rise);
    }
    // Written after onStart has been sent, since the linked branch needs the old value. It holds
    // the lowered and shifted position, so the next spacing is measured from where this unit
    // really stands.
    WriteVector(GetVariable(S("vPreviousUnitPosition")), nX, nY, nZ);
    // Booked under its ID string, the key onEndUnit uses to bring it back.
    power_common::Put(GetVariable(S("htActiveRiftUnit")), object.getIDString(unit), unit);
}

void M::startWallEffect() {
    // The flag lets running_onLoop start the emitters once on reaching the wall, and later notice
    // that the wall has been left.
    SetVariable(S("bOnPause"), B(true));
    OVXX::sfx.startAllParticleEmitters(GetVariable(S("hRiftOnWallFX")));
}

void M::stopWallEffect() {
    SetVariable(S("bOnPause"), B(false));
    OVXX::sfx.pauseAllParticleEmitters(GetVariable(S("hRiftOnWallFX")));
}

void M::playRiftSound(float nSoundIndex, bool bLoop) {
    const AIVariable self = GetLinkedObject();
    const Vec3 p = Position(self);
    // The object's ID string and the sound index identify the sound; stopRiftSound must send the
    // same pair to end a loop.
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerID"))), S("SoundManagerAI"), S("onPlaySound"),
                         object.getIDString(self), N(nSoundIndex), B(bLoop), N(p.x), N(p.y), N(p.z));
}

void M::stopRiftSound(float nSoundIndex) {
    // Reset by the restart, which has stopped every sound: the loop is gone.
    if (power_common::ManagerIsReset(GetVariable(S("hPowerManager")))) {
        return;
    }
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerID"))), S("SoundManagerAI"), S("onStopSound"),
                         object.getIDString(GetLinkedObject()), N(nSoundIndex));
}

void M::postEndPower(const AIVariable& nLaunch) {
    // Waits out the camera shake's fade time plus 0.1, so a fade of 0.5 posts the end after 0.6. A
    // delay that is negative or not finite becomes 0, and the end is then posted without waiting.
    const float delay = Number(GetVariable(S("nCamFxRandomShakeFadeTime"))) + 0.1f;
    object.postEvent(GetVariable(S("hPowerManager")), N(std::isfinite(delay) && delay > 0.0f ? delay : 0.0f),
                     S("PowerManagerAI"), S("onEndPower"), GetVariable(S("sPowerName")), nLaunch);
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

int M::running_onEnter() {
    const AIVariable hPowerManager = GetVariable(S("hPowerManager"));
    const AIVariable player = power_common::ManagerPlayerId(hPowerManager);
    // The key contains the launch number and is stored, because a new launch raises nPowerCount
    // before the old run leaves its state; rebuilding the key there would name the wrong effect.
    const AIVariable key = SetVariable(S("sRumbleKey"), AIVariable::Concat(S("Rift"), GetVariable(S("nPowerCount"))));
    OVXX::user.sendEvent(OVXX::application.getUserAt(player), S("VibrationAI"), S("onAddConstantEffect"), key, N(0.2f),
                         N(0.1f));
    const AIVariable scene = OVXX::user.getScene(OVXX::application.getUserAt(player));
    const AIVariable camera =
        SetVariable(S("hCamera"), OVXX::scene.getTaggedObject(scene, AIVariable::Concat(S("Camera_Player"), player)));
    // Fixes the launch this run will report, before a later launch can change nLaunchID.
    SetVariable(S("nRunLaunchID"), GetVariable(S("nLaunchID")));
    object.sendEvent(camera, S("CameraController"), S("onRandomShake"), S("Rift"),
                     GetVariable(S("nCamFxRandomShakeAmplitude")), GetVariable(S("nCamFxRandomShakeFrequency")));
    // The distance spent starts from 0 for the new run; the budget it is compared with was set by
    // onLaunchPower.
    SetVariable(S("nCurrentDistance"), N(0));
    playRiftSound(kLoopSound, true);
    return 0;
}

int M::running_onLoop() {
    const float start = Number(GetVariable(S("nCurrentDistance")));
    const float budget = Number(GetVariable(S("nCurrentDistancePower")));
    // Both ways to end a run meet here. A budget of 0 is already spent on the first frame, which
    // is how launches limited to one unit finish.
    if (start >= budget || !GetVariable(S("bButtonOn")).IsTrue()) {
        SendStateChange(S("idle"));
        return 0;
    }
    const AIVariable self = GetLinkedObject();
    // The point to reach this frame; it is shortened below if the budget does not stretch that
    // far.
    Vec3 t = Position(GetVariable(S("hTargetFinder")));
    const Vec3 p = Position(self);
    const AIVariable user = OVXX::application.getUserAt(GetVariable(S("nPlayerID")));
    const AIVariable normal = OVXX::user.getAIVariable(user, S("PlayerAI"), S("vObjectHitNormal"));
    // Without a normal this is the zero vector, and the wall effect then sits exactly at the
    // target.
    const Vec3 n = normal.type == AIVariable::kTypeHandle ? Items(normal) : Vec3{};
    const AIVariable hitID = OVXX::user.getAIVariable(user, S("PlayerAI"), S("nObjectHitID"));
    const Vec3 d = {t.x - p.x, t.y - p.y, t.z - p.z};
    float length = Length(d);
    // On a wall the object stays where it is, no distance is charged and no unit is laid; just the
    // effect follows the target.
    if (hitID.type == AIVariable::kTypeNumber && hitID.GetNumber() == kWallSurface) {
        if (!GetVariable(S("bOnPause")).IsTrue()) {
            startWallEffect();
        }
        const float shift = Number(GetVariable(S("nFxOnWallDisplacement")));
        // Set off from the wall along its normal by nFxOnWallDisplacement.
        object.setTranslation(GetVariable(S("hRiftOnWallFX")), N(t.x + shift * n.x), N(t.y + shift * n.y),
                              N(t.z + shift * n.z), 0);
        return 0;
    }
    if (GetVariable(S("bOnPause")).IsTrue()) {
        stopWallEffect();
        // Leaving the wall, the whole straight gap from the waiting object to the target is
        // charged at once. With a budget of 10 and 4 spent, a gap of 5 gives 9 and lays one unit
        // at the target; a gap of 7 gives 11 and does not fit.
        const float spent = start + length;
        if (spent <= budget) {
            SetVariable(S("nCurrentDistance"), N(spent));
            object.setTranslation(self, N(t.x), N(t.y), N(t.z), 0);
            putARiftUnit(t.x, t.y, t.z, true);
            // A unit has just been laid at the object's position, so the distance to the next one
            // starts again.
            SetVariable(S("nCurrentDistanceUnit"), N(0));
        } else {
            // One more than the budget, so the test at the top ends the run on the next frame.
            SetVariable(S("nCurrentDistance"), N(budget + 1.0f));
        }
        return 0;
    }
    const float spacing = Number(GetVariable(S("nCurrentDistanceBetweenUnit")));
    // A target that has not moved gives a zero vector, which has no direction to normalise and
    // nothing to charge.
    if (length != 0.0f) {
        const Vec3 u = Normalize(d);
        // Clips the last step to what is left. With a budget of 10, 9 spent and a step of 4, the
        // length becomes 1 and t moves to the point 1 along the way.
        if (start + length > budget) {
            length = budget - start;
            t = {p.x + u.x * length, p.y + u.y * length, p.z + u.z * length};
        } else {
            object.setTranslation(self, N(t.x), N(t.y), N(t.z), 0);
        }
        SetVariable(S("nCurrentDistance"), N(start + length));
        // Distance covered since the last unit, carried from frame to frame so that slow movement
        // still adds up to a spacing.
        float unitDistance = Number(GetVariable(S("nCurrentDistanceUnit"))) + length;
        SetVariable(S("nCurrentDistanceUnit"), N(unitDistance));
        // Bounded: the budget holds at most budget / spacing + 1 spacings.
        const int passes = std::clamp(OVXX::ToCount(N(budget / spacing + 1.0f)), 0, kMaxLayingPasses);
        // A fast finger can cover several spacings in one frame. With 5 collected and a spacing of
        // 2, units are laid at 5 and 3 and the remaining 1 is kept for later frames.
        for (int i = 0; i < passes && spacing > 0.0f && unitDistance > spacing; ++i) {
            // Read again on each pass because putARiftUnit has just moved it; the units step from
            // the last one laid toward t.
            const Vec3 q = Items(GetVariable(S("vPreviousUnitPosition")));
            const Vec3 v = Normalize({t.x - q.x, t.y - q.y, t.z - q.z});
            putARiftUnit(q.x + v.x * spacing, q.y + v.y * spacing, q.z + v.z * spacing, true);
            unitDistance -= spacing;
            SetVariable(S("nCurrentDistanceUnit"), N(unitDistance));
        }
    }
    // Every unit back: one at the end point, charged one spacing.
    if (power_common::TableSize(GetVariable(S("tRiftUnitPool"))) == OVXX::ToCount(GetVariable(S("nPoolCount")))) {
        // This is what spends the budget while the target stands still: 4 spent and a spacing of 2
        // gives 6, so the run ends even with the button held. If no unit could be created, 0
        // equals 0 and the distance still grows.
        SetVariable(S("nCurrentDistance"), N(start + spacing));
        SetVariable(S("nCurrentDistanceUnit"), N(0));
        putARiftUnit(t.x, t.y, t.z, true);
    }
    return 0;
}

int M::running_onLeave() {
    stopRiftSound(kLoopSound);
    // Reports the launch stored on entry. When a new launch caused this change of state, nLaunchID
    // already belongs to that one.
    postEndPower(GetVariable(S("nRunLaunchID")));
    const AIVariable player = power_common::ManagerPlayerId(GetVariable(S("hPowerManager")));
    // Uses the camera found on entry and the same "Rift" name the shake was started with.
    object.sendEvent(GetVariable(S("hCamera")), S("CameraController"), S("onRandomShakeAmortized"), S("Rift"),
                     GetVariable(S("nCamFxRandomShakeFadeTime")), GetVariable(S("nCamFxRandomShakeFadeAmortizement")));
    OVXX::user.sendEvent(OVXX::application.getUserAt(player), S("VibrationAI"), S("onStopConstantEffect"),
                         GetVariable(S("sRumbleKey")));
    const Vec3 last = Items(GetVariable(S("vPreviousUnitPosition")));
    const Vec3 first = Items(GetVariable(S("vFirstUnitPosition")));
    // Straight distance between the two ends, not the length of the path: a trail going 3 one way
    // and then 4 at a right angle counts as 5.
    const float length = Length({last.x - first.x, last.y - first.y, last.z - first.z});
    // Goes to user 0, whichever player owns the power.
    OVXX::user.sendEvent(OVXX::application.getUserAt(N(0)), S("ChallengeAI"), S("onUpdateChallenge"), S("riftLength"),
                         N(length));
    // A run can end while waiting on a wall, with the emitters still going; the next launch clears
    // bOnPause.
    OVXX::sfx.pauseAllParticleEmitters(GetVariable(S("hRiftOnWallFX")));
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    // The wall effect must be sub-object 0 of this object's group.
    SetVariable(S("hRiftOnWallFX"), OVXX::group.getSubObjectAt(self, N(0)));
    const AIVariable scene = object.getScene(self);
    const AIVariable alias = GetVariable(S("sRiftUnitModelName"));
    const AIVariable pool = GetVariable(S("tRiftUnitPool"));
    const int size = power_common::PoolSize(GetVariable(S("nPoolSize")), kModel, "nPoolSize");
    for (int i = 0; i < size; ++i) {
        const AIVariable unit = peltoResource::createObjectWithAlias(scene, alias);
        if (unit.type == AIVariable::kTypeNil) {
            OVXX::log.warning(S("PowerRiftAI.onInit: cannot create the rift unit "), alias);
            // Stops at the first failure, so a wrong alias gives one warning and not one for each
            // unit.
            break;
        }
        table.add(pool, unit);
    }
    // Counts the units really made. running_onLoop compares the pool with this number to see
    // whether all are back; the requested size would never match after a failed creation.
    SetVariable(S("nPoolCount"), N(static_cast<float>(power_common::TableSize(pool))));
    return 0;
}

// (sPowerName, hPowerManager, nArcaneID, nArcaneNum, nFuryBonusPerHit,
//  nEnergy1, nEnergy2, nEnergy3)
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    const AIVariable sPowerName = SetVariable(S("sPowerName"), Arg(argumentCount, arguments, 0));
    const AIVariable hPowerManager = SetVariable(S("hPowerManager"), Arg(argumentCount, arguments, 1));
    const AIVariable nArcaneID = SetVariable(S("nArcaneID"), Arg(argumentCount, arguments, 2));
    const AIVariable nArcaneNum = SetVariable(S("nArcaneNum"), Arg(argumentCount, arguments, 3));
    const AIVariable nFury = SetVariable(S("nFuryBonusPerHit"), Arg(argumentCount, arguments, 4));
    // A second initialisation replaces the energies.
    const AIVariable energies = GetVariable(S("tEnergyLevel"));
    table.empty(energies);
    for (int i = 5; i <= 7; ++i) {
        // Arguments 5 to 7 become items 0 to 2, so the item index is the level: level 1 reads
        // argument 6.
        table.add(energies, Arg(argumentCount, arguments, i));
    }
    // Kept for the sounds and for the cursor data that running_onLoop reads.
    SetVariable(S("nPlayerID"), power_common::ManagerPlayerId(hPowerManager));
    const AIVariable self = GetLinkedObject();
    const AIVariable pool = GetVariable(S("tRiftUnitPool"));
    // The event goes to the units in the pool at this moment, so the power is expected to be
    // initialised while none is laid.
    const int count = power_common::TableSize(pool);
    for (int i = 0; i < count; ++i) {
        object.sendEvent(table.getAt(pool, N(static_cast<float>(i))), S(kUnit), S("onInitByPower"), self, hPowerManager,
                         nArcaneID, nArcaneNum, sPowerName, nFury);
    }
    return 0;
}

// (nLevel, hTarget)
int M::onLaunchPower(int argumentCount, const AIVariable* arguments) {
    const AIVariable nLevel = Arg(argumentCount, arguments, 0);
    const AIVariable hTarget = Arg(argumentCount, arguments, 1);
    const bool target = hTarget.type != AIVariable::kTypeNil;
    if (!target) {
        OVXX::log.error(S("PowerRiftAI.onLaunchPower: hTarget should not be nil"));
    }
    SetVariable(S("hTargetFinder"), hTarget);
    // Must come before the levelValue calls below. A level that is not a number is stored as -1,
    // which levelValue answers with nil.
    SetVariable(S("nCurrentLevel"), nLevel.type == AIVariable::kTypeNumber ? nLevel : N(-1));
    SetVariable(S("nCurrentDistancePower"), N(Number(levelValue("tPowerDistanceLevel"))));
    SetVariable(S("nCurrentEnergy"), N(Number(getEnergyOfLevel(nLevel))));
    SetVariable(S("nCurrentDistanceBetweenUnit"), N(Number(levelValue("tDistanceBetweenUnitLevel"))));
    const AIVariable count = SetVariable(S("nPowerCount"), N(Number(GetVariable(S("nPowerCount"))) + 1.0f));
    SetVariable(S("nLaunchID"), count);
    // onStop clears this. If it arrives before the posted start, the run still begins but ends on
    // its first frame.
    SetVariable(S("bButtonOn"), B(true));
    const Vec3 at = target ? Position(hTarget) : Vec3{};
    object.setTranslation(GetLinkedObject(), N(at.x), N(at.y), N(at.z), 0);
    const float level = Number(nLevel);
    if (target && !(nLevel.type == AIVariable::kTypeNumber && (level == 0.0f || level == 1.0f || level == 2.0f))) {
        OVXX::log.warning(S("PowerRiftAI.onLaunchPower: no settings for level "), nLevel, S(", laying one unit"));
        // With no budget the unit below is still laid, and the run starts and ends normally, so
        // its end is reported.
        SetVariable(S("nCurrentDistancePower"), N(0));
    } else if (target && !(Number(GetVariable(S("nCurrentDistanceBetweenUnit"))) > 0.0f)) {
        OVXX::log.warning(S("PowerRiftAI.onLaunchPower: the unit spacing should be above 0, laying one unit"));
        // The negated comparison also catches NaN. A spacing above 0 is needed because
        // running_onLoop divides by it and steps by it.
        SetVariable(S("nCurrentDistancePower"), N(0));
    }
    if (target) {
        // Not linked, as this unit begins the trail. It also sets vPreviousUnitPosition, from
        // which the running state measures.
        putARiftUnit(at.x, at.y, at.z, false);
    } else {
        // Nothing laid: the run ends on its first frame.
        SetVariable(S("nCurrentDistancePower"), N(0));
    }
    // Start point for the length reported when the run ends; it is the target's position, before
    // any lowering on raised ground.
    WriteVector(GetVariable(S("vFirstUnitPosition")), at.x, at.y, at.z);
    SetVariable(S("bOnPause"), B(false));
    table.empty(GetVariable(S("vLastDirectionsTable")));
    // Stays true until the run starts, so that onReset can tell a launch still waiting from one
    // already running.
    SetVariable(S("bRunPending"), B(true));
    // A run in progress ends (and reports its own launch) before the new
    // one starts.
    SendStateChange(S("idle"));
    // Posted even with a delay of 0, so the change to idle is handled first. The fresh token makes
    // a start posted by an earlier launch stale.
    PostEvent(N(0), S("onRunTimeout"), power_common::NextRunToken(*this), S("running"));
    playRiftSound(kLaunchSound, false);
    return 0;
}

int M::onStop(int, const AIVariable*) {
    // Just clears the flag; running_onLoop sees it on its next frame and leaves the state there,
    // so the end follows a single path.
    SetVariable(S("bButtonOn"), B(false));
    return 0;
}

// (hUnit)
int M::onEndUnit(int argumentCount, const AIVariable* arguments) {
    const AIVariable unit = Arg(argumentCount, arguments, 0);
    if (unit.type != AIVariable::kTypeHandle) {
        return 0;
    }
    // The ID string is the key under which putARiftUnit booked the unit as active.
    power_common::ReturnToPool(GetVariable(S("tRiftUnitPool")), GetVariable(S("htActiveRiftUnit")),
                               object.getIDString(unit));
    return 0;
}

int M::onReset(int, const AIVariable*) {
    SendStateChange(S("idle"));
    // Makes a start that is still posted stale, so no run begins after the reset.
    power_common::NextRunToken(*this);
    // A launch whose run never started still reports its end.
    if (GetVariable(S("bRunPending")).IsTrue()) {
        // Cleared so that a second reset does not report the same launch again. A run that has
        // started has it cleared already and reports through running_onLeave.
        SetVariable(S("bRunPending"), B(false));
        postEndPower(GetVariable(S("nLaunchID")));
    }
    power_common::ResetPooled(GetVariable(S("tRiftUnitPool")), kUnit);
    return 0;
}

// (nRun, sState)
int M::onRunTimeout(int argumentCount, const AIVariable* arguments) {
    // A start from before a newer launch or a reset carries an old token and is dropped, without
    // touching bRunPending.
    if (power_common::IsCurrentRun(*this, Arg(argumentCount, arguments, 0))) {
        // From here on the running state is responsible for reporting the end of the launch.
        SetVariable(S("bRunPending"), B(false));
        SendStateChange(Arg(argumentCount, arguments, 1));
    }
    return 0;
}
