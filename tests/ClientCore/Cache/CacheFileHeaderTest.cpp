/*
 * Tests the byte level of cache headers: Decode sorts a range of bytes into invalid, stored or
 * download, and EncodeFixedFields writes the first ten bytes. The table's downloads are built with
 * that encoder and then patched by WithByte, mostly to place the closing 0x0A, while the last test
 * compares the encoder with literal bytes.
 */
#include "ClientCore/Cache/CacheFileHeader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CacheFileHeader::Kind;

// "VDC2", day, length, then filler up to the given size.
std::vector<u8> Download(u32 day, u16 length, size_t size, u8 filler = 'x') {
    // At least kFixedBytes are allocated because the encoder writes them all; the resize then cuts
    // the vector if fewer were asked for.
    std::vector<u8> bytes(size < CacheFileHeader::kFixedBytes ? CacheFileHeader::kFixedBytes : size, filler);
    CacheFileHeader::EncodeFixedFields(day, length, bytes.data());
    bytes.resize(size);
    return bytes;
}

std::vector<u8> WithByte(std::vector<u8> bytes, size_t at, u8 value) {
    bytes[at] = value;
    return bytes;
}

TEST(CacheFileHeader, DecodeTable) {
    struct Case {
        const char* name;
        std::vector<u8> bytes;
        Kind kind;
        u32 day;
        u32 length;
    };
    // Byte 19 is the last of the 20-byte header. Byte 10, which ReadHeaderFile takes as the name's
    // length, is the filler 'x' (120) and is still accepted: Decode checks the frame, not the
    // fields inside.
    const std::vector<u8> good = WithByte(Download(77, 20, 30), 19, 0x0A);
    // For length 5 the day's low byte, 0x0A at index 4, stands where the closing byte would be.
    const Case cases[] = {
        {"empty", {}, Kind::kInvalid, 0, 0},
        {"three bytes", {'S', 'E', 'C'}, Kind::kInvalid, 0, 0},
        {"stored, no content", {'S', 'E', 'C', '2'}, Kind::kStored, 0, 0},
        {"stored with content", {'S', 'E', 'C', '2', 0x0A, 1}, Kind::kStored, 0, 0},
        {"other magic", WithByte(good, 3, '1'), Kind::kInvalid, 0, 0},
        {"download", good, Kind::kDownload, 77, 20},
        {"header is the whole file", std::vector<u8>(good.begin(), good.begin() + 20), Kind::kDownload, 77, 20},
        {"header past the bytes", std::vector<u8>(good.begin(), good.begin() + 19), Kind::kInvalid, 0, 0},
        {"fixed fields cut", std::vector<u8>(good.begin(), good.begin() + 9), Kind::kInvalid, 0, 0},
        {"no closing byte", WithByte(good, 19, 0x0B), Kind::kInvalid, 0, 0},
        {"length 0", Download(1, 0, 30), Kind::kInvalid, 0, 0},
        {"longest length", WithByte(Download(2, 254, 300), 253, 0x0A), Kind::kDownload, 2, 254},
        {"length past the longest", WithByte(Download(2, 255, 300), 254, 0x0A), Kind::kInvalid, 0, 0},
        // A length too short for the fixed fields and the length bytes
        // would start the content inside the header.
        {"length inside the fixed fields", Download(0x0A, 5, 10), Kind::kInvalid, 0, 0},
        {"length 13", WithByte(Download(3, 13, 20), 12, 0x0A), Kind::kInvalid, 0, 0},
        {"shortest length 14", WithByte(Download(3, 14, 20), 13, 0x0A), Kind::kDownload, 3, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CacheFileHeader::Fields fields =
            CacheFileHeader::Decode(c.bytes.empty() ? nullptr : c.bytes.data(), static_cast<u32>(c.bytes.size()));
        EXPECT_EQ(fields.kind, c.kind);
        if (c.kind == Kind::kDownload) {
            EXPECT_EQ(fields.day, c.day);
            EXPECT_EQ(fields.headerLength, c.length);
        }
    }
}

TEST(CacheFileHeader, FixedFieldsAreLittleEndian) {
    u8 bytes[CacheFileHeader::kFixedBytes];
    // The values count up in output order, so 0x04030201 must come out as 01 02 03 04.
    CacheFileHeader::EncodeFixedFields(0x04030201u, 0x0605, bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes)),
              std::string("VDC2\x01\x02\x03\x04\x05\x06", 10));
}

}  // namespace
