#pragma once

// A started kernel with the product's resource classes, a graphics device
// whose capabilities tests set, a temp root with Resources/Materials/, and
// layer objects of every kind: textures, clips, and render maps, pixel maps
// and movies that hand out a texture a test gives them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXTextureClip.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/KernelDoubles.h"
#include "support/TempDir.h"

namespace material_test {

class ReadyDevice : public GFXDevice {
public:
    bool IsInitialized() const override { return true; }
};

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, ReadyDevice); }
};

// Counts its dependency walks; lists {1, dependency} when one is set.
template <typename Base>
class LayerDouble : public Base {
public:
    void Release() override { this->DropReference(); }
    bool Load() override { return false; }
    bool Reload() override { return false; }
    bool Save() override { return false; }
    bool CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly, u8 passThrough) override {
        (void)selectedOnly;
        (void)passThrough;
        ++walks;
        if (dependency.empty() || (typeFilter != Resource::kAllTypes && typeFilter != GFXTexture::kType)) {
            return false;
        }
        return AddResourceReference(list, GFXTexture::kType, String(dependency.c_str()));
    }

    GFXTexture* texture = nullptr;
    std::string dependency;
    int walks = 0;
};

class RenderMap : public LayerDouble<GFXRenderMap> {
public:
    GFXTexture* GetTexture() const override { return texture; }
};

class PixelMap : public LayerDouble<GFXPixelMap> {
public:
    i32 Lock() override { return 0; }
    void Unlock(bool upload) override { (void)upload; }
    void SetPixel(u16 x, u16 y, u32 colour) override {
        (void)x;
        (void)y;
        (void)colour;
    }
    void SetPixels(const void* pixels) override { (void)pixels; }
    GFXTexture* GetTexture() const override { return texture; }
};

class Movie : public LayerDouble<MOVMovie> {
public:
    GFXTexture* GetFrameTexture() override {
        ++frames;
        return texture;
    }
    int frames = 0;
};

class MaterialFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Kernel::GetInstance()->Init(0));
        Kernel::GetInstance()->SetRootFolder((mDir.Path().string() + "/").c_str());
        std::filesystem::create_directories(mDir.Path() / "Resources" / "Materials");
    }
    void TearDown() override { Kernel::GetInstance()->Shutdown(); }

    static GFXDevice* Device() { return Kernel::GetInstance()->GetGraphicsDevice(); }
    static ResourceFactory* Factory() { return ResourceFactory::GetInstance(); }

    // A material with the defaults and one reference.
    static GFXMaterial* NewMaterial(const char* name = "") {
        GFXMaterial* material = nullptr;
        EXPECT_TRUE(GFXMaterial::Create(&material));
        material->SetName(String(name));
        return material;
    }
    // Layer objects with one reference, registered under their names (an
    // empty name: not registered).
    template <typename T>
    static T* Make(const char* name) {
        T* object = MEM_NEW(kMemoryTagResources, T);
        object->SetName(String(name));
        if (name[0] != '\0') {
            Factory()->RegisterResource(object);
        }
        return object;
    }
    static GFXTexture* NewTexture(const char* name = "") { return Make<GFXTexture>(name); }
    // A clip of `count` new frames, a tenth of a second each; frame i is in
    // frames[i] (without a reference of the caller).
    static GFXTextureClip* NewClip(const char* name, u32 count, GFXTexture** frames = nullptr) {
        GFXTextureClip* clip = Make<GFXTextureClip>(name);
        clip->SetDuration(0.1f * static_cast<float>(count));
        for (u32 i = 0; i < count; ++i) {
            GFXTexture* frame = NewTexture();
            clip->AddFrame(frame);
            if (frames != nullptr) {
                frames[i] = frame;
            }
            frame->Release();
        }
        return clip;
    }

    void WriteMaterial(const std::string& name, const std::string& bytes) {
        std::ofstream(mDir.Path() / "Resources" / "Materials" / (name + ".mat"), std::ios::binary) << bytes;
    }
    std::string ReadMaterial(const std::string& name) const {
        return TempDir::Read((mDir.Path() / "Resources" / "Materials" / (name + ".mat")).string());
    }
    // The factory's material of that name, loaded on first use, or null.
    static GFXMaterial* GetMaterial(const std::string& name) {
        return static_cast<GFXMaterial*>(Factory()->GetResource(GFXMaterial::kResourceType, String(name.c_str())));
    }

    Maker mMaker;
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
    TempDir mDir;
};

}  // namespace material_test
