#pragma once

// GFXPolygonTrailInstance: an object's trail of a polygon trail resource,
// swept by the edge between two points in the object's local space.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Graphics/GFXInstance.h"

class File;
class GFXPolygonTrail;
class Transform;

class GFXPolygonTrailInstance : public GFXInstance {
public:
    static constexpr i32 kResourceType = 20;

    GFXPolygonTrailInstance() = default;
    // Releases the trail.
    ~GFXPolygonTrailInstance() override;
    GFXPolygonTrailInstance(const GFXPolygonTrailInstance&) = delete;
    GFXPolygonTrailInstance& operator=(const GFXPolygonTrailInstance&) = delete;

    GFXPolygonTrail* GetPolygonTrail() const { return mTrail; }
    // Releases the old trail, references the new one and clears the
    // segments.
    void SetPolygonTrail(GFXPolygonTrail* trail);

    const Vector3& GetFirstPoint() const { return mFirstPoint; }
    void SetFirstPoint(const Vector3& point) { mFirstPoint = point; }
    const Vector3& GetSecondPoint() const { return mSecondPoint; }
    void SetSecondPoint(const Vector3& point) { mSecondPoint = point; }
    // The owner's transform the trail follows (not owned).
    const Transform* GetTransform() const { return mTransform; }
    void SetTransform(const Transform* transform) { mTransform = transform; }

    u16 GetLiveSegmentCount() const { return mLiveCount; }
    const Box& GetSegmentBox() const { return mSegmentBox; }

    // True while the trail has live segments.
    bool Update(float dt);
    void Reset();

    // Chunk: version byte 1, trail name, first point, second point.
    bool Save(File& file) const;
    // False when the chunk is malformed or the trail (type 20) is missing
    // under the current resource folder; the points are read anyway.
    bool Load(File& file);
    bool CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly) const;

protected:
    // One step; true while segments live. The segments come with the
    // trail resource, so the plain instance has none.
    virtual bool Simulate(float dt);
    void SetLiveSegments(u16 count, const Box& box) {
        mLiveCount = count;
        mSegmentBox = box;
    }

private:
    GFXPolygonTrail* mTrail = nullptr;
    Vector3 mFirstPoint = {0.0f, 0.0f, 0.0f};
    Vector3 mSecondPoint = {0.0f, 0.0f, 0.0f};
    const Transform* mTransform = nullptr;
    u16 mLiveCount = 0;
    Box mSegmentBox = {};
};
