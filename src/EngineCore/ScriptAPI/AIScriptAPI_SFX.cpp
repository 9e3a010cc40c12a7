// The sfx family: an object's particle emitters (start, pause, stop, place,
// turn, their factors, kill box and live particles) and polygon trails
// (their edge points, start, pause and stop).

#include <cmath>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "EngineCore/ScriptAPI/ScriptAPIPoints.h"

using ScriptAPI::BadArgument;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// Lets scripts drive the particle emitters and polygon trails of an object. Find turns argument 0
// into the object and its effects attribute; Emitter and Trail then pick one item by the index in
// argument 1, while ForEachEmitter and ForEachTrail walk the whole set. Values for an item start
// at argument 2 and pass through shared helpers that refuse or bound bad numbers before the item
// is touched. When nothing is found, setters change nothing, and getters still write their usual
// number of results, using defaults or nil.
constexpr float kRadiansPerDegree = 0.017453292f;
// Keeps the life time factor above zero, whereas the size, rate and speed factors may reach 0.
constexpr float kMinLifeFactor = 0.0001f;
// Reach of the box reported when there is no emitter: -9999 to 9999 on each axis.
constexpr float kKillBoxReach = 9999.0f;

// If sfx is set, object is set too, because Find asks the object for it. Callers that have an
// emitter or trail may therefore use the object without a test of its own.
struct Effects {
    Object* object = nullptr;
    ObjectSfxAttributes* sfx = nullptr;
};

Effects Find(const ScriptAPIArguments& args) {
    Effects e;
    e.object = args.ObjectOf<Object>(0, AIModelManager::kHandleObject);
    if (e.object != nullptr) {
        // Asked only of an object that was found. The static_cast is unchecked, so kAttributeSfx
        // and ObjectSfxAttributes must stay matched.
        e.sfx = static_cast<ObjectSfxAttributes*>(e.object->GetAttributes(Object::kAttributeSfx));
    }
    return e;
}

// The emitter of argument 1, or null.
GFXParticleSystemInstance* Emitter(const ScriptAPIArguments& args, Object** object = nullptr) {
    const Effects e = Find(args);
    // Filled in even when no emitter is found, and null if there is no object. Callers test the
    // emitter first and only then use the object.
    if (object != nullptr) {
        *object = e.object;
    }
    // The index is passed on with no range test here; callers rely on a null result for an index
    // that has no emitter.
    return e.sfx != nullptr ? e.sfx->GetParticleSystemAt(args.Unsigned(1)) : nullptr;
}

// The trail of argument 1, or null, found in the same way as Emitter. The object is handed back
// for callers that must bring a point into its local space.
GFXPolygonTrailInstance* Trail(const ScriptAPIArguments& args, Object** object = nullptr) {
    const Effects e = Find(args);
    if (object != nullptr) {
        *object = e.object;
    }
    return e.sfx != nullptr ? e.sfx->GetPolygonTrailAt(args.Unsigned(1)) : nullptr;
}

// Runs the action on the emitters in index order, and not at all if the object has no effects
// attribute. The pointer is passed on untested, so an action relies on every index below the count
// having an emitter. The count is read again on each turn.
template <typename Action>
void ForEachEmitter(const ScriptAPIArguments& args, Action action) {
    if (const ObjectSfxAttributes* sfx = Find(args).sfx) {
        for (u32 i = 0; i < sfx->GetParticleSystemCount(); ++i) {
            action(sfx->GetParticleSystemAt(i));
        }
    }
}

// The counterpart of ForEachEmitter for trails, with the same reliance on non-null items. The
// const here covers the attribute only; the action may still change the trails.
template <typename Action>
void ForEachTrail(const ScriptAPIArguments& args, Action action) {
    if (const ObjectSfxAttributes* sfx = Find(args).sfx) {
        for (u32 i = 0; i < sfx->GetPolygonTrailCount(); ++i) {
            action(sfx->GetPolygonTrailAt(i));
        }
    }
}

