// PowerTornado: the tornado's set-up and launch, its rings and travel, its
// run, fade-out and end, its contacts, and the capture and swirl of the
// bodies it carries.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerTornado.h"

#include <algorithm>
#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/AirTickHits.h"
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
using M = PowerTornado;

// The model name this code posts its own events to; tornadoSfxDying_onEnter uses it to reach
// onTornadoIdle.
constexpr const char* kModel = "PowerTornado";
constexpr const char* kCharacter = "CharacterAI";
constexpr u8 kGlobal = 0;
constexpr u8 kParent = 1;
// Delay handed to postEvent when tornadoSfxDying begins; until it has passed the model stays in
// that state, unless a launch or a reset ends it sooner.
constexpr float kIdleDelay = 3.0f;
constexpr const char* kSensor = "PowerGeneric_ImpactSensorAI";
constexpr float kPi = 3.14159274f;
// Below this distance moveTornado places the tornado on its target instead of steering, so that it
// does not swing around the point.
constexpr float kSnapDistance = 0.5f;
// The four ray values shape moveTornado's search for the surface: how far the start is lifted
// along the normal, how far ahead of the old position the ray aims, its length, and the hit
// distance above which the surface counts as left behind.
constexpr float kRayLift = 2.0f;
constexpr float kRayAhead = 0.5f;
constexpr float kRayLength = 150.0f;
constexpr float kRayFar = 3.0f;
constexpr float kTinyNormal = 9.99999997e-7f;

bool IsNil(const AIVariable& v) {
    return v.type == AIVariable::kTypeNil;
}

// The nil test comes first, so the controller query is not made for a handle that is gone.
bool HasBody(const AIVariable& h) {
    return !IsNil(h) && object.hasController(h, N(3)).IsTrue();
}

void Release(const AIVariable& hUnit) {
    object.sendEvent(hUnit, S(kCharacter), S("onReleaseFromAir"), korvaConstants::kPowerTornado);
}

// Draws a tenth of the horizontal velocity as a line at the object's height; the upward part is
// left out. updateObjectsInTornado calls it with green 0 for the pure swirl and with green 1 for
// the velocity it finally sets.
void DrawVelocity(float x, float y, float z, float vx, float vz, float green) {
    OVXX::debug.drawLine(N(x), N(y), N(z), N(x + vx / 10.0f), N(y), N(z + vz / 10.0f), N(1), N(green), N(0), N(1));
}

