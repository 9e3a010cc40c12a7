// HUDAnimation: the fifteen kinds of HUD component animation.
//
// [SECTION] Helpers
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] Opacity and colour
// [SECTION] Size, rotation and position
// [SECTION] Counters, sprites and clips
// [SECTION] Handlers

#include "hud/HUDAnimation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::animation;
using OVXX::application;
using OVXX::B;
using OVXX::hud;
using OVXX::N;
using OVXX::S;
using OVXX::table;
using OVXX::user;

namespace {

using namespace model_helpers;

// [SECTION] Helpers

constexpr float kPi = 3.1415927f;
// The curves in the state functions are worked out in degrees, while std::cos and std::sin take
// radians, so an angle is multiplied by this factor as it goes in: 180 becomes 3.1415927.
constexpr float kDegrees = kPi / 180.0f;
// Origin values as they are passed to and compared with the HUD's. The value -1 is used beside
// them as the mark for "no origin stored", so neither constant may take it.
constexpr float kOriginCentre = 0.0f;
constexpr float kOriginTopLeft = 5.0f;

// Nil and boolean false count as missing. The number 0 and an empty string exist, so a colour
// channel or a loop frequency given as 0 is kept as 0 and does not fall back to the default.
bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil && !(value.type == AIVariable::kTypeBoolean && !value.IsTrue());
}

// Nil or false.
bool Missing(const AIVariable& value) {
    return !Exists(value);
}

// A number, 0 for anything else (nil reads as 0).
float Number(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber ? value.GetNumber() : 0.0f;
}

// The comparison is exact, with no tolerance. A nil is not equal to 0 here, although Number reads
// it as 0, so the two helpers cannot be swapped.
bool IsNumber(const AIVariable& value, float number) {
    return value.type == AIVariable::kTypeNumber && value.GetNumber() == number;
}

// A number is not formatted: whatever is not a string gives an empty text.
std::string Text(const AIVariable& value) {
    return value.type == AIVariable::kTypeString ? std::string(value.ToString()) : std::string();
}

bool Finite(float a) {
    return std::isfinite(a);
}

// from + (to - from) * factor, the factor clamped to 0 to 1.
float Interpolate(float from, float to, float factor) {
    // A NaN factor is handed back as it is, for the setters to drop. It can come from a loop
    // frequency of 0, which makes the angle infinite and its cosine NaN.
    if (std::isnan(factor)) {
        return factor;
    }
    // The range may run downward: from 255 to 0 with a factor of 0.25 gives 255 - 255 * 0.25 =
    // 191.25. A factor above 1 gives the end value itself, so a late frame does not overshoot.
    return from + (to - from) * std::clamp(factor, 0.0f, 1.0f);
}

// The HUD setters: a non-finite value never reaches the HUD.
void SetOpacity(const AIVariable& c, float opacity) {
    // A skipped write leaves the component with the value it had. The states divide by durations
    // that may be 0, so infinities and NaN do turn up, and testing here keeps that check out of
    // the state functions.
    if (Finite(opacity)) {
        hud.setComponentOpacity(c, N(opacity));
    }
}
// Both coordinates must be finite. One bad axis holds back the whole move, so the component does
// not jump along the other axis alone.
void SetPosition(const AIVariable& c, float x, float y) {
    if (Finite(x) && Finite(y)) {
        hud.setComponentPosition(c, N(x), N(y));
    }
}
void SetSize(const AIVariable& c, float w, float h) {
    if (Finite(w) && Finite(h)) {
        hud.setComponentSize(c, N(w), N(h));
    }
}
// As with the position, one bad channel drops the whole colour and the former one stays.
void SetColor(const AIVariable& c, float r, float g, float b, float a) {
    if (Finite(r) && Finite(g) && Finite(b) && Finite(a)) {
        hud.setComponentForegroundColor(c, N(r), N(g), N(b), N(a));
    }
}
void SetRotation(const AIVariable& c, float degrees) {
    if (Finite(degrees)) {
        hud.setComponentRotation(c, N(degrees));
    }
}
void SetProgress(const AIVariable& c, float value) {
    if (Finite(value)) {
        hud.setProgressValue(c, N(value));
    }
}

// Holds x and y for a position, width and height for a size, in that order.
struct Pair {
    float a = 0.0f;
    float b = 0.0f;
};

// A result that is not a number becomes 0, so the arithmetic done on the pair stays defined.
Pair Position(const AIVariable& c) {
    const OVXX::AIResults<2> r = hud.getComponentPosition(c);
    return {Number(r[0]), Number(r[1])};
}
Pair Size(const AIVariable& c) {
    const OVXX::AIResults<2> r = hud.getComponentSize(c);
    return {Number(r[0]), Number(r[1])};
}

// Alpha is left out on purpose of the type: SetColor takes it apart, as blinking and interpolating
// pass nOpacity while the sinusoidal change passes 255.
struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// The index "from" picks the first of three neighbouring entries. tChangeColor holds two colours
// in a row, the start at 0 to 2 and the target at 3 to 5, so it is read with 0 and with 3.
Colour ReadColour(const AIVariable& t, int from = 0) {
    const auto items = table.getRangeAt(t, N(static_cast<float>(from)), N(3.0f));
    return {Number(items[0]), Number(items[1]), Number(items[2])};
}

// Overwrites entries 0 to 2 in place. Callers pass the table they got from GetVariable, and the
// states read the new colour from the same variable without a SetVariable in between.
void WriteColour(const AIVariable& t, const AIVariable& r, const AIVariable& g, const AIVariable& b) {
    table.setRangeAt(t, N(0.0f), r, g, b);
}

// Truncated toward zero, saturated, as "%d" shows it.
std::string Whole(float value) {
    return std::to_string(SaturateCast<i32>(value));
}

// The log calls pass the component's tag as a further argument after these texts.
constexpr const char* kSinusoidalFadeMissing =
    "HUDAnimation.SinusoidalFade_onLoop: could not find current component. Something really bad is happening here.";
constexpr const char* kChangeColorLoopMissing =
    "HUDAnimation.SinusoidalChangeColor_onLoop: could not find current component. Something really bad is happening "
    "here.";
constexpr const char* kChangeColorLeaveMissing =
    "HUDAnimation.SinusoidalChangeColor_onLeave: could not find current component. Something really bad is "
    "happening here.";

}  // namespace

// [SECTION] Tables

#define HUDANIMATION_STATE(name) OVXX_STATE_ENTRY(HUDAnimation, name)

