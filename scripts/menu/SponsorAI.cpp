#include "menu/SponsorAI.h"

#include "EngineCore/OVXX/CompiledModels.h"

using OVXX::AIVariable;
using OVXX::S;

const OVXX::StateDescriptor* SponsorAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* SponsorAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onMainMenuEnter", &OVXX::Thunk<SponsorAI, &SponsorAI::onMainMenuEnter>},
        {"onLatestReferralCallback", &OVXX::Thunk<SponsorAI, &SponsorAI::onLatestReferralCallback>},
        {"onReviewReferralCallback", &OVXX::Thunk<SponsorAI, &SponsorAI::onReviewReferralCallback>},
        {"onConfirmReferralCallback", &OVXX::Thunk<SponsorAI, &SponsorAI::onConfirmReferralCallback>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* SponsorAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(SponsorAI)

int SponsorAI::onMainMenuEnter(int, const AIVariable*) {
    OVXX::log.message(S("[SPONSOR] SponsorAI.onMainMenuEnter"));
    return 0;
}

// The referral notifications' buttons: each closes the notification.
int SponsorAI::onConfirmReferralCallback(int, const AIVariable*) {
    OVXX::user.sendEvent(GetLinkedUser(), S("NotificationPopupAI"), S("onInstantHide"));
    return 0;
}

int SponsorAI::onReviewReferralCallback(int, const AIVariable*) {
    OVXX::user.sendEvent(GetLinkedUser(), S("NotificationPopupAI"), S("onInstantHide"));
    return 0;
}

int SponsorAI::onLatestReferralCallback(int, const AIVariable*) {
    OVXX::user.sendEvent(GetLinkedUser(), S("NotificationPopupAI"), S("onInstantHide"));
    return 0;
}
