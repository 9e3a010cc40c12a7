/*
 * Checks on the device's loopback output that a registered movie's sound is heard, follows the
 * movie's pause and play, and stops on removal. The fixture queues tone samples in a FakeMovie,
 * and the device pulls them from there when Frames updates it. Nothing is handed to the device
 * directly, so samples still waiting in the movie show that a refill refused them or held off.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "LoopbackFixture.h"
#include "support/HUDMediaFakes.h"
#include "support/LogRecorder.h"

namespace {

using audio_probe::Signal;

class SNDStreamChannelMovie : public LoopbackTest {
protected:
    // 1/30 s of a 1 kHz tone in the movie's format, queued as its decoder
    // would.
    void Decode(FakeMovie& movie) {
        const u32 frames = movie.audioRate / 30;
        std::vector<i16> more(frames * movie.audioChannels);
        // mDecoded runs on across calls, so the sine continues where the last piece ended. At
        // 32000 Hz a piece is 1066 frames, about 33.3 cycles, and restarting at phase zero would
        // break the wave and upset the zero-crossing count.
        for (u32 f = 0; f < frames; ++f, ++mDecoded) {
            const double v = 12000.0 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(mDecoded) / movie.audioRate);
            for (u32 c = 0; c < movie.audioChannels; ++c) {
                more[f * movie.audioChannels + c] = static_cast<i16>(v);
            }
        }
        movie.QueueAudio(more);
    }
    Signal Play(FakeMovie& movie, int count) {
        Signal all;
        all.channels = mDevice->GetLoopbackChannels();
        all.rate = kRate;
        for (int i = 0; i < count; ++i) {
            Decode(movie);
            const Signal one = Frames(1);
            all.samples.insert(all.samples.end(), one.samples.begin(), one.samples.end());
        }
        return all;
    }
    u64 mDecoded = 0;
};

TEST_F(SNDStreamChannelMovie, MovieSoundPlaysAndPausesWithTheMovie) {
    Open(2);
    FakeMovie movie;
    movie.audioChannels = 2;
    movie.audioRate = 32000;
    ASSERT_TRUE(mDevice->AddMovie(&movie));
    // These ten frames are thrown away so that the start of playback does not enter the frequency
    // measurement.
    Play(movie, 10);
    EXPECT_NEAR(audio_probe::ZeroCrossingFrequency(Play(movie, 30)), 1000.0, 2.0);
    EXPECT_GT(mDevice->GetMovieAudioBufferedTime(&movie), 0.0f);
    // One Decode queues 1066 stereo frames, which is 2132 values, so at most the latest piece may
    // still be waiting.
    EXPECT_TRUE(movie.samples.empty() || movie.samples.size() <= 32000 / 30 * 2) << "taken by the refills";

    movie.Pause();
    Play(movie, 1);
    EXPECT_TRUE(mDevice->IsChannelPaused(0)) << "paused at the next update";
    Play(movie, 6);
    EXPECT_LT(audio_probe::Peak(Play(movie, 3)), 8);
    movie.Play();
    Play(movie, 3);
    EXPECT_FALSE(mDevice->IsChannelPaused(0));
    EXPECT_GT(audio_probe::Peak(Play(movie, 6)), 4000) << "playing again resumes it";

    mDevice->RemoveMovie(&movie);
    EXPECT_EQ(mDevice->GetMovieAudioBufferedTime(&movie), 0.0f);
    Frames(6);
    EXPECT_LT(audio_probe::Peak(Frames(3)), 8);
}

TEST_F(SNDStreamChannelMovie, MoviesThatCannotPlay) {
    Open(1);
    FakeMovie silent;
    silent.vorbis = false;
    EXPECT_FALSE(mDevice->AddMovie(&silent)) << "no Vorbis stream";
    EXPECT_FALSE(mDevice->AddMovie(nullptr));

    FakeMovie surround;
    surround.audioChannels = 3;
    // Three channels do not stop the movie from being added; the refusal comes later, at each
    // refill.
    ASSERT_TRUE(mDevice->AddMovie(&surround));
    LogRecorder log;
    for (int i = 0; i < 5; ++i) {
        Decode(surround);
        EXPECT_LT(audio_probe::Peak(Frames(1)), 8);
    }
    // Two refill attempts a frame, each refused.
    EXPECT_EQ(log.Count("Too many audio channels (1 or 2 supported)"), 10);
    EXPECT_FALSE(surround.samples.empty()) << "not taken";
    mDevice->RemoveMovie(&surround);

    FakeMovie late;
    late.audioReady = false;
    ASSERT_TRUE(mDevice->AddMovie(&late));
    Decode(late);
    Frames(3);
    EXPECT_FALSE(late.samples.empty()) << "not read before the movie's sound is ready";
    mDevice->RemoveMovie(&late);
}

}  // namespace
