#pragma once

// ObjectPolygonAttributes (kind 0x40): triangles in the owner's local space
// and their local bounds, which give the owner its box.
//
// Chunk: u32 triangle count, then per triangle three Vector3 corners.

#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectAttributes.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"

class ObjectPolygonAttributes : public ObjectAttributes {
public:
    struct Triangle {
        Vector3 corners[3];
    };

    ObjectPolygonAttributes() = default;

    u32 GetTriangleCount() const { return mTriangles.GetCount(); }
    const Triangle& GetTriangleAt(u32 index) const { return mTriangles[index]; }
    // Appends one triangle; the bounds wait for UpdateBounds.
    bool AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c);
    // Six zeros without triangles, else the bounds of every corner.
    void UpdateBounds();
    const Box& GetLocalBounds() const { return mLocalBounds; }

    // Appends the chunk's triangles after those present, then updates the
    // bounds. The count is capped by the chunk's bytes.
    bool Load(File& file, u32 version) override;
    bool Save(File& file) override;
    // Empties the list (keeping its storage); copies other's triangles and
    // bounds when it has the kind, else the bounds stay.
    bool CopyFrom(const Object& other) override;
    // The local bounds' eight corners taken to world space; six zeros and
    // false when the bounds are six zeros.
    bool GetBoundingBox(Box& out) override;

private:
    Array<Triangle, kMemoryTagObjects> mTriangles;
    Box mLocalBounds = {};
};
