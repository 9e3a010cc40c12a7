#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"

#include <unistd.h>

#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"
#include "EngineCore/LowLevel/Graphics/GFXInstanceChunk.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleAttractor.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"

namespace {

// Instances handed to the updater thread, under sQueueLock.
Mutex sQueueLock;
std::atomic<bool> sUpdaterRunning{false};

Array<GFXParticleSystemInstance*, kMemoryTagParticles>& Queue() {
    static Array<GFXParticleSystemInstance*, kMemoryTagParticles> queue;
    return queue;
}

}  // namespace

GFXParticleSystemInstance::~GFXParticleSystemInstance() {
    Retire();
    for (u32 i = mAttractors.GetCount(); i > 0; --i) {
        mAttractors[i - 1]->Release();
    }
    mAttractors.Clear(true);
    if (mSystem != nullptr) {
        mSystem->Release();
        mSystem = nullptr;
    }
}

void GFXParticleSystemInstance::Destroy(GFXParticleSystemInstance* instance) {
    if (instance != nullptr) {
        instance->Retire();
        MEM_DELETE(instance);
    }
}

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
    mRetired = true;
    {
        LockGuard guard(sQueueLock);
        Array<GFXParticleSystemInstance*, kMemoryTagParticles>& queue = Queue();
        for (u32 i = 0; i < queue.GetCount(); ++i) {
            if (queue[i] == this) {
                queue.RemoveAt(i);
                break;
            }
        }
    }
    // Never let go: the updater no longer finds it, or skips it.
    Hold();
}

void GFXParticleSystemInstance::SetParticleSystem(GFXParticleSystem* system) {
    Hold();
    if (system != nullptr) {
        system->AddRef();
    }
    if (mSystem != nullptr) {
        mSystem->Release();
    }
    mSystem = system;
    if (system == nullptr || (system->GetSystemFlags() & GFXParticleSystem::kFlagAutoStart) == 0) {
        mResetRequested = true;
    }
    LetGo();
}

void GFXParticleSystemInstance::ClearParticles() {
    mSimulatedLive = false;
    mSimulatedCount = 0;
    mSimulatedBox = {};
    mLiveCount = 0;
    mParticleBox = {};
    mQueuedTime = 0.0f;
    mResetRequested = false;
}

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

bool GFXParticleSystemInstance::Update(float dt, Scene* scene) {
    (void)scene;
    Hold();
    if (mResetRequested) {
        ClearParticles();
    }
    CopyPulls();
    // Once queued, the updater's step takes this time too.
    bool handedOver = mQueued;
    if (!handedOver && mSystem != nullptr && mSystem->UsesUpdaterThread() && IsUpdaterRunning()) {
        LockGuard guard(sQueueLock);
        mQueued = handedOver = Queue().Add(this) >= 0;
    }
    if (handedOver) {
        mQueuedTime += dt;
    } else {
        mSimulatedLive = Simulate(dt);
    }
    // The updater's results arrive one update later.
    mLiveCount = mSimulatedCount;
    mParticleBox = mSimulatedBox;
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
    (void)dt;
    return mSimulatedCount != 0;
}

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
    return file.EndWriteChunk() && ok;
}

bool GFXParticleSystemInstance::Load(File& file) {
    String name;
    if (!GFXInstanceChunk::Begin(file, name, 7)) {
        return false;
    }
    mOffsetPosition = file.ReadVector3();
    const Vector4 rotation = file.ReadVector4();
    mOffsetRotation = {rotation.x, rotation.y, rotation.z, rotation.w};
    file.EndReadChunk();
    Resource* system = GFXInstanceChunk::Find(kResourceType, name);
    if (system == nullptr) {
        return false;
    }
    SetParticleSystem(static_cast<GFXParticleSystem*>(system));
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
    return mSystem->CollectDependencies(typeFilter, list, flaggedOnly, 0) || added;
}

void GFXParticleSystemInstance::SetUpdaterRunning(bool running) {
    sUpdaterRunning.store(running, std::memory_order_release);
}

bool GFXParticleSystemInstance::IsUpdaterRunning() {
    return sUpdaterRunning.load(std::memory_order_acquire);
}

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
            }
        }
    }
    if (chosen == nullptr) {
        return false;
    }
    const float dt = chosen->mQueuedTime;
    chosen->mQueuedTime = 0.0f;
    chosen->mQueued = false;
    chosen->mSimulatedLive = chosen->Simulate(dt);
    chosen->mHolder.store(kHeldByNone, std::memory_order_release);
    return true;
}
