/*
 * Registers with the engine a model that holds ten number variables and has no states, handlers or
 * other behaviour of its own. The three getters hand out static tables and the export macro at the
 * end publishes the class, so its whole content is the variable list.
 */
#include "player/CameraKinectController.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using namespace model_helpers;

const OVXX::StateDescriptor* CameraKinectController::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    // The table is static, so the pointer stays valid after the function returns.
    return kStates;
}

const OVXX::HandlerDescriptor* CameraKinectController::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* CameraKinectController::GetVariables() {
    // Each row pairs a variable name with its type. The names are plain strings, so the compiler
    // won't notice when a spelling here and one in a lookup differ.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nConfigAltitudeSpeed", kNumber},
                                                              {"nCurrentAltitudeRatio", kNumber},
                                                              {"nCurrentRotationSpeed", kNumber},
                                                              {"nConfigRotationDamping", kNumber},
                                                              {"nCurrentMaxRotationSpeed", kNumber},
                                                              {"nCurrentAimedAltitudeRatio", kNumber},
                                                              {"nConfigMaxAimedRotationSpeed", kNumber},
                                                              {"nCurrentRotationAcceleration", kNumber},
                                                              {"nCurrentAimedMaxRotationSpeed", kNumber},
                                                              {"nConfigMaxRotationAcceleration", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(CameraKinectController)
