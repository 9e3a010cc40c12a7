#pragma once

// PowerRollingStone_SensorImpact: the iron ball's landing. onLaunch puts
// the sensor at the impact point and opens an impact window of nImpactTime
// seconds that records every unit touching sensor 0. When the window closes
// (or on onReset) the recorded units are struck weakest first out of the
// launch's energy; what is left damages the aimed tower block, and the
// launcher hears how many units died. Units the energy could not pay for
// stay recorded for the next impact.

#include "SDK/OVXXSDK.h"

class PowerRollingStone_SensorImpact : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // Sensor 0 in category bit 3 only, meeting category bit 0 only.
    void initSensorMasks();
    // One selection pass; true when a unit was struck.
    bool hitNextCharacter();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int impact_onEnter();
    int impact_onLoop();
    int impact_onLeave();

    // ---- handlers ----
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunch(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onRunTimeout(int argumentCount, const OVXX::AIVariable* arguments);
    int onSensorCollisionBegin(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // Entries whose unit no longer exists, removed by key.
    void dropVanishedUnits();
};
