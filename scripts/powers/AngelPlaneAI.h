#pragma once

// AngelPlaneAI: the plane that rises from a killed unit. onLaunch places it,
// colours it and starts its flight: it climbs, speeding up, and sways around
// its start x until it has risen nDistanceToCover, then hides in "idle".

#include "SDK/OVXXSDK.h"

class AngelPlaneAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int goingToHeaven_onEnter();
    int goingToHeaven_onLoop();
    int goingToHeaven_onLeave();

    // ---- handlers ----
    int onLaunch(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
};
