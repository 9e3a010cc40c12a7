// The shadow receiver pass on Mesa's software rasteriser, headless.
//
// ShadowReceivers: one pass of 500 receivers, each a small quad with its own
// world and map matrices (GFXDevice's Begin / Draw per receiver / End),
// against raw GLES2 calls drawing the same geometry with the same program
// pair: per receiver the model-view-projection and map rows and the three
// fragment constants as uniforms, then one glDrawArrays. Both finish the GL
// queue every pass; the quads are small so that submission, not
// rasterisation, is what is timed.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/BenchSize.h"
#include "support/DrawProgramTexts.h"
#include "support/GLHeadless.h"
#include "support/KernelDoubles.h"
#include "support/TexturedPeerProgram.h"

namespace {

// Both benchmarks draw from one Scene, built on first use, which starts the kernel, uploads the
// texture and the quad and precomputes the matrices. Ours_ShadowReceivers copies a matrix pair
// into the device's fields before each draw call; Peer_ShadowReceivers takes the same texture
// handle, positions and matrices but owns its program and vertex buffer. The two share a GL
// context and the state GLApi remembers, so the peer has to clear that memory when it is done.
// Scene::ok must be checked before the matrices, the map or the quad are used.
constexpr u16 kSize = 256;

// Must not exceed the 500 matrices that Scene builds, because the draw loops index worlds and maps
// with it unchecked.
u32 ReceiverCount() {
    return static_cast<u32>(BenchSize(500, 50));
}

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, GFXDevice); }
};

// The state's fragment program step, which the pass asks first.
class PassingBinder : public GFXProgramBinder {
public:
    // Each step reports success without doing anything, so no real material binding enters the
    // measured time.
    bool CommitRenderState(GFXDevice*) override { return true; }
    bool PrepareVertexStage(GFXDevice*) override { return true; }
    bool PrepareFragmentStage(GFXDevice*) override { return true; }
    bool BindDrawProgram(GFXDevice*) override { return true; }
};