// Factor argument 2: NaN takes the low bound (reported), then clamped.
float Factor(const ScriptAPIArguments& args, float low, float high) {
    const float f = ScriptAPI::NumberOrLow(args, 2, low);
    // NaN has to be gone by now, since it fails both comparisons and would come out as it went in.
    // With bounds 0 and 1, -2 gives 0 and 1.5 gives 1. A high bound of INFINITY leaves the top
    // open.
    return f < low ? low : (f > high ? high : f);
}

// Writes the setting picked by the member pointer, divided by scale. A missing emitter reads as 1,
// so a script cannot tell it from an emitter whose factor is 1.
void PutFactor(ScriptAPIResults& out, const GFXParticleSystemInstance* emitter, float ParticleStepSettings::*field,
               float scale) {
    out.Number(emitter != nullptr ? emitter->GetSettings().*field / scale : 1.0f);
}

// The live particle of argument 2, or null; an index at or past the live
// count is reported.
const ParticleRecord* Particle(const ScriptAPIArguments& args) {
    const GFXParticleSystemInstance* emitter = Emitter(args);
    if (emitter == nullptr) {
        return nullptr;
    }
    const u32 index = args.Unsigned(2);
    // The index is unsigned, so one upper test covers the range: with 10 particles, 0 to 9 pass.
    // The array is tested as well, so that the address below is never taken from null. A missing
    // emitter has already returned, without a report from here.
    if (index >= emitter->GetParticleCount() || emitter->GetParticles() == nullptr) {
        args.Report(2, BadArgument::kOutOfRange);
        return nullptr;
    }
    // Points into the emitter's own array, so callers read it at once and do not keep it.
    return &emitter->GetParticles()[index];
}

// A finite point of arguments 2-4 given in space argument 5, in the
// object's local space.
bool LocalPoint(const ScriptAPIArguments& args, const Object* object, Vector3& out) {
    Vector3 p;
    // On failure out is left unwritten, so callers must not use their point unless the result is
    // true.
    if (!ScriptAPI::FinitePoint(args, 2, p)) {
        return false;
    }
    // The object is dereferenced untested; callers reach this only with an emitter or trail, which
    // implies an object. The conversion uses the object's transform as it is at this moment.
    out = ScriptAPI::PointToLocal(object->GetTransform(), p, args.Unsigned(5));
    return true;
}

}  // namespace

// ---- particle emitters

i32 AIAPI::sfx::getParticleEmitterCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sfx_getParticleEmitterCount, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectSfxAttributes* sfx = Find(args).sfx;
    // An object without effects counts as having 0 emitters, so a script loop over the count
    // simply does not run.
    out.Unsigned(sfx != nullptr ? sfx->GetParticleSystemCount() : 0);
    return out.Done();
}

i32 AIAPI::sfx::startParticleEmitterAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_startParticleEmitterAt, argc, arguments);
    if (GFXParticleSystemInstance* emitter = Emitter(args)) {
        emitter->Start();
    }
    return 0;
}

i32 AIAPI::sfx::startAllParticleEmitters(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_startAllParticleEmitters, argc, arguments);
    ForEachEmitter(args, [](GFXParticleSystemInstance* emitter) { emitter->Start(); });
    return 0;
}

i32 AIAPI::sfx::stopParticleEmitterAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_stopParticleEmitterAt, argc, arguments);
    if (GFXParticleSystemInstance* emitter = Emitter(args)) {
        emitter->Stop();
    }
    return 0;
}

i32 AIAPI::sfx::stopAllParticleEmitters(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_stopAllParticleEmitters, argc, arguments);
    ForEachEmitter(args, [](GFXParticleSystemInstance* emitter) { emitter->Stop(); });
    return 0;
}

i32 AIAPI::sfx::pauseParticleEmitterAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_pauseParticleEmitterAt, argc, arguments);
    if (GFXParticleSystemInstance* emitter = Emitter(args)) {
        emitter->Pause();
    }
    return 0;
}

