// LoginAI: the sign-in request and its listener.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] Handlers
// [SECTION] Sign-in check

#include "flow/LoginAI.h"

#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using OVXX::user;

namespace {

using namespace model_helpers;

// An empty string counts as unset because notifyLoginListener clears its variables by writing one.
// The type is tested first, so the text is read from strings only.
bool IsSetText(const AIVariable& value) {
    return value.type == AIVariable::kTypeString && value.ToString()[0] != '\0';
}

// Player numbers start at 1 here, while peltoUser takes indexes from 0. Nil matches no player.
bool IsPlayer(const AIVariable& value, float player) {
    return value.type == AIVariable::kTypeNumber && value.GetNumber() == player;
}

// Any value as the log shows it ("nil" for nil).
AIVariable Shown(const AIVariable& value) {
    return value.type == AIVariable::kTypeNil ? S("nil") : value;
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* LoginAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* LoginAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onStopLogin", &OVXX::Thunk<LoginAI, &LoginAI::onStopLogin>},
        {"onClickedButton", &OVXX::Thunk<LoginAI, &LoginAI::onClickedButton>},
        {"onCheckPlayerLogin", &OVXX::Thunk<LoginAI, &LoginAI::onCheckPlayerLogin>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* LoginAI::GetVariables() {
    // These values carry one sign-in request across events: from the first check to its retry half
    // a second later, and on to the answer given in the popup.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nPlayer", kNumber},
                                                              {"bStopped", kBoolean},
                                                              {"sListener", kString},
                                                              {"sListenerHandler", kString},
                                                              {"bPlayer0WasSignedIn", kBoolean},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(LoginAI)

// [SECTION] Model functions

void LoginAI::notifyLoginListener() {
    const AIVariable listener = GetVariable(S("sListener"));
    const AIVariable handler = GetVariable(S("sListenerHandler"));
    // Both names are needed. Since they are cleared after sending, a second call for the same
    // request sends nothing.
    if (!IsSetText(listener) || !IsSetText(handler)) {
        return;
    }
    // Copies: the variables are cleared below.
    const std::string model = listener.ToString();
    const std::string name = handler.ToString();
    // The event carries no arguments. The listener learns that the request is over, not whether
    // the player signed in.
    user.sendEvent(GetLinkedUser(), S(model.c_str()), S(name.c_str()));
    // A string variable does not take nil; empty counts as unset.
    SetVariable(S("sListener"), S(""));
    SetVariable(S("sListenerHandler"), S(""));
}

// [SECTION] Handlers

int LoginAI::onStopLogin(int, const AIVariable*) {
    // Only a flag is set: the check already posted still arrives, finds it and ends there. A new
    // first check clears the flag.
    SetVariable(S("bStopped"), B(true));
    return 0;
}

// (sArg, sButton)
int LoginAI::onClickedButton(int argumentCount, const AIVariable* arguments) {
    const AIVariable sArg = Arg(argumentCount, arguments, 0);
    const AIVariable sButton = Arg(argumentCount, arguments, 1);
    OVXX::log.message(S("LoginAI.onClickedButton( "), Shown(sArg), S(", "), Shown(sButton), S(")"));
    const AIVariable hUser = GetLinkedUser();
    // This is a substring test, so any button tag that contains "no" takes this branch.
    const bool no = sButton.type == AIVariable::kTypeString && OVXX::string.contains(sButton, S("no")).IsTrue();
    if (no) {
        // Passing false for bRetry starts the request over, sign-in screen included. The listener
        // travels in the arguments because onCheckPlayerLogin overwrites the stored names with
        // what it receives.
        user.postEvent(hUser, N(0), S("LoginAI"), S("onCheckPlayerLogin"), GetVariable(S("nPlayer")), B(false),
                       GetVariable(S("sListener")), GetVariable(S("sListenerHandler")));
        user.sendEvent(hUser, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeConfirm);
        return 0;
    }
    user.sendEvent(hUser, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeConfirm);
    notifyLoginListener();
    return 0;
}

// [SECTION] Sign-in check

// (nPlayer, bRetry, sListener, sListenerHandler)
int LoginAI::onCheckPlayerLogin(int argumentCount, const AIVariable* arguments) {
    const AIVariable nPlayer = Arg(argumentCount, arguments, 0);
    const bool retry = Arg(argumentCount, arguments, 1).IsTrue();
    const AIVariable sListener = Arg(argumentCount, arguments, 2);
    const AIVariable sHandler = Arg(argumentCount, arguments, 3);
    // A string variable does not take nil; empty counts as unset.
    SetVariable(S("sListener"), sListener.type == AIVariable::kTypeString ? sListener : S(""));
    SetVariable(S("sListenerHandler"), sHandler.type == AIVariable::kTypeString ? sHandler : S(""));
    SetVariable(S("nPlayer"), nPlayer);
    // Only a first check clears the flag. Clearing it on the retry as well would lose a stop that
    // came during the wait.
    if (!retry) {
        SetVariable(S("bStopped"), B(false));
    }
    // getSessionString reads strings only: a boolean entry never asks.
    const AIVariable version = peltoSave::getSessionDictionary(S("Version"));
    const AIVariable second = peltoSave::getSessionString(version, S("bSignInPlayer2"));
    const bool secondAsks =
        second.type != AIVariable::kTypeNil && !(second.type == AIVariable::kTypeBoolean && !second.IsTrue());
    // Player 1 is always checked. For other players the listener is told at once unless the
    // session's "Version" dictionary asks for their sign-in.
    if (!IsPlayer(nPlayer, 1) && !secondAsks) {
        notifyLoginListener();
        return 0;
    }
    // Player 2 becomes index 1; a player that is not a number is passed on as nil.
    const AIVariable index = nPlayer.type == AIVariable::kTypeNumber ? N(nPlayer.GetNumber() - 1.0f) : OVXX::kNil;
    const AIVariable signedIn = peltoUser::isUserSignedIn(index);
    // An answer that is not a boolean is treated as signed in, so the listener is not left
    // waiting.
    if (signedIn.type != AIVariable::kTypeBoolean || signedIn.IsTrue()) {
        notifyLoginListener();
        return 0;
    }
    if (!retry) {
        // Taken before the sign-in screen opens, because the retry compares it with the state
        // afterwards. The retry is posted with bRetry true, so it does not open the screen a
        // second time.
        SetVariable(S("bPlayer0WasSignedIn"), B(peltoUser::isUserSignedIn(N(0)).IsTrue()));
        peltoUser::showSignInUI();
        PostEvent(N(0.5f), S("onCheckPlayerLogin"), nPlayer, B(true), GetVariable(S("sListener")),
                  GetVariable(S("sListenerHandler")));
        return 0;
    }
    if (GetVariable(S("bStopped")).IsTrue()) {
        // The flag is used up here, and the request ends with neither a popup nor a call to the
        // listener.
        SetVariable(S("bStopped"), B(false));
        return 0;
    }
    // Applies when the user at index 0 was signed in before the screen opened and no longer is.
    // The request then ends with a warning only.
    if (GetVariable(S("bPlayer0WasSignedIn")).IsTrue() && !peltoUser::isUserSignedIn(N(0)).IsTrue()) {
        OVXX::log.warning(S("[USER] : Player "), Shown(nPlayer), S(" signed player 1 out on the sign-in screen."));
        return 0;
    }
    // The listener stays stored while the popup is open, so that onClickedButton can either notify
    // it or pass it to a new check.
    user.sendEvent(GetLinkedUser(), S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeConfirm,
                   S("lbl_second_player_login_prompt"), N(0), N(0), S("LoginAI"));
    OVXX::log.warning(S("[USER] : Player "), Shown(nPlayer), S(" not signed in."));
    return 0;
}
