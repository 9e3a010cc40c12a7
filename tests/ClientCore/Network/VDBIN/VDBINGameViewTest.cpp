// The worker routes received calls by its view of the game, which each
// Update (and the worker's start) refreshes from the game.

#include <gtest/gtest.h>

#include <vector>

#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "VDBINTestGame.h"
#include "support/AIMessageBytes.h"
#include "support/FakeClock.h"
#include "support/VdbinTestPeer.h"

namespace {

using vdbin_test::WaitUntil;

TEST(VDBINGameView, TheWorkerRoutesByTheGameOfTheLastUpdate) {
    FakeClock clock;
    vdbin_test::Side side;
    side.SetUsers({1}, {});
    VdbinTestPeer peer(VdbinTestPeer::Role::kServer, 2);
    ASSERT_TRUE(peer.Listen());
    side.vdbin.Connect(String("127.0.0.1"), peer.Port());
    ASSERT_TRUE(peer.Accept());
    ASSERT_EQ(peer.ReadFrames(2).size(), 2u);
    // Off the worker the game itself is read.
    EXPECT_EQ(side.vdbin.GetWorkerView(), nullptr);
    // A second local user, seen by the next Update.
    ASSERT_NE(side.game->CreatePlayer(2), nullptr);
    side.game->RebuildUserLists();
    side.vdbin.Update();
    // A call to it from a remote user reaches the game's AI queue: the
    // worker found the user local.
    const std::vector<u8> call = ai_messages::Builder().Kind(17).Ids(2).Model("PlayerAI").String("onHello").Bytes();
    ASSERT_TRUE(peer.SendRaw(VdbinTestPeer::BuildFrame("QRN7", 'M', 9, 2, call)));
    AIMessageQueue* queue = side.game->GetAIMessageQueue();
    ASSERT_NE(queue, nullptr);
    ASSERT_TRUE(WaitUntil([&] {
        side.vdbin.Update();
        return queue->GetMainQueue().GetSize() > 0;
    }));
    const ai_messages::Decoded decoded = ai_messages::Decode(queue->GetMainQueue().GetData());
    EXPECT_EQ(decoded.id1, 2u);
    EXPECT_EQ(decoded.model, "PlayerAI");
}

}  // namespace
