/*
 * Publishes the variable table of a tile object; with no states or handlers, the model only holds
 * data. TilesManagerAI fills it from outside: createTile sets the atlas file, default animation
 * and rotation centre, then loadTile adds frames and animations to the two containers. Those calls
 * name the variables by string, so names here must match theirs exactly.
 */
#include "player/TilesAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using namespace model_helpers;

const OVXX::StateDescriptor* TilesAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* TilesAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* TilesAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"sAtlasFile", kString},
                                                              {"tTilesEntries", kTable},
                                                              {"htAnimationData", kHashtable},
                                                              {"zRotationCenterX", kNumber},
                                                              {"zRotationCenterY", kNumber},
                                                              {"sDefaultAnimation", kString},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(TilesAI)
