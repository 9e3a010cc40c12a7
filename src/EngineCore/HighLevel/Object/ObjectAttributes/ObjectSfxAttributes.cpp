/*
 * Runs an object's effects: particle emitters, polygon trails and the attractors that act on the
 * emitters, all placed by the owner's transform. Emitters and trails come from replaceable makers
 * and belong to the lists here, while attractors are shared with the emitters by reference count.
 * Update first brings attractor points to world space, then advances emitters and trails, and
 * marks the owner's bounds out of date while anything is live. GetBoundingBox draws on the boxes
 * of those live particles and sections. Copying, saving and loading cover emitters and trails but
 * not attractors.
 */
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttractor.h"
#include "EngineCore/HighLevel/Object/ObjectSceneLink.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"

namespace {

constexpr u32 kLogLoadSave = 3;
// The smallest instance chunk: its size word.
constexpr u32 kMinimumInstanceChunk = 4;

// Shared by every ObjectSfxAttributes in the program; null selects the plain instance classes.
ObjectSfxAttributes::EmitterMaker sEmitterMaker = nullptr;
ObjectSfxAttributes::TrailMaker sTrailMaker = nullptr;

// Whatever a maker returns ends in GFXParticleSystemInstance::Destroy, so it has to be something
// that call can dispose of.
GFXParticleSystemInstance* MakeEmitter() {
    return sEmitterMaker != nullptr ? sEmitterMaker() : MEM_NEW(kMemoryTagParticles, GFXParticleSystemInstance);
}

// Trails are freed with MEM_DELETE, so a maker has to allocate them to match.
GFXPolygonTrailInstance* MakeTrail() {
    return sTrailMaker != nullptr ? sTrailMaker() : MEM_NEW(kMemoryTagTrails, GFXPolygonTrailInstance);
}

bool Malformed(const File& file) {
    Log::ErrorF(kLogLoadSave, "Malformed effects chunk at byte %u", file.GetPosition());
    return false;
}

// A count byte capped by the bytes left before limit.
bool ReadCount(File& file, u32 limit, u32& count) {
    // The count byte itself needs room; on false, count keeps its earlier value.
    if (file.GetPosition() >= limit) {
        return false;
    }
    count = file.ReadUInt8();
    // Every instance takes at least its 4-byte size word, so a count of 200 with 41 bytes left
    // after it is cut to 10. This bounds the number of instances made from a damaged file.
    const u32 fit = (limit - file.GetPosition()) / kMinimumInstanceChunk;
    count = count < fit ? count : fit;
    return true;
}

}  // namespace

// Returns the former maker so that a caller can put it back. Emitters already made are not
// affected.
ObjectSfxAttributes::EmitterMaker ObjectSfxAttributes::SetEmitterMaker(EmitterMaker maker) {
    EmitterMaker previous = sEmitterMaker;
    sEmitterMaker = maker;
    return previous;
}

ObjectSfxAttributes::TrailMaker ObjectSfxAttributes::SetTrailMaker(TrailMaker maker) {
    TrailMaker previous = sTrailMaker;
    sTrailMaker = maker;
    return previous;
}

ObjectSfxAttributes::~ObjectSfxAttributes() {
    // Attractors go first, while the emitters still exist to give up their references to them.
    RemoveAllAttractors();
    RemoveAllParticleSystems();
    RemoveAllPolygonTrails();
    mAttractors.Clear(true);
    mEmitters.Clear(true);
    mTrails.Clear(true);
}

GFXParticleSystemInstance* ObjectSfxAttributes::AddParticleSystem(GFXParticleSystem* system) {
    if (system == nullptr) {
        return nullptr;
    }
    // Checked before anything is made, so a refusal has nothing to undo.
    if (mEmitters.GetCount() >= kMaxEmitters) {
        Log::WarningF(0, "An object holds at most %u particle emitters", kMaxEmitters);
        return nullptr;
    }
    GFXParticleSystemInstance* emitter = MakeEmitter();
    if (emitter == nullptr) {
        return nullptr;
    }
    emitter->SetParticleSystem(system);
    // An attribute without an owner passes a null transform.
    emitter->SetTransform(GetOwner() != nullptr ? &GetOwner()->GetTransform() : nullptr);
    // The list did not take the emitter, so nothing else would ever free it.
    if (mEmitters.Add(emitter) < 0) {
        GFXParticleSystemInstance::Destroy(emitter);
        return nullptr;
    }
    return emitter;
}

