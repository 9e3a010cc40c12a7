/*
 * Exercises the converter that decodes streams and mixes those that share the mix format, giving
 * the others a device channel of their own. Most tests set the converter to manual and call Pass
 * with the elapsed seconds, so results do not depend on timing; one test lets the real thread run
 * and polls for its effects. Samples go in through AppendInput, become output in a decode step and
 * leave through ConsumeOutput or the mix block. The buffer tests at the end drive SNDStream alone,
 * without a converter.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <vector>

#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"
#include "EngineCore/LowLevel/Sound/SNDConverterThread.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "EngineCore/LowLevel/Sound/SNDStream.h"

namespace {

// Counts the stream channels the converter opens and closes.
class ChannelCountingDevice : public SNDDevice {
public:
    // Reports success without opening anything, so that a stream can get its own channel with no
    // sound hardware. The counters are atomic because the converter thread calls these methods
    // while the test reads them.
    bool OpenStreamChannel(SNDPCMBlock* block) override {
        (void)block;
        ++opened;
        return true;
    }
    void CloseStreamChannel(SNDPCMBlock* block) override {
        (void)block;
        ++closed;
    }
    std::atomic<int> opened{0};
    std::atomic<int> closed{0};
};

// A raw PCM stream the converter mixes (16000 Hz is no voice rate).
void SetUpRaw(SNDStream& stream, u8 channels, u16 rate) {
    stream.SetChannels(channels);
    stream.SetSampleRate(rate);
    stream.SetMode(SNDStream::kModeDecode | SNDStream::kModePlay);
}

// Appends count equal samples, two bytes each. A constant level makes any mixed frame predictable
// without regard to position.
void Feed(SNDStream& stream, i16 value, u32 count) {
    std::vector<i16> samples(count, value);
    ASSERT_TRUE(stream.AppendInput(reinterpret_cast<const u8*>(samples.data()), count * 2));
}

// Copies the mix under the block's mutex and leaves the block as it is. The result holds single
// i16 values, left and right in turn, so it is twice as long as the number of frames.
std::vector<i16> MixFrames(SNDConverterThread& converter) {
    SNDPCMBlock* block = converter.GetMixBlock();
    LockGuard guard(block->mutex);
    std::vector<i16> frames(block->data.GetSize() / 2);
    std::memcpy(frames.data(), block->data.GetData(), frames.size() * 2);
    return frames;
}

// Polls about every millisecond and gives up after 2000 tries, so a thread that never reaches the
// state fails the test instead of hanging it.
bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 2000; ++i) {
        if (done()) {
            return true;
        }
        usleep(1000);
    }
    return false;
}

TEST(SNDStreamConverter, StereoOrOtherRateStreamsGetTheirOwnChannel) {
    ChannelCountingDevice device;
    SNDConverterThread converter(&device);
    converter.SetManual(true);
    SNDStream first;
    SetUpRaw(first, 1, 11025);
    ASSERT_TRUE(converter.AddStream(&first));
    // The first stream sets the mix rate, and the streams added below are measured against it.
    EXPECT_EQ(converter.GetMixRate(), 11025);
    EXPECT_EQ(converter.GetMixedCount(), 1u);

    SNDStream stereo;
    SetUpRaw(stereo, 2, 11025);
    SNDStream faster;
    SetUpRaw(faster, 1, 16000);
    for (SNDStream* stream : {&stereo, &faster}) {
        ASSERT_TRUE(converter.AddStream(stream));
        // A stream with its own channel loses the play bit, and the mixed count stays at 1, so it
        // is not heard a second time through the mix.
        EXPECT_EQ(stream->GetMode() & SNDStream::kModePlay, 0u);
        EXPECT_TRUE(stream->HasOwnChannel());
    }
    EXPECT_EQ(converter.GetMixedCount(), 1u);
    // Only the two streams left out of the mix open a channel; the first stream opens none.
    EXPECT_EQ(device.opened.load(), 2);
    converter.RemoveStream(&stereo);
    EXPECT_EQ(device.closed.load(), 1);
    EXPECT_FALSE(stereo.HasOwnChannel());
    converter.RemoveStream(&first);
    EXPECT_EQ(converter.GetMixedCount(), 0u);
    converter.RemoveStream(&faster);
    EXPECT_EQ(converter.GetStreamCount(), 0u);
}

TEST(SNDStreamConverter, MixAppliesGainsAndCombinesStreams) {
    struct Case {
        i16 first;
        i16 second;
        i32 leftGain;
        i32 rightGain;
        i16 left;
        i16 right;
    };
    const Case cases[] = {
        {1000, 0, 0x8000, 0x10000, 500, 1000},           // one audible stream
        {1000, 0, 0x10000, 0x10000, 1000, 1000},         // the silent second leaves the frame
        {1000, 1000, 0x10000, 0x10000, 1985, 1985},      // l + L - (l L >> 16)
        {20000, 20000, 0x10000, 0x10000, 32767, 32767},  // saturates instead of wrapping
        {1000, 0, 0x40000, -5, 1000, 0},                 // gains clamped to [0, 1]
        {200, 0, 0x10000, 0x10000, 0, 0},                // peak at most 256: not mixed
    };
    for (const Case& c : cases) {
        // A new converter and new streams for each row, so no mix block, gain or overshoot carries
        // over from the row before.
        SNDConverterThread converter(nullptr);
        converter.SetManual(true);
        SNDStream a;
        SNDStream b;
        SetUpRaw(a, 1, 16000);
        SetUpRaw(b, 1, 16000);
        // Only a is given gains. The 1985 in the third row needs b at full level, so it also
        // relies on a stream's default gain being 0x10000, which is 1 in this 16.16 format.
        a.SetGains(c.leftGain, c.rightGain);
        ASSERT_TRUE(converter.AddStream(&a));
        ASSERT_TRUE(converter.AddStream(&b));
        ASSERT_EQ(a.GetKind(), SNDStream::kKindRaw);
        Feed(a, c.first, 1600);
        Feed(b, c.second, 1600);
        // One millisecond at 16000 Hz is only 16 frames, yet all 1600 are mixed: the amount
        // follows what the streams hold, not the time passed.
        converter.Pass(0.001);
        const std::vector<i16> frames = MixFrames(converter);
        // The size is checked for the quiet row too: a stream below the peak limit still yields
        // 1600 frames, filled with zeros.
        ASSERT_EQ(frames.size(), 2u * 1600) << c.first << " " << c.second;
        EXPECT_EQ(frames[0], c.left) << c.first << " " << c.second;
        EXPECT_EQ(frames[1], c.right) << c.first << " " << c.second;
        EXPECT_EQ(frames[2 * 1599], c.left);
        // Both are advanced, audible or not.
        a.LockOutput();
        EXPECT_EQ(a.GetOutputBlock()->data.GetSize(), 0u);
        a.UnlockOutput();
        b.LockOutput();
        EXPECT_EQ(b.GetOutputBlock()->data.GetSize(), 0u);
        b.UnlockOutput();
        converter.RemoveStream(&a);
        converter.RemoveStream(&b);
    }
}

TEST(SNDStreamConverter, MixWaitsForTheShortestStreamAndSkipsLongSilence) {
    SNDConverterThread converter(nullptr);
    converter.SetManual(true);
    SNDStream a;
    SNDStream b;
    SetUpRaw(a, 1, 16000);
    SetUpRaw(b, 1, 16000);
    ASSERT_TRUE(converter.AddStream(&a));
    ASSERT_TRUE(converter.AddStream(&b));
    Feed(a, 1000, 441);
    Feed(b, 1000, 221);
    converter.Pass(0.001);
    EXPECT_EQ(MixFrames(converter).size(), 2u * 221) << "the smallest amount both hold";
    a.LockOutput();
    // 441 - 221 leaves 220 samples, or 440 bytes, for a later mix.
    EXPECT_EQ(a.GetOutputBlock()->data.GetSize(), 440u);
    a.UnlockOutput();

    // Nothing arrives for 0.3 s: the time passes over the started streams.
    converter.Pass(0.001);
    a.LockOutput();
    // Empties a by hand, since b has nothing left to mix with it. Taking exactly what is there
    // adds no overshoot, so the value checked for a below comes from the 0.3 s pass alone.
    a.ConsumeOutput(a.GetOutputBlock()->data.GetSize());
    a.UnlockOutput();
    converter.Pass(0.3);
    EXPECT_GT(a.GetOvershoot(), 0u);
    EXPECT_GT(b.GetOvershoot(), 0u);
    converter.RemoveStream(&a);
    converter.RemoveStream(&b);
    EXPECT_EQ(a.GetOvershoot(), 0u) << "a removed stream is reset";
}

TEST(SNDStreamConverter, RemovedStreamIsResetAndCodecFailureKeepsItOut) {
    SNDConverterThread converter(nullptr);
    converter.SetManual(true);
    SNDStream none;
    EXPECT_FALSE(converter.AddStream(&none)) << "no encode or decode mode";
    SNDStream noRate;
    noRate.SetChannels(1);
    noRate.SetMode(SNDStream::kModeDecode);
    EXPECT_FALSE(converter.AddStream(&noRate));
    SNDStream encoder;
    encoder.SetChannels(1);
    encoder.SetSampleRate(8000);
    encoder.SetMode(SNDStream::kModeEncode);
    EXPECT_FALSE(converter.AddStream(&encoder)) << "quality 0";
    // A refused stream must leave nothing behind in the converter's list.
    EXPECT_EQ(converter.GetStreamCount(), 0u);

    SNDStream raw;
    SetUpRaw(raw, 1, 22050);
    // Replaces the mode set by SetUpRaw. Without the play bit the stream is decoded but stays out
    // of the mix.
    raw.SetMode(SNDStream::kModeDecode);
    ASSERT_TRUE(converter.AddStream(&raw));
    Feed(raw, 500, 100);
    converter.Pass(0.5);
    EXPECT_GT(raw.GetClock(), 0.0);
    // Removal has to clear both the clock and any output left over, so that the same stream can be
    // added again as if new.
    converter.RemoveStream(&raw);
    EXPECT_EQ(raw.GetClock(), 0.0);
    raw.LockOutput();
    EXPECT_EQ(raw.GetOutputBlock()->data.GetSize(), 0u);
    raw.UnlockOutput();
}

TEST(SNDStreamConverter, AtMostEightRemoteStreams) {
    SNDConverterThread converter(nullptr);
    converter.SetManual(true);
    // The vector is sized before any stream is added and never grows, because the converter is
    // given the addresses of its elements.
    std::vector<SNDStream> streams(9);
    for (size_t i = 0; i < streams.size(); ++i) {
        streams[i].SetChannels(1);
        streams[i].SetSampleRate(8000);
        streams[i].SetMode(SNDStream::kModeDecode | SNDStream::kModePlay);
        EXPECT_EQ(converter.AddStream(&streams[i]), i < 8) << i;
    }
    for (SNDStream& stream : streams) {
        // The ninth stream was refused and is removed all the same, so removing a stream the
        // converter does not hold must be harmless.
        converter.RemoveStream(&stream);
    }
}

TEST(SNDStreamConverter, ThreadEndsWithTheLastStreamAndRestartsWithTheNext) {
    ChannelCountingDevice device;
    {
        SNDStream stream(&device);
        SetUpRaw(stream, 1, 22050);
        ASSERT_TRUE(device.AddStream(&stream));
        SNDConverterThread* converter = device.GetConverter();
        ASSERT_NE(converter, nullptr);
        EXPECT_TRUE(WaitFor([&] { return device.opened.load() == 1; })) << "the mix block is bound";
        device.RemoveStream(&stream);
        EXPECT_TRUE(WaitFor([&] { return !converter->IsRunning(); }));
        // Read without waiting, so the thread must have closed the mix block's channel before
        // IsRunning turns false.
        EXPECT_EQ(device.closed.load(), 1);
        ASSERT_TRUE(device.AddStream(&stream));
        // Also read without waiting: the restart has to be under way when AddStream returns.
        EXPECT_TRUE(converter->IsRunning());
        EXPECT_TRUE(WaitFor([&] { return device.opened.load() == 2; })) << "bound again";
        // The stream leaves the converter when it goes.
    }
    EXPECT_EQ(device.GetConverter()->GetStreamCount(), 0u);
    // The device outlives the stream on purpose. When this call returns, the second binding of the
    // mix block must be closed as well.
    device.DestroyConverter();
    EXPECT_EQ(device.closed.load(), 2);
}

TEST(SNDStreamConverterBuffers, ConsumeOutputCountsOvershootAndTrimDropsTheFront) {
    struct Case {
        u32 size;
        bool started;
        u32 overshoot;
        u32 n;
        u32 left;
        u32 overshootAfter;
    };
    const Case cases[] = {
        {100, true, 0, 40, 60, 0},    // part taken
        {0, true, 0, 40, 0, 40},      // nothing there: all of it is owed
        {100, true, 30, 150, 0, 20},  // 150 - 30 - 100
        {100, true, 60, 150, 0, 0},   // not positive: 0
        {0, false, 0, 40, 0, 0},      // before any output
    };
    for (const Case& c : cases) {
        SNDStream stream;
        SetUpRaw(stream, 1, 16000);
        ASSERT_TRUE(stream.OpenDecoder());
        if (c.started || c.overshoot > 0) {
            // Output produced once, then taken: started, with the overshoot.
            Feed(stream, 1000, 2);
            ASSERT_TRUE(stream.DecodeStep());
            stream.LockOutput();
            // Two samples give 4 bytes of output, so taking 4 + overshoot leaves the wanted
            // overshoot. With 30, 34 bytes are asked for, 4 are there and 30 stay owed.
            stream.ConsumeOutput(4 + c.overshoot);
            stream.UnlockOutput();
            ASSERT_EQ(stream.GetOvershoot(), c.overshoot);
        }
        if (c.size > 0) {
            Feed(stream, 1000, c.size / 2);
            ASSERT_TRUE(stream.DecodeStep());
        }
        stream.LockOutput();
        // New output arrives in full even while an overshoot is owed; the debt is settled in
        // ConsumeOutput, not when the data is decoded.
        ASSERT_EQ(stream.GetOutputBlock()->data.GetSize(), c.size);
        stream.ConsumeOutput(c.n);
        EXPECT_EQ(stream.GetOutputBlock()->data.GetSize(), c.left) << c.size << " " << c.n;
        EXPECT_EQ(stream.GetOvershoot(), c.overshootAfter) << c.size << " " << c.n;
        stream.UnlockOutput();
    }

    SNDStream stream;
    SetUpRaw(stream, 1, 16000);
    ASSERT_TRUE(stream.OpenDecoder());
    Feed(stream, 7, 50);
    ASSERT_TRUE(stream.DecodeStep());
    // Decoding only moves the offset past the 100 bytes it read. They stay in the input buffer
    // until TrimInput drops them and sets the offset back to 0.
    EXPECT_EQ(stream.GetInputOffset(), 100u);
    stream.LockInput();
    stream.TrimInput();
    EXPECT_EQ(stream.GetInput().GetSize(), 0u);
    EXPECT_EQ(stream.GetInputOffset(), 0u);
    stream.UnlockInput();
}

TEST(SNDStreamConverterBuffers, ControlBitsAreTestedAndCleared) {
    SNDStream raw;
    SetUpRaw(raw, 1, 16000);
    ASSERT_TRUE(raw.OpenDecoder());
    Feed(raw, 1000, 10);
    raw.SetControl(SNDStream::kControlHold);
    EXPECT_TRUE(raw.DecodeStep()) << "held: the copy waits";
    EXPECT_EQ(raw.GetInputOffset(), 0u);
    // SetControl replaces all the bits, so the hold bit set above is gone here. The later call
    // with only the restart bit removes the stopped bit in the same way.
    raw.SetControl(SNDStream::kControlStopped | SNDStream::kControlRestart);
    EXPECT_FALSE(raw.DecodeStep());
    raw.AdvanceClock(1.0);
    // While the stream is stopped, Reset leaves the clock alone; once the stopped bit is gone, the
    // same call sets it to 0.
    raw.Reset();
    EXPECT_EQ(raw.GetControl(), SNDStream::kControlStopped) << "stopped: only the restart bit goes";
    EXPECT_EQ(raw.GetClock(), 1.0);
    raw.SetControl(SNDStream::kControlRestart);
    raw.Reset();
    EXPECT_EQ(raw.GetControl(), 0u);
    EXPECT_EQ(raw.GetClock(), 0.0);

    SNDStream encoder;
    encoder.SetChannels(1);
    encoder.SetSampleRate(8000);
    encoder.SetQuality(0.1f);
    ASSERT_TRUE(encoder.OpenEncoder());
    Feed(encoder, 100, 1000);
    encoder.SetControl(SNDStream::kControlStopped);
    // The 2000 waiting bytes would allow a chunk of 1024, above the 1000 needed at 8000 Hz, so the
    // offset stays at 0 only because of the stopped bit.
    EXPECT_FALSE(encoder.EncodeStep());
    EXPECT_EQ(encoder.GetInputOffset(), 0u);
    // A decoder's open clears the stopped bit.
    SNDStream voice;
    voice.SetChannels(1);
    voice.SetSampleRate(8000);
    voice.SetControl(SNDStream::kControlStopped);
    ASSERT_TRUE(voice.OpenDecoder());
    EXPECT_EQ(voice.GetControl(), 0u);
}

}  // namespace
