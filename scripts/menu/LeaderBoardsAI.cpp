#include "menu/LeaderBoardsAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::S;

const OVXX::StateDescriptor* LeaderBoardsAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* LeaderBoardsAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onDeleteSession", &OVXX::Thunk<LeaderBoardsAI, &LeaderBoardsAI::onDeleteSession>},
        {"onReturnToStartMenu", &OVXX::Thunk<LeaderBoardsAI, &LeaderBoardsAI::onReturnToStartMenu>},
        {"onSetBackNavigation", &OVXX::Thunk<LeaderBoardsAI, &LeaderBoardsAI::onSetBackNavigation>},
        {"onWantToShowLeaderboards", &OVXX::Thunk<LeaderBoardsAI, &LeaderBoardsAI::onWantToShowLeaderboards>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* LeaderBoardsAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"sHUDToGoBack", model_helpers::kString}, {"sButtonToGoBack", model_helpers::kString}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(LeaderBoardsAI)

int LeaderBoardsAI::onDeleteSession(int, const AIVariable*) {
    OVXX::log.message(S("[LEADERBOARDS] LeaderBoardsAI.onDeleteSession"));
    return 0;
}

int LeaderBoardsAI::onReturnToStartMenu(int, const AIVariable*) {
    OVXX::log.message(S("[LEADERBOARDS] LeaderBoardsAI.onReturnToStartMenu"));
    return 0;
}

// The screen and button the score screen's back action returns to.
int LeaderBoardsAI::onSetBackNavigation(int count, const AIVariable* arguments) {
    SetVariable(S("sHUDToGoBack"), model_helpers::Arg(count, arguments, 0));
    SetVariable(S("sButtonToGoBack"), model_helpers::Arg(count, arguments, 1));
    return 0;
}

int LeaderBoardsAI::onWantToShowLeaderboards(int count, const AIVariable* arguments) {
    OVXX::log.message(S("[LEADERBOARDS] LeaderBoardsAI.onWantToShowLeaderboards "),
                      model_helpers::Arg(count, arguments, 0));
    return 0;
}
