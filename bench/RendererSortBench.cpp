// Visible-set sorting: 10,000 opaque draw items (4 groups, 10 materials,
// 1,000 objects) sorted with the renderer's material-order comparator,
// against std::sort of one 64-bit key per item. Both copy the unsorted list
// first.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "support/BenchSize.h"

namespace {

// Builds one list of draw items and a parallel list of packed keys from the same random draws,
// then times sorting a copy of each. Both timed functions read the lists through a const reference
// to one function-local static, made by whichever function asks first, so neither can disturb the
// other's input. Only the function's own work vector is ever reordered.
struct Items {
    Items() {
        const std::size_t count = BenchSize(10000, 500);
        for (u32 i = 0; i < 10; ++i) {
            GFXMaterial* material = nullptr;
            GFXMaterial::Create(&material);
            materials.push_back(material);
        }
        for (u32 i = 0; i < 1000; ++i) {
            objects.push_back(factory.CreateObject(0, 0));
        }
        // A fixed seed gives the same items on every run. Taking remainders of the raw generator
        // output also avoids the standard distributions, whose results differ between libraries.
        std::mt19937 random(7);
        for (std::size_t i = 0; i < count; ++i) {
            DrawItem item = {};
            item.group = static_cast<u16>(127 + (random() % 4));
            item.material = materials[random() % materials.size()];
            item.object = objects[random() % objects.size()];
            item.subset = random() % 3;
            item.distanceSq = static_cast<float>(random() % 100000) * 0.01f;
            items.push_back(item);
            // Group descending, material, then the distance's bits.
            keys.push_back(static_cast<u64>(0xFFFF - item.group) << 48 |
                           static_cast<u64>(item.material->GetCreationSerial() & 0xFFFF) << 32 |
                           static_cast<u32>(item.distanceSq * 100.0f));
        }
    }
    ~Items() {
        for (Object* object : objects) {
            object->Release();
        }
        for (GFXMaterial* material : materials) {
            material->Release();
        }
    }
    // The destructor's body runs before members are destroyed, so the objects are released while
    // the factory that made them still exists.
    ObjectFactory factory;
    std::vector<GFXMaterial*> materials;
    std::vector<Object*> objects;
    std::vector<DrawItem> items;
    std::vector<u64> keys;
};

const Items& Data() {
    static const Items data;
    return data;
}

void Ours_SortOpaqueItems(benchmark::State& state) {
    const Items& data = Data();
    std::vector<DrawItem> work(data.items.size());
    for (auto _ : state) {
        // Sorting leaves work in order, so without a new copy each later iteration would time
        // already sorted input. The vector is sized before the loop, which keeps allocation out of
        // the timing.
        std::copy(data.items.begin(), data.items.end(), work.begin());
        // Turns the three-way result into the strict "less than" that std::sort requires: equal
        // items give 0 and so compare false both ways.
        std::sort(work.begin(), work.end(), [](const DrawItem& a, const DrawItem& b) {
            return Renderer::CompareOpaqueItemsByMaterial(&a, &b) < 0;
        });
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(Ours_SortOpaqueItems);

void Peer_SortOpaqueItems(benchmark::State& state) {
    const Items& data = Data();
    std::vector<u64> work(data.keys.size());
    for (auto _ : state) {
        std::copy(data.keys.begin(), data.keys.end(), work.begin());
        std::sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(Peer_SortOpaqueItems);

}  // namespace
