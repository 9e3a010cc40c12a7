/*
 * Samples an edge between two local points into a ring of global sections and keeps a box around
 * them. Update hands over to Simulate, which fits the ring to the trail's capacity, carries out a
 * pending reset, adds, ages and retires sections, ties the newest one to the edge and then moves
 * the box. Live section q sits in slot (mFirst + q) % mCapacity, and every step relies on this.
 * Pause, Stop and SetTrail only change flags, counts and the closed mark; the ring is freed in
 * Simulate and the destructor alone.
 */
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"

#include <cmath>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Math/Random.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Graphics/GFXInstanceChunk.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"

namespace {

// Sections sampled for the bounds besides the oldest one's first point.
constexpr u32 kBoundsSamples = 16;

// Shared by all instances; null selects the engine's generator.
GFXPolygonTrailInstance::RandomSource sRandomSource = nullptr;

float NextRandom() {
    return sRandomSource != nullptr ? sRandomSource() : Random::GetFloat();
}

// fmin and fmax answer the other operand when one is NaN, so a NaN coordinate does not replace a
// valid bound.
void Extend(Box& box, const Vector3& p) {
    box.min = {std::fmin(box.min.x, p.x), std::fmin(box.min.y, p.y), std::fmin(box.min.z, p.z)};
    box.max = {std::fmax(box.max.x, p.x), std::fmax(box.max.y, p.y), std::fmax(box.max.z, p.z)};
}

// A larger box is taken at once, a smaller one approached by the fraction
// blend of the difference.
void MoveBound(float& bound, float estimate, bool grows, float blend) {
    if (grows) {
        bound = estimate;
    } else {
        // With bound 10, estimate 6 and blend 0.25 the bound becomes 9.
        bound += (estimate - bound) * blend;
    }
}

}  // namespace

GFXPolygonTrailInstance::RandomSource GFXPolygonTrailInstance::SetRandomSource(RandomSource source) {
    const RandomSource previous = sRandomSource;
    sRandomSource = source;
    return previous;
}

GFXPolygonTrailInstance::~GFXPolygonTrailInstance() {
    if (mTrail != nullptr) {
        mTrail->Release();
        mTrail = nullptr;
    }
    FreeSections();
}

void GFXPolygonTrailInstance::SetTrail(GFXPolygonTrail* trail) {
    if (trail == mTrail) {
        return;
    }
    if (trail != nullptr) {
        trail->AddRef();
    }
    if (mTrail != nullptr) {
        mTrail->Release();
    }
    mTrail = trail;
    // With AutoStart the flags and live sections stay as they are, so a paused instance remains
    // paused until Start.
    if (trail == nullptr || (trail->GetTrailFlags() & GFXPolygonTrail::kFlagAutoStart) == 0) {
        mLiveCount = 0;
        mFlags |= kFlagPaused | kFlagResetPending;
    }
}

void GFXPolygonTrailInstance::Pause() {
    mFlags |= kFlagPaused;
    // SetLiveSegments can report live sections without a ring; these tests then prevent a modulo
    // by zero and a write through null.
    if (mLiveCount != 0 && mSections != nullptr && mLiveCount <= mCapacity) {
        // With capacity 8, first 6 and 4 live, the newest is slot 9 % 8 = 1. Once closed it stays
        // where it is, even after Start, and the next section begins at the edge's position at
        // that time.
        mSections[(mFirst + mLiveCount - 1u) % mCapacity].closed = 1;
    }
}

// Readers see an empty trail at once, while the first slot, the timer and the box wait for the
// Reset in the next Simulate.
void GFXPolygonTrailInstance::Stop() {
    mLiveCount = 0;
    mFlags |= kFlagPaused | kFlagResetPending;
}

bool GFXPolygonTrailInstance::Update(float dt) {
    return Simulate(dt);
}

void GFXPolygonTrailInstance::Reset() {
    mElapsed = 0.0f;
    mLiveCount = 0;
    mFirst = 0;
    // No section is live here, so the box is set straight to the current edge and the blend has no
    // effect.
    UpdateBounds(1.0f);
    mFlags &= ~kFlagResetPending;
}

