#pragma once

// TouchFXManagerAI: the visual echo of a touch. A pool of circle
// components from one HUD template is cut into effect slots; each touch
// takes the next slot (a ring) and starts its circles one after another at
// the touched point, each with a fade and a scale animation of the HUD
// animation model.

#include "SDK/OVXXSDK.h"

class TouchFXManagerAI : public OVXX::AIModel {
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
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnable(int argumentCount, const OVXX::AIVariable* arguments);
    // (x, y in -1..1, optional red, green, blue)
    int onTouchFX(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- model functions ----
    // x and y in percent of the circle group, colour 0-255.
    void launchTouchEffect(float x, float y, float red, float green, float blue);
    void updateTouchEffect(int slot);
    void launchTouchCircle(int circle, float x, float y, float red, float green, float blue);

private:
    OVXX::AIVariable circleGroup();
    int circlesPerEffect();
};
