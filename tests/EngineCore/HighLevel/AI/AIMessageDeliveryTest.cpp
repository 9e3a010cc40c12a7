// Delivery of queued messages to the instances of objects and users.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "support/AIMessageBytes.h"
#include "support/ByteHelpers.h"
#include "support/AIProbeModel.h"
#include "support/ScriptTestHost.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Calls = std::vector<std::string>;

// Fixture for whole deliveries: a host with objects and users, instances of a probe model, and the
// queue between them. The probe records its handler calls in ai_probe, outside the fixture, so
// every test starts by resetting that record and ends by comparing it with the expected call
// texts.
class MessageDelivery : public ::testing::Test {
protected:
    void SetUp() override { ai_probe::Reset(); }
    // A hook may hold references to locals of the test body, as in HandlerNamesFollowEachMessage,
    // so it is removed before the host is torn down and before another test runs.
    void TearDown() override { ai_probe::SetHook(nullptr); }

    ScriptTestHost mHost;
};

// All eight messages go out in one frame and must arrive in posting order. The argument slots are
// reused from message to message: the second one leaves 7 in the first slot, and the nil of the
// third must replace it rather than let the 7 show through.
TEST_F(MessageDelivery, EventArgumentsArriveByTypeAndNilOverwritesTheStaleSlot) {
    Object* ship = mHost.AddObject(5, 2);
    Object* rock = mHost.AddObject(9);
    ASSERT_NE(mHost.Attach(ship, "Folder/Probe"), nullptr);
    mHost.PostEvent(ship, "Folder/Probe", "onX",
                    {Arg::Nil(), Arg::Boolean(true), Arg::Number(2.5f), Arg::Text("s"), Arg::ObjectRef(rock)});
    // The folder part of a model name does not count: "Probe" reaches the instance attached as
    // "Folder/Probe".
    mHost.PostEvent(ship, "Probe", "onX", {Arg::Number(7), Arg::Number(8)});
    // A reference to no object arrives as nil, not as an object with id 0.
    mHost.PostEvent(ship, "Probe", "onX", {Arg::Nil(), Arg::ObjectRef(nullptr)});
    // Slots keep their last text: equal, other and empty texts in turn.
    for (const char* text : {"ab", "ab", "cd", "", "abc"}) {
        mHost.PostEvent(ship, "Probe", "onX", {Arg::Text(text)});
    }
    mHost.RunFrames(1);
    EXPECT_EQ(ai_probe::Events(), (Calls{"onX(nil,b:1,n:2.5,s:s,o:9)", "onX(n:7,n:8)", "onX(nil,nil)", "onX(s:ab)",
                                         "onX(s:ab)", "onX(s:cd)", "onX(s:)", "onX(s:abc)"}));
}

