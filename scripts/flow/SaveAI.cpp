// SaveAI: the player's saved data.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Queue
// [SECTION] Environment save
// [SECTION] Popup answers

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

// The type is checked first, so a nil value never passes for 0: a nil environment status does not
// end a wait, and a nil save result is not read as a result code. The comparison is exact, which
// suits the small whole numbers used as codes.
bool IsNumber(const AIVariable& value, float number) {
    return value.type == AIVariable::kTypeNumber && value.GetNumber() == number;
}

// Nil, a non-string and an empty string all count as not set; finishSave relies on this to skip
// requesters that left no model or no handler.
bool IsSetText(const AIVariable& value) {
    return value.type == AIVariable::kTypeString && value.ToString() != nullptr && value.ToString()[0] != '\0';
}

// A text argument as stored: nil (or any other kind) becomes "".
AIVariable TextOrEmpty(const AIVariable& value) {
    return value.type == AIVariable::kTypeString ? value : S("");
}

// A queue item's text kept past its removal from the table.
std::string Copy(const AIVariable& value) {
    return value.type == AIVariable::kTypeString && value.ToString() != nullptr ? value.ToString() : "";
}

// A value that is not a string contains nothing, so onClickedButton ignores a call whose button is
// nil.
bool Contains(const AIVariable& text, const char* part) {
    return text.type == AIVariable::kTypeString && OVXX::string.contains(text, S(part)).IsTrue();
}

