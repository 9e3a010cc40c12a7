/*
 * Covers loading sound resources: WAV files, Ogg files decoded on a background thread, the inline
 * fallback when that thread cannot start, and the files that are refused. Load probes an Ogg file
 * first and starts a decoder only if its channels and size are acceptable; the sound then stays
 * pending until FinishPendingLoad turns the decoded data into a device buffer. That call may come
 * from a test, from the resource factory or from playing the sound. Until then the duration is the
 * probed one.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/OGGDecompressorThread.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"
#include "LoopbackFixture.h"
#include "support/LogRecorder.h"
#include "support/OggFixtures.h"
#include "support/WavWriter.h"

namespace {

// A sound whose decoder thread never starts.
class InlineSound : public SNDSound {
protected:
    // Returning false reports that the thread could not start. Load then decodes on the calling
    // thread before it returns.
    bool StartDecoder(OGGDecompressorThread* decoder) override {
        (void)decoder;
        return false;
    }
};

class SNDSoundResource : public LoopbackTest {
protected:
    // The order matters: pending loads are driven to their end first, then the references held by
    // the test go, and the base teardown comes last.
    void TearDown() override {
        // The factory's own drive, past the kernel double's stand-in: it
        // drops the references pending loads hold.
        while (Factory()->ResourceFactory::ProcessPendingResources()) {
        }
        for (SNDSound* sound : mSounds) {
            sound->Release();
        }
        LoopbackTest::TearDown();
    }
    // Loads the sound over the bytes; it is released at the end.
    bool Load(SNDSound* sound, const std::vector<uint8_t>& bytes, const char* name = "sound") {
        // Listed before the load is tried, so a sound whose load fails is released as well. Tests
        // must not release it themselves.
        mSounds.push_back(sound);
        sound->SetName(String(name));
        // The bytes are served only until Load returns, so a background decode needs its input in
        // hand by then.
        MemoryOpenScope scope(std::string(bytes.begin(), bytes.end()));
        return sound->Load();
    }
    SNDSound* NewSound() { return static_cast<SNDSound*>(SNDSound::Create()); }
    // Polls about once a millisecond, up to 5000 times. FinishPendingLoad does the finishing step
    // itself once the decoder is done, so this loop completes the load and does not merely watch
    // it. A failed ASSERT leaves only this helper, not the test that called it.
    void WaitDecoded(SNDSound* sound) {
        for (int i = 0; i < 5000 && !sound->FinishPendingLoad(); ++i) {
            usleep(1000);
        }
        ASSERT_FALSE(sound->HasPendingLoad());
    }
    ResourceFactory* Factory() { return Kernel::GetInstance()->GetResourceFactory(); }

    std::vector<SNDSound*> mSounds;
};

TEST_F(SNDSoundResource, NoDeviceNoFile) {
    LogRecorder log;
    SNDSound* sound = NewSound();
    EXPECT_FALSE(Load(sound, wav_writer::Tone(22050, 1, 2205))) << "device not initialised";
    EXPECT_TRUE(log.Lines().empty()) << "the file was not opened";
    Open(1);
    EXPECT_TRUE(Load(NewSound(), wav_writer::Tone(22050, 1, 2205)));
}

TEST_F(SNDSoundResource, BigFileWarningAboveTheLimit) {
    Open(1);
    struct Case {
        u32 frames;
        bool warned;
    };
    // A WAV header is 44 bytes.
    const Case cases[] = {{(102400 - 44) / 2, false}, {(102400 - 44) / 2 + 1, true}};
    // The first case has 51178 mono frames: 51178 * 2 + 44 = 102400 bytes, exactly the limit and
    // not warned about. One frame more gives 102402 bytes and the warning. The file loads either
    // way.
    for (const Case& c : cases) {
        const std::vector<uint8_t> wav = wav_writer::Tone(22050, 1, c.frames);
        LogRecorder log;
        EXPECT_TRUE(Load(NewSound(), wav, "big"));
        const std::string line = "Loading a big sound file : 'big' (" + std::to_string(wav.size()) + " bytes)";
        EXPECT_EQ(log.Count(line), c.warned ? 1 : 0) << wav.size();
    }
}

TEST_F(SNDSoundResource, OggSoundsDecodeInTheBackground) {
    Open(1);
    // Eight seconds of stereo give the thread enough work that it is expected to be still running
    // at the first FinishPendingLoad below.
    const std::vector<uint8_t> ogg = OggFixtures::MakeOggTone(22050, 2, 22050 * 8, 1000.0f);
    SNDSound* sound = NewSound();
    ASSERT_TRUE(Load(sound, ogg));
    EXPECT_TRUE(sound->HasPendingLoad());
    EXPECT_FALSE(sound->FinishPendingLoad()) << "the thread still runs";
    EXPECT_EQ(Factory()->GetPendingCount(), 1u);
    EXPECT_FLOAT_EQ(sound->GetDuration(), 8.0f) << "the probed duration";
    WaitDecoded(sound);
    ASSERT_NE(sound->GetBufferHandle(), 0u);
    EXPECT_FLOAT_EQ(mDevice->GetSoundBufferDuration(sound->GetBufferHandle()), 8.0f) << "the file's channels and rate";
    // The factory's drive comes second: no decoder, nothing to do.
    const u32 handle = sound->GetBufferHandle();
    // With nothing pending the call reports success and keeps the buffer, so it does no harm when
    // the test and the factory both finish the same sound.
    EXPECT_TRUE(sound->FinishPendingLoad());
    EXPECT_EQ(sound->GetBufferHandle(), handle);
}

TEST_F(SNDSoundResource, PlaySoundWaitsForTheDecode) {
    Open(1);
    SNDSound* sound = NewSound();
    ASSERT_TRUE(Load(sound, OggFixtures::MakeOggTone(44100, 1, 44100 * 2, 1000.0f)));
    const i32 channel = mDevice->PlaySound(sound, 1.0f, true, 0.0f, 0.0f, 1, nullptr, 0.0f, 1.0f);
    // Sound channels start at 16, above the sixteen that belong to music streams.
    ASSERT_GE(channel, 16);
    // Nobody polled here: playing needs the buffer, so PlaySound finished the load itself.
    EXPECT_FALSE(sound->HasPendingLoad());
    Frames(3);
    EXPECT_NEAR(audio_probe::ZeroCrossingFrequency(Frames(30)), 1000.0, 2.0);
}

TEST_F(SNDSoundResource, ThreadThatCannotStartDecodesInline) {
    Open(1);
    SNDSound* sound = MEM_NEW(kMemoryTagSounds, InlineSound);
    ASSERT_TRUE(Load(sound, OggFixtures::MakeOggTone(22050, 1, 22050, 440.0f)));
    // The decode was over when Load returned, so the sound never has to be registered with the
    // factory for finishing.
    EXPECT_FALSE(sound->HasPendingLoad());
    EXPECT_EQ(Factory()->GetPendingCount(), 0u);
    ASSERT_NE(sound->GetBufferHandle(), 0u);
    EXPECT_FLOAT_EQ(mDevice->GetSoundBufferDuration(sound->GetBufferHandle()), 1.0f);
}

TEST_F(SNDSoundResource, OggWithoutSamplesFailsWithItsProbedDuration) {
    Open(1);
    const std::vector<uint8_t> empty = OggFixtures::MakeOggVorbis(22050, 1, 0);
    // The 1 and the -1 are values the probe has to overwrite. An Ogg file without samples is valid
    // to probe, with 0 decoded bytes, yet it cannot become a sound.
    u32 channels = 0, rate = 0, decoded = 1;
    float seconds = -1.0f;
    ASSERT_TRUE(
        SNDDevice::GetOggInfo(empty.data(), static_cast<u32>(empty.size()), &channels, &rate, &seconds, &decoded));
    ASSERT_EQ(decoded, 0u);
    SNDSound* sound = NewSound();
    EXPECT_FALSE(Load(sound, empty));
    EXPECT_FALSE(sound->HasPendingLoad());
    // The probed duration is set before the load fails and stays, though there is no buffer.
    EXPECT_EQ(sound->GetDuration(), seconds);
    EXPECT_EQ(sound->GetBufferHandle(), 0u);
}

TEST_F(SNDSoundResource, ReloadWaitsForThePendingDecode) {
    Open(1);
    const std::vector<uint8_t> ogg = OggFixtures::MakeOggTone(22050, 2, 22050 * 4, 440.0f);
    SNDSound* sound = NewSound();
    ASSERT_TRUE(Load(sound, ogg));
    {
        MemoryOpenScope scope(std::string(ogg.begin(), ogg.end()));
        // The first decode may still be running at this point. Reload has to settle it before it
        // reads the file again and starts another.
        EXPECT_TRUE(sound->Reload());
    }
    // Reloading leaves a new decode pending, so the wait is needed again before the buffer can be
    // checked.
    WaitDecoded(sound);
    EXPECT_FLOAT_EQ(mDevice->GetSoundBufferDuration(sound->GetBufferHandle()), 4.0f);
}

}  // namespace

namespace {

TEST_F(SNDSoundResource, ThreeChannelOggSoundsDoNotLoad) {
    Open(1);
    SNDSound* sound = NewSound();
    // The channel count is known from the probe, so the refusal comes before a decoder is started.
    EXPECT_FALSE(Load(sound, OggFixtures::MakeOggTone(22050, 3, 2205, 440.0f))) << "buffers are mono or stereo";
    EXPECT_FALSE(sound->HasPendingLoad()) << "nothing decoded";
    EXPECT_EQ(sound->GetBufferHandle(), 0u);
}

}  // namespace

namespace {

// The hook below captures nothing and so reports through this variable. It is atomic because
// allocations can come from a decoder thread too.
std::atomic<u32> sLargestAsked{0};

// Records the largest allocation asked for while installed.
class LargestAllocation {
public:
    LargestAllocation() {
        sLargestAsked = 0;
        Memory::SetAllocHook([](u32 size, u32) {
            u32 seen = sLargestAsked.load();
            // Raises the maximum without a lock. If seen is 100, size is 300 and another thread
            // stores 200 in between, the exchange fails, loads 200 into seen, and the next round
            // stores 300. Had the other thread stored 400, the loop would end and keep it.
            while (size > seen && !sLargestAsked.compare_exchange_weak(seen, size)) {
            }
            return true;
        });
    }
    ~LargestAllocation() { Memory::SetAllocHook(nullptr); }
    // A copy's destructor would remove the hook while the original still counts on it. The counter
    // is shared too, so only one instance should live at a time.
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;
    u32 Get() const { return sLargestAsked.load(); }
};

// A stereo file whose last granule claims more samples than it holds. The
// first audio page's granule sets where the stream starts: the file has
// more than one.
TEST_F(SNDSoundResource, TooLargeOnceDecodedIsRefusedBeforeAnyAllocation) {
    Open(1);
    const std::vector<uint8_t> ogg = OggFixtures::MakeOggTone(44100, 2, 44100 * 2, 440.0f);
    ASSERT_GE(OggFixtures::PageOffsets(ogg).size(), 4u) << "two header pages, then audio";
    struct Case {
        const char* what;
        uint64_t granule;
        u32 decodedBytes;
    };
    // 4 bytes a frame.
    const Case cases[] = {
        {"exactly 64 MiB", 16u << 20, 64u << 20},
        {"2^40 samples, clamped", uint64_t{1} << 40, 0x7FFFFFFFu},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> hostile = OggFixtures::WithLastGranule(ogg, c.granule);
        u32 channels = 0, rate = 0, decoded = 0;
        ASSERT_TRUE(SNDDevice::GetOggInfo(hostile.data(), static_cast<u32>(hostile.size()), &channels, &rate, nullptr,
                                          &decoded))
            << c.what;
        // 16777216 frames * 4 bytes are exactly 64 MiB, the first size refused.
        ASSERT_EQ(decoded, c.decodedBytes) << c.what;
        LogRecorder log;
        SNDSound* sound = NewSound();
        // Installed after the file bytes and the sound exist, so their allocations are not
        // counted. The bound of 1 MiB leaves room for small ones and is far below the 64 MiB
        // claimed.
        LargestAllocation largest;
        EXPECT_FALSE(Load(sound, hostile, "hostile")) << c.what;
        EXPECT_LT(largest.Get(), 1u << 20) << c.what << ": nothing of the decoded size was allocated";
        EXPECT_EQ(log.Count("Sound 'hostile' is too large once decoded (" + std::to_string(c.decodedBytes) + " bytes)"),
                  1)
            << c.what;
        EXPECT_FALSE(sound->HasPendingLoad()) << c.what;
        EXPECT_EQ(sound->GetBufferHandle(), 0u) << c.what;
    }
    // Just under the limit the claimed size is taken at its word: the
    // decode gives what the data holds.
    SNDSound* sound = NewSound();
    // 16777215 frames claim about 380 s at 44100 Hz, while the file holds 2 s. The buffer's
    // duration must come from the bytes really decoded.
    ASSERT_TRUE(Load(sound, OggFixtures::WithLastGranule(ogg, (16u << 20) - 1)));
    WaitDecoded(sound);
    ASSERT_NE(sound->GetBufferHandle(), 0u);
    EXPECT_NEAR(mDevice->GetSoundBufferDuration(sound->GetBufferHandle()), 2.0f, 0.05f);
}

}  // namespace
