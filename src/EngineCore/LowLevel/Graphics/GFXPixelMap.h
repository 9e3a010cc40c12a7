#pragma once

// GFXPixelMap: a resource (type 24) the game draws into at run time. The
// pixels live in main memory as RGBA bytes, rows from the top; drawing
// happens between Lock and Unlock, and an Unlock with upload sends the whole
// image to the texture when anything changed. A pen (colour or brush) and a
// fill (colour or tiled brush) draw through one of six blend modes.
//
// File (after the resource header, version 1): u32 reserved, u16 width,
// u16 height. The pixels are not stored.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class GFXTexture;

// A small RGBA image kept by name; the origin pixel lands on the drawing
// point.
struct PixelMapBrush {
    u32 reserved = 0;
    u16 width = 0;
    u16 height = 0;
    u16 originX = 0;
    u16 originY = 0;
    Array<u32, kMemoryTagTextures> pixels;
};

class GFXPixelMap : public Resource {
public:
    static constexpr i32 kResourceType = 24;
    static constexpr u8 kVersion = 1;
    static constexpr u32 kMaxBlurRadius = 16;

    enum MapFlag : u8 { kFlagBlueFirst = 0x1, kFlagAlphaFirst = 0x2, kFlagLocked = 0x4 };

    // Builds a map with its texture resource; null (logged) when memory
    // runs out. The resource factory's entry for type 24.
    static Resource* Allocate();

    GFXPixelMap();
    ~GFXPixelMap() override;

    void Release() override { DropReference(); }
    bool CollectDependencies(i32, ResourceReferenceList&, bool, u8) override { return false; }
    bool Load() override;
    bool Reload() override { return Load(); }
    bool Save() override;

    // Makes the texture and the pixels for a new size (limited to the
    // device's largest texture); new pixels are transparent black.
    bool Resize(u16 width, u16 height);

    // Nonzero when direct access began: the texture has an image of the
    // map's size.
    virtual i32 Lock();
    // Uploads first when asked and anything changed.
    virtual void Unlock(bool upload);
    // While locked; a point outside the map is ignored.
    virtual void SetPixel(u16 x, u16 y, u32 colour);
    // While locked: width x height pixels in the map's layout.
    virtual void SetPixels(const void* pixels);
    // While locked: an image of width x height into the top-left corner.
    void CopyPixels(const void* pixels, u16 width, u16 height);
    // The texture the pixels are uploaded to, or null.
    virtual GFXTexture* GetTexture() const { return mTexture; }

    // Drawing while locked; coordinates are clamped to the map.
    void DrawPoint(u16 x, u16 y);
    void DrawLine(u16 x1, u16 y1, u16 x2, u16 y2);
    void DrawRectangle(u16 x1, u16 y1, u16 x2, u16 y2);

    // Brushes.
    bool CreateBrushFromRectangle(const String& name, u16 x1, u16 y1, u16 x2, u16 y2);
    bool CreateBrushFromTexture(const String& name, const String& textureName);
    void DestroyBrush(const String& name);
    bool SetBrushOrigin(const String& name, u16 x, u16 y);
    const PixelMapBrush* FindBrush(const String& name) const;
    u32 GetBrushCount() const { return mBrushes.GetCount(); }

    // Filters while locked.
    void Sharpen();
    void DetectEdges();
    void Blur(u32 radius);
    // (2r + 1)^2 weights, row by row.
    void Convolve(u32 radius, const float* weights);

    // Writes the pixels as "<name>.tga" (no extension), or as TGA or JPEG
    // by a ".tga" or ".jpg" extension, through the host's cache.
    bool SaveImage(const String& fileName);

    u16 GetWidth() const { return mWidth; }
    u16 GetHeight() const { return mHeight; }
    bool IsLocked() const { return (mMapFlags & kFlagLocked) != 0; }
    u8 GetMapFlags() const { return mMapFlags; }
    // The pixels, RGBA bytes, rows from the top; null when empty.
    u8* GetPixels() { return reinterpret_cast<u8*>(mPixels.GetItems()); }
    const u8* GetPixels() const { return reinterpret_cast<const u8*>(mPixels.GetItems()); }
    // Changed rectangle, max exclusive; empty after an upload.
    void GetChangedRect(u16* minX, u16* minY, u16* maxX, u16* maxY) const;

    // Pen and fill state, written directly by the script family.
    u32 reservedWord = 0;
    u8 penMode = 1;
    u8 fillMode = 0;
    u8 blendMode = 0;
    u32 penColour = 0xFFFFFFFF;
    u32 fillColour = 0xFFFFFFFF;
    String penBrush;
    String fillBrush;

private:
    bool TextureMatches() const;
    void Upload();
    void GrowChanged(u32 minX, u32 minY, u32 maxX, u32 maxY);
    void MarkAllChanged();
    void WritePixel(u32 x, u32 y, u32 colour);
    void DrawBrushAt(i32 x, i32 y, const PixelMapBrush& brush);
    void DrawLineColour(u32 x1, u32 y1, u32 x2, u32 y2);
    void DrawLineBrush(u32 x1, u32 y1, u32 x2, u32 y2, const PixelMapBrush& brush);
    PixelMapBrush* GetOrAddBrush(const String& name, u16 width, u16 height);
    PixelMapBrush* FindBrushMutable(const String& name);
    bool EncodeTGA(Array<u8, kMemoryTagTextures>* out);
    bool EncodeJPG(Array<u8, kMemoryTagTextures>* out);

    u16 mWidth = 0;
    u16 mHeight = 0;
    GFXTexture* mTexture = nullptr;
    Array<u32, kMemoryTagTextures> mPixels;
    Array<u32, kMemoryTagTextures> mScratch;
    Array<float, kMemoryTagTextures> mKernel;
    u16 mChangedMin[2] = {0, 0};
    u16 mChangedMax[2] = {0, 0};
    u8 mMapFlags = 0;
    SortedHashTable<String, PixelMapBrush, kMemoryTagTextures> mBrushes;
};
