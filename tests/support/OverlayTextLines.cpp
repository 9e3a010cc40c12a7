#include "support/OverlayTextLines.h"

#include <filesystem>
#include <fstream>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXFontFixture.h"
#include "support/SampleHUD.h"
#include "support/TempDir.h"

namespace overlay_text {

namespace {

// The glyphs of one text split into lines as the overlay splits them.
bool LayOut(const GFXFont& font, const std::string& text, float boxAspect, const Style& style, Layout* layout) {
    const u32 length = static_cast<u32>(text.size());
    const u32 capacity = 2 * length + 1;
    std::vector<u16> glyphs(capacity, 0);
    u32 count = 0;
    if (length == 0 || !font.TextToGlyphs(glyphs.data(), capacity, &count, text.c_str(), length, nullptr, true)) {
        return false;
    }
    u8 truncated = 0;
    font.WrapGlyphs(glyphs.data(), capacity, &count, style.monospaced, style.letterSpacing, style.lineSpacing,
                    style.textHeight, boxAspect, true, &truncated, nullptr, nullptr, nullptr);
    layout->cut = truncated != 0;
    std::vector<Line>* lines = &layout->lines;
    const u16 blank = font.GetGlyphIndex(32);
    const u16 newLine = font.GetGlyphIndex(10);
    const u16 carriageReturn = font.GetGlyphIndex(13);
    lines->assign(1, Line{});
    float pen = 0.0f;
    bool inWord = false;
    for (u32 i = 0; i < count; ++i) {
        const u16 g = glyphs[i];
        Line& line = lines->back();
        if (g == GFXFont::kGlyphLineBreak || g == newLine || g == 0) {
            line.width = pen;
            lines->push_back(Line{});
            pen = 0.0f;
            inWord = false;
            continue;
        }
        if (g == carriageReturn) {
            continue;
        }
        const float advance = font.GetGlyphAdvance(g);
        if (g == blank) {
            inWord = false;
        } else {
            if (!inWord) {
                line.words.push_back(Word{pen, pen});
            }
            line.words.back().to = pen + advance;
            inWord = true;
        }
        pen += (style.monospaced ? 1.0f : advance) + style.letterSpacing;
    }
    lines->back().width = pen;
    // A text ending with a line end has an empty last line; nothing shows
    // on it.
    if (lines->size() > 1 && lines->back().words.empty()) {
        lines->pop_back();
    }
    return true;
}

}  // namespace

bool SampleFontLines(const std::vector<std::string>& texts, float boxAspect, const Style& style,
                     std::vector<Layout>* out, std::string* error) {
    std::string reason;
    const sample_hud::PackFiles files = sample_hud::Files(&reason);
    const std::vector<u8>* fontBytes = nullptr;
    for (const auto& [path, bytes] : files) {
        if (path == "Resources/Fonts/DejaVuSans.fnt") {
            fontBytes = &bytes;
        }
    }
    if (fontBytes == nullptr) {
        *error = "the sample HUD has no font: " + reason;
        return false;
    }
    font_test::Maker maker;
    kernel_doubles::ScopedServiceMaker installed(&maker);
    TempDir dir;
    if (!Kernel::GetInstance()->Init(0)) {
        *error = "the kernel does not start";
        return false;
    }
    Kernel::GetInstance()->SetRootFolder((dir.Path().string() + "/").c_str());
    const std::filesystem::path file = dir.Path() / "Resources/Fonts/DejaVuSans.fnt";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(fontBytes->data()), static_cast<std::streamsize>(fontBytes->size()));
    static_cast<font_test::ReadyDevice*>(Kernel::GetInstance()->GetGraphicsDevice())->SetMaxTextureSize(4096);
    auto* font =
        static_cast<GFXFont*>(ResourceFactory::GetInstance()->GetResource(GFXFont::kType, String("DejaVuSans")));
    bool done = font != nullptr;
    if (!done) {
        *error = "the sample font does not load";
    }
    out->clear();
    for (size_t i = 0; done && i < texts.size(); ++i) {
        font->CacheGlyphs(texts[i].c_str(), static_cast<u32>(texts[i].size()), true);
        out->emplace_back();
        done = LayOut(*font, texts[i], boxAspect, style, &out->back());
        if (!done) {
            *error = "the sample font cannot lay out \"" + texts[i] + "\"";
        }
    }
    if (font != nullptr) {
        font->Release();
    }
    GFXFont::SetGameOptionFunction(nullptr);
    Kernel::GetInstance()->Shutdown();
    return done;
}

}  // namespace overlay_text