struct Vec {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec operator*(Vec a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}

Vec Cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Length(Vec a) {
    return std::sqrt(Dot(a, a));
}

// The zero vector stays zero.
Vec Normalize(Vec a) {
    const float l = Length(a);
    return l > 0.0f ? Vec{a.x / l, a.y / l, a.z / l} : a;
}

// The factor is clamped to 0..1.
float Interpolate(float a, float b, float f) {
    const float k = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    return a + (b - a) * k;
}

Vec ReadVec(const AIVariable& t, int first) {
    return {NumberAt(t, first), NumberAt(t, first + 1), NumberAt(t, first + 2)};
}

// Writes item i when the table has it.
void SetItem(const AIVariable& t, int i, float v) {
    if (i < power_common::TableSize(t)) {
        table.setAt(t, N(static_cast<float>(i)), N(v));
    }
}

// Goes through SetItem, so components beyond the table's size are dropped. After a launch with no
// rings the velocity table is empty, and nothing moveTornado writes to it is stored.
void WriteVec(const AIVariable& t, int first, Vec v) {
    SetItem(t, first, v.x);
    SetItem(t, first + 1, v.y);
    SetItem(t, first + 2, v.z);
}

Vec Translation(const AIVariable& h) {
    const OVXX::AIResults<3> p = object.getTranslation(h, N(kGlobal));
    return {Number(p[0]), Number(p[1]), Number(p[2])};
}

// The nil test lets callers pass a missing ring, or the ring group of a level without a mesh,
// straight through.
void PlaceAt(const AIVariable& h, Vec p) {
    if (!IsNil(h)) {
        object.setTranslation(h, N(p.x), N(p.y), N(p.z), kGlobal);
    }
}

// One NaN or infinite component is enough to refuse a target. Once written to the tornado's
// position it would come back in the next frame's distance and stay there.
bool IsFinite(Vec v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A whole level with entries in the ring counts; -1 otherwise.
int LevelIndex(const AIVariable& counts, float level) {
    // The negated comparison also turns NaN away. With three levels, 2 gives 2, while 3, -1 and
    // 1.5 give -1.
    if (!(level >= 0.0f) || level >= static_cast<float>(power_common::TableSize(counts)) ||
        std::floor(level) != level) {
        return -1;
    }
    return SaturateCast<int>(level);
}

float Dt() {
    return Number(OVXX::application.getLastFrameTime());
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // The names must match the strings given to SendStateChange. The usual path is idle, running,
    // FadeOut, tornadoSfxDying and back to idle; the entry with the empty name ends the list. The
    // array is static, so the returned pointer stays valid.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"FadeOut", &OVXX::Thunk<M, &M::FadeOut_onEnter>, &OVXX::Thunk<M, &M::FadeOut_onLoop>,
         &OVXX::Thunk<M, &M::FadeOut_onLeave>},
        {"running", &OVXX::Thunk<M, &M::running_onEnter>, &OVXX::Thunk<M, &M::running_onLoop>,
         &OVXX::Thunk<M, &M::running_onLeave>},
        {"tornadoSfxDying", &OVXX::Thunk<M, &M::tornadoSfxDying_onEnter>, &OVXX::Thunk<M, &M::tornadoSfxDying_onLoop>,
         &OVXX::Thunk<M, &M::tornadoSfxDying_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // Each name is the event string a sender uses, so renaming one here cuts off its senders.
    // onTornadoIdle is the one this model posts to itself.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onStop", &OVXX::Thunk<M, &M::onStop>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onInitPower", &OVXX::Thunk<M, &M::onInitPower>},
        {"onLaunchPower", &OVXX::Thunk<M, &M::onLaunchPower>},
        {"onTornadoIdle", &OVXX::Thunk<M, &M::onTornadoIdle>},
        {"onAddHitCharacter", &OVXX::Thunk<M, &M::onAddHitCharacter>},
        {"onCharacterCollision", &OVXX::Thunk<M, &M::onCharacterCollision>},
        {"onRegisterPhysicObject", &OVXX::Thunk<M, &M::onRegisterPhysicObject>},
        {"onCharacterCollisionEnd", &OVXX::Thunk<M, &M::onCharacterCollisionEnd>},
        {"", nullptr}};
    return kHandlers;
}

// The private sRumbleKey holds the key of the running state's rumble.
const OVXX::VariableDescriptor* M::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hTarget", kObject},
                                                              {"tWTFRay", kTable},
                                                              {"bButtonOn", kBoolean},
                                                              {"nArcaneID", kNumber},
                                                              {"nPlayerId", kNumber},
                                                              {"nTickTime", kNumber},
                                                              {"bOnTheWall", kBoolean},
                                                              {"bTornadoOn", kBoolean},
                                                              {"nArcaneNum", kNumber},
                                                              {"nPowerTime", kNumber},
                                                              {"sPowerName", kString},
                                                              {"sRumbleKey", kString},
                                                              {"bSfxPlaying", kBoolean},
                                                              {"nPowerCount", kNumber},
                                                              {"nUpVelocity", kNumber},
                                                              {"nDampingMove", kNumber},
                                                              {"nSpringCoeff", kNumber},
                                                              {"tEnergyTable", kTable},
                                                              {"tRingsTables", kTable},
                                                              {"hImpactSensor", kObject},
                                                              {"hPowerManager", kObject},
                                                              {"nAngularSpeed", kNumber},
                                                              {"nCurrentLevel", kNumber},
                                                              {"tRingAltitude", kTable},
                                                              {"htCharacterHit", kHashtable},
                                                              {"nCurrentEnergy", kNumber},
                                                              {"nPowerDuration", kNumber},
                                                              {"tDistanceRange", kTable},
                                                              {"tTornadoMeshes", kTable},
                                                              {"nCurrentNbRings", kNumber},
                                                              {"nFadeInDuration", kNumber},
                                                              {"nRagdollQuality", kNumber},
                                                              {"nSpringConstant", kNumber},
                                                              {"tTargetPosition", kTable},
                                                              {"tTopRadiusLevel", kTable},
                                                              {"tTornadoNbRings", kTable},
                                                              {"tVibrationSpeed", kTable},
                                                              {"nFadeOutDuration", kNumber},
                                                              {"nFuryBonusPerHit", kNumber},
                                                              {"vTornadoVelocity", kTable},
                                                              {"nCurrentFuryBonus", kNumber},
                                                              {"nCurrentTopRadius", kNumber},
                                                              {"nDampingDistCoeff", kNumber},
                                                              {"nSpringMultiplier", kNumber},
                                                              {"nVelocityOutFactor", kNumber},
                                                              {"tSensorRadiusLevel", kTable},
                                                              {"vTornadoNormalMove", kTable},
                                                              {"nCurrentMaxAltitude", kNumber},
                                                              {"tTornadoSfxRotation", kTable},
                                                              {"tVibrationLevelData", kTable},
                                                              {"hCurrentTornadoRings", kObject},
                                                              {"htCharacterInTornado", kHashtable},
                                                              {"htPhysicsObjectTaken", kHashtable},
                                                              {"tTimeBetweenTickLevel", kTable},
                                                              {"tTornadoAltitudeLevel", kTable},
                                                              {"tTornadoVelocityLevel", kTable},
                                                              {"nFadeOutTimeToPauseSfx", kNumber},
                                                              {"htCharacterHitResistTab", kHashtable},
                                                              {"nCurrentTimeBetweenTicks", kNumber},
                                                              {"nCamFxRandomShakeFadeTime", kNumber},
                                                              {"nFadeOutRatioToStopSensor", kNumber},
                                                              {"tTornadoAccelerationLevel", kTable},
                                                              {"nCamFxRandomShakeAmplitude", kNumber},
                                                              {"nCamFxRandomShakeFrequency", kNumber},
                                                              {"nCurrentTornadoMaxVelocity", kNumber},
                                                              {"tTornadoMeshModelNameLevel", kTable},
                                                              {"nCurrentTornadoAcceleration", kNumber},
                                                              {"nCamFxRandomShakeAmortizement", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerTornado)

// [SECTION] Model functions

float M::getCurrentLevelEnergy() {
    // onInitPower appends the three energies in order, so level 0 reads nEnergyLevel1 and level 2
    // reads nEnergyLevel3.
    return NumberAt(GetVariable(S("tEnergyTable")), OVXX::ToCount(GetVariable(S("nCurrentLevel"))));
}

// The object's ID string and the sound index together name the sound: stopSound sends the same
// pair to end a loop begun here. The position is the tornado's at the moment of the call and is
// not updated later.
void M::playSound(float nSoundIndex, bool bLoop) {
    const AIVariable self = GetLinkedObject();
    const OVXX::AIResults<3> p = object.getTranslation(self, N(kGlobal));
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onPlaySound"),
                         object.getIDString(self), N(nSoundIndex), B(bLoop), N(Number(p[0])), N(Number(p[1])),
                         N(Number(p[2])));
}

void M::stopSound(float nSoundIndex) {
    // Reset by the restart, which has stopped every sound: the loop is gone.
    if (power_common::ManagerIsReset(GetVariable(S("hPowerManager")))) {
        return;
    }
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerId"))), S("SoundManagerAI"), S("onStopSound"),
                         object.getIDString(GetLinkedObject()), N(nSoundIndex));
}

// Takes entry i out of the carried bodies and, if a unit is stored under the same key, releases
// that unit and forgets it. Later entries move down, so a caller walking the table must look at
// index i again.
void M::dropAt(int i) {
    // By the entry's key: the unit of a body that is gone is released too.
    const AIVariable taken = GetVariable(S("htPhysicsObjectTaken"));
    // The key has to be read before the removal, since afterwards index i belongs to another entry
    // or to none.
    const AIVariable key = hashtable.getKeyAt(taken, N(static_cast<float>(i)));
    hashtable.remove(taken, key);
    const AIVariable inTornado = GetVariable(S("htCharacterInTornado"));
    // Bodies that are not units have no entry here and simply leave the first table.
    if (hashtable.contains(inTornado, key).IsTrue()) {
        Release(hashtable.get(inTornado, key));
        hashtable.remove(inTornado, key);
    }
}

