// Bytes as an overlay text drawn by the device on the recording GL fake:
// eight bytes of options (UTF-8, direction, font, spacing, alignments, a
// cursor, a visible range, text height, rotation, margins), the rest as
// the text. A bitmap font and a dynamic font of two pages are made once.

#include <cstdint>
#include <cstring>
#include <string>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/FuzzKernel.h"
#include "support/GLRecorder.h"
#include "support/OverlayFonts.h"
#include "support/OverlayProgramTexts.h"
#include "support/SpecialProgramTexts.h"

namespace {

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, FuzzReadyDevice); }
};

// The device speaks to a driver record on the recorder's fake; everything
// that reaches GL is let go before the recorder is.
struct Engine {
    Engine() {
        recorder.KeepOnly({"-"});
        GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
        device->DriverId = GFXDevice::kDriverGLES2;
        device->Caps.StaticVertexBuffers = 1;
        device->Caps.DynamicVertexBuffers = 1;
        device->Caps.MaxTextureUnits = 8;
        device->SetMaxTextureSize(4096);
        driver.Device = device;
        driver.ResetState();
        GFXDeviceGLES2::ActiveDriverId = GFXDevice::kDriverGLES2;
        GFXDeviceGLES2::Current = &driver;
        InstallSpecialProgramTexts();
        InstallOverlayProgramTexts();
        bitmap = MakeCellFont(0.5f);
        paged = MakeTwoPageFont(64);
    }
    ~Engine() {
        GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
        if (bitmap != nullptr) {
            bitmap->Release();
        }
        if (paged != nullptr) {
            paged->Release();
        }
        device->EndOverlay();
        device->ReleaseShaderPrograms();
        device->ReleaseRingsAndCaches();
        RemoveSpecialProgramTexts();
        device->DriverId = GFXDevice::kDriverNone;
        GFXDeviceGLES2::ActiveDriverId = 0;
        GFXDeviceGLES2::Current = nullptr;
    }
    FuzzKernel<Maker> kernel;
    GLRecorder recorder{GLRecorder::kFake};
    GFXDeviceGLES2 driver;
    GFXFont* bitmap = nullptr;
    GFXFont* paged = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine engine;
    constexpr size_t kOptions = 8;
    if (size < kOptions || size > (64u << 10)) {
        return 0;
    }
    GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
    const u8 flags = data[0];
    GFXDevice::OverlayTextStyle style = {};
    style.utf8 = flags & 0x01;
    style.rightToLeft = (flags >> 1) & 0x01;
    style.font = (flags & 0x04) != 0 ? engine.paged : engine.bitmap;
    style.monospaced = (flags >> 3) & 0x01;
    style.verticalAlignment = (flags & 0x10) != 0 ? 0 : 1;
    style.letterSpacing = (flags & 0x20) != 0 ? 0.1f : 0.0f;
    style.lineSpacing = (flags & 0x20) != 0 ? 0.25f : 0.0f;
    style.topMargin = (flags & 0x40) != 0 ? 0.2f : 0.0f;
    style.bottomMargin = (flags & 0x80) != 0 ? 0.2f : 0.0f;
    style.horizontalAlignment = data[1];
    style.cursor = static_cast<u16>(data[2] | data[3] << 8);
    style.cursorColor = 0xFFFFFFFF;
    style.visibleFirst = data[4];
    style.visibleEnd = data[5] == 0xFF ? 0xFFFF : data[5];
    style.textHeight = static_cast<float>(data[6]) / 64.0f;
    style.color = 0x808080FF;
    const float rotation = static_cast<float>(static_cast<i8>(data[7])) / 16.0f;
    const std::string text(reinterpret_cast<const char*>(data + kOptions), size - kOptions);

    if (!device->BeginOverlay(false, 1.0f)) {
        return 0;
    }
    const float low[2] = {-0.9f, -0.5f};
    const float high[2] = {0.9f, 0.5f};
    device->DrawOverlayText(low, high, rotation, text.c_str(), style);
    // Every range written stays inside the ring.
    const DynamicVertexRing& ring = device->Rings[GFXDevice::kRingOverlay];
    FuzzCheck(ring.End <= ring.Buffer->GetCount());
    FuzzCheck(device->GlyphBuffer.GetCount() <= 2 * GFXDevice::kMaxOverlayTextBytes + 1);
    device->EndOverlay();
    engine.recorder.Clear();
    return 0;
}
