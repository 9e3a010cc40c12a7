// GFXPixelBuffer: sizes by format and the empty buffer.

#include <gtest/gtest.h>

#include "EngineCore/LowLevel/Graphics/GFXPixelBuffer.h"
#include "support/LogRecorder.h"

namespace {

TEST(GFXPixelBuffer, FormatsGiveTheirBytesPerPixel) {
    struct Case {
        u32 format;
        u32 bytes;
        bool logged;
    };
    // An unknown format such as 9 is not an error for Create: it succeeds, logs a warning, and
    // yields a buffer with 0 bytes per pixel and no data.
    for (const Case& c :
         {Case{1, 3, false}, Case{2, 4, false}, Case{3, 3, false}, Case{4, 4, false}, Case{9, 0, true}}) {
        // A recorder for each case keeps a warning from one format out of the next check.
        LogRecorder log;
        GFXPixelBuffer* buffer = nullptr;
        ASSERT_TRUE(GFXPixelBuffer::Create(10, c.format, &buffer)) << c.format;
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->GetBytesPerPixel(), c.bytes) << c.format;
        EXPECT_EQ(buffer->GetData() == nullptr, c.bytes == 0) << c.format;
        EXPECT_EQ(log.Contains("Unknown pixel buffer pixel format"), c.logged) << c.format;
        // Create hands over one reference. With a second one added, the first Release must leave
        // the buffer alive for the last.
        buffer->AddReference();
        buffer->Release();
        buffer->Release();
    }
    GFXPixelBuffer* empty = nullptr;
    ASSERT_TRUE(GFXPixelBuffer::Create(0, 2, &empty));
    EXPECT_EQ(empty->GetData(), nullptr);
    empty->Release();
}

}  // namespace

namespace {

TEST(GFXPixelBuffer, LockPointsIntoTheDataAndRefusesWhatItDoesNotHold) {
    GFXPixelBuffer* rgba = nullptr;
    ASSERT_TRUE(GFXPixelBuffer::Create(20, GFXPixelBuffer::kFormatRGBA, &rgba));
    struct Case {
        u32 mode, first, count;
        bool locked;
        u32 offset;
    };
    // The offset is first times 4 bytes: 10 gives 40, and 19, the last pixel, gives 76. 15 + 6
    // passes the end at 20, a start of 20 is refused even for no pixels, and 0xFFFFFFFF + 2 would
    // wrap to 1 in 32 bits and look valid.
    for (const Case& c : {Case{2, 10, 5, true, 40}, Case{1, 0, 0, true, 0}, Case{3, 19, 1, true, 76},
                          Case{1, 15, 6, false, 0}, Case{1, 20, 0, false, 0}, Case{1, 0xFFFFFFFFu, 2, false, 0}}) {
        const bool locked = rgba->Lock(c.mode, c.first, c.count);
        EXPECT_EQ(locked, c.locked) << c.first << "+" << c.count;
        if (c.locked) {
            EXPECT_EQ(rgba->GetLockPointer(), rgba->GetData() + c.offset);
            EXPECT_EQ(rgba->GetLockMode(), c.mode);
        } else {
            EXPECT_EQ(rgba->GetLockPointer(), nullptr);
        }
        // Unlock also follows a refused Lock and has to leave the same cleared state.
        rgba->Unlock();
        EXPECT_EQ(rgba->GetLockPointer(), nullptr);
        EXPECT_EQ(rgba->GetLockMode(), 0u);
    }
    rgba->Release();

    GFXPixelBuffer* rgb = nullptr;
    ASSERT_TRUE(GFXPixelBuffer::Create(4, GFXPixelBuffer::kFormatRGB3, &rgb));
    ASSERT_TRUE(rgb->Lock(1, 2, 1));
    // Three bytes per pixel put pixel 2 at byte 6.
    EXPECT_EQ(rgb->GetLockPointer(), rgb->GetData() + 6);
    rgb->Release();
}

TEST(GFXPixelBuffer, LockingAnEmptyBufferWarnsAndFails) {
    LogRecorder log;
    GFXPixelBuffer* empty = nullptr;
    ASSERT_TRUE(GFXPixelBuffer::Create(0, GFXPixelBuffer::kFormatRGBA, &empty));
    // The same arguments lock the 20-pixel buffer above, so the refusal comes from the buffer
    // being empty.
    EXPECT_FALSE(empty->Lock(1, 0, 0));
    EXPECT_TRUE(log.Contains("Locking an empty pixel buffer"));
    EXPECT_EQ(empty->GetLockPointer(), nullptr);
    empty->Release();
}

}  // namespace