// Sets the velocity of each carried body for this frame: a swirl around the tornado's vertical
// axis, a constant rise, and a pull towards a funnel that widens with height. A body that reaches
// the top is dropped and thrown out. The velocity is computed anew from the position, so what the
// body had before is overwritten.
void M::updateObjectsInTornado() {
    const OVXX::AIResults<3> t = object.getTranslation(GetLinkedObject(), N(kGlobal));
    const float tx = Number(t[0]);
    const float ty = Number(t[1]);
    const float tz = Number(t[2]);
    const float angular = Number(GetVariable(S("nAngularSpeed")));
    const float up = Number(GetVariable(S("nUpVelocity")));
    const float damping = Number(GetVariable(S("nDampingDistCoeff")));
    const float topRadius = Number(GetVariable(S("nCurrentTopRadius")));
    const float maxAltitude = Number(GetVariable(S("nCurrentMaxAltitude")));
    const float outFactor = Number(GetVariable(S("nVelocityOutFactor")));
    const AIVariable taken = GetVariable(S("htPhysicsObjectTaken"));
    // The index advances just for a body that is kept. After dropAt the next body sits at the same
    // index, and a step forward would skip it.
    for (int i = 0; i < OVXX::ToCount(hashtable.getSize(taken));) {
        const AIVariable h = hashtable.getAt(taken, N(static_cast<float>(i)));
        if (!HasBody(h)) {
            dropAt(i);
            continue;
        }
        const OVXX::AIResults<3> o = object.getTranslation(h, N(kGlobal));
        const float ox = Number(o[0]);
        const float oy = Number(o[1]);
        const float oz = Number(o[2]);
        const float dx = tx - ox;
        const float dz = tz - oz;
        const float dist = std::sqrt(dx * dx + dz * dz);
        // A body exactly on the axis has no direction to it. Zeros avoid the division, and the
        // body then merely rises.
        const float nx = dist > 0.0f ? dx / dist : 0.0f;
        const float nz = dist > 0.0f ? dz / dist : 0.0f;
        // Linear speed grows with the distance, as on a turning disc: at distance 2 and angular
        // speed 3 the body moves at 6. The direction (-nz, nx) is the one to the axis turned by a
        // right angle.
        const float w = dist * angular;
        float vx = -w * nz;
        float vy = up;
        float vz = w * nx;
        const float s = std::sqrt(vx * vx + vz * vz);
        const float height = oy - ty;
        const float ratio = height / maxAltitude;
        DrawVelocity(ox, oy, oz, vx, vz, 0);
        // A ratio that is not finite (no funnel height) counts as the top.
        if (height < maxAltitude && std::isfinite(ratio)) {
            // The funnel's radius at this height is topRadius * ratio, and the pull follows the
            // distance from it. With top radius 4, half the height, distance 3, swirl 6 and
            // damping 0.5 it is 6 * 0.5 * (3 - 2) = 3 inwards; inside the radius it turns negative
            // and pushes outwards.
            const float pull = s * damping * (dist - topRadius * ratio);
            vx += pull * nx;
            vz += pull * nz;
            ++i;
        } else {
            // The unit is released before the last velocity is set. The handle h was read earlier
            // and remains usable after its entry is gone, so the body still gets the scaled
            // velocity that throws it out.
            dropAt(i);
            vx *= outFactor;
            vy *= outFactor;
            vz *= outFactor;
        }
        DrawVelocity(ox, oy, oz, vx, vz, 1);
        OVXX::dynamics.setLinearVelocity(h, N(vx), N(vy), N(vz), N(kGlobal));
    }
}

// Ring tables are flat, with the rings of level 0 first, then those of level 1 and so on. The
// counts of the lower levels are added up to find the start: with counts 3, 5 and 4, level 2 and
// index 1 give entry 3 + 5 + 1 = 9. A level or index out of range gives nil, which callers test
// for.
AIVariable M::getRingEntry(const AIVariable& tTable, float nLevel, float nIndex) {
    const AIVariable counts = GetVariable(S("tTornadoNbRings"));
    const int level = LevelIndex(counts, nLevel);
    // Written as a negated comparison so that a NaN index is refused as well.
    if (level < 0 || !(nIndex >= 0.0f) || nIndex >= NumberAt(counts, level)) {
        return OVXX::kNil;
    }
    float first = 0.0f;
    for (int l = 0; l < level; ++l) {
        first += NumberAt(counts, l);
    }
    return table.getAt(tTable, N(first + std::floor(nIndex)));
}

AIVariable M::currentRing(int j) {
    return getRingEntry(GetVariable(S("tRingsTables")), Number(GetVariable(S("nCurrentLevel"))), static_cast<float>(j));
}

// Calls f with the first child of each ring of the current level, and passes over rings that are
// nil or have no child. It relies on nCurrentNbRings and nCurrentLevel describing the same launch.
template <typename F>
void M::forEachRingEffect(F f) {
    const int rings = OVXX::ToCount(GetVariable(S("nCurrentNbRings")));
    for (int j = 0; j < rings; ++j) {
        const AIVariable ring = currentRing(j);
        if (!IsNil(ring) && OVXX::ToCount(OVXX::group.getSubObjectCount(ring)) > 0) {
            f(OVXX::group.getSubObjectAt(ring, N(0)));
        }
    }
}

void M::setRingsOpacity(float nOpacity) {
    const int rings = OVXX::ToCount(GetVariable(S("nCurrentNbRings")));
    for (int j = 0; j < rings; ++j) {
        const AIVariable ring = currentRing(j);
        if (!IsNil(ring)) {
            OVXX::shape.setMeshOpacity(ring, N(nOpacity));
        }
    }
}

