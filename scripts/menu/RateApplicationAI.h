#pragma once

// RateApplicationAI: the offer to rate the application. For now it only logs the events it is sent, with
// their arguments, and changes nothing.

#include "SDK/OVXXSDK.h"

class RateApplicationAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();
    int onShowRatingPopup(int argumentCount, const OVXX::AIVariable* arguments);
};
