#pragma once

// PowerFirewall_UnitAI: one patch of the firewall's fire. Laid by the
// firewall (PowerFirewallAI) with onLaunch, it burns at its point for the
// given duration: its flames (child 0) show, its impact sensor (child 1)
// reports the units touching it, emitter 0 stops nTimeToDecrease seconds
// before the end, and leaving "burning" reports onEndFireUnit to the
// firewall, which takes the unit back into its pool.
//
// The posted end and dimming carry the run token (nRunToken, raised at
// each launch and reset), so those of an earlier run never reach a later
// one. Private members: onRunTimeout, nRunToken.

#include "SDK/OVXXSDK.h"

class PowerFirewall_UnitAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int burning_onEnter();
    int burning_onLoop();
    int burning_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunch(int argumentCount, const OVXX::AIVariable* arguments);
    int onDecreaseFire(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    // Private: a posted state change of the run nRun.
    int onRunTimeout(int argumentCount, const OVXX::AIVariable* arguments);
};
