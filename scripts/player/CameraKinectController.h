#pragma once

// CameraKinectController: a data-only tuning model on the game camera
// object: number variables only, no states, no handlers.

#include "SDK/OVXXSDK.h"

class CameraKinectController : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();
};
