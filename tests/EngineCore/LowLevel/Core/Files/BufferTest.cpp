/*
 * Tests the growable byte buffer in memory and against files. Most editing calls run from one
 * table that checks result, contents, size and capacity together, because capacity is part of the
 * contract: growth is exact and removals keep the block. Further tests cover block ownership in
 * Swap and Set, refused allocations, and loading and saving through real files in a temporary
 * folder. A custom stdio stream records seeks to show how a large read is split.
 */
#include "EngineCore/LowLevel/Core/Files/Buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace {

// Drops the old block first, so the append allocates exactly text.size() bytes and tests can rely
// on capacity equal to size. A failed ASSERT in here leaves only this helper; the calling test
// goes on.
void Fill(Buffer* buffer, const std::string& text) {
    buffer->Reset(true);
    ASSERT_TRUE(buffer->Append(static_cast<u32>(text.size()), text.data()));
}

// One row of the editing table. The operation runs on a fresh buffer, and size and capacity are
// checked even when it is expected to fail, which shows that a refused edit changes nothing.
struct EditCase {
    const char* name;
    const char* initial;  // null: a buffer without a block
    std::function<bool(Buffer&)> op;
    bool result;
    const char* content;  // null: only the size is checked
    u32 size;
    u32 capacity;
};

TEST(Buffer, EditingOperations) {
    // Rows starting from "hello" begin with size 5 and capacity 5. Removing two bytes at the front
    // gives size 3 but capacity 5, as the block stays, while SetCapacity(3) cuts the text to "hel"
    // with both at 3.
    const EditCase cases[] = {
        {"append 0 to empty", nullptr, [](Buffer& b) { return b.Append(0, "x"); }, true, "", 0, 0},
        {"append grows exactly", "hello", [](Buffer& b) { return b.Append(2, "!?"); }, true, "hello!?", 7, 7},
        {"append null reserves", "hello", [](Buffer& b) { return b.Append(3, nullptr); }, true, nullptr, 8, 8},
        {"write at end appends", "hello", [](Buffer& b) { return b.Write(2, "!!", 5); }, true, "hello!!", 7, 7},
        {"write inside", "hello", [](Buffer& b) { return b.Write(2, "LL", 2); }, true, "heLLo", 5, 5},
        {"write across end", "hello", [](Buffer& b) { return b.Write(3, "XYZ", 3); }, true, "helXYZ", 6, 6},
        {"write null n=0", "hello", [](Buffer& b) { return b.Write(0, nullptr, 1); }, true, "hello", 5, 5},
        {"write null n>0", "hello", [](Buffer& b) { return b.Write(2, nullptr, 1); }, false, "hello", 5, 5},
        {"insert inside", "hello", [](Buffer& b) { return b.Insert(2, "XY", 1); }, true, "hXYello", 7, 7},
        {"insert at end", "hello", [](Buffer& b) { return b.Insert(1, "!", 5); }, true, "hello!", 6, 6},
        {"insert null n=0", "hello", [](Buffer& b) { return b.Insert(0, nullptr, 1); }, true, "hello", 5, 5},
        {"insert null n>0", "hello", [](Buffer& b) { return b.Insert(2, nullptr, 1); }, false, "hello", 5, 5},
        {"insert past end", "hello", [](Buffer& b) { return b.Insert(1, "!", 6); }, false, "hello", 5, 5},
        {"insert space front", "hello", [](Buffer& b) { return b.InsertSpace(2, 0) && b.Write(2, "--", 0); }, true,
         "--hello", 7, 7},
        {"insert space 0", "hello", [](Buffer& b) { return b.InsertSpace(0, 9); }, true, "hello", 5, 5},
        {"capacity below size", "hello", [](Buffer& b) { return b.SetCapacity(3); }, true, "hel", 3, 3},
        {"capacity 0 frees", "hello", [](Buffer& b) { return b.SetCapacity(0); }, true, "", 0, 0},
        {"reserve smaller", "hello", [](Buffer& b) { return b.Reserve(3); }, true, "hello", 5, 5},
        {"shrink to fit", "hello", [](Buffer& b) { return b.Reserve(100) && b.ShrinkToFit(); }, true, "hello", 5, 5},
        {"remove front", "hello", [](Buffer& b) { return b.RemoveFront(2), true; }, true, "llo", 3, 5},
        {"remove front all", "hello", [](Buffer& b) { return b.RemoveFront(99), true; }, true, "", 0, 5},
        {"remove range", "hello", [](Buffer& b) { return b.RemoveRange(1, 3); }, true, "hlo", 3, 5},
        {"remove range reversed", "hello", [](Buffer& b) { return b.RemoveRange(3, 1); }, false, "hello", 5, 5},
        {"remove range past end", "hello", [](Buffer& b) { return b.RemoveRange(1, 6); }, false, "hello", 5, 5},
        {"reset keeps block", "hello", [](Buffer& b) { return b.Reset(false), true; }, true, "", 0, 5},
        {"reset frees", "hello", [](Buffer& b) { return b.Reset(true), true; }, true, "", 0, 0},
        {"xor twice restores", "hello",
         [](Buffer& b) {
             const u8 key[] = {1, 2, 3};
             // Starts at byte 1 with key index 2, and the count of 99 is cut to the four bytes
             // left. So 'e' meets key[2], which is 3, the key wraps, and 'l' meets key[0], which
             // is 1; byte 0 stays 'h'.
             b.XorWithKey(3, key, 1, 99, 2);
             const bool changed = std::memcmp(b.GetData(), "hello", 5) != 0 && b.GetData()[0] == 'h' &&
                                  b.GetData()[1] == ('e' ^ 3) && b.GetData()[2] == ('l' ^ 1);
             // XOR with the same key and offsets undoes itself, so the row can expect "hello"
             // again.
             b.XorWithKey(3, key, 1, 99, 2);
             return changed;
         },
         true, "hello", 5, 5},
    };
    const i32 blocksBefore = Memory::GetAllocationCount();
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer buffer;
        if (c.initial != nullptr) {
            Fill(&buffer, c.initial);
        }
        EXPECT_EQ(c.op(buffer), c.result);
        EXPECT_EQ(buffer.GetSize(), c.size);
        EXPECT_EQ(buffer.GetCapacity(), c.capacity);
        // A block exists exactly when the capacity is not zero; an emptied buffer may therefore
        // still have a data pointer.
        EXPECT_EQ(buffer.GetData() == nullptr, c.capacity == 0);
        if (c.content != nullptr) {
            EXPECT_EQ(BufferBytes(buffer), c.content);
        }
    }
    // Each buffer died at the end of its loop pass, so any difference here is a block that one of
    // the operations lost.
    EXPECT_EQ(Memory::GetAllocationCount(), blocksBefore);
}

