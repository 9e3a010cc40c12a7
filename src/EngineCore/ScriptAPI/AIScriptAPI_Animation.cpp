// The animation family: an object's animation controller, its eight
// blend layers, its bank's clips and its object channel. Nothing here
// creates a controller: an object without one is left alone.
//
// Sections: helpers; layer clip and playback; keyframes; layer flags;
// controller and clips.

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::BadArgument;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// [SECTION] helpers

// The controller of the object of argument 0; null for an invalid handle
// (reported) or an object without one.
AnimController* Controller(const ScriptAPIArguments& args) {
    // An invalid handle and an object without a controller both end as null, so callers need one
    // test and treat the two alike.
    const Object* object = args.ObjectOf<Object>(0, AIModelManager::kHandleObject);
    return object != nullptr ? object->GetAnimController() : nullptr;
}

// A layer number: the low 8 bits of the unsigned integer, refused
// (reported) from 8 on.
bool ReadLayer(const ScriptAPIArguments& args, u32 index, u32* layer) {
    // The bound is tested after the reduction to a byte: 7 passes, 8 is refused, and 259 has
    // become 3 by then and passes.
    const u32 value = args.Byte(index);
    if (value >= AnimController::kLayerCount) {
        // On refusal the output is left as it was, so the caller must go by the returned bool and
        // not by the value.
        args.Report(index, BadArgument::kOutOfRange);
        return false;
    }
    *layer = value;
    return true;
}

// The controller and layer of arguments 0 and 1, or null.
AnimController* LayerOf(const ScriptAPIArguments& args, u32* layer) {
    // The controller comes first. Without one the layer argument is neither read nor reported, and
    // the caller's layer keeps its initial value, so the layer may be used only when the result is
    // not null.
    AnimController* controller = Controller(args);
    return controller != nullptr && ReadLayer(args, 1, layer) ? controller : nullptr;
}

// The path of the layer getters. Going through LayerOf gives a getter the same argument checks as
// the setters, and the const result keeps a getter from changing playback. Null stands for a bad
// handle, a missing controller or a refused layer alike.
const AnimLayer* ReadOnlyLayer(const ScriptAPIArguments& args) {
    u32 layer = 0;
    const AnimController* controller = LayerOf(args, &layer);
    return controller != nullptr ? controller->GetLayer(layer) : nullptr;
}

// The clip of argument 1 (low 8 bits) in the controller's bank, or null.
const AnimClip* ClipOf(const ScriptAPIArguments& args) {
    const AnimController* controller = Controller(args);
    // A controller may have no bank, so each link of the chain is tested. The lookup result is
    // passed on as it is, and callers must still test for null.
    const AnimBank* bank = controller != nullptr ? controller->GetAnimBank() : nullptr;
    return bank != nullptr ? bank->GetClip(args.Byte(1)) : nullptr;
}

// SetFlags replaces the whole word, so the current flags are read and merged first to keep the
// other bits. With flags 5 and flag 2, on gives 7, and off turns 7 back into 5. The controller
// must not be null.
void SetControllerFlag(AnimController* controller, u32 flag, bool on) {
    controller->SetFlags(on ? (controller->GetFlags() | flag) : (controller->GetFlags() & ~flag));
}

// Getters of one layer field; neutral when the layer cannot be read.
i32 PutLayerNumber(Slot slot, i32 argc, const Value* arguments, Value* results, float (*field)(const AnimLayer&),
                   float neutral) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const AnimLayer* layer = ReadOnlyLayer(args);
    // The field reader runs only with a layer in hand, so the small functions passed in need no
    // null test. One result is written either way, and a script cannot tell the neutral value from
    // a layer that really holds it.
    out.Number(layer != nullptr ? field(*layer) : neutral);
    return out.Done();
}

// The flag is a bit mask, not a bit number. False means either that the bit is clear or that the
// layer could not be read.
i32 PutLayerFlag(Slot slot, i32 argc, const Value* arguments, Value* results, u8 flag) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const AnimLayer* layer = ReadOnlyLayer(args);
    out.Boolean(layer != nullptr && (layer->flags & flag) != 0);
    return out.Done();
}

}  // namespace

