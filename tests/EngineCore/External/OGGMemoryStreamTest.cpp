#include "EngineCore/External/OGGMemoryStream.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/OggFixtures.h"

namespace {

class OGGMemoryStreamTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sStereo = new std::vector<uint8_t>(OggFixtures::MakeOggVorbis(44100, 2, 44100)); }
    static void TearDownTestSuite() {
        delete sStereo;
        sStereo = nullptr;
    }
    static std::vector<uint8_t>* sStereo;
};

std::vector<uint8_t>* OGGMemoryStreamTest::sStereo = nullptr;

TEST_F(OGGMemoryStreamTest, OneSecondOfStereo) {
    OGGMemoryStream stream;
    ASSERT_TRUE(stream.Open(sStereo->data(), static_cast<u32>(sStereo->size())));
    EXPECT_EQ(stream.GetChannels(), 2);
    EXPECT_EQ(stream.GetRate(), 44100);
    EXPECT_EQ(stream.GetPCMSize(), 176400);
    EXPECT_NEAR(stream.GetDuration(), 1.0f, 1e-4f);

    std::vector<uint8_t> pcm(176400 + 100);
    EXPECT_EQ(stream.Read(pcm.data(), static_cast<i32>(pcm.size())), 176400);
    EXPECT_EQ(stream.GetPCMPosition(), 176400);
    // The tone is audible: some samples well away from zero.
    int16_t peak = 0;
    for (size_t i = 0; i + 1 < 176400; i += 2) {
        const int16_t v = static_cast<int16_t>(pcm[i] | (pcm[i + 1] << 8));
        peak = v > peak ? v : peak;
    }
    EXPECT_GT(peak, 8000);

    ASSERT_TRUE(stream.SeekPCMBytes(176400 - 4000));
    EXPECT_EQ(stream.GetPCMPosition(), 176400 - 4000);
    EXPECT_EQ(stream.Read(pcm.data(), 10000), 4000);
    EXPECT_EQ(stream.Read(pcm.data(), 10000), 0);
    EXPECT_EQ(stream.Read(pcm.data(), 0), 0);
    EXPECT_EQ(stream.Read(pcm.data(), -5), 0);

    ASSERT_TRUE(stream.Rewind());
    EXPECT_EQ(stream.GetPCMPosition(), 0);
    EXPECT_EQ(stream.GetTimePosition(), 0.0f);
    EXPECT_EQ(stream.Close(), 0);
}

TEST_F(OGGMemoryStreamTest, ClosedStreamAnswersNeutrally) {
    OGGMemoryStream stream;
    uint8_t buffer[16];
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.GetPCMSize(), -1);
    EXPECT_EQ(stream.GetPCMPosition(), 0);
    EXPECT_EQ(stream.GetChannels(), 0);
    EXPECT_EQ(stream.GetRate(), 0);
    EXPECT_EQ(stream.Read(buffer, 16), 0);
    EXPECT_FALSE(stream.SeekPCMBytes(0));
    EXPECT_FALSE(stream.Rewind());
    EXPECT_EQ(stream.GetDuration(), 0.0f);

    // Bytes that are not Ogg Vorbis, and a stream cut short.
    const std::vector<uint8_t> noise(4096, 0x42);
    EXPECT_FALSE(stream.Open(noise.data(), static_cast<u32>(noise.size())));
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.GetPCMSize(), -1);
    EXPECT_FALSE(stream.Open(sStereo->data(), 100));
    EXPECT_FALSE(stream.Open(nullptr, 100));
}

TEST_F(OGGMemoryStreamTest, MemoryCallbacks) {
    OGGMemoryStream stream;
    ASSERT_TRUE(stream.Open(sStereo->data(), static_cast<u32>(sStereo->size())));
    const long size = static_cast<long>(sStereo->size());
    struct Case {
        ogg_int64_t offset;
        int origin;
        long position;
    };
    const Case cases[] = {
        {-100, 2, size},     {10, 0, 10}, {5, 1, 15},           {-50, 1, 0},
        {size + 9, 0, size}, {-3, 0, 0},  {INT64_MAX, 1, size}, {INT64_MIN, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OGGMemoryStream::SeekCallback(&stream, c.offset, c.origin), 0);
        EXPECT_EQ(OGGMemoryStream::TellCallback(&stream), c.position) << c.offset << " " << c.origin;
    }
    EXPECT_EQ(OGGMemoryStream::SeekCallback(&stream, 0, 7), -1);

    // Reads stop at the end of the data.
    OGGMemoryStream::SeekCallback(&stream, -4, 2);
    OGGMemoryStream::SeekCallback(&stream, size - 4, 0);
    uint8_t out[16] = {};
    EXPECT_EQ(OGGMemoryStream::ReadCallback(out, 1, 16, &stream), 4u);
    EXPECT_EQ(out[3], (*sStereo)[static_cast<size_t>(size) - 1]);
    EXPECT_EQ(OGGMemoryStream::ReadCallback(out, 1, 16, &stream), 0u);
    EXPECT_EQ(OGGMemoryStream::CloseCallback(&stream), 1);
}

}  // namespace
