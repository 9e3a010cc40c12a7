// MenuManagerXBox: hover-to-validate for motion-sensor pointing.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "hud/MenuManagerXBox.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::N;
using OVXX::S;
using OVXX::user;

namespace {

using namespace model_helpers;

// Turns a pointer resting on a button into a click, with a ring at the cursor showing the
// progress. onMouseOnButton checks the enabling flags, then startHover stores the button's tag,
// clears the timer and enters HoverKinect. That state adds up frame time, waits out the delay,
// fills the ring and at the end sends the stored tag to MenuManagerAI. Each way out of the state
// goes through idle, and HoverKinect_onLeave hides the ring. The states and handlers share
// nCurrentTimeKinect and sLastComponentSnap, so both must be set before the state starts.
constexpr const char* kRing = "HUDCursor.Indication_Kinect_Common_Feedback";
constexpr const char* kCursor = "HUDCursor.Cursor";

// A variable or engine result that is not a number takes the fallback, so the timing sums below
// never work on a nil.
float NumberOr(const AIVariable& value, float fallback) {
    return value.type == AIVariable::kTypeNumber ? value.GetNumber() : fallback;
}

// Equal start and end angles leave the arc empty, which is how the ring is reset on entering and
// leaving the hover.
void SetAngles(const AIVariable& ring, float start, float end) {
    hud.setComponentShapeEllipseStartAngle(ring, N(start));
    hud.setComponentShapeEllipseEndAngle(ring, N(end));
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* MenuManagerXBox::GetStates() {
    // The caller gets only a pointer and no count, so the last row, with null functions, marks the
    // end; new states go above it. The names must match the strings given to SendStateChange.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<MenuManagerXBox, &MenuManagerXBox::idle_onEnter>,
         &OVXX::Thunk<MenuManagerXBox, &MenuManagerXBox::idle_onLoop>,
         &OVXX::Thunk<MenuManagerXBox, &MenuManagerXBox::idle_onLeave>},
        {"HoverKinect", &OVXX::Thunk<MenuManagerXBox, &MenuManagerXBox::HoverKinect_onEnter>,
         &OVXX::Thunk<MenuManagerXBox, &MenuManagerXBox::HoverKinect_onLoop>,
         &OVXX::Thunk<MenuManagerXBox, &MenuManagerXBox::HoverKinect_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* MenuManagerXBox::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onStopHover", &OVXX::Thunk<MenuManagerXBox, &MenuManagerXBox::onStopHover>},
        {"onHoverKinect", &OVXX::Thunk<MenuManagerXBox, &MenuManagerXBox::onHoverKinect>},
        {"onMouseOnButton", &OVXX::Thunk<MenuManagerXBox, &MenuManagerXBox::onMouseOnButton>},
        {"onEnableKinectMenuInteractions",
         &OVXX::Thunk<MenuManagerXBox, &MenuManagerXBox::onEnableKinectMenuInteractions>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* MenuManagerXBox::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nAnimation", kNumber},
                                                              {"bEnableKinect", kBoolean},
                                                              {"bIsPointerActive", kBoolean},
                                                              {"nTimeBeforeHover", kNumber},
                                                              {"nCurrentTimeKinect", kNumber},
                                                              {"sLastComponentSnap", kString},
                                                              {"htHoverButtonDisabled", kHashtable},
                                                              {"bEnableMenuInteractions", kBoolean},
                                                              {"nTimeBeforeValidationKinect", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(MenuManagerXBox)

// [SECTION] Model functions

void MenuManagerXBox::startHover(const AIVariable& sTag, const AIVariable& bHover) {
    if (!bHover.IsTrue()) {
        SendStateChange(S("idle"));
        return;
    }
    // The tag is kept because the click is sent many frames later, from the loop. The timer is
    // cleared here as well as on entry, so a new button cannot inherit the time gathered on the
    // last one.
    SetVariable(S("sLastComponentSnap"), sTag);
    SetVariable(S("nCurrentTimeKinect"), N(0.0f));
    SendStateChange(S("HoverKinect"));
}

// [SECTION] States

int MenuManagerXBox::idle_onEnter() {
    return 0;
}

int MenuManagerXBox::idle_onLoop() {
    return 0;
}

int MenuManagerXBox::idle_onLeave() {
    return 0;
}

int MenuManagerXBox::HoverKinect_onEnter() {
    const AIVariable ring = hud.getComponent(GetLinkedUser(), S(kRing));
    // Without a ring only its set-up is skipped: the state is still entered, and startHover has
    // already cleared the timer.
    if (ring.type == AIVariable::kTypeNil) {
        return 0;
    }
    hud.setComponentVisible(ring, B(true));
    hud.setComponentZOrder(ring, N(255.0f));
    SetAngles(ring, 0.0f, 0.0f);
    SetVariable(S("nCurrentTimeKinect"), N(0.0f));
    return 0;
}

int MenuManagerXBox::HoverKinect_onLoop() {
    const float time =
        NumberOr(GetVariable(S("nCurrentTimeKinect")), 0.0f) + NumberOr(application.getLastFrameTime(), 0.0f);
    SetVariable(S("nCurrentTimeKinect"), N(time));
    const float before = NumberOr(GetVariable(S("nTimeBeforeHover")), 0.0f);
    // During the delay the ring stays at its empty arc, so brushing over a button shows no
    // progress.
    if (time <= before) {
        return 0;
    }
    const AIVariable u = GetLinkedUser();
    const AIVariable ring = hud.getComponent(u, S(kRing));
    const AIVariable cursor = hud.getComponent(u, S(kCursor));
    const OVXX::AIResults<2> position = hud.getComponentPosition(cursor);
    // The ring is moved to the cursor every frame, since the pointer may wander within the button
    // while the hover runs.
    hud.setComponentPosition(ring, position[0], position[1]);
    const float validation = NumberOr(GetVariable(S("nTimeBeforeValidationKinect")), 0.0f);
    // The delay is taken off first, so the fill starts at 0. With a delay of 0.5 and a validation
    // time of 2, a timer of 1.5 gives 0.5, and the arc runs from 90 to -90. A validation time of
    // zero or less gives a full ring at once and avoids the division.
    float fill = validation > 0.0f ? (time - before) / validation : 1.0f;
    // A NaN fails this comparison and becomes 0, so it does not reach the ring's angles.
    fill = fill > 0.0f ? fill : 0.0f;
    SetAngles(ring, 90.0f, 90.0f - 360.0f * fill);
    // With the same numbers the click comes once the timer reaches 2.5. HoverKinect_onLeave does
    // not touch sLastComponentSnap, so the tag can still be read after the state change.
    if (time >= validation + before) {
        SetVariable(S("nCurrentTimeKinect"), N(0.0f));
        SendStateChange(S("idle"));
        user.sendEvent(u, S("MenuManagerAI"), S("onClickedButton"), GetVariable(S("sLastComponentSnap")), B(false));
    }
    return 0;
}

int MenuManagerXBox::HoverKinect_onLeave() {
    SetVariable(S("nAnimation"), N(0.0f));
    SetVariable(S("nCurrentTimeKinect"), N(0.0f));
    const AIVariable ring = hud.getComponent(GetLinkedUser(), S(kRing));
    if (ring.type != AIVariable::kTypeNil) {
        hud.setComponentVisible(ring, B(false));
        SetAngles(ring, 0.0f, 0.0f);
    }
    return 0;
}

// [SECTION] Handlers

int MenuManagerXBox::onStopHover(int, const AIVariable*) {
    SendStateChange(S("idle"));
    return 0;
}

// (sTag, bHover)
int MenuManagerXBox::onHoverKinect(int argumentCount, const AIVariable* arguments) {
    startHover(Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1));
    return 0;
}

// (nInput, sTag, bEntering)
int MenuManagerXBox::onMouseOnButton(int argumentCount, const AIVariable* arguments) {
    if (!GetVariable(S("bEnableKinect")).IsTrue() || !GetVariable(S("bEnableMenuInteractions")).IsTrue()) {
        return 0;
    }
    // The sensor flag is read from the first user's InputManager, whichever user this model is
    // linked to.
    const AIVariable first = application.getUserAt(N(0.0f));
    if (!user.getAIVariable(first, S("InputManager"), S("bKinectEnabled")).IsTrue()) {
        return 0;
    }
    const AIVariable input = Arg(argumentCount, arguments, 0);
    const AIVariable tag = Arg(argumentCount, arguments, 1);
    const AIVariable entering = Arg(argumentCount, arguments, 2);
    // These buttons skip the ring: entering one sends the click straight to HUDManagerAI, while
    // leaving it does nothing. startHover is not reached in either case.
    if (hashtable.contains(GetVariable(S("htHoverButtonDisabled")), tag).IsTrue()) {
        if (entering.IsTrue()) {
            user.sendEvent(GetLinkedUser(), S("HUDManagerAI"), S("onReceiveClickButton"), input, tag);
        }
        return 0;
    }
    startHover(tag, entering);
    return 0;
}

// (bEnable)
int MenuManagerXBox::onEnableKinectMenuInteractions(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("bEnableMenuInteractions"), Arg(argumentCount, arguments, 0));
    // A hover in progress counts from zero again, its delay included.
    SetVariable(S("nCurrentTimeKinect"), N(0.0f));
    return 0;
}
