#pragma once

// MissionManagerAI: the mission's link to the event manager, on the main
// user. It holds the mission and events documents the event manager reads,
// turns game-step requests (at once or after a delay) into event-manager
// calls, receives the event manager's notifications and keeps the two name
// lists of the on-screen event log ("HUDEventDebug"), drawn only with
// bEnableHUDLog.
//
// It also keeps the one active mission objective (a score, a countdown, a
// number of waves, of kills of one unit kind or of urns), shows its
// progress on the in-game HUD and tells the event manager when it is
// reached, and decides the winner of a versus game.
//
// The declaration is whole (2 states, 28 handlers, 20 variables).
//
// Member functions act on the running instance (the engine's "this"), so
// tests call them inside ScriptTestHost::RunAs.

#include "SDK/OVXXSDK.h"

class MissionManagerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // Writes the names of tList into the labels sLabelPrefix .. 0 to
    // nLabelCount - 1; the newest is animated when bHighlightLast is true;
    // labels past the list are emptied.
    void updateEventList(const OVXX::AIVariable& tList, const OVXX::AIVariable& nLabelCount,
                         const OVXX::AIVariable& sLabelPrefix, const OVXX::AIVariable& bHighlightLast);
    // No delayed game step pending: the three items of tGameStepDelayData
    // become -1.
    void resetGameStepDelay();
    // Fires the pending delayed game step once its delay has passed.
    void processGameStepDelay();
    // Switches the active objective's runner off (nothing for a countdown).
    void disableCurrentObjective();
    // Progress towards the objective, never above it, and its HUD text.
    void updateObjectiveValue(const OVXX::AIVariable& nValue);
    void refreshEventDebugHUD();
    // 0 a draw, 1 or 2 the winning player.
    void announceVersusResult(const OVXX::AIVariable& nResult);

    // ---- states: onEnter, onLoop, onLeave ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int inLevel_onEnter();
    int inLevel_onLoop();
    int inLevel_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onStop(int argumentCount, const OVXX::AIVariable* arguments);
    int onClear(int argumentCount, const OVXX::AIVariable* arguments);
    int onPause(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onEventDone(int argumentCount, const OVXX::AIVariable* arguments);
    int onLoadLevel(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopEvent(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisplayLog(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitialize(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetGameStep(int argumentCount, const OVXX::AIVariable* arguments);
    int onNextGameStep(int argumentCount, const OVXX::AIVariable* arguments);
    int onReceiveEvent(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddCurrentEvent(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisplayHUDDebug(int argumentCount, const OVXX::AIVariable* arguments);
    int onCountDownObjective(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableUrnObjective(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndAddCurrentEvent(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableWaveObjective(int argumentCount, const OVXX::AIVariable* arguments);
    int onProcessVersusResult(int argumentCount, const OVXX::AIVariable* arguments);
    int onRemoveReceivedEvent(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableScoreObjective(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetGameStepWithDelay(int argumentCount, const OVXX::AIVariable* arguments);
    int onNextGameStepWithDelay(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeValueForObjective(int argumentCount, const OVXX::AIVariable* arguments);
    int onIncrementValueForObjective(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableKillerCounterObjective(int argumentCount, const OVXX::AIVariable* arguments);

private:
    OVXX::AIVariable Var(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
    // Sets the game-step label's text when the HUD log is on.
    void showGameStep(const OVXX::AIVariable& nGameStep);
    // Stores a delayed request: the step, the elapsed time now, the delay.
    void storeGameStepDelay(const OVXX::AIVariable& nGameStep, const OVXX::AIVariable& nDelay);
    // "mm:ss" of a number of seconds.
    static OVXX::AIVariable CountDownText(const OVXX::AIVariable& nSeconds);
    void showDebugContainer(bool bVisible);
};
