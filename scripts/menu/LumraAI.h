#pragma once

// LumraAI: the publisher's rewards service. For now it only logs the events it is sent, with
// their arguments, and changes nothing.

#include "SDK/OVXXSDK.h"

class LumraAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();
    int onOfferReward(int argumentCount, const OVXX::AIVariable* arguments);
    int onFlushLumraAchievement(int argumentCount, const OVXX::AIVariable* arguments);
};
