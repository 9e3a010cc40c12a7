// One player's gesture manager: registration and allowed flags, the
// detection pass, the accumulated input state and its per-update clearing.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Common/KVRX/KorvaGestures.h"
#include "Common/pEngine/Game/GestureListener.h"
#include "Common/pEngine/Game/GestureManager.h"
#include "Sources/support/FrameworkTestBed.h"

namespace {

// The base constructor ties the listener to the manager it is given, so detections arrive here
// while the manager runs its pass. The manager must outlive the listener's use of the recorded
// pointers, since it owns the gestures.
class Listener : public GestureListener {
public:
    explicit Listener(GestureManager& manager) : GestureListener(0, nullptr, &manager) {}
    void OnGestureDetected(u32 player, AbstractGesture* gesture) override {
        EXPECT_EQ(player, GetPlayer());
        seen.push_back(gesture);
        // Most tests leave the hook unset, and calling an empty std::function would throw
        // std::bad_function_call.
        if (onDetected) {
            onDetected(gesture);
        }
    }
    void OnPostureDetected(u32, u32, const std::vector<u32>&) override {}

    // Holds raw pointers to gestures the manager owns. Comparing addresses tells apart two
    // gestures that share an id, which the id alone could not.
    std::vector<AbstractGesture*> seen;
    // Runs inside the detection pass, so a test can change the manager between one gesture and the
    // next.
    std::function<void(AbstractGesture*)> onDetected;
};

pEngine::Vector2 Point(float x, float y) {
    return pEngine::Vector2{x, y};
}

// Moves the pointer to a position and passes zero vectors for the other two arguments.
void MoveTo(GestureManager& manager, float x, float y) {
    manager.PointerMoveCallBack(Point(x, y), pEngine::Vector3{}, pEngine::Vector3{});
}

}  // namespace

TEST(PEngineGestureManager, RegisteringBlocksTheIdAndOnlyRegisteredIdsCanBeAllowed) {
    FrameworkTestBed bed(FrameworkTestBed::kWithLog);
    GestureManager manager(0, kTouch, 4);
    Listener listener(manager);
    listener.RegisterGesture(kTouch, new GestureButtonPressed(0, 1, 20));
    // The 5 in the message is the numeric value of kTouch.
    EXPECT_EQ(bed.Lines(), std::vector<std::string>{"info: [INPUT] Registering gesture 1 for input type 5"});
    EXPECT_FALSE(manager.IsGestureAllowed(1));
    manager.AllowGesture(1, true);
    EXPECT_TRUE(manager.IsGestureAllowed(1));
    // Registering again, even for another type, blocks the id again.
    listener.RegisterGesture(1, new GestureButtonPressed(0, 1, 21));
    EXPECT_FALSE(manager.IsGestureAllowed(1));

    bed.ClearLines();
    manager.AllowGesture(99, true);
    EXPECT_EQ(bed.Lines(), std::vector<std::string>{
                               "warning: [INPUT] GestureManager::AllowGesture(). Gesture 99 has not been registered. "
                               "Ignoring."});
    EXPECT_FALSE(manager.IsGestureAllowed(99));
    // That lookup entered 99 as blocked: it can be allowed now.
    bed.ClearLines();
    manager.AllowGesture(99, true);
    EXPECT_TRUE(manager.IsGestureAllowed(99));
    // The second request is silent because the id now has a flag, even though no gesture with id
    // 99 was registered.
    EXPECT_EQ(bed.Lines(), std::vector<std::string>{});

    // A null gesture is refused.
    manager.RegisterGesture(kTouch, nullptr);
    // Checks just the level of the last line, so the wording of the error is left open.
    EXPECT_EQ(bed.Recorder().Lines().back().level, LogRecorder::kError);
}

