// HelpOptionAI: the help and options menu.
//
// [SECTION] Tables
// [SECTION] Back navigation and pointer handlers
// [SECTION] Click dispatch
// [SECTION] Help and options menu
// [SECTION] Controls and how to play
// [SECTION] Statistics
// [SECTION] Settings
// [SECTION] Credits

#include "menu/HelpOptionAI.h"

#include <algorithm>
#include <cctype>
#include <cmath>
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

// Serves twice in onSetBackNavigation: as a source button, and as the middle part of the target
// text.
constexpr const char* kBack = "HUDMenuHelpOptions.Common_Button_Back_Idle_back";
constexpr const char* kContainer = "HUDMenuHelpOptions.Container";

}  // namespace

const OVXX::StateDescriptor* HelpOptionAI::GetStates() {
    using M = HelpOptionAI;
    // ShowCredits is the state that does work, as its loop scrolls the credits once per call. The
    // idle functions do nothing, so a change to idle is how the scrolling is stopped.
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
    // Two of these names are also written out further down: onInitCredits sends onCreditsReadCSV
    // to this model itself, and the Back click in the settings hands onSaveSuccess to SaveAI as
    // the handler to call. A new name here has to be repeated there.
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
    // Several of these carry data between handlers. sContainerBack is the menu that opened this
    // one; tCurrentTagCompControl and tChosenInstructions list what is visible now, so that the
    // next choice can hide it; tCreditsText and tCreditsType run in parallel, one entry each per
    // credits line; tCreditsPoolLabel holds the names of the labels that were created.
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

// Any value that is not a string, a number included, gives an empty text, so callers test for
// empty instead of checking for nil first.
std::string Text(const AIVariable& value) {
    return value.type == AIVariable::kTypeString && value.ToString() != nullptr ? value.ToString() : "";
}

// The text is copied into the engine's string pool, so the value does not point into a std::string
// that may be destroyed before the value is used. A failed copy gives an empty text.
AIVariable T(const std::string& text) {
    const char* pooled = AIVariable::StringPoolCopy(text.c_str());
    return S(pooled != nullptr ? pooled : "");
}

// The search takes case into account and finds the word anywhere in the text. Button names rely on
// this: "statistics" does not match "Statistics".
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

// Read from the session at each call and kept in no member, so a change of bTabletMode counts from
// the next question on.
bool HelpOptionAI::tablet() {
    return peltoSave::getSessionBool(peltoSave::getSessionDictionary(S("RunningVariables")), S("bTabletMode")).IsTrue();
}

// The origin is fixed to this menu's container; slide() is the form for moves that start on
// another screen.
void HelpOptionAI::animate(const char* to, float way, float direction) {
    user.sendEvent(GetLinkedUser(), S("HUDManagerAI"), S("onAnimateHUDMenu"), S(kContainer), T(to), N(way),
                   N(direction));
}

// (sHUDName, sButtonName)
int HelpOptionAI::onSetBackNavigation(int count, const AIVariable* arguments) {
    const std::string hudName = Text(Arg(count, arguments, 0));
    const std::string button = Text(Arg(count, arguments, 1));
    // With "HUDMenuMain" this stores "HUDMenuMain.Container". The Back click outside tablet mode
    // returns there, and initSettingsMenu looks for "Main" in it to decide whether the language
    // may be changed.
    SetVariable(S("sContainerBack"), T(hudName + ".Container"));
    // One text in three parts divided by semicolons: a keyword, the back button, and the button to
    // return to on the menu that opened this one.
    const AIVariable target =
        T(std::string("SpecificTreatmentClickAndHighlight;") + kBack + ";" + hudName + "." + button);
    // The back button gets the target for "validate" here and for "back" in the loop below, where
    // it is the last entry. The other buttons get it for "back" alone, so their "validate" link is
    // left as it is.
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
    // On a tablet, entering a button changes nothing; pages are switched by clicks, through
    // onClickedButton.
    if (tablet()) {
        return 0;
    }
    const std::string button = Text(Arg(count, arguments, 1));
    // The middle button stands for both arrows of its row. Replacing Middle in its name with Right
    // and then Left gives the two arrows to light up.
    if (Has(button, "MiddleArrow")) {
        setArrowButtonSelected(T(Replace(button, "Middle", "Right")), B(true));
        setArrowButtonSelected(T(Replace(button, "Middle", "Left")), B(true));
    } else if (Has(button, "MenuHowToPlay_Button")) {
        showInstructions(T(button));
    } else if (Has(button, "MenuControls") && !Has(button, "Back")) {
        // The call with false hides what tCurrentTagCompControl lists and clears it, then the call
        // with true adds and shows the new pictures. In the other order, or without the first
        // call, the pictures of the last device would be mixed with the new ones.
        showControls(OVXX::kNil, B(false));
        showControls(T(button), B(true));
    }
    return 0;
}

// (ignored, sButtonName)
int HelpOptionAI::onLeaveButton(int count, const AIVariable* arguments) {
    const std::string button = Text(Arg(count, arguments, 1));
    // Just the arrows are put back when the pointer leaves. Instructions and control pictures stay
    // up until another button is entered, which hides them.
    if (Has(button, "MiddleArrow")) {
        setArrowButtonSelected(T(Replace(button, "Middle", "Right")), B(false));
        setArrowButtonSelected(T(Replace(button, "Middle", "Left")), B(false));
    }
    return 0;
}

// The highlight is a swap between two ready-made components, one with Idle in its name and one
// with Selected. A button ending in LeftArrow_Idle_Music is paired with the one ending in
// LeftArrow_Selected_Music, and the same is done for the two names in which Button is replaced by
// Label.
void HelpOptionAI::setArrowButtonSelected(const AIVariable& sButtonName, const AIVariable& bSelected) {
    const AIVariable hUser = GetLinkedUser();
    const std::string button = Text(sButtonName);
    const std::string selected = Replace(button, "Idle", "Selected");
    const bool on = bSelected.IsTrue();
    const auto pair = [&](const std::string& idleTag, const std::string& selectedTag) {
        const AIVariable idle = hud.getComponent(hUser, T(idleTag));
        const AIVariable chosen = hud.getComponent(hUser, T(selectedTag));
        // A pair is switched when both halves exist and is left alone otherwise; hiding the idle
        // half without a selected one would leave a gap on the screen.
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
    // The order of these tests matters, as each one is a plain search in the full name. Topic
    // buttons of the how-to-play screen also contain HUDMenuHowToPlay, so with that test first
    // they would reach clickHowToPlayMenu, which reacts to Back alone. For the same reason the
    // tablet page buttons are tested before HUDMenuControls.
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
        // The second argument is nil because the tablet branch of showControls does not read it.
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
        // Both layouts use this sequence. The container is put back to its start position before
        // the screen slides in, and the event for the bands is posted with a delay of 0.3 while
        // the slide is sent at once.
        startCredits();
        user.postEvent(GetLinkedUser(), N(0.3f), S("HUDManagerAI"), S("onSetBands43Visible"), B(false));
        animate("HUDMenuCredits.Container", -1.0f, 1.0f);
    };
    if (tablet()) {
        if (Has(button, "Settings")) {
            // In this branch a target screen is filled first and slid in afterwards, here and for
            // the controls, the instructions and the statistics, so the player does not see old
            // values arrive.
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
        // Goes back to the menu that onSetBackNavigation named last. On a tablet the same button
        // leads to the main menu.
        animate(Text(GetVariable(S("sContainerBack"))).c_str(), -1.0f, 0.0f);
    }
}

// [SECTION] Controls and how to play

namespace {

// The device buttons of the controls screen and the pictures each shows.
struct DeviceRow {
    // Searched for inside the name of the entered button.
    const char* button;
    // Component names without the screen's prefix; a null fills the second place for a device with
    // one picture.
    const char* shown[2];
};
constexpr DeviceRow kDevices[] = {
    {"Pad1", {"Pad1_Controls", nullptr}},       {"Pad2", {"Pad2", "Pad2_Controls"}},
    {"Pad3", {"Pad3", "Pad3_Controls"}},        {"Kinect1", {"Kinect_Controls1", nullptr}},
    {"Kinect2", {"Kinect_Controls2", nullptr}}, {"Kinect3", {"Kinect_Controls3", nullptr}},
    {"Move1", {"Move1_Controls", nullptr}},     {"Move2", {"Move2_Controls", nullptr}},
    {"Move3", {"Move3_Controls", nullptr}},
};

// "PS3" on OS type 13, "XBOX" on 5, otherwise "PC".
const char* CommonWord() {
    const float os = korvaGame::getOSType().ToNumber();
    return os == 13.0f ? "PS3" : os == 5.0f ? "XBOX" : "PC";
}

constexpr const char* kHowToPlay = "HUDMenuHowToPlay.";
// Upper limit, in bytes, for the topic word that showInstructions cuts out of a button's name.
constexpr size_t kTopicLength = 30;

}  // namespace

AIVariable HelpOptionAI::component(const std::string& tag) {
    return hud.getComponent(GetLinkedUser(), T(tag));
}

// A nil component is passed over, so callers may hand in the result of a lookup unchecked. Where
// they check first, it is to keep two components in step.
void HelpOptionAI::show(const AIVariable& c, bool visible) {
    if (c.type != AIVariable::kTypeNil) {
        hud.setComponentVisible(c, B(visible));
    }
}

void HelpOptionAI::slide(const std::string& from, const char* to, float way, float direction) {
    user.sendEvent(GetLinkedUser(), S("HUDManagerAI"), S("onAnimateHUDMenu"), T(from), S(to), N(way), N(direction));
}

// tCurrentTagCompControl remembers what is visible. On a tablet it holds one page number, and a
// single call hides the old page and shows the new one. Elsewhere it holds component names, and
// bShow chooses between adding and showing pictures or hiding and forgetting them.
void HelpOptionAI::showControls(const AIVariable& sButtonName, const AIVariable& bShow) {
    const AIVariable shown = GetVariable(S("tCurrentTagCompControl"));
    const std::string button = Text(sButtonName);
    if (tablet()) {
        const auto page = [&](const std::string& nn) { return component("HUDMenuControls.Tablet_Controls" + nn); };
        const auto look = [&](const std::string& nn) {
            return component("HUDMenuControls.CommonTablet02_Button_Tablet" + nn + "_Validated");
        };
        // The old page is hidden before the button's name is examined, so a name without
        // "Button_Tablet" closes the page and opens none.
        if (OVXX::table.getSize(shown).ToNumber() > 0.0f) {
            const std::string previous = Text(OVXX::table.getAt(shown, N(0)));
            const AIVariable p = page(previous);
            const AIVariable l = look(previous);
            if (p.type != AIVariable::kTypeNil && l.type != AIVariable::kTypeNil) {
                show(p, false);
                show(l, false);
            }
            OVXX::table.empty(shown);
        }
        const size_t at = button.find("Button_Tablet");
        if (at == std::string::npos) {
            return;
        }
        // The two characters after "Button_Tablet" are the page number.
        // "HUDMenuControls.MenuControlsTablet_Button_Tablet01_Idle" gives "01", which leads to
        // Tablet_Controls01 and CommonTablet02_Button_Tablet01_Validated.
        const std::string nn = button.substr(at + std::string("Button_Tablet").size(), 2);
        const AIVariable p = page(nn);
        const AIVariable l = look(nn);
        // Page and button highlight are shown and remembered together. If either is missing the
        // table stays empty, and the next call has nothing to hide.
        if (p.type != AIVariable::kTypeNil && l.type != AIVariable::kTypeNil) {
            show(l, true);
            show(p, true);
            OVXX::table.add(shown, T(nn));
        }
        return;
    }
    const std::string prefix = std::string("HUDMenuControls") + CommonWord() + ".";
    const bool on = bShow.IsTrue();
    if (on) {
        for (const DeviceRow& row : kDevices) {
            // The search stops at the first row whose word is in the name: a button with Pad2 adds
            // Pad2 and Pad2_Controls. A button that fits no row adds nothing.
            if (Has(button, row.button)) {
                for (const char* name : row.shown) {
                    if (name != nullptr) {
                        OVXX::table.add(shown, S(name));
                    }
                }
                break;
            }
        }
    }
    const int count = SaturateCast<int>(OVXX::table.getSize(shown).ToNumber());
    for (int i = 0; i < count; ++i) {
        show(component(prefix + Text(OVXX::table.getAt(shown, N(static_cast<float>(i))))), on);
    }
    // Cleared after the loop, because the loop needs the stored names to find what it has to hide.
    if (!on) {
        OVXX::table.empty(shown);
    }
}

void HelpOptionAI::clickControlsMenu(const AIVariable& sButtonName) {
    if (!Has(Text(sButtonName), "Back")) {
        return;
    }
    // Outside tablet mode each platform word has its own controls screen, so the origin is built
    // from it: PS3 gives HUDMenuControlsPS3.Container.
    const std::string from = tablet() ? std::string("HUDMenuControls.Container")
                                      : std::string("HUDMenuControls") + CommonWord() + ".Container";
    slide(from, kContainer, 1.0f, 1.0f);
}

// Derives a topic from the button's name, hides the previous topic listed in tChosenInstructions,
// and then shows the new container and sets its title and detail texts. The button name is the
// sole source, so component names and text keys have to follow its pattern.
void HelpOptionAI::showInstructions(const AIVariable& sButtonName) {
    const bool onTablet = tablet();
    const AIVariable chosen = GetVariable(S("tChosenInstructions"));
    std::string n = Text(sButtonName);
    if (onTablet) {
        // On a tablet "HUDMenuHowToPlay.CommonTablet02_Button_Objective_Idle" becomes
        // "HUDMenuHowToPlay.CommonTablet02_Objective" once _Idle is cut as well. The word is then
        // "Objective", and n ends up as
        // "HUDMenuHowToPlay.CommonTablet02_Container_BGTextObjective".
        n = Replace(Replace(n, "Button_", ""), "MenuHowToPlayTablet.", "MenuHowToPlay.");
    } else {
        n = Replace(n, "Button", "Container");
    }
    n = Replace(n, "_Idle", "");
    size_t at = n.find('_');
    if (!onTablet && at != std::string::npos) {
        // Outside tablet mode the name still has its Container part, as in
        // "MenuHowToPlay_Container_Objective", so the topic starts after the second underscore and
        // not after the first.
        at = n.find('_', at + 1);
    }
    const std::string word = at == std::string::npos ? "" : n.substr(at + 1, kTopicLength);
    // A name without a topic part ends here, before anything visible has changed.
    if (word.empty()) {
        return;
    }
    const std::string background = std::string(onTablet ? "Container_" : "") + "BGText" + word;
    n = Replace(n, word.c_str(), background.c_str());

    const auto lookOf = [&](const std::string& name) {
        return std::string(kHowToPlay) + (onTablet ? "CommonTablet02_Button_" : "MenuHowToPlay_Button_") + name +
               "_Validated";
    };
    while (OVXX::table.getSize(chosen).ToNumber() > 0.0f) {
        const std::string x = Text(OVXX::table.getAt(chosen, N(0)));
        const AIVariable h = component(x);
        const AIVariable look = component(lookOf(Replace(x, kHowToPlay, "")));
        if (h.type != AIVariable::kTypeNil && (!onTablet || look.type != AIVariable::kTypeNil)) {
            show(h, false);
            show(look, false);
        }
        // Removed from the front whether or not its component was found. Without that the table
        // would not shrink, and the loop would not end on a missing component.
        OVXX::table.removeAt(chosen, N(0));
    }

    if (onTablet) {
        const AIVariable c = component(n);
        if (c.type != AIVariable::kTypeNil) {
            show(c, true);
            OVXX::table.add(chosen, T(n));
        }
    } else {
        show(component("HUDMenuHowToPlay.Common_Container_BGTextBackground"), true);
    }

    const std::string suffix = onTablet ? "Tablet" : "";
    const std::string topic = Text(OVXX::string.lower(T(word)));
    const AIVariable title = component(std::string(kHowToPlay) + "MenuHowToPlay" + suffix + "_Label_Title");
    if (title.type != AIVariable::kTypeNil) {
        hud.setLabelText(title, peltoTools::getLocalizedText(T("lbl_" + topic)));
    }
    // The topic is in lower case for the text keys and gets its first letter raised for component
    // names: "Objective" gives the key lbl_objective and the name Objective. The word is not empty
    // at this point, so taking its first letter and the rest is valid.
    const std::string topicName = Text(OVXX::string.upper(T(topic.substr(0, 1)))) + topic.substr(1);

    const AIVariable container = component(kHowToPlay + topicName);
    const AIVariable look = component(lookOf(topicName));
    if (container.type != AIVariable::kTypeNil && (!onTablet || look.type != AIVariable::kTypeNil)) {
        show(look, true);
        show(container, true);
        // Remembered with the screen's prefix, which the hiding loop strips again to build the
        // name of the matching highlight.
        OVXX::table.add(chosen, T(kHowToPlay + topicName));
    }
    for (int k = 1; k <= 3; ++k) {
        // The component number has two digits and the text key has one, so the first detail pairs
        // a label ending in _Label_Objective_01 with lbl_objective_detail1. Labels that do not
        // exist are skipped, so a topic may have fewer than three.
        const AIVariable label = component(std::string(kHowToPlay) + "MenuHowToPlay" + suffix + "_Label_" + topicName +
                                           "_" + Text(OVXX::string.format(S("%.2d"), N(static_cast<float>(k)))));
        if (label.type != AIVariable::kTypeNil) {
            hud.setLabelText(label, peltoTools::getLocalizedText(T("lbl_" + topic + "_detail" + std::to_string(k))));
        }
    }
    // This is the same label the loop reaches with k = 3 for Fury, so it has to come after the
    // loop for its text to be the one that stays.
    if (onTablet && Has(topicName, "Fury")) {
        const AIVariable fury = component("HUDMenuHowToPlay.MenuHowToPlayTablet_Label_Fury_03");
        if (fury.type != AIVariable::kTypeNil) {
            hud.setLabelText(fury, peltoTools::getLocalizedText(S("touch_tip_06")));
        }
    }
}

void HelpOptionAI::clickHowToPlayMenu(const AIVariable& sButtonName) {
    if (Has(Text(sButtonName), "Back")) {
        slide("HUDMenuHowToPlay.Container", kContainer, 1.0f, tablet() ? 0.0f : 1.0f);
    }
}

// [SECTION] Statistics

void HelpOptionAI::initStatistics() {
    const AIVariable stats = peltoSave::getStoredDictionary(S("GlobalStats"));
    const auto read = [&](const char* key) { return peltoSave::getStoredNumber(stats, S(key)); };
    const AIVariable score = read("nBestScore");
    const AIVariable workers = read("nTotalWorkerKilled");
    const AIVariable priests = read("nTotalPriestKilled");
    const AIVariable boats = read("nTotalBoatKilled");
    const AIVariable towers = read("nTotalTowerKilled");
    const AIVariable longest = read("nLongestGame");
    std::string minutes;
    std::string seconds;
    if (longest.type != AIVariable::kTypeNil) {
        // The length is stored in seconds: 754 gives 754 / 60 rounded down, 12, and 754 mod 60,
        // 34, shown as 12:34. The padding turns 65 into 01:05. There is no hour part, so the
        // minutes simply run past 59.
        minutes = Text(OVXX::string.format(S("%02d"), OVXX::math.floor(N(longest.ToNumber() / 60.0f))));
        seconds = Text(OVXX::string.format(S("%02d"), OVXX::math.floor(OVXX::math.mod(longest, N(60)))));
    } else {
        OVXX::log.warning(S("[Save] nLongestGame invalid !!"));
    }
    for (const AIVariable* value : {&score, &priests, &boats, &towers, &longest}) {
        if (value->type == AIVariable::kTypeNil) {
            OVXX::log.warning(S("[Save] loading stat not ok, abort"));
            return;
        }
    }
    OVXX::log.message(S("[Save] loading stat ok"));
    const std::string prefix = std::string("HUDMenuStatistics.MenuStatistics") + (tablet() ? "Tablet" : "");
    const char* suffixes[] = {"_Label_Priest", "_Label_Score", "_Label_Ship",
                              "_Label_Time",   "_Label_Tower", "_Label_Worker"};
    // The positions follow the suffix list: priest 0, score 1, ship 2, time 3, tower 4, worker 5.
    // The calls below address the labels by these numbers, and they write either all six or none.
    AIVariable labels[6];
    bool all = true;
    for (int i = 0; i < 6; ++i) {
        labels[i] = component(prefix + suffixes[i]);
        all = all && labels[i].type != AIVariable::kTypeNil;
    }
    if (all) {
        // Turns nil into an empty text. The worker count can still be nil here, as the check above
        // does not stop on it.
        const auto plain = [](const AIVariable& v) { return T(v.type == AIVariable::kTypeNil ? "" : v.ToString()); };
        hud.setLabelText(labels[0], plain(priests));
        hud.setLabelText(labels[1], OVXX::string.format(S("%d"), score));
        hud.setLabelText(labels[2], plain(boats));
        hud.setLabelText(labels[3], T(minutes + ":" + seconds));
        hud.setLabelText(labels[4], plain(towers));
        hud.setLabelText(labels[5], plain(workers));
    } else {
        OVXX::log.warning(S("One component of statistics menu haven't been initialized correctly"));
    }
    OVXX::log.message(S("init stats finished "));
}

void HelpOptionAI::clickStatisticsMenu(const AIVariable& sButtonName) {
    if (!Has(Text(sButtonName), "Button_Back")) {
        return;
    }
    if (tablet()) {
        slide("HUDMenuStatistics.Container", kContainer, -1.0f, 0.0f);
    } else {
        slide("HUDMenuStatistics.Container", kContainer, 1.0f, 1.0f);
    }
}

// [SECTION] Settings

namespace {

constexpr const char* kSettings = "HUDMenuSettings.";
// Bars run from 0 to 255, so 17 steps of 15 lead from empty to full.
constexpr float kVolumeStep = 15.0f;

AIVariable Configuration() {
    return peltoSave::getStoredDictionary(S("Configuration"));
}

bool VersionFlag(const char* flag) {
    return peltoSave::getSessionBool(peltoSave::getSessionDictionary(S("Version")), S(flag)).IsTrue();
}

bool StoredBool(const char* key) {
    return peltoSave::getStoredBool(Configuration(), S(key)).IsTrue();
}

// A stored number, floored, within [low, high]; low when it is missing or
// not a number.
float StoredNumber(const char* key, float low, float high, bool floor) {
    const AIVariable value = peltoSave::getStoredNumber(Configuration(), S(key));
    float n = value.type == AIVariable::kTypeNumber ? value.GetNumber() : low;
    // This test has to come before the limits: comparisons with NaN are false, so NaN would pass
    // through both of them. As an example of the rest, 37.8 with flooring gives 37, and 140 with
    // the range 1 to 100 gives 100.
    if (!std::isfinite(n)) {
        return low;
    }
    n = floor ? std::floor(n) : n;
    return n < low ? low : n > high ? high : n;
}

void StoreNumber(const char* key, float value) {
    peltoSave::setStoredNumber(Configuration(), S(key), N(value));
}

AIVariable OnOff(const char* key, bool on) {
    return T(Text(peltoTools::getLocalizedText(S(key))) + " " +
             Text(peltoTools::getLocalizedText(S(on ? "btn_on" : "btn_off"))));
}

}  // namespace

// MainAI's table is flat, with three entries per configuration: 9 entries make 3 configurations,
// and an incomplete group at the end is rounded away. With a result of 0 the callers leave the
// quality setting alone.
float HelpOptionAI::graphicConfigCount() {
    const AIVariable configs = user.getAIVariable(GetLinkedUser(), S("MainAI"), S("tGraphicConfigData"));
    if (configs.type == AIVariable::kTypeNil) {
        return 0.0f;
    }
    return std::floor(OVXX::table.getSize(configs).ToNumber() / 3.0f);
}

// n is a 0-based configuration index and has to be below count. The second entry of its group, at
// n * 3 + 1, is the text key of its name, so n = 2 reads entry 7.
void HelpOptionAI::showQuality(float n, float count) {
    const AIVariable configs = user.getAIVariable(GetLinkedUser(), S("MainAI"), S("tGraphicConfigData"));
    const AIVariable label = component("HUDMenuSettings.CommonTablet_Label_Text_Idle_Quality");
    if (label.type != AIVariable::kTypeNil) {
        hud.setLabelText(label, T(Text(peltoTools::getLocalizedText(S("lbl_android_quality_title"))) + "\n" +
                                  Text(peltoTools::getLocalizedText(OVXX::table.getAt(configs, N(n * 3.0f + 1.0f))))));
    }
    // One configuration fills the bar.
    const AIVariable bar = component("HUDMenuSettings.CommonTablet02_Container_BarFull_Quality");
    if (bar.type != AIVariable::kTypeNil) {
        // With three configurations the indices 0, 1 and 2 fill the bar to 0, 127.5 and 255. The
        // test on count also keeps the division from dividing by zero when there is one.
        hud.setProgressValue(bar, N(count > 1.0f ? n / (count - 1.0f) * 255.0f : 255.0f));
    }
}

// Sets one label, or a pair of labels only when both exist.
void HelpOptionAI::setLabels(const std::string& idle, const std::string& selected, const AIVariable& text) {
    const AIVariable a = component(kSettings + idle);
    // Callers pass no second name where the layout has one label, as the tablet layout does.
    if (selected.empty()) {
        if (a.type != AIVariable::kTypeNil) {
            hud.setLabelText(a, text);
        }
        return;
    }
    const AIVariable b = component(kSettings + selected);
    if (a.type != AIVariable::kTypeNil && b.type != AIVariable::kTypeNil) {
        hud.setLabelText(a, text);
        hud.setLabelText(b, text);
    }
}

void HelpOptionAI::setTipsLabels(const AIVariable& text) {
    if (tablet()) {
        setLabels("CommonTablet_Label_Text_Idle_HelpOnOff", "", text);
    } else {
        setLabels("Common_Label_Text_Idle_HelpOnOff", "Common_Label_Text_Selected_HelpOnOff", text);
    }
}

void HelpOptionAI::set3DLabels(const AIVariable& text) {
    setLabels("CommonTablet_Label_Text_Idle_3DOnOff", tablet() ? "" : "CommonTablet_Label_Text_Selected_3DOnOff", text);
}

void HelpOptionAI::setVibrationLabels(const AIVariable& text) {
    const std::string word = CommonWord();
    setLabels("Common_Label_Text_Idle_" + word + "VibrationOnOff",
              tablet() ? "" : "Common_Label_Text_Selected_" + word + "VibrationOnOff", text);
}

// Brings the screen into line with the stored configuration and the version flags, and runs before
// the screen slides in. Layouts differ in the components they have, so lookups are tested for nil
// and a missing part is passed over without stopping the rest.
void HelpOptionAI::initSettingsMenu() {
    const bool onTablet = tablet();
    const float music = StoredNumber("nVolumeMusic", 0.0f, 1.0f, false);
    const float effects = StoredNumber("nVolumeSFX", 0.0f, 1.0f, false);

    if (onTablet) {
        const char* parts[] = {
            "CommonTablet02_Container_BarFull_Quality",   "CommonTablet_Label_Text_Idle_Quality",
            "CommonTablet02_Container_BarEmpty_Quality",  "CommonTablet02_Container_BarLines_Quality",
            "CommonTablet_Button_LeftArrow_Idle_Quality", "CommonTablet_Button_RightArrow_Idle_Quality"};
        const AIVariable flag =
            peltoSave::getSessionBool(peltoSave::getSessionDictionary(S("Version")), S("bShowGraphicOptions"));
        if (flag.type == AIVariable::kTypeNil) {
            OVXX::log.warning(
                S("The field bShowGraphicOptions is missing in the XML of VersionSettings in this version"));
        }
        // The six quality parts are shown or hidden as one group, and just when all of them exist.
        // After the first miss the && skips the remaining lookups.
        bool all = true;
        for (const char* part : parts) {
            all = all && component(kSettings + std::string(part)).type != AIVariable::kTypeNil;
        }
        if (all) {
            for (const char* part : parts) {
                show(component(kSettings + std::string(part)), flag.IsTrue());
            }
        }
        const float count = graphicConfigCount();
        if (count > 0.0f) {
            // The upper limit is count, one past the last index, so that a value beyond the list
            // can be noticed. With 3 configurations a stored 5 is cut to 3, then 3 * 3 + 1 = 10 is
            // above 9, and index 0 is used and stored instead.
            float n = StoredNumber("nGraphicConfig", 0.0f, count, true);
            if (n * 3.0f + 1.0f > count * 3.0f) {
                n = 0.0f;
                StoreNumber("nGraphicConfig", 0.0f);
            }
            showQuality(n, count);
        }
    }

    const auto setBar = [&](const char* tabletBar, const char* otherBar, float progress) {
        const AIVariable bar = component(kSettings + std::string(onTablet ? tabletBar : otherBar));
        if (bar.type != AIVariable::kTypeNil) {
            hud.setProgressValue(bar, N(progress));
        }
    };
    // Volumes are stored from 0 to 1 and bars take 0 to 255, so 0.6 shows as 153.
    setBar("CommonTablet02_Container_BarFull_VolumeEffects", "MenuSettings_Container_VolumeEffects_Selected",
           effects * 255.0f);
    setBar("CommonTablet02_Container_BarFull_VolumeMusic", "MenuSettings_Container_VolumeMusic_Selected",
           music * 255.0f);

    setTipsLabels(OnOff("lbl_in_game_tips", StoredBool("bHelpInGame")));
    if (onTablet) {
        set3DLabels(OnOff("lbl_3DOnOff", StoredBool("bAutoStereoscopy")));
    }

    const std::string word = CommonWord();
    // Hiding the button is not enough: it is also made unselectable, or the navigation could still
    // stop on something the player cannot see.
    if (VersionFlag("bHideVibrationSettings")) {
        const std::string button = "Common_Button_Text_Idle_" + word + "VibrationOnOff";
        const AIVariable b = component(kSettings + button);
        const AIVariable l = component(kSettings + ("Common_Label_Text_Idle_" + word + "VibrationOnOff"));
        if (b.type != AIVariable::kTypeNil && l.type != AIVariable::kTypeNil) {
            show(b, false);
            show(l, false);
            peltoHud::graphNavigationSetButtonSelectable(T(kSettings + button), B(false));
        }
    } else {
        setVibrationLabels(OnOff("lbl_vibrations", StoredBool("bVibration")));
    }

    // Both version flags and the answer of getNotificationEnabled must be true for the button to
    // appear. The player's stored choice decides just the on or off word of its label.
    const bool notifications = VersionFlag("bNotificationsButtonEnabled") &&
                               VersionFlag("bNotificationsSystemEnabled") &&
                               peltoBusiness::getNotificationEnabled().IsTrue();
    const AIVariable notificationLabel = component("HUDMenuSettings.CommonTablet_Label_Text_Idle_NotificationOnOff");
    const AIVariable notificationButton = component("HUDMenuSettings.CommonTablet_Button_Text_Idle_NotificationOnOff");
    if (notificationLabel.type != AIVariable::kTypeNil && notificationButton.type != AIVariable::kTypeNil) {
        show(notificationLabel, notifications);
        show(notificationButton, notifications);
        if (notifications) {
            hud.setLabelText(notificationLabel,
                             OnOff("lbl_notifications_button", StoredBool("bNotificationSystemEnabled")));
        }
    }

    if (korvaGame::getOSType().ToNumber() == 13.0f) {
        const AIVariable bar = component("HUDMenuSettings.MenuSettings_Container_MoveSensitive_Selected");
        if (bar.type != AIVariable::kTypeNil) {
            // The stored sensitivity runs from 1 to 100 and is spread over the bar's 255: 40 shows
            // as 102.
            hud.setProgressValue(bar, N(StoredNumber("nPSMoveSensibility", 1.0f, 100.0f, true) * 255.0f / 100.0f));
        }
    }

    if (word == "PC") {
        // The language can be changed when this menu was opened from a menu with "Main" in its
        // container's name. From elsewhere the flags and arrows are hidden and the middle button
        // is not selectable.
        const bool main = Has(Text(GetVariable(S("sContainerBack"))), "Main");
        // Reset at each opening, so that onSaveSuccess reacts to a change made during this visit
        // and not to an older one.
        SetVariable(S("bLanguageHasChanged"), B(false));
        SetVariable(S("sCurrentLanguage"), peltoTools::getCurrentLanguage());
        showLanguageFlag(GetVariable(S("sCurrentLanguage")));
        const char* parts[] = {"Languages", "MenuSettings_Container_Languages_Idle",
                               "Common_Button_LeftArrow_Idle_Language_PC", "Common_Button_RightArrow_Idle_Language_PC"};
        bool all = true;
        for (const char* part : parts) {
            all = all && component(kSettings + std::string(part)).type != AIVariable::kTypeNil;
        }
        if (all) {
            show(component("HUDMenuSettings.Languages"), main);
            show(component("HUDMenuSettings.Common_Button_LeftArrow_Idle_Language_PC"), main);
            show(component("HUDMenuSettings.Common_Button_RightArrow_Idle_Language_PC"), main);
            peltoHud::graphNavigationSetButtonSelectable(
                S("HUDMenuSettings.Common_Button_MiddleArrow_Idle_Language_PC"), B(main));
        }
    }
}

void HelpOptionAI::showLanguageFlag(const AIVariable& sLanguage) {
    const std::string chosen = Text(sLanguage);
    const int count = SaturateCast<int>(peltoTools::getLanguageCount().ToNumber());
    for (int i = 0; i < count; ++i) {
        const std::string language = Text(peltoTools::getLanguageAt(N(static_cast<float>(i))));
        // Each language's flag is visited, which switches the old flag off in the same pass that
        // switches the new one on.
        show(component("HUDMenuSettings.MenuSettings_Container_Languages_Flag_" + language), language == chosen);
    }
}

// A volume or sensitivity bar moved by one arrow step; the new progress,
// or -1 when the bar is missing.
float HelpOptionAI::stepBar(const std::string& tag, bool left) {
    const AIVariable bar = component(tag);
    if (bar.type == AIVariable::kTypeNil) {
        return -1.0f;
    }
    const float current = hud.getProgressValue(bar).ToNumber();
    // The clamp stops the bar at its ends: 250 plus 15 gives 255, and 10 minus 15 gives 0. As a
    // moved bar is therefore not negative, -1 is free to mean that the bar is missing.
    const float v = OVXX::math.clamp(N(current + (left ? -kVolumeStep : kVolumeStep)), N(0), N(255)).ToNumber();
    hud.setProgressValue(bar, N(v));
    return v;
}

void HelpOptionAI::clickSettingsMenu(const AIVariable& sButtonName) {
    const std::string button = Text(sButtonName);
    const bool onTablet = tablet();
    // Outside tablet mode the count is 0, which turns the quality branch below into a no-op.
    const float count = onTablet ? graphicConfigCount() : 0.0f;
    const auto flip = [](const char* key) {
        // The new value is stored and returned, so the label text and the stored setting come from
        // the same reading.
        const bool now = !StoredBool(key);
        peltoSave::setStoredBool(Configuration(), S(key), B(now));
        return now;
    };
    const auto volume = [&](const char* tabletBar, const char* otherBar, const char* key) {
        // The bar itself is the source of the new volume: at 153 a right arrow moves it to 168,
        // and 168 / 255, about 0.659, is stored. When the bar is missing nothing is stored and the
        // result is false.
        const float v = stepBar(kSettings + std::string(onTablet ? tabletBar : otherBar), Has(button, "LeftArrow"));
        if (v >= 0.0f) {
            StoreNumber(key, v / 255.0f);
        }
        return v >= 0.0f;
    };
    if (Has(button, "HelpOnOff")) {
        const AIVariable text = OnOff("lbl_in_game_tips", flip("bHelpInGame"));
        OVXX::log.message(text);
        setTipsLabels(text);
    } else if (Has(button, "Notification")) {
        const AIVariable label = component("HUDMenuSettings.CommonTablet_Label_Text_Idle_NotificationOnOff");
        // Without the label neither the stored choice nor the system setting is changed, so the
        // player cannot switch something that is not shown.
        if (label.type != AIVariable::kTypeNil) {
            const bool now = flip("bNotificationSystemEnabled");
            peltoBusiness::setNotificationEnabled(B(now));
            hud.setLabelText(label, OnOff("lbl_notifications_button", now));
        }
    } else if (Has(button, "3DOnOff")) {
        const AIVariable text = OnOff("lbl_3DOnOff", flip("bAutoStereoscopy"));
        OVXX::log.message(text);
        set3DLabels(text);
    } else if (Has(button, "VibrationOnOff")) {
        const bool now = flip("bVibration");
        user.sendEvent(GetLinkedUser(), S("VibrationAI"), S("onSetVibrationOptionOn"), B(now));
        setVibrationLabels(OnOff("lbl_vibrations", now));
    } else if (Has(button, "LeftArrow_Idle_Music") || Has(button, "RightArrow_Idle_Music")) {
        if (volume("CommonTablet02_Container_BarFull_VolumeMusic", "MenuSettings_Container_VolumeMusic_Selected",
                   "nVolumeMusic")) {
            // The event carries no number; the new volume is already in the configuration when it
            // is sent.
            user.sendEvent(GetLinkedUser(), S("MusicAI"), S("onSetVolume"));
        }
    } else if (Has(button, "LeftArrow_Idle_Quality") || Has(button, "RightArrow_Idle_Quality")) {
        if (count > 0.0f) {
            // Here the limit is the last valid index, and the steps stop at both ends. With 3
            // configurations a right arrow on index 2 leaves next equal to n, and the redraw and
            // the write are skipped.
            const float n = StoredNumber("nGraphicConfig", 0.0f, count - 1.0f, true);
            float next = n;
            if (Has(button, "LeftArrow")) {
                next = n > 0.0f ? n - 1.0f : n;
            } else {
                next = n < count - 1.0f ? n + 1.0f : n;
            }
            if (next != n) {
                showQuality(next, count);
                StoreNumber("nGraphicConfig", next);
            }
        }
    } else if (Has(button, "LeftArrow_Idle_Effects") || Has(button, "RightArrow_Idle_Effects")) {
        volume("CommonTablet02_Container_BarFull_VolumeEffects", "MenuSettings_Container_VolumeEffects_Selected",
               "nVolumeSFX");
    } else if (Has(button, "LeftArrow_Idle_MoveSensitive_PS3") || Has(button, "RightArrow_Idle_MoveSensitive_PS3")) {
        const float v =
            stepBar("HUDMenuSettings.MenuSettings_Container_MoveSensitive_Selected", Has(button, "LeftArrow"));
        if (v >= 0.0f) {
            // Turns the bar back into the 1 to 100 scale, so 102 becomes 40. The stored value is
            // kept at 1 or more, the lower limit used when the menu is opened.
            StoreNumber("nPSMoveSensibility", std::max(1.0f, v * 100.0f / 255.0f));
            peltoInput::setPSMoveParameters(N(v * 100.0f / 255.0f), B(false));
        }
    } else if (Has(button, "Language_PC")) {
        stepLanguage(Has(button, "LeftArrow"));
    } else if (Has(button, "Back")) {
        // The two names at the end tell SaveAI which model and handler to call. The screen is not
        // left here: the slide is made in onSaveSuccess.
        user.sendEvent(GetLinkedUser(), S("SaveAI"), S("onSaveEnvironement"), S("HelpOptionAI"), S("onSaveSuccess"));
    }
}

void HelpOptionAI::stepLanguage(bool left) {
    const int count = SaturateCast<int>(peltoTools::getLanguageCount().ToNumber());
    if (count < 1) {
        return;
    }
    const std::string current = Text(GetVariable(S("sCurrentLanguage")));
    int index = 0;
    for (int i = 0; i < count; ++i) {
        // If the current language is not in the list, index stays 0 and the step is counted from
        // the first language.
        if (Text(peltoTools::getLanguageAt(N(static_cast<float>(i)))) == current) {
            index = i;
        }
    }
    // Languages go round, unlike the bars: with 5 of them, left from 0 gives 4 and right from 4
    // gives 0.
    index = left ? (index - 1 < 0 ? count - 1 : index - 1) : (index + 1 > count - 1 ? 0 : index + 1);
    SetVariable(S("sCurrentLanguage"), peltoTools::getLanguageAt(N(static_cast<float>(index))));
    const AIVariable language = GetVariable(S("sCurrentLanguage"));
    showLanguageFlag(language);
    // Holds the answer to the latest setCurrentLanguage call. When it is true, onSaveSuccess goes
    // to the start screen instead of back to the help menu.
    SetVariable(S("bLanguageHasChanged"), B(peltoTools::setCurrentLanguage(language).IsTrue()));
    OVXX::log.message(S("[GAME] Previous language : "), peltoTools::getCurrentLanguage());
    OVXX::log.message(S("[GAME] New language : "), language);
}

int HelpOptionAI::onSaveSuccess(int, const AIVariable*) {
    const AIVariable hUser = GetLinkedUser();
    // A tablet, or a visit without a language change, takes the short way back to the help menu.
    // What follows is the way to the start screen after a change.
    if (tablet() || !GetVariable(S("bLanguageHasChanged")).IsTrue()) {
        slide("HUDMenuSettings.Container", kContainer, -1.0f, 1.0f);
        return 0;
    }
    // The start screen's characters are set before it slides in: the first of each side shown, the
    // second hidden.
    show(component("HUDMenuStart.MenuStart_Container_LeftCharacter1"), true);
    show(component("HUDMenuStart.MenuStart_Container_LeftCharacter2"), false);
    show(component("HUDMenuStart.MenuStart_Container_RightCharacter1"), true);
    show(component("HUDMenuStart.MenuStart_Container_RightCharacter2"), false);
    user.sendEvent(hUser, S("HUDManagerAI"), S("onStartHUD"), S("HUDMenuStart.DummyButtonToAvoidInputs"));
    slide("HUDMenuSettings.Container", "HUDMenuStart.Container", 1.0f, 1.0f);
    // Posted with a delay of 0.4, so MainAI is told after the slide has been asked for.
    user.postEvent(hUser, N(0.4f), S("MainAI"), S("onGoBackToStartForInput"));
    return 0;
}

// [SECTION] Credits

namespace {

constexpr const char* kLabelContainer = "HUDMenuCredits.Credits_LabelContainer";
// Each entry becomes a HUD component: the list and its texts are capped.
constexpr int kMaxCreditsEntries = 1000;
// In bytes, and applied to each attribute value on its own, the kind as well as the text.
constexpr size_t kMaxCreditsText = 1024;

// How one kind of credits line looks. width and height are keys into htCreditsLabelSettings and
// not sizes, so the hashtable has to be filled before a look can be turned into measurements.
struct LabelLook {
    const char* kind;
    const char* width;
    const char* height;
    // Multiplies both sizes: a LegalMention of 28 by 6.5 comes out as 16.8 by 3.9.
    float scale;
    float r, g, b;
};
constexpr LabelLook kSubTitle = {"SubTitle", "nSizeXSubTitle", "nSizeYSubTitle", 1.0f, 10, 65, 75};
constexpr LabelLook kName = {"Name", "nSizeXName", "nSizeYName", 1.0f, 108, 105, 102};
constexpr LabelLook kLegal = {"LegalMention", "nSizeXLegalMention", "nSizeYLegalMention", 0.6f, 108, 105, 102};
constexpr LabelLook kTitle = {"Title", "nSizeXTitle", "nSizeYTitle", 1.0f, 111, 56, 0};

// A kind that is not recognised gets the look of a title. The reference points to a constant that
// lives as long as the program, so it may be kept.
const LabelLook& LookOf(const std::string& kind) {
    return kind == "SubTitle" ? kSubTitle : kind == "Name" ? kName : kind == "LegalMention" ? kLegal : kTitle;
}

// "PS3" on OS type 13, otherwise "XBOX".
const char* CreditsWord() {
    return korvaGame::getOSType().ToNumber() == 13.0f ? "PS3" : "XBOX";
}

// Set by the speed warning, cleared by each reading of the credits file.
bool gCreditsSpeedWarned = false;

}  // namespace

// The scrolling speed; 1, with one warning per reading of the credits,
// when it would never end.
float HelpOptionAI::creditsSpeed() {
    const AIVariable speed = GetVariable(S("nCreditsSpeed"));
    const float v = speed.type == AIVariable::kTypeNumber ? speed.GetNumber() : 0.0f;
    if (std::isfinite(v) && v > 0.0f) {
        return v;
    }
    // scrollCredits asks for the speed each time the state loops, so without this flag the warning
    // would be written again and again.
    if (!gCreditsSpeedWarned) {
        gCreditsSpeedWarned = true;
        OVXX::log.warning(S("[HUD] HelpOptionAI: the credits speed is not a positive number, 1 is used"));
    }
    return 1.0f;
}

int HelpOptionAI::onInitCredits(int, const AIVariable*) {
    // Scrolling is stopped first, so that the labels are not replaced under a running scroll. The
    // reading is then asked for with an event to this same model and not by a direct call.
    SendStateChange(S("idle"));
    user.sendEvent(GetLinkedUser(), S("HelpOptionAI"), S("onCreditsReadCSV"));
    return 0;
}

int HelpOptionAI::onCreditsReadCSV(int, const AIVariable*) {
    readCreditsFile();
    return 0;
}

// Fills tCreditsText and tCreditsType in step, one entry each per child of the XML root, and then
// builds the labels. Both tables are emptied first, so if the file cannot be loaded the build
// works on an empty list: the old labels go and no new ones are made.
void HelpOptionAI::readCreditsFile() {
    gCreditsSpeedWarned = false;
    const AIVariable texts = GetVariable(S("tCreditsText"));
    const AIVariable kinds = GetVariable(S("tCreditsType"));
    OVXX::table.empty(texts);
    OVXX::table.empty(kinds);
    const AIVariable document = GetVariable(S("xCreditsFile"));
    if (!OVXX::xml.createFromResource(document, S("Credits")).IsTrue()) {
        OVXX::log.error(S("[HUD] Load Credits file failed."));
    } else {
        const AIVariable root = OVXX::xml.getRootElement(document);
        const int count = SaturateCast<int>(OVXX::xml.getElementChildCount(root).ToNumber());
        // Becomes true for a list that is too long, or later for an attribute that is cut, and
        // leads to one warning after the loop instead of one per entry.
        bool capped = count > kMaxCreditsEntries;
        const auto attribute = [&](const AIVariable& element, const char* name) {
            const AIVariable a = OVXX::xml.getElementAttributeWithName(element, S(name));
            // A missing attribute gives an empty text and not a skipped entry, which keeps the two
            // tables at equal length and their indices matched.
            std::string value = a.type == AIVariable::kTypeNil ? "" : Text(OVXX::xml.getAttributeValue(a));
            if (value.size() > kMaxCreditsText) {
                value.resize(kMaxCreditsText);
                capped = true;
            }
            return value;
        };
        for (int i = 0; i < count && i < kMaxCreditsEntries; ++i) {
            const AIVariable element = OVXX::xml.getElementChildAt(root, N(static_cast<float>(i)));
            OVXX::table.add(texts, T(attribute(element, "Value")));
            OVXX::table.add(kinds, T(attribute(element, "Type")));
        }
        if (capped) {
            OVXX::log.warning(S("[HUD] HelpOptionAI: the credits are cut to 1000 entries of 1024 bytes at most"));
        }
    }
    buildCreditsLabels();
}

// Removes the labels named in tCreditsPoolLabel, then creates one label per credits line and
// stacks them from the top of the container downwards. The total height has to be known before the
// first label is placed, as each label's height is a share of it; that is why the list is run
// through twice.
void HelpOptionAI::buildCreditsLabels() {
    const AIVariable hUser = GetLinkedUser();
    const AIVariable pool = GetVariable(S("tCreditsPoolLabel"));
    // Labels of an earlier set-up go first, or they would pile up.
    const int previous = SaturateCast<int>(OVXX::table.getSize(pool).ToNumber());
    for (int i = 0; i < previous; ++i) {
        const AIVariable old = component(Text(OVXX::table.getAt(pool, N(static_cast<float>(i)))));
        if (old.type != AIVariable::kTypeNil) {
            hud.destroyComponent(old);
        }
    }
    OVXX::table.empty(pool);
    const AIVariable settings = GetVariable(S("htCreditsLabelSettings"));
    OVXX::hashtable.empty(settings);
    const std::pair<const char*, float> sizes[] = {
        {"nSizeXName", 40},         {"nSizeYName", 10},           {"nSizeXTitle", 46},
        {"nSizeYTitle", 13},        {"nSizeXSubTitle", 41},       {"nSizeYSubTitle", 11},
        {"nSizeXLegalMention", 28}, {"nSizeYLegalMention", 6.5f}, {"nXReference", 40}};
    for (const auto& [key, value] : sizes) {
        OVXX::hashtable.add(settings, S(key), N(value));
    }
    const auto size = [&](const std::string& key) {
        // A key without a number in the table gives 0, so it adds no height.
        const AIVariable v = OVXX::hashtable.get(settings, T(key));
        return v.type == AIVariable::kTypeNumber ? v.GetNumber() : 0.0f;
    };
    // Running position of the next label, as a percentage of the container's height: it starts at
    // 100, and each label made lowers it.
    SetVariable(S("nPositionY"), N(100));

    const AIVariable texts = GetVariable(S("tCreditsText"));
    const AIVariable kinds = GetVariable(S("tCreditsType"));
    const int count = SaturateCast<int>(OVXX::table.getSize(texts).ToNumber());
    float total = 20.0f;
    for (int i = 0; i < count; ++i) {
        // The kind completes the key: "Name" reads nSizeYName and adds 10. The start value of 20
        // leaves room beyond the labels themselves.
        total += size("nSizeY" + Text(OVXX::table.getAt(kinds, N(static_cast<float>(i)))));
    }
    // Labels outside their container would float over the screen.
    const AIVariable container = component(kLabelContainer);
    if (container.type == AIVariable::kTypeNil) {
        OVXX::log.warning(S("[HUD] HelpOptionAI: no credits label container, no credits labels"));
        return;
    }
    hud.setComponentSize(container, N(100), N(total));
    const char* font = tablet() ? "TF2" : "Dalek";
    for (int i = 1; i <= count; ++i) {
        const std::string name =
            "HUDCredits.Credits_Label_" + Text(OVXX::string.format(S("%.2d"), N(static_cast<float>(i))));
        // The name goes into the pool before the component is made, so the next rebuild can find
        // and destroy whatever was created under it.
        OVXX::table.add(pool, T(name));
        hud.newComponent(hUser, N(4), T(name));
        const AIVariable label = component(name);
        // A label that could not be created is skipped and takes no space. Its name stays in the
        // pool, which the clean-up above tolerates.
        if (label.type == AIVariable::kTypeNil) {
            continue;
        }
        const LabelLook& look = LookOf(Text(OVXX::table.getAt(kinds, N(static_cast<float>(i - 1)))));
        hud.setLabelTextAlignment(label, N(0), N(0));
        hud.setComponentOrigin(label, N(3));
        hud.setComponentBackgroundColor(label, N(0), N(0), N(0), N(0));
        hud.setComponentBorderColor(label, N(0), N(0), N(0), N(0));
        hud.setComponentZOrder(label, N(130));
        hud.setComponentContainer(label, container);
        const float width = size(look.width) * look.scale;
        const float h = size(look.height) * look.scale;
        hud.setLabelFont(label, S(font));
        // With one Title and two Names the total is 20 + 13 + 10 + 10 = 53. The title takes 13 /
        // 53, about 24.5 percent, and sits at 100; the first name follows at about 75.5 and, with
        // 18.9 percent, puts the second at about 56.6.
        const float percent = h / total * 100.0f;
        hud.setComponentSize(label, N(width), N(percent));
        hud.setComponentVisible(label, B(true));
        const float y = GetVariable(S("nPositionY")).ToNumber();
        hud.setComponentPosition(label, N(50), N(y));
        hud.setLabelText(label, OVXX::table.getAt(texts, N(static_cast<float>(i - 1))));
        hud.setComponentAspectRatioCorrected(label, B(true));
        hud.setComponentForegroundColor(label, N(look.r), N(look.g), N(look.b), N(255));
        // Lowered by exactly this label's share, so the next one follows without gap or overlap.
        SetVariable(S("nPositionY"), N(y - percent));
        hud.setButtonTextEncoding(label, N(1));
    }
}

// The container goes back to the start position, so a second viewing does not begin where the last
// one stopped. ShowCredits is entered just when the container exists, since its loop has nothing
// else to move.
void HelpOptionAI::startCredits() {
    user.sendEvent(GetLinkedUser(), S("MusicAI"), S("onPlayMusic"), S("GameOver"));
    const AIVariable container = component(kLabelContainer);
    if (container.type != AIVariable::kTypeNil) {
        hud.setComponentPosition(container, N(50), N(0));
        SendStateChange(S("ShowCredits"));
    }
}

// Common ending for credits that ran to their end and for onCreditsEnd. It does not change the
// state, so a caller that is still scrolling has to ask for idle itself, as scrollCredits does.
void HelpOptionAI::backToHelpMenu() {
    const AIVariable hUser = GetLinkedUser();
    slide("HUDMenuCredits.Container", kContainer, 1.0f, 1.0f);
    user.sendEvent(hUser, S("MusicAI"), S("onPlayMusic"), S("Menu"));
    // Names the credits button of the help menu. Outside OS type 13 the word is XBOX, which gives
    // Common_Button_Text_Idle_XBOXcredits_credits, the name used in onSetBackNavigation.
    user.sendEvent(hUser, S("HUDManagerAI"), S("onStartHUD"),
                   T(std::string("HUDMenuHelpOptions.Common_Button_Text_Idle_") + CreditsWord() + "credits_credits"));
}

void HelpOptionAI::scrollCredits(const AIVariable& nFrameTime) {
    const AIVariable container = component(kLabelContainer);
    if (container.type == AIVariable::kTypeNil) {
        return;
    }
    const OVXX::AIResults<2> position = hud.getComponentPosition(container);
    // A frame time that is not a finite number counts as 0: the credits stand still for that frame
    // instead of getting a position that is no number.
    const float dt = nFrameTime.type == AIVariable::kTypeNumber && std::isfinite(nFrameTime.GetNumber())
                         ? nFrameTime.GetNumber()
                         : 0.0f;
    // Speed times frame time keeps the pace independent of the frame rate: a speed of 5 with a
    // frame time of 0.02 moves the container by 0.1.
    const float y = position[1].ToNumber() + creditsSpeed() * dt;
    const float h = hud.getComponentSize(container)[1].ToNumber();
    // The end is reached once the container has moved by more than its own height plus 100; with a
    // height of 53 that is beyond 153.
    if (!(y > h + 100.0f)) {
        hud.setComponentPosition(container, position[0], N(y));
        hud.setComponentVisible(container, B(true));
        return;
    }
    // The change to idle is requested along with the return, or the loop would find the same end
    // again on later frames and repeat the slide and the music.
    SendStateChange(S("idle"));
    backToHelpMenu();
}

void HelpOptionAI::clickCreditsMenu(const AIVariable& sButtonName) {
    if (!Has(Text(sButtonName), "Back")) {
        return;
    }
    const AIVariable hUser = GetLinkedUser();
    slide("HUDMenuCredits.Container", kContainer, 1.0f, 1.0f);
    // Leaving ShowCredits runs its leave function, which puts the container back to its start
    // position. backToHelpMenu is not used here; the slide and the menu music are sent directly.
    SendStateChange(S("idle"));
    user.sendEventImmediate(hUser, S("HUDManagerAI"), S("onSetBands43Visible"), B(false));
    user.sendEvent(hUser, S("MusicAI"), S("onPlayMusic"), S("Menu"));
}

int HelpOptionAI::onCreditsEnd(int, const AIVariable*) {
    const AIVariable legal = component("BG_MentionsLegales");
    // The notice is destroyed and not hidden, so on a repeated event the lookup may find nothing,
    // and the test covers that.
    if (legal.type != AIVariable::kTypeNil) {
        hud.destroyComponent(legal);
    }
    const AIVariable background = component("HUDMenuCredits.Common_Container_Background1");
    if (background.type != AIVariable::kTypeNil) {
        hud.setComponentOpacity(background, N(255));
    }
    // Makes the title, the bars and the back button visible again, so the credits screen is
    // complete the next time it opens. show() passes over those that do not exist.
    for (const char* tag : {"HUDMenuCredits.Common_Container_BGTextBackground", "HUDMenuCredits.CommandBar",
                            "HUDMenuCredits.MenuCredits_Label_Credits", "HUDMenuCredits.Common_Button_Back_Idle_back",
                            "HUDMenuCredits.Common_Label_Back_Idle_back"}) {
        show(component(tag), true);
    }
    backToHelpMenu();
    return 0;
}

int HelpOptionAI::ShowCredits_onEnter() {
    return 0;
}
int HelpOptionAI::ShowCredits_onLoop() {
    // The average frame time is used, which evens out single long frames. The call also tests for
    // the end and may request the change to idle.
    scrollCredits(OVXX::application.getAverageFrameTime());
    return 0;
}
int HelpOptionAI::ShowCredits_onLeave() {
    // Every way out of ShowCredits comes through here, be it the end of the scroll, the Back click
    // or onInitCredits, so the reset is written once.
    const AIVariable container = component(kLabelContainer);
    if (container.type != AIVariable::kTypeNil) {
        hud.setComponentPosition(container, N(50), N(0));
    }
    return 0;
}