// The strings given to SendStateChange must match names in this table. The entries run from the
// shortest name to the longest, and the one with an empty name and null functions ends the list.
const OVXX::StateDescriptor* HUDAnimation::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {HUDANIMATION_STATE(Fade),
                                                        HUDANIMATION_STATE(idle),
                                                        HUDANIMATION_STATE(Scale),
                                                        HUDANIMATION_STATE(Rotate),
                                                        HUDANIMATION_STATE(Translate),
                                                        HUDANIMATION_STATE(AnimationClip),
                                                        HUDANIMATION_STATE(BlinkWithColor),
                                                        HUDANIMATION_STATE(IncrementScore),
                                                        HUDANIMATION_STATE(SinusoidalFade),
                                                        HUDANIMATION_STATE(SpriteAnimated),
                                                        HUDANIMATION_STATE(SinusoidalScale),
                                                        HUDANIMATION_STATE(SinusoidalShake),
                                                        HUDANIMATION_STATE(InterpolateColor),
                                                        HUDANIMATION_STATE(UpdateProgressBar),
                                                        HUDANIMATION_STATE(KorvaAnimationMana),
                                                        HUDANIMATION_STATE(SinusoidalChangeColor),
                                                        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

#undef HUDANIMATION_STATE

#define HUDANIMATION_HANDLER(name) OVXX_HANDLER_ENTRY(HUDAnimation, name)

// Same layout as the state table: rising name length and an empty name at the end. An onStart
// handler stores its arguments in the model variables and then asks for the state that plays them;
// onStopAnimation asks for idle.
const OVXX::HandlerDescriptor* HUDAnimation::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {HUDANIMATION_HANDLER(onStartFade),
                                                            HUDANIMATION_HANDLER(onStartScale),
                                                            HUDANIMATION_HANDLER(onStartRotate),
                                                            HUDANIMATION_HANDLER(onStopAnimation),
                                                            HUDANIMATION_HANDLER(onStartKorvaMana),
                                                            HUDANIMATION_HANDLER(onStartTranslation),
                                                            HUDANIMATION_HANDLER(onStartAnimatedSprite),
                                                            HUDANIMATION_HANDLER(onStartBlinkWithColor),
                                                            HUDANIMATION_HANDLER(onStartIncrementScore),
                                                            HUDANIMATION_HANDLER(onStartSinusoidalFade),
                                                            HUDANIMATION_HANDLER(onStartSinusoidalScale),
                                                            HUDANIMATION_HANDLER(onStartSinusoidalShake),
                                                            HUDANIMATION_HANDLER(onStartInterpolateColor),
                                                            HUDANIMATION_HANDLER(onStartProgressBarUpdate),
                                                            HUDANIMATION_HANDLER(onStartAnimationWithAnimClip),
                                                            HUDANIMATION_HANDLER(onStartSinusoidalColorChange),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef HUDANIMATION_HANDLER

// These variables are the memory between handlers, enter, loop and leave functions, and several
// animations share them: nAimValueX is a size factor for a scale and a position for a translation.
// They are reached by string, so a misspelt name still compiles.
const OVXX::VariableDescriptor* HUDAnimation::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bFade", kBoolean},
                                                              {"bLoop", kBoolean},
                                                              {"bReset", kBoolean},
                                                              {"bBlinked", kBoolean},
                                                              {"nFadeMax", kNumber},
                                                              {"nFadeMin", kNumber},
                                                              {"nOpacity", kNumber},
                                                              {"bLoopFade", kBoolean},
                                                              {"nNewScore", kNumber},
                                                              {"nOldScore", kNumber},
                                                              {"nRotation", kNumber},
                                                              {"bLoopScale", kBoolean},
                                                              {"nAimValueX", kNumber},
                                                              {"nAimValueY", kNumber},
                                                              {"nSpeedFade", kNumber},
                                                              {"nLoopFactor", kNumber},
                                                              {"tBlinkColor", kTable},
                                                              {"nCurrentClip", kNumber},
                                                              {"nScaleFactor", kNumber},
                                                              {"nSpeedScaleX", kNumber},
                                                              {"nSpeedScaleY", kNumber},
                                                              {"nTranslation", kNumber},
                                                              {"tChangeColor", kTable},
                                                              {"bLoopRotation", kBoolean},
                                                              {"nTimeDuration", kNumber},
                                                              {"nClipLastFrame", kNumber},
                                                              {"nCumulateScore", kNumber},
                                                              {"bAddictiveValue", kBoolean},
                                                              {"nShakeAmplitude", kNumber},
                                                              {"nDeltaAngleValue", kNumber},
                                                              {"nFrequencyOfLoop", kNumber},
                                                              {"nWidthBeforeAnim", kNumber},
                                                              {"sIncrementPrefix", kString},
                                                              {"sIncrementSuffix", kString},
                                                              {"tLastVectorValue", kTable},
                                                              {"kScaleAnchorValue", kNumber},
                                                              {"nFrequencyOfBlink", kNumber},
                                                              {"nHeightBeforeAnim", kNumber},
                                                              {"nInitialPositionX", kNumber},
                                                              {"nInitialPositionY", kNumber},
                                                              {"sCurrentComponent", kString},
                                                              {"tInterpolateSpeed", kTable},
                                                              {"kOriginAnchorValue", kNumber},
                                                              {"nShakeAmortizement", kNumber},
                                                              {"nSpeedTranslationX", kNumber},
                                                              {"nSpeedTranslationY", kNumber},
                                                              {"tCurrentLabelColor", kTable},
                                                              {"sSecondComponentTag", kString},
                                                              {"nPositionXBeforeAnim", kNumber},
                                                              {"nPositionYBeforeAnim", kNumber},
                                                              {"nCurrentTimeAnimation", kNumber},
                                                              {"nCurrentTimeOfFrequency", kNumber},
                                                              {"tSinusoidalShakeProperties", kTable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(HUDAnimation)

// [SECTION] Model functions

float HUDAnimation::num(const char* variable) {
    // A variable holding nil or another type reads as 0, so a duration stored as nil makes a loop
    // that tests its time against it end on its first step.
    return Number(GetVariable(S(variable)));
}

// Stores the value unchecked; values from outside that could be infinite or NaN go through
// storeTime.
void HUDAnimation::setNum(const char* variable, float value) {
    SetVariable(S(variable), N(value));
}

// The component is looked up by its tag on each call and no handle is kept, so a state notices
// when its HUD instance has gone. True takes the player from peltoTools as the owner, false the
// application's user 0. Once sCurrentComponent has been cleared the tag is empty, so work on the
// component has to come first.
AIVariable HUDAnimation::component(bool fromPelto) {
    const AIVariable u = fromPelto ? peltoTools::getPlayer(N(0.0f)) : application.getUserAt(N(0.0f));
    return hud.getComponent(u, GetVariable(S("sCurrentComponent")));
}

// The message carries the linked object's id and no model variable, so it may be sent before or
// after resetAnimationValues. A handler that refuses to start must send it too, or the factory
// would not hear that the object is free.
void HUDAnimation::reportEnd() {
    const AIVariable id = OVXX::object.getIDString(GetLinkedObject());
    user.sendEvent(application.getUserAt(N(0.0f)), S("HUDAnimationFactory"), S("onAnimationEnd"), id);
}

// nFrequencyOfLoop is the time in seconds of half a swing, not a rate: with 0.5 the angle grows by
// 180 degrees in half a second and the curve is back at its start after one second.
float HUDAnimation::sinusoidAngle(float f) {
    // The first term is pi added to an angle in degrees, as the curve has it.
    return kPi + f * 180.0f / num("nFrequencyOfLoop");
}

// Maps the cosine from -1..1 to 0..1. At time 0 the angle is 3.14 degrees and the factor about
// 0.999; after one nFrequencyOfLoop it is about 0.001, and after two it is back at 0.999. The
// callers therefore begin near the "to" end of their range.
float HUDAnimation::sinusoidFactor(float f) {
    return (std::cos(sinusoidAngle(f) * kDegrees) + 1.0f) * 0.5f;
}

// An infinite or NaN duration would make the test "t >= duration" false for good and the animation
// would not end by itself. A nil is stored as it is and reads as 0 later. The handler name serves
// the log text.
void HUDAnimation::storeTime(const char* variable, const AIVariable& value, const char* handler) {
    if (value.type == AIVariable::kTypeNumber && !Finite(value.GetNumber())) {
        OVXX::log.warning(S("[HUD] HUDAnimation."), S(handler), S(": a non-finite "), S(variable), S(" is taken as 0"));
        setNum(variable, 0.0f);
        return;
    }
    SetVariable(S(variable), value);
}

// A frequency given wins; else the duration spread over the loop count.
void HUDAnimation::storeLoopFrequency(const AIVariable& frequency, float count) {
    // The duration must be stored before this runs, as it is read back here. With 2 seconds and a
    // count of 4 the half swing lasts 0.5 seconds. A count of 0 with a positive duration gives
    // infinity, for which the angle does not grow and the animation holds its first value.
    if (Missing(frequency)) {
        setNum("nFrequencyOfLoop", num("nTimeDuration") / count);
    } else {
        SetVariable(S("nFrequencyOfLoop"), frequency);
    }
}

// Takes the snapshot that restoreComponentValue writes back, so it must run before the animation
// changes the component. It also fills nOpacity, which blinking and interpolating pass as the
// alpha of their colours. The component is found through the peltoTools player. When it is missing
// the result is nil and the stored values stay untouched.
AIVariable HUDAnimation::saveComponentValue() {
    const AIVariable c = component(true);
    if (!Exists(c)) {
        OVXX::log.warning(
            S("HUDAnimation.saveComponentValue: could not find current component. Something really "
              "bad is happening here."));
        return OVXX::kNil;
    }
    const Pair position = Position(c);
    setNum("nPositionXBeforeAnim", position.a);
    setNum("nPositionYBeforeAnim", position.b);
    const Pair size = Size(c);
    setNum("nWidthBeforeAnim", size.a);
    setNum("nHeightBeforeAnim", size.b);
    SetVariable(S("kOriginAnchorValue"), hud.getComponentOrigin(c));
    SetVariable(S("nOpacity"), hud.getComponentOpacity(c));
    return c;
}

// Needs the values of saveComponentValue and the tag in sCurrentComponent, both of which
// resetAnimationValues clears, so the leave functions that restore do it before the reset. A
// component that is gone is passed over without a message.
void HUDAnimation::restoreComponentValue() {
    const AIVariable c = component();
    if (!Exists(c)) {
        return;
    }
    SetPosition(c, num("nPositionXBeforeAnim"), num("nPositionYBeforeAnim"));
    SetSize(c, num("nWidthBeforeAnim"), num("nHeightBeforeAnim"));
    SetOpacity(c, num("nOpacity"));
    const AIVariable origin = GetVariable(S("kOriginAnchorValue"));
    // An origin of -1 is the mark set by resetAnimationValues for "nothing stored"; it is not
    // passed on, and the top left origin is used in its place.
    hud.setComponentOrigin(c, IsNumber(origin, -1.0f) ? N(kOriginTopLeft) : origin);
}

void HUDAnimation::changeComponentOrigin(const AIVariable& hComponent, const AIVariable&,
                                         const AIVariable& kNewOrigin) {
    if (!Exists(hComponent)) {
        OVXX::log.error(S("[HUD] Error with the component : HUDAnimation.changeComponentOrigin"));
    }
    const Pair size = Size(hComponent);
    const Pair position = Position(hComponent);
    // The centre is the one origin handled, and the old position is taken as the top left corner.
    // A component at (10, 80) with size (20, 10) gets the position (20, 75), so it stays where it
    // is on the screen while its reference point moves. Another requested origin changes nothing.
    if (IsNumber(kNewOrigin, kOriginCentre)) {
        SetPosition(hComponent, position.a + size.a * 0.5f, position.b - size.b * 0.5f);
        hud.setComponentOrigin(hComponent, N(kOriginCentre));
    }
}

// Clears the shared variables so that the next animation does not inherit flags, times or sizes.
// The colour tables, the shake values and the second component's tag are not touched; the handlers
// and enter functions that use them write them anew.
void HUDAnimation::resetAnimationValues() {
    for (const char* name :
         {"bBlinked", "bFade", "bLoopFade", "bLoopRotation", "bLoopScale", "bReset", "bAddictiveValue", "bLoop"}) {
        SetVariable(S(name), B(false));
    }
    for (const char* name : {"nFadeMax",
                             "nFadeMin",
                             "nOpacity",
                             "nNewScore",
                             "nOldScore",
                             "nRotation",
                             "nAimValueX",
                             "nAimValueY",
                             "nSpeedFade",
                             "nCurrentClip",
                             "nScaleFactor",
                             "nSpeedScaleX",
                             "nSpeedScaleY",
                             "nTranslation",
                             "nTimeDuration",
                             "nClipLastFrame",
                             "nCumulateScore",
                             "nDeltaAngleValue",
                             "nFrequencyOfLoop",
                             "nWidthBeforeAnim",
                             "nFrequencyOfBlink",
                             "nHeightBeforeAnim",
                             "nSpeedTranslationX",
                             "nSpeedTranslationY",
                             "nPositionXBeforeAnim",
                             "nPositionYBeforeAnim",
                             "nCurrentTimeAnimation",
                             "nCurrentTimeOfFrequency"}) {
        setNum(name, 0.0f);
    }
    // These three do not rest at 0: the loop factor is a direction and has to start as +1, and 0
    // would be a real origin, the centre, so the anchors are set to -1.
    setNum("nLoopFactor", 1.0f);
    setNum("kScaleAnchorValue", -1.0f);
    setNum("kOriginAnchorValue", -1.0f);
    // With the tag emptied, component() no longer finds the animated component. A leave function
    // therefore has to finish its last write before it calls the reset.
    for (const char* name : {"sIncrementPrefix", "sIncrementSuffix", "sCurrentComponent"}) {
        SetVariable(S(name), S(""));
    }
}

// Screen pixels count downward from the top and HUD percentages upward from the bottom, so the
// second value is mirrored. In a viewport of 1280 by 720 the point (320, 180) becomes (25, 75).
// The caller has to make sure that neither viewport side is 0.
OVXX::AIResults<2> HUDAnimation::convertPixelsToPercent(const AIVariable& nX, const AIVariable& nZ) {
    const float width = Number(application.getCurrentUserViewportWidth());
    const float height = Number(application.getCurrentUserViewportHeight());
    OVXX::AIResults<2> results;
    results[0] = N(Number(nX) * 100.0f / width);
    results[1] = N(100.0f - Number(nZ) * 100.0f / height);
    return results;
}

// ---- idle ----

int HUDAnimation::idle_onEnter() {
    // Idle does no work of its own. The leave function of the state before has already reported
    // the end and cleaned up, and the next onStart handler leaves idle again.
    return 0;
}
int HUDAnimation::idle_onLoop() {
    return 0;
}
int HUDAnimation::idle_onLeave() {
    return 0;
}

// [SECTION] Opacity and colour

int HUDAnimation::Fade_onEnter() {
    // A rising fade starts from nFadeMin and a falling one from nFadeMax, whatever opacity the
    // component had before.
    const AIVariable c = component();
    const bool rising = GetVariable(S("bFade")).IsTrue();
    SetOpacity(c, rising ? num("nFadeMin") : num("nFadeMax"));
    // Opacity units per second: from 0 to 255 in 0.5 seconds is 510. With a duration of 0 the
    // speed is infinite, and the limit applied in the loop then takes the opacity to its end in
    // one step.
    setNum("nSpeedFade", (num("nFadeMax") - num("nFadeMin")) / num("nTimeDuration"));
    // This state counts its time down from the duration to 0, while most of the other states count
    // up from 0.
    setNum("nCurrentTimeAnimation", num("nTimeDuration"));
    return 0;
}

// Each step starts from the opacity read back from the HUD, not from a computed curve. The timer
// runs on even when the component is missing, so a fade without a loop still comes to its end.
int HUDAnimation::Fade_onLoop() {
    const float dt = Number(application.getLastFrameTime());
    const float t = num("nCurrentTimeAnimation") - dt;
    setNum("nCurrentTimeAnimation", t);
    const AIVariable c = component();
    const bool rising = GetVariable(S("bFade")).IsTrue();
    if (Exists(c)) {
        const float o = Number(hud.getComponentOpacity(c));
        const float step = dt * num("nSpeedFade");
        // Rounding goes in the direction of travel, so a step smaller than 1 still moves a whole
        // opacity: 100 with a step of 0.5 becomes 101. It also makes the fade run slightly ahead:
        // with a step of 8.5 the values go 0, 9, 18. The limit then holds it at the end until the
        // time is up.
        SetOpacity(c, rising ? std::min(std::ceil(o + step), num("nFadeMax"))
                             : std::max(std::floor(o - step), num("nFadeMin")));
    }
    if (t <= 0.0f) {
        // A looping fade stays in this state: the direction is turned and the timer refilled, and
        // the opacity goes on from where it stands. It ends when onStopAnimation asks for idle.
        if (GetVariable(S("bLoopFade")).IsTrue()) {
            SetVariable(S("bFade"), B(!rising));
            setNum("nCurrentTimeAnimation", num("nTimeDuration"));
        } else {
            SendStateChange(S("idle"));
        }
    }
    return 0;
}

// Runs at the natural end and also when onStopAnimation cuts the fade short, so a stopped fade
// does not stay half transparent: a rising one lands on 255 and a falling one on 0. The write
// needs bFade and the tag, so it comes before the reset.
int HUDAnimation::Fade_onLeave() {
    SetOpacity(component(), GetVariable(S("bFade")).IsTrue() ? 255.0f : 0.0f);
    reportEnd();
    resetAnimationValues();
    return 0;
}

int HUDAnimation::SinusoidalFade_onEnter() {
    // The snapshot is taken through the player, while the loop looks the component up through user
    // 0.
    const AIVariable c = saveComponentValue();
    setNum("nCurrentTimeAnimation", 0.0f);
    // Two clocks start together: nCurrentTimeAnimation is compared with the duration and
    // nCurrentTimeOfFrequency drives the angle of the curve.
    setNum("nCurrentTimeOfFrequency", 0.0f);
    if (Exists(c)) {
        SetOpacity(c, GetVariable(S("bFade")).IsTrue() ? num("nFadeMin") : num("nFadeMax"));
    }
    return 0;
}

int HUDAnimation::SinusoidalFade_onLoop() {
    float dt = Number(application.getLastFrameTime());
    float t = num("nCurrentTimeAnimation") + dt;
    const float duration = num("nTimeDuration");
    // The last step is cut to what is left, so the curve ends exactly at the duration: at 0.98 of
    // 1 second a frame of 0.05 counts as 0.02. Without this a long frame would carry the opacity
    // past the end of the swing. The rest of the function still runs after the state change is
    // asked for and writes that last opacity.
    if (!GetVariable(S("bLoop")).IsTrue() && t >= duration) {
        dt = duration - num("nCurrentTimeAnimation");
        t = duration;
        SendStateChange(S("idle"));
    }
    setNum("nCurrentTimeAnimation", t);
    const float f = num("nCurrentTimeOfFrequency") + dt;
    const AIVariable c = component();
    if (Exists(c)) {
        // The factor starts near 1, so the fade begins at nFadeMax and reaches nFadeMin after half
        // a swing. With nFadeMax 0 and nFadeMin 255, as the handler sets them for a rising fade,
        // the opacity goes from about 0.2 to about 254.8.
        SetOpacity(c, Interpolate(num("nFadeMin"), num("nFadeMax"), sinusoidFactor(f)));
    } else {
        // A component gone (its HUD destroyed) ends the animation: a looping
        // one would warn every frame for good.
        OVXX::log.warning(S(kSinusoidalFadeMissing), GetVariable(S("sCurrentComponent")));
        SendStateChange(S("idle"));
    }
    setNum("nCurrentTimeOfFrequency", f);
    return 0;
}

// The opacity stays as the loop left it; the snapshot taken on entering is not written back.
int HUDAnimation::SinusoidalFade_onLeave() {
    reportEnd();
    resetAnimationValues();
    return 0;
}

int HUDAnimation::KorvaAnimationMana_onEnter() {
    setNum("nCurrentTimeAnimation", 0.0f);
    return 0;
}

int HUDAnimation::KorvaAnimationMana_onLoop() {
    const float t = num("nCurrentTimeAnimation") + Number(application.getLastFrameTime());
    setNum("nCurrentTimeAnimation", t);
    // The cosine swings the opacity between 254 and 0, starting at 254. At 380 degrees per second
    // a full swing takes 360 / 380, about 0.95 seconds, whatever the duration is.
    SetOpacity(component(), 127.0f * std::cos(380.0f * t * kDegrees) + 127.0f);
    if (t >= num("nTimeDuration")) {
        SendStateChange(S("idle"));
    }
    return 0;
}

// The component is hidden at the end, since the swing may stop at an arbitrary opacity.
int HUDAnimation::KorvaAnimationMana_onLeave() {
    SetOpacity(component(true), 0.0f);
    reportEnd();
    resetAnimationValues();
    return 0;
}

int HUDAnimation::BlinkWithColor_onEnter() {
    const AIVariable c = saveComponentValue();
    const AIVariable own = GetVariable(S("tCurrentLabelColor"));
    // A first entry of -1 says that the caller gave no colour of its own. The component's present
    // colour is then stored, so that the blinking can return to it. The fourth result, alpha, is
    // not kept, as nOpacity takes that part.
    if (IsNumber(table.getFirst(own), -1.0f)) {
        const OVXX::AIResults<4> colour = hud.getComponentForegroundColor(c);
        WriteColour(own, colour[0], colour[1], colour[2]);
    }
    setNum("nCurrentTimeAnimation", 0.0f);
    setNum("nCurrentTimeOfFrequency", 0.0f);
    SetVariable(S("bBlinked"), B(false));
    return 0;
}

// Two clocks run here: one ends the state after nTimeDuration, the other changes the colour each
// time it reaches nFrequencyOfBlink, which is the seconds between two changes and not a rate.
int HUDAnimation::BlinkWithColor_onLoop() {
    const float dt = Number(application.getLastFrameTime());
    const float t = num("nCurrentTimeAnimation") + dt;
    setNum("nCurrentTimeAnimation", t);
    const float f = num("nCurrentTimeOfFrequency") + dt;
    setNum("nCurrentTimeOfFrequency", f);
    if (f >= num("nFrequencyOfBlink")) {
        // bBlinked tells which colour is on show. It starts false for the own colour, so the first
        // change brings tBlinkColor.
        const bool blinked = GetVariable(S("bBlinked")).IsTrue();
        const Colour colour = ReadColour(GetVariable(S(blinked ? "tCurrentLabelColor" : "tBlinkColor")));
        SetVariable(S("bBlinked"), B(!blinked));
        const AIVariable c = component();
        if (Exists(c)) {
            SetColor(c, colour.r, colour.g, colour.b, num("nOpacity"));
        } else {
            // A missing component does not end the blinking; the warning comes once per colour
            // change until the duration is over.
            OVXX::log.warning(S("[HUDAnimation] HUDAnimation.BlinkWithColor_onLoop: could not find component "),
                              GetVariable(S("sCurrentComponent")));
        }
        // The clock restarts from 0 and the overrun is dropped. With an interval of 0.1 and frames
        // of 0.03 seconds the colour changes every fourth frame, that is every 0.12 seconds.
        setNum("nCurrentTimeOfFrequency", 0.0f);
    }
    if (t >= num("nTimeDuration")) {
        SendStateChange(S("idle"));
    }
    return 0;
}

// The blinking may stop on either colour, so the own one is written back here. It uses nOpacity as
// alpha, which the reset at the end sets to 0, so the colour has to be written before that.
int HUDAnimation::BlinkWithColor_onLeave() {
    restoreComponentValue();
    SetVariable(S("bBlinked"), B(false));
    const AIVariable c = component();
    if (Exists(c)) {
        const Colour own = ReadColour(GetVariable(S("tCurrentLabelColor")));
        SetColor(c, own.r, own.g, own.b, num("nOpacity"));
    } else {
        OVXX::log.warning(S("[HUDAnimation] HUDAnimation.BlinkWithColor_onLeave: could not find component "),
                          GetVariable(S("sCurrentComponent")));
    }
    reportEnd();
    resetAnimationValues();
    return 0;
}

int HUDAnimation::InterpolateColor_onEnter() {
    const AIVariable c = saveComponentValue();
    const AIVariable current = GetVariable(S("tCurrentLabelColor"));
    // As in BlinkWithColor_onEnter, -1 stands for "start from the colour shown now". It must be
    // replaced before the speeds are computed, or they would start from -1.
    if (IsNumber(table.getFirst(current), -1.0f)) {
        const OVXX::AIResults<4> colour = hud.getComponentForegroundColor(c);
        WriteColour(current, colour[0], colour[1], colour[2]);
    }
    const AIVariable target = GetVariable(S("tBlinkColor"));
    const AIVariable speeds = GetVariable(S("tInterpolateSpeed"));
    const int count = OVXX::ToCount(table.getSize(current));
    for (int i = 0; i < count; ++i) {
        const AIVariable at = N(static_cast<float>(i));
        // One speed per channel, in colour units per second: from 0.2 to 1.0 in 2 seconds is 0.4.
        // The entries are appended, so the table has to be empty at this point;
        // InterpolateColor_onLeave empties it.
        table.add(speeds,
                  N((Number(table.getAt(target, at)) - Number(table.getAt(current, at))) / num("nTimeDuration")));
    }
    setNum("nCurrentTimeAnimation", 0.0f);
    return 0;
}

int HUDAnimation::InterpolateColor_onLoop() {
    const float dt = Number(application.getLastFrameTime());
    const float t = num("nCurrentTimeAnimation") + dt;
    setNum("nCurrentTimeAnimation", t);
    const AIVariable current = GetVariable(S("tCurrentLabelColor"));
    const AIVariable speeds = GetVariable(S("tInterpolateSpeed"));
    for (int i = 0; i < 3; ++i) {
        const AIVariable at = N(static_cast<float>(i));
        // tCurrentLabelColor itself is moved along and holds the running colour, so the start
        // colour is lost after the first step. With a speed of 0.4 and a frame of 0.1 seconds a
        // channel goes from 0.2 to 0.24.
        table.setAt(current, at, N(Number(table.getAt(current, at)) + dt * Number(table.getAt(speeds, at))));
    }
    const Colour colour = ReadColour(current);
    SetColor(component(), colour.r, colour.g, colour.b, num("nOpacity"));
    if (t >= num("nTimeDuration")) {
        SendStateChange(S("idle"));
    }
    return 0;
}

// The summed steps rarely meet the target exactly, as the last frame may run past the duration, so
// the target colour is written once more in full. A stopped animation jumps to it as well.
int HUDAnimation::InterpolateColor_onLeave() {
    const Colour target = ReadColour(GetVariable(S("tBlinkColor")));
    SetColor(component(true), target.r, target.g, target.b, num("nOpacity"));
    // The next start appends three new speeds. Left in place, the old ones would keep the indices
    // 0 to 2 that the loop reads.
    table.empty(GetVariable(S("tInterpolateSpeed")));
    reportEnd();
    return 0;
}

int HUDAnimation::SinusoidalChangeColor_onEnter() {
    const AIVariable c = saveComponentValue();
    setNum("nCurrentTimeAnimation", 0.0f);
    setNum("nCurrentTimeOfFrequency", 0.0f);
    const float k = GetVariable(S("bFade")).IsTrue() ? num("nFadeMin") : num("nFadeMax");
    const AIVariable colours = GetVariable(S("tChangeColor"));
    const Colour s = ReadColour(colours, 0);
    const Colour e = ReadColour(colours, 3);
    if (Exists(c)) {
        // Here k is the share of the target colour: 0 shows the start colour and 1 the target.
        SetColor(c, Interpolate(s.r, e.r, k), Interpolate(s.g, e.g, k), Interpolate(s.b, e.b, k), 255.0f);
    }
    return 0;
}

int HUDAnimation::SinusoidalChangeColor_onLoop() {
    const float dt = Number(application.getLastFrameTime());
    const float t = num("nCurrentTimeAnimation") + dt;
    setNum("nCurrentTimeAnimation", t);
    const float f = num("nCurrentTimeOfFrequency") + dt;
    // Two blends follow each other: the curve picks k between nFadeMin and nFadeMax, and k then
    // mixes the two colours. With nFadeMax 0 and nFadeMin 1 the first frame is nearly the start
    // colour, and half a swing later the target is reached.
    const float k = Interpolate(num("nFadeMin"), num("nFadeMax"), sinusoidFactor(f));
    const AIVariable colours = GetVariable(S("tChangeColor"));
    const Colour s = ReadColour(colours, 0);
    const Colour e = ReadColour(colours, 3);
    const AIVariable c = component();
    if (Exists(c)) {
        SetColor(c, Interpolate(s.r, e.r, k), Interpolate(s.g, e.g, k), Interpolate(s.b, e.b, k), 255.0f);
    } else {
        // As the fade: the animation ends with its component.
        OVXX::log.warning(S(kChangeColorLoopMissing), GetVariable(S("sCurrentComponent")));
        SendStateChange(S("idle"));
    }
    setNum("nCurrentTimeOfFrequency", f);
    if (t >= num("nTimeDuration")) {
        SendStateChange(S("idle"));
    }
    return 0;
}

int HUDAnimation::SinusoidalChangeColor_onLeave() {
    reportEnd();
    // Puts back the colour that onStartSinusoidalColorChange read from the component. This needs
    // bReset and the tag, so it stands before resetAnimationValues.
    if (GetVariable(S("bReset")).IsTrue()) {
        const AIVariable c = component();
        if (Exists(c)) {
            const Colour s = ReadColour(GetVariable(S("tChangeColor")), 0);
            SetColor(c, s.r, s.g, s.b, 255.0f);
        } else {
            OVXX::log.warning(S(kChangeColorLeaveMissing), GetVariable(S("sCurrentComponent")));
        }
    }
    resetAnimationValues();
    return 0;
}

// [SECTION] Size, rotation and position

AIVariable HUDAnimation::enterScale() {
    // The snapshot comes first, so the stored position and origin are those from before the anchor
    // is moved, and a later restore undoes the change of anchor too.
    const AIVariable c = saveComponentValue();
    const AIVariable origin = hud.getComponentOrigin(c);
    const AIVariable anchor = GetVariable(S("kScaleAnchorValue"));
    // An anchor or origin that is not a number counts as different. Equal values skip the call, as
    // shifting a component that is already centred would move it by half its size.
    if (anchor.type != AIVariable::kTypeNumber || origin.type != AIVariable::kTypeNumber ||
        origin.GetNumber() != anchor.GetNumber()) {
        changeComponentOrigin(c, origin, anchor);
    }
    const Pair size = Size(c);
    // Until here nAimValueX and nAimValueY hold the scale factor from the handler; from here on
    // they hold the target size. A width of 20 with a factor of 1.5 gives 30. Running this twice
    // for one start would multiply twice.
    setNum("nAimValueX", num("nAimValueX") * size.a);
    setNum("nAimValueY", num("nAimValueY") * size.b);
    const float factor = num("nScaleFactor");
    // nScaleFactor is the size to begin with, relative to the present one: with 0.5 a component of
    // 20 by 10 starts at 10 by 5.
    SetSize(c, size.a * factor, size.b * factor);
    return c;
}

int HUDAnimation::Scale_onEnter() {
    enterScale();
    const float factor = num("nScaleFactor");
    const float duration = num("nTimeDuration");
    // Relies on enterScale having turned the aim into a size. A width of 20, a start factor of 0.5
    // and an aim of 30 over 2 seconds give (30 - 10) / 2 = 10 units per second.
    setNum("nSpeedScaleX", (num("nAimValueX") - num("nWidthBeforeAnim") * factor) / duration);
    setNum("nSpeedScaleY", (num("nAimValueY") - num("nHeightBeforeAnim") * factor) / duration);
    setNum("nCurrentTimeOfFrequency", 0.0f);
    setNum("nCurrentTimeAnimation", 0.0f);
    return 0;
}

// Works on the size read back from the HUD and adds a step to it, unlike SinusoidalScale_onLoop,
// which computes the size from the start and the aim.
int HUDAnimation::Scale_onLoop() {
    const float dt = Number(application.getLastFrameTime());
    const float t = num("nCurrentTimeAnimation") + dt;
    setNum("nCurrentTimeAnimation", t);
    const AIVariable c = component();
    const Pair size = Size(c);
    if (GetVariable(S("bLoopScale")).IsTrue()) {
        const float f = num("nCurrentTimeOfFrequency") + dt;
        setNum("nCurrentTimeOfFrequency", f);
        // nLoopFactor changes between +1 and -1 and so turns growth into shrinking and back. With
        // 4 seconds and 2 loops the handler stores an interval of 1 second, which makes the turns
        // fall at about 1, 2 and 3 seconds.
        if (f >= num("nFrequencyOfLoop")) {
            setNum("nLoopFactor", -num("nLoopFactor"));
            setNum("nCurrentTimeOfFrequency", 0.0f);
        }
    }
    const float direction = num("nLoopFactor");
    SetSize(c, size.a + dt * num("nSpeedScaleX") * direction, size.b + dt * num("nSpeedScaleY") * direction);
    // The duration ends the scaling even when bLoopScale is set.
    if (t >= num("nTimeDuration")) {
        SendStateChange(S("idle"));
    }
    return 0;
}

// Without bReset the component keeps the size and the origin that the animation gave it. With it,
// the snapshot is written back before the reset clears it.
int HUDAnimation::Scale_onLeave() {
    if (GetVariable(S("bReset")).IsTrue()) {
        restoreComponentValue();
    }
    reportEnd();
    resetAnimationValues();
    return 0;
}

int HUDAnimation::SinusoidalScale_onEnter() {
    enterScale();
    setNum("nCurrentTimeOfFrequency", 0.0f);
    setNum("nCurrentTimeAnimation", 0.0f);
    return 0;
}

int HUDAnimation::SinusoidalScale_onLoop() {
    const float dt = Number(application.getLastFrameTime());
    const float t = num("nCurrentTimeAnimation") + dt;
    setNum("nCurrentTimeAnimation", t);
    const float f = num("nCurrentTimeOfFrequency") + dt;
    const float k = sinusoidFactor(f);
    // The factor starts near 1, which is the size from before the animation, and falls towards 0,
    // the aim. The size is computed from stored values and not added up, so no error gathers
    // however long it loops.
    SetSize(component(), Interpolate(num("nAimValueX"), num("nWidthBeforeAnim"), k),
            Interpolate(num("nAimValueY"), num("nHeightBeforeAnim"), k));
    setNum("nCurrentTimeOfFrequency", f);
    if (!GetVariable(S("bLoop")).IsTrue() && t >= num("nTimeDuration")) {
        SendStateChange(S("idle"));
    }
    return 0;
}

// bReset and the snapshot are both cleared by resetAnimationValues, so the restore has to stand
// above it.
int HUDAnimation::SinusoidalScale_onLeave() {
    reportEnd();
    if (GetVariable(S("bReset")).IsTrue()) {
        restoreComponentValue();
    }
    resetAnimationValues();
    return 0;
}

int HUDAnimation::Rotate_onEnter() {
    setNum("nCurrentTimeAnimation", 0.0f);
    return 0;
}

int HUDAnimation::Rotate_onLoop() {
    // The angle follows the play time, not the time since the start.
    const float played = Number(korvaGame::getElapsedInGameTime(B(true), B(true)));
    // nCurrentTimeAnimation stays at the 0 set on entering, so the angle is the play time
    // multiplied by nDeltaAngleValue in degrees per second: 10 seconds at 36 give 360.
    SetRotation(component(), (played - num("nCurrentTimeAnimation")) * num("nDeltaAngleValue"));
    const float left = num("nTimeDuration") - Number(application.getLastFrameTime());
    // This state has no clock counting up: it uses up nTimeDuration itself. With bLoopRotation the
    // value goes on below 0 without effect.
    setNum("nTimeDuration", left);
    if (!GetVariable(S("bLoopRotation")).IsTrue() && left <= 0.0f) {
        SendStateChange(S("idle"));
    }
    return 0;
}

int HUDAnimation::Rotate_onLeave() {
    reportEnd();
    resetAnimationValues();
    return 0;
}

int HUDAnimation::Translate_onEnter() {
    const AIVariable c = saveComponentValue();
    const Pair position = Position(c);
    float x = num("nAimValueX");
    float y = num("nAimValueY");
    // With bAddictiveValue the aim is an offset from the present place, otherwise a position: an
    // aim of 5 for a component at 40 means 45 in the first case and 5 in the second.
    if (GetVariable(S("bAddictiveValue")).IsTrue()) {
        x += position.a;
        y += position.b;
    }
    const AIVariable duration = GetVariable(S("nTimeDuration"));
    // A duration of 0 would divide by zero, so the speeds are left as they are, and the loop ends
    // on its first step.
    if (!IsNumber(duration, 0.0f)) {
        setNum("nSpeedTranslationX", (x - position.a) / Number(duration));
        setNum("nSpeedTranslationY", (y - position.b) / Number(duration));
    }
    setNum("nCurrentTimeAnimation", 0.0f);
    return 0;
}

int HUDAnimation::Translate_onLoop() {
    const float dt = Number(application.getLastFrameTime());
    const float t = num("nCurrentTimeAnimation") + dt;
    setNum("nCurrentTimeAnimation", t);
    const AIVariable c = component();
    const Pair position = Position(c);
    // The place is read from the HUD and moved on by the speed times the frame time: from 40 to 45
    // in 2 seconds is 2.5 per second, or 0.25 in a frame of 0.1 seconds.
    SetPosition(c, position.a + dt * num("nSpeedTranslationX"), position.b + dt * num("nSpeedTranslationY"));
    if (t >= num("nTimeDuration")) {
        SendStateChange(S("idle"));
    }
    return 0;
}

// The snapshot is written back here too, so the component returns to the place, size, opacity and
// origin it had before the move, both at the natural end and after a stop.
int HUDAnimation::Translate_onLeave() {
    restoreComponentValue();
    reportEnd();
    resetAnimationValues();
    return 0;
}

int HUDAnimation::SinusoidalShake_onEnter() {
    const AIVariable c = saveComponentValue();
    const Pair position = Position(c);
    // The shake is computed around this fixed place. Reading the position from the HUD on each
    // step would add the last offset to the next one.
    setNum("nInitialPositionX", position.a);
    setNum("nInitialPositionY", position.b);
    setNum("nCurrentTimeAnimation", 0.0f);
    setNum("nCurrentTimeOfFrequency", 0.0f);
    return 0;
}

int HUDAnimation::SinusoidalShake_onLoop() {
    const float dt = Number(application.getLastFrameTime());
    const float t = num("nCurrentTimeAnimation") + dt;
    setNum("nCurrentTimeAnimation", t);
    const float f = num("nCurrentTimeOfFrequency") + dt;
    const float duration = num("nTimeDuration");
    // Past the duration the fraction would be negative and its power by a
    // fractional exponent undefined: the damping ends at 0.
    const float fraction = std::clamp((duration - t) / duration, 0.0f, 1.0f);
    // The exponent shapes how the shake dies away. Halfway through the duration the fraction is
    // 0.5: an exponent of 1 gives 0.5, 2 gives 0.25, and 0 gives 1, which is no damping.
    const float damping = std::pow(fraction, num("nShakeAmortizement"));
    const float s = std::sin(sinusoidAngle(f) * kDegrees);
    // Only the vertical place changes. The amplitude is multiplied by the duration and the elapsed
    // time is taken off before the damping. With amplitude 3, duration 2, time 1, a sine of 1 and
    // a damping of 0.5 the offset is (3 * 2 - 1) * 0.5 = 2.5.
    SetPosition(component(), num("nInitialPositionX"),
                num("nInitialPositionY") + (s * num("nShakeAmplitude") * duration - t) * damping);
    setNum("nCurrentTimeOfFrequency", f);
    if (t >= duration) {
        if (GetVariable(S("bLoop")).IsTrue()) {
            // A new round brings back the full strength, as the damping depends on this clock. The
            // other clock is not reset, so the sine goes on without a jump in phase.
            setNum("nCurrentTimeAnimation", 0.0f);
        } else {
            SendStateChange(S("idle"));
        }
    }
    return 0;
}

// The stored place, size, opacity and origin come back on request, which matters most for a shake
// stopped in the middle of a swing.
int HUDAnimation::SinusoidalShake_onLeave() {
    reportEnd();
    if (GetVariable(S("bReset")).IsTrue()) {
        restoreComponentValue();
    }
    resetAnimationValues();
    return 0;
}

// [SECTION] Counters, sprites and clips

int HUDAnimation::IncrementScore_onEnter() {
    // Both start at 0: the loop adds the gained part in nCumulateScore to nOldScore, so a
    // remainder of an earlier count would show as a wrong first number.
    setNum("nCurrentTimeAnimation", 0.0f);
    setNum("nCumulateScore", 0.0f);
    return 0;
}

int HUDAnimation::IncrementScore_onLoop() {
    const float dt = Number(application.getLastFrameTime());
    const float oldScore = num("nOldScore");
    const float newScore = num("nNewScore");
    // The share of the whole difference that belongs to this frame. From 100 to 200 in 2 seconds a
    // frame of 0.5 adds 25, and the label shows 125. A falling score works the same way with a
    // negative difference.
    const float cumulate = num("nCumulateScore") + (newScore - oldScore) * dt / num("nTimeDuration");
    setNum("nCumulateScore", cumulate);
    const std::string prefix = Text(GetVariable(S("sIncrementPrefix")));
    const std::string suffix = Text(GetVariable(S("sIncrementSuffix")));
    const AIVariable c = component();
    // A duration of 0 makes the sum infinite or NaN. That number is not shown, and the end of the
    // same step writes the new score.
    if (Exists(c) && Finite(oldScore + cumulate)) {
        hud.setLabelText(c, S((prefix + Whole(oldScore + cumulate) + suffix).c_str()));
    }
    const float t = num("nCurrentTimeAnimation") + dt;
    setNum("nCurrentTimeAnimation", t);
    if (t >= num("nTimeDuration")) {
        // The sum of the shares may fall short of the new score or pass it, so the last text is
        // made from nNewScore itself.
        hud.setLabelText(c, S((prefix + Whole(newScore) + suffix).c_str()));
        SendStateChange(S("idle"));
    }
    return 0;
}

int HUDAnimation::IncrementScore_onLeave() {
    setNum("nCumulateScore", 0.0f);
    reportEnd();
    return 0;
}

int HUDAnimation::UpdateProgressBar_onEnter() {
    setNum("nCurrentTimeAnimation", 0.0f);
    return 0;
}

int HUDAnimation::UpdateProgressBar_onLoop() {
    const float dt = Number(application.getLastFrameTime());
    const float oldValue = num("nOldScore");
    // Same sum as for the score. From 40 to 100 at a speed of 30 the handler stores a duration of
    // 2 seconds, and a frame of 0.5 adds 15.
    const float cumulate = num("nCumulateScore") + (num("nNewScore") - oldValue) * dt / num("nTimeDuration");
    setNum("nCumulateScore", cumulate);
    const AIVariable c = component();
    if (Exists(c)) {
        // The bar is given whole values, cut toward zero, so a step below 1 shows once the sum
        // reaches the next whole number.
        SetProgress(c, std::trunc(oldValue + cumulate));
    }
    const float t = num("nCurrentTimeAnimation") + dt;
    setNum("nCurrentTimeAnimation", t);
    if (t >= num("nTimeDuration")) {
        // Writes the target itself, since the shares may not add up to it exactly.
        SetProgress(c, std::trunc(num("nNewScore")));
        SendStateChange(S("idle"));
    }
    return 0;
}

// UpdateProgressBar_onEnter does not clear nCumulateScore, unlike IncrementScore_onEnter, so it
// has to be 0 again when this state is left.
int HUDAnimation::UpdateProgressBar_onLeave() {
    setNum("nCumulateScore", 0.0f);
    reportEnd();
    resetAnimationValues();
    return 0;
}

int HUDAnimation::SpriteAnimated_onEnter() {
    // Shows the first component and leaves the second as it is. If the second one is hidden at
    // this point, the two take turns; if both are visible, they blink together.
    hud.setComponentVisible(saveComponentValue(), B(true));
    return 0;
}

int HUDAnimation::SpriteAnimated_onLoop() {
    const float dt = Number(application.getLastFrameTime());
    const float t = num("nCurrentTimeAnimation") + dt;
    setNum("nCurrentTimeAnimation", t);
    const float f = num("nCurrentTimeOfFrequency") + dt;
    setNum("nCurrentTimeOfFrequency", f);
    const AIVariable u = application.getUserAt(N(0.0f));
    const AIVariable first = component();
    const AIVariable second = hud.getComponent(u, GetVariable(S("sSecondComponentTag")));
    // Each component is turned over from its own present visibility, so the order they had at the
    // start is kept. nFrequencyOfBlink is the time in seconds between two changes.
    if (f >= num("nFrequencyOfBlink")) {
        hud.setComponentVisible(first, B(!hud.isComponentVisible(first).IsTrue()));
        hud.setComponentVisible(second, B(!hud.isComponentVisible(second).IsTrue()));
        setNum("nCurrentTimeOfFrequency", 0.0f);
    }
    // Both components are hidden at the end of the duration, whichever of them was on show. A
    // looping sprite does not get here and runs until it is stopped.
    if (!GetVariable(S("bLoop")).IsTrue() && t >= num("nTimeDuration")) {
        hud.setComponentVisible(first, B(false));
        hud.setComponentVisible(second, B(false));
        SendStateChange(S("idle"));
    }
    return 0;
}

// Does not touch the visibility, so after onStopAnimation the components stay as the last change
// left them.
int HUDAnimation::SpriteAnimated_onLeave() {
    SetVariable(S("bLoop"), B(false));
    reportEnd();
    resetAnimationValues();
    return 0;
}

int HUDAnimation::AnimationClip_onEnter() {
    setNum("nCurrentTimeAnimation", 0.0f);
    return 0;
}

// Carries the movement of the linked object over to the HUD component: its translation in pixels
// becomes a percentage, and the difference from the last step is added to the component's
// position. The clip thus moves the component relative to where it stands.
int HUDAnimation::AnimationClip_onLoop() {
    const AIVariable self = GetLinkedObject();
    const AIVariable key = animation.getPlaybackKeyFrame(self, N(0.0f));
    const OVXX::AIResults<3> at = OVXX::object.getTranslation(self, N(0.0f));
    const float width = Number(application.getCurrentUserViewportWidth());
    const float height = Number(application.getCurrentUserViewportHeight());
    // A zero viewport gives no percentages: the move is skipped.
    if (width != 0.0f && height != 0.0f) {
        const OVXX::AIResults<2> percent = convertPixelsToPercent(at[0], at[2]);
        const float p = Number(percent[0]);
        // convertPixelsToPercent mirrors the second value; this turns it back, so "up" is the
        // plain share of the viewport height: 180 of 720 gives 25.
        const float up = 100.0f - Number(percent[1]);
        const AIVariable last = GetVariable(S("tLastVectorValue"));
        // The old pair has to be read before the next line overwrites it, as both are needed for
        // the difference.
        const auto before = table.getRangeAt(last, N(0.0f), N(2.0f));
        table.setRangeAt(last, N(0.0f), N(p), N(up));
        const AIVariable c = component();
        const Pair position = Position(c);
        // If the object was at 12 percent and is now at 15, the component moves by 3. The first
        // step is measured from the pair (0, 0), so it adds the object's whole offset.
        SetPosition(c, position.a + p - Number(before[0]), position.b + up - Number(before[1]));
    }
    // The end is found by the key frame and not by time. The frame must equal nClipLastFrame
    // exactly, and a key that is not a number does not end the clip.
    if (key.type == AIVariable::kTypeNumber && IsNumber(GetVariable(S("nClipLastFrame")), key.GetNumber())) {
        SendStateChange(S("idle"));
    }
    return 0;
}

// The component goes back to its snapshot, and the last pair is set to 0 so that the next clip is
// again measured from zero and not from where this one ended.
int HUDAnimation::AnimationClip_onLeave() {
    restoreComponentValue();
    table.setRangeAt(GetVariable(S("tLastVectorValue")), N(0.0f), N(0.0f), N(0.0f));
    reportEnd();
    resetAnimationValues();
    return 0;
}

// [SECTION] Handlers

// (tag, nTimeDuration, bLoopFade, bFade, nFadeMax, nFadeMin)
int HUDAnimation::onStartFade(int argumentCount, const AIVariable* arguments) {
    // The values are stored as given; Fade_onEnter derives the start opacity and the speed from
    // them.
    SetVariable(S("sCurrentComponent"), Arg(argumentCount, arguments, 0));
    SetVariable(S("bFade"), Arg(argumentCount, arguments, 3));
    SetVariable(S("bLoopFade"), Arg(argumentCount, arguments, 2));
    storeTime("nTimeDuration", Arg(argumentCount, arguments, 1), "onStartFade");
    const AIVariable high = Arg(argumentCount, arguments, 4);
    const AIVariable low = Arg(argumentCount, arguments, 5);
    // Nil is what brings in the default range of 0 to 255. An explicit 0 is a number and is kept.
    SetVariable(S("nFadeMax"), high.type == AIVariable::kTypeNil ? N(255.0f) : high);
    SetVariable(S("nFadeMin"), low.type == AIVariable::kTypeNil ? N(0.0f) : low);
    SendStateChange(S("Fade"));
    return 0;
}

// (tag, nTimeDuration, factor, kScaleAnchorValue, nScaleFactor, bLoopScale,
// loops, bReset)
int HUDAnimation::onStartScale(int argumentCount, const AIVariable* arguments) {
    const AIVariable tag = Arg(argumentCount, arguments, 0);
    // Tested before anything is stored, so a refused start leaves the variables as they were and
    // does not enter the state.
    if (!Exists(hud.getComponent(application.getUserAt(N(0.0f)), tag))) {
        OVXX::log.error(S("Error when try to get component : onStartScale, "), tag);
        // The object goes back to the pool at once.
        reportEnd();
        return 0;
    }
    const AIVariable duration = Arg(argumentCount, arguments, 1);
    SetVariable(S("sCurrentComponent"), tag);
    SetVariable(S("bLoopScale"), Arg(argumentCount, arguments, 5));
    // A loop is one way out and one way back, hence the 2: with 4 seconds and 2 loops the
    // direction turns every second. A count of 0 with a positive duration gives infinity, so the
    // direction does not turn.
    setNum("nFrequencyOfLoop", Number(duration) / (2.0f * Number(Arg(argumentCount, arguments, 6))));
    const AIVariable factor = Arg(argumentCount, arguments, 4);
    SetVariable(S("nScaleFactor"), factor.type == AIVariable::kTypeNil ? N(1.0f) : factor);
    // One factor serves both axes. It is not a size yet: enterScale multiplies it by the
    // component's width and height.
    SetVariable(S("nAimValueX"), Arg(argumentCount, arguments, 2));
    SetVariable(S("nAimValueY"), Arg(argumentCount, arguments, 2));
    SetVariable(S("kScaleAnchorValue"), Arg(argumentCount, arguments, 3));
    storeTime("nTimeDuration", duration, "onStartScale");
    SetVariable(S("bReset"), Arg(argumentCount, arguments, 7));
    SendStateChange(S("Scale"));
    return 0;
}

// (tag, nTimeDuration, nDeltaAngleValue, bLoopRotation)
int HUDAnimation::onStartRotate(int argumentCount, const AIVariable* arguments) {
    const AIVariable duration = Arg(argumentCount, arguments, 1);
    SetVariable(S("sCurrentComponent"), Arg(argumentCount, arguments, 0));
    storeTime("nTimeDuration", duration, "onStartRotate");
    // The angle per second goes through the same check as a time, as an infinite or NaN value
    // would make the rotation unusable.
    storeTime("nDeltaAngleValue", Arg(argumentCount, arguments, 2), "onStartRotate");
    SetVariable(S("bLoopRotation"), Arg(argumentCount, arguments, 3));
    // A rotation with no duration is accepted only with bLoopRotation. Otherwise the object is
    // reported as finished and the Rotate state is not entered.
    if (duration.type == AIVariable::kTypeNil && !Arg(argumentCount, arguments, 3).IsTrue()) {
        OVXX::log.warning(S("[HUD] HUDAnimation::onStartRotate looping without time limit!!!"));
        reportEnd();
        return 0;
    }
    SendStateChange(S("Rotate"));
    return 0;
}

int HUDAnimation::onStopAnimation(int, const AIVariable*) {
    // Asking for idle runs the leave function of the playing state, so a stopped animation is
    // reported and cleaned up by the same code as one that ran to its end.
    SendStateChange(S("idle"));
    return 0;
}

// (tag, nTimeDuration)
int HUDAnimation::onStartKorvaMana(int argumentCount, const AIVariable* arguments) {
    const AIVariable tag = Arg(argumentCount, arguments, 0);
    // A missing component ends the request without a log entry, but the factory is still told that
    // the object is free.
    if (!Exists(hud.getComponent(application.getUserAt(N(0.0f)), tag))) {
        reportEnd();
        return 0;
    }
    SetVariable(S("sCurrentComponent"), tag);
    storeTime("nTimeDuration", Arg(argumentCount, arguments, 1), "onStartKorvaMana");
    setNum("nCurrentTimeAnimation", 0.0f);
    SendStateChange(S("KorvaAnimationMana"));
    return 0;
}

// (tag, nTimeDuration, nAimValueX, nAimValueY, bAddictiveValue)
int HUDAnimation::onStartTranslation(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("sCurrentComponent"), Arg(argumentCount, arguments, 0));
    // Whether these are a position or an offset is decided in Translate_onEnter from
    // bAddictiveValue, when the present position is known.
    SetVariable(S("nAimValueX"), Arg(argumentCount, arguments, 2));
    SetVariable(S("nAimValueY"), Arg(argumentCount, arguments, 3));
    SetVariable(S("bAddictiveValue"), Arg(argumentCount, arguments, 4));
    storeTime("nTimeDuration", Arg(argumentCount, arguments, 1), "onStartTranslation");
    SendStateChange(S("Translate"));
    return 0;
}

// (tag, nTimeDuration, sSecondComponentTag, bLoop, count, nFrequencyOfBlink)
int HUDAnimation::onStartAnimatedSprite(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("sCurrentComponent"), Arg(argumentCount, arguments, 0));
    SetVariable(S("sSecondComponentTag"), Arg(argumentCount, arguments, 2));
    storeTime("nTimeDuration", Arg(argumentCount, arguments, 1), "onStartAnimatedSprite");
    SetVariable(S("bLoop"), Arg(argumentCount, arguments, 3));
    const AIVariable frequency = Arg(argumentCount, arguments, 5);
    if (Missing(frequency)) {
        // Reads the duration stored above, so the order matters: 3 seconds with a count of 6
        // change the visibility every 0.5 seconds.
        setNum("nFrequencyOfBlink", num("nTimeDuration") / Number(Arg(argumentCount, arguments, 4)));
    } else {
        storeTime("nFrequencyOfBlink", frequency, "onStartAnimatedSprite");
    }
    SendStateChange(S("SpriteAnimated"));
    return 0;
}

// (tag, nTimeDuration, blink r, g, b, nFrequencyOfBlink, own r, g, b)
int HUDAnimation::onStartBlinkWithColor(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("sCurrentComponent"), Arg(argumentCount, arguments, 0));
    const AIVariable ownRed = Arg(argumentCount, arguments, 6);
    if (Missing(ownRed)) {
        // The three -1 entries tell BlinkWithColor_onEnter to take the component's own colour. Red
        // alone decides: if it is given, green and blue are taken as given too.
        WriteColour(GetVariable(S("tCurrentLabelColor")), N(-1.0f), N(-1.0f), N(-1.0f));
    } else {
        WriteColour(GetVariable(S("tCurrentLabelColor")), ownRed, Arg(argumentCount, arguments, 7),
                    Arg(argumentCount, arguments, 8));
    }
    WriteColour(GetVariable(S("tBlinkColor")), Arg(argumentCount, arguments, 2), Arg(argumentCount, arguments, 3),
                Arg(argumentCount, arguments, 4));
    storeTime("nFrequencyOfBlink", Arg(argumentCount, arguments, 5), "onStartBlinkWithColor");
    storeTime("nTimeDuration", Arg(argumentCount, arguments, 1), "onStartBlinkWithColor");
    SendStateChange(S("BlinkWithColor"));
    return 0;
}

