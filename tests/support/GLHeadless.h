#pragma once

// The graphics device brought up headless (Mesa's surfaceless platform on
// the software rasteriser) for the rendering tests. The driver module is
// pinned first, so that eglTerminate runs as in the product and
// LeakSanitizer stays clean.

#include <gtest/gtest.h>

#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "support/PNGImage.h"

// Keeps the rasteriser's module loaded for the life of the process.
void PinGLDriver();

// Starts a device on a host display of the given size; null (with a
// failure recorded) when it cannot.
GFXDevice* StartHeadlessDevice(u16 width, u16 height);
// Brings up a device made elsewhere (the kernel's) the same way.
bool InitHeadlessDevice(GFXDevice* device, u16 width, u16 height);

// A 2D texture of any format drawn into a width x height RGBA target and
// read back, bottom row first. Uses GL directly and leaves the window's
// framebuffer bound.
bool ReadTexture(u32 name, u32 width, u32 height, std::vector<u8>* rgba);

// Draws `count` 16-bit indices of a GL element buffer as points, vertex i
// on column i of a columns x 1 RGBA target cleared to black, and reads the
// row back: the lit columns are the indices the buffer holds.
bool DrawIndexedPoints(u32 buffer, u32 count, u32 columns, std::vector<u8>* rgba);

// Replaces the current driver's EGL context by a new one, as a lost
// context would: every GL object made so far is gone.
bool ReplaceGLContext();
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
