// Matrix products, inversion, rotation matrices and hierarchy updates
// against glm.

#include <benchmark/benchmark.h>

#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <random>
#include <vector>

#include "EngineCore/LowLevel/Core/Math/Transform.h"

namespace {

// Runs each math operation twice, once with the engine's types and once with glm, over one shared
// set of random inputs. Inputs holds every value in both forms, so a pair of benchmarks works on
// equal numbers. The small benchmarks step through the inputs one per iteration, while the
// hierarchy pair recomputes a whole tree per iteration from a parent list in which parents come
// before children.
constexpr int kCount = 256;

struct Inputs {
    Matrix44 ours[kCount];
    glm::mat4 peer[kCount];
    Quaternion rotations[kCount];
    glm::quat peerRotations[kCount];
    Vector3 translations[kCount];
    glm::vec3 peerTranslations[kCount];

    Inputs() {
        // A fixed seed gives the same inputs on every run, so timings can be compared between
        // runs.
        std::mt19937 random(1);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        for (int i = 0; i < kCount; ++i) {
            Quaternion q = {value(random), value(random), value(random), value(random)};
            // Four random numbers do not form a unit quaternion, and both libraries expect one
            // when they turn it into a rotation matrix.
            q.Normalize();
            const Vector3 t = {value(random) * 10, value(random) * 10, value(random) * 10};
            rotations[i] = q;
            translations[i] = t;
            // This glm constructor takes w first, unlike the x, y, z, w order used for q above.
            peerRotations[i] = glm::quat(q.w, q.x, q.y, q.z);
            peerTranslations[i] = glm::vec3(t.x, t.y, t.z);
            Matrix44::SetTranslationRotation(ours[i], t, q);
            // Scaling one element means the matrix is no longer a pure rotation and translation,
            // so its inverse is not just a transposed rotation with a moved origin. It must happen
            // before the copy below, or the two sides would differ.
            ours[i].m[0] *= 1.5f;
            // Copies the 64 bytes of the matrix as they are, which relies on both types storing
            // their 16 floats in the same order.
            std::memcpy(&peer[i], ours[i].m, sizeof(peer[i]));
        }
    }
};

const Inputs& GetInputs() {
    static const Inputs inputs;
    return inputs;
}

void Ours_Multiply(benchmark::State& state) {
    const Inputs& in = GetInputs();
    Matrix44 out;
    int i = 0;
    for (auto _ : state) {
        // Masking with kCount - 1 wraps the index without a division and needs kCount to be a
        // power of two: after 255 comes 256 & 255 = 0.
        Matrix44::Multiply(out, in.ours[i], in.ours[(i + 1) & (kCount - 1)]);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(Ours_Multiply);

void Peer_Multiply(benchmark::State& state) {
    const Inputs& in = GetInputs();
    glm::mat4 out;
    int i = 0;
    for (auto _ : state) {
        out = in.peer[i] * in.peer[(i + 1) & (kCount - 1)];
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(Peer_Multiply);

void Ours_Invert(benchmark::State& state) {
    const Inputs& in = GetInputs();
    Matrix44 out;
    int i = 0;
    for (auto _ : state) {
        Matrix44::InvertFrom(out, in.ours[i]);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(Ours_Invert);

void Peer_Invert(benchmark::State& state) {
    const Inputs& in = GetInputs();
    glm::mat4 out;
    int i = 0;
    for (auto _ : state) {
        out = glm::inverse(in.peer[i]);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(Peer_Invert);

void Ours_SetTranslationRotation(benchmark::State& state) {
    const Inputs& in = GetInputs();
    Matrix44 out;
    int i = 0;
    for (auto _ : state) {
        Matrix44::SetTranslationRotation(out, in.translations[i], in.rotations[i]);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(Ours_SetTranslationRotation);

void Peer_SetTranslationRotation(benchmark::State& state) {
    const Inputs& in = GetInputs();
    glm::mat4 out;
    int i = 0;
    for (auto _ : state) {
        out = glm::mat4_cast(in.peerRotations[i]);
        // mat4_cast leaves the last column as 0, 0, 0, 1, so writing the translation there
        // completes the matrix without a second product.
        out[3] = glm::vec4(in.peerTranslations[i], 1.0f);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(Peer_SetTranslationRotation);

// 9 roots, 10 children per node, 4 levels: 9999 nodes stored parents first.
constexpr int kRoots = 9;
constexpr int kBranching = 10;
// 9 * (1 + 10 + 100 + 1000) = 9999.
constexpr int kNodes = kRoots * (1 + kBranching + kBranching * kBranching + kBranching * kBranching * kBranching);

// Builds the tree level by level and returns each node's parent index, or -1 for a root. Nodes 0
// to 8 are roots, 9 to 98 their children, 99 to 998 the next level and 999 to 9998 the leaves;
// node 19, for example, has parent 1.
std::vector<int> BuildParents() {
    std::vector<int> parents;
    for (int r = 0; r < kRoots; ++r) {
        parents.push_back(-1);
    }
    size_t levelStart = 0;
    for (int level = 1; level < 4; ++level) {
        // Taken before the loop because push_back grows the list; only nodes of the finished level
        // may receive children in this round.
        const size_t levelEnd = parents.size();
        for (size_t p = levelStart; p < levelEnd; ++p) {
            for (int c = 0; c < kBranching; ++c) {
                parents.push_back(static_cast<int>(p));
            }
        }
        levelStart = levelEnd;
    }
    return parents;
}

void Ours_TransformUpdate(benchmark::State& state) {
    const Inputs& in = GetInputs();
    const std::vector<int> parents = BuildParents();
    // The array never moves, so the parent pointers taken from it below stay valid.
    std::unique_ptr<Transform[]> nodes(new Transform[kNodes]);
    for (int i = 0; i < kNodes; ++i) {
        if (parents[i] >= 0) {
            nodes[i].SetParent(&nodes[parents[i]], false);
        }
        nodes[i].SetTranslation(in.translations[i & (kCount - 1)], Transform::kSpaceParent);
        nodes[i].SetRotation(in.rotations[i & (kCount - 1)], Transform::kSpaceParent);
        nodes[i].SetScale({1.5f, 1.5f, 1.5f});
    }
    for (auto _ : state) {
        // Only the roots are invalidated by hand. Update then runs in index order, so a parent is
        // brought up to date before its children.
        for (int r = 0; r < kRoots; ++r) {
            nodes[r].Invalidate();
        }
        for (int i = 0; i < kNodes; ++i) {
            nodes[i].Update();
        }
        benchmark::DoNotOptimize(nodes[kNodes - 1].GetGlobalMatrix());
    }
}
BENCHMARK(Ours_TransformUpdate)->Unit(benchmark::kMicrosecond);

// The same cached values: global matrix, global rotation and inverse.
void Peer_TransformUpdate(benchmark::State& state) {
    const Inputs& in = GetInputs();
    const std::vector<int> parents = BuildParents();
    std::vector<glm::mat4> global(kNodes), inverse(kNodes);
    std::vector<glm::quat> rotation(kNodes);
    for (auto _ : state) {
        for (int i = 0; i < kNodes; ++i) {
            const glm::quat q = in.peerRotations[i & (kCount - 1)];
            // The factor also scales the last column, including its 1, but the next line replaces
            // that column and so restores w to 1.
            glm::mat4 local = glm::mat4_cast(q) * 1.5f;
            local[3] = glm::vec4(in.peerTranslations[i & (kCount - 1)], 1.0f);
            if (parents[i] >= 0) {
                global[i] = global[parents[i]] * local;
                // Rotation is accumulated apart from the matrix because the matrix also carries
                // scale, which reaches 1.5^4 = 5.0625 at the leaves.
                rotation[i] = rotation[parents[i]] * q;
            } else {
                global[i] = local;
                rotation[i] = q;
            }
            inverse[i] = glm::inverse(global[i]);
        }
        benchmark::DoNotOptimize(global[kNodes - 1]);
        benchmark::DoNotOptimize(inverse[kNodes - 1]);
    }
}
BENCHMARK(Peer_TransformUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
