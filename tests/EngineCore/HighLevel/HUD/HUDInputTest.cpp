// The frame's input snapshot, the focus check and the input events posted
// to the user's scripts, frame by frame through the input device.

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "HUDInputTestSupport.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"

namespace {

using hud_input_test::InputFixture;
using Lines = std::vector<std::string>;

// Adds nothing to InputFixture and only groups the tests. The usual pattern is to push raw values
// into Device(), call Frame() so that the tree takes them in, then read the snapshot in
// mTree->input or the messages queued for the scripts.
class HUDInputTest : public InputFixture {};

// The first frame has no earlier position to compare with, so the pointer takes its value without
// counting as moved. The flag covers one frame only: the third frame, with nothing pushed, sets it
// back to 0.
TEST_F(HUDInputTest, FirstFrameReportsNoMoveThenMovesCount) {
    Device()->PushMouseMove(0.5f, 0.5f);
    Frame();
    EXPECT_EQ(mTree->input.pointerMoved, 0);
    EXPECT_FLOAT_EQ(mTree->input.pointer.x, 0.5f);
    Device()->PushMouseMove(0.25f, 0.5f);
    Frame();
    EXPECT_EQ(mTree->input.pointerMoved, 1);
    Frame();
    EXPECT_EQ(mTree->input.pointerMoved, 0);
}

TEST_F(HUDInputTest, PointerMapsIntoTheViewport) {
    struct Case {
        float viewport[4];
        float deviceX, deviceY;
        float x, y;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f, 1.0f}, 0.0f, 0.0f, 0.0f, 0.0f},
        {{0.5f, 0.0f, 0.5f, 1.0f}, 0.0f, 0.0f, -1.0f, 0.0f},
        {{0.5f, 0.0f, 0.5f, 1.0f}, 1.0f, 1.0f, 1.0f, 1.0f},
        {{0.0f, 0.0f, 0.0f, 1.0f}, 0.7f, 0.0f, -1.0f, 0.0f},  // zero width
        {{0.0f, 0.5f, 1.0f, 0.5f}, -1.0f, -1.0f, -1.0f, -3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewport[0]);
        mTree->SetViewport(c.viewport);
        Device()->PushMouseMove(c.deviceX, c.deviceY);
        Frame();
        EXPECT_FLOAT_EQ(mTree->input.pointer.x, c.x);
        EXPECT_FLOAT_EQ(mTree->input.pointer.y, c.y);
    }
}

// Each coordinate is judged on its own: a NaN or infinite x keeps the old x, while the finite y
// that came with it is still taken, for the pointer as for a touch.
TEST_F(HUDInputTest, NonFiniteValuesKeepThePreviousOnes) {
    Device()->PushMouseMove(0.5f, -0.5f);
    Device()->EnableMultiTouch();
    Device()->SetTouch(0, 0, 1, 0.25f, 0.75f);
    Frame();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Device()->PushMouseMove(nan, 0.25f);
    Device()->SetTouch(0, 0, 1, std::numeric_limits<float>::infinity(), 0.5f);
    Frame();
    EXPECT_FLOAT_EQ(mTree->input.pointer.x, 0.5f);
    EXPECT_FLOAT_EQ(mTree->input.pointer.y, 0.25f);
    EXPECT_FLOAT_EQ(mTree->input.touches[0].x, 0.25f);
    EXPECT_FLOAT_EQ(mTree->input.touches[0].y, 0.5f);
}

// A press counts only while the pointer is on the screen, a release whenever the snapshot holds
// the button as down. The button fields are bit masks, so button 0 shows as 1.
TEST_F(HUDInputTest, PressOutsideTheScreenIsIgnoredReleaseNever) {
    Device()->PushMouseMove(0.0f, 0.0f);
    Device()->PushMouseButton(0, true);
    Frame();
    EXPECT_EQ(mTree->input.buttonsPressed, 1);
    EXPECT_EQ(mTree->input.buttonsDown, 1);
    // Held while leaving the screen, released outside.
    Device()->PushMouseMove(1.5f, 0.0f);
    Frame();
    EXPECT_EQ(mTree->input.buttonsPressed, 0);
    Device()->PushMouseButton(0, false);
    Frame();
    EXPECT_EQ(mTree->input.buttonsReleased, 1);
    EXPECT_EQ(mTree->input.buttonsDown, 0);
    // Pressed outside: stays up, and its release is no release either.
    Device()->PushMouseButton(0, true);
    // The pointer has not moved since it went to x 1.5, so this press falls outside.
    Frame();
    EXPECT_EQ(mTree->input.buttonsPressed, 0);
    EXPECT_EQ(mTree->input.buttonsDown, 0);
    Device()->PushMouseButton(0, false);
    Frame();
    EXPECT_EQ(mTree->input.buttonsReleased, 0);
    EXPECT_EQ(mTree->input.pointerInside, 0);
}

