#pragma once

// Small helpers of the walking, start, resistance and flood-wave tests: the
// state CharacterAI answers, number texts and the clip bank's key frames.

#include <cstdio>
#include <string>
#include <vector>

#include "KindWorld.h"
#include "SDK/OVXXSDK.h"

// The trace text of a number ("n:90").
inline std::string Num(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "n:%g", static_cast<double>(value));
    return text;
}

// The trace lines of the animation calls on a mesh: its current clip,
// playback mode and speed (key frames per second) on channel 0.
inline std::string Clip(KindWorld& w, const Object* mesh, float clip) {
    return "call animation.setCurrentClip(" + w.O(mesh) + ", n:0, " + Num(clip) + ")";
}
inline std::string Mode(KindWorld& w, const Object* mesh, float mode) {
    return "call animation.setPlaybackMode(" + w.O(mesh) + ", n:0, " + Num(mode) + ")";
}
inline std::string Speed(KindWorld& w, const Object* mesh, float keyFramesPerSecond) {
    return "call animation.setPlaybackSpeed(" + w.O(mesh) + ", n:0, " + Num(keyFramesPerSecond) + ")";
}

// The idle state a kind goes back to.
inline std::string IdleOf(const std::string& type) {
    if (type == "Priest" || type == "SuperPriest") {
        return "PriestIdle";
    }
    return type == "Supervisor" ? "supervisorIdle" : type == "Urn" ? "idle" : "Idle";
}

// Last key frame of clip k of KindWorld's banks.
inline float LastKeyFrame(float clip) {
    return 100.0f * clip + 20.0f + clip;
}

// object.getAIState(unit, "CharacterAI") answers the state; other models
// answer for themselves.
inline void AnswerCharacterAIState(KindWorld& w, const std::string& state) {
    w.flow.OverrideSlot(ScriptAPI::Slot::object_getAIState,
                        [&w, state](i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
                            if (count >= 2 && arguments[1] == "CharacterAI") {
                                results[0] = w.flow.Host().S(state);
                                return 1;
                            }
                            return w.flow.CallOriginal(ScriptAPI::Slot::object_getAIState, count, arguments, results);
                        });
}

// The walking state of the kind after its transition.
inline std::string WalkingStateOf(const std::string& type) {
    return type == "Urn"                               ? "walking"
           : type == "Priest" || type == "SuperPriest" ? "PriestWalking"
           : type == "Supervisor"                      ? "supervisorWalking"
                                                       : "workerWalking";
}

// How the kind tells CharacterAI to walk: "now " (at once) or "send "
// (queued), as the trace writes it.
inline std::string NoticeOf(const std::string& type) {
    return type == "SuperWorker" ? "send " : "now ";
}

inline bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        if (line == text) {
            return true;
        }
    }
    return false;
}
