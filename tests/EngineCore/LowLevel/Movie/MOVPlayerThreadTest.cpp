// The movie player's thread and movie list, the movie lookups through the
// resource factory, and the overlay movies over a recording player.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "EngineCore/LowLevel/Movie/MOVPlayer.h"
#include "Platform/PlatformEvents.h"
#include "Platform/PlatformScreen.h"
#include "support/MovieTestLink.h"
#include "support/OverlayPlayerRecorder.h"
#include "support/TempDir.h"
#include "support/TheoraClipWriter.h"

namespace {

// Waits up to a second for the thread to be in that state.
bool WaitRunning(MOVPlayerThread& thread, bool running) {
    // Polls about once a millisecond. The state is read once more after the loop, so a change
    // during the last sleep still counts.
    for (int i = 0; i < 1000 && thread.IsRunning() != running; ++i) {
        usleep(1000);
    }
    return thread.IsRunning() == running;
}

// Copies the list by index so that a test can compare contents and order in one go. The count is
// read again on each step, so nothing may add or remove movies meanwhile.
std::vector<MOVMovie*> List(MOVPlayerThread& thread) {
    std::vector<MOVMovie*> out;
    for (u32 i = 0; i < thread.GetMovieCount(); ++i) {
        out.push_back(thread.GetMovieAt(i));
    }
    return out;
}

TEST(MOVPlayerThread, RunsWhileMoviesAreRegistered) {
    MOVPlayer player;
    MOVPlayerThread& thread = player.GetThread();
    EXPECT_STREQ(thread.GetName(), "MOVPlayerThread");
    EXPECT_EQ(thread.GetProcessorHint(), 4);
    EXPECT_FALSE(thread.IsRunning());
    MOVMovie a;
    MOVMovie b;
    // The first movie starts the thread, and IsRunning() must already be true when AddMovie()
    // returns, hence no wait before the check.
    player.AddMovie(&a);
    EXPECT_TRUE(thread.IsRunning());
    player.AddMovie(&b);
    player.RemoveMovie(&a);
    EXPECT_TRUE(thread.IsRunning());
    player.RemoveMovie(&b);
    // Read after the list became empty, so the difference below counts just the passes made on the
    // way out.
    const u32 passes = thread.GetPassCount();
    ASSERT_TRUE(WaitRunning(thread, false));
    EXPECT_LE(thread.GetPassCount() - passes, 2u) << "ends within one pass";

    // The next movie restarts it, also right after the exit.
    for (int i = 0; i < 20; ++i) {
        // No wait separates this add from the previous removal, so the thread may be running,
        // ending or gone. In each of these states it must report running and hold exactly one
        // movie.
        player.AddMovie(&a);
        EXPECT_TRUE(thread.IsRunning());
        EXPECT_EQ(thread.GetMovieCount(), 1u);
        player.RemoveMovie(&a);
    }
    ASSERT_TRUE(WaitRunning(thread, false));
    player.AddMovie(&a);
    // IsRunning() alone could be true of a thread that is about to leave. Three further passes
    // prove that it really serves the new movie.
    const u32 before = thread.GetPassCount();
    for (int i = 0; i < 1000 && thread.GetPassCount() < before + 3; ++i) {
        usleep(1000);
    }
    EXPECT_GE(thread.GetPassCount(), before + 3) << "a movie added during the exit is served";
    // The movie is a local destroyed before the player, so it has to leave the list first or the
    // thread would be left with a dangling pointer.
    player.RemoveMovie(&a);
}

TEST(MOVPlayerThread, ListKeepsOneEntryAndItsOrder) {
    MOVPlayer player;
    MOVPlayerThread& thread = player.GetThread();
    std::vector<MOVMovie> movies(40);
    for (MOVMovie& m : movies) {
        player.AddMovie(&m);
    }
    player.AddMovie(&movies[3]);
    EXPECT_EQ(thread.GetMovieCount(), 40u) << "added twice, kept once";
    // Takes one entry from the middle, then the front, then the back. Movies 2 to 38 remain, 37 in
    // their old order; filling a gap with the last entry would fail the comparison.
    player.RemoveMovie(&movies[1]);
    player.RemoveMovie(&movies[0]);
    player.RemoveMovie(&movies[39]);
    std::vector<MOVMovie*> expected;
    for (u32 i = 2; i < 39; ++i) {
        expected.push_back(&movies[i]);
    }
    EXPECT_EQ(List(thread), expected);
    // Three of the forty are already off the list, so this also shows that removing an unlisted
    // movie does no harm.
    for (MOVMovie& m : movies) {
        player.RemoveMovie(&m);
    }
    EXPECT_EQ(thread.GetMovieCount(), 0u);
    EXPECT_TRUE(WaitRunning(thread, false));
}

TEST(MOVPlayerThread, OpenedMoviesAreTickedByTheThread) {
    MOVPlayer player;
    movie_test::Scope scope(&player);
    TempDir dir;
    theora_clip::Options o;
    o.frames = theora_clip::Repeat({theora_clip::Solid(120, 128, 128)}, 25);
    const std::string path = dir.File("clip.ogg");
    ASSERT_TRUE(theora_clip::WriteFile(path, theora_clip::Write(o)));

    MOVMovie* opened = player.OpenMovie(String(("file://" + path).c_str()));
    ASSERT_NE(opened, nullptr);
    // The count is 1 although the thread lists the movie: the list holds no reference of its own,
    // and the caller's Release() is what ends the movie.
    EXPECT_EQ(opened->GetRefCount(), 1);
    EXPECT_TRUE(player.GetThread().HasMovie(opened));
    // A missing file and an unsupported name both give null, and neither may leave an entry in the
    // list, as the counts at the end confirm.
    EXPECT_EQ(player.OpenMovie(String("file://nothing/here.ogg")), nullptr);
    EXPECT_EQ(player.OpenMovie(String("clip.avi")), nullptr);

    // A pack movie: a resource of the current resource folder.
    const String root = Kernel::GetInstance()->GetRootFolder();
    // LoadMovie() searches below the kernel's root folder, so the root points at the temporary
    // folder during these lookups and is put back afterwards.
    Kernel::GetInstance()->SetRootFolder(String((dir.Path().string() + "/").c_str()));
    String file;
    ResourceFactory::BuildFilePath(Kernel::GetInstance()->GetRootFolder(), MOVMovie::kType, String("intro"), nullptr,
                                   file);
    std::filesystem::create_directories(std::filesystem::path(file.GetText()).parent_path());
    ASSERT_TRUE(theora_clip::WriteFile(file.GetText(), theora_clip::Write(o)));
    MOVMovie* loaded = player.LoadMovie(String("intro"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName().GetText(), std::string("intro"));
    // A second load of the same name returns the same object and adds a reference, so two loads
    // need two releases: one just below, one at the end.
    MOVMovie* again = player.LoadMovie(String("intro"));
    EXPECT_EQ(again, loaded) << "found when loaded";
    EXPECT_EQ(loaded->GetRefCount(), 2) << "one reference for each caller";
    again->Release();
    EXPECT_EQ(player.LoadMovie(String("absent")), nullptr);
    Kernel::GetInstance()->SetRootFolder(root);

    // The thread plays both once their first frame was asked for.
    opened->GetFrameTexture();
    loaded->GetFrameTexture();
    // Nothing in this loop advances the movies, so clocks that reach 0.1 can only have been moved
    // by the player thread.
    for (int i = 0; i < 3000 && (opened->GetClock() < 0.1 || loaded->GetClock() < 0.1); ++i) {
        usleep(1000);
    }
    EXPECT_GE(opened->GetClock(), 0.1);
    EXPECT_GE(loaded->GetClock(), 0.1);
    // Dropping the last reference takes the movie off the list, so the count goes from 2 to 1 to
    // 0, and the empty list lets the thread end.
    opened->Release();
    EXPECT_EQ(player.GetThread().GetMovieCount(), 1u);
    loaded->Release();
    EXPECT_EQ(player.GetThread().GetMovieCount(), 0u);
    EXPECT_TRUE(WaitRunning(player.GetThread(), false));
}

// Overlay movies: a recording overlay player, the kernel's input device
// for the renderer's state events.
class MOVPlayerOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Platform::Init());
        mWindow = Platform::CreateVirtualWindow(320, 240);
        mInput.SetScreenWindow(mWindow);
        // The kernel gets the device after its window is set. TearDown() undoes this in reverse,
        // so the kernel lets go of mInput before the window and the platform disappear.
        Kernel::GetInstance()->SetInputDeviceForTests(&mInput);
    }
    void TearDown() override {
        Kernel::GetInstance()->SetInputDeviceForTests(nullptr);
        Platform::DestroyWindow(mWindow);
        Platform::Shutdown();
    }
    // One pump with the renderer reporting that state (0: nothing).
    void Pump(i32 state) {
        // The event is posted first so that the Update() below finds it in the same pump. A
        // failing ASSERT here leaves Pump() but not the calling test.
        if (state != 0) {
            Platform::Event event;
            event.domain = Platform::kDomainMediaRenderer;
            event.code = Platform::kMediaStateChange;
            event.value = state;
            ASSERT_TRUE(Platform::PostEvent(event));
        }
        mInput.Update();
    }
    // The calls of a successful start, compared as a whole, so their order counts. "play" has to
    // stay last, because the refusal test removes it with pop_back().
    std::vector<std::string> Started() const {
        return {"connect",
                "context OVXOverlayMovie 777",
                "events OVXOverlayMovie",
                "output video screen:?winid=OVXWindowGroup0x1234&wingrp=OVXWindowGroup0x1234",
                "output audio audio:default",
                "input track clip.mp4",
                "play"};
    }

    OverlayPlayerRecorder mRecorder;
    movie_test::Scope mScope;
    INPDevice mInput;
    u64 mWindow = 0;
};

