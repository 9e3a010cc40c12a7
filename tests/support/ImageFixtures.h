#pragma once

// Builders of small image files and blocks for tests and fuzz seeds.

#include <cstdint>
#include <vector>

namespace ImageFixtures {

using Bytes = std::vector<uint8_t>;

// Bottom-up RGB or RGBA test picture whose pixels all differ.
Bytes MakePicture(uint32_t width, uint32_t height, uint32_t bytesPerPixel);

// TGA of a bottom-up RGB(A) picture, written independently of the engine:
// raw or RLE (runs only where pixels repeat; literals may cross row ends),
// bottom-left or top-left origin, optional identification field.
Bytes MakeTGA(uint32_t width, uint32_t height, uint32_t bytesPerPixel, const Bytes& bottomUpPixels, bool rle,
              bool topLeftOrigin, uint32_t idLength = 0);

// DDS header (128 bytes) followed by the payload.
Bytes MakeDDS(uint32_t width, uint32_t height, uint32_t pixelFlags, const char* fourCC, uint32_t bitCount,
              uint32_t mipCount, const Bytes& payload);

// The DDZ form of a DDS file: magic "DDZ ", the same header, the payload
// as one zlib stream.
Bytes MakeDDZ(const Bytes& dds);

// Newer 52-byte PVR header (version 50 56 52 03) with metadata bytes of
// the given length, followed by the payload.
Bytes MakePVR3(uint32_t width, uint32_t height, uint32_t pixelFormat, uint32_t mipCount, uint32_t metadataSize,
               const Bytes& payload);

// Appends an "OVXX" block with a slice count and the TGA 2.0 footer that
// points at it.
void AppendTGASlices(Bytes& tga, uint16_t slices);

// 8-byte colour block: end points and one 2-bit index per pixel (row by row).
Bytes MakeColourBlock(uint16_t c0, uint16_t c1, const uint8_t indices[16]);

// Legacy 52-byte PVR header followed by the payload.
Bytes MakePVR(uint32_t width, uint32_t height, uint32_t pixelType, uint32_t alphaMask, uint32_t mipCount,
              const Bytes& payload);

// JPEG written with libjpeg from a bottom-up RGB picture (top row first in
// the file); components 1 writes the grey-scale of the red channel.
Bytes MakeJPEG(uint32_t width, uint32_t height, const Bytes& bottomUpRGB, int quality, int components = 3);

}  // namespace ImageFixtures