// Each case attaches the probe model, if at all, and posts one message under the case's model
// name. The name must match whole and in case. The object must be active, or else carry 0x8000 in
// its controller flags, and the instance must be enabled.
TEST_F(MessageDelivery, MessagesWithoutAReadyInstanceAreDropped) {
    struct Case {
        const char* name;
        bool active;
        // Bits added to the flags of the object's controller; 0 adds none.
        u32 extraControllerFlags;
        bool attach;
        bool enabled;
        // The name the message is posted to; the attached model is ai_probe::kName in every case.
        const char* model;
        bool delivered;
    };
    const Case cases[] = {
        {"active", true, 0, true, true, "Probe", true},
        {"model not run", true, 0, true, true, "Other", false},
        {"model name differs in case", true, 0, true, true, "probe", false},
        {"model name is a prefix", true, 0, true, true, "Prob", false},
        {"model name goes on", true, 0, true, true, "Probes", false},
        {"inactive", false, 0, true, true, "Probe", false},
        {"inactive with 0x8000", false, 0x8000, true, true, "Probe", true},
        {"no controller", true, 0, false, true, "Probe", false},
        {"disabled instance", true, 0, true, false, "Probe", false},
    };
    u32 id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ai_probe::Calls().clear();
        // A new id for each case, 101 and up, keeps the instance of an earlier case from answering
        // for this one.
        Object* object = mHost.AddObject(++id, 3);
        object->SetUpdateFlag(Object::kUpdateActive, c.active);
        mHost.SetExtraControllerFlags(object, c.extraControllerFlags);
        if (c.attach) {
            AIModelInstance* instance = mHost.Attach(object, ai_probe::kName);
            ASSERT_NE(instance, nullptr);
            instance->SetEnabled(c.enabled);
        }
        mHost.PostEvent(object, c.model, "onX", {Arg::Number(1)});
        mHost.GetQueue()->Flush();
        EXPECT_EQ(ai_probe::Events(), c.delivered ? Calls{"onX(n:1)"} : Calls{});
        // A message that finds no receiver is still consumed; it does not stay queued for a later
        // flush.
        EXPECT_EQ(mHost.GetQueue()->GetMainQueue().GetSize(), 0u);
    }
    // A user, and a user id nobody has.
    GamePlayer* user = mHost.AddUser(7);
    ASSERT_NE(mHost.Attach(user, ai_probe::kName), nullptr);
    ai_probe::Calls().clear();
    mHost.PostEvent(user, "Probe", "onY", {Arg::Text("u")});
    mHost.GetQueue()->PushStringArgument("onY");
    // Id 8 has no user, so this message is dropped, and only the one to user 7 shows up in the
    // record.
    mHost.GetQueue()->PostMessageToIds(kAIMessageUserEvent, 8, 0, "Probe");
    mHost.GetQueue()->Flush();
    EXPECT_EQ(ai_probe::Events(), (Calls{"onY(s:u)"}));
}

TEST_F(MessageDelivery, StateChangesAndVariableAssignmentsReachTheInstance) {
    Object* ship = mHost.AddObject(5);
    // The initial state belongs to the model, so it is set before an instance is attached and
    // activated.
    mHost.GetModel(ai_probe::kName)->SetInitialState("A");
    AIModelInstance* instance = mHost.Attach(ship, ai_probe::kName);
    mHost.RunFrames(1);  // first activation enters A
    ASSERT_STREQ(instance->GetStateName(), "A");
    mHost.PostStateChange(ship, "Probe", "B");
    // A state the model does not have leaves the instance in B, the state set by the message
    // before.
    mHost.PostStateChange(ship, "Probe", "Missing");
    mHost.GetQueue()->Flush();
    EXPECT_STREQ(instance->GetStateName(), "B");

    // Assignments come from peers as bytes.
    Buffer bytes;
    std::vector<u8> all;
    auto assign = [](const char* variable) {
        // The target is scene 0, object 5, and the first string names the variable where an event
        // would name its handler.
        return ai_messages::Builder().Kind(kAIMessageObjectVariable).Ids(0, 5).Model("Probe").String(variable);
    };
    auto add = [&all](const std::vector<u8>& message) { all.insert(all.end(), message.begin(), message.end()); };
    add(assign("nCount").Number(4).Bytes());
    add(assign("sName").String("x").Bytes());
    // Nil leaves the variable; unknown names are dropped.
    add(assign("sName").Raw({0}).Bytes());
    add(assign("nMissing").Number(1).Bytes());
    FillBuffer(&bytes, all);
    mHost.GetQueue()->AppendMessages(bytes);
    mHost.GetQueue()->Flush();
    const AIModel* model = instance->GetModel();
    // Variables are held by index in the instance, while the names belong to the model, so the
    // index comes from the model first.
    const AIVariable& count = instance->GetVariables()[static_cast<u32>(model->FindVariable("nCount"))];
    const AIVariable& name = instance->GetVariables()[static_cast<u32>(model->FindVariable("sName"))];
    EXPECT_EQ(count.GetNumber(), 4.0f);
    EXPECT_STREQ(name.GetString(), "x");
    EXPECT_EQ(ai_probe::Events(), Calls{});  // no handler runs
}