TEST_F(MOVPlayerOverlay, PlaysInTheCallOrderAndEndsWhenTheRendererStops) {
    MOVPlayer player(&mRecorder, 1);
    EXPECT_TRUE(player.UsesOverlay());
    EXPECT_FALSE(player.IsOverlayUntracked());
    ASSERT_TRUE(player.PlayOverlay(String("clip.mp4")));
    EXPECT_EQ(movie_test::Scope::windowClears.load(), 1);
    EXPECT_EQ(mRecorder.calls, Started());

    // A second overlay is refused; the running one is untouched.
    mRecorder.calls.clear();
    // The refusal comes before the overlay player is touched, which the empty call list proves.
    EXPECT_FALSE(player.PlayOverlay(String("other.mp4")));
    EXPECT_TRUE(mRecorder.calls.empty());

    player.SetOverlayPaused(true);
    player.SetOverlayPaused(false);
    // Pausing and resuming are speed changes on the running overlay, not a stop and a new start.
    EXPECT_EQ(mRecorder.calls, (std::vector<std::string>{"speed 0", "speed 1000"}));

    // Stopped before ever playing: kept.
    mRecorder.calls.clear();
    // State 2 means stopped and 3 playing. A stop ends the overlay only after a 3 was seen: this
    // first 2 is ignored, the 3 below is remembered, and the next 2 tears down.
    Pump(2);
    EXPECT_TRUE(player.IsOverlayPlaying());
    // A pump without an event must change nothing, neither before playing was reported nor after
    // it.
    Pump(0);
    EXPECT_TRUE(player.IsOverlayPlaying());
    Pump(3);
    EXPECT_TRUE(player.IsOverlayPlaying());
    Pump(0);
    EXPECT_TRUE(player.IsOverlayPlaying());
    EXPECT_TRUE(mRecorder.calls.empty());
    Pump(2);
    EXPECT_FALSE(player.IsOverlayPlaying());
    // The teardown mirrors the start: playback and events stop first, the outputs are detached
    // next, and the connection opened first is closed last.
    EXPECT_EQ(mRecorder.calls,
              (std::vector<std::string>{"stop", "stop events", "detach 8", "detach 7", "destroy", "disconnect"}));

    // Without an overlay nothing happens.
    mRecorder.calls.clear();
    player.SetOverlayPaused(true);
    player.StopOverlay();
    EXPECT_FALSE(player.IsOverlayPlaying());
    EXPECT_TRUE(mRecorder.calls.empty());
}

