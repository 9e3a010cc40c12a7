// Two remote voices decoded and mixed by the converter thread, heard on the
// sound device's loopback output.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <vector>

#include "EngineCore/LowLevel/Sound/SNDConverterThread.h"
#include "EngineCore/LowLevel/Sound/SNDStream.h"
#include "LoopbackFixture.h"

namespace {

constexpr u16 kVoiceRate = 22050;

std::vector<u8> EncodedTone(double frequency, double seconds) {
    SNDStream encoder;
    encoder.SetChannels(1);
    encoder.SetSampleRate(kVoiceRate);
    encoder.SetQuality(0.1f);
    EXPECT_TRUE(encoder.OpenEncoder());
    std::vector<i16> pcm(static_cast<size_t>(kVoiceRate * seconds) + 1);
    for (size_t i = 0; i < pcm.size(); ++i) {
        pcm[i] = static_cast<i16>(12000.0 * std::sin(2.0 * M_PI * frequency * i / kVoiceRate));
    }
    std::vector<u8> coded;
    const u8* bytes = reinterpret_cast<const u8*>(pcm.data());
    // Pieces back to back; each step encodes the largest power of two
    // below what waits.
    for (size_t at = 0; at + 4096 <= pcm.size() * 2; at += 4096) {
        encoder.AppendInput(bytes + at, 4096);
        encoder.EncodeStep();
        encoder.LockOutput();
        Buffer& out = encoder.GetOutputBlock()->data;
        coded.insert(coded.end(), out.GetData(), out.GetData() + out.GetSize());
        encoder.ConsumeOutput(out.GetSize());
        encoder.UnlockOutput();
    }
    return coded;
}

class SNDStreamConverterLoopback : public LoopbackTest {};

TEST_F(SNDStreamConverterLoopback, TwoRemoteVoicesAreBothHeard) {
    Open(1);
    const std::vector<u8> low = EncodedTone(440.0, 1.5);
    const std::vector<u8> high = EncodedTone(1250.0, 1.5);
    SNDStream first(mDevice);
    SNDStream second(mDevice);
    for (SNDStream* voice : {&first, &second}) {
        voice->SetChannels(1);
        voice->SetSampleRate(kVoiceRate);
        voice->SetMode(SNDStream::kModeDecode | SNDStream::kModePlay);
        voice->SetGains(0x8000, 0x8000);
    }
    ASSERT_TRUE(mDevice->AddStream(&first));
    ASSERT_TRUE(mDevice->AddStream(&second));
    EXPECT_EQ(mDevice->GetConverter()->GetMixedCount(), 2u);
    EXPECT_TRUE(first.AppendInput(low.data(), static_cast<u32>(low.size())));
    EXPECT_TRUE(second.AppendInput(high.data(), static_cast<u32>(high.size())));

    // The levels of each frame, averaged over frames 20 to 69. Real-time
    // pacing on a busy machine can leave a gap between two frames, which
    // shifts the tones' phase: each frame is judged on its own, against a
    // frequency neither voice has.
    double lowLevel = 0.0;
    double highLevel = 0.0;
    double quiet = 0.0;
    int judged = 0;
    for (int frame = 0; frame < 70; ++frame) {
        usleep(16667);
        Update();
        const audio_probe::Signal one = Render(kFrame);
        if (frame >= 20) {
            lowLevel += audio_probe::ToneEnergy(one, 440.0);
            highLevel += audio_probe::ToneEnergy(one, 1250.0);
            quiet += audio_probe::ToneEnergy(one, 800.0);
            ++judged;
        }
    }
    lowLevel /= judged;
    highLevel /= judged;
    quiet /= judged;
    EXPECT_GT(lowLevel, 1e-4);
    EXPECT_GT(highLevel, 1e-4);
    EXPECT_GT(lowLevel, 10.0 * quiet);
    EXPECT_GT(highLevel, 10.0 * quiet);
    mDevice->RemoveStream(&first);
    mDevice->RemoveStream(&second);
}

}  // namespace
