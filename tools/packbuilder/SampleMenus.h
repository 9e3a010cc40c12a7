#pragma once

// The menus: the in-game menus' and menu screens' HUD templates, the
// splash and its movie, the menus' fonts and the shop's catalogue.

#include "SamplePackFiles.h"

namespace sample_pack {

// Diogenes: the scrolling banner's font outside Russian.
constexpr const char* kMenuFontNames[] = {"Dalek_Stroke", "Basic_Comical_NC", "Basic_Comical_Stroke_NC", "Diogenes"};

// The in-game menus' HUD templates: the pause menu, the results screen
// of a single game, the loading menu, the loading screen after a demo and
// the start screen, the endless menu, the campaign's mission screens and
// the results screen of a versus game.
// clang-format off
inline constexpr const char* kMenuHUDs[] = {
    "HUDMenuPause", "HUDMenuGOSingle",   "HUDMenuLoading1", "HUDFakeLoading",
    "HUDMenuStart", "HUDMenuMainTablet", "HUDCursor",       "HUDMenuEndlessTablet",
    // the tablet mission screens of the three chapters
    "HUDMenuMissionTablet1", "HUDMenuMissionTablet2", "HUDMenuMissionTablet3",
    // the boat mini-game's in-game template
    "BoatMiniGameTablet",
    // the results screen of a versus game
    "HUDMenuGOMulti",
    // the second loading menu
    "HUDMenuLoading2",
    // the touch echoes' circles, the in-game cursor and the tablet frames
    "HUDTabletCursor",
    "HUDInGameCursor",
    "HUDInGameFeedback",
};
// clang-format on

// The menu screens' HUD templates: the notification popup, the tablet
// loading screens, pause, results and settings screens, the dark mask and
// the tablet endless, consumable and arcane screens, each from
// data/<name>.txt.
inline constexpr const char* kMenuScreenHUDs[] = {
    "HUDNotificationTablet",
    "HUDMenuLoadingTablet1",
    "HUDMenuLoadingTablet2",
    "HUDMenuPauseTablet",
    "HUDMenuGOSingleTablet",
    "HUDMenuSettingsTablet",
    "HUDDarkMask",
    // the tablet endless set-up, consumable carousel and arcane screens
    "HUDMenuEndlessDLCTablet",
    "HUDMenuSurvivalRecapTablet",
    "HUDMenuConsoTablet",
    "HUDMenuArcanesTablet",
    // the main screen's achievements and social service screens and the
    // help and options menu
    "HUDMenuAchievementTablet",
    "HUDMenuScoreloopTablet",
    "HUDMenuHelpOptionsTablet",
    // the main screen's challenge and high-score screens
    "HUDMenuChallengeTablet",
    "HUDMenuHighScoreTablet",
    // the help and options menu's settings, statistics, controls,
    // how-to-play and credits screens
    "HUDMenuStatisticsTablet",
    "HUDMenuControlsTablet",
    "HUDMenuHowToPlayTablet",
    "HUDMenuCreditsTablet",
    // the tablet passive item carousel
    "HUDMenuPassifTablet",
};
// The tablet menu screens without a template of their own: each is the
// least screen of data/HUDMenuLeastTablet.txt (a container and its command
// bar).
inline constexpr const char* kLeastTabletHUDs[] = {
    "HUDMenuPuzzleTablet01",
    "HUDMenuPuzzleTablet02",
    "HUDMenuPuzzleTablet03",
};
// The last command the notification popup's Hide and InstantHide actions
// end with: it moves the notification queue on.
inline constexpr const char kNotificationEndCommand[] =
    "command <23><8,2>13<2,19>NotificationPopupAI<2,21>onPopupHasDisappeared";
// "Resources/HUD/<name>.hud" for each of kMenuScreenHUDs and
// kLeastTabletHUDs; empty, with *error set, when a text cannot be read or
// is refused, or when an action of the notification popup that ends a
// notification does not end with kNotificationEndCommand.
PackFiles MenuScreenHUDFiles(std::string* error);

// The splash HUD templates: the tablet splash (a transparent container
// with a small corner logo) and the studio logo of the full splash.
inline constexpr const char* kSplashHUDs[] = {"HUDSplashScreenTablet", "HUDPeltoScreen"};
// "Resources/HUD/<name>.hud" for each of kSplashHUDs; empty, with *error
// set, when a text cannot be read or is refused.
PackFiles SplashHUDFiles(std::string* error);

// The splash screen's movie: 64 x 64 colour bars, one colour a second for
// kSampleClipSeconds, with a 440 Hz mono tone.
inline constexpr const char* kSampleClipName = "SampleClip";
inline constexpr const char* kSampleClipPath = "Resources/Movies/SampleClip.ogg";
inline constexpr int kSampleClipSeconds = 4;
inline constexpr int kSampleClipRate = 25;  // frames a second
inline constexpr double kSampleClipToneHz = 440.0;
// The bars' Y'CbCr colours, in the order they show: red, green, blue,
// yellow.
inline constexpr unsigned char kSampleClipBars[kSampleClipSeconds][3] = {
    {81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {210, 16, 146}};
// kSampleClipPath; empty, with *error set, when the encoders fail.
PackFiles SampleClipFiles(std::string* error);

// The shop's catalogue of the main pack, "Resources/XML/xmlBusiness" +
// kBusinessEcoModelType + ".xml" (the version file's "sEcoModelType"): a
// "Business" root whose children, one per document kind, hold
// data/Business/<child>.xml scrambled under the game's default key.
inline constexpr const char* kBusinessEcoModelType = "Premium";
inline constexpr const char* kBusinessCatalogueName = "xmlBusinessPremium";
inline constexpr const char* kBusinessCatalogueChildren[] = {"EcoModel", "PackDescription", "HUDConfig", "Promos"};
// The game's day of make run and the program tests (korvagame --date): the
// catalogue's day offers are filed under its tag (day:month:year).
inline constexpr const char* kSampleDay = "2013-03-07";
inline constexpr const char* kSampleDayTag = "7:3:2013";
// The catalogue's text; "" with *error set when a document cannot be read.
std::string BusinessCatalogueText(std::string* error);
// Its one file; empty, with *error set, on failure.
PackFiles BusinessCatalogueFiles(std::string* error);

// The shop's templates, each from data/<name>.txt: the menu page every
// shop menu is an instance of, the model components the menus copy
// (landscape and portrait), the main screens with their placeholders, the
// navigation bars, the purchase popups and their mask.
inline constexpr const char* kShopHUDs[] = {
    "Dummy",
    "HUDPeltoShopModelsLandscape",
    "HUDPeltoShopModels",
    "PeltoShopLandscape",
    "PeltoShopPortrait",
    "NavigationBarLandscape",
    "NavigationBar",
    "PopUpValidationLandscape",
    "PopUpValidationPortrait",
    "PopUpMask",
};
// "Resources/HUD/<name>.hud" for each of kShopHUDs; empty, with *error
// set, when a text cannot be read or is refused.
PackFiles ShopHUDFiles(std::string* error);

// "Resources/HUD/<name>.hud" for each of kMenuHUDs; empty, with *error
// set, when a text cannot be read or is refused.
PackFiles MenuHUDFiles(std::string* error);

}  // namespace sample_pack
