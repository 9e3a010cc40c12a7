/*
 * Runs a particle emitter whose steps happen either on the main thread or on an updater thread.
 * Update takes hold of the instance, publishes the last finished step by copying the back records
 * to the front, refreshes the job copies, and then either queues the instance or simulates at
 * once. RunUpdaterStep takes a queued instance that nobody holds, simulates the time gathered for
 * it and lets it go. The mHolder word guards the instance's shared data, while sQueueLock guards
 * the queue; a destroyed instance must first leave the queue and be held for good.
 */
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"

#include <unistd.h>

#include <cmath>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"
#include "EngineCore/LowLevel/Graphics/GFXInstanceChunk.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleAttractor.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"

namespace {

// Instances handed to the updater thread, under sQueueLock.
Mutex sQueueLock;
// Counts only while no wake function is installed; with one, Update asks that function instead.
std::atomic<bool> sUpdaterRunning{false};
// Steps taken off the queue and not finished yet.
std::atomic<u32> sStepsRunning{0};
// Function and context belong together and are set as a pair by SetUpdaterWake on the main thread,
// where Update calls them.
bool (*sUpdaterWake)(void*) = nullptr;
void* sUpdaterWakeContext = nullptr;

// Covers both halves of the block. Freeing must pass the same capacity as the allocation did,
// which is why mCapacity is reset only after the free.
u32 BlockSize(u16 capacity) {
    return static_cast<u32>(sizeof(ParticleRecord)) * 2u * capacity;
}

// Built on first use. Callers hold sQueueLock, for the call as well as for work on the array.
Array<GFXParticleSystemInstance*, kMemoryTagParticles>& Queue() {
    static Array<GFXParticleSystemInstance*, kMemoryTagParticles> queue;
    return queue;
}

}  // namespace

GFXParticleSystemInstance::~GFXParticleSystemInstance() {
    // Has to come first: a running step still reads the system and writes the particle block
    // released below.
    Retire();
    for (u32 i = mAttractors.GetCount(); i > 0; --i) {
        mAttractors[i - 1]->Release();
    }
    mAttractors.Clear(true);
    FreeParticleBlock();
    if (mSystem != nullptr) {
        mSystem->Release();
        mSystem = nullptr;
    }
}

// Retire runs while the object is still whole, because the updater calls the virtual Simulate. The
// destructor calls Retire again, finds mRetired set and returns.
void GFXParticleSystemInstance::Destroy(GFXParticleSystemInstance* instance) {
    if (instance != nullptr) {
        instance->Retire();
        MEM_DELETE(instance);
    }
}

// Not recursive: a second Hold without LetGo would wait forever, since only kHeldByNone is
// accepted. A failed exchange writes the holder it found into expected, so expected is set back
// before each new try. The acquire pairs with the release in LetGo and RunUpdaterStep, making the
// other side's writes visible.
void GFXParticleSystemInstance::Hold() {
    u32 expected = kHeldByNone;
    while (!mHolder.compare_exchange_strong(expected, kHeldByMain, std::memory_order_acquire)) {
        expected = kHeldByNone;
        usleep(1000);
    }
}

void GFXParticleSystemInstance::LetGo() {
    mHolder.store(kHeldByNone, std::memory_order_release);
}

void GFXParticleSystemInstance::Retire() {
    if (mRetired) {
        return;
    }
    // Guards against a second Hold, which would never return because the first one is kept.
    mRetired = true;
    {
        LockGuard guard(sQueueLock);
        Array<GFXParticleSystemInstance*, kMemoryTagParticles>& queue = Queue();
        for (u32 i = 0; i < queue.GetCount(); ++i) {
            if (queue[i] == this) {
                queue.RemoveAt(i);
                // One match is enough: mQueued keeps an instance from being queued twice.
                break;
            }
        }
    }
    // Never let go: the updater no longer finds it, or skips it.
    Hold();
}

void GFXParticleSystemInstance::SetParticleSystem(GFXParticleSystem* system) {
    Hold();
    // The new reference is taken before the old one is dropped, so setting the same system again
    // cannot release its last reference in between.
    if (system != nullptr) {
        system->AddRef();
    }
    if (mSystem != nullptr) {
        mSystem->Release();
    }
    mSystem = system;
    // With an auto-starting system the live particles stay, unless the next Update finds a
    // different capacity and restarts.
    if (system == nullptr || !system->HasSystemFlag(GFXParticleSystem::kFlagAutoStart)) {
        mSettings.emissionOff = true;
        mResetRequested = true;
        mFrontCount = 0;
        mLiveCount = 0;
    }
    LetGo();
}

