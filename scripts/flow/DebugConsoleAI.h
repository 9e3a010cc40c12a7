#pragma once

// DebugConsoleAI: the debug console. For now it only logs what it is told
// (the native debug lines, the in-game flag) and holds the result codes
// the console may force on the next save and load (nSavingError: -1 or nil
// for none; nLoadingError: 1 or nil for none).

#include "SDK/OVXXSDK.h"

class DebugConsoleAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    int onInGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onPrintPluginDebug(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateCharacterFactory(int argumentCount, const OVXX::AIVariable* arguments);
    // What the player model sends: the console switch and select-mode picks.
    int onSwitchPrintConsole(int argumentCount, const OVXX::AIVariable* arguments);
    int onReceiveSelectedObject(int argumentCount, const OVXX::AIVariable* arguments);
};
