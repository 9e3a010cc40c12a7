#pragma once

// CrashPreventionAI: notices a mission that ended in a crash. A game start
// sets the stored flag "bCheckForCrash" (dictionary "CrashPrevention") with
// the mission's name and saves; a return to the menu clears it and saves.
// A flag still set when the saved data is ready means the last run ended
// inside that mission: the stored graphic configuration drops one step and
// the player is told. It has no states.
//
// Member functions act on the running instance (the engine's "this"), so
// tests call them inside ScriptTestHost::RunAs.

#include "SDK/OVXXSDK.h"

class CrashPreventionAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // "nGraphicConfig" of "Configuration" lowered by nSteps, never below 0
    // (missing counts as 0); the notification is posted 1.5 s later.
    void lowerGraphicConfiguration(const OVXX::AIVariable& nSteps);

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onMemoryCheck(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndCheckpoint(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitVariables(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartCheckpoint(int argumentCount, const OVXX::AIVariable* arguments);
};