i32 AIAPI::sfx::pauseAllParticleEmitters(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_pauseAllParticleEmitters, argc, arguments);
    ForEachEmitter(args, [](GFXParticleSystemInstance* emitter) { emitter->Pause(); });
    return 0;
}

i32 AIAPI::sfx::setParticleEmitterTranslationAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_setParticleEmitterTranslationAt, argc, arguments);
    Object* object = nullptr;
    GFXParticleSystemInstance* emitter = Emitter(args, &object);
    Vector3 p;
    // The emitter test comes first because LocalPoint needs the object. A coordinate that is not
    // finite keeps the old offset.
    if (emitter != nullptr && LocalPoint(args, object, p)) {
        emitter->SetOffsetPosition(p);
    }
    return 0;
}

i32 AIAPI::sfx::setParticleEmitterRotationAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_setParticleEmitterRotationAt, argc, arguments);
    Object* object = nullptr;
    GFXParticleSystemInstance* emitter = Emitter(args, &object);
    float degrees[3];
    // All three angles or none: one that is not finite leaves the whole rotation as it was.
    if (emitter == nullptr || !ScriptAPI::FiniteArguments(args, 2, 3, degrees)) {
        return 0;
    }
    Quaternion q;
    // Degrees become radians with the sign turned on each axis, so 90 goes in as about -1.5708.
    // The space steps below work on this reversed rotation, so a change of sign here affects them
    // too.
    Quaternion::SetFromEulerAngles(q, -degrees[0] * kRadiansPerDegree, -degrees[1] * kRadiansPerDegree,
                                   -degrees[2] * kRadiansPerDegree);
    const Transform& node = object->GetTransform();
    // 0 is world space and 1 the parent's space. Any other value skips both steps, so the angles
    // are taken as already local.
    const u32 space = args.Unsigned(5);
    // World: the inverse turns of the rotation-inheriting parents, then the
    // object's own.
    if (space == 0) {
        node.ComposeParentRotations(q);
    } else if (space == 1) {
        node.ParentToLocalRotation(q);
    }
    emitter->SetOffsetRotation(q);
    return 0;
}

i32 AIAPI::sfx::setParticleEmitterSizeFactorAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_setParticleEmitterSizeFactorAt, argc, arguments);
    if (GFXParticleSystemInstance* emitter = Emitter(args)) {
        // Negative values become 0, and so does NaN after its report. There is no upper bound.
        emitter->SetSizeFactor(Factor(args, 0.0f, INFINITY));
    }
    return 0;
}

i32 AIAPI::sfx::setParticleEmitterRateFactorAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_setParticleEmitterRateFactorAt, argc, arguments);
    if (GFXParticleSystemInstance* emitter = Emitter(args)) {
        // The one factor with a finite upper bound: a script asking for 3 gets 1.
        emitter->SetRateFactor(Factor(args, 0.0f, 1.0f));
    }
    return 0;
}

i32 AIAPI::sfx::setParticleEmitterLifeTimeFactorAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_setParticleEmitterLifeTimeFactorAt, argc, arguments);
    if (GFXParticleSystemInstance* emitter = Emitter(args)) {
        // 0, negative values and NaN all end up as 0.0001.
        emitter->SetLifeFactor(Factor(args, kMinLifeFactor, INFINITY));
    }
    return 0;
}

i32 AIAPI::sfx::setParticleEmitterSpeedFactorAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_setParticleEmitterSpeedFactorAt, argc, arguments);
    if (GFXParticleSystemInstance* emitter = Emitter(args)) {
        // The factor is passed on as the script gave it, with no scaling here. The getter divides
        // the stored field by 8, so a change to either side has to take SetSpeedFactor into
        // account.
        emitter->SetSpeedFactor(Factor(args, 0.0f, INFINITY));
    }
    return 0;
}

i32 AIAPI::sfx::getParticleEmitterSizeFactorAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sfx_getParticleEmitterSizeFactorAt, argc, arguments);
    ScriptAPIResults out(results);
    PutFactor(out, Emitter(args), &ParticleStepSettings::sizeFactor, 1.0f);
    return out.Done();
}