void GFXPolygonTrailInstance::FreeSections() {
    if (mSections != nullptr) {
        // The size passed to Free comes from mCapacity, so the capacity may only be cleared
        // afterwards.
        Memory::Free(mSections, static_cast<u32>(mCapacity) * static_cast<u32>(sizeof(Section)));
        mSections = nullptr;
    }
    mCapacity = 0;
    mLiveCount = 0;
    mFirst = 0;
}

bool GFXPolygonTrailInstance::Simulate(float dt) {
    if (mTrail == nullptr) {
        FreeSections();
        return false;
    }
    const u16 wanted = mTrail->GetMaxSections();
    // A new maximum drops all sections. The step that builds the ring does nothing else, so growth
    // begins with the next update. After a failed allocation mSections is still null, and the next
    // update tries again.
    if (mCapacity != wanted || mSections == nullptr) {
        FreeSections();
        if (wanted != 0) {
            mSections = static_cast<Section*>(
                MEM_ALLOC(static_cast<u32>(wanted) * static_cast<u32>(sizeof(Section)), kMemoryTagTrails));
            if (mSections != nullptr) {
                mCapacity = wanted;
                Reset();
            }
        }
        return mLiveCount > 0;
    }
    if ((mFlags & kFlagResetPending) != 0) {
        Reset();
        return mLiveCount > 0;
    }
    const bool running = (mFlags & kFlagPaused) == 0;
    // Growing comes before ageing, so a new section also receives this step's dt. A paused trail
    // skips only the growth and the following of the edge; its sections go on ageing and retire.
    if (running) {
        Grow(dt);
    }
    if (mLiveCount == 0) {
        return false;
    }
    for (u32 q = 0; q < mLiveCount; ++q) {
        mSections[(mFirst + q) % mCapacity].age += dt;
    }
    // Ages fall from the oldest to the newest, so retiring goes from the
    // front. A life of 0 (or NaN) retires every section at once.
    const float life = mTrail->GetSectionLifeTime();
    // With a life of 1 and ages 1.2, 0.9 and 0.4, the first section is dropped and the loop ends
    // at 0.9.
    while (mLiveCount != 0) {
        const float age = mSections[mFirst].age;
        if (age <= life && life > 0.0f) {
            break;
        }
        mFirst = static_cast<u16>(mFirst + 1u == mCapacity ? 0u : mFirst + 1u);
        --mLiveCount;
    }
    if (running && mLiveCount != 0) {
        Section& newest = mSections[(mFirst + mLiveCount - 1u) % mCapacity];
        // The newest section follows the edge on each update, so the ribbon reaches the object
        // between two samples.
        if (newest.closed == 0) {
            newest.pointA = ToGlobal(mFirstPoint);
            newest.pointB = ToGlobal(mSecondPoint);
        }
    }
    UpdateBounds(dt);
    return mLiveCount > 0;
}

void GFXPolygonTrailInstance::Grow(float dt) {
    mElapsed += dt;
    // The negated comparison also returns when either value is NaN. With a period of 0.1 and steps
    // of 0.04, the third step reaches 0.12 and adds a section. The timer then restarts from 0
    // without the remainder, and a long step adds one section, not several.
    if (!(mElapsed > mTrail->GetSectionPeriod()) || mCapacity == 0) {
        return;
    }
    mElapsed = 0.0f;
    // One past the newest. In a full ring this is the oldest slot: capacity 8, first 3 and 8 live
    // give slot 3, which is overwritten while first moves to 4. The slot must therefore be
    // computed before mFirst changes.
    const u16 slot = static_cast<u16>((mFirst + mLiveCount) % mCapacity);
    if (mLiveCount < mCapacity) {
        ++mLiveCount;
    } else {
        mFirst = static_cast<u16>(mFirst + 1u == mCapacity ? 0u : mFirst + 1u);
    }
    Section& added = mSections[slot];
    added.closed = 0;
    added.age = 0.0f;
    added.pointA = ToGlobal(mFirstPoint);
    added.pointB = ToGlobal(mSecondPoint);
}

