/*
 * Runs textures through real GL rendering without a window, so tests can compare pixels instead of
 * recorded calls. The maker hands the kernel a plain device, SetUp gives it a 128 × 128 headless
 * surface, and Read draws a texture and returns its RGBA bytes.
 */
#pragma once

// Textures on a started kernel whose graphics device runs headless on the
// software rasteriser; textures made here are released after each test.

#include <gtest/gtest.h>

#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/GLHeadless.h"
#include "support/KernelDoubles.h"

namespace texture_fixture {

class HeadlessMaker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, GFXDevice); }
};

class HeadlessTextures : public ::testing::Test {
protected:
    static constexpr u16 kWidth = 128;
    static constexpr u16 kHeight = 128;

    void SetUp() override {
        ASSERT_TRUE(Kernel::GetInstance()->Init(0));
        // The kernel has to be up first, since Device() takes the device from it.
        ASSERT_TRUE(InitHeadlessDevice(Device(), kWidth, kHeight));
    }
    void TearDown() override {
        // Textures go before the kernel, as their storage belongs to the device that Shutdown
        // takes away.
        for (GFXTexture* texture : mTextures) {
            texture->Release();
        }
        Kernel::GetInstance()->Shutdown();
    }

    static GFXDevice* Device() { return Kernel::GetInstance()->GetGraphicsDevice(); }
    GFXTexture* NewTexture() {
        GFXTexture* texture =
            static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
        // TearDown releases what is listed here, so a test must not release these textures itself.
        mTextures.push_back(texture);
        return texture;
    }
    // The texture drawn at its own size, bottom row first.
    static std::vector<u8> Read(const GFXTexture* texture) {
        std::vector<u8> rgba;
        // A failed read is reported but doesn't stop the test; the caller then gets whatever the
        // buffer holds, so check its size before indexing.
        EXPECT_TRUE(ReadTexture(texture->GetDeviceHandle(), texture->GetWidth(), texture->GetHeight(), &rgba));
        return rgba;
    }

    // Must stay above the installer, which keeps the maker's address from construction onwards.
    HeadlessMaker mMaker;
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
    std::vector<GFXTexture*> mTextures;
};

}  // namespace texture_fixture
