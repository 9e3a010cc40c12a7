/*
 * Builds pack images with PackWriter, opens them with PakFile and checks entry data, sizes,
 * lookups, log lines and refusals. The usual path is to add entries, build the bytes, write them
 * to disk or pass them as a memory block, open the pack, enable it and then read; until it is
 * enabled, lookups find nothing. CheckPackFile judges the same files without a PakFile object.
 * Damaged packs are made by flipping, patching or cutting a good image, or by overriding single
 * fields of one entry.
 */
#include "EngineCore/LowLevel/Core/Files/PakFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/FileManagerThread.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/PackWriter.h"
#include "support/TempDir.h"

namespace {

// GoogleTest builds a new fixture object for each test, so the folder and the recorded log start
// fresh every time. Within one test they are shared, which is why loops clear the log before they
// look for a message.
class PakFileTest : public ::testing::Test {
protected:
    // Calls without a name write to the same "pack.vdk" and replace the pack before it, so a test
    // that needs several packs side by side passes names. EXPECT is used because ASSERT would need
    // a function returning void.
    std::string Write(const std::vector<u8>& bytes, const std::string& name = "pack.vdk") {
        const std::string path = mDir.File(name);
        EXPECT_TRUE(WriteBytesToFile(path, bytes));
        return path;
    }

    bool Contains(const std::string& line) const { return mLog.Contains(line); }

    // The local block is destroyed on return, yet the tests go on reading from the pack.
    // OpenFromMemory therefore has to keep the bytes alive on its own.
    static bool OpenMemory(PakFile& pak, const std::vector<u8>& bytes, u32 base) {
        Buffer block;
        block.Append(static_cast<u32>(bytes.size()), bytes.data());
        return pak.OpenFromMemory(block, false, nullptr, "", base, nullptr);
    }

    // Start 0 with length 0 asks for the whole entry. The size passed out is that of the whole
    // unpacked entry, even if only a piece was requested, while the returned vector holds just the
    // bytes delivered.
    static std::vector<u8> Read(PakFile& pak, const char* path, bool* ok, u32* sizeOut = nullptr, u32 start = 0,
                                u32 length = 0) {
        Buffer bytes;
        u32 size = 0;
        *ok = pak.OpenFile(path, &bytes, &size, start, length);
        if (sizeOut != nullptr) {
            *sizeOut = size;
        }
        return std::vector<u8>(bytes.GetData(), bytes.GetData() + bytes.GetSize());
    }

