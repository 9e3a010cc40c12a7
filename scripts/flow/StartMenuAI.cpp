// StartMenuAI: from the start screen to the main menu.
//
// [SECTION] Tables
// [SECTION] Engine calls
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Start, buttons and sign-in
// [SECTION] First save and default stored settings
// [SECTION] Hand-over to the main menu

#include "flow/StartMenuAI.h"

#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hud;
using OVXX::N;
using OVXX::S;
using OVXX::user;

namespace {

using namespace model_helpers;

// The model name does two jobs: inState asks the engine for the state stored under it, and events
// carry it so that replies such as onContentLoaded come back here. A name that differs from the
// exported model breaks both without a compile error.
constexpr const char* kModel = "StartMenuAI";
constexpr const char* kEnvironment = "KorvaData";
// Used by each of the three delayed exits of animation_onEnter, so the character swap gets the
// same time on screen whichever state follows.
constexpr float kAnimationDelay = 0.3f;
// Compared with differences of getTotalFrameTime in calibration_onLoop. It holds back the neutral
// identifying text, while texts about a quality problem are not delayed.
constexpr float kQualityPopupPause = 2.0f;

bool IsNumber(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber;
}

// Types must match first, so nil never equals 0 or false. Numbers compare by value, two nils are
// equal, and other types compare by truth value alone. Callers for whom nil must not match a nil
// constant add their own type test, as animation_onEnter and onMainUserHasSignedInOrOut do.
bool Same(const AIVariable& a, const AIVariable& b) {
    if (a.type != b.type) {
        return false;
    }
    if (IsNumber(a)) {
        return a.GetNumber() == b.GetNumber();
    }
    return a.type == AIVariable::kTypeNil || a.IsTrue() == b.IsTrue();
}

// A result that is not a number matches no type, so callers then take the branch for other
// systems.
bool IsOSType(float type) {
    const AIVariable os = OVXX::system.getOSType();
    return IsNumber(os) && os.GetNumber() == type;
}

bool Exists(const AIVariable& component) {
    return component.type != AIVariable::kTypeNil;
}

// The storage result names written by noSave.
const char* ResultName(const AIVariable& code) {
    if (!IsNumber(code)) {
        return nullptr;
    }
    // A plain cast from float to int is undefined for values outside the int range, hence the
    // SaturateCast before the switch. A code with no case yields null, and noSave_onEnter then
    // logs the raw value instead.
    switch (SaturateCast<int>(code.GetNumber())) {
        case 1:
            return "kResultSuccess";
        case 2:
            return "kResultSuccessNotOwner";
        case 0:
            return "kResultNone";
        case -1:
            return "kResultError";
        case -2:
            return "kResultErrorNotSignedIn";
        case -3:
            return "kResultErrorNoStorageDevice";
        case -4:
            return "kResultErrorNotEnoughSpace";
        case -5:
            return "kResultErrorAccessDenied";
        case -6:
            return "kResultErrorCorrupt";
        case -7:
            return "kResultErrorNotFound";
        default:
            return nullptr;
    }
}

// Tests the type before the value, so a nil variable matches no code, not even 0.
bool IsCode(const AIVariable& code, float value) {
    return IsNumber(code) && code.GetNumber() == value;
}

constexpr const char* kCreationWarning = "[FIRST SAVE CREATION] : ";

// The null test comes before the std::string is built, because constructing one from a null
// pointer is undefined. The match is exact and case-sensitive: "True" is not "true".
bool TextIs(const AIVariable& value, const char* text) {
    return value.type == AIVariable::kTypeString && value.ToString() != nullptr &&
           std::string(value.ToString()) == text;
}

// The attribute's value text, or nil when the element has no such attribute.
AIVariable Attribute(const AIVariable& element, const char* name) {
    const AIVariable attribute = OVXX::xml.getElementAttributeWithName(element, S(name));
    // The value is read only from an attribute that was found. Callers can therefore use one nil
    // test for a missing attribute.
    return attribute.type == AIVariable::kTypeNil ? OVXX::kNil : OVXX::xml.getAttributeValue(attribute);
}

}  // namespace

// [SECTION] Engine calls
//
// Script API and package functions the shared stubs do not carry yet.

