// PowerFireballAI: one fireball's flight and explosion.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerFireballAI.h"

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
using M = PowerFireballAI;

// Takes one fireball from launch through flight and blast to its end report. onLaunchPower works
// out start point, direction, aim point and time-out, then enters "falling" or "minigamelaunch";
// both flights lead to "explode", whose second loop frame deals the damage. Events arriving on the
// way merely store what was struck, and the blast reads it later. The model variables carry this
// data between states. nTime has two meanings: seconds during a flight, and a frame counter in
// "explode". Posted steps are matched against the run token, so the token must be raised before a
// new run starts.
constexpr const char* kModel = "PowerFireballAI";
constexpr const char* kSensor = "PowerGeneric_ImpactSensorAI";
constexpr float kFlightSound = 13.0f;
constexpr float kExplosionSound = 14.0f;
// Stands in for a mini-game speed that is not a finite number above 0. At 0.05 the flight lasts 1
// / 0.05 = 20 seconds.
constexpr float kMiniGameSpeedFloor = 0.05f;

// Plugged into the hit policy as its sendHit callback. Power count and force are read from the
// model variables when the hit is sent, not when the ball is launched, so they must keep their
// values until the blast is over.
void SendFireballHit(OVXX::AIModel& self, const AIVariable& hUnit) {
    object.sendEvent(hUnit, S("CharacterAI"), S("onHit"), self.GetVariable(S("nPlayerId")),
                     korvaConstants::kPowerFireball, self.GetVariable(S("nPowerCurrentCount")), self.GetLinkedObject(),
                     self.GetVariable(S("nExplosionForce")));
}

// The blast, the single selection pass and the resist animations all build their policy here, so
// they work by the same rules. A change to one field affects all three.
power_hits::PowerHitPolicy FireballPolicy() {
    power_hits::PowerHitPolicy policy;
    policy.arcaneName = "Fire";
    policy.power = &korvaConstants::kPowerFireball;
    policy.tieByDistance = true;
    policy.noticePerPass = true;
    policy.shieldWhenShort = true;
    policy.sendHit = &SendFireballHit;
    return policy;
}

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Expects x, y and z at indices 0, 1 and 2, the order in which onLaunchPower and onHitBlock store
// them.
Vec3 ReadVector(const AIVariable& t) {
    return {NumberAt(t, 0), NumberAt(t, 1), NumberAt(t, 2)};
}

// Passes the same space argument, 0, as the setTranslation calls here, so a position read this way
// can be offset and written back without conversion.
Vec3 Position(const AIVariable& h) {
    const OVXX::AIResults<3> p = object.getTranslation(h, N(0));
    return {Number(p[0]), Number(p[1]), Number(p[2])};
}

