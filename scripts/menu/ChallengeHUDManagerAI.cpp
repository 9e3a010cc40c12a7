#include "menu/ChallengeHUDManagerAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::S;

const OVXX::StateDescriptor* ChallengeHUDManagerAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* ChallengeHUDManagerAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onWantToShowChallengeInfo",
         &OVXX::Thunk<ChallengeHUDManagerAI, &ChallengeHUDManagerAI::onWantToShowChallengeInfo>},
        {"onWantToShowChallengePopup",
         &OVXX::Thunk<ChallengeHUDManagerAI, &ChallengeHUDManagerAI::onWantToShowChallengePopup>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* ChallengeHUDManagerAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(ChallengeHUDManagerAI)

int ChallengeHUDManagerAI::onWantToShowChallengeInfo(int count, const AIVariable* arguments) {
    OVXX::log.message(S("[CHALLENGE] ChallengeHUDManagerAI.onWantToShowChallengeInfo "),
                      model_helpers::Arg(count, arguments, 0));
    return 0;
}

int ChallengeHUDManagerAI::onWantToShowChallengePopup(int count, const AIVariable* arguments) {
    OVXX::log.message(S("[CHALLENGE] ChallengeHUDManagerAI.onWantToShowChallengePopup "),
                      model_helpers::Arg(count, arguments, 0));
    return 0;
}
