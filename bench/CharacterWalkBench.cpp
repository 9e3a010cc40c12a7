// One frame of the factory's walk over 200 walking units on one path:
// CharacterFactoryAI.onEnterFrame on the flow host against a plain loop
// doing the same job for 200 positions (glm::catmullRom over an arc-length
// table, a look-at and a position write per unit).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/spline.hpp>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "characters/CharacterFactoryAI.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = FlowModelHost::Arg;
using Value = OVXX::AIVariable;

// Times one frame of moving 200 units along a shared path, once through the script models and once
// through a bare loop. WalkField builds the scene in a fixed order: factory, path and its curve,
// units, their start events, and last the factory's table of active units. The peer takes the same
// way points, measures the curve into a table of running lengths, and turns each unit's factor
// into a position by looking up the distance. Both give the units the same starting factors and
// speed.
constexpr int kUnits = 200;
constexpr u32 kPoints = 8;
// Steps per curve segment in the peer's length table.
constexpr u32 kSamples = 31;

std::array<float, 3> PointAt(u32 i) {
    // Fixed arithmetic instead of random numbers, so both sides walk the same points; point 3 is
    // (30, 1, 1).
    return {10.0f * static_cast<float>(i), static_cast<float>((i * 7) % 5), static_cast<float>((i * 3) % 4)};
}

// The factory with 200 walking units on one path of eight way points.
struct WalkField {
    WalkField() {
        factory = flow.AddSceneObject(0x100);
        flow.TagObject(factory, "SceneManager");
        flow.Attach("CharacterFactoryAI", factory);
        std::vector<std::array<float, 3>> points;
        for (u32 i = 0; i < kPoints; ++i) {
            points.push_back(PointAt(i));
        }
        path = flow.AddPath(0x200, points);
        flow.Attach("PathAI", path);
        // The path's curve is requested and a tick run before any unit exists, because each unit's
        // start event refers to this path.
        flow.SendTo(path, "PathAI", "onCreateCurve");
        flow.Tick();
        for (int i = 0; i < kUnits; ++i) {
            Object* unit = flow.AddUnit(0x1000 + 0x10 * static_cast<u32>(i), "Worker");
            flow.Attach("CharacterAI", unit);
            units.push_back(unit);
        }
        flow.Tick();
        instance = factory->GetAIController()->FindInstance(flow.Host().GetModel("CharacterFactoryAI"));
        for (int i = 0; i < kUnits; ++i) {
            Object* unit = units[static_cast<size_t>(i)];
            flow.SendTo(unit, "CharacterAI", "onStart",
                        {Arg::ObjectRef(path), Arg::Number(static_cast<float>(i + 1)), Arg::Number(1), Arg::Number(1),
                         Arg::Number(1), Arg::Number(1), Arg::Number(1), Arg::Number(1), Arg::Number(0)});
        }
        // The start events are flushed before the factors and speeds are set further down, so that
        // handling them cannot overwrite those values.
        flow.Flush();
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().RunAs(instance, [this] {
            CharacterFactoryAI m;
            const Value active = m.GetVariable(OVXX::S("htActiveEnemies"));
            for (Object* unit : units) {
                const Value h = flow.Host().H(AIModelManager::kHandleObject, unit);
                // onEnterFrame is run on the factory alone, so the units are entered in its table
                // by hand, each under its object's id string.
                OVXX::hashtable.add(active, OVXX::object.getIDString(h), h);
            }
        });
        for (size_t i = 0; i < units.size(); ++i) {
            // Factors run from 0.1 to 0.896, which spreads the units along the path and starts
            // each one short of its end.
            flow.SetVarOf(units[i], "CharacterAI", "nPathFactor", Arg::Number(0.1f + 0.004f * static_cast<float>(i)));
            // The speed is so small that no unit comes near the end of the path while the
            // benchmark runs, and the number of walkers stays at 200.
            flow.SetVarOf(units[i], "CharacterAI", "nSpeedPath", Arg::Number(1e-7f));
        }
        flow.Tick();
    }
    FlowModelHost flow;
    Object* factory = nullptr;
    Object* path = nullptr;
    std::vector<Object*> units;
    AIModelInstance* instance = nullptr;
};

}  // namespace

