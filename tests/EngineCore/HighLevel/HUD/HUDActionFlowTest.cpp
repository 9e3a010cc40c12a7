/*
 * Runs action programs and checks how they call, wait for, restart, stop and finish one another,
 * how they drive timers, send events to the game's message queue and store component values.
 * Programs come either from raw operand bytes, put together by the Put helpers, or from the
 * command builder. An action is run directly for a single pass or started in the tree and advanced
 * by updates. Results are mostly read back from the action's slots: call arguments fill them from
 * slot 0, and the store commands write locals 0 to 3 into slots 4 to 7. The message tests add a
 * game and a link on top of the same fixture.
 */
#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "HUDTestSupport.h"
#include "support/AIFakeLinks.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"

using hud_test::AddNumberCommand;
using hud_test::AddWait;
using hud_test::FloatBits;

namespace {

u32 Token(const void* object) {
    return AIObjectTokens::Find(object);
}

// Copies the four bytes out, because the slot holds raw bytes with no promise of float alignment.
// The type is not checked here, so the slot must already hold a number.
float SlotNumber(const HUDAction* action, u32 slot) {
    float value = 0.0f;
    std::memcpy(&value, action->GetSlot(slot).value.GetData(), sizeof(value));
    return value;
}

// Reads up to the terminator, so it is meant for string slots, whose stored bytes include one.
std::string SlotText(const HUDAction* action, u32 slot) {
    return reinterpret_cast<const char*>(action->GetSlot(slot).value.GetData());
}

// Little-endian operand bytes.
void PutU32(std::vector<u8>& bytes, u32 value) {
    // Lowest byte first whatever the host order: 7 becomes 07 00 00 00.
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<u8>(value >> (8 * i)));
    }
}
void PutNumber(std::vector<u8>& bytes, float value) {
    bytes.push_back(HUDAction::kOperandFloat32);
    PutU32(bytes, FloatBits(value));
}
// The operand stores the token found at build time, so the object has to exist before its program
// is put together.
void PutObject(std::vector<u8>& bytes, const void* object) {
    bytes.push_back(HUDAction::kOperandObject);
    PutU32(bytes, Token(object));
}
void PutText(std::vector<u8>& bytes, const char* text) {
    bytes.push_back(HUDAction::kOperandString);
    // The length counts the terminator: "abc" is written as 4 followed by four bytes.
    const u32 length = static_cast<u32>(std::strlen(text)) + 1;
    PutU32(bytes, length);
    bytes.insert(bytes.end(), text, text + length);
}

// Each test gets its own fixture object and so a new tree, which holds the actions, components and
// timers made through it.
class HUDActionFlowTest : public hud_test::KernelFixture {
protected:
    // Adds a new action to the tree on each call, so the newest program is the tree's last action.
    HUDAction* Program(const std::vector<u8>& bytes) {
        HUDAction* action = mTree.CreateAction(nullptr);
        action->SetProgram(bytes.data(), static_cast<u32>(bytes.size()));
        return action;
    }
    // A call of target with wait and the raw argument bytes.
    std::vector<u8> Call(const HUDAction* target, bool wait, const std::vector<u8>& arguments) {
        // Lays out the command byte, the callee, the wait flag and then the arguments. No argument
        // count is written; the terminator is what ends the list.
        std::vector<u8> bytes = {HUDAction::kCommandCallAction};
        PutObject(bytes, target);
        bytes.insert(bytes.end(), {HUDAction::kOperandBoolean, static_cast<u8>(wait ? 1 : 0)});
        bytes.insert(bytes.end(), arguments.begin(), arguments.end());
        bytes.push_back(HUDAction::kTerminator);
        return bytes;
    }
    HUDTree mTree;
};