TEST(PEngineGestureManager, ReportsEveryDetectionInRegistrationOrder) {
    FrameworkTestBed bed(FrameworkTestBed::kWithLog);
    GestureManager manager(0, kTouch, 4);
    Listener listener(manager);
    // Both gestures carry id 27 but watch different buttons, so one AllowGesture call covers them
    // both.
    auto* onTouch0 = new GestureButtonPressed(0, 27, 20);
    auto* onTouch2 = new GestureButtonPressed(0, 27, 22);
    listener.RegisterGesture(kTouch, onTouch0);
    listener.RegisterGesture(kTouch, onTouch2);
    // Another input type's gestures are not asked.
    listener.RegisterGesture(1, new GestureButtonPressed(0, 27, 20));
    manager.AllowGesture(27, true);
    // The buttons go down in the reverse of the registration order. The expected order of seen
    // therefore comes from registration and not from the presses.
    manager.OnButtonDown(22);
    manager.OnButtonDown(20);
    bed.ClearLines();
    listener.Update();
    EXPECT_EQ(listener.seen, (std::vector<AbstractGesture*>{onTouch0, onTouch2}));
    const std::string line = "info: [INPUT] GestureManager::CheckGestures(). Gesture detected for player 0: 27.";
    // Both detections log the same text, because the line names the player and the id and not the
    // button.
    EXPECT_EQ(bed.Recorder().Count(line), 2);

    // A blocked id is not asked; a type without gestures checks nothing.
    listener.seen.clear();
    // Button 20 is still down and its press was cleared by the update. It has to go up and down
    // again to count as pressed, so that the blocked id is what keeps seen empty.
    manager.OnButtonUp(20);
    manager.OnButtonDown(20);
    manager.AllowGesture(27, false);
    listener.Update();
    EXPECT_EQ(listener.seen, std::vector<AbstractGesture*>{});
    manager.SetInputType(3);
    manager.AllowGesture(27, true);
    listener.Update();
    EXPECT_EQ(listener.seen, std::vector<AbstractGesture*>{});
}

TEST(PEngineGestureManager, AListenerChangesWhatTheRestOfThePassSees) {
    // onFirst runs when gesture 7 is reported, before gesture 8 is asked. The expected count
    // includes gesture 7 itself, so 1 means that 8 was lost.
    struct Case {
        const char* name;
        std::function<void(GestureManager&)> onFirst;
        size_t expected;
    };
    // Blocking 8 or resetting the input removes what 8 needs, so just 7 is reported. Registering a
    // gesture in the middle of the pass must not disturb it, and id 9 starts blocked, so the count
    // stays at 2.
    const Case cases[] = {
        {"nothing changed", [](GestureManager&) {}, 2},
        {"later gesture blocked", [](GestureManager& m) { m.AllowGesture(8, false); }, 1},
        {"input state reset", [](GestureManager& m) { m.ResetInputState(); }, 1},
        {"gesture registered", [](GestureManager& m) { m.RegisterGesture(kTouch, new GestureNoButton(0, 9)); }, 2},
    };
    for (const Case& c : cases) {
        FrameworkTestBed bed;
        GestureManager manager(0, kTouch, 4);
        Listener listener(manager);
        listener.RegisterGesture(kTouch, new GestureButtonPressed(0, 7, 21));
        listener.RegisterGesture(kTouch, new GestureButtonPressed(0, 8, 22));
        manager.AllowGesture(7, true);
        manager.AllowGesture(8, true);
        // Captures the case and the manager by reference, which holds because the update runs
        // within the same iteration. The id check keeps the change from running a second time when
        // 8 is reported.
        listener.onDetected = [&](AbstractGesture* gesture) {
            if (gesture->GetId() == 7) {
                c.onFirst(manager);
            }
        };
        // Both presses come before the single update, so 7 and 8 are candidates in the same pass.
        manager.OnButtonDown(21);
        manager.OnButtonDown(22);
        listener.Update();
        EXPECT_EQ(listener.seen.size(), c.expected) << c.name;
    }
}

TEST(PEngineGestureManager, ButtonsKeepTheirFirstDownAndIgnoreIdsOutsideTheTable) {
    FrameworkTestBed bed(FrameworkTestBed::kWithLog);
    GestureManager manager(0, kTouch, 4);
    bed.SetClock(1.0f, 0.02f);
    manager.OnButtonDown(21);
    bed.SetClock(2.0f, 0.02f);
    // The button is already down, so this second down is ignored and downTime stays at 1.0
    // although the clock says 2.0.
    manager.OnButtonDown(21);
    // Refers to the manager's own state, so the later checks see the effect of OnButtonUp without
    // fetching it again.
    const ButtonState& button = manager.GetInputState().buttons[21];
    EXPECT_TRUE(button.down);
    EXPECT_EQ(button.downTime, 1.0f);
    // An up without a down changes nothing.
    manager.OnButtonUp(22);
    EXPECT_FALSE(manager.GetInputState().buttons[22].released);
    manager.OnButtonUp(21);
    // The up takes back the press that no update had cleared yet, and stamps upTime with the
    // current clock, 2.0.
    EXPECT_TRUE(button.released);
    EXPECT_FALSE(button.pressed);
    EXPECT_EQ(button.upTime, 2.0f);

    bed.ClearLines();
    // Id 48 is already outside the table, and the largest u32 checks that no id slips through as a
    // negative index. Each of the three gives one warning for the down and one for the up.
    for (const u32 id : {48u, 255u, 0xFFFFFFFFu}) {
        manager.OnButtonDown(id);
        manager.OnButtonUp(id);
    }
    EXPECT_EQ(bed.Recorder().CountPrefix("warning: [INPUT] GestureManager::OnButtonDown(). Button "), 3);
    EXPECT_EQ(bed.Recorder().CountPrefix("warning: [INPUT] GestureManager::OnButtonUp(). Button "), 3);
    // The debug line is written for a refused id too, with the time to three decimals.
    EXPECT_TRUE(bed.Recorder().Contains("debug: [INPUT] User 0: Button 48 Down (time=2.000)"));
    EXPECT_TRUE(bed.Recorder().Contains("debug: [INPUT] GestureManager::OnButtonDown(). this=" + PointerText(&manager)));
}

