#pragma once

// BuildingStepAI: a building step on the tower (a sensor object in the
// tower's child 1). onInit finds the tower (the step's grandparent), sets
// sensor 0's masks and id and, with bEnableSensorOnInit, activates the
// sensors and enters Active. A character touching the step is reported to
// the tower as TowerAI.onBuildSensorEnter, at most one per frame: the
// others are posted again to a later frame. onDisableSensor removes the
// sensors for good.
//
// The once-per-frame flag is cleared by the onLoop of either state, so a
// step that is Idle (or goes Idle during its frame) does not keep a posted
// character coming back every frame.

#include "SDK/OVXXSDK.h"

class BuildingStepAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // Sensor 0: collision mask only bit 1, category mask only bit 4.
    void setupSensorMasks();

    // ---- states ----
    int Idle_onEnter();
    int Idle_onLoop();
    int Idle_onLeave();
    int Active_onEnter();
    int Active_onLoop();
    int Active_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableSensor(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisableSensor(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterEnter(int argumentCount, const OVXX::AIVariable* arguments);
};
