/*
 * Registers with the engine a model of fourteen number variables that does no work itself. Seven
 * of them concern altitude and seven rotation, in matching pairs, so that both axes can be tuned
 * separately. The getters return static tables, and the export macro makes the class known under
 * its own name.
 */
#include "player/CameraMouseController.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using namespace model_helpers;

const OVXX::StateDescriptor* CameraMouseController::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* CameraMouseController::GetHandlers() {
    // The single row carries no function, so an event sent to this model finds nothing to run
    // here.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* CameraMouseController::GetVariables() {
    // A variable added for one axis normally needs its twin for the other: nConfigAltitudeDamping,
    // for example, stands beside nConfigRotationDamping. The rows are typed kNumber throughout,
    // and new ones belong above the closing row.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nCurrentAltitudeSpeed", kNumber},
                                                              {"nCurrentRotationSpeed", kNumber},
                                                              {"nConfigAltitudeDamping", kNumber},
                                                              {"nConfigRotationDamping", kNumber},
                                                              {"nCurrentMaxAltitudeSpeed", kNumber},
                                                              {"nCurrentMaxRotationSpeed", kNumber},
                                                              {"nConfigMaxAimedAltitudeSpeed", kNumber},
                                                              {"nConfigMaxAimedRotationSpeed", kNumber},
                                                              {"nCurrentAltitudeAcceleration", kNumber},
                                                              {"nCurrentRotationAcceleration", kNumber},
                                                              {"nCurrentAimedMaxAltitudeSpeed", kNumber},
                                                              {"nCurrentAimedMaxRotationSpeed", kNumber},
                                                              {"nConfigMaxAltitudeAcceleration", kNumber},
                                                              {"nConfigMaxRotationAcceleration", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(CameraMouseController)
