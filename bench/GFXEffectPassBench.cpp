// Effect passes on Mesa's software rasteriser, headless, against raw GLES2
// drawing the same quads with the same linked shaders: a full-screen copy,
// and a horizontal then a vertical blur into half-size render textures.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "Platform/PlatformScreen.h"
#include "support/BenchSize.h"
#include "support/GLHeadless.h"
#include "support/EffectProgramTexts.h"
#include "support/SpecialShader.h"

namespace {

// Declared early because Release calls Get, while Get registers Release to run at exit.
struct Scene;
Scene* Get();

constexpr u16 kSide = 256;
constexpr u16 kHalf = kSide / 2;

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, GFXDevice); }
};

// Both sides share these objects: the peer samples the same textures and draws into the same two
// framebuffers. Framebuffer A pairs halfA with depthA, and framebuffer B pairs halfB with depthB.
struct Scene {
    GFXDevice* device = nullptr;
    GFXTexture* source = nullptr;
    GFXTexture* halfA = nullptr;
    GFXTexture* halfB = nullptr;
    GFXTexture* depthA = nullptr;
    GFXTexture* depthB = nullptr;
    u32 framebufferA = 0;
    u32 framebufferB = 0;
};

// Returns null when creation fails, which Get checks later for the three colour textures together.
// A render target is created without pixels, since a pass fills it.
GFXTexture* MakeTexture(u16 side, bool target) {
    GFXTexture* texture =
        static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
    std::vector<u8> pixels(static_cast<size_t>(side) * side * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // A row of the 256-wide source is 1024 bytes, and i * 13 repeats after 256 bytes, so i >>
        // 10 adds the row number to keep the rows different. Byte 0 is 0, and byte 1024 is 13312 +
        // 1, which wraps to 1.
        pixels[i] = static_cast<u8>(i * 13 + (i >> 10));
    }
    const bool made = target ? texture->CreateRGBA(side, side, 1, GFXTexture::kUsageRenderTarget, 0, 0, nullptr, 3, 0)
                             : texture->CreateRGBA(side, side, 1, 0, 0, 0, pixels.data(), 3, 1);
    return made ? texture : nullptr;
}

// Gives the textures back and stops the kernel before the static kernel
// goes away (its resource report reads the textures' names).
void Release() {
    Scene* scene = Get();
    if (scene == nullptr) {
        return;
    }
    // The framebuffers go before the textures attached to them, and the kernel shuts down last
    // because the device and the resource factory are still needed until then.
    scene->device->DestroyFramebuffer(&scene->framebufferA);
    scene->device->DestroyFramebuffer(&scene->framebufferB);
    for (GFXTexture* texture : {scene->source, scene->halfA, scene->halfB, scene->depthA, scene->depthB}) {
        texture->Release();
    }
    RemoveEffectProgramTexts();
    Kernel::GetInstance()->Shutdown();
}

// One kernel, device and set of textures for the whole program.
Scene* Get() {
    // Runs once, and a failure is remembered as null, so each benchmark then reports an error and
    // skips. The scene and the maker are static too, so the returned pointer stays valid after the
    // lambda ends.
    static Scene* scene = [] {
        static Maker maker;
        static Scene made;
        // The maker has to be in place before Init, so that the kernel can get its graphics device
        // from it.
        Kernel::SetServiceMakerForTests(&maker);
        made.device = Kernel::GetInstance()->Init(0) ? Kernel::GetInstance()->GetGraphicsDevice() : nullptr;
        if (!InitHeadlessDevice(made.device, kSide, kSide)) {
            return static_cast<Scene*>(nullptr);
        }
        // The program texts must be there before the warm-up draws below, which are the first to
        // use the effect programs.
        InstallEffectProgramTexts();
        made.source = MakeTexture(kSide, false);
        made.halfA = MakeTexture(kHalf, true);
        made.halfB = MakeTexture(kHalf, true);
        for (GFXTexture** depth : {&made.depthA, &made.depthB}) {
            *depth =
                static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
            if (!(*depth)->CreateDepth16(kHalf, kHalf, 1, GFXTexture::kUsageDepthBuffer, 0, 0)) {
                return static_cast<Scene*>(nullptr);
            }
        }
        // The null tests come first, and || stops at the first true one, so CreateFramebuffer is
        // not reached with a missing colour texture. Colour and depth have the same side, as GLES2
        // asks of attachments in one framebuffer.
        if (made.source == nullptr || made.halfA == nullptr || made.halfB == nullptr ||
            !made.device->CreateFramebuffer(made.halfA, made.depthA, 0, &made.framebufferA) ||
            !made.device->CreateFramebuffer(made.halfB, made.depthB, 0, &made.framebufferB)) {
            return static_cast<Scene*>(nullptr);
        }
        // Every program the passes use, compiled before timing.
        made.device->BeginEffectPass();
        // These are the same calls the timed loops make. They also leave the compiled shaders in
        // the device's tables, where Link looks them up for the peer.
        made.device->DrawTextureQuad(made.source, false);
        made.device->DrawBlurPassH(made.source, 0, 1.0f, 1.0f);
        made.device->DrawBlurPassV(made.source, 0, 1.0f, 1.0f);
        made.device->EndEffectPass();
        // Waits for the warm-up draws, so their work does not spill into the first timed
        // iteration.
        glFinish();
        // Reached after every step has succeeded, so Release finds a complete scene. Exit handlers
        // run in reverse order with static destructors, so registering it after the kernel exists
        // makes it run before the kernel is destroyed.
        std::atexit(Release);
        return &made;
    }();
    return scene;
}

