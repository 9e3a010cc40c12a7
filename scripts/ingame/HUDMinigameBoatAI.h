#pragma once

// HUDMinigameBoatAI: the boat mini-game's score ("kills/total") and the
// circular sweep of the power's reload. The tags follow the tablet or
// other layout in force when the model is attached; the three update
// events do nothing unless the mini-game runs.

#include "SDK/OVXXSDK.h"

class HUDMinigameBoatAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    void updateScoreLabel(const OVXX::AIVariable& nKills);
    // Start angle 90, end angle nRatio x 360 + 90.
    void updateCooldown(const OVXX::AIVariable& nRatio);

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartMiniGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onStop(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetMaxBoat(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetNumberOfKill(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdatePowerReload(int argumentCount, const OVXX::AIVariable* arguments);

private:
    bool running();
};
