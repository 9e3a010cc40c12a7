// Bytes as a font file (every kind), then the fixed text cached, converted,
// wrapped and its pages collected. A started kernel with a device that
// makes textures lets dynamic fonts make their pages.

#include <cstdint>
#include <cstring>
#include <string>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/FuzzKernel.h"
#include "support/MemoryFile.h"

namespace {

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override {
        GFXDevice* device = MEM_NEW(kMemoryTagNone, FuzzTextureNamingDevice);
        if (device != nullptr) {
            // Small pages: each dynamic font clears and uploads a whole one.
            device->SetMaxTextureSize(128);
        }
        return device;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzKernel<Maker> engine;
    if (size > (4u << 20)) {
        return 0;
    }
    GFXFont* font = nullptr;
    if (!GFXFont::Create(GFXFont::kKindBitmap, &font)) {
        return 0;
    }
    font->SetName("fuzz");
    bool loaded = false;
    {
        // Kept between inputs: a font of a megabyte would otherwise map and
        // fault in a fresh buffer each time.
        static std::string bytes;
        bytes.assign(reinterpret_cast<const char*>(data), size);
        MemoryOpenScope scope(bytes);
        loaded = font->Load();
    }
    if (loaded) {
        static const char kText[] = "Fuzz \xC3\x80\xD0\x96\xE2\x82\xAC \xD8\xA8\xD9\x84\xD8\xA7\n12.5%";
        const u32 length = static_cast<u32>(std::strlen(kText));
        font->CacheGlyphs(kText, length, true);
        constexpr u32 kCapacity = 2 * sizeof(kText) + 1;
        u16 glyphs[kCapacity + 4];
        for (u32 i = kCapacity; i < kCapacity + 4; ++i) {
            glyphs[i] = 0xBEEF;
        }
        u32 count = 0;
        u16 cursor = 3;
        if (font->TextToGlyphs(glyphs, kCapacity, &count, kText, length, &cursor, true)) {
            FuzzCheck(count < kCapacity && glyphs[count] == 0);
            font->ShapeArabic(glyphs, 0, count);
            font->MeasureGlyphs(glyphs, false, 0.05f, 0, count);
            u8 truncated = 0;
            font->WrapGlyphs(glyphs, kCapacity, &count, false, 0.05f, 0.1f, 0.25f, 1.0f, true, &truncated, &cursor,
                             nullptr, nullptr);
            FuzzCheck(count < kCapacity);
            u8 pages[256];
            u32 pageCount = 0;
            // A glyph 0 (no space glyph either) names page 0, which may not
            // exist: the drawer then gets no texture.
            if (font->CollectPages(glyphs, count, pages, 256, &pageCount)) {
                for (u32 i = 0; i < pageCount; ++i) {
                    FuzzCheck(pages[i] < font->GetPageCount() || font->GetPageTexture(pages[i]) == nullptr);
                }
            }
        }
        for (u32 i = kCapacity; i < kCapacity + 4; ++i) {
            FuzzCheck(glyphs[i] == 0xBEEF);
        }
        font->GetGlyphAdvance(1);
        font->GetGlyphBaseline(1);
    }
    font->Release();
    return 0;
}