// [SECTION] layer clip and playback

i32 AIAPI::animation::setCurrentClip(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::animation_setCurrentClip, argc, arguments);
    u32 layer = 0;
    // LayerOf fills in the layer while the condition is evaluated, so the number is valid inside
    // the branch. The other layer setters rely on the same order.
    if (AnimController* controller = LayerOf(args, &layer)) {
        // The clip index is passed on in full width, while ClipOf keeps just the low 8 bits of its
        // clip argument. No range is applied here.
        controller->SetCurrentClip(layer, args.Unsigned(2));
    }
    // The return value counts results written. Setters write none, so their results parameter is
    // unnamed.
    return 0;
}

i32 AIAPI::animation::getCurrentClip(i32 argc, const Value* arguments, Value* results) {
    // The shared getter works in floats, hence the cast. A float holds whole numbers exactly up to
    // 16,777,216.
    return PutLayerNumber(
        Slot::animation_getCurrentClip, argc, arguments, results,
        [](const AnimLayer& l) { return static_cast<float>(l.clipIndex); }, 0.0f);
}

i32 AIAPI::animation::setPlaybackSpeed(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::animation_setPlaybackSpeed, argc, arguments);
    u32 layer = 0;
    if (AnimController* controller = LayerOf(args, &layer)) {
        // The speed is handed on as read, with no limit applied at this level.
        controller->SetPlaybackSpeed(layer, args.Number(2));
    }
    return 0;
}

i32 AIAPI::animation::getPlaybackSpeed(i32 argc, const Value* arguments, Value* results) {
    // Zero is also the answer for an unreadable layer, so it does not prove that the layer exists
    // and stands still.
    return PutLayerNumber(
        Slot::animation_getPlaybackSpeed, argc, arguments, results, [](const AnimLayer& l) { return l.speed; }, 0.0f);
}

i32 AIAPI::animation::setPlaybackWeight(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::animation_setPlaybackWeight, argc, arguments);
    u32 layer = 0;
    if (AnimController* controller = LayerOf(args, &layer)) {
        // The weight is not clamped or normalised against the other layers here.
        controller->SetPlaybackWeight(layer, args.Number(2));
    }
    return 0;
}

i32 AIAPI::animation::getPlaybackWeight(i32 argc, const Value* arguments, Value* results) {
    return PutLayerNumber(
        Slot::animation_getPlaybackWeight, argc, arguments, results, [](const AnimLayer& l) { return l.weight; }, 0.0f);
}

i32 AIAPI::animation::setPlaybackMode(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::animation_setPlaybackMode, argc, arguments);
    u32 layer = 0;
    if (AnimController* controller = LayerOf(args, &layer)) {
        // The mode is cut to its low 8 bits, so 256 arrives as 0. Which modes exist is not checked
        // here.
        controller->SetPlaybackMode(layer, args.Byte(2));
    }
    return 0;
}

i32 AIAPI::animation::getPlaybackMode(i32 argc, const Value* arguments, Value* results) {
    return PutLayerNumber(
        Slot::animation_getPlaybackMode, argc, arguments, results,
        [](const AnimLayer& l) { return static_cast<float>(l.playbackMode); }, 0.0f);
}

i32 AIAPI::animation::setPlaybackBlendMode(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::animation_setPlaybackBlendMode, argc, arguments);
    u32 layer = 0;
    if (AnimController* controller = LayerOf(args, &layer)) {
        // Read like the playback mode, as one byte.
        controller->SetPlaybackBlendMode(layer, args.Byte(2));
    }
    return 0;
}

i32 AIAPI::animation::getPlaybackBlendMode(i32 argc, const Value* arguments, Value* results) {
    return PutLayerNumber(
        Slot::animation_getPlaybackBlendMode, argc, arguments, results,
        [](const AnimLayer& l) { return static_cast<float>(l.blendMode); }, 0.0f);
}

