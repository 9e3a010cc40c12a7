#pragma once

// LeaderBoardsAI: the leaderboards. It logs that the game returns to the
// start menu and that its session is to be deleted (it never creates one),
// keeps the screen and button its back action returns to, and opens the
// high-score screen over the menu that asks for the scores and closes it
// back there.

#include "SDK/OVXXSDK.h"

class LeaderBoardsAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // (nInput, sTag): the high-score screen's back button.
    int onClickedButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onDeleteSession(int argumentCount, const OVXX::AIVariable* arguments);
    int onReturnToStartMenu(int argumentCount, const OVXX::AIVariable* arguments);
    // (sHUD, sButton) into sHUDToGoBack and sButtonToGoBack.
    int onSetBackNavigation(int argumentCount, const OVXX::AIVariable* arguments);
    // (sHUD): opens the high-score screen over that menu.
    int onWantToShowLeaderboards(int argumentCount, const OVXX::AIVariable* arguments);
};
