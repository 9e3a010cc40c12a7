#pragma once

// FakePlatformAI: the platform as the scripts may fake it. korvaGame reads
// its OS type and asks it for a player's input: kOSType is the platform's
// at start-up, and onGetPlayerInput(nPlayer) answers in nInputLastResult
// and nInputId what peltoInput holds for that player.

#include "SDK/OVXXSDK.h"

class FakePlatformAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onGetPlayerInput(int argumentCount, const OVXX::AIVariable* arguments);
};
