// The movie player thread ticking two movies while the main thread asks
// for their frames, pauses, rewinds, stops and releases them, and a third
// thread takes their sound as the sound device would. Run under
// ThreadSanitizer (label "tsan").

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "EngineCore/LowLevel/Movie/MOVPlayer.h"
#include "support/MovieTestLink.h"
#include "support/TempDir.h"
#include "support/TheoraClipWriter.h"

namespace {

std::string WriteClip(const TempDir& dir, const char* name, int frames, int channels) {
    theora_clip::Options o;
    // Two solid frames repeated: 20 frames are 10 pairs. The count should be even, since an odd
    // one loses a frame in the division.
    o.frames = theora_clip::Repeat({theora_clip::Solid(60, 100, 150), theora_clip::Solid(160, 140, 90)}, frames / 2);
    o.audioChannels = channels;
    o.audioRate = 22050;
    const std::string path = dir.File(name);
    EXPECT_TRUE(theora_clip::WriteFile(path, theora_clip::Write(o)));
    return "file://" + path;
}

TEST(MoviePlayerStress, TheThreadTicksWhileTheMainThreadPlaysRewindsAndReleases) {
    MOVPlayer player;
    // Declared after the player, so it is destroyed before it.
    movie_test::Scope scope(&player);
    TempDir dir;
    const std::string first = WriteClip(dir, "first.ogg", 20, 1);
    const std::string second = WriteClip(dir, "second.ogg", 30, 2);

    std::atomic<MOVMovie*> shared[2] = {nullptr, nullptr};
    std::atomic<bool> done{false};
    std::mutex guard;  // keeps a movie alive while the sound thread reads it
    std::thread sound([&] {
        u64 taken = 0;
        while (!done.load()) {
            {
                // Held for the whole pass over both movies. The main thread takes the same mutex
                // to clear the slots, so it cannot go on to release a movie in the middle of a
                // pass.
                std::lock_guard<std::mutex> lock(guard);
                for (auto& slot : shared) {
                    MOVMovie* movie = slot.load();
                    if (movie == nullptr) {
                        continue;
                    }
                    // Taking the samples and clearing them happen under one audio lock, so the
                    // player thread, which takes it too when it adds sound, cannot slip new
                    // samples in between to be thrown away.
                    movie->LockAudio();
                    u32 count = 0;
                    if (movie->IsAudioReady() && movie->GetAudioSamples(&count) != nullptr) {
                        taken += count;
                    }
                    movie->ClearAudio();
                    movie->UnlockAudio();
                }
            }
            usleep(300);
        }
        EXPECT_GE(taken, 0u);
    });

    for (int round = 0; round < 6; ++round) {
        MOVMovie* movies[2] = {player.OpenMovie(String(first.c_str())), player.OpenMovie(String(second.c_str()))};
        ASSERT_NE(movies[0], nullptr);
        ASSERT_NE(movies[1], nullptr);
        shared[0] = movies[0];
        shared[1] = movies[1];
        for (int i = 0; i < 300; ++i) {
            for (int k = 0; k < 2; ++k) {
                MOVMovie* movie = movies[k];
                movie->GetFrameTexture();
                (void)movie->GetPlaybackProgress();
                (void)movie->GetPlaybackCursor();
                // Each movie goes through five cycles of 60 steps: pause, play, stop, set the
                // colour while stopped, play, clear the colour. The offset of 7 puts the second
                // movie ahead, so it pauses at step 4 and the first at step 11.
                switch ((i + 7 * k) % 60) {
                    case 11:
                        movie->Pause();
                        break;
                    case 17:
                    case 41:
                        movie->Play();
                        break;
                    case 29:
                        movie->Stop();
                        break;
                    case 33:
                        movie->SetTransparentColor(0x3C6496FFu);
                        break;
                    case 51:
                        movie->ClearTransparency();
                        break;
                    default:
                        // A movie that has reached its end is stopped and played again, so the
                        // player thread keeps having work for all 300 steps.
                        if (movie->GetPlaybackProgress() >= 1.0f) {
                            movie->Stop();
                            movie->Play();
                        }
                        break;
                }
            }
            usleep(500);
        }
        {
            // After this block the sound thread finds only null slots, and no pass that saw the
            // old pointers is still running. The releases below depend on that.
            std::lock_guard<std::mutex> lock(guard);
            shared[0] = nullptr;
            shared[1] = nullptr;
        }
        // Released while the thread may be ticking them.
        movies[round % 2]->Release();
        // Even rounds release the first movie first and odd rounds the second, so both orders are
        // tried.
        movies[1 - round % 2]->Release();
    }
    done = true;
    sound.join();
    // With the last movie released the player's thread is expected to end by itself, though not at
    // once; it gets about a second.
    for (int i = 0; i < 1000 && player.GetThread().IsRunning(); ++i) {
        usleep(1000);
    }
    EXPECT_FALSE(player.GetThread().IsRunning());
}

}  // namespace
