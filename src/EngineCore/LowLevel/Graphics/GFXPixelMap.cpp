// GFXPixelMap: an image drawn into at run time and shown through a texture.
//
//  [SECTION] Lifecycle, size and file
//  [SECTION] Lock, upload and direct access
//  [SECTION] Drawing
//  [SECTION] Brushes
//  [SECTION] Filters
//  [SECTION] Saving images

#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"

#include <cmath>
#include <cstring>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

// Compared with the kernel's start mode in CreateBrushFromTexture, which returns false in any
// other mode before it touches a file.
constexpr i32 kRunTimeMode = 1;

// Channels are signed 32-bit so that blending can form negative differences and sums above 255
// before clamping. For example, s.r - d.r may be -200.
struct Rgba {
    i32 r, g, b, a;
};

// 0xRRGGBBAA as channels.
Rgba Unpack(u32 colour) {
    // For example, 0xFF800040 gives r 255, g 128, b 0, a 64.
    return {static_cast<i32>(colour >> 24), static_cast<i32>((colour >> 16) & 0xFF),
            static_cast<i32>((colour >> 8) & 0xFF), static_cast<i32>(colour & 0xFF)};
}

// Each channel must already lie in 0..255. There is no masking here, so a larger or negative value
// would spill into the neighbouring channels; Blend clamps its sums for this reason.
u32 Pack(const Rgba& c) {
    return (static_cast<u32>(c.r) << 24) | (static_cast<u32>(c.g) << 16) | (static_cast<u32>(c.b) << 8) |
           static_cast<u32>(c.a);
}

// A stored pixel (bytes R, G, B, A) as 0xRRGGBBAA, and back.
u32 LoadPixel(const u32* pixel) {
    // Reading byte by byte keeps the result independent of the machine's byte order: bytes 11 22
    // 33 44 in memory always become 0x11223344. Casting the stored u32 directly would swap
    // channels on a little-endian machine.
    const u8* p = reinterpret_cast<const u8*>(pixel);
    return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}

void Store(u32* pixel, u32 colour) {
    u8* p = reinterpret_cast<u8*>(pixel);
    p[0] = static_cast<u8>(colour >> 24);
    p[1] = static_cast<u8>(colour >> 16);
    p[2] = static_cast<u8>(colour >> 8);
    p[3] = static_cast<u8>(colour);
}

// Scales both channels to 0..1, multiplies them and scales back, cutting off the fraction. 255
// acts as one and 0 as zero; 128 times 128 gives 64.25, stored as 64.
i32 MultiplyChannel(i32 a, i32 b) {
    return static_cast<i32>(static_cast<float>(a) / 255.0f * (static_cast<float>(b) / 255.0f) * 255.0f);
}

u32 Multiply(u32 a, u32 b) {
    const Rgba x = Unpack(a);
    const Rgba y = Unpack(b);
    return Pack({MultiplyChannel(x.r, y.r), MultiplyChannel(x.g, y.g), MultiplyChannel(x.b, y.b),
                 MultiplyChannel(x.a, y.a)});
}

i32 Min(i32 a, i32 b) {
    return a < b ? a : b;
}

i32 Max(i32 a, i32 b) {
    return a > b ? a : b;
}

// The source over the destination by blend mode; false when nothing is
// written.
bool Blend(u8 mode, u32 source, u32 destination, u32* out) {
    // The mode decides how alpha is treated. Modes 0, 4 and 5 mix colour by source alpha and
    // differ only in the destination alpha: 0 keeps it, 4 adds to it, 5 takes from it. Mode 1
    // replaces the pixel, 2 multiplies, 3 adds with a ceiling of 255, and an unknown mode writes
    // nothing.
    const Rgba s = Unpack(source);
    Rgba d = Unpack(destination);
    switch (mode) {
        case 0:
        case 4:
        case 5:
            // A fully opaque source needs no mixing, and a fully transparent one leaves the colour
            // as it was.
            if (s.a == 255) {
                d.r = s.r;
                d.g = s.g;
                d.b = s.b;
            } else if (s.a != 0) {
                // Moves the destination towards the source by alpha/255 in integer arithmetic.
                // With s.a 128, s.r 200 and d.r 100 this is 100 + 128 * 100 / 255 = 150. The
                // signed channels let the same formula move downwards when the source is darker.
                d.r = d.r + s.a * (s.r - d.r) / 255;
                d.g = d.g + s.a * (s.g - d.g) / 255;
                d.b = d.b + s.a * (s.b - d.b) / 255;
            }
            if (mode == 4) {
                // With a destination alpha of 200 and a source alpha of 128, mode 4 stops at 255,
                // while mode 5 below leaves 72.
                d.a = s.a == 255 ? 255 : Min(d.a + s.a, 255);
            } else if (mode == 5) {
                d.a = s.a == 255 ? 0 : Max(d.a - s.a, 0);
            } else if (s.a == 0) {
                // Mode 0 with a transparent source changes neither colour nor alpha, so the caller
                // can skip the store.
                return false;
            }
            break;
        case 1:
            d = s;
            break;
        case 2:
            d = Unpack(Multiply(source, destination));
            break;
        case 3:
            d = {Min(s.r + d.r, 255), Min(s.g + d.g, 255), Min(s.b + d.b, 255), Min(s.a + d.a, 255)};
            break;
        default:
            return false;
    }
    *out = Pack(d);
    return true;
}