// The flags describe the touch sequence as a whole, not single fingers: it begins when the first
// finger goes down and ends when the last one lifts. A second finger, or the first one lifting
// while another stays, is only a change.
TEST_F(HUDInputTest, TouchSequenceFlags) {
    Device()->EnableMultiTouch();
    struct Step {
        const char* what;
        void (*feed)(INPDevice*);
        u8 begins, changed, ends;
    };
    const Step steps[] = {
        {"down", [](INPDevice* d) { d->SetTouch(0, 0, 1, 0.1f, 0.1f); }, 1, 1, 0},
        {"still", [](INPDevice*) {}, 0, 0, 0},
        {"moved", [](INPDevice* d) { d->SetTouch(0, 0, 1, 0.2f, 0.1f); }, 0, 1, 0},
        {"second finger", [](INPDevice* d) { d->SetTouch(1, 0, 1, 0.0f, 0.0f); }, 0, 1, 0},
        {"first up", [](INPDevice* d) { d->SetTouch(0, 0, 0, 0.2f, 0.1f); }, 0, 1, 0},
        {"last up", [](INPDevice* d) { d->SetTouch(1, 0, 0, 0.0f, 0.0f); }, 0, 1, 1},
        // Down and up between two frames: the slot only shows the position.
        {"tap within a frame",
         [](INPDevice* d) {
             d->SetTouch(0, 0, 1, 0.5f, 0.5f);
             d->SetTouch(0, 0, 0, 0.5f, 0.5f);
         },
         0, 1, 0},
    };
    // The steps share one device and one tree and build on each other, so their order matters:
    // "last up" ends the sequence only because "first up" has already lifted the other finger.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.feed(Device());
        Frame();
        EXPECT_EQ(mTree->input.touchBegins, step.begins);
        EXPECT_EQ(mTree->input.touchChanged, step.changed);
        EXPECT_EQ(mTree->input.touchEnds, step.ends);
    }
    // Off: the flags keep their last values.
    Device()->DisableMultiTouch();
    Device()->SetTouch(0, 0, 1, 0.0f, 0.0f);
    // Slot 0 now reads as down, which would begin a sequence if touches were still read; instead
    // changed stays 1 and begins stays 0, as the tap step left them.
    Frame();
    EXPECT_EQ(mTree->input.touchChanged, 1);
    EXPECT_EQ(mTree->input.touchBegins, 0);
}

TEST_F(HUDInputTest, InfraredPointsFlagComesOneFrameLate) {
    // The device reports (0, 0, -1) for every point; the snapshot starts
    // at (0, 0, 1).
    std::vector<u8> flags;
    for (int i = 0; i < 3; ++i) {
        // Called directly, since a normal frame passes over joypads that are not connected. The
        // step from z 1 to z -1 raises the flag on the second read, not on the first, and the
        // third read clears it.
        mTree->ReadJoypadState(Device());
        flags.push_back(mTree->input.joypads[2].changed[5]);
    }
    EXPECT_EQ(flags, (std::vector<u8>{0, 1, 0}));
    EXPECT_FLOAT_EQ(mTree->input.joypads[2].irPoints[3].z, -1.0f);
    // Nothing else of a joypad changed.
    EXPECT_EQ(mTree->input.joypads[2].changed[0], 0);
    EXPECT_EQ(mTree->input.joypads[2].changed[4], 0);
    // No joypad is connected on this platform: frames leave the state be.
    HUDTree other;
    other.ReadInputState(Device());
    EXPECT_EQ(other.input.joypadsAvailable, 0);
    EXPECT_FLOAT_EQ(other.input.joypads[0].irPoints[0].z, 1.0f);
}

