/*
 * Checks the message queue without model instances: the bytes a post produces, the order and time
 * at which messages come out, and the handling of limits, nested flushes and bytes from peers.
 * Arguments are pushed first and consumed by the post that follows, which writes to the main or
 * the delayed queue; Update moves due messages to the main queue, and Flush hands them on. The
 * fixture supplies the current game a flush needs and a filter that takes the messages, records
 * them and runs an optional hook, from which a test can post or flush again. Further tests cover
 * the byte helpers, the link defaults and the object tokens.
 */
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/AI/AIMessageFormat.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/AIFakeLinks.h"
#include "support/AIMessageBytes.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"

using ai_messages::Builder;
using ai_messages::Decode;
using ai_messages::Decoded;

namespace {

// Both texts must agree with what the queue logs, since the tests count log lines by them.
const char* const kLimitWarning = "New messages limit per frame reached, delaying some messages to next frame";
const char* const kDepthWarning = "Too many recursive events flushing calls (max 8), ignored.";

// Takes every message through the filter and records it, so the queue's
// order, limits and nesting can be checked without instances.
class MessageQueueCore : public ::testing::Test {
protected:
    void SetUp() override {
        // A flush does nothing without a current game, so each test gets one here.
        Kernel::GetInstance()->SetCurrentGame(&mGame);
        mQueue.SetMessageFilterCallback(&MessageQueueCore::Take, this);
    }
    // The kernel outlives the fixture and must not keep a pointer to mGame.
    void TearDown() override { Kernel::GetInstance()->SetCurrentGame(nullptr); }

    // Stands in for delivery. The filter must move the read position past the message it takes,
    // and this one does so before it runs the hook, so a flush nested in the hook goes on with the
    // next message instead of reading this one again. The message is decoded first as well,
    // because a post from the hook can grow the queue and move its bytes, which leaves the raw
    // pointer stale. Returning 1 tells the queue that the message was taken.
    static i32 Take(AIMessageQueue* queue, void* self) {
        auto* test = static_cast<MessageQueueCore*>(self);
        const u8* message = queue->GetMainQueue().GetData() + queue->GetReadPosition();
        Decoded d = Decode(message);
        queue->SetReadPosition(queue->GetReadPosition() + d.size);
        test->mSeen.push_back(d.name);
        test->mDepths.push_back(queue->GetFlushDepth());
        if (test->mOnMessage) {
            test->mOnMessage(d);
        }
        return 1;
    }

    // The handler name travels as the first string argument, ahead of the real ones. The ids need
    // no living object, since the filter takes the message before a target matters.
    void Event(const char* handler, u32 objectId = 5) {
        mQueue.PushStringArgument(handler);
        mQueue.PostMessageToIds(kAIMessageObjectEvent, 0, objectId, "M");
    }
    void DelayedEvent(const char* handler, float delay) {
        mQueue.PushStringArgument(handler);
        mQueue.PostDelayedMessageToIds(kAIMessageObjectEvent, 0, 5, "M", delay);
    }