// The copies use this number as it is and the blurs divide it by 4: 200 gives 50 pairs, and 4
// gives one. A count below 4 would leave the blur loops empty.
u32 PassCount() {
    return static_cast<u32>(BenchSize(200, 4));
}

// ---- the peer: the device's own compiled shaders, linked again and drawn
// with plain GL ----

struct PeerProgram {
    GLuint program = 0;
    // GL ignores a uniform set at location -1, so PeerDraw can set a uniform that a program does
    // not have.
    GLint rows[4] = {-1, -1, -1, -1};
    GLint offset = -1;
    GLint scale = -1;
    GLint custom[2] = {-1, -1};
    GLint sampler = -1;
};

// Attaches shaders that the device has already compiled, picked by key, to a new program. The
// caller deletes the program; that detaches the shaders but leaves them to the device.
PeerProgram Link(const GFXDevice* device, u64 vertexKey, u64 fragmentKey) {
    PeerProgram p;
    p.program = glCreateProgram();
    glAttachShader(p.program, bench_peer::SpecialShader(device->SpecialVertexPrograms, vertexKey));
    glAttachShader(p.program, bench_peer::SpecialShader(device->SpecialFragmentPrograms, fragmentKey));
    // Attribute indexes take effect at the next link, so they are bound before glLinkProgram.
    // PeerState feeds the same two indexes, 0 and 5.
    glBindAttribLocation(p.program, 0, "aPosition");
    glBindAttribLocation(p.program, 5, "aTexCoord0");
    glLinkProgram(p.program);
    const char* rows[4] = {"uVPModelViewProjRow0", "uVPModelViewProjRow1", "uVPModelViewProjRow2",
                           "uVPModelViewProjRow3"};
    for (u32 i = 0; i < 4; ++i) {
        p.rows[i] = glGetUniformLocation(p.program, rows[i]);
    }
    p.offset = glGetUniformLocation(p.program, "uVPCustom0");
    p.scale = glGetUniformLocation(p.program, "uVPCustom1");
    p.custom[0] = glGetUniformLocation(p.program, "uFPCustom0");
    p.custom[1] = glGetUniformLocation(p.program, "uFPCustom1");
    p.sampler = glGetUniformLocation(p.program, "uFPTexture0");
    return p;
}

// The unit square as a fan: position (x, y, 0) and texture coordinates.
GLuint PeerQuad() {
    // Five floats a corner, 20 bytes, going round (0,0), (1,0), (1,1), (0,1), so that a
    // four-vertex fan covers the square.
    static const GLfloat kQuad[] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1};
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
    return buffer;
}

// Sets what stays the same for all of a benchmark's draws, once and outside the timing. The device
// draws in the same context, so the tests it may have left on are turned off here.
void PeerState(GLuint quad, u16 width, u16 height) {
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, width, height);
    // glVertexAttribPointer records the buffer bound at the time of the call, so the quad is bound
    // first. Texture coordinates start at byte 12, after three 4-byte floats.
    glBindBuffer(GL_ARRAY_BUFFER, quad);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
    glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(5);
}