// Clears and sizes an array to count zero entries.
template <typename T>
bool SetZeroCount(Array<T, kMemoryTagTextures>& array, u32 count) {
    // Dropping the old entries first means that each one added below starts at zero, also when the
    // array is reused at another size. When the reserve fails, the function returns before
    // anything is added, so callers must not index the array after false.
    array.Clear(false);
    if (!array.Reserve(count)) {
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        array.Add(T());
    }
    return true;
}

// Returns null when there is no factory, when it makes nothing, or when the result is not a
// GFXTexture. In the last case the made resource is released here, since the caller never sees it.
// A returned texture carries a reference that the pixel map gives back in its destructor.
GFXTexture* NewTexture() {
    ResourceFactory* factory = ResourceFactory::GetInstance();
    Resource* made = factory != nullptr ? factory->CreateTemporaryResource(GFXTexture::kType) : nullptr;
    GFXTexture* texture = dynamic_cast<GFXTexture*>(made);
    if (texture == nullptr && made != nullptr) {
        made->Release();
    }
    return texture;
}

// Null before a kernel exists, so callers have to test the result.
GFXDevice* Device() {
    Kernel* kernel = Kernel::GetInstance();
    return kernel != nullptr ? kernel->GetGraphicsDevice() : nullptr;
}

// Changes ASCII letters only and ignores the locale; used to compare file extensions without
// regard to case.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// [SECTION] Lifecycle, size and file

Resource* GFXPixelMap::Allocate() {
    GFXPixelMap* map = MEM_NEW(kMemoryTagTextures, GFXPixelMap);
    if (map == nullptr) {
        Log::Error(0, "Not enough memory to allocate pixel map.");
        return nullptr;
    }
    // The texture may be null, and the map is still returned. Such a map stays unusable for
    // drawing: Resize returns false and Lock returns 0 until a texture is present.
    map->mTexture = NewTexture();
    return map;
}

GFXPixelMap::GFXPixelMap() : Resource(kResourceType) {
    SetFlag(kFlagSavable);
}

GFXPixelMap::~GFXPixelMap() {
    if (mTexture != nullptr) {
        mTexture->Release();
        mTexture = nullptr;
    }
}

// Creates the texture first, then the pixels, and takes over the new size only when both worked.
// Old contents are not kept: all pixels start at zero. If the texture cannot be created, the
// former size and pixels stay as they were.
bool GFXPixelMap::Resize(u16 width, u16 height) {
    const GFXDevice* device = Device();
    const u32 largest = device != nullptr ? device->GetMaxTextureSize() : 0;
    // A limit of 0 means that no device is present or that it reports none, and the size is then
    // left alone. The cast below is lossless, because the limit is used only when it does not
    // exceed a 16-bit side.
    if (largest != 0) {
        width = width >= largest ? static_cast<u16>(largest) : width;
        height = height >= largest ? static_cast<u16>(largest) : height;
    }
    if (mTexture == nullptr ||
        !mTexture->CreateRGBA(width, height, 1, GFXTexture::kUsageUpdatable, 0, 0, nullptr, 0, 1)) {
        return false;
    }
    if (!SetZeroCount(mPixels, static_cast<u32>(width) * height)) {
        Log::Error(0, "Not enough memory to allocate pixel map pixels.");
        // The texture already has the new size here but the pixels do not exist. A size of zero
        // makes TextureMatches fail, so Lock refuses the map and nothing indexes the missing
        // pixels.
        mWidth = 0;
        mHeight = 0;
        return false;
    }
    mWidth = width;
    mHeight = height;
    // Must follow the new mWidth and mHeight, which it reads. It makes the next upload send the
    // zeroed pixels even if nothing is drawn.
    MarkAllChanged();
    const u8 format = mTexture->GetPixelFormat();
    // The byte-order flags follow the format the texture really got, so they are cleared and
    // derived anew after each creation. The two tests overlap: formats 9 and 10 set both flags.
    // Upload reads the flags to decide whether to reorder bytes.
    mMapFlags = static_cast<u8>(mMapFlags & ~(kFlagBlueFirst | kFlagAlphaFirst));
    if (format == 2 || format == 5 || format == 6 || format == 9 || format == 10) {
        mMapFlags |= kFlagBlueFirst;
    }
    if (format >= 7 && format <= 10) {
        mMapFlags |= kFlagAlphaFirst;
    }
    return true;
}

bool GFXPixelMap::Load() {
    File file;
    u8 version = 0;
    if (!BeginLoad(file, &version, kVersion)) {
        return false;
    }
    // The fields must be read in the order Save writes them: one 32-bit word, then width and
    // height as 16-bit values. Pixels are not part of the file, so a loaded map starts out zeroed.
    const u32 reserved = file.ReadUInt32();
    const u16 width = file.ReadUInt16();
    const u16 height = file.ReadUInt16();
    // The overrun state is fetched before the file is closed and tested before any member changes,
    // so a truncated file leaves the map as it was.
    const bool complete = !file.HasOverrun();
    file.Close();
    if (!complete) {
        Log::WarningF(3, "Pixel map file '%s' is truncated", GetName().GetText());
        return false;
    }
    reservedWord = reserved;
    Resize(width, height);
    return true;
}

bool GFXPixelMap::Save() {
    File file;
    if (!BeginSave(file, kVersion)) {
        return false;
    }
    file.WriteUInt32(reservedWord);
    file.WriteUInt16(mWidth);
    file.WriteUInt16(mHeight);
    file.Close();
    SetModified(false);
    return true;
}

