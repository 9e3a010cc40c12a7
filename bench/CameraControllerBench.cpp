// One PlayerInput frame of the game camera (mouse variant, 2 field-of-view
// effects, 4 named shakes and 2 records of each oscillation) through the
// compiled model on a headless rig, against the same orbit, aim and effect
// arithmetic written with glm on plain structs that sets the camera's
// transform once.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "EngineCore/HighLevel/Object/Object.h"
#include "player/CameraController.h"
#include "support/FlowModelHost.h"

namespace {

using Value = OVXX::AIVariable;
using OVXX::N;
using OVXX::S;

// Compares one camera frame run through the scripted controller with the same arithmetic on a
// plain struct. Rig starts the controller and gives it effects that last practically for ever, so
// the amount of work per frame stays steady. Plain holds matching start values, and PlainFrame
// advances them: it moves the orbit, saves that position, then adds field of view, movement,
// shakes, roll and pitch on top before writing the camera's transform once. State carries over
// from one iteration to the next on both sides.
constexpr float kLong = 1.0e9f;  // effect durations that never end here
constexpr float kDegrees = 3.14159265f / 180.0f;

// A started camera rig with its running effects.
struct Rig {
    Rig() {
        rig = flow.AddCameraRig(0x400);
        flow.PlaceObject(rig.camera, 0.0f, 10.0f, 30.0f);
        flow.Tick();
        flow.Host().RunAs(rig.controller, [] {
            CameraController m;
            m.SetVariable(S("nPlayerId"), N(1.0f));
            m.onStart(0, nullptr);
            m.SetVariable(S("nInputType"), N(5.0f));
            const Value data = m.GetVariable(S("tCurveData"));
            // Together with the name "Lin" mapped to index 0 below, this sets up the curve that
            // the field-of-view effects refer to, so it comes before they are added.
            for (const float item : {2.0f, 0.0f, 1.0f}) {
                OVXX::table.add(data, N(item));
            }
            OVXX::hashtable.add(m.GetVariable(S("htCurveDataIndexByName")), S("Lin"), N(0.0f));
            const char* fov[2] = {"A", "B"};
            for (int i = 0; i < 2; ++i) {
                // The aimed angles come out as 50 and 60, the values held in Plain::fovAimed.
                const Value a[4] = {S(fov[i]), N(50.0f + 10.0f * static_cast<float>(i)), N(kLong), S("Lin")};
                m.onAddFoVEffect(4, a);
            }
            const char* shakes[4] = {"S1", "S2", "S3", "S4"};
            for (int i = 0; i < 4; ++i) {
                // Amplitude 0.1 with frequencies 2, 3, 4 and 5, as in Plain::shakeFrequency.
                const Value a[3] = {S(shakes[i]), N(0.1f), N(2.0f + static_cast<float>(i))};
                m.onRandomShake(3, a);
            }
            for (int i = 0; i < 2; ++i) {
                const Value shake[4] = {N(0.2f), N(3.0f), N(kLong), N(1.0f)};
                m.onAddAmortizedRandomShake(4, shake);
                const Value wobble[4] = {N(2.0f), N(1.0f), N(kLong), N(1.0f)};
                m.onAddAmortizedRollMovement(4, wobble);
                m.onAddAmortizedPitchMovement(4, wobble);
                const Value move[6] = {N(0.0f), N(1.0f), N(0.0f), N(1.0f), N(kLong), N(1.0f)};
                m.onAddAmortizedCameraMovement(6, move);
            }
        });
    }
    FlowModelHost flow;
    FlowModelHost::CameraRig rig;
};

// The plain twin: the model's per-frame state on a struct.
struct Plain {
    // The start position already satisfies the orbit: height 10, target height 5 and distance 30
    // give a horizontal radius of sqrt(30 * 30 - 5 * 5) = sqrt(875), about 29.58.
    glm::vec3 saved{0.0f, 10.0f, std::sqrt(875.0f)};
    glm::vec3 target{0.0f, 5.0f, 0.0f};
    float maxRotation = 0.0f, rotation = 0.0f, maxAltitude = 0.0f, altitude = 0.0f, ratio = 0.0f;
    std::array<float, 2> fovRatio{0.0f, 0.0f};
    std::array<float, 2> fovAimed{50.0f, 60.0f};
    std::array<float, 4> shakePosition{}, shakeFrequency{2, 3, 4, 5};
    std::array<float, 2> fadingPosition{}, movementProgress{}, rollProgress{}, pitchProgress{};
    std::array<float, 32> points{};
};

// The curve passes through p1 at t = 0 and p2 at t = 1. For the evenly spaced values -1, 0, 1, 2
// used below, the square and cubic terms cancel and the result is t itself.
float CatmullRom(float p0, float p1, float p2, float p3, float t) {
    return 0.5f * (2.0f * p1 + t * (p2 - p0) + t * t * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) +
                   t * t * t * (-p0 + 3.0f * p1 - 3.0f * p2 + p3));
}

