// PowerMeteorsAI: the meteor shower's storm, aim and pools.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerMeteorsAI.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"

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
using M = PowerMeteorsAI;

// Serves both as the model name for events this power sends to itself and as the owner name handed
// to PoolSize.
constexpr const char* kModel = "PowerMeteorsAI";
constexpr const char* kMeteor = "PowerMeteors_MeteorAI";
// Starting and stopping the sky effect both use this one name, so onStopSkyEffect ends exactly the
// effect that running_onEnter added.
constexpr const char* kSkyEffect = "MeteorInOut";
constexpr const char* kEmptyPool =
    "PowerMeteorsAI.getAMeteor: no more Meteors available in the pool, increase its size";

// Plain float triple for the vector arithmetic below; engine calls take and return AIVariable
// values, so vectors are read into this and wrapped again with N() on the way out.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

Vec3 Read(const OVXX::AIResults<3>& r) {
    return {Number(r[0]), Number(r[1]), Number(r[2])};
}

Vec3 ReadVector(const AIVariable& t) {
    return {NumberAt(t, 0), NumberAt(t, 1), NumberAt(t, 2)};
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // State names are matched by string: SendStateChange must use exactly these spellings. The
    // entry with the empty name ends the list and has to stay last. The table is static, so the
    // returned pointer stays valid after the call.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"running", &OVXX::Thunk<M, &M::running_onEnter>, &OVXX::Thunk<M, &M::running_onLoop>,
         &OVXX::Thunk<M, &M::running_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // Events reach the model through these names. The meteors send onImpact, onResetMeteor and
    // onKillAnUrn by string, so renaming one here means changing PowerMeteors_MeteorAI as well.
    // The empty entry ends the list.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"onInit", &OVXX::Thunk<M, &M::onInit>},
                                                            {"onReset", &OVXX::Thunk<M, &M::onReset>},
                                                            {"onImpact", &OVXX::Thunk<M, &M::onImpact>},
                                                            {"onFadeOut", &OVXX::Thunk<M, &M::onFadeOut>},
                                                            {"onInitPower", &OVXX::Thunk<M, &M::onInitPower>},
                                                            {"onKillAnUrn", &OVXX::Thunk<M, &M::onKillAnUrn>},
                                                            {"onLaunchPower", &OVXX::Thunk<M, &M::onLaunchPower>},
                                                            {"onResetMeteor", &OVXX::Thunk<M, &M::onResetMeteor>},
                                                            {"onLaunchMeteor", &OVXX::Thunk<M, &M::onLaunchMeteor>},
                                                            {"onSetPowerRatio", &OVXX::Thunk<M, &M::onSetPowerRatio>},
                                                            {"onStopSkyEffect", &OVXX::Thunk<M, &M::onStopSkyEffect>},
                                                            {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // Each name passed to GetVariable or SetVariable should appear here with its type. The meteors
    // also read hPowerManager and nMeteorDistance from outside through object.getAIVariable, so
    // those two are part of the contract between the models.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nTime", kNumber},
                                                              {"sPowerName", kString},
                                                              {"nPowerCount", kNumber},
                                                              {"nStormCount", kNumber},
                                                              {"tMeteorPool", kTable},
                                                              {"tRangeScale", kTable},
                                                              {"bInFadingOut", kBoolean},
                                                              {"nFadeInSpeed", kNumber},
                                                              {"nMeteorIndex", kNumber},
                                                              {"tRangeEnergy", kTable},
                                                              {"hLightManager", kObject},
                                                              {"hPowerManager", kObject},
                                                              {"nFadeOutSpeed", kNumber},
                                                              {"tExplosionPool", kTable},
                                                              {"htActiveMeteors", kHashtable},
                                                              {"nExplosionIndex", kNumber},
                                                              {"nMeteorDistance", kNumber},
                                                              {"nMeteorScaleMax", kNumber},
                                                              {"nMeteorScaleMin", kNumber},
                                                              {"tRangeNbMeteors", kTable},
                                                              {"vCursorPosition", kTable},
                                                              {"nCurrentQTERatio", kNumber},
                                                              {"nNbMeteorsInPool", kNumber},
                                                              {"nTimeBeforeFadeOut", kNumber},
                                                              {"tConstantVibration", kTable},
                                                              {"nAngleToTheVertical", kNumber},
                                                              {"nMeteorEffectRadius", kNumber},
                                                              {"nNbExplosionsInPool", kNumber},
                                                              {"nTimeBetweenMeteors", kNumber},
                                                              {"sExplosionModelName", kString},
                                                              {"nMeteorStormDuration", kNumber},
                                                              {"sMeteorUnitModelName", kString},
                                                              {"tRangeExplosionForce", kTable},
                                                              {"vMeteorsRotationAxis", kTable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerMeteorsAI)

// [SECTION] Model functions

AIVariable M::playerId() {
    // Asks the manager on each call instead of keeping a copy, so it depends on onInitPower having
    // stored hPowerManager.
    return power_common::ManagerPlayerId(GetVariable(S("hPowerManager")));
}

// Evaluates the named range table at the quick-time ratio of this moment. Nothing is cached, so a
// ratio that changes during the storm affects the next interval check and the next meteor
// launched.
float M::getRangeValue(const char* tRange) {
    return power_common::RangeValue(GetVariable(S(tRange)), Number(GetVariable(S("nCurrentQTERatio"))));
}

float M::interval() {
    const float count = getRangeValue("tRangeNbMeteors");
    // NaN has to be caught before the clamp, because std::clamp returns a NaN input unchanged and
    // the interval would then be NaN too. A negative count such as -3 becomes 0 and takes the
    // infinite branch.
    const float clamped = std::isnan(count) ? 0.0f : std::clamp(count, 0.0f, 256.0f);
    if (clamped == 0.0f) {
        return std::numeric_limits<float>::infinity();
    }
    // With a duration of 5 seconds, 20 meteors give an interval of 0.25 seconds. The count is not
    // rounded: 0.5 gives 10 seconds, longer than the storm itself.
    return Number(GetVariable(S("nMeteorStormDuration"))) / clamped;
}

// Takes a meteor out of tMeteorPool and books it in htActiveMeteors. The booking lasts until
// onResetMeteor gives the meteor back, so each one taken here must eventually send that event.
AIVariable M::getAMeteor() {
    return power_common::TakeFromPool(GetVariable(S("tMeteorPool")), GetVariable(S("htActiveMeteors")), kEmptyPool);
}

OVXX::AIResults<3> M::getRandomImpactPoint() {
    // Radius and angle are drawn independently, so points gather towards the centre: about half of
    // them land within half the radius, which is only a quarter of the disk's area.
    const AIVariable r = OVXX::math.random(N(0), GetVariable(S("nMeteorEffectRadius")));
    const AIVariable a = OVXX::math.random(N(0), N(360));
    const float x = Number(r) * Number(OVXX::math.cos(a));
    const float z = Number(r) * Number(OVXX::math.sin(a));
    // The offset lies in the local XZ plane of the power's own object, which onLaunchPower has
    // moved to the aim point and tilted. The disk therefore tilts with the storm and stands at
    // right angles to the fall direction.
    return object.transformPoint(GetLinkedObject(), N(x), N(0), N(z), 2, 0);
}

void M::launchMeteor(const AIVariable& hMeteor) {
    const Vec3 a = ReadVector(GetVariable(S("vMeteorsRotationAxis")));
    // A pooled meteor still has the rotation of its last flight. It is cleared first so that the
    // tilt below starts from upright and does not add up from launch to launch.
    object.setRotation(hMeteor, N(0), N(0), N(0), N(0));
    object.rotateAxisAngle(hMeteor, N(a.x), N(a.y), N(a.z), GetVariable(S("nAngleToTheVertical")), 0);
    const Vec3 p = Read(getRandomImpactPoint());
    // The meteor's own down axis after the tilt is the fall direction. PowerMeteors_MeteorAI reads
    // the same axis again in initTrajectory, so the rotation must be complete before onLaunch is
    // sent.
    const Vec3 v = Read(object.transformVector(hMeteor, N(0), N(-1), N(0), 2, 0));
    const float d = Number(GetVariable(S("nMeteorDistance")));
    const float scale =
        Number(OVXX::math.random(GetVariable(S("nMeteorScaleMin")), GetVariable(S("nMeteorScaleMax")))) *
        getRangeValue("tRangeScale");
    // The start point lies nMeteorDistance back along the fall line from the impact point. With no
    // tilt, v is (0, -1, 0), so an impact at (3, 0, 2) and a distance of 50 start the meteor at
    // (3, 50, 2). Energy, force and scale are fixed here for the whole flight; the argument order
    // must match the meteor's onLaunch.
    object.sendEvent(hMeteor, S(kMeteor), S("onLaunch"), N(p.x - d * v.x), N(p.y - d * v.y), N(p.z - d * v.z), N(scale),
                     GetVariable(S("nPowerCount")), N(getRangeValue("tRangeEnergy")),
                     N(getRangeValue("tRangeExplosionForce")));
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
    const AIVariable self = GetLinkedObject();
    // The timer starts at a full interval rather than at zero, so the first loop with a positive
    // frame time already exceeds it and drops a meteor at once. With an infinite interval the
    // comparison stays false and nothing falls.
    SetVariable(S("nTimeBetweenMeteors"), N(interval()));
    SetVariable(S("nTime"), N(0));
    SetVariable(S("bInFadingOut"), B(false));
    const AIVariable count = SetVariable(S("nStormCount"), GetVariable(S("nPowerCount")));
    object.sendEvent(GetVariable(S("hLightManager")), S("LightManager"), S("onAddEffect"), S(kSkyEffect));
    // The event comes back to this same model after nTimeBeforeFadeOut and raises bInFadingOut,
    // which was lowered just above.
    object.postEvent(self, GetVariable(S("nTimeBeforeFadeOut")), S(kModel), S("onFadeOut"));
    const AIVariable vibration = GetVariable(S("tConstantVibration"));
    // The rumble is registered under "Meteors" joined with the storm's number. running_onLeave
    // must build the identical key to stop it.
    OVXX::user.sendEvent(power_common::PlayerUser(playerId()), S("VibrationAI"), S("onAddConstantEffect"),
                         AIVariable::Concat(S("Meteors"), count), N(NumberAt(vibration, 0)), N(NumberAt(vibration, 1)));
    return 0;
}

int M::running_onLoop() {
    const float dt = Number(OVXX::application.getLastFrameTime());
    const float time = Number(GetVariable(S("nTime"))) + dt;
    SetVariable(S("nTime"), N(time));
    const float since = Number(GetVariable(S("nTimeBetweenMeteors"))) + dt;
    SetVariable(S("nTimeBetweenMeteors"), N(since));
    // The loop does not return here, so a meteor that falls due on this same frame is still
    // requested after the change to idle.
    if (time > Number(GetVariable(S("nMeteorStormDuration")))) {
        SendStateChange(S("idle"));
    }
    // At most one meteor is requested per frame, and the timer restarts from zero without carrying
    // the excess over. With an interval of 0.25 and frames of 0.1 seconds, the timer reaches 0.3
    // before it fires, so meteors come every 0.3 seconds.
    if (since > interval()) {
        object.sendEvent(GetLinkedObject(), S(kModel), S("onLaunchMeteor"));
        SetVariable(S("nTimeBetweenMeteors"), N(0));
    }
    const Vec3 c = ReadVector(GetVariable(S("vCursorPosition")));
    const Vec3 a = ReadVector(GetVariable(S("vMeteorsRotationAxis")));
    // Debug drawing only: a line three axis lengths long from the aim point along the tilt axis.
    // It has no influence on the storm.
    OVXX::debug.drawLine(N(c.x), N(c.y), N(c.z), N(c.x + 3.0f * a.x), N(c.y + 3.0f * a.y), N(c.z + 3.0f * a.z), N(1),
                         N(0), N(0), N(1));
    return 0;
}

int M::running_onLeave() {
    const AIVariable count = GetVariable(S("nStormCount"));
    object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onEndPower"),
                     GetVariable(S("sPowerName")), count);
    // This goes to the application's user 0, not to the user of the player who cast the power, and
    // is posted with a delay of 1.
    OVXX::user.postEvent(OVXX::application.getUserAt(N(0)), N(1), S("AchievementsAI"), S("onResetAchievementValue"),
                         korvaConstants::kTrophyMeteors);
    // Posted rather than sent, so the sky effect outlasts the storm by a delay of 1 before
    // onStopSkyEffect removes it.
    PostEvent(N(1), S("onStopSkyEffect"));
    OVXX::user.sendEvent(power_common::PlayerUser(playerId()), S("VibrationAI"), S("onStopConstantEffect"),
                         AIVariable::Concat(S("Meteors"), count));
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    const AIVariable scene = object.getScene(GetLinkedObject());
    const AIVariable pool = GetVariable(S("tMeteorPool"));
    const AIVariable meteorAlias = GetVariable(S("sMeteorUnitModelName"));
    const int meteors = power_common::PoolSize(GetVariable(S("nNbMeteorsInPool")), kModel, "nNbMeteorsInPool");
    for (int i = 0; i < meteors; ++i) {
        const AIVariable h =
            power_common::AddCreated(pool, scene, meteorAlias, "PowerMeteorsAI.onInit: cannot create the meteor ");
        // The first failed creation ends the filling, and the pool stays shorter than configured.
        // Later code therefore asks the table for its size instead of trusting the configured
        // number.
        if (h.type == AIVariable::kTypeNil) {
            break;
        }
        // Sub-object 2 of a meteor must be its impact sensor; the meteor's own onInit relies on
        // the same child order. The sensor is given the handle of the meteor it belongs to.
        object.sendEvent(OVXX::group.getSubObjectAt(h, N(2)), S("PowerGeneric_ImpactSensorAI"), S("onInitByPower"), h);
    }
    const AIVariable explosions = GetVariable(S("tExplosionPool"));
    const AIVariable explosionAlias = GetVariable(S("sExplosionModelName"));
    const int count = power_common::PoolSize(GetVariable(S("nNbExplosionsInPool")), kModel, "nNbExplosionsInPool");
    for (int i = 0; i < count; ++i) {
        if (power_common::AddCreated(explosions, scene, explosionAlias,
                                     "PowerMeteorsAI.onInit: cannot create the explosion ")
                .type == AIVariable::kTypeNil) {
            break;
        }
    }
    SetVariable(S("nTime"), N(0));
    // The object tagged "SceneManager" carries the LightManager model that the sky events address.
    SetVariable(S("hLightManager"), OVXX::scene.getTaggedObject(scene, S("SceneManager")));
    return 0;
}

// (sPowerName, hPowerManager, nArcaneID, nArcaneNum, nFuryBonusPerHit,
//  nEnergyMin, nEnergyMax)
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("sPowerName"), Arg(argumentCount, arguments, 0));
    // Must be stored before the loop below: each meteor answers onInitMeteor by reading
    // hPowerManager back from this model to find its player.
    SetVariable(S("hPowerManager"), Arg(argumentCount, arguments, 1));
    const AIVariable energy = GetVariable(S("tRangeEnergy"));
    // Both bounds are appended, minimum first, so tRangeEnergy is expected to be empty when this
    // handler runs.
    table.add(energy, Arg(argumentCount, arguments, 5));
    table.add(energy, Arg(argumentCount, arguments, 6));
    const AIVariable pool = GetVariable(S("tMeteorPool"));
    // The pool is filled by onInit, so that has to come first; with an empty pool no meteor learns
    // its power or arcane.
    const int count = power_common::TableSize(pool);
    for (int i = 0; i < count; ++i) {
        object.sendEvent(table.getAt(pool, N(static_cast<float>(i))), S(kMeteor), S("onInitMeteor"), GetLinkedObject(),
                         Arg(argumentCount, arguments, 2));
    }
    return 0;
}

