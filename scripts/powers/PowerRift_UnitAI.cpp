// PowerRift_UnitAI: a rift segment's rise, hits, rocks, fade and sink.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerRift_UnitAI.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"
#include "powers/PowerHits.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::sfx;
using OVXX::table;
using power_common::Number;
using power_common::NumberAt;

namespace {

using namespace model_helpers;
using M = PowerRift_UnitAI;

// Events and variables are addressed by model name as well as by object, so kPower and kSensor
// must match the models carried by hPowerRift and hImpactSensor. kModel is handed to the pool size
// check in onInit.
constexpr const char* kModel = "PowerRift_UnitAI";
constexpr const char* kPower = "PowerRiftAI";
constexpr const char* kSensor = "PowerGeneric_ImpactSensorAI";
// Key frames per second of the ground clips.
constexpr float kKeyFramesPerSecond = 60.0f;
// Clip indices on the ground meshes. The sink clip is also the one onInit measures to learn when
// sinking has to begin.
constexpr float kRiseClip = 0.0f;
constexpr float kSinkClip = 1.0f;
// onInit asks the first ground mesh for this controller, and the answer decides bIsAnimate for the
// whole unit.
constexpr float kAnimationController = 2.0f;
// Where an idle unit waits, out of sight above the scene.
constexpr float kParkHeight = 2000.0f;

// The type is tested before the string is read, so a nil name is simply no match.
bool IsModel(const AIVariable& name, const char* model) {
    return name.type == AIVariable::kTypeString && std::string_view(name.ToString()) == model;
}

// Looks at the type tag alone. Its main use is to tell a unit with a rock emitter from one that
// was set up without rocks.
bool IsObject(const AIVariable& h) {
    return h.type == AIVariable::kTypeHandle;
}

// A number argument, or nullopt-like: ok false when it is not a number.
float NumberArg(int count, const AIVariable* arguments, int i, bool* ok = nullptr) {
    // The value comes back whether or not ok is true, so a caller that must tell a missing number
    // from a real one has to pass ok. NaN and infinity count as missing too. onStart does this for
    // its two optional arguments.
    const AIVariable a = Arg(count, arguments, i);
    if (ok != nullptr) {
        *ok = a.type == AIVariable::kTypeNumber && std::isfinite(a.GetNumber());
    }
    return Number(a);
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // The first string of an entry is the name SendStateChange takes, so renaming a state means
    // changing the calls in running_onLoop, onStart and onReset as well.
    static constexpr OVXX::StateDescriptor kStates[] = {
        OVXX_STATE_ENTRY(M, idle), OVXX_STATE_ENTRY(M, running), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // These names are what senders write into their events: the rift uses onInitByPower and
    // onStart. The model functions are not listed and can be reached by direct call alone.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {OVXX_HANDLER_ENTRY(M, onInit),
                                                            OVXX_HANDLER_ENTRY(M, onReset),
                                                            OVXX_HANDLER_ENTRY(M, onStart),
                                                            OVXX_HANDLER_ENTRY(M, onInitByPower),
                                                            OVXX_HANDLER_ENTRY(M, onCharacterCollision),
                                                            {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // The methods look these variables up by string, so a name changed here must change in each
    // S("...") too; the compiler will not notice a mismatch. The tuning values, among them
    // nUnitDuration, nTimeToFade and nRandomAngularVelocity, are read in this code and never
    // written by it. tMeshParticleAngularVelocity holds three entries for each rock in
    // tMeshParticlesTable.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nArcaneID", kNumber},
                                                              {"tObjectUp", kTable},
                                                              {"bIsAnimate", kBoolean},
                                                              {"hPowerRift", kObject},
                                                              {"nArcaneNum", kNumber},
                                                              {"sPowerName", kString},
                                                              {"nPowerCount", kNumber},
                                                              {"nTimeToFade", kNumber},
                                                              {"nRunningTime", kNumber},
                                                              {"hGroundEffect", kObject},
                                                              {"hImpactSensor", kObject},
                                                              {"hPowerManager", kObject},
                                                              {"nAnimDuration", kNumber},
                                                              {"nUnitDuration", kNumber},
                                                              {"h3DParticlesFX", kObject},
                                                              {"nRagdollQuality", kNumber},
                                                              {"hDustParticlesFX", kObject},
                                                              {"hSmokeParticleFX", kObject},
                                                              {"nFuryBonusPerHit", kNumber},
                                                              {"nProjectionForce", kNumber},
                                                              {"tMeshParticlesTable", kTable},
                                                              {"bPlayingBackwardAnim", kBoolean},
                                                              {"bGroundEffectHasRised", kBoolean},
                                                              {"nMeshScaleFromParticle", kNumber},
                                                              {"nRandomAngularVelocity", kNumber},
                                                              {"sMeshParticleModelName", kString},
                                                              {"nGroundEffectTimeToRise", kNumber},
                                                              {"nInitial3DparticlesCapacity", kNumber},
                                                              {"tMeshParticleAngularVelocity", kTable},
                                                              {"nGroundEffectStartDisplacementBase", kNumber},
                                                              {"nCurrentGroundEffectStartDisplacement", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerRift_UnitAI)

// [SECTION] Model functions

template <typename Body>
void M::forEachGroundMesh(Body body) {
    // The meshes are fetched anew on each call, so hGroundEffect must be set before any caller
    // runs; onInit takes care of that order. The clamp keeps a bad count from driving the loop: a
    // negative one gives no pass, and anything past 256 meshes is neither animated nor faded.
    const AIVariable meshes = OVXX::group.getSubObjectAt(GetVariable(S("hGroundEffect")), N(0));
    const int count = std::clamp(OVXX::ToCount(OVXX::group.getSubObjectCount(meshes)), 0, 256);
    for (int i = 0; i < count; ++i) {
        body(OVXX::group.getSubObjectAt(meshes, N(static_cast<float>(i))));
    }
}

// Grows the pool and never shrinks it. With 10 rocks held and a capacity of 80, wanted becomes 64,
// 54 rocks are created and 64 is returned. The result can be lower than asked, so callers must go
// by it and not by nCapacity.
int M::createMeshParticles(int nCapacity) {
    const AIVariable meshes = GetVariable(S("tMeshParticlesTable"));
    const AIVariable spins = GetVariable(S("tMeshParticleAngularVelocity"));
    const int wanted = std::min(nCapacity, kMaxRockMeshes);
    int held = power_common::TableSize(meshes);
    if (held >= wanted) {
        return held;
    }
    const AIVariable scene = object.getScene(GetLinkedObject());
    const AIVariable alias = GetVariable(S("sMeshParticleModelName"));
    const float bound = Number(GetVariable(S("nRandomAngularVelocity")));
    for (; held < wanted; ++held) {
        const AIVariable rock = peltoResource::createObjectWithAlias(scene, alias);
        // A failed creation ends the loop instead of being retried at once. The rocks made so far
        // stay usable, and a later call carries on from there.
        if (rock.type == AIVariable::kTypeNil) {
            OVXX::log.warning(S("PowerRift_UnitAI.createMeshParticles: cannot create the rock mesh "), alias);
            break;
        }
        table.add(meshes, rock);
        // Three spins are added in the same pass as their rock. This keeps the two tables in step:
        // the spins of rock i sit at 3i, 3i + 1 and 3i + 2, which updateMeshParticles relies on.
        for (int k = 0; k < 3; ++k) {
            table.add(spins, OVXX::math.random(N(0.0f - bound), N(bound)));
        }
        // A new rock has no particle to follow yet, so it stays hidden until updateMeshParticles
        // places it.
        object.setVisible(rock, B(false));
    }
    return held;
}

// Draws new spins in place without changing the table's size, so the three per rock pairing holds.
// onStart calls it for each run, so a pooled unit does not tumble its rocks the same way twice.
void M::randomizeMeshParticleVelocities() {
    const AIVariable spins = GetVariable(S("tMeshParticleAngularVelocity"));
    const float bound = Number(GetVariable(S("nRandomAngularVelocity")));
    const int count = power_common::TableSize(spins);
    for (int i = 0; i < count; ++i) {
        table.setAt(spins, N(static_cast<float>(i)), OVXX::math.random(N(0.0f - bound), N(bound)));
    }
}

// Picks the clip and rewinds it, which a pooled mesh needs because its last run left it at the end
// of the sink clip. It does not switch animation on; onStart does that first with
// setGroundEffectAnimEnabled.
void M::playGroundEffectAnim(bool bSink) {
    if (!GetVariable(S("bIsAnimate")).IsTrue()) {
        return;
    }
    forEachGroundMesh([bSink](const AIVariable& mesh) {
        OVXX::animation.setCurrentClip(mesh, N(0), N(bSink ? kSinkClip : kRiseClip));
        OVXX::animation.setPlaybackMode(mesh, N(0), N(0));
        OVXX::animation.setPlaybackKeyFrame(mesh, N(0), N(0));
    });
}

// Animation is on from onStart until running_onLeave, and onInit turns it off at the outset, so a
// parked unit does not animate.
void M::setGroundEffectAnimEnabled(bool bEnabled) {
    if (!GetVariable(S("bIsAnimate")).IsTrue()) {
        return;
    }
    forEachGroundMesh([bEnabled](const AIVariable& mesh) { OVXX::animation.setEnabled(mesh, B(bEnabled)); });
}

// running_onLoop can hand in a value below 0 on its last frame, and the comparison turns that, and
// NaN as well, into 0.
void M::setGroundEffectOpacity(float nOpacity) {
    const float o = nOpacity > 0.0f ? nOpacity : 0.0f;
    forEachGroundMesh([o](const AIVariable& mesh) { OVXX::shape.setMeshOpacity(mesh, N(o)); });
}

// Pairs rock i with live particle i for this frame, copying its position and size and adding the
// rock's own spin. A unit set up with no rock capacity has no emitter handle and returns at once.
void M::updateMeshParticles(float nOpacity) {
    const AIVariable fx = GetVariable(S("h3DParticlesFX"));
    if (!IsObject(fx)) {
        return;
    }
    const AIVariable meshes = GetVariable(S("tMeshParticlesTable"));
    const AIVariable spins = GetVariable(S("tMeshParticleAngularVelocity"));
    int n = power_common::TableSize(meshes);
    const int alive = std::max(0, OVXX::ToCount(sfx.getParticleEmitterAliveParticleCountAt(fx, N(0))));
    // The pool grows when more particles live than there are rocks. With 20 rocks and 70 live
    // particles it grows to 64; shown is then 64 and six particles go without a mesh.
    if (alive > n) {
        n = createMeshParticles(alive);
    }
    const int shown = std::min(n, alive);
    const float dt = Number(OVXX::application.getLastFrameTime());
    const float o = nOpacity > 0.0f ? nOpacity : 0.0f;
    // Turns a particle's size into a uniform mesh scale. With nMeshScaleFromParticle at 0.3 the
    // factor is 0.6, so a particle of size 0.5 gives a scale of 0.3.
    const float factor = 2.0f * Number(GetVariable(S("nMeshScaleFromParticle")));
    for (int i = 0; i < shown; ++i) {
        const AIVariable index = N(static_cast<float>(i));
        const AIVariable rock = table.getAt(meshes, index);
        const OVXX::AIResults<3> p = sfx.getParticlePositionAt(fx, N(0), index);
        object.setTranslation(rock, N(Number(p[0])), N(Number(p[1])), N(Number(p[2])), 0);
        object.setUniformScale(rock, N(Number(sfx.getParticleSizeAt(fx, N(0), index)) * factor));
        object.setVisible(rock, B(true));
        OVXX::shape.setMeshOpacity(OVXX::group.getSubObjectAt(rock, N(0)), N(o));
        // The spins are rates, so multiplying by the frame time makes the tumbling independent of
        // the frame rate. Rock 2 uses entries 6, 7 and 8.
        object.rotate(rock, N(NumberAt(spins, 3 * i) * dt), N(NumberAt(spins, 3 * i + 1) * dt),
                      N(NumberAt(spins, 3 * i + 2) * dt), N(0));
    }
    // Rocks without a live particle must be hidden here, or they would hang where their particle
    // died.
    for (int i = shown; i < n; ++i) {
        object.setVisible(table.getAt(meshes, N(static_cast<float>(i))), B(false));
    }
}

// [SECTION] States

int M::idle_onEnter() {
    // The whole unit is moved and not just hidden, so its child sensor leaves the ground with it.
    // The rocks are scene objects of their own and do not follow.
    object.setVisible(GetVariable(S("hGroundEffect")), B(false));
    object.setTranslation(GetLinkedObject(), N(0), N(kParkHeight), N(0), 0);
    return 0;
}

int M::idle_onLoop() {
    return 0;
}

int M::idle_onLeave() {
    return 0;
}

int M::running_onEnter() {
    // The clock and the sink flag belong to one run. Clearing them on entry lets a pooled unit
    // live its full duration and sink again.
    SetVariable(S("nRunningTime"), N(0));
    object.setVisible(GetVariable(S("hGroundEffect")), B(true));
    SetVariable(S("bGroundEffectHasRised"), B(false));
    SetVariable(S("bPlayingBackwardAnim"), B(false));
    return 0;
}

int M::running_onLoop() {
    // One clock, t, drives the fade, the end of the run and the start of the sink clip.
    const float t = Number(GetVariable(S("nRunningTime"))) + Number(OVXX::application.getLastFrameTime());
    SetVariable(S("nRunningTime"), N(t));
    float duration = Number(GetVariable(S("nUnitDuration")));
    // No comparison with NaN is true, so without this the unit would never reach its end or go
    // back to the rift. As 0 it ends on the first frame that has any length.
    if (std::isnan(duration)) {
        duration = 0.0f;
    }
    const float fade = Number(GetVariable(S("nTimeToFade")));
    // A fade not above 0 is no fade.
    float opacity = 1.0f;
    // With a duration of 5 and a fade of 1, t = 4.25 gives (5 - 4.25) / 1 = 0.75. At t = 4 the
    // formula would give 1, so the fade starts without a jump.
    if (fade > 0.0f && t > duration - fade) {
        opacity = (duration - t) / fade;
    }
    setGroundEffectOpacity(opacity);
    // The rest of the pass still runs after this request, so the meshes and rocks get their final
    // opacity.
    if (t > duration) {
        SendStateChange(S("idle"));
    }
    // Counts back from the end so the sink clip finishes with the lifetime: a duration of 5 and a
    // clip of 1.5 seconds start it just after 3.5. The flag lets this happen once a run; without
    // it the clip would be rewound on each frame and never move on.
    if (!GetVariable(S("bPlayingBackwardAnim")).IsTrue() &&
        t > duration - Number(GetVariable(S("nAnimDuration"))) + 0.000001f) {
        playGroundEffectAnim(true);
        SetVariable(S("bPlayingBackwardAnim"), B(true));
    }
    updateMeshParticles(opacity);
    return 0;
}

int M::running_onLeave() {
    // Both the timed end and a reset out of "running" pass through here, so this one place hands
    // the unit back. The event carries the unit itself, which tells the rift which of its units is
    // free.
    const AIVariable self = GetLinkedObject();
    object.sendEvent(GetVariable(S("hPowerRift")), S(kPower), S("onEndUnit"), self);
    const AIVariable fx = GetVariable(S("h3DParticlesFX"));
    if (IsObject(fx)) {
        sfx.pauseAllParticleEmitters(fx);
    }
    sfx.pauseAllParticleEmitters(GetVariable(S("hDustParticlesFX")));
    setGroundEffectAnimEnabled(false);
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    // A capacity of 0 turns rocks off for good: h3DParticlesFX is left unset, and the other
    // methods take that as the sign to skip the rocks.
    const int capacity =
        power_common::PoolSize(GetVariable(S("nInitial3DparticlesCapacity")), kModel, "nInitial3DparticlesCapacity");
    if (capacity > 0) {
        SetVariable(S("h3DParticlesFX"), OVXX::group.getSubObjectAt(self, N(0)));
        createMeshParticles(capacity);
    }
    SetVariable(S("hDustParticlesFX"), OVXX::group.getSubObjectAt(self, N(1)));
    SetVariable(S("hGroundEffect"), OVXX::group.getSubObjectAt(self, N(3)));
    const AIVariable sensor = SetVariable(S("hImpactSensor"), OVXX::group.getSubObjectAt(self, N(2)));
    OVXX::sensor.setIDAt(sensor, N(0), korvaConstants::kPowerRift);
    // No second argument: the sensor's own data decides on contact ends.
    object.sendEvent(sensor, S(kSensor), S("onInitByPower"), self);
    // The first ground mesh speaks for all of them, so the meshes of one ground effect should
    // either all be animated or all be still.
    const AIVariable first =
        OVXX::group.getSubObjectAt(OVXX::group.getSubObjectAt(GetVariable(S("hGroundEffect")), N(0)), N(0));
    const bool animated = IsObject(first) && object.hasController(first, N(kAnimationController)).IsTrue();
    SetVariable(S("bIsAnimate"), B(animated));
    // With a length of 0 the sink test in running_onLoop cannot pass before the lifetime is over.
    if (!animated) {
        SetVariable(S("nAnimDuration"), N(0));
        return 0;
    }
    // Only the sink clip is measured, since the rise needs no planning ahead. A range of 90 key
    // frames gives 90 / 60 = 1.5 seconds.
    const float range = Number(OVXX::animation.getClipKeyFrameRangeMax(first, N(kSinkClip))) -
                        Number(OVXX::animation.getClipKeyFrameRangeMin(first, N(kSinkClip)));
    SetVariable(S("nAnimDuration"), N(range / kKeyFramesPerSecond));
    setGroundEffectAnimEnabled(false);
    return 0;
}

// (hPowerRift, hPowerManager, nArcaneID, nArcaneNum, sPowerName,
//  nFuryBonusPerHit)
int M::onInitByPower(int argumentCount, const AIVariable* arguments) {
    // Stores what onCharacterCollision and running_onLeave need to reach the rift and the manager,
    // so it has to arrive before the first onStart.
    SetVariable(S("hPowerRift"), Arg(argumentCount, arguments, 0));
    SetVariable(S("hPowerManager"), Arg(argumentCount, arguments, 1));
    SetVariable(S("nArcaneID"), Arg(argumentCount, arguments, 2));
    SetVariable(S("nArcaneNum"), Arg(argumentCount, arguments, 3));
    SetVariable(S("sPowerName"), Arg(argumentCount, arguments, 4));
    SetVariable(S("nFuryBonusPerHit"), Arg(argumentCount, arguments, 5));
    return 0;
}

// (nPowerCount, nX, nY, nZ, nUpX, nUpY, nUpZ, nScale, nForce, nSensorEdge,
//  nRiseTime [, nPrevX, nPrevZ])
int M::onStart(int argumentCount, const AIVariable* arguments) {
    // Sets the pooled unit up completely before asking for "running": place and facing, scale,
    // clip, sensor box, emitters, then the start of the impact.
    const AIVariable self = GetLinkedObject();
    float v[11];
    for (int i = 0; i < 11; ++i) {
        v[i] = NumberArg(argumentCount, arguments, i);
    }
    const float x = v[1];
    const float y = v[2];
    const float z = v[3];
    const float scale = v[7];
    const float edge = v[9];
    object.setTranslation(self, N(x), N(y), N(z), 0);
    bool hasX = false;
    bool hasZ = false;
    const float prevX = NumberArg(argumentCount, arguments, 11, &hasX);
    const float prevZ = NumberArg(argumentCount, arguments, 12, &hasZ);
    const bool linked = hasX && hasZ;
    // A linked unit faces the previous point at its own height, so a step in the ground does not
    // tilt it: a previous point of x 3 and z 4 with y at 2 gives the target (3, 2, 4). Without
    // both coordinates it faces the scene's origin.
    object.lookAtWithUp(self, N(linked ? prevX : 0.0f), N(linked ? y : 0.0f), N(linked ? prevZ : 0.0f), N(v[4]),
                        N(v[5]), N(v[6]), 0, N(1.0f));
    power_common::SetVector(GetVariable(S("tObjectUp")), v[4], v[5], v[6]);
    SetVariable(S("nCurrentGroundEffectStartDisplacement"),
                N(Number(GetVariable(S("nGroundEffectStartDisplacementBase"))) * scale));
    object.setScale(GetVariable(S("hGroundEffect")), N(scale), N(scale), N(scale));
    setGroundEffectAnimEnabled(true);
    playGroundEffectAnim(false);
    const AIVariable sensor = GetVariable(S("hImpactSensor"));
    // The box is a cube whose centre is lifted by half its edge, so it stands on its base: an edge
    // of 4 puts the centre at 2 and the cube spans 0 to 4.
    OVXX::sensor.setBoxSizeAt(sensor, N(0), N(edge), N(edge), N(edge));
    OVXX::sensor.setBoxCenterAt(sensor, N(0), N(0), N(edge * 0.5f), N(0), 2);
    const AIVariable fx = GetVariable(S("h3DParticlesFX"));
    // The emitters were paused when the last run ended, so each is stopped and then started to
    // begin afresh. The rock emitter is skipped on a unit without rocks.
    for (const AIVariable& emitter : {fx, GetVariable(S("hDustParticlesFX"))}) {
        if (!IsObject(emitter)) {
            continue;
        }
        sfx.setParticleEmitterSizeFactorAt(emitter, N(0), N(scale));
        sfx.stopAllParticleEmitters(emitter);
        sfx.startAllParticleEmitters(emitter);
    }
    SetVariable(S("nProjectionForce"), N(v[8]));
    SetVariable(S("nPowerCount"), N(v[0]));
    randomizeMeshParticleVelocities();
    // Sent after the box has its new size and place, with the rise time as the last argument.
    object.sendEvent(sensor, S(kSensor), S("onStartImpact"), N(x), N(y), N(z), N(v[10]));
    // The last run may have left the meshes faded out, and the first pass of running_onLoop is
    // still to come.
    setGroundEffectOpacity(1.0f);
    SendStateChange(S("running"));
    return 0;
}

// (hCharacter, nSensorID)
int M::onCharacterCollision(int argumentCount, const AIVariable* arguments) {
    // Settles one contact in a fixed order: notice of resistance, a wood tower's grace period,
    // then the price in energy. A contact that fails either of the last two does no damage and
    // earns no fury.
    const AIVariable h = Arg(argumentCount, arguments, 0);
    if (!IsObject(h)) {
        return 0;
    }
    const AIVariable hPowerManager = GetVariable(S("hPowerManager"));
    const AIVariable player = power_common::ManagerPlayerId(hPowerManager);
    const float r = NumberAt(object.getAIVariable(h, S("CharacterAI"), S("tCurrentResistTab")),
                             OVXX::ToCount(GetVariable(S("nArcaneID"))));
    // The notice comes before the other checks, so it is sent even when the contact is then
    // ignored or shielded.
    if (r > power_hits::kResistNotice) {
        peltoEventManager::sendEventToEventManager(S("onResistToArcane"), player, S("Earth"));
    }
    const AIVariable model = object.getAIModelNameAt(h, N(0));
    if (IsModel(model, "CharacterWoodTowerAI")) {
        const AIVariable times = object.getAIVariable(h, S("CharacterWoodTowerAI"), S("htPowerLastHitTime"));
        const AIVariable last = OVXX::hashtable.get(times, AIVariable::Concat(korvaConstants::kPowerRift, S("")));
        const float period = Number(object.getAIVariable(h, S("CharacterWoodTowerAI"), S("nInvicibilityDuration")));
        const float now = Number(korvaGame::getElapsedInGameTime(B(false), B(false)));
        // A tower without an entry for the rift has never been hit by it.
        if (last.type == AIVariable::kTypeNumber && last.GetNumber() + period > now) {
            return 0;
        }
    }
    const AIVariable rift = GetVariable(S("hPowerRift"));
    const float energy = Number(object.getAIVariable(rift, S(kPower), S("nCurrentEnergy")));
    // The energy is shared by the units of a launch, so earlier contacts leave less for later
    // ones. Starting at 10 against resistances of 4, two hits leave 6 and then 2, and the third
    // contact is shielded. An energy equal to the resistance still hits and leaves 0.
    if (energy < r) {
        object.sendEvent(h, S("CharacterAI"), S("onPlayResistAnim"), korvaConstants::kPowerRift, B(true),
                         GetVariable(S("nArcaneID")));
        object.sendEvent(h, S("CharacterAI"), S("onProtectByShield"), korvaConstants::kPowerRift);
        return 0;
    }
    // Paid before onHit, which is sent immediately, so whatever that hit sets off already finds
    // the lowered energy.
    object.setAIVariable(rift, S(kPower), S("nCurrentEnergy"), N(energy - r));
    object.sendEventImmediate(h, S("CharacterAI"), S("onHit"), player, korvaConstants::kPowerRift,
                              GetVariable(S("nPowerCount")), GetLinkedObject(), GetVariable(S("nProjectionForce")));
    if (IsModel(model, "CharacterUrn")) {
        object.sendEvent(hPowerManager, S("PowerManagerAI"), S("onCursePower"), GetVariable(S("sPowerName")));
    }
    object.sendEvent(hPowerManager, S("PowerManagerAI"), S("onIncreaseFury"), GetVariable(S("nFuryBonusPerHit")),
                     GetVariable(S("nArcaneNum")));
    return 0;
}

int M::onReset(int, const AIVariable*) {
    // Leaving "running" this way still sends onEndUnit, so the rift must expect units to come back
    // during a reset.
    SendStateChange(S("idle"));
    const AIVariable fx = GetVariable(S("h3DParticlesFX"));
    if (IsObject(fx)) {
        sfx.stopAllParticleEmitters(fx);
    }
    sfx.stopAllParticleEmitters(GetVariable(S("hDustParticlesFX")));
    object.setVisible(GetLinkedObject(), B(false));
    return 0;
}
