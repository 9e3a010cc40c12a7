/*
 * Builds small TGA, DDS, DDZ, PVR and JPEG files in memory, writing the headers field by field and
 * leaving just the compression to zlib and libjpeg. MakePicture yields bottom-up pixels that suit
 * MakeTGA and MakeJPEG, which reorder rows to match the file. MakeDDZ repacks a finished DDS file,
 * and AppendTGASlices extends a finished TGA. The DDS and PVR builders copy the payload unchanged
 * and do not compare its length with the given dimensions, so mismatched files can be made too.
 */
#include "support/ImageFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <zlib.h>

#include "support/ByteHelpers.h"

namespace ImageFixtures {

Bytes MakePicture(uint32_t width, uint32_t height, uint32_t bytesPerPixel) {
    Bytes pixels;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // The casts wrap each channel modulo 256. Pixel (0,0) is 0, 7, 0, 100 and pixel (1,0)
            // is 37, 20, 91, 101. Four channels are computed, so bytesPerPixel must not exceed 4.
            const uint8_t channels[4] = {
                static_cast<uint8_t>(x * 37 + y * 11), static_cast<uint8_t>(x * 13 + y * 59 + 7),
                static_cast<uint8_t>((x * 91) ^ (y * 3)), static_cast<uint8_t>(x + y * 5 + 100)};
            pixels.insert(pixels.end(), channels, channels + bytesPerPixel);
        }
    }
    return pixels;
}

Bytes MakeTGA(uint32_t width, uint32_t height, uint32_t bytesPerPixel, const Bytes& bottomUpPixels, bool rle,
              bool topLeftOrigin, uint32_t idLength) {
    Bytes out;
    out.push_back(static_cast<uint8_t>(idLength));
    out.push_back(0);
    out.push_back(rle ? 10 : 2);
    // Covers the colour map fields and both origin coordinates, which puts the width at offset 12
    // of the 18-byte header.
    out.insert(out.end(), 9, 0);
    AppendU16LE(out, width);
    AppendU16LE(out, height);
    out.push_back(static_cast<uint8_t>(bytesPerPixel * 8));
    out.push_back(topLeftOrigin ? 0x20 : 0);
    for (uint32_t i = 0; i < idLength; ++i) {
        out.push_back(static_cast<uint8_t>('a' + i % 26));
    }
    // File pixel stream: B, G, R (, A), rows in file order.
    std::vector<Bytes> stream;
    for (uint32_t r = 0; r < height; ++r) {
        // The source is bottom-up, so a top-left file starts with its last row: with height 3, r =
        // 0 reads row 2.
        const uint32_t row = topLeftOrigin ? height - 1 - r : r;
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &bottomUpPixels[(static_cast<size_t>(row) * width + x) * bytesPerPixel];
            Bytes px = {p[2], p[1], p[0]};
            if (bytesPerPixel == 4) {
                px.push_back(p[3]);
            }
            stream.push_back(px);
        }
    }
    if (!rle) {
        for (const Bytes& px : stream) {
            out.insert(out.end(), px.begin(), px.end());
        }
        return out;
    }
    for (size_t i = 0; i < stream.size();) {
        size_t run = 1;
        // A packet keeps its length minus one in seven bits, hence the limit of 128; a full run
        // gets the header byte 0xFF.
        while (i + run < stream.size() && run < 128 && stream[i + run] == stream[i]) {
            ++run;
        }
        if (run > 1) {
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            out.insert(out.end(), stream[i].begin(), stream[i].end());
            i += run;
            continue;
        }
        size_t count = 1;
        // Stops before a pixel that equals its successor, leaving that pair to a run packet. The
        // pixels A B B C become literal A (header 0x00), run of two B (0x81) and literal C (0x00).
        while (i + count < stream.size() && count < 128 &&
               !(i + count + 1 < stream.size() && stream[i + count + 1] == stream[i + count])) {
            ++count;
        }
        out.push_back(static_cast<uint8_t>(count - 1));
        for (size_t k = 0; k < count; ++k) {
            out.insert(out.end(), stream[i + k].begin(), stream[i + k].end());
        }
        i += count;
    }
    return out;
}