// A rotation of 90 turns the pointer (1, 0) into (0, -1) before the ray is built.
TEST_F(HUDInputTest, PointerRayFollowsTheScreenRotation) {
    Object* camera = NewCameraObject();
    static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))->SetNearClipDistance(1.0f);
    mUser->SetActiveCamera(camera);
    Kernel::GetInstance()->GetGraphicsDevice()->ScreenRotation = 90;
    Device()->PushMouseMove(1.0f, 0.0f);
    Frame();
    // Identity inverse view-projection, camera at the origin: the ray runs
    // through (0, -1) at the near distance.
    const float h = std::sqrt(0.5f);
    // The direction (0, -1, -1) has length sqrt(2), so normalized it is (0, -h, -h). With a near
    // distance of 1 the origin lies exactly there.
    EXPECT_NEAR(mTree->input.rayOrigin.x, 0.0f, 1e-6f);
    EXPECT_NEAR(mTree->input.rayOrigin.y, -h, 1e-6f);
    EXPECT_NEAR(mTree->input.rayOrigin.z, -h, 1e-6f);
    // The end lies 100 units beyond the origin along the same direction: -h - 100h = -101h.
    EXPECT_NEAR(mTree->input.rayEnd.y, -h * 101.0f, 1e-4f);
    // Without a camera the ray keeps its value.
    mUser->SetActiveCamera(nullptr);
    Device()->PushMouseMove(-1.0f, 0.0f);
    Frame();
    EXPECT_NEAR(mTree->input.rayOrigin.y, -h, 1e-6f);
    Kernel::GetInstance()->GetGraphicsDevice()->ScreenRotation = 0;
    camera->Release();
}

// Three frames without a device log the message once, not once a frame, and a frame after the
// device is back adds no further line.
TEST_F(HUDInputTest, MissingDeviceIsReportedOncePerTree) {
    LogRecorder log;
    Device()->Shutdown();
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    EXPECT_EQ(log.Count("HUDTree::UpdateFromInput ( ) : input device not initialized"), 1);
    Device()->Init();
    Frame();
    EXPECT_EQ(log.Count("HUDTree::UpdateFromInput ( ) : input device not initialized"), 1);
}

TEST_F(HUDInputTest, KeySetsFollowTheDeviceFrameByFrame) {
    Device()->SetKeyboardAvailable(true);
    Device()->EnableKeyboard();
    // Down and up of the same key are queued together, yet the device hands them out over two
    // frames. Taken in one frame, the tap would leave the key up at the end and the press could be
    // missed.
    ASSERT_TRUE(Device()->PushKeyEvent({0, 65, 1}));
    ASSERT_TRUE(Device()->PushKeyEvent({0, 65, 0}));
    Frame();
    EXPECT_TRUE(mTree->input.IsKeyIn(mTree->input.keysPressed, 65));
    EXPECT_EQ(mTree->input.keyEvents.GetCount(), 1u);
    Frame();
    EXPECT_TRUE(mTree->input.IsKeyIn(mTree->input.keysReleased, 65));
    EXPECT_FALSE(mTree->input.IsKeyIn(mTree->input.keysDown, 65));
    EXPECT_EQ(mTree->input.keyEvents.GetCount(), 1u);
    EXPECT_EQ(mTree->input.keyEvents[0].down, 0);
}

// ---- focus ----

