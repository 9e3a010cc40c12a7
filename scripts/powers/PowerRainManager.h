#pragma once

// PowerRainManager: the rain power's launcher. It owns one pool of rain
// objects per level (PowerRainAI); a launch takes the level's first free
// rain, numbers it and starts it (immediately); a rain's end always
// reaches the power manager and returns a known rain to its level's pool.
// No states.
//
// A level that is not 0, 1 or 2 finds no pool; nNbActiveRain never goes
// below 0. Pool sizes are clamped to 0-256 (one warning each); a reset
// pools every active rain itself, before the rains end their own runs.

#include "SDK/OVXXSDK.h"

class PowerRainManager : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // The free rains of a launch level; nil for any other level.
    OVXX::AIVariable getRainPoolOfLevel(const OVXX::AIVariable& nLevel);
    // The level's first free rain, booked as active; nil (and a warning)
    // when there is no pool or no free rain.
    OVXX::AIVariable takeRainOfLevel(const OVXX::AIVariable& nLevel);

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndRain(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchPower(int argumentCount, const OVXX::AIVariable* arguments);
};
