// HUDInGameMiniGameBoat_PopUp: the boat mini-game's start pop-up and its
// result text.
//
// [SECTION] Tables
// [SECTION] Functions
// [SECTION] States
// [SECTION] Handlers

#include "ingame/HUDInGameMiniGameBoat_PopUp.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::kNil;
using OVXX::N;
using OVXX::S;
using OVXX::table;
using OVXX::user;

namespace {

using namespace model_helpers;

// Drives a timed ship button from shared model variables: handlers record what was asked, and the
// state loops turn it into opacity, ring angles and events frame by frame. onInitialize has to
// succeed first, because it fills the component tables and sets bInitialized, which the display,
// hover and click handlers test. onDisplayPopUp then stores the countdown and the callback, raises
// bFadeIn and enters fade; that flag tells the single fade state which way to run. An accepted
// click or the end of the countdown goes through notifyPopUpResult, lowers bFadeIn and enters fade
// again. onResult later reuses the label that the fade left transparent.
constexpr const char* kModel = "HUDInGameMiniGameBoat_PopUp";
constexpr const char* kFactory = "HUDAnimationFactory";

// Engine lookups signal "not there" with nil, so this is the test to make before a component or
// variable is used.
bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

// The type is tested first, so nil or a string counts as "not this constant" and is not compared
// with it.
bool IsNumber(const AIVariable& value, const AIVariable& constant) {
    return value.type == AIVariable::kTypeNumber && value == constant;
}

AIVariable Join(const AIVariable& a, const char* b) {
    return AIVariable::Concat(a, S(b));
}

AIVariable FirstUser() {
    return OVXX::application.getUserAt(N(0.0f));
}

// Calls the step on the component of every tag of the table that exists.
template <typename F>
void EachComponent(const AIVariable& hUser, const AIVariable& tTags, F step) {
    // The step receives the tag as well as the component because setFlashing has to name the
    // component in an animation event; the other callers ignore it.
    const int count = SaturateCast<int>(table.getSize(tTags).ToNumber());
    for (int i = 0; i < count; ++i) {
        const AIVariable tag = table.getAt(tTags, N(static_cast<float>(i)));
        const AIVariable c = hud.getComponent(hUser, tag);
        // Tags are built from strings without checking that the HUD has such a component, so a
        // missing one is skipped here and the rest of the table is still handled.
        if (Exists(c)) {
            step(c, tag);
        }
    }
}

void SetAllVisible(const AIVariable& hUser, const AIVariable& tTags, bool bVisible) {
    EachComponent(hUser, tTags,
                  [&](const AIVariable& c, const AIVariable&) { hud.setComponentVisible(c, B(bVisible)); });
}

}  // namespace

// [SECTION] Tables

#define HMP_STATE(name) OVXX_STATE_ENTRY(HUDInGameMiniGameBoat_PopUp, name)
#define HMP_HANDLER(name) OVXX_HANDLER_ENTRY(HUDInGameMiniGameBoat_PopUp, name)

