#pragma once

// HelpOptionAI: the help and options menu and the dispatch to its
// sub-screens (settings, controls, how to play, statistics, credits). It
// never shows whole screens itself: it asks HUDManagerAI to animate from
// one screen container to the next and prepares the one it opens.
//
// The credits are read from the "Credits" resource when the menus are set
// up and scroll in state ShowCredits; the model is idle otherwise.
//
// Model functions act on the running instance, so tests call them inside
// FlowModelHost::RunAs.

#include <string>

#include "SDK/OVXXSDK.h"

class HelpOptionAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int ShowCredits_onEnter();
    int ShowCredits_onLoop();
    int ShowCredits_onLeave();

    int onCreditsEnd(int argumentCount, const OVXX::AIVariable* arguments);
    int onMenuAction(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitCredits(int argumentCount, const OVXX::AIVariable* arguments);
    int onLeaveButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onSaveSuccess(int argumentCount, const OVXX::AIVariable* arguments);
    int onClickedButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onCreditsReadCSV(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetBackNavigation(int argumentCount, const OVXX::AIVariable* arguments);

    void clickHelpOptionsMenu(const OVXX::AIVariable& sButtonName);
    // The selected or idle look of one arrow button and its label; a pair
    // is switched only when both of its components exist.
    void setArrowButtonSelected(const OVXX::AIVariable& sButtonName, const OVXX::AIVariable& bSelected);

    // The sub-screens.
    void clickSettingsMenu(const OVXX::AIVariable& sButtonName);
    void initSettingsMenu();
    void showLanguageFlag(const OVXX::AIVariable& sLanguage);
    void showControls(const OVXX::AIVariable& sButtonName, const OVXX::AIVariable& bShow);
    void clickControlsMenu(const OVXX::AIVariable& sButtonName);
    void showInstructions(const OVXX::AIVariable& sButtonName);
    void clickHowToPlayMenu(const OVXX::AIVariable& sButtonName);
    void initStatistics();
    void clickStatisticsMenu(const OVXX::AIVariable& sButtonName);
    void startCredits();
    void scrollCredits(const OVXX::AIVariable& nFrameTime);
    void clickCreditsMenu(const OVXX::AIVariable& sButtonName);
    // At most 1000 entries of 1024 bytes; an unreadable resource gives none.
    void readCreditsFile();
    // One label per entry, an earlier set-up's labels destroyed first.
    void buildCreditsLabels();

private:
    bool tablet();
    void animate(const char* to, float way, float direction);
    void slide(const std::string& from, const char* to, float way, float direction);
    OVXX::AIVariable component(const std::string& tag);
    // Shows or hides a component; nothing when it is nil.
    void show(const OVXX::AIVariable& c, bool visible);
    float graphicConfigCount();
    void showQuality(float n, float count);
    void setLabels(const std::string& idle, const std::string& selected, const OVXX::AIVariable& text);
    void setTipsLabels(const OVXX::AIVariable& text);
    void set3DLabels(const OVXX::AIVariable& text);
    void setVibrationLabels(const OVXX::AIVariable& text);
    float stepBar(const std::string& tag, bool left);
    void stepLanguage(bool left);
    float creditsSpeed();
    void backToHelpMenu();
    void openHelpPage();
};
