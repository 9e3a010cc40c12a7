#pragma once

// LoginAI: a player's sign-in asked from the main menu. When the sign-in
// is settled it calls back the model and handler that asked, once. It has
// no states.
//
// onCheckPlayerLogin answers at once when no sign-in is needed or the
// player is signed in; otherwise it opens the platform sign-in and checks
// once more 0.5 s later, then asks the player through a popup.
//
// Member functions act on the running instance (the engine's "this"), so
// tests call them inside ScriptTestHost::RunAs.

#include "SDK/OVXXSDK.h"

class LoginAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // Sends sListenerHandler to sListener on the user and empties both;
    // nothing when either is nil or empty.
    void notifyLoginListener();

    // ---- handlers ----
    int onStopLogin(int argumentCount, const OVXX::AIVariable* arguments);
    int onClickedButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onCheckPlayerLogin(int argumentCount, const OVXX::AIVariable* arguments);
};