Vec3 Normalize(float x, float y, float z) {
    const OVXX::AIResults<3> n = OVXX::math.vectorNormalize(N(x), N(y), N(z));
    return {Number(n[0]), Number(n[1]), Number(n[2])};
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // The names are the texts given to SendStateChange and compared in onReset, so renaming a
    // state means changing those too. The entry with the empty name closes the list, and static
    // storage keeps the returned pointer valid.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"explode", &OVXX::Thunk<M, &M::explode_onEnter>, &OVXX::Thunk<M, &M::explode_onLoop>,
         &OVXX::Thunk<M, &M::explode_onLeave>},
        {"falling", &OVXX::Thunk<M, &M::falling_onEnter>, &OVXX::Thunk<M, &M::falling_onLoop>,
         &OVXX::Thunk<M, &M::falling_onLeave>},
        {"minigamelaunch", &OVXX::Thunk<M, &M::minigamelaunch_onEnter>, &OVXX::Thunk<M, &M::minigamelaunch_onLoop>,
         &OVXX::Thunk<M, &M::minigamelaunch_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // Events find their handler by these texts. "onRunTimeout" is also the name that
    // explode_onEnter posts to, so the two must stay equal.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onHitBlock", &OVXX::Thunk<M, &M::onHitBlock>},
        {"onInitPower", &OVXX::Thunk<M, &M::onInitPower>},
        {"onRunTimeout", &OVXX::Thunk<M, &M::onRunTimeout>},
        {"onLaunchPower", &OVXX::Thunk<M, &M::onLaunchPower>},
        {"onInitMiniGamePower", &OVXX::Thunk<M, &M::onInitMiniGamePower>},
        {"onCharacterCollision", &OVXX::Thunk<M, &M::onCharacterCollision>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // Each name must match the text used in GetVariable and SetVariable, since the compiler cannot
    // check these strings against each other.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nTime", kNumber},
                                                              {"nArcaneID", kNumber},
                                                              {"nPlayerId", kNumber},
                                                              {"nRunToken", kNumber},
                                                              {"nVelocity", kNumber},
                                                              {"hHitObject", kObject},
                                                              {"nArcaneNum", kNumber},
                                                              {"nDecalSize", kNumber},
                                                              {"sPowerName", kString},
                                                              {"vDirection", kTable},
                                                              {"nHittedBlock", kNumber},
                                                              {"vHitPosition", kTable},
                                                              {"coeffParabole", kNumber},
                                                              {"hDecalManager", kObject},
                                                              {"hImpactEffect", kObject},
                                                              {"hImpactSensor", kObject},
                                                              {"hPowerManager", kObject},
                                                              {"nCurrentLevel", kNumber},
                                                              {"hHeatWavePlane", kObject},
                                                              {"htCharacterHit", kHashtable},
                                                              {"nCurrentEnergy", kNumber},
                                                              {"nFlightTimeout", kNumber},
                                                              {"nStartAltitude", kNumber},
                                                              {"vAimedPosition", kTable},
                                                              {"vStartPosition", kTable},
                                                              {"hParticlesTrail", kObject},
                                                              {"nExplosionForce", kNumber},
                                                              {"nHorizontalBias", kNumber},
                                                              {"nRagdollQuality", kNumber},
                                                              {"tEnergyPerLevel", kTable},
                                                              {"hFireballManager", kObject},
                                                              {"nFuryBonusPerHit", kNumber},
                                                              {"nCurrentFuryBonus", kNumber},
                                                              {"coeffminigamespeed", kNumber},
                                                              {"nPowerCurrentCount", kNumber},
                                                              {"tVibrationLeftLevel", kTable},
                                                              {"tVibrationRightLevel", kTable},
                                                              {"htCharacterHitResistTab", kHashtable},
                                                              {"tVibrationDurationLevel", kTable},
                                                              {"nCamFxSpringMoveFadeTime", kNumber},
                                                              {"nCamFxRandomShakeFadeTime", kNumber},
                                                              {"nCamFxSpringMoveFrequency", kNumber},
                                                              {"nCamFxRandomShakeFrequency", kNumber},
                                                              {"nRunningVariablesDictionary", kNumber},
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

OVXX_EXPORT_COMPILED_MODEL(PowerFireballAI)

// [SECTION] Model functions

void M::setPhysicsEnabled(bool bOn) {
    // The four switches change together, with idle as the opposite of the rest, so a body that is
    // off is also idle and does not collide.
    const AIVariable self = GetLinkedObject();
    dynamics.setEnabled(self, B(bOn));
    dynamics.setCollisionsEnabled(self, B(bOn));
    dynamics.setIdle(self, B(!bOn));
    dynamics.setPositionLimitsEnabled(self, B(bOn));
}

void M::disablePhysics() {
    setPhysicsEnabled(false);
}

void M::initCollisionBits() {
    const AIVariable self = GetLinkedObject();
    // Writes every bit, not just the wanted one, so no category set earlier on the body survives.
    for (int bit = 0; bit < 16; ++bit) {
        dynamics.setCollisionCategoryBit(self, N(static_cast<float>(bit)), B(bit == 0));
    }
    // With bit 1 alone in the mask, the ball collides with bodies of category 1 and, being in
    // category 0 itself, not with other fireballs.
    for (int bit = 0; bit < 16; ++bit) {
        dynamics.setCollisionMaskBit(self, N(static_cast<float>(bit)), B(bit == 1));
    }
}

// Reads the level from nCurrentLevel, not from an argument, so onLaunchPower has to store the new
// level before it calls this.
AIVariable M::getEnergyOfLevel() {
    return N(NumberAt(GetVariable(S("tEnergyPerLevel")), OVXX::ToCount(GetVariable(S("nCurrentLevel")))));
}

// The sound is tied to the ball by its id string, which stopSound sends again to end it. The
// position is read at the call, so the ball must already stand where the sound should start.
void M::playSound(float nSoundIndex, bool bLoop, bool bBoatMiniGame) {
    const AIVariable self = GetLinkedObject();
    const Vec3 p = Position(self);
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onPlaySound"),
                         object.getIDString(self), N(nSoundIndex), B(bLoop), N(p.x), N(p.y), N(p.z), OVXX::kNil,
                         OVXX::kNil, B(bBoatMiniGame));
}

void M::stopSound(float nSoundIndex) {
    // A flight the restart's reset ends: its sound is stopped already.
    if (power_common::ManagerIsReset(GetVariable(S("hPowerManager")))) {
        return;
    }
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onStopSound"),
                         object.getIDString(GetLinkedObject()), N(nSoundIndex));
}