// Shake offset at position p, which must not be negative. An even step moves from zero out to a
// pair of table values, and the next odd step moves back. For p = 2.25 the result is a quarter of
// (points[2], points[3]), for p = 3.25 three quarters of the same pair, so the path has no jumps.
glm::vec2 Walk(const Plain& s, float a, float p) {
    const float k = std::floor(p);
    // Wrapping at 32, an even number, keeps j as odd or even as k. So j + 1 stays at most 31 in
    // the even branch and j - 1 at least 0 in the odd one.
    const int j = static_cast<int>(std::fmod(k, 32.0f));
    const float t = p - k;
    if (static_cast<int>(k) % 2 == 0) {
        return {a * s.points[j] * t, a * s.points[j + 1] * t};
    }
    return {a * s.points[j - 1] * (1.0f - t), a * s.points[j] * (1.0f - t)};
}

void PlainFrame(Plain& s, float dt, float input, Object* camera) {
    // Orbit motion (tuning 100, 400, 5).
    const float limit = s.maxRotation + dt * 5.0f * (input * 100.0f - s.maxRotation);
    // The limit turns negative with negative input, and the clamp needs its lower bound below its
    // upper one.
    const float bound = std::fabs(limit);
    s.rotation = glm::clamp(s.rotation + dt * input * 400.0f, -bound, bound);
    s.maxRotation = limit;
    const float angle = s.rotation * dt * kDegrees;
    glm::vec3 p = s.saved;
    // Turns the saved position about the vertical axis, leaving the height alone.
    p = glm::vec3(p.x * std::cos(angle) - p.z * std::sin(angle), p.y, p.x * std::sin(angle) + p.z * std::cos(angle));
    const float h = 10.0f + 20.0f * s.ratio;
    const float th = 5.0f + 10.0f * s.ratio;
    const float d = 30.0f + 10.0f * s.ratio;
    // The camera distance is the slanted side of a right triangle, so the horizontal radius
    // follows from the height difference. The max keeps the square root from a negative argument.
    const float radius = std::sqrt(std::max(0.0f, d * d - (h - th) * (h - th)));
    const glm::vec3 u = glm::length(p) > 0.0f ? glm::normalize(p) : glm::vec3(0.0f);
    const float c = std::fabs(u.x);
    // The factor 0.0f makes the ellipse a circle, so the result equals the radius.
    const float ellipse = radius * std::sqrt(1.0f / (1.0f - 0.0f * c * c));
    glm::vec3 w(p.x - s.target.x, 0.0f, p.z - s.target.z);
    w = glm::length(w) > 0.0f ? glm::normalize(w) : w;
    s.target.y = th;
    p = glm::vec3(s.target.x + w.x * ellipse, h, s.target.z + w.z * ellipse);
    const glm::quat aim = glm::quatLookAt(glm::normalize(s.target - p), glm::vec3(0.0f, 1.0f, 0.0f));
    // Saved before the effects are added, so shakes and dolly do not feed into the next frame's
    // orbit.
    s.saved = p;
    const glm::vec3 right = aim * glm::vec3(1, 0, 0);
    const glm::vec3 up = aim * glm::vec3(0, 1, 0);

    // Field of view: the mean of the two, then the dolly.
    float sum = 0.0f;
    for (int i = 0; i < 2; ++i) {
        s.fovRatio[i] = std::min(s.fovRatio[i] + dt / kLong, 1.0f);
        const float f = glm::clamp(CatmullRom(-1.0f, 0.0f, 1.0f, 2.0f, s.fovRatio[i]), 0.0f, 1.0f);
        // Each effect blends from the base angle 40 to its own aim; at f = 0.5 the two give 45 and
        // 50, with a mean of 47.5.
        sum += 40.0f + (s.fovAimed[i] - 40.0f) * f;
    }
    const float fov = glm::clamp(sum / 2.0f, 1.0f, 179.0f);
    // Scales the distance to the target so that its apparent size stays the same. At 40 degrees
    // the factor is 1; at 45 it is about 0.84, so a wider view moves the camera closer.
    p = s.target + (p - s.target) * (std::tan(40.0f * kDegrees) / std::tan(fov * kDegrees));
    float roll = 0.0f;
    float pitch = 0.0f;
    for (int i = 0; i < 2; ++i) {
        s.movementProgress[i] += dt / kLong;
        const float r = s.movementProgress[i];
        // Progress times kLong is the elapsed time in seconds, so the lift rises from 0 to 1 in
        // the first second and returns in the next.
        p.y += std::pow(1.0f - r, 1.0f) * (1.0f - std::cos(180.0f * kDegrees * r * kLong)) / 2.0f;
        s.fadingPosition[i] += 3.0f * dt;
        // Unlike the named shakes below, this amplitude fades linearly, reaching zero when the
        // position has covered the full duration at 3 steps per second.
        const float a = 0.2f * std::pow(1.0f - s.fadingPosition[i] / (3.0f * kLong), 1.0f);
        const glm::vec2 o = Walk(s, a, s.fadingPosition[i]);
        p += right * o.x + up * o.y;
        s.rollProgress[i] += dt / kLong;
        roll += 2.0f * (1.0f - s.rollProgress[i]) * std::sin(180.0f * kDegrees * s.rollProgress[i] * kLong) / 2.0f;
        s.pitchProgress[i] += dt / kLong;
        pitch += 2.0f * (1.0f - s.pitchProgress[i]) * std::sin(180.0f * kDegrees * s.pitchProgress[i] * kLong) / 2.0f;
    }
    for (int i = 0; i < 4; ++i) {
        s.shakePosition[i] += s.shakeFrequency[i] * dt;
        const glm::vec2 o = Walk(s, 0.1f, s.shakePosition[i]);
        p += right * o.x + up * o.y;
    }
    // The rightmost factor applies first: the aim, then roll about the viewing axis, then pitch
    // about the right axis.
    const glm::quat turned =
        glm::angleAxis(pitch * kDegrees, right) * glm::angleAxis(roll * kDegrees, aim * glm::vec3(0, 0, 1)) * aim;
    camera->GetTransform().SetTranslation({p.x, p.y, p.z}, 0);
    camera->GetTransform().SetRotation({turned.x, turned.y, turned.z, turned.w}, 0);
    // One invalidation after both setters covers translation and rotation together.
    Object::InvalidateHierarchy(camera, true, true);
}

}  // namespace

static void Ours_PlayerInputFrame(benchmark::State& state) {
    Rig rig;
    // The loop runs inside a single RunAs call, so entering the controller's context is not part
    // of the frame time.
    rig.flow.Host().RunAs(rig.rig.controller, [&] {
        CameraController m;
        for (auto _ : state) {
            m.SetVariable(S("nInputX"), N(0.3f));
            m.PlayerInput_onLoop();
        }
    });
}
BENCHMARK(Ours_PlayerInputFrame);

static void Peer_PlayerInputFrame(benchmark::State& state) {
    // The peer needs a real camera object to write to; the rig's controller is not run in this
    // loop.
    Rig rig;
    Plain plain;
    for (size_t i = 0; i < plain.points.size(); ++i) {
        plain.points[i] = std::sin(static_cast<float>(i));
    }
    for (auto _ : state) {
        PlainFrame(plain, FlowModelHost::kFrame, 0.3f, rig.rig.camera);
        benchmark::DoNotOptimize(plain);
    }
}
BENCHMARK(Peer_PlayerInputFrame);
