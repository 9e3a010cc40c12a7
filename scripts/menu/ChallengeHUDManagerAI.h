#pragma once

// ChallengeHUDManagerAI: the challenge and puzzle screens. For now it only
// logs the screen it is asked to show the challenge information or popup on.

#include "SDK/OVXXSDK.h"

class ChallengeHUDManagerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // (sHUD)
    int onWantToShowChallengeInfo(int argumentCount, const OVXX::AIVariable* arguments);
    // (sHUD)
    int onWantToShowChallengePopup(int argumentCount, const OVXX::AIVariable* arguments);
};
