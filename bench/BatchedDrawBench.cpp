// Small-mesh batching on Mesa's software rasteriser, headless.
//
// BatchedBoxes: the renderer's opaque pass over 1,000 small boxes of one
// material (8 vertices, 36 indices each), merged into runs and drawn in 20
// GL draws, against raw GLES2 calls drawing each box on its own with the
// same program and uniforms: 1,000 draws. Both finish the GL queue every
// frame; the boxes are tiny so that submission is what is timed.
//
// ObjectPasses: 1,000 boxes at the same places under 10 materials, with
// batching off: one draw per object through the opaque pass, against the
// raw loop with each object's material colour. The "gl_calls" counters
// give the GL calls of one frame on each side.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstring>
#include <memory>
#include <vector>

#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/BenchSize.h"
#include "support/HeadlessDevice.h"
#include "support/GLHeadless.h"
#include "support/GLRecorder.h"
#include "support/KernelDoubles.h"
#include "support/ProgramBinders.h"

namespace {

using D = GFXDeviceGLES2;
constexpr u16 kSize = bench_headless::kWindowSize;

u32 BoxCount() {
    return static_cast<u32>(BenchSize(1000, 60));
}

// Emissive colours of the materials, one per material.
u32 MaterialColor(u32 index) {
    return 0x402010FFu + index * 0x10080400u;
}

// A started kernel with a headless device, the boxes as mesh instances of
// their own meshes and the renderer's opaque list over them.
struct Scene : bench_headless::HeadlessKernel {
    // Set 0: one material, batchable items. Set 1: ten materials, drawn one
    // object at a time, in material order as the opaque sort leaves them.
    Scene() {
        ok = Start();
        if (!ok) {
            return;
        }
        LitProgramPair::InstallTexts();
        for (u32 m = 0; m < 11 && ok; ++m) {
            GFXMaterial* made = nullptr;
            ok = GFXMaterial::Create(&made);
            if (ok) {
                made->SetEmissiveColor(m == 0 ? 0xC08040FFu : MaterialColor(m - 1));
                made->SetDiffuseColor(0x000000FF);
                materials.push_back(made);
            }
        }
        if (!ok) {
            return;
        }
        renderer = std::make_unique<Renderer>();
        renderer->device = Device();
        renderer->CreateBatchBuffers();
        for (u32 i = 0; i < BoxCount() && ok; ++i) {
            ok = AddBox(0, X(i), Y(i), materials[0], DrawItem::kKindBatchable);
        }
        for (u32 m = 0; m < 10 && ok; ++m) {
            for (u32 i = m; i < BoxCount() && ok; i += 10) {
                ok = AddBox(1, X(i), Y(i), materials[1 + m], 0);
            }
        }
        ok = ok && Device()->BindSpecialProgram(LitProgramPair::kLitKey, LitProgramPair::kLitKey, 0);
        if (ok) {
            program = D::Current->CurrentProgram;
            vertexLocations = D::Current->VertexUniformLocations;
        }
    }
    static float X(u32 i) { return -0.95f + 0.06f * static_cast<float>(i % 32); }
    static float Y(u32 i) { return -0.95f + 0.06f * static_cast<float>(i / 32); }
    // The renderer's opaque list holds the set's items.
    void UseSet(u32 set) {
        renderer->opaqueItems.Clear(false);
        for (const DrawItem& item : items[set]) {
            (void)renderer->opaqueItems.Add(item);
        }
        renderer->SetBatchingEnabled(set == 0);
    }
    ~Scene() {
        if (renderer != nullptr) {
            renderer->opaqueItems.Clear(true);
            renderer->ReleaseBatchBuffers();
            renderer.reset();
        }
        instances.clear();
        for (Object* object : objects) {
            object->Release();
        }
        for (const auto& set : meshes) {
            for (GFXMesh* mesh : set) {
                mesh->Release();
            }
        }
        for (GFXMaterial* material : materials) {
            material->Release();
        }
        Stop(GFXDevice::ClearSpecialProgramTexts);
    }

    bool AddBox(u32 set, float x, float y, GFXMaterial* material, u8 kind) {
        auto* mesh = static_cast<GFXMesh*>(ResourceFactory::GetInstance()->CreateTemporaryResource(2));
        if (mesh == nullptr) {
            return false;
        }
        meshes[set].push_back(mesh);
        if (!bench_headless::FillBoxSubset(mesh->AddSubset(), {x, y, 0.0f}, 0.02f, {0.0f, 0.0f, 1.0f})) {
            return false;
        }
        auto instance = std::make_unique<GFXMeshInstance>();
        instance->SetMesh(mesh);
        instance->SetSubsetMaterial(0, material);
        Object* object = ObjectFactory::GetCurrent()->CreateObject(0, 0);
        if (object == nullptr) {
            return false;
        }
        objects.push_back(object);
        const DrawItem item = {kind, 1, 0, object, material, instance.get(), 0, 1.0f, 0.5f, 1.0f};
        instances.push_back(std::move(instance));
        boxMaterials[set].push_back(material);
        items[set].push_back(item);
        return true;
    }
    void BeginFrame() const {
        GFXDevice* device = Device();
        device->BeginFrame(true, true, true);
        device->SetViewProjection(Matrix44::Identity(), nullptr);
        device->ProjectionMatrix = Matrix44::Identity();
        device->SetWorldMatrices(Matrix44::Identity(), nullptr);
    }

