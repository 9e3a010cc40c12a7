/*
 * Drives HUD actions and timers through the script-facing `hud_*` slots and checks the effect on
 * the engine objects behind them. Test actions are small command programs: a turner rotates the
 * shared label by one degree per run, so the label's rotation counts how often an action ran, and
 * a waiter stays running until its seconds pass or it is ended. The timer fixture builds on the
 * action fixture by attaching a turner to a timer, which lets the same count measure ticks.
 * Actions and timers advance only when a test calls `tree->Update`, so timing here is exact and
 * independent of the wall clock.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "ScriptAPIHUDFixture.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

constexpr u32 kTimer = AIModelManager::kHandleHUDTimer;
// One degree in radians; `Turns` divides the label's rotation by it to get back a whole number of
// turns.
constexpr float kDegree = 0.017453292f;

// A label in the current user's tree.
class ScriptAPIHUDAction : public ScriptAPIHUDFixture {
protected:
    // The base setup has to run first, because `New` and the later helpers work on the tree it
    // prepares.
    void SetUp() override {
        ScriptAPIHUDFixture::SetUp();
        label = New(HUDElement::kTypeLabel, "label");
    }
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions need a function returning
    // void. A failed creation is therefore reported, but the null pointer still reaches the
    // caller.
    HUDAction* NewAction(const char* tag) {
        HUDAction* action = tree->CreateAction(tag);
        EXPECT_NE(action, nullptr) << tag;
        return action;
    }
    // Returns a copy of the command bytes, so a test can compare or index them without depending
    // on the action's own buffer. An action with no commands gives an empty vector.
    std::vector<u8> Program(const HUDAction* action) {
        const Buffer& program = action->GetProgram();
        return std::vector<u8>(program.GetData(), program.GetData() + program.GetSize());
    }
    // One command written through the script functions.
    void Command(HUDAction* action, u8 code, const std::vector<Value>& operands) {
        // The three calls must come in this order: begin opens the action for writing, each push
        // appends an operand to the open command, and end closes it. Operands are written in
        // vector order.
        const Value h = A(action);
        host.Call(Slot::hud_beginActionCommand, {h, Host::N(code)});
        for (const Value& operand : operands) {
            host.Call(Slot::hud_pushActionCommandArgument, {h, operand});
        }
        host.Call(Slot::hud_endActionCommand, {h});
    }
    // An action that turns the label by one degree each time it runs.
    HUDAction* Turner(const char* tag) {
        HUDAction* action = NewAction(tag);
        Command(action, HUDAction::kCommandRotateComponent, {C(label), Host::N(1)});
        return action;
    }
    // An action that waits the given seconds.
    HUDAction* Waiter(const char* tag, float seconds) {
        HUDAction* action = NewAction(tag);
        Command(action, HUDAction::kCommandWait, {Host::N(seconds)});
        return action;
    }
    // Rounding absorbs the float error of repeated additions: two turns leave a rotation near
    // 0.0349, which divides to about 2 and rounds to exactly 2. The result is a running total, so
    // a test that wants a fresh count must reset `label->rotation`.
    int Turns() const { return static_cast<int>(std::lround(label->rotation / kDegree)); }
    // Counts log lines containing the text, each line at most once, so a test can tell a single
    // warning from a repeated one.
    static int Count(const Host::CallResult& r, const std::string& text) {
        int n = 0;
        for (const std::string& line : r.log) {
            n += line.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    // Target of the rotate commands and of the event slot tests; created anew in `SetUp` for each
    // test.
    HUDElement* label = nullptr;
};

class ScriptAPIHUDTimer : public ScriptAPIHUDAction {
protected:
    void SetUp() override {
        ScriptAPIHUDAction::SetUp();
        // If creation fails, the assertion leaves `SetUp` and gtest skips the test body, so no
        // test runs with a null timer.
        timer = tree->CreateTimer("timer");
        ASSERT_NE(timer, nullptr);
        t = host.H(kTimer, timer);
        turner = Turner("turn");
        // The timer starts nothing by itself here: tests set the tick time they need and then
        // start it.
        host.Call(Slot::hud_setTimerOnTickAction, {t, A(turner)});
    }
    // Runs equal steps, so the simulated time is `count * dt`; 8 frames of 0.25 make 2 seconds.
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            tree->Update(dt);
        }
    }

    HUDTimer* timer = nullptr;
    // Script-side handle for `timer`, passed as the first argument of the timer functions.
    Value t;
    HUDAction* turner = nullptr;
};

}  // namespace

TEST_F(ScriptAPIHUDAction, ProgramsBuiltByScriptsHaveTheInterpreterBytes) {
    HUDAction* action = NewAction("built");
    const Value h = A(action);
    // A push with no open command appends nothing.
    const Host::CallResult locked = host.Call(Slot::hud_pushActionCommandArgument, {h, Host::N(1)});
    EXPECT_EQ(Count(locked, "HUD : Trying to push an argument into a locked action..."), 1);
    EXPECT_TRUE(Program(action).empty());

    host.Call(Slot::hud_beginActionCommand, {h, Host::N(7)});
    for (const Value& v : {Host::N(2.5f), host.S("ab"), Host::B(true), Host::Nil()}) {
        host.Call(Slot::hud_pushActionCommandArgument, {h, v});
    }
    host.Call(Slot::hud_pushActionCommandRuntimeArgument, {h, Host::N(11)});
    host.Call(Slot::hud_endActionCommand, {h});
    // Read in order: opcode 7; tag 08 with 2.5 as a little-endian float (00 00 20 40); tag 09 with
    // length 3, which counts the terminator, then "ab" and its zero; tag 01 with true; tag 0A with
    // a zero token for nil; tag 0B with runtime code 11; and FF written by the end call. A change
    // to any of these bytes breaks the match with what the interpreter reads.
    const std::vector<u8> golden = {0x07, 0x08, 0x00, 0x00, 0x20, 0x40, 0x09, 0x03, 0x00, 0x00, 0x00, 0x61, 0x62,
                                    0x00, 0x01, 0x01, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x0B, 0x0B, 0xFF};
    EXPECT_EQ(Program(action), golden);
    EXPECT_EQ(action->commandPending, 0);

    // Handles write the object's token; opcodes and codes keep their low byte.
    HUDAction* objects = NewAction("objects");
    const Value o = A(objects);
    // 263 is 0x107, so the byte stored is 7. The runtime code 269 further down is 0x10D and is
    // stored as 13.
    host.Call(Slot::hud_beginActionCommand, {o, Host::N(263)});
    host.Call(Slot::hud_pushActionCommandArgument, {o, C(label)});
    HUDAction* doomed = NewAction(nullptr);
    const Value dead = A(doomed);
    tree->DestroyAction(doomed);
    host.Call(Slot::hud_pushActionCommandArgument, {o, dead});
    host.Call(Slot::hud_pushActionCommandArgument, {o, host.AnyOfKind(AIModelManager::kHandleTable)});
    host.Call(Slot::hud_pushActionCommandRuntimeArgument, {o, Host::N(269)});
    const std::vector<u8> bytes = Program(objects);
    // One opcode byte, three object operands of five bytes each (tag plus four-byte token), and
    // two bytes for the runtime argument: 1 + 15 + 2 = 18. The command is still open, so there is
    // no closing FF.
    ASSERT_EQ(bytes.size(), 18u);
    EXPECT_EQ(bytes[0], 7);
    u32 token = 0;
    std::memcpy(&token, &bytes[2], 4);
    EXPECT_EQ(bytes[1], HUDAction::kOperandObject);
    EXPECT_NE(token, 0u);
    // The token is not compared with a fixed value; it only has to resolve back to the same label
    // when asked for as a component.
    EXPECT_EQ(AIObjectTokens::ResolveAs(token, AIObjectTokens::kKindHUDComponent), label);
    // The destroyed action and the table write 0.
    EXPECT_EQ(std::vector<u8>(bytes.begin() + 6, bytes.begin() + 16),
              (std::vector<u8>{0x0A, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0}));
    EXPECT_EQ(bytes[17], 13);
}

TEST_F(ScriptAPIHUDAction, CallActionFillsTheSlotsByType) {
    HUDAction* action = Waiter("a", 10.0f);
    // The first "a" is the tag that selects the action; the second is the first argument and lands
    // in slot 0.
    Host::CallResult r = host.Call(Slot::hud_callAction, {U(), host.S("a"), host.S("a"), Host::N(2), Host::B(true)});
    ASSERT_EQ(r.count, 1);
    EXPECT_TRUE(r.results[0].GetBoolean());
    EXPECT_TRUE(tree->IsActionRunning(action));
    ASSERT_EQ(action->GetCallArgumentCount(), 3);
    EXPECT_EQ(action->GetSlot(0).type, HUDAction::kValueString);
    EXPECT_STREQ(reinterpret_cast<const char*>(action->GetSlot(0).value.GetData()), "a");
    EXPECT_EQ(action->GetSlot(1).type, HUDAction::kValueNumber);
    float number = 0.0f;
    std::memcpy(&number, action->GetSlot(1).value.GetData(), 4);
    EXPECT_EQ(number, 2.0f);
    EXPECT_EQ(action->GetSlot(2).type, HUDAction::kValueBoolean);
    EXPECT_EQ(action->GetSlot(2).value.GetData()[0], 1);

    // Running: refused, the arguments stay.
    r = host.Call(Slot::hud_callAction, {U(), host.S("a"), Host::N(9)});
    EXPECT_FALSE(r.results[0].GetBoolean());
    EXPECT_EQ(Count(r, "hud.callAction : action 'a' already running"), 1);
    EXPECT_EQ(action->GetCallArgumentCount(), 3);
    EXPECT_EQ(action->GetSlot(0).type, HUDAction::kValueString);

    // A nil takes no slot; the slots left over from the last call are cleared.
    tree->StopAction(action, false);
    // The nil user still reaches the action in `tree`. The nil argument is skipped with a warning,
    // so 5 moves up into slot 0, and slot 1, which held a number before, must read as nil.
    r = host.Call(Slot::hud_callAction, {Host::Nil(), host.S("a"), Host::Nil(), Host::N(5)});
    EXPECT_TRUE(r.results[0].GetBoolean());
    EXPECT_EQ(Count(r, "Unsupported argument type"), 1);
    ASSERT_EQ(action->GetCallArgumentCount(), 1);
    EXPECT_EQ(action->GetSlot(0).type, HUDAction::kValueNumber);
    EXPECT_EQ(action->GetSlot(1).type, HUDAction::kValueNil);

    // Past eight arguments: one warning, the first eight kept.
    tree->StopAction(action, false);
    std::vector<Value> many = {U(), host.S("a")};
    // Pushes 0 to 10, eleven arguments; the values 0 to 7 fill the slots and the last three are
    // dropped under one shared warning.
    for (int i = 0; i < 11; ++i) {
        many.push_back(Host::N(static_cast<float>(i)));
    }
    r = host.Call(Slot::hud_callAction, many);
    EXPECT_EQ(Count(r, "HUD : too many call arguments (max 8)"), 1);
    ASSERT_EQ(action->GetCallArgumentCount(), 8);
    for (u32 i = 0; i < 8; ++i) {
        EXPECT_EQ(action->GetSlot(i).type, HUDAction::kValueNumber) << i;
        ASSERT_EQ(action->GetSlot(i).value.GetSize(), 4u) << i;
        std::memcpy(&number, action->GetSlot(i).value.GetData(), 4);
        EXPECT_EQ(number, static_cast<float>(i)) << i;
    }

    // Slots reused with smaller values hold exactly the new bytes.
    tree->StopAction(action, false);
    host.Call(Slot::hud_callAction, {U(), host.S("a"), host.S("a longer text"), Host::N(1)});
    tree->StopAction(action, false);
    host.Call(Slot::hud_callAction, {U(), host.S("a"), host.S("ab"), Host::B(false)});
    ASSERT_EQ(action->GetCallArgumentCount(), 2);
    EXPECT_EQ(action->GetSlot(0).type, HUDAction::kValueString);
    // The size is 3, "ab" plus its terminator, although the slot held the longer text before. A
    // stale size would hand the old tail to whoever reads the slot.
    ASSERT_EQ(action->GetSlot(0).value.GetSize(), 3u);
    EXPECT_STREQ(reinterpret_cast<const char*>(action->GetSlot(0).value.GetData()), "ab");
    EXPECT_EQ(action->GetSlot(1).type, HUDAction::kValueBoolean);
    ASSERT_EQ(action->GetSlot(1).value.GetSize(), 1u);
    EXPECT_EQ(action->GetSlot(1).value.GetData()[0], 0);
    EXPECT_EQ(action->GetSlot(2).type, HUDAction::kValueNil);

    // Unknown tags; a number tag reads as "%g".
    r = host.Call(Slot::hud_callAction, {U(), host.S("none")});
    EXPECT_FALSE(r.results[0].GetBoolean());
    EXPECT_EQ(Count(r, "hud.callAction : action 'none' not found"), 1);
    HUDAction* numbered = NewAction("3");
    // The number 3 formats to "3", which matches the tag of the action just created.
    EXPECT_TRUE(host.Call(Slot::hud_callAction, {U(), Host::N(3)}).results[0].GetBoolean());
    EXPECT_TRUE(tree->IsActionRunning(numbered));
}

TEST_F(ScriptAPIHUDAction, ControlByTagLogsItsOwnNotFoundWarning) {
    const Slot slots[] = {Slot::hud_stopAction,   Slot::hud_pauseAction,     Slot::hud_resumeAction,
                          Slot::hud_finishAction, Slot::hud_isActionRunning, Slot::hud_isActionPaused};
    for (Slot slot : slots) {
        // The expected warning starts with the function's own script name, looked up by slot
        // number, so `kNames` has to stay in the same order as `Slot`.
        const std::string name = ScriptAPI::kNames[static_cast<u32>(slot)];
        const Host::CallResult r = host.Call(slot, {U(), host.S("nothing")});
        EXPECT_EQ(Count(r, name + " : action 'nothing' not found"), 1) << name;
        EXPECT_EQ(r.log.size(), 1u) << name;
    }
    // Queries answer false for an unknown tag, and nothing at all without a
    // local user.
    EXPECT_FALSE(host.Call(Slot::hud_isActionRunning, {U(), host.S("nothing")}).results[0].GetBoolean());
    GamePlayer* remote = host.AddUser(user->GetID() + 7);
    remote->flags |= GamePlayer::kFlagRemote;
    ASSERT_TRUE(remote->CreateHUDTree());
    // The remote user does own an action tagged "a", so the empty result below comes from the user
    // being remote and not from a missing tag.
    remote->hudTree->CreateAction("a");
    const Value r = host.H(AIModelManager::kHandleUser, remote);
    EXPECT_EQ(host.Call(Slot::hud_isActionRunning, {r, host.S("a")}).count, 0);
    EXPECT_EQ(host.Call(Slot::hud_isActionPaused, {r, host.S("a")}).count, 0);
}

TEST_F(ScriptAPIHUDAction, PauseResumeStopAndFinishRunningActions) {
    HUDAction* a = Waiter("a", 10.0f);
    HUDAction* b = Waiter("b", 10.0f);
    // Both lambdas ask through the script queries instead of the tree, so the queries are
    // exercised along with the calls that change the state.
    auto running = [&](const char* tag) {
        return host.Call(Slot::hud_isActionRunning, {U(), host.S(tag)}).results[0].GetBoolean();
    };
    auto paused = [&](const char* tag) {
        return host.Call(Slot::hud_isActionPaused, {U(), host.S(tag)}).results[0].GetBoolean();
    };
    // Idle: stop, pause and finish change nothing and log nothing.
    for (Slot slot : {Slot::hud_stopAction, Slot::hud_pauseAction, Slot::hud_finishAction}) {
        EXPECT_TRUE(host.Call(slot, {U(), host.S("a")}).log.empty());
    }
    EXPECT_FALSE(running("a"));
    EXPECT_EQ(a->paused, 0);

    host.Call(Slot::hud_startAction, {Host::Nil(), A(a)});
    host.Call(Slot::hud_startAction, {U(), A(b)});
    EXPECT_TRUE(running("a"));
    host.Call(Slot::hud_pauseAction, {U(), host.S("a")});
    EXPECT_TRUE(paused("a"));
    EXPECT_FALSE(paused("b"));
    host.Call(Slot::hud_resumeAction, {U(), host.S("a")});
    EXPECT_FALSE(paused("a"));
    host.Call(Slot::hud_stopAction, {U(), host.S("a")});
    EXPECT_FALSE(running("a"));
    EXPECT_TRUE(running("b"));

    // The *All forms take no current-user fallback.
    host.Call(Slot::hud_startAction, {U(), A(a)});
    host.Call(Slot::hud_pauseAllActions, {Host::Nil()});
    EXPECT_FALSE(paused("a"));
    host.Call(Slot::hud_pauseAllActions, {U()});
    EXPECT_TRUE(paused("a") && paused("b"));
    host.Call(Slot::hud_resumeAllActions, {U()});
    EXPECT_FALSE(paused("a") || paused("b"));
    host.Call(Slot::hud_stopAllActions, {Host::Nil()});
    EXPECT_EQ(tree->GetRunningActionCount(), 2u);
    host.Call(Slot::hud_stopAllActions, {U()});
    EXPECT_EQ(tree->GetRunningActionCount(), 0u);

    // Finishing runs the rest at once.
    HUDAction* turner = Turner("turn");
    // The program is now turn, wait 5, turn. One update performs the first turn and stops at the
    // wait; finishing skips the wait and performs the second, giving 2.
    Command(turner, HUDAction::kCommandWait, {Host::N(5)});
    Command(turner, HUDAction::kCommandRotateComponent, {C(label), Host::N(1)});
    host.Call(Slot::hud_startAction, {U(), A(turner)});
    tree->Update(0.1f);
    EXPECT_EQ(Turns(), 1);
    host.Call(Slot::hud_finishAction, {U(), host.S("turn")});
    EXPECT_EQ(Turns(), 2);
    EXPECT_FALSE(running("turn"));
    host.Call(Slot::hud_startAction, {U(), A(turner)});
    host.Call(Slot::hud_startAction, {U(), A(a)});
    host.Call(Slot::hud_finishAllActions, {U()});
    // Finishing all runs both turns of the restarted program without an update in between: 2 + 2 =
    // 4.
    EXPECT_EQ(Turns(), 4);
    EXPECT_EQ(tree->GetRunningActionCount(), 0u);
}

TEST_F(ScriptAPIHUDAction, FinishingAnActionThatWaitsForAnotherEnds) {
    HUDAction* inner = Waiter("inner", 100.0f);
    HUDAction* outer = NewAction("outer");
    // The true operand makes `outer` wait for `inner`, so `outer` cannot reach its end while the
    // 100 second wait lasts.
    Command(outer, HUDAction::kCommandCallAction, {A(inner), Host::B(true)});
    host.Call(Slot::hud_startAction, {U(), A(outer)});
    tree->Update(0.1f);
    ASSERT_TRUE(tree->IsActionRunning(outer));
    ASSERT_TRUE(tree->IsActionRunning(inner));
    // Finishing must return even though the awaited action never ends during the call. It logs one
    // warning and ends `outer`, while `inner` is left running.
    const Host::CallResult r = host.Call(Slot::hud_finishAction, {U(), host.S("outer")});
    EXPECT_EQ(Count(r, "HUD : could not finish action 'outer'"), 1);
    EXPECT_FALSE(tree->IsActionRunning(outer));
    EXPECT_TRUE(tree->IsActionRunning(inner));
}

TEST_F(ScriptAPIHUDAction, EventSlotsOneToEight) {
    HUDAction* action = NewAction("e");
    const Value c = C(label);
    // Events 1-4 are keys, 5 and 6 the pointer, 7 and 8 the focus.
    const u32 slots[] = {0, 1, 2, 3, 6, 7, 4, 5};
    for (u32 event = 1; event <= 8; ++event) {
        host.Call(Slot::hud_setComponentEventAction, {c, Host::N(static_cast<float>(event)), A(action)});
        EXPECT_EQ(label->eventActions[slots[event - 1]], action) << event;
        host.Call(Slot::hud_clearComponentEventAction, {c, Host::N(static_cast<float>(event))});
        EXPECT_EQ(label->eventActions[slots[event - 1]], nullptr) << event;
    }
    // Fills position 6 first, so a call with an out-of-range event that wrongly cleared it would
    // be noticed.
    host.Call(Slot::hud_setComponentEventAction, {c, Host::N(5), A(action)});
    for (float event : {0.0f, 9.0f, -1.0f}) {
        host.Call(Slot::hud_setComponentEventAction, {c, Host::N(event), Host::Nil()});
        host.Call(Slot::hud_clearComponentEventAction, {c, Host::N(event)});
    }
    EXPECT_EQ(label->eventActions[6], action);
    // For a valid event, a nil action clears the slot, just as the clear function does.
    host.Call(Slot::hud_setComponentEventAction, {c, Host::N(5), Host::Nil()});
    EXPECT_EQ(label->eventActions[6], nullptr);
}

TEST_F(ScriptAPIHUDAction, HandlesDestroyedEarlierInTheCallReadAsInvalid) {
    HUDAction* action = NewAction("gone");
    HUDTimer* timer = tree->CreateTimer("gone");
    const Value a = A(action);
    const Value t = host.H(kTimer, timer);
    // Both handle values outlive their objects. Each later call must treat them as invalid: no
    // action starts, no event slot is filled and the tree stays consistent.
    host.Call(Slot::hud_destroyAction, {a});
    host.Call(Slot::hud_destroyTimer, {t});
    host.Call(Slot::hud_beginActionCommand, {a, Host::N(7)});
    host.Call(Slot::hud_pushActionCommandArgument, {a, Host::N(1)});
    host.Call(Slot::hud_endActionCommand, {a});
    host.Call(Slot::hud_startAction, {U(), a});
    host.Call(Slot::hud_setTimerTickTime, {t, Host::N(2)});
    host.Call(Slot::hud_startTimer, {t});
    host.Call(Slot::hud_setComponentEventAction, {C(label), Host::N(1), a});
    EXPECT_EQ(label->eventActions[0], nullptr);
    EXPECT_EQ(tree->GetRunningActionCount(), 0u);
    EXPECT_TRUE(tree->CheckIntegrity());
}

TEST_F(ScriptAPIHUDTimer, TickTimeSetsTheFiringRate) {
    // One timer run: the tick time to set, the step and number of updates, and the turns expected.
    // For example, tick 0.5 over 8 steps of 0.25 covers 2 seconds and gives 4 turns, while tick 1
    // over 3 such steps reaches only 0.75 seconds and gives none.
    struct Case {
        float tick;
        float dt;
        int frames;
        int turns;
    };
    // 0.5 s fires twice a second; 0 and below fire every update.
    const Case cases[] = {{0.5f, 0.25f, 8, 4}, {0.0f, 0.25f, 4, 4}, {-1.0f, 0.1f, 3, 3}, {1.0f, 0.25f, 3, 0}};
    for (const Case& c : cases) {
        // `Turns` is a total, so each case starts again from zero.
        label->rotation = 0.0f;
        host.Call(Slot::hud_setTimerTickTime, {t, Host::N(c.tick)});
        EXPECT_EQ(timer->tickTime, c.tick);
        host.Call(Slot::hud_startTimer, {t});
        Frames(c.frames, c.dt);
        EXPECT_EQ(Turns(), c.turns) << c.tick;
        host.Call(Slot::hud_stopTimer, {t});
        EXPECT_EQ(timer->flags, 0u);
    }
    // NaN is refused with the warning.
    const Host::CallResult r = host.Call(Slot::hud_setTimerTickTime, {t, Host::N(std::nanf(""))});
    EXPECT_EQ(Count(r, "hud.setTimerTickTime : invalid argument 2 (not finite)"), 1);
    // Still 1, the tick time of the last case, so the refused NaN left the old value in place.
    EXPECT_EQ(timer->tickTime, 1.0f);
}

TEST_F(ScriptAPIHUDTimer, StopRestartsAtZeroAndPauseKeepsTheElapsedTime) {
    host.Call(Slot::hud_setTimerTickTime, {t, Host::N(0.5f)});
    host.Call(Slot::hud_startTimer, {t});
    Frames(1, 0.25f);
    host.Call(Slot::hud_stopTimer, {t});
    host.Call(Slot::hud_startTimer, {t});
    // Without the reset on stop, the 0.25 seconds from before would add to this step, reach 0.5
    // and fire here.
    Frames(1, 0.25f);
    EXPECT_EQ(Turns(), 0);
    Frames(1, 0.25f);
    EXPECT_EQ(Turns(), 1);

    Frames(1, 0.25f);
    timer->Pause();  // as action command 16 does
    Frames(4, 0.25f);
    EXPECT_EQ(Turns(), 1);
    // The timer had 0.25 seconds when paused and the four paused updates added nothing. Starting
    // again keeps that time, so one more step of 0.25 reaches 0.5 and fires.
    host.Call(Slot::hud_startTimer, {t});
    EXPECT_TRUE(timer->IsRunning());
    Frames(1, 0.25f);
    EXPECT_EQ(Turns(), 2);
}

TEST_F(ScriptAPIHUDTimer, TickActionNeedsBothHandlesAndMayBeDestroyed) {
    host.Call(Slot::hud_setTimerOnTickAction, {t, Host::Nil()});
    host.Call(Slot::hud_setTimerOnTickAction, {Host::Nil(), A(NewAction("other"))});
    // A nil on either side leaves the earlier assignment alone, so passing nil as the action does
    // not detach it, unlike the component event slots.
    EXPECT_EQ(timer->action, turner);

    // With a tick time of 0 the timer would fire on each update, so the three frames below would
    // give three turns if the destroyed action could still be started.
    host.Call(Slot::hud_setTimerTickTime, {t, Host::N(0)});
    host.Call(Slot::hud_startTimer, {t});
    host.Call(Slot::hud_destroyAction, {A(turner)});
    Frames(3, 0.25f);
    EXPECT_EQ(Turns(), 0);
    EXPECT_EQ(tree->GetRunningActionCount(), 0u);
}