i32 AIAPI::animation::setPlaybackTranslationScale(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::animation_setPlaybackTranslationScale, argc, arguments);
    u32 layer = 0;
    if (AnimController* controller = LayerOf(args, &layer)) {
        controller->SetPlaybackTranslationScale(layer, args.Number(2));
    }
    return 0;
}

i32 AIAPI::animation::getPlaybackTranslationScale(i32 argc, const Value* arguments, Value* results) {
    // The neutral value is 1 and not 0, because a factor of 1 leaves a translation unchanged.
    return PutLayerNumber(
        Slot::animation_getPlaybackTranslationScale, argc, arguments, results,
        [](const AnimLayer& l) { return l.translationScale; }, 1.0f);
}

// [SECTION] keyframes

i32 AIAPI::animation::setPlaybackKeyFrameBegin(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::animation_setPlaybackKeyFrameBegin, argc, arguments);
    u32 layer = 0;
    if (AnimController* controller = LayerOf(args, &layer)) {
        // Begin and end are set by separate calls and are not compared here, so a script may set
        // them in either order.
        controller->SetPlaybackKeyFrameBegin(layer, args.Unsigned(2));
    }
    return 0;
}

i32 AIAPI::animation::getPlaybackKeyFrameBegin(i32 argc, const Value* arguments, Value* results) {
    return PutLayerNumber(
        Slot::animation_getPlaybackKeyFrameBegin, argc, arguments, results,
        [](const AnimLayer& l) { return static_cast<float>(l.beginKeyFrame); }, 0.0f);
}

i32 AIAPI::animation::setPlaybackKeyFrameEnd(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::animation_setPlaybackKeyFrameEnd, argc, arguments);
    u32 layer = 0;
    if (AnimController* controller = LayerOf(args, &layer)) {
        controller->SetPlaybackKeyFrameEnd(layer, args.Unsigned(2));
    }
    return 0;
}

i32 AIAPI::animation::getPlaybackKeyFrameEnd(i32 argc, const Value* arguments, Value* results) {
    // Reports the end stored in the layer. The clip's own last key frame comes from
    // getClipKeyFrameRangeMax.
    return PutLayerNumber(
        Slot::animation_getPlaybackKeyFrameEnd, argc, arguments, results,
        [](const AnimLayer& l) { return static_cast<float>(l.endKeyFrame); }, 0.0f);
}

i32 AIAPI::animation::setPlaybackKeyFrame(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::animation_setPlaybackKeyFrame, argc, arguments);
    u32 layer = 0;
    if (AnimController* controller = LayerOf(args, &layer)) {
        // Unlike the begin and end, the position is read as a number, so a place between two key
        // frames, such as 12.5, can be given.
        controller->SetPlaybackKeyFrame(layer, args.Number(2));
    }
    return 0;
}

i32 AIAPI::animation::getPlaybackKeyFrame(i32 argc, const Value* arguments, Value* results) {
    // No cast to a whole number happens, so a position of 12.5 comes back as 12.5.
    return PutLayerNumber(
        Slot::animation_getPlaybackKeyFrame, argc, arguments, results,
        [](const AnimLayer& l) { return l.currentKeyFrame; }, 0.0f);
}

i32 AIAPI::animation::copyPlaybackKeyFrame(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::animation_copyPlaybackKeyFrame, argc, arguments);
    u32 layer = 0;
    u32 source = 0;
    // Argument 1 is the layer written to and argument 2 the layer read from. Both pass the same
    // range check, and the copy is skipped if either is refused. Naming the same layer twice is
    // not filtered out.
    AnimController* controller = LayerOf(args, &layer);
    if (controller != nullptr && ReadLayer(args, 2, &source)) {
        controller->CopyPlaybackKeyFrame(layer, source);
    }
    return 0;
}

// [SECTION] layer flags

i32 AIAPI::animation::setPlaybackIgnoreMissingChannels(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::animation_setPlaybackIgnoreMissingChannels, argc, arguments);
    u32 layer = 0;
    if (AnimController* controller = LayerOf(args, &layer)) {
        // The boolean is read after the layer is accepted, so a refused layer leaves it unread.
        controller->SetPlaybackIgnoreMissingChannels(layer, args.Boolean(2));
    }
    return 0;
}