void ObjectSfxAttributes::RemoveParticleSystemAt(u32 index) {
    if (index < mEmitters.GetCount()) {
        // The pointer is kept and its entry removed before the emitter is destroyed, so the list
        // never holds a dead pointer.
        GFXParticleSystemInstance* emitter = mEmitters[index];
        mEmitters.RemoveAt(index);
        GFXParticleSystemInstance::Destroy(emitter);
    }
}

void ObjectSfxAttributes::RemoveAllParticleSystems() {
    while (mEmitters.GetCount() > 0) {
        RemoveParticleSystemAt(mEmitters.GetCount() - 1);
    }
}

GFXPolygonTrailInstance* ObjectSfxAttributes::AddPolygonTrail(GFXPolygonTrail* trail) {
    if (trail == nullptr) {
        return nullptr;
    }
    if (mTrails.GetCount() >= kMaxTrails) {
        Log::WarningF(0, "An object holds at most %u polygon trails", kMaxTrails);
        return nullptr;
    }
    GFXPolygonTrailInstance* instance = MakeTrail();
    if (instance == nullptr) {
        return nullptr;
    }
    instance->SetTrail(trail);
    instance->SetTransform(GetOwner() != nullptr ? &GetOwner()->GetTransform() : nullptr);
    // As with emitters, a trail the list refuses has no other owner and is deleted here.
    if (mTrails.Add(instance) < 0) {
        MEM_DELETE(instance);
        return nullptr;
    }
    return instance;
}

void ObjectSfxAttributes::RemovePolygonTrailAt(u32 index) {
    if (index < mTrails.GetCount()) {
        GFXPolygonTrailInstance* trail = mTrails[index];
        mTrails.RemoveAt(index);
        MEM_DELETE(trail);
    }
}

void ObjectSfxAttributes::RemoveAllPolygonTrails() {
    while (mTrails.GetCount() > 0) {
        RemovePolygonTrailAt(0);
    }
}

i32 ObjectSfxAttributes::AddAttractor(u8 kind) {
    ObjectSfxAttractor* attractor = MEM_NEW(kMemoryTagParticles, ObjectSfxAttractor, kind);
    if (attractor == nullptr) {
        return -1;
    }
    const i32 index = mAttractors.Add(attractor);
    // The attribute's reference is the only one at this point, so Release deletes the attractor.
    if (index < 0) {
        attractor->Release();
        return -1;
    }
    // Registers with the emitters held at this moment.
    for (u32 i = 0; i < mEmitters.GetCount(); ++i) {
        mEmitters[i]->AddAttractor(attractor);
    }
    return index;
}

void ObjectSfxAttributes::RemoveAttractorAt(u32 index) {
    if (index >= mAttractors.GetCount()) {
        return;
    }
    ObjectSfxAttractor* attractor = mAttractors[index];
    // The emitters let go first and the attribute's own reference goes last. With three emitters
    // registered the count falls from 4 to 1 here, and the Release below deletes the attractor.
    for (u32 i = 0; i < mEmitters.GetCount(); ++i) {
        mEmitters[i]->RemoveAttractor(attractor);
    }
    mAttractors.RemoveAt(index);
    attractor->Release();
}

void ObjectSfxAttributes::RemoveAllAttractors() {
    while (mAttractors.GetCount() > 0) {
        RemoveAttractorAt(mAttractors.GetCount() - 1);
    }
}

void ObjectSfxAttributes::SetAttractorKind(u32 index, u8 kind) {
    if (index < mAttractors.GetCount()) {
        mAttractors[index]->kind = kind;
    }
}

void ObjectSfxAttributes::SetAttractorStrength(u32 index, float strength) {
    if (index < mAttractors.GetCount()) {
        mAttractors[index]->strength = strength;
    }
}

// The point is in the owner's space; its world counterpart follows at the next Update.
void ObjectSfxAttributes::SetAttractorPosition(u32 index, const Vector3& position) {
    if (index < mAttractors.GetCount()) {
        mAttractors[index]->localPoints[0] = position;
    }
}

// Update takes this point to world space only when the attractor's pointCount is at least 2.
void ObjectSfxAttributes::SetAttractorSecondPoint(u32 index, const Vector3& point) {
    if (index < mAttractors.GetCount()) {
        mAttractors[index]->localPoints[1] = point;
    }
}

