#pragma once

// LineRenderer: the lightning bolt's renderer object. It makes one native
// bolt renderer of the bolt package from its settings when created,
// starts it facing the player's active camera when the bolt strikes,
// advances it every running frame and hands it the units the bolt jumps
// to (aimed 2 above them).
//
// nBoltRendererIndex is kept only when the package returned a whole number
// of at least 0, else it is -1; without one (an unbound package) every
// package call is skipped.

#include "SDK/OVXXSDK.h"

class LineRenderer : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int running_onEnter();
    int running_onLoop();
    int running_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onStop(int argumentCount, const OVXX::AIVariable* arguments);
    int onNewTarget(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // The renderer's index, or nil when there is none.
    OVXX::AIVariable rendererIndex();
    OVXX::AIVariable playerCamera();
};
