/*
 * Recognises a cache file by its first bytes and writes the fixed start of a download header.
 * Decoding starts from kInvalid and sets the kind only after the checks for that format have
 * passed, so a short or damaged header comes back with zero fields.
 */
#include "ClientCore/Cache/CacheFileHeader.h"

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Convert.h"

namespace CacheFileHeader {

Fields Decode(const u8* bytes, u32 count) {
    Fields fields{Kind::kInvalid, 0, 0};
    if (bytes == nullptr || count < kMagicBytes) {
        return fields;
    }
    if (std::memcmp(bytes, kStoredMagic, kMagicBytes) == 0) {
        fields.kind = Kind::kStored;
        return fields;
    }
    if (count < kFixedBytes || std::memcmp(bytes, kDownloadMagic, kMagicBytes) != 0) {
        return fields;
    }
    const u32 length = ReadU16LE(bytes + 8);
    // Length is compared with count before it is used as an index.
    if (length < kMinLength || length > kMaxLength || length > count || bytes[length - 1] != kEndByte) {
        return fields;
    }
    fields.kind = Kind::kDownload;
    fields.day = ReadU32LE(bytes + 4);
    fields.headerLength = length;
    return fields;
}

void EncodeFixedFields(u32 day, u16 headerLength, u8* out) {
    std::memcpy(out, kDownloadMagic, kMagicBytes);
    WriteU32LE(out + 4, day);
    WriteU16LE(out + 8, headerLength);
}

}  // namespace CacheFileHeader
