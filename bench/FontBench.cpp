// Dynamic fonts: GFXFont::CacheGlyphs of 1,000 distinct characters against
// FreeType's own calls per character (load, get, render). Text conversion:
// GFXFont::TextToGlyphs over 1 MB of UTF-8 against std::mbrtoc32 in the
// C.UTF-8 locale.

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <clocale>
#include <cuchar>
#include <string>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Text/UTF8.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/Startup/KernelServiceMaker.h"

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// 32 pixels, the character size the peer asks FreeType for.
constexpr u32 kCell = 512 / 16;

// Reports itself initialized without any graphics context behind it, so code that asks the device
// first goes ahead.
class ReadyDevice : public GFXDevice {
public:
    bool IsInitialized() const override { return true; }
};

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override {
        GFXDevice* device = MEM_NEW(kMemoryTagNone, ReadyDevice);
        if (device != nullptr) {
            device->SetMaxTextureSize(4096);
        }
        return device;
    }
};

// The kernel with a ready device, for the fonts' pages; shut down at exit.
struct Engine {
    Engine() {
        // The maker has to be in place before Init, which is when the kernel can ask it for the
        // device.
        Kernel::SetServiceMakerForTests(&maker);
        Kernel::GetInstance()->Init(0);
    }
    ~Engine() {
        Kernel::GetInstance()->Shutdown();
        Kernel::SetServiceMakerForTests(nullptr);
    }
    // The kernel is given this member's address. Members are destroyed after the destructor's
    // body, so it is still alive during Shutdown.
    Maker maker;
};

void StartEngine() {
    // Built by the first call and destroyed at exit; later calls do nothing.
    static Engine engine;
}

// The font file's bytes and 1,000 characters it draws, as code points and
// as UTF-8.
struct Glyphs {
    // FreeType does not copy the memory given to FT_New_Memory_Face, so these bytes must outlive
    // every face made from them.
    std::string fontBytes;
    std::vector<u32> codes;
    std::string text;
};

const Glyphs& Characters() {
    static const Glyphs glyphs = [] {
        Glyphs g;
        Buffer file;
        // When the font cannot be read the bytes stay empty, no face opens, and codes and text
        // stay empty too.
        if (file.LoadFile(kFontPath, 0, 0)) {
            g.fontBytes.assign(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
        }
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        FT_Init_FreeType(&library);
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(g.fontBytes.data()),
                               static_cast<FT_Long>(g.fontBytes.size()), 0, &face) == 0) {
            for (u32 code = 0x21; code < 0x3000 && g.codes.size() < 1000; ++code) {
                // Leaves out the control characters from 0x7F and the no-break space at 0xA0,
                // which draw nothing.
                if (code >= 0x7F && code < 0xA1) {
                    continue;
                }
                // Index 0 is the font's missing-glyph entry, so such a character would only draw
                // the placeholder.
                if (FT_Get_Char_Index(face, code) != 0) {
                    g.codes.push_back(code);
                    char bytes[4];
                    // Encode fills bytes and returns the length before append runs. Codes below
                    // 0x3000 need at most three bytes, so four are enough.
                    g.text.append(bytes, UTF8::Encode(code, bytes));
                }
            }
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
        return g;
    }();
    return glyphs;
}

void Ours_CacheGlyphs(benchmark::State& state) {
    StartEngine();
    const Glyphs& glyphs = Characters();
    for (auto _ : state) {
        state.PauseTiming();
        // A new font for each iteration, made while the clock is paused. A font kept from the last
        // pass would already hold the glyphs, and the call would have little left to do.
        GFXFont* font = nullptr;
        GFXFont::Create(GFXFont::kKindDynamic, &font);
        font->LoadFontData(kFontPath);
        state.ResumeTiming();
        font->CacheGlyphs(glyphs.text.data(), static_cast<u32>(glyphs.text.size()), true);
        state.PauseTiming();
        font->Release();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(glyphs.codes.size()));
}
BENCHMARK(Ours_CacheGlyphs)->Unit(benchmark::kMillisecond);