// (tag, nTimeDuration, nNewScore, sIncrementPrefix, sIncrementSuffix)
int HUDAnimation::onStartIncrementScore(int argumentCount, const AIVariable* arguments) {
    const AIVariable u = peltoTools::getPlayer(N(0.0f));
    const AIVariable tag = Arg(argumentCount, arguments, 0);
    SetVariable(S("sCurrentComponent"), tag);
    storeTime("nTimeDuration", Arg(argumentCount, arguments, 1), "onStartIncrementScore");
    // The old score is not passed in but read from the label on show, so the count starts from the
    // number the player sees. With "Score: 120 pts", the prefix "Score: " and the suffix " pts"
    // the number found is 120.
    std::string text = Text(hud.getLabelText(hud.getComponent(u, tag)));
    const AIVariable prefix = Arg(argumentCount, arguments, 3);
    const AIVariable suffix = Arg(argumentCount, arguments, 4);
    const std::string prefixText = Missing(prefix) ? std::string() : Text(prefix);
    const std::string suffixText = Missing(suffix) ? std::string() : Text(suffix);
    if (Exists(prefix)) {
        // Cut by length only: the bytes are not compared.
        text = prefixText.size() < text.size() ? text.substr(prefixText.size()) : std::string();
    }
    if (Exists(suffix)) {
        // The suffix is searched for after the prefix has been cut, so the same characters inside
        // the prefix do not end the number too early. A suffix that is not found leaves no text to
        // read a number from.
        const size_t at = text.find(suffixText);
        text = at == std::string::npos ? std::string() : text.substr(0, at);
    }
    const AIVariable old = OVXX::string.toNumber(S(text.c_str()));
    // A text that does not give a number counts as 0, and the label then counts up from there.
    setNum("nOldScore", Number(old));
    SetVariable(S("nNewScore"), Arg(argumentCount, arguments, 2));
    // The texts are stored without nil, as the loop puts them around the number on each step.
    SetVariable(S("sIncrementPrefix"), S(prefixText.c_str()));
    SetVariable(S("sIncrementSuffix"), S(suffixText.c_str()));
    SendStateChange(S("IncrementScore"));
    return 0;
}