// [SECTION] Lock, upload and direct access

bool GFXPixelMap::TextureMatches() const {
    // Lock and Upload rely on this test. The pixel count check is what keeps the index x + y *
    // mWidth inside mPixels for every x below mWidth and y below mHeight; the size check keeps
    // UpdateImage within the texture.
    return mTexture != nullptr && mTexture->GetPixelFormat() != 0 && mTexture->GetWidth() != 0 &&
           mTexture->GetHeight() != 0 && mTexture->GetWidth() == mWidth && mTexture->GetHeight() == mHeight &&
           mPixels.GetCount() == static_cast<u32>(mWidth) * mHeight;
}

i32 GFXPixelMap::Lock() {
    if (!TextureMatches()) {
        return 0;
    }
    // The lock is a flag, not a counter: one Unlock ends it however often Lock was called. Drawing
    // methods do nothing without it.
    mMapFlags |= kFlagLocked;
    return 1;
}

void GFXPixelMap::Unlock(bool upload) {
    if (!IsLocked()) {
        return;
    }
    // Without an upload the changed rectangle is kept, so the pixels drawn so far go to the
    // texture with a later upload.
    if (upload) {
        Upload();
    }
    mMapFlags = static_cast<u8>(mMapFlags & ~kFlagLocked);
}

void GFXPixelMap::Upload() {
    // The rectangle serves only to tell whether anything changed; the whole image is sent whenever
    // it is not empty.
    if (!TextureMatches() || (mChangedMin[0] >= mChangedMax[0] && mChangedMin[1] >= mChangedMax[1])) {
        return;
    }
    const u32 count = mPixels.GetCount();
    const u32* source = mPixels.GetItems();
    if ((mMapFlags & (kFlagBlueFirst | kFlagAlphaFirst)) != 0) {
        // The reordering works on a copy, because mPixels must stay in R, G, B, A order for
        // drawing and saving. If the copy cannot be allocated, the changed rectangle is left
        // standing and a later upload tries again.
        if (!SetZeroCount(mScratch, count)) {
            return;
        }
        for (u32 i = 0; i < count; ++i) {
            const u8* in = reinterpret_cast<const u8*>(&source[i]);
            u8* out = reinterpret_cast<u8*>(&mScratch[i]);
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
        }
        source = mScratch.GetItems();
    }
    mTexture->UpdateImage(source, 0, 0, mWidth, mHeight, 1);
    // An inverted rectangle stands for "nothing changed": with the minimum at the far edge and the
    // maximum at 0, the next GrowChanged takes over its own bounds entirely.
    mChangedMin[0] = mWidth;
    mChangedMin[1] = mHeight;
    mChangedMax[0] = 0;
    mChangedMax[1] = 0;
}

void GFXPixelMap::GetChangedRect(u16* minX, u16* minY, u16* maxX, u16* maxY) const {
    *minX = mChangedMin[0];
    *minY = mChangedMin[1];
    *maxX = mChangedMax[0];
    *maxY = mChangedMax[1];
}

// Widens the rectangle to cover the given one as well. The maximum is exclusive, so pixel (5, 7)
// is passed as 5, 7, 6, 8. Callers clip to the map first, which keeps the values within 16 bits.
void GFXPixelMap::GrowChanged(u32 minX, u32 minY, u32 maxX, u32 maxY) {
    mChangedMin[0] = static_cast<u16>(minX < mChangedMin[0] ? minX : mChangedMin[0]);
    mChangedMin[1] = static_cast<u16>(minY < mChangedMin[1] ? minY : mChangedMin[1]);
    mChangedMax[0] = static_cast<u16>(maxX > mChangedMax[0] ? maxX : mChangedMax[0]);
    mChangedMax[1] = static_cast<u16>(maxY > mChangedMax[1] ? maxY : mChangedMax[1]);
}

void GFXPixelMap::MarkAllChanged() {
    mChangedMin[0] = 0;
    mChangedMin[1] = 0;
    mChangedMax[0] = mWidth;
    mChangedMax[1] = mHeight;
}

// Replaces the pixel without using the blend mode. Coordinates outside the map are ignored here,
// whereas DrawPoint with pen mode 1 moves them to the nearest edge.
void GFXPixelMap::SetPixel(u16 x, u16 y, u32 colour) {
    if (!IsLocked() || x >= mWidth || y >= mHeight) {
        return;
    }
    Store(&mPixels[x + static_cast<u32>(y) * mWidth], colour);
    GrowChanged(x, y, x + 1u, y + 1u);
}

void GFXPixelMap::SetPixels(const void* pixels) {
    if (!IsLocked() || pixels == nullptr) {
        return;
    }
    // The caller must supply a full image of mWidth * mHeight pixels, four bytes each in R, G, B,
    // A order; no size is passed that could be checked.
    std::memcpy(mPixels.GetItems(), pixels, static_cast<size_t>(mWidth) * mHeight * 4);
    MarkAllChanged();
}

