#include "menu/LeaderBoardsAI.h"

#include "EngineCore/OVXX/CompiledModels.h"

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
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* LeaderBoardsAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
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
