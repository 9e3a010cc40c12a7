// TouchFXManagerAI: effect slots, their timed circles and the circles'
// animations.
//
// [SECTION] Tables
// [SECTION] Slots and circles
// [SECTION] States
// [SECTION] Handlers

#include "player/TouchFXManagerAI.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hud;
using OVXX::N;
using OVXX::S;
using OVXX::table;

namespace {

using namespace model_helpers;

// Turns touches into short bursts of HUD circles. onInit creates the HUD instance and cuts its
// circles into slots, so it has to run before a touch can show anything. onTouchFX converts
// position and colour, launchTouchEffect writes them into the next slot, and running_onLoop
// advances the slots through updateTouchEffect, which hands due circles to launchTouchCircle. The
// shared state is tEffectsData, a flat table of seven numbers per slot, and
// nNbCurrentRunningEffects, the count of busy slots that sends the model back to idle at 0.
constexpr int kSlotSize = 7;
// A circle group holds a few dozen circles; more slots than this are not
// made.
constexpr int kMaxEffects = 256;
// Stands in for all three channels when a touch comes without a full colour.
constexpr float kGrey = 127.0f;

// Indices travel as floats, which hold whole numbers exactly up to 2^24; the largest slot table
// has 7 * 256 = 1792 entries.
AIVariable Index(int i) {
    return N(static_cast<float>(i));
}

}  // namespace

// [SECTION] Tables

#define TOUCHFX_STATE(name) OVXX_STATE_ENTRY(TouchFXManagerAI, name)

// The entry with the empty name ends the list. The array is static, so the returned pointer stays
// valid after the call.
const OVXX::StateDescriptor* TouchFXManagerAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        TOUCHFX_STATE(idle), TOUCHFX_STATE(running), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

#undef TOUCHFX_STATE

#define TOUCHFX_HANDLER(name) OVXX_HANDLER_ENTRY(TouchFXManagerAI, name)