// (nX, nY, nZ, vExtra1, vExtra2, bUltiAutoAiming)
int M::onLaunchPower(int argumentCount, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    const float x = Number(Arg(argumentCount, arguments, 0));
    const float y = Number(Arg(argumentCount, arguments, 1));
    const float z = Number(Arg(argumentCount, arguments, 2));
    power_common::SetVector(GetVariable(S("vCursorPosition")), x, y, z);
    const AIVariable camera = OVXX::user.getActiveCamera(peltoTools::getPlayer(playerId()));
    // Without a camera the storm falls straight down.
    const Vec3 e = camera.type == AIVariable::kTypeNil ? Vec3{} : Read(object.getTranslation(camera, N(0)));
    // Points from the camera towards the world's origin, which stands in for the viewing
    // direction.
    const Vec3 f = Read(OVXX::math.vectorNormalize(N(-e.x), N(-e.y), N(-e.z)));
    const Vec3 g = Read(OVXX::math.vectorNormalize(N(Number(Arg(argumentCount, arguments, 3))),
                                                   N(Number(Arg(argumentCount, arguments, 4))), N(0)));
    // Turns the screen gesture into a horizontal world direction. With the camera at (0, 10, 10),
    // f is about (0, -0.71, -0.71): a gesture to the right (1, 0) gives d = (0.71, 0, 0), and an
    // upward one (0, 1) gives (0, 0, -0.71), away from the camera.
    Vec3 d = {-f.z * g.x + f.x * g.y, 0.0f, f.x * g.x + f.z * g.y};
    if (Arg(argumentCount, arguments, 5).IsTrue()) {
        d = {-x, 0.0f, -z};
    }
    // A horizontal axis at right angles to d. For d along +X it is +Z, and a right-handed turn
    // about it swings the down vector towards +X, so the meteors travel towards d as they fall.
    const Vec3 a = {-d.z, 0.0f, d.x};
    power_common::SetVector(GetVariable(S("vMeteorsRotationAxis")), a.x, a.y, a.z);
    // Clears the tilt of the previous launch before applying the new one. getRandomImpactPoint
    // depends on this object's position and rotation.
    object.resetRotation(self, 0);
    object.rotateAxisAngle(self, N(a.x), N(a.y), N(a.z), GetVariable(S("nAngleToTheVertical")), 0);
    object.setTranslation(self, N(x), N(y), N(z), 0);
    // The count and the ratio must be set before the state change, because running_onEnter copies
    // the count into nStormCount and works out the first interval from the ratio. The storm begins
    // at ratio 0 until onSetPowerRatio raises it.
    SetVariable(S("nPowerCount"), N(Number(GetVariable(S("nPowerCount"))) + 1.0f));
    SetVariable(S("nCurrentQTERatio"), N(0));
    SendStateChange(S("running"));
    return 0;
}

