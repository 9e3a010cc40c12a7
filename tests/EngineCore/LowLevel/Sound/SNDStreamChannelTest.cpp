/*
 * Feeds tone blocks through the device's stream channels and judges them on the loopback output.
 * Produce acts as the producer thread: it fills a SNDPCMBlock under its mutex and sets pending,
 * which returns to 0 once a refill has taken the data. Feed alternates producing with rendering
 * and offers twice the sound that a frame uses up. The device is given the block's address, so a
 * block has to outlive its channel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"
#include "EngineCore/LowLevel/Sound/SNDPCMBlock.h"
#include "LoopbackFixture.h"
#include "support/OggFixtures.h"

namespace {

using audio_probe::Signal;

class SNDStreamChannel : public LoopbackTest {
protected:
    // Hands the next frames of a 1 kHz tone to the block, as a producer
    // thread would.
    void Produce(SNDPCMBlock& block, u32 rate, u32 channels, u32 frames) {
        LockGuard guard(block.mutex);
        const u32 bytes = frames * channels * 2;
        ASSERT_TRUE(block.data.SetCapacity(bytes));
        auto* out = reinterpret_cast<i16*>(block.data.GetData());
        // The block is written from its start each time, so data that was not taken is replaced,
        // not extended. mProduced still moves on, which keeps the tone's phase unbroken from one
        // taken block to the next.
        for (u32 f = 0; f < frames; ++f, ++mProduced) {
            const double v = 12000.0 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(mProduced) / rate);
            for (u32 c = 0; c < channels; ++c) {
                out[f * channels + c] = static_cast<i16>(v);
            }
        }
        block.data.SetSize(bytes);
        block.pending = bytes;
        block.rate = static_cast<u16>(rate);
        block.channels = static_cast<u8>(channels);
    }
    // Frames of "produce 1/30 s, Update, render 1/60 s".
    Signal Feed(SNDPCMBlock& block, u32 rate, u32 channels, int count) {
        Signal all;
        all.channels = mDevice->GetLoopbackChannels();
        all.rate = kRate;
        for (int i = 0; i < count; ++i) {
            Produce(block, rate, channels, rate / 30);
            const Signal one = Frames(1);
            all.samples.insert(all.samples.end(), one.samples.begin(), one.samples.end());
        }
        return all;
    }
    u64 mProduced = 0;
};

TEST_F(SNDStreamChannel, BlocksPlayAtTheirOwnRateAndChannels) {
    Open(2);
    struct Case {
        u32 rate;
        u32 channels;
    };
    const Case cases[] = {{22050, 1}, {44100, 2}, {11025, 2}};
    for (const Case& c : cases) {
        SNDPCMBlock block;
        ASSERT_TRUE(mDevice->OpenStreamChannel(&block));
        Feed(block, c.rate, c.channels, 10);
        // The frequency shows whether the block's own rate was used: 22050 Hz data played at 44100
        // Hz would be heard at 2000 Hz.
        const Signal heard = Feed(block, c.rate, c.channels, 30);
        EXPECT_NEAR(audio_probe::ZeroCrossingFrequency(heard), 1000.0, 2.0) << c.rate << " " << c.channels;
        EXPECT_EQ(block.pending, 0u) << "taken";
        mDevice->CloseStreamChannel(&block);
        Frames(6);
        EXPECT_LT(audio_probe::Peak(Frames(3)), 8) << "closed";
    }
    EXPECT_FALSE(mDevice->OpenStreamChannel(nullptr));
}

TEST_F(SNDStreamChannel, ThreeChannelsAreRefusedAtEachRefill) {
    Open(1);
    SNDPCMBlock block;
    ASSERT_TRUE(mDevice->OpenStreamChannel(&block));
    for (int i = 0; i < 10; ++i) {
        // 735 frames of three 16-bit samples make 4410 bytes, and pending must still show all of
        // them after the refused refill.
        Produce(block, 22050, 3, 735);
        EXPECT_LT(audio_probe::Peak(Frames(1)), 8);
        EXPECT_EQ(block.pending, 735u * 6) << "left where it was";
    }
    mDevice->CloseStreamChannel(&block);
}

TEST_F(SNDStreamChannel, DryStreamStopsAndPlaysAgain) {
    Open(1);
    SNDPCMBlock block;
    ASSERT_TRUE(mDevice->OpenStreamChannel(&block));
    const i32 channel = 0;
    // Ten blocks hold at most 1/3 s of sound and 1/6 s of it is rendered here, so the 60 empty
    // frames that follow, one second, outlast what is queued.
    Feed(block, 22050, 1, 10);
    EXPECT_TRUE(mDevice->IsChannelPlaying(channel));
    // Dry: the queue runs out.
    Frames(60);
    EXPECT_FALSE(mDevice->IsChannelPlaying(channel));
    EXPECT_LT(audio_probe::Peak(Frames(3)), 8);
    const Signal again = Feed(block, 22050, 1, 20);
    EXPECT_TRUE(mDevice->IsChannelPlaying(channel));
    EXPECT_GT(audio_probe::Peak(again), 4000) << "plays again when data comes";
    mDevice->CloseStreamChannel(&block);
}

TEST_F(SNDStreamChannel, SlotsAreSharedWithMusicStreams) {
    Open(1);
    const std::vector<uint8_t> ogg = OggFixtures::MakeOggVorbis(22050, 1, 2205);
    // Sized once and never grown, because the device is given the address of each element.
    std::vector<SNDPCMBlock> blocks(15);
    for (SNDPCMBlock& block : blocks) {
        ASSERT_TRUE(mDevice->OpenStreamChannel(&block));
    }
    i32 handle = 0;
    ASSERT_TRUE(mDevice->CreateMusicStream(&handle, ogg.data(), static_cast<u32>(ogg.size())));
    // With fifteen blocks open, the music stream gets the last of the 16 slots, and its handle is
    // 16.
    EXPECT_EQ(handle, 16);
    SNDPCMBlock extra;
    EXPECT_FALSE(mDevice->OpenStreamChannel(&extra)) << "all 16 slots taken";
    mDevice->CloseStreamChannel(&blocks[4]);
    EXPECT_TRUE(mDevice->OpenStreamChannel(&extra));
    mDevice->CloseStreamChannel(&extra);
    // Closing a block that has no channel must do no harm: extra is closed twice here, and the
    // loop below closes blocks[4] a second time.
    mDevice->CloseStreamChannel(&extra);
    for (SNDPCMBlock& block : blocks) {
        mDevice->CloseStreamChannel(&block);
    }
    mDevice->ReleaseMusicStream(handle);
}

}  // namespace