    TempDir mDir;
    LogRecorder mLog;
};

TEST_F(PakFileTest, EveryVersionServesEveryEntryInEachMode) {
    const std::vector<u8> text = TextBytes("the main game file");
    const std::vector<u8> large = PatternBytes(200000, 1);
    const std::vector<u8> raw = PatternBytes(10000, 2);
    for (u8 version = 0; version <= 6; ++version) {
        // A base of 13 puts the pack at an odd position in its file, so an offset used without
        // adding the base would read the wrong bytes.
        for (u32 base : {0u, 13u}) {
            PackWriter writer(version);
            writer.SetBaseOffset(base);
            writer.AddFile("Games/Main.gam", text);
            writer.AddFile("Resources/Meshes/big.msh", large);
            writer.AddFile("Empty", {});
            // Raw storage is understood from version 4 on; RawEntryNeedsVersionFour shows how
            // version 3 fails on it.
            const bool hasRaw = version >= 4;
            if (hasRaw) {
                writer.AddFile("Music/raw.ogg", raw, PackWriter::Storage::kRaw);
            }
            const std::vector<u8> bytes = writer.Build();
            const std::string path = Write(bytes);
            // Mode 0 reads from the file on demand, mode 1 opens the file with the last argument
            // true so the pack is held in memory, and mode 2 is handed the bytes directly.
            for (int mode = 0; mode < 3; ++mode) {
                SCOPED_TRACE(testing::Message() << "version " << int(version) << " base " << base << " mode " << mode);
                PakFile pak;
                bool opened = false;
                if (mode == 2) {
                    opened = OpenMemory(pak, bytes, base);
                } else {
                    opened = pak.Open(path.c_str(), false, nullptr, "", base, nullptr, mode == 1);
                }
                ASSERT_TRUE(opened);
                pak.SetEnabled(true);
                EXPECT_EQ(pak.GetVersion(), version);
                bool ok = false;
                u32 size = 0;
                EXPECT_EQ(Read(pak, "Games/Main.gam", &ok, &size), text);
                EXPECT_TRUE(ok);
                EXPECT_EQ(size, text.size());
                EXPECT_EQ(Read(pak, "Resources/Meshes/big.msh", &ok, &size), large);
                EXPECT_TRUE(ok);
                EXPECT_EQ(Read(pak, "Empty", &ok), std::vector<u8>());
                EXPECT_TRUE(ok);
                if (hasRaw) {
                    EXPECT_EQ(Read(pak, "Music/raw.ogg", &ok, &size), raw);
                    EXPECT_TRUE(ok);
                    EXPECT_EQ(size, raw.size());
                }
                u32 stored = 0;
                u32 unpacked = 0;
                ASSERT_TRUE(pak.GetEntrySizes("Resources/Meshes/big.msh", &stored, &unpacked));
                EXPECT_EQ(unpacked, large.size());
                // The pattern data compresses, so the stored size must be the smaller one. This
                // would catch the two outputs being swapped.
                EXPECT_LT(stored, unpacked);
            }
        }
    }
    // The log is not cleared in this test, so the count covers all versions, bases and modes
    // together.
    EXPECT_EQ(mLog.CountPrefix("PakFile::OpenFile"), 0);
}

// Raw entries of up to 4,096 bytes are scrambled as compressed ones are:
// they read back whole, in every open mode, by pieces and into sized
// buffers.
TEST_F(PakFileTest, ShortRawEntriesReadBack) {
    for (u8 version : {4, 5, 6}) {
        PackWriter writer(version);
        // The sizes surround the 4,096-byte limit of the scrambling: nothing, one byte, one below,
        // exactly the limit and one above. At 4,097 the last byte is stored plain, so undoing one
        // byte too many would damage it.
        const std::vector<u32> sizes = {0, 1, 4095, 4096, 4097};
        for (u32 size : sizes) {
            writer.AddFile("raw" + std::to_string(size), PatternBytes(size, static_cast<u8>(size)),
                           PackWriter::Storage::kRaw);
        }
        const std::vector<u8> bytes = writer.Build();
        const std::string path = Write(bytes);
        for (int mode = 0; mode < 3; ++mode) {
            PakFile pak;
            ASSERT_TRUE(mode == 2 ? OpenMemory(pak, bytes, 0)
                                  : pak.Open(path.c_str(), false, nullptr, "", 0, nullptr, mode == 1));
            pak.SetEnabled(true);
            for (u32 size : sizes) {
                SCOPED_TRACE(testing::Message() << "version " << int(version) << " mode " << mode << " size " << size);
                const std::string name = "raw" + std::to_string(size);
                const std::vector<u8> expected = PatternBytes(size, static_cast<u8>(size));
                bool ok = false;
                u32 sizeOut = 0;
                EXPECT_EQ(Read(pak, name.c_str(), &ok, &sizeOut), expected);
                EXPECT_TRUE(ok);
                EXPECT_EQ(sizeOut, size);

                if (size > 0) {
                    // The worker's read (it is never asked for empty entries).
                    Buffer work;
                    Buffer destination;
                    ASSERT_TRUE(work.Reserve(size));
                    ASSERT_TRUE(destination.Reserve(size + 1));
                    PathBuffer entryPath;
                    ASSERT_TRUE(entryPath.Set(name.c_str()));
                    // The last two arguments, start 0 and length 0, request the whole entry, as
                    // they do with OpenFile.
                    EXPECT_TRUE(pak.ReadEntryInto(entryPath, &work, &destination, 0, 0));
                    EXPECT_EQ(std::vector<u8>(destination.GetData(), destination.GetData() + destination.GetSize()),
                              expected);
                }

                // Version 4 answers a piece request with the whole entry, so pieces are only tried
                // from version 5. Size 0 is left out because length 0 at start 0 means the whole
                // entry and not an empty piece.
                if (version >= 5 && size > 0) {
                    // One piece from the start: its first 4,096 bytes unscrambled.
                    EXPECT_EQ(Read(pak, name.c_str(), &ok, nullptr, 0, size), expected);
                    EXPECT_TRUE(ok);
                }
            }
        }
    }
    EXPECT_EQ(mLog.CountPrefix("PakFile::OpenFile"), 0);
}

TEST_F(PakFileTest, PiecesFromVersionFive) {
    const std::vector<u8> raw = PatternBytes(10000, 3);
    PackWriter writer(5);
    writer.AddFile("movie.mp4", raw, PackWriter::Storage::kRaw);
    PakFile pak;
    ASSERT_TRUE(pak.Open(Write(writer.Build()).c_str(), false, nullptr, "", 0, nullptr, false));
    pak.SetEnabled(true);

    // The first piece is unscrambled (only its first 4,096 bytes ever were
    // scrambled); a later piece is appended as stored.
    Buffer bytes;
    u32 size = 0;
    ASSERT_TRUE(pak.OpenFile("movie.mp4", &bytes, &size, 0, 6000));
    EXPECT_EQ(size, raw.size());
    ASSERT_EQ(bytes.GetSize(), 6000u);
    // Only 4,000 of the 100,000 bytes asked for exist after position 6,000, so the request is cut
    // to the end of the entry. Appended to the 6,000 bytes already there, they give the full
    // 10,000.
    ASSERT_TRUE(pak.OpenFile("movie.mp4", &bytes, &size, 6000, 100000));
    EXPECT_EQ(std::vector<u8>(bytes.GetData(), bytes.GetData() + bytes.GetSize()), raw);

    // A first piece restarts the destination.
    ASSERT_TRUE(pak.OpenFile("movie.mp4", &bytes, &size, 0, 100));
    EXPECT_EQ(std::vector<u8>(bytes.GetData(), bytes.GetData() + bytes.GetSize()),
              std::vector<u8>(raw.begin(), raw.begin() + 100));

    EXPECT_FALSE(pak.OpenFile("movie.mp4", &bytes, &size, 10000, 10));  // start at the end
    EXPECT_FALSE(pak.OpenFile("movie.mp4", &bytes, &size, 5, 0));       // empty later piece
    // Start 0 and length 0 would be a valid request for the whole entry, so it is the null
    // destination that is refused.
    EXPECT_FALSE(pak.OpenFile("movie.mp4", nullptr, &size, 0, 0));
}

TEST_F(PakFileTest, PieceRequestToVersionFourReadsWholeEntry) {
    const std::vector<u8> data = PatternBytes(5000, 4);
    PackWriter writer(4);
    writer.AddFile("a.bin", data);
    PakFile pak;
    ASSERT_TRUE(pak.Open(Write(writer.Build()).c_str(), false, nullptr, "", 0, nullptr, false));
    pak.SetEnabled(true);
    bool ok = false;
    u32 size = 0;
    // The request is for the first 100 bytes, but all 5,000 come back. A caller that reads in
    // pieces has to be ready for this with version 4 packs.
    EXPECT_EQ(Read(pak, "a.bin", &ok, &size, 0, 100), data);
    EXPECT_TRUE(ok);
    EXPECT_EQ(size, data.size());
}

TEST_F(PakFileTest, PathsMatchExactlyAndOnlyWhileEnabled) {
    PackWriter writer(6);
    writer.AddFile("Games/Main.gam", TextBytes("first"));
    writer.AddFile("Games/Main.gam", TextBytes("second copy"));
    PakFile pak;
    ASSERT_TRUE(pak.Open(Write(writer.Build()).c_str(), false, nullptr, "", 0, nullptr, false));
    // Two records were written under one name. The first one wins and the second is not counted.
    EXPECT_EQ(pak.GetEntryCount(), 1u);
    EXPECT_EQ(pak.HasFile("Games/Main.gam"), 0u);  // disabled
    pak.SetEnabled(true);
    EXPECT_NE(pak.HasFile("Games/Main.gam"), 0u);
    bool ok = false;
    EXPECT_EQ(Read(pak, "Games/Main.gam", &ok), TextBytes("first"));
    // Each text differs from the stored name in one way: a backslash, another case, a trailing
    // separator, a missing folder, or no text at all. None of these is normalized before the
    // lookup, so all of them miss.
    for (const char* miss : {"Games\\Main.gam", "games/Main.gam", "Games/Main.gam/", "Main.gam", ""}) {
        EXPECT_EQ(pak.HasFile(miss), 0u) << miss;
        Read(pak, miss, &ok);
        EXPECT_FALSE(ok) << miss;
    }
}

TEST_F(PakFileTest, RootPrefixedPathsFindTheSameEntry) {
    PackWriter writer(6);
    writer.AddFile("Games/Main.gam", TextBytes("game"));
    const std::string path = Write(writer.Build());
    // The root folder lives in the one Kernel instance that all tests share, so it is emptied
    // again further down.
    Kernel::GetInstance()->SetRootFolder(mDir.Path().c_str());
    PakFile pak;
    ASSERT_TRUE(pak.Open(path.c_str(), false, nullptr, "", 0, nullptr, false));
    pak.SetEnabled(true);
    // The lookup drops the root folder in front, which leaves "Games/Main.gam". HasFile must then
    // give the same value as for the short path, not just some non-zero one.
    const std::string rooted = mDir.Path().string() + "/Games/Main.gam";
    EXPECT_NE(pak.HasFile("Games/Main.gam"), 0u);
    EXPECT_EQ(pak.HasFile(rooted.c_str()), pak.HasFile("Games/Main.gam"));
    bool ok = false;
    EXPECT_EQ(Read(pak, rooted.c_str(), &ok), TextBytes("game"));
    EXPECT_TRUE(ok);
    // CheckPackFile retries a relative path under the root folder.
    EXPECT_TRUE(PakFile::CheckPackFile("pack.vdk", false, 0, true));
    // Without a root the relative name can only be found in the working folder, where this pack
    // does not lie. The same name was accepted two lines above, so the root alone makes the
    // difference.
    Kernel::GetInstance()->SetRootFolder("");
    EXPECT_FALSE(PakFile::CheckPackFile("pack.vdk", false, 0, true));
}

TEST_F(PakFileTest, PrimaryFlagsAndChecksums) {
    const std::vector<u8> same = TextBytes("same content in two places");
    for (u8 version : {5, 6}) {
        PackWriter writer(version);
        writer.AddFile("one", same);
        // The last argument stores flags of 0 for the second entry, so it is not marked primary in
        // version 6 either.
        writer.AddFile("two", same, PackWriter::Storage::kCompressed, 0);
        PackWriter::EntryFields zero;
        zero.path = "zero";
        zero.data = TextBytes("z");
        // An entry with a stored checksum of 0 is in the pack, yet HasFile answers 0 for it, the
        // same value as for a missing file.
        zero.crc = 0;
        writer.AddEntry(zero);
        PakFile pak;
        ASSERT_TRUE(pak.Open(Write(writer.Build()).c_str(), false, nullptr, "", 0, nullptr, false));
        pak.SetEnabled(true);
        EXPECT_NE(pak.HasFile("one"), 0u);
        EXPECT_EQ(pak.HasFile("zero"), 0u);
        bool ok = false;
        // Reading does not depend on the primary flag: "two" delivers its bytes although HasFile
        // answers 0 for it. A zero from HasFile is therefore no proof that OpenFile will fail.
        EXPECT_EQ(Read(pak, "two", &ok), same);
        EXPECT_TRUE(ok);
        // Up to version 5 the second copy of a content is not primary; from
        // version 6 the stored flags decide (here 0 as well).
        EXPECT_EQ(pak.HasFile("two"), 0u) << int(version);
    }
    // Version 6 keeps a stored primary flag on a duplicate.
    PackWriter writer(6);
    // Both entries have the same content and keep the default flags, so only the duplicate rule of
    // the older versions could hide the second one.
    writer.AddFile("one", same);
    writer.AddFile("two", same);
    PakFile pak;
    ASSERT_TRUE(pak.Open(Write(writer.Build()).c_str(), false, nullptr, "", 0, nullptr, false));
    pak.SetEnabled(true);
    EXPECT_NE(pak.HasFile("two"), 0u);
}

TEST_F(PakFileTest, RawEntryNeedsVersionFour) {
    const std::vector<u8> raw = PatternBytes(9000, 5);
    for (u8 version : {3, 4}) {
        PackWriter writer(version);
        writer.AddFile("raw.bin", raw, PackWriter::Storage::kRaw);
        PakFile pak;
        // The pack opens in both versions, because opening does not look at how an entry is
        // stored. The difference appears only when the entry is read.
        ASSERT_TRUE(pak.Open(Write(writer.Build()).c_str(), false, nullptr, "", 0, nullptr, false));
        pak.SetEnabled(true);
        mLog.Clear();
        bool ok = false;
        u32 size = 0;
        const std::vector<u8> got = Read(pak, "raw.bin", &ok, &size);
        if (version == 4) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(got, raw);
            EXPECT_EQ(size, raw.size());
        } else {
            // Version 3 does not hand out the raw bytes as they are; the read ends at the checksum
            // test and says so in the log.
            EXPECT_FALSE(ok);
            EXPECT_TRUE(Contains("PakFile::OpenFile : Open file CRC Check failed"));
        }
    }
}

