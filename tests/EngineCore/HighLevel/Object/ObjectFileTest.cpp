/*
 * Checks the eight-byte header in front of an object record, written to and read from in-memory
 * files: its byte layout, the translation of kind numbers from older versions, and the failure on
 * short input.
 */
#include <gtest/gtest.h>

#include <string>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"

namespace {

// Builds a header by hand: the kinds as four bytes, lowest first, then the version and three zero
// bytes. Header(4, 50) gives 04 00 00 00 32 00 00 00.
std::string Header(u32 kinds, u8 version) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((kinds >> (8 * i)) & 0xFF));
    }
    out.push_back(static_cast<char>(version));
    out.append(3, '\0');
    return out;
}

TEST(ObjectFileHeader, WritesEightBytes) {
    File file;
    ASSERT_TRUE(OpenMemoryFile(file, ""));
    ASSERT_TRUE(Object::WriteHeader(file, Object::kAttributeLight));
    EXPECT_EQ(UpperHex(MemoryFileBytes(file)), "0400000032000000");
}

TEST(ObjectFileHeader, OldKindNumbersMapToBits) {
    struct Case {
        u32 stored;
        u8 version;
        u32 kinds;
    };
    // Below version 8 a small number names one kind, so 2 means shape, while from version 8 the
    // same 2 is read as bits and means group. An old 4 yields no kind, and an old 9 passes through
    // unchanged.
    const Case cases[] = {
        {1, 7, Object::kAttributeCamera}, {2, 7, Object::kAttributeShape}, {3, 7, Object::kAttributeGroup},
        {4, 7, 0},                        {5, 7, Object::kAttributeLight}, {6, 7, Object::kAttributeSfx},
        {7, 0, Object::kAttributeSensor}, {9, 7, 9},                       {0x40, 7, Object::kAttributePolygon},
        {2, 8, Object::kAttributeGroup},  {5, 50, 5},                      {0x3FF, 50, 0x3FF},
    };
    for (const Case& c : cases) {
        File file;
        ASSERT_TRUE(OpenMemoryFile(file, Header(c.stored, c.version)));
        Object::FileHeader header;
        ASSERT_TRUE(Object::ReadHeader(file, header));
        EXPECT_EQ(header.kinds, c.kinds) << c.stored << " v" << int(c.version);
        EXPECT_EQ(header.version, c.version);
        // The three bytes after the version are consumed too, leaving the file at the record's
        // body.
        EXPECT_EQ(file.GetPosition(), 8u);
    }
}

TEST(ObjectFileHeader, TruncatedHeaderFails) {
    LogRecorder log;
    File file;
    // Six bytes hold the kinds and the version in full, yet the read must still fail.
    ASSERT_TRUE(OpenMemoryFile(file, Header(4, 50).substr(0, 6)));
    Object::FileHeader header;
    EXPECT_FALSE(Object::ReadHeader(file, header));
    EXPECT_EQ(log.Count("Truncated object record header"), 1);
}

}  // namespace
