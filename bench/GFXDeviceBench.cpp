// The graphics device on Mesa's software rasteriser, headless, against raw
// GLES2 and EGL making the same calls: render-state commits alternating two
// blend states, and whole frames (begin with a clear, reset, end).

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "Platform/PlatformScreen.h"
#include "support/BenchSize.h"

namespace {

// One device for the whole program, started on first use.
GFXDevice* Device() {
    // The lambda runs once, and a failed Init is kept as null, so later benchmarks skip instead of
    // trying again.
    static GFXDevice* device = [] {
        Platform::SetHostDisplaySize(256, 256);
        GFXDevice* made = MEM_NEW(kMemoryTagNone, GFXDevice);
        if (!made->Init(0, 0, 256, 256, 0, 1, 0, 1, nullptr, 0, 0, 0)) {
            return static_cast<GFXDevice*>(nullptr);
        }
        return made;
    }();
    return device;
}

// Both commit benchmarks loop to this count, so one iteration covers the same number of blend
// changes on either side.
u32 CommitCount() {
    return static_cast<u32>(BenchSize(10000, 100));
}

u32 FrameCount() {
    return static_cast<u32>(BenchSize(1000, 10));
}

void Ours_CommitAlternatingBlend(benchmark::State& state) {
    if (Device() == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    // Blending is switched on and committed before the timed loop, which leaves the timed commits
    // with the blend factors.
    driver->SetPendingState(GFXDeviceGLES2::kBlendEnable, 1);
    driver->Commit();
    for (auto _ : state) {
        for (u32 i = 0; i < CommitCount(); ++i) {
            // Even steps give one minus source alpha and odd steps give one: i = 0, 1, 2 changes
            // the destination factor twice, so neighbouring commits in a run never ask for the
            // same pair.
            const bool additive = (i & 1) != 0;
            driver->SetPendingState(GFXDeviceGLES2::kBlendSource, GFXDeviceGLES2::kBlendSourceAlpha);
            driver->SetPendingState(GFXDeviceGLES2::kBlendDestination,
                                    additive ? GFXDeviceGLES2::kBlendOne : GFXDeviceGLES2::kBlendOneMinusSourceAlpha);
            driver->Commit();
        }
    }
    // Nothing is drawn, so the wait stays outside the timed loop, which measures the calls alone.
    glFinish();
}
BENCHMARK(Ours_CommitAlternatingBlend)->Unit(benchmark::kMicrosecond);

void Peer_CommitAlternatingBlend(benchmark::State& state) {
    // Raw GL calls need a current context, and here that is the one the device set up.
    if (Device() == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    glEnable(GL_BLEND);
    for (auto _ : state) {
        for (u32 i = 0; i < CommitCount(); ++i) {
            // One call carries both factors, against two pending states and a commit on the
            // device's side.
            glBlendFunc(GL_SRC_ALPHA, (i & 1) != 0 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        }
    }
    glFinish();
}
BENCHMARK(Peer_CommitAlternatingBlend)->Unit(benchmark::kMicrosecond);

void Ours_FrameCycle(benchmark::State& state) {
    GFXDevice* device = Device();
    if (device == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state) {
        for (u32 i = 0; i < FrameCount(); ++i) {
            device->BeginFrame(true, true, true);
            device->ResetRenderState();
            device->EndFrame();
        }
    }
}
BENCHMARK(Ours_FrameCycle)->Unit(benchmark::kMillisecond);

void Peer_FrameCycle(benchmark::State& state) {
    if (Device() == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    const GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    // A plain program's state: whole-surface clears, every buffer writable.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, 256, 256);
    // glClear obeys the write masks, so a mask left over in the shared context would narrow the
    // clear.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFFu);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    for (auto _ : state) {
        for (u32 i = 0; i < FrameCount(); ++i) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            // Swaps the device's own surface, so both sides present to the same place.
            eglSwapBuffers(driver->EglDisplay, driver->EglSurface);
        }
    }
}
BENCHMARK(Peer_FrameCycle)->Unit(benchmark::kMillisecond);

}  // namespace
