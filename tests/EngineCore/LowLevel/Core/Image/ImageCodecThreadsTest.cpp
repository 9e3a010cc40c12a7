/*
 * Runs the image decoders on their worker threads and compares the JPEG pixels with a direct
 * ImageUtils call. Each decoder gets its source and destination blocks through SetWork before
 * Start, and its result is read only once the thread has stopped. Comparing allocation counts
 * before and after shows that no block is left behind.
 */
#include "EngineCore/LowLevel/Core/Image/ImageCodecThreads.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/ImageFixtures.h"

namespace {

using ImageFixtures::Bytes;

// The threads take over the blocks and free them, so they must come from the engine's allocator
// and not point into a vector.
u8* Copy(const Bytes& bytes) {
    u8* block = static_cast<u8*>(MEM_ALLOC(static_cast<u32>(bytes.size()), kMemoryTagTextures));
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// Polls up to 5,000 times with a 1 ms sleep, so a stuck thread fails the test after some seconds
// instead of hanging it.
bool WaitFor(const Thread& thread) {
    for (int i = 0; i < 5000 && thread.IsRunning(); ++i) {
        usleep(1000);
    }
    return !thread.IsRunning();
}

TEST(ImageCodecThreads, DecodesMatchTheDirectCalls) {
    const i32 blocks = Memory::GetAllocationCount();
    const Bytes picture = ImageFixtures::MakePicture(48, 32, 3);
    const Bytes jpeg = ImageFixtures::MakeJPEG(48, 32, picture, 90);
    Bytes direct(picture.size(), 0);
    ASSERT_TRUE(ImageUtils::ReadJPG(jpeg.data(), static_cast<u32>(jpeg.size()), 48, 32, direct.data()));
    const Bytes tga = ImageFixtures::MakeTGA(48, 32, 3, picture, true, true);
    {
        JPGDecompressorThread jpg;
        EXPECT_STREQ(jpg.GetName(), "JPGDecompressorThread");
        EXPECT_EQ(jpg.GetProcessorHint(), 4);
        jpg.SetWork(Copy(jpeg), static_cast<u32>(jpeg.size()), Copy(Bytes(picture.size())),
                    static_cast<u32>(picture.size()), 48, 32);
        TGADecompressorThread targa;
        EXPECT_STREQ(targa.GetName(), "TGADecompressorThread");
        targa.SetWork(Copy(tga), static_cast<u32>(tga.size()), Copy(Bytes(picture.size())),
                      static_cast<u32>(picture.size()), 48, 32);
        ASSERT_TRUE(jpg.Start());
        ASSERT_TRUE(targa.Start());
        ASSERT_TRUE(WaitFor(jpg));
        ASSERT_TRUE(WaitFor(targa));
        EXPECT_EQ(jpg.GetResult(), 0);
        EXPECT_EQ(targa.GetResult(), 0);
        u32 size = 0;
        // Taking the destination moves ownership to the test, which must free it with the size
        // returned here.
        u8* pixels = jpg.TakeDestination(&size);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(Bytes(pixels, pixels + size), direct);
        Memory::Free(pixels, size);
        // The TGA result stays with its thread and is freed with it.
    }
    EXPECT_EQ(Memory::GetAllocationCount(), blocks);
}

TEST(ImageCodecThreads, FailuresAndTheIdleCompressor) {
    const Bytes noise(64, 0x11);
    JPGDecompressorThread jpg;
    // Sixty-four equal bytes are no JPEG. The destination still has the right size, 4 * 4 * 3 =
    // 48, so only the source can cause result 1.
    jpg.SetWork(Copy(noise), 64, Copy(Bytes(48)), 48, 4, 4);
    ASSERT_TRUE(jpg.Start());
    ASSERT_TRUE(WaitFor(jpg));
    EXPECT_EQ(jpg.GetResult(), 1);

    DXTCompressorThread dxt;
    EXPECT_STREQ(dxt.GetName(), "DXTCompressorThread");
    // Started without any work, the compressor just ends with result 0.
    ASSERT_TRUE(dxt.Start());
    ASSERT_TRUE(WaitFor(dxt));
    EXPECT_EQ(dxt.GetResult(), 0);
}

}  // namespace
