// Dynamic fonts: the shared FreeType library, the face over the font's own
// bytes, and glyphs rendered into pages of 16 x 16 cells.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Text/UTF8.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

constexpr u32 kLogGeneral = 0;
constexpr u32 kLogLoadSave = 3;
// Cells of at least one pixel; pages of at most 64 MiB.
constexpr u32 kMinPageSize = 16;
constexpr u32 kMaxPageSize = 4096;
// A glyph's box may pass its cell (it is then cut), but by no more than this
// many cells each way.
constexpr i64 kMaxGlyphCells = 8;
// Levels whose cells are at most this many texels across keep small marks
// dark: minifying blends them in only for lines shorter than twice that, in
// pixels, where a period falls between the pixels of the level above.
constexpr u32 kMarkCell = 4;

// The pixels of a square page and of all its smaller levels, down to 1 x 1.
u32 ChainPixelCount(u32 size) {
    u32 count = 0;
    for (u32 edge = size; edge > 0; edge /= 2) {
        count += edge * edge;
    }
    return count;
}

// One level of a page from the level above it: each texel's coverage the
// mean of its 2 x 2 texels (low byte), and the most covered texel of the
// page's own pixels under it (second byte).
void HalveLevel(const u32* source, u32 edge, u32* destination) {
    const u32 half = edge / 2;
    for (u32 y = 0; y < half; ++y) {
        const u32* row0 = source + static_cast<size_t>(2 * y) * edge;
        const u32* row1 = row0 + edge;
        for (u32 x = 0; x < half; ++x) {
            const u32 texels[4] = {row0[2 * x], row0[2 * x + 1], row1[2 * x], row1[2 * x + 1]};
            u32 sum = 0;
            u32 most = 0;
            for (const u32 texel : texels) {
                sum += texel & 0xFFu;
                const u32 covered = (texel >> 8) & 0xFFu;
                most = covered > most ? covered : most;
            }
            destination[static_cast<size_t>(y) * half + x] = ((sum + 2) / 4) | (most << 8);
        }
    }
}

// A level's coverage doubled, up to full, in all four bytes; with
// `keepsMarks` a texel is also at least as covered as the most covered
// pixel under it, so that a mark smaller than the texel (a period, the dot
// of an i) stays as dark as it is at full size.
void Embolden(u32* pixels, u32 count, bool keepsMarks) {
    for (u32 i = 0; i < count; ++i) {
        const u32 doubled = 2 * (pixels[i] & 0xFFu);
        const u32 most = keepsMarks ? (pixels[i] >> 8) & 0xFFu : 0;
        const u32 value = doubled < 255 ? doubled : 255;
        pixels[i] = (value > most ? value : most) * 0x01010101u;
    }
}

FT_Library gLibrary = nullptr;
// Faces opened under an earlier library were closed with it.
u32 gLibraryGeneration = 1;
GFXFont::GameOptionFunction gGameOption = nullptr;

// Releases an FT_Glyph when it goes out of scope.
struct GlyphHolder {
    FT_Glyph glyph = nullptr;
    ~GlyphHolder() {
        if (glyph != nullptr) {
            FT_Done_Glyph(glyph);
        }
    }
};

}  // namespace

void GFXFont::SetGameOptionFunction(GameOptionFunction function) {
    gGameOption = function;
}

bool GFXFont::Initialize() {
    return true;
}

void GFXFont::Shutdown() {
    if (gLibrary != nullptr) {
        FT_Done_FreeType(gLibrary);
        gLibrary = nullptr;
        ++gLibraryGeneration;
    }
}

bool GFXFont::LoadFontData(const char* path) {
    Buffer data;
    if (path == nullptr || !data.LoadFile(path, 0, 0) || data.GetSize() > kMaxFontDataSize) {
        return false;
    }
    mFontData.Swap(data);
    ReleaseFace();
    ReleasePages();
    return OpenFace();
}

// [SECTION] Face