i32 AIAPI::sfx::getParticleEmitterRateFactorAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sfx_getParticleEmitterRateFactorAt, argc, arguments);
    ScriptAPIResults out(results);
    PutFactor(out, Emitter(args), &ParticleStepSettings::rateFactor, 1.0f);
    return out.Done();
}

i32 AIAPI::sfx::getParticleEmitterLifeTimeFactorAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sfx_getParticleEmitterLifeTimeFactorAt, argc, arguments);
    ScriptAPIResults out(results);
    PutFactor(out, Emitter(args), &ParticleStepSettings::lifeFactor, 1.0f);
    return out.Done();
}

i32 AIAPI::sfx::getParticleEmitterSpeedFactorAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sfx_getParticleEmitterSpeedFactorAt, argc, arguments);
    ScriptAPIResults out(results);
    // The speed field is the only one read with a scale other than 1: a stored 4 reads as 0.5.
    PutFactor(out, Emitter(args), &ParticleStepSettings::speedFactor, 8.0f);
    return out.Done();
}

i32 AIAPI::sfx::getParticleEmitterAliveParticleCountAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sfx_getParticleEmitterAliveParticleCountAt, argc, arguments);
    ScriptAPIResults out(results);
    const GFXParticleSystemInstance* emitter = Emitter(args);
    out.Unsigned(emitter != nullptr ? emitter->GetLiveParticleCount() : 0);
    return out.Done();
}

i32 AIAPI::sfx::getParticlePositionAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sfx_getParticlePositionAt, argc, arguments);
    ScriptAPIResults out(results);
    // The position is given as the record holds it, with no change of space here. Without a
    // particle three nils are written, so a script still gets three results and can tell the case
    // from a particle at the origin.
    if (const ParticleRecord* particle = Particle(args)) {
        out.Number(particle->position.x);
        out.Number(particle->position.y);
        out.Number(particle->position.z);
    } else {
        out.Nil();
        out.Nil();
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::sfx::getParticleSizeAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sfx_getParticleSizeAt, argc, arguments);
    ScriptAPIResults out(results);
    // Nil, not 0, marks a missing particle, so it differs from one whose size is 0.
    if (const ParticleRecord* particle = Particle(args)) {
        out.Number(particle->size);
    } else {
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::sfx::setParticleEmitterBoundingBoxAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_setParticleEmitterBoundingBoxAt, argc, arguments);
    GFXParticleSystemInstance* emitter = Emitter(args);
    float v[6];
    // Arguments 2 to 4 are the low corner and 5 to 7 the high one. One value that is not finite
    // refuses the whole box, and the corners are not sorted here. Nothing in this call switches
    // the box on; setParticleEmitterBoundingBoxEnabledAt does that.
    if (emitter != nullptr && ScriptAPI::FiniteArguments(args, 2, 6, v)) {
        emitter->SetKillBox({v[0], v[1], v[2]}, {v[3], v[4], v[5]});
    }
    return 0;
}

i32 AIAPI::sfx::getParticleEmitterBoundingBoxAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sfx_getParticleEmitterBoundingBoxAt, argc, arguments);
    ScriptAPIResults out(results);
    const GFXParticleSystemInstance* emitter = Emitter(args);
    const Vector3 low = {-kKillBoxReach, -kKillBoxReach, -kKillBoxReach};
    const Vector3 high = {kKillBoxReach, kKillBoxReach, kKillBoxReach};
    // The references may bind to low and high, which is why those are named locals that live until
    // the loop below has finished.
    const Vector3& min = emitter != nullptr ? emitter->GetSettings().killBoxMin : low;
    const Vector3& max = emitter != nullptr ? emitter->GetSettings().killBoxMax : high;
    // Low corner first, each as x, y, z. This is the argument order of
    // setParticleEmitterBoundingBoxAt, so the six results can be passed back to it.
    for (const Vector3* p : {&min, &max}) {
        out.Number(p->x);
        out.Number(p->y);
        out.Number(p->z);
    }
    return out.Done();
}

