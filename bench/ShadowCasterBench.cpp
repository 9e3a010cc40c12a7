// Choosing the shadow casters of one directional light in one view.
//
// CollectCasters: 10,000 box objects over 20 meshes, spread above, inside
// and beside the view; the light shines straight down. Ours: the shadow
// manager's caster collection (screen size, centre in the view, camera in
// the box, sphere swept along the light against the view, then the sort
// that puts casters sharing a mesh together). Peer: the same tests over a
// std::vector of the objects' boxes and spheres, then std::sort by (group,
// mesh). The "casters" counter gives the casters kept on each side.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererShadows.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/BenchSize.h"
#include "support/KernelDoubles.h"

namespace {

constexpr u32 kMeshes = 20;
constexpr float kSweep = 1000.0f;

u32 CasterCount() {
    return static_cast<u32>(BenchSize(10000, 500));
}

// The view: x and y within [-100, 100], z from -100 to 900, seen from
// (0, 0, -101) along +z.
const Plane kPlanes[6] = {{-1, 0, 0, 100}, {1, 0, 0, 100}, {0, 1, 0, 100},
                          {0, -1, 0, 100}, {0, 0, -1, 900}, {0, 0, 1, 100}};
const Vector3 kEye = {0.0f, 0.0f, -101.0f};
const Vector3 kDown = {0.0f, -1.0f, 0.0f};

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, GFXDevice); }
};

// A started kernel (no driver: nothing is drawn), the renderer's shadow
// manager and the caster candidates.
struct World {
    World() {
        ok = Kernel::GetInstance()->Init(0);
        if (!ok) {
            return;
        }
        renderer = std::make_unique<Renderer>();
        shadows = renderer->shadows;
        for (u32 p = 0; p < 6; ++p) {
            shadows->cameraPlanes[p] = kPlanes[p];
        }
        shadows->cameraPosition = kEye;
        shadows->cameraProjectionScale = 1.0f;
        shadows->minScreenSize = 0.005f;
        for (u32 m = 0; m < kMeshes; ++m) {
            GFXMesh* mesh = MEM_NEW(kMemoryTagMeshes, GFXMesh);
            mesh->SetBoundingBox({{-1, -1, -1}, {1, 1, 1}});
            (void)mesh->AddSubset();
            meshes.push_back(mesh);
        }
        // A grid of boxes: x across three view widths, y from below the
        // view to well above it, z along the view.
        const u32 count = CasterCount();
        for (u32 i = 0; i < count; ++i) {
            Object* o = ObjectFactory::GetCurrent()->CreateObject(Object::kAttributeShape, 0);
            auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
            (void)shape->SetMesh(meshes[(i * 7) % kMeshes]);
            const float x = -300.0f + 600.0f * static_cast<float>(i % 25) / 24.0f;
            const float y = -150.0f + 1400.0f * static_cast<float>((i / 25) % 20) / 19.0f;
            const float z = -50.0f + 900.0f * static_cast<float>(i / 500) / 19.0f;
            o->GetTransform().SetTranslation({x, y, z}, Transform::kSpaceGlobal);
            o->GetTransform().SetScale({2.0f, 2.0f, 2.0f});
            o->UpdateTransformHierarchy(true);
            o->UpdateBoundingBox();
            objects.push_back(o);
            (void)shadows->casters.Add(o);
        }
        record = new ShadowLightRecord();
        record->kind = ShadowLightRecord::kKindDirectional;
        record->direction = kDown;
        (void)shadows->records.Add(record);
    }
    ~World() {
        if (renderer != nullptr) {
            shadows->ClearLists();
            renderer.reset();
        }
        for (Object* o : objects) {
            o->Release();
        }
        for (GFXMesh* mesh : meshes) {
            mesh->Release();
        }
        Kernel::GetInstance()->Shutdown();
    }

    Maker maker;
    kernel_doubles::ScopedServiceMaker installed{&maker};
    bool ok = false;
    std::unique_ptr<Renderer> renderer;
    RendererShadows* shadows = nullptr;
    ShadowLightRecord* record = nullptr;
    std::vector<GFXMesh*> meshes;
    std::vector<Object*> objects;
};

