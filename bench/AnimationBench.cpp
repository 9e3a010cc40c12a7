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
//
// ApplySkeleton: AnimController::ApplySkeleton of two weighted layers onto
// a 64-joint pose from baked clips, against the same per-keyframe samples
// read from flat arrays and blended with glm::mix and glm::slerp.
//
// Advance: AnimController::Advance of 1,000 controllers x 8 layers in every
// playback mode, against a std::vector loop doing the same mode arithmetic
// on plain floats.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeletonPose.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/HighLevel/Animation/AnimTrack.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/AnimFileWriter.h"
#include "support/BenchSize.h"
#include "support/ByteHelpers.h"
#include "support/MemoryFile.h"

namespace {

// Times the engine's animation code in the Ours_ functions against Peer_ functions that do like
// work on glm, std or plain-float data. Inputs are built before each timed loop starts, and both
// sides of a pair report the same count of items or bytes, so their rates can be compared
// directly. The rotation keys are built once and shared, while clip bytes, skeleton scenes and
// controllers are made anew on each call of a benchmark function. Layer state in the Advance pair
// carries over from one iteration to the next. Only the clip loading starts and shuts down the
// kernel.
constexpr u32 kKeyCount = 1000;
// Gaps between keys make most queries fall between two keys, so the interpolation is timed as well
// as the search.
constexpr u32 kKeySpacing = 3;
constexpr u32 kQueryCount = 4096;

// One set of keys in two forms: the engine track, and parallel arrays where values[i] belongs to
// keyFrames[i]. Both sides must read the same keys and queries for the comparison to hold, so a
// key added to one form has to go into the other.
struct Rotations {
    AnimTrack track;
    std::vector<u32> keyFrames;
    std::vector<glm::quat> values;
    std::vector<float> queries;

    Rotations() {
        // The fixed seed gives the same keys and queries on each run with the same standard
        // library.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> component(-1.0f, 1.0f);
        track.SetKeyType(AnimTrack::kKeyQuaternion);
        for (u32 i = 0; i < kKeyCount; ++i) {
            Quaternion q = {component(random), component(random), component(random), component(random)};
            q.Normalize();
            track.InsertQuaternionKey(i * kKeySpacing, q);
            keyFrames.push_back(i * kKeySpacing);
            // glm::quat takes w first, while the engine's Quaternion is filled as x, y, z, w.
            values.emplace_back(q.w, q.x, q.y, q.z);
        }
        // Keys lie at 0, 3, ... 2997 and queries run from -2 up to 3002, so a few fall before the
        // first key or after the last and exercise the clamped ends too.
        std::uniform_real_distribution<float> at(-2.0f, static_cast<float>(kKeyCount * kKeySpacing) + 2.0f);
        for (u32 i = 0; i < kQueryCount; ++i) {
            queries.push_back(at(random));
        }
    }
};

// The function-local static is built on the first call and then reused, so the two rotation
// benchmarks see identical data. Both call this before their timed loop.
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
            // Summing one component and handing the sum to DoNotOptimize keeps the evaluations
            // from being optimised away as unused.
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
            // Finds the first key strictly after the query. For 4.5 that is keyframe 6 at index 2,
            // so the pair is keys 3 and 6 and the factor is (4.5 - 3) / 3 = 0.5. A query exactly
            // on keyframe 3 also lands on that pair, with factor 0.
            const auto upper = std::upper_bound(r.keyFrames.begin(), r.keyFrames.end(), at,
                                                [](float x, u32 k) { return x < static_cast<float>(k); });
            glm::quat q;
            // Before the first key there is no b - 1 to read, so the first value is held.
            if (upper == r.keyFrames.begin()) {
                q = r.values.front();
            } else if (upper == r.keyFrames.end()) {
                // At or past the last keyframe, 2997, there is no later key to blend with, so the
                // last value is held.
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
            // Sine and cosine of one angle give a unit quaternion about the Y axis, so no
            // normalising is needed.
            const float s = std::sin(f * 0.01f);
            const float w = std::cos(f * 0.01f);
            turns += anim_files::Key(k, {0.0f, s, 0.0f, w});
            scales += anim_files::Key(k, {1.0f + f * 0.001f, 1.0f, 1.0f});
        }
        const std::string name = "Joint" + std::to_string(c);
        // The channel is keyed by the CRC of its name. Chunk 2 holds the four-component rotation
        // keys and so takes track type 2, while translation and scale hold three components and
        // take type 1.
        channels.push_back({ZlibCrc32(TextBytes(name)), name,
                            anim_files::ChannelChunk({{1, anim_files::TrackChunk(1, moves)},
                                                      {2, anim_files::TrackChunk(2, turns)},
                                                      {3, anim_files::TrackChunk(1, scales)}})});
    }
    return anim_files::ClipFile(5, channels);
}

