#pragma once

// VideoManagerAI: one full-screen video at a time for another model, told
// with onVideoEnd when the video is over. How the video plays depends on
// the operating-system type the engine reports; a video that cannot play
// ends at once (this engine reports type 23, so every launch does).
//
// Playing polls the game's current movie each frame; when none plays, the
// caller gets "onVideoEnd" (video name) and, after a video other than an
// intro, InputManager and MenuManagerAI are enabled again.

#include "SDK/OVXXSDK.h"

class VideoManagerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int Playing_onEnter();
    int Playing_onLoop();
    int Playing_onLeave();

    // ---- handlers ----
    int onLaunchVideo(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // Starts the video as the OS type asks; the player's answer, or nil
    // when this system has no way to play it.
    OVXX::AIVariable playVideo(const OVXX::AIVariable& sVideoName);
};
