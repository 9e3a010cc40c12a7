// Terrain chunks on Mesa's software rasteriser, headless.
//
// TerrainChunks: the renderer's terrain pass over a real chunk tree of 256
// leaves (16 x 16 chunks of one quad each, at threshold 0), against raw
// GLES2 calls drawing each leaf's mesh with the same program, uniforms and
// texture: 256 draws on both sides. Both finish the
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
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/BenchSize.h"
#include "support/GLHeadless.h"
#include "support/GLRecorder.h"
#include "support/HeadlessDevice.h"
#include "support/KernelDoubles.h"
#include "support/ProgramBinders.h"
#include "support/TerrainTrees.h"

namespace {

using D = GFXDeviceGLES2;
constexpr u16 kSize = bench_headless::kWindowSize;
constexpr u32 kTextures = 4;

// Chunks along each side (one unit each).
u32 Side() {
    // At the full size of 16 the grid has 256 chunks, at the small size of 4 it has 16. BeginFrame
    // and the entry check in World both depend on this value.
    return static_cast<u32>(BenchSize(16, 4));
}

// A started kernel with a headless device, a scene whose terrain has the
// chunks, and the renderer over it.
struct World : bench_headless::HeadlessKernel {
    // Stops at the first step that fails and leaves ok false, so later members can still be null
    // or empty when the destructor runs.
    World() {
        ok = Start();
        if (!ok) {
            return;
        }
        // The texts have to be in place before BindSpecialProgram further down asks for the
        // program by its key. Stop clears them again at the end.
        LitProgramPair::InstallTexts();
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        ok = scene->CreateTerrain() && MakeTextures();
        Terrain* terrain = ok ? scene->GetTerrain() : nullptr;
        if (ok) {
            // The chunks are one unit wide, so the grid spans 0 to Side() in x and z. What Build
            // hands back is held in built until the destructor releases it.
            built = terrain_trees::Build(*terrain, Side(), 1.0f, 1);
            camera = factory.CreateObject(Object::kAttributeCamera, 0);
            terrain->UpdateVegetation(&camera, 1);
            TerrainChunkTree& tree = terrain->GetChunkTree();
            // One draw entry per chunk is required, 16 * 16 = 256 at full size. With fewer or
            // more, the two benchmarks would not be timing the stated number of draws.
            ok = tree.GetDrawEntryCount() == Side() * Side();
            for (u32 e = 0; e < tree.GetDrawEntryCount() && ok; ++e) {
                TerrainDrawEntry& entry = tree.GetDrawEntry(e);
                // Entries 0 to 3 take textures 0 to 3 and entry 4 starts again at 0, so neighbours
                // in entry order differ in texture and a bind cannot be left out between them.
                entry.texture0 = textures[e % kTextures];
            }
        }
        if (!ok) {
            return;
        }
        renderer = std::make_unique<Renderer>();
        renderer->device = Device();
        renderer->scene = scene;
        // Creates the material just when the renderer has none yet. The peer reads its emissive
        // colour from here too, so both sides need it.
        ok = renderer->passMaterialD != nullptr || GFXMaterial::Create(&renderer->passMaterialD);
        // A frustum holding the whole grid.
        const float planes[6][4] = {{-1, 0, 0, 20}, {1, 0, 0, 20},  {0, 1, 0, 20},
                                    {0, -1, 0, 20}, {0, 0, -1, 20}, {0, 0, 1, 20}};
        // Each plane is (a, b, c, d), and a*x + b*y + c*z + d is positive for any point whose
        // coordinates lie between -20 and 20. The far edge at x = 16 gives -16 + 20 = 4 on the
        // first plane, so no chunk of the grid is culled.
        for (u32 i = 0; i < 6; ++i) {
            renderer->frustum[i] = {planes[i][0], planes[i][1], planes[i][2], planes[i][3]};
        }
        // Binding once here makes the program current, so that its GL name and uniform locations
        // can be read from the device for the raw GL side.
        ok = ok && Device()->BindSpecialProgram(LitProgramPair::kLitKey, LitProgramPair::kLitKey, 0);
        if (ok) {
            program = D::Current->CurrentProgram;
            // This is a pointer to the device's own table, not a copy, so it is good only while
            // the device lives and keeps this table.
            vertexLocations = D::Current->VertexUniformLocations;
        }
    }
    // Also runs after a constructor that stopped early, hence the null checks. The kernel is
    // stopped last, because the objects and textures released before it were made while it was
    // running.
    ~World() {
        // The scene is detached before the renderer goes, as its reference belongs to World and is
        // given up further down.
        if (renderer != nullptr) {
            renderer->scene = nullptr;
            renderer.reset();
        }
        if (camera != nullptr) {
            camera->Release();
        }
        built.Release();
        if (scene != nullptr) {
            scene->Release();
        }
        // The draw entries of the terrain point at these textures, so they are released after the
        // scene.
        for (GFXTexture* texture : textures) {
            texture->Release();
        }
        Stop(GFXDevice::ClearSpecialProgramTexts);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    bool MakeTextures() {
        for (u32 t = 0; t < kTextures; ++t) {
            auto* texture =
                static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
            if (texture == nullptr) {
                return false;
            }
            // Stored before it is filled, so that a texture whose CreateRGB fails is still
            // released by the destructor.
            textures.push_back(texture);
            // 8 * 8 texels of three bytes make 192 bytes of one grey: 0x40, 0x80 and 0xC0 for the
            // first three textures. For the fourth, 0x40 * 4 = 0x100 wraps to 0 in a byte, which
            // is black.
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
        // The ground plane (x, z from 0 to the side) onto the screen.
        const float scale = 2.0f / static_cast<float>(Side());
        // With 16 chunks scale is 0.125, so x = 0 lands on -1 and x = 16 on 16 * 0.125 - 1 = 1.
        // World z goes to screen y in the same way, and height becomes depth.
        const Matrix44 ground = {{scale, 0, 0, 0, 0, 0, scale, 0, 0, scale, 0, 0, -1, -1, 0, 1}};
        device->SetViewProjection(ground, nullptr);
        device->ProjectionMatrix = ground;
    }

    ObjectFactory factory;
    // Both benchmarks test this before touching any other member.
    bool ok = false;
    Scene* scene = nullptr;
    Object* camera = nullptr;
    terrain_trees::Built built;
    std::vector<GFXTexture*> textures;
    std::unique_ptr<Renderer> renderer;
    // The device is given this object's address during Ours_TerrainChunks, so it has to stay alive
    // until the binder is set back to null.
    LitProgramPair binder;
    u32 program = 0;
    const i32* vertexLocations = nullptr;
};

World& TheWorld() {
    // Built by whichever benchmark runs first and then shared, so each benchmark must put back the
    // device state it changed.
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
    // Called once before the loop, so the clear and the camera set-up are not part of the time.
    world.BeginFrame();
    for (auto _ : state) {
        world.renderer->DrawTerrain(nullptr, true);
        glFinish();
    }
    {
        // Recording happens on one extra frame after the timed loop, so its cost stays out of the
        // result. No glFinish is issued here, and the peer leaves its own out of the count as
        // well. The block ends the recorder before the device is reset.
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
    const TerrainChunkTree& tree = world.scene->GetTerrain()->GetChunkTree();
    const u32 color = world.renderer->passMaterialD->GetEmissiveColor();
    // The top byte of the colour is red, then green, then blue. 0xFF800000 gives 1.0, 0.502 and 0.
    // The lowest byte is ignored and alpha is fixed at 1.
    const float emissive[4] = {static_cast<float>(color >> 24) / 255.0f,
                               static_cast<float>((color >> 16) & 0xFF) / 255.0f,
                               static_cast<float>((color >> 8) & 0xFF) / 255.0f, 1.0f};
    u32 calls = 0;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    for (auto _ : state) {
        // Restarted every frame, so the counter reports the last frame alone. Each chunk adds 16
        // fixed calls, 4,096 for 256 chunks, plus whatever Upload reports for the uniforms.
        calls = 0;
        for (u32 i = 0; i < tree.GetDrawEntryCount(); ++i) {
            const TerrainDrawEntry& entry = tree.GetDrawEntry(i);
            // The entry names its node by index, and the node's object carries both the position
            // and the mesh. These lookups are inside the timed loop.
            const Object* leaf = tree.GetNode(static_cast<u32>(entry.node))->object;
            const Vector3 p = leaf->GetTransform().GetTranslation();
            const auto* shape = static_cast<const ObjectShapeAttributes*>(leaf->GetAttributes(Object::kAttributeShape));
            const GFXMeshSubset* subset = shape->GetMeshInstance()->GetMesh()->GetSubset(0);
            const GFXVertexBuffer* vertices = subset->GetVertexBuffer();
            const GFXIndexBuffer* indices = subset->GetIndexBuffer();
            // World rows with the chunk's translation, and its inverse.
            const float world4[4][4] = {{1, 0, 0, p.x}, {0, 1, 0, p.y}, {0, 0, 1, p.z}, {0, 0, 0, 1}};
            const float inverse[3][4] = {{1, 0, 0, -p.x}, {0, 1, 0, -p.y}, {0, 0, 1, -p.z}};
            glUseProgram(world.program);
            for (u32 r = 0; r < 4; ++r) {
                // The same four world rows go to two ranges of slots, 7 to 10 and 0 to 3. The
                // three inverse rows below fill slots 4 to 6 between them.
                calls += Upload(lv, 7 + r, world4[r]);
                calls += Upload(lv, r, world4[r]);
            }
            for (u32 r = 0; r < 3; ++r) {
                calls += Upload(lv, 4 + r, inverse[r]);
            }
            calls += Upload(lv, 37, emissive);
            calls += Upload(lv, D::kVPCustom0, custom);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(entry.texture0->GetDeviceHandle()));
            const u32 buffer = vertices->GetDeviceBuffer();
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            // With a buffer object the attribute pointers are byte offsets from null. With handle
            // 0 the vertices are in client memory and the pointers are real addresses.
            // glVertexAttribPointer captures the buffer bound at that moment, so the bind has to
            // come first.
            const u8* base = buffer != 0 ? nullptr : vertices->GetData();
            // A vertex is 32 bytes: three floats at 0 for attribute 0, three at 12 for attribute 1
            // and two at 24 for attribute 5.
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, base + 12);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, base);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, 32, base + 24);
            glEnableVertexAttribArray(5);
            const u32 elements = static_cast<u32>(indices->GetDeviceHandle());
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements);
            // Six indices are the two triangles of a one-quad chunk. The last argument follows the
            // same rule as the vertices, an offset with a buffer bound and an address without one.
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
    // The loop leaves the last chunk's vertex buffer bound, and a later draw from client memory
    // would read its pointers as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    World::Device()->ResetRenderState();
}
BENCHMARK(Peer_TerrainChunks)->Unit(benchmark::kMicrosecond);

}  // namespace
