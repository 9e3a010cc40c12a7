#pragma once

// GFXFont: the font resource (type 4). Three kinds: a bitmap font of 256
// glyphs in one texture (with a code page chosen by its script byte), a
// numeric font of 16 glyphs in one texture, and a dynamic font that keeps
// a font file and renders glyphs on demand into pages of 16 x 16 cells.
// A glyph is a u16: 0 none, 0xFFFF a line break; for dynamic fonts the high
// byte is the page and the low byte the slot, page 255 being reserved
// (0xFF00 + c stands for the control character c, 0 to 13).
//
// Sections (GFXFont.cpp): creation; glyph look-up and metrics; setters;
// file load and save. GFXFontPages.cpp: dynamic pages. GFXFontText.cpp:
// text to glyphs and line layout. GFXFontCodePages.cpp: the code pages.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class GFXTexture;
struct FT_FaceRec_;

class GFXFont : public Resource {
public:
    static constexpr i32 kType = 4;
    static constexpr u8 kVersion = 3;

    static constexpr u8 kKindBitmap = 1;
    static constexpr u8 kKindNumeric = 2;
    static constexpr u8 kKindDynamic = 3;

    static constexpr u16 kGlyphNone = 0;
    static constexpr u16 kGlyphLineBreak = 0xFFFF;
    static constexpr u16 kNoCursor = 0xFFFF;
    // Dynamic fonts keep at most this many pages.
    static constexpr u32 kMaxPages = 32;
    // Largest font file a font accepts.
    static constexpr u32 kMaxFontDataSize = 32u << 20;

    // The engine option of the current game (0 without one); the game
    // installs it. Option 50 bounds the page size of dynamic fonts.
    using GameOptionFunction = u32 (*)(u32 option);
    static constexpr u32 kOptionMaxPageSize = 50;
    static void SetGameOptionFunction(GameOptionFunction function);

    GFXFont();
    ~GFXFont() override;

    // A font of the kind with one reference; false (and an error line) when
    // out of memory.
    static bool Create(u8 kind, GFXFont** font);
    // Factory entry for the type: a bitmap font.
    static Resource* Create();

    // Start-up and shut-down of the shared font library.
    static bool Initialize();
    static void Shutdown();

    // ---- resource
    void Release() override { DropReference(); }
    bool CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly, u8 passThrough) override;
    bool Load() override;
    bool Reload() override;
    bool Save() override;

    // ---- glyphs
    u16 GetGlyphIndex(u32 code) const;
    // In em (advance), in cell heights (height) and in cell heights above
    // the face's bottom (baseline).
    float GetGlyphAdvance(u16 glyph) const;
    float GetGlyphHeight(u16 glyph) const;
    float GetGlyphBaseline(u16 glyph) const;
    // The code point of a bitmap glyph position in the script's code page.
    u32 GetCodeOfGlyph(u16 glyph) const;

    // ---- settings
    u8 GetKind() const { return mKind; }
    u8 GetScript() const { return mScript; }
    u32 GetFontFlags() const { return mFontFlags; }
    GFXTexture* GetTexture() const { return mTexture; }
    u8 GetGlyphWidthByte(u16 glyph) const { return glyph < 256 ? mGlyphWidths[glyph] : 0; }
    u16 GetRequestedPageSize() const { return mRequestedPageSize; }
    u16 GetPageSize() const { return mPageSize; }
    const Buffer& GetFontData() const { return mFontData; }
    // A dynamic font's table maps rendered characters: turning a font
    // dynamic empties it, turning it back rebuilds the code page.
    void SetKind(u8 kind);
    // Rebuilds the code table when the script changes (not for dynamic
    // fonts, whose table maps rendered characters).
    void SetScript(u8 script);
    void SetFontFlags(u32 flags) { mFontFlags = flags; }
    // Stores the width clamped to [0, 1], in 1/255.
    void SetGlyphWidth(u16 glyph, float width);
    void SetTexture(GFXTexture* texture);
    // Stores the power of two nearest to size (a tie goes to the lower one;
    // 0 gives 2).
    void SetRequestedPageSize(u32 size);
    // Reads a font file from disk, drops the face and the pages, then opens
    // the face.
    bool LoadFontData(const char* path);

    // ---- dynamic pages
    bool OpenFace();
    bool HasFace() const { return mFace != nullptr; }
    // Renders every character of the text that has no glyph yet.
    bool CacheGlyphs(const char* text, u32 byteLength, bool utf8);
    bool CreateGlyph(u32 code);
    bool CreatePage();
    GFXTexture* GetPageTexture(u32 page);
    u32 GetPageCount() const { return mPages.GetCount(); }
    u16 GetNextGlyph() const { return mNextGlyph; }
    void ReleaseFace();
    void ReleasePages();

    // ---- text layout (buffers of u16 glyphs owned by the caller)
    // Converts the text into at most capacity - 1 glyphs and an ending 0;
    // false for fonts that cannot convert and when the text does not fit.
    // cursor (may be null): a byte offset in, a glyph index out.
    bool TextToGlyphs(u16* glyphs, u32 capacity, u32* count, const char* text, u32 byteLength, u16* cursor,
                      bool utf8) const;
    bool ShapeArabic(u16* glyphs, u32 start, u32 count) const;
    bool ReverseGlyphs(u16* glyphs, u32 start, u32 count) const;
    float MeasureGlyphs(const u16* glyphs, bool fixedWidth, float letterSpacing, u32 start, u32 count) const;
    // Breaks the glyphs into lines; answers the number of breaks. Inserted
    // breaks stay within capacity: when none fits, wrapping stops there.
    // positions (pairs) and advances, when given, hold capacity entries.
    u32 WrapGlyphs(u16* glyphs, u32 capacity, u32* count, bool fixedWidth, float letterSpacing, float lineSpacing,
                   float size, float widthRatio, bool truncate, u8* truncated, u16* cursor, float* positions,
                   float* advances) const;
    // Appends the dynamic pages the glyphs use and the list lacks.
    bool CollectPages(const u16* glyphs, u32 count, u8* pages, u32 capacity, u32* pageCount) const;

    // The power of two nearest to value, as SetRequestedPageSize rounds.
    static u32 NearestPowerOfTwo(u32 value);

private:
    struct FontPage {
        GFXTexture* texture;
        u8 advance[256];
        u8 height[256];
        i8 baseline[256];
    };
    using GlyphTable = SortedHashTable<u32, u16, kMemoryTagTextures>;

    void BuildCodeTable();
    const FontPage* FindPage(u16 glyph) const;
    void FreePagePixels();
    void FreePages();
    void UploadPage(FontPage& page);

    u32 mFontFlags = 0;
    GlyphTable mGlyphTable;
    u8 mKind = kKindBitmap;
    u8 mScript = 0;
    GFXTexture* mTexture = nullptr;
    u8 mGlyphWidths[256];
    u16 mRequestedPageSize = 512;
    u16 mPageSize = 512;
    Buffer mFontData;
    FT_FaceRec_* mFace = nullptr;
    u32 mFaceGeneration = 0;
    float mFaceRatio = 0.0f;
    Array<FontPage, kMemoryTagTextures> mPages;
    u32* mPagePixels = nullptr;
    u32 mPagePixelCount = 0;
    bool mPageDirty = false;
    bool mPageLimitWarned = false;
    // A page whose texture the device refused: the glyphs after it in the
    // same text fail at once instead of asking for the page again; the
    // next text (or face) tries again.
    bool mPageRefused = false;
    u16 mNextGlyph = 1;
};
