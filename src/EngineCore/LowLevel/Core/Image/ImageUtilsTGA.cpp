// ImageUtils: TGA header query, decoder and encoder.
//
// Header (18 bytes, little-endian): id length, colour-map type, image
// type (2 raw, 10 RLE; 3 and 11 grey), colour-map spec, x and y origin,
// width, height, bits per pixel, descriptor (0x20: first row is the top).

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Image/ImagePixelLayout.h"
#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

constexpr u32 kHeaderSize = 18;
constexpr u8 kTopDown = 0x20;

// B, G, R (, A) to R, G, B (, A).
void SwapRedBlue(const u8* in, u8* out, size_t count, u32 bpp) {
    // The 4-byte case exchanges bytes 0 and 2 of a whole word and keeps the masked green and
    // alpha: 0x80112233 becomes 0x80332211. The exchange is its own inverse, so the decoder and
    // the encoder share this function.
    if (bpp == 4) {
        for (size_t i = 0; i < count; ++i) {
            const u32 v = LoadPixel32(in + i * 4);
            StorePixel32(out + i * 4, (v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu));
        }
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const u8 b = in[i * 3];
        const u8 g = in[i * 3 + 1];
        const u8 r = in[i * 3 + 2];
        out[i * 3] = r;
        out[i * 3 + 1] = g;
        out[i * 3 + 2] = b;
    }
}

}  // namespace

// The three outputs are optional and stay untouched on failure. Image type and depth are not
// judged here, so true does not mean that ReadTGA will take the file: an 8-bit image reports 1
// byte per pixel, which ReadTGA refuses.
bool ImageUtils::GetTGAInfo(const u8* data, u32 size, u32* width, u32* height, u32* bytesPerPixel) {
    if (data == nullptr || size < kHeaderSize) {
        return false;
    }
    const u32 w = ReadU16LE(data + 12);
    const u32 h = ReadU16LE(data + 14);
    if (!CheckImageSize(w, h, "TGA")) {
        return false;
    }
    if (width != nullptr) {
        *width = w;
    }
    if (height != nullptr) {
        *height = h;
    }
    if (bytesPerPixel != nullptr) {
        *bytesPerPixel = data[16] / 8u;
    }
    return true;
}

// The destination size is not passed in, so the caller must provide width * height * (bits / 8)
// bytes. Pixels keep the file's depth, 3 or 4 bytes, and no alpha is added. A raw image is checked
// in full before the first write, but RLE data that ends early leaves the rows decoded so far in
// the destination.
bool ImageUtils::ReadTGA(const u8* data, u32 size, u32 width, u32 height, u8* destination) {
    if (data == nullptr || size == 0 || width == 0 || height == 0 || destination == nullptr) {
        return false;
    }
    if (size < kHeaderSize) {
        Log::ErrorF(kLogCategory, "TGA: %u bytes is too short for a header", size);
        return false;
    }
    const u32 idLength = data[0];
    const u8 type = data[2];
    const u32 fileWidth = ReadU16LE(data + 12);
    const u32 fileHeight = ReadU16LE(data + 14);
    const u32 bits = data[16];
    const bool topDown = (data[17] & kTopDown) != 0;
    // The caller sized the destination from these dimensions, so a differing header must stop the
    // decode before any row is written.
    if (fileWidth != width || fileHeight != height) {
        Log::ErrorF(kLogCategory, "TGA: image is %ux%u, not %ux%u", fileWidth, fileHeight, width, height);
        return false;
    }
    if (bits != 24 && bits != 32) {
        Log::ErrorF(kLogCategory, "TGA: %u bits per pixel is not supported", bits);
        return false;
    }
    if (!CheckImageSize(width, height, "TGA")) {
        return false;
    }
    const u32 bpp = bits / 8;
    const size_t stride = static_cast<size_t>(width) * bpp;
    const size_t total = static_cast<size_t>(width) * height;
    // Pixel data starts after the optional identification field: an id length of 10 puts it at
    // byte 28.
    size_t offset = kHeaderSize + idLength;
    // This check also keeps the later unsigned size - offset from wrapping round. An offset equal
    // to size passes here and is caught as truncated pixel data below.
    if (offset > size) {
        Log::Error(kLogCategory, "TGA: identification field runs past the end");
        return false;
    }
    // File row r lands in output row r, or h - 1 - r for top-down files, so
    // the output is always bottom-up.
    auto outputRow = [&](u32 fileRow) { return destination + (topDown ? height - 1 - fileRow : fileRow) * stride; };

    if (type == 2) {
        if (size - offset < total * bpp) {
            Log::ErrorF(kLogCategory, "TGA: pixel data is truncated (%u bytes)", size);
            return false;
        }
        for (u32 r = 0; r < height; ++r) {
            SwapRedBlue(data + offset + r * stride, outputRow(r), width, bpp);
        }
        return true;
    }

    // RLE: packets run on across row ends until the image is complete.
    u32 row = 0;
    u32 column = 0;
    u8* out = outputRow(0);
    size_t done = 0;
    while (done < total) {
        if (offset >= size) {
            Log::Error(kLogCategory, "TGA: RLE data is truncated");
            return false;
        }
        const u8 header = data[offset++];
        // The low seven bits hold the count less one and the top bit marks a run: 0x83 repeats one
        // pixel 4 times, 0x03 is followed by 4 separate pixels.
        size_t count = (header & 0x7Fu) + 1u;
        // A last packet that reaches past the image is cut short. With 10 pixels left, a packet of
        // 16 writes 10, and a literal one then needs only 10 pixels of input.
        if (count > total - done) {
            count = total - done;
        }
        const bool run = (header & 0x80) != 0;
        const size_t need = run ? bpp : count * bpp;
        if (size - offset < need) {
            Log::Error(kLogCategory, "TGA: RLE data is truncated");
            return false;
        }
        const u8* in = data + offset;
        offset += need;
        // Pixels go out one at a time because a packet may cross a row end, and in a top-down file
        // the next output row lies before the current one in memory.
        for (size_t i = 0; i < count; ++i) {
            SwapRedBlue(run ? in : in + i * bpp, out + static_cast<size_t>(column) * bpp, 1, bpp);
            if (++column == width) {
                column = 0;
                // The row pointer is not moved after the last row, as outputRow(height) would lie
                // outside the image.
                if (++row < height) {
                    out = outputRow(row);
                }
            }
        }
        done += count;
    }
    return true;
}

