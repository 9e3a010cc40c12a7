// ImageUtils: DDS header query and decoder, DXT1/3/5 block decoders.
//
// DDS (little-endian): "DDS ", 124-byte header (height at 12, width at 16,
// mip count at 28, pixel-format flags at 80, four-character code at 84,
// RGB bit count at 88), pixel data from offset 128.

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Image/ImagePixelLayout.h"
#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace {

// The 4-byte signature plus the 124-byte header.
constexpr u32 kDDSDataOffset = 128;
// The three flags are tested against the pixel-format flags at offset 80.
constexpr u32 kFlagAlphaPixels = 0x1;
constexpr u32 kFlagFourCC = 0x4;
constexpr u32 kFlagRGB = 0x40;
// Kinds of uncompressed DDS data.
constexpr u32 kKindBGR = 1;
// These two kinds are codes of GetDDSInfo, not PixelFormat values, where 1 is RGB and 7 is ARGB.
// Only the DXT kinds 11-13 share their numbers with PixelFormat.
constexpr u32 kKindBGRA = 7;

// Template arguments for DecodeBlocks; DecodeDXT maps the kFormatDXT codes to them.
enum BlockKind { kDXT1, kDXT3, kDXT5 };

// Colour half of every block: two 5:6:5 end points, expanded by shifting
// (high bits not replicated). The palette is built with the three
// channels in 21-bit lanes of one word: lane sums stay below 767, and
// x * 683 >> 11 equals x / 3 over that range without crossing lanes.
template <int L>
inline void DecodePaletteWords(const u8* block, bool dxt1, u32 words[4]) {
    constexpr ImagePixelLayout::Info layout = ImagePixelLayout::kInfo[L];
    const u64 c0 = ReadU16LE(block);
    const u64 c1 = ReadU16LE(block + 2);
    // Red sits in the lane at bit 0, green at bit 21 and blue at bit 42, each already widened to 8
    // bits. An end point of 0xF800 gives red 248 and zero in the other two.
    const u64 a = ((c0 >> 11) << 3) | ((((c0 >> 5) & 63) << 2) << 21) | (((c0 & 31) << 3) << 42);
    const u64 b = ((c1 >> 11) << 3) | ((((c1 >> 5) & 63) << 2) << 21) | (((c1 & 31) << 3) << 42);
    constexpr u64 kOnes = 1 | (1ull << 21) | (1ull << 42);
    // The raw 16-bit words are compared, not the expanded colours. Only DXT1 uses their order to
    // choose a mode.
    const bool fourColours = !dxt1 || c0 > c1;
    // kOnes adds 1 to every lane before the division by 3. Red end points of 248 and 0 give (496 +
    // 1) / 3 = 165 for entry 2. In the other DXT1 mode, entry 2 is the half-way mix.
    const u64 lanes[4] = {a, b, fourColours ? ((2 * a + b + kOnes) * 683) >> 11 : (a + b) >> 1,
                          ((a + 2 * b + kOnes) * 683) >> 11};
    for (int i = 0; i < 4; ++i) {
        const u64 v = lanes[i];
        // The right shifts let low bits of one lane drop into the upper bits of the lane below, so
        // the 0xFF masks are needed to get clean channels.
        u32 word = (static_cast<u32>(v & 0xFF) << (8 * layout.r)) |
                   (static_cast<u32>((v >> 21) & 0xFF) << (8 * layout.g)) |
                   (static_cast<u32>((v >> 42) & 0xFF) << (8 * layout.b));
        if constexpr (layout.bytes == 4) {
            // Opaque by default; DecodeBlocks overwrites this byte with the block's own alpha for
            // DXT3 and DXT5.
            word |= 0xFFu << (8 * layout.a);
        }
        words[i] = word;
    }
}

void DecodeExplicitAlpha(const u8* block, u8 alpha[16]) {
    for (int i = 0; i < 16; ++i) {
        // Two pixels share a byte, low nibble first. Multiplying by 17 spreads 0-15 evenly over
        // 0-255: a byte of 0xF8 gives pixel 0 alpha 136 and pixel 1 alpha 255.
        const u32 a = (block[i / 2] >> (4 * (i & 1))) & 0xF;
        alpha[i] = static_cast<u8>(a * 17);
    }
}

