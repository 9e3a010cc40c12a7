/*
 * Publishes the variables of one animation, a run of frames inside its tile's tTilesEntries.
 * TilesManagerAI::loadTile writes all three by name: a run starting at index 2 with three entries
 * covers frames 2, 3 and 4.
 */
#include "player/TilesAnimationAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using namespace model_helpers;

const OVXX::StateDescriptor* TilesAnimationAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* TilesAnimationAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* TilesAnimationAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"nFramerate", kNumber}, {"nFrameCount", kNumber}, {"nFirstFrameIndex", kNumber}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(TilesAnimationAI)
