// ImageUtils: legacy PVR header, PVRTC 2/4 bpp and ETC1 decoding.
//
// PVR header: thirteen little-endian words (height at 4, width at 8, mip
// count at 12, pixel-format flags at 16, alpha mask at 40); data at 52.

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

constexpr u32 kPVRHeaderSize = 52;

u32 RoundUpPowerOfTwo(u32 value) {
    u32 p = 1;
    while (p < value) {
        p <<= 1;
    }
    return p;
}

u32 Log2(u32 powerOfTwo) {
    u32 n = 0;
    while ((1u << n) < powerOfTwo) {
        ++n;
    }
    return n;
}

// Block grid of a PVRTC image: power-of-two sides of at least 2 blocks.
void GetPVRTCGrid(bool twoBpp, u32 width, u32 height, u32* gridWidth, u32* gridHeight) {
    // Blocks are 8 x 4 pixels at 2 bpp and 4 x 4 at 4 bpp. For 100 x 60 at 4 bpp, 25 x 15 blocks
    // become 32 x 16; at 2 bpp, 13 x 15 become 16 x 16.
    const u32 blockWidth = twoBpp ? 8 : 4;
    const u32 w = RoundUpPowerOfTwo((width + blockWidth - 1) / blockWidth);
    const u32 h = RoundUpPowerOfTwo((height + 3) / 4);
    *gridWidth = w < 2 ? 2 : w;
    *gridHeight = h < 2 ? 2 : h;
}

// [SECTION] PVRTC

// Channels of a block colour: R, G, B with 5 bits, A with 4.
struct Colour {
    i32 c[4];
};

// Colour B: the high half of the colour word.
Colour UnpackColourB(u32 v) {
    // The top bit marks an opaque colour. Otherwise three bits of alpha are doubled, so it reaches
    // at most 14 of 15, and 4-bit channels are widened by repeating their top bit: 9 becomes 18 |
    // 1 = 19.
    if ((v & 0x8000) != 0) {
        return {{static_cast<i32>((v >> 10) & 31), static_cast<i32>((v >> 5) & 31), static_cast<i32>(v & 31), 15}};
    }
    const u32 r = (v >> 8) & 15;
    const u32 g = (v >> 4) & 15;
    const u32 b = v & 15;
    return {{static_cast<i32>((r << 1) | (r >> 3)), static_cast<i32>((g << 1) | (g >> 3)),
             static_cast<i32>((b << 1) | (b >> 3)), static_cast<i32>(((v >> 12) & 7) << 1)}};
}

// Colour A: the low half, bit 0 being the block's mode bit.
Colour UnpackColourA(u32 v) {
    // With bit 0 taken by the mode, blue has one bit less than in colour B: 4 bits when opaque, 3
    // when not. A 3-bit 5 widens to 20 | 2 = 22.
    if ((v & 0x8000) != 0) {
        const u32 b = (v >> 1) & 15;
        return {{static_cast<i32>((v >> 10) & 31), static_cast<i32>((v >> 5) & 31),
                 static_cast<i32>((b << 1) | (b >> 3)), 15}};
    }
    const u32 r = (v >> 8) & 15;
    const u32 g = (v >> 4) & 15;
    const u32 b = (v >> 1) & 7;
    return {{static_cast<i32>((r << 1) | (r >> 3)), static_cast<i32>((g << 1) | (g >> 3)),
             static_cast<i32>((b << 2) | (b >> 1)), static_cast<i32>(((v >> 12) & 7) << 1)}};
}

// Decodes each pixel on its own from the block data, without keeping decoded blocks. DecodePixel
// blends the block colours around the pixel and asks Weight how to mix the two results. Both grid
// sides must be powers of two, since wrapping is done with masks. The data is borrowed and must
// outlive the decoder.
class PVRTCDecoder {
public:
    PVRTCDecoder(const u8* data, bool twoBpp, u32 gridWidth, u32 gridHeight)
        : mData(data),
          mTwoBpp(twoBpp),
          mBlockWidth(twoBpp ? 8 : 4),
          mGridWidth(gridWidth),
          mGridHeight(gridHeight),
          mSharedBits(Log2(gridWidth < gridHeight ? gridWidth : gridHeight)) {}

