#pragma once

// ObjectShapeAttributes (kind 0x10): the visible geometry of an object, a
// mesh instance and a list of curves. It gives the object's geometric box,
// the segment test that ray casts use, and lists the mesh, skeleton and
// materials for resource collection.

#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectAttributes.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/Segment.h"
#include "EngineCore/LowLevel/Graphics/ShapeCurve.h"

class GFXMesh;
class GFXMeshInstance;

class ObjectShapeAttributes : public ObjectAttributes {
public:
    enum : u8 { kFlagMeshInstance = 0x2, kFlagCurves = 0x4 };

    ObjectShapeAttributes() = default;
    ~ObjectShapeAttributes() override;

    // Makes the empty mesh instances (null: the plain one); answers the
    // previous maker. Tests install doubles.
    using MeshInstanceMaker = GFXMeshInstance* (*)();
    static MeshInstanceMaker SetMeshInstanceMaker(MeshInstanceMaker maker);

    u8 GetFlags() const { return mFlags; }
    // Null when the shape has none; it may exist with no mesh.
    GFXMeshInstance* GetMeshInstance() const { return mMeshInstance; }
    // Replaces the mesh instance by a new one of mesh (may be null) and
    // sets flag 0x2; false, and no instance, when memory runs out.
    bool SetMesh(GFXMesh* mesh);
    // Destroys the mesh instance and clears flag 0x2.
    void ClearMeshInstance();
    // Null: true, nothing changes. Else copies other into this shape's
    // instance, made empty first when there is none.
    bool CopyMeshInstanceFrom(const GFXMeshInstance* other);

    u32 GetCurveCount() const { return mCurves.GetCount(); }
    ShapeCurve* GetCurveAt(u32 index) { return index < mCurves.GetCount() ? &mCurves[index] : nullptr; }
    // Appends a curve and sets flag 0x4; null when the list cannot grow.
    // The pointer holds until the list changes.
    ShapeCurve* AddCurve();
    void RemoveCurveAt(u32 index);

    // The mesh's triangles hit by a world segment: per hit its subset, the
    // squared world distance from the segment start (when asked) and the
    // triangle index. False on a miss, outputs untouched.
    bool IntersectSegment(const Segment& segment, Array<u32>& subsets, Array<float>* distances,
                          Array<u32>& triangles) const;
    // The nearest hit; the earliest of equal ones.
    bool IntersectSegmentNearest(const Segment& segment, u32& subset, float* distance, u32* triangle) const;

    // One chunk: a flags byte (records from version 29), then the mesh
    // instance's data when flag 0x2 is set. Curves are not saved.
    bool Load(File& file, u32 version) override;
    bool Save(File& file) override;
    // Copies the other shape's mesh instance when it has one; curves stay.
    bool CopyFrom(const Object& other) override;
    bool CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly, bool skipModels) override;
    // A skinned instance's pose goes back to its bind pose.
    void Reset() override;
    // The world box of the mesh, its pose and the curves; six zeros and
    // false when there is none of them.
    bool GetBoundingBox(Box& out) override;

private:
    u8 mFlags = 0;
    GFXMeshInstance* mMeshInstance = nullptr;
    Array<ShapeCurve, kMemoryTagObjects> mCurves;
};
