// HUDTipsTutoManager: tips and tutorial display.
//
// [SECTION] Tables
// [SECTION] Tip components
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Not built yet

#include "ingame/HUDTipsTutoManager.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "ingame/InGameHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::kNil;
using OVXX::N;
using OVXX::S;
using OVXX::table;

namespace {

using namespace model_helpers;

constexpr const char* kModel = "HUDTipsTutoManager";
constexpr float kPi = 3.14159265358979f;

int NotBuilt(const char* name) {
    return ingame_helpers::NotBuiltYet(kModel, name);
}

bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

}  // namespace

// [SECTION] Tables

#define TIPS_STATE(name) OVXX_STATE_ENTRY(HUDTipsTutoManager, name)
#define TIPS_HANDLER(name) OVXX_HANDLER_ENTRY(HUDTipsTutoManager, name)

const OVXX::StateDescriptor* HUDTipsTutoManager::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {TIPS_STATE(idle),
                                                        TIPS_STATE(tipsFadeIn),
                                                        TIPS_STATE(tipsFadeOut),
                                                        TIPS_STATE(tipsDisplayed),
                                                        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* HUDTipsTutoManager::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {TIPS_HANDLER(onInit),
                                                            TIPS_HANDLER(onStop),
                                                            TIPS_HANDLER(onReset),
                                                            TIPS_HANDLER(onStart),
                                                            TIPS_HANDLER(onGameOver),
                                                            TIPS_HANDLER(onHideTips),
                                                            TIPS_HANDLER(onSetPause),
                                                            TIPS_HANDLER(onHideTipsTuto),
                                                            TIPS_HANDLER(onInitializeHUD),
                                                            TIPS_HANDLER(onEnableTipsTuto),
                                                            TIPS_HANDLER(onChangeGameState),
                                                            TIPS_HANDLER(onDestroyTipsTuto),
                                                            TIPS_HANDLER(onDisableTipsTuto),
                                                            TIPS_HANDLER(onDisplayTipsTuto),
                                                            TIPS_HANDLER(onEnableAllTipsTuto),
                                                            TIPS_HANDLER(onDisableAllTipsTuto),
                                                            TIPS_HANDLER(onCheckInGameCondition),
                                                            TIPS_HANDLER(onHideAllTipsComponents),
                                                            TIPS_HANDLER(onCheckMiniGameCondition),
                                                            TIPS_HANDLER(onCheckUltiLockedCondition),
                                                            TIPS_HANDLER(onDisplayTipsTutoWithDelay),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef TIPS_STATE
#undef TIPS_HANDLER

const OVXX::VariableDescriptor* HUDTipsTutoManager::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bInPause", kBoolean},
                                                              {"sHUDName", kString},
                                                              {"bInGameOver", kBoolean},
                                                              {"nDisplayTime", kNumber},
                                                              {"xTipsTutoXml", kXml},
                                                              {"nFadeDuration", kNumber},
                                                              {"tTipsTutoData", kTable},
                                                              {"htWorkingTable", kHashtable},
                                                              {"sTipsLabelName", kString},
                                                              {"bTipsTutoEnable", kBoolean},
                                                              {"bTipsTutoLoaded", kBoolean},
                                                              {"htObjectsByName", kHashtable},
                                                              {"htUsersByNumber", kHashtable},
                                                              {"nLightFrequency", kNumber},
                                                              {"nCurrentFadeTime", kNumber},
                                                              {"nCurrentGameState", kNumber},
                                                              {"htTipsTutoDisabled", kHashtable},
                                                              {"sNextTipsTutoToHide", kString},
                                                              {"sTipsBackGroundName", kString},
                                                              {"bHasToCheckCondition", kBoolean},
                                                              {"tInGameTipsTutoIndex", kTable},
                                                              {"tLockedTipsTutoIndex", kTable},
                                                              {"htTipsTutoIndexByName", kHashtable},
                                                              {"htTipsTutoNameByIndex", kHashtable},
                                                              {"nNextTipsTutoDuration", kNumber},
                                                              {"tMiniGameTipsTutoIndex", kTable},
                                                              {"bWillCheckNextCondition", kBoolean},
                                                              {"nNextTipsIndexToDisplay", kNumber},
                                                              {"nTimeBetweenInGameCheck", kNumber},
                                                              {"nCurrentTipsTutoDuration", kNumber},
                                                              {"nTimeBetweenMinigameCheck", kNumber},
                                                              {"nCurrentDisplayedTipsIndex", kNumber},
                                                              {"nTimeBetweenUltiLockedCheck", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(HUDTipsTutoManager)

// [SECTION] Tip components

AIVariable HUDTipsTutoManager::recordItem(int offset) {
    const AIVariable records = GetVariable(S("tTipsTutoData"));
    const float at = GetVariable(S("nCurrentDisplayedTipsIndex")).ToNumber() + static_cast<float>(offset);
    if (!std::isfinite(at) || at < 0.0f || at >= table.getSize(records).ToNumber()) {
        return kNil;
    }
    return table.getAt(records, N(at));
}

AIVariable HUDTipsTutoManager::namedComponent(const char* variable) {
    const AIVariable tag =
        AIVariable::Concat(AIVariable::Concat(GetVariable(S("sHUDName")), S(".")), GetVariable(S(variable)));
    return hud.getComponent(GetLinkedUser(), tag);
}

AIVariable HUDTipsTutoManager::recordComponent(int offset, bool& logged) {
    const AIVariable name = recordItem(offset);
    if (name.type != AIVariable::kTypeString) {
        if (!logged) {
            logged = true;
            OVXX::log.warning(S("[HUD] HUDTipsTutoManager: the record of tip "),
                              GetVariable(S("nCurrentDisplayedTipsIndex")), S(" has no image tag"));
        }
        return kNil;
    }
    const AIVariable tag = AIVariable::Concat(AIVariable::Concat(GetVariable(S("sHUDName")), S(".")), name);
    return hud.getComponent(GetLinkedUser(), tag);
}

void HUDTipsTutoManager::setTipsOpacity(const AIVariable& nFactor) {
    const AIVariable opacity = OVXX::math.floor(N(nFactor.ToNumber() * 255.0f));
    bool logged = false;
    hud.setComponentOpacity(namedComponent("sTipsBackGroundName"), opacity);
    hud.setComponentOpacity(namedComponent("sTipsLabelName"), opacity);
    const AIVariable main = recordComponent(4, logged);
    if (Exists(main)) {
        hud.setComponentOpacity(main, opacity);
    }
    const AIVariable light = recordComponent(5, logged);
    if (Exists(light)) {
        hud.setComponentOpacity(light, opacity);
    }
}

void HUDTipsTutoManager::updateLightPulse() {
    const float turn = GetVariable(S("nDisplayTime")).ToNumber() * GetVariable(S("nLightFrequency")).ToNumber();
    if (!std::isfinite(turn)) {
        return;
    }
    bool logged = false;
    const AIVariable light = recordComponent(5, logged);
    if (!Exists(light)) {
        return;
    }
    const float phase = turn * 180.0f / kPi;
    const AIVariable value =
        OVXX::math.interpolate(N(0.0f), N(1.0f), N((OVXX::math.cos(N(phase)).ToNumber() + 1.0f) * 0.5f));
    hud.setComponentOpacity(light, OVXX::math.floor(N(value.ToNumber() * 255.0f)));
}

void HUDTipsTutoManager::hideTipsComponents() {
    bool logged = false;
    hud.setComponentVisible(namedComponent("sTipsBackGroundName"), B(false));
    const AIVariable label = namedComponent("sTipsLabelName");
    hud.setComponentVisible(label, B(false));
    hud.setLabelText(label, peltoTools::getLocalizedText(recordItem(1)));
    const AIVariable main = recordComponent(4, logged);
    if (Exists(main)) {
        hud.setComponentVisible(main, B(false));
    }
    const AIVariable light = recordComponent(5, logged);
    if (Exists(light)) {
        hud.setComponentVisible(light, B(false));
    }
}

AIVariable HUDTipsTutoManager::getElapsedTime(const AIVariable& nGameState) {
    if (nGameState.type == AIVariable::kTypeNumber && nGameState.GetNumber() == 1.0f) {
        return korvaGame::getElapsedMiniGameTime();
    }
    return korvaGame::getElapsedInGameTime(B(false), B(false));
}

// [SECTION] States

int HUDTipsTutoManager::idle_onEnter() {
    return 0;
}

int HUDTipsTutoManager::idle_onLoop() {
    return 0;
}

int HUDTipsTutoManager::idle_onLeave() {
    return 0;
}

int HUDTipsTutoManager::tipsFadeIn_onEnter() {
    const AIVariable debug = peltoSave::getSessionDictionary(S("DebugConfiguration"));
    const bool visible = !peltoSave::getSessionBool(debug, S("bHideInGameHUD")).IsTrue();
    SetVariable(S("nCurrentDisplayedTipsIndex"), GetVariable(S("nNextTipsIndexToDisplay")));
    SetVariable(S("nNextTipsIndexToDisplay"), N(-1.0f));
    bool logged = false;
    hud.setComponentVisible(namedComponent("sTipsBackGroundName"), B(visible));
    const AIVariable label = namedComponent("sTipsLabelName");
    hud.setComponentVisible(label, B(visible));
    hud.setLabelText(label, peltoTools::getLocalizedText(recordItem(1)));
    const AIVariable main = recordComponent(4, logged);
    if (Exists(main)) {
        hud.setComponentVisible(main, B(visible));
    }
    const AIVariable light = recordComponent(5, logged);
    if (Exists(light)) {
        hud.setComponentVisible(light, B(visible));
    }
    setTipsOpacity(N(0.0f));
    SetVariable(S("nCurrentFadeTime"), N(0.0f));
    return 0;
}

int HUDTipsTutoManager::tipsFadeIn_onLoop() {
    return NotBuilt("tipsFadeIn_onLoop");
}

int HUDTipsTutoManager::tipsFadeIn_onLeave() {
    return 0;
}

int HUDTipsTutoManager::tipsDisplayed_onEnter() {
    SetVariable(S("nDisplayTime"), GetVariable(S("nFadeDuration")));
    return 0;
}

int HUDTipsTutoManager::tipsDisplayed_onLoop() {
    return NotBuilt("tipsDisplayed_onLoop");
}

int HUDTipsTutoManager::tipsDisplayed_onLeave() {
    return 0;
}

int HUDTipsTutoManager::tipsFadeOut_onEnter() {
    return 0;
}

int HUDTipsTutoManager::tipsFadeOut_onLoop() {
    return NotBuilt("tipsFadeOut_onLoop");
}

int HUDTipsTutoManager::tipsFadeOut_onLeave() {
    return NotBuilt("tipsFadeOut_onLeave");
}

// [SECTION] Handlers

int HUDTipsTutoManager::onReset(int, const AIVariable*) {
    const AIVariable shown = GetVariable(S("nCurrentDisplayedTipsIndex"));
    if (!(shown.type == AIVariable::kTypeNumber && shown.GetNumber() == -1.0f)) {
        hideTipsComponents();
        SetVariable(S("nCurrentDisplayedTipsIndex"), N(-1.0f));
    }
    hashtable.empty(GetVariable(S("htObjectsByName")));
    hashtable.empty(GetVariable(S("htUsersByNumber")));
    SendStateChange(S("idle"));
    return 0;
}

int HUDTipsTutoManager::onHideTips(int, const AIVariable*) {
    const AIVariable shown = GetVariable(S("nCurrentDisplayedTipsIndex"));
    if (shown.type == AIVariable::kTypeNumber && shown.GetNumber() == -1.0f) {
        return 0;
    }
    SendStateChange(S("tipsFadeOut"));
    SetVariable(S("nNextTipsIndexToDisplay"), N(-1.0f));
    return 0;
}

int HUDTipsTutoManager::onDisplayTipsTutoWithDelay(int argumentCount, const AIVariable* arguments) {
    PostEvent(Arg(argumentCount, arguments, 3), S("onDisplayTipsTuto"), Arg(argumentCount, arguments, 0),
              Arg(argumentCount, arguments, 1), Arg(argumentCount, arguments, 2));
    return 0;
}

int HUDTipsTutoManager::onSetPause(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("bInPause"), B(Arg(argumentCount, arguments, 0).IsTrue()));
    return 0;
}

int HUDTipsTutoManager::onStop(int, const AIVariable*) {
    SendStateChange(S("idle"));
    return 0;
}

int HUDTipsTutoManager::onDestroyTipsTuto(int, const AIVariable*) {
    OVXX::user.sendEvent(GetLinkedUser(), S("HUDManagerAI"), S("onDestroyHUDInstance"), GetVariable(S("sHUDName")));
    return 0;
}

// [SECTION] Not built yet

int HUDTipsTutoManager::onInit(int, const AIVariable*) {
    return NotBuilt("onInit");
}

int HUDTipsTutoManager::onStart(int, const AIVariable*) {
    return NotBuilt("onStart");
}

int HUDTipsTutoManager::onGameOver(int, const AIVariable*) {
    return NotBuilt("onGameOver");
}

int HUDTipsTutoManager::onHideTipsTuto(int, const AIVariable*) {
    return NotBuilt("onHideTipsTuto");
}

int HUDTipsTutoManager::onInitializeHUD(int, const AIVariable*) {
    return NotBuilt("onInitializeHUD");
}

int HUDTipsTutoManager::onEnableTipsTuto(int, const AIVariable*) {
    return NotBuilt("onEnableTipsTuto");
}

int HUDTipsTutoManager::onChangeGameState(int, const AIVariable*) {
    return NotBuilt("onChangeGameState");
}

int HUDTipsTutoManager::onDisableTipsTuto(int, const AIVariable*) {
    return NotBuilt("onDisableTipsTuto");
}

int HUDTipsTutoManager::onDisplayTipsTuto(int, const AIVariable*) {
    return NotBuilt("onDisplayTipsTuto");
}

int HUDTipsTutoManager::onEnableAllTipsTuto(int, const AIVariable*) {
    return NotBuilt("onEnableAllTipsTuto");
}

int HUDTipsTutoManager::onDisableAllTipsTuto(int, const AIVariable*) {
    return NotBuilt("onDisableAllTipsTuto");
}

int HUDTipsTutoManager::onCheckInGameCondition(int, const AIVariable*) {
    return NotBuilt("onCheckInGameCondition");
}

int HUDTipsTutoManager::onHideAllTipsComponents(int, const AIVariable*) {
    return NotBuilt("onHideAllTipsComponents");
}

int HUDTipsTutoManager::onCheckMiniGameCondition(int, const AIVariable*) {
    return NotBuilt("onCheckMiniGameCondition");
}

int HUDTipsTutoManager::onCheckUltiLockedCondition(int, const AIVariable*) {
    return NotBuilt("onCheckUltiLockedCondition");
}
