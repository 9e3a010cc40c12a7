/*
 * Drives File through real files in a temporary folder and checks both what its writers leave on
 * disk and what its readers hand back. The stored fields carry no tags, so a reader has to ask for
 * them in the order they were written, in the same mode, with the text delimiter in between. Most
 * read tests put hand-made bytes on disk through the fixture's OpenOver and then check value,
 * position and overrun flag together. The open and close hooks and the Kernel root folder are
 * shared by the whole process, so whatever a test sets there has to be put back before the next
 * one runs.
 */
#include "EngineCore/LowLevel/Core/Files/File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "support/ByteHelpers.h"
#include "support/DecimalCommaLocale.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"
#include "support/TempDir.h"

namespace {

class FileTest : public ::testing::Test {
protected:
    // The hooks are static and the hook test hands them a pointer to a local HookState. Clearing
    // them here, which gtest does even after a failed ASSERT, keeps a later test from calling into
    // a dead object.
    void TearDown() override {
        File::SetOpenHook(nullptr, nullptr);
        File::SetCloseHook(nullptr, nullptr);
    }

    // Opens a file over the given bytes in memory (through a disk file).
    void OpenOver(File& file, const std::string& bytes, u8 binary, const char* delimiters = " ") {
        // Every call uses the same file name, and tests call this repeatedly on one File without
        // Close. That works because a finished open is replaced by the next one; an open still
        // waiting for pieces would be kept instead.
        const std::string path = mDir.Write("in.bin", bytes);
        // A failing ASSERT returns from this helper only; the calling test runs on with whatever
        // state the file is in.
        ASSERT_TRUE(file.OpenForRead(path.c_str(), binary, delimiters, 1, 0, 0));
    }

    TempDir mDir;
    LogRecorder mLog;
};

// Writes every typed field, closes, reads it back: both modes.
TEST_F(FileTest, TypedFieldsRoundTripInBothModes) {
    // The float fields are exact in binary and need at most three decimals, which is what the text
    // writer prints. That is why exact comparison works in text mode too; a value such as 0.0625
    // would come back changed.
    const Vector2 v2{1.5f, -2.25f};
    const Vector3 v3{0.125f, 100.0f, -7.5f};
    const Vector4 v4{1.0f, 2.0f, 3.0f, -4.0f};
    const u8 color[4] = {0x10, 0xFF, 0x00, 0x80};
    const u16 shorts[8] = {0, 1, 255, 256, 1000, 40000, 65535, 7};
    const MaterialLayerInfo layer = {200, 3, 513, {0.5f, -1.0f, 2.0f, 3.25f}};
    std::vector<u8> block(5000);
    // Values cycle through 0 to 12, and 5000 is not a multiple of 13 (the last byte is 7), so lost
    // or shifted bytes show up in the final comparison.
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<u8>(i % 13);
    }
    for (u8 binary : {1, 0}) {
        SCOPED_TRACE(binary != 0 ? "binary" : "text");
        const std::string path = mDir.File(binary != 0 ? "typed.bin" : "typed.txt");
        File out;
        ASSERT_TRUE(out.OpenForWrite(path.c_str(), binary, 64));
        // Text fields are separated by the delimiter.
        auto gap = [&] {
            if (binary == 0) {
                out.WriteInt8(' ');
            }
        };
        out.WriteUInt8(250);
        gap();
        out.WriteInt16(-12345);
        gap();
        out.WriteUInt16(54321);
        gap();
        out.WriteInt32(-2000000000);
        gap();
        out.WriteUInt32(4000000000u);
        gap();
        out.WriteFloat(-3.5f);
        gap();
        out.WriteVector2(v2);
        gap();
        out.WriteVector3(v3);
        gap();
        out.WriteVector4(v4);
        gap();
        out.WriteColor(color);
        gap();
        out.WriteUInt16Array8(shorts);
        gap();
        out.WriteMaterialLayerInfo(layer);
        gap();
        out.WriteString("hello");
        gap();
        // In text mode the empty string leaves no bytes, so the compressed block begins right
        // after the space that ends "hello". No gap follows, because the block has to start
        // exactly where the reader stands.
        out.WriteString("");
        out.WriteCompressed(block.data(), 1, static_cast<u32>(block.size()));
        out.Close();
        EXPECT_TRUE(mLog.Lines().empty());

        File in;
        ASSERT_TRUE(in.OpenForRead(path.c_str(), binary, " ", 1, 0, 0));
        EXPECT_EQ(in.ReadUInt8(), 250);
        EXPECT_EQ(in.ReadInt16(), -12345);
        EXPECT_EQ(in.ReadUInt16(), 54321);
        EXPECT_EQ(in.ReadInt32(), -2000000000);
        EXPECT_EQ(in.ReadUInt32(), 4000000000u);
        EXPECT_EQ(in.ReadFloat(), -3.5f);
        const Vector2 r2 = in.ReadVector2();
        EXPECT_EQ(r2.x, v2.x);
        EXPECT_EQ(r2.y, v2.y);
        const Vector3 r3 = in.ReadVector3();
        EXPECT_EQ(r3.z, v3.z);
        EXPECT_EQ(r3.x, v3.x);
        const Vector4 r4 = in.ReadVector4();
        EXPECT_EQ(r4.w, v4.w);
        u8 rc[4] = {};
        in.ReadColor(rc);
        EXPECT_EQ(std::memcmp(rc, color, 4), 0);
        u16 rs[8] = {};
        in.ReadUInt16Array8(rs);
        EXPECT_EQ(std::memcmp(rs, shorts, sizeof(rs)), 0);
        MaterialLayerInfo rl = {};
        in.ReadMaterialLayerInfo(&rl);
        EXPECT_EQ(rl.first, layer.first);
        EXPECT_EQ(rl.second, layer.second);
        EXPECT_EQ(rl.flags, layer.flags);
        EXPECT_EQ(rl.values[3], layer.values[3]);
        String s;
        in.ReadString(s);
        EXPECT_STREQ(s.GetText(), "hello");
        // Only binary stores a count for the empty string. A text read here would take its
        // characters from the compressed block and spoil the read that follows.
        if (binary != 0) {
            in.ReadString(s);
            EXPECT_TRUE(s.IsEmpty());
        }
        std::vector<u8> back(block.size());
        EXPECT_TRUE(in.ReadCompressed(back.data(), 1, static_cast<u32>(back.size())));
        EXPECT_EQ(back, block);
        // Ending exactly at the buffer size shows that the readers together consumed what the
        // writers produced, no more and no less.
        EXPECT_EQ(in.GetPosition(), in.GetBuffer().GetSize());
        EXPECT_FALSE(in.HasOverrun());
    }
}

