#pragma once

// SceneManagerAI: the set-up of a level scene, on the scene's manager
// object (tagged "SceneManager"). onInit applies the quality switches
// (very-low version, physics, shader and terrain quality, fog and post
// effects) and creates the tower base; onInitializeScene sets the physics
// step, the terrain thresholds and records and calms the ocean, or removes
// it. The ocean can then be raised (onStartOcean) and calmed
// (onStopOcean) again. Other models read bDisableOcean, nDefaultOceanHeight,
// tDefaultOceanParameters, bDisableFog and bMergeTower by name.
//
// A physics frequency of 0 or below keeps the engine's step (with a
// warning) instead of asking for a step of 1/0.

#include "SDK/OVXXSDK.h"

class SceneManagerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopOcean(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartOcean(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitializeScene(int argumentCount, const OVXX::AIVariable* arguments);
    int onIncreaseTerrainLODThreshold(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // The scene of the object the model runs on.
    OVXX::AIVariable Scene();
    OVXX::AIVariable Var(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
    // The tower base under the mission's tower, when the level has one.
    void createTowerBase(const OVXX::AIVariable& hScene, const OVXX::AIVariable& sModel);
};
