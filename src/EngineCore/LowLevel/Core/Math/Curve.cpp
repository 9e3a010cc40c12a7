/*
 * Stores control points and evaluates the curve through a global parameter g, whose whole part
 * picks a segment and whose fraction is the place in it. Evaluate turns t into g, either evenly
 * per segment or through the arc-length tables, and EvaluateAt applies the polynomial of the curve
 * type. Edits to the points clear the lengths-valid flag, and GetLength or an arc-length Evaluate
 * rebuilds the tables when next needed. ComputeLengths in turn samples the curve through Evaluate.
 */
#include "EngineCore/LowLevel/Core/Math/Curve.h"

#include <cmath>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace {

float ClampUnit(float u) {
    if (!(u > 0.0f)) {
        return 0.0f;  // also NaN
    }
    return u > 1.0f ? 1.0f : u;
}

Vector3 Apply(float (*polynomial)(float, float, float, float, float), const Vector3& p0, const Vector3& p1,
              const Vector3& p2, const Vector3& p3, float u) {
    return {polynomial(p0.x, p1.x, p2.x, p3.x, u), polynomial(p0.y, p1.y, p2.y, p3.y, u),
            polynomial(p0.z, p1.z, p2.z, p3.z, u)};
}

}  // namespace

Curve::Curve() : mType(kLinear), mFlags(0), mBounds{{0, 0, 0}, {0, 0, 0}} {}

bool Curve::AddPoint(const Vector3& position) {
    ControlPoint point;
    point.position = position;
    point.cumulativeLength = 0.0f;
    // The point is stored before the bounds and the flag are touched, so a failed Add leaves the
    // curve as it was.
    if (mPoints.Add(point) < 0) {
        return false;
    }
    // The first point replaces the box. Growing the zero box of an empty curve would wrongly take
    // in the origin.
    if (mPoints.GetCount() == 1) {
        mBounds = {position, position};
    } else {
        mBounds.AddPoint(position);
    }
    InvalidateLengths();
    return true;
}

bool Curve::SetPointPosition(u32 index, const Vector3& position) {
    if (index >= mPoints.GetCount()) {
        Log::ErrorF(0, "Curve::SetPointPosition: index %u out of range (%u points)", index, mPoints.GetCount());
        return false;
    }
    mPoints[index].position = position;
    // Moving a point can shrink the box, which AddPoint cannot do, so the bounds are rebuilt from
    // all points.
    UpdateBounds();
    InvalidateLengths();
    return true;
}

void Curve::RemovePoint(u32 index) {
    if (index < mPoints.GetCount()) {
        mPoints.RemoveAt(index);
    }
    UpdateBounds();
    InvalidateLengths();
}

void Curve::Clear() {
    mPoints.Clear(true);
    mBounds = {{0, 0, 0}, {0, 0, 0}};
    InvalidateLengths();
}

void Curve::UpdateBounds() {
    const u32 count = mPoints.GetCount();
    if (count == 0) {
        mBounds = {{0, 0, 0}, {0, 0, 0}};
        return;
    }
    mBounds = {mPoints[0].position, mPoints[0].position};
    for (u32 i = 1; i < count; ++i) {
        mBounds.AddPoint(mPoints[i].position);
    }
}

// Point i receives the arc length at g = i. For a B-spline or the inner points of a Bezier group,
// that place on the curve need not be the control point itself.
void Curve::ComputeLengths() {
    InvalidateLengths();
    const u32 count = mPoints.GetCount();
    if (count < 2) {
        mFlags |= kFlagLengthsValid;
        return;
    }
    mPoints[0].cumulativeLength = 0.0f;
    mPoints[0].samples.Clear(false);
    const float last = static_cast<float>(count - 1);
    for (u32 i = 1; i < count; ++i) {
        mPoints[i].samples.Clear(false);
        float length = 0.0f;
        if (mType == kLinear) {
            length = (mPoints[i].position - mPoints[i - 1].position).Length();
        } else {
            const float base = static_cast<float>(i - 1);
            Vector3 previous;
            // Passing false for arcLength matters: the flag is still clear here, so true would
            // call ComputeLengths again without end.
            Evaluate(previous, base / last, false);
            for (u32 j = 1; j <= kSamplesPerSegment; ++j) {
                // Sums 31 chords per segment, which slightly underestimates a bent curve. The
                // table belongs to the point that starts the segment, was cleared one step
                // earlier, and holds lengths counted from the curve's start.
                Vector3 next;
                Evaluate(next, (base + static_cast<float>(j) / kSamplesPerSegment) / last, false);
                length += (next - previous).Length();
                previous = next;
                // A sample that cannot be stored is skipped.
                mPoints[i - 1].samples.Add(mPoints[i - 1].cumulativeLength + length);
            }
        }
        mPoints[i].cumulativeLength = mPoints[i - 1].cumulativeLength + length;
    }
    mFlags |= kFlagLengthsValid;
}