void Peer_CacheGlyphs(benchmark::State& state) {
    const Glyphs& glyphs = Characters();
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    for (auto _ : state) {
        state.PauseTiming();
        // The face is also new each time, so neither side carries anything over from the previous
        // iteration.
        FT_Face face = nullptr;
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(glyphs.fontBytes.data()),
                           static_cast<FT_Long>(glyphs.fontBytes.size()), 0, &face);
        // Sizes are in 1/64 of a point: 32 * 64 = 2048. At 72 dpi a point is one pixel, which
        // gives 32-pixel characters.
        FT_Set_Char_Size(face, kCell * 64, kCell * 64, 72, 72);
        state.ResumeTiming();
        for (u32 code : glyphs.codes) {
            FT_Glyph glyph = nullptr;
            if (FT_Load_Char(face, code, FT_LOAD_TARGET_LIGHT) == 0 && FT_Get_Glyph(face->glyph, &glyph) == 0) {
                // The last argument makes FreeType free the outline glyph and put the bitmap glyph
                // in its place, so the single FT_Done_Glyph below is enough.
                FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1);
                benchmark::DoNotOptimize(glyph);
                FT_Done_Glyph(glyph);
            }
        }
        state.PauseTiming();
        FT_Done_Face(face);
        state.ResumeTiming();
    }
    FT_Done_FreeType(library);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(glyphs.codes.size()));
}
BENCHMARK(Peer_CacheGlyphs)->Unit(benchmark::kMillisecond);

// About 1 MB of UTF-8: mostly ASCII with Latin, Cyrillic and a few
// three-byte characters, as game texts are.
const std::string& Text() {
    static const std::string text = [] {
        // The literal is split after \xA9 and \xAC because the following e and 1 are hex digits
        // and would be read as part of the escape.
        const std::string piece =
            "The tower rises; \xC3\xA9l\xC3\xA8ve \xC3\xA0 la port\xC3\xA9" "e. "
            "\xD0\x91\xD0\xB0\xD1\x88\xD0\xBD\xD1\x8F \xE2\x82\xAC" "12.50! ";
        std::string t;
        while (t.size() < (1u << 20)) {
            t += piece;
        }
        return t;
    }();
    return text;
}

void Ours_TextToGlyphs(benchmark::State& state) {
    const std::string& text = Text();
    GFXFont* font = nullptr;
    GFXFont::Create(GFXFont::kKindBitmap, &font);
    // A character takes at least one byte, so the byte count bounds the glyph count; the extra
    // entry leaves room for a terminator.
    std::vector<u16> glyphs(text.size() + 1);
    for (auto _ : state) {
        u32 count = 0;
        font->TextToGlyphs(glyphs.data(), static_cast<u32>(glyphs.size()), &count, text.data(),
                           static_cast<u32>(text.size()), nullptr, true);
        benchmark::DoNotOptimize(glyphs.data());
        benchmark::DoNotOptimize(count);
    }
    font->Release();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(Ours_TextToGlyphs);

void Peer_TextToGlyphs(benchmark::State& state) {
    const std::string& text = Text();
    // Copied into a string because a later setlocale call may overwrite the text it returned.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::vector<char32_t> codes(text.size() + 1);
    for (auto _ : state) {
        // A fresh conversion state for each pass, so every pass starts at a character boundary.
        std::mbstate_t mb{};
        const char* p = text.data();
        const char* end = p + text.size();
        size_t count = 0;
        while (p < end) {
            const size_t n = std::mbrtoc32(&codes[count], p, static_cast<size_t>(end - p), &mb);
            // Errors and incomplete sequences come back as huge values, (size_t)-1 and -2, so one
            // comparison with the bytes left catches them. Zero means a null character, which
            // would not advance p.
            if (n == 0 || n > static_cast<size_t>(end - p)) {
                break;
            }
            p += n;
            ++count;
        }
        // In bounds even for pure ASCII, where count equals the text size, thanks to the extra
        // entry.
        codes[count] = 0;
        benchmark::DoNotOptimize(codes.data());
        benchmark::DoNotOptimize(count);
    }
    // The locale is process-wide, so it is put back for the benchmarks that follow.
    std::setlocale(LC_CTYPE, previous.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(Peer_TextToGlyphs);

}  // namespace