// Loads one in-memory clip over and over into the same AnimClip. The kernel is started before the
// first load because the run mode decides whether the load also bakes.
void LoadClip(benchmark::State& state, i32 runMode) {
    Kernel* kernel = Kernel::GetInstance();
    kernel->Init(runMode);
    const std::string bytes = BigClip();
    File file;
    OpenMemoryFile(file, bytes);
    AnimClip clip;
    clip.SetName(String("bench"));
    for (auto _ : state) {
        // A load reads on from the file's position, so each iteration has to rewind or the second
        // load would start at the end of the data.
        file.SetPosition(0);
        if (!clip.LoadFromFile(file)) {
            state.SkipWithError("clip did not load");
            // SkipWithError does not leave a range-based benchmark loop by itself, hence the
            // break. The clean-up below still runs.
            break;
        }
        benchmark::DoNotOptimize(clip.GetLastKeyFrame());
    }
    // The clip is a local and is destroyed only on return, after Shutdown, so its channels are
    // dropped here while the kernel is still up.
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
        // Makes the compiler treat the copied bytes as observed; otherwise the memcpy could be
        // removed or merged across iterations.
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
    // The run mode has no bearing on a plain copy, so this is the same work as Peer_LoadClip.
    CopyClip(state);
}
BENCHMARK(Peer_LoadClipClient);

namespace {

constexpr u32 kJointCount = 64;
constexpr u32 kBlendLayers = 2;
constexpr u32 kClipFrames = 120;

// Per layer and joint, the value at every keyframe: what both sides read.
struct JointSamples {
    // The index is the keyframe itself. Keyframes 0 to kClipFrames are both included, so each
    // vector holds 121 entries.
    std::vector<glm::vec3> translations;
    std::vector<glm::quat> rotations;
    std::vector<glm::vec3> scales;
};

// A skinned 64-joint object with one clip per blend layer, plus the same motion flattened into
// samples. The constructor goes from skeleton to mesh to object, then from clips to bank to
// controller, and drops its own reference to each resource once the next holder has been given it.
struct SkeletonScene {
    Object owner;
    // Not owned: it points into the mesh instance held by the owner's shape attributes, so it is
    // good only while owner keeps that mesh.
    GFXSkeletonPose* pose = nullptr;
    std::vector<JointSamples> samples;  // layer * kJointCount + joint