const OVXX::StateDescriptor* HUDInGameMiniGameBoat_PopUp::GetStates() {
    // The entry with the empty name ends the list, so new states go before it. The array is
    // static, which keeps the returned pointer valid after the call.
    static constexpr OVXX::StateDescriptor kStates[] = {
        HMP_STATE(fade), HMP_STATE(idle), HMP_STATE(flashing), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* HUDInGameMiniGameBoat_PopUp::GetHandlers() {
    // Same layout as the state list: the entry with the empty name has to stay last.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        HMP_HANDLER(onStop),         HMP_HANDLER(onReset),         HMP_HANDLER(onResult),
        HMP_HANDLER(onMouseExit),    HMP_HANDLER(onInitialize),    HMP_HANDLER(onMouseEnter),
        HMP_HANDLER(onDisplayPopUp), HMP_HANDLER(onButtonClicked), {"", nullptr}};
    return kHandlers;
}

#undef HMP_STATE
#undef HMP_HANDLER

const OVXX::VariableDescriptor* HUDInGameMiniGameBoat_PopUp::GetVariables() {
    // nFadeFactor, nTimerTime and nCurrentTimeKinect carry progress from one frame to the next,
    // and the state loops advance them by the frame time. bFadeIn, bHighLight and bKinectMode are
    // the switches that the loops and handlers share.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bFadeIn", kBoolean},
                                                              {"tShipSize", kTable},
                                                              {"bHighLight", kBoolean},
                                                              {"nFlashTime", kNumber},
                                                              {"nTimerTime", kNumber},
                                                              {"sLabelName", kString},
                                                              {"bKinectMode", kBoolean},
                                                              {"nFadeFactor", kNumber},
                                                              {"bInitialized", kBoolean},
                                                              {"nFlashFactor", kNumber},
                                                              {"hObjectToWarn", kObject},
                                                              {"sHandleToCall", kString},
                                                              {"sAIModelToWarn", kString},
                                                              {"nFadeInDuration", kNumber},
                                                              {"nTimeShowResult", kNumber},
                                                              {"nTimerCountdown", kNumber},
                                                              {"tBumpComponents", kTable},
                                                              {"tIdleComponents", kTable},
                                                              {"tLightDataFlash", kTable},
                                                              {"nFadeOutDuration", kNumber},
                                                              {"tFlashComponents", kTable},
                                                              {"tTimerComponents", kTable},
                                                              {"nCurrentTimeKinect", kNumber},
                                                              {"tSelectedComponents", kTable},
                                                              {"sCompleteComponentPrefix", kString},
                                                              {"tLightDataFlashOnMouseOver", kTable},
                                                              {"nTimeBeforeValidationKinect", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(HUDInGameMiniGameBoat_PopUp)

// [SECTION] Functions

bool HUDInGameMiniGameBoat_PopUp::initPopUpComponents() {
    // Both lookups that can fail come before the first table.add, so a false return leaves the
    // component tables and the label name as they were.
    const AIVariable hUser = GetLinkedUser();
    const AIVariable prefixes =
        user.getAIVariable(hUser, S("HUDManagerInGameAI"), S("htHUDComponentPrefixByHUDPrefix"));
    if (!Exists(prefixes)) {
        return false;
    }
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
    // The same string is both the key into the prefix table and the first part of each tag, so the
    // two cannot disagree.
    const AIVariable hudPrefix = S(peltoSave::getSessionBool(running, S("bTabletMode")).IsTrue() ? "Hud" : "ShipStart");
    const AIVariable componentPrefix = hashtable.get(prefixes, hudPrefix);
    if (!Exists(componentPrefix)) {
        return false;
    }
    // With the prefix "ShipStart" and a component prefix "P", base is "ShipStart.P", and the idle
    // button's tag becomes "ShipStart.P_Button_Ship_Idle".
    const AIVariable base = AIVariable::Concat(Join(hudPrefix, "."), componentPrefix);
    const AIVariable inputs = user.getAIVariable(hUser, S("HUDInGame"), S("tPlayerInputType"));
    // The first entry of the input table decides the layout. Without a table the value is nil,
    // both input tests fail, and the mouse label is used without a button hint.
    const AIVariable first = Exists(inputs) ? table.getFirst(inputs) : kNil;
    const bool pad = IsNumber(first, peltoInput::kInputPad);
    // hint and light are assigned together or not at all, so the later test of hint covers both.
    // They stay null without a pad and for an OS type that neither branch lists.
    const char* hint = nullptr;
    const char* light = nullptr;
    if (pad) {
        const float os = korvaGame::getOSType().ToNumber();
        if (os == 13.0f) {
            hint = "_Container_Ship_PS3L2";
            light = "_Container_Ship_PS3L2Light";
        } else if (os == 5.0f || os == 1.0f || os == 3.0f) {
            hint = "_Container_Ship_XBOXLB";
            light = "_Container_Ship_XBOXLBLight";
        }
    }
    const AIVariable idle = GetVariable(S("tIdleComponents"));
    const AIVariable selected = GetVariable(S("tSelectedComponents"));
    const AIVariable timers = GetVariable(S("tTimerComponents"));
    table.add(idle, Join(base, "_Button_Ship_Idle"));
    table.add(idle, Join(base, "_Container_ShipTimer_Idle"));
    table.add(selected, Join(base, "_Button_Ship_Selected"));
    table.add(selected, Join(base, "_Container_ShipTimer_Selected"));
    // The timer table repeats the two ring tags, so that the countdown is drawn on both looks and
    // a change of highlight shows a ring that is already up to date.
    table.add(timers, Join(base, "_Container_ShipTimer_Selected"));
    table.add(timers, Join(base, "_Container_ShipTimer_Idle"));
    if (hint != nullptr) {
        // The hint belongs to both looks, so it sits in both tables; setHighLight depends on its
        // own order of calls to keep it visible.
        table.add(idle, Join(base, hint));
        table.add(selected, Join(base, hint));
        table.add(GetVariable(S("tFlashComponents")), Join(base, light));
    }
    SetVariable(S("bKinectMode"), B(!pad && IsNumber(first, peltoInput::kInputKinect)));
    SetVariable(S("sLabelName"), Join(base, pad ? "_Label_ShipPopupPad_Incoming" : "_Label_ShipPopupMouse_Incoming"));
    // onInitialize and onReset build further tags from this stored prefix instead of repeating the
    // lookup.
    SetVariable(S("sCompleteComponentPrefix"), base);
    return true;
}

void HUDInGameMiniGameBoat_PopUp::setHighLight(bool bFlag) {
    // Once bFadeIn is false the pop-up is on its way out, and a late hover event must not show
    // components again that the fade-out is about to hide.
    if (!GetVariable(S("bFadeIn")).IsTrue() || !GetVariable(S("bInitialized")).IsTrue()) {
        return;
    }
    SetVariable(S("bHighLight"), B(bFlag));
    const AIVariable idle = GetVariable(S("tIdleComponents"));
    const AIVariable selected = GetVariable(S("tSelectedComponents"));
    // Hiding comes before showing because the pad hint is in both tables: in the opposite order
    // the hint would be shown and then hidden again.
    SetAllVisible(GetLinkedUser(), bFlag ? idle : selected, false);
    SetAllVisible(GetLinkedUser(), bFlag ? selected : idle, true);
}

void HUDInGameMiniGameBoat_PopUp::setPopUpOpacity(float nFactor) {
    if (!GetVariable(S("bInitialized")).IsTrue()) {
        return;
    }
    // Opacity is a whole number from 0 to 255 for the factors 0 to 1 that fade_onLoop passes: 0.5
    // gives 127.5, which is floored to 127.
    const AIVariable opacity = N(std::floor(nFactor * 255.0f));
    const AIVariable hUser = GetLinkedUser();
    const auto set = [&](const AIVariable& c, const AIVariable&) { hud.setComponentOpacity(c, opacity); };
    // Both looks get the same opacity, including the hidden one, so a highlight change in the
    // middle of a fade causes no jump in brightness.
    EachComponent(hUser, GetVariable(S("tSelectedComponents")), set);
    EachComponent(hUser, GetVariable(S("tIdleComponents")), set);
    const AIVariable label = hud.getComponent(hUser, GetVariable(S("sLabelName")));
    if (Exists(label)) {
        hud.setComponentOpacity(label, opacity);
    }
}

void HUDInGameMiniGameBoat_PopUp::setFlashing(bool bFlag) {
    // The table is read by position: 0 is the lower level, 1 the upper level and 2 the period.
    const AIVariable data = GetVariable(S("tLightDataFlash"));
    const float low = table.getAt(data, N(0.0f)).ToNumber();
    const float high = table.getAt(data, N(1.0f)).ToNumber();
    const float period = table.getAt(data, N(2.0f)).ToNumber();
    const AIVariable hUser = GetLinkedUser();
    EachComponent(hUser, GetVariable(S("tFlashComponents")), [&](const AIVariable& c, const AIVariable& tag) {
        hud.setComponentVisible(c, B(bFlag));
        if (bFlag) {
            // The animation is given the inverse of the period, so a period of 0.5 is passed as 2.
            // The tag identifies the component, and the stop event below uses the same tag to end
            // this animation.
            user.sendEvent(hUser, S(kFactory), S("onLaunchHUDAnimationSinusoidalFade"), tag, kNil, N(0.0f), B(true),
                           N(0.0f), N(1.0f / period), B(true), N(low * 256.0f), N(high * 256.0f));
        } else {
            user.sendEvent(hUser, S(kFactory), S("onStopHUDAnimation"), tag);
        }
    });
}

bool HUDInGameMiniGameBoat_PopUp::updatePopUpTimer() {
    // A Kinect hover stops the clock, so the countdown cannot run out while the player is holding
    // the cursor over the button to validate it. With other inputs the highlight has no effect on
    // the time.
    const bool hovered = GetVariable(S("bKinectMode")).IsTrue() && GetVariable(S("bHighLight")).IsTrue();
    const AIVariable main = user.getAIState(FirstUser(), S("MainAI"));
    const bool paused = main.type == AIVariable::kTypeString && main == "Paused";
    float time = GetVariable(S("nTimerTime")).ToNumber();
    // Only the advance is skipped while hovered or paused. The ring is still drawn below from the
    // stored time, and the result is still worked out.
    if (!hovered && !paused) {
        time += OVXX::application.getLastFrameTime().ToNumber();
        SetVariable(S("nTimerTime"), N(time));
    }
    const float countdown = GetVariable(S("nTimerCountdown")).ToNumber();
    const float ratio = time / countdown;
    const AIVariable hUser = GetLinkedUser();
    const AIVariable timers = GetVariable(S("tTimerComponents"));
    // A ratio that is not a number (a countdown of 0 or NaN) fails the
    // test: the countdown is over and no angle is drawn.
    if (ratio < 1.0f) {
        // The start angle stays at 90, so the ring is a full turn at ratio 0 and shrinks to
        // nothing as the end angle nears 90. For example, 5 of 20 seconds gives 0.25 and an end
        // angle of -270 + 0.25 * 360 = -180.
        const AIVariable angle = OVXX::math.interpolate(N(-270.0f), N(90.0f), N(ratio));
        EachComponent(hUser, timers, [&](const AIVariable& c, const AIVariable&) {
            // This is reached with a negative countdown, whose ratio is below 1: the rings are
            // hidden and the function keeps returning false, so the pop-up waits for a click
            // without a time limit.
            if (countdown <= 0.0f) {
                hud.setComponentVisible(c, B(false));
            } else {
                hud.setComponentShapeEllipseEndAngle(c, angle);
            }
        });
        return false;
    }
    // The rings are hidden as soon as the time is up, while the rest of the button goes through
    // the fade-out.
    SetAllVisible(hUser, timers, false);
    return true;
}

void HUDInGameMiniGameBoat_PopUp::updateKinectValidation() {
    const AIVariable feedback =
        hud.getComponent(GetLinkedUser(), S("HUDCursorPlayer1.Indication_Kinect_Common_Feedback"));
    const AIVariable cursor = hud.getComponent(FirstUser(), S("HUDCursorPlayer1.Cursor"));
    const OVXX::AIResults<2> at = hud.getComponentPosition(cursor);
    // The feedback ring is moved to the cursor each frame, so it follows the hand while the hover
    // time builds up.
    hud.setComponentPosition(feedback, at[0], at[1]);
    // The sum starts from 0 for a new hover because displayHover clears it on entering and on
    // leaving.
    const float time =
        GetVariable(S("nCurrentTimeKinect")).ToNumber() + OVXX::application.getLastFrameTime().ToNumber();
    SetVariable(S("nCurrentTimeKinect"), N(time));
    const float limit = GetVariable(S("nTimeBeforeValidationKinect")).ToNumber();
    const float ratio = time / limit;
    hud.setComponentShapeEllipseStartAngle(feedback, N(90.0f));
    // The ring grows from nothing to a full turn: 0.5 of a limit of 2 gives a ratio of 0.25 and an
    // end angle of 90 - 90 = 0. The test on ratio also turns a value that is not a number into 0.
    hud.setComponentShapeEllipseEndAngle(feedback, N(90.0f - 360.0f * (ratio > 0.0f ? ratio : 0.0f)));
    // The extra 0.1 lets the ring be seen closed before the click is sent. onButtonClicked then
    // makes the same checks as for a real click.
    if (time >= limit + 0.1f) {
        SendEvent(S("onButtonClicked"));
    }
}

void HUDInGameMiniGameBoat_PopUp::notifyPopUpResult() {
    const float time = GetVariable(S("nTimerTime")).ToNumber();
    const float countdown = GetVariable(S("nTimerCountdown")).ToNumber();
    // A countdown of 0 or less means no time limit, so the answer counts as in time. Otherwise the
    // limit itself is late: 9.9 of 10 is in time, 10 of 10 is not.
    const bool inTime = time < countdown || countdown <= 0.0f;
    const AIVariable target = GetVariable(S("hObjectToWarn"));
    const AIVariable model = GetVariable(S("sAIModelToWarn"));
    const AIVariable handler = GetVariable(S("sHandleToCall"));
    // An empty string counts as unset just like nil, so a caller can leave out the callback either
    // way. All three parts are needed before the event is sent.
    const auto set = [](const AIVariable& v) { return Exists(v) && !(v.type == AIVariable::kTypeString && v == ""); };
    if (set(target) && set(model) && set(handler)) {
        OVXX::object.sendEvent(target, model, handler, B(inTime));
    }
    // The challenge is told about a late answer even when no callback was given.
    if (!inTime) {
        user.sendEvent(FirstUser(), S("ChallengeAI"), S("onUpdateChallenge"), S("ignoreBoats"), N(1.0f));
    }
}

void HUDInGameMiniGameBoat_PopUp::displayHover(bool bShow) {
    SetVariable(S("nCurrentTimeKinect"), N(0.0f));
    // The hover feedback event goes to the user at index 1, whereas the cursor component is looked
    // up on the user at index 0.
    user.sendEvent(OVXX::application.getUserAt(N(1.0f)), S("InGameCursorAI"), S("onDisplayHover"), B(bShow));
}

// [SECTION] States

int HUDInGameMiniGameBoat_PopUp::fade_onEnter() {
    const AIVariable label = hud.getComponent(GetLinkedUser(), GetVariable(S("sLabelName")));
    // fade_onLeave does not hide the label, but another animation may have changed it, so it is
    // made visible again at the start of a fade.
    if (Exists(label)) {
        hud.setComponentVisible(label, B(true));
    }
    return 0;
}

int HUDInGameMiniGameBoat_PopUp::fade_onLoop() {
    const float dt = OVXX::application.getLastFrameTime().ToNumber();
    float factor = GetVariable(S("nFadeFactor")).ToNumber();
    if (GetVariable(S("bFadeIn")).IsTrue()) {
        // The step is the share of the duration that this frame covers: 0.02 of a duration of 0.5
        // adds 0.04. The factor is kept between fades, so a fade that is turned round continues
        // from the current opacity.
        factor += dt / GetVariable(S("nFadeInDuration")).ToNumber();
        if (factor > 1.0f) {
            factor = 1.0f;
            SendStateChange(S("flashing"));
        }
        // The countdown already runs during the fade-in. Its result can be ignored here, because
        // the stored time stays past the limit and flashing_onLoop finds the same result on its
        // first pass.
        updatePopUpTimer();
    } else {
        factor -= dt / GetVariable(S("nFadeOutDuration")).ToNumber();
        if (factor < 0.0f) {
            factor = 0.0f;
            SendStateChange(S("idle"));
        }
    }
    SetVariable(S("nFadeFactor"), N(factor));
    // This also runs in the frame that asks for the next state, so the clamped end value of 0 or 1
    // reaches the components.
    setPopUpOpacity(factor);
    return 0;
}

int HUDInGameMiniGameBoat_PopUp::fade_onLeave() {
    // After a fade-in the button has to stay on screen, so only a fade-out hides the components.
    // The label is left visible at opacity 0, ready for onResult.
    if (!GetVariable(S("bFadeIn")).IsTrue()) {
        SetAllVisible(GetLinkedUser(), GetVariable(S("tSelectedComponents")), false);
        SetAllVisible(GetLinkedUser(), GetVariable(S("tIdleComponents")), false);
    }
    return 0;
}

int HUDInGameMiniGameBoat_PopUp::idle_onEnter() {
    return 0;
}

int HUDInGameMiniGameBoat_PopUp::idle_onLoop() {
    return 0;
}

int HUDInGameMiniGameBoat_PopUp::idle_onLeave() {
    return 0;
}

int HUDInGameMiniGameBoat_PopUp::flashing_onEnter() {
    // The lights flash only while the pop-up waits for an answer; leaving the state by a click, a
    // timeout, a stop or a reset ends them in flashing_onLeave.
    setFlashing(true);
    return 0;
}

int HUDInGameMiniGameBoat_PopUp::flashing_onLoop() {
    if (GetVariable(S("bKinectMode")).IsTrue() && GetVariable(S("bHighLight")).IsTrue()) {
        updateKinectValidation();
    }
    if (updatePopUpTimer()) {
        // bFadeIn has to be false before the fade state runs, or the pop-up would fade in again.
        // It also makes setHighLight ignore hover events from here on.
        SetVariable(S("bFadeIn"), B(false));
        notifyPopUpResult();
        SendStateChange(S("fade"));
    }
    return 0;
}

int HUDInGameMiniGameBoat_PopUp::flashing_onLeave() {
    setFlashing(false);
    return 0;
}

// [SECTION] Handlers

int HUDInGameMiniGameBoat_PopUp::onStop(int, const AIVariable*) {
    // Clearing the flag makes the display, hover and click handlers return early until
    // onInitialize succeeds again.
    SetVariable(S("bInitialized"), B(false));
    SendStateChange(S("idle"));
    return 0;
}

int HUDInGameMiniGameBoat_PopUp::onResult(int argumentCount, const AIVariable* arguments) {
    const AIVariable initialized = GetVariable(S("bInitialized"));
    // Only an explicit false stops the result. A value that is not a boolean passes this test,
    // unlike the IsTrue tests in the hover handlers.
    if (initialized.type == AIVariable::kTypeBoolean && !initialized.IsTrue()) {
        return 0;
    }
    const AIVariable sLabel = GetVariable(S("sLabelName"));
    const AIVariable u = GetLinkedUser();
    const AIVariable label = hud.getComponent(u, sLabel);
    if (Exists(label)) {
        // The fade-out left the label at opacity 0, so it is set back to full before the result
        // text is shown.
        hud.setComponentOpacity(label, N(255.0f));
        hud.setComponentVisible(label, B(true));
        hud.setLabelText(label, peltoTools::getLocalizedText(Arg(argumentCount, arguments, 0)));
    }
    // The fade from 255 to 0 is posted with the display time as its delay, so the text stands at
    // full opacity until then.
    OVXX::user.postEvent(u, GetVariable(S("nTimeShowResult")), S("HUDAnimationFactory"), S("onLaunchHUDAnimationFade"),
                         sLabel, kNil, N(1.0f), B(false), N(255.0f), N(0.0f));
    return 0;
}

int HUDInGameMiniGameBoat_PopUp::onReset(int, const AIVariable*) {
    SendStateChange(S("idle"));
    const AIVariable hUser = GetLinkedUser();
    // The components are hidden here as well, since fade_onLeave skips them when the reset
    // interrupts a fade-in or the waiting state.
    SetAllVisible(hUser, GetVariable(S("tSelectedComponents")), false);
    SetAllVisible(hUser, GetVariable(S("tIdleComponents")), false);
    const AIVariable label = hud.getComponent(hUser, GetVariable(S("sLabelName")));
    if (Exists(label)) {
        hud.setLabelText(label, S(""));
    }
    const AIVariable base = GetVariable(S("sCompleteComponentPrefix"));
    // These two tags are the ones onInitialize sets shaking, so their animations are ended here.
    user.sendEvent(FirstUser(), S(kFactory), S("onStopHUDAnimation"), Join(base, "_Container_ShipTimer_Idle"));
    user.sendEvent(FirstUser(), S(kFactory), S("onStopHUDAnimation"), Join(base, "_Button_Ship_Idle"));
    return 0;
}

int HUDInGameMiniGameBoat_PopUp::onMouseExit(int, const AIVariable*) {
    OVXX::log.message(S("HUDInGameMiniGameBoat_PopUp onMouseExit"));
    if (!GetVariable(S("bInitialized")).IsTrue()) {
        return 0;
    }
    setHighLight(false);
    if (GetVariable(S("bKinectMode")).IsTrue()) {
        // Besides hiding the feedback this clears the hover time, so coming back to the button
        // starts the validation again from 0.
        displayHover(false);
    }
    return 0;
}

int HUDInGameMiniGameBoat_PopUp::onInitialize(int, const AIVariable*) {
    const bool found = initPopUpComponents();
    // The flag follows the lookup at once, and the checks below can still withdraw it when a ring
    // is missing.
    SetVariable(S("bInitialized"), B(found));
    if (!found) {
        return 0;
    }
    const AIVariable hUser = GetLinkedUser();
    const AIVariable base = GetVariable(S("sCompleteComponentPrefix"));
    const AIVariable idleTimer = Join(base, "_Container_ShipTimer_Idle");
    const AIVariable idleRing = hud.getComponent(hUser, idleTimer);
    if (!Exists(idleRing)) {
        SetVariable(S("bInitialized"), B(false));
        return 0;
    }
    // From 90 down to -270 is a full turn, the same picture that updatePopUpTimer draws at ratio
    // 0.
    hud.setComponentShapeEllipseStartAngle(idleRing, N(90.0f));
    hud.setComponentShapeEllipseEndAngle(idleRing, N(-270.0f));
    const AIVariable selectedRing = hud.getComponent(hUser, Join(base, "_Container_ShipTimer_Selected"));
    if (Exists(selectedRing)) {
        hud.setComponentShapeEllipseStartAngle(selectedRing, N(90.0f));
        hud.setComponentShapeEllipseEndAngle(selectedRing, N(-270.0f));
    } else {
        const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
        // The selected ring may be missing in tablet mode, where the idle ring is enough. In the
        // other mode its absence makes the whole initialisation fail.
        if (!peltoSave::getSessionBool(running, S("bTabletMode")).IsTrue()) {
            SetVariable(S("bInitialized"), B(false));
            return 0;
        }
    }
    const AIVariable button = Join(base, "_Button_Ship_Idle");
    // The stop events are immediate and the starts below are posted, so an old animation on a tag
    // is ended before the new one begins.
    user.sendEventImmediate(FirstUser(), S(kFactory), S("onStopHUDAnimation"), idleTimer);
    user.sendEventImmediate(FirstUser(), S(kFactory), S("onStopHUDAnimation"), button);
    for (const AIVariable& tag : {idleTimer, button}) {
        user.postEvent(FirstUser(), N(0.0f), S(kFactory), S("onLaunchHUDAnimationSinusoidalShake"), tag, S(kModel),
                       N(1.2f), N(1.5f), N(5.0f), N(20.0f), N(0.1f), B(true), B(true));
    }
    return 0;
}

int HUDInGameMiniGameBoat_PopUp::onMouseEnter(int, const AIVariable*) {
    OVXX::log.message(S("HUDInGameMiniGameBoat_PopUp onMouseEnter"));
    if (!GetVariable(S("bInitialized")).IsTrue()) {
        return 0;
    }
    setHighLight(true);
    // The input is read again on hover, because the player may have changed device since
    // initPopUpComponents set the mode. The hover timer and the stopped countdown both follow the
    // new value.
    const bool kinect = IsNumber(korvaGame::getPlayerInput(N(0.0f))[0], peltoInput::kInputKinect);
    SetVariable(S("bKinectMode"), B(kinect));
    OVXX::log.warning(S("[HUD] : Kinect mini game Boat : "), S(kinect ? "true" : "false"));
    if (kinect) {
        displayHover(true);
    }
    return 0;
}

int HUDInGameMiniGameBoat_PopUp::onDisplayPopUp(int argumentCount, const AIVariable* arguments) {
    OVXX::log.message(S("onDisplayPopUp"));
    if (!GetVariable(S("bInitialized")).IsTrue()) {
        return 0;
    }
    // The argument order is text, countdown, object, model, handler. The last three are kept until
    // notifyPopUpResult sends the callback.
    SetVariable(S("nTimerCountdown"), Arg(argumentCount, arguments, 1));
    SetVariable(S("hObjectToWarn"), Arg(argumentCount, arguments, 2));
    SetVariable(S("sAIModelToWarn"), Arg(argumentCount, arguments, 3));
    SetVariable(S("sHandleToCall"), Arg(argumentCount, arguments, 4));
    SetVariable(S("nTimerTime"), N(0.0f));
    // bFadeIn must be set before setHighLight, which returns at once while it is false and would
    // then leave the idle look hidden.
    SetVariable(S("bFadeIn"), B(true));
    setHighLight(false);
    const AIVariable label = hud.getComponent(GetLinkedUser(), GetVariable(S("sLabelName")));
    if (Exists(label)) {
        hud.setLabelText(label, peltoTools::getLocalizedText(Arg(argumentCount, arguments, 0)));
    }
    SendStateChange(S("fade"));
    user.sendEvent(FirstUser(), S("HUDTipsTutoManager"), S("onChangeGameState"), N(3.0f));
    return 0;
}

int HUDInGameMiniGameBoat_PopUp::onButtonClicked(int, const AIVariable*) {
    const AIVariable state = user.getAIState(GetLinkedUser(), S(kModel));
    // The fade state is accepted too, so a player can answer before the fade-in has finished. Idle
    // and a state that is not a string are refused.
    const bool waiting = state.type == AIVariable::kTypeString && (state == "flashing" || state == "fade");
    const AIVariable initialized = GetVariable(S("bInitialized"));
    if (!waiting || (initialized.type == AIVariable::kTypeBoolean && !initialized.IsTrue())) {
        return 0;
    }
    // With this input a click counts only while the pointer is on the button, which bHighLight
    // records.
    if (IsNumber(korvaGame::getPlayerInput(N(0.0f))[0], peltoInput::kInputPSMove) &&
        !GetVariable(S("bHighLight")).IsTrue()) {
        return 0;
    }
    // The result is worked out from the time reached so far, before the pop-up turns to its
    // fade-out.
    notifyPopUpResult();
    SetVariable(S("bFadeIn"), B(false));
    SendStateChange(S("fade"));
    if (GetVariable(S("bKinectMode")).IsTrue()) {
        displayHover(false);
    }
    return 0;
}
