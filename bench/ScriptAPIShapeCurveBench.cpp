// Points by arc length on a 64-point Catmull-Rom curve with valid lengths:
// shape.evaluateCurve through the published script API table against
// glm::catmullRom with std::upper_bound over a table of the same lengths.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtx/spline.hpp>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/LowLevel/Core/Math/Curve.h"
#include "EngineCore/OVXX/AIVariable.h"
#include "support/ScriptTestHost.h"

namespace {

using OVXX::AIVariable;
using ScriptAPI::Slot;

// 64 points form 63 intervals. At 31 steps each, the peer's table has 63 * 31 + 1 = 1954 lengths.
constexpr u32 kPoints = 64;
constexpr u32 kSamples = 31;
constexpr int kQueries = 1000;

// Computed from the index alone, so both benchmarks get the same curve. Point 4 is (4, 3, 0): 28 %
// 5 is 3 and 12 % 4 is 0.
glm::vec3 PointAt(u32 i) {
    return glm::vec3(static_cast<float>(i), static_cast<float>((i * 7) % 5), static_cast<float>((i * 3) % 4));
}

// Dividing by kQueries - 1 includes both ends: query 0 gives 0 and query 999 gives 1.
float QueryAt(int q) {
    return static_cast<float>(q) / (kQueries - 1);
}

void Ours_EvaluateCurve(benchmark::State& state) {
    ScriptTestHost host;
    Object* object = host.AddObject(5);
    object->CreateAttributes(Object::kAttributeShape, false);
    auto* shape = static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
    ShapeCurve* entry = shape != nullptr ? shape->AddCurve() : nullptr;
    if (entry == nullptr) {
        state.SkipWithError("no curve");
        return;
    }
    Curve& curve = entry->GetCurve();
    curve.SetType(Curve::kCatmullRom);
    for (u32 i = 0; i < kPoints; ++i) {
        const glm::vec3 p = PointAt(i);
        curve.AddPoint({p.x, p.y, p.z});
    }
    // Done after the last point is added and before the loop, so that the timed calls find the
    // lengths ready.
    curve.ComputeLengths();
    {
        ScriptTestHost::Scope scope(host);
        AIVariable arguments[3] = {host.H(AIModelManager::kHandleObject, object), AIVariable::MakeNumber(0.0f),
                                   AIVariable::MakeNumber(0.0f)};
        AIVariable results[32];
        for (auto _ : state) {
            float sum = 0.0f;
            for (int q = 0; q < kQueries; ++q) {
                arguments[2] = AIVariable::MakeNumber(QueryAt(q));
                host.CallInto(Slot::shape_evaluateCurve, 3, arguments, results);
                // Sums two coordinates, matching p.x + p.y in the peer.
                sum += results[0].GetNumber() + results[1].GetNumber();
            }
            benchmark::DoNotOptimize(sum);
        }
    }
    object->DestroyAttributes(Object::kAttributeShape, false);
}
BENCHMARK(Ours_EvaluateCurve)->Unit(benchmark::kMicrosecond);

void Peer_EvaluateCurve(benchmark::State& state) {
    std::vector<glm::vec3> points;
    for (u32 i = 0; i < kPoints; ++i) {
        points.push_back(PointAt(i));
    }
    // Evaluates the interval from point i to point i + 1, so i may be at most kPoints - 2. At the
    // ends the missing neighbour is replaced by the nearest point: interval 0 uses p1 as p0, and
    // interval 62 uses p2 as p3.
    auto segment = [&](u32 i, float u) {
        const glm::vec3& p1 = points[i];
        const glm::vec3& p2 = points[i + 1];
        const glm::vec3& p0 = i > 0 ? points[i - 1] : p1;
        const glm::vec3& p3 = i + 2 < kPoints ? points[i + 2] : p2;
        return glm::catmullRom(p0, p1, p2, p3, u);
    };
    // Cumulative lengths at every sample of every interval.
    std::vector<float> lengths = {0.0f};
    for (u32 i = 0; i + 1 < kPoints; ++i) {
        glm::vec3 previous = segment(i, 0.0f);
        for (u32 j = 1; j <= kSamples; ++j) {
            const glm::vec3 next = segment(i, static_cast<float>(j) / kSamples);
            // Adds up straight chords between neighbouring samples, so the table approximates the
            // arc length and never decreases.
            lengths.push_back(lengths.back() + glm::length(next - previous));
            previous = next;
        }
    }
    const float total = lengths.back();
    for (auto _ : state) {
        float sum = 0.0f;
        for (int q = 0; q < kQueries; ++q) {
            const float s = QueryAt(q) * total;
            // Finds the first length greater than s. The table starts with 0 and s is not
            // negative, so the result is never the first entry and lengths[k - 1] exists. For the
            // last query s equals the total, nothing is greater, and the last point is used.
            const auto above = std::upper_bound(lengths.begin(), lengths.end(), s);
            glm::vec3 p = points.back();
            if (above != lengths.end()) {
                const size_t k = static_cast<size_t>(above - lengths.begin());
                const float span = lengths[k] - lengths[k - 1];
                // The share of the way between the two samples. A tiny span counts as 0, which
                // avoids dividing by almost nothing where samples nearly coincide.
                const float f = span > 1e-6f ? (s - lengths[k - 1]) / span : 0.0f;
                // Turns the position in samples into one in intervals. With k = 63 and f = 0.5 it
                // is 62.5 / 31, about 2.016, so the point lies in interval 2 at u of about 0.016.
                const float d = (static_cast<float>(k - 1) + f) / kSamples;
                const u32 i = static_cast<u32>(d);
                p = segment(i, d - static_cast<float>(i));
            }
            sum += p.x + p.y;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Peer_EvaluateCurve)->Unit(benchmark::kMicrosecond);

}  // namespace