void ObjectSfxAttributes::Update(float dt) {
    // Cleared first, so that an attribute without an owner, or with nothing live, reports no
    // content.
    mHasContent = 0;
    Object* owner = GetOwner();
    if (owner == nullptr) {
        return;
    }
    const Transform& node = owner->GetTransform();
    for (u32 i = 0; i < mAttractors.GetCount(); ++i) {
        ObjectSfxAttractor* attractor = mAttractors[i];
        // The cap keeps the loop inside the fixed point arrays whatever pointCount says.
        const u32 points =
            attractor->pointCount < GFXParticleAttractor::kMaxPoints ? attractor->pointCount : GFXParticleAttractor::kMaxPoints;
        for (u32 p = 0; p < points; ++p) {
            // Starts from the stored local point each time, so the owner's movement does not pile
            // up from frame to frame. This runs before the emitters so that they update against
            // this frame's positions.
            Vector3 world = attractor->localPoints[p];
            node.LocalToGlobal(world, true, true, true, true);
            attractor->worldPoints[p] = world;
        }
    }
    Scene* scene = owner->GetScene();
    // An owner outside a scene gives its emitters null queries.
    ParticleSceneQueries* queries = scene != nullptr ? ObjectSceneLink::Get()->GetParticleSceneQueries(scene) : nullptr;
    bool live = false;
    for (u32 i = 0; i < mEmitters.GetCount(); ++i) {
        mEmitters[i]->SetSceneQueries(queries);
        // The Update call stands to the left of the || so that it runs for each emitter; the other
        // way round, the first live one would stop the rest from advancing.
        live = mEmitters[i]->Update(dt, scene) || live;
    }
    for (u32 i = 0; i < mTrails.GetCount(); ++i) {
        live = mTrails[i]->Update(dt) || live;
    }
    // Live particles and sections change the box without the owner moving, so it is marked on
    // every such frame.
    if (live) {
        Object::InvalidateHierarchy(owner, true, false);
        mHasContent = 1;
    }
}

void ObjectSfxAttributes::Reset() {
    for (u32 i = 0; i < mEmitters.GetCount(); ++i) {
        mEmitters[i]->Reset();
    }
    for (u32 i = 0; i < mTrails.GetCount(); ++i) {
        mTrails[i]->Reset();
    }
    // Stays 0 until an Update finds something live; the attractors are left as they are.
    mHasContent = 0;
}

bool ObjectSfxAttributes::CopyFrom(const Object& other) {
    const auto* from = static_cast<const ObjectSfxAttributes*>(other.GetAttributes(Object::kAttributeSfx));
    // The removals below would empty the source if it were this same attribute.
    if (from == this) {
        return true;
    }
    RemoveAllParticleSystems();
    RemoveAllPolygonTrails();
    if (from == nullptr) {
        return true;
    }
    // Going through AddParticleSystem applies the emitter limit and ties the copy to this owner's
    // transform. The copy uses the same particle system and takes both offsets, but no running
    // particles.
    for (u32 i = 0; i < from->mEmitters.GetCount(); ++i) {
        const GFXParticleSystemInstance* source = from->mEmitters[i];
        GFXParticleSystemInstance* emitter = AddParticleSystem(source->GetParticleSystem());
        if (emitter != nullptr) {
            emitter->SetOffsetPosition(source->GetOffsetPosition());
            emitter->SetOffsetRotation(source->GetOffsetRotation());
        }
    }
    for (u32 i = 0; i < from->mTrails.GetCount(); ++i) {
        const GFXPolygonTrailInstance* source = from->mTrails[i];
        GFXPolygonTrailInstance* trail = AddPolygonTrail(source->GetTrail());
        if (trail != nullptr) {
            trail->SetFirstPoint(source->GetFirstPoint());
            trail->SetSecondPoint(source->GetSecondPoint());
        }
    }
    return true;
}

bool ObjectSfxAttributes::CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly,
                                           bool skipModels) {
    (void)skipModels;
    bool added = false;
    for (u32 i = 0; i < mEmitters.GetCount(); ++i) {
        // The call comes before the || so that every instance adds its resources even after one
        // has already done so.
        added = mEmitters[i]->CollectResources(typeFilter, list, flaggedOnly) || added;
    }
    for (u32 i = 0; i < mTrails.GetCount(); ++i) {
        added = mTrails[i]->CollectResources(typeFilter, list, flaggedOnly) || added;
    }
    return added;
}