TEST_F(MOVPlayerOverlay, ARefusedInputOrPlayTearsDown) {
    const std::vector<std::string> teardown = {"stop", "stop events", "detach 8", "detach 7", "destroy", "disconnect"};
    struct Case {
        i32 input;
        i32 play;
    };
    // With {1, 0} the input is refused, so "play" is never reached and 6 start calls precede the 6
    // of the teardown. With {0, -1} play itself fails, giving 7 and 6.
    for (const Case& c : {Case{1, 0}, Case{0, -1}}) {
        // A fresh recorder for each case, declared before the player so that it outlives it.
        OverlayPlayerRecorder recorder;
        recorder.inputResult = c.input;
        recorder.playResult = c.play;
        MOVPlayer player(&recorder, 1);
        EXPECT_FALSE(player.PlayOverlay(String("clip.mp4")));
        std::vector<std::string> expected = Started();
        if (c.input != 0) {
            expected.pop_back();
        }
        expected.insert(expected.end(), teardown.begin(), teardown.end());
        EXPECT_EQ(recorder.calls, expected) << c.input << " " << c.play;
        EXPECT_FALSE(player.IsOverlayPlaying());
    }
}

TEST_F(MOVPlayerOverlay, ThisHostHasNoOverlayPlayer) {
    // The platform's own overlay player instead of the recorder: starting must fail and leave
    // nothing marked as playing.
    Platform::OverlayPlayer host;
    MOVPlayer player(&host, 1);
    EXPECT_FALSE(player.PlayOverlay(String("clip.mp4")));
    EXPECT_FALSE(player.IsOverlayPlaying());
}

}  // namespace
