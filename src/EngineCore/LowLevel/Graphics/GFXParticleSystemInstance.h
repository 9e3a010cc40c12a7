#pragma once

// GFXParticleSystemInstance: an object's emitter of a particle system,
// placed by an offset position and rotation relative to the object's
// transform, with the attractors that pull its particles.
//
// Threads: an instance whose system allows it is simulated on the particle
// updater thread. The instance is held by one side at a time: the main
// thread waits (1 ms sleeps) while the updater works on it, and the
// updater skips an instance the main thread holds. The updater reads only
// what the main thread copied for it while holding the instance (dt and
// the attractors' points and strengths), so attractors themselves are
// never read there: attractor changes reach the simulation at the next
// Update, never while the updater works on the instance.

#include <atomic>

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Graphics/GFXInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstanceStep.h"

class File;
class GFXParticleAttractor;
class GFXParticleSystem;
class Scene;
class Transform;

class GFXParticleSystemInstance : public GFXInstance {
public:
    static constexpr i32 kResourceType = 14;

    GFXParticleSystemInstance() = default;
    // Waits for the updater, then releases the system and the attractors.
    ~GFXParticleSystemInstance() override;
    // Waits for the updater and deletes the instance. Instances of derived
    // classes go this way: the updater must be done with them before their
    // own destructors run.
    static void Destroy(GFXParticleSystemInstance* instance);
    GFXParticleSystemInstance(const GFXParticleSystemInstance&) = delete;
    GFXParticleSystemInstance& operator=(const GFXParticleSystemInstance&) = delete;

    GFXParticleSystem* GetParticleSystem() const { return mSystem; }
    // Releases the old system and references the new one. A system without
    // autoStart leaves the instance stopped until Start.
    void SetParticleSystem(GFXParticleSystem* system);

    // Emission switches: Pause lets live particles finish, Stop clears them
    // at the next update.
    void Start();
    void Pause();
    void Stop();
    bool IsEmissionOff() const { return mSettings.emissionOff; }

    // Script-set factors and boxes, read by the next step handed out.
    // Factors that are 0, negative or not finite are clamped when a step
    // copies them (life at 0.001, the others at 0); a kill box or force
    // that is not finite is ignored.
    void SetRateFactor(float f) { mSettings.rateFactor = f; }
    void SetSizeFactor(float f) { mSettings.sizeFactor = f; }
    void SetLifeFactor(float f) { mSettings.lifeFactor = f; }
    // Start speed at speed 255: 8 units a second times f.
    void SetSpeedFactor(float f) { mSettings.speedFactor = f * 8.0f; }
    void SetKillBox(const Vector3& min, const Vector3& max) {
        mSettings.killBoxMin = min;
        mSettings.killBoxMax = max;
    }
    void SetKillBoxEnabled(bool on) { SetOption(ParticleStepSettings::kOptionKillBox, on); }
    void SetForce(const Vector3& force) { mSettings.force = force; }
    // The script-set factors (speed times 8), kill box and options as set.
    const ParticleStepSettings& GetSettings() const { return mSettings; }
    void SetForceEnabled(bool on) { SetOption(ParticleStepSettings::kOptionForce, on); }
    // Tests draw from their own sequence.
    void SetRandom(const ParticleRandom& random) { mSettings.random = random; }
    // What the steps ask of the scene; none without a scene. Main thread:
    // the next step handed out takes it.
    void SetSceneQueries(ParticleSceneQueries* queries) { mSceneQueries = queries; }

    // The published particles (main thread, between updates).
    const ParticleRecord* GetParticles() const { return mFront; }
    u16 GetParticleCount() const { return mFrontCount; }
    u16 GetCapacity() const { return mCapacity; }

    const Vector3& GetOffsetPosition() const { return mOffsetPosition; }
    void SetOffsetPosition(const Vector3& position) { mOffsetPosition = position; }
    const Quaternion& GetOffsetRotation() const { return mOffsetRotation; }
    void SetOffsetRotation(const Quaternion& rotation) { mOffsetRotation = rotation; }
    // The owner's transform the emitter follows (not owned).
    const Transform* GetTransform() const { return mTransform; }
    void SetTransform(const Transform* transform) { mTransform = transform; }

    // What the last update found; main thread.
    u16 GetLiveParticleCount() const { return mLiveCount; }
    const Box& GetParticleBox() const { return mParticleBox; }

    // Advances emission and particles, on the updater thread when the
    // system allows and the updater runs, else here; true while the
    // instance has live particles.
    bool Update(float dt, Scene* scene);
    // Waits for the updater, clears the particles and restarts emission.
    void Reset();

