#pragma once

// ChallengeHUDManagerAI: the challenge and puzzle screens. It logs the
// screen it is asked to show the challenge information on, and opens the
// challenge screen ("HUDMenuChallenge") from a menu and closes it back to
// that menu (its close button, or the back key, which runs the button's
// click).

#include "SDK/OVXXSDK.h"

class ChallengeHUDManagerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // (sHUD)
    int onWantToShowChallengeInfo(int argumentCount, const OVXX::AIVariable* arguments);
    // (sMenuToGoBack: the menu's prefix, "HUDMenuMain." for one)
    int onWantToShowChallengePopup(int argumentCount, const OVXX::AIVariable* arguments);
    // (nInput, sButton)
    int onClickedButton(int argumentCount, const OVXX::AIVariable* arguments);
};
