/*
 * Runs the device with only 12 OpenAL sources: sounds, whose channels start at 16, are refused,
 * while music in a slot past the last source gets its channel number back but stays silent.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "LoopbackFixture.h"
#include "support/OggFixtures.h"
#include "support/SoundFixtures.h"

namespace {

// Run by ctest with OpenAL Soft limited to 12 sources (ALSOFT_CONF, read
// when the library starts); skipped otherwise.
class SNDDeviceFewSources : public LoopbackTest {
protected:
    void SetUp() override {
        const char* conf = std::getenv("ALSOFT_CONF");
        // The null test comes first because a std::string may not be built from a null pointer.
        if (conf == nullptr || std::string(conf).find("twelve-sources.conf") == std::string::npos) {
            GTEST_SKIP() << "needs ALSOFT_CONF=.../twelve-sources.conf";
        }
        LoopbackTest::SetUp();
    }
};

TEST_F(SNDDeviceFewSources, NoSoundChannelsAndSourcelessSlotsFailQuietly) {
    Open(1);
    ASSERT_EQ(mDevice->GetChannelCount(), 12u);
    SNDSound* tone = sound_fixtures::MakeToneSound(kRate);
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(mDevice->PlaySound(tone, 1.0f, false, 0.0f, 0.0f, 1, nullptr, 0.0f, 1.0f), -1) << "no channel from 16 up";
    tone->Release();

    const std::vector<uint8_t> ogg = OggFixtures::MakeOggTone(kRate, 1, kRate, 1000.0f);
    std::vector<SNDMusic*> musics;
    // The streams fill slots 0 to 12 in load order. Slot 11 has the last source and slot 12 has
    // none, so musics[11] and musics[12] sit on either side of the limit.
    for (int i = 0; i < 13; ++i) {
        musics.push_back(LoadMusic(ogg, "m"));
        ASSERT_NE(musics.back(), nullptr);
    }
    const i32 sourceless = mDevice->PlayMusic(musics[12], 1.0f, 0.0f);
    EXPECT_EQ(sourceless, 12);
    EXPECT_FALSE(mDevice->IsChannelPlaying(sourceless));
    EXPECT_LT(audio_probe::Peak(Frames(10)), 8) << "nothing plays";
    const i32 sounding = mDevice->PlayMusic(musics[11], 1.0f, 0.0f);
    EXPECT_EQ(sounding, 11);
    Frames(6);
    EXPECT_NEAR(audio_probe::ZeroCrossingFrequency(Frames(20)), 1000.0, 2.0) << "the others still play";
    mDevice->StopChannel(sourceless);
    mDevice->ReleaseMusicStream(musics[12]->GetStreamHandle());
}

}  // namespace
