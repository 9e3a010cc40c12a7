#include "EngineCore/LowLevel/Core/Files/CRC32.h"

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

// Slicing by eight: entries[k][i] is the CRC of byte i followed by k zero
// bytes, so eight bytes take one independent look-up each. entries[0] is
// the standard table.
struct Table {
    u32 entries[8][256];
};

constexpr void FillTable(Table& table) {
    for (u32 i = 0; i < 256; ++i) {
        table.entries[0][i] = MakeEntry(i);
    }
    for (u32 i = 0; i < 256; ++i) {
        for (u32 k = 1; k < 8; ++k) {
            const u32 previous = table.entries[k - 1][i];
            table.entries[k][i] = (previous >> 8) ^ table.entries[0][previous & 0xFF];
        }
    }
}

constexpr Table MakeTable() {
    Table table{};
    FillTable(table);
    return table;
}

constinit Table sTable = MakeTable();

// Longer inputs go to zlib's folded implementation (same values, several
// bytes per step); names and keys stay on the tables.
constexpr u32 kTableLimit = 64;

}  // namespace

void CRC32::Initialize() {
    FillTable(sTable);
}

u32 CRC32::Compute(u32 length, const void* bytes, u32 previous) {
    if (bytes == nullptr) {
        return previous;
    }
    const u8* p = static_cast<const u8*>(bytes);
    if (length > kTableLimit) {
        return static_cast<u32>(crc32(previous, p, length));
    }
    const auto& t = sTable.entries;
    u32 crc = ~previous;
    for (; length >= 8; length -= 8, p += 8) {
        const u32 low = crc ^ (static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
                               (static_cast<u32>(p[3]) << 24));
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^ t[3][p[4]] ^
              t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    if (length >= 4) {
        const u32 low = crc ^ (static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
                               (static_cast<u32>(p[3]) << 24));
        crc = t[3][low & 0xFF] ^ t[2][(low >> 8) & 0xFF] ^ t[1][(low >> 16) & 0xFF] ^ t[0][low >> 24];
        length -= 4;
        p += 4;
    }
    while (length-- > 0) {
        crc = (crc >> 8) ^ t[0][(crc ^ *p++) & 0xFF];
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
    return index < 256 ? sTable.entries[0][index] : 0;
}