// A started kernel with a headless device, a colour-encoded map, a quad of
// two triangles and the receivers' matrices, made on first use and shut
// down at exit.
struct Scene {
    Scene() {
        // The && order matters: the headless device is set up only after the kernel has started,
        // since Device() fetches it from the kernel.
        ok = Kernel::GetInstance()->Init(0) && InitHeadlessDevice(Device(), kSize, kSize);
        if (!ok) {
            // An early return leaves map and quad null and the vectors empty; ok is the only sign
            // of that to the benchmarks.
            return;
        }
        InstallDrawProgramTexts();
        GFXDevice* device = Device();
        device->VertexProgramsEnabled = 1;
        device->FragmentProgramsEnabled = 1;
        device->SetProgramBinder(&binder);
        map = static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
        // 16 x 16 texels of four bytes make 1024 bytes, with each channel at 128 of 255.
        const std::vector<u8> texels(16 * 16 * 4, 0x80);
        // Creation stops at the first failure. Only when all three calls succeed is the quad
        // locked for its six vertices, which the loop below fills before Unlock.
        ok = map->CreateRGBA(16, 16, 1, 0, 0, 0, texels.data(), 3, 1) && GFXVertexBuffer::Create(5, 0, 0, 6, &quad) &&
             quad->Lock(GFXVertexBuffer::kLockWrite, 0, 6, 0);
        if (!ok) {
            return;
        }
        // Both triangles share the diagonal from (0,0) to (1,1) and wind counter-clockwise in this
        // space. The winding matters because the peer turns face culling on.
        const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
        const GFXVertexFormat& f = quad->GetLayout();
        for (u32 i = 0; i < 6; ++i) {
            // Vertices are interleaved: the stride steps from one to the next and the layout gives
            // each attribute's offset inside it, so neither is hard-coded here.
            u8* v = quad->GetLockPointer() + static_cast<size_t>(i) * quad->GetStride();
            const float p[3] = {corners[i][0], corners[i][1], 0.0f};
            std::memcpy(v + f.position, p, sizeof(p));
            std::memset(v + f.color, 0xFF, 4);
            // The peer keeps bare positions, tightly packed, which is why its attribute stride is
            // sizeof(Vector3).
            peer.push_back({p[0], p[1], p[2]});
        }
        quad->Unlock();
        // All 500 entries are built even when ReceiverCount() asks for fewer.
        for (u32 i = 0; i < 500; ++i) {
            Matrix44 world = Matrix44::Identity();
            // The unit quad grows to 2 x 2 units, which Project turns into 2 x 2 pixels.
            world.m[0] = 2.0f;
            world.m[5] = 2.0f;
            // The modulus of 254 keeps the 2-unit quad inside the 256-unit target: the largest
            // offset is 253, so the far edge is at most 255. For i = 37, x is 259 % 254 = 5 and y
            // is 481 % 254 = 227.
            world.m[12] = static_cast<float>((i * 7) % (kSize - 2));
            world.m[13] = static_cast<float>((i * 13) % (kSize - 2));
            worlds.push_back(world);
            Matrix44 shadow = Matrix44::Identity();
            shadow.m[0] = 1.0f / kSize;
            shadow.m[5] = 1.0f / kSize;
            // Map matrices hold their offsets in m[3] and m[7], the ends of their rows, while
            // world matrices hold theirs in m[12] and m[13]. The peer relies on this when it
            // uploads four consecutive floats as one map row. For i = 37 the offsets are 5/256 and
            // 227/256.
            shadow.m[3] = world.m[12] / kSize;
            shadow.m[7] = world.m[13] / kSize;
            maps.push_back(shadow);
        }
    }
    ~Scene() {
        GFXDevice* device = Device();
        // The device still points at the map, the quad and the binder, so these references are
        // cleared before the objects go away.
        device->ShadowColorMaps[0] = nullptr;
        device->SetBoundVertexBuffer(nullptr);
        device->SetProgramBinder(nullptr);
        if (quad != nullptr) {
            quad->Release();
        }
        if (map != nullptr) {
            map->Release();
        }
        // Programs are released while the kernel still runs, because the device belongs to it;
        // Shutdown has to come last.
        device->ReleaseShaderPrograms();
        RemoveDrawProgramTexts();
        Kernel::GetInstance()->Shutdown();
    }
    static GFXDevice* Device() { return Kernel::GetInstance()->GetGraphicsDevice(); }
    // Both sides take their projection from here, so one world unit spans one pixel of the 256 x
    // 256 target in either benchmark.
    static void Project(Matrix44* projection) {
        Matrix44::SetOrthographic(*projection, {0.0f, 0.0f}, {kSize, kSize}, -1.0f, 1.0f, false);
    }

    // Declaration order counts: installed takes the address of maker, so maker must be built
    // before it and destroyed after it. Both are ready when the constructor body calls Init.
    Maker maker;
    kernel_doubles::ScopedServiceMaker installed{&maker};
    PassingBinder binder;
    bool ok = false;
    GFXTexture* map = nullptr;
    GFXVertexBuffer* quad = nullptr;
    std::vector<Vector3> peer;
    std::vector<Matrix44> worlds;
    std::vector<Matrix44> maps;
};

Scene& TheScene() {
    // Whichever benchmark runs first pays for the setup, outside its timed loop; the other reuses
    // the result.
    static Scene scene;
    return scene;
}

void Ours_ShadowReceivers(benchmark::State& state) {
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no device");
        return;
    }
    GFXDevice* device = Scene::Device();
    device->BeginFrame(true, true, true);
    // Everything that is the same for all receivers is set once, before timing starts; only the
    // two matrices change per draw.
    Scene::Project(&device->ProjectionMatrix);
    device->ViewMatrix = Matrix44::Identity();
    device->ShadowColorMaps[0] = scene.map;
    device->SetBoundVertexBuffer(scene.quad);
    device->PrimitiveType = 0;
    for (auto _ : state) {
        device->BeginShadowReceivers(false);
        for (u32 i = 0; i < ReceiverCount(); ++i) {
            device->WorldMatrix = scene.worlds[i];
            device->TextureMatrices[0] = scene.maps[i];
            device->DrawShadowReceiver(nullptr, nullptr, -1.0f, 0.0f);
        }
        device->EndShadowReceivers();
        glFinish();
    }
}
BENCHMARK(Ours_ShadowReceivers)->Unit(benchmark::kMicrosecond);