// Growth is exact: appending byte by byte takes a new block at every step,
// and a caller that knows the size reserves it once.
TEST(Buffer, AppendGrowsToExactlyTheSizeItNeeds) {
    for (const bool reserved : {false, true}) {
        SCOPED_TRACE(reserved ? "reserved first" : "no reserve");
        Buffer buffer;
        if (reserved) {
            ASSERT_TRUE(buffer.Reserve(100));
        }
        std::vector<u32> steps;
        for (u32 i = 0; i < 100; ++i) {
            const u8 byte = static_cast<u8>(i);
            ASSERT_TRUE(buffer.Append(1, &byte));
            // Notes a capacity only when it changes. Without a reserve the list becomes 1, 2, 3 up
            // to 100; with one it holds the single value 100.
            if (steps.empty() || steps.back() != buffer.GetCapacity()) {
                steps.push_back(buffer.GetCapacity());
            }
        }
        EXPECT_EQ(buffer.GetSize(), 100u);
        if (reserved) {
            EXPECT_EQ(steps, std::vector<u32>{100});
        } else {
            ASSERT_EQ(steps.size(), 100u) << "one block per append";
            EXPECT_EQ(steps.front(), 1u);
            EXPECT_EQ(steps.back(), 100u);
        }
    }
}

TEST(Buffer, ExtendWithinCapacityNeverGrows) {
    Buffer buffer;
    // A buffer without a block has no room at all, so even one byte is refused instead of
    // allocated.
    EXPECT_EQ(buffer.ExtendWithinCapacity(1), nullptr);
    ASSERT_TRUE(buffer.Reserve(8));
    u8* first = buffer.ExtendWithinCapacity(5);
    ASSERT_EQ(first, buffer.GetData());
    EXPECT_EQ(buffer.GetSize(), 5u);
    // The returned pointer is where the new bytes begin: after 5 bytes are in use, the next 3
    // start at offset 5 and fill the block of 8.
    EXPECT_EQ(buffer.ExtendWithinCapacity(3), buffer.GetData() + 5);
    // Full: refused, size and capacity unchanged.
    EXPECT_EQ(buffer.ExtendWithinCapacity(1), nullptr);
    // In 32 bits, 8 + 0xFFFFFFFF wraps to 7, which would pass a plain comparison of the sum with
    // the capacity. The room check has to hold for such lengths too.
    EXPECT_EQ(buffer.ExtendWithinCapacity(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(buffer.GetSize(), 8u);
    EXPECT_EQ(buffer.GetCapacity(), 8u);
}

TEST(Buffer, FindTable) {
    Buffer buffer;
    Fill(&buffer, "abcabcxyz");
    // Both start and result count from the beginning of the buffer: "c" sought from 4 is found at
    // 5, not at 1. A start at or past the size of 9 gives -1, as does a null pattern.
    struct Case {
        const char* pattern;
        u32 length;
        u32 start;
        i32 expected;
    };
    const Case cases[] = {
        {"abc", 3, 0, 0},
        {"abc", 3, 1, 3},
        {"xyz", 3, 0, 6},  // ends at the last byte
        {"xyzz", 4, 0, -1},
        {"c", 1, 4, 5},
        {"q", 1, 0, -1},
        {"b__", 0, 0, 1},  // length 0 matches on
                           // the first byte
        {"abc", 3, 9, -1},
        {"abc", 3, 100, -1},
        {"abcabcxyz!", 10, 0, -1},
        {"z", 1, 8, 8},
        {nullptr, 1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern == nullptr ? "(null)" : c.pattern);
        EXPECT_EQ(buffer.Find(c.length, c.pattern, c.start), c.expected);
    }
}

TEST(Buffer, SwapHandsBlocksOver) {
    Buffer a;
    Buffer b;
    Fill(&a, "one");
    ASSERT_TRUE(a.Reserve(10));
    const u8* block = a.GetData();
    const i32 blocks = Memory::GetAllocationCount();
    a.Swap(b);
    // An unchanged count together with the same pointer in b shows that the blocks changed owners
    // and no bytes were copied.
    EXPECT_EQ(Memory::GetAllocationCount(), blocks);
    EXPECT_EQ(b.GetData(), block);
    EXPECT_EQ(BufferBytes(b), "one");
    EXPECT_EQ(b.GetCapacity(), 10u);
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetCapacity(), 0u);
    EXPECT_EQ(a.GetSize(), 0u);
    // Both grow and free by their new blocks' rules.
    ASSERT_TRUE(b.Append(20, "twenty bytes more..."));
    // After the swap a has no block, so this append must allocate one; growing b beyond its 10
    // bytes must in turn release the block it got from a.
    ASSERT_TRUE(a.Append(2, "ab"));
    EXPECT_EQ(BufferBytes(a), "ab");
}

TEST(Buffer, SetCopyRangeAndEqualSizeReuse) {
    Buffer a;
    Buffer b;
    Fill(&a, "12345");
    Fill(&b, "abcde");
    const u8* block = b.GetData();
    ASSERT_TRUE(b.Set(a));
    EXPECT_EQ(b.GetData(), block);  // equal sizes keep the block
    EXPECT_EQ(BufferBytes(b), "12345");

    Fill(&a, "longer text");
    ASSERT_TRUE(b.Set(a));
    EXPECT_EQ(BufferBytes(b), "longer text");
    // The sizes differ here (5 against 11), so Set takes a new block of exactly the source's
    // length.
    EXPECT_EQ(b.GetCapacity(), 11u);

    Buffer range;
    // The end is exclusive: bytes 2 to 5 of "longer text" are "nger".
    ASSERT_TRUE(a.CopyRangeTo(2, 6, &range));
    EXPECT_EQ(BufferBytes(range), "nger");
    EXPECT_FALSE(a.CopyRangeTo(6, 2, &range));
    // The source has 11 bytes, so an end of 12 is refused. Both refused calls leave the earlier
    // contents of range in place.
    EXPECT_FALSE(a.CopyRangeTo(0, 12, &range));
    EXPECT_EQ(BufferBytes(range), "nger");
}

// Allocation hook that turns down each request, whatever its arguments.
bool RefuseAll(u32, u32) {
    return false;
}

TEST(Buffer, RefusedAllocationLogsAndLeavesBufferUnchanged) {
    Buffer buffer;
    Fill(&buffer, "hello");
    Buffer other;
    Fill(&other, "other text");
    const u8* block = buffer.GetData();
    LogRecorder log;
    // The hook is global, so results go into locals and the checks wait until it is removed. An
    // ASSERT failing in between would leave the test with allocations still refused.
    Memory::SetAllocHook(RefuseAll);
    const bool appended = buffer.Append(4, "more");
    const bool set = buffer.Set(other);
    const bool inserted = buffer.Insert(1, "x", 0);
    Memory::SetAllocHook(nullptr);

    EXPECT_FALSE(appended);
    EXPECT_FALSE(set);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(buffer.GetData(), block);
    EXPECT_EQ(BufferBytes(buffer), "hello");
    EXPECT_EQ(buffer.GetCapacity(), 5u);
    // The requested size is that of the whole new block: 5 + 4 for the append, 10 for the copy of
    // "other text", and 5 + 1 for the insert.
    EXPECT_EQ(log.Count("Not enough memory to allocate buffer (9 bytes requested)"), 1);
    EXPECT_EQ(log.Count("Not enough memory to allocate buffer (10 bytes requested)"), 1);
    EXPECT_EQ(log.Count("Not enough memory to allocate buffer (6 bytes requested)"), 1);
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST(Buffer, LoadFileCases) {
    TempDir dir;
    const std::string empty = dir.Write("empty.bin", "");
    const std::string data = dir.Write("data.bin", "0123456789");
    struct Case {
        const char* name;
        std::string path;
        u64 offset;
        u32 size;
        bool result;
        std::string content;
    };
    // Size 0 means up to the end, and then finding nothing to read is a failure. With an explicit
    // size the read is cut to what exists, so 4 bytes at offset 20 succeed with an empty result.
    const Case cases[] = {
        {"whole file", data, 0, 0, true, "0123456789"},   {"from offset to end", data, 4, 0, true, "456789"},
        {"explicit size", data, 2, 3, true, "234"},       {"size past end", data, 7, 10, true, "789"},
        {"piece wholly past end", data, 20, 4, true, ""}, {"empty file whole", empty, 0, 0, false, ""},
        {"offset at length", data, 10, 0, false, ""},     {"missing file", dir.File("missing.bin"), 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer buffer;
        // Old contents make sure that a successful load replaces the buffer and does not append to
        // it.
        Fill(&buffer, "old");
        EXPECT_EQ(buffer.LoadFile(c.path.c_str(), c.offset, c.size), c.result);
        if (c.result) {
            EXPECT_EQ(BufferBytes(buffer), c.content);
        }
    }
    Buffer buffer;
    EXPECT_FALSE(buffer.LoadFile(nullptr, 0, 0));
}

// A stream whose seeks are recorded, to see the pieces a read is made of.
struct RecordedStream {
    std::string bytes;
    off64_t position = 0;
    std::vector<off64_t> seeks;
};

ssize_t RecordedRead(void* cookie, char* out, size_t size) {
    auto* s = static_cast<RecordedStream*>(cookie);
    // A position at or beyond the end leaves 0 bytes, which stdio takes as end of file; without
    // the test the unsigned subtraction would wrap.
    const size_t left = s->position < static_cast<off64_t>(s->bytes.size()) ? s->bytes.size() - s->position : 0;
    const size_t n = size < left ? size : left;
    std::memcpy(out, s->bytes.data() + s->position, n);
    s->position += static_cast<off64_t>(n);
    return static_cast<ssize_t>(n);
}

// Follows the fopencookie contract: the new position goes back through offset, and 0 means
// success. Only SEEK_SET calls are recorded, so a seek relative to the end does not show in the
// list.
int RecordedSeek(void* cookie, off64_t* offset, int whence) {
    auto* s = static_cast<RecordedStream*>(cookie);
    if (whence == SEEK_SET) {
        s->position = *offset;
        s->seeks.push_back(*offset);
    } else if (whence == SEEK_END) {
        s->position = static_cast<off64_t>(s->bytes.size()) + *offset;
    } else {
        s->position += *offset;
    }
    *offset = s->position;
    return 0;
}

TEST(Buffer, ReadFromStreamGoesInPiecesOf512KiB) {
    RecordedStream stream;
    // One byte more than a piece forces a second read, for that single byte.
    stream.bytes.resize(Buffer::kReadPieceSize + 1);
    for (size_t i = 0; i < stream.bytes.size(); ++i) {
        // i * 7 alone repeats every 256 bytes; the shifted term changes the pattern from one
        // 512-byte stretch to the next.
        stream.bytes[i] = static_cast<char>(i * 7 + (i >> 9));
    }
    cookie_io_functions_t functions{RecordedRead, nullptr, RecordedSeek, nullptr};
    FILE* file = fopencookie(&stream, "rb", functions);
    ASSERT_NE(file, nullptr);
    Buffer buffer;
    ASSERT_TRUE(buffer.ReadFromStream(file, 0, static_cast<u32>(stream.bytes.size())));
    fclose(file);
    EXPECT_EQ(BufferBytes(buffer), stream.bytes);
    // One absolute seek per piece: the first at 0, the second where the first piece ended.
    EXPECT_EQ(stream.seeks, (std::vector<off64_t>{0, Buffer::kReadPieceSize}));
    EXPECT_FALSE(buffer.ReadFromStream(nullptr, 0, 0));
}

TEST(Buffer, SaveToFileReplacesThroughATemporaryFile) {
    TempDir dir;
    const std::string path = dir.Write("save.bin", "old contents");
    Buffer buffer;
    Fill(&buffer, "new");
    ASSERT_TRUE(buffer.SaveToFile(path.c_str()));
    EXPECT_EQ(TempDir::Read(path), "new");
    ASSERT_TRUE(buffer.AppendToFile(path.c_str()));
    EXPECT_EQ(TempDir::Read(path), "newnew");

    Buffer empty;
    // A buffer with no block still has to produce a file, here an empty one in place of "newnew".
    ASSERT_TRUE(empty.SaveToFile(path.c_str()));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(TempDir::Read(path), "");

    // A target that cannot be replaced: false, the target untouched and no
    // temporary file left behind.
    std::filesystem::create_directory(dir.File("folder"));
    EXPECT_FALSE(buffer.SaveToFile(dir.File("folder").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
    EXPECT_FALSE(buffer.SaveToFile(dir.File("missing/x.bin").c_str()));
    EXPECT_FALSE(buffer.SaveToFile(nullptr));
    EXPECT_FALSE(buffer.AppendToFile(dir.File("missing/x.bin").c_str()));
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        (void)entry;
        ++entries;
    }
    // Counting the entries catches a temporary file left by any of the failed saves above.
    EXPECT_EQ(entries, 2);  // save.bin and folder
}

TEST(Buffer, FileLengthKeepsThePosition) {
    TempDir dir;
    const std::string path = dir.Write("f.bin", "abcdef");
    FILE* file = fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    fseek(file, 2, SEEK_SET);
    EXPECT_EQ(GetFileLength(file), 6u);
    EXPECT_EQ(ftell(file), 2);
    char out[4] = {};
    // Takes an item size and an item count as fread does, then the offset: two items of 2 bytes
    // from offset 1 give "bcde". The result counts items, not bytes.
    EXPECT_EQ(ReadFileAt(out, 2, 2, file, 1), 2u);
    EXPECT_EQ(std::string(out, 4), "bcde");
    // Only 'f' is left at offset 5, so one of the four single-byte items arrives.
    EXPECT_EQ(ReadFileAt(out, 1, 4, file, 5), 1u);
    fclose(file);
    EXPECT_EQ(GetFileLength(nullptr), 0u);
}

}  // namespace
