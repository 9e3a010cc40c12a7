#pragma once

// ImageUtils: stateless operations on packed pixel images and the image
// file codecs.
//
//  [SECTION] Pixel formats, conversion, resampling, flips   ImageUtils.cpp
//  [SECTION] TGA                                            ImageUtilsTGA.cpp
//  [SECTION] JPEG                                           ImageUtilsJPG.cpp
//  [SECTION] DDS, DDZ and DXT                               ImageUtilsDDS.cpp
//  [SECTION] PVR, PVRTC and ETC1                            ImageUtilsPVR.cpp
//  [SECTION] Image files: header queries, writers, TGA tags  ImageUtilsFile.cpp
//  [SECTION] PNG files (host captures)                      ImageUtilsPNG.cpp
//
// Images are tightly packed rows of width x bytes-per-pixel bytes. The TGA
// and JPEG codecs keep rows bottom-up (the first row in memory is the
// bottom of the picture); DDS, DXT, PVR and ETC keep the file's order.
//
// Every reader of outside bytes takes the byte count and checks it before
// each read; sides above kMaxSide or more than kMaxPixels pixels are
// refused with a logged error.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class ImageUtils {
public:
    // Pixel format codes.
    enum PixelFormat : u32 {
        kFormatRGB = 1,
        kFormatBGR = 2,
        kFormatRGBA = 3,
        kFormatRGBA2 = 4,
        kFormatBGRA = 5,
        kFormatBGRA2 = 6,
        kFormatARGB = 7,
        kFormatARGB2 = 8,
        kFormatABGR = 9,
        kFormatABGR2 = 10,
        kFormatDXT1 = 11,
        kFormatDXT3 = 12,
        kFormatDXT5 = 13,
        kFormatPVRTC2 = 18,
        kFormatPVRTC4 = 19,
        kFormatPVRTC2Alpha = 20,
        kFormatPVRTC4Alpha = 21
    };

    static constexpr u32 kMaxSide = 16384;
    static constexpr u64 kMaxPixels = 64ull * 1024 * 1024;
    static constexpr u32 kLogCategory = 3;

    // --- Pixel operations -------------------------------------------------

    // Converts width x height pixels between formats 1-10. Source and
    // destination may be the same buffer. Sources 4, 5 and 6 are refused,
    // and sources 7-10 cannot become 5 or 6.
    static bool ConvertPixels(u32 width, u32 height, const void* source, u32 sourceFormat, void* destination,
                              u32 destinationFormat);

    // Resamples by averaging four source pixels per destination pixel
    // (exact 2x2 blocks when halving). sourceRowLength is in pixels; 0 or
    // less than the width means packed rows.
    static bool Downsample(u32 sourceWidth, u32 sourceHeight, u32 bytesPerPixel, const u8* source, u32 destinationWidth,
                           u32 destinationHeight, u8* destination, u32 sourceRowLength);

    // Vertical: reverses the row order. Otherwise mirrors every row.
    static bool FlipImage(u32 width, u32 height, u32 bytesPerPixel, u8* pixels, bool vertical);

    // Quarter turn in place; afterwards rows are `height` pixels long and
    // there are `width` of them.
    static bool Rotate90(u32 width, u32 height, u32 bytesPerPixel, u8* pixels, bool direction);

    // One destination pixel every destinationStep bytes.
    static bool RGB565ToRGB(u32 width, u32 height, u32 destinationStep, const u16* source, u8* destination);
    // One source pixel every sourceStep bytes.
    static bool RGBToRGB565(u32 width, u32 height, u32 sourceStep, const u8* source, u16* destination);

    // --- TGA ------------------------------------------------------------

    static bool GetTGAInfo(const u8* data, u32 size, u32* width, u32* height, u32* bytesPerPixel);
    // Decodes a 24 or 32-bit TGA (raw or RLE) into bottom-up RGB or RGBA.
    // The header's size must match width and height.
    static bool ReadTGA(const u8* data, u32 size, u32 width, u32 height, u8* destination);
    // Encodes 3 or 4-byte pixels; the destination must hold
    // width x height x 6 + 128 bytes. *outSize receives the bytes written.
    static bool WriteTGA(u32 width, u32 height, u32 bytesPerPixel, const u8* source, u8* destination, u32* outSize,
                         bool rle, bool sourceIsBGR);

    // --- JPEG -----------------------------------------------------------

    // Size from the header; false also for grey-scale and CMYK pictures.
    static bool GetJPGInfo(const u8* data, u32 size, u32* width, u32* height);
    // Decodes into width x height bottom-up RGB, resampling when the
    // picture has another size.
    static bool ReadJPG(const u8* data, u32 size, u32 width, u32 height, u8* destination);
    // Encodes bottom-up RGB (3 components only). *size holds the output
    // capacity on entry and the bytes written on return.
    static bool WriteJPG(u32 width, u32 height, u32 components, const u8* pixels, u8* output, u32* size, u32 quality);

    // --- DDS, DDZ and DXT ------------------------------------------------

    // Kinds: 1 (BGR 24-bit), 7 (BGRA 32-bit), 11-13 (DXT1/3/5).
    static bool GetDDSInfo(const u8* data, u32 size, u32* width, u32* height, u32* bytesPerPixel, u32* kind,
                           u32* mipCount);
    // Decodes the largest level into width x height x bytesPerPixel bytes
    // (RGB or RGBA, file row order).
    static bool DecodeDDS(const u8* data, u32 size, u8* destination);

    // Block decoders into any format 1-10; blockBytes is the input size.
    static bool DecodeDXT1(u32 width, u32 height, const u8* blocks, u32 blockBytes, u8* destination,
                           u32 destinationFormat);
    static bool DecodeDXT3(u32 width, u32 height, const u8* blocks, u32 blockBytes, u8* destination,
                           u32 destinationFormat);
    static bool DecodeDXT5(u32 width, u32 height, const u8* blocks, u32 blockBytes, u8* destination,
                           u32 destinationFormat);

    // --- PVR, PVRTC and ETC1 ----------------------------------------------

    // Legacy 52-byte header. Format codes 18-21.
    static bool GetPVRInfo(const u8* data, u32 size, u32* width, u32* height, u32* bytesPerPixel, u32* format,
                           u32* mipCount);
    // Decodes the largest level into RGBA (with alpha) or RGB.
    static bool DecodePVR(const u8* data, u32 size, u32 width, u32 height, u8* destination);
    // Decodes into width x height RGBA.
    static bool DecodePVRTC(const u8* data, u32 dataSize, bool twoBitsPerPixel, u32 width, u32 height, u8* destination);
    // Decodes into width x height RGBA; returns the bytes of blocks used,
    // 0 on failure.
    static u32 DecodeETC1(const u8* blocks, u32 blockBytes, u32 width, u32 height, u8* destination);

    // --- Image files ------------------------------------------------------
    // Header queries log "Null size image file : '%s'" for an empty file.

    static bool GetTGAInfoFromFile(const char* path, u32* width, u32* height, u32* bytesPerPixel);
    static bool GetJPGInfoFromFile(const char* path, u32* width, u32* height);
    static bool GetDDSInfoFromFile(const char* path, u32* width, u32* height, u32* bytesPerPixel);
    static bool GetDDZInfoFromFile(const char* path, u32* width, u32* height);
    static bool GetPVRInfoFromFile(const char* path, u32* width, u32* height, u32* bytesPerPixel);

    // 1 (grey-scale), 3 or 4 bytes per pixel; the file is replaced whole.
    static bool WriteTGAFile(const char* path, u32 width, u32 height, u32 bytesPerPixel, const u8* pixels, bool rle,
                             bool sourceIsBGR);
    static bool WriteJPGFile(const char* path, u32 width, u32 height, u32 components, const u8* pixels, u32 quality,
                             bool sourceIsBGR);
    // An 8-bit RGB (3) or RGBA (4) PNG through libpng; rows are given top
    // first, or bottom first (GL read-backs) with bottomUp. The file is
    // written to a temporary file beside it, then renamed over it.
    static bool WritePNGFile(const char* path, u32 width, u32 height, u32 bytesPerPixel, const u8* pixels,
                             bool bottomUp);
    // Re-encodes a TGA file with RLE; a value above 1 is stored in an
    // "OVXX" tag block before the TGA 2.0 footer.
    static bool RetagTGAFile(const char* path, u32 value);
    static bool ReadTGATag(const char* path, u32* value);

private:
    static bool CheckImageSize(u32 width, u32 height, const char* what);
    // Both buffers present, both sides non-zero and within the limits.
    static bool CheckImageArguments(const void* first, const void* second, u32 width, u32 height, const char* what);
    static bool DecodeDXT(u32 kind, u32 width, u32 height, const u8* blocks, u32 blockBytes, u8* destination,
                          u32 destinationFormat);
    static u64 GetPVRTCDataSize(bool twoBitsPerPixel, u32 width, u32 height);
    // TGA encoding of 1, 3 or 4-byte pixels (1: grey-scale types 3 / 11).
    static bool EncodeTGA(u32 width, u32 height, u32 bytesPerPixel, const u8* source, u8* destination, u32* outSize,
                          bool rle, bool sourceIsBGR);
};
