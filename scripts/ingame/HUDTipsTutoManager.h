#pragma once

// HUDTipsTutoManager: short tips and tutorial messages over the game. A
// tip shows a background, a label, a main image and a pulsing light image
// of the tips HUD; its record is a run of items of tTipsTutoData from its
// base index (1 text key, 4 main image tag, 5 light image tag, ...).
//
// Built here: the tipsFadeIn and tipsDisplayed entries, setTipsOpacity,
// updateLightPulse, hideTipsComponents, getElapsedTime, onReset,
// onHideTips, onDisplayTipsTutoWithDelay, onSetPause, onStop and
// onDestroyTipsTuto. The settings loading, the condition checks, the state
// loops, tipsFadeOut's exit and the other handlers are not built yet: each
// logs "[HUD] HUDTipsTutoManager.<name> is not built yet" once per run.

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
};
