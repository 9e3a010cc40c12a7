// The post chain once a frame on Mesa's software rasteriser, headless:
// bloom (two blur iterations), contrast and gamma in window mode through
// GFXRenderTarget::ApplyPostEffects, against raw GLES2 drawing the same
// passes with the same linked shaders into the same framebuffers.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "Platform/PlatformScreen.h"
#include "support/BenchSize.h"
#include "support/GLHeadless.h"
#include "support/EffectProgramTexts.h"
#include "support/SpecialShader.h"

namespace {

// The window and the source texture share this side, and the peer's window viewport and window
// copies rely on it.
constexpr u16 kSide = 256;
using Target = GFXRenderTarget;

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, GFXDevice); }
};

// The target is the device's own default one, so Release gives back its effect resources but not
// the target itself.
struct Scene {
    GFXDevice* device = nullptr;
    GFXRenderTarget* target = nullptr;
    GFXTexture* source = nullptr;
};

Scene* Get();

void Release() {
    Scene* scene = Get();
    if (scene == nullptr) {
        return;
    }
    scene->source->Release();
    // Done while the device still exists; the kernel shutdown comes last.
    scene->target->ReleaseEffectResources(false);
    RemoveEffectProgramTexts();
    Kernel::GetInstance()->Shutdown();
}

// Values given here appear again as constants in PeerFrame: 0.6 and 0.8 in the bloom extraction,
// 0.4 for contrast and 1.4 for gamma. Change one side without the other and the two no longer draw
// the same picture.
void Configure(GFXRenderTarget* target) {
    // Everything is switched off first, so the chain does not depend on which effects start
    // enabled.
    for (u32 e = 0; e < Target::kEffectCount; ++e) {
        target->SetEffectEnabled(e, 0);
    }
    for (u32 e : {0u, 9u, 14u}) {
        target->SetEffectEnabled(e, 1);
    }
    target->SetEffectParameterFloat(0, 1.5f);
    target->SetEffectParameterFloat(1, 0.6f);
    target->SetEffectParameterFloat(2, 2.0f);
    target->SetEffectParameterFloat(3, 0.8f);
    target->SetEffectParameterFloat(4, 0.0f);
    target->SetEffectParameterFloat(48, 0.4f);
    target->SetEffectParameterFloat(66, 1.4f);
}

// One frame through the chain: the scene texture drawn over the window,
// then the post effects.
void OurFrame(Scene* scene) {
    GFXDevice* device = scene->device;
    // The order matters: the target is prepared, the scene is drawn to the window with its effect
    // pass closed again, and then the effects work on that picture.
    scene->target->PrepareFrame();
    device->BeginEffectPass();
    device->DrawTextureQuad(scene->source, false);
    device->EndEffectPass();
    scene->target->ApplyPostEffects();
}

Scene* Get() {
    // Runs once and keeps a failure as null. The order inside is fixed: maker, kernel, headless
    // device, program texts, then the textures and effect settings that need them.
    static Scene* scene = [] {
        static Maker maker;
        static Scene made;
        Kernel::SetServiceMakerForTests(&maker);
        made.device = Kernel::GetInstance()->Init(0) ? Kernel::GetInstance()->GetGraphicsDevice() : nullptr;
        if (!InitHeadlessDevice(made.device, kSide, kSide)) {
            return static_cast<Scene*>(nullptr);
        }
        InstallEffectProgramTexts();
        made.target = made.device->DefaultRenderTarget;
        made.source =
            static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
        std::vector<u8> pixels(static_cast<size_t>(kSide) * kSide * 4);
        for (size_t i = 0; i < pixels.size(); ++i) {
            // The shift adds the row number, as a row is 1024 bytes: byte 2049 becomes 13 + 2 =
            // 15, while byte 1 in the first row is 13.
            pixels[i] = static_cast<u8>(i * 13 + (i >> 10));
        }
        if (made.target == nullptr || made.source == nullptr ||
            !made.source->CreateRGBA(kSide, kSide, 1, 0, 0, 0, pixels.data(), 3, 1)) {
            return static_cast<Scene*>(nullptr);
        }
        // The settings come before the warm-up frame, so that it runs the same effects as the
        // timed ones.
        Configure(made.target);
        // Every object and program made before timing.
        if (made.target->GetBlurTexture() == nullptr) {
            // The peer draws its bloom into the target's own blur textures, so without them
            // neither side can run.
            return static_cast<Scene*>(nullptr);
        }
        // One whole frame takes the device through every effect that is enabled, which also
        // provides the compiled shaders that Link picks by key.
        OurFrame(&made);
        glFinish();
        // Registered after the kernel exists, so Release runs before the kernel's static
        // destructor.
        std::atexit(Release);
        return &made;
    }();
    return scene;
}