TEST_F(PakFileTest, CorruptCompressedDataFailsToDecompress) {
    for (u8 version : {1, 3}) {
        PackWriter writer(version);
        PackWriter::EntryFields spec;
        spec.path = "bad";
        // The entry claims 3,000 unpacked bytes, but 200 unrelated bytes are stored in their
        // place. The checksum matches those 200 bytes, so the read gets past that test and fails
        // in the decompression step.
        spec.data = PatternBytes(3000, 6);
        spec.stored = PatternBytes(200, 7);  // checksummed, but no valid stream
        writer.AddEntry(spec);
        PakFile pak;
        ASSERT_TRUE(pak.Open(Write(writer.Build()).c_str(), false, nullptr, "", 0, nullptr, false));
        pak.SetEnabled(true);
        // Without clearing, the message from the version 1 pass would also satisfy the check for
        // version 3.
        mLog.Clear();
        bool ok = true;
        Read(pak, "bad", &ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(Contains("PakFile::OpenFile : decompression failed, file has been corrupted")) << int(version);
    }
}

TEST_F(PakFileTest, GameNameLogAndClose) {
    PackWriter writer(6);
    writer.AddFile("Plugins/KVRX/Manifest.xml", TextBytes("<m/>"));
    writer.AddFile("Gam.gam", TextBytes("too short"));
    writer.AddFile("Games/Main.gam", TextBytes("game"));
    writer.AddFile("Games/Other.gam", TextBytes("later"));
    const std::string path = Write(writer.Build());
    PakFile pak;
    // The text goes in as the folder to search and comes out as the name found. "Games/Main.gam"
    // loses the six characters of "Games/" and the four of ".gam", which leaves "Main". "Gam.gam"
    // lies outside the folder, and "Games/Other.gam" comes too late, as the first match stays.
    String game("Games/");
    String plugins("plugins/");
    ASSERT_TRUE(pak.Open(path.c_str(), false, &game, "gam", 0, &plugins, false));
    EXPECT_STREQ(game.GetText(), "Main");
    EXPECT_STREQ(plugins.GetText(), "plugins/Plugins/");  // the manifest is invalid
    EXPECT_TRUE(Contains("Found entry for : Main"));
    // The manifest is counted although its content is not valid, so this number says nothing about
    // usable plug-ins.
    EXPECT_EQ(pak.GetManifestCount(), 1u);

    mLog.Clear();
    pak.Close();
    ASSERT_EQ(mLog.Lines().size(), 1u);
    EXPECT_EQ(mLog.Lines()[0].text, "Closed PAK '" + path + "'");
    EXPECT_EQ(mLog.Lines()[0].category, 0u);
    // Enabling the pack first rules out the disabled state as the reason for the miss: closing has
    // dropped the entries themselves.
    pak.SetEnabled(true);
    EXPECT_EQ(pak.HasFile("Games/Main.gam"), 0u);

    // A pack in memory has no stream: Close logs nothing.
    PakFile memory;
    ASSERT_TRUE(memory.Open(path.c_str(), false, nullptr, "", 0, nullptr, true));
    mLog.Clear();
    memory.Close();
    EXPECT_TRUE(mLog.Lines().empty());
}

TEST_F(PakFileTest, DirectoryCheckByVersion) {
    // With fixedKey the writer stores a given key in place of the computed one. The two alternate
    // flags choose the base of the check on the writing and on the reading side separately, so
    // that they can disagree.
    struct Case {
        u8 version;
        bool fixedKey;
        bool writerAlternate;
        bool readerAlternate;
        bool opens;
    };
    // Versions 0 and 1 open even with an arbitrary key. From version 2 the key has to fit the
    // directory, and it fits only if writer and reader use the same base: both alternate opens,
    // one alone does not.
    const Case cases[] = {
        {0, true, false, false, true},  {1, true, false, false, true},  {2, true, false, false, false},
        {2, false, false, false, true}, {2, false, true, true, true},   {2, false, true, false, false},
        {6, false, false, true, false}, {6, true, false, false, false},
    };
    for (const Case& c : cases) {
        PackWriter writer(c.version);
        writer.AddFile("a", TextBytes("x"));
        writer.SetAlternateCheckBase(c.writerAlternate);
        if (c.fixedKey) {
            writer.SetFixedKey(0x12345678u);
        }
        const std::string path = Write(writer.Build());
        PakFile pak;
        EXPECT_EQ(pak.Open(path.c_str(), c.readerAlternate, nullptr, "", 0, nullptr, false), c.opens) << int(c.version);
        // CheckPackFile must reach the same verdict as Open on the same file, for accepted and
        // refused packs alike.
        EXPECT_EQ(PakFile::CheckPackFile(path.c_str(), c.readerAlternate, 0, true), c.opens) << int(c.version);
    }
}

TEST_F(PakFileTest, EmptyPackOpens) {
    PackWriter writer(6);
    PakFile pak;
    String plugins("plugins/");
    String game("Games/");
    ASSERT_TRUE(pak.Open(Write(writer.Build()).c_str(), false, &game, "gam", 0, &plugins, false));
    pak.SetEnabled(true);
    EXPECT_EQ(pak.GetEntryCount(), 0u);
    EXPECT_EQ(pak.HasFile("a"), 0u);
    // The two texts behave differently when nothing is found: the plug-in text is emptied, while
    // the game text keeps the folder it came with.
    EXPECT_TRUE(plugins.IsEmpty());  // no plug-in in the pack
    EXPECT_STREQ(game.GetText(), "Games/");
}

TEST_F(PakFileTest, CheckPackFileStreamsLargeDirectories) {
    // About 700 KiB of directory: records cross the 512 KiB chunk edge.
    PackWriter writer(6);
    const std::string longName(3000, 'n');
    // 240 names of at least 3,000 characters come to more than 720,000 bytes, against a chunk of
    // 524,288. The assertion on DirectorySize keeps the test honest: with a smaller directory no
    // record would cross the edge, and the checks below would pass without testing it.
    for (int i = 0; i < 240; ++i) {
        writer.AddFile(longName + std::to_string(i), TextBytes("entry " + std::to_string(i)));
    }
    writer.AddFile("raw.bin", PatternBytes(9000, 8), PackWriter::Storage::kRaw);
    std::vector<u8> pack = writer.Build();
    ASSERT_GT(writer.DirectorySize(), 512u * 1024u);
    const std::string path = Write(pack);
    EXPECT_TRUE(PakFile::CheckPackFile(path.c_str(), false, 0, true));
    PakFile pak;
    EXPECT_TRUE(pak.Open(path.c_str(), false, nullptr, "", 0, nullptr, false));

    std::vector<u8> flipped = pack;
    // One bit changes in the data of a single entry, while the directory stays intact. The check
    // fails with the last argument true and passes with false, so that flag decides whether entry
    // data is verified.
    PackWriter::FlipBytes(flipped, writer.Layout()[100].dataOffset, 1, 0x01);
    const std::string flippedPath = Write(flipped, "flipped.vdk");
    EXPECT_FALSE(PakFile::CheckPackFile(flippedPath.c_str(), false, 0, true));
    EXPECT_TRUE(PakFile::CheckPackFile(flippedPath.c_str(), false, 0, false));

    std::vector<u8> directory = pack;
    // This flip hits a directory record and not entry data, so it is caught even with data checks
    // switched off.
    PackWriter::FlipBytes(directory, writer.Layout()[200].recordOffset + 10, 1, 0x01);
    EXPECT_FALSE(PakFile::CheckPackFile(Write(directory, "dir.vdk").c_str(), false, 0, false));

    // A base offset in front of the pack.
    PackWriter based(5);
    // The reader has to name the same 100 bytes as the writer. With base 0 it would take the bytes
    // in front of the pack for its header.
    based.SetBaseOffset(100);
    based.AddFile("a", TextBytes("x"));
    const std::string basedPath = Write(based.Build(), "based.vdk");
    EXPECT_TRUE(PakFile::CheckPackFile(basedPath.c_str(), false, 100, true));
    EXPECT_FALSE(PakFile::CheckPackFile(basedPath.c_str(), false, 0, true));
    EXPECT_FALSE(PakFile::CheckPackFile(mDir.File("missing.vdk").c_str(), false, 0, true));
    EXPECT_FALSE(PakFile::CheckPackFile("", false, 0, true));
}

// Two names with one CRC-32 key.
const char kSharedKeyA[] = "Textures/t29685295.tga";
const char kSharedKeyB[] = "Textures/t32060020.tga";

TEST_F(PakFileTest, NamesSharingAKeyAreFoundByPath) {
    // The whole test rests on this collision. If the key function changed and the names no longer
    // met, the lookups below would pass without proving anything.
    ASSERT_EQ(PackPathKey(kSharedKeyA), PackPathKey(kSharedKeyB));
    for (u8 version : {1, 4, 6}) {
        // Both orders are tried, since a lookup that simply took the first entry with the key
        // would be right for one of the two names.
        for (bool bFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << "version " << int(version) << (bFirst ? ", b first" : ""));
            PackWriter writer(version);
            writer.AddFile("other.bin", TextBytes("other"));
            writer.AddFile(bFirst ? kSharedKeyB : kSharedKeyA, TextBytes(bFirst ? "bee" : "ay"));
            writer.AddFile(bFirst ? kSharedKeyA : kSharedKeyB, TextBytes(bFirst ? "ay" : "bee"));
            const std::vector<u8> bytes = writer.Build();
            mLog.Clear();
            PakFile file;
            ASSERT_TRUE(file.Open(Write(bytes).c_str(), false, nullptr, "", 0, nullptr, false));
            // The warning names the entry that was added second, because it is the one that meets
            // a key already in use. It is counted before the memory pack is opened, which might
            // log it again.
            EXPECT_EQ(mLog.CountPrefix(std::string("PakFile : '") + (bFirst ? kSharedKeyA : kSharedKeyB) +
                                       "' shares its key"),
                      1);
            PakFile memory;
            ASSERT_TRUE(OpenMemory(memory, bytes, 0));
            for (PakFile* pak : {&file, &memory}) {
                pak->SetEnabled(true);
                EXPECT_EQ(pak->GetEntryCount(), 3u);
                bool ok = false;
                EXPECT_EQ(Read(*pak, kSharedKeyA, &ok), TextBytes("ay"));
                EXPECT_TRUE(ok);
                EXPECT_EQ(Read(*pak, kSharedKeyB, &ok), TextBytes("bee"));
                EXPECT_TRUE(ok);
                // The values differ although the path keys are equal, so HasFile does not simply
                // return the path key.
                EXPECT_NE(pak->HasFile(kSharedKeyA), pak->HasFile(kSharedKeyB));
                u32 stored = 0;
                u32 unpacked = 0;
                EXPECT_TRUE(pak->GetEntrySizes(kSharedKeyB, &stored, &unpacked));
                // "bee" has three bytes and "ay" two, so the unpacked size tells which of the two
                // entries was found.
                EXPECT_EQ(unpacked, 3u);
                // By key alone: the first name in directory order.
                const PakEntry* first = pak->FindEntry(PackPathKey(kSharedKeyA));
                ASSERT_NE(first, nullptr);
                EXPECT_STREQ(first->path, bFirst ? kSharedKeyB : kSharedKeyA);
            }
        }
    }
}