    // Takes a reference; removal drops it. The simulation sees the change
    // from the next Update on.
    void AddAttractor(GFXParticleAttractor* attractor);
    void RemoveAttractor(GFXParticleAttractor* attractor);
    u32 GetAttractorCount() const { return mAttractors.GetCount(); }
    GFXParticleAttractor* GetAttractorAt(u32 index) const {
        return index < mAttractors.GetCount() ? mAttractors[index] : nullptr;
    }

    // Chunk: version byte 1, system name, offset position, rotation.
    bool Save(File& file) const;
    // Reads the chunk and finds the system (type 14) under the current
    // resource folder; false when it is missing (the placement is read
    // anyway) or the chunk is malformed.
    bool Load(File& file);
    // Lists {14, system name} for the filter all or 14, then the system's
    // own dependencies; true when anything was added.
    bool CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly) const;

    // ---- the particle updater thread
    // Whether Update hands instances to the updater (set by the thread
    // when it starts and stops).
    static void SetUpdaterRunning(bool running);
    static bool IsUpdaterRunning();
    // The installed updater's wake: starts the worker when needed and
    // tells it a step is queued; false when it cannot run. Main thread.
    static void SetUpdaterWake(bool (*wake)(void* context), void* context);
    // No step queued or running.
    static bool IsUpdaterIdle();
    // The worker has stopped: queued steps go back to their instances,
    // which simulate on the main thread from then on. Main thread.
    static void ReturnQueuedSteps();
    // Simulates one instance handed over by Update, if any is free; true
    // when it did. Updater thread only.
    static bool RunUpdaterStep();

protected:
    using AttractorPull = ParticleAttractorPull;

    // One simulation step; true while particles live. Runs on either
    // thread while the instance is held; the particles come with the
    // particle system, so the plain instance has none.
    virtual bool Simulate(float dt);
    // What Simulate may read of the attractors: enabled kind-0 ones.
    const Array<AttractorPull, kMemoryTagParticles>& GetAttractorPulls() const { return mPulls; }
    void SetLiveParticles(u16 count, const Box& box) {
        mSimulatedCount = count;
        mSimulatedBox = box;
    }

private:
    enum : u32 { kHeldByNone = 0, kHeldByUpdater = 1, kHeldByMain = 2 };

    // Main thread: waits while the updater holds the instance.
    void Hold();
    void LetGo();
    // Main thread, while held.
    void CopyPulls();
    void ClearParticles();
    // Emission clock, delay and the initial fill.
    void RestartParticles();
    // mSettings, cleaned, with the owner's placement, into mJob.
    void CopyJobSettings();
    bool AllocateParticles(u16 capacity);
    void FreeParticleBlock();
    void SetOption(u16 option, bool on) {
        mSettings.options = static_cast<u16>(on ? (mSettings.options | option) : (mSettings.options & ~option));
    }
    // Exact box of the simulated records, padded and smoothed against the
    // last one: outward moves at once, inward ones by `follow`.
    void BoxSimulated(float follow);
    // Takes the instance off the updater's queue and holds it for good.
    void Retire();

    GFXParticleSystem* mSystem = nullptr;
    Vector3 mOffsetPosition = {0.0f, 0.0f, 0.0f};
    Quaternion mOffsetRotation = {0.0f, 0.0f, 0.0f, 1.0f};
    const Transform* mTransform = nullptr;
    Array<GFXParticleAttractor*, kMemoryTagParticles> mAttractors;
    bool mResetRequested = false;
    bool mRetired = false;
    // Main thread's view of the last simulation.
    u16 mLiveCount = 0;
    Box mParticleBox = {};

    // Shared with the updater, written only while held.
    std::atomic<u32> mHolder{kHeldByNone};
    bool mQueued = false;
    float mQueuedTime = 0.0f;
    bool mSimulatedLive = false;
    u16 mSimulatedCount = 0;
    Box mSimulatedBox = {};
    Array<AttractorPull, kMemoryTagParticles> mPulls;

    // Main thread's settings, copied into mJob while held.
    ParticleStepSettings mSettings;
    ParticleSceneQueries* mSceneQueries = nullptr;
    // The step's copy of mSceneQueries.
    ParticleSceneQueries* mJobSceneQueries = nullptr;
    // One block: the front half is published, the back half simulated.
    ParticleRecord* mFront = nullptr;
    u16 mFrontCount = 0;
    u16 mCapacity = 0;
    bool mBackNewer = false;
    // Read by the step, written only while held.
    ParticleStepSettings mJob;
    ParticleBuffer mBack;
};