TEST_F(FileTest, BinaryLayoutIsLittleEndian) {
    const std::string path = mDir.File("le.bin");
    File out;
    ASSERT_TRUE(out.OpenForWrite(path.c_str(), 1, 0));
    out.WriteUInt32(0x11223344u);
    out.WriteUInt16(0xA1B2);
    out.WriteString("ab");
    out.WriteData(nullptr, 1, 4);  // nothing
    out.Close();
    // The 12 bytes are 4 for the u32, 2 for the u16, a 4-byte count of 2, and "ab" with no
    // terminator. The length is passed because the text holds zero bytes, and "ab" is a separate
    // literal because a and b are hex digits and would otherwise join the \x00 escape.
    EXPECT_EQ(TempDir::Read(path), std::string("\x44\x33\x22\x11\xB2\xA1\x02\x00\x00\x00"
                                               "ab",
                                               12));
}

TEST_F(FileTest, TextWritersWriteDecimal) {
    const std::string path = mDir.File("t.txt");
    File out;
    ASSERT_TRUE(out.OpenForWrite(path.c_str(), 0, 0));
    out.WriteUInt8(0);
    out.WriteInt8(0);  // a character: nothing for 0
    out.WriteInt8('x');
    out.WriteUInt16(300);
    out.WriteInt16(-5);
    out.WriteFloat(1.0f);
    out.WriteVector2({1.0f, 2.0f});
    out.WriteString("");
    out.Close();
    // Nothing is inserted between fields: "0", nothing, "x", "300", "-5", "1.000", then "1.000
    // 2.000". Only the parts of a vector get a space of their own, so callers have to write
    // delimiters between fields themselves.
    EXPECT_EQ(TempDir::Read(path), "0x300-51.0001.000 2.000");
}

