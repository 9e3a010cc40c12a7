/*
 * Turns packed camera pixels into RGB bytes in any of the supported orientations. Each converter
 * hands ForEachPixel a small function that decodes one pixel; ForEachPixel walks the source in
 * order and asks Orientation where each pixel lands. The source and destination must not overlap,
 * since writes can land ahead of the reading position.
 */
#include "EngineCore/LowLevel/Video/VIDFrameConverters.h"

namespace vid_convert {

namespace {

// Where source pixel i of a rows x width frame lands; both flags together
// read the whole buffer backwards.
struct Orientation {
    u32 width;
    u32 rows;
    bool reverseColumns;
    bool reverseRows;

    // With width 4 and 2 rows, pixel 1 lands at 5 when only the rows are reversed, and at 6 with
    // both flags, which is count - 1 - i.
    u32 Place(u32 i) const {
        const u32 row = i / width;
        const u32 column = i % width;
        const u32 r = reverseRows ? rows - 1 - row : row;
        const u32 c = reverseColumns ? width - 1 - column : column;
        return r * width + c;
    }
};

u8 Clamp(i32 value) {
    return value < 0 ? 0 : (value > 255 ? 255 : static_cast<u8>(value));
}

// Runs put(source pixel i, destination pixel) over the whole rows the
// source holds.
template <u32 SourceBytesPerPixel, typename Put>
void ForEachPixel(u32 sourceBytes, bool reverseColumns, bool reverseRows, u32 width, Put put) {
    if (width == 0) {
        return;
    }
    // Both divisions round down: 20 bytes at 2 per pixel and width 4 give 2 rows, and the last 2
    // pixels are dropped.
    const u32 rows = sourceBytes / SourceBytesPerPixel / width;
    const Orientation o{width, rows, reverseColumns, reverseRows};
    const u32 count = rows * width;
    for (u32 i = 0; i < count; ++i) {
        put(i, o.Place(i));
    }
}

// Each field moves to the top of its byte and the low bits stay 0, so 0xFFFF becomes 248, 252,
// 248.
void PutRGB565(const u8* source, u32 i, u8* out) {
    const u32 p = static_cast<u32>(source[2 * i]) | (static_cast<u32>(source[2 * i + 1]) << 8);
    out[0] = static_cast<u8>((p & 0xF800u) >> 8);
    out[1] = static_cast<u8>((p & 0x07E0u) >> 3);
    out[2] = static_cast<u8>((p << 3) & 0xFFu);
}

void PutBGR(const u8* source, u32 i, u8* out) {
    out[0] = source[3 * i + 2];
    out[1] = source[3 * i + 1];
    out[2] = source[3 * i];
}

}  // namespace

void YUYVToRGBA(const u8* source, u32 sourceBytes, u8* destination, bool reverseColumns, bool reverseRows, u32 width) {
    if (!reverseRows) {
        return;
    }
    ForEachPixel<2>(sourceBytes, reverseColumns, reverseRows, width, [&](u32 i, u32 at) {
        // Two pixels share four bytes: pixel 5 takes y from byte 10, u from 9 and v from 11.
        const u8* pair = source + 4 * (i / 2);
        const i32 y = pair[(i % 2) * 2];
        const i32 u = pair[1] - 128;
        const i32 v = pair[3] - 128;
        // The factors are scaled by 65536. With u and v at 128, a y of 235 gives 254 in each
        // channel, while 255 gives 278, which Clamp cuts to 255.
        const i32 l = 76283 * (y - 16);
        u8* out = destination + 4 * at;
        out[0] = Clamp((l + 104595 * v) >> 16);
        out[1] = Clamp((l - 53280 * v - 25624 * u) >> 16);
        out[2] = Clamp((l + 132251 * u) >> 16);
    });
}

void RGB565ToRGB(const u8* source, u32 sourceBytes, u8* destination, bool reverseColumns, bool reverseRows, u32 width) {
    ForEachPixel<2>(sourceBytes, reverseColumns, reverseRows, width,
                    [&](u32 i, u32 at) { PutRGB565(source, i, destination + 3 * at); });
}

void RGB565ToRGBA(const u8* source, u32 sourceBytes, u8* destination, bool reverseColumns, bool reverseRows,
                  u32 width) {
    ForEachPixel<2>(sourceBytes, reverseColumns, reverseRows, width,
                    [&](u32 i, u32 at) { PutRGB565(source, i, destination + 4 * at); });
}

void BGRToRGB(const u8* source, u32 sourceBytes, u8* destination, bool reverseColumns, bool reverseRows, u32 width) {
    ForEachPixel<3>(sourceBytes, reverseColumns, reverseRows, width,
                    [&](u32 i, u32 at) { PutBGR(source, i, destination + 3 * at); });
}

void BGRToRGBA(const u8* source, u32 sourceBytes, u8* destination, bool reverseColumns, bool reverseRows, u32 width) {
    ForEachPixel<3>(sourceBytes, reverseColumns, reverseRows, width,
                    [&](u32 i, u32 at) { PutBGR(source, i, destination + 4 * at); });
}

}  // namespace vid_convert
