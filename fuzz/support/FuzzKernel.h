#pragma once

// What the fuzz targets that need a started engine share: a kernel started
// once with the target's service maker and shut down at exit, a graphics
// device that reports itself ready, and a check that traps.

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/Startup/KernelServiceMaker.h"

template <typename Maker>
struct FuzzKernel {
    FuzzKernel() {
        Kernel::SetServiceMakerForTests(&maker);
        Kernel::GetInstance()->Init(0);
    }
    ~FuzzKernel() {
        Kernel::GetInstance()->Shutdown();
        Kernel::SetServiceMakerForTests(nullptr);
    }
    FuzzKernel(const FuzzKernel&) = delete;
    FuzzKernel& operator=(const FuzzKernel&) = delete;
    Maker maker;
};

class FuzzReadyDevice : public GFXDevice {
public:
    bool IsInitialized() const override { return true; }
};

// A ready device that makes every texture it is asked for (a name, no
// pixels kept), so that readers which build textures go past that step.
class FuzzTextureNamingDevice : public FuzzReadyDevice {
public:
    bool CreateTexture(u32* handle, u32, u32, u32, u32, u32, u32, const void*, u32, u32*, u32*) override {
        *handle = ++mNextName;
        return true;
    }
    void DestroyTexture(u32* handle, u32*, u32*) override { *handle = 0; }

private:
    u32 mNextName = 0;
};

inline void FuzzCheck(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}