    bool ok = false;
    std::vector<GFXMaterial*> materials;
    std::unique_ptr<Renderer> renderer;
    std::vector<GFXMesh*> meshes[2];
    std::vector<GFXMaterial*> boxMaterials[2];  // per mesh
    std::vector<DrawItem> items[2];
    std::vector<std::unique_ptr<GFXMeshInstance>> instances;
    std::vector<Object*> objects;
    LitProgramPair binder;
    u32 program = 0;
    const i32* vertexLocations = nullptr;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// GL calls of one opaque pass, counted through a recorder that passes
// them on to the driver.
u32 CountPassCalls(Scene& scene) {
    GLRecorder recorder(GLRecorder::kDriver);
    recorder.KeepOnly({"gl"});
    // The calls that reach the driver, not those GLApi leaves out.
    recorder.KeepOnlyCallsReachingGL(true);
    scene.renderer->DrawOpaqueObjects(nullptr, true);
    return static_cast<u32>(recorder.Calls().size());
}

void RunOpaquePass(benchmark::State& state, u32 set) {
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no device");
        return;
    }
    scene.UseSet(set);
    GFXDevice* device = Scene::Device();
    device->SetProgramBinder(&scene.binder);
    scene.BeginFrame();
    for (auto _ : state) {
        scene.renderer->DrawOpaqueObjects(nullptr, true);
        glFinish();
    }
    state.counters["gl_calls"] = CountPassCalls(scene);
    device->SetProgramBinder(nullptr);
    device->ResetRenderState();
}

void Ours_BatchedBoxes(benchmark::State& state) {
    RunOpaquePass(state, 0);
}
BENCHMARK(Ours_BatchedBoxes)->Unit(benchmark::kMillisecond);

void Ours_ObjectPasses(benchmark::State& state) {
    RunOpaquePass(state, 1);
}
BENCHMARK(Ours_ObjectPasses)->Unit(benchmark::kMillisecond);

using bench_headless::Upload;

// Each box drawn on its own with its material's colour; returns the GL
// calls of one frame.
u32 RunRawDraws(benchmark::State& state, u32 set) {
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no device");
        return 0;
    }
    scene.BeginFrame();
    const i32* lv = scene.vertexLocations;
    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const float custom[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    u32 calls = 0;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    for (auto _ : state) {
        calls = 0;
        for (std::size_t i = 0; i < scene.meshes[set].size(); ++i) {
            const GFXMeshSubset* subset = scene.meshes[set][i]->GetSubset(0);
            const GFXVertexBuffer* vertices = subset->GetVertexBuffer();
            const GFXIndexBuffer* indices = subset->GetIndexBuffer();
            const u32 color = scene.boxMaterials[set][i]->GetEmissiveColor();
            const float emissive[4] = {static_cast<float>(color >> 24) / 255.0f,
                                       static_cast<float>((color >> 16) & 0xFF) / 255.0f,
                                       static_cast<float>((color >> 8) & 0xFF) / 255.0f, 1.0f};
            glUseProgram(scene.program);
            for (u32 r = 0; r < 4; ++r) {
                calls += Upload(lv, 7 + r, identity[r]);
                calls += Upload(lv, r, identity[r]);
            }
            for (u32 r = 0; r < 3; ++r) {
                calls += Upload(lv, 4 + r, identity[r]);
            }
            calls += Upload(lv, 37, emissive);
            calls += Upload(lv, D::kVPCustom0, custom);
            const u32 buffer = vertices->GetDeviceBuffer();
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            const u8* base = buffer != 0 ? nullptr : vertices->GetData();
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, base + 12);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, base);
            glEnableVertexAttribArray(0);
            const u32 elements = static_cast<u32>(indices->GetDeviceHandle());
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements);
            glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, elements != 0 ? nullptr : indices->GetData());
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            glDisableVertexAttribArray(1);
            glDisableVertexAttribArray(0);
            // useProgram, four bindings, four attribute calls, the draw and
            // two disables.
            calls += 1 + 4 + 4 + 1 + 2;
        }
        glFinish();
    }
    // GL was called directly: GLApi must not trust what it last set.
    GLApi::ForgetState();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    Scene::Device()->ResetRenderState();
    return calls;
}

void Peer_BatchedBoxes(benchmark::State& state) {
    state.counters["gl_calls"] = RunRawDraws(state, 0);
}
BENCHMARK(Peer_BatchedBoxes)->Unit(benchmark::kMillisecond);

void Peer_ObjectPasses(benchmark::State& state) {
    state.counters["gl_calls"] = RunRawDraws(state, 1);
}
BENCHMARK(Peer_ObjectPasses)->Unit(benchmark::kMillisecond);

}  // namespace