    Game mGame;
    AIMessageQueue mQueue;
    LogRecorder mLog;
    std::vector<std::string> mSeen;
    // The flush depth at which each message was taken, parallel to mSeen: 0 in an outermost flush,
    // 1 in a flush started from a hook there.
    std::vector<i32> mDepths;
    // Optional; while it is empty, messages are only recorded. It stays set for later flushes
    // until a test replaces it.
    std::function<void(const Decoded&)> mOnMessage;
};

// Compares whole messages byte by byte, because peers read the same format. The size at the front
// leaves out its own two bytes: the first message is 23 bytes long and gives 0x15, or 21. A user
// or scene event carries one id, an object event two, and the argument count includes the handler
// name.
TEST_F(MessageQueueCore, MessageBytesMatchTheWireFormat) {
    mQueue.PushStringArgument("onX");
    EXPECT_EQ(mQueue.PostMessageToIds(kAIMessageUserEvent, 7, 0, "M"), 1u);
    EXPECT_EQ(UpperHex(mQueue.GetMainQueue()), UpperHex(HexBytes("1500 11 07000000 02000000 4D00 01 09 04000000 6F6E5800")));

    AIMessageQueue objectQueue;
    objectQueue.PushStringArgument("onX");
    objectQueue.PushNilArgument();
    objectQueue.PushBooleanArgument(1);
    objectQueue.PushNumberArgument(2.5f);
    objectQueue.PushStringArgument("s");
    objectQueue.PushObjectArgument(nullptr);
    // Only "M" and its NUL are written, so the folders cost no bytes.
    objectQueue.PostMessageToIds(kAIMessageObjectEvent, 0, 5, "Folder/Sub/M");  // cut after the last "/"
    EXPECT_EQ(UpperHex(objectQueue.GetMainQueue()),
              UpperHex(HexBytes("2D00 01 00000000 05000000 02000000 4D00 06 09 04000000 6F6E5800 00 0101 0800002040 "
                        "09 02000000 7300 0A 00000000")));

    // A null string has length 0 and no bytes; a null model name has L = 0.
    AIMessageQueue bare;
    bare.PushStringArgument(nullptr);
    bare.PostMessageToIds(kAIMessageSceneEvent, 3, 0, nullptr);
    EXPECT_EQ(UpperHex(bare.GetMainQueue()), UpperHex(HexBytes("0F00 22 03000000 00000000 01 09 00000000")));
}

// Posting by pointer must write the same bytes as posting by ids: the user gives its own id, the
// object its scene id and object id. The object's ids come through the link, so the fake one is
// set first.
TEST_F(MessageQueueCore, TargetsGiveTheirIds) {
    FakeAIGameLink link;
    AIGameLink::Set(&link);
    Object* object = link.AddObject(5, 3);
    GamePlayer user(7);

    mQueue.PushStringArgument("onX");
    EXPECT_EQ(mQueue.PostMessage(&user, "Folder/M", kAIMessageUserEvent), 1u);
    EXPECT_EQ(UpperHex(mQueue.GetMainQueue()), UpperHex(HexBytes("1500 11 07000000 02000000 4D00 01 09 04000000 6F6E5800")));

    mQueue.PushStringArgument("Idle");
    mQueue.PostDelayedMessage(object, "M", kAIMessageObjectState, 1.0f);
    // A delayed record starts with its remaining delay, a float of 4 bytes, and the message
    // follows it.
    const Decoded state = Decode(mQueue.GetDelayedQueue().GetData() + 4);
    EXPECT_EQ(state.kind, kAIMessageObjectState);
    EXPECT_EQ(state.id1, 3u);
    EXPECT_EQ(state.id2, 5u);
    EXPECT_EQ(state.name, "Idle");

    // No target, or a scene event by pointer: refused, arguments consumed.
    mQueue.PushStringArgument("onY");
    EXPECT_EQ(mQueue.PostMessage(nullptr, "M", kAIMessageObjectEvent), 0u);
    mQueue.PushStringArgument("onS");
    // A scene event has no pointer form; it is posted by id, as in MessageBytesMatchTheWireFormat.
    EXPECT_EQ(mQueue.PostMessage(&user, "M", kAIMessageSceneEvent), 0u);
    EXPECT_EQ(mLog.Lines().size(), 2u);
    mQueue.PushStringArgument("onZ");
    mQueue.PostMessage(&user, "M", kAIMessageUserEvent);
    const u8* data = mQueue.GetMainQueue().GetData();
    const Decoded last = Decode(data + Decode(data).size);
    EXPECT_EQ(last.name, "onZ");
    // If a refused post had left its arguments behind, "onY" would be the handler name here and
    // the rest would follow as arguments.
    EXPECT_TRUE(last.arguments.empty());
    // The link is a local of this test, so the global pointer to it is cleared before it goes.
    AIGameLink::Set(nullptr);
}

// The short copies and compares read and write only [0, count) and agree
// with the library at every length and every differing position.
TEST(AIMessageFormat, ShortCopiesAndComparesMatchTheLibrary) {
    // Starts at 0, where data() of an empty vector may be null, so both helpers must accept a
    // count of 0 without touching memory.
    for (u32 count = 0; count <= 40; ++count) {
        SCOPED_TRACE(count);
        std::vector<u8> source(count);
        for (u32 i = 0; i < count; ++i) {
            source[i] = static_cast<u8>(0x41 + i);
        }
        // Exactly sized copies, so the sanitizer build sees any stray byte.
        std::vector<u8> copy(count);
        // One spare byte on each side. The source values run from 0x41 to at most 0x68, so a stray
        // copied byte cannot pass for 0xEE.
        std::vector<u8> guarded(count + 2, 0xEE);
        AIMessageFormat::CopyBytes(copy.data(), source.data(), count);
        AIMessageFormat::CopyBytes(guarded.data() + 1, source.data(), count);
        EXPECT_EQ(copy, source);
        EXPECT_EQ(guarded.front(), 0xEE);
        EXPECT_EQ(guarded.back(), 0xEE);
        EXPECT_TRUE(std::equal(source.begin(), source.end(), guarded.begin() + 1));
        EXPECT_TRUE(AIMessageFormat::BytesEqual(source.data(), copy.data(), count));
        for (u32 at = 0; at < count; ++at) {
            std::vector<u8> other = source;
            // Flips the top bit of one byte, for example 0x41 to 0xC1, so a compare that skips any
            // position up to the last is caught.
            other[at] ^= 0x80;
            EXPECT_FALSE(AIMessageFormat::BytesEqual(source.data(), other.data(), count)) << "differs at " << at;
        }
    }
}

// Links that answer only the single calls give the same through the
// combined ones.
TEST(AIGameLinkDefaults, CombinedCallsAskTheSingleOnes) {
    // Overrides only the single calls; GetObjectIDs and GetObjectReceiver are left to the base
    // class, which must gather the same answers from them.
    struct SingleCallLink : AIGameLink {
        Object* FindObject(u32, u32) override { return nullptr; }
        u32 GetObjectID(const Object*) override { return 5; }
        u32 GetObjectSceneID(const Object*) override { return 3; }
        bool IsObjectBeingDestroyed(const Object*) override { return false; }
        AIModelManager* GetModelManager(Game*) override { return nullptr; }
        u32 GetObjectUpdateFlags(const Object*) override { return 0x1; }
        u32 GetObjectControllerFlags(const Object*) override { return 0x8040; }
        AIController* GetObjectAIController(const Object*) override {
            return reinterpret_cast<AIController*>(&controller);
        }
        int controller = 0;
    } link;
    // The address serves only as a handle: the overrides ignore the object, and the controller
    // pointer is compared but not used.
    const Object* object = reinterpret_cast<const Object*>(&link);
    const AIGameLink::ObjectIDs ids = link.GetObjectIDs(object);
    EXPECT_EQ(ids.sceneId, 3u);
    EXPECT_EQ(ids.objectId, 5u);
    const AIGameLink::ObjectReceiver receiver = link.GetObjectReceiver(object);
    EXPECT_EQ(receiver.updateFlags, 0x1u);
    EXPECT_EQ(receiver.controllerFlags, 0x8040u);
    EXPECT_EQ(receiver.controller, reinterpret_cast<AIController*>(&link.controller));
}

// An object has a token from its construction to its destruction. The inner scope ends the
// object's life while the token number lives on, which must then resolve to null instead of to
// freed memory.
TEST(AIObjectTokens, ObjectsHoldATokenWhileTheyLive) {
    const u32 before = AIObjectTokens::GetCount();
    u32 token;
    {
        Object object;
        token = AIObjectTokens::Find(&object);
        ASSERT_NE(token, 0u);
        EXPECT_EQ(AIObjectTokens::Resolve(token), &object);
        AIMessageQueue queue;
        queue.PushObjectArgument(&object);
        queue.PostMessageToIds(kAIMessageObjectEvent, 0, 1, "M");
        // The message carries the token, not the address, so a queued argument can outlive its
        // object.
        EXPECT_EQ(Decode(queue.GetMainQueue().GetData()).arguments,
                  (std::vector<std::string>{"o:" + std::to_string(token)}));
    }
    EXPECT_EQ(AIObjectTokens::Resolve(token), nullptr);
    EXPECT_EQ(AIObjectTokens::GetCount(), before);
}

TEST_F(MessageQueueCore, OversizedMessageIsRefusedAndArgumentsAreConsumed) {
    // Two of these make more than 80000 bytes, beyond the 65535 that the two-byte size can
    // express, while one alone would fit.
    const std::string big(40000, 'x');
    mQueue.PushStringArgument("onBig");
    mQueue.PushStringArgument(big.c_str());
    mQueue.PushStringArgument(big.c_str());
    EXPECT_EQ(mQueue.PostMessageToIds(kAIMessageObjectEvent, 0, 5, "M"), 0u);
    EXPECT_EQ(mQueue.GetMainQueue().GetSize(), 0u);
    EXPECT_EQ(mLog.Lines().size(), 1u);
    Event("onNext");  // the refused arguments do not leak into the next message
    EXPECT_EQ(Decode(mQueue.GetMainQueue().GetData()).arguments.size(), 0u);
}

TEST_F(MessageQueueCore, ArgumentCountStopsAt255) {
    mQueue.PushStringArgument("onMany");
    // The handler name takes one of the 255 places, so the numbers 0 to 253 fit and the push of
    // 254 is refused with a warning. The message itself is still posted.
    for (int i = 0; i < 255; ++i) {
        mQueue.PushNumberArgument(static_cast<float>(i));
    }
    EXPECT_EQ(mLog.Count("Too many message arguments (max 255)"), 1);
    mQueue.PostMessageToIds(kAIMessageObjectEvent, 0, 5, "M");
    const Decoded d = Decode(mQueue.GetMainQueue().GetData());
    EXPECT_EQ(d.name, "onMany");
    ASSERT_EQ(d.arguments.size(), 254u);
    EXPECT_EQ(d.arguments.back(), "n:253");
}

TEST_F(MessageQueueCore, QueuesGrowGeometrically) {
    // Growing by the few bytes of each message made posting quadratic.
    static int growths;
    growths = 0;
    Memory::SetAllocHook([](u32, u32 tag) {
        growths += tag == kMemoryTagBuffers ? 1 : 0;
        return true;
    });
    for (int i = 0; i < 10000; ++i) {
        Event("onHit");
        DelayedEvent("onLater", 1.0f);
    }
    Memory::SetAllocHook(nullptr);
    // Twenty thousand posts into two queues may allocate fewer than 64 times, which holds if the
    // capacity grows by a factor but not if it grows per message.
    EXPECT_LT(growths, 64);
    EXPECT_GT(mQueue.GetMainQueue().GetSize(), 10000u * 20u);
    // Makes all the delayed messages due, so one flush takes 20000. The limit per frame does not
    // cut it short, because it counts only messages added while a flush runs.
    mQueue.Update(2.0f);
    mQueue.Flush();
    EXPECT_EQ(mSeen.size(), 20000u);
}

// Delayed messages are sorted by remaining delay, and those with equal delays keep their posting
// order: d3 comes after d1 and d2 although "early" was posted in between.
TEST_F(MessageQueueCore, PostingOrderHoldsAlsoAmongEqualDelays) {
    Event("a");
    Event("b");
    DelayedEvent("late", 2.0f);
    DelayedEvent("d1", 1.0f);
    DelayedEvent("d2", 1.0f);
    DelayedEvent("early", 0.5f);
    DelayedEvent("d3", 1.0f);
    // The last delay is the longest one still waiting, not the one posted last.
    EXPECT_FLOAT_EQ(mQueue.GetLastDelay(), 2.0f);
    mQueue.Update(0.0f);
    mQueue.Flush();
    EXPECT_EQ(mSeen, (std::vector<std::string>{"a", "b"}));
    // Passes 0.5 and 1.0 but not 2.0, so four messages become due and "late" stays with 0.5 left.
    mQueue.Update(1.5f);
    mQueue.Flush();
    EXPECT_EQ(mSeen, (std::vector<std::string>{"a", "b", "early", "d1", "d2", "d3"}));
    EXPECT_FLOAT_EQ(mQueue.GetLastDelay(), 0.5f);
    mQueue.Update(1.0f);
    mQueue.Flush();
    EXPECT_EQ(mSeen.back(), "late");
    EXPECT_EQ(mQueue.GetDelayedQueue().GetSize(), 0u);
    EXPECT_EQ(mQueue.GetLastDelay(), 0.0f);
}

// The comparison is strict: a message whose remaining delay equals the elapsed time is not yet
// due. It stays at 0 and leaves with the next update that has a positive time step.
TEST_F(MessageQueueCore, DueOnlyAfterTheRemainingDelayIsPassed) {
    DelayedEvent("x", 0.5f);
    mQueue.Update(0.5f);  // exactly the delay: stays, at 0
    mQueue.Flush();
    EXPECT_TRUE(mSeen.empty());
    mQueue.Update(0.001f);
    mQueue.Flush();
    EXPECT_EQ(mSeen, (std::vector<std::string>{"x"}));

    DelayedEvent("zero", 0.0f);  // delay 0 waits for an update with a positive dt
    mQueue.Update(0.0f);
    mQueue.Flush();
    EXPECT_EQ(mSeen.size(), 1u);
    mQueue.Update(0.016f);
    mQueue.Flush();
    EXPECT_EQ(mSeen.back(), "zero");
}

TEST_F(MessageQueueCore, BadDelaysBecomeZero) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), -1.0f, std::numeric_limits<float>::infinity()};
    for (float delay : bad) {
        DelayedEvent("bad", delay);
    }
    DelayedEvent("good", 0.25f);
    EXPECT_EQ(mLog.Count("Invalid AI message delay, using 0"), 3);
    mQueue.Update(0.016f);
    mQueue.Flush();
    EXPECT_EQ(mSeen, (std::vector<std::string>{"bad", "bad", "bad"}));
    // Only 0.032 seconds have passed by now, so "good" is still waiting and a repeated "bad" would
    // show as a fourth entry.
    mQueue.Update(0.016f);  // nothing repeats
    mQueue.Flush();
    EXPECT_EQ(mSeen.size(), 3u);
}