// A path whose key matches an entry of another name is not that entry.
TEST_F(PakFileTest, KeyMatchWithAnotherPathIsAMiss) {
    PackWriter writer(6);
    writer.AddFile(kSharedKeyA, TextBytes("ay"));
    writer.AddFile("Games/Main.gam", TextBytes("game"));
    writer.AddFile("Games/Main.gam", TextBytes("copy"));  // the same name again: dropped quietly
    mLog.Clear();
    PakFile pak;
    ASSERT_TRUE(pak.Open(Write(writer.Build()).c_str(), false, nullptr, "", 0, nullptr, false));
    // A repeated name is no collision between different paths, so dropping it must not set off the
    // shared key warning.
    EXPECT_EQ(mLog.CountPrefix("PakFile : "), 0);
    pak.SetEnabled(true);
    // Three files were added, but the second "Games/Main.gam" was dropped.
    EXPECT_EQ(pak.GetEntryCount(), 2u);
    EXPECT_NE(pak.HasFile(kSharedKeyA), 0u);
    // The key of this path leads to the entry of the other name, and only the comparison of the
    // full path turns it away. Without that step the caller would get the wrong file.
    EXPECT_EQ(pak.HasFile(kSharedKeyB), 0u);
    bool ok = true;
    Read(pak, kSharedKeyB, &ok);
    EXPECT_FALSE(ok);
    u32 stored = 0;
    u32 unpacked = 0;
    EXPECT_FALSE(pak.GetEntrySizes(kSharedKeyB, &stored, &unpacked));
    EXPECT_EQ(Read(pak, "Games/Main.gam", &ok), TextBytes("game"));
}

