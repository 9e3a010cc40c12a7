/*
 * Checks the Ogg decoding that sound loading builds on: probing a file's format, decoding it into
 * a buffer of limited capacity, and running that decode on a thread. A plain decode through the
 * memory stream serves as the reference for the bytes. Failures must also clear their outputs and
 * leave no allocation behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "EngineCore/External/OGGMemoryStream.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/OGGDecompressorThread.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "support/OggFixtures.h"

namespace {

// Reference decode: sizes the buffer from the stream's own PCM size and expects one Read to fill
// it completely.
std::vector<uint8_t> FullDecode(const std::vector<uint8_t>& ogg) {
    OGGMemoryStream stream;
    EXPECT_TRUE(stream.Open(ogg.data(), static_cast<u32>(ogg.size())));
    std::vector<uint8_t> out(static_cast<size_t>(stream.GetPCMSize()));
    EXPECT_EQ(stream.Read(out.data(), static_cast<i32>(out.size())), static_cast<i32>(out.size()));
    return out;
}

TEST(SNDOggDecode, WhatIsNoOggVorbisFileFailsBoth) {
    std::vector<uint8_t> riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    std::vector<uint8_t> garbage = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3};
    const std::vector<uint8_t> ogg = OggFixtures::MakeOggVorbis(22050, 1, 22050);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"three bytes", {'O', 'g', 'g'}},
        {"RIFF", riff},
        {"OggS that does not open", garbage},
        {"the first page only", std::vector<uint8_t>(ogg.begin(), ogg.begin() + 58)},
    };
    // Taken after the test data is built, so the comparison at the end covers only what the failed
    // probes and decodes allocate and give back.
    const i32 before = Memory::GetAllocationCount();
    for (const Case& c : cases) {
        u32 channels = 7, rate = 7, decoded = 7;
        float duration = 7.0f;
        EXPECT_FALSE(SNDDevice::GetOggInfo(c.bytes.data(), static_cast<u32>(c.bytes.size()), &channels, &rate,
                                           &duration, &decoded))
            << c.what;
        std::vector<uint8_t> out(64);
        // Length and overflow start with values that would fail the checks below, so a failing
        // decode has to write 0 and false itself.
        u32 length = 9;
        bool overflow = true;
        EXPECT_FALSE(SNDDevice::DecodeOggToPCM(c.bytes.data(), static_cast<u32>(c.bytes.size()), 64, out.data(),
                                               &length, &overflow))
            << c.what;
        EXPECT_EQ(length, 0u);
        EXPECT_FALSE(overflow);
    }
    EXPECT_EQ(Memory::GetAllocationCount(), before) << "nothing left open";
}

TEST(SNDOggDecode, InfoOfATwoSecondStereoFile) {
    const std::vector<uint8_t> ogg = OggFixtures::MakeOggVorbis(44100, 2, 88200);
    u32 channels = 0, rate = 0, decoded = 0;
    float duration = 0.0f;
    ASSERT_TRUE(SNDDevice::GetOggInfo(ogg.data(), static_cast<u32>(ogg.size()), &channels, &rate, &duration, &decoded));
    EXPECT_EQ(channels, 2u);
    EXPECT_EQ(rate, 44100u);
    EXPECT_FLOAT_EQ(duration, 2.0f);
    // 88200 frames of two 16-bit samples: 88200 * 4 = 352800 bytes.
    EXPECT_EQ(decoded, 352800u);
}

TEST(SNDOggDecode, CapacityKeepsTheChunksThatFit) {
    // Ten chunks of 32768 bytes and a last one of 4000.
    const std::vector<uint8_t> ogg = OggFixtures::MakeOggVorbis(44100, 2, (10 * 32768 + 4000) / 4);
    const std::vector<uint8_t> pcm = FullDecode(ogg);
    ASSERT_EQ(pcm.size(), 10u * 32768 + 4000);
    // The 0xEE filler and the 128 spare bytes make it visible where the decoder stopped writing.
    std::vector<uint8_t> out(pcm.size() + 128, 0xEE);
    u32 length = 0;
    bool overflow = true;
    EXPECT_TRUE(SNDDevice::DecodeOggToPCM(ogg.data(), static_cast<u32>(ogg.size()), static_cast<u32>(out.size()),
                                          out.data(), &length, &overflow));
    EXPECT_EQ(length, pcm.size());
    EXPECT_FALSE(overflow);
    EXPECT_EQ(std::memcmp(out.data(), pcm.data(), pcm.size()), 0);

    std::fill(out.begin(), out.end(), 0xEE);
    // The buffer is really larger than the 40000 bytes announced, so a write past that capacity
    // would change filler and not memory outside the vector. The first chunk leaves 40000 - 32768
    // = 7232 bytes. The next nine chunks do not fit and are dropped, but the last one of 4000
    // does. On overflow the output is therefore not simply the beginning of the sound.
    EXPECT_FALSE(
        SNDDevice::DecodeOggToPCM(ogg.data(), static_cast<u32>(ogg.size()), 40000, out.data(), &length, &overflow));
    EXPECT_TRUE(overflow);
    ASSERT_EQ(length, 32768u + 4000u) << "the first chunk and the last, which still fits";
    EXPECT_EQ(std::memcmp(out.data(), pcm.data(), 32768), 0);
    EXPECT_EQ(std::memcmp(out.data() + 32768, pcm.data() + 10 * 32768, 4000), 0);
    EXPECT_EQ(out[length], 0xEE);
}

TEST(SNDOggDecode, ThreadDecodesIntoItsOutput) {
    const std::vector<uint8_t> ogg = OggFixtures::MakeOggVorbis(22050, 1, 22050);
    OGGDecompressorThread* thread = MEM_NEW(kMemoryTagSounds, OGGDecompressorThread);
    EXPECT_STREQ(thread->GetName(), "OGGDecompressorThread");
    EXPECT_EQ(thread->GetProcessorHint(), 4);
    EXPECT_FLOAT_EQ(thread->GetPriority(), -0.5f);
    // Capacity comes first, then the copy, then the size: writing through GetData does not tell
    // the array how much it holds.
    ASSERT_TRUE(thread->input.SetCapacity(static_cast<u32>(ogg.size())));
    std::memcpy(thread->input.GetData(), ogg.data(), ogg.size());
    thread->input.SetSize(static_cast<u32>(ogg.size()));
    // 22050 mono frames of 2 bytes are 44100, with 128 bytes to spare.
    ASSERT_TRUE(thread->output.SetCapacity(44100 + 128));
    ASSERT_TRUE(thread->Start());
    // The destructor waits for the decode.
    MEM_DELETE(thread);

    // The first thread's output went away with it, so a second decoder is run directly on this
    // thread to look at the result.
    OGGDecompressorThread inline_;
    inline_.input.SetCapacity(static_cast<u32>(ogg.size()));
    std::memcpy(inline_.input.GetData(), ogg.data(), ogg.size());
    inline_.input.SetSize(static_cast<u32>(ogg.size()));
    inline_.output.SetCapacity(44100 + 128);
    EXPECT_EQ(inline_.Run(), 0);
    EXPECT_EQ(inline_.output.GetSize(), 44100u);
    EXPECT_FALSE(inline_.overflow);
}

}  // namespace
