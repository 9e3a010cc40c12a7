// Each player's input selection, the player lookup of device events, what
// a change of input type reaches, the device reports and the input layer.

#include <gtest/gtest.h>

#include <array>

#include "Common/KVRX/KorvaEngine.h"
#include "Common/pEngine/Game/GameContext.h"
#include "Common/pEngine/Game/GameEngine.h"
#include "Common/pEngine/Game/GestureManager.h"
#include "Common/pEngine/Input/InputLayer.h"
#include "Common/pEngine/Input/UserInput.h"
#include "Sources/support/FrameworkTestBed.h"
#include "Sources/support/InputStandIns.h"
#include "Sources/support/KorvaGameBed.h"

namespace {

// One input type change as the context saw it. It pairs the values passed to the callback with
// what UserInput held at that moment, so a test can tell whether the notice came before or after
// the store.
struct InputChange {
    u32 player;
    u32 type;
    i32 storedTypeThen;
    // Comparing every field lets a whole list of changes be checked at once, storedTypeThen
    // included.
    bool operator==(const InputChange&) const = default;
};

// Records what reaches the game context. Feedback and status reports share one list, so their
// order relative to each other is kept as well.
class Context : public GameContext {
public:
    explicit Context(GameEngine* engine) : GameContext({engine, 2, 0}) {}
    bool IsInGame() override { return true; }
    bool IsInMenu() override { return false; }
    void OnInputTypeChanged(u32 player, u32 inputType) override {
        // The stored type has to be read inside the callback. Once SetInput has returned, the new
        // type would be there in either order of notifying and storing.
        changes.push_back({player, inputType, UserInput::GetInstance()->GetInput(static_cast<i32>(player)).type});
    }
    void OnInputFeedback(u32 first, u32 second, u32 third) override {
        reports.push_back("feedback " + std::to_string(first) + " " + std::to_string(second) + " " +
                          std::to_string(third));
    }
    void OnDeviceStatusChanged(u32 inputType, i32 slot, u32 status, u32 extra) override {
        reports.push_back("status " + std::to_string(inputType) + " " + std::to_string(slot) + " " +
                          std::to_string(status) + " " + std::to_string(extra));
    }
    void OnUserSignInStatusChanged(u32, i32) override {}

    std::vector<InputChange> changes;
    std::vector<std::string> reports;
};

class Engine : public GameEngine {
public:
    const u32* GetVersionNumbers(u32& count) const override {
        count = 0;
        return nullptr;
    }
    std::unique_ptr<GameContext> CreateGameContext() override { return std::make_unique<Context>(this); }
    // The cast holds because CreateGameContext makes nothing but a Context. The pointer is
    // dereferenced unchecked, so call this only while the engine has its context.
    Context& GetContext() const { return *static_cast<Context*>(GetGameContext()); }
};

// (player, index, type) as SetInput takes them.
using Assignment = std::array<i32, 3>;

// The list outlives each IntentScope, so it still holds the last scope's entries until the next
// scope clears it.
std::vector<std::pair<i32, i32>>& Intents() {
    static std::vector<std::pair<i32, i32>> intents;
    return intents;
}

void NoteIntent(i32 inputType, i32 inputIndex) {
    Intents().emplace_back(inputType, inputIndex);
}

// Records the input layer's intents to play while it lives.
class IntentScope {
public:
    // SetIntentObserver hands back the observer it replaces, which is kept so that the destructor
    // can put it back. Nested scopes therefore unwind correctly when destroyed in reverse order.
    IntentScope() : mPrevious(InputLayer::SetIntentObserver(&NoteIntent)) { Intents().clear(); }
    ~IntentScope() { InputLayer::SetIntentObserver(mPrevious); }
    // A copy would restore the previous observer a second time, possibly while the other scope is
    // still recording.
    IntentScope(const IntentScope&) = delete;
    IntentScope& operator=(const IntentScope&) = delete;

private:
    InputLayer::IntentObserver mPrevious;
};

// user.sendEvent as the engine has it, and player 0's stored input type
// at each call.
ScriptAPIFunction gSendEvent = nullptr;
std::vector<i32> gTypeWhenSent;

// Stands in for user.sendEvent: it notes the stored type first, then forwards the call so the
// event still takes its normal route. gSendEvent must be fetched before this function is
// installed. With nothing fetched it reports 0 and sends nothing.
i32 NoteTypeAndSend(i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
    gTypeWhenSent.push_back(UserInput::GetInstance()->GetInput(0).type);
    return gSendEvent != nullptr ? gSendEvent(count, arguments, results) : 0;
}

}  // namespace