// (tag, nTimeDuration, bLoop, count, nFrequencyOfLoop, bFade, first, second)
int HUDAnimation::onStartSinusoidalFade(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("sCurrentComponent"), Arg(argumentCount, arguments, 0));
    const AIVariable fade = Arg(argumentCount, arguments, 5);
    SetVariable(S("bFade"), fade);
    SetVariable(S("bLoop"), Arg(argumentCount, arguments, 2));
    storeTime("nTimeDuration", Arg(argumentCount, arguments, 1), "onStartSinusoidalFade");
    const AIVariable count = Arg(argumentCount, arguments, 3);
    // Must follow the storing of the duration, from which the length of a half swing is derived.
    // Without a count there is one half swing: the fade goes from one end to the other once.
    storeLoopFrequency(Arg(argumentCount, arguments, 4), Missing(count) ? 1.0f : Number(count));
    const AIVariable first = Arg(argumentCount, arguments, 6);
    const AIVariable second = Arg(argumentCount, arguments, 7);
    const AIVariable low = first.type == AIVariable::kTypeNil ? N(0.0f) : first;
    const AIVariable high = second.type == AIVariable::kTypeNil ? N(255.0f) : second;
    // The curve begins at nFadeMax, so for a rising fade the two names change places: nFadeMax
    // gets the low value and nFadeMin the high one. With the defaults that is 0 and 255, and the
    // opacity climbs from 0.
    SetVariable(S("nFadeMax"), Exists(fade) ? low : high);
    SetVariable(S("nFadeMin"), Exists(fade) ? high : low);
    SendStateChange(S("SinusoidalFade"));
    return 0;
}

