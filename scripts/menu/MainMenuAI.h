#pragma once

// MainMenuAI: the menus between the start screen and a game (main screen,
// campaign chapters and missions, endless towers, versus and co-operative
// set-up, arcane choice, consumables, social screens) and the game launch.
// No states; everything runs in handlers. The choices live in the model's
// variables, which other models read by name.
//
// Built: the loading-screen close (onCloseInterface), the main screen's
// set-up, navigation feedback, recommended pack, faith display and social
// screens, a least onStart (the music fade, then the main screen), the
// mission selection
// helpers, the campaign chapter screens, the console endless and
// multiplayer pages, the tablet endless lists and summary, the consumable
// carousel and item icons, the console arcane screen, the tablet arcane
// panel, the passive item screen, the item screens' clicks and carousel
// turn, the purchase redraws, the game launch and the
// second player's arrival, sign-in and device loss.
//
// Model functions act on the running instance (the engine's "this"), so
// tests call them inside FlowModelHost::RunAs.

#include <string>

#include "SDK/OVXXSDK.h"

class MainMenuAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- main screen ----
    // The main screen for the current layout; the model instance is unused.
    void initMainMenu(const OVXX::AIVariable& hInstance);
    // Tells HelpOptionAI which main-screen button its Back returns to.
    void initOptionsBackNavigation();
    void showMainMenuLock();
    // Shows the publisher news badge when there is news; whether it did.
    OVXX::AIVariable showBrennixNewsBadge();
    // The recommended pack's box; hidden, with a warning, when the shop
    // tables are missing or unusable.
    void initRecommandedPack(const OVXX::AIVariable& hInstance);
    void refreshPlayerFaith();
    void initFreeFaithButtons();

    // ---- social screens ----
    void clickScoreloopMenu(const OVXX::AIVariable& sButton);
    void refreshScoreloopUserLabels();
    void clickAchievementMenu(const OVXX::AIVariable& sButton);
    // The 0-based achievement of a button tag; -1 when the tag has none.
    OVXX::AIVariable getAchievementIndexFromButtonName(const OVXX::AIVariable& sButton);

    // ---- mission selection ----
    // The mission, chapter, tower or mode part of a component tag: a
    // number or a string ("03", "Versus"); "" when the tag names none.
    OVXX::AIVariable getIndexFromButtonName(const OVXX::AIVariable& sTag);
    // The normal-state tag of the mission's button in the current layout.
    OVXX::AIVariable getMissionButtonName(const OVXX::AIVariable& nMission);
    // The character of sTag after the prefix (default "HUDMenuCampaign").
    OVXX::AIVariable getChapterFromButtonName(const OVXX::AIVariable& sTag, const OVXX::AIVariable& sPrefix);
    // Idle/Selected look of a button and its label, pair by pair.
    void setButtonSelected(const OVXX::AIVariable& sIdleTag, const OVXX::AIVariable& bSelected);
    void hideChosenMissionBackground();
    void showMissionInformation(const OVXX::AIVariable& sButtonTag, const OVXX::AIVariable& bHover);
    void selectMission(const OVXX::AIVariable& nMission);
    void resetButtonMissionTablet();

    // ---- campaign chapters ----
    // Mission buttons from the progression, nLastMissionAvailable (the
    // highest available mission up to nChapter's last) and the chapter labels.
    void refreshChapterMissions(const OVXX::AIVariable& nChapter);
    // The tablet mission menu of a chapter not owned: the offer panel.
    void showChapterOffer(const OVXX::AIVariable& nChapter);
    // The tablet mission menu back from the offer to the owned chapter.
    void showOwnedChapter(const OVXX::AIVariable& nChapter);
    void clickCampaignScreen(const OVXX::AIVariable& sTag, const OVXX::AIVariable& bPad);
    void clickCampaignMenu(const OVXX::AIVariable& sTag, const OVXX::AIVariable& bPad);

    // ---- endless towers (console pages; tower pages of every mode) ----
    void selectTower(const OVXX::AIVariable& nTower, const OVXX::AIVariable& sPage,
                     const OVXX::AIVariable& sPreviousPage);
    void updateTowerNameLabel(const OVXX::AIVariable& sPage, const OVXX::AIVariable& sButton,
                              const OVXX::AIVariable& bFromButton);
    // The one-digit tower number of a console tower button; nil when none.
    OVXX::AIVariable getTowerNumberFromButton(const OVXX::AIVariable& sButton);
    // Shows the unlocked towers of the page; the highest one, 0 when none.
    OVXX::AIVariable refreshEndlessTowerButtons(const OVXX::AIVariable& sPage, const OVXX::AIVariable& bDLC);
    OVXX::AIVariable prepareEndlessMenu();
    void handleEndlessMenuClick(const OVXX::AIVariable& sButton, const OVXX::AIVariable& bPad);
    void requestArcanePackPurchase(const OVXX::AIVariable& sPack);

    // ---- endless towers (tablet lists and summary screen) ----
    void refreshEndlessTabletTowerList();
    void refreshEndlessDLCTabletTowerList();
    void handleEndlessTabletMenuClick(const OVXX::AIVariable& sButton, const OVXX::AIVariable& bPad);
    void handleEndlessDLCTabletMenuClick(const OVXX::AIVariable& sButton, const OVXX::AIVariable& bPad);
    void refreshSurvivalRecapTower();

    // ---- consumables and item icons ----
    OVXX::AIVariable openConsumableMenu(const OVXX::AIVariable& sContainerBack);
    void refreshConsumableMenu(const OVXX::AIVariable& bKeepCarousel);
    OVXX::AIVariable chooseConsumableByIndex(const OVXX::AIVariable& nIndex);
    // The ring around the moved centre: l2, l1, c, r1, r2, each in 0..n-1.
    OVXX::AIResults<5> getCarouselIndices(const OVXX::AIVariable& hTable, const OVXX::AIVariable& nIndex,
                                          const OVXX::AIVariable& nDelta);
    OVXX::AIVariable showPackIcon(const OVXX::AIVariable& sTag, const OVXX::AIVariable& sName);
    void setComponentIcon(const OVXX::AIVariable& sTag, const OVXX::AIVariable& sTexture, const OVXX::AIVariable& nU,
                          const OVXX::AIVariable& nV, const OVXX::AIVariable& nScaleU, const OVXX::AIVariable& nScaleV,
                          const OVXX::AIVariable& bVisible);
    void showItemStock(const OVXX::AIVariable& sItem, const OVXX::AIVariable& sLabelTag);
    OVXX::AIVariable getItemIconIndex(const OVXX::AIVariable& sTag);

    // ---- arcane details panel (tablet screen) ----
    void showArcaneSpecifications(const OVXX::AIVariable& sArcane, const OVXX::AIVariable& nPlace);
    OVXX::AIVariable getArcaneIndex(const OVXX::AIVariable& sArcane);
    OVXX::AIVariable isArcaneButton(const OVXX::AIVariable& sTag);

    // ---- multiplayer set-up (console pages) ----
    void selectMultiMode(const OVXX::AIVariable& sMode);
    void updateMultiModeLabels(const OVXX::AIVariable& sButton, const OVXX::AIVariable& bFocus);
    void hideChosenMultiModeBackground();
    void handleMultiMenuClick(const OVXX::AIVariable& sButton, const OVXX::AIVariable& bPad);
    void handleMultiVersusMenuClick(const OVXX::AIVariable& sButton, const OVXX::AIVariable& bPad);
    void handleMultiCoopMenuClick(const OVXX::AIVariable& sButton, const OVXX::AIVariable& bPad);

    // ---- arcane selection (console screen) ----
    void openArcaneMenu(const OVXX::AIVariable& hUser, const OVXX::AIVariable& sFromScreen,
                        const OVXX::AIVariable& bNeedSecondPlayer);
    void refreshArcaneMenu();
    void resetChosenArcanes();
    void chooseRandomArcanes();
    void switchArcanes();
    void leaveArcaneMenu();

    // ---- game launch ----
    void launchFromArcaneMenu();
    void playGame();

    // ---- click treatments ----
    void clickOnMainMenuTablet(const OVXX::AIVariable& sButton, const OVXX::AIVariable& nInputType);
    void clickOnMainMenu(const OVXX::AIVariable& sButton, const OVXX::AIVariable& nInputType);
    void clickOnMissionMenuTablet(const OVXX::AIVariable& sButton, const OVXX::AIVariable& bPad);
    void clickOnSurvivalRecapTablet(const OVXX::AIVariable& sButton, const OVXX::AIVariable& bPad);
    // True when the saved endless set-up holds two arcanes.
    bool savedEndlessArcanes();
    // The endless set-up's tower list, slid to from the screen sFrom.
    void openEndlessTowerList(const std::string& sFrom);
    // Play in the endless set-up, from its screen or an item screen: the
    // tower list with no tower chosen, the arcane screen without a saved
    // pair, else the game.
    void playEndlessSetUp(const std::string& sFrom);
    void clickOnArcanesMenuTablet(const OVXX::AIVariable& sButton, const OVXX::AIVariable& bPad);
    void clickOnArcanesMenu(const OVXX::AIVariable& sButton, const OVXX::AIVariable& bPad);
    void clickOnPassifMenuTablet(const OVXX::AIVariable& sButton, const OVXX::AIVariable& bPad);
    void clickOnConsoMenuTablet(const OVXX::AIVariable& sButton, const OVXX::AIVariable& bPad);
    // nLastMissionAvailable from the stored progression; the classic
    // mission buttons and tower arrows follow it.
    void refreshCampaignProgression();
    // Empties the arcane choice and prepares the arcane screen for
    // sChosenMission, left from the screen sFrom.
    void launchArcaneMenuWithMission(const OVXX::AIVariable& sFrom);
    void showArcaneSelected();
    // A click on an arcane button: the current player's pair moves as the
    // choice goes (the oldest choice leaves it for the slot after it).
    void selectArcane(const OVXX::AIVariable& sButton);
    void resetCurrentArcane(const OVXX::AIVariable& sButton);
    void resetPlayerArcanes();
    void restoreEndlessPreferences();
    void openPassiveMenu(const OVXX::AIVariable& sFrom);
    void refreshPassiveMenu(const OVXX::AIVariable& bKeepCarousel);
    // Chooses the n-th (1-based) levelable item, or none when it is the
    // one chosen.
    void togglePassiveAt(const OVXX::AIVariable& n);
    // Stars sPrefix "00" to "02" for the item's bought level.
    void showItemLevelStars(const OVXX::AIVariable& sPrefix, const OVXX::AIVariable& sItem);
    // The names one item screen's carousel works on.
    struct CarouselNames;
    // The session flag "bDLCUnits" of "Version" (nil when absent).
    OVXX::AIVariable isDLCUnitsVersion();

    // ---- handlers ----
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onNewPlayer(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterFrame(int argumentCount, const OVXX::AIVariable* arguments);
    int onMenuAction(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onLeaveButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onClickedButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onCloseInterface(int argumentCount, const OVXX::AIVariable* arguments);
    int onFadeOutChallenge(int argumentCount, const OVXX::AIVariable* arguments);
    int onJoypadButtonDown(int argumentCount, const OVXX::AIVariable* arguments);
    int onProductPurchased(int argumentCount, const OVXX::AIVariable* arguments);
    int onAnimateMenuButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onDeviceDisconnected(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayer2HasSignedIn(int argumentCount, const OVXX::AIVariable* arguments);
    int onRefreshPlayerFaith(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateArcaneLocked(int argumentCount, const OVXX::AIVariable* arguments);
    int onRefreshPassiveLabel(int argumentCount, const OVXX::AIVariable* arguments);
    int onShowHelpPopupOfMenu(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateFacebookButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateRecommandedPack(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndOfCarouselAnimation(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // The session flag "bTabletMode", read afresh (nil is the console).
    bool tablet();
    // Entry i of tChosenArcanes as text ("" for an empty or missing slot).
    std::string slot(int i);
    void setSlot(int i, const std::string& name);
    // Warns once when tChosenArcanes holds fewer than six entries; false then.
    bool slotsComplete(const char* caller);
    void clearSlots(const char* caller);
    // The component of that tag, nil when the HUD has none.
    OVXX::AIVariable component(const std::string& tag);
    void show(const std::string& tag, bool visible);
    void selectable(const std::string& tag, bool selectable);
    // The Validated look of a chosen pair over its Idle button, or back.
    void showChosenPair(const std::string& validated, const std::string& idle, bool chosen);
    // One entry of a tablet tower list: highlight, price and shop animation.
    void refreshTabletTowerEntry(bool dlc, int i);
    // A touch on an entry of a tablet tower list.
    void touchTabletTowerEntry(const std::string& button, bool dlc);
    // Items 0, 1 (UV offset), 2, 3 (UV scale) and 6 (image) of an icon
    // data table onto a component; false when the table is too short.
    bool applyIconData(const std::string& tag, const OVXX::AIVariable& data);
    // HUDPeltoShopAI's icon data of that icon, asked at once.
    OVXX::AIVariable iconData(const OVXX::AIVariable& sIcon);
    // The consumable choice buttons with nothing chosen.
    void showEmptyConsumableChoice(const std::string& s, bool campaign);
    // The launch of a tower page of either multiplayer mode.
    void handleMultiTowerPageClick(const std::string& page, bool versus, const std::string& button);

    // ---- item carousel (passive and consumable screens) ----
    void captureCarouselGeometry(const CarouselNames& c);
    void rebuildCarousel(const CarouselNames& c);
    // The turn on an arrow; true when the click only finished a running
    // carousel action.
    bool turnCarousel(const CarouselNames& c, const std::string& button);
};
