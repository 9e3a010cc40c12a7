// The camera's view update over 1,000 cameras (view from the owner's
// rotation and position with its scale, camera world, view-projection and
// its inverse, the lens tangents and the six frustum planes) against glm
// doing the same quaternion-to-matrix, two inverses, product and plane
// extraction over plain arrays.

#include <benchmark/benchmark.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <random>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "support/BenchSize.h"

namespace {

// Measures how long it takes to refresh the derived matrices and frustum planes of a batch of
// cameras, 1,000 by default or a reduced number as BenchSize decides. A fixed-seed generator gives
// both sides the same rotations, positions and scales. The engine side builds real objects and
// sets their projection before the clock starts, then triggers only the transform-changed step.
// The glm side recomputes the same results into plain structs. One iteration covers the whole
// batch, so the time per camera is the reported time divided by the count.
u32 CameraCount() {
    return static_cast<u32>(BenchSize(1000, 16));
}

struct Placement {
    Quaternion rotation;
    Vector3 translation;
    Vector3 scale;
};

std::vector<Placement> MakePlacements() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<Placement> placements(CameraCount());
    for (Placement& p : placements) {
        // Values in a braced list are evaluated left to right, so the same seed gives the same
        // components in each call.
        p.rotation = {value(random), value(random), value(random), value(random)};
        // Four random numbers are not a unit quaternion, and the peer uses the conjugate as the
        // inverse, which holds only at unit length.
        p.rotation.Normalize();
        p.translation = {value(random) * 50, value(random) * 50, value(random) * 50};
        p.scale = {1.0f + 0.1f * value(random), 1.0f, 1.0f};
    }
    return placements;
}

void Ours_CameraViewUpdate(benchmark::State& state) {
    ObjectFactory factory;
    std::vector<Object*> objects;
    std::vector<ObjectCameraAttributes*> cameras;
    for (const Placement& p : MakePlacements()) {
        Object* object = factory.CreateObject(Object::kAttributeCamera, 0);
        object->GetTransform().SetRotation(p.rotation, Transform::kSpaceParent);
        object->GetTransform().SetTranslation(p.translation, Transform::kSpaceParent);
        object->GetTransform().SetScale(p.scale);
        // The transform is brought up to date during setup, so the loop starts from settled
        // values.
        object->GetTransform().Update();
        auto* camera = static_cast<ObjectCameraAttributes*>(object->GetAttributes(Object::kAttributeCamera));
        camera->UpdateProjection(0.75f, 0);
        objects.push_back(object);
        cameras.push_back(camera);
    }
    for (auto _ : state) {
        for (ObjectCameraAttributes* camera : cameras) {
            camera->OnTransformChanged();
        }
        benchmark::DoNotOptimize(cameras.back()->GetFrustum());
    }
    // The objects are released while the factory that created them is still alive; it is destroyed
    // when the function returns.
    for (Object* object : objects) {
        object->Release();
    }
}
BENCHMARK(Ours_CameraViewUpdate)->Unit(benchmark::kMicrosecond);

struct PeerCamera {
    glm::mat4 view, world, viewProjection, inverseViewProjection;
    glm::vec4 planes[6];
    float doubleTangent, inverseDoubleTangent;
};

void Peer_CameraViewUpdate(benchmark::State& state) {
    const std::vector<Placement> placements = MakePlacements();
    const float fov = 0.38397244f;
    // fov is half the vertical angle: 0.38397244 rad is 22 degrees, so glm gets 44 degrees in
    // full. Its aspect is width over height, hence 1 / 0.75.
    const glm::mat4 projection = glm::perspective(2.0f * fov, 1.0f / 0.75f, 0.1f, 1000.0f);
    std::vector<PeerCamera> cameras(placements.size());
    for (auto _ : state) {
        for (size_t i = 0; i < placements.size(); ++i) {
            const Placement& p = placements[i];
            PeerCamera& c = cameras[i];
            // glm's constructor takes w first, unlike the x, y, z, w order used for the engine's
            // quaternion.
            const glm::quat inverse = glm::conjugate(glm::quat(p.rotation.w, p.rotation.x, p.rotation.y, p.rotation.z));
            glm::mat4 view = glm::mat4_cast(inverse);
            // The view moves the world opposite to the camera, in the camera's own axes. With no
            // rotation, a camera at (1, 2, 3) gives the column (-1, -2, -3).
            view[3] = glm::vec4(-(inverse * glm::vec3(p.translation.x, p.translation.y, p.translation.z)), 1.0f);
            // Scale the first three elements of each of the first three rows
            // of the engine's layout (glm's columns).
            view[0] = glm::vec4(glm::vec3(view[0]) * p.scale.x, view[0][3]);
            view[1] = glm::vec4(glm::vec3(view[1]) * p.scale.y, view[1][3]);
            view[2] = glm::vec4(glm::vec3(view[2]) * p.scale.z, view[2][3]);
            c.view = view;
            c.world = glm::inverse(view);
            c.viewProjection = projection * view;
            c.inverseViewProjection = glm::inverse(c.viewProjection);
            c.doubleTangent = 2.0f * std::tan(fov);
            // With 22 degrees the doubled tangent is about 0.808 and its inverse about 1.238. A
            // tangent near zero gives 0 instead of a division by zero.
            c.inverseDoubleTangent = std::fabs(c.doubleTangent) < 1e-6f ? 0.0f : 1.0f / c.doubleTangent;
            // glm stores columns, so after transposing, t[0] to t[3] are the rows that the plane
            // sums need.
            const glm::mat4 t = glm::transpose(c.viewProjection);
            // A visible point has x, y and z between -w and w in clip space. Each limit gives one
            // plane, in the order right, left, bottom, top, far, near.
            const glm::vec4 planes[6] = {t[3] - t[0], t[3] + t[0], t[3] + t[1], t[3] - t[1], t[3] - t[2], t[3] + t[2]};
            for (int k = 0; k < 6; ++k) {
                const float length = glm::length(glm::vec3(planes[k]));
                // Dividing by the normal's length makes the plane equation return true distances;
                // a normal too short to divide by is kept as it is.
                c.planes[k] = length > 1e-5f ? planes[k] / length : planes[k];
            }
        }
        benchmark::DoNotOptimize(cameras.back());
    }
}
BENCHMARK(Peer_CameraViewUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