// (tag, nTimeDuration, factor, kScaleAnchorValue, nScaleFactor, bLoop,
// count, nFrequencyOfLoop, bReset)
int HUDAnimation::onStartSinusoidalScale(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("sCurrentComponent"), Arg(argumentCount, arguments, 0));
    storeTime("nTimeDuration", Arg(argumentCount, arguments, 1), "onStartSinusoidalScale");
    SetVariable(S("bLoop"), Arg(argumentCount, arguments, 5));
    const AIVariable factor = Arg(argumentCount, arguments, 4);
    SetVariable(S("nScaleFactor"), factor.type == AIVariable::kTypeNil ? N(1.0f) : factor);
    // As in onStartScale this is still a factor; enterScale turns it into the width and height to
    // reach.
    SetVariable(S("nAimValueX"), Arg(argumentCount, arguments, 2));
    SetVariable(S("nAimValueY"), Arg(argumentCount, arguments, 2));
    // The count is the number of half swings within the duration: with 1 the component ends near
    // the aim, with 2 it is back near its former size.
    storeLoopFrequency(Arg(argumentCount, arguments, 7), Number(Arg(argumentCount, arguments, 6)));
    SetVariable(S("kScaleAnchorValue"), Arg(argumentCount, arguments, 3));
    SetVariable(S("bReset"), Arg(argumentCount, arguments, 8));
    SendStateChange(S("SinusoidalScale"));
    return 0;
}

