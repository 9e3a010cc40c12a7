#pragma once

// KorvaMenuAI: which HUD instances exist in each phase of the game and
// which menu screen comes first. It keeps nothing between handlers: each
// one reads the session settings, the platform and the first player's
// input device, and hands the HUD work to HUDManagerAI and to the models
// that own the screens.
//
// Member functions act on the running instance (the engine's "this"), so
// tests call them inside FlowModelHost::RunAs.

#include "SDK/OVXXSDK.h"

class KorvaMenuAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // The two popup instances, with the tablet templates when bTablet is
    // true.
    void addPopupHUDs(const OVXX::AIVariable& bTablet);
    // The help and option screens for the platform word ("PS3", "XBOX",
    // "PC"), then HelpOptionAI.onInitCredits.
    void addHelpAndOptionHUDs(const OVXX::AIVariable& sPlatform, const OVXX::AIVariable& bTablet);
    // Shows the command bar variants that fit the platform and the first
    // player's input device in every registered instance.
    void updateCommandBars();

    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onGameEnd(int argumentCount, const OVXX::AIVariable* arguments);
    int onGameOver(int argumentCount, const OVXX::AIVariable* arguments);
    int onGamePause(int argumentCount, const OVXX::AIVariable* arguments);
    int onGameStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onInputChange(int argumentCount, const OVXX::AIVariable* arguments);
    int onFirstPreload(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartDLCMenu(int argumentCount, const OVXX::AIVariable* arguments);
    int onGameLevelStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onInputChangeForPause(int argumentCount, const OVXX::AIVariable* arguments);
    int onInputChangeForMenuMain(int argumentCount, const OVXX::AIVariable* arguments);
    int onInputChangeForSettings(int argumentCount, const OVXX::AIVariable* arguments);
};