TEST_F(FileTest, NextChunkFitsInsideTheReadLimit) {
    const auto hex = [](const char* text) {
        const std::vector<u8> bytes = HexBytes(text);
        return std::string(bytes.begin(), bytes.end());
    };
    File file;
    // An outer chunk of 9 bytes holding a chunk of 4 and one byte.
    OpenOver(file, hex("09000000 04000000 AABBCCDD EE FF"), 1);
    // A chunk is a 4-byte little-endian size followed by that many bytes. The check only peeks at
    // the size, so it can be made before BeginReadChunk without disturbing it.
    EXPECT_TRUE(file.NextChunkFits());
    EXPECT_EQ(file.GetPosition(), 0u) << "the position does not move";
    file.BeginReadChunk();
    EXPECT_TRUE(file.NextChunkFits());
    file.SetPosition(8);
    EXPECT_FALSE(file.NextChunkFits()) << "fewer than four bytes left in the outer chunk";

    // The sizes are tried against what follows them: 4 of 4 fits, 5 of 4 does not, and 0 needs
    // nothing after it. FFFFFFFF catches a check that adds the 4 header bytes in 32 bits, since
    // that sum wraps to 3. The last row has three bytes, too few for a size at all.
    struct Case {
        const char* bytes;
        bool fits;
    } cases[] = {
        {"04000000 AABBCCDD", true},
        {"05000000 AABBCCDD", false},
        {"00000000", true},
        {"FFFFFFFF 00", false},
        {"040000", false},
    };
    for (const Case& c : cases) {
        OpenOver(file, hex(c.bytes), 1);
        EXPECT_EQ(file.NextChunkFits(), c.fits) << c.bytes;
    }
}

TEST_F(FileTest, ChunksNestAndSkip) {
    File out;
    const std::string path = mDir.File("chunks.bin");
    ASSERT_TRUE(out.OpenForWrite(path.c_str(), 1, 0));
    // Resulting layout: outer size at 0, the 7 at 4, inner size at 8 with its data at 12, the
    // empty chunk's size at 14, and 0xEE at 18. Each End closes the innermost open chunk.
    out.BeginWriteChunk();  // outer
    out.WriteUInt32(7);
    out.BeginWriteChunk();  // inner
    out.WriteUInt16(1);
    out.EndWriteChunk();
    out.BeginWriteChunk();  // empty
    out.EndWriteChunk();
    out.EndWriteChunk();
    out.WriteUInt8(0xEE);
    EXPECT_FALSE(out.EndWriteChunk());  // none open
    out.Close();

    File in;
    ASSERT_TRUE(in.OpenForRead(path.c_str(), 1, " ", 1, 0, 0));
    ASSERT_TRUE(in.BeginReadChunk());
    // A chunk's size leaves out its own 4-byte header but counts the headers of the chunks inside
    // it: the u32, the inner header, its two bytes and the empty chunk's header make 14.
    EXPECT_EQ(in.GetChunkSize(), 4u + 4u + 2u + 4u);
    EXPECT_EQ(in.ReadUInt32(), 7u);
    ASSERT_TRUE(in.BeginReadChunk());
    EXPECT_EQ(in.GetChunkSize(), 2u);
    // The end of a chunk is worked out from its size, not from what was read, so a reader can
    // leave data it does not know and still land on the next chunk, here at 14.
    EXPECT_TRUE(in.EndReadChunk());  // skipped unread
    EXPECT_EQ(in.GetPosition(), 4u + 4u + 4u + 2u);
    ASSERT_TRUE(in.BeginReadChunk());
    EXPECT_EQ(in.GetChunkSize(), 0u);
    in.EndReadChunk();
    in.EndReadChunk();
    EXPECT_EQ(in.ReadUInt8(), 0xEE);

    // Without any read, EndReadChunk lands size + 4 past the start.
    in.SetPosition(0);
    in.BeginReadChunk();
    in.EndReadChunk();
    EXPECT_EQ(in.GetPosition(), 18u);
}