    SkeletonScene() {
        GFXSkeleton* skeleton = MEM_NEW(kMemoryTagMeshes, GFXSkeleton);
        std::vector<std::string> names;
        for (u32 j = 0; j < kJointCount; ++j) {
            names.push_back("Joint" + std::to_string(j));
            // Joints are identified by the CRC of their name, and the clips below name their
            // channels from the same list, which is what ties a channel to its joint.
            const u32 crc = CRC32::Compute(static_cast<u32>(names[j].size()), names[j].data(), 0);
            skeleton->AddJoint({crc, {0.0f, 1.0f, 0.0f}, Quaternion::Identity(), {1.0f, 1.0f, 1.0f}});
        }
        GFXMesh* mesh = MEM_NEW(kMemoryTagMeshes, GFXMesh);
        mesh->SetFlags(GFXMesh::kFlagSkinned);
        mesh->SetSkeleton(skeleton);
        skeleton->Release();
        owner.CreateAttributes(Object::kAttributeShape, false);
        auto* shape = static_cast<ObjectShapeAttributes*>(owner.GetAttributes(Object::kAttributeShape));
        shape->SetMesh(mesh);
        mesh->Release();
        pose = shape->GetMeshInstance()->GetSkeletonPose();

        AnimBank* bank = static_cast<AnimBank*>(AnimBank::Create());
        samples.resize(kBlendLayers * kJointCount);
        for (u32 layer = 0; layer < kBlendLayers; ++layer) {
            AnimClip* clip = static_cast<AnimClip*>(AnimClip::Create());
            for (u32 j = 0; j < kJointCount; ++j) {
                clip->AddChannelByName(String(names[j].c_str()));
                AnimChannel* channel = clip->GetChannel(AnimClip::ChannelKeyOf(String(names[j].c_str())));
                // Kind 1 is translation, 2 rotation and 3 scale. Only rotation uses quaternion
                // keys, and the key type is set before any key is inserted.
                for (u32 kind = 1; kind <= 3; ++kind) {
                    channel->AddTrack(kind);
                    channel->GetSourceTrack(kind)->SetKeyType(kind == 2 ? AnimTrack::kKeyQuaternion
                                                                        : AnimTrack::kKeyVector3);
                }
                // Keys every 4 keyframes, different for each joint and layer.
                for (u32 k = 0; k <= kClipFrames; k += 4) {
                    // Offsets keep joints and layers apart: keyframe 8 of joint 2 in layer 1 gives
                    // 8 + 6 + 7 = 21. The last key falls on keyframe 120, so no sample lies beyond
                    // the keys.
                    const float f = static_cast<float>(k + j * 3 + layer * 7);
                    channel->GetSourceTrack(1)->InsertVector3Key(k, {f, f * 0.5f, -f});
                    channel->GetSourceTrack(2)->InsertQuaternionKey(
                        k, {0.0f, std::sin(f * 0.02f), 0.0f, std::cos(f * 0.02f)});
                    channel->GetSourceTrack(3)->InsertVector3Key(k, {1.0f + f * 0.001f, 1.0f, 1.0f});
                }
            }
            // The range is updated and the channels baked only after all keys are in; a key
            // inserted later would not be in the baked data that ApplySkeleton is meant to time.
            clip->UpdateKeyFrameRange();
            clip->BakeChannels();
            for (u32 j = 0; j < kJointCount; ++j) {
                const AnimChannel* channel = clip->GetChannel(AnimClip::ChannelKeyOf(String(names[j].c_str())));
                JointSamples& out = samples[layer * kJointCount + j];
                for (u32 k = 0; k <= kClipFrames; ++k) {
                    Vector3 t;
                    Quaternion q;
                    Vector3 sc;
                    // Samples come from the source tracks at each whole keyframe, also between
                    // keys: keyframe 6 is interpolated from keys 4 and 8. The peer therefore does
                    // no key search, only the blending.
                    channel->GetSourceTrack(1)->EvaluateVector3(static_cast<float>(k), t);
                    channel->GetSourceTrack(2)->EvaluateQuaternion(static_cast<float>(k), q);
                    channel->GetSourceTrack(3)->EvaluateVector3(static_cast<float>(k), sc);
                    out.translations.emplace_back(t.x, t.y, t.z);
                    out.rotations.emplace_back(q.w, q.x, q.y, q.z);
                    out.scales.emplace_back(sc.x, sc.y, sc.z);
                }
            }
            // The clip's index in the bank equals its layer number, which SetCurrentClip(layer,
            // layer) relies on below.
            bank->SetClip(layer, clip);
            clip->Release();
        }
        AnimController* controller = owner.CreateAnimController();
        controller->SetAnimBank(bank);
        bank->Release();
        for (u32 layer = 0; layer < kBlendLayers; ++layer) {
            controller->SetCurrentClip(layer, layer);
            // Equal weights on both layers are what the peer's fixed blend factor of 0.5 mirrors.
            // Changing one weight means changing that factor as well.
            controller->SetPlaybackWeight(layer, 1.0f);
        }
    }
};

}  // namespace