TEST_F(MessageDelivery, NamesAndTextsEndAtTheirFirstNul) {
    using namespace std::string_literals;
    Object* ship = mHost.AddObject(5);
    mHost.Attach(ship, ai_probe::kName);
    // The parameters are std::string so that NULs inside a name reach the builder; a const char*
    // would already end at the first one.
    auto event = [](const std::string& model, const std::string& handler) {
        return ai_messages::Builder().Kind(kAIMessageObjectEvent).Ids(0, 5).Model(model).String(handler);
    };
    std::vector<u8> all;
    auto add = [&all](const std::vector<u8>& message) { all.insert(all.end(), message.begin(), message.end()); };
    // Padded model and handler names, also a handler name longer than the
    // name buffer that ends early.
    add(event("Probe\0\0"s, "onX\0pad"s).String("ab").Bytes());
    // 304 characters in all, but the name ends after three, so the length limit does not apply and
    // onY runs.
    add(event("Probe", "onY\0"s + std::string(300, 'y')).Bytes());
    add(event("Probe\0Other"s, "onY").Bytes());
    // Slot texts: padded equal, then the same length differing at the end or
    // the start, in short and longer texts.
    for (const std::string& text : {"ab\0\0"s, "ac"s, "abcdefghij"s, "abcdefghiJ"s, "Abcdefghij"s, "Abcdefghij\0"s}) {
        // Each text lands in the slot that still holds the one before. "ab" with padding must
        // equal the "ab" of the first message, and "Abcdefghij" with a trailing NUL must equal the
        // plain one, while "abcdefghiJ" must replace "abcdefghij".
        add(event("Probe", "onX").String(text).Bytes());
    }
    // Names of 254 characters are delivered (no such handler), 255 are not.
    add(event("Probe", std::string(254, 'n')).Bytes());
    // Only this name is logged as too long. The one of 254 characters passes the limit and then
    // finds no handler, which leaves neither a call nor a warning.
    add(event("Probe", std::string(255, 'n')).Bytes());
    Buffer bytes;
    FillBuffer(&bytes, all);
    mHost.GetQueue()->AppendMessages(bytes);
    mHost.GetQueue()->Flush();
    EXPECT_EQ(ai_probe::Events(), (Calls{"onX(s:ab)", "onY()", "onY()", "onX(s:ab)", "onX(s:ac)", "onX(s:abcdefghij)",
                                         "onX(s:abcdefghiJ)", "onX(s:Abcdefghij)", "onX(s:Abcdefghij)"}));
    EXPECT_EQ(mHost.GetLog().Count("AI message name too long (255 characters, max 254), not delivered"), 1);
}

// Peers send integers of every width: each arrives as a number with its
// sign, in a slot that held a text, a boolean or a number before.
TEST_F(MessageDelivery, IntegerArgumentsArriveAsNumbers) {
    Object* ship = mHost.AddObject(5);
    mHost.Attach(ship, ai_probe::kName);
    auto event = [] { return ai_messages::Builder().Kind(kAIMessageObjectEvent).Ids(0, 5).Model("Probe").String("onX"); };
    std::vector<u8> all;
    auto add = [&all](const std::vector<u8>& message) { all.insert(all.end(), message.begin(), message.end()); };
    // Fills the first three slots with a text, a boolean and a number, so that the integers of the
    // next message land on all three. The count of 4 includes the handler name.
    add(event().String("text").Raw({kAIArgBoolean, 1}).Number(1.0f).Count(4).Bytes());
    add(event()
            .Raw({kAIArgI8, 0xFF, kAIArgU8, 0xFF, kAIArgI16, 0x00, 0x80, kAIArgU16, 0xFF, 0xFF, kAIArgI32, 0xFE, 0xFF,
                  0xFF, 0xFF, kAIArgU32, 0x40, 0x42, 0x0F, 0x00})
            .Count(7)
            .Bytes());
    Buffer bytes;
    FillBuffer(&bytes, all);
    mHost.GetQueue()->AppendMessages(bytes);
    mHost.GetQueue()->Flush();
    EXPECT_EQ(ai_probe::Events(),
              (Calls{"onX(s:text,b:1,n:1)", "onX(n:-1,n:255,n:-32768,n:65535,n:-2,n:1e+06)"}));
}