void GFXPixelMap::CopyPixels(const void* pixels, u16 width, u16 height) {
    if (!IsLocked() || pixels == nullptr) {
        return;
    }
    const u32 columns = width < mWidth ? width : mWidth;
    const u32 rows = height < mHeight ? height : mHeight;
    const u8* source = static_cast<const u8*>(pixels);
    u8* destination = GetPixels();
    if (width >= mWidth) {
        std::memcpy(destination, source, static_cast<size_t>(mWidth) * rows * 4);
    } else {
        // Source and map have different row lengths here, so each row is copied from its own
        // start. With a source 2 wide and a map 4 wide, row 1 goes from byte 8 to byte 16, and the
        // columns to the right keep their pixels.
        for (u32 row = 0; row < rows; ++row) {
            std::memcpy(destination + static_cast<size_t>(row) * mWidth * 4,
                        source + static_cast<size_t>(row) * width * 4, static_cast<size_t>(columns) * 4);
        }
    }
    mChangedMin[0] = 0;
    mChangedMin[1] = 0;
    mChangedMax[0] = static_cast<u16>(columns);
    mChangedMax[1] = static_cast<u16>(rows);
}

// [SECTION] Drawing

void GFXPixelMap::WritePixel(u32 x, u32 y, u32 colour) {
    // No bounds or lock check is made, since this runs once per pixel. Every caller has to clip
    // its coordinates and confirm the lock beforehand, and also has to report the changed area.
    u32* pixel = &mPixels[x + y * mWidth];
    u32 result = 0;
    if (Blend(blendMode, colour, LoadPixel(pixel), &result)) {
        Store(pixel, result);
    }
}

void GFXPixelMap::DrawPoint(u16 x, u16 y) {
    if (!IsLocked() || mWidth == 0 || mHeight == 0) {
        return;
    }
    if (penMode == 1) {
        // Clamping puts a point outside the map on its border: x 300 on a map 256 wide draws at
        // 255. The colour is stored directly, without the blend mode.
        const u32 px = x < mWidth ? x : mWidth - 1u;
        const u32 py = y < mHeight ? y : mHeight - 1u;
        Store(&mPixels[px + py * mWidth], penColour);
        GrowChanged(px, py, px + 1, py + 1);
    } else if (penMode == 2) {
        if (const PixelMapBrush* brush = FindBrush(penBrush)) {
            DrawBrushAt(x, y, *brush);
        }
    }
}

// Places the brush so that its origin pixel falls on (x, y), clips it to the map and blends what
// remains. Position and size are signed, because the brush may begin left of or above the map.
void GFXPixelMap::DrawBrushAt(i32 x, i32 y, const PixelMapBrush& brush) {
    const i32 left = x - brush.originX;
    const i32 top = y - brush.originY;
    // The ranges are in brush coordinates. With x 2, origin 4 and a brush 8 wide, left is -2, so
    // columns 2 to 7 are drawn onto map columns 0 to 5. This also guarantees that left + column is
    // never negative when cast to unsigned.
    const i32 firstColumn = Max(0, -left);
    const i32 firstRow = Max(0, -top);
    const i32 lastColumn = Min(brush.width, static_cast<i32>(mWidth) - left);
    const i32 lastRow = Min(brush.height, static_cast<i32>(mHeight) - top);
    if (firstColumn >= lastColumn || firstRow >= lastRow) {
        return;
    }
    // A white, opaque pen would multiply by one in every channel, so that work is skipped.
    const bool tint = penColour != 0xFFFFFFFF;
    for (i32 row = firstRow; row < lastRow; ++row) {
        for (i32 column = firstColumn; column < lastColumn; ++column) {
            u32 colour = LoadPixel(&brush.pixels[static_cast<u32>(column + row * brush.width)]);
            if (tint) {
                colour = Multiply(colour, penColour);
            }
            WritePixel(static_cast<u32>(left + column), static_cast<u32>(top + row), colour);
        }
    }
    GrowChanged(static_cast<u32>(left + firstColumn), static_cast<u32>(top + firstRow),
                static_cast<u32>(left + lastColumn), static_cast<u32>(top + lastRow));
}

namespace {

// Walks the line from (x1, y1) to (x2, y2), both ends included.
template <typename Plot>
void WalkLine(i32 x1, i32 y1, i32 x2, i32 y2, const Plot& plot) {
    // The longer axis advances one pixel per step, and e collects the doubled slope of the shorter
    // one, which moves when e exceeds the longer length. From (0, 0) to (4, 2) this plots (0,0),
    // (1,0), (2,1), (3,1), (4,2). Integers suffice throughout.
    const i32 dx = x2 > x1 ? x2 - x1 : x1 - x2;
    const i32 dy = y2 > y1 ? y2 - y1 : y1 - y2;
    const i32 sx = x2 >= x1 ? 1 : -1;
    const i32 sy = y2 >= y1 ? 1 : -1;
    i32 e = 0;
    if (dx >= dy) {
        i32 y = y1;
        for (i32 x = x1;; x += sx) {
            plot(x, y);
            // Testing after the plot but before the step includes the end point, makes a line of
            // length zero plot exactly once, and works in both directions.
            if (x == x2) {
                break;
            }
            e += 2 * dy;
            if (e > dx) {
                y += sy;
                e -= 2 * dx;
            }
        }
    } else {
        i32 x = x1;
        for (i32 y = y1;; y += sy) {
            plot(x, y);
            if (y == y2) {
                break;
            }
            e += 2 * dx;
            if (e > dy) {
                x += sx;
                e -= 2 * dy;
            }
        }
    }
}

}  // namespace

