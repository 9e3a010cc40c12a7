#pragma once

// BoatMiniGame_StonesFeedBack: the harbour stones of the boat mini-game,
// on the object tagged "MiniGameStones_Feedback". Each boat that reaches
// the harbour shows the next child stone; onInit and onReset hide them
// all and start again from child 0.

#include "SDK/OVXXSDK.h"

class BoatMiniGame_StonesFeedBack : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // Hides every child and sets nNextStoneIndex to 0.
    void hideAllStones();

    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onBoatArrived(int argumentCount, const OVXX::AIVariable* arguments);
};
