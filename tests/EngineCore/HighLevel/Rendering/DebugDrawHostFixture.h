/*
 * Starts an editing host for each test and puts a recorder in place of the debug drawing's output.
 * SetUp works down a chain in which each step needs the one before: host, kernel, device, render
 * target, renderer, debug drawing, recorder. TearDown takes it apart from the recorder back to the
 * host.
 */
#pragma once

// The editing host's kernel (run mode 0) with its graphics device started
// on the fake driver, its renderer's debug drawing sending its calls to a
// recorder.

#include <gtest/gtest.h>

#include <memory>

#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererDebugDraw.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "support/DebugDrawRecorder.h"
#include "support/GLRecorder.h"
#include "support/SceneEditHost.h"

class DebugDrawHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<SceneEditHost>();
        ASSERT_TRUE(host->IsReady());
        Kernel* kernel = Kernel::GetInstance();
        device = kernel->GetGraphicsDevice();
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(device->Init(0, 0, 64, 64, 0, 1, 0, 1, nullptr, 0, 0, 0));
        kernel->SetMainRenderTarget(device->DefaultRenderTarget);
        renderer = kernel->GetRenderer();
        ASSERT_NE(renderer, nullptr);
        debug = renderer->debugDraw;
        ASSERT_NE(debug, nullptr);
        recorder = std::make_unique<DebugDrawRecorder>(debug);
        debug->output = recorder.get();
    }
    void TearDown() override {
        // The recorder was built on the renderer's debug drawing, so it goes while the host is
        // still up.
        recorder.reset();
        // SetUp may have stopped at a failed ASSERT before the renderer was found.
        if (renderer != nullptr) {
            renderer->scene = nullptr;
        }
        host.reset();
        // This is static state, which would otherwise carry over into the next test.
        GFXDeviceGLES2::ActiveDriverId = 0;
    }

    // Declared first, so it is in place before the host is created and is destroyed after it.
    GLRecorder gl{GLRecorder::kFake};
    std::unique_ptr<SceneEditHost> host;
    GFXDevice* device = nullptr;
    Renderer* renderer = nullptr;
    RendererDebugDraw* debug = nullptr;
    std::unique_ptr<DebugDrawRecorder> recorder;
};
