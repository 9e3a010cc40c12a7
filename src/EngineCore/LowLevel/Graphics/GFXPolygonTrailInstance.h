#pragma once

// GFXPolygonTrailInstance: an object's trail of a polygon trail resource,
// swept by the edge between two points in the object's local space. The
// edge is sampled into a ring of sections (global space) that age and
// retire; the ring is allocated once per capacity and never per frame.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Graphics/GFXInstance.h"

class File;
class GFXPolygonTrail;
class Transform;

class GFXPolygonTrailInstance : public GFXInstance {
public:
    static constexpr i32 kResourceType = 20;
    enum : u32 {
        // No new sections; the newest no longer follows the edge.
        kFlagPaused = 0x2,
        // Every section is dropped at the next update.
        kFlagResetPending = 0x4,
    };

    struct Section {
        u8 closed;  // 1 when a pause ended the section
        float age;
        Vector3 pointA;
        Vector3 pointB;
    };

    // Numbers in (0, 1] for the bounds' sampling; null restores the
    // engine's generator. Answers the previous source.
    using RandomSource = float (*)();
    static RandomSource SetRandomSource(RandomSource source);

    GFXPolygonTrailInstance() = default;
    // Releases the trail and frees the ring.
    ~GFXPolygonTrailInstance() override;
    GFXPolygonTrailInstance(const GFXPolygonTrailInstance&) = delete;
    GFXPolygonTrailInstance& operator=(const GFXPolygonTrailInstance&) = delete;

    GFXPolygonTrail* GetTrail() const { return mTrail; }
    // Nothing for the same trail; otherwise references the new one, and a
    // trail without AutoStart leaves the instance stopped.
    void SetTrail(GFXPolygonTrail* trail);

    void Start() { mFlags &= ~kFlagPaused; }
    // Closes the newest section.
    void Pause();
    void Stop();
    u32 GetFlags() const { return mFlags; }

    const Vector3& GetFirstPoint() const { return mFirstPoint; }
    void SetFirstPoint(const Vector3& point) { mFirstPoint = point; }
    const Vector3& GetSecondPoint() const { return mSecondPoint; }
    void SetSecondPoint(const Vector3& point) { mSecondPoint = point; }
    // The owner's transform the trail follows (not owned).
    const Transform* GetTransform() const { return mTransform; }
    void SetTransform(const Transform* transform) { mTransform = transform; }

    // The ring: live sections are first, first + 1, ... modulo capacity.
    const Section* GetSections() const { return mSections; }
    u16 GetCapacity() const { return mCapacity; }
    u16 GetFirstSection() const { return mFirst; }
    u16 GetLiveSectionCount() const { return mLiveCount; }
    // The ribbon's box in global space.
    const Box& GetBounds() const { return mBounds; }

    // Advances by dt seconds; true while the trail has live sections.
    bool Update(float dt);
    // Drops every section at once.
    void Reset();

    // Chunk: version byte 1, trail name, first point, second point.
    bool Save(File& file) const;
    // False when the chunk is malformed or the trail (type 20) is missing
    // under the current resource folder; the points are read anyway.
    bool Load(File& file);
    bool CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly) const;

protected:
    // One step of Update; doubles replace it.
    virtual bool Simulate(float dt);
    // For doubles that report live sections and bounds without a ring;
    // readers of the ring walk at most its capacity.
    void SetLiveSegments(u16 count, const Box& box) {
        mLiveCount = count;
        mBounds = box;
    }

private:
    void FreeSections();
    void Grow(float dt);
    void UpdateBounds(float blend);
    Vector3 ToGlobal(const Vector3& local) const;

    u32 mFlags = 0;
    GFXPolygonTrail* mTrail = nullptr;
    Section* mSections = nullptr;
    u16 mCapacity = 0;
    u16 mLiveCount = 0;
    u16 mFirst = 0;
    float mElapsed = 0.0f;
    Vector3 mFirstPoint = {0.0f, 0.0f, 0.0f};
    Vector3 mSecondPoint = {0.0f, 0.0f, -1.0f};
    const Transform* mTransform = nullptr;
    Box mBounds = {};
};
