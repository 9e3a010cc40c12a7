// A movie's sound through the kernel's sound device on the loopback
// output: the movie registers with the device when its texture is built,
// the player thread decodes, the device's stream channel plays it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "EngineCore/LowLevel/Movie/MOVPlayer.h"
#include "EngineCore/LowLevel/Sound/LoopbackFixture.h"
#include "support/MovieTestLink.h"
#include "support/TempDir.h"
#include "support/TheoraClipWriter.h"

namespace {

// Plays a clip through the sound device and measures the loudness and pitch of what comes out. The
// fixture's two static functions are the player's sound link, through which movies are added to
// and removed from the device.
class MOVMoviePlaybackSound : public LoopbackTest {
protected:
    static bool AddSound(MOVMovie* movie) {
        auto* device = static_cast<SNDDeviceOpenAL*>(Kernel::GetInstance()->GetSoundDevice());
        return device->AddMovie(movie);
    }
    static void RemoveSound(MOVMovie* movie) {
        auto* device = static_cast<SNDDeviceOpenAL*>(Kernel::GetInstance()->GetSoundDevice());
        device->RemoveMovie(movie);
    }
};

TEST_F(MOVMoviePlaybackSound, TheToneRendersAtItsPitch) {
    Open(1);
    MOVPlayer player;
    player.SetSoundLink(&AddSound, &RemoveSound);
    movie_test::Scope scope(&player);
    TempDir dir;
    theora_clip::Options o;
    // At 25 frames per second the 100 frames last 4 seconds, longer than the loop's 150 waits of
    // 16.667 ms, about 2.5 seconds.
    o.frames = theora_clip::Repeat({theora_clip::Solid(90, 128, 128)}, 100);
    o.audioChannels = 1;
    o.audioRate = 44100;
    const std::string path = dir.File("tone.ogg");
    ASSERT_TRUE(theora_clip::WriteFile(path, theora_clip::Write(o)));
    MOVMovie* movie = player.OpenMovie(String(("file://" + path).c_str()));
    ASSERT_NE(movie, nullptr);
    movie->GetFrameTexture();

    audio_probe::Signal heard;
    heard.channels = 1;
    heard.rate = kRate;
    for (int i = 0; i < 150; ++i) {
        // The wait is in real time because the movie is not ticked here.
        usleep(16667);
        movie->GetFrameTexture();
        const audio_probe::Signal one = Frames(1);
        // The first 40 passes, about 0.67 seconds, are rendered but not kept, so silence at the
        // start cannot lower the measured frequency.
        if (i >= 40) {
            heard.samples.insert(heard.samples.end(), one.samples.begin(), one.samples.end());
        }
    }
    EXPECT_GT(audio_probe::Peak(heard), 4000);
    EXPECT_NEAR(audio_probe::ZeroCrossingFrequency(heard), 440.0, 2.0);
    movie->Release();
}

}  // namespace