// Both calls sit in one program and run in one update, so the callee must end up with the second
// set of arguments and nothing left of the first.
TEST_F(HUDActionFlowTest, CallReplacesArgumentsAndStartsTheAction) {
    HUDAction* callee = mTree.CreateAction("callee");
    // Waits are in milliseconds and updates in seconds: 1000 outlasts the 0.1 update below, so the
    // callee is still running when it is checked.
    AddWait(callee, 1000.0f);
    // Five arguments first, then three.
    std::vector<u8> five;
    // Five arguments reach slot 4. The following three cover slots 0 to 2 only, which is why slots
    // 3 and 4 must read nil afterwards.
    for (int i = 0; i < 5; ++i) {
        PutNumber(five, static_cast<float>(i));
    }
    std::vector<u8> three;
    three.insert(three.end(), {HUDAction::kOperandBoolean, 1});
    PutText(three, "abc");
    // 0xFE as a signed byte is -2, and the callee receives it as the number -2.0.
    three.insert(three.end(), {HUDAction::kOperandInt8, 0xFE});
    std::vector<u8> program = Call(callee, false, five);
    const std::vector<u8> second = Call(callee, false, three);
    program.insert(program.end(), second.begin(), second.end());
    AddWait(Program(program), 0.0f);
    // Fetches the action that Program has just added, which is the last one in the tree.
    HUDAction* caller = mTree.GetActionAt(mTree.GetActionCount() - 1);
    ASSERT_TRUE(mTree.StartAction(caller));

    // The callee runs in the same update and waits.
    mTree.Update(0.1f);
    EXPECT_TRUE(mTree.IsActionRunning(callee));
    EXPECT_EQ(callee->GetCallArgumentCount(), 3u);
    EXPECT_EQ(callee->GetSlot(0).type, HUDAction::kValueBoolean);
    EXPECT_EQ(SlotText(callee, 1), "abc");
    EXPECT_EQ(SlotNumber(callee, 2), -2.0f);
    EXPECT_EQ(callee->GetSlot(3).type, HUDAction::kValueNil);
    EXPECT_EQ(callee->GetSlot(4).type, HUDAction::kValueNil);

    // A call of the running action replaces its arguments without a
    // restart.
    const float spent = callee->commandTime;
    EXPECT_GT(spent, 0.0f);
    // Run directly instead of through the tree, so no update moves the callee's wait before the
    // comparison.
    HUDAction* again = Program(Call(callee, false, {HUDAction::kOperandUInt8, 9}));
    bool done = false;
    again->Run(0.0f, done);
    EXPECT_TRUE(done);
    EXPECT_EQ(callee->GetCallArgumentCount(), 1u);
    EXPECT_EQ(SlotNumber(callee, 0), 9.0f);
    EXPECT_EQ(callee->commandTime, spent);
}

TEST_F(HUDActionFlowTest, CallAndWaitYieldsUntilTheCalleeEnds) {
    HUDAction* callee = mTree.CreateAction(nullptr);
    // Two updates of 0.1 are the least that can cover 200 milliseconds.
    AddWait(callee, 200.0f);
    std::vector<u8> arguments;
    PutText(arguments, "x");
    PutNumber(arguments, 2.0f);
    std::vector<u8> program = Call(callee, true, arguments);
    // After the call: a store proving the run went on past the list.
    program.insert(program.end(), {HUDAction::kCommandStoreSliderValue, HUDAction::kOperandObject, 0, 0, 0, 0});
    // Selects local 0, which is slot 4, the one the loop below watches.
    PutNumber(program, 0.0f);
    program.push_back(HUDAction::kTerminator);
    HUDAction* caller = Program(program);
    ASSERT_TRUE(mTree.StartAction(caller));

    u32 updates = 0;
    // The cap of 20 ends the test with a failure instead of a hang if the caller is not resumed.
    while (mTree.IsActionRunning(caller) && updates < 20) {
        // Checked before each update: as long as the caller waits, the store after the call must
        // not have run.
        EXPECT_EQ(caller->GetSlot(4).type, HUDAction::kValueNil);
        mTree.Update(0.1f);
        ++updates;
    }
    EXPECT_FALSE(mTree.IsActionRunning(caller));
    // A lower bound rather than an exact count, since the caller may need another update to notice
    // that the callee has ended.
    EXPECT_GE(updates, 2u);
    EXPECT_EQ(caller->waiting, 0);
    EXPECT_EQ(caller->GetSlot(4).type, HUDAction::kValueNumber);

    // An unregistered callee: no wait at all.
    HUDTree other;
    // The callee belongs to another tree. The caller then finishes in one run despite the wait
    // flag, and the callee gets neither of the two arguments.
    HUDAction* foreign = other.CreateAction(nullptr);
    AddWait(foreign, 1000.0f);
    HUDAction* lonely = Program(Call(foreign, true, arguments));
    bool done = false;
    lonely->Run(0.1f, done);
    EXPECT_TRUE(done);
    EXPECT_EQ(foreign->GetCallArgumentCount(), 0u);
}

