#pragma once

// HUDInGameMiniGameBoat_PopUp: the boat mini-game's pop-up: the ship button
// with its timer, and afterwards the localised result text, which fades
// out after nTimeShowResult seconds.
//
// Built here: onStop, onResult, fade's entry and the empty idle steps. The
// other handlers and steps are not built yet: each logs "[HUD]
// HUDInGameMiniGameBoat_PopUp.<name> is not built yet" once per run.

#include "SDK/OVXXSDK.h"

class HUDInGameMiniGameBoat_PopUp : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int fade_onEnter();
    int fade_onLoop();
    int fade_onLeave();
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int flashing_onEnter();
    int flashing_onLoop();
    int flashing_onLeave();

    // ---- handlers ----
    int onStop(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onResult(int argumentCount, const OVXX::AIVariable* arguments);
    int onMouseExit(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitialize(int argumentCount, const OVXX::AIVariable* arguments);
    int onMouseEnter(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisplayPopUp(int argumentCount, const OVXX::AIVariable* arguments);
    int onButtonClicked(int argumentCount, const OVXX::AIVariable* arguments);
};