void GFXParticleSystemInstance::Start() {
    mSettings.emissionOff = false;
}

void GFXParticleSystemInstance::Pause() {
    mSettings.emissionOff = true;
}

// The counts drop to 0 at once, so nothing is published from here on; the back records go when
// Update sees the request. Start before that Update still gets the initial fill, Start after it
// begins with no particles.
void GFXParticleSystemInstance::Stop() {
    mSettings.emissionOff = true;
    mResetRequested = true;
    mFrontCount = 0;
    mLiveCount = 0;
}

// The old block goes first, so a failure leaves no block and capacity 0. Update then tries again
// each time it runs.
bool GFXParticleSystemInstance::AllocateParticles(u16 capacity) {
    FreeParticleBlock();
    if (capacity == 0) {
        return false;
    }
    mFront = static_cast<ParticleRecord*>(MEM_ALLOC(BlockSize(capacity), kMemoryTagParticles));
    if (mFront == nullptr) {
        return false;
    }
    mCapacity = capacity;
    // The back half starts right after the front half: with capacity 128 the front is records 0 to
    // 127 and the back 128 to 255.
    mBack.records = mFront + capacity;
    mBack.capacity = capacity;
    return true;
}

void GFXParticleSystemInstance::FreeParticleBlock() {
    if (mFront != nullptr) {
        Memory::Free(mFront, BlockSize(mCapacity));
    }
    mFront = nullptr;
    mBack = {};
    mCapacity = 0;
    mFrontCount = 0;
    mBackNewer = false;
}

// Needs the instance held, as a step on the other thread reads mJob.
void GFXParticleSystemInstance::CopyJobSettings() {
    // The step's copies of what the main thread may change meanwhile.
    mJob = mSettings;
    mJob.emitterPosition = mOffsetPosition;
    mJob.emitterRotation = mOffsetRotation;
    mJobSceneQueries = mSceneQueries;
    // Cleans the copy only; mSettings keeps the values as they were set.
    ParticleStep::Sanitize(mJob);
    mJob.hasTransform = mTransform != nullptr;
    if (mTransform != nullptr) {
        mTransform->ReadPublished(mJob.world, mJob.worldRotation);
    }
    // Points into mPulls, so it is good only until that array changes; Update sets both fields
    // again after CopyPulls.
    mJob.pulls = mPulls.GetCount() > 0 ? &mPulls[0] : nullptr;
    mJob.pullCount = mPulls.GetCount();
}

// Leaves back and front equal, so there is no newer step to publish afterwards. Without a system
// or a block only the counters are reset.
void GFXParticleSystemInstance::RestartParticles() {
    mBack.count = 0;
    mFrontCount = 0;
    mBack.emissionClock = 0.0f;
    mBack.emissionDelay = 0.0f;
    if (mSystem == nullptr || mFront == nullptr) {
        return;
    }
    CopyJobSettings();
    // Without an initial fill emission starts up to a second late.
    mBack.emissionDelay = mSystem->GetInitialFill() > 0 ? 0.0f : mJob.random.Range(0.0f, 1.0f);
    if (!mSettings.emissionOff) {
        // Widened before multiplying and rounded down: capacity 128 with fill 128 gives 16384 /
        // 255, so 64 particles. A fill of 255 gives the full capacity.
        const u32 fill = static_cast<u32>(mCapacity) * mSystem->GetInitialFill() / 255u;
        for (u32 i = 0; i < fill; ++i) {
            ParticleStep::EmitParticle(*mSystem, mJob, mBack);
        }
    }
    std::memcpy(mFront, mBack.records, sizeof(ParticleRecord) * mBack.count);
    mFrontCount = mBack.count;
    mSimulatedCount = mBack.count;
    mSimulatedLive = mBack.count > 0;
    BoxSimulated(1.0f);
    mLiveCount = mSimulatedCount;
    mParticleBox = mSimulatedBox;
}