Bytes MakeDDS(uint32_t width, uint32_t height, uint32_t pixelFlags, const char* fourCC, uint32_t bitCount,
              uint32_t mipCount, const Bytes& payload) {
    Bytes out = {'D', 'D', 'S', ' '};
    AppendU32LE(out, 124);
    AppendU32LE(out, 0x1007);
    AppendU32LE(out, height);
    AppendU32LE(out, width);
    // Size of the whole payload, including further mip levels if it holds them.
    AppendU32LE(out, static_cast<uint32_t>(payload.size()));
    AppendU32LE(out, 0);
    AppendU32LE(out, mipCount);
    // Zeroes the reserved fields up to offset 76, where the pixel format block has to start.
    out.resize(76, 0);
    AppendU32LE(out, 32);
    AppendU32LE(out, pixelFlags);
    for (int i = 0; i < 4; ++i) {
        // A null fourCC gives four zero bytes; otherwise four characters are read from it.
        out.push_back(fourCC != nullptr ? static_cast<uint8_t>(fourCC[i]) : 0);
    }
    AppendU32LE(out, bitCount);
    out.resize(128, 0);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Bytes MakeDDZ(const Bytes& dds) {
    // The input must have at least the 128 header bytes. They are copied unchanged except for the
    // magic, so the size field still gives the unpacked payload size.
    Bytes out(dds.begin(), dds.begin() + 128);
    out[2] = 'Z';
    // Starts as the worst-case size for the buffer; compress2 then replaces it with the real
    // length, and just that many bytes are appended.
    uLongf length = compressBound(static_cast<uLong>(dds.size() - 128));
    Bytes stream(length);
    compress2(stream.data(), &length, dds.data() + 128, static_cast<uLong>(dds.size() - 128), 6);
    out.insert(out.end(), stream.begin(), stream.begin() + static_cast<long>(length));
    return out;
}

Bytes MakePVR3(uint32_t width, uint32_t height, uint32_t pixelFormat, uint32_t mipCount, uint32_t metadataSize,
               const Bytes& payload) {
    Bytes out = {'P', 'V', 'R', 3};
    AppendU32LE(out, 0);
    // Low half of a 64-bit pixel format; the zero after it is the high half.
    AppendU32LE(out, pixelFormat);
    AppendU32LE(out, 0);
    AppendU32LE(out, 0);
    AppendU32LE(out, 0);
    AppendU32LE(out, height);
    AppendU32LE(out, width);
    AppendU32LE(out, 1);
    AppendU32LE(out, 1);
    AppendU32LE(out, 1);
    AppendU32LE(out, mipCount);
    AppendU32LE(out, metadataSize);
    // Non-zero filler, so a reader that fails to skip the metadata takes 0xEE bytes for pixels.
    out.resize(out.size() + metadataSize, 0xEE);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

void AppendTGASlices(Bytes& tga, uint16_t slices) {
    // Has to be taken before the block is appended, as the footer stores the position where the
    // block begins.
    const uint32_t offset = static_cast<uint32_t>(tga.size());
    tga.insert(tga.end(), {'O', 'V', 'X', 'X', 0});
    tga.push_back(static_cast<uint8_t>(slices & 0xFF));
    tga.push_back(static_cast<uint8_t>(slices >> 8));
    AppendU32LE(tga, 0);
    AppendU32LE(tga, offset);
    static const char kSignature[18] = "TRUEVISION-XFILE.";
    // Copies 18 bytes: 17 characters and the terminating zero, which belongs to the signature. A
    // reader looks for the footer at the very end, so append nothing after this call.
    tga.insert(tga.end(), kSignature, kSignature + 18);
}

Bytes MakeColourBlock(uint16_t c0, uint16_t c1, const uint8_t indices[16]) {
    Bytes out;
    AppendU16LE(out, c0);
    AppendU16LE(out, c1);
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        // Pixel i takes bits 2i and 2i+1. Indices 1, 2, 3, 0 give 1 + 8 + 48 = 0x39 as the first
        // index byte.
        bits |= static_cast<uint32_t>(indices[i] & 3) << (2 * i);
    }
    AppendU32LE(out, bits);
    return out;
}

Bytes MakePVR(uint32_t width, uint32_t height, uint32_t pixelType, uint32_t alphaMask, uint32_t mipCount,
              const Bytes& payload) {
    Bytes out;
    AppendU32LE(out, 52);
    AppendU32LE(out, height);
    AppendU32LE(out, width);
    AppendU32LE(out, mipCount);
    AppendU32LE(out, 0x8000 | pixelType);
    AppendU32LE(out, static_cast<uint32_t>(payload.size()));
    // Bits per pixel: 2 for types 12 and 24, 4 for the rest.
    AppendU32LE(out, pixelType == 12 || pixelType == 24 ? 2 : 4);
    AppendU32LE(out, 0);
    AppendU32LE(out, 0);
    AppendU32LE(out, 0);
    AppendU32LE(out, alphaMask);
    out.insert(out.end(), {'P', 'V', 'R', '!'});
    AppendU32LE(out, 1);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Bytes MakeJPEG(uint32_t width, uint32_t height, const Bytes& bottomUpRGB, int quality, int components) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    // With a null buffer, jpeg_mem_dest makes libjpeg allocate the output. The final pointer and
    // size are set by jpeg_finish_compress, and destroying the compressor does not release the
    // memory, hence the free below.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Needs in_color_space to be set already, since the defaults are derived from it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    Bytes row(static_cast<size_t>(width) * components);
    while (cinfo.next_scanline < height) {
        // The source has three bytes per pixel even when components is 1; the inner loop then
        // copies just the first channel.
        const uint8_t* src = &bottomUpRGB[static_cast<size_t>(height - 1 - cinfo.next_scanline) * width * 3];
        for (uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < components; ++c) {
                row[x * components + c] = src[x * 3 + c];
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

}  // namespace ImageFixtures
