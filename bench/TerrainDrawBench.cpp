// Terrain chunks on Mesa's software rasteriser, headless.
//
// TerrainChunks: the renderer's terrain pass over 256 chunks (a 16 x 16
// grid of small textured quads, each its own shape object and draw
// record), against raw GLES2 calls drawing each chunk with the same
// program, uniforms and texture: 256 draws on both sides. Both finish the
// GL queue every frame; the chunks are small so that submission is what
// is timed. The "gl_calls" counters give the GL calls of one frame.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstring>
#include <memory>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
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
constexpr u32 kSide = 16;
constexpr float kStep = 2.0f / kSide;
constexpr u32 kTextures = 4;

u32 ChunkCount() {
    return static_cast<u32>(BenchSize(kSide * kSide, 32));
}

// A started kernel with a headless device, a scene whose terrain has the
// chunks, and the renderer over it.
struct World : bench_headless::HeadlessKernel {
    World() {
        ok = Start();
        if (!ok) {
            return;
        }
        LitProgramPair::InstallTexts();
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        ok = scene->CreateTerrain() && MakeMesh() && MakeTextures();
        Terrain* terrain = ok ? scene->GetTerrain() : nullptr;
        for (u32 i = 0; i < ChunkCount() && ok; ++i) {
            const Vector3 corner = {-1.0f + kStep * static_cast<float>(i % kSide),
                                    -1.0f + kStep * static_cast<float>(i / kSide), 0.0f};
            const i32 index = terrain->AddChunk({corner, {corner.x + kStep, corner.y + kStep, 0.01f}});
            Object* o = factory.CreateObject(Object::kAttributeShape, 0);
            ok = index >= 0 && o != nullptr;
            if (!ok) {
                break;
            }
            objects.push_back(o);
            auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
            ok = shape->SetMesh(mesh);
            o->SetStateFlag(Object::kStateVisible, true);
            o->GetTransform().SetTranslation(corner, Transform::kSpaceGlobal);
            o->UpdateTransformHierarchy(true);
            o->UpdateBoundingBox();
            terrain->SetChunkObject(static_cast<u32>(index), o);
            Terrain::ChunkDrawRecord record;
            record.chunk = static_cast<u32>(index);
            record.colourTexture = textures[i % kTextures];
            terrain->GetChunkDrawRecords().Add(record);
        }
        if (!ok) {
            return;
        }
        renderer = std::make_unique<Renderer>();
        renderer->device = Device();
        renderer->scene = scene;
        ok = renderer->passMaterialD != nullptr || GFXMaterial::Create(&renderer->passMaterialD);
        // A frustum holding the whole grid.
        const float planes[6][4] = {{-1, 0, 0, 2}, {1, 0, 0, 2}, {0, 1, 0, 2},
                                    {0, -1, 0, 2}, {0, 0, -1, 2}, {0, 0, 1, 2}};
        for (u32 i = 0; i < 6; ++i) {
            renderer->frustum[i] = {planes[i][0], planes[i][1], planes[i][2], planes[i][3]};
        }
        ok = ok && Device()->BindSpecialProgram(LitProgramPair::kLitKey, LitProgramPair::kLitKey, 0);
        if (ok) {
            program = D::Current->CurrentProgram;
            vertexLocations = D::Current->VertexUniformLocations;
        }
    }
    ~World() {
        if (renderer != nullptr) {
            renderer->scene = nullptr;
            renderer.reset();
        }
        for (Object* object : objects) {
            object->Release();
        }
        if (scene != nullptr) {
            scene->Release();
        }
        if (mesh != nullptr) {
            mesh->Release();
        }
        for (GFXTexture* texture : textures) {
            texture->Release();
        }
        Stop(GFXDevice::ClearSpecialProgramTexts);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // One chunk's quad from its corner, in the XY plane.
    bool MakeMesh() {
        mesh = static_cast<GFXMesh*>(ResourceFactory::GetInstance()->CreateTemporaryResource(2));
        GFXMeshSubset* subset = mesh != nullptr ? mesh->AddSubset() : nullptr;
        GFXVertexBuffer* vertices = nullptr;
        GFXIndexBuffer* indices = nullptr;
        if (subset == nullptr || !GFXVertexBuffer::Create(1, 0, 0, 4, &vertices) ||
            !GFXIndexBuffer::Create(2, 0, 0, 6, &indices)) {
            return false;
        }
        const float side = kStep * 0.8f;
        if (vertices->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false)) {
            for (u32 i = 0; i < 4; ++i) {
                const float u = (i == 1 || i == 2) ? 1.0f : 0.0f;
                const float v = i >= 2 ? 1.0f : 0.0f;
                const float vertex[8] = {u * side, v * side, 0, 0, 0, 1, u, v};
                std::memcpy(vertices->GetLockPointer() + i * vertices->GetStride(), vertex, sizeof(vertex));
            }
            vertices->Unlock();
        }
        const u32 faces[6] = {0, 1, 2, 0, 2, 3};
        if (indices->Lock(GFXIndexBuffer::kLockWrite, 0, 0, false)) {
            for (u32 i = 0; i < 6; ++i) {
                indices->SetLockedIndex(i, faces[i]);
            }
            indices->Unlock();
        }
        subset->SetVertexBuffer(vertices);
        subset->SetIndexBuffer(indices);
        vertices->Release();
        indices->Release();
        mesh->UpdateBoundingVolumes();
        return true;
    }
    bool MakeTextures() {
        for (u32 t = 0; t < kTextures; ++t) {
            auto* texture =
                static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
            if (texture == nullptr) {
                return false;
            }
            textures.push_back(texture);
            std::vector<u8> texels(8 * 8 * 3, static_cast<u8>(0x40 * (t + 1)));
            if (!texture->CreateRGB(8, 8, 1, 0, 0, 0, texels.data(), 1, 1)) {
                return false;
            }
        }
        return true;
    }
    void BeginFrame() const {
        GFXDevice* device = Device();
        device->BeginFrame(true, true, true);
        device->SetViewProjection(Matrix44::Identity(), nullptr);
        device->ProjectionMatrix = Matrix44::Identity();
    }