// This entry point takes colour images only; single-byte grey ones go through EncodeTGA directly.
bool ImageUtils::WriteTGA(u32 width, u32 height, u32 bytesPerPixel, const u8* source, u8* destination, u32* outSize,
                          bool rle, bool sourceIsBGR) {
    if (bytesPerPixel != 3 && bytesPerPixel != 4) {
        return false;
    }
    return EncodeTGA(width, height, bytesPerPixel, source, destination, outSize, rle, sourceIsBGR);
}

// The caller must leave enough room in the destination, whose size is unknown here. RLE can exceed
// the raw size: a row of one 3-byte pixel takes 4 bytes, header included. On failure neither the
// destination nor outSize is written.
bool ImageUtils::EncodeTGA(u32 width, u32 height, u32 bytesPerPixel, const u8* source, u8* destination, u32* outSize,
                           bool rle, bool sourceIsBGR) {
    if (source == nullptr || destination == nullptr || outSize == nullptr || width == 0 || height == 0 ||
        width > 0xFFFF || height > 0xFFFF) {
        return false;
    }
    if (bytesPerPixel != 1 && bytesPerPixel != 3 && bytesPerPixel != 4) {
        return false;
    }
    if (!CheckImageSize(width, height, "WriteTGA")) {
        return false;
    }
    const u32 bpp = bytesPerPixel;
    // The plan holds one entry per column and is reused for each row. No return lies between its
    // allocation and the Free at the end, so a new early exit there would have to release it.
    u32* plan = nullptr;
    if (rle) {
        plan = static_cast<u32*>(MEM_ALLOC(width * static_cast<u32>(sizeof(u32)), kMemoryTagTextures));
        if (plan == nullptr) {
            Log::Error(kLogCategory, "WriteTGA: cannot allocate the RLE plan");
            return false;
        }
    }

    u8* out = destination;
    // Fields left at zero mean no identification field, no colour map and a bottom-up image, so
    // source row 0 is written first and read back as row 0.
    std::memset(out, 0, kHeaderSize);
    out[2] = static_cast<u8>(bpp == 1 ? (rle ? 11 : 3) : (rle ? 10 : 2));
    WriteU16LE(out + 12, static_cast<u16>(width));
    WriteU16LE(out + 14, static_cast<u16>(height));
    out[16] = static_cast<u8>(bpp * 8);
    out += kHeaderSize;

    // The file stores blue first. Grey pixels and sources already in that order are copied as they
    // are.
    const bool swap = bpp >= 3 && !sourceIsBGR;
    auto putPixels = [&](const u8* in, u32 count) {
        if (swap) {
            SwapRedBlue(in, out, count, bpp);
        } else {
            std::memcpy(out, in, static_cast<size_t>(count) * bpp);
        }
        out += static_cast<size_t>(count) * bpp;
    };

    const size_t stride = static_cast<size_t>(width) * bpp;
    for (u32 y = 0; y < height; ++y) {
        const u8* row = source + y * stride;
        if (!rle) {
            putPixels(row, width);
            continue;
        }
        // Runs of byte-equal pixels, at most 128, recorded at their start.
        for (u32 x = 0; x < width;) {
            // The limit of 128 is the most a packet header can hold. Runs also stop at the row
            // end, so no packet written here crosses rows.
            u32 length = 1;
            while (x + length < width && length < 128 &&
                   std::memcmp(row + (x + length) * bpp, row + x * bpp, bpp) == 0) {
                ++length;
            }
            plan[x] = length;
            x += length;
        }
        // Consecutive single pixels become one literal packet.
        for (u32 x = 0; x < width;) {
            if (plan[x] > 1) {
                *out++ = static_cast<u8>(0x80 | (plan[x] - 1));
                putPixels(row + x * bpp, 1);
                x += plan[x];
                continue;
            }
            u32 count = 0;
            while (x + count < width && count < 128 && plan[x + count] == 1) {
                ++count;
            }
            *out++ = static_cast<u8>(count - 1);
            putPixels(row + x * bpp, count);
            x += count;
        }
    }
    if (plan != nullptr) {
        // Free takes the byte count as well, so this expression must stay equal to the one used
        // for the allocation.
        Memory::Free(plan, width * static_cast<u32>(sizeof(u32)));
    }
    *outSize = static_cast<u32>(out - destination);
    return true;
}