// (nRatio)
int M::onSetPowerRatio(int argumentCount, const AIVariable* arguments) {
    // Affects only what is still to come: meteors in flight keep the scale, energy and force they
    // were launched with.
    SetVariable(S("nCurrentQTERatio"), N(Number(Arg(argumentCount, arguments, 0))));
    return 0;
}

int M::onLaunchMeteor(int, const AIVariable*) {
    const AIVariable h = getAMeteor();
    // With no free meteor this drop is skipped. running_onLoop restarts its timer regardless, so
    // the storm does not try to catch up.
    if (h.type != AIVariable::kTypeNil) {
        launchMeteor(h);
    }
    return 0;
}

// (nX, nY, nZ)
int M::onImpact(int argumentCount, const AIVariable* arguments) {
    const AIVariable pool = GetVariable(S("tExplosionPool"));
    const int size = power_common::TableSize(pool);
    if (size == 0) {
        return 0;
    }
    float index = Number(GetVariable(S("nExplosionIndex")));
    // Written as a negated range test so that NaN, for which both comparisons are false, also
    // falls back to the first explosion.
    if (!(index >= 0.0f && index < static_cast<float>(size))) {
        index = 0.0f;
    }
    index = std::floor(index);
    const AIVariable h = table.getAt(pool, N(index));
    object.setVisible(h, B(true));
    // The explosions are reused in a ring, so this one may still be burning from an earlier
    // impact. Stopping first makes the emitters begin afresh.
    OVXX::sfx.stopAllParticleEmitters(h);
    OVXX::sfx.startAllParticleEmitters(h);
    object.setTranslation(h, N(Number(Arg(argumentCount, arguments, 0))), N(Number(Arg(argumentCount, arguments, 1))),
                          N(Number(Arg(argumentCount, arguments, 2))), 0);
    if (!power_common::IsTabletMode() && Number(OVXX::group.getSubObjectCount(h)) > 0.0f) {
        object.sendEvent(OVXX::group.getSubObjectAt(h, N(0)), S("Power_HeatWaveAI"), S("onStart"));
    }
    index += 1.0f;
    // Wraps at the end of the pool: with four explosions, index 3 is followed by 0.
    SetVariable(S("nExplosionIndex"), N(index >= static_cast<float>(size) ? 0.0f : index));
    return 0;
}