TEST_F(FileTest, TextStrings) {
    struct Case {
        std::string text;
        const char* delimiters;
        std::vector<std::string> expected;
    };
    // Leading delimiters are skipped and a run such as ";;" separates only once, so text mode
    // cannot carry an empty field. With no delimiters the whole file is one string. A trailing ""
    // in the expected list is a read past the end, which yields an empty string.
    const Case cases[] = {
        {"  abc def", " ", {"abc", "def", ""}},
        {"a,b;;c", ",;", {"a", "b", "c"}},
        {"whole text here", "", {"whole text here", ""}},
        {"   ", " ", {""}},
    };
    for (const Case& c : cases) {
        File file;
        OpenOver(file, c.text, 0, c.delimiters);
        for (const std::string& expected : c.expected) {
            String s;
            file.ReadString(s);
            EXPECT_EQ(std::string(s.GetText()), expected) << c.text;
        }
    }
    File file;
    OpenOver(file, "12 -7 2.5 x", 0);
    EXPECT_EQ(file.ReadInt32(), 12);
    EXPECT_EQ(file.ReadInt16(), -7);
    EXPECT_EQ(file.ReadFloat(), 2.5f);
    // The failed number read returns 0 and does not consume the 'x', which is why the ReadChar
    // below still gets it. A returned 0 alone therefore does not tell a bad number from a real
    // zero.
    EXPECT_EQ(file.ReadInt32(), 0);  // not a number
    EXPECT_EQ(file.ReadChar(), 'x');
    EXPECT_EQ(file.ReadChar(), 0xFF);  // end of data
    EXPECT_EQ(file.GetLastByte(), 0xFF);
}

TEST_F(FileTest, BinaryReadsPastTheEndAreZeroAndFlagged) {
    File file;
    OpenOver(file,
             std::string("\x05\x00\x00\x00"
                         "abc",
                         7),
             1);
    String s;
    // The string is refused as a whole; the three bytes that are there are not handed out as a
    // shorter one.
    file.ReadString(s);  // count 5, only 3 bytes left
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_TRUE(file.HasOverrun());
    EXPECT_EQ(file.ReadUInt32(), 0u);

    OpenOver(file, std::string("\x02\x00\x00\x00", 4), 1);
    EXPECT_FALSE(file.HasOverrun());  // cleared by the open
    EXPECT_EQ(file.ReadUInt16(), 2);
    // Two bytes are left for a four-byte read. A stored zero would return the same value, so
    // callers need HasOverrun to tell the two apart.
    EXPECT_EQ(file.ReadUInt32(), 0u);  // straddles the end
    EXPECT_TRUE(file.HasOverrun());

    // A count above the maximum leaves the position after the count.
    OpenOver(file,
             std::string("\x03\x00\x00\x00"
                         "xyz",
                         7),
             1);
    // Count 3 exceeds the limit of 2, so the text is refused without being stepped over. This is
    // not an overrun: the flag stays clear, and a caller who wants to go on has to skip the three
    // bytes itself.
    file.ReadString(s, 2);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(file.GetPosition(), 4u);
    EXPECT_FALSE(file.HasOverrun());
    // A string whose first byte is 0 is empty but consumed.
    OpenOver(file,
             std::string("\x02\x00\x00\x00\x00"
                         "q",
                         6),
             1);
    // The count decides how far the position moves (4 + 2 = 6), while the text ends at its first
    // zero byte, so the 'q' is consumed but not seen.
    file.ReadString(s);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(file.GetPosition(), 6u);

    // A compressed block longer than the data: zeroed output.
    OpenOver(file,
             std::string("\xFF\x00\x00\x00"
                         "abcd",
                         8),
             1);
    u8 out[8];
    // The 0x55 fill proves that ReadCompressed itself clears the output on failure, so callers do
    // not see stale bytes. The block claims 255 bytes where 4 remain, and the position stops at
    // the end of the data.
    std::memset(out, 0x55, sizeof(out));
    EXPECT_FALSE(file.ReadCompressed(out, 1, 8));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[7], 0);
    EXPECT_TRUE(file.HasOverrun());
    EXPECT_EQ(file.GetPosition(), 8u);

    // A whole stream that inflates to fewer bytes than asked: refused and
    // zeroed, and the block is stepped over.
    {
        File packed;
        // Packing into a memory file gives a valid block to reopen. Three bytes were packed and
        // four are asked for, so the stream is sound but the size is not. As the block is fully
        // present, reading can go on behind it.
        ASSERT_TRUE(OpenMemoryFile(packed, ""));
        const u8 three[3] = {7, 8, 9};
        ASSERT_TRUE(packed.WriteCompressed(three, 1, 3));
        const std::string block = MemoryFileBytes(packed);
        OpenOver(file, block, 1);
        std::memset(out, 0x55, sizeof(out));
        EXPECT_FALSE(file.ReadCompressed(out, 1, 4));
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(out[3], 0);
        EXPECT_EQ(file.GetPosition(), block.size());
    }

    // ReadData copies at most what is left.
    OpenOver(file, "abcdef", 1);
    file.SetPosition(4);
    char data[8] = {};
    // The request is for 2 × 4 = 8 bytes with two left. The result counts bytes, not items:
    // neither an item size of 2 nor one of 4 would give 2 here. The zeroed array supplies the
    // terminator for the string comparison.
    EXPECT_EQ(file.ReadData(data, 2, 4), 2u);
    EXPECT_STREQ(data, "ef");
}