// Kinds the call list does not take as values: nil; kind 10 keeps its
// token; a ninth argument is dropped with one warning.
TEST_F(HUDActionFlowTest, CallListOddKindsAndOverflow) {
    HUDAction* callee = mTree.CreateAction(nullptr);
    HUDElement* label = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    // Two kinds without a payload. Each still takes up a place in the list and leaves its slot
    // nil, so the object that follows lands in slot 2.
    std::vector<u8> arguments = {0, 12};
    PutObject(arguments, label);
    arguments.insert(arguments.end(), {HUDAction::kOperandRuntime, HUDAction::kRuntimeSlot0 + 1});  // nil slot
    // Four arguments are already in the list, so these six make ten. Values 0 to 3 fill slots 4 to
    // 7, and the last two are dropped under a single warning.
    for (int i = 0; i < 6; ++i) {
        PutNumber(arguments, static_cast<float>(i));
    }
    LogRecorder log;
    bool done = false;
    Program(Call(callee, false, arguments))->Run(0.0f, done);
    EXPECT_TRUE(done);
    EXPECT_EQ(log.Count("HUD : too many call arguments (max 8)"), 1);
    EXPECT_EQ(callee->GetCallArgumentCount(), 8u);
    EXPECT_EQ(callee->GetSlot(0).type, HUDAction::kValueNil);
    EXPECT_EQ(callee->GetSlot(1).type, HUDAction::kValueNil);
    ASSERT_EQ(callee->GetSlot(2).type, HUDAction::kValueObject);
    u32 token = 0;
    std::memcpy(&token, callee->GetSlot(2).value.GetData(), 4);
    EXPECT_EQ(token, Token(label));
    EXPECT_EQ(callee->GetSlot(3).type, HUDAction::kValueNil);
    EXPECT_EQ(SlotNumber(callee, 7), 3.0f);
    // The callee has no commands, but no update has come since the call, so it still counts as
    // running.
    EXPECT_TRUE(mTree.IsActionRunning(callee));
}

