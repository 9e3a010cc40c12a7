#pragma once

// The first bytes of a cache file, one of:
//   "SEC2", then the file's bytes                                 (stored)
//   "VDC2", u32 day stamp, u16 header length, then short texts
//   (name, last modified, ETag, optional content length; each a length
//   byte and its bytes) and 0x0A as the header's last byte, then the
//   file's bytes                                                  (download)
// Fields are little-endian.

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace CacheFileHeader {

constexpr u8 kDownloadMagic[4] = {'V', 'D', 'C', '2'};
constexpr u8 kStoredMagic[4] = {'S', 'E', 'C', '2'};
constexpr u32 kMagicBytes = 4;
constexpr u32 kFixedBytes = 10;  // magic, day stamp, header length
constexpr u32 kReadLimit = 255;  // bytes a reader loads to decode a header
constexpr u32 kMaxLength = 254;  // largest header length
// Smallest: fixed fields, name, Last-Modified and ETag length bytes, 0x0A
// (the Content-Length length byte is optional).
constexpr u32 kMinLength = 14;
constexpr u8 kEndByte = 0x0A;

enum class Kind { kInvalid, kStored, kDownload };

struct Fields {
    Kind kind;
    u32 day;           // download only
    u32 headerLength;  // download: where the file's bytes start
};

// Decodes the first count bytes of a cache file. A download header needs
// its fixed fields and a length from kMinLength to kMaxLength, within count, whose
// last byte is kEndByte; the texts are left to the caller, which refuses a
// length too short to hold them.
Fields Decode(const u8* bytes, u32 count);

// Writes the magic, day stamp and header length: kFixedBytes bytes.
void EncodeFixedFields(u32 day, u16 headerLength, u8* out);

}  // namespace CacheFileHeader