void GFXPixelMap::DrawLineColour(u32 x1, u32 y1, u32 x2, u32 y2) {
    WalkLine(static_cast<i32>(x1), static_cast<i32>(y1), static_cast<i32>(x2), static_cast<i32>(y2),
             [this](i32 x, i32 y) { WritePixel(static_cast<u32>(x), static_cast<u32>(y), penColour); });
}

// Stamps the whole brush at every pixel of the line. Neighbouring stamps overlap, so a translucent
// brush builds up along the way. DrawBrushAt clips and reports the changed area itself.
void GFXPixelMap::DrawLineBrush(u32 x1, u32 y1, u32 x2, u32 y2, const PixelMapBrush& brush) {
    WalkLine(static_cast<i32>(x1), static_cast<i32>(y1), static_cast<i32>(x2), static_cast<i32>(y2),
             [this, &brush](i32 x, i32 y) { DrawBrushAt(x, y, brush); });
}

void GFXPixelMap::DrawLine(u16 x1, u16 y1, u16 x2, u16 y2) {
    if (!IsLocked() || mWidth == 0 || mHeight == 0) {
        return;
    }
    // The ends are clamped one by one, which keeps every pixel between them inside the map, as
    // WritePixel requires. A line reaching outside therefore changes its slope instead of being
    // cut at the border.
    const u32 lastX = mWidth - 1u;
    const u32 lastY = mHeight - 1u;
    const u32 ax = x1 < lastX ? x1 : lastX;
    const u32 ay = y1 < lastY ? y1 : lastY;
    const u32 bx = x2 < lastX ? x2 : lastX;
    const u32 by = y2 < lastY ? y2 : lastY;
    // Covers just the line itself; a wider brush extends the rectangle through DrawBrushAt.
    GrowChanged(ax < bx ? ax : bx, ay < by ? ay : by, (ax > bx ? ax : bx) + 1, (ay > by ? ay : by) + 1);
    if (penMode == 1) {
        DrawLineColour(ax, ay, bx, by);
    } else if (penMode == 2) {
        if (const PixelMapBrush* brush = FindBrush(penBrush)) {
            DrawLineBrush(ax, ay, bx, by, *brush);
        }
    }
}

void GFXPixelMap::DrawRectangle(u16 x1, u16 y1, u16 x2, u16 y2) {
    if (!IsLocked() || mWidth == 0 || mHeight == 0) {
        return;
    }
    const u32 lastX = mWidth - 1u;
    const u32 lastY = mHeight - 1u;
    // The corners may come in any order and both are inclusive, so they are sorted first and then
    // clamped. A rectangle wholly outside the map shrinks to its nearest edge pixels.
    u32 left = x1 < x2 ? x1 : x2;
    u32 right = x1 < x2 ? x2 : x1;
    u32 top = y1 < y2 ? y1 : y2;
    u32 bottom = y1 < y2 ? y2 : y1;
    left = left < lastX ? left : lastX;
    right = right < lastX ? right : lastX;
    top = top < lastY ? top : lastY;
    bottom = bottom < lastY ? bottom : lastY;
    GrowChanged(left, top, right + 1, bottom + 1);
    if (fillMode == 1) {
        for (u32 y = top; y <= bottom; ++y) {
            for (u32 x = left; x <= right; ++x) {
                WritePixel(x, y, fillColour);
            }
        }
    } else if (fillMode == 2) {
        const PixelMapBrush* brush = FindBrush(fillBrush);
        if (brush != nullptr && brush->width != 0 && brush->height != 0) {
            for (u32 y = top; y <= bottom; ++y) {
                // The pattern is tied to the map's corner, not the rectangle's, so adjoining
                // rectangles filled with the same brush continue each other seamlessly. With a
                // brush 16 wide and origin 3, x 20 reads column 23 % 16 = 7.
                const u32 row = (y + brush->originY) % brush->height;
                for (u32 x = left; x <= right; ++x) {
                    const u32 column = (x + brush->originX) % brush->width;
                    WritePixel(x, y, Multiply(LoadPixel(&brush->pixels[column + row * brush->width]), fillColour));
                }
            }
        }
    }
    // The outline comes after the fill so that it lies on top of it.
    if (penMode == 1) {
        for (u32 x = left; x <= right; ++x) {
            WritePixel(x, top, penColour);
        }
        for (u32 x = left; x <= right; ++x) {
            WritePixel(x, bottom, penColour);
        }
        for (u32 y = top; y <= bottom; ++y) {
            WritePixel(left, y, penColour);
            WritePixel(right, y, penColour);
        }
    } else if (penMode == 2) {
        if (const PixelMapBrush* brush = FindBrush(penBrush)) {
            DrawLineBrush(left, top, left, bottom, *brush);
            DrawLineBrush(left, bottom, right, bottom, *brush);
            DrawLineBrush(right, bottom, right, top, *brush);
            DrawLineBrush(right, top, left, top, *brush);
        }
    }
}

// [SECTION] Brushes

const PixelMapBrush* GFXPixelMap::FindBrush(const String& name) const {
    u32 index = 0;
    // The pointer leads into mBrushes, so it should not be kept across calls that add or remove
    // brushes. Null means there is no brush of that name, and drawing with it then has no effect.
    return mBrushes.Find(name, &index) ? &mBrushes.GetValueAt(index) : nullptr;
}

PixelMapBrush* GFXPixelMap::FindBrushMutable(const String& name) {
    u32 index = 0;
    return mBrushes.Find(name, &index) ? &mBrushes.GetValueAt(index) : nullptr;
}

