#pragma once

// PowerGeneric_ImpactSensorAI: the impact sphere a power places where it
// strikes. Sensor 0 of the object is the sphere (category bit 3, mask bit
// 0); while the model is in `active` it is on, and every unit sensor it
// meets is forwarded to the power's first model as onCharacterCollision
// (and onCharacterCollisionEnd when the power registered out). Other
// sensor ids go to the handlers the power registered with onAddSensorID
// (their name followed by "End" at the end of the contact). The sensor
// decides nothing itself.

#include "SDK/OVXXSDK.h"

class PowerGeneric_ImpactSensorAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // Sensor 0: collision mask bit 0 alone, then category bit 3 alone, bit
    // by bit in order.
    void configureSensorFilter();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int active_onEnter();
    int active_onLoop();
    int active_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitByPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitSphereImpact(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddSensorID(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartImpact(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopImpact(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeRadius(int argumentCount, const OVXX::AIVariable* arguments);
    int onSensorCollisionBegin(int argumentCount, const OVXX::AIVariable* arguments);
    int onSensorCollisionEnd(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // Sends the collision (or its end) of the other sensor to the power.
    void forward(const OVXX::AIVariable& hOther, const OVXX::AIVariable& nOtherSensorID, bool bEnd);
};
