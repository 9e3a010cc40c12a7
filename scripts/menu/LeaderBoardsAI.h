#pragma once

// LeaderBoardsAI: the leaderboards. For now it only logs that the game
// returns to the start menu, that its session is to be deleted (it never
// creates one) and that a screen asks for the scores, and keeps the screen and button its back action
// returns to.

#include "SDK/OVXXSDK.h"

class LeaderBoardsAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    int onDeleteSession(int argumentCount, const OVXX::AIVariable* arguments);
    int onReturnToStartMenu(int argumentCount, const OVXX::AIVariable* arguments);
    // (sHUD, sButton) into sHUDToGoBack and sButtonToGoBack.
    int onSetBackNavigation(int argumentCount, const OVXX::AIVariable* arguments);
    // (sHUD) logged only.
    int onWantToShowLeaderboards(int argumentCount, const OVXX::AIVariable* arguments);
};
