#pragma once

// A started kernel with the product's resource classes and a graphics
// device whose largest texture size tests set; its root is a temp folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/KernelDoubles.h"
#include "support/TempDir.h"

namespace font_test {

// A ready device that keeps texture copies and hands out texture names
// (or refuses them), counting the textures asked for.
class ReadyDevice : public GFXDevice {
public:
    ReadyDevice() { Caps.KeepTextureCopies = 1; }
    bool IsInitialized() const override { return ready; }
    bool CreateTexture(u32* handle, u32, u32, u32, u32, u32, u32, const void*, u32, u32*, u32*) override {
        ++createCalls;
        if (refuse) {
            return false;
        }
        *handle = ++lastName;
        return true;
    }
    bool UpdateTexture(u32 handle, i32, u32, u32, u32, u32, const void*, u32) override { return handle != 0; }
    void DestroyTexture(u32* handle, u32*, u32*) override { *handle = 0; }
    bool ready = true;
    // Set: every texture is refused (and still counted).
    bool refuse = false;
    u32 createCalls = 0;
    u32 lastName = 0;
};

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, ReadyDevice); }
};

class FontFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Kernel::GetInstance()->Init(0));
        Kernel::GetInstance()->SetRootFolder((mDir.Path().string() + "/").c_str());
        std::filesystem::create_directories(mDir.Path() / "Resources" / "Fonts");
        Device()->SetMaxTextureSize(4096);
    }
    void TearDown() override {
        GFXFont::SetGameOptionFunction(nullptr);
        Kernel::GetInstance()->Shutdown();
    }

    static ReadyDevice* Device() { return static_cast<ReadyDevice*>(Kernel::GetInstance()->GetGraphicsDevice()); }
    static ResourceFactory* Factory() { return ResourceFactory::GetInstance(); }

    // Writes a font file below Resources/Fonts/ (name without extension).
    void WriteFont(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = mDir.Path() / "Resources" / "Fonts" / (name + ".fnt");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string ReadFont(const std::string& name) const {
        return TempDir::Read((mDir.Path() / "Resources" / "Fonts" / (name + ".fnt")).string());
    }
    // The factory's font of that name, loaded on first use, or null.
    static GFXFont* GetFont(const std::string& name) {
        return static_cast<GFXFont*>(Factory()->GetResource(GFXFont::kType, String(name.c_str())));
    }
    // A registered texture of that name with one reference.
    static GFXTexture* NewTexture(const std::string& name) {
        return static_cast<GFXTexture*>(Factory()->NewResource(GFXTexture::kType, String(name.c_str())));
    }

    Maker mMaker;
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
    TempDir mDir;
};

}  // namespace font_test
