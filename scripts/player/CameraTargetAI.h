#pragma once

// CameraTargetAI: the camera's look-at target. It glides in a straight
// line to a point at one unit per second, rides a path shape, or is put
// somewhere at once, and tells a listener (or the mission event manager)
// when a move ends.

#include <initializer_list>

#include "SDK/OVXXSDK.h"

class CameraTargetAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int translate_onEnter();
    int translate_onLoop();
    int translate_onLeave();
    int followPath_onEnter();
    int followPath_onLoop();
    int followPath_onLeave();

    // ---- handlers ----
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onFollowPath(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeSpeed(int argumentCount, const OVXX::AIVariable* arguments);
    int onTranslateTo(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitCameraTarget(int argumentCount, const OVXX::AIVariable* arguments);
    int onInstantTranslate(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // Stores the listener when both are given, else nobody.
    void setListener(const OVXX::AIVariable& hObject, const OVXX::AIVariable& sModel);
    // False, with a warning, when a number is not finite.
    bool finiteArguments(const char* handler, std::initializer_list<OVXX::AIVariable> values);
};
