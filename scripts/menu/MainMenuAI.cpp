// MainMenuAI: the main menu and the screens reached from it.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Loading screen
// [SECTION] Main screen
// [SECTION] Recommended pack and faith
// [SECTION] Navigation and button feedback
// [SECTION] Mission selection
// [SECTION] Campaign chapters
// [SECTION] Consumables and passive items
// [SECTION] Endless towers
// [SECTION] Multiplayer set-up
// [SECTION] Arcane selection
// [SECTION] Arcane details panel
// [SECTION] Game launch and second player
// [SECTION] Social screens
// [SECTION] Start and click dispatch
// [SECTION] Main screen buttons
// [SECTION] Mission and survival set-up screens
// [SECTION] Arcane choice
// [SECTION] Item carousel
// [SECTION] Passive items

#include "menu/MainMenuAI.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hud;
using OVXX::N;
using OVXX::S;
using OVXX::user;

// [SECTION] Tables

namespace {

using namespace model_helpers;

constexpr const char* kModel = "MainMenuAI";
// Slots 0 and 1 of tChosenArcanes belong to the first player, 2 and 3 to the second. selectArcane
// also writes to slot n + 2, where n is 0 or 2, so index 4 is the highest it touches and six
// entries hold every write.
constexpr int kSlotCount = 6;
// Ends with its dot, so a component name can be appended directly to form a full tag.
constexpr const char* kArcanes = "HUDMenuArcanes.";
constexpr const char* kPlayerNameLabel = "HUDMenuArcanes.Common_Label_PlayerName";

}  // namespace

