// GFXDevice's per-draw vertex registers: the hardware skinning palette.

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"

bool GFXDevice::UploadSkinMatrices() {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    if (DrawBones == nullptr) {
        return true;
    }
    // Register 2 + 3b + m holds row m of bone b, uploaded as palette
    // element 3b + m; bones past the register file are dropped.
    const u32 limit = (GFXDeviceGLES2::kParamCount - 2) / 3;
    const u32 count = DrawBoneCount < limit ? DrawBoneCount : limit;
    for (u32 b = 0; b < count; ++b) {
        const float* e = DrawBones[b].m;
        for (u32 m = 0; m < 3; ++m) {
            const u32 row = 3 * b + m;
            driver->SetVertexParam(2 + row, static_cast<u8>(GFXDeviceGLES2::kVPSkinMatrices + row), e[m], e[4 + m],
                                   e[8 + m], e[12 + m]);
        }
    }
    return true;
}