TEST(PEngineGestureManager, AnUpdateClearsOnlyThePerUpdateInput) {
    FrameworkTestBed bed(FrameworkTestBed::kWithLog);
    GestureManager manager(0, kTouch, 4);
    Listener listener(manager);
    manager.OnButtonDown(20);
    manager.OnButtonDown(21);
    manager.OnButtonUp(21);
    manager.WheelCallBack(2.5f);
    manager.StickCallBack(0, 0.5f, -0.5f);
    manager.StickCallBack(1, -1.0f, 1.0f);
    bed.ClearLines();
    // Sticks 0 and 1 are accepted. Index 2 is dropped with a warning and must not write past them.
    manager.StickCallBack(2, 1.0f, 1.0f);
    EXPECT_EQ(bed.Lines(), std::vector<std::string>{"warning: [GENERAL] Ignoring stick 2"});
    MoveTo(manager, 3.0f, 4.0f);
    const InputState& state = manager.GetInputState();
    EXPECT_EQ(state.wheel, 2.5f);
    EXPECT_TRUE(state.buttons[20].pressed);
    EXPECT_TRUE(state.buttons[21].released);

    listener.Update();
    EXPECT_EQ(state.wheel, 0.0f);
    // Pressed and released mark changes since the last update, so both are cleared across the
    // table. Held buttons, stick positions and the pointer describe the present state and survive.
    for (const ButtonState& button : state.buttons) {
        EXPECT_FALSE(button.pressed);
        EXPECT_FALSE(button.released);
    }
    EXPECT_TRUE(state.buttons[20].down);
    EXPECT_EQ(state.sticks[0].x, 0.5f);
    EXPECT_EQ(state.sticks[0].y, -0.5f);
    EXPECT_EQ(state.sticks[1].x, -1.0f);
    EXPECT_EQ(state.sticks[1].y, 1.0f);
    EXPECT_EQ(state.pointer.x, 3.0f);
    EXPECT_EQ(state.pointer.y, 4.0f);
}

TEST(PEngineGestureManager, PointerHistoryKeepsOneSamplePerFrameUpToItsBound) {
    FrameworkTestBed bed;
    GestureManager manager(0, kTouch, 4);
    manager.SetPointerRecording(true);
    const std::deque<pEngine::Vector2>& history = manager.GetInputState().pointerHistory;
    // The sample timer started with the manager: nothing before 0.01 s.
    MoveTo(manager, -1.0f, 0.0f);
    EXPECT_TRUE(history.empty());
    float clock = 0.0f;
    for (int sample = 1; sample <= 401; ++sample) {
        // A step of 0.02 s is longer than the 0.01 s sampling interval, so each new clock value
        // lets one sample in.
        clock += 0.02f;
        bed.SetClock(clock, 0.02f);
        MoveTo(manager, static_cast<float>(sample), 0.0f);
        // A second move in the same frame is not sampled.
        MoveTo(manager, -2.0f, 0.0f);
    }
    // Sample 401 pushes out sample 1, which leaves 2 at the front and 401 at the back. The
    // assertion stops here on a wrong size, because front and back of an empty deque are
    // undefined.
    ASSERT_EQ(history.size(), 400u);
    EXPECT_EQ(history.front().x, 2.0f);
    EXPECT_EQ(history.back().x, 401.0f);
    // Not in a frame 0.005 s after a sample; in one 0.02 s after.
    bed.SetClock(clock + 0.005f, 0.005f);
    MoveTo(manager, 500.0f, 0.0f);
    EXPECT_EQ(history.back().x, 401.0f);
    // Skipping the sample affects just the history: the current position is still updated.
    EXPECT_EQ(manager.GetInputState().pointer.x, 500.0f);
    bed.SetClock(clock + 0.025f, 0.02f);
    MoveTo(manager, 501.0f, 0.0f);
    EXPECT_EQ(history.back().x, 501.0f);
    EXPECT_EQ(history.size(), 400u);
}

