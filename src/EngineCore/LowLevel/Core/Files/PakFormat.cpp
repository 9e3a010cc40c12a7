#include "EngineCore/LowLevel/Core/Files/PakFormat.h"

#include "EngineCore/LowLevel/Core/Base/Convert.h"

namespace PakFormat {

bool DecodeHeader(const u8* bytes, Header* header) {
    if (ReadU32LE(bytes + 1) != kFormatWord) {
        return false;
    }
    header->version = bytes[0];
    for (u32 i = 0; i < kKeySize; ++i) {
        header->key[i] = bytes[13 + i];
    }
    header->keyValue = ReadU32LE(bytes + 13);
    header->entryCount = ReadU32LE(bytes + 17);
    header->dataOffset = ReadU32LE(bytes + 21);
    return header->dataOffset >= kHeaderSize;
}

bool DecodeRecord(const u8* directory, u32 size, u32* position, Record* record) {
    const u64 start = *position;
    if (start + 4 > size) {
        return false;
    }
    const u32 nameLength = ReadU32LE(directory + start);
    const u64 fields = start + 4 + nameLength;
    if (fields + (kRecordOverhead - 4) > size) {
        return false;
    }
    const u8* p = directory + fields;
    record->name = directory + start + 4;
    record->nameLength = nameLength;
    record->offset = ReadU32LE(p);
    record->storedSize = ReadU32LE(p + 4);
    record->unpackedSize = ReadU32LE(p + 8);
    record->crc = ReadU32LE(p + 12);
    record->flags = ReadU16LE(p + 16);
    *position = static_cast<u32>(fields + (kRecordOverhead - 4));
    return true;
}

}  // namespace PakFormat
