/*
 * Keeps a font's kind, script, widths, texture and font bytes, and answers which glyph a character
 * maps to and how large it is. Bitmap and numeric fonts take their metrics from one width array
 * beside a single texture; dynamic fonts take them from per-page arrays. The code table is shared
 * by two uses: for a bitmap font it is built from the script's code page, for a dynamic font it
 * maps rendered characters, so changing kind or script clears or rebuilds it. Load goes through
 * the same setters, and Save writes the layout that Load reads.
 */
#include "EngineCore/LowLevel/Graphics/GFXFont.h"

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXFontCodePages.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

constexpr u32 kLogGeneral = 0;
constexpr u32 kLogLoadSave = 3;

// Glyphs of the numeric font for codes 10 to 57, by code - 10.
constexpr u8 kNumericGlyphs[48] = {
    16, 15, 15, 17, 15, 15, 15, 15, 15, 15,  // 10-19: line feed, carriage return
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15,  // 20-29
    15, 15, 15, 15, 15, 15, 15, 14, 15, 15,  // 30-39: "%"
    15, 15, 15, 11, 15, 10, 12, 13, 0,  1,   // 40-49: "+", "-", ".", "/", "0", "1"
    2,  3,  4,  5,  6,  7,  8,  9,           // 50-57
};
constexpr u8 kNumericBlank = 15;

}  // namespace

// [SECTION] Creation

GFXFont::GFXFont() : Resource(kType) {
    SetFlag(kFlagSavable);
    // Full width for each glyph, which is also what a bitmap or numeric font read from a version 1
    // file keeps, since that version stores no widths.
    for (u8& width : mGlyphWidths) {
        width = 255;
    }
    // Needed here because SetKind and SetScript return early for the defaults, bitmap and script
    // 0, and would never build the table.
    BuildCodeTable();
}

GFXFont::~GFXFont() {
    // The font holds one reference on its texture; setting null gives it back.
    SetTexture(nullptr);
    FreePages();
    ReleaseFace();
    mFontData.Reset(true);
    mGlyphTable.Clear(true);
}

bool GFXFont::Create(u8 kind, GFXFont** font) {
    *font = MEM_NEW(kMemoryTagTextures, GFXFont);
    if (*font == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate font");
        return false;
    }
    (*font)->SetKind(kind);
    return true;
}

Resource* GFXFont::Create() {
    // Stays null when the allocation fails, so the caller gets null.
    GFXFont* font = nullptr;
    Create(kKindBitmap, &font);
    return font;
}

// [SECTION] Glyph look-up and metrics

void GFXFont::BuildCodeTable() {
    mGlyphTable.Clear(false);
    // Without a code page the table stays empty, and a bitmap font then knows only codes below
    // 256.
    if (!GFXFontCodePages::HasPage(mScript)) {
        return;
    }
    for (u32 position = 0; position < 256; ++position) {
        // The lowest position wins: a code already present is refused.
        mGlyphTable.Add(GFXFontCodePages::GetCodePoint(mScript, position), static_cast<u16>(position));
    }
}

u16 GFXFont::GetGlyphIndex(u32 code) const {
    switch (mKind) {
        case kKindNumeric: {
            // Codes below 10 wrap to a high index and end up blank: 9 gives 255, past the 48
            // entries. The digit "7" is code 55, index 45, glyph 7.
            const u32 index = (code - 10) & 0xFF;
            return index < sizeof(kNumericGlyphs) ? kNumericGlyphs[index] : kNumericBlank;
        }
        case kKindBitmap:
            // Codes below 256 are taken as glyph positions directly; the code page serves only the
            // codes above.
            if (code < 256) {
                return static_cast<u16>(code);
            }
            break;
        case kKindDynamic:
            if (code <= 13) {
                return static_cast<u16>(0xFF00 + code);
            }
            break;
        default:
            return kGlyphNone;
    }
    u32 index = 0;
    // For a dynamic font, a miss means the character has no glyph in the table yet.
    return mGlyphTable.Find(code, &index) ? mGlyphTable.GetValueAt(index) : kGlyphNone;
}

const GFXFont::FontPage* GFXFont::FindPage(u16 glyph) const {
    const u32 page = glyph >> 8;
    // Control glyphs and the line break carry page 255, far above the page limit, so they find no
    // page and get a zero advance and baseline.
    return page < mPages.GetCount() ? &mPages[page] : nullptr;
}