bool ObjectSfxAttributes::GetBoundingBox(Box& out) {
    if ((mEmitters.GetCount() == 0 && mTrails.GetCount() == 0) || GetOwner() == nullptr) {
        return false;
    }
    const Transform& node = GetOwner()->GetTransform();
    bool have = false;
    Box box = {};
    // The first point sets both corners; growing the zeroed box instead would always take in the
    // world origin.
    const auto grow = [&](const Vector3& p) {
        if (have) {
            box.AddPoint(p);
        } else {
            box.min = box.max = p;
            have = true;
        }
    };
    for (u32 i = 0; i < mEmitters.GetCount(); ++i) {
        const GFXParticleSystemInstance* emitter = mEmitters[i];
        // The emitter's origin counts even without particles, so a single idle emitter still gives
        // a box, of zero size.
        Vector3 p = emitter->GetOffsetPosition();
        node.LocalToGlobal(p, true, true, true, true);
        grow(p);
        // The particle box is used only while particles live. Unlike the offset, it goes in
        // without LocalToGlobal, so it has to be in world space already.
        if (emitter->GetLiveParticleCount() != 0) {
            grow(emitter->GetParticleBox().min);
            grow(emitter->GetParticleBox().max);
        }
    }
    for (u32 i = 0; i < mTrails.GetCount(); ++i) {
        const GFXPolygonTrailInstance* trail = mTrails[i];
        Vector3 a = trail->GetFirstPoint();
        Vector3 b = trail->GetSecondPoint();
        node.LocalToGlobal(a, true, true, true, true);
        node.LocalToGlobal(b, true, true, true, true);
        grow(a);
        grow(b);
        // The section bounds follow the same rule: world space, and used only while sections live.
        if (trail->GetLiveSectionCount() != 0) {
            grow(trail->GetBounds().min);
            grow(trail->GetBounds().max);
        }
    }
    // At least one point has been added by now, because two empty lists returned early.
    out = box;
    return true;
}

bool ObjectSfxAttributes::Save(File& file) {
    if (!file.BeginWriteChunk()) {
        return false;
    }
    // Each count is saved in one byte, so kMaxEmitters and kMaxTrails must not go above 255.
    bool ok = file.WriteUInt8(static_cast<u8>(mEmitters.GetCount()));
    for (u32 i = 0; i < mEmitters.GetCount() && ok; ++i) {
        ok = mEmitters[i]->Save(file);
    }
    ok = ok && file.WriteUInt8(static_cast<u8>(mTrails.GetCount()));
    for (u32 i = 0; i < mTrails.GetCount() && ok; ++i) {
        ok = mTrails[i]->Save(file);
    }
    // Closes the chunk even after a failed write, then reports both results.
    return file.EndWriteChunk() && ok;
}

bool ObjectSfxAttributes::Load(File& file, u32 version) {
    const u32 at = file.GetPosition();
    const u32 outer = file.GetReadLimit();
    if (file.HasOverrun() || at > outer || outer - at < 4) {
        return Malformed(file);
    }
    file.BeginReadChunk();
    // An oversized chunk is closed and the position put back at its start before the failure is
    // reported.
    if (file.GetChunkSize() > outer - at - 4) {
        file.EndReadChunk();
        file.SetPosition(at);
        return Malformed(file);
    }
    const u32 limit = file.GetReadLimit();
    const Transform* node = GetOwner() != nullptr ? &GetOwner()->GetTransform() : nullptr;
    u32 count = 0;
    if (!ReadCount(file, limit, count)) {
        file.EndReadChunk();
        return Malformed(file);
    }
    bool ok = true;
    for (u32 i = 0; i < count && ok; ++i) {
        GFXParticleSystemInstance* emitter = MakeEmitter();
        if (emitter == nullptr) {
            ok = false;
            break;
        }
        const u32 before = file.GetPosition();
        // Load stands first in the condition so that the instance's chunk is consumed even when
        // the list is full. A surplus emitter is then dropped and the next one is still read from
        // the right place.
        if (emitter->Load(file) && mEmitters.GetCount() < kMaxEmitters && mEmitters.Add(emitter) >= 0) {
            emitter->SetTransform(node);
        } else {
            GFXParticleSystemInstance::Destroy(emitter);
        }
        // A chunk that could not be opened leaves the position where it was.
        ok = file.GetPosition() != before && !file.HasOverrun();
    }
    // Trails exist in the chunk from version 25; older ones end after the emitters.
    if (ok && version >= 25) {
        ok = ReadCount(file, limit, count);
        for (u32 i = 0; i < count && ok; ++i) {
            GFXPolygonTrailInstance* trail = MakeTrail();
            if (trail == nullptr) {
                ok = false;
                break;
            }
            const u32 before = file.GetPosition();
            // The same order as for emitters: read first, then check the limit, so that surplus
            // trails are skipped cleanly.
            if (trail->Load(file) && mTrails.GetCount() < kMaxTrails && mTrails.Add(trail) >= 0) {
                trail->SetTransform(node);
            } else {
                MEM_DELETE(trail);
            }
            ok = file.GetPosition() != before && !file.HasOverrun();
        }
    }
    file.EndReadChunk();
    // Instances loaded before a failure stay in the lists.
    return ok || Malformed(file);
}