i32 AIAPI::sfx::setParticleEmitterBoundingBoxEnabledAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_setParticleEmitterBoundingBoxEnabledAt, argc, arguments);
    if (GFXParticleSystemInstance* emitter = Emitter(args)) {
        emitter->SetKillBoxEnabled(args.Boolean(2));
    }
    return 0;
}

i32 AIAPI::sfx::isParticleEmitterBoundingBoxEnabledAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sfx_isParticleEmitterBoundingBoxEnabledAt, argc, arguments);
    ScriptAPIResults out(results);
    const GFXParticleSystemInstance* emitter = Emitter(args);
    // The switch is one bit among the options, so it is masked out. A missing emitter answers
    // false, although getParticleEmitterBoundingBoxAt still reports a box for it.
    out.Boolean(emitter != nullptr && (emitter->GetSettings().options & ParticleStepSettings::kOptionKillBox) != 0);
    return out.Done();
}

// ---- polygon trails

i32 AIAPI::sfx::getPolygonTrailCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sfx_getPolygonTrailCount, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectSfxAttributes* sfx = Find(args).sfx;
    out.Unsigned(sfx != nullptr ? sfx->GetPolygonTrailCount() : 0);
    return out.Done();
}

i32 AIAPI::sfx::setPolygonTrailFirstPointAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_setPolygonTrailFirstPointAt, argc, arguments);
    Object* object = nullptr;
    GFXPolygonTrailInstance* trail = Trail(args, &object);
    Vector3 p;
    // The point is turned into the object's local space once, at the time of the call. If it is
    // refused, the trail keeps its former first point.
    if (trail != nullptr && LocalPoint(args, object, p)) {
        trail->SetFirstPoint(p);
    }
    return 0;
}

i32 AIAPI::sfx::setPolygonTrailSecondPointAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_setPolygonTrailSecondPointAt, argc, arguments);
    Object* object = nullptr;
    GFXPolygonTrailInstance* trail = Trail(args, &object);
    Vector3 p;
    // Set apart from the first point, so a script that moves both edges makes two calls, and each
    // is converted with the transform current at that time.
    if (trail != nullptr && LocalPoint(args, object, p)) {
        trail->SetSecondPoint(p);
    }
    return 0;
}

i32 AIAPI::sfx::startPolygonTrailAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_startPolygonTrailAt, argc, arguments);
    if (GFXPolygonTrailInstance* trail = Trail(args)) {
        trail->Start();
    }
    return 0;
}

i32 AIAPI::sfx::pausePolygonTrailAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_pausePolygonTrailAt, argc, arguments);
    if (GFXPolygonTrailInstance* trail = Trail(args)) {
        trail->Pause();
    }
    return 0;
}

i32 AIAPI::sfx::stopPolygonTrailAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_stopPolygonTrailAt, argc, arguments);
    // An index without a trail passes quietly: the script gets no result that would show it.
    if (GFXPolygonTrailInstance* trail = Trail(args)) {
        trail->Stop();
    }
    return 0;
}

i32 AIAPI::sfx::startAllPolygonTrails(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_startAllPolygonTrails, argc, arguments);
    ForEachTrail(args, [](GFXPolygonTrailInstance* trail) { trail->Start(); });
    return 0;
}

i32 AIAPI::sfx::pauseAllPolygonTrails(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_pauseAllPolygonTrails, argc, arguments);
    ForEachTrail(args, [](GFXPolygonTrailInstance* trail) { trail->Pause(); });
    return 0;
}

i32 AIAPI::sfx::stopAllPolygonTrails(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sfx_stopAllPolygonTrails, argc, arguments);
    // Handles the trails one after another, with no way to skip one; stopPolygonTrailAt is the
    // call for a single trail.
    ForEachTrail(args, [](GFXPolygonTrailInstance* trail) { trail->Stop(); });
    return 0;
}