// Messages posted from a handler go to the end of the queue, or in insert mode directly after the
// message being handled. Also in insert mode a1 comes before a2, so a second insert goes behind
// the first, not in front of it.
TEST_F(MessageQueueCore, SelfPostsAppendOrInsert) {
    for (bool insert : {false, true}) {
        SCOPED_TRACE(insert ? "insert" : "append");
        mSeen.clear();
        mQueue.SetInsertMode(insert);
        mOnMessage = [this](const Decoded& d) {
            if (d.name == "a") {
                Event("a1");
                Event("a2");
            }
        };
        Event("a");
        Event("b");
        mQueue.Flush();
        const std::vector<std::string> expected =
            insert ? std::vector<std::string>{"a", "a1", "a2", "b"} : std::vector<std::string>{"a", "b", "a1", "a2"};
        EXPECT_EQ(mSeen, expected);
        EXPECT_EQ(mQueue.GetMainQueue().GetSize(), 0u);
    }
}

// The limit counts messages added during the flush. "start" was queued before and is free, m1 and
// m2 use up the limit of 2, and m3 to m5 wait. For the next flush they are ordinary queued
// messages, so all three go out at once without a second warning.
TEST_F(MessageQueueCore, PerFrameLimitDelaysTheRestInOrder) {
    mQueue.SetPerFrameLimit(2);
    mOnMessage = [this](const Decoded& d) {
        if (d.name == "start") {
            for (const char* name : {"m1", "m2", "m3", "m4", "m5"}) {
                Event(name);
            }
        }
    };
    Event("start");
    mQueue.Flush();
    EXPECT_EQ(mSeen, (std::vector<std::string>{"start", "m1", "m2"}));
    EXPECT_EQ(mLog.Count(kLimitWarning), 1);
    mQueue.Flush();
    EXPECT_EQ(mSeen, (std::vector<std::string>{"start", "m1", "m2", "m3", "m4", "m5"}));
    EXPECT_EQ(mLog.Count(kLimitWarning), 1);
    EXPECT_EQ(mQueue.GetMainQueue().GetSize(), 0u);
}

