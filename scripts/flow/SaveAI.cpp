// SaveAI: the player's saved data.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Not built yet

#include "flow/SaveAI.h"

#include <cstdio>
#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using OVXX::user;

namespace {

using namespace model_helpers;


constexpr float kPS3 = 13.0f;
constexpr const char* kShouldNotBeHere = "[SAVING SAVED GAME] : should not be here.";

bool IsNumber(const AIVariable& value, float number) {
    return value.type == AIVariable::kTypeNumber && value.GetNumber() == number;
}

// The storage result's constant name, or "unknown constant : <value>".
std::string ResultName(const AIVariable& result) {
    static constexpr struct {
        float value;
        const char* name;
    } kNames[] = {{0, "kResultNone"},
                  {1, "kResultSuccess"},
                  {2, "kResultSuccessNotOwner"},
                  {-1, "kResultError"},
                  {-2, "kResultErrorNotSignedIn"},
                  {-3, "kResultErrorNoStorageDevice"},
                  {-4, "kResultErrorNotEnoughSpace"},
                  {-5, "kResultErrorAccessDenied"},
                  {-6, "kResultErrorCorrupt"},
                  {-7, "kResultErrorNotFound"},
                  {-8, "kResultErrorAlreadyExists"}};
    for (const auto& entry : kNames) {
        if (IsNumber(result, entry.value)) {
            return entry.name;
        }
    }
    char value[32] = "";
    if (result.type == AIVariable::kTypeNumber) {
        std::snprintf(value, sizeof value, "%g", static_cast<double>(result.GetNumber()));
    }
    return std::string("unknown constant : ") + value;
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* SaveAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<SaveAI, &SaveAI::idle_onEnter>, &OVXX::Thunk<SaveAI, &SaveAI::idle_onLoop>,
         &OVXX::Thunk<SaveAI, &SaveAI::idle_onLeave>},
        {"error", &OVXX::Thunk<SaveAI, &SaveAI::error_onEnter>, &OVXX::Thunk<SaveAI, &SaveAI::error_onLoop>,
         &OVXX::Thunk<SaveAI, &SaveAI::error_onLeave>},
        {"savingSavedData", &OVXX::Thunk<SaveAI, &SaveAI::savingSavedData_onEnter>,
         &OVXX::Thunk<SaveAI, &SaveAI::savingSavedData_onLoop>, &OVXX::Thunk<SaveAI, &SaveAI::savingSavedData_onLeave>},
        {"savingEnvironement", &OVXX::Thunk<SaveAI, &SaveAI::savingEnvironement_onEnter>,
         &OVXX::Thunk<SaveAI, &SaveAI::savingEnvironement_onLoop>,
         &OVXX::Thunk<SaveAI, &SaveAI::savingEnvironement_onLeave>},
        {"openingPersistantStorage", &OVXX::Thunk<SaveAI, &SaveAI::openingPersistantStorage_onEnter>,
         &OVXX::Thunk<SaveAI, &SaveAI::openingPersistantStorage_onLoop>,
         &OVXX::Thunk<SaveAI, &SaveAI::openingPersistantStorage_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* SaveAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<SaveAI, &SaveAI::onInit>},
        {"onsetNoSave", &OVXX::Thunk<SaveAI, &SaveAI::onsetNoSave>},
        {"onClickedButton", &OVXX::Thunk<SaveAI, &SaveAI::onClickedButton>},
        {"onSaveEnvironement", &OVXX::Thunk<SaveAI, &SaveAI::onSaveEnvironement>},
        {"onApplicationHasResumed", &OVXX::Thunk<SaveAI, &SaveAI::onApplicationHasResumed>},
        {"onDisableStorageDeviceWarning", &OVXX::Thunk<SaveAI, &SaveAI::onDisableStorageDeviceWarning>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* SaveAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bNoSave", kBoolean},
                                                              {"bSaving", kBoolean},
                                                              {"sAIModel", kString},
                                                              {"bFailIfExists", kBoolean},
                                                              {"bFirstAttempt", kBoolean},
                                                              {"nSavingResult", kNumber},
                                                              {"tListenerQueue", kTable},
                                                              {"sEventOnFinishSave", kString},
                                                              {"bDisableStorageDeviceWarning", kBoolean},
                                                              {"bHasAlreadyPromptedForStorageDevice", kBoolean},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(SaveAI)

// [SECTION] Model functions

void SaveAI::popup(const AIVariable& type, const char* key) {
    user.sendEvent(GetLinkedUser(), S("GenericPopupAI"), S("onCreatePopup"), type, S(key), N(0), N(0), S("SaveAI"));
}

void SaveAI::savingOff() {
    user.sendEvent(GetLinkedUser(), S("SaveAI"), S("onsetNoSave"), B(true));
}

// [SECTION] States

int SaveAI::idle_onEnter() {
    return 0;
}

int SaveAI::idle_onLoop() {
    return 0;
}

int SaveAI::idle_onLeave() {
    return 0;
}

int SaveAI::error_onEnter() {
    const AIVariable result = GetVariable(S("nSavingResult"));
    OVXX::log.message(S("[SAVING SAVED GAME] : Saving result = "), S(ResultName(result).c_str()));
    const AIVariable ok = korvaConstants::kPopupTypeOk;
    const AIVariable confirm = korvaConstants::kPopupTypeConfirm;
    if (IsNumber(result, 2)) {
        OVXX::log.warning(S(kShouldNotBeHere));
        popup(ok, "popup_user_warning_not_owner_save");
        savingOff();
    } else if (IsNumber(result, -2)) {
        if (peltoUser::isUserSignedIn(N(0)).IsTrue()) {
            SendStateChange(S("openingPersistantStorage"));
            return 0;
        }
        popup(ok, "popup_user_warning_not_signed_in_save");
        savingOff();
    } else if (IsNumber(result, -3)) {
        if (OVXX::system.isPersistentStorageAvailable().IsTrue()) {
            if (GetVariable(S("bDisableStorageDeviceWarning")).IsTrue()) {
                SendStateChange(S("openingPersistantStorage"));
                SetVariable(S("bDisableStorageDeviceWarning"), B(false));
            } else {
                popup(confirm, GetVariable(S("bHasAlreadyPromptedForStorageDevice")).IsTrue()
                                   ? "popup_user_warning_nostoragechosen_xbox"
                                   : "popup_user_warning_nostorageanymore");
                SetVariable(S("bHasAlreadyPromptedForStorageDevice"), B(false));
            }
        } else {
            popup(ok, "popup_user_warning_nostorage_xbox");
            savingOff();
        }
    } else if (IsNumber(result, -4)) {
        if (IsNumber(OVXX::system.getOSType(), kPS3)) {
            popup(confirm, "popup_user_warning_noSpace_ps3");
        } else {
            popup(ok, "popup_user_warning_nospace_xbox");
            savingOff();
        }
    } else if (IsNumber(result, -8)) {
        popup(confirm, "popup_user_warning_existingsave");
    } else if (IsNumber(result, -5)) {
        popup(ok, "popup_user_warning_norights_save");
    } else {
        if (IsNumber(result, -1)) {
            OVXX::log.warning(S("[SAVING SAVED GAME] : Unknown Error ( Default case )."));
        } else if (IsNumber(result, -6) || IsNumber(result, -7) || IsNumber(result, 0) || IsNumber(result, 1)) {
            OVXX::log.warning(S(kShouldNotBeHere));
        } else {
            OVXX::log.warning(S("[SAVING SAVED GAME] : Unknown Constant."));
        }
        if (GetVariable(S("bFirstAttempt")).IsTrue()) {
            OVXX::log.warning(S("[SAVING SAVED GAME] : first save attempt failed, retry!"));
            SetVariable(S("bFirstAttempt"), B(false));
            SendStateChange(S("savingSavedData"));
        } else {
            popup(confirm, "popup_user_warning_unknownerror_save");
        }
    }
    return 0;
}

int SaveAI::error_onLoop() {
    return 0;
}

int SaveAI::error_onLeave() {
    return 0;
}

int SaveAI::savingSavedData_onEnter() {
    const AIVariable u = GetLinkedUser();
    user.setEnvironmentName(u, S("KorvaData"));
    user.setEnvironmentTitle(u, S("Korva Siege"));
    SetVariable(S("nSavingResult"), N(0));
    const char* key = IsNumber(korvaGame::getOSType(), kPS3) ? "lbl_save_description_ps3" : "lbl_save_description_xbox";
    user.setEnvironmentDescription(u, peltoTools::getLocalizedText(S(key)));
    peltoSave::synchronize();
    // Debug console hook: any value but nil and -1 is taken as the result.
    const AIVariable forced = user.getAIVariable(u, S("DebugConsoleAI"), S("nSavingError"));
    if (forced.type != AIVariable::kTypeNil && !IsNumber(forced, -1)) {
        OVXX::log.message(S("[SAVING SAVED GAME] : Forcing Save error : "), forced);
        SetVariable(S("nSavingResult"), forced);
        SendStateChange(S("error"));
    }
    return 0;
}

int SaveAI::savingSavedData_onLoop() {
    if (IsNumber(user.getEnvironmentStatus(GetLinkedUser()), 0)) {
        SendStateChange(S("savingEnvironement"));
    }
    return 0;
}

int SaveAI::savingSavedData_onLeave() {
    return 0;
}

int SaveAI::savingEnvironement_onLeave() {
    return 0;
}

int SaveAI::openingPersistantStorage_onLoop() {
    return 0;
}

int SaveAI::openingPersistantStorage_onLeave() {
    return 0;
}

// [SECTION] Handlers

int SaveAI::onInit(int, const AIVariable*) {
    return 0;
}

// (b)
int SaveAI::onsetNoSave(int argumentCount, const AIVariable* arguments) {
    const bool noSave = Arg(argumentCount, arguments, 0).IsTrue();
    peltoSave::setNoSave(B(noSave));
    SetVariable(S("bNoSave"), B(noSave));
    OVXX::log.message(S(noSave ? "[SAVING SAVED GAME] : disable save!!" : "[SAVING SAVED GAME] : enable save!!"));
    return 0;
}

int SaveAI::onApplicationHasResumed(int, const AIVariable*) {
    const AIVariable u = GetLinkedUser();
    const AIVariable state = user.getAIState(u, S("SaveAI"));
    if (state.type != AIVariable::kTypeString || std::string(state.ToString()) != "openingPersistantStorage") {
        return 0;
    }
    if (application.isPersistentStorageAvailable().IsTrue()) {
        OVXX::log.message(S("[SAVING SAVED GAME] : quit storage manager and retry to save data."));
        SendStateChange(S("savingEnvironement"));
    } else {
        SetVariable(S("nSavingResult"), N(-3));
        SetVariable(S("bHasAlreadyPromptedForStorageDevice"), B(true));
        SendStateChange(S("error"));
        OVXX::log.message(S("[SAVING SAVED GAME] : quit storage manager and has not selected a storage."));
    }
    return 0;
}

// (b)
int SaveAI::onDisableStorageDeviceWarning(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("bDisableStorageDeviceWarning"), B(Arg(argumentCount, arguments, 0).IsTrue()));
    return 0;
}

// [SECTION] Not built yet
//
// Bodies a later step fills in: each logs once per run and changes nothing.

namespace {

int NotBuiltYet(const char* name) {
    return model_helpers::NotBuiltYet("SaveAI", name);
}

}  // namespace

int SaveAI::savingEnvironement_onEnter() {
    return NotBuiltYet("savingEnvironement.onEnter");
}

int SaveAI::savingEnvironement_onLoop() {
    return NotBuiltYet("savingEnvironement.onLoop");
}

int SaveAI::openingPersistantStorage_onEnter() {
    return NotBuiltYet("openingPersistantStorage.onEnter");
}

int SaveAI::onClickedButton(int, const AIVariable*) {
    return NotBuiltYet("onClickedButton");
}

int SaveAI::onSaveEnvironement(int, const AIVariable*) {
    return NotBuiltYet("onSaveEnvironement");
}
