#pragma once

// PathAI: a tower path. onCreateCurve turns the path object's children
// (its way points, in child order) into curve 0 of its shape, red and
// opaque at both ends, measures it and hands the length to the path's
// queue model when the object runs one. onComputeBlockDependance logs
// which tower block lies under which stretch of the path.

#include "SDK/OVXXSDK.h"

class PathAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetVisible(int argumentCount, const OVXX::AIVariable* arguments);
    int onCreateCurve(int argumentCount, const OVXX::AIVariable* arguments);
    int onComputeBlockDependance(int argumentCount, const OVXX::AIVariable* arguments);
};