// With a limit of 0 the limit counts as reached from the start, so even the flush of an empty
// queue warns. A message queued beforehand is still delivered.
TEST_F(MessageQueueCore, LimitZeroWarnsOnEveryFlush) {
    mQueue.SetPerFrameLimit(0);
    mQueue.Flush();
    Event("a");
    mQueue.Flush();
    EXPECT_EQ(mSeen, (std::vector<std::string>{"a"}));
    EXPECT_EQ(mLog.Count(kLimitWarning), 2);
}

// Each hook call posts one message and flushes again, one level deeper. n0 to n7 are taken at
// depths 0 to 7, and the flush for n8 would be the ninth.
TEST_F(MessageQueueCore, FlushesNestEightLevels) {
    int next = 0;
    mOnMessage = [&](const Decoded&) {
        if (next == 8) {
            return;
        }
        ++next;
        Event(("n" + std::to_string(next)).c_str());
        mQueue.Flush();
    };
    Event("n0");
    mQueue.Flush();
    // Levels 0..7 deliver; the ninth flush is refused. Its message is
    // delivered by the enclosing level once the refused call returns.
    EXPECT_EQ(mLog.Count(kDepthWarning), 1);
    EXPECT_EQ(mDepths, (std::vector<i32>{0, 1, 2, 3, 4, 5, 6, 7, 7}));
    // The depth is -1 outside a flush, so that the outermost one runs at 0.
    EXPECT_EQ(mQueue.GetFlushDepth(), -1);
    EXPECT_FALSE(mQueue.IsFlushing());
}

