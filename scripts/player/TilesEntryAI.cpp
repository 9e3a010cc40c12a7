/*
 * Publishes the variables of one frame, all plain numbers. TilesManagerAI::createTilesEntry
 * computes and writes them by name when a bank is loaded. For a mirrored frame uvScaleX is
 * negative and uvOffsetX is the right edge, while sizeX keeps its sign.
 */
#include "player/TilesEntryAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using namespace model_helpers;

const OVXX::StateDescriptor* TilesEntryAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* TilesEntryAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* TilesEntryAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"sizeX", kNumber},     {"sizeY", kNumber},     {"offsetX", kNumber},
        {"offsetY", kNumber},   {"uvScaleX", kNumber},  {"uvScaleY", kNumber},
        {"uvOffsetX", kNumber}, {"uvOffsetY", kNumber}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(TilesEntryAI)
