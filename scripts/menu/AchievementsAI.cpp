#include "menu/AchievementsAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using model_helpers::Arg;
using OVXX::AIVariable;
using OVXX::S;

const OVXX::StateDescriptor* AchievementsAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* AchievementsAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onStart", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onStart>},
        {"onReset", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onReset>},
        {"onGamePause", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onGamePause>},
        {"onLeavePause", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onLeavePause>},
        {"onStopTimer", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onStopTimer>},
        {"onChangeGameType", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onChangeGameType>},
        {"onResetAchievementValue", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onResetAchievementValue>},
        {"onStartTimerForAchievement", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onStartTimerForAchievement>},
        {"onUpdateRealValue", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onUpdateRealValue>},
        {"onClickedAchievementButton", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onClickedAchievementButton>},
        {"onSpecificUpdateForAchievementLevel3",
         &OVXX::Thunk<AchievementsAI, &AchievementsAI::onSpecificUpdateForAchievementLevel3>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* AchievementsAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(AchievementsAI)

int AchievementsAI::onStart(int, const AIVariable*) {
    OVXX::log.message(S("[ACHIEVEMENTS] AchievementsAI.onStart"));
    return 0;
}

int AchievementsAI::onReset(int, const AIVariable*) {
    OVXX::log.message(S("[ACHIEVEMENTS] AchievementsAI.onReset"));
    return 0;
}

int AchievementsAI::onGamePause(int, const AIVariable*) {
    OVXX::log.message(S("[ACHIEVEMENTS] AchievementsAI.onGamePause"));
    return 0;
}

int AchievementsAI::onLeavePause(int, const AIVariable*) {
    OVXX::log.message(S("[ACHIEVEMENTS] AchievementsAI.onLeavePause"));
    return 0;
}

int AchievementsAI::onStopTimer(int, const AIVariable*) {
    OVXX::log.message(S("[ACHIEVEMENTS] AchievementsAI.onStopTimer"));
    return 0;
}

int AchievementsAI::onChangeGameType(int count, const AIVariable* arguments) {
    OVXX::log.message(S("[ACHIEVEMENTS] AchievementsAI.onChangeGameType"), S(" "), Arg(count, arguments, 0));
    return 0;
}

int AchievementsAI::onResetAchievementValue(int count, const AIVariable* arguments) {
    OVXX::log.message(S("[ACHIEVEMENTS] AchievementsAI.onResetAchievementValue"), S(" "), Arg(count, arguments, 0));
    return 0;
}

int AchievementsAI::onStartTimerForAchievement(int count, const AIVariable* arguments) {
    OVXX::log.message(S("[ACHIEVEMENTS] AchievementsAI.onStartTimerForAchievement"), S(" "), Arg(count, arguments, 0));
    return 0;
}

int AchievementsAI::onUpdateRealValue(int count, const AIVariable* arguments) {
    OVXX::log.message(S("[ACHIEVEMENTS] AchievementsAI.onUpdateRealValue"), S(" "), Arg(count, arguments, 0), S(" "),
                      Arg(count, arguments, 1), S(" "), Arg(count, arguments, 2), S(" "), Arg(count, arguments, 3));
    return 0;
}

int AchievementsAI::onClickedAchievementButton(int, const AIVariable*) {
    OVXX::log.message(S("[ACHIEVEMENTS] AchievementsAI.onClickedAchievementButton"));
    return 0;
}

int AchievementsAI::onSpecificUpdateForAchievementLevel3(int count, const AIVariable* arguments) {
    OVXX::log.message(S("[ACHIEVEMENTS] AchievementsAI.onSpecificUpdateForAchievementLevel3"), S(" "),
                      Arg(count, arguments, 0));
    return 0;
}