// Shared end of both "falling" variants. The tower is looked up through the power manager's
// player, while sounds and block damage use nPlayerId.
void M::hitTower(bool bWithoutPhysics) {
    const AIVariable self = GetLinkedObject();
    SendStateChange(S("explode"));
    const AIVariable player = power_common::ManagerPlayerId(GetVariable(S("hPowerManager")));
    const AIVariable tower = power_common::PlayerTaggedObject(player, "TowerManager");
    if (bWithoutPhysics) {
        // Without physics there is no contact to query, so the object found by the launch ray and
        // the aim point are sent along with the ball.
        const Vec3 a = ReadVector(GetVariable(S("vAimedPosition")));
        object.sendEvent(tower, S("TowerAI"), S("onPowerHitWithoutPhysic"), self, S(kModel),
                         GetVariable(S("hHitObject")), N(a.x), N(a.y), N(a.z));
    } else {
        object.sendEvent(tower, S("TowerAI"), S("onPowerHit"), self, S(kModel));
    }
    // Switched on at impact, ahead of the blast, so that characters can be registered before
    // explode_onLoop resolves the hits on its second frame.
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStartImpact"));
}

bool M::flightTimedOut() {
    const float limit = Number(GetVariable(S("nFlightTimeout")));
    // Written as a negated "greater than", so a comparison with a value that is not a number
    // counts as not timed out. A time exactly equal to the limit is still in time.
    if (!(Number(GetVariable(S("nTime"))) > limit)) {
        return false;
    }
    OVXX::log.warning(S("PowerFireballAI: no impact, exploding at time-out"));
    return true;
}

void M::checkPhysicsImpact() {
    const AIVariable since = dynamics.getTimeSinceLastCollision(GetLinkedObject());
    // Exactly 0 means that the body collided on this frame. The type is tested first, so a result
    // that is not a number is not taken for a collision.
    if (since.type == AIVariable::kTypeNumber && since.GetNumber() == 0.0f) {
        hitTower(false);
    } else if (flightTimedOut()) {
        // A timed-out ball touched nothing, so unlike hitTower this sends the tower no hit. The
        // sensor still starts, and units near the ball can be struck.
        SendStateChange(S("explode"));
        object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStartImpact"));
    }
}

bool M::hitNextCharacter() {
    const Vec3 a = ReadVector(GetVariable(S("vAimedPosition")));
    const float aim[3] = {a.x, a.y, a.z};
    bool noticeSent = false;
    return power_hits::HitNextCharacter(*this, FireballPolicy(), aim, noticeSent);
}

void M::playResistAnimations() {
    power_hits::PlayResistAnimations(*this, FireballPolicy(), true);
}