// The message must survive the refused flush and be delivered once a game is set again.
TEST_F(MessageQueueCore, FlushWithoutCurrentGameDoesNothing) {
    Event("a");
    Kernel::GetInstance()->SetCurrentGame(nullptr);
    EXPECT_EQ(mQueue.Flush(), 0u);
    EXPECT_TRUE(mSeen.empty());
    EXPECT_GT(mQueue.GetMainQueue().GetSize(), 0u);
    Kernel::GetInstance()->SetCurrentGame(&mGame);
    EXPECT_EQ(mQueue.Flush(), 1u);
    EXPECT_EQ(mSeen.size(), 1u);
}

// A filter that says it took a message but leaves the read position alone would be offered the
// same one forever. The queue moves on by itself and logs this once for each message.
TEST_F(MessageQueueCore, FilterThatDoesNotMovePastIsForcedPast) {
    mQueue.SetMessageFilterCallback([](AIMessageQueue*, void*) -> i32 { return 1; }, nullptr);
    Event("a");
    Event("b");
    mQueue.Flush();  // must end
    EXPECT_EQ(mLog.Count("AI message filter took a message without moving past it"), 2);
    EXPECT_EQ(mQueue.GetMainQueue().GetSize(), 0u);
}

// Clear drops the queued and delayed messages and also arguments pushed but not yet posted; the
// limit and the insert mode are settings and stay.
TEST_F(MessageQueueCore, ClearEmptiesQueuesButKeepsSettings) {
    mQueue.SetPerFrameLimit(3);
    mQueue.SetInsertMode(true);
    Event("a");
    DelayedEvent("b", 4.0f);
    mQueue.PushNumberArgument(1.0f);
    mQueue.Clear();
    EXPECT_EQ(mQueue.GetMainQueue().GetSize(), 0u);
    EXPECT_EQ(mQueue.GetDelayedQueue().GetSize(), 0u);
    EXPECT_EQ(mQueue.GetLastDelay(), 0.0f);
    EXPECT_EQ(mQueue.GetPerFrameLimit(), 3u);
    EXPECT_TRUE(mQueue.IsInsertMode());
    Event("c");
    // The number pushed before Clear would otherwise stand ahead of the handler name "c".
    EXPECT_EQ(Decode(mQueue.GetMainQueue().GetData()).arguments.size(), 0u);
}