// (tag, nTimeDuration, nShakeAmplitude, nShakeAmortizement, count,
// nFrequencyOfLoop, bLoop, bReset)
int HUDAnimation::onStartSinusoidalShake(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("sCurrentComponent"), Arg(argumentCount, arguments, 0));
    storeTime("nTimeDuration", Arg(argumentCount, arguments, 1), "onStartSinusoidalShake");
    SetVariable(S("bLoop"), Arg(argumentCount, arguments, 6));
    const AIVariable amplitude = Arg(argumentCount, arguments, 2);
    // With no amplitude given it is 1, which the loop multiplies by the duration.
    SetVariable(S("nShakeAmplitude"), amplitude.type == AIVariable::kTypeNil ? N(1.0f) : amplitude);
    SetVariable(S("nShakeAmortizement"), Arg(argumentCount, arguments, 3));
    // Placed after the duration is stored, from which the half swing is computed when no frequency
    // is given: 1 second with a count of 10 gives 0.1 seconds.
    storeLoopFrequency(Arg(argumentCount, arguments, 5), Number(Arg(argumentCount, arguments, 4)));
    SetVariable(S("bReset"), Arg(argumentCount, arguments, 7));
    SendStateChange(S("SinusoidalShake"));
    return 0;
}

// (tag, nTimeDuration, target r, g, b, start r, g, b)
int HUDAnimation::onStartInterpolateColor(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("sCurrentComponent"), Arg(argumentCount, arguments, 0));
    storeTime("nTimeDuration", Arg(argumentCount, arguments, 1), "onStartInterpolateColor");
    const AIVariable startRed = Arg(argumentCount, arguments, 5);
    if (Missing(startRed)) {
        // Marks the start colour as not given; InterpolateColor_onEnter then begins from the
        // colour on show.
        WriteColour(GetVariable(S("tCurrentLabelColor")), N(-1.0f), N(-1.0f), N(-1.0f));
    } else {
        WriteColour(GetVariable(S("tCurrentLabelColor")), startRed, Arg(argumentCount, arguments, 6),
                    Arg(argumentCount, arguments, 7));
    }
    // tBlinkColor is shared with the blinking and holds the target colour here.
    WriteColour(GetVariable(S("tBlinkColor")), Arg(argumentCount, arguments, 2), Arg(argumentCount, arguments, 3),
                Arg(argumentCount, arguments, 4));
    SendStateChange(S("InterpolateColor"));
    return 0;
}