// (hMeteor)
int M::onResetMeteor(int argumentCount, const AIVariable* arguments) {
    // Reached when a meteor leaves its "explode" state or is reset in flight. The ID string
    // identifies the meteor to take off the active list and make available again.
    power_common::ReturnToPool(GetVariable(S("tMeteorPool")), GetVariable(S("htActiveMeteors")),
                               object.getIDString(Arg(argumentCount, arguments, 0)));
    return 0;
}

int M::onKillAnUrn(int, const AIVariable*) {
    // Relays an urn kill reported by a meteor, since the meteor itself does not address the power
    // manager with a curse.
    object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onCursePower"),
                     GetVariable(S("sPowerName")));
    return 0;
}

int M::onFadeOut(int, const AIVariable*) {
    SetVariable(S("bInFadingOut"), B(true));
    return 0;
}

int M::onStopSkyEffect(int, const AIVariable*) {
    object.sendEvent(GetVariable(S("hLightManager")), S("LightManager"), S("onStopEffect"), S(kSkyEffect));
    return 0;
}

int M::onReset(int, const AIVariable*) {
    const AIVariable active = GetVariable(S("htActiveMeteors"));
    const int count = OVXX::ToCount(hashtable.getSize(active));
    for (int i = 0; i < count; ++i) {
        object.sendEvent(hashtable.getAt(active, N(static_cast<float>(i))), S(kMeteor), S("onReset"));
    }
    // A meteor back in the pool after its explosion keeps its trail's last
    // flames, only paused: the reset puts those out too.
    power_common::ResetPooled(GetVariable(S("tMeteorPool")), kMeteor);
    const AIVariable explosions = GetVariable(S("tExplosionPool"));
    const int size = power_common::TableSize(explosions);
    for (int i = 0; i < size; ++i) {
        // Explosions are only hidden; nExplosionIndex is left alone, so the ring continues from
        // where it was.
        object.setVisible(table.getAt(explosions, N(static_cast<float>(i))), B(false));
    }
    // If a storm was running, this goes through running_onLeave, so the end is still reported and
    // the rumble still stopped.
    SendStateChange(S("idle"));
    SetVariable(S("nPowerCount"), N(0));
    return 0;
}
