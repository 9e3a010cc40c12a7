#include "EngineCore/LowLevel/Core/CRC32.h"

#include <zlib.h>

#include <cstring>

namespace {

constexpr u32 kPolynomial = 0x04C11DB7u;

constexpr u32 Reflect(u32 value, u32 bitCount) {
    u32 result = 0;
    for (u32 i = 0; i < bitCount; ++i) {
        if ((value & (1u << i)) != 0) {
            result |= 1u << (bitCount - 1 - i);
        }
    }
    return result;
}

// Entry i of the standard table, built in the forward direction and reflected.
constexpr u32 MakeEntry(u32 index) {
    u32 value = Reflect(index, 8) << 24;
    for (u32 bit = 0; bit < 8; ++bit) {
        value = (value & 0x80000000u) != 0 ? (value << 1) ^ kPolynomial : value << 1;
    }
    return Reflect(value, 32);
}

struct Table {
    u32 entries[256];
};

constexpr Table MakeTable() {
    Table table{};
    for (u32 i = 0; i < 256; ++i) {
        table.entries[i] = MakeEntry(i);
    }
    return table;
}

constinit Table sTable = MakeTable();

// Longer inputs go to zlib's folded implementation (same values, several
// bytes per step); names and keys stay on the table.
constexpr u32 kTableLimit = 64;

}  // namespace

void CRC32::Initialize() {
    for (u32 i = 0; i < 256; ++i) {
        sTable.entries[i] = MakeEntry(i);
    }
}

u32 CRC32::Compute(u32 length, const void* bytes, u32 previous) {
    if (bytes == nullptr) {
        return previous;
    }
    const u8* p = static_cast<const u8*>(bytes);
    if (length > kTableLimit) {
        return static_cast<u32>(crc32(previous, p, length));
    }
    u32 crc = ~previous;
    while (length-- > 0) {
        crc = (crc >> 8) ^ sTable.entries[(crc ^ *p++) & 0xFF];
    }
    return ~crc;
}

u32 CRC32::ComputeText(const char* text, u32 previous) {
    if (text == nullptr) {
        return previous;
    }
    return Compute(static_cast<u32>(std::strlen(text)), text, previous);
}

u32 CRC32::GetTableEntry(u32 index) {
    return index < 256 ? sTable.entries[index] : 0;
}
