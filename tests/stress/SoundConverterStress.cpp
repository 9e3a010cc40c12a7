// The sound converter thread decoding and mixing four voice streams while
// the main thread appends their input, reads an encoding stream's output,
// updates the device and adds and removes streams. Run under
// ThreadSanitizer (label "tsan").

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/SNDConverterThread.h"
#include "EngineCore/LowLevel/Sound/SNDDeviceOpenAL.h"
#include "EngineCore/LowLevel/Sound/SNDStream.h"
#include "support/KernelDoubles.h"

namespace {

constexpr u32 kRate = 22050;
// Integer division: 22050 / 60 gives 367 samples a frame.
constexpr u32 kFrame = kRate / 60;
constexpr u16 kVoiceRate = 11025;

class OpenALMaker : public kernel_doubles::Maker {
public:
    SNDDevice* MakeSoundDevice() override { return MEM_NEW(kMemoryTagSounds, SNDDeviceOpenAL); }
};

// Voice bytes of a tone, made once by an encoding stream.
std::vector<u8> EncodedTone(double frequency) {
    // This encoder is not added to a device. EncodeStep is called by hand, so the whole tone is
    // coded on the calling thread before any converter work starts.
    SNDStream encoder;
    encoder.SetChannels(1);
    encoder.SetSampleRate(kVoiceRate);
    encoder.SetQuality(0.1f);
    EXPECT_TRUE(encoder.OpenEncoder());
    // Two seconds of mono sound: 22050 samples, or 44100 bytes.
    std::vector<i16> pcm(kVoiceRate * 2);
    for (size_t i = 0; i < pcm.size(); ++i) {
        pcm[i] = static_cast<i16>(9000.0 * std::sin(2.0 * M_PI * frequency * i / kVoiceRate));
    }
    std::vector<u8> coded;
    // Only whole pieces of 4096 bytes are fed. Ten fit into 44100 bytes, and the last 3140 bytes
    // are left out.
    for (size_t at = 0; at + 4096 <= pcm.size() * 2; at += 4096) {
        encoder.AppendInput(reinterpret_cast<const u8*>(pcm.data()) + at, 4096);
        encoder.EncodeStep();
        encoder.LockOutput();
        // A reference into the stream's own block, valid for this use only under the output lock.
        // The bytes are copied out before ConsumeOutput removes them.
        Buffer& out = encoder.GetOutputBlock()->data;
        coded.insert(coded.end(), out.GetData(), out.GetData() + out.GetSize());
        encoder.ConsumeOutput(out.GetSize());
        encoder.UnlockOutput();
    }
    return coded;
}

TEST(SoundConverterStress, DecodeAndMixWhileTheMainThreadFeedsAddsAndRemoves) {
    OpenALMaker maker;
    kernel_doubles::ScopedServiceMaker installed(&maker);
    ASSERT_TRUE(Kernel::GetInstance()->Init(1));
    auto* device = static_cast<SNDDeviceOpenAL*>(Kernel::GetInstance()->GetSoundDevice());
    // Not asserted: where loopback is not available the test still runs the converter and only
    // skips rendering.
    const bool loopback = device->InitLoopback(kRate);
    const std::vector<u8> coded = EncodedTone(440.0);
    ASSERT_FALSE(coded.empty());

    std::vector<SNDStream*> voices;
    for (int i = 0; i < 4; ++i) {
        // The voices decode and play while the encoder added below only encodes, so the converter
        // has both kinds of work at once.
        SNDStream* voice = MEM_NEW(kMemoryTagSounds, SNDStream, device);
        voice->SetChannels(1);
        voice->SetSampleRate(kVoiceRate);
        voice->SetMode(SNDStream::kModeDecode | SNDStream::kModePlay);
        voice->SetGains(0x8000, 0x8000);
        ASSERT_TRUE(device->AddStream(voice));
        voices.push_back(voice);
    }
    SNDStream* encoder = MEM_NEW(kMemoryTagSounds, SNDStream, device);
    encoder->SetChannels(1);
    encoder->SetSampleRate(kVoiceRate);
    encoder->SetQuality(0.1f);
    encoder->SetMode(SNDStream::kModeEncode);
    ASSERT_TRUE(device->AddStream(encoder));

    std::vector<i16> out(kFrame);
    // 11025 / 30 gives 367 samples, so each frame appends 734 bytes of a constant level to the
    // encoder.
    std::vector<i16> pcm(kVoiceRate / 30, 1200);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    const float forward[3] = {0.0f, 0.0f, -1.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    size_t at = 0;
    u32 encodedBytes = 0;
    for (int frame = 0; frame < 600; ++frame) {
        for (SNDStream* voice : voices) {
            const u32 piece = 200;
            // All four voices get the same piece, since the position moves on only after the loop.
            // It wraps to the start before a piece would run past the end of the coded bytes.
            if (at + piece > coded.size()) {
                at = 0;
            }
            voice->AppendInput(coded.data() + at, piece);
        }
        at += 200;
        encoder->AppendInput(reinterpret_cast<const u8*>(pcm.data()), static_cast<u32>(pcm.size() * 2));
        // The size is read and consumed under one lock, so the count added here is exactly what is
        // taken out, even if the converter has more output waiting to be written.
        encoder->LockOutput();
        encodedBytes += encoder->GetOutputBlock()->data.GetSize();
        encoder->ConsumeOutput(encoder->GetOutputBlock()->data.GetSize());
        encoder->UnlockOutput();
        device->Update(origin, forward, up);
        if (loopback) {
            device->RenderSamples(out.data(), kFrame);
        }
        // Frames 25, 75, 125 and so on up to 575 take out one voice and put it back, going round
        // the four in turn: 25 / 50 gives voice 0, 75 / 50 gives voice 1. The other streams stay,
        // so the converter keeps running through it.
        if (frame % 50 == 25) {
            SNDStream* leaving = voices[static_cast<size_t>(frame / 50) % voices.size()];
            device->RemoveStream(leaving);
            ASSERT_TRUE(device->AddStream(leaving));
        }
        if (frame == 300) {
            // Every stream goes: the thread ends, then starts again.
            for (SNDStream* voice : voices) {
                device->RemoveStream(voice);
            }
            // The encoder must go as well before anything is added again. With one stream left the
            // count would not reach zero and the restart would not be exercised.
            device->RemoveStream(encoder);
            for (SNDStream* voice : voices) {
                ASSERT_TRUE(device->AddStream(voice));
            }
            ASSERT_TRUE(device->AddStream(encoder));
        }
        // Leaves the converter about a millisecond a frame to work in. Without it the 600 frames
        // could be over before much had been decoded.
        usleep(1000);
    }
    EXPECT_GT(encodedBytes, 0u);
    // The streams are deleted while still added to the device, and the count below expects their
    // destruction to have taken them out of the converter. This has to happen before Shutdown, as
    // the streams were made with a pointer to the device.
    for (SNDStream* voice : voices) {
        MEM_DELETE(voice);
    }
    MEM_DELETE(encoder);
    EXPECT_EQ(device->GetConverter()->GetStreamCount(), 0u);
    Kernel::GetInstance()->Shutdown();
}

}  // namespace
