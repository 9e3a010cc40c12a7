#pragma once

// SponsorAI: the sponsor's promotions. For now it only logs the events it
// is sent and changes nothing; its referral notification callbacks close
// the notification.

#include "SDK/OVXXSDK.h"

class SponsorAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();
    int onMainMenuEnter(int argumentCount, const OVXX::AIVariable* arguments);
    // (sButton, sParameter): each answers NotificationPopupAI.onInstantHide.
    int onConfirmReferralCallback(int argumentCount, const OVXX::AIVariable* arguments);
    int onReviewReferralCallback(int argumentCount, const OVXX::AIVariable* arguments);
    int onLatestReferralCallback(int argumentCount, const OVXX::AIVariable* arguments);
};