float GFXFont::GetGlyphAdvance(u16 glyph) const {
    if (mKind == kKindBitmap || mKind == kKindNumeric) {
        return glyph < 256 ? static_cast<float>(mGlyphWidths[glyph]) / 255.0f : 0.0f;
    }
    if (mKind == kKindDynamic) {
        const FontPage* page = FindPage(glyph);
        return page != nullptr ? static_cast<float>(page->advance[glyph & 0xFF]) / 255.0f : 0.0f;
    }
    return 0.0f;
}

float GFXFont::GetGlyphHeight(u16 glyph) const {
    // Glyphs of the reserved page have no cell to measure and count as one full cell high.
    if (mKind != kKindDynamic || (glyph >> 8) == 0xFF) {
        return 1.0f;
    }
    const FontPage* page = FindPage(glyph);
    return page != nullptr ? static_cast<float>(page->height[glyph & 0xFF]) / 255.0f : 0.0f;
}

float GFXFont::GetGlyphBaseline(u16 glyph) const {
    if (mKind != kKindDynamic) {
        return 0.0f;
    }
    const FontPage* page = FindPage(glyph);
    // Baselines are signed bytes, hence 127 where the other metrics divide by 255.
    return page != nullptr ? static_cast<float>(page->baseline[glyph & 0xFF]) / 127.0f : 0.0f;
}

u32 GFXFont::GetCodeOfGlyph(u16 glyph) const {
    return GFXFontCodePages::GetCodePoint(mScript, glyph);
}

// [SECTION] Setters

void GFXFont::SetKind(u8 kind) {
    if (kind == mKind) {
        return;
    }
    const bool wasDynamic = mKind == kKindDynamic;
    mKind = kind;
    // A change between bitmap and numeric leaves the table alone, as it depends on the script
    // only.
    if (kind == kKindDynamic) {
        mGlyphTable.Clear(false);
    } else if (wasDynamic) {
        BuildCodeTable();
    }
}

void GFXFont::SetScript(u8 script) {
    if (script == mScript) {
        return;
    }
    mScript = script;
    // A dynamic font only stores the script; SetKind builds the code page from it when the font
    // stops being dynamic.
    if (mKind != kKindDynamic) {
        BuildCodeTable();
    }
}

void GFXFont::SetGlyphWidth(u16 glyph, float width) {
    if (glyph >= 256) {
        return;
    }
    // Written so that NaN, which fails both comparisons, becomes 0.
    const float clamped = width > 1.0f ? 1.0f : (width > 0.0f ? width : 0.0f);
    mGlyphWidths[glyph] = FloatToU8(clamped * 255.0f);
}

void GFXFont::SetTexture(GFXTexture* texture) {
    if (texture == mTexture) {
        return;
    }
    // The new reference is taken before the old one is dropped, so a texture kept alive only
    // through the old one survives the swap.
    if (texture != nullptr) {
        texture->AddRef();
    }
    if (mTexture != nullptr) {
        mTexture->Release();
    }
    mTexture = texture;
}

u32 GFXFont::NearestPowerOfTwo(u32 value) {
    if (value == 0) {
        return 2;
    }
    // 64 bits, so that doubling cannot overflow for values from 0x80000000 up. For 700 the
    // neighbours are 512 and 1024, at distances 188 and 324, giving 512; 768 is a tie and also
    // gives 512; 800 gives 1024.
    u64 lower = 1;
    while (lower * 2 <= value) {
        lower *= 2;
    }
    const u64 upper = lower * 2;
    const u64 nearest = value - lower <= upper - value ? lower : upper;
    return nearest > 0x80000000u ? 0x80000000u : static_cast<u32>(nearest);
}

void GFXFont::SetRequestedPageSize(u32 size) {
    const u32 rounded = NearestPowerOfTwo(size);
    // 0x8000 is the highest power of two a u16 holds; 0x10000 would be cut to 0.
    mRequestedPageSize = static_cast<u16>(rounded > 0x8000 ? 0x8000 : rounded);
}

bool GFXFont::CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly, u8 passThrough) {
    if (mTexture == nullptr) {
        return false;
    }
    bool added = false;
    if ((typeFilter == GFXTexture::kType || typeFilter == kAllTypes) && (!selectedOnly || mTexture->TestFlag4())) {
        added = AddResourceReference(list, GFXTexture::kType, mTexture->GetName());
    }
    // Called on its own line so that the texture's own dependencies are collected even when the
    // texture itself was added.
    const bool inner = mTexture->CollectDependencies(typeFilter, list, selectedOnly, passThrough);
    return added || inner;
}

