#pragma once

// LoadingAI: the loading screens on the main user. LoadingGame turns the
// loading light of menu "HUDMenuLoading<n>" and changes its tip every
// nDuration seconds (without a positive nDuration the first tip stays, with
// a warning at the screen's start); LoadingTiny fades that menu in over a
// short delay and turns its light; LoadingDemo hands over to
// LoadingFakeDemo when it ends, which turns the fake-demo light.
// onFinishLoading returns to idle.
// onStartLoading shows the game (or, in demo mode, the demo) screen and
// onStartTinyLoading the tiny one; a screen already shown is kept and the
// request refused with a warning. The variant n is the digit at index 14
// of HUDManagerAI's sHUDLoading.
//
// Member functions act on the running instance (the engine's "this"), so
// tests call them inside FlowModelHost::RunAs.

#include <string>

#include "SDK/OVXXSDK.h"

class LoadingAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int LoadingDemo_onEnter();
    int LoadingDemo_onLoop();
    int LoadingDemo_onLeave();
    int LoadingGame_onEnter();
    int LoadingGame_onLoop();
    int LoadingGame_onLeave();
    int LoadingTiny_onEnter();
    int LoadingTiny_onLoop();
    int LoadingTiny_onLeave();
    int LoadingFakeDemo_onEnter();
    int LoadingFakeDemo_onLoop();
    int LoadingFakeDemo_onLeave();

    // ---- handlers ----
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartLoading(int argumentCount, const OVXX::AIVariable* arguments);
    int onFinishLoading(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartTinyLoading(int argumentCount, const OVXX::AIVariable* arguments);

private:
    bool inState(const char* state);
    // Copies the session's tablet flag and reads nLoadingMenu from the HUD
    // manager's loading HUD name; the variant, nil without a digit.
    OVXX::AIVariable readVariant();
    // On OS type 10: a touch tip instead of the given one by the stored
    // chance, which falls by 0.04 per touch tip shown.
    OVXX::AIVariable touchTip(const OVXX::AIVariable& tipText);
    // "HUDMenuLoading<n>" .. suffix, or with the tablet part
    // ".MenuLoading[Tablet]<n>" .. suffix when inner is set.
    std::string menuTag(const char* suffix, bool inner);
    // Seconds since nTime.
    float elapsed();
    // Turns the light by t * 200 degrees, or warns with its tag.
    void turnLight(const std::string& tag, float t, const char* before, const char* after);
    // Draws a tip other than the current one and sends its text.
    void nextTip();
};