TEST_F(HUDActionFlowTest, RestartStopAndFinish) {
    // Restart loops: the store runs every update.
    HUDAction* loop = mTree.CreateAction(nullptr);
    // The last operand names the local: 1 is slot 5, checked after the loop.
    AddNumberCommand(loop, HUDAction::kCommandStoreProgressValue, {0.0f, 1.0f});
    loop->BeginCommand(HUDAction::kCommandRestart);
    mTree.StartAction(loop);
    // Each update returns although the action restarts without end, so a restart does not spin
    // inside one update.
    for (int i = 0; i < 3; ++i) {
        mTree.Update(0.1f);
        EXPECT_TRUE(mTree.IsActionRunning(loop));
    }
    EXPECT_EQ(loop->GetSlot(5).type, HUDAction::kValueNumber);

    // An action that stops itself finishes its run.
    HUDAction* self = mTree.CreateAction(nullptr);
    // The stop does not cut the current run short. The store behind it still fills slot 4, yet the
    // long wait cannot keep the action alive past the update.
    hud_test::AddObjectCommand(self, HUDAction::kCommandStopAction, self);
    AddNumberCommand(self, HUDAction::kCommandStoreSliderValue, {0.0f, 0.0f});
    AddWait(self, 1000.0f);
    mTree.StartAction(self);
    mTree.Update(0.1f);
    EXPECT_EQ(self->GetSlot(4).type, HUDAction::kValueNumber);
    EXPECT_FALSE(mTree.IsActionRunning(self));

    // Finish plays its target to the end and queues its stop.
    HUDAction* target = mTree.CreateAction(nullptr);
    // Waits on both sides of the store show that finishing skips every wait it meets, not just the
    // current one.
    AddWait(target, 5000.0f);
    AddNumberCommand(target, HUDAction::kCommandStoreSliderValue, {0.0f, 2.0f});
    AddWait(target, 5000.0f);
    HUDAction* finisher = mTree.CreateAction(nullptr);
    hud_test::AddObjectCommand(finisher, HUDAction::kCommandFinishAction, target);
    // The target is started first, so it is already running when the finisher reaches it.
    mTree.StartAction(target);
    mTree.StartAction(finisher);
    // With no time passing, only the finish command can have carried the target past its waits.
    // The store went to local 2, slot 6.
    mTree.Update(0.0f);
    EXPECT_EQ(target->GetSlot(6).type, HUDAction::kValueNumber);
    EXPECT_EQ(target->programCounter, 0u);
    EXPECT_FALSE(mTree.IsActionRunning(target));
    // This action has been restarting through the later updates too and would not end by itself.
    mTree.StopAction(loop, false);
}

TEST_F(HUDActionFlowTest, TimerCommands) {
    HUDTimer* timer = mTree.CreateTimer(nullptr);
    // Lies above the elapsed value of 3 used in the rows.
    timer->tickTime = 10.0f;
    struct Case {
        u32 flagsBefore;
        u8 code;
        u32 flagsAfter;
        float elapsedAfter;
    };
    // Starting a paused timer resumes it with its 3.0 kept, while starting an idle one begins
    // again from 0. Pausing trades the running flag for the paused one. Stopping clears both flags
    // but leaves the elapsed time as it was.
    const Case cases[] = {
        {HUDTimer::kFlagPaused, HUDAction::kCommandStartTimer, HUDTimer::kFlagRunning, 3.0f},
        {0, HUDAction::kCommandStartTimer, HUDTimer::kFlagRunning, 0.0f},
        {HUDTimer::kFlagRunning, HUDAction::kCommandPauseTimer, HUDTimer::kFlagPaused, 3.0f},
        {HUDTimer::kFlagRunning | HUDTimer::kFlagPaused, HUDAction::kCommandStopTimer, 0, 3.0f},
    };
    for (const Case& c : cases) {
        // The rows share one timer, so flags and elapsed time are set again for each.
        timer->flags = c.flagsBefore;
        timer->elapsed = 3.0f;
        HUDAction* action = mTree.CreateAction(nullptr);
        hud_test::AddObjectCommand(action, c.code, timer);
        bool done = false;
        action->Run(0.0f, done);
        EXPECT_EQ(timer->flags, c.flagsAfter) << int(c.code);
        EXPECT_EQ(timer->elapsed, c.elapsedAfter) << int(c.code);
    }
}

// [SECTION] messages