// Turns the ring effects around the vertical axis at the angular speed that also drives the
// carried bodies. That speed is in radians per second and rotations are in degrees, hence the
// factor: pi per second over half a second gives 90 degrees.
void M::rotateRings() {
    const float turn = Dt() * Number(GetVariable(S("nAngularSpeed"))) * 180.0f / kPi;
    forEachRingEffect([turn](const AIVariable& effect) {
        const OVXX::AIResults<3> r = object.getRotation(effect, N(kGlobal));
        object.setRotation(effect, N(Number(r[0])), N(Number(r[1]) + turn), N(Number(r[2])), N(kGlobal));
    });
}

// bSfxPlaying makes a repeated call harmless, as a second restart would cut off the particles
// already in the air.
void M::startTornadoSfx() {
    if (GetVariable(S("bSfxPlaying")).IsTrue()) {
        return;
    }
    // Emitters may still be paused from the previous run, so they are stopped first and then
    // started afresh.
    const auto restart = [](const AIVariable& h) {
        OVXX::sfx.stopAllParticleEmitters(h);
        OVXX::sfx.startAllParticleEmitters(h);
    };
    restart(GetLinkedObject());
    forEachRingEffect(restart);
    SetVariable(S("bSfxPlaying"), B(true));
}

// The counterpart of startTornadoSfx. FadeOut_onLoop, FadeOut_onLeave and onReset may all call it
// for one run; the flag lets the first call act and turns the others into no-ops.
void M::pauseTornadoSfx() {
    if (!GetVariable(S("bSfxPlaying")).IsTrue()) {
        return;
    }
    const auto pause = [](const AIVariable& h) { OVXX::sfx.pauseAllParticleEmitters(h); };
    pause(GetLinkedObject());
    forEachRingEffect(pause);
    SetVariable(S("bSfxPlaying"), B(false));
}

// Undoes the scattering done by updateRingsChain: each ring goes back over its group's origin at
// the altitude recorded in onInit. That altitude was read in the parent's space, so it has to be
// written in the same space.
void M::resetRingsPosition(float nLevel) {
    const AIVariable rings = GetVariable(S("tRingsTables"));
    const AIVariable altitudes = GetVariable(S("tRingAltitude"));
    const int count = OVXX::ToCount(GetVariable(S("nCurrentNbRings")));
    for (int j = 0; j < count; ++j) {
        const AIVariable ring = getRingEntry(rings, nLevel, static_cast<float>(j));
        if (!IsNil(ring)) {
            object.setTranslation(ring, N(0), N(Number(getRingEntry(altitudes, nLevel, static_cast<float>(j)))), N(0),
                                  kParent);
        }
    }
}

// Steers the tornado along the surface it stands on. The way to the target is flattened onto the
// surface, the speed along it is kept and raised by a spring term, and a ray then finds the normal
// for the next frame. Both callers check the target with IsFinite first.
void M::moveTornado(float tx, float ty, float tz) {
    const float dt = Dt();
    const AIVariable self = GetLinkedObject();
    const AIVariable velocity = GetVariable(S("vTornadoVelocity"));
    const AIVariable normal = GetVariable(S("vTornadoNormalMove"));
    const Vec target{tx, ty, tz};
    const Vec p = Translation(self);
    const Vec d = target - p;
    // On arrival the tornado's own velocity is cleared, so it starts from rest when the target
    // moves again. updateRingsChain writes from entry 3 upwards and does not disturb the three
    // zeros.
    if (Length(d) < kSnapDistance) {
        PlaceAt(self, target);
        updateRingsChain(tx, ty, tz);
        WriteVec(velocity, 0, Vec{});
        return;
    }
    const Vec n = ReadVec(normal, 0);
    // The double cross product removes the part of d along the normal: n = (0, 1, 0) and d = (3,
    // 4, 0) give (3, 0, 0), so u is (1, 0, 0). A target straight along the normal gives a zero u,
    // and the tornado stays where it is for this frame.
    const Vec u = Normalize(Cross(n, Cross(d, n)));
    const Vec v = ReadVec(velocity, 0);
    const float speed = Length(v);
    const Vec vHat = speed != 0.0f ? Normalize(v) : v;
    const float a = Dot(u, vHat);
    // Maps the cosine from -1..1 to 0..1: 0 when moving straight away from the target, 1 when
    // moving straight at it. At rest the cosine is 0, which gives 0.5.
    const float f = (a + 1.0f) * 0.5f;
    // The spring is strongest when the tornado has to turn round. With multiplier 4 the factor is
    // 4 moving away, 2.5 at a right angle or at rest, and 1 when already on course.
    const float k =
        Number(GetVariable(S("nSpringConstant"))) * Interpolate(Number(GetVariable(S("nSpringMultiplier"))), 1.0f, f);
    // Just the part of the old velocity that points along u survives; the sideways part is lost,
    // which keeps the tornado from circling its target. Speed 10 with cosine 0.5, k = 20 and a
    // frame of 0.1 gives 5 + 2 = 7.
    const float w = speed * a + k * dt;
    const Vec moved = u * w;
    WriteVec(velocity, 0, moved);
    const Vec next = p + moved * dt;
    // The ray starts above the new position and aims at a point a little ahead of the old one, so
    // it leans forward while the step is shorter than kRayAhead. A step of 0.1 gives a direction
    // of 0.4 along u and 2 against the normal.
    const Vec origin = next + n * kRayLift;
    const Vec direction = (p + u * kRayAhead) - origin;
    const OVXX::AIResults<9> hit =
        OVXX::scene.castRayCollidersEx(object.getScene(self), N(origin.x), N(origin.y), N(origin.z), N(direction.x),
                                       N(direction.y), N(direction.z), N(kRayLength));
    Vec m = n;
    // A hit this far away means that the surface has dropped off. The normal becomes the reverse
    // of the direction of travel, so the next frame moves at a right angle to it. A near hit
    // supplies its own normal, and without a hit the old one stays.
    if (Number(hit[1]) > kRayFar) {
        m = u * -1.0f;
    } else if (!IsNil(hit[0])) {
        m = {Number(hit[6]), Number(hit[7]), Number(hit[8])};
    }
    // With a zero normal the cross products above would be zero in each later frame and the
    // tornado would stop for good, so the last usable normal is kept. This also covers a zero u in
    // the far case.
    if (Length(m) < kTinyNormal) {
        m = n;
    }
    WriteVec(normal, 0, m);
    updateRingsChain(next.x, next.y, next.z);
    PlaceAt(self, next);
}