void DecodeInterpolatedAlpha(const u8* block, u8 alpha[16]) {
    const u32 a0 = block[0];
    const u32 a1 = block[1];
    u8 palette[8];
    palette[0] = static_cast<u8>(a0);
    palette[1] = static_cast<u8>(a1);
    // The order of the end points selects the palette. With a0 larger there are six blends between
    // them: 255 and 0 give 219 for entry 2 and 36 for entry 7. Otherwise, equal values included,
    // there are four blends plus fixed 0 and 255: 0 and 255 give 51 for entry 2 and 204 for entry
    // 5.
    if (a0 > a1) {
        for (u32 i = 2; i < 8; ++i) {
            palette[i] = static_cast<u8>(((8 - i) * a0 + (i - 1) * a1 + 3) / 7);
        }
    } else {
        for (u32 i = 2; i < 6; ++i) {
            palette[i] = static_cast<u8>(((6 - i) * a0 + (i - 1) * a1 + 2) / 5);
        }
        palette[6] = 0;
        palette[7] = 255;
    }
    // Sixteen 3-bit indices fill the six bytes after the end points. They are joined into one word
    // because an index can straddle the two reads: pixel 5 uses bits 15-17.
    const u64 indices = static_cast<u64>(ReadU16LE(block + 2)) | (static_cast<u64>(ReadU32LE(block + 4)) << 16);
    for (int i = 0; i < 16; ++i) {
        alpha[i] = palette[(indices >> (3 * i)) & 7];
    }
}

// Decodes all blocks, left to right and then downwards, into packed rows. It checks no sizes: the
// caller must have made sure that blocks holds every block, counting partial ones at the edges,
// and that destination holds width x height pixels.
template <int Kind, int L>
void DecodeBlocks(u32 width, u32 height, const u8* blocks, u8* destination) {
    constexpr ImagePixelLayout::Info layout = ImagePixelLayout::kInfo[L];
    constexpr u32 bpp = layout.bytes;
    constexpr u32 blockSize = Kind == kDXT1 ? 8 : 16;
    constexpr u32 alphaShift = 8 * layout.a;
    const u32 blocksWide = (width + 3) / 4;
    const u32 blocksHigh = (height + 3) / 4;
    const size_t stride = static_cast<size_t>(width) * bpp;
    u32 words[4];
    u8 alpha[16];
    for (u32 by = 0; by < blocksHigh; ++by) {
        // The last row of blocks may hang over the image: with a height of 10, the third row (by =
        // 2) contributes only 2 pixel rows. Columns are handled the same way.
        const u32 rows = height - by * 4 < 4 ? height - by * 4 : 4;
        for (u32 bx = 0; bx < blocksWide; ++bx) {
            const u32 columns = width - bx * 4 < 4 ? width - bx * 4 : 4;
            // DXT3 and DXT5 blocks hold 8 bytes of alpha ahead of the colour half; DXT1 has the
            // colour half alone.
            const u8* colour = Kind == kDXT1 ? blocks : blocks + 8;
            DecodePaletteWords<L>(colour, Kind == kDXT1, words);
            if constexpr (Kind == kDXT3) {
                DecodeExplicitAlpha(blocks, alpha);
            } else if constexpr (Kind == kDXT5) {
                DecodeInterpolatedAlpha(blocks, alpha);
            }
            const u32 indices = ReadU32LE(colour + 4);
            // Advanced here, before any pixel is written, because the whole-block path below
            // leaves through continue. The colour indices and alpha have already been read out.
            blocks += blockSize;
            u8* origin = destination + static_cast<size_t>(by) * 4 * stride + static_cast<size_t>(bx) * 4 * bpp;
            auto pixel = [&](u32 i) {
                u32 v = words[(indices >> (2 * i)) & 3];
                // Swaps the palette's 255 for the pixel's own alpha. DXT1 has no alpha table to
                // read, and 3-byte layouts have no byte to put it in.
                if constexpr (Kind != kDXT1 && bpp == 4) {
                    v = (v & ~(0xFFu << alphaShift)) | (static_cast<u32>(alpha[i]) << alphaShift);
                }
                return v;
            };
            // The 16-byte store is valid only for a full block; on a narrower one it would run
            // past the end of the row.
            if (bpp == 4 && rows == 4 && columns == 4) {
                // Whole block: each row in one 16-byte store.
                for (u32 y = 0; y < 4; ++y) {
                    u8 row[16];
                    for (u32 x = 0; x < 4; ++x) {
                        StorePixel32(row + x * 4, pixel(y * 4 + x));
                    }
                    std::memcpy(origin + y * stride, row, sizeof(row));
                }
                continue;
            }
            for (u32 y = 0; y < rows; ++y) {
                u8* out = origin + y * stride;
                for (u32 x = 0; x < columns; ++x) {
                    // The index always steps by 4 per row, even when fewer columns are kept, since
                    // the block stores all 16 pixels.
                    const u32 v = pixel(y * 4 + x);
                    for (u32 k = 0; k < bpp; ++k) {
                        out[k] = static_cast<u8>(v >> (8 * k));
                    }
                    out += bpp;
                }
            }
        }
    }
}