// ---- the peer: the same program pair through plain GLES2 calls ----

using bench_peer::Compile;

void Peer_ShadowReceivers(benchmark::State& state) {
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no device");
        return;
    }
    Scene::Device()->BeginFrame(true, true, true);
    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, DrawProgramText(false, 10)));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, DrawProgramText(true, 32)));
    // An attribute binding takes effect at link time only, so this has to precede glLinkProgram.
    glBindAttribLocation(program, 0, "aPosition");
    glLinkProgram(program);
    glUseProgram(program);
    GLint mvp[4];
    GLint texGen[4];
    const char* const kMvp[4] = {"uVPModelViewProjRow0", "uVPModelViewProjRow1", "uVPModelViewProjRow2",
                                 "uVPModelViewProjRow3"};
    const char* const kTexGen[4] = {"uVPTexGen0Row0", "uVPTexGen0Row1", "uVPTexGen0Row2", "uVPTexGen0Row3"};
    for (u32 r = 0; r < 4; ++r) {
        // Locations are looked up once, outside the timed loop. A name the linked program does not
        // use gives -1, which glUniform4fv silently ignores.
        mvp[r] = glGetUniformLocation(program, kMvp[r]);
        texGen[r] = glGetUniformLocation(program, kTexGen[r]);
    }
    const GLint colour = glGetUniformLocation(program, "uFPCustom0");
    const GLint range = glGetUniformLocation(program, "uFPCustom1");
    const GLint filter = glGetUniformLocation(program, "uFPCustom2");
    // glUniform1i writes to the program in use, so it must follow glUseProgram.
    glUniform1i(glGetUniformLocation(program, "uFPTexture0"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.map->GetDeviceHandle());
    // GL_NEAREST reads the base level alone; GL's default minifying filter would need a full set
    // of mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scene.peer.size() * sizeof(Vector3)), scene.peer.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
    glEnable(GL_BLEND);
    // The target is multiplied by the shader's colour: an output of 0.5 halves what is there and
    // 1.0 leaves it unchanged.
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the fragments towards the viewer, so that a receiver can win the depth
    // test against a surface at the same depth.
    glPolygonOffset(-1.0f, -1.0f);
    glViewport(0, 0, kSize, kSize);
    glDisable(GL_SCISSOR_TEST);

    Matrix44 projection;
    Scene::Project(&projection);
    for (auto _ : state) {
        for (u32 i = 0; i < ReceiverCount(); ++i) {
            Matrix44 m;
            // No view matrix is needed, because the other benchmark sets its view to identity.
            Matrix44::Multiply(m, projection, scene.worlds[i]);
            for (u32 r = 0; r < 4; ++r) {
                // This matrix is stored by columns, so a row is gathered with a step of four: row
                // 0 is elements 0, 4, 8 and 12, with the x translation last.
                const float row[4] = {m.m[r], m.m[4 + r], m.m[8 + r], m.m[12 + r]};
                glUniform4fv(mvp[r], 1, row);
                glUniform4fv(texGen[r], 1, scene.maps[i].m + 4 * r);
            }
            const float c0[4] = {0.5f, 0.5f, 0.5f, 1.0f};
            const float c1[4] = {0.0f, 1.0f, 0.0f, 0.0f};
            const float c2[4] = {1.0f, 0.001f, 0.1f, -0.5f};
            glUniform4fv(colour, 1, c0);
            glUniform4fv(range, 1, c1);
            glUniform4fv(filter, 1, c2);
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
        glFinish();
    }
    // GL was called directly: GLApi must not trust what it last set.
    GLApi::ForgetState();
    glDeleteBuffers(1, &buffer);
    // The program is still in use here, so GL only marks it for deletion and frees it once
    // glUseProgram(0) lets go of it.
    glDeleteProgram(program);
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
}
BENCHMARK(Peer_ShadowReceivers)->Unit(benchmark::kMicrosecond);

}  // namespace
