/*
 * Checks the voice codec through SNDStream: block layout, chunk sizes, refusals, clock-driven
 * decoding, a full round trip, and the FFT helper. An encoder takes 16-bit samples from its input
 * and packs two into a byte, with a 4-byte header before each 256 data bytes. A decoder works by
 * time: its first step starts the timing, and later steps produce the samples that AdvanceClock
 * has made due. Output must be taken between encode steps, which is what TakeOutput is for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "EngineCore/LowLevel/Sound/SNDStream.h"
#include "EngineCore/LowLevel/Sound/SNDVoiceCodec.h"

namespace {

std::vector<u8> ToBytes(const std::vector<i16>& samples) {
    std::vector<u8> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// Copies the output and consumes it under one lock, leaving the block empty. The encoder depends
// on this, as it refuses to go on while earlier output waits.
std::vector<u8> TakeOutput(SNDStream& stream) {
    stream.LockOutput();
    Buffer& data = stream.GetOutputBlock()->data;
    std::vector<u8> out(data.GetData(), data.GetData() + data.GetSize());
    stream.ConsumeOutput(data.GetSize());
    stream.UnlockOutput();
    return out;
}

void OpenEncoder(SNDStream& stream, u16 rate) {
    stream.SetChannels(1);
    stream.SetSampleRate(rate);
    // The encoder does not open with quality 0, so the helper sets one before opening.
    stream.SetQuality(0.1f);
    ASSERT_TRUE(stream.OpenEncoder());
    ASSERT_EQ(stream.GetKind(), SNDStream::kKindVoice);
}

void OpenDecoder(SNDStream& stream, u16 rate) {
    stream.SetChannels(1);
    stream.SetSampleRate(rate);
    ASSERT_TRUE(stream.OpenDecoder());
    ASSERT_EQ(stream.GetKind(), SNDStream::kKindVoice);
}

// Starts the decoder's timing, then owes it samples at its rate.
void Owe(SNDStream& stream, double samples) {
    ASSERT_TRUE(stream.DecodeStep());
    // The extra half sample keeps rounding from costing one: if 100 / 8000 x 8000 came out just
    // under 100, truncation would give 99, while 100.5 safely gives 100.
    stream.AdvanceClock((samples + 0.5) / stream.GetSampleRate());
    ASSERT_TRUE(stream.DecodeStep());
}

TEST(SNDVoiceCodecEncoder, FirstChunkStartsWithHeaderAndFirstSampleCode) {
    SNDStream stream;
    OpenEncoder(stream, 8000);
    // 513 samples are 1026 bytes, just enough for a 1024-byte chunk, because a chunk is the
    // largest power of two strictly below what waits.
    std::vector<i16> samples(513, 100);
    const std::vector<u8> bytes = ToBytes(samples);
    ASSERT_TRUE(stream.AppendInput(bytes.data(), static_cast<u32>(bytes.size())));
    ASSERT_TRUE(stream.EncodeStep());
    const std::vector<u8> out = TakeOutput(stream);
    ASSERT_GE(out.size(), 5u);
    EXPECT_EQ(out[0], 'U');
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0);
    // 100 x 54311 >> 16 = 82: code 7 from step 7, predictor 12, index 8.
    EXPECT_EQ(out[4] >> 4, 7);
    i16 predictor = 0;
    u8 index = 0;
    EXPECT_EQ(SNDVoiceCodec::DecodeNibble(7, &predictor, &index), 12);
    EXPECT_EQ(index, 8);
}

TEST(SNDVoiceCodecEncoder, WaitsForAChunkAboveAnEighthOfTheRateAndHeadsEveryBlock) {
    SNDStream stream;
    OpenEncoder(stream, 8000);
    std::vector<u8> bytes(1024, 0);
    ASSERT_TRUE(stream.AppendInput(bytes.data(), 1024));
    EXPECT_TRUE(stream.EncodeStep());
    EXPECT_TRUE(TakeOutput(stream).empty()) << "a 512-byte chunk is not above 1000";
    const u8 one = 0;
    ASSERT_TRUE(stream.AppendInput(&one, 1));
    // With 1025 bytes waiting the chunk grows to 1024, which is above 1000. Its 512 samples become
    // 256 data bytes and one header, and one input byte stays behind.
    EXPECT_TRUE(stream.EncodeStep());
    EXPECT_EQ(stream.GetInputOffset(), 1024u);
    EXPECT_EQ(TakeOutput(stream).size(), 256u + 4u);

    // 4096 more bytes: 1024 data bytes, a header before each 256.
    std::vector<u8> more(4097, 0);
    // With the byte left over, 4098 bytes wait, so the chunk is 4096 bytes, or 2048 samples.
    // Headers then fall every 260 bytes of output.
    ASSERT_TRUE(stream.AppendInput(more.data(), static_cast<u32>(more.size())));
    ASSERT_TRUE(stream.EncodeStep());
    const std::vector<u8> out = TakeOutput(stream);
    ASSERT_EQ(out.size(), 1024u + 16u);
    for (u32 at : {0u, 260u, 520u, 780u}) {
        EXPECT_EQ(out[at], 'U') << at;
    }
}

TEST(SNDVoiceCodecEncoder, OutputNotTakenHoldsTheNextChunk) {
    SNDStream stream;
    OpenEncoder(stream, 8000);
    std::vector<u8> bytes(3000, 0);
    ASSERT_TRUE(stream.AppendInput(bytes.data(), 3000));
    ASSERT_TRUE(stream.EncodeStep());
    const u32 offset = stream.GetInputOffset();
    // The first step took 2048 of the 3000 bytes. The 952 left are too few for a chunk, but too
    // little input alone still returns true, so false here comes from the output not taken.
    EXPECT_FALSE(stream.EncodeStep());
    EXPECT_EQ(stream.GetInputOffset(), offset);
}

TEST(SNDVoiceCodecOpen, RefusesWhatIsNotAVoice) {
    struct Case {
        u8 channels;
        u16 rate;
        float quality;
        bool encoder;
        bool opens;
    };
    // Quality matters to the encoder only: the 5000 Hz decoder row opens with 0. Both directions
    // insist on one channel and on a rate the codec accepts, which 16000 and 12345 are not.
    const Case cases[] = {
        {1, 8000, 0.0f, true, false}, {0, 8000, 0.1f, true, false},  {1, 0, 0.1f, true, false},
        {2, 8000, 0.1f, true, false}, {1, 16000, 0.1f, true, false}, {1, 44100, 0.1f, true, true},
        {1, 5000, 0.0f, false, true}, {2, 8000, 0.0f, false, false}, {1, 12345, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SNDStream stream;
        stream.SetChannels(c.channels);
        stream.SetSampleRate(c.rate);
        stream.SetQuality(c.quality);
        if (c.encoder) {
            EXPECT_EQ(stream.OpenEncoder(), c.opens) << int(c.channels) << " " << c.rate;
        } else {
            // A decoder falls back to raw PCM when the voice codec refuses.
            const bool opened = stream.OpenDecoder();
            EXPECT_EQ(opened && stream.GetKind() == SNDStream::kKindVoice, c.opens) << int(c.channels) << " " << c.rate;
        }
    }
}

TEST(SNDVoiceCodecDecoder, OwedSamplesPassTheHeaderOrWait) {
    std::vector<u8> input = {'U', 0, 0, 0};
    input.resize(260, 0x17);
    {
        SNDStream stream;
        OpenDecoder(stream, 8000);
        ASSERT_TRUE(stream.AppendInput(input.data(), 260));
        Owe(stream, 100);
        // 100 samples take 50 bytes, and the 4-byte header in front of them is passed as well.
        EXPECT_EQ(stream.GetInputOffset(), 54u);
        EXPECT_EQ(TakeOutput(stream).size(), 200u);
    }
    {
        SNDStream stream;
        OpenDecoder(stream, 8000);
        ASSERT_TRUE(stream.AppendInput(input.data(), 260));
        // 512 owed samples need 272 bytes with the reserve for headers, and only 260 wait. The
        // step still succeeds, but it decodes nothing and reads nothing.
        Owe(stream, 512);
        EXPECT_EQ(stream.GetInputOffset(), 0u) << "256 + 4 x 4 bytes are needed";
        EXPECT_TRUE(TakeOutput(stream).empty());
    }
}

TEST(SNDVoiceCodecDecoder, NoHeaderDecodesFromZeroAndAHeaderSetsTheState) {
    // The first byte is not 'U', so no header is found and decoding starts from predictor 0 and
    // index 0. Each 0x3B holds code 3, then code 0xB, the order the loop below follows.
    std::vector<u8> input(300, 0x3B);
    SNDStream stream;
    OpenDecoder(stream, 8000);
    ASSERT_TRUE(stream.AppendInput(input.data(), 300));
    Owe(stream, 40);
    const std::vector<u8> out = TakeOutput(stream);
    ASSERT_EQ(out.size(), 80u);
    i16 predictor = 0;
    u8 index = 0;
    for (u32 k = 0; k < 40; ++k) {
        const i16 expected = SNDVoiceCodec::DecodeNibble(k % 2 == 0 ? 3 : 0xB, &predictor, &index);
        i16 got;
        std::memcpy(&got, out.data() + 2 * k, 2);
        ASSERT_EQ(got, expected) << k;
    }

    // A header with a hostile index is limited to 88.
    SNDStream headed;
    OpenDecoder(headed, 8000);
    // Byte 1 is the index, here 127, and bytes 2 and 3 are the predictor with the low byte first:
    // 0x2710 is 10000.
    std::vector<u8> withHeader = {'U', 0x7F, 0x10, 0x27};  // predictor 10000
    withHeader.resize(300, 0x00);
    ASSERT_TRUE(headed.AppendInput(withHeader.data(), 300));
    Owe(headed, 20);
    const std::vector<u8> first = TakeOutput(headed);
    ASSERT_GE(first.size(), 2u);
    predictor = 10000;
    index = 88;
    const i16 expected = SNDVoiceCodec::DecodeNibble(0, &predictor, &index);
    i16 got;
    std::memcpy(&got, first.data(), 2);
    EXPECT_EQ(got, expected);
}

TEST(SNDVoiceCodecDecoder, StarvedDecoderDropsItsDebt) {
    SNDStream stream;
    OpenDecoder(stream, 8000);
    std::vector<u8> input(20, 0x11);
    ASSERT_TRUE(stream.AppendInput(input.data(), 20));
    ASSERT_TRUE(stream.DecodeStep());
    // One second owes 8000 samples, about 4000 bytes, against the 20 that wait. Nothing is decoded
    // and the debt is forgotten; if it were kept, the next step would owe 8080 samples.
    stream.AdvanceClock(1.0);
    ASSERT_TRUE(stream.DecodeStep());
    EXPECT_TRUE(TakeOutput(stream).empty());
    std::vector<u8> more(4000, 0x11);
    ASSERT_TRUE(stream.AppendInput(more.data(), 4000));
    stream.AdvanceClock(0.01);
    ASSERT_TRUE(stream.DecodeStep());
    // 10 ms at 8000 Hz, not the second that passed while starved.
    EXPECT_EQ(TakeOutput(stream).size(), 160u);
}

TEST(SNDVoiceCodecDecoder, SmallStepsKeepUpWithTheClock) {
    // The converter steps every millisecond or so: what a step owes and
    // does not decode (a sample's fraction, the odd sample) is owed by the
    // next, so the voice plays at its rate.
    SNDStream stream;
    OpenDecoder(stream, 22050);
    // 20000 bytes hold 40000 samples, well over the 24255 that fall due, so the decoder never runs
    // short and drops no time.
    std::vector<u8> input(20000, 0x11);
    ASSERT_TRUE(stream.AppendInput(input.data(), static_cast<u32>(input.size())));
    ASSERT_TRUE(stream.DecodeStep());
    size_t decoded = 0;
    for (int step = 0; step < 1000; ++step) {
        // Each step owes 24.255 samples. If the fraction were lost every time, 1000 steps would
        // give at most 24000 and miss the lower bound below.
        stream.AdvanceClock(0.0011);
        ASSERT_TRUE(stream.DecodeStep());
        decoded += TakeOutput(stream).size() / 2;
    }
    // 1.1 s at 22050 Hz: 24255 samples, less at most what one step holds
    // back (its fraction and the odd sample).
    EXPECT_LE(decoded, 24255u);
    EXPECT_GE(decoded, 24253u);
}

TEST(SNDVoiceCodecDecoder, InputBeyondTwoSecondsIsDropped) {
    SNDStream stream;
    OpenDecoder(stream, 8000);
    // The cap is read after the decoder is open, when the rate is set. An input that is too long
    // returns false, yet the part that fits is kept.
    std::vector<u8> input(stream.GetInputCap() + 100, 0x11);
    EXPECT_FALSE(stream.AppendInput(input.data(), static_cast<u32>(input.size())));
    EXPECT_EQ(stream.GetInput().GetSize(), stream.GetInputCap());
}

TEST(SNDVoiceCodecRoundTrip, ToneSurvivesWithTheFixedGain) {
    for (u16 rate : {8000, 22050}) {
        SCOPED_TRACE(rate);
        std::vector<i16> tone(rate);
        for (u32 k = 0; k < tone.size(); ++k) {
            tone[k] = static_cast<i16>(10000.0 * std::sin(2.0 * M_PI * 440.0 * k / rate));
        }
        SNDStream encoder;
        OpenEncoder(encoder, rate);
        std::vector<u8> coded;
        const std::vector<u8> pcm = ToBytes(tone);
        // A chunk must exceed an eighth of the rate: 1000 bytes at 8000 Hz, where pieces of 2048
        // do, and 2756 at 22050 Hz, where it takes 4096.
        const u32 piece = rate / 4 * 2 > 4096 ? 4096u : 2048u;
        for (u32 at = 0; at + piece + 1 <= pcm.size(); at += piece) {
            // The last pass appends all that remains, between one and two pieces, instead of
            // leaving a tail. At 8000 Hz the piece at 12288 therefore carries 3712 bytes.
            const u32 count = at + 2 * piece + 1 <= pcm.size() ? piece : static_cast<u32>(pcm.size() - at);
            ASSERT_TRUE(encoder.AppendInput(pcm.data() + at, count));
            ASSERT_TRUE(encoder.EncodeStep());
            const std::vector<u8> out = TakeOutput(encoder);
            coded.insert(coded.end(), out.begin(), out.end());
        }
        // Two samples a byte, a 4-byte header before every 256.
        const u32 encodedSamples = static_cast<u32>(coded.size() - (coded.size() / 260 + 1) * 4) * 2;
        ASSERT_GE(encodedSamples, rate / 2u);

        SNDStream decoder;
        OpenDecoder(decoder, rate);
        ASSERT_TRUE(decoder.AppendInput(coded.data(), static_cast<u32>(coded.size())));
        ASSERT_TRUE(decoder.DecodeStep());
        std::vector<i16> decoded;
        // Stops 256 samples early, because near the end the decoder wants more bytes than the owed
        // samples fill and would wait for input that never comes. The limit of 2000 steps ends the
        // loop if it stalls.
        for (int i = 0; i < 2000 && decoded.size() < encodedSamples - 256; ++i) {
            decoder.AdvanceClock(0.01);
            ASSERT_TRUE(decoder.DecodeStep());
            const std::vector<u8> out = TakeOutput(decoder);
            const size_t at = decoded.size();
            decoded.resize(at + out.size() / 2);
            std::memcpy(decoded.data() + at, out.data(), out.size());
        }
        ASSERT_GE(decoded.size(), encodedSamples - 512);
        double signal = 0.0;
        double noise = 0.0;
        // Skips the first samples, where the step size is still growing from its smallest value to
        // match the tone.
        for (size_t k = 64; k < decoded.size(); ++k) {
            // The round trip scales samples by 43086 / 65536, about 0.657, so a peak of 10000 is
            // expected near 6574. Comparing with the unscaled tone would count the level change as
            // noise.
            const double expected = tone[k] * 43086.0 / 65536.0;
            signal += expected * expected;
            noise += (decoded[k] - expected) * (decoded[k] - expected);
        }
        // Noise is held to at least 1 so that a perfect match cannot divide by zero.
        const double snr = 10.0 * std::log10(signal / (noise > 1.0 ? noise : 1.0));
        EXPECT_GE(snr, 15.0);
    }
}

TEST(SNDVoiceCodecFFT, MatchesADirectTransformAndInverts) {
    const u32 n = 64;
    std::vector<float> values(2 * n);
    for (u32 k = 0; k < 2 * n; ++k) {
        values[k] = static_cast<float>(std::sin(k * 0.37) * 100.0 + (k % 5));
    }
    // The transform works in place, so the input is kept for the direct sum and for the check of
    // the inverse.
    const std::vector<float> original = values;
    ComplexFFT(values.data(), n, 1);
    for (u32 k = 0; k < n; ++k) {
        double re = 0.0;
        double im = 0.0;
        for (u32 j = 0; j < n; ++j) {
            // Direction 1 uses the positive angle, e^(+i a), so the signs here have to stay as
            // they are. Values are stored as real and imaginary parts in turn.
            const double a = 2.0 * M_PI * j * k / n;
            re += original[2 * j] * std::cos(a) - original[2 * j + 1] * std::sin(a);
            im += original[2 * j] * std::sin(a) + original[2 * j + 1] * std::cos(a);
        }
        EXPECT_NEAR(values[2 * k], re, 1e-2 + 1e-4 * std::fabs(re)) << k;
        EXPECT_NEAR(values[2 * k + 1], im, 1e-2 + 1e-4 * std::fabs(im)) << k;
    }
    ComplexFFT(values.data(), n, -1);
    for (u32 k = 0; k < 2 * n; ++k) {
        // Neither direction scales its result, so going forth and back multiplies each value by n,
        // 64 here, and the test divides it out.
        EXPECT_NEAR(values[k] / n, original[k], 1e-3) << k;
    }
}

}  // namespace