namespace {

using OVXX::InvokePlugin;
using OVXX::InvokeScriptAPI;
using OVXX::Slot;

AIVariable IsPersistentStorageAvailable() {
    return InvokeScriptAPI<1>(Slot::application_isPersistentStorageAvailable);
}
// Asks the system slot, whereas IsPersistentStorageAvailable asks the application slot of the same
// name. The first decides whether a storage manager can be opened, the second whether storage is
// ready to load from, so the two must not be swapped.
AIVariable HasStorageManager() {
    return InvokeScriptAPI<1>(Slot::system_isPersistentStorageAvailable);
}
void OpenPersistentStorage() {
    InvokeScriptAPI<0>(Slot::application_openPersistentStorage);
}
// loadingSavedData_onLoop waits until this reads 0 before it looks at LoadEnvironmentResult.
AIVariable EnvironmentStatus(const AIVariable& hUser) {
    return InvokeScriptAPI<1>(Slot::user_getEnvironmentStatus, hUser);
}
AIVariable LoadEnvironmentResult(const AIVariable& hUser) {
    return InvokeScriptAPI<1>(Slot::user_getLoadEnvironmentResult, hUser);
}
void SetEnvironmentName(const AIVariable& hUser, const AIVariable& name) {
    InvokeScriptAPI<0>(Slot::user_setEnvironmentName, hUser, name);
}
void SetEnvironmentTitle(const AIVariable& hUser, const AIVariable& title) {
    InvokeScriptAPI<0>(Slot::user_setEnvironmentTitle, hUser, title);
}
void SetEnvironmentDescription(const AIVariable& hUser, const AIVariable& text) {
    InvokeScriptAPI<0>(Slot::user_setEnvironmentDescription, hUser, text);
}
AIVariable Round(const AIVariable& value) {
    return InvokeScriptAPI<1>(Slot::math_round, value);
}

AIVariable GraphicConfiguration() {
    return InvokePlugin<1>(peltoSystem::getGraphicConfigurationFn);
}
AIVariable KinectUserIndex() {
    return InvokePlugin<1>(peltoKinect::getCurrentUserIndexFn);
}
// The template argument is 0 for calls whose result is not used and 1 where a value is returned to
// the caller.
void SendIntentToPlay(const AIVariable& player) {
    InvokePlugin<0>(peltoKinect::sendIntentToPlayFn, player);
}
AIVariable KinectIdentificationStatus(const AIVariable& player) {
    return InvokePlugin<1>(peltoKinect::getKinectIdentificationStatusFn, player);
}
AIVariable KinectQualityFlag(const AIVariable& player) {
    return InvokePlugin<1>(peltoKinect::getKinectIdentityQualityFlagToPromptFn, player);
}
AIVariable IsOnline(const AIVariable& player) {
    return InvokePlugin<1>(peltoUser::isOnlineFn, player);
}
AIVariable UserName(const AIVariable& player) {
    return InvokePlugin<1>(peltoUser::getUserNameFn, player);
}
void OpenStorageManager(const AIVariable& player, const AIVariable& flag) {
    InvokePlugin<0>(peltoUser::openPersistentStorageManagerFn, player, flag);
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* StartMenuAI::GetStates() {
    using M = StartMenuAI;
#define KORVA_STATE(name) OVXX_STATE_ENTRY(M, name)
    // The usual path is waitingForStart, animation, checkUser, loadContent,
    // openingPersistantStorage, loadingSavedData, saving, checkOnlineStatus, loadContentSettings,
    // idle. Kinect input detours through calibration and calibrationHasEnded, a missing sign-in
    // through login, and a failed load through noSave, which rejoins at saving or goes back to
    // login or checkUser. The entry with the empty name marks the end, since the caller gets a
    // bare pointer without a count.
    static constexpr OVXX::StateDescriptor kStates[] = {KORVA_STATE(idle),
                                                        KORVA_STATE(login),
                                                        KORVA_STATE(noSave),
                                                        KORVA_STATE(saving),
                                                        KORVA_STATE(animation),
                                                        KORVA_STATE(checkUser),
                                                        KORVA_STATE(calibration),
                                                        KORVA_STATE(loadContent),
                                                        KORVA_STATE(waitingForStart),
                                                        KORVA_STATE(loadingSavedData),
                                                        KORVA_STATE(checkOnlineStatus),
                                                        KORVA_STATE(calibrationHasEnded),
                                                        KORVA_STATE(loadContentSettings),
                                                        KORVA_STATE(guestKinectManualSignIn),
                                                        KORVA_STATE(openingPersistantStorage),
                                                        {"", nullptr, nullptr, nullptr}};
#undef KORVA_STATE
    // The table is static, so the pointer stays valid after the return.
    return kStates;
}

const OVXX::HandlerDescriptor* StartMenuAI::GetHandlers() {
    using M = StartMenuAI;
    // Handlers are found by these strings, and other code in this model names them as text, for
    // example "onContentLoaded" and "onSaveFinished". Renaming a method means changing its string
    // here and in each event that names it. The empty name with a null function ends the list.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onStart", &OVXX::Thunk<M, &M::onStart>},
        {"onEnterButton", &OVXX::Thunk<M, &M::onEnterButton>},
        {"onLeaveButton", &OVXX::Thunk<M, &M::onLeaveButton>},
        {"onSaveFinished", &OVXX::Thunk<M, &M::onSaveFinished>},
        {"onCheckUnderAge", &OVXX::Thunk<M, &M::onCheckUnderAge>},
        {"onClickedButton", &OVXX::Thunk<M, &M::onClickedButton>},
        {"onContentLoaded", &OVXX::Thunk<M, &M::onContentLoaded>},
        {"onSkipStartMenu", &OVXX::Thunk<M, &M::onSkipStartMenu>},
        {"onKinectTracking", &OVXX::Thunk<M, &M::onKinectTracking>},
        {"onKinectConnected", &OVXX::Thunk<M, &M::onKinectConnected>},
        {"onUpdateCommandBar", &OVXX::Thunk<M, &M::onUpdateCommandBar>},
        {"onApplicationHasResumed", &OVXX::Thunk<M, &M::onApplicationHasResumed>},
        {"onContentSettingsLoaded", &OVXX::Thunk<M, &M::onContentSettingsLoaded>},
        {"onMainUserHasSignedInOrOut", &OVXX::Thunk<M, &M::onMainUserHasSignedInOrOut>},
        {"onRegisterListenerSaveHasBeenInit", &OVXX::Thunk<M, &M::onRegisterListenerSaveHasBeenInit>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* StartMenuAI::GetVariables() {
    // Declares the name and type of each variable that GetVariable and SetVariable reach by
    // string. These variables carry information between states: nLoadingError, for instance, is
    // written by the loading states and read by noSave and the popup buttons. A new variable goes
    // before the empty terminator.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nInputType", kNumber},
                                                              {"bStartPressed", kBoolean},
                                                              {"nLoadingError", kNumber},
                                                              {"bSaveHasBeenInit", kBoolean},
                                                              {"bShouldDisplayQRT", kBoolean},
                                                              {"nCurrentQualityFlag", kNumber},
                                                              {"bCheckOnlineAccessFinished", kBoolean},
                                                              {"nQualityFlagLastChangeTime", kNumber},
                                                              {"xDefaultStoredUserSettings", kXml},
                                                              {"nKinectIdentificationStatus", kNumber},
                                                              {"bLoadFailedAtFunctionExecution", kBoolean},
                                                              {"tRegisteredListenersSaveHasBeenInit", kTable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(StartMenuAI)

// [SECTION] Model functions

bool StartMenuAI::inState(const char* state) {
    const AIVariable current = user.getAIState(GetLinkedUser(), S(kModel));
    return current.type == AIVariable::kTypeString && std::string(current.ToString()) == state;
}

// Lets DebugConsoleAI replace the load result. Nil and 1 (success) mean no forcing; with -4, for
// example, the real load is skipped and noSave shows the not enough space popup. When forced is
// given it receives the value read even if the function returns false.
bool StartMenuAI::loadingErrorForced(AIVariable* forced) {
    const AIVariable value = user.getAIVariable(GetLinkedUser(), S("DebugConsoleAI"), S("nLoadingError"));
    if (forced != nullptr) {
        *forced = value;
    }
    return value.type != AIVariable::kTypeNil && !IsCode(value, 1);
}

void StartMenuAI::popup(const AIVariable& type, const char* key) {
    // Passes this model's name as the last argument, which the confirm and OK popups raised here
    // share. Their button clicks are handled in onClickedButton.
    user.sendEvent(GetLinkedUser(), S("GenericPopupAI"), S("onCreatePopup"), type, S(key), N(0), N(0), S(kModel));
}

// States that expect a sign-in turn this on when entered and off again in their onLeave. A new
// exit from such a state needs no extra call, because onLeave does it.
void StartMenuAI::kinectPlayerSwitch(bool on) {
    user.sendEventImmediate(GetLinkedUser(), S("InputManager"), S("onSetChangeKinectPlayerOnSignInChange"), B(on));
}

void StartMenuAI::setCommandBarVisible(const char* tag, const AIVariable& visible) {
    const AIVariable bar = hud.getComponent(GetLinkedUser(), S(tag));
    // The bars belong to particular platforms, so a missing component is skipped quietly.
    if (Exists(bar)) {
        hud.setComponentVisible(bar, B(visible.IsTrue()));
    }
}

void StartMenuAI::resetStoredSettings() {
    peltoSave::resetStoredUserSettings();
}

// The table is a flat list of pairs, model name at even indices and handler name at the next odd
// one. With size 4 the loop sends for indices 0 and 1, then for 2 and 3.
void StartMenuAI::notifySaveHasBeenInit() {
    // Set before the listeners are called, so that a handler which checks the flag, or a
    // registration made from now on, already sees the save as initialised.
    SetVariable(S("bSaveHasBeenInit"), B(true));
    const AIVariable listeners = GetVariable(S("tRegisteredListenersSaveHasBeenInit"));
    const AIVariable hUser = GetLinkedUser();
    for (float i = 0;; i += 2) {
        // The size is read again on each pass because the immediate events below run foreign
        // handlers that may register more listeners. A size that is not a number ends the loop.
        const AIVariable size = OVXX::table.getSize(listeners);
        if (!IsNumber(size) || i >= size.GetNumber()) {
            break;
        }
        // getAt returns a temporary, so its text is copied into a string that outlives it before
        // the event is sent.
        const std::string model = OVXX::table.getAt(listeners, N(i)).ToString();
        const std::string handler = OVXX::table.getAt(listeners, N(i + 1)).ToString();
        user.sendEventImmediate(hUser, S(model.c_str()), S(handler.c_str()));
    }
}

void StartMenuAI::pressStart() {
    // A second press while the first is being handled does nothing. The flag is cleared when
    // waitingForStart is entered and again in openMainMenu, and onSkipStartMenu sets it too, so a
    // press after a skip is ignored as well.
    if (GetVariable(S("bStartPressed")).IsTrue()) {
        return;
    }
    SetVariable(S("bStartPressed"), B(true));
    const AIVariable hUser = GetLinkedUser();
    user.sendEvent(hUser, S("LoadingAI"), S("onStartTinyLoading"));
    SendIntentToPlay(N(0));
    user.sendEventImmediate(hUser, S("InputManager"), S("onSetWaitingForPlayer"), N(0));
    const AIVariable container = hud.getComponent(hUser, S("HUDMenuStart.Container"));
    if (Exists(container)) {
        // Keeps the pointer from reaching the start screen's controls while the sequence runs.
        hud.setComponentIgnoredByPointer(container, B(true));
    }
    SendStateChange(S("animation"));
    // Clears settings held from an earlier pass before the user is known; loadingSavedData or the
    // default XML fills them again later.
    resetStoredSettings();
    if (IsOSType(13)) {
        user.sendEvent(hUser, S("ScrollingLabelAI"), S("onStopScrolling"), S("HUDMenuStart"));
    }
}

// Runs from noSave_onEnter just before the first save is created. The value is stored ahead of the
// XML defaults, and createStoredEntryFromXml leaves existing entries alone, so the recommendation
// wins over a default of the same name.
void StartMenuAI::applyRecommendedGraphicConfiguration() {
    const AIVariable config = GraphicConfiguration();
    // 0 is a valid configuration. A negative number or a value that is not a number means no
    // recommendation, and nothing is stored.
    if (IsNumber(config) && config.GetNumber() >= 0) {
        OVXX::log.message(S("[GRAPHIC CONFIGURATION] using recommanded graphic configuration : "), config);
        peltoSave::setStoredNumber(peltoSave::getStoredDictionary(S("Configuration")), S("nGraphicConfig"), config);
        return;
    }
    OVXX::log.message(
        S("[GRAPHIC CONFIGURATION] using DEFAULT graphic configuration stored in DefaultSessionUserSettings.xml : "),
        IsNumber(config) ? config : S("nil"));
}

// [SECTION] States

int StartMenuAI::idle_onEnter() {
    return 0;
}
int StartMenuAI::idle_onLoop() {
    return 0;
}
int StartMenuAI::idle_onLeave() {
    return 0;
}

int StartMenuAI::login_onEnter() {
    OVXX::log.message(S("[StartMenu] login"));
    // Turned on before the sign-in UI opens, so the input model is ready when the sign-in changes;
    // login_onLeave turns it off.
    kinectPlayerSwitch(true);
    OVXX::log.message(S("[StartMenu] Show signin UI. StartMenuAI.login_onEnter"));
    peltoUser::showSignInUI();
    // The state does not wait for the UI to report back. After the delay checkUser looks at the
    // sign-in itself and goes to noSave if there is still none on OS type 5.
    PostStateChange(N(0.5f), S("checkUser"));
    return 0;
}
int StartMenuAI::login_onLoop() {
    return 0;
}
int StartMenuAI::login_onLeave() {
    kinectPlayerSwitch(false);
    return 0;
}

// Turns nLoadingError into a popup, or into a first save when nothing was found. The two
// environment checks come before the code is examined, so a missing sign-in or missing storage
// wins over whatever the load reported. Except for the first save, the state then waits for a
// popup button or a sign-in event.
int StartMenuAI::noSave_onEnter() {
    OVXX::log.message(S("[StartMenu] noSave"));
    const AIVariable code = GetVariable(S("nLoadingError"));
    if (const char* name = ResultName(code)) {
        OVXX::log.message(S("[LOADING SAVED GAME] : Loading result = "), S(name));
    } else {
        OVXX::log.message(S("[LOADING SAVED GAME] : Loading result = "), S("unknown constant : "),
                          IsNumber(code) ? code : S("nil"));
    }
    const AIVariable hUser = GetLinkedUser();
    // Tells SaveAI to stop saving. It is undone with false when the player chooses to retry, in
    // the restart step of onMainUserHasSignedInOrOut, and in onStart.
    const auto noSaving = [&] { user.sendEventImmediate(hUser, S("SaveAI"), S("onsetNoSave"), B(true)); };
    const AIVariable confirm = korvaConstants::kPopupTypeConfirm;
    const AIVariable ok = korvaConstants::kPopupTypeOk;

    if (IsOSType(5) && !peltoUser::isUserSignedIn(N(0)).IsTrue()) {
        // Overwrites the earlier code so that onClickedButton takes its -2 branch, where yes leads
        // to login and no continues without saving.
        SetVariable(S("nLoadingError"), N(-2));
        kinectPlayerSwitch(true);
        popup(confirm, "popup_user_warning_guest_xbox");
        OVXX::log.warning(S("[LOADING SAVED GAME] : not signed in"));
        noSaving();
        return 0;
    }
    if (!IsPersistentStorageAvailable().IsTrue() && !HasStorageManager().IsTrue()) {
        // An OK popup has no choice to offer: its button sends the model on to saving with saves
        // already turned off.
        popup(ok, "popup_user_warning_nostorage_xbox");
        OVXX::log.warning(S("[LOADING SAVED GAME] : no storage device"));
        noSaving();
        return 0;
    }
    const bool os13 = IsOSType(13);
    // Not found is the normal case on a first run, so no popup is shown. OS type 13 may also
    // report 0 here, while on other systems 0 falls through to the unknown error row.
    if (IsCode(code, -7) || (IsCode(code, 0) && os13)) {
        OVXX::log.message(S("[LOADING SAVED GAME] : Create first save!"));
        // Must come before the change to saving, whose entry fills in the defaults and asks for
        // the save.
        applyRecommendedGraphicConfiguration();
        SendStateChange(S("saving"));
        return 0;
    }
    struct Row {
        float code;
        bool confirm;
        const char* key;
        const char* warning;
        bool warnAfter;  // written after the save model is told
        bool stopSaving;
    };
    // One row per result code, first match wins. Only -2 and -3 use a confirm popup, because those
    // are the codes for which onClickedButton knows a yes and a no; a further confirm row needs a
    // branch there too. For -5 and -6 saving stays enabled.
    static constexpr Row kRows[] = {
        {1, false, "popup_user_warning_unknownerror_xbox", "[LOADING SAVED GAME] : should not be here ( success )",
         false, true},
        {2, false, "popup_user_warning_not_owner", "[LOADING SAVED GAME] : not owner!!", false, true},
        {-2, true, "popup_user_warning_guest_xbox", "[LOADING SAVED GAME] : should not be here ( not signed in )", true,
         true},
        {-3, true, "popup_user_warning_nostoragechosen_xbox",
         "[LOADING SAVED GAME] : should not be here ( no storage device )", true, true},
        {-4, false, "popup_user_warning_nospace_xbox", "[LOADING SAVED GAME] : not enough space", false, true},
        {-5, false, "popup_user_warning_corrupted_xbox", "[LOADING SAVED GAME] : access denied", false, false},
        {-6, false, "popup_user_warning_corrupted_xbox", "[LOADING SAVED GAME] : corruption de la sauvegarde", false,
         false},
        {-1, false, "popup_user_warning_unknownerror_xbox", "[LOADING SAVED GAME] : unknown error", false, true},
        {0, false, "popup_user_warning_unknownerror_xbox", "[LOADING SAVED GAME] : should not be here ( no result )",
         false, true},
    };
    for (const Row& row : kRows) {
        if (!IsCode(code, row.code)) {
            continue;
        }
        popup(row.confirm ? confirm : ok, row.key);
        if (!row.warnAfter) {
            OVXX::log.warning(S(row.warning));
        }
        if (row.stopSaving) {
            noSaving();
        }
        if (row.warnAfter) {
            OVXX::log.warning(S(row.warning));
        }
        return 0;
    }
    // Reached for codes without a row, including nil. It is treated like the unknown error -1, but
    // without a warning in the log.
    popup(ok, "popup_user_warning_unknownerror_xbox");
    noSaving();
    return 0;
}
int StartMenuAI::noSave_onLoop() {
    return 0;
}
int StartMenuAI::noSave_onLeave() {
    // Only the sign-in branch of onEnter turned the switch on; turning it off here covers that
    // branch without having to remember which one ran.
    kinectPlayerSwitch(false);
    return 0;
}

int StartMenuAI::saving_onLoop() {
    return 0;
}
int StartMenuAI::saving_onLeave() {
    return 0;
}

int StartMenuAI::animation_onEnter() {
    OVXX::log.message(S("[StartMenu] animation"));
    // The draw is rounded before the comparison, so 1.4 becomes 1 and picks the right character,
    // while 1.6 becomes 2 and picks the left one.
    const AIVariable draw = Round(OVXX::math.random(N(1), N(2)));
    const std::string base = IsCode(draw, 1) ? "HUDMenuStart.MenuStart_Container_RightCharacter"
                                             : "HUDMenuStart.MenuStart_Container_LeftCharacter";
    const AIVariable hUser = GetLinkedUser();
    const AIVariable first = hud.getComponent(hUser, S((base + "1").c_str()));
    const AIVariable second = hud.getComponent(hUser, S((base + "2").c_str()));
    // Both pictures must exist before either is touched, so the character is never hidden without
    // its second picture being shown. If one is missing the sequence still goes on.
    if (Exists(first) && Exists(second)) {
        hud.setComponentVisible(first, B(false));
        hud.setComponentVisible(second, B(true));
    } else {
        OVXX::log.warning(S("[HUD] : MenuStart : Component not found for animation"));
    }
    const OVXX::AIResults<2> input = peltoInput::getInput(N(0));
    // The nil test is needed because Same treats two nils as equal; without it an unreadable input
    // and an undefined constant would start the calibration.
    if (Same(input[0], peltoInput::kInputKinect) && input[0].type != AIVariable::kTypeNil) {
        PostStateChange(N(kAnimationDelay), S("calibration"));
        return 0;
    }
    user.sendEvent(hUser, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeInfo);
    const AIVariable signedIn = peltoUser::isUserSignedIn(N(0));
    // Login is chosen only for a definite boolean false on OS type 5. A nil answer goes to
    // checkUser, which asks again.
    if (IsOSType(5) && signedIn.type == AIVariable::kTypeBoolean && !signedIn.IsTrue()) {
        PostStateChange(N(kAnimationDelay), S("login"));
    } else {
        PostStateChange(N(kAnimationDelay), S("checkUser"));
    }
    return 0;
}
int StartMenuAI::animation_onLoop() {
    return 0;
}
int StartMenuAI::animation_onLeave() {
    return 0;
}

int StartMenuAI::checkUser_onEnter() {
    OVXX::log.message(S("[StartMenu] Cheking user."));
    // Only OS type 5 needs a signed-in user at this point; other systems go straight on to
    // content.
    if (!IsOSType(5)) {
        SendStateChange(S("loadContent"));
        return 0;
    }
    if (peltoUser::isUserSignedIn(N(0)).IsTrue()) {
        OVXX::log.message(S("[StartMenu] User signed in. Opening persistent storage manager"));
        SendStateChange(S("loadContent"));
    } else {
        // Without a user, settings left from someone else must not survive. noSave then repeats
        // the sign-in test, sets the code to -2 and offers a login.
        resetStoredSettings();
        OVXX::log.message(S("[StartMenu] User not signed in."));
        SendStateChange(S("noSave"));
    }
    return 0;
}
int StartMenuAI::checkUser_onLoop() {
    return 0;
}
int StartMenuAI::checkUser_onLeave() {
    return 0;
}

int StartMenuAI::calibration_onEnter() {
    OVXX::log.message(S("[StartMenu] calibration"));
    // Lets identification change the player while this state is active; calibration_onLeave takes
    // it back and removes the popup created here.
    kinectPlayerSwitch(true);
    user.sendEvent(GetLinkedUser(), S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeInfo,
                   S("popup_kinect_identifying"), N(0));
    return 0;
}
// Polls the identification. While it is busy, changes of the quality flag are turned into hints
// for the player. Once it is no longer busy, the status is stored and calibrationHasEnded decides
// what to do with it.
int StartMenuAI::calibration_onLoop() {
    const AIVariable status = KinectIdentificationStatus(N(0));
    if (!Same(status, peltoKinect::kIdentificationBusy)) {
        // Stored before the state change, because calibrationHasEnded_onEnter and the popup
        // buttons read the variable and not the Kinect status.
        SetVariable(S("nKinectIdentificationStatus"), status);
        OVXX::log.message(S("[Kinect] Identification has ended. Status = "), IsNumber(status) ? status : S("nil"));
        SendStateChange(S("calibrationHasEnded"));
        return 0;
    }
    const AIVariable flag = KinectQualityFlag(N(0));
    // This loop runs repeatedly, so an unchanged flag returns here; otherwise each pass would
    // create the same popup again.
    if (Same(flag, GetVariable(S("nCurrentQualityFlag")))) {
        return 0;
    }
    SetVariable(S("nCurrentQualityFlag"), flag);
    struct Text {
        const AIVariable& flag;
        const char* key;
    };
    // The rows hold references to the engine constants, so a constant that is nil has to be kept
    // from matching; the type test on flag in the loop does that.
    const Text kTexts[] = {
        {peltoKinect::kIdentityQualityEnvironmentTooBright, "popup_kinect_quality_too_bright"},
        {peltoKinect::kIdentityQualityUserClippedAtBottom, "popup_kinect_quality_clipped_bottom"},
        {peltoKinect::kIdentityQualityUserClippedAtTop, "popup_kinect_quality_clipped_top"},
        {peltoKinect::kIdentityQualityUserClippedAtRight, "popup_kinect_quality_clipped_right"},
        {peltoKinect::kIdentityQualityUserClippedAtLeft, "popup_kinect_quality_clipped_left"},
        {peltoKinect::kIdentityQualityUserClose, "popup_kinect_quality_close"},
        {peltoKinect::kIdentityQualityUserFarAway, "popup_kinect_quality_far_away"},
        {peltoKinect::kIdentityQualityUserOccludedBody, "popup_kinect_quality_occluded_body"},
        {peltoKinect::kIdentityQualityUserOccluderFace, "popup_kinect_quality_occluded_face"},
        {peltoKinect::kIdentityQualityUserNotUpright, "popup_kinect_quality_not_upright"},
        {peltoKinect::kIdentityQualityFaceDetectFailure, "popup_kinect_quality_face_detect_failure"},
    };
    const char* key = nullptr;
    bool show = true;
    for (const Text& text : kTexts) {
        if (flag.type != AIVariable::kTypeNil && Same(flag, text.flag)) {
            key = text.key;
            break;
        }
    }
    const float now = application.getTotalFrameTime().ToNumber();
    // Considered only when no row matched: 0 stands for no problem, and anything else is logged
    // and shown as a face detection failure.
    if (key == nullptr && IsCode(flag, 0)) {
        key = "popup_kinect_identifying";
        const AIVariable last = GetVariable(S("nQualityFlagLastChangeTime"));
        // Keeps a hint readable before the neutral text replaces it. If a hint appeared at 10.0
        // and the flag turns 0 at 11.5, the difference of 1.5 is below 2.0 and nothing is shown;
        // at 12.0 or later it would be. A time that was never set counts as 0.
        show = now - (IsNumber(last) ? last.GetNumber() : 0.0f) >= kQualityPopupPause;
    } else if (key == nullptr) {
        OVXX::log.error(S("[Kinect] Unknown quality flag. Flag = "), IsNumber(flag) ? flag : S("nil"));
        key = "popup_kinect_quality_face_detect_failure";
    }
    OVXX::log.message(S("[Kinect] Quality message: "), S(key));
    if (show) {
        user.sendEvent(GetLinkedUser(), S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeInfo, S(key),
                       N(0));
        // Updated only when a popup was really sent, so a suppressed text does not prolong the
        // pause.
        SetVariable(S("nQualityFlagLastChangeTime"), N(now));
    }
    return 0;
}
int StartMenuAI::calibration_onLeave() {
    user.sendEvent(GetLinkedUser(), S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeInfo);
    kinectPlayerSwitch(false);
    return 0;
}

int StartMenuAI::loadContent_onEnter() {
    // Passes the model and handler to call when done. onContentLoaded then moves on, but only if
    // this state is still active.
    user.sendEvent(GetLinkedUser(), S("ContentManagerAI"), S("onLoadContent"), S(kModel), S("onContentLoaded"));
    return 0;
}
int StartMenuAI::loadContent_onLoop() {
    return 0;
}
int StartMenuAI::loadContent_onLeave() {
    return 0;
}

int StartMenuAI::waitingForStart_onEnter() {
    // Makes pressStart accept a press again after returning to the start screen.
    SetVariable(S("bStartPressed"), B(false));
    return 0;
}
int StartMenuAI::waitingForStart_onLoop() {
    return 0;
}
int StartMenuAI::waitingForStart_onLeave() {
    return 0;
}

// Starts the load, and loadingSavedData_onLoop waits for its result. The environment's name, title
// and description are set before loadEnvironment is called.
int StartMenuAI::loadingSavedData_onEnter() {
    OVXX::log.message(S("[StartMenu] loadingSavedData"));
    const AIVariable hUser = GetLinkedUser();
    SetEnvironmentName(hUser, S(kEnvironment));
    SetEnvironmentTitle(hUser, S("Korva Siege"));
    SetEnvironmentDescription(hUser, peltoTools::getLocalizedText(
                                         S(IsOSType(13) ? "lbl_save_description_ps3" : "lbl_save_description_xbox")));
    AIVariable forced;
    // A forced error goes to noSave without touching the real save data.
    if (loadingErrorForced(&forced)) {
        SetVariable(S("nLoadingError"), forced);
        SendStateChange(S("noSave"));
        return 0;
    }
    if (!user.loadEnvironment(hUser, S(kEnvironment)).IsTrue()) {
        // A refusal at the call itself is only noted here. The loop needs this flag to tell a save
        // that does not exist from a load that began and then failed.
        SetVariable(S("bLoadFailedAtFunctionExecution"), B(true));
        OVXX::log.message(S("[LOADING SAVED GAME] Saved data does not exist yet. Creating initial saved data."));
    }
    return 0;
}
int StartMenuAI::loadingSavedData_onLoop() {
    // Same test as in onEnter: no load was started, so there is no result to read, and a pass
    // before the state change takes effect must not overwrite the forced code.
    if (loadingErrorForced(nullptr)) {
        return 0;
    }
    const AIVariable hUser = GetLinkedUser();
    if (!IsCode(EnvironmentStatus(hUser), 0)) {
        OVXX::log.message(S("[LOADING SAVED GAME] Environement still not ready"));
        return 0;
    }
    const AIVariable result = LoadEnvironmentResult(hUser);
    if (IsCode(result, 1)) {
        OVXX::log.message(S("[LOADING SAVED GAME] Saved data successfully loaded."));
        // Copies the loaded data into the stored settings before saving is entered. The defaults
        // added there then fill only the entries that the save lacks.
        peltoSave::loadStoredUserSettings();
        SendStateChange(S("saving"));
        return 0;
    }
    // On systems other than 13 and 5, a general error after an immediate refusal is taken as no
    // save yet. The code becomes -7, which makes noSave create the first save instead of showing
    // an error popup.
    if (IsCode(result, -1) && GetVariable(S("bLoadFailedAtFunctionExecution")).IsTrue() && !IsOSType(13) &&
        !IsOSType(5)) {
        OVXX::log.warning(
            S("[LOADING SAVED GAME] Loading error at user.loadEnvironment(), forcing user.kResultErrorNotFound."));
        SetVariable(S("nLoadingError"), N(-7));
        SendStateChange(S("noSave"));
        return 0;
    }
    OVXX::log.warning(S("[LOADING SAVED GAME] an error has occured while loading : "),
                      IsNumber(result) ? result : S("nil"));
    // Must be written before the state change, since noSave_onEnter chooses its popup from this
    // variable.
    SetVariable(S("nLoadingError"), result);
    SendStateChange(S("noSave"));
    return 0;
}
int StartMenuAI::loadingSavedData_onLeave() {
    return 0;
}

// Only OS type 13 checks online access. Elsewhere the flag is set at once, and the first loop pass
// moves on to loadContentSettings.
int StartMenuAI::checkOnlineStatus_onEnter() {
    if (!IsOSType(13)) {
        SetVariable(S("bCheckOnlineAccessFinished"), B(true));
        return 0;
    }
    OVXX::log.message(S("[StartMenu] checkOnlineStatus_onEnter"));
    // Reset before the check starts; a true left from an earlier pass would let the loop leave
    // before the check is done. onCheckUnderAge sets it, or the OK button of the popup which that
    // handler shows.
    SetVariable(S("bCheckOnlineAccessFinished"), B(false));
    const AIVariable sensibility =
        peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("Configuration")), S("nPSMoveSensibility"));
    OVXX::log.message(S("envoie du params sensibilité "), IsNumber(sensibility) ? sensibility : S("nil"));
    peltoInput::setPSMoveParameters(sensibility, B(false));
    const AIVariable hUser = GetLinkedUser();
    if (IsOnline(N(0)).IsTrue()) {
        user.sendEvent(hUser, S(kModel), S("onCheckUnderAge"));
    } else {
        peltoUser::showSignInUI();
        // The delay gives the sign-in UI time before the check. If the player is still offline
        // then, onCheckUnderAge finishes the step without an age warning.
        user.postEvent(hUser, N(0.5f), S(kModel), S("onCheckUnderAge"));
    }
    return 0;
}
int StartMenuAI::checkOnlineStatus_onLoop() {
    // Leaving is decided here and not in the handlers, so each way of finishing the check only has
    // to set the flag.
    if (GetVariable(S("bCheckOnlineAccessFinished")).IsTrue()) {
        SendStateChange(S("loadContentSettings"));
    }
    return 0;
}
int StartMenuAI::checkOnlineStatus_onLeave() {
    return 0;
}

int StartMenuAI::calibrationHasEnded_onEnter() {
    OVXX::log.message(S("[StartMenu] calibrationHasEnded"));
    const AIVariable hUser = GetLinkedUser();
    if (Same(GetVariable(S("nKinectIdentificationStatus")), peltoKinect::kIdentificationSignedIn)) {
        OVXX::log.message(S("[Kinect] Kinect identity succeeded."));
        kinectPlayerSwitch(true);
        // Binds the recognised Kinect user to player 0 before the player is asked to confirm the
        // name.
        peltoInput::setInput(N(0), KinectUserIndex(), peltoInput::kInputKinect);
        // Sent directly and not through popup(), because the text needs the extra PlayerName
        // argument to show who was recognised.
        user.sendEvent(hUser, S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeConfirm,
                       S("popup_user_recognized"), N(0), N(0), S(kModel), OVXX::kNil, S("PlayerName"), UserName(N(0)));
        return 0;
    }
    OVXX::log.message(S("[Kinect] Kinect identity failed."));
    popup(korvaConstants::kPopupTypeConfirm, "popup_user_unrecognized");
    // Here the switch goes off at once and not only on leaving, so it is off while the
    // unrecognised popup waits for an answer.
    kinectPlayerSwitch(false);
    return 0;
}
int StartMenuAI::calibrationHasEnded_onLoop() {
    return 0;
}
int StartMenuAI::calibrationHasEnded_onLeave() {
    kinectPlayerSwitch(false);
    return 0;
}

int StartMenuAI::loadContentSettings_onEnter() {
    user.sendEvent(GetLinkedUser(), S("ContentManagerAI"), S("onLoadContentSettings"));
    return 0;
}
int StartMenuAI::loadContentSettings_onLoop() {
    return 0;
}
int StartMenuAI::loadContentSettings_onLeave() {
    return 0;
}

// Reached by answering yes to the unrecognised popup. An index from 0 to 3 is taken as a signed-in
// Kinect user; values such as -1 or 4, or no number, lead to the ordinary login.
int StartMenuAI::guestKinectManualSignIn_onEnter() {
    const AIVariable index = KinectUserIndex();
    if (IsNumber(index) && index.GetNumber() >= 0 && index.GetNumber() < 4) {
        // Set first, so that calibrationHasEnded takes its recognised branch and asks the player
        // to confirm.
        SetVariable(S("nKinectIdentificationStatus"), peltoKinect::kIdentificationSignedIn);
        peltoInput::setInput(N(0), index, peltoInput::kInputKinect);
        SendStateChange(S("calibrationHasEnded"));
    } else {
        SendStateChange(S("login"));
    }
    return 0;
}
int StartMenuAI::guestKinectManualSignIn_onLoop() {
    return 0;
}
int StartMenuAI::guestKinectManualSignIn_onLeave() {
    return 0;
}

// Opens the storage and discards current settings, so the load begins from an empty set. When
// storage is not ready and a manager exists, the state stays active and leaves through its loop or
// through onApplicationHasResumed.
int StartMenuAI::openingPersistantStorage_onEnter() {
    OVXX::log.message(S("[StartMenu] openingPersistantStorage"));
    OpenPersistentStorage();
    resetStoredSettings();
    // OS type 13 goes on even when the storage does not report itself as available.
    if (IsPersistentStorageAvailable().IsTrue() || IsOSType(13)) {
        OVXX::log.message(S("[openingPersistantStorage] : local storage device ready"));
        SendStateChange(S("loadingSavedData"));
        return 0;
    }
    OVXX::log.message(S("[openingPersistantStorage] : local storage device not ready"));
    if (HasStorageManager().IsTrue()) {
        OVXX::log.message(S("[LOADING SAVED GAME] : opening Persistant storage manager."));
        OpenStorageManager(N(0), B(false));
    } else {
        OVXX::log.message(S("[LOADING SAVED GAME] : No persistant storage found and no manager"));
        // noSave finds neither storage nor manager and shows its no storage popup, so
        // nLoadingError need not be set here.
        SendStateChange(S("noSave"));
    }
    return 0;
}
int StartMenuAI::openingPersistantStorage_onLoop() {
    if (IsPersistentStorageAvailable().IsTrue()) {
        SendStateChange(S("loadingSavedData"));
    } else {
        OVXX::log.message(S("[openingPersistantStorage] checkCurrentUserEnvironmentLocalStorageDevice: false."));
    }
    return 0;
}
int StartMenuAI::openingPersistantStorage_onLeave() {
    return 0;
}

// [SECTION] Handlers

int StartMenuAI::onEnterButton(int, const AIVariable*) {
    return 0;
}
int StartMenuAI::onLeaveButton(int, const AIVariable*) {
    return 0;
}

// Any argument is ignored.
int StartMenuAI::onSaveFinished(int, const AIVariable*) {
    // The state test drops a late answer, for example one that arrives after a sign-in change has
    // restarted the sequence.
    if (inState("saving")) {
        SendStateChange(S("checkOnlineStatus"));
    }
    return 0;
}

int StartMenuAI::onContentLoaded(int, const AIVariable*) {
    if (inState("loadContent")) {
        SendStateChange(S("openingPersistantStorage"));
    }
    return 0;
}

// Does the part of pressStart that later states rely on, with touch as the input, and joins the
// sequence at loadContent. The animation, calibration and user check are passed over.
int StartMenuAI::onSkipStartMenu(int, const AIVariable*) {
    peltoInput::setInput(N(0), N(0), peltoInput::kInputTouch);
    user.sendEventImmediate(GetLinkedUser(), S("InputManager"), S("onSetWaitingForPlayer"), N(0));
    SetVariable(S("nInputType"), peltoInput::kInputTouch);
    SetVariable(S("bStartPressed"), B(true));
    resetStoredSettings();
    SendStateChange(S("loadContent"));
    return 0;
}

int StartMenuAI::onKinectTracking(int, const AIVariable*) {
    // The hint asks the player to select start, so it makes sense only while the start screen is
    // waiting.
    if (inState("waitingForStart")) {
        user.sendEvent(GetLinkedUser(), S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeInfo,
                       S("lbl_select_start_any_hand"), N(0.5f), N(4.0f));
    }
    return 0;
}

// (bConnected)
int StartMenuAI::onKinectConnected(int argumentCount, const AIVariable* arguments) {
    setCommandBarVisible("HUDMenuStart.XBOXKinect_CommandBar", Arg(argumentCount, arguments, 0));
    return 0;
}

// (bVisible)
int StartMenuAI::onUpdateCommandBar(int argumentCount, const AIVariable* arguments) {
    setCommandBarVisible("HUDMenuStart.PS3Move_CommandBar", Arg(argumentCount, arguments, 0));
    return 0;
}

// The application resumes here after the storage manager closes. In other states the event has no
// meaning for this model and is ignored.
int StartMenuAI::onApplicationHasResumed(int, const AIVariable*) {
    if (!inState("openingPersistantStorage")) {
        return 0;
    }
    if (IsPersistentStorageAvailable().IsTrue()) {
        OVXX::log.message(S("[LOADING SAVED GAME] : quit storage manager and load saved data."));
        SendStateChange(S("loadingSavedData"));
        return 0;
    }
    // The manager was closed without a usable storage. Code -3 makes noSave show its confirm
    // popup, where yes tries again from checkUser and no carries on without a save.
    SetVariable(S("nLoadingError"), N(-3));
    SendStateChange(S("noSave"));
    OVXX::log.message(S("[LOADING SAVED GAME] : quit storage manager and has not selected a storage."));
    return 0;
}

// (sAIModel, sHandler)
int StartMenuAI::onRegisterListenerSaveHasBeenInit(int argumentCount, const AIVariable* arguments) {
    const AIVariable model = Arg(argumentCount, arguments, 0);
    const AIVariable handler = Arg(argumentCount, arguments, 1);
    // Both names are checked before anything is added. Adding just one would shift the pairs, and
    // notifySaveHasBeenInit would then read handlers as models.
    if (model.type != AIVariable::kTypeString || handler.type != AIVariable::kTypeString) {
        OVXX::log.warning(S("[StartMenu] listener needs a model and a handler name"));
        return 0;
    }
    const AIVariable listeners = GetVariable(S("tRegisteredListenersSaveHasBeenInit"));
    OVXX::table.add(listeners, model);
    OVXX::table.add(listeners, handler);
    // A listener that registers after the save was initialised has missed the notification, so it
    // is called at once. It is still added to the table and will be told again by a later pass
    // through openMainMenu.
    if (GetVariable(S("bSaveHasBeenInit")).IsTrue()) {
        const std::string m = model.ToString();
        const std::string h = handler.ToString();
        user.sendEventImmediate(GetLinkedUser(), S(m.c_str()), S(h.c_str()));
    }
    return 0;
}

// [SECTION] Start, buttons and sign-in

namespace {

// Lets a log line print the word nil for a missing value.
AIVariable Shown(const AIVariable& value) {
    return value.type == AIVariable::kTypeNil ? S("nil") : value;
}

// A substring test, so a button matches whatever HUD path surrounds the word. The order of the
// tests in onClickedButton therefore matters: press_start first, then the popup prefix, then ok,
// yes and no.
bool Has(const AIVariable& text, const char* part) {
    return text.type == AIVariable::kTypeString && OVXX::string.contains(text, S(part)).IsTrue();
}

AIVariable Session(const char* name) {
    return peltoSave::getSessionDictionary(S(name));
}

// A session entry that is the boolean true (a missing one reads nil).
bool SessionTrue(const char* dictionary, const char* entry) {
    const AIVariable value = peltoSave::getSessionBool(Session(dictionary), S(entry));
    return value.type == AIVariable::kTypeBoolean && value.IsTrue();
}

void InitializeKinect() {
    InvokePlugin<0>(peltoKinect::initializeKinectFn);
}
AIVariable CanAccessContentOnline(const AIVariable& player) {
    return InvokePlugin<1>(peltoUser::isUserCanAccessContentOnlineFn, player);
}

}  // namespace

// Puts the start screen into a known condition: queued popups dropped, presence set to idle,
// Kinect initialised and saving allowed again. The change to waitingForStart comes last, and from
// then on Kinect tracking hints are shown.
int StartMenuAI::onStart(int, const AIVariable*) {
    OVXX::log.message(S("[StartMenu] onStart"));
    const AIVariable hUser = GetLinkedUser();
    user.sendEventImmediate(hUser, S("GenericPopupAI"), S("onEmptyPopupQueue"));
    // Written before MainAI is told to initialise the rich presence, so that the idle context is
    // in place by then. openMainMenu uses the same order for the menu context.
    peltoSave::setSessionNumber(Session("RunningVariables"), S("nUserContext"),
                                korvaConstants::kUserContextPresenceIdle);
    user.sendEventImmediate(hUser, S("MainAI"), S("onInitializeRichPresence"));
    user.sendEvent(hUser, S("HUDManagerAI"), S("onForceListenersNotification"), N(-1));
    InitializeKinect();
    user.sendEventImmediate(hUser, S("InputManager"), S("onSetWaitingForPlayer"), N(1));
    user.sendEvent(hUser, S("HUDManagerAI"), S("onStartHUD"), S("HUDMenuStart.Common_Button_Launch_Idle_press_start"),
                   B(true));
    user.sendEvent(hUser, S("MenuManagerAI"), S("onAllowInput"), N(1));
    // Lifts a block left from an earlier pass in which the player went on without saving.
    user.sendEvent(hUser, S("SaveAI"), S("onsetNoSave"), B(false));
    user.sendEvent(hUser, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeInfo);
    const AIVariable version = hud.getComponent(hUser, S("HUDMenuStart.MenuStart_Label_Version"));
    if (Exists(version)) {
        if (SessionTrue("DebugConfiguration", "bDisplayVersion")) {
            hud.setComponentVisible(version, B(true));
            hud.setLabelText(version, korvaConstants::getVersion());
        } else {
            hud.setComponentVisible(version, B(false));
        }
    }
    SendStateChange(S("waitingForStart"));
    return 0;
}

// (nInputType, sButton)
int StartMenuAI::onClickedButton(int argumentCount, const AIVariable* arguments) {
    const AIVariable nInputType = Arg(argumentCount, arguments, 0);
    const AIVariable sButton = Arg(argumentCount, arguments, 1);
    OVXX::log.message(S("[StartMenu] onClickedButton( "), Shown(nInputType), S(", "), Shown(sButton), S(")"));
    const AIVariable hUser = GetLinkedUser();
    if (Has(sButton, "press_start")) {
        OVXX::log.message(S("press_start"));
        // Kept because openMainMenu passes it to HUDManagerAI at the end of the sequence;
        // pressStart itself does not receive the input type.
        SetVariable(S("nInputType"), nInputType);
        pressStart();
        return 0;
    }
    // From here on only popup buttons count. Other buttons are at most logged.
    if (!Has(sButton, "HUDPopup")) {
        if (GetVariable(S("bStartPressed")).IsTrue()) {
            OVXX::log.message(S("start pressed"));
        }
        return 0;
    }
    OVXX::log.message(S("HUDPopup"));
    const bool yes = Has(sButton, "yes");
    const auto noSaving = [&](bool off) { user.sendEventImmediate(hUser, S("SaveAI"), S("onsetNoSave"), B(off)); };
    // OK popups are dealt with before the state branches because they offer no choice. In
    // checkOnlineStatus the button finishes the age warning; otherwise it continues at saving,
    // which is how the OK popups of noSave rejoin the sequence.
    if (Has(sButton, "ok")) {
        user.sendEvent(hUser, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeOk);
        if (inState("checkOnlineStatus")) {
            SetVariable(S("bCheckOnlineAccessFinished"), B(true));
        } else {
            SendStateChange(S("saving"));
        }
        return 0;
    }
    if (inState("noSave")) {
        user.sendEventImmediate(hUser, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeConfirm);
        // Only -2 and -3 show a confirm popup in noSave, so other codes are logged as unexpected.
        const AIVariable error = GetVariable(S("nLoadingError"));
        if (IsCode(error, -2)) {
            if (yes) {
                SendStateChange(S("login"));
                noSaving(false);
            } else if (Has(sButton, "no")) {
                noSaving(true);
                SendStateChange(S("saving"));
            }
        } else if (IsCode(error, -3)) {
            if (yes) {
                SendStateChange(S("checkUser"));
                noSaving(false);
            } else if (Has(sButton, "no")) {
                // Saving was already turned off when noSave showed the popup for -3, so this
                // answer needs no further call.
                SendStateChange(S("saving"));
            }
        } else {
            OVXX::log.error(S("[LOADING SAVED GAME] : should not be here!!!"));
        }
        return 0;
    }
    if (inState("calibrationHasEnded")) {
        if (Same(GetVariable(S("nKinectIdentificationStatus")), peltoKinect::kIdentificationSignedIn)) {
            if (yes) {
                SendStateChange(S("checkUser"));
                user.sendEvent(hUser, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeConfirm);
            } else {
                // The player says the recognised name is wrong. The popup and the state stay as
                // they are, and a sign-in event then restarts at checkUser through
                // onMainUserHasSignedInOrOut.
                peltoUser::showSignInUI();
            }
            return 0;
        }
        if (yes) {
            SendStateChange(S("guestKinectManualSignIn"));
        } else if (Has(sButton, "no")) {
            // Declining the manual Kinect sign-in is no error; the sequence continues with the
            // normal user check.
            SendStateChange(S("checkUser"));
        }
        user.sendEvent(hUser, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeConfirm);
    }
    return 0;
}

// (nStatus)
int StartMenuAI::onMainUserHasSignedInOrOut(int argumentCount, const AIVariable* arguments) {
    const AIVariable nStatus = Arg(argumentCount, arguments, 0);
    OVXX::log.message(S("[USER] StartMenuAI.onMainUserHasSignedInOrOut"));
    const AIVariable hUser = GetLinkedUser();
    const bool noSave = inState("noSave");
    // These are the states in which a sign-out or account change restarts the sequence. saving and
    // loadingSavedData are not among them.
    const bool waiting = noSave || inState("loadContent") || inState("loadContentSettings");
    // Closes the popup that belongs to the old user and allows saving again before the new
    // attempt. noSave can show either a confirm or an OK popup, so the callers that may come from
    // it with any code close both kinds.
    const auto restart = [&](bool bothPopups, const char* state) {
        user.sendEvent(hUser, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeConfirm);
        if (bothPopups) {
            user.sendEvent(hUser, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeOk);
        }
        user.sendEventImmediate(hUser, S("SaveAI"), S("onsetNoSave"), B(false));
        SendStateChange(S(state));
    };
    const bool signedIn = Same(nStatus, peltoUser::kUserSignInStatusSignedIn) && IsNumber(nStatus);
    // Tested first, so a fresh sign-in answers the -2 popup directly. In calibrationHasEnded every
    // status leads back to checkUser, even a sign-out, since checkUser looks at the sign-in
    // itself.
    if ((noSave && IsCode(GetVariable(S("nLoadingError")), -2) && signedIn) || inState("calibrationHasEnded")) {
        restart(false, "checkUser");
    } else if (waiting && IsNumber(nStatus) && Same(nStatus, peltoUser::kUserSignInStatusSignedOut)) {
        restart(true, "login");
    } else if (waiting && IsNumber(nStatus) && Same(nStatus, peltoUser::kUserSignInStatusChanged)) {
        restart(true, "checkUser");
    }
    return 0;
}

int StartMenuAI::onCheckUnderAge(int, const AIVariable*) {
    // An offline player has no online access to restrict, so being offline ends the check just
    // like having permission does.
    if (!IsOnline(N(0)).IsTrue() || CanAccessContentOnline(N(0)).IsTrue()) {
        SetVariable(S("bCheckOnlineAccessFinished"), B(true));
        return 0;
    }
    OVXX::log.message(S("lancement popup de warning de l'age "));
    // The flag stays false while this popup is open, which holds checkOnlineStatus until
    // onClickedButton sees the OK button.
    user.sendEvent(application.getUserAt(N(0)), S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeOk,
                   peltoTools::getLocalizedText(S("popup_usertooyoungforonline")), N(0.2f), OVXX::kNil, S(kModel));
    return 0;
}

// [SECTION] First save and default stored settings

int StartMenuAI::saving_onEnter() {
    OVXX::log.message(S("[StartMenu] saving"));
    // Runs before the save is requested, so the saved data includes the defaults. It is also
    // reached after a successful load, where it adds just the entries that are missing.
    loadDefaultStoredUserSettings();
    user.sendEvent(GetLinkedUser(), S("SaveAI"), S("onSaveEnvironement"), S(kModel), S("onSaveFinished"));
    return 0;
}

// Reads the resource named in the session's Version dictionary and creates each top-level
// Dictionary element. If the name or the resource is missing, it logs the error and returns; the
// caller still asks for the save.
void StartMenuAI::loadDefaultStoredUserSettings() {
    const AIVariable name = peltoSave::getSessionString(Session("Version"), S("sDefaultStoredUserSettings"));
    if (name.type != AIVariable::kTypeString) {
        OVXX::log.warning(S("[GAME] UserSettings : No Stored settings define in VersionUserSettings"));
    }
    const AIVariable document = GetVariable(S("xDefaultStoredUserSettings"));
    // The type is tested again because the warning above does not return. The short circuit keeps
    // a missing name away from createFromResource.
    if (name.type != AIVariable::kTypeString || !OVXX::xml.createFromResource(document, name).IsTrue()) {
        OVXX::log.error(S("[GAME] UserSettings : could not find default stored xml."));
        return;
    }
    const AIVariable root = OVXX::xml.getRootElement(document);
    for (AIVariable d = OVXX::xml.getElementFirstChildWithName(root, S("Dictionary")); d.type != AIVariable::kTypeNil;
         d = OVXX::xml.getElementNextSiblingWithName(d, S("Dictionary"))) {
        createStoredDictionaryFromXml(d, OVXX::kNil);
    }
}

// Creates the entries of one Dictionary element, then calls itself for the nested ones with this
// dictionary as parent. A nil parent denotes the top level.
void StartMenuAI::createStoredDictionaryFromXml(const AIVariable& hElement, const AIVariable& hParentDictionary,
                                                int nDepth) {
    const AIVariable name = Attribute(hElement, "Name");
    if (name.type == AIVariable::kTypeNil) {
        OVXX::log.warning(S(kCreationWarning), S("skipping a dictionary without a Name."));
        return;
    }
    // Bounds the recursion, so a deeply nested document cannot exhaust the stack. A dictionary
    // beyond the limit is skipped with everything inside it, while its siblings are still read.
    if (nDepth > kMaxStoredDictionaryDepth) {
        OVXX::log.warning(S(kCreationWarning), S("skipping the dictionary "), name, S(", nested deeper than "),
                          N(static_cast<float>(kMaxStoredDictionaryDepth)), S(" levels."));
        return;
    }
    const AIVariable dictionary = peltoSave::getStoredDictionary(name, hParentDictionary);
    for (AIVariable e = OVXX::xml.getElementFirstChildWithName(hElement, S("Entry")); e.type != AIVariable::kTypeNil;
         e = OVXX::xml.getElementNextSiblingWithName(e, S("Entry"))) {
        createStoredEntryFromXml(e, dictionary);
    }
    for (AIVariable d = OVXX::xml.getElementFirstChildWithName(hElement, S("Dictionary"));
         d.type != AIVariable::kTypeNil; d = OVXX::xml.getElementNextSiblingWithName(d, S("Dictionary"))) {
        createStoredDictionaryFromXml(d, dictionary, nDepth + 1);
    }
}

// Adds one default, but only where the dictionary has no value of that type under the name. This
// is what protects the player's loaded settings on each later start. The test is against nil, so a
// stored false, 0 or empty string counts as present and is kept.
void StartMenuAI::createStoredEntryFromXml(const AIVariable& hElement, const AIVariable& hDictionary) {
    const AIVariable name = Attribute(hElement, "Name");
    const AIVariable type = Attribute(hElement, "Type");
    const AIVariable value = OVXX::xml.getElementValue(hElement);
    const auto creating = [&] { OVXX::log.message(S("[FIRST SAVE CREATION] : creating Entry : "), Shown(name)); };
    if (TextIs(type, "Bool")) {
        if (peltoSave::getStoredBool(hDictionary, name).type != AIVariable::kTypeNil) {
            return;
        }
        creating();
        // Only the exact texts "true" and "false" are accepted. Anything else, such as "1", is
        // logged and leaves the entry unset.
        if (TextIs(value, "false") || TextIs(value, "true")) {
            peltoSave::setStoredBool(hDictionary, name, B(TextIs(value, "true")));
        } else {
            OVXX::log.warning(S("[LOADING SAVED GAME] : encountered an unknown boolean value while loading xml : "),
                              Shown(value));
        }
    } else if (TextIs(type, "Float")) {
        if (peltoSave::getStoredNumber(hDictionary, name).type != AIVariable::kTypeNil) {
            return;
        }
        creating();
        const AIVariable number = OVXX::string.toNumber(value);
        // A text that cannot be converted leaves the entry unset and does not store a misleading
        // 0.
        if (number.type != AIVariable::kTypeNumber) {
            OVXX::log.warning(S("[LOADING SAVED GAME] : encountered an unknown float value while loading xml : "),
                              Shown(value));
        } else {
            peltoSave::setStoredNumber(hDictionary, name, number);
        }
    } else if (TextIs(type, "String")) {
        if (peltoSave::getStoredString(hDictionary, name).type != AIVariable::kTypeNil) {
            return;
        }
        creating();
        // An element without text is a valid empty string here, unlike the other two types, which
        // need a readable value.
        peltoSave::setStoredString(hDictionary, name, value.type == AIVariable::kTypeString ? value : S(""));
    } else {
        OVXX::log.warning(S("[LOADING SAVED GAME] : encountered an unknown type while loading xml : "), Shown(type));
    }
}

// [SECTION] Hand-over to the main menu

int StartMenuAI::onContentSettingsLoaded(int, const AIVariable*) {
    OVXX::log.message(S("[StartMenu] Finished checking for content"));
    // The model leaves its active states before the menu opens, so state-guarded handlers ignore
    // late events from the sequence.
    SendStateChange(S("idle"));
    openMainMenu();
    return 0;
}

void StartMenuAI::openMainMenu() {
    // Comes first, so listeners have been told that the save is ready before the menu models are
    // started.
    notifySaveHasBeenInit();
    const AIVariable hUser = GetLinkedUser();
    const bool tablet = SessionTrue("RunningVariables", "bTabletMode");
    if (tablet) {
        // Either dictionary can turn the demo off. The launch counter is then left unchanged as
        // well.
        if (!SessionTrue("GameSettings", "bDisableDemo") && !SessionTrue("Version", "bDisableDemo")) {
            float n = -1.0f;
            // A debug value of 0 or more replaces the stored count, which allows a given launch to
            // be tried out. The result is still written to nNumberOfLaunches below.
            const AIVariable fake =
                peltoSave::getSessionNumber(Session("DebugConfiguration"), S("nFakeNumberOfLaunches"));
            if (IsNumber(fake)) {
                n = fake.GetNumber();
            }
            const AIVariable stats = peltoSave::getStoredDictionary(S("GlobalStats"));
            // Written as a negated comparison so that NaN also falls back to the stored count,
            // since any comparison with NaN is false.
            if (!(n >= 0.0f)) {
                const AIVariable stored = peltoSave::getStoredNumber(stats, S("nNumberOfLaunches"));
                // A number that differs from itself is NaN. That and a missing entry both count as
                // 0 earlier launches.
                n = IsNumber(stored) && stored.GetNumber() == stored.GetNumber() ? stored.GetNumber() : 0.0f;
            }
            // Saturated: a hostile stored count keeps a finite next count.
            float count = SaturateCast<i32>(n) + 1.0f;
            // A negative stored count is brought back to the first launch: -5 gives -4 after the
            // addition and then 1.
            if (count < 1.0f) {
                count = 1.0f;
            }
            if (user.getAIVariable(hUser, S("CrashPreventionAI"), S("bGameCrashed")).IsTrue()) {
                // A crash in the previous run raises the count past the demo limit of 3. As the
                // value is stored, the following launches stay above it too.
                count = 4.0f;
            }
            peltoSave::setStoredNumber(stats, S("nNumberOfLaunches"), N(count));
            OVXX::log.message(S("[START] Number of launches="), N(count));
            // The first three launches run in demo mode: a stored 2 becomes 3 and still counts, a
            // stored 3 becomes 4 and does not.
            if (count <= 3.0f) {
                peltoSave::setSessionBool(Session("RunningVariables"), S("bDemoMode"), B(true));
            }
        } else {
            OVXX::log.warning(S("[START] Demo mode has been disabled."));
        }
    }
    // Evaluated after the launch count, because that step may just have turned on bDemoMode. In
    // that case bShouldDisplayQRT is left as it is.
    if (SessionTrue("Version", "bEnableQRTOnStart") && !SessionTrue("GameSettings", "bDisableQRTOnStart") &&
        GetVariable(S("bShouldDisplayQRT")).IsTrue() && !SessionTrue("RunningVariables", "bDemoMode")) {
        OVXX::log.message(S("[QRT] on display QRT at first start!!!"));
        SetVariable(S("bShouldDisplayQRT"), B(false));
    }
    // In tablet mode the main menu is neither animated in nor started from here, and the presence
    // context stays unchanged; the remaining steps are shared.
    if (!tablet) {
        user.sendEvent(hUser, S("HUDManagerAI"), S("onAnimateHUDMenu"), S("HUDMenuStart.Container"),
                       S("HUDMenuMain.Container"), N(-1), N(1));
        user.sendEvent(hUser, S("MainMenuAI"), S("onStart"));
    }
    // Allows the next press on the start screen to be accepted by pressStart.
    SetVariable(S("bStartPressed"), B(false));
    // Replaces the -1 sent in onStart with the input type that the player really used to press
    // start.
    user.sendEvent(hUser, S("HUDManagerAI"), S("onForceListenersNotification"), GetVariable(S("nInputType")));
    user.setAIVariable(hUser, S("MainAI"), S("bIsInStartMenu"), B(false));
    for (const char* model : {"AchievementsAI", "ChallengeAI", "LeaderBoardsAI"}) {
        user.sendEvent(hUser, S(model), S("onStart"));
    }
    if (!tablet) {
        user.sendEvent(hUser, S("HUDManagerAI"), S("onStartHUD"), S("HUDMenuMain.MenuMain_Button_Campaign_Idle"));
        peltoSave::setSessionNumber(Session("RunningVariables"), S("nUserContext"),
                                    korvaConstants::kUserContextPresenceMenus);
        user.sendEvent(hUser, S("MainAI"), S("onInitializeRichPresence"));
    }
    // Ends the loading display that pressStart began, so it comes after the other requests.
    user.sendEvent(hUser, S("LoadingAI"), S("onFinishLoading"));
}
