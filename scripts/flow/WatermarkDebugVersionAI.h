#pragma once

// WatermarkDebugVersionAI: the debug-version watermark. For now it only
// logs, at its start, whether bWatermark asks for the watermark.

#include "SDK/OVXXSDK.h"

class WatermarkDebugVersionAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
};
