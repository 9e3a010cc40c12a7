// HUDKinectValidateButtonAI: the hover-to-validate button of the in-game
// text popup.
//
// [SECTION] Tables
// [SECTION] States
// [SECTION] Handlers

#include "ingame/HUDKinectValidateButtonAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "ingame/InGameHelpers.h"

using OVXX::AIVariable;

namespace {

using namespace model_helpers;

constexpr const char* kModel = "HUDKinectValidateButtonAI";

int NotBuilt(const char* name) {
    return ingame_helpers::NotBuiltYet(kModel, name);
}

}  // namespace

// [SECTION] Tables

#define HKVB_STATE(name) OVXX_STATE_ENTRY(HUDKinectValidateButtonAI, name)
#define HKVB_HANDLER(name) OVXX_HANDLER_ENTRY(HUDKinectValidateButtonAI, name)

const OVXX::StateDescriptor* HUDKinectValidateButtonAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        HKVB_STATE(idle), HKVB_STATE(hovering), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* HUDKinectValidateButtonAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {HKVB_HANDLER(onReset),
                                                            HKVB_HANDLER(onMouseExit),
                                                            HKVB_HANDLER(onInitialize),
                                                            HKVB_HANDLER(onMouseEnter),
                                                            HKVB_HANDLER(onButtonClicked),
                                                            HKVB_HANDLER(onDisplayButton),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef HKVB_STATE
#undef HKVB_HANDLER

const OVXX::VariableDescriptor* HUDKinectValidateButtonAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"tLabels", kTable},
                                                              {"bStarted", kBoolean},
                                                              {"bSelected", kBoolean},
                                                              {"sHUDPrefix", kString},
                                                              {"bKinectMode", kBoolean},
                                                              {"bInitialized", kBoolean},
                                                              {"htPopupAction", kHashtable},
                                                              {"tIdleComponents", kTable},
                                                              {"nCurrentTimeKinect", kNumber},
                                                              {"tSelectedComponents", kTable},
                                                              {"nTimeBeforeValidationKinect", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(HUDKinectValidateButtonAI)

// [SECTION] States

int HUDKinectValidateButtonAI::idle_onEnter() {
    return 0;
}

int HUDKinectValidateButtonAI::idle_onLoop() {
    return 0;
}

int HUDKinectValidateButtonAI::idle_onLeave() {
    return 0;
}

int HUDKinectValidateButtonAI::hovering_onEnter() {
    return 0;
}

int HUDKinectValidateButtonAI::hovering_onLoop() {
    return NotBuilt("hovering_onLoop");
}

int HUDKinectValidateButtonAI::hovering_onLeave() {
    return 0;
}

// [SECTION] Handlers

int HUDKinectValidateButtonAI::onReset(int, const AIVariable*) {
    return NotBuilt("onReset");
}

int HUDKinectValidateButtonAI::onMouseExit(int, const AIVariable*) {
    return NotBuilt("onMouseExit");
}

int HUDKinectValidateButtonAI::onInitialize(int, const AIVariable*) {
    return NotBuilt("onInitialize");
}

int HUDKinectValidateButtonAI::onMouseEnter(int, const AIVariable*) {
    return NotBuilt("onMouseEnter");
}

int HUDKinectValidateButtonAI::onButtonClicked(int, const AIVariable*) {
    return NotBuilt("onButtonClicked");
}

int HUDKinectValidateButtonAI::onDisplayButton(int, const AIVariable*) {
    return NotBuilt("onDisplayButton");
}