TEST(PEngineGestureManager, HistoriesEmptyAtTheUpdateUnlessRecordingOrMotionIsOn) {
    // The histories are kept when at least one of the two flags is on at the update.
    struct Case {
        bool recording;
        bool motion;
        bool kept;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true},
                         Case{true, true, true}}) {
        FrameworkTestBed bed;
        GestureManager manager(0, kTouch, 4);
        Listener listener(manager);
        // Recording is on while the sample is made, whatever the case says, so that each case
        // starts with one entry. The flag of the case is set afterwards.
        manager.SetPointerRecording(true);
        bed.SetClock(1.0f, 0.02f);
        MoveTo(manager, 1.0f, 1.0f);
        // Pointer and motion share one sample timer, so the clock has to advance before the motion
        // can be recorded.
        bed.SetClock(2.0f, 0.02f);
        // The size of -2.0 is over the limit of 1.5, so this starts the motion and records one
        // entry.
        manager.MotionCallBack(pEngine::Vector3{0.0f, -2.0f, 0.0f});
        manager.SetPointerRecording(c.recording);
        if (!c.motion) {
            // Within 1.5 on every axis: motion stops, nothing recorded.
            bed.SetClock(3.0f, 0.02f);
            manager.MotionCallBack(pEngine::Vector3{1.5f, -1.5f, 1.0f});
        }
        EXPECT_EQ(manager.IsMotionActive(), c.motion);
        const InputState& state = manager.GetInputState();
        // Turning recording or motion off does not empty the histories by itself. That waits for
        // the update.
        EXPECT_EQ(state.pointerHistory.size(), 1u);
        EXPECT_EQ(state.motionHistory.size(), 1u);
        listener.Update();
        EXPECT_EQ(state.pointerHistory.size(), c.kept ? 1u : 0u) << c.recording << c.motion;
        EXPECT_EQ(state.motionHistory.size(), c.kept ? 1u : 0u) << c.recording << c.motion;
    }
}

TEST(PEngineGestureManager, MotionSharesTheSampleTimerWithThePointer) {
    FrameworkTestBed bed;
    GestureManager manager(0, kTouch, 4);
    manager.SetPointerRecording(true);
    bed.SetClock(1.0f, 0.02f);
    MoveTo(manager, 1.0f, 1.0f);
    // The pointer has used up the sample of this frame. The motion still becomes active, but its
    // entry is not recorded. At 1.1 the order is turned round and the pointer loses.
    manager.MotionCallBack(pEngine::Vector3{2.0f, 0.0f, 0.0f});
    EXPECT_TRUE(manager.IsMotionActive());
    EXPECT_TRUE(manager.GetInputState().motionHistory.empty());
    bed.SetClock(1.1f, 0.1f);
    manager.MotionCallBack(pEngine::Vector3{0.0f, 0.0f, -2.0f});
    MoveTo(manager, 2.0f, 2.0f);
    EXPECT_EQ(manager.GetInputState().motionHistory.size(), 1u);
    EXPECT_EQ(manager.GetInputState().pointerHistory.size(), 1u);
    // Resetting the state ends recording and motion.
    manager.ResetInputState();
    EXPECT_FALSE(manager.IsMotionActive());
    EXPECT_FALSE(manager.IsPointerRecording());
    EXPECT_TRUE(manager.GetInputState().pointerHistory.empty());
}

TEST(PEngineGestureManager, LastGestureDataIsZeroUntilADetection) {
    FrameworkTestBed bed;
    GestureManager manager(0, kTouch, 4);
    Listener listener(manager);
    listener.RegisterGesture(kTouch, new GestureCameraDrag(0, 20, pEngine::Vector2{1.0f, 1.0f}));
    // The drag gesture is given no id here and is allowed through kGestureRotateCamera.
    manager.AllowGesture(kGestureRotateCamera, true);
    const auto isZero = [](const pEngine::Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; };
    EXPECT_TRUE(isZero(manager.GetLastGestureData()));
    listener.Update();
    EXPECT_TRUE(isZero(manager.GetLastGestureData()));
    bed.SetClock(1.0f, 0.5f);
    manager.OnButtonDown(20);
    listener.Update();
    MoveTo(manager, 1.0f, -2.0f);
    bed.SetClock(1.5f, 0.5f);
    listener.Update();
    const pEngine::Vector3 data = manager.GetLastGestureData();
    // The move of (1, -2) over a frame of 0.5 s is (2, -4) per second, and the result has both
    // signs turned: (-2, 4).
    EXPECT_FLOAT_EQ(data.x, -2.0f);
    EXPECT_FLOAT_EQ(data.y, 4.0f);
}