bool GFXFont::OpenFace() {
    if (mFace != nullptr) {
        return true;
    }
    if (mFontData.GetSize() == 0) {
        return false;
    }
    if (gLibrary == nullptr && FT_Init_FreeType(&gLibrary) != 0) {
        gLibrary = nullptr;
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(gLibrary, mFontData.GetData(), static_cast<FT_Long>(mFontData.GetSize()), 0, &face) != 0) {
        return false;
    }
    mFace = face;
    mFaceGeneration = gLibraryGeneration;

    u32 size = mRequestedPageSize;
    const GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
    const u32 largest = device != nullptr ? device->GetMaxTextureSize() : 0;
    if (largest != 0 && size >= largest) {
        size = largest;
    }
    const u32 option = gGameOption != nullptr ? gGameOption(kOptionMaxPageSize) : 0;
    if (option != 0) {
        const u32 bound = NearestPowerOfTwo(option);
        size = bound < size ? bound : size;
    }
    size = size < kMinPageSize ? kMinPageSize : (size > kMaxPageSize ? kMaxPageSize : size);
    mPageSize = static_cast<u16>(size);

    const FT_F26Dot6 cell = static_cast<FT_F26Dot6>(mPageSize / 16) * 64;
    FT_Set_Char_Size(face, cell, cell, 72, 72);
    const float yMin = static_cast<float>(face->bbox.yMin);
    const float yMax = static_cast<float>(face->bbox.yMax);
    const float span = yMax - yMin;
    mFaceRatio = (span < 1e-6f && span > -1e-6f) ? 0.0f : -yMin / span;

    mPageRefused = false;
    CreateGlyph(32);
    return true;
}

void GFXFont::ReleaseFace() {
    if (mFace != nullptr && gLibrary != nullptr && mFaceGeneration == gLibraryGeneration) {
        FT_Done_Face(mFace);
    }
    mFace = nullptr;
}

// [SECTION] Glyphs

bool GFXFont::CacheGlyphs(const char* text, u32 byteLength, bool utf8) {
    if (mKind != kKindDynamic) {
        return false;
    }
    if (text == nullptr || byteLength == 0) {
        return true;
    }
    mPageRefused = false;
    u32 position = 0;
    while (position < byteLength) {
        u32 code = static_cast<u8>(text[position]);
        u32 length = 1;
        if (utf8 && code >= 0x80) {
            length = UTF8::DecodeBounded(text + position, byteLength - position, &code);
        }
        if (GetGlyphIndex(code) == kGlyphNone) {
            CreateGlyph(code);
        }
        if (length == 0) {
            break;
        }
        position += length;
    }
    return true;
}

