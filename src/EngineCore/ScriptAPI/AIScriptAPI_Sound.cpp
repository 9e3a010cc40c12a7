// The sound family: plays, pauses, stops and tunes the sounds of an
// object's sound bank through its sound controller, and switches the 3D
// placement of the object's sounds with its rolloff factor and reference
// distance. A handle that is not an object with a sound controller does
// nothing and gives false, 0 or "".
//
// Numbers the device cannot take are mended here, each reported once: a
// volume that is not finite plays at 0 (a negative one too, unreported), a
// pitch that is not finite is 1, a NaN progress is ignored, a rolloff or
// distance that is not finite is refused.

#include <cmath>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// The sound controller of the object of argument 0, or null.
SoundController* ControllerOf(const ScriptAPIArguments& args) {
    const Object* object = args.ObjectOf<Object>(0, AIModelManager::kHandleObject);
    // An object may exist without a sound controller, so null covers both cases and each caller
    // tests for it before use.
    return object != nullptr ? object->GetSoundController() : nullptr;
}

// A gain for the device: not finite (reported) or negative gives 0.
float Volume(const ScriptAPIArguments& args, u32 index) {
    float volume = 0.0f;
    // The fallback is returned directly, so it does not depend on what a failed FiniteNumber
    // leaves in the variable.
    if (!args.FiniteNumber(index, &volume)) {
        return 0.0f;
    }
    // There is no upper limit here: -0.5 becomes 0, while 2.5 goes on unchanged.
    return volume > 0.0f ? volume : 0.0f;
}

}  // namespace

// Argument 1 picks the sound by its index, as in the other functions that act on a single sound.
i32 AIAPI::sound::play(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sound_play, argc, arguments);
    if (SoundController* controller = ControllerOf(args)) {
        // The volume is read only once a controller has been found, so a bad volume for an object
        // without one is not reported.
        controller->Play(args.Unsigned(1), Volume(args, 2), args.Boolean(3), args.Number(4));
    }
    return 0;
}

// Gives the script no result, whether or not a controller was found; isPaused is the call that
// asks for the state.
i32 AIAPI::sound::pause(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sound_pause, argc, arguments);
    if (SoundController* controller = ControllerOf(args)) {
        controller->Pause(args.Unsigned(1));
    }
    return 0;
}

i32 AIAPI::sound::resume(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sound_resume, argc, arguments);
    if (SoundController* controller = ControllerOf(args)) {
        controller->Resume(args.Unsigned(1));
    }
    return 0;
}

i32 AIAPI::sound::stop(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sound_stop, argc, arguments);
    if (SoundController* controller = ControllerOf(args)) {
        controller->Stop(args.Unsigned(1));
    }
    return 0;
}

// Uses the same Volume helper as play, so a volume is mended alike whether it is given at the
// start or changed later.
i32 AIAPI::sound::setVolume(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sound_setVolume, argc, arguments);
    if (SoundController* controller = ControllerOf(args)) {
        controller->SetVolume(args.Unsigned(1), Volume(args, 2));
    }
    return 0;
}

// A pitch that is not finite still reaches the controller, as 1, and so replaces the pitch set
// before. The rolloff and distance setters differ: they leave the old value in place.
i32 AIAPI::sound::setPitch(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sound_setPitch, argc, arguments);
    if (SoundController* controller = ControllerOf(args)) {
        float pitch = 1.0f;
        // Set again on failure so that the fallback holds even if the failed call wrote to the
        // variable.
        if (!args.FiniteNumber(2, &pitch)) {
            pitch = 1.0f;
        }
        // The device keeps it at 1/32 or more.
        controller->SetPitch(args.Unsigned(1), pitch);
    }
    return 0;
}

// False has two meanings here, that the sound is not playing or that there is no controller to
// ask. The null test comes first and keeps the controller from being called in the second case.
i32 AIAPI::sound::isPlaying(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sound_isPlaying, argc, arguments);
    ScriptAPIResults out(results);
    const SoundController* controller = ControllerOf(args);
    out.Boolean(controller != nullptr && controller->IsPlaying(args.Unsigned(1)));
    return out.Done();
}

// As with isPlaying, false is also the answer without a controller, so it does not prove that the
// sound is playing.
i32 AIAPI::sound::isPaused(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sound_isPaused, argc, arguments);
    ScriptAPIResults out(results);
    const SoundController* controller = ControllerOf(args);
    out.Boolean(controller != nullptr && controller->IsPaused(args.Unsigned(1)));
    return out.Done();
}

