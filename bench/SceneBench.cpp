// Scene::CastRaySensors over 1,000 objects with one sphere sensor each,
// against the same segment-sphere tests written with glm over a
// std::vector: each object's bounding sphere first, then its sensor's
// sphere when the first is nearer than the best hit so far.

#include <benchmark/benchmark.h>

#include <cfloat>
#include <glm/glm.hpp>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

// Lays out sensor objects in a grid and copies each one's bounding sphere and sensor sphere into a
// plain vector. The copies are taken from the engine's own objects once their transforms and
// bounds are updated, so both sides test the same geometry. The two timed functions share one
// static world, built on first use, and cast the same segment through it.
constexpr u32 kObjects = 1000;

struct PeerObject {
    glm::vec3 boundsCenter;
    float boundsRadius;
    glm::vec3 sensorCenter;
    float sensorRadius;
    u8 sensorID;
};

// Squared distance from the start to where the segment enters the sphere
// (0 when the start is inside); false when it misses.
bool PeerIntersectSphere(const glm::vec3& start, const glm::vec3& end, const glm::vec3& center, float radius,
                         float& distanceSquared) {
    const glm::vec3 toCenter = center - start;
    const float r2 = radius * radius;
    const float c2 = glm::dot(toCenter, toCenter);
    // Starting inside the sphere counts as a hit at distance 0, whatever the segment's direction
    // or length.
    if (c2 <= r2) {
        distanceSquared = 0.0f;
        return true;
    }
    const glm::vec3 d = end - start;
    const float length2 = glm::dot(d, d);
    // A segment of no length that starts outside cannot hit, and leaving here avoids dividing by
    // zero below.
    if (length2 <= 0.0f) {
        return false;
    }
    const float length = glm::sqrt(length2);
    const float along = glm::dot(toCenter, d) / length;
    // The start is known to be outside by now, so a centre behind it means that the sphere cannot
    // be entered going forward.
    if (along < 0.0f) {
        return false;
    }
    // h2 is the squared half-length of the chord. With start (0,0,0), end (10,0,0), centre (5,3,0)
    // and radius 5, c2 is 34 and along is 5, so h2 = 25 - (34 - 25) = 16 and the entry is at t = 5
    // - 4 = 1.
    const float h2 = r2 - (c2 - along * along);
    if (h2 < 0.0f) {
        return false;
    }
    const float t = along - glm::sqrt(h2);
    // The sphere is entered only beyond the segment's end. As on the other misses, distanceSquared
    // is left unwritten.
    if (t > length) {
        return false;
    }
    distanceSquared = t * t;
    return true;
}

struct World {
    World() {
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        for (u32 i = 0; i < kObjects; ++i) {
            Object* o = objects.CreateObject(Object::kAttributeSensor, 0);
            // Rows of 40, spaced 3 apart: object 85 is in column 5 of row 2, at (15, 6, 0).
            const Vector3 at = {static_cast<float>(i % 40) * 3.0f, static_cast<float>(i / 40) * 3.0f, 0.0f};
            o->GetTransform().SetTranslation(at, Transform::kSpaceGlobal);
            auto* sensors = static_cast<ObjectSensorAttributes*>(o->GetAttributes(Object::kAttributeSensor));
            i32 index = -1;
            sensors->AddSensor(index);
            // The ID keeps only the low 8 bits, so object 256 gets ID 0 again. IDs therefore
            // repeat across the grid; the peer record stores the same narrowed value.
            sensors->SetSensorID(static_cast<u32>(index), static_cast<u8>(i));
            scene->AddObject(o);
            // The transform is updated before the box, and both before the spheres are read, so
            // that the peer's copy reflects the position set above.
            o->UpdateTransformHierarchy(true);
            o->UpdateBoundingBox();
            Sphere world;
            sensors->GetSensorWorldCenter(world, 0);
            const Sphere& bounds = o->GetBoundingSphere();
            peer.push_back({glm::vec3(bounds.center.x, bounds.center.y, bounds.center.z), bounds.radius,
                            glm::vec3(world.center.x, world.center.y, world.center.z), world.radius,
                            static_cast<u8>(i)});
            o->Release();
        }
    }
    // Runs before the members are destroyed, so the scene is released while the factory of its
    // objects still exists.
    ~World() { scene->Release(); }

    ObjectFactory objects;
    Scene* scene = nullptr;
    std::vector<PeerObject> peer;
};

World& TheWorld() {
    static World world;
    return world;
}

// Diagonal through the grid from behind: a few hits, many near misses.
const Segment kSegment = {{-5.0f, -5.0f, -20.0f}, {120.0f, 80.0f, 20.0f}};

void Ours_CastRaySensors(benchmark::State& state) {
    World& world = TheWorld();
    for (auto _ : state) {
        Scene::SensorHit hit;
        benchmark::DoNotOptimize(world.scene->CastRaySensors(kSegment, hit));
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(Ours_CastRaySensors);

void Peer_CastRaySensors(benchmark::State& state) {
    World& world = TheWorld();
    const glm::vec3 start(kSegment.start.x, kSegment.start.y, kSegment.start.z);
    const glm::vec3 end(kSegment.end.x, kSegment.end.y, kSegment.end.z);
    for (auto _ : state) {
        const PeerObject* best = nullptr;
        float bestDistance = FLT_MAX;
        for (const PeerObject& o : world.peer) {
            float d = 0.0f;
            // The bounding sphere is a cheap way out: with a best of 4, a bound entered at 9 is
            // skipped, since a sensor enclosed by it cannot be nearer. A start inside the bound
            // gives 0 and goes on to the sensor test unless the best is already 0.
            if (!PeerIntersectSphere(start, end, o.boundsCenter, o.boundsRadius, d) || !(d < bestDistance)) {
                continue;
            }
            // d is overwritten with the sensor's own distance here, so the bound's distance never
            // becomes the best. The strict comparison keeps the earlier object on a tie.
            if (PeerIntersectSphere(start, end, o.sensorCenter, o.sensorRadius, d) && d < bestDistance) {
                best = &o;
                bestDistance = d;
            }
        }
        benchmark::DoNotOptimize(best);
        benchmark::DoNotOptimize(bestDistance);
    }
}
BENCHMARK(Peer_CastRaySensors);

}  // namespace