// One pass: program, uniforms, texture with the given filter, draw.
void PeerDraw(const PeerProgram& p, GLuint texture, GLenum filter, const GLfloat* offset, const GLfloat* custom0,
              const GLfloat* custom1) {
    // Taken as rows of a matrix, these map the unit square to clip space by 2x - 1 and 2y - 1:
    // corner (1, 0) becomes (1, -1), with z 0 and w 1.
    static const GLfloat kRows[4][4] = {{2, 0, 0, -1}, {0, 2, 0, -1}, {0, 0, 0, 0}, {0, 0, 0, 1}};
    static const GLfloat kOne[4] = {1, 1, 1, 1};
    // glUniform writes to the program in use, so this comes before all the uniforms.
    glUseProgram(p.program);
    for (u32 i = 0; i < 4; ++i) {
        glUniform4fv(p.rows[i], 1, kRows[i]);
    }
    glUniform4fv(p.offset, 1, offset);
    glUniform4fv(p.scale, 1, kOne);
    // The two go together: a null custom0 skips both, and a non-null one needs a readable custom1
    // as well.
    if (custom0 != nullptr) {
        glUniform4fv(p.custom[0], 1, custom0);
        glUniform4fv(p.custom[1], 1, custom1);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(p.sampler, 0);
    // The filter belongs to the texture, not to the draw. The source is read with nearest in the
    // copy and linear in the blur, so it is set again on each pass.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

// ---- full-screen copy ----

void Ours_FullScreenCopy(benchmark::State& state) {
    Scene* scene = Get();
    if (scene == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    GFXDevice* device = scene->device;
    // The target does not change, so one effect pass surrounds the whole loop and the timing
    // covers the draws.
    device->BeginEffectPass();
    for (auto _ : state) {
        for (u32 i = 0; i < PassCount(); ++i) {
            device->DrawTextureQuad(scene->source, false);
        }
        // Waiting inside the iteration counts the rasterising itself, not just the queuing of
        // calls.
        glFinish();
    }
    device->EndEffectPass();
    device->ResetRenderState();
}
BENCHMARK(Ours_FullScreenCopy)->Unit(benchmark::kMillisecond);

void Peer_FullScreenCopy(benchmark::State& state) {
    Scene* scene = Get();
    if (scene == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    const PeerProgram copy = Link(scene->device, 58, 93);
    const GLuint quad = PeerQuad();
    PeerState(quad, kSide, kSide);
    static const GLfloat kZero[4] = {0, 0, 0, 0};
    for (auto _ : state) {
        for (u32 i = 0; i < PassCount(); ++i) {
            PeerDraw(copy, scene->source->GetDeviceHandle(), GL_NEAREST, kZero, nullptr, nullptr);
        }
        glFinish();
    }
    // GL was called directly: GLApi must not trust what it last set.
    GLApi::ForgetState();
    glDeleteBuffers(1, &quad);
    glDeleteProgram(copy.program);
    // Comes after ForgetState; otherwise the reset could leave out calls for state that GLApi
    // believes is already set.
    scene->device->ResetRenderState();
}
BENCHMARK(Peer_FullScreenCopy)->Unit(benchmark::kMillisecond);

// ---- horizontal and vertical half-size blur ----

void Ours_HalfSizeBlurPair(benchmark::State& state) {
    Scene* scene = Get();
    if (scene == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    GFXDevice* device = scene->device;
    for (auto _ : state) {
        for (u32 i = 0; i < PassCount() / 4; ++i) {
            // The target changes between the two blurs, so each one needs its own effect pass,
            // opened after the switch and closed before the next.
            device->SetTextureRenderTarget(scene->halfA);
            device->BeginEffectPass();
            device->DrawBlurPassH(scene->source, 0, 1.0f, 1.0f);
            device->EndEffectPass();
            device->SetTextureRenderTarget(scene->halfB);
            device->BeginEffectPass();
            // Reads what the horizontal pass has just written, so the two passes cannot change
            // places.
            device->DrawBlurPassV(scene->halfA, 0, 1.0f, 1.0f);
            device->EndEffectPass();
        }
        // Leaves the window as the target, since the next benchmark shares this device and expects
        // to draw there.
        device->SetDefaultRenderTarget();
        glFinish();
    }
    device->ResetRenderState();
}
BENCHMARK(Ours_HalfSizeBlurPair)->Unit(benchmark::kMillisecond);

void Peer_HalfSizeBlurPair(benchmark::State& state) {
    Scene* scene = Get();
    if (scene == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    // The two programs differ in the vertex key and share the fragment key.
    const PeerProgram horizontal = Link(scene->device, 1, 6);
    const PeerProgram vertical = Link(scene->device, 2, 6);
    const GLuint quad = PeerQuad();
    // Both targets are 128 by 128, so one viewport serves the whole loop although the framebuffer
    // changes.
    PeerState(quad, kHalf, kHalf);
    const GLfloat weights[4] = {0.3f, 0.2f, 0.1f, 0.05f};
    const GLfloat alpha[4] = {1, 1, 1, 1};
    // A step is one texel of the texture being read, not of the target: the first pass reads the
    // 256-wide source, the second the 128-wide halfA.
    const GLfloat sourceStep = 1.0f / kSide;
    const GLfloat halfStep = 1.0f / kHalf;
    // The first offset is 0.75 / 256, about 0.0029, and its vertical counterpart is 0.75 / 128,
    // about 0.0059. The fractions fall between texels, where the linear filter blends neighbours.
    const GLfloat offsetH[4] = {0.75f * sourceStep, 1.75f * sourceStep, 2.75f * sourceStep, 0};
    const GLfloat offsetV[4] = {0.75f * halfStep, 1.75f * halfStep, 2.75f * halfStep, 0};
    for (auto _ : state) {
        for (u32 i = 0; i < PassCount() / 4; ++i) {
            glBindFramebuffer(GL_FRAMEBUFFER, scene->framebufferA);
            PeerDraw(horizontal, scene->source->GetDeviceHandle(), GL_LINEAR, offsetH, weights, alpha);
            glBindFramebuffer(GL_FRAMEBUFFER, scene->framebufferB);
            PeerDraw(vertical, scene->halfA->GetDeviceHandle(), GL_LINEAR, offsetV, weights, alpha);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glFinish();
    }
    // GL was called directly: GLApi must not trust what it last set.
    GLApi::ForgetState();
    glDeleteBuffers(1, &quad);
    glDeleteProgram(horizontal.program);
    // This program may still be in use; GL then puts off the deletion until another one takes its
    // place.
    glDeleteProgram(vertical.program);
    scene->device->ResetRenderState();
}
BENCHMARK(Peer_HalfSizeBlurPair)->Unit(benchmark::kMillisecond);

}  // namespace
