/*
 * Checks that an index buffer's own indices, its device buffer and the graphics memory counters
 * stay in step while it is created, locked, resized, optimized, copied, saved and loaded. The
 * tests fill buffers with MakeIndices, read them back with Indices, and see what reached the
 * device in its created, uploads and destroyed lists, which are cleared before a step that is
 * measured on its own. Failures are provoked with RefusingAllocator and read from LogRecorder.
 * Triangle ordering is compared with ReferenceOrder, a plain scan, over pseudo-random lists.
 */
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "GFXMeshFixture.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/RefusingAllocator.h"

namespace {

using mesh_test::MeshFixture;
using IndexBuffer = MeshFixture;

// Compares addresses and never reads through the buffer, so it can still be asked about one that
// has been released.
bool Contains(const Array<GFXIndexBuffer*>& list, const GFXIndexBuffer* buffer) {
    for (u32 i = 0; i < list.GetCount(); ++i) {
        if (list[i] == buffer) {
            return true;
        }
    }
    return false;
}

TEST_F(IndexBuffer, LivesInTheKernelListAndBooksDeviceBuffers) {
    // The counters are shared by the whole program, so the checks measure from this baseline.
    const i32 count = Memory::GetGraphicsAllocationCount();
    const u32 bytes = Memory::GetGraphicsAllocatedBytes();
    GFXIndexBuffer* buffer = MakeIndices(std::vector<u32>(30, 7), 2);
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(Contains(Kernel::GetInstance()->GetLiveIndexBuffers(), buffer));
    EXPECT_NE(buffer->GetDeviceHandle(), 0u);
    EXPECT_EQ(Device()->created, std::vector<u32>{60});
    EXPECT_EQ(Memory::GetGraphicsAllocationCount(), count + 1);
    EXPECT_EQ(Memory::GetGraphicsAllocatedBytes(), bytes + 60);
    EXPECT_EQ(buffer->GetDrawCount(), 30u);
    EXPECT_EQ(buffer->GetDrawLimit(), 30u);

    // A usage change makes a new device buffer that gets every index.
    Device()->uploads.clear();
    ASSERT_TRUE(buffer->SetUsage(GFXIndexBuffer::kUsageDynamic));
    EXPECT_EQ(Device()->destroyed.size(), 1u);
    ASSERT_EQ(Device()->uploads.size(), 1u);
    EXPECT_EQ(Device()->uploads[0].offset, 0u);
    EXPECT_EQ(Device()->uploads[0].count, 60u);
    // The new device buffer is booked as the old one leaves the books, so the count stays one
    // above the baseline.
    EXPECT_EQ(Memory::GetGraphicsAllocationCount(), count + 1);

    // Kept because the buffer cannot be asked for it after Release.
    const uintptr_t handle = buffer->GetDeviceHandle();
    buffer->Release();
    EXPECT_FALSE(Contains(Kernel::GetInstance()->GetLiveIndexBuffers(), buffer));
    EXPECT_EQ(Device()->destroyed.back(), handle);
    EXPECT_EQ(Memory::GetGraphicsAllocationCount(), count);
    EXPECT_EQ(Memory::GetGraphicsAllocatedBytes(), bytes);
}

TEST_F(IndexBuffer, EmptyBuffersNeitherLockNorSave) {
    LogRecorder log;
    GFXIndexBuffer* buffer = nullptr;
    ASSERT_TRUE(GFXIndexBuffer::New(&buffer));
    EXPECT_EQ(buffer->GetIndexSize(), 4u);
    EXPECT_FALSE(buffer->Lock(GFXIndexBuffer::kLockRead, 0, 0, false));
    EXPECT_EQ(log.Count("Locking an empty index buffer"), 1);
    EXPECT_EQ(log.Lines().back().category, 1u);
    EXPECT_EQ(buffer->GetLockPointer(), nullptr);
    File file;
    ASSERT_TRUE(OpenMemoryFile(file, ""));
    // Save reads through a lock, so an empty buffer fails it before a byte is written, and it adds
    // its own message.
    EXPECT_FALSE(buffer->Save(file));
    EXPECT_EQ(log.Count("Could not lock index buffer data while attempting to save it"), 1);
    EXPECT_EQ(MemoryFileBytes(file), "");
    EXPECT_TRUE(Device()->created.empty()) << "no bytes, no device buffer";
    buffer->Release();
}

// Locks count in indices and uploads in bytes: 10 indices from index 10 give an offset and a size
// of 20 at 2 bytes each, and of 40 at 4.
TEST_F(IndexBuffer, LocksUploadTheirRange) {
    for (u8 size : {u8(2), u8(4)}) {
        Device()->uploads.clear();
        GFXIndexBuffer* buffer = MakeIndices(std::vector<u32>(40, 1), size);
        Device()->uploads.clear();

        ASSERT_TRUE(buffer->Lock(GFXIndexBuffer::kLockRead, 0, 0, false));
        buffer->Unlock();
        EXPECT_TRUE(Device()->uploads.empty()) << "a read lock uploads nothing";

        // A second lock replaces the first one's range.
        ASSERT_TRUE(buffer->Lock(GFXIndexBuffer::kLockWrite, 0, 5, false));
        ASSERT_TRUE(buffer->Lock(GFXIndexBuffer::kLockWrite, 10, 10, true));
        // The index counts from the start of the lock, so 0 is element 10 of the buffer.
        buffer->SetLockedIndex(0, 9);
        buffer->Unlock();
        ASSERT_EQ(Device()->uploads.size(), 1u);
        EXPECT_EQ(Device()->uploads[0].handle, buffer->GetDeviceHandle());
        EXPECT_EQ(Device()->uploads[0].offset, 10u * size);
        EXPECT_EQ(Device()->uploads[0].count, 10u * size);
        EXPECT_TRUE(Device()->uploads[0].discard);
        EXPECT_EQ(buffer->GetIndex(10), 9u);
        EXPECT_EQ(buffer->GetLockPointer(), nullptr);
        buffer->Unlock();
        EXPECT_EQ(Device()->uploads.size(), 1u) << "an unlock without a lock sends nothing";

        // Ranges past the count fail with a warning.
        LogRecorder log;
        // 35 + 6 = 41 passes the 40 indices, and a start of 41 fails even with a count of 0. 35 +
        // 5 ends exactly at 40 and is allowed.
        EXPECT_FALSE(buffer->Lock(GFXIndexBuffer::kLockWrite, 35, 6, false));
        EXPECT_FALSE(buffer->Lock(GFXIndexBuffer::kLockWrite, 41, 0, false));
        EXPECT_EQ(log.CountPrefix("Index buffer lock range"), 2);
        EXPECT_TRUE(buffer->Lock(GFXIndexBuffer::kLockRead, 35, 5, false));
        buffer->Unlock();
        buffer->Release();
    }
}

TEST_F(IndexBuffer, WorksFromSystemMemoryWithoutDeviceBuffers) {
    // Set before the buffer is made, since creation is when it asks for a device buffer.
    Device()->buffers = false;
    const i32 count = Memory::GetGraphicsAllocationCount();
    GFXIndexBuffer* buffer = MakeIndices({4, 5, 6}, 2);
    EXPECT_EQ(buffer->GetDeviceHandle(), 0u);
    EXPECT_TRUE(Device()->uploads.empty());
    EXPECT_EQ(Indices(buffer), (std::vector<u32>{4, 5, 6}));
    EXPECT_EQ(Memory::GetGraphicsAllocationCount(), count);
    buffer->Release();
    EXPECT_TRUE(Device()->destroyed.empty());
}

// The rebuild destroys and creates in the order the buffers were made, with 3 * 2 = 6 and 5 * 4 =
// 20 bytes. The empty buffer goes through it too but has no device buffer, so it adds nothing to
// the device's lists.
TEST_F(IndexBuffer, ContextLossRebuildsEveryListedBuffer) {
    GFXIndexBuffer* a = MakeIndices({1, 2, 3}, 2);
    GFXIndexBuffer* b = MakeIndices({1, 2, 3, 4, 5}, 4);
    GFXIndexBuffer* empty = nullptr;
    ASSERT_TRUE(GFXIndexBuffer::New(&empty));
    const uintptr_t oldA = a->GetDeviceHandle();
    const uintptr_t oldB = b->GetDeviceHandle();
    const i32 count = Memory::GetGraphicsAllocationCount();
    Device()->uploads.clear();
    Device()->created.clear();
    Device()->contextLost = true;
    LogRecorder log;
    Kernel::GetInstance()->HandleGraphicContextLoss();
    EXPECT_EQ(log.Count("Handling graphic context loss..."), 1);
    EXPECT_EQ(Device()->destroyed, (std::vector<uintptr_t>{oldA, oldB}));
    EXPECT_EQ(Device()->created, (std::vector<u32>{6, 20}));
    ASSERT_EQ(Device()->uploads.size(), 2u);
    EXPECT_EQ(Device()->uploads[0].handle, a->GetDeviceHandle());
    EXPECT_EQ(Device()->uploads[0].count, 6u);
    EXPECT_EQ(Device()->uploads[1].handle, b->GetDeviceHandle());
    EXPECT_EQ(Device()->uploads[1].count, 20u);
    EXPECT_EQ(Memory::GetGraphicsAllocationCount(), count);
    a->Release();
    b->Release();
    empty->Release();
}

TEST_F(IndexBuffer, RecordsRoundTripAndMatchTheirGolden) {
    for (u8 size : {u8(2), u8(4)}) {
        GFXIndexBuffer* buffer = MakeIndices({0, 65535, 7, 300}, size);
        File out;
        ASSERT_TRUE(OpenMemoryFile(out, ""));
        ASSERT_TRUE(buffer->Save(out));
        GFXIndexBuffer* back = nullptr;
        ASSERT_TRUE(GFXIndexBuffer::New(&back));
        File in;
        ASSERT_TRUE(OpenMemoryFile(in, MemoryFileBytes(out)));
        ASSERT_TRUE(back->Load(in));
        EXPECT_EQ(back->GetIndexSize(), size);
        EXPECT_EQ(Indices(back), (std::vector<u32>{0, 65535, 7, 300}));
        EXPECT_EQ(back->GetDrawCount(), 4u);
        // Load stops right at the end of its record, so data stored after it would still line up.
        EXPECT_EQ(in.GetPosition(), in.GetSize());
        buffer->Release();
        back->Release();
    }

    GFXIndexBuffer* three = MakeIndices({1, 2, 0x0403}, 2);
    File out;
    ASSERT_TRUE(OpenMemoryFile(out, ""));
    ASSERT_TRUE(three->Save(out));
    // The record is the marker FFFFFFFF, one byte, the count as a little-endian u32, the index
    // size, then the indices. 0x0403 shows the byte order: it is stored as 03 04.
    EXPECT_EQ(UpperHex(MemoryFileBytes(out)),
              "FFFFFFFF010300000002"
              "010002000304");
    three->Release();

    // An older record: the first u32 is the count itself.
    struct Case {
        std::string bytes;
        bool ok;
        std::vector<u32> indices;
    };
    // The huge count claims 0x3FFFFFFF indices of 4 bytes, 0xFFFFFFFC bytes in all, which still
    // fits in a u32; the load has to fail because the file ends there.
    const Case cases[] = {
        {LiteralBytes("\x06\x00\x00\x00\x02\x01\x00\x02\x00\x03\x00\x04\x00\x05\x00\x06\x00"),
         true,
         {1, 2, 3, 4, 5, 6}},
        {LiteralBytes("\xFF\xFF\xFF\xFF\x07\x00\x00\x00\x00\x04"), true, {}},
        {LiteralBytes("\x02\x00\x00\x00\x03\x01\x00\x00\x02\x00\x00"), false, {}},  // size 3
        {LiteralBytes("\x03\x00\x00\x00\x02\x01\x00\x02\x00"), false, {}},          // cut short
        {LiteralBytes("\xFF\xFF\xFF\xFF\x01\xFF\xFF\xFF\x3F\x04"), false, {}},      // huge count
        {LiteralBytes("\x01\x00"), false, {}},
    };
    for (const Case& c : cases) {
        LogRecorder log;
        // Filled before loading, so the empty results show that a failed load also drops the old
        // indices.
        GFXIndexBuffer* buffer = MakeIndices({9, 9}, 4);
        File in;
        ASSERT_TRUE(OpenMemoryFile(in, c.bytes));
        EXPECT_EQ(buffer->Load(in), c.ok) << UpperHex(c.bytes);
        EXPECT_EQ(Indices(buffer), c.indices) << UpperHex(c.bytes);
        buffer->Release();
    }
}

TEST_F(IndexBuffer, OptimizeNarrowsAndOrdersTriangles) {
    struct Case {
        std::vector<u32> indices;
        u8 size;
    };
    // 65535 still fits in 2 bytes and 65536 does not, so the first list is narrowed and the second
    // keeps 4. With the argument false the order stays, and the result tells whether the indices
    // were narrowed.
    for (const Case& c : {Case{{0, 65535, 3}, 2}, Case{{0, 65536, 3}, 4}}) {
        GFXIndexBuffer* buffer = MakeIndices(c.indices, 4);
        Device()->uploads.clear();
        EXPECT_EQ(buffer->Optimize(false), c.size == 2);
        EXPECT_EQ(buffer->GetIndexSize(), c.size);
        EXPECT_EQ(Indices(buffer), c.indices);
        EXPECT_EQ(buffer->GetCount(), 3u);
        if (c.size == 2) {
            ASSERT_EQ(Device()->uploads.size(), 1u) << "the narrowed indices reach the device";
            EXPECT_EQ(Device()->uploads[0].count, 6u);
        }
        buffer->Release();
    }

    struct Order {
        std::vector<u32> in;
        std::vector<u32> out;
    };
    // In the first row 2 1 5 shares two corners with 0 1 2, so it swaps places with 7 8 9. In the
    // last row 0 5 6 and 1 7 8 both score 1; the earlier one moves up, 9 9 9 takes its old place,
    // and the lone 4 stays last.
    const Order orders[] = {
        {{0, 1, 2, 7, 8, 9, 2, 1, 5}, {0, 1, 2, 2, 1, 5, 7, 8, 9}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        // The first of equal scores wins; a partial last triangle is kept.
        {{0, 1, 2, 9, 9, 9, 0, 5, 6, 1, 7, 8, 4}, {0, 1, 2, 0, 5, 6, 9, 9, 9, 1, 7, 8, 4}},
    };
    for (const Order& o : orders) {
        GFXIndexBuffer* buffer = MakeIndices(o.in, 2);
        buffer->Optimize(true);
        EXPECT_EQ(Indices(buffer), o.out);
        buffer->Release();
    }
}

// Each triangle followed by the later one sharing the most corners, by
// scanning every later triangle.
std::vector<u32> ReferenceOrder(std::vector<u32> indices) {
    // A greedy pass: the triangle at p is settled, and its best match is brought to p + 3, where
    // the next round starts from it. The bound leaves one or two spare indices at the end
    // untouched.
    for (size_t p = 0; p + 3 <= indices.size(); p += 3) {
        size_t best = 0;
        u32 bestScore = 0;
        for (size_t q = p + 3; q + 3 <= indices.size(); q += 3) {
            u32 score = 0;
            for (size_t i = 0; i < 3; ++i) {
                for (size_t j = 0; j < 3; ++j) {
                    // Every pair of corners counts, so repeated corners score more than once: 1 1
                    // 2 against 1 1 3 gives 4.
                    score += indices[q + i] == indices[p + j] ? 1 : 0;
                }
            }
            // Strictly greater keeps the earliest of equal matches.
            if (score > bestScore) {
                bestScore = score;
                best = q;
            }
        }
        // Nothing moves when no triangle shares a corner or the best is already next; the second
        // test also keeps swap_ranges off overlapping ranges.
        if (bestScore > 0 && best != p + 3) {
            std::swap_ranges(indices.begin() + static_cast<long>(best), indices.begin() + static_cast<long>(best) + 3,
                             indices.begin() + static_cast<long>(p) + 3);
        }
    }
    return indices;
}

TEST_F(IndexBuffer, TriangleOrderMatchesAFullScan) {
    // Few distinct values: shared corners, repeated and degenerate triangles.
    u32 seed = 12345;
    // The fixed seed gives the same lists on every run. The high half is used because the low bits
    // of such a generator repeat quickly.
    auto next = [&seed](u32 range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (u32 round = 0; round < 40; ++round) {
        // This gives 2 to 61 triangles and up to two spare indices, drawn from 3 to 42 distinct
        // values.
        std::vector<u32> indices(3 * (2 + next(60)) + next(3));
        const u32 range = 3 + next(40);
        for (u32& index : indices) {
            index = next(range);
        }
        const std::vector<u32> expected = ReferenceOrder(indices);
        GFXIndexBuffer* buffer = MakeIndices(indices, 2);
        buffer->Optimize(true);
        EXPECT_EQ(Indices(buffer), expected) << "round " << round;
        // Without memory for its lists, the scan gives the same order.
        buffer->Lock(GFXIndexBuffer::kLockWrite, 0, 0, false);
        // The lock above has a count of 0, which means up to the end, and the loop puts the
        // unsorted indices back through it.
        for (u32 i = 0; i < indices.size(); ++i) {
            buffer->SetLockedIndex(i, indices[i]);
        }
        buffer->Unlock();
        {
            // The block ends the refusal before the checks below allocate again.
            RefusingAllocator refuse;
            buffer->Optimize(true);
        }
        EXPECT_EQ(Indices(buffer), expected) << "round " << round << ", scanned";
        buffer->Release();
    }
}

TEST_F(IndexBuffer, ResizeAndCopy) {
    GFXIndexBuffer* buffer = MakeIndices({1, 2, 3, 4, 5, 6}, 2);
    ASSERT_TRUE(buffer->Resize(4));
    EXPECT_EQ(Indices(buffer), (std::vector<u32>{1, 2, 3, 4}));
    // Growing fills with 0, so the 5 and 6 cut off by the shrink do not come back.
    ASSERT_TRUE(buffer->Resize(6));
    ASSERT_TRUE(buffer->Resize(8));
    EXPECT_EQ(Indices(buffer), (std::vector<u32>{1, 2, 3, 4, 0, 0, 0, 0}));
    EXPECT_EQ(buffer->GetDrawCount(), 8u);
    {
        // Without memory for the new storage the old indices stay.
        LogRecorder log;
        RefusingAllocator refuse;
        EXPECT_FALSE(buffer->Resize(12));
        EXPECT_EQ(log.Count("Not enough memory to allocate Index buffer data"), 1);
    }
    EXPECT_EQ(Indices(buffer), (std::vector<u32>{1, 2, 3, 4, 0, 0, 0, 0}));
    ASSERT_TRUE(buffer->Resize(0));
    EXPECT_EQ(buffer->GetCount(), 0u);
    EXPECT_EQ(buffer->GetDeviceHandle(), 0u);
    LogRecorder quiet;
    EXPECT_FALSE(buffer->Lock(GFXIndexBuffer::kLockRead, 0, 0, false));
    buffer->Release();

    // 2 bytes into 4 with an offset; equal sizes copy bytes.
    GFXIndexBuffer* source = MakeIndices({3, 4, 5}, 2);
    GFXIndexBuffer* wide = MakeIndices({0, 0, 0, 0}, 4);
    const u32 offset = 100;
    // After the source come its first index, the first index here and the count: 3, 4 and 5 plus
    // 100 land at positions 1 to 3.
    ASSERT_TRUE(wide->CopyFrom(*source, 0, 1, 3, &offset));
    EXPECT_EQ(Indices(wide), (std::vector<u32>{0, 103, 104, 105}));
    GFXIndexBuffer* narrow = MakeIndices({0, 0}, 2);
    ASSERT_TRUE(narrow->CopyFrom(*source, 1, 0, 2, nullptr));
    EXPECT_EQ(Indices(narrow), (std::vector<u32>{4, 5}));
    EXPECT_FALSE(narrow->CopyFrom(*source, 0, 0, 0, nullptr)) << "a count of 0 locks nothing";
    EXPECT_FALSE(narrow->CopyFrom(*source, 2, 0, 2, nullptr)) << "past the source";
    source->Release();
    wide->Release();
    narrow->Release();
}

}  // namespace
