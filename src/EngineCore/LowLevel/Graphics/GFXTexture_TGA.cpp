// TGA texture files: 24- and 32-bit true colour, raw (type 2) or run-length
// (type 10), sides rounded up to powers of two and resized, slices of a
// volume texture from an "OVXX" block behind the TGA 2.0 footer. Pixels
// come out bottom row first, R, G, B (, A).

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture_Loaders.h"

using namespace texture_loaders;

namespace {

constexpr u32 kHeaderSize = 18;
// The 17 characters of the signature and its closing zero, which the comparison in SliceCount
// includes.
constexpr u32 kFooterSize = 18;
// Descriptor bit that is set when the first row in the file is the top one.
constexpr u32 kTopFirst = 0x20;

// Decodes width x height file pixels into output rows from the last one
// upwards. False when the stream ends before the image is complete.
bool DecodeTGAPixels(const u8* data, u32 size, u32 type, u32 width, u32 height, u32 bpp, u8* out) {
    const u64 total = static_cast<u64>(width) * height;
    u64 done = 0;
    u32 at = 0;
    // Output position of file pixel n: row (height - 1 - n / width).
    auto write = [&](const u8* pixel) {
        // For a 4x2 picture, file pixel 5 lies in file row 1, column 1, and goes to output row 0,
        // column 1. Working from the running count lets a run-length packet cross the end of a
        // row.
        const u64 row = height - 1 - done / width;
        u8* target = out + (row * width + done % width) * bpp;
        // The file stores blue, green, red; the first and third bytes change places.
        target[0] = pixel[2];
        target[1] = pixel[1];
        target[2] = pixel[0];
        if (bpp == 4) {
            target[3] = pixel[3];
        }
        ++done;
    };
    if (type == 2) {
        // One test for the whole picture, so the raw loop below needs none per pixel.
        if (total * bpp > size) {
            return false;
        }
        while (done < total) {
            write(data + at);
            at += bpp;
        }
        return true;
    }
    while (done < total) {
        if (at >= size) {
            return false;
        }
        const u8 head = data[at++];
        // The low seven bits hold the count less one, the high bit tells a repeated pixel from
        // separate ones. 0x83 is followed by one pixel to write four times, 0x03 by four pixels.
        const u32 count = (head & 0x7Fu) + 1;
        if ((head & 0x80) != 0) {
            // The position is at most the size here, so the subtraction cannot wrap.
            if (size - at < bpp) {
                return false;
            }
            const u8* pixel = data + at;
            at += bpp;
            // A last packet longer than the picture is cut off, which keeps the writes inside the
            // output.
            for (u32 i = 0; i < count && done < total; ++i) {
                write(pixel);
            }
        } else {
            for (u32 i = 0; i < count && done < total; ++i) {
                if (size - at < bpp) {
                    return false;
                }
                write(data + at);
                at += bpp;
            }
        }
    }
    return true;
}

// Slice count from the "OVXX" block the footer points at; 1 without one,
// and a stored 0 counts as 1.
u32 SliceCount(const u8* file, u32 size, u32 pixelStart) {
    static const char kSignature[kFooterSize] = "TRUEVISION-XFILE.";
    // Asks for a full footer behind the pixel start. As that start is at least 18, the four offset
    // bytes read just before the signature are inside the file as well.
    if (size - pixelStart <= 17 || std::memcmp(file + size - kFooterSize, kSignature, kFooterSize) != 0) {
        return 1;
    }
    const u32 offset = ReadU32(file + size - kFooterSize - 4);
    // The block needs seven bytes: the four letters, a zero and a 16-bit count. Testing the offset
    // against the size first keeps the subtraction from wrapping.
    if (offset < pixelStart || offset >= size || size - offset < 7) {
        return 1;
    }
    const u8* block = file + offset;
    if (block[0] != 'O' || block[1] != 'V' || block[2] != 'X' || block[3] != 'X' || block[4] != 0) {
        return 1;
    }
    const u32 slices = ReadU16(block + 5);
    return slices == 0 ? 1 : slices;
}

}  // namespace