// Both sides draw this many frames in an iteration and then wait once with glFinish.
u32 FrameCount() {
    return static_cast<u32>(BenchSize(20, 2));
}

void Ours_BloomContrastGamma(benchmark::State& state) {
    Scene* scene = Get();
    if (scene == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state) {
        for (u32 i = 0; i < FrameCount(); ++i) {
            OurFrame(scene);
        }
        glFinish();
    }
    scene->device->ResetRenderState();
}
BENCHMARK(Ours_BloomContrastGamma)->Unit(benchmark::kMillisecond);

// ---- the peer: the device's compiled shaders linked again, drawn with
// plain GL ----

struct PeerProgram {
    GLuint program = 0;
    // A location of -1 is ignored by GL, so Draw can set the full list of uniforms on each
    // program, whichever ones it has.
    GLint rows[4] = {-1, -1, -1, -1};
    GLint vertex[4] = {-1, -1, -1, -1};
    GLint fragment[2] = {-1, -1};
    GLint samplers[2] = {-1, -1};
};

// Builds a new program from shaders the device has compiled already. The caller owns the program,
// and the device keeps the shaders.
PeerProgram Link(const GFXDevice* device, u64 vertexKey, u64 fragmentKey) {
    PeerProgram p;
    p.program = glCreateProgram();
    glAttachShader(p.program, bench_peer::SpecialShader(device->SpecialVertexPrograms, vertexKey));
    glAttachShader(p.program, bench_peer::SpecialShader(device->SpecialFragmentPrograms, fragmentKey));
    // Has to come before the link, which is when the indexes are fixed; 0 and 5 match the
    // attribute pointers set up in Peer_BloomContrastGamma.
    glBindAttribLocation(p.program, 0, "aPosition");
    glBindAttribLocation(p.program, 5, "aTexCoord0");
    glLinkProgram(p.program);
    const char* rows[4] = {"uVPModelViewProjRow0", "uVPModelViewProjRow1", "uVPModelViewProjRow2",
                           "uVPModelViewProjRow3"};
    const char* vertex[4] = {"uVPCustom0", "uVPCustom1", "uVPCustom2", "uVPCustom3"};
    for (u32 i = 0; i < 4; ++i) {
        p.rows[i] = glGetUniformLocation(p.program, rows[i]);
        p.vertex[i] = glGetUniformLocation(p.program, vertex[i]);
    }
    p.fragment[0] = glGetUniformLocation(p.program, "uFPCustom0");
    p.fragment[1] = glGetUniformLocation(p.program, "uFPCustom1");
    p.samplers[0] = glGetUniformLocation(p.program, "uFPTexture0");
    p.samplers[1] = glGetUniformLocation(p.program, "uFPTexture1");
    return p;
}

// One program for each kind of pass; the two blurs are used several times a frame with different
// inputs and targets.
struct Peer {
    PeerProgram copy, extract, blurH, blurV, add, contrast, gamma;
    GLuint quad = 0;
};

