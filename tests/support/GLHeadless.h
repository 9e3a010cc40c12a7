#pragma once

// The graphics device brought up headless (Mesa's surfaceless platform on
// the software rasteriser) for the rendering tests. The driver module is
// pinned first, so that eglTerminate runs as in the product and
// LeakSanitizer stays clean.

#include <gtest/gtest.h>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "support/PNGImage.h"

// Keeps the rasteriser's module loaded for the life of the process.
void PinGLDriver();

// Starts a device on a host display of the given size; null (with a
// failure recorded) when it cannot.
GFXDevice* StartHeadlessDevice(u16 width, u16 height);
// Shuts the device down and frees it.
void StopHeadlessDevice(GFXDevice* device);

// The window's pixels, read back through GFXRenderTarget::ReadPixels,
// top row first.
bool ReadWindow(GFXDevice* device, PNGImage* image);

// One device per test process: brought up before the suite's first test
// and shut down after its last.
class HeadlessGLTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static constexpr u16 kWidth = 256;
    static constexpr u16 kHeight = 256;
    static GFXDevice* sDevice;
};
