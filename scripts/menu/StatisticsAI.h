#pragma once

// StatisticsAI: the player's lifetime statistics, kept in the stored
// dictionary "GlobalStats" (saved with the player's data) and shown by the
// statistics screen: the best score ("nBestScore"), the workers, priests,
// boats and siege towers destroyed ("nTotalWorkerKilled",
// "nTotalPriestKilled", "nTotalBoatKilled", "nTotalTowerKilled") and the
// longest game in seconds ("nLongestGame"). It has no state and no
// variable: the results screen hands it each game once, when the game has
// ended, and the totals live in the stored settings.

#include "SDK/OVXXSDK.h"

class StatisticsAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // (nCurrentTime) A game that has ended: its player 1's counts (the
    // level's "Player1" numbers the results show) are added to the totals,
    // its score and time kept where they beat the best score and the
    // longest game. A total missing from the save counts as 0; a count or
    // time that is not a finite number of at least 0 adds nothing.
    int onCountGame(int argumentCount, const OVXX::AIVariable* arguments);
};
