#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClientCore/Network/GameManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDAction.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/LogRecorder.h"

namespace {

struct GameDeleter {
    void operator()(Game* game) const { game->Release(); }
};
using GamePtr = std::unique_ptr<Game, GameDeleter>;

class HostCalls : public ::testing::Test {
protected:
    void SetUp() override {
        mGame.reset(MEM_NEW(kMemoryTagObjects, Game));
        mGame->SetName(String("Main"));
        mManager.AttachGame(mGame.get(), String(""));
        mUser = Game::GetCurrentPlayer(mGame.get());
        ASSERT_NE(mUser, nullptr);
        ASSERT_TRUE(mUser->CreateHUDTree());
        mAction = mUser->hudTree->CreateAction("Act");
        ASSERT_NE(mAction, nullptr);
    }
    void TearDown() override { mManager.AttachGame(nullptr, String("")); }

    void Queue(const char* name, u32 count, std::initializer_list<const char*> texts) {
        std::vector<const char*> list(texts);
        ASSERT_TRUE(mManager.QueueHUDActionCall(String(name), count, list.data()));
    }
    std::string SlotText(u32 slot) const {
        const HUDActionSlot& s = mAction->GetSlot(slot);
        return std::string(reinterpret_cast<const char*>(s.value.GetData()), s.value.GetSize());
    }

    GameManager mManager;
    GamePtr mGame;
    GamePlayer* mUser = nullptr;
    HUDAction* mAction = nullptr;
};

TEST_F(HostCalls, HUDActionCallsTurnTextsIntoParametersAndStartTheAction) {
    Queue("Act", 4, {"\"12\"", "true", "12.5", "abc"});
    LogRecorder log;
    mManager.RunHUDActionCalls();
    EXPECT_EQ(mManager.GetPendingRemoteCallCount(), 0u);
    EXPECT_TRUE(mUser->hudTree->IsActionRunning(mAction));
    EXPECT_TRUE(log.Contains("Lua call : Act : \"12\", true, 12.5, abc "));
    ASSERT_EQ(mAction->GetCallArgumentCount(), 4u);
    EXPECT_EQ(mAction->GetSlot(0).type, HUDAction::kValueString);
    EXPECT_EQ(SlotText(0), std::string("12\0", 3));
    EXPECT_EQ(mAction->GetSlot(1).type, HUDAction::kValueBoolean);
    EXPECT_EQ(SlotText(1), std::string("\x01", 1));
    EXPECT_EQ(mAction->GetSlot(2).type, HUDAction::kValueNumber);
    float number = 0.0f;
    std::memcpy(&number, mAction->GetSlot(2).value.GetData(), 4);
    EXPECT_EQ(number, 12.5f);
    EXPECT_EQ(mAction->GetSlot(3).type, HUDAction::kValueString);
    EXPECT_EQ(SlotText(3), std::string("abc\0", 4));
}

TEST_F(HostCalls, ARunningActionHoldsTheQueueAndOthersAreDropped) {
    Queue("Act", 6, {"1", "2", "3", "4"});
    Queue("Act", 0, {});
    Queue("Nope", 0, {});
    LogRecorder log;
    mManager.RunHUDActionCalls();
    EXPECT_EQ(mAction->GetCallArgumentCount(), 4u);
    EXPECT_TRUE(log.Contains("Action Act already running"));
    EXPECT_EQ(mManager.GetPendingRemoteCallCount(), 2u);
    mUser->hudTree->StopAction(mAction, false);
    log.Clear();
    mManager.RunHUDActionCalls();
    EXPECT_TRUE(log.Contains("Lua call : Act "));
    EXPECT_TRUE(log.Contains("No Action found named Nope"));
    EXPECT_EQ(mAction->GetCallArgumentCount(), 0u);
    EXPECT_EQ(mManager.GetPendingRemoteCallCount(), 0u);

    // Without a HUD tree the call is dropped with an empty description.
    HUDTree* tree = mUser->hudTree;
    mUser->hudTree = nullptr;
    Queue("Act", 1, {"x"});
    log.Clear();
    mManager.RunHUDActionCalls();
    EXPECT_TRUE(log.Contains("Lua call :  "));
    EXPECT_EQ(mManager.GetPendingRemoteCallCount(), 0u);
    mUser->hudTree = tree;
    // Detaching empties the queue.
    Queue("Act", 0, {});
    mManager.AttachGame(nullptr, String(""));
    EXPECT_EQ(mManager.GetPendingRemoteCallCount(), 0u);
}

}  // namespace
