#pragma once

// SponsorAI: the sponsor's promotions. For now it only logs the events it
// is sent and changes nothing.

#include "SDK/OVXXSDK.h"

class SponsorAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();
    int onMainMenuEnter(int argumentCount, const OVXX::AIVariable* arguments);
};
