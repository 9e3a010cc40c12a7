#pragma once

// HUDManagerAI: the registry of a user's HUD instances and the owner of the
// menu focus. It creates, registers and destroys the instances of menu
// screens, popups, loading screens and masks, shows the components of the
// running platform, keeps instance containers at the design aspect ratio,
// localises their labels, tracks the current menu and routes pointer,
// click and menu-action events through the navigation graph to the owner
// model of each instance.
//
// It also fades components in and out, slides one menu screen out while
// the next slides in, keeps the ratio bands beside the design ratio, runs
// the back key and the tablet click feedback, and plays at most one menu
// sound a frame.
//
// Member functions act on the running instance (the engine's "this"), so
// tests call them inside FlowModelHost::RunAs.

#include <string>

#include "SDK/OVXXSDK.h"

class HUDManagerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- instances ----
    // The instance name of a tag: the text before its first ".".
    OVXX::AIVariable getHUDName(const OVXX::AIVariable& sTag);
    // The owner model of the tag's instance; "" (and a warning) when none.
    OVXX::AIVariable getHUDAIModel(const OVXX::AIVariable& sTag);
    void setCurrentMenu(const OVXX::AIVariable& sMenu);
    void addHUDInstance(const OVXX::AIVariable& sName, const OVXX::AIVariable& sOwner, const OVXX::AIVariable& sFolder,
                        const OVXX::AIVariable& sPrefix);
    void destroyHUDInstance(const OVXX::AIVariable& sName);
    // Shows the children of "<prefix>.Container" named for the platform.
    void showPlatformComponents(const OVXX::AIVariable& sPrefix);
    void showPlatformChildren(const OVXX::AIVariable& sTag);
    // Rebuilds the ratio bands; true when bands were created.
    OVXX::AIVariable updateRatioBands(const OVXX::AIVariable& bBlackBands);

    // ---- texts ----
    // Localises every label under the container, recursively.
    void loadText(const OVXX::AIVariable& sContainerTag);
    // The text with its $name$ variables rewritten.
    OVXX::AIVariable replaceTextVariables(const OVXX::AIVariable& sText, const OVXX::AIVariable& sVariable,
                                          const OVXX::AIVariable& sValue);
    // Lowers the label's text height until its lines fit the label.
    void fitLabelText(const OVXX::AIVariable& hLabel);

    // ---- focus ----
    OVXX::AIVariable isPointerInput(const OVXX::AIVariable& nInput);
    // The highlighted (true) or normal look of the button and its label.
    void setButtonSelected(const OVXX::AIVariable& sTag, const OVXX::AIVariable& bSelected);
    // Tells the listeners about a new input type; nOldInput takes it.
    void checkInputChange(const OVXX::AIVariable& nInput);
    void showValidatedComponent(const OVXX::AIVariable& sTag);

    // ---- states ----
    int Fade_onEnter();
    int Fade_onLoop();
    int Fade_onLeave();
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int AnimationHUD_onEnter();
    int AnimationHUD_onLoop();
    int AnimationHUD_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onClearHUD(int argumentCount, const OVXX::AIVariable* arguments);
    int onGoToMenu(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartHUD(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterFrame(int argumentCount, const OVXX::AIVariable* arguments);
    int onFadeDarkMask(int argumentCount, const OVXX::AIVariable* arguments);
    int onKeyboardKeyUp(int argumentCount, const OVXX::AIVariable* arguments);
    int onReceiveAction(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddHUDInstance(int argumentCount, const OVXX::AIVariable* arguments);
    int onAnimateHUDMenu(int argumentCount, const OVXX::AIVariable* arguments);
    int onFadeHUDFromName(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateRatioBands(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetBands43Visible(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddMaskHUDInstance(int argumentCount, const OVXX::AIVariable* arguments);
    int onDestroyHUDInstance(int argumentCount, const OVXX::AIVariable* arguments);
    int onReceiveClickButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onReceiveEnterButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onReceiveLeaveButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddPreloadHUDObject(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitInGameComponents(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddLoadingHUDInstance(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddInputChangeListener(int argumentCount, const OVXX::AIVariable* arguments);
    int onRemovePreloadHUDObject(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeVisibleStateForHUD(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetSpecialCharacterInText(int argumentCount, const OVXX::AIVariable* arguments);
    int onForceListenersNotification(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddAlreadyCreatedHUDInstance(int argumentCount, const OVXX::AIVariable* arguments);
    int onReturnToNormalBackgroundColor(int argumentCount, const OVXX::AIVariable* arguments);
    int onCheckHasEnteredSelectedComponent(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // The platform word of the build: "PS3", "XBOX" or "PC".
    std::string platformWord();
    // Both walks stop below 32 levels of nesting, warning once.
    void loadTextLevel(const OVXX::AIVariable& hContainer, int depth, bool russianFonts, bool* warned);
    void showPlatformLevel(const OVXX::AIVariable& hComponent, const std::string& prefix, const std::string& word,
                           int depth, bool* warned);
    // Hides "<prefix>.Container" and sizes it to the design ratio.
    void placeContainer(const std::string& prefix, bool loading);
    // The owner has the handler (and the user the owner).
    bool ownerHandles(const OVXX::AIVariable& hUser, const std::string& owner, const char* handler);
    void queueClick(const OVXX::AIVariable& nInput, const std::string& button);
    // Halves the clicked button's background (and its clicked look's) for
    // 0.3 s, ending a running feedback first.
    void clickFeedback(const std::string& tag);
};
