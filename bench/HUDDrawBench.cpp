// HUD drawing on Mesa's software rasteriser, headless.
//
// HUDComponents: a HUD tree of 500 small components on a 25 x 20 grid, each
// with the same background image (an atlas, as HUDs share one), queued and
// drawn by the renderer's HUD pass, against a raw GLES2 program drawing 500
// quads with that texture: one buffer upload and one draw a quad. Both
// finish the GL queue every frame; the quads are small so that submission
// is what is timed. (A texture change between draws makes the software
// rasteriser flush its queued work on both sides, which would time Mesa
// rather than either side.) The "gl_calls" counter gives the GL calls of
// one of our frames.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <vector>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "support/BenchSize.h"
#include "support/HeadlessDevice.h"
#include "support/GLHeadless.h"
#include "support/GLRecorder.h"
#include "support/GLRecorder.h"
#include "support/KernelDoubles.h"
#include "support/OverlayProgramTexts.h"
#include "support/SpecialProgramTexts.h"
#include "support/TexturedPeerProgram.h"

namespace {

constexpr u16 kSize = bench_headless::kWindowSize;
constexpr u32 kColumns = 25;
// Side of a component, in HUD units (the viewport is 2 across).
constexpr float kSide = 0.06f;

u32 ComponentCount() {
    return static_cast<u32>(BenchSize(500, 50));
}

// Centre of component i, in HUD units.
void Centre(u32 i, float* x, float* y) {
    *x = -0.96f + 0.08f * static_cast<float>(i % kColumns);
    *y = -0.95f + 0.1f * static_cast<float>(i / kColumns);
}

// A started kernel with a headless device, the overlay texts, the texture
// and the tree, for the whole program.
struct Setup : bench_headless::HeadlessKernel {
    Setup() {
        if (!Start()) {
            return;
        }
        InstallSpecialProgramTexts();
        InstallOverlayProgramTexts();
        texture = static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
        std::vector<u8> texels(8 * 8 * 4, 0x90);
        if (texture == nullptr || !texture->CreateRGBA(8, 8, 1, 0, 0, 0, texels.data(), 1, 1)) {
            return;
        }
        for (u32 i = 0; i < ComponentCount(); ++i) {
            HUDElement* c = tree.CreateComponent(HUDElement::kTypeContainer, nullptr);
            if (c == nullptr) {
                return;
            }
            c->SetSize(kSide, kSide);
            Centre(i, &c->position[0], &c->position[1]);
            c->backgroundColor = 0x808080FF;
            c->borderColor = 0;
            c->SetBackgroundImage(texture);
        }
        renderer = MEM_NEW(kMemoryTagNone, Renderer);
        renderer->device = Device();
        ready = true;
    }
    ~Setup() {
        tree.Reset();
        if (renderer != nullptr) {
            MEM_DELETE(renderer);
        }
        if (texture != nullptr) {
            texture->Release();
        }
        Stop(RemoveSpecialProgramTexts);
    }
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;

    GFXTexture* texture = nullptr;
    HUDTree tree;
    Renderer* renderer = nullptr;
    bool ready = false;
};

Setup& Get() {
    static Setup setup;
    return setup;
}

void Ours_HUDComponents(benchmark::State& state) {
    Setup& s = Get();
    if (!s.ready) {
        state.SkipWithError("no device");
        return;
    }
    GFXDevice* device = Setup::Device();
    device->BeginFrame(true, true, true);
    for (auto _ : state) {
        s.renderer->hud->QueueTree(&s.tree);
        s.renderer->hud->Draw(true);
        glFinish();
    }
    {
        GLRecorder recorder(GLRecorder::kDriver);
        recorder.KeepOnly({"gl"});
        s.renderer->hud->QueueTree(&s.tree);
        s.renderer->hud->Draw(true);
        state.counters["gl_calls"] = static_cast<double>(recorder.Calls().size());
    }
    device->ResetRenderState();
}
BENCHMARK(Ours_HUDComponents)->Unit(benchmark::kMicrosecond);

// ---- the peer: a plain GLES2 program and buffer ----

using bench_peer::PeerVertex;

void Peer_HUDComponents(benchmark::State& state) {
    Setup& s = Get();
    if (!s.ready) {
        state.SkipWithError("no device");
        return;
    }
    Setup::Device()->BeginFrame(true, true, true);
    constexpr u32 kRing = 4096;
    const bench_peer::TexturedPeer peer = bench_peer::MakeTexturedPeer(kSize, kRing);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(s.texture->GetDeviceHandle()));
    // Pixels of the window from HUD units.
    const float half = static_cast<float>(kSize) * 0.5f;
    u32 at = 0;
    for (auto _ : state) {
        for (u32 i = 0; i < ComponentCount(); ++i) {
            float x = 0.0f;
            float y = 0.0f;
            Centre(i, &x, &y);
            const float x0 = (x - kSide * 0.5f + 1.0f) * half;
            const float x1 = (x + kSide * 0.5f + 1.0f) * half;
            const float y0 = (y - kSide * 0.5f + 1.0f) * half;
            const float y1 = (y + kSide * 0.5f + 1.0f) * half;
            const PeerVertex quad[4] = {{{x0, y0, 0}, {255, 255, 255, 255}, {0, 1}},
                                        {{x1, y0, 0}, {255, 255, 255, 255}, {1, 1}},
                                        {{x1, y1, 0}, {255, 255, 255, 255}, {1, 0}},
                                        {{x0, y1, 0}, {255, 255, 255, 255}, {0, 0}}};
            if (at + 4 > kRing) {
                at = 0;
            }
            glBufferSubData(GL_ARRAY_BUFFER, at * sizeof(PeerVertex), sizeof(quad), quad);
            glDrawArrays(GL_TRIANGLE_FAN, static_cast<GLint>(at), 4);
            at += 4;
        }
        glFinish();
    }
    // GL was called directly: GLApi must not trust what it last set.
    GLApi::ForgetState();
    bench_peer::ReleaseTexturedPeer(peer);
    Setup::Device()->ResetRenderState();
}
BENCHMARK(Peer_HUDComponents)->Unit(benchmark::kMicrosecond);

}  // namespace