// (tag, speed, nNewScore)
int HUDAnimation::onStartProgressBarUpdate(int argumentCount, const AIVariable* arguments) {
    const AIVariable tag = Arg(argumentCount, arguments, 0);
    SetVariable(S("sCurrentComponent"), tag);
    const AIVariable u = peltoTools::getPlayer(N(0.0f));
    // The animation starts from the value the bar shows now, so a new update given while the bar
    // stands halfway does not make it jump.
    const float value = Number(hud.getProgressValue(hud.getComponent(u, tag)));
    float speed = Number(Arg(argumentCount, arguments, 1));
    if (!Finite(speed)) {
        OVXX::log.warning(S("[HUD] HUDAnimation.onStartProgressBarUpdate: a non-finite speed is taken as 0"));
        speed = 0.0f;
    }
    const float target = Number(Arg(argumentCount, arguments, 2));
    // The caller gives a speed, but the state works with a time, so the distance is divided by it:
    // from 40 to 100 at 30 units per second takes 2 seconds. The absolute value keeps the time
    // positive for a falling bar too.
    setNum("nTimeDuration", std::fabs(target - value) / speed);
    setNum("nNewScore", target);
    setNum("nOldScore", value);
    SendStateChange(S("UpdateProgressBar"));
    return 0;
}

