// KorvaMenuAI: the menu screens, the game-phase screens and the command
// bars.
//
// [SECTION] Helpers
// [SECTION] Tables
// [SECTION] Routines
// [SECTION] Menus
// [SECTION] Game phases
// [SECTION] Input changes

#include "menu/KorvaMenuAI.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using model_helpers::Arg;
using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::kNil;
using OVXX::N;
using OVXX::S;
using OVXX::user;

namespace {

// [SECTION] Helpers

constexpr const char* kModel = "KorvaMenuAI";
constexpr const char* kHUD = "HUDManagerAI";
// More puzzle screens than this would request templates by the thousand,
// and "%.2d" would no longer give two digits.
constexpr int kMaxPuzzles = 99;
// The scripts' epsilon constant.
constexpr float kEpsilon = 0.000001f;

// Nil or a value of another type on either side gives false, so an unset game type or input device
// matches none of the constants it is compared with. The comparison is exact.
bool SameNumber(const AIVariable& a, const AIVariable& b) {
    return a.type == AIVariable::kTypeNumber && b.type == AIVariable::kTypeNumber && a.GetNumber() == b.GetNumber();
}

bool IsNumber(const AIVariable& value, float number) {
    return value.type == AIVariable::kTypeNumber && value.GetNumber() == number;
}

// Looks the dictionary up by name on each call instead of keeping its index, so callers read the
// flag as it stands at that moment.
bool SessionBool(const char* dictionary, const char* entry) {
    const AIVariable index = peltoSave::getSessionDictionary(S(dictionary));
    return peltoSave::getSessionBool(index, S(entry)).IsTrue();
}

bool TabletMode() {
    return SessionBool("RunningVariables", "bTabletMode");
}

AIVariable OSType() {
    return korvaGame::getOSType();
}

// The word becomes part of template names and component tags, so it has to match their spelling.
// Type 13 gives "PS3" and 5 gives "XBOX"; any other value, nil included, falls back to "PC".
const char* PlatformWord(const AIVariable& os) {
    return IsNumber(os, 13.0f) ? "PS3" : IsNumber(os, 5.0f) ? "XBOX" : "PC";
}

std::string NumberText(int number) {
    // 16 bytes hold the longest 32-bit int, 11 characters with its sign, and the terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", number);
    return text;
}

// The first player's input device.
AIVariable InputDevice() {
    // The call returns a list of results and the device is the first of them.
    return korvaGame::getPlayerInput(N(0.0f))[0];
}

void Send(const AIVariable& u, const char* model, const char* handler) {
    user.sendEvent(u, S(model), S(handler));
}

void Add(const AIVariable& u, const char* model) {
    user.addAIModel(u, S(model));
}

void Remove(const AIVariable& u, const char* model) {
    user.removeAIModel(u, S(model));
}

// (template, owner)
void Request(const AIVariable& u, const std::string& name, const char* owner) {
    user.sendEvent(u, S(kHUD), S("onAddHUDInstance"), S(name.c_str()), S(owner));
}

// (template, owner, package folder, prefix); a null folder or prefix is
// sent as nil.
void Request(const AIVariable& u, const std::string& name, const char* owner, const char* folder, const char* prefix) {
    // The nil keeps the folder's place in the argument list, so that the prefix still arrives as
    // the fourth argument when there is no folder.
    user.sendEvent(u, S(kHUD), S("onAddHUDInstance"), S(name.c_str()), S(owner), folder != nullptr ? S(folder) : kNil,
                   prefix != nullptr ? S(prefix) : kNil);
}

void ShowContainer(const AIVariable& u, const char* tag) {
    user.sendEvent(u, S(kHUD), S("onChangeVisibleStateForHUD"), S(tag), B(true));
}

void StartHUD(const AIVariable& u, const char* button) {
    user.sendEvent(u, S(kHUD), S("onStartHUD"), S(button));
}

// A missing component is skipped silently. updateCommandBars depends on this, because it tries a
// fixed list of suffixes on screens that may have few of them.
void SetVisibleIfExists(const AIVariable& hUser, const std::string& tag, bool visible) {
    const AIVariable component = hud.getComponent(hUser, S(tag.c_str()));
    if (component.type != AIVariable::kTypeNil) {
        hud.setComponentVisible(component, B(visible));
    }
}

// One screen to request from HUDManagerAI. The prefix is what component tags start with when it
// differs from the template: HUDMenuMainTablet is requested with the prefix HUDMenuMain and then
// addressed as "HUDMenuMain.Container", so the same tags serve both layouts.
struct Screen {
    const char* name;
    const char* owner;
    const char* prefix;
};

// Requested in onStart through the two-argument Request, which sends no prefix, so these screens
// are addressed by their template names.
constexpr Screen kMenuScreens[] = {
    {"HUDMenuStart", "StartMenuAI", nullptr},      {"HUDMenuHighScore", "LeaderBoardsAI", nullptr},
    {"HUDMenuMain", "MainMenuAI", nullptr},        {"HUDMenuCampaign1", "MainMenuAI", nullptr},
    {"HUDMenuCampaign2", "MainMenuAI", nullptr},   {"HUDMenuCampaign3", "MainMenuAI", nullptr},
    {"HUDMenuEndless", "MainMenuAI", nullptr},     {"HUDMenuMulti", "MainMenuAI", nullptr},
    {"HUDMenuMultiVersus", "MainMenuAI", nullptr}, {"HUDMenuMultiCoop", "MainMenuAI", nullptr},
    {"HUDMenuArcanes", "MainMenuAI", nullptr},
};

// The prefix is written out because "Tablet" is not always the ending: HUDMenuMissionTablet1 pairs
// with HUDMenuMission1. A wrong prefix would break code that addresses the screen by its plain
// tag.
constexpr Screen kTabletMenuScreens[] = {
    {"HUDMenuMainTablet", "MainMenuAI", "HUDMenuMain"},
    {"HUDMenuEndlessTablet", "MainMenuAI", "HUDMenuEndless"},
    {"HUDMenuEndlessDLCTablet", "MainMenuAI", "HUDMenuEndlessDLC"},
    {"HUDMenuSurvivalRecapTablet", "MainMenuAI", "HUDMenuSurvivalRecap"},
    {"HUDMenuMissionTablet1", "MainMenuAI", "HUDMenuMission1"},
    {"HUDMenuMissionTablet2", "MainMenuAI", "HUDMenuMission2"},
    {"HUDMenuMissionTablet3", "MainMenuAI", "HUDMenuMission3"},
    {"HUDMenuArcanesTablet", "MainMenuAI", "HUDMenuArcanes"},
    {"HUDMenuAchievementTablet", "MainMenuAI", "HUDMenuAchievement"},
    {"HUDMenuPassifTablet", "MainMenuAI", "HUDMenuPassif"},
    {"HUDMenuConsoTablet", "MainMenuAI", "HUDMenuConso"},
    {"HUDMenuScoreloopTablet", "MainMenuAI", "HUDMenuScoreloop"},
    {"HUDMenuHighScoreTablet", "LeaderBoardsAI", "HUDMenuHighScore"},
    {"HUDMenuChallengeTablet", "ChallengeHUDManagerAI", "HUDMenuChallenge"},
};

// Apart from HUDMenuControls, whose plain template carries the platform word, the prefixes equal
// the template names that addHelpAndOptionHUDs requests without tablet mode.
constexpr Screen kTabletHelpScreens[] = {
    {"HUDMenuSettingsTablet", "HelpOptionAI", "HUDMenuSettings"},
    {"HUDMenuHelpOptionsTablet", "HelpOptionAI", "HUDMenuHelpOptions"},
    {"HUDMenuCreditsTablet", "HelpOptionAI", "HUDMenuCredits"},
    {"HUDMenuStatisticsTablet", "HelpOptionAI", "HUDMenuStatistics"},
    {"HUDMenuHowToPlayTablet", "HelpOptionAI", "HUDMenuHowToPlay"},
    {"HUDMenuControlsTablet", "HelpOptionAI", "HUDMenuControls"},
};

// The puzzle screens asked for by the version settings, capped.
int PuzzleCount() {
    const AIVariable version = peltoSave::getSessionDictionary(S("Version"));
    const AIVariable count = peltoSave::getSessionNumber(version, S("nNumberOfPuzzleAvailable"));
    // Written as a negated "greater than" so that NaN ends here too, along with zero and negative
    // counts. A missing setting has no number type and also gives 0, which means no puzzle
    // screens.
    if (count.type != AIVariable::kTypeNumber || !(count.GetNumber() > 0.0f)) {
        return 0;
    }
    // The limit is tested on the float, before the conversion to int. A setting of 250 logs the
    // warning and gives 99, while 12 passes through as 12.
    if (count.GetNumber() > static_cast<float>(kMaxPuzzles)) {
        OVXX::log.warning(S("[HUD] nNumberOfPuzzleAvailable is above "), N(static_cast<float>(kMaxPuzzles)),
                          S(": only "), N(static_cast<float>(kMaxPuzzles)), S(" puzzle screens are added"));
        return kMaxPuzzles;
    }
    return SaturateCast<int>(count.GetNumber());
}

}  // namespace

