#pragma once

// PowerBlizzard_ImpactAI: one ice-shatter impact of the blizzard. When a
// frozen character's ice breaks, the blizzard starts the next impact at the
// block with the energy left; for about three frames its sensor (index 0,
// id kPowerBlizzard) collects the characters around, then onEndSensor
// spends the energy on them: least resistant first (resistances stored
// when caught), nearest to the shatter among equals, until one costs more
// than is left; that one is shielded. No states.

#include "SDK/OVXXSDK.h"

class PowerBlizzard_ImpactAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // Sensor 0 meets category bit 0 only and is in category bit 3 only.
    void initImpactSensorMasks();
    // One strike; true when a character was struck.
    bool hitNextCharacter();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndSensor(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitByBlizzard(int argumentCount, const OVXX::AIVariable* arguments);
    int onSensorCollisionBegin(int argumentCount, const OVXX::AIVariable* arguments);
};