// Works from the back records and the job copies alone, so it can run on either thread while the
// instance is held. With no particles the box is the emitter's point, in world space if there is a
// transform.
void GFXParticleSystemInstance::BoxSimulated(float follow) {
    Box box;
    if (mBack.count == 0) {
        Vector3 at = mJob.emitterPosition;
        if (mJob.hasTransform) {
            Matrix44::TransformPoint(at, mJob.world, at);
        }
        box = {at, at};
    } else {
        // Local-space records are relative to the owner and must be moved to the world for the
        // box; world-space records are already there.
        const bool local = mSystem->HasSystemFlag(GFXParticleSystem::kFlagLocalSpace) && mJob.hasTransform;
        for (u32 i = 0; i < mBack.count; ++i) {
            Vector3 p = mBack.records[i].position;
            if (local) {
                Matrix44::TransformPoint(p, mJob.world, p);
            }
            if (i == 0) {
                box = {p, p};
            }
            box.min = {std::fmin(box.min.x, p.x), std::fmin(box.min.y, p.y), std::fmin(box.min.z, p.z)};
            box.max = {std::fmax(box.max.x, p.x), std::fmax(box.max.y, p.y), std::fmax(box.max.z, p.z)};
        }
        float largest = 0.0f;
        for (u32 k = 0; k < 4; ++k) {
            largest = std::fmax(largest, mSystem->GetSize(k));
        }
        // Pads by the largest size key. With the default sizes the largest is 1, so at multiplier
        // 1 and size factor 1 each side moves out by 1.44.
        const float h = mSystem->GetSizeMultiplier() * 1.44f * mJob.sizeFactor * largest;
        box.min -= Vector3{h, h, h};
        box.max += Vector3{h, h, h};
    }
    const Box& last = mSimulatedBox;
    // Growing at once keeps new particles inside the box, while shrinking is gradual: with follow
    // 0.1, a minimum going from 0 to 1 moves only to 0.1 in this step.
    auto smooth = [follow](float before, float now, bool outwards) {
        return outwards ? now : before + (now - before) * follow;
    };
    // A last box with zero x and y extents at the origin counts as not set yet, so the new box is
    // taken whole instead of easing in from the origin.
    if (last.min.x == 0.0f && last.max.x == 0.0f && last.min.y == 0.0f && last.max.y == 0.0f) {
        mSimulatedBox = box;
        return;
    }
    mSimulatedBox.min = {smooth(last.min.x, box.min.x, box.min.x < last.min.x),
                         smooth(last.min.y, box.min.y, box.min.y < last.min.y),
                         smooth(last.min.z, box.min.z, box.min.z < last.min.z)};
    mSimulatedBox.max = {smooth(last.max.x, box.max.x, box.max.x > last.max.x),
                         smooth(last.max.y, box.max.y, box.max.y > last.max.y),
                         smooth(last.max.z, box.max.z, box.max.z > last.max.z)};
}

// The instance must be held. The cleared box makes BoxSimulated start afresh. A queued instance
// stays queued, and its step then covers only the time added after this.
void GFXParticleSystemInstance::ClearParticles() {
    mSimulatedLive = false;
    mSimulatedCount = 0;
    mSimulatedBox = {};
    mLiveCount = 0;
    mParticleBox = {};
    mQueuedTime = 0.0f;
    mResetRequested = false;
    RestartParticles();
}

// Copies values, not pointers, so a step never touches an attractor. The point is chosen to match
// the space the particles live in.
void GFXParticleSystemInstance::CopyPulls() {
    const bool world = mSystem != nullptr && mSystem->IsWorldSpace();
    mPulls.Clear(false);
    for (u32 i = 0; i < mAttractors.GetCount(); ++i) {
        const GFXParticleAttractor* attractor = mAttractors[i];
        if (attractor->kind == 0 && (attractor->flags & GFXParticleAttractor::kFlagEnabled) != 0) {
            mPulls.Add({world ? attractor->worldPoints[0] : attractor->localPoints[0], attractor->strength});
        }
    }
}

