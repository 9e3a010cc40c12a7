// ImageUtils: size checks, pixel format conversion, resampling, flips,
// rotation and 16-bit colour conversion.

#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Image/ImagePixelLayout.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

using ImagePixelLayout::kABGR;
using ImagePixelLayout::kARGB;
using ImagePixelLayout::kBGR;
using ImagePixelLayout::kBGRA;
using ImagePixelLayout::kRGB;
using ImagePixelLayout::kRGBA;
using LayoutInfo = ImagePixelLayout::Info;
constexpr int kLayoutCount = ImagePixelLayout::kCount;
constexpr const LayoutInfo* kLayouts = ImagePixelLayout::kInfo;

// Moves count pixels from layout S to layout D, with the branch picked at compile time from the
// two pixel sizes. Alpha is carried over between 4-byte layouts, set to 255 when a 3-byte source
// grows, and dropped when a 4-byte source shrinks. The loop directions are what make in-place use
// work, so keep them when editing.
template <int S, int D>
void ConvertRun(const u8* source, u8* destination, size_t count) {
    constexpr LayoutInfo s = kLayouts[S];
    constexpr LayoutInfo d = kLayouts[D];
    if constexpr (s.bytes == 4 && d.bytes == 4) {
        // Whole pixels as words: each byte moves to its new position.
        auto move = [&](u32 v) {
            // Each term lifts one channel out of its source byte and puts it in its destination
            // byte. RGBA to ARGB with bytes 10 20 30 40 (hex) loads as 0x40302010 and becomes
            // 0x30201040, which is stored as 40 10 20 30.
            return (((v >> (8 * s.r)) & 0xFF) << (8 * d.r)) | (((v >> (8 * s.g)) & 0xFF) << (8 * d.g)) |
                   (((v >> (8 * s.b)) & 0xFF) << (8 * d.b)) | (((v >> (8 * s.a)) & 0xFF) << (8 * d.a));
        };
        if (source == destination) {
            // One pointer, so the compiler sees no overlap to guard against.
            for (size_t i = 0; i < count; ++i) {
                StorePixel32(destination + i * 4, move(LoadPixel32(destination + i * 4)));
            }
            return;
        }
        for (size_t i = 0; i < count; ++i) {
            StorePixel32(destination + i * 4, move(LoadPixel32(source + i * 4)));
        }
    } else if constexpr (s.bytes < d.bytes) {
        // Growing pixels: run backwards so an in-place conversion never
        // overwrites a source pixel it has not read yet.
        for (size_t i = count; i-- > 0;) {
            // In place, pixel 1 reads bytes 3-5 and writes 4-7, leaving pixel 0 at bytes 0-2
            // intact. A pixel can still overlap its own output, so all three channels are read
            // before the first write.
            const u8* in = source + i * s.bytes;
            const u8 r = in[s.r];
            const u8 g = in[s.g];
            const u8 b = in[s.b];
            u8* out = destination + i * d.bytes;
            out[d.r] = r;
            out[d.g] = g;
            out[d.b] = b;
            out[d.a] = 255;
        }
    } else {
        // Same-size or shrinking pixels run forwards, because the write position never gets ahead
        // of the read position. In place from 4 to 3 bytes, pixel 1 reads bytes 4-7 and writes
        // 3-5, while pixel 2 starts untouched at byte 8.
        for (size_t i = 0; i < count; ++i) {
            const u8* in = source + i * s.bytes;
            const u8 r = in[s.r];
            const u8 g = in[s.g];
            const u8 b = in[s.b];
            u8* out = destination + i * d.bytes;
            out[d.r] = r;
            out[d.g] = g;
            out[d.b] = b;
        }
    }
}

using ConvertFunction = void (*)(const u8*, u8*, size_t);

// The entries must stand in the order of the Layout enum, since the destination layout is used
// directly as the index.
template <int S>
constexpr ConvertFunction kConvertRow[kLayoutCount] = {ConvertRun<S, kRGB>,  ConvertRun<S, kBGR>,
                                                       ConvertRun<S, kRGBA>, ConvertRun<S, kBGRA>,
                                                       ConvertRun<S, kARGB>, ConvertRun<S, kABGR>};