World& TheWorld() {
    static World world;
    return world;
}

void Ours_CollectCasters(benchmark::State& state) {
    World& world = TheWorld();
    if (!world.ok) {
        state.SkipWithError("no kernel");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.shadows->CollectCasters(0));
    }
    state.counters["casters"] = world.record->casterObjects.GetCount();
}
BENCHMARK(Ours_CollectCasters)->Unit(benchmark::kMicrosecond);

// The peer's copy of what the tests read.
struct Candidate {
    Object* object;
    Vector3 min;
    Vector3 max;
    Vector3 centre;  // of the sphere
    float radius;
    u32 mesh;
    u32 group;
};

struct Kept {
    Object* object;
    u32 group;
    u32 mesh;
};

float Distance(const Plane& p, const Vector3& v) {
    return p.a * v.x + p.b * v.y + p.c * v.z + p.d;
}

bool Relevant(const Candidate& c) {
    const Vector3 mid = {(c.min.x + c.max.x) * 0.5f, (c.min.y + c.max.y) * 0.5f, (c.min.z + c.max.z) * 0.5f};
    bool inside = true;
    for (const Plane& p : kPlanes) {
        if (!(Distance(p, mid) >= 0.0f)) {
            inside = false;
            break;
        }
    }
    if (inside) {
        return true;
    }
    if (kEye.x >= c.min.x && kEye.x <= c.max.x && kEye.y >= c.min.y && kEye.y <= c.max.y && kEye.z >= c.min.z &&
        kEye.z <= c.max.z) {
        return true;
    }
    const Vector3 end = {c.centre.x + kDown.x * kSweep, c.centre.y + kDown.y * kSweep, c.centre.z + kDown.z * kSweep};
    const float r2 = c.radius * c.radius;
    for (const Plane& p : kPlanes) {
        const float f = Distance(p, c.centre);
        const float g = Distance(p, end);
        if (f * g > r2 && (std::fabs(g) < std::fabs(f) ? g : f) < -c.radius) {
            return false;
        }
    }
    return true;
}

void Peer_CollectCasters(benchmark::State& state) {
    World& world = TheWorld();
    if (!world.ok) {
        state.SkipWithError("no kernel");
        return;
    }
    std::vector<Candidate> candidates;
    for (Object* o : world.objects) {
        const Box& box = o->GetBoundingBox();
        const Sphere& sphere = o->GetBoundingSphere();
        const auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
        const GFXMesh* mesh = shape->GetMeshInstance()->GetMesh();
        const u32 index = static_cast<u32>(std::find(world.meshes.begin(), world.meshes.end(), mesh) -
                                           world.meshes.begin());
        candidates.push_back({o, box.min, box.max, sphere.center, sphere.radius, index, 1});
    }
    const float minScreenSize = world.shadows->minScreenSize;
    std::vector<Kept> kept;
    kept.reserve(candidates.size());
    for (auto _ : state) {
        kept.clear();
        for (const Candidate& c : candidates) {
            const Vector3 d = {c.max.x - c.min.x, c.max.y - c.min.y, c.max.z - c.min.z};
            const Vector3 m = {(c.min.x + c.max.x) * 0.5f - kEye.x, (c.min.y + c.max.y) * 0.5f - kEye.y,
                               (c.min.z + c.max.z) * 0.5f - kEye.z};
            const float distance = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
            float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) * (distance < 1e-6f ? 0.0f : 1.0f / distance);
            s = s > 0.0f ? std::min(s, 1.0f) : 0.0f;
            if (s > minScreenSize && Relevant(c)) {
                kept.push_back({c.object, c.group, c.mesh});
            }
        }
        std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
            return a.group != b.group ? a.group < b.group : a.mesh < b.mesh;
        });
        benchmark::DoNotOptimize(kept.data());
    }
    state.counters["casters"] = static_cast<double>(kept.size());
}
BENCHMARK(Peer_CollectCasters)->Unit(benchmark::kMicrosecond);

}  // namespace
