// PauseAI: the in-game pause menu.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Not built yet

#include "flow/PauseAI.h"

#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hud;
using OVXX::N;
using OVXX::S;
using OVXX::user;

namespace {

using namespace model_helpers;


constexpr const char* kRestartButton = "HUDMenuPause.Common_Button_Text_Idle_restart";
constexpr const char* kRestartLabel = "HUDMenuPause.Common_Label_Text_Idle_restart";

bool IsText(const AIVariable& value) {
    return value.type == AIVariable::kTypeString;
}

std::string Text(const AIVariable& value) {
    return IsText(value) ? std::string(value.ToString()) : std::string();
}

bool Exists(const AIVariable& component) {
    return component.type != AIVariable::kTypeNil;
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* PauseAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<PauseAI, &PauseAI::idle_onEnter>, &OVXX::Thunk<PauseAI, &PauseAI::idle_onLoop>,
         &OVXX::Thunk<PauseAI, &PauseAI::idle_onLeave>},
        {"Transition", &OVXX::Thunk<PauseAI, &PauseAI::Transition_onEnter>,
         &OVXX::Thunk<PauseAI, &PauseAI::Transition_onLoop>, &OVXX::Thunk<PauseAI, &PauseAI::Transition_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* PauseAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onReset", &OVXX::Thunk<PauseAI, &PauseAI::onReset>},
        {"onStart", &OVXX::Thunk<PauseAI, &PauseAI::onStart>},
        {"onEnable", &OVXX::Thunk<PauseAI, &PauseAI::onEnable>},
        {"onEndRestart", &OVXX::Thunk<PauseAI, &PauseAI::onEndRestart>},
        {"onEnterButton", &OVXX::Thunk<PauseAI, &PauseAI::onEnterButton>},
        {"onLeaveButton", &OVXX::Thunk<PauseAI, &PauseAI::onLeaveButton>},
        {"onClickedButton", &OVXX::Thunk<PauseAI, &PauseAI::onClickedButton>},
        {"onMouseOnButton", &OVXX::Thunk<PauseAI, &PauseAI::onMouseOnButton>},
        {"onChangeCurrentButtonTag", &OVXX::Thunk<PauseAI, &PauseAI::onChangeCurrentButtonTag>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* PauseAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bEnable", kBoolean},
                                                              {"bIsPaused", kBoolean},
                                                              {"sButtonTag", kString},
                                                              {"nIndexButton", kNumber},
                                                              {"sMenuManagerAI", kString},
                                                              {"nIndexMenuPause", kNumber},
                                                              {"sChosenInstructions", kString},
                                                              {"tCurrentTagCompControl", kTable},
                                                              {"tSpecificTreatmentExploder", kTable},
                                                              {"tSpecificTreatmentExploder2", kTable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PauseAI)

// [SECTION] Model functions

void PauseAI::showRestartButton(const AIVariable& bVisible) {
    const AIVariable u = GetLinkedUser();
    const AIVariable button = hud.getComponent(u, S(kRestartButton));
    const AIVariable label = hud.getComponent(u, S(kRestartLabel));
    if (Exists(button) && Exists(label)) {
        hud.setComponentVisible(button, B(bVisible.IsTrue()));
        hud.setComponentVisible(label, B(bVisible.IsTrue()));
    }
}

void PauseAI::setButtonSelected(const AIVariable& sButton, const AIVariable& bSelected) {
    SetButtonSelected(GetLinkedUser(), sButton, bSelected);
}

void PauseAI::askConfirmation(const AIVariable& hUser, const AIVariable& sAction) {
    const std::string key = "lbl_confirm_" + Text(sAction);
    user.sendEvent(hUser, S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeConfirm, S(key.c_str()),
                   N(0), N(0), S("PauseAI"), S("onClickedButton"));
}

void PauseAI::cancelConfirmation(const AIVariable& hUser) {
    user.sendEvent(hUser, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeConfirm, N(0),
                   S("PauseAI"));
    SetVariable(S("nIndexMenuPause"), N(0));
}

void PauseAI::confirmPauseExit(const AIVariable& hUser) {
    SetVariable(S("bIsPaused"), B(false));
    user.sendEventImmediate(hUser, S("MusicAI"), S("onStopMusic"), N(0));
    user.sendEventImmediate(hUser, S("MusicAI"), S("onStopSound"));
    user.sendEvent(hUser, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeConfirm, N(0),
                   S("PauseAI"));
    user.sendEvent(hUser, S("LeaderBoardsAI"), S("onDeleteSession"));
    peltoSocial::closeBrennixBadgeNews();
    const AIVariable index = GetVariable(S("nIndexMenuPause"));
    const float choice = index.type == AIVariable::kTypeNumber ? index.GetNumber() : 0.0f;
    if (choice == 1.0f) {
        user.sendEvent(hUser, S("MainAI"), S("onGoBackToMenuWithLoading"), B(false));
    } else if (choice == 2.0f) {
        user.sendEvent(hUser, S("MainAI"), S("onGameOverRestartClicked"));
    }
    SetVariable(S("nIndexMenuPause"), N(0));
}

void PauseAI::hoverButton(const AIVariable& sTag, bool bOn) {
    user.sendEvent(GetLinkedUser(), S("PauseAI"), S("onMouseOnButton"), sTag, B(bOn));
    const std::string tag = Text(sTag);
    const char* arrows[2] = {nullptr, nullptr};
    if (tag.find("MiddleArrow_Idle_Music") != std::string::npos) {
        arrows[0] = "HUDMenuSettings.Common_Button_RightArrow_Idle_Music";
        arrows[1] = "HUDMenuSettings.Common_Button_LeftArrow_Idle_Music";
    } else if (tag.find("MiddleArrow_Idle_Effects") != std::string::npos) {
        arrows[0] = "HUDMenuSettings.Common_Button_RightArrow_Idle_Effects";
        arrows[1] = "HUDMenuSettings.Common_Button_LeftArrow_Idle_Effects";
    }
    for (const char* arrow : arrows) {
        if (arrow != nullptr) {
            setButtonSelected(S(arrow), B(bOn));
        }
    }
}

// [SECTION] States

int PauseAI::idle_onEnter() {
    return 0;
}

int PauseAI::idle_onLoop() {
    return 0;
}

int PauseAI::idle_onLeave() {
    return 0;
}

int PauseAI::Transition_onEnter() {
    const bool paused = !GetVariable(S("bIsPaused")).IsTrue();
    SetVariable(S("bIsPaused"), B(paused));
    if (!paused) {
        user.sendEvent(GetLinkedUser(), S("MainAI"), S("onLeavePause"));
    }
    return 0;
}

int PauseAI::Transition_onLeave() {
    const AIVariable u = GetLinkedUser();
    const AIVariable container = hud.getComponent(u, S("HUDMenuPause.Container"));
    if (GetVariable(S("bIsPaused")).IsTrue()) {
        if (Exists(container)) {
            hud.setComponentVisible(container, B(true));
        } else {
            OVXX::log.warning(S("[HUD] Could not find pause menu"));
        }
    } else {
        user.sendEvent(u, S("MainAI"), S("onLeavePause"));
    }
    user.sendEvent(u, S("MusicAI"), S("onPlaySound"), S("StartButton"));
    return 0;
}

// [SECTION] Handlers

int PauseAI::onReset(int, const AIVariable*) {
    SendStateChange(S("idle"));
    return 0;
}

// (b)
int PauseAI::onEnable(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("bEnable"), Arg(argumentCount, arguments, 0));
    return 0;
}

int PauseAI::onEndRestart(int, const AIVariable*) {
    SetVariable(S("bIsPaused"), B(true));
    SendStateChange(S("Transition"));
    return 0;
}

// (ignored, sTag)
int PauseAI::onEnterButton(int argumentCount, const AIVariable* arguments) {
    hoverButton(Arg(argumentCount, arguments, 1), true);
    return 0;
}

// (ignored, sTag)
int PauseAI::onLeaveButton(int argumentCount, const AIVariable* arguments) {
    hoverButton(Arg(argumentCount, arguments, 1), false);
    return 0;
}

// (sTag, bOn)
int PauseAI::onMouseOnButton(int argumentCount, const AIVariable* arguments) {
    const AIVariable sTag = Arg(argumentCount, arguments, 0);
    const bool on = Arg(argumentCount, arguments, 1).IsTrue();
    const std::string old = Text(GetVariable(S("sButtonTag")));
    if (on) {
        SetVariable(S("sButtonTag"), sTag);
        OVXX::log.message(S("[HUD] Going to Button \""), S(Text(sTag).c_str()), S("\""));
        if (!old.empty() && old != Text(sTag)) {
            setButtonSelected(S(old.c_str()), B(false));
        }
    }
    setButtonSelected(sTag, B(on));
    return 0;
}

// (s)
int PauseAI::onChangeCurrentButtonTag(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("sButtonTag"), Arg(argumentCount, arguments, 0));
    return 0;
}

// [SECTION] Not built yet
//
// Bodies a later step fills in: each logs once per run and changes nothing.

namespace {

int NotBuiltYet(const char* name) {
    return model_helpers::NotBuiltYet("PauseAI", name);
}

}  // namespace

int PauseAI::Transition_onLoop() {
    return NotBuiltYet("Transition.onLoop");
}

int PauseAI::onStart(int, const AIVariable*) {
    return NotBuiltYet("onStart");
}

int PauseAI::onClickedButton(int, const AIVariable*) {
    return NotBuiltYet("onClickedButton");
}
