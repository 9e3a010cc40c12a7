#pragma once

// PowerBoltManagerAI: the lightning bolt's launcher. It owns a pool of
// level-1 bolts and one fixed bolt per higher level; a launch numbers the
// strike, starts the level's bolt (immediately) and counts the
// "nightBringer" challenge; a bolt's end returns pooled bolts and always
// reaches the power manager. No states.
//
// Making the bolts (onInit), forwarding the settings (onInitPower) and the
// reset are not built yet: each logs "not implemented" once.

#include "SDK/OVXXSDK.h"

class PowerBoltManagerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // The first free level-1 bolt, booked as active; nil (and the pool
    // warning) when none is free.
    OVXX::AIVariable getBoltFromPool();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndBolt(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchPower(int argumentCount, const OVXX::AIVariable* arguments);
};