TEST_F(FileTest, SearchOrder) {
    // Disk as given.
    File file;
    const std::string path = mDir.Write("plain.txt", "plain");
    ASSERT_TRUE(file.OpenForRead(path.c_str(), 0, "", 1, 0, 0));
    EXPECT_EQ(BufferBytes(file.GetBuffer()), "plain");
    EXPECT_EQ(file.GetStreamFlags(), File::kStreamFromDisk);
    EXPECT_EQ(file.GetSize(), 5u);
    // A failed open also drops what the File held before: "plain" was open until here, and IsOpen
    // is false afterwards.
    EXPECT_FALSE(file.OpenForRead(mDir.File("missing").c_str(), 0, "", 1, 0, 0));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.OpenForRead("", 0, "", 1, 0, 0));
    EXPECT_FALSE(file.OpenForRead(nullptr, 0, "", 1, 0, 0));

    // Partial: one piece, more to come.
    const std::string big(File::kPartialPieceSize + 100, 'b');
    const std::string bigPath = mDir.Write("big.bin", big);
    ASSERT_TRUE(file.OpenForRead(bigPath.c_str(), 1, " ", 1, 0, 1));
    EXPECT_EQ(file.GetBuffer().GetSize(), File::kPartialPieceSize);
    EXPECT_EQ(file.GetSize(), big.size());
    EXPECT_EQ(file.GetOffset(), File::kPartialPieceSize);
    EXPECT_EQ(file.GetStreamFlags(), File::kStreamMoreToCome | File::kStreamFromDisk);
    // Still receiving: a second open keeps it as it is.
    EXPECT_TRUE(file.OpenForRead(path.c_str(), 0, "", 1, 0, 0));
    EXPECT_EQ(file.GetWorkingPath().GetText(), bigPath);
    file.Close();
    EXPECT_TRUE(file.OpenForRead(path.c_str(), 0, "", 1, 0, 0));
    EXPECT_EQ(BufferBytes(file.GetBuffer()), "plain");
}