// Lets the rings trail behind the base like a chain. Ring 0 sits on the given point, ring 1 chases
// that point, and each higher ring chases the place the ring below held before this call, so the
// lag grows with height. Just x and z lag; the height is set directly.
void M::updateRingsChain(float px, float py, float pz) {
    const int count = OVXX::ToCount(GetVariable(S("nCurrentNbRings")));
    if (count < 1) {
        return;
    }
    const float level = Number(GetVariable(S("nCurrentLevel")));
    const AIVariable altitudes = GetVariable(S("tRingAltitude"));
    const AIVariable velocity = GetVariable(S("vTornadoVelocity"));
    const float coeff = Number(GetVariable(S("nSpringCoeff")));
    const float damping = Number(GetVariable(S("nDampingMove")));
    const float dt = Dt();
    PlaceAt(currentRing(0), Vec{px, py, pz});
    float qx = px;
    float qz = pz;
    for (int i = 1; i < count; ++i) {
        const AIVariable ring = currentRing(i);
        if (IsNil(ring)) {
            // The point being chased is left as it was, so the next ring follows the last one that
            // exists.
            continue;
        }
        const Vec r = Translation(ring);
        const float ex = qx - r.x;
        const float ez = qz - r.z;
        // The velocity is built from the gap each frame and not accumulated, so a ring cannot
        // swing past by momentum. With gap 2, coefficient 100, frame 0.1 and damping 0.5, the
        // velocity is 10 and the step 1.
        float vx = ex * coeff * dt;
        float vz = ez * coeff * dt;
        vx = vx - vx * damping;
        vz = vz - vz * damping;
        float sx = vx * dt;
        float sz = vz * dt;
        // A ring never passes the point it chases.
        if (Length(Vec{sx, 0.0f, sz}) >= Length(Vec{ex, 0.0f, ez})) {
            sx = ex;
            sz = ez;
        }
        const float altitude = Number(getRingEntry(altitudes, level, static_cast<float>(i)));
        PlaceAt(ring, Vec{r.x + sx, py + altitude, r.z + sz});
        // r was read before the ring was placed, so this hands the old position to the next ring.
        qx = r.x;
        qz = r.z;
        // Ring i owns entries 3i to 3i + 2; its y entry keeps the zero from the launch. The first
        // three entries hold the tornado's own velocity, which moveTornado writes.
        SetItem(velocity, 3 * i, vx);
        SetItem(velocity, 3 * i + 2, vz);
    }
}

// running_onLoop calls this each frame, and FadeOut_onLoop until the fade is far enough along to
// stop the sensor.
void M::updateHitTick(float dt) {
    air_tick_hits::updateHitTick(*this, air_tick_hits::TornadoPolicy(), dt);
}

// Tells each carried unit that it is free but leaves the tables filled; the next launch or reset
// empties them. Callers test bTornadoOn and then clear it, so a unit is not released twice for one
// run.
void M::releaseCarried() {
    const AIVariable carried = GetVariable(S("htCharacterInTornado"));
    const int count = OVXX::ToCount(hashtable.getSize(carried));
    for (int i = 0; i < count; ++i) {
        Release(hashtable.getAt(carried, N(static_cast<float>(i))));
    }
}

// [SECTION] States

int M::idle_onEnter() {
    const AIVariable rings = GetVariable(S("hCurrentTornadoRings"));
    // Before the first launch no mesh is current, because onInit sets this to nil; a level without
    // a mesh leaves it nil too.
    if (!IsNil(rings)) {
        object.setVisible(rings, B(false));
    }
    return 0;
}

int M::idle_onLoop() {
    return 0;
}

int M::idle_onLeave() {
    return 0;
}

int M::FadeOut_onEnter() {
    // nPowerTime is shared with the running state. From here on it measures the time spent fading.
    SetVariable(S("nPowerTime"), N(0));
    return 0;
}

int M::FadeOut_onLoop() {
    // The place where hTarget was when the run ended, stored by running_onLeave. The tornado
    // finishes its way there and no longer follows the target.
    const Vec target = ReadVec(GetVariable(S("tTargetPosition")), 0);
    if (IsFinite(target)) {
        moveTornado(target.x, target.y, target.z);
    }
    rotateRings();
    const float time = Number(GetVariable(S("nPowerTime")));
    const float duration = Number(GetVariable(S("nFadeOutDuration")));
    // No fade-out time: fade 0, and the fade-out ends.
    const float fade = duration > 0.0f ? 1.0f - time / duration : 0.0f;
    setRingsOpacity(fade);
    const float dt = Dt();
    updateObjectsInTornado();
    // With duration 2 and ratio 0.6 the sensor stops once the fade is below 0.4, that is after 1.2
    // seconds. Hits tick up to then, while carried bodies go on swirling until the state ends.
    if (fade < 1.0f - Number(GetVariable(S("nFadeOutRatioToStopSensor")))) {
        const AIVariable sensor = GetVariable(S("hImpactSensor"));
        // The fade stays below the threshold for the remaining frames; this test keeps the stop
        // from being sent again once the sensor is inactive.
        if (OVXX::sensor.isActiveAt(sensor, N(0)).IsTrue()) {
            object.sendEvent(sensor, S(kSensor), S("onStopImpact"));
        }
    } else {
        updateHitTick(dt);
    }
    if (GetVariable(S("bSfxPlaying")).IsTrue() && time > Number(GetVariable(S("nFadeOutTimeToPauseSfx")))) {
        pauseTornadoSfx();
    }
    if (time > duration || !(duration > 0.0f)) {
        SendStateChange(S("tornadoSfxDying"));
        // In the last frame time is past the duration and the fade above has gone below zero, so
        // the opacity is set to exactly 0.
        setRingsOpacity(0);
    }
    SetVariable(S("nPowerTime"), N(time + dt));
    return 0;
}