float M::frameTime() {
    return Number(OVXX::application.getLastFrameTime());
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

int M::falling_onEnter() {
    const AIVariable self = GetLinkedObject();
    object.setVisible(self, B(true));
    // With physics the body gets its velocity once here and then flies by itself. Without physics
    // falling_onLoop moves the ball on each frame.
    if (!power_common::IsPhysicsDisabled()) {
        setPhysicsEnabled(true);
        const Vec3 d = ReadVector(GetVariable(S("vDirection")));
        const float v = Number(GetVariable(S("nVelocity")));
        // The direction has length 1, so nVelocity is the speed: direction (0.6, -0.8, 0) at speed
        // 10 gives (6, -8, 0).
        dynamics.setLinearVelocity(self, N(d.x * v), N(d.y * v), N(d.z * v), N(0));
    }
    const AIVariable trail = GetVariable(S("hParticlesTrail"));
    // Stopping first makes the trail begin anew even if its emitters were only paused, which is
    // how falling_onLeave leaves them.
    sfx.stopAllParticleEmitters(trail);
    sfx.startAllParticleEmitters(trail);
    // The previous explosion leaves -1 or a frame count in nTime, and the time-out needs seconds
    // counted from the start of this flight.
    SetVariable(S("nTime"), N(0));
    return 0;
}

int M::falling_onLoop() {
    const float dt = frameTime();
    SetVariable(S("nTime"), N(Number(GetVariable(S("nTime"))) + dt));
    if (!power_common::IsPhysicsDisabled()) {
        checkPhysicsImpact();
        return 0;
    }
    const AIVariable self = GetLinkedObject();
    const Vec3 d = ReadVector(GetVariable(S("vDirection")));
    const Vec3 a = ReadVector(GetVariable(S("vAimedPosition")));
    const float v = Number(GetVariable(S("nVelocity")));
    const Vec3 c = Position(self);
    // The next position is computed but not yet applied, so that the arrival test below can look
    // one step ahead.
    const Vec3 p = {c.x + d.x * v * dt, c.y + d.y * v * dt, c.z + d.z * v * dt};
    // Tells on which side of the aim point the next step lies, measured along the flight. With
    // direction (0, -1, 0) and the aim at height 0, height 2 gives -2, still on the way, and
    // height -0.5 gives 0.5, past it.
    const float dot =
        Number(OVXX::math.vectorDotProduct(N(d.x), N(d.y), N(d.z), N(p.x - a.x), N(p.y - a.y), N(p.z - a.z)));
    // The time-out is checked, and its warning logged, only while the aim point is still ahead.
    // Arrival and time-out both end in the same hit below.
    if (dot <= 0.0f && !flightTimedOut()) {
        object.setTranslation(self, N(p.x), N(p.y), N(p.z), 0);
        return 0;
    }
    hitTower(true);
    // Puts the ball exactly on the aim point, so a long frame cannot leave it beyond or short of
    // it.
    object.setTranslation(self, N(a.x), N(a.y), N(a.z), 0);
    return 0;
}

int M::falling_onLeave() {
    sfx.pauseAllParticleEmitters(GetVariable(S("hParticlesTrail")));
    // The looped sound was started by onLaunchPower before the state was entered, so leaving the
    // flight is the place to end it.
    stopSound(kFlightSound);
    return 0;
}

int M::minigamelaunch_onEnter() {
    const AIVariable self = GetLinkedObject();
    object.setVisible(self, B(true));
    // No velocity is set, because minigamelaunch_onLoop writes the position on each frame.
    if (!power_common::IsPhysicsDisabled()) {
        dynamics.setEnabled(self, B(true));
        dynamics.setCollisionsEnabled(self, B(true));
        dynamics.setIdle(self, B(false));
    }
    const AIVariable speed = GetVariable(S("coeffminigamespeed"));
    // The speed scales the progress of the flight. With 0, a negative value or one that is not a
    // number, progress would not pass 1 and the ball would not explode.
    if (!(std::isfinite(Number(speed)) && Number(speed) > 0.0f)) {
        OVXX::log.warning(S("PowerFireballAI: coeffminigamespeed should be above 0, using "), N(kMiniGameSpeedFloor));
        SetVariable(S("coeffminigamespeed"), N(kMiniGameSpeedFloor));
    }
    sfx.startAllParticleEmitters(GetVariable(S("hParticlesTrail")));
    SetVariable(S("nTime"), N(0));
    return 0;
}

int M::minigamelaunch_onLoop() {
    const float time = Number(GetVariable(S("nTime"))) + Number(OVXX::application.getAverageFrameTime());
    SetVariable(S("nTime"), N(time));
    // Progress along the path, 0 at the start and 1 at the aim point. A speed of 0.5 gives 0.5
    // after one second and arrives after two.
    const float t = Number(GetVariable(S("coeffminigamespeed"))) * time;
    const Vec3 s0 = ReadVector(GetVariable(S("vStartPosition")));
    const Vec3 a = ReadVector(GetVariable(S("vAimedPosition")));
    // t - t * t is 0 at both ends and peaks at 0.25 halfway, so a coeffParabole of 8 raises the
    // middle of the path by 2 units.
    const float lift = (t - t * t) * Number(GetVariable(S("coeffParabole")));
    object.setTranslation(GetLinkedObject(), N(t * a.x + (1.0f - t) * s0.x), N(t * a.y + (1.0f - t) * s0.y + lift),
                          N(t * a.z + (1.0f - t) * s0.z), 0);
    // Progress of exactly 1 flies one more frame. The tower gets no hit event on this path; just
    // the sensor is started.
    if (t > 1.0f) {
        object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStartImpact"));
        SendStateChange(S("explode"));
    }
    return 0;
}

// Both flights use the same trail and the same looped sound, so they share one clean-up.
int M::minigamelaunch_onLeave() {
    return falling_onLeave();
}

// Starts everything seen, heard and felt at once, and finds the blast point e for the heat wave
// and the decal. Damage waits for explode_onLoop.
int M::explode_onEnter() {
    const AIVariable self = GetLinkedObject();
    const bool boat = power_common::IsBoatMiniGame();
    const bool debug = power_common::IsPhysicsDisabled();
    const float level = Number(GetVariable(S("nCurrentLevel")));
    if (!boat) {
        power_common::PlayCameraEffects(*this, power_common::ManagerPlayerId(GetVariable(S("hPowerManager"))), level);
    }
    power_common::PlayRumble(*this, GetVariable(S("nPlayerId")), level);
    object.resetRotation(self, 0);
    const AIVariable impact = GetVariable(S("hImpactEffect"));
    sfx.stopAllParticleEmitters(impact);
    sfx.startAllParticleEmitters(impact);
    // Ends the explosion after 0.2 seconds by a posted change to "idle", which runs
    // explode_onLeave and so reports the end. The token lets onRunTimeout drop the post if the
    // ball was reset or launched again meanwhile.
    PostEvent(N(0.2f), S("onRunTimeout"), GetVariable(S("nRunToken")), S("idle"));

    Vec3 e;
    // In this mode the body took no part in the flight, so the aim point serves as blast point in
    // place of a contact.
    if (debug) {
        e = ReadVector(GetVariable(S("vAimedPosition")));
    } else {
        disablePhysics();
        if (Number(dynamics.getLastCollisionContactCount(self)) > 0.0f) {
            const OVXX::AIResults<3> at = dynamics.getLastCollisionContactPositionAt(self, N(0));
            const OVXX::AIResults<3> normal = dynamics.getLastCollisionContactNormalAt(self, N(0));
            const Vec3 n = Normalize(Number(normal[0]), Number(normal[1]), Number(normal[2]));
            // Moves the point one unit out along the surface normal: contact (4, 0, 2) with normal
            // (0, 1, 0) gives (4, 1, 2).
            e = {Number(at[0]) + n.x, Number(at[1]) + n.y, Number(at[2]) + n.z};
        } else {
            // A time-out can bring the ball here without any contact, and then its own position is
            // used.
            e = Position(self);
        }
        const AIVariable plane = GetVariable(S("hHeatWavePlane"));
        if (!power_common::IsTabletMode() && !boat && plane.type != AIVariable::kTypeNil) {
            object.sendEvent(plane, S("Power_HeatWaveAI"), S("onStartWithPosition"), N(e.x), N(e.y), N(e.z));
        }
    }
    // From here on nTime counts loop frames, not seconds.
    SetVariable(S("nTime"), N(0));
    const Vec3 d = ReadVector(GetVariable(S("vDirection")));
    object.sendEvent(GetVariable(S("hDecalManager")), S("DecalManagerAI"), S("onStartImpactDecal"),
                     GetVariable(S("nDecalSize")), N(e.x), N(e.y), N(e.z), N(d.x), N(d.y), N(d.z));
    object.lookAt(self, N(e.x), N(e.y), N(e.z), 0, N(1));
    playSound(kExplosionSound, false, boat);
    // Kept so that explode_onLoop can look up the boat flag when it reports the fury.
    SetVariable(S("nRunningVariablesDictionary"), peltoSave::getSessionDictionary(S("RunningVariables")));
    return 0;
}

int M::explode_onLoop() {
    const AIVariable self = GetLinkedObject();
    object.resetRotation(self, 0);
    const float time = Number(GetVariable(S("nTime")));
    // A negative count marks a blast already dealt; the ball just waits for the posted change to
    // "idle".
    if (time < 0.0f) {
        return 0;
    }
    SetVariable(S("nTime"), N(time + 1.0f));
    // The count goes from 0 to 1 on the first frame and to 2 on the second, where the blast runs.
    // Small whole numbers are exact as floats, so comparing them for equality works.
    if (time + 1.0f != 2.0f) {
        return 0;
    }
    const Vec3 a = ReadVector(GetVariable(S("vAimedPosition")));
    const float aim[3] = {a.x, a.y, a.z};
    power_hits::ResolveHits(*this, FireballPolicy(), aim);
    playResistAnimations();
    // -1 stands for no block. The type test is needed because a value that is no number can read
    // as 0, which would pass for block 0.
    if (Number(GetVariable(S("nHittedBlock"))) >= 0.0f &&
        GetVariable(S("nHittedBlock")).type == AIVariable::kTypeNumber) {
        const AIVariable player = GetVariable(S("nPlayerId"));
        const Vec3 h = ReadVector(GetVariable(S("vHitPosition")));
        object.sendEvent(power_common::PlayerTaggedObject(player, "TowerManager"), S("TowerAI"), S("onDamageBlock"),
                         GetVariable(S("nHittedBlock")), GetVariable(S("nCurrentEnergy")), player,
                         korvaConstants::kPowerFireball, GetVariable(S("nPowerCurrentCount")), self, N(0), N(0), N(0),
                         N(h.x), N(h.y), N(h.z));
        // Cleared once the damage is sent, so the next explosion does not damage the same block
        // again.
        SetVariable(S("nHittedBlock"), N(-1));
    }
    const bool boat =
        peltoSave::getSessionBool(GetVariable(S("nRunningVariablesDictionary")), S("bBoatMiniGame")).IsTrue();
    // Comes after the hits are resolved, since the fury belongs to what this blast struck.
    power_hits::ReportFury(*this, boat);
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStopImpact"));
    // Marks the blast as done, so the remaining frames before "idle" deal no second one.
    SetVariable(S("nTime"), N(-1));
    return 0;
}

// Any way out of "explode", by the posted step or by a reset, passes here, so the launcher hears
// of the end once per explosion.
int M::explode_onLeave() {
    object.sendEvent(GetVariable(S("hFireballManager")), S("PowerFireballManagerAI"), S("onEndFireball"),
                     object.getIDString(GetLinkedObject()));
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    int i = 0;
    SetVariable(S("hImpactSensor"), OVXX::group.getSubObjectAt(self, N(static_cast<float>(i))));
    i = 1;
    // The heat wave plane exists as a sub-object outside tablet mode only, which shifts the rest.
    // Tablet: 0 sensor, 1 impact effect, 2 trail. Otherwise: 0 sensor, 1 plane, 2 impact effect, 3
    // trail.
    if (power_common::IsTabletMode()) {
        SetVariable(S("hHeatWavePlane"), OVXX::kNil);
    } else {
        SetVariable(S("hHeatWavePlane"), OVXX::group.getSubObjectAt(self, N(static_cast<float>(i))));
        i = 2;
    }
    SetVariable(S("hImpactEffect"), OVXX::group.getSubObjectAt(self, N(static_cast<float>(i))));
    SetVariable(S("hParticlesTrail"), OVXX::group.getSubObjectAt(self, N(static_cast<float>(i + 1))));
    peltoTools::createUniformGuardBox(self);
    initCollisionBits();
    disablePhysics();
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onInitByPower"), self);
    SetVariable(S("hDecalManager"), OVXX::scene.getTaggedObject(object.getScene(self), S("SceneManager")));
    return 0;
}

// (sPowerName, hFireballManager, hPowerManager, nArcaneID, nArcaneNum,
//  nFuryBonusPerHit, nEnergyLevel1, nEnergyLevel2, nEnergyLevel3, nPlayerId)
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("sPowerName"), Arg(argumentCount, arguments, 0));
    SetVariable(S("hFireballManager"), Arg(argumentCount, arguments, 1));
    SetVariable(S("hPowerManager"), Arg(argumentCount, arguments, 2));
    SetVariable(S("nArcaneID"), Arg(argumentCount, arguments, 3));
    SetVariable(S("nArcaneNum"), Arg(argumentCount, arguments, 4));
    SetVariable(S("nFuryBonusPerHit"), Arg(argumentCount, arguments, 5));
    SetVariable(S("nPlayerId"), Arg(argumentCount, arguments, 9));
    const AIVariable energies = GetVariable(S("tEnergyPerLevel"));
    // Appends the energies in level order. A repeated call would add three more entries behind the
    // first ones, so this belongs to the one-time set-up of a ball.
    for (int i = 6; i <= 8; ++i) {
        table.add(energies, Arg(argumentCount, arguments, i));
    }
    return 0;
}

