#pragma once

// Curve: a 3D curve through an ordered list of control points, evaluated
// by a parameter t in [0, 1], uniformly per segment or by arc length.
// Types: 0 linear, 1 uniform cubic B-spline, 2 cubic Bezier in groups of
// four points, 3 Catmull-Rom; any other value evaluates as linear.
// Arc-length tables are rebuilt lazily after any change of the points.

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"

class Curve {
public:
    enum : u8 { kLinear = 0, kBSpline = 1, kBezier = 2, kCatmullRom = 3 };
    enum : u8 { kFlagLengthsValid = 0x1 };
    static constexpr u32 kSamplesPerSegment = 31;

    struct ControlPoint {
        Vector3 position;
        // Arc length from the first point to this one.
        float cumulativeLength;
        // Cumulative length at 31 evenly spaced parameters of the segment
        // that starts here (non-linear curves; empty on the last point).
        Array<float> samples;
    };

    Curve();

    u8 GetType() const { return mType; }
    void SetType(u8 type) { mType = type; }
    u8 GetFlags() const { return mFlags; }
    const Box& GetBounds() const { return mBounds; }
    u32 GetPointCount() const { return mPoints.GetCount(); }
    const ControlPoint& GetPoint(u32 index) const { return mPoints[index]; }

    // False, curve unchanged, when the point array cannot grow.
    bool AddPoint(const Vector3& position);
    // False, with a logged error, for an index at or past the point count.
    bool SetPointPosition(u32 index, const Vector3& position);
    // An index past the end only recomputes the bounds.
    void RemovePoint(u32 index);
    void Clear();
    void UpdateBounds();
    void InvalidateLengths() { mFlags &= static_cast<u8>(~kFlagLengthsValid); }
    void ComputeLengths();
    float GetLength();
    void Evaluate(Vector3& out, float t, bool arcLength);

    // One coordinate of a segment polynomial; u is clamped to [0, 1], NaN counts as 0.
    static float EvalBSpline(float p0, float p1, float p2, float p3, float u);
    static float EvalBezier(float p0, float p1, float p2, float p3, float u);
    static float EvalCatmullRom(float p0, float p1, float p2, float p3, float u);

private:
    // Global parameter g (segment index plus fraction) for an arc-length t.
    float ArcLengthParameter(float t) const;
    void EvaluateAt(Vector3& out, float g) const;

    u8 mType;
    u8 mFlags;
    Box mBounds;
    Array<ControlPoint> mPoints;
};
