#pragma once

// ObjectFadeAI: an object shown at once and later faded out linearly over
// nFadeDuration seconds (the iron ball's crater). onReset hides it and makes
// it opaque again; onSetVisible shows or hides it; onStartFading starts the
// fade from the current factor. After a fade the object stays visible at
// opacity 0 until it is reset or hidden.

#include "SDK/OVXXSDK.h"

class ObjectFadeAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // Hidden, factor 1, opaque.
    void resetFade();
    // The mesh opacity of this object (the engine clamps it to [0, 1]).
    void setOpacity(float nOpacity);

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int fading_onEnter();
    int fading_onLoop();
    int fading_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetVisible(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartFading(int argumentCount, const OVXX::AIVariable* arguments);
};