    void Decode(u32 width, u32 height, u8* destination) const {
        for (u32 y = 0; y < height; ++y) {
            for (u32 x = 0; x < width; ++x) {
                DecodePixel(x, y, destination + (static_cast<size_t>(y) * width + x) * 4);
            }
        }
    }

private:
    static constexpr i32 kBlockHeight = 4;
    static constexpr i32 kWeights[4] = {0, 3, 5, 8};

    // Twiddled address: y bits in even positions, x bits in odd ones, the
    // larger side's remaining bits above.
    const u8* Block(i32 bx, i32 by) const {
        // Neighbours may lie outside the grid; the mask wraps them, so -1 in a grid 8 wide becomes
        // 7.
        const u32 x = static_cast<u32>(bx) & (mGridWidth - 1);
        const u32 y = static_cast<u32>(by) & (mGridHeight - 1);
        const u32 bits = mSharedBits;
        u32 address = 0;
        // In an 8 x 4 grid two bits per side are interleaved. Block x = 6, y = 3 gives 5 from y
        // and 8 from the low bits of x; the remaining x bit adds 16, making address 29.
        for (u32 i = 0; i < bits; ++i) {
            address |= ((y >> i) & 1u) << (2 * i);
            address |= ((x >> i) & 1u) << (2 * i + 1);
        }
        address |= (mGridWidth > mGridHeight ? x >> bits : y >> bits) << (2 * bits);
        return mData + static_cast<size_t>(address) * 8;
    }

    // Modulation weight 0-8 of a stored pixel; *punch is set for the
    // punch-through value of 4-bpp blocks.
    i32 StoredWeight(i32 x, i32 y, bool* punch) const {
        const i32 pixelsWide = static_cast<i32>(mGridWidth * mBlockWidth);
        const i32 pixelsHigh = static_cast<i32>(mGridHeight) * kBlockHeight;
        // Weight asks for pixels one step outside the image as well. They wrap at the size of the
        // whole grid, which can exceed the image.
        x &= pixelsWide - 1;
        y &= pixelsHigh - 1;
        const u8* block = Block(x / mBlockWidth, y / kBlockHeight);
        u32 bits = ReadU32LE(block);
        const bool modeBit = (ReadU32LE(block + 4) & 1) != 0;
        const i32 bx = x % mBlockWidth;
        const i32 by = y % kBlockHeight;
        if (!mTwoBpp) {
            const u32 value = (bits >> (2 * (by * 4 + bx))) & 3;
            if (modeBit) {
                *punch = value == 2;
                // With the mode bit set, 1 and 2 both mean an even mix; 2 also makes the pixel
                // transparent.
                return value == 0 ? 0 : (value == 3 ? 8 : 4);
            }
            return kWeights[value];
        }
        if (!modeBit) {
            return ((bits >> (by * 8 + bx)) & 1) != 0 ? 8 : 0;
        }
        // Bits 0 and 20 hold flags; their values repeat the bit above.
        if ((bits & 1) != 0) {
            // Bit 20 is a flag only while bit 0 is set; otherwise it belongs to the stored value
            // and stays. This has to run before the next statement overwrites bit 0.
            bits = (bits & ~(1u << 20)) | ((bits >> 1) & (1u << 20));
        }
        bits = (bits & ~1u) | ((bits >> 1) & 1u);
        // Only every other pixel is stored in this mode, in a checkerboard, hence bx >> 1. bx = 5,
        // by = 1 is value 6, at bits 12 and 13.
        return kWeights[(bits >> (2 * (by * 4 + (bx >> 1)))) & 3];
    }

    i32 Weight(i32 x, i32 y, bool* punch) const {
        *punch = false;
        // 4-bpp pixels all have a weight of their own, as do 2-bpp pixels whose x and y are both
        // even or both odd.
        if (!mTwoBpp || ((x ^ y) & 1) == 0) {
            return StoredWeight(x, y, punch);
        }
        const i32 pixelsWide = static_cast<i32>(mGridWidth * mBlockWidth);
        const i32 pixelsHigh = static_cast<i32>(mGridHeight) * kBlockHeight;
        const u8* block = Block((x & (pixelsWide - 1)) / mBlockWidth, (y & (pixelsHigh - 1)) / kBlockHeight);
        const u32 bits = ReadU32LE(block);
        if ((ReadU32LE(block + 4) & 1) == 0) {
            return StoredWeight(x, y, punch);
        }
        // Interpolated pixel: from both neighbour pairs, or one of them.
        bool ignored = false;
        // The four neighbours have the other parity, so their weights are stored ones. They may
        // lie in another block, whose own mode StoredWeight looks up.
        const i32 left = StoredWeight(x - 1, y, &ignored);
        const i32 right = StoredWeight(x + 1, y, &ignored);
        const i32 up = StoredWeight(x, y - 1, &ignored);
        const i32 down = StoredWeight(x, y + 1, &ignored);
        if ((bits & 1) == 0) {
            return (left + right + up + down + 2) / 4;
        }
        // Bit 20 picks the pair: set for up and down, clear for left and right. Weights 3 and 8
        // average to (3 + 8 + 1) / 2 = 6.
        if ((bits & (1u << 20)) != 0) {
            return (up + down + 1) / 2;
        }
        return (left + right + 1) / 2;
    }

