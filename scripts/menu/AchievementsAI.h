/*
 * Declares one engine model as three static tables and a set of event methods that share one
 * shape: a count, an argument array and an int result. Events reach the methods through the table
 * that GetHandlers returns, so a method added here also needs its entry there.
 */
#pragma once

// AchievementsAI: the achievements. For now it only logs the events it is sent, with
// their arguments, and changes nothing.

#include "SDK/OVXXSDK.h"

class AchievementsAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();
    // The array carries no length of its own; argumentCount tells how many values it holds and has
    // to go along wherever the array is read.
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onGamePause(int argumentCount, const OVXX::AIVariable* arguments);
    int onLeavePause(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopTimer(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeGameType(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPlayerFreezer(int argumentCount, const OVXX::AIVariable* arguments);
    int onSelectAchievement(int argumentCount, const OVXX::AIVariable* arguments);
    int onResetAchievementValue(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartTimerForAchievement(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateRealValue(int argumentCount, const OVXX::AIVariable* arguments);
    int onClickedAchievementButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onSpecificUpdateForAchievementLevel3(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateSpecificValueForAchievement(int argumentCount, const OVXX::AIVariable* arguments);
    int onSpecificUpdateForAchievementCoop(int argumentCount, const OVXX::AIVariable* arguments);
};