// A reset has already ended the run (bTornadoOn false): nothing is sent.
int M::FadeOut_onLeave() {
    if (!GetVariable(S("bTornadoOn")).IsTrue()) {
        return 0;
    }
    // The name and the run number are those of the launch that is ending, so they are sent before
    // another launch can count the number up.
    object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onEndPower"),
                     GetVariable(S("sPowerName")), GetVariable(S("nPowerCount")));
    pauseTornadoSfx();
    releaseCarried();
    stopSound(1);
    // Marks the run as over: a later onReset then skips its own release and stop, and
    // onTornadoIdle may go to idle.
    SetVariable(S("bTornadoOn"), B(false));
    SetVariable(S("bSfxPlaying"), B(false));
    return 0;
}

// Starts everything that later has to be ended: the camera shake and the rumble end in
// running_onLeave, the loop, the particles and the carried units in FadeOut_onLeave. It needs the
// level, the ring count and the mesh that onLaunchPower sets.
int M::running_onEnter() {
    const AIVariable self = GetLinkedObject();
    const AIVariable managerPlayer = power_common::ManagerPlayerId(GetVariable(S("hPowerManager")));
    const AIVariable camera =
        OVXX::scene.getTaggedObject(OVXX::user.getScene(OVXX::application.getUserAt(managerPlayer)),
                                    AIVariable::Concat(S("Camera_Player"), managerPlayer));
    object.sendEvent(camera, S("CameraController"), S("onRandomShake"), S("PowerTornado"),
                     GetVariable(S("nCamFxRandomShakeAmplitude")), GetVariable(S("nCamFxRandomShakeFrequency")));
    SetVariable(S("nTickTime"), N(Number(GetVariable(S("nTickTime"))) - 0.05f));
    SetVariable(S("nPowerTime"), N(0));
    const AIVariable rings = GetVariable(S("hCurrentTornadoRings"));
    if (!IsNil(rings)) {
        object.setVisible(rings, B(true));
    }
    SetVariable(S("bTornadoOn"), B(true));
    // The tornado, its ring group and the sensor all begin at the target's position, so the first
    // moveTornado finds no distance to cover unless the target has moved.
    const Vec t = Translation(GetVariable(S("hTarget")));
    PlaceAt(self, t);
    PlaceAt(rings, t);
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStartImpact"), N(t.x), N(t.y), N(t.z));
    // nPowerCount goes up with each launch, which gives the rumble of this run its own key. It is
    // stored so that the loop and running_onLeave address the same effect.
    const AIVariable key =
        SetVariable(S("sRumbleKey"), AIVariable::Concat(S("Tornado"), GetVariable(S("nPowerCount"))));
    // Two forces per level, one after the other: level 1 uses entries 2 and 3.
    const AIVariable levels = GetVariable(S("tVibrationLevelData"));
    const int level = OVXX::ToCount(GetVariable(S("nCurrentLevel")));
    OVXX::user.sendEvent(OVXX::application.getUserAt(GetVariable(S("nPlayerId"))), S("VibrationAI"),
                         S("onAddConstantEffect"), key, N(NumberAt(levels, 2 * level)),
                         N(NumberAt(levels, 2 * level + 1)));
    startTornadoSfx();
    // Index 1 is the looping sound that FadeOut_onLeave and onReset stop; all three must name the
    // same index.
    playSound(1, true);
    const int count = OVXX::ToCount(GetVariable(S("nCurrentNbRings")));
    for (int j = 1; j < count; ++j) {
        const AIVariable ring = currentRing(j);
        if (!IsNil(ring)) {
            OVXX::shape.setMeshOpacity(ring, N(1));
        }
    }
    return 0;
}

int M::running_onLoop() {
    // Read anew each frame, so the tornado follows the target for as long as the run lasts.
    const Vec target = Translation(GetVariable(S("hTarget")));
    if (IsFinite(target)) {
        moveTornado(target.x, target.y, target.z);
    }
    rotateRings();
    const float dt = Dt();
    updateObjectsInTornado();
    updateHitTick(dt);
    const float time = Number(GetVariable(S("nPowerTime")));
    const float fadeIn = Number(GetVariable(S("nFadeInDuration")));
    // The test also guards the division: time starts at 0, so a fade-in duration of 0 does not get
    // here. Half a second into a fade-in of 2 gives opacity 0.25.
    if (time < fadeIn) {
        setRingsOpacity(time / fadeIn);
    }
    // Two ways to end the run: its duration is used up, or onStop has cleared bButtonOn.
    if (time >= Number(GetVariable(S("nPowerDuration"))) || !GetVariable(S("bButtonOn")).IsTrue()) {
        SendStateChange(S("FadeOut"));
    }
    SetVariable(S("nPowerTime"), N(time + dt));
    const float maxVelocity = Number(GetVariable(S("nCurrentTornadoMaxVelocity")));
    // Taken after moveTornado, so it is this frame's speed and the rumble follows at once.
    const float speed = Length(ReadVec(GetVariable(S("vTornadoVelocity")), 0));
    // No maximum velocity: factor 0.
    const float r = maxVelocity > 0.0f ? speed / maxVelocity : 0.0f;
    const AIVariable speeds = GetVariable(S("tVibrationSpeed"));
    const AIVariable levels = GetVariable(S("tVibrationLevelData"));
    const int level = OVXX::ToCount(GetVariable(S("nCurrentLevel")));
    // Each force is the level's base plus a share for speed. Base 0.2, share 0.4 and half the
    // maximum velocity give 0.2 + 0.2 = 0.4; above the maximum, Interpolate's clamp holds the
    // share at its full value.
    OVXX::user.sendEvent(OVXX::application.getUserAt(GetVariable(S("nPlayerId"))), S("VibrationAI"),
                         S("onChangeConstantEffectForce"), GetVariable(S("sRumbleKey")),
                         N(NumberAt(levels, 2 * level) + Interpolate(0.0f, NumberAt(speeds, 0), r)),
                         N(NumberAt(levels, 2 * level + 1) + Interpolate(0.0f, NumberAt(speeds, 1), r)));
    return 0;
}