static void Ours_ApplySkeleton(benchmark::State& state) {
    SkeletonScene scene;
    AnimController* controller = scene.owner.GetAnimController();
    u32 frame = 0;
    for (auto _ : state) {
        // Steps 1, 2, ... 120, 0, so it stays on whole keyframes inside the clip and inside the
        // sample arrays. The peer walks the same sequence.
        frame = frame == kClipFrames ? 0 : frame + 1;
        for (u32 layer = 0; layer < kBlendLayers; ++layer) {
            controller->SetPlaybackKeyFrame(layer, static_cast<float>(frame));
        }
        controller->ApplySkeleton(1.0f / 60.0f, true);
        benchmark::DoNotOptimize(scene.pose->GetJoint(kJointCount - 1).translation.x);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kJointCount);
}
BENCHMARK(Ours_ApplySkeleton);

static void Peer_ApplySkeleton(benchmark::State& state) {
    SkeletonScene scene;
    std::vector<glm::vec3> translations(kJointCount);
    std::vector<glm::quat> rotations(kJointCount);
    std::vector<glm::vec3> scales(kJointCount);
    u32 frame = 0;
    for (auto _ : state) {
        frame = frame == kClipFrames ? 0 : frame + 1;
        for (u32 j = 0; j < kJointCount; ++j) {
            const JointSamples& a = scene.samples[j];
            // Layer 1 starts kJointCount entries in, so joint 5 is at samples[5] and samples[69].
            // The loop blends exactly two layers and would ignore more if kBlendLayers grew.
            const JointSamples& b = scene.samples[kJointCount + j];
            translations[j] = glm::mix(a.translations[frame], b.translations[frame], 0.5f);
            rotations[j] = glm::slerp(a.rotations[frame], b.rotations[frame], 0.5f);
            scales[j] = glm::mix(a.scales[frame], b.scales[frame], 0.5f);
        }
        benchmark::DoNotOptimize(translations.data());
        benchmark::DoNotOptimize(rotations.data());
        benchmark::DoNotOptimize(scales.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kJointCount);
}
BENCHMARK(Peer_ApplySkeleton);

namespace {

constexpr u32 kControllerCount = 1000;

// Layer l of controller c: mode by position, a range and a speed of its own.
struct LayerSetup {
    u32 mode;
    u32 begin;
    u32 end;
    float current;
    float speed;
};

// Derives a repeatable setup from the layer's overall index. With 8 layers, controller 1 and layer
// 2 give i = 10: mode 0, range 3 to 50, current 20, speed 30. Begin is at most 6, current 10 to 29
// and end at least 40, so a layer always starts strictly inside its range.
LayerSetup SetupOf(u32 c, u32 l) {
    const u32 i = c * AnimController::kLayerCount + l;
    return {i % 5, i % 7, 40 + i % 50, static_cast<float>(10 + i % 20), 20.0f + static_cast<float>(i % 60)};
}

// The state one layer needs, with the range kept as floats so it compares directly with current.
// In flags, 0x1 means mode 4 is moving forward, 0x2 is set on a layer resting at its limit, and
// 0x8 decides whether that happens.
struct PlainLayer {
    float current;
    float speed;
    float begin;
    float end;
    u32 mode;
    u8 flags;
};

}  // namespace

static void Ours_Advance(benchmark::State& state) {
    std::vector<std::unique_ptr<AnimController>> controllers;
    for (u32 c = 0; c < kControllerCount; ++c) {
        controllers.push_back(std::make_unique<AnimController>());
        AnimController& controller = *controllers.back();
        for (u32 l = 0; l < AnimController::kLayerCount; ++l) {
            // Same source as the peer's layers, so both sides start from equal modes, ranges and
            // speeds.
            const LayerSetup s = SetupOf(c, l);
            controller.SetPlaybackMode(l, s.mode);
            controller.SetPlaybackKeyFrameEnd(l, s.end);
            controller.SetPlaybackKeyFrameBegin(l, s.begin);
            controller.SetPlaybackKeyFrame(l, s.current);
            controller.SetPlaybackSpeed(l, s.speed);
        }
    }
    for (auto _ : state) {
        for (const auto& controller : controllers) {
            controller->Advance(1.0f / 60.0f);
        }
        benchmark::DoNotOptimize(controllers.back()->GetLayer(7)->currentKeyFrame);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kControllerCount * AnimController::kLayerCount);
}
BENCHMARK(Ours_Advance);

static void Peer_Advance(benchmark::State& state) {
    std::vector<PlainLayer> layers;
    for (u32 c = 0; c < kControllerCount; ++c) {
        for (u32 l = 0; l < AnimController::kLayerCount; ++l) {
            const LayerSetup s = SetupOf(c, l);
            // 0xD sets bits 0x1, 0x4 and 0x8: mode 4 starts forward, and a layer that comes to
            // rest gets 0x2. Bit 0x4 is not read in this loop.
            layers.push_back({s.current, s.speed, static_cast<float>(s.begin), static_cast<float>(s.end), s.mode, 0xD});
        }
    }
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        for (PlainLayer& layer : layers) {
            // Speed is in keyframes per second: 30 at 1/60 s moves half a keyframe.
            const float step = dt * layer.speed;
            float& current = layer.current;
            switch (layer.mode) {
                case 0:
                    // The exact float compare works because std::min below stores end itself. From
                    // 49.8 with step 0.5 and end 50, one pass lands on 50 and the next takes this
                    // branch. Layers are never reset, so after enough iterations modes 0 and 1
                    // only run their resting branch.
                    if (current == layer.end) {
                        layer.flags = (layer.flags & 0x8) != 0 ? (layer.flags | 0x2) : (layer.flags & ~0x2);
                    } else {
                        current = std::min(current + step, layer.end);
                    }
                    break;
                case 1:
                    // Mirror of mode 0: plays backwards and rests on begin, which std::max stores
                    // exactly.
                    if (current == layer.begin) {
                        layer.flags = (layer.flags & 0x8) != 0 ? (layer.flags | 0x2) : (layer.flags & ~0x2);
                    } else {
                        current = std::max(current - step, layer.begin);
                    }
                    break;
                case 2:
                    current += step;
                    // Looping drops the overshoot: 50.3 with end 50 restarts at begin, not at
                    // begin + 0.3. Landing exactly on end wraps too.
                    if (current >= layer.end) {
                        current = layer.begin;
                    }
                    break;
                case 3:
                    current -= step;
                    // Backward loop, again without carrying the overshoot; reaching begin exactly
                    // jumps to end.
                    if (current <= layer.begin) {
                        current = layer.end;
                    }
                    break;
                case 4:
                    if ((layer.flags & 0x1) != 0) {
                        current += step;
                        if (current >= layer.end) {
                            layer.flags &= ~0x1;
                            // Ping-pong reflects the overshoot: 50.3 with end 50 becomes 49.7, now
                            // moving back. One reflection is enough because a step is at most 79 /
                            // 60, about 1.3 keyframes, while the shortest possible range is 34.
                            current = layer.end - (current - layer.end);
                        }
                    } else {
                        current -= step;
                        if (current <= layer.begin) {
                            layer.flags |= 0x1;
                            current = layer.begin + (layer.begin - current);
                        }
                    }
                    break;
                // Not reached with these setups, as the mode is i % 5.
                default:
                    break;
            }
        }
        benchmark::DoNotOptimize(layers.back().current);
    }
    // Counts layers rather than controllers, as the engine side does.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kControllerCount * AnimController::kLayerCount);
}
BENCHMARK(Peer_Advance);
