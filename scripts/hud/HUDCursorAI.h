#pragma once

// HUDCursorAI: the menu pointer. It loads the cursor HUD ("HUDCursor") once
// and shows, hides and moves its "Cursor" component on request; in tablet
// mode it loads nothing and ignores every request.

#include <string>

#include "SDK/OVXXSDK.h"

class HUDCursorAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // Reads the tablet mode and, off a tablet, instantiates the cursor HUD
    // with an empty feedback arc.
    void loadCursorHUD();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetMenuCursorVisible(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetMenuCursorPosition(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // The cursor component and the prefix it was looked up under.
    OVXX::AIVariable cursor(std::string* prefix);
};
