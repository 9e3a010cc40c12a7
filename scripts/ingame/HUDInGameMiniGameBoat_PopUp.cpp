// HUDInGameMiniGameBoat_PopUp: the boat mini-game's start pop-up and its
// result text.
//
// [SECTION] Tables
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Not built yet

#include "ingame/HUDInGameMiniGameBoat_PopUp.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "ingame/InGameHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hud;
using OVXX::kNil;
using OVXX::N;
using OVXX::S;

namespace {

using namespace model_helpers;

constexpr const char* kModel = "HUDInGameMiniGameBoat_PopUp";

int NotBuilt(const char* name) {
    return ingame_helpers::NotBuiltYet(kModel, name);
}

bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

}  // namespace

// [SECTION] Tables

#define HMP_STATE(name) OVXX_STATE_ENTRY(HUDInGameMiniGameBoat_PopUp, name)
#define HMP_HANDLER(name) OVXX_HANDLER_ENTRY(HUDInGameMiniGameBoat_PopUp, name)

const OVXX::StateDescriptor* HUDInGameMiniGameBoat_PopUp::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        HMP_STATE(fade), HMP_STATE(idle), HMP_STATE(flashing), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* HUDInGameMiniGameBoat_PopUp::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        HMP_HANDLER(onStop),         HMP_HANDLER(onReset),         HMP_HANDLER(onResult),
        HMP_HANDLER(onMouseExit),    HMP_HANDLER(onInitialize),    HMP_HANDLER(onMouseEnter),
        HMP_HANDLER(onDisplayPopUp), HMP_HANDLER(onButtonClicked), {"", nullptr}};
    return kHandlers;
}

#undef HMP_STATE
#undef HMP_HANDLER

const OVXX::VariableDescriptor* HUDInGameMiniGameBoat_PopUp::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bFadeIn", kBoolean},
                                                              {"tShipSize", kTable},
                                                              {"bHighLight", kBoolean},
                                                              {"nFlashTime", kNumber},
                                                              {"nTimerTime", kNumber},
                                                              {"sLabelName", kString},
                                                              {"bKinectMode", kBoolean},
                                                              {"nFadeFactor", kNumber},
                                                              {"bInitialized", kBoolean},
                                                              {"nFlashFactor", kNumber},
                                                              {"hObjectToWarn", kObject},
                                                              {"sHandleToCall", kString},
                                                              {"sAIModelToWarn", kString},
                                                              {"nFadeInDuration", kNumber},
                                                              {"nTimeShowResult", kNumber},
                                                              {"nTimerCountdown", kNumber},
                                                              {"tBumpComponents", kTable},
                                                              {"tIdleComponents", kTable},
                                                              {"tLightDataFlash", kTable},
                                                              {"nFadeOutDuration", kNumber},
                                                              {"tFlashComponents", kTable},
                                                              {"tTimerComponents", kTable},
                                                              {"nCurrentTimeKinect", kNumber},
                                                              {"tSelectedComponents", kTable},
                                                              {"sCompleteComponentPrefix", kString},
                                                              {"tLightDataFlashOnMouseOver", kTable},
                                                              {"nTimeBeforeValidationKinect", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(HUDInGameMiniGameBoat_PopUp)

// [SECTION] States

int HUDInGameMiniGameBoat_PopUp::fade_onEnter() {
    const AIVariable label = hud.getComponent(GetLinkedUser(), GetVariable(S("sLabelName")));
    if (Exists(label)) {
        hud.setComponentVisible(label, B(true));
    }
    return 0;
}

int HUDInGameMiniGameBoat_PopUp::fade_onLoop() {
    return NotBuilt("fade_onLoop");
}

int HUDInGameMiniGameBoat_PopUp::fade_onLeave() {
    return NotBuilt("fade_onLeave");
}

int HUDInGameMiniGameBoat_PopUp::idle_onEnter() {
    return 0;
}

int HUDInGameMiniGameBoat_PopUp::idle_onLoop() {
    return 0;
}

int HUDInGameMiniGameBoat_PopUp::idle_onLeave() {
    return 0;
}

int HUDInGameMiniGameBoat_PopUp::flashing_onEnter() {
    return NotBuilt("flashing_onEnter");
}

int HUDInGameMiniGameBoat_PopUp::flashing_onLoop() {
    return NotBuilt("flashing_onLoop");
}

int HUDInGameMiniGameBoat_PopUp::flashing_onLeave() {
    return NotBuilt("flashing_onLeave");
}

// [SECTION] Handlers

int HUDInGameMiniGameBoat_PopUp::onStop(int, const AIVariable*) {
    SetVariable(S("bInitialized"), B(false));
    SendStateChange(S("idle"));
    return 0;
}

int HUDInGameMiniGameBoat_PopUp::onResult(int argumentCount, const AIVariable* arguments) {
    const AIVariable initialized = GetVariable(S("bInitialized"));
    if (initialized.type == AIVariable::kTypeBoolean && !initialized.IsTrue()) {
        return 0;
    }
    const AIVariable sLabel = GetVariable(S("sLabelName"));
    const AIVariable u = GetLinkedUser();
    const AIVariable label = hud.getComponent(u, sLabel);
    if (Exists(label)) {
        hud.setComponentOpacity(label, N(255.0f));
        hud.setComponentVisible(label, B(true));
        hud.setLabelText(label, peltoTools::getLocalizedText(Arg(argumentCount, arguments, 0)));
    }
    OVXX::user.postEvent(u, GetVariable(S("nTimeShowResult")), S("HUDAnimationFactory"), S("onLaunchHUDAnimationFade"),
                         sLabel, kNil, N(1.0f), B(false), N(255.0f), N(0.0f));
    return 0;
}

// [SECTION] Not built yet

int HUDInGameMiniGameBoat_PopUp::onReset(int, const AIVariable*) {
    return NotBuilt("onReset");
}

int HUDInGameMiniGameBoat_PopUp::onMouseExit(int, const AIVariable*) {
    return NotBuilt("onMouseExit");
}

int HUDInGameMiniGameBoat_PopUp::onInitialize(int, const AIVariable*) {
    return NotBuilt("onInitialize");
}

int HUDInGameMiniGameBoat_PopUp::onMouseEnter(int, const AIVariable*) {
    return NotBuilt("onMouseEnter");
}

int HUDInGameMiniGameBoat_PopUp::onDisplayPopUp(int, const AIVariable*) {
    return NotBuilt("onDisplayPopUp");
}

int HUDInGameMiniGameBoat_PopUp::onButtonClicked(int, const AIVariable*) {
    return NotBuilt("onButtonClicked");
}
