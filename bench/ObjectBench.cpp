// Object::UpdateTransformHierarchy over 10,000 objects in chains 4 deep,
// every root moved each pass, against glm computing the same local and
// global matrices (translation * rotation * scale, parent * local) over
// plain arrays. Ours also notifies and recomputes the bounds it must.

#include <benchmark/benchmark.h>

#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/BenchSize.h"
#include "support/MemoryFile.h"

namespace {

// Times two jobs against plain counterparts: moving the root of each four-level chain and updating
// the objects below it, set against glm matrix products over flat arrays, and reading a block of
// identical saved records, set against copying its bytes. Both sides of a pair take their counts
// from the same helper, so their items-per-second figures compare directly. Building, saving and
// allocation happen before the timing loops. Objects are released while the factory that made them
// is still alive.
constexpr u32 kDepth = 4;

// Counts chains, not objects: 10000 / 4 asks for 2,500 chains, and callers multiply by kDepth to
// get back to 10,000 objects.
u32 ChainCount() {
    return static_cast<u32>(BenchSize(10000 / kDepth, 64));
}

struct Forest {
    Forest() {
        const u32 chains = ChainCount();
        for (u32 i = 0; i < chains; ++i) {
            Object* parent = factory.CreateObject(Object::kAttributeGroup, 0);
            roots.push_back(parent);
            for (u32 d = 1; d < kDepth; ++d) {
                // Levels 1 and 2 must be groups because the next turn adds a child to them; level
                // 3 ends the chain and gets no attributes.
                Object* child = factory.CreateObject(d + 1 < kDepth ? static_cast<u32>(Object::kAttributeGroup) : 0u, 0);
                child->GetTransform().SetTranslation({1.0f, 0.5f, 0.0f}, Transform::kSpaceParent);
                // A turn of 45 degrees about Y in x, y, z, w order: sin 22.5 = 0.3826834 and cos
                // 22.5 = 0.9238795.
                child->GetTransform().SetRotation({0.0f, 0.3826834f, 0.0f, 0.9238795f}, Transform::kSpaceParent);
                parent->GetGroupAttributes()->AddChild(child, false, -1);
                // The group's own reference keeps the child alive from here on, and the next turn
                // still uses the pointer as parent.
                child->Release();
                parent = child;
            }
        }
    }
    // Releasing the roots is enough, since the constructor kept no reference to the lower levels.
    // The factory member outlives this body.
    ~Forest() {
        for (Object* root : roots) {
            root->Release();
        }
    }
    ObjectFactory factory;
    std::vector<Object*> roots;
};

}  // namespace

static void Ours_TransformHierarchy(benchmark::State& state) {
    Forest forest;
    float x = 0.0f;
    for (auto _ : state) {
        x += 0.001f;
        bool moved = false;
        for (Object* root : forest.roots) {
            root->GetTransform().SetTranslation({x, 0.0f, 0.0f}, Transform::kSpaceParent);
            // The call stands left of || so that it runs for each root; the other way round, the
            // first true would skip the remaining chains.
            moved = root->UpdateTransformHierarchy(false) || moved;
        }
        benchmark::DoNotOptimize(moved);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * ChainCount() * kDepth);
}
BENCHMARK(Ours_TransformHierarchy);

static void Peer_TransformHierarchy(benchmark::State& state) {
    const u32 count = ChainCount() * kDepth;
    std::vector<glm::vec3> translation(count, glm::vec3(1.0f, 0.5f, 0.0f));
    // glm takes w first, so this is the same turn as the one given to the children in Forest.
    std::vector<glm::quat> rotation(count, glm::quat(0.9238795f, 0.0f, 0.3826834f, 0.0f));
    std::vector<glm::vec3> scale(count, glm::vec3(1.0f));
    std::vector<glm::mat4> global(count);
    float x = 0.0f;
    for (auto _ : state) {
        x += 0.001f;
        for (u32 i = 0; i < count; i += kDepth) {
            translation[i] = glm::vec3(x, 0.0f, 0.0f);
            for (u32 d = 0; d < kDepth; ++d) {
                const u32 n = i + d;
                // Scaling the three rotation columns and then writing the translation column gives
                // translation * rotation * scale without two full matrix products.
                glm::mat4 local = glm::mat4_cast(rotation[n]);
                local[0] *= scale[n].x;
                local[1] *= scale[n].y;
                local[2] *= scale[n].z;
                local[3] = glm::vec4(translation[n], 1.0f);
                // A chain lies in consecutive slots, so the parent's global matrix was finished
                // one turn earlier. The d == 0 test also keeps n - 1 from wrapping below zero at
                // the first root.
                global[n] = d == 0 ? local : global[n - 1] * local;
            }
        }
        benchmark::DoNotOptimize(global.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}
BENCHMARK(Peer_TransformHierarchy);

// Object::Load of 10,000 small records (a plain object each) from one file
// in memory, against std::memcpy of the same bytes.

namespace {

// Saves one object and repeats its bytes count times, so that Load can be called back to back on
// the result.
std::string SmallRecords(u32 count) {
    ObjectFactory factory;
    Object* object = factory.CreateObject(0, 0);
    object->SetID(5);
    object->GetTransform().SetTranslation({1.0f, 2.0f, 3.0f}, Transform::kSpaceParent);
    File file;
    OpenMemoryFile(file, "");
    object->Save(file);
    object->Release();
    const std::string record = MemoryFileBytes(file);
    std::string bytes;
    bytes.reserve(record.size() * count);
    for (u32 i = 0; i < count; ++i) {
        bytes += record;
    }
    return bytes;
}

u32 RecordCount() {
    return static_cast<u32>(BenchSize(10000, 64));
}

}  // namespace

static void Ours_LoadRecords(benchmark::State& state) {
    const u32 count = RecordCount();
    const std::string bytes = SmallRecords(count);
    ObjectFactory factory;
    Object* object = factory.CreateObject(0, 0);
    File file;
    OpenMemoryFile(file, bytes);
    for (auto _ : state) {
        // A pass reads all count records, so the next one has to start again from the first byte.
        file.SetPosition(0);
        for (u32 i = 0; i < count; ++i) {
            object->Load(file);
        }
        benchmark::DoNotOptimize(object->GetID());
    }
    object->Release();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}
BENCHMARK(Ours_LoadRecords);

static void Peer_LoadRecords(benchmark::State& state) {
    const u32 count = RecordCount();
    const std::string bytes = SmallRecords(count);
    // Allocated ahead of the loop so that the timing covers the copy alone.
    std::vector<char> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}
BENCHMARK(Peer_LoadRecords);