// (nParabolStrength, nMiniGameBallSpeed)
int M::onInitMiniGamePower(int argumentCount, const AIVariable* arguments) {
    // The settings arrive as texts of the power manager's XML.
    SetVariable(S("coeffParabole"), N(Arg(argumentCount, arguments, 0).ToNumber()));
    // No range check here; minigamelaunch_onEnter replaces an unusable speed when the flight
    // starts.
    SetVariable(S("coeffminigamespeed"), N(Arg(argumentCount, arguments, 1).ToNumber()));
    return 0;
}

// (nLevel, hTarget, nPowerCount)
int M::onLaunchPower(int argumentCount, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    // Raised first, so that a change to "idle" still pending from the last run cannot cut this
    // flight short.
    power_common::NextRunToken(*this);
    // Keeps the simulation off the ball while it is being placed; falling_onEnter switches the
    // body on again.
    disablePhysics();
    const Vec3 t = Position(Arg(argumentCount, arguments, 1));
    // Horizontal direction from the scene's origin to the target; the start is moved outwards
    // along it. Target (3, 0, 4) with bias 5 and altitude 20 gives (0.6, 0, 0.8) and the start (6,
    // 20, 8), so the ball comes down slanting inwards.
    const Vec3 h = Normalize(t.x, 0.0f, t.z);
    const float bias = Number(GetVariable(S("nHorizontalBias")));
    const float altitude = Number(GetVariable(S("nStartAltitude")));
    const Vec3 s = {t.x + h.x * bias, t.y + altitude, t.z + h.z * bias};
    object.setTranslation(self, N(s.x), N(s.y), N(s.z), 0);
    const Vec3 d = Normalize(t.x - s.x, t.y - s.y, t.z - s.z);
    table.setRangeAt(GetVariable(S("vDirection")), N(0), N(d.x), N(d.y), N(d.z));
    SetVariable(S("nPowerCurrentCount"), Arg(argumentCount, arguments, 2));
    SetVariable(S("nCurrentLevel"), Arg(argumentCount, arguments, 0));
    const AIVariable aimed = GetVariable(S("vAimedPosition"));
    // The values below are appended, so without emptying the table readers would still find the
    // previous aim at indices 0 to 2.
    table.empty(aimed);
    Vec3 a = t;
    // Without physics nothing stops the ball on its way, so a ray finds the first collider
    // beforehand. It reaches 5 times the altitude, 100 units for an altitude of 20. If it hits
    // nothing, the target's position remains the aim.
    if (power_common::IsPhysicsDisabled()) {
        const OVXX::AIResults<9> hit = OVXX::scene.castRayCollidersEx(object.getScene(self), N(s.x), N(s.y), N(s.z),
                                                                      N(d.x), N(d.y), N(d.z), N(5.0f * altitude));
        SetVariable(S("hHitObject"), hit[0]);
        if (hit[0].type != AIVariable::kTypeNil) {
            a = {Number(hit[3]), Number(hit[4]), Number(hit[5])};
        }
    }
    table.add(aimed, N(a.x));
    table.add(aimed, N(a.y));
    table.add(aimed, N(a.z));
    const float v = Number(GetVariable(S("nVelocity")));
    const float dx = s.x - a.x;
    const float dy = s.y - a.y;
    const float dz = s.z - a.z;
    // Distance over speed, or 1 second when the speed is not above 0, which also avoids dividing
    // by zero.
    const float expected = v > 0.0f ? std::sqrt(dx * dx + dy * dy + dz * dz) / v : 1.0f;
    // Three times the expected time, but at least 3 seconds. A distance of 20 at speed 10 gives 2
    // and so a limit of 6; an expected 0.4 seconds or an infinite value gives 3.
    SetVariable(S("nFlightTimeout"), N(3.0f * (std::isfinite(expected) && expected > 1.0f ? expected : 1.0f)));
    SetVariable(S("nCurrentEnergy"), getEnergyOfLevel());
    SetVariable(S("nCurrentFuryBonus"), N(0));
    object.resetRotation(self, 0);
    // Forgets the characters of the previous run before this flight can register new ones.
    power_hits::ClearHits(*this);
    const bool boat = power_common::IsBoatMiniGame();
    playSound(kFlightSound, true, boat);
    // Comes last, because the entered state works with the direction, aim and time-out stored
    // above.
    SendStateChange(S(boat ? "minigamelaunch" : "falling"));
    return 0;
}