int M::running_onLeave() {
    // FadeOut no longer reads hTarget, so its last position is stored here for tTargetPosition to
    // stand in for it.
    const OVXX::AIResults<3> p = object.getTranslation(GetVariable(S("hTarget")), N(kGlobal));
    table.setRangeAt(GetVariable(S("tTargetPosition")), N(0), N(Number(p[0])), N(Number(p[1])), N(Number(p[2])));
    const AIVariable nPlayerId = power_common::ManagerPlayerId(GetVariable(S("hPowerManager")));
    const AIVariable hUser = OVXX::application.getUserAt(nPlayerId);
    const AIVariable camera =
        OVXX::scene.getTaggedObject(OVXX::user.getScene(hUser), AIVariable::Concat(S("Camera_Player"), nPlayerId));
    // Uses the same camera and the same shake name as running_onEnter, so that it is the shake
    // begun there that dies away.
    object.sendEvent(camera, S("CameraController"), S("onRandomShakeAmortized"), S("PowerTornado"),
                     GetVariable(S("nCamFxRandomShakeFadeTime")), GetVariable(S("nCamFxRandomShakeAmortizement")));
    OVXX::user.sendEvent(hUser, S("VibrationAI"), S("onStopConstantEffect"), GetVariable(S("sRumbleKey")));
    return 0;
}

int M::tornadoSfxDying_onEnter() {
    // This event is not withdrawn if another launch comes before it arrives, which is why
    // onTornadoIdle checks bTornadoOn.
    object.postEvent(GetLinkedObject(), N(kIdleDelay), S(kModel), S("onTornadoIdle"));
    return 0;
}

int M::tornadoSfxDying_onLoop() {
    // The rings have opacity 0 by now, but the effects under them go on turning while their
    // particles run out.
    rotateRings();
    return 0;
}

int M::tornadoSfxDying_onLeave() {
    // Brings the rings back into line, so that the next run does not begin with them where the
    // last chase left them.
    resetRingsPosition(Number(GetVariable(S("nCurrentLevel"))));
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    // Builds the flat ring tables the rest of the code indexes. It appends to them, so it has to
    // run once per object: a second pass would put its entries behind the first and leave them out
    // of step with the new meshes.
    const AIVariable self = GetLinkedObject();
    const AIVariable sensor = OVXX::group.getSubObjectAt(self, N(0));
    object.sendEvent(sensor, S(kSensor), S("onInitByPower"), self, B(true));
    SetVariable(S("hImpactSensor"), sensor);
    const AIVariable scene = object.getScene(self);
    const AIVariable names = GetVariable(S("tTornadoMeshModelNameLevel"));
    const AIVariable counts = GetVariable(S("tTornadoNbRings"));
    const AIVariable meshes = GetVariable(S("tTornadoMeshes"));
    const AIVariable rings = GetVariable(S("tRingsTables"));
    const AIVariable altitudes = GetVariable(S("tRingAltitude"));
    const int levels = std::min(power_common::TableSize(names), kMaxLevels);
    for (int l = 0; l < levels; ++l) {
        const AIVariable mesh =
            peltoResource::createObjectWithAlias(scene, table.getAt(names, N(static_cast<float>(l))));
        // The first child of the mesh is the group whose children are the rings; this group is
        // what is later shown, hidden and placed.
        const AIVariable group = IsNil(mesh) ? OVXX::kNil : OVXX::group.getSubObjectAt(mesh, N(0));
        int count = 0;
        if (!IsNil(group)) {
            object.setVisible(group, B(false));
            count = std::min(std::max(OVXX::ToCount(OVXX::group.getSubObjectCount(group)), 0), kMaxRings);
        }
        // Added for a level whose mesh could not be made as well, with count 0 and a nil group.
        // Otherwise the levels after it would move down and use the wrong entries.
        table.add(counts, N(static_cast<float>(count)));
        table.add(meshes, group);
        for (int j = 0; j < count; ++j) {
            const AIVariable ring = OVXX::group.getSubObjectAt(group, N(static_cast<float>(j)));
            // Rings and altitudes are appended together, level by level, so one index serves both
            // tables. getRingEntry depends on this order.
            table.add(rings, ring);
            const OVXX::AIResults<3> p = object.getTranslation(ring, N(kParent));
            table.add(altitudes, N(Number(p[1])));
        }
    }
    SetVariable(S("hCurrentTornadoRings"), OVXX::kNil);
    return 0;
}

// Also ends a run or fade-out under way: its units are released and its
// sound stopped, without onEndPower (the manager is resetting).
int M::onReset(int, const AIVariable*) {
    SendStateChange(S("idle"));
    pauseTornadoSfx();
    resetRingsPosition(Number(GetVariable(S("nCurrentLevel"))));
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStopImpact"));
    // The units must be released here, before the tables below are emptied, as releaseCarried
    // finds them there.
    if (GetVariable(S("bTornadoOn")).IsTrue()) {
        releaseCarried();
        stopSound(1);
        SetVariable(S("bTornadoOn"), B(false));
    }
    hashtable.empty(GetVariable(S("htCharacterHit")));
    hashtable.empty(GetVariable(S("htCharacterInTornado")));
    hashtable.empty(GetVariable(S("htPhysicsObjectTaken")));
    SetVariable(S("nPowerCount"), N(0));
    return 0;
}