using DecodeFunction = void (*)(u32, u32, const u8*, u8*);

// Indexed by layout, so the entries must follow the order of the Layout enum.
template <int Kind>
constexpr DecodeFunction kDecoders[ImagePixelLayout::kCount] = {
    DecodeBlocks<Kind, ImagePixelLayout::kRGB>,  DecodeBlocks<Kind, ImagePixelLayout::kBGR>,
    DecodeBlocks<Kind, ImagePixelLayout::kRGBA>, DecodeBlocks<Kind, ImagePixelLayout::kBGRA>,
    DecodeBlocks<Kind, ImagePixelLayout::kARGB>, DecodeBlocks<Kind, ImagePixelLayout::kABGR>};

}  // namespace

bool ImageUtils::DecodeDXT(u32 kind, u32 width, u32 height, const u8* blocks, u32 blockBytes, u8* destination,
                           u32 destinationFormat) {
    const int layout = ImagePixelLayout::Of(destinationFormat);
    // Tested ahead of the empty-image case, so an unsupported destination format fails even when
    // there is nothing to decode.
    if (layout < 0) {
        return false;
    }
    // An empty image succeeds without touching either buffer, so null pointers are accepted here.
    if (width == 0 || height == 0) {
        return true;
    }
    if (blocks == nullptr || destination == nullptr || !CheckImageSize(width, height, "DXT")) {
        return false;
    }
    const u64 blockSize = kind == kFormatDXT1 ? 8 : 16;
    // Sides are rounded up to whole blocks: 10x6 needs 3 x 2 blocks, which is 48 bytes for DXT1
    // and 96 for the others. DecodeBlocks relies on this check for its reads. Surplus bytes are
    // allowed, so data with smaller mip levels behind the first passes.
    const u64 need = static_cast<u64>((width + 3) / 4) * ((height + 3) / 4) * blockSize;
    if (blockBytes < need) {
        Log::ErrorF(kLogCategory, "DXT: %ux%u needs %llu bytes of blocks, %u given", width, height,
                    static_cast<unsigned long long>(need), blockBytes);
        return false;
    }
    switch (kind) {
        case kFormatDXT1:
            kDecoders<kDXT1>[layout](width, height, blocks, destination);
            break;
        case kFormatDXT3:
            kDecoders<kDXT3>[layout](width, height, blocks, destination);
            break;
        default:
            kDecoders<kDXT5>[layout](width, height, blocks, destination);
            break;
    }
    return true;
}

bool ImageUtils::DecodeDXT1(u32 width, u32 height, const u8* blocks, u32 blockBytes, u8* destination,
                            u32 destinationFormat) {
    return DecodeDXT(kFormatDXT1, width, height, blocks, blockBytes, destination, destinationFormat);
}

bool ImageUtils::DecodeDXT3(u32 width, u32 height, const u8* blocks, u32 blockBytes, u8* destination,
                            u32 destinationFormat) {
    return DecodeDXT(kFormatDXT3, width, height, blocks, blockBytes, destination, destinationFormat);
}

bool ImageUtils::DecodeDXT5(u32 width, u32 height, const u8* blocks, u32 blockBytes, u8* destination,
                            u32 destinationFormat) {
    return DecodeDXT(kFormatDXT5, width, height, blocks, blockBytes, destination, destinationFormat);
}