// Offset + stored size past 4 GiB wraps to a small number in 32 bits: the
// entry lies outside the data area and the pack is refused.
TEST_F(PakFileTest, EntryEndPast32BitsIsRefused) {
    PackWriter writer(6);
    // This filler gives the data area at least 4,096 bytes, so that the wrapped end of the next
    // entry falls inside it.
    writer.AddFile("big.bin", PatternBytes(4096, 7), PackWriter::Storage::kRaw);
    PackWriter::EntryFields spec;
    spec.path = "wrap.bin";
    spec.data = TextBytes("wrap");
    spec.offset = 0xFFFFFF00u;
    spec.storedSize = 0x200u;  // end 0x1'0000'0100
    writer.AddEntry(spec);
    const std::vector<u8> bytes = writer.Build();
    // 0xFFFFFF00 + 0x200 is 0x100000100, which leaves 0x100 = 256 in 32 bits. The assertion
    // confirms that 256 lies inside the data area, so a check done in 32 bits would accept the
    // entry and only a wider sum can refuse it.
    ASSERT_LE(static_cast<u32>(*spec.offset + *spec.storedSize), bytes.size() - writer.DataStart());
    const std::string path = Write(bytes);
    PakFile pak;
    EXPECT_FALSE(pak.Open(path.c_str(), false, nullptr, "", 0, nullptr, false));
    PakFile memory;
    EXPECT_FALSE(OpenMemory(memory, bytes, 0));
    // The entry is refused even without data checks, so its bounds are tested as part of the
    // directory.
    EXPECT_FALSE(PakFile::CheckPackFile(path.c_str(), false, 0, false));
}

