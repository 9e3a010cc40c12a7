#pragma once

// HUDTipsTutoManager: short tips and tutorial messages over the game. A
// tip shows a background, a label, a main image and a pulsing light image
// of the tips HUD; its record is a run of items of tTipsTutoData from its
// base index (1 text key, 4 main image tag, 5 light image tag, ...).
//
// Tips come from the XML resource "TipsTuto" (one element per input kind);
// each record holds 8 fixed items then its conditions (5 items, or 8 for a
// "Time" condition). Polls choose the most urgent tip of the current tips
// game state whose conditions hold; a tip fades in, stays, and fades out.

#include <functional>

#include "SDK/OVXXSDK.h"

class HUDTipsTutoManager : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // Opacity floor(factor x 255) on the four components of the tip shown.
    void setTipsOpacity(const OVXX::AIVariable& nFactor);
    // The light image's opacity from nDisplayTime: opaque at multiples of
    // 2 pi of nDisplayTime x nLightFrequency, transparent half-way.
    void updateLightPulse();
    // Hides the four components of the tip shown.
    void hideTipsComponents();
    // Seconds of play time conditions compare with: the mini-game time for
    // game state 1, otherwise the in-game time without mini-game and
    // cutscene.
    OVXX::AIVariable getElapsedTime(const OVXX::AIVariable& nGameState);

    // ---- tips data and selection ----
    OVXX::AIVariable loadTipsTuto();
    // Appends the record of a "Tips" element at index nIndex; its length.
    OVXX::AIVariable addTipsTuto(const OVXX::AIVariable& hTipsElement, const OVXX::AIVariable& nIndex);
    // 8 for a "Time" condition entry, else 5.
    OVXX::AIVariable getConditionSize(const OVXX::AIVariable& nConditionIndex);
    OVXX::AIVariable checkTipsConditions(const OVXX::AIVariable& nTipIndex);
    OVXX::AIVariable checkObjectCondition(const OVXX::AIVariable& nConditionIndex);
    OVXX::AIVariable checkUserCondition(const OVXX::AIVariable& nConditionIndex);
    void selectTipsToDisplay(const OVXX::AIVariable& tIndexTable);
    void displayNextTips();
    // True when tips must not run now (help option off or demo mode).
    OVXX::AIVariable checkHelpOption();
    void cacheConditionTargets();
    void resetConditionTimes(const OVXX::AIVariable& tIndexTable, const OVXX::AIVariable& sEventName);
    void rebuildTipsIndexTables();
    void resetCurrentConditionTime();
    void checkCurrentTipsConditions();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int tipsFadeIn_onEnter();
    int tipsFadeIn_onLoop();
    int tipsFadeIn_onLeave();
    int tipsFadeOut_onEnter();
    int tipsFadeOut_onLoop();
    int tipsFadeOut_onLeave();
    int tipsDisplayed_onEnter();
    int tipsDisplayed_onLoop();
    int tipsDisplayed_onLeave();

    // ---- handlers ----
    int onChangeGameState(int argumentCount, const OVXX::AIVariable* arguments);
    int onCheckInGameCondition(int argumentCount, const OVXX::AIVariable* arguments);
    int onCheckMiniGameCondition(int argumentCount, const OVXX::AIVariable* arguments);
    int onCheckUltiLockedCondition(int argumentCount, const OVXX::AIVariable* arguments);
    int onDestroyTipsTuto(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisableAllTipsTuto(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisableTipsTuto(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisplayTipsTuto(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisplayTipsTutoWithDelay(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableAllTipsTuto(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableTipsTuto(int argumentCount, const OVXX::AIVariable* arguments);
    int onGameOver(int argumentCount, const OVXX::AIVariable* arguments);
    int onHideAllTipsComponents(int argumentCount, const OVXX::AIVariable* arguments);
    int onHideTips(int argumentCount, const OVXX::AIVariable* arguments);
    int onHideTipsTuto(int argumentCount, const OVXX::AIVariable* arguments);
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitializeHUD(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetPause(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onStop(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // The component of the tip's record item (4 or 5), or of the named
    // variable; nil (and one log line per call through `logged`) when the
    // record has no such item.
    OVXX::AIVariable recordComponent(int offset, bool& logged);
    OVXX::AIVariable namedComponent(const char* variable);
    OVXX::AIVariable recordItem(int offset);
    // Item of tTipsTutoData at an absolute index; nil outside the table.
    OVXX::AIVariable itemAt(float index);
    // The watched handle of the condition entry at k: an object or a user.
    OVXX::AIVariable conditionHandle(float k);
    OVXX::AIVariable checkCondition(float k, bool onObject);
    // Calls visit with the first entry of every condition of every record.
    void forEachCondition(const std::function<void(float k)>& visit);
    // One polling step for tips game state `state`, of a chain: nRound is
    // the chain's round (nPollRound when it was posted); a chain of an
    // earlier round, from before a reset, ends.
    void poll(float state, const char* table, const char* period, const char* handler, const OVXX::AIVariable& nRound);
    OVXX::AIVariable ownState();
};