// An existing brush is reused under its name: its pixels are zeroed at the new size and its origin
// goes back to 0, 0. Callers fill in the pixels afterwards.
PixelMapBrush* GFXPixelMap::GetOrAddBrush(const String& name, u16 width, u16 height) {
    PixelMapBrush* brush = FindBrushMutable(name);
    if (brush == nullptr) {
        if (!mBrushes.Add(name, PixelMapBrush())) {
            return nullptr;
        }
        brush = FindBrushMutable(name);
        if (brush == nullptr) {
            return nullptr;
        }
    }
    if (!SetZeroCount(brush->pixels, static_cast<u32>(width) * height)) {
        // Removes the entry, so that no brush remains whose size disagrees with its pixel array.
        DestroyBrush(name);
        return nullptr;
    }
    brush->reserved = 0;
    brush->width = width;
    brush->height = height;
    brush->originX = 0;
    brush->originY = 0;
    return brush;
}

// Works without a lock, since it only reads the map's pixels. Corners may be in any order and are
// inclusive: x1 10 and x2 3 give columns 3 to 10, a width of 8.
bool GFXPixelMap::CreateBrushFromRectangle(const String& name, u16 x1, u16 y1, u16 x2, u16 y2) {
    if (name.IsEmpty() || mWidth == 0 || mHeight == 0 || mPixels.GetCount() == 0) {
        return false;
    }
    const u32 lastX = mWidth - 1u;
    const u32 lastY = mHeight - 1u;
    u32 left = x1 < x2 ? x1 : x2;
    u32 right = x1 < x2 ? x2 : x1;
    u32 top = y1 < y2 ? y1 : y2;
    u32 bottom = y1 < y2 ? y2 : y1;
    left = left < lastX ? left : lastX;
    right = right < lastX ? right : lastX;
    top = top < lastY ? top : lastY;
    bottom = bottom < lastY ? bottom : lastY;
    const u16 width = static_cast<u16>(right - left + 1);
    const u16 height = static_cast<u16>(bottom - top + 1);
    PixelMapBrush* brush = GetOrAddBrush(name, width, height);
    if (brush == nullptr) {
        return false;
    }
    for (u32 row = 0; row < height; ++row) {
        std::memcpy(&brush->pixels[row * width], &mPixels[left + (top + row) * mWidth], static_cast<size_t>(width) * 4);
    }
    return true;
}

bool GFXPixelMap::CreateBrushFromTexture(const String& name, const String& textureName) {
    if (name.IsEmpty() || !Resource::IsSafeName(textureName)) {
        Log::WarningF(3, "Refused brush texture name '%s'", textureName.GetText());
        return false;
    }
    // Image files are read directly only in the run-time mode.
    Kernel* kernel = Kernel::GetInstance();
    if (kernel == nullptr || kernel->GetStartMode() != kRunTimeMode) {
        return false;
    }
    static const char* const kExtensions[] = {"ddz", "dds", "pvr", "jpg", "tga"};
    // The order of extensions is the order of preference. The first file that opens decides the
    // outcome: if it cannot be decoded, the method fails without trying the others.
    for (const char* extension : kExtensions) {
        String path;
        ResourceFactory::BuildFilePath(kernel->GetRootFolder(), GFXTexture::kType, textureName, extension, path);
        File file;
        if (!file.OpenForRead(path.GetText(), 1, nullptr, 0, 0, 0)) {
            continue;
        }
        const Buffer& contents = file.GetBuffer();
        // The smaller of the two sizes bounds what the decoders may read, so they stay within both
        // the buffer and the file.
        const u32 size = contents.GetSize() < file.GetSize() ? contents.GetSize() : file.GetSize();
        const u8* data = contents.GetData();
        u32 width = 0;
        u32 height = 0;
        u32 bytesPerPixel = 0;
        u32 kind = 0;
        u32 mips = 0;
        bool headerRead = false;
        if (std::strcmp(extension, "ddz") == 0) {
            Log::WarningF(3, "Could not open file '%s' : unhandled compression type", path.GetText());
            return false;
        } else if (std::strcmp(extension, "dds") == 0) {
            headerRead = ImageUtils::GetDDSInfo(data, size, &width, &height, &bytesPerPixel, &kind, &mips);
        } else if (std::strcmp(extension, "pvr") == 0) {
            headerRead = ImageUtils::GetPVRInfo(data, size, &width, &height, &bytesPerPixel, &kind, &mips);
        } else if (std::strcmp(extension, "jpg") == 0) {
            headerRead = ImageUtils::GetJPGInfo(data, size, &width, &height);
            // The JPG header call returns no pixel size, so it is set here; the decoded data is
            // treated as three bytes per pixel.
            bytesPerPixel = 3;
        } else {
            headerRead = ImageUtils::GetTGAInfo(data, size, &width, &height, &bytesPerPixel);
        }
        // Brush sides are 16 bits wide, and only three or four bytes per pixel can be turned into
        // brush pixels below.
        if (!headerRead || width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF ||
            (bytesPerPixel != 3 && bytesPerPixel != 4)) {
            Log::WarningF(3, "Could not decode brush image '%s'", path.GetText());
            return false;
        }
        Array<u8, kMemoryTagTextures> decoded;
        if (!SetZeroCount(decoded, width * height * bytesPerPixel)) {
            return false;
        }
        bool ok = false;
        if (std::strcmp(extension, "dds") == 0) {
            ok = ImageUtils::DecodeDDS(data, size, decoded.GetItems());
        } else if (std::strcmp(extension, "pvr") == 0) {
            ok = ImageUtils::DecodePVR(data, size, width, height, decoded.GetItems());
        } else if (std::strcmp(extension, "jpg") == 0) {
            ok = ImageUtils::ReadJPG(data, size, width, height, decoded.GetItems());
        } else {
            ok = ImageUtils::ReadTGA(data, size, width, height, decoded.GetItems());
        }
        if (!ok) {
            Log::WarningF(3, "Could not decode brush image '%s'", path.GetText());
            return false;
        }
        PixelMapBrush* brush = GetOrAddBrush(name, static_cast<u16>(width), static_cast<u16>(height));
        if (brush == nullptr) {
            return false;
        }
        if (bytesPerPixel == 3) {
            // In these ConvertPixels calls 1 marks the three-byte side and 3 the four-byte side,
            // the reverse of EncodeJPG. The numbers are not those of GFXPixelBuffer::Format.
            ImageUtils::ConvertPixels(width, height, decoded.GetItems(), 1, brush->pixels.GetItems(), 3);
        } else {
            std::memcpy(brush->pixels.GetItems(), decoded.GetItems(), static_cast<size_t>(width) * height * 4);
        }
        return true;
    }
    return false;
}

