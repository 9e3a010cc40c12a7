// Full-screen movies of a game on this host: the kernel's player has no
// overlay, so a movie file and a pack movie play as movie resources on the
// player thread until their end.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "EngineCore/LowLevel/Movie/MOVPlayer.h"
#include "support/KernelDoubles.h"
#include "support/MovieTestLink.h"
#include "support/TempDir.h"
#include "support/TheoraClipWriter.h"

namespace {

// Gives the kernel a player built on a null overlay player, which is what makes UsesOverlay()
// false and sends game movies down the resource path.
class PlainPlayerMaker : public kernel_doubles::Maker {
public:
    MOVPlayer* MakeMoviePlayer() override { return MEM_NEW(kMemoryTagMovies, MOVPlayer, nullptr, u8{0}); }
};

class MOVPlayerOverlayless : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Kernel::GetInstance()->Init(1));
        // The kernel is a singleton that outlives the fixture, so its root folder is saved here
        // and put back in TearDown().
        mRoot = Kernel::GetInstance()->GetRootFolder();
        Kernel::GetInstance()->SetRootFolder(String((mDir.Path().string() + "/").c_str()));
        mGame = MEM_NEW(kMemoryTagObjects, Game);
        ASSERT_TRUE(mGame->Start());
    }
    void TearDown() override {
        // TearDown() also runs when an ASSERT in SetUp() failed, so the game may not exist yet. It
        // is released while the kernel is still up.
        if (mGame != nullptr) {
            mGame->Release();
        }
        Kernel::GetInstance()->SetRootFolder(mRoot);
        Kernel::GetInstance()->Shutdown();
    }
    std::vector<uint8_t> Clip() const {
        theora_clip::Options o;
        o.frames = theora_clip::Repeat({theora_clip::Solid(90, 128, 128)}, 8);
        return theora_clip::Write(o);
    }
    // Updates the game until its movie has ended; false after 5 s.
    bool PlayToTheEnd() {
        // A null movie name is the sign of the end; 500 rounds of 10 ms give the limit.
        for (int i = 0; i < 500 && mGame->GetMovieName() != nullptr; ++i) {
            // Asking for the frame is what sets a movie going; without it the clock would stay put
            // and the loop would run into its limit.
            if (auto* movie = static_cast<MOVMovie*>(mGame->GetMovie())) {
                movie->GetFrameTexture();
            }
            mGame->Update();
            usleep(10000);
        }
        return mGame->GetMovieName() == nullptr;
    }

    // Must stay above mInstalled: members are destroyed in reverse order, so the installed pointer
    // is withdrawn before its maker goes.
    PlainPlayerMaker mMaker;
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
    TempDir mDir;
    String mRoot;
    Game* mGame = nullptr;
};

TEST_F(MOVPlayerOverlayless, GameMoviesPlayAsResourcesUntilTheirEnd) {
    MOVPlayer* player = Kernel::GetInstance()->GetMoviePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->UsesOverlay());
    movie_test::Scope scope(player);

    const std::string file = mDir.File("outside.ogg");
    ASSERT_TRUE(theora_clip::WriteFile(file, Clip()));
    ASSERT_EQ(mGame->PlayMovie(String(("file://" + file).c_str())), 1);
    ASSERT_NE(mGame->GetMovie(), nullptr);
    EXPECT_TRUE(PlayToTheEnd());

    // The path comes from the factory with the root, type and name that the lookup uses, so the
    // clip lands where PlayMovieResource() searches.
    String packFile;
    ResourceFactory::BuildFilePath(Kernel::GetInstance()->GetRootFolder(), MOVMovie::kType, String("intro"), nullptr,
                                   packFile);
    std::filesystem::create_directories(std::filesystem::path(packFile.GetText()).parent_path());
    ASSERT_TRUE(theora_clip::WriteFile(packFile.GetText(), Clip()));
    ASSERT_EQ(mGame->PlayMovieResource(String("intro")), 1);
    EXPECT_TRUE(PlayToTheEnd());
    EXPECT_EQ(mGame->GetMovie(), nullptr);
}

}  // namespace