TEST_F(FileTest, RootFolderSearch) {
    std::filesystem::create_directories(mDir.Path() / "Games" / "Main");
    mDir.Write("Games/Main/level.scn", "level");
    mDir.Write("top.bin", "top");
    const std::string root = mDir.Path().string() + "/";
    // This setting lives in the Kernel singleton and outlasts the fixture, whose TearDown does not
    // touch it. The folder is given without a trailing slash, yet the working paths expected below
    // have one after the root.
    Kernel::GetInstance()->SetRootFolder(mDir.Path().c_str());

    struct Case {
        std::string path;
        const char* contents;  // null: not found
        std::string workingPath;
    };
    // For a path that starts with the root, folders after the root are dropped until a file is
    // found, so a/b/c/top.bin ends at top.bin. A relative path is only tried as it stands and
    // below the root: Resources/top.bin fails even though top.bin exists there.
    const Case cases[] = {
        {"Games/Main/level.scn", "level", root + "Games/Main/level.scn"},  // root + path
        {root + "Games/Main/level.scn", "level", root + "Games/Main/level.scn"},
        {root + "Resources/Textures/top.bin", "top", root + "top.bin"},  // two folders dropped
        {root + "a/b/c/top.bin", "top", root + "top.bin"},
        {"Resources/top.bin", nullptr, ""},  // no root in the path: no shortening
        {root + "a/missing.bin", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        File file;
        EXPECT_EQ(file.OpenForRead(c.path.c_str(), 1, " ", 1, 0, 0), c.contents != nullptr);
        if (c.contents != nullptr) {
            EXPECT_EQ(BufferBytes(file.GetBuffer()), c.contents);
            // The working path names the file that was really read, while the requested path keeps
            // the caller's spelling even after shortening.
            EXPECT_EQ(file.GetWorkingPath().GetText(), c.workingPath);
            EXPECT_EQ(file.GetRequestedPath().GetText(), c.path);
        }
    }
    // The loop uses EXPECT checks, which do not return early, so a failing case still reaches this
    // reset.
    Kernel::GetInstance()->SetRootFolder("");
}

// Doubles as script and record for the two hooks: the test sets what to serve and reads back what
// was closed. An empty localCopy selects serving from memory, and dataOffset counts only when
// localCopy is set.
struct HookState {
    std::string servedPath;
    std::string localCopy;
    u32 dataOffset = 0;
    float progress = 1.0f;
    int opens = 0;
    std::vector<std::string> closed;
};

// Returning false passes the path on to the disk search. On true there are two ways to deliver:
// fill contents and totalSize, or rewrite path to a local file and give the offset where its data
// begins, leaving File to read it.
bool ServeHook(String* path, Buffer* contents, float* progress, u32* dataOffset, u32* totalSize, void* user) {
    auto* state = static_cast<HookState*>(user);
    ++state->opens;
    if (state->servedPath != path->GetText()) {
        return false;
    }
    if (!state->localCopy.empty()) {
        path->SetText(state->localCopy.c_str());
        *dataOffset = state->dataOffset;
    } else {
        contents->Append(6, "served");
        *totalSize = 6;
    }
    *progress = state->progress;
    return true;
}

void CloseHook(const String& path, void* user) {
    static_cast<HookState*>(user)->closed.push_back(path.GetText());
}

TEST_F(FileTest, OpenAndCloseHooks) {
    HookState state;
    File::SetOpenHook(ServeHook, &state);
    File::SetCloseHook(CloseHook, &state);

    // Served in memory.
    state.servedPath = "remote/a.bin";
    File file;
    ASSERT_TRUE(file.OpenForRead("remote/a.bin", 1, " ", 1, 0, 0));
    EXPECT_EQ(BufferBytes(file.GetBuffer()), "served");
    EXPECT_EQ(file.GetStreamFlags(), File::kStreamFromHook);
    file.Close();
    EXPECT_EQ(state.closed, std::vector<std::string>{"remote/a.bin"});

    // Redirected to a local copy whose data starts at an offset.
    state.localCopy = mDir.Write("cache.dat", "HEADERpayload");
    state.dataOffset = 6;
    ASSERT_TRUE(file.OpenForRead("remote/a.bin", 1, " ", 1, 0, 0));
    // The offset of 6 skips "HEADER", and the reported size is that of the data alone: 13 - 6 = 7.
    EXPECT_EQ(BufferBytes(file.GetBuffer()), "payload");
    EXPECT_EQ(file.GetSize(), 7u);
    EXPECT_EQ(file.GetStreamFlags(), File::kStreamFromHook | File::kStreamFromDisk);
    EXPECT_EQ(file.GetWorkingPath().GetText(), state.localCopy);
    file.Close();
    // The close hook gets the working path, so after a redirect it is told the local copy and not
    // the path first asked for.
    EXPECT_EQ(state.closed.back(), state.localCopy);

    // Partial: the host has nothing yet but will deliver more.
    state.localCopy.clear();
    state.progress = 0.0f;
    ASSERT_TRUE(file.OpenForRead("remote/a.bin", 1, " ", 1, 0, 1));
    EXPECT_EQ(file.GetStreamFlags() & File::kStreamMoreToCome, File::kStreamMoreToCome);
    EXPECT_EQ(file.GetOffset(), 6u);
    file.Close();

    // A path the host does not know goes to the disk; no close call.
    const size_t closes = state.closed.size();
    const std::string local = mDir.Write("local.txt", "disk");
    ASSERT_TRUE(file.OpenForRead(local.c_str(), 0, "", 1, 0, 0));
    EXPECT_EQ(BufferBytes(file.GetBuffer()), "disk");
    file.Close();
    EXPECT_EQ(state.closed.size(), closes);
}

TEST_F(FileTest, WritingReplacesOnCloseAndReportsFailure) {
    const std::string path = mDir.Write("save.dat", "old contents");
    File file;
    ASSERT_TRUE(file.OpenForWrite(path.c_str(), 1, 1u << 20));
    // The old contents stay in place until Close, so Close is where the replacement happens and
    // its result has to be checked.
    EXPECT_EQ(TempDir::Read(path), "old contents");  // not truncated at open
    file.WriteData("new", 1, 3);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(TempDir::Read(path), "new");

    // The folder disappears before Close.
    const std::filesystem::path folder = mDir.Path() / "gone";
    std::filesystem::create_directories(folder);
    const std::string lost = (folder / "f.dat").string();
    ASSERT_TRUE(file.OpenForWrite(lost.c_str(), 1, 0));
    // Removing the folder after a successful open moves the failure to Close, which returns false
    // and logs the path. A folder that is missing from the start is already refused by
    // OpenForWrite, as the last check shows.
    std::filesystem::remove_all(folder);
    file.WriteUInt32(1);
    EXPECT_FALSE(file.Close()) << "the failed write is reported";
    EXPECT_TRUE(mLog.Contains("Could not write file '" + lost + "'"));
    EXPECT_FALSE(file.OpenForWrite((mDir.Path() / "no" / "such.dat").c_str(), 1, 0));
}

TEST(FileHelpersTest, TimesAndIdentifiers) {
    // Months count from 0 and the day of the week sits between month and day, so this is 14 June
    // 2012, 10:30. Comparison ignores dayOfWeek, which is why changing it alone leaves the times
    // equal.
    FileTime a = {2012, 5, 3, 14, 10, 30, 0, 0};
    FileTime b = a;
    b.dayOfWeek = 6;
    EXPECT_EQ(CompareFileTimes(a, b), 0);
    b.minute = 31;
    EXPECT_EQ(CompareFileTimes(a, b), -1);
    EXPECT_EQ(CompareFileTimes(b, a), 1);
    FileTime tolerance = {};
    // The tolerance is inclusive: times exactly one minute apart still count as equal.
    tolerance.minute = 1;
    EXPECT_EQ(CompareFileTimesWithTolerance(a, b, tolerance), 0);
    // The difference is the second time minus the first, so a later second argument gives a
    // positive result.
    EXPECT_EQ(FileTimeDifferenceInSeconds(a, b), 60);
    FileTime leap = {2012, 2, 0, 1, 0, 0, 0, 0};     // 1 March 2012
    FileTime before = {2012, 1, 0, 28, 0, 0, 0, 0};  // 28 February
    // 2012 is a leap year, so 29 February lies in between and the gap is two days; in a common
    // year it would be one.
    EXPECT_EQ(FileTimeDifferenceInSeconds(before, leap), 2 * 86400);

    EXPECT_TRUE(IsIdentifierText(""));
    EXPECT_TRUE(IsIdentifierText("Abc_09"));
    EXPECT_FALSE(IsIdentifierText("a-b"));
    // The accented letter is two UTF-8 bytes, both outside ASCII. Only ASCII letters, digits and
    // the underscore are shown to pass, and empty text passes too.
    EXPECT_FALSE(IsIdentifierText("caf\xC3\xA9"));
}

// Text files written under one locale are read under another: both ways
// use "." whatever LC_NUMERIC says.
TEST_F(FileTest, TextFloatsIgnoreADecimalCommaLocale) {
    DecimalCommaLocale comma;
    // The test needs a comma locale that the machine may not have; without one it would pass
    // without proving anything, so it is skipped.
    if (!comma.IsActive()) {
        GTEST_SKIP() << DecimalCommaLocale::kSkipReason;
    }
    const std::string path = mDir.File("comma.txt");
    File out;
    ASSERT_TRUE(out.OpenForWrite(path.c_str(), 0, 0));
    out.WriteVector2({1.5f, -0.25f});
    out.Close();
    EXPECT_EQ(TempDir::Read(path), "1.500 -0.250");
    File in;
    OpenOver(in, "1.5 -0,25", 0);
    EXPECT_EQ(in.ReadFloat(), 1.5f);
    // A reader that followed the locale would return -0.25 here. Comparing with -0.0f does not
    // check the sign, since both zeros are equal.
    EXPECT_EQ(in.ReadFloat(), -0.0f);  // stops at the comma
}

}  // namespace
