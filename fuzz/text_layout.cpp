// Bytes as a text (the first byte picks the options) through conversion,
// shaping, reversing, measuring and wrapping, with a script-6 bitmap font,
// a numeric font and a dynamic font over DejaVu Sans. Buffers carry guard
// glyphs past their capacity. The device makes the dynamic font's pages: a
// page that cannot be made is tried again for every new glyph, at the cost
// of a whole page each time.

#include <cstdint>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/FontFileWriter.h"
#include "support/FuzzKernel.h"

namespace {

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override {
        GFXDevice* device = MEM_NEW(kMemoryTagNone, FuzzTextureNamingDevice);
        if (device != nullptr) {
            device->SetMaxTextureSize(256);
        }
        return device;
    }
};

struct Fonts {
    Fonts() {
        GFXFont::Create(GFXFont::kKindBitmap, &arabic);
        arabic->SetScript(6);
        for (u16 g = 0; g < 256; ++g) {
            arabic->SetGlyphWidth(g, static_cast<float>(g % 7) / 6.0f);
        }
        GFXFont::Create(GFXFont::kKindNumeric, &numeric);
        GFXFont::Create(GFXFont::kKindDynamic, &dynamic);
        dynamic->LoadFontData(DejaVuSansPath());
    }
    ~Fonts() {
        arabic->Release();
        numeric->Release();
        dynamic->Release();
    }
    FuzzKernel<Maker> kernel;  // started first, shut down last
    GFXFont* arabic = nullptr;
    GFXFont* numeric = nullptr;
    GFXFont* dynamic = nullptr;
};

constexpr u16 kGuard = 0xBEEF;
constexpr u32 kGuards = 8;

void Run(GFXFont* font, const char* text, u32 length, u8 options) {
    const bool utf8 = (options & 1) != 0;
    const bool truncate = (options & 2) != 0;
    const bool fixedWidth = (options & 4) != 0;
    const bool smallBuffer = (options & 8) != 0;
    const float size = 0.05f + static_cast<float>((options >> 4) & 3) * 0.2f;
    const float widthRatio = 0.2f + static_cast<float>(options >> 6);
    const u32 capacity = smallBuffer ? length / 2 + 1 : 2 * length + 1;
    std::vector<u16> glyphs(capacity + kGuards, kGuard);
    std::vector<float> positions(2 * capacity + kGuards, -7.0f);
    std::vector<float> advances(capacity + kGuards, -7.0f);
    u32 count = 0;
    u16 cursor = static_cast<u16>(length / 2);
    font->CacheGlyphs(text, length, utf8);
    if (font->TextToGlyphs(glyphs.data(), capacity, &count, text, length, &cursor, utf8)) {
        FuzzCheck(count < capacity && glyphs[count] == 0);
        // Numeric fonts and byte conversion leave the cursor alone.
        FuzzCheck(!utf8 || font->GetKind() == GFXFont::kKindNumeric || cursor <= count);
    }
    FuzzCheck(count < capacity);
    font->ShapeArabic(glyphs.data(), 0, count);
    font->ReverseGlyphs(glyphs.data(), 0, count);
    font->MeasureGlyphs(glyphs.data(), fixedWidth, 0.02f, 0, count);
    u8 truncated = 0;
    font->WrapGlyphs(glyphs.data(), capacity, &count, fixedWidth, 0.02f, 0.1f, size, widthRatio, truncate, &truncated,
                     &cursor, positions.data(), advances.data());
    FuzzCheck(count <= capacity);
    u8 pages[256];
    u32 pageCount = 0;
    font->CollectPages(glyphs.data(), count, pages, 256, &pageCount);
    for (u32 i = 0; i < kGuards; ++i) {
        FuzzCheck(glyphs[capacity + i] == kGuard);
        FuzzCheck(positions[2 * capacity + i] == -7.0f);
        FuzzCheck(advances[capacity + i] == -7.0f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fonts fonts;
    if (size == 0 || size > 4096) {
        return 0;
    }
    const u8 options = data[0];
    const char* text = reinterpret_cast<const char*>(data + 1);
    const u32 length = static_cast<u32>(size - 1);
    Run(fonts.arabic, text, length, options);
    Run(fonts.numeric, text, length, options);
    Run(fonts.dynamic, text, length, options);
    return 0;
}