// Draws the quad into the framebuffer bound by the caller. A null vertex0 stands for zeros and a
// null fragment value for ones. Uniforms keep their values between draws, so all are set each
// time: otherwise blurV would start the next frame with the fragment1 of its last pass.
void Draw(const PeerProgram& p, GLuint first, GLuint second, const GLfloat* vertex0, const GLfloat* fragment0,
          const GLfloat* fragment1) {
    // As matrix rows these stretch the unit square over the viewport: x = 0 goes to -1 and x = 1
    // to 1, and the same for y.
    static const GLfloat kRows[4][4] = {{2, 0, 0, -1}, {0, 2, 0, -1}, {0, 0, 0, 0}, {0, 0, 0, 1}};
    static const GLfloat kZero[4] = {0, 0, 0, 0};
    static const GLfloat kOne[4] = {1, 1, 1, 1};
    glUseProgram(p.program);
    for (u32 i = 0; i < 4; ++i) {
        glUniform4fv(p.rows[i], 1, kRows[i]);
    }
    glUniform4fv(p.vertex[0], 1, vertex0 != nullptr ? vertex0 : kZero);
    glUniform4fv(p.vertex[1], 1, kOne);
    glUniform4fv(p.vertex[2], 1, kZero);
    glUniform4fv(p.vertex[3], 1, kOne);
    glUniform4fv(p.fragment[0], 1, fragment0 != nullptr ? fragment0 : kOne);
    glUniform4fv(p.fragment[1], 1, fragment1 != nullptr ? fragment1 : kOne);
    const GLuint textures[2] = {first, second};
    // Both units are set for one-texture passes too. A second name of 0 clears the binding on unit
    // 1, so no texture stays there from an earlier pass.
    for (u32 unit = 0; unit < 2; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, textures[unit]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glUniform1i(p.samplers[unit], static_cast<GLint>(unit));
    }
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

GLuint Name(const Scene* scene, u32 slot) {
    return scene->target->GetEffectTexture(slot)->GetDeviceHandle();
}

// The framebuffer and its texture are looked up by separate slots, and the caller must name a
// matching pair. The viewport comes from the texture, so a wrong pair could draw at the wrong
// size.
void Into(const Scene* scene, u32 framebufferSlot, u32 textureSlot) {
    const GFXTexture* texture = scene->target->GetEffectTexture(textureSlot);
    glBindFramebuffer(GL_FRAMEBUFFER, scene->target->GetEffectFramebuffer(framebufferSlot));
    glViewport(0, 0, static_cast<GLsizei>(texture->GetWidth()), static_cast<GLsizei>(texture->GetHeight()));
}

// The viewport is set as well, because a pass through Into may have left it at another texture's
// size.
void Window() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kSide, kSide);
}

void CopyWindow(GLuint texture) {
    // Draw leaves unit 1 active, so unit 0 is chosen again before binding.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Copies from the framebuffer bound now, so Window must have been called before. The call also
    // redefines the texture's level 0 as 256 by 256.
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, kSide, kSide, 0);
}

