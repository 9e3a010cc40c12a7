// Bytes as a pixel map file, the rest as drawing, brush, filter and save
// calls with their arguments, on the recording GL fake. Input: u16 length
// of the file, the file, then calls of one opcode byte and eight argument
// bytes each.

#include <cstdint>
#include <cstring>
#include <string>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "support/FuzzDrawingKernel.h"
#include "support/MemoryFile.h"

namespace {

// Replaces the graphics device only; the other services come from the base class.
class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, FuzzReadyDevice); }
};

// Low byte first and read bytewise, so the arguments need no alignment: 34 12 gives 0x1234.
u16 Word(const uint8_t* p) {
    return static_cast<u16>(p[0] | (p[1] << 8));
}

// The casts come before the shifts because a byte would otherwise be promoted to a signed int, and
// shifting by 24 could reach its sign bit.
u32 Long(const uint8_t* p) {
    return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
           (static_cast<u32>(p[3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzDrawingKernel<Maker> engine;
    if (size < 2 || size > (1u << 12)) {
        return 0;
    }
    GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
    // Small maps keep the filters quick.
    device->SetMaxTextureSize(32);
    device->Caps.NonPowerOfTwo = 1;
    // The stated length is cut to what is there: a 10-byte input claiming 500 gives a file of 8
    // bytes and leaves no calls.
    const size_t fileSize = Word(data) < size - 2 ? Word(data) : size - 2;
    const std::string file(reinterpret_cast<const char*>(data + 2), fileSize);
    GFXPixelMap* map = static_cast<GFXPixelMap*>(GFXPixelMap::Allocate());
    if (map == nullptr) {
        return 0;
    }
    map->SetName(String("fuzz"));
    {
        MemoryOpenScope scope(file);
        map->Load();
    }
    FuzzCheck(map->GetWidth() <= 32 && map->GetHeight() <= 32);
    // Eight entries to match the mask of 7 used on every index. Brushes, textures and saved images
    // draw on the same names, so one call can refer to what another created or destroyed.
    static const char* const kNames[] = {"a", "b", "", "sub/../x", "out.jpg", "out.TGA", "out.png", "out"};
    const uint8_t* call = data + 2 + fileSize;
    const uint8_t* end = data + size;
    // A call takes nine bytes, and a shorter tail is ignored: 20 bytes left make two calls with 2
    // unused. The cap of 64 bounds the time per input.
    for (u32 steps = 0; end - call >= 9 && steps < 64; ++steps, call += 9) {
        const uint8_t* a = call + 1;
        const String name(kNames[a[0] & 7]);
        // Values 18 and 19 fall to the default and do nothing.
        switch (call[0] % 20) {
            case 0:
                map->Lock();
                break;
            case 1:
                map->Unlock(a[0] & 1);
                break;
            case 2:
                // Coordinates run up to 65535 while the map is at most 32 wide and high, so many
                // of them lie outside it.
                map->SetPixel(Word(a), Word(a + 2), Long(a + 4));
                break;
            case 3:
                map->DrawPoint(Word(a), Word(a + 2));
                break;
            case 4:
                map->DrawLine(a[0], a[1], a[2], a[3]);
                break;
            case 5:
                map->DrawRectangle(Word(a), Word(a + 2), Word(a + 4), Word(a + 6));
                break;
            case 6:
                // The modes are raw bytes with no range applied, so later drawing calls also meet
                // values that name no mode.
                map->penMode = a[0];
                map->fillMode = a[1];
                map->blendMode = a[2];
                map->penColour = Long(a + 4);
                break;
            case 7:
                map->fillColour = Long(a);
                // The brushes are set by name alone, whether or not a brush of that name exists at
                // this point.
                map->penBrush = String(kNames[a[4] & 7]);
                map->fillBrush = String(kNames[a[5] & 7]);
                break;
            case 8:
                map->CreateBrushFromRectangle(name, a[1], a[2], Word(a + 3), Word(a + 5));
                break;
            case 9:
                map->SetBrushOrigin(name, Word(a + 1), Word(a + 3));
                break;
            case 10:
                map->DestroyBrush(name);
                break;
            case 11:
                map->CreateBrushFromTexture(name, String(kNames[a[1] & 7]));
                break;
            case 12:
                map->Sharpen();
                break;
            case 13:
                map->DetectEdges();
                break;
            case 14:
                map->Blur(a[0]);
                break;
            case 15:
                map->SaveImage(name);
                break;
            case 16:
                map->Resize(a[0], a[1]);
                break;
            case 17: {
                // Room for 4 by 4 pixels of four bytes. The masks keep the last two arguments at 0
                // to 3, below the side of the block.
                uint8_t pixels[4 * 4 * 4];
                std::memset(pixels, a[0], sizeof(pixels));
                map->CopyPixels(pixels, a[1] & 3, a[2] & 3);
                break;
            }
            default:
                break;
        }
        // Holds after every call, whatever the order: a locked map must have pixels to write to.
        FuzzCheck(!map->IsLocked() || map->GetPixels() != nullptr);
    }
    // The calls may end with the map still locked, so it is unlocked before its reference is given
    // up.
    map->Unlock(false);
    map->Release();
    return 0;
}