// [SECTION] File load and save

bool GFXFont::Load() {
    SetLoading(true);
    File file;
    u8 version = 0;
    if (!BeginLoad(file, &version, kVersion)) {
        SetLoading(false);
        return false;
    }
    // The low byte is the kind and the next one the script, as Save packs them.
    const u32 kindAndScript = file.ReadUInt32();
    SetKind(static_cast<u8>(kindAndScript & 0xFF));
    SetScript(static_cast<u8>((kindAndScript >> 8) & 0xFF));
    mFontFlags = file.ReadUInt32();
    bool ok = !file.HasOverrun();
    if (ok && (mKind == kKindBitmap || mKind == kKindNumeric)) {
        String textureName;
        file.ReadString(textureName);
        if (textureName.GetTextLength() < 1) {
            Log::Warning(kLogLoadSave, "Null Texture name, discarding it.");
            SetTexture(nullptr);
        } else {
            String path;
            ResourceFactory::ResolveStoredName(textureName, path);
            ResourceFactory* factory = ResourceFactory::GetInstance();
            Resource* found = factory != nullptr ? factory->GetResource(GFXTexture::kType, path) : nullptr;
            GFXTexture* texture = dynamic_cast<GFXTexture*>(found);
            if (texture != nullptr) {
                SetTexture(texture);
            } else {
                Log::WarningF(kLogLoadSave, "Invalid Texture '%s', discarding it.", textureName.GetText());
                SetTexture(nullptr);
            }
            // SetTexture took its own reference, so the one from the look-up is given back, also
            // when the resource was not a texture.
            if (found != nullptr) {
                found->Release();
            }
        }
        ok = !file.HasOverrun();
        if (ok && version >= 2) {
            ok = file.ReadData(mGlyphWidths, 1, sizeof(mGlyphWidths)) == sizeof(mGlyphWidths);
        }
    } else if (ok && mKind == kKindDynamic) {
        if (version >= 3) {
            mRequestedPageSize = file.ReadUInt16();
        }
        const u32 size = file.ReadUInt32();
        // The stored size is checked against the bytes left and the limit before anything is
        // reserved, so a corrupt length fails the load with the old font data still in place. The
        // comparison keeps the subtraction from wrapping.
        const u32 left = file.GetSize() > file.GetPosition() ? file.GetSize() - file.GetPosition() : 0;
        ok = !file.HasOverrun() && size <= left && size <= kMaxFontDataSize;
        if (ok) {
            // Pages and face go before the bytes, as in the destructor: FreeType keeps reading the
            // buffer of a face opened from memory for as long as that face lives.
            ReleasePages();
            ReleaseFace();
            mFontData.Reset(true);
            ok = size == 0 || (mFontData.Reserve(size) && file.ReadData(mFontData.GetData(), 1, size) == size);
            if (ok) {
                mFontData.SetSize(size);
                // The old entries name slots in the pages just released.
                mGlyphTable.Clear(false);
                OpenFace();
            } else {
                mFontData.Reset(true);
            }
        }
    }
    file.Close();
    SetLoading(false);
    if (!ok) {
        Log::WarningF(kLogLoadSave, "Trying to load corrupted resource file '%s'", GetName().GetText());
        return false;
    }
    SetModified(false);
    return true;
}

bool GFXFont::Reload() {
    SetLoading(true);
    SetTexture(nullptr);
    ReleaseFace();
    ReleasePages();
    SetLoading(false);
    return Load();
}

bool GFXFont::Save() {
    File file;
    if (!BeginSave(file, kVersion)) {
        return false;
    }
    bool ok = file.WriteUInt32(static_cast<u32>(mKind) | (static_cast<u32>(mScript) << 8)) &&
              file.WriteUInt32(mFontFlags);
    if (mKind == kKindBitmap || mKind == kKindNumeric) {
        const String empty;
        ok = ok && file.WriteString(mTexture != nullptr ? mTexture->GetName() : empty) &&
             file.WriteData(mGlyphWidths, 1, sizeof(mGlyphWidths));
    } else if (mKind == kKindDynamic) {
        ok = ok && file.WriteUInt16(mRequestedPageSize) && file.WriteUInt32(mFontData.GetSize()) &&
             (mFontData.GetSize() == 0 || file.WriteData(mFontData.GetData(), 1, mFontData.GetSize()));
    }
    // Close runs after a failed write too, and its own answer counts towards the result.
    const bool written = file.Close();
    SetModified(false);
    return ok && written;
}
