#pragma once

// PowerBoltManagerAI: the lightning bolt's launcher. It owns a pool of
// level-1 bolts and one fixed bolt per higher level; a launch numbers the
// strike, starts the level's bolt (immediately) and counts the
// "nightBringer" challenge; a bolt's end returns pooled bolts and always
// reaches the power manager. No states.
//
// nPoolSize is clamped to 0-256 (one warning); an alias that makes no
// object adds no bolt. The settings reach pool positions 0 to nPoolSize-1
// whatever the pool holds (nil positions are dropped by the engine).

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