// The first index is the source layout and the second the destination, so kConvert[from][to] is
// the matching ConvertRun.
constexpr const ConvertFunction* kConvert[kLayoutCount] = {kConvertRow<kRGB>,  kConvertRow<kBGR>,  kConvertRow<kRGBA>,
                                                           kConvertRow<kBGRA>, kConvertRow<kARGB>, kConvertRow<kABGR>};

}  // namespace

// Both limits are inclusive: 16384x4096 is exactly kMaxPixels and passes, 16384x4097 fails. A zero
// side passes too, so callers have to deal with empty images themselves.
bool ImageUtils::CheckImageSize(u32 width, u32 height, const char* what) {
    if (width > kMaxSide || height > kMaxSide || static_cast<u64>(width) * height > kMaxPixels) {
        Log::ErrorF(kLogCategory, "%s: image of %ux%u is too large", what, width, height);
        return false;
    }
    return true;
}

// Null pointers and zero sides fail silently; only an oversized image is logged, under the
// caller's name in what. Functions that work on a single buffer pass it as both first and second.
bool ImageUtils::CheckImageArguments(const void* first, const void* second, u32 width, u32 height, const char* what) {
    return first != nullptr && second != nullptr && width != 0 && height != 0 && CheckImageSize(width, height, what);
}

bool ImageUtils::ConvertPixels(u32 width, u32 height, const void* source, u32 sourceFormat, void* destination,
                               u32 destinationFormat) {
    if (source == nullptr || destination == nullptr || width == 0 || height == 0) {
        return false;
    }
    // These codes are refused as sources only. As destinations they still work, for example from
    // format 3 to 5.
    if (sourceFormat == kFormatRGBA2 || sourceFormat == kFormatBGRA || sourceFormat == kFormatBGRA2) {
        return false;
    }
    const int from = ImagePixelLayout::Of(sourceFormat);
    const int to = ImagePixelLayout::Of(destinationFormat);
    // Of gives -1 for 0 and for codes above 10, so the compressed formats stop here and both
    // values are valid table indexes below.
    if (from < 0 || to < 0) {
        return false;
    }
    // Codes above 10 are already gone, so this covers sources 7-10. Formats 5 and 6 share the
    // kBGRA layout, so one comparison refuses both destinations.
    if (sourceFormat >= kFormatARGB && to == kBGRA) {
        return false;
    }
    if (!CheckImageSize(width, height, "ConvertPixels")) {
        return false;
    }
    const size_t count = static_cast<size_t>(width) * height;
    // Different codes can share a layout, such as 3 and 4, and then need only a copy. memmove
    // keeps that copy correct even when the buffers partly overlap.
    if (from == to) {
        if (source != destination) {
            std::memmove(destination, source, count * kLayouts[from].bytes);
        }
        return true;
    }
    kConvert[from][to](static_cast<const u8*>(source), static_cast<u8*>(destination), count);
    return true;
}

namespace {

// Exact 2x2 averages of packed rows of Bpp-byte pixels.
template <size_t Bpp>
void HalveFixed(const u8* source, u32 destinationWidth, u32 destinationHeight, u8* out) {
    // The source stride is derived from the destination width, so this holds only for rows without
    // padding that are exactly twice as wide. Downsample checks both before calling.
    const size_t stride = static_cast<size_t>(destinationWidth) * 2 * Bpp;
    for (u32 y = 0; y < destinationHeight; ++y) {
        const u8* row0 = source + 2 * static_cast<size_t>(y) * stride;
        const u8* row1 = row0 + stride;
        for (u32 x = 0; x < destinationWidth; ++x) {
            for (size_t c = 0; c < Bpp; ++c) {
                // Four bytes add up to at most 1020, so the result fits a byte after the shift.
                // The fraction is cut off: 10, 11, 12 and 14 add up to 47 and give 11.
                const u32 sum = row0[c] + row0[Bpp + c] + row1[c] + row1[Bpp + c];
                out[c] = static_cast<u8>(sum >> 2);
            }
            row0 += 2 * Bpp;
            row1 += 2 * Bpp;
            out += Bpp;
        }
    }
}

}  // namespace