// (hCharacter, nSensorID)
int M::onCharacterCollision(int argumentCount, const AIVariable* arguments) {
    // Merely notes the character; the damage is dealt later in explode_onLoop.
    power_hits::RegisterHit(*this, Arg(argumentCount, arguments, 0));
    return 0;
}

// (nBlockIndex, nX, nY, nZ)
int M::onHitBlock(int argumentCount, const AIVariable* arguments) {
    // Keeps the block and the point of impact until the blast, which sends them back to the tower
    // together with the ball's energy.
    SetVariable(S("nHittedBlock"), Arg(argumentCount, arguments, 0));
    const AIVariable hit = GetVariable(S("vHitPosition"));
    for (int i = 0; i < 3; ++i) {
        table.setAt(hit, N(static_cast<float>(i)), Arg(argumentCount, arguments, i + 1));
    }
    return 0;
}

int M::onReset(int, const AIVariable*) {
    // Makes a posted change to "idle" from the running explosion stale, so it cannot act on a
    // later launch.
    power_common::NextRunToken(*this);
    disablePhysics();
    const AIVariable self = GetLinkedObject();
    // A ball still flying would never report its end ("explode" reports
    // it on leaving).
    const AIVariable state = object.getAIState(self, S(kModel));
    // A ball in "explode" is left out, as the change to "idle" below makes explode_onLeave report
    // it; reporting here too would count it twice. An idle ball has nothing to report.
    if (state.type == AIVariable::kTypeString &&
        (std::string_view(state.ToString()) == "falling" || std::string_view(state.ToString()) == "minigamelaunch")) {
        object.sendEvent(GetVariable(S("hFireballManager")), S("PowerFireballManagerAI"), S("onEndFireball"),
                         object.getIDString(self));
    }
    object.setVisible(self, B(false));
    sfx.stopAllParticleEmitters(GetVariable(S("hParticlesTrail")));
    sfx.stopAllParticleEmitters(GetVariable(S("hImpactEffect")));
    // Needed when the reset comes before the blast frame, which would otherwise have switched the
    // sensor off.
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStopImpact"));
    SendStateChange(S("idle"));
    return 0;
}

// (nRun, sState)
int M::onRunTimeout(int argumentCount, const AIVariable* arguments) {
    // A step posted with token 5 is dropped once a launch or reset has moved the token on to 6.
    if (power_common::IsCurrentRun(*this, Arg(argumentCount, arguments, 0))) {
        SendStateChange(Arg(argumentCount, arguments, 1));
    }
    return 0;
}
