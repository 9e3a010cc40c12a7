#include "EngineCore/LowLevel/Core/Files/PakFormat.h"

#include <gtest/gtest.h>
#include <ucl/ucl.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "support/ByteHelpers.h"
#include "support/PackWriter.h"

namespace {

// Decodes a written pack with the format helpers alone and unpacks every
// entry the way the reader must.
struct Decoded {
    PakFormat::Header header;
    std::vector<u8> directory;
    std::vector<std::string> names;
    std::vector<std::vector<u8>> contents;
    u32 directoryCrc = 0;
};

bool Decode(const std::vector<u8>& pack, u32 base, Decoded* out) {
    if (pack.size() < base + PakFormat::kHeaderSize || !PakFormat::DecodeHeader(pack.data() + base, &out->header)) {
        return false;
    }
    const PakFormat::Header& h = out->header;
    out->directory.assign(pack.begin() + base + PakFormat::kHeaderSize, pack.begin() + base + h.dataOffset);
    PakFormat::Scramble(out->directory.data(), static_cast<u32>(out->directory.size()), h.key, 0);
    out->directoryCrc = ZlibCrc32(out->directory.data(), out->directory.size());
    u32 position = 0;
    for (u32 i = 0; i < h.entryCount; ++i) {
        PakFormat::Record r;
        if (!PakFormat::DecodeRecord(out->directory.data(), static_cast<u32>(out->directory.size()), &position, &r)) {
            return false;
        }
        out->names.emplace_back(reinterpret_cast<const char*>(r.name), r.nameLength);
        std::vector<u8> stored(pack.begin() + base + h.dataOffset + r.offset,
                               pack.begin() + base + h.dataOffset + r.offset + r.storedSize);
        std::vector<u8> whole = stored;
        PakFormat::Scramble(whole.data(), r.storedSize, h.key,
                            PakFormat::EntryPhase(h.version, h.dataOffset, r.offset));
        std::vector<u8> unpacked(r.unpackedSize + 1);
        if (ZlibCrc32(whole.data(), whole.size()) == r.crc) {
            if (PakFormat::UsesUCL(h.version)) {
                ucl_uint length = r.unpackedSize;
                if (ucl_nrv2b_decompress_safe_8(whole.data(), r.storedSize, unpacked.data(), &length, nullptr) != 0) {
                    return false;
                }
                unpacked.resize(length);
            } else {
                uLongf length = r.unpackedSize;
                if (uncompress(unpacked.data(), &length, whole.data(), r.storedSize) != Z_OK) {
                    return false;
                }
                unpacked.resize(length);
            }
        } else {
            PakFormat::Scramble(stored.data(), std::min(r.storedSize, PakFormat::kRawScrambleLength), h.key, 0);
            if (ZlibCrc32(stored.data(), stored.size()) != r.crc) {
                return false;
            }
            unpacked = stored;
        }
        out->contents.push_back(unpacked);
    }
    return true;
}

TEST(PakFormatTest, WrittenPacksDecodeForEveryVersion) {
    const std::vector<u8> small = TextBytes("hello pack");
    const std::vector<u8> large = PatternBytes(70000, 3);
    const std::vector<u8> raw = PatternBytes(9000, 5);
    for (u8 version = 0; version <= 6; ++version) {
        SCOPED_TRACE(static_cast<int>(version));
        for (u32 base : {0u, 37u}) {
            PackWriter writer(version);
            writer.SetBaseOffset(base);
            writer.AddFile("Games/Main.gam", small);
            writer.AddFile("Data/big.bin", large);
            if (PakFormat::AllowsRawEntries(version)) {
                writer.AddFile("Data/raw.bin", raw, PackWriter::Storage::kRaw);
            }
            const std::vector<u8> pack = writer.Build();
            Decoded decoded;
            ASSERT_TRUE(Decode(pack, base, &decoded));
            EXPECT_EQ(decoded.header.version, version);
            EXPECT_EQ(decoded.header.keyValue, writer.Key());
            if (PakFormat::HasDirectoryCheck(version)) {
                EXPECT_TRUE(PakFormat::KeyMatchesDirectory(decoded.header.keyValue, decoded.directoryCrc, false));
            }
            ASSERT_GE(decoded.contents.size(), 2u);
            EXPECT_EQ(decoded.names[0], "Games/Main.gam");
            EXPECT_EQ(decoded.contents[0], small);
            EXPECT_EQ(decoded.contents[1], large);
            if (decoded.contents.size() == 3) {
                EXPECT_EQ(decoded.contents[2], raw);
            }
        }
    }
}

TEST(PakFormatTest, DirectoryCheckAddends) {
    struct Case {
        bool writerAlternate;
        bool writerSecond;
        bool readerAlternate;
        bool accepted;
    };
    const Case cases[] = {
        {false, false, false, true}, {false, true, false, true},  {true, false, true, true},
        {true, true, true, true},    {true, false, false, false}, {false, false, true, false},
    };
    for (const Case& c : cases) {
        PackWriter writer(2);
        writer.AddFile("a", TextBytes("x"));
        writer.SetAlternateCheckBase(c.writerAlternate);
        writer.SetSecondAddend(c.writerSecond);
        Decoded decoded;
        ASSERT_TRUE(Decode(writer.Build(), 0, &decoded));
        EXPECT_EQ(PakFormat::KeyMatchesDirectory(decoded.header.keyValue, decoded.directoryCrc, c.readerAlternate),
                  c.accepted);
    }
}

TEST(PakFormatTest, HeaderRejectsWrongFormatWordAndShortDataOffset) {
    PackWriter writer(4);
    writer.AddFile("a", TextBytes("x"));
    std::vector<u8> pack = writer.Build();
    PakFormat::Header header;
    ASSERT_TRUE(PakFormat::DecodeHeader(pack.data(), &header));

    std::vector<u8> wrongWord = pack;
    PackWriter::PatchU32(wrongWord, PackWriter::kFormatField, 9);
    EXPECT_FALSE(PakFormat::DecodeHeader(wrongWord.data(), &header));

    for (u32 offset : {0u, 24u}) {
        std::vector<u8> inside = pack;
        PackWriter::PatchU32(inside, PackWriter::kDataOffsetField, offset);
        EXPECT_FALSE(PakFormat::DecodeHeader(inside.data(), &header)) << offset;
    }
}

TEST(PakFormatTest, RecordsThatDoNotFitAreRefused) {
    // name length 3 "abc" + 18 bytes of fields = 25 bytes.
    std::vector<u8> dir(25, 0);
    WriteU32LE(dir.data(), 3);
    dir[4] = 'a';
    dir[5] = 'b';
    dir[6] = 'c';
    WriteU32LE(dir.data() + 7, 11);
    WriteU16LE(dir.data() + 23, 0x4);
    PakFormat::Record record;
    u32 position = 0;
    ASSERT_TRUE(PakFormat::DecodeRecord(dir.data(), 25, &position, &record));
    EXPECT_EQ(position, 25u);
    EXPECT_EQ(record.offset, 11u);
    EXPECT_EQ(record.flags, 0x4);

    for (u32 size : {0u, 3u, 4u, 24u}) {
        position = 0;
        EXPECT_FALSE(PakFormat::DecodeRecord(dir.data(), size, &position, &record)) << size;
        EXPECT_EQ(position, 0u);
    }
    // A name length near 2^32 must not wrap the bound.
    WriteU32LE(dir.data(), 0xFFFFFFF0u);
    position = 0;
    EXPECT_FALSE(PakFormat::DecodeRecord(dir.data(), 25, &position, &record));
}

TEST(PakFormatTest, RecordOverridesAndLayout) {
    PackWriter writer(6);
    writer.AddFile("a", TextBytes("first"));
    PackWriter::EntryFields spec;
    spec.path = "b";
    spec.data = TextBytes("second");
    spec.offset = 0xFFFFFFF0u;
    spec.crc = 0;
    spec.flags = 0;
    writer.AddEntry(spec);
    const std::vector<u8> pack = writer.Build();
    ASSERT_EQ(writer.Layout().size(), 2u);
    EXPECT_EQ(writer.Layout()[0].recordOffset, PakFormat::kHeaderSize);
    EXPECT_EQ(writer.Layout()[0].dataOffset, writer.DataStart());
    EXPECT_EQ(writer.Layout()[1].dataOffset, writer.DataStart() + writer.Layout()[0].storedSize);

    PakFormat::Header header;
    ASSERT_TRUE(PakFormat::DecodeHeader(pack.data(), &header));
    std::vector<u8> dir(pack.begin() + PakFormat::kHeaderSize, pack.begin() + header.dataOffset);
    PakFormat::Scramble(dir.data(), static_cast<u32>(dir.size()), header.key, 0);
    u32 position = 0;
    PakFormat::Record record;
    ASSERT_TRUE(PakFormat::DecodeRecord(dir.data(), static_cast<u32>(dir.size()), &position, &record));
    ASSERT_TRUE(PakFormat::DecodeRecord(dir.data(), static_cast<u32>(dir.size()), &position, &record));
    EXPECT_EQ(record.offset, 0xFFFFFFF0u);
    EXPECT_EQ(record.crc, 0u);
    EXPECT_EQ(record.flags, 0);
    EXPECT_FALSE(PakFormat::RecordInDataArea(record, pack.size()));
}

TEST(PakFormatTest, PartFileNames) {
    EXPECT_EQ(PackWriter::PartFileName("app/native/KVRX_Low.vdk", 1), "app/native/KVRX_Low.s01");
    EXPECT_EQ(PackWriter::PartFileName("app/native/KVRX_Low.vdk", 9), "app/native/KVRX_Low.s09");
    EXPECT_EQ(PackWriter::PartFileName("app/native/KVRX_Low.vdk", 10), "app/native/KVRX_Low.s10");
    EXPECT_EQ(PackWriter::PartFileName("app/native/KVRX_Low.vdk", 23), "app/native/KVRX_Low.s23");
}

TEST(PakFormatTest, CorruptionHelpers) {
    std::vector<u8> bytes(8, 0);
    PackWriter::PatchU32(bytes, 1, 0x11223344u);
    EXPECT_EQ(bytes[1], 0x44);
    EXPECT_EQ(bytes[4], 0x11);
    PackWriter::FlipBytes(bytes, 6, 5);
    EXPECT_EQ(bytes[6], 0xFF);
    EXPECT_EQ(bytes[7], 0xFF);
    PackWriter::Truncate(bytes, 3);
    EXPECT_EQ(bytes.size(), 3u);
}

}  // namespace
