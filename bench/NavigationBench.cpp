// NAVController::Advance for 1,000 controllers walking lanes of a 100 x 100
// grid mesh, back and forth, against a std::vector walk doing the same
// segment arithmetic (speed, segment steps, Catmull-Rom point, velocity,
// target distance) over plain node positions. Ours also reserves nodes,
// moves the owners' transforms and plans each trip over the mesh.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "EngineCore/HighLevel/Object/NAVController.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "support/BenchSize.h"
#include "support/FakeNavigationMesh.h"

namespace {

// Sends walkers up and down ten-node lanes, once through engine objects with navigation
// controllers and once through a small struct stepped by free functions. LaneStart gives both
// sides the same starting nodes, and each lane runs to the node nine further on. In the peer, Plan
// fills a path and Step consumes it; a walker that has reached its target is planned back the
// other way. One iteration advances all walkers by one time step.
constexpr u32 kSide = 100;
constexpr u32 kLane = 10;
constexpr float kDt = 1.0f / 240.0f;

u32 WalkerCount() {
    return static_cast<u32>(BenchSize(1000, 100));
}

// Walker n starts at the left end of its lane of ten nodes.
i32 LaneStart(u32 n) {
    const u32 row = n / (kSide / kLane);
    const u32 column = (n % (kSide / kLane)) * kLane;
    return static_cast<i32>(row * kSide + column);
}

// The mesh is built and attached to the scene before any controller is placed, and the controller
// gets its limits before its first goal. Members are destroyed in reverse order, so the mesh
// outlives the scene that points to it.
struct Stage {
    Stage() {
        mesh.BuildGrid(kSide, kSide, 1.0f, 0.0f, 0);
        scene.SetNavigationMesh(&mesh);
        for (u32 n = 0; n < WalkerCount(); ++n) {
            Object* object = factory.CreateObject(0, 0);
            object->SetScene(&scene);
            NAVController* nav = object->CreateNavigationController();
            nav->PlaceOnNode(LaneStart(n));
            nav->SetSpeedLimit(1.0f);
            nav->SetAcceleration(100.0f);
            nav->SetCurrentNode(LaneStart(n) + static_cast<i32>(kLane) - 1);
            objects.push_back(object);
        }
    }
    // Runs before any member is destroyed, so objects leave the scene and are released while scene
    // and factory still exist.
    ~Stage() {
        for (Object* object : objects) {
            object->SetScene(nullptr);
            object->Release();
        }
    }
    ObjectFactory factory;
    FakeNavigationMesh mesh;
    Scene scene;
    std::vector<Object*> objects;
};

// The peer: a walker over node positions with a path of its own.
struct Walker {
    std::vector<i32> path;  // far end first, like the controller's
    float speed = 0.0f;
    float progress = 0.0f;
    i32 previous = -1;
    i32 current = -1;
    i32 next = -1;
    i32 target = -1;
    i32 start = -1;
    Vector3 position = {0.0f, 0.0f, 0.0f};
    Vector3 velocity = {0.0f, 0.0f, 0.0f};
    float targetDistance = 0.0f;
};

float Distance(const Vector3& a, const Vector3& b) {
    return (b - a).Length();
}

// Needs a target other than the current node, otherwise path stays empty and back() is undefined.
// Going from 0 to 9 stores 9, 8, ..., 1 and sets next to 1. Counting by one works because a lane
// lies within one row.
void Plan(Walker& w, i32 to) {
    w.target = to;
    w.path.clear();
    const i32 direction = to > w.current ? 1 : -1;
    for (i32 node = to; node != w.current; node -= direction) {
        w.path.push_back(node);
    }
    w.next = w.path.back();
    w.progress = 0.0f;
}

void Step(Walker& w, const std::vector<Vector3>& nodes, float dt) {
    const float acceleration = 100.0f;
    const float limit = 1.0f;
    // At 1/240 s a step adds about 0.208, so the limit of 1 is reached on the fifth step.
    w.speed = std::min(limit, w.speed + acceleration * 0.5f * dt);
    float step = w.speed * dt;
    float remaining = (1.0f - w.progress) * Distance(nodes[w.current], nodes[w.next]);
    // Each pass moves over one node and carries the rest of the step into the next segment.
    while (remaining < step) {
        if (!w.path.empty()) {
            w.path.pop_back();
        }
        w.progress = 0.0f;
        w.previous = w.current;
        w.current = w.next;
        if (!w.path.empty()) {
            w.next = w.path.back();
        }
        // With the path used up, next keeps its old value and equals current, which marks arrival.
        // Zeroing step skips the position update below, so the walker stays at its last curve
        // point, just short of the node.
        if (w.current == w.next) {
            step = 0.0f;
            break;
        }
        step -= remaining;
        remaining = Distance(nodes[w.current], nodes[w.next]);
    }
    const float length = Distance(nodes[w.current], nodes[w.next]);
    // After arrival both ends are the same node and the length is 0; the test avoids dividing by
    // it.
    if (length >= 1e-6f) {
        w.progress = std::min(1.0f, w.progress + step / length);
    }
    if (step > 0.0f) {
        const float t = w.progress;
        const Vector3& p1 = nodes[w.current];
        const Vector3& p2 = nodes[w.next];
        // At either end of the path a neighbour is missing and the segment's own end stands in for
        // it. For x values 0, 1, 2, 3 and t = 0.5 the curve gives 1.5; with the first doubled, 0,
        // 0, 1, 2, it gives 0.4375.
        const Vector3& p0 = w.previous != -1 ? nodes[w.previous] : p1;
        const Vector3& p3 = w.path.size() >= 2 ? nodes[w.path[w.path.size() - 2]] : p2;
        const float t2 = t * t;
        const float t3 = t2 * t;
        auto spline = [&](float a0, float a1, float a2, float a3) {
            return 0.5f * (2.0f * a1 + (a2 - a0) * t + (2.0f * a0 - 5.0f * a1 + 4.0f * a2 - a3) * t2 +
                           (3.0f * a1 - a0 - 3.0f * a2 + a3) * t3);
        };
        const Vector3 point = {spline(p0.x, p1.x, p2.x, p3.x), p1.y + (p2.y - p1.y) * t, spline(p0.z, p1.z, p2.z, p3.z)};
        // Uses the old position, so it must come before the assignment below.
        const Vector3 direction = point - w.position;
        const Vector3 unit = Vector3::Normalize(direction);
        w.velocity = {unit.x * w.speed, unit.y * w.speed, unit.z * w.speed};
        w.position = point;
    }
    w.targetDistance = Distance(w.position, nodes[w.target]);
}

}  // namespace