// Estimates the box from a few random sections instead of walking the ring, so its cost does not
// grow with the trail. Simulate passes dt as the blend.
void GFXPolygonTrailInstance::UpdateBounds(float blend) {
    Box estimate;
    if (mLiveCount == 0 || mSections == nullptr) {
        const Vector3 a = ToGlobal(mFirstPoint);
        estimate = {a, a};
        Extend(estimate, ToGlobal(mSecondPoint));
        mBounds = estimate;
        return;
    }
    const u32 count = mLiveCount <= mCapacity ? mLiveCount : mCapacity;
    const Section& oldest = mSections[mFirst];
    estimate = {oldest.pointA, oldest.pointA};
    // With 10 live sections the span is 8, and a random 0.5 gives offset 5. With 2 the span is 0
    // and the offset stays 1; with 1 it is -1 and the offset ends at 0.
    const float span = static_cast<float>(count) - 2.0f;
    for (u32 n = 0; n < kBoundsSamples; ++n) {
        u32 offset = 1;
        if (!(std::fabs(span) < 0.000001f)) {
            offset = SaturateCast<u32>(1.0f + span * NextRandom());
        }
        // A source answering 0 or 1 stays inside the live sections.
        if (offset >= count) {
            offset = count - 1;
        }
        const Section& s = mSections[(mFirst + offset) % mCapacity];
        Extend(estimate, s.pointA);
        Extend(estimate, s.pointB);
    }
    MoveBound(mBounds.min.x, estimate.min.x, estimate.min.x < mBounds.min.x, blend);
    MoveBound(mBounds.min.y, estimate.min.y, estimate.min.y < mBounds.min.y, blend);
    MoveBound(mBounds.min.z, estimate.min.z, estimate.min.z < mBounds.min.z, blend);
    MoveBound(mBounds.max.x, estimate.max.x, estimate.max.x > mBounds.max.x, blend);
    MoveBound(mBounds.max.y, estimate.max.y, estimate.max.y > mBounds.max.y, blend);
    MoveBound(mBounds.max.z, estimate.max.z, estimate.max.z > mBounds.max.z, blend);
}

// Without a transform the local point is used as global.
Vector3 GFXPolygonTrailInstance::ToGlobal(const Vector3& local) const {
    Vector3 p = local;
    if (mTransform != nullptr) {
        mTransform->LocalToGlobal(p, true, true, true, true);
    }
    return p;
}

bool GFXPolygonTrailInstance::Save(File& file) const {
    if (!GFXInstanceChunk::BeginWrite(file, mTrail)) {
        return false;
    }
    const bool ok = file.WriteVector3(mFirstPoint) && file.WriteVector3(mSecondPoint);
    // EndWriteChunk stands first so that the chunk is closed even when a point failed to write.
    return file.EndWriteChunk() && ok;
}

bool GFXPolygonTrailInstance::Load(File& file) {
    String name;
    if (!GFXInstanceChunk::Begin(file, name, 6)) {
        return false;
    }
    mFirstPoint = file.ReadVector3();
    mSecondPoint = file.ReadVector3();
    // The chunk is ended before the lookup, so this happens even when the trail is missing.
    file.EndReadChunk();
    Resource* trail = GFXInstanceChunk::Find(kResourceType, name);
    if (trail == nullptr) {
        return false;
    }
    SetTrail(static_cast<GFXPolygonTrail*>(trail));
    // SetTrail holds its own reference, so the one from the lookup is dropped.
    trail->Release();
    return true;
}

bool GFXPolygonTrailInstance::CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly) const {
    if (mTrail == nullptr) {
        return false;
    }
    bool added = false;
    if ((typeFilter == Resource::kAllTypes || typeFilter == kResourceType) && (!flaggedOnly || mTrail->TestFlag4())) {
        added = AddResourceReference(list, kResourceType, mTrail->GetName());
    }
    // The call stands before added, as the short circuit would otherwise skip the trail's own
    // dependencies.
    return mTrail->CollectDependencies(typeFilter, list, flaggedOnly, 0) || added;
}
