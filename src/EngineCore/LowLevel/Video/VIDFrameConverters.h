#pragma once

// Camera frame converters for a capture layer: source bytes of whole rows
// of `width` pixels into 3- or 4-byte RGB pixels. The orientations:
// straight, mirrored (reverseColumns: each row right to left), upside down
// (reverseRows: rows from the last one up) and turned by 180 degrees (both:
// the whole buffer read backwards). A trailing partial row is not read;
// the alpha byte of 4-byte pixels is never written.

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace vid_convert {

// YUYV (Y0, U, Y1, V for two pixels) into 4-byte pixels. Writes only the two
// orientations with reverseRows set; nothing otherwise.
void YUYVToRGBA(const u8* source, u32 sourceBytes, u8* destination, bool reverseColumns, bool reverseRows, u32 width);
// RGB565, 16-bit little-endian.
void RGB565ToRGB(const u8* source, u32 sourceBytes, u8* destination, bool reverseColumns, bool reverseRows, u32 width);
void RGB565ToRGBA(const u8* source, u32 sourceBytes, u8* destination, bool reverseColumns, bool reverseRows, u32 width);
// BGR, 3 bytes.
void BGRToRGB(const u8* source, u32 sourceBytes, u8* destination, bool reverseColumns, bool reverseRows, u32 width);
void BGRToRGBA(const u8* source, u32 sourceBytes, u8* destination, bool reverseColumns, bool reverseRows, u32 width);

}  // namespace vid_convert