TEST(PEngineUserInputPlayerLookup, FindsTheFirstPlayerOfTheTypeAndSlot) {
    struct Case {
        const char* what;
        std::vector<Assignment> assignments;
        i32 type;
        // A slot of -1 matches whatever index the player has, including the -1 of a player without
        // one.
        i32 slot;
        i32 expected;
    };
    // Type and slot must both match, and players are tried by number, not by order of assignment.
    // A fresh player holds type kInputNone and index -1, so "any type any slot" finds player 0
    // while "any type slot 0" finds nobody. In the last case player 0 sits at index 3 and fails
    // slot 0, so player 1 at index 0 is returned.
    const Case cases[] = {
        {"fresh, touch slot 0", {}, kInputTouch, 0, -1},
        {"fresh, touch any slot", {}, kInputTouch, -1, -1},
        {"fresh, any type any slot", {}, kInputAll, -1, 0},
        {"fresh, any type slot 0", {}, kInputAll, 0, -1},
        {"fresh, no type any slot", {}, kInputNone, -1, 0},
        {"player 0 on touch 0", {{0, 0, 5}}, kInputTouch, 0, 0},
        {"player 0 on touch 0, slot 1", {{0, 0, 5}}, kInputTouch, 1, -1},
        {"player 0 on touch 0, mouse", {{0, 0, 5}}, kInputMouse, 0, -1},
        {"player 1 on touch 0", {{1, 0, 5}}, kInputTouch, 0, 1},
        {"both on touch 0: player 0 wins", {{1, 0, 5}, {0, 0, 5}}, kInputTouch, 0, 0},
        {"both on touch 0, any type", {{1, 0, 5}, {0, 0, 5}}, kInputAll, 0, 0},
        {"player 1 on pad, no slot: slot 0", {{1, -1, 1}}, kInputPad, 0, -1},
        {"player 1 on pad, no slot: any slot", {{1, -1, 1}}, kInputPad, -1, 1},
        {"player 1 on mouse 0, any type", {{0, 3, 1}, {1, 0, 4}}, kInputAll, 0, 1},
    };
    FrameworkTestBed bed;
    UserInput& input = *UserInput::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // UserInput is a shared instance, so without this the assignments of one case would leak
        // into the next.
        input.Reset();
        for (const Assignment& a : c.assignments) {
            input.SetInput(a[0], a[1], a[2]);
        }
        EXPECT_EQ(input.GetPlayerId(c.type, c.slot), c.expected);
    }
}

TEST(PEngineUserInputSetInput, StoresAndPassesOnATypeChange) {
    FrameworkTestBed bed;
    Engine engine;
    engine.Initialize();
    UserInput& input = *UserInput::GetInstance();
    // Starting the engine may log too. Dropping those lines lets the exact comparison below cover
    // SetInput alone.
    bed.ClearLines();

    input.SetInput(0, 0, 5);
    EXPECT_EQ(bed.Lines(), (std::vector<std::string>{
                               "info: [INPUT] UserInput::SetInput(). Player=0, InputIndex=0, Input Type=5",
                               "info: [INPUT] Player 0. Switching input type from 0 to 5",
                               "info: [INPUT] Player 0: switching input index from -1 to 0.",
                           }));
    // The context is told before the type is stored.
    EXPECT_EQ(engine.GetContext().changes, (std::vector<InputChange>{{0, 5, 0}}));
    EXPECT_EQ(engine.GetGestureManager(0)->GetInputType(), 5u);
    // Player 1's gesture manager starts at type 1 although that player's stored type is 0. The two
    // values only come together when a type change is passed on.
    EXPECT_EQ(engine.GetGestureManager(1)->GetInputType(), 1u);
    EXPECT_EQ(input.GetInput(0).type, 5);
    EXPECT_EQ(input.GetInput(0).index, 0);

    // The same values again: only the first line, nobody told.
    bed.ClearLines();
    input.SetInput(0, 0, 5);
    // The first line is logged for every call, before anything is compared, so a repeated call
    // still leaves exactly one.
    EXPECT_EQ(bed.Lines().size(), 1u);
    EXPECT_EQ(engine.GetContext().changes.size(), 1u);

    // An index change alone is stored and told to nobody.
    input.SetInput(1, 3, 0);
    EXPECT_EQ(input.GetInput(1).index, 3);
    EXPECT_EQ(engine.GetContext().changes.size(), 1u);
    EXPECT_EQ(engine.GetGestureManager(1)->GetInputType(), 1u);
    // The index stays 3 and the type goes from 0 to 4, which shows that the type alone decides
    // whether the gesture manager is told.
    input.SetInput(1, 3, 4);
    EXPECT_EQ(engine.GetGestureManager(1)->GetInputType(), 4u);
    EXPECT_TRUE(engine.GetContext().reports.empty());
    engine.Finalize();
}