void GFXPixelMap::DestroyBrush(const String& name) {
    mBrushes.Remove(name);
}

bool GFXPixelMap::SetBrushOrigin(const String& name, u16 x, u16 y) {
    PixelMapBrush* brush = FindBrushMutable(name);
    if (brush == nullptr) {
        return false;
    }
    // The origin must name a pixel inside the brush, so x 20 on a brush 16 wide becomes 15. An
    // empty brush gets 0, which avoids wrapping below zero.
    const u16 lastX = brush->width > 0 ? static_cast<u16>(brush->width - 1) : 0;
    const u16 lastY = brush->height > 0 ? static_cast<u16>(brush->height - 1) : 0;
    brush->originX = x < lastX ? x : lastX;
    brush->originY = y < lastY ? y : lastY;
    return true;
}

// [SECTION] Filters

void GFXPixelMap::Convolve(u32 radius, const float* weights) {
    // weights must hold (2 * radius + 1) squared values, row by row with the centre in the middle.
    // It must not point into mScratch, which is overwritten here.
    if (!IsLocked() || weights == nullptr || mPixels.GetCount() == 0) {
        return;
    }
    const u32 count = mPixels.GetCount();
    if (!SetZeroCount(mScratch, count)) {
        return;
    }
    // The filter reads from a copy, as writing in place would feed already filtered neighbours
    // into the next pixels.
    std::memcpy(mScratch.GetItems(), mPixels.GetItems(), static_cast<size_t>(count) * 4);
    const i32 r = static_cast<i32>(radius);
    const i32 side = 2 * r + 1;
    const i32 lastX = mWidth - 1;
    const i32 lastY = mHeight - 1;
    const u8* source = reinterpret_cast<const u8*>(mScratch.GetItems());
    u8* destination = GetPixels();
    for (i32 y = 0; y <= lastY; ++y) {
        for (i32 x = 0; x <= lastX; ++x) {
            float sums[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (i32 ky = -r; ky <= r; ++ky) {
                // Positions beyond the border repeat the nearest edge pixel, so the weights keep
                // their full sum there and a blur does not darken the edges.
                const i32 sy = Min(Max(y + ky, 0), lastY);
                for (i32 kx = -r; kx <= r; ++kx) {
                    const i32 sx = Min(Max(x + kx, 0), lastX);
                    const float weight = weights[(ky + r) * side + (kx + r)];
                    const u8* p = source + (static_cast<size_t>(sy) * mWidth + static_cast<size_t>(sx)) * 4;
                    for (u32 c = 0; c < 4; ++c) {
                        sums[c] += weight * (static_cast<float>(p[c]) / 255.0f);
                    }
                }
            }
            u8* out = destination + (static_cast<size_t>(y) * mWidth + static_cast<size_t>(x)) * 4;
            for (u32 c = 0; c < 4; ++c) {
                const float s = sums[c];
                // Clamping comes before the cast, because weights may push a sum below 0 or above
                // 1. The fraction is cut off: 0.5 becomes 127.
                out[c] = s <= 0.0f ? 0 : (s >= 1.0f ? 255 : static_cast<u8>(s * 255.0f));
            }
        }
    }
    MarkAllChanged();
}

void GFXPixelMap::Sharpen() {
    float weights[9];
    for (float& w : weights) {
        w = -0.125f;
    }
    // Eight times -0.125 plus 2 makes 1, so even areas keep their brightness while differences
    // grow: a centre of 0.5 among neighbours of 0.4 becomes 1.0 - 0.4 = 0.6.
    weights[4] = 2.0f;
    Convolve(1, weights);
}

void GFXPixelMap::DetectEdges() {
    float weights[9];
    for (float& w : weights) {
        w = -1.0f;
    }
    // The weights add up to 0, so an even area comes out as 0 in all four channels, alpha
    // included, and only differences remain.
    weights[4] = 8.0f;
    Convolve(1, weights);
}

void GFXPixelMap::Blur(u32 radius) {
    if (radius == 0 || !IsLocked()) {
        return;
    }
    // The work per pixel grows with the square of the side, so the radius is capped before the
    // kernel is sized.
    radius = radius < kMaxBlurRadius ? radius : kMaxBlurRadius;
    const u32 side = 2 * radius + 1;
    const u32 count = side * side;
    if (!SetZeroCount(mKernel, count)) {
        return;
    }
    for (u32 i = 0; i < count; ++i) {
        // Equal weights that add up to 1 give a plain average. Radius 2 means a side of 5 and 25
        // weights of 0.04 each.
        mKernel[i] = 1.0f / static_cast<float>(count);
    }
    Convolve(radius, mKernel.GetItems());
}

// [SECTION] Saving images

bool GFXPixelMap::EncodeTGA(Array<u8, kMemoryTagTextures>* out) {
    // Calculated in 64 bits, since six bytes per pixel can exceed 32 bits for large maps. The
    // array is then trimmed to the size the encoder reports.
    const u64 capacity = static_cast<u64>(mWidth) * mHeight * 6 + 128;
    if (capacity > 0xFFFFFFF0ull || !SetZeroCount(*out, static_cast<u32>(capacity))) {
        return false;
    }
    u32 size = 0;
    if (!ImageUtils::WriteTGA(mWidth, mHeight, 4, GetPixels(), out->GetItems(), &size, true, false)) {
        return false;
    }
    while (out->GetCount() > size) {
        out->RemoveLast();
    }
    return true;
}

// The output buffer grows while the encoder asks for more: headers alone
// outgrow width x height x 3 for tiny images.
bool GFXPixelMap::EncodeJPG(Array<u8, kMemoryTagTextures>* out) {
    const u32 pixels = static_cast<u32>(mWidth) * mHeight;
    Array<u8, kMemoryTagTextures> rgb;
    if (!SetZeroCount(rgb, pixels * 3) ||
        !ImageUtils::ConvertPixels(mWidth, mHeight, GetPixels(), 3, rgb.GetItems(), 1)) {
        return false;
    }
    // Small images start at 1024 bytes: 16 x 16 pixels would give only 768. Up to four attempts
    // follow, here with 1024, 2048, 4096 and 8192 bytes.
    u64 capacity = static_cast<u64>(pixels) * 3;
    capacity = capacity < 1024 ? 1024 : capacity;
    for (u32 attempt = 0; attempt < 4 && capacity <= 0x7FFFFFFFull; ++attempt, capacity *= 2) {
        if (!SetZeroCount(*out, static_cast<u32>(capacity))) {
            return false;
        }
        // Goes in as the room available and comes back as the encoded length, so it has to be set
        // again for every attempt.
        u32 size = static_cast<u32>(capacity);
        if (ImageUtils::WriteJPG(mWidth, mHeight, 3, rgb.GetItems(), out->GetItems(), &size, 90)) {
            while (out->GetCount() > size) {
                out->RemoveLast();
            }
            return true;
        }
    }
    return false;
}

bool GFXPixelMap::SaveImage(const String& fileName) {
    const u32 length = fileName.GetTextLength();
    const char* text = fileName.GetText();
    bool jpeg = false;
    String target(fileName);
    String textureName(fileName);
    // Only a dot followed by three characters counts as an extension. "shot.JPG" is saved as JPG
    // with the texture name "shot", "shot.png" is refused, and "shot" becomes "shot.tga".
    if (length >= 4 && text[length - 4] == '.') {
        char extension[4] = {Lower(text[length - 3]), Lower(text[length - 2]), Lower(text[length - 1]), '\0'};
        if (std::strcmp(extension, "jpg") == 0) {
            jpeg = true;
        } else if (std::strcmp(extension, "tga") != 0) {
            return false;
        }
        textureName = String();
        textureName.AppendBytes(length - 4, text);
    } else {
        target.AppendText(".tga");
    }
    // The check covers the final name, with any added extension, and comes before any encoding or
    // writing.
    if (!Resource::IsSafeName(target)) {
        Log::WarningF(3, "Refused pixel map image name '%s'", text);
        return false;
    }
    // Locking confirms that size and pixels agree, which the encoders depend on. The unlock comes
    // before the result is tested, so a failed encoding does not leave the map locked; it also
    // uploads pending changes.
    if (Lock() == 0) {
        return false;
    }
    Array<u8, kMemoryTagTextures> encoded;
    const bool made = jpeg ? EncodeJPG(&encoded) : EncodeTGA(&encoded);
    Unlock(true);
    if (!made) {
        return false;
    }
    Buffer buffer;
    if (!buffer.SetCapacity(encoded.GetCount())) {
        return false;
    }
    std::memcpy(buffer.GetData(), encoded.GetItems(), encoded.GetCount());
    buffer.SetSize(encoded.GetCount());
    Kernel* kernel = Kernel::GetInstance();
    if (kernel == nullptr || !kernel->CacheCreateFileFromBuffer(target, &buffer)) {
        return false;
    }
    ResourceFactory* factory = ResourceFactory::GetInstance();
    // Reloads a texture of the same name only if the factory already has one, so that it picks up
    // the new image. The result of the save does not depend on this step.
    if (factory != nullptr && factory->FindResource(GFXTexture::kType, textureName) != nullptr) {
        if (Resource* texture = factory->GetResource(GFXTexture::kType, textureName)) {
            texture->Reload();
            texture->Release();
        }
    }
    return true;
}
