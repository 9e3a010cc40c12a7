/*
 * Starts a real kernel with a device whose GL calls end in a recorder, so tests can check both a
 * texture's state and the exact calls it made. A service maker installed before the kernel starts
 * supplies the device; SetUp then points the static driver entries at the fixture's own driver and
 * fills in the capabilities. TearDown undoes this in reverse: textures first, then the kernel,
 * then the static entries.
 */
#pragma once

// Textures on a started kernel whose device forwards to the OpenGL ES 2
// driver on the recorder's fake, with capabilities a test can change.

#include <gtest/gtest.h>

#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/GLRecorder.h"
#include "support/KernelDoubles.h"

namespace texture_fixture {

// Changes nothing but the readiness answer, which a test can switch off midway to reach the error
// path.
class FakeGLDevice : public GFXDevice {
public:
    bool IsInitialized() const override { return ready; }
    bool ready = true;
};

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, FakeGLDevice); }
};

class TextureCreate : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Kernel::GetInstance()->Init(0));
        // These are static and outlive the fixture, so they are saved here and put back for the
        // tests that follow.
        mSavedDriver = GFXDeviceGLES2::ActiveDriverId;
        mSavedCurrent = GFXDeviceGLES2::Current;
        GFXDeviceGLES2::ActiveDriverId = 3;
        GFXDeviceGLES2::Current = &mDriver;
        GFXDevice* device = Device();
        // Matches the active driver id set above, so the device and the static entries name the
        // same driver.
        device->DriverId = 3;
        device->Initialised = 1;
        GFXCapabilities& caps = device->Caps;
        caps.MaxTextureSize = 2048;
        caps.Multitexture = 1;
        caps.Mipmaps = 1;
        caps.NonPowerOfTwo = 1;
        caps.TextureS3TC = 1;
        caps.DepthTexture = 1;
        caps.Framebuffers = 1;
        caps.RgbFormat = 1;
        caps.RgbaFormat = 3;
        caps.Color16Format = 22;
        caps.StaticIndexBuffers = 1;
        mDriver.Device = device;
        mDriver.ResetState();
        mRecorder.KeepOnly({"glTexImage2D", "glCompressedTexImage2D", "glTexSubImage2D", "glDeleteTextures",
                            "glGenTextures", "glRenderbufferStorage"});
    }
    void TearDown() override {
        // Must come before Shutdown, because releasing a texture frees its storage through the
        // kernel's device.
        for (GFXTexture* texture : mTextures) {
            texture->Release();
        }
        Kernel::GetInstance()->Shutdown();
        // Restored only after Shutdown, so the fixture's driver is still current while the device
        // goes away.
        GFXDeviceGLES2::ActiveDriverId = mSavedDriver;
        GFXDeviceGLES2::Current = mSavedCurrent;
    }

    // The cast holds because the installed maker creates no other kind of device.
    static FakeGLDevice* Device() { return static_cast<FakeGLDevice*>(Kernel::GetInstance()->GetGraphicsDevice()); }
    GFXTexture* NewTexture() {
        GFXTexture* texture =
            static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
        // The fixture owns the reference. Tests may unload a texture but shouldn't release it, or
        // TearDown would release it a second time.
        mTextures.push_back(texture);
        return texture;
    }

    // Declared ahead of the installer that takes its address, so it is built first and destroyed
    // last.
    Maker mMaker;
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
    GLRecorder mRecorder{GLRecorder::kFake};
    GFXDeviceGLES2 mDriver;
    std::vector<GFXTexture*> mTextures;
    i32 mSavedDriver = 0;
    GFXDeviceGLES2* mSavedCurrent = nullptr;
};

}  // namespace texture_fixture