TEST(PEngineUserInputSetInput, InTheGameTheInputModelHearsOfTheNewTypeBeforeItIsStored) {
    KorvaGameBed bed;
    input_stand_in::Reset();
    bed.Host().Attach(bed.Host().AddUser(0), input_stand_in::kInputManager);
    bed.Start();
    ASSERT_NE(bed.GetEngine(), nullptr);
    // Taken before the override below, because NoteTypeAndSend calls through this pointer to reach
    // the engine's own function.
    gSendEvent = bed.Engine().Table().GetFunction(ScriptAPI::Slot::user_sendEvent);
    gTypeWhenSent.clear();
    bed.Engine().Override(ScriptAPI::Slot::user_sendEvent, &NoteTypeAndSend);
    bed.ClearLines();

    UserInput::GetInstance()->SetInput(0, 0, kInputTouch);
    EXPECT_EQ(bed.Lines(), (std::vector<std::string>{
                               "info: [INPUT] UserInput::SetInput(). Player=0, InputIndex=0, Input Type=5",
                               "info: [INPUT] Player 0. Switching input type from 0 to 5",
                               "info: [INPUT] Player 0: switching input index from -1 to 0.",
                           }));
    // A single entry holding the old type: the event was sent once, during SetInput, while
    // kInputNone was still stored.
    EXPECT_EQ(gTypeWhenSent, std::vector<i32>{kInputNone});
    EXPECT_EQ(bed.GetEngine()->GetGestureManager(0)->GetInputType(), static_cast<u32>(kInputTouch));
    // The same again, and an index change alone, are told to nobody.
    UserInput::GetInstance()->SetInput(0, 0, kInputTouch);
    UserInput::GetInstance()->SetInput(0, 1, kInputTouch);
    EXPECT_EQ(gTypeWhenSent.size(), 1u);
    bed.Host().RunFrames(1);
    EXPECT_EQ(input_stand_in::Calls(), std::vector<std::string>{"InputManager.onInputTypeChanged(n:0,n:5)"});
}

TEST(PEngineUserInputSetInput, OnlyPlayersZeroAndOneExist) {
    FrameworkTestBed bed;
    Engine engine;
    engine.Initialize();
    UserInput& input = *UserInput::GetInstance();
    // One past the last player, one below the first, and a number far out of range.
    for (const i32 player : {2, -1, 1000}) {
        bed.ClearLines();
        input.SetInput(player, 0, 5);
        ASSERT_EQ(bed.Lines().size(), 2u);
        EXPECT_EQ(bed.Lines()[1], "info: [INPUT] UserInput::SetInput(). Incorrect parameters");
        // Reading a player that doesn't exist gives the same values as a player with no input, so
        // this read can't show whether anything was written.
        EXPECT_EQ(input.GetInput(player).type, 0);
        EXPECT_EQ(input.GetInput(player).index, -1);
    }
    EXPECT_EQ(engine.GetContext().changes.size(), 0u);
    // The real players are checked too, in case a refused number had ended up in one of their
    // entries.
    for (const i32 player : {0, 1}) {
        EXPECT_EQ(input.GetInput(player).type, 0);
        EXPECT_EQ(input.GetInput(player).index, -1);
    }
    engine.Finalize();
}

TEST(PEngineUserInputSetInput, WithoutARunningGameOnlyStores) {
    FrameworkTestBed bed;
    // The condition the test rests on: with an engine present, the type change below would have
    // someone to notify.
    ASSERT_EQ(GameEngine::GetInstance(), nullptr);
    UserInput& input = *UserInput::GetInstance();
    input.Reset();
    input.SetInput(1, 2, 4);
    EXPECT_EQ(input.GetInput(1).type, 4);
    EXPECT_EQ(input.GetInput(1).index, 2);
    // The lookup works from the stored values alone and needs no engine. Type 4 is found as
    // kInputMouse.
    EXPECT_EQ(input.GetPlayerId(kInputMouse, 2), 1);

    // Reset forgets both players.
    input.Reset();
    for (const i32 player : {0, 1}) {
        EXPECT_EQ(input.GetInput(player).type, kInputNone);
        EXPECT_EQ(input.GetInput(player).index, -1);
    }
}