bool ImageUtils::Downsample(u32 sourceWidth, u32 sourceHeight, u32 bytesPerPixel, const u8* source,
                            u32 destinationWidth, u32 destinationHeight, u8* destination, u32 sourceRowLength) {
    if (source == nullptr || destination == nullptr || sourceWidth == 0 || sourceHeight == 0 || destinationWidth == 0 ||
        destinationHeight == 0 || bytesPerPixel == 0 || bytesPerPixel > 16) {
        return false;
    }
    if (!CheckImageSize(sourceWidth, sourceHeight, "Downsample") ||
        !CheckImageSize(destinationWidth, destinationHeight, "Downsample")) {
        return false;
    }
    // A row length of 0, or one shorter than the image, falls back to the width. A larger value
    // skips the padding at the end of each source row.
    const u32 rowLength = sourceRowLength < sourceWidth ? sourceWidth : sourceRowLength;
    const size_t sourceStride = static_cast<size_t>(rowLength) * bytesPerPixel;
    const size_t bpp = bytesPerPixel;
    u8* out = destination;

    // Both sides must halve exactly; any other ratio, including halving just one side, goes to the
    // sampling loop further down.
    if (sourceWidth == 2 * destinationWidth && sourceHeight == 2 * destinationHeight) {
        // Mip building halves 3- and 4-byte pixels: with the pixel size a
        // constant the compiler vectorises the loop.
        if (bpp == 4 && rowLength == sourceWidth) {
            HalveFixed<4>(source, destinationWidth, destinationHeight, out);
            return true;
        }
        if (bpp == 3 && rowLength == sourceWidth) {
            HalveFixed<3>(source, destinationWidth, destinationHeight, out);
            return true;
        }
        // Halving for the remaining pixel sizes and for padded rows. The arithmetic is that of
        // HalveFixed, but the stride comes from the row length.
        for (u32 y = 0; y < destinationHeight; ++y) {
            const u8* row0 = source + 2 * static_cast<size_t>(y) * sourceStride;
            const u8* row1 = row0 + sourceStride;
            for (u32 x = 0; x < destinationWidth; ++x) {
                const size_t left = 2 * static_cast<size_t>(x) * bpp;
                for (size_t c = 0; c < bpp; ++c) {
                    const u32 sum = row0[left + c] + row0[left + bpp + c] + row1[left + c] + row1[left + bpp + c];
                    *out++ = static_cast<u8>(sum >> 2);
                }
            }
        }
        return true;
    }

    // Source pixels per destination pixel on each axis. Values below 1 enlarge the image.
    const float sx = static_cast<float>(sourceWidth) / static_cast<float>(destinationWidth);
    const float sy = static_cast<float>(sourceHeight) / static_cast<float>(destinationHeight);
    // Picks a source index and its neighbour, both held to the last valid index. Going from 6
    // pixels to 2 the step is 3, so destination 0 averages pixels 0 and 1, and destination 1
    // averages 3 and 4; pixels 2 and 5 are not sampled. With a single source pixel both picks are
    // 0.
    auto pick = [](float f, u32 limit, u32* first, u32* second) {
        const u32 last = limit - 1;
        const u32 a = SaturateCast<u32>(f);
        *first = a < last ? a : last;
        *second = f + 1.0f < static_cast<float>(last) ? SaturateCast<u32>(f + 1.0f) : last;
    };
    for (u32 j = 0; j < destinationHeight; ++j) {
        u32 y0, y1;
        pick(sy * static_cast<float>(j), sourceHeight, &y0, &y1);
        const u8* row0 = source + y0 * sourceStride;
        const u8* row1 = source + y1 * sourceStride;
        for (u32 i = 0; i < destinationWidth; ++i) {
            u32 x0, x1;
            pick(sx * static_cast<float>(i), sourceWidth, &x0, &x1);
            for (size_t c = 0; c < bpp; ++c) {
                // The four samples weigh the same whatever the fractional position. At the right
                // or bottom edge the two picks can coincide, and that pixel then counts twice.
                const u32 sum = row0[x0 * bpp + c] + row0[x1 * bpp + c] + row1[x0 * bpp + c] + row1[x1 * bpp + c];
                *out++ = static_cast<u8>(sum >> 2);
            }
        }
    }
    return true;
}

