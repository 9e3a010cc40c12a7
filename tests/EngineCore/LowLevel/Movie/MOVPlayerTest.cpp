/*
 * Checks what a default-constructed player and a movie without media answer: the player refuses
 * overlays and yields null movies, while the movie still keeps its paused flag.
 */
#include "EngineCore/LowLevel/Movie/MOVPlayer.h"

#include <gtest/gtest.h>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"

namespace {

TEST(MOVPlayerDefaults, NeutralWithoutAPlatformPlayer) {
    MOVPlayer player;
    EXPECT_FALSE(player.UsesOverlay());
    EXPECT_FALSE(player.IsOverlayUntracked());
    EXPECT_FALSE(player.IsOverlayPlaying());
    EXPECT_FALSE(player.PlayOverlay(String("x")));
    EXPECT_EQ(player.OpenMovie(String("x")), nullptr);
    EXPECT_EQ(player.LoadMovie(String("x")), nullptr);
    // Made on the heap because the Release() below gives up the creator's reference.
    MOVMovie* movie = MEM_NEW(kMemoryTagResources, MOVMovie);
    movie->Stop();
    EXPECT_TRUE(movie->IsPaused());
    EXPECT_TRUE(movie->Play());
    EXPECT_FALSE(movie->IsPaused());
    EXPECT_EQ(movie->GetType(), 16);
    EXPECT_EQ(movie->GetPlaybackProgress(), 0.0f);
    movie->Release();
}

}  // namespace