    void DecodePixel(u32 x, u32 y, u8* out) const {
        // Block colours sit at block centres; a pixel blends the four
        // nearest, wrapping at the edges.
        const i32 px = static_cast<i32>(x) - mBlockWidth / 2;
        const i32 py = static_cast<i32>(y) - kBlockHeight / 2;
        // Rounds down, also below zero, where plain division would round towards it. At 4 bpp, x =
        // 1 gives px = -1, block -1 and fx = 3, so the pixel lies between the wrapped last block
        // and block 0.
        const i32 bx = px >= 0 ? px / mBlockWidth : -((-px + mBlockWidth - 1) / mBlockWidth);
        const i32 by = py >= 0 ? py / kBlockHeight : -((-py + kBlockHeight - 1) / kBlockHeight);
        const i32 fx = px - bx * mBlockWidth;
        const i32 fy = py - by * kBlockHeight;
        // In the order of blocks below, adding up to the pixels in a block. fx = fy = 3 at 4 bpp
        // gives 1, 3, 3 and 9, together 16.
        const i32 weights[4] = {(mBlockWidth - fx) * (kBlockHeight - fy), fx * (kBlockHeight - fy),
                                (mBlockWidth - fx) * fy, fx * fy};
        const u8* blocks[4] = {Block(bx, by), Block(bx + 1, by), Block(bx, by + 1), Block(bx + 1, by + 1)};
        i32 a[4] = {};
        i32 b[4] = {};
        for (int k = 0; k < 4; ++k) {
            const u32 word = ReadU32LE(blocks[k] + 4);
            const Colour ca = UnpackColourA(word & 0xFFFF);
            const Colour cb = UnpackColourB(word >> 16);
            for (int c = 0; c < 4; ++c) {
                a[c] += ca.c[c] * weights[k];
                b[c] += cb.c[c] * weights[k];
            }
        }
        bool punch = false;
        const i32 w = Weight(static_cast<i32>(x), static_cast<i32>(y), &punch);
        const i32 area = mBlockWidth * kBlockHeight;
        for (int c = 0; c < 4; ++c) {
            // The sums still carry the factor area, so the largest value a colour channel can
            // reach at 4 bpp is 31 * 16 = 496, which maps to 255.
            const i32 limit = (c == 3 ? 15 : 31) * area;
            // Back to 8 bits, then blend the two colours by the weight.
            const i32 a8 = (a[c] * 255 + limit / 2) / limit;
            const i32 b8 = (b[c] * 255 + limit / 2) / limit;
            // Adding 4 rounds to nearest. a8 = 100, b8 = 200 and w = 3 give (500 + 600 + 4) / 8 =
            // 138.
            out[c] = static_cast<u8>((a8 * (8 - w) + b8 * w + 4) / 8);
        }
        if (punch) {
            out[3] = 0;
        }
    }

    const u8* mData;
    bool mTwoBpp;
    i32 mBlockWidth;
    u32 mGridWidth;
    u32 mGridHeight;
    u32 mSharedBits;
};

// [SECTION] ETC1

constexpr i32 kETC1Modifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};

i32 Expand5(i32 v) {
    return (v << 3) | (v >> 2);
}