AIVariable SaveEnvironment(const AIVariable& hUser, const AIVariable& bFailIfExists) {
    return OVXX::InvokeScriptAPI<1>(OVXX::Slot::user_saveEnvironment, hUser, bFailIfExists);
}
AIVariable SaveEnvironmentResult(const AIVariable& hUser) {
    return OVXX::InvokeScriptAPI<1>(OVXX::Slot::user_getSaveEnvironmentResult, hUser);
}
void OpenPersistentStorage() {
    OVXX::InvokeScriptAPI<0>(OVXX::Slot::application_openPersistentStorage);
}
void OpenStorageManager(const AIVariable& player, const AIVariable& flag) {
    OVXX::InvokePlugin<0>(peltoUser::openPersistentStorageManagerFn, player, flag);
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
    // A value that is not a number matches no entry and leaves the number part empty, giving
    // "unknown constant : ". A number outside the table is printed with it: 7 gives "unknown
    // constant : 7".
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
    // The names are the strings passed to SendStateChange, and onApplicationHasResumed compares
    // one of them with the current state, so a changed spelling has to be changed in all those
    // places too.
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
    // These names are the keys used with GetVariable and SetVariable. The state of a request lives
    // here and not in C++ members, and it carries over from one state or handler to the next.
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
    // The popup is identified by its type when it is closed: onClickedButton sends onDestroyPopup
    // with a type and no text key. A type changed here for some result has to be changed in the
    // matching branch there.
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

// Chooses the reaction to nSavingResult, which has to be set before this state is requested. Each
// path either opens a popup, whose answer in onClickedButton goes on with the request, or moves
// straight to another state. No path calls finishSave, so bSaving stays true and new requests are
// queued meanwhile.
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
        // The result says not signed in, but the user is signed in by now, so no popup is needed
        // and the storage selection is opened instead.
        if (peltoUser::isUserSignedIn(N(0)).IsTrue()) {
            SendStateChange(S("openingPersistantStorage"));
            return 0;
        }
        popup(ok, "popup_user_warning_not_signed_in_save");
        savingOff();
    } else if (IsNumber(result, -3)) {
        if (OVXX::system.isPersistentStorageAvailable().IsTrue()) {
            // The flag skips one warning only: it is cleared once used, so the next missing device
            // shows the popup again unless onDisableStorageDeviceWarning sets it anew.
            if (GetVariable(S("bDisableStorageDeviceWarning")).IsTrue()) {
                SendStateChange(S("openingPersistantStorage"));
                SetVariable(S("bDisableStorageDeviceWarning"), B(false));
            } else {
                // The text depends on how the device came to be missing: the first one follows a
                // storage manager that was closed without a choice (onApplicationHasResumed sets
                // the flag), the second any other -3. The flag is then cleared so that it
                // describes one prompt only.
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
        // On this OS type the popup is a question and saving stays on; elsewhere it is a plain
        // notice and saving is switched off.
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
        // These tests only choose the log line. All the codes that reach this branch, a nil result
        // included, share the retry below.
        if (IsNumber(result, -1)) {
            OVXX::log.warning(S("[SAVING SAVED GAME] : Unknown Error ( Default case )."));
        } else if (IsNumber(result, -6) || IsNumber(result, -7) || IsNumber(result, 0) || IsNumber(result, 1)) {
            OVXX::log.warning(S(kShouldNotBeHere));
        } else {
            OVXX::log.warning(S("[SAVING SAVED GAME] : Unknown Constant."));
        }
        // startSave sets bFirstAttempt, so the first failure of this kind is retried without
        // telling the player. With -1 twice in a row, the first pass clears the flag and goes back
        // to savingSavedData, the second finds it false and opens the popup.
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
    // Drops the code of an earlier attempt. This has to come before the debug hook below, which
    // may store its own value.
    SetVariable(S("nSavingResult"), N(0));
    const char* key = IsNumber(korvaGame::getOSType(), kPS3) ? "lbl_save_description_ps3" : "lbl_save_description_xbox";
    user.setEnvironmentDescription(u, peltoTools::getLocalizedText(S(key)));
    peltoSave::synchronize();
    // Debug console hook: any value but nil and -1 is taken as the result.
    const AIVariable forced = user.getAIVariable(u, S("DebugConsoleAI"), S("nSavingError"));
    if (forced.type != AIVariable::kTypeNil && !IsNumber(forced, -1)) {
        OVXX::log.message(S("[SAVING SAVED GAME] : Forcing Save error : "), forced);
        // The forced code takes the same path as a real one. Forcing -8 opens the existing save
        // popup; forcing 1 lands in the default branch of error_onEnter, is retried once, is
        // forced again here and then opens the unknown error popup.
        SetVariable(S("nSavingResult"), forced);
        SendStateChange(S("error"));
    }
    return 0;
}

int SaveAI::savingSavedData_onLoop() {
    // Status 0 means the environment is idle. The write is started only then, after the work begun
    // in onEnter has ended.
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

// Nothing is polled while the storage manager is open; onApplicationHasResumed moves the model on.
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
    // The flag is kept in two places: peltoSave gets its own, and bNoSave is the one startSave and
    // finishSave read. A save already under way is not stopped, but its requester is then answered
    // 0.
    peltoSave::setNoSave(B(noSave));
    SetVariable(S("bNoSave"), B(noSave));
    OVXX::log.message(S(noSave ? "[SAVING SAVED GAME] : disable save!!" : "[SAVING SAVED GAME] : enable save!!"));
    return 0;
}

int SaveAI::onApplicationHasResumed(int, const AIVariable*) {
    const AIVariable u = GetLinkedUser();
    const AIVariable state = user.getAIState(u, S("SaveAI"));
    // The application can resume for reasons that have nothing to do with saving; only a resume
    // while the storage manager was open counts as its end.
    if (state.type != AIVariable::kTypeString || std::string(state.ToString()) != "openingPersistantStorage") {
        return 0;
    }
    if (application.isPersistentStorageAvailable().IsTrue()) {
        OVXX::log.message(S("[SAVING SAVED GAME] : quit storage manager and retry to save data."));
        // Goes straight to the write, as savingSavedData has already named and filled the
        // environment for this request.
        SendStateChange(S("savingEnvironement"));
    } else {
        // Both variables have to be set before the state change, since error_onEnter reads them to
        // choose its popup.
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

// [SECTION] Queue

// (sAIModel, sHandler)
int SaveAI::onSaveEnvironement(int argumentCount, const AIVariable* arguments) {
    const AIVariable sAIModel = Arg(argumentCount, arguments, 0);
    const AIVariable sHandler = Arg(argumentCount, arguments, 1);
    if (GetVariable(S("bSaving")).IsTrue()) {
        OVXX::log.message(S("[SAVING SAVED GAME] there is already a save in progress. Queueing save."));
        // The queue is a flat list, two entries per request: model, then handler. Missing texts
        // are added as "" so that the pairs stay aligned; finishSave removes entries two at a
        // time.
        const AIVariable queue = GetVariable(S("tListenerQueue"));
        OVXX::table.add(queue, TextOrEmpty(sAIModel));
        OVXX::table.add(queue, TextOrEmpty(sHandler));
        return 0;
    }
    // Set before startSave, because with saving off startSave runs finishSave at once, which
    // clears the flag. Set afterwards, it would stay true with no save running, and every later
    // request would be queued and not served.
    SetVariable(S("bSaving"), B(true));
    startSave(sAIModel, sHandler);
    return 0;
}

void SaveAI::startSave(const AIVariable& sAIModel, const AIVariable& sHandler) {
    // Stored first, as finishSave reads the requester from these variables, even on the early exit
    // below.
    SetVariable(S("sAIModel"), TextOrEmpty(sAIModel));
    SetVariable(S("sEventOnFinishSave"), TextOrEmpty(sHandler));
    if (GetVariable(S("bNoSave")).IsTrue()) {
        // finishSave calls startSave for the next queued request, so while saving is off the two
        // call each other until the queue is empty. Each round removes one pair.
        finishSave();
        OVXX::log.message(S("[SAVING SAVED GAME] : Saving has been disabled!"));
        return;
    }
    // Gives each request its own silent retry, whatever the previous one used up.
    SetVariable(S("bFirstAttempt"), B(true));
    SendStateChange(S("savingSavedData"));
    OVXX::log.message(S("[SAVING SAVED GAME] : Saving!!!"));
}

void SaveAI::finishSave() {
    const AIVariable model = GetVariable(S("sAIModel"));
    const AIVariable handler = GetVariable(S("sEventOnFinishSave"));
    if (IsSetText(model) && IsSetText(handler)) {
        // Copies: the variables are cleared below.
        const std::string m = model.ToString();
        const std::string h = handler.ToString();
        // With saving off, nSavingResult may still hold the code of an earlier request, so 0 is
        // sent instead.
        const AIVariable result = GetVariable(S("bNoSave")).IsTrue() ? N(0) : GetVariable(S("nSavingResult"));
        // bSaving is still true here, so a new request made in response before this method ends is
        // queued and not started on top of this one.
        user.sendEvent(GetLinkedUser(), S(m.c_str()), S(h.c_str()), result);
    }
    SetVariable(S("sAIModel"), S(""));
    SetVariable(S("sEventOnFinishSave"), S(""));
    const AIVariable queue = GetVariable(S("tListenerQueue"));
    if (OVXX::table.isEmpty(queue).IsTrue()) {
        SetVariable(S("bSaving"), B(false));
        return;
    }
    // With the queue "A", "onA", "B", "", this takes "A" and "onA" and leaves the second pair for
    // the next call. That second request is still saved, but its empty handler means nobody is
    // answered.
    const std::string nextModel = Copy(OVXX::table.getFirst(queue));
    OVXX::table.removeFirst(queue);
    const std::string nextHandler = Copy(OVXX::table.getFirst(queue));
    OVXX::table.removeFirst(queue);
    // bSaving stays true from one request to the next, so requests arriving in between keep their
    // place behind those already queued.
    startSave(S(nextModel.c_str()), S(nextHandler.c_str()));
}

// Serves two answers in onClickedButton: yes to choosing a device after -3, and no to overwriting
// after -8, where the player picks another place.
void SaveAI::retrySave() {
    SendStateChange(S("openingPersistantStorage"));
}

// [SECTION] Environment save

int SaveAI::savingEnvironement_onEnter() {
    const AIVariable main = application.getUserAt(N(0));
    // With bFailIfExists true, a save already present is to be reported (-8) and not overwritten.
    // A false return is only logged; the result read in onLoop decides how the attempt ends.
    if (!SaveEnvironment(main, B(GetVariable(S("bFailIfExists")).IsTrue())).IsTrue()) {
        OVXX::log.warning(S("[SAVING SAVED GAME] : \"user.SaveEnvironement ( ) has failed!\""));
    }
    return 0;
}

int SaveAI::savingEnvironement_onLoop() {
    const AIVariable hUser = GetLinkedUser();
    if (!IsNumber(user.getEnvironmentStatus(hUser), 0)) {
        return 0;
    }
    const AIVariable result = SaveEnvironmentResult(hUser);
    // Stored before any state change, as error_onEnter, onClickedButton and finishSave all work
    // from it.
    SetVariable(S("nSavingResult"), result);
    if (IsNumber(result, 1)) {
        OVXX::log.message(S("[SAVING SAVED GAME] : Saved data successfully saved."));
        // The permission to overwrite is settled for this storage: later saves replace the one
        // just written without asking.
        SetVariable(S("bFailIfExists"), B(false));
        // idle is requested before finishSave, which may request savingSavedData for the next
        // queued save. In the other order the idle request would come last and undo it.
        SendStateChange(S("idle"));
        finishSave();
        return 0;
    }
    OVXX::log.message(S("[SAVING SAVED GAME] : Saving failed with error : "),
                      result.type == AIVariable::kTypeNil ? S("nil") : result);
    // The request is not finished here. It stays open through the error state until a retry
    // succeeds or the player's answer ends it.
    SendStateChange(S("error"));
    return 0;
}

int SaveAI::openingPersistantStorage_onEnter() {
    OpenPersistentStorage();
    if (!OVXX::system.isPersistentStorageAvailable().IsTrue()) {
        OVXX::log.message(S("[SAVING SAVED GAME] : No persistant storage found and no manager"));
        // Without storage the request ends here, and nSavingResult keeps the code that led to this
        // state. After a -3, for instance, the requester is answered -3, or 0 if saving is off.
        SendStateChange(S("idle"));
        finishSave();
        return 0;
    }
    OVXX::log.message(S("[SAVING SAVED GAME] : opening Persistant storage manager."));
    OpenStorageManager(N(0), B(true));
    // The player may pick a device that already holds a save, so the next write must ask before
    // replacing it. The flag is cleared by a successful save or by a yes to the overwrite popup.
    SetVariable(S("bFailIfExists"), B(true));
    return 0;
}

// [SECTION] Popup answers

// (unused, sButton)
int SaveAI::onClickedButton(int argumentCount, const AIVariable* arguments) {
    const AIVariable sButton = Arg(argumentCount, arguments, 1);
    // Buttons whose name lacks "Popup" are not answers to this model's popups and leave the
    // request as it is.
    if (!Contains(sButton, "Popup")) {
        return 0;
    }
    const bool yes = Contains(sButton, "yes");
    const AIVariable hUser = GetLinkedUser();
    const auto close = [&](const AIVariable& type) {
        user.sendEvent(hUser, S("GenericPopupAI"), S("onDestroyPopup"), type);
    };
    // Ends the request in the same order as a successful save: idle first, then the answer and the
    // next queued request.
    const auto end = [&] {
        SendStateChange(S("idle"));
        finishSave();
    };
    // The answer carries only the button, so the question it belongs to is worked out from the
    // last result, and for other codes from bFirstAttempt.
    const AIVariable result = GetVariable(S("nSavingResult"));
    if (IsNumber(result, -3)) {
        // The same test as in error_onEnter tells the two -3 popups apart: a question when storage
        // is available, a plain notice when it is not.
        if (OVXX::system.isPersistentStorageAvailable().IsTrue()) {
            close(korvaConstants::kPopupTypeConfirm);
            if (yes) {
                retrySave();
            } else {
                // Refusing to choose a device switches saving off, so later requests are answered
                // without a write until onsetNoSave turns it on again.
                user.sendEvent(hUser, S("SaveAI"), S("onsetNoSave"), B(true));
                end();
            }
        } else {
            close(korvaConstants::kPopupTypeOk);
            end();
        }
    } else if (IsNumber(result, -8)) {
        close(korvaConstants::kPopupTypeConfirm);
        if (yes) {
            // The player accepted the overwrite. The attempt restarts from savingSavedData, and
            // the next write no longer fails because a save exists.
            SetVariable(S("bFailIfExists"), B(false));
            SendStateChange(S("savingSavedData"));
        } else {
            retrySave();
        }
    } else if (GetVariable(S("bFirstAttempt")).IsTrue()) {
        close(korvaConstants::kPopupTypeOk);
        end();
    } else {
        close(korvaConstants::kPopupTypeConfirm);
        // The silent retry was used up before this popup opened. Setting the flag again gives a
        // yes one more silent retry before the player is asked again.
        SetVariable(S("bFirstAttempt"), B(true));
        if (yes) {
            SendStateChange(S("savingSavedData"));
        } else {
            end();
        }
    }
    return 0;
}