TEST_F(PakFileTest, MalformedPacksAreRefused) {
    PackWriter good(6);
    good.AddFile("Games/Main.gam", TextBytes("game"));
    good.AddFile("b", TextBytes("bee"));
    const std::vector<u8> base = good.Build();
    const u32 directoryEnd = good.DataStart();

    struct Case {
        const char* name;
        std::vector<u8> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"24 bytes", std::vector<u8>(base.begin(), base.begin() + 24)});
    {
        std::vector<u8> b = base;
        PackWriter::PatchU32(b, PackWriter::kFormatField, 7);
        cases.push_back({"format word", b});
    }
    // 0 and 24 lie before the end of the directory, so entry data would overlap the records. The
    // other two lie beyond the end of the file.
    for (u32 offset : {0u, 24u, directoryEnd + 100000u, 0xFFFFFFFFu}) {
        std::vector<u8> b = base;
        PackWriter::PatchU32(b, PackWriter::kDataOffsetField, offset);
        cases.push_back({"data offset", b});
    }
    // 3 is one more than the two records present. The larger counts would overflow 32 bits when
    // multiplied by a record size, and 0x80000000 becomes negative if taken as signed, so a
    // careless size test could let them through.
    for (u32 count : {3u, 0x80000000u, 0xFFFFFFFFu}) {
        std::vector<u8> b = base;
        PackWriter::PatchU32(b, PackWriter::kCountField, count);
        cases.push_back({"entry count", b});
    }
    {
        std::vector<u8> b = base;
        // The cut falls three bytes before the data starts, so the directory itself is incomplete.
        PackWriter::Truncate(b, directoryEnd - 3);
        cases.push_back({"truncated directory", b});
    }
    {
        std::vector<u8> b = base;
        // A single missing byte is enough: the entry that ends the data area now reaches past the
        // end of the file.
        PackWriter::Truncate(b, b.size() - 1);
        cases.push_back({"truncated data", b});
    }
    // Records with bad fields, under a valid key.
    struct RecordCase {
        const char* name;
        std::optional<u32> nameLength, offset, storedSize, unpackedSize;
    };
    // An offset of 1,000 needs no overflow to be wrong, as the data area holds only a few bytes.
    // The unpacked cap case is 1,073,741,825, one byte above 1 GiB, and would otherwise let a tiny
    // record demand a huge allocation.
    const RecordCase records[] = {
        {"name length", 0xFFFFFFF0u, {}, {}, {}},     {"name past directory", 200u, {}, {}, {}},
        {"offset overflow", {}, 0xFFFFFFF0u, {}, {}}, {"size overflow", {}, {}, 0xFFFFFFF0u, {}},
        {"outside data", {}, 1000u, {}, {}},          {"unpacked cap", {}, {}, {}, (1u << 30) + 1u},
    };
    for (const RecordCase& r : records) {
        PackWriter writer(6);
        // A sound entry comes first, so the reader has to go on checking after a record that
        // passed.
        writer.AddFile("a", TextBytes("aaaa"));
        PackWriter::EntryFields spec;
        spec.path = "b";
        spec.data = TextBytes("bee");
        spec.nameLength = r.nameLength;
        spec.offset = r.offset;
        spec.storedSize = r.storedSize;
        spec.unpackedSize = r.unpackedSize;
        writer.AddEntry(spec);
        cases.push_back({r.name, writer.Build()});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.bytes);
        PakFile pak;
        EXPECT_FALSE(pak.Open(path.c_str(), false, nullptr, "", 0, nullptr, false));
        PakFile memory;
        EXPECT_FALSE(OpenMemory(memory, c.bytes, 0));
        // What Open refuses, the check refuses too.
        EXPECT_FALSE(PakFile::CheckPackFile(path.c_str(), false, 0, false));
        EXPECT_FALSE(PakFile::CheckPackFile(path.c_str(), false, 0, true));
    }
    PakFile pak;
    EXPECT_FALSE(pak.Open("", false, nullptr, "", 0, nullptr, false));
    EXPECT_FALSE(pak.Open(mDir.File("missing").c_str(), false, nullptr, "", 0, nullptr, false));
    // A base equal to the size of the block leaves no bytes at all for the pack.
    EXPECT_FALSE(OpenMemory(pak, base, static_cast<u32>(base.size())));
}

