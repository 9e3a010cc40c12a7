// Animation key tracks and clips.
//
// EvaluateQuaternion on a 1,000-key rotation track at random keyframes,
// against std::upper_bound over the keyframes plus glm::slerp of the same
// keys.
//
// LoadClip: AnimClip::LoadFromFile of a clip of 64 channels x 3 tracks x 200
// keys from memory, against std::memcpy of its bytes; the kernel runs in
// tool mode (0), so the clip is parsed but not baked. LoadClipClient is the
// same load in client mode (1), bake included.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <random>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimTrack.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/AnimFileWriter.h"
#include "support/BenchSize.h"
#include "support/ByteHelpers.h"
#include "support/MemoryFile.h"

namespace {

constexpr u32 kKeyCount = 1000;
constexpr u32 kKeySpacing = 3;
constexpr u32 kQueryCount = 4096;

struct Rotations {
    AnimTrack track;
    std::vector<u32> keyFrames;
    std::vector<glm::quat> values;
    std::vector<float> queries;

    Rotations() {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> component(-1.0f, 1.0f);
        track.SetKeyType(AnimTrack::kKeyQuaternion);
        for (u32 i = 0; i < kKeyCount; ++i) {
            Quaternion q = {component(random), component(random), component(random), component(random)};
            q.Normalize();
            track.InsertQuaternionKey(i * kKeySpacing, q);
            keyFrames.push_back(i * kKeySpacing);
            values.emplace_back(q.w, q.x, q.y, q.z);
        }
        std::uniform_real_distribution<float> at(-2.0f, static_cast<float>(kKeyCount * kKeySpacing) + 2.0f);
        for (u32 i = 0; i < kQueryCount; ++i) {
            queries.push_back(at(random));
        }
    }
};

const Rotations& GetRotations() {
    static const Rotations rotations;
    return rotations;
}

}  // namespace

static void Ours_EvaluateQuaternion(benchmark::State& state) {
    const Rotations& r = GetRotations();
    for (auto _ : state) {
        float sum = 0.0f;
        for (float at : r.queries) {
            Quaternion q;
            r.track.EvaluateQuaternion(at, q);
            sum += q.w;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kQueryCount);
}
BENCHMARK(Ours_EvaluateQuaternion);

static void Peer_EvaluateQuaternion(benchmark::State& state) {
    const Rotations& r = GetRotations();
    for (auto _ : state) {
        float sum = 0.0f;
        for (float at : r.queries) {
            const auto upper = std::upper_bound(r.keyFrames.begin(), r.keyFrames.end(), at,
                                                [](float x, u32 k) { return x < static_cast<float>(k); });
            glm::quat q;
            if (upper == r.keyFrames.begin()) {
                q = r.values.front();
            } else if (upper == r.keyFrames.end()) {
                q = r.values.back();
            } else {
                const size_t b = static_cast<size_t>(upper - r.keyFrames.begin());
                const float ta = static_cast<float>(r.keyFrames[b - 1]);
                const float tb = static_cast<float>(r.keyFrames[b]);
                q = glm::slerp(r.values[b - 1], r.values[b], (at - ta) / (tb - ta));
            }
            sum += q.w;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kQueryCount);
}
BENCHMARK(Peer_EvaluateQuaternion);

namespace {

// 64 channels, each with translation, rotation and scale tracks of 200 keys
// (fewer in the smoke run).
std::string BigClip() {
    const u32 keys = static_cast<u32>(BenchSize(200, 20));
    std::vector<anim_files::ChannelRecord> channels;
    for (u32 c = 0; c < 64; ++c) {
        std::string moves;
        std::string turns;
        std::string scales;
        for (u32 k = 0; k < keys; ++k) {
            const float f = static_cast<float>(k + c);
            moves += anim_files::Key(k, {f, f * 0.5f, -f});
            const float s = std::sin(f * 0.01f);
            const float w = std::cos(f * 0.01f);
            turns += anim_files::Key(k, {0.0f, s, 0.0f, w});
            scales += anim_files::Key(k, {1.0f + f * 0.001f, 1.0f, 1.0f});
        }
        const std::string name = "Joint" + std::to_string(c);
        channels.push_back({ZlibCrc32(TextBytes(name)), name,
                            anim_files::ChannelChunk({{1, anim_files::TrackChunk(1, moves)},
                                                      {2, anim_files::TrackChunk(2, turns)},
                                                      {3, anim_files::TrackChunk(1, scales)}})});
    }
    return anim_files::ClipFile(5, channels);
}

void LoadClip(benchmark::State& state, i32 runMode) {
    Kernel* kernel = Kernel::GetInstance();
    kernel->Init(runMode);
    const std::string bytes = BigClip();
    File file;
    OpenMemoryFile(file, bytes);
    AnimClip clip;
    clip.SetName(String("bench"));
    for (auto _ : state) {
        file.SetPosition(0);
        if (!clip.LoadFromFile(file)) {
            state.SkipWithError("clip did not load");
            break;
        }
        benchmark::DoNotOptimize(clip.GetLastKeyFrame());
    }
    clip.RemoveAllChannels();
    kernel->Shutdown();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void CopyClip(benchmark::State& state) {
    const std::string bytes = BigClip();
    std::vector<char> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

}  // namespace

static void Ours_LoadClip(benchmark::State& state) {
    LoadClip(state, 0);
}
BENCHMARK(Ours_LoadClip);

static void Peer_LoadClip(benchmark::State& state) {
    CopyClip(state);
}
BENCHMARK(Peer_LoadClip);

static void Ours_LoadClipClient(benchmark::State& state) {
    LoadClip(state, 1);
}
BENCHMARK(Ours_LoadClipClient);

static void Peer_LoadClipClient(benchmark::State& state) {
    CopyClip(state);
}
BENCHMARK(Peer_LoadClipClient);