// (tag, clip, channel, speed, mode)
int HUDAnimation::onStartAnimationWithAnimClip(int argumentCount, const AIVariable* arguments) {
    const AIVariable tag = Arg(argumentCount, arguments, 0);
    const AIVariable clip = Arg(argumentCount, arguments, 1);
    const AIVariable mode = Arg(argumentCount, arguments, 4);
    SetVariable(S("sCurrentComponent"), tag);
    const AIVariable self = GetLinkedObject();
    const AIVariable layer = N(0.0f);
    animation.setPlaybackSpeed(self, layer, Arg(argumentCount, arguments, 3));
    animation.setPlaybackMode(self, layer, mode);
    animation.setCurrentClip(self, layer, clip);
    animation.setObjectChannel(self, Arg(argumentCount, arguments, 2));
    OVXX::object.setVisible(self, B(true));
    hud.setComponentVisible(hud.getComponent(application.getUserAt(N(0.0f)), tag), B(true));
    const AIVariable first = animation.getClipKeyFrameRangeMin(self, clip);
    const AIVariable last = animation.getClipKeyFrameRangeMax(self, clip);
    // Modes 1 and 3 are treated as playing from the last key frame to the first. The start frame
    // and the frame that ends the state are swapped for them; otherwise the end test would already
    // match at the start.
    const bool backward = IsNumber(mode, 1.0f) || IsNumber(mode, 3.0f);
    SetVariable(S("nClipLastFrame"), backward ? first : last);
    animation.setPlaybackKeyFrame(self, layer, backward ? last : first);
    // AnimationClip_onEnter takes no snapshot, so it is taken here, after the tag is stored and
    // before the loop moves the component. AnimationClip_onLeave restores from it.
    saveComponentValue();
    SetVariable(S("nCurrentClip"), clip);
    SendStateChange(S("AnimationClip"));
    return 0;
}

// (tag, nTimeDuration, bLoop, count, nFrequencyOfLoop, bFade, first, second,
// target r, g, b, bReset)
int HUDAnimation::onStartSinusoidalColorChange(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("sCurrentComponent"), Arg(argumentCount, arguments, 0));
    const AIVariable fade = Arg(argumentCount, arguments, 5);
    SetVariable(S("bFade"), fade);
    SetVariable(S("bLoop"), Arg(argumentCount, arguments, 2));
    storeTime("nTimeDuration", Arg(argumentCount, arguments, 1), "onStartSinusoidalColorChange");
    const AIVariable reset = Arg(argumentCount, arguments, 11);
    SetVariable(S("bReset"), reset.type == AIVariable::kTypeNil ? B(false) : reset);
    const AIVariable first = Arg(argumentCount, arguments, 6);
    const AIVariable second = Arg(argumentCount, arguments, 7);
    const AIVariable low = first.type == AIVariable::kTypeNil ? N(0.0f) : first;
    // The limits are shares of the target colour here, not opacities, so the upper default is 1
    // and not 255.
    const AIVariable high = second.type == AIVariable::kTypeNil ? N(1.0f) : second;
    const AIVariable count = Arg(argumentCount, arguments, 3);
    storeLoopFrequency(Arg(argumentCount, arguments, 4), Missing(count) ? 1.0f : Number(count));
    // Swapped for the same reason as in onStartSinusoidalFade: with bFade the curve begins at 0,
    // the present colour, and moves to the target; without it the target comes first.
    SetVariable(S("nFadeMax"), Exists(fade) ? low : high);
    SetVariable(S("nFadeMin"), Exists(fade) ? high : low);
    const AIVariable colours = GetVariable(S("tChangeColor"));
    // The entries are appended, so the table is emptied first. The loop finds the two colours by
    // fixed indices, and leftovers would be read in place of the new ones.
    table.empty(colours);
    // The start colour is the one on show at the moment of the call, and the tag must be stored
    // before component() can find it. The alpha result is left out, since the state writes 255.
    const OVXX::AIResults<4> colour = hud.getComponentForegroundColor(component());
    for (int i = 0; i < 3; ++i) {
        table.add(colours, colour[i]);
    }
    for (int i = 8; i < 11; ++i) {
        table.add(colours, Arg(argumentCount, arguments, i));
    }
    SendStateChange(S("SinusoidalChangeColor"));
    return 0;
}
