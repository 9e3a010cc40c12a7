// Bytes as a render map file, then a resize to its desired size and to a
// size taken from the first bytes, on the recording GL fake.

#include <cstdint>
#include <string>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "support/FuzzDrawingKernel.h"
#include "support/MemoryFile.h"

namespace {

// Feeds the input to a render map's load, then resizes the map twice under fixed device limits.
// The bytes serve both as file content and as settings: byte 0 picks depth texture support, bytes
// 1 and 2 the last size. Kernel and device outlive a run, so the limits are set again for each
// input before the map is allocated.
class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, FuzzReadyDevice); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzDrawingKernel<Maker> engine;
    if (size > (1u << 12)) {
        return 0;
    }
    GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
    device->SetMaxTextureSize(256);
    device->Caps.Framebuffers = 1;
    device->Caps.DepthTexture = size > 0 ? data[0] & 1 : 0;
    device->Caps.NonPowerOfTwo = 1;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MemoryOpenScope scope(bytes);
    GFXRenderMap* map = static_cast<GFXRenderMap*>(GFXRenderMap::Allocate());
    if (map == nullptr) {
        return 0;
    }
    map->SetName(String("fuzz"));
    if (map->Load()) {
        // Caps each side at the 256 texture limit set above, whatever size the map holds after
        // loading.
        map->SetDesiredSize(map->GetDesiredWidth() > 256 ? 256 : map->GetDesiredWidth(),
                            map->GetDesiredHeight() > 256 ? 256 : map->GetDesiredHeight());
        if (map->ResizeToDesired()) {
            const GFXTexture* texture = map->GetTexture();
            FuzzCheck(texture != nullptr && texture->GetWidth() == texture->GetHeight());
            FuzzCheck(texture->GetWidth() <= map->GetDesiredWidth() || map->GetDesiredWidth() == 0);
        }
        // Little-endian and not capped: bytes 0x2C, 0x01 give 300 by 100, past the 256 limit.
        // Inputs under three bytes give 0 by 0.
        const u16 width = size > 2 ? static_cast<u16>(data[1] | (data[2] << 8)) : 0;
        map->Resize(width, static_cast<u16>(width / 3));
    }
    map->Release();
    return 0;
}