u8 Clamp255(i32 v) {
    return static_cast<u8>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// 4 x 4 RGBA pixels, row by row.
void DecodeETC1Block(const u8* block, u8 out[64]) {
    // Byte 3 holds the controls: two 3-bit table numbers, then the differential bit and the flip
    // bit. Each block has two halves with a base colour and a table each.
    const bool differential = (block[3] & 2) != 0;
    const bool flip = (block[3] & 1) != 0;
    const u32 tables[2] = {static_cast<u32>(block[3] >> 5), static_cast<u32>((block[3] >> 2) & 7)};
    i32 base[2][3];
    for (int c = 0; c < 3; ++c) {
        if (differential) {
            const i32 v = block[c] >> 3;
            i32 delta = block[c] & 7;
            // Three-bit two's complement: 7 becomes -1 and 4 becomes -4.
            delta = delta >= 4 ? delta - 8 : delta;
            i32 second = v + delta;
            // Keeps the sum within 5 bits, so that Expand5 stays within a byte: 31 + 3 gives 31.
            second = second < 0 ? 0 : (second > 31 ? 31 : second);
            base[0][c] = Expand5(v);
            base[1][c] = Expand5(second);
        } else {
            base[0][c] = (block[c] >> 4) * 17;
            base[1][c] = (block[c] & 15) * 17;
        }
    }
    const u32 high = (static_cast<u32>(block[4]) << 8) | block[5];
    const u32 low = (static_cast<u32>(block[6]) << 8) | block[7];
    for (u32 y = 0; y < 4; ++y) {
        for (u32 x = 0; x < 4; ++x) {
            // Pixel indices run down the columns while the output runs along the rows; x = 2, y =
            // 1 uses bit 9 of both halves.
            const u32 bit = x * 4 + y;
            const u32 index = (((high >> bit) & 1) << 1) | ((low >> bit) & 1);
            const int sub = flip ? (y >= 2) : (x >= 2);
            // The low index bit picks the magnitude and the high one the sign: with table 0,
            // indices 0 to 3 give 2, 8, -2 and -8.
            const i32 magnitude = kETC1Modifiers[tables[sub]][index & 1];
            const i32 modifier = (index & 2) != 0 ? -magnitude : magnitude;
            u8* p = out + (y * 4 + x) * 4;
            for (int c = 0; c < 3; ++c) {
                p[c] = Clamp255(base[sub][c] + modifier);
            }
            p[3] = 255;
        }
    }
}

}  // namespace

// Counts the padded grid at 8 bytes a block, not the visible pixels: 100 x 60 at 4 bpp takes 32 *
// 16 * 8 = 4096 bytes.
u64 ImageUtils::GetPVRTCDataSize(bool twoBitsPerPixel, u32 width, u32 height) {
    u32 gridWidth = 0;
    u32 gridHeight = 0;
    GetPVRTCGrid(twoBitsPerPixel, width, height, &gridWidth, &gridHeight);
    return static_cast<u64>(gridWidth) * gridHeight * 8;
}

bool ImageUtils::DecodePVRTC(const u8* data, u32 dataSize, bool twoBitsPerPixel, u32 width, u32 height,
                             u8* destination) {
    if (!CheckImageArguments(data, destination, width, height, "PVRTC")) {
        return false;
    }
    const u64 need = GetPVRTCDataSize(twoBitsPerPixel, width, height);
    if (dataSize < need) {
        Log::ErrorF(kLogCategory, "PVRTC: %ux%u needs %llu bytes, %u given", width, height,
                    static_cast<unsigned long long>(need), dataSize);
        return false;
    }
    // Sides are taken as powers of two; others decode from the grid that
    // covers them.
    u32 gridWidth = 0;
    u32 gridHeight = 0;
    GetPVRTCGrid(twoBitsPerPixel, width, height, &gridWidth, &gridHeight);
    const PVRTCDecoder decoder(data, twoBitsPerPixel, gridWidth, gridHeight);
    decoder.Decode(width, height, destination);
    return true;
}

