#pragma once

// PeltoUtil_MergeChildrenAtLoad: on a group object of the scene data. At
// onInit the group's children are merged into one new runtime object put
// in the group's place (parent and global position), with the first mesh
// mask of child 0 and kept out of reflections and refractions; the group is
// hidden and kept. "bDebugHideScene" hides the merged object too.

#include "SDK/OVXXSDK.h"

class PeltoUtil_MergeChildrenAtLoad : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // tLightMask = the 16 bits of the first mesh mask of hObject's child 0.
    void saveLightMask(const OVXX::AIVariable& hObject);
    // The object's first mesh mask = tLightMask.
    void applyLightMask(const OVXX::AIVariable& hObject);

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
};
