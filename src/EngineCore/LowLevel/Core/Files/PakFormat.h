#pragma once

// Pack archive layout, shared by the reader and by the tools that build packs.
//
//   header     25 bytes at pack start (version, format word, key, entry count,
//              data offset)
//   directory  records from byte 25 up to the data offset, scrambled
//   data area  entries' stored bytes, at offsets relative to the data offset
//
// A record is: u32 name length N, N name bytes, u32 offset, u32 stored size,
// u32 unpacked size, u32 CRC-32 of the unscrambled stored bytes, u16 flags.
// Scrambling XORs byte p of a stretch with key[p mod 4].

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace PakFormat {

constexpr u32 kHeaderSize = 25;
constexpr u32 kFormatWord = 8;
constexpr u32 kKeySize = 4;
// Record bytes besides the name: length, offset, sizes, CRC, flags.
constexpr u32 kRecordOverhead = 22;
// Raw entries keep only their first bytes scrambled.
constexpr u32 kRawScrambleLength = 4096;
// Largest unpacked size an entry may claim.
constexpr u32 kMaxUnpackedSize = 1u << 30;

constexpr u16 kFlagPrimary = 0x4;
constexpr u16 kFlagInMemory = 0x10;

// The directory check: the key equals the directory's CRC-32 (plus the
// alternate base when asked for), or that value plus the second addend.
constexpr u32 kAlternateCheckBase = 0x5A3C96E1u;
constexpr u32 kSecondCheckAddend = 0x1F2E3D4Cu;

// Version thresholds.
inline bool UsesUCL(u8 version) {
    return version <= 2;
}
inline bool HasDirectoryCheck(u8 version) {
    return version >= 2;
}
inline bool AllowsRawEntries(u8 version) {
    return version >= 4;
}
inline bool ServesPieces(u8 version) {
    return version >= 5;
}
inline bool KeepsStoredFlags(u8 version) {
    return version >= 6;
}

inline u32 DirectoryCheckValue(u32 directoryCrc, bool alternateBase) {
    return alternateBase ? directoryCrc + kAlternateCheckBase : directoryCrc;
}

inline bool KeyMatchesDirectory(u32 key, u32 directoryCrc, bool alternateBase) {
    const u32 value = DirectoryCheckValue(directoryCrc, alternateBase);
    return key == value || key == value + kSecondCheckAddend;
}

// Key phase of an entry's first stored byte when the whole entry is
// scrambled: up to version 3 the entries continue the directory's stream.
inline u32 EntryPhase(u8 version, u32 dataOffset, u32 entryOffset) {
    return version <= 3 ? dataOffset - kHeaderSize + entryOffset : 0;
}

// XORs count bytes with the key, byte i with key[(phase + i) mod 4].
inline void Scramble(u8* bytes, u32 count, const u8* key, u32 phase) {
    u8 pattern[8];
    for (u32 i = 0; i < 8; ++i) {
        pattern[i] = key[(phase + i) & 3u];
    }
    u64 word;
    std::memcpy(&word, pattern, sizeof(word));
    u32 i = 0;
    for (; i + 8 <= count; i += 8) {
        u64 value;
        std::memcpy(&value, bytes + i, sizeof(value));
        value ^= word;
        std::memcpy(bytes + i, &value, sizeof(value));
    }
    for (; i < count; ++i) {
        bytes[i] ^= pattern[i & 7u];
    }
}

struct Header {
    u8 version;
    u8 key[kKeySize];
    u32 keyValue;
    u32 entryCount;
    u32 dataOffset;
};

// Decodes the 25 header bytes. False when the format word is not 8 or the
// data offset lies inside the header.
bool DecodeHeader(const u8* bytes, Header* header);

struct Record {
    const u8* name;  // points into the directory, not terminated
    u32 nameLength;
    u32 offset;
    u32 storedSize;
    u32 unpackedSize;
    u32 crc;
    u16 flags;
};

// Decodes the record at *position of an unscrambled directory of size
// bytes and moves *position past it. False, with *position unchanged, when
// the record does not fit.
bool DecodeRecord(const u8* directory, u32 size, u32* position, Record* record);

// Whether an entry's stored bytes lie within a data area of the given size.
inline bool RecordInDataArea(const Record& record, u64 dataAreaSize) {
    return static_cast<u64>(record.offset) + record.storedSize <= dataAreaSize;
}

// What opening a pack asks of every record; checking a pack asks the same.
// A record without a name is damaged: no path can name it.
inline bool RecordAcceptable(const Record& record, u64 dataAreaSize) {
    return record.nameLength != 0 && RecordInDataArea(record, dataAreaSize) &&
           record.unpackedSize <= kMaxUnpackedSize;
}

}  // namespace PakFormat
