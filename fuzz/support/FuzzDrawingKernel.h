#pragma once

// A started kernel whose device draws through a driver record on the GL
// recorder's fake, with the test program texts installed: for fuzz targets
// that end in a device pass. Maker makes the kernel's services (its device
// must be a FuzzReadyDevice).

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "FuzzKernel.h"
#include "support/GLRecorder.h"
#include "support/SpecialProgramTexts.h"

template <class Maker>
struct FuzzDrawingKernel {
    FuzzDrawingKernel() {
        InstallSpecialProgramTexts();
        recorder.KeepOnly({"glDraw"});
        GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
        device->DriverId = GFXDevice::kDriverGLES2;
        device->Caps.StaticVertexBuffers = 1;
        device->Caps.DynamicVertexBuffers = 1;
        device->Caps.MaxTextureUnits = 4;
        driver.Device = device;
        driver.SurfaceWidth = 256;
        driver.SurfaceHeight = 256;
        driver.ResetState();
        GFXDeviceGLES2::ActiveDriverId = GFXDevice::kDriverGLES2;
        GFXDeviceGLES2::Current = &driver;
        target.driver = &driver;
        device->CurrentRenderTarget = &target;
    }
    ~FuzzDrawingKernel() {
        GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
        device->CurrentRenderTarget = nullptr;
        target.driver = nullptr;
        device->ReleaseShaderPrograms();
        device->ReleaseRingsAndCaches();
        device->DriverId = GFXDevice::kDriverNone;
        GFXDeviceGLES2::Current = nullptr;
        GFXDeviceGLES2::ActiveDriverId = 0;
        RemoveSpecialProgramTexts();
    }
    FuzzDrawingKernel(const FuzzDrawingKernel&) = delete;
    FuzzDrawingKernel& operator=(const FuzzDrawingKernel&) = delete;

    FuzzKernel<Maker> kernel;
    GLRecorder recorder{GLRecorder::kFake};
    GFXDeviceGLES2 driver;
    GFXRenderTarget target;
};
