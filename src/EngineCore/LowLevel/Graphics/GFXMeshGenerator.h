#pragma once

// GFXMeshGenerator: fills mesh subsets with shapes computed in code. Every
// builder writes format-1 vertices (position, normal, texture coordinates)
// into a static buffer; a builder given a subset fills it (dropping its
// old indices, levels and tangents), one given a mesh appends subsets.
// Triangle shapes then get flat normals, an identity index list and a
// weld. Counts of 0 are refused, since the angle steps divide by them.
// Only the height field reports progress, through the tracker base.

#include "EngineCore/LowLevel/Core/Math/Vector.h"
#include "EngineCore/LowLevel/Core/System/ProgressTracker.h"

class GFXMesh;
class GFXMeshSubset;

class GFXMeshGenerator : public ProgressTracker {
public:
    // The program's one generator.
    static GFXMeshGenerator& Get();

    GFXMeshGenerator() = default;
    ~GFXMeshGenerator() override = default;

    // Line lists with zero normals.
    bool BuildAxes(GFXMeshSubset* subset);
    bool BuildUnitLine(GFXMeshSubset* subset);
    bool BuildBoxCorners(GFXMeshSubset* subset, const Vector3& size, const Vector3& centre);
    // 36 vertices, welded to 24 with outward flat normals.
    bool BuildBox(GFXMeshSubset* subset, const Vector3& size, const Vector3& centre);
    // The fixed debug model of 370 triangles.
    bool BuildTableModel(GFXMesh* mesh);
    // Six inward faces around the origin, one subset each.
    bool BuildSkyBox(GFXMesh* mesh, const Vector3& size);
    // A line strip of 33 points in the z = 0 plane, closed on (r, 0, 0).
    bool BuildCircle(GFXMeshSubset* subset, float radius);
    bool BuildDisc(GFXMeshSubset* subset, float radius);
    bool BuildSphere(GFXMeshSubset* subset, const Vector3& centre, float radius, u8 segments);
    bool BuildCylinder(GFXMeshSubset* subset, float radius, float length, const Vector3& axis, const Vector3& base,
                       u8 segments, u8 stacks, u8 startCap, u8 endCap);
    bool BuildCone(GFXMeshSubset* subset, float baseRadius, float height, const Vector3& axis, const Vector3& base,
                   u8 segments, u8 stacks, u8 baseCap);
    bool BuildTorus(GFXMeshSubset* subset, float ringRadius, float tubeRadius, u8 ringSegments, u8 tubeSegments);
    bool BuildWaveGrid(GFXMesh* mesh);
    // Cells of at most largestCell across; false for sizes that are not
    // positive or would need more than kMaxPlaneCells cells.
    bool BuildPlane(GFXMeshSubset* subset, const Vector3& centre, const Vector3& directionA, const Vector3& directionB,
                    float width, float height, float largestCell);
    bool BuildUnitPlane(GFXMesh* mesh);
    // width x depth cells over width x depth byte samples (sampleCount of
    // them), cut into patches of at most patch x patch cells, one subset
    // each. False for a zero count, too few samples or more than
    // kMaxHeightFieldCells cells.
    bool BuildHeightField(GFXMesh* mesh, const Vector3& scale, u32 width, u32 depth, const u8* samples, u64 sampleCount,
                          u32 patch);

    // Current count = stage, then the callbacks.
    void ReportStage(i32 stage);
    // The step number the height field reports (0 cells, 1 finishing).
    i32 GetStep() const { return mNumber; }

    static constexpr u32 kMaxPlaneCells = 65536;
    static constexpr u64 kMaxHeightFieldCells = 1u << 20;

private:
    void SetStep(i32 step);
    void SetTotal(i32 total);
    void SetCurrent(i32 current);
};