// No path names a record without a name: such a record is damaged, and the
// pack is refused in every mode, as for any other damaged record.
TEST_F(PakFileTest, RecordsWithEmptyNamesAreRefused) {
    for (u8 version : {4, 5, 6}) {
        SCOPED_TRACE(static_cast<int>(version));
        PackWriter writer(version);
        writer.AddFile("a", TextBytes("aaaa"));
        // The path is never set and stays empty. The other fields are given harmless values, so
        // that the missing name is the only reason left for a refusal.
        PackWriter::EntryFields blank;
        blank.storage = PackWriter::Storage::kRaw;
        blank.flags = 0;
        blank.crc = 0;
        blank.offset = 0;
        for (int i = 0; i < 3000; ++i) {
            writer.AddEntry(blank);
        }
        const std::vector<u8> bytes = writer.Build();
        const std::string path = Write(bytes);
        mLog.Clear();
        PakFile pak;
        EXPECT_FALSE(pak.Open(path.c_str(), false, nullptr, "", 0, nullptr, false));
        // Records are counted from 0: "a" is record 0, so the first blank one is record 1.
        EXPECT_TRUE(Contains("PakFile : record 1 of '" + path + "' has an empty name"));
        PakFile inMemory;
        EXPECT_FALSE(inMemory.Open(path.c_str(), false, nullptr, "", 0, nullptr, true));
        PakFile block;
        EXPECT_FALSE(OpenMemory(block, bytes, 0));
        // A pack opened from a block has no path, which leaves the quotes in the message empty.
        EXPECT_TRUE(Contains("PakFile : record 1 of '' has an empty name"));
        EXPECT_FALSE(PakFile::CheckPackFile(path.c_str(), false, 0, false));
        EXPECT_FALSE(PakFile::CheckPackFile(path.c_str(), false, 0, true));
    }
}

}  // namespace