// The whole body runs while holding the instance. For a handed-over step the return value and
// counts describe the last finished step, not the one just queued.
bool GFXParticleSystemInstance::Update(float dt, Scene* scene) {
    (void)scene;
    Hold();
    if (mSystem == nullptr) {
        FreeParticleBlock();
    } else if (mSystem->GetMaxParticles() != mCapacity || mFront == nullptr) {
        // A new capacity rebuilds the buffers and restarts.
        AllocateParticles(mSystem->GetMaxParticles());
        mResetRequested = true;
    }
    CopyJobSettings();
    if (mResetRequested) {
        ClearParticles();
    } else if (mBackNewer && mFront != nullptr) {
        // Publish the last finished step.
        std::memcpy(mFront, mBack.records, sizeof(ParticleRecord) * mBack.count);
        mFrontCount = mBack.count;
    }
    // The newer step has now been published, or dropped by a reset; left set, its flag would
    // publish the same records again.
    mBackNewer = false;
    CopyPulls();
    // CopyPulls may have moved or resized the array, so the pointer and count taken in
    // CopyJobSettings are no longer good.
    mJob.pulls = mPulls.GetCount() > 0 ? &mPulls[0] : nullptr;
    mJob.pullCount = mPulls.GetCount();
    // Once queued, the updater's step takes this time too.
    bool handedOver = mQueued;
    // An instance already in the queue skips this, which keeps it there once at most.
    if (!handedOver && mSystem != nullptr && mSystem->UsesUpdaterThread() &&
        (IsUpdaterRunning() || sUpdaterWake != nullptr)) {
        // An installed updater starts on its first step.
        if (sUpdaterWake == nullptr || sUpdaterWake(sUpdaterWakeContext)) {
            LockGuard guard(sQueueLock);
            // If the queue cannot take the entry, mQueued stays false and the step runs here in
            // the same call.
            mQueued = handedOver = Queue().Add(this) >= 0;
        }
        if (handedOver && sUpdaterWake != nullptr) {
            sUpdaterWake(sUpdaterWakeContext);
        }
    }
    if (handedOver) {
        // Time adds up until the updater gets to it: updates of 0.016 and 0.017 seconds become one
        // step of 0.033.
        mQueuedTime += dt;
    } else {
        // Time of a step the stopped updater gave back joins this one.
        mSimulatedLive = Simulate(dt + mQueuedTime);
        mQueuedTime = 0.0f;
        // A step made here is published in the same update, without waiting for the next one.
        if (mBackNewer && mFront != nullptr) {
            std::memcpy(mFront, mBack.records, sizeof(ParticleRecord) * mBack.count);
            mFrontCount = mBack.count;
            mBackNewer = false;
        }
    }
    // The updater's results arrive one update later.
    mLiveCount = mSimulatedCount;
    mParticleBox = mSimulatedBox;
    // Read before letting go, because the updater may take the instance and overwrite it right
    // after.
    const bool live = mSimulatedLive;
    LetGo();
    return live;
}

void GFXParticleSystemInstance::Reset() {
    Hold();
    ClearParticles();
    LetGo();
}

bool GFXParticleSystemInstance::Simulate(float dt) {
    // The plain instance has nothing to simulate here; the count is then whatever a derived class
    // reported through SetLiveParticles.
    if (mSystem == nullptr || mFront == nullptr) {
        return mSimulatedCount != 0;
    }
    ParticleStep::Simulate(*mSystem, mJob, mBack, dt, mJobSceneQueries);
    // The step's length sets how fast the box shrinks; from one second on it takes the new box at
    // once.
    BoxSimulated(dt < 1.0f ? dt : 1.0f);
    mSimulatedCount = mBack.count;
    mBackNewer = true;
    return mBack.count != 0;
}

// The same attractor can be added twice. Each entry has its own reference, taken only if the array
// accepted it, and RemoveAttractor drops one entry at a time.
void GFXParticleSystemInstance::AddAttractor(GFXParticleAttractor* attractor) {
    if (attractor == nullptr) {
        return;
    }
    if (mAttractors.Add(attractor) >= 0) {
        attractor->AddRef();
    }
}

void GFXParticleSystemInstance::RemoveAttractor(GFXParticleAttractor* attractor) {
    for (u32 i = 0; i < mAttractors.GetCount(); ++i) {
        if (mAttractors[i] == attractor) {
            // Removed before the release, so the list never names an attractor that may be gone.
            mAttractors.RemoveAt(i);
            attractor->Release();
            return;
        }
    }
}

bool GFXParticleSystemInstance::Save(File& file) const {
    if (!GFXInstanceChunk::BeginWrite(file, mSystem)) {
        return false;
    }
    const bool ok = file.WriteVector3(mOffsetPosition) &&
                    file.WriteVector4({mOffsetRotation.x, mOffsetRotation.y, mOffsetRotation.z, mOffsetRotation.w});
    // The chunk is closed even when a write failed, hence the call stands before ok.
    return file.EndWriteChunk() && ok;
}