float Curve::GetLength() {
    const u32 count = mPoints.GetCount();
    if (count < 2) {
        return 0.0f;
    }
    if (!(mFlags & kFlagLengthsValid)) {
        ComputeLengths();
    }
    return mPoints[count - 1].cumulativeLength;
}

float Curve::EvalBSpline(float p0, float p1, float p2, float p3, float u) {
    u = ClampUnit(u);
    // At u = 0 the weights are 1/6, 4/6 and 1/6, so the curve passes near p1 and not through it:
    // 0, 6, 0 gives 4.
    return ((p0 + 4.0f * p1 + p2) + u * (3.0f * p2 - 3.0f * p0) + u * u * (3.0f * p0 - 6.0f * p1 + 3.0f * p2) +
            u * u * u * (-p0 + 3.0f * p1 - 3.0f * p2 + p3)) /
           6.0f;
}

float Curve::EvalBezier(float p0, float p1, float p2, float p3, float u) {
    u = ClampUnit(u);
    // Starts at p0 and ends at p3, while p1 and p2 only pull: 0, 0, 0, 8 at u = 0.5 gives 1.
    return p0 + u * (3.0f * p1 - 3.0f * p0) + u * u * (3.0f * p0 - 6.0f * p1 + 3.0f * p2) +
           u * u * u * (-p0 + 3.0f * p1 - 3.0f * p2 + p3);
}

float Curve::EvalCatmullRom(float p0, float p1, float p2, float p3, float u) {
    u = ClampUnit(u);
    // Runs from p1 at u = 0 to p2 at u = 1, with p0 and p3 shaping the slopes: 0, 0, 1, 1 at u =
    // 0.5 gives 0.5.
    return 0.5f * (2.0f * p1 + u * (p2 - p0) + u * u * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) +
                   u * u * u * (-p0 + 3.0f * p1 - 3.0f * p2 + p3));
}