// Without a controller the result is 0, which a script cannot tell from a progress that is really
// 0.
i32 AIAPI::sound::getPlaybackProgress(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sound_getPlaybackProgress, argc, arguments);
    ScriptAPIResults out(results);
    const SoundController* controller = ControllerOf(args);
    out.Number(controller != nullptr ? controller->GetPlaybackProgress(args.Unsigned(1)) : 0.0f);
    return out.Done();
}

i32 AIAPI::sound::setPlaybackProgress(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sound_setPlaybackProgress, argc, arguments);
    if (SoundController* controller = ControllerOf(args)) {
        // Read with Number and not FiniteNumber because only NaN is refused here; an infinite
        // progress is passed on to the controller.
        const float progress = args.Number(2);
        // NaN compares false with every number, so an ordinary range test cannot be counted on to
        // catch it. Returning here leaves the sound where it was.
        if (std::isnan(progress)) {
            args.Report(2, ScriptAPI::BadArgument::kNotFinite);
            return 0;
        }
        controller->SetPlaybackProgress(args.Unsigned(1), progress);
    }
    return 0;
}

// Looks the sound up in the controller's bank rather than asking the controller, so the name does
// not depend on the sound being played.
i32 AIAPI::sound::getName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sound_getName, argc, arguments);
    ScriptAPIResults out(results);
    const SoundController* controller = ControllerOf(args);
    const SoundBank* bank = controller != nullptr ? controller->GetSoundBank() : nullptr;
    const u32 index = args.Unsigned(1);
    // GetNextIndex is the exclusive upper limit of the indices: if it gives 5, index 4 is the last
    // one looked up. An index below it may still yield null, so the result is tested again before
    // its name is read.
    const SNDSound* sound = bank != nullptr && index < bank->GetNextIndex() ? bank->GetSound(index) : nullptr;
    if (sound != nullptr) {
        out.EngineText(sound->GetName());
    } else {
        // One text result is given in every case, so a missing controller, bank or sound shows up
        // as an empty name and not as nil.
        out.Text("");
    }
    return out.Done();
}

// Argument 1 is the switch itself and not a sound index, since the setting belongs to the
// controller and so to the object as a whole.
i32 AIAPI::sound::enableSpatialization(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sound_enableSpatialization, argc, arguments);
    if (SoundController* controller = ControllerOf(args)) {
        controller->SetSpatialized(args.Boolean(1));
    }
    return 0;
}

i32 AIAPI::sound::isSpatializationEnabled(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sound_isSpatializationEnabled, argc, arguments);
    ScriptAPIResults out(results);
    const SoundController* controller = ControllerOf(args);
    out.Boolean(controller != nullptr && controller->IsSpatialized());
    return out.Done();
}

i32 AIAPI::sound::setSpatializationRolloffFactor(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sound_setSpatializationRolloffFactor, argc, arguments);
    float factor = 0.0f;
    // The order of the tests matters: the number is read, and a bad one reported, only when there
    // is a controller to take it. The starting 0 never stands in for a refused value, because the
    // setter is then skipped.
    if (SoundController* controller = ControllerOf(args); controller != nullptr && args.FiniteNumber(1, &factor)) {
        controller->SetRolloffFactor(factor);
    }
    return 0;
}

// A result of 0 can be a factor that was set to 0 or the lack of a controller.
i32 AIAPI::sound::getSpatializationRolloffFactor(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sound_getSpatializationRolloffFactor, argc, arguments);
    ScriptAPIResults out(results);
    const SoundController* controller = ControllerOf(args);
    out.Number(controller != nullptr ? controller->GetRolloffFactor() : 0.0f);
    return out.Done();
}

// Follows the same path as the rolloff setter: a distance that is not finite leaves the earlier
// one in force. Only finiteness is tested here, so zero and negative distances go on to the
// controller.
i32 AIAPI::sound::setSpatializationReferenceDistance(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sound_setSpatializationReferenceDistance, argc, arguments);
    float distance = 0.0f;
    if (SoundController* controller = ControllerOf(args); controller != nullptr && args.FiniteNumber(1, &distance)) {
        controller->SetReferenceDistance(distance);
    }
    return 0;
}

// Reads the value back from the controller, with 0 when there is none, so a script that must tell
// the two apart needs another way to know that the object has sounds.
i32 AIAPI::sound::getSpatializationReferenceDistance(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sound_getSpatializationReferenceDistance, argc, arguments);
    ScriptAPIResults out(results);
    const SoundController* controller = ControllerOf(args);
    out.Number(controller != nullptr ? controller->GetReferenceDistance() : 0.0f);
    return out.Done();
}
