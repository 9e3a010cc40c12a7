#include "support/GLHeadless.h"

#include <dlfcn.h>

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelBuffer.h"
#include "Platform/PlatformScreen.h"

GFXDevice* HeadlessGLTest::sDevice = nullptr;

void PinGLDriver() {
    static void* module = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    (void)module;
}

GFXDevice* StartHeadlessDevice(u16 width, u16 height) {
    PinGLDriver();
    Platform::SetHostDisplaySize(width, height);
    GFXDevice* device = MEM_NEW(kMemoryTagDebug0, GFXDevice);
    if (device == nullptr || !device->Init(0, 0, width, height, 0, 1, 0, 1, nullptr, 0, 0, 0)) {
        ADD_FAILURE() << "the headless graphics device did not start";
        MEM_DELETE(device);
        return nullptr;
    }
    return device;
}

void StopHeadlessDevice(GFXDevice* device) {
    if (device != nullptr) {
        device->Shutdown();
        MEM_DELETE(device);
    }
}

bool ReadWindow(GFXDevice* device, PNGImage* image) {
    u16 width = 0;
    u16 height = 0;
    if (device == nullptr || device->DefaultRenderTarget == nullptr || !device->GetScreenSize(&width, &height)) {
        return false;
    }
    GFXPixelBuffer* buffer = nullptr;
    if (!GFXPixelBuffer::Create(static_cast<u32>(width) * height, GFXPixelBuffer::kFormatRGBA, &buffer)) {
        if (buffer != nullptr) {
            buffer->Release();
        }
        return false;
    }
    const bool read = device->DefaultRenderTarget->ReadPixels(buffer, 0, 0, width, height);
    image->width = width;
    image->height = height;
    image->rgba.resize(static_cast<size_t>(width) * height * 4);
    const size_t stride = static_cast<size_t>(width) * 4;
    for (u32 row = 0; row < height; ++row) {
        std::memcpy(&image->rgba[row * stride], buffer->GetData() + (height - 1 - row) * stride, stride);
    }
    buffer->Release();
    return read;
}

void HeadlessGLTest::SetUpTestSuite() {
    sDevice = StartHeadlessDevice(kWidth, kHeight);
}

void HeadlessGLTest::TearDownTestSuite() {
    StopHeadlessDevice(sDevice);
    sDevice = nullptr;
}

void HeadlessGLTest::SetUp() {
    if (sDevice == nullptr) {
        GTEST_FAIL() << "no headless device";
    }
}