// (nLevel, hTarget)
int M::onLaunchPower(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("hTarget"), Arg(argumentCount, arguments, 1));
    // running_onEnter reads the level, ring count, mesh and run number set further down, so this
    // request has to take effect after the handler has finished.
    SendStateChange(S("running"));
    SetVariable(S("bButtonOn"), B(true));
    SetVariable(S("nPowerCount"), N(Number(GetVariable(S("nPowerCount"))) + 1.0f));
    hashtable.empty(GetVariable(S("htCharacterHit")));
    hashtable.empty(GetVariable(S("htCharacterInTornado")));
    hashtable.empty(GetVariable(S("htPhysicsObjectTaken")));
    const AIVariable velocity = GetVariable(S("vTornadoVelocity"));
    // Emptied and then refilled below with three zeros per ring, so its size fits the new level
    // and no speed is left over from the last run.
    table.empty(velocity);
    const AIVariable nLevel = Arg(argumentCount, arguments, 0);
    SetVariable(S("nCurrentLevel"), nLevel);
    // A level without entries: no rings, no values.
    const int level = LevelIndex(GetVariable(S("tTornadoNbRings")), Number(nLevel));
    // Reads one per-level table at the launched level, or gives nil for a level that LevelIndex
    // refused, so the assignments below need no test of their own.
    const auto at = [this, level](const char* name) {
        return level < 0 ? OVXX::kNil : table.getAt(GetVariable(S(name)), N(static_cast<float>(level)));
    };
    const int count = level < 0 ? 0 : OVXX::ToCount(at("tTornadoNbRings"));
    SetVariable(S("nCurrentNbRings"), N(static_cast<float>(count)));
    SetVariable(S("hCurrentTornadoRings"), at("tTornadoMeshes"));
    SetVariable(S("nCurrentTornadoMaxVelocity"), N(Number(at("tTornadoVelocityLevel"))));
    SetVariable(S("nCurrentTimeBetweenTicks"), N(Number(at("tTimeBetweenTickLevel"))));
    SetVariable(S("nCurrentTopRadius"), N(Number(at("tTopRadiusLevel"))));
    SetVariable(S("nCurrentMaxAltitude"), N(Number(at("tTornadoAltitudeLevel"))));
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onChangeRadius"),
                     N(Number(at("tSensorRadiusLevel"))));
    SetVariable(S("nCurrentFuryBonus"), N(0));
    for (int i = 0; i < 3 * count; ++i) {
        table.add(velocity, N(0));
    }
    const AIVariable hUser = OVXX::application.getUserAt(GetVariable(S("nPlayerId")));
    // The normal of the surface the player hit gives moveTornado its first plane of movement, so a
    // tornado launched at a wall starts out along the wall.
    const AIVariable normal = OVXX::user.getAIVariable(hUser, S("PlayerAI"), S("vObjectHitNormal"));
    const AIVariable move = GetVariable(S("vTornadoNormalMove"));
    // A user without the player's model leaves the normal as it is.
    for (int i = 0; i < 3 && normal.type == AIVariable::kTypeHandle; ++i) {
        const float v = NumberAt(normal, i);
        // The table is empty at the first launch and is filled by adding; later launches overwrite
        // its three entries.
        if (i < power_common::TableSize(move)) {
            table.setAt(move, N(static_cast<float>(i)), N(v));
        } else {
            table.add(move, N(v));
        }
    }
    return 0;
}

// (sPowerName, hPowerManager, nArcaneID, nArcaneNum, nFuryBonusPerHit,
//  nEnergyLevel1, nEnergyLevel2, nEnergyLevel3)
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("sPowerName"), Arg(argumentCount, arguments, 0));
    const AIVariable manager = SetVariable(S("hPowerManager"), Arg(argumentCount, arguments, 1));
    SetVariable(S("nArcaneID"), Arg(argumentCount, arguments, 2));
    SetVariable(S("nArcaneNum"), Arg(argumentCount, arguments, 3));
    SetVariable(S("nFuryBonusPerHit"), Arg(argumentCount, arguments, 4));
    // Comes after the manager is stored because the player is looked up through it.
    SetVariable(S("nPlayerId"), power_common::ManagerPlayerId(manager));
    const AIVariable energies = GetVariable(S("tEnergyTable"));
    // Arguments 5 to 7 become entries 0 to 2, the order getCurrentLevelEnergy expects. They are
    // appended, so a second call would not replace them.
    for (int i = 5; i < 8; ++i) {
        table.add(energies, Arg(argumentCount, arguments, i));
    }
    return 0;
}

int M::onStop(int, const AIVariable*) {
    // Lowers the flag and nothing more; running_onLoop sees it in its next pass and starts the
    // fade-out. In the other states it has no effect, and a launch raises the flag again.
    SetVariable(S("bButtonOn"), B(false));
    return 0;
}

// A new launch meanwhile keeps the tornado running.
int M::onTornadoIdle(int, const AIVariable*) {
    if (!GetVariable(S("bTornadoOn")).IsTrue()) {
        SendStateChange(S("idle"));
    }
    return 0;
}

// (sKey, hCharacter)
int M::onAddHitCharacter(int argumentCount, const AIVariable* arguments) {
    const AIVariable key = Arg(argumentCount, arguments, 0);
    // The key indexes the hit table, so an argument that is not a string is ignored.
    if (key.type == AIVariable::kTypeString) {
        power_common::Put(GetVariable(S("htCharacterHit")), key, Arg(argumentCount, arguments, 1));
    }
    return 0;
}

// (hCharacter)
int M::onCharacterCollision(int argumentCount, const AIVariable* arguments) {
    air_tick_hits::characterCollisionBegin(*this, Arg(argumentCount, arguments, 0), korvaConstants::kPowerTornado);
    return 0;
}

// (hCharacter): a unit already struck and taken out is not told.
int M::onCharacterCollisionEnd(int argumentCount, const AIVariable* arguments) {
    air_tick_hits::characterCollisionEnd(*this, Arg(argumentCount, arguments, 0), korvaConstants::kPowerTornado);
    return 0;
}

// (hObject, bIsCharacter, hCharacter)
int M::onRegisterPhysicObject(int argumentCount, const AIVariable* arguments) {
    // The limit is written out in the last text, so that text has to change together with
    // kMaxCarried.
    static constexpr air_tick_hits::CarryMessages kMessages = {
        "onRegisterPhysicObject::Object Nil", "onRegisterPhysicObject::Object has no dynamics controller",
        "onRegisterPhysicObject::already carrying 64 objects"};
    // A body accepted here is driven by updateObjectsInTornado from the next pass on. Its unit, if
    // it has one, goes into htCharacterInTornado, where dropAt looks it up by the body's key.
    air_tick_hits::registerCarriedObject(*this, Arg(argumentCount, arguments, 0),
                                         Arg(argumentCount, arguments, 1).IsTrue(), Arg(argumentCount, arguments, 2),
                                         korvaConstants::kPowerTornado, kMessages, kMaxCarried, "htCharacterInTornado",
                                         false);
    return 0;
}