// Checks the header and the claimed size, decodes into a buffer of the final sides or through a
// temporary one of the file's sides, and hands the result to Create. The file stays open until the
// slice count has been read, because that lies in the same buffer.
bool GFXTexture::LoadTGA(const String& path) {
    File file;
    const u8* bytes = nullptr;
    u32 size = 0;
    if (!OpenWhole(path, &file, &bytes, &size)) {
        return false;
    }
    if (size < kHeaderSize) {
        Log::WarningF(kLogLoadSave, "Invalid size image file : '%s'", path.GetText());
        file.Close();
        return false;
    }
    const u32 idLength = bytes[0];
    const u32 colorMapType = bytes[1];
    const u32 type = bytes[2];
    const u32 originX = ReadU16(bytes + 8);
    const u32 originY = ReadU16(bytes + 10);
    const u32 fileWidth = ReadU16(bytes + 12);
    const u32 fileHeight = ReadU16(bytes + 14);
    const u32 depth = bytes[16];
    const u32 descriptor = bytes[17];
    if (type != 2 && type != 10) {
        Log::WarningF(kLogLoadSave, "Unknown TGA image format (%d) : '%s'", static_cast<i32>(type), path.GetText());
        file.Close();
        return false;
    }
    if (colorMapType != 0 || (depth != 24 && depth != 32)) {
        Log::WarningF(kLogLoadSave, "Unknown TGA image format (%d/%d) : '%s'", static_cast<i32>(colorMapType),
                      static_cast<i32>(depth), path.GetText());
        file.Close();
        return false;
    }
    // Only a warning: the origin is ignored and loading goes on.
    if (originX != 0 || originY != 0) {
        Log::WarningF(kLogLoadSave, "TGA internal offset not supported, image wil be incorrect : '%s'", path.GetText());
    }
    const u32 bpp = depth == 32 ? 4 : 3;
    const u32 limit = MaxTextureSide();
    u32 width = RoundUpToPowerOfTwo(fileWidth);
    u32 height = RoundUpToPowerOfTwo(fileHeight);
    // Halving keeps the side a power of two. A width of 5000 rounds up to 8192 and, with a limit
    // of 4096, comes down to 4096.
    while (width > limit) {
        width /= 2;
    }
    while (height > limit) {
        height /= 2;
    }
    // The pixels start after the identification field of up to 255 bytes. The clamp keeps the
    // start inside the file, so the remaining size cannot wrap.
    const u32 pixelStart = kHeaderSize + idLength < size ? kHeaderSize + idLength : size;
    const u8* pixels = bytes + pixelStart;
    const u32 pixelBytes = size - pixelStart;
    // A packet of 1 + bpp bytes stands for at most 128 pixels.
    const u64 filePixels = static_cast<u64>(fileWidth) * fileHeight;
    // Refuses a small file that claims a huge picture before anything is allocated for it. At 3
    // bytes a pixel a packet takes at least 4, so 1000 bytes give (250 + 1) * 128 = 32128 pixels
    // at most; the extra packet makes up for the rounding down.
    const u64 encodable = type == 2 ? pixelBytes / bpp : (static_cast<u64>(pixelBytes) / (1 + bpp) + 1) * 128;
    if (filePixels == 0 || filePixels > encodable) {
        Log::WarningF(kLogLoadSave, "Invalid size image file : '%s'", path.GetText());
        file.Close();
        return false;
    }
    const u32 outBytes = width * height * bpp;
    u8* out = static_cast<u8*>(MEM_ALLOC(outBytes, kMemoryTagTextures));
    if (out == nullptr) {
        file.Close();
        return false;
    }
    bool decoded = false;
    if (width == fileWidth && height == fileHeight) {
        decoded = DecodeTGAPixels(pixels, pixelBytes, type, fileWidth, fileHeight, bpp, out);
        // The decoder writes the first file row last, which already gives bottom-first output for
        // a top-first file. Other files come out reversed and are turned over here.
        if (decoded && (descriptor & kTopFirst) == 0) {
            ImageUtils::FlipImage(width, height, bpp, out, true);
        }
    } else {
        Log::WarningF(kLogLoadSave, "Resizing texture '%s' from %dx%d to %dx%d", path.GetText(),
                      static_cast<i32>(fileWidth), static_cast<i32>(fileHeight), static_cast<i32>(width),
                      static_cast<i32>(height));
        // A resized picture is first decoded at its own sides, so both buffers exist together
        // until the resize is done.
        const u64 fileBytes = filePixels * bpp;
        u8* original =
            fileBytes < 0x80000000u ? static_cast<u8*>(MEM_ALLOC(static_cast<u32>(fileBytes), kMemoryTagTextures))
                                    : nullptr;
        if (original != nullptr) {
            decoded = DecodeTGAPixels(pixels, pixelBytes, type, fileWidth, fileHeight, bpp, original);
            if (decoded && (descriptor & kTopFirst) == 0) {
                ImageUtils::FlipImage(fileWidth, fileHeight, bpp, original, true);
            }
            // A failed decode skips the resize and stays a failure; a failed resize becomes one.
            decoded = decoded && ImageUtils::Downsample(fileWidth, fileHeight, bpp, original, width, height, out, 0);
            Memory::Free(original, static_cast<u32>(fileBytes));
        }
    }
    if (!decoded) {
        Log::WarningF(kLogLoadSave, "Invalid size image file : '%s'", path.GetText());
        Memory::Free(out, outBytes);
        file.Close();
        return false;
    }
    // Must come before the file is closed, as it reads the footer from the file's buffer.
    const u32 slices = SliceCount(bytes, size, pixelStart);
    file.Close();
    // The slices are stacked along the height: a 64x1024 picture with 16 slices becomes 16 slices
    // of 64x64.
    const bool created = Create(bpp == 4 ? 3u : 1u, kUsageStatic, 1, static_cast<u16>(width),
                                static_cast<u16>(height / slices), static_cast<u16>(slices), out, 0, 0);
    Memory::Free(out, outBytes);
    return created;
}
