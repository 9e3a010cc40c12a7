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

Curve::Curve() : m_type(kLinear), m_flags(0), m_reserved(0), m_bounds{{0, 0, 0}, {0, 0, 0}} {}

bool Curve::AddPoint(const Vector3& position) {
    ControlPoint point;
    point.position = position;
    point.cumulativeLength = 0.0f;
    if (m_points.Add(point) < 0) {
        return false;
    }
    if (m_points.GetCount() == 1) {
        m_bounds = {position, position};
    } else {
        m_bounds.AddPoint(position);
    }
    InvalidateLengths();
    return true;
}

bool Curve::SetPointPosition(u32 index, const Vector3& position) {
    if (index >= m_points.GetCount()) {
        Log::ErrorF(0, "Curve::SetPointPosition: index %u out of range (%u points)", index, m_points.GetCount());
        return false;
    }
    m_points[index].position = position;
    UpdateBounds();
    InvalidateLengths();
    return true;
}

void Curve::RemovePoint(u32 index) {
    if (index < m_points.GetCount()) {
        m_points.RemoveAt(index);
    }
    UpdateBounds();
    InvalidateLengths();
}

void Curve::Clear() {
    m_points.Clear(true);
    m_bounds = {{0, 0, 0}, {0, 0, 0}};
    InvalidateLengths();
}

void Curve::UpdateBounds() {
    const u32 count = m_points.GetCount();
    if (count == 0) {
        m_bounds = {{0, 0, 0}, {0, 0, 0}};
        return;
    }
    m_bounds = {m_points[0].position, m_points[0].position};
    for (u32 i = 1; i < count; ++i) {
        m_bounds.AddPoint(m_points[i].position);
    }
}

void Curve::ComputeLengths() {
    InvalidateLengths();
    const u32 count = m_points.GetCount();
    if (count < 2) {
        m_flags |= kFlagLengthsValid;
        return;
    }
    m_points[0].cumulativeLength = 0.0f;
    m_points[0].samples.Clear(false);
    const float last = static_cast<float>(count - 1);
    for (u32 i = 1; i < count; ++i) {
        m_points[i].samples.Clear(false);
        float length = 0.0f;
        if (m_type == kLinear) {
            length = (m_points[i].position - m_points[i - 1].position).Length();
        } else {
            const float base = static_cast<float>(i - 1);
            Vector3 previous;
            Evaluate(previous, base / last, false);
            for (u32 j = 1; j <= kSamplesPerSegment; ++j) {
                Vector3 next;
                Evaluate(next, (base + static_cast<float>(j) / kSamplesPerSegment) / last, false);
                length += (next - previous).Length();
                previous = next;
                // A sample that cannot be stored is skipped.
                m_points[i - 1].samples.Add(m_points[i - 1].cumulativeLength + length);
            }
        }
        m_points[i].cumulativeLength = m_points[i - 1].cumulativeLength + length;
    }
    m_flags |= kFlagLengthsValid;
}

float Curve::GetLength() {
    const u32 count = m_points.GetCount();
    if (count < 2) {
        return 0.0f;
    }
    if (!(m_flags & kFlagLengthsValid)) {
        ComputeLengths();
    }
    return m_points[count - 1].cumulativeLength;
}

float Curve::EvalBSpline(float p0, float p1, float p2, float p3, float u) {
    u = ClampUnit(u);
    return ((p0 + 4.0f * p1 + p2) + u * (3.0f * p2 - 3.0f * p0) + u * u * (3.0f * p0 - 6.0f * p1 + 3.0f * p2) +
            u * u * u * (-p0 + 3.0f * p1 - 3.0f * p2 + p3)) /
           6.0f;
}

float Curve::EvalBezier(float p0, float p1, float p2, float p3, float u) {
    u = ClampUnit(u);
    return p0 + u * (3.0f * p1 - 3.0f * p0) + u * u * (3.0f * p0 - 6.0f * p1 + 3.0f * p2) +
           u * u * u * (-p0 + 3.0f * p1 - 3.0f * p2 + p3);
}

float Curve::EvalCatmullRom(float p0, float p1, float p2, float p3, float u) {
    u = ClampUnit(u);
    return 0.5f * (2.0f * p1 + u * (p2 - p0) + u * u * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) +
                   u * u * u * (-p0 + 3.0f * p1 - 3.0f * p2 + p3));
}

float Curve::ArcLengthParameter(float t) const {
    const u32 last = m_points.GetCount() - 1;
    const float s = t * m_points[last].cumulativeLength;
    // Last point whose cumulative length is <= s.
    u32 low = 0, high = last;
    while (low < high) {
        const u32 middle = (low + high + 1) / 2;
        if (m_points[middle].cumulativeLength <= s) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    const u32 i = low;
    if (i == last) {
        return static_cast<float>(last);
    }
    const ControlPoint& point = m_points[i];
    const u32 k = point.samples.GetCount();
    if (k > 2) {
        const float* samples = point.samples.GetItems();
        // Last sample <= s; 0 also when s is below samples[0].
        u32 a = 0, b = k - 1;
        while (a < b) {
            const u32 middle = (a + b + 1) / 2;
            if (samples[middle] <= s) {
                a = middle;
            } else {
                b = middle - 1;
            }
        }
        const u32 j = a;
        if (j == k - 1) {
            return static_cast<float>(i + 1);
        }
        const float span = samples[j + 1] - samples[j];
        // Sample j maps to j / k; below samples[0] the fraction is negative.
        const float fraction = std::fabs(span) < kMathEpsilon ? 0.0f : (s - samples[j]) / span;
        return static_cast<float>(i) + (static_cast<float>(j) + fraction) / static_cast<float>(k);
    }
    const float span = m_points[i + 1].cumulativeLength - point.cumulativeLength;
    const float fraction = std::fabs(span) < kMathEpsilon ? 0.0f : (s - point.cumulativeLength) / span;
    return static_cast<float>(i) + fraction;
}

void Curve::Evaluate(Vector3& out, float t, bool arcLength) {
    const u32 count = m_points.GetCount();
    if (count == 0) {
        out = {0, 0, 0};
        return;
    }
    if (count == 1) {
        out = m_points[0].position;
        return;
    }
    t = ClampUnit(t);
    if (count == 2) {
        const Vector3& a = m_points[0].position;
        out = a + (m_points[1].position - a) * t;
        return;
    }
    const float last = static_cast<float>(count - 1);
    float g = t * last;
    if (arcLength) {
        if (!(m_flags & kFlagLengthsValid)) {
            ComputeLengths();
        }
        if (m_flags & kFlagLengthsValid) {
            g = ArcLengthParameter(t);
        }
    }
    EvaluateAt(out, g);
}

void Curve::EvaluateAt(Vector3& out, float g) const {
    const i32 last = static_cast<i32>(m_points.GetCount()) - 1;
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
    auto at = [this](i32 index) -> const Vector3& { return m_points[static_cast<u32>(index)].position; };

    switch (m_type) {
        case kBezier: {
            const i32 b = 3 * (i / 3);
            const Vector3* group[4];
            group[0] = &at(b);
            for (i32 k = 1; k < 4; ++k) {
                group[k] = b + k <= last ? &at(b + k) : group[k - 1];
            }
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