TEST_F(HUDInputTest, FocusDropsWithAnUnfitAncestor) {
    struct Case {
        const char* what;
        void (*spoil)(HUDElement*);
    };
    const Case cases[] = {
        {"hidden", [](HUDElement* c) { c->flags &= ~HUDElement::kFlagVisible; }},
        {"inactive", [](HUDElement* c) { c->flags &= ~HUDElement::kFlagActive; }},
        {"transparent", [](HUDElement* c) { c->SetOpacity(0); }},
        {"0 x 0", [](HUDElement* c) { c->SetSize(0.0f, 0.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mTree->Reset();
        HUDElement* outer = mTree->CreateComponent(HUDElement::kTypeContainer, nullptr);
        HUDElement* inner = mTree->CreateComponent(HUDElement::kTypeContainer, nullptr);
        HUDElement* button = mTree->CreateComponent(HUDElement::kTypeButton, nullptr);
        // All three need a size, because a 0 x 0 ancestor is itself a reason to drop the focus, as
        // the last case shows.
        for (HUDElement* e : {outer, inner, button}) {
            e->SetSize(0.5f, 0.5f);
        }
        outer->AddChild(inner);
        inner->AddChild(button);
        ASSERT_TRUE(mTree->SetFocus(button));
        // This frame shows that the focus holds while the chain is fit, so the loss after the next
        // one comes from the spoiled ancestor alone.
        Frame();
        EXPECT_EQ(mTree->GetFocusedElement(), button);
        // Directly on the field: the setters would drop the focus themselves.
        c.spoil(outer);
        Frame();
        EXPECT_EQ(mTree->GetFocusedElement(), nullptr);
    }
}

// Slot 4 of eventActions holds the action for gaining the focus, slot 5 the one for losing it.
// Frame() starts them and Update() runs them, which is why they still count as running in between.
TEST_F(HUDInputTest, FocusActionsStartOncePerChangeLostFirst) {
    HUDElement* probe = mTree->CreateComponent(HUDElement::kTypeLabel, nullptr);
    HUDElement* a = mTree->CreateComponent(HUDElement::kTypeButton, nullptr);
    HUDElement* b = mTree->CreateComponent(HUDElement::kTypeButton, nullptr);
    a->SetSize(0.2f, 0.2f);
    b->SetSize(0.2f, 0.2f);
    // All the actions write the opacity of one probe with different values, so the value left at
    // the end tells which ran last.
    HUDAction* aGained = OpacityAction(probe, 10.0f);
    HUDAction* aLost = OpacityAction(probe, 20.0f);
    HUDAction* bGained = OpacityAction(probe, 30.0f);
    a->eventActions[4] = aGained;
    a->eventActions[5] = aLost;
    b->eventActions[4] = bGained;
    mTree->SetFocus(a);
    Frame();
    EXPECT_TRUE(mTree->IsActionRunning(aGained));
    mTree->Update(0.0f);
    EXPECT_FALSE(mTree->IsActionRunning(aGained));
    Frame();
    EXPECT_EQ(mTree->GetRunningActionCount(), 0u);  // no change, nothing again

    mTree->SetFocus(b);
    Frame();
    EXPECT_TRUE(mTree->IsActionRunning(aLost));
    EXPECT_TRUE(mTree->IsActionRunning(bGained));
    mTree->Update(0.0f);
    // Lost writes 20 and gained writes 30; the reverse order would leave 20.
    EXPECT_EQ(probe->GetOpacity(), 30);  // gained ran after lost
}

// ---- script events ----

TEST_F(HUDInputTest, WheelEventBytesToTheModelWithTheHandler) {
    // "Other" has no wheel handler. The whole queue is compared below, so a message sent to that
    // model as well would show up as extra bytes.
    AttachModel("Other", {"onMouseMove"});
    AttachModel("InputAI", {"onMouseWheel"});
    Device()->PushMouseWheel(120, 1.0f);
    Frame();
    EXPECT_EQ(UpperHex(QueueBytes()),
              UpperHex(HexBytes("2900 11 07000000 08000000 496E707574414900 02 09 0D000000 "
                                "6F6E4D6F757365576865656C00 08 0000803F")));
}

TEST_F(HUDInputTest, PointerEventsInOrderWithTheirArguments) {
    AttachModel("InputAI", {"onMouseMove", "onMouseButtonDown", "onMouseButtonUp", "onMouseWheel"});
    // Uses up the first frame, whose move does not count, so that the next move is measured from
    // (0, 0).
    Device()->PushMouseMove(0.0f, 0.0f);
    Frame();
    DropMessages();
    Device()->PushMouseMove(0.5f, 0.25f);
    Device()->PushMouseButton(0, true);
    Frame();
    // The wheel is pushed before the release but posted after it: within a frame the order of
    // messages is fixed by kind, not by arrival. Of the two wheel values the handler gets the
    // second, -1.
    Device()->PushMouseWheel(1, -1.0f);
    Device()->PushMouseButton(0, false);
    Frame();
    // Button 5 is tracked, never posted.
    Device()->PushMouseButton(5, true);
    Frame();
    // Bit 5 is set (1 << 5 = 0x20), so the snapshot does see the button although no message
    // follows.
    EXPECT_EQ(mTree->input.buttonsPressed, 0x20);
    // A move carries position, distance moved and six numbers for the ray; a button message
    // carries the button, position and ray. The ray is all zeros here because no camera is set.
    EXPECT_EQ(Describe(MainMessages()),
              (Lines{"7 onMouseMove n:0.5 n:0.25 n:0.5 n:0.25 n:0 n:0 n:0 n:0 n:0 n:0",
                     "7 onMouseButtonDown n:0 n:0.5 n:0.25 n:0 n:0 n:0 n:0 n:0 n:0",
                     "7 onMouseButtonUp n:0 n:0.5 n:0.25 n:0 n:0 n:0 n:0 n:0 n:0", "7 onMouseWheel n:-1"}));
}

TEST_F(HUDInputTest, TouchEventsBeginChangeEnd) {
    AttachModel("InputAI", {"onTouchSequenceBegin", "onTouchSequenceChange", "onTouchSequenceEnd"});
    Device()->EnableMultiTouch();
    Device()->SetTouch(0, 0, 1, 0.5f, -0.5f);
    Frame();
    Device()->SetTouch(0, 0, 0, 0.5f, -0.5f);
    Frame();
    // A sixth finger alone changes the sequence without showing in it.
    Device()->SetTouch(5, 0, 1, 0.1f, 0.1f);
    Frame();
    // A change message lists five touches with three numbers each: down, x and y. These 12 zeros
    // are the four slots after the first.
    const std::string idle = " n:0 n:0 n:0 n:0 n:0 n:0 n:0 n:0 n:0 n:0 n:0 n:0";
    // Begin comes before the change of its frame, end after it. The sixth finger begins a new
    // sequence, but its change message still shows slot 0 as up at its last position.
    EXPECT_EQ(Describe(MainMessages()),
              (Lines{"7 onTouchSequenceBegin", "7 onTouchSequenceChange n:1 n:0.5 n:-0.5" + idle,
                     "7 onTouchSequenceChange n:0 n:0.5 n:-0.5" + idle, "7 onTouchSequenceEnd",
                     "7 onTouchSequenceBegin", "7 onTouchSequenceChange n:0 n:0.5 n:-0.5" + idle}));
}

TEST_F(HUDInputTest, KeyEventsKeepTheirOrderOrFollowTheSets) {
    AttachModel("InputAI", {"onKeyboardKeyDown", "onKeyboardKeyUp"});
    Device()->SetKeyboardAvailable(true);
    Device()->EnableKeyboard();
    // Two keys: one going down, another going up, in one frame.
    Device()->SetKeyDown(3, true);
    ASSERT_TRUE(Device()->PushKeyEvent({0, 7, 1}));
    ASSERT_TRUE(Device()->PushKeyEvent({0, 3, 0}));
    Frame();
    EXPECT_EQ(Describe(MainMessages()), (Lines{"7 onKeyboardKeyDown n:7", "7 onKeyboardKeyUp n:3"}));
    DropMessages();
    // Without key events a held key goes down once.
    Device()->DisableKeyboard();
    Device()->SetKeyDown(9, true);
    // With the keyboard disabled the messages come from comparing the key sets of successive
    // frames, so three frames of holding give a single down.
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    Device()->SetKeyDown(9, false);
    Frame();
    EXPECT_EQ(Describe(MainMessages()), (Lines{"7 onKeyboardKeyDown n:9", "7 onKeyboardKeyUp n:9"}));
}

TEST_F(HUDInputTest, OnlyTheFirstUserTakesTheKeyEvents) {
    AttachModel("InputAI", {"onKeyboardKeyDown"});
    GamePlayer* second = mGame->CreatePlayer(8);
    ASSERT_NE(second, nullptr);
    second->GetAIController()->AddModel(mModels.back());
    Device()->SetKeyboardAvailable(true);
    Device()->EnableKeyboard();
    ASSERT_TRUE(Device()->PushKeyEvent({0, 12, 1}));
    // The device is updated once by hand so that both trees read the same device frame; a second
    // update would move it on and the second tree would no longer see the key go down.
    Device()->INPDevice::Update();
    mTree->UpdateFromInput(false);
    second->hudTree->UpdateFromInput(false);
    EXPECT_EQ(Describe(MainMessages()), (Lines{"7 onKeyboardKeyDown n:12"}));
    // Only the messages are limited to the first user; the second user's snapshot still follows
    // the keys.
    EXPECT_TRUE(second->hudTree->input.IsKeyIn(second->hudTree->input.keysDown, 12));
}

TEST_F(HUDInputTest, MoveWithoutCameraPassesTheLastRay) {
    AttachModel("InputAI", {"onMouseMove"});
    Device()->PushMouseMove(0.0f, 0.0f);
    Frame();
    // With no camera the frame does not compute the ray again, so these values reach the handler.
    // It gets the origin and a normalized direction, not the end point: (1, 2, 5) - (1, 2, 3) =
    // (0, 0, 2), which becomes (0, 0, 1).
    mTree->input.rayOrigin = {1.0f, 2.0f, 3.0f};
    mTree->input.rayEnd = {1.0f, 2.0f, 5.0f};
    Device()->PushMouseMove(0.5f, 0.0f);
    Frame();
    EXPECT_EQ(Describe(MainMessages()), (Lines{"7 onMouseMove n:0.5 n:0 n:0.5 n:0 n:1 n:2 n:3 n:0 n:0 n:1"}));
}

TEST_F(HUDInputTest, JoypadEventsFromTheSnapshot) {
    AttachModel("InputAI", {"onJoypadStickMove", "onJoypadMove", "onJoypadIRMove", "onJoypadIRPointerMove",
                            "onJoypadButtonDown", "onJoypadButtonUp", "onJoypadButtonPressureChange"});
    // No joypad is connected here: the fields are set as a read would.
    HUDTree::InputState::Joypad& pad = mTree->input.joypads[3];
    pad.sticks[1] = {0.5f, -0.5f};
    pad.changed[1] = 1;
    pad.motions[0] = {1.0f, 2.0f, 3.0f};
    pad.changed[3] = 1;
    pad.changed[5] = 1;
    pad.irPointer = {0.25f, 0.5f};
    pad.changed[6] = 1;
    // Button messages come from comparing the two masks: bit 2 is only in the new one, bit 0 only
    // in the old one.
    pad.buttons = 0x4;          // 2 went down
    pad.previousButtons = 0x1;  // 0 went up
    // No changed flag is set for the pressure; the value differing from its starting 0 is enough
    // to post it.
    pad.pressures[7] = 0.5f;
    mTree->PostInputEvents();
    const std::string ir = " n:0 n:0 n:1 n:0 n:0 n:1 n:0 n:0 n:1 n:0 n:0 n:1";
    // The pointer message carries position and distance moved, equal here because the previous
    // position is (0, 0). The infrared message lists four points, each still at its starting (0,
    // 0, 1).
    EXPECT_EQ(Describe(MainMessages()),
              (Lines{"7 onJoypadStickMove n:3 n:1 n:0.5 n:-0.5", "7 onJoypadMove n:3 n:0 n:1 n:2 n:3",
                     "7 onJoypadIRMove n:3 n:0" + ir,
                     "7 onJoypadIRPointerMove n:3 n:0 n:0.25 n:0.5 n:0.25 n:0.5 n:0 n:0 n:0 n:0 n:0 n:0",
                     "7 onJoypadButtonUp n:3 n:0", "7 onJoypadButtonDown n:3 n:2",
                     "7 onJoypadButtonPressureChange n:3 n:7 n:0.5"}));
}

// A model with the right handler is attached and the wheel does turn, so the empty queue can only
// come from the missing current game.
TEST_F(HUDInputTest, NothingIsPostedWithoutAGame) {
    AttachModel("InputAI", {"onMouseWheel"});
    Kernel::GetInstance()->SetCurrentGame(nullptr);
    Device()->PushMouseWheel(1, 1.0f);
    Frame();
    EXPECT_TRUE(MainMessages().empty());
}

}  // namespace
