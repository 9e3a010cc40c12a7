// PeltoUtil_MergeChildrenAtLoad: a group merged into one object at load.

#include "tower/PeltoUtil_MergeChildrenAtLoad.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "tower/TowerCalls.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::table;

namespace {

using namespace model_helpers;
using namespace tower_calls;

}  // namespace

// The only entry is the end marker, so this model has no states and all its work runs from onInit.
const OVXX::StateDescriptor* PeltoUtil_MergeChildrenAtLoad::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* PeltoUtil_MergeChildrenAtLoad::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<PeltoUtil_MergeChildrenAtLoad, &PeltoUtil_MergeChildrenAtLoad::onInit>}, {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* PeltoUtil_MergeChildrenAtLoad::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"tLightMask", kTable}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PeltoUtil_MergeChildrenAtLoad)

void PeltoUtil_MergeChildrenAtLoad::saveLightMask(const AIVariable& hObject) {
    // The bits are appended in order, so bit n sits at index n only if the table starts empty;
    // applyLightMask reads it back by that index.
    const AIVariable t = GetVariable(S("tLightMask"));
    table.reserve(t, N(16.0f));
    const AIVariable hChild = SubObjectAt(hObject, 0.0f);
    for (int bit = 0; bit < 16; ++bit) {
        table.add(t,
                  OVXX::InvokeScriptAPI<1>(OVXX::Slot::shape_getMeshFirstMaskBit, hChild, N(static_cast<float>(bit))));
    }
}

void PeltoUtil_MergeChildrenAtLoad::applyLightMask(const AIVariable& hObject) {
    const AIVariable t = GetVariable(S("tLightMask"));
    // Each of the 16 bits is written, clear ones included, so nothing of the merged object's own
    // first mask survives in them.
    for (int bit = 0; bit < 16; ++bit) {
        SetMeshFirstMaskBit(hObject, static_cast<float>(bit), table.getAt(t, N(static_cast<float>(bit))).IsTrue());
    }
}

int PeltoUtil_MergeChildrenAtLoad::onInit(int, const AIVariable*) {
    const AIVariable hGroup = GetLinkedObject();
    const AIVariable nChildren = SubObjectCount(hGroup);
    // This check comes before saveLightMask because that reads child 0, which an empty group does
    // not have. The group stays as it was.
    if (nChildren.type == AIVariable::kTypeNumber && nChildren.GetNumber() == 0.0f) {
        OVXX::log.error(S("[DEBUG] The object does not have any child. Merge aborted."));
        return 0;
    }
    const AIVariable hParent = Parent(hGroup);
    saveLightMask(hGroup);
    const AIVariable hMerged = OVXX::scene.createMergedRuntimeObject(object.getScene(hGroup), hGroup);
    // The group is hidden only further down, so a failed merge leaves the unmerged children on
    // screen.
    if (IsNil(hMerged)) {
        OVXX::log.error(S("[DEBUG] Failed to merge runtime objects."));
        return 0;
    }
    object.setVisible(hMerged, B(true));
    const OVXX::AIResults<3> p = object.getTranslation(hGroup, N(0.0f));
    object.setVisible(hGroup, B(false));
    if (!IsNil(hParent)) {
        // The parent is set before the translation, so the global position written below is the
        // last word on where the object stands. A group without a parent leaves the merged object
        // unparented.
        object.setParent(hMerged, hParent, B(false));
    }
    object.setTranslation(hMerged, p.values[0], p.values[1], p.values[2], 0);
    applyLightMask(hMerged);
    SetCanBeReflected(hMerged, false);
    OVXX::InvokeScriptAPI<0>(OVXX::Slot::object_setCanBeRefracted, hMerged, B(false));
    // This must follow the setVisible(true) above, which would otherwise show the object again.
    // With the group already hidden, neither of the two is then visible.
    if (SessionBool("DebugConfiguration", "bDebugHideScene")) {
        object.setVisible(hMerged, B(false));
    }
    return 0;
}