bool GFXParticleSystemInstance::Load(File& file) {
    String name;
    if (!GFXInstanceChunk::Begin(file, name, 7)) {
        return false;
    }
    // Values are read in the order Save writes them, position and then rotation as x, y, z, w;
    // changing one side means changing the other.
    mOffsetPosition = file.ReadVector3();
    const Vector4 rotation = file.ReadVector4();
    mOffsetRotation = {rotation.x, rotation.y, rotation.z, rotation.w};
    file.EndReadChunk();
    Resource* system = GFXInstanceChunk::Find(kResourceType, name);
    if (system == nullptr) {
        return false;
    }
    SetParticleSystem(static_cast<GFXParticleSystem*>(system));
    // SetParticleSystem took its own reference, so the one from the lookup is given back.
    system->Release();
    return true;
}

bool GFXParticleSystemInstance::CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly) const {
    if (mSystem == nullptr) {
        return false;
    }
    bool added = false;
    if ((typeFilter == Resource::kAllTypes || typeFilter == kResourceType) && (!flaggedOnly || mSystem->TestFlag4())) {
        added = AddResourceReference(list, kResourceType, mSystem->GetName());
    }
    // The call stands before added, since the short circuit would otherwise skip the system's own
    // dependencies once its name was listed.
    return mSystem->CollectDependencies(typeFilter, list, flaggedOnly, 0) || added;
}

void GFXParticleSystemInstance::SetUpdaterRunning(bool running) {
    sUpdaterRunning.store(running, std::memory_order_release);
}

bool GFXParticleSystemInstance::IsUpdaterRunning() {
    return sUpdaterRunning.load(std::memory_order_acquire);
}

void GFXParticleSystemInstance::SetUpdaterWake(bool (*wake)(void* context), void* context) {
    sUpdaterWake = wake;
    sUpdaterWakeContext = context;
}

// Both checks are made under the lock. RunUpdaterStep moves an instance from the queue to the
// running count under the same lock, so a step cannot slip between the two.
bool GFXParticleSystemInstance::IsUpdaterIdle() {
    LockGuard guard(sQueueLock);
    return Queue().GetCount() == 0 && sStepsRunning.load(std::memory_order_acquire) == 0;
}

// Only the queued mark is cleared; mQueuedTime stays, and Update adds it to the next step it
// simulates itself.
void GFXParticleSystemInstance::ReturnQueuedSteps() {
    LockGuard guard(sQueueLock);
    Array<GFXParticleSystemInstance*, kMemoryTagParticles>& queue = Queue();
    for (u32 i = 0; i < queue.GetCount(); ++i) {
        // Their time waits for the next main-thread step.
        queue[i]->mQueued = false;
    }
    queue.Clear(false);
}

// Picks the first queued instance that is free and passes over those the main thread holds, which
// stay queued for a later call. The lock is given up before simulating, so other instances can be
// queued meanwhile.
bool GFXParticleSystemInstance::RunUpdaterStep() {
    GFXParticleSystemInstance* chosen = nullptr;
    {
        LockGuard guard(sQueueLock);
        Array<GFXParticleSystemInstance*, kMemoryTagParticles>& queue = Queue();
        for (u32 i = 0; i < queue.GetCount() && chosen == nullptr; ++i) {
            u32 expected = kHeldByNone;
            // Taken under the lock: a destructor that unqueues it first
            // never sees it held afterwards.
            if (queue[i]->mHolder.compare_exchange_strong(expected, kHeldByUpdater, std::memory_order_acquire)) {
                chosen = queue[i];
                queue.RemoveAt(i);
                sStepsRunning.fetch_add(1, std::memory_order_acq_rel);
            }
        }
    }
    if (chosen == nullptr) {
        return false;
    }
    // Time and mark are taken while held, so an Update that comes after this step can queue the
    // instance again.
    const float dt = chosen->mQueuedTime;
    chosen->mQueuedTime = 0.0f;
    chosen->mQueued = false;
    chosen->mSimulatedLive = chosen->Simulate(dt);
    // The instance may be destroyed as soon as it is let go, so nothing after this line may use
    // chosen. The running count drops last, so the updater does not look idle while the instance
    // is still held.
    chosen->mHolder.store(kHeldByNone, std::memory_order_release);
    sStepsRunning.fetch_sub(1, std::memory_order_acq_rel);
    return true;
}