static void Ours_Advance(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) {
        for (Object* object : stage.objects) {
            NAVController* nav = object->GetNavigationController();
            nav->Advance(kDt);
            if (nav->GetTargetNode() == -1) {
                // Arrived: back to the other end of the lane.
                const i32 at = nav->GetCurrentNode();
                // Node 230 is a left end and leads to 239; 239 leads back to 230.
                nav->SetCurrentNode(at % static_cast<i32>(kLane) == 0 ? at + static_cast<i32>(kLane) - 1
                                                                      : at - static_cast<i32>(kLane) + 1);
            }
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * WalkerCount());
}
BENCHMARK(Ours_Advance);

static void Peer_Advance(benchmark::State& state) {
    std::vector<Vector3> nodes;
    for (u32 row = 0; row < kSide; ++row) {
        for (u32 column = 0; column < kSide; ++column) {
            // Pushed row by row, so the index is row * kSide + column, as LaneStart expects.
            nodes.push_back(Vector3{static_cast<float>(column), 0.0f, static_cast<float>(row)});
        }
    }
    std::vector<Walker> walkers(WalkerCount());
    for (u32 n = 0; n < walkers.size(); ++n) {
        walkers[n].current = LaneStart(n);
        walkers[n].position = nodes[walkers[n].current];
        Plan(walkers[n], LaneStart(n) + static_cast<i32>(kLane) - 1);
    }
    for (auto _ : state) {
        for (Walker& w : walkers) {
            // The turn takes an iteration of its own without a step, and the walker then
            // accelerates from zero again.
            if (w.current == w.target) {
                w.speed = 0.0f;
                const i32 at = w.current;
                Plan(w, at % static_cast<i32>(kLane) == 0 ? at + static_cast<i32>(kLane) - 1
                                                          : at - static_cast<i32>(kLane) + 1);
                continue;
            }
            Step(w, nodes, kDt);
        }
        benchmark::DoNotOptimize(walkers.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * walkers.size());
}
BENCHMARK(Peer_Advance);
