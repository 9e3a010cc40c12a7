#pragma once

// ScoreManagerAI: one player's score. Kills and power hits chain into combos
// whose points are multiplied by the combo counter when they are banked;
// quick chains of kills earn mentions; every kill sends up an angel plane
// of the keeper's pool. It also keeps the kill counters, feeds the mission's
// objectives, tells the registered listeners and runs the combo window that
// follows the boat mini-game.

#include "SDK/OVXXSDK.h"

class ScoreManagerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    void registerHit(float nPoints, const OVXX::AIVariable& nPowerID, const OVXX::AIVariable& nPowerCount, bool bKill);
    void addComboScore(float nPoints);
    void refreshComboTime();
    void increaseComboCounter();
    void stopComboMode(bool bEndGame);
    void launchAngelPlane(float nX, float nY, float nZ);
    void checkMentions();
    void triggerMention();
    void resetMention();
    void notifyListeners(const OVXX::AIVariable& tListeners);
    void incrementObjectiveValue(const OVXX::AIVariable& nValue);

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int inComboMode_onEnter();
    int inComboMode_onLoop();
    int inComboMode_onLeave();
    int inEndBoat_onEnter();
    int inEndBoat_onLoop();
    int inEndBoat_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitializeScoreManager(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateScore(int argumentCount, const OVXX::AIVariable* arguments);
    int onPowerHit(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateComboScore(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetBonusPointPerKill(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetTotalEndScoreMultiplier(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetComboCounterIncrease(int argumentCount, const OVXX::AIVariable* arguments);
    int onIncreaseComboTime(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableScoreObjective(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableUrnObjective(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableKillerCounterObjective(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableEventScore(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableEventMention(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableEventComboScore(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableEventComboMultiplier(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterUpdateScoreListener(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterIncreaseComboListener(int argumentCount, const OVXX::AIVariable* arguments);
    int onUrnSpared(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartBoatEndTime(int argumentCount, const OVXX::AIVariable* arguments);
    int onResetBoatScore(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeAngelColor(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // The kill counters, totals, events and achievements of a unit kind.
    void countKill(const OVXX::AIVariable& sCharacterModel);
};
