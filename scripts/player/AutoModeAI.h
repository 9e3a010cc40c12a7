#pragma once

// AutoModeAI: plays for the player once input has been idle for a while
// ("DebugConfiguration"/"bAutoMode"): it aims at the best enemy unit, slides
// PlayerAI's cursor onto it, turns and spins the camera through automatic
// gestures and launches fire and water powers through the power manager.
// In demo mode ("RunningVariables"/"bDemoMode") it also shows fake loading
// notifications, ends the demo once and lets a tap skip it after 5 s.
//
// States: idle (rest) and running. The cursor step is limited in both
// directions; a non-finite projection or cursor skips that frame's cursor
// and camera steps.

#include "SDK/OVXXSDK.h"

class AutoModeAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // Input newer than nTimeBeforeActivateAutoMode (PlayerAI's time stamp).
    bool isPlayerInputRecent();
    // (margin > 0, margin): seconds past the skip delay, the end delay.
    bool canSkipDemo(float* margin);
    bool canNotifyEndOfDemo(float* margin);
    void chooseCharacterToAim();
    // A refusal code -1 to -8, or the highest affordable level.
    float getPowerLaunchLevel(i32 power);
    void launchPower(i32 power);
    void chooseAndLaunchPower();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int running_onEnter();
    int running_onLoop();
    int running_onLeave();

    // ---- handlers ----
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPlayer(int argumentCount, const OVXX::AIVariable* arguments);
    int onAimCharacter(int argumentCount, const OVXX::AIVariable* arguments);
    int onCanFireAgain(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndSpinCamera(int argumentCount, const OVXX::AIVariable* arguments);
    int onGestureDetected(int argumentCount, const OVXX::AIVariable* arguments);
    int onCheckPlayerInput(int argumentCount, const OVXX::AIVariable* arguments);
    int onUseSelectedArrow(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // nTimeBetweenPlayerInputCheck, 1 s (with a warning) when not positive.
    OVXX::AIVariable checkDelay();
    // The arrow on the unit, 2 above it, shown, its first sub-object's clip
    // restarted.
    void placeArrow(const OVXX::AIVariable& hUnit);
    // PlayerAI's gesture with the automatic flag.
    void sendGesture(const OVXX::AIVariable& nGesture, float x, float y);
    void fakeLoadingStep();
};
