// PowerMeteors_MeteorAI: one meteor's flight, explosion and blast.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerMeteors_MeteorAI.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"
#include "powers/PowerHits.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::dynamics;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::sfx;
using OVXX::table;
using power_common::Number;
using power_common::NumberAt;

namespace {

using namespace model_helpers;
using M = PowerMeteors_MeteorAI;

constexpr const char* kModel = "PowerMeteors_MeteorAI";
// Model name of the sensor in sub-object 2, which is started at impact and stopped once the hits
// are resolved.
constexpr const char* kSensor = "PowerGeneric_ImpactSensorAI";
constexpr float kFlightSound = 19.0f;
constexpr float kExplosionSound = 20.0f;
// Length of the aiming ray used when physics is off. The same value places the aim point after a
// miss, so both must stay equal.
constexpr float kRayLength = 100.0f;

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

Vec3 Read(const OVXX::AIResults<3>& r) {
    return {Number(r[0]), Number(r[1]), Number(r[2])};
}

// The offset lets one table hold several vectors: tAimedData keeps the aim point at 0 to 2 and the
// surface normal at 3 to 5.
Vec3 ReadVector(const AIVariable& t, int first = 0) {
    return {NumberAt(t, first), NumberAt(t, first + 1), NumberAt(t, first + 2)};
}

Vec3 Position(const AIVariable& h) {
    return Read(object.getTranslation(h, N(0)));
}

// Handed to the shared hit code as the policy's sendHit. It reports the hit to the unit with the
// player, the cast number, this meteor and its force, so these variables must still be those of
// the current flight when hits are resolved.
void SendMeteorHit(OVXX::AIModel& self, const AIVariable& hUnit) {
    object.sendEvent(hUnit, S("CharacterAI"), S("onHit"), self.GetVariable(S("nPlayerId")),
                     korvaConstants::kPowerMeteors, self.GetVariable(S("nPowerCount")), self.GetLinkedObject(),
                     self.GetVariable(S("nExplosionForce")));
    const AIVariable kind = object.getAIModelNameAt(hUnit, N(0));
    // Only the unit's first AI model is looked at, and its type is checked before the text is
    // read, so a unit without a model name is simply not an urn.
    if (kind.type == AIVariable::kTypeString && std::string_view(kind.ToString()) == "CharacterUrn") {
        object.sendEvent(self.GetVariable(S("hMeteorPower")), S("PowerMeteorsAI"), S("onKillAnUrn"));
    }
}

// One place for the rules that hit resolution, the search for the next character and the resist
// animations share, so the three cannot drift apart. A new copy is built per call.
power_hits::PowerHitPolicy MeteorPolicy() {
    power_hits::PowerHitPolicy policy;
    policy.arcaneName = "Fire";
    policy.power = &korvaConstants::kPowerMeteors;
    policy.tieByDistance = true;
    policy.noticePerPass = true;
    policy.shieldWhenShort = true;
    policy.sendHit = &SendMeteorHit;
    // A meteor has no power manager of its own: its power relays the curse
    // (SendMeteorHit, onKillAnUrn).
    policy.curseUrns = false;
    return policy;
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // A flight runs idle, moving, explode and back to idle. Leaving "explode" is what returns the
    // meteor to the pool, so a new way out of "moving" has to take care of that itself, as onReset
    // does.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"moving", &OVXX::Thunk<M, &M::moving_onEnter>, &OVXX::Thunk<M, &M::moving_onLoop>,
         &OVXX::Thunk<M, &M::moving_onLeave>},
        {"explode", &OVXX::Thunk<M, &M::explode_onEnter>, &OVXX::Thunk<M, &M::explode_onLoop>,
         &OVXX::Thunk<M, &M::explode_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // onInitMeteor, onLaunch and onReset are sent by the power under these exact names. onHitBlock
    // and onCharacterCollision only record what was struck, for explode_onLoop to deal with.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onLaunch", &OVXX::Thunk<M, &M::onLaunch>},
        {"onHitBlock", &OVXX::Thunk<M, &M::onHitBlock>},
        {"onInitMeteor", &OVXX::Thunk<M, &M::onInitMeteor>},
        {"onCharacterCollision", &OVXX::Thunk<M, &M::onCharacterCollision>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // Two numbers use negative values as a marker: nHittedBlock is -1 when no block was struck,
    // and nTime is -1 when the explosion's loop counter is switched off.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nTime", kNumber},
                                                              {"nSpeed", kNumber},
                                                              {"nArcaneID", kNumber},
                                                              {"nPlayerId", kNumber},
                                                              {"nDecalSize", kNumber},
                                                              {"tAimedData", kTable},
                                                              {"tDirection", kTable},
                                                              {"hMeteorMesh", kObject},
                                                              {"nFlightTime", kNumber},
                                                              {"nPowerCount", kNumber},
                                                              {"hMeteorPower", kObject},
                                                              {"nHittedBlock", kNumber},
                                                              {"vHitPosition", kTable},
                                                              {"hDecalManager", kObject},
                                                              {"hEmitterTrail", kObject},
                                                              {"hImpactSensor", kObject},
                                                              {"htCharacterHit", kHashtable},
                                                              {"nCurrentEnergy", kNumber},
                                                              {"nFlightTimeout", kNumber},
                                                              {"tStartPosition", kTable},
                                                              {"nExplosionForce", kNumber},
                                                              {"nRagdollQuality", kNumber},
                                                              {"htCharacterHitResistTab", kHashtable},
                                                              {"tVibrationExplosionData", kTable},
                                                              {"nCamFxSpringMoveFadeTime", kNumber},
                                                              {"nCamFxSpringMoveAmplitude", kNumber},
                                                              {"nCamFxSpringMoveFrequency", kNumber},
                                                              {"nCamFxSpringMoveAmortizement", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerMeteors_MeteorAI)

// [SECTION] Model functions

void M::setPhysicsEnabled(bool bOn) {
    const AIVariable self = GetLinkedObject();
    dynamics.setEnabled(self, B(bOn));
    dynamics.setCollisionsEnabled(self, B(bOn));
    dynamics.setIdle(self, B(!bOn));
    dynamics.setPositionLimitsEnabled(self, B(bOn));
}

void M::initCollisionBits() {
    const AIVariable self = GetLinkedObject();
    // Each of the 16 bits is written, not just the wanted one, so no preset survives: the meteor
    // belongs to category 0 alone and its mask names category 1 alone.
    for (int bit = 0; bit < 16; ++bit) {
        dynamics.setCollisionCategoryBit(self, N(static_cast<float>(bit)), B(bit == 0));
    }
    for (int bit = 0; bit < 16; ++bit) {
        dynamics.setCollisionMaskBit(self, N(static_cast<float>(bit)), B(bit == 1));
    }
}

// Hides the mesh and takes the body out of the simulation, but leaves the state, the sensor and
// the trail to the caller.
void M::resetMeteor() {
    if (!power_common::IsPhysicsDisabled()) {
        setPhysicsEnabled(false);
    }
    object.setVisible(GetVariable(S("hMeteorMesh")), B(false));
}

void M::initTrajectory(float nX, float nY, float nZ) {
    const AIVariable self = GetLinkedObject();
    // The fall direction is the meteor's own down axis, so the power must have rotated it before
    // sending onLaunch. moving_onEnter and moving_onLoop both steer by the stored copy.
    const Vec3 d = Read(object.transformVector(self, N(0), N(-1), N(0), 2, 0));
    const AIVariable direction = GetVariable(S("tDirection"));
    // The tables live as long as the pooled meteor and add() appends, so without emptying them the
    // old flight's values would stay in front and be read again.
    table.empty(direction);
    table.add(direction, N(d.x));
    table.add(direction, N(d.y));
    table.add(direction, N(d.z));
    const AIVariable start = GetVariable(S("tStartPosition"));
    table.empty(start);
    table.add(start, N(nX));
    table.add(start, N(nY));
    table.add(start, N(nZ));
    object.setTranslation(self, N(nX), N(nY), N(nZ), 0);
    // With physics on, the collision itself decides where the meteor lands, and tAimedData is
    // neither filled nor read.
    if (!power_common::IsPhysicsDisabled()) {
        return;
    }
    const OVXX::AIResults<9> hit = OVXX::scene.castRayCollidersEx(
        object.getScene(self), N(nX), N(nY), N(nZ), N(200.0f * d.x), N(200.0f * d.y), N(200.0f * d.z), N(kRayLength));
    // A miss aims at the ray's end.
    Vec3 at = {nX + kRayLength * d.x, nY + kRayLength * d.y, nZ + kRayLength * d.z};
    Vec3 normal = {0.0f, 1.0f, 0.0f};
    if (hit[0].type != AIVariable::kTypeNil) {
        at = {Number(hit[3]), Number(hit[4]), Number(hit[5])};
        normal = {Number(hit[6]), Number(hit[7]), Number(hit[8])};
    }
    const AIVariable aimed = GetVariable(S("tAimedData"));
    table.empty(aimed);
    for (const float v : {at.x, at.y, at.z, normal.x, normal.y, normal.z}) {
        table.add(aimed, N(v));
    }
    // Goes last, at index 6 behind the six floats, which is where hitTower looks for it. On a miss
    // it is nil.
    table.add(aimed, hit[0]);
}

void M::playSound(float nSoundIndex, bool bLoop) {
    const AIVariable self = GetLinkedObject();
    const Vec3 p = Position(self);
    // The sound is placed at the meteor's position at the time of the call and carries the
    // meteor's ID string, so the sound manager can tell the pooled meteors apart.
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onPlaySound"),
                         object.getIDString(self), N(nSoundIndex), B(bLoop), N(p.x), N(p.y), N(p.z), N(0.8f), N(1.0f));
}

bool M::hitNextCharacter() {
    const Vec3 p = Position(GetLinkedObject());
    const float at[3] = {p.x, p.y, p.z};
    // Starts false on each call, so the record of a notice already sent does not carry over from
    // one call to the next.
    bool noticeSent = false;
    return power_hits::HitNextCharacter(*this, MeteorPolicy(), at, noticeSent);
}

void M::playResistAnimations() {
    power_hits::PlayResistAnimations(*this, MeteorPolicy(), true);
}

// Ends the flight: changes to "explode", tells the player's tower, and starts the impact sensor.
// Without physics there is no contact for the tower to query, so the precomputed aim point and the
// ray's first result are sent along.
void M::hitTower(bool bWithoutPhysics) {
    const AIVariable self = GetLinkedObject();
    SendStateChange(S("explode"));
    const AIVariable tower = power_common::PlayerTaggedObject(GetVariable(S("nPlayerId")), "TowerManager");
    if (bWithoutPhysics) {
        const AIVariable aimed = GetVariable(S("tAimedData"));
        const Vec3 a = ReadVector(aimed);
        object.sendEvent(tower, S("TowerAI"), S("onPowerHitWithoutPhysic"), self, S(kModel), table.getAt(aimed, N(6)),
                         N(a.x), N(a.y), N(a.z));
    } else {
        object.sendEvent(tower, S("TowerAI"), S("onPowerHit"), self, S(kModel));
    }
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStartImpact"));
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

int M::moving_onEnter() {
    const AIVariable self = GetLinkedObject();
    object.setVisible(GetVariable(S("hMeteorMesh")), B(true));
    if (!power_common::IsPhysicsDisabled()) {
        // The body is switched on before it gets its velocity, since resetMeteor or the last
        // explosion left it disabled.
        setPhysicsEnabled(true);
        const Vec3 d = ReadVector(GetVariable(S("tDirection")));
        const float v = Number(GetVariable(S("nSpeed")));
        // Direction times speed: (0, -1, 0) at a speed of 30 gives (0, -30, 0). The physics engine
        // moves the meteor from then on, so moving_onLoop sets no position in this mode.
        dynamics.setLinearVelocity(self, N(d.x * v), N(d.y * v), N(d.z * v), N(0));
    }
    const AIVariable trail = GetVariable(S("hEmitterTrail"));
    // The last explosion only paused the trail, so it is stopped and started again to begin this
    // flight with a new one.
    sfx.stopAllParticleEmitters(trail);
    sfx.startAllParticleEmitters(trail);
    return 0;
}

int M::moving_onLoop() {
    const AIVariable self = GetLinkedObject();
    const float dt = Number(OVXX::application.getLastFrameTime());
    if (!power_common::IsPhysicsDisabled()) {
        const AIVariable since = dynamics.getTimeSinceLastCollision(self);
        // Zero means a collision in the current step. The type is checked first because a value
        // that is not a number must not count as an impact.
        if (since.type == AIVariable::kTypeNumber && since.GetNumber() == 0.0f) {
            hitTower(false);
            return 0;
        }
        const float flight = Number(GetVariable(S("nFlightTime"))) + dt;
        SetVariable(S("nFlightTime"), N(flight));
        // Without this limit, a meteor that touches nothing would fly on and never return to the
        // pool. The sensor is started as in hitTower, but the tower is not told, because nothing
        // was struck.
        if (flight > Number(GetVariable(S("nFlightTimeout")))) {
            OVXX::log.warning(S("PowerMeteors_MeteorAI: no impact, exploding at time-out"));
            SendStateChange(S("explode"));
            object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStartImpact"));
        }
        return 0;
    }
    const Vec3 d = ReadVector(GetVariable(S("tDirection")));
    const Vec3 a = ReadVector(GetVariable(S("tAimedData")));
    const float step = Number(GetVariable(S("nSpeed"))) * dt;
    const Vec3 c = Position(self);
    const Vec3 p = {c.x + d.x * step, c.y + d.y * step, c.z + d.z * step};
    // Measures how far the next position lies beyond the aim point along the fall direction.
    // Falling straight down to height 0, a next height of 2 gives -2 and the flight goes on; a
    // next height of -0.5 gives 0.5 and counts as the impact.
    const float dot =
        Number(OVXX::math.vectorDotProduct(N(d.x), N(d.y), N(d.z), N(p.x - a.x), N(p.y - a.y), N(p.z - a.z)));
    if (dot > 0.0f) {
        hitTower(true);
        // Placed exactly on the aim point instead of the overshot position, so the blast centre
        // that explode_onLoop reads does not depend on the frame rate.
        object.setTranslation(self, N(a.x), N(a.y), N(a.z), 0);
    } else {
        object.setTranslation(self, N(p.x), N(p.y), N(p.z), 0);
    }
    return 0;
}

int M::moving_onLeave() {
    return 0;
}

int M::explode_onEnter() {
    const AIVariable self = GetLinkedObject();
    const AIVariable player = GetVariable(S("nPlayerId"));
    const AIVariable user = power_common::PlayerUser(player);
    // The camera is found by a tag made of "Camera_Player" and the player's number, in the scene
    // of that player's user.
    const AIVariable camera =
        OVXX::scene.getTaggedObject(OVXX::user.getScene(user), AIVariable::Concat(S("Camera_Player"), player));
    const Vec3 d = ReadVector(GetVariable(S("tDirection")));
    const Vec3 n = Read(OVXX::math.vectorNormalize(N(d.x), N(d.y), N(d.z)));
    const float amplitude = Number(GetVariable(S("nCamFxSpringMoveAmplitude")));
    // The camera is pushed along the fall direction. Normalising first means the amplitude alone
    // sets the strength.
    object.sendEvent(camera, S("CameraController"), S("onAddAmortizedCameraMovement"), N(n.x * amplitude),
                     N(n.y * amplitude), N(n.z * amplitude), GetVariable(S("nCamFxSpringMoveFrequency")),
                     GetVariable(S("nCamFxSpringMoveFadeTime")), GetVariable(S("nCamFxSpringMoveAmortizement")));
    const AIVariable rumble = GetVariable(S("tVibrationExplosionData"));
    OVXX::user.sendEvent(user, S("VibrationAI"), S("onAddBlastEffect"), N(NumberAt(rumble, 0)), N(NumberAt(rumble, 1)),
                         N(NumberAt(rumble, 2)));
    object.setVisible(GetVariable(S("hMeteorMesh")), B(false));
    // Paused, not stopped: the remaining flames stay until the next launch restarts the trail or a
    // reset stops it.
    sfx.pauseAllParticleEmitters(GetVariable(S("hEmitterTrail")));
    Vec3 q;
    Vec3 normal = {0.0f, 1.0f, 0.0f};
    if (power_common::IsPhysicsDisabled()) {
        const AIVariable aimed = GetVariable(S("tAimedData"));
        q = ReadVector(aimed);
        normal = ReadVector(aimed, 3);
    } else {
        setPhysicsEnabled(false);
        // A flight ended by its time-out may have no contact. The explosion then happens at the
        // meteor's own position, with the default normal pointing up.
        if (Number(dynamics.getLastCollisionContactCount(self)) > 0.0f) {
            q = Read(dynamics.getLastCollisionContactPositionAt(self, N(0)));
            const Vec3 c = Read(dynamics.getLastCollisionContactNormalAt(self, N(0)));
            normal = Read(OVXX::math.vectorNormalize(N(c.x), N(c.y), N(c.z)));
        } else {
            q = Position(self);
        }
    }
    // The power shows one of its pooled explosions here; the meteor itself has none. The decal
    // below uses the same point, so the two coincide.
    object.sendEvent(GetVariable(S("hMeteorPower")), S("PowerMeteorsAI"), S("onImpact"), N(q.x), N(q.y), N(q.z));
    object.sendEvent(GetVariable(S("hDecalManager")), S("DecalManagerAI"), S("onStartImpactDecal"),
                     GetVariable(S("nDecalSize")), N(q.x), N(q.y), N(q.z), N(normal.x), N(normal.y), N(normal.z));
    // Arms the counter in explode_onLoop, which ignores negative values.
    SetVariable(S("nTime"), N(0));
    playSound(kExplosionSound, false);
    return 0;
}

int M::explode_onLoop() {
    const float time = Number(GetVariable(S("nTime")));
    // Negative means the explosion has already been settled, so further loops in this state must
    // not deal the damage again.
    if (time < 0.0f) {
        return 0;
    }
    SetVariable(S("nTime"), N(time + 1.0f));
    // nTime counts loops here, not seconds. The first loop takes it from 0 to 1 and only waits,
    // which leaves time for the sensor's reports to arrive; the second takes it to 2 and settles
    // the hits.
    if (time + 1.0f != 2.0f) {
        return 0;
    }
    const AIVariable self = GetLinkedObject();
    const Vec3 p = Position(self);
    const float at[3] = {p.x, p.y, p.z};
    power_hits::ResolveHits(*this, MeteorPolicy(), at);
    playResistAnimations();
    const AIVariable block = GetVariable(S("nHittedBlock"));
    // Zero is a valid block index, so only a negative number or a non-number means that no block
    // was struck.
    if (block.type == AIVariable::kTypeNumber && block.GetNumber() >= 0.0f) {
        const AIVariable player = GetVariable(S("nPlayerId"));
        const Vec3 h = ReadVector(GetVariable(S("vHitPosition")));
        object.sendEvent(power_common::PlayerTaggedObject(player, "TowerManager"), S("TowerAI"), S("onDamageBlock"),
                         block, GetVariable(S("nCurrentEnergy")), player, korvaConstants::kPowerMeteors,
                         GetVariable(S("nPowerCount")), self, N(0), N(0), N(0), N(h.x), N(h.y), N(h.z));
    }
    // The meteor will be reused, so the block is forgotten here; otherwise the next explosion
    // would damage it again even without touching it.
    SetVariable(S("nHittedBlock"), N(-1));
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStopImpact"));
    SendStateChange(S("idle"));
    SetVariable(S("nTime"), N(-1));
    return 0;
}

int M::explode_onLeave() {
    // Only now may the power launch this meteor again. It also covers a reset during the
    // explosion, which leaves the state the same way.
    object.sendEvent(GetVariable(S("hMeteorPower")), S("PowerMeteorsAI"), S("onResetMeteor"), GetLinkedObject());
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    // The model's children must come in this order: mesh, trail, impact sensor. The power counts
    // on the sensor at index 2 too.
    SetVariable(S("hMeteorMesh"), OVXX::group.getSubObjectAt(self, N(0)));
    SetVariable(S("hEmitterTrail"), OVXX::group.getSubObjectAt(self, N(1)));
    SetVariable(S("hImpactSensor"), OVXX::group.getSubObjectAt(self, N(2)));
    // Needs hMeteorMesh, so it can only run after the lookups above.
    resetMeteor();
    SetVariable(S("hDecalManager"), OVXX::scene.getTaggedObject(object.getScene(self), S("SceneManager")));
    initCollisionBits();
    return 0;
}

// (hPower, nArcaneID)
int M::onInitMeteor(int argumentCount, const AIVariable* arguments) {
    const AIVariable hPower = Arg(argumentCount, arguments, 0);
    SetVariable(S("hMeteorPower"), hPower);
    SetVariable(S("nArcaneID"), Arg(argumentCount, arguments, 1));
    // The manager is read from the power's model instead of being passed along, so the power has
    // to have stored it before sending this event. The player's number is then kept for the
    // meteor's lifetime.
    const AIVariable hPowerManager = object.getAIVariable(hPower, S("PowerMeteorsAI"), S("hPowerManager"));
    SetVariable(S("nPlayerId"), power_common::ManagerPlayerId(hPowerManager));
    return 0;
}

// (nX, nY, nZ, nScale, nPowerCount, nEnergy, nExplosionForce)
int M::onLaunch(int argumentCount, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    playSound(kFlightSound, false);
    SetVariable(S("nPowerCount"), Arg(argumentCount, arguments, 4));
    const float x = Number(Arg(argumentCount, arguments, 0));
    const float y = Number(Arg(argumentCount, arguments, 1));
    const float z = Number(Arg(argumentCount, arguments, 2));
    // Must precede the change to "moving", whose entry turns tDirection into a velocity and whose
    // loop without physics flies towards tAimedData.
    initTrajectory(x, y, z);
    SendStateChange(S("moving"));
    SetVariable(S("nCurrentEnergy"), N(Number(Arg(argumentCount, arguments, 5))));
    SetVariable(S("nExplosionForce"), Arg(argumentCount, arguments, 6));
    // Drops the characters recorded in the previous flight of this pooled meteor, so they are not
    // hit again by this one.
    power_hits::ClearHits(*this);
    const AIVariable scale = N(Number(Arg(argumentCount, arguments, 3)));
    object.setScale(self, scale, scale, scale);
    const AIVariable trail = GetVariable(S("hEmitterTrail"));
    const int emitters = std::clamp(OVXX::ToCount(sfx.getParticleEmitterCount(trail)), 0, 256);
    for (int i = 0; i < emitters; ++i) {
        // The trail's particles get the same factor as the object through a separate setting on
        // each emitter.
        sfx.setParticleEmitterSizeFactorAt(trail, N(static_cast<float>(i)), scale);
    }
    // The time-out of a flight that touches nothing.
    const float speed = Number(GetVariable(S("nSpeed")));
    const float distance =
        Number(object.getAIVariable(GetVariable(S("hMeteorPower")), S("PowerMeteorsAI"), S("nMeteorDistance")));
    // A speed of zero or less would make the division meaningless, so one second is assumed
    // instead.
    const float expected = speed > 0.0f ? distance / speed : 1.0f;
    // Three times the expected flight, and never under 3 seconds. A distance of 60 at a speed of
    // 30 is expected to take 2 seconds and gets 6; a distance of 10 would take 0.33, is raised to
    // 1 and gets 3. Infinite or NaN results also end up at 3. Only the flight with physics checks
    // this limit.
    SetVariable(S("nFlightTimeout"), N(3.0f * (std::isfinite(expected) && expected > 1.0f ? expected : 1.0f)));
    SetVariable(S("nFlightTime"), N(0));
    return 0;
}

// (hCharacter, nSensorID)
int M::onCharacterCollision(int argumentCount, const AIVariable* arguments) {
    // The character is only registered now; explode_onLoop resolves all registered hits together
    // on its second loop.
    power_hits::RegisterHit(*this, Arg(argumentCount, arguments, 0));
    return 0;
}

// (nBlockIndex, nX, nY, nZ)
int M::onHitBlock(int argumentCount, const AIVariable* arguments) {
    // A later report replaces an earlier one, so one explosion damages at most one block: the last
    // one reported before the hits are settled.
    SetVariable(S("nHittedBlock"), Arg(argumentCount, arguments, 0));
    const AIVariable hit = GetVariable(S("vHitPosition"));
    for (int i = 0; i < 3; ++i) {
        table.setAt(hit, N(static_cast<float>(i)), Arg(argumentCount, arguments, i + 1));
    }
    return 0;
}

int M::onReset(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    // A meteor still flying would stay booked as active for good ("explode"
    // gives it back on leaving).
    const AIVariable state = object.getAIState(self, S(kModel));
    if (state.type == AIVariable::kTypeString && std::string_view(state.ToString()) == "moving") {
        object.sendEvent(GetVariable(S("hMeteorPower")), S("PowerMeteorsAI"), S("onResetMeteor"), self);
    }
    resetMeteor();
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStopImpact"));
    // Stopped rather than paused as at an explosion, so that no flames remain after a reset.
    sfx.stopAllParticleEmitters(GetVariable(S("hEmitterTrail")));
    // A meteor reset while exploding is given back by explode_onLeave through this change, which
    // is why only "moving" needs the explicit event above.
    SendStateChange(S("idle"));
    return 0;
}
