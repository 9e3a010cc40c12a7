/*
 * Answers the challenge events with log lines and leaves all data as it was. Each event goes from
 * its name in the handler table through OVXX::Thunk to one method, which logs under the tag
 * [CHALLENGE] and returns 0. No method depends on another having run first.
 */
#include "menu/ChallengeAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using model_helpers::Arg;
using OVXX::AIVariable;
using OVXX::S;

const OVXX::StateDescriptor* ChallengeAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* ChallengeAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onStart", &OVXX::Thunk<ChallengeAI, &ChallengeAI::onStart>},
        {"onSetIconData", &OVXX::Thunk<ChallengeAI, &ChallengeAI::onSetIconData>},
        {"onMissionStart", &OVXX::Thunk<ChallengeAI, &ChallengeAI::onMissionStart>},
        {"onMissionFinish", &OVXX::Thunk<ChallengeAI, &ChallengeAI::onMissionFinish>},
        {"onUpdateChallenge", &OVXX::Thunk<ChallengeAI, &ChallengeAI::onUpdateChallenge>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* ChallengeAI::GetVariables() {
    // One table variable is declared, followed by the closing entry of type 0, which ends the list
    // because the returned pointer has no length.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"tChallengeIconData", model_helpers::kTable}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(ChallengeAI)

int ChallengeAI::onStart(int, const AIVariable*) {
    OVXX::log.message(S("[CHALLENGE] ChallengeAI.onStart"));
    return 0;
}

int ChallengeAI::onMissionStart(int, const AIVariable*) {
    OVXX::log.message(S("[CHALLENGE] ChallengeAI.onMissionStart"));
    return 0;
}

int ChallengeAI::onMissionFinish(int, const AIVariable*) {
    OVXX::log.message(S("[CHALLENGE] ChallengeAI.onMissionFinish"));
    return 0;
}

int ChallengeAI::onUpdateChallenge(int count, const AIVariable* arguments) {
    OVXX::log.message(S("[CHALLENGE] ChallengeAI.onUpdateChallenge"), S(" "), Arg(count, arguments, 0), S(" "),
                      Arg(count, arguments, 1));
    return 0;
}

int ChallengeAI::onSetIconData(int count, const AIVariable* arguments) {
    // Index 4 is the image name, the last of the five arguments; the scale and offset numbers
    // before it are not printed.
    OVXX::log.message(S("[CHALLENGE] ChallengeAI.onSetIconData"), S(" "), Arg(count, arguments, 4));
    return 0;
}