// User and scene kinds carry the id that is remapped, in the main and in the delayed queue alike.
// For object kinds the same number 7 means a scene or an object and must stay.
TEST_F(MessageQueueCore, RemapUserIdRewritesUserAndSceneTargets) {
    mQueue.PushStringArgument("u");
    mQueue.PostMessageToIds(kAIMessageUserEvent, 7, 0, "M");
    mQueue.PushStringArgument("s");
    mQueue.PostMessageToIds(kAIMessageSceneEvent, 7, 0, "M");
    mQueue.PushStringArgument("o");
    mQueue.PostMessageToIds(kAIMessageObjectEvent, 7, 7, "M");
    mQueue.PushStringArgument("d");
    mQueue.PostDelayedMessageToIds(kAIMessageUserState, 7, 0, "M", 1.0f);
    mQueue.RemapUserId(7, 9);
    const u8* data = mQueue.GetMainQueue().GetData();
    const Decoded u = Decode(data);
    // Messages lie end to end without gaps, so the sum of the sizes so far gives the start of the
    // next one.
    const Decoded s = Decode(data + u.size);
    const Decoded o = Decode(data + u.size + s.size);
    EXPECT_EQ(u.id1, 9u);
    EXPECT_EQ(s.id1, 9u);
    EXPECT_EQ(o.id1, 7u);
    EXPECT_EQ(o.id2, 7u);
    EXPECT_EQ(Decode(mQueue.GetDelayedQueue().GetData() + 4).id1, 9u);
}

// Takes the object messages out of both queues and leaves the user messages where they are. The
// held ones keep the delay they had when taken.
TEST_F(MessageQueueCore, ExtractAndInjectMoveObjectMessagesWithTheirDelays) {
    Event("now");
    mQueue.PushStringArgument("user");
    mQueue.PostMessageToIds(kAIMessageUserEvent, 1, 0, "M");
    DelayedEvent("later", 3.0f);
    mQueue.PushStringArgument("userLater");
    mQueue.PostDelayedMessageToIds(kAIMessageUserEvent, 1, 0, "M", 1.0f);

    Buffer held;
    mQueue.ExtractObjectMessages(&held);
    EXPECT_EQ(Decode(mQueue.GetMainQueue().GetData()).name, "user");
    EXPECT_EQ(Decode(mQueue.GetMainQueue().GetData()).size, mQueue.GetMainQueue().GetSize());
    EXPECT_EQ(Decode(mQueue.GetDelayedQueue().GetData() + 4).name, "userLater");

    mQueue.Update(0.5f);  // time passes while held: the held delays do not change
    // Two messages return and the result is 1, so it reports success and not a count.
    EXPECT_EQ(mQueue.InjectDelayedMessages(&held), 1u);
    EXPECT_EQ(held.GetSize(), 0u);
    mQueue.Update(0.01f);
    mQueue.Flush();
    EXPECT_EQ(mSeen, (std::vector<std::string>{"user", "now"}));
    // userLater has 0.49 left and "later" 2.99, as its 3.0 began to run down only after the
    // return. Both become due, the shorter delay first.
    mQueue.Update(3.0f);
    mQueue.Flush();
    EXPECT_EQ(mSeen, (std::vector<std::string>{"user", "now", "userLater", "later"}));

    // Nothing moves while a flush runs.
    mOnMessage = [this](const Decoded&) {
        Buffer during;
        mQueue.ExtractObjectMessages(&during);
        EXPECT_EQ(during.GetSize(), 0u);
    };
    Event("x");
    Event("y");
    mQueue.Flush();
    EXPECT_EQ(mSeen.back(), "y");
}