// A handler is listed here by its exact method name, and the empty entry stays last.
const OVXX::HandlerDescriptor* TouchFXManagerAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {TOUCHFX_HANDLER(onInit),
                                                            TOUCHFX_HANDLER(onReset),
                                                            TOUCHFX_HANDLER(onEnable),
                                                            TOUCHFX_HANDLER(onTouchFX),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef TOUCHFX_HANDLER

// The names must match the strings given to GetVariable and SetVariable in this model, since
// nothing ties them together at compile time.
const OVXX::VariableDescriptor* TouchFXManagerAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bEnable", kBoolean},
                                                              {"nNbEffects", kNumber},
                                                              {"sHUDPrefix", kString},
                                                              {"nNextFXIndex", kNumber},
                                                              {"tEffectsData", kTable},
                                                              {"tCircleStartSize", kTable},
                                                              {"nCircleFXDuration", kNumber},
                                                              {"nNbCirclePerEffect", kNumber},
                                                              {"nTimeBetweenLaunch", kNumber},
                                                              {"nNbCurrentRunningEffects", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(TouchFXManagerAI)

// [SECTION] Slots and circles

AIVariable TouchFXManagerAI::circleGroup() {
    const AIVariable tag = AIVariable::Concat(GetVariable(S("sHUDPrefix")), S(".CursorGroup"));
    return hud.getComponent(GetLinkedUser(), tag);
}

int TouchFXManagerAI::circlesPerEffect() {
    return OVXX::ToCount(GetVariable(S("nNbCirclePerEffect")));
}

// Claims the slot at nNextFXIndex, even when it is still busy: the oldest effect is then
// overwritten and starts again from its first circle. The circles are not started here but by the
// next updateTouchEffect of that slot.
void TouchFXManagerAI::launchTouchEffect(float x, float y, float red, float green, float blue) {
    const int effects = OVXX::ToCount(GetVariable(S("nNbEffects")));
    int slot = OVXX::ToCount(GetVariable(S("nNextFXIndex")));
    SendStateChange(S("running"));
    if (effects <= 0) {
        SetVariable(S("nNextFXIndex"), N(0.0f));
        return;
    }
    // The stored index can lie outside the ring, for example when the number of slots has changed,
    // so it falls back to the first slot.
    if (slot < 0 || slot >= effects) {
        slot = 0;
    }
    const AIVariable data = GetVariable(S("tEffectsData"));
    // Read before the record is overwritten, because the old clock tells whether the slot was
    // free.
    const AIVariable before = table.getAt(data, Index(kSlotSize * slot));
    // Record layout: elapsed seconds (-1 marks a free slot), number of the next circle, x, y, red,
    // green, blue.
    table.setRangeAt(data, Index(kSlotSize * slot), N(0.0f), N(0.0f), N(x), N(y), N(red), N(green), N(blue));
    // A busy slot that is taken over is already counted. Counting it twice would keep the total
    // above 0 after all slots have ended, and the model would never return to idle.
    if (before == -1.0f) {
        SetVariable(S("nNbCurrentRunningEffects"), GetVariable(S("nNbCurrentRunningEffects")) + 1.0f);
    }
    // Wraps around the ring: with 6 slots, slot 5 is followed by slot 0.
    SetVariable(S("nNextFXIndex"), Index((slot + 1) % effects));
}

// Advances one slot by the last frame time, starts the circle that is due and frees the slot once
// the last start time has passed. The slot is freed when the launching is over; the circles' own
// animations run on in the HUD animation model.
void TouchFXManagerAI::updateTouchEffect(int slot) {
    const AIVariable data = GetVariable(S("tEffectsData"));
    const OVXX::AIResults<OVXX::kMaxRangeResults> item = table.getRangeAt(data, Index(kSlotSize * slot), N(7.0f));
    if (item[0] == -1.0f) {
        return;
    }
    float t = item[0].ToNumber();
    float k = item[1].ToNumber();
    const int per = circlesPerEffect();
    const float interval = GetVariable(S("nTimeBetweenLaunch")).ToNumber();
    const float x = item[2].ToNumber();
    const float y = item[3].ToNumber();
    const float red = item[4].ToNumber();
    const float green = item[5].ToNumber();
    const float blue = item[6].ToNumber();
    t += OVXX::application.getLastFrameTime().ToNumber();
    float end = 0.0f;
    if (interval > 0.0f && std::isfinite(interval)) {
        // The last circle starts at this time: 4 circles at 0.1 s apart start at 0, 0.1, 0.2 and
        // 0.3, so the end is 0.3.
        end = interval * static_cast<float>(per - 1);
        // Number of the circle whose start time has been reached: with a 0.1 s interval and 4
        // circles, t = 0.25 gives floor(0.25 / 0.4 * 4) = 2.
        const float due = std::floor(t / (interval * static_cast<float>(per)) * static_cast<float>(per));
        // k is the next circle to start, so a circle that has already started is not started again
        // in later frames of the same interval.
        if (due == k && due < static_cast<float>(per)) {
            k += 1.0f;
            // Slots own consecutive circles of the group: with 4 per slot, circle 1 of slot 2 is
            // child 9.
            launchTouchCircle(slot * per + SaturateCast<int>(due), x, y, red, green, blue);
        }
    } else {
        // No interval: the circles start together.
        for (; k < static_cast<float>(per); k += 1.0f) {
            launchTouchCircle(slot * per + SaturateCast<int>(k), x, y, red, green, blue);
        }
    }
    // Tested after the launch, so the last circle still starts in the update that passes the end.
    // The negated form also ends the effect when the clock is not a number.
    if (!(t <= end)) {
        t = -1.0f;
        k = 0.0f;
        SetVariable(S("nNbCurrentRunningEffects"), GetVariable(S("nNbCurrentRunningEffects")) - 1.0f);
    }
    // Writes just the first two fields; position and colour stay for the circles still to come.
    table.setRangeAt(data, Index(kSlotSize * slot), N(t), N(k));
}

// Resets one circle component completely and then starts its two animations, so a circle left
// half-faded by an earlier effect begins like a fresh one.
void TouchFXManagerAI::launchTouchCircle(int circle, float x, float y, float red, float green, float blue) {
    const AIVariable c = hud.getContainerChildAt(circleGroup(), Index(circle));
    // The group may have no child at this index; the circle is then skipped and the effect goes
    // on.
    if (c.type == AIVariable::kTypeNil) {
        return;
    }
    const AIVariable size = GetVariable(S("tCircleStartSize"));
    const AIVariable d = GetVariable(S("nCircleFXDuration"));
    hud.setComponentVisible(c, B(true));
    hud.setComponentPosition(c, N(x), N(y));
    hud.setComponentSize(c, table.getAt(size, N(0.0f)), table.getAt(size, N(1.0f)));
    hud.setComponentBackgroundColor(c, N(red), N(green), N(blue), N(255.0f));
    hud.setComponentOpacity(c, N(0.0f));
    const AIVariable tag = hud.getComponentTag(c);
    const AIVariable user = GetLinkedUser();
    const AIVariable factory = S("HUDAnimationFactory");
    // Must come before the two launches, as it addresses the same tag and ends what an earlier
    // effect left running on this circle.
    OVXX::user.sendEventImmediate(user, factory, S("onStopHUDAnimation"), tag);
    OVXX::user.sendEventImmediate(user, factory, S("onLaunchHUDAnimationSinusoidalFade"), tag, OVXX::kNil, d, B(false),
                                  N(2.0f), d * 0.5f, B(true), N(0.0f), N(255.0f));
    OVXX::user.sendEventImmediate(user, factory, S("onLaunchHUDAnimationSinusoidalScale"), tag, OVXX::kNil, d, N(10.0f),
                                  N(0.0f), N(1.0f), B(false), d, OVXX::kNil, B(false));
}

// [SECTION] States

int TouchFXManagerAI::idle_onEnter() {
    return 0;
}
int TouchFXManagerAI::idle_onLoop() {
    return 0;
}
int TouchFXManagerAI::idle_onLeave() {
    return 0;
}
int TouchFXManagerAI::running_onEnter() {
    return 0;
}

// The count is tested before the slots are updated, so the change to idle is sent one pass after
// the last slot was freed.
int TouchFXManagerAI::running_onLoop() {
    if (GetVariable(S("nNbCurrentRunningEffects")) == 0.0f) {
        SendStateChange(S("idle"));
        return 0;
    }
    const int effects = OVXX::ToCount(GetVariable(S("nNbEffects")));
    for (int i = 0; i < effects && i < kMaxEffects; ++i) {
        updateTouchEffect(i);
    }
    return 0;
}

int TouchFXManagerAI::running_onLeave() {
    return 0;
}

// [SECTION] Handlers

int TouchFXManagerAI::onInit(int, const AIVariable*) {
    const AIVariable user = GetLinkedUser();
    hud.newTemplateInstance(user, S("HUDTabletCursor"), GetVariable(S("sHUDPrefix")));
    const AIVariable group = circleGroup();
    const int count = OVXX::ToCount(hud.getContainerChildCount(group));
    const int per = circlesPerEffect();
    int effects = 0;
    if (per < 1) {
        OVXX::log.warning(S("[TOUCHFX] nNbCirclePerEffect below 1 is refused: no touch effect"));
    } else {
        // Whole slots only: 26 circles at 4 per effect give 6 slots, and the 2 left over stay
        // hidden and unused.
        effects = count / per;
        effects = effects > kMaxEffects ? kMaxEffects : effects;
    }
    SetVariable(S("nNbEffects"), Index(effects));
    for (int i = 0; i < count; ++i) {
        hud.setComponentVisible(hud.getContainerChildAt(group, Index(i)), B(false));
    }
    const AIVariable data = GetVariable(S("tEffectsData"));
    table.reserve(data, Index(kSlotSize * effects));
    for (int i = 0; i < effects; ++i) {
        // The -1 marks the record as free; the other six fields are filled in by
        // launchTouchEffect.
        table.add(data, N(-1.0f));
        for (int k = 1; k < kSlotSize; ++k) {
            table.add(data, N(0.0f));
        }
    }
    return 0;
}

// Frees all slots and hides their circles. The state is left alone: if the model is running, its
// next loop finds a count of 0 and asks for idle. The ring position is kept too.
int TouchFXManagerAI::onReset(int, const AIVariable*) {
    const AIVariable data = GetVariable(S("tEffectsData"));
    const int effects = OVXX::ToCount(GetVariable(S("nNbEffects")));
    for (int i = 0; i < effects; ++i) {
        table.setRangeAt(data, Index(kSlotSize * i), N(-1.0f), N(0.0f), N(0.0f), N(0.0f), N(0.0f), N(0.0f), N(0.0f));
    }
    const AIVariable group = circleGroup();
    const AIVariable user = GetLinkedUser();
    const int per = circlesPerEffect();
    for (int c = 0; c < effects * per; ++c) {
        const AIVariable circle = hud.getContainerChildAt(group, Index(c));
        hud.setComponentVisible(circle, B(false));
        OVXX::user.sendEvent(user, S("HUDAnimationFactory"), S("onStopHUDAnimation"), hud.getComponentTag(circle));
    }
    // Every slot is free: a running count left above 0 would keep the
    // model running for good.
    SetVariable(S("nNbCurrentRunningEffects"), N(0.0f));
    return 0;
}

int TouchFXManagerAI::onEnable(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("bEnable"), Arg(argumentCount, arguments, 0));
    return 0;
}

int TouchFXManagerAI::onTouchFX(int argumentCount, const AIVariable* arguments) {
    const AIVariable enabled = GetVariable(S("bEnable"));
    // Only an explicit boolean false blocks touches; a value of another type, such as nil, leaves
    // the effect on.
    if (enabled.type == AIVariable::kTypeBoolean && !enabled.GetBoolean()) {
        return 0;
    }
    const AIVariable r = Arg(argumentCount, arguments, 2);
    const AIVariable g = Arg(argumentCount, arguments, 3);
    const AIVariable b = Arg(argumentCount, arguments, 4);
    // One missing channel turns the whole colour grey, so a partial colour is never mixed with
    // default channels.
    const bool grey =
        r.type == AIVariable::kTypeNil || g.type == AIVariable::kTypeNil || b.type == AIVariable::kTypeNil;
    const float x = Arg(argumentCount, arguments, 0).ToNumber();
    const float y = Arg(argumentCount, arguments, 1).ToNumber();
    if (!std::isfinite(x) || !std::isfinite(y)) {
        OVXX::log.warning(S("[TOUCHFX] Touch effect dropped: its position is not finite"));
        return 0;
    }
    // Maps -1..1 to percent: -1 becomes 0, 0 becomes 50 and 1 becomes 100.
    launchTouchEffect((x + 1.0f) * 50.0f, (y + 1.0f) * 50.0f, grey ? kGrey : r.ToNumber(), grey ? kGrey : g.ToNumber(),
                      grey ? kGrey : b.ToNumber());
    return 0;
}