// Each message calls its own handler, whatever the one before was called,
// also around a nested flush.
TEST_F(MessageDelivery, HandlerNamesFollowEachMessage) {
    Object* ship = mHost.AddObject(5);
    mHost.Attach(ship, ai_probe::kName);
    bool nested = false;
    // Runs inside the handler call, so the flush here nests in the outer one. The flag lets it
    // happen once.
    ai_probe::SetHook([&](OVXX::AIModel*, const std::string& handler, int, const OVXX::AIVariable*) {
        if (handler == "3" && !nested) {
            nested = true;
            mHost.PostEvent(ship, "Probe", "onY", {Arg::Number(2)});
            mHost.GetQueue()->Flush();
        }
    });
    // Names of equal length follow each other, some repeated and some not, so a handler looked up
    // for one message must not be kept for a different name. onZ leaves no call in the record.
    for (const char* handler : {"onX", "onY", "onY", "onX", "3", "onX", "onZ", "onX"}) {
        mHost.PostEvent(ship, "Probe", handler, {Arg::Number(1)});
    }
    mHost.GetQueue()->Flush();
    // The nested flush delivers the rest of the queue, then the new message.
    EXPECT_EQ(ai_probe::Events(),
              (Calls{"onX(n:1)", "onY(n:1)", "onY(n:1)", "onX(n:1)", "3(n:1)", "onX(n:1)", "onX(n:1)", "onY(n:2)"}));
}

TEST_F(MessageDelivery, ForgottenObjectsReachNobodyAndArriveAsNoObject) {
    Object* ship = mHost.AddObject(5, 2);
    Object* rock = mHost.AddObject(9, 2);
    mHost.Attach(ship, ai_probe::kName);
    mHost.Attach(rock, ai_probe::kName);
    mHost.PostEvent(rock, "Probe", "onX", {Arg::Number(1)});
    // Still waiting when rock is destroyed: the target stays valid, but the argument must turn
    // into nil.
    mHost.PostEvent(ship, "Probe", "onX", {Arg::ObjectRef(rock)}, 0.5f);
    mHost.DestroyObject(rock);
    // A new object of the same id does not receive the old message.
    Object* again = mHost.AddObject(9, 2);
    mHost.Attach(again, ai_probe::kName);
    // One second passes the delay of 0.5, so both messages have had their chance to arrive.
    mHost.RunFrames(1, 1.0f);
    EXPECT_EQ(ai_probe::Events(), (Calls{"onX(nil)"}));
}

TEST_F(MessageDelivery, RemappedUserIdsReachTheNewId) {
    GamePlayer* user = mHost.AddUser(8);
    mHost.Attach(user, ai_probe::kName);
    mHost.GetQueue()->PushStringArgument("onY");
    mHost.GetQueue()->PostMessageToIds(kAIMessageUserEvent, 7, 0, "Probe");
    // No user 7 exists here; the queued message reaches user 8 only because its target is
    // rewritten before the flush.
    mHost.GetQueue()->RemapUserId(7, 8);
    mHost.GetQueue()->Flush();
    EXPECT_EQ(ai_probe::Events(), (Calls{"onY()"}));
}

TEST_F(MessageDelivery, ExtractedMessagesComeBackWithTheirDelays) {
    Object* ship = mHost.AddObject(5, 2);
    mHost.Attach(ship, ai_probe::kName);
    mHost.PostEvent(ship, "Probe", "onX", {Arg::Number(1)});
    mHost.PostEvent(ship, "Probe", "onX", {Arg::Number(2)}, 1.0f);
    Buffer held;
    mHost.GetQueue()->ExtractObjectMessages(&held);
    // Two seconds would make both messages due if they were still queued; held outside the queue,
    // they neither arrive nor age.
    mHost.RunFrames(1, 2.0f);
    EXPECT_EQ(ai_probe::Events(), Calls{});
    mHost.GetQueue()->InjectDelayedMessages(&held);
    EXPECT_EQ(held.GetSize(), 0u);
    mHost.RunFrames(1, 0.5f);
    EXPECT_EQ(ai_probe::Events(), (Calls{"onX(n:1)"}));
    // 0.5 and 0.6 make 1.1 seconds since the return, which passes the full delay of 1.0 that the
    // second message kept.
    mHost.RunFrames(1, 0.6f);
    EXPECT_EQ(ai_probe::Events(), (Calls{"onX(n:1)", "onX(n:2)"}));
}

}  // namespace
