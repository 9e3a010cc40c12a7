/*
 * Exercises two ways of calling through GameManager: HUD action calls, which wait in a queue until
 * RunHUDActionCalls turns their texts into typed slots and starts the action, and user messages,
 * which FilterMessage hands to a registered hook. The action tests share a fixture with an
 * attached game whose current player owns a HUD tree. The hook tests need just a manager: raw
 * message bytes go through Offer to the filter, and the Record hook copies what it receives into a
 * HookRecord that the test then inspects.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClientCore/Network/GameManager.h"
#include "ClientCore/Network/PostedArgument.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDAction.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "support/GamePtr.h"
#include "support/LogRecorder.h"

namespace {

// The game is declared after the manager and so is destroyed before it; TearDown therefore
// detaches first, so that the manager does not keep a pointer to a destroyed game.
class HostCalls : public ::testing::Test {
protected:
    void SetUp() override {
        mGame.reset(MEM_NEW(kMemoryTagObjects, Game));
        mGame->SetName(String("Main"));
        mManager.AttachGame(mGame.get(), String(""));
        mUser = Game::GetCurrentPlayer(mGame.get());
        // A fatal failure in SetUp keeps the test body from running, which is why the tests use
        // mUser and mAction without checking them.
        ASSERT_NE(mUser, nullptr);
        ASSERT_TRUE(mUser->CreateHUDTree());
        mAction = mUser->hudTree->CreateAction("Act");
        ASSERT_NE(mAction, nullptr);
    }
    void TearDown() override { mManager.AttachGame(nullptr, String("")); }

    // The count travels apart from the texts, so a test can announce a number that differs from
    // what it supplies. With an empty list the count has to be 0, as there is nothing to read.
    void Queue(const char* name, u32 count, std::initializer_list<const char*> texts) {
        std::vector<const char*> list(texts);
        ASSERT_TRUE(mManager.QueueHUDActionCall(String(name), count, list.data()));
    }
    // Takes the slot's bytes by size rather than up to a zero, so a stored terminator shows up in
    // the result and the expected strings need explicit lengths.
    std::string SlotText(u32 slot) const {
        const HUDActionSlot& s = mAction->GetSlot(slot);
        return std::string(reinterpret_cast<const char*>(s.value.GetData()), s.value.GetSize());
    }

    GameManager mManager;
    GamePtr mGame;
    // These two point into the game set up above and are not released here.
    GamePlayer* mUser = nullptr;
    HUDAction* mAction = nullptr;
};

// The form of a text picks its type: quotes force a string even around digits, true becomes a
// boolean, 12.5 a number, and anything else, such as abc, stays a string.
TEST_F(HostCalls, HUDActionCallsTurnTextsIntoParametersAndStartTheAction) {
    Queue("Act", 4, {"\"12\"", "true", "12.5", "abc"});
    LogRecorder log;
    mManager.RunHUDActionCalls();
    EXPECT_EQ(mManager.GetPendingRemoteCallCount(), 0u);
    EXPECT_TRUE(mUser->hudTree->IsActionRunning(mAction));
    // The log shows the texts as they were queued, quotes included, with a space at the end.
    EXPECT_TRUE(log.Contains("Lua call : Act : \"12\", true, 12.5, abc "));
    ASSERT_EQ(mAction->GetCallArgumentCount(), 4u);
    EXPECT_EQ(mAction->GetSlot(0).type, HUDAction::kValueString);
    // The quotes are stripped and a terminator is stored: two characters plus the zero make 3
    // bytes.
    EXPECT_EQ(SlotText(0), std::string("12\0", 3));
    EXPECT_EQ(mAction->GetSlot(1).type, HUDAction::kValueBoolean);
    EXPECT_EQ(SlotText(1), std::string("\x01", 1));
    EXPECT_EQ(mAction->GetSlot(2).type, HUDAction::kValueNumber);
    float number = 0.0f;
    // The slot holds raw bytes, so the float is copied out rather than read through a cast
    // pointer.
    std::memcpy(&number, mAction->GetSlot(2).value.GetData(), 4);
    EXPECT_EQ(number, 12.5f);
    EXPECT_EQ(mAction->GetSlot(3).type, HUDAction::kValueString);
    EXPECT_EQ(SlotText(3), std::string("abc\0", 4));
}

// The first call starts Act. The second finds it running and stays at the head of the queue, which
// also holds back the call to Nope behind it, hence 2 pending. Once Act is stopped, one run starts
// it again, reports Nope as unknown and leaves the queue empty.
TEST_F(HostCalls, ARunningActionHoldsTheQueueAndOthersAreDropped) {
    // Six arguments are announced, but the action ends up with four.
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
    // The second call had no arguments, so the four of the first must not linger.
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
    // TearDown detaches again, so detaching with no game attached has to be harmless.
    mManager.AttachGame(nullptr, String(""));
    EXPECT_EQ(mManager.GetPendingRemoteCallCount(), 0u);
}

// Counts all calls but describes the latest one; number is the exception, as it keeps its value
// through a call without a number argument.
struct HookRecord {
    int calls = 0;
    u32 count = 0;
    std::vector<u8> types;
    std::vector<std::string> texts;
    float number = 0.0f;
};

// The user pointer is the HookRecord given at registration. Arguments that are not strings add an
// empty text, so types and texts keep matching indices.
void Record(u8 count, const OVXX::AIVariable* arguments, void* user) {
    HookRecord* record = static_cast<HookRecord*>(user);
    ++record->calls;
    record->count = count;
    record->types.clear();
    record->texts.clear();
    for (u8 i = 0; i < count; ++i) {
        record->types.push_back(arguments[i].type);
        record->texts.push_back(arguments[i].type == OVXX::AIVariable::kTypeString ? arguments[i].ToString() : "");
        if (arguments[i].type == OVXX::AIVariable::kTypeNumber) {
            record->number = arguments[i].GetNumber();
        }
    }
}

// Offers the bytes to the filter as the one message of a queue.
void Offer(GameManager& manager, const std::string& message) {
    AIMessageQueue queue;
    Buffer bytes;
    bytes.Append(static_cast<u32>(message.size()), message.data());
    queue.AppendMessages(bytes);
    const u32 position = queue.GetReadPosition();
    // The filter only looks: it returns 0 and leaves the read position alone, so the message is
    // still there for the queue's reader.
    EXPECT_EQ(GameManager::FilterMessage(&queue, &manager), 0);
    EXPECT_EQ(queue.GetReadPosition(), position);
}

// Builds a message for target M around already encoded values; count includes the handler name
// that comes first. The two leading bytes give the length of what follows them, low byte first:
// 147 bytes of values plus 12 fixed ones give 159.
std::string Message(const std::string& values, u8 count) {
    const std::string rest = std::string("\x11\x01\x00\x00\x00\x02\x00\x00\x00M\x00", 11) +
                             std::string(1, static_cast<char>(count)) + values;
    std::string out(2, '\0');
    out[0] = static_cast<char>(rest.size() & 0xFF);
    out[1] = static_cast<char>(rest.size() >> 8);
    return out + rest;
}

// The posted bytes are compared exactly and then fed back to the filter, so both directions must
// agree on one format.
TEST(HostCallsHooks, PostedMessagesAreGoldenAndReachTheHookOfTheirKey) {
    GameManager manager;
    PostedArgument arguments[2];
    arguments[0].type = 1;
    arguments[0].value.number = 12.5f;
    arguments[1].type = 2;
    arguments[1].value.text = "x";
    ASSERT_EQ(manager.PostUserMessage(1, "M", "h", 2, arguments), 1u);
    const Buffer& posted = manager.GetPostedBuffer(0);
    const std::string bytes(reinterpret_cast<const char*>(posted.GetData()), posted.GetSize());
    // The explicit length is needed because the bytes contain zeros, which would end a plain C
    // string.
    EXPECT_EQ(bytes, std::string("\x1F\x00\x11\x01\x00\x00\x00\x02\x00\x00\x00\x4D\x00\x03\x09\x02\x00\x00\x00\x68\x00"
                                 "\x08\x00\x00\x48\x41\x09\x02\x00\x00\x00\x78\x00",
                                 33));
    HookRecord first;
    HookRecord second;
    EXPECT_EQ(manager.RegisterEventHook(String("M"), String("h"), &Record, &first), 1);
    // A second hook for the same pair of names is refused and the first stays in place; the pair
    // is free again after UnregisterEventHook.
    EXPECT_EQ(manager.RegisterEventHook(String("M"), String("h"), &Record, &second), 0);
    Offer(manager, bytes);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    ASSERT_EQ(first.count, 2u);
    EXPECT_EQ(first.number, 12.5f);
    EXPECT_EQ(first.texts[1], "x");
    manager.UnregisterEventHook(String("M"), String("h"));
    EXPECT_EQ(manager.RegisterEventHook(String("M"), String("h"), &Record, &second), 1);
    Offer(manager, bytes);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
}

TEST(HostCallsHooks, HookArgumentsAreCappedAndObjectTokensReadNil) {
    GameManager manager;
    HookRecord record;
    manager.RegisterEventHook(String("M"), String("h"), &Record, &record);
    const std::string handler = std::string("\x09\x02\x00\x00\x00h\x00", 7);
    std::string many;
    for (int i = 0; i < 70; ++i) {
        many += std::string("\x03", 1) + static_cast<char>(i);
    }
    // The count is 71, the handler name plus 70 values; the name is not passed on and the hook
    // gets the first 64 values at most.
    Offer(manager, Message(handler + many, 71));
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(record.count, 64u);
    // An object token, zeroed by the queue, reads nil.
    const std::string token = std::string("\x0A\x01\x02\x03\x04", 5);
    const std::string text = std::string("\x09\x02\x00\x00\x00y\x00", 7);
    // Three values less the handler name leave two arguments. The text after the token must still
    // decode, so the token has to be skipped by its full size.
    Offer(manager, Message(handler + token + text, 3));
    ASSERT_EQ(record.count, 2u);
    EXPECT_EQ(record.types[0], OVXX::AIVariable::kTypeNil);
    EXPECT_EQ(record.texts[1], "y");
}

}  // namespace