class HUDMessageTest : public HUDActionFlowTest {
protected:
    void SetUp() override {
        // The base fixture goes first, as the kernel used below belongs to its setup.
        HUDActionFlowTest::SetUp();
        AIGameLink::Set(&mLink);
        Kernel::GetInstance()->SetCurrentGame(&mGame);
    }
    // Undoes the setup in reverse. The kernel and the link point at members of this fixture, so
    // both must be cleared before those are destroyed.
    void TearDown() override {
        Kernel::GetInstance()->SetCurrentGame(nullptr);
        AIGameLink::Set(nullptr);
        HUDActionFlowTest::TearDown();
    }
    // Takes the model as ready-made operand bytes, so a test can pass a string, a runtime slot or
    // nil in that place. The event name is fixed to "onX" and comes before the arguments.
    std::vector<u8> Event(u8 code, const void* target, const std::vector<u8>& model, const std::vector<u8>& args) {
        std::vector<u8> bytes = {code};
        PutObject(bytes, target);
        bytes.insert(bytes.end(), model.begin(), model.end());
        PutText(bytes, "onX");
        bytes.insert(bytes.end(), args.begin(), args.end());
        bytes.push_back(HUDAction::kTerminator);
        return bytes;
    }
    std::vector<u8> ModelText(const char* name) {
        std::vector<u8> bytes;
        PutText(bytes, name);
        return bytes;
    }
    // Hex text makes a mismatch readable in the failure output.
    std::string Queue() { return UpperHex(mGame.GetAIMessageQueue()->GetMainQueue()); }
    // Empties the queue in place, so that a following size check sees the next message alone.
    void Clear() { const_cast<Buffer&>(mGame.GetAIMessageQueue()->GetMainQueue()).SetSize(0); }

    // Real objects answer fixed ids.
    struct Link : FakeAIGameLink {
        u32 GetObjectID(const Object*) override { return 5; }
        u32 GetObjectSceneID(const Object*) override { return 0; }
        ObjectIDs GetObjectIDs(const Object*) override { return {0, 5}; }
        bool IsObjectBeingDestroyed(const Object*) override { return false; }
    } mLink;
    Game mGame;
};

// Pins down the exact bytes of a queued message. The player's id 7 appears as 07000000, the text
// "M" as length 2 with its terminator, and 1.5 as 0000C03F, lowest byte first.
TEST_F(HUDMessageTest, UserEventBytes) {
    GamePlayer user(7);
    std::vector<u8> args;
    PutNumber(args, 1.5f);
    bool done = false;
    Program(Event(HUDAction::kCommandSendUserEvent, &user, ModelText("M"), args))->Run(0.0f, done);
    EXPECT_TRUE(done);
    EXPECT_EQ(Queue(), UpperHex(HexBytes("1A00 11 07000000 02000000 4D00 02 09 04000000 6F6E5800 08 0000C03F")));
}

TEST_F(HUDMessageTest, ArgumentsAndRuntimeModelNames) {
    GamePlayer user(7);
    HUDElement* label = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    // Slot 0 names the model, slot 1 is nil; an object goes as a boolean.
    HUDAction* action = mTree.CreateAction(nullptr);
    // The size of 3 takes in the terminator. The program, set afterwards, reads this slot at run
    // time, and the message carries "Mo" with length 3.
    action->SetSlot(0, HUDAction::kValueString, "Mo", 3);
    // Nil arrives by two routes, from the unset slot 1 and as the literal kind 0, and both are
    // queued alike as a single 00 byte.
    std::vector<u8> args = {HUDAction::kOperandRuntime, HUDAction::kRuntimeSlot0 + 1, 0};
    PutObject(args, label);
    const std::vector<u8> program = Event(HUDAction::kCommandSendUserEvent, &user,
                                          {HUDAction::kOperandRuntime, HUDAction::kRuntimeSlot0}, args);
    action->SetProgram(program.data(), static_cast<u32>(program.size()));
    bool done = false;
    action->Run(0.0f, done);
    EXPECT_EQ(Queue(), UpperHex(HexBytes("1A00 11 07000000 03000000 4D6F00 04 09 04000000 6F6E5800 00 00 01 01")));
}

