#pragma once

// PriestProtectionAI: a priest's protection shield. Sensor 0 hands the
// shield's four arcane bonuses to the workers and urn carriers it touches;
// the sphere (sub-object 0) shows and fades the shield, the resist effect
// (sub-object 1) flashes when the priest resists a power of the shield's
// arcane. The low version is drawn by the shield's own particle emitters.
//
// Guards: a non-finite argument is refused with a warning and changes
// nothing; an nFadeDuration that is not positive makes the fade end at
// once, an nFrequency that is not positive the flash.

#include "SDK/OVXXSDK.h"

class PriestProtectionAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int fadeOut_onEnter();
    int fadeOut_onLoop();
    int fadeOut_onLeave();
    int resistEffect_onEnter();
    int resistEffect_onLoop();
    int resistEffect_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onStop(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisable(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopWithDelay(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartResistEffect(int argumentCount, const OVXX::AIVariable* arguments);
    int onSensorCollisionEnd(int argumentCount, const OVXX::AIVariable* arguments);
    int onSensorCollisionBegin(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- model functions ----
    // Sensor 0 collides with bit 2 only and belongs to category bit 5 only.
    void SetupShieldSensor();
    // The sphere's opacity; nothing in the low version.
    void SetShieldOpacity(const OVXX::AIVariable& nOpacity);

private:
    OVXX::AIVariable Var(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
};
