// The capture's rates, levels and spectrum on a fake capture back-end.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/SNDCapture.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "support/FakeCaptureBackend.h"

namespace {

// Capture refuses to start on a device that is not initialised, so this answer is what lets the
// tests below open it.
class ReadySoundDevice : public SNDDevice {
public:
    bool IsInitialized() const override { return true; }
};

class SNDCaptureSpectrum : public testing::Test {
protected:
    void SetUp() override {
        backend = MEM_NEW(kMemoryTagSounds, FakeCaptureBackend);
        // The fixture keeps the back-end pointer only to queue blocks. TearDown deletes the
        // capture alone, so neither pointer may be used after that.
        capture = MEM_NEW(kMemoryTagSounds, SNDCapture, &device, backend);
        ASSERT_TRUE(capture->EnableCapture(true));
        ASSERT_TRUE(capture->EnableSpectrumAnalyzer(true));
    }
    void TearDown() override { MEM_DELETE(capture); }
    // One block whose bin b (of n / 2) has a cosine of amplitude.
    void QueueBin(u32 count, u32 n, u32 bin, float amplitude) {
        // The wave makes bin whole periods in n samples, so its energy falls in a single bin: bin
        // 40 with n = 256 is 40 periods in 256 samples. The product starts as a double, so bin * i
        // / n keeps its fraction.
        std::vector<i16> block(count);
        for (u32 i = 0; i < count; ++i) {
            block[i] = static_cast<i16>(std::lround(amplitude * std::cos(2.0 * M_PI * bin * i / n)));
        }
        backend->QueueBlock(block);
        capture->Update();
    }
    std::vector<float> Levels() const {
        // Reads up to the largest size, not the current one, so levels above the current size can
        // be compared too.
        std::vector<float> levels(SNDCapture::kMaxSpectrumSize);
        for (u32 i = 0; i < levels.size(); ++i) {
            levels[i] = capture->GetSpectrumValue(i);
        }
        return levels;
    }
    ReadySoundDevice device;
    FakeCaptureBackend* backend = nullptr;
    SNDCapture* capture = nullptr;
};

TEST_F(SNDCaptureSpectrum, BlockSizePicksTheTransformLength) {
    // The largest power of two not above the count, 128 to 1024.
    struct Case {
        u32 count;
        u32 n;
    };
    // 300 and 1023 round down, 5000 is capped at 1024, and 128 is the shortest block that is
    // transformed. Bin 40 exists in each case, as the shortest transform still has 64 bins.
    const Case cases[] = {{300, 256}, {128, 128}, {5000, 1024}, {1024, 1024}, {1023, 512}};
    for (const Case& c : cases) {
        capture->SetSpectrumSize(16);
        // Bin 40 of N/2 sits in group 40 / g, level 40 / g - 1.
        const u32 g = (c.n / 2) / 17 + 1;
        // For n = 256 the groups hold 128 / 17 + 1 = 8 bins, so bin 40 lands in level 40 / 8 - 1 =
        // 4. For n = 1024 they hold 31 and it lands in level 0.
        QueueBin(c.count, c.n, 40, 10000.0f);
        const std::vector<float> levels = Levels();
        const u32 level = 40 / g - 1;
        EXPECT_NEAR(levels[level], std::trunc(10000.0f) / 255.0f, 0.2f) << c.count;
        for (u32 j = 0; j < 16; ++j) {
            if (j != level) {
                EXPECT_LT(levels[j], 0.1f) << c.count << " level " << j;
            }
        }
    }
}

TEST_F(SNDCaptureSpectrum, ShortBlocksAndSilence) {
    capture->SetSpectrumSize(256);
    QueueBin(1024, 1024, 100, 8000.0f);
    const std::vector<float> before = Levels();
    // The activity level needs no transform, so it follows even this short block. The first sample
    // is the cosine of 0, which makes the peak exactly 20000.
    QueueBin(127, 1024, 3, 20000.0f);
    EXPECT_NEAR(capture->GetActivityLevel(), 20000.0f / 32768.0f, 1e-4f);
    EXPECT_EQ(Levels(), before) << "127 samples leave the levels";
    backend->QueueSilence(512);
    capture->Update();
    EXPECT_EQ(capture->GetActivityLevel(), 0.0f);
    for (float level : Levels()) {
        EXPECT_EQ(level, 0.0f);
    }
}

TEST_F(SNDCaptureSpectrum, GroupsDropTheFirstAndFillFromTheBins) {
    // N = 1024, size 256: groups of 2; level j from bins 2j + 2, 2j + 3.
    capture->SetSpectrumSize(256);
    // Bin 2 opens the first group that is kept, so it shows in level 0.
    QueueBin(1024, 1024, 2, 10000.0f);
    std::vector<float> levels = Levels();
    EXPECT_NEAR(levels[0], 10000.0f / 255.0f, 0.2f);
    // Bin 511 is the last one: 511 / 2 - 1 = 254. Level 255 would need bins 512 and 513, which a
    // transform of 1024 does not give.
    QueueBin(1024, 1024, 511, 10000.0f);
    levels = Levels();
    EXPECT_NEAR(levels[254], 10000.0f / 255.0f, 0.2f);
    EXPECT_EQ(levels[255], 0.0f) << "no group is left for it";
    QueueBin(1024, 1024, 1, 10000.0f);
    for (float level : Levels()) {
        EXPECT_LT(level, 0.1f) << "bins 0 and 1 are dropped";
    }

    // Size 16: groups of 31; bins 0-30 dropped, level 15 from bins 496-511.
    capture->SetSpectrumSize(16);
    QueueBin(1024, 1024, 30, 10000.0f);
    for (u32 j = 0; j < 16; ++j) {
        EXPECT_LT(capture->GetSpectrumValue(j), 0.1f) << j;
    }
    QueueBin(1024, 1024, 500, 10000.0f);
    EXPECT_NEAR(capture->GetSpectrumValue(15), 10000.0f / 255.0f, 0.2f);
    // A negative real part gives level 0: values are the largest of 0 and the bins.
    QueueBin(1024, 1024, 500, -10000.0f);
    EXPECT_LT(capture->GetSpectrumValue(15), 0.05f);
}

TEST_F(SNDCaptureSpectrum, LoweringTheSizeLeavesTheUpperLevels) {
    capture->SetSpectrumSize(256);
    // With groups of 2, bin 300 shows in level 300 / 2 - 1 = 149, far above the 8 levels that are
    // written after the size is lowered.
    QueueBin(1024, 1024, 300, 10000.0f);
    const float upper = capture->GetSpectrumValue(149);
    EXPECT_GT(upper, 1.0f);
    capture->SetSpectrumSize(8);
    // Amplitude 0 makes a full block of silence, so the levels in use are rewritten as 0 while
    // level 149 keeps its old value.
    QueueBin(1024, 1024, 300, 0.0f);
    EXPECT_EQ(capture->GetSpectrumValue(149), upper);
    EXPECT_EQ(capture->GetSpectrumValue(0), 0.0f);
}

TEST(SNDCaptureSpectrumRates, SnapFallBackAndActivity) {
    ReadySoundDevice device;
    struct Case {
        u32 asked;
        u32 kept;
    };
    // A rate snaps down to the nearest one on offer, so 22049 gives 11025. Anything below the
    // lowest, 0 included, gives 5000.
    const Case cases[] = {{48000, 44100}, {22050, 22050}, {22049, 11025}, {7999, 5000}, {0, 5000}, {8000, 8000}};
    auto* backend = MEM_NEW(kMemoryTagSounds, FakeCaptureBackend);
    SNDCapture capture(&device, backend);
    for (const Case& c : cases) {
        capture.SetCaptureRate(c.asked);
        EXPECT_EQ(capture.GetCaptureRate(), c.kept) << c.asked;
    }
    capture.SetCaptureRate(11025);
    backend->openRates = {22050};
    ASSERT_TRUE(capture.EnableCapture(true));
    EXPECT_EQ(capture.GetCaptureRate(), 22050u);
    // The chosen rate is tried first, then the others from 44100 down, stopping at the first that
    // opens.
    const std::vector<u32> tried = {11025, 44100, 22050};
    EXPECT_EQ(backend->tried, tried);

    backend->openRates = {1};
    capture.SetCaptureRate(8000);
    EXPECT_FALSE(capture.EnableCapture(true));
    EXPECT_EQ(capture.GetCaptureRate(), 8000u) << "kept when every rate fails";

    backend->openRates.clear();
    ASSERT_TRUE(capture.EnableCapture(true));
    struct Level {
        i16 sample;
        float level;
    };
    // The level is the sample's magnitude over 32768, so these values are exact and can be
    // compared without a tolerance. Blocks of 64 samples are enough, and no analyser is enabled
    // here.
    for (const Level& l : {Level{-32768, 1.0f}, Level{16384, 0.5f}, Level{0, 0.0f}}) {
        backend->QueueBlock(std::vector<i16>(64, l.sample));
        capture.Update();
        EXPECT_EQ(capture.GetActivityLevel(), l.level) << l.sample;
    }

    // No capture support: capture and analyser refuse.
    auto* none = MEM_NEW(kMemoryTagSounds, FakeCaptureBackend);
    none->supported = false;
    SNDCapture unsupported(&device, none);
    EXPECT_FALSE(unsupported.EnableCapture(true));
    EXPECT_FALSE(unsupported.EnableSpectrumAnalyzer(true));
}

}  // namespace