void PeerFrame(const Scene* scene, const Peer& peer) {
    static const GLfloat kBlur[4] = {0.3f, 0.2f, 0.1f, 0.05f};
    // One set of offsets serves all the blurs, in steps of 1/256 whatever the size of the texture
    // read: the first is 0.75 / 256, about 0.0029.
    const GLfloat offsets[4] = {0.75f / kSide, 1.75f / kSide, 2.75f / kSide, 0};
    const GLfloat extract[4] = {0.6f, 0, 1, 1};
    // The first three add up to 1; the fourth repeats the 0.8 from Configure.
    const GLfloat saturation[4] = {0.299f, 0.587f, 0.114f, 0.8f};
    const GLfloat third[4] = {1, 1, 1, 0.5f};
    const GLfloat half[4] = {1, 1, 1, 0.75f};
    const GLfloat contrast[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    const GLfloat amount[4] = {0.4f, 0.4f, 0.4f, 0.4f};
    // The inverse of the 1.4 from Configure, about 0.714, for three channels; the fourth stays 1.
    const GLfloat gamma[4] = {1.0f / 1.4f, 1.0f / 1.4f, 1.0f / 1.4f, 1};
    Window();
    glDisable(GL_BLEND);
    Draw(peer.copy, scene->source->GetDeviceHandle(), 0, nullptr, nullptr, nullptr);
    // Bloom.
    const GLuint frame = Name(scene, Target::kEffectTexture0);
    // The window cannot be sampled as a texture, so the passes that need its picture read this
    // copy.
    CopyWindow(frame);
    Into(scene, Target::kBlurFA1, Target::kBlurA1);
    // The second input is written further down, so at this point it still holds the bloom of the
    // frame before.
    Draw(peer.extract, frame, Name(scene, Target::kBloomColor), nullptr, extract, saturation);
    Into(scene, Target::kBlurFA2, Target::kBlurA2);
    // The blur splits in two from here. A2 feeds A3 vertically and B2 vertically; then A3 goes to
    // B3 horizontally, B2 back to A2 horizontally, and B3 back to A3 vertically.
    Draw(peer.blurH, Name(scene, Target::kBlurA1), 0, offsets, kBlur, nullptr);
    Into(scene, Target::kBlurFA3, Target::kBlurA3);
    Draw(peer.blurV, Name(scene, Target::kBlurA2), 0, offsets, kBlur, nullptr);
    Into(scene, Target::kBlurFB2, Target::kBlurB2);
    Draw(peer.blurV, Name(scene, Target::kBlurA2), 0, offsets, kBlur, nullptr);
    Into(scene, Target::kBlurFB3, Target::kBlurB3);
    Draw(peer.blurH, Name(scene, Target::kBlurA3), 0, offsets, kBlur, nullptr);
    // A2 can be overwritten now that A3 and B2 have both been made from it. No pass reads the
    // texture it draws into, which GL leaves undefined.
    Into(scene, Target::kBlurFA2, Target::kBlurA2);
    Draw(peer.blurH, Name(scene, Target::kBlurB2), 0, offsets, kBlur, nullptr);
    // Likewise A3 is free again once B3 has been drawn from it.
    Into(scene, Target::kBlurFA3, Target::kBlurA3);
    Draw(peer.blurV, Name(scene, Target::kBlurB3), 0, offsets, kBlur, nullptr);
    Into(scene, Target::kBloomFramebuffer, Target::kBloomColor);
    // Blending is off, so this draw replaces the old bloom, and the next one is added on top of
    // it.
    Draw(peer.blurV, Name(scene, Target::kBlurA2), 0, offsets, kBlur, third);
    glEnable(GL_BLEND);
    // The new colour is scaled by its alpha and added to what is there. The bloom framebuffer is
    // still bound, so no new Into is needed.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    Draw(peer.blurH, Name(scene, Target::kBlurA3), 0, offsets, kBlur, half);
    // Off again before returning to the window, where the add program takes the frame and the
    // bloom as two textures and its output overwrites the picture.
    glDisable(GL_BLEND);
    Window();
    Draw(peer.add, frame, Name(scene, Target::kBloomColor), nullptr, nullptr, nullptr);
    // Contrast, then gamma, each from a copy of the window.
    CopyWindow(frame);
    // Reads the copy and draws over the window, which is still bound; the copy after it picks up
    // this result for gamma.
    Draw(peer.contrast, frame, 0, nullptr, contrast, amount);
    CopyWindow(frame);
    Draw(peer.gamma, frame, 0, nullptr, gamma, nullptr);
}

void Peer_BloomContrastGamma(benchmark::State& state) {
    Scene* scene = Get();
    if (scene == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    const GFXDevice* device = scene->device;
    Peer peer;
    // Linked before the loop, so no link is timed. Copy, add, contrast and gamma share one vertex
    // key, and the two blurs share one fragment key.
    peer.copy = Link(device, 58, 93);
    peer.extract = Link(device, 8, 126);
    peer.blurH = Link(device, 1, 6);
    peer.blurV = Link(device, 2, 6);
    peer.add = Link(device, 58, 16);
    peer.contrast = Link(device, 58, 4);
    peer.gamma = Link(device, 58, 95);
    static const GLfloat kQuad[] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1};
    glGenBuffers(1, &peer.quad);
    glBindBuffer(GL_ARRAY_BUFFER, peer.quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
    // These stay fixed for all passes and are set once. Blending is left out because PeerFrame
    // switches it on and off itself.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    // Each corner takes 20 bytes, with the texture coordinates from byte 12. The pointers refer to
    // the quad buffer bound just above and stay valid while it exists.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
    glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(5);
    for (auto _ : state) {
        for (u32 i = 0; i < FrameCount(); ++i) {
            PeerFrame(scene, peer);
        }
        glFinish();
    }
    // GL was called directly: GLApi must not trust what it last set.
    GLApi::ForgetState();
    glDeleteBuffers(1, &peer.quad);
    for (const PeerProgram* p : {&peer.copy, &peer.extract, &peer.blurH, &peer.blurV, &peer.add, &peer.contrast, &peer.gamma}) {
        glDeleteProgram(p->program);
    }
    // Follows ForgetState, so the reset reaches GL instead of being compared with outdated values.
    scene->device->ResetRenderState();
}
BENCHMARK(Peer_BloomContrastGamma)->Unit(benchmark::kMillisecond);

}  // namespace
