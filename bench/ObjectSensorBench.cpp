// ObjectSensorAttributes::GetBoundingBox over 100 sensors (50 spheres, 50
// boxes) of a turned, scaled and moved object, against glm doing the same
// arithmetic: sphere centres turned and moved, radii scaled by the mean
// scale, box corners turned about the scaled box centre and moved.

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"

namespace {

// Fills one object with alternating sphere and box sensors, mirrors the stored records into glm
// types, and times computing one box around them all by both routes. GetSensors builds this data
// once and both benchmarks read it without changing it. The rotation, translation and scale are
// written out twice, once for the object and once for the peer, and must be kept equal for the
// comparison to hold.
constexpr u32 kSensors = 100;

struct Sensors {
    Sensors() {
        object.CreateAttributes(Object::kAttributeSensor, false);
        attributes = static_cast<ObjectSensorAttributes*>(object.GetAttributes(Object::kAttributeSensor));
        Quaternion q;
        // The axis (1, 2, 3) has length of about 3.74, so it is normalised first to give a unit
        // quaternion.
        Quaternion::SetFromAxisAngle(q, Vector3::Normalize({1.0f, 2.0f, 3.0f}), 0.7f);
        object.GetTransform().SetRotation(q, Transform::kSpaceParent);
        object.GetTransform().SetTranslation({4.0f, -2.0f, 9.0f}, Transform::kSpaceParent);
        object.GetTransform().SetScale({1.5f, 2.0f, 0.5f});
        object.GetTransform().Update();
        for (u32 i = 0; i < kSensors; ++i) {
            i32 index = -1;
            attributes->AddSensor(index);
            const float f = static_cast<float>(i);
            const Vector3 a = {f * 0.1f, -f * 0.05f, f * 0.02f};
            // Even numbers become spheres and odd ones boxes. Sensor 10 is a sphere at (1, -0.5,
            // 0.2) with radius 0.6; sensor 11 is a box from (1.1, -0.55, 0.22) to (2.1, -0.05,
            // 2.22).
            if (i % 2 == 0) {
                attributes->SetSensorSphere(index, {a, 0.5f + f * 0.01f});
            } else {
                attributes->SetSensorShapeType(index, SensorRecord::kShapeBox);
                attributes->SetSensorBox(index, {a, {a.x + 1.0f, a.y + 0.5f, a.z + 2.0f}});
            }
            // Reading the stored record back gives the peer the shape and numbers the engine
            // really holds.
            const SensorRecord& r = *attributes->GetSensorAt(index);
            peer.push_back({r.shape, glm::vec3(r.first.x, r.first.y, r.first.z),
                            glm::vec3(r.second.x, r.second.y, r.second.z), r.radius});
        }
        // glm's constructor takes w first.
        peerRotation = glm::quat(q.w, q.x, q.y, q.z);
        peerTranslation = glm::vec3(4.0f, -2.0f, 9.0f);
        peerScale = glm::vec3(1.5f, 2.0f, 0.5f);
    }

    struct PeerSensor {
        u8 shape;
        glm::vec3 first;
        glm::vec3 second;
        float radius;
    };

    Object object;
    ObjectSensorAttributes* attributes = nullptr;
    std::vector<PeerSensor> peer;
    glm::quat peerRotation;
    glm::vec3 peerTranslation;
    glm::vec3 peerScale;
};

Sensors& GetSensors() {
    static Sensors sensors;
    return sensors;
}

void Ours_SensorBoundingBox(benchmark::State& state) {
    Sensors& s = GetSensors();
    Box box = {};
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.attributes->GetBoundingBox(box));
        benchmark::DoNotOptimize(box);
    }
}
BENCHMARK(Ours_SensorBoundingBox);

void Peer_SensorBoundingBox(benchmark::State& state) {
    Sensors& s = GetSensors();
    glm::vec3 lo, hi;
    for (auto _ : state) {
        // Cleared in each pass so that the first point sets both lo and hi, which then need no
        // starting values.
        bool have = false;
        const auto grow = [&](const glm::vec3& p) {
            lo = have ? glm::min(lo, p) : p;
            hi = have ? glm::max(hi, p) : p;
            have = true;
        };
        // One factor for all axes keeps a sphere a sphere under uneven scale: (1.5 + 2 + 0.5) / 3
        // = 1.333, so radius 0.6 becomes 0.8.
        const float meanScale = (s.peerScale.x + s.peerScale.y + s.peerScale.z) / 3.0f;
        for (const Sensors::PeerSensor& sensor : s.peer) {
            if (sensor.shape == SensorRecord::kShapeSphere) {
                const glm::vec3 center = s.peerTranslation + s.peerRotation * (sensor.first * s.peerScale);
                const float r = sensor.radius * meanScale;
                // These two opposite corners already hold the sphere's extremes on each axis.
                grow(center - glm::vec3(r));
                grow(center + glm::vec3(r));
            } else if (sensor.shape == SensorRecord::kShapeBox) {
                const glm::vec3 a = sensor.first * s.peerScale;
                const glm::vec3 b = sensor.second * s.peerScale;
                const glm::vec3 center = (a + b) * 0.5f;
                // The absolute value keeps the half sizes positive even if a negative scale swaps
                // the corners.
                const glm::vec3 half = glm::abs(b - a) * 0.5f;
                // Each bit of corner picks a side on one axis: 5 is binary 101, so +x, -y, +z. All
                // eight are needed because after the turn any of them may be the outermost.
                for (u32 corner = 0; corner < 8; ++corner) {
                    const glm::vec3 offset((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                                           (corner & 4) ? half.z : -half.z);
                    grow(s.peerTranslation + s.peerRotation * (center + offset));
                }
            }
        }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
}
BENCHMARK(Peer_SensorBoundingBox);

}  // namespace