TEST_F(HUDMessageTest, WrongTargetsAndNoGameWarn) {
    GamePlayer user(7);
    // The test holds this reference and gives it back at the end.
    Object* object = Kernel::GetInstance()->GetObjectFactory()->CreateObject(0, 1);
    ASSERT_NE(object, nullptr);
    HUDElement* label = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    const std::string warning = "Could not send message to ai : \"M\"";
    struct Case {
        u8 code;
        const void* target;
        bool queued;
    };
    // Each event command accepts only its own kind of target, an object or a player. A mismatch, a
    // HUD component or no target at all queues nothing and logs one warning.
    const Case cases[] = {
        {HUDAction::kCommandSendObjectEvent, object, true},
        {HUDAction::kCommandSendObjectEvent, &user, false},
        {HUDAction::kCommandSendUserEvent, object, false},
        {HUDAction::kCommandSendUserEvent, label, false},
        {HUDAction::kCommandSendObjectEvent, nullptr, false},
    };
    for (const Case& c : cases) {
        Clear();
        // A new recorder per row, so the warnings of earlier rows are not counted again.
        LogRecorder log;
        bool done = false;
        Program(Event(c.code, c.target, ModelText("M"), {}))->Run(0.0f, done);
        // A message that cannot be sent does not hold up the action.
        EXPECT_TRUE(done);
        EXPECT_EQ(mGame.GetAIMessageQueue()->GetMainQueue().GetSize() != 0, c.queued) << int(c.code);
        EXPECT_EQ(log.Count(warning), c.queued ? 0 : 1) << int(c.code);
    }
    // Without a game, and without a model name.
    Kernel::GetInstance()->SetCurrentGame(nullptr);
    LogRecorder log;
    bool done = false;
    // The model operand is the nil kind, and the warning prints it as "nil" in place of a name.
    Program(Event(HUDAction::kCommandSendUserEvent, &user, {0}, {}))->Run(0.0f, done);
    EXPECT_EQ(log.Count("Could not send message to ai : \"nil\""), 1);
    Kernel::GetInstance()->SetCurrentGame(&mGame);
    object->Release();
}

// [SECTION] store commands