bool GFXFont::CreateGlyph(u32 code) {
    if (mFace == nullptr) {
        return false;
    }
    const u32 page = mNextGlyph >> 8;
    const u32 slot = mNextGlyph & 0xFF;
    if (page >= kMaxPages) {
        if (!mPageLimitWarned) {
            Log::WarningF(kLogLoadSave, "Dynamic font '%s' has no room for more glyphs", GetName().GetText());
            mPageLimitWarned = true;
        }
        return false;
    }
    if (page >= mPages.GetCount() && mPageRefused) {
        return false;
    }
    FT_Face face = mFace;
    if (FT_Load_Char(face, code, FT_LOAD_TARGET_LIGHT) != 0) {
        return false;
    }
    GlyphHolder held;
    if (FT_Get_Glyph(face->glyph, &held.glyph) != 0) {
        held.glyph = nullptr;
        return false;
    }
    FT_BBox box;
    FT_Glyph_Get_CBox(held.glyph, FT_GLYPH_BBOX_PIXELS, &box);
    const i32 cell = static_cast<i32>(mPageSize / 16);
    // Only a cell of the bitmap is kept, and rendering costs its whole
    // area: a damaged font's glyph of millions of pixels is refused.
    const i64 boxWidth = static_cast<i64>(box.xMax) - box.xMin;
    const i64 boxHeight = static_cast<i64>(box.yMax) - box.yMin;
    if (boxWidth > kMaxGlyphCells * cell || boxHeight > kMaxGlyphCells * cell) {
        Log::WarningF(kLogLoadSave, "Dynamic font '%s': glyph U+%04X of %lldx%lld pixels is refused",
                      GetName().GetText(), code, static_cast<long long>(boxWidth), static_cast<long long>(boxHeight));
        return false;
    }
    if (FT_Glyph_To_Bitmap(&held.glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        return false;
    }
    const FT_BitmapGlyph bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(held.glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    const bool hasPixels = bitmap.rows > 0 && bitmap.width > 0 && bitmap.buffer != nullptr;
    if (!hasPixels && code != 0x20 && code != 0xA0) {
        return false;
    }
    if (page >= mPages.GetCount() && !CreatePage()) {
        return false;
    }
    FontPage& target = mPages[page];
    if (hasPixels) {
        const i32 rows = static_cast<i32>(bitmap.rows);
        const i32 width = static_cast<i32>(bitmap.width);
        const i32 left = bitmapGlyph->left;
        const i32 copied = rows < cell ? rows : cell;
        const i32 stride = static_cast<i32>(mPageSize);
        const i32 cellX = static_cast<i32>(slot % 16) * cell;
        const i32 cellY = stride - (static_cast<i32>(slot / 16) + 1) * cell;
        // Columns that land inside the cell: [first, last).
        const i32 first = left < 0 ? -left : 0;
        const i32 last = left + width > cell ? cell - left : width;
        i32 inkRows = 0;
        for (i32 row = 0; row < copied; ++row) {
            const u8* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            u32* destination = mPagePixels + static_cast<ptrdiff_t>(cellY + copied - 1 - row) * stride + cellX;
            u8 ink = 0;
            for (i32 column = 0; column < width; ++column) {
                ink |= source[column];
            }
            for (i32 column = first; column < last; ++column) {
                destination[left + column] = source[column] * 0x01010101u;
            }
            if (ink != 0) {
                inkRows = row + 1;
            }
        }
        const float cellSize = static_cast<float>(cell);
        const i32 advance = FloatToI32(static_cast<float>(left + width) / cellSize * 255.0f);
        const i32 height = FloatToI32(static_cast<float>(inkRows) / cellSize * 255.0f);
        const i32 baseline = FloatToI32(127.0f * mFaceRatio + 127.0f * static_cast<float>(box.yMin) / cellSize);
        target.advance[slot] = static_cast<u8>(advance < 0 ? 0 : (advance > 255 ? 255 : advance));
        target.height[slot] = static_cast<u8>(height < 0 ? 0 : (height > 255 ? 255 : height));
        target.baseline[slot] = static_cast<i8>(baseline < -127 ? -127 : (baseline > 127 ? 127 : baseline));
        mPageDirty = true;
    } else {
        target.advance[slot] = 127;
        target.height[slot] = 0;
        target.baseline[slot] = 0;
    }
    mGlyphTable.Add(code, mNextGlyph);
    if (slot == 255) {
        UploadPage(target);
        mNextGlyph = static_cast<u16>((page + 1) * 256);
    } else {
        ++mNextGlyph;
    }
    return true;
}

// [SECTION] Pages

void GFXFont::FreePagePixels() {
    if (mPagePixels != nullptr) {
        Memory::Free(mPagePixels, mPagePixelCount * 4);
        mPagePixels = nullptr;
    }
    mPagePixelCount = 0;
}

// A page carries its whole mip chain, its levels one after another in the
// page buffer: text drawn much smaller than the cells is minified from the
// level that matches its size, so thin strokes keep their share of ink
// instead of falling between the texels one level would give.
bool GFXFont::CreatePage() {
    if (mKind != kKindDynamic) {
        return false;
    }
    const u32 count = ChainPixelCount(mPageSize);
    if (count != mPagePixelCount) {
        FreePagePixels();
        mPagePixels = static_cast<u32*>(MEM_ALLOC(count * 4, kMemoryTagTextures));
        if (mPagePixels == nullptr) {
            Log::Error(kLogGeneral, "Not enough memory to allocate font page");
            return false;
        }
        mPagePixelCount = count;
    }
    for (u32 i = 0; i < count; ++i) {
        mPagePixels[i] = 0;
    }
    mPageDirty = false;
    ResourceFactory* factory = ResourceFactory::GetInstance();
    Resource* resource = factory != nullptr ? factory->CreateTemporaryResource(GFXTexture::kType) : nullptr;
    GFXTexture* texture = dynamic_cast<GFXTexture*>(resource);
    if (texture == nullptr) {
        if (resource != nullptr) {
            resource->Release();
        }
        mPageRefused = true;
        return false;
    }
    FontPage* page = mPages.AddDefault();
    if (page == nullptr) {
        texture->Release();
        return false;
    }
    page->texture = texture;
    for (u32 i = 0; i < 256; ++i) {
        page->advance[i] = 255;
        page->height[i] = 255;
        page->baseline[i] = 0;
    }
    // The new page is made empty, with all its levels; it is uploaded when
    // it holds glyphs.
    if (!texture->CreateRGBA(mPageSize, mPageSize, 1, GFXTexture::kUsageStatic, 0, 0, mPagePixels,
                             GFXTexture::kPixelFormatRGBA, 0)) {
        texture->Release();
        mPages.RemoveAt(mPages.GetCount() - 1);
        mPageRefused = true;
        return false;
    }
    Log::MessageF(kLogLoadSave, "Created dynamic font page %d (%dx%d)", static_cast<i32>(mPages.GetCount() - 1),
                  static_cast<i32>(mPageSize), static_cast<i32>(mPageSize));
    return true;
}

void GFXFont::UploadPage(FontPage& page) {
    // Each level halves the one before it; a device without mipmaps gave
    // the texture one level. The smaller levels' coverage is doubled once
    // they are all made, so that a stroke thinner than their texels stays
    // as dark as the stroke is at full size instead of fading to grey; the
    // levels of the smallest cells also keep the darkest pixel under each
    // texel, so a period or a colon's dots still show on lines of a few
    // pixels, whichever rows they fall between.
    const u32 levels = ChainPixelCount(mPageSize) <= mPagePixelCount ? page.texture->GetMipCount() : 1;
    u32* level = mPagePixels;
    u32 edge = mPageSize;
    u32 built = 1;
    while (built < levels && edge > 1) {
        u32* next = level + static_cast<size_t>(edge) * edge;
        HalveLevel(level, edge, next);
        level = next;
        edge /= 2;
        ++built;
    }
    level = mPagePixels + static_cast<size_t>(mPageSize) * mPageSize;
    edge = mPageSize / 2;
    for (u32 made = 1; made < built; ++made) {
        Embolden(level, edge * edge, edge / 16 <= kMarkCell);
        level += static_cast<size_t>(edge) * edge;
        edge /= 2;
    }
    page.texture->UpdateImage(mPagePixels, 0, 0, 0, 0, static_cast<u16>(built));
    mPageDirty = false;
}

GFXTexture* GFXFont::GetPageTexture(u32 page) {
    if (page >= mPages.GetCount()) {
        return nullptr;
    }
    if (mPageDirty && page + 1 == mPages.GetCount()) {
        UploadPage(mPages[page]);
    }
    return mPages[page].texture;
}

void GFXFont::FreePages() {
    for (u32 i = 0; i < mPages.GetCount(); ++i) {
        if (mPages[i].texture != nullptr) {
            mPages[i].texture->Release();
        }
    }
    mPages.Clear(true);
    mPageDirty = false;
    FreePagePixels();
}

void GFXFont::ReleasePages() {
    FreePages();
    // The map of rendered characters goes; a bitmap font keeps its page.
    if (mKind == kKindDynamic) {
        mGlyphTable.Clear(false);
    } else {
        BuildCodeTable();
    }
    mNextGlyph = 1;
    mPageLimitWarned = false;
    mPageRefused = false;
}
