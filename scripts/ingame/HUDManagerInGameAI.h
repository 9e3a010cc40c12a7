#pragma once

// HUDManagerInGameAI: loads the in-game HUD templates for one or two
// players, places and scales them for the screen's aspect ratio, fades and
// shows or hides them, and unloads them at the end of a game.
//
// Handlers: the start-up ratios (onInit, onSetBaseRatio), template and
// player-configuration loading with placement (onLoadTemplate,
// onLoadPlayerConfig), the box correction on a ratio change
// (onChangeScreenRatio: the widths, and on a display narrower than the base
// ratio the heights and vertical offsets too), the unload (onUnloadInGameHUDs), visibility
// (onSetHUDVisible, onSetTemplateVisible), the fades (onFadeHUD,
// onFadeTemplate) and their loop, the fade of one HUD (setHUDOpacity) and
// the reset of every table (clearHUDData).
//
// Guards on pack data: a template's "NbPlayer" is capped at 4 (an error
// says so), placement containers are walked 32 levels deep at most, and a
// current ratio of 0 or a non-finite one keeps the widths (a warning per
// load or ratio change).
//
// Member functions act on the running instance (the engine's "this"), so
// tests call them inside FlowModelHost::RunAs.

#include "SDK/OVXXSDK.h"

class HUDManagerInGameAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // The opacity of "<sHUDPrefix>.Container" becomes nFactor × 255, when
    // the user has that component.
    void setHUDOpacity(const OVXX::AIVariable& sHUDPrefix, const OVXX::AIVariable& nFactor);
    // Shows or hides "<sHUDPrefix>.Container"; a HUD that is not registered
    // is refused with a warning.
    void setHUDVisibility(const OVXX::AIVariable& sHUDPrefix, bool bVisible);
    // setHUDVisibility for each HUD of a loaded template; false (and a
    // warning) when the template is not registered.
    bool setTemplateVisibility(const OVXX::AIVariable& sTemplate, bool bVisible);
    // Starts a fade record or redirects the HUD's record (its factor kept),
    // then asks for the fading state.
    void requestHUDFade(const OVXX::AIVariable& sHUDPrefix, const OVXX::AIVariable& bFadeIn,
                        const OVXX::AIVariable& nSpeed);
    // Empties every hashtable and table of loaded templates and HUDs, the
    // configuration document and the current template name.
    void clearHUDData();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int fading_onEnter();
    int fading_onLoop();
    int fading_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onFadeHUD(int argumentCount, const OVXX::AIVariable* arguments);
    int onFadeTemplate(int argumentCount, const OVXX::AIVariable* arguments);
    int onLoadTemplate(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetBaseRatio(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetHUDVisible(int argumentCount, const OVXX::AIVariable* arguments);
    int onLoadPlayerConfig(int argumentCount, const OVXX::AIVariable* arguments);
    int onUnloadInGameHUDs(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeScreenRatio(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetTemplateVisible(int argumentCount, const OVXX::AIVariable* arguments);
};