i32 AIAPI::animation::getPlaybackIgnoreMissingChannels(i32 argc, const Value* arguments, Value* results) {
    return PutLayerFlag(Slot::animation_getPlaybackIgnoreMissingChannels, argc, arguments, results,
                        AnimLayer::kFlagIgnoreMissingChannels);
}

i32 AIAPI::animation::setPlaybackStopAtEnd(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::animation_setPlaybackStopAtEnd, argc, arguments);
    u32 layer = 0;
    if (AnimController* controller = LayerOf(args, &layer)) {
        controller->SetPlaybackStopAtEnd(layer, args.Boolean(2));
    }
    return 0;
}

i32 AIAPI::animation::getPlaybackStopAtEnd(i32 argc, const Value* arguments, Value* results) {
    // The flag sits in the layer and not in the controller, so layers can answer differently.
    return PutLayerFlag(Slot::animation_getPlaybackStopAtEnd, argc, arguments, results, AnimLayer::kFlagStopAtEnd);
}

// [SECTION] controller and clips

i32 AIAPI::animation::setIgnoreScaleChannels(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::animation_setIgnoreScaleChannels, argc, arguments);
    if (AnimController* controller = Controller(args)) {
        // This flag belongs to the whole controller. There is no layer argument, so the value is
        // argument 1 and not argument 2.
        SetControllerFlag(controller, AnimController::kFlagIgnoreScaleChannels, args.Boolean(1));
    }
    return 0;
}

i32 AIAPI::animation::getIgnoreScaleChannels(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::animation_getIgnoreScaleChannels, argc, arguments);
    ScriptAPIResults out(results);
    const AnimController* controller = Controller(args);
    // False covers a missing controller as well as a cleared flag.
    out.Boolean(controller != nullptr && (controller->GetFlags() & AnimController::kFlagIgnoreScaleChannels) != 0);
    return out.Done();
}

i32 AIAPI::animation::setEnabled(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::animation_setEnabled, argc, arguments);
    if (AnimController* controller = Controller(args)) {
        // Goes through the merging helper, so switching the controller on or off leaves the scale
        // channel flag as it was.
        SetControllerFlag(controller, AnimController::kFlagEnabled, args.Boolean(1));
    }
    return 0;
}

i32 AIAPI::animation::setObjectChannel(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::animation_setObjectChannel, argc, arguments);
    if (AnimController* controller = Controller(args)) {
        // The wrapper is a temporary that lives until the end of this statement, so its string may
        // be used during the call but not kept by reference.
        controller->SetObjectChannel(WrappedString(args.Text(1)).Get());
    }
    return 0;
}

i32 AIAPI::animation::getClipKeyFrameRangeMin(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::animation_getClipKeyFrameRangeMin, argc, arguments);
    ScriptAPIResults out(results);
    const AnimClip* clip = ClipOf(args);
    // Zero is written when the object, controller, bank or clip is missing, and may equally be the
    // true first key frame of a clip.
    out.Unsigned(clip != nullptr ? clip->GetFirstKeyFrame() : 0);
    return out.Done();
}

i32 AIAPI::animation::getClipKeyFrameRangeMax(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::animation_getClipKeyFrameRangeMax, argc, arguments);
    ScriptAPIResults out(results);
    const AnimClip* clip = ClipOf(args);
    // The last key frame itself is returned, not a count: a clip running from 10 to 40 answers 40.
    out.Unsigned(clip != nullptr ? clip->GetLastKeyFrame() : 0);
    return out.Done();
}

i32 AIAPI::animation::getClipName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::animation_getClipName, argc, arguments);
    ScriptAPIResults out(results);
    const AnimClip* clip = ClipOf(args);
    // Both branches write a text, so the script receives a text and not nil even when there is no
    // clip.
    if (clip != nullptr) {
        out.EngineText(clip->GetName());
    } else {
        out.Text("");
    }
    return out.Done();
}
