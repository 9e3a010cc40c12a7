// HUDManagerInGameAI: in-game HUD templates, their ratio and their fades.
//
// [SECTION] Tables
// [SECTION] Functions
// [SECTION] States
// [SECTION] Handlers

#include "ingame/HUDManagerInGameAI.h"

#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "ingame/InGameHelpers.h"

using OVXX::AIVariable;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::N;
using OVXX::S;
using OVXX::table;

namespace {

using namespace model_helpers;

constexpr const char* kModel = "HUDManagerInGameAI";

int NotBuilt(const char* name) {
    return ingame_helpers::NotBuiltYet(kModel, name);
}

}  // namespace

// [SECTION] Tables

#define HIGM_STATE(name) OVXX_STATE_ENTRY(HUDManagerInGameAI, name)
#define HIGM_HANDLER(name) OVXX_HANDLER_ENTRY(HUDManagerInGameAI, name)

const OVXX::StateDescriptor* HUDManagerInGameAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        HIGM_STATE(idle), HIGM_STATE(fading), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* HUDManagerInGameAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {HIGM_HANDLER(onInit),
                                                            HIGM_HANDLER(onFadeHUD),
                                                            HIGM_HANDLER(onFadeTemplate),
                                                            HIGM_HANDLER(onLoadTemplate),
                                                            HIGM_HANDLER(onSetBaseRatio),
                                                            HIGM_HANDLER(onSetHUDVisible),
                                                            HIGM_HANDLER(onLoadPlayerConfig),
                                                            HIGM_HANDLER(onUnloadInGameHUDs),
                                                            HIGM_HANDLER(onChangeScreenRatio),
                                                            HIGM_HANDLER(onSetTemplateVisible),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef HIGM_STATE
#undef HIGM_HANDLER

const OVXX::VariableDescriptor* HUDManagerInGameAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nOldRatio", kNumber},
                                                              {"nBaseRatio", kNumber},
                                                              {"tPlayersTag", kTable},
                                                              {"tPlayersHUDs", kTable},
                                                              {"nCurrentRatio", kNumber},
                                                              {"tTemplateData", kTable},
                                                              {"xInGameConfig", kXml},
                                                              {"tHUDFadingData", kTable},
                                                              {"htComponentsName", kHashtable},
                                                              {"sCurrentTemplate", kString},
                                                              {"htHUDPlacementOpened", kHashtable},
                                                              {"htHUDStartIndexByPlayer", kHashtable},
                                                              {"htTemplateLoadedIndexByName", kHashtable},
                                                              {"htTemplatePrefixPerTemplate", kHashtable},
                                                              {"htFadingDataIndexByHudPrefix", kHashtable},
                                                              {"htHUDComponentPrefixByHUDPrefix", kHashtable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(HUDManagerInGameAI)

// [SECTION] Functions

void HUDManagerInGameAI::setHUDOpacity(const AIVariable& sHUDPrefix, const AIVariable& nFactor) {
    const AIVariable tag = AIVariable::Concat(sHUDPrefix, S(".Container"));
    const AIVariable container = hud.getComponent(GetLinkedUser(), tag);
    if (container.type == AIVariable::kTypeNil) {
        return;
    }
    hud.setComponentOpacity(container, N(nFactor.ToNumber() * 255.0f));
}

void HUDManagerInGameAI::clearHUDData() {
    for (const char* name :
         {"htComponentsName", "htFadingDataIndexByHudPrefix", "htHUDComponentPrefixByHUDPrefix", "htHUDPlacementOpened",
          "htHUDStartIndexByPlayer", "htTemplateLoadedIndexByName", "htTemplatePrefixPerTemplate"}) {
        hashtable.empty(GetVariable(S(name)));
    }
    for (const char* name : {"tPlayersHUDs", "tHUDFadingData", "tPlayersTag", "tTemplateData"}) {
        table.empty(GetVariable(S(name)));
    }
    // An XML variable always holds a document: dropping the configuration
    // empties it.
    OVXX::xml.empty(GetVariable(S("xInGameConfig")));
    SetVariable(S("sCurrentTemplate"), S(""));
}

// [SECTION] States

int HUDManagerInGameAI::idle_onEnter() {
    return 0;
}

int HUDManagerInGameAI::idle_onLoop() {
    return 0;
}

int HUDManagerInGameAI::idle_onLeave() {
    return 0;
}

int HUDManagerInGameAI::fading_onEnter() {
    return 0;
}

int HUDManagerInGameAI::fading_onLoop() {
    return NotBuilt("fading_onLoop");
}

int HUDManagerInGameAI::fading_onLeave() {
    return NotBuilt("fading_onLeave");
}

// [SECTION] Handlers

int HUDManagerInGameAI::onInit(int, const AIVariable*) {
    SetVariable(S("nOldRatio"), GetVariable(S("nBaseRatio")));
    SetVariable(S("nCurrentRatio"), OVXX::application.getCurrentUserViewportAspectRatio());
    return 0;
}

int HUDManagerInGameAI::onFadeHUD(int, const AIVariable*) {
    return NotBuilt("onFadeHUD");
}

int HUDManagerInGameAI::onFadeTemplate(int, const AIVariable*) {
    return NotBuilt("onFadeTemplate");
}

int HUDManagerInGameAI::onLoadTemplate(int, const AIVariable*) {
    return NotBuilt("onLoadTemplate");
}

int HUDManagerInGameAI::onSetBaseRatio(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("nBaseRatio"), Arg(argumentCount, arguments, 0));
    return 0;
}

int HUDManagerInGameAI::onSetHUDVisible(int, const AIVariable*) {
    return NotBuilt("onSetHUDVisible");
}

int HUDManagerInGameAI::onLoadPlayerConfig(int, const AIVariable*) {
    return NotBuilt("onLoadPlayerConfig");
}

int HUDManagerInGameAI::onUnloadInGameHUDs(int, const AIVariable*) {
    return NotBuilt("onUnloadInGameHUDs");
}

int HUDManagerInGameAI::onChangeScreenRatio(int, const AIVariable*) {
    return NotBuilt("onChangeScreenRatio");
}

int HUDManagerInGameAI::onSetTemplateVisible(int, const AIVariable*) {
    return NotBuilt("onSetTemplateVisible");
}