    ObjectFactory factory;
    bool ok = false;
    Scene* scene = nullptr;
    GFXMesh* mesh = nullptr;
    std::vector<GFXTexture*> textures;
    std::vector<Object*> objects;
    std::unique_ptr<Renderer> renderer;
    LitProgramPair binder;
    u32 program = 0;
    const i32* vertexLocations = nullptr;
};

World& TheWorld() {
    static World world;
    return world;
}

void Ours_TerrainChunks(benchmark::State& state) {
    World& world = TheWorld();
    if (!world.ok) {
        state.SkipWithError("no device");
        return;
    }
    GFXDevice* device = World::Device();
    device->SetProgramBinder(&world.binder);
    world.BeginFrame();
    for (auto _ : state) {
        world.renderer->DrawTerrain(nullptr, true);
        glFinish();
    }
    {
        GLRecorder recorder(GLRecorder::kDriver);
        recorder.KeepOnly({"gl"});
        world.renderer->DrawTerrain(nullptr, true);
        state.counters["gl_calls"] = static_cast<double>(recorder.Calls().size());
    }
    device->SetProgramBinder(nullptr);
    device->ResetRenderState();
}
BENCHMARK(Ours_TerrainChunks)->Unit(benchmark::kMicrosecond);

using bench_headless::Upload;

void Peer_TerrainChunks(benchmark::State& state) {
    World& world = TheWorld();
    if (!world.ok) {
        state.SkipWithError("no device");
        return;
    }
    world.BeginFrame();
    const i32* lv = world.vertexLocations;
    const float custom[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const GFXMeshSubset* subset = world.mesh->GetSubset(0);
    const GFXVertexBuffer* vertices = subset->GetVertexBuffer();
    const GFXIndexBuffer* indices = subset->GetIndexBuffer();
    const Terrain* terrain = world.scene->GetTerrain();
    const u32 color = world.renderer->passMaterialD->GetEmissiveColor();
    const float emissive[4] = {static_cast<float>(color >> 24) / 255.0f,
                               static_cast<float>((color >> 16) & 0xFF) / 255.0f,
                               static_cast<float>((color >> 8) & 0xFF) / 255.0f, 1.0f};
    u32 calls = 0;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    for (auto _ : state) {
        calls = 0;
        const auto& records = terrain->GetChunkDrawRecords();
        for (u32 i = 0; i < records.GetCount(); ++i) {
            const Vector3 p = terrain->GetChunkObject(records[i].chunk)->GetTransform().GetTranslation();
            // World rows with the chunk's translation, and its inverse.
            const float world4[4][4] = {{1, 0, 0, p.x}, {0, 1, 0, p.y}, {0, 0, 1, p.z}, {0, 0, 0, 1}};
            const float inverse[3][4] = {{1, 0, 0, -p.x}, {0, 1, 0, -p.y}, {0, 0, 1, -p.z}};
            glUseProgram(world.program);
            for (u32 r = 0; r < 4; ++r) {
                calls += Upload(lv, 7 + r, world4[r]);
                calls += Upload(lv, r, world4[r]);
            }
            for (u32 r = 0; r < 3; ++r) {
                calls += Upload(lv, 4 + r, inverse[r]);
            }
            calls += Upload(lv, 37, emissive);
            calls += Upload(lv, D::kVPCustom0, custom);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(records[i].colourTexture->GetDeviceHandle()));
            const u32 buffer = vertices->GetDeviceBuffer();
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            const u8* base = buffer != 0 ? nullptr : vertices->GetData();
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, base + 12);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, base);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, 32, base + 24);
            glEnableVertexAttribArray(5);
            const u32 elements = static_cast<u32>(indices->GetDeviceHandle());
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, elements != 0 ? nullptr : indices->GetData());
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            glDisableVertexAttribArray(5);
            glDisableVertexAttribArray(1);
            glDisableVertexAttribArray(0);
            // useProgram, two texture calls, six attribute calls, three
            // buffer bindings, the draw and three disables.
            calls += 1 + 2 + 6 + 3 + 1 + 3;
        }
        glFinish();
    }
    // GL was called directly: GLApi must not trust what it last set.
    GLApi::ForgetState();
    state.counters["gl_calls"] = calls;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    World::Device()->ResetRenderState();
}
BENCHMARK(Peer_TerrainChunks)->Unit(benchmark::kMicrosecond);

}  // namespace
