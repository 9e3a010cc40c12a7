#pragma once

// DecalAI: one scorch decal (a projector object). onStart places it just
// off the struck point, aims it at the point and shows it at full opacity;
// it then fades and hides itself, back to "invisible" where it waits for
// its next use. A duration of 0 or less ends its phase at once.

#include "SDK/OVXXSDK.h"

class DecalAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // Hidden, with its opacity back to 1 for its next use.
    void hideDecal();

    // ---- states ----
    int fullOpacity_onEnter();
    int fullOpacity_onLoop();
    int fullOpacity_onLeave();
    int fading_onEnter();
    int fading_onLoop();
    int fading_onLeave();
    int invisible_onEnter();
    int invisible_onLoop();
    int invisible_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitDuration(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // nTime plus the last frame time; returns the new time.
    float advanceTime();
};