// [SECTION] Tables

#define KORVA_MENU_HANDLER(name) OVXX_HANDLER_ENTRY(KorvaMenuAI, name)

// The model has no states of its own: the list holds just the empty closing entry, and the work is
// done in event handlers.
const OVXX::StateDescriptor* KorvaMenuAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* KorvaMenuAI::GetHandlers() {
    // The caller receives a pointer without a count, so the empty last entry marks the end and new
    // handlers go above it. The events this model sends to itself by name, such as onInputChange
    // and onStartDLCMenu, are among these entries.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {KORVA_MENU_HANDLER(onStart),
                                                            KORVA_MENU_HANDLER(onGameEnd),
                                                            KORVA_MENU_HANDLER(onGameOver),
                                                            KORVA_MENU_HANDLER(onGamePause),
                                                            KORVA_MENU_HANDLER(onGameStart),
                                                            KORVA_MENU_HANDLER(onInputChange),
                                                            KORVA_MENU_HANDLER(onFirstPreload),
                                                            KORVA_MENU_HANDLER(onStartDLCMenu),
                                                            KORVA_MENU_HANDLER(onGameLevelStart),
                                                            KORVA_MENU_HANDLER(onInputChangeForPause),
                                                            KORVA_MENU_HANDLER(onInputChangeForMenuMain),
                                                            KORVA_MENU_HANDLER(onInputChangeForSettings),
                                                            {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* KorvaMenuAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

#undef KORVA_MENU_HANDLER

OVXX_EXPORT_COMPILED_MODEL(KorvaMenuAI)

// [SECTION] Routines

void KorvaMenuAI::addPopupHUDs(const AIVariable& bTablet) {
    const AIVariable u = GetLinkedUser();
    // The suffix goes on the template name and not on the prefix, so the two container tags below
    // are the same in both layouts. The requests go out before the events that show those
    // containers.
    const std::string suffix = bTablet.IsTrue() ? "Tablet" : "";
    Request(u, "HUDPopupMenu" + suffix, "GenericPopupAI", nullptr, "HUDPopupMenu");
    Request(u, "HUDPopupInGame" + suffix, "GenericPopupAI", nullptr, "HUDPopupInGame");
    ShowContainer(u, "HUDPopupMenu.Container");
    ShowContainer(u, "HUDPopupInGame.Container");
}

// Requests the help and option screens for the menus, and for a running game outside tablet mode.
// The platform matters only for the controls screen and is ignored on tablet: "PS3" gives
// HUDMenuControlsPS3, and a value that is not a string gives plain HUDMenuControls.
void KorvaMenuAI::addHelpAndOptionHUDs(const AIVariable& sPlatform, const AIVariable& bTablet) {
    const AIVariable u = GetLinkedUser();
    if (bTablet.IsTrue()) {
        for (const Screen& screen : kTabletHelpScreens) {
            Request(u, screen.name, screen.owner, nullptr, screen.prefix);
        }
    } else {
        const std::string platform = sPlatform.type == AIVariable::kTypeString ? sPlatform.ToString() : "";
        for (const char* name : {"HUDMenuHowToPlay", "HUDMenuStatistics", "HUDMenuCredits", "HUDMenuHelpOptions"}) {
            Request(u, name, "HelpOptionAI");
        }
        Request(u, "HUDMenuControls" + platform, "HelpOptionAI");
        Request(u, "HUDMenuSettings", "HelpOptionAI");
        // onGameStart does not go through kMenuScreens, so this line is what brings the high score
        // screen into a game outside tablet mode. On tablet the callers request that screen
        // themselves.
        Request(u, "HUDMenuHighScore", "LeaderBoardsAI");
    }
    // Sent after the requests, so the credits screen has been asked for before HelpOptionAI is
    // told to set up its text.
    Send(u, "HelpOptionAI", "onInitCredits");
}

// Matches the command bars of all loaded screens to the platform and the first player's device. It
// works from the HUD manager's current instance table, so it has to run again after screens are
// added or the device changes; that is why the handlers that add or open screens send
// onInputChange.
void KorvaMenuAI::updateCommandBars() {
    const AIVariable u = GetLinkedUser();
    const AIVariable os = OSType();
    const AIVariable instances = user.getAIVariable(u, S(kHUD), S("htHUDInstance"));
    // Without an instance table there are no screens to adjust, so nothing is changed.
    if (!instances.IsTrue()) {
        return;
    }
    const AIVariable input = InputDevice();
    // This flag follows the device alone, whereas the pad and PSMove flags also require their
    // platform.
    const bool motionSensor = SameNumber(input, peltoInput::kInputKinect);
    const bool xboxPad = IsNumber(os, 5.0f) && SameNumber(input, peltoInput::kInputPad);
    const bool ps3 = IsNumber(os, 13.0f);
    const bool ps3Move = ps3 && SameNumber(input, peltoInput::kInputPSMove);
    const bool computer = IsNumber(os, 3.0f) || IsNumber(os, 1.0f) || IsNumber(os, 2.0f);

    struct Bar {
        const char* suffix;
        bool visible;
    };
    // The choice is made once and applied to all screens. On type 13 with a pad, Pad, PS3, PS3Pad
    // and the plain CommandBar are visible and the other three are hidden; with PSMove, PS3Pad
    // goes off and PS3Move comes on. On type 5 with Kinect, just XBOXKinect and the plain bar
    // remain.
    const Bar bars[] = {
        {".Pad_CommandBar", ps3 || xboxPad},
        {".PS3_CommandBar", ps3 || ps3Move},
        {".PS3Pad_CommandBar", ps3 && !ps3Move},
        {".XBOX_CommandBar", xboxPad},
        {".XBOXKinect_CommandBar", motionSensor},
        {".PS3Move_CommandBar", ps3Move},
        {".CommandBar", true},
    };
    const int count = OVXX::ToCount(hashtable.getSize(instances));
    for (int i = 0; i < count; ++i) {
        const AIVariable key = hashtable.getKeyAt(instances, N(static_cast<float>(i)));
        // Keys are used as the first part of component tags, so an entry whose key is not a string
        // cannot name a screen.
        if (key.type != AIVariable::kTypeString) {
            continue;
        }
        const std::string name = key.ToString();
        for (const Bar& bar : bars) {
            SetVisibleIfExists(u, name + bar.suffix, bar.visible);
        }
        // On these system types a screen with its own CommandBar has the common container hidden.
        // A screen without one keeps the container as it is, and this method does not turn a
        // hidden container back on.
        if (computer) {
            const AIVariable bar = hud.getComponent(u, S((name + ".CommandBar").c_str()));
            if (bar.type != AIVariable::kTypeNil) {
                SetVisibleIfExists(u, name + ".Common_Container_CommandBar", false);
            }
        }
    }
}

// [SECTION] Menus

int KorvaMenuAI::onFirstPreload(int, const AIVariable*) {
    const AIVariable u = GetLinkedUser();
    const AIVariable os = OSType();
    const bool tablet = TabletMode();
    // Tablet mode preloads a single common set. Otherwise the HD set is joined by a platform set,
    // and every system type other than 13, computers included, takes XBOX_Common.
    user.sendEventImmediate(u, S(kHUD), S("onAddPreloadHUDObject"), S(tablet ? "Tablet_Common" : "HD_Common"));
    if (!tablet) {
        user.sendEventImmediate(u, S(kHUD), S("onAddPreloadHUDObject"),
                                S(IsNumber(os, 13.0f) ? "PS3_Common" : "XBOX_Common"), B(true));
    }
    return 0;
}

// Rebuilds the whole menu HUD: clears the old one, adds the models, requests the screens, then
// opens the start screen or the main menu. The arguments are, in order, whether to open the start
// screen, the value passed on to MainMenuAI, and whether to stop after loading. Missing arguments
// are read through Arg.
int KorvaMenuAI::onStart(int count, const AIVariable* arguments) {
    const AIVariable startScreen = Arg(count, arguments, 0);
    const AIVariable missionMenu = Arg(count, arguments, 1);
    const AIVariable loadOnly = Arg(count, arguments, 2);
    const AIVariable u = GetLinkedUser();

    const bool tablet = TabletMode();
    OVXX::log.message(S("[HUD] : onClearHUD from onStart"));
    // Has to come before the requests below; sent later, it would clear the screens they ask for.
    Send(u, kHUD, "onClearHUD");

    // MainMenuAI, PauseAI, GameOverAI and HelpOptionAI are named as owners of screens, so they are
    // added before any screen is requested.
    for (const char* model : {"MainMenuAI", "GameOverAI", "PauseAI", "HelpOptionAI", "WatermarkDebugVersionAI"}) {
        Add(u, model);
    }
    if (tablet) {
        for (const char* model :
             {"RateApplicationAI", "ScrollItems", "ChallengeHUDManagerAI", "LumraAI", "NotificationPopupAI"}) {
            Add(u, model);
        }
        // This is the position used in the menus. onGameLevelStart changes the second value to 80,
        // or 15 in demo mode, and onGameOver sets it back to 100.
        user.sendEvent(u, S("NotificationPopupAI"), S("onChangePositionOfNotification"), N(50.0f), N(100.0f));
        // Both the service and the version setting must allow it. The offer wall and sponsor
        // models depend on the same condition.
        const bool facebook = peltoFacebook::isEnabled().IsTrue() && SessionBool("Version", "bEnableFacebook");
        if (facebook) {
            for (const char* model : {"FacebookAI", "OfferWallAI", "SponsorAI"}) {
                Add(u, model);
            }
        }
    }
    Add(u, "ScrollingLabelAI");

    const char* platform = PlatformWord(OSType());

    if (tablet) {
        for (const Screen& screen : kTabletMenuScreens) {
            Request(u, screen.name, screen.owner, nullptr, screen.prefix);
        }
        const int puzzles = PuzzleCount();
        for (int i = 1; i <= puzzles; ++i) {
            // Numbers start at 1 and are padded to two digits in both names: puzzle 7 requests
            // HUDMenuPuzzleTablet07 with the prefix HUDMenuPuzzle07. The padding is part of the
            // template's name.
            const AIVariable nn = OVXX::string.format(S("%.2d"), N(static_cast<float>(i)));
            const std::string digits = nn.type == AIVariable::kTypeString ? nn.ToString() : "";
            Request(u, "HUDMenuPuzzleTablet" + digits, "ChallengeHUDManagerAI", nullptr,
                    ("HUDMenuPuzzle" + digits).c_str());
        }
        user.sendEventImmediate(u, S("MainAI"), S("onResetPeltoShop"));
        Send(u, "WatermarkDebugVersionAI", "onStart");
    } else {
        for (const Screen& screen : kMenuScreens) {
            Request(u, screen.name, screen.owner);
        }
    }

    addHelpAndOptionHUDs(S(platform), B(tablet));
    // The platform word sits in the middle of the tag, for example
    // "HUDMenuMain.Common_Button_Text_Idle_PS3high_scores_high_scores".
    const std::string backButton =
        std::string("HUDMenuMain.Common_Button_Text_Idle_") + platform + "high_scores_high_scores";
    user.sendEvent(u, S("LeaderBoardsAI"), S("onSetBackNavigation"), S("HUDMenuMain"), S(backButton.c_str()));
    if (!tablet) {
        SendEvent(S("onStartDLCMenu"));
    }
    addPopupHUDs(B(tablet));

    user.sendEvent(u, S(kHUD), S("onAddMaskHUDInstance"), S("HUDPopupBackground"), S("HUDPopupBackground"));
    Send(u, "GenericPopupAI", "onStart");
    Send(u, "MainAI", "onLoadNavigationGraph");

    // One more than the number of loading screens: 2 on tablet, 5 otherwise. Taking the epsilon
    // off the upper bound keeps floor from giving 3 or 6, and a float near 6 is still fine enough
    // to hold that difference. A draw of 5.7 gives HUDMenuLoading5; 2.4 on tablet gives
    // HUDMenuLoadingTablet2 with the prefix HUDMenuLoading2.
    const float m = tablet ? 3.0f : 6.0f;
    const AIVariable k = OVXX::math.floor(OVXX::math.random(N(1.0f), N(m - kEpsilon)));
    const std::string number = NumberText(OVXX::ToCount(k));
    const std::string loadingTemplate = std::string("HUDMenuLoading") + (tablet ? "Tablet" : "") + number;
    const std::string loadingPrefix = "HUDMenuLoading" + number;
    // The delay of 0.5 places this after onFinishLoading, posted below at 0.4, and before the dark
    // mask at 0.6. It is posted ahead of the load-only return, so that path gets a loading screen
    // too.
    user.postEvent(u, N(0.5f), S(kHUD), S("onAddLoadingHUDInstance"), S(loadingTemplate.c_str()),
                   S(loadingPrefix.c_str()));

    // Load-only stops here: the screens are requested, but no menu is opened, no music starts and
    // LoadingAI is not told to finish.
    if (loadOnly.IsTrue()) {
        return 0;
    }

    // The start screen path leaves MainMenuAI without its onStart event; that is sent only when
    // the main menu is opened directly.
    if (startScreen.IsTrue()) {
        ShowContainer(u, "HUDMenuStart.Container");
        user.postEvent(u, N(0.0f), S("MainAI"), S("onLoadFinished"));
    } else {
        if (tablet) {
            user.postEvent(u, N(0.3f), S("MainAI"), S("onLoadFinished"));
            ShowContainer(u, "HUDMenuMain.Container");
            user.sendEvent(u, S(kHUD), S("onGoToMenu"), S("HUDMenuMain.Container"));
            user.postEvent(u, N(0.1f), S("FreemiumGameplayManagerAI"), S("onComputeRecommandedPack"), S("Daily Gift"));
        } else {
            StartHUD(u, "HUDMenuMain.MenuMain_Button_Campaign_Idle");
            ShowContainer(u, "HUDMenuMain.Container");
        }
        if (SessionBool("RunningVariables", "bReturnToMissionMenuAfterDemo")) {
            OVXX::log.warning(S("Going to Mission Menu after demo"));
            // The flag works once. It is cleared before MainMenuAI starts, so the next onStart
            // follows its own missionMenu argument again; this time that argument is replaced by
            // true.
            peltoSave::setSessionBool(peltoSave::getSessionDictionary(S("RunningVariables")),
                                      S("bReturnToMissionMenuAfterDemo"), B(false));
            user.sendEvent(u, S("MainMenuAI"), S("onStart"), B(true));
        } else {
            user.sendEvent(u, S("MainMenuAI"), S("onStart"), missionMenu);
        }
    }

    user.postEvent(u, N(0.4f), S("LoadingAI"), S("onFinishLoading"));
    user.postEvent(u, N(0.6f), S(kHUD), S("onAddMaskHUDInstance"), S("HUDDarkMask"), S("HUDDarkMask"));
    user.sendEvent(u, S("MusicAI"), S("onPlayMusic"), S("Menu"));
    // Sent after all the screen requests, so that the command bars of the new screens are set for
    // the current device.
    SendEvent(S("onInputChange"));
    Send(u, "MainAI", "onEndReturnToMenuLoading");
    return 0;
}

int KorvaMenuAI::onStartDLCMenu(int, const AIVariable*) {
    // The tablet layout has its DLC screen in kTabletMenuScreens, requested by onStart.
    if (TabletMode()) {
        return 0;
    }
    const AIVariable u = GetLinkedUser();
    for (const char* name : {"HUDMenuEndlessDLC", "HUDMenuMultiVersusDLC", "HUDMenuMultiCoopDLC"}) {
        // "DLC01" takes the package folder's place in the request, and no prefix is sent.
        user.sendEvent(u, S(kHUD), S("onAddHUDInstance"), S(name), S("MainMenuAI"), S("DLC01"));
    }
    SendEvent(S("onInputChange"));
    return 0;
}

// [SECTION] Game phases

int KorvaMenuAI::onGameStart(int count, const AIVariable* arguments) {
    const AIVariable gameType = Arg(count, arguments, 0);
    const AIVariable u = GetLinkedUser();
    // A missing game type counts as neither single nor versus, so it gets no mini-game models and,
    // outside tablet mode, the single-player game over screen.
    const bool single = SameNumber(gameType, korvaConstants::kGameTypeSingle);

    // The menus' animations end before their screens go: a game started
    // while one still runs (a looping glow, a shop button's shake) would
    // leave it animating a component that no longer exists.
    Send(u, "HUDAnimationFactory", "onStopAllHUDAnimation");
    OVXX::log.message(S("[HUD] : onClearHUD from onGameStart"));
    Send(u, kHUD, "onClearHUD");
    Send(u, "HUDPeltoShopAI", "onDestroyPeltoShop");
    if (single) {
        for (const char* model :
             {"HUDInGameMiniGameBoat_PopUp", "HUDMinigameBoatAI", "HUDTipsTutoManager", "HUDKinectValidateButtonAI"}) {
            Add(u, model);
        }
    }
    Add(u, "HUDInGame");
    // HUDInGame must have been added first, since the event is addressed to it. It is sent as
    // immediate so that the in-game HUD is initialised before the pause and game over screens are
    // requested.
    user.sendEventImmediate(u, S("HUDInGame"), S("onInitializeHUD"), gameType);

    const bool tablet = TabletMode();
    const char* platform = PlatformWord(OSType());
    const AIVariable backButton = S("HUDMenuPause.Common_Button_Text_Idle_high_scores");
    if (tablet) {
        Request(u, "HUDMenuPauseTablet", "PauseAI", nullptr, "HUDMenuPause");
        Request(u, "HUDMenuGOSingleTablet", "GameOverAI", nullptr, "HUDMenuGOSingle");
        Request(u, "HUDMenuHighScoreTablet", "LeaderBoardsAI", nullptr, "HUDMenuHighScore");
        user.sendEvent(u, S("LeaderBoardsAI"), S("onSetBackNavigation"), S("HUDMenuPauseTablet"), backButton);
        Request(u, "HUDMenuChallengeTablet", "ChallengeHUDManagerAI", nullptr, "HUDMenuChallenge");
    } else {
        Request(u, "HUDMenuPause", "PauseAI");
        addHelpAndOptionHUDs(S(platform), kNil);
        user.sendEvent(u, S("LeaderBoardsAI"), S("onSetBackNavigation"), S("HUDMenuPause"), backButton);
        // onGameOver makes the same comparison to build its tags, so both must change together or
        // it will open a screen that was not requested here.
        const bool versus = SameNumber(gameType, korvaConstants::kGameTypeMultiVersus);
        Request(u, versus ? "HUDMenuGOMulti" : "HUDMenuGOSingle", "GameOverAI");
    }

    Add(u, "HUDObjectInfoDebug");
    // The two debug screens need both the setting and a single-player game, while
    // HUDObjectInfoDebug is added for all game types.
    if (SessionBool("DebugConfiguration", "bShowCharacterHUDInfo") && single) {
        Request(u, "HUDEventDebug", "");
        Request(u, "HUDCharacterDebug", "");
    }
    addPopupHUDs(B(tablet));
    return 0;
}

int KorvaMenuAI::onGameLevelStart(int, const AIVariable*) {
    // Events here go to the application's first user, not to the linked user that the other
    // handlers use.
    const AIVariable u = application.getUserAt(N(0.0f));
    Send(u, "LoadingAI", "onFinishLoading");
    // Turned off for play and on again by onGameOver.
    user.sendEvent(u, S(kHUD), S("onSetBands43Visible"), B(false));

    const AIVariable level = peltoSave::getSessionDictionary(S("LevelVariables"));
    // Player1 is looked up inside the LevelVariables dictionary, not at the top level of the
    // session.
    const AIVariable player = peltoSave::getSessionDictionary(S("Player1"), level);
    const AIVariable passive = peltoSave::getSessionString(player, S("sSelectedPassivePower"));
    // Nil and an empty name both mean that no passive power was selected, and no challenge is
    // updated. Otherwise the power's name is the key of its stored number, and that number is sent
    // as the progress value; a consumable sends a plain 1.
    if (passive.type == AIVariable::kTypeString && passive.ToString()[0] != '\0') {
        const AIVariable inApp = peltoSave::getStoredDictionary(S("InApp"));
        const AIVariable stored = peltoSave::getStoredNumber(inApp, passive);
        user.postEvent(u, N(1.5f), S("ChallengeAI"), S("onUpdateChallenge"), S("passivation"), stored);
    }
    const AIVariable consumable = peltoSave::getSessionString(player, S("sSelectedConsumable"));
    if (consumable.type == AIVariable::kTypeString && consumable.ToString()[0] != '\0') {
        user.postEvent(u, N(1.5f), S("ChallengeAI"), S("onUpdateChallenge"), S("equipScroll"), N(1.0f));
    }
    if (TabletMode()) {
        const float y = SessionBool("RunningVariables", "bDemoMode") ? 15.0f : 80.0f;
        user.sendEvent(u, S("NotificationPopupAI"), S("onChangePositionOfNotification"), N(50.0f), N(y));
    }
    return 0;
}

int KorvaMenuAI::onGamePause(int count, const AIVariable* arguments) {
    AIVariable player = Arg(count, arguments, 0);
    const AIVariable u = GetLinkedUser();
    // The bars and the settings rows are brought up to date before the pause screen opens, as the
    // device may have changed during play.
    SendEvent(S("onInputChange"));
    SendEvent(S("onInputChangeForSettings"));
    SendEvent(S("onInputChangeForPause"));
    StartHUD(u, "HUDMenuPause.Common_Button_Launch_Idle");
    if (player.type != AIVariable::kTypeNil) {
        // Player 0 is sent on as 1 and other values pass unchanged. With no player given,
        // onAllowInput is not sent at all.
        if (IsNumber(player, 0.0f)) {
            player = N(1.0f);
        }
        user.sendEvent(u, S("MenuManagerAI"), S("onAllowInput"), player);
    }
    if (TabletMode()) {
        user.sendEvent(u, S("ChallengeHUDManagerAI"), S("onWantToShowChallengeInfo"), S("HUDMenuPause"));
    }
    return 0;
}

int KorvaMenuAI::onGameOver(int count, const AIVariable* arguments) {
    const AIVariable elapsed = Arg(count, arguments, 0);
    const AIVariable gameType = Arg(count, arguments, 1);
    const AIVariable result = Arg(count, arguments, 2);
    const AIVariable u = GetLinkedUser();

    // Screen and button are chosen separately. A versus victory starts on
    // "HUDMenuGOMulti.Common_Button_BackToMenu_Idle_back_to_menu"; a lost single game starts on
    // "HUDMenuGOSingle.Common_Button_Text_Idle_restart". Any result other than victory, nil
    // included, puts the focus on restart.
    const std::string screen =
        SameNumber(gameType, korvaConstants::kGameTypeMultiVersus) ? "HUDMenuGOMulti" : "HUDMenuGOSingle";
    const char* button = SameNumber(result, korvaConstants::kGameResultVictory)
                             ? "Common_Button_BackToMenu_Idle_back_to_menu"
                             : "Common_Button_Text_Idle_restart";
    StartHUD(u, (screen + "." + button).c_str());
    ShowContainer(u, (screen + ".Container").c_str());
    user.sendEvent(u, S("GameOverAI"), S("onStart"), elapsed, gameType);
    SendEvent(S("onInputChange"));
    user.sendEvent(u, S(kHUD), S("onSetBands43Visible"), B(true));
    if (TabletMode()) {
        user.sendEvent(u, S("NotificationPopupAI"), S("onChangePositionOfNotification"), N(50.0f), N(100.0f));
    }
    return 0;
}

int KorvaMenuAI::onGameEnd(int, const AIVariable*) {
    const AIVariable u = GetLinkedUser();
    // Animations stop first, so that none is left running on components that the in-game HUD
    // destroys next.
    Send(u, "HUDAnimationFactory", "onStopAllHUDAnimation");
    // The immediate event lets HUDInGame clean up while it is still attached; the loop below
    // removes it. HUDObjectInfoDebug is taken down in the same order. The list covers the models
    // that onGameStart adds for single games, whatever type of game has ended.
    user.sendEventImmediate(u, S("HUDInGame"), S("onDestroy"));
    for (const char* model : {"HUDInGameMiniGameBoat_PopUp", "HUDKinectValidateButtonAI", "HUDMinigameBoatAI",
                              "HUDTipsTutoManager", "HUDInGame"}) {
        Remove(u, model);
    }
    user.sendEventImmediate(u, S("HUDObjectInfoDebug"), S("onDestroy"));
    Remove(u, "HUDObjectInfoDebug");
    return 0;
}

// [SECTION] Input changes

int KorvaMenuAI::onInputChange(int, const AIVariable*) {
    updateCommandBars();
    return 0;
}

int KorvaMenuAI::onInputChangeForPause(int, const AIVariable*) {
    // The pause and main menu variants do the same full refresh as onInputChange;
    // updateCommandBars is not limited to one screen.
    updateCommandBars();
    return 0;
}

int KorvaMenuAI::onInputChangeForMenuMain(int, const AIVariable*) {
    updateCommandBars();
    return 0;
}

int KorvaMenuAI::onInputChangeForSettings(int, const AIVariable*) {
    const AIVariable u = GetLinkedUser();
    const AIVariable os = OSType();
    const AIVariable input = InputDevice();
    const bool handedness = IsNumber(os, 5.0f) && SameNumber(input, peltoInput::kInputKinect);
    // Type 13 shows the vibration row with any device, while types 5 and 1 show it only when the
    // first player uses a pad. Handedness needs type 5 with Kinect, so the two rows are not
    // visible together.
    const bool vibration =
        IsNumber(os, 13.0f) || ((IsNumber(os, 5.0f) || IsNumber(os, 1.0f)) && SameNumber(input, peltoInput::kInputPad));

    struct Row {
        const char* button;
        const char* label;
        bool visible;
    };
    const Row rows[] = {
        {"HUDMenuSettings.Common_Button_Text_Idle_XBOXHandedness",
         "HUDMenuSettings.Common_Label_Text_Idle_XBOXHandedness", handedness},
        {"HUDMenuSettings.Common_Button_Text_Idle_VibrationOnOff",
         "HUDMenuSettings.Common_Label_Text_Idle_VibrationOnOff", vibration},
    };
    for (const Row& row : rows) {
        const AIVariable button = hud.getComponent(u, S(row.button));
        const AIVariable label = hud.getComponent(u, S(row.label));
        // Button and label change together or not at all, so a row is not left half visible. When
        // the settings screen is not loaded, nothing happens.
        if (button.type != AIVariable::kTypeNil && label.type != AIVariable::kTypeNil) {
            hud.setComponentVisible(button, B(row.visible));
            hud.setComponentVisible(label, B(row.visible));
        }
    }

    const AIVariable focused = user.getAIVariable(u, S(kHUD), S("sButtonTag"));
    std::string tag;
    if (focused.type == AIVariable::kTypeString) {
        tag = focused.ToString();
    } else if (focused.type == AIVariable::kTypeNumber) {
        // A number is turned into text only to allow the comparison below, and it cannot equal
        // that tag. Any other type means there is no focus to move.
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(focused.GetNumber()));
        tag = text;
    } else {
        return 0;
    }
    // The handedness button may just have been hidden, so focus resting on it moves to the
    // HelpOnOff button, which this method does not hide.
    if (tag == "HUDMenuSettings.Common_Button_Text_Idle_XBOXHandedness") {
        StartHUD(u, "HUDMenuSettings.Common_Button_Text_Idle_HelpOnOff");
    }
    return 0;
}