bool ImageUtils::FlipImage(u32 width, u32 height, u32 bytesPerPixel, u8* pixels, bool vertical) {
    if (bytesPerPixel == 0 || bytesPerPixel > 16 || !CheckImageArguments(pixels, pixels, width, height, "FlipImage")) {
        return false;
    }
    const size_t bpp = bytesPerPixel;
    const size_t stride = static_cast<size_t>(width) * bpp;
    if (vertical) {
        // One row of scratch space is enough for the swaps. If it can't be had, the function fails
        // before any pixel has changed.
        u8* row = static_cast<u8*>(MEM_ALLOC(static_cast<u32>(stride), kMemoryTagTextures));
        if (row == nullptr) {
            return false;
        }
        // The two rows close in on each other: with a height of 5, rows 0/4 and 1/3 swap and row 2
        // stays put. The height is known to be non-zero, so height - 1 cannot wrap.
        for (u32 top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            u8* a = pixels + top * stride;
            u8* b = pixels + bottom * stride;
            std::memcpy(row, a, stride);
            std::memcpy(a, b, stride);
            std::memcpy(b, row, stride);
        }
        Memory::Free(row, static_cast<u32>(stride));
        return true;
    }
    for (u32 y = 0; y < height; ++y) {
        u8* row = pixels + y * stride;
        for (u32 left = 0, right = width - 1; left < right; ++left, --right) {
            u8* a = row + left * bpp;
            u8* b = row + right * bpp;
            // Swaps the bytes of two whole pixels in matching positions, so the channel order
            // inside each pixel is kept.
            for (size_t c = 0; c < bpp; ++c) {
                const u8 t = a[c];
                a[c] = b[c];
                b[c] = t;
            }
        }
    }
    return true;
}

bool ImageUtils::Rotate90(u32 width, u32 height, u32 bytesPerPixel, u8* pixels, bool direction) {
    if (bytesPerPixel == 0 || bytesPerPixel > 16 || !CheckImageArguments(pixels, pixels, width, height, "Rotate90")) {
        return false;
    }
    const size_t bpp = bytesPerPixel;
    const size_t bytes = static_cast<size_t>(width) * height * bpp;
    if (bytes > UINT32_MAX) {
        return false;
    }
    u8* copy = static_cast<u8*>(MEM_ALLOC(static_cast<u32>(bytes), kMemoryTagTextures));
    if (copy == nullptr) {
        return false;
    }
    // The turned rows have a different length, so writes would run over pixels still to be read;
    // all reads therefore come from this copy.
    std::memcpy(copy, pixels, bytes);
    u8* out = pixels;
    for (u32 i = 0; i < width; ++i) {
        for (u32 j = 0; j < height; ++j) {
            // The output is filled in order, with i as its row and j as its column. For rows ABC,
            // DEF, direction false gives DA, EB, FC and direction true gives CF, BE, AD. Seen with
            // the first row at the top, false is clockwise; for bottom-up images the sense is
            // reversed.
            const size_t sourceRow = direction ? j : height - 1 - j;
            const size_t sourceColumn = direction ? width - 1 - i : i;
            std::memcpy(out, copy + (sourceRow * width + sourceColumn) * bpp, bpp);
            out += bpp;
        }
    }
    Memory::Free(copy, static_cast<u32>(bytes));
    return true;
}

bool ImageUtils::RGB565ToRGB(u32 width, u32 height, u32 destinationStep, const u16* source, u8* destination) {
    if (!CheckImageArguments(source, destination, width, height, "RGB565ToRGB")) {
        return false;
    }
    const size_t count = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < count; ++i) {
        const u32 v = source[i];
        u8* out = destination + i * destinationStep;
        // Each channel lands in the high bits of its byte and the low bits stay zero, so 0xFFFF
        // becomes 248, 252, 248 rather than full white. With a step of 4 the fourth byte is left
        // as it was.
        out[0] = static_cast<u8>((v & 0xF800) >> 8);
        out[1] = static_cast<u8>((v & 0x07E0) >> 3);
        out[2] = static_cast<u8>((v & 0x001F) << 3);
    }
    return true;
}

bool ImageUtils::RGBToRGB565(u32 width, u32 height, u32 sourceStep, const u8* source, u16* destination) {
    if (!CheckImageArguments(source, destination, width, height, "RGBToRGB565")) {
        return false;
    }
    const size_t count = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < count; ++i) {
        const u8* in = source + i * sourceStep;
        // Drops the low 3, 2 and 3 bits without rounding: 255, 128, 64 packs to 0xFC08. Values
        // made by RGB565ToRGB have those bits clear, so they pack back to the same word.
        destination[i] = static_cast<u16>(((in[0] >> 3) << 11) | ((in[1] >> 2) << 5) | (in[2] >> 3));
    }
    return true;
}
