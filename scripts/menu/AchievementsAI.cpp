/*
 * Answers the achievement events with log lines. An event name is matched in the handler table,
 * passes through OVXX::Thunk to one method, and that method writes its tagged line and returns 0.
 * The state and variable tables hold nothing but their closing entry, and no handler writes a
 * member or an AI variable, so the events may come in any order and any number of times. The
 * export macro names the class as a compiled model.
 */
#include "menu/AchievementsAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using model_helpers::Arg;
using OVXX::AIVariable;
using OVXX::S;

// The table is static, so the pointer handed back stays valid after the call. With the closing
// entry alone in it, this model has no state to enter or leave.
const OVXX::StateDescriptor* AchievementsAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* AchievementsAI::GetHandlers() {
    // The caller gets a bare pointer without a length, so the closing entry with the null function
    // marks the end and a new handler has to stand before it. The text on the left is the name
    // that senders use; the compiler checks the method on the right but not that text.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onReset", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onReset>},
        {"onStart", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onStart>},
        {"onGamePause", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onGamePause>},
        {"onStopTimer", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onStopTimer>},
        {"onLeavePause", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onLeavePause>},
        {"onChangeGameType", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onChangeGameType>},
        {"onUpdateRealValue", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onUpdateRealValue>},
        {"onInitPlayerFreezer", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onInitPlayerFreezer>},
        {"onSelectAchievement", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onSelectAchievement>},
        {"onResetAchievementValue", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onResetAchievementValue>},
        {"onClickedAchievementButton", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onClickedAchievementButton>},
        {"onStartTimerForAchievement", &OVXX::Thunk<AchievementsAI, &AchievementsAI::onStartTimerForAchievement>},
        {"onSpecificUpdateForAchievementCoop",
         &OVXX::Thunk<AchievementsAI, &AchievementsAI::onSpecificUpdateForAchievementCoop>},
        {"onUpdateSpecificValueForAchievement",
         &OVXX::Thunk<AchievementsAI, &AchievementsAI::onUpdateSpecificValueForAchievement>},
        {"onSpecificUpdateForAchievementLevel3",
         &OVXX::Thunk<AchievementsAI, &AchievementsAI::onSpecificUpdateForAchievementLevel3>},
        {"", nullptr}};
    return kHandlers;
}

// As with the states, the list holds just its closing entry: nothing is kept from one event to the
// next.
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

// Count and arguments stay unnamed because nothing in them is read, but the signature must keep
// this form, which the handlers in the table share.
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
    // Arguments are read through Arg, which gets the count beside the array; the index is 0-based,
    // so 0 is the event's first argument.
    OVXX::log.message(S("[ACHIEVEMENTS] AchievementsAI.onChangeGameType"), S(" "), Arg(count, arguments, 0));
    return 0;
}

// (nPlayer): the player who holds the water arcane comes first.
int AchievementsAI::onInitPlayerFreezer(int count, const AIVariable* arguments) {
    OVXX::log.message(S("[ACHIEVEMENTS] AchievementsAI.onInitPlayerFreezer"), S(" "), Arg(count, arguments, 0));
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
    // Arguments 0 to 3 are written in the order they came, with a space put between neighbours so
    // that two numbers don't run together.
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

// (nTrophy, nValue, nPlayer, bFlag1, bFlag2)
int AchievementsAI::onUpdateSpecificValueForAchievement(int count, const AIVariable* arguments) {
    // The five values come out in the order of the signature above, the two flags last.
    OVXX::log.message(S("[ACHIEVEMENTS] AchievementsAI.onUpdateSpecificValueForAchievement"), S(" "),
                      Arg(count, arguments, 0), S(" "), Arg(count, arguments, 1), S(" "), Arg(count, arguments, 2),
                      S(" "), Arg(count, arguments, 3), S(" "), Arg(count, arguments, 4));
    return 0;
}

// (nPlayerId)
int AchievementsAI::onSpecificUpdateForAchievementCoop(int count, const AIVariable* arguments) {
    OVXX::log.message(S("[ACHIEVEMENTS] AchievementsAI.onSpecificUpdateForAchievementCoop"), S(" "),
                      Arg(count, arguments, 0));
    return 0;
}

// (nIndex), 0-based: logged only.
int AchievementsAI::onSelectAchievement(int count, const AIVariable* arguments) {
    // This line has the tag [MenuAchievement] and not the [ACHIEVEMENTS] of the other handlers, so
    // a log search for the latter misses it.
    OVXX::log.message(S("[MenuAchievement] validating achievement "), Arg(count, arguments, 0));
    return 0;
}