static void Ours_WalkUnits(benchmark::State& state) {
    WalkField field;
    // Without this check, a setup in which the units did not start walking would time an almost
    // empty frame. The last unit stands for all 200.
    if (field.instance == nullptr || field.flow.StateOf(field.units.back(), "CharacterAI") != "Walking") {
        state.SkipWithError("no walking units");
        return;
    }
    field.flow.Host().RunAs(field.instance, [&] {
        CharacterFactoryAI m;
        for (auto _ : state) {
            m.onEnterFrame(0, nullptr);
        }
    });
}
BENCHMARK(Ours_WalkUnits)->Unit(benchmark::kMicrosecond);

static void Peer_WalkUnits(benchmark::State& state) {
    std::vector<glm::vec3> points;
    for (u32 i = 0; i < kPoints; ++i) {
        const std::array<float, 3> p = PointAt(i);
        points.push_back({p[0], p[1], p[2]});
    }
    // Position on the curve between way points i and i + 1, with u from 0 to 1; i may be at most
    // kPoints - 2.
    auto segment = [&](u32 i, float u) {
        const glm::vec3& p1 = points[i];
        const glm::vec3& p2 = points[i + 1];
        // The first and last segments lack an outer neighbour, so their own end point is used
        // twice.
        const glm::vec3& p0 = i > 0 ? points[i - 1] : p1;
        const glm::vec3& p3 = i + 2 < kPoints ? points[i + 2] : p2;
        return glm::catmullRom(p0, p1, p2, p3, u);
    };
    // Entry i * 31 + j holds the curve length up to step j of segment i, giving 1 + 7 * 31 = 218
    // entries that do not decrease, as the binary search below needs.
    std::vector<float> lengths = {0.0f};
    for (u32 i = 0; i + 1 < kPoints; ++i) {
        glm::vec3 previous = segment(i, 0.0f);
        for (u32 j = 1; j <= kSamples; ++j) {
            const glm::vec3 next = segment(i, static_cast<float>(j) / kSamples);
            lengths.push_back(lengths.back() + glm::length(next - previous));
            previous = next;
        }
    }
    const float total = lengths.back();
    struct Unit {
        float factor;
        float speed;
        glm::vec3 position;
        glm::quat rotation;
    };
    std::vector<Unit> units;
    for (int i = 0; i < kUnits; ++i) {
        const glm::vec3 start = segment(0, 0.0f);
        units.push_back({0.1f + 0.004f * static_cast<float>(i), 1e-7f, start, glm::quat(1, 0, 0, 0)});
    }
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        for (Unit& u : units) {
            u.factor += dt * u.speed;
            // The factor is a share of the whole length, not of the way point count, so equal
            // factors mean equal distances whatever the point spacing.
            const float s = std::clamp(u.factor, 0.0f, 1.0f) * total;
            // Finds the first entry greater than s. The table starts at 0 and s is not negative,
            // so this is not the first entry and lengths[k - 1] exists. At the full length nothing
            // is greater, and the last way point set below is used.
            const auto above = std::upper_bound(lengths.begin(), lengths.end(), s);
            glm::vec3 p = points.back();
            if (above != lengths.end()) {
                const size_t k = static_cast<size_t>(above - lengths.begin());
                const float span = lengths[k] - lengths[k - 1];
                // Two equal neighbouring lengths would divide by zero, so such a step counts as
                // its start.
                const float f = span > 1e-6f ? (s - lengths[k - 1]) / span : 0.0f;
                // Turns the table position back into segments: k = 32 with f = 0.5 gives 31.5 /
                // 31, about 1.016, which is segment 1 at u = 0.016.
                const float d = (static_cast<float>(k - 1) + f) / kSamples;
                const u32 i = static_cast<u32>(d);
                p = segment(i, d - static_cast<float>(i));
            }
            const glm::vec3 to = p - u.position;
            // A unit that has not moved has no direction to face, and normalising a zero vector
            // would give invalid numbers, so it keeps its rotation.
            if (glm::length(to) > 1e-6f) {
                u.rotation = glm::quatLookAt(glm::normalize(to), glm::vec3(0, 1, 0));
            }
            u.position = p;
            // Takes the place of an arrival test; with these factors and this speed the branch is
            // not entered.
            if (u.factor > 1.0f) {
                benchmark::DoNotOptimize(u);
            }
        }
        benchmark::DoNotOptimize(units.data());
    }
}
BENCHMARK(Peer_WalkUnits)->Unit(benchmark::kMicrosecond);