// Forgetting an object rewrites messages in place: as a target its ids become 0, as an argument
// its token becomes 0. The messages keep their size and their place, and other objects keep their
// tokens.
TEST_F(MessageQueueCore, ForgetObjectClearsTargetsAndArguments) {
    FakeAIGameLink link;
    AIGameLink::Set(&link);
    Object* gone = link.AddObject(5, 3);
    Object* other = link.AddObject(6, 3);
    const u32 goneToken = AIObjectTokens::Register(gone);
    const u32 otherToken = AIObjectTokens::Register(other);

    mQueue.PushStringArgument("toGone");
    mQueue.PostMessageToIds(kAIMessageObjectEvent, 3, 5, "M");
    mQueue.PushStringArgument("carries");
    mQueue.PushObjectArgument(gone);
    mQueue.PushObjectArgument(other);
    mQueue.PostMessageToIds(kAIMessageObjectEvent, 3, 6, "M");
    mQueue.PushStringArgument("later");
    mQueue.PushObjectArgument(gone);
    mQueue.PostDelayedMessageToIds(kAIMessageUserEvent, 1, 0, "M", 2.0f);
    mQueue.PushStringArgument("state");
    mQueue.PostDelayedMessageToIds(kAIMessageObjectState, 3, 5, "M", 1.0f);

    mQueue.ForgetObject(gone);
    mQueue.ForgetObject(nullptr);
    const u8* data = mQueue.GetMainQueue().GetData();
    const Decoded toGone = Decode(data);
    const Decoded carries = Decode(data + toGone.size);
    EXPECT_EQ(toGone.id1, 0u);
    EXPECT_EQ(toGone.id2, 0u);
    EXPECT_EQ(carries.id2, 6u);
    EXPECT_EQ(carries.arguments, (std::vector<std::string>{"o:0", "o:" + std::to_string(otherToken)}));
    const Decoded state = Decode(mQueue.GetDelayedQueue().GetData() + 4);
    // Skips the first delay, the first message and the second delay. "state" was posted last but
    // waits only 1.0, so it stands before "later".
    const Decoded later = Decode(mQueue.GetDelayedQueue().GetData() + 4 + state.size + 4);
    EXPECT_EQ(state.id2, 0u);
    EXPECT_EQ(later.arguments, (std::vector<std::string>{"o:0"}));
    // A token of 0 for the object itself would make the "o:0" checks above prove nothing.
    EXPECT_NE(goneToken, 0u);

    AIObjectTokens::Unregister(gone);
    AIObjectTokens::Unregister(other);
    AIGameLink::Set(nullptr);
}

// Registers 200 objects, removes every second one and checks that both directions, token to object
// and object to token, change for the removed ones alone.
TEST(AIObjectTokens, TokensNameLiveObjectsOnly) {
    FakeAIGameLink link;
    std::vector<Object*> objects;
    std::vector<u32> tokens;
    for (u32 i = 0; i < 200; ++i) {
        objects.push_back(link.AddObject(i + 1, 0));
        tokens.push_back(AIObjectTokens::Register(objects.back()));
        ASSERT_NE(tokens.back(), 0u);
    }
    EXPECT_EQ(AIObjectTokens::Register(objects[3]), tokens[3]);  // twice: the same token
    for (u32 i = 0; i < 200; ++i) {
        EXPECT_EQ(AIObjectTokens::Resolve(tokens[i]), objects[i]);
        EXPECT_EQ(AIObjectTokens::Find(objects[i]), tokens[i]);
    }
    for (u32 i = 0; i < 200; i += 2) {
        AIObjectTokens::Unregister(objects[i]);
    }
    for (u32 i = 0; i < 200; ++i) {
        EXPECT_EQ(AIObjectTokens::Resolve(tokens[i]), i % 2 == 0 ? nullptr : objects[i]);
        EXPECT_EQ(AIObjectTokens::Find(objects[i]) != 0, i % 2 == 1);
    }
    // A re-used slot gets a new generation: the old token stays dead.
    const u32 again = AIObjectTokens::Register(objects[0]);
    // A message still holding the old token must not reach whatever object takes the slot next, so
    // the new token has to differ even for the same object.
    EXPECT_NE(again, tokens[0]);
    EXPECT_EQ(AIObjectTokens::Resolve(tokens[0]), nullptr);
    EXPECT_EQ(AIObjectTokens::Resolve(again), objects[0]);
    EXPECT_EQ(AIObjectTokens::Resolve(0), nullptr);
    EXPECT_EQ(AIObjectTokens::Resolve(0xFFFFFu), nullptr);
    AIObjectTokens::Unregister(objects[0]);
    for (u32 i = 1; i < 200; i += 2) {
        AIObjectTokens::Unregister(objects[i]);
    }
    EXPECT_EQ(AIObjectTokens::GetCount(), 0u);
}

// ---- messages from peers ----