bool ImageUtils::GetDDSInfo(const u8* data, u32 size, u32* width, u32* height, u32* bytesPerPixel, u32* kind,
                            u32* mipCount) {
    // The last field read ends at offset 92, so this length covers every header read. The pixel
    // data is not checked here.
    if (data == nullptr || size <= 124 || std::memcmp(data, "DDS ", 4) != 0) {
        return false;
    }
    const u32 h = ReadU32LE(data + 12);
    const u32 w = ReadU32LE(data + 16);
    const u32 mips = ReadU32LE(data + 28);
    const u32 flags = ReadU32LE(data + 80);
    const u32 bits = ReadU32LE(data + 88);
    u32 k = 0;
    u32 bpp = 0;
    // The four-character code takes precedence over the RGB flag. An unknown code leaves k at 0
    // and is refused below.
    if ((flags & kFlagFourCC) != 0) {
        if (std::memcmp(data + 84, "DXT1", 4) == 0) {
            k = kFormatDXT1;
            // DXT1 is reported as 3 bytes per pixel because DecodeDDS expands it to RGB without
            // alpha.
            bpp = 3;
        } else if (std::memcmp(data + 84, "DXT3", 4) == 0) {
            k = kFormatDXT3;
            bpp = 4;
        } else if (std::memcmp(data + 84, "DXT5", 4) == 0) {
            k = kFormatDXT5;
            bpp = 4;
        }
    } else if ((flags & kFlagRGB) != 0) {
        const bool alpha = (flags & kFlagAlphaPixels) != 0;
        // Only 32 bits with alpha and 24 bits without are accepted; other combinations leave k at
        // 0.
        if (alpha && bits == 32) {
            k = kKindBGRA;
            bpp = 4;
        } else if (!alpha && bits == 24) {
            k = kKindBGR;
            bpp = 3;
        }
    }
    if (k == 0) {
        return false;
    }
    if (w == 0 || h == 0) {
        Log::Error(kLogCategory, "DDS: image has no pixels");
        return false;
    }
    if (!CheckImageSize(w, h, "DDS")) {
        return false;
    }
    // Every output is optional, and none is written until all checks have passed, so a failed call
    // leaves the caller's values alone.
    if (width != nullptr) {
        *width = w;
    }
    if (height != nullptr) {
        *height = h;
    }
    if (bytesPerPixel != nullptr) {
        *bytesPerPixel = bpp;
    }
    if (kind != nullptr) {
        *kind = k;
    }
    // A header count of 0 is reported as 1, for the main level.
    if (mipCount != nullptr) {
        *mipCount = mips == 0 ? 1 : mips;
    }
    return true;
}

// There is no destination size to check against: the caller must provide width x height x
// bytesPerPixel bytes, as reported by GetDDSInfo.
bool ImageUtils::DecodeDDS(const u8* data, u32 size, u8* destination) {
    if (data == nullptr || destination == nullptr) {
        return false;
    }
    // Stricter than GetDDSInfo, which accepts 125 bytes; without it the payload subtraction below
    // could wrap around.
    if (size < kDDSDataOffset) {
        Log::ErrorF(kLogCategory, "DDS: %u bytes is too short for a header", size);
        return false;
    }
    u32 width = 0;
    u32 height = 0;
    u32 bpp = 0;
    u32 kind = 0;
    if (!GetDDSInfo(data, size, &width, &height, &bpp, &kind, nullptr)) {
        Log::Error(kLogCategory, "DDS: not a supported DDS image");
        return false;
    }
    const u8* payload = data + kDDSDataOffset;
    // Everything after the header, including any smaller mip levels; only the first level is
    // decoded.
    const u32 payloadSize = size - kDDSDataOffset;
    if (kind == kFormatDXT1) {
        return DecodeDXT1(width, height, payload, payloadSize, destination, kFormatRGB);
    }
    if (kind == kFormatDXT3) {
        return DecodeDXT3(width, height, payload, payloadSize, destination, kFormatRGBA);
    }
    if (kind == kFormatDXT5) {
        return DecodeDXT5(width, height, payload, payloadSize, destination, kFormatRGBA);
    }
    const size_t count = static_cast<size_t>(width) * height;
    if (payloadSize < count * bpp) {
        Log::ErrorF(kLogCategory, "DDS: pixel data is truncated (%u bytes)", size);
        return false;
    }
    // B, G, R (, A) to R, G, B (, A).
    for (size_t i = 0; i < count; ++i) {
        const u8* in = payload + i * bpp;
        u8* out = destination + i * bpp;
        // Blue is held back before red is written over its position, so the swap also works when
        // in and out are the same address.
        const u8 b = in[0];
        out[1] = in[1];
        out[0] = in[2];
        out[2] = b;
        if (bpp == 4) {
            out[3] = in[3];
        }
    }
    return true;
}