namespace {

// The worker's read into buffers it sized: never grows them, refuses what
// does not fit.
TEST_F(PakFileTest, ReadEntryIntoStaysInsideSizedBuffers) {
    const std::vector<u8> text = PatternBytes(3000, 4);
    const std::vector<u8> raw = PatternBytes(6000, 5);
    for (u8 version : {2, 4, 6}) {
        SCOPED_TRACE(testing::Message() << "version " << int(version));
        PackWriter writer(version);
        writer.AddFile("a.bin", text);
        if (version >= 4) {
            writer.AddFile("raw.bin", raw, PackWriter::Storage::kRaw);
        }
        PakFile pak;
        ASSERT_TRUE(pak.Open(Write(writer.Build()).c_str(), false, nullptr, "", 0, nullptr, false));
        pak.SetEnabled(true);
        u32 stored = 0;
        u32 unpacked = 0;
        // These two sizes are what a caller needs to prepare its buffers: the stored size for the
        // work buffer and the unpacked size for the destination. The cases below use them exactly,
        // then one byte less.
        ASSERT_TRUE(pak.GetEntrySizes("a.bin", &stored, &unpacked));

        struct Case {
            const char* path;
            u32 workCapacity;
            u32 destinationCapacity;
            u32 start;
            bool ok;
        };
        const Case cases[] = {
            {"a.bin", stored, unpacked, 0, true},        {"a.bin", stored - 1, unpacked, 0, false},  // work too small
            {"a.bin", stored, unpacked - 1, 0, false},   // destination too small
            {"a.bin", stored, unpacked, stored, false},  // start past the entry
            {"missing.bin", stored, unpacked, 0, false},
        };
        for (const Case& c : cases) {
            PathBuffer path;
            ASSERT_TRUE(path.Set(c.path));
            Buffer work;
            Buffer destination;
            ASSERT_TRUE(work.SetCapacity(c.workCapacity));
            ASSERT_TRUE(destination.SetCapacity(c.destinationCapacity));
            // The stray byte shows that the destination is reset either way: on success the result
            // holds no "z" in front, and on failure the size is 0, so old content cannot pass for
            // a result.
            destination.Append(1, "z");
            EXPECT_EQ(pak.ReadEntryInto(path, &work, &destination, c.start, 0), c.ok) << c.workCapacity;
            // The capacities must be the same afterwards, also when the read failed. Growing a
            // buffer that is too small would make the read succeed, but break the promise to stay
            // within the sizes given.
            EXPECT_EQ(work.GetCapacity(), c.workCapacity);
            EXPECT_EQ(destination.GetCapacity(), c.destinationCapacity);
            if (c.ok) {
                EXPECT_EQ(std::vector<u8>(destination.GetData(), destination.GetData() + destination.GetSize()), text);
            } else {
                EXPECT_EQ(destination.GetSize(), 0u);
            }
        }
        if (version >= 4) {
            PathBuffer path;
            ASSERT_TRUE(path.Set("raw.bin"));
            Buffer work;
            Buffer destination;
            // For a raw entry the stored and unpacked sizes are equal, so both buffers get the
            // same 6,000 bytes and neither has one to spare.
            ASSERT_TRUE(work.SetCapacity(static_cast<u32>(raw.size())));
            ASSERT_TRUE(destination.SetCapacity(static_cast<u32>(raw.size())));
            ASSERT_TRUE(pak.ReadEntryInto(path, &work, &destination, 0, 0));
            EXPECT_EQ(std::vector<u8>(destination.GetData(), destination.GetData() + destination.GetSize()), raw);
        }
    }
    // Nothing is logged, even for a damaged entry.
    PackWriter writer(6);
    writer.AddFile("a.bin", text);
    std::vector<u8> bytes = writer.Build();
    // The flip lies inside the entry's stored data and leaves the directory alone. Open therefore
    // still accepts the pack, and the damage shows only when the entry is read.
    PackWriter::FlipBytes(bytes, writer.Layout()[0].dataOffset + 5, 2);
    PakFile pak;
    ASSERT_TRUE(pak.Open(Write(bytes, "bad.vdk").c_str(), false, nullptr, "", 0, nullptr, false));
    pak.SetEnabled(true);
    // Lines logged while opening must not count, as only the read has to be silent. The same kind
    // of damage makes OpenFile write a message, so a caller of ReadEntryInto has nothing but the
    // return value to go by.
    mLog.Clear();
    PathBuffer path;
    ASSERT_TRUE(path.Set("a.bin"));
    Buffer work;
    Buffer destination;
    ASSERT_TRUE(work.SetCapacity(writer.Layout()[0].storedSize));
    ASSERT_TRUE(destination.SetCapacity(static_cast<u32>(text.size())));
    EXPECT_FALSE(pak.ReadEntryInto(path, &work, &destination, 0, 0));
    EXPECT_TRUE(mLog.Lines().empty());
}

TEST(PathBufferTest, RefusesTextsThatDoNotFit) {
    PathBuffer path;
    EXPECT_STREQ(path.GetText(), "");
    // The capacity includes the terminating zero, so the longest text is one character shorter.
    const std::string longest(PathBuffer::kCapacity - 1, 'a');
    EXPECT_TRUE(path.Set("keep"));
    // A text of kCapacity characters is one too long. It is refused as a whole, not cut, and the
    // earlier text stays in place.
    EXPECT_FALSE(path.Set(std::string(PathBuffer::kCapacity, 'b').c_str()));
    EXPECT_STREQ(path.GetText(), "keep");
    // This text would fit alone, but not behind the four characters of "keep". Append has to test
    // the sum of both lengths before it writes anything.
    EXPECT_FALSE(path.Append(longest.c_str()));
    EXPECT_STREQ(path.GetText(), "keep");
    EXPECT_TRUE(path.Set(longest.c_str()));
    EXPECT_EQ(path.GetTextLength(), PathBuffer::kCapacity - 1);
    // The buffer is now full to the last character, so one more is refused, while adding an empty
    // text still succeeds.
    EXPECT_FALSE(path.Append("x"));
    EXPECT_TRUE(path.Append(""));
}

}  // namespace
