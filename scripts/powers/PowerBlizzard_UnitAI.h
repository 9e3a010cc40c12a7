#pragma once

// PowerBlizzard_UnitAI: one frost zone of the blizzard. Put by the
// blizzard (PowerBlizzardAI) with onLaunch, it stands at its point for the
// given duration while its impact sensor (child 0) reports the characters
// and buildings inside; leaving "freezing" reports onEndBlizzardUnit to the
// blizzard, which takes the unit back into the pool of its level.
//
// The posted end carries the run token (nRunToken, raised at each launch
// and reset), so the end of an earlier run never reaches a later one.
// Private members: onRunTimeout, nRunToken.

#include "SDK/OVXXSDK.h"

class PowerBlizzard_UnitAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int freezing_onEnter();
    int freezing_onLoop();
    int freezing_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunch(int argumentCount, const OVXX::AIVariable* arguments);
    // Private: a posted state change of the run nRun.
    int onRunTimeout(int argumentCount, const OVXX::AIVariable* arguments);
};