TEST(PEngineUserInputListener, DeviceReportsReachTheContextUnchanged) {
    FrameworkTestBed bed;
    Engine engine;
    engine.Initialize();
    InputListener& listener = *UserInput::GetInstance();
    // A slot of -1 and a value above the largest i32 show that signed and unsigned arguments keep
    // their sign and size on the way to the context.
    listener.OnDeviceStatusChanged(5, -1, 3, 4000000000u);
    listener.OnInputFeedback(2, 1, 9);
    listener.OnDeviceStatusChanged(1, 7, 2, 0);
    EXPECT_EQ(engine.GetContext().reports, (std::vector<std::string>{
                                               "status 5 -1 3 4000000000",
                                               "feedback 2 1 9",
                                               "status 1 7 2 0",
                                           }));
    // The engine object still exists after this, so the report that follows meets a finalized
    // engine, not a destroyed one.
    engine.Finalize();

    // With no game running they reach nobody.
    listener.OnInputFeedback(1, 2, 3);
}

TEST(PEngineUserInputListener, AKinectPointerMoveIsQueuedForTheInputManagerOfUserZero) {
    FrameworkTestBed bed;
    input_stand_in::Reset();
    ScriptTestHost& host = bed.Engine().Host();
    ASSERT_NE(host.Attach(host.AddUser(0), input_stand_in::kInputManager), nullptr);
    {
        ScriptTestHost::Scope scope(host);
        InputListener& listener = *UserInput::GetInstance();
        listener.OnKinectPointerMove(3, 0.5f, 0.25f);
        listener.OnKinectPointerMove(4000000000u, -1.0f, 2.0f);
    }
    // Nothing is delivered at the time of the call. Both moves wait for the next frame and then
    // arrive in the order they were made.
    EXPECT_TRUE(input_stand_in::Calls().empty());
    host.RunFrames(1);
    // The pointer id reaches the script as a number, so 4000000000 prints as 4e+09 and doesn't
    // turn negative.
    EXPECT_EQ(input_stand_in::Calls(), (std::vector<std::string>{
                                           "InputManager.onKinectPointerMove(n:3,n:0.5,n:0.25)",
                                           "InputManager.onKinectPointerMove(n:4e+09,n:-1,n:2)",
                                       }));
}

TEST(PEngineUserInputListener, AnIntentToPlayCarriesThePlayersInput) {
    FrameworkTestBed bed;
    IntentScope intents;
    UserInput& input = *UserInput::GetInstance();
    input.Reset();
    input.SetInput(1, 2, kInputPad);
    input.SendIntentToPlay(1);
    input.SendIntentToPlay(0);
    input.SendIntentToPlay(2);
    input.SendIntentToPlay(-1);
    // Four calls leave two intents. Player 0 has no input yet is still sent, as kInputNone and -1,
    // while players 2 and -1 are dropped.
    EXPECT_EQ(Intents(), (std::vector<std::pair<i32, i32>>{{kInputPad, 2}, {kInputNone, -1}}));
}

TEST(InputLayer, RefusesAListenerAndOtherwiseDoesNothing) {
    FrameworkTestBed bed(FrameworkTestBed::kWithLog);
    IntentScope intents;
    InputLayer::Initialize();
    InputLayer::Update();
    InputLayer::Render();
    // Logs nothing, but still reaches the observer, as the last check of this test shows.
    InputLayer::SendIntentToPlay(5, 0);
    InputLayer::Finalize();
    EXPECT_EQ(bed.Lines(), std::vector<std::string>{});

    InputLayer::SetInputListener(UserInput::GetInstance());
    // Passing null to take a listener away is answered with the same warning as setting one, hence
    // the two identical lines expected.
    InputLayer::SetInputListener(nullptr);
    const std::vector<std::string> warning(
        2, "warning: [INPUT] No input driver has been defined on this platform. Ignoring input listener.");
    EXPECT_EQ(bed.Lines(), warning);
    ASSERT_EQ(bed.Recorder().Lines().size(), 2u);
    EXPECT_EQ(bed.Recorder().Lines()[0].level, LogRecorder::kWarning);
    // The observer gets the type first and the index second, exactly as passed in.
    EXPECT_EQ(Intents(), (std::vector<std::pair<i32, i32>>{{5, 0}}));
}