// Returns the number of bytes read, or 0 on failure, so that a caller can tell where the blocks
// end. Output is RGBA with an alpha of 255.
u32 ImageUtils::DecodeETC1(const u8* blocks, u32 blockBytes, u32 width, u32 height, u8* destination) {
    if (!CheckImageArguments(blocks, destination, width, height, "ETC1")) {
        return 0;
    }
    const u32 blocksWide = (width + 3) / 4;
    const u32 blocksHigh = (height + 3) / 4;
    const u64 need = static_cast<u64>(blocksWide) * blocksHigh * 8;
    if (blockBytes < need) {
        Log::ErrorF(kLogCategory, "ETC1: %ux%u needs %llu bytes, %u given", width, height,
                    static_cast<unsigned long long>(need), blockBytes);
        return 0;
    }
    u8 pixels[64];
    const size_t stride = static_cast<size_t>(width) * 4;
    for (u32 by = 0; by < blocksHigh; ++by) {
        for (u32 bx = 0; bx < blocksWide; ++bx) {
            DecodeETC1Block(blocks + (static_cast<size_t>(by) * blocksWide + bx) * 8, pixels);
            // Edge blocks are cut to the image.
            const u32 rows = height - by * 4 < 4 ? height - by * 4 : 4;
            // An image 10 wide has 3 blocks per row, and the last one contributes 10 - 8 = 2
            // columns.
            const u32 columns = width - bx * 4 < 4 ? width - bx * 4 : 4;
            for (u32 y = 0; y < rows; ++y) {
                u8* out = destination + (static_cast<size_t>(by) * 4 + y) * stride + static_cast<size_t>(bx) * 16;
                for (u32 i = 0; i < columns * 4; ++i) {
                    out[i] = pixels[y * 16 + i];
                }
            }
        }
    }
    return static_cast<u32>(need);
}

bool ImageUtils::GetPVRInfo(const u8* data, u32 size, u32* width, u32* height, u32* bytesPerPixel, u32* format,
                            u32* mipCount) {
    if (data == nullptr || size < kPVRHeaderSize) {
        return false;
    }
    const u32 h = ReadU32LE(data + 4);
    const u32 w = ReadU32LE(data + 8);
    const u32 mips = ReadU32LE(data + 12);
    const u32 type = ReadU32LE(data + 16) & 0xFF;
    const bool alpha = ReadU32LE(data + 40) != 0;
    const bool twoBpp = type == 12 || type == 24;
    if (w == 0 || h == 0) {
        Log::Error(kLogCategory, "PVR: image has no pixels");
        return false;
    }
    if (!CheckImageSize(w, h, "PVR")) {
        return false;
    }
    if (width != nullptr) {
        *width = w;
    }
    if (height != nullptr) {
        *height = h;
    }
    // Describes the decoded pixels, not the packed data: DecodePVR writes 4 bytes with an alpha
    // mask and 3 without.
    if (bytesPerPixel != nullptr) {
        *bytesPerPixel = alpha ? 4 : 3;
    }
    if (format != nullptr) {
        *format = twoBpp ? (alpha ? kFormatPVRTC2Alpha : kFormatPVRTC2) : (alpha ? kFormatPVRTC4Alpha : kFormatPVRTC4);
    }
    if (mipCount != nullptr) {
        *mipCount = mips == 0 ? 1 : mips;
    }
    return true;
}

bool ImageUtils::DecodePVR(const u8* data, u32 size, u32 width, u32 height, u8* destination) {
    u32 fileWidth = 0;
    u32 fileHeight = 0;
    u32 bpp = 0;
    u32 format = 0;
    if (destination == nullptr || !GetPVRInfo(data, size, &fileWidth, &fileHeight, &bpp, &format, nullptr)) {
        return false;
    }
    // Unlike ReadJPG, this does no scaling, so the sizes must be equal.
    if (fileWidth != width || fileHeight != height) {
        Log::ErrorF(kLogCategory, "PVR: image is %ux%u, not %ux%u", fileWidth, fileHeight, width, height);
        return false;
    }
    const bool twoBpp = format == kFormatPVRTC2 || format == kFormatPVRTC2Alpha;
    const u8* payload = data + kPVRHeaderSize;
    // Cannot wrap, as GetPVRInfo refuses data shorter than the header.
    const u32 payloadSize = size - kPVRHeaderSize;
    if (bpp == 4) {
        return DecodePVRTC(payload, payloadSize, twoBpp, width, height, destination);
    }
    // PVRTCDecoder writes 4 bytes per pixel in every case, so a 3-byte result takes a detour
    // through a temporary RGBA image, and the conversion drops the alpha.
    const u32 bytes = width * height * 4;
    u8* rgba = static_cast<u8*>(MEM_ALLOC(bytes, kMemoryTagTextures));
    if (rgba == nullptr) {
        Log::Error(kLogCategory, "PVR: cannot allocate the decoding buffer");
        return false;
    }
    const bool decoded = DecodePVRTC(payload, payloadSize, twoBpp, width, height, rgba) &&
                         ConvertPixels(width, height, rgba, kFormatRGBA, destination, kFormatRGB);
    Memory::Free(rgba, bytes);
    return decoded;
}