// Needs valid lengths and at least one point; Evaluate calls it with three or more.
float Curve::ArcLengthParameter(float t) const {
    const u32 last = mPoints.GetCount() - 1;
    const float s = t * mPoints[last].cumulativeLength;
    // Last point whose cumulative length is <= s.
    u32 low = 0, high = last;
    while (low < high) {
        // Rounding up is required because low = middle would make no progress when high is low +
        // 1.
        const u32 middle = (low + high + 1) / 2;
        if (mPoints[middle].cumulativeLength <= s) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    const u32 i = low;
    // Reached at t = 1, and also for any t when all points coincide, since every cumulative length
    // is then 0.
    if (i == last) {
        return static_cast<float>(last);
    }
    const ControlPoint& point = mPoints[i];
    const u32 k = point.samples.GetCount();
    if (k > 2) {
        // Samples s1..sk at fractions 1/k..k/k of the interval; s0 is the
        // point's own length. The first sample above s closes the
        // sub-interval s lies in.
        const float* samples = point.samples.GetItems();
        u32 a = 0, b = k;
        while (a < b) {
            const u32 middle = (a + b) / 2;
            if (s < samples[middle]) {
                b = middle;
            } else {
                a = middle + 1;
            }
        }
        // No sample lies above s, so samples[a] must not be read and the segment's end is
        // returned.
        if (a == k) {
            return static_cast<float>(i + 1);
        }
        const float from = a == 0 ? point.cumulativeLength : samples[a - 1];
        const float span = samples[a] - from;
        const float fraction = span < kMathEpsilon ? 0.0f : (s - from) / span;
        // For example, k = 31, a = 4 and a fraction of 0.5 give i + 4.5 / 31, about i + 0.145.
        return static_cast<float>(i) + (static_cast<float>(a) + fraction) / static_cast<float>(k);
    }
    // Linear segments have no samples and interpolate directly: with lengths 0, 1, 4 and t = 0.5,
    // s is 2, i is 1 and the result is 1 + 1/3. The epsilon test avoids dividing by zero for
    // coinciding points.
    const float span = mPoints[i + 1].cumulativeLength - point.cumulativeLength;
    const float fraction = std::fabs(span) < kMathEpsilon ? 0.0f : (s - point.cumulativeLength) / span;
    return static_cast<float>(i) + fraction;
}

// Not const, because an arc-length call may rebuild the tables.
void Curve::Evaluate(Vector3& out, float t, bool arcLength) {
    const u32 count = mPoints.GetCount();
    if (count == 0) {
        out = {0, 0, 0};
        return;
    }
    if (count == 1) {
        out = mPoints[0].position;
        return;
    }
    t = ClampUnit(t);
    // Two points give a straight line for every type, and there t is already proportional to arc
    // length.
    if (count == 2) {
        const Vector3& a = mPoints[0].position;
        out = a + (mPoints[1].position - a) * t;
        return;
    }
    const float last = static_cast<float>(count - 1);
    // With 5 points, t = 0.6 gives g = 2.4: segment 2 at fraction 0.4.
    float g = t * last;
    if (arcLength) {
        if (!(mFlags & kFlagLengthsValid)) {
            ComputeLengths();
        }
        if (mFlags & kFlagLengthsValid) {
            g = ArcLengthParameter(t);
        }
    }
    EvaluateAt(out, g);
}

void Curve::EvaluateAt(Vector3& out, float g) const {
    const i32 last = static_cast<i32>(mPoints.GetCount()) - 1;
    // The arc-length fraction may dip below 0 before the first sample, and
    // NaN lengths give NaN: keep the segment index inside the points.
    if (!(g > 0.0f)) {
        g = 0.0f;
    } else if (g > static_cast<float>(last)) {
        g = static_cast<float>(last);
    }
    const i32 i = FloatToI32(std::floor(g));
    const float u = g - static_cast<float>(i);
    const i32 i2 = i + 1 < last ? i + 1 : last;
    auto at = [this](i32 index) -> const Vector3& { return mPoints[static_cast<u32>(index)].position; };

    switch (mType) {
        case kBezier: {
            // Groups share their end points: points 0 to 3, then 3 to 6. A short last group
            // repeats its final point.
            const i32 b = 3 * (i / 3);
            const Vector3* group[4];
            group[0] = &at(b);
            for (i32 k = 1; k < 4; ++k) {
                group[k] = b + k <= last ? &at(b + k) : group[k - 1];
            }
            // The parameter is spread over the intervals the group really has. With 6 points the
            // last group spans 2, so g = 4 gives v = 0.5 and g = 5 ends on the last point.
            const i32 span = last - b < 3 ? last - b : 3;
            const float v = span > 0 ? (g - static_cast<float>(b)) / static_cast<float>(span) : 0.0f;
            out = Apply(EvalBezier, *group[0], *group[1], *group[2], *group[3], v);
            return;
        }
        case kCatmullRom: {
            if (i == i2) {
                out = at(i);
                return;
            }
            const Vector3& p1 = at(i);
            // A missing neighbour at either end is replaced by the end point itself, so the curve
            // still passes through its first and last points.
            const Vector3& p0 = i > 0 ? at(i - 1) : p1;
            const Vector3& p2 = at(i2);
            const Vector3& p3 = i2 + 1 <= last ? at(i2 + 1) : p2;
            out = Apply(EvalCatmullRom, p0, p1, p2, p3, u);
            return;
        }
        case kBSpline: {
            if (i == i2) {
                out = at(i);
                return;
            }
            const Vector3& p1 = at(i);
            const Vector3& p2 = at(i2);
            // Reflected end points make the curve start and end on its points.
            const Vector3 p0 = i > 0 ? at(i - 1) : p1 * 2.0f - p2;
            // For p1 = 0 and p2 = 3 the reflected p0 is -3, and (-3 + 4 * 0 + 3) / 6 = 0 is
            // exactly p1; p3 does the same for the far end.
            const Vector3 p3 = i2 + 1 <= last ? at(i2 + 1) : p2 * 2.0f - p1;
            out = Apply(EvalBSpline, p0, p1, p2, p3, u);
            return;
        }
        default:
            if (i == i2) {
                out = at(i);
            } else {
                out = at(i) + (at(i2) - at(i)) * u;
            }
            return;
    }
}