const OVXX::StateDescriptor* MainMenuAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* MainMenuAI::GetHandlers() {
    using M = MainMenuAI;
    // Events find their handler through these names as text. Several are also handed to other
    // models as the event to send back, such as onProductPurchased with a purchase request and
    // onEndOfCarouselAnimation with a carousel move, so a renamed entry must be changed in those
    // calls too.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onStart", &OVXX::Thunk<M, &M::onStart>},
        {"onNewPlayer", &OVXX::Thunk<M, &M::onNewPlayer>},
        {"onEnterFrame", &OVXX::Thunk<M, &M::onEnterFrame>},
        {"onMenuAction", &OVXX::Thunk<M, &M::onMenuAction>},
        {"onEnterButton", &OVXX::Thunk<M, &M::onEnterButton>},
        {"onLeaveButton", &OVXX::Thunk<M, &M::onLeaveButton>},
        {"onClickedButton", &OVXX::Thunk<M, &M::onClickedButton>},
        {"onCloseInterface", &OVXX::Thunk<M, &M::onCloseInterface>},
        {"onFadeOutChallenge", &OVXX::Thunk<M, &M::onFadeOutChallenge>},
        {"onJoypadButtonDown", &OVXX::Thunk<M, &M::onJoypadButtonDown>},
        {"onProductPurchased", &OVXX::Thunk<M, &M::onProductPurchased>},
        {"onAnimateMenuButton", &OVXX::Thunk<M, &M::onAnimateMenuButton>},
        {"onDeviceDisconnected", &OVXX::Thunk<M, &M::onDeviceDisconnected>},
        {"onPlayer2HasSignedIn", &OVXX::Thunk<M, &M::onPlayer2HasSignedIn>},
        {"onRefreshPlayerFaith", &OVXX::Thunk<M, &M::onRefreshPlayerFaith>},
        {"onUpdateArcaneLocked", &OVXX::Thunk<M, &M::onUpdateArcaneLocked>},
        {"onRefreshPassiveLabel", &OVXX::Thunk<M, &M::onRefreshPassiveLabel>},
        {"onShowHelpPopupOfMenu", &OVXX::Thunk<M, &M::onShowHelpPopupOfMenu>},
        {"onUpdateFacebookButton", &OVXX::Thunk<M, &M::onUpdateFacebookButton>},
        {"onUpdateRecommandedPack", &OVXX::Thunk<M, &M::onUpdateRecommandedPack>},
        {"onEndOfCarouselAnimation", &OVXX::Thunk<M, &M::onEndOfCarouselAnimation>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* MainMenuAI::GetVariables() {
    // The menu keeps its state here, not in C++ members, and the methods reach it through
    // GetVariable and SetVariable with the name as text. A misspelt name is therefore not caught
    // by the compiler. The chosen mission, tower, arcanes and items are shared by nearly all the
    // screens below.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nSpeedX", kNumber},
                                                              {"nSpeedY", kNumber},
                                                              {"tArcanes", kTable},
                                                              {"bDemoMode", kBoolean},
                                                              {"bIsLoading", kBoolean},
                                                              {"tPowerName", kTable},
                                                              {"bIsScrolling", kBoolean},
                                                              {"nChosenTower", kNumber},
                                                              {"nMultiOffset", kNumber},
                                                              {"tConsumables", kTable},
                                                              {"tTowerOffset", kTable},
                                                              {"bIsInMainMenu", kBoolean},
                                                              {"htArcaneLocked", kHashtable},
                                                              {"nMainMenuState", kNumber},
                                                              {"nTotalTimeAnim", kNumber},
                                                              {"sChosenControl", kString},
                                                              {"sChosenMission", kString},
                                                              {"sChosenPassive", kString},
                                                              {"tChosenArcanes", kTable},
                                                              {"nCurrentPassive", kNumber},
                                                              {"tUsablePassives", kTable},
                                                              {"bHidePassiveMenu", kBoolean},
                                                              {"nCurrentTimeAnim", kNumber},
                                                              {"sChosenMultiMode", kString},
                                                              {"sLastTowerChosen", kString},
                                                              {"sRecommandedPack", kString},
                                                              {"sChosenConsumable", kString},
                                                              {"nCurrentConsumable", kNumber},
                                                              {"tActionsParameters", kTable},
                                                              {"bHideConsumableMenu", kBoolean},
                                                              {"bPlayer1WasSignedIn", kBoolean},
                                                              {"tArcanesEndPosition", kTable},
                                                              {"bInCarouselAnimation", kBoolean},
                                                              {"bWaitForSecondPlayer", kBoolean},
                                                              {"bSecondPlayerChoosing", kBoolean},
                                                              {"nLastMissionAvailable", kNumber},
                                                              {"sPreviousScreenTablet", kString},
                                                              {"tCurrentCarouselIndex", kTable},
                                                              {"tConsuActionsParameters", kTable},
                                                              {"tCarouselActionsParameters", kTable},
                                                              {"nBaseSizeXOfRecommandedItem", kNumber},
                                                              {"nBaseSizeYOfRecommandedItem", kNumber},
                                                              {"sButtonToGetBackFromArcaneMenu", kString},
                                                              {"sContainerToGetBackFromConsoMenu", kString},
                                                              {"sContainerToGetBackFromArcaneMenu", kString},
                                                              {"sContainerToGetBackFromPassiveMenu", kString},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(MainMenuAI)

// [SECTION] Helpers

namespace {

// The script text of a value: strings as they are, numbers as "%g", nil and
// booleans "".
std::string Text(const AIVariable& value) {
    // Nil and an empty string both come out as "", so callers that test empty() treat a missing
    // value as no choice made. ToString may give a null pointer, which must not reach the
    // std::string constructor.
    if (value.type == AIVariable::kTypeString || value.type == AIVariable::kTypeNumber) {
        const char* text = value.ToString();
        return text != nullptr ? text : "";
    }
    return "";
}

// A string value whose text lives in the string pool.
AIVariable T(const std::string& text) {
    // Tags and texts are mostly built in temporary std::strings, so their characters are copied
    // before the value is handed to the engine. A null copy gives an empty string.
    const char* pooled = AIVariable::StringPoolCopy(text.c_str());
    return S(pooled != nullptr ? pooled : "");
}

// The word may stand anywhere in the text and case counts. Where one screen name contains another,
// the longer one has to be tested first, as onClickedButton does with HUDMenuEndlessDLC before
// HUDMenuEndless.
bool Has(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

// Only nil counts as missing; false, 0 and an empty string all exist. HUD lookups and other
// models' variables are tested with this before they are used.
bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

// string.format with one value, as text.
std::string Format(const char* format, const AIVariable& value) {
    return Text(OVXX::string.format(S(format), value));
}

// The chapter of a mission number as "%.1d" of (n - 1) / 5 + 1.
std::string Chapter(float mission) {
    // Missions 6 to 10 give values from 2.0 to 2.8 and all belong to chapter 2, so the integer
    // format has to drop the fraction. Passing the value on as it is would produce a tag that no
    // screen has.
    return Format("%.1d", N((mission - 1.0f) / 5.0f + 1.0f));
}

std::string ReplaceAll(const std::string& text, const char* from, const char* to) {
    return Text(OVXX::string.replace(T(text), S(from), S(to)));
}

float OSType() {
    return korvaGame::getOSType().ToNumber();
}

// The player's input type (0 or 1), as korvaGame reports it.
AIVariable InputType(float player) {
    // getPlayerInput gives two results. The first is the input type compared with the peltoInput
    // constants; the second is what leaveArcaneMenu hands back to setInput when it moves a device
    // to the first player.
    return korvaGame::getPlayerInput(N(player))[0];
}

bool SameTruth(const AIVariable& a, const AIVariable& b) {
    return a.IsTrue() == b.IsTrue();
}

AIVariable Localized(const std::string& key) {
    return peltoTools::getLocalizedText(T(key));
}

// The Ok popup of a screen's help: "lbl_<topic>_help" under its title.
void ShowHelpPopup(const AIVariable& hUser, const std::string& topic) {
    user.sendEvent(hUser, S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeOk,
                   Localized("lbl_" + topic + "_help"), N(0), OVXX::kNil, OVXX::kNil, OVXX::kNil,
                   Localized("lbl_" + topic + "_help_title"));
}

}  // namespace

bool MainMenuAI::tablet() {
    // Read from the session at each call, so the answer follows bTabletMode whenever it changes.
    // The tablet and the other layout use different tags for the same button, so this answer
    // decides which components a method can find at all.
    return peltoSave::getSessionBool(peltoSave::getSessionDictionary(S("RunningVariables")), S("bTabletMode")).IsTrue();
}

std::string MainMenuAI::slot(int i) {
    // A nil entry comes back as an empty string, so callers see it as an empty slot, the same as
    // one cleared by clearSlots.
    return Text(OVXX::table.getAt(GetVariable(S("tChosenArcanes")), N(static_cast<float>(i))));
}

void MainMenuAI::setSlot(int i, const std::string& name) {
    OVXX::table.setAt(GetVariable(S("tChosenArcanes")), N(static_cast<float>(i)), T(name));
}

bool MainMenuAI::slotsComplete(const char* caller) {
    // setSlot writes by index into a table that is expected to hold its entries already, so the
    // size is compared with six here and a shorter table is logged with the caller's name. Nothing
    // is added to the table; what to do with false is up to the caller.
    const AIVariable size = OVXX::table.getSize(GetVariable(S("tChosenArcanes")));
    if (size.ToNumber() >= kSlotCount) {
        return true;
    }
    OVXX::log.warning(S("[ArcaneMenu] MainMenuAI."), S(caller), S(": tChosenArcanes holds "), N(size.ToNumber()),
                      S(" entries instead of 6"));
    return false;
}

void MainMenuAI::clearSlots(const char* caller) {
    // The check serves the log here: the six slots are written whatever it answers. An empty
    // string in a slot means that no arcane is chosen there.
    slotsComplete(caller);
    for (int i = 0; i < kSlotCount; ++i) {
        setSlot(i, "");
    }
}

AIVariable MainMenuAI::component(const std::string& tag) {
    // The lookup is made for the linked user at each call. A tag that the loaded layout lacks is
    // expected to give nil, which is how one method can serve screens with different parts.
    return hud.getComponent(GetLinkedUser(), T(tag));
}

void MainMenuAI::show(const std::string& tag, bool visible) {
    const AIVariable c = component(tag);
    // A missing component is skipped without a log line, so callers may name parts that exist in
    // one layout only.
    if (Exists(c)) {
        hud.setComponentVisible(c, B(visible));
    }
}

void MainMenuAI::selectable(const std::string& tag, bool canSelect) {
    // Changes the pad navigation and nothing on the screen. Callers that want a button gone pair
    // this with show; without it the pad focus could still land on a hidden button.
    peltoHud::graphNavigationSetButtonSelectable(T(tag), B(canSelect));
}

// [SECTION] Loading screen

int MainMenuAI::onEnterFrame(int, const AIVariable*) {
    return 0;
}

// (nLoadingStart)
int MainMenuAI::onCloseInterface(int count, const AIVariable* arguments) {
    SetVariable(S("bIsLoading"), B(false));
    user.setBufferClearMode(GetLinkedUser(), N(1));
    // The argument is the total frame time at the start of loading, so the difference is the
    // loading time: started at 12 and closed at 15.5 logs 3.5 sec.
    const float elapsed = application.getTotalFrameTime().ToNumber() - Arg(count, arguments, 0).ToNumber();
    OVXX::log.message(S("Total Loading Time : "), N(elapsed), S(" sec"));
    return 0;
}

// [SECTION] Main screen

namespace {

constexpr const char* kDailyObject = "HUDMenuMain.MenuMainTablet_ContainerPct_DailyObject";
// The offer of the day's panel, shown and hidden with its picture.
constexpr const char* kDailyObjectPanel = "HUDMenuMain.MenuMainTablet_Container_DailyObjectPanel";
// The way out of the screen the main screen's leaderboard button opens.
constexpr const char* kLeaderboardBack = "HUDMenuHighScore.CommonTablet_Button_Back_Idle";
// Offered when FreemiumGameplayManagerAI names no recommended pack, so that the main screen still
// has something to show.
constexpr const char* kDefaultPack = "Pack_Consumable_BonusScore1";
constexpr const char* kPackDataWarning =
    "[PeltoShop] -> MainMenuAI : Fct initRecommandedPack, Error when try to get data of pack";
constexpr const char* kItemDataWarning =
    "[PeltoShop] -> MainMenuAI : Fct initRecommandedPack, Error when try to get data of item";
// Pack data: six fixed items, then at least the two fitting factors.
constexpr float kPackDataMinimum = 8.0f;
// initRecommandedPack reads entry 5 as the name key and entry size - 3 as a quantity, so a table
// with fewer than six entries cannot serve.
constexpr float kItemDataMinimum = 6.0f;
// applyIconData reads as far as entry 6, the image name, which takes seven entries.
constexpr float kIconDataMinimum = 7.0f;
constexpr const char* kGlows[] = {"HUDMenuMain.CommonTablet_Container_CampaignGlow",
                                  "HUDMenuMain.CommonTablet_Container_EndlessGlow"};
constexpr const char* kChallengePanels[] = {"HUDMenuMain.InformationsChallenge0", "HUDMenuMain.InformationsChallenge1",
                                            "HUDMenuMain.InformationsChallenge2"};

bool SessionFlag(const char* dictionary, const char* flag) {
    return peltoSave::getSessionBool(peltoSave::getSessionDictionary(S(dictionary)), S(flag)).IsTrue();
}

bool VersionFlag(const char* flag) {
    return SessionFlag("Version", flag);
}

bool ChallengeEnabled() {
    return SessionFlag("RunningVariables", "bChallengeEnable");
}

bool Set(const AIVariable& value) {
    return value.IsTrue();
}

float Number(const AIVariable& value, float fallback) {
    // Guards arithmetic against nil and text in answers from the shop and the HUD. NaN and
    // infinity are numbers as well and pass through, which is why initRecommandedPack tests its
    // two factors with isfinite on top of this.
    return value.type == AIVariable::kTypeNumber ? value.GetNumber() : fallback;
}

float Size(const AIVariable& table) {
    // A nil table has size 0, so one comparison with a minimum refuses missing data and short data
    // alike.
    return Exists(table) ? Number(OVXX::table.getSize(table), 0.0f) : 0.0f;
}

AIVariable At(const AIVariable& table, float i) {
    return OVXX::table.getAt(table, N(i));
}

bool SocialFeature(const AIVariable& feature) {
    // Either answer is enough for the feature to count as offered. The main screen uses this to
    // decide whether the leaderboard and achievement buttons have anything to open.
    return peltoSocial::HasSpecificUI(feature).IsTrue() || peltoSocial::hasRetrieveFunctions(feature).IsTrue();
}

}  // namespace

void MainMenuAI::initOptionsBackNavigation() {
    // The options button has one tag per platform: type 13 gives
    // Common_Button_Text_Idle_PS3options_options, type 5 the same with XBOX, and any other type
    // the one with PC. HelpOptionAI gets the screen and this button as the place its back action
    // returns to.
    const float os = OSType();
    const char* word = os == 13 ? "PS3" : os == 5 ? "XBOX" : "PC";
    user.sendEvent(GetLinkedUser(), S("HelpOptionAI"), S("onSetBackNavigation"), S("HUDMenuMain"),
                   T(std::string("Common_Button_Text_Idle_") + word + "options_options"));
}

void MainMenuAI::showMainMenuLock() {
    show("HUDMenuMain.Locked", true);
}

// Sets up the main screen from the session flags and from the social, shop and challenge models.
// The tablet branch and the other one address different components, while the input reset at the
// end serves both. onStart calls this last, after it has put a returning player on a mission
// screen.
void MainMenuAI::initMainMenu(const AIVariable&) {
    const AIVariable hUser = GetLinkedUser();
    initOptionsBackNavigation();
    const bool bTablet = tablet();

    // Platform type 5, the one called XBOX in the button tags, shows the first player's account
    // name. Without a signed-in user, or without a name, the localized lbl_player1 takes its
    // place.
    if (OVXX::system.getOSType() == 5.0f) {
        const AIVariable label = component("HUDMenuMain.Common_Label_PlayerName");
        show("HUDMenuMain.XBOX_Gamertag", true);
        const AIVariable name = peltoUser::getUserName(N(0));
        if (Exists(label)) {
            const bool signedIn = peltoUser::isUserSignedIn(N(0)).IsTrue() && Exists(name);
            hud.setLabelText(label, signedIn ? name : Localized("lbl_player1"));
        }
    }

    // Worked out before the branch because both layouts hide their leaderboard entry when the
    // social driver offers neither a screen nor data.
    const bool bLeaderboards = SocialFeature(peltoSocial::kSocialFeatureLeaderboards);

    if (bTablet) {
        // A touch screen has no pointer: the pointer's hints stay hidden.
        show("HUDMenuMain.Common_Label_Hint_PC", false);
        show("HUDMenuMain.Common_Label_Hint_PC_KinectOnly", false);

        // Change log of a new version.
        const AIVariable configuration = peltoSave::getStoredDictionary(S("Configuration"));
        // The version stored at an earlier start is compared with the running one. A first start
        // has none stored and takes the same path as a changed version, with its own log line.
        const AIVariable stored = peltoSave::getStoredString(configuration, S("sVersionNumber"));
        const AIVariable current = korvaConstants::getVersion();
        if (Exists(stored) && OVXX::string.compare(stored, current) == 0.0f) {
            OVXX::log.message(S("[VERSION] The version hasn't changed from the last time"));
        } else {
            OVXX::log.message(Exists(stored) ? S("[VERSION] The saved version number is different from the actual "
                                                 "version number")
                                             : S("[VERSION] There isn't any version number yet"));
            const AIVariable version = peltoSave::getSessionDictionary(S("Version"));
            const AIVariable title = peltoSave::getSessionString(version, S("sVersionTextTitle"));
            const AIVariable text = peltoSave::getSessionString(version, S("sVersionText"));
            // Stored before the popup is asked for, and also when there is no text to show, so the
            // next start finds equal versions and stays quiet.
            peltoSave::setStoredString(configuration, S("sVersionNumber"), current);
            // Both keys must be set: a popup with a text and no title, or the other way round, is
            // not shown.
            if (!Text(text).empty() && !Text(title).empty()) {
                OVXX::log.message(S("[VERSION] Showing the change log of the new version"));
                user.sendEvent(hUser, S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeOk,
                               peltoTools::getLocalizedText(text), N(0), OVXX::kNil, OVXX::kNil, OVXX::kNil,
                               peltoTools::getLocalizedText(title));
            } else {
                OVXX::log.message(S("[VERSION] There isn't any changelog for the new version"));
            }
        }

        if (VersionFlag("bNotificationsSystemEnabled")) {
            OVXX::log.message(S("Notifications are enabled"));
            // The Version flag says whether notifications exist in this build at all; the stored
            // setting is what gets passed on. With the flag off the stored setting is left alone
            // and not sent.
            peltoBusiness::setNotificationEnabled(
                peltoSave::getStoredBool(configuration, S("bNotificationSystemEnabled")));
        } else {
            OVXX::log.warning(S("Notifications have been disabled"));
        }

        // Sent immediately, unlike most events here, so GiftManagerAI has handled it before the
        // rest of the screen is filled.
        user.sendEventImmediate(hUser, S("GiftManagerAI"), S("onComputeDailyGift"));

        const AIVariable box = component(kDailyObject);
        // Measured before initRecommandedPack, called further down, resizes the same component.
        // That method fits each picture into these two base numbers, so with no base size stored
        // it would have nothing to scale against.
        if (Exists(box)) {
            const OVXX::AIResults<2> size = hud.getComponentSize(box);
            SetVariable(S("nBaseSizeXOfRecommandedItem"), size[0]);
            SetVariable(S("nBaseSizeYOfRecommandedItem"), size[1]);
        }

        // Button and label are switched together and only when both are in the layout, so the two
        // cannot end up in different states.
        if (Exists(component("HUDMenuMain.CommonTablet_Button_Text_Idle_Quit")) &&
            Exists(component("HUDMenuMain.CommonTablet_Label_Text_Idle_Quit"))) {
            const bool quit = VersionFlag("bQuitButtonVisible");
            show("HUDMenuMain.CommonTablet_Button_Text_Idle_Quit", quit);
            show("HUDMenuMain.CommonTablet_Label_Text_Idle_Quit", quit);
        }
        show("HUDMenuMain.CommonTablet_Button_OxuNews_Idle",
             VersionFlag("bShowOXUButton") && peltoBusiness::isQrtEnable().IsTrue());
        show("HUDMenuMain.CommonTablet_Button_Scoreloop_Idle", VersionFlag("bShowScoreloopButton"));
        show("HUDMenuMain.CommonTablet_Button_Lumra_Idle", VersionFlag("bEnableLumra"));
        user.sendEvent(hUser, S("LumraAI"), S("onOfferReward"));
        if (Exists(component("HUDMenuMain.CommonTablet_Container_PapayaIcon"))) {
            OVXX::log.message(S("Leaderboard is active, showing papaya button"));
            show("HUDMenuMain.CommonTablet_Container_PapayaIcon", VersionFlag("bShowPapayaButtons") && bLeaderboards);
        }
        // The news badge needs the button's own flag as well as news, so it disappears together
        // with the button it sits on.
        const bool brennix = VersionFlag("bShowBrennixButton");
        show("HUDMenuMain.CommonTablet_Button_Brennix_Idle", brennix);
        show("HUDMenuMain.CommonTablet_Container_Pastille_Brennix",
             brennix && peltoSocial::doesBrennixhasNews().IsTrue());
        if (VersionFlag("bHidePeltoShopBackButton")) {
            user.sendEvent(hUser, S("HUDPeltoShopAI"), S("onEnableBackButton"), B(false));
        }

        initRecommandedPack(OVXX::kNil);
        initFreeFaithButtons();
        refreshPlayerFaith();

        // The start of the main screen is repeated only while HUDManagerAI names it as the current
        // menu. A player whom onStart has sent to a mission screen therefore keeps the focus
        // there.
        if (Has(Text(user.getAIVariable(hUser, S("HUDManagerAI"), S("sCurrentMenu"))), "HUDMenuMain.")) {
            user.sendEvent(hUser, S("HUDManagerAI"), S("onStartHUD"), S("HUDMenuMain."));
            // Nil as the previous menu means that no screen was left, so onAnimateMenuButton skips
            // its clean-up half and only launches the animations of the main screen.
            user.sendEvent(hUser, S(kModel), S("onAnimateMenuButton"), OVXX::kNil, S("HUDMenuMain"));
        }

        // The leaderboard button needs the leaderboard screen, with its way
        // back, as well as the social driver: a stand-in screen without a
        // back button would be a dead end.
        const bool bLeaderboardScreen = bLeaderboards && Exists(component(kLeaderboardBack));
        show("HUDMenuMain.CommonTablet_Button_leaderboards_Idle", bLeaderboardScreen);
        show("HUDMenuMain.CommonTablet_Label_leaderboards_Idle", bLeaderboardScreen);
        selectable("HUDMenuMain.CommonTablet_Button_Text_Idle_leaderboards", bLeaderboardScreen);
        // Only hiding is done here. When the feature is there, the button keeps whatever state the
        // layout gave it.
        if (!SocialFeature(peltoSocial::kSocialFeatureAchievements)) {
            show("HUDMenuMain.CommonTablet_Button_Achievement_Idle", false);
        }

        // Challenge panels (their information is what the mission's
        // challenges start from, so they are shown whatever their screen).
        const bool bWindowsPhone = VersionFlag("bUseWindowsPhoneInterface");
        // Challenges show only with a challenge screen that can be closed.
        const bool bShowChallenge = ChallengeEnabled() && !bWindowsPhone;
        if (bShowChallenge) {
            user.sendEvent(hUser, S("ChallengeHUDManagerAI"), S("onWantToShowChallengeInfo"), S("HUDMenuMain"));
        }
        const char* challengeParts[] = {kChallengePanels[0], kChallengePanels[1], kChallengePanels[2],
                                        "HUDMenuMain.MenuMainTablet_ButtonPct_Challenge_Idle", "HUDMenuMain.FistIcon"};
        // Each of the five parts must exist before one of them is changed. A layout that lacks a
        // part is left as it is, so it does not show a challenge button without its panels.
        bool allChallengeParts = true;
        for (const char* tag : challengeParts) {
            allChallengeParts = allChallengeParts && Exists(component(tag));
        }
        if (allChallengeParts) {
            for (const char* tag : challengeParts) {
                show(tag, bShowChallenge);
            }
            // The button's label goes with it.
            show("HUDMenuMain.MenuMainTablet_Label_Challenge", bShowChallenge);
        }
        // The icon's image and its texture region are read back from the challenge screen's
        // component and passed on, so they are not written down a second time here. Without that
        // component ChallengeAI is sent nothing.
        const AIVariable fist = component("HUDMenuChallenge.CommonTablet_Container_FistIcon");
        if (Exists(fist)) {
            const OVXX::AIResults<2> scale = hud.getComponentBackgroundImageUVScale(fist);
            const OVXX::AIResults<2> offset = hud.getComponentBackgroundImageUVOffset(fist);
            user.sendEvent(hUser, S("ChallengeAI"), S("onSetIconData"), scale[0], scale[1], offset[0], offset[1],
                           hud.getComponentBackgroundImageName(fist));
        }

        // Promotion icon.
        constexpr const char* kPromoIcon = "HUDMenuMain.MenuMainTablet_ContainerPct_PromoIcon";
        const AIVariable promoted = user.getAIVariable(hUser, S("InAppManagerAI"), S("htPackSoldedOrPromoted"));
        // A missing table and an empty one both mean that no pack is on sale or promoted, and the
        // icon goes away.
        if (!Exists(promoted) || OVXX::hashtable.isEmpty(promoted).IsTrue()) {
            show(kPromoIcon, false);
        } else {
            const AIVariable promo = user.getAIVariable(hUser, S("HUDPeltoShopAI"), S("sPromoIcon"));
            if (Exists(promo)) {
                // The icon is made visible only after its image has been applied. When the shop
                // model gives too few entries the error is logged and the icon's visibility stays
                // as it was.
                if (!applyIconData(kPromoIcon, iconData(promo))) {
                    OVXX::log.error(S("[HUD] Icon data is empty. Can't show Promo Icon on MainMenu."));
                } else {
                    show(kPromoIcon, true);
                }
            }
        }

        // Facebook.
        constexpr const char* kFacebook = "HUDMenuMain.CommonTablet_Container_Facebook";
        // With FacebookAI present the earlier session is restored and login changes come back
        // through onUpdateFacebookButton, which rewrites the button's label. Without the model
        // there is nobody to answer a click, so icon, label and button are all hidden.
        if (user.hasAIModel(hUser, S("FacebookAI")).IsTrue()) {
            user.sendEvent(hUser, S("FacebookAI"), S("onRestoreSession"));
            user.sendEvent(hUser, S("FacebookAI"), S("onRegisterLoginCallback"), S(kModel),
                           S("onUpdateFacebookButton"));
            const AIVariable icon = component(kFacebook);
            if (Exists(icon)) {
                const OVXX::AIResults<2> scale = hud.getComponentBackgroundImageUVScale(icon);
                const OVXX::AIResults<2> offset = hud.getComponentBackgroundImageUVOffset(icon);
                user.sendEvent(hUser, S("FacebookAI"), S("onSetFacebookIconData"), scale[0], scale[1], offset[0],
                               offset[1], hud.getComponentBackgroundImageName(icon));
            }
        } else {
            show(kFacebook, false);
            show("HUDMenuMain.CommonTablet_Label_Text_Idle_Facebook", false);
            show("HUDMenuMain.CommonTablet_Button_Text_Idle_Facebook", false);
        }

        // The alternative button row.
        if (bWindowsPhone) {
            // The first five tags are the alternative row and the last three the buttons it
            // replaces. The test i < 5 further down depends on this order: it shows the first
            // group and hides the second, so a tag added here also moves that limit.
            const char* row[] = {"HUDMenuMain.CommonTablet_Button_options_Idle_WP",
                                 "HUDMenuMain.CommonTablet_Button_WPBtn_Idle_Achievement",
                                 "HUDMenuMain.CommonTablet_Button_WPBtn_Idle_leaderboards",
                                 "HUDMenuMain.CommonTablet_Label_WPBtn_Idle_Achievement",
                                 "HUDMenuMain.CommonTablet_Label_WPBtn_Idle_leaderboards",
                                 "HUDMenuMain.CommonTablet_Button_Achievement_Idle",
                                 "HUDMenuMain.CommonTablet_Button_options_Idle",
                                 "HUDMenuMain.CommonTablet_Button_leaderboards_Idle"};
            // The swap is done only when the eight components are all there, since showing the new
            // row without hiding the old one would put two sets of buttons on the screen.
            bool all = true;
            for (const char* tag : row) {
                all = all && Exists(component(tag));
            }
            if (all) {
                for (int i = 0; i < 8; ++i) {
                    show(row[i], i < 5);
                }
            }
        }
    } else {
        show("HUDMenuMain.Common_Button_Text_Idle_PChigh_scores_high_scores", bLeaderboards);
        show("HUDMenuMain.Common_Label_Text_Idle_PChigh_scores_high_scores", bLeaderboards);
        if (!bLeaderboards) {
            selectable("HUDMenuMain.Common_Button_Text_Idle_PChigh_scores_high_scores", false);
        }
        if (VersionFlag("bDisableMulti")) {
            // Taken out of the navigation first and whatever the layout holds, so the pad cannot
            // reach the entry even if the components below are missing.
            selectable("HUDMenuMain.MenuMain_Button_Multi_Idle", false);
            if (Exists(component("HUDMenuMain.MenuMain_Button_Multi_Idle")) &&
                Exists(component("HUDMenuMain.MenuMain_Label_Multi_Idle"))) {
                show("HUDMenuMain.MenuMain_Button_Multi_Idle", false);
                show("HUDMenuMain.MenuMain_Label_Multi_Idle", false);
                const char* entries[2] = {"Endless", "Campaign"};
                const char* parts[4] = {"Button_%s_Idle", "Button_%s_Selected", "Label_%s_Idle", "Label_%s_Selected"};
                // The first index is the entry, 0 for Endless and 1 for Campaign, and the second
                // is one of its four parts: idle and selected button, idle and selected label.
                AIVariable found[2][4];
                bool all = true;
                for (int e = 0; e < 2; ++e) {
                    for (int p = 0; p < 4; ++p) {
                        char name[96];
                        std::snprintf(name, sizeof name, parts[p], entries[e]);
                        found[e][p] = component(std::string("HUDMenuMain.MenuMain_") + name);
                        all = all && Exists(found[e][p]);
                    }
                }
                // Nothing is moved unless all eight parts were found. Moving some of them would
                // separate a button from its label or its idle look from its selected one.
                if (all) {
                    // The horizontal distance from the Endless button to the Campaign button, read
                    // from the layout. It is kept when the two entries are centred again after the
                    // multiplayer entry between the menu's buttons has been hidden.
                    const float d = Number(hud.getComponentPosition(found[1][0])[0], 0.0f) -
                                    Number(hud.getComponentPosition(found[0][0])[0], 0.0f);
                    for (int e = 0; e < 2; ++e) {
                        // The two entries are placed evenly around 50. With d = 30 their centres
                        // become 50 - 15 = 35 for Endless and 50 + 15 = 65 for Campaign, still 30
                        // apart.
                        const float centre = e == 0 ? 50.0f - d / 2.0f : 50.0f + d / 2.0f;
                        for (int p = 0; p < 4; ++p) {
                            const float w = Number(hud.getComponentSize(found[e][p])[0], 0.0f);
                            const AIVariable y = hud.getComponentPosition(found[e][p])[1];
                            // Half of the part's own width is taken off the centre, so a wide
                            // button and a narrow label end up on the same axis. The vertical
                            // position is written back unchanged.
                            hud.setComponentPosition(found[e][p], N(centre - w / 2.0f), y);
                        }
                    }
                }
            }
        }
    }

    user.sendEvent(hUser, S("MenuManagerAI"), S("onAllowInput"), N(1));
    // Clears the second player's device, so one left over from a two-player set-up does not carry
    // on into the main screen. leaveArcaneMenu ends with the same call.
    peltoInput::setInput(N(1), N(-1), peltoInput::kInputNone);
    if (InputType(0) == peltoInput::kInputKinect) {
        showMainMenuLock();
    }
}

// [SECTION] Recommended pack and faith

AIVariable MainMenuAI::iconData(const AIVariable& sIcon) {
    // The shop model answers through its variable tIconData, so the request has to be handled
    // before the next line reads it. A queued event would leave the data of the icon asked for
    // before.
    const AIVariable hUser = GetLinkedUser();
    user.sendEventImmediate(hUser, S("HUDPeltoShopAI"), S("onGetIconData"), sIcon);
    return user.getAIVariable(hUser, S("HUDPeltoShopAI"), S("tIconData"));
}

bool MainMenuAI::applyIconData(const std::string& tag, const AIVariable& data) {
    // Entries 0 and 1 are the UV offset, 2 and 3 the UV scale and 6 the image name. The result
    // speaks about the data alone: with enough entries it is true even when the layout has no
    // component for the tag.
    if (Size(data) < kIconDataMinimum) {
        return false;
    }
    const AIVariable c = component(tag);
    if (Exists(c)) {
        hud.setComponentBackgroundImage(c, At(data, 6));
        hud.setComponentBackgroundImageUVOffset(c, At(data, 0), At(data, 1));
        hud.setComponentBackgroundImageUVScale(c, At(data, 2), At(data, 3));
    }
    return true;
}

// Asks for the pack of the day and its display data, fits the picture into its box, fills in
// names, price and sale marks, and stores the pack for a click on the offer. When pack or item
// data are too short the whole offer is hidden and sRecommandedPack keeps its earlier value.
void MainMenuAI::initRecommandedPack(const AIVariable&) {
    const AIVariable hUser = GetLinkedUser();
    OVXX::log.message(S("[HUD] Init Recommanded Pack"));
    user.sendEventImmediate(hUser, S("FreemiumGameplayManagerAI"), S("onGetRecommandedPack"));
    // Read right after the immediate event that makes FreemiumGameplayManagerAI compute it.
    std::string pack = Text(user.getAIVariable(hUser, S("FreemiumGameplayManagerAI"), S("sRecommandedPack")));
    if (pack.empty()) {
        OVXX::log.warning(S("[PeltoShop] Error with the name of Recommanded Pack"));
        pack = kDefaultPack;
    }

    user.sendEventImmediate(hUser, S("HUDPeltoShopAI"), S("onGetPackData"), T(pack));
    const AIVariable packData = user.getAIVariable(hUser, S("HUDPeltoShopAI"), S("tDemandedPackData"));
    const float packSize = Size(packData);
    // The two fitting factors stand at the end of the table and are therefore counted from its
    // size: with eight entries they are entries 6 and 7. The fixed entries used below are 0 for
    // the image, 1 to 4 for offset and scale and 5 for the name key.
    const float w0 = Number(At(packData, packSize - 2.0f), 0.0f);
    const float h0 = Number(At(packData, packSize - 1.0f), 0.0f);
    // The fitting divides by both factors.
    if (packSize < kPackDataMinimum || !std::isfinite(w0) || !std::isfinite(h0) || w0 == 0.0f || h0 == 0.0f) {
        OVXX::log.warning(S(kPackDataWarning));
        show(kDailyObject, false);
        show(kDailyObjectPanel, false);
        return;
    }

    const AIVariable item = PeltoShop::getItemNameOfPack(T(pack));
    user.sendEventImmediate(hUser, S("HUDPeltoShopAI"), S("onGetItemData"), item);
    const AIVariable itemData = user.getAIVariable(hUser, S("HUDPeltoShopAI"), S("tWantedItemData"));
    const float itemSize = Size(itemData);
    if (itemSize < kItemDataMinimum) {
        OVXX::log.warning(S(kItemDataWarning), item);
        show(kDailyObject, false);
        show(kDailyObjectPanel, false);
        return;
    }
    const std::string key = Text(At(itemData, 5));
    // Counted from the end as well: with six entries this is entry 3. A quantity of at most 1
    // selects the special texts further down, and a value that is no number counts as 0.
    const float count = Number(At(itemData, itemSize - 3.0f), 0.0f);

    const AIVariable box = component(kDailyObject);
    const AIVariable priceLabel = component("HUDMenuMain.MenuMainTablet_Label_Price");
    // The box and its three labels are filled together or not at all, so the offer does not show
    // one pack's picture beside another pack's name.
    if (Exists(box) && Exists(component("HUDMenuMain.MenuMainTablet_Label_ItemName")) &&
        Exists(component("HUDMenuMain.MenuMainTablet_Label_PackName")) && Exists(priceLabel)) {
        const float w = w0 * 1280.0f / 960.0f;
        const float h = h0 * 1280.0f / 600.0f;
        const float baseX = GetVariable(S("nBaseSizeXOfRecommandedItem")).ToNumber();
        const float baseY = GetVariable(S("nBaseSizeYOfRecommandedItem")).ToNumber();
        const float kx = baseX / w;
        const float ky = baseY / h;
        // The smaller ratio is used on both axes, so the picture fits inside the base size and
        // keeps its proportions. With a base of 20 by 20 and w = 40, h = 25, kx is 0.5 and ky is
        // 0.8, and the size becomes 20 by 12.5.
        if (kx < ky) {
            hud.setComponentSize(box, N(baseX), N(h * kx));
        } else {
            hud.setComponentSize(box, N(w * ky), N(baseY));
        }
        hud.setComponentVisible(box, B(true));
        hud.setComponentBackgroundImage(box, At(packData, 0));
        hud.setComponentBackgroundImageUVOffset(box, At(packData, 1), At(packData, 2));
        hud.setComponentBackgroundImageUVScale(box, At(packData, 3), At(packData, 4));

        AIVariable itemName = Localized(key);
        AIVariable packName = Localized(Text(At(packData, 5)));
        if (count <= 1.0f) {
            const AIVariable first = Localized(key + "_first");
            // A key without a translation is taken to come back as itself. A text equal to its own
            // key therefore means that the item has no special first-purchase wording, and the
            // usual item and pack names stay.
            if (Text(first) != key + "_first") {
                itemName = first;
                packName = Localized(key + "_second");
            }
        }
        hud.setLabelText(component("HUDMenuMain.MenuMainTablet_Label_ItemName"), itemName);
        hud.setLabelText(component("HUDMenuMain.MenuMainTablet_Label_PackName"), packName);

        const OVXX::AIResults<2> price = PeltoShop::getPackPrice(T(pack));
        const AIVariable noMoney = component("HUDMenuMain.MenuMainTablet_Label_NoMoney");
        if (Exists(component("HUDMenuMain.CommonTablet_Container_Faith_Price")) && Exists(noMoney)) {
            // The first result is the price when it is 0 or more. Nil or a negative number leads
            // to the else branch, where the second result, a text, is shown in place of the price
            // unless it reads NotFound.
            if (Number(price[0], -1.0f) >= 0.0f) {
                hud.setLabelText(priceLabel, OVXX::string.format(S("%d"), price[0]));
                hud.setComponentVisible(noMoney, B(false));
                hud.setComponentVisible(priceLabel, B(true));
                show("HUDMenuMain.CommonTablet_Container_Faith_Price", true);
            } else {
                const bool notFound =
                    price[1].type != AIVariable::kTypeString || OVXX::string.compare(price[1], S("NotFound")) == 0.0f;
                if (price[1].type == AIVariable::kTypeString) {
                    hud.setLabelText(noMoney, price[1]);
                }
                hud.setComponentVisible(noMoney, B(!notFound));
                hud.setComponentVisible(priceLabel, B(false));
                show("HUDMenuMain.CommonTablet_Container_Faith_Price", false);
            }
        }

        // Sale and promotion icons.
        constexpr const char* kSaleIcon = "HUDMenuMain.MenuMainTablet_ContainerPct_SaleIcon_DailyObject";
        constexpr const char* kPromoIcon = "HUDMenuMain.MenuMainTablet_ContainerPct_PromoIcon_DailyObject";
        constexpr const char* kLine = "HUDMenuMain.MenuMainTablet_ContainerPct_OldPriceLine_DailyObject";
        const AIVariable promoted = user.getAIVariable(hUser, S("InAppManagerAI"), S("htPackSoldedOrPromoted"));
        if (Exists(promoted) && OVXX::hashtable.contains(promoted, T(pack)).IsTrue()) {
            const AIVariable onSale = user.getAIVariable(hUser, S("InAppManagerAI"), S("htPackOnSale"));
            // A pack on sale gets the icon with its percentage and loses the promotion icon. One
            // that is only promoted gets the promotion icon instead, so the two icons do not cover
            // each other.
            if (Exists(onSale) && OVXX::hashtable.contains(onSale, T(pack)).IsTrue()) {
                // The stored value is written with two digits into the icon name: 30 gives Sales30
                // and 5 gives Sales05.
                const std::string icon = "Sales" + Format("%.2d", OVXX::hashtable.get(onSale, T(pack)));
                if (!applyIconData(kSaleIcon, iconData(T(icon)))) {
                    OVXX::log.error(S("[HUD] Icon data is empty. Can't show percentage Icon on MainMenu."));
                } else {
                    show(kSaleIcon, true);
                    show(kPromoIcon, false);
                }
            } else {
                show(kSaleIcon, false);
                const AIVariable promo = user.getAIVariable(hUser, S("HUDPeltoShopAI"), S("sPromoIcon"));
                if (Exists(promo)) {
                    if (!applyIconData(kPromoIcon, iconData(promo))) {
                        OVXX::log.error(S("[HUD] Icon data is empty. Can't show Promo Icon on MainMenu."));
                    } else {
                        show(kPromoIcon, true);
                    }
                }
            }
            if (!applyIconData(kLine, iconData(S("Strikethrough")))) {
                OVXX::log.error(S("[HUD] Icon data is empty. Can't show Line Icon on MainMenu."));
            } else {
                show(kLine, true);
            }
            // The usual price label now carries the value from the promotion table, under the
            // strikethrough line, and the current price moves to the sale label. It overwrites the
            // price written to the same label above, so it has to come after that.
            hud.setLabelText(priceLabel, T(Text(OVXX::hashtable.get(promoted, T(pack)))));
            const AIVariable salePrice = component("HUDMenuMain.MenuMainTablet_Label_SalePrice");
            if (Exists(salePrice)) {
                hud.setLabelText(salePrice, T(Text(price[0])));
                hud.setComponentVisible(salePrice, B(true));
            }
            show("HUDMenuMain.CommonTablet_Container_Faith_SalePrice", true);
        } else {
            // The pack shown before may have been on sale, so the five marks are switched off one
            // by one when the present pack is not in the promotion table.
            for (const char* tag : {kPromoIcon, kSaleIcon, kLine, "HUDMenuMain.MenuMainTablet_Label_SalePrice",
                                    "HUDMenuMain.CommonTablet_Container_Faith_SalePrice"}) {
                show(tag, false);
            }
        }
    }

    // Stored once the data have proved readable. clickOnMainMenuTablet hands this name to the shop
    // when the offer is clicked.
    SetVariable(S("sRecommandedPack"), T(pack));
    // An earlier call may have hidden both parts for lack of data, so they are shown again here.
    show(kDailyObject, true);
    show(kDailyObjectPanel, true);
}

namespace {

// The registered HUD prefixes, in table order.
std::vector<std::string> Prefixes(const AIVariable& hUser) {
    std::vector<std::string> prefixes;
    const AIVariable table = user.getAIVariable(hUser, S("HUDManagerAI"), S("htHUDPrefix"));
    // Only a handle can be walked as a hashtable. As long as HUDManagerAI has no prefix table the
    // list stays empty and the callers' loops do nothing.
    if (table.type != AIVariable::kTypeHandle) {
        return prefixes;
    }
    const int count = SaturateCast<int>(Number(OVXX::hashtable.getSize(table), 0.0f));
    for (int i = 0; i < count; ++i) {
        const std::string prefix = Text(OVXX::hashtable.getAt(table, N(static_cast<float>(i))));
        if (!prefix.empty()) {
            prefixes.push_back(prefix);
        }
    }
    return prefixes;
}

}  // namespace

void MainMenuAI::refreshPlayerFaith() {
    // The balance is asked for once and written to each registered screen that has a money label,
    // so the screens agree whichever one is opened next.
    const AIVariable money = PeltoShop::getRemainingMoney(S("Korvas"));
    for (const std::string& prefix : Prefixes(GetLinkedUser())) {
        const AIVariable label = component(prefix + ".CommonTablet_Label_PlayerMoney");
        if (Exists(label)) {
            hud.setLabelText(label, OVXX::string.format(S("%d"), money));
        }
    }
}

void MainMenuAI::initFreeFaithButtons() {
    const AIVariable hUser = GetLinkedUser();
    // The version flag is needed in either case; on top of it there must be an available
    // advertiser or client type 2. A count that is no number is read as 0 advertisers.
    const bool bShow =
        VersionFlag("bShowFreeKorvasButton") &&
        (Number(peltoBusiness::getNbAvailableAdvertiser(), 0.0f) > 0.0f || OVXX::system.getClientType() == 2.0f);
    // The shop screen gets the same visibility as the buttons below, together with the model and
    // event to call on a click. OfferWallAI is taken when the user has that model and
    // GiftManagerAI otherwise.
    if (user.hasAIModel(hUser, S("OfferWallAI")).IsTrue()) {
        user.sendEvent(hUser, S("HUDPeltoShopAI"), S("onDefineOfferWall"), B(bShow), S("OfferWallAI"),
                       S("onShowOfferWall"));
    } else {
        user.sendEvent(hUser, S("HUDPeltoShopAI"), S("onDefineOfferWall"), B(bShow), S("GiftManagerAI"),
                       S("onLaunchAdvertiserMenu"));
    }
    for (const std::string& prefix : Prefixes(hUser)) {
        show(prefix + ".CommonTablet_Button_GetFreeKorvas_Idle", bShow);
    }
}

int MainMenuAI::onUpdateRecommandedPack(int, const AIVariable*) {
    initRecommandedPack(OVXX::kNil);
    return 0;
}

int MainMenuAI::onRefreshPlayerFaith(int, const AIVariable*) {
    refreshPlayerFaith();
    return 0;
}

// [SECTION] Navigation and button feedback

// (sButton, sSemantic, sTreatment)
int MainMenuAI::onMenuAction(int count, const AIVariable* arguments) {
    // Handles moves of the pad whose target depends on the current choice and so cannot be fixed
    // in the navigation graph. The treatment names the case, the target button is built from the
    // chosen mission, mode or tower, and HUDManagerAI then receives it as an entered button.
    const AIVariable hUser = GetLinkedUser();
    const std::string button = Text(Arg(count, arguments, 0));
    const std::string semantic = Text(Arg(count, arguments, 1));
    const std::string treatment = Text(Arg(count, arguments, 2));
    AIVariable target = OVXX::kNil;
    bool click = true;
    if (Has(treatment, "SpecificTreatmentArcaneUp")) {
        target = peltoHud::graphNavigationGetNextButton(S("HUDMenuArcanes.DummyButtonForElementSelection"), S("right"));
        // Going up to the arcanes only moves the focus. A click on the target, as in the other
        // cases, would choose that arcane.
        click = false;
    } else if (Has(treatment, "SpecificTreatmentLaunchMissionUp")) {
        // HUDMenuCampaign has 15 letters, so character 15 of the tag is the chapter digit. With
        // HUDMenuCampaign2 and a chosen Mission07 the target becomes
        // HUDMenuCampaign2.MenuCampaign2_Button_Mission07_Idle.
        const std::string c = Text(OVXX::string.getSubString(T(button), N(15), N(1)));
        target = T("HUDMenuCampaign" + c + ".MenuCampaign" + c + "_Button_" + Text(GetVariable(S("sChosenMission"))) +
                   "_Idle");
    } else if (Has(treatment, "SpecificTreatmentMultiLaunchMultiUp")) {
        target = T("HUDMenuMulti.MenuMulti_Button_" + Text(GetVariable(S("sChosenMultiMode"))) + "_Idle");
    } else if (Has(treatment, "SpecificTreatmentTowerMenu_LaunchUp")) {
        const std::string page = button.substr(0, button.find('.'));
        const float n = GetVariable(S("nChosenTower")).ToNumber();
        // Buttons of towers above 3 have a DLC mark in front of their name: tower 2 gives
        // .Common_Button_Tower2_Idle and tower 4 gives .DLCCommon_Button_Tower4_Idle.
        target =
            T(page + (n < 4.0f ? ".Common_Button_Tower" : ".DLCCommon_Button_Tower") + Format("%g", N(n)) + "_Idle");
    } else if (Has(treatment, "MenuMain") && Has(semantic, "action3")) {
        // This combination is expected and needs no move, so it returns before the warning about
        // unknown treatments.
        return 0;
    } else {
        OVXX::log.warning(S("[HUD] MainMenuAI.onMenuAction() unknown specific treatment : "), T(button), S(", "),
                          T(semantic), S(", "), T(treatment));
        return 0;
    }
    OVXX::log.message(S("[HUD] Going from button \""), T(button), S("\" to button \""), T(Text(target)),
                      S("\" with semantic \"up\" and special treatment."));
    // The targets of the clicking cases are buttons already chosen, so the click confirms the
    // choice again before the focus follows with the next event.
    if (click) {
        user.sendEvent(hUser, S("HUDManagerAI"), S("onReceiveClickButton"), peltoInput::kInputPad, target);
    }
    user.sendEvent(hUser, S("HUDManagerAI"), S("onReceiveEnterButton"), peltoInput::kInputPad, target);
    return 0;
}

// (nInput, sButton)
int MainMenuAI::onEnterButton(int count, const AIVariable* arguments) {
    const std::string button = Text(Arg(count, arguments, 1));
    if (Has(button, "MiddleArrow")) {
        // The middle arrow lights up the two arrows beside it. Their tags are the same as its own,
        // with Middle replaced by Right and by Left.
        setButtonSelected(T(ReplaceAll(button, "Middle", "Right")), B(true));
        setButtonSelected(T(ReplaceAll(button, "Middle", "Left")), B(true));
    }
    // A touch screen has no hovering pointer, so the texts that follow the pointed button are left
    // to the other layout.
    if (tablet()) {
        return 0;
    }
    // The order of these tests matters. The plain word Multi is also part of the multiplayer
    // screens' tags, so it comes last, after the tests for campaign missions, towers and the two
    // modes.
    if (Has(button, "MenuCampaign") && Has(button, "Mission")) {
        showMissionInformation(T(button), B(true));
    } else if (Has(button, "Tower")) {
        // The page is left empty because the button's tag already names its screen. True makes the
        // label follow the button under the pointer and not the chosen tower.
        updateTowerNameLabel(S(""), T(button), B(true));
    } else if (Has(button, "HUDMenuMulti.") && (Has(button, "Versus") || Has(button, "Coop"))) {
        updateMultiModeLabels(T(button), B(true));
    } else if (Has(button, "Multi") && InputType(0) == peltoInput::kInputKinect) {
        show("HUDMenuMain.MenuMain_Container_MultiLock_Selected", true);
    }
    return 0;
}

// (nInput, sButton)
int MainMenuAI::onLeaveButton(int count, const AIVariable* arguments) {
    const std::string button = Text(Arg(count, arguments, 1));
    if (Has(button, "MiddleArrow")) {
        setButtonSelected(T(ReplaceAll(button, "Middle", "Right")), B(false));
        setButtonSelected(T(ReplaceAll(button, "Middle", "Left")), B(false));
    }
    // Tags with Common are the shared buttons of the campaign screen, such as launch and the
    // arrows. Leaving one of them changes no mission text, as entering it changed none.
    if (Has(button, "MenuCampaign") && !Has(button, "Common") && !tablet()) {
        showMissionInformation(T(button), B(false));
    } else if (Has(button, "Tower")) {
        updateTowerNameLabel(S(""), T(button), B(false));
    } else if (Has(button, "MenuMulti") && (Has(button, "Versus") || Has(button, "Coop"))) {
        updateMultiModeLabels(T(button), B(false));
    } else if (Has(button, "Multi") && InputType(0) == peltoInput::kInputKinect) {
        show("HUDMenuMain.MenuMain_Container_MultiLock_Selected", false);
    }
    return 0;
}

// (nJoypad, nButton)
int MainMenuAI::onJoypadButtonDown(int count, const AIVariable* arguments) {
    const AIVariable nButton = Arg(count, arguments, 1);
    if (nButton != 12.0f && nButton != 1.0f) {
        return 0;
    }
    const AIVariable hUser = GetLinkedUser();
    // The pad button stands for going back to the start screen only while a main screen button has
    // the focus and Kinect is active.
    if (Has(Text(user.getAIVariable(hUser, S("HUDManagerAI"), S("sButtonTag"))), "HUDMenuMain.") &&
        peltoKinect::isActive().IsTrue()) {
        // The click is simulated on a button tag that clickOnMainMenu knows, so leaving by pad and
        // leaving by pointer run through the same code.
        user.sendEvent(hUser, S("HUDManagerAI"), S("onReceiveClickButton"), peltoInput::kInputPad,
                       S("HUDMenuMain.ReturnToStartMenu"));
    }
    return 0;
}

AIVariable MainMenuAI::showBrennixNewsBadge() {
    // The result tells whether there is news to announce, even when the layout has no badge,
    // because show passes over a missing component. onAnimateMenuButton launches the badge
    // animations on a true result.
    if (VersionFlag("bShowBrennixButton") && peltoSocial::doesBrennixhasNews().IsTrue()) {
        show("HUDMenuMain.MenuMainTablet_Container_Pastille_Brennix", true);
        return B(true);
    }
    return B(false);
}

// (sPreviousMenu, sNewMenu)
int MainMenuAI::onAnimateMenuButton(int count, const AIVariable* arguments) {
    const AIVariable hUser = GetLinkedUser();
    // Runs at each change of screen in two halves. If the main screen is left its animations are
    // stopped, and if it is entered they are launched. A previous menu that is nil or false
    // becomes an empty name, which contains no MenuMain, so the first half is skipped.
    const std::string previous = Set(Arg(count, arguments, 0)) ? Text(Arg(count, arguments, 0)) : "";
    const std::string next = Text(Arg(count, arguments, 1));
    user.sendEvent(hUser, S("HUDAnimationFactory"), S("onStopHUDAnimationShopButtonOfMenu"), T(previous));
    const bool challenges = ChallengeEnabled();
    const auto panelsExist = [&] {
        return Exists(component(kChallengePanels[0])) && Exists(component(kChallengePanels[1])) &&
               Exists(component(kChallengePanels[2]));
    };

    if (Has(previous, "MenuMain")) {
        for (const char* glow : kGlows) {
            user.sendEvent(hUser, S("HUDAnimationFactory"), S("onStopHUDAnimation"), S(glow));
        }
        for (const char* glow : kGlows) {
            const AIVariable c = component(glow);
            // An opacity of 0 hides the glow whatever point of its fade it had reached when it was
            // stopped.
            if (Exists(c)) {
                hud.setComponentOpacity(c, N(0));
            }
        }
        if (challenges) {
            // onFadeOutChallenge reads this flag. Without it the chain of information panels would
            // go on starting the next fade while another screen is open.
            SetVariable(S("bIsInMainMenu"), B(false));
            if (panelsExist()) {
                for (const char* panel : kChallengePanels) {
                    hud.setComponentOpacity(component(panel), N(0));
                }
            }
            for (int i = 0; i < 3; ++i) {
                // Each of the three fades is stopped by name, because any of them may be the one
                // running when the player leaves.
                hud.stopAction(hUser, T("HUDMenuMain.FadeInInformationsChallenge" + std::to_string(i)));
            }
        }
    }

    if (Has(next, "MenuMain")) {
        // The play button left for another screen comes back in its idle look.
        show("HUDMenuMain.Common_Button_Selected_Play_PC", false);
        show("HUDMenuMain.Common_Button_Validated_Play_PC", false);
        // The stop is posted with the same delay as the launch and ahead of it, so an animation
        // left over from an earlier visit is ended before the new one starts.
        user.postEvent(hUser, N(0.2f), S("HUDAnimationFactory"), S("onStopHUDAnimation"), S("HUDMenuMain.DailyObject"));
        user.postEvent(hUser, N(0.2f), S("HUDAnimationFactory"), S("onLaunchHUDSpecificShopButton"),
                       S("HUDMenuMain.DailyObject"), S(kModel));
        for (const char* glow : kGlows) {
            user.postEvent(hUser, N(0.2f), S("HUDAnimationFactory"), S("onLaunchHUDAnimationSinusoidalFade"), S(glow),
                           S(kModel), N(1.5f), B(true), N(2), N(0.75f), B(true), N(0), N(255));
        }
        if (challenges) {
            if (panelsExist()) {
                for (const char* panel : kChallengePanels) {
                    hud.setComponentOpacity(component(panel), N(0));
                }
            }
            SetVariable(S("bIsInMainMenu"), B(true));
            // The upper bound lies just under 3, so floor gives 0, 1 or 2. Plain 3 as the bound
            // could give panel 3, which does not exist.
            const float n = OVXX::math.floor(OVXX::math.random(N(0), N(3.0f - 0.000001f))).ToNumber();
            // Starts the chain with one random panel. onFadeOutChallenge goes on with the
            // following ones as long as bIsInMainMenu is true.
            hud.callAction(hUser, T("HUDMenuMain.FadeInInformationsChallenge" + Format("%g", N(n))));
        }
        if (showBrennixNewsBadge().IsTrue()) {
            const char* badges[] = {"HUDMenuMain.MenuMainTablet_Button_Text_Idle_Brennix",
                                    "HUDMenuMain.MenuMainTablet_Container_Pastille_Brennix"};
            for (const char* badge : badges) {
                // Stopped at once while the launches below are posted 0.2 later, so the two do not
                // meet.
                user.sendEventImmediate(hUser, S("HUDAnimationFactory"), S("onStopHUDAnimation"), S(badge));
            }
            for (const char* badge : badges) {
                user.postEvent(hUser, N(0.2f), S("HUDAnimationFactory"), S("onLaunchHUDSpecificShopButton"), S(badge),
                               S(kModel), N(0.5f));
            }
        }
    }
    return 0;
}

// (nPanel)
int MainMenuAI::onFadeOutChallenge(int count, const AIVariable* arguments) {
    // Ends the chain when the player has moved to another screen; onAnimateMenuButton starts a new
    // one on return.
    if (!GetVariable(S("bIsInMainMenu")).IsTrue()) {
        return 0;
    }
    // Goes round the three panels: after 0 comes 1, after 1 comes 2, and after 2 the remainder
    // brings 0 again.
    const AIVariable next = OVXX::math.mod(N(Arg(count, arguments, 0).ToNumber() + 1.0f), N(3));
    hud.callAction(GetLinkedUser(), T("HUDMenuMain.FadeInInformationsChallenge" + Format("%g", next)));
    return 0;
}

// (sMenu)
int MainMenuAI::onShowHelpPopupOfMenu(int count, const AIVariable* arguments) {
    // Turns the screen name into a help topic. HUDMenuSurvivalRecap.Container becomes Survival and
    // HUDMenuArcanes.Container becomes Arcane. The topic then names the stored flag,
    // bShowArcaneHelpPopup, and in lower case the text, lbl_arcane_help.
    std::string name = ReplaceAll(ReplaceAll(Text(Arg(count, arguments, 0)), "HUDMenu", ""), ".Container", "");
    if (Has(name, "Survival")) {
        name = ReplaceAll(name, "Recap", "");
    } else if (Has(name, "Arcanes")) {
        name = ReplaceAll(name, "Arcanes", "Arcane");
    } else if (Has(name, "Passif")) {
        name = ReplaceAll(name, "Passif", "Passive");
    } else if (Has(name, "Conso")) {
        name = ReplaceAll(name, "Conso", "Consumable");
    }
    const AIVariable progression = peltoSave::getStoredDictionary(S("CampaignProgression"));
    const AIVariable key = T("bShow" + name + "HelpPopup");
    // Only a stored true opens the popup, so a topic whose flag is missing or already cleared
    // stays quiet.
    if (!peltoSave::getStoredBool(progression, key).IsTrue()) {
        return 0;
    }
    // Cleared before the popup is requested, so a screen explains itself once. The help button of
    // the screen opens the same text without looking at this flag.
    peltoSave::setStoredBool(progression, key, B(false));
    const std::string lower = Text(OVXX::string.lower(T(name)));
    ShowHelpPopup(GetLinkedUser(), lower);
    return 0;
}

// [SECTION] Mission selection

AIVariable MainMenuAI::getIndexFromButtonName(const AIVariable& sTag) {
    // Finds the number or mode in a tag by the word in front of it. Tablet tags are tested first,
    // then endless mission names, towers, missions and multiplayer modes, since a tag can hold
    // several of these words. Some branches return a number and others text such as 06, so callers
    // convert to the form they need.
    const std::string tag = Text(sTag);
    const AIVariable t = T(tag);
    auto at = [&](const char* word) { return OVXX::string.findFirst(t, S(word), N(0)).ToNumber(); };
    auto sub = [&](float start, float length) { return OVXX::string.getSubString(t, N(start), N(length)); };
    auto num = [&](const AIVariable& text) { return OVXX::string.toNumber(text); };

    const bool isTablet = Has(tag, "Tablet");
    if (isTablet && Has(tag, "Tower")) {
        // Tower is five letters long and the single character after it is the number, so tower
        // numbers must stay below 10.
        return num(sub(at("Tower") + 5, 1));
    }
    if (isTablet && Has(tag, "Button_Campaign")) {
        return num(sub(at("Button_Campaign") + 15, 2));
    }
    if (isTablet) {
        // Button_Mission has 14 letters: CommonTablet02_Button_Mission06_Idle gives the text 06.
        // This is the last case for tablet tags, so one that fits none of the earlier words ends
        // here.
        return sub(at("Button_Mission") + 14, 2);
    }
    if (Has(tag, "L0")) {
        // The name of an endless mission: MissionEndless_L02_Hard is read from one character after
        // the L, which gives 02 and so 2. This is the level, one less than the number on the
        // tower's button.
        return num(sub(at("L0") + 1, 2));
    }
    if (Has(tag, "Tour")) {
        return num(sub(at("Tour") + 4, 1));
    }
    if (Has(tag, "Tower")) {
        return num(sub(at("Tower") + 5, 1));
    }
    if (Has(tag, "ission")) {
        // Searching without the first letter finds Mission and mission alike. In Mission06 the
        // word is found at 1, six letters are skipped and the text from 7 on is 06. Mission_ has
        // an underscore to skip as well.
        const float start = at("ission") + 6 + (Has(tag, "Mission_") ? 1 : 0);
        return sub(start, 2);
    }
    if (Has(tag, "Multi")) {
        // The mode is whatever stands between Button_ and _Idle:
        // HUDMenuMulti.MenuMulti_Button_Versus_Idle gives Versus.
        const float start = at("Button_") + 7;
        return sub(start, at("_Idle") - start);
    }
    // No known word in the tag. Callers see an empty text, which is neither a number nor a mode.
    return S("");
}

AIVariable MainMenuAI::getMissionButtonName(const AIVariable& nMission) {
    const float n = nMission.ToNumber();
    // Each chapter has five missions. Mission 7 lies in chapter trunc(6 / 5) + 1 = 2, which gives
    // HUDMenuMission2.CommonTablet02_Button_Mission07_Idle on a tablet and
    // HUDMenuCampaign2.MenuCampaign2_Button_Mission07_Idle otherwise.
    const std::string chapter = Text(OVXX::math.trunc(N((n - 1.0f) / 5.0f), N(0)) + 1.0f);
    const std::string nn = Format("%.2d", N(n));
    if (tablet()) {
        return T("HUDMenuMission" + chapter + ".CommonTablet02_Button_Mission" + nn + "_Idle");
    }
    return T("HUDMenuCampaign" + chapter + ".MenuCampaign" + chapter + "_Button_Mission" + nn + "_Idle");
}

AIVariable MainMenuAI::getChapterFromButtonName(const AIVariable& sTag, const AIVariable& sPrefix) {
    // The chapter is the one character that follows a text as long as the prefix. HUDMenuCampaign
    // has 15 letters, so HUDMenuCampaign3.Common_Button_Back_Idle gives 3. Only the length of the
    // prefix is used, and a chapter must stay a single digit.
    const AIVariable prefix = sPrefix.IsTrue() ? sPrefix : S("HUDMenuCampaign");
    return OVXX::string.getSubString(T(Text(sTag)), OVXX::string.getLength(T(Text(prefix))), N(1));
}

void MainMenuAI::setButtonSelected(const AIVariable& sIdleTag, const AIVariable& bSelected) {
    SetButtonSelected(GetLinkedUser(), sIdleTag, bSelected);
}

void MainMenuAI::hideChosenMissionBackground() {
    // Works on the mission that sChosenMission names at the moment of the call. It therefore has
    // to run before selectMission stores a new one; afterwards it would hide the new mission's
    // background and leave the old one on the screen.
    const AIVariable index = getIndexFromButtonName(GetVariable(S("sChosenMission")));
    const std::string nn = Format("%.2d", index);
    const std::string chapter = Chapter(OVXX::string.toNumber(T(nn)).ToNumber());
    const std::string tag = tablet() ? "HUDMenuMission" + chapter + ".CommonTablet_Container_BGTextMission" + nn
                                     : "HUDMenuCampaign" + chapter + ".Common_Container_BGTextMission" + nn;
    show(tag, false);
}

// Moves the text background between the chosen mission and the one under the pointer, then fills
// in the texts. Both backgrounds are looked up on the menu of the button's chapter. If the chosen
// mission has none on that menu, neither background is changed.
void MainMenuAI::showMissionInformation(const AIVariable& sButtonTag, const AIVariable& bHover) {
    const bool isTablet = tablet();
    const AIVariable n = OVXX::string.toNumber(getIndexFromButtonName(sButtonTag));
    const std::string nn = Format("%.2d", n);
    const std::string base = isTablet ? "MenuMission" : "MenuCampaign";
    const std::string layout = isTablet ? "Tablet" : "";
    const std::string menu = base + Chapter(n.ToNumber());
    const AIVariable chosen = GetVariable(S("sChosenMission"));
    const std::string chosenNN = Format("%.2d", OVXX::string.toNumber(getIndexFromButtonName(chosen)));

    const AIVariable background = component("HUD" + menu + ".Common" + layout + "_Container_BGTextMission" + nn);
    const AIVariable chosenBackground =
        component("HUD" + menu + ".Common" + layout + "_Container_BGTextMission" + chosenNN);
    if (Exists(background) && Exists(chosenBackground)) {
        if (bHover.IsTrue()) {
            // Pointing at the chosen mission changes nothing. Both handles would then be the same
            // component, so hiding one and showing the other has no purpose.
            if (nn != chosenNN) {
                hud.setComponentVisible(chosenBackground, B(false));
                hud.setComponentVisible(background, B(true));
            }
        } else {
            // Hidden first and shown second. When the button is the chosen mission's own, both
            // handles are one component, and this order leaves it visible.
            hud.setComponentVisible(background, B(false));
            hud.setComponentVisible(chosenBackground, B(true));
        }
    }

    // The texts belong to sChosenMission and not to the button passed in. That is why
    // selectMission stores the new mission before it calls this method.
    const std::string key = Text(OVXX::string.lower(T(Text(peltoResource::getResourceName(chosen)))));
    // On a tablet MenuMission2 becomes MenuMissionTablet2 for the label names. MenuCampaign2 holds
    // nothing to replace and stays as it is.
    const std::string panel = "HUD" + menu + "." + ReplaceAll(menu, "MenuMission", "MenuMissionTablet");
    const AIVariable title = component(panel + "_Label_TitleMission");
    const AIVariable objective = component(panel + "_Label_ObjectiveMission");
    const AIVariable description = component(panel + "_Label_TextMission");
    const AIVariable name = Localized(key + "_name");
    const AIVariable goal = Localized(key + "_objective");
    const AIVariable text = Localized(key + "_description");
    if (Exists(title) && Exists(objective) && Exists(description)) {
        hud.setLabelText(title, name);
        hud.setLabelText(objective, goal);
        hud.setLabelText(description, text);
    }
}

// Makes a mission the chosen one: the previous mission loses its validated look, the new name is
// stored, and the new look and texts are shown. Callers hide the old background beforehand with
// hideChosenMissionBackground, as that mark is not removed here.
void MainMenuAI::selectMission(const AIVariable& nMission) {
    const bool isTablet = tablet();
    const float n = nMission.ToNumber();
    const std::string base = isTablet ? "MenuMission" : "MenuCampaign";
    const std::string layout = isTablet ? "Tablet" : "";
    const std::string menu = base + Chapter(n);
    const std::string nn = Format("%.2d", N(n));

    // Read before sChosenMission is overwritten below, because the old overlay can only be found
    // through the old number.
    const AIVariable previous = getIndexFromButtonName(GetVariable(S("sChosenMission")));
    // getIndexFromButtonName may answer with a number or with text. Joining it to an empty string
    // gives text in both cases, which toNumber then converts.
    const AIVariable previousNumber =
        Exists(previous) ? OVXX::string.toNumber(AIVariable::Concat(previous, S(""))) : OVXX::kNil;

    // The two digits matter: the name is part of button tags, and MissionNumber reads exactly two
    // characters from position 7. Mission 6 is stored as Mission06.
    SetVariable(S("sChosenMission"), T("Mission" + nn));
    OVXX::log.message(S("[MissionSelection] unvalidating mission "), previous);
    OVXX::log.message(S("[MissionSelection] validating mission "), nMission);

    if (Exists(previousNumber)) {
        const std::string previousMenu = base + Chapter(previousNumber.ToNumber());
        const std::string previousPanel = ReplaceAll(previousMenu, "MenuMission", "MenuMissionTablet");
        const std::string prev = Text(previous);
        const AIVariable overlay =
            component("HUD" + previousMenu + "." + previousPanel + "_Button_Mission" + prev + "_Validated");
        const AIVariable background =
            component("HUD" + previousMenu + ".Common" + layout + "_Container_BGTextMission" + prev);
        if (Exists(overlay) && Exists(background)) {
            // The old overlay takes the pointer again and disappears, which reverses what was done
            // when that mission was chosen.
            hud.setComponentIgnoredByPointer(overlay, B(false));
            hud.setComponentVisible(overlay, B(false));
        }
    }

    std::string overlayTag;
    std::string buttonTag;
    std::string backgroundTag;
    if (isTablet) {
        overlayTag = "HUD" + menu + ".CommonTablet02_Button_Mission" + nn + "_Validated";
        buttonTag = "HUD" + menu + ".CommonTablet02_Button_Mission" + nn + "_Idle";
        backgroundTag = "HUD" + menu + ".CommonTablet_Container_BGTextMission" + nn;
    } else {
        const std::string panel = ReplaceAll(menu, "MenuMission", "MenuMissionTablet");
        overlayTag = "HUD" + menu + "." + panel + "_Button_Mission" + nn + "_Validated";
        buttonTag = "HUD" + menu + "." + panel + "_Button_Mission" + nn + "_Idle";
        backgroundTag = "HUD" + menu + ".Common_Container_BGTextMission" + nn;
    }
    const AIVariable overlay = component(overlayTag);
    const AIVariable background = component(backgroundTag);
    const AIVariable button = component(buttonTag);
    if (isTablet) {
        if (!Exists(overlay)) {
            OVXX::log.error(S("Could not find component: "), T(overlayTag));
        }
        if (!Exists(button)) {
            OVXX::log.error(S("Could not find component: "), T(buttonTag));
        }
    }

    // False means that the pointer is not hovering, so the background of the mission just stored
    // is the one that ends visible.
    showMissionInformation(T(buttonTag), B(false));

    if (Exists(overlay) && Exists(background) && Exists(button)) {
        hud.setComponentVisible(overlay, B(true));
        // The overlay stands for the chosen look while the idle button stays visible too. Letting
        // the pointer through keeps that button clickable, and on a tablet a tap on the chosen
        // mission launches it.
        hud.setComponentIgnoredByPointer(overlay, B(true));
        hud.setComponentVisible(button, B(true));
    }
}

// Hides the validated overlay of the mission that sChosenMission names, so it is called while the
// variable still holds the old mission. A new choice made first would take its own overlay away
// and leave the old one.
void MainMenuAI::resetButtonMissionTablet() {
    // No mission chosen yet (a new save): no overlay is shown.
    if (Text(GetVariable(S("sChosenMission"))).empty()) {
        return;
    }
    const AIVariable index = getIndexFromButtonName(GetVariable(S("sChosenMission")));
    OVXX::log.message(index);
    if (!index.IsTrue()) {
        return;
    }
    const std::string nn = Format("%.2d", index);
    const std::string chapter = Chapter(OVXX::string.toNumber(T(nn)).ToNumber());
    const std::string tag = "HUDMenuMission" + chapter + ".CommonTablet02_Button_Mission" + nn + "_Validated";
    const AIVariable overlay = component(tag);
    if (Exists(overlay)) {
        hud.setComponentVisible(overlay, B(false));
    } else {
        OVXX::log.warning(S("MainMenuAI.resetButtonMissionTablet: could not find component"), T(tag));
    }
}

// [SECTION] Campaign chapters

namespace {

// Three chapters with five missions each. The chapter arithmetic with 5 and the screens numbered 1
// to 3 rest on the same layout, so this number cannot grow alone.
constexpr int kMissionCount = 15;

// A stored entry that is the boolean true; anything else (missing, or a
// value of another type) counts as false.
bool StoredTrue(const AIVariable& dictionary, const std::string& entry) {
    const AIVariable value = peltoSave::getStoredBool(dictionary, T(entry));
    return value.type == AIVariable::kTypeBoolean && value.IsTrue();
}

AIVariable Progression() {
    return peltoSave::getStoredDictionary(S("CampaignProgression"));
}

// A number as a one-digit or two-digit tag part ("%.1d", "%.2d").
std::string Digits(const char* format, float value) {
    return Format(format, N(value));
}

}  // namespace

// Sets the button and the finished mark of all 15 missions from the save, then the play button,
// offer and titles of the given chapter. The highest open mission up to the end of that chapter
// goes to nLastMissionAvailable, which callers pass to selectMission right after.
void MainMenuAI::refreshChapterMissions(const AIVariable& nChapter) {
    const AIVariable progression = Progression();
    const float chapter = nChapter.ToNumber();
    // Mission 1 is the answer when the save marks no mission as available, so selectMission gets a
    // valid number even for a new save.
    float last = 1.0f;
    AIVariable lastOverlay = OVXX::kNil;
    for (int i = 1; i <= kMissionCount; ++i) {
        const float mission = static_cast<float>(i);
        const std::string idle = Text(getMissionButtonName(N(mission)));
        const bool available = StoredTrue(progression, "bMission" + Digits("%.2d", mission) + "Availabled");
        const AIVariable button = component(idle);
        const AIVariable overlay = component(ReplaceAll(idle, "Idle", "Validated"));
        if (Exists(button)) {
            hud.setComponentVisible(button, B(available));
            // The validated overlay is cleared together with the button, whether or not the
            // mission is open, so that no chosen look is left from an earlier visit.
            if (Exists(overlay)) {
                hud.setComponentVisible(overlay, B(false));
            }
        }
        // A won mission carries its finished mark.
        const std::string nn = Digits("%.2d", mission);
        const AIVariable mark =
            component("HUDMenuMission" + Chapter(mission) + ".CommonTablet_Container_MissionFinished_" + nn);
        if (Exists(mark)) {
            hud.setComponentVisible(mark, B(available && StoredTrue(progression, "bMission" + nn + "Finished")));
        }
        // For chapter 2 the limit is 11, so missions 1 to 10 count and the highest open one wins.
        // If nothing of chapter 2 is open yet, the result lies in chapter 1.
        if (available && mission < 5.0f * chapter + 1.0f) {
            last = mission;
            lastOverlay = overlay;
        }
    }
    SetVariable(S("nLastMissionAvailable"), N(last));
    // Shown after the loop because each round hides the overlay of its own mission.
    if (Exists(lastOverlay)) {
        hud.setComponentVisible(lastOverlay, B(true));
    }

    const std::string c = Text(nChapter);
    const std::string menu = "HUDMenuMission" + c;
    // A chapter with no mission open has nothing to play.
    bool open = false;
    for (int i = 1; i <= 5; ++i) {
        // Chapter 2 covers missions 5 * 1 + 1 = 6 to 5 * 1 + 5 = 10. One open mission among them
        // is enough for the play button.
        const float mission = 5.0f * (chapter - 1.0f) + static_cast<float>(i);
        open = open || StoredTrue(progression, "bMission" + Digits("%.2d", mission) + "Availabled");
    }
    for (const char* play : {".CommonTablet_Button_EmptyBtn_Idle_Play", ".CommonTablet_Label_EmptyBtn_Idle_Play"}) {
        const AIVariable look = component(menu + play);
        if (Exists(look)) {
            hud.setComponentVisible(look, B(open));
        }
    }
    const AIVariable offer = component(menu + ".UnlockMission");
    const AIVariable buyLook =
        component(menu + ".CommonTablet02_Button_Mission" + Text(N(5.0f * chapter)) + "_Idle_BuyCampaign");
    // Takes away the block that showChapterOffer makes visible, so a chapter drawn as playable
    // does not ask for money at the same time.
    if (Exists(offer) && Exists(buyLook)) {
        hud.setComponentVisible(offer, B(false));
        hud.setComponentVisible(buyLook, B(false));
    }

    const std::string panel = menu + ".MenuMissionTablet" + c;
    const AIVariable chapterLabel = component(panel + "_Label_Chapter");
    const AIVariable chapterName = component(panel + "_Label_ChapterName");
    if (Exists(chapterLabel) && Exists(chapterName)) {
        const std::string cc = Format("%.2d", nChapter);
        hud.setLabelText(chapterLabel, Localized("lbl_ChapterTag" + cc));
        hud.setLabelText(chapterName, Localized("lbl_TitleCampaign" + cc));
    }
}

// Turns a chapter's screen into its purchase offer: mission texts and play button give way to the
// price. The offer block is shown and the lock marks are hidden in any case, but labels change
// only when every part and a price are there.
void MainMenuAI::showChapterOffer(const AIVariable& nChapter) {
    const std::string c = Text(nChapter);
    const float chapter = nChapter.ToNumber();
    const std::string menu = "HUDMenuMission" + c;
    const std::string panel = menu + ".MenuMissionTablet" + c;
    show(menu + ".UnlockMission", true);

    const AIVariable chapterLabel = component(panel + "_Label_Chapter");
    const AIVariable chapterName = component(panel + "_Label_ChapterName");
    const AIVariable price = component(panel + "_Label_CampaignPrice");
    const AIVariable text = component(panel + "_Label_TextMission");
    const AIVariable title = component(panel + "_Label_TitleMission");
    const AIVariable objective = component(panel + "_Label_ObjectiveMission");
    const AIVariable playLabel = component(menu + ".CommonTablet_Label_EmptyBtn_Idle_Play");
    const AIVariable first =
        component(menu + ".CommonTablet02_Button_Mission" + Digits("%.2d", 5.0f * (chapter - 1.0f) + 1.0f) + "_Idle");
    const AIVariable play = component(menu + ".CommonTablet_Button_EmptyBtn_Idle_Play");

    AIVariable cost = PeltoShop::getPackPrice(T("Pack_Campaign" + c))[0];
    // Nil means that there is no price and is left to the test further down. Text, NaN or infinity
    // hides the price label and is then treated as nil too.
    if (Exists(cost) && (cost.type != AIVariable::kTypeNumber || !std::isfinite(cost.GetNumber()))) {
        // A catalogue answer that is no price: the offer shows without one.
        OVXX::log.warning(S("[MENU] MainMenuAI.showChapterOffer: Pack_Campaign"), T(c),
                          S(" has no usable price; the price is hidden"));
        if (Exists(price)) {
            hud.setComponentVisible(price, B(false));
        }
        cost = OVXX::kNil;
    }

    // The marks of missions 2 to 5 of the chapter, 07 to 10 for chapter 2. The first mission has
    // no such mark, and showOwnedChapter shows the same four again.
    for (int i = 2; i <= 5; ++i) {
        show(menu + ".CommonTablet_Container_MissionLocked_" +
                 Digits("%.2d", 5.0f * (chapter - 1.0f) + static_cast<float>(i)),
             false);
    }

    // Nine parts are looked up in advance and checked before the first change, so an incomplete
    // layout is not left half as an offer and half as a mission screen.
    const AIVariable all[] = {chapterLabel, chapterName, price, text, title, objective, playLabel, first, play};
    for (const AIVariable& one : all) {
        if (!Exists(one)) {
            return;
        }
    }
    if (!Exists(cost)) {
        return;
    }
    const std::string cc = Format("%.2d", nChapter);
    hud.setLabelText(chapterLabel, Localized("lbl_ChapterTag" + cc));
    hud.setLabelText(chapterName, Localized("lbl_TitleCampaign" + cc));
    hud.setLabelText(price, OVXX::string.format(S("%g"), cost));
    for (const AIVariable& one : {text, title, objective, playLabel, play, first}) {
        hud.setComponentVisible(one, B(false));
    }
    // The buy button is the one thing to press here, so it gets the shop animation, started with a
    // delay of 0.4.
    user.sendEvent(GetLinkedUser(), S("HUDAnimationFactory"), S("onLaunchHUDSpecificShopButton"),
                   T(panel + "_Button_BuyCampaign_Idle"), S(kModel), N(0.4f));
}

// Brings back what showChapterOffer hid: the lock marks, the mission texts and the play button.
// refreshChapterMissions then sets their state from the save and removes the offer block.
void MainMenuAI::showOwnedChapter(const AIVariable& nChapter) {
    const std::string c = Text(nChapter);
    const float chapter = nChapter.ToNumber();
    const std::string menu = "HUDMenuMission" + c;
    const std::string panel = menu + ".MenuMissionTablet" + c;
    const AIVariable title = component(panel + "_Label_TitleMission");
    const AIVariable objective = component(panel + "_Label_ObjectiveMission");
    const AIVariable playLabel = component(menu + ".CommonTablet_Label_EmptyBtn_Idle_Play");
    const AIVariable text = component(panel + "_Label_TextMission");
    const AIVariable play = component(menu + ".CommonTablet_Button_EmptyBtn_Idle_Play");
    for (int i = 2; i <= 5; ++i) {
        show(menu + ".CommonTablet_Container_MissionLocked_" +
                 Digits("%.2d", 5.0f * (chapter - 1.0f) + static_cast<float>(i)),
             true);
    }
    if (Exists(title) && Exists(objective) && Exists(playLabel) && Exists(text) && Exists(play)) {
        for (const AIVariable& one : {title, objective, playLabel, text, play}) {
            hud.setComponentVisible(one, B(true));
        }
    }
    // Must come before selectMission, because it writes the nLastMissionAvailable that the next
    // line reads.
    refreshChapterMissions(nChapter);
    selectMission(GetVariable(S("nLastMissionAvailable")));
}

void MainMenuAI::clickCampaignScreen(const AIVariable& sTag, const AIVariable&) {
    const std::string tag = Text(sTag);
    const AIVariable hUser = GetLinkedUser();
    if (Has(tag, "CommonTablet_Button_Back_Idle")) {
        user.sendEvent(hUser, S("HUDManagerAI"), S("onAnimateHUDMenu"), S("HUDMenuCampaign.Container"),
                       S("HUDMenuMain.Container"), N(1), N(0));
        return;
    }
    if (!Has(tag, "Button_Campaign")) {
        return;
    }
    const AIVariable k = getIndexFromButtonName(T(tag));
    // A tag without readable digits names no chapter: nothing is owned.
    const bool numbered = k.type == AIVariable::kTypeNumber && std::isfinite(k.GetNumber());
    // Item names count towers from 00 while the buttons count from 1, so a button with k = 2 looks
    // for Item_Campaign_Tower01 in the InApp save.
    const bool owned = numbered && StoredTrue(peltoSave::getStoredDictionary(S("InApp")),
                                              "Item_Campaign_Tower" + Digits("%.2d", k.GetNumber() - 1.0f));
    if (!owned) {
        // A chapter that is not owned is offered for sale and the player stays on this screen. The
        // last argument names the screen, which comes back to onProductPurchased with the
        // purchase.
        user.sendEvent(hUser, S("FreemiumGameplayManagerAI"), S("onWantToPurchasePack"), T("Pack_Campaign" + Text(k)),
                       S(kModel), S("onProductPurchased"), S("MenuCampaign"));
        return;
    }
    // The first two calls need the old sChosenMission, the third writes nLastMissionAvailable and
    // the fourth reads it and changes sChosenMission. Any other order leaves marks of the old
    // mission behind or selects by an outdated number.
    resetButtonMissionTablet();
    hideChosenMissionBackground();
    refreshChapterMissions(k);
    selectMission(GetVariable(S("nLastMissionAvailable")));
    user.sendEvent(hUser, S("HUDManagerAI"), S("onAnimateHUDMenu"), S("HUDMenuCampaign.Container"),
                   T("HUDMenuMission" + Text(k) + ".Container"), N(-1), N(0));
}

void MainMenuAI::clickCampaignMenu(const AIVariable& sTag, const AIVariable& bPad) {
    const std::string tag = Text(sTag);
    const AIVariable hUser = GetLinkedUser();
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
    if (Has(tag, "Button_Mission")) {
        // Called before selectMission changes the choice, while the old mission's number is still
        // known.
        hideChosenMissionBackground();
        selectMission(getIndexFromButtonName(T(tag)));
        return;
    }
    if (Has(tag, "Arrow")) {
        const bool left = Has(tag, "Left");
        const bool second = Has(tag, "Campaign2");
        // Only the middle chapter has arrows on both sides. A left arrow without Campaign2 in its
        // tag must be chapter 3's, and a right arrow chapter 1's.
        const char* from = second ? "MenuCampaign2" : left ? "MenuCampaign3" : "MenuCampaign1";
        const std::string to =
            left ? (second ? "MenuCampaign1" : "MenuCampaign2") : (second ? "MenuCampaign3" : "MenuCampaign2");
        // The mission chosen on arrival is the nearest one: going right lands on the first mission
        // of the next chapter, 6 or 11, and going left on the last of the previous one, 5 or 10.
        const float mission = left ? (second ? 5.0f : 10.0f) : (second ? 11.0f : 6.0f);
        const float way = left ? 1.0f : -1.0f;
        const std::string nn = Digits("%.2d", mission);
        // When the mission to land on is not open yet the click has no effect, and the present
        // screen and choice stay.
        if (!StoredTrue(Progression(), "bMission" + nn + "Availabled")) {
            return;
        }
        hideChosenMissionBackground();
        selectMission(N(mission));
        const std::string button = "HUD" + to + "." + to + "_Button_Mission" + nn + "_Idle";
        user.sendEvent(hUser, S("HUDManagerAI"), S("onStartHUD"), T(button));
        // With a pad there is no pointer to show the position, so the button that gets the focus
        // is also drawn as selected.
        if (bPad.IsTrue()) {
            OVXX::log.message(S("highLighting mission "), T(button));
            setButtonSelected(T(button), B(true));
        }
        user.sendEvent(hUser, S("HUDManagerAI"), S("onAnimateHUDMenu"), T(std::string("HUD") + from + ".Container"),
                       T("HUD" + to + ".Container"), N(way), N(1));
        return;
    }
    if (Has(tag, "Common_Button_Launch_Idle_launch") && Has(tag, "MenuCampaign")) {
        const std::string c = Text(getChapterFromButtonName(T(tag), S("HUDMenuCampaign")));
        // False asks for a fresh choice by the first player. The context and mission number are
        // stored for the session here, and the game itself starts later from the arcane screen.
        openArcaneMenu(hUser, T("HUDMenuCampaign" + c), B(false));
        peltoSave::setSessionNumber(running, S("nUserContext"), korvaConstants::kUserContextPresenceCampaign);
        const AIVariable chosen = T(Text(GetVariable(S("sChosenMission"))));
        peltoSave::setSessionNumber(running, S("nCurrentMission"),
                                    OVXX::string.toNumber(OVXX::string.getSubString(chosen, N(-2), N(2))));
        return;
    }
    if (Has(tag, "Button_Back_Idle")) {
        const std::string c = Text(getChapterFromButtonName(T(tag), S("HUDMenuCampaign")));
        user.sendEvent(hUser, S("HUDManagerAI"), S("onAnimateHUDMenu"), T("HUDMenuCampaign" + c + ".Container"),
                       S("HUDMenuMain.Container"), N(1), N(0));
        hideChosenMissionBackground();
    }
}

// [SECTION] Consumables and passive items
//
// The consumable screen and the item icons, and the names each item
// screen's carousel works on.

struct MainMenuAI::CarouselNames {
    const char* prefix;    // the screen's instance, with its dot
    const char* element;   // element containers, before the slot number
    const char* list;      // item names
    const char* middle;    // list index of the middle item
    const char* chosen;    // chosen item
    const char* geometry;  // six numbers captured from elements 00 and 01
    const char* icon;      // slot icons, before the slot number
    const char* stars;     // slot stars, before the slot number; null: none
    const char* stock;     // slot stock labels, before the slot number; null: none
};

namespace {

// The values follow the field order of CarouselNames. The last one is null, so rebuildCarousel
// writes no stock numbers for passives; the consumables below have null stars and show a stock
// instead.
const MainMenuAI::CarouselNames kPassiveCarousel = {"HUDMenuPassif.",
                                                    "MenuPassifTablet_Container_CarouselElement_",
                                                    "tUsablePassives",
                                                    "nCurrentPassive",
                                                    "sChosenPassive",
                                                    "tActionsParameters",
                                                    "MenuPassifTablet_ContainerPct_ItemIcon",
                                                    "CommonTablet_Container_StarFull_ItemIcon",
                                                    nullptr};
const MainMenuAI::CarouselNames kConsumableCarousel = {"HUDMenuConso.",
                                                       "MenuConsoTablet_Container_CarouselElement_",
                                                       "tConsumables",
                                                       "nCurrentConsumable",
                                                       "sChosenConsumable",
                                                       "tConsuActionsParameters",
                                                       "MenuConsoTablet_ContainerPct_ItemIcon",
                                                       nullptr,
                                                       "MenuConsoTablet_Label_Stock"};

constexpr const char* kRecapEmptyButton = "HUDMenuSurvivalRecap.CommonTablet02_Button_ConsoBtn_Idle_ConsoChoice";

AIVariable InApp() {
    return peltoSave::getStoredDictionary(S("InApp"));
}

AIVariable PlayerSession() {
    // Player1 is a dictionary inside LevelVariables, which the inner call supplies as the parent.
    // playGame, the item screens and the mission screen all write to this same place.
    return peltoSave::getSessionDictionary(S("Player1"), peltoSave::getSessionDictionary(S("LevelVariables")));
}

AIVariable OtherModelVariable(const AIVariable& hUser, const char* model, const char* variable) {
    return user.getAIVariable(hUser, S(model), S(variable));
}

bool IsTable(const AIVariable& value) {
    return value.type == AIVariable::kTypeHandle;
}

// The shop's data of an item or pack; nil when it has none.
AIVariable ItemData(const AIVariable& hUser, const AIVariable& name) {
    // The shop model leaves its answer in tWantedItemData, so the event must be handled before the
    // variable is read. An empty table is turned into nil, which gives callers one case to test.
    user.sendEventImmediate(hUser, S("HUDPeltoShopAI"), S("onGetItemData"), name);
    const AIVariable data = OtherModelVariable(hUser, "HUDPeltoShopAI", "tWantedItemData");
    if (!IsTable(data) || OVXX::table.isEmpty(data).IsTrue()) {
        return OVXX::kNil;
    }
    return data;
}

// Entry i of the table when i is below the limit; nil past it.
AIVariable EntryBelow(const AIVariable& table, int i, int limit) {
    return i < limit ? OVXX::table.getAt(table, N(static_cast<float>(i))) : OVXX::kNil;
}

// The first pack that holds the item; nil when none does.
AIVariable FirstPack(const std::string& item) {
    const AIVariable packs = OVXX::table.create();
    // getAllPackOfItem fills the table that is passed to it. When several packs hold the item the
    // first one decides the price shown and the pack bought.
    PeltoShop::getAllPackOfItem(T(item), packs);
    return OVXX::table.isEmpty(packs).IsTrue() ? OVXX::kNil : OVXX::table.getFirst(packs);
}

// A script number brought into 0..n-1 (math.mod keeps the sign).
AIVariable Wrap(const AIVariable& value, float n) {
    // With n = 5 the value 7 gives 2 at once, while -1 gives -1 from the remainder and 4 after n
    // is added.
    const float wrapped = OVXX::math.mod(value, N(n)).ToNumber();
    return N(wrapped < 0.0f ? wrapped + n : wrapped);
}

}  // namespace

// Loads the list of usable items, puts the middle of the carousel on the item already chosen, or
// on the first one if none is, and draws the screen. The screen to return to is stored without
// .Container, which the back click appends.
AIVariable MainMenuAI::openConsumableMenu(const AIVariable& sContainerBack) {
    const AIVariable hUser = GetLinkedUser();
    const bool given = sContainerBack.type == AIVariable::kTypeString || sContainerBack.type == AIVariable::kTypeNumber;
    SetVariable(S("sContainerToGetBackFromConsoMenu"), given ? T(Text(sContainerBack)) : S("HUDMenuPassif"));

    const AIVariable names = OtherModelVariable(hUser, "UsableItemsManagerAI", "tUsableItemIndexPerName");
    const AIVariable consumables = GetVariable(S("tConsumables"));
    // Emptied first, so the list holds nothing from an earlier visit when UsableItemsManagerAI has
    // no table to copy.
    OVXX::table.empty(consumables);
    if (IsTable(names)) {
        OVXX::table.copy(consumables, names);
    }
    const int size = IsTable(names) ? ToCount(OVXX::table.getSize(names)) : 0;
    const std::string chosen = Text(GetVariable(S("sChosenConsumable")));
    if (!chosen.empty()) {
        for (int i = 0; i < size; ++i) {
            if (OVXX::string.contains(OVXX::table.getAt(names, N(static_cast<float>(i))), T(chosen)).IsTrue()) {
                SetVariable(S("nCurrentConsumable"), N(static_cast<float>(i)));
                break;
            }
        }
    } else {
        // With nothing chosen the first item is put in the middle and becomes the choice, so the
        // screen opens with a name and a price. An empty list leaves the choice empty.
        SetVariable(S("nCurrentConsumable"), N(0));
        SetVariable(S("sChosenConsumable"), T(Text(size > 0 ? OVXX::table.getAt(names, N(0)) : OVXX::kNil)));
    }
    const OVXX::AIResults<5> r = getCarouselIndices(names, GetVariable(S("nCurrentConsumable")), N(0));
    // The ring of five indices is shared with the passive screen, so each of the two screens
    // writes it anew when it opens.
    OVXX::table.setRangeAt(GetVariable(S("tCurrentCarouselIndex")), N(0), r[0], r[1], r[2], r[3], r[4]);
    refreshConsumableMenu(OVXX::kNil);
    captureCarouselGeometry(kConsumableCarousel);
    return B(true);
}

// Removes the consumable's icon from the three item screens, all of them or none. Outside the
// campaign it also clears the saved consumable and gives the survival screen its empty button and
// general title back.
void MainMenuAI::showEmptyConsumableChoice(const std::string& s, bool campaign) {
    const AIVariable conso = component("HUDMenuConso.MenuConso" + s + "_ButtonPct_ConsoChoice_Idle");
    const AIVariable passif = component("HUDMenuPassif.MenuPassif" + s + "_ButtonPct_ConsoChoice_Idle");
    const AIVariable arcanes = component("HUDMenuArcanes.MenuArcanes" + s + "_ButtonPct_ConsoChoice_Idle");
    if (Exists(conso) && Exists(passif) && Exists(arcanes)) {
        hud.setComponentVisible(conso, B(false));
        hud.setComponentVisible(passif, B(false));
        hud.setComponentVisible(arcanes, B(false));
    }
    const AIVariable recap = component("HUDMenuSurvivalRecap.MenuSurvivalRecap" + s + "_ButtonPct_ConsoChoice_Idle");
    const AIVariable recapName = component("HUDMenuSurvivalRecap.MenuSurvivalRecap" + s + "_Label_ScrollName");
    const AIVariable recapEmpty = component(kRecapEmptyButton);
    if (!campaign && Exists(recap) && Exists(recapName) && Exists(recapEmpty)) {
        peltoSave::setStoredString(peltoSave::getStoredDictionary(S("EndlessPreferences")), S("Consumable"), S(""));
        hud.setLabelText(recapName, Localized("lbl_consumable_help_title"));
        hud.setComponentVisible(recap, B(false));
        hud.setComponentVisible(recapEmpty, B(true));
    }
}

// Redraws the screen around sChosenConsumable and passes the choice on: to sSelectedConsumable in
// the session and, outside the campaign, to the saved endless set-up. An item that is not in stock
// is still displayed with its price, but the session entry is left empty.
void MainMenuAI::refreshConsumableMenu(const AIVariable& bKeepCarousel) {
    const AIVariable hUser = GetLinkedUser();
    const std::string s = tablet() ? "Tablet" : "";
    const AIVariable consumables = GetVariable(S("tConsumables"));
    // A true argument redraws labels and icons and leaves the five carousel elements as they
    // stand. An empty list has nothing to put on them.
    if (!OVXX::table.isEmpty(consumables).IsTrue() && !bKeepCarousel.IsTrue()) {
        rebuildCarousel(kConsumableCarousel);
    }

    const std::string iconTag = "HUDMenuConso.MenuConso" + s + "_ContainerPct_ItemIcon_SelectedConsumable";
    const AIVariable nameLabel = component("HUDMenuConso.MenuConso" + s + "_Label_ItemName");
    const AIVariable descriptionLabel = component("HUDMenuConso.MenuConso" + s + "_Label_ItemDescription");
    const AIVariable priceLabel = component("HUDMenuConso.MenuConso" + s + "_Label_Price");
    const AIVariable faith = component("HUDMenuConso.Common" + s + "_Container_Faith_ItemPrice");
    const std::string recapChoice = "HUDMenuSurvivalRecap.MenuSurvivalRecap" + s + "_ButtonPct_ConsoChoice_Idle";
    const AIVariable recapName = component("HUDMenuSurvivalRecap.MenuSurvivalRecap" + s + "_Label_ScrollName");
    const bool campaign = OtherModelVariable(hUser, "MainAI", "bCampaignMission").IsTrue();
    const AIVariable preferences = peltoSave::getStoredDictionary(S("EndlessPreferences"));
    const AIVariable player = PlayerSession();

    const std::string chosen = Text(GetVariable(S("sChosenConsumable")));
    if (chosen.empty()) {
        // No choice also means that nothing may go into the game, so the session entry is cleared
        // along with the icons.
        peltoSave::setSessionString(player, S("sSelectedConsumable"), S(""));
        showEmptyConsumableChoice(s, campaign);
        return;
    }
    const AIVariable stock = peltoSave::getStoredNumber(InApp(), T(chosen));
    const AIVariable data = ItemData(hUser, T(chosen));
    if (!Exists(data)) {
        OVXX::log.error(S("No data for the pack named : "), T(chosen));
        return;
    }
    // The entries used are among the first size - 2.
    const int limit = ToCount(OVXX::table.getSize(data)) - 2;
    // Entry 0 is the image, 1 and 2 the UV offset, 3 and 4 the UV scale, 5 the name key and 6 the
    // description key. With nine entries in the table the limit is 7 and all are read; a shorter
    // table leaves the last ones nil.
    AIVariable d[7];
    for (int i = 0; i < 7; ++i) {
        d[i] = EntryBelow(data, i, limit);
    }
    setComponentIcon(T(iconTag), d[0], d[1], d[2], d[3], d[4], B(true));

    if (Exists(descriptionLabel) && Exists(nameLabel) && Exists(priceLabel) && Exists(faith)) {
        hud.setLabelText(descriptionLabel, Localized(Text(d[6])));
        hud.setLabelText(nameLabel, Localized(Text(d[5])));
        const AIVariable pack = FirstPack(chosen);
        if (!Exists(pack)) {
            OVXX::log.warning(S("No pack for item named : "), T(chosen));
            return;
        }
        const AIVariable price = PeltoShop::getPackPrice(pack)[0];
        hud.setLabelText(priceLabel, T(Text(price)));
        hud.setComponentVisible(priceLabel, B(true));
        hud.setComponentVisible(faith, B(true));
        // Stopped at once before the new launch is queued, so the pedestal's animation starts
        // afresh and does not run twice.
        user.sendEventImmediate(hUser, S("HUDAnimationFactory"), S("onStopHUDAnimation"), S("HUDMenuConso.Socle"));
        user.sendEvent(hUser, S("HUDAnimationFactory"), S("onLaunchHUDSpecificShopButton"), S("HUDMenuConso.Socle"),
                       S(kModel));
    }

    // This item can be looked at and bought here but not taken along: the choice is emptied
    // whatever the stock is.
    if (Has(chosen, "Consumable_Continue")) {
        showEmptyConsumableChoice(s, campaign);
        peltoSave::setSessionString(player, S("sSelectedConsumable"), S(""));
    } else if (stock.ToNumber() > 0.0f) {
        peltoSave::setSessionString(player, S("sSelectedConsumable"), T(chosen));
        // The three screens show the same chosen item, so the icon is written to all of them and
        // stays right when the player changes from one to another.
        for (const char* button :
             {"HUDMenuPassif.MenuPassif", "HUDMenuConso.MenuConso", "HUDMenuArcanes.MenuArcanes"}) {
            setComponentIcon(T(button + s + "_ButtonPct_ConsoChoice_Idle"), d[0], d[1], d[2], d[3], d[4], B(true));
        }
        if (!campaign) {
            peltoSave::setStoredString(preferences, S("Consumable"), T(chosen));
            setComponentIcon(T(recapChoice), d[0], d[1], d[2], d[3], d[4], B(true));
            if (Exists(recapName)) {
                hud.setLabelText(recapName, Localized(Text(d[5])));
            }
            show(kRecapEmptyButton, false);
        }
    } else {
        peltoSave::setSessionString(player, S("sSelectedConsumable"), S(""));
        showEmptyConsumableChoice(s, campaign);
    }
}

AIVariable MainMenuAI::chooseConsumableByIndex(const AIVariable& nIndex) {
    // The index counts from 1 and the table from 0. Picking the item already chosen clears the
    // choice, an item without a stock entry is refused with false, and a stock of 0 is accepted so
    // that the item can be shown and bought.
    peltoSave::setSessionString(PlayerSession(), S("sSelectedConsumable"), S(""));
    const AIVariable names = OtherModelVariable(GetLinkedUser(), "UsableItemsManagerAI", "tUsableItemIndexPerName");
    const AIVariable name = IsTable(names) ? OVXX::table.getAt(names, N(nIndex.ToNumber() - 1.0f)) : OVXX::kNil;
    const AIVariable stock = peltoSave::getStoredNumber(InApp(), T(Text(name)));
    const std::string chosen = Text(GetVariable(S("sChosenConsumable")));
    if (name.type == AIVariable::kTypeString && Text(name) == chosen) {
        SetVariable(S("sChosenConsumable"), S(""));
    } else if (!Exists(stock)) {
        OVXX::log.warning(S("Problem with nNumberOfConsumable, nil or negative value"));
        return B(false);
    } else {
        SetVariable(S("sChosenConsumable"), T(Text(name)));
    }
    refreshConsumableMenu(OVXX::kNil);
    return B(true);
}

OVXX::AIResults<5> MainMenuAI::getCarouselIndices(const AIVariable& hTable, const AIVariable& nIndex,
                                                  const AIVariable& nDelta) {
    OVXX::AIResults<5> ring;
    const float n = IsTable(hTable) ? OVXX::table.getSize(hTable).ToNumber() : 0.0f;
    // A missing or empty list gives five zeros. The remainder by n below would have no meaning
    // with n = 0.
    if (n <= 0.0f) {
        for (int i = 0; i < 5; ++i) {
            ring[i] = N(0);
        }
        return ring;
    }
    // The ring is two left, one left, middle, one right, two right. With four items, index 0 and
    // delta 1 the middle is 1 and the ring is 3, 0, 1, 2, 3, so a short list repeats an item.
    const AIVariable c = Wrap(N(nIndex.ToNumber() + nDelta.ToNumber() + n), n);
    const AIVariable r1 = Wrap(N(c.ToNumber() + 1.0f), n);
    const AIVariable r2 = Wrap(N(r1.ToNumber() + 1.0f), n);
    const AIVariable l1 = Wrap(N(c.ToNumber() - 1.0f + n), n);
    const AIVariable l2 = Wrap(N(l1.ToNumber() - 1.0f + n), n);
    ring[0] = l2;
    ring[1] = l1;
    ring[2] = c;
    ring[3] = r1;
    ring[4] = r2;
    return ring;
}

AIVariable MainMenuAI::showPackIcon(const AIVariable& sTag, const AIVariable& sName) {
    const AIVariable data = ItemData(GetLinkedUser(), sName);
    // Nothing is drawn without data: the component keeps its picture, the error is logged and
    // false comes back.
    if (!Exists(data)) {
        OVXX::log.error(S("No data for the pack named : "), T(Text(sName)));
        return B(false);
    }
    AIVariable d[5];
    for (int i = 0; i < 5; ++i) {
        d[i] = OVXX::table.getAt(data, N(static_cast<float>(i)));
    }
    setComponentIcon(sTag, d[0], d[1], d[2], d[3], d[4], B(true));
    return B(true);
}

void MainMenuAI::setComponentIcon(const AIVariable& sTag, const AIVariable& sTexture, const AIVariable& nU,
                                  const AIVariable& nV, const AIVariable& nScaleU, const AIVariable& nScaleV,
                                  const AIVariable& bVisible) {
    const AIVariable c = component(Text(sTag));
    // A missing component is skipped, so callers can address parts of several screens in a row.
    // bVisible may be false with empty image and zero numbers, which is how showArcaneSelected
    // clears a place with no arcane.
    if (!Exists(c)) {
        return;
    }
    hud.setComponentVisible(c, B(bVisible.IsTrue()));
    hud.setComponentBackgroundImage(c, T(Text(sTexture)));
    hud.setComponentBackgroundImageUVOffset(c, N(nU.ToNumber()), N(nV.ToNumber()));
    hud.setComponentBackgroundImageUVScale(c, N(nScaleU.ToNumber()), N(nScaleV.ToNumber()));
}

void MainMenuAI::showItemStock(const AIVariable& sItem, const AIVariable& sLabelTag) {
    const AIVariable stock = peltoSave::getStoredNumber(InApp(), T(Text(sItem)));
    const AIVariable label = component(Text(sLabelTag));
    if (!Exists(label)) {
        return;
    }
    // The usual colour is written first on each call, because the label may still have the colour
    // of an item that was out of stock.
    hud.setComponentForegroundColor(label, N(10), N(65), N(75), N(255));
    if (stock.type == AIVariable::kTypeNumber && stock.ToNumber() == 0.0f) {
        hud.setComponentForegroundColor(label, N(26), N(13), N(10), N(255));
        hud.setLabelText(label, S("x0"));
    } else if (stock.ToNumber() < 100.0f) {
        hud.setLabelText(label, T("x" + Text(stock)));
    } else {
        hud.setLabelText(label, S("x99+"));
    }
}

AIVariable MainMenuAI::getItemIconIndex(const AIVariable& sTag) {
    const AIVariable tag = T(Text(sTag));
    // ItemIcon has eight letters, so a tag with ItemIcon03 gives 3. Text that is not a number
    // after the word gives no number, and the click handlers test for that before they use the
    // result.
    const float at = OVXX::string.findFirst(tag, S("ItemIcon"), N(0)).ToNumber();
    return OVXX::string.toNumber(OVXX::string.getSubString(tag, N(at + 8.0f), N(2)));
}

// [SECTION] Endless towers

namespace {

// A tower number as a plain number, nil or 0 meaning none.
bool NoTower(const AIVariable& tower) {
    return !Exists(tower) || tower.ToNumber() == 0.0f;
}

}  // namespace

// Switches one button between its idle and its chosen look. The look on top ignores the pointer
// while it is shown, and nothing is changed unless both components exist.
void MainMenuAI::showChosenPair(const std::string& validated, const std::string& idle, bool chosen) {
    const AIVariable look = component(validated);
    const AIVariable button = component(idle);
    if (!Exists(look) || !Exists(button)) {
        return;
    }
    hud.setComponentVisible(look, B(chosen));
    hud.setComponentIgnoredByPointer(look, B(chosen));
    if (chosen) {
        hud.setComponentVisible(button, B(true));
    }
    // The idle button stays visible at an opacity of 1 against the usual 255. It is almost
    // invisible under the validated look but still present.
    hud.setComponentOpacity(button, N(chosen ? 1.0f : 255.0f));
}

// Moves the choice from the current tower to nTower. The old button is looked up on the previous
// page and the new one on sPage; an empty previous page means that both are on the same one.
// nChosenTower is written before updateTowerNameLabel, which reads it for the text.
void MainMenuAI::selectTower(const AIVariable& nTower, const AIVariable& sPage, const AIVariable& sPreviousPage) {
    const AIVariable current = GetVariable(S("nChosenTower"));
    const std::string sOld = Format("%.1d", current);
    const std::string sNew = Format("%.1d", nTower);
    // The old and the new tower each need their own prefix, since one can be among towers 1 to 3
    // and the other above.
    const std::string prefixOld = current.ToNumber() > 3.0f ? "DLC" : "";
    const std::string prefixNew = nTower.ToNumber() > 3.0f ? "DLC" : "";
    SetVariable(S("nChosenTower"), nTower);
    const std::string page = Text(sPage);
    std::string previous = Text(sPreviousPage);
    if (previous.empty()) {
        previous = page;
    }
    const std::string old = previous + "." + prefixOld + "Common_Button_Tower" + sOld;
    updateTowerNameLabel(T(page), S(""), B(false));
    showChosenPair(old + "_Validated", old + "_Idle", false);
    const std::string chosen = page + "." + prefixNew + "Common_Button_Tower" + sNew;
    showChosenPair(chosen + "_Validated", chosen + "_Idle", true);

    if (Has(page, "Endless")) {
        // The hard difficulty is unlocked per tower: tower 2 looks for
        // bEndlessTower02HardDifficultyAvailable. Until that is stored as true the button is
        // neither visible nor reachable by pad.
        const bool hard = StoredTrue(Progression(), "bEndlessTower" + Format("%.2d", GetVariable(S("nChosenTower"))) +
                                                        "HardDifficultyAvailable");
        selectable(page + ".Common_Button_Launch_Idle_difficult", hard);
        show(page + ".Common_Button_Launch_Idle_difficult", hard);
        show(page + ".Common_Label_Launch_Idle_difficult", hard);
    }
}

void MainMenuAI::updateTowerNameLabel(const AIVariable& sPage, const AIVariable& sButton,
                                      const AIVariable& bFromButton) {
    const std::string page = Text(sPage);
    const std::string button = Text(sButton);
    std::string menu = page;
    // A button tag names its own screen, so the part before its dot is used instead of the page.
    // Button HUDMenuEndless.Common_Button_Tower2_Idle leads to the label on HUDMenuEndless.
    if (!button.empty()) {
        const size_t dot = button.find('.', 1);
        menu = dot == std::string::npos ? button : button.substr(0, dot);
    }
    const char* kind = Has(button, "DLC") || Has(page, "DLC") ? "dlc1" : "endless";
    // A hovered button supplies its own number, otherwise the chosen tower counts. Tower 3 gives
    // the key lbl_endless_mission3_description, or lbl_dlc1_mission3_description when button or
    // page holds DLC.
    const std::string n = bFromButton.IsTrue() ? Text(getTowerNumberFromButton(T(button)))
                                               : Format("%.1d", GetVariable(S("nChosenTower")));
    const AIVariable text = Localized(std::string("lbl_") + kind + "_mission" + n + "_description");
    const AIVariable label = component(menu + ".Common_Label_TowerName");
    if (Exists(label)) {
        hud.setComponentVisible(label, B(true));
        hud.setLabelText(label, text);
    }
}

// Reads the digit at a fixed place behind the screen name and gives nil when the tag has no dot,
// is too short or has another character there. updateTowerNameLabel then builds its key without a
// number.
AIVariable MainMenuAI::getTowerNumberFromButton(const AIVariable& sButton) {
    const std::string button = Text(sButton);
    const size_t dot = button.find('.');
    if (dot == std::string::npos) {
        return OVXX::kNil;
    }
    const std::string prefix = button.substr(0, dot + 1);
    std::string rest;
    for (size_t at = 0; at < button.size();) {
        if (button.compare(at, prefix.size(), prefix) == 0) {
            at += prefix.size();
        } else {
            rest += button[at++];
        }
    }
    // Common_Button_Tower has 19 letters and DLCCommon_Button_Tower has 22, so the tower's digit
    // stands right behind. HUDMenuEndless.Common_Button_Tower2_Idle without its prefix has 2 at
    // position 19.
    const size_t offset = Has(rest, "DLC") ? 22 : 19;
    if (offset >= rest.size() || rest[offset] < '0' || rest[offset] > '9') {
        return OVXX::kNil;
    }
    return N(static_cast<float>(rest[offset] - '0'));
}

// Shows the towers that the save has opened and gives back the highest of them, 0 when there is
// none. The base page has three towers and the DLC page five, of which 4 and 5 carry the DLC mark
// in their button names.
AIVariable MainMenuAI::refreshEndlessTowerButtons(const AIVariable& sPage, const AIVariable& bDLC) {
    std::string page = Text(sPage);
    int last = 3;
    if (bDLC.IsTrue()) {
        page += "DLC";
        last = 5;
    }
    const AIVariable progression = Progression();
    int result = 0;
    for (int i = 1; i <= last; ++i) {
        const std::string n = std::to_string(i);
        const std::string tag = page + (i < 4 ? ".Common_Button_Tower" : ".DLCCommon_Button_Tower") + n + "_Idle";
        const bool available =
            StoredTrue(progression, "bEndlessTower" + Digits("%.2d", static_cast<float>(i)) + "Available");
        // The navigation graph knows the button with the treatment word in front, while the HUD
        // component has the plain tag. Both are changed together so that the pad cannot reach a
        // hidden tower.
        selectable("SpecificTreatmentClickAndHighlight;" + tag, available);
        show(tag, available);
        if (available) {
            result = i;
        }
    }
    return N(static_cast<float>(result));
}

AIVariable MainMenuAI::prepareEndlessMenu() {
    const std::string arrow = "HUDMenuEndless.Common_Button_RightArrow_Idle_DLC";
    show(arrow, true);
    // Going right from tower 3 reaches the arrow to the DLC page. The link is set by code each
    // time, before the arrow is made selectable.
    peltoHud::graphNavigationSetNextButton(S("HUDMenuEndless.Common_Button_Tower3_Idle"), S("right"),
                                           T("SpecificTreatmentClickOnly;" + arrow));
    selectable("SpecificTreatmentClickOnly;" + arrow, true);
    refreshEndlessTowerButtons(S("HUDMenuEndless"), B(false));
    refreshEndlessTowerButtons(S("HUDMenuEndless"), B(true));
    // The tower to choose first, whatever the two refreshes report.
    return N(1);
}

void MainMenuAI::handleEndlessMenuClick(const AIVariable& sButton, const AIVariable&) {
    const std::string button = Text(sButton);
    const AIVariable hUser = GetLinkedUser();
    // The screens with and without DLC share this handler. The word in the tag decides the page
    // for the replies and the folder prefix of the mission name.
    const bool dlc = Has(button, "DLC");
    const std::string page = std::string("HUDMenuEndless") + (dlc ? "DLC" : "");
    const std::string prefix = dlc ? "DLC01/DLC01_" : "";
    const bool easy = Has(button, (page + ".Common_Button_Launch_Idle_easy").c_str());
    const bool hard = !easy && Has(button, (page + ".Common_Button_Launch_Idle_difficult").c_str());

    // Hard is looked at only when the button is not the easy one, so exactly one difficulty can be
    // true.
    if (Has(button, "Button_Tower")) {
        selectTower(getTowerNumberFromButton(T(button)), T(page), OVXX::kNil);
    } else if (easy || hard) {
        const AIVariable tower = GetVariable(S("nChosenTower"));
        // A nil tower is none, as 0 is.
        if (NoTower(tower)) {
            return;
        }
        const AIVariable level = N(tower.ToNumber() - 1.0f);
        // Mission names count levels from 0. Tower 2 with the easy button gives
        // MissionEndless_L01_Easy, and on the DLC page the same name behind DLC01/DLC01_.
        SetVariable(S("sChosenMission"), T(prefix + "MissionEndless_L0" + Text(level) + (easy ? "_Easy" : "_Hard")));
        const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
        peltoSave::setSessionNumber(running, S("nUserContext"), korvaConstants::kUserContextPresenceEndless);
        peltoSave::setSessionNumber(running, S("nCurrentTower"), level);
        openArcaneMenu(hUser, T(page), B(false));
    } else if (Has(button, "Button_Back_Idle")) {
        user.sendEvent(hUser, S("HUDManagerAI"), S("onAnimateHUDMenu"), T(page + ".Container"),
                       S("HUDMenuMain.Container"), N(1), N(0));
        // Leaving resets the choice to tower 1 of the DLC page, which is the page clickOnMainMenu
        // opens the next time.
        selectTower(prepareEndlessMenu(), S("HUDMenuEndlessDLC"), T(page));
    } else if (Has(button, "RightArrow")) {
        user.sendEvent(hUser, S("HUDManagerAI"), S("onStartHUD"), S("HUDMenuEndlessDLC.Common_Button_Tower1_Idle"));
        user.sendEvent(hUser, S("HUDManagerAI"), S("onAnimateHUDMenu"), S("HUDMenuEndless.Container"),
                       S("HUDMenuEndlessDLC.Container"), N(-1), N(1));
        // The new page comes first and the one just left second, so selectTower can clear the old
        // button's look on the right screen.
        selectTower(N(1), S("HUDMenuEndlessDLC"), S("HUDMenuEndless"));
    } else if (Has(button, "LeftArrow")) {
        // The highest open tower of the base page gets both the focus and the choice, so the
        // player arrives next to the arrow that leads back.
        const AIVariable n = refreshEndlessTowerButtons(S("HUDMenuEndless"), B(false));
        user.sendEvent(hUser, S("HUDManagerAI"), S("onAnimateHUDMenu"), S("HUDMenuEndlessDLC.Container"),
                       S("HUDMenuEndless.Container"), N(1), N(1));
        user.sendEvent(hUser, S("HUDManagerAI"), S("onStartHUD"),
                       T("HUDMenuEndless.Common_Button_Tower" + Text(n) + "_Idle"));
        selectTower(n, S("HUDMenuEndless"), S("HUDMenuEndlessDLC"));
    }
}

void MainMenuAI::requestArcanePackPurchase(const AIVariable& sPack) {
    user.sendEvent(GetLinkedUser(), S("FreemiumGameplayManagerAI"), S("onWantToPurchasePack"), T(Text(sPack)),
                   S(kModel), S("onProductPurchased"), S("MenuArcanes"));
}

namespace {

// An entry of a tablet tower list: tower n (from 1) and its difficulty.
struct TowerEntry {
    int n;
    const char* difficulty;
};

TowerEntry EntryOf(int i) {
    // The list has two entries per tower: 0 is tower 1 Easy, 1 is tower 1 Hard, 2 is tower 2 Easy,
    // and so 5 is tower 3 Hard.
    return {SaturateCast<int>(OVXX::math.trunc(N(static_cast<float>(i) * 0.5f), N(0)).ToNumber()) + 1,
            i % 2 == 1 ? "Hard" : "Easy"};
}

std::string TowerPrefix(int n) {
    return n <= 3 ? "CommonTablet_Button_" : "CommonTablet02_Button_";
}

std::string TowerItem(bool dlc, int n, const std::string& difficultySuffix) {
    // Items count towers from 00. Tower 2 Hard is Item_Endless_Tower01_Hard, and in the DLC list
    // Item_Endless_Tower01DLC_Hard. Towers 4 and 5 exist in the DLC list alone, so their names
    // need no extra mark to differ.
    return "Item_Endless_Tower" + Digits("%.2d", static_cast<float>(n - 1)) + (dlc && n <= 3 ? "DLC" : "") +
           difficultySuffix;
}

}  // namespace

// Draws one entry of a tablet list: the highlight if it is the chosen mission, and the price with
// its sign if the tower is not owned in that difficulty. Owned entries lose both and get no shop
// animation.
void MainMenuAI::refreshTabletTowerEntry(bool dlc, int i) {
    const TowerEntry entry = EntryOf(i);
    const std::string list = dlc ? "HUDMenuEndlessDLC" : "HUDMenuEndless";
    const std::string d = entry.difficulty;
    const std::string n = std::to_string(entry.n);
    const std::string pfx = TowerPrefix(entry.n);

    const std::string mission = Text(GetVariable(S("sChosenMission")));
    const std::string level = Digits("%.2d", static_cast<float>(entry.n - 1));
    const AIVariable highlight = component(list + "." + pfx + "Tower" + n + "_Selected_" + d);
    if (Exists(highlight)) {
        // Both lists have a tower 1 Easy with level 00, so DLC01 in the name has to decide between
        // them. For DLC names the level is searched with its L, because the bare 01 of tower 2
        // would be found in DLC01 itself.
        const bool chosen =
            dlc ? Has(mission, ("L" + level).c_str()) && Has(mission, d.c_str()) && Has(mission, "DLC01")
                : Has(mission, level.c_str()) && Has(mission, d.c_str()) && !Has(mission, "DLC01");
        hud.setComponentVisible(highlight, B(chosen));
    }

    const std::string item = TowerItem(dlc, entry.n, "_" + d);
    const bool owned = StoredTrue(InApp(), item);
    AIVariable price = OVXX::kNil;
    // Owned entries need no price, and a nil price is also what keeps the animation below from
    // starting.
    if (!owned) {
        const AIVariable pack = FirstPack(item);
        if (Exists(pack)) {
            price = PeltoShop::getPackPrice(pack)[0];
        }
    }
    const std::string mm = Digits("%.2d", static_cast<float>(entry.n));
    const AIVariable label = component(list + "." + (dlc ? "MenuEndlessDLCTablet" : "MenuEndlessTablet") +
                                       "_Label_Price_" + d + "Tower" + mm);
    const AIVariable sign = component(list + ".CommonTablet_Container_Faith_" + d + "Tower" + mm);
    if (!Exists(label) || !Exists(sign)) {
        return;
    }
    hud.setComponentVisible(label, B(!owned));
    hud.setComponentVisible(sign, B(!owned));
    if (Exists(price)) {
        hud.setLabelText(label, T(Text(price)));
        const std::string button =
            list + "." + pfx + (d == "Hard" ? "HardTower" + n + "_Idle_Hard" : "Tower" + n + "_Idle_Easy");
        // Each entry starts a little later than the one before: in the base list entry 3 waits 3 /
        // 7.5 = 0.4. The DLC list is shifted by one step.
        const float delay = static_cast<float>(dlc ? i + 1 : i) / 7.5f;
        user.sendEvent(GetLinkedUser(), S("HUDAnimationFactory"), S("onLaunchHUDSpecificShopButton"), T(button),
                       S(kModel), N(delay));
    }
}

void MainMenuAI::refreshEndlessTabletTowerList() {
    show("HUDMenuEndless.CommonTablet_Button_RightArrow_Idle", true);
    // Three towers in two difficulties make six entries. The DLC list below has five towers and
    // therefore goes from 0 to 9.
    for (int i = 0; i <= 5; ++i) {
        refreshTabletTowerEntry(false, i);
    }
    user.sendEvent(GetLinkedUser(), S("HUDManagerAI"), S("onStartHUD"),
                   S("HUDMenuEndless.CommonTablet_Button_Tower1_Idle_Easy"));
}

void MainMenuAI::refreshEndlessDLCTabletTowerList() {
    for (int i = 0; i <= 9; ++i) {
        refreshTabletTowerEntry(true, i);
    }
    user.sendEvent(GetLinkedUser(), S("HUDManagerAI"), S("onStartHUD"),
                   S("HUDMenuEndlessDLC.CommonTablet_Button_Tower1_Idle_Easy"));
}

// Shared by both tablet lists. A tower that is not owned leads to its purchase and changes no
// choice. An owned one becomes the chosen mission, is loaded and saved, and the player returns to
// the survival set-up.
void MainMenuAI::touchTabletTowerEntry(const std::string& button, bool dlc) {
    const AIVariable hUser = GetLinkedUser();
    const size_t idle = button.find("_Idle");
    // The tower number is the character just before _Idle:
    // CommonTablet_Button_HardTower3_Idle_Hard gives 3. Without such a character the text is empty
    // and gives no usable number.
    const AIVariable digit =
        OVXX::string.toNumber(T(idle != std::string::npos && idle > 0 ? button.substr(idle - 1, 1) : std::string()));
    const int n = SaturateCast<i32>(digit.ToNumber());
    // The last five characters are the difficulty with its underscore, _Easy or _Hard. They go
    // unchanged into the item name and the mission name.
    const std::string suffix = button.size() > 5 ? button.substr(button.size() - 5) : button;
    const std::string item = TowerItem(dlc, n, suffix);
    if (!StoredTrue(InApp(), item)) {
        const AIVariable pack = FirstPack(item);
        if (Exists(pack)) {
            user.sendEvent(hUser, S("FreemiumGameplayManagerAI"), S("onWantToPurchasePack"), pack, S(kModel),
                           S("onProductPurchased"), S(dlc ? "MenuEndlessDLC" : "MenuEndless"));
        }
        return;
    }
    SetVariable(S("nChosenTower"), N(static_cast<float>(n)));
    const std::string mission = std::string(dlc ? "DLC01/DLC01_MissionEndless_L" : "MissionEndless_L") +
                                Digits("%.2d", static_cast<float>(n - 1)) + suffix;
    SetVariable(S("sChosenMission"), T(mission));
    user.sendEventImmediate(hUser, S("MainAI"), S("onLoadMissionXML"), T(mission));
    // Saved so that restoreEndlessPreferences can bring the tower back the next time the endless
    // set-up is opened.
    peltoSave::setStoredString(peltoSave::getStoredDictionary(S("EndlessPreferences")), S("Tower"), T(mission));
    // Reads sChosenMission, so it follows the SetVariable above. The set-up screen is up to date
    // before the slide shows it.
    refreshSurvivalRecapTower();
    user.sendEvent(hUser, S("HUDManagerAI"), S("onAnimateHUDMenu"),
                   S(dlc ? "HUDMenuEndlessDLC.Container" : "HUDMenuEndless.Container"),
                   S("HUDMenuSurvivalRecap.Container"), N(1), N(0));
}

void MainMenuAI::handleEndlessTabletMenuClick(const AIVariable& sButton, const AIVariable&) {
    const std::string button = Text(sButton);
    const AIVariable hUser = GetLinkedUser();
    if (Has(button, "CommonTablet_Button_Back_Idle")) {
        user.sendEvent(hUser, S("HUDManagerAI"), S("onAnimateHUDMenu"), S("HUDMenuEndless.Container"),
                       S("HUDMenuSurvivalRecap.Container"), N(1), N(0));
    } else if (Has(button, "Tower")) {
        touchTabletTowerEntry(button, false);
    } else if (Has(button, "RightArrow")) {
        user.sendEvent(hUser, S("HUDManagerAI"), S("onAnimateHUDMenu"), S("HUDMenuEndless.Container"),
                       S("HUDMenuEndlessDLC.Container"), N(-1), N(1));
        refreshEndlessDLCTabletTowerList();
    }
}

void MainMenuAI::handleEndlessDLCTabletMenuClick(const AIVariable& sButton, const AIVariable&) {
    const std::string button = Text(sButton);
    const AIVariable hUser = GetLinkedUser();
    if (Has(button, "CommonTablet_Button_Back_Idle")) {
        user.sendEvent(hUser, S("HUDManagerAI"), S("onAnimateHUDMenu"), S("HUDMenuEndlessDLC.Container"),
                       S("HUDMenuSurvivalRecap.Container"), N(1), N(0));
    } else if (Has(button, "Tower")) {
        touchTabletTowerEntry(button, true);
    } else if (Has(button, "LeftArrow")) {
        user.sendEvent(hUser, S("HUDManagerAI"), S("onAnimateHUDMenu"), S("HUDMenuEndlessDLC.Container"),
                       S("HUDMenuEndless.Container"), N(1), N(1));
        refreshEndlessTabletTowerList();
    }
}

// Takes the stored mission name apart again to find the tower's picture.
// DLC01/DLC01_MissionEndless_L03_Hard ends in Hard and has level 03, so the tower is 4 and the
// tablet picture is CommonTablet02_Button_HardTower4_Idle_Hard.
void MainMenuAI::refreshSurvivalRecapTower() {
    const std::string sTablet = tablet() ? "Tablet" : "";
    const std::string last = Text(GetVariable(S("sLastTowerChosen")));
    // There is one picture per tower and difficulty in the same place. The one shown last is
    // remembered by its tag and hidden first, or two would lie on top of each other.
    if (!last.empty()) {
        show(last, false);
    }
    const std::string mission = Text(GetVariable(S("sChosenMission")));
    const AIVariable name = component("HUDMenuSurvivalRecap.MenuSurvivalRecap" + sTablet + "_Label_TowerName");
    const AIVariable difficulty =
        component("HUDMenuSurvivalRecap.MenuSurvivalRecap" + sTablet + "_Label_TowerDifficulty");
    // No tower chosen yet (a new save): the empty tower button, no texts.
    if (mission.empty()) {
        if (Exists(name) && Exists(difficulty)) {
            hud.setLabelText(name, S(""));
            hud.setLabelText(difficulty, S(""));
        }
        return;
    }
    const bool dlc = Has(mission, "DLC01");
    std::string common = "Common" + sTablet;
    const std::string d = mission.size() > 4 ? mission.substr(mission.size() - 4) : mission;
    const size_t at = mission.find("_L");
    const AIVariable digits =
        OVXX::string.toNumber(T(at != std::string::npos ? mission.substr(at + 2, 2) : std::string()));
    const float n = digits.ToNumber() + 1.0f;
    // The tablet buttons of towers 4 and 5 have the second name prefix, the same rule that
    // TowerPrefix gives for the lists.
    if (!sTablet.empty() && dlc && n > 3.0f) {
        common = "CommonTablet02";
    }
    const std::string number = Text(N(n));
    const std::string tower = Has(d, "Hard") ? "HardTower" + number : "Tower" + number;
    const std::string tag = "HUDMenuSurvivalRecap." + common + "_Button_" + tower + "_Idle_" + d;
    const AIVariable picture = component(tag);
    // The tag is remembered only when the picture exists, so there is something to hide on the
    // next call.
    if (Exists(picture)) {
        hud.setComponentVisible(picture, B(true));
        SetVariable(S("sLastTowerChosen"), T(tag));
    }
    if (Exists(name) && Exists(difficulty)) {
        hud.setLabelText(name, Localized((dlc ? "lbl_dlc1_mission" : "lbl_endless_mission") + number + "_description"));
        hud.setLabelText(difficulty, Localized("btn_launch_" + Text(OVXX::string.lower(T(d)))));
    }
}

// [SECTION] Multiplayer set-up

void MainMenuAI::selectMultiMode(const AIVariable& sMode) {
    const std::string mode = Text(sMode);
    OVXX::log.message(S("validating mission "), T(mode));
    if (mode != "Versus" && mode != "Coop") {
        OVXX::log.warning(S("NO Multi mode Menu with : "), T(mode));
    }
    const std::string old = Text(GetVariable(S("sChosenMultiMode")));
    // Stored before updateMultiModeLabels runs, which reads the chosen mode from this variable.
    // The old mode was read one line earlier to take its look away.
    SetVariable(S("sChosenMultiMode"), T(mode));
    const std::string oldButton = "HUDMenuMulti.MenuMulti_Button_" + old;
    showChosenPair(oldButton + "_Validated", oldButton + "_Idle", false);
    const std::string button = "HUDMenuMulti.MenuMulti_Button_" + mode;
    updateMultiModeLabels(T(button + "_Idle"), B(false));
    showChosenPair(button + "_Validated", button + "_Idle", true);
}

void MainMenuAI::updateMultiModeLabels(const AIVariable& sButton, const AIVariable& bFocus) {
    // The mode comes out of the button tag as text. With focus the texts show this mode, and
    // without it they return to the chosen one.
    const std::string mode = Text(getIndexFromButtonName(T(Text(sButton))));
    const std::string chosen = Text(GetVariable(S("sChosenMultiMode")));
    const AIVariable title = component("HUDMenuMulti.MenuMulti_Label_TitleMode");
    const AIVariable description = component("HUDMenuMulti.MenuMulti_Label_TextMode");
    const AIVariable bgFocus = component("HUDMenuMulti.MenuMulti_Container_BGText" + mode);
    const AIVariable bgChosen = component("HUDMenuMulti.MenuMulti_Container_BGText" + chosen);
    const std::string shown = bFocus.IsTrue() ? mode : chosen;
    const AIVariable titleText = Localized("lbl_multi_" + shown);
    const AIVariable descriptionText = Localized("lbl_multi_" + shown + "_description");
    if (Exists(bgFocus) && Exists(bgChosen)) {
        if (bFocus.IsTrue()) {
            // On the chosen mode itself both handles are the same background, so there is nothing
            // to exchange.
            if (mode != chosen) {
                hud.setComponentVisible(bgChosen, B(false));
                hud.setComponentVisible(bgFocus, B(true));
            }
        } else {
            // Hidden first and shown second, because the two can be one component, which has to
            // end visible.
            hud.setComponentVisible(bgFocus, B(false));
            hud.setComponentVisible(bgChosen, B(true));
        }
    }
    if (Exists(title) && Exists(description)) {
        hud.setLabelText(title, titleText);
        hud.setLabelText(description, descriptionText);
    }
}

void MainMenuAI::hideChosenMultiModeBackground() {
    show("HUDMenuMulti.MenuMulti_Container_BGText" + Text(GetVariable(S("sChosenMultiMode"))), false);
}

void MainMenuAI::handleMultiMenuClick(const AIVariable& sButton, const AIVariable& bPad) {
    const std::string button = Text(sButton);
    const AIVariable hUser = GetLinkedUser();
    if (Has(button, "MenuMulti_Button_Versus") || Has(button, "MenuMulti_Button_Coop")) {
        selectMultiMode(getIndexFromButtonName(T(button)));
        return;
    }
    if (Has(button, "HUDMenuMulti.Common_Button_Launch_Idle_launch")) {
        const std::string chosen = Text(GetVariable(S("sChosenMultiMode")));
        // Without a mode there is no page to open, so the launch button has no effect until one is
        // chosen.
        if (chosen.empty()) {
            return;
        }
        const bool versus = Has(chosen, "Versus");
        const std::string mode = versus ? "Versus" : "Coop";
        AIVariable presence = korvaConstants::kUserContextPresenceCoop;
        if (versus) {
            presence = Has(chosen, "5") && Has(Text(GetVariable(S("sChosenMission"))), "1")
                           ? korvaConstants::kUserContextPresenceDeathmatch
                           : korvaConstants::kUserContextPresenceScoreBattle;
        }
        peltoSave::setSessionNumber(peltoSave::getSessionDictionary(S("RunningVariables")), S("nUserContext"),
                                    presence);
        const std::string arrow = "HUDMenuMulti" + mode + ".Common_Button_RightArrow_Idle_DLC";
        show(arrow, true);
        selectable("SpecificTreatmentClickOnly;" + arrow, true);
        const std::string dlcPage = "HUDMenuMulti" + mode + "DLC";
        // The launch button opens the DLC page of the mode with tower 1 chosen. The base page is
        // reached from there with its left arrow, and the right arrow made usable above leads
        // back.
        selectTower(N(1), T(dlcPage), OVXX::kNil);
        const AIVariable focus = T(dlcPage + ".Common_Button_Tower1_Idle");
        user.sendEvent(hUser, S("HUDManagerAI"), S("onStartHUD"), focus);
        if (bPad.IsTrue()) {
            user.sendEvent(hUser, S("HUDManagerAI"), S("onReceiveEnterButton"), peltoInput::kInputPad, focus);
        }
        user.sendEvent(hUser, S("HUDManagerAI"), S("onAnimateHUDMenu"), S("HUDMenuMulti.Container"),
                       T(dlcPage + ".Container"), N(-1), N(0));
        return;
    }
    if (Has(button, "Button_Back_Idle")) {
        user.sendEvent(hUser, S("HUDManagerAI"), S("onAnimateHUDMenu"), S("HUDMenuMulti.Container"),
                       S("HUDMenuMain.Container"), N(1), N(0));
    }
}

void MainMenuAI::handleMultiVersusMenuClick(const AIVariable& sButton, const AIVariable&) {
    handleMultiTowerPageClick("HUDMenuMultiVersus", true, Text(sButton));
}

void MainMenuAI::handleMultiCoopMenuClick(const AIVariable& sButton, const AIVariable&) {
    handleMultiTowerPageClick("HUDMenuMultiCoop", false, Text(sButton));
}

// One handler for the versus and the coop tower pages and their DLC twins. The argument page is
// the base name, here is the page the click came from, and the arrows move between the two.
void MainMenuAI::handleMultiTowerPageClick(const std::string& page, bool versus, const std::string& button) {
    const AIVariable hUser = GetLinkedUser();
    const bool dlc = Has(button, "DLC");
    const std::string here = page + (dlc ? "DLC" : "");
    const std::string prefix = dlc ? "DLC01/DLC01_" : "";
    if (Has(button, (here + ".Common_Button_Launch_Idle").c_str())) {
        const AIVariable tower = GetVariable(S("nChosenTower"));
        if (NoTower(tower)) {
            return;
        }
        const std::string level = Text(N(tower.ToNumber() - 1.0f));
        // Tower 3 gives level 2: in versus mode MissionVersus_L02, and in coop
        // MissionCoop_L02_Easy or _Hard. Only the coop buttons name a difficulty, and anything
        // without easy in its tag counts as hard.
        const std::string mission = versus
                                        ? prefix + "Mission" + Text(GetVariable(S("sChosenMultiMode"))) + "_L0" + level
                                        : prefix + "MissionCoop_L0" + level + (Has(button, "easy") ? "_Easy" : "_Hard");
        SetVariable(S("sChosenMission"), T(mission));
        openArcaneMenu(hUser, T(here), B(false));
    } else if (Has(button, "Button_Tower")) {
        selectTower(getIndexFromButtonName(T(button)), T(here), OVXX::kNil);
    } else if (Has(button, "Button_Back_Idle")) {
        // In versus mode the focus goes back to the button of the chosen mode; for coop no focus
        // is sent here.
        if (versus) {
            user.sendEvent(hUser, S("HUDManagerAI"), S("onStartHUD"),
                           T("HUDMenuMulti.MenuMulti_Button_" + Text(GetVariable(S("sChosenMultiMode"))) + "_Idle"));
        }
        user.sendEvent(hUser, S("HUDManagerAI"), S("onAnimateHUDMenu"), T(here + ".Container"),
                       S("HUDMenuMulti.Container"), N(1), N(0));
    } else if (Has(button, "RightArrow")) {
        user.sendEvent(hUser, S("HUDManagerAI"), S("onAnimateHUDMenu"), T(page + ".Container"),
                       T(page + "DLC.Container"), N(-1), N(1));
        user.sendEvent(hUser, S("HUDManagerAI"), S("onStartHUD"), T(page + "DLC.Common_Button_Tower1_Idle"));
        selectTower(N(1), T(page + "DLC"), T(page));
    } else if (Has(button, "LeftArrow")) {
        user.sendEvent(hUser, S("HUDManagerAI"), S("onAnimateHUDMenu"), T(page + "DLC.Container"),
                       T(page + ".Container"), N(1), N(1));
        user.sendEvent(hUser, S("HUDManagerAI"), S("onStartHUD"), T(page + ".Common_Button_Tower3_Idle"));
        // The left arrow returns to the third tower of the base page, the one beside the arrow,
        // with the DLC page passed as the page to clear.
        selectTower(N(3), T(page), T(page + "DLC"));
    }
}

// [SECTION] Arcane selection

void MainMenuAI::openArcaneMenu(const AIVariable&, const AIVariable& sFromScreen, const AIVariable& bNeedSecondPlayer) {
    // Used in two ways. With bNeedSecondPlayer false it starts a new choice: slots emptied,
    // mission loaded, first player choosing. With true, from launchFromArcaneMenu, the first
    // player's slots are kept and the screen waits for a second player.
    const AIVariable hUser = GetLinkedUser();
    const AIVariable tower = GetVariable(S("nChosenTower"));
    const std::string dlc = tower.ToNumber() > 3 ? "DLC" : "";
    const std::string from = Text(sFromScreen);
    const std::string towerButton = from + "." + dlc + "Common_Button_Tower" + Text(N(tower.ToNumber())) + "_Idle";

    // The button that gets the focus on return, as a full tag with its screen. leaveArcaneMenu
    // also cuts the name of the menu to slide to out of this tag.
    std::string back;
    if (Has(from, "Endless")) {
        back = towerButton;
    } else if (Has(from, "Campaign1") || Has(from, "Campaign2") || Has(from, "Campaign3")) {
        const std::string c = Has(from, "Campaign1") ? "1" : Has(from, "Campaign2") ? "2" : "3";
        back =
            "HUDMenuCampaign" + c + ".MenuCampaign" + c + "_Button_" + Text(GetVariable(S("sChosenMission"))) + "_Idle";
    } else if (Has(from, "Coop") || Has(from, "Versus")) {
        back = towerButton;
    } else if (Has(from, "Main")) {
        back = "HUDMenuMain.MenuMain_Button_Endless_Idle";
    }
    // When the screen reopens for the second player, sFromScreen is HUDMenuArcanes and fits none
    // of the cases. The way back stored for the first player is then kept.
    if (!back.empty()) {
        SetVariable(S("sButtonToGetBackFromArcaneMenu"), T(back));
    }

    const char* suffix = OSType() == 13 ? "_ps3" : "_xbox";
    if (!bNeedSecondPlayer.IsTrue()) {
        // Registered for as long as the choice lasts. leaveArcaneMenu and playGame remove the
        // listener again, so a lost device is not handled here during the game.
        user.sendEvent(hUser, S("InputManager"), S("onRegisterDeviceDisconnectedListener"), S(kModel),
                       S("onDeviceDisconnected"));
        clearSlots("openArcaneMenu");
        const AIVariable mission = GetVariable(S("sChosenMission"));
        user.sendEvent(hUser, S("MainAI"), S("onLoadMissionXML"), mission);
        OVXX::log.message(S("[Mission Selection] launching Arcannes menu with mission "), mission);
        SetVariable(S("bSecondPlayerChoosing"), B(false));
        user.sendEvent(hUser, S("HUDManagerAI"), S("onSetSpecialCharacterInText"), S(kPlayerNameLabel),
                       Localized("lbl_arcane_select"));
        // The focus waits on a button that does nothing until onUpdateArcaneLocked has the arcane
        // states and moves it to an arcane.
        user.sendEvent(hUser, S("HUDManagerAI"), S("onStartHUD"), S("HUDMenuArcanes.DummyButtonAllInactive"));
    } else {
        SetVariable(S("bSecondPlayerChoosing"), B(true));
        SetVariable(S("bWaitForSecondPlayer"), B(true));
        user.sendEvent(hUser, S("HUDManagerAI"), S("onSetSpecialCharacterInText"), S(kPlayerNameLabel),
                       Localized(std::string("lbl_second_player") + suffix));
        user.sendEventImmediate(hUser, S("MenuManagerAI"), S("onAllowInput"), N(2));
        // Cancel and the two looks of the back button are allowed explicitly, so the players can
        // still leave while the second one is awaited. leaveArcaneMenu takes back these same three
        // permissions.
        user.sendEvent(hUser, S("MenuManagerAI"), S("onAllowMenuAction"), korvaConstants::kMenuActionCancel, B(true));
        user.sendEvent(hUser, S("MenuManagerAI"), S("onAllowMenuButton"), S("HUDMenuArcanes.Common_Button_Back_Idle"),
                       B(true));
        user.sendEvent(hUser, S("MenuManagerAI"), S("onAllowMenuButton"),
                       S("HUDMenuArcanes.Common_Button_Back_Selected"), B(true));
        user.sendEventImmediate(hUser, S("InputManager"), S("onSetWaitingForPlayer"), N(2));
        user.sendEventImmediate(hUser, S("HUDManagerAI"), S("onStartHUD"), S("HUDMenuArcanes.DummyButton"));
        show("HUDMenuArcanes.Common_Button_Launch_Selected", false);
        show("HUDMenuArcanes.Common_Button_Launch_Idle", false);
        show("HUDMenuArcanes.Common_Label_Launch_Selected", false);
        // onNewPlayer reacts to the second player and starts the login check. The listener is
        // removed in leaveArcaneMenu.
        user.sendEvent(hUser, S("InputManager"), S("onRegisterNewPlayerListener"), S(kModel), S("onNewPlayer"));
    }
    refreshArcaneMenu();
}

// Redraws the whole screen from the slots for the player who is choosing, slots 0 and 1 or slots 2
// and 3. Nothing is remembered between calls, so each change to the slots is followed by a call to
// this.
void MainMenuAI::refreshArcaneMenu() {
    const bool second = GetVariable(S("bSecondPlayerChoosing")).IsTrue();
    const int first = second ? 2 : 0;
    const float player = second ? 1.0f : 0.0f;
    // In a coop mission the second player may not take an arcane that the first one holds. In
    // versus both may choose the same.
    const bool coopSecond = second && Has(Text(GetVariable(S("sChosenMission"))), "Coop");
    const std::string cur1 = slot(first);
    const std::string cur2 = slot(first + 1);
    const std::string p1a = slot(0);
    const std::string p1b = slot(1);
    // Outside the tablet layout the first slot is filled before the second, so a filled second
    // slot stands for a complete pair.
    const bool complete = !cur2.empty();
    const float os = OSType();
    const std::string a = kArcanes;

    // Both button pictures are hidden first and at most one is shown again, the one that matches
    // the platform, and only for a player with a pad.
    show(a + "MenuArcanes_Container_PowersXBOX", false);
    show(a + "MenuArcanes_Container_PowersPS3", false);
    if (InputType(player) == peltoInput::kInputPad) {
        if (os == 13) {
            show(a + "MenuArcanes_Container_PowersPS3", true);
        } else if (os == 5) {
            show(a + "MenuArcanes_Container_PowersXBOX", true);
        }
    }

    selectable(a + "MenuArcanes_Button_" + cur1 + "_Idle", false);
    selectable(a + "MenuArcanes_Button_" + cur2 + "_Idle", false);

    const AIVariable arcanes = GetVariable(S("tArcanes"));
    const AIVariable locks = GetVariable(S("htArcaneLocked"));
    const int count = OVXX::ToCount(OVXX::table.getSize(arcanes));
    for (int i = 0; i < count && i < 4; ++i) {
        const std::string name = Text(OVXX::table.getAt(arcanes, N(static_cast<float>(i))));
        const std::string state = Text(OVXX::hashtable.get(locks, T(name)));
        const std::string button = a + "MenuArcanes_Button_" + name + "_Idle";
        const std::string frame = a + "MenuArcanes_Container_" + name;
        // Neither state can be chosen. A locked arcane shows its lock picture, while a Hidden one
        // shows nothing at all.
        if (state == "locked" || state == "Hidden") {
            selectable(button, false);
            show(button, false);
            show(frame + "Locked", state == "locked");
        } else if (!name.empty() && (name == cur1 || name == cur2)) {
            // The first and the second arcane have different colours and icons, A1 and A2. After
            // switchArcanes the same arcane can change from one to the other, so the look it had
            // before is taken away as well.
            const bool asFirst = name == cur1;
            const std::string mine = asFirst ? "A1" : "A2";
            const std::string other = asFirst ? "A2" : "A1";
            show(frame + "_Validated", true);
            show(frame + "Locked", true);
            show(frame + "Color" + mine + "P1", true);
            show(frame + "Color" + mine + "P2", true);
            show(frame + "Color" + other + "P1", false);
            show(frame + "Color" + other + "P2", false);
            const std::string label1 = a + "MenuArcanes_Label_" + mine + "P1Text";
            const std::string label2 = a + "MenuArcanes_Label_" + mine + "P2Text";
            show(label1, true);
            show(label2, true);
            show(frame + "Icon" + mine, true);
            show(frame + "Icon" + other, false);
            const AIVariable c1 = component(label1);
            if (Exists(c1)) {
                hud.setLabelText(c1, Localized("lbl_" + name + "_pwr1"));
            }
            const AIVariable c2 = component(label2);
            if (Exists(c2)) {
                hud.setLabelText(c2, Localized("lbl_" + name + "_pwr2"));
            }
        } else {
            show(frame + "Locked", true);
            show(frame + "_Validated", false);
            for (const char* look : {"ColorA1P1", "ColorA1P2", "ColorA2P1", "ColorA2P2", "IconA1", "IconA2"}) {
                show(frame + look, false);
            }
            // The first player's arcanes lose their button for the second player in coop, without
            // getting the validated look.
            if (coopSecond && (name == p1a || name == p1b)) {
                selectable(button, false);
                show(frame + "_Validated", false);
                show(button, false);
            } else {
                // A third arcane cannot be added. With a complete pair the remaining buttons
                // disappear from the screen and from the navigation until the choice is reset.
                selectable(button, !complete);
                show(button, !complete);
            }
        }
    }

    const std::string switchHint = a + "Common_Container_" + (os == 13 ? "PS3" : "XBOX") + "Switch";
    if (complete) {
        selectable(a + "Common_Button_Launch_Idle", true);
        // The pad must not get back to any arcane once launching is possible, so the four names
        // are all closed, the two chosen ones included.
        for (const char* name : {"Fire", "Air", "Water", "Earth"}) {
            selectable(a + "MenuArcanes_Button_" + name + "_Idle", false);
        }
    } else {
        selectable(a + "Common_Button_Launch_Idle", false);
    }
    show(a + "Common_Button_Launch_Idle", complete);
    show(a + "Common_Label_Launch_Idle", complete);
    show(a + "Common_Container_LaunchInactive", !complete);
    show(a + "Common_Label_Launch_Inactive", !complete);
    show(a + "MenuArcanes_Label_SwitchArcanes_switch_arcanes", complete);
    show(switchHint, complete);

    // The power texts of an empty slot are hidden here. The loop over the arcanes writes them only
    // for chosen ones and would leave the texts of a slot that has just been reset.
    for (int j = 1; j <= 2; ++j) {
        if (slot(first + j - 1).empty()) {
            show(a + "MenuArcanes_Label_A" + std::to_string(j) + "P1Text", false);
            show(a + "MenuArcanes_Label_A" + std::to_string(j) + "P2Text", false);
        }
    }
}

void MainMenuAI::resetChosenArcanes() {
    clearSlots("resetChosenArcanes");
    // The tablet screen is redrawn by showArcaneSelected, which the tablet paths call themselves.
    if (!tablet()) {
        refreshArcaneMenu();
    }
}

void MainMenuAI::chooseRandomArcanes() {
    slotsComplete("chooseRandomArcanes");
    const int first = GetVariable(S("bSecondPlayerChoosing")).IsTrue() ? 2 : 0;
    const AIVariable arcanes = GetVariable(S("tArcanes"));
    // The bound just under 4 makes floor give 0 to 3. With 4 itself an index behind the last of
    // the four arcanes would be possible.
    const AIVariable i1 = OVXX::math.floor(OVXX::math.random(N(0), N(4 - 0.000001f)));
    setSlot(first, Text(OVXX::table.getAt(arcanes, i1)));
    AIVariable i2 = OVXX::math.round(OVXX::math.random(N(0), N(3)));
    // Both arcanes must differ. If the second draw repeats the first, the next index is taken,
    // with 3 followed by 0.
    if (i2.ToNumber() == i1.ToNumber()) {
        i2 = OVXX::math.mod(N(i1.ToNumber() + 1), N(4));
    }
    setSlot(first + 1, Text(OVXX::table.getAt(arcanes, i2)));
    selectable("HUDMenuArcanes.Common_Button_Launch_Idle", true);
    show("HUDMenuArcanes.Common_Button_Launch_Idle", true);
    show("HUDMenuArcanes.Common_Label_Launch_Idle", true);
    show("HUDMenuArcanes.Common_Container_LaunchInactive", false);
    refreshArcaneMenu();
}

void MainMenuAI::switchArcanes() {
    const int first = GetVariable(S("bSecondPlayerChoosing")).IsTrue() ? 2 : 0;
    const std::string one = slot(first);
    const std::string two = slot(first + 1);
    // Exchanging needs two arcanes; with one of them missing the slots stay as they are. The
    // screen is not redrawn here but by the caller.
    if (one.empty() || two.empty()) {
        return;
    }
    slotsComplete("switchArcanes");
    setSlot(first, two);
    setSlot(first + 1, one);
}

// Undoes openArcaneMenu: the choice is cleared, listeners and button permissions are withdrawn,
// the player devices are put in order, and the screen slides back to the menu of the remembered
// button.
void MainMenuAI::leaveArcaneMenu() {
    const AIVariable hUser = GetLinkedUser();
    resetChosenArcanes();
    const AIVariable back = T(Text(GetVariable(S("sButtonToGetBackFromArcaneMenu"))));
    // The menu name stands between the letters HUD and the dot.
    // HUDMenuCampaign2.MenuCampaign2_Button_Mission07_Idle gives MenuCampaign2, which becomes
    // HUDMenuCampaign2.Container for the slide below.
    const float dot = OVXX::string.findFirst(back, S("."), N(3)).ToNumber();
    const std::string menu = Text(OVXX::string.getSubString(back, N(3), N(dot - 3)));

    user.sendEvent(hUser, S("InputManager"), S("onUnregisterDeviceDisconnectedListener"), S(kModel),
                   S("onDeviceDisconnected"));
    user.sendEvent(hUser, S("HUDManagerAI"), S("onStartHUD"), back);
    user.sendEvent(hUser, S("MenuManagerAI"), S("onAllowInput"), N(1));
    user.sendEvent(hUser, S("InputManager"), S("onUnregisterNewPlayerListener"), S(kModel), S("onNewPlayer"));

    const float os = OSType();
    const AIVariable in0 = InputType(0);
    const OVXX::AIResults<2> in1 = korvaGame::getPlayerInput(N(1));
    // The first player has lost the device. If the second player has one it is handed to the first
    // place, so somebody can still use the menu; otherwise the input manager is told to wait for
    // player 1.
    if (in0 == peltoInput::kInputNone && (os == 13 || os == 1)) {
        if (in1[0] != peltoInput::kInputNone) {
            peltoInput::setInput(N(0), in1[1], in1[0]);
            user.sendEvent(hUser, S("InputManager"), S("onSetWaitingForPlayer"), N(0));
            user.sendEvent(hUser, S("InputManager"), S("onHidePopupInput"));
        } else {
            user.sendEvent(hUser, S("InputManager"), S("onSetWaitingForPlayer"), N(1));
        }
    } else {
        user.sendEvent(hUser, S("InputManager"), S("onSetWaitingForPlayer"), N(0));
        user.sendEvent(hUser, S("InputManager"), S("onHidePopupInput"));
    }
    // The second place is emptied in either case, since the menus behind this screen are used by
    // one player.
    peltoInput::setInput(N(1), N(-1), peltoInput::kInputNone);

    user.sendEvent(hUser, S("MenuManagerAI"), S("onAllowMenuAction"), korvaConstants::kMenuActionCancel, B(false));
    user.sendEvent(hUser, S("MenuManagerAI"), S("onAllowMenuButton"), S("HUDMenuArcanes.Common_Button_Back_Idle"),
                   B(false));
    user.sendEvent(hUser, S("MenuManagerAI"), S("onAllowMenuButton"), S("HUDMenuArcanes.Common_Button_Back_Selected"),
                   B(false));
    user.sendEvent(hUser, S("HUDManagerAI"), S("onAnimateHUDMenu"), S("HUDMenuArcanes.Container"),
                   T("HUD" + menu + ".Container"), N(1), N(0));
}

// [SECTION] Arcane details panel
//
// The tablet arcane screen's panel of one place: name, powers with their
// levels and the shop's offer.

namespace {

// A stored power level floored and kept within 0..3 (nil is 0).
float PowerLevel(const AIVariable& stored) {
    const float level = std::floor(stored.ToNumber());
    // Written as a negated comparison so that NaN, for which each comparison is false, also ends
    // as level 0.
    if (!(level > 0.0f)) {
        return 0.0f;
    }
    return level > 3.0f ? 3.0f : level;
}

void StopAnimation(const AIVariable& hUser, const std::string& tag) {
    user.sendEventImmediate(hUser, S("HUDAnimationFactory"), S("onStopHUDAnimation"), T(tag));
}

// Stops then relaunches the shop animations of the tags after the delay.
void PostShopAnimations(const AIVariable& hUser, float delay, const std::string& a, const std::string& b) {
    // Both stops are posted before both launches, all with the same delay, so the two tags start
    // together and neither runs twice.
    for (const std::string* tag : {&a, &b}) {
        user.postEvent(hUser, N(delay), S("HUDAnimationFactory"), S("onStopHUDAnimation"), T(*tag));
    }
    for (const std::string* tag : {&a, &b}) {
        user.postEvent(hUser, N(delay), S("HUDAnimationFactory"), S("onLaunchHUDSpecificShopButton"), T(*tag),
                       S(kModel));
    }
}

}  // namespace

// Fills panel 1 or 2 of the tablet screen for one arcane. An empty name blanks the panel, an
// arcane that is not owned shows its description and price, and an owned one shows its three
// powers with levels and the price of the next level.
void MainMenuAI::showArcaneSpecifications(const AIVariable& sArcane, const AIVariable& nPlace) {
    const AIVariable hUser = GetLinkedUser();
    const std::string name = Text(sArcane);
    const bool hasName = !name.empty();
    const float place = nPlace.ToNumber();
    const std::string p = Text(N(place));
    OVXX::log.message(S("[ArcaneMenu] Show Arcane specifications for arcane name : ["), T(name),
                      S("]; and has place number "), N(place));

    const std::string prefix = kArcanes;
    const AIVariable title = component(prefix + "MenuArcanesTablet_Label_NameArcane" + p);
    if (Exists(title)) {
        hud.setLabelText(title, Localized("btn_" + name));
        hud.setComponentVisible(title, B(hasName));
    }
    const AIVariable inApp = InApp();
    const bool owned = hasName && StoredTrue(inApp, "Arcane" + name);
    // An arcane's number is the row in the table of power names. It stays -1 without a name, but
    // the table is read only for an owned arcane.
    const float arcane = hasName ? getArcaneIndex(T(name)).ToNumber() : -1.0f;
    const bool showBuy = hasName && !owned;

    // Covers just the known arcane that is still to be bought. An empty place has neither an owned
    // block nor an offer.
    for (int k = 1; k <= 3; ++k) {
        const std::string pk = p + "Pow" + std::to_string(k);
        const AIVariable button = component(prefix + "MenuArcanesTablet_ButtonPct_BackgroundPower_Idle_Arc" + pk);
        const AIVariable powerLabel = component(prefix + "MenuArcanesTablet_Label_NameArc" + pk);
        if (Exists(button) && Exists(powerLabel)) {
            hud.setComponentVisible(button, B(owned));
            hud.setLabelText(powerLabel, Localized("lbl_" + name + "_pwr" + std::to_string(k)));
        }
        if (!owned) {
            continue;
        }
        // tPowerName lists three powers per arcane, ordered by the arcane's number. For arcane 2
        // and its first power the entry is 2 * 3 + 1 - 1 = 6.
        const std::string power =
            Text(OVXX::table.getAt(GetVariable(S("tPowerName")), N(arcane * 3.0f + static_cast<float>(k) - 1.0f)));
        const bool bought = StoredTrue(inApp, "Power" + power);
        const float level = PowerLevel(peltoSave::getStoredNumber(inApp, T("Power" + power + "Level")));
        if (k <= 2) {
            const AIVariable gauge = component(prefix + "MenuArcanesTablet_Container_" + name + "Light_Arc" + pk);
            if (Exists(gauge)) {
                hud.setComponentShapeEllipseStartAngle(gauge, N(90));
                // Each level adds a third of a full turn from the start at 90. Level 2 ends at 90
                // + 240 = 330, and level 0 leaves an empty arc because both angles are 90.
                hud.setComponentShapeEllipseEndAngle(gauge, N(90.0f + level * 360.0f / 3.0f));
            }
        }
        for (int star = 1; star <= 3; ++star) {
            // A star needs the power to be bought and its level to reach the star's number: level
            // 2 shows stars 1 and 2.
            show(prefix + "CommonTablet_Container_StarFull_Arc" + pk + "Star" + std::to_string(star),
                 static_cast<float>(star) <= level && bought);
        }
        // Buying remains possible until the power is owned at level 3, the highest one. After that
        // button, price and animation are all switched off.
        const bool canBuy = !bought || level < 3.0f;
        // The price is that of the next level, whose pack is named after the power and that level:
        // a power at level 1 asks for its pack ending in 2. At level 3 there is no next pack and 0
        // stands in.
        const AIVariable price =
            level < 3.0f ? PeltoShop::getPackPrice(T("Pack_" + power + Text(N(level + 1.0f))))[0] : N(0);
        const AIVariable priceLabel = component(prefix + "MenuArcanesTablet_Label_PriceArc" + pk);
        if (Exists(button) && Exists(priceLabel)) {
            hud.setComponentActive(button, B(canBuy));
            show(prefix + "CommonTablet_Container_Faith_PriceArc" + pk, canBuy);
            hud.setComponentVisible(priceLabel, B(canBuy));
            if (Exists(price)) {
                hud.setLabelText(priceLabel, T(Text(price)));
            }
        }
        const std::string a = prefix + "Arc" + pk;
        const std::string b = a + name;
        if (!canBuy) {
            StopAnimation(hUser, a);
            StopAnimation(hUser, b);
        } else {
            // The delay depends on panel and power, so the buttons start one after another: panel
            // 2, power 3 waits 1.5 * (0.1 + 0.3) = 0.6.
            PostShopAnimations(hUser, 1.5f * ((place - 1.0f) / 10.0f + static_cast<float>(k) / 10.0f), a, b);
        }
    }

    const AIVariable ownedBlock = component(prefix + "Arc" + p);
    const AIVariable lockedBlock = component(prefix + "LockedArc" + p);
    const AIVariable buy = component(prefix + "MenuArcanesTablet_ButtonPct_Buy_Idle_Arc" + p);
    // The owned block and the offer exclude each other, and an empty place hides both. The buy
    // button is also deactivated, so it cannot be pressed where there is nothing to sell.
    if (Exists(ownedBlock) && Exists(lockedBlock) && Exists(buy)) {
        hud.setComponentVisible(ownedBlock, B(owned));
        hud.setComponentVisible(lockedBlock, B(showBuy));
        hud.setComponentVisible(buy, B(showBuy));
        hud.setComponentActive(buy, B(showBuy));
    }
    const std::string titleTag = prefix + "ArcaneTitle" + p;
    const std::string lockedTag = prefix + "LockedArc" + p;
    if (!showBuy) {
        StopAnimation(hUser, titleTag);
        StopAnimation(hUser, lockedTag);
    } else {
        PostShopAnimations(hUser, 1.5f * place / 10.0f, titleTag, lockedTag);
    }

    if (showBuy) {
        // The picture is copied from the arcane's validated button, so image and texture region
        // are defined in one place only.
        const AIVariable source = component(prefix + "CommonTablet_Button_" + name + "_Validated");
        if (Exists(source)) {
            const AIVariable image = hud.getComponentBackgroundImageName(source);
            const OVXX::AIResults<2> offset = hud.getComponentBackgroundImageUVOffset(source);
            const OVXX::AIResults<2> scale = hud.getComponentBackgroundImageUVScale(source);
            setComponentIcon(T(prefix + "MenuArcanesTablet_ContainerPct_Arc" + p), image, offset[0], offset[1],
                             scale[0], scale[1], B(true));
        }
        const AIVariable price = PeltoShop::getPackPrice(T("Pack_Arcane" + name))[0];
        const AIVariable description = component(prefix + "MenuArcanesTablet_Label_DescriptionArc" + p);
        const AIVariable priceLabel = component(prefix + "MenuArcanesTablet_Label_PriceArc" + p);
        if (Exists(description) && Exists(priceLabel) && Exists(price)) {
            hud.setLabelText(description, Localized("lbl_shop_" + Text(OVXX::string.lower(T(name))) + "_desc"));
            hud.setLabelText(priceLabel, T(Text(price)));
        }
    }

    if (!owned) {
        const AIVariable arcanes = GetVariable(S("tArcanes"));
        const int count = ToCount(OVXX::table.getSize(arcanes));
        for (int i = 0; i < count; ++i) {
            show(prefix + "Arc" + p + Text(OVXX::table.getAt(arcanes, N(static_cast<float>(i)))), false);
        }
    } else {
        show(prefix + "Arc" + p + name, true);
    }
}

AIVariable MainMenuAI::getArcaneIndex(const AIVariable& sArcane) {
    const AIVariable name = T(Text(sArcane));
    const std::pair<const char*, AIVariable> arcanes[] = {{"Fire", korvaConstants::kArcaneFire},
                                                          {"Air", korvaConstants::kArcaneAir},
                                                          {"Earth", korvaConstants::kArcaneEarth},
                                                          {"Water", korvaConstants::kArcaneWater}};
    // Names are compared one after another and the number comes from korvaConstants, so the order
    // of this list has no meaning. An unknown name gives -1, which must be tested before it is
    // used for an index.
    for (const auto& [word, index] : arcanes) {
        if (OVXX::string.compare(name, S(word)).ToNumber() == 0.0f) {
            return index;
        }
    }
    return N(-1);
}

AIVariable MainMenuAI::isArcaneButton(const AIVariable& sTag) {
    const AIVariable tag = T(Text(sTag));
    // CommonTablet_Button_ has 20 letters. In HUDMenuArcanes.CommonTablet_Button_Fire_Idle the
    // word that follows, up to the next underscore, is Fire, and the answer is whether tArcanes
    // lists it.
    const float at = OVXX::string.findFirst(tag, S("CommonTablet_Button_"), N(0)).ToNumber() + 20.0f;
    AIVariable word = OVXX::string.getSubString(tag, N(at), N(20));
    const float cut = OVXX::string.findFirst(word, S("_"), N(0)).ToNumber();
    if (cut >= 0.0f) {
        word = OVXX::string.getSubString(word, N(0), N(cut));
    }
    return B(OVXX::table.contains(GetVariable(S("tArcanes")), T(Text(word))).IsTrue());
}

// [SECTION] Game launch and second player

namespace {

bool TwoPlayers(const std::string& mission) {
    return Has(mission, "Coop") || Has(mission, "Versus");
}

bool InTable(const AIVariable& table, const std::string& name) {
    const int count = OVXX::ToCount(OVXX::table.getSize(table));
    for (int i = 0; i < count; ++i) {
        if (Text(OVXX::table.getAt(table, N(static_cast<float>(i)))) == name) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Decides what the launch button does. One arcane pair is enough for a one-player mission. Coop
// and versus need the second player's pair too, and then a device for each player; the first thing
// missing determines the next step.
void MainMenuAI::launchFromArcaneMenu() {
    if (slot(0).empty() || slot(1).empty()) {
        OVXX::log.error(
            S("[Mission Selection] the launch button has been set selectible whereas 2 arcannes hasn't been chosen."));
        return;
    }
    if (!TwoPlayers(Text(GetVariable(S("sChosenMission"))))) {
        playGame();
        return;
    }
    if (slot(2).empty() || slot(3).empty()) {
        // True keeps the first player's arcanes and reopens the same screen for the second player.
        openArcaneMenu(GetLinkedUser(), S("HUDMenuArcanes"), B(true));
        return;
    }
    if (InputType(0) != peltoInput::kInputNone && InputType(1) != peltoInput::kInputNone) {
        playGame();
        return;
    }
    user.sendEvent(GetLinkedUser(), S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeInfo,
                   S("popup_input_2playerneeded_ps3"), N(0.1f), N(2));
    // The game cannot start with one device, so the screen is left altogether. That also empties
    // the four slots, and both players choose again on the next try.
    leaveArcaneMenu();
}

// Last step of every set-up: completes the arcanes, copies them to the session of each player,
// tells the other models the game type and starts the game through MainAI. The slots are cleared
// afterwards.
void MainMenuAI::playGame() {
    const AIVariable hUser = GetLinkedUser();
    OVXX::log.message(S("MainMenuAI.playGame()"));
    user.sendEventImmediate(hUser, S("HUDAnimationFactory"), S("onStopAllHUDAnimationShopButton"));
    const bool campaign = user.getAIVariable(hUser, S("MainAI"), S("bCampaignMission")).IsTrue();

    // An endless game on a tablet can be started from the set-up screen without visiting the
    // arcane screen, so the pair comes from the saved preferences. A stored name that is not in
    // tArcanes is ignored and its slot keeps what it had.
    if (tablet() && !campaign) {
        slotsComplete("playGame");
        const AIVariable preferences = peltoSave::getStoredDictionary(S("EndlessPreferences"));
        const AIVariable arcanes = GetVariable(S("tArcanes"));
        const char* keys[] = {"Arcane01", "Arcane02"};
        for (int i = 0; i < 2; ++i) {
            const AIVariable stored = peltoSave::getStoredString(preferences, S(keys[i]));
            const std::string name = Text(stored);
            if (stored.type == AIVariable::kTypeString && InTable(arcanes, name)) {
                setSlot(i, name);
            } else {
                OVXX::log.warning(S("[Mission Selection] MainMenuAI.playGame: ignoring the stored "), S(keys[i]),
                                  S(" \""), T(name), S("\", which is not an arcane"));
            }
        }
    }

    const std::string mission = Text(GetVariable(S("sChosenMission")));
    const bool coop = Has(mission, "Coop");
    const bool versus = !coop && Has(mission, "Versus");
    if (coop || versus) {
        user.sendEvent(hUser, S("MenuManagerAI"), S("onAllowMenuAction"), korvaConstants::kMenuActionCancel, B(false));
    }

    const AIVariable level = peltoSave::getSessionDictionary(S("LevelVariables"));
    const AIVariable player1 = peltoSave::getSessionDictionary(S("Player1"), level);
    // The slots must be read before resetChosenArcanes empties them further down.
    const std::string a1 = slot(0);
    const std::string a2 = slot(1);
    peltoSave::setSessionString(player1, S("nSelectedArcane1"), T(a1));
    peltoSave::setSessionString(player1, S("nSelectedArcane2"), T(a2));
    if (coop || versus) {
        const AIVariable player2 = peltoSave::getSessionDictionary(S("Player2"), level);
        peltoSave::setSessionString(player2, S("nSelectedArcane1"), T(slot(2)));
        peltoSave::setSessionString(player2, S("nSelectedArcane2"), T(slot(3)));
    }

    AIVariable type = korvaConstants::kGameTypeSingle;
    if (coop) {
        // The achievements need to know who can freeze: 1 when one of the first player's arcanes
        // contains Wat, as Water does, and 2 otherwise.
        const float freezer = Has(a1, "Wat") || Has(a2, "Wat") ? 1.0f : 2.0f;
        user.sendEvent(hUser, S("AchievementsAI"), S("onInitPlayerFreezer"), N(freezer));
        type = korvaConstants::kGameTypeMultiCoop;
    } else if (versus) {
        type = korvaConstants::kGameTypeMultiVersus;
    }

    // The choice is in the session by now, so the next visit to the menu starts with empty slots.
    resetChosenArcanes();
    user.sendEvent(hUser, S("InputManager"), S("onUnregisterDeviceDisconnectedListener"), S(kModel),
                   S("onDeviceDisconnected"));
    user.sendEvent(hUser, S("MainAI"), S("onStartGame"), type);
    // Handled at once while the other events are still queued, so the menu takes no more clicks
    // while the game is starting.
    user.sendEventImmediate(hUser, S("MenuManagerAI"), S("onEnable"), B(false));
    user.sendEvent(hUser, S("AchievementsAI"), S("onChangeGameType"), type);
    user.sendEvent(hUser, S("MenuManagerAI"), S("onAllowInput"), N(1));
    user.sendEvent(hUser, S("InputManager"), S("onSetWaitingForPlayer"), N(0));
}

// (nPlayer, nInputType)
int MainMenuAI::onNewPlayer(int count, const AIVariable* arguments) {
    // The players are numbered from 1 in this event, and only the second one concerns this screen.
    if (Arg(count, arguments, 0) != 2.0f) {
        return 0;
    }
    // Remembered so that onPlayer2HasSignedIn can compare. If the first player's sign-in state has
    // changed during the login, the second player is not given the focus.
    SetVariable(S("bPlayer1WasSignedIn"), B(peltoUser::isUserSignedIn(N(0)).IsTrue()));
    user.sendEvent(GetLinkedUser(), S("LoginAI"), S("onCheckPlayerLogin"), N(2), OVXX::kNil, S(kModel),
                   S("onPlayer2HasSignedIn"));
    refreshArcaneMenu();
    return 0;
}

int MainMenuAI::onPlayer2HasSignedIn(int, const AIVariable*) {
    if (SameTruth(peltoUser::isUserSignedIn(N(0)), GetVariable(S("bPlayer1WasSignedIn")))) {
        const AIVariable hUser = GetLinkedUser();
        user.sendEvent(hUser, S("HUDManagerAI"), S("onSetSpecialCharacterInText"), S(kPlayerNameLabel),
                       Localized("lbl_arcane_select"));
        user.sendEvent(
            hUser, S("HUDManagerAI"), S("onStartHUD"),
            peltoHud::graphNavigationGetNextButton(S("HUDMenuArcanes.DummyButtonForElementSelection"), S("right")));
    }
    refreshArcaneMenu();
    return 0;
}

// (nPlayer, nInputType)
int MainMenuAI::onDeviceDisconnected(int count, const AIVariable* arguments) {
    const AIVariable nPlayer = Arg(count, arguments, 0);
    OVXX::log.message(S("[GAME] Player "), nPlayer, S(" disconnection with input "), Arg(count, arguments, 1));
    // Outside the second player's choice a lost device is only logged. During it the login is
    // stopped, a popup names the missing device for the platform, and the screen is left.
    if (nPlayer != 1.0f || !GetVariable(S("bSecondPlayerChoosing")).IsTrue()) {
        return 0;
    }
    user.sendEvent(GetLinkedUser(), S("LoginAI"), S("onStopLogin"));
    const float os = OSType();
    const char* text = os == 13  ? "popup_input_2playerneeded_ps3"
                       : os == 5 ? "popup_input_2playerneeded_xbox"
                                 : "popup_input_2playerneeded";
    user.sendEvent(GetLinkedUser(), S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeInfo, S(text),
                   N(0.1f), N(2));
    leaveArcaneMenu();
    return 0;
}

// [SECTION] Social screens

// (bConnected)
int MainMenuAI::onUpdateFacebookButton(int count, const AIVariable* arguments) {
    OVXX::log.message(S("[MainMenuAI] updating facebook button"));
    const AIVariable label = component("HUDMenuMain.CommonTablet_Label_Text_Idle_Facebook");
    if (Exists(label)) {
        hud.setLabelText(label, Localized(Arg(count, arguments, 0).IsTrue() ? "lbl_facebook_bonuses_button"
                                                                            : "lbl_facebook_connect_button"));
    }
    return 0;
}

void MainMenuAI::clickScoreloopMenu(const AIVariable& sButton) {
    const std::string button = Text(sButton);
    if (Has(button, "Back")) {
        user.sendEvent(GetLinkedUser(), S("HUDManagerAI"), S("onAnimateHUDMenu"), S("HUDMenuScoreloop.Container"),
                       S("HUDMenuMain.Container"), N(-1), N(0));
    } else if (Has(button, "Username")) {
        peltoUser::editUserData(N(0), peltoUser::kUserDataTypeUserName);
        refreshScoreloopUserLabels();
    } else if (Has(button, "Email")) {
        peltoUser::editUserData(N(0), peltoUser::kUserDataTypeEmail);
        refreshScoreloopUserLabels();
    }
}

void MainMenuAI::refreshScoreloopUserLabels() {
    const AIVariable name = peltoUser::getUserData(N(0), peltoUser::kUserDataTypeUserName);
    const AIVariable mail = peltoUser::getUserData(N(0), peltoUser::kUserDataTypeEmail);
    const AIVariable nameLabel = component("HUDMenuScoreloop.CommonTablet_Label_Username");
    const AIVariable mailLabel = component("HUDMenuScoreloop.CommonTablet_Label_Email");
    // Both labels and both values are needed, so the screen does not show a new name beside an old
    // address.
    if (Exists(nameLabel) && Exists(mailLabel) && Set(name) && Set(mail)) {
        hud.setLabelText(nameLabel, name);
        hud.setLabelText(mailLabel, mail);
    }
}

void MainMenuAI::clickAchievementMenu(const AIVariable& sButton) {
    const std::string button = Text(sButton);
    if (Has(button, "CommonTablet_Button_Back_Idle")) {
        // The offer is worked out again before the main screen comes back, since its pack may have
        // changed in the meantime.
        initRecommandedPack(OVXX::kNil);
        user.sendEvent(GetLinkedUser(), S("HUDManagerAI"), S("onAnimateHUDMenu"), S("HUDMenuAchievement.Container"),
                       S("HUDMenuMain.Container"), N(-1), N(0));
    } else if (Has(button, "_A") || Has(button, "Locked")) {
        const AIVariable index = getAchievementIndexFromButtonName(sButton);
        // The first achievement has index 0, so any negative value means that the tag held no
        // number.
        if (index.ToNumber() < 0.0f) {
            OVXX::log.warning(S("[MenuAchievement] MainMenuAI.clickAchievementMenu: no achievement number in "),
                              T(button));
            return;
        }
        user.sendEvent(GetLinkedUser(), S("AchievementsAI"), S("onSelectAchievement"), index);
    }
}

// Tags count achievements from 1 and AchievementsAI gets an index from 0: a tag with _A07 gives 6.
// Outside the tablet layout a locked achievement has the word LockedA in front of its number.
AIVariable MainMenuAI::getAchievementIndexFromButtonName(const AIVariable& sButton) {
    const std::string button = Text(sButton);
    const bool locked = Has(button, "Locked") && !tablet();
    const std::string word = locked ? "LockedA" : "_A";
    // The first occurrence followed by two digits: "_A" also opens words
    // such as "_Achievement" that the tags hold before the number.
    const auto twoDigitsAt = [&](size_t at) {
        return at + 2 <= button.size() && std::isdigit(static_cast<unsigned char>(button[at])) &&
               std::isdigit(static_cast<unsigned char>(button[at + 1]));
    };
    size_t found = button.find(word);
    while (found != std::string::npos && !twoDigitsAt(found + word.size())) {
        found = button.find(word, found + 1);
    }
    if (found == std::string::npos) {
        return N(-1);
    }
    const AIVariable number = OVXX::string.toNumber(S(button.substr(found + word.size(), 2).c_str()));
    if (number.type != AIVariable::kTypeNumber) {
        return N(-1);
    }
    return N(number.GetNumber() - 1.0f);
}

// [SECTION] Start and click dispatch

namespace {

constexpr const char* kMainContainer = "HUDMenuMain.Container";
constexpr const char* kRecapContainer = "HUDMenuSurvivalRecap.Container";

// The number of a campaign mission name ("Mission06" gives 6); nil when
// the name holds none.
AIVariable MissionNumber(const AIVariable& sName) {
    return OVXX::string.toNumber(OVXX::string.getSubString(T(Text(sName)), N(7), N(2)));
}

bool MissionFinished(float n) {
    return peltoSave::getStoredBool(peltoSave::getStoredDictionary(S("CampaignProgression")),
                                    T("bMission" + Format("%.2d", N(n)) + "Finished"))
        .IsTrue();
}

float Tower(float mission) {
    // The chapter as a number, where Chapter gives it as text: mission 10 gives trunc(1.8) + 1 = 2
    // and mission 11 gives 3.
    return OVXX::math.trunc(N((mission - 1.0f) / 5.0f), N(0)).ToNumber() + 1.0f;
}

std::string Plain(float n) {
    return Text(N(n));
}

}  // namespace

// The music fades; back from a campaign mission the menu reopens on its
// tower; then the main screen is set up.
int MainMenuAI::onStart(int count, const AIVariable* arguments) {
    const AIVariable hUser = GetLinkedUser();
    const AIVariable vReturn = Arg(count, arguments, 0);
    user.sendEvent(hUser, S("MusicAI"), S("onFadeSound"));
    const bool bTablet = tablet();
    const AIVariable next = user.getAIVariable(hUser, S("MainAI"), S("sNextMissionName"));
    const std::string sNext = Text(next);
    // The menu reopens in the campaign only if the caller asks for it and the next mission belongs
    // there. Names such as MissionCoop and MissionEndless contain Mission too, so the other modes
    // are ruled out word by word.
    const bool toCampaign = vReturn.IsTrue() && Exists(next) && OVXX::string.compare(T(sNext), S("")).ToNumber() != 0 &&
                            !Has(sNext, "Coop") && !Has(sNext, "Versus") && !Has(sNext, "Endless") &&
                            Has(sNext, "Mission");
    if (toCampaign && bTablet) {
        user.sendEvent(hUser, S("HUDManagerAI"), S("onChangeVisibleStateForHUD"), S(kMainContainer), B(false));
        AIVariable n = MissionNumber(GetVariable(S("sChosenMission")));
        // A finished mission leads on to the following one. After Mission05 the number becomes 6,
        // so the menu opens on chapter 2 and not on the chapter just completed.
        if (n.type == AIVariable::kTypeNumber && MissionFinished(n.GetNumber())) {
            n = N(n.GetNumber() + 1.0f);
        }
        // A missing, unreadable or non-positive number starts on mission 1.
        float mission = n.type == AIVariable::kTypeNumber ? n.GetNumber() : 1.0f;
        // Kept within the 15 missions. After the last one the number would be 16 and the chapter
        // 4, for which there is no screen.
        mission = mission < 1.0f ? 1.0f : mission > 15.0f ? 15.0f : mission;
        const float t = Tower(mission);
        // The mission selected next is the highest open one up to the end of this chapter, which
        // this call stores.
        refreshChapterMissions(N(t));
        selectMission(GetVariable(S("nLastMissionAvailable")));
        const AIVariable menu = T("HUDMenuMission" + Plain(t) + ".Container");
        user.sendEvent(hUser, S("HUDManagerAI"), S("onChangeVisibleStateForHUD"), menu, B(true));
        user.sendEventImmediate(hUser, S("HUDManagerAI"), S("onStartHUD"), menu);
        user.sendEventImmediate(hUser, S("HUDManagerAI"), S("onGoToMenu"), menu);
    } else if (toCampaign) {
        user.sendEvent(hUser, S("HUDManagerAI"), S("onChangeVisibleStateForHUD"), S(kMainContainer), B(false));
        refreshCampaignProgression();
        const AIVariable last = GetVariable(S("nLastMissionAvailable"));
        // The chapter counted from 0; the container below adds 1 again for its name.
        const float e = Tower(last.ToNumber()) - 1.0f;
        selectMission(last);
        user.sendEvent(hUser, S("HUDManagerAI"), S("onStartHUD"), getMissionButtonName(last));
        user.sendEvent(hUser, S("HUDManagerAI"), S("onChangeVisibleStateForHUD"),
                       T("HUDMenuCampaign" + Plain(e + 1.0f) + ".Container"), B(true));
    }
    // Done for every start, whether or not a campaign screen has been opened in front of the main
    // screen.
    initMainMenu(OVXX::kNil);
    return 0;
}

// (nInputType, sButton)
int MainMenuAI::onClickedButton(int count, const AIVariable* arguments) {
    const AIVariable hUser = GetLinkedUser();
    const AIVariable nInputType = Arg(count, arguments, 0);
    const std::string tag = Text(Arg(count, arguments, 1));
    const AIVariable sButton = T(tag);
    // The type must be a number before it is compared, as a missing argument is nil.
    const AIVariable bPad =
        B(nInputType.type == AIVariable::kTypeNumber && nInputType.GetNumber() == peltoInput::kInputPad.ToNumber());
    auto has = [&](const char* word) { return Has(tag, word); };

    // The screen name inside the tag chooses the handler. Money bar, buy-all and free-money
    // buttons come first because they are recognised by their own word on whatever screen they
    // stand. HUDMenuEndlessDLC must precede HUDMenuEndless, which it contains.
    if (tablet()) {
        if (has("PlayerFaithBar")) {
            const AIVariable dot = OVXX::string.findFirst(sButton, S("."), N(0));
            AIVariable prefix = OVXX::string.getSubString(sButton, N(0), N(dot.ToNumber() + 1.0f));
            // The part of the tag up to and with the dot names the screen the shop was opened
            // from. Any Tablet in it is removed, so onProductPurchased gets the plain menu name
            // back.
            prefix = OVXX::string.replace(T(Text(prefix)), S("Tablet"), S(""));
            user.sendEvent(hUser, S("FreemiumGameplayManagerAI"), S("onOpenPeltoShop"), S("Korvas1000"), S(kModel),
                           S("onProductPurchased"), prefix);
        } else if (has("BuyFull")) {
            const AIVariable at = OVXX::string.findFirst(sButton, S("Tablet"), N(0));
            const AIVariable menu = T(Text(OVXX::string.getSubString(sButton, N(3), N(at.ToNumber() - 3.0f))));
            user.sendEvent(hUser, S("FreemiumGameplayManagerAI"), S("onWantToPurchaseAllMenu"), menu, S(kModel),
                           S("onProductPurchased"));
            OVXX::log.message(S("[ArcaneMenu] user wants to purchase all in menu : ["), menu, S("]"));
        } else if (has("GetFreeKorvas")) {
            OVXX::log.message(S("[HUD] User has clicked on GetFreeKorvas button, showing TapJoy offer."));
            user.sendEvent(hUser, S("GiftManagerAI"), S("onLaunchAdvertiserMenu"));
        } else if (has("HUDMenuMain") || has("HUDPopup")) {
            clickOnMainMenuTablet(sButton, nInputType);
        } else if (has("HUDMenuEndlessDLC")) {
            handleEndlessDLCTabletMenuClick(sButton, bPad);
        } else if (has("HUDMenuEndless")) {
            handleEndlessTabletMenuClick(sButton, bPad);
        } else if (has("HUDMenuCampaign")) {
            clickCampaignScreen(sButton, bPad);
        } else if (has("HUDMenuMission")) {
            clickOnMissionMenuTablet(sButton, bPad);
        } else if (has("HUDMenuAchievement")) {
            clickAchievementMenu(sButton);
        } else if (has("HUDMenuArcanes")) {
            clickOnArcanesMenuTablet(sButton, bPad);
        } else if (has("HUDMenuSurvivalRecap")) {
            clickOnSurvivalRecapTablet(sButton, bPad);
        } else if (has("HUDMenuPassif")) {
            clickOnPassifMenuTablet(sButton, bPad);
        } else if (has("HUDMenuConso")) {
            clickOnConsoMenuTablet(sButton, bPad);
        } else if (has("HUDMenuScoreloop")) {
            clickScoreloopMenu(sButton);
        } else {
            OVXX::log.warning(S("[HUD] : No treatment for button "), sButton);
        }
        return 0;
    }
    // The coop and versus pages are tested before HUDMenuMulti, whose name is part of both. Popup
    // buttons go to the main screen's handler, where yes, no and ok are answered.
    if (has("HUDMenuMain") || has("HUDPopup")) {
        clickOnMainMenu(sButton, nInputType);
    } else if (has("HUDMenuCampaign")) {
        clickCampaignMenu(sButton, bPad);
    } else if (has("HUDMenuEndless")) {
        handleEndlessMenuClick(sButton, bPad);
    } else if (has("HUDMenuMultiCoop")) {
        handleMultiCoopMenuClick(sButton, bPad);
    } else if (has("HUDMenuMultiVersus")) {
        handleMultiVersusMenuClick(sButton, bPad);
    } else if (has("HUDMenuMulti")) {
        handleMultiMenuClick(sButton, bPad);
    } else if (has("HUDMenuArcanes")) {
        clickOnArcanesMenu(sButton, bPad);
    } else {
        OVXX::log.warning(S("[HUD] : No treatment for button "), sButton);
    }
    return 0;
}

// [SECTION] Main screen buttons

namespace {

void Slide(const AIVariable& hUser, const std::string& from, const std::string& to, float way, float direction) {
    user.sendEvent(hUser, S("HUDManagerAI"), S("onAnimateHUDMenu"), T(from), T(to), N(way), N(direction));
}

void ConfirmPopup(const AIVariable& hUser, const char* text) {
    // The answer comes back as a click through onClickedButton. The popup's buttons are routed to
    // the main screen handlers, which quit on yes and close the popup on no.
    user.sendEvent(hUser, S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeConfirm, Localized(text),
                   N(0.2f), OVXX::kNil, S(kModel), S("onClickedButton"), OVXX::kNil, N(1));
}

void DestroyPopup(const AIVariable& hUser, const AIVariable& type) {
    user.sendEvent(hUser, S("GenericPopupAI"), S("onDestroyPopup"), type, N(0));
}

void OpenShop(const AIVariable& hUser, const AIVariable& product) {
    user.sendEvent(hUser, S("FreemiumGameplayManagerAI"), S("onOpenPeltoShop"), product, S(kModel),
                   S("onProductPurchased"), S("HUDMenuMain."));
}

}  // namespace

// The words are tested from top to bottom and the first one found decides. Short words such as yes
// and no come after the names of the buttons, because they could be part of a longer word.
void MainMenuAI::clickOnMainMenuTablet(const AIVariable& sButton, const AIVariable&) {
    const AIVariable hUser = GetLinkedUser();
    const std::string tag = Text(sButton);
    auto has = [&](const char* word) { return Has(tag, word); };

    // The play button opens the campaign, as the campaign button does.
    if (has("Campaign") || has("_Play_")) {
        // The chapter of the first unfinished mission is opened: if mission 7 is the first one,
        // that is chapter 2. Chapter 3 remains when all 15 are finished.
        float t = 3.0f;
        for (int i = 1; i <= 15; ++i) {
            if (!MissionFinished(static_cast<float>(i))) {
                t = Tower(static_cast<float>(i));
                break;
            }
        }
        resetButtonMissionTablet();
        hideChosenMissionBackground();
        refreshChapterMissions(N(t));
        selectMission(GetVariable(S("nLastMissionAvailable")));
        Slide(hUser, kMainContainer, "HUDMenuMission" + Plain(t) + ".Container", -1, 0);
    } else if (has("Endless")) {
        // Called before the slide, so the set-up screen already shows the saved tower, arcanes and
        // items when it comes in.
        restoreEndlessPreferences();
        Slide(hUser, kMainContainer, kRecapContainer, -1, 0);
    } else if (has("OxuNews")) {
        const AIVariable stat[2] = {S("RavAdidOzursClicked"), B(false)};
        peltoBusiness::logEventForStat(stat, 2);
        user.sendEvent(hUser, S("RavAdidOzur"), S("onDisplayRavAdidOzur"));
    } else if (has("Scoreloop")) {
        refreshScoreloopUserLabels();
        Slide(hUser, kMainContainer, "HUDMenuScoreloop.Container", 1, 0);
    } else if (has("Brennix")) {
        const char* badge = "HUDMenuMain.MenuMainTablet_Container_Pastille_Brennix";
        peltoSocial::openBrennixWebNews(B(true));
        user.sendEvent(hUser, S("HUDAnimationFactory"), S("onStopHUDAnimation"),
                       S("HUDMenuMain.MenuMainTablet_Button_Text_Idle_Brennix"));
        user.sendEvent(hUser, S("HUDAnimationFactory"), S("onStopHUDAnimation"), S(badge));
        // The news has just been opened, so the badge disappears without waiting for the next
        // visit to the screen.
        show(badge, false);
    } else if (has("Lumra")) {
        peltoSocial::openLumra();
    } else if (has("options")) {
        const bool b = VersionFlag("bShowFacebookHelpButton");
        const AIVariable button = component("HUDMenuHelpOptions.CommonTablet_Button_Text_Idle_helpFacebook");
        const AIVariable label = component("HUDMenuHelpOptions.CommonTablet_Label_Text_Idle_helpFacebook");
        // Button and label of the help entry are set to the version flag together, before the
        // options screen slides in.
        if (Exists(button) && Exists(label)) {
            hud.setComponentVisible(button, B(b));
            hud.setComponentVisible(label, B(b));
        }
        OVXX::log.message(
            S(b ? "[HUD] Button Facebook will be displayed" : "[HUD] Button Facebook won't be displayed"));
        Slide(hUser, kMainContainer, "HUDMenuHelpOptions.Container", 1, 0);
    } else if (has("Achievement")) {
        // If the social driver has an achievement screen of its own, that one opens. Otherwise
        // AchievementsAI handles the click.
        if (peltoSocial::HasSpecificUI(peltoSocial::kSocialFeatureAchievements).IsTrue()) {
            peltoSocial::showAchievementsUI(N(0));
        } else {
            user.sendEvent(hUser, S("AchievementsAI"), S("onClickedAchievementButton"));
        }
    } else if (has("Challenge")) {
        user.sendEvent(hUser, S("ChallengeHUDManagerAI"), S("onWantToShowChallengePopup"), S("HUDMenuMain."));
    } else if (has("leaderboards")) {
        user.sendEvent(hUser, S("LeaderBoardsAI"), S("onWantToShowLeaderboards"), S("HUDMenuMain"));
    } else if (has("Shop")) {
        OpenShop(hUser, OVXX::kNil);
    } else if (has("DailyObject_Idle")) {
        OpenShop(hUser, GetVariable(S("sRecommandedPack")));
    } else if (has("Quit")) {
        ConfirmPopup(hUser, "lbl_confirm_quit_game");
    } else if (has("yes")) {
        DestroyPopup(hUser, korvaConstants::kPopupTypeConfirm);
        application.quit();
    } else if (has("no")) {
        DestroyPopup(hUser, korvaConstants::kPopupTypeConfirm);
    } else if (has("Facebook")) {
        const AIVariable enabled = user.getAIVariable(hUser, S("FacebookAI"), S("bEnabled"));
        OVXX::log.message(S("Facebook is enabled ? "), enabled);
        if (enabled.IsTrue()) {
            OVXX::log.message(S("Should show offer wall here"));
            user.sendEvent(hUser, S("OfferWallAI"), S("onShowOfferWall"));
        } else {
            user.sendEvent(hUser, S("FacebookAI"), S("onLogin"));
        }
    }
}

void MainMenuAI::clickOnMainMenu(const AIVariable& sButton, const AIVariable& nInputType) {
    const AIVariable hUser = GetLinkedUser();
    const std::string tag = Text(sButton);
    auto has = [&](const char* word) { return Has(tag, word); };
    const bool bPad =
        nInputType.type == AIVariable::kTypeNumber && nInputType.GetNumber() == peltoInput::kInputPad.ToNumber();
    // Sets the first button of the next screen. For a pad it is also entered at once, because no
    // pointer will do that.
    auto enter = [&](const AIVariable& first) {
        user.sendEvent(hUser, S("HUDManagerAI"), S("onStartHUD"), first);
        if (bPad) {
            user.sendEvent(hUser, S("HUDManagerAI"), S("onReceiveEnterButton"), peltoInput::kInputPad, first);
        }
    };
    const std::string dlc = "DLC";

    if (has("MenuMain_Button_Campaign_Idle")) {
        refreshCampaignProgression();
        const AIVariable last = GetVariable(S("nLastMissionAvailable"));
        const float e = Tower(last.ToNumber()) - 1.0f;
        selectMission(last);
        enter(getMissionButtonName(last));
        Slide(hUser, kMainContainer, "HUDMenuCampaign" + Plain(e + 1.0f) + ".Container", -1, 0);
    } else if (has("MenuMain_Button_Endless_Idle")) {
        const AIVariable t = prepareEndlessMenu();
        // Endless opens directly on its DLC page; the base page is reached from there with the
        // left arrow.
        const std::string page = "HUDMenuEndless" + dlc;
        selectTower(t, T(page), OVXX::kNil);
        enter(T(page + "." + (t.ToNumber() > 3.0f ? dlc : "") + "Common_Button_Tower" + Text(t) + "_Idle"));
        Slide(hUser, kMainContainer, page + ".Container", -1, 0);
    } else if (has("MenuMain_Button_Multi_Idle")) {
        // Two players cannot be set up while the first one uses Kinect, so a popup explains this
        // and the screen stays.
        if (InputType(0).ToNumber() == peltoInput::kInputKinect.ToNumber()) {
            user.sendEvent(hUser, S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeInfo,
                           Localized("lbl_multikinect"), N(0), N(3));
        } else {
            // Must run while sChosenMultiMode still holds the earlier mode, since selectMultiMode
            // overwrites it on the next line.
            hideChosenMultiModeBackground();
            selectMultiMode(S("Versus"));
            user.sendEvent(hUser, S("HUDManagerAI"), S("onStartHUD"), S("HUDMenuMulti.MenuMulti_Button_Versus_Idle"));
            Slide(hUser, kMainContainer, "HUDMenuMulti.Container", -1, 0);
        }
    } else if (has("options")) {
        Slide(hUser, kMainContainer, "HUDMenuHelpOptions.Container", 1, 0);
    } else if (has("achievements")) {
        user.sendEvent(hUser, S("AchievementsAI"), S("onClickedAchievementButton"));
    } else if (has("high_scores")) {
        user.sendEvent(hUser, S("LeaderBoardsAI"), S("onWantToShowLeaderboards"), S("HUDMenuMain"));
    } else if (has("ReturnToStartMenu")) {
        const std::string left = "HUDMenuStart.MenuStart_Container_LeftCharacter";
        const std::string right = "HUDMenuStart.MenuStart_Container_RightCharacter";
        show(left + "1", true);
        show(right + "1", true);
        show(left + "2", false);
        show(right + "2", false);
        user.sendEvent(hUser, S("HUDManagerAI"), S("onStartHUD"), S("HUDMenuStart.DummyButtonToAvoidInputs"));
        Slide(hUser, kMainContainer, "HUDMenuStart.Container", 1, 1);
        // Posted with a delay, so the slide to the start screen is under way when MainAI takes
        // over.
        user.postEvent(hUser, N(0.4f), S("MainAI"), S("onGoBackToStartForInput"));
    } else if (has("exit")) {
        ConfirmPopup(hUser, "lbl_confirm_main_menu");
    } else if (has("yes")) {
        DestroyPopup(hUser, korvaConstants::kPopupTypeConfirm);
        application.quit();
    } else if (has("no")) {
        DestroyPopup(hUser, korvaConstants::kPopupTypeConfirm);
    } else if (has("ok")) {
        DestroyPopup(hUser, korvaConstants::kPopupTypeOk);
    }
}

// [SECTION] Mission and survival set-up screens

void MainMenuAI::refreshCampaignProgression() {
    // Shows the open missions outside the tablet layout, finds the highest one for
    // nLastMissionAvailable and sets the arrows between chapters accordingly. Callers pass the
    // result to selectMission.
    const AIVariable progression = peltoSave::getStoredDictionary(S("CampaignProgression"));
    float last = 1.0f;
    // Mission 1 is not looked up: it counts as available, and last starts at 1.
    for (int i = 2; i <= 15; ++i) {
        const std::string tag = Text(getMissionButtonName(N(static_cast<float>(i))));
        const bool b =
            peltoSave::getStoredBool(progression, T("bMission" + Format("%.2d", N(i)) + "Availabled")).IsTrue();
        // The navigation graph holds these buttons with the treatment word in front of the tag.
        // Closing a button there keeps the pad away from a mission that is hidden below.
        selectable("SpecificTreatmentClickAndHighlight;" + tag, b);
        if (Exists(component(tag))) {
            show(tag, b);
            show(ReplaceAll(tag, "Idle", "Validated"), false);
        }
        if (b) {
            // Missions are visited in rising order, so the highest open one remains, even if one
            // before it is not marked.
            last = static_cast<float>(i);
        }
    }
    SetVariable(S("nLastMissionAvailable"), N(last));
    // An arrow has an active and an inactive picture, of which one is shown at a time. Its place
    // in the navigation follows the active one.
    auto arrow = [&](int k, bool open) {
        const std::string screen = "HUDMenuCampaign" + std::to_string(k);
        selectable("SpecificTreatmentClickOnly;" + screen + ".Common_Button_RightArrow_Idle", open);
        show(screen + ".Common_Button_RightArrow_Idle", open);
        show(screen + ".Common_Container_RightArrowInactive", !open);
    };
    // Mission 6 is the first of chapter 2 and mission 11 the first of chapter 3. With 5 as the
    // last open mission the arrow on the first screen stays closed, and the second screen cannot
    // be reached at all.
    if (last < 6.0f) {
        arrow(1, false);
    } else if (last < 11.0f) {
        arrow(1, true);
        arrow(2, false);
    } else {
        arrow(1, true);
        arrow(2, true);
    }
}

void MainMenuAI::clickOnMissionMenuTablet(const AIVariable& sButton, const AIVariable&) {
    const AIVariable hUser = GetLinkedUser();
    const std::string tag = Text(sButton);
    auto has = [&](const char* word) { return Has(tag, word); };
    const std::string t = Text(getChapterFromButtonName(sButton, S("HUDMenuMissionTablet")));
    // A campaign mission starts without items left from an earlier game. Both the session entries
    // that the level reads and this menu's own choices are emptied before the arcane screen is
    // prepared.
    auto launch = [&] {
        const AIVariable level = peltoSave::getSessionDictionary(S("LevelVariables"), OVXX::kNil);
        const AIVariable player = peltoSave::getSessionDictionary(S("Player1"), level);
        peltoSave::setSessionString(player, S("sSelectedPassivePower"), S(""));
        SetVariable(S("sChosenPassive"), S(""));
        peltoSave::setSessionString(player, S("sSelectedConsumable"), S(""));
        SetVariable(S("sChosenConsumable"), S(""));
        launchArcaneMenuWithMission(T("HUDMenuMission" + t));
    };

    if (has("CommonTablet_Button_Back_Idle")) {
        Slide(hUser, "HUDMenuMission" + t + ".Container", kMainContainer, 1, 0);
        initRecommandedPack(OVXX::kNil);
    } else if (has("Button_EmptyBtn_Idle_Play")) {
        launch();
    } else if (has("Help")) {
        ShowHelpPopup(hUser, "mission");
    } else if (has("Button_Mission")) {
        // The tag contains the mission's name, such as Mission06. A tap on the mission already
        // chosen launches it like the play button, and a tap on another one only makes it the
        // chosen mission.
        if (Has(tag, Text(GetVariable(S("sChosenMission"))).c_str())) {
            launch();
        } else {
            const AIVariable n = OVXX::string.toNumber(T(Text(getIndexFromButtonName(sButton))));
            hideChosenMissionBackground();
            resetButtonMissionTablet();
            selectMission(n);
        }
    } else if (has("Arrow")) {
        const bool second = has("MenuMissionTablet2");
        const bool left = has("Left");
        // One value serves twice: it is the way of the slide, and subtracted from the chapter it
        // gives the neighbour, one less for the left arrow and one more for the right.
        const float s = left ? 1.0f : -1.0f;
        const char* from =
            left ? (second ? "MenuMission2" : "MenuMission3") : (second ? "MenuMission2" : "MenuMission1");
        const char* to = left ? (second ? "MenuMission1" : "MenuMission2") : (second ? "MenuMission3" : "MenuMission2");
        const AIVariable tower = OVXX::string.toNumber(T(t));
        if (tower.type != AIVariable::kTypeNumber) {
            OVXX::log.warning(S("[MissionSelection] no tower in button "), sButton);
            return;
        }
        resetButtonMissionTablet();
        hideChosenMissionBackground();
        refreshChapterMissions(N(tower.GetNumber() - s));
        selectMission(GetVariable(S("nLastMissionAvailable")));
        Slide(hUser, std::string("HUD") + from + ".Container", std::string("HUD") + to + ".Container", s, 1);
    }
}

AIVariable MainMenuAI::isDLCUnitsVersion() {
    return peltoSave::getSessionBool(peltoSave::getSessionDictionary(S("Version")), S("bDLCUnits"));
}

void MainMenuAI::clickOnSurvivalRecapTablet(const AIVariable& sButton, const AIVariable&) {
    const AIVariable hUser = GetLinkedUser();
    const std::string tag = Text(sButton);
    auto has = [&](const char* word) { return Has(tag, word); };

    if (has("Tower")) {
        openEndlessTowerList(kRecapContainer);
    } else if (has("Back")) {
        initRecommandedPack(OVXX::kNil);
        Slide(hUser, kRecapContainer, kMainContainer, 1, 0);
    } else if (has("Help")) {
        ShowHelpPopup(hUser, "survival");
    } else if (has("Play")) {
        playEndlessSetUp(kRecapContainer);
    } else if (has("Arcane")) {
        launchArcaneMenuWithMission(S("HUDMenuSurvivalRecap"));
        // The slide is started here because onUpdateArcaneLocked leaves it out when the way back
        // leads to the survival set-up. From a mission screen that handler does it.
        Slide(hUser, kRecapContainer, "HUDMenuArcanes.Container", -1, 0);
    } else if (has("Passive")) {
        openPassiveMenu(S("HUDMenuSurvivalRecap"));
        Slide(hUser, kRecapContainer, "HUDMenuPassif.Container", -1, 1);
    } else if (has("Conso")) {
        openConsumableMenu(S("HUDMenuSurvivalRecap"));
        Slide(hUser, kRecapContainer, "HUDMenuConso.Container", -1, 1);
    }
}

void MainMenuAI::openEndlessTowerList(const std::string& sFrom) {
    const AIVariable hUser = GetLinkedUser();
    // The version flag decides which of the two tower lists opens first; the arrows of the lists
    // lead from one to the other. The list is filled before it slides in.
    if (isDLCUnitsVersion().IsTrue()) {
        refreshEndlessDLCTabletTowerList();
        Slide(hUser, sFrom, "HUDMenuEndlessDLC.Container", -1, 0);
    } else {
        refreshEndlessTabletTowerList();
        Slide(hUser, sFrom, "HUDMenuEndless.Container", -1, 0);
    }
}

// With no tower chosen there is no game to start yet; the game needs its two
// arcanes, which playGame takes from the saved set-up.
void MainMenuAI::playEndlessSetUp(const std::string& sFrom) {
    if (Text(GetVariable(S("sChosenMission"))).empty()) {
        openEndlessTowerList(sFrom);
    } else if (savedEndlessArcanes()) {
        playGame();
    } else {
        // The arcane screen returns to the set-up screen whatever screen sFrom is, since that is
        // where an endless game is put together.
        launchArcaneMenuWithMission(S("HUDMenuSurvivalRecap"));
        Slide(GetLinkedUser(), sFrom, "HUDMenuArcanes.Container", -1, 0);
    }
}

bool MainMenuAI::savedEndlessArcanes() {
    const AIVariable preferences = peltoSave::getStoredDictionary(S("EndlessPreferences"));
    const AIVariable arcanes = GetVariable(S("tArcanes"));
    // Makes the same test as playGame for the same two entries. True therefore means that playGame
    // will find both arcanes and not keep an empty slot.
    for (const char* key : {"Arcane01", "Arcane02"}) {
        const AIVariable stored = peltoSave::getStoredString(preferences, S(key));
        if (stored.type != AIVariable::kTypeString || !InTable(arcanes, Text(stored))) {
            return false;
        }
    }
    return true;
}

void MainMenuAI::launchArcaneMenuWithMission(const AIVariable& sFrom) {
    const AIVariable hUser = GetLinkedUser();
    const std::string from = Text(sFrom);
    // The tablet's counterpart of openArcaneMenu: it remembers the container to return to, empties
    // the slots, loads the mission and draws the arcane screen. It starts no slide of its own.
    SetVariable(S("sContainerToGetBackFromArcaneMenu"), T(from + ".Container"));
    // As openArcaneMenu does: leaving the arcane screen and playing remove it.
    user.sendEvent(hUser, S("InputManager"), S("onRegisterDeviceDisconnectedListener"), S(kModel),
                   S("onDeviceDisconnected"));
    // Emptied before the mission is loaded, so arcanes that onUpdateArcaneLocked puts in the slots
    // for that mission are not wiped out afterwards.
    clearSlots("launchArcaneMenuWithMission");
    const AIVariable mission = GetVariable(S("sChosenMission"));
    // No tower chosen yet (the endless set-up of a new save): nothing to load.
    if (!Text(mission).empty()) {
        user.sendEventImmediate(hUser, S("MainAI"), S("onLoadMissionXML"), mission);
    }
    OVXX::log.message(S("[Mission Selection] launching Arcannes menu with mission "), mission);
    const AIVariable label = component("HUDMenuArcanes.CommonTablet_Label_EmptyBtn_Idle");
    // Read after the mission has been loaded with an immediate event, so the two hide flags can
    // already be those of this mission. They are copied because later screens ask for them.
    const AIVariable hidePassive = user.getAIVariable(hUser, S("MainAI"), S("bHidePassiveMenu"));
    SetVariable(S("bHidePassiveMenu"), B(hidePassive.IsTrue()));
    SetVariable(S("bHideConsumableMenu"), B(user.getAIVariable(hUser, S("MainAI"), S("bHideConsumableMenu")).IsTrue()));
    if (Exists(label)) {
        // The button says launch when the game follows directly, which is the case from the
        // survival set-up or with the passive screen hidden. Otherwise another screen comes next
        // and it says ok.
        hud.setLabelText(label, Localized(Has(from, "Survival") || hidePassive.IsTrue() ? "btn_launch" : "btn_ok"));
    }
    showArcaneSelected();
}

// [SECTION] Arcane choice

namespace {

constexpr const char* kArcanesContainer = "HUDMenuArcanes.Container";
constexpr const char* kLaunch = "HUDMenuArcanes.Common_Button_Launch_Idle";

// The arcane name of a button: the word after "Button_" up to the next "_".
std::string ArcaneOfButton(const AIVariable& sButton) {
    const AIVariable tag = T(Text(sButton));
    // In HUDMenuArcanes.CommonTablet_Button_Fire_Idle the seven letters of Button_ are skipped,
    // and the text up to the following underscore is Fire.
    const float p = OVXX::string.findFirst(tag, S("Button_"), N(0)).ToNumber() + 7.0f;
    const float q = OVXX::string.findFirst(tag, S("_"), N(p + 1.0f)).ToNumber();
    return Text(OVXX::string.getSubString(tag, N(p), N(q - p)));
}

bool Owned(const std::string& arcane) {
    return !arcane.empty() &&
           peltoSave::getStoredBool(peltoSave::getStoredDictionary(S("InApp")), T("Arcane" + arcane)).IsTrue();
}

}  // namespace

// An empty first slot is filled, then the second. Choosing one of a complete pair again exchanges
// the two. A third arcane pushes out the older one: with Fire and Air chosen, Water gives Air and
// Water, and Fire moves to the slot behind. The only arcane chosen so far stays when it is chosen
// again.
void MainMenuAI::selectArcane(const AIVariable& sButton) {
    const bool bTablet = tablet();
    const std::string s = ArcaneOfButton(sButton);
    OVXX::log.message(S("[ArcaneMenu] Select an arcane : "), T(s));
    if (!slotsComplete("selectArcane")) {
        return;
    }
    const int n = GetVariable(S("bSecondPlayerChoosing")).IsTrue() ? 2 : 0;
    const std::string first = slot(n);
    const std::string second = slot(n + 1);
    if (!first.empty()) {
        if (second.empty() && first != s) {
            setSlot(n + 1, s);
            setSlot(n + 2, "");
            if (!bTablet) {
                selectable(kLaunch, true);
                show("HUDMenuArcanes.Common_Container_LaunchInactive", false);
                show(kLaunch, true);
                show("HUDMenuArcanes.Common_Label_Launch_Idle", true);
            }
        } else if (second == s || (first == s && !second.empty())) {
            setSlot(n, second);
            setSlot(n + 1, first);
            setSlot(n + 2, "");
        } else if (!second.empty()) {
            setSlot(n + 2, first);
            setSlot(n, second);
            setSlot(n + 1, s);
        }
    } else {
        setSlot(n, s);
        // On a tablet the second slot is left alone, because resetCurrentArcane can empty the
        // first place while the second is still filled.
        if (!bTablet) {
            setSlot(n + 1, "");
        }
    }
    if (bTablet) {
        showArcaneSelected();
    } else {
        refreshArcaneMenu();
    }
}

void MainMenuAI::resetPlayerArcanes() {
    const int n = GetVariable(S("bSecondPlayerChoosing")).IsTrue() ? 2 : 0;
    // Clears only the pair of the player who is choosing. clearSlots would also take the other
    // player's arcanes.
    if (slotsComplete("resetPlayerArcanes")) {
        setSlot(n, "");
        setSlot(n + 1, "");
    }
    refreshArcaneMenu();
}

void MainMenuAI::resetCurrentArcane(const AIVariable& sButton) {
    const std::string s = ArcaneOfButton(sButton);
    OVXX::log.message(S("[ArcaneMenu] Reset current Arcane : "), T(s));
    // The arcane is removed from its own place and the other one does not move up, so each panel
    // of the tablet screen keeps its arcane.
    for (int i = 0; i < 2; ++i) {
        if (!slot(i).empty() && slot(i) == s) {
            setSlot(i, "");
            break;
        }
    }
    showArcaneSelected();
}

void MainMenuAI::clickOnArcanesMenu(const AIVariable& sButton, const AIVariable&) {
    const AIVariable hUser = GetLinkedUser();
    const std::string tag = Text(sButton);
    auto has = [&](const char* word) { return Has(tag, word); };
    // The random button's tag begins like those of the arcanes, so it must be tested before the
    // general MenuArcanes_Button. Reset and Switch are also looked for first.
    if (has("MenuArcanes_Button_Random")) {
        chooseRandomArcanes();
    } else if (has("Reset")) {
        resetPlayerArcanes();
    } else if (has("Switch")) {
        switchArcanes();
        refreshArcaneMenu();
    } else if (has("MenuArcanes_Button")) {
        selectArcane(sButton);
        const bool second = GetVariable(S("bSecondPlayerChoosing")).IsTrue();
        const bool lacking = second ? slot(3).empty() : slot(1).empty();
        // With one arcane still missing the focus moves on to the right neighbour of the clicked
        // button. With the pair complete it jumps to the launch button.
        const AIVariable target = lacking ? peltoHud::graphNavigationGetNextButton(T(tag), S("right")) : S(kLaunch);
        user.sendEvent(hUser, S("HUDManagerAI"), S("onStartHUD"), target);
    } else if (has("MenuArcanes.Common_Button_Launch")) {
        launchFromArcaneMenu();
    } else if (has("Button_Back_Idle")) {
        leaveArcaneMenu();
    } else {
        const AIVariable label = component("HUDMenuArcanes.Common_Label_Indication");
        if (Exists(label)) {
            hud.setLabelText(label, Localized("lbl_arcanes_not_chosen"));
        }
    }
}

void MainMenuAI::clickOnArcanesMenuTablet(const AIVariable& sButton, const AIVariable&) {
    const AIVariable hUser = GetLinkedUser();
    const std::string tag = Text(sButton);
    auto has = [&](const char* word) { return Has(tag, word); };
    OVXX::log.message(S("[ArcaneMenu] Click On Arcane Menu"), T(tag));
    const bool campaign = user.getAIVariable(hUser, S("MainAI"), S("bCampaignMission")).IsTrue();

    if (has("Choice")) {
        // In the campaign both choices lead to the passive screen, and nil makes openPassiveMenu
        // return to this one. For an endless game each choice opens its own screen, and back leads
        // to the survival set-up.
        if (campaign) {
            if (has("Passi") || has("Conso")) {
                openPassiveMenu(OVXX::kNil);
                Slide(hUser, kArcanesContainer, "HUDMenuPassif.Container", -1, 1);
            }
        } else if (has("Passi")) {
            openPassiveMenu(S("HUDMenuSurvivalRecap"));
            Slide(hUser, kArcanesContainer, "HUDMenuPassif.Container", -1, 1);
        } else if (has("Conso")) {
            openConsumableMenu(S("HUDMenuSurvivalRecap"));
            Slide(hUser, kArcanesContainer, "HUDMenuConso.Container", -1, 1);
        }
    } else if (has("Help")) {
        ShowHelpPopup(hUser, "arcane");
    } else if (isArcaneButton(sButton).IsTrue() && !has("_Arc")) {
        // Tapping an idle arcane chooses it and tapping its validated look takes it out again.
        // Tags with _Arc belong to the two panels and go on to the purchase below.
        if (has("Idle")) {
            selectArcane(sButton);
        } else if (has("Validated")) {
            resetCurrentArcane(sButton);
        }
    } else if (has("_Arc") || has("Buy")) {
        OVXX::log.message(S("[ArcaneMenu] Try to Buy an arcane with component :"), T(tag));
        // The place (1 or 2) must hold a known arcane and a power be one
        // digit 1-3 before anything is indexed.
        const AIVariable t = T(tag);
        const float p = OVXX::string.findFirst(t, S("_Arc"), N(0)).ToNumber();
        const AIVariable k =
            p >= 0.0f ? OVXX::string.toNumber(OVXX::string.getSubString(t, N(p + 4.0f), N(1))) : OVXX::kNil;
        const float place = k.type == AIVariable::kTypeNumber ? k.GetNumber() : 0.0f;
        const std::string a = place == 1.0f || place == 2.0f ? slot(SaturateCast<int>(place) - 1) : "";
        const float arcane = a.empty() ? -1.0f : getArcaneIndex(T(a)).ToNumber();
        if (arcane < 0.0f) {
            OVXX::log.warning(S("[ArcaneMenu] no arcane to buy for component "), T(tag));
            return;
        }
        std::string item = "Arcane" + a;
        if (has("Pow")) {
            // In _Arc2Pow3 the place is the character 4 behind the start of the word and the power
            // the one 8 behind, so this tag means place 2, power 3.
            const AIVariable j = OVXX::string.toNumber(OVXX::string.getSubString(t, N(p + 8.0f), N(1)));
            const float power = j.type == AIVariable::kTypeNumber ? j.GetNumber() : 0.0f;
            if (power != 1.0f && power != 2.0f && power != 3.0f) {
                OVXX::log.warning(S("[ArcaneMenu] no power to buy for component "), T(tag));
                return;
            }
            // The same table order as in showArcaneSpecifications: with three powers per arcane,
            // arcane 1 and power 2 give entry 1 * 3 + 2 - 1 = 4.
            const float index = arcane * korvaConstants::kNbPowerPerArcane.ToNumber() + power - 1.0f;
            const std::string name = Text(OVXX::table.getAt(GetVariable(S("tPowerName")), N(index)));
            const AIVariable level =
                peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("InApp")), T("Power" + name + "Level"));
            // The pack to buy is the next level, named by the power and that number. A power at
            // level 0 asks for its pack 1.
            item = name + Text(N(level.ToNumber() + 1.0f));
        }
        requestArcanePackPurchase(T("Pack_" + item));
    } else if (has("Button_EmptyBtn")) {
        // In the campaign the passive screen comes between arcanes and game unless the mission
        // hides it. In all other cases the game starts from here.
        if (campaign && !GetVariable(S("bHidePassiveMenu")).IsTrue()) {
            openPassiveMenu(OVXX::kNil);
            Slide(hUser, kArcanesContainer, "HUDMenuPassif.Container", -1, 1);
        } else {
            playGame();
        }
    } else if (has("Button_Back_Idle")) {
        Slide(hUser, kArcanesContainer, Text(GetVariable(S("sContainerToGetBackFromArcaneMenu"))), 1, 0);
    } else if (has("CommonTablet_Button_Text_Idle_ok")) {
        DestroyPopup(hUser, korvaConstants::kPopupTypeConfirm);
    }
}

// Redraws the tablet arcane screen from slots 0 and 1, copies the two arcane pictures to the four
// set-up screens and fills both panels. For an endless game an owned pair is saved. The passive
// screen is refreshed last, because a chosen passive may belong to an arcane that is no longer
// chosen.
void MainMenuAI::showArcaneSelected() {
    const AIVariable hUser = GetLinkedUser();
    const std::string a1 = slot(0);
    const std::string a2 = slot(1);
    OVXX::log.message(S("[ArcaneMenu] Show Arcane Selected, Show all selected arcane ["), T(a1), S("] & ["), T(a2),
                      S("]"));
    const bool both = !a1.empty() && !a2.empty();
    const AIVariable locks = GetVariable(S("htArcaneLocked"));
    const int count = Exists(locks) ? OVXX::ToCount(OVXX::hashtable.getSize(locks)) : 0;
    for (int i = 0; i < count; ++i) {
        const std::string key = Text(OVXX::hashtable.getKeyAt(locks, N(static_cast<float>(i))));
        const bool available = Text(OVXX::hashtable.getAt(locks, N(static_cast<float>(i)))) == "Available";
        const std::string idle = std::string(kArcanes) + "CommonTablet_Button_" + key + "_Idle";
        show(idle, available);
        // An available arcane that is not chosen shows its idle button while a place is free and
        // is hidden once both are taken. This overrides the visibility set just before.
        if (key != a1 && key != a2 && available) {
            show(std::string(kArcanes) + "CommonTablet_Button_" + key + "_Validated", false);
            show(idle, !both);
        }
    }
    const bool campaign = user.getAIVariable(hUser, S("MainAI"), S("bCampaignMission")).IsTrue();
    const bool owned = Owned(a1) && Owned(a2);
    const char* screens[] = {"HUDMenuArcanes.MenuArcanesTablet", "HUDMenuPassif.MenuPassifTablet",
                             "HUDMenuConso.MenuConsoTablet", "HUDMenuSurvivalRecap.MenuSurvivalRecapTablet"};
    for (int i = 0; i < 2; ++i) {
        const std::string a = slot(i);
        const std::string nn = Format("%.2d", N(static_cast<float>(i + 1)));
        // With an empty slot the tag is not that of a real button, so nothing is found, and the
        // icons on the four screens are hidden with the zero values below.
        const AIVariable chosen = component(std::string(kArcanes) + "CommonTablet_Button_" + a + "_Validated");
        AIVariable image = S("");
        AIVariable u = N(0), v = N(0), su = N(0), sv = N(0);
        if (Exists(chosen)) {
            hud.setComponentVisible(chosen, B(true));
            image = hud.getComponentBackgroundImageName(chosen);
            const OVXX::AIResults<2> offset = hud.getComponentBackgroundImageUVOffset(chosen);
            const OVXX::AIResults<2> scale = hud.getComponentBackgroundImageUVScale(chosen);
            u = offset[0];
            v = offset[1];
            su = scale[0];
            sv = scale[1];
        }
        for (const char* screen : screens) {
            setComponentIcon(T(std::string(screen) + "_ButtonPct_ArcanesChoice" + nn + "_Idle"), image, u, v, su, sv,
                             B(Exists(chosen)));
        }
        if (!campaign) {
            const AIVariable label = component("HUDMenuSurvivalRecap.MenuSurvivalRecapTablet_Label_ArcaneName" + nn);
            if (Exists(label)) {
                // An empty place shows its empty slot, not a key.
                hud.setLabelText(label, a.empty() ? S("") : Localized("btn_" + a));
            }
        }
        showArcaneSpecifications(T(a), N(static_cast<float>(i + 1)));
    }
    const AIVariable next = component("HUDMenuArcanes.CommonTablet_Button_EmptyBtn_Idle");
    const AIVariable nextLabel = component("HUDMenuArcanes.CommonTablet_Label_EmptyBtn_Idle");
    if (Exists(next) && Exists(nextLabel)) {
        // Going on needs two owned arcanes. An arcane that is only being looked at in the shop
        // panel fills a place but does not open the way.
        hud.setComponentVisible(next, B(owned));
        hud.setComponentVisible(nextLabel, B(owned));
    }
    const std::string links[] = {"HUDMenuArcanes.CommonTablet_Button_EmptyPassiveChoice_Idle",
                                 "HUDMenuArcanes.MenuArcanesTablet_ButtonPct_PassifChoice_Idle",
                                 "HUDMenuArcanes.CommonTablet_Button_EmptyConsoChoice_Idle",
                                 "HUDMenuArcanes.MenuArcanesTablet_ButtonPct_ConsoChoice_Idle"};
    // The four links to the item screens are set together when the layout has them all, each pair
    // following the hide flag for its kind of item.
    bool allLinks = true;
    for (const std::string& link : links) {
        allLinks = allLinks && Exists(component(link));
    }
    if (allLinks) {
        const bool passive = owned && !GetVariable(S("bHidePassiveMenu")).IsTrue();
        const bool conso = owned && !GetVariable(S("bHideConsumableMenu")).IsTrue();
        show(links[0], passive);
        show(links[1], passive);
        show(links[2], conso);
        show(links[3], conso);
        refreshConsumableMenu(OVXX::kNil);
    }
    // Saved only when both arcanes are owned, because savedEndlessArcanes and playGame later start
    // a game from these entries without asking again.
    if (!campaign && owned) {
        const AIVariable preferences = peltoSave::getStoredDictionary(S("EndlessPreferences"));
        peltoSave::setStoredString(preferences, S("Arcane01"), T(a1));
        peltoSave::setStoredString(preferences, S("Arcane02"), T(a2));
    }
    refreshPassiveMenu(OVXX::kNil);
}

// Rebuilds the table of arcane states for the mission just loaded, redraws the arcane screen and
// brings it in. If the mission forces both arcanes there is nothing to choose and the game starts
// at once.
int MainMenuAI::onUpdateArcaneLocked(int, const AIVariable*) {
    const AIVariable hUser = GetLinkedUser();
    const bool bTablet = tablet();
    OVXX::log.warning(S("Updating the available arcanes"));
    const std::string mission = Text(GetVariable(S("sChosenMission")));
    const AIVariable locks = GetVariable(S("htArcaneLocked"));
    OVXX::hashtable.empty(locks);
    // Multiplayer and endless missions open all four arcanes; the other missions take their states
    // from MainAI. The word is searched without its first letter, so Endless and endless both
    // match.
    if (Has(mission, "Coop") || Has(mission, "Versus") || Has(mission, "ndless")) {
        for (const char* arcane : {"Air", "Earth", "Fire", "Water"}) {
            OVXX::hashtable.add(locks, S(arcane), S("Available"));
        }
    } else {
        const AIVariable theirs = user.getAIVariable(hUser, S("MainAI"), S("htArcaneLocked"));
        const int count = Exists(theirs) ? OVXX::ToCount(OVXX::hashtable.getSize(theirs)) : 0;
        for (int i = 0; i < count; ++i) {
            OVXX::hashtable.add(locks, OVXX::hashtable.getKeyAt(theirs, N(static_cast<float>(i))),
                                OVXX::hashtable.getAt(theirs, N(static_cast<float>(i))));
        }
    }
    const std::string back = Text(GetVariable(S("sContainerToGetBackFromArcaneMenu")));
    const bool fromSurvival = Has(back, "SurvivalRecap");
    if (bTablet) {
        // Coming from the survival set-up, the saved pair is put back into the slots, which
        // launchArcaneMenuWithMission has emptied.
        if (fromSurvival && slotsComplete("onUpdateArcaneLocked")) {
            const AIVariable preferences = peltoSave::getStoredDictionary(S("EndlessPreferences"));
            setSlot(0, Text(peltoSave::getStoredString(preferences, S("Arcane01"))));
            setSlot(1, Text(peltoSave::getStoredString(preferences, S("Arcane02"))));
        }
        showArcaneSelected();
    } else {
        refreshArcaneMenu();
        user.sendEvent(
            hUser, S("HUDManagerAI"), S("onStartHUD"),
            peltoHud::graphNavigationGetNextButton(S("HUDMenuArcanes.DummyButtonForElementSelection"), S("right")));
    }
    std::string forced1;
    std::string forced2;
    const int count = OVXX::ToCount(OVXX::hashtable.getSize(locks));
    // The states can contain the marks forced1 and forced2 as part of a longer text. The number
    // says which slot the arcane goes to.
    for (int i = 0; i < 4 && i < count; ++i) {
        const std::string key = Text(OVXX::hashtable.getKeyAt(locks, N(static_cast<float>(i))));
        const std::string state = Text(OVXX::hashtable.getAt(locks, N(static_cast<float>(i))));
        if (Has(state, "forced1")) {
            forced1 = key;
        }
        if (Has(state, "forced2")) {
            forced2 = key;
        }
    }
    if (!forced1.empty() && !forced2.empty()) {
        // These two replace whatever was put into the slots above, including a saved pair.
        if (slotsComplete("onUpdateArcaneLocked")) {
            setSlot(0, forced1);
            setSlot(1, forced2);
        }
        playGame();
        return 0;
    }
    if (bTablet) {
        // From the survival set-up the click handler starts the slide itself, and the set-up
        // screen can also be drawn without opening the arcane screen at all.
        if (!fromSurvival) {
            Slide(hUser, back, kArcanesContainer, -1, 0);
        }
        return 0;
    }
    const AIVariable button = T(Text(GetVariable(S("sButtonToGetBackFromArcaneMenu"))));
    // The screen to slide away is the part of the back button's tag before its dot:
    // HUDMenuEndless.Common_Button_Tower2_Idle gives HUDMenuEndless.Container.
    const AIVariable dot = OVXX::string.findFirst(button, S("."), N(3));
    const std::string from = Text(OVXX::string.getSubString(button, N(0), dot)) + ".Container";
    Slide(hUser, from, kArcanesContainer, -1, 0);
    return 0;
}

// [SECTION] Item carousel
//
// One carousel for both item screens: five elements around the middle
// item, turned by the arrows with the screen's scale and move actions.

namespace {

std::string SlotNumber(int k) {
    return Digits("%.2d", static_cast<float>(k));
}

// The stored bought level of an item, floored and kept to 0..3.
float ItemLevel(const std::string& item) {
    const AIVariable stored = peltoSave::getStoredNumber(InApp(), T(item));
    // A missing level and one that is NaN or infinite count as not bought. The check comes before
    // floor and the limits, which NaN would pass through.
    if (stored.type != AIVariable::kTypeNumber || !std::isfinite(stored.GetNumber())) {
        return 0.0f;
    }
    const float level = std::floor(stored.GetNumber());
    return level < 0.0f ? 0.0f : (level > 3.0f ? 3.0f : level);
}

// A usable size or scale: finite and not zero.
bool Usable(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber && std::isfinite(value.GetNumber()) && value.GetNumber() != 0.0f;
}

}  // namespace

// Stores six numbers that describe the carousel at rest: the size of element 00 divided by that of
// 01 in width and height, the position of 00, and the distance from 00 to 01. They are taken once,
// since after a turn the elements may have other sizes.
void MainMenuAI::captureCarouselGeometry(const CarouselNames& c) {
    const AIVariable geometry = GetVariable(S(c.geometry));
    if (!OVXX::table.isEmpty(geometry).IsTrue()) {
        return;
    }
    const AIVariable e0 = component(std::string(c.prefix) + c.element + "00");
    const AIVariable e1 = component(std::string(c.prefix) + c.element + "01");
    if (!Exists(e0) || !Exists(e1)) {
        return;
    }
    const OVXX::AIResults<2> size0 = hud.getComponentSize(e0);
    const OVXX::AIResults<2> size1 = hud.getComponentSize(e1);
    const OVXX::AIResults<2> at0 = hud.getComponentPosition(e0);
    const OVXX::AIResults<2> at1 = hud.getComponentPosition(e1);
    // A zero-sized element 01 gives a ratio of 0, which the turn refuses.
    auto ratio = [](const AIVariable& a, const AIVariable& b) {
        return N(b.ToNumber() != 0.0f ? a.ToNumber() / b.ToNumber() : 0.0f);
    };
    OVXX::table.add(geometry, ratio(size0[0], size1[0]));
    OVXX::table.add(geometry, ratio(size0[1], size1[1]));
    OVXX::table.add(geometry, N(at0[0].ToNumber()));
    OVXX::table.add(geometry, N(at0[1].ToNumber()));
    OVXX::table.add(geometry, N(at1[0].ToNumber() - at0[0].ToNumber()));
    OVXX::table.add(geometry, N(at1[1].ToNumber() - at0[1].ToNumber()));
}

// Fills the five elements with the items around the middle one and sends each back to its starting
// place with its InitCarouselElement action. Stars are written for passives and stock numbers for
// consumables, as the names allow.
void MainMenuAI::rebuildCarousel(const CarouselNames& c) {
    const AIVariable hUser = GetLinkedUser();
    const AIVariable list = GetVariable(S(c.list));
    const AIVariable ring = GetVariable(S("tCurrentCarouselIndex"));
    const OVXX::AIResults<5> r = getCarouselIndices(list, GetVariable(S(c.middle)), N(0));
    OVXX::table.setRangeAt(ring, N(0), r[0], r[1], r[2], r[3], r[4]);
    for (int k = 0; k < 5; ++k) {
        const std::string nn = SlotNumber(k);
        const AIVariable item = T(Text(OVXX::table.getAt(list, r[k])));
        showPackIcon(T(std::string(c.prefix) + c.icon + nn), item);
        if (c.stars != nullptr) {
            showItemLevelStars(T(std::string(c.prefix) + c.stars + nn + "_"), item);
        }
        if (c.stock != nullptr) {
            showItemStock(item, T(std::string(c.prefix) + c.stock + nn));
        }
        // Actions still running are brought to their end first, so an unfinished move cannot go on
        // after the element has been put back.
        hud.finishAllActions(hUser);
        hud.callAction(hUser, T(std::string(c.prefix) + "InitCarouselElement_" + nn));
    }
}

// Starts one step of the carousel for an arrow click. True comes back only when the click was used
// up to finish a running carousel action. False covers everything else, a started turn included,
// so the caller then goes on to look at the tag.
bool MainMenuAI::turnCarousel(const CarouselNames& c, const std::string& button) {
    if (!Has(button, "Arrow") || GetVariable(S("bInCarouselAnimation")).IsTrue()) {
        return false;
    }
    const AIVariable hUser = GetLinkedUser();
    const int actions = ToCount(hud.getActionCount(hUser));
    for (int i = 0; i < actions; ++i) {
        const AIVariable tag = T(Text(hud.getActionTag(hud.getActionAt(hUser, N(static_cast<float>(i))))));
        // The carousel's actions are recognised by the word in their tag. Other actions of the HUD
        // go on untouched.
        if (hud.isActionRunning(hUser, tag).IsTrue() && Has(Text(tag), "Carousel")) {
            OVXX::log.message(S("Stop : "), tag);
            hud.finishAction(hUser, tag);
            return true;
        }
    }
    const AIVariable list = GetVariable(S(c.list));
    if (!IsTable(list) || OVXX::table.isEmpty(list).IsTrue()) {
        return false;
    }
    const OVXX::AIResults<OVXX::kMaxRangeResults> g = OVXX::table.getRangeAt(GetVariable(S(c.geometry)), N(0), N(6));
    // The two ratios are used as divisors below, so zero is refused along with NaN and infinity.
    // The other four numbers are positions and distances, where zero is allowed.
    if (!Usable(g[0]) || !Usable(g[1]) || !std::isfinite(g[2].ToNumber()) || !std::isfinite(g[3].ToNumber()) ||
        !std::isfinite(g[4].ToNumber()) || !std::isfinite(g[5].ToNumber())) {
        OVXX::log.warning(S("[MENU] MainMenuAI: no usable carousel geometry in "), S(c.geometry), S(", no turn"));
        return false;
    }
    const float g0 = g[0].GetNumber();
    const float g1 = g[1].GetNumber();
    const std::string p = c.prefix;
    auto size = [&](const char* nn) { return hud.getComponentSize(component(p + c.element + nn)); };
    auto call = [&](const std::string& action, float a, float b) { hud.callAction(hUser, T(p + action), N(a), N(b)); };

    const OVXX::AIResults<2> s0 = size("00");
    // The element in the middle shrinks to the size of its neighbours: with a width of 40 and a
    // ratio of 2 it goes to 20.
    call("ScaleCarouselElement_00", s0[0].ToNumber() / g0, s0[1].ToNumber() / g1);
    float x = g[2].ToNumber();
    float y = g[3].ToNumber();
    float d = 1.0f;
    if (Has(button, "Right")) {
        const OVXX::AIResults<2> s1 = size("01");
        const float w = s1[0].ToNumber();
        const float h = s1[1].ToNumber();
        // Turning right, element 01 grows by the same ratio and takes the resting place of element
        // 00. With a width of 20 and a ratio of 2 it reaches 40.
        call("ScaleCarouselElement_01", w * g0, h * g1);
        call("MoveCarouselElement_01", x, y);
        // Element 00 leaves on the side away from the one coming in, so the horizontal distance to
        // 01 is subtracted here, while the left turn adds it. The vertical distance is the same on
        // both sides.
        x -= g[4].ToNumber();
        y += g[5].ToNumber();
        // The element behind the incoming one grows to the size of a direct neighbour, and the one
        // on the far side shrinks to half of that.
        call("ScaleCarouselElement_02", w, h);
        call("ScaleCarouselElement_04", w * 0.5f, h * 0.5f);
    } else {
        const OVXX::AIResults<2> s4 = size("04");
        const float w = s4[0].ToNumber();
        const float h = s4[1].ToNumber();
        call("ScaleCarouselElement_04", w * g0, h * g1);
        call("MoveCarouselElement_04", x, y);
        x += g[4].ToNumber();
        y += g[5].ToNumber();
        call("ScaleCarouselElement_03", w, h);
        call("ScaleCarouselElement_01", w * 0.5f, h * 0.5f);
        d = -1.0f;
    }
    // Arrow clicks are refused at the top while this is true. It is set before the move starts,
    // and onEndOfCarouselAnimation clears it when the move reports its end.
    SetVariable(S("bInCarouselAnimation"), B(true));
    hud.callAction(hUser, T(p + "MoveCarouselElement_00"), N(x), N(y), S(kModel), S("onEndOfCarouselAnimation"));

    // A right turn adds 1 and a left turn takes 1 away, with the ends of the list joined. Index
    // and choice change at once while the elements still move; the redraw at the end of the
    // animation then shows the new choice.
    const OVXX::AIResults<5> r = getCarouselIndices(list, GetVariable(S(c.middle)), N(d));
    SetVariable(S(c.middle), r[2]);
    OVXX::table.setRangeAt(GetVariable(S("tCurrentCarouselIndex")), N(0), r[0], r[1], r[2], r[3], r[4]);
    SetVariable(S(c.chosen), T(Text(OVXX::table.getAt(list, r[2]))));
    return false;
}

void MainMenuAI::showItemLevelStars(const AIVariable& sPrefix, const AIVariable& sItem) {
    const float level = ItemLevel(Text(sItem));
    for (int k = 0; k < 3; ++k) {
        // Stars are numbered from 00, so level 2 shows 00 and 01 and hides 02.
        show(Text(sPrefix) + SlotNumber(k), static_cast<float>(k) + 1.0f <= level);
    }
}

int MainMenuAI::onEndOfCarouselAnimation(int count, const AIVariable* arguments) {
    const AIVariable what = Arg(count, arguments, 0);
    if (what.type != AIVariable::kTypeString) {
        return 0;
    }
    SetVariable(S("bInCarouselAnimation"), B(false));
    const std::string text = Text(what);
    // Both carousels report to this handler, and the word in the argument tells which screen to
    // redraw. The redraw puts the elements back in their places around the new middle item.
    if (Has(text, "Passif")) {
        refreshPassiveMenu(OVXX::kNil);
    } else if (Has(text, "Conso")) {
        refreshConsumableMenu(OVXX::kNil);
    }
    return 0;
}

// [SECTION] Passive items
//
// The passive screen, both item screens' clicks, the redraw after a
// purchase and the endless set-up brought back.

namespace {

constexpr const char* kPassif = "HUDMenuPassif.";
constexpr const char* kSocle = "HUDMenuPassif.Socle";
constexpr const char* kPassiveRecapEmpty = "HUDMenuSurvivalRecap.CommonTablet02_Button_PassiveBtn_Idle_PassiveChoice";
constexpr const char* kPassifContainer = "HUDMenuPassif.Container";
constexpr const char* kConsoContainer = "HUDMenuConso.Container";
constexpr const char* kElements[] = {"Earth", "Fire", "Water", "Air"};
// Entries read of the display tables.
constexpr int kPassiveItemMinimum = 5;
constexpr int kPassivePackMinimum = 7;

std::string PassiveChoice(const char* screen, const std::string& l) {
    return std::string(screen) + l + "_ButtonPct_PassifChoice_Idle";
}

std::string PackName(const std::string& item, float level) {
    // A pack is named after item and level: level 2 of an item X gives Pack_X_Level2.
    return "Pack_" + item + "_Level" + Digits("%d", level);
}

// The display data asked of HUDPeltoShopAI at once; nil when shorter than
// the entries read.
AIVariable ShopData(const AIVariable& hUser, const char* handler, const char* variable, const std::string& name,
                    int minimum) {
    // The same way of asking as in ItemData, for either kind of data. The caller says how many
    // entries it is going to read, so it can index the result without further tests.
    user.sendEventImmediate(hUser, S("HUDPeltoShopAI"), S(handler), T(name));
    const AIVariable data = OtherModelVariable(hUser, "HUDPeltoShopAI", variable);
    if (!IsTable(data) || OVXX::table.getSize(data).ToNumber() < static_cast<float>(minimum)) {
        return OVXX::kNil;
    }
    return data;
}

bool TextArgument(const AIVariable& value) {
    return value.type == AIVariable::kTypeString;
}

}  // namespace

// Builds the list of passives that fit the two chosen arcanes, puts the chosen passive or else the
// first in the middle, and draws the screen. Without a screen to return to, back leads to the
// arcane screen.
void MainMenuAI::openPassiveMenu(const AIVariable& sFrom) {
    const AIVariable hUser = GetLinkedUser();
    const bool given = sFrom.IsTrue();
    const std::string from = Text(sFrom);
    SetVariable(S("sContainerToGetBackFromPassiveMenu"), given ? T(from) : S("HUDMenuArcanes"));

    const AIVariable passives = GetVariable(S("tUsablePassives"));
    OVXX::table.empty(passives);
    const AIVariable levelable = OtherModelVariable(hUser, "UsableItemsManagerAI", "tLevelableItemIndexPerName");
    if (IsTable(levelable)) {
        OVXX::table.copy(passives, levelable);
    }

    std::string a1;
    std::string a2;
    // The campaign keeps its arcanes in the slots. An endless game uses the saved pair, which is
    // also what playGame will start with, so the list fits the game that follows.
    if (OtherModelVariable(hUser, "MainAI", "bCampaignMission").IsTrue()) {
        a1 = slot(0);
        a2 = slot(1);
    } else {
        const AIVariable preferences = peltoSave::getStoredDictionary(S("EndlessPreferences"));
        a1 = Text(peltoSave::getStoredString(preferences, S("Arcane01")));
        a2 = Text(peltoSave::getStoredString(preferences, S("Arcane02")));
    }
    // The arcanes not chosen: the first one and the last one.
    std::string x1;
    std::string x2;
    const AIVariable arcanes = GetVariable(S("tArcanes"));
    const int arcaneCount = ToCount(OVXX::table.getSize(arcanes));
    for (int i = 0; i < arcaneCount; ++i) {
        const std::string name = Text(OVXX::table.getAt(arcanes, N(static_cast<float>(i))));
        if (name != a1 && name != a2) {
            (x1.empty() ? x1 : x2) = name;
        }
    }
    // The last item is never examined.
    auto unwanted = [&](const std::string& item) {
        return (!x1.empty() && Has(item, x1.c_str())) || (!x2.empty() && Has(item, x2.c_str()));
    };
    // After a removal the next item has moved to index i, so i goes on only when an item was kept.
    // The size is asked for again in each round because it shrinks.
    for (int i = 0; i < ToCount(OVXX::table.getSize(passives)) - 1;) {
        if (unwanted(Text(OVXX::table.getAt(passives, N(static_cast<float>(i)))))) {
            OVXX::table.removeAt(passives, N(static_cast<float>(i)));
        } else {
            ++i;
        }
    }

    const int size = ToCount(OVXX::table.getSize(passives));
    const std::string chosen = Text(GetVariable(S("sChosenPassive")));
    if (!chosen.empty()) {
        for (int i = 0; i < size; ++i) {
            // The list has just been filtered, so the index of the chosen passive may have changed
            // and is looked up anew.
            if (Has(Text(OVXX::table.getAt(passives, N(static_cast<float>(i)))), chosen.c_str())) {
                SetVariable(S("nCurrentPassive"), N(static_cast<float>(i)));
                break;
            }
        }
    } else {
        SetVariable(S("nCurrentPassive"), N(0));
        SetVariable(S("sChosenPassive"), T(Text(size > 0 ? OVXX::table.getAt(passives, N(0)) : OVXX::kNil)));
    }
    const OVXX::AIResults<5> r = getCarouselIndices(passives, GetVariable(S("nCurrentPassive")), N(0));
    OVXX::table.setRangeAt(GetVariable(S("tCurrentCarouselIndex")), N(0), r[0], r[1], r[2], r[3], r[4]);
    refreshPassiveMenu(OVXX::kNil);
    captureCarouselGeometry(kPassiveCarousel);

    const AIVariable next = component("HUDMenuPassif.CommonTablet_Label_EmptyBtn_Idle_Next");
    if (Exists(next)) {
        // The button announces the game when no consumable screen follows, and otherwise just says
        // ok.
        const bool launch = (given && Has(from, "Survival")) || GetVariable(S("bHideConsumableMenu")).IsTrue();
        hud.setLabelText(next, Localized(launch ? "btn_launch" : "btn_ok"));
    }
}

// Redraws the passive screen around sChosenPassive and passes the choice on to the session and,
// outside the campaign, to the saved endless set-up. A passive that is not bought yet is displayed
// with its price but does not go into the game.
void MainMenuAI::refreshPassiveMenu(const AIVariable& bKeepCarousel) {
    const AIVariable hUser = GetLinkedUser();
    const std::string l = tablet() ? "Tablet" : "";
    const AIVariable passives = GetVariable(S("tUsablePassives"));
    if (!OVXX::table.isEmpty(passives).IsTrue() && !bKeepCarousel.IsTrue()) {
        rebuildCarousel(kPassiveCarousel);
    }

    const std::string screen = std::string(kPassif) + "MenuPassif" + l;
    const AIVariable nameLabel = component(screen + "_Label_ItemName");
    const AIVariable descriptionLabel = component(screen + "_Label_ItemDescription");
    const AIVariable effectLabel = component(screen + "_Label_PassiveEffect");
    const AIVariable priceLabel = component(screen + "_Label_Price");
    const AIVariable faith = component("HUDMenuPassif.Common" + l + "_Container_Faith_ItemPrice");
    const std::string choices[] = {PassiveChoice("HUDMenuPassif.MenuPassif", l),
                                   PassiveChoice("HUDMenuConso.MenuConso", l),
                                   PassiveChoice("HUDMenuArcanes.MenuArcanes", l)};
    const std::string recapIcon = "HUDMenuSurvivalRecap.MenuSurvivalRecap" + l + "_ButtonPct_PassiveChoice_Idle";
    const AIVariable recapName = component("HUDMenuSurvivalRecap.MenuSurvivalRecap" + l + "_Label_PassiveName");
    const bool campaign = OtherModelVariable(hUser, "MainAI", "bCampaignMission").IsTrue();
    const AIVariable preferences = peltoSave::getStoredDictionary(S("EndlessPreferences"));
    const AIVariable player = PlayerSession();

    std::string a1;
    std::string a2;
    if (campaign) {
        a1 = slot(0);
        a2 = slot(1);
        show("HUDMenuPassif.CommonTablet_Button_EmptyConsoChoice_Idle",
             !GetVariable(S("bHideConsumableMenu")).IsTrue());
    } else {
        a1 = Text(peltoSave::getStoredString(preferences, S("Arcane01")));
        a2 = Text(peltoSave::getStoredString(preferences, S("Arcane02")));
    }

    auto hideChoices = [&] {
        // The icon is removed from the three item screens together or not at all, so they do not
        // disagree about the choice.
        if (Exists(component(choices[0])) && Exists(component(choices[1])) && Exists(component(choices[2]))) {
            for (const std::string& tag : choices) {
                show(tag, false);
            }
        }
    };
    // For an endless game no passive also means an empty entry in the saved set-up and the empty
    // button on the survival screen. In the campaign this does nothing.
    auto showEmptyRecap = [&] {
        if (!campaign && Exists(component(recapIcon)) && Exists(recapName) && Exists(component(kPassiveRecapEmpty))) {
            peltoSave::setStoredString(preferences, S("Passive"), S(""));
            hud.setLabelText(recapName, Localized("lbl_passive_help_title"));
            show(recapIcon, false);
            show(kPassiveRecapEmpty, true);
        }
    };

    std::string chosen = Text(GetVariable(S("sChosenPassive")));
    // A passive of an arcane left out of the choice is dropped.
    bool elemental = false;
    for (const char* element : kElements) {
        elemental = elemental || Has(chosen, element);
    }
    auto outside = [&](const std::string& arcane) { return arcane.empty() || !Has(chosen, arcane.c_str()); };
    // A passive with an element in its name needs one of the two arcanes to have that element.
    // With Fire and Air chosen, one with Water in its name is dropped, while a passive without an
    // element stays with any pair.
    if (elemental && outside(a1) && outside(a2)) {
        hideChoices();
        peltoSave::setSessionString(player, S("sSelectedPassivePower"), S(""));
        SetVariable(S("sChosenPassive"), S(""));
        chosen.clear();
    }
    // Also reached right after the passive has been dropped above, so both ways of having no
    // choice leave the screen in the same state.
    if (chosen.empty()) {
        peltoSave::setSessionString(player, S("sSelectedPassivePower"), S(""));
        hideChoices();
        showEmptyRecap();
        return;
    }

    const float level = ItemLevel(chosen);
    const AIVariable item = ShopData(hUser, "onGetItemData", "tWantedItemData", chosen, kPassiveItemMinimum);
    if (!Exists(item)) {
        OVXX::log.error(S("No data for the pack named : "), T(chosen));
        return;
    }
    // The text keys are counted from the end of the item data. With five entries, the minimum
    // asked for, they are entries 0 and 1.
    const float n = OVXX::table.getSize(item).ToNumber();
    const std::string nameKey = Text(OVXX::table.getAt(item, N(n - 5.0f)));
    const std::string descriptionKey = Text(OVXX::table.getAt(item, N(n - 4.0f)));
    // A passive that is not bought has level 0, and no pack exists for that. Its picture and
    // effect are taken from the level 1 pack.
    const float packLevel = level < 1.0f ? 1.0f : level;
    const AIVariable pack =
        ShopData(hUser, "onGetPackData", "tDemandedPackData", PackName(chosen, packLevel), kPassivePackMinimum);
    if (!Exists(pack)) {
        OVXX::log.error(S("No data for the pack named : "), T(chosen));
        return;
    }
    AIVariable d[7];
    for (int i = 0; i < 7; ++i) {
        d[i] = OVXX::table.getAt(pack, N(static_cast<float>(i)));
    }
    auto icon = [&](const std::string& tag) { setComponentIcon(T(tag), d[0], d[1], d[2], d[3], d[4], B(true)); };
    icon(screen + "_ContainerPct_ItemIcon");

    if (Exists(descriptionLabel) && Exists(nameLabel) && Exists(effectLabel)) {
        hud.setLabelText(descriptionLabel, Localized(descriptionKey));
        hud.setLabelText(nameLabel, Localized(nameKey));
        hud.setLabelText(effectLabel, Localized(Text(d[6])));
        // The effect of the present level is hidden as long as the passive has not been bought.
        hud.setComponentVisible(effectLabel, B(level > 0.0f));
    }

    if (Exists(priceLabel) && Exists(faith)) {
        // Level 3 is the highest, so there is no further price and the pedestal stops moving.
        if (level == 3.0f) {
            hud.setComponentVisible(priceLabel, B(false));
            hud.setComponentVisible(faith, B(false));
            user.sendEvent(hUser, S("HUDAnimationFactory"), S("onStopHUDAnimation"), S(kSocle));
        } else {
            // The price is that of the next level, while the picture above belongs to the present
            // one.
            const AIVariable price = PeltoShop::getPackPrice(T(PackName(chosen, level + 1.0f)))[0];
            hud.setLabelText(priceLabel, T(Text(price)));
            hud.setComponentVisible(priceLabel, B(true));
            hud.setComponentVisible(faith, B(true));
            user.sendEvent(hUser, S("HUDAnimationFactory"), S("onStopHUDAnimation"), S(kSocle));
            user.sendEvent(hUser, S("HUDAnimationFactory"), S("onLaunchHUDSpecificShopButton"), S(kSocle), S(kModel));
        }
    }

    // From level 1 on the passive is taken along: it goes into the session, its icon to the three
    // item screens, and for an endless game into the saved set-up.
    if (level > 0.0f) {
        peltoSave::setSessionString(player, S("sSelectedPassivePower"), T(chosen));
        for (const std::string& tag : choices) {
            icon(tag);
        }
        if (!campaign) {
            peltoSave::setStoredString(preferences, S("Passive"), T(chosen));
            icon(recapIcon);
            if (Exists(recapName)) {
                hud.setLabelText(recapName, Localized(nameKey));
            }
            show(kPassiveRecapEmpty, false);
        }
    } else {
        peltoSave::setSessionString(player, S("sSelectedPassivePower"), S(""));
        hideChoices();
        showEmptyRecap();
    }
}

void MainMenuAI::togglePassiveAt(const AIVariable& n) {
    peltoSave::setSessionString(PlayerSession(), S("sSelectedPassivePower"), S(""));
    const AIVariable levelable =
        OtherModelVariable(GetLinkedUser(), "UsableItemsManagerAI", "tLevelableItemIndexPerName");
    // The number on the icon counts from 1 and refers to the complete list of
    // UsableItemsManagerAI, not to the one that openPassiveMenu has filtered.
    const std::string item =
        IsTable(levelable) ? Text(OVXX::table.getAt(levelable, N(n.ToNumber() - 1.0f))) : std::string();
    // Tapping the passive already chosen clears the choice.
    SetVariable(S("sChosenPassive"), item == Text(GetVariable(S("sChosenPassive"))) ? S("") : T(item));
    refreshPassiveMenu(OVXX::kNil);
}

void MainMenuAI::clickOnPassifMenuTablet(const AIVariable& sButton, const AIVariable&) {
    const std::string tag = Text(sButton);
    // The carousel looks at the click first. True means that the click only finished a running
    // turn, so nothing else may react to it.
    if (turnCarousel(kPassiveCarousel, tag) || GetVariable(S("bIsScrolling")).IsTrue()) {
        return;
    }
    const AIVariable hUser = GetLinkedUser();
    auto has = [&](const char* word) { return Has(tag, word); };
    const bool campaign = OtherModelVariable(hUser, "MainAI", "bCampaignMission").IsTrue();
    auto middleItem = [&] {
        const AIVariable item = OVXX::table.getAt(GetVariable(S("tUsablePassives")), GetVariable(S("nCurrentPassive")));
        return T(Text(item));
    };

    if (has("Choice") && (has("PassiveChoice") || has("PassifChoice"))) {
        // Works as a switch: with a passive chosen the choice is cleared, and with none the item
        // in the middle of the carousel becomes the choice.
        const bool none = Text(GetVariable(S("sChosenPassive"))).empty();
        SetVariable(S("sChosenPassive"), none ? middleItem() : S(""));
        refreshPassiveMenu(OVXX::kNil);
    } else if (has("Choice") && has("Conso")) {
        openConsumableMenu(campaign ? OVXX::kNil : S("HUDMenuSurvivalRecap"));
        Slide(hUser, kPassifContainer, kConsoContainer, -1, 1);
    } else if (has("Choice") && has("Arcane")) {
        // In the campaign the slots still hold the two arcanes and a redraw is enough. For an
        // endless game the mission is loaded again and the slots are filled from the saved pair.
        if (campaign) {
            showArcaneSelected();
        } else {
            launchArcaneMenuWithMission(S("HUDMenuSurvivalRecap"));
        }
        Slide(hUser, kPassifContainer, kArcanesContainer, -1, 1);
    } else if (has("Back")) {
        Slide(hUser, kPassifContainer, Text(GetVariable(S("sContainerToGetBackFromPassiveMenu"))) + ".Container", 1, 1);
    } else if (has("ItemIcon")) {
        const AIVariable n = getItemIconIndex(sButton);
        if (n.type == AIVariable::kTypeNumber) {
            togglePassiveAt(n);
        }
    } else if (has("Help")) {
        ShowHelpPopup(hUser, "passive");
    } else if (has("Next")) {
        // The campaign goes on to the consumables unless the mission hides them, and then to the
        // game. An endless game goes through playEndlessSetUp, which first checks for a tower and
        // two saved arcanes.
        if (campaign && !GetVariable(S("bHideConsumableMenu")).IsTrue()) {
            openConsumableMenu(OVXX::kNil);
            Slide(hUser, kPassifContainer, kConsoContainer, -1, 1);
        } else if (campaign) {
            playGame();
        } else {
            playEndlessSetUp(kPassifContainer);
        }
    } else if (has("Upgrade")) {
        const std::string chosen = Text(GetVariable(S("sChosenPassive")));
        // The pack of the next level is requested for the chosen passive. Without a choice the
        // click only takes the middle item.
        if (!chosen.empty()) {
            user.sendEvent(hUser, S("FreemiumGameplayManagerAI"), S("onWantToPurchasePack"),
                           T(PackName(chosen, ItemLevel(chosen) + 1.0f)), S(kModel), S("onProductPurchased"),
                           S("MenuPassif"));
        } else {
            SetVariable(S("sChosenPassive"), middleItem());
        }
    }
}

void MainMenuAI::clickOnConsoMenuTablet(const AIVariable& sButton, const AIVariable&) {
    const std::string tag = Text(sButton);
    if (turnCarousel(kConsumableCarousel, tag) || GetVariable(S("bIsScrolling")).IsTrue()) {
        return;
    }
    const AIVariable hUser = GetLinkedUser();
    auto has = [&](const char* word) { return Has(tag, word); };
    const bool campaign = OtherModelVariable(hUser, "MainAI", "bCampaignMission").IsTrue();
    auto middleItem = [&] {
        const AIVariable item = OVXX::table.getAt(GetVariable(S("tConsumables")), GetVariable(S("nCurrentConsumable")));
        return T(Text(item));
    };

    if (has("Choice") && has("ConsoChoice")) {
        // The same switch as on the passive screen: an existing choice is cleared, otherwise the
        // middle item is taken.
        const bool none = Text(GetVariable(S("sChosenConsumable"))).empty();
        SetVariable(S("sChosenConsumable"), none ? middleItem() : S(""));
        refreshConsumableMenu(OVXX::kNil);
    } else if (has("Choice") && has("Passi")) {
        openPassiveMenu(campaign ? OVXX::kNil : S("HUDMenuSurvivalRecap"));
        Slide(hUser, kConsoContainer, kPassifContainer, -1, 1);
    } else if (has("Choice") && has("Arcane")) {
        if (campaign) {
            showArcaneSelected();
        } else {
            launchArcaneMenuWithMission(S("HUDMenuSurvivalRecap"));
        }
        Slide(hUser, kConsoContainer, kArcanesContainer, -1, 1);
    } else if (has("Back")) {
        Slide(hUser, kConsoContainer, Text(GetVariable(S("sContainerToGetBackFromConsoMenu"))) + ".Container", 1, 1);
    } else if (has("Next") && !campaign) {
        // An endless game checks its saved tower and arcanes first. In the campaign the arcanes
        // are in the slots, and launchFromArcaneMenu tests those.
        playEndlessSetUp(kConsoContainer);
    } else if (has("Next")) {
        launchFromArcaneMenu();
    } else if (has("Help")) {
        ShowHelpPopup(hUser, "consumable");
    } else if (has("ItemIcon")) {
        const AIVariable n = getItemIconIndex(sButton);
        if (n.type == AIVariable::kTypeNumber) {
            chooseConsumableByIndex(n);
        }
    } else if (has("Buy")) {
        const std::string chosen = Text(GetVariable(S("sChosenConsumable")));
        // With nothing chosen the first tap on the buy button only selects the middle item and
        // shows its price. A second tap then buys.
        if (chosen.empty()) {
            SetVariable(S("sChosenConsumable"), middleItem());
            refreshConsumableMenu(OVXX::kNil);
            return;
        }
        const AIVariable pack = FirstPack(chosen);
        if (!Exists(pack)) {
            OVXX::log.warning(S("No pack for item named : "), T(chosen));
            return;
        }
        user.sendEvent(hUser, S("FreemiumGameplayManagerAI"), S("onWantToPurchasePack"), T(Text(pack)), S(kModel),
                       S("onProductPurchased"), S("Conso"));
    }
}

int MainMenuAI::onProductPurchased(int count, const AIVariable* arguments) {
    const AIVariable menu = Arg(count, arguments, 0);
    if (!TextArgument(menu)) {
        return 0;
    }
    const AIVariable hUser = GetLinkedUser();
    const std::string from = Text(menu);
    // The balance has changed whatever was bought, so it is refreshed on all screens before the
    // one concerned is redrawn.
    refreshPlayerFaith();
    if (Has(from, "MenuMain")) {
        // The recommendation is worked out again, because the pack just bought need not be the one
        // to recommend next.
        SetVariable(S("sRecommandedPack"), S(""));
        initRecommandedPack(OVXX::kNil);
    } else if (Has(from, "MenuEndlessDLC")) {
        // This case comes before the one for Endless, a word its name contains as well. The
        // animations are stopped before the redraw starts new ones, so an entry that has just been
        // bought no longer moves.
        user.sendEventImmediate(hUser, S("HUDAnimationFactory"), S("onStopHUDAnimationShopButtonOfMenu"),
                                S("HUDMenuEndlessDLC.Container"));
        refreshEndlessDLCTabletTowerList();
    } else if (Has(from, "Endless")) {
        user.sendEventImmediate(hUser, S("HUDAnimationFactory"), S("onStopHUDAnimationShopButtonOfMenu"),
                                S("HUDMenuEndless.Container"));
        refreshEndlessTabletTowerList();
    } else if (Has(from, "Conso")) {
        // The consumables' purchase passes the short word Conso as its menu, which is what this
        // case looks for.
        refreshConsumableMenu(OVXX::kNil);
    } else if (Has(from, "Passif")) {
        refreshPassiveMenu(OVXX::kNil);
    } else if (Has(from, "Arcanes")) {
        OVXX::log.message(S("[ArcaneMenu] Refresh menu arcanes because a product has been purchased."));
        showArcaneSelected();
    }
    return 0;
}

int MainMenuAI::onRefreshPassiveLabel(int, const AIVariable*) {
    refreshPassiveMenu(OVXX::kNil);
    return 0;
}

// Brings the saved endless set-up back into this model. The three choices come first, because
// launchArcaneMenuWithMission loads the mission named by sChosenMission and redraws the item
// screens from the other two. The tower picture follows, also from sChosenMission.
void MainMenuAI::restoreEndlessPreferences() {
    const AIVariable preferences = peltoSave::getStoredDictionary(S("EndlessPreferences"));
    SetVariable(S("sChosenPassive"), T(Text(peltoSave::getStoredString(preferences, S("Passive")))));
    SetVariable(S("sChosenConsumable"), T(Text(peltoSave::getStoredString(preferences, S("Consumable")))));
    SetVariable(S("sChosenMission"), T(Text(peltoSave::getStoredString(preferences, S("Tower")))));
    launchArcaneMenuWithMission(S("HUDMenuSurvivalRecap"));
    refreshSurvivalRecapTower();
    refreshConsumableMenu(OVXX::kNil);
}
