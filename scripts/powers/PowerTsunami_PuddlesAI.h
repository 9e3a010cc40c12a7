#pragma once

// PowerTsunami_PuddlesAI: the puddles the flood leaves around the tower.
// The object stays on the world's vertical axis; only its height moves,
// from nHeightDisplacement below 0 (factor 0, sunk) up to 0 (factor 1).
// onRise raises them while the water drops; onDrop(nDelay) sinks them
// nDelay seconds later, from the top whatever the rise reached. After an
// onReset bWillDrop stays false, so later puddles vanish at once instead.

#include "SDK/OVXXSDK.h"

class PowerTsunami_PuddlesAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    void placePuddles(float nFactor);

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int rising_onEnter();
    int rising_onLoop();
    int rising_onLeave();
    int dropping_onEnter();
    int dropping_onLoop();
    int dropping_onLeave();

    // ---- handlers ----
    int onDrop(int argumentCount, const OVXX::AIVariable* arguments);
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onRise(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
};
