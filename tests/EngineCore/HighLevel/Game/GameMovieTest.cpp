/*
 * Follows a game's movie from start to end along its three routes: a callback of the host, a movie
 * object opened by the player, and an overlay run by the player itself. Fake player and movies
 * write their calls to one shared list, so the tests can check the order across objects. The
 * kernel creates the player during Init through the installed maker, and the fixture picks up its
 * pointer afterwards. Reference counts on the fake movies show whether the game gave up its share.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "EngineCore/LowLevel/Movie/MOVPlayer.h"
#include "support/KernelDoubles.h"

namespace {

// One list for player and movies alike, so "open" followed by "play" can be checked as a sequence.
// It lives as long as the program, and SetUp clears it for each test.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class FakeMovie : public MOVMovie {
public:
    bool Play() override {
        Calls().push_back("play");
        // With plays off, the base class is not reached, so the movie refuses without entering a
        // playing state.
        return plays && MOVMovie::Play();
    }
    void Stop() override {
        Calls().push_back("stop");
        MOVMovie::Stop();
    }
    float GetPlaybackProgress() const override { return progress; }
    bool plays = true;
    float progress = 0.0f;
};

// Records what a game asks; movies it hands out keep one reference for
// the test.
class FakePlayer : public MOVPlayer {
public:
    // Gives back the extra reference that Make took for each movie.
    ~FakePlayer() override {
        for (FakeMovie* movie : movies) {
            movie->Release();
        }
    }
    void SetFlags(bool overlay, bool untracked) {
        mFlags[kFlagUsesOverlay] = overlay ? 1 : 0;
        mFlags[kFlagOverlayUntracked] = untracked ? 1 : 0;
    }
    bool IsOverlayPlaying() override { return overlayPlaying; }
    bool PlayOverlay(const String& name) override {
        Calls().push_back(std::string("overlay ") + name.GetText());
        // A refused start also leaves overlayPlaying false, so the next IsOverlayPlaying agrees
        // with the returned value.
        overlayPlaying = overlayStarts;
        return overlayStarts;
    }
    void StopOverlay() override {
        Calls().push_back("stop overlay");
        overlayPlaying = false;
    }
    void SetOverlayPaused(bool paused) override { Calls().push_back(paused ? "overlay paused" : "overlay running"); }
    MOVMovie* LoadMovie(const String& path) override {
        Calls().push_back(std::string("load ") + path.GetText());
        return Make();
    }
    MOVMovie* OpenMovie(const String& name) override {
        Calls().push_back(std::string("open ") + name.GetText());
        return Make();
    }
    void Update() override { ++updates; }
    void StopAll() override { Calls().push_back("stop all"); }

    // A new movie starts with one reference, which passes to the caller; AddRef adds one for the
    // movies list. A count of 2 therefore means the game still holds the movie, and 1 means it has
    // let go. The list keeps the movie readable after that.
    FakeMovie* Make() {
        if (!opens) {
            return nullptr;
        }
        FakeMovie* movie = MEM_NEW(kMemoryTagResources, FakeMovie);
        movie->plays = moviePlays;
        movie->AddRef();
        movies.push_back(movie);
        return movie;
    }

    bool opens = true;
    bool moviePlays = true;
    bool overlayStarts = true;
    bool overlayPlaying = false;
    int updates = 0;
    std::vector<FakeMovie*> movies;
};

class MovieMaker : public kernel_doubles::Maker {
public:
    MOVPlayer* MakeMoviePlayer() override {
        player = MEM_NEW(kMemoryTagResources, FakePlayer);
        // The pointer is kept for looking on; the maker does not release the player.
        return player;
    }
    FakePlayer* player = nullptr;
};

class GameMovieTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Kernel::GetInstance()->Init(1));
        // The player exists only once Init has asked the maker for it.
        mPlayer = mMaker.player;
        ASSERT_NE(mPlayer, nullptr);
        mGame = MEM_NEW(kMemoryTagObjects, Game);
        Calls().clear();
    }
    void TearDown() override {
        // The last test releases the game itself and sets the pointer to null.
        if (mGame != nullptr) {
            mGame->Release();
        }
        Kernel::GetInstance()->Shutdown();
    }
    void CountHostStops() {
        mGame->SetStopMovieCallback([](Game*, void* user) { ++*static_cast<int*>(user); }, &mHostStops);
    }
    // No name and an empty name both read as "", which the tests take as no current movie.
    std::string Current() const { return mGame->GetMovieName() != nullptr ? mGame->GetMovieName() : ""; }

    MovieMaker mMaker;
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
    FakePlayer* mPlayer = nullptr;
    Game* mGame = nullptr;
    int mHostStops = 0;
};

// Counts each question, whatever the answer, so a test can tell a refusal from not being asked.
i32 AcceptIntro(Game*, const String& name, void* user) {
    ++*static_cast<int*>(user);
    return name.EqualsCString("intro") ? 1 : 0;
}

TEST_F(GameMovieTest, HostCallbackDecidesAndTheCurrentMovieIsNotRestarted) {
    int plays = 0;
    CountHostStops();
    mGame->SetPlayMovieCallback(&AcceptIntro, &plays);
    EXPECT_EQ(mGame->PlayMovie(String("intro")), 1);
    EXPECT_EQ(Current(), "intro");
    EXPECT_EQ(plays, 1);
    // One stop although nothing was playing: PlayMovie stops the previous movie before it asks the
    // host.
    EXPECT_EQ(mHostStops, 1);

    // The current movie again: true, nothing restarted or stopped.
    EXPECT_EQ(mGame->PlayMovie(String("intro")), 1);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(mHostStops, 1);

    // A refusal: the previous movie is already stopped.
    EXPECT_EQ(mGame->PlayMovie(String("outro")), 0);
    EXPECT_EQ(plays, 2);
    EXPECT_EQ(mHostStops, 2);
    EXPECT_EQ(Current(), "");
    EXPECT_EQ(mGame->GetMovie(), nullptr);
    // The host decides alone: the player was not asked.
    EXPECT_TRUE(Calls().empty());
}

TEST_F(GameMovieTest, ResourceMoviePlaysUntilItsProgressReachesOne) {
    ASSERT_TRUE(mGame->Start());
    Calls().clear();
    EXPECT_EQ(mGame->PlayMovie(String("Movies/intro.ogg")), 1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"open Movies/intro.ogg", "play"}));
    ASSERT_EQ(mPlayer->movies.size(), 1u);
    FakeMovie* movie = mPlayer->movies[0];
    EXPECT_EQ(mGame->GetMovie(), movie);
    EXPECT_EQ(movie->GetRefCount(), 2);

    Calls().clear();
    // Just below the end the movie must stay; the next Update, at 1.0, stops and releases it.
    movie->progress = 0.99f;
    mGame->Update();
    EXPECT_EQ(Current(), "Movies/intro.ogg");
    movie->progress = 1.0f;
    mGame->Update();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"stop"}));
    EXPECT_EQ(Current(), "");
    EXPECT_EQ(mGame->GetMovie(), nullptr);
    EXPECT_EQ(movie->GetRefCount(), 1);
    EXPECT_TRUE(movie->IsRewindRequested());
    EXPECT_GE(mPlayer->updates, 2);
}

// The first case makes no movie at all. The second makes one whose Play fails, so one movie is in
// the list and the game must have dropped its reference.
TEST_F(GameMovieTest, AMovieThatCannotOpenOrPlayLeavesNoneCurrent) {
    struct Case {
        bool opens;
        bool plays;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        mPlayer->opens = c.opens;
        mPlayer->moviePlays = c.plays;
        EXPECT_EQ(mGame->PlayMovie(String("broken")), 0);
        EXPECT_EQ(Current(), "");
        EXPECT_EQ(mGame->GetMovie(), nullptr);
    }
    // The movie that did not play was released again.
    ASSERT_EQ(mPlayer->movies.size(), 1u);
    EXPECT_EQ(mPlayer->movies[0]->GetRefCount(), 1);
}

TEST_F(GameMovieTest, OverlayMoviePausesResumesAndEndsWithItsWindow) {
    mPlayer->SetFlags(true, false);
    ASSERT_TRUE(mGame->Start());
    Calls().clear();
    EXPECT_EQ(mGame->PlayMovie(String("clip.mp4")), 1);
    EXPECT_EQ(Current(), "clip.mp4");
    mGame->Update();
    EXPECT_EQ(Current(), "clip.mp4");
    mGame->Pause();
    mGame->Resume();
    // Stands for the overlay window closing by itself; the game notices at its next Update.
    mPlayer->overlayPlaying = false;
    mGame->Update();
    EXPECT_EQ(Current(), "");
    // The first "stop overlay" belongs to PlayMovie, which clears the way before it starts; the
    // last one comes from the Update that found the window closed.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"stop overlay", "overlay clip.mp4", "overlay paused",
                                                 "overlay running", "stop overlay"}));

    // Reported as running already: 1, but no name is recorded.
    Calls().clear();
    mPlayer->SetFlags(true, true);
    EXPECT_EQ(mGame->PlayMovie(String("other.mp4")), 1);
    EXPECT_EQ(Current(), "");

    // A refused overlay start.
    mPlayer->SetFlags(true, false);
    mPlayer->overlayStarts = false;
    EXPECT_EQ(mGame->PlayMovie(String("none.mp4")), 0);
}

TEST_F(GameMovieTest, PlayMovieResourceLoadsFromTheGameFolderWithoutTheHost) {
    int plays = 0;
    mGame->SetPlayMovieCallback(&AcceptIntro, &plays);
    // The folder part of this path, /data/app/, is put before the movie's name, giving the "load
    // /data/app/intro" expected below.
    mGame->SetPath(String("/data/app/Main.vdk"));
    mPlayer->SetFlags(true, false);
    EXPECT_EQ(mGame->PlayMovieResource(String("intro")), 1);
    EXPECT_EQ(plays, 0);
    EXPECT_EQ(Current(), "intro");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"stop overlay", "load /data/app/intro", "play"}));
    EXPECT_EQ(mGame->GetMovie(), mPlayer->movies[0]);
    // Pausing leaves a movie resource alone.
    mGame->SetMoviePaused(true);
    mPlayer->SetFlags(false, false);
    // Only the second pause is checked, with the overlay flag off; whatever the first one recorded
    // is dropped here.
    Calls().clear();
    mGame->SetMoviePaused(true);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(GameMovieTest, StopResetAndDestructionStopTheMovie) {
    int plays = 0;
    CountHostStops();
    mGame->SetPlayMovieCallback(&AcceptIntro, &plays);
    ASSERT_TRUE(mGame->Start());
    mGame->PlayMovie(String("intro"));
    // Taken after PlayMovie, because starting a movie already counts a stop.
    const int before = mHostStops;
    mGame->Stop();
    EXPECT_GT(mHostStops, before);
    EXPECT_EQ(Current(), "");
    EXPECT_NE(std::find(Calls().begin(), Calls().end(), "stop all"), Calls().end());

    mGame->PlayMovie(String("intro"));
    const int beforeReset = mHostStops;
    mGame->Reset();
    EXPECT_GT(mHostStops, beforeReset);
    EXPECT_EQ(Current(), "");

    mGame->PlayMovie(String("intro"));
    const int beforeRelease = mHostStops;
    mGame->Release();
    // Keeps TearDown from releasing the game a second time.
    mGame = nullptr;
    EXPECT_EQ(mHostStops, beforeRelease + 1);
}

}  // namespace