struct AppendCase {
    const char* what;
    std::vector<u8> bytes;
    // Whether this first message stays in the queue; the good message behind it has to stay in
    // every case.
    bool kept;
};

TEST_F(MessageQueueCore, AppendKeepsOnlyWellFormedMessages) {
    const std::vector<u8> good = Builder().Kind(17).Ids(7).Model("M").String("onX").Number(1.0f).Bytes();
    std::vector<u8> noNul = Builder().Kind(17).Ids(7).Model("M").String("onX").Bytes();
    // Two bytes of size, one of kind, four of id and four of name length put "M" at offset 11 and
    // its NUL at 12.
    noNul[12] = 'Z';  // the model name's NUL
    const AppendCase cases[] = {
        {"good", good, true},
        {"scene event", Builder().Kind(34).Ids(2).Model("M").String("onX").Bytes(), true},
        {"variable", Builder().Kind(4).Ids(0, 5).Model("M").String("nA").Number(2.0f).Bytes(), true},
        {"kind 3", Builder().Kind(3).Ids(0, 5).Model("M").String("onX").Bytes(), false},
        {"kind 0", Builder().Kind(0).Ids(0, 5).Model("M").String("onX").Bytes(), false},
        {"no arguments", Builder().Kind(1).Ids(0, 5).Model("M").Bytes(), false},
        {"first not a string", Builder().Kind(2).Ids(0, 5).Model("M").Number(1.0f).Bytes(), false},
        {"name without NUL", noNul, false},
        {"name past the end", Builder().Kind(17).Ids(7).Raw(HexBytes("FF000000")).Bytes(), false},
        {"unknown tag", Builder().Kind(17).Ids(7).Model("M").String("onX").Raw({11}).Count(2).Bytes(), false},
        {"payload past the end", Builder().Kind(17).Ids(7).Model("M").String("onX").Raw({8, 1, 2}).Count(2).Bytes(),
         false},
        {"string length past the end",
         Builder().Kind(17).Ids(7).Model("M").String("onX").Raw(HexBytes("09 FFFFFFFF 41")).Count(2).Bytes(), false},
        {"trailing bytes", Builder().Kind(17).Ids(7).Model("M").String("onX").Raw({0}).Bytes(), false},
        {"count too high", Builder().Kind(17).Ids(7).Model("M").String("onX").Count(2).Bytes(), false},
        {"header cut", HexBytes("0300 11 0700"), false},
    };
    for (const AppendCase& c : cases) {
        SCOPED_TRACE(c.what);
        mLog.Clear();
        mQueue.Clear();
        Buffer batch;
        std::vector<u8> bytes = c.bytes;
        bytes.insert(bytes.end(), good.begin(), good.end());  // a good message follows
        FillBuffer(&batch, bytes);
        // The result is 1 whether one message stays or two, so it does not count them.
        EXPECT_EQ(mQueue.AppendMessages(batch), 1u);
        // A bad message whose size is intact is skipped by that size, and reading goes on behind
        // it. The good one is 28 bytes long, so a kept copy gives 56 and a rejected case leaves
        // 28.
        const u32 expected = static_cast<u32>((c.kept ? c.bytes.size() : 0) + good.size());
        EXPECT_EQ(mQueue.GetMainQueue().GetSize(), expected);
        EXPECT_EQ(mLog.Lines().size(), c.kept ? 0u : 1u);
    }
}

// A size that reaches past the batch leaves no way to find the next message, so the well-formed
// one behind it is lost too. Only the first message stays.
TEST_F(MessageQueueCore, AppendDropsTheRestAfterABadSizeAndZeroesTokens) {
    FakeAIGameLink link;
    Object* local = link.AddObject(1, 0);
    // A real token of this process: it must be zeroed as well, because a number sent by a peer
    // says nothing about the objects here.
    const u32 token = AIObjectTokens::Register(local);
    const std::vector<u8> withToken = Builder().Kind(1).Ids(0, 5).Model("M").String("onX").Object(token).Bytes();
    const std::vector<u8> bad = Builder().Kind(1).Ids(0, 5).Model("M").String("onX").Size(0x400).Bytes();
    std::vector<u8> bytes = withToken;
    bytes.insert(bytes.end(), bad.begin(), bad.end());
    bytes.insert(bytes.end(), withToken.begin(), withToken.end());
    Buffer batch;
    FillBuffer(&batch, bytes);
    mQueue.AppendMessages(batch);
    ASSERT_EQ(mQueue.GetMainQueue().GetSize(), withToken.size());
    EXPECT_EQ(Decode(mQueue.GetMainQueue().GetData()).arguments, (std::vector<std::string>{"o:0"}));
    EXPECT_EQ(mLog.Lines().size(), 1u);
    AIObjectTokens::Unregister(local);
}

}  // namespace
