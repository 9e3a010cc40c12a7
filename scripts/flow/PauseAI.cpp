// PauseAI: the in-game pause menu.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Opening, buttons and fade

#include "flow/PauseAI.h"

#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hud;
using OVXX::N;
using OVXX::S;
using OVXX::user;

namespace {

using namespace model_helpers;

// The button and its label are separate HUD components, so showing or hiding the restart choice
// must handle both paths. The button path also serves as a target for navigation links and for the
// onStartHUD event.
constexpr const char* kRestartButton = "HUDMenuPause.Common_Button_Text_Idle_restart";
constexpr const char* kRestartLabel = "HUDMenuPause.Common_Label_Text_Idle_restart";

bool IsText(const AIVariable& value) {
    return value.type == AIVariable::kTypeString;
}

// Anything that is not a string becomes an empty string, so callers can search or compare the
// result without checking the type first. A nil button tag therefore matches none of the name
// tests in onClickedButton and ends in its warning branch.
std::string Text(const AIVariable& value) {
    return IsText(value) ? std::string(value.ToString()) : std::string();
}

// Looking up a HUD component or a scene gives nil when there is none, so results pass through this
// test before they are used.
bool Exists(const AIVariable& component) {
    return component.type != AIVariable::kTypeNil;
}

// The menu goes with the way out of the pause: the loading screen shows in
// the same frame, while MainAI leaves its pause (and hides the menu) only
// when the restart's reset or the return to the menus comes, a tenth or
// three tenths of a second later.
void HideMenu(const AIVariable& hUser) {
    const AIVariable container = hud.getComponent(hUser, S("HUDMenuPause.Container"));
    if (Exists(container)) {
        hud.setComponentVisible(container, B(false));
    }
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* PauseAI::GetStates() {
    // The array is static because a pointer into it is returned and must outlive the call. No
    // length goes with it, so the entry with the empty name marks the end and new states belong
    // before it.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<PauseAI, &PauseAI::idle_onEnter>, &OVXX::Thunk<PauseAI, &PauseAI::idle_onLoop>,
         &OVXX::Thunk<PauseAI, &PauseAI::idle_onLeave>},
        {"Transition", &OVXX::Thunk<PauseAI, &PauseAI::Transition_onEnter>,
         &OVXX::Thunk<PauseAI, &PauseAI::Transition_onLoop>, &OVXX::Thunk<PauseAI, &PauseAI::Transition_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* PauseAI::GetHandlers() {
    // Events reach the model by these names, so a handler has to be listed here as well as
    // defined. The names must match the strings used in sendEvent calls, such as "onMouseOnButton"
    // in hoverButton and "onClickedButton" in askConfirmation. The empty name ends the table.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onReset", &OVXX::Thunk<PauseAI, &PauseAI::onReset>},
        {"onStart", &OVXX::Thunk<PauseAI, &PauseAI::onStart>},
        {"onEnable", &OVXX::Thunk<PauseAI, &PauseAI::onEnable>},
        {"onEndRestart", &OVXX::Thunk<PauseAI, &PauseAI::onEndRestart>},
        {"onEnterButton", &OVXX::Thunk<PauseAI, &PauseAI::onEnterButton>},
        {"onLeaveButton", &OVXX::Thunk<PauseAI, &PauseAI::onLeaveButton>},
        {"onClickedButton", &OVXX::Thunk<PauseAI, &PauseAI::onClickedButton>},
        {"onMouseOnButton", &OVXX::Thunk<PauseAI, &PauseAI::onMouseOnButton>},
        {"onChangeCurrentButtonTag", &OVXX::Thunk<PauseAI, &PauseAI::onChangeCurrentButtonTag>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* PauseAI::GetVariables() {
    // Each name here is the key used with GetVariable and SetVariable, paired with its type.
    // nIndexMenuPause holds the exit waiting for confirmation: 0 for none, 1 for the main menu, 2
    // for a restart.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bEnable", kBoolean},
                                                              {"bIsPaused", kBoolean},
                                                              {"sButtonTag", kString},
                                                              {"nIndexButton", kNumber},
                                                              {"sMenuManagerAI", kString},
                                                              {"nIndexMenuPause", kNumber},
                                                              {"sChosenInstructions", kString},
                                                              {"tCurrentTagCompControl", kTable},
                                                              {"tSpecificTreatmentExploder", kTable},
                                                              {"tSpecificTreatmentExploder2", kTable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PauseAI)

// [SECTION] Model functions

void PauseAI::showRestartButton(const AIVariable& bVisible) {
    const AIVariable u = GetLinkedUser();
    const AIVariable button = hud.getComponent(u, S(kRestartButton));
    const AIVariable label = hud.getComponent(u, S(kRestartLabel));
    if (Exists(button) && Exists(label)) {
        hud.setComponentVisible(button, B(bVisible.IsTrue()));
        hud.setComponentVisible(label, B(bVisible.IsTrue()));
    }
}

void PauseAI::setButtonSelected(const AIVariable& sButton, const AIVariable& bSelected) {
    SetButtonSelected(GetLinkedUser(), sButton, bSelected);
}

// Opens a yes/no popup whose text key is built from the action: "restart" gives
// "lbl_confirm_restart" and "main_menu" gives "lbl_confirm_main_menu". The answer is directed to
// onClickedButton of this model. Callers set nIndexMenuPause first, because the popup does not
// carry the action and confirmPauseExit reads it from there.
void PauseAI::askConfirmation(const AIVariable& hUser, const AIVariable& sAction) {
    const std::string key = "lbl_confirm_" + Text(sAction);
    user.sendEvent(hUser, S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeConfirm, S(key.c_str()),
                   N(0), N(0), S("PauseAI"), S("onClickedButton"));
}

void PauseAI::cancelConfirmation(const AIVariable& hUser) {
    user.sendEvent(hUser, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeConfirm, N(0),
                   S("PauseAI"));
    // Forgets the refused choice, so that confirmPauseExit cannot take a stale 1 or 2 for a new
    // request.
    SetVariable(S("nIndexMenuPause"), N(0));
}

// Carries out the exit chosen earlier. The pause flag, music, popup and leaderboard session are
// dealt with for any choice; then nIndexMenuPause decides the way out: 1 goes back to the menus, 2
// restarts, and any other value sends MainAI nothing.
void PauseAI::confirmPauseExit(const AIVariable& hUser) {
    SetVariable(S("bIsPaused"), B(false));
    user.sendEventImmediate(hUser, S("MusicAI"), S("onStopMusic"), N(0));
    user.sendEventImmediate(hUser, S("MusicAI"), S("onStopSound"));
    user.sendEvent(hUser, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeConfirm, N(0),
                   S("PauseAI"));
    user.sendEvent(hUser, S("LeaderBoardsAI"), S("onDeleteSession"));
    peltoSocial::closeBrennixBadgeNews();
    const AIVariable index = GetVariable(S("nIndexMenuPause"));
    // A variable that does not hold a number counts as 0, which matches neither exit below.
    const float choice = index.type == AIVariable::kTypeNumber ? index.GetNumber() : 0.0f;
    if (choice == 1.0f) {
        HideMenu(hUser);
        user.sendEvent(hUser, S("MainAI"), S("onGoBackToMenuWithLoading"), B(false));
    } else if (choice == 2.0f) {
        HideMenu(hUser);
        user.sendEvent(hUser, S("MainAI"), S("onGameOverRestartClicked"));
    }
    // Cleared only after the choice has been read and acted on; clearing it earlier would lose the
    // exit the player confirmed.
    SetVariable(S("nIndexMenuPause"), N(0));
}

// Shared by onEnterButton and onLeaveButton, which differ only in bOn. The highlight of the button
// itself goes through the onMouseOnButton event, so the bookkeeping of sButtonTag stays in one
// place. The music and effects settings also have side arrows, which follow their middle button: a
// tag containing "MiddleArrow_Idle_Music" switches the right and left music arrows together.
void PauseAI::hoverButton(const AIVariable& sTag, bool bOn) {
    user.sendEvent(GetLinkedUser(), S("PauseAI"), S("onMouseOnButton"), sTag, B(bOn));
    const std::string tag = Text(sTag);
    // Both entries stay null for an ordinary button, and the loop below then does nothing.
    const char* arrows[2] = {nullptr, nullptr};
    if (tag.find("MiddleArrow_Idle_Music") != std::string::npos) {
        arrows[0] = "HUDMenuSettings.Common_Button_RightArrow_Idle_Music";
        arrows[1] = "HUDMenuSettings.Common_Button_LeftArrow_Idle_Music";
    } else if (tag.find("MiddleArrow_Idle_Effects") != std::string::npos) {
        arrows[0] = "HUDMenuSettings.Common_Button_RightArrow_Idle_Effects";
        arrows[1] = "HUDMenuSettings.Common_Button_LeftArrow_Idle_Effects";
    }
    for (const char* arrow : arrows) {
        if (arrow != nullptr) {
            setButtonSelected(S(arrow), B(bOn));
        }
    }
}

// [SECTION] States

int PauseAI::idle_onEnter() {
    return 0;
}

int PauseAI::idle_onLoop() {
    return 0;
}

int PauseAI::idle_onLeave() {
    return 0;
}

// Entering this state flips bIsPaused, so the caller must first store the opposite of what it
// wants. The new value also sets the direction of the fade in Transition_onLoop and the branch
// taken in Transition_onLeave.
int PauseAI::Transition_onEnter() {
    const bool paused = !GetVariable(S("bIsPaused")).IsTrue();
    SetVariable(S("bIsPaused"), B(paused));
    if (!paused) {
        user.sendEvent(GetLinkedUser(), S("MainAI"), S("onLeavePause"));
    }
    return 0;
}

// Runs once the fade has ended. If the game is now paused, the menu is shown; otherwise MainAI is
// told to leave the pause, in addition to the event Transition_onEnter sent when the fade began.
// The sound plays in both directions.
int PauseAI::Transition_onLeave() {
    const AIVariable u = GetLinkedUser();
    const AIVariable container = hud.getComponent(u, S("HUDMenuPause.Container"));
    if (GetVariable(S("bIsPaused")).IsTrue()) {
        if (Exists(container)) {
            hud.setComponentVisible(container, B(true));
        } else {
            OVXX::log.warning(S("[HUD] Could not find pause menu"));
        }
    } else {
        user.sendEvent(u, S("MainAI"), S("onLeavePause"));
    }
    user.sendEvent(u, S("MusicAI"), S("onPlaySound"), S("StartButton"));
    return 0;
}

// [SECTION] Handlers

int PauseAI::onReset(int, const AIVariable*) {
    SendStateChange(S("idle"));
    return 0;
}

// (b)
int PauseAI::onEnable(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("bEnable"), Arg(argumentCount, arguments, 0));
    return 0;
}

int PauseAI::onEndRestart(int, const AIVariable*) {
    // Stored as true so that Transition_onEnter flips it to false: the state then fades the tint
    // out and reports the end of the pause.
    SetVariable(S("bIsPaused"), B(true));
    SendStateChange(S("Transition"));
    return 0;
}

// (ignored, sTag)
int PauseAI::onEnterButton(int argumentCount, const AIVariable* arguments) {
    hoverButton(Arg(argumentCount, arguments, 1), true);
    return 0;
}

// (ignored, sTag)
int PauseAI::onLeaveButton(int argumentCount, const AIVariable* arguments) {
    hoverButton(Arg(argumentCount, arguments, 1), false);
    return 0;
}

// (sTag, bOn)
int PauseAI::onMouseOnButton(int argumentCount, const AIVariable* arguments) {
    const AIVariable sTag = Arg(argumentCount, arguments, 0);
    const bool on = Arg(argumentCount, arguments, 1).IsTrue();
    // Read before the new tag overwrites it; otherwise the previous button could not be
    // deselected.
    const std::string old = Text(GetVariable(S("sButtonTag")));
    if (on) {
        SetVariable(S("sButtonTag"), sTag);
        OVXX::log.message(S("[HUD] Going to Button \""), S(Text(sTag).c_str()), S("\""));
        // Entering the same button again must not deselect it, and an empty tag means that no
        // earlier button is known.
        if (!old.empty() && old != Text(sTag)) {
            setButtonSelected(S(old.c_str()), B(false));
        }
    }
    setButtonSelected(sTag, B(on));
    return 0;
}

// (s)
int PauseAI::onChangeCurrentButtonTag(int argumentCount, const AIVariable* arguments) {
    // Changes the remembered tag without touching any highlight, unlike onMouseOnButton. The
    // button named here is the one deselected when another is entered.
    SetVariable(S("sButtonTag"), Arg(argumentCount, arguments, 0));
    return 0;
}

// [SECTION] Opening, buttons and fade

namespace {

constexpr const char* kResumeButton = "HUDMenuPause.Common_Button_Launch_Idle";
constexpr const char* kOptionsButton = "HUDMenuPause.Common_Button_Text_Idle_options";
constexpr const char* kHighScoresButton = "HUDMenuPause.Common_Button_Text_Idle_high_scores";

// Seconds-to-intensity rate of the scene tint's fade.
constexpr float kTintRate = 10.0f;

// The kNil argument stands where onClickedButton passes the LevelVariables dictionary to reach
// Player1 inside it, so this helper reads dictionaries that have no parent.
bool SessionBool(const char* dictionary, const char* entry) {
    return peltoSave::getSessionBool(peltoSave::getSessionDictionary(S(dictionary), OVXX::kNil), S(entry)).IsTrue();
}

AIVariable SessionString(const char* dictionary, const char* entry) {
    return peltoSave::getSessionString(peltoSave::getSessionDictionary(S(dictionary), OVXX::kNil), S(entry));
}

// Meant for a button and its label: both must exist, or neither is changed.
void ShowPair(const AIVariable& hUser, const char* first, const char* second, bool visible) {
    const AIVariable a = hud.getComponent(hUser, S(first));
    const AIVariable b = hud.getComponent(hUser, S(second));
    if (Exists(a) && Exists(b)) {
        hud.setComponentVisible(a, B(visible));
        hud.setComponentVisible(b, B(visible));
    }
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

// (bDisplayRestartButton): only the boolean false hides the restart button.
int PauseAI::onStart(int argumentCount, const AIVariable* arguments) {
    const AIVariable restart = Arg(argumentCount, arguments, 0);
    const AIVariable u = GetLinkedUser();
    user.sendEvent(u, S("HelpOptionAI"), S("onSetBackNavigation"), S("HUDMenuPause"), S("Common_Button_Launch_Idle"));
    SetVariable(S("bIsPaused"), B(true));
    const AIVariable container = hud.getComponent(u, S("HUDMenuPause.Container"));
    if (Exists(container)) {
        hud.setComponentVisible(container, B(true));
        user.sendEvent(u, S("HUDManagerAI"), S("onGoToMenu"), S("HUDMenuPause"));
    } else {
        OVXX::log.warning(S("[HUD] Could not find pause menu"));
    }
    user.sendEvent(u, S("MusicAI"), S("onPlaySound"), S("StartButton"));
    const AIVariable main = OVXX::application.getUserAt(N(0));
    if (korvaGame::getOSType() == 5.0f) {
        const AIVariable idle = hud.getComponent(u, S("HUDMenuPause.Common_Label_Back_Idle"));
        const AIVariable selected = hud.getComponent(u, S("HUDMenuPause.Common_Label_Back_Selected"));
        // The label has an idle and a selected version; both get the same text so that the wording
        // does not change when the button is highlighted.
        if (Exists(idle) && Exists(selected)) {
            const AIVariable exit = peltoTools::getLocalizedText(S("btn_exit"));
            hud.setLabelText(idle, exit);
            hud.setLabelText(selected, exit);
        }
    }
    const bool tablet = SessionBool("RunningVariables", "bTabletMode");
    // Without tablet mode the high scores button is hidden, so it is also taken out of the
    // navigation graph, and the links around it are rewired: resume leads right to options and
    // down to restart, and restart leads back up to resume.
    if (!tablet) {
        peltoHud::graphNavigationSetButtonSelectable(S(kHighScoresButton), B(false));
        peltoHud::graphNavigationSetNextButton(S(kResumeButton), S("right"), S(kOptionsButton));
        peltoHud::graphNavigationSetNextButton(S(kResumeButton), S("down"), S(kRestartButton));
        peltoHud::graphNavigationSetNextButton(S(kRestartButton), S("up"), S(kResumeButton));
        ShowPair(main, kHighScoresButton, "HUDMenuPause.Common_Label_Text_Idle_high_scores", false);
    } else {
        ShowPair(main, "HUDMenuPause.CommonTablet_Button_Text_Idle_leaderboards",
                 "HUDMenuPause.CommonTablet_Label_Text_Idle_leaderboards", false);
        const bool challenges = SessionBool("RunningVariables", "bChallengeEnable");
        // With no challenges to show, the group of buttons is moved to a fixed place; the three
        // challenge slots are hidden further down by the same flag.
        if (!challenges) {
            const AIVariable buttons = hud.getComponent(main, S("HUDMenuPause.Buttons"));
            if (Exists(buttons)) {
                hud.setComponentOrigin(buttons, N(0));
                hud.setComponentPosition(buttons, N(80), N(50));
            }
        }
        const AIVariable slots[3] = {hud.getComponent(main, S("HUDMenuPause.Challenge1")),
                                     hud.getComponent(main, S("HUDMenuPause.Challenge2")),
                                     hud.getComponent(main, S("HUDMenuPause.Challenge3"))};
        // The slots are treated as a set: if one is missing, none is changed.
        if (Exists(slots[0]) && Exists(slots[1]) && Exists(slots[2])) {
            for (const AIVariable& slot : slots) {
                hud.setComponentVisible(slot, B(challenges));
            }
        }
        // The help button needs both the version's flag and an address stored as a string, since a
        // click on it opens that address.
        const bool help =
            SessionBool("Version", "bShowFacebookHelpButton") && IsText(SessionString("SocialURL", "sHelpFacebook"));
        ShowPair(main, "HUDMenuPause.CommonTablet_Button_Text_Idle_help",
                 "HUDMenuPause.CommonTablet_Label_Text_Idle_help", help);
    }
    // The type is tested as well as the value, because a nil or missing argument is not true
    // either, yet must leave the button shown. Nil gives hide = false; a boolean false gives hide
    // = true.
    const bool hide = restart.type == AIVariable::kTypeBoolean && !restart.IsTrue();
    // Selectable and visible change together, so that navigation cannot land on a hidden button.
    peltoHud::graphNavigationSetButtonSelectable(S(kRestartButton), B(!hide));
    showRestartButton(B(!hide));
    return 0;
}

// Tells whether play may go on with the input devices present. Games other than versus and co-op
// pass at once. In those two, both player slots need an input; if either has none, an information
// popup is raised and the result is false, so the caller leaves the pause as it is.
AIVariable PauseAI::checkTwoPlayerInputs() {
    const AIVariable main = OVXX::application.getUserAt(N(0));
    const AIVariable type = user.getAIVariable(main, S("MainAI"), S("nGameType"));
    if (!(type == korvaConstants::kGameTypeMultiVersus || type == korvaConstants::kGameTypeMultiCoop)) {
        return B(true);
    }
    if (peltoInput::getInput(N(0))[0] == peltoInput::kInputNone ||
        peltoInput::getInput(N(1))[0] == peltoInput::kInputNone) {
        user.sendEvent(main, S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeInfo,
                       S("popup_input_2playerneeded_ps3"), N(0.1f), N(5));
        return B(false);
    }
    return B(true);
}

// (ignored, sButton)
int PauseAI::onClickedButton(int argumentCount, const AIVariable* arguments) {
    const AIVariable u = GetLinkedUser();
    // Clicks are ignored while the debug console is active or a video is running, so neither can
    // trigger a menu action underneath.
    if (SessionBool("DebugConfiguration", "bConsoleActivated") ||
        user.getAIVariable(u, S("VideoManagerAI"), S("bIsVideoLaunched")).IsTrue()) {
        return 0;
    }
    const AIVariable sButton = Arg(argumentCount, arguments, 1);
    const std::string button = Text(sButton);
    // Fetched only when called, which happens in the "no" and "yes" branches. Both read it before
    // they send the event that destroys the popup.
    const auto oldButton = [&] { return Text(user.getAIVariable(u, S("GenericPopupAI"), S("sOldButton"))); };
    if (Contains(button, "Button_Launch_Idle")) {
        // Resuming needs no confirmation, but a two-player game stays paused until both inputs are
        // present.
        if (checkTwoPlayerInputs().IsTrue()) {
            SetVariable(S("bIsPaused"), B(false));
            user.sendEvent(u, S("MainAI"), S("onLeavePause"));
            user.sendEvent(u, S("HUDManagerAI"), S("onGoToMenu"), S("None"));
        }
    } else if (Contains(button, "Idle_restart")) {
        if (SessionBool("RunningVariables", "bTabletMode")) {
            const AIVariable level = peltoSave::getSessionDictionary(S("LevelVariables"), OVXX::kNil);
            const AIVariable consumable = peltoSave::getSessionString(
                peltoSave::getSessionDictionary(S("Player1"), level), S("sSelectedConsumable"));
            // In tablet mode, a restart with a selected consumable whose stored count is 0 first
            // offers the matching pack: a consumable named "Shield" would give "Pack_Shield1". The
            // handler returns there, before the confirmation is asked. With no consumable
            // selected, the text is empty and the restart goes on as usual.
            if (!Text(consumable).empty() &&
                peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("InApp")), consumable) == 0.0f) {
                const std::string pack = "Pack_" + Text(consumable) + "1";
                user.sendEvent(u, S("FreemiumGameplayManagerAI"), S("onWantToPurchaseInShop"), S(pack.c_str()),
                               S("PauseAI"), S("onProductPurchased"), S("HUDMenuPause."),
                               korvaConstants::kPopupTypeRestart);
                return 0;
            }
        }
        if (checkTwoPlayerInputs().IsTrue()) {
            // Records what a later "yes" will mean; 2 stands for the restart, 1 in the main menu
            // branch below for leaving the game.
            SetVariable(S("nIndexMenuPause"), N(2));
            askConfirmation(u, S("restart"));
        }
    } else if (Contains(button, "achievements")) {
        user.sendEvent(u, S("AchievementsAI"), S("onClickedAchievementButton"));
    } else if (Contains(button, "high_scores") || Contains(button, "leaderboards")) {
        user.sendEvent(u, S("LeaderBoardsAI"), S("onWantToShowLeaderboards"), S("HUDMenuPause"));
    } else if (Contains(button, "guide")) {
        peltoKinect::showNuiGuide();
    } else if (Contains(button, "Button_Back_Idle") || Contains(button, "EmptyBtn_Idle_mainmenu")) {
        SetVariable(S("nIndexMenuPause"), N(1));
        askConfirmation(u, S("main_menu"));
    } else if (Contains(button, "no")) {
        if (Contains(oldButton(), "DefaultButton")) {
            user.sendEvent(u, S("HUDManagerAI"), S("onStartHUD"), S(kRestartButton));
        }
        cancelConfirmation(u);
    } else if (Contains(button, "yes")) {
        // An input may have gone between the question and the answer, so a restart checks again.
        // On failure the choice stays at 2, and another "yes" can still complete it. Returning to
        // the menus needs no second player and skips the check.
        if (GetVariable(S("nIndexMenuPause")) == 2.0f && !checkTwoPlayerInputs().IsTrue()) {
            return 0;
        }
        if (Contains(oldButton(), "Common_Button_Text_Idle_restart") &&
            korvaGame::getPlayerInput(N(0))[0] == peltoInput::kInputKinect) {
            user.sendEvent(u, S("HUDManagerAI"), S("onStartHUD"), S(kResumeButton));
        }
        confirmPauseExit(u);
    } else if (Contains(button, "Common_Button_Text_Idle_options")) {
        user.sendEvent(u, S("HUDManagerAI"), S("onAnimateHUDMenu"), S("HUDMenuPause.Container"),
                       S("HUDMenuHelpOptions.Container"), N(1), OVXX::kNil);
    } else if (Contains(button, "HUDPopupMenu.Common_Button_Text_Idle_ok")) {
        user.sendEvent(u, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeOk);
        // This popup has a single answer, so the way back to the menus starts at once, without
        // nIndexMenuPause or confirmPauseExit.
        HideMenu(u);
        user.sendEvent(u, S("MainAI"), S("onGoBackToMenuWithLoading"), B(false));
    } else if (Contains(button, "help")) {
        const AIVariable url = SessionString("SocialURL", "sHelpFacebook");
        if (IsText(url)) {
            OVXX::log.message(S("[HUD] ouverture url facebook "), url);
            OVXX::system.openURL(url, S(""));
        }
    } else {
        // The literal is split because a hexadecimal escape takes every hex digit that follows:
        // written in one piece, the "f" of "fini" would become part of \xE9.
        OVXX::log.warning(S("bouton nom d\xE9"
                            "fini "),
                          sButton);
    }
    return 0;
}

// Moves the tint intensity of the players' scenes towards 1 when pausing or 0 when resuming, a
// little each frame, and returns to idle when every scene present has arrived. Users 1 and 2 are
// the players here. While user 1 has no scene, nothing changes and the state waits.
int PauseAI::Transition_onLoop() {
    const AIVariable u1 = OVXX::application.getUserAt(N(1));
    // A one-player game has no third user: asking for it would be refused
    // with a warning at every frame of the fade.
    const bool secondPlayer = OVXX::application.getUserCount().ToNumber() > 2.0f;
    const AIVariable u2 = secondPlayer ? OVXX::application.getUserAt(N(2)) : OVXX::kNil;
    const AIVariable s1 = user.getScene(u1);
    if (!Exists(s1)) {
        return 0;
    }
    const AIVariable s2 = Exists(u2) ? user.getScene(u2) : OVXX::kNil;
    const float dt = OVXX::application.getLastFrameTime().ToNumber();
    const bool paused = GetVariable(S("bIsPaused")).IsTrue();
    // Scaled by the frame time so that the fade lasts as long at any frame rate: a frame of 0.016
    // s changes the intensity by 0.16, up or down.
    const float step = paused ? kTintRate * dt : -kTintRate * dt;
    const float goal = paused ? 1.0f : 0.0f;
    bool done = true;
    for (const AIVariable& s : {s1, s2}) {
        if (!Exists(s)) {
            continue;
        }
        const float intensity = OVXX::scene.getPostEffect4Parameters(s)[3].ToNumber();
        // Compares by direction instead of testing for equality, since the steps rarely land
        // exactly on the goal. Rising by 0.16 from 0, the intensity passes from 0.96 to 1.12, and
        // the next frame sees the goal as reached.
        if (paused ? intensity < goal : intensity > goal) {
            done = false;
        }
    }
    if (done) {
        SendStateChange(S("idle"));
        return 0;
    }
    for (const AIVariable& s : {s1, s2}) {
        if (Exists(s)) {
            const float intensity = OVXX::scene.getPostEffect4Parameters(s)[3].ToNumber();
            // The colour is given as parts of 255 scaled to the range 0 to 1 and stays the same
            // throughout; only the fourth value, the one read back at index 3, carries the fade.
            OVXX::scene.setPostEffect4Parameters(s, N(228.0f / 255.0f), N(147.0f / 255.0f), N(116.0f / 255.0f),
                                                 N(intensity + step));
        }
    }
    return 0;
}
