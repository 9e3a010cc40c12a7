// HelpOptionAI: the help and options menu.
//
// [SECTION] Tables
// [SECTION] Back navigation and pointer handlers
// [SECTION] Click dispatch
// [SECTION] Help and options menu
// [SECTION] Not built yet

#include "menu/HelpOptionAI.h"

#include <cctype>
#include <set>
#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using model_helpers::Arg;
using OVXX::AIVariable;
using OVXX::B;
using OVXX::hud;
using OVXX::N;
using OVXX::S;
using OVXX::user;

// [SECTION] Tables

namespace {

using namespace model_helpers;

constexpr const char* kBack = "HUDMenuHelpOptions.Common_Button_Back_Idle_back";
constexpr const char* kContainer = "HUDMenuHelpOptions.Container";

int NotBuilt(const char* name) {
    static std::set<std::string> logged;
    if (logged.insert(name).second) {
        OVXX::log.message(S("[MENU] HelpOptionAI."), S(name), S(" is not built yet"));
    }
    return 0;
}

}  // namespace

const OVXX::StateDescriptor* HelpOptionAI::GetStates() {
    using M = HelpOptionAI;
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"ShowCredits", &OVXX::Thunk<M, &M::ShowCredits_onEnter>, &OVXX::Thunk<M, &M::ShowCredits_onLoop>,
         &OVXX::Thunk<M, &M::ShowCredits_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* HelpOptionAI::GetHandlers() {
    using M = HelpOptionAI;
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onCreditsEnd", &OVXX::Thunk<M, &M::onCreditsEnd>},
        {"onMenuAction", &OVXX::Thunk<M, &M::onMenuAction>},
        {"onEnterButton", &OVXX::Thunk<M, &M::onEnterButton>},
        {"onInitCredits", &OVXX::Thunk<M, &M::onInitCredits>},
        {"onLeaveButton", &OVXX::Thunk<M, &M::onLeaveButton>},
        {"onSaveSuccess", &OVXX::Thunk<M, &M::onSaveSuccess>},
        {"onClickedButton", &OVXX::Thunk<M, &M::onClickedButton>},
        {"onCreditsReadCSV", &OVXX::Thunk<M, &M::onCreditsReadCSV>},
        {"onSetBackNavigation", &OVXX::Thunk<M, &M::onSetBackNavigation>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* HelpOptionAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bIsWriting", kBoolean},
                                                              {"nPositionY", kNumber},
                                                              {"tCreditsText", kTable},
                                                              {"tCreditsType", kTable},
                                                              {"xCreditsFile", kXml},
                                                              {"nCreditsSpeed", kNumber},
                                                              {"sContainerBack", kString},
                                                              {"sCurrentLanguage", kString},
                                                              {"tCreditsPoolLabel", kTable},
                                                              {"bLanguageHasChanged", kBoolean},
                                                              {"tChosenInstructions", kTable},
                                                              {"nCreditsLetterSpacing", kNumber},
                                                              {"htCreditsLabelSettings", kHashtable},
                                                              {"tCurrentTagCompControl", kTable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(HelpOptionAI)

int HelpOptionAI::idle_onEnter() {
    return 0;
}
int HelpOptionAI::idle_onLoop() {
    return 0;
}
int HelpOptionAI::idle_onLeave() {
    return 0;
}

// [SECTION] Back navigation and pointer handlers

namespace {

std::string Text(const AIVariable& value) {
    return value.type == AIVariable::kTypeString && value.ToString() != nullptr ? value.ToString() : "";
}

AIVariable T(const std::string& text) {
    const char* pooled = AIVariable::StringPoolCopy(text.c_str());
    return S(pooled != nullptr ? pooled : "");
}

bool Has(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

std::string Replace(const std::string& text, const char* from, const char* to) {
    return Text(OVXX::string.replace(T(text), S(from), S(to)));
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    for (size_t i = 0; prefix[i] != '\0'; ++i) {
        if (i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool HelpOptionAI::tablet() {
    return peltoSave::getSessionBool(peltoSave::getSessionDictionary(S("RunningVariables")), S("bTabletMode")).IsTrue();
}

void HelpOptionAI::animate(const char* to, float way, float direction) {
    user.sendEvent(GetLinkedUser(), S("HUDManagerAI"), S("onAnimateHUDMenu"), S(kContainer), T(to), N(way),
                   N(direction));
}

// (sHUDName, sButtonName)
int HelpOptionAI::onSetBackNavigation(int count, const AIVariable* arguments) {
    const std::string hudName = Text(Arg(count, arguments, 0));
    const std::string button = Text(Arg(count, arguments, 1));
    SetVariable(S("sContainerBack"), T(hudName + ".Container"));
    const AIVariable target =
        T(std::string("SpecificTreatmentClickAndHighlight;") + kBack + ";" + hudName + "." + button);
    peltoHud::graphNavigationSetNextButton(S(kBack), S("validate"), target);
    static constexpr const char* kButtons[] = {
        "HUDMenuHelpOptions.MenuHelpOptions_Button_Settings_Idle_settings",
        "HUDMenuHelpOptions.MenuHelpOptions_Button_HowToPlay_Idle_how_to_play",
        "HUDMenuHelpOptions.MenuHelpOptions_Button_Controls_Idle_controls",
        "HUDMenuHelpOptions.Common_Button_Text_Idle_XBOXchange_profile_change_profile",
        "HUDMenuHelpOptions.Common_Button_Text_Idle_XBOXstatistics_statistics",
        "HUDMenuHelpOptions.Common_Button_Text_Idle_XBOXcredits_credits",
        kBack};
    for (const char* b : kButtons) {
        peltoHud::graphNavigationSetNextButton(S(b), S("back"), target);
    }
    return 0;
}

// (ignored, sButtonName)
int HelpOptionAI::onEnterButton(int count, const AIVariable* arguments) {
    if (tablet()) {
        return 0;
    }
    const std::string button = Text(Arg(count, arguments, 1));
    if (Has(button, "MiddleArrow")) {
        setArrowButtonSelected(T(Replace(button, "Middle", "Right")), B(true));
        setArrowButtonSelected(T(Replace(button, "Middle", "Left")), B(true));
    } else if (Has(button, "MenuHowToPlay_Button")) {
        showInstructions(T(button));
    } else if (Has(button, "MenuControls") && !Has(button, "Back")) {
        showControls(OVXX::kNil, B(false));
        showControls(T(button), B(true));
    }
    return 0;
}

// (ignored, sButtonName)
int HelpOptionAI::onLeaveButton(int count, const AIVariable* arguments) {
    const std::string button = Text(Arg(count, arguments, 1));
    if (Has(button, "MiddleArrow")) {
        setArrowButtonSelected(T(Replace(button, "Middle", "Right")), B(false));
        setArrowButtonSelected(T(Replace(button, "Middle", "Left")), B(false));
    }
    return 0;
}

void HelpOptionAI::setArrowButtonSelected(const AIVariable& sButtonName, const AIVariable& bSelected) {
    const AIVariable hUser = GetLinkedUser();
    const std::string button = Text(sButtonName);
    const std::string selected = Replace(button, "Idle", "Selected");
    const bool on = bSelected.IsTrue();
    const auto pair = [&](const std::string& idleTag, const std::string& selectedTag) {
        const AIVariable idle = hud.getComponent(hUser, T(idleTag));
        const AIVariable chosen = hud.getComponent(hUser, T(selectedTag));
        if (idle.type != AIVariable::kTypeNil && chosen.type != AIVariable::kTypeNil) {
            hud.setComponentVisible(idle, B(!on));
            hud.setComponentVisible(chosen, B(on));
        }
    };
    pair(button, selected);
    pair(Replace(button, "Button", "Label"), Replace(selected, "Button", "Label"));
}

int HelpOptionAI::onMenuAction(int, const AIVariable*) {
    return 0;
}

// [SECTION] Click dispatch

// (nInputType, sButtonName)
int HelpOptionAI::onClickedButton(int count, const AIVariable* arguments) {
    const AIVariable name = Arg(count, arguments, 1);
    const std::string button = Text(name);
    if (Has(button, "HUDMenuSettings")) {
        clickSettingsMenu(T(button));
    } else if (Has(button, "MenuHowToPlayTablet.CommonTablet02_Button") ||
               Has(button, "MenuHowToPlay.MenuHowToPlay_Button")) {
        showInstructions(T(button));
    } else if (Has(button, "helpFacebook")) {
        openHelpPage();
    } else if (Has(button, "HUDMenuHelpOptions")) {
        clickHelpOptionsMenu(T(button));
    } else if (Has(button, "CommonTablet02_Button_Tablet")) {
        showControls(T(button), OVXX::kNil);
    } else if (Has(button, "HUDMenuControls")) {
        clickControlsMenu(T(button));
    } else if (Has(button, "HUDMenuHowToPlay")) {
        clickHowToPlayMenu(T(button));
    } else if (Has(button, "HUDMenuStatistics")) {
        clickStatisticsMenu(T(button));
    } else if (Has(button, "HUDMenuCredits")) {
        clickCreditsMenu(T(button));
    } else {
        OVXX::log.warning(S("[HUD] : No treatment for button "), T(button));
    }
    return 0;
}

// The help page's address is settings data: only a web address is opened.
void HelpOptionAI::openHelpPage() {
    const AIVariable url =
        peltoSave::getSessionString(peltoSave::getSessionDictionary(S("SocialURL")), S("sHelpFacebook"));
    if (!url.IsTrue()) {
        return;
    }
    const std::string address = Text(url);
    if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://")) {
        OVXX::log.warning(S("[HUD] HelpOptionAI: the help page address is not a web address, ignored: "), T(address));
        return;
    }
    OVXX::system.openURL(T(address), S(""));
}

// [SECTION] Help and options menu

void HelpOptionAI::clickHelpOptionsMenu(const AIVariable& sButtonName) {
    const std::string button = Text(sButtonName);
    const auto credits = [&] {
        startCredits();
        user.postEvent(GetLinkedUser(), N(0.3f), S("HUDManagerAI"), S("onSetBands43Visible"), B(false));
        animate("HUDMenuCredits.Container", -1.0f, 1.0f);
    };
    if (tablet()) {
        if (Has(button, "Settings")) {
            initSettingsMenu();
            animate("HUDMenuSettings.Container", 1.0f, 1.0f);
        } else if (Has(button, "Controls")) {
            showControls(S("HUDMenuControls.MenuControlsTablet_Button_Tablet01_Idle"), OVXX::kNil);
            animate("HUDMenuControls.Container", -1.0f, 1.0f);
        } else if (Has(button, "HowToPlay")) {
            showInstructions(S("HUDMenuHowToPlay.CommonTablet02_Button_Objective_Idle"));
            animate("HUDMenuHowToPlay.Container", -1.0f, 0.0f);
        } else if (Has(button, "statistics")) {
            initStatistics();
            animate("HUDMenuStatistics.Container", 1.0f, 0.0f);
        } else if (Has(button, "credits")) {
            credits();
        } else if (Has(button, "Button_Back_Idle")) {
            user.sendEvent(GetLinkedUser(), S("MainMenuAI"), S("onUpdateRecommandedPack"));
            animate("HUDMenuMain.Container", -1.0f, 0.0f);
        }
        return;
    }
    if (Has(button, "MenuHelpOptions_Button_Settings")) {
        OVXX::log.message(S("[HUD] Initializing settings"));
        initSettingsMenu();
        OVXX::log.message(S("[HUD] End of initialization, sending event onAnimateHUDMenu to HUDManagerAI"));
        animate("HUDMenuSettings.Container", 1.0f, 1.0f);
    } else if (Has(button, "MenuHelpOptions_Button_Controls")) {
        const float os = korvaGame::getOSType().ToNumber();
        const char* word = os == 13.0f ? "PS3" : (os == 1.0f || os == 2.0f || os == 3.0f) ? "PC" : "XBOX";
        animate((std::string("HUDMenuControls") + word + ".Container").c_str(), -1.0f, 1.0f);
    } else if (Has(button, "MenuHelpOptions_Button_HowToPlay")) {
        animate("HUDMenuHowToPlay.Container", -1.0f, 0.0f);
    } else if (Has(button, "statistics")) {
        OVXX::log.message(S("[HUD] Initializing statistics"));
        initStatistics();
        OVXX::log.message(S("[HUD] End of initialization, sending event onAnimateHUDMenu to HUDManagerAI"));
        animate("HUDMenuStatistics.Container", 1.0f, 0.0f);
    } else if (Has(button, "credits")) {
        credits();
    } else if (Has(button, "change_profile")) {
        return;
    } else if (Has(button, "Button_Back_Idle")) {
        animate(Text(GetVariable(S("sContainerBack"))).c_str(), -1.0f, 0.0f);
    }
}

// [SECTION] Not built yet

int HelpOptionAI::ShowCredits_onEnter() {
    return 0;
}
int HelpOptionAI::ShowCredits_onLoop() {
    return NotBuilt("ShowCredits_onLoop");
}
int HelpOptionAI::ShowCredits_onLeave() {
    return NotBuilt("ShowCredits_onLeave");
}
int HelpOptionAI::onCreditsEnd(int, const AIVariable*) {
    return NotBuilt("onCreditsEnd");
}
int HelpOptionAI::onInitCredits(int, const AIVariable*) {
    return NotBuilt("onInitCredits");
}
int HelpOptionAI::onSaveSuccess(int, const AIVariable*) {
    return NotBuilt("onSaveSuccess");
}
int HelpOptionAI::onCreditsReadCSV(int, const AIVariable*) {
    return NotBuilt("onCreditsReadCSV");
}
void HelpOptionAI::clickSettingsMenu(const AIVariable&) {
    NotBuilt("clickSettingsMenu");
}
void HelpOptionAI::initSettingsMenu() {
    NotBuilt("initSettingsMenu");
}
void HelpOptionAI::showControls(const AIVariable&, const AIVariable&) {
    NotBuilt("showControls");
}
void HelpOptionAI::clickControlsMenu(const AIVariable&) {
    NotBuilt("clickControlsMenu");
}
void HelpOptionAI::showInstructions(const AIVariable&) {
    NotBuilt("showInstructions");
}
void HelpOptionAI::clickHowToPlayMenu(const AIVariable&) {
    NotBuilt("clickHowToPlayMenu");
}
void HelpOptionAI::initStatistics() {
    NotBuilt("initStatistics");
}
void HelpOptionAI::clickStatisticsMenu(const AIVariable&) {
    NotBuilt("clickStatisticsMenu");
}
void HelpOptionAI::startCredits() {
    NotBuilt("startCredits");
}
void HelpOptionAI::clickCreditsMenu(const AIVariable&) {
    NotBuilt("clickCreditsMenu");
}