TEST_F(HUDActionFlowTest, StoreCommands) {
    HUDElement* list = mTree.CreateComponent(HUDElement::kTypeList, "menu");
    // Rows 0 to 4, with text in the first column of row 2 only.
    for (int i = 0; i < 5; ++i) {
        list->AddListRow(String(i == 2 ? "two" : ""), nullptr);
    }
    list->SetListCellText(2, 1, String("cell"));
    HUDElement* emptyList = mTree.CreateComponent(HUDElement::kTypeList, nullptr);
    // Has a row but no selection, which is the case that must give -1.
    emptyList->AddListRow(String("a"), nullptr);
    // Row 4 is selected after row 1, so it is the one the store must report.
    list->SelectListRow(1, true);
    list->SelectListRow(4, true);
    HUDElement* slider = mTree.CreateComponent(HUDElement::kTypeSlider, nullptr);
    slider->sliderValue = -20;
    HUDElement* button = mTree.CreateComponent(HUDElement::kTypeButton, nullptr);
    HUDElement* edit = mTree.CreateComponent(HUDElement::kTypeEdit, nullptr);
    edit->SetText(String("typed"));
    HUDElement* check = mTree.CreateComponent(HUDElement::kTypeCheck, nullptr);
    check->SetChecked(true);
    HUDElement* progress = mTree.CreateComponent(HUDElement::kTypeProgress, nullptr);
    progress->progressValue = 200;

    struct Case {
        u8 code;
        HUDElement* component;
        std::vector<float> numbers;  // row and column of 54
        u8 type;
        // Also serves the boolean rows, as 1 or 0.
        float number;
        const char* text;
    };
    // A component of the wrong type, or none, still writes the slot, with the default of the
    // result type: 0, false or an empty string. A list cell outside the list does the same, as
    // with column 5, or row 9 in a list of five rows.
    const Case cases[] = {
        {HUDAction::kCommandStoreListLastSelectedItem, list, {}, HUDAction::kValueNumber, 4.0f, nullptr},
        {HUDAction::kCommandStoreListLastSelectedItem, emptyList, {}, HUDAction::kValueNumber, -1.0f, nullptr},
        {HUDAction::kCommandStoreSliderValue, slider, {}, HUDAction::kValueNumber, -20.0f, nullptr},
        {HUDAction::kCommandStoreSliderValue, button, {}, HUDAction::kValueNumber, 0.0f, nullptr},
        {HUDAction::kCommandStoreComponentTag, list, {}, HUDAction::kValueString, 0.0f, "menu"},
        {HUDAction::kCommandStoreComponentTag, slider, {}, HUDAction::kValueString, 0.0f, ""},
        {HUDAction::kCommandStoreEditText, edit, {}, HUDAction::kValueString, 0.0f, "typed"},
        {HUDAction::kCommandStoreEditText, button, {}, HUDAction::kValueString, 0.0f, ""},
        {HUDAction::kCommandStoreCheckState, check, {}, HUDAction::kValueBoolean, 1.0f, nullptr},
        {HUDAction::kCommandStoreCheckState, edit, {}, HUDAction::kValueBoolean, 0.0f, nullptr},
        {HUDAction::kCommandStoreProgressValue, progress, {}, HUDAction::kValueNumber, 200.0f, nullptr},
        {HUDAction::kCommandStoreProgressValue, nullptr, {}, HUDAction::kValueNumber, 0.0f, nullptr},
        {HUDAction::kCommandStoreListItemText, list, {2, 1}, HUDAction::kValueString, 0.0f, "cell"},
        {HUDAction::kCommandStoreListItemText, list, {2, 0}, HUDAction::kValueString, 0.0f, "two"},
        {HUDAction::kCommandStoreListItemText, list, {2, 5}, HUDAction::kValueString, 0.0f, ""},
        {HUDAction::kCommandStoreListItemText, list, {0, 0}, HUDAction::kValueString, 0.0f, ""},
        {HUDAction::kCommandStoreListItemText, list, {9, 0}, HUDAction::kValueString, 0.0f, ""},
    };
    for (const Case& c : cases) {
        HUDAction* action = mTree.CreateAction(nullptr);
        action->BeginCommand(c.code);
        // A null component is passed as token 0, as in the row that stores a progress value
        // without one.
        action->PushArgument(HUDAction::kValueObject, c.component != nullptr ? Token(c.component) : 0, nullptr);
        // Row and column go between the component and the destination local, so the destination is
        // the last operand in every case.
        for (float n : c.numbers) {
            action->PushArgument(HUDAction::kValueNumber, FloatBits(n), nullptr);
        }
        action->PushArgument(HUDAction::kValueNumber, FloatBits(2.0f), nullptr);  // local 2: slot 6
        action->EndCommand();
        bool done = false;
        action->Run(0.0f, done);
        const HUDActionSlot& slot = action->GetSlot(6);
        SCOPED_TRACE(testing::Message() << int(c.code) << " row " << (c.numbers.empty() ? -1.0f : c.numbers[0]));
        // Stops here on a mismatch, because the reads below interpret the bytes according to this
        // type.
        ASSERT_EQ(slot.type, c.type);
        if (c.type == HUDAction::kValueNumber) {
            EXPECT_EQ(SlotNumber(action, 6), c.number);
        } else if (c.type == HUDAction::kValueString) {
            EXPECT_EQ(SlotText(action, 6), c.text);
        } else {
            // A boolean is held in the first byte of the slot.
            EXPECT_EQ(slot.value.GetData()[0], static_cast<u8>(c.number));
        }
    }

    // Locals past 3 write nothing.
    HUDAction* high = mTree.CreateAction(nullptr);
    // Locals run from 0 to 3, so 4 is the first one out of range. 260 is out of range both as a
    // whole number and after being cut to a byte.
    AddNumberCommand(high, HUDAction::kCommandStoreSliderValue, {0.0f, 4.0f});
    AddNumberCommand(high, HUDAction::kCommandStoreSliderValue, {0.0f, 260.0f});  // low byte 4
    bool done = false;
    high->Run(0.0f, done);
    // Looks at every slot, so a value written to the wrong place would be noticed too.
    for (u32 slot = 0; slot < HUDAction::kSlotCount; ++slot) {
        EXPECT_EQ(high->GetSlot(slot).type, HUDAction::kValueNil);
    }
}

}  // namespace
